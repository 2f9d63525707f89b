// Shared pieces of the integer division kernels: the exact quotient of 32-bit lanes in single
// or double precision, and the results that follow from signs alone.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "arith/ordered.h"
#include "simd/vec.h"

namespace qrxs::div_int {

// 2^e as a double, built from its exponent field (-1022 <= e <= 1023).
inline double pow2(int e) {
    const uint64_t b = uint64_t(1023 + e) << 52;
    double r;
    std::memcpy(&r, &b, 8);
    return r;
}

// n * 2^-s / d over eight 32-bit lanes, every operand exact in P: the dividend scaled by
// 2^max(-s, 0) and the divisor by 2^max(s, 0) (single precision) or the dividend by 2^-s
// (double precision); one division, limited to [lo, hi], converted in the caller's rounding
// mode. A zero divisor gives hi for a positive dividend, lo for a negative one, 0 for zero.
template <class P>
struct Quot;

template <>
struct Quot<float> {
    __m256 pn, pd, lo, hi;
    int32_t ilo, ihi;
    static Quot make(int s, int32_t lo, int32_t hi) {
        return {_mm256_set1_ps(float(pow2(s < 0 ? -s : 0))), _mm256_set1_ps(float(pow2(s > 0 ? s : 0))),
                _mm256_set1_ps(float(lo)), _mm256_set1_ps(float(hi)), lo, hi};
    }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i n, __m256i d) const {
        const __m256i z = _mm256_cmpeq_epi32(d, _mm256_setzero_si256());
        const __m256 D = ordered::mul(_mm256_cvtepi32_ps(_mm256_blendv_epi8(d, _mm256_set1_epi32(1), z)), pd);
        const __m256 N = ordered::mul(_mm256_cvtepi32_ps(n), pn);
        const __m256 q = _mm256_min_ps(_mm256_max_ps(_mm256_div_ps(N, D), lo), hi);
        return patch(_mm256_cvtps_epi32(q), n, z);
    }
    QRXS_ALWAYS_INLINE __m256i patch(__m256i r, __m256i n, __m256i z) const {
        const __m256i zr = _mm256_or_si256(
            _mm256_and_si256(_mm256_cmpgt_epi32(n, _mm256_setzero_si256()), _mm256_set1_epi32(ihi)),
            _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), n), _mm256_set1_epi32(ilo)));
        return _mm256_blendv_epi8(r, zr, z);
    }
};

template <>
struct Quot<double> {
    __m256d s, lo, hi;
    int32_t ilo, ihi;
    static Quot make(int sf, int32_t lo, int32_t hi) {
        return {_mm256_set1_pd(pow2(-sf)), _mm256_set1_pd(double(lo)), _mm256_set1_pd(double(hi)), lo, hi};
    }
    QRXS_ALWAYS_INLINE __m128i four(__m128i n, __m128i d) const {
        const __m256d q = _mm256_div_pd(ordered::mul(_mm256_cvtepi32_pd(n), s), _mm256_cvtepi32_pd(d));
        return _mm256_cvtpd_epi32(_mm256_min_pd(_mm256_max_pd(q, lo), hi));
    }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i n, __m256i d) const {
        const __m256i z = _mm256_cmpeq_epi32(d, _mm256_setzero_si256());
        const __m256i d1 = _mm256_blendv_epi8(d, _mm256_set1_epi32(1), z);
        const __m256i r = _mm256_set_m128i(four(_mm256_extracti128_si256(n, 1), _mm256_extracti128_si256(d1, 1)),
                                           four(_mm256_castsi256_si128(n), _mm256_castsi256_si128(d1)));
        const __m256i zr = _mm256_or_si256(
            _mm256_and_si256(_mm256_cmpgt_epi32(n, _mm256_setzero_si256()), _mm256_set1_epi32(ihi)),
            _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), n), _mm256_set1_epi32(ilo)));
        return _mm256_blendv_epi8(r, zr, z);
    }
};

template <class T>
bool any_zero(const T* p, size_t n) {
    bool z = false;
    for (size_t i = 0; i < n; ++i) z |= p[i] == 0;
    return z;
}
bool any_zero_32(const uint32_t* p, size_t n);

// The result of a quotient known by sign alone: below one half in magnitude (small) or beyond
// the range of R; a zero divisor gives R's maximum, minimum or 0 by the dividend's sign and
// counts as positive for the sign rule.
template <class R, class N, class D>
constexpr R by_sign(N n, D d, bool small) {
    constexpr R hi = std::numeric_limits<R>::max(), lo = std::numeric_limits<R>::min();
    if (n == 0) return 0;
    if (d == 0) return n > 0 ? hi : lo;
    if (small) return 0;
    return (n > 0) == (d > 0) ? hi : lo;
}

}  // namespace qrxs::div_int
