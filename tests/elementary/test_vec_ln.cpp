// Logarithm bodies: accuracy against MPFR, worked values, zeros, negatives and other special
// inputs with their warnings, every length and alignment, and the frame rules.
#include <gtest/gtest.h>

#include "elementary/vec_ln.h"
#include "elementary/vecmath.h"
#include "vecmath_harness.h"

namespace {

using namespace qrxs;
using namespace vm_test;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kInfF = std::numeric_limits<float>::infinity();

struct Body32 {
    const char* name;
    Unary<float> f;
    double bound;  // ulp
};
struct Body64 {
    const char* name;
    Unary<double> f;
    double bound;
};
// What each method gives: the errors peak just off x = 1, where the result is small and the
// polynomial's absolute error counts most (the double Fast level takes ln(1 + t) to degree 3
// only, about 2^-31 relative there).
const Body32 kBodies32[] = {{"Std", ownsVecLnKernel_32f_Std, 4.0},
                            {"High", ownsVecLnKernel_32f_High, 1.0},
                            {"Fast", ownsVecLnKernel_32f_Fast, 1700.0}};
// The Fast bound follows from the relative error named above: 2^-31 divided by the 2^-52 spacing
// of doubles is 2^21, about 2.1e6 ulp.
const Body64 kBodies64[] = {{"Std", ownsVecLnKernel_64f_Std, 1.6},
                            {"High", ownsVecLnKernel_64f_High, 1.0},
                            {"Fast", ownsVecLnKernel_64f_Fast, 2.1e6}};

// Builds the accuracy inputs for either type. The first sweep covers the whole positive range from
// tiny to huge; the next two crowd towards x = 1, where the logarithm passes through zero and the
// ulp error is largest.
template <class T>
std::vector<T> args(double tiny, double huge) {
    std::vector<T> v = spread<T>(tiny, huge, 15000, true);
    for (T x : spread<T>(0.5, 2.0, 10000)) v.push_back(x);
    for (T x : spread<T>(0.98, 1.02, 5000)) v.push_back(x);
    return v;
}

TEST(VecLn, AccuracyAgainstMpfr) {
    // The lower ends, here and for double below, reach down to the smallest subnormal, so
    // arguments that need rescaling before their exponent can be read are measured as well.
    const auto x32 = args<float>(1e-45, 3.4e38);
    for (const auto& b : kBodies32) {
        const auto rep = accuracy(b.f, x32, mpfr_log);
        EXPECT_LE(rep.max_ulp, b.bound) << "32f " << b.name << ": " << rep;
    }
    const auto x64 = args<double>(4.9e-324, 1.79e308);
    for (const auto& b : kBodies64) {
        const auto rep = accuracy(b.f, x64, mpfr_log);
        EXPECT_LE(rep.max_ulp, b.bound) << "64f " << b.name << ": " << rep;
    }
}

TEST(VecLn, WorkedValuesAndSpecialInputs) {
    Status st;
    EXPECT_EQ(qrxs_test::bits(one(ownsVecLnKernel_64f_Std, 2.0)), 0x3fe62e42fefa39efull);
    EXPECT_EQ(qrxs_test::bits(one(ownsVecLnKernel_64f_High, 2.0)), 0x3fe62e42fefa39efull);
    EXPECT_EQ(qrxs_test::bits(one(ownsVecLnKernel_32f_Std, 2.0f)), 0x3f317218u);
    for (const auto& b : kBodies64) {
        SCOPED_TRACE(b.name);
        // The bit comparison asks for +0; a value comparison would let -0 through.
        EXPECT_EQ(qrxs_test::bits(one(b.f, 1.0)), 0u);
        // This argument is 2^-1074, so its logarithm is -1074 * ln 2. Like the smallest normal
        // number and the largest double (nearly 2^1024) in the next checks, it lies at or next to
        // a power of two. The exponent term then makes up practically the whole result, which is
        // why even Fast can be held to exact equality.
        EXPECT_EQ(one(b.f, f64(1), &st), -744.4400719213812);
        EXPECT_EQ(st, Success);
        EXPECT_EQ(one(b.f, 2.2250738585072014e-308), -708.3964185322641);
        EXPECT_EQ(one(b.f, 1.7976931348623157e308), 709.782712893384);
        // Both zeros are a singularity. -0.0 must not be sorted with the negative numbers, which
        // give a NaN and WarnDomain instead.
        for (double z : {0.0, -0.0}) {
            EXPECT_EQ(one(b.f, z, &st), -kInf);
            EXPECT_EQ(st, WarnSingularity);
        }
        // The last two values are negative subnormals. They must count as negative, not as zeros,
        // or the result would be -inf with the other warning.
        for (double n : {-1.0, -kInf, -f64(1), -2.2e-308}) {
            EXPECT_TRUE(std::isnan(one(b.f, n, &st))) << n;
            EXPECT_EQ(st, WarnDomain);
        }
        EXPECT_EQ(one(b.f, kInf, &st), kInf);
        EXPECT_EQ(st, Success);
        const double y = one(b.f, f64(0x7ff4000000000123), &st);
        EXPECT_EQ(qrxs_test::bits(y), 0x7ffc000000000123ull);  // made quiet, payload kept
        EXPECT_EQ(st, Success);
    }
    for (const auto& b : kBodies32) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(qrxs_test::bits(one(b.f, 1.0f)), 0u);
        // The reference is computed in double and then rounded to float. The argument is 2^-149,
        // so the result is about -103.28 and even Fast has to match it exactly.
        EXPECT_EQ(one(b.f, f32(1), &st), float(std::log(double(f32(1)))));
        EXPECT_EQ(st, Success);
        for (float z : {0.0f, -0.0f}) {
            EXPECT_EQ(one(b.f, z, &st), -kInfF);
            EXPECT_EQ(st, WarnSingularity);
        }
        for (float n : {-1.0f, -kInfF, -f32(1)}) {
            EXPECT_TRUE(std::isnan(one(b.f, n, &st))) << n;
            EXPECT_EQ(st, WarnDomain);
        }
        EXPECT_EQ(one(b.f, kInfF, &st), kInfF);
        EXPECT_EQ(st, Success);
        EXPECT_TRUE(std::isnan(one(b.f, std::numeric_limits<float>::quiet_NaN(), &st)));
        EXPECT_EQ(st, Success);
    }
}

// The status is the warning of the highest-indexed warned element; the others are computed.
TEST(VecLn, StatusIsTheLastWarning) {
    for (const auto& b : kBodies64) {
        // Eleven elements with the two warned ones at 3 and 7: the later one decides the status,
        // while the earlier one still gets its own result. Swapping them swaps the status, so
        // neither warning outranks the other.
        std::vector<double> v(11, 3.0);
        v[3] = 0;
        v[7] = -1;
        auto r = run(b.f, v);
        EXPECT_EQ(r.status, WarnDomain);
        EXPECT_EQ(r.y[3], -kInf);
        EXPECT_TRUE(std::isnan(r.y[7]));
        EXPECT_NEAR(r.y[10], std::log(3.0), 1e-12);
        std::swap(v[3], v[7]);
        EXPECT_EQ(run(b.f, v).status, WarnSingularity);
    }
    for (const auto& b : kBodies32) {
        std::vector<float> v(11, 3.0f);
        // The order is the reverse of the first double run: the domain error comes first and the
        // zero last, so the singularity is reported.
        v[3] = -1;
        v[7] = 0;
        EXPECT_EQ(run(b.f, v).status, WarnSingularity);
    }
}

TEST(VecLn, LayoutsAndFrame) {
    // The sweep starts among the subnormals, and the planted zero, negative and infinity bring
    // both kinds of warning into the layouts. The double list below adds a NaN right after a
    // negative infinity, so two neighbouring lanes need different handling.
    std::vector<float> p32 = spread<float>(1e-40, 1e30, 120, true, 3);
    p32[4] = 0;
    p32[19] = -2;
    p32[50] = kInfF;
    std::vector<double> p64 = spread<double>(1e-310, 1e300, 120, true, 3);
    p64[9] = -0.0;
    p64[30] = -kInf;
    p64[31] = std::numeric_limits<double>::quiet_NaN();
    for (const auto& b : kBodies32) {
        SCOPED_TRACE(b.name);
        check_layouts(b.f, p32);
        // Zero drives the frame check through the singularity path; the double loop uses -1 and so
        // takes the domain path.
        check_frame(b.f, 0.0f);
    }
    for (const auto& b : kBodies64) {
        SCOPED_TRACE(b.name);
        check_layouts(b.f, p64);
        check_frame(b.f, -1.0);
    }
}

TEST(VecLn, TableRecords) {
    for (int s = 0; s < 3; ++s) {
        // The row index equals s in all three cases, so the rows of kBodies64 and kBodies32 have
        // to stay in the order of the table's body slots: Std, High, Fast. Record 7 is the double
        // logarithm and record 11 the single one.
        EXPECT_EQ(ownsVecMathTable[7].body[s].unary64f, kBodies64[s == 0 ? 0 : s == 1 ? 1 : 2].f);
        EXPECT_EQ(ownsVecMathTable[11].body[s].unary32f, kBodies32[s == 0 ? 0 : s == 1 ? 1 : 2].f);
    }
}

}  // namespace
