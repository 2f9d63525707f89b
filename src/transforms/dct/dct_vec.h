// Small AVX2 helpers of the DCT plans, one set per precision behind one interface: K complex
// values of the element type (8 single, 4 double) are taken as two vectors of their real and
// imaginary parts, in order or in the pair order that saves the lane-crossing step. Reversing
// the lanes maps a block in pair order onto its mirrored block in pair order. Each operation rounds as written; the complex products are the
// ones of the vector product functions, (a, b) * (c, d) = (fma(a, c, -round(b*d)),
// fma(b, c, round(a*d))), so a fused pass yields their bits.
#pragma once

#include <immintrin.h>

#include <cmath>

namespace qrxs::dctv {

// The operations built the same way in both precisions from the primitives of D.
template <class D>
struct Common {
    // The even- and odd-indexed values of the 2K at p, in order.
    template <class T, class V>
    static void split(const T* p, V& even, V& odd) {
        D::split_pairs(p, even, odd);
        even = D::pair_order(even);
        odd = D::pair_order(odd);
    }
    // The inverse of split: even and odd values interleaved into the 2K at p.
    template <class T, class V>
    static void merge(T* p, V even, V odd) {
        D::merge_pairs(p, D::pair_order(even), D::pair_order(odd));
    }
    // Complex (re, im) * (c, d) on split parts.
    template <class V>
    static void cmul(V re, V im, V c, V d, V& outRe, V& outIm) {
        outRe = D::fmsub(re, c, D::mul(im, d));
        outIm = D::fmadd(im, c, D::mul(re, d));
    }
};

template <class T>
struct Vec;

template <>
struct Vec<float> : Common<Vec<float>> {
    using Common::cmul;
    using V = __m256;
    static constexpr int K = 8;
    static V load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, V v) { _mm256_storeu_ps(p, v); }
    static V add(V a, V b) { return _mm256_add_ps(a, b); }
    static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm256_mul_ps(a, b); }
    static V fmadd(V a, V b, V c) { return _mm256_fmadd_ps(a, b, c); }
    static V fmsub(V a, V b, V c) { return _mm256_fmsub_ps(a, b, c); }
    static V set1(float v) { return _mm256_set1_ps(v); }
    static V zero() { return _mm256_setzero_ps(); }
    static V rev(V v) { return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0)); }
    // split and merge without the final lane order: the parts come in the order of the
    // complex values 0 1 4 5 2 3 6 7 (pair order), which pair_order() maps to and from order.
    static void split_pairs(const float* p, V& even, V& odd) {
        const V a = load(p), b = load(p + 8);
        even = _mm256_shuffle_ps(a, b, 0x88);
        odd = _mm256_shuffle_ps(a, b, 0xdd);
    }
    static void merge_pairs(float* p, V even, V odd) {
        store(p, _mm256_unpacklo_ps(even, odd));
        store(p + 8, _mm256_unpackhi_ps(even, odd));
    }
    static V pair_order(V v) { return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), 0xd8)); }
    // Reversed and mapped between pair order and order in one step.
    static V rev_pair_order(V v) { return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(7, 6, 3, 2, 5, 4, 1, 0)); }
    // Interleaved complex x * y, x the first factor.
    static V cmul(V x, V y) {
        const V p = _mm256_mul_ps(_mm256_permute_ps(x, 0xb1), _mm256_movehdup_ps(y));
        return _mm256_fmaddsub_ps(x, _mm256_moveldup_ps(y), p);
    }
};

template <>
struct Vec<double> : Common<Vec<double>> {
    using Common::cmul;
    using V = __m256d;
    static constexpr int K = 4;
    static V load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V add(V a, V b) { return _mm256_add_pd(a, b); }
    static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V fmadd(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
    static V fmsub(V a, V b, V c) { return _mm256_fmsub_pd(a, b, c); }
    static V set1(double v) { return _mm256_set1_pd(v); }
    static V zero() { return _mm256_setzero_pd(); }
    static V rev(V v) { return _mm256_permute4x64_pd(v, 0x1b); }
    // Pair order of double precision: 0 2 1 3.
    static void split_pairs(const double* p, V& even, V& odd) {
        const V a = load(p), b = load(p + 4);
        even = _mm256_unpacklo_pd(a, b);
        odd = _mm256_unpackhi_pd(a, b);
    }
    static void merge_pairs(double* p, V even, V odd) {
        store(p, _mm256_unpacklo_pd(even, odd));
        store(p + 4, _mm256_unpackhi_pd(even, odd));
    }
    static V pair_order(V v) { return _mm256_permute4x64_pd(v, 0xd8); }
    static V rev_pair_order(V v) { return _mm256_permute4x64_pd(v, 0x27); }
    static V cmul(V x, V y) {
        const V p = _mm256_mul_pd(_mm256_permute_pd(x, 0x5), _mm256_permute_pd(y, 0xf));
        return _mm256_fmaddsub_pd(x, _mm256_movedup_pd(y), p);
    }
};

// The scalar form of the same product.
template <class T>
inline void cmul(T re, T im, T c, T d, T& outRe, T& outIm) {
    outRe = std::fma(re, c, -(im * d));
    outIm = std::fma(im, c, re * d);
}

}  // namespace qrxs::dctv
