// The scalar two-argument arctangent against MPFR: every route (table, small and large
// quotients, the x87 operands), every quadrant, the 16-bit integer pairs the phase functions
// pass, and the exact limits at zeros and infinities.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "arith/atan2_scalar.h"
#include "support/mpfr_ref.h"

namespace {

using qrxs::ownsScalarArctan2_64f;

// Collects argument pairs in two parallel vectors and compares the whole batch with the MPFR
// result, allowing at most one ulp. Each magnitude pair goes in with all four sign combinations,
// so every quadrant sees the same quotients. The generator has a fixed seed, which makes a failure
// repeatable.
TEST(ScalarArctan2, WithinOneUlpOnEveryRoute) {
    std::vector<double> ys, xs;
    auto add = [&](double y, double x) {
        for (double sy : {1.0, -1.0})
            for (double sx : {1.0, -1.0}) ys.push_back(sy * y), xs.push_back(sx * x);
    };
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int i = 0; i < 1000; ++i) {
        const double x = std::ldexp(1.0 + std::fabs(u(rng)), int(rng() % 60) - 30);
        // Scaling y from x sets the quotient's exponent directly, whatever the size of x.
        const double y = x * std::ldexp(1.0 + std::fabs(u(rng)), int(rng() % 140) - 70);  // quotients 2^-70..2^70
        add(y, x);
    }
    for (int i = 0; i < 800; ++i) add(double(int(rng() % 32768) + 1), double(int(rng() % 32768) + 1));
    for (int v = 1; v <= 64; ++v) add(1.0, double(v)), add(double(v), 1.0), add(1.0, 32768.0 - v);
    // These pairs reach the ends of the range: 0x1p-1070 is subnormal, and 3 / 0x1p-1060 would
    // overflow a double.
    add(1.0, 0x1p60), add(0x1p60, 1.0), add(1.0, 0x1p200), add(0x1p-1070, 1.0), add(3.0, 0x1p-1060);
    const auto rep = qrxs_test::ulp_report_64f(ys, xs, ownsScalarArctan2_64f, mpfr_atan2);
    EXPECT_LE(rep.max_ulp, 1.0) << rep;
}

TEST(ScalarArctan2, ExactLimits) {
    const double inf = std::numeric_limits<double>::infinity(), pi = 3.141592653589793;
    struct Case { double y, x, want; } cases[] = {
        {+0.0, +0.0, +0.0}, {-0.0, +0.0, -0.0}, {+0.0, -0.0, pi}, {-0.0, -0.0, -pi},
        {+0.0, -1.0, pi},   {+0.0, 1.0, +0.0},  {1.0, 0.0, pi / 2}, {-1.0, 0.0, -pi / 2},
        {1.0, 1.0, 0.7853981633974483},         {1.0, -1.0, 3 * pi / 4}, {-1.0, -1.0, -3 * pi / 4},
        {1.0, 0x1p60, 0x1p-60}, {0x1p60, 1.0, pi / 2}, {1.0, 0x1p200, 0x1p-200},
        {inf, inf, pi / 4},     {-inf, -inf, -3 * pi / 4}, {1.0, -inf, pi}, {-inf, 5.0, -pi / 2}};
    for (const auto& c : cases) {
        const double r = ownsScalarArctan2_64f(c.y, c.x);
        EXPECT_EQ(c.want, r) << c.y << ", " << c.x;
        // EXPECT_EQ treats +0.0 and -0.0 as equal, so the sign of a zero result needs its own
        // check.
        EXPECT_EQ(std::signbit(c.want), std::signbit(r)) << c.y << ", " << c.x;
    }
    // NaN compares unequal even to itself, so these cases cannot go in the table above.
    EXPECT_TRUE(std::isnan(ownsScalarArctan2_64f(std::nan(""), 1.0)));
    EXPECT_TRUE(std::isnan(ownsScalarArctan2_64f(1.0, std::nan(""))));
}

}  // namespace
