// Inverse first passes: the inverse butterflies run on the forward engine's first-pass loops.
//
// A first pass differs between the directions only in its butterfly: which transforms share a
// vector, where their points are loaded from and how their outputs are stored is the same, and
// never changes a result, since every lane runs the same operations. So the inverse passes take
// the engine's lane grouping (whole vectors of consecutive transforms, pairs of half runs, a
// single entry's rest as one run, one transform per entry), its gathers and its scatters, and
// bring their own butterflies. Two shapes whose points lie in runs of consecutive values (one
// entry of unit stride; as many entries as the stride, at the offsets below it) are loaded run
// by run instead, in single precision and from split double-precision sources.
#pragma once

#include "transforms/dft/dft_fwd_engine.h"
#include "transforms/dft/dft_inv.h"

// Vector types are template arguments throughout; their alignment attributes are irrelevant here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace qrxs::dft_inv_detail {

// The butterfly as a call of its own. Double-precision radix 16 is called where a pass has
// several entries: inlined into the engine's lane groups it ran slower there (more spills,
// larger loops). Everywhere else the butterflies gain from inlining.
template <class T, int R, Scheme S>
__attribute__((noinline)) void bfly_outline(const Cx<T>* x, Cx<T>* y) {
    bfly<T, R, S>(x, y);
}

// The inverse R-point butterfly in scheme S for the engine; run_single is the scheme-A form
// that the double-precision interleaved radix 8 and 16 take for the last transform of an odd
// count. Lane vectors pass through unchanged: the engine's and the butterflies' complex vector
// types hold the same two vectors. one_entry: the pass has a single entry.
template <class T, int R_, Scheme S, bool one_entry = false>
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
        if constexpr (sizeof(T) == 8 && R == 16 && !one_entry)
            bfly_outline<T, R, S2>(a, b);
        else
            bfly<T, R, S2>(a, b);
#pragma GCC unroll 16
        for (int q = 0; q < R; ++q) y[q] = {b[q].re, b[q].im};
    }
};

// ---- Points in runs -------------------------------------------------------------------------
// Two kinds of first pass read their source as runs of consecutive values. One entry of unit
// stride (a plan of two factors): the points m of transforms t .. t + n - 1 are the n values
// from perm[0] + t + m*count. As many entries as the stride, at the offsets 0 .. stride - 1 in
// some order (a plan that is not blocked): numbering transform t of the entry at offset k as
// i = t*stride + k, point m of i is at i + m*count*stride, so consecutive numbers read
// consecutive values and only the rows they are stored to follow the permutation. Either way the
// points are loaded as runs, not lane by lane; a partial run is a masked load, which reads
// nothing past its values.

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
// Double precision: split sources only. Interleaved ones keep the engine's lane grouping and
// gathers, which measured faster there than runs (whether of masked loads or of gathers).
template <bool Split, bool Full>
inline __attribute__((always_inline)) dftfwd::CV<__m256d> load_run(const double* re,
                                                                   const double* im,
                                                                   std::ptrdiff_t p, int n) {
    static_assert(Split);
    if constexpr (Full) return {loadv(re + p), loadv(im + p)};
    const __m256i m = lanes64(n);
    return {_mm256_maskload_pd(re + p, m), _mm256_maskload_pd(im + p, m)};
}

// The rows of the lanes of a run of several entries.
template <int W>
struct EntryRows {
    std::ptrdiff_t u[W];
    std::ptrdiff_t dst(int l) const { return u[l]; }
};

// One vector of n transforms whose point m is the run from p + m*step: loads, butterfly, rows
// a.dst(l) of work.
template <class Bf, class T, bool Split, bool Full, class A>
inline __attribute__((always_inline)) void run_group(const T* re, const T* im, std::ptrdiff_t p,
                                                     std::ptrdiff_t step, T* work, const A& a,
                                                     int n) {
    constexpr int R = Bf::R;
    using V = typename Simd<T>::V;
    using S = dftfwd::Scatter<R, dftfwd::first_layout<T, R>()>;
    dftfwd::CV<V> x[R], y[R];
#pragma GCC unroll 16
    for (int m = 0; m < R; ++m) x[m] = load_run<Split, Full>(re, im, p + m * step, n);
    Bf::template run<V>(x, y);
#pragma GCC unroll 16
    for (int q = 0; q < R; q += S::G) S::store(work, a, q, y + q, Full ? Simd<T>::W : n);
}

// The transforms of the single entry at source position p0, unit stride.
template <class Bf, class T, bool Split>
inline void run_single_entry(const T* re, const T* im, std::ptrdiff_t p0, int count, T* work) {
    constexpr int W = Simd<T>::W;
    int t = 0;
    for (; t + W <= count; t += W)
        run_group<Bf, T, Split, true>(re, im, p0 + t, count, work, dftfwd::Consecutive{0, 0, t}, W);
    if (t < count)
        run_group<Bf, T, Split, false>(re, im, p0 + t, count, work, dftfwd::Consecutive{0, 0, t},
                                       count - t);
}

// Entries at the offsets 0 .. s - 1, s = the stride: inv[k] is the entry at offset k.
template <class Bf, class T, bool Split>
inline void run_entries(const T* re, const T* im, int s, int count, T* work, const int32_t* inv) {
    constexpr int W = Simd<T>::W;
    const std::ptrdiff_t step = std::ptrdiff_t(count) * s, total = step;
    int k = 0, t = 0;  // offset and transform of the next lane
    for (std::ptrdiff_t i = 0; i < total; i += W) {
        const int n = total - i < W ? int(total - i) : W;
        EntryRows<W> a;
        for (int l = 0; l < n; ++l) {
            a.u[l] = std::ptrdiff_t(inv[k]) * count + t;
            if (++k == s) k = 0, ++t;
        }
        if (n == W)
            run_group<Bf, T, Split, true>(re, im, i, step, work, a, W);
        else
            run_group<Bf, T, Split, false>(re, im, i, step, work, a, n);
    }
}

// Entries a first pass takes as runs of several entries: at most this many.
inline constexpr int kRunEntriesMax = 512;

// The entries as inverse permutation of the offsets 0 .. n - 1, or false where perm is no
// permutation of them.
inline bool invert_entries(const uint32_t* perm, int n, int32_t* inv) {
    for (int k = 0; k < n; ++k) inv[k] = -1;
    for (int e = 0; e < n; ++e) {
        const uint32_t k = perm[e];
        if (k >= uint32_t(n) || inv[k] >= 0) return false;
        inv[k] = e;
    }
    return true;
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
    constexpr Scheme S = paired_b ? Scheme::B : Scheme::A;
    using Bf = FirstBf<T, R, S>;
    using Bf1 = FirstBf<T, R, S, true>;
    constexpr DFTWorkLayout lout = dftfwd::first_layout<T, R>();
    if (count < 1 || nEntries < 1) return;
    if constexpr (Split || sizeof(T) == 4) {
        if (nEntries == 1 && stride == 1) {
            run_single_entry<Bf1, T, Split>(re, im, perm[0], count, work);
            return;
        }
        if (nEntries == stride && nEntries <= kRunEntriesMax) {
            int32_t inv[kRunEntriesMax];
            if (invert_entries(perm, nEntries, inv)) {
                run_entries<Bf, T, Split>(re, im, stride, count, work, inv);
                return;
            }
        }
    }
    if constexpr (sizeof(T) == 8 && R == 16) {
        if (nEntries == 1) {
            dftfwd::first_pass<Bf1, V, lout, paired_b, Split>(re, im, stride, work, count, 1, perm);
            return;
        }
    }
    dftfwd::first_pass<Bf, V, lout, paired_b, Split>(re, im, stride, work, count, nEntries, perm);
}

}  // namespace qrxs::dft_inv_detail

#pragma GCC diagnostic pop
