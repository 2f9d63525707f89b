// Small helpers that let the vector elementary kernels read like their formulas: bit casts,
// integer views of float lanes, fused steps and lane masks.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace qrxs::vsimd {

using F8 = __m256;
using D4 = __m256d;
using I8 = __m256i;

inline F8 set(float v) { return _mm256_set1_ps(v); }
inline D4 set(double v) { return _mm256_set1_pd(v); }
inline F8 f32x8(std::uint32_t pattern) { return _mm256_castsi256_ps(_mm256_set1_epi32(int(pattern))); }
inline D4 f64x4(std::uint64_t pattern) { return _mm256_castsi256_pd(_mm256_set1_epi64x(std::int64_t(pattern))); }
inline I8 i32x8(std::uint32_t v) { return _mm256_set1_epi32(int(v)); }
inline I8 i64x4(std::uint64_t v) { return _mm256_set1_epi64x(std::int64_t(v)); }

inline I8 bits(F8 v) { return _mm256_castps_si256(v); }
inline I8 bits(D4 v) { return _mm256_castpd_si256(v); }
inline F8 as_f32(I8 v) { return _mm256_castsi256_ps(v); }
inline D4 as_f64(I8 v) { return _mm256_castsi256_pd(v); }

// a*b + c, rounded once.
inline F8 fma(F8 a, F8 b, F8 c) { return _mm256_fmadd_ps(a, b, c); }
inline D4 fma(D4 a, D4 b, D4 c) { return _mm256_fmadd_pd(a, b, c); }
// c - a*b, rounded once (the same as fma(-a, b, c)).
inline F8 fnma(F8 a, F8 b, F8 c) { return _mm256_fnmadd_ps(a, b, c); }
inline D4 fnma(D4 a, D4 b, D4 c) { return _mm256_fnmadd_pd(a, b, c); }
// a*b - c, rounded once.
inline F8 fms(F8 a, F8 b, F8 c) { return _mm256_fmsub_ps(a, b, c); }
inline D4 fms(D4 a, D4 b, D4 c) { return _mm256_fmsub_pd(a, b, c); }

inline F8 add(F8 a, F8 b) { return _mm256_add_ps(a, b); }
inline D4 add(D4 a, D4 b) { return _mm256_add_pd(a, b); }
inline F8 sub(F8 a, F8 b) { return _mm256_sub_ps(a, b); }
inline D4 sub(D4 a, D4 b) { return _mm256_sub_pd(a, b); }
inline F8 mul(F8 a, F8 b) { return _mm256_mul_ps(a, b); }
inline D4 mul(D4 a, D4 b) { return _mm256_mul_pd(a, b); }

inline F8 abs(F8 v) { return _mm256_andnot_ps(set(-0.0f), v); }
inline D4 abs(D4 v) { return _mm256_andnot_pd(set(-0.0), v); }

// Bit per lane of a comparison.
template <int Pred>
inline unsigned cmp_mask(F8 a, F8 b) { return unsigned(_mm256_movemask_ps(_mm256_cmp_ps(a, b, Pred))); }
template <int Pred>
inline unsigned cmp_mask(D4 a, D4 b) { return unsigned(_mm256_movemask_pd(_mm256_cmp_pd(a, b, Pred))); }
// Lanes whose signed 32-bit integer is greater than the bound.
inline unsigned gt_mask32(I8 a, I8 b) { return unsigned(_mm256_movemask_ps(as_f32(_mm256_cmpgt_epi32(a, b)))); }
inline unsigned gt_mask64(I8 a, I8 b) { return unsigned(_mm256_movemask_pd(as_f64(_mm256_cmpgt_epi64(a, b)))); }

// Table reads, index in elements, by one scalar load per lane: faster than the gather
// instruction on processors that split it into many micro-operations.
inline D4 lookup(const double* base, __m128i idx) {
    const long long i01 = _mm_cvtsi128_si64(idx), i23 = _mm_extract_epi64(idx, 1);
    const __m128d lo = _mm_loadh_pd(_mm_load_sd(base + int(i01)), base + int(i01 >> 32));
    const __m128d hi = _mm_loadh_pd(_mm_load_sd(base + int(i23)), base + int(i23 >> 32));
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1);
}
// Index or byte offset in each 64-bit lane.
inline D4 lookup(const double* base, I8 idx64) {
    const __m128i a = _mm256_castsi256_si128(idx64), b = _mm256_extracti128_si256(idx64, 1);
    const __m128d lo = _mm_loadh_pd(_mm_load_sd(base + _mm_cvtsi128_si64(a)), base + _mm_extract_epi64(a, 1));
    const __m128d hi = _mm_loadh_pd(_mm_load_sd(base + _mm_cvtsi128_si64(b)), base + _mm_extract_epi64(b, 1));
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1);
}
// Two adjacent doubles (hi, lo) of the rows at byte offsets off64, as two vectors.
inline void lookup_pairs(const double* base, I8 off64, D4& first, D4& second) {
    const char* b = reinterpret_cast<const char*>(base);
    const __m128i x = _mm256_castsi256_si128(off64), y = _mm256_extracti128_si256(off64, 1);
    const __m128d r0 = _mm_loadu_pd(reinterpret_cast<const double*>(b + _mm_cvtsi128_si64(x)));
    const __m128d r1 = _mm_loadu_pd(reinterpret_cast<const double*>(b + _mm_extract_epi64(x, 1)));
    const __m128d r2 = _mm_loadu_pd(reinterpret_cast<const double*>(b + _mm_cvtsi128_si64(y)));
    const __m128d r3 = _mm_loadu_pd(reinterpret_cast<const double*>(b + _mm_extract_epi64(y, 1)));
    const D4 a02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(r0), r2, 1);  // h0 l0 h2 l2
    const D4 a13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(r1), r3, 1);  // h1 l1 h3 l3
    first = _mm256_unpacklo_pd(a02, a13);   // h0 h1 h2 h3
    second = _mm256_unpackhi_pd(a02, a13);  // l0 l1 l2 l3
}

// The upper 32 bits of each double lane, as four 32-bit integers.
inline __m128i high_words(D4 v) {
    const __m256 f = _mm256_castpd_ps(v);
    return _mm_castps_si128(_mm_shuffle_ps(_mm256_castps256_ps128(f), _mm256_extractf128_ps(f, 1), 0xDD));
}
inline unsigned gt_mask32x4(__m128i a, __m128i b) {
    return unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(a, b))));
}

}  // namespace qrxs::vsimd
