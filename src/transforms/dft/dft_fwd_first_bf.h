// The butterflies of the merged first-pass radices 6, 8 and 16 of the forward mixed-radix DFT:
// the first-pass kernels and the fused short plans both take them, so both compute the same
// operations in the same order.
#pragma once

#include "transforms/dft/dft_fwd_butterflies.h"
#include "simd/opaque.h"

#include <type_traits>
#include <utility>

// Vector types are template arguments here; their alignment attributes are irrelevant.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

// In an unnamed namespace, as they were in the first-pass kernels' file: each file that takes them
// has its own copy, so the compiler's inlining choices stay those of a file-local function.
namespace qrxs::dftfwd {
namespace {

template <class T> struct K8;
template <> struct K8<float> {
    static constexpr float C = f32(0x3F3504F3u);  // cos(π/4)
    static constexpr float S = f32(0x3EC3EF15u);  // sin(π/8)
    static constexpr float K = f32(0x3F6C835Eu);  // cos(π/8)
};
template <> struct K8<double> {
    static constexpr double C = f64(0x3FE6A09E667F3BCDull);
    static constexpr double S = f64(0x3FD87DE2A6AEA963ull);
    static constexpr double K = f64(0x3FED906BCF328D46ull);
};

// a - (-i·b) and a + (-i·b), with -i·b = (b.im, -b.re).
template <class V> inline CV<V> sub_mi(CV<V> a, CV<V> b) { return {sub(a.re, b.im), add(a.im, b.re)}; }
template <class V> inline CV<V> add_mi(CV<V> a, CV<V> b) { return {add(a.re, b.im), sub(a.im, b.re)}; }
template <class V> inline CV<V> scale(CV<V> a, V m) { return {mul(a.re, m), mul(a.im, m)}; }
template <class V> inline CV<V> fmac(V m, CV<V> a, CV<V> b) { return {fma(m, a.re, b.re), fma(m, a.im, b.im)}; }
template <class V> inline CV<V> fmsc(V m, CV<V> a, CV<V> b) { return {fms(m, a.re, b.re), fms(m, a.im, b.im)}; }
template <class V> inline CV<V> fnmac(V m, CV<V> a, CV<V> b) { return {fnma(m, a.re, b.re), fnma(m, a.im, b.im)}; }

// The same on interleaved vectors: the component operations of the split form.
template <class V> inline IV<V> sub_mi(IV<V> a, IV<V> b) { return {sub_swapped_mi<IlForm>(a.v, IlForm::swap(b.v))}; }
template <class V> inline IV<V> add_mi(IV<V> a, IV<V> b) { return {add_swapped_mi<IlForm>(a.v, IlForm::swap(b.v))}; }
template <class V> inline IV<V> scale(IV<V> a, V m) { return {mul(a.v, m)}; }
template <class V> inline IV<V> fmac(V m, IV<V> a, IV<V> b) { return {fma(m, a.v, b.v)}; }
template <class V> inline IV<V> fmsc(V m, IV<V> a, IV<V> b) { return {fms(m, a.v, b.v)}; }
template <class V> inline IV<V> fnmac(V m, IV<V> a, IV<V> b) { return {fnma(m, a.v, b.v)}; }

// The lane type of a complex vector of either form.
template <class V> V lane_type(CV<V>);
template <class V> V lane_type(IV<V>);
template <class Z> using LaneOf = decltype(lane_type(Z{}));

#define QRXS_FIRST_INLINE __attribute__((always_inline))

// f(0) .. f(N - 1), written out when U, else as a loop. Written out, the 4 x 4 stages stay in
// registers; a loop is shorter where the points are gathered lane by lane and would otherwise
// all be live at once (single precision in split form).
template <bool U, int N, class F> [[gnu::always_inline]] inline void repeat(F&& f) {
    if constexpr (U)
        [&]<int... k>(std::integer_sequence<int, k...>) QRXS_FIRST_INLINE {
            (f(k), ...);
        }(std::make_integer_sequence<int, N>{});
    else
        for (int k = 0; k < N; ++k) f(k);
}
// Point m of a butterfly's input: an array, or a loader called where the point is first used
// (the loads then interleave with the first stage instead of keeping every point live).
template <class In> [[gnu::always_inline]] inline auto at(const In& x, int m) {
    if constexpr (std::is_pointer_v<In> || std::is_array_v<In>) return x[m];
    else return x(m);
}

// Split form: the stages are written out except for gathered single-precision vectors. The
// points are loaded where they are first used for runs in single and gathers in double
// precision, else all before the butterfly starts (as measured fastest).
template <class V> constexpr bool kGatheredUnrolled = !std::is_same_v<V, __m256>;
template <class V, bool direct> constexpr bool kLoadWhereUsed = std::is_same_v<V, __m256> == direct;
template <class V> struct Points {
    V p[16];
    [[gnu::always_inline]] V operator()(int m) const { return p[m]; }
};
template <int R, class Ld> [[gnu::always_inline]] inline auto loaded(const Ld& x) {
    Points<decltype(x(0))> a;
    repeat<true, R>([&](int m) QRXS_FIRST_INLINE { a.p[m] = x(m); });
    return a;
}

// 6 = 2 · 3 without twiddles.
struct Bf6 {
    static constexpr int R = 6;
    template <class In, class Z> static void body(const In& x, Z* X) {
        Z A[3], B[3];
        dft3(at(x, 0), at(x, 2), at(x, 4), A[0], A[1], A[2]);
        dft3(at(x, 3), at(x, 5), at(x, 1), B[0], B[1], B[2]);
        X[0] = cadd(A[0], B[0]), X[3] = csub(A[0], B[0]);
        X[4] = cadd(A[1], B[1]), X[1] = csub(A[1], B[1]);
        X[2] = cadd(A[2], B[2]), X[5] = csub(A[2], B[2]);
    }
    template <class V> static void run(const CV<V>* x, CV<V>* X) { body(x, X); }
    template <class V> [[gnu::always_inline]] static inline void run_iv(const IV<V>* x, IV<V>* X) { body(x, X); }
    template <class V, class Ld> [[gnu::always_inline]] static inline void run_iv_load(const Ld& x, IV<V>* X) {
        body(x, X);
    }
};

// Plain radix 8: two 4-point DFTs, the odd one multiplied by W8^k (1, C - iC, -i, -C - iC).
struct Bf8 {
    static constexpr int R = 8;
    template <bool U, class In, class Z> static void body(const In& x, Z* X) {
        using T = typename Lanes<LaneOf<Z>>::T;
        constexpr T C = K8<T>::C;
        Z E[4], O[4];
        dft4(at(x, 0), at(x, 2), at(x, 4), at(x, 6), E);
        dft4(at(x, 1), at(x, 3), at(x, 5), at(x, 7), O);
        const Z P[4] = {cmulc(O[0], T(1), T(0)), cmulc(O[1], C, -C), cmulc(O[2], T(0), T(-1)), cmulc(O[3], -C, -C)};
        repeat<U, 4>([&](int k) QRXS_FIRST_INLINE { X[k] = cadd(E[k], P[k]), X[k + 4] = csub(E[k], P[k]); });
    }
    template <class V> static void run(const CV<V>* x, CV<V>* X) { body<kGatheredUnrolled<V>>(x, X); }
    template <class V> static void run_direct(const CV<V>* x, CV<V>* X) { body<true>(x, X); }
    template <class V, class Ld> [[gnu::always_inline]] static inline void run_load(const Ld& x, CV<V>* X) {
        if constexpr (kLoadWhereUsed<V, false>) body<kGatheredUnrolled<V>>(x, X);
        else body<kGatheredUnrolled<V>>(loaded<R>(x), X);
    }
    template <class V, class Ld> [[gnu::always_inline]] static inline void run_direct_load(const Ld& x, CV<V>* X) {
        if constexpr (kLoadWhereUsed<V, true>) body<true>(x, X);
        else body<true>(loaded<R>(x), X);
    }
    template <class V> [[gnu::always_inline]] static inline void run_iv(const IV<V>* x, IV<V>* X) { body<true>(x, X); }
    template <class V, class Ld> [[gnu::always_inline]] static inline void run_iv_load(const Ld& x, IV<V>* X) {
        body<true>(x, X);
    }
};

// Paired radix 8 of the interleaved double-precision pass. (The twiddled radix-3 pass of count 8
// that follows it at N = 2016 fused into it, the three transforms of an entry pair held for the
// radix-3 steps of their columns, so the work area is written once: 6 % slower on Zen 3. The
// last sums, X0, X4, e and f, as multiply-adds by 1 to move them from the add pipes, which
// carry the sums and shuffles, to the idle multiply pipes: N = 1000 and 2016 unchanged.)
struct Bf8Paired {
    static constexpr int R = 8;
    // Point m loaded once: from a loader, a register value the compiler cannot load again from
    // memory, taken where its pair is first used. (Otherwise GCC folds each load into both the
    // sum and the difference, sixteen loads for eight points: with these, the radix-8 first pass
    // of N = 1000 and 2016 4-6 % slower. All eight loaded so before the butterfly, it spills.)
    template <class In> [[gnu::always_inline]] static inline auto once(const In& x, int m) {
        auto v = at(x, m);
        if constexpr (!std::is_pointer_v<In> && !std::is_array_v<In>) simd::opaque(v.v);
        return v;
    }
    template <class In, class Z> static void body(const In& x, Z* X) {
        using V = LaneOf<Z>;
        const V C = cst<V>(K8<typename Lanes<V>::T>::C);
        const Z x0 = once(x, 0), x4 = once(x, 4);
        const Z s04 = cadd(x0, x4), d04 = csub(x0, x4);
        const Z x2 = once(x, 2), x6 = once(x, 6);
        const Z s26 = cadd(x2, x6), d62 = csub(x6, x2);
        const Z x1 = once(x, 1), x5 = once(x, 5);
        const Z s15 = cadd(x1, x5), d15 = csub(x1, x5);
        const Z x3 = once(x, 3), x7 = once(x, 7);
        const Z s37 = cadd(x3, x7), d73 = csub(x7, x3);
        const Z r = scale(d73, C);
        const Z u = fmac(C, d15, r), v = fnmac(C, d15, r);
        const Z p = cadd(d62, v), q = csub(v, d62), t = csub(s37, s15);
        const Z a = cadd(s04, s26), b = cadd(s15, s37), c = csub(s04, s26);
        X[0] = cadd(a, b), X[4] = csub(a, b);
        X[2] = sub_mi(c, t), X[6] = add_mi(c, t);
        const Z e = cadd(d04, u), f = csub(d04, u);
        X[1] = sub_mi(e, p), X[7] = add_mi(e, p), X[3] = sub_mi(f, q), X[5] = add_mi(f, q);
    }
    template <class V> static void run(const CV<V>* x, CV<V>* X) { body(x, X); }
    template <class V> static void run_single(const CV<V>* x, CV<V>* X) { Bf8::run<V>(x, X); }
    template <class V> [[gnu::always_inline]] static inline void run_iv(const IV<V>* x, IV<V>* X) { body(x, X); }
    template <class V, class Ld> [[gnu::always_inline]] static inline void run_iv_load(const Ld& x, IV<V>* X) {
        body(x, X);
    }
    template <class V> [[gnu::always_inline]] static inline void run_single_iv(const IV<V>* x, IV<V>* X) {
        Bf8::body<true>(x, X);
    }
    // (The single form's points loaded once as well, through once(): N = 1000 and 2016 25-35 %
    // slower, where the inverse's single form gains.)
    template <class V, class Ld> [[gnu::always_inline]] static inline void run_single_iv_load(const Ld& x, IV<V>* X) {
        Bf8::body<true>(x, X);
    }
};

// Plain radix 16: 4 × 4 with the inner twiddles W16^(m·k), formed for every lane.
struct Bf16 {
    static constexpr int R = 16;
    template <bool U, class In, class Z> static void body(const In& x, Z* X) {
        using T = typename Lanes<LaneOf<Z>>::T;
        constexpr T C = K8<T>::C, S = K8<T>::S, K = K8<T>::K;
        static constexpr T wr[3][4] = {{1, K, C, S}, {1, C, 0, -C}, {1, S, -C, -K}};
        static constexpr T wi[3][4] = {{0, -S, -C, -K}, {0, -C, -1, -C}, {0, -K, -C, S}};
        Z A[4][4];
        repeat<U, 4>([&](int m) QRXS_FIRST_INLINE { dft4(at(x, m), at(x, m + 4), at(x, m + 8), at(x, m + 12), A[m]); });
        repeat<U, 3>([&](int m) QRXS_FIRST_INLINE {
            repeat<U, 4>([&](int k) QRXS_FIRST_INLINE { A[m + 1][k] = cmulc(A[m + 1][k], wr[m][k], wi[m][k]); });
        });
        // Outputs k, k + 4, k + 8, k + 12: the 4-point DFT of column k.
        repeat<U, 4>([&](int k) QRXS_FIRST_INLINE {
            Z Y[4];
            dft4(A[0][k], A[1][k], A[2][k], A[3][k], Y);
            X[k] = Y[0], X[k + 4] = Y[1], X[k + 8] = Y[2], X[k + 12] = Y[3];
        });
    }
    template <class V> static void run(const CV<V>* x, CV<V>* X) { body<kGatheredUnrolled<V>>(x, X); }
    template <class V> static void run_direct(const CV<V>* x, CV<V>* X) { body<true>(x, X); }
    template <class V, class Ld> [[gnu::always_inline]] static inline void run_load(const Ld& x, CV<V>* X) {
        if constexpr (kLoadWhereUsed<V, false>) body<kGatheredUnrolled<V>>(x, X);
        else body<kGatheredUnrolled<V>>(loaded<R>(x), X);
    }
    template <class V, class Ld> [[gnu::always_inline]] static inline void run_direct_load(const Ld& x, CV<V>* X) {
        if constexpr (kLoadWhereUsed<V, true>) body<true>(x, X);
        else body<true>(loaded<R>(x), X);
    }
    template <class V> [[gnu::always_inline]] static inline void run_iv(const IV<V>* x, IV<V>* X) { body<true>(x, X); }
    template <class V, class Ld> [[gnu::always_inline]] static inline void run_iv_load(const Ld& x, IV<V>* X) {
        body<true>(x, X);
    }
};

// Paired radix 16 of the interleaved double-precision pass.
struct Bf16Paired {
    static constexpr int R = 16;
    template <class In, class Z> static void body(const In& x, Z* X) {
        using V = LaneOf<Z>;
        using T = typename Lanes<V>::T;
        const V C = cst<V>(K8<T>::C), S = cst<V>(K8<T>::S), K = cst<V>(K8<T>::K);
        // Points m and m + 8 loaded once (see Bf8Paired::once), g taken with a and d.
        Z a[8], d[8], g[8];
        repeat<true, 8>([&](int m) QRXS_FIRST_INLINE {
            const Z xm = Bf8Paired::once(x, m), xn = Bf8Paired::once(x, m + 8);
            a[m] = cadd(xm, xn), d[m] = csub(xm, xn);
            if (m >= 4) g[m] = csub(xn, xm);
        });
        const auto put = [X](int k, Z v) QRXS_FIRST_INLINE { X[k] = v; };
        even(a, C, put);
        odd(d, g, C, S, K, put);
    }
    // The even outputs 0, 2, .., 14 from the sums a[m] = x[m] + x[m + 8], handed to put(k, X_k).
    template <class Z, class V, class Put> QRXS_FIRST_INLINE static inline void even(const Z* a, V C, const Put& put) {
        const Z s0 = cadd(a[0], a[4]), s1 = cadd(a[1], a[5]), s2 = cadd(a[2], a[6]), s3 = cadd(a[3], a[7]);
        const Z t = csub(s3, s1), s02 = cadd(s0, s2), s13 = cadd(s1, s3), t02 = csub(s0, s2);
        put(0, cadd(s02, s13)), put(8, csub(s02, s13));
        put(4, sub_mi(t02, t)), put(12, add_mi(t02, t));
        Z e[4];
        repeat<true, 4>([&](int m) QRXS_FIRST_INLINE { e[m] = csub(a[m], a[m + 4]); });
        const Z r = scale(e[3], C);
        const Z u = fmsc(C, e[1], r), v = fmac(C, e[1], r);
        const Z eu = cadd(e[0], u), fu = csub(e[0], u), ev = cadd(e[2], v), fv = csub(e[2], v);
        put(2, add_mi(eu, ev)), put(14, sub_mi(eu, ev));
        put(6, sub_mi(fu, fv)), put(10, add_mi(fu, fv));
    }
    // The odd outputs from the differences d[m] = x[m] - x[m + 8] and g[m] = x[m + 8] - x[m]
    // (m = 4 .. 7), handed to put(k, X_k).
    template <class Z, class V, class Put>
    QRXS_FIRST_INLINE static inline void odd(const Z* d, const Z* g, V C, V S, V K, const Put& put) {
        const Z g4 = g[4], g5 = g[5], g6 = g[6], g7 = g[7];
        const Z g6c = scale(g6, C);
        const Z p = fmac(C, d[2], g6c), q = fnmac(C, d[2], g6c);
        const Z r1 = fmac(K, d[1], scale(g5, S)), r3 = fmac(S, d[3], scale(g7, K));
        const Z r5 = fmsc(K, g5, scale(d[1], S)), r7 = fmsc(S, g7, scale(d[3], K));
        const Z dp = cadd(d[0], p), dm = csub(d[0], p), gp = cadd(g4, q), gm = csub(g4, q);
        const Z r13 = cadd(r1, r3), r57 = cadd(r5, r7), m57 = csub(r5, r7), m31 = csub(r3, r1);
        const Z A1 = cadd(dp, r13), B1 = cadd(gp, r57);
        put(1, sub_mi(A1, B1)), put(15, add_mi(A1, B1));
        const Z A7 = csub(dp, r13), B7 = csub(r57, gp);
        put(7, sub_mi(A7, B7)), put(9, add_mi(A7, B7));
        const Z A3 = csub(dm, m57), B3 = csub(m31, gm);
        put(3, sub_mi(A3, B3)), put(13, add_mi(A3, B3));
        const Z A5 = cadd(dm, m57), B5 = cadd(gm, m31);
        put(5, sub_mi(A5, B5)), put(11, add_mi(A5, B5));
    }
    template <class V> static void run(const CV<V>* x, CV<V>* X) { body(x, X); }
    template <class V> static void run_single(const CV<V>* x, CV<V>* X) { Bf16::run<V>(x, X); }
    template <class V> [[gnu::always_inline]] static inline void run_iv(const IV<V>* x, IV<V>* X) { body(x, X); }
    template <class V, class Ld> [[gnu::always_inline]] static inline void run_iv_load(const Ld& x, IV<V>* X) {
        body(x, X);
    }
    template <class V> [[gnu::always_inline]] static inline void run_single_iv(const IV<V>* x, IV<V>* X) {
        Bf16::body<true>(x, X);
    }
    template <class V, class Ld> [[gnu::always_inline]] static inline void run_single_iv_load(const Ld& x, IV<V>* X) {
        Bf16::body<true>([&](int m) QRXS_FIRST_INLINE { return Bf8Paired::once(x, m); }, X);
    }
};

}  // namespace
}  // namespace qrxs::dftfwd

#undef QRXS_FIRST_INLINE

#pragma GCC diagnostic pop
