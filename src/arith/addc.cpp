// Constant addition: dst = src + val, and in place srcDst = srcDst + val. Every form is a row
// of arith/addsub_rows.h, shared with constant subtraction.
#include "arith/addsub_rows.h"

namespace qrxs {

using addsub::Op;

namespace {
// 255 for a nonzero byte of a, 0 for a zero byte.
struct NonZero8u {
    // The compare marks zero bytes with 0xFF and the andnot against all ones inverts that mark: a
    // byte 0 gives 0xFF and then 0, a byte 7 gives 0 and then 0xFF. Testing for equality avoids a
    // signed compare, which would treat bytes from 128 up as negative.
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a) const {
        return _mm256_andnot_si256(_mm256_cmpeq_epi8(a, simd::zeros()), simd::ones());
    }
};
}  // namespace

void ownsSatNonZero_8u(const uint8_t* src, uint8_t* dst, int len) {
    // The driver gets the length in elements, which for bytes is also the byte count.
    simd::elementwise(NonZero8u{}, size_t(len), simd::out(dst), simd::in(src));
}

// ---- 8u, 16s, 16u -----------------------------------------------------------------------

Status qrxsAddC_8u_Sfs(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int sf) {
    // The second template argument must stay the same here and in the in-place form below, or the
    // two could treat the same scale factor differently.
    return addsub::vc_8u<Op::Add, 9>(src, val, dst, len, sf);
}
// The in-place form passes srcDst as both source and destination, so vc_8u has to work when the
// two are the same array. The other integer in-place forms depend on their rows in the same way.
// Note that val comes first in the in-place signatures but second in the call.
Status qrxsAddC_8u_ISfs(qrxs8u val, qrxs8u* srcDst, int len, int sf) {
    return addsub::vc_8u<Op::Add, 9>(srcDst, val, srcDst, len, sf);
}
Status qrxsAddC_16s_Sfs(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int sf) {
    return addsub::vc_16s<Op::Add>(src, val, dst, len, sf);
}
Status qrxsAddC_16s_ISfs(qrxs16s val, qrxs16s* srcDst, int len, int sf) {
    return addsub::vc_16s<Op::Add>(srcDst, val, srcDst, len, sf);
}
// The form without a scale factor is the scaled one with sf fixed at 0, so its results match
// qrxsAddC_16s_ISfs called with 0.
Status qrxsAddC_16s_I(qrxs16s val, qrxs16s* srcDst, int len) {
    return addsub::vc_16s<Op::Add>(srcDst, val, srcDst, len, 0);
}
// As with the 8u pair, the bound given to vc_16u is repeated in the in-place form and the two must
// change together.
Status qrxsAddC_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int sf) {
    return addsub::vc_16u<Op::Add, 18>(src, val, dst, len, sf);
}
Status qrxsAddC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int sf) {
    return addsub::vc_16u<Op::Add, 18>(srcDst, val, srcDst, len, sf);
}

// ---- 32s and the integer complex forms (one pass over the 2 * len parts) -----------------

Status qrxsAddC_32s_Sfs(const qrxs32s* src, qrxs32s val, qrxs32s* dst, int len, int sf) {
    return addsub::vc_32s<Op::Add>(src, val, dst, len, sf);
}
Status qrxsAddC_32s_ISfs(qrxs32s val, qrxs32s* srcDst, int len, int sf) {
    return addsub::vc_32s<Op::Add>(srcDst, val, srcDst, len, sf);
}
// len counts complex elements, and val carries a separate constant for the real and the imaginary
// part.
Status qrxsAddC_16sc_Sfs(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len, int sf) {
    return addsub::vc_16sc<Op::Add>(src, val, dst, len, sf);
}
Status qrxsAddC_16sc_ISfs(qrxs16sc val, qrxs16sc* srcDst, int len, int sf) {
    return addsub::vc_16sc<Op::Add>(srcDst, val, srcDst, len, sf);
}
Status qrxsAddC_32sc_Sfs(const qrxs32sc* src, qrxs32sc val, qrxs32sc* dst, int len, int sf) {
    return addsub::vc_32sc<Op::Add>(src, val, dst, len, sf);
}
Status qrxsAddC_32sc_ISfs(qrxs32sc val, qrxs32sc* srcDst, int len, int sf) {
    return addsub::vc_32sc<Op::Add>(srcDst, val, srcDst, len, sf);
}

// ---- floating forms: a constant equal to 0.0 copies (or, in place, writes nothing) -------

Status qrxsAddC_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len) {
    return addsub::vc_float<Op::Add>(src, val, dst, len);
}
// The real in-place forms have their own row, vc_float_I, which takes val first and a single
// pointer. Swapping in vc_float would need the arguments reordered.
Status qrxsAddC_32f_I(qrxs32f val, qrxs32f* srcDst, int len) {
    return addsub::vc_float_I<Op::Add>(val, srcDst, len);
}
Status qrxsAddC_64f(const qrxs64f* src, qrxs64f val, qrxs64f* dst, int len) {
    return addsub::vc_float<Op::Add>(src, val, dst, len);
}
Status qrxsAddC_64f_I(qrxs64f val, qrxs64f* srcDst, int len) {
    return addsub::vc_float_I<Op::Add>(val, srcDst, len);
}
Status qrxsAddC_32fc(const qrxs32fc* src, qrxs32fc val, qrxs32fc* dst, int len) {
    return addsub::vc_float_complex<Op::Add>(src, val, dst, len);
}
// Unlike the real in-place forms, the complex ones reuse the out-of-place row with equal pointers,
// so a change to vc_float_complex affects both kinds of call.
Status qrxsAddC_32fc_I(qrxs32fc val, qrxs32fc* srcDst, int len) {
    return addsub::vc_float_complex<Op::Add>(srcDst, val, srcDst, len);
}
Status qrxsAddC_64fc(const qrxs64fc* src, qrxs64fc val, qrxs64fc* dst, int len) {
    return addsub::vc_float_complex<Op::Add>(src, val, dst, len);
}
Status qrxsAddC_64fc_I(qrxs64fc val, qrxs64fc* srcDst, int len) {
    return addsub::vc_float_complex<Op::Add>(srcDst, val, srcDst, len);
}

}  // namespace qrxs
