// Radix-7 kernels of the forward mixed-radix DFT: first, twiddled and last passes.
#include "transforms/dft/dft_fwd.h"
#include "transforms/dft/dft_fwd_butterflies.h"

namespace qrxs {
namespace dftfwd {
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
    template <class V> static void run(const CV<V>* a, CV<V>* y) {
        using K = K7<typename Lanes<V>::T>;
        const V c1 = cst<V>(K::c1), c2 = cst<V>(K::c2), c3 = cst<V>(K::c3);
        const V s1 = cst<V>(K::s1), s2 = cst<V>(K::s2), s3 = cst<V>(K::s3);
        const CV<V> g1 = cadd(a[1], a[6]), g2 = cadd(a[2], a[5]), g3 = cadd(a[3], a[4]);
        const CV<V> d1 = csub(a[1], a[6]), d2 = csub(a[2], a[5]), d3 = csub(a[3], a[4]);
        y[0] = cadd(a[0], cadd(g3, cadd(g1, g2)));
        // Per component: cosine sums from a0 (σ3 term first), sine sums from the rounded δ2 product.
        auto half = [&](V a0, V g1c, V g2c, V g3c, V d1c, V d2c, V d3c, V* Rk, V* Tk) {
            Rk[0] = fma(c1, g1c, fma(c2, g2c, fma(c3, g3c, a0)));
            Rk[1] = fma(c2, g1c, fma(c3, g2c, fma(c1, g3c, a0)));
            Rk[2] = fma(c3, g1c, fma(c1, g2c, fma(c2, g3c, a0)));
            Tk[0] = fma(s3, d3c, fma(s1, d1c, mul(s2, d2c)));
            Tk[1] = fnma(s1, d3c, fms(s2, d1c, mul(s3, d2c)));
            Tk[2] = fma(s2, d3c, fms(s3, d1c, mul(s1, d2c)));
        };
        V Rr[3], Ri[3], Tr[3], Ti[3];
        half(a[0].re, g1.re, g2.re, g3.re, d1.re, d2.re, d3.re, Rr, Tr);
        half(a[0].im, g1.im, g2.im, g3.im, d1.im, d2.im, d3.im, Ri, Ti);
        for (int k = 0; k < 3; ++k) {
            y[k + 1] = {add(Rr[k], Ti[k]), sub(Ri[k], Tr[k])};
            y[6 - k] = {sub(Rr[k], Ti[k]), add(Ri[k], Tr[k])};
        }
    }
};

}  // namespace
}  // namespace dftfwd

QRXS_DFT_FWD_FIRST(7, dftfwd::Bf7)
QRXS_DFT_FWD_PASSES(7, dftfwd::Bf7)

}  // namespace qrxs
