// The floating accumulated products on the elementwise driver, inlined into the exported forms
// and the internal kernels alike: srcDst = srcDst + src1 * src2 (or src * val), one fused
// multiply-add per element (complex: the products with the imaginary part of src2 rounded
// first, then one fused step per part, then the sums).
#pragma once

#include "simd/elementwise.h"
#include "simd/ordered.h"

namespace qrxs::addproduct {

// Vectors of 512 bytes and more are brought to a 32-byte boundary of srcDst and written with
// ordinary stores (the accumulator is read anyway); shorter ones run the inline loop, which
// measured at least as fast as a peel there. The callers ask for prefetching 256 bytes ahead
// where the three arrays together pass 32 KiB.
constexpr simd::Policy kFma{.long_from = 512, .stream_from = 0};
constexpr simd::Policy kFmaPrefetch{.long_from = 512, .stream_from = 0, .prefetch = 256};
constexpr simd::Policy kFmaComplex{.long_from = 512, .stream_from = 0, .group = 2};
constexpr simd::Policy kFmaComplexPrefetch{.long_from = 512, .stream_from = 0, .prefetch = 256, .group = 2};

template <simd::Policy P, simd::Policy PF, class K, class T, class B>
QRXS_ALWAYS_INLINE void fma_run(const K& k, const T* a, B b, T* c, size_t n, int pf) {
    if (pf) simd::elementwise<PF>(k, n, simd::out(c), simd::in(a), b, simd::in<T>(c));
    else simd::elementwise<P>(k, n, simd::out(c), simd::in(a), b, simd::in<T>(c));
}

// c + a * b in one rounding, a's NaN first.
struct Fma {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 a, __m256 b, __m256 c) const { return ordered::fmadd(a, b, c); }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d a, __m256d b, __m256d c) const {
        return ordered::fmadd(a, b, c);
    }
};

// (ar, ai) * (br, bi): t = (ai * bi, ar * bi) rounded, p = (ar * br - t.re, ai * br + t.im)
// fused, then c + p.
struct FmaComplex {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 a, __m256 b, __m256 c) const {
        const __m256 t = _mm256_mul_ps(_mm256_permute_ps(a, 0xB1), _mm256_movehdup_ps(b));
        const __m256 p = _mm256_fmaddsub_ps(a, _mm256_moveldup_ps(b), t);
        return _mm256_add_ps(c, p);
    }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d a, __m256d b, __m256d c) const {
        const __m256d t = _mm256_mul_pd(_mm256_permute_pd(a, 0x5), _mm256_permute_pd(b, 0xF));
        const __m256d p = _mm256_fmaddsub_pd(a, _mm256_movedup_pd(b), t);
        return _mm256_add_pd(c, p);
    }
};

inline int prefetch_distance(int len, size_t esize) { return 3 * size_t(len) * esize > 32768 ? 256 : 0; }

// c[i] += a[i] * b[i] for len real elements, prefetching by the rule above.
template <class T>
QRXS_ALWAYS_INLINE void accumulate(const T* a, const T* b, T* c, int len) {
    fma_run<kFma, kFmaPrefetch>(Fma{}, a, simd::in(b), c, size_t(len), prefetch_distance(len, sizeof(T)));
}

// The same for len complex elements given as their interleaved parts.
template <class T>
QRXS_ALWAYS_INLINE void accumulate_complex(const T* a, const T* b, T* c, int len) {
    fma_run<kFmaComplex, kFmaComplexPrefetch>(FmaComplex{}, a, simd::in(b), c, 2 * size_t(len),
                                              prefetch_distance(len, 2 * sizeof(T)));
}

}  // namespace qrxs::addproduct
