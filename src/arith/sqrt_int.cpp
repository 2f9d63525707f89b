// Integer square roots: round(sqrt(x) * 2^-sf) to nearest with ties to even, saturated; the
// signed forms write 0 for a negative element and report it. The root is correctly rounded in
// double: an exact tie (a perfect square times a power of four) comes out exact, and for the
// 32-bit range no other root lies close enough to a half-integer for that rounding to cross it.
#include <algorithm>

#include "arith/roots.h"
#include "arith/roots_int.h"

namespace qrxs {

namespace {

struct RootScaled {
    __m256d scale;
    int* neg;  // collects the lanes below zero (null: unsigned sources)
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x) const {
        if (neg) {
            const __m256d below = _mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LT_OQ);
            *neg |= _mm256_movemask_pd(below);
            x = _mm256_andnot_pd(below, x);
        }
        return roots::round_even(_mm256_mul_pd(_mm256_sqrt_pd(x), scale));
    }
};

// Past +-20 nothing changes: every root of a 32-bit value is below 2^16.
double root_scale(int sf) { return roots::pow2(-std::clamp(sf, -20, 20)); }

template <class D, class S>
Status sqrt_int(const S* src, D* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    int neg = 0;
    const RootScaled step{_mm256_set1_pd(root_scale(sf)), std::is_signed_v<S> ? &neg : nullptr};
    simd::elementwise(roots::via_double<D, S>(step), size_t(len), simd::out(dst), simd::in(src));
    return neg ? WarnSqrtNegative : Success;
}

}  // namespace

Status qrxsSqrt_8u_Sfs(const qrxs8u* src, qrxs8u* dst, int len, int scaleFactor) {
    return sqrt_int(src, dst, len, scaleFactor);
}
Status qrxsSqrt_8u_ISfs(qrxs8u* srcDst, int len, int scaleFactor) { return sqrt_int(srcDst, srcDst, len, scaleFactor); }
Status qrxsSqrt_16u_Sfs(const qrxs16u* src, qrxs16u* dst, int len, int scaleFactor) {
    return sqrt_int(src, dst, len, scaleFactor);
}
Status qrxsSqrt_16u_ISfs(qrxs16u* srcDst, int len, int scaleFactor) {
    return sqrt_int(srcDst, srcDst, len, scaleFactor);
}
Status qrxsSqrt_16s_Sfs(const qrxs16s* src, qrxs16s* dst, int len, int scaleFactor) {
    return sqrt_int(src, dst, len, scaleFactor);
}
Status qrxsSqrt_16s_ISfs(qrxs16s* srcDst, int len, int scaleFactor) {
    return sqrt_int(srcDst, srcDst, len, scaleFactor);
}
Status qrxsSqrt_32s16s_Sfs(const qrxs32s* src, qrxs16s* dst, int len, int scaleFactor) {
    return sqrt_int(src, dst, len, scaleFactor);
}

}  // namespace qrxs
