// Short two- and three-pass plans of one routine each, both directions: the two-pass plans F, S (a
// first pass of radix F = 4, 8 or 16, or 6 in double precision, over S = 3, 5 or 7 transforms, then
// the twiddled radix-S last pass of count F: N = 20, 24, 40, 48, 80; 28, 56, 112; 18, 30, 42 in
// double precision only) in both precisions, the three-pass plans F, R, S (F = 4 (S = 7), 6, 8 or
// 16, a twiddled radix-R pass of R = 3, 4 or 5 between: N = 72, 96, 120, 144, 192, 240; 54, 84,
// 90, 140, 150, 160, 168, 200, 210, 224, 280 in double precision; the ones of F = 8 and 16, R = 3
// and 4, S = 3 and 5 in single precision). At these lengths the general drivers spend most of
// their time outside the butterflies: the kernel choice, the shape tests of the first pass, the
// layout bookkeeping and the loops of two or three calls. Here
// every loop bound is a constant, the first pass keeps its outputs in the form its butterflies make
// them until they are stored (or, in single precision, transposed in registers) as rows of the next
// pass, and the work values stay on the stack. The butterflies and the twiddle products are the
// general passes' own (the first passes' from dft_fwd_first_bf.h and dft_inv_first.h, the others'
// from dft_fwd_butterflies.h and dft_inv.h), each transform in the same form as there (the
// double-precision radix 8 and 16 take the paired form, and the plain one for the last transform of
// an odd count), so the results are the same bits. Twiddles come from a process-wide spread table
// (dft_spread.h) when the plan's pass arrays are its values, else from those arrays. (The spread
// tables: 4-14 % faster at N = 24 to 80, 2-8 % at 120 to 240 on Zen 3, 18 about neutral.)
#include <immintrin.h>

#include "transforms/dft/dft_fwd_bf7.h"
#include "transforms/dft/dft_fwd_first_bf.h"
#include "transforms/dft/dft_inv_first.h"
#include "transforms/dft/dft_short.h"
#include "transforms/dft/dft_spread.h"
#include "transforms/scale.h"

// Vector types are template arguments here; their alignment attributes are irrelevant.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace qrxs {
namespace {

#define QRXS_TWO_INLINE inline __attribute__((always_inline))

// The plans with a routine of their own, each list read by both dispatches (the switches of the
// bool entries, which the real transforms' path calls, and the tables of the public run
// functions): F, S of the two-pass plans, F, R, S of the three-pass plans. (The double-precision
// 16, 7, N = 112, measured 20 % slower than the general passes while the radix-7 last pass's row
// loops were partly unrolled; written out, 1.3x faster. So the three-pass plans of S = 7, N = 84,
// 140, 168, 210, 224 and 280: 1.1-1.8x faster than the general passes. The plans 16, 4, 5 and
// 16, 5, 5, N = 320 and 400, measured 0-11 % slower than the general passes: left to them.)
#define QRXS_TWO_PASS_PLANS_64(X) X(4, 5) X(6, 3) X(6, 5) X(8, 3) X(8, 5) X(16, 3) X(16, 5) X(4, 7) X(6, 7) X(8, 7) X(16, 7)
#define QRXS_TWO_PASS_PLANS_32(X) X(4, 5) X(8, 3) X(8, 5) X(16, 3) X(16, 5) X(4, 7) X(8, 7) X(16, 7)
#define QRXS_THREE_PASS_PLANS_64(X)                                                                \
    X(6, 3, 3) X(6, 3, 5) X(6, 5, 5) X(8, 4, 5) X(8, 5, 5) X(8, 3, 3) X(8, 3, 5) X(8, 4, 3) X(16, 3, 3) \
    X(16, 3, 5) X(16, 4, 3) X(4, 3, 7) X(8, 3, 7) X(4, 5, 7) X(8, 5, 7) X(6, 5, 7) X(8, 4, 7)
#define QRXS_THREE_PASS_PLANS_32(X) \
    X(8, 3, 3) X(8, 3, 5) X(8, 4, 3) X(8, 4, 5) X(16, 3, 3) X(16, 3, 5) X(16, 4, 3)

using V = __m256d;
using IV = dftfwd::IV<V>;

// The first pass's transforms go in pairs (t, t + 1) in the halves of a vector, the last one of
// the odd count S alone, its points in both halves, as the general first pass groups them; the
// double-precision radix 8 and 16 take the pairs in their factored form and the lone transform
// in the plain one. ld(m) loads point m.
struct Fwd {
    template <int F, class Ld> static QRXS_TWO_INLINE void pair(const Ld& ld, IV* y) {
        if constexpr (F == 4) {
            IV x[4];
#pragma GCC unroll 4
            for (int m = 0; m < 4; ++m) x[m] = ld(m);
            dftfwd::Bf4::run_iv<V>(x, y);
        } else if constexpr (F == 6) {
            dftfwd::Bf6::run_iv_load<V>(ld, y);
        } else if constexpr (F == 8) {
            dftfwd::Bf8Paired::run_iv_load<V>(ld, y);
        } else {
            dftfwd::Bf16Paired::run_iv_load<V>(ld, y);
        }
    }
    // The pair's outputs q handed to put(q, y) as they are formed. Radix 16 in two halves, the
    // operations of Bf16Paired: the even outputs from the sums a of the points m, m + 8, then the
    // points loaded again for the odd ones from the differences d, g, so that the first stage's
    // twenty values and the sixteen outputs are never live at once (they spilled).
    template <int F, class Ld, class Put> static QRXS_TWO_INLINE void pair_put(const Ld& ld, Put&& put) {
        if constexpr (F == 16) {
            using namespace dftfwd;
            using Z = IV;
            const V C = cst<V>(K8<double>::C), S = cst<V>(K8<double>::S), K = cst<V>(K8<double>::K);
            {
                Z a[8];
                repeat<true, 8>([&](int m) __attribute__((always_inline)) {
                    const Z xm = Bf8Paired::once(ld, m), xn = Bf8Paired::once(ld, m + 8);
                    a[m] = cadd(xm, xn);
                });
                Bf16Paired::even(a, C, put);
            }
            // The points loaded again, not kept from the first loads.
            asm volatile("" ::: "memory");
            Z d[8], g[8];
            repeat<true, 8>([&](int m) __attribute__((always_inline)) {
                const Z xm = Bf8Paired::once(ld, m), xn = Bf8Paired::once(ld, m + 8);
                d[m] = csub(xm, xn);
                if (m >= 4) g[m] = csub(xn, xm);
            });
            Bf16Paired::odd(d, g, C, S, K, put);
        } else {
            IV y[F];
            pair<F>(ld, y);
#pragma GCC unroll 16
            for (int q = 0; q < F; ++q) put(q, y[q]);
        }
    }
    template <int F, class Ld> static QRXS_TWO_INLINE void single(const Ld& ld, IV* y) {
        if constexpr (F == 4 || F == 6) pair<F>(ld, y);
        else if constexpr (F == 8) dftfwd::Bf8Paired::run_single_iv_load<V>(ld, y);
        else dftfwd::Bf16Paired::run_single_iv_load<V>(ld, y);
    }
    template <int S> static QRXS_TWO_INLINE void last(const V* x, V* y) {
        if constexpr (S == 3) dftfwd::Bf3::run_il<dftfwd::IlForm, V>(x, y);
        else if constexpr (S == 4) dftfwd::Bf4::run_il<dftfwd::IlForm, V>(x, y);
        else if constexpr (S == 5) dftfwd::Bf5::run_il<dftfwd::IlForm, V>(x, y);
        else dftfwd::Bf7::run_il<dftfwd::IlForm, V>(x, y);
    }
    // x·w, the stored pair (cos, -sin) at both components.
    static QRXS_TWO_INLINE V twiddle(V x, V c, V n) { return dftfwd::twiddle_il(x, c, n); }
};

struct Inv {
    template <int F, class Ld> static QRXS_TWO_INLINE void pair(const Ld& ld, IV* y) {
        if constexpr (F == 4 || F == 6) {
            IV x[F];
#pragma GCC unroll 6
            for (int m = 0; m < F; ++m) x[m] = ld(m);
            dft_inv_detail::FirstBf<double, F, dft_inv_detail::Scheme::A>::template run_iv<V>(x, y);
        } else {
            dft_inv_detail::FirstBf<double, F, dft_inv_detail::Scheme::B, true>::template run_iv_load<V>(ld, y);
        }
    }
    // As Fwd::pair_put: radix 16 in two halves, the operations of bfly16b (scheme B).
    template <int F, class Ld, class Put> static QRXS_TWO_INLINE void pair_put(const Ld& ld, Put&& put) {
        if constexpr (F == 16) {
            using namespace dft_inv_detail;
            using Z = Ci<double>;
            auto pt = [&](int m) __attribute__((always_inline)) {
                V v = ld(m).v;
                simd::opaque(v);
                return Z{v};
            };
            {
                Z a[8], ye[8];
#pragma GCC unroll 8
                for (int n = 0; n < 8; ++n) {
                    const Z xn = pt(n), xh = pt(n + 8);
                    a[n] = xn + xh;
                }
                bfly8b<double, Z>(a, ye);
#pragma GCC unroll 8
                for (int k = 0; k < 8; ++k) put(2 * k, IV{ye[k].v});
            }
            asm volatile("" ::: "memory");
            Z d[8];
#pragma GCC unroll 8
            for (int n = 0; n < 8; ++n) {
                const Z xn = pt(n), xh = pt(n + 8);
                d[n] = xn - xh;
            }
            bfly16b_odd<double, Z>(d, [&put](int k, Z v) __attribute__((always_inline)) { put(k, IV{v.v}); });
        } else {
            IV y[F];
            pair<F>(ld, y);
#pragma GCC unroll 16
            for (int q = 0; q < F; ++q) put(q, y[q]);
        }
    }
    template <int F, class Ld> static QRXS_TWO_INLINE void single(const Ld& ld, IV* y) {
        if constexpr (F == 4 || F == 6) pair<F>(ld, y);
        else dft_inv_detail::FirstBf<double, F, dft_inv_detail::Scheme::B, true>::template run_single_iv_load<V>(ld, y);
    }
    template <int S> static QRXS_TWO_INLINE void last(const V* x, V* y) {
        dft_inv_detail::bfly_il<dft_inv_detail::IlF, double, S>(x, y);
    }
    // x·conj(w).
    static QRXS_TWO_INLINE V twiddle(V x, V c, V n) { return dft_inv_detail::IlF::conj_twiddle(x, c, n); }
};

// The plan F, S. Transform t of the first pass takes the points src[t + S·m]; its outputs are
// row t of the last pass, W[t·F + q] as interleaved pairs; the last pass takes columns k, k + 1
// a step, the twiddles of row j for them from the group k / 2 of the pass array (two real
// parts, then two imaginary parts).
template <class D, int F, int S>
struct TwoPass {
    // sp: the plan's spread table (dft_spread.h), or null: the groups of tw spread in the halves.
    template <bool spread>
    static Status run(const double* src, double* dst, const double* tw, const double* sp) {
        alignas(32) double W[2 * F * S];
        // Pairs of transforms: the outputs q, q + 1 of both to rows t and t + 1. (The lone
        // transform first, as the plans 4, r, s take their lone entry, measured 2-7 % slower at
        // N = 30, 48 and 80 on Zen 3.)
#pragma GCC unroll 2
        for (int t = 0; t + 1 < S; t += 2) {
            IV y[F];
            D::template pair<F>([&](int m) __attribute__((always_inline)) {
                return IV{_mm256_loadu_pd(src + 2 * (t + S * m))};
            }, y);
#pragma GCC unroll 8
            for (int q = 0; q < F; q += 2) {
                _mm256_store_pd(W + 2 * (t * F + q), _mm256_permute2f128_pd(y[q].v, y[q + 1].v, 0x20));
                _mm256_store_pd(W + 2 * ((t + 1) * F + q), _mm256_permute2f128_pd(y[q].v, y[q + 1].v, 0x31));
            }
        }
        {
            // The last transform, in both halves: the low half of output q, the high one of q + 1.
            constexpr int t = S - 1;
            IV y[F];
            D::template single<F>([&](int m) __attribute__((always_inline)) {
                return IV{_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(src + 2 * (t + S * m)))};
            }, y);
#pragma GCC unroll 8
            for (int q = 0; q < F; q += 2)
                _mm256_store_pd(W + 2 * (t * F + q), _mm256_blend_pd(y[q].v, y[q + 1].v, 0xC));
        }
        // The last pass, written out. (As a loop: N = 24, 40 and 48 7-15 % slower on Zen 3, 80 4 %
        // faster.) Its row loops written out for S = 7 too: partly unrolled, they kept the rows
        // and outputs on the stack (N = 28, 42, 56 1.4-1.6x slower).
#pragma GCC unroll 8
        for (int k = 0; k < F; k += 2) {
            V x[S], y[S];
            x[0] = _mm256_load_pd(W + 2 * k);
#pragma GCC unroll 8
            for (int j = 1; j < S; ++j) {
                V c, n;
                if constexpr (spread) {
                    c = _mm256_load_pd(sp + DFTSpreadTable<F, 1, S>::last(j, k));
                    n = _mm256_load_pd(sp + DFTSpreadTable<F, 1, S>::last(j, k) + 4);
                } else {
                    const double* g = tw + 4 * ((k / 2) * (S - 1) + j - 1);
                    c = _mm256_permute_pd(_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(g)), 0xC);
                    n = _mm256_permute_pd(_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(g + 2)), 0xC);
                }
                x[j] = D::twiddle(_mm256_load_pd(W + 2 * (j * F + k)), c, n);
            }
            D::template last<S>(x, y);
#pragma GCC unroll 8
            for (int q = 0; q < S; ++q) _mm256_storeu_pd(dst + 2 * (q * F + k), y[q]);
        }
        return Success;
    }
};

// The plan F, R, S (F = 4, 6, 8 or 16): the first pass over the S entries of R transforms (entry e's
// transform t takes the points src[e + S·t + S·R·m]; the lone form for t = R - 1 of an odd R),
// the twiddled radix-R pass over the S blocks of R rows of F (block e's row t is transform t of
// entry e; its column q the R-point step), then the radix-S last pass over the rows j = the
// blocks, of count R·F. Two neighbouring entries go in the halves of a vector (one load a
// point); the last one of the odd S alone, its points in both halves, so its radix-R steps take
// columns q, q + 1 in the halves, as the last pass does.
// Whether the spread table of the plan F, R, S holds the radix-R pass's twiddles of each column at
// all four components (dft_spread.h), for the entry pairs' radix-R steps: 120, 144 and 240, where
// they save two broadcasts a product (5-11 % faster on Zen 3, 2 KB a table at most). (192 1-4 %
// and 200 neutral, where they spilled more: broadcast there.)
template <int F, int R, int S>
constexpr bool kColumnTwiddles = R == 3 && ((F == 16 && S == 3) || (F == 16 && S == 5) || (F == 8 && S == 5));

template <class D, int F, int R, int S>
struct ThreePass {
    static constexpr int C = R * F;  // count of the last pass

    // The twiddles of row j for the columns k, k + 1 of a pass array of groups of two columns
    // (two real parts, then two imaginary parts), the part of each column at both components.
    // (From one 256-bit load and two lane-crossing permutations, one load fewer: 2-20 % slower
    // at N = 20 to 240 on Zen 3.)
    static QRXS_TWO_INLINE void tw_cols(const double* g, V& c, V& n) {
        c = _mm256_permute_pd(_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(g)), 0xC);
        n = _mm256_permute_pd(_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(g + 2)), 0xC);
    }
    // The first-pass transforms t of entry e (both halves: the lone entry, its points in both;
    // otherwise e and e + 1), their outputs to Y[t·F + q] through put(t, q, y): the paired form in
    // a loop, the lone form for t = R - 1 of an odd R after it.
    template <bool both, class Put> static QRXS_TWO_INLINE void first(const double* src, int e, Put&& put) {
        auto ld = [&](int t) __attribute__((always_inline)) {
            return [=](int m) __attribute__((always_inline)) {
                const double* p = src + 2 * (e + S * t + S * R * m);
                if constexpr (both) return IV{_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(p))};
                else return IV{_mm256_loadu_pd(p)};
            };
        };
        constexpr int paired = R % 2 == 1 ? R - 1 : R;
        // (Written out for R = 4 and 5: N = 96 to 240 neutral on Zen 3.) The outputs handed over as
        // they are formed for an odd R (for F = 16 in halves, pair_put); for R = 4 the halves,
        // with their second loads in the loop, ran 1-15 % slower (N = 192).
#pragma GCC unroll 1
        for (int t = 0; t < paired; ++t) {
            if constexpr (R % 2 == 1) {
                D::template pair_put<F>(ld(t), [&](int q, IV y) __attribute__((always_inline)) { put(t, q, y); });
            } else {
                IV y[F];
                D::template pair<F>(ld(t), y);
#pragma GCC unroll 16
                for (int q = 0; q < F; ++q) put(t, q, y[q]);
            }
        }
        if constexpr (paired < R) {
            IV y[F];
            D::template single<F>(ld(R - 1), y);
#pragma GCC unroll 16
            for (int q = 0; q < F; ++q) put(R - 1, q, y[q]);
        }
    }

    // sp: the plan's spread table (dft_spread.h), whose groups are loaded whole, or null: the
    // groups of the pass arrays tw0, tw1 spread in the halves.
    template <bool spread>
    static Status run(const double* src, double* dst, const double* tw0, const double* tw1, const double* sp) {
        using T = DFTSpreadTable<F, R, S, kColumnTwiddles<F, R, S>>;
        alignas(32) double W[2 * C * S];
        alignas(32) double Y[4 * R * F];
        // The twiddles of row j for the columns k, k + 1 of the last pass and of the radix-R pass.
        auto tw_last = [&](int j, int k, V& c, V& n) __attribute__((always_inline)) {
            if constexpr (spread) {
                c = _mm256_load_pd(sp + T::last(j, k));
                n = _mm256_load_pd(sp + T::last(j, k) + 4);
            } else {
                tw_cols(tw0 + 4 * ((k / 2) * (S - 1) + j - 1), c, n);
            }
        };
        auto tw_mid = [&](int t, int q, V& c, V& n) __attribute__((always_inline)) {
            if constexpr (spread) {
                c = _mm256_load_pd(sp + T::first(t, q));
                n = _mm256_load_pd(sp + T::first(t, q) + 4);
            } else {
                tw_cols(tw1 + 4 * ((q / 2) * (R - 1) + t - 1), c, n);
            }
        };
        {
            // The lone entry: its transforms in pairs (t, t + 1) in the halves (the last one of an
            // odd R alone, its points in both), their outputs as rows t of columns q, q + 1; then
            // those columns of its block in the halves of the radix-R steps, stored as row S - 1
            // of the last pass.
            constexpr int e = S - 1;
#pragma GCC unroll 1
            for (int t = 0; t + 1 < R; t += 2) {
                IV y[F];
                D::template pair<F>([&](int m) __attribute__((always_inline)) {
                    const double* p = src + 2 * (e + S * t + S * R * m);
                    return IV{_mm256_loadu2_m128d(p + 2 * S, p)};
                }, y);
#pragma GCC unroll 16
                for (int q = 0; q < F; q += 2) {
                    _mm256_store_pd(Y + 4 * (t * F + q), _mm256_permute2f128_pd(y[q].v, y[q + 1].v, 0x20));
                    _mm256_store_pd(Y + 4 * ((t + 1) * F + q), _mm256_permute2f128_pd(y[q].v, y[q + 1].v, 0x31));
                }
            }
            if constexpr (R % 2 == 1) {
                constexpr int t = R - 1;
                IV y[F];
                D::template single<F>([&](int m) __attribute__((always_inline)) {
                    return IV{_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(src + 2 * (e + S * t + S * R * m)))};
                }, y);
#pragma GCC unroll 16
                for (int q = 0; q < F; q += 2)
                    _mm256_store_pd(Y + 4 * (t * F + q), _mm256_blend_pd(y[q].v, y[q + 1].v, 0xC));
            }
#pragma GCC unroll 8
            for (int q = 0; q < F; q += 2) {
                V x[R], z[R];
                x[0] = _mm256_load_pd(Y + 4 * q);
#pragma GCC unroll 4
                for (int t = 1; t < R; ++t) {
                    V c, n;
                    tw_mid(t, q, c, n);
                    x[t] = D::twiddle(_mm256_load_pd(Y + 4 * (t * F + q)), c, n);
                }
                D::template last<R>(x, z);
#pragma GCC unroll 4
                for (int p = 0; p < R; ++p) _mm256_store_pd(W + 2 * (e * C + p * F + q), z[p]);
            }
        }
        // Entry pairs (e, e + 1): the radix-R steps of column q of both blocks in the halves,
        // two columns at a time, their outputs then turned into rows e and e + 1.
#pragma GCC unroll 1
        for (int e = 0; e + 1 < S; e += 2) {
            first<false>(src, e, [&](int t, int q, IV y) __attribute__((always_inline)) {
                _mm256_store_pd(Y + 4 * (t * F + q), y.v);
            });
#pragma GCC unroll 8
            for (int q = 0; q < F; q += 2) {
                V z[2][R];
#pragma GCC unroll 2
                for (int h = 0; h < 2; ++h) {
                    V x[R];
                    x[0] = _mm256_load_pd(Y + 4 * (q + h));
#pragma GCC unroll 4
                    for (int t = 1; t < R; ++t) {
                        V c, n;
                        if constexpr (spread && kColumnTwiddles<F, R, S>) {
                            c = _mm256_load_pd(sp + T::column(t, q + h));
                            n = _mm256_load_pd(sp + T::column(t, q + h) + 4);
                        } else {
                            const double* g = tw1 + 4 * ((q / 2) * (R - 1) + t - 1) + h;
                            c = _mm256_broadcast_sd(g), n = _mm256_broadcast_sd(g + 2);
                        }
                        x[t] = D::twiddle(_mm256_load_pd(Y + 4 * (t * F + q + h)), c, n);
                    }
                    D::template last<R>(x, z[h]);
                }
#pragma GCC unroll 4
                for (int p = 0; p < R; ++p) {
                    _mm256_store_pd(W + 2 * (e * C + p * F + q), _mm256_permute2f128_pd(z[0][p], z[1][p], 0x20));
                    _mm256_store_pd(W + 2 * ((e + 1) * C + p * F + q), _mm256_permute2f128_pd(z[0][p], z[1][p], 0x31));
                }
            }
        }
        // The radix-S last pass. (Unrolled by two: neutral at N = 72 to 240 on Zen 3.) The loop
        // counts groups of columns, so the twiddle offsets step with a pointer: from the column
        // k, (k / 2) cost a sign fix, a shift and sign extensions an offset, 11 integer
        // instructions an iteration. Its row loops are written out for S = 7 too (as the
        // two-pass plans').
#pragma GCC unroll 1
        for (int g = 0; g < C / 2; ++g) {
            const int k = 2 * g;
            V x[S], y[S];
            x[0] = _mm256_load_pd(W + 2 * k);
#pragma GCC unroll 8
            for (int j = 1; j < S; ++j) {
                V c, n;
                tw_last(j, k, c, n);
                x[j] = D::twiddle(_mm256_load_pd(W + 2 * (j * C + k)), c, n);
            }
            D::template last<S>(x, y);
#pragma GCC unroll 8
            for (int q = 0; q < S; ++q) _mm256_storeu_pd(dst + 2 * (q * C + k), y[q]);
        }
        return Success;
    }
};

// The process-wide spread tables of the plans 8, 3, 5, 16, 3, 3, 16, 4, 3, 8, 5, 5 and 16, 3, 5
// (N = 120, 144, 192, 200, 240; T = N), built when the library loads (their constructors read
// constant data only), so a run only reads them. (About 32 KB.)
const DFTSpreadTable<8, 3, 5, true> kSpread120(120);
const DFTSpreadTable<16, 3, 3, true> kSpread144(144);
const DFTSpreadTable<16, 4, 3> kSpread192(192);
const DFTSpreadTable<8, 5, 5> kSpread200(200);
const DFTSpreadTable<16, 3, 5, true> kSpread240(240);

// The spread table of the plan F, R, S (for T = N); null for a plan that has none.
template <int F, int R, int S>
constexpr const DFTSpreadTable<F, R, S, kColumnTwiddles<F, R, S>>* spread_table() {
    if constexpr (F == 8 && R == 3 && S == 5) return &kSpread120;
    else if constexpr (F == 16 && R == 3 && S == 3) return &kSpread144;
    else if constexpr (F == 16 && R == 4 && S == 3) return &kSpread192;
    else if constexpr (F == 8 && R == 5 && S == 5) return &kSpread200;
    else if constexpr (F == 16 && R == 3 && S == 5) return &kSpread240;
    else return nullptr;
}

// A plan whose shape is known (dft_three_pass_key or run_three_plan has checked it): its spread
// table when it holds the twiddles Init wrote, else the pass arrays.
template <class D, int F, int R, int S>
QRXS_TWO_INLINE Status run_three_known(const DFTSpec_64f* s, const double* in, double* out) {
    const DFTFactorRecord* r = s->records;
    const double* tw0 = dft_at<const double>(s, r[0].twiddles);
    const double* tw1 = dft_at<const double>(s, r[1].twiddles);
    if constexpr (spread_table<F, R, S>() != nullptr) {
        // The checks from tw0 where tw1 lies where Init lays it (as in dft_short.cpp).
        using T = std::remove_cvref_t<decltype(*spread_table<F, R, S>())>;
        const T* t = spread_table<F, R, S>();
        if (s->len == F * R * S && r[1].twiddles - r[0].twiddles == 8 * T::kGap && t->holds_laid(tw0))
            return ThreePass<D, F, R, S>::template run<true>(in, out, tw0, tw1, t->v);
    }
    return ThreePass<D, F, R, S>::template run<false>(in, out, tw0, tw1, nullptr);
}

template <class D, int F, int R, int S>
QRXS_TWO_INLINE bool run_three_plan(const DFTSpec_64f* s, const qrxs64fc* src, qrxs64fc* dst) {
    const DFTFactorRecord* r = s->records;
    if (r[1].stride != S || r[1].blocks != S) return false;
    // The entries in the order of their offsets.
    const uint32_t* perm = dft_at<const uint32_t>(s, s->permutation);
#pragma GCC unroll 8
    for (int e = 0; e < S; ++e)
        if (perm[e] != uint32_t(e)) return false;
    run_three_known<D, F, R, S>(s, reinterpret_cast<const double*>(src), reinterpret_cast<double*>(dst));
    return true;
}

template <class D>
bool run_three(const DFTSpec_64f* s, const qrxs64fc* src, qrxs64fc* dst) {
    const DFTFactorRecord* r = s->records;
    switch ((r[1].count * 8 + r[1].radix) * 8 + r[0].radix) {
#define QRXS_CASE(F, R, S) \
    case (F * 8 + R) * 8 + S: return run_three_plan<D, F, R, S>(s, src, dst);
    QRXS_THREE_PASS_PLANS_64(QRXS_CASE)
#undef QRXS_CASE
    default: return false;
    }
}

// Single precision: the S transforms of the first pass four to a vector as the general pass
// groups them (transforms 0 .. 3, then the rest with the lanes past them zero), their plain
// butterflies; the outputs q .. q + 3 of a vector transposed to rows of four columns, which go
// straight into the last pass's step of those columns (twiddles of four columns a row from
// their layout group: four real parts, then four imaginary parts).
using V8 = __m256;
using IV8 = dftfwd::IV<V8>;

struct Fwd32 {
    template <int F, class Ld> static QRXS_TWO_INLINE void first(const Ld& ld, IV8* y) {
        if constexpr (F == 4) {
            IV8 x[4];
#pragma GCC unroll 4
            for (int m = 0; m < 4; ++m) x[m] = ld(m);
            dftfwd::Bf4::run_iv<V8>(x, y);
        } else if constexpr (F == 8) {
            dftfwd::Bf8::run_iv_load<V8>(ld, y);
        } else {
            dftfwd::Bf16::run_iv_load<V8>(ld, y);
        }
    }
    template <int S> static QRXS_TWO_INLINE void last(const V8* x, V8* y) {
        if constexpr (S == 3) dftfwd::Bf3::run_il<dftfwd::IlForm, V8>(x, y);
        else if constexpr (S == 4) dftfwd::Bf4::run_il<dftfwd::IlForm, V8>(x, y);
        else if constexpr (S == 5) dftfwd::Bf5::run_il<dftfwd::IlForm, V8>(x, y);
        else dftfwd::Bf7::run_il<dftfwd::IlForm, V8>(x, y);
    }
    static QRXS_TWO_INLINE V8 twiddle(V8 x, V8 c, V8 n) { return dftfwd::twiddle_il(x, c, n); }
};

struct Inv32 {
    template <int F, class Ld> static QRXS_TWO_INLINE void first(const Ld& ld, IV8* y) {
        IV8 x[F];
#pragma GCC unroll 16
        for (int m = 0; m < F; ++m) x[m] = ld(m);
        dft_inv_detail::FirstBf<float, F, dft_inv_detail::Scheme::A, F == 16>::template run_iv<V8>(x, y);
    }
    template <int S> static QRXS_TWO_INLINE void last(const V8* x, V8* y) {
        dft_inv_detail::bfly_il<dft_inv_detail::IlF, float, S>(x, y);
    }
    static QRXS_TWO_INLINE V8 twiddle(V8 x, V8 c, V8 n) { return dft_inv_detail::IlF::conj_twiddle(x, c, n); }
};

template <class D, int F, int S>
struct TwoPass32 {
    // Rows 0 .. n - 1 of the four columns k .. k + 3 from the vectors v[k .. k + 3] of up to
    // four transforms (lane t: transform t), to x.
    template <int n> static QRXS_TWO_INLINE void rows(const IV8* v, V8* x) {
        auto pd = [](V8 u) __attribute__((always_inline)) { return _mm256_castps_pd(u); };
        auto ps = [](__m256d u) __attribute__((always_inline)) { return _mm256_castpd_ps(u); };
        const __m256d u0 = _mm256_unpacklo_pd(pd(v[0].v), pd(v[1].v));
        const __m256d u2 = _mm256_unpacklo_pd(pd(v[2].v), pd(v[3].v));
        x[0] = ps(_mm256_permute2f128_pd(u0, u2, 0x20));
        if constexpr (n > 1) {
            const __m256d u1 = _mm256_unpackhi_pd(pd(v[0].v), pd(v[1].v));
            const __m256d u3 = _mm256_unpackhi_pd(pd(v[2].v), pd(v[3].v));
            x[1] = ps(_mm256_permute2f128_pd(u1, u3, 0x20));
            if constexpr (n > 2) x[2] = ps(_mm256_permute2f128_pd(u0, u2, 0x31));
            if constexpr (n > 3) x[3] = ps(_mm256_permute2f128_pd(u1, u3, 0x31));
        }
    }
    // The twiddles of one row for the four columns of a layout group g (four real parts, then
    // four imaginary parts), each part at both components of its column: each half loaded into
    // both halves and spread within them (no lane-crossing permute).
    static QRXS_TWO_INLINE void tw_group(const float* g, V8& c, V8& n) {
        const __m256i dup = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
        c = _mm256_permutevar_ps(_mm256_broadcast_ps(reinterpret_cast<const __m128*>(g)), dup);
        n = _mm256_permutevar_ps(_mm256_broadcast_ps(reinterpret_cast<const __m128*>(g + 4)), dup);
    }
    // The points of n transforms from p (n = 1 .. 4), the lanes past them zero.
    template <int n> static QRXS_TWO_INLINE IV8 load(const float* p) {
        if constexpr (n == 4) return IV8{_mm256_loadu_ps(p)};
        else if constexpr (n == 1)
            return IV8{_mm256_castpd_ps(_mm256_castpd128_pd256(_mm_load_sd(reinterpret_cast<const double*>(p))))};
        else
            return IV8{_mm256_maskload_ps(
                p, _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3)))};
    }

    static void run(const float* src, float* dst, const float* tw) {
        // a: transforms 0 .. nA - 1; b: transforms 4 .. S - 1.
        IV8 a[F], b[F];
        constexpr int nA = S < 4 ? S : 4, nB = S - nA;
        D::template first<F>([&](int m) __attribute__((always_inline)) { return load<nA>(src + 2 * (S * m)); }, a);
        if constexpr (nB > 0)
            D::template first<F>(
                [&](int m) __attribute__((always_inline)) { return load<nB>(src + 2 * (4 + S * m)); }, b);
#pragma GCC unroll 4
        for (int k = 0; k < F; k += 4) {
            V8 x[S], y[S];
            rows<nA>(a + k, x);
            if constexpr (nB > 0) rows<nB>(b + k, x + 4);
#pragma GCC unroll 8
            for (int j = 1; j < S; ++j) {
                V8 c, n;
                tw_group(tw + 8 * ((k / 4) * (S - 1) + j - 1), c, n);
                x[j] = D::twiddle(x[j], c, n);
            }
            D::template last<S>(x, y);
#pragma GCC unroll 8
            for (int q = 0; q < S; ++q) _mm256_storeu_ps(dst + 2 * (q * F + k), y[q]);
        }
    }
};

// The three-pass plans F, R, S in single precision (F = 8 or 16, R = 3 or 4): entries 0 .. 3 (or
// 0 .. 2) of a transform t in the lanes of a vector through the first pass and the radix-R steps,
// the twiddle of a column the same in every lane; the fifth entry of S = 5 with its transforms
// t in the lanes, whose radix-R steps take four columns a vector as the last pass does. The
// radix-R outputs, transposed to rows of four columns, go to the work rows of the last pass.
template <class D, int F, int R, int S>
struct ThreePass32 {
    static constexpr int C = R * F;               // count of the last pass
    static constexpr int nA = S < 4 ? S : 4;      // entries in the lanes
    using T2 = TwoPass32<D, F, S>;

    static QRXS_TWO_INLINE void tw_cols(const float* g, V8& c, V8& n) { T2::tw_group(g, c, n); }

    static void run(const float* src, float* dst, const float* tw0, const float* tw1) {
        alignas(32) float W[2 * C * S];
        alignas(32) float A[8 * R * F];
        if constexpr (S == 5) {
            // Entry 4: its transforms t in the lanes (the lanes from R on zero).
            IV8 b[F];
            D::template first<F>([&](int m) __attribute__((always_inline)) {
                auto pt = [&](int t) __attribute__((always_inline)) {
                    return _mm_load_sd(reinterpret_cast<const double*>(src + 2 * (4 + S * t + S * R * m)));
                };
                const __m128d lo = _mm_loadh_pd(pt(0), reinterpret_cast<const double*>(src + 2 * (4 + S + S * R * m)));
                __m128d hi = pt(2);
                if constexpr (R == 4)
                    hi = _mm_loadh_pd(hi, reinterpret_cast<const double*>(src + 2 * (4 + 3 * S + S * R * m)));
                return IV8{_mm256_castpd_ps(_mm256_set_m128d(hi, lo))};
            }, b);
#pragma GCC unroll 4
            for (int q = 0; q < F; q += 4) {
                V8 x[R], z[R];
                T2::template rows<R>(b + q, x);
#pragma GCC unroll 4
                for (int t = 1; t < R; ++t) {
                    V8 c, n;
                    tw_cols(tw1 + 8 * ((q / 4) * (R - 1) + t - 1), c, n);
                    x[t] = D::twiddle(x[t], c, n);
                }
                D::template last<R>(x, z);
#pragma GCC unroll 4
                for (int p = 0; p < R; ++p) _mm256_store_ps(W + 2 * (4 * C + p * F + q), z[p]);
            }
        }
        // Entries 0 .. nA - 1, transform t in A[t·F + q].
#pragma GCC unroll 1
        for (int t = 0; t < R; ++t) {
            IV8 y[F];
            D::template first<F>([&](int m) __attribute__((always_inline)) {
                return T2::template load<nA>(src + 2 * (S * t + S * R * m));
            }, y);
#pragma GCC unroll 16
            for (int q = 0; q < F; ++q) _mm256_store_ps(A + 8 * (t * F + q), y[q].v);
        }
        // Their radix-R steps four columns at a time, then the outputs transposed to rows. (The
        // loop counts groups of four columns: from q0, q / 4 and q % 4 cost 35 integer
        // instructions an iteration.)
#pragma GCC unroll 1
        for (int g4 = 0; g4 < F / 4; ++g4) {
            const int q0 = 4 * g4;
            IV8 z[R][4];
#pragma GCC unroll 4
            for (int h = 0; h < 4; ++h) {
                const int q = q0 + h;
                V8 x[R], u[R];
                x[0] = _mm256_load_ps(A + 8 * q);
#pragma GCC unroll 4
                for (int t = 1; t < R; ++t) {
                    const float* g = tw1 + 8 * (g4 * (R - 1) + t - 1) + h;
                    x[t] = D::twiddle(_mm256_load_ps(A + 8 * (t * F + q)), _mm256_broadcast_ss(g),
                                      _mm256_broadcast_ss(g + 4));
                }
                D::template last<R>(x, u);
#pragma GCC unroll 4
                for (int p = 0; p < R; ++p) z[p][h] = IV8{u[p]};
            }
#pragma GCC unroll 4
            for (int p = 0; p < R; ++p) {
                V8 r[4];
                T2::template rows<nA>(z[p], r);
#pragma GCC unroll 4
                for (int e = 0; e < nA; ++e) _mm256_store_ps(W + 2 * (e * C + p * F + q0), r[e]);
            }
        }
        // The radix-S last pass, counting groups of four columns (as the double-precision one).
#pragma GCC unroll 1
        for (int g = 0; g < C / 4; ++g) {
            const int k = 4 * g;
            V8 x[S], y[S];
            x[0] = _mm256_load_ps(W + 2 * k);
#pragma GCC unroll 4
            for (int j = 1; j < S; ++j) {
                V8 c, n;
                tw_cols(tw0 + 8 * ((k / 4) * (S - 1) + j - 1), c, n);
                x[j] = D::twiddle(_mm256_load_ps(W + 2 * (j * C + k)), c, n);
            }
            D::template last<S>(x, y);
#pragma GCC unroll 5
            for (int q = 0; q < S; ++q) _mm256_storeu_ps(dst + 2 * (q * C + k), y[q]);
        }
    }
};

template <class D, int F, int R, int S>
QRXS_TWO_INLINE bool run_three32_plan(const DFTSpec_32f* s, const qrxs32fc* src, qrxs32fc* dst) {
    const DFTFactorRecord* r = s->records;
    if (r[1].stride != S || r[1].blocks != S) return false;
    const uint32_t* perm = dft_at<const uint32_t>(s, s->permutation);
#pragma GCC unroll 5
    for (int e = 0; e < S; ++e)
        if (perm[e] != uint32_t(e)) return false;
    ThreePass32<D, F, R, S>::run(reinterpret_cast<const float*>(src), reinterpret_cast<float*>(dst),
                                 dft_at<const float>(s, r[0].twiddles), dft_at<const float>(s, r[1].twiddles));
    return true;
}

template <class D>
bool run_three32(const DFTSpec_32f* s, const qrxs32fc* src, qrxs32fc* dst) {
    const DFTFactorRecord* r = s->records;
    switch ((r[1].count * 8 + r[1].radix) * 8 + r[0].radix) {
#define QRXS_CASE(F, R, S) \
    case (F * 8 + R) * 8 + S: return run_three32_plan<D, F, R, S>(s, src, dst);
    QRXS_THREE_PASS_PLANS_32(QRXS_CASE)
#undef QRXS_CASE
    default: return false;
    }
}

template <class D>
bool run_two32(const DFTSpec_32f* s, const qrxs32fc* src, qrxs32fc* dst) {
    const DFTFactorRecord& r = s->records[0];
    if (s->lastRecord != 0) return false;
    const float* in = reinterpret_cast<const float*>(src);
    float* out = reinterpret_cast<float*>(dst);
    const float* tw = dft_at<const float>(s, r.twiddles);
    switch (r.radix * 32 + r.count) {
#define QRXS_CASE(F, S) \
    case S * 32 + F: TwoPass32<D, F, S>::run(in, out, tw); return true;
    QRXS_TWO_PASS_PLANS_32(QRXS_CASE)
#undef QRXS_CASE
    default: return false;
    }
}

// The spread tables of the two-pass plans (T = N), as those of the three-pass plans. (About 13 KB.)
const DFTSpreadTable<4, 1, 5> kSpread20(20);
const DFTSpreadTable<8, 1, 3> kSpread24(24);
const DFTSpreadTable<8, 1, 5> kSpread40(40);
const DFTSpreadTable<16, 1, 3> kSpread48(48);
const DFTSpreadTable<16, 1, 5> kSpread80(80);
const DFTSpreadTable<6, 1, 3> kSpread18(18);
const DFTSpreadTable<4, 1, 7> kSpread28(28);
const DFTSpreadTable<6, 1, 5> kSpread30(30);
const DFTSpreadTable<6, 1, 7> kSpread42(42);
const DFTSpreadTable<8, 1, 7> kSpread56(56);
const DFTSpreadTable<16, 1, 7> kSpread112(112);

template <int F, int S>
constexpr const DFTSpreadTable<F, 1, S>* spread_table2() {
    if constexpr (F == 4 && S == 5) return &kSpread20;
    else if constexpr (F == 8 && S == 3) return &kSpread24;
    else if constexpr (F == 8 && S == 5) return &kSpread40;
    else if constexpr (F == 16 && S == 3) return &kSpread48;
    else if constexpr (F == 16 && S == 5) return &kSpread80;
    else if constexpr (F == 6 && S == 3) return &kSpread18;
    else if constexpr (F == 4 && S == 7) return &kSpread28;
    else if constexpr (F == 6 && S == 5) return &kSpread30;
    else if constexpr (F == 6 && S == 7) return &kSpread42;
    else if constexpr (F == 8 && S == 7) return &kSpread56;
    else if constexpr (F == 16 && S == 7) return &kSpread112;
    else return nullptr;
}

template <class D, int F, int S>
QRXS_TWO_INLINE Status run_two_plan(const DFTSpec_64f* s, const double* in, double* out, const double* tw) {
    if constexpr (spread_table2<F, S>() != nullptr) {
        const DFTSpreadTable<F, 1, S>* t = spread_table2<F, S>();
        if (s->len == F * S && t->holds(tw, tw)) return TwoPass<D, F, S>::template run<true>(in, out, tw, t->v);
    }
    return TwoPass<D, F, S>::template run<false>(in, out, tw, nullptr);
}

template <class D>
bool run_two(const DFTSpec_64f* s, const qrxs64fc* src, qrxs64fc* dst) {
    const DFTFactorRecord& r = s->records[0];
    if (s->lastRecord != 0) return false;
    const double* in = reinterpret_cast<const double*>(src);
    double* out = reinterpret_cast<double*>(dst);
    const double* tw = dft_at<const double>(s, r.twiddles);
    switch (r.radix * 32 + r.count) {
#define QRXS_CASE(F, S) \
    case S * 32 + F: run_two_plan<D, F, S>(s, in, out, tw); return true;
    QRXS_TWO_PASS_PLANS_64(QRXS_CASE)
#undef QRXS_CASE
    default: return false;
    }
}

}  // namespace

bool ownsDFTFwdTwoPass_64fc(const DFTSpec_64f* s, const qrxs64fc* src, qrxs64fc* dst) {
    return run_two<Fwd>(s, src, dst);
}
bool ownsDFTInvTwoPass_64fc(const DFTSpec_64f* s, const qrxs64fc* src, qrxs64fc* dst) {
    return run_two<Inv>(s, src, dst);
}
bool ownsDFTFwdTwoPass_32fc(const DFTSpec_32f* s, const qrxs32fc* src, qrxs32fc* dst) {
    return run_two32<Fwd32>(s, src, dst);
}
bool ownsDFTInvTwoPass_32fc(const DFTSpec_32f* s, const qrxs32fc* src, qrxs32fc* dst) {
    return run_two32<Inv32>(s, src, dst);
}
bool ownsDFTFwdThreePass_32fc(const DFTSpec_32f* s, const qrxs32fc* src, qrxs32fc* dst) {
    return run_three32<Fwd32>(s, src, dst);
}
bool ownsDFTInvThreePass_32fc(const DFTSpec_32f* s, const qrxs32fc* src, qrxs32fc* dst) {
    return run_three32<Inv32>(s, src, dst);
}
bool ownsDFTFwdThreePass_64fc(const DFTSpec_64f* s, const qrxs64fc* src, qrxs64fc* dst) {
    return run_three<Fwd>(s, src, dst);
}
bool ownsDFTInvThreePass_64fc(const DFTSpec_64f* s, const qrxs64fc* src, qrxs64fc* dst) {
    return run_three<Inv>(s, src, dst);
}

namespace {

// The entries of the tables (the public run functions end with a call of one, dft_run.cpp): the
// plan's routine, then the scaling if the flag of the direction asks for it (the scaled transforms
// apart, so that the others keep no registers across the routine). The routine's run stays a call
// of its own: inlined here it would be a second copy of every body (about 83 KB; run_two keeps the
// first for the real transforms). A three-pass entry that called run_three (its shape tests
// again, and the arguments saved across the call for the case it turns the plan down) ran about
// 30 instructions more a call (64fc N = 90).
template <class T, class C>
QRXS_TWO_INLINE Status scale_entry(const DFTSpecHeader<T>* s, C* dst) {
    scale_in_place(s->scale, reinterpret_cast<T*>(dst), 2 * s->len);
    return Success;
}

// The runners of the table entries: the plan's routine with the twiddles it reads (in double
// precision the spread table when it holds Init's twiddles, as run_two and run_three choose).
template <class D, int F, int S>
struct TwoRun64 {
    static QRXS_TWO_INLINE Status go(const DFTSpec_64f* s, const double* in, double* out) {
        return run_two_plan<D, F, S>(s, in, out, dft_at<const double>(s, s->records[0].twiddles));
    }
};
template <class D, int F, int S>
struct TwoRun32 {
    static QRXS_TWO_INLINE void go(const DFTSpec_32f* s, const float* in, float* out) {
        TwoPass32<D, F, S>::run(in, out, dft_at<const float>(s, s->records[0].twiddles));
    }
};
template <class D, int F, int R, int S>
struct ThreeRun64 {
    static QRXS_TWO_INLINE Status go(const DFTSpec_64f* s, const double* in, double* out) {
        return run_three_known<D, F, R, S>(s, in, out);
    }
};
template <class D, int F, int R, int S>
struct ThreeRun32 {
    static QRXS_TWO_INLINE void go(const DFTSpec_32f* s, const float* in, float* out) {
        const DFTFactorRecord* r = s->records;
        ThreePass32<D, F, R, S>::run(in, out, dft_at<const float>(s, r[0].twiddles), dft_at<const float>(s, r[1].twiddles));
    }
};

template <class P, class T, class C>
[[gnu::noinline]] Status entry_scaled(const DFTSpecHeader<T>* s, const C* src, C* dst) {
    P::go(s, reinterpret_cast<const T*>(src), reinterpret_cast<T*>(dst));
    return scale_entry(s, dst);
}

template <bool Inv, class P, class T, class C>
Status entry(const DFTSpecHeader<T>* s, const C* src, C* dst) {
    if ((Inv ? s->invFlag : s->fwdFlag) != 0) return entry_scaled<P>(s, src, dst);
    // The double-precision routines return Success, so that the entry ends with a jump to them.
    if constexpr (std::is_same_v<T, double>) {
        return P::go(s, reinterpret_cast<const T*>(src), reinterpret_cast<T*>(dst));
    } else {
        P::go(s, reinterpret_cast<const T*>(src), reinterpret_cast<T*>(dst));
        return Success;
    }
}

// The tables, from the plan lists above.
template <bool Inv, class D>
constexpr DFTShortRuns_64fc two_table64() {
    DFTShortRuns_64fc t{};
    auto set = [&]<int F, int S>() { t.f[dft_two_pass_key(S, F)] = &entry<Inv, TwoRun64<D, F, S>, double, qrxs64fc>; };
#define QRXS_SET(F, S) set.template operator()<F, S>();
    QRXS_TWO_PASS_PLANS_64(QRXS_SET)
#undef QRXS_SET
    return t;
}
template <bool Inv, class D>
constexpr DFTShortRuns_32fc two_table32() {
    DFTShortRuns_32fc t{};
    auto set = [&]<int F, int S>() { t.f[dft_two_pass_key(S, F)] = &entry<Inv, TwoRun32<D, F, S>, float, qrxs32fc>; };
#define QRXS_SET(F, S) set.template operator()<F, S>();
    QRXS_TWO_PASS_PLANS_32(QRXS_SET)
#undef QRXS_SET
    return t;
}
template <bool Inv, class D>
constexpr DFTShortRuns_64fc three_table64() {
    DFTShortRuns_64fc t{};
    auto set = [&]<int F, int R, int S>() {
        t.f[dft_three_pass_key(F, R, S)] = &entry<Inv, ThreeRun64<D, F, R, S>, double, qrxs64fc>;
    };
#define QRXS_SET(F, R, S) set.template operator()<F, R, S>();
    QRXS_THREE_PASS_PLANS_64(QRXS_SET)
#undef QRXS_SET
    return t;
}
template <bool Inv, class D>
constexpr DFTShortRuns_32fc three_table32() {
    DFTShortRuns_32fc t{};
    auto set = [&]<int F, int R, int S>() {
        t.f[dft_three_pass_key(F, R, S)] = &entry<Inv, ThreeRun32<D, F, R, S>, float, qrxs32fc>;
    };
#define QRXS_SET(F, R, S) set.template operator()<F, R, S>();
    QRXS_THREE_PASS_PLANS_32(QRXS_SET)
#undef QRXS_SET
    return t;
}

}  // namespace

constinit const DFTShortRuns_64fc ownsDFTFwdTwoPassRuns_64fc = two_table64<false, Fwd>();
constinit const DFTShortRuns_64fc ownsDFTInvTwoPassRuns_64fc = two_table64<true, Inv>();
constinit const DFTShortRuns_32fc ownsDFTFwdTwoPassRuns_32fc = two_table32<false, Fwd32>();
constinit const DFTShortRuns_32fc ownsDFTInvTwoPassRuns_32fc = two_table32<true, Inv32>();
constinit const DFTShortRuns_64fc ownsDFTFwdThreePassRuns_64fc = three_table64<false, Fwd>();
constinit const DFTShortRuns_64fc ownsDFTInvThreePassRuns_64fc = three_table64<true, Inv>();
constinit const DFTShortRuns_32fc ownsDFTFwdThreePassRuns_32fc = three_table32<false, Fwd32>();
constinit const DFTShortRuns_32fc ownsDFTInvThreePassRuns_32fc = three_table32<true, Inv32>();

}  // namespace qrxs

#undef QRXS_TWO_INLINE
#undef QRXS_TWO_PASS_PLANS_64
#undef QRXS_TWO_PASS_PLANS_32
#undef QRXS_THREE_PASS_PLANS_64
#undef QRXS_THREE_PASS_PLANS_32

#pragma GCC diagnostic pop
