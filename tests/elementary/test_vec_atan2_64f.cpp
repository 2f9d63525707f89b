// Two-argument arctangent bodies of doubles: accuracy against MPFR on the vector formulas and
// on the scalar routine for extreme operands, every special value, the worked values, the sign
// of y set bit for bit, and results that do not depend on an element's position or alignment.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "elementary/vec_trig.h"
#include "elementary/vecmath.h"
#include "support/fpstate.h"
#include "support/guarded.h"
#include "support/mpfr_ref.h"
#include "support/ulp.h"

namespace {

using namespace qrxs;
using qrxs_test::bits;
using qrxs_test::f64;

constexpr double kInf = std::numeric_limits<double>::infinity();
// Kept as bit patterns so that EXPECT_EQ on bits() demands the exact double, and a negative result
// is the same pattern with the top bit set. The first three share one significand and differ only
// in the exponent field (0x400, 0x3FF, 0x3FE); three quarters of pi has its own.
constexpr uint64_t kPi = 0x400921FB54442D18, kHalfPi = 0x3FF921FB54442D18, kQuarterPi = 0x3FE921FB54442D18,
                   kThreeQuarterPi = 0x4002D97C7F3321D2;

using Body = Status (*)(const double*, const double*, double*, int);
struct Variant {
    const char* name;
    Body f;
};
const Variant kVariants[] = {{"Std", ownsVecArctan2Kernel_64f_Std},
                             {"High", ownsVecArctan2Kernel_64f_High},
                             {"Fast", ownsVecArctan2Kernel_64f_Fast}};

// Runs a body on a single element, y first and x second as in atan2. A failed status is reported
// but does not stop the caller, which then gets whatever r holds, 0 if nothing was written. The
// position test uses these one-element results as its baseline.
double at(Body f, double y, double x) {
    double r = 0;
    EXPECT_EQ(f(&y, &x, &r, 1), Success);
    return r;
}

// Parallel arrays: y[i] belongs to x[i]. Adding through add() keeps the lengths equal, which
// errors() relies on, since it passes the length of y as the count for both.
struct Pairs {
    std::vector<double> y, x;
    void add(double yy, double xx) { y.push_back(yy), x.push_back(xx); }
};

double random_sign(std::mt19937_64& g) { return (g() & 1) ? -1.0 : 1.0; }

// Pairs inside the range of the vector formulas: uniform, with magnitudes of every binade, and
// with |y| and |x| within a few percent of each other.
Pairs in_range(unsigned seed) {
    // A fixed generator seed makes a failing pair come back on the next run.
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0), e(-1000.0, 990.0), near(0.95, 1.05);
    Pairs p;
    for (int i = 0; i < 4000; ++i) p.add(u(g), u(g));
    for (int i = 0; i < 4000; ++i) {
        const double a = std::exp2(e(g)) * random_sign(g);
        // The exponent of b is that of a shifted by at most 60 either way, then clamped to [-1019,
        // 992] so that b stays where the vector formulas apply. For a = 2^985 and a shift of +30
        // the sum 1015 becomes 992. The clamp only ever brings b closer to a, so |a/b| stays
        // within 2^-60 to 2^60.
        const double b = std::exp2(std::fmin(992.0, std::fmax(-1019.0, std::log2(std::fabs(a)) + 60 * u(g)))) *
                         random_sign(g);
        p.add(a, b);
    }
    for (int i = 0; i < 4000; ++i) {
        const double x = std::exp2(60 * u(g)) * random_sign(g);
        // y takes a sign of its own besides the one inherited from x, so the near-diagonal pairs
        // fall in all four quadrants.
        p.add(x * near(g) * random_sign(g), x);
    }
    // Quotients a hair above the High body's interval bounds.
    for (double k : {7.0 / 16, 11.0 / 16, 19.0 / 16, 39.0 / 16})
        for (int i = 0; i < 200; ++i) {
            const double x = 1.0 + u(g) * 0.5;
            // u(g) + 1 lies in [0, 2), so the factor lies between 1 and 1 + 2^-20 and y/x lands on
            // k or up to about one millionth above it. A wrong choice of interval at the bound
            // would show here, while the random pairs above would hardly ever come this close.
            p.add(x * k * (1 + std::ldexp(u(g) + 1.0, -21)), x);
        }
    return p;
}

struct Errors {
    // y and x record the operands of the worst ulp error, not those of the worst relative error.
    double ulp = 0, rel = 0, y = 0, x = 0;
};
// Evaluates the whole list in one call, so the elements pass through the block code, and then
// compares each result with MPFR. The ulp error is taken against the unrounded MPFR value; the
// relative error uses that value rounded to double, which is precise enough for the coarse Fast
// limit.
Errors errors(Body f, const Pairs& p) {
    std::vector<double> r(p.y.size());
    EXPECT_EQ(f(p.y.data(), p.x.data(), r.data(), int(r.size())), Success);
    Errors e;
    qrxs_test::MpfrValue exact;
    for (std::size_t i = 0; i < r.size(); ++i) {
        qrxs_test::mpfr_eval(exact, mpfr_atan2, p.y[i], p.x[i]);
        const double u = qrxs_test::ulp_error_64f(r[i], exact.get());
        if (u > e.ulp) e.ulp = u, e.y = p.y[i], e.x = p.x[i];
        const double ref = mpfr_get_d(exact.get(), MPFR_RNDN);
        // A zero reference has no relative error and would divide by zero, so it counts only in
        // the ulp figure.
        if (ref != 0) e.rel = std::max(e.rel, std::fabs(r[i] - ref) / std::fabs(ref));
    }
    return e;
}

TEST(VecAtan2_64f, AccuracyOfTheVectorFormulas) {
    const Pairs p = in_range(1);
    const Errors std_e = errors(ownsVecArctan2Kernel_64f_Std, p);
    EXPECT_LE(std_e.ulp, 4.0) << "at y=" << std_e.y << " x=" << std_e.x;
    const Errors high = errors(ownsVecArctan2Kernel_64f_High, p);
    EXPECT_LE(high.ulp, 1.0) << "at y=" << high.y << " x=" << high.x;
    const Errors fast = errors(ownsVecArctan2Kernel_64f_Fast, p);
    // Fast is judged by relative error because its limit is far above rounding level: 2.5e-9
    // corresponds to some 1.1e7 to 2.3e7 ulp, depending on where the result lies in its binade.
    EXPECT_LE(fast.rel, 2.5e-9);
}

// Operands below 2^-1020 or from 2^993 up (not zero) reach the scalar routine in every body:
// within one ulp, subnormal and huge alike.
TEST(VecAtan2_64f, ExtremeOperandsWithinOneUlp) {
    std::mt19937_64 g(2);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Pairs p;
    // The remainder is taken on the bit pattern, so the values are uniform over patterns, not
    // magnitudes: exponent fields 0, 1 and 2 are equally likely and about a third of the operands
    // are subnormal.
    auto tiny = [&] { return f64(g() % 0x0030000000000000ull) * random_sign(g); };  // below 2^-1020
    // Exponent field 0x7E0 is 2^993, and the added offset stays below 15 binades, so the largest
    // value is just under 2^1008 and never becomes an infinity.
    auto huge = [&] { return f64(0x7E00000000000000ull + (g() % 0x00F0000000000000ull)) * random_sign(g); };
    // Magnitudes from 2^-1070 to 2^970, subnormals included, serve as the partner of an extreme
    // operand.
    auto any = [&] { return std::exp2(2040 * u(g) - 1070) * random_sign(g); };
    for (int i = 0; i < 1500; ++i) {
        // Each of the six mixes has at least one extreme operand, on either side, so no pair is
        // left to the vector formulas alone.
        p.add(tiny(), tiny());
        p.add(huge(), huge());
        p.add(tiny(), any());
        p.add(any(), tiny());
        p.add(huge(), any());
        p.add(any(), huge());
    }
    for (const Variant& v : kVariants) {
        const Errors e = errors(v.f, p);
        EXPECT_LE(e.ulp, 1.0) << v.name << " at y=" << e.y << " x=" << e.x;
    }
}

TEST(VecAtan2_64f, SpecialValues) {
    // The payloads differ and qx is negative, so the result bits tell which operand a NaN came
    // from. sy is signalling: its top significand bit is clear.
    const double qy = f64(0x7FF8000000000ABCull), qx = f64(0xFFF80000000000DEull), sy = f64(0x7FF0000000000001ull);
    struct Case {
        double y, x;
        uint64_t expect;  // for y >= 0; the negated y gives the sign bit set
    };
    // With y zero, the sign of x alone picks 0 or pi, and -0.0 counts as negative. Two infinities
    // give the diagonal angles, as if the magnitudes were equal. The 1e-310 rows make sure that a
    // subnormal is not taken for a zero.
    const Case cases[] = {
        {0.0, 0.0, 0},
        {0.0, -0.0, kPi},
        {0.0, 2.5, 0},
        {0.0, kInf, 0},
        {0.0, 1e-310, 0},
        {0.0, -2.5, kPi},
        {0.0, -kInf, kPi},
        {3.0, 0.0, kHalfPi},
        {3.0, -0.0, kHalfPi},
        {kInf, 0.0, kHalfPi},
        {1e-310, -0.0, kHalfPi},
        {kInf, kInf, kQuarterPi},
        {kInf, -kInf, kThreeQuarterPi},
        {kInf, 7.0, kHalfPi},
        {kInf, -1e-310, kHalfPi},
        {7.0, kInf, 0},
        {7.0, -kInf, kPi},
        {1e300, -kInf, kPi},
    };
    for (const Variant& v : kVariants) {
        // One call takes the 18 cases, the same 18 with y negated, and then 6 NaN pairs. Result i
        // + n therefore mirrors result i, and the NaN results start at 2n. Packing them together
        // also puts different special cases side by side in a block.
        std::vector<double> ys, xs;
        for (const Case& c : cases) ys.push_back(c.y), xs.push_back(c.x);
        for (const Case& c : cases) ys.push_back(-c.y), xs.push_back(c.x);
        // NaNs: the quiet form of y when y is a NaN, else that of x.
        const double nan_y[] = {qy, qy, sy, 1.0, kInf, 0.0}, nan_x[] = {1.0, qx, 2.0, qx, qx, sy};
        for (int i = 0; i < 6; ++i) ys.push_back(nan_y[i]), xs.push_back(nan_x[i]);
        std::vector<double> r(ys.size());
        ASSERT_EQ(v.f(ys.data(), xs.data(), r.data(), int(r.size())), Success) << v.name;
        const std::size_t n = std::size(cases);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(bits(r[i]), cases[i].expect) << v.name << " y=" << ys[i] << " x=" << xs[i];
            EXPECT_EQ(bits(r[n + i]), cases[i].expect | 0x8000000000000000ull) << v.name << " y=" << ys[n + i];
        }
        // Making a NaN quiet sets only the top significand bit, so 0x7FF0...01 becomes 0x7FF8...01
        // with sign and payload kept. In the second pair both operands are NaNs and the payload of
        // y wins.
        const uint64_t nan_expect[] = {0x7FF8000000000ABCull, 0x7FF8000000000ABCull, 0x7FF8000000000001ull,
                                       0xFFF80000000000DEull, 0xFFF80000000000DEull, 0x7FF8000000000001ull};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(bits(r[2 * n + i]), nan_expect[i]) << v.name << " NaN case " << i;
    }
}

TEST(VecAtan2_64f, WorkedValues) {
    const double tiny = f64(1);
    struct Case {
        double y, x;
        uint64_t expect;
    };
    // These hold bit for bit in every body. 3 / 2^993 is 1.5 * 2^-992, whose exponent field is
    // 1023 - 992 = 0x1F, hence 0x01F8 and zeros. 2^-600 / 2^500 is 2^-1100, less than half the
    // smallest subnormal, so it rounds to a zero that keeps the sign of y. The rows with 2^-1020
    // and 2^-1021 stand on either side of the vector formulas' lower limit and must agree.
    const Case all[] = {
        {tiny, 1.0, 1},
        {1e-320, -1.0, kPi},
        {tiny, tiny, kQuarterPi},
        {1e300, 1e300, kQuarterPi},
        {-1e300, -3e299, 0xBFFDCBC9EDCBD8DAull},
        {3.0, std::ldexp(1.0, 993), 0x01F8000000000000ull},
        {1.0, std::ldexp(1.0, -1020), kHalfPi},
        {1.0, std::ldexp(1.0, -1021), kHalfPi},
        {tiny, 0.0, kHalfPi},
        {0.0, -tiny, kPi},
        {-std::ldexp(1.0, -600), std::ldexp(1.0, 500), 0x8000000000000000ull},
    };
    for (const Variant& v : kVariants)
        for (const Case& c : all) EXPECT_EQ(bits(at(v.f, c.y, c.x)), c.expect) << v.name << " y=" << c.y << " x=" << c.x;

    // Exact patterns are asked of High only; Std may be off by up to 4 ulp and Fast by far more.
    const Case high[] = {
        {1, 2, 0x3FDDAC670561BB4F},  {2, 1, 0x3FF1B6E192EBBE44},   {1, -2, 0x40056C6E7397F5AE},
        {-3, -4, 0xC003FC176B7A8560}, {0.3, 0.7, 0x3FD9E9BF3D20DC71}, {1, 1, kQuarterPi},
    };
    for (const Case& c : high)
        EXPECT_EQ(bits(at(ownsVecArctan2Kernel_64f_High, c.y, c.x)), c.expect) << "y=" << c.y << " x=" << c.x;
    EXPECT_EQ(at(ownsVecArctan2Kernel_64f_High, 1e-300, 1.0), 1e-300);
    EXPECT_EQ(at(ownsVecArctan2Kernel_64f_Std, 1e-300, 1.0), 1e-300);
    // For a tiny quotient the arctangent equals the quotient, so the ratio shows the leading error
    // of Fast directly: about 2.4e-9 low, just within the 2.5e-9 allowed above.
    EXPECT_NEAR(at(ownsVecArctan2Kernel_64f_Fast, 1e-300, 1.0) / 1e-300, 0.9999999976, 1e-10);
}

TEST(VecAtan2_64f, SignOfYSetLastBitForBit) {
    Pairs p = in_range(3);
    for (const Variant& v : kVariants) {
        std::vector<double> neg(p.y.size()), rp(p.y.size()), rn(p.y.size());
        for (std::size_t i = 0; i < neg.size(); ++i) neg[i] = -p.y[i];
        ASSERT_EQ(v.f(p.y.data(), p.x.data(), rp.data(), int(rp.size())), Success);
        ASSERT_EQ(v.f(neg.data(), p.x.data(), rn.data(), int(rn.size())), Success);
        // XOR rather than OR, because the generated y already has both signs: the result has to
        // flip whichever way y started. Comparing bits also catches a zero of the wrong sign.
        for (std::size_t i = 0; i < neg.size(); ++i)
            ASSERT_EQ(bits(rn[i]), bits(rp[i]) ^ 0x8000000000000000ull) << v.name << " y=" << p.y[i] << " x=" << p.x[i];
    }
}

// Head up to pY's 32-byte boundary, blocks, masked rest: every length and start against
// single-element calls, specials mixed in; the destination may be either source.
TEST(VecAtan2_64f, ResultsDoNotDependOnPositionOrAlignment) {
    std::mt19937_64 g(4);
    std::uniform_real_distribution<double> u(-3.0, 3.0);
    std::vector<double> py(80), px(80);
    for (int i = 0; i < 80; ++i) py[i] = u(g), px[i] = u(g);
    // 1e-310 and 1e300 lie outside the range of the vector formulas, so scalar lanes mix with
    // ordinary ones as the windows below slide over them. The NaN is why results are compared as
    // bits; it would never equal itself as a double.
    py[3] = 0.0, px[11] = -0.0, py[20] = kInf, px[29] = std::nan(""), py[41] = 1e-310, px[57] = 1e300;
    for (const Variant& v : kVariants) {
        std::vector<double> single(80);
        for (int i = 0; i < 80; ++i) single[i] = at(v.f, py[i], px[i]);
        for (int len : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 19, 31, 33, 40}) {
            for (std::size_t slack : {0, 8, 16, 24}) {
                qrxs_test::Guarded<double> y(len, qrxs_test::Guard::After, slack), x(len, qrxs_test::Guard::Before, slack);
                // The destination gets the complementary slack (24, 16, 8, 0 against 0, 8, 16,
                // 24), so it never has the same offset as the sources.
                qrxs_test::Guarded<double> d(len, qrxs_test::Guard::After, 24 - slack);
                // The window start runs from 0 to 80 - len inclusive, which keeps start + len
                // within the 80 prepared pairs.
                const int start = int(g() % (80 - len + 1));
                for (int i = 0; i < len; ++i) y.set(i, py[start + i]), x.set(i, px[start + i]);
                ASSERT_EQ(v.f(y.data(), x.data(), d.data(), len), Success);
                for (int i = 0; i < len; ++i)
                    ASSERT_EQ(bits(d.get(i)), bits(single[start + i])) << v.name << " len " << len << " i " << i;
                EXPECT_TRUE(y.slack_intact() && x.slack_intact() && d.slack_intact());
                // This call comes last because it destroys the abscissas. It passes only if a body
                // has read each x before storing over it.
                ASSERT_EQ(v.f(y.data(), x.data(), x.data(), len), Success);  // over the abscissas
                for (int i = 0; i < len; ++i) ASSERT_EQ(bits(x.get(i)), bits(single[start + i])) << v.name;
            }
        }
    }
}

TEST(VecAtan2_64f, ChecksAndFloatingPointState) {
    double a = 1.0, b = 2.0;
    for (const Variant& v : kVariants) {
        // The length is checked before the pointers: three null pointers with length 0 still give
        // ErrSize.
        EXPECT_EQ(v.f(nullptr, nullptr, nullptr, 0), ErrSize);
        EXPECT_EQ(v.f(&a, nullptr, &b, 1), ErrNullPtr);
        EXPECT_EQ(v.f(&a, &a, nullptr, 1), ErrNullPtr);
        // b was the destination of the call with the null x, so its old value shows that a
        // rejected call writes nothing.
        EXPECT_EQ(b, 2.0);
        {
            qrxs_test::ScopedMxcsr scope(0x1F80 & ~0x0281u);  // invalid, overflow and underflow unmasked
            // Captured after the scope has changed the register, so the body has to hand back the
            // caller's own setting, not the default one.
            const auto before = qrxs_test::capture_fp_state();
            // A plain division would raise an exception flag on each pair: a signalling NaN, a
            // quotient that underflows, one that overflows, inf/inf and 0/0.
            const double y[] = {f64(0x7FF0000000000001ull), 1e-320, 1e308, kInf, 0.0}, x[] = {1.0, 1e300, 1e-308, kInf, 0.0};
            double r[5];
            EXPECT_EQ(v.f(y, x, r, 5), Success);
            EXPECT_EQ(qrxs_test::capture_fp_state(), before) << v.name;
        }
        {
            // Denormals-are-zero: subnormal operands compare equal to zero and take the
            // signed-zero rule.
            qrxs_test::ScopedMxcsr scope(0x1F80 | 0x0040);
            // Both operands count as +0 here, so the angle is 0; the same call after the scope
            // gives pi/4. In the next line -0 over a negative x gives -pi.
            EXPECT_EQ(bits(at(v.f, f64(1), f64(1))), 0u) << v.name;
            EXPECT_EQ(bits(at(v.f, -f64(1), -1.0)), kPi | 0x8000000000000000ull) << v.name;
        }
        EXPECT_EQ(bits(at(v.f, f64(1), f64(1))), kQuarterPi) << v.name;
    }
}

// Compares function addresses, so a swapped pair of levels in record 14 fails even where their
// results would agree.
TEST(VecAtan2_64f, TableRecord) {
    EXPECT_EQ(ownsVecMathTable[14].body[VecMathStd].twoarg64f, &ownsVecArctan2Kernel_64f_Std);
    EXPECT_EQ(ownsVecMathTable[14].body[VecMathHigh].twoarg64f, &ownsVecArctan2Kernel_64f_High);
    EXPECT_EQ(ownsVecMathTable[14].body[VecMathFast].twoarg64f, &ownsVecArctan2Kernel_64f_Fast);
}

}  // namespace
