// Short plans in both precisions and directions: the plans 4, r, s (r, s = 3 or 5) of one block
// in one routine. Stage one takes every entry of the first pass through its 4-point butterflies and
// the twiddled radix-r pass in registers (a 4r-point step per entry, the neighbouring entries in
// the lanes of a vector); stage two is the radix-s last pass. Both work on interleaved (re, im)
// pairs; each component gets the operations the general passes give it (see dft_fwd_engine.h for
// the rewrites of the interleaved form, and dft_inv.h for the inverse butterflies), so the
// results are the same bits.
#include "transforms/dft/dft_short.h"

#include <immintrin.h>

#include "simd/fpstate.h"
#include "transforms/dft/dft_fwd_butterflies.h"
#include "transforms/dft/dft_inv.h"
#include "transforms/dft/dft_spread.h"
#include "simd/opaque.h"
#include "transforms/scale.h"

// Vector types are template arguments here; their alignment attributes are irrelevant.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace qrxs {
namespace {

#define QRXS_SHORT_INLINE inline __attribute__((always_inline))

using dftfwd::add;
using dftfwd::cst;
using dftfwd::fma;
using dftfwd::fms;
using dftfwd::mul;
using dftfwd::sub;

template <class V> using Elem = typename dftfwd::Lanes<V>::T;

// Keeps the computation of x before the code that follows (an empty statement that reads and
// writes x in a register). A butterfly pins its y0, a sum of inputs the multiply-add chains read
// too: left to the compiler it is formed last, beside its store, so those inputs stay live through
// the chains and each chain's first multiply-add overwrites a copy (of a constant or of an input)
// instead of an input at its last use. Pinned, the radix-5 butterflies (both precisions) and the
// double-precision radix-3 ones need one copy fewer each: 13-19 fewer instructions at N = 100,
// 4-6 at N = 60, 9-10 at N = 36; 1-4 % faster on Zen 3 at N = 60 and 100, 0-3 % at N = 36.
template <class V> QRXS_SHORT_INLINE void pin(V& x) { simd::opaque(x); }

// The interleaved form at every width: one or two complex values (__m128d, __m256d), two or four
// (__m128, __m256) a vector.
struct Il {
    static QRXS_SHORT_INLINE __m128d swap(__m128d x) { return _mm_permute_pd(x, 1); }
    static QRXS_SHORT_INLINE __m256d swap(__m256d x) { return _mm256_permute_pd(x, 5); }
    static QRXS_SHORT_INLINE __m128 swap(__m128 x) { return _mm_permute_ps(x, 0xB1); }
    static QRXS_SHORT_INLINE __m256 swap(__m256 x) { return _mm256_permute_ps(x, 0xB1); }
    // (x, -x) for (re, im).
    template <class V> static QRXS_SHORT_INLINE V alt(Elem<V> x) {
        if constexpr (std::is_same_v<V, __m128d>) return _mm_setr_pd(x, -x);
        else if constexpr (std::is_same_v<V, __m256d>) return _mm256_setr_pd(x, -x, x, -x);
        else if constexpr (std::is_same_v<V, __m128>) return _mm_setr_ps(x, -x, x, -x);
        else return _mm256_setr_ps(x, -x, x, -x, x, -x, x, -x);
    }
    // {re - b.im, im + b.re} of a pair a, for b given swapped.
    static QRXS_SHORT_INLINE __m128d sub_swapped(__m128d a, __m128d sb) { return _mm_addsub_pd(a, sb); }
    static QRXS_SHORT_INLINE __m256d sub_swapped(__m256d a, __m256d sb) { return _mm256_addsub_pd(a, sb); }
    static QRXS_SHORT_INLINE __m128 sub_swapped(__m128 a, __m128 sb) { return _mm_addsub_ps(a, sb); }
    static QRXS_SHORT_INLINE __m256 sub_swapped(__m256 a, __m256 sb) { return _mm256_addsub_ps(a, sb); }
};

QRXS_SHORT_INLINE __m128d fmaddsub(__m128d a, __m128d b, __m128d c) { return _mm_fmaddsub_pd(a, b, c); }
QRXS_SHORT_INLINE __m256d fmaddsub(__m256d a, __m256d b, __m256d c) { return _mm256_fmaddsub_pd(a, b, c); }
QRXS_SHORT_INLINE __m128 fmaddsub(__m128 a, __m128 b, __m128 c) { return _mm_fmaddsub_ps(a, b, c); }
QRXS_SHORT_INLINE __m256 fmaddsub(__m256 a, __m256 b, __m256 c) { return _mm256_fmaddsub_ps(a, b, c); }
QRXS_SHORT_INLINE __m128d fmsubadd(__m128d a, __m128d b, __m128d c) { return _mm_fmsubadd_pd(a, b, c); }
QRXS_SHORT_INLINE __m256d fmsubadd(__m256d a, __m256d b, __m256d c) { return _mm256_fmsubadd_pd(a, b, c); }
QRXS_SHORT_INLINE __m128 fmsubadd(__m128 a, __m128 b, __m128 c) { return _mm_fmsubadd_ps(a, b, c); }
QRXS_SHORT_INLINE __m256 fmsubadd(__m256 a, __m256 b, __m256 c) { return _mm256_fmsubadd_ps(a, b, c); }

// A point of the neighbouring entries of a vector (one entry in the half vectors: a single-
// precision one reads only its own pair), and a twiddle part at every component.
template <class V> QRXS_SHORT_INLINE V load(const Elem<V>* p) {
    if constexpr (std::is_same_v<V, __m128d>) return _mm_loadu_pd(p);
    else if constexpr (std::is_same_v<V, __m256d>) return _mm256_loadu_pd(p);
    else if constexpr (std::is_same_v<V, __m128>) return _mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(p)));
    else return _mm256_loadu_ps(p);
}
template <class V> QRXS_SHORT_INLINE V bcast(const Elem<V>* p) {
    if constexpr (std::is_same_v<V, __m128d>) return _mm_loaddup_pd(p);
    else if constexpr (std::is_same_v<V, __m256d>) return _mm256_broadcast_sd(p);
    else if constexpr (std::is_same_v<V, __m128>) return _mm_broadcast_ss(p);
    else return _mm256_broadcast_ss(p);
}

// The butterflies and the twiddle product of each direction.
struct Fwd {
    template <class V> static QRXS_SHORT_INLINE void bf4(const V* x, V* y) { dftfwd::Bf4::run_il<Il, V>(x, y); }
    // bf4 of one double-precision point set, each point in both halves of a vector: outputs
    // (y0 | y1) and (y2 | y3). The sums and differences of a half each are the fused multiply-adds
    // by +-1 of the half signs (exact products, one rounding: the same sums), so no lane moves.
    static QRXS_SHORT_INLINE void bf4_halves(const __m256d* x, __m256d& y01, __m256d& y23) {
        const __m256d a = fma(x[2], _mm256_setr_pd(1, 1, -1, -1), x[0]);  // (x0 + x2 | x0 - x2)
        const __m256d b = fma(x[3], _mm256_setr_pd(1, 1, -1, -1), x[1]);  // (x1 + x3 | d = x1 - x3)
        const __m256d bs = _mm256_permute_pd(b, 0x6);                      // (x1 + x3 | d.im, d.re)
        const __m256d sg = _mm256_setr_pd(1, 1, 1, -1);
        y01 = fma(bs, sg, a);
        y23 = _mm256_fnmadd_pd(bs, sg, a);  // a - bs·sg, the same rounding: one constant for both
    }
    template <int R, class V> static QRXS_SHORT_INLINE void bf(const V* x, V* y) {
        if constexpr (R == 3 && sizeof(Elem<V>) == 4) dftfwd::Bf3::run_il<Il, V>(x, y);
        else if constexpr (R == 3) bf3(x, y);
        else bf5(x, y);
    }
    // Bf3::run_il<Il> with y2 = t - alt(h)·d, the same rounding as t + alt(-h)·d, and y0 formed
    // before t, which can then overwrite s or x0. (In single precision it made the complex 32fc
    // N = 36 3 % faster, but the real 32f forward transforms of 72 and 120 points swing by 10-15 %
    // with where the code lands, even for identical code, so single precision keeps Bf3 until that
    // can be measured.)
    template <class V> static QRXS_SHORT_INLINE void bf3(const V* x, V* y) {
        using H = dftfwd::Half<Elem<V>>;
        const V s = add(x[1], x[2]), d = Il::swap(sub(x[1], x[2]));
        y[0] = add(s, x[0]);
        pin(y[0]);
        const V t = fma(cst<V>(H::m), s, x[0]);
        const V h = Il::alt<V>(H::h);
        y[1] = fma(h, d, t);
        y[2] = dftfwd::fnma(h, d, t);
    }
    // Bf5::run_il<Il> with y(5 - m), the add-subtract of r(m) and i(m), formed before y(m), their
    // fused multiply-add, which can then overwrite i(m) instead of a copy of it: 28 fewer register
    // copies in the double-precision N = 100 routine, 11 at N = 60, 18 in single precision at
    // N = 100 (as few as the inverse butterflies, which form y(m) first); the forward N = 100 4 %
    // faster on Zen 3 in both precisions, N = 60 1-3 %. (The order of the stores does not move
    // the operations: the butterfly's own order does.) In double precision a0 passes through the
    // statement that pins y0, so the chains that read it come after y0 and may overwrite it at
    // its last use instead of a copy of g1 or g2: at N = 100 12 instructions and the spill fewer,
    // 1-5 % faster, N = 60 neutral. (The same for the inverse butterflies and bf3 added 5-6
    // copies.)
    template <class V> static QRXS_SHORT_INLINE void bf5(const V* a, V* y) {
        using K = dftfwd::K5<Elem<V>>;
        const V c1 = cst<V>(K::c1), c2 = cst<V>(K::c2), s1 = cst<V>(K::s1), s2 = cst<V>(K::s2);
        const V g1 = add(a[1], a[4]), g2 = add(a[2], a[3]);
        const V d1 = sub(a[1], a[4]), d2 = sub(a[2], a[3]);
        y[0] = add(a[0], add(g1, g2));
        V a0 = a[0];
        if constexpr (sizeof(Elem<V>) == 8) simd::opaque(y[0], a0);
        else pin(y[0]);
        const V r1 = fma(c1, g1, fma(c2, g2, a0));
        const V r2 = fma(c2, g1, fma(c1, g2, a0));
        const V i1 = Il::swap(fma(s1, d1, mul(s2, d2)));
        const V i2 = Il::swap(fms(s2, d1, mul(s1, d2)));
        y[4] = Il::sub_swapped(r1, i1);
        y[1] = fma(i1, Il::alt<V>(1), r1);
        y[3] = Il::sub_swapped(r2, i2);
        y[2] = fma(i2, Il::alt<V>(1), r2);
    }
    // x·w: p = x.im·w.im, q = x.re·w.im rounded, then (w.re·x.re - p, w.re·x.im + q) fused.
    template <class V> static QRXS_SHORT_INLINE V twiddle(V x, V wre, V wim) {
        return fmaddsub(wre, x, mul(Il::swap(x), wim));
    }
};

// The inverse butterflies: sums of x(k)·e^(+2πi·mk/R) in the order of the inverse passes (the
// cosine chains from k = h down, the sine chains from the rounded product of d(2)).
struct Inv {
    template <class V> static QRXS_SHORT_INLINE V sub_i(V a, V st) { return fma(st, Il::alt<V>(1), a); }
    template <class V> static QRXS_SHORT_INLINE void bf4(const V* x, V* y) {
        const V p = add(x[0], x[2]), q = sub(x[0], x[2]), u = add(x[1], x[3]);
        const V v = Il::swap(sub(x[1], x[3]));
        y[0] = add(p, u);
        y[2] = sub(p, u);
        y[1] = Il::sub_swapped(q, v);
        y[3] = sub_i(q, v);
    }
    // bf4 on points in both halves, outputs (y0 | y1) and (y2 | y3) (see Fwd::bf4_halves).
    static QRXS_SHORT_INLINE void bf4_halves(const __m256d* x, __m256d& y01, __m256d& y23) {
        const __m256d p = fma(x[2], _mm256_setr_pd(1, 1, -1, -1), x[0]);  // (p | q)
        const __m256d u = fma(x[3], _mm256_setr_pd(1, 1, -1, -1), x[1]);  // (u | x1 - x3)
        const __m256d us = _mm256_permute_pd(u, 0x6);                      // (u | v)
        const __m256d sg = _mm256_setr_pd(1, 1, -1, 1);
        y01 = fma(us, sg, p);
        y23 = _mm256_fnmadd_pd(us, sg, p);
    }
    template <int R, class V> static QRXS_SHORT_INLINE void bf(const V* x, V* y) {
        using T = Elem<V>;
        if constexpr (R == 3) {
            constexpr T s3 = dft_inv_detail::Const<T>::s3;
            const V half = cst<V>(T(-0.5));
            const V t = add(x[1], x[2]), d = Il::swap(sub(x[1], x[2]));
            y[0] = add(t, x[0]);
            if constexpr (sizeof(T) == 8) {
                pin(y[0]);
                const V a = fma(half, t, x[0]);
                const V h = Il::alt<V>(s3);
                y[1] = dftfwd::fnma(h, d, a);
                y[2] = fma(h, d, a);
            } else {
                const V a = fma(half, t, x[0]);
                y[1] = fma(Il::alt<V>(-s3), d, a);
                y[2] = fma(Il::alt<V>(s3), d, a);
            }
        } else {
            using dft_inv_detail::cos_r;
            using dft_inv_detail::sin_r;
            const V s1 = add(x[1], x[4]), d1 = sub(x[1], x[4]);
            const V s2 = add(x[2], x[3]), d2 = sub(x[2], x[3]);
            y[0] = add(add(s1, s2), x[0]);
            pin(y[0]);
            auto cos_part = [&](int m) __attribute__((always_inline)) {
                return fma(cst<V>(cos_r<T, 5>(m)), s1, fma(cst<V>(cos_r<T, 5>(2 * m)), s2, x[0]));
            };
            auto sin_part = [&](int m) __attribute__((always_inline)) {
                return Il::swap(fma(cst<V>(sin_r<T, 5>(m)), d1, mul(cst<V>(sin_r<T, 5>(2 * m)), d2)));
            };
            if constexpr (sizeof(T) == 8) {
                // Both cosine chains, then both sine chains, then the outputs: the sums and
                // differences die early (at N = 100 3 register spills fewer an entry, 19
                // instructions fewer, the inverse 4 % faster on Zen 3; in single precision
                // this order cost 1 % at N = 60).
                const V a1 = cos_part(1), a2 = cos_part(2), st1 = sin_part(1), st2 = sin_part(2);
                y[1] = Il::sub_swapped(a1, st1);
                y[4] = sub_i(a1, st1);
                y[2] = Il::sub_swapped(a2, st2);
                y[3] = sub_i(a2, st2);
            } else {
#pragma GCC unroll 2
                for (int m = 1; m <= 2; ++m) {
                    const V a = cos_part(m), st = sin_part(m);
                    y[m] = Il::sub_swapped(a, st);
                    y[5 - m] = sub_i(a, st);
                }
            }
        }
    }
    // x·conj(w): (c·x.re + x.im·n, c·x.im - x.re·n), the products with n rounded first.
    template <class V> static QRXS_SHORT_INLINE V twiddle(V x, V c, V n) { return fmsubadd(c, x, mul(Il::swap(x), n)); }
};

// The plan 4, R, S: N = 4RS. The first pass's entry e (0 .. S-1) is the 4R-point sub-transform
// of the points src[e + S·i]; its 4-point transforms j (0 .. R-1) take the points i = j + R·m.
// The work area W holds block e (4R values: row q of the radix-R pass, column k) at e·4R + 4q + k,
// as interleaved pairs; the last pass takes its rows j = the blocks.
template <class D, class T, int R, int S>
struct Plan4RS {
    static constexpr bool dbl = sizeof(T) == 8;
    using V = std::conditional_t<dbl, __m256d, __m256>;
    static constexpr int C0 = 4 * R;        // count of the last pass
    static constexpr int L = dbl ? 2 : 4;   // complex values (entries, columns) of a vector

    // The real part of w(j, k) of the radix-R pass in single precision (count 4: one layout group
    // of four columns; the imaginary parts four on).
    static constexpr int tw1_re(int j, int k) { return (j - 1) * 8 + k; }
    static constexpr int tw1_im = 4;

    // The twiddles of one row for the four columns of a single-precision layout group (four real
    // parts, then four imaginary parts), each part at both components of its column: loaded into
    // both halves and spread within them. On Zen 3 that beat one lane-crossing permute of the
    // group (vpermps) by 8-14 % at N = 36, 60 and 100.
    static QRXS_SHORT_INLINE void tw_group(const T* w, V& wre, V& wim) {
        const __m256i dup = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
        wre = _mm256_permutevar_ps(_mm256_broadcast_ps(reinterpret_cast<const __m128*>(w)), dup);
        wim = _mm256_permutevar_ps(_mm256_broadcast_ps(reinterpret_cast<const __m128*>(w + 4)), dup);
    }

    // Double precision reads its twiddles from a spread table (spread_table below): for each
    // group of two columns and each row a vector of the real parts and one of the imaginary
    // parts, each part at both components of its column; the last pass's groups first, then
    // those of the radix-R pass. Loading them whole instead of spreading the pass arrays' groups
    // within the halves was 5-11 % faster at N = 36, 60 and 100 on Zen 3.
    static constexpr int kSpreadFirst = (S - 1) * C0 * 4;
    static constexpr int kSpreadValues = kSpreadFirst + (R - 1) * 16;
    static constexpr int spread_last(int j, int k) { return ((k / 2) * (S - 1) + j - 1) * 8; }
    static constexpr int spread_first(int j, int k) { return kSpreadFirst + ((k / 2) * (R - 1) + j - 1) * 8; }
    static QRXS_SHORT_INLINE void tw_spread(const T* w, V& wre, V& wim) {
        wre = _mm256_load_pd(w);
        wim = _mm256_load_pd(w + 4);
    }
    // Writes the spread table from the pass twiddle arrays tw0 (last pass) and tw1 (radix-R
    // pass), whose groups of two columns hold two real parts, then two imaginary parts.
    static void fill_spread(const T* tw0, const T* tw1, T* out) {
        auto spread = [](const T* g, T* d) {
            for (int c = 0; c < 2; ++c) {
                d[2 * c] = d[2 * c + 1] = g[c];
                d[4 + 2 * c] = d[4 + 2 * c + 1] = g[2 + c];
            }
        };
        for (int k = 0; k < C0; k += 2)
            for (int j = 1; j < S; ++j) spread(tw0 + (k / 2) * (S - 1) * 4 + (j - 1) * 4, out + spread_last(j, k));
        for (int k = 0; k < 4; k += 2)
            for (int j = 1; j < R; ++j) spread(tw1 + (k / 2) * (R - 1) * 4 + (j - 1) * 4, out + spread_first(j, k));
    }

    // Column col of the radix-R pass from the outputs X of the 4-point butterflies.
    template <class U>
    static QRXS_SHORT_INLINE void column(const U (*X)[4], const T* tw, int col, U* out) {
        U x[R];
        x[0] = X[0][col];
#pragma GCC unroll 8
        for (int j = 1; j < R; ++j) {
            const T* w = tw + tw1_re(j, col);
            x[j] = D::twiddle(X[j][col], bcast<U>(w), bcast<U>(w + tw1_im));
        }
        D::template bf<R, U>(x, out);
    }

    // Stage one in double precision, for entry e: its 4-point transforms j on whole vectors,
    // columns k, k + 1 in the halves (the twiddles of both columns from their group), row q to the
    // positions 4q + k, 4q + k + 1. (Two entries a vector, as single precision takes four, cost
    // two lane-crossing permutes a stored vector to turn entries into columns: 1-3 % slower at
    // N = 36, 60, 100 on Zen 3 with the spread table, 6 % slower before. The two column groups'
    // radix-R steps interleaved operation by operation: neutral to 3 % slower, more spills.
    // Adds in place of the multiply-adds by +-1 of bf4_halves, timed though not exact, gained only
    // 1-4 %: the multiply pipes are not what limits these routines; register copies and spills
    // are worth more. The two constants of bf4_halves as memory operands, read at each use
    // instead of held in registers: the inverse N = 100 lost its spill (0-10 % faster), the
    // forward 10 register copies (neutral), N = 36 and 60 ran 4-5 % slower on Zen 3.)
    static QRXS_SHORT_INLINE void entry(const T* src, T* W, const T* spread, int e) {
        V X[R][2];
#pragma GCC unroll 8
        for (int j = 0; j < R; ++j) {
            V y[4];
#pragma GCC unroll 4
            for (int m = 0; m < 4; ++m)
                y[m] = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(src + 2 * (e + S * (j + R * m))));
            D::bf4_halves(y, X[j][0], X[j][1]);
        }
#pragma GCC unroll 2
        for (int k = 0; k < 4; k += 2) {
            V x[R], out[R];
            x[0] = X[0][k / 2];
#pragma GCC unroll 8
            for (int j = 1; j < R; ++j) {
                V wre, wim;
                tw_spread(spread + spread_first(j, k), wre, wim);
                x[j] = D::twiddle(X[j][k / 2], wre, wim);
            }
            D::template bf<R, V>(x, out);
#pragma GCC unroll 8
            for (int q = 0; q < R; ++q) _mm256_storeu_pd(W + 2 * (e * C0 + 4 * q + k), out[q]);
        }
    }

    // Stage one in single precision for the entries e .. e + lanes - 1 of U (a half vector: entry
    // e alone, or with two = true the entries e, e + 1).
    template <class U, bool two = false>
    static QRXS_SHORT_INLINE void entries(const T* src, T* W, const T* tw, int e) {
        {
            U X[R][4];
#pragma GCC unroll 8
            for (int j = 0; j < R; ++j) {
                U y[4];
#pragma GCC unroll 4
                for (int m = 0; m < 4; ++m) {
                    const T* p = src + 2 * (e + S * (j + R * m));
                    if constexpr (two) y[m] = _mm_loadu_ps(p);
                    else y[m] = load<U>(p);
                }
                D::template bf4<U>(y, X[j]);
            }
            if constexpr (two) {
                // Two entries: row q of columns 0 .. 3 (entries e | e + 1 in each) to the positions
                // 4q .. 4q + 3 of both blocks.
                U out[4][R];
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k) column<U>(X, tw, k, out[k]);
                auto pd = [](__m128 v) __attribute__((always_inline)) { return _mm_castps_pd(v); };
#pragma GCC unroll 8
                for (int q = 0; q < R; ++q) {
                    double* d = reinterpret_cast<double*>(W + 2 * (e * C0 + 4 * q));
                    const __m128d a0 = pd(out[0][q]), a1 = pd(out[1][q]), a2 = pd(out[2][q]), a3 = pd(out[3][q]);
                    _mm256_storeu_pd(d, _mm256_set_m128d(_mm_unpacklo_pd(a2, a3), _mm_unpacklo_pd(a0, a1)));
                    _mm256_storeu_pd(d + C0, _mm256_set_m128d(_mm_unpackhi_pd(a2, a3), _mm_unpackhi_pd(a0, a1)));
                }
            } else if constexpr (sizeof(U) == 16) {
                // One entry (the low pair of each vector): its four columns in one vector, row q to the
                // positions 4q .. 4q + 3.
                auto cols = [&](int j) __attribute__((always_inline)) {
                    auto pd = [](__m128 v) __attribute__((always_inline)) { return _mm_castps_pd(v); };
                    const __m128d lo = _mm_unpacklo_pd(pd(X[j][0]), pd(X[j][1]));
                    const __m128d hi = _mm_unpacklo_pd(pd(X[j][2]), pd(X[j][3]));
                    return _mm256_castpd_ps(_mm256_set_m128d(hi, lo));
                };
                V x[R], out[R];
                x[0] = cols(0);
#pragma GCC unroll 8
                for (int j = 1; j < R; ++j) {
                    V wre, wim;
                    tw_group(tw + tw1_re(j, 0), wre, wim);
                    x[j] = D::twiddle(cols(j), wre, wim);
                }
                D::template bf<R, V>(x, out);
#pragma GCC unroll 8
                for (int q = 0; q < R; ++q) _mm256_storeu_ps(W + 2 * (e * C0 + 4 * q), out[q]);
            } else {
                // The four columns of row q: the positions 4q .. 4q + 3 of each block.
                U out[4][R];
#pragma GCC unroll 4
                for (int k = 0; k < 4; ++k) column<U>(X, tw, k, out[k]);
#pragma GCC unroll 8
                for (int q = 0; q < R; ++q) {
                    // The pairs (entries e .. e + 3 of column k) transposed to the four columns of each entry.
                    auto pd = [](__m256 v) __attribute__((always_inline)) { return _mm256_castps_pd(v); };
                    const __m256d t0 = _mm256_unpacklo_pd(pd(out[0][q]), pd(out[1][q]));
                    const __m256d t1 = _mm256_unpackhi_pd(pd(out[0][q]), pd(out[1][q]));
                    const __m256d t2 = _mm256_unpacklo_pd(pd(out[2][q]), pd(out[3][q]));
                    const __m256d t3 = _mm256_unpackhi_pd(pd(out[2][q]), pd(out[3][q]));
                    double* d = reinterpret_cast<double*>(W + 2 * (e * C0 + 4 * q));
                    _mm256_storeu_pd(d, _mm256_permute2f128_pd(t0, t2, 0x20));
                    _mm256_storeu_pd(d + C0, _mm256_permute2f128_pd(t1, t3, 0x20));
                    _mm256_storeu_pd(d + 2 * C0, _mm256_permute2f128_pd(t0, t2, 0x31));
                    _mm256_storeu_pd(d + 3 * C0, _mm256_permute2f128_pd(t1, t3, 0x31));
                }
            }
        }
    }

    // The radix-S last pass, L columns a step, the twiddles of row j for the L columns from k from
    // the spread table in double precision, from the pass array tw (count 4R, layout groups of
    // four columns) in single precision. Each step reads its S rows before it stores, so out may
    // be W. (The steps as a loop, one or two a step, measured 5-15 % slower in double precision
    // at N = 36, 60 and 100 on Zen 3. In double precision also tried, on Zen 3: the steps of
    // columns 4q first, which need only the first column group of each entry, neutral; two steps
    // interleaved operation by operation, 2-9 % slower from spills.) In double precision each row
    // is loaded once into a register (pinned there) instead of once each for its swap and its
    // multiply-add, which take their memory operands then from the twiddles: 4 loads fewer a
    // step; forward N = 100 2-6 % faster on Zen 3, N = 36 and 60 0-2 %, the inverse neutral.
    // (The row loaded by an asm statement of its own instead of pinned after an intrinsic load:
    // 10-21 register copies fewer at N = 60 and 100, yet N = 60 0-2 % faster, N = 100 1-2 % and
    // the forward N = 36 5-7 % slower.)
    static QRXS_SHORT_INLINE void last(const T* W, T* out, const T* tw) {
#pragma GCC unroll 16
        for (int k = 0; k < C0; k += L) {
            V x[S], y[S];
            x[0] = load<V>(W + 2 * k);
#pragma GCC unroll 4
            for (int j = 1; j < S; ++j) {
                V wre, wim;
                if constexpr (dbl) tw_spread(tw + spread_last(j, k), wre, wim);
                else tw_group(tw + (k / 4) * (S - 1) * 8 + (j - 1) * 8, wre, wim);
                V xj = load<V>(W + 2 * (j * C0 + k));
                if constexpr (dbl) pin(xj);
                x[j] = D::twiddle(xj, wre, wim);
            }
            D::template bf<S, V>(x, y);
#pragma GCC unroll 5
            for (int q = 0; q < S; ++q) {
                if constexpr (dbl) _mm256_storeu_pd(out + 2 * (q * C0 + k), y[q]);
                else _mm256_storeu_ps(out + 2 * (q * C0 + k), y[q]);
            }
        }
    }

    // Double precision, with the spread table. (Both runs return Success, so that the run
    // functions end with a jump to them, with no frame of their own; the spread table first, so
    // that src and dst stay in the registers they come in.)
    static Status run(const T* spread, const T* src, T* dst, T* W) {
        // The last entry first, then the others one a loop step: the loop keeps one entry's
        // values in the registers (4 spilled vectors at N = 100 instead of 18-28 with the
        // entries unrolled, whose forward form then ran 5-10 % slower than the inverse).
        // The entries unrolled in pairs or all in order e = 0 .. S - 1, or the pair loop not
        // unrolled, measured 2-20 % slower at N = 100 on Zen 3; the last entry as the first step
        // of the loop (one copy of the code) spilled 9x more and ran 8-20 % slower.
        entry(src, W, spread, S - 1);
#pragma GCC unroll 1
        for (int e = 0; e < S - 1; ++e) entry(src, W, spread, e);
        last(W, dst, spread);
        return Success;
    }

    // Single precision.
    static Status run(const DFTSpecHeader<T>* s, const T* src, T* dst, T* W) {
        const T* tw1 = dft_at<const T>(s, s->records[1].twiddles);
        // The last entry alone (S is odd) first, then whole vectors of entries (two in a half
        // vector where four are too many). Every step of the last pass reads a row of each
        // entry; with the half-vector entry (the longest chain of stage one) done last those
        // steps waited on it: done first, its latency hides under the others (N = 100 in
        // double, when it ran the same way, 190 -> 148 ns inverse, 162 -> 147 forward, on
        // Zen 3). Ordering the last pass's steps by the column groups stage one completes
        // first measured neutral.
        static_assert(S % 2 == 1, "one entry left");
        entries<__m128>(src, W, tw1, S - 1);
#pragma GCC unroll 4
        for (int e = 0; e + L <= S; e += L) entries<V>(src, W, tw1, e);
        if constexpr (S % L == 3) entries<__m128, true>(src, W, tw1, S - 3);
        last(W, dst, dft_at<const T>(s, s->records[0].twiddles));
        return Success;
    }
};

// The double-precision spread table of the plan 4, R, S (dft_spread.h), in the layout of
// Plan4RS::fill_spread.
template <int R, int S>
using SpreadTable = DFTSpreadTable<4, R, S>;
static_assert(SpreadTable<3, 5>::kValues == Plan4RS<Fwd, double, 3, 5>::kSpreadValues &&
              SpreadTable<5, 5>::last(2, 4) == Plan4RS<Fwd, double, 5, 5>::spread_last(2, 4) &&
              SpreadTable<5, 5>::first(2, 2) == Plan4RS<Fwd, double, 5, 5>::spread_first(2, 2));

// The process-wide spread tables of the three plans, for T = N and T = 2N, built when the library
// loads (their constructors read constant data only), so a run only reads them: it writes nothing
// outside the caller's memory and takes no lock.
const SpreadTable<3, 3> kSpread36(36), kSpread72(72);
const SpreadTable<3, 5> kSpread60(60), kSpread120(120);
const SpreadTable<5, 5> kSpread100(100), kSpread200(200);

// The spread table of the plan 4, R, S for the transform length T; null for a T that has none.
template <int R, int S>
QRXS_SHORT_INLINE const SpreadTable<R, S>* spread_table(int T) {
    constexpr int N = 4 * R * S;
    const SpreadTable<R, S>* t = nullptr;
    if constexpr (N == 36) t = T == 36 ? &kSpread36 : T == 72 ? &kSpread72 : nullptr;
    else if constexpr (N == 60) t = T == 60 ? &kSpread60 : T == 120 ? &kSpread120 : nullptr;
    else t = T == 100 ? &kSpread100 : T == 200 ? &kSpread200 : nullptr;
    static_assert(N == 36 || N == 60 || N == 100);
    return t;
}

// A plan whose twiddles are not those of the process-wide table: its own spread on the stack.
template <class D, int R, int S>
[[gnu::noinline]] Status run_own_spread(const DFTSpec_64f* s, const double* in, double* out, double* W) {
    using P = Plan4RS<D, double, R, S>;
    alignas(64) double spread[P::kSpreadValues];
    P::fill_spread(dft_at<const double>(s, s->records[0].twiddles), dft_at<const double>(s, s->records[1].twiddles),
                   spread);
    return P::run(spread, in, out, W);
}

// Plans 4, 3, 5, 4, 5, 5 and 4, 3, 3.
// (lenN: the length is known to be N = 4RS, a complex transform's, so the table is that of N.)
template <class D, class T, int R, int S, bool lenN = false>
QRXS_SHORT_INLINE Status run_plan(const DFTSpecHeader<T>* s, const T* in, T* out, T* W) {
    if constexpr (sizeof(T) == 8) {
        const uint32_t o0 = s->records[0].twiddles, o1 = s->records[1].twiddles;
        const SpreadTable<R, S>* t = spread_table<R, S>(lenN ? 4 * R * S : s->len);
        // The arrays as Init lays them out (else the plan's own spread): the checks then read
        // from the first one without choosing their array, 6 instructions fewer.
        if (t && o1 - o0 == sizeof(T) * SpreadTable<R, S>::kGap && t->holds_laid(dft_at<const T>(s, o0)))
            return Plan4RS<D, T, R, S>::run(t->v, in, out, W);
        return run_own_spread<D, R, S>(s, in, out, W);
    } else {
        return Plan4RS<D, T, R, S>::run(s, in, out, W);
    }
}

// The plan 4, R, S of a complex transform of length 4RS. (64fc N = 60 took 744 instructions a
// run through the public function with the plan's radices and length tested again here and the
// check positions choosing their array, 717 now, of which the routine 618. In a standalone
// timer on Zen 3 the routine alone ran 59.5 ns at N = 60 and 108 ns at 100 against 65 and 111
// through the public function before, so the dispatch was 3-8 % of a run. Not done: the
// record words compared 64 bits at a time, 4 instructions fewer, one load across a cache line in
// double precision.)
template <class D, int R, int S, bool lenN = true, class T, class C>
QRXS_SHORT_INLINE Status run_known_len(const DFTSpecHeader<T>* s, const C* src, C* dst, uint8_t* buffer) {
    const T* in = reinterpret_cast<const T*>(src);
    T* out = reinterpret_cast<T*>(dst);
    T* W = src == dst ? reinterpret_cast<T*>(buffer) : out;
    return run_plan<D, T, R, S, lenN>(s, in, out, W);
}

// A plan dft_short_plan accepts, its spread table found by the length the header holds.
template <class D, class T, class C>
QRXS_SHORT_INLINE Status run_known(const DFTSpecHeader<T>* s, const C* src, C* dst, uint8_t* buffer) {
    const int S = s->records[0].radix, R = s->records[1].radix;
    if (S == 3) return run_known_len<D, 3, 3, false>(s, src, dst, buffer);
    if (R == 3) return run_known_len<D, 3, 5, false>(s, src, dst, buffer);
    return run_known_len<D, 5, 5, false>(s, src, dst, buffer);
}

template <class D, class T, class C>
bool run_short(const DFTSpecHeader<T>* s, const C* src, C* dst, uint8_t* buffer) {
    if (!dft_short_plan(s)) return false;
    run_known<D>(s, src, dst, buffer);
    return true;
}

template <class D, int R, int S, class T, class C>
[[gnu::noinline]] Status run_len_scaled(const DFTSpecHeader<T>* s, const C* src, C* dst, uint8_t* buffer) {
    run_known_len<D, R, S>(s, src, dst, buffer);
    scale_in_place(s->scale, reinterpret_cast<T*>(dst), 2 * s->len);
    return Success;
}

// The scaled transforms apart, so that the others keep no registers across the routine.
template <class D, int R, int S, class T, class C>
QRXS_SHORT_INLINE Status run_len(const DFTSpecHeader<T>* s, const C* src, C* dst, uint8_t* buffer) {
    if ((std::is_same_v<D, Inv> ? s->invFlag : s->fwdFlag) != 0)
        return run_len_scaled<D, R, S>(s, src, dst, buffer);
    return run_known_len<D, R, S>(s, src, dst, buffer);
}

}  // namespace

bool ownsDFTFwdShort_32fc(const DFTSpec_32f* s, const qrxs32fc* src, qrxs32fc* dst, uint8_t* buffer) {
    return run_short<Fwd>(s, src, dst, buffer);
}
bool ownsDFTInvShort_32fc(const DFTSpec_32f* s, const qrxs32fc* src, qrxs32fc* dst, uint8_t* buffer) {
    return run_short<Inv>(s, src, dst, buffer);
}
bool ownsDFTFwdShort_64fc(const DFTSpec_64f* s, const qrxs64fc* src, qrxs64fc* dst, uint8_t* buffer) {
    return run_short<Fwd>(s, src, dst, buffer);
}
bool ownsDFTInvShort_64fc(const DFTSpec_64f* s, const qrxs64fc* src, qrxs64fc* dst, uint8_t* buffer) {
    return run_short<Inv>(s, src, dst, buffer);
}
template <bool I, int R, int S>
Status ownsDFTShortRun_32fc(const DFTSpec_32f* s, const qrxs32fc* src, qrxs32fc* dst, uint8_t* buffer) {
    return run_len<std::conditional_t<I, Inv, Fwd>, R, S>(s, src, dst, buffer);
}
template <bool I, int R, int S>
Status ownsDFTShortRun_64fc(const DFTSpec_64f* s, const qrxs64fc* src, qrxs64fc* dst, uint8_t* buffer) {
    return run_len<std::conditional_t<I, Inv, Fwd>, R, S>(s, src, dst, buffer);
}
#define QRXS_SHORT_RUNS(I)                                                                           \
    template Status ownsDFTShortRun_32fc<I, 3, 3>(const DFTSpec_32f*, const qrxs32fc*, qrxs32fc*, uint8_t*); \
    template Status ownsDFTShortRun_32fc<I, 3, 5>(const DFTSpec_32f*, const qrxs32fc*, qrxs32fc*, uint8_t*); \
    template Status ownsDFTShortRun_32fc<I, 5, 5>(const DFTSpec_32f*, const qrxs32fc*, qrxs32fc*, uint8_t*); \
    template Status ownsDFTShortRun_64fc<I, 3, 3>(const DFTSpec_64f*, const qrxs64fc*, qrxs64fc*, uint8_t*); \
    template Status ownsDFTShortRun_64fc<I, 3, 5>(const DFTSpec_64f*, const qrxs64fc*, qrxs64fc*, uint8_t*); \
    template Status ownsDFTShortRun_64fc<I, 5, 5>(const DFTSpec_64f*, const qrxs64fc*, qrxs64fc*, uint8_t*);
QRXS_SHORT_RUNS(false)
QRXS_SHORT_RUNS(true)
#undef QRXS_SHORT_RUNS

}  // namespace qrxs

#undef QRXS_SHORT_INLINE

#pragma GCC diagnostic pop
