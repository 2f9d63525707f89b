// Radix-13 kernels of the forward mixed-radix DFT: first, twiddled and last passes.
#include "transforms/dft/dft_fwd.h"
#include "transforms/dft/dft_fwd_butterflies.h"
#include "transforms/dft/dft_fwd_odd_prime.h"

namespace qrxs {
namespace dftfwd {
namespace {

// cos and sin of the double angle 2π·t/13, t = 1 .. 6 (index 0 unused). In double precision
// c2, c3, c4, c5, s1 and s6 are not the correctly rounded values of the exact angle; they are
// used as stored.
template <class T> struct K13;
template <> struct K13<float> {
    static constexpr float c[7] = {0, f32(0x3F62AD3Fu), f32(0x3F116CB1u), f32(0x3DF6DBEFu),
                                   f32(0xBEB58EC6u), f32(0xBF3F9E67u), f32(0xBF788FA5u)};
    static constexpr float s[7] = {0, f32(0x3EEDF032u), f32(0x3F52AF12u), f32(0x3F7E222Bu),
                                   f32(0x3F6F5D39u), f32(0x3F29C268u), f32(0x3E750F2Au)};
};
template <> struct K13<double> {
    static constexpr double c[7] = {0, f64(0x3FEC55A7E00740E9ull), f64(0x3FE22D961EA7111Aull),
                                    f64(0x3FBEDB7DEBAA3ED5ull), f64(0xBFD6B1D8B2365D9Eull),
                                    f64(0xBFE7F3CCD0032E0Dull), f64(0xBFEF11F493053D00ull)};
    static constexpr double s[7] = {0, f64(0x3FDDBE064267C47Bull), f64(0x3FEA55E242A4C3D2ull),
                                    f64(0x3FEFC44566966769ull), f64(0x3FEDEBA72EF20147ull),
                                    f64(0x3FE5384D024C2F84ull), f64(0x3FCEA1E54BC48DBCull)};
};

// Alt selects the second grouping of output 0, ((A1 + A2) + x0) + ((A3 + A4) + (A5 + A6)).
template <bool Alt> struct Bf13 {
    static constexpr int R = 13;
    template <class V> static void run(const CV<V>* x, CV<V>* y) {
        using K = K13<typename Lanes<V>::T>;
        using Co = OddCoefficients<13>;
        CV<V> A[7], B[7];
        for (int k = 1; k <= 6; ++k) A[k] = cadd(x[k], x[13 - k]), B[k] = csub(x[k], x[13 - k]);
        if constexpr (Alt)
            y[0] = cadd(cadd(cadd(A[1], A[2]), x[0]), cadd(cadd(A[3], A[4]), cadd(A[5], A[6])));
        else
            y[0] = cadd(cadd(cadd(A[1], A[3]), A[2]), cadd(cadd(A[4], A[5]), cadd(A[6], x[0])));
        auto c = [](int j, int k) { return cst<V>(K::c[Co::idx(j, k)]); };
        auto f = [](V m, CV<V> a, CV<V> acc) { return CV<V>{fma(m, a.re, acc.re), fma(m, a.im, acc.im)}; };
#pragma GCC unroll 6
        for (int j = 1; j <= 6; ++j) {
            // Even part as two chains: P over A5, A3, A1 from a rounded product, Q over A6, A4, A2 from x0.
            const V c5 = c(j, 5);
            CV<V> P{mul(c5, A[5].re), mul(c5, A[5].im)};
            P = f(c(j, 3), A[3], P);
            P = f(c(j, 1), A[1], P);
            CV<V> Q = f(c(j, 6), A[6], x[0]);
            Q = f(c(j, 4), A[4], Q);
            Q = f(c(j, 2), A[2], Q);
            const CV<V> E = cadd(P, Q), O = odd_part<13, K, V>(B, j);
            y[j] = cadd(E, O), y[13 - j] = csub(E, O);
        }
    }
};

// The double-precision last pass of an odd count sums output 0 of its multiplied columns in the
// second grouping; column 0 keeps the first.
struct Bf13Last64Odd : Bf13<true> {
    template <class V> static void run_odd_col0(const CV<V>* x, CV<V>* y) { Bf13<false>::run<V>(x, y); }
};

}  // namespace
}  // namespace dftfwd

QRXS_DFT_FWD_FIRST(13, dftfwd::Bf13<false>)
QRXS_DFT_FWD_PASSES(13, dftfwd::Bf13<false>, dftfwd::Bf13Last64Odd)

}  // namespace qrxs
