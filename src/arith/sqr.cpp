// Squares: x * x for floating vectors, and z * z for complex z = (a, b) with
// re = a*a - b*b and im = a*b + b*a, each one rounded product and one fused multiply-add;
// integer squares scaled by 2^-sf, rounded to nearest with ties to even and saturated.
#include <algorithm>

#include "arith/roots.h"
#include "arith/roots_int.h"
#include "simd/elementwise.h"

namespace qrxs {

namespace {

// Each public function picks a template that checks its arguments and then runs a small step
// through simd::elementwise. The floating steps work on the lanes directly, while the integer
// steps sit inside via_double, which widens, clamps and narrows around them. Complex data is
// handled as a flat array of scalars, so the complex steps rely on each block starting with a real
// part. In-place forms pass srcDst as both source and destination.
struct SqrReal {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x) const { return _mm256_mul_ps(x, x); }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x) const { return _mm256_mul_pd(x, x); }
};

// Lanes (a, b): s = (b, a). Even lanes fma(a, a, -(b*b)), odd lanes fma(b, a, a*b).
struct SqrComplex {
    // For z = 3 + 4i, x = (3, 4) and s = (4, 3), so p = (12, 12), q = (-16, -9), addend = (-16,
    // 12) and factor = (3, 3); the result is (9 - 16, 12 + 12) = (-7, 24). Negating b*b beforehand
    // lets both lanes share one fused add.
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x) const {
        const __m256 s = _mm256_permute_ps(x, 0xB1);
        const __m256 p = _mm256_mul_ps(x, s);
        const __m256 q = _mm256_xor_ps(_mm256_mul_ps(s, s), _mm256_set1_ps(-0.0f));
        const __m256 addend = _mm256_blend_ps(q, p, 0xAA);
        const __m256 factor = _mm256_blend_ps(x, s, 0xAA);
        return _mm256_fmadd_ps(x, factor, addend);
    }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x) const {
        const __m256d s = _mm256_permute_pd(x, 0x5);
        const __m256d p = _mm256_mul_pd(x, s);
        const __m256d q = _mm256_xor_pd(_mm256_mul_pd(s, s), _mm256_set1_pd(-0.0));
        const __m256d addend = _mm256_blend_pd(q, p, 0xA);
        const __m256d factor = _mm256_blend_pd(x, s, 0xA);
        return _mm256_fmadd_pd(x, factor, addend);
    }
};

template <class T>
Status sqr_real(const T* src, T* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    simd::elementwise(SqrReal{}, size_t(len), simd::out(dst), simd::in(src));
    return Success;
}

template <class C>
Status sqr_complex(const C* src, C* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The count is in scalars, two per element, and len is widened before the doubling so that it
    // cannot overflow int. Groups of two keep a and b together for the lane swap.
    simd::elementwise<simd::Policy{.tail = simd::Tail::Mask, .group = 2}>(
        SqrComplex{}, 2 * size_t(len), simd::out(reinterpret_cast<typename std::remove_cvref_t<decltype(dst->re)>*>(dst)), simd::in(reinterpret_cast<const std::remove_cvref_t<decltype(src->re)>*>(src)));
    return Success;
}

// x^2 * 2^-sf. Past +-40 nothing changes: every square is below 2^33.
struct SqrScaled {
    __m256d scale;
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x) const {
        // Sources have at most 16 bits, so both products are exact and only the last step rounds:
        // 5 with sf = 1 gives 12.5, then 12.
        return roots::round_even(_mm256_mul_pd(_mm256_mul_pd(x, x), scale));
    }
};
// Pairs (a, b): (a^2 - b^2) * 2^-sf and 2ab * 2^-sf, each exact before the rounding.
struct SqrComplexScaled {
    __m256d scale;
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x) const {
        const __m256d s = _mm256_permute_pd(x, 0x5);
        const __m256d sq = _mm256_mul_pd(x, x);
        // The odd lanes hold b^2 - a^2 and are dropped by the blend below. For 3 + 4i and sf = 1,
        // -7 and 24 scale to -3.5 and 12, which round to -4 and 12.
        const __m256d re = _mm256_sub_pd(sq, _mm256_permute_pd(sq, 0x5));
        const __m256d im = _mm256_mul_pd(_mm256_add_pd(x, x), s);
        return roots::round_even(_mm256_mul_pd(_mm256_blend_pd(re, im, 0xA), scale));
    }
};

// Clamping before negating keeps INT_MIN from overflowing. At 40 even 2^32 shrinks to 2^-8 and
// rounds to 0; at -40 a 1 becomes 2^40 and saturates, while 0 stays 0.
double sqr_scale(int sf) { return roots::pow2(-std::clamp(sf, -40, 40)); }

template <class T>
Status sqr_int(const T* src, T* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    simd::elementwise(roots::via_double<T, T>(SqrScaled{_mm256_set1_pd(sqr_scale(sf))}), size_t(len),
                      simd::out(dst), simd::in(src));
    return Success;
}

Status sqr_16sc(const qrxs16sc* src, qrxs16sc* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // ViaDouble widens adjacent halfwords four at a time, so each step sees two whole pairs.
    simd::elementwise<simd::Policy{.group = 2}>(
        roots::via_double<int16_t, int16_t>(SqrComplexScaled{_mm256_set1_pd(sqr_scale(sf))}), 2 * size_t(len),
        simd::out(reinterpret_cast<int16_t*>(dst)), simd::in(reinterpret_cast<const int16_t*>(src)));
    return Success;
}

}  // namespace

Status qrxsSqr_8u_Sfs(const qrxs8u* src, qrxs8u* dst, int len, int scaleFactor) {
    return sqr_int(src, dst, len, scaleFactor);
}
Status qrxsSqr_8u_ISfs(qrxs8u* srcDst, int len, int scaleFactor) { return sqr_int(srcDst, srcDst, len, scaleFactor); }
Status qrxsSqr_16u_Sfs(const qrxs16u* src, qrxs16u* dst, int len, int scaleFactor) {
    return sqr_int(src, dst, len, scaleFactor);
}
Status qrxsSqr_16u_ISfs(qrxs16u* srcDst, int len, int scaleFactor) { return sqr_int(srcDst, srcDst, len, scaleFactor); }
Status qrxsSqr_16s_Sfs(const qrxs16s* src, qrxs16s* dst, int len, int scaleFactor) {
    // A square is never negative, so only the upper limit can apply: -32768 with sf = 15 gives
    // 32768 and saturates to 32767, while sf = 16 gives 16384.
    return sqr_int(src, dst, len, scaleFactor);
}
Status qrxsSqr_16s_ISfs(qrxs16s* srcDst, int len, int scaleFactor) { return sqr_int(srcDst, srcDst, len, scaleFactor); }
Status qrxsSqr_16sc_Sfs(const qrxs16sc* src, qrxs16sc* dst, int len, int scaleFactor) {
    return sqr_16sc(src, dst, len, scaleFactor);
}
Status qrxsSqr_16sc_ISfs(qrxs16sc* srcDst, int len, int scaleFactor) {
    return sqr_16sc(srcDst, srcDst, len, scaleFactor);
}

Status qrxsSqr_32f(const qrxs32f* src, qrxs32f* dst, int len) { return sqr_real(src, dst, len); }
Status qrxsSqr_32f_I(qrxs32f* srcDst, int len) { return sqr_real(srcDst, srcDst, len); }
Status qrxsSqr_64f(const qrxs64f* src, qrxs64f* dst, int len) { return sqr_real(src, dst, len); }
Status qrxsSqr_64f_I(qrxs64f* srcDst, int len) { return sqr_real(srcDst, srcDst, len); }
Status qrxsSqr_32fc(const qrxs32fc* src, qrxs32fc* dst, int len) { return sqr_complex(src, dst, len); }
Status qrxsSqr_32fc_I(qrxs32fc* srcDst, int len) { return sqr_complex(srcDst, srcDst, len); }
Status qrxsSqr_64fc(const qrxs64fc* src, qrxs64fc* dst, int len) { return sqr_complex(src, dst, len); }
Status qrxsSqr_64fc_I(qrxs64fc* srcDst, int len) { return sqr_complex(srcDst, srcDst, len); }

}  // namespace qrxs
