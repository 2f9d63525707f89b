// Radix-11 kernels of the forward mixed-radix DFT: first, twiddled and last passes.
#include "transforms/dft/dft_fwd.h"
#include "transforms/dft/dft_fwd_butterflies.h"
#include "transforms/dft/dft_fwd_odd_prime.h"

namespace qrxs {
namespace dftfwd {
namespace {

// cos and sin of 2π·t/11, t = 1 .. 5 (index 0 unused).
template <class T> struct K11;
template <> struct K11<float> {
    // c turns negative from t = 3 on, where the angle 6π/11 passes π/2, while s stays positive up
    // to t = 5, so the minus sign of a sine comes from OddCoefficients::neg.
    static constexpr float c[6] = {0, f32(0x3F575C64u), f32(0x3ED4B147u), f32(0xBE11BAFBu), f32(0xBF27A4F4u),
                                   f32(0xBF75A155u)};
    static constexpr float s[6] = {0, f32(0x3F0A6770u), f32(0x3F68DDA4u), f32(0x3F7D64F0u), f32(0x3F4178CEu),
                                   f32(0x3E903F40u)};
};
template <> struct K11<double> {
    static constexpr double c[6] = {0, f64(0x3FEAEB8C8764F0BAull), f64(0x3FDA9628D9C712B6ull),
                                    f64(0xBFC2375F640F44D6ull), f64(0xBFE4F49E7F775886ull),
                                    f64(0xBFEEB42A9BCD5057ull)};
    static constexpr double s[6] = {0, f64(0x3FE14CEDF8BB580Bull), f64(0x3FED1BB48EEE2C13ull),
                                    f64(0x3FEFAC9E043842F0ull), f64(0x3FE82F19BB3A28A1ull),
                                    f64(0x3FD207E7FD768DBFull)};
};

// x and y must be separate arrays in both forms: y[0] is stored before the loop over j, which
// reads x[0] again for each even part.
struct Bf11 {
    static constexpr int R = 11;
    template <class V> static void run(const CV<V>* x, CV<V>* y) {
        using K = K11<typename Lanes<V>::T>;
        using Co = OddCoefficients<11>;
        CV<V> A[6], B[6];
        for (int k = 1; k <= 5; ++k) A[k] = cadd(x[k], x[11 - k]), B[k] = csub(x[k], x[11 - k]);
        // For output 0 each cosine is 1 and each sine 0, which leaves a plain sum; A1 to A5 are
        // added in turn and x0 last, and another grouping could round differently.
        y[0] = cadd(cadd(cadd(cadd(cadd(A[1], A[2]), A[3]), A[4]), A[5]), x[0]);
#pragma GCC unroll 5
        for (int j = 1; j <= 5; ++j) {
            // Even part: from x0, the terms k = 5, 4, 3, 2, 1 fused in turn.
            CV<V> E = x[0];
#pragma GCC unroll 5
            for (int k = 5; k >= 1; --k) {
                // For j = 2, k = 5 the product 10 exceeds H = 5 and folds to t = 11 - 10 = 1: c[1]
                // is used as it is, while odd_part takes -s[1].
                const V c = cst<V>(K::c[Co::idx(j, k)]);
                E = {fma(c, A[k].re, E.re), fma(c, A[k].im, E.im)};
            }
            const CV<V> O = odd_part<11, K, V>(B, j);
            y[j] = cadd(E, O), y[11 - j] = csub(E, O);
        }
    }
    // ToIl: see OddSums (eleven lane permutations in place of sixteen).
    template <class F, class V, bool ToIl = false> [[gnu::always_inline]] static inline void run_il(const V* x, V* y) {
        using K = K11<typename Lanes<V>::T>;
        using Co = OddCoefficients<11>;
        using S = OddSums<F, ToIl>;
        V A[6], Bs[6];
        // Swapped once here, the five differences serve all five odd parts.
        for (int k = 1; k <= 5; ++k) A[k] = add(x[k], x[11 - k]), Bs[k] = S::swapped(sub(x[k], x[11 - k]));
        y[0] = S::plain(add(add(add(add(add(A[1], A[2]), A[3]), A[4]), A[5]), x[0]));
#pragma GCC unroll 5
        for (int j = 1; j <= 5; ++j) {
            V E = x[0];
#pragma GCC unroll 5
            for (int k = 5; k >= 1; --k) E = fma(cst<V>(K::c[Co::idx(j, k)]), A[k], E);
            // Converting E before the sum and difference lets one permutation serve both y[j] and
            // y[11 - j]: with ToIl, five here, five for Bs and one for y[0] make the eleven.
            E = S::plain(E);
            const V O = odd_part_form<11, K, typename S::G, V>(Bs, j);
            y[j] = add(E, O), y[11 - j] = sub(E, O);
        }
    }
    // run_il<HsForm> with its outputs as interleaved pairs.
    template <class V> [[gnu::always_inline]] static inline void run_hs_to_il(const V* x, V* y) {
        run_il<HsForm, V, true>(x, y);
    }
};

}  // namespace
}  // namespace dftfwd

QRXS_DFT_FWD_FIRST(11, dftfwd::Bf11)
QRXS_DFT_FWD_PASSES(11, dftfwd::Bf11)

}  // namespace qrxs
