// Loops of the forward radix-3 and radix-4 passes over the Block layouts. Several blocks with
// short rows go column group by column group: the twiddles of a group are the same in every
// block, so they are loaded once and held in registers while the group is taken through the
// blocks, and the loop over the blocks runs longer than the short column loop of one block.
// Long rows, a single block and the last pass go two layout groups per loop turn. Every
// butterfly is the half-split step of the general loop, with the same operations in the same
// order, so the results are the same bits.
#pragma once

#include "transforms/dft/dft_fwd_engine.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace qrxs::dftfwd {

// One half-split step: rows at src + j·row, outputs to dst + q·row (element offsets).
// (For the double-precision radix 3 of N = 2016 on Zen 3: each row's halves broadcast and blended
// into the row and its halves-swapped copy, 3-8 % slower; the twiddle products on the broadcast
// halves blended at the end, no lane-crossing permutation but twice the multiplies, 3-9 % slower;
// the halves-swapped row loaded from its 128-bit halves, as radix 7 does, N = 2016 2 % and 288 3 %
// slower.)
template <class Bf, class V, class T>
inline __attribute__((always_inline)) void hs_step_held(const T* src, T* dst, std::ptrdiff_t row, const V* wre,
                                                        const V* wim) {
    constexpr int R = Bf::R;
    // The double-precision radix 3 loads row 0 just before its butterfly (64fc N = 288, 720 0-2 %
    // faster over paired runs; 32fc N = 288, 2016 up to 1 % slower, so single precision keeps the
    // common order).
    constexpr bool late0 = R == 3 && sizeof(T) == 8;
    V x[R], y[R];
    if constexpr (!late0) x[0] = load_il(src);
#pragma GCC unroll 16
    for (int j = 1; j < R; ++j) x[j] = twiddle_hs(load_il(src + j * row), wre[j - 1], wim[j - 1]);
    if constexpr (late0) x[0] = load_il(src);
    Bf::template run_il<HsForm, V>(x, y);
#pragma GCC unroll 16
    for (int q = 0; q < R; ++q) store_il(dst + q * row, y[q]);
}

// One block of a Block layout in half-split steps of two layout groups at a time (two
// independent butterflies to interleave, one loop turn and one twiddle address for both), the
// last group of an odd number alone; store(i, y) takes the output at complex position i.
template <class Bf, class T, class Store>
inline __attribute__((always_inline)) void hs_block_pairs(const T* in, std::ptrdiff_t base, int c, const T* tw,
                                                          Store&& store) {
    using V = std::conditional_t<sizeof(T) == 4, __m256, __m256d>;
    constexpr int R = Bf::R, H = sizeof(T) == 4 ? 4 : 2;
    const std::ptrdiff_t row = 2 * std::ptrdiff_t(c);
    const T* src = in + 2 * base;
    const T* t = tw;  // the twiddles of the group at k, then those of the group at k + H
    int k = 0;
    for (; k + 2 * H <= c; k += 2 * H, src += 4 * H, t += 4 * (R - 1) * H) {
        V x[R], y[R], u[R], v[R];
        x[0] = load_il(src);
        u[0] = load_il(src + 2 * H);
#pragma GCC unroll 16
        for (int j = 1; j < R; ++j) {
            const T* q = t + (j - 1) * 2 * H;
            const T* q2 = q + (R - 1) * 2 * H;
            x[j] = twiddle_hs(load_il(src + j * row), load_both(q), load_both(q + H));
            u[j] = twiddle_hs(load_il(src + 2 * H + j * row), load_both(q2), load_both(q2 + H));
        }
        Bf::template run_il<HsForm, V>(x, y);
        Bf::template run_il<HsForm, V>(u, v);
#pragma GCC unroll 16
        for (int q = 0; q < R; ++q) {
            store(base + std::ptrdiff_t(q) * c + k, y[q]);
            store(base + std::ptrdiff_t(q) * c + k + H, v[q]);
        }
    }
    if (k < c) form_step<Bf, HsForm, T>(in, base, c, k, tw, store);
}

// One double-precision block to interleaved pairs, two layout groups a loop turn, in the
// interleaved form from the multiplied rows on: each row's real and imaginary pairs and its
// twiddle pairs broadcast to both halves, the products of twiddle_hs formed on those halves
// (re·w.re - im·w.im in one, im·w.re + re·w.im in the other, each twice) and paired by one in-lane
// shuffle, so neither the products nor the butterfly (run_il<IlForm>) permute lanes; row 0 is
// loaded just before the butterfly. (The radix-7 last pass's former form, the interleaved row
// and its partner-swapped copy shuffled from the halves and the twiddle pairs spread to match,
// one multiply fewer but three shuffles more a row: 1-3 % slower at N = 48 to 192. One layout
// group a loop turn: 0-1 % slower.)
template <class Bf>
inline __attribute__((always_inline)) void il_block_pairs_64f(const double* in, double* out, int c, const double* tw) {
    constexpr int R = Bf::R;
    const std::ptrdiff_t row = 2 * std::ptrdiff_t(c);
    const auto step = [row](const double* p, double* o, const double* q) __attribute__((always_inline)) {
        __m256d x[R], y[R];
#pragma GCC unroll 16
        for (int j = 1; j < R; ++j) {
            x[j] = il_twiddled_row_64f(p, row, q, j);
        }
        x[0] = load_group_as_pairs(p);
        Bf::template run_il<IlForm, __m256d>(x, y);
#pragma GCC unroll 16
        for (int k = 0; k < R; ++k) store_il(o + k * row, y[k]);
    };
    const double* p = in;
    const double* q = tw;
    if constexpr (R == 3) {
        // Radix 3: one layout group a loop turn in a software pipeline, rows 1 and 2 of the next
        // group loaded and multiplied once this butterfly's sum and difference are formed
        // (Bf3::run_il_mid; 64fc N = 384 0.4-2.7 %, 768 0.3-1.1 %, 1536 1-2 % faster than two
        // groups a loop turn over paired runs on Zen 3, 48 to 192 the same).
        if (c < 2) return;
        const auto rows = [row](const double* p, const double* q, __m256d* x) __attribute__((always_inline)) {
#pragma GCC unroll 16
            for (int j = 1; j < R; ++j) {
                x[j] = il_twiddled_row_64f(p, row, q, j);
            }
        };
        __m256d x[R];
        rows(p, q, x);
        for (const double* e = in + row - 4; p < e; p += 4, out += 4, q += 4 * (R - 1)) {
            __m256d y[R];
            x[0] = load_group_as_pairs(p);
            Bf::template run_il_mid<IlForm, __m256d>(x, y, [&]() __attribute__((always_inline)) {
                rows(p + 4, q + 4 * (R - 1), x);
            });
#pragma GCC unroll 16
            for (int k = 0; k < R; ++k) store_il(out + k * row, y[k]);
        }
        __m256d y[R];
        x[0] = load_group_as_pairs(p);
        Bf::template run_il<IlForm, __m256d>(x, y);
#pragma GCC unroll 16
        for (int k = 0; k < R; ++k) store_il(out + k * row, y[k]);
        return;
    }
    int k = 0;
    for (; k + 4 <= c; k += 4, p += 8, out += 8, q += 8 * (R - 1)) {
        step(p, out, q);
        step(p + 4, out + 4, q + 4 * (R - 1));
    }
    if (k < c) step(p, out, q);
}

// n blocks of hs_step_held<Bf4> (double precision) in a software pipeline: rows 1-3 of the next
// block are loaded and multiplied by the held twiddles before this block's butterfly, so that
// the lane permutations and products of one step overlap the butterfly of the one before. A step
// is held by its chain of dependent operations (load, swap, product, flip, multiply-add,
// difference, swap, sum: about 28 cycles), not by the arithmetic: a scratch copy of the loop on
// Zen 3 ran 9.1 TSC ticks a step at count 8 and 12 blocks (about 11.5 cycles), 6.3 without its
// four lane swaps, 8.0 without the three sign flips, the same without the stores or with the ±1
// multiply-adds as flips; pipelined 8.4. In the whole transform: 384 0.2 %, 768 0.6 %, 1536
// 1.6 %, 2016 1.3 % faster than the plain loop. The ±1 multiply-adds go (see the step): with
// their two constants the pipelined loop spilled and ran slower than the plain one. (The
// halves-swapped rows loaded from their 128-bit halves in place of the swap: 2-3 % faster in the
// scratch loop, 384 to 1536 5 % slower in the transform. The same pipelines in single precision:
// 32fc N = 384 3 % slower, 768 1-2 % faster, 1000 to 59136 unchanged.)
// One step of those pipelines: the butterfly of x0 and the held rows x1..x3 into dst's four
// rows, next(x1, x2, x3) loading the next step's twiddled rows between the sums and the stores.
// The products by ±i are one sign flip of the swapped difference's low half and a plain sum and
// difference: the same roundings as the multiply-adds by ±1 of Bf4::run_il<HsForm> (x - y is
// x + (-y)), and no ±1 constants to hold. lo is the low-half sign mask of twiddle_hs.
template <class Next>
inline __attribute__((always_inline)) void bf4_hs_pipelined_step(__m256d x0, __m256d& x1, __m256d& x2, __m256d& x3,
                                                                 __m256d lo, double* dst, std::ptrdiff_t row,
                                                                 const Next& next) {
    const __m256d a = _mm256_add_pd(x0, x2), c = _mm256_sub_pd(x0, x2), s = _mm256_add_pd(x1, x3);
    const __m256d e = _mm256_xor_pd(HsForm::swap(_mm256_sub_pd(x1, x3)), lo);
    next(x1, x2, x3);
    store_il(dst, _mm256_add_pd(a, s));
    store_il(dst + row, _mm256_sub_pd(c, e));
    store_il(dst + 2 * row, _mm256_sub_pd(a, s));
    store_il(dst + 3 * row, _mm256_add_pd(c, e));
}

inline __attribute__((always_inline)) void bf4_hs_blocks_pipelined(const double* src, double* dst, std::ptrdiff_t row,
                                                                   std::ptrdiff_t size, int n, const __m256d* wre,
                                                                   const __m256d* wim) {
    const __m256d lo = _mm256_castsi256_pd(_mm256_setr_epi64x(INT64_MIN, INT64_MIN, 0, 0));
    if (n < 1) return;
    const auto rows = [&](const double* p, __m256d& x1, __m256d& x2, __m256d& x3) __attribute__((always_inline)) {
        x1 = twiddle_hs(load_il(p + row), wre[0], wim[0]);
        x2 = twiddle_hs(load_il(p + 2 * row), wre[1], wim[1]);
        x3 = twiddle_hs(load_il(p + 3 * row), wre[2], wim[2]);
    };
    __m256d x1, x2, x3;
    rows(src, x1, x2, x3);
    for (int b = 1; b < n; ++b, src += size, dst += size)
        bf4_hs_pipelined_step(load_il(src), x1, x2, x3, lo, dst, row,
                              [&](__m256d& r1, __m256d& r2, __m256d& r3)
                                  __attribute__((always_inline)) { rows(src + size, r1, r2, r3); });
    bf4_hs_pipelined_step(load_il(src), x1, x2, x3, lo, dst, row, [](__m256d&, __m256d&, __m256d&) {});
}

// One block of hs_block_pairs<Bf4> (double precision) in the same software pipeline along its
// layout groups, the twiddles loaded with each group's rows (N = 768 3-5 %, 1536 6 % faster than
// two layout groups a loop turn).
inline __attribute__((always_inline)) void bf4_hs_block_pipelined(const double* src, double* dst, int c,
                                                                  const double* q) {
    const __m256d lo = _mm256_castsi256_pd(_mm256_setr_epi64x(INT64_MIN, INT64_MIN, 0, 0));
    const std::ptrdiff_t row = 2 * std::ptrdiff_t(c);
    const auto rows = [&](const double* p, __m256d& x1, __m256d& x2, __m256d& x3) __attribute__((always_inline)) {
        x1 = twiddle_hs(load_il(p + row), load_both(q), load_both(q + 2));
        x2 = twiddle_hs(load_il(p + 2 * row), load_both(q + 4), load_both(q + 6));
        x3 = twiddle_hs(load_il(p + 3 * row), load_both(q + 8), load_both(q + 10));
    };
    __m256d x1, x2, x3;
    rows(src, x1, x2, x3);
    for (const double* e = src + row - 4; src < e; src += 4, dst += 4) {
        q += 12;
        bf4_hs_pipelined_step(load_il(src), x1, x2, x3, lo, dst, row,
                              [&](__m256d& r1, __m256d& r2, __m256d& r3)
                                  __attribute__((always_inline)) { rows(src + 4, r1, r2, r3); });
    }
    bf4_hs_pipelined_step(load_il(src), x1, x2, x3, lo, dst, row, [](__m256d&, __m256d&, __m256d&) {});
}

// n blocks of two layout groups each through hs_step_held<Bf3> (double precision) in a software
// pipeline: rows 1 and 2 of a group in the next block are loaded and multiplied by the held
// twiddles once this block's butterfly of that group has formed its sum and difference (64fc
// N = 1008 1-2 %, 288 0-2 %, 720 1 %, 2016 0-2 % faster than the plain loop over paired runs on
// Zen 3). (The same pipeline in single precision, one layout group a visit, rows 1 and 2 of the
// next block loaded in mid(): 32fc N = 2016 1.00-1.01, 1008 1.00-1.01, 288, 576, 4032 and 59136
// the same, 720 0.96-1.00 of the plain loop's speed over paired runs: not taken. Its loop is
// about 27 instructions a step.)
inline __attribute__((always_inline)) void bf3_hs_blocks_pipelined(const double* src, double* dst, std::ptrdiff_t row,
                                                                   std::ptrdiff_t size, int n, const __m256d* wre,
                                                                   const __m256d* wim, const __m256d* wre2,
                                                                   const __m256d* wim2) {
    if (n < 1) return;
    __m256d a[3], b[3];
    const auto rows = [&](const double* p, __m256d* x, const __m256d* wr, const __m256d* wi)
                          __attribute__((always_inline)) {
        x[1] = twiddle_hs(load_il(p + row), wr[0], wi[0]);
        x[2] = twiddle_hs(load_il(p + 2 * row), wr[1], wi[1]);
    };
    const auto step = [&](const double* p, double* o, __m256d* x, const auto& next) __attribute__((always_inline)) {
        __m256d y[3];
        x[0] = load_il(p);
        Bf3::run_il_mid<HsForm, __m256d>(x, y, next);
        store_il(o, y[0]);
        store_il(o + row, y[1]);
        store_il(o + 2 * row, y[2]);
    };
    rows(src, a, wre, wim);
    rows(src + 4, b, wre2, wim2);
    for (int k = 1; k < n; ++k, src += size, dst += size) {
        step(src, dst, a, [&]() __attribute__((always_inline)) { rows(src + size, a, wre, wim); });
        step(src + 4, dst + 4, b, [&]() __attribute__((always_inline)) { rows(src + size + 4, b, wre2, wim2); });
    }
    step(src, dst, a, [] {});
    step(src + 4, dst + 4, b, [] {});
}

// Blocks taken column group by column group, in runs of blocks that fit the first-level data
// cache: beyond, coming back for the next group of a cache line would find it evicted.
// (Two radix-3 passes in a row fused into one, the nine values of a group loaded and stored once
// and the twiddles loaded per step, measured 5 % slower at N = 2016 on Zen 3; again from the
// breadth-first driver, block by block and layout group by group, the first pass's outputs kept
// in registers, no spills: 2016 2-3 %, 1008 1 % slower, 720 the same; 8 and 32 KiB runs
// measured the same as 16 KiB there.)
constexpr std::int64_t kByColumnBytes = 16384;

// Groups = 2 takes two layout groups per block visit (one cache line in double precision), the
// twiddles of both held; an odd last group, and every group when Groups = 1, goes alone.
template <class Bf, class T, int Groups>
inline __attribute__((always_inline)) void hs_blocks_by_column(const T* in, T* out, int c, int blocks, int run, const T* tw) {
    using V = std::conditional_t<sizeof(T) == 4, __m256, __m256d>;
    constexpr int R = Bf::R, H = sizeof(T) == 4 ? 4 : 2;
    const std::ptrdiff_t row = 2 * std::ptrdiff_t(c), size = R * row;
    for (int b0 = 0; b0 < blocks; b0 += run) {
        const int n = blocks - b0 < run ? blocks - b0 : run;
        int k = 0;
        if constexpr (Groups == 2) {
            for (; k + 2 * H <= c; k += 2 * H) {
                V wre[R - 1], wim[R - 1], wre2[R - 1], wim2[R - 1];
#pragma GCC unroll 16
                for (int j = 1; j < R; ++j) {
                    tw_hs<R>(tw, c, k, j, wre[j - 1], wim[j - 1]);
                    tw_hs<R>(tw, c, k + H, j, wre2[j - 1], wim2[j - 1]);
                }
                const T* src = in + b0 * size + 2 * k;
                T* dst = out + b0 * size + 2 * k;
                if constexpr (R == 3 && sizeof(T) == 8) {
                    bf3_hs_blocks_pipelined(src, dst, row, size, n, wre, wim, wre2, wim2);
                    continue;
                }
                for (int b = 0; b < n; ++b, src += size, dst += size) {
                    hs_step_held<Bf, V>(src, dst, row, wre, wim);
                    hs_step_held<Bf, V>(src + 2 * H, dst + 2 * H, row, wre2, wim2);
                }
            }
        }
        for (; k < c; k += H) {
            V wre[R - 1], wim[R - 1];
#pragma GCC unroll 16
            for (int j = 1; j < R; ++j) tw_hs<R>(tw, c, k, j, wre[j - 1], wim[j - 1]);
            const T* src = in + b0 * size + 2 * k;
            T* dst = out + b0 * size + 2 * k;
            if constexpr (R == 4 && sizeof(T) == 8) {
                bf4_hs_blocks_pipelined(src, dst, row, size, n, wre, wim);
            } else {
                for (int b = 0; b < n; ++b, src += size, dst += size) hs_step_held<Bf, V>(src, dst, row, wre, wim);
            }
        }
    }
}

// The twiddled pass: several blocks of a Block layout with rows of at most 768 bytes column
// group by column group (longer rows run long enough column loops of their own, and in single
// precision the general order is as fast or faster), in double precision also longer rows while
// the blocks fit the first-level data cache; every other case through the general pass. Inlined into the
// kernel: at the shortest lengths the call levels show.
template <class Bf, class T>
inline __attribute__((always_inline)) void twiddled_pass_by_column(const T* in, T* out, int c, int nBlocks, const T* tw) {
    const std::int64_t rowBytes = c * std::int64_t(2 * sizeof(T));
    if (c < 1 || nBlocks < 0 || !is_block<T>(c)) {
        twiddled_pass<Bf, T>(in, out, c, nBlocks, tw);
    } else if (nBlocks == 0 && sizeof(T) == 8 && Bf::R == 3) {
        if constexpr (sizeof(T) == 8) il_block_pairs_64f<Bf>(in, out, c, tw);
    } else if (nBlocks == 0) {
        hs_block_pairs<Bf, T>(in, 0, c, tw, [&](std::ptrdiff_t i, auto y) __attribute__((always_inline)) {
            store_il(out + 2 * i, hs_to_inter(y));
        });
    } else if (nBlocks >= (Bf::R == 4 && sizeof(T) == 8 ? 5 : 2) &&
               (rowBytes <= 768 || (sizeof(T) == 8 && Bf::R * rowBytes * nBlocks <= 2 * kByColumnBytes))) {
        // Two groups per visit pay for the double-precision radix 3 only (the others run out of
        // registers for the held twiddles). (Double precision in split form, two layout groups a
        // visit with the rows gathered from their 128-bit halves, so that neither the twiddle
        // products nor the butterfly permute lanes: the radix-4 pass of N = 2016 13 % faster on
        // its own but no faster in the whole transform, the radix 3 5 % slower; a software
        // prefetch of the rows a few blocks ahead, 1 to 3 % slower.) Double precision also takes
        // longer rows column group by column group while all the blocks fit the first-level data
        // cache, all of them in one run, as the inverse passes do (the radix-4 pass of 7 blocks of
        // count 72 in N = 2016: 5 % faster on Zen 3 than block by block). (Double-precision radix 4,
        // again measured: the two groups of a visit in split form no faster at N = 384, 768 and 2016,
        // the pass's share of the profile unchanged; two blocks a loop turn sharing the held
        // twiddles, 384 8 % and 288 4 % slower; column by column only from 4 blocks on, 384 and 768
        // 3 % slower.) The double-precision radix 4 goes column group by column group from five
        // blocks on, fewer through the block pipeline (from two blocks on, as the other radices:
        // 384, 768 and 1536 1.4 % slower).
        const int run = rowBytes <= 768 ? int(kByColumnBytes / (Bf::R * rowBytes)) : nBlocks;
        hs_blocks_by_column<Bf, T, Bf::R == 3 && sizeof(T) == 8 ? 2 : 1>(in, out, c, nBlocks, run, tw);
    } else if (Bf::R == 4 && sizeof(T) == 8) {
        if constexpr (Bf::R == 4 && sizeof(T) == 8)
            for (int b = 0; b < nBlocks; ++b) {
                const std::ptrdiff_t o = 8 * std::ptrdiff_t(b) * c;
                bf4_hs_block_pipelined(in + o, out + o, c, tw);
            }
    } else {
        const std::ptrdiff_t size = std::ptrdiff_t(Bf::R) * c;
        for (int b = 0; b < nBlocks; ++b)
            hs_block_pairs<Bf, T>(in, b * size, c, tw, [&](std::ptrdiff_t i, auto y) __attribute__((always_inline)) {
                store_il(out + 2 * i, y);
            });
    }
}

// The last pass to split arrays: a Block layout in pairs of layout groups, the low half of an
// output row to re, the high half to im.
template <class Bf, class T>
inline void last_pass_pairs(const T* in, T* re, T* im, int c, const T* tw) {
    if (c >= 1 && is_block<T>(c))
        hs_block_pairs<Bf, T>(in, 0, c, tw, [&](std::ptrdiff_t i, auto y) __attribute__((always_inline)) {
            store_hs_split(re + i, im + i, y);
        });
    else
        last_pass<Bf, T>(in, re, im, c, tw);
}

}  // namespace qrxs::dftfwd

#pragma GCC diagnostic pop

// The twiddled and last passes of one radix through the loops above.
#define QRXS_DFT_FWD_PASSES_BY_COLUMN(r, Bf)                                                                     \
    void ownsDFTFwdRadix##r##Twiddled_32fc(const qrxs32fc* in, qrxs32fc* out, int c, int nb, const qrxs32f* tw) { \
        dftfwd::twiddled_pass_by_column<Bf, float>(reinterpret_cast<const float*>(in), reinterpret_cast<float*>(out), \
                                                   c, nb, tw);                                                   \
    }                                                                                                            \
    void ownsDFTFwdRadix##r##Twiddled_64fc(const qrxs64fc* in, qrxs64fc* out, int c, int nb, const qrxs64f* tw) { \
        dftfwd::twiddled_pass_by_column<Bf, double>(reinterpret_cast<const double*>(in),                          \
                                                    reinterpret_cast<double*>(out), c, nb, tw);                  \
    }                                                                                                            \
    void ownsDFTFwdRadix##r##Last_C_32f(const qrxs32fc* in, qrxs32f* re, qrxs32f* im, int c, const qrxs32f* tw) { \
        dftfwd::last_pass_pairs<Bf, float>(reinterpret_cast<const float*>(in), re, im, c, tw);                  \
    }                                                                                                            \
    void ownsDFTFwdRadix##r##Last_C_64f(const qrxs64fc* in, qrxs64f* re, qrxs64f* im, int c, const qrxs64f* tw) { \
        dftfwd::last_pass_pairs<Bf, double>(reinterpret_cast<const double*>(in), re, im, c, tw);                \
    }
