// Register helpers of the generated vector codelets: interleaved loads and stores of complex
// data split into real and imaginary vectors, and the transposes between two codelet stages.
#pragma once

#include <immintrin.h>

namespace qrxs::codelet_simd {

inline __m256 neg(__m256 v) { return _mm256_xor_ps(v, _mm256_set1_ps(-0.0f)); }
inline __m128 neg(__m128 v) { return _mm_xor_ps(v, _mm_set1_ps(-0.0f)); }
inline __m256d neg(__m256d v) { return _mm256_xor_pd(v, _mm256_set1_pd(-0.0)); }

// Eight interleaved complex floats at p into their real and imaginary parts.
inline void load_il(const float* p, __m256& re, __m256& im) {
    const __m256 a = _mm256_loadu_ps(p), b = _mm256_loadu_ps(p + 8);
    const __m256 r = _mm256_shuffle_ps(a, b, 0x88), i = _mm256_shuffle_ps(a, b, 0xDD);
    re = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(r), 0xD8));
    im = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(i), 0xD8));
}
// Four interleaved complex doubles at p into their real and imaginary parts.
inline void load_il(const double* p, __m256d& re, __m256d& im) {
    const __m256d a = _mm256_loadu_pd(p), b = _mm256_loadu_pd(p + 4);
    const __m256d lo = _mm256_permute2f128_pd(a, b, 0x20), hi = _mm256_permute2f128_pd(a, b, 0x31);
    re = _mm256_unpacklo_pd(lo, hi);
    im = _mm256_unpackhi_pd(lo, hi);
}
inline void store_il(float* p, __m256 re, __m256 im) {
    const __m256 lo = _mm256_unpacklo_ps(re, im), hi = _mm256_unpackhi_ps(re, im);
    _mm256_storeu_ps(p, _mm256_permute2f128_ps(lo, hi, 0x20));
    _mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
}
inline void store_il(float* p, __m128 re, __m128 im) {
    _mm_storeu_ps(p, _mm_unpacklo_ps(re, im));
    _mm_storeu_ps(p + 4, _mm_unpackhi_ps(re, im));
}
inline void store_il(double* p, __m256d re, __m256d im) {
    const __m256d lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
    _mm256_storeu_pd(p, _mm256_permute2f128_pd(lo, hi, 0x20));
    _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(lo, hi, 0x31));
}

inline void transpose4(__m128& a, __m128& b, __m128& c, __m128& d) { _MM_TRANSPOSE4_PS(a, b, c, d); }

// out[j] lane i = in[i] lane j, 8 x 8 floats.
inline void transpose(const __m256 (&in)[8], __m256 (&out)[8]) {
    __m256 t[8], u[8];
    for (int i = 0; i < 4; ++i) {
        t[2 * i] = _mm256_unpacklo_ps(in[2 * i], in[2 * i + 1]);
        t[2 * i + 1] = _mm256_unpackhi_ps(in[2 * i], in[2 * i + 1]);
    }
    for (int i = 0; i < 2; ++i) {
        u[4 * i + 0] = _mm256_shuffle_ps(t[4 * i], t[4 * i + 2], 0x44);
        u[4 * i + 1] = _mm256_shuffle_ps(t[4 * i], t[4 * i + 2], 0xEE);
        u[4 * i + 2] = _mm256_shuffle_ps(t[4 * i + 1], t[4 * i + 3], 0x44);
        u[4 * i + 3] = _mm256_shuffle_ps(t[4 * i + 1], t[4 * i + 3], 0xEE);
    }
    for (int i = 0; i < 4; ++i) {
        out[i] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
        out[i + 4] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
    }
}
// out[j] lane i = in[i] lane j, 4 x 4 floats.
inline void transpose(const __m128 (&in)[4], __m128 (&out)[4]) {
    __m128 a = in[0], b = in[1], c = in[2], d = in[3];
    transpose4(a, b, c, d);
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}
// out[j] lane i = in[i] lane j, 4 rows of 8 floats into 8 rows of 4.
inline void transpose(const __m256 (&in)[4], __m128 (&out)[8]) {
    for (int h = 0; h < 2; ++h) {
        __m128 a = h ? _mm256_extractf128_ps(in[0], 1) : _mm256_castps256_ps128(in[0]);
        __m128 b = h ? _mm256_extractf128_ps(in[1], 1) : _mm256_castps256_ps128(in[1]);
        __m128 c = h ? _mm256_extractf128_ps(in[2], 1) : _mm256_castps256_ps128(in[2]);
        __m128 d = h ? _mm256_extractf128_ps(in[3], 1) : _mm256_castps256_ps128(in[3]);
        transpose4(a, b, c, d);
        out[4 * h] = a;
        out[4 * h + 1] = b;
        out[4 * h + 2] = c;
        out[4 * h + 3] = d;
    }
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

// Blocks of complex values: out[j] element i = in[i] element j, 4 x 4 complex floats (each a
// 64-bit unit) and 2 x 2 complex doubles (each a 128-bit unit).
inline void transpose_c(const __m256 (&in)[4], __m256 (&out)[4]) {
    const __m256d a[4] = {_mm256_castps_pd(in[0]), _mm256_castps_pd(in[1]), _mm256_castps_pd(in[2]),
                          _mm256_castps_pd(in[3])};
    __m256d t[4];
    transpose(a, t);
    for (int i = 0; i < 4; ++i) out[i] = _mm256_castpd_ps(t[i]);
}
inline void transpose_c(const __m256d (&in)[2], __m256d (&out)[2]) {
    out[0] = _mm256_permute2f128_pd(in[0], in[1], 0x20);
    out[1] = _mm256_permute2f128_pd(in[0], in[1], 0x31);
}

// Split arrays to and from registers of complex values: four floats (two doubles) of each
// array into (re, im) pairs side by side, and back.
inline __m256 load_pairs(const float* re, const float* im) {
    const __m128 r = _mm_loadu_ps(re), i = _mm_loadu_ps(im);
    return _mm256_set_m128(_mm_unpackhi_ps(r, i), _mm_unpacklo_ps(r, i));
}
inline __m256d load_pairs(const double* re, const double* im) {
    const __m128d r = _mm_loadu_pd(re), i = _mm_loadu_pd(im);
    return _mm256_set_m128d(_mm_unpackhi_pd(r, i), _mm_unpacklo_pd(r, i));
}
inline void store_pairs(float* re, float* im, __m256 v) {
    const __m128 lo = _mm256_castps256_ps128(v), hi = _mm256_extractf128_ps(v, 1);
    _mm_storeu_ps(re, _mm_shuffle_ps(lo, hi, 0x88));
    _mm_storeu_ps(im, _mm_shuffle_ps(lo, hi, 0xDD));
}
inline void store_pairs(double* re, double* im, __m256d v) {
    const __m128d lo = _mm256_castpd256_pd128(v), hi = _mm256_extractf128_pd(v, 1);
    _mm_storeu_pd(re, _mm_unpacklo_pd(lo, hi));
    _mm_storeu_pd(im, _mm_unpackhi_pd(lo, hi));
}

}  // namespace qrxs::codelet_simd
