// Register helpers of the generated vector codelets: the transposes between two codelet stages
// and the moves between split arrays and registers of complex values.
#pragma once

#include <immintrin.h>

namespace qrxs::codelet_simd {

inline __m256 neg(__m256 v) { return _mm256_xor_ps(v, _mm256_set1_ps(-0.0f)); }
inline __m128 neg(__m128 v) { return _mm_xor_ps(v, _mm_set1_ps(-0.0f)); }
inline __m256d neg(__m256d v) { return _mm256_xor_pd(v, _mm256_set1_pd(-0.0)); }

inline void transpose4(__m128& a, __m128& b, __m128& c, __m128& d) { _MM_TRANSPOSE4_PS(a, b, c, d); }

// out[j] lane i = in[i] lane j, 4 x 4 floats.
inline void transpose(const __m128 (&in)[4], __m128 (&out)[4]) {
    __m128 a = in[0], b = in[1], c = in[2], d = in[3];
    transpose4(a, b, c, d);
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}
// out[j] lane i = in[i] lane j, 4 x 4 doubles.
inline void transpose(const __m256d (&in)[4], __m256d (&out)[4]) {
    const __m256d t0 = _mm256_unpacklo_pd(in[0], in[1]), t1 = _mm256_unpackhi_pd(in[0], in[1]);
    const __m256d t2 = _mm256_unpacklo_pd(in[2], in[3]), t3 = _mm256_unpackhi_pd(in[2], in[3]);
    out[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
    out[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
    out[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
    out[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// out[j] lane i = in[i] lane j, 8 x 8 floats: pairs, then quadruples, then halves exchanged.
inline void transpose(const __m256 (&in)[8], __m256 (&out)[8]) {
    const __m256 t0 = _mm256_unpacklo_ps(in[0], in[1]), t1 = _mm256_unpackhi_ps(in[0], in[1]);
    const __m256 t2 = _mm256_unpacklo_ps(in[2], in[3]), t3 = _mm256_unpackhi_ps(in[2], in[3]);
    const __m256 t4 = _mm256_unpacklo_ps(in[4], in[5]), t5 = _mm256_unpackhi_ps(in[4], in[5]);
    const __m256 t6 = _mm256_unpacklo_ps(in[6], in[7]), t7 = _mm256_unpackhi_ps(in[6], in[7]);
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, 0x44), u1 = _mm256_shuffle_ps(t0, t2, 0xEE);
    const __m256 u2 = _mm256_shuffle_ps(t1, t3, 0x44), u3 = _mm256_shuffle_ps(t1, t3, 0xEE);
    const __m256 u4 = _mm256_shuffle_ps(t4, t6, 0x44), u5 = _mm256_shuffle_ps(t4, t6, 0xEE);
    const __m256 u6 = _mm256_shuffle_ps(t5, t7, 0x44), u7 = _mm256_shuffle_ps(t5, t7, 0xEE);
    out[0] = _mm256_permute2f128_ps(u0, u4, 0x20);
    out[1] = _mm256_permute2f128_ps(u1, u5, 0x20);
    out[2] = _mm256_permute2f128_ps(u2, u6, 0x20);
    out[3] = _mm256_permute2f128_ps(u3, u7, 0x20);
    out[4] = _mm256_permute2f128_ps(u0, u4, 0x31);
    out[5] = _mm256_permute2f128_ps(u1, u5, 0x31);
    out[6] = _mm256_permute2f128_ps(u2, u6, 0x31);
    out[7] = _mm256_permute2f128_ps(u3, u7, 0x31);
}

// Blocks of complex values: out[j] element i = in[i] element j, 4 x 4 complex floats (each a
// 64-bit unit).
inline void transpose_c(const __m256 (&in)[4], __m256 (&out)[4]) {
    const __m256d a[4] = {_mm256_castps_pd(in[0]), _mm256_castps_pd(in[1]), _mm256_castps_pd(in[2]),
                          _mm256_castps_pd(in[3])};
    __m256d t[4];
    transpose(a, t);
    for (int i = 0; i < 4; ++i) out[i] = _mm256_castpd_ps(t[i]);
}

// Split arrays to and from registers of complex values: four floats of each array into
// (re, im) pairs side by side, and back.
inline __m256 load_pairs(const float* re, const float* im) {
    const __m128 r = _mm_loadu_ps(re), i = _mm_loadu_ps(im);
    return _mm256_set_m128(_mm_unpackhi_ps(r, i), _mm_unpacklo_ps(r, i));
}
inline void store_pairs(float* re, float* im, __m256 v) {
    const __m128 lo = _mm256_castps256_ps128(v), hi = _mm256_extractf128_ps(v, 1);
    _mm_storeu_ps(re, _mm_shuffle_ps(lo, hi, 0x88));
    _mm_storeu_ps(im, _mm_shuffle_ps(lo, hi, 0xDD));
}

// Eight floats of each array into two registers of (re, im) pairs, values 0..3 and 4..7, and
// back: one vector of each array and four shuffles.
inline void load_pairs8(const float* re, const float* im, __m256& a, __m256& b) {
    const __m256 r = _mm256_loadu_ps(re), i = _mm256_loadu_ps(im);
    const __m256 lo = _mm256_unpacklo_ps(r, i), hi = _mm256_unpackhi_ps(r, i);  // values 0 1 4 5, 2 3 6 7
    a = _mm256_permute2f128_ps(lo, hi, 0x20);
    b = _mm256_permute2f128_ps(lo, hi, 0x31);
}
inline void store_pairs8(float* re, float* im, __m256 a, __m256 b) {
    const __m256 lo = _mm256_permute2f128_ps(a, b, 0x20), hi = _mm256_permute2f128_ps(a, b, 0x31);  // 0 1 4 5, 2 3 6 7
    _mm256_storeu_ps(re, _mm256_shuffle_ps(lo, hi, 0x88));
    _mm256_storeu_ps(im, _mm256_shuffle_ps(lo, hi, 0xDD));
}

}  // namespace qrxs::codelet_simd
