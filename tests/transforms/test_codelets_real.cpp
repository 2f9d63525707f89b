// Real forward (RToPerm) and inverse (PermToR) codelets against a long-double DFT, on guarded
// buffers, in place, with their scaling rules and exact special inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/guarded.h"
#include "support/ulp.h"
#include "transforms/codelets/codelets.h"

namespace qrxs_test {
namespace {

using LC = std::complex<long double>;
const long double kPi = 3.141592653589793238462643383279502884L;

// The primary template is only declared, so instantiating the tests with a type other than float
// or double fails to compile. The members are references to the tables, which lets the same
// indexing code serve both precisions.
template <class T>
struct RealTables;
template <>
struct RealTables<float> {
    static constexpr auto& fwd = qrxs::ownsDFTFwdLenTab_RToPerm_32f;
    static constexpr auto& fwds = qrxs::ownsDFTFwdLenTabScaled_RToPerm_32f;
    static constexpr auto& inv = qrxs::ownsDFTInvLenTab_PermToR_32f;
    static constexpr auto& invs = qrxs::ownsDFTInvLenTabScaled_PermToR_32f;
};
template <>
struct RealTables<double> {
    static constexpr auto& fwd = qrxs::ownsDFTFwdLenTab_RToPerm_64f;
    static constexpr auto& fwds = qrxs::ownsDFTFwdLenTabScaled_RToPerm_64f;
    static constexpr auto& inv = qrxs::ownsDFTInvLenTab_PermToR_64f;
    static constexpr auto& invs = qrxs::ownsDFTInvLenTabScaled_PermToR_64f;
};

// Runs entry n-1 of a table (scaled when scale is given) on guarded buffers.
template <class T>
std::vector<T> run_real(bool inverse, int n, const std::vector<T>& x, const T* scale = nullptr,
                        std::size_t slack = 0, Guard guard = Guard::After, bool in_place = false) {
    using Tab = RealTables<T>;
    // Both buffers exist even for an in-place run. The codelet then gets s as source and
    // destination, d stays unused, and the result is read back from s.
    Guarded<T> s(n, guard, slack), d(n, guard, slack);
    for (int i = 0; i < n; ++i) s.set(i, x[i]);
    T* out = in_place ? s.data() : d.data();
    if (scale)
        (inverse ? Tab::invs : Tab::fwds)[n - 1](s.data(), out, *scale);
    else
        (inverse ? Tab::inv : Tab::fwd)[n - 1](s.data(), out);
    // The source is checked as well as the destination, so a stray write around either one is
    // reported. The check is non-fatal and the result is still returned for comparison.
    EXPECT_TRUE(s.slack_intact() && d.slack_intact()) << n;
    std::vector<T> y(n);
    for (int i = 0; i < n; ++i) y[i] = (in_place ? s : d).get(i);
    return y;
}

// Perm order of a spectrum X of length n (X[k] for k <= n/2 only).
template <class T>
std::vector<long double> to_perm(const std::vector<LC>& X, int n) {
    // For n = 4 the order is R0, R2, R1, I1; for n = 5 it is R0, R1, I1, R2, I2. Even lengths put
    // the purely real middle bin in slot 1, which shifts the later pairs up by one. Both layouts
    // fill exactly n slots.
    std::vector<long double> p(n);
    p[0] = X[0].real();
    if (n % 2 == 0) {
        if (n > 1) p[1] = X[n / 2].real();
        for (int k = 1; k < n / 2; ++k) p[2 * k] = X[k].real(), p[2 * k + 1] = X[k].imag();
    } else {
        for (int k = 1; k <= (n - 1) / 2; ++k) p[2 * k - 1] = X[k].real(), p[2 * k] = X[k].imag();
    }
    return p;
}

// Direct O(n^2) sum over e^(-2 pi i jk/n), independent of the codelets' factorizations. It
// computes all n bins, although to_perm reads only the first half.
template <class T>
std::vector<long double> forward_ref(const std::vector<T>& x) {
    const int n = int(x.size());
    std::vector<LC> X(n);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j) {
            // Reducing j*k modulo n keeps the angle below one turn, so large products cost no
            // accuracy. For n = 16 and j = k = 15, 225 % 16 = 1 gives 2 pi/16.
            const long double a = 2 * kPi * ((j * k) % n) / n;
            X[k] += LC(x[j] * cosl(a), -x[j] * sinl(a));
        }
    return to_perm<T>(X, n);
}

// x_n = sum_k X_k e^(+2 pi i nk/N) over the conjugate-symmetric spectrum read from Perm.
template <class T>
std::vector<long double> inverse_ref(const std::vector<T>& p) {
    const int n = int(p.size());
    std::vector<LC> X(n);
    X[0] = p[0];
    if (n % 2 == 0) {
        X[n / 2] = p[1];
        for (int k = 1; k < n / 2; ++k) X[k] = LC(p[2 * k], p[2 * k + 1]);
    } else {
        for (int k = 1; k <= (n - 1) / 2; ++k) X[k] = LC(p[2 * k - 1], p[2 * k]);
    }
    // Fills the upper half by symmetry without touching the middle bin of an even length. For n =
    // 4 only X[3] is written and X[2] keeps p[1]; for n = 5, X[4] and X[3] are written.
    for (int k = 1; k < (n + 1) / 2; ++k) X[n - k] = std::conj(X[k]);
    std::vector<long double> x(n);
    for (int j = 0; j < n; ++j) {
        LC acc = 0;
        for (int k = 0; k < n; ++k) {
            const long double a = 2 * kPi * ((j * k) % n) / n;
            acc += X[k] * LC(cosl(a), sinl(a));
        }
        // Conjugate symmetry cancels the imaginary parts, so only rounding residue is dropped.
        // There is no division by n: a forward transform followed by this inverse returns n times
        // the input.
        x[j] = acc.real();
    }
    return x;
}

template <class T>
std::vector<T> random_real(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<T> u(-1, 1);
    std::vector<T> x(n);
    for (auto& v : x) v = u(rng);
    return x;
}

// Compares representations, not values: +0 and -0 differ here, while NaNs with the same bits
// match.
template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

template <class T>
class RealCodelets : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(RealCodelets, Precisions);

// Every length, both directions, scaled and unscaled, several placements.
TYPED_TEST(RealCodelets, MatchLongDoubleDft) {
    using T = TypeParam;
    const T eps = std::numeric_limits<T>::epsilon();
    for (bool inverse : {false, true})
        for (int n = 1; n <= 16; ++n)
            for (bool scaled : {false, true}) {
                const T s = T(1) / T(n + 2);
                // The seed depends on length and direction but not on scaling, so the scaled and
                // unscaled runs see the same input and a failure can be reproduced.
                const std::vector<T> x = random_real<T>(n, 31 * n + inverse);
                const auto ref = inverse ? inverse_ref(x) : forward_ref(x);
                // Starting at 1 keeps the tolerance from shrinking towards zero when the reference
                // values are all small.
                long double peak = 1;
                for (long double v : ref) peak = std::max(peak, std::fabs(v));
                // The bound grows with the logarithm of the length: 3 eps times the peak for n =
                // 1, 15 eps for n = 16. Using 2n keeps it above zero at n = 1, where log2(n) would
                // vanish. It shrinks with the scale, as the outputs do.
                const long double tol = 3 * std::log2(2.0L * n) * eps * peak * (scaled ? s : 1);
                for (auto [slack, guard] : {std::pair{std::size_t(0), Guard::After},
                                            std::pair{sizeof(T), Guard::After}, std::pair{sizeof(T), Guard::Before}}) {
                    const auto y = run_real<T>(inverse, n, x, scaled ? &s : nullptr, slack, guard);
                    for (int k = 0; k < n; ++k)
                        ASSERT_LE(std::fabs(y[k] - ref[k] * (scaled ? s : 1)), tol)
                            << (inverse ? "inverse " : "forward ") << n << (scaled ? " scaled" : "") << " k=" << k;
                }
            }
}

// In place gives the out-of-place bits; a power-of-two scale scales the scale-1 result exactly,
// and scale 1 agrees with the unscaled codelet to rounding.
TYPED_TEST(RealCodelets, InPlaceAndScaling) {
    using T = TypeParam;
    const T eps = std::numeric_limits<T>::epsilon();
    for (bool inverse : {false, true})
        for (int n = 1; n <= 16; ++n) {
            const std::vector<T> x = random_real<T>(n, 7 * n + 1);
            // Multiplying by 0.25 only changes the exponent for values of this size, so it gives
            // the same bits wherever the codelet applies it. A third rounds, so its result is
            // compared only with another run at the same scale.
            const T one = 1, quarter = 0.25, third = T(1) / T(3);
            const auto u = run_real<T>(inverse, n, x);
            EXPECT_TRUE(same_bits(run_real<T>(inverse, n, x, nullptr, 0, Guard::After, true), u)) << n;
            EXPECT_TRUE(same_bits(run_real<T>(inverse, n, x, &third, 0, Guard::After, true),
                                  run_real<T>(inverse, n, x, &third)))
                << n;
            const auto s1 = run_real<T>(inverse, n, x, &one);
            auto q = s1;
            for (auto& v : q) v *= quarter;
            EXPECT_TRUE(same_bits(run_real<T>(inverse, n, x, &quarter), q)) << n;
            // Only closeness is required here, so a scaled codelet may round differently from the
            // unscaled one. The absolute bound grows with n, as the sums of inputs below 1 in
            // magnitude can.
            for (int k = 0; k < n; ++k) EXPECT_NEAR(s1[k], u[k], 4 * n * eps) << n << " k=" << k;
        }
}

// Exact results the arithmetic fixes: length 1 copies the bits, lengths 2 and 4 are plain sums
// and differences, an impulse has a flat spectrum, and the inverse of (R0, 0, ...) is flat.
TYPED_TEST(RealCodelets, ExactSpecialInputs) {
    using T = TypeParam;
    // A NaN never compares equal to itself, so the copy is checked with memcmp. Arithmetic on a
    // signaling NaN would quiet it and change its bits, so this detects a length-1 codelet that
    // computes instead of copying.
    const T snan = std::numeric_limits<T>::signaling_NaN();
    const auto y1 = run_real<T>(false, 1, {snan});
    EXPECT_EQ(std::memcmp(&y1[0], &snan, sizeof(T)), 0);
    const T scale = 3;
    EXPECT_EQ(run_real<T>(false, 1, {T(1.5)}, &scale)[0], T(4.5));
    EXPECT_EQ(run_real<T>(false, 2, {T(3), T(0.5)}), (std::vector<T>{T(3.5), T(2.5)}));
    EXPECT_EQ(run_real<T>(true, 2, {T(3), T(0.5)}), (std::vector<T>{T(3.5), T(2.5)}));
    // (x0 + x2) + (x3 + x1), (x0 + x2) - (x3 + x1), x0 - x2, x3 - x1
    EXPECT_EQ(run_real<T>(false, 4, {T(1), T(2), T(4), T(8)}), (std::vector<T>{T(15), T(-5), T(-3), T(6)}));
    for (int n = 1; n <= 16; ++n) {
        std::vector<T> imp(n, T(0));
        imp[0] = 1;
        const auto y = run_real<T>(false, n, imp);
        for (int k = 0; k < n; ++k) {
            // Marks the real slots of Perm order: 0, 1 and 2 for n = 4, and 0, 1 and 3 for n = 5.
            // The remaining slots hold imaginary parts, where EXPECT_EQ accepts a zero of either
            // sign.
            const bool is_re = k == 0 || (n % 2 == 0 ? (k == 1 || k % 2 == 0) : (k % 2 == 1));
            EXPECT_EQ(y[k], is_re ? T(1) : T(0)) << n << " k=" << k;
        }
        std::vector<T> r0(n, T(0));
        r0[0] = T(1.25);
        for (T v : run_real<T>(true, n, r0)) EXPECT_EQ(v, T(1.25)) << n;
        if (n % 2 == 0) {
            // A lone middle bin, stored in slot 1, contributes e^(pi i j), so the output
            // alternates 1, -1, 1, -1 exactly.
            std::vector<T> nyq(n, T(0));
            nyq[n > 1 ? 1 : 0] = 1;
            const auto z = run_real<T>(true, n, nyq);
            for (int j = 0; j < n; ++j) EXPECT_EQ(z[j], j % 2 ? T(-1) : T(1)) << n << " j=" << j;
        }
    }
}

}  // namespace
}  // namespace qrxs_test
