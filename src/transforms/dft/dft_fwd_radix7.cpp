// Radix-7 kernels of the forward mixed-radix DFT: first, twiddled and last passes.
#include "transforms/dft/dft_fwd.h"
#include "transforms/dft/dft_fwd_bf7.h"

namespace qrxs {
namespace dftfwd {

// The double-precision last pass to interleaved pairs in the interleaved form from the twiddle
// products on: a row's real and imaginary pairs and its twiddle pairs, each broadcast to both
// halves, give the products of twiddle_hs on those halves (re·w.re - im·w.im in one, im·w.re +
// re·w.im in the other, each twice), paired by one in-lane shuffle, as the radix-3 last pass
// forms them; the butterfly then swaps partners within the 128-bit lanes and needs no
// lane-crossing permutation. The rows are taken in the order of the sums and differences they
// form, row 0 just before the butterfly. (Against the interleaved row, its partner-swapped copy
// and the twiddle pairs spread by in-lane permutes, three shuffles fewer a row for two more
// multiplies: 64fc N = 1008 1-3 %, 2016 0.5-1 %, 4032 1 % faster over paired runs on Zen 3; the
// products on the halves for rows 3, 4 only, or 2, 3, 4, no faster; the butterfly's sine sums
// formed before its cosine sums, no faster.) Measured slower on Zen 3 (N = 2016), in the
// spread-twiddle form: the twiddle pairs spread from one 256-bit load by lane-crossing
// permutations (27 %), from four element broadcasts and blends (10 %); two steps a loop turn with
// the next rows loaded during this butterfly, with or without the butterfly's constants taken
// from memory, spills (5-10 %); each output pair stored as soon as its sums are formed (5 %). The
// spread-twiddle form measured slower for the radix-5 pass to interleaved pairs (N = 500, 1000,
// 10000: 1-4 %, one step a loop turn or software-pipelined; pipelined with the twiddle products on
// the broadcast halves and the ±1 multiply-adds as a sign flip and a sum and difference: no
// faster than the half-split pipeline with row 0 loaded late) and for the radix-11 one (N = 176
// to 59136: 1-4 %, the butterfly spills, stack references 64 -> 93).
// Rows 1 and 6 of the next step are loaded and multiplied once this step's sums and differences
// have consumed its rows (Bf7::run_il_mid), so that the next step's chain starts during this
// butterfly: 64fc N = 2016 1.3-1.8 %, 1008 1.0-1.5 % faster over paired runs on Zen 3. Measured
// no faster there: all six next rows so (0.5 %, 1008 0.5 % slower, spills), four (2016 0.3-1.7 %),
// the two next rows after the cosine sums or the sine sums (1-1.5 % slower); the steps in the
// order of the radix-4 pass before (column group outer, quarter inner: 5-6 % slower, reverse
// order 1 % slower); the twiddles prefetched 8 steps ahead (1 % slower). The same pipeline for
// the single-precision last pass on its half-split steps (run_il_mid<HsForm, __m256, true>, rows
// 1 and 6 of the next step loaded in mid()): 32fc N = 2016 0.98-1.02, 1008 0.98-1.00, 4032
// 1.01-1.02, 504 0.96-1.02 of the plain loop's speed over paired runs: not taken.
template <>
inline void twiddled_block_hs_to_inter<Bf7, double>(const double* in, double* out, int c, const double* tw) {
    constexpr int R = 7;
    const std::ptrdiff_t rs = 2 * std::ptrdiff_t(c);
    if (c < 2) return;
    // Rows j(i0) .. j(i1 - 1) of the step at p, twiddled by the pairs at q.
    const auto rows = [&](const double* p, const double* q, __m256d* x, int i0, int i1) __attribute__((always_inline)) {
#pragma GCC unroll 16
        for (int i = i0; i < i1; ++i) {
            const int j = i & 1 ? (i + 1) / 2 : R - i / 2;  // rows 1, 6, 2, 5, 3, 4
            x[j] = il_twiddled_row_64f(p, rs, q, j);
        }
    };
    __m256d x[R];
    const double* p = in;
    const double* q = tw;
    rows(p, q, x, 1, 3);
    for (const double* e = in + rs - 4; p < e; p += 4, out += 4, q += 4 * (R - 1)) {
        __m256d y[R];
        rows(p, q, x, 3, R);
        x[0] = load_group_as_pairs(p);
        Bf7::run_il_mid<IlForm, __m256d>(x, y, [&]() __attribute__((always_inline)) {
            rows(p + 4, q + 4 * (R - 1), x, 1, 3);
        });
#pragma GCC unroll 16
        for (int k = 0; k < R; ++k) store_il(out + k * rs, y[k]);
    }
    __m256d y[R];
    rows(p, q, x, 3, R);
    x[0] = load_group_as_pairs(p);
    Bf7::run_il<IlForm, __m256d>(x, y);
#pragma GCC unroll 16
    for (int k = 0; k < R; ++k) store_il(out + k * rs, y[k]);
}
}  // namespace dftfwd

QRXS_DFT_FWD_FIRST(7, dftfwd::Bf7)
QRXS_DFT_FWD_PASSES(7, dftfwd::Bf7)

}  // namespace qrxs
