// Sine and cosine bodies of doubles: accuracy against MPFR over the whole finite range (the
// fast formulas, the large-argument path and the quarter-turn routine of the Fast bodies), the
// values and switch points they are known by, symmetry bit for bit, special lanes, and results
// that do not depend on an element's position or block company.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "elementary/vec_trig.h"
#include "elementary/vecmath.h"
#include "elementary/vectrig_tables.h"
#include "support/fpstate.h"
#include "support/guarded.h"
#include "support/mpfr_ref.h"
#include "support/ulp.h"

namespace {

using namespace qrxs;
using qrxs_test::bits;
using qrxs_test::f64;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();
// Sign and quiet bits set with an empty payload, the pattern x86 gives for an invalid operation.
// Both infinities must yield exactly these bits, so the tests compare patterns, since NaN never
// equals itself.
constexpr uint64_t kDefaultNaN = 0xFFF8000000000000ull;

using Unary = Status (*)(const double*, double*, int);
enum class Fn { Sin, Cos };
enum class Level { Std, High, Fast };

// One row per kernel under test. The fn field picks the MPFR reference and the expected symmetry,
// and level picks the error bound, so a wrong tag would test a kernel against the wrong rule.
struct Body {
    const char* name;
    Fn fn;
    Level level;
    Unary f;
    // The output is resized and zeroed before the call, so x and y must be different vectors;
    // passing the same one would wipe the input. In-place runs therefore call f directly.
    Status eval(const std::vector<double>& x, std::vector<double>& y) const {
        y.assign(x.size(), 0.0);
        return f(x.data(), y.data(), int(x.size()));
    }
    // Runs a single element and drops the status, so it also serves arguments that warn. The tests
    // use it as the reference for an element computed without neighbours.
    double at(double x) const {
        double y = 0;
        f(&x, &y, 1);
        return y;
    }
};

const Body kBodies[] = {
    {"sin Std", Fn::Sin, Level::Std, ownsVecSinKernel_64f_Std},
    {"sin High", Fn::Sin, Level::High, ownsVecSinKernel_64f_High},
    {"sin Fast", Fn::Sin, Level::Fast, ownsVecSinKernel_64f_Fast},
    {"cos Std", Fn::Cos, Level::Std, ownsVecCosKernel_64f_Std},
    {"cos High", Fn::Cos, Level::High, ownsVecCosKernel_64f_High},
    {"cos Fast", Fn::Cos, Level::Fast, ownsVecCosKernel_64f_Fast},
};

// Samples are uniform in value, so small magnitudes are rare: of draws from -65536 to 65536 only
// about one in 6500 falls within 10 of zero. That is why narrow ranges need a set of their own.
std::vector<double> uniform(std::size_t n, double lo, double hi, unsigned seed) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> d(lo, hi);
    std::vector<double> v(n);
    for (auto& x : v) x = d(g);
    return v;
}

// Finite doubles of random pattern with |x| >= lo: every exponent up to the largest.
std::vector<double> patterns_above(std::size_t n, double lo, unsigned seed) {
    std::mt19937_64 g(seed);
    std::vector<double> v;
    while (v.size() < n) {
        const double x = f64(g());
        // Rejection keeps the exponents evenly spread, which a uniform draw over such a range
        // would not. With lo near 2^24 roughly half of the patterns pass, and infinities and NaNs
        // are dropped because the callers expect Success.
        if (std::isfinite(x) && std::fabs(x) >= lo) v.push_back(x);
    }
    return v;
}

// The two maxima are tracked separately and may come from different arguments. worst_x belongs to
// the ulp maximum only, so it says nothing about where abs was reached.
struct Errors {
    double ulp = 0, abs = 0, worst_x = 0;
};
Errors errors(const Body& b, const std::vector<double>& x) {
    std::vector<double> y;
    // Inputs must be finite, since an infinity would turn the status into WarnDomain.
    EXPECT_EQ(b.eval(x, y), Success);
    Errors e;
    qrxs_test::MpfrValue exact;
    for (std::size_t i = 0; i < x.size(); ++i) {
        qrxs_test::mpfr_eval(exact, b.fn == Fn::Sin ? mpfr_sin : mpfr_cos, x[i]);
        const double u = qrxs_test::ulp_error_64f(y[i], exact.get());
        if (u > e.ulp) e.ulp = u, e.worst_x = x[i];
        // The reference is rounded to double first. That adds at most half an ulp, under 1e-16 for
        // values up to 1, which is negligible beside the 1e-8 limit.
        e.abs = std::max(e.abs, std::fabs(y[i] - mpfr_get_d(exact.get(), MPFR_RNDN)));
    }
    return e;
}

TEST(VecTrig64f, AccuracyOfTheFastFormulas) {
    const auto near = uniform(6000, -10.0, 10.0, 1);
    const auto mid = uniform(6000, -65536.0, 65536.0, 2);
    // The limit is 2^23, which keeps the cosine within its switch point: at x = 8388608 the
    // distance to pi/2 is about 8388606.4.
    const auto far = uniform(6000, -8388608.0, 8388608.0, 3);
    for (const Body& b : kBodies)
        for (const auto* xs : {&near, &mid, &far}) {
            const Errors e = errors(b, *xs);
            switch (b.level) {
            case Level::High: EXPECT_LE(e.ulp, 1.0) << b.name << " at " << e.worst_x; break;
            case Level::Std: EXPECT_LE(e.ulp, 4.0) << b.name << " at " << e.worst_x; break;
            // Fast is held to an absolute bound here. An error of 1e-9 passes, although beside a
            // result just below 1 it is about nine million ulps.
            case Level::Fast: EXPECT_LE(e.abs, 1e-8) << b.name; break;
            }
        }
}

// Beyond the fast formulas every body is within one ulp, up to the largest double.
TEST(VecTrig64f, LargeArgumentsWithinOneUlp) {
    // The lower limit lies just above 2^24, past the switch points of both functions, so even the
    // Fast bodies must meet the one-ulp bound.
    auto xs = patterns_above(8000, 16777220.0, 4);
    for (double x : {16777218.0, 1073741823.0, 1073741824.0, 1e22, 1e300, kMax}) xs.push_back(x), xs.push_back(-x);
    for (const Body& b : kBodies) {
        const Errors e = errors(b, xs);
        EXPECT_LE(e.ulp, 1.0) << b.name << " at " << e.worst_x;
    }
    // The cosine leaves its fast formulas at |pi/2 - |x|| > 2^23, the sine at |x| > 2^24.
    auto cos_xs = uniform(4000, 8388610.0, 16777216.0, 5);
    for (double x : {8388610.0, -8388610.0, 8388608.0 + 2, 16777218.0}) cos_xs.push_back(x);
    for (const Body& b : kBodies)
        if (b.fn == Fn::Cos) {
            const Errors e = errors(b, cos_xs);
            EXPECT_LE(e.ulp, 1.0) << b.name << " at " << e.worst_x;
        }
    // High beyond its bound, with Std's fast formula (and the cosine's large path) alongside.
    auto high_xs = uniform(6000, 65536.0, 1e7, 6);
    // Two adjacent doubles, so a switch between them is exercised on both sides.
    for (double x : {65536.00349206588, std::nextafter(65536.00349206588, kInf)}) high_xs.push_back(x);
    for (const Body& b : kBodies)
        if (b.level != Level::Fast) {
            const Errors e = errors(b, high_xs);
            EXPECT_LE(e.ulp, b.level == Level::High ? 1.0 : 4.0) << b.name << " at " << e.worst_x;
        }
}

TEST(VecTrig64f, KnownValues) {
    struct Case {
        Fn fn;
        double x, expect;
    };
    // Literal results that do not come from the MPFR helper, so an error in that helper cannot
    // hide a wrong kernel. All arguments are far past the switch points, which lets one tolerance
    // serve every level.
    const Case cases[] = {
        {Fn::Sin, 1e22, -0.8522008497671888}, {Fn::Sin, 1e300, -0.8178819121159085},
        {Fn::Sin, kMax, 0.004961954789184062}, {Fn::Cos, 1e22, 0.523214785395139},
        {Fn::Cos, 1e300, -0.5753861119575491}, {Fn::Cos, kMax, -0.9999876894265599},
        {Fn::Cos, -kMax, -0.9999876894265599},
    };
    for (const Case& c : cases)
        for (const Body& b : kBodies)
            if (b.fn == c.fn) {
                EXPECT_LE(qrxs_test::ulp_distance(b.at(c.x), c.expect), 1) << b.name << " at " << c.x;
            }
    // Fast cosine: exactly 1 up to 2^-53, the polynomial's value just above.
    const double tiny = std::ldexp(1.0, -53);
    double y;
    ASSERT_EQ(ownsVecCosKernel_64f_Fast(&tiny, &y, 1), Success);
    EXPECT_EQ(y, 1.0);
    // The true cosine here is about 1 - 6e-33 and rounds to 1. The expected text is about 1.8e-15
    // below 1, well inside Fast's absolute bound, so it pins the polynomial itself; even a more
    // accurate one would fail.
    const double above = std::nextafter(tiny, 1.0);
    ASSERT_EQ(ownsVecCosKernel_64f_Fast(&above, &y, 1), Success);
    char s[32];
    std::snprintf(s, sizeof s, "%.16g", y);
    EXPECT_STREQ(s, "0.9999999999999982");
}

TEST(VecTrig64f, ZerosAndTinyArguments) {
    // The largest subnormal double.
    const double sub = f64(0x000FFFFFFFFFFFFFull);
    for (const Body& b : kBodies) {
        if (b.fn == Fn::Sin) {
            // Zeros are compared as bits because 0.0 == -0.0 holds and would hide a lost sign.
            EXPECT_EQ(bits(b.at(0.0)), 0u) << b.name;
            EXPECT_EQ(bits(b.at(-0.0)), 0x8000000000000000ull) << b.name;
            // For arguments this small the cubic term of the sine is far below half an ulp, so the
            // result must be x itself. Fast is asked only to keep signed zeros.
            if (b.level != Level::Fast) {
                EXPECT_EQ(b.at(sub), sub) << b.name;
                EXPECT_EQ(b.at(-1e-200), -1e-200) << b.name;
            }
        } else {
            for (double x : {0.0, -0.0, std::ldexp(1.0, -53), -std::ldexp(1.0, -60), sub})
                EXPECT_EQ(b.at(x), 1.0) << b.name << " at " << x;
        }
    }
}

TEST(VecTrig64f, SineOddCosineEvenBitForBit) {
    auto xs = uniform(3000, 0.0, 70000.0, 6);
    for (double x : patterns_above(3000, 1.0, 7)) xs.push_back(std::fabs(x));
    // These values straddle the switches. For the cosine, 8388609.5 is about 8388607.93 from pi/2
    // and stays fast, while 8388610 crosses 2^23; for the sine, 16777216 is exactly 2^24 and
    // 16777218 is past it.
    for (double x : {8388609.5, 8388610.0, 16777216.0, 16777218.0, 1073741823.0, 1073741824.0, kMax})
        xs.push_back(x);
    std::vector<double> neg(xs.size()), yp, yn;
    for (std::size_t i = 0; i < xs.size(); ++i) neg[i] = -xs[i];
    for (const Body& b : kBodies) {
        b.eval(xs, yp);
        b.eval(neg, yn);
        for (std::size_t i = 0; i < xs.size(); ++i) {
            // An odd function differs only in the sign bit, so flipping that bit of the positive
            // result gives the exact pattern wanted for the negated argument.
            const uint64_t expect = b.fn == Fn::Sin ? bits(yp[i]) ^ 0x8000000000000000ull : bits(yp[i]);
            ASSERT_EQ(bits(yn[i]), expect) << b.name << " at " << xs[i];
        }
    }
}

TEST(VecTrig64f, InfinitiesAndNaNs) {
    // Both carry a payload. The second has its quiet bit clear, and the result must be the same
    // pattern with that bit set, sign and payload kept.
    const double qnan = f64(0x7FF8000000012345ull), snan = f64(0xFFF0000000000001ull);
    for (const Body& b : kBodies) {
        // The special values at 3, 5, 9, 14 and 17 each fall in a different group of four
        // elements, so every one has ordinary 0.5 neighbours that must come out unharmed.
        std::vector<double> x(20, 0.5), y;
        x[5] = kInf;
        x[14] = -kInf;
        x[9] = qnan;
        x[17] = snan;
        x[3] = 1e300;
        EXPECT_EQ(b.eval(x, y), WarnDomain) << b.name;
        EXPECT_EQ(bits(y[5]), kDefaultNaN) << b.name;
        EXPECT_EQ(bits(y[14]), kDefaultNaN) << b.name;
        EXPECT_EQ(bits(y[9]), 0x7FF8000000012345ull) << b.name;
        EXPECT_EQ(bits(y[17]), 0xFFF8000000000001ull) << b.name;
        EXPECT_EQ(y[0], b.at(0.5)) << b.name;
        EXPECT_EQ(y[3], b.at(1e300)) << b.name;
        // Only the infinities are replaced. The NaNs stay, which shows that the warning came from
        // the infinities alone.
        x[5] = x[14] = 0.5;
        EXPECT_EQ(b.eval(x, y), Success) << b.name << ": NaNs alone raise nothing";
    }
    // The quarter-turn routine on its own.
    double r = 0;
    EXPECT_EQ(ownsVecSinSpecial_64f_Fast(&kInf, &r), WarnDomain);
    EXPECT_EQ(bits(r), kDefaultNaN);
    EXPECT_EQ(ownsVecCosSpecial_64f_Fast(&snan, &r), Success);
    EXPECT_EQ(bits(r), 0xFFF8000000000001ull);
}

TEST(VecTrig64f, ResultsDoNotDependOnPositionOrCompany) {
    std::mt19937 g(8);
    std::vector<double> pool = uniform(64, -12.0, 12.0, 9);
    // Every fifth element is large, from 10000000.25 upwards, so a block often mixes fast and
    // large-argument lanes. The first is past the cosine's switch but not the sine's; the second,
    // 60000000.25, is past both.
    for (int i = 0; i < 64; i += 5) pool[i] = 1e7 * double(i + 1) + 0.25;
    for (const Body& b : kBodies) {
        std::vector<double> single(pool.size());
        for (std::size_t i = 0; i < pool.size(); ++i) single[i] = b.at(pool[i]);
        // Lengths that are not multiples of four leave a partial vector at the end, and its
        // results must match the single-element ones too.
        for (int len : {1, 2, 3, 4, 5, 7, 8, 9, 12, 17, 23, 33}) {
            for (std::size_t slack : {0, 8, 24}) {
                qrxs_test::Guarded<double> src(len, qrxs_test::Guard::After, slack);
                qrxs_test::Guarded<double> dst(len, qrxs_test::Guard::Before, slack);
                // The start is drawn so that start + len never passes the end of the pool; for len
                // 33 it ranges from 0 to 31. The same element thus lands in different lanes with
                // different neighbours.
                const int start = int(g() % (pool.size() - len + 1));
                for (int i = 0; i < len; ++i) src.set(i, pool[start + i]);
                ASSERT_EQ(b.f(src.data(), dst.data(), len), Success);
                for (int i = 0; i < len; ++i)
                    ASSERT_EQ(bits(dst.get(i)), bits(single[start + i])) << b.name << " len " << len << " i " << i;
                EXPECT_TRUE(dst.slack_intact() && src.slack_intact());
            }
        }
        std::vector<double> io(pool), out;
        b.eval(pool, out);
        ASSERT_EQ(b.f(io.data(), io.data(), int(io.size())), Success);
        // Comparison by value is enough because the pool holds no NaN.
        EXPECT_EQ(io, out) << b.name << " in place";
    }
}

TEST(VecTrig64f, ChecksAndFloatingPointState) {
    double v = 1.0;
    for (const Body& b : kBodies) {
        // Both pointers are null as well, so this also fixes the order of the checks: length
        // first, then pointers.
        EXPECT_EQ(b.f(nullptr, nullptr, 0), ErrSize);
        EXPECT_EQ(b.f(&v, nullptr, 1), ErrNullPtr);
        EXPECT_EQ(v, 1.0);
        qrxs_test::ScopedMxcsr scope(0x1F80 & ~0x0280u);  // invalid and overflow unmasked
        // Captured after the masks are changed, so the comparison below requires the body to hand
        // back the altered state. The infinity among the inputs would trap if it raised invalid
        // while that exception is unmasked.
        const auto before = qrxs_test::capture_fp_state();
        std::vector<double> x = {kInf, kMax, 1e-310, 2.0, 1e20}, y;
        EXPECT_EQ(b.eval(x, y), WarnDomain);
        EXPECT_EQ(qrxs_test::capture_fp_state(), before) << b.name;
    }
}

// The bodies run the large-argument path on four lanes at once; the one-element routine gives
// the same bits.
TEST(VecTrig64f, LargeArgumentRoutineMatchesTheBodies) {
    auto xs = patterns_above(4000, 16777220.0, 11);
    xs.push_back(kMax);
    xs.push_back(-kMax);
    std::vector<double> s(xs.size()), c(xs.size());
    ASSERT_EQ(ownsVecSinKernel_64f_Std(xs.data(), s.data(), int(xs.size())), Success);
    ASSERT_EQ(ownsVecCosKernel_64f_High(xs.data(), c.data(), int(xs.size())), Success);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // The sine passes |x| and restores the sign afterwards, whereas the cosine, being even,
        // passes x as it is. The routine is the same for both; the table argument decides which
        // function comes out.
        const double r = ownsTrigLargeArg_64f(std::fabs(xs[i]), ownsSinTurnTab_64f);
        ASSERT_EQ(bits(std::signbit(xs[i]) ? -r : r), bits(s[i])) << xs[i];
        ASSERT_EQ(bits(ownsTrigLargeArg_64f(xs[i], ownsCosTurnTab_64f)), bits(c[i])) << xs[i];
    }
}

// Pins the positions as well as the pointers: record 16 must be the cosine and 18 the sine, each
// indexed by accuracy level, so reordering the table fails here.
TEST(VecTrig64f, TableRecords) {
    EXPECT_EQ(ownsVecMathTable[16].body[VecMathStd].unary64f, &ownsVecCosKernel_64f_Std);
    EXPECT_EQ(ownsVecMathTable[16].body[VecMathHigh].unary64f, &ownsVecCosKernel_64f_High);
    EXPECT_EQ(ownsVecMathTable[16].body[VecMathFast].unary64f, &ownsVecCosKernel_64f_Fast);
    EXPECT_EQ(ownsVecMathTable[18].body[VecMathStd].unary64f, &ownsVecSinKernel_64f_Std);
    EXPECT_EQ(ownsVecMathTable[18].body[VecMathHigh].unary64f, &ownsVecSinKernel_64f_High);
    EXPECT_EQ(ownsVecMathTable[18].body[VecMathFast].unary64f, &ownsVecSinKernel_64f_Fast);
}

}  // namespace
