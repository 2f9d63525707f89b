// Floating-point division: quotients against long-double references, the zero-divisor answers
// at every position of the vector, operands at the edges of the range, and the constant forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "arith/div_harness.h"
#include "qrxs.h"
#include "support/ulp.h"

namespace {

using qrxs_test::bits;
using qrxs_test::f32;
using qrxs_test::f64;
using qrxs_test::ulp_distance;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kInfD = std::numeric_limits<double>::infinity();

// The dividend comes first, the divisor second, while the library calls take the divisor first.
// The quotient is formed in long double and then rounded to T.
template <class T>
T rounded_quotient(T b, T a) { return T((long double)b / (long double)a); }

// Values spread over many binades with both signs.
template <class T>
std::vector<T> spread(size_t n, uint32_t seed, int max_exp) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> m(1.0, 2.0);
    std::uniform_int_distribution<int> e(-max_exp, max_exp);
    std::vector<T> v(n);
    // Magnitudes run from 2^-max_exp to just under 2^(max_exp + 1) and are never zero. With
    // max_exp = 60 a single-precision quotient stays between 2^-121 and 2^121, inside the normal
    // range, so an ulp bound makes sense for all of them.
    for (auto& x : v) x = T(std::ldexp(m(rng), e(rng)) * (rng() & 1 ? -1 : 1));
    return v;
}

// Zero divisors at positions that land in peels, whole blocks and tails.
template <class T>
void plant_zeros(std::vector<T>& divisor, std::vector<T>& dividend, size_t parts) {
    // The last position is 1000, so both vectors need at least 1001 elements of the given number
    // of parts.
    const size_t at[] = {0, 3, 8, 13, 21, 30, 47, 64, 69, 200, 1000};
    const T num[] = {T(3), T(-3), T(0), T(-0.0), std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity()};
    for (size_t k = 0; k < sizeof(at) / sizeof(at[0]); ++k) {
        // All parts of the divisor are cleared, with the sign alternating from position to
        // position. Six dividends cycle against two signs, so 3 always meets +0 and -3 always
        // meets -0. In the complex case only the first part of the dividend is replaced.
        for (size_t p = 0; p < parts; ++p) divisor[at[k] * parts + p] = k % 2 ? T(-0.0) : T(0);
        dividend[at[k] * parts] = num[k % 6];
    }
}

TEST(Div32f, EstimateWithinTwoUlpsAndZeroDivisorPatterns) {
    const size_t n = 1001;
    auto a = spread<float>(n, 1, 60), b = spread<float>(n, 2, 60);
    plant_zeros(a, b, 1);
    div_test::TwoVectorRun<float> run;
    run.out = qrxsDiv_32f;
    run.in = qrxsDiv_32f_I;
    run.zero = [&](size_t i) { return a[i] == 0; };
    run.check = [&](size_t i, const float* got) {
        if (a[i] == 0) {
            // The magnitude bits sort the dividends: from 1 to the pattern of infinity they are
            // nonzero numbers and give an infinity; 0 and NaN give one fixed NaN pattern. The sign
            // comes from the dividend alone, so -3 / -0 must be -inf although IEEE division gives
            // +inf.
            const uint32_t mag = bits(b[i]) & 0x7fffffff;
            const uint32_t want = (mag >= 1 && mag <= 0x7f800000) ? (bits(b[i]) & 0x80000000u) | 0x7f800000u : 0x7fbfffffu;
            // Bits are compared because a NaN is unequal to itself and the pattern is part of the
            // contract.
            EXPECT_EQ(bits(*got), want);
        } else {
            EXPECT_LE(ulp_distance(*got, rounded_quotient(b[i], a[i])), 2) << b[i] << " / " << a[i];
        }
    };
    run.run(a, b);
}

// The range where the estimate alone would give NaN or zero: true division answers there.
TEST(Div32f, OperandsBeyondTheEstimateGetTheTrueQuotient) {
    const float denorm = f32(0x00012345), fmax = std::numeric_limits<float>::max();
    const float rows[][2] = {  // divisor, dividend
        {kInf, 3.0f},   {-kInf, 3.0f},  {kInf, -kInf}, {1e38f, 3.0f},  {3e38f, 1e38f},
        {denorm, 1e-30f}, {-denorm, 1.0f}, {1.0f, kInf}, {-3.0f, kInf}, {0.999999f, fmax},
        {1.0000001f, -fmax}, {0.5f, fmax}, {2e-38f, 1e-45f}, {1.5f, std::numeric_limits<float>::quiet_NaN()},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f},
        // subnormal divisors whose quotient is zero, infinite or overflows
        {denorm, 0.0f}, {-denorm, -0.0f}, {f32(0x00000001), -2.0f}, {f32(0x007fffff), kInf}};
    for (size_t pos : {0u, 5u, 9u, 17u}) {
        for (const auto& r : rows) {
            // The background is 3 / 1.5 = 2, and a single element is replaced by the special pair.
            // Moving that element through four positions puts it in different lanes and blocks.
            std::vector<float> a(24, 1.5f), b(24, 3.0f), d(24);
            a[pos] = r[0];
            b[pos] = r[1];
            // Status 0 is part of the check: a subnormal divisor is small but not zero and must
            // not raise the zero-divisor warning.
            ASSERT_EQ(qrxsDiv_32f(a.data(), b.data(), d.data(), 24), 0);
            // Plain single-precision division is the reference, because a result here can be
            // infinite, zero or NaN.
            const float want = r[1] / r[0];
            EXPECT_LE(ulp_distance(d[pos], want), 1) << r[1] << " / " << r[0] << " at " << pos;
            // Switching to true division for one element must leave its neighbours intact.
            for (size_t i = 0; i < 24; ++i)
                if (i != pos) {
                    EXPECT_LE(ulp_distance(d[i], 2.0f), 1);
                }
        }
    }
}

TEST(Div64f, SharedDivisionWithinFiveUlpsAndZeroDivisors) {
    const size_t n = 1001;
    auto a = spread<double>(n, 3, 200), b = spread<double>(n, 4, 200);
    plant_zeros(a, b, 1);
    div_test::TwoVectorRun<double> run;
    run.out = qrxsDiv_64f;
    run.in = qrxsDiv_64f_I;
    run.zero = [&](size_t i) { return a[i] == 0; };
    run.check = [&](size_t i, const double* got) {
        if (a[i] == 0) {
            // Unlike the single-precision test, this one accepts any NaN and does not fix its bit
            // pattern.
            if (std::isnan(b[i]) || b[i] == 0) {
                EXPECT_TRUE(std::isnan(*got));
            } else {
                // As in single precision, the sign of the zero divisor is ignored: -3 / -0 gives
                // -inf.
                EXPECT_EQ(*got, std::copysign(kInfD, b[i]));
            }
        } else {
            EXPECT_LE(ulp_distance(*got, rounded_quotient(b[i], a[i])), 5) << b[i] << " / " << a[i];
        }
    };
    run.run(a, b);
}

TEST(Div64f, ExactQuotientsAndTheRoundingStepAtTheTopOfTheRange) {
    alignas(32) double a[8], b[8], d[8];
    for (int i = 0; i < 8; ++i) a[i] = 3.0, b[i] = 6.0;
    ASSERT_EQ(qrxsDiv_64f(a, b, d, 8), 0);
    for (double x : d) EXPECT_EQ(x, 2.0);
    // A block of ordinary divisors: 1/3 comes out on a multiple of four units.
    for (int i = 0; i < 8; ++i) a[i] = 1.0 + i, b[i] = double(i + 1) / 3.0;
    b[2] = 1.0;  // 1 / 3
    ASSERT_EQ(qrxsDiv_64f(a, b, d, 8), 0);
    // The correctly rounded 1/3 ends in the bits 01. Two clear low bits therefore show that the
    // shared division with its rounding step answered and not a divide instruction; the following
    // line bounds the cost of that step.
    EXPECT_EQ(bits(d[2]) & 3, 0u);
    EXPECT_LE(ulp_distance(d[2], 1.0 / 3.0), 4);
    // The largest finite values stay finite, an all-ones NaN stays a NaN.
    for (int i = 0; i < 8; ++i) a[i] = 1.0, b[i] = 1.0;
    // The largest finite double has a mantissa of all ones, so rounding its bit pattern up to a
    // multiple of four would carry into the exponent and produce infinity.
    b[0] = std::numeric_limits<double>::max();
    b[1] = -std::numeric_limits<double>::max();
    // For these two NaN patterns the same carry would run through the sign bit or wrap around to
    // small values, turning a NaN into an ordinary number.
    b[2] = f64(0x7fffffffffffffffull);
    b[3] = f64(0xfffffffffffffffeull);
    b[4] = std::nextafter(std::numeric_limits<double>::max(), 0.0);
    ASSERT_EQ(qrxsDiv_64f(a, b, d, 8), 0);
    EXPECT_EQ(d[0], std::numeric_limits<double>::max());
    EXPECT_EQ(d[1], -std::numeric_limits<double>::max());
    EXPECT_TRUE(std::isnan(d[2]));
    EXPECT_TRUE(std::isnan(d[3]));
    EXPECT_EQ(d[4], b[4]);
    // A block with 0 and infinity in one lane, and one whose products overflow.
    for (int i = 0; i < 8; ++i) a[i] = 2.0, b[i] = 1.0;
    // Elements 0 and 4 share a lane when four doubles are handled at a time, so the zero and the
    // infinity meet if the two divisors are multiplied together. Each must still get its own
    // answer: inf for 1 / 0, and 0 for 1 / inf.
    a[0] = 0.0;
    a[4] = kInfD;
    ASSERT_EQ(qrxsDiv_64f(a, b, d, 8), 6);
    EXPECT_EQ(d[0], kInfD);
    EXPECT_EQ(d[4], 0.0);
    // 1e300 * 1e300 overflows although the quotient is only 3, so a shared reciprocal of two such
    // divisors cannot be used here.
    for (int i = 0; i < 8; ++i) a[i] = 1e300, b[i] = 3e300;
    ASSERT_EQ(qrxsDiv_64f(a, b, d, 8), 0);
    for (double x : d) EXPECT_EQ(x, 3.0);
    a[5] = std::numeric_limits<double>::quiet_NaN();
    ASSERT_EQ(qrxsDiv_64f(a, b, d, 8), 0);
    EXPECT_TRUE(std::isnan(d[5]));
}

// The complex quotient against long double; each part within a few units of the larger part.
template <class T>
void check_complex(const T* div, const T* num, const T* got, int tol) {
    // Computes (c + di) / (a + bi). For (2 + 4i) / (1 + 1i) the denominator is 2 and the
    // numerators are 6 and 2, which gives 3 + 1i.
    const long double a = div[0], b = div[1], c = num[0], d = num[1];
    const long double m = a * a + b * b;
    const long double re = (a * c + b * d) / m, im = (a * d - b * c) / m;
    // Both parts are measured against the larger one: the numerator of the smaller part can cancel
    // almost completely, which leaves few correct digits of its own.
    const long double scale = std::max(std::fabs(re), std::fabs(im));
    const long double eps = std::numeric_limits<T>::epsilon();
    EXPECT_LE(std::fabs(got[0] - re), tol * eps * scale) << got[0] << " vs " << double(re);
    EXPECT_LE(std::fabs(got[1] - im), tol * eps * scale) << got[1] << " vs " << double(im);
}

template <class T, class C>
void complex_run(int (*out)(const C*, const C*, C*, int), int (*in)(const C*, C*, int), int max_exp, int tol) {
    const size_t n = 1001;
    // Parts stay below 2^(max_exp + 1). For the 30 used with float, |divisor|^2 is below 2^63 and
    // a product of two of them below 2^126, so neither overflows; the test of the range edges
    // covers the rest.
    auto a = spread<T>(2 * n, 5, max_exp), b = spread<T>(2 * n, 6, max_exp);
    plant_zeros(a, b, 2);
    div_test::TwoVectorRun<T> run;
    run.parts = 2;
    run.out = [=](const T* x, const T* y, T* z, int len) {
        return out(reinterpret_cast<const C*>(x), reinterpret_cast<const C*>(y), reinterpret_cast<C*>(z), len);
    };
    run.in = [=](const T* x, T* z, int len) { return in(reinterpret_cast<const C*>(x), reinterpret_cast<C*>(z), len); };
    // A divisor counts as zero only when both parts are; the comparison also accepts the planted
    // -0.
    run.zero = [&](size_t i) { return a[2 * i] == 0 && a[2 * i + 1] == 0; };
    run.check = [&](size_t i, const T* got) {
        if (run.zero(i)) {
            // Complex division by zero gives NaN in both parts whatever the dividend is, where the
            // real forms give an infinity for a nonzero dividend.
            EXPECT_TRUE(std::isnan(got[0]) && std::isnan(got[1]));
        } else {
            check_complex(&a[2 * i], &b[2 * i], got, tol);
        }
    };
    run.run(a, b);
}

TEST(DivComplex, TextbookQuotientAndZeroDivisors) {
    complex_run<float, qrxs32fc>(qrxsDiv_32fc, qrxsDiv_32fc_I, 30, 8);
    complex_run<double, qrxs64fc>(qrxsDiv_64fc, qrxsDiv_64fc_I, 120, 8);
}

TEST(DivComplex, EdgesOfTheRange) {
    // (2 + 4i) / (1 + 1i) with a partner of the same magnitude: exactly 3 + 1i.
    qrxs64fc a[3] = {{1, 1}, {1, -1}, {1e-170, 0}}, b[3] = {{2, 4}, {2, 4}, {1, 0}}, d[3];
    ASSERT_EQ(qrxsDiv_64fc(a, b, d, 2), 0);
    EXPECT_EQ(d[0].re, 3.0);
    EXPECT_EQ(d[0].im, 1.0);
    // |divisor|^2 underflows to zero: a zero divisor, as the last odd element and inside a pair.
    ASSERT_EQ(qrxsDiv_64fc(a, b, d, 3), 6);
    EXPECT_TRUE(std::isnan(d[2].re) && std::isnan(d[2].im));
    // Shifted by one, the tiny divisor is the second of two elements; before, it was the third of
    // three. Its square, 1e-340, is below the smallest subnormal double, so the divisor counts as
    // zero although its real part is not.
    ASSERT_EQ(qrxsDiv_64fc(a + 1, b + 1, d, 2), 6);
    EXPECT_TRUE(std::isnan(d[1].re) && std::isnan(d[1].im));
    // Large divisors whose product of squared magnitudes overflows or underflows.
    for (double s : {1e100, 1e-100, 1e150}) {
        // At s = 1e100 each squared magnitude is about 1e200 and still fits, but the product of
        // two does not. The scale cancels in the quotients; the last one is 0.2 - 0.6i for each s.
        qrxs64fc x[4] = {{s, 0}, {0, s}, {s, s}, {-s, 2 * s}}, y[4] = {{s, 0}, {s, 0}, {2 * s, 0}, {s, s}}, z[4];
        ASSERT_EQ(qrxsDiv_64fc(x, y, z, 4), 0);
        for (int i = 0; i < 4; ++i) check_complex(&x[i].re, &y[i].re, &z[i].re, 8);
    }
    // In single precision |divisor|^2 itself leaves the normal range: for s = 1e19 the last
    // divisor gives 5e38, above the maximum, and for 1e-21 the squares are near 1e-42, which is
    // subnormal. None of them may be reported as zero.
    for (float s : {1e19f, 1e-19f, 1e-21f}) {
        qrxs32fc x[4] = {{s, 0}, {0, s}, {s, s}, {-s, 2 * s}}, y[4] = {{s, 0}, {s, 0}, {2 * s, 0}, {s, s}}, z[4];
        ASSERT_EQ(qrxsDiv_32fc(x, y, z, 4), 0);
        for (int i = 0; i < 4; ++i) check_complex(&x[i].re, &y[i].re, &z[i].re, 8);
    }
    // A NaN divisor: NaN parts, no warning.
    qrxs32fc p[1] = {{std::numeric_limits<float>::quiet_NaN(), 1}}, q[1] = {{1, 1}}, r[1];
    ASSERT_EQ(qrxsDiv_32fc(p, q, r, 1), 0);
    EXPECT_TRUE(std::isnan(r[0].re) && std::isnan(r[0].im));
}

// NaN parts through divisors outside the single range: each part is RN(RN(a·c) + RN(d·b)) or
// RN(RN(a·d) - RN(b·c)) divided by m, so an infinity-times-zero product gives the default NaN
// ahead of the other term's NaN, and of two NaN terms the first one wins.
TEST(DivComplex, NaNPartsOfOutOfRangeDivisors) {
    // Two quiet NaNs with different payloads: the payload found in the result tells which operand
    // was passed on.
    const float A = f32(0x7fc00123), B = f32(0x7fc00456);
    // The expected parts are kept as bit patterns because NaN values cannot be compared with ==.
    struct Case {
        qrxs32fc div, num;
        uint32_t re, im;
    } const cases[] = {
        {{kInf, 1}, {0, B}, 0xffc00000u, 0x7fc00456u},       // a·c = inf·0, then d·b = B
        {{kInf, 1}, {B, 0}, 0x7fc00456u, 0xffc00000u},       // a·d = inf·0, then b·c = B
        {{1e30f, A}, {B, 1}, 0x7fc00456u, 0x7fc00123u},      // m = A; a·c = B first, a·d - A
        {{1e-20f, 0}, {A, kInf}, 0x7fc00123u, 0x7fc00123u},  // m subnormal in single; d·b = inf·0 second
    };
    for (const Case& c : cases)
        for (int pos : {0, 5, 10}) {
            // Eleven elements with the special one first, in the middle and last, so it is met
            // both in full blocks and in an odd remainder.
            std::vector<qrxs32fc> div(11, qrxs32fc{1, 1}), num(11, qrxs32fc{2, 3}), q(11);
            div[pos] = c.div;
            num[pos] = c.num;
            ASSERT_EQ(qrxsDiv_32fc(div.data(), num.data(), q.data(), 11), 0);
            EXPECT_EQ(bits(q[pos].re), c.re) << std::hex << bits(c.div.re) << " " << bits(c.num.re) << " at " << pos;
            EXPECT_EQ(bits(q[pos].im), c.im) << std::hex << bits(c.div.re) << " " << bits(c.num.re) << " at " << pos;
            // Looks at one ordinary neighbour, element 1 when the special one sits at 0 and
            // element 0 otherwise, to show that the special path leaves it alone.
            EXPECT_NEAR(q[pos == 0 ? 1 : 0].re, 2.5f, 1e-6);  // (2 + 3i) / (1 + i) = 2.5 + 0.5i
            EXPECT_NEAR(q[pos == 0 ? 1 : 0].im, 0.5f, 1e-6);
        }
}

TEST(DivCRev32f, ConstantOverVector) {
    const float v = 1.0f;
    float s[4] = {2, 0, -0.0f, 4}, d[4];
    // 1 / -0.0 gives +inf, so the sign comes from the constant, not from the zero element.
    ASSERT_EQ(qrxsDivCRev_32f(s, v, d, 4), 6);
    EXPECT_EQ(d[0], 0.5f);
    EXPECT_EQ(d[1], kInf);
    EXPECT_EQ(d[2], kInf);
    EXPECT_EQ(d[3], 0.25f);
    float z[1] = {0}, zd[1];
    ASSERT_EQ(qrxsDivCRev_32f(z, 0.0f, zd, 1), 6);
    // 0 / 0 gives the quiet NaN 0x7fc00000 here, a different pattern from the one the two-vector
    // form returns for the same operands.
    EXPECT_EQ(bits(zd[0]), 0x7fc00000u);
    float m[1] = {-0.0f};
    // A negative constant over -0 stays negative: -inf, where IEEE division would give +inf.
    ASSERT_EQ(qrxsDivCRev_32f(m, -2.0f, zd, 1), 6);
    EXPECT_EQ(zd[0], -kInf);
    // Infinite, subnormal and huge elements get the IEEE quotient, NaN elements the default NaN.
    const float e[] = {kInf, -kInf, f32(0x00000400), 3e38f, 1e38f, std::numeric_limits<float>::quiet_NaN(), 1e-38f};
    for (float c : {3.0f, -1e30f, 1e-30f}) {
        std::vector<float> src(20, 0.75f), dst(20);
        // The seven special values fill elements 9 to 15 of 20, so ordinary elements stand on both
        // sides of them.
        std::copy(std::begin(e), std::end(e), src.begin() + 9);
        // Status 0 again shows that subnormal elements are not counted as zeros.
        ASSERT_EQ(qrxsDivCRev_32f(src.data(), c, dst.data(), 20), 0);
        for (size_t i = 0; i < 20; ++i) {
            if (std::isnan(src[i])) {
                EXPECT_EQ(bits(dst[i]), 0x7fc00000u);
            } else {
                EXPECT_LE(ulp_distance(dst[i], c / src[i]), 2) << c << " / " << src[i];
            }
        }
    }
}

TEST(DivCRev32f, EstimateWithinThreeUlpsEverywhere) {
    const size_t n = 1001;
    auto a = spread<float>(n, 7, 60);
    std::vector<float> dummy(n, 0.0f);
    for (size_t k : {2u, 11u, 40u, 500u}) a[k] = k % 2 ? -0.0f : 0.0f;
    const float v = -7.25f;
    div_test::TwoVectorRun<float> run;
    run.out = [&](const float* x, const float*, float* y, int len) { return qrxsDivCRev_32f(x, v, y, len); };
    // In contrast to the out-of-place callback above, this one copies the source into y and calls
    // the real in-place entry.
    run.in = [&](const float* x, float* y, int len) {
        std::memcpy(y, x, size_t(len) * 4);
        return qrxsDivCRev_32f_I(v, y, len);
    };
    run.zero = [&](size_t i) { return a[i] == 0; };
    run.check = [&](size_t i, const float* got) {
        if (a[i] == 0) {
            // Zeros of both signs are planted, and both must give -inf because the constant is
            // negative.
            EXPECT_EQ(*got, -kInf);
        } else {
            EXPECT_LE(ulp_distance(*got, rounded_quotient(v, a[i])), 3);
        }
    };
    run.run(a, dummy);
}

TEST(DivC, ProductWithTheReciprocal) {
    const auto src = spread<float>(67, 8, 50);
    std::vector<float> d(67);
    // 7e-39 is subnormal in single precision, yet its reciprocal, about 1.4e38, is still finite,
    // so the method also works for this constant.
    for (float v : {3.0f, -0.1f, 7e-39f, 1e30f}) {
        ASSERT_EQ(qrxsDivC_32f(src.data(), v, d.data(), 67), 0);
        const float r = 1.0f / v;
        // The contract is a product with the rounded reciprocal, not a correctly rounded quotient,
        // so the bits must match src * (1 / v). Switching to true division would fail here.
        for (size_t i = 0; i < 67; ++i) EXPECT_EQ(bits(d[i]), bits(src[i] * r));
        std::vector<float> sd = src;
        ASSERT_EQ(qrxsDivC_32f_I(v, sd.data(), 67), 0);
        EXPECT_EQ(sd, d);
    }
    const auto src64 = spread<double>(67, 9, 300);
    std::vector<double> d64(67);
    for (double v : {3.0, -0.1, 1e-310}) {
        ASSERT_EQ(qrxsDivC_64f(src64.data(), v, d64.data(), 67), 0);
        // For v = 1e-310 the reciprocal overflows to infinity, so the nonzero elements become
        // infinities that carry the sign of the source.
        const double r = 1.0 / v;
        for (size_t i = 0; i < 67; ++i) EXPECT_EQ(bits(d64[i]), bits(src64[i] * r));
        std::vector<double> sd = src64;
        ASSERT_EQ(qrxsDivC_64f_I(v, sd.data(), 67), 0);
        EXPECT_EQ(sd, d64);
    }
}

TEST(DivC, SpecialConstants) {
    float src[5] = {1, -2, kInf, std::numeric_limits<float>::quiet_NaN(), 0}, d[5] = {9, 9, 9, 9, 9};
    // A zero constant of either sign is refused before anything is written; the nines in d show
    // that.
    EXPECT_EQ(qrxsDivC_32f(src, -0.0f, d, 5), -10);
    EXPECT_EQ(qrxsDivC_32f_I(0.0f, d, 5), -10);
    for (float x : d) EXPECT_EQ(x, 9.0f);
    ASSERT_EQ(qrxsDivC_32f(src, std::numeric_limits<float>::quiet_NaN(), d, 5), 0);
    for (float x : d) EXPECT_TRUE(std::isnan(x));
    // An infinite constant gives +0 for all elements. Multiplying by its reciprocal, -0, would
    // give -0 for the 1 and NaN for the infinite and NaN elements, so this case needs a path of
    // its own.
    ASSERT_EQ(qrxsDivC_32f(src, -kInf, d, 5), 0);
    for (float x : d) EXPECT_EQ(bits(x), 0u);
    ASSERT_EQ(qrxsDivC_32f(src, 1.0f, d, 5), 0);
    // Dividing by 1 must copy the bytes, NaN included; memcmp is used because a NaN would fail a
    // comparison by value.
    EXPECT_EQ(std::memcmp(src, d, sizeof d), 0);
    double s64[2] = {1, 2}, d64[2] = {5, 5};
    EXPECT_EQ(qrxsDivC_64f(s64, 0.0, d64, 2), -10);
    EXPECT_EQ(qrxsDivC_64f_I(-0.0, d64, 2), -10);
    EXPECT_EQ(d64[0], 5.0);
    // A complex constant whose squared magnitude underflows in single precision.
    qrxs32fc c[1] = {{1, 1}}, cd[1] = {{4, 4}};
    // (1e-30)^2 = 1e-60 is far below the single range and becomes 0, so this nonzero constant is
    // refused as a zero divisor. The test is on the squared magnitude, not on the parts.
    EXPECT_EQ(qrxsDivC_32fc(c, qrxs32fc{1e-30f, 0}, cd, 1), -10);
    EXPECT_EQ(qrxsDivC_32fc_I(qrxs32fc{0, 0}, cd, 1), -10);
    // The two doubles of d64 serve as one complex element; the call fails before touching them.
    EXPECT_EQ(qrxsDivC_64fc_I(qrxs64fc{0, -0.0}, reinterpret_cast<qrxs64fc*>(d64), 1), -10);
    EXPECT_EQ(cd[0].re, 4.0f);
}

TEST(DivC, ComplexConstant) {
    const auto src = spread<float>(2 * 41, 10, 20);
    std::vector<qrxs32fc> d(41), sd(41);
    const qrxs32fc v{3.5f, -1.25f};
    const auto* s = reinterpret_cast<const qrxs32fc*>(src.data());
    ASSERT_EQ(qrxsDivC_32fc(s, v, d.data(), 41), 0);
    // The in-place result must match the out-of-place one bit for bit, as the loop below checks
    // part by part.
    std::memcpy(sd.data(), s, sizeof(qrxs32fc) * 41);
    ASSERT_EQ(qrxsDivC_32fc_I(v, sd.data(), 41), 0);
    // check_complex takes each operand as a pointer to two adjacent parts, so the constant is laid
    // out as an array.
    const float vv[2] = {v.re, v.im};
    for (int i = 0; i < 41; ++i) {
        check_complex(vv, &s[i].re, &d[i].re, 6);
        EXPECT_EQ(bits(d[i].re), bits(sd[i].re));
        EXPECT_EQ(bits(d[i].im), bits(sd[i].im));
    }
    const auto src64 = spread<double>(2 * 41, 11, 100);
    std::vector<qrxs64fc> e(41);
    const qrxs64fc w{-2.0, 1e-3};
    const double ww[2] = {w.re, w.im};
    ASSERT_EQ(qrxsDivC_64fc(reinterpret_cast<const qrxs64fc*>(src64.data()), w, e.data(), 41), 0);
    for (int i = 0; i < 41; ++i) check_complex(ww, &src64[2 * i], &e[i].re, 6);
}

TEST(DivFloatChecks, NullPointersAndLengths) {
    float f[2] = {1, 1};
    double g[2] = {1, 1};
    qrxs32fc c[1] = {{1, 1}};
    qrxs64fc z[1] = {{1, 1}};
    // The codes are -8 for a null pointer and -6 for a length below 1. Where one call has both
    // faults, as in the next line, the pointer is reported.
    EXPECT_EQ(qrxsDiv_32f(nullptr, f, f, 1), -8);
    EXPECT_EQ(qrxsDiv_32f(f, f, nullptr, 0), -8);
    EXPECT_EQ(qrxsDiv_32f(f, f, f, 0), -6);
    EXPECT_EQ(qrxsDiv_32f_I(f, nullptr, 1), -8);
    EXPECT_EQ(qrxsDiv_64f(g, nullptr, g, 1), -8);
    EXPECT_EQ(qrxsDiv_64f_I(g, g, -1), -6);
    EXPECT_EQ(qrxsDiv_32fc(c, c, nullptr, 1), -8);
    EXPECT_EQ(qrxsDiv_32fc_I(c, c, 0), -6);
    EXPECT_EQ(qrxsDiv_64fc(nullptr, z, z, 1), -8);
    EXPECT_EQ(qrxsDiv_64fc_I(z, z, 0), -6);
    // With a zero constant as well, the pointer and then the length still come before the
    // zero-divisor error -10.
    EXPECT_EQ(qrxsDivC_32f(f, 0.0f, nullptr, 1), -8);
    EXPECT_EQ(qrxsDivC_32f(f, 0.0f, f, 0), -6);
    EXPECT_EQ(qrxsDivC_64f_I(0.0, nullptr, 1), -8);
    EXPECT_EQ(qrxsDivC_64f_I(0.0, g, 0), -6);
    EXPECT_EQ(qrxsDivC_32fc(nullptr, qrxs32fc{0, 0}, c, 1), -8);
    EXPECT_EQ(qrxsDivC_64fc(z, qrxs64fc{0, 0}, z, 0), -6);
    EXPECT_EQ(qrxsDivCRev_32f(nullptr, 1.0f, f, 1), -8);
    EXPECT_EQ(qrxsDivCRev_32f_I(1.0f, f, 0), -6);
}

}  // namespace
