// Vector addition: dst = src1 + src2, and in place srcDst = src + srcDst. The forms shared
// with subtraction are rows of arith/addsub_rows.h; the unsigned and widening sums that only
// addition has are written here.
#include "arith/addsub_rows.h"

namespace qrxs {

using addsub::Op;

// ---- 8u, 16s, 16u: rounding 1..9 / 16 / 17, shift down to -7 / -15 / -15 -----------------

Status qrxsAdd_8u_Sfs(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len, int sf) {
    return addsub::vv_8u<Op::Add>(src1, src2, dst, len, sf);
}
Status qrxsAdd_8u_ISfs(const qrxs8u* src, qrxs8u* srcDst, int len, int sf) {
    // In place, srcDst is both the second operand and the destination.
    return addsub::vv_8u<Op::Add>(src, srcDst, srcDst, len, sf);
}
Status qrxsAdd_16s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len, int sf) {
    return addsub::vv_16s<Op::Add>(src1, src2, dst, len, sf);
}
Status qrxsAdd_16s_ISfs(const qrxs16s* src, qrxs16s* srcDst, int len, int sf) {
    return addsub::vv_16s<Op::Add>(src, srcDst, srcDst, len, sf);
}
Status qrxsAdd_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len) {
    // Scale factor 0 leaves the sum unscaled, so this form gives the same results as
    // qrxsAdd_16s_Sfs called with sf 0.
    return addsub::vv_16s<Op::Add>(src1, src2, dst, len, 0);
}
Status qrxsAdd_16s_I(const qrxs16s* src, qrxs16s* srcDst, int len) {
    return addsub::vv_16s<Op::Add>(src, srcDst, srcDst, len, 0);
}
Status qrxsAdd_16u_Sfs(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len, int sf) {
    return addsub::vv_16u<Op::Add, 18>(src1, src2, dst, len, sf);
}
Status qrxsAdd_16u_ISfs(const qrxs16u* src, qrxs16u* srcDst, int len, int sf) {
    return addsub::vv_16u<Op::Add, 18>(src, srcDst, srcDst, len, sf);
}
Status qrxsAdd_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len) {
    return addsub::vv_16u<Op::Add, 18>(src1, src2, dst, len, 0);
}

// ---- 32s and 64s ------------------------------------------------------------------------

Status qrxsAdd_32s_Sfs(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len, int sf) {
    return addsub::vv_32s<Op::Add>(src1, src2, dst, len, sf);
}
Status qrxsAdd_32s_ISfs(const qrxs32s* src, qrxs32s* srcDst, int len, int sf) {
    return addsub::vv_32s<Op::Add>(src, srcDst, srcDst, len, sf);
}

// The exact 65-bit sums, one at a time.
Status qrxsAdd_64s_Sfs(const qrxs64s* src1, const qrxs64s* src2, qrxs64s* dst, int len, int sf) {
    // The checks come first because the shortcut for large sf below already writes to dst. A null
    // pointer is reported ahead of a bad length.
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The largest magnitude a sum can have is 2^64, from -2^63 + -2^63. Divided by 2^65 that is
    // one half, a tie that goes to the even value 0, and every other sum is smaller still. At sf
    // 64 the same sum would give -1, so 65 is the first factor that can skip the loop.
    if (sf >= 65) return qrxsZero_64s(dst, len);
    // Casting src1[i] to int128 makes the whole addition 128 bits wide, so it cannot overflow
    // before scaling: 2^63 - 1 plus 1 with sf 1 gives 2^62. Both operands are read before dst[i]
    // is written, so dst may be the same array as either source.
    for (size_t i = 0, n = size_t(len); i < n; ++i)
        dst[i] = apply_scale_factor<int64_t>(int128(src1[i]) + src2[i], sf);
    return Success;
}

// ---- integer complex forms: the real form on the 2 * len parts --------------------------

Status qrxsAdd_16sc_Sfs(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len, int sf) {
    return addsub::vv_16sc<Op::Add>(src1, src2, dst, len, sf);
}
Status qrxsAdd_16sc_ISfs(const qrxs16sc* src, qrxs16sc* srcDst, int len, int sf) {
    return addsub::vv_16sc<Op::Add>(src, srcDst, srcDst, len, sf);
}
Status qrxsAdd_32sc_Sfs(const qrxs32sc* src1, const qrxs32sc* src2, qrxs32sc* dst, int len, int sf) {
    return addsub::vv_32sc<Op::Add>(src1, src2, dst, len, sf);
}
Status qrxsAdd_32sc_ISfs(const qrxs32sc* src, qrxs32sc* srcDst, int len, int sf) {
    return addsub::vv_32sc<Op::Add>(src, srcDst, srcDst, len, sf);
}

// ---- unsigned and widening sums ---------------------------------------------------------

namespace {

// Unsigned 32-bit sums: a carry out (the wrapped sum below an operand) saturates.
struct AddSat32u {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i y) const {
        // This add wraps modulo 2^32; the next two steps find the lanes where it did.
        const __m256i r = _mm256_add_epi32(x, y);
        // AVX2 has no unsigned 32-bit compare, so r >= x is tested as max(r, x) == r. Testing one
        // operand is enough: after a carry r is x + y - 2^32, which is below x because y is below
        // 2^32.
        const __m256i no_carry = _mm256_cmpeq_epi32(_mm256_max_epu32(r, x), r);
        // Lanes with a carry are ORed with all ones, the others with zero. For 0xFFFFFFFF + 2, r
        // is 1, the max differs from r, and the result is 0xFFFFFFFF. For 0xFFFFFFFF + 0, r equals
        // x and stays as it is.
        return _mm256_or_si256(r, _mm256_andnot_si256(no_carry, simd::ones()));
    }
};

// Bytes zero-extended and added; no sum exceeds 510.
struct Add8u16u {
    QRXS_ALWAYS_INLINE __m256i operator()(__m128i a, __m128i b) const {
        // Widening comes before the add so that the sum is formed in 16 bits: 200 + 100 gives 300,
        // where a byte add would wrap to 44.
        return _mm256_add_epi16(simd::widen<uint16_t, uint8_t>(a), simd::widen<uint16_t, uint8_t>(b));
    }
};

// acc + src with signed 32-bit saturation.
struct Add16s32sAcc {
    // The shift of 0 means the sum is saturated but not scaled.
    bodies::Shift32s<Op::Add> sat{0};
    QRXS_ALWAYS_INLINE __m256i operator()(__m128i s, __m256i acc) const {
        // The source is sign-extended to 32 bits first, so -1 stays -1. An accumulator at
        // 2147483647 stays there when 1 is added instead of wrapping to a negative value.
        return sat(acc, simd::widen<int32_t, int16_t>(s));
    }
};

}  // namespace

Status qrxsAdd_32u(const qrxs32u* src1, const qrxs32u* src2, qrxs32u* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    // A len below 1 must stop here, since the cast to size_t below would make a negative one
    // enormous.
    if (len < 1) return ErrSize;
    addsub::run(AddSat32u{}, dst, size_t(len), simd::in(src1), simd::in(src2));
    return Success;
}

Status qrxsAdd_8u16u(const qrxs8u* src1, const qrxs8u* src2, qrxs16u* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    addsub::run(Add8u16u{}, dst, size_t(len), simd::in(src1), simd::in(src2));
    return Success;
}

Status qrxsAdd_16s32f(const qrxs16s* src1, const qrxs16s* src2, qrxs32f* dst, int len) {
    // A sum of two 16-bit values lies in -65536..65534, a range in which a float holds every
    // integer exactly.
    return addsub::vv_16s32f<Op::Add>(src1, src2, dst, len);
}

Status qrxsAdd_16s32s_I(const qrxs16s* src, qrxs32s* srcDst, int len) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The inputs must be listed in the order of the functor's parameters, the 16-bit source first
    // and the 32-bit accumulator second. srcDst is both that second input and the destination.
    addsub::run(Add16s32sAcc{}, srcDst, size_t(len), simd::in(src), simd::in<int32_t>(srcDst));
    return Success;
}

// ---- floating forms: one IEEE addition per element, src1 (src) as the first operand -------

Status qrxsAdd_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, int len) {
    return addsub::vv_float<Op::Add>(src1, src2, dst, len);
}
Status qrxsAdd_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len) {
    // The operand order can show only with NaNs: when both operands are NaN, an x86 add returns
    // the first one, here the element from src.
    return addsub::vv_float<Op::Add>(src, srcDst, srcDst, len);
}
Status qrxsAdd_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, int len) {
    return addsub::vv_float<Op::Add>(src1, src2, dst, len);
}
Status qrxsAdd_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len) {
    return addsub::vv_float<Op::Add>(src, srcDst, srcDst, len);
}
Status qrxsAdd_32fc(const qrxs32fc* src1, const qrxs32fc* src2, qrxs32fc* dst, int len) {
    // Complex addition has no cross terms, so real and imaginary parts add separately: (1 + 2i) +
    // (3 + 4i) gives 4 + 6i. The second template argument is the type of those parts.
    return addsub::vv_float_complex<Op::Add, float>(src1, src2, dst, len);
}
Status qrxsAdd_32fc_I(const qrxs32fc* src, qrxs32fc* srcDst, int len) {
    return addsub::vv_float_complex<Op::Add, float>(src, srcDst, srcDst, len);
}
Status qrxsAdd_64fc(const qrxs64fc* src1, const qrxs64fc* src2, qrxs64fc* dst, int len) {
    return addsub::vv_float_complex<Op::Add, double>(src1, src2, dst, len);
}
Status qrxsAdd_64fc_I(const qrxs64fc* src, qrxs64fc* srcDst, int len) {
    return addsub::vv_float_complex<Op::Add, double>(src, srcDst, srcDst, len);
}

}  // namespace qrxs
