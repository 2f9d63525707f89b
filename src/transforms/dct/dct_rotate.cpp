// Rotations between a Perm spectrum of length N (a power of two >= 16) and the DCT outputs, in
// single precision. table[2k], table[2k+1] = (c_k, s_k) with c_k = -g cos(k pi/(2N)),
// s_k = g sin(k pi/(2N)); table[0] scales the two real bins.
//
// Bin 1 fuses the product with c and rounds the one with s in its mirrored output; every other
// bin fuses the product with s and rounds the one with c. Bins 2.. are taken four at a time with
// 128-bit vectors: (R, I) pairs from the front, mirrored values from the back.
#include <immintrin.h>

#include <cmath>

#include "transforms/dct/dct.h"

namespace qrxs {

namespace {

// Four (c, s) or (R, I) pairs from p (8 floats) split into the even and the odd lanes.
inline void load_pairs(const float* p, __m128& even, __m128& odd) {
    const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4);
    even = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    odd = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
}
inline void store_pairs(float* p, __m128 even, __m128 odd) {
    _mm_storeu_ps(p, _mm_unpacklo_ps(even, odd));
    _mm_storeu_ps(p + 4, _mm_unpackhi_ps(even, odd));
}
inline __m128 reverse(__m128 v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3)); }
inline __m128 neg(__m128 v) { return _mm_xor_ps(v, _mm_set1_ps(-0.0f)); }

}  // namespace

void ownsDCTFwdPostRotate_32f(const float* src, float* dst, const float* t, int N) {
    const int half = N / 2;
    dst[0] = src[0] * t[0];
    dst[half] = src[1] * t[0];
    {
        const float R = src[2], I = src[3], c = t[2], s = t[3];
        dst[1] = std::fma(s, I, -(R * c));
        dst[N - 1] = std::fma(c, I, R * s);
    }
    int k = 2;
    for (; k + 4 <= half - 2; k += 4) {
        __m128 R, I, c, s;
        load_pairs(src + 2 * k, R, I);
        load_pairs(t + 2 * k, c, s);
        const __m128 lo = _mm_fmadd_ps(s, I, neg(_mm_mul_ps(R, c)));
        const __m128 hi = _mm_fmadd_ps(s, R, _mm_mul_ps(I, c));
        _mm_storeu_ps(dst + k, lo);
        _mm_storeu_ps(dst + N - k - 3, reverse(hi));  // outputs N-k .. N-k-3
    }
    for (; k < half; ++k) {
        const float R = src[2 * k], I = src[2 * k + 1], c = t[2 * k], s = t[2 * k + 1];
        dst[k] = std::fma(s, I, -(R * c));
        dst[N - k] = std::fma(s, R, I * c);
    }
}

void ownsDCTInvPreRotate_32f(const float* y, float* dst, const float* t, int N) {
    const int half = N / 2;
    dst[0] = y[0] * t[0];
    dst[1] = t[0] * y[half];
    {
        const float a = y[1], b = y[N - 1], c = t[2], s = t[3];
        dst[2] = std::fma(s, b, -(a * c));
        dst[3] = std::fma(c, b, a * s);
    }
    int k = 2;
    for (; k + 4 <= half - 2; k += 4) {
        __m128 c, s;
        load_pairs(t + 2 * k, c, s);
        const __m128 a = _mm_loadu_ps(y + k);
        const __m128 b = reverse(_mm_loadu_ps(y + N - k - 3));  // y[N-k] .. y[N-k-3]
        const __m128 re = _mm_fmadd_ps(s, b, neg(_mm_mul_ps(a, c)));
        const __m128 im = _mm_fmadd_ps(s, a, _mm_mul_ps(b, c));
        store_pairs(dst + 2 * k, re, im);
    }
    for (; k < half; ++k) {
        const float a = y[k], b = y[N - k], c = t[2 * k], s = t[2 * k + 1];
        dst[2 * k] = std::fma(s, b, -(a * c));
        dst[2 * k + 1] = std::fma(s, a, b * c);
    }
}

}  // namespace qrxs
