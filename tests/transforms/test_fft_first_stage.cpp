// The sqrt(1/2) products of the 8-point first stage of the mid-order complex FFT, bit for bit.
//
// A lone point at index N/8 of a transform whose first stage is 8-point (odd orders) reaches the
// output only through that stage: every later pass adds zeros to it. The outputs of odd index
// k are then i^(-(k-1)/2) times c = x w, the product of the point with w = e^(-+i pi/4), so c
// shows how the stage rounds: double precision shares round(h v) and fuses h u into it,
// single precision rounds u + v (or v - u) and multiplies by h.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fft_support.h"

using namespace fft_test;

namespace {

template <class K>
std::complex<typename K::E> expected_c(std::complex<typename K::E> x, bool inv) {
    using T = typename K::E;
    const T u = x.real(), v = x.imag();
    if constexpr (K::dbl) {
        const double h = 0.7071067811865476;
        if (!inv) {  // (u + iv)(1 - i) h = h(u + v) + i h(v - u)
            const double t = v * h;
            return {std::fma(u, h, t), std::fma(-u, h, t)};
        }
        const double t = u * h;  // (u + iv)(1 + i) h = h(u - v) + i h(u + v)
        return {std::fma(-v, h, t), std::fma(v, h, t)};
    } else {
        const float h = 0.70710677f;
        if (!inv) return {T((u + v) * h), T((v - u) * h)};
        return {T(-((v - u) * h)), T((u + v) * h)};
    }
}

template <class K>
void check_kind() {
    using T = typename K::E;
    using C = typename K::C;
    std::mt19937 g(77);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    int differsFromOtherForm = 0;
    for (int order : {7, 9, 13}) {
        const std::size_t N = std::size_t(1) << order;
        SpecMem m = K::make(order, 8);
        ASSERT_NE(m.p, nullptr);
        for (int trial = 0; trial < 20; ++trial) {
            const C x(T(d(g)), T(d(g)));
            std::vector<C> in(N), out(N);
            in[N / 8] = x;
            for (bool inv : {false, true}) {
                ASSERT_EQ(K::run(inv, in.data(), out.data(), N, m.p, m.work.data()), qrxsSuccess);
                const C c = expected_c<K>(x, inv);
                // Outputs 1, 3, 5, 7 (mod 8): c, -+i c, -c, +-i c.
                const C iC = inv ? C(-c.imag(), c.real()) : C(c.imag(), -c.real());
                const C want[4] = {c, iC, -c, -iC};
                for (std::size_t k = 1; k < N; k += 2) {
                    const C w = want[(k % 8) / 2];
                    ASSERT_TRUE(out[k].real() == w.real() && out[k].imag() == w.imag())
                        << "order " << order << (inv ? " inverse" : " forward") << " k " << k;
                }
                // Count inputs where the two roundings part, so the check above can tell them apart.
                const T u = x.real(), v = x.imag();
                if constexpr (K::dbl) differsFromOtherForm += T((u + v) * 0.7071067811865476) != c.real() && !inv;
                else differsFromOtherForm += std::fma(u, 0.70710677f, v * 0.70710677f) != c.real() && !inv;
            }
        }
    }
    EXPECT_GT(differsFromOtherForm, 0);
}

TEST(FFTFirstStage, SqrtHalfProducts) {
    check_kind<K64fc>();
    check_kind<K64f>();
    check_kind<K32fc>();
    check_kind<K32f>();
}

}  // namespace
