// The direct symmetric butterfly of the radices 11 and 13, written once from its recipe:
// pair sums A_k and differences B_k of x_k and x_(r-k); the even parts from x_0 and the A_k with
// the cosines C(j,k) = cos(2π·jk/r), the odd parts -i·Σ S(j,k)·B_k with the signed sines, the
// k = 2 product rounded first; y_j = E_j + O_j, y_(r-j) = E_j - O_j. C and S come from the stored
// constants c_t, s_t (t = jk mod r, folded into 1 .. (r-1)/2).
#pragma once

#include "transforms/dft/dft_fwd_engine.h"

namespace qrxs::dftfwd {

template <int R> struct OddCoefficients {
    static constexpr int H = R / 2;
    // Index t of C(j,k) and S(j,k), and the sign of S(j,k).
    static constexpr int idx(int j, int k) {
        const int t = j * k % R;
        return t <= H ? t : R - t;
    }
    static constexpr bool neg(int j, int k) { return j * k % R > H; }
};

// The odd part O_j of radix R from the differences B_1 .. B_H; K holds the stored c[1..H] and
// s[1..H] of the precision. The even parts differ between the radices and stay with them.
template <int R, class K, class V> inline CV<V> odd_part(const CV<V>* B, int j) {
    using Co = OddCoefficients<R>;
    auto S = [&](int k) {
        const auto s = K::s[Co::idx(j, k)];
        return Co::neg(j, k) ? -s : s;
    };
    V re = mul(cst<V>(S(2)), B[2].im);
    V im = mul(cst<V>(-S(2)), B[2].re);
#pragma GCC unroll 8
    for (int k = 1; k <= Co::H; ++k) {
        if (k == 2) continue;
        re = fma(cst<V>(S(k)), B[k].im, re);
        im = fma(cst<V>(-S(k)), B[k].re, im);
    }
    return {re, im};
}

// The same in an interleaved or half-split form F, from the swapped differences Bs_k = F::swap(B_k):
// (S·B.im, -S·B.re) is one product with (S, -S).
template <int R, class K, class F, class V> inline V odd_part_form(const V* Bs, int j) {
    using Co = OddCoefficients<R>;
    auto S = [&](int k) {
        const auto s = K::s[Co::idx(j, k)];
        return Co::neg(j, k) ? -s : s;
    };
    V o = mul(F::template alt<V>(S(2)), Bs[2]);
#pragma GCC unroll 8
    for (int k = 1; k <= Co::H; ++k) {
        if (k == 2) continue;
        o = fma(F::template alt<V>(S(k)), Bs[k], o);
    }
    return o;
}

}  // namespace qrxs::dftfwd
