// Sums of logarithms: worked values, the outcome of zero, negative, NaN and infinite
// elements in any block, and random data against a long-double sum of logarithms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "qrxs.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(SumLn, WorkedValuesAndChecks) {
    const float e = float(std::exp(1.0));
    float a[3] = {1, e, e}, s;
    // The exact sum is 0 + 1 + 1 = 2, but e is rounded to float before the call, so the check
    // allows a small margin.
    ASSERT_EQ(qrxsSuccess, qrxsSumLn_32f(a, 3, &s));
    EXPECT_NEAR(2.0f, s, 1e-6f);
    std::vector<int16_t> twos(1000, 2);
    ASSERT_EQ(qrxsSuccess, qrxsSumLn_16s32f(twos.data(), 1000, &s));
    // The reference, about 693.147, is formed in long double and rounded once to float. Exact
    // equality therefore requires the summation error to stay well below the float spacing of
    // 2^-14 at that size.
    EXPECT_EQ(float(1000 * std::log(2.0L)), s);
    double d, x[2] = {1, 2};
    EXPECT_EQ(qrxsErrNullPtr, qrxsSumLn_64f(nullptr, 2, &d));
    EXPECT_EQ(qrxsErrNullPtr, qrxsSumLn_64f(x, 2, nullptr));
    EXPECT_EQ(qrxsErrSize, qrxsSumLn_32f64f(a, 0, &d));
    EXPECT_EQ(qrxsErrSize, qrxsSumLn_16s32f(twos.data(), -1, &s));
}

// A zero gives -inf (the logarithm's limit) with the warning, wherever it sits; a negative
// element NaN; a NaN NaN without warning; +inf gives +inf.
TEST(SumLn, OffendingElementsInEveryPosition) {
    // The lengths sit around 4, 128 and 512, and 1500 goes well past them. For n = 1 the three
    // positions coincide at 0.
    for (int n : {1, 3, 4, 9, 127, 128, 511, 512, 513, 1500}) {
        for (int at : {0, n / 2, n - 1}) {
            std::vector<float> v(n, 1.5f);
            float s;
            double d;
            // Each case below overwrites the same slot, so exactly one offending element is
            // present per call and the finite rest cannot mask it.
            v[at] = 0.0f;
            ASSERT_EQ(qrxsWarnLnZero, qrxsSumLn_32f(v.data(), n, &s)) << n << " " << at;
            EXPECT_EQ(-kInf, s);
            ASSERT_EQ(qrxsWarnLnZero, qrxsSumLn_32f64f(v.data(), n, &d));
            EXPECT_EQ(-double(kInf), d);
            // Negative zero compares equal to 0.0f, yet the negative warning and NaN are expected.
            // A classification by x < 0 alone would fail here; the sign bit has to count.
            v[at] = -0.0f;
            ASSERT_EQ(qrxsWarnLnNegative, qrxsSumLn_32f(v.data(), n, &s)) << n << " " << at;
            EXPECT_TRUE(std::isnan(s));
            v[at] = -3.0f;
            ASSERT_EQ(qrxsWarnLnNegative, qrxsSumLn_32f(v.data(), n, &s));
            v[at] = std::nanf("");
            ASSERT_EQ(qrxsSuccess, qrxsSumLn_32f(v.data(), n, &s));
            EXPECT_TRUE(std::isnan(s));
            v[at] = kInf;
            ASSERT_EQ(qrxsSuccess, qrxsSumLn_32f(v.data(), n, &s));
            EXPECT_EQ(kInf, s);
            std::vector<double> w(n, 0.75);
            w[at] = 0.0;
            ASSERT_EQ(qrxsWarnLnZero, qrxsSumLn_64f(w.data(), n, &d));
            EXPECT_EQ(-double(kInf), d);
            // This value is subnormal in double, so a negative element below the normal range must
            // still be reported as negative.
            w[at] = -1e-310;
            ASSERT_EQ(qrxsWarnLnNegative, qrxsSumLn_64f(w.data(), n, &d));
            std::vector<int16_t> k(n, 7);
            k[at] = 0;
            ASSERT_EQ(qrxsWarnLnZero, qrxsSumLn_16s32f(k.data(), n, &s));
            EXPECT_EQ(-kInf, s);
            k[at] = -32768;
            ASSERT_EQ(qrxsWarnLnNegative, qrxsSumLn_16s32f(k.data(), n, &s));
            EXPECT_TRUE(std::isnan(s));
        }
    }
    float a[3] = {2, 0, 3}, s;
    EXPECT_EQ(qrxsWarnLnZero, qrxsSumLn_32f(a, 3, &s));
    EXPECT_EQ(-kInf, s);
}

// Random data of every magnitude, subnormals included, against sum(logl(x)).
TEST(SumLn, AgainstLongDoubleSum) {
    std::mt19937 rng(31);
    // The exponents run from the smallest subnormal to the top binade of each type, 2^-149 to
    // 2^127 for float and 2^-1074 to 2^1023 for double.
    std::uniform_int_distribution<int> e32(-149, 127), e64(-1074, 1023);
    std::uniform_real_distribution<double> m(1.0, 2.0);
    for (int n : {1, 2, 5, 8, 13, 100, 511, 512, 1000, 5000}) {
        std::vector<float> f(n);
        std::vector<double> d(n);
        std::vector<int16_t> k(n);
        long double rf = 0, rd = 0, rk = 0;
        for (int i = 0; i < n; ++i) {
            // An element of zero would turn the expected success into a warning, hence the lower
            // bound here and the replacement by 1 for the doubles.
            f[i] = std::max(float(std::ldexp(m(rng), e32(rng))), std::numeric_limits<float>::denorm_min());
            d[i] = std::ldexp(m(rng), e64(rng));
            if (d[i] == 0) d[i] = 1;
            // The remainder plus one lies in 1..32767, which covers the positive int16_t values
            // and excludes zero.
            k[i] = int16_t(1 + rng() % 32767);
            rf += std::log((long double)f[i]);
            rd += std::log((long double)d[i]);
            rk += std::log((long double)k[i]);
        }
        float sf, sk;
        double sd, sfd;
        ASSERT_EQ(qrxsSuccess, qrxsSumLn_32f(f.data(), n, &sf));
        ASSERT_EQ(qrxsSuccess, qrxsSumLn_32f64f(f.data(), n, &sfd));
        ASSERT_EQ(qrxsSuccess, qrxsSumLn_64f(d.data(), n, &sd));
        ASSERT_EQ(qrxsSuccess, qrxsSumLn_16s32f(k.data(), n, &sk));
        // Each block adds a few rounding errors of its own size.
        const auto tol = [&](long double r) { return double(std::fabs(r) * 1e-13L + n * 1e-13L); };
        // Logarithms of both signs can cancel to a sum near zero, where a purely relative margin
        // would vanish. The n * 1e-13 term keeps a floor, for example 1e-10 at n = 1000.
        EXPECT_NEAR(double(rf), sfd, tol(rf)) << n;
        EXPECT_NEAR(double(rd), sd, tol(rd)) << n;
        // The float results carry a final rounding to 24 bits, so their margin is relative at
        // 2e-7, with 1e-6 added for sums near zero.
        EXPECT_NEAR(float(rf), sf, std::fabs(float(rf)) * 2e-7f + 1e-6f) << n;
        EXPECT_NEAR(float(rk), sk, std::fabs(float(rk)) * 2e-7f + 1e-6f) << n;
    }
}

}  // namespace
