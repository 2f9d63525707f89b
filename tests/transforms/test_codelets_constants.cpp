// The cosines and sines of the odd prime lengths, read back exactly through impulses: single
// precision holds the nearest floats of the exact values, double precision the correctly rounded
// cosines and sines of the double angles 2*pi*m/P (some a few units from the nearest doubles).
#include <gtest/gtest.h>
#include <mpfr.h>

#include <complex>
#include <vector>

#include "support/mpfr_ref.h"
#include "transforms/codelet_harness.h"
#include "transforms/codelets/codelets.h"

namespace qrxs_test {
namespace {

// cos or sin of 2*pi*m/p as the codelets of precision T hold it (the three-point constant is
// the nearest value in both precisions).
template <class T>
T held(bool sine, int m, int p) {
    MpfrValue a, r;
    if (sizeof(T) == 8 && p != 3) {
        mpfr_set_d(a.get(), 2.0 * 3.141592653589793 * m / p, MPFR_RNDN);
    } else {
        mpfr_const_pi(a.get(), MPFR_RNDN);
        mpfr_mul_si(a.get(), a.get(), 2 * m, MPFR_RNDN);
        mpfr_div_si(a.get(), a.get(), p, MPFR_RNDN);
    }
    (sine ? mpfr_sin : mpfr_cos)(r.get(), a.get(), MPFR_RNDN);
    return sizeof(T) == 8 ? T(mpfr_get_d(r.get(), MPFR_RNDN)) : T(mpfr_get_flt(r.get(), MPFR_RNDN));
}

// The constant of angle 2*pi*k/p, taken from the first half by symmetry.
template <class T>
std::complex<T> unit(int k, int p) {
    k %= p;
    if (k == 0) return {T(1), T(0)};
    const int m = k <= p / 2 ? k : p - k;
    return {held<T>(false, m, p), (k <= p / 2 ? T(1) : T(-1)) * held<T>(true, m, p)};
}

template <class T>
class PrimeConstants : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(PrimeConstants, Precisions);

// An impulse at x1 gives Y_k = e^(-+2 pi i k/P) made of the held constants, bit for bit.
TYPED_TEST(PrimeConstants, ComplexImpulseAtOne) {
    using T = TypeParam;
    for (const auto& c : complex_codelets<T>()) {
        if (c.scaled || (c.n != 5 && c.n != 7 && c.n != 11 && c.n != 13)) continue;
        Cv<T> x(c.n, T(0));
        x[1] = T(1);
        const Cv<T> y = run(c, x, T(1));
        for (int k = 0; k < c.n; ++k) {
            std::complex<T> w = unit<T>(k, c.n);
            if (!c.inverse) w = std::conj(w);
            EXPECT_EQ(y[k], w) << c.name << " k=" << k;
        }
    }
}

// Real forward: x1 = 1 gives R_k = cos, I_k = -sin; real inverse: R1 = 1 alone gives
// x_n = 2 cos(2 pi n/P), exactly twice the held constants.
TYPED_TEST(PrimeConstants, RealImpulses) {
    using T = TypeParam;
    const auto& fwd = sizeof(T) == 4 ? reinterpret_cast<const void* const*>(qrxs::ownsDFTFwdLenTab_RToPerm_32f)
                                     : reinterpret_cast<const void* const*>(qrxs::ownsDFTFwdLenTab_RToPerm_64f);
    const auto& inv = sizeof(T) == 4 ? reinterpret_cast<const void* const*>(qrxs::ownsDFTInvLenTab_PermToR_32f)
                                     : reinterpret_cast<const void* const*>(qrxs::ownsDFTInvLenTab_PermToR_64f);
    using Fn = void (*)(const T*, T*);
    for (int p : {3, 5, 7, 11, 13}) {
        std::vector<T> x(p, T(0)), y(p);
        x[1] = 1;
        reinterpret_cast<Fn>(fwd[p - 1])(x.data(), y.data());
        EXPECT_EQ(y[0], T(1)) << p;
        for (int k = 1; k <= p / 2; ++k) {
            const std::complex<T> w = p == 3 ? std::complex<T>(T(-0.5), held<T>(true, 1, 3)) : unit<T>(k, p);
            EXPECT_EQ(y[2 * k - 1], w.real()) << p << " k=" << k;
            EXPECT_EQ(y[2 * k], -w.imag()) << p << " k=" << k;
        }
        reinterpret_cast<Fn>(inv[p - 1])(x.data(), y.data());  // Perm (0, 1, 0, ...): R1 = 1
        EXPECT_EQ(y[0], T(2)) << p;
        for (int n = 1; n < p; ++n) {
            const T want = p == 3 ? T(-1) : 2 * unit<T>(n, p).real();
            EXPECT_EQ(y[n], want) << p << " n=" << n;
        }
    }
}

}  // namespace
}  // namespace qrxs_test
