// Radix-5 kernels of the forward mixed-radix DFT: first, twiddled and last passes.
#include "transforms/dft/dft_fwd.h"
#include "transforms/dft/dft_fwd_butterflies.h"

namespace qrxs {
namespace dftfwd {
namespace {

template <class T> struct K5;
template <> struct K5<float> {
    static constexpr float c1 = f32(0x3E9E377Au), c2 = f32(0xBF4F1BBDu);  // cos(2π/5), cos(4π/5)
    static constexpr float s1 = f32(0x3F737871u), s2 = f32(0x3F167918u);  // sin(2π/5), sin(4π/5)
};
// c2 and s2 are one unit in the last place away from the nearest doubles; they are used as stored.
template <> struct K5<double> {
    static constexpr double c1 = f64(0x3FD3C6EF372FE950ull), c2 = f64(0xBFE9E3779B97F4A7ull);
    static constexpr double s1 = f64(0x3FEE6F0E134454FFull), s2 = f64(0x3FE2CF2304755A5Full);
};

struct Bf5 {
    static constexpr int R = 5;
    template <class V> [[gnu::always_inline]] static inline void run(const CV<V>* a, CV<V>* y) {
        using K = K5<typename Lanes<V>::T>;
        const V c1 = cst<V>(K::c1), c2 = cst<V>(K::c2), s1 = cst<V>(K::s1), s2 = cst<V>(K::s2);
        const CV<V> g1 = cadd(a[1], a[4]), g2 = cadd(a[2], a[3]);
        const CV<V> d1 = csub(a[1], a[4]), d2 = csub(a[2], a[3]);
        y[0] = cadd(a[0], cadd(g1, g2));
        // Cosine sums from a0, the σ2 term first.
        const CV<V> r1{fma(c1, g1.re, fma(c2, g2.re, a[0].re)), fma(c1, g1.im, fma(c2, g2.im, a[0].im))};
        const CV<V> r2{fma(c2, g1.re, fma(c1, g2.re, a[0].re)), fma(c2, g1.im, fma(c1, g2.im, a[0].im))};
        // Sine sums: I1 = -i·(s1·δ1 + s2·δ2), I2 = -i·(s2·δ1 - s1·δ2), the δ2 product rounded first.
        const V i1re = fma(s1, d1.im, mul(s2, d2.im)), u1 = fma(s1, d1.re, mul(s2, d2.re));
        const V i2re = fms(s2, d1.im, mul(s1, d2.im)), u2 = fms(s2, d1.re, mul(s1, d2.re));
        y[1] = {add(r1.re, i1re), sub(r1.im, u1)};
        y[4] = {sub(r1.re, i1re), add(r1.im, u1)};
        y[2] = {add(r2.re, i2re), sub(r2.im, u2)};
        y[3] = {sub(r2.re, i2re), add(r2.im, u2)};
    }
    // The same on interleaved pairs: the sine sums of both components at once, (u, i) then
    // swapped to (i, u).
    template <class F, class V> [[gnu::always_inline]] static inline void run_il(const V* a, V* y) {
        using K = K5<typename Lanes<V>::T>;
        const V c1 = cst<V>(K::c1), c2 = cst<V>(K::c2), s1 = cst<V>(K::s1), s2 = cst<V>(K::s2);
        const V g1 = add(a[1], a[4]), g2 = add(a[2], a[3]);
        const V d1 = sub(a[1], a[4]), d2 = sub(a[2], a[3]);
        y[0] = add(a[0], add(g1, g2));
        const V r1 = fma(c1, g1, fma(c2, g2, a[0]));
        const V r2 = fma(c2, g1, fma(c1, g2, a[0]));
        const V i1 = F::swap(fma(s1, d1, mul(s2, d2)));
        const V i2 = F::swap(fms(s2, d1, mul(s1, d2)));
        y[1] = add_swapped_mi<F>(r1, i1);
        y[4] = sub_swapped_mi<F>(r1, i1);
        y[2] = add_swapped_mi<F>(r2, i2);
        y[3] = sub_swapped_mi<F>(r2, i2);
    }
};

}  // namespace
}  // namespace dftfwd

QRXS_DFT_FWD_FIRST(5, dftfwd::Bf5)
QRXS_DFT_FWD_PASSES(5, dftfwd::Bf5)

}  // namespace qrxs
