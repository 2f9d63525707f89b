// Scalar square root, exponential, floor, power, sine, cosine and tangent: special values,
// switch points, floating-point state and accuracy against MPFR.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "elementary/scalar_math.h"
#include "elementary/scalar_tables.h"
#include "support/fpstate.h"
#include "support/mpfr_ref.h"
#include "support/ulp.h"

namespace {

using namespace qrxs;
using qrxs_test::bits;
using qrxs_test::f32;
using qrxs_test::f64;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The seed is passed in, so each set is the same on every run and a failure can be repeated. The
// same holds for log_uniform.
std::vector<double> uniform(double lo, double hi, int n, unsigned seed) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> d(lo, hi);
    std::vector<double> v(n);
    for (auto& x : v) x = d(g);
    return v;
}

// |x| log-uniform in [2^lo, 2^hi), both signs.
std::vector<double> log_uniform(int lo, int hi, int n, unsigned seed) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> d(lo, hi);
    std::vector<double> v(n);
    // Odd indices get the negative sign, so a set is half positive and half negative without a
    // second draw.
    for (int i = 0; i < n; ++i) v[i] = (i & 1 ? -1 : 1) * std::exp2(d(g));
    return v;
}

std::vector<double> exponents_of_two(int lo, int hi, double mantissa) {
    std::vector<double> v;
    // Both ends are included, and each value has the same significant bits with another exponent.
    // The callers choose hi so that mantissa * 2^hi is still finite.
    for (int e = lo; e <= hi; ++e) v.push_back(std::ldexp(mantissa, e));
    return v;
}

void expect_bits(double got, uint64_t want, const char* what) {
    // Compares patterns and not values, so -0 differs from 0 and a NaN matches only with the right
    // sign and payload.
    EXPECT_EQ(bits(got), want) << what << ": got " << got;
}

// Masks for the sticky exception flags in the low bits of MXCSR. A flag stays set until it is
// cleared, so a test has to start from a register with none set.
constexpr uint32_t kInvalid = 0x1, kDivZero = 0x4, kOverflow = 0x8, kUnderflow = 0x10;

// Runs fn with MPFR-independent flag bookkeeping: MXCSR flags cleared before, returned after.
template <class F>
uint32_t flags_of(F fn) {
    // 0x1f80 masks all exceptions, rounds to nearest and has no flag set, so fn cannot trap and
    // what is read afterwards was raised during fn.
    qrxs_test::ScopedMxcsr scope(0x1f80);
    fn();
    // The low six bits are the flags. They are read into the return value before scope is
    // destroyed, so its destructor cannot disturb the result.
    return qrxs_test::get_mxcsr() & 0x3f;
}

// ---- square root ----------------------------------------------------------------------------

TEST(ScalarSqrt, SpecialValues64f) {
    struct Case {
        uint64_t x, want;
    } cases[] = {
        {0x8000000000000000, 0x8000000000000000},  // -0
        {0x0000000000000000, 0x0000000000000000},
        {0x7FF0000000000000, 0x7FF0000000000000},  // +inf
        {0x4010000000000000, 0x4000000000000000},  // 4 -> 2
        {0x4000000000000000, 0x3FF6A09E667F3BCD},  // 2 -> 1.4142135623730951
        {0xBFF0000000000000, 0xFFF8000000000000},  // -1: the default NaN
        {0xFFF0000000000000, 0xFFF8000000000000},  // -inf
        {0x8000000000000001, 0xFFF8000000000000},  // smallest negative subnormal
        {0x7FF0000000000001, 0x7FF8000000000001},  // signalling NaN comes back quiet
        {0xFFF4000000000000, 0xFFFC000000000000},  // negative NaN, quiet
    };
    for (const auto& c : cases) {
        // Each case goes through both the public routine and the core, which must agree on the
        // exact pattern, the sign of zero and the NaN payload included.
        expect_bits(ownsScalarSqrt_64f(f64(c.x)), c.want, "sqrt");
        expect_bits(ownsScalarSqrtCore_64f(f64(c.x)), c.want, "sqrt core");
    }
    // The result is masked down to the one flag of interest, so other flags that may be raised do
    // not decide the test.
    EXPECT_EQ(flags_of([] { (void)ownsScalarSqrt_64f(-1.0); }) & kInvalid, kInvalid);
}

TEST(ScalarSqrt, SpecialValues32f) {
    struct Case {
        uint32_t x, want;
    } cases[] = {
        {0x80000000, 0x80000000}, {0x7F800000, 0x7F800000}, {0x40800000, 0x40000000},
        {0xBF800000, 0xFFC00000}, {0xFF800000, 0xFFC00000}, {0x80000001, 0xFFC00000},
        {0x7F800001, 0x7FC00001},
    };
    for (const auto& c : cases) EXPECT_EQ(bits(ownsScalarSqrt_32f(f32(c.x))), c.want) << std::hex << c.x;
}

TEST(ScalarSqrt, CorrectlyRounded) {
    auto xs = log_uniform(-1074, 1024, 4000, 1);
    // log_uniform makes every other value negative, and a negative operand would only give NaN
    // here.
    for (auto& x : xs) x = std::fabs(x);
    auto rep = qrxs_test::ulp_report_64f(xs, ownsScalarSqrt_64f, mpfr_sqrt);
    // A bound of exactly 0.5 ulp means that every result is the double nearest to the true root.
    EXPECT_LE(rep.max_ulp, 0.5) << rep;
    std::vector<float> fs;
    // The limit of 1e30 is well inside the range of float, so the narrowing gives finite inputs.
    for (double x : uniform(0, 1e30, 2000, 2)) fs.push_back(float(x));
    auto frep = qrxs_test::ulp_report_32f(fs, ownsScalarSqrt_32f, mpfr_sqrt);
    EXPECT_LE(frep.max_ulp, 0.5) << frep;
}

// ---- exponential ----------------------------------------------------------------------------

TEST(ScalarExp, SpecialValuesAndBounds) {
    expect_bits(ownsScalarExp_64f(0.0), 0x3FF0000000000000, "exp(0)");
    expect_bits(ownsScalarExp_64f(-0.0), 0x3FF0000000000000, "exp(-0)");
    expect_bits(ownsScalarExp_64f(1e-20), 0x3FF0000000000000, "exp(1e-20)");
    // The largest double below 2^-55. Its exponential differs from 1 by far less than half an ulp,
    // so exactly 1 is the right answer.
    expect_bits(ownsScalarExp_64f(std::nextafter(0x1p-55, 0.0)), 0x3FF0000000000000, "below 2^-55");
    expect_bits(ownsScalarExp_64f(1.0), 0x4005BF0A8B145769, "exp(1)");
    // The largest finite double is about e^709.7827, so 709.78 must stay finite and 709.79 must
    // overflow.
    EXPECT_TRUE(std::isfinite(ownsScalarExp_64f(709.78)));
    EXPECT_EQ(ownsScalarExp_64f(709.79), kInf);
    EXPECT_EQ(ownsScalarExp_64f(710.0), kInf);
    EXPECT_EQ(ownsScalarExp_64f(1000.0), kInf);
    EXPECT_EQ(ownsScalarExp_64f(1e300), kInf);
    // Half of the smallest subnormal is about e^-745.13, so e^-746 rounds to zero.
    expect_bits(ownsScalarExp_64f(-746.0), 0, "exp(-746)");
    expect_bits(ownsScalarExp_64f(-1000.0), 0, "exp(-1000)");
    expect_bits(ownsScalarExp_64f(-kInf), 0, "exp(-inf)");
    EXPECT_EQ(ownsScalarExp_64f(kInf), kInf);
    EXPECT_TRUE(std::isnan(ownsScalarExp_64f(kNaN)));
    // The smallest normal double is about e^-708.396, so -708.5 lands just inside the subnormal
    // range: the result must be neither flushed to zero nor normal.
    const double sub = ownsScalarExp_64f(-708.5);
    EXPECT_TRUE(sub > 0 && sub < 0x1p-1022) << sub;
    EXPECT_EQ(flags_of([] { (void)ownsScalarExp_64f(1000.0); }) & kOverflow, kOverflow);
    EXPECT_EQ(flags_of([] { (void)ownsScalarExp_64f(-1000.0); }) & kUnderflow, kUnderflow);
}

TEST(ScalarExp, AccuracyOnEveryRange) {
    // One range spans nearly everything, the others concentrate samples where few of its points
    // would fall: next to zero, around +-640 and close to both ends of the range.
    struct Range {
        double lo, hi;
    } ranges[] = {{-745.2, 709.78}, {-2, 2}, {-1e-10, 1e-10}, {639.9, 640.1}, {-640.1, -639.9},
                  {700, 709.78}, {-745.13, -708}, {-0x1p-54, 0x1p-54}};
    unsigned seed = 10;
    for (const auto& r : ranges) {
        auto xs = uniform(r.lo, r.hi, 3000, seed++);
        // The same fixed points are added to each set, whatever its range, so the neighbours of
        // 640 and the two limits are tried every time.
        xs.insert(xs.end(), {639.99, 640.0, -639.99, -640.0, 709.782712893384, -745.1332});
        auto rep = qrxs_test::ulp_report_64f(xs, ownsScalarExp_64f, mpfr_exp);
        EXPECT_LE(rep.max_ulp, 1.0) << rep;
        // The outer routine serves its whole range on its own too.
        auto orep = qrxs_test::ulp_report_64f(xs, ownsScalarExpOuter_64f, mpfr_exp);
        EXPECT_LE(orep.max_ulp, 1.0) << orep;
    }
}

TEST(ScalarExp, ExtendedScalingRestoresTheX87ControlWord) {
    // 0x27f selects 53-bit precision, unlike the 0x37f that a thread starts with on Linux. A
    // routine that put back a fixed default and not the caller's word would fail the last check.
    qrxs_test::ScopedX87ControlWord cw(0x27f);
    EXPECT_TRUE(std::isfinite(ownsScalarExp_64f(709.5)));
    // The two arguments lie near opposite ends, one close to overflow and one with a subnormal
    // result, and the control word is read only after both calls.
    EXPECT_GT(ownsScalarExp_64f(-720.0), 0.0);
    EXPECT_EQ(qrxs_test::get_x87_cw(), 0x27f);
}

// ---- floor ----------------------------------------------------------------------------------

TEST(ScalarFloor, Values) {
    struct Case {
        double x, want;
    } cases[] = {{-0.5, -1.0}, {2.5, 2.0}, {2.0, 2.0}, {1e300, 1e300}, {-kInf, -kInf}, {kInf, kInf},
                 {0x1p52 + 1, 0x1p52 + 1}, {-0x1p-1074, -1.0}, {0x1p-1074, 0.0}, {-3.5, -4.0}};
    // The values are the rounding-control field of MXCSR: nearest, down, up and toward zero. A
    // floor built on a rounding conversion without correction would pass only in some of them.
    for (int rc : {0x0000, 0x2000, 0x4000, 0x6000}) {  // independent of the rounding mode
        qrxs_test::ScopedMxcsr mode(0x1f80 | uint32_t(rc));
        for (const auto& c : cases) {
            EXPECT_EQ(bits(ownsScalarFloor_64f(c.x)), bits(c.want)) << c.x;
            // The float version gets only the arguments that float holds exactly. 1e300, 2^52 + 1
            // and 2^-1074 change when narrowed, so their floor would be that of another number.
            if (double(float(c.x)) == c.x) {
                EXPECT_EQ(bits(ownsScalarFloorCore_32f(float(c.x))), bits(float(c.want))) << c.x;
            }
        }
        expect_bits(ownsScalarFloor_64f(-0.0), 0x8000000000000000, "floor(-0)");
        // Floor has to quiet a signalling NaN and keep its payload, in each of the rounding modes.
        expect_bits(ownsScalarFloor_64f(f64(0x7FF0000000000001)), 0x7FF8000000000001, "floor(sNaN)");
    }
}

// ---- power ----------------------------------------------------------------------------------

TEST(ScalarPow, ValuesTheLibraryUses) {
    EXPECT_LE(qrxs_test::ulp_distance(ownsScalarPow_64f(10.0, -0.05), 0.8912509381337456), 1);
    EXPECT_LE(qrxs_test::ulp_distance(ownsScalarPow_64f(10.0, -0.5), 0.31622776601683794), 1);
    expect_bits(ownsScalarPow_64f(2.0, 10.0), bits(1024.0), "pow(2, 10)");
    std::vector<double> ten(4000, 10.0);
    // Base 10 with exponents from -1.45 to 0 gives results between about 0.035 and 1. The vector
    // of tens must be as long as the vector of exponents, since they are paired by index.
    auto rep = qrxs_test::ulp_report_64f(ten, uniform(-1.45, 0, 4000, 20), ownsScalarPow_64f, mpfr_pow);
    EXPECT_LE(rep.max_ulp, 1.0) << rep;
}

// Every combination of special bases and exponents, against the IEEE rules MPFR follows; zeros
// must carry the right sign.
TEST(ScalarPow, SpecialValueGrid) {
    const double xs[] = {0.0, -0.0, 0x1p-1074, -0x1p-1074, 0.5, -0.5, 1.0, -1.0, 2.0, -2.0, -8.0,
                         kInf, -kInf, kNaN, 10.0, 0x1.8p-1030};
    // The large exponents probe the parity decision for negative bases: 2^53 is even, 2^52 + 1 is
    // odd and 2^51 + 0.5 is not an integer.
    const double ys[] = {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.0, -2.0, 3.0, -3.0, 1.0 / 3, kInf, -kInf,
                         kNaN, 0x1p53, -0x1p53, 0x1p52 + 1, 0x1p51 + 0.5, 1e300, 4097.0};
    // One MPFR value is reused and overwritten for each of the 320 pairs.
    qrxs_test::MpfrValue exact;
    for (double x : xs)
        for (double y : ys) {
            const double got = ownsScalarPow_64f(x, y);
            qrxs_test::mpfr_eval(exact, mpfr_pow, x, y);
            EXPECT_LE(qrxs_test::ulp_error_64f(got, exact.get()), 1.0) << "pow(" << x << ", " << y << ") = " << got;
            // A zero of the wrong sign is still equal as a number, so the error bound alone need
            // not notice it. The sign is therefore compared separately where the exact result is a
            // zero, or an infinity that the routine also returned.
            if (mpfr_zero_p(exact.get()) || (mpfr_inf_p(exact.get()) && std::isinf(got))) {
                EXPECT_EQ(std::signbit(got), mpfr_signbit(exact.get()) != 0) << "pow(" << x << ", " << y << ")";
            }
        }
    // The grid looks at values only. These two lines add the flags: a pole for a zero base with a
    // negative exponent, and invalid for a negative base with a fractional exponent.
    EXPECT_EQ(flags_of([] { (void)ownsScalarPow_64f(-0.0, -1.0); }) & kDivZero, kDivZero);
    EXPECT_EQ(flags_of([] { (void)ownsScalarPow_64f(-2.0, 0.5); }) & kInvalid, kInvalid);
}

TEST(ScalarPow, EdgesOfTheRange) {
    expect_bits(ownsScalarPow_64f(2.0, 1024.0), bits(kInf), "pow(2, 1024)");
    // The expected pattern 1 is the smallest subnormal, 2^-1074. One exponent lower the true value
    // lies halfway to zero and ties to even, which gives 0.
    expect_bits(ownsScalarPow_64f(2.0, -1074.0), 1, "pow(2, -1074)");
    expect_bits(ownsScalarPow_64f(2.0, -1080.0), 0, "pow(2, -1080)");
    expect_bits(ownsScalarPow_64f(2.0, -1075.0), 0, "pow(2, -1075)");
    expect_bits(ownsScalarPow_64f(-2.0, -1077.0), 0x8000000000000000, "pow(-2, -1077)");
    // 10^308 is below the largest double, about 1.797e308, and 10^309 is above it, so these
    // neighbours enclose the switch to infinity.
    EXPECT_TRUE(std::isfinite(ownsScalarPow_64f(10.0, 308.0)));
    EXPECT_EQ(ownsScalarPow_64f(10.0, 309.0), kInf);
    EXPECT_EQ(ownsScalarPow_64f(-kInf, 3.0), -kInf);
    expect_bits(ownsScalarPow_64f(-kInf, -3.0), 0x8000000000000000, "pow(-inf, -3)");
    EXPECT_EQ(ownsScalarPow_64f(-kInf, 2.0), kInf);
    // Two cases in which a NaN argument does not spread: base 1 with any exponent, and any base
    // with a zero exponent of either sign.
    EXPECT_EQ(ownsScalarPow_64f(1.0, kNaN), 1.0);
    EXPECT_EQ(ownsScalarPow_64f(kNaN, -0.0), 1.0);
    EXPECT_EQ(flags_of([] { (void)ownsScalarPow_64f(2.0, 1024.0); }) & kOverflow, kOverflow);
}

TEST(ScalarPow, AccuracyOfCoreAndOuter) {
    struct Set {
        std::vector<double> x, y;
    };
    std::vector<Set> sets;
    sets.push_back({uniform(0.01, 100, 3000, 30), uniform(-60, 60, 3000, 31)});
    // Bases around 1 have a small logarithm, which a large exponent magnifies, so a tiny relative
    // error in the logarithm shows in the result. The next set pushes this further: at x = 1.001
    // and y = 3e5 the result is about 2^432 and still finite.
    sets.push_back({uniform(0.71875, 1.439453125, 3000, 32), uniform(-300, 300, 3000, 33)});
    sets.push_back({uniform(0.999, 1.001, 3000, 34), uniform(-3e5, 3e5, 3000, 35)});
    // Results near overflow and underflow, and subnormal results (the outer routine).
    sets.push_back({uniform(1.5, 2.5, 3000, 36), uniform(-1370, 1400, 3000, 37)});
    // Both limits are at or below the smallest normal number, so the bases are subnormal. The
    // exponents stay inside +-0.99, which keeps results such as (2^-1022)^-0.99, about 2^1012,
    // finite.
    sets.push_back({uniform(0x1p-1074, 0x1p-1022, 3000, 38), uniform(-0.99, 0.99, 3000, 39)});
    // Negative bases with integer exponents.
    {
        Set s{uniform(-3, -0.3, 3000, 40), uniform(-200, 200, 3000, 41)};
        // A negative base has a real power only for integer exponents, so the drawn values are
        // rounded before the set is stored.
        for (auto& y : s.y) y = std::round(y);
        sets.push_back(s);
    }
    for (const auto& s : sets) {
        auto rep = qrxs_test::ulp_report_64f(s.x, s.y, ownsScalarPow_64f, mpfr_pow);
        EXPECT_LE(rep.max_ulp, 1.0) << rep;
        // The outer routine is given all the sets, ordinary arguments included, so it has to be
        // accurate on its own and not only on the arguments the public entry may hand over to it.
        auto orep = qrxs_test::ulp_report_64f(s.x, s.y, ownsScalarPowOuter_64f, mpfr_pow);
        EXPECT_LE(orep.max_ulp, 1.0) << orep;
    }
}

TEST(ScalarPow, CorePutsMxcsrBack) {
    // The words are the default; one with the divide-by-zero exception unmasked and the inexact
    // flag already set; one rounding toward zero; and one with flush-to-zero and
    // denormals-are-zero on.
    for (uint32_t m : {0x1f80u, 0x1d80u | 0x20u, 0x7f80u, 0x9fc0u}) {
        qrxs_test::ScopedMxcsr scope(m);
        (void)ownsScalarPow_64f(10.0, -0.3);
        // The six flag bits are left out because computing may raise flags. Masks, rounding mode
        // and both denormal modes must come back as they were.
        EXPECT_EQ(qrxs_test::get_mxcsr() & ~0x3fu, m & ~0x3fu);
    }
}

// The product runs under a switched MXCSR that is then put back with the flags it held, so the
// product's own flags vanish: an exact power raises nothing, and a subnormal exponent leaves
// neither underflow nor denormal behind, whether or not the caller's inexact flag was set.
TEST(ScalarPow, ProductLeavesNoFlagsOfItsOwn) {
    constexpr uint32_t kDenormal = 0x2, kInexact = 0x20;
    // 2^10, 1^y and 0.25^-3 = 64 are exact, so no flag at all may remain, not even inexact.
    EXPECT_EQ(flags_of([] { (void)ownsScalarPow_64f(2.0, 10.0); }), 0u);
    EXPECT_EQ(flags_of([] { (void)ownsScalarPow_64f(1.0, 0x1p-300); }), 0u);
    EXPECT_EQ(flags_of([] { (void)ownsScalarPow_64f(0.25, -3.0); }), 0u);
    for (double y : {0x1p-1070, -0x1p-1074, 0x1p-1030}) {
        // 3^y for so small a y is 1 after rounding, which is inexact but neither an underflow nor
        // an exception about the caller's operand, so the whole flag set must equal inexact alone.
        EXPECT_EQ(flags_of([y] { (void)ownsScalarPow_64f(3.0, y); }), kInexact) << y;
        // The second run starts with inexact already set, as it may be in a caller that has
        // computed before. Underflow and denormal must stay clear on that road too.
        qrxs_test::ScopedMxcsr scope(0x1f80 | kInexact);
        (void)ownsScalarPow_64f(3.0, y);
        EXPECT_EQ(qrxs_test::get_mxcsr() & (kUnderflow | kDenormal), 0u) << y;
    }
}

// ---- sine, cosine, tangent ------------------------------------------------------------------

TEST(ScalarTrig, ExactValues) {
    expect_bits(ownsScalarCos_64f(0.0), bits(1.0), "cos(0)");
    // cos(2^-33) is about 1 - 2^-67, which rounds to 1. In the same way the cubic terms of
    // sin(2^-40) and tan(2^-30) fall below half an ulp, so the argument itself comes back.
    expect_bits(ownsScalarCos_64f(0x1p-33), bits(1.0), "cos(2^-33)");
    expect_bits(ownsScalarSin_64f(-0.0), 0x8000000000000000, "sin(-0)");
    expect_bits(ownsScalarSin_64f(0x1p-40), bits(0x1p-40), "sin(2^-40)");
    expect_bits(ownsScalarTan_64f(-0.0), 0x8000000000000000, "tan(-0)");
    expect_bits(ownsScalarTan_64f(0x1p-30), bits(0x1p-30), "tan(2^-30)");
    // M_PI / 2 as a double is about 6.12e-17 short of the true value, and the cosine returns just
    // that gap. The sine at M_PI shows the same effect, and the tangent at M_PI / 2 is the
    // reciprocal, about 1.63e16. An imprecise reduction would lose all digits here.
    EXPECT_EQ(ownsScalarCos_64f(M_PI / 2), 6.123233995736766e-17);
    EXPECT_EQ(ownsScalarSin_64f(M_PI), 1.2246467991473532e-16);
    expect_bits(ownsScalarTan_64f(M_PI / 4), 0x3FEFFFFFFFFFFFFF, "tan(pi/4)");
    EXPECT_EQ(ownsScalarTan_64f(M_PI / 2), 1.633123935319537e16);
    for (double x : {kInf, -kInf, kNaN}) {
        EXPECT_TRUE(std::isnan(ownsScalarSin_64f(x)));
        EXPECT_TRUE(std::isnan(ownsScalarCos_64f(x)));
        EXPECT_TRUE(std::isnan(ownsScalarTan_64f(x)));
    }
    // The angles run from 0.001 pi to 0.498 pi, all in the first quadrant, so a negative or
    // infinite tangent would mean a wrong octant or sign.
    for (double f = 0.001; f < 0.5; f += 0.007) {
        const double t = ownsScalarTan_64f(M_PI * f);
        EXPECT_TRUE(t > 0 && std::isfinite(t)) << f;
    }
}

TEST(ScalarTrig, SwitchPointsOfTheReductions) {
    double out[2];
    // The switch is pinned from both sides: at +-90112 the public functions must equal the
    // reduction's output bit for bit, and at the next double toward zero they must equal the
    // cores.
    const double below = std::nextafter(90112.0, 0.0);
    for (double x : {90112.0, -90112.0}) {
        // With 3 as its last argument the routine delivers both results in one call, the cosine in
        // out[0] and the sine in out[1].
        ownsScalarSinCosReduce_64f(x, out, 3);
        EXPECT_EQ(bits(ownsScalarCos_64f(x)), bits(out[0]));
        EXPECT_EQ(bits(ownsScalarSin_64f(x)), bits(out[1]));
    }
    EXPECT_EQ(bits(ownsScalarSin_64f(below)), bits(ownsScalarSinCore_64f(below)));
    EXPECT_EQ(bits(ownsScalarCos_64f(below)), bits(ownsScalarCosCore_64f(below)));
    // The tangent changes over earlier, at 12800, and its result is in out[0]. This call
    // overwrites the cosine left there by the loop above.
    ownsScalarTanReduce_64f(12800.0, out, 2);
    EXPECT_EQ(bits(ownsScalarTan_64f(12800.0)), bits(out[0]));
    const double tb = std::nextafter(12800.0, 0.0);
    EXPECT_EQ(bits(ownsScalarTan_64f(tb)), bits(ownsScalarTanCore_64f(tb)));
}

struct TrigCase {
    // A label, a routine and the MPFR function it is measured against, so that the accuracy loops
    // can run over the functions as data.
    const char* name;
    double (*fn)(double);
    qrxs_test::MpfrFn1 ref;
};
const TrigCase kTrig[] = {{"sin", ownsScalarSin_64f, mpfr_sin},
                          {"cos", ownsScalarCos_64f, mpfr_cos},
                          {"tan", ownsScalarTan_64f, mpfr_tan}};

TEST(ScalarTrig, AccuracyOfEveryPath) {
    std::vector<std::vector<double>> sets = {
        uniform(-7, 7, 3000, 50),            // table method
        log_uniform(-40, 17, 3000, 51),      // tiny through the tangent switch
        uniform(-90112, 90112, 3000, 52),    // sine and cosine cores; reductions for tangent
        uniform(90112, 0x1p21, 2000, 53),    // three-part reduction
        log_uniform(21, 30, 2000, 54),       // four-part reduction
        log_uniform(30, 1024, 3000, 55),     // large reduction
        exponents_of_two(30, 1023, 1.0),     // arguments with few significant bits
        exponents_of_two(30, 1022, 1.5),
        exponents_of_two(30, 971, 0x1.fffffffffffffp0),
        {0x1p30, std::nextafter(0x1p30, 0.0), 0x1p21, std::nextafter(0x1p21, 0.0), 12800.0, 90112.0,
         1e300, 1.7976931348623157e308, 6381956970095103.0 * 0x1p797},
    };
    // Multiples of pi/2 as doubles: the results with the most cancellation.
    std::vector<double> near;
    // The step of 3 has no factor in common with 4, so k runs through all four quadrants: odd k
    // brings the cosine close to zero, even k the sine.
    for (int k = 1; k < 4000; k += 3) near.push_back(k * M_PI_2);
    sets.push_back(near);
    for (const auto& t : kTrig)
        for (const auto& xs : sets) {
            // All three functions get every set. Their switch points differ, so a set that stays
            // in the core for the sine may already be reduced for the tangent.
            auto rep = qrxs_test::ulp_report_64f(xs, t.fn, t.ref);
            EXPECT_LE(rep.max_ulp, 1.0) << t.name << ": " << rep;
        }
}

TEST(ScalarTrig, OuterRoutinesOnTheirOwnRanges) {
    const TrigCase outer[] = {{"sin outer", ownsScalarSinOuter_64f, mpfr_sin},
                              {"cos outer", ownsScalarCosOuter_64f, mpfr_cos},
                              {"tan outer", ownsScalarTanOuter_64f, mpfr_tan}};
    for (const auto& t : outer) {
        // The sets reach from 2^-260 up to 2^40, so the outer routines are also measured on small
        // and moderate arguments, where the public functions need not call them.
        for (const auto& xs : {uniform(-12000, 12000, 3000, 60), log_uniform(-260, 13, 3000, 61),
                               log_uniform(13, 40, 1000, 62)}) {
            auto rep = qrxs_test::ulp_report_64f(xs, t.fn, t.ref);
            EXPECT_LE(rep.max_ulp, 1.0) << t.name << ": " << rep;
        }
        EXPECT_TRUE(std::isnan(t.fn(kInf)));
    }
}

TEST(ScalarTrig, ReductionsKeepTheCallersX87ControlWord) {
    // The words vary precision and rounding: 53, 24 and 64 bits rounding to nearest, then 64 bits
    // rounding up and 53 bits rounding down. A caller may be running under any of them.
    for (uint16_t cw : {0x27f, 0x07f, 0x37f, 0xb7f, 0x67f}) {
        qrxs_test::ScopedX87ControlWord scope(cw);
        // One argument for each reduction named in AccuracyOfEveryPath: 1e5 lies below 2^21, 3e7
        // between 2^21 and 2^30, and 1e300 above.
        const double xs[] = {1e5, 3e7, 1e300};
        for (const auto& t : kTrig) {
            auto rep = qrxs_test::ulp_report_64f(xs, t.fn, t.ref);
            EXPECT_EQ(qrxs_test::get_x87_cw(), cw);
            // Bits 10 and 11 hold the rounding direction. The error bound is demanded only for
            // rounding to nearest; under the other two words only the preservation of the control
            // word counts.
            if ((cw & 0xc00) == 0) {
                EXPECT_LE(rep.max_ulp, 1.0) << t.name << " cw " << cw << ": " << rep;
            }
        }
    }
}

// n and r of the large reduction against an exact reduction of |x|*4/pi.
TEST(ScalarTrig, LargeReductionContract) {
    std::vector<double> xs = log_uniform(30, 1024, 400, 70);
    auto more = exponents_of_two(30, 1023, 1.0);
    xs.insert(xs.end(), more.begin(), more.end());
    mpfr_t q, pi4, fl, r;
    // The quotient can reach about 2^1025, so roughly 1025 of the 2400 bits go to its integer
    // part. That leaves over 1300 for the fraction, enough to serve as an exact reference even
    // after heavy cancellation.
    mpfr_inits2(2400, q, pi4, fl, r, (mpfr_ptr)nullptr);
    mpfr_const_pi(pi4, MPFR_RNDN);
    // Dividing by a power of two changes only the exponent, so pi / 4 is as accurate as pi was.
    mpfr_div_2ui(pi4, pi4, 2, MPFR_RNDN);
    for (double x : xs) {
        const double a = std::fabs(x);
        double out[2];
        const int n = ownsScalarTrigReduceLarge(a, 0, out);
        mpfr_set_d(q, a, MPFR_RNDN);
        mpfr_div(q, q, pi4, MPFR_RNDN);
        mpfr_floor(fl, q);
        mpfr_fmod_ui(r, fl, 8, MPFR_RNDN);
        const long m8 = long(mpfr_get_ui(r, MPFR_RNDN));
        // Only n modulo 8, the octant, is compared, since the full count may have a thousand bits
        // and cannot fit an int.
        ASSERT_EQ(n & 7, m8) << x;
        // An odd octant is measured from the next even multiple, so the remainder stays within
        // +-pi/4. For a quotient of 5.3 the floor 5 becomes 6, and the remainder is -0.7 * pi/4.
        if (n & 1) mpfr_add_ui(fl, fl, 1, MPFR_RNDN);
        mpfr_sub(r, q, fl, MPFR_RNDN);
        mpfr_mul(r, r, pi4, MPFR_RNDN);
        const double want = mpfr_get_d(r, MPFR_RNDN);
        // A check on the reference itself; the small excess allows for rounding when the bound is
        // computed and the value converted to double.
        EXPECT_LE(std::fabs(want), M_PI_4 * (1 + 1e-15)) << x;
        // The remainder is returned in two parts that have to be added. The absolute term carries
        // the tolerance when the remainder is close to zero, where the relative term vanishes.
        EXPECT_LE(std::fabs((out[0] + out[1]) - want), 0x1p-62 + 0x1p-60 * std::fabs(want)) << x;
    }
    mpfr_clears(q, pi4, fl, r, (mpfr_ptr)nullptr);
}

// ---- tables ---------------------------------------------------------------------------------

TEST(ScalarTables, RowsTheRoutinesAreKnownBy) {
    // 2/pi in 31-bit groups, 80-bit values in 16-byte slots with zero padding.
    static_assert(sizeof(ownsTwoOverPiChunks_80f[0]) == 16);
    unsigned char slot[16];
    // The entry is examined as raw bytes: an x87 extended value keeps its 64-bit significand in
    // bytes 0 to 7 and the sign and exponent in bytes 8 and 9. Reading it that way shows the
    // stored layout, which a comparison as long double would not.
    std::memcpy(slot, &ownsTwoOverPiChunks_80f[1], 16);
    uint64_t mant;
    uint16_t se;
    std::memcpy(&mant, slot, 8);
    std::memcpy(&se, slot + 8, 2);
    EXPECT_EQ(mant, 0xA2F9836E00000000u);
    // The exponent is stored with a bias of 16383, so the top bit of this entry weighs 2^217. The
    // significand is about 1.273, which gives the 2.68e65 checked in the next line.
    EXPECT_EQ(se, 16383 + 186 + 31);
    EXPECT_EQ(double(ownsTwoOverPiChunks_80f[1]), 2.6817554856819528346e+65);
    for (int i : {0, 537, 543}) EXPECT_EQ(ownsTwoOverPiChunks_80f[i], 0.0L) << i;
    for (int i = 0; i < 544; ++i) {
        std::memcpy(slot, &ownsTwoOverPiChunks_80f[i], 16);
        // Bytes 10 to 15 take no part in the value, so only a byte check can show that the padding
        // is zero.
        for (int b = 10; b < 16; ++b) ASSERT_EQ(slot[b], 0) << i;
    }
    const double* sc = ownsScalarSinCosTable_64f[0];
    EXPECT_EQ(sc[0], 1.0);
    EXPECT_EQ(sc[1] + sc[2] + sc[3], 0.0);
    EXPECT_EQ(ownsScalarSinCosTable_64f[32][1], 1.0);
    EXPECT_EQ(ownsScalarSinCosTable_64f[64][0], -1.0);
    // These coefficients are given to a few digits only, so they are compared within a tolerance,
    // while entries that are exact in binary are tested for equality.
    EXPECT_NEAR(ownsScalarTanTable_64f.poly[0][0], 0.0218728, 1e-5);
    EXPECT_NEAR(ownsScalarTanTable_64f.poly[0][2], 0.0539683, 1e-6);
    EXPECT_NEAR(ownsScalarTanTable_64f.poly[0][6], 1.0 / 3, 1e-7);
    EXPECT_EQ(ownsScalarTanTable_64f.centre[0][0], 1.0);
    EXPECT_EQ(ownsScalarTanTable_64f.centre[64][0], -1.0);
    EXPECT_EQ(ownsScalarTanTable_64f.centre[64][2], 0.0);
    EXPECT_EQ(ownsScalarExpTable_64f[0].hi_fraction, 0u);
    EXPECT_EQ(ownsScalarExpTable_64f[0].lo, 0.0);
    EXPECT_EQ(ownsScalarPowLogTable_64f[1][0], 0.9921875);
    EXPECT_EQ(ownsScalarPowLogTable_64f[126][0], 0.50390625);
    EXPECT_EQ(ownsScalarPowLogTable_64f[127][0], 0.5);
    EXPECT_EQ(ownsScalarPowOuterLogTable_64f[0][0], 1.0);
    EXPECT_EQ(ownsScalarPowOuterLogTable_64f[512][0], 0.0);
    EXPECT_EQ(ownsScalarPowOuterExp2Table_64f[0][1], 0x1p-72);
    // sj and rows run in parallel: row 17 must hold -0.125 in column 3, row 18 -0.25, and so on to
    // row 47 with -0.125. All the values are powers of two, so they compare exactly.
    const double sj[] = {-0.125, -0.25, -0.5, -1.0, -1.0, -0.5, -0.25, -0.125};
    const int rows[] = {17, 18, 20, 25, 39, 40, 45, 47};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(ownsScalarSinCosOuterTable_64f[rows[k]][3], sj[k]) << rows[k];
}

}  // namespace
