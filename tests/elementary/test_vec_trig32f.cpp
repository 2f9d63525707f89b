// Sine, cosine and sine-with-cosine bodies of singles: accuracy against MPFR on both paths,
// the values and switch points the bodies are known by, symmetry bit for bit, special lanes,
// and results that do not depend on an element's position, block company or aliasing.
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
using qrxs_test::f32;

constexpr float kInf = std::numeric_limits<float>::infinity();
// The quiet NaN that x86 arithmetic produces for an invalid operation: sign set, payload zero. A
// NaN passed through from the input looks different, so the tests can tell the two apart.
constexpr uint32_t kDefaultNaN = 0xFFC00000u;

using Unary = Status (*)(const float*, float*, int);
using Pair = Status (*)(const float*, float*, float*, int);

enum class Fn { Sin, Cos };
enum class Level { Std, High, Fast };

// One function as the tests see it: a sine or cosine body, or one half of a sine-with-cosine
// body. eval() runs the body over a whole vector.
struct Body {
    const char* name;
    Fn fn;
    Level level;
    // Exactly one of unary and pair is set in each row of kBodies. eval() looks at unary first,
    // and several tests use it to tell which kind of body they hold.
    Unary unary;  // or
    Pair pair;
    Status eval(const std::vector<float>& x, std::vector<float>& y) const {
        // y must be a different vector from x, because assign() clears it before the body reads
        // its input.
        y.assign(x.size(), 0.0f);
        if (unary) return unary(x.data(), y.data(), int(x.size()));
        // Takes the half that is not under test. It needs the full length, since a pair body
        // rejects a null destination.
        std::vector<float> other(x.size());
        return fn == Fn::Sin ? pair(x.data(), y.data(), other.data(), int(x.size()))
                             : pair(x.data(), other.data(), y.data(), int(x.size()));
    }
    // Runs a single element, so the value has no block neighbours;
    // ResultsDoNotDependOnPositionOrCompany uses it as its reference. The status is dropped.
    float at(float x) const {
        std::vector<float> y;
        eval({x}, y);
        return y[0];
    }
};

// The three sine-with-cosine bodies appear twice, once for each output, so 12 rows cover 9 bodies.
// A loop over the rows therefore checks both halves of a pair.
const Body kBodies[] = {
    {"sin Std", Fn::Sin, Level::Std, ownsVecSinKernel_32f_Std, nullptr},
    {"sin High", Fn::Sin, Level::High, ownsVecSinKernel_32f_High, nullptr},
    {"sin Fast", Fn::Sin, Level::Fast, ownsVecSinKernel_32f_Fast, nullptr},
    {"cos Std", Fn::Cos, Level::Std, ownsVecCosKernel_32f_Std, nullptr},
    {"cos High", Fn::Cos, Level::High, ownsVecCosKernel_32f_High, nullptr},
    {"cos Fast", Fn::Cos, Level::Fast, ownsVecCosKernel_32f_Fast, nullptr},
    {"sincos/sin Std", Fn::Sin, Level::Std, nullptr, ownsVecSinCosKernel_32f_Std},
    {"sincos/sin High", Fn::Sin, Level::High, nullptr, ownsVecSinCosKernel_32f_High},
    {"sincos/sin Fast", Fn::Sin, Level::Fast, nullptr, ownsVecSinCosKernel_32f_Fast},
    {"sincos/cos Std", Fn::Cos, Level::Std, nullptr, ownsVecSinCosKernel_32f_Std},
    {"sincos/cos High", Fn::Cos, Level::High, nullptr, ownsVecSinCosKernel_32f_High},
    {"sincos/cos Fast", Fn::Cos, Level::Fast, nullptr, ownsVecSinCosKernel_32f_Fast},
};

// A fixed seed gives the same inputs on each run. The values are uniform over the interval, so a
// wide interval yields few small arguments.
std::vector<float> random_floats(std::size_t n, float lo, float hi, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> d(lo, hi);
    std::vector<float> v(n);
    for (auto& x : v) x = d(g);
    return v;
}

// Finite singles of every exponent from 2^13 up, random significands and signs.
std::vector<float> large_floats(std::size_t n, unsigned seed) {
    std::mt19937 g(seed);
    std::vector<float> v;
    while (v.size() < n) {
        // Random bit patterns spread the values over the exponents, which a uniform distribution
        // would not do: it would put nearly all of them near the top of the range.
        const float x = f32(g() & 0xFFFFFFFFu);
        // Rejects infinities, NaNs and anything up to 10000, where the fast formulas still apply.
        // A little under half of the patterns pass, so the loop ends soon.
        if (std::isfinite(x) && std::fabs(x) > 10000.0f) v.push_back(x);
    }
    return v;
}

// Worst error in ulps of the body against MPFR, and the worst absolute error.
struct Errors {
    double ulp = 0, abs = 0;
    // Belongs to the ulp figure; the argument with the worst absolute error is not recorded.
    float worst_x = 0;
};
Errors errors(const Body& b, const std::vector<float>& x) {
    std::vector<float> y;
    // Infinite inputs would return WarnDomain and fail here, so callers pass finite values.
    EXPECT_EQ(b.eval(x, y), Success);
    Errors e;
    qrxs_test::MpfrValue exact;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // The reference stays in MPFR precision for the ulp figure, so its own rounding to a
        // single cannot hide part of the error. The absolute figure takes it rounded to double.
        qrxs_test::mpfr_eval(exact, b.fn == Fn::Sin ? mpfr_sin : mpfr_cos, x[i]);
        const double u = qrxs_test::ulp_error_32f(y[i], exact.get());
        if (u > e.ulp) e.ulp = u, e.worst_x = x[i];
        e.abs = std::max(e.abs, std::fabs(double(y[i]) - mpfr_get_d(exact.get(), MPFR_RNDN)));
    }
    return e;
}

TEST(VecTrig32f, AccuracyOfTheFastFormulas) {
    const auto small = random_floats(20000, -10000.0f, 10000.0f, 1);
    // A uniform draw over 20000 units leaves only about 16 of the 20000 samples in this interval,
    // so it gets a pool of its own.
    const auto near = random_floats(8000, -8.0f, 8.0f, 2);
    for (const Body& b : kBodies) {
        for (const auto* xs : {&small, &near}) {
            const Errors e = errors(b, *xs);
            switch (b.level) {
            case Level::High: EXPECT_LE(e.ulp, 1.0) << b.name << " at " << e.worst_x; break;
            case Level::Std: EXPECT_LE(e.ulp, 3.0) << b.name << " at " << e.worst_x; break;
            // Fast is held to an absolute error, because near a zero of the function a small
            // absolute error is a huge number of ulps. At 3 its cosine is -0.98984182 against
            // -0.98999250, an error of about 1.5e-4.
            case Level::Fast: EXPECT_LE(e.abs, 1.6e-4) << b.name; break;
            }
        }
    }
}

TEST(VecTrig32f, LargeArgumentsWithinOneUlpInEveryVariant) {
    // Beyond 10000 the bodies share one path, so even Fast is held to 1 ulp here.
    auto xs = large_floats(6000, 3);
    for (float x : {10000.0009765625f, 1e10f, 3e38f, std::numeric_limits<float>::max(), 16777216.0f, 8388609.0f})
        xs.push_back(x), xs.push_back(-x);
    for (const Body& b : kBodies) {
        const Errors e = errors(b, xs);
        EXPECT_LE(e.ulp, 1.0) << b.name << " at " << e.worst_x;
    }
}

std::string digits8(double v) {
    char s[32];
    // Seven digits after the point make eight significant ones. Both sides go through the same
    // format, so 0.14112 becomes 1.4112000e-01 on either, and the strings can be compared for
    // equality.
    std::snprintf(s, sizeof s, "%.7e", v);
    return s;
}

TEST(VecTrig32f, KnownValuesAndSwitchPoints) {
    struct Case {
        Fn fn;
        Level level;
        float x;
        double expect;  // to eight significant digits
    };
    // The next single above 10000: between 8192 and 16384 singles are 2^-10 = 0.0009765625 apart.
    // It is the first argument to take the large-argument path, and 10000 itself is the last on
    // the fast formulas.
    const float above = 10000.0009765625f;
    const Case cases[] = {
        {Fn::Sin, Level::Std, 3.0f, 0.14112000}, {Fn::Sin, Level::High, 3.0f, 0.14112000},
        {Fn::Sin, Level::Fast, 3.0f, 0.14110583}, {Fn::Sin, Level::Std, -3.0f, -0.14112000},
        {Fn::Cos, Level::Std, 3.0f, -0.98999244}, {Fn::Cos, Level::High, 3.0f, -0.98999250},
        {Fn::Cos, Level::Fast, 3.0f, -0.98984182}, {Fn::Cos, Level::Fast, -3.0f, -0.98984182},
        {Fn::Sin, Level::Std, 10000.0f, -0.30561438}, {Fn::Sin, Level::High, 10000.0f, -0.30561438},
        {Fn::Cos, Level::Std, 10000.0f, -0.95215535}, {Fn::Cos, Level::High, 10000.0f, -0.95215535},
        {Fn::Cos, Level::Std, 1.5707964f, -4.3711388e-8}, {Fn::Cos, Level::High, 1.5707964f, -4.3711388e-8},
        {Fn::Cos, Level::Fast, 1.5707964f, -4.3706375e-8}, {Fn::Cos, Level::Fast, 5.9604645e-8f, 0.99999732},
    };
    for (const Case& c : cases)
        for (const Body& b : kBodies)
            if (b.fn == c.fn && b.level == c.level && b.unary) {
                // The loops above admit the one-output bodies alone, because the pair body's Fast
                // cosine of 3 is -0.98984247 and not -0.98984182. The argument 1.5707964f lies
                // about 4.37e-8 above pi/2, which is why its cosine is small and negative.
                EXPECT_EQ(digits8(b.at(c.x)), digits8(c.expect)) << b.name << " at " << c.x;
            }

    // Values every variant shares through the large-argument path (the Fast sine of 3 and the
    // Fast cosine of 3 differ between the entries: their polynomials differ).
    const Case shared[] = {
        {Fn::Sin, Level::Std, above, -0.30654410}, {Fn::Cos, Level::Std, above, -0.95185643},
        {Fn::Sin, Level::Std, 1e10f, -0.48750603}, {Fn::Cos, Level::Std, 1e10f, 0.87311965},
        {Fn::Sin, Level::Std, 3e38f, 0.87490487},  {Fn::Cos, Level::Std, 3e38f, -0.48429477},
    };
    // The level of these cases is not looked at: every body of the same function must give the
    // value, pair halves included.
    for (const Case& c : shared)
        for (const Body& b : kBodies)
            if (b.fn == c.fn) {
                EXPECT_EQ(digits8(b.at(c.x)), digits8(c.expect)) << b.name << " at " << c.x;
            }

    // The sine-with-cosine entry's values at 3 (its own Fast polynomial for the cosine).
    float s, co;
    const float three = 3.0f;
    ASSERT_EQ(ownsVecSinCosKernel_32f_Std(&three, &s, &co, 1), Success);
    EXPECT_EQ(digits8(s), digits8(0.14112000));
    EXPECT_EQ(digits8(co), digits8(-0.98999244));
    ASSERT_EQ(ownsVecSinCosKernel_32f_High(&three, &s, &co, 1), Success);
    EXPECT_EQ(digits8(s), digits8(0.14112000));
    EXPECT_EQ(digits8(co), digits8(-0.98999250));
    ASSERT_EQ(ownsVecSinCosKernel_32f_Fast(&three, &s, &co, 1), Success);
    EXPECT_EQ(digits8(s), digits8(0.14110583));
    // Differs from the -0.98984182 of the cosine body in the seventh digit, so the two Fast
    // polynomials cannot be exchanged for each other.
    EXPECT_EQ(digits8(co), digits8(-0.98984247));
}

TEST(VecTrig32f, ZerosAndTinyArguments) {
    for (const Body& b : kBodies) {
        if (b.fn == Fn::Sin) {
            // Compared as bits, since +0.0 and -0.0 are equal as numbers and the sine must keep
            // the sign.
            EXPECT_EQ(bits(b.at(0.0f)), 0u) << b.name;
            EXPECT_EQ(bits(b.at(-0.0f)), 0x80000000u) << b.name;
            if (b.level == Level::Fast) {
                // For so small an argument the cubic term vanishes, and the ratio shows the linear
                // coefficient of the Fast polynomial, which is not 1.
                EXPECT_NEAR(b.at(1e-10f) / 1e-10f, 0.99988532, 1e-7) << b.name;
            } else {
                // The correction x^3/6 is far below half an ulp at these arguments, so the rounded
                // sine is the argument itself.
                EXPECT_EQ(b.at(1e-10f), 1e-10f) << b.name;
                EXPECT_EQ(b.at(-1e-30f), -1e-30f) << b.name;
                EXPECT_EQ(b.at(f32(1)), f32(1)) << b.name;  // the smallest subnormal
            }
        } else {
            EXPECT_EQ(b.at(0.0f), 1.0f) << b.name;
            EXPECT_EQ(b.at(-0.0f), 1.0f) << b.name;
        }
    }
    // The cosine entry gives exactly 1 below 2^-24 in Std and Fast (x + pi/2 rounds to pi/2).
    for (Unary f : {ownsVecCosKernel_32f_Std, ownsVecCosKernel_32f_Fast, ownsVecCosKernel_32f_High}) {
        // Singles between 1 and 2 are 2^-23 apart, so adding less than half of that, 2^-24, to
        // pi/2 changes nothing. At 2^-24 itself the Fast cosine is already 0.99999732, as
        // KnownValuesAndSwitchPoints checks.
        const float x = 5.9604641e-8f;  // just below 2^-24
        float y;
        ASSERT_EQ(f(&x, &y, 1), Success);
        EXPECT_EQ(y, 1.0f);
    }
    // Fast never reaches magnitude 1 away from zero.
    const auto xs = random_floats(4096, -10000.0f, 10000.0f, 4);
    std::vector<float> y;
    for (const Body& b : kBodies)
        if (b.level == Level::Fast) {
            b.eval(xs, y);
            for (std::size_t i = 0; i < xs.size(); ++i)
                if (xs[i] != 0.0f) {
                    ASSERT_LT(std::fabs(y[i]), 1.0f) << b.name << " at " << xs[i];
                }
        }
}

TEST(VecTrig32f, SineOddCosineEvenBitForBit) {
    // The inputs are not negative, so neg holds their mirror images. Together with the large
    // values and the two switch points pushed below, both paths are covered.
    auto xs = random_floats(3000, 0.0f, 10000.0f, 5);
    const auto big = large_floats(3000, 6);
    for (float x : big) xs.push_back(std::fabs(x));
    xs.push_back(10000.0f);
    xs.push_back(10000.0009765625f);
    std::vector<float> neg(xs.size()), yp, yn;
    for (std::size_t i = 0; i < xs.size(); ++i) neg[i] = -xs[i];
    for (const Body& b : kBodies) {
        b.eval(xs, yp);
        b.eval(neg, yn);
        for (std::size_t i = 0; i < xs.size(); ++i) {
            // Negating a single flips its top bit, so the mirrored sine must differ in exactly
            // that bit and the cosine in none.
            const uint32_t expect = b.fn == Fn::Sin ? bits(yp[i]) ^ 0x80000000u : bits(yp[i]);
            ASSERT_EQ(bits(yn[i]), expect) << b.name << " at " << xs[i];
        }
    }
}

TEST(VecTrig32f, InfinitiesAndNaNs) {
    // The second pattern has the quiet bit 0x00400000 clear. Setting it turns 0xFFA00001 into
    // 0xFFE00001, the value expected below.
    const float qnan = f32(0x7FC12345), snan = f32(0xFFA00001);
    for (const Body& b : kBodies) {
        // Twenty elements make two blocks of eight and a tail of four. The special values fall
        // into both blocks and the tail, so the tail handling is tested as well.
        std::vector<float> x(20, 0.5f), y;
        x[5] = kInf;
        x[13] = -kInf;
        x[9] = qnan;
        x[17] = snan;
        EXPECT_EQ(b.eval(x, y), WarnDomain) << b.name;
        EXPECT_EQ(bits(y[5]), kDefaultNaN) << b.name;
        EXPECT_EQ(bits(y[13]), kDefaultNaN) << b.name;
        EXPECT_EQ(bits(y[9]), 0x7FC12345u) << b.name;
        EXPECT_EQ(bits(y[17]), 0xFFE00001u) << b.name;  // made quiet, sign and payload kept
        // An ordinary element in the same block as an infinity must come out as it does alone.
        EXPECT_EQ(y[0], b.at(0.5f)) << b.name;
        // With the infinities gone, the NaNs stay in place and the status must return to Success.
        x[5] = x[13] = 0.5f;
        EXPECT_EQ(b.eval(x, y), Success) << b.name << ": NaNs alone raise nothing";
    }
}

// Every length up to a few blocks, at several alignments, against single-element calls; the
// inputs mix both paths so blocks with and without large lanes occur.
TEST(VecTrig32f, ResultsDoNotDependOnPositionOrCompany) {
    std::mt19937 g(7);
    std::vector<float> pool = random_floats(64, -12.0f, 12.0f, 8);
    // Every seventh element lies far above 10000, from 20000 up to 1280000, and the rest stay
    // within 12. A block of eight from the full pool thus mixes both paths, while short runs may
    // have no large lane.
    for (int i = 0; i < 64; i += 7) pool[i] = 20000.0f * float(i + 1);
    for (const Body& b : kBodies) {
        std::vector<float> single(pool.size());
        for (std::size_t i = 0; i < pool.size(); ++i) single[i] = b.at(pool[i]);
        for (int len : {1, 2, 7, 8, 9, 15, 16, 17, 31, 33, 40}) {
            for (std::size_t slack : {0, 4, 12}) {
                // The guard page follows the source and the tested output, so touching memory past
                // their end faults at once. The second output of a pair has its guard page in
                // front instead.
                qrxs_test::Guarded<float> src(len, qrxs_test::Guard::After, slack);
                qrxs_test::Guarded<float> dst(len, qrxs_test::Guard::After, slack);
                qrxs_test::Guarded<float> other(len, qrxs_test::Guard::Before, slack);
                // The remainder is at most 64 - len, so the run stays inside the pool: for len =
                // 40, start goes from 0 to 24.
                const int start = int(g() % (pool.size() - len + 1));
                for (int i = 0; i < len; ++i) src.set(i, pool[start + i]);
                if (b.unary) {
                    ASSERT_EQ(b.unary(src.data(), dst.data(), len), Success);
                } else {
                    // Routes the half under test into dst, so the comparison below is the same for
                    // both kinds of body.
                    float* s = b.fn == Fn::Sin ? dst.data() : other.data();
                    float* c = b.fn == Fn::Sin ? other.data() : dst.data();
                    ASSERT_EQ(b.pair(src.data(), s, c, len), Success);
                }
                for (int i = 0; i < len; ++i)
                    ASSERT_EQ(bits(dst.get(i)), bits(single[start + i])) << b.name << " len " << len << " i " << i;
                EXPECT_TRUE(dst.slack_intact() && src.slack_intact() && other.slack_intact());
            }
        }
    }
}

TEST(VecTrig32f, InPlaceAndSharedDestinations) {
    // 37 elements are four blocks of eight and a tail of five, and the range reaches both sides of
    // 10000, so aliasing is tried on either path.
    const auto xs = random_floats(37, -20000.0f, 20000.0f, 9);
    for (Unary f : {ownsVecSinKernel_32f_Std, ownsVecSinKernel_32f_High, ownsVecSinKernel_32f_Fast,
                    ownsVecCosKernel_32f_Std, ownsVecCosKernel_32f_High, ownsVecCosKernel_32f_Fast}) {
        std::vector<float> out(xs.size()), io = xs;
        ASSERT_EQ(f(xs.data(), out.data(), int(xs.size())), Success);
        // A block has to be read in full before its results are stored, or later lanes would take
        // results as inputs.
        ASSERT_EQ(f(io.data(), io.data(), int(io.size())), Success);
        EXPECT_EQ(io, out);
    }
    for (Pair f : {ownsVecSinCosKernel_32f_Std, ownsVecSinCosKernel_32f_High, ownsVecSinCosKernel_32f_Fast}) {
        const int n = int(xs.size());
        std::vector<float> s(n), c(n), a = xs, b = xs, same(n);
        ASSERT_EQ(f(xs.data(), s.data(), c.data(), n), Success);
        ASSERT_EQ(f(a.data(), a.data(), c.data(), n), Success);  // sines over the source
        EXPECT_EQ(a, s);
        ASSERT_EQ(f(b.data(), s.data(), b.data(), n), Success);  // cosines over the source
        EXPECT_EQ(b, c);
        // With one array for both outputs the cosines must remain, so for each element the cosine
        // has to be stored after the sine.
        ASSERT_EQ(f(xs.data(), same.data(), same.data(), n), Success);
        EXPECT_EQ(same, c);
    }
}

TEST(VecTrig32f, ChecksAndFloatingPointState) {
    float v = 1.0f;
    for (const Body& b : kBodies) {
        if (b.unary) {
            // The pointers are null too, so the length must be tested before them. A negative
            // length is tried on the pair bodies in the same way.
            EXPECT_EQ(b.unary(nullptr, nullptr, 0), ErrSize);
            EXPECT_EQ(b.unary(&v, nullptr, 1), ErrNullPtr);
            EXPECT_EQ(b.unary(nullptr, &v, 1), ErrNullPtr);
        } else {
            EXPECT_EQ(b.pair(nullptr, nullptr, nullptr, -1), ErrSize);
            EXPECT_EQ(b.pair(&v, &v, nullptr, 1), ErrNullPtr);
        }
        // A rejected call must leave its arguments as they were.
        EXPECT_EQ(v, 1.0f);
        // Caller with invalid and overflow unmasked: the state comes back bit for bit, and an
        // infinity raises no trap.
        qrxs_test::ScopedMxcsr scope(0x1F80 & ~0x0280u);
        // Taken after the new control word is in force and before the call, so the comparison
        // covers the caller's own settings. The scope object must outlive the second capture.
        const auto before = qrxs_test::capture_fp_state();
        // One short tail with an infinity, a large argument, a subnormal and an ordinary value, so
        // the state must survive each kind of lane.
        std::vector<float> x = {kInf, 3e38f, 1e-40f, 2.0f}, y;
        EXPECT_EQ(b.eval(x, y), WarnDomain);
        EXPECT_EQ(qrxs_test::capture_fp_state(), before) << b.name;
    }
}

// The bodies run the large-argument path on eight lanes at once; the one-element routine
// gives the same bits.
TEST(VecTrig32f, LargeArgumentRoutineMatchesTheBodies) {
    auto xs = large_floats(4000, 10);
    xs.push_back(std::numeric_limits<float>::max());
    xs.push_back(-10000.0009765625f);
    std::vector<float> s(xs.size()), c(xs.size()), ps(xs.size()), pc(xs.size());
    // The sine comes from High, the cosine from Fast and the pair from Std. Matching one routine
    // bit for bit means that the level plays no part on this path.
    ASSERT_EQ(ownsVecSinKernel_32f_High(xs.data(), s.data(), int(xs.size())), Success);
    ASSERT_EQ(ownsVecCosKernel_32f_Fast(xs.data(), c.data(), int(xs.size())), Success);
    ASSERT_EQ(ownsVecSinCosKernel_32f_Std(xs.data(), ps.data(), pc.data(), int(xs.size())), Success);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // The same routine gives the sine or the cosine, depending on which table is passed in.
        ASSERT_EQ(bits(ownsTrigLargeArg_32f(xs[i], ownsSinTurnTab_32f)), bits(s[i])) << xs[i];
        ASSERT_EQ(bits(ownsTrigLargeArg_32f(xs[i], ownsCosTurnTab_32f)), bits(c[i])) << xs[i];
        float sa, ca;
        // The pair routine is given |x|. The sign is then put back on the sine alone, as the sine
        // is odd and the cosine even.
        ownsTrigLargeArgSinCos_32f(std::fabs(xs[i]), &sa, &ca);
        ASSERT_EQ(bits(std::signbit(xs[i]) ? -sa : sa), bits(ps[i])) << xs[i];
        ASSERT_EQ(bits(ca), bits(pc[i])) << xs[i];
    }
}

// The table records reach these bodies.
TEST(VecTrig32f, TableRecords) {
    // Unlike in the sinh and cosh records, the three slots here hold three different bodies. The
    // numbers 15, 17 and 19 are positions in the shared table, so moving a record breaks these
    // lines.
    EXPECT_EQ(ownsVecMathTable[15].body[VecMathStd].sincos32f, &ownsVecSinCosKernel_32f_Std);
    EXPECT_EQ(ownsVecMathTable[15].body[VecMathHigh].sincos32f, &ownsVecSinCosKernel_32f_High);
    EXPECT_EQ(ownsVecMathTable[15].body[VecMathFast].sincos32f, &ownsVecSinCosKernel_32f_Fast);
    EXPECT_EQ(ownsVecMathTable[17].body[VecMathStd].unary32f, &ownsVecSinKernel_32f_Std);
    EXPECT_EQ(ownsVecMathTable[17].body[VecMathHigh].unary32f, &ownsVecSinKernel_32f_High);
    EXPECT_EQ(ownsVecMathTable[17].body[VecMathFast].unary32f, &ownsVecSinKernel_32f_Fast);
    EXPECT_EQ(ownsVecMathTable[19].body[VecMathStd].unary32f, &ownsVecCosKernel_32f_Std);
    EXPECT_EQ(ownsVecMathTable[19].body[VecMathHigh].unary32f, &ownsVecCosKernel_32f_High);
    EXPECT_EQ(ownsVecMathTable[19].body[VecMathFast].unary32f, &ownsVecCosKernel_32f_Fast);
}

}  // namespace
