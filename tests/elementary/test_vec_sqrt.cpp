// Square-root bodies: accuracy against MPFR on both paths, the edges between them, special
// inputs and the warning, every length and alignment, and the frame rules.
#include <gtest/gtest.h>

#include "elementary/vec_sqrt.h"
#include "elementary/vecmath.h"
#include "vecmath_harness.h"

namespace {

using namespace qrxs;
using namespace vm_test;

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Body {
    const char* name;
    Unary<double> f;
    double bound;  // ulp
};
// The vector path starts from the processor's estimate; the bounds hold for any estimate
// within its 1.5 * 2^-12 error (|d| < 7.4e-4). The Std level rounds x q and the product on
// their own; the Fast polynomial's 5/16 d^3 leaves up to about 1.2e-10 relative.
const Body kBodies[] = {{"Std", ownsVecSqrtKernel_64f_Std, 2.5},
                        {"High", ownsVecSqrtKernel_64f_High, 0.6},
                        {"Fast", ownsVecSqrtKernel_64f_Fast, 6e5}};

TEST(VecSqrt, AccuracyAgainstMpfr) {
    std::vector<double> x = spread<double>(4.9e-324, 1.79e308, 20000, true);
    for (double v : spread<double>(1, 4, 10000)) x.push_back(v);
    for (double v : spread<double>(1e300, 1.79e308, 1000, true)) x.push_back(v);
    for (const auto& b : kBodies) {
        const auto rep = accuracy(b.f, x, mpfr_sqrt);
        EXPECT_LE(rep.max_ulp, b.bound) << b.name << ": " << rep;
    }
}

TEST(VecSqrt, ValuesAndSpecialInputs) {
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.name);
        Status st;
        EXPECT_EQ(qrxs_test::bits(one(b.f, 0.0, &st)), 0u);
        EXPECT_EQ(st, Success);
        EXPECT_EQ(qrxs_test::bits(one(b.f, -0.0, &st)), 0x8000000000000000ull);
        EXPECT_EQ(st, Success);
        for (double n : {-1.0, -kInf, -f64(1), -1e-310}) {
            EXPECT_TRUE(std::isnan(one(b.f, n, &st))) << n;
            EXPECT_EQ(st, WarnDomain);
        }
        EXPECT_EQ(one(b.f, kInf, &st), kInf);
        EXPECT_EQ(st, Success);
        EXPECT_EQ(qrxs_test::bits(one(b.f, f64(0x7ff0000000000123), &st)), 0x7ff8000000000123ull);
        EXPECT_EQ(st, Success);
        // The lane routine serves these and is exact here.
        EXPECT_EQ(one(b.f, f64(1)), 2.2227587494850775e-162);
        EXPECT_EQ(one(b.f, 0x1p1022), 0x1p511);
        EXPECT_EQ(one(b.f, 1.7976931348623157e308), 1.3407807929942596e154);
    }
}

// Both sides of each edge of the vector path are within the bound.
TEST(VecSqrt, PathEdges) {
    const std::vector<double> x = {next_down(0x1p1022), 0x1p1022, 0x1p-1022, next_down(0x1p-1022),
                                   next_up(0x1p-1022), 0x1p-1021, 4.0, next_down(4.0)};
    for (const auto& b : kBodies) {
        const auto rep = accuracy(b.f, x, mpfr_sqrt);
        EXPECT_LE(rep.max_ulp, b.bound) << b.name << ": " << rep;
    }
}

TEST(VecSqrt, WarningAnywhereAndLayouts) {
    std::vector<double> p = spread<double>(1e-320, 1e308, 120, true, 5);
    p[3] = -0.0;
    p[44] = kInf;
    p[61] = 0;
    p[70] = std::numeric_limits<double>::quiet_NaN();
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.name);
        check_layouts(b.f, p);
        check_frame(b.f, -1.0);
        for (int at : {0, 13, 39}) {
            std::vector<double> v(40, 2.25);
            v[at] = -4;
            const auto r = run(b.f, v);
            EXPECT_EQ(r.status, WarnDomain);
            EXPECT_TRUE(std::isnan(r.y[at]));
            EXPECT_NEAR(r.y[at == 0 ? 1 : 0], 1.5, 2e-10);
        }
    }
}

TEST(VecSqrt, TableRecord) {
    for (int s = 0; s < 3; ++s) EXPECT_EQ(ownsVecMathTable[6].body[s].unary64f, kBodies[s].f);
}

}  // namespace
