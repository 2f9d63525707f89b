// Inverse first passes: the inverse butterflies run on the forward engine's first-pass loops.
//
// A first pass differs between the directions only in its butterfly: which transforms share a
// vector, where their points are loaded from and how their outputs are stored is the same, and
// never changes a result, since every lane runs the same operations. So the inverse passes take
// the engine's loops, gathers and scatters and bring their own butterflies. Interleaved sources
// run in the engine's interleaved form (the butterflies on (re, im) pairs); split sources in its
// lane grouping (whole vectors of consecutive transforms, pairs of half runs, a single entry's
// rest as one run, one transform per entry), except two shapes whose points lie in runs of
// consecutive values (one entry of unit stride; as many entries as the stride, at the offsets
// below it), which are loaded run by run.
#pragma once

#include "transforms/dft/dft_fwd_engine.h"
#include "transforms/dft/dft_inv.h"
#include "simd/opaque.h"

// Vector types are template arguments throughout; their alignment attributes are irrelevant here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace qrxs::dft_inv_detail {

// The butterfly as a call of its own. Double-precision radix 16 on split vectors is called where
// a pass has several entries: inlined into the engine's lane groups it ran slower there (more
// spills, larger loops). Everywhere else, and on interleaved vectors (half the registers), the
// butterflies gain from inlining.
template <class T, int R, Scheme S>
__attribute__((noinline)) void bfly_outline(const Cx<T>* x, Cx<T>* y) {
    bfly<T, R, S>(x, y);
}

// The inverse R-point butterfly in scheme S for the engine, on split (run) and interleaved
// (run_iv) vectors; run_single(_iv) is the scheme-A form that the double-precision interleaved
// radix 8 and 16 take for the last transform of an odd count. Lane vectors pass through
// unchanged: the engine's and the butterflies' complex vector types hold the same vectors.
// one_entry: the pass has a single entry.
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
    // The same on interleaved vectors (the engine's interleaved first passes).
    template <class V>
    static inline __attribute__((always_inline)) void run_iv(const dftfwd::IV<V>* x, dftfwd::IV<V>* y) {
        apply_iv<S>(x, y);
    }
    template <class V>
    static inline __attribute__((always_inline)) void run_single_iv(const dftfwd::IV<V>* x,
                                                                    dftfwd::IV<V>* y) {
        apply_iv<Scheme::A>(x, y);
    }

    // Double-precision radix 8 and 16 in scheme B (radix 16: points n and n + 8 together) and
    // their single forms in A, from the engine's loader: each point loaded once, into a register
    // the compiler cannot load again from memory (it would fold each load into both uses in the
    // first stage: sixteen loads for eight points).
    template <class V, class Ld>
        requires(sizeof(T) == 8 && (R == 8 || R == 16) && S == Scheme::B)
    static inline __attribute__((always_inline)) void run_iv_load(const Ld& x, dftfwd::IV<V>* y) {
        Ci<T> b[R];
        if constexpr (R == 8) bfly8b<T, Ci<T>>(once(x), b);
        else bfly16b<T, Ci<T>>(once(x), b);
#pragma GCC unroll 16
        for (int q = 0; q < R; ++q) y[q] = {b[q].v};
    }
    template <class V, class Ld>
        requires(sizeof(T) == 8 && (R == 8 || R == 16) && S == Scheme::B)
    static inline __attribute__((always_inline)) void run_single_iv_load(const Ld& x, dftfwd::IV<V>* y) {
        Ci<T> b[R];
        if constexpr (R == 8) bfly8a<T, Ci<T>>(once(x), b);
        else bfly16a<T, Ci<T>>(once(x), b);
#pragma GCC unroll 16
        for (int q = 0; q < R; ++q) y[q] = {b[q].v};
    }

private:
    template <class Ld> static inline __attribute__((always_inline)) auto once(const Ld& x) {
        return [&](int m) __attribute__((always_inline)) {
            auto v = x(m).v;
            simd::opaque(v);
            return Ci<T>{v};
        };
    }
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
    template <Scheme S2, class V>
    static inline __attribute__((always_inline)) void apply_iv(const dftfwd::IV<V>* x, dftfwd::IV<V>* y) {
        Ci<T> a[R], b[R];
#pragma GCC unroll 16
        for (int m = 0; m < R; ++m) a[m] = {x[m].v};
        bfly<T, R, S2>(a, b);
#pragma GCC unroll 16
        for (int q = 0; q < R; ++q) y[q] = {b[q].v};
    }
};

// ---- interleaved runs of entries ----------------------------------------------------------
// As many entries as the stride, at the offsets 0 .. s - 1 (every plan of three or more factors
// that is not blocked): numbering transform t of the entry at offset k as i = t*s + k, point m of
// i is at i + m*count*s, so the lanes of consecutive numbers load each point with one vector load
// in the interleaved form, where the engine's lane grouping gathers them pair by pair. Lanes
// from n on are not stored: a partial vector loads only its own values.
template <int W, bool Full>
struct RunLanes {
    std::ptrdiff_t in;  // number (and source offset) of lane 0
    std::ptrdiff_t u[W];  // output rows
    inline __attribute__((always_inline)) std::ptrdiff_t dst(int l) const { return u[l]; }
};
inline __attribute__((always_inline)) __m256 iv_load(const float* f, const RunLanes<4, true>& a,
                                                     std::ptrdiff_t mo, int) {
    return _mm256_loadu_ps(f + 2 * (a.in + mo));
}
inline __attribute__((always_inline)) __m256 iv_load(const float* f, const RunLanes<4, false>& a,
                                                     std::ptrdiff_t mo, int n) {
    const __m256i lane = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    return _mm256_maskload_ps(f + 2 * (a.in + mo), _mm256_cmpgt_epi32(_mm256_set1_epi32(n), lane));
}
inline __attribute__((always_inline)) __m256d iv_load(const double* f, const RunLanes<2, true>& a,
                                                      std::ptrdiff_t mo, int) {
    return _mm256_loadu_pd(f + 2 * (a.in + mo));
}
inline __attribute__((always_inline)) __m256d iv_load(const double* f, const RunLanes<2, false>& a,
                                                      std::ptrdiff_t mo, int) {
    // A partial vector has one transform.
    return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(f + 2 * (a.in + mo)));
}

// The numbers i0 <= i < i1 of a run of entries; inv[k] is the entry at offset k. single: the
// butterfly's single form.
template <class Bf, class V, DFTWorkLayout lout, bool single, class T>
inline void runs_iv(const T* src, int s, int count, T* work, const int32_t* inv, std::ptrdiff_t i0,
                    std::ptrdiff_t i1) {
    constexpr int W = dftfwd::Lanes<V>::n / 2;
    const std::ptrdiff_t step = std::ptrdiff_t(count) * s;
    int k = int(i0 % s), t = int(i0 / s);  // offset and transform of the next lane
    for (std::ptrdiff_t i = i0; i < i1; i += W) {
        const int n = i1 - i < W ? int(i1 - i) : W;
        std::ptrdiff_t u[W] = {};
        if (count == 1) {
            // One transform per entry (the plans of three or more factors): number i is entry inv[i].
            for (int l = 0; l < n; ++l) u[l] = inv[i + l];
        } else {
            for (int l = 0; l < n; ++l) {
                u[l] = std::ptrdiff_t(inv[k]) * count + t;
                if (++k == s) k = 0, ++t;
            }
        }
        if (n == W) {
            RunLanes<W, true> a{i, {}};
            for (int l = 0; l < W; ++l) a.u[l] = u[l];
            dftfwd::first_group_iv<Bf, V, lout, single>(src, step, work, a, W);
        } else {
            RunLanes<W, false> a{i, {}};
            for (int l = 0; l < W; ++l) a.u[l] = u[l];
            dftfwd::first_group_iv<Bf, V, lout, single>(src, step, work, a, n);
        }
    }
}

// The interleaved first pass as runs of entries where the entries have that shape and the
// engine would gather some of them; false (nothing done) otherwise. single_last: the last
// transform of each entry of an odd count takes the single form; those are the last s numbers.
template <class Bf, class V, DFTWorkLayout lout, bool single_last, class T>
__attribute__((flatten)) inline bool first_pass_runs_iv(const T* src, int stride, T* work, int count,
                                                        int nEntries, const uint32_t* perm) {
    if (nEntries != stride || nEntries > dftfwd::kRunEntriesMax) return false;
    if (dftfwd::entry_runs_take_all(perm, nEntries, dftfwd::Lanes<V>::n / 2)) return false;
    // (Inverted here, not taken from the caller: see dftfwd::first_pass_runs_iv.)
    int32_t inv[dftfwd::kRunEntriesMax];
    if (!dftfwd::invert_entries(perm, nEntries, inv)) return false;
    const std::ptrdiff_t total = std::ptrdiff_t(count) * stride;
    if constexpr (single_last) {
        if (count % 2 == 1) {
            runs_iv<Bf, V, lout, false>(src, stride, count, work, inv, 0, total - stride);
            runs_iv<Bf, V, lout, true>(src, stride, count, work, inv, total - stride, total);
            return true;
        }
    }
    runs_iv<Bf, V, lout, false>(src, stride, count, work, inv, 0, total);
    return true;
}

// For each entry e < nEntries and transform j < count: the inverse R-point DFT of the points
// at perm[e] + j*stride + m*count*stride (m = 0..R-1, complex values for interleaved sources,
// elements of both arrays for split ones), stored as row e*count + j of work in the layout of
// a row of R values. paired_b: the transforms of a pair (0, 1), (2, 3), ... take scheme B and
// the last transform of an odd count scheme A (double-precision interleaved radix 8 and 16);
// otherwise every transform takes scheme A. entryAt: null, or the entry at each offset
// 0 .. stride - 1 where the caller has it (interleaved sources), for the offset pairs of
// dftfwd::first_offset_pairs in place of inverting perm.
template <class T, int R, bool Split, bool paired_b = false>
inline void first_pass(const T* re, const T* im, int stride, T* work, int count, int nEntries,
                       const uint32_t* perm, const int32_t* entryAt = nullptr) {
    using V = typename Simd<T>::V;
    constexpr Scheme S = paired_b ? Scheme::B : Scheme::A;
    using Bf = FirstBf<T, R, S>;
    using Bf1 = FirstBf<T, R, S, true>;
    constexpr DFTWorkLayout lout = dftfwd::first_layout<T, R>();
    if (count < 1 || nEntries < 1) return;
    if constexpr (!Split) {
        // Interleaved sources in their own layout: the (re, im) pairs of consecutive transforms
        // in one vector (four in single, two in double precision), so short counts waste fewer
        // lanes and no gather splits the parts. Measured faster than the runs and the split
        // lane grouping in both precisions, except for a single run of 8k + 5 to 8k + 7
        // single-precision transforms, which fills as many split vectors as interleaved ones.
        if constexpr (sizeof(T) == 4) {
            if (nEntries == 1 && stride == 1 && count % 8 >= 5) {
                dftfwd::run_single_entry<Bf1, V, lout, false>(re, nullptr, perm[0], count, work);
                return;
            }
        }
        // Runs of entries measured faster for single-precision radix 16, where the gathers weigh
        // most, and for double-precision radix 8 and 16 where the source outgrows the L1 cache
        // (see dftfwd::kRunsFromPoints64); elsewhere their scattered rows and bookkeeping cost
        // more than they save.
        constexpr bool runs = sizeof(T) == 4 ? R == 16 : R >= 8;
        if (R == 16 && nEntries == 1)
            dftfwd::first_pass_iv<Bf1, V, lout, paired_b>(re, stride, work, count, 1, perm);
        else if (!runs || (sizeof(T) == 8 && int64_t(stride) * count * R <= dftfwd::kRunsFromPoints64) ||
                 !first_pass_runs_iv<Bf, V, lout, paired_b>(re, stride, work, count, nEntries, perm))
            dftfwd::first_pass_iv<Bf, V, lout, paired_b>(re, stride, work, count, nEntries, perm, entryAt);
    } else {
        // Split sources: points in runs (one entry of unit stride, or as many entries as the
        // stride) are loaded as runs, the others gathered.
        if (dftfwd::first_pass_runs<Bf, Bf1, V, lout, Split>(re, im, stride, work, count, nEntries, perm)) return;
        if constexpr (sizeof(T) == 8 && R == 16) {
            if (nEntries == 1) {
                dftfwd::first_pass<Bf1, V, lout, paired_b, Split>(re, im, stride, work, count, 1, perm);
                return;
            }
        }
        dftfwd::first_pass<Bf, V, lout, paired_b, Split>(re, im, stride, work, count, nEntries, perm);
    }
}

}  // namespace qrxs::dft_inv_detail

#pragma GCC diagnostic pop
