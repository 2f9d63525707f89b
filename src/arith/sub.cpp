// Vector subtraction: dst = src2 - src1, and in place srcDst = srcDst - src. Every form is a
// row of arith/addsub_rows.h, shared with addition; the minuend src2 is the first operand.
#include "arith/addsub_rows.h"

namespace qrxs {

using addsub::Op;

// ---- 8u, 16s, 16u: rounding 1..9 / 16 / 16, shift down to -7 / -15 / -15 ------------------

Status qrxsSub_8u_Sfs(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len, int sf) {
    // Nothing is checked here; the row's Status is returned as it comes. With src1 = 3, src2 = 10
    // and sf = 1 the difference 7 becomes 3.5 and rounds to 4; with the operands exchanged it is
    // negative and saturates to 0.
    return addsub::vv_8u<Op::Sub>(src1, src2, dst, len, sf);
}
Status qrxsSub_8u_ISfs(const qrxs8u* src, qrxs8u* srcDst, int len, int sf) {
    // srcDst is passed twice, as the minuend and as the destination. Unlike addition, the order
    // matters here: exchanging the first two arguments would compute src - srcDst.
    return addsub::vv_8u<Op::Sub>(src, srcDst, srcDst, len, sf);
}
Status qrxsSub_16s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len, int sf) {
    return addsub::vv_16s<Op::Sub>(src1, src2, dst, len, sf);
}
Status qrxsSub_16s_ISfs(const qrxs16s* src, qrxs16s* srcDst, int len, int sf) {
    return addsub::vv_16s<Op::Sub>(src, srcDst, srcDst, len, sf);
}
Status qrxsSub_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len) {
    // The form without a scale factor is the scaled one at 0, so it still saturates: 30000 -
    // (-10000) gives 32767, not a wrapped value.
    return addsub::vv_16s<Op::Sub>(src1, src2, dst, len, 0);
}
Status qrxsSub_16s_I(const qrxs16s* src, qrxs16s* srcDst, int len) {
    return addsub::vv_16s<Op::Sub>(src, srcDst, srcDst, len, 0);
}
Status qrxsSub_16u_Sfs(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len, int sf) {
    return addsub::vv_16u<Op::Sub, 17>(src1, src2, dst, len, sf);
}
Status qrxsSub_16u_ISfs(const qrxs16u* src, qrxs16u* srcDst, int len, int sf) {
    return addsub::vv_16u<Op::Sub, 17>(src, srcDst, srcDst, len, sf);
}

// ---- 32s and the integer complex forms --------------------------------------------------

Status qrxsSub_32s_Sfs(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len, int sf) {
    // The exact difference can need 33 bits: INT32_MAX - INT32_MIN is 4294967295, which saturates
    // at sf = 0 but fits at sf = 2 as 1073741824. Narrowing to 32 bits before scaling would lose
    // that result.
    return addsub::vv_32s<Op::Sub>(src1, src2, dst, len, sf);
}
Status qrxsSub_32s_ISfs(const qrxs32s* src, qrxs32s* srcDst, int len, int sf) {
    return addsub::vv_32s<Op::Sub>(src, srcDst, srcDst, len, sf);
}
Status qrxsSub_16sc_Sfs(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len, int sf) {
    // Real and imaginary parts are subtracted separately, so one part can saturate while the other
    // does not.
    return addsub::vv_16sc<Op::Sub>(src1, src2, dst, len, sf);
}
Status qrxsSub_16sc_ISfs(const qrxs16sc* src, qrxs16sc* srcDst, int len, int sf) {
    return addsub::vv_16sc<Op::Sub>(src, srcDst, srcDst, len, sf);
}
Status qrxsSub_32sc_Sfs(const qrxs32sc* src1, const qrxs32sc* src2, qrxs32sc* dst, int len, int sf) {
    return addsub::vv_32sc<Op::Sub>(src1, src2, dst, len, sf);
}
Status qrxsSub_32sc_ISfs(const qrxs32sc* src, qrxs32sc* srcDst, int len, int sf) {
    return addsub::vv_32sc<Op::Sub>(src, srcDst, srcDst, len, sf);
}

// ---- widening and floating forms ---------------------------------------------------------

Status qrxsSub_16s32f(const qrxs16s* src1, const qrxs16s* src2, qrxs32f* dst, int len) {
    // No scale factor is needed, because a difference of two 16-bit values lies within -65535 ..
    // 65535 and a float holds it exactly.
    return addsub::vv_16s32f<Op::Sub>(src1, src2, dst, len);
}
Status qrxsSub_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, int len) {
    // The floating rows take no scale factor. This template deduces its element type from the
    // pointers, so the 32f and 64f forms read alike.
    return addsub::vv_float<Op::Sub>(src1, src2, dst, len);
}
Status qrxsSub_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len) {
    return addsub::vv_float<Op::Sub>(src, srcDst, srcDst, len);
}
Status qrxsSub_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, int len) {
    return addsub::vv_float<Op::Sub>(src1, src2, dst, len);
}
Status qrxsSub_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len) {
    return addsub::vv_float<Op::Sub>(src, srcDst, srcDst, len);
}
Status qrxsSub_32fc(const qrxs32fc* src1, const qrxs32fc* src2, qrxs32fc* dst, int len) {
    // The scalar type of the parts is named explicitly and must match the complex type: float for
    // 32fc, double for 64fc.
    return addsub::vv_float_complex<Op::Sub, float>(src1, src2, dst, len);
}
Status qrxsSub_32fc_I(const qrxs32fc* src, qrxs32fc* srcDst, int len) {
    return addsub::vv_float_complex<Op::Sub, float>(src, srcDst, srcDst, len);
}
Status qrxsSub_64fc(const qrxs64fc* src1, const qrxs64fc* src2, qrxs64fc* dst, int len) {
    return addsub::vv_float_complex<Op::Sub, double>(src1, src2, dst, len);
}
Status qrxsSub_64fc_I(const qrxs64fc* src, qrxs64fc* srcDst, int len) {
    return addsub::vv_float_complex<Op::Sub, double>(src, srcDst, srcDst, len);
}

}  // namespace qrxs
