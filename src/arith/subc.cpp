// Constant subtraction: dst = src - val, and in place srcDst = srcDst - val. The constant is
// subtracted itself, never its negation, so the most negative constants need no care. Every
// form is a row of arith/addsub_rows.h, shared with constant addition.
#include "arith/addsub_rows.h"

namespace qrxs {

using addsub::Op;

// ---- 8u, 16s, 16u -----------------------------------------------------------------------

Status qrxsSubC_8u_Sfs(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int sf) {
    return addsub::vc_8u<Op::Sub, 8>(src, val, dst, len, sf);
}
Status qrxsSubC_8u_ISfs(qrxs8u val, qrxs8u* srcDst, int len, int sf) {
    return addsub::vc_8u<Op::Sub, 8>(srcDst, val, srcDst, len, sf);
}
Status qrxsSubC_16s_Sfs(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int sf) {
    return addsub::vc_16s<Op::Sub>(src, val, dst, len, sf);
}
Status qrxsSubC_16s_ISfs(qrxs16s val, qrxs16s* srcDst, int len, int sf) {
    return addsub::vc_16s<Op::Sub>(srcDst, val, srcDst, len, sf);
}
Status qrxsSubC_16s_I(qrxs16s val, qrxs16s* srcDst, int len) {
    return addsub::vc_16s<Op::Sub>(srcDst, val, srcDst, len, 0);
}
Status qrxsSubC_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int sf) {
    return addsub::vc_16u<Op::Sub, 17>(src, val, dst, len, sf);
}
Status qrxsSubC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int sf) {
    return addsub::vc_16u<Op::Sub, 17>(srcDst, val, srcDst, len, sf);
}

// ---- 32s and the integer complex forms (one pass over the 2 * len parts) -----------------

Status qrxsSubC_32s_Sfs(const qrxs32s* src, qrxs32s val, qrxs32s* dst, int len, int sf) {
    return addsub::vc_32s<Op::Sub>(src, val, dst, len, sf);
}
Status qrxsSubC_32s_ISfs(qrxs32s val, qrxs32s* srcDst, int len, int sf) {
    return addsub::vc_32s<Op::Sub>(srcDst, val, srcDst, len, sf);
}
Status qrxsSubC_16sc_Sfs(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len, int sf) {
    return addsub::vc_16sc<Op::Sub>(src, val, dst, len, sf);
}
Status qrxsSubC_16sc_ISfs(qrxs16sc val, qrxs16sc* srcDst, int len, int sf) {
    return addsub::vc_16sc<Op::Sub>(srcDst, val, srcDst, len, sf);
}
Status qrxsSubC_32sc_Sfs(const qrxs32sc* src, qrxs32sc val, qrxs32sc* dst, int len, int sf) {
    return addsub::vc_32sc<Op::Sub>(src, val, dst, len, sf);
}
Status qrxsSubC_32sc_ISfs(qrxs32sc val, qrxs32sc* srcDst, int len, int sf) {
    return addsub::vc_32sc<Op::Sub>(srcDst, val, srcDst, len, sf);
}

// ---- floating forms: a constant equal to 0.0 copies (or, in place, writes nothing) -------

Status qrxsSubC_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len) {
    return addsub::vc_float<Op::Sub>(src, val, dst, len);
}
Status qrxsSubC_32f_I(qrxs32f val, qrxs32f* srcDst, int len) {
    return addsub::vc_float_I<Op::Sub>(val, srcDst, len);
}
Status qrxsSubC_64f(const qrxs64f* src, qrxs64f val, qrxs64f* dst, int len) {
    return addsub::vc_float<Op::Sub>(src, val, dst, len);
}
Status qrxsSubC_64f_I(qrxs64f val, qrxs64f* srcDst, int len) {
    return addsub::vc_float_I<Op::Sub>(val, srcDst, len);
}
Status qrxsSubC_32fc(const qrxs32fc* src, qrxs32fc val, qrxs32fc* dst, int len) {
    return addsub::vc_float_complex<Op::Sub>(src, val, dst, len);
}
Status qrxsSubC_32fc_I(qrxs32fc val, qrxs32fc* srcDst, int len) {
    return addsub::vc_float_complex<Op::Sub>(srcDst, val, srcDst, len);
}
Status qrxsSubC_64fc(const qrxs64fc* src, qrxs64fc val, qrxs64fc* dst, int len) {
    return addsub::vc_float_complex<Op::Sub>(src, val, dst, len);
}
Status qrxsSubC_64fc_I(qrxs64fc val, qrxs64fc* srcDst, int len) {
    return addsub::vc_float_complex<Op::Sub>(srcDst, val, srcDst, len);
}

}  // namespace qrxs
