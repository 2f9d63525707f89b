// Inverse first passes: the inverse butterflies run on the forward engine's first-pass loops.
//
// A first pass differs between the directions only in its butterfly: which transforms share a
// vector, where their points are loaded from and how their outputs are stored is the same, and
// never changes a result, since every lane runs the same operations. So the inverse passes take
// the engine's lane grouping (whole vectors of consecutive transforms, pairs of half runs, a
// single entry's rest as one run, one transform per entry), its gathers and its scatters, and
// bring their own butterflies. A single entry of unit stride, whose points lie in runs, is loaded
// run by run instead (single precision, and split double precision).
#pragma once

#include "transforms/dft/dft_fwd_engine.h"
#include "transforms/dft/dft_inv.h"

// Vector types are template arguments throughout; their alignment attributes are irrelevant here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace qrxs::dft_inv_detail {

// The butterfly as a call of its own. Double-precision radix 16 is called: inlined into the
// engine's lane groups it ran slower at several entries (more spills, larger loops); the other
// radices gain from inlining.
template <class T, int R, Scheme S>
__attribute__((noinline)) void bfly_outline(const Cx<T>* x, Cx<T>* y) {
    bfly<T, R, S>(x, y);
}

// The inverse R-point butterfly in scheme S for the engine; run_single is the scheme-A form
// that the double-precision interleaved radix 8 and 16 take for the last transform of an odd
// count. Lane vectors pass through unchanged: the engine's and the butterflies' complex vector
// types hold the same two vectors.
template <class T, int R_, Scheme S>
struct FirstBf {
    static constexpr int R = R_;
    template <class V>
    static inline __attribute__((always_inline)) void run(const dftfwd::CV<V>* x, dftfwd::CV<V>* y) {
        apply<S>(x, y);
    }
    template <class V>
    static inline __attribute__((always_inline)) void run_single(const dftfwd::CV<V>* x,
                                                                 dftfwd::CV<V>* y) {
        apply<Scheme::A>(x, y);
    }

private:
    template <Scheme S2, class V>
    static inline __attribute__((always_inline)) void apply(const dftfwd::CV<V>* x, dftfwd::CV<V>* y) {
        Cx<T> a[R], b[R];
#pragma GCC unroll 16
        for (int m = 0; m < R; ++m) a[m] = {x[m].re, x[m].im};
        if constexpr (sizeof(T) == 8 && R == 16)
            bfly_outline<T, R, S2>(a, b);
        else
            bfly<T, R, S2>(a, b);
#pragma GCC unroll 16
        for (int q = 0; q < R; ++q) y[q] = {b[q].re, b[q].im};
    }
};

// ---- A single entry of unit stride ----------------------------------------------------------
// A first pass of one entry and stride 1 (a plan of two factors) reads the whole source in
// order: the points m of transforms t .. t + n - 1 are the n consecutive values from
// t + m*count. They are loaded as runs, not lane by lane; a partial run is a masked load, which
// reads nothing past its values.

// Masks of the first k lanes (k may pass the lane count or be negative).
inline __m256i lanes32(int k) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(k), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
inline __m256i lanes64(int k) {
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(k), _mm256_setr_epi64x(0, 1, 2, 3));
}

// The values at positions p .. p + n - 1 (complex values, or elements of both split arrays) in
// lanes 0 .. n-1. Full: n is the lane count; otherwise the lanes from n on are zero and nothing
// past the n values is read.
template <bool Split, bool Full>
inline __attribute__((always_inline)) dftfwd::CV<__m256> load_run(const float* re, const float* im,
                                                                  std::ptrdiff_t p, int n) {
    if constexpr (Split) {
        if constexpr (Full) return {loadv(re + p), loadv(im + p)};
        const __m256i m = lanes32(n);
        return {_mm256_maskload_ps(re + p, m), _mm256_maskload_ps(im + p, m)};
    } else {
        const float* q = re + 2 * p;
        Cx<float> v;
        if constexpr (Full)
            v = deinterleave(loadv(q), loadv(q + 8));
        else
            v = deinterleave(_mm256_maskload_ps(q, lanes32(2 * n)),
                             n > 4 ? _mm256_maskload_ps(q + 8, lanes32(2 * n - 8)) : _mm256_setzero_ps());
        return {v.re, v.im};
    }
}
// Double precision: split sources only (interleaved ones keep the engine's gathers, which ran
// faster there than runs of masked loads).
template <bool Split, bool Full>
inline __attribute__((always_inline)) dftfwd::CV<__m256d> load_run(const double* re,
                                                                   const double* im,
                                                                   std::ptrdiff_t p, int n) {
    static_assert(Split);
    if constexpr (Full) return {loadv(re + p), loadv(im + p)};
    const __m256i m = lanes64(n);
    return {_mm256_maskload_pd(re + p, m), _mm256_maskload_pd(im + p, m)};
}

// Transforms t .. t + n - 1 from source position p0 + t: loads, butterfly, rows t .. t + n - 1
// of work.
template <class Bf, class T, bool Split, bool Full>
inline __attribute__((always_inline)) void run_group(const T* re, const T* im, std::ptrdiff_t p0,
                                                     int count, T* work, int t, int n) {
    constexpr int R = Bf::R;
    using V = typename Simd<T>::V;
    using S = dftfwd::Scatter<R, dftfwd::first_layout<T, R>()>;
    dftfwd::CV<V> x[R], y[R];
#pragma GCC unroll 16
    for (int m = 0; m < R; ++m)
        x[m] = load_run<Split, Full>(re, im, p0 + t + std::ptrdiff_t(m) * count, n);
    Bf::template run<V>(x, y);
    const dftfwd::Consecutive a{0, 0, t};
#pragma GCC unroll 16
    for (int q = 0; q < R; q += S::G) S::store(work, a, q, y + q, Full ? Simd<T>::W : n);
}

// Transforms t0 <= t < t1 of the single entry at source position p0.
template <class Bf, class T, bool Split>
inline void run_range(const T* re, const T* im, std::ptrdiff_t p0, int count, T* work, int t0,
                      int t1) {
    constexpr int W = Simd<T>::W;
    int t = t0;
    for (; t + W <= t1; t += W) run_group<Bf, T, Split, true>(re, im, p0, count, work, t, W);
    if (t < t1) run_group<Bf, T, Split, false>(re, im, p0, count, work, t, t1 - t);
}

// For each entry e < nEntries and transform j < count: the inverse R-point DFT of the points
// at perm[e] + j*stride + m*count*stride (m = 0..R-1, complex values for interleaved sources,
// elements of both arrays for split ones), stored as row e*count + j of work in the layout of
// a row of R values. paired_b: the transforms of a pair (0, 1), (2, 3), ... take scheme B and
// the last transform of an odd count scheme A (double-precision interleaved radix 8 and 16);
// otherwise every transform takes scheme A.
template <class T, int R, bool Split, bool paired_b = false>
inline void first_pass(const T* re, const T* im, int stride, T* work, int count, int nEntries,
                       const uint32_t* perm) {
    using V = typename Simd<T>::V;
    using Bf = FirstBf<T, R, paired_b ? Scheme::B : Scheme::A>;
    if (count < 1 || nEntries < 1) return;
    if constexpr (Split || sizeof(T) == 4) {
        if (nEntries == 1 && stride == 1) {
            run_range<Bf, T, Split>(re, im, perm[0], count, work, 0, count);
            return;
        }
    }
    dftfwd::first_pass<Bf, V, dftfwd::first_layout<T, R>(), paired_b, Split>(
        re, im, stride, work, count, nEntries, perm);
}

}  // namespace qrxs::dft_inv_detail

#pragma GCC diagnostic pop
