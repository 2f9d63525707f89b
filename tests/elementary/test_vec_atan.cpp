// Arctangent bodies: accuracy against MPFR over the whole line and at the reduction bounds,
// special inputs, the Fast levels' scale near zero, every length and alignment, the frame.
#include <gtest/gtest.h>

#include "elementary/vec_atan.h"
#include "elementary/vecmath.h"
#include "vecmath_harness.h"

namespace {

using namespace qrxs;
using namespace vm_test;

template <class T>
struct Body {
    const char* name;
    Unary<T> f;
    double bound;  // ulp
    bool keeps_tiny;  // subnormal and tiny inputs give themselves
};
// What each method gives; the Fast levels' worst case is near zero, where their result is
// f0 x (f0 = 1 - 2.25e-4 in single, 1 - 2.4e-9 in double).
const Body<float> kBodies32[] = {{"Std", ownsVecArctanKernel_32f_Std, 2.0, true},
                                 {"High", ownsVecArctanKernel_32f_High, 1.0, true},
                                 {"Fast", ownsVecArctanKernel_32f_Fast, 3800.0, false}};
const Body<double> kBodies64[] = {{"Std", ownsVecArctanKernel_64f_Std, 1.5, true},
                                  {"High", ownsVecArctanKernel_64f_High, 1.0, true},
                                  {"Fast", ownsVecArctanKernel_64f_Fast, 2.2e7, false}};

template <class T>
std::vector<T> args(double tiny, double huge, std::initializer_list<double> bounds) {
    std::vector<T> v = spread<T>(-huge, huge, 6000, true);
    for (T x : spread<T>(-8, 8, 6000)) v.push_back(x);
    for (T x : spread<T>(tiny, 1e-3, 2000, true)) v.push_back(x);
    // Both sides of every reduction bound.
    for (double b : bounds)
        for (T x = next_down(next_down(T(b))), i = 0; i < 5; ++i, x = next_up(x)) v.push_back(x);
    return v;
}

TEST(VecArctan, AccuracyAgainstMpfr) {
    const auto x32 = args<float>(1e-45, 3e38, {0.375, 0.72, 1.75, 2.6875, 1.0, 0x1p-125, 0x1p123});
    for (const auto& b : kBodies32) {
        const auto rep = accuracy(b.f, x32, mpfr_atan);
        EXPECT_LE(rep.max_ulp, b.bound) << "32f " << b.name << ": " << rep;
    }
    const auto x64 = args<double>(5e-324, 1.7e308,
                                  {0.4375, 0.6875, 1.1875, 2.4375, 1.0, 7.875, 7.75, 0x1p-1020, 0x1p993, 3.4e38});
    for (const auto& b : kBodies64) {
        const auto rep = accuracy(b.f, x64, mpfr_atan);
        EXPECT_LE(rep.max_ulp, b.bound) << "64f " << b.name << ": " << rep;
    }
}

template <class T>
void check_specials(const Body<T>& b, T half_pi) {
    SCOPED_TRACE(b.name);
    const T inf = std::numeric_limits<T>::infinity();
    EXPECT_EQ(qrxs_test::bits(one(b.f, T(0))), qrxs_test::bits(T(0)));
    EXPECT_EQ(qrxs_test::bits(one(b.f, -T(0))), qrxs_test::bits(-T(0)));
    EXPECT_EQ(one(b.f, inf), half_pi);
    EXPECT_EQ(one(b.f, -inf), -half_pi);
    EXPECT_TRUE(std::isnan(one(b.f, std::numeric_limits<T>::quiet_NaN())));
    if (b.keeps_tiny) {
        for (T x : {std::numeric_limits<T>::denorm_min(), -std::numeric_limits<T>::min() / 3, T(1e-30)}) {
            EXPECT_EQ(one(b.f, x), x);
        }
    }
    // No input warns.
    EXPECT_EQ(run(b.f, {inf, std::numeric_limits<T>::quiet_NaN(), T(0), -inf, std::numeric_limits<T>::max(),
                        std::numeric_limits<T>::denorm_min()})
                  .status,
              Success);
}

TEST(VecArctan, SpecialInputs) {
    for (const auto& b : kBodies32) check_specials(b, 1.5707964f);
    for (const auto& b : kBodies64) check_specials(b, 1.5707963267948966);
}

// Near zero the Fast levels give f0 x: their polynomial's constant term is just below 1.
TEST(VecArctan, FastLevelsScaleTinyArguments) {
    EXPECT_EQ(one(ownsVecArctanKernel_32f_Fast, 0x1p-30f), float(0.99977523f * 0x1p-30f));
    EXPECT_EQ(one(ownsVecArctanKernel_64f_Fast, 0x1p-600), f64(0x3FEFFFFFFEB5A845) * 0x1p-600);
}

TEST(VecArctan, LayoutsAndFrame) {
    std::vector<float> p32 = spread<float>(-1e6, 1e6, 120, true, 9);
    p32[2] = std::numeric_limits<float>::infinity();
    p32[27] = 1e-42f;
    std::vector<double> p64 = spread<double>(-1e300, 1e300, 120, true, 9);
    p64[5] = -std::numeric_limits<double>::infinity();
    p64[38] = std::numeric_limits<double>::quiet_NaN();
    for (const auto& b : kBodies32) {
        SCOPED_TRACE(b.name);
        check_layouts(b.f, p32);
        check_frame(b.f, 3e38f);
    }
    for (const auto& b : kBodies64) {
        SCOPED_TRACE(b.name);
        check_layouts(b.f, p64);
        check_frame(b.f, 1e300);
    }
}

TEST(VecArctan, TableRecords) {
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(ownsVecMathTable[0].body[s].unary32f, kBodies32[s].f);
        EXPECT_EQ(ownsVecMathTable[1].body[s].unary64f, kBodies64[s].f);
    }
}

}  // namespace
