// Mixed-radix drivers: a decimation-in-time transform along the DFT spec's factor records.
//
// The first pass gathers the input through the permutation and computes the shortest DFTs
// (radix f = count of record L); the twiddled passes of records L .. 1 then run in place in
// the work area W, and the last pass (record 0) reads W and writes the caller's output. A
// transform longer than the blocking threshold is computed depth-first: every sub-transform
// of at most that many values runs through all its passes before the next one starts, and
// only the combining passes of the records above run over larger blocks. For interleaved data
// the first passes of neighbouring top-level sub-transforms run together (see top_groups), each
// sub-transform's other passes then as before.
//
// Work area: dst itself for interleaved data out of place; otherwise the work buffer, with
// the generic kernels' scratch S behind it. The drivers check nothing and do not scale.
#pragma once

#include <algorithm>

#include "transforms/dft/dft.h"
#include "transforms/dft/dft_fwd.h"
#include "transforms/dft/dft_inv.h"
#include "transforms/dft/dft_short.h"

namespace qrxs::dftmixed {

// The kernel choice and the two drivers are inlined into their callers, the run functions:
// two call levels fewer per transform, which shows at the shortest lengths. (Inlining the
// driver's pass functions as well slowed the plans with a generic radix.)
#define QRXS_MIXED_INLINE inline __attribute__((always_inline))

// Calls a kernel with the data pointers cast to whatever element type its signature uses.
template <class A, class B>
inline void call_first(void (*fn)(const A*, int, B*, int, int, const uint32_t*), const void* src,
                       int stride, void* work, int count, int n, const uint32_t* perm) {
    fn(static_cast<const A*>(src), stride, static_cast<B*>(work), count, n, perm);
}
template <class A, class B>
inline void call_first(void (*fn)(const A*, const A*, int, B*, int, int, const uint32_t*),
                       const void* re, const void* im, int stride, void* work, int count, int n,
                       const uint32_t* perm) {
    fn(static_cast<const A*>(re), static_cast<const A*>(im), stride, static_cast<B*>(work), count,
       n, perm);
}
template <class A, class B, class W>
inline void call_twiddled(void (*fn)(const A*, B*, int, int, const W*), const void* in, void* out,
                          int count, int nBlocks, const void* tw) {
    fn(static_cast<const A*>(in), static_cast<B*>(out), count, nBlocks, static_cast<const W*>(tw));
}
template <class A, class B, class W>
inline void call_last(void (*fn)(const A*, B*, B*, int, const W*), const void* work, void* re,
                      void* im, int count, const void* tw) {
    fn(static_cast<const A*>(work), static_cast<B*>(re), static_cast<B*>(im), count,
       static_cast<const W*>(tw));
}

// The kernel set of one precision and direction. Each function returns false for a radix
// without a named kernel, which then goes to the generic kernels.
template <class T, bool Inv>
struct Kernels;

#define QRXS_FIRST_CASES(D, S, ...)                                                    \
    case 3: call_first(ownsDFT##D##Radix3First_##S, __VA_ARGS__); return true;         \
    case 4: call_first(ownsDFT##D##Radix4First_##S, __VA_ARGS__); return true;         \
    case 5: call_first(ownsDFT##D##Radix5First_##S, __VA_ARGS__); return true;         \
    case 6: call_first(ownsDFT##D##Radix6First_##S, __VA_ARGS__); return true;         \
    case 7: call_first(ownsDFT##D##Radix7First_##S, __VA_ARGS__); return true;         \
    case 8: call_first(ownsDFT##D##Radix8First_##S, __VA_ARGS__); return true;         \
    case 11: call_first(ownsDFT##D##Radix11First_##S, __VA_ARGS__); return true;       \
    case 13: call_first(ownsDFT##D##Radix13First_##S, __VA_ARGS__); return true;       \
    case 16: call_first(ownsDFT##D##Radix16First_##S, __VA_ARGS__); return true;

#define QRXS_PASS_CASES(D, KIND, S, CALL, ...)                                         \
    case 2: CALL(ownsDFT##D##Radix2##KIND##_##S, __VA_ARGS__); return true;            \
    case 3: CALL(ownsDFT##D##Radix3##KIND##_##S, __VA_ARGS__); return true;            \
    case 4: CALL(ownsDFT##D##Radix4##KIND##_##S, __VA_ARGS__); return true;            \
    case 5: CALL(ownsDFT##D##Radix5##KIND##_##S, __VA_ARGS__); return true;            \
    case 7: CALL(ownsDFT##D##Radix7##KIND##_##S, __VA_ARGS__); return true;            \
    case 11: CALL(ownsDFT##D##Radix11##KIND##_##S, __VA_ARGS__); return true;          \
    case 13: CALL(ownsDFT##D##Radix13##KIND##_##S, __VA_ARGS__); return true;

#define QRXS_KERNELS(T, INV, D, SI, SS, SL)                                                        \
    template <>                                                                                    \
    struct Kernels<T, INV> {                                                                       \
        QRXS_MIXED_INLINE static bool first(int r, const void* src, int stride, void* work,       \
                                            int count, int n, const uint32_t* perm) {              \
            switch (r) {                                                                           \
            case 2: call_first(ownsDFTRadix2First_##SI, src, stride, work, count, n, perm);        \
                return true;                                                                       \
                QRXS_FIRST_CASES(D, SI, src, stride, work, count, n, perm)                         \
            default: return false;                                                                 \
            }                                                                                      \
        }                                                                                          \
        QRXS_MIXED_INLINE static bool first(int r, const void* re, const void* im, int stride,    \
                                            void* work, int count, int n, const uint32_t* perm) {  \
            switch (r) {                                                                           \
            case 2: call_first(ownsDFTRadix2First_##SS, re, im, stride, work, count, n, perm);     \
                return true;                                                                       \
                QRXS_FIRST_CASES(D, SS, re, im, stride, work, count, n, perm)                      \
            default: return false;                                                                 \
            }                                                                                      \
        }                                                                                          \
        QRXS_MIXED_INLINE static bool twiddled(int r, const void* in, void* out, int count,       \
                                               int nBlocks, const void* tw) {                      \
            switch (r) {                                                                           \
                QRXS_PASS_CASES(D, Twiddled, SI, call_twiddled, in, out, count, nBlocks, tw)       \
            default: return false;                                                                 \
            }                                                                                      \
        }                                                                                          \
        QRXS_MIXED_INLINE static bool last(int r, const void* work, void* re, void* im, int count, \
                                           const void* tw) {                                       \
            switch (r) {                                                                           \
                QRXS_PASS_CASES(D, Last, SL, call_last, work, re, im, count, tw)                   \
            default: return false;                                                                 \
            }                                                                                      \
        }                                                                                          \
        static constexpr auto anyFirst = ownsDFT##D##RadixAnyFirst_##SI;                           \
        static constexpr auto anyFirstSplit = ownsDFT##D##RadixAnyFirst_##SS;                      \
        static constexpr auto anyTwiddled = ownsDFT##D##RadixAnyTwiddled_##SI;                     \
        static constexpr auto anyLast = ownsDFT##D##RadixAnyLast_##SL;                             \
    };
QRXS_KERNELS(float, false, Fwd, 32fc, C_32f, C_32f)
QRXS_KERNELS(float, true, Inv, 32fc, C_32f, C_32f)
QRXS_KERNELS(double, false, Fwd, 64fc, C_64f, C_64f)
QRXS_KERNELS(double, true, Inv, 64fc, C_64f, C_64f)
#undef QRXS_KERNELS
#undef QRXS_PASS_CASES
#undef QRXS_FIRST_CASES

template <class T>
struct Complex;
template <>
struct Complex<float> {
    using type = qrxs32fc;
};
template <>
struct Complex<double> {
    using type = qrxs64fc;
};

// One transform: the DFT spec, the source (split: two arrays), the work area and the scratch.
template <class T, bool Inv, bool Split>
struct Driver {
    using C = typename Complex<T>::type;
    using K = Kernels<T, Inv>;
    using Spec = DFTSpecHeader<T>;
    static constexpr int kThreshold = sizeof(T) == 4 ? kDFTLimits32.blockMax : kDFTLimits64.blockMax;

    const Spec* spec;
    const DFTFactorRecord* rec;
    int L;
    const uint32_t* perm;
    void* scratch;

    const uint8_t* table(uint32_t off) const { return dft_at<const uint8_t>(spec, off); }
    const T* twiddles(int k) const { return dft_at<const T>(spec, rec[k].twiddles); }

    // First pass over n entries from the source element offset `at`; a single entry of the
    // generic kernel reads the source directly, without the permutation.
    void first(const C* src, const T* re, const T* im, int64_t at, C* W, int n) const {
        const DFTFactorRecord& r = rec[L];
        const int f = r.count;
        if constexpr (Split) {
            if (K::first(f, re + at, im + at, r.stride, W, r.radix, n, perm)) return;
        } else {
            if (K::first(f, src + at, r.stride, W, r.radix, n, perm)) return;
        }
        const uint8_t* g = table(rec[L + 1].genericTable);
        for (int e = 0; e < n; ++e) {
            const int64_t o = at + (n == 1 ? 0 : perm[e]);
            C* w = W + int64_t(e) * r.radix * f;
            if constexpr (Split) K::anyFirstSplit(re + o, im + o, r.stride, w, f, r.radix, g, scratch);
            else K::anyFirst(src + o, r.stride, w, f, r.radix, g, scratch);
        }
    }

    // Twiddled pass of record k over n consecutive blocks, in place.
    void twiddled(int k, C* W, int n) const {
        const DFTFactorRecord& r = rec[k];
        if (K::twiddled(r.radix, W, W, r.count, n, twiddles(k))) return;
        const uint8_t* g = table(r.genericTable);
        for (int b = 0; b < n; ++b) {
            C* w = W + int64_t(b) * r.radix * r.count;
            K::anyTwiddled(w, w, r.radix, r.count, g, twiddles(k), scratch);
        }
    }

    // Records L .. level from the first pass on, each over its own block count.
    void pass_loop(const C* src, const T* re, const T* im, int64_t at, C* W, int level) const {
        first(src, re, im, at, W, rec[L].blocks);
        for (int k = L; k >= level; --k) twiddled(k, W, rec[k].blocks);
    }

    // The sub-transform of record `level` whose first point is source element `at`; without
    // First, its passes after the first pass (which has run).
    template <bool First = true>
    void blocked(const C* src, const T* re, const T* im, int64_t at, C* W, int level) const {
        const DFTFactorRecord& r = rec[level];
        if (int64_t(r.radix) * r.count > kThreshold && level < L) {
            for (int i = 0; i < r.radix; ++i)
                blocked<First>(src, re, im, at + int64_t(i) * r.stride, W + int64_t(i) * r.count, level + 1);
            twiddled(level, W, 1);
        } else if (level == L) {
            if constexpr (First) first(src, re, im, at, W, 1);
            twiddled(L, W, 1);
        } else if constexpr (First) {
            pass_loop(src, re, im, at, W, level);
        } else {
            for (int k = L; k >= level; --k) twiddled(k, W, rec[k].blocks);
        }
    }

    // Interleaved data, blocked: sub-transform i of record 1 reads the source offsets i + k*r_0,
    // so G neighbouring sub-transforms (G transforms to a vector of the interleaved first pass)
    // have their first-pass entries at neighbouring offsets. Their first passes run as one, over
    // a table of G*n entries (sub-transform g's entry e at its offset + g), whose work areas
    // follow one another as the sub-transforms' do; a vector of transforms then loads each point
    // with one load. The other passes follow, block by block as in blocked(). Returns the
    // sub-transforms done (0: none, for a first radix without a kernel of its own or too many
    // entries).
    static constexpr int kGroup = sizeof(T) == 4 ? 4 : 2;
    static constexpr int kGroupEntriesMax = 512;

    // The first-pass entries of the sub-transform of record `level` at offset `at`, in the order
    // of their work areas (the order blocked() runs them in); k counts them, E takes the first max.
    // (Eight entries a step, masked vector loads and stores: no faster at N = 768 to 2016.)
    void entries(int64_t at, int level, uint32_t* E, int& k, int max) const {
        const DFTFactorRecord& r = rec[level];
        if (int64_t(r.radix) * r.count > kThreshold && level < L) {
            for (int i = 0; i < r.radix; ++i) entries(at + int64_t(i) * r.stride, level + 1, E, k, max);
            return;
        }
        const int n = level == L ? 1 : rec[L].blocks;
        for (int e = 0; e < n; ++e, ++k)
            if (k < max) E[k] = uint32_t(at + perm[e]);
    }
    int top_groups(const C* src, C* W) const {
        constexpr int G = kGroup, maxE = kGroupEntriesMax / G;
        if (rec[0].radix < G) return 0;
        uint32_t E[maxE];
        int n = 0;
        entries(0, 1, E, n, maxE);
        const DFTFactorRecord& r = rec[L];
        if (n > maxE || int64_t(n) * r.radix * r.count != rec[0].count) return 0;
        uint32_t p[kGroupEntriesMax];
        for (int g = 0; g < G; ++g)
            for (int e = 0; e < n; ++e) p[g * n + e] = E[e] + uint32_t(g);
        const int groups = rec[0].radix / G * G;
        for (int i = 0; i < groups; i += G) {
            C* w = W + int64_t(i) * rec[0].count;
            if (!K::first(r.count, src + i, r.stride, w, r.radix, G * n, p)) return i;
            for (int g = 0; g < G; ++g) blocked<false>(src, nullptr, nullptr, 0, w + int64_t(g) * rec[0].count, 1);
        }
        return groups;
    }

    // The double-precision interleaved first pass of radix 8 or 16 with the entry at each offset.
    static void first_at(int f, const C* src, int stride, C* W, int count, int n, const uint32_t* E,
                         const int32_t* at) {
        DFTFirstPassAt_64fc* fn = f == 8 ? (Inv ? ownsDFTInvRadix8FirstAt_64fc : ownsDFTFwdRadix8FirstAt_64fc)
                                         : (Inv ? ownsDFTInvRadix16FirstAt_64fc : ownsDFTFwdRadix16FirstAt_64fc);
        fn(reinterpret_cast<const qrxs64fc*>(src), stride, reinterpret_cast<qrxs64fc*>(W), count, n, E, at);
    }

    // A blocked transform of at most kBreadthBytes of data runs pass by pass over the whole work
    // area instead of depth-first: every block of every record is the same computation in either
    // order, and the passes take a few long calls in place of many short ones (measured faster up
    // to this size: the work area stays in a 512 KiB L2 cache, and the first pass reads the whole
    // source in one sweep; on Zen 3 a 16 KiB limit, N = 2016 then depth-first, measured 4 to 10 %
    // slower; the first pass in one sweep and the passes after it in chunks of whole blocks that
    // fit the first-level cache, 16 or 24 KiB, N = 2016 2-9 % and 1008 1-10 % slower, the two
    // radix-3 passes of 2016 alone over 8 or 16 KiB chunks 1-3 % slower). The first pass takes the
    // entries of all top-level sub-transforms in the order of their work areas. False (nothing
    // done) for longer transforms or too many entries.
    static constexpr int64_t kBreadthBytes = 262144;
    bool breadth_first(const C* src, const T* re, const T* im, C* W, int N) const {
        if (int64_t(N) * int64_t(sizeof(C)) > kBreadthBytes) return false;
        uint32_t E[kGroupEntriesMax];
        int n = 0;
        if (sizeof(T) == 8 && (L == 1 || int64_t(rec[1].radix) * rec[1].count <= kThreshold)) {
            // The sub-transforms of record 1 are not blocked further: entry e of sub-transform i
            // is at i + perm[e], as entries() finds them, in one loop in place of its calls (64fc
            // N = 2016 470 instructions fewer a run, 0-1 % faster; in single precision the
            // changed code placement made N = 1000, which does not come here, 2 % slower).
            const int m = L == 1 ? 1 : rec[L].blocks, r0 = rec[0].radix;
            if (int64_t(r0) * m > kGroupEntriesMax) return false;
            n = r0 * m;
            if constexpr (sizeof(T) == 8 && !Split) {
                // Radix 8 and 16 take entries that are the offsets 0 .. stride - 1 (the only
                // entries that cover every point once, n being the stride) by offset: the entry
                // at each offset, set here as the entries are, in place of the kernel inverting
                // the table (64fc N = 2016 700-800 instructions fewer a run). An even first
                // radix makes the entries runs the kernels take without the table (N = 10000).
                const int f = rec[L].count;  // the first pass's radix (see first())
                if ((f == 8 || f == 16) && r0 % 2 == 1 && n == rec[L].stride) {
                    bool inRange = true;
                    for (int e = 0; e < m; ++e) inRange &= perm[e] <= uint32_t(n - r0);
                    if (inRange) {
                        // Zeroed first: a table altered since Init, whose entries then miss an
                        // offset, sends that offset's outputs to entry 0, inside the work area.
                        int32_t at[kGroupEntriesMax];
                        std::fill_n(at, n, 0);
                        for (int i = 0; i < r0; ++i)
                            for (int e = 0; e < m; ++e) {
                                const uint32_t k = uint32_t(i) + perm[e];
                                E[i * m + e] = k;
                                at[k] = i * m + e;
                            }
                        first_at(f, src, rec[L].stride, W, rec[L].radix, n, E, at);
                        for (int k = L; k >= 1; --k) twiddled(k, W, rec[k].stride);
                        return true;
                    }
                }
            }
            for (int i = 0; i < r0; ++i)
                for (int e = 0; e < m; ++e) E[i * m + e] = uint32_t(i) + perm[e];
        } else {
            for (int i = 0; i < rec[0].radix; ++i) entries(i, 1, E, n, kGroupEntriesMax);
            if (n > kGroupEntriesMax) return false;
        }
        Driver d = *this;
        d.perm = E;
        d.first(src, re, im, 0, W, n);
        // Record k runs over N / (radix·count) blocks, its stride.
        for (int k = L; k >= 1; --k) twiddled(k, W, rec[k].stride);
        return true;
    }

    // Everything up to the last pass: W then holds the r_0 rows of c_0 values.
    void upto_last(const C* src, const T* re, const T* im, C* W) const {
        const int N = rec[0].radix * rec[0].count;
        if (L == 0) {
            first(src, re, im, 0, W, 1);
        } else if (N > kThreshold) {
            if (breadth_first(src, re, im, W, N)) return;
            int i = 0;
            if constexpr (!Split) i = top_groups(src, W);
            for (; i < rec[0].radix; ++i)
                blocked(src, re, im, i, W + int64_t(i) * rec[0].count, 1);
        } else {
            pass_loop(src, re, im, 0, W, 1);
        }
    }
};

// ShortPlans = false for a caller that has sent the short plans (the plans 4, r, s, the two- and
// three-pass plans) to their routines already.
template <class T, bool Inv, bool ShortPlans = true>
QRXS_MIXED_INLINE void mixed_interleaved(const DFTSpecHeader<T>* spec,
                                         const typename Complex<T>::type* src,
                                         typename Complex<T>::type* dst, uint8_t* buffer) {
    using C = typename Complex<T>::type;
    using D = Driver<T, Inv, false>;
    const DFTFactorRecord* rec = spec->records;
    // Short plans with a routine of their own (unless the caller has sent them to their routines
    // already): the plans 4, r, s (two passes and the first pass), then the other two- and
    // three-pass plans of dft_short2.cpp.
    if (ShortPlans && spec->lastRecord == 1) {
        bool done;
        if constexpr (sizeof(T) == 8) {
            done = ((Inv ? ownsDFTInvShort_64fc : ownsDFTFwdShort_64fc)(spec, src, dst, buffer)) ||
                   (dft_has_three_pass_run(ownsDFTFwdThreePassRuns_64fc, spec) &&
                    (Inv ? ownsDFTInvThreePass_64fc : ownsDFTFwdThreePass_64fc)(spec, src, dst));
        } else {
            done = ((Inv ? ownsDFTInvShort_32fc : ownsDFTFwdShort_32fc)(spec, src, dst, buffer)) ||
                   (dft_has_three_pass_run(ownsDFTFwdThreePassRuns_32fc, spec) &&
                    (Inv ? ownsDFTInvThreePass_32fc : ownsDFTFwdThreePass_32fc)(spec, src, dst));
        }
        if (done) return;
    }
    if (ShortPlans && spec->lastRecord == 0) {
        bool done;
        if constexpr (sizeof(T) == 8)
            done = dft_has_two_pass_run(ownsDFTFwdTwoPassRuns_64fc, rec[0]) &&
                   (Inv ? ownsDFTInvTwoPass_64fc : ownsDFTFwdTwoPass_64fc)(spec, src, dst);
        else
            done = dft_has_two_pass_run(ownsDFTFwdTwoPassRuns_32fc, rec[0]) &&
                   (Inv ? ownsDFTInvTwoPass_32fc : ownsDFTFwdTwoPass_32fc)(spec, src, dst);
        if (done) return;
    }
    const int N = rec[0].radix * rec[0].count;
    C* W = dst;
    uint8_t* S = buffer;
    if (src == dst) {
        W = reinterpret_cast<C*>(buffer);
        S = align_up(buffer + int64_t(sizeof(C)) * N, 64);
    }
    const D d{spec, rec, spec->lastRecord, dft_at<const uint32_t>(spec, spec->permutation), S};
    d.upto_last(src, nullptr, nullptr, W);

    const int r0 = rec[0].radix, c0 = rec[0].count;
    constexpr bool dbl = sizeof(T) == 8;
    const bool blocked = dbl ? N % 2 == 0 : N % 4 == 0;
    if (Kernels<T, Inv>::twiddled(r0, W, dst, c0, blocked ? 0 : 1, d.twiddles(0))) return;
    Kernels<T, Inv>::anyTwiddled(W, dst, r0, c0, d.table(rec[0].genericTable), d.twiddles(0), S);
    if (!blocked) return;
    // The generic kernel stores in the work layout: turn it into interleaved pairs.
    if constexpr (dbl) {
        T* p = reinterpret_cast<T*>(dst);
        for (int g = 0; g < N / 2; ++g, p += 4) {
            const T ib = p[1];
            p[1] = p[2];
            p[2] = ib;
        }
    } else {
        ownsDFTBlock4ToInterleaved_32fc(dst, N);
    }
}

template <class T, bool Inv>
QRXS_MIXED_INLINE void mixed_split(const DFTSpecHeader<T>* spec, const T* srcRe, const T* srcIm,
                                   T* dstRe, T* dstIm, uint8_t* buffer) {
    using C = typename Complex<T>::type;
    using D = Driver<T, Inv, true>;
    const DFTFactorRecord* rec = spec->records;
    const int N = rec[0].radix * rec[0].count;
    C* W = reinterpret_cast<C*>(buffer);
    uint8_t* S = align_up(buffer + int64_t(sizeof(C)) * N, 64);
    const D d{spec, rec, spec->lastRecord, dft_at<const uint32_t>(spec, spec->permutation), S};
    d.upto_last(nullptr, srcRe, srcIm, W);
    const int r0 = rec[0].radix, c0 = rec[0].count;
    if (Kernels<T, Inv>::last(r0, W, dstRe, dstIm, c0, d.twiddles(0))) return;
    Kernels<T, Inv>::anyLast(W, dstRe, dstIm, r0, c0, d.table(rec[0].genericTable), d.twiddles(0), S);
}

#undef QRXS_MIXED_INLINE

}  // namespace qrxs::dftmixed
