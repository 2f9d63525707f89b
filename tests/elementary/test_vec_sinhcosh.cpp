// Hyperbolic sine and cosine bodies: accuracy against MPFR, worked values, the edges of the
// vector path and of overflow, symmetry, warnings, every length and alignment, the frame.
#include <gtest/gtest.h>

#include "elementary/vec_sinhcosh.h"
#include "elementary/vecmath.h"
#include "vecmath_harness.h"

namespace {

using namespace qrxs;
using namespace vm_test;

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Body {
    const char* name;
    Unary<double> f;
    qrxs_test::MpfrFn1 ref;
    // Selects the symmetry: an odd body negates its result with its argument and returns tiny
    // inputs unchanged, an even one ignores the sign and returns 1 there.
    bool odd;
    double edge;    // the smallest |x| the lane routine takes
    double bound;   // ulp
};
const Body kBodies[] = {{"sinh Std", ownsVecSinhKernel_64f_Std, mpfr_sinh, true, 707.7001953125, 2.0},
                        {"sinh High", ownsVecSinhKernel_64f_High, mpfr_sinh, true, 669.775390625, 1.0},
                        {"cosh Std", ownsVecCoshKernel_64f_Std, mpfr_cosh, false, 707.7001953125, 2.0},
                        {"cosh High", ownsVecCoshKernel_64f_High, mpfr_cosh, false, 707.7001953125, 1.0}};

TEST(VecSinhCosh, AccuracyAgainstMpfr) {
    std::vector<double> x = spread<double>(-711, 711, 10000);
    for (double v : spread<double>(-2, 2, 6000)) x.push_back(v);
    for (double v : spread<double>(-0.1, 0.1, 4000, true)) x.push_back(v);  // sinh High: n = 1 reduced as 0
    // This dense stretch crosses both edges, 669.775390625 and 707.7001953125, and stops short of
    // 710.4758600739439, the last argument with a finite result.
    for (double v : spread<double>(660, 710.47, 2000)) x.push_back(v);
    for (const auto& b : kBodies) {
        const auto rep = accuracy(b.f, x, b.ref);
        EXPECT_LE(rep.max_ulp, b.bound) << b.name << ": " << rep;
    }
}

TEST(VecSinhCosh, WorkedValuesAndEdges) {
    EXPECT_EQ(qrxs_test::bits(one(ownsVecSinhKernel_64f_Std, 1.0)), 0x3FF2CD9FC44EB982ull);
    EXPECT_EQ(qrxs_test::bits(one(ownsVecSinhKernel_64f_High, 1.0)), 0x3FF2CD9FC44EB982ull);
    EXPECT_EQ(qrxs_test::bits(one(ownsVecCoshKernel_64f_Std, 1.0)), 0x3FF8B07551D9F551ull);
    // The cosine levels differ in the last bit at 1: Std ends in 551 and High in 550. Both lie
    // within their bounds.
    EXPECT_EQ(qrxs_test::bits(one(ownsVecCoshKernel_64f_High, 1.0)), 0x3FF8B07551D9F550ull);
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.name);
        // The arguments below are negative, so the sinh results take a minus sign and the cosh
        // results do not.
        const double s = b.odd ? -1.0 : 1.0;
        Status st;
        // Both sides of the vector path's edge, against MPFR.
        const auto rep = accuracy(b.f, {next_down(b.edge), b.edge, -b.edge}, b.ref);
        EXPECT_LE(rep.max_ulp, b.bound) << rep;
        // This argument and the next one are neighbouring doubles on the two sides of overflow.
        // The expected magnitude serves sinh and cosh alike, since exp(-|x|) is far too small here
        // to change a rounded result.
        EXPECT_EQ(one(b.f, -710.4758600739439, &st), s * 1.7976931348621744e+308);
        EXPECT_EQ(st, Success);
        EXPECT_EQ(one(b.f, -710.475860073944, &st), s * kInf);
        EXPECT_EQ(st, WarnOverflow);
        EXPECT_EQ(one(b.f, 710.475860073944, &st), kInf);
        // An infinite input has an infinite result by definition, so it must not raise the
        // overflow warning that a finite input does.
        EXPECT_EQ(one(b.f, -kInf, &st), s * kInf);
        EXPECT_EQ(st, Success);
        EXPECT_TRUE(std::isnan(one(b.f, std::numeric_limits<double>::quiet_NaN(), &st)));
        EXPECT_EQ(st, Success);
        // Zeros and subnormals: sinh must return the input bit for bit, including the sign of
        // -0.0, and cosh exactly 1.
        for (double z : {0.0, -0.0, f64(1), -2.5e-310}) {
            const double y = one(b.f, z, &st);
            EXPECT_EQ(qrxs_test::bits(y), qrxs_test::bits(b.odd ? z : 1.0)) << z;
        }
    }
}

TEST(VecSinhCosh, SymmetryWarningsLayoutsAndFrame) {
    // The range runs past the overflow point, so the symmetry must also hold for infinite results.
    std::vector<double> x = spread<double>(-720, 720, 3000, false, 8);
    std::vector<double> neg(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) neg[i] = -x[i];
    // Up to 800 in magnitude, so overflowing lanes sit beside ordinary ones in the layout runs,
    // together with the infinity, NaN and subnormal planted below.
    std::vector<double> p = spread<double>(-800, 800, 120, false, 11);
    p[7] = kInf;
    p[19] = std::numeric_limits<double>::quiet_NaN();
    p[60] = 1e-310;
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.name);
        const auto pos = run(b.f, x), ng = run(b.f, neg);
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(qrxs_test::bits(ng.y[i]), qrxs_test::bits(b.odd ? -pos.y[i] : pos.y[i])) << x[i];
        const auto r = run(b.f, {800.0, 1.0});
        EXPECT_EQ(r.status, WarnOverflow);
        // The overflow of 800 must not disturb the element next to it.
        EXPECT_TRUE(std::isfinite(r.y[1]));
        EXPECT_EQ(run(b.f, {kInf, -kInf, 3.0}).status, Success);
        check_layouts(b.f, p);
        check_frame(b.f, 1000.0);
    }
}

TEST(VecSinhCosh, TableRecords) {
    EXPECT_EQ(ownsVecMathTable[9].body[VecMathStd].unary64f, ownsVecSinhKernel_64f_Std);
    EXPECT_EQ(ownsVecMathTable[9].body[VecMathHigh].unary64f, ownsVecSinhKernel_64f_High);
    // Neither function has a Fast body of its own here: the Fast slots of both records hold the
    // Std bodies.
    EXPECT_EQ(ownsVecMathTable[9].body[VecMathFast].unary64f, ownsVecSinhKernel_64f_Std);
    EXPECT_EQ(ownsVecMathTable[10].body[VecMathStd].unary64f, ownsVecCoshKernel_64f_Std);
    EXPECT_EQ(ownsVecMathTable[10].body[VecMathHigh].unary64f, ownsVecCoshKernel_64f_High);
    EXPECT_EQ(ownsVecMathTable[10].body[VecMathFast].unary64f, ownsVecCoshKernel_64f_Std);
}

}  // namespace
