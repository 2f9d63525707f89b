// Exponential bodies: accuracy against MPFR, the worked values and range edges, warnings and
// their order, every length and alignment, and the frame rules.
#include <gtest/gtest.h>

#include "elementary/vec_exp.h"
#include "elementary/vecmath.h"
#include "vecmath_harness.h"

namespace {

using namespace qrxs;
using namespace vm_test;

constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Single and double need separate records because the function pointer type depends on the element
// type.
struct Body32 {
    const char* name;
    Unary<float> f;
    double bound;  // ulp over the whole range, lane routines included
};
struct Body64 {
    const char* name;
    Unary<double> f;
    double bound;
};
// What each method gives: the Std levels are limited by their short polynomials (degree 5 in
// single, degree 3 over |r| <= ln2/2048 in double), Fast by its degree-3 fit over |r| <= ln2/2.
const Body32 kBodies32[] = {{"Std", ownsVecExpKernel_32f_Std, 2.6},
                            {"High", ownsVecExpKernel_32f_High, 0.8},
                            {"Fast", ownsVecExpKernel_32f_Fast, 1900.0}};
// There is no Fast row: the Fast slot of the double record holds the Std body, as the last test
// checks.
const Body64 kBodies64[] = {{"Std", ownsVecExpKernel_64f_Std, 2.7}, {"High", ownsVecExpKernel_64f_High, 0.55}};

// The first sweep passes both ends of the range, so infinite and zero results are measured too.
// The others thicken it where methods change: around 0, from 87.2 to 88.8 across the last finite
// result near 88.72, and from -104 to -87, where nearly all results are subnormal.
std::vector<float> args32() {
    std::vector<float> v = spread<float>(-104.5, 89.5, 30000);
    for (float x : spread<float>(-1, 1, 5000, true)) v.push_back(x);
    for (float x : spread<float>(87.2, 88.8, 2000)) v.push_back(x);
    for (float x : spread<float>(-104, -87, 5000)) v.push_back(x);
    return v;
}
// The same plan in double. The last finite result is near 709.78, results turn subnormal below
// about -708.40 and reach zero below about -745.13.
std::vector<double> args64() {
    std::vector<double> v = spread<double>(-746, 710, 30000);
    for (double x : spread<double>(-1, 1, 5000, true)) v.push_back(x);
    for (double x : spread<double>(708, 709.8, 2000)) v.push_back(x);
    for (double x : spread<double>(-745.2, -708, 5000)) v.push_back(x);
    return v;
}

TEST(VecExp, AccuracyAgainstMpfr) {
    const auto x32 = args32();
    for (const auto& b : kBodies32) {
        const auto rep = accuracy(b.f, x32, mpfr_exp);
        EXPECT_LE(rep.max_ulp, b.bound) << "32f " << b.name << ": " << rep;
    }
    const auto x64 = args64();
    for (const auto& b : kBodies64) {
        const auto rep = accuracy(b.f, x64, mpfr_exp);
        EXPECT_LE(rep.max_ulp, b.bound) << "64f " << b.name << ": " << rep;
    }
}

TEST(VecExp, WorkedValues) {
    struct C32 {
        Unary<float> f;
        float x;
        uint32_t y;
    };
    // exp(1) separates the levels: Std is one unit above High, and Fast is 0x854 - 0x6E1 = 371
    // units below it, well within its bound of 1900. The last row is the largest argument with a
    // finite result, so it must still report Success.
    const C32 c32[] = {
        {ownsVecExpKernel_32f_Std, 1, 0x402DF855},  {ownsVecExpKernel_32f_High, 1, 0x402DF854},
        {ownsVecExpKernel_32f_Fast, 1, 0x402DF6E1}, {ownsVecExpKernel_32f_Std, -1, 0x3EBC5AB3},
        {ownsVecExpKernel_32f_High, -1, 0x3EBC5AB2}, {ownsVecExpKernel_32f_Fast, -1, 0x3EBC5AC0},
        {ownsVecExpKernel_32f_Std, f32(0x42B17217), 0x7F7FFF86},
    };
    for (const auto& c : c32) {
        Status st;
        EXPECT_EQ(qrxs_test::bits(one(c.f, c.x, &st)), c.y) << c.x;
        EXPECT_EQ(st, Success);
    }
    Status st;
    EXPECT_EQ(qrxs_test::bits(one(ownsVecExpKernel_64f_Std, 1.0, &st)), 0x4005BF0A8B14576Aull);
    EXPECT_EQ(qrxs_test::bits(one(ownsVecExpKernel_64f_High, 1.0, &st)), 0x4005BF0A8B145769ull);
    // The true result lies just under the largest double, so a scale factor of 2^1024 formed on
    // the way would overflow although the result does not.
    EXPECT_EQ(one(ownsVecExpKernel_64f_Std, 709.782712893384, &st), 1.7976931348622732e+308);
    EXPECT_EQ(st, Success);
    // +0, -0 and the smallest subnormal give exactly 1.
    for (const auto& b : kBodies32)
        for (float x : {0.0f, -0.0f, f32(1)}) EXPECT_EQ(one(b.f, x), 1.0f) << b.name;
    for (const auto& b : kBodies64)
        for (double x : {0.0, -0.0, f64(1)}) EXPECT_EQ(one(b.f, x), 1.0) << b.name;
}

// Each level's results and warnings at the edges of the normal range and beyond.
TEST(VecExp, RangeEdgesAndWarnings) {
    // Each constant is the last argument on its side of an edge: over (88.72) still gives a finite
    // result, zero (-103.97) still gives the smallest subnormal, and sub (-87.34) still gives a
    // normal number. The tests below take the constant and then its neighbour one step outward.
    const float over = f32(0x42B17217), zero = f32(0xC2CFF1B4), sub = f32(0xC2AEAC4F);
    for (const auto& b : kBodies32) {
        SCOPED_TRACE(b.name);
        Status st;
        // One step above ln(2^126), about 87.34, the result is near 8.5e37, still four times below
        // the overflow limit, so neither an infinity nor a warning is acceptable.
        float y = one(b.f, next_up(f32(0x42AEAC4F)), &st);
        EXPECT_TRUE(std::isfinite(y) && y > 8e37f);
        EXPECT_EQ(st, Success);
        y = one(b.f, over, &st);
        EXPECT_TRUE(std::isfinite(y) && y > 3.4e38f);
        EXPECT_EQ(st, Success);
        EXPECT_EQ(one(b.f, next_up(over), &st), kInfF);
        EXPECT_EQ(st, WarnOverflow);
        y = one(b.f, sub, &st);
        EXPECT_TRUE(y >= 1.1754944e-38f && y < 1.2e-38f) << y;
        EXPECT_EQ(st, Success);
        // The underflow warning starts with the first subnormal result, not only when the result
        // vanishes. It continues past the argument zero, where the result rounds to 0.
        y = one(b.f, next_down(sub), &st);
        EXPECT_TRUE(y > 0 && y < 1.1754944e-38f) << y;
        EXPECT_EQ(st, WarnUnderflow);
        EXPECT_EQ(qrxs_test::bits(one(b.f, zero, &st)), 1u);
        EXPECT_EQ(st, WarnUnderflow);
        EXPECT_EQ(qrxs_test::bits(one(b.f, next_down(zero), &st)), 0u);
        EXPECT_EQ(st, WarnUnderflow);
        // exp(-inf) is exactly 0, so nothing underflows and no warning is due, unlike the zero
        // result just above.
        EXPECT_EQ(one(b.f, -kInfF, &st), 0.0f);
        EXPECT_EQ(st, Success);
        EXPECT_EQ(one(b.f, kInfF, &st), kInfF);
        EXPECT_EQ(st, Success);
        EXPECT_TRUE(std::isnan(one(b.f, std::numeric_limits<float>::quiet_NaN(), &st)));
        EXPECT_EQ(st, Success);
    }
    const double over64 = 709.782712893384, zero64 = -745.1332191019411, sub64 = -708.3964185322641;
    for (const auto& b : kBodies64) {
        SCOPED_TRACE(b.name);
        Status st;
        // Two adjacent doubles just below ln(2^1022), about 708.3964. The check uses a ratio
        // because the results are near 4.5e307, where an absolute tolerance would mean nothing;
        // 1e-15 allows a few ulp.
        for (double x : {708.3959960937499, 708.39599609375}) {
            EXPECT_NEAR(one(b.f, x, &st) / std::exp(x), 1.0, 1e-15);
            EXPECT_EQ(st, Success);
        }
        EXPECT_EQ(one(b.f, next_up(over64), &st), kInf);
        EXPECT_EQ(st, WarnOverflow);
        double y = one(b.f, sub64, &st);
        EXPECT_TRUE(y >= 2.2250738585072014e-308 && y < 2.3e-308) << y;
        EXPECT_EQ(st, Success);
        y = one(b.f, next_down(sub64), &st);
        EXPECT_TRUE(y > 0 && y < 2.2250738585072014e-308) << y;
        EXPECT_EQ(st, WarnUnderflow);
        EXPECT_EQ(qrxs_test::bits(one(b.f, zero64, &st)), 1u);
        EXPECT_EQ(st, WarnUnderflow);
        EXPECT_EQ(qrxs_test::bits(one(b.f, next_down(zero64), &st)), 0u);
        EXPECT_EQ(st, WarnUnderflow);
        EXPECT_EQ(one(b.f, -kInf, &st), 0.0);
        EXPECT_EQ(one(b.f, kInf, &st), kInf);
        EXPECT_EQ(st, Success);
    }
}

// The status is the warning of the last warned element; infinities and NaNs warn nothing.
// NaNs with any payload and huge arguments stay inside the tables (the guarded run under the
// address sanitizer sees an overread).
TEST(VecExp, StatusOrderAndSpecialInputs) {
    for (const auto& b : kBodies32) {
        // The two orders of the same values give different answers, so the status follows position
        // and not severity: in {-1000, 1000} the overflow comes second and wins.
        EXPECT_EQ(run(b.f, {-1000.0f, 1000.0f}).status, WarnOverflow) << b.name;
        EXPECT_EQ(run(b.f, {1000.0f, -1000.0f}).status, WarnUnderflow) << b.name;
        EXPECT_EQ(run(b.f, {kInfF, -kInfF, std::numeric_limits<float>::quiet_NaN(), 3.0f}).status, Success);
    }
    // The low ten bits of the NaNs are 0x3FF and 0x3F7, that is 1023 and 1015, close to the end of
    // a table with the 1024 steps that |r| <= ln2/2048 implies. The huge finite values test the
    // same thing for arguments whose scaled form does not fit an ordinary index.
    std::vector<double> odd = {f64(0x7FF80000000003FF), f64(0xFFF00000000003F7), f64(0x7FF00000000003FF), 1e300,
                               -1e300, 4e18, -7.7e20, kInf, -kInf, 0.5};
    for (const auto& b : kBodies64) {
        EXPECT_EQ(run(b.f, {-1000.0, 1000.0}).status, WarnOverflow) << b.name;
        EXPECT_EQ(run(b.f, {1000.0, -1000.0}).status, WarnUnderflow) << b.name;
        const auto r = run(b.f, odd);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(r.y[i])) << b.name << i;
        EXPECT_EQ(r.y[3], kInf);
        EXPECT_EQ(r.y[4], 0.0);
        // The one ordinary element follows nine special ones and must still match exp(0.5)
        // exactly, so their handling must not leak into it.
        EXPECT_EQ(r.y[9], std::exp(0.5));
    }
}

TEST(VecExp, LayoutsAndFrame) {
    // The span passes the overflow and underflow limits on both sides, so ordinary, subnormal,
    // zero and infinite results all occur among the layouts, besides the specials planted below.
    std::vector<float> p32 = spread<float>(-110, 95, 120, false, 7);
    p32[5] = kInfF;
    p32[17] = std::numeric_limits<float>::quiet_NaN();
    p32[40] = -kInfF;
    std::vector<double> p64 = spread<double>(-760, 720, 120, false, 7);
    p64[6] = std::numeric_limits<double>::quiet_NaN();
    p64[33] = -kInf;
    for (const auto& b : kBodies32) {
        SCOPED_TRACE(b.name);
        check_layouts(b.f, p32);
        // 1000 overflows in single and in double, so the frame check runs with an element that
        // leaves the ordinary path and raises a warning.
        check_frame(b.f, 1000.0f);
    }
    for (const auto& b : kBodies64) {
        SCOPED_TRACE(b.name);
        check_layouts(b.f, p64);
        check_frame(b.f, 1000.0);
    }
}

// Record 3 holds the single bodies and record 4 the double ones. The last line pins the sharing of
// one body by the Std and Fast levels in double; a separate Fast body would need a row in
// kBodies64 as well.
TEST(VecExp, TableRecords) {
    EXPECT_EQ(ownsVecMathTable[3].body[VecMathStd].unary32f, ownsVecExpKernel_32f_Std);
    EXPECT_EQ(ownsVecMathTable[3].body[VecMathHigh].unary32f, ownsVecExpKernel_32f_High);
    EXPECT_EQ(ownsVecMathTable[3].body[VecMathFast].unary32f, ownsVecExpKernel_32f_Fast);
    EXPECT_EQ(ownsVecMathTable[4].body[VecMathStd].unary64f, ownsVecExpKernel_64f_Std);
    EXPECT_EQ(ownsVecMathTable[4].body[VecMathHigh].unary64f, ownsVecExpKernel_64f_High);
    EXPECT_EQ(ownsVecMathTable[4].body[VecMathFast].unary64f, ownsVecExpKernel_64f_Std);
}

}  // namespace
