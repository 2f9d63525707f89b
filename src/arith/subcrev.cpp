// Reverse constant subtraction: dst = val - src, and in place srcDst = val - srcDst.
#include "arith/addsub.h"
#include "arith/addsub_rows.h"
#include "arith/scale_factor.h"
#include "frame/memory.h"

namespace qrxs {

// Scale factors from 9 up need no arithmetic: the largest difference is 255, and 255 / 512 is
// below one half, so it rounds to 0. At sf = 8 the quotient can still be 255 / 256, which is why
// the shortcut starts one higher.
Status qrxsSubCRev_8u_Sfs(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    // Checked after the pointers, so a null pointer with a zero length reports ErrNullPtr. Past
    // this test the conversion of len to size_t cannot wrap.
    if (len < 1) return ErrSize;
    // With a zero constant no difference is positive: every result is 0.
    if (sf >= 9 || (val == 0 && (sf == 0 || sf <= -8))) return qrxsZero_8u(dst, len);
    // The constant stands as the left operand, which is all that makes this the reverse form: the
    // operation is still Op::Sub, a - b.
    addsub::scaled_8u<bodies::Op::Sub>(addsub::Const<decltype(val)>{val}, simd::in(src), dst, size_t(len), sf);
    return Success;
}

Status qrxsSubCRev_8u_ISfs(qrxs8u val, qrxs8u* srcDst, int len, int sf) {
    // The checks of the called form cover this one, with srcDst serving as both source and
    // destination. The loop reached from there must therefore accept dst equal to src.
    return qrxs::qrxsSubCRev_8u_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsSubCRev_16s_Sfs(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The largest magnitude is 32767 - (-32768) = 65535, and 65535 / 2^17 is just under one half,
    // so every result is 0. At sf = 16 the quotient can come close to 1 and has to be computed.
    if (sf >= 17) return qrxsZero_16s(dst, len);
    addsub::scaled_16<true, bodies::Op::Sub>(addsub::Const<decltype(val)>{val}, simd::in(src), dst, size_t(len), sf);
    return Success;
}

Status qrxsSubCRev_16s_ISfs(qrxs16s val, qrxs16s* srcDst, int len, int sf) {
    return qrxs::qrxsSubCRev_16s_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsSubCRev_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // With val = 0 and no scaling, val - src is never positive and the unsigned result is 0
    // throughout. Zero has the same bits in signed and unsigned elements, so the 16s fill serves
    // here.
    if (sf >= 17 || (sf == 0 && val == 0)) return qrxsZero_16s(reinterpret_cast<qrxs16s*>(dst), len);
    addsub::scaled_16<false, bodies::Op::Sub>(addsub::Const<decltype(val)>{val}, simd::in(src), dst, size_t(len), sf);
    return Success;
}

Status qrxsSubCRev_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int sf) {
    return qrxs::qrxsSubCRev_16u_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsSubCRev_32s_Sfs(const qrxs32s* src, qrxs32s val, qrxs32s* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The same bound for 32 bits: a difference is at most 2^32 - 1 in magnitude, which divided by
    // 2^33 stays below one half.
    if (sf >= 33) return qrxsZero_32s(dst, len);
    addsub::scaled_32s<bodies::Op::Sub>(addsub::Const<decltype(val)>{val}, simd::in(src), dst, size_t(len), sf);
    return Success;
}

Status qrxsSubCRev_32s_ISfs(qrxs32s val, qrxs32s* srcDst, int len, int sf) {
    return qrxs::qrxsSubCRev_32s_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsSubCRev_16sc_Sfs(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // One complex element is two 16-bit parts, 32 bits together, so filling len 32-bit zeros
    // clears both parts. The count must not be doubled here, unlike in the call below.
    if (sf >= 17) return qrxsZero_32s(reinterpret_cast<qrxs32s*>(dst), len);
    // The complex vector is processed as 2 * len separate parts, with the constant alternating
    // between re and im to match. For val = {10, 20} and src = {1, 2} the unscaled parts are 10 -
    // 1 = 9 and 20 - 2 = 18.
    addsub::scaled_16<true, bodies::Op::Sub>(addsub::ConstPair<decltype(val.re)>{val.re, val.im}, simd::in(addsub::parts(src)), addsub::parts(dst),
                                             2 * size_t(len), sf);
    return Success;
}

Status qrxsSubCRev_16sc_ISfs(qrxs16sc val, qrxs16sc* srcDst, int len, int sf) {
    return qrxs::qrxsSubCRev_16sc_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsSubCRev_32sc_Sfs(const qrxs32sc* src, qrxs32sc val, qrxs32sc* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // A pair of 32-bit parts fills one 64-bit element, so again len zeros cover the whole
    // destination.
    if (sf >= 33) return qrxsZero_64s(reinterpret_cast<qrxs64s*>(dst), len);
    addsub::scaled_32s<bodies::Op::Sub>(addsub::ConstPair<decltype(val.re)>{val.re, val.im}, simd::in(addsub::parts(src)), addsub::parts(dst),
               2 * size_t(len), sf);
    return Success;
}

Status qrxsSubCRev_32sc_ISfs(qrxs32sc val, qrxs32sc* srcDst, int len, int sf) {
    return qrxs::qrxsSubCRev_32sc_Sfs(srcDst, val, srcDst, len, sf);
}

// ---- floating forms: no shortcut, a zero constant subtracts too --------------------------

Status qrxsSubCRev_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // A zero constant is not the same as flipping the sign: in the default rounding mode 0.0 - 0.0
    // gives +0.0, where a negation would give -0.0.
    addsub::float_op<bodies::Op::Sub>(simd::splat(val), simd::in(src), dst, size_t(len));
    return Success;
}

Status qrxsSubCRev_32f_I(qrxs32f val, qrxs32f* srcDst, int len) {
    return qrxs::qrxsSubCRev_32f(srcDst, val, srcDst, len);
}

Status qrxsSubCRev_64f(const qrxs64f* src, qrxs64f val, qrxs64f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    addsub::float_op<bodies::Op::Sub>(simd::splat(val), simd::in(src), dst, size_t(len));
    return Success;
}

Status qrxsSubCRev_64f_I(qrxs64f val, qrxs64f* srcDst, int len) {
    return qrxs::qrxsSubCRev_64f(srcDst, val, srcDst, len);
}

Status qrxsSubCRev_32fc(const qrxs32fc* src, qrxs32fc val, qrxs32fc* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // Subtraction of complex numbers never mixes the real and imaginary parts, so the real loop
    // can run over both. The constant is splatted as a pair to keep re against re and im against
    // im.
    addsub::float_op<bodies::Op::Sub>(simd::splat_pair(val.re, val.im), simd::in(addsub::parts(src)), addsub::parts(dst),
                 2 * size_t(len));
    return Success;
}

Status qrxsSubCRev_32fc_I(qrxs32fc val, qrxs32fc* srcDst, int len) {
    return qrxs::qrxsSubCRev_32fc(srcDst, val, srcDst, len);
}

Status qrxsSubCRev_64fc(const qrxs64fc* src, qrxs64fc val, qrxs64fc* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The length is widened before it is doubled, so even the largest int len gives a correct part
    // count.
    addsub::float_op<bodies::Op::Sub>(simd::splat_pair(val.re, val.im), simd::in(addsub::parts(src)), addsub::parts(dst),
                 2 * size_t(len));
    return Success;
}

Status qrxsSubCRev_64fc_I(qrxs64fc val, qrxs64fc* srcDst, int len) {
    return qrxs::qrxsSubCRev_64fc(srcDst, val, srcDst, len);
}

}  // namespace qrxs
