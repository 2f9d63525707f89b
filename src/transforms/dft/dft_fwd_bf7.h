// The radix-7 butterfly of the forward mixed-radix DFT: the radix-7 kernels and the fused short
// plans both take it, so both compute the same operations in the same order.
#pragma once

#include "transforms/dft/dft_fwd_butterflies.h"

// Vector types are template arguments here; their alignment attributes are irrelevant.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

// In an unnamed namespace, as it was in the radix-7 kernels' file: each file that takes it has
// its own copy, so the compiler's inlining choices stay those of a file-local function.
namespace qrxs::dftfwd {
namespace {

template <class T> struct K7;
template <> struct K7<float> {
    static constexpr float c1 = f32(0x3F1F9D07u), c2 = f32(0xBE63DC87u), c3 = f32(0xBF66A5E5u);
    static constexpr float s1 = f32(0x3F48261Cu), s2 = f32(0x3F7994E0u), s3 = f32(0x3EDE2602u);
};
// The cosines and sines of the double-precision angles 2π/7, 4π/7, 6π/7, used as stored: c1, c3
// and c2, s3 lie one and two units in the last place from the nearest doubles of the exact values.
template <> struct K7<double> {
    static constexpr double c1 = f64(0x3FE3F3A0E28BEDD2ull), c2 = f64(0xBFCC7B90E3024580ull),
                            c3 = f64(0xBFECD4BCA9CB5C70ull);
    static constexpr double s1 = f64(0x3FE904C37505DE4Bull), s2 = f64(0x3FEF329C0558E969ull),
                            s3 = f64(0x3FDBC4C04D71ABC3ull);
};

struct Bf7 {
    static constexpr int R = 7;
    template <class V> [[gnu::always_inline]] static inline void run(const CV<V>* a, CV<V>* y) {
        using K = K7<typename Lanes<V>::T>;
        const V c1 = cst<V>(K::c1), c2 = cst<V>(K::c2), c3 = cst<V>(K::c3);
        const V s1 = cst<V>(K::s1), s2 = cst<V>(K::s2), s3 = cst<V>(K::s3);
        const CV<V> g1 = cadd(a[1], a[6]), g2 = cadd(a[2], a[5]), g3 = cadd(a[3], a[4]);
        const CV<V> d1 = csub(a[1], a[6]), d2 = csub(a[2], a[5]), d3 = csub(a[3], a[4]);
        y[0] = cadd(a[0], cadd(g3, cadd(g1, g2)));
        // Per component: cosine sums from a0 (σ3 term first), sine sums from the rounded δ2 product.
        const V r1r = fma(c1, g1.re, fma(c2, g2.re, fma(c3, g3.re, a[0].re)));
        const V r1i = fma(c1, g1.im, fma(c2, g2.im, fma(c3, g3.im, a[0].im)));
        const V r2r = fma(c2, g1.re, fma(c3, g2.re, fma(c1, g3.re, a[0].re)));
        const V r2i = fma(c2, g1.im, fma(c3, g2.im, fma(c1, g3.im, a[0].im)));
        const V r3r = fma(c3, g1.re, fma(c1, g2.re, fma(c2, g3.re, a[0].re)));
        const V r3i = fma(c3, g1.im, fma(c1, g2.im, fma(c2, g3.im, a[0].im)));
        const V t1r = fma(s3, d3.re, fma(s1, d1.re, mul(s2, d2.re)));
        const V t1i = fma(s3, d3.im, fma(s1, d1.im, mul(s2, d2.im)));
        const V t2r = fnma(s1, d3.re, fms(s2, d1.re, mul(s3, d2.re)));
        const V t2i = fnma(s1, d3.im, fms(s2, d1.im, mul(s3, d2.im)));
        const V t3r = fma(s2, d3.re, fms(s3, d1.re, mul(s1, d2.re)));
        const V t3i = fma(s2, d3.im, fms(s3, d1.im, mul(s1, d2.im)));
        // y_k = R_k - i·T_k, y_(7-k) = R_k + i·T_k.
        y[1] = {add(r1r, t1i), sub(r1i, t1r)};
        y[6] = {sub(r1r, t1i), add(r1i, t1r)};
        y[2] = {add(r2r, t2i), sub(r2i, t2r)};
        y[5] = {sub(r2r, t2i), add(r2i, t2r)};
        y[3] = {add(r3r, t3i), sub(r3i, t3r)};
        y[4] = {sub(r3r, t3i), add(r3i, t3r)};
    }
    // The same on one vector a point: each sum of both components at once, the sine sums then
    // swapped to (T.im, T.re). ToIl: see OddSums (seven lane permutations in place of ten).
    template <class F, class V, bool ToIl = false> [[gnu::always_inline]] static inline void run_il(const V* a, V* y) {
        run_il_mid<F, V, ToIl>(a, y, [] {});
    }
    // run_il with mid() called once the inputs a[1..6] are consumed (after the sums g and
    // differences d), so that a software pipeline can load the next step's rows into them.
    template <class F, class V, bool ToIl = false, class Mid>
    [[gnu::always_inline]] static inline void run_il_mid(const V* a, V* y, const Mid& mid) {
        using K = K7<typename Lanes<V>::T>;
        using S = OddSums<F, ToIl>;
        using G = typename S::G;
        const V c1 = cst<V>(K::c1), c2 = cst<V>(K::c2), c3 = cst<V>(K::c3);
        const V s1 = cst<V>(K::s1), s2 = cst<V>(K::s2), s3 = cst<V>(K::s3);
        const V g1 = add(a[1], a[6]), g2 = add(a[2], a[5]), g3 = add(a[3], a[4]);
        const V d1 = sub(a[1], a[6]), d2 = sub(a[2], a[5]), d3 = sub(a[3], a[4]);
        mid();
        y[0] = S::plain(add(a[0], add(g3, add(g1, g2))));
        const V r1 = S::plain(fma(c1, g1, fma(c2, g2, fma(c3, g3, a[0]))));
        const V r2 = S::plain(fma(c2, g1, fma(c3, g2, fma(c1, g3, a[0]))));
        const V r3 = S::plain(fma(c3, g1, fma(c1, g2, fma(c2, g3, a[0]))));
        const V t1 = S::swapped(fma(s3, d3, fma(s1, d1, mul(s2, d2))));
        const V t2 = S::swapped(fnma(s1, d3, fms(s2, d1, mul(s3, d2))));
        const V t3 = S::swapped(fma(s2, d3, fms(s3, d1, mul(s1, d2))));
        y[1] = add_swapped_mi<G>(r1, t1);
        y[6] = sub_swapped_mi<G>(r1, t1);
        y[2] = add_swapped_mi<G>(r2, t2);
        y[5] = sub_swapped_mi<G>(r2, t2);
        y[3] = add_swapped_mi<G>(r3, t3);
        y[4] = sub_swapped_mi<G>(r3, t3);
    }
    // run_il<HsForm> with its outputs as interleaved pairs.
    template <class V> [[gnu::always_inline]] static inline void run_hs_to_il(const V* a, V* y) {
        run_il<HsForm, V, true>(a, y);
    }
};

}  // namespace
}  // namespace qrxs::dftfwd

#pragma GCC diagnostic pop
