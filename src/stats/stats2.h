// Norms, dot products, counts, zero crossings and window sums: the computing routines that
// the exported functions of src/stats/dotprod.cpp and its neighbours share, and the small
// lane folds their fixed summation orders are written with.
#pragma once

#include <immintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

#include "frame/common.h"
#include "simd/vec.h"

namespace qrxs {
inline constexpr Status ErrMaskSize = qrxsErrMaskSize;
}  // namespace qrxs

namespace qrxs::stats2 {

// The eight lanes of v folded by halves: T_k = v_k + v_{4+k}, then (T_0 + T_2) + (T_1 + T_3).
QRXS_ALWAYS_INLINE float fold8(__m256 v) {
    const __m128 t = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    const __m128 u = _mm_add_ps(t, _mm_movehl_ps(t, t));            // T0+T2, T1+T3
    return _mm_cvtss_f32(_mm_add_ss(u, _mm_movehdup_ps(u)));
}

// The four lanes of v folded by halves: (v_0 + v_2) + (v_1 + v_3).
QRXS_ALWAYS_INLINE double fold4(__m256d v) {
    const __m128d t = _mm_add_pd(_mm256_castpd256_pd128(v), _mm256_extractf128_pd(v, 1));
    return _mm_cvtsd_f64(_mm_add_sd(t, _mm_unpackhi_pd(t, t)));
}

// Eight 32-bit pair sums p, stored biased as p - 1 so that the one pair that wraps (two
// products -32768 * -32768, p = 2^31) stays exact, sign-extended and added to two 4 x 64-bit
// sums. The caller adds the number of biased pairs back at the end.
QRXS_ALWAYS_INLINE void add_biased_pairs(__m256i& lo, __m256i& hi, __m256i p) {
    const __m256i b = _mm256_sub_epi32(p, _mm256_set1_epi32(1));
    lo = _mm256_add_epi64(lo, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(b)));
    hi = _mm256_add_epi64(hi, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(b, 1)));
}

QRXS_ALWAYS_INLINE int64_t hsum64(__m256i a) {
    const __m128i t = _mm_add_epi64(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
    return _mm_cvtsi128_si64(t) + _mm_extract_epi64(t, 1);
}

// The root of a floating sum of squares or of a largest square (+0 .. +inf, or a NaN of
// either sign), as ownsScalarSqrt gives it for those, without its call.
QRXS_ALWAYS_INLINE double root_of_squares(double s) { return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(s))); }
QRXS_ALWAYS_INLINE float root_of_squares(float s) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(s))); }

// An exact 64-bit integer rounded to the nearest single-precision value, ties to even,
// whatever the caller's rounding mode.
inline float int64_to_float_nearest(int64_t s) {
    const bool neg = s < 0;
    uint64_t u = neg ? 0 - uint64_t(s) : uint64_t(s);
    const int width = std::bit_width(u);
    int shift = 0;
    if (width > 24) {
        shift = width - 24;
        const uint64_t rest = u & ((uint64_t(1) << shift) - 1);
        const uint64_t half = uint64_t(1) << (shift - 1);
        u >>= shift;
        if (rest > half || (rest == half && (u & 1))) ++u;
    }
    // u <= 2^24 is exact in single precision and the power of two scales it exactly.
    const float m = float(u) * std::bit_cast<float>(uint32_t(127 + shift) << 23);
    return neg ? -m : m;
}

// An exact 64-bit sum scaled by 2^-scaleFactor into 32 bits: rounded to nearest (ties to
// even) for positive factors, saturated throughout.
inline int32_t scale_sum_to_32s(int64_t s, int scaleFactor) {
    constexpr int64_t hi = INT32_MAX, lo = INT32_MIN;
    if (scaleFactor == 0) return int32_t(s > hi ? hi : s < lo ? lo : s);
    if (scaleFactor > 0) {
        const int k = scaleFactor > 31 ? 31 : scaleFactor;
        const int64_t r = (s + (int64_t(1) << (k - 1)) - 1 + ((s >> k) & 1)) >> k;
        return int32_t(r > hi ? hi : r < lo ? lo : r);
    }
    const int k = -scaleFactor > 31 ? 31 : -scaleFactor;
    if (s > (hi >> k)) return INT32_MAX;
    if (s < -(int64_t(1) << (31 - k))) return INT32_MIN;
    return int32_t(s * (int64_t(1) << k));
}

// ---- computing routines of the dot products ---------------------------------------------

int64_t ownsDotProd_16s64s(const int16_t* x, const int16_t* y, size_t n);
void ownsDotProd_16s16sc64sc(const qrxs16s* x, const qrxs16sc* y, size_t n, qrxs64sc* dp);
void ownsDotProd_16sc64sc(const qrxs16sc* x, const qrxs16sc* y, size_t n, qrxs64sc* dp);
void ownsDotProdScale_16s32s(const qrxs16s* x, const qrxs32s* y, size_t n, qrxs32s* dp, double f);
void ownsDotProdScale_32s(const qrxs32s* x, const qrxs32s* y, size_t n, qrxs32s* dp, double f);
float ownsDotProd_32f(const float* x, const float* y, size_t n);
double ownsDotProd_32f64f(const float* x, const float* y, size_t n);
void ownsDotProd_32f32fc(const float* x, const qrxs32fc* y, size_t n, qrxs32fc* dp);
void ownsDotProd_32f32fc64fc(const float* x, const qrxs32fc* y, size_t n, qrxs64fc* dp);
void ownsDotProd_32fc(const qrxs32fc* x, const qrxs32fc* y, size_t n, qrxs32fc* dp);
void ownsDotProd_32fc64fc(const qrxs32fc* x, const qrxs32fc* y, size_t n, qrxs64fc* dp);
double dot_64f(const double* x, const double* y, size_t n);
void ownsDotProd_64f64fc(const double* x, const qrxs64fc* y, size_t n, qrxs64fc* dp);
void ownsDotProd_64fc(const qrxs64fc* x, const qrxs64fc* y, size_t n, qrxs64fc* dp);

// ---- norm kernels ---------------------------------------------------------------------------

float ownsNorm_Inf_32f(const float* x, size_t n);
float ownsNorm_L1_32f(const float* x, size_t n);
float ownsNorm_L2_32f(const float* x, size_t n);   // the sum of squares
float ownsNormDiff_Inf_32f(const float* a, const float* b, size_t n);
float ownsNormDiff_L1_32f(const float* a, const float* b, size_t n);
float ownsNormDiff_L2_32f(const float* a, const float* b, size_t n);
double ownsNorm_Inf_64f(const double* x, size_t n);
double ownsNorm_L1_64f(const double* x, size_t n);
double ownsNorm_L2_64f(const double* x, size_t n);
double ownsNormDiff_Inf_64f(const double* a, const double* b, size_t n);
double ownsNormDiff_L1_64f(const double* a, const double* b, size_t n);
double ownsNormDiff_L2_64f(const double* a, const double* b, size_t n);
int32_t ownsNorm_Inf_16s(const int16_t* x, size_t n);
uint32_t ownsNorm_L1_16s(const int16_t* x, size_t n);   // modulo 2^32: exact up to 65,536 elements
uint64_t ownsNormL2Sqr_16s(const int16_t* x, size_t n);
uint32_t ownsNormDiff_Inf_16s(const int16_t* a, const int16_t* b, size_t n);
uint32_t ownsNormDiff_L1_16s(const int16_t* a, const int16_t* b, size_t n);   // modulo 2^32
uint64_t ownsNormDiff_L2Sqr_16s(const int16_t* a, const int16_t* b, size_t n);

uint64_t shift_rule(uint64_t v, int scaleFactor, uint64_t limit);
double uint64_to_double_nearest(uint64_t u);

}  // namespace qrxs::stats2
