// Inverse first passes: the inverse butterflies run on the forward engine's first-pass loops.
//
// A first pass differs between the directions only in its butterfly: which transforms share a
// vector, where their points are loaded from and how their outputs are stored is the same, and
// never changes a result, since every lane runs the same operations. So the inverse passes take
// the engine's lane grouping (whole vectors of consecutive transforms, pairs of half runs, a
// single entry's rest as one run, one transform per entry), its gathers and its scatters, and
// bring their own butterflies.
#pragma once

#include "transforms/dft/dft_fwd_engine.h"
#include "transforms/dft/dft_inv.h"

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
    dftfwd::first_pass<Bf, V, dftfwd::first_layout<T, R>(), paired_b, Split>(
        re, im, stride, work, count, nEntries, perm);
}

}  // namespace qrxs::dft_inv_detail
