// Radix-5 kernels of the forward mixed-radix DFT: first, twiddled and last passes.
#include "transforms/dft/dft_fwd.h"
#include "transforms/dft/dft_fwd_butterflies.h"

// Vector types are template arguments here; their alignment attributes are irrelevant.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace qrxs {
namespace dftfwd {
namespace {

// ---- half-split passes ----------------------------------------------------------------
// The Block-layout passes walk a block with running pointers: a step advances the data by one
// layout group and the twiddles by the four rows of that group, so the loop carries no index
// arithmetic. Each step computes exactly what form_step computes.
template <class T> struct Hs5 {
    using V = std::conditional_t<sizeof(T) == 4, __m256, __m256d>;
    static constexpr int H = sizeof(T) == 4 ? 4 : 2;  // columns of a layout group
    static constexpr int G = 2 * H;                    // elements of a layout group
    static constexpr int TwStep = 4 * G;               // twiddle elements of one step

    // The rows of the group at p (rows rs elements apart), rows 1 to 4 multiplied by the
    // twiddles at q; with Late, row 0 is left to the caller.
    // (Rows 1-4 loaded a second time with their halves exchanged, two broadcasts and a blend, in
    // place of the lane-crossing swap in every double-precision block pass: N = 1000 10 %, 3000
    // 5 %, 10000 7 % slower.)
    template <bool Late = false>
    [[gnu::always_inline]] static inline void load_twiddled(const T* p, std::ptrdiff_t rs, const T* q, V* x) {
        if constexpr (!Late) x[0] = load_il(p);
#pragma GCC unroll 4
        for (int j = 1; j < 5; ++j) {
            const T* w = q + (j - 1) * G;
            x[j] = twiddle_hs(load_il(p + j * rs), load_both(w), load_both(w + H));
        }
    }
    // The n steps of one block from the layout group at p, software-pipelined: the rows of the
    // next group are loaded and multiplied while the butterfly of this one runs, so the
    // scheduler holds independent work (about 8 % a pass on Zen 3 for the blocks, 15 % for the
    // pass to interleaved pairs). Two steps a loop turn, so the loaded rows change registers
    // without copies. A step reads only its own columns: in place, the early loads are safe.
    // run(x) finishes the next step from its multiplied rows. (Running the pipeline on from one
    // block into the next, for the short blocks of the first radix-5 pass, measured no faster;
    // software prefetches of the rows ahead at N = 10000 and, in the pass to interleaved pairs,
    // the rows loaded with their halves exchanged as radix 7 does measured slower; the ±1
    // multiply-adds of the interleaved outputs as a sign flip and addsub, no faster.)
    // dp, dq: the data and twiddle advance of a step (one step a block: a block, no twiddles).
    // Late: row 0, which takes no twiddle, is loaded just before its butterfly rather than with
    // the other rows, one register fewer held across the other step (the pass to interleaved
    // pairs: stack references a loop turn of the double pass 7 -> 0, 5-7 % faster at N = 1000
    // and 10000, single precision 3 %; the double block passes of four steps a block, count 8:
    // N = 1000 1-5 %, 3000 1-2 %, 600 3 % faster, N = 200 1-2 % slower, while single precision,
    // count 16, ran 2-3 % slower at N = 2000; the other block passes no faster at N = 1000, and
    // 2-12 % slower for blocks of one to five steps at N = 100 and 250).
    template <bool Late = false, class Run>
    [[gnu::always_inline]] static inline void pipelined(const T* p, std::ptrdiff_t rs, const T* q, int n, Run&& run,
                                                        std::ptrdiff_t dp = G, std::ptrdiff_t dq = TwStep) {
        V a[5], b[5];
        if constexpr (Late) {
            load_twiddled<true>(p, rs, q, a);
            const T* last = p + std::ptrdiff_t(n - 1) * dp;
            for (; p + dp < last; p += 2 * dp, q += 2 * dq) {
                load_twiddled<true>(p + dp, rs, q + dq, b);
                a[0] = load_il(p);
                run(a);
                load_twiddled<true>(p + 2 * dp, rs, q + 2 * dq, a);
                b[0] = load_il(p + dp);
                run(b);
            }
            if (p < last) {
                load_twiddled<true>(p + dp, rs, q + dq, b);
                a[0] = load_il(p);
                run(a);
                b[0] = load_il(p + dp);
                run(b);
            } else {
                a[0] = load_il(p);
                run(a);
            }
            return;
        }
        load_twiddled(p, rs, q, a);
        const T* last = p + std::ptrdiff_t(n - 1) * dp;
        for (; p + dp < last; p += 2 * dp, q += 2 * dq) {
            if (sizeof(T) == 8 && dq == 0) __asm__("" : "+r"(q));  // see fixed()
            load_twiddled(p + dp, rs, q + dq, b);
            run(a);
            load_twiddled(p + 2 * dp, rs, q + 2 * dq, a);
            run(b);
        }
        if (p < last) {
            load_twiddled(p + dp, rs, q + dq, b);
            run(a);
            run(b);
        } else {
            run(a);
        }
    }

    // Blocks of c columns, Block layout in and out.
    static void blocks(const T* in, T* out, int c, int nBlocks, const T* tw) {
        const std::ptrdiff_t rs = 2 * std::ptrdiff_t(c), size = 5 * rs;
        if (c == H) {
            // One step a block: the pipeline runs over the blocks (restarted in every block, it
            // measured 20 % slower than unpipelined steps).
            pipelined(in, rs, tw, nBlocks, [&](const V* x) [[gnu::always_inline]] {
                V y[5];
                Bf5::run_il<HsForm, V>(x, y);
#pragma GCC unroll 5
                for (int r = 0; r < 5; ++r) store_il(out + r * rs, y[r]);
                out += size;
            }, size, 0);
            return;
        }
        if (c == 2 * H) {
            // Two steps a block: the pipeline runs over the blocks too, a loop turn one block
            // (the steps of a block take the same two twiddle groups). Restarted in every block,
            // the pass measured 10-15 % slower at N = 500. (Four steps a block the same way, N =
            // 1000, measured no faster, as did two blocks' steps alternating, 5-10 % slower.) Double
            // precision loads row 0 late (see pipelined): N = 500 1-3 %, 1500 and 2500 1 % faster
            // once the twiddle addresses were no longer spilled. (One step a block the same way:
            // N = 250 2-3 % faster, 1250 1-3 % slower; not taken.)
            V a[5], b[5];
            const T* p = in;
            T* o = out;
            auto step = [&](const V* x, T* d) [[gnu::always_inline]] {
                V y[5];
                Bf5::run_il<HsForm, V>(x, y);
#pragma GCC unroll 5
                for (int r = 0; r < 5; ++r) store_il(d + r * rs, y[r]);
            };
            constexpr bool Late = sizeof(T) == 8;
            load_twiddled<Late>(p, rs, tw, a);
            for (const T* e = in + std::ptrdiff_t(nBlocks - 1) * size; p < e; p += size, o += size) {
                const T* q = tw;
                if constexpr (sizeof(T) == 8) __asm__("" : "+r"(q));  // see fixed()
                load_twiddled<Late>(p + G, rs, q + TwStep, b);
                if (Late) a[0] = load_il(p);
                step(a, o);
                load_twiddled<Late>(p + size, rs, q, a);
                if (Late) b[0] = load_il(p + G);
                step(b, o + G);
            }
            load_twiddled<Late>(p + G, rs, tw + TwStep, b);
            if (Late) a[0] = load_il(p);
            step(a, o);
            if (Late) b[0] = load_il(p + G);
            step(b, o + G);
            return;
        }
        const auto run = [&]<bool Late>(std::bool_constant<Late>) [[gnu::always_inline]] {
            for (int b = 0; b < nBlocks; ++b) {
                T* o = out + b * size;
                const T* q = tw;
                if constexpr (sizeof(T) == 8) __asm__("" : "+r"(q));  // see fixed()
                pipelined<Late>(in + b * size, rs, q, c / H, [&](const V* x) [[gnu::always_inline]] {
                    V y[5];
                    Bf5::run_il<HsForm, V>(x, y);
#pragma GCC unroll 5
                    for (int r = 0; r < 5; ++r) store_il(o + r * rs, y[r]);
                    o += G;
                });
            }
        };
        // Four and eight steps a block in double precision with the count a constant, so that every
        // row and twiddle is a fixed displacement from the block's and the twiddles' base, row 0
        // loaded late (see pipelined). (Eight steps: 64fc N = 1200 1.5-4 %, 2000 and 10000 0-1 %
        // faster; row 0 late there too, about 110 instructions fewer a run at N = 1200 and 0-1.4 %
        // faster at 1200 and 2000, 10000 -0.7 to +0.6 %.) Double-precision blocks from six steps on load row 0 late too:
        // with the twiddle addresses no longer spilled, stack references a loop turn 10 -> 2 and
        // N = 1000, 2000, 5000, 10000 0.5-2.5 % faster (before, no faster, see pipelined). Twenty
        // steps (N = 1000, 3000, 5000) the same way, row 0 late: about 290 instructions fewer a
        // run at N = 1000, 0.6-0.8 % faster.
        if (sizeof(T) == 8 && c == 4 * H) fixed<4 * H, true>(in, out, nBlocks, tw);
        else if (sizeof(T) == 8 && c == 8 * H) fixed<8 * H, true>(in, out, nBlocks, tw);
        else if (sizeof(T) == 8 && c == 20 * H) fixed<20 * H, true>(in, out, nBlocks, tw);
        else if (sizeof(T) == 8 && c >= 6 * H) run(std::true_type{});
        else run(std::false_type{});
    }
    // Blocks of C columns.
    template <int C, bool Late> [[gnu::always_inline]] static inline void fixed(const T* in, T* out, int nBlocks, const T* tw) {
        constexpr std::ptrdiff_t rs = 2 * C, size = 5 * rs;
        for (const T* e = in + std::ptrdiff_t(nBlocks) * size; in < e; in += size, out += size) {
            T* o = out;
            // The twiddle base passed through an empty asm in every block: otherwise the compiler
            // hoists each row's twiddle address out of the block loop and spills them.
            const T* q = tw;
            __asm__("" : "+r"(q));
            pipelined<Late>(in, rs, q, C / H, [&](const V* x) [[gnu::always_inline]] {
                V y[5];
                Bf5::run_il<HsForm, V>(x, y);
#pragma GCC unroll 5
                for (int r = 0; r < 5; ++r) store_il(o + r * rs, y[r]);
                o += G;
            });
        }
    }
    // One block to interleaved pairs. (Where N = 1000 spends its time, by leaving passes out in
    // paired runs: this pass about 610 ns of 2160, each block pass about 500, the radix-8 first
    // pass and the rest about 560; this pass's steps take about a fifth longer than the block
    // passes' at the same instruction count. Its twiddles held in L1, every step reading the
    // same ones, made it 0.7 % faster only: the twiddle stream is not what holds it. Nor are its
    // nine lane-crossing permutations a step: a timing copy that takes the rows to interleaved
    // pairs as loaded, five permutations, and twiddles them in that form from an interleaved
    // twiddle pair per row (vmovddup and an in-lane permute: what a library-wide twiddle table
    // in that layout would cost) ran N = 1000 no faster, 0-1 % slower. What the interleaving
    // costs: the same pass with the block passes' outputs, left half-split, ran N = 1000 4.3 %
    // faster, about 90 ns; those outputs then permuted to interleaved pairs just before their
    // stores, seven permutations a step, 3-4 % slower than this form; the five permutations taken
    // earlier, on row 0 and the rows' sums and differences, 1 % slower.)
    static void to_inter(const T* in, T* out, int c, const T* tw) {
        if (sizeof(T) == 8 && c == 100 * H) return to_inter_fixed<100 * H>(in, out, tw);
        const std::ptrdiff_t rs = 2 * std::ptrdiff_t(c);
        pipelined<true>(in, rs, tw, c / H, [&](const V* x) [[gnu::always_inline]] {
            V y[5];
            Bf5::run_hs_to_il<V>(x, y);
#pragma GCC unroll 5
            for (int r = 0; r < 5; ++r) store_il(out + r * rs, y[r]);
            out += G;
        });
    }
    // The same for C columns, the count a constant, so every row is a fixed displacement: double
    // precision of 200 columns (N = 1000), about 110 instructions fewer a run, 0.3-0.6 % faster.
    // (240 and 600 columns, N = 1200 and 3000, 0.3-1.4 % slower. Four columns a step, two layout
    // groups, in split form, the same products and sums with no lane swap in the twiddles or the
    // butterfly, unpipelined: with the halves of both groups joined by 128-bit loads and inserts,
    // rows and twiddles, and each row to pairs by in-lane unpacks, an insert and one vperm2f128,
    // N = 1000 3-8 % slower; the same with 128-bit stores, no permutation at the end, 9 %; with
    // 256-bit loads split by two vperm2f128, 6-10 %; the first form with the next step's rows 1
    // and 4 loaded ahead, 6-8 %; two columns a step on 128-bit vectors, split as loaded, no
    // shuffle but the unpacks to pairs, 12 %.)
    template <int C> [[gnu::always_inline]] static inline void to_inter_fixed(const T* in, T* out, const T* tw) {
        constexpr std::ptrdiff_t rs = 2 * C;
        pipelined<true>(in, rs, tw, C / H, [&](const V* x) [[gnu::always_inline]] {
            V y[5];
            Bf5::run_hs_to_il<V>(x, y);
#pragma GCC unroll 5
            for (int r = 0; r < 5; ++r) store_il(out + r * rs, y[r]);
            out += G;
        });
    }
    // One block to split arrays: the low half of an output row to re, the high half to im.
    static void to_split(const T* in, T* re, T* im, int c, const T* tw) {
        const std::ptrdiff_t rs = 2 * std::ptrdiff_t(c);
        pipelined(in, rs, tw, c / H, [&](const V* x) [[gnu::always_inline]] {
            V y[5];
            Bf5::run_il<HsForm, V>(x, y);
#pragma GCC unroll 5
            for (int r = 0; r < 5; ++r) store_hs_split(re + r * c, im + r * c, y[r]);
            re += H;
            im += H;
        });
    }
};

}  // namespace

template <> inline void twiddled_blocks_hs<Bf5, float>(const float* in, float* out, int c, int blocks, const float* tw) {
    Hs5<float>::blocks(in, out, c, blocks, tw);
}
template <>
inline void twiddled_blocks_hs<Bf5, double>(const double* in, double* out, int c, int blocks, const double* tw) {
    Hs5<double>::blocks(in, out, c, blocks, tw);
}
template <> inline void twiddled_block_hs_to_inter<Bf5, float>(const float* in, float* out, int c, const float* tw) {
    Hs5<float>::to_inter(in, out, c, tw);
}
template <>
inline void twiddled_block_hs_to_inter<Bf5, double>(const double* in, double* out, int c, const double* tw) {
    Hs5<double>::to_inter(in, out, c, tw);
}
template <> inline void last_pass<Bf5, float>(const float* in, float* re, float* im, int c, const float* tw) {
    if (c < 1) return;
    if (is_block<float>(c)) Hs5<float>::to_split(in, re, im, c, tw);
    else last_block<Bf5, float, L::Interleaved>(in, re, im, c, tw);
}
template <> inline void last_pass<Bf5, double>(const double* in, double* re, double* im, int c, const double* tw) {
    if (c < 1) return;
    if (is_block<double>(c)) Hs5<double>::to_split(in, re, im, c, tw);
    else last_block<Bf5, double, L::Interleaved>(in, re, im, c, tw);
}

}  // namespace dftfwd

QRXS_DFT_FWD_FIRST(5, dftfwd::Bf5)
QRXS_DFT_FWD_PASSES(5, dftfwd::Bf5)

}  // namespace qrxs

#pragma GCC diagnostic pop
