// Zero crossings against plain loops over the pairs (exact integer products for 16s, the
// rounded single-precision product for 32f) at every length and alignment, with zeros of both
// signs, NaNs, products that underflow or overflow; the worked values; validation order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "arith/harness.h"
#include "qrxs.h"

namespace {

using arith_test::Arena;
using arith_test::put;

// A NaN fails both comparisons and so yields 0, the same as a zero of either sign.
int sgn(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// The three measures, from their definitions.
float ref16(const std::vector<int16_t>& x, int type) {
    int64_t c = 0;
    for (size_t i = 0; i + 1 < x.size(); ++i) {
        // Widened to 32 bits the product is exact: the largest, -32768 times -32768, is 2^30.
        const int32_t p = int32_t(x[i]) * x[i + 1];
        if (type == 0) c += p < 0;
        // Zero sides with the positive samples here, so 0 to -1 is a change and 1 to 0 is not.
        if (type == 1) c += (x[i] < 0) != (x[i + 1] < 0);
        if (type == 2) c += std::abs(sgn(x[i + 1]) - sgn(x[i]));
    }
    // A full swing between signs adds 2, so the sum is halved. The integer division drops an odd
    // half: 5, 0 sums to 1 and gives 0, where the float form gives 0.5.
    return type == 2 ? float(c / 2) : float(c);
}
float ref32(const std::vector<float>& x, int type) {
    int64_t c = 0;
    for (size_t i = 0; i + 1 < x.size(); ++i) {
        // The product must be rounded to float before the test: 1e-30 times -1e-30 becomes -0.0,
        // which is not below zero and is not counted.
        const float p = x[i] * x[i + 1];
        if (type == 0) c += p < 0.0f;
        // signbit tells 0.0 from -0.0 and also reads the sign of a NaN.
        if (type == 1) c += std::signbit(x[i]) != std::signbit(x[i + 1]);
        if (type == 2) c += std::abs(sgn(x[i + 1]) - sgn(x[i]));  // a NaN counts as 0
    }
    return type == 2 ? float(c) * 0.5f : float(c);
}

TEST(ZeroCrossing, AgainstPairLoops) {
    Arena a16(5000 * 2 + 64), a32(5000 * 4 + 64);
    std::mt19937 rng(17);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float fpool[] = {0.0f, -0.0f, nan, -nan, 1e-30f, -1e-30f, 3e38f, -3e38f, INFINITY, -INFINITY, 1e-45f};
    const int16_t ipool[] = {0, 0, 0, -32768, 32767, 1, -1};
    size_t round = 0;
    // Lengths 1 to 80 one by one, then 1083, 2086, 3089 and 4092, which stay within the 5000
    // elements the arenas are sized for.
    for (size_t n = 1; n <= 4100; n += (n < 80 ? 1 : 1003)) {
        ++round;
        // Runs of one sign with occasional changes, so that counts are neither 0 nor n.
        std::vector<int16_t> xi(n);
        std::vector<float> xf(n);
        int sign = 1;
        for (size_t i = 0; i < n; ++i) {
            if (rng() % 3 == 0) sign = -sign;
            const uint32_t r = rng();
            // About one sample in five comes from the pool. Since 5 shares no factor with 7 or 11,
            // the test r % 5 == 0 still leaves every pool entry reachable.
            xi[i] = r % 5 == 0 ? ipool[r % 7] : int16_t(sign * int(rng() % 30000));
            xf[i] = r % 5 == 0 ? fpool[r % 11] : float(sign) * std::ldexp(float(rng() % 1000 + 1), int(rng() % 40) - 20);
        }
        int16_t* s16 = a16.place<int16_t>(n, (round * 2) % 34);
        float* s32 = a32.place<float>(n, (round * 4 + round % 2) % 34);
        for (size_t i = 0; i < n; ++i) put(s16, i, xi[i]), put(s32, i, xf[i]);
        for (int type : {0, 1, 2}) {
            // No measure is negative, so a call that reports success without writing leaves a
            // value that fails the comparison.
            float got = -1.0f;
            ASSERT_EQ(qrxsZeroCrossing_16s32f(s16, uint32_t(n), &got, type), qrxsSuccess);
            ASSERT_EQ(got, ref16(xi, type)) << "16s n " << n << " type " << type;
            ASSERT_EQ(qrxsZeroCrossing_32f(s32, uint32_t(n), &got, type), qrxsSuccess);
            ASSERT_EQ(got, ref32(xf, type)) << "32f n " << n << " type " << type;
        }
        ASSERT_TRUE(a16.intact() && a32.intact());
    }
}

TEST(ZeroCrossing, WorkedValuesAndValidation) {
    struct Case {
        std::vector<float> x;
        float t0, t1, t2_32f, t2_16s;
    };
    // For 1, 0, -1 no product is below zero, one sign bit changes, and the sign steps 1 + 1 halve
    // to 1. In the five-sample row the last product underflows, so type 0 finds 1, while the steps
    // 2 + 1 + 1 + 2 halve to 3.
    const Case cases[] = {
        {{1, -1, 1, -1}, 3, 3, 3, 3},
        {{1, 0, -1}, 0, 1, 1, 1},
        {{1.0f, -0.0f}, 0, 1, 0.5f, 0},
        {{5, 0}, 0, 0, 0.5f, 0},
        {{1, -1, 0, 1e-30f, -1e-30f}, 1, 3, 3, 3},
        {{42}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const float want[3][2] = {{c.t0, c.t0}, {c.t1, c.t1}, {c.t2_32f, c.t2_16s}};
        std::vector<int16_t> xi;
        bool as_int = true;  // the samples read alike as 16-bit integers (no -0.0, no fractions)
        for (float v : c.x) {
            xi.push_back(int16_t(v));
            // Converting -0.0 to an integer loses its sign and 1e-30 becomes 0, so rows with such
            // samples go to the float form alone.
            as_int = as_int && v == float(xi.back()) && !(v == 0 && std::signbit(v));
        }
        for (int type = 0; type < 3; ++type) {
            float got = -1;
            ASSERT_EQ(qrxsZeroCrossing_32f(c.x.data(), uint32_t(c.x.size()), &got, type), qrxsSuccess);
            EXPECT_EQ(got, want[type][0]) << "32f type " << type << " first " << c.x[0] << " size " << c.x.size();
            if (!as_int) continue;
            ASSERT_EQ(qrxsZeroCrossing_16s32f(xi.data(), uint32_t(xi.size()), &got, type), qrxsSuccess);
            EXPECT_EQ(got, want[type][1]) << "16s type " << type << " first " << c.x[0];
        }
    }
    const int16_t s[] = {1, 0, -1};
    float v = 0;
    ASSERT_EQ(qrxsZeroCrossing_16s32f(s, 3, &v, 2), qrxsSuccess);
    EXPECT_EQ(v, 1.0f);
    // The rejected calls below must leave this 7 in place, which the last line checks.
    v = 7;
    EXPECT_EQ(qrxsZeroCrossing_32f(nullptr, 3, &v, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsZeroCrossing_16s32f(s, 3, nullptr, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsZeroCrossing_16s32f(s, 0, &v, 0), qrxsErrSize);
    // Length and selector are both bad here, and the size error has to win.
    EXPECT_EQ(qrxsZeroCrossing_32f(reinterpret_cast<const float*>(s), 0, &v, 3), qrxsErrSize);
    EXPECT_EQ(qrxsZeroCrossing_16s32f(s, 3, &v, 3), qrxsErrSelector);
    // One sample has no pairs, yet the selector is still checked.
    EXPECT_EQ(qrxsZeroCrossing_32f(reinterpret_cast<const float*>(s), 1, &v, -1), qrxsErrSelector);
    EXPECT_EQ(v, 7);
}

}  // namespace
