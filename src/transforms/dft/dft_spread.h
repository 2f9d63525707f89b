// Process-wide spread twiddle tables of the short double-precision plans F, R, S of one block (a
// first pass of radix F, a twiddled radix-R pass of count F over S blocks, the radix-S last pass
// of count R·F): for each group of two columns and each row of a twiddled pass, a vector of the
// real parts and one of the imaginary parts, each part at both components of its column; the
// last pass's groups first, then those of the radix-R pass. A run loads them whole instead of
// spreading the pass arrays' groups (two real parts, then two imaginary parts) within the halves.
#pragma once

#include <cstdint>

#include "simd/fpstate.h"
#include "transforms/dft/dft.h"

namespace qrxs {

// The table of the plan F, R, S from the T-point table (T = N for a complex transform, 2N for the
// half-length plan of a real one of even length): the twiddle table and the pass arrays come from
// the routines Init uses for the plan tables, built to nearest, so the values are those of a plan
// Init built to nearest. Besides N and T they depend only on the rounding mode Init ran in (not on
// the hint, nor on flush-to-zero: no value or intermediate of these angles is subnormal; the
// inverse reads the same values), so the table keeps a few places where the arrays built in each
// directed mode differ, and a plan whose arrays differ from these there takes its twiddles from
// its own arrays instead.
// R = 1 gives the table of the two-pass plan F, S (its last pass only). bcast adds, after those,
// the radix-R pass's twiddles of each column q and row j at all four components (the real part,
// then the imaginary part), for steps that take one column in both halves: loaded whole, they
// are an operand of the products rather than two broadcasts.
template <int F, int R, int S, bool bcast = false>
struct DFTSpreadTable {
    static constexpr int N = F * R * S;
    static constexpr int C = F * R;  // count of the last pass
    // Values of the two pass arrays (last pass, radix-R pass), one after the other.
    static constexpr int kTw0 = 2 * C * (S - 1), kTw = kTw0 + 2 * F * (R - 1);
    static constexpr int kFirst = (S - 1) * C * 4;
    static constexpr int kBcast = kFirst + (R - 1) * F * 4;
    static constexpr int kValues = kBcast + (bcast ? (R - 1) * F * 8 : 0);
    // Offsets of the group of the columns k, k + 1 in row j: last pass, radix-R pass.
    static constexpr int last(int j, int k) { return ((k / 2) * (S - 1) + j - 1) * 8; }
    static constexpr int first(int j, int k) { return kFirst + ((k / 2) * (R - 1) + j - 1) * 8; }
    // Offset of the column q's values in row j of the radix-R pass (bcast).
    static constexpr int column(int j, int q) { return kBcast + (q * (R - 1) + j - 1) * 8; }

    alignas(64) double v[kValues];
    // Check c: the value want[c] at index at[c] of the array in[c] (0 last pass, 1 radix-R pass),
    // one for each directed mode (a mode whose arrays are this table's repeats check 0).
    uint64_t want[3];
    int in[3], at[3];
    // The same positions counted from the last pass's array, the radix-R pass's array taken to
    // follow it at kGap values, as Init lays the two out (holds_laid): the last pass's 2·S·C
    // values rounded up to 64 bytes.
    static constexpr int kGap = (2 * S * C + 7) / 8 * 8;
    int pos[3];

    static uint64_t bits(double x) { return __builtin_bit_cast(uint64_t, x); }
    // The pass arrays built with MXCSR = csr (the caller's MXCSR, flags included, put back).
    [[gnu::noinline]] static void pass_arrays(int T, uint32_t csr, double* tw) {
        const FpGuard<FpRule::Exact> fp(csr);
        alignas(64) uint8_t wbuf[16 * 2 * N + 64];
        const double* w = ownsDFTTwiddles_64f(T, wbuf) - 2 * T;
        ownsDFTPassTwiddles_64f(tw, w, T / N, S, C, false);
        if constexpr (R > 1) ownsDFTPassTwiddles_64f(tw + kTw0, w, int64_t(S) * (T / N), R, F, false);
    }
    // Writes the spread groups from the pass arrays tw0 (last pass) and tw1 (radix-R pass).
    static void fill(const double* tw0, const double* tw1, double* out) {
        auto spread = [](const double* g, double* d) {
            for (int c = 0; c < 2; ++c) {
                d[2 * c] = d[2 * c + 1] = g[c];
                d[4 + 2 * c] = d[4 + 2 * c + 1] = g[2 + c];
            }
        };
        for (int k = 0; k < C; k += 2)
            for (int j = 1; j < S; ++j) spread(tw0 + (k / 2) * (S - 1) * 4 + (j - 1) * 4, out + last(j, k));
        for (int k = 0; k < F; k += 2)
            for (int j = 1; j < R; ++j) spread(tw1 + (k / 2) * (R - 1) * 4 + (j - 1) * 4, out + first(j, k));
        if constexpr (bcast)
            for (int q = 0; q < F; ++q)
                for (int j = 1; j < R; ++j) {
                    const double* g = tw1 + (q / 2) * (R - 1) * 4 + (j - 1) * 4 + q % 2;
                    for (int c = 0; c < 4; ++c) {
                        out[column(j, q) + c] = g[0];
                        out[column(j, q) + 4 + c] = g[2];
                    }
                }
    }
    explicit DFTSpreadTable(int T) {
        using G = FpGuard<FpRule::Exact>;
        double tw[kTw], other[kTw];
        pass_arrays(T, G::kNearestMasked, tw);
        fill(tw, tw + kTw0, v);
        constexpr uint32_t kDirected[3] = {0x2000, 0x4000, 0x6000};  // down, up, toward zero
        for (int c = 0; c < 3; ++c) {
            pass_arrays(T, G::kNearestMasked | kDirected[c], other);
            int i = 0;
            while (i < kTw && bits(other[i]) == bits(tw[i])) ++i;
            if (i == kTw) i = 0;
            in[c] = i >= kTw0;
            at[c] = i >= kTw0 ? i - kTw0 : i;
            want[c] = bits(tw[i]);
            pos[c] = in[c] ? kGap + at[c] : at[c];
        }
    }
    // Whether the pass arrays tw0, tw1 of a plan are this table's values.
    inline __attribute__((always_inline)) bool holds(const double* tw0, const double* tw1) const {
        uint64_t d = 0;
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) d |= bits((in[c] ? tw1 : tw0)[at[c]]) ^ want[c];
        return d == 0;
    }
    // holds for a plan whose pass arrays are laid out as Init lays them: the radix-R pass's kGap
    // values after tw0 (the caller checks that), so that no check chooses its array.
    inline __attribute__((always_inline)) bool holds_laid(const double* tw0) const {
        uint64_t d = 0;
#pragma GCC unroll 3
        for (int c = 0; c < 3; ++c) d |= bits(tw0[pos[c]]) ^ want[c];
        return d == 0;
    }
};

}  // namespace qrxs
