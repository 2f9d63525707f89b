// Squares, square roots, cube roots, exponentials, logarithms and arctangents of floating
// vectors: special values, warnings, accuracy against MPFR or exact references, every length
// and offset, in place, and the caller's floating-point state.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "qrxs.h"
#include "roots_harness.h"
#include "support/fpstate.h"
#include "support/mpfr_ref.h"
#include "support/ulp.h"

namespace {

using qrxs_test::bits;
using qrxs_test::ulp_distance;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr double kInfD = std::numeric_limits<double>::infinity();

// Each value is m * 2^e with m from 1 to 2 and e cut toward zero to an integer. The sign takes a
// draw from rng only when negatives is set, so the same seed gives different magnitudes with and
// without it. Square root tests that expect success must pass false.
std::vector<float> random_floats(size_t n, float lo_exp, float hi_exp, bool negatives, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> e(lo_exp, hi_exp), m(1.0f, 2.0f);
    std::vector<float> v(n);
    for (auto& x : v) {
        x = std::ldexp(m(rng), int(e(rng)));
        if (negatives && (rng() & 1)) x = -x;
    }
    return v;
}

// Here both exponent ends can occur. With lo_exp = -1074, ldexp rounds the fraction away and
// leaves one of the smallest subnormals; with hi_exp = 1023 the value is still finite, because m
// stays below 2.
std::vector<double> random_doubles(size_t n, int lo_exp, int hi_exp, bool negatives, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> e(lo_exp, hi_exp);
    std::uniform_real_distribution<double> m(1.0, 2.0);
    std::vector<double> v(n);
    for (auto& x : v) {
        x = std::ldexp(m(rng), e(rng));
        if (negatives && (rng() & 1)) x = -x;
    }
    return v;
}

// ---- argument checks -------------------------------------------------------------------------

TEST(RootsChecks, NullPointerBeforeLength) {
    float f[4] = {1, 2, 3, 4};
    double d[4] = {1, 2, 3, 4};
    qrxs32fc c[2] = {{1, 2}, {3, 4}};
    qrxs64fc z[2] = {{1, 2}, {3, 4}};
    using F = qrxsStatus (*)(const float*, float*, int);
    using D = qrxsStatus (*)(const double*, double*, int);
    for (F fn : {F(qrxsSqr_32f), F(qrxsSqrt_32f), F(qrxsExp_32f), F(qrxsLn_32f), F(qrxsArctan_32f), F(qrxsCubrt_32f)}) {
        // The zero length beside the null pointer is what fixes the order of the checks; the next
        // call shows that a null destination is caught with a valid length too.
        EXPECT_EQ(qrxsErrNullPtr, fn(nullptr, f, 0));
        EXPECT_EQ(qrxsErrNullPtr, fn(f, nullptr, 4));
        EXPECT_EQ(qrxsErrSize, fn(f, f, 0));
        EXPECT_EQ(qrxsErrSize, fn(f, f, -3));
    }
    for (D fn : {D(qrxsSqr_64f), D(qrxsSqrt_64f), D(qrxsExp_64f), D(qrxsLn_64f), D(qrxsArctan_64f)}) {
        EXPECT_EQ(qrxsErrNullPtr, fn(d, nullptr, 0));
        EXPECT_EQ(qrxsErrSize, fn(d, d, 0));
    }
    using FI = qrxsStatus (*)(float*, int);
    using DI = qrxsStatus (*)(double*, int);
    for (FI fn : {FI(qrxsSqr_32f_I), FI(qrxsSqrt_32f_I), FI(qrxsExp_32f_I), FI(qrxsLn_32f_I), FI(qrxsArctan_32f_I)}) {
        EXPECT_EQ(qrxsErrNullPtr, fn(nullptr, 4));
        EXPECT_EQ(qrxsErrSize, fn(f, 0));
    }
    for (DI fn : {DI(qrxsSqr_64f_I), DI(qrxsSqrt_64f_I), DI(qrxsExp_64f_I), DI(qrxsLn_64f_I), DI(qrxsArctan_64f_I)}) {
        EXPECT_EQ(qrxsErrNullPtr, fn(nullptr, 4));
        EXPECT_EQ(qrxsErrSize, fn(d, -1));
    }
    // The complex forms are called one by one, as their element types do not fit the function
    // pointer types above.
    EXPECT_EQ(qrxsErrNullPtr, qrxsSqr_32fc(c, nullptr, 2));
    EXPECT_EQ(qrxsErrSize, qrxsSqr_32fc_I(c, 0));
    EXPECT_EQ(qrxsErrNullPtr, qrxsSqr_64fc(nullptr, z, 2));
    EXPECT_EQ(qrxsErrSize, qrxsSqr_64fc_I(z, 0));
    EXPECT_EQ(qrxsErrNullPtr, qrxsSqrt_32fc(nullptr, c, 2));
    EXPECT_EQ(qrxsErrSize, qrxsSqrt_32fc_I(c, 0));
    EXPECT_EQ(qrxsErrNullPtr, qrxsSqrt_64fc_I(nullptr, 2));
    EXPECT_EQ(qrxsErrSize, qrxsSqrt_64fc(z, z, 0));
    // Errors leave the destination alone.
    EXPECT_EQ(1.0f, f[0]);
    // Squaring 3 + 4i would have put -7 here, so an unchanged 3 shows that the calls failed before
    // any write.
    EXPECT_EQ(3.0, z[1].re);
}

// ---- squares ----------------------------------------------------------------------------------

TEST(Sqr, RealIsTheRoundedProduct) {
    // Squares overflow to infinity from about 2^64 and become subnormal below 2^-63, so exponents
    // from -70 to 70 reach both ends of the float range.
    auto in = random_floats(4099, -70, 70, true, 1);
    // The square of -0 is +0 and that of 1e-30 underflows to 0. None of these values may change
    // the status from success.
    in[3] = -0.0f, in[5] = kInf, in[7] = std::nanf(""), in[9] = 1e-30f;
    roots_test::run_placed<float, float>(
        in, [](const float* s, float* d, size_t n) { return qrxsSqr_32f(s, d, int(n)); },
        [&](const std::vector<float>& out, size_t n, int st) {
            ASSERT_EQ(qrxsSuccess, st);
            for (size_t i = 0; i < n; ++i) {
                // Two 24-bit significands give a product of at most 48 bits, which fits the 53
                // bits of a double, so the cast to float is the only rounding.
                const float want = float(double(in[i]) * double(in[i]));  // exact in double, one rounding
                ASSERT_EQ(bits(want), bits(out[i])) << i;
            }
        });
    // The exponents again go past both ends: squares overflow from 2^512 and reach zero below
    // about 2^-537.
    auto dn = random_doubles(1000, -600, 600, true, 2);
    roots_test::run_placed<double, double>(
        dn, [](const double* s, double* d, size_t n) { return qrxsSqr_64f(s, d, int(n)); },
        [&](const std::vector<double>& out, size_t n, int st) {
            ASSERT_EQ(qrxsSuccess, st);
            for (size_t i = 0; i < n; ++i) {
                const double want = dn[i] * dn[i];  // the IEEE product
                ASSERT_EQ(bits(want), bits(out[i])) << i;
            }
        });
}

// re = a^2 - b^2 and im = 2ab, within an ulp of the larger square (one term is fused).
TEST(Sqr, ComplexAgainstExactParts) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-100.0f, 100.0f);
    std::vector<float> in(2 * 1000);
    for (auto& x : in) x = u(rng);
    in[0] = 3, in[1] = 4;  // (3 + 4i)^2 = -7 + 24i, exact
    // n counts floats, two per complex element, and at least one element is needed, because the
    // worked value in out[0] and out[1] is checked every time.
    auto check = [&](const std::vector<float>& out, size_t n, int st) {
        ASSERT_EQ(qrxsSuccess, st);
        ASSERT_EQ(-7.0f, out[0]);
        ASSERT_EQ(24.0f, out[1]);
        for (size_t i = 0; i < n / 2; ++i) {
            const double a = in[2 * i], b = in[2 * i + 1];
            const double re = a * a - b * b, im = 2 * a * b;  // exact in double
            // The tolerance follows the larger square, not the result: when |a| and |b| are close,
            // the difference nearly cancels while the rounding error of one square remains. For 3
            // + 4i it is 16 * 2^-23, about 1.9e-6.
            const double tol = std::ldexp(std::max(a * a, b * b), -23);
            ASSERT_NEAR(re, out[2 * i], tol) << i;
            ASSERT_EQ(float(im), out[2 * i + 1]) << i;  // 2ab: a*b rounded then doubled exactly
        }
    };
    // Through the float runner, two floats per complex element.
    arith_test::Arena sa(in.size() * 4 + 64), da(in.size() * 4 + 64);
    for (size_t n : roots_test::lengths()) {
        // The input and both arenas hold 1000 complex elements, so the loop ends at the first
        // length above that.
        if (n > 1000) break;
        for (size_t off : {0, 8, 16, 24}) {
            auto* s = sa.place<qrxs32fc>(n, off);
            auto* d = da.place<qrxs32fc>(n, off);
            // The source is copied anew for each offset, because the in-place call below
            // overwrites it.
            std::memcpy(s, in.data(), n * 8);
            const int st = qrxsSqr_32fc(s, d, int(n));
            ASSERT_TRUE(da.intact());
            std::vector<float> out(2 * n);
            std::memcpy(out.data(), d, n * 8);
            check(out, 2 * n, st);
            ASSERT_EQ(qrxsSuccess, qrxsSqr_32fc_I(s, int(n)));
            // The in-place result must match byte for byte, although the values themselves were
            // only checked within a tolerance.
            ASSERT_EQ(0, std::memcmp(s, out.data(), n * 8));
        }
    }
    // The square of 1e200 is 1e400, beyond double, so it becomes infinity. For 0.5 - 0.25i the
    // parts are 0.25 - 0.0625 = 0.1875 and 2 * 0.5 * -0.25 = -0.25, both exact.
    qrxs64fc z[3] = {{3, 4}, {1e200, 0}, {0.5, -0.25}};
    ASSERT_EQ(qrxsSuccess, qrxsSqr_64fc_I(z, 3));
    EXPECT_EQ(-7.0, z[0].re);
    EXPECT_EQ(24.0, z[0].im);
    EXPECT_EQ(kInfD, z[1].re);
    EXPECT_EQ(0.1875, z[2].re);
    EXPECT_EQ(-0.25, z[2].im);
}

// ---- real square roots ----------------------------------------------------------------------

TEST(Sqrt, SpecialValuesAndWarning) {
    float a[4] = {4, -1, -0.0f, kInf}, r[4];
    // The warning does not stop the work: the elements after the negative one still get their
    // roots. The bit comparison below is needed because -0 == +0 would accept either sign.
    EXPECT_EQ(qrxsWarnSqrtNegative, qrxsSqrt_32f(a, r, 4));
    EXPECT_EQ(2.0f, r[0]);
    EXPECT_TRUE(std::isnan(r[1]));
    EXPECT_EQ(bits(-0.0f), bits(r[2]));
    EXPECT_EQ(kInf, r[3]);
    // Neither -0 nor NaN counts as negative, so this call must return plain success.
    float b[3] = {4, -0.0f, std::nanf("")};
    EXPECT_EQ(qrxsSuccess, qrxsSqrt_32f_I(b, 3));
    EXPECT_EQ(bits(-0.0f), bits(b[1]));
    EXPECT_TRUE(std::isnan(b[2]));
    double c[5] = {4, -1, -0.0, kInfD, 0.0};
    EXPECT_EQ(qrxsWarnSqrtNegative, qrxsSqrt_64f_I(c, 5));
    EXPECT_EQ(2.0, c[0]);
    EXPECT_TRUE(std::isnan(c[1]));
    EXPECT_EQ(bits(-0.0), bits(c[2]));
    EXPECT_EQ(kInfD, c[3]);
    EXPECT_EQ(bits(0.0), bits(c[4]));
    // The warning comes from a negative anywhere, also in the last partial block.
    std::vector<float> v(37, 9.0f);
    // 37 is not a multiple of 2, 4, 8 or 16, so the last element lies in the remainder for each of
    // those block sizes. The value is tiny but still a normal float, so its sign alone has to
    // raise the warning.
    v[36] = -1e-20f;
    EXPECT_EQ(qrxsWarnSqrtNegative, qrxsSqrt_32f_I(v.data(), 37));
    EXPECT_EQ(3.0f, v[0]);
}

// Within two ulp everywhere; correctly rounded for a block that holds a special value, and
// subnormal inputs get their correctly rounded roots.
TEST(Sqrt, SinglePrecisionAccuracy) {
    auto in = random_floats(4099, -126, 127, false, 4);
    // Values near 2^-140 lie below 2^-126, the smallest normal float. Since 97 is one more than a
    // multiple of 8, successive subnormals fall on successive positions of an eight-element block.
    for (size_t i = 0; i < in.size(); i += 97) in[i] = std::ldexp(1.0f + float(i) / 8192, -140);  // subnormal
    roots_test::run_placed<float, float>(
        in, [](const float* s, float* d, size_t n) { return qrxsSqrt_32f(s, d, int(n)); },
        [&](const std::vector<float>& out, size_t n, int st) {
            ASSERT_EQ(qrxsSuccess, st);
            for (size_t i = 0; i < n; ++i) {
                // Rounding twice does no harm here: a double has 53 bits, more than the 2 * 24 + 2
                // that a square root needs for the second rounding to give the correct float.
                const float want = float(std::sqrt(double(in[i])));  // double root rounds correctly
                ASSERT_LE(ulp_distance(want, out[i]), 2) << i << " " << in[i];
                if (std::fpclassify(in[i]) == FP_SUBNORMAL) { ASSERT_EQ(bits(want), bits(out[i])) << i; }
            }
        });
    // A single element with the smallest subnormal, 2^-149; its root, about 2^-74.5, is a normal
    // float.
    float sub = std::numeric_limits<float>::denorm_min(), r;
    ASSERT_EQ(qrxsSuccess, qrxsSqrt_32f(&sub, &r, 1));
    EXPECT_EQ(bits(float(std::sqrt(double(sub)))), bits(r));
}

TEST(Sqrt, DoublePrecisionIsCorrectlyRounded) {
    // The exponents run from the smallest subnormal to the largest finite range. The roots lie
    // between about 2^-537 and 2^512, so every expected result is a normal double.
    auto in = random_doubles(4099, -1074, 1023, false, 5);
    roots_test::run_placed<double, double>(
        in, [](const double* s, double* d, size_t n) { return qrxsSqrt_64f(s, d, int(n)); },
        [&](const std::vector<double>& out, size_t n, int st) {
            ASSERT_EQ(qrxsSuccess, st);
            for (size_t i = 0; i < n; ++i) {
                qrxs_test::MpfrValue x, y;
                mpfr_set_d(x.get(), in[i], MPFR_RNDN);
                mpfr_sqrt(y.get(), x.get(), MPFR_RNDN);
                ASSERT_EQ(bits(mpfr_get_d(y.get(), MPFR_RNDN)), bits(out[i])) << i;
            }
        });
}

// A negative input raises invalid inside the call; the caller's flags and controls are as
// before, whether the caller masks every exception or unmasks some.
TEST(Sqrt, CallerFloatingPointStateIsKept) {
    // Nine floats and three doubles leave one element over after blocks of eight or two, so the
    // state must also survive the handling of a remainder.
    float a[9] = {-1, 2, 3, 4, 5, 6, 7, 8, -0.0f}, r[9];
    double b[3] = {-1, 2, 0}, s[3];
    // 0x1F80 masks all exceptions and rounds to nearest. Adding 0x6000 selects rounding toward
    // zero, and 0x1D80 is 0x1F80 without bit 9, the divide-by-zero mask. The low six bits are
    // clear in each value, so each round starts with no exception flag set.
    for (uint32_t control : {0x1F80u, 0x1F80u | 0x6000u, 0x1D80u /* divide-by-zero unmasked */,
                             0x1F80u | 0x8040u /* FTZ, DAZ */}) {
        qrxs_test::ScopedMxcsr mode(control);
        const auto before = qrxs_test::capture_fp_state();
        EXPECT_EQ(qrxsWarnSqrtNegative, qrxsSqrt_32f(a, r, 9));
        EXPECT_EQ(before.x87_cw, qrxs_test::capture_fp_state().x87_cw);
        // ~0x3F drops the six sticky exception flags and keeps the masks, the rounding mode, FTZ
        // and DAZ, which must come back exactly as they were.
        EXPECT_EQ(before.mxcsr & ~0x3Fu, qrxs_test::get_mxcsr() & ~0x3Fu) << std::hex << control;
        // 0x5 picks bit 0, invalid, and bit 2, divide-by-zero. The -1 in the input makes the
        // square root invalid, so this fails if that flag leaks out of the call.
        EXPECT_EQ(0u, qrxs_test::get_mxcsr() & 0x5u) << "invalid or divide-by-zero reached the caller";
        EXPECT_EQ(qrxsWarnSqrtNegative, qrxsSqrt_64f(b, s, 3));
        EXPECT_EQ(before.mxcsr & ~0x3Fu, qrxs_test::get_mxcsr() & ~0x3Fu) << std::hex << control;
        EXPECT_EQ(0u, qrxs_test::get_mxcsr() & 0x5u);
    }
}

// ---- complex square roots -------------------------------------------------------------------

TEST(Sqrt, ComplexPrincipalBranch) {
    struct Case { double re, im, want_re, want_im; };
    const double r2 = std::sqrt(2.0);
    // The real part of a root is never negative, and the imaginary part takes the sign of the
    // input's. An imaginary part of -0 counts as positive, so -4 - 0i gives +2i, not -2i. For -3 -
    // 4i the modulus is 5, sqrt((5 + 3) / 2) = 2 and 4 / (2 * 2) = 1; as the real part is negative
    // the two change places, giving 1 - 2i.
    const Case cases[] = {
        {4, 0, 2, 0}, {-4, 0, 0, 2}, {-4, -0.0, 0, 2}, {0, -4, r2, -r2}, {0, 0, 0, 0}, {-0.0, -0.0, 0, 0},
        {3, 4, 2, 1}, {-3, -4, 1, -2}, {-3, 4, 1, 2}, {3, -4, 2, -1},
    };
    for (const auto& c : cases) {
        qrxs64fc z{c.re, c.im}, w;
        ASSERT_EQ(qrxsSuccess, qrxsSqrt_64fc(&z, &w, 1));
        // q = |b|/(2s) is one division: a part may be an ulp from the root of the other.
        EXPECT_LE(ulp_distance(c.want_re, w.re), 1) << c.re << " " << c.im;
        EXPECT_LE(ulp_distance(c.want_im, w.im), 1) << c.re << " " << c.im;
        // The sign bits are compared separately so that a zero part must come out as +0, also for
        // the input -0 - 0i.
        EXPECT_EQ(std::signbit(c.want_re), std::signbit(w.re));
        EXPECT_EQ(std::signbit(c.want_im), std::signbit(w.im));
        qrxs32fc zf{float(c.re), float(c.im)}, wf;
        ASSERT_EQ(qrxsSuccess, qrxsSqrt_32fc(&zf, &wf, 1));
        EXPECT_LE(ulp_distance(float(c.want_re), wf.re), 2) << c.re << " " << c.im;
        EXPECT_LE(ulp_distance(float(c.want_im), wf.im), 2) << c.re << " " << c.im;
        EXPECT_FALSE(std::signbit(wf.re));
        // Where the wanted imaginary part is zero, the float form must give exactly +0, with no
        // rounding allowance.
        if (c.want_im == 0) { EXPECT_EQ(bits(0.0f), bits(wf.im)); }
    }
    // An infinite real part gives an infinite root with a zero imaginary part. The bit comparison
    // asks for +0 although the input's imaginary part is -3.
    qrxs64fc inf{kInfD, -3}, w;
    ASSERT_EQ(qrxsSuccess, qrxsSqrt_64fc_I(&inf, 1));
    w = inf;
    EXPECT_EQ(kInfD, w.re);
    EXPECT_EQ(bits(0.0), bits(w.im));
}

// Random values against the principal root in long double: each part within a few ulp of
// the larger part's magnitude; every length and offset, in place equal to out of place.
template <class C, class T>
void complex_root_accuracy(double tol_ulps, qrxsStatus (*fn)(const C*, C*, int)) {
    std::mt19937 rng(6);
    std::uniform_real_distribution<double> m(-1.0, 1.0);
    std::uniform_int_distribution<int> e(-20, 20);
    std::vector<C> in(1000);
    // The two parts get separate exponents, so one can be up to about 2^40 times the other; that
    // tests inputs close to either axis.
    for (auto& z : in) z = {T(std::ldexp(m(rng), e(rng))), T(std::ldexp(m(rng), e(rng)))};
    // Three inputs are set on the axes: a zero imaginary part, a zero real part, and -2, whose
    // root is purely imaginary.
    in[2].im = 0, in[3].re = 0, in[4] = {T(-2), T(0)};
    arith_test::Arena sa(in.size() * sizeof(C) + 64), da(in.size() * sizeof(C) + 64);
    const T eps = std::numeric_limits<T>::epsilon();
    for (size_t n : roots_test::lengths()) {
        if (n > in.size()) break;
        for (size_t off : {0, 8, 16, 24}) {
            C* s = sa.place<C>(n, off);
            C* d = da.place<C>(n, off);
            std::memcpy(s, in.data(), n * sizeof(C));
            ASSERT_EQ(qrxsSuccess, fn(s, d, int(n)));
            ASSERT_TRUE(da.intact());
            for (size_t i = 0; i < n; ++i) {
                const long double a = in[i].re, b = in[i].im;
                const long double mod = std::hypot(a, b);
                // Adding |a| to the modulus cannot cancel, so this part is accurate, and the other
                // follows from |b| / (2 * re). That holds for a >= 0; for a negative a the parts
                // are swapped on the next line. The input must not be 0 + 0i, which would give 0 /
                // 0.
                long double re = std::sqrt((mod + std::fabs(a)) / 2), im = std::fabs(b) / (2 * re);
                if (a < 0) std::swap(re, im);
                // A zero b leaves the imaginary part positive even when its sign bit is set, the
                // same rule as in the worked cases above.
                if (std::signbit(double(b)) && b != 0) im = -im;
                const C w = arith_test::get(d, i);
                // Both parts share a tolerance based on the larger one, so the smaller part may be
                // further off relative to its own size.
                const long double tol = tol_ulps * eps * std::max(std::fabs(re), std::fabs(im));
                ASSERT_NEAR(double(re), double(w.re), double(tol)) << i;
                ASSERT_NEAR(double(im), double(w.im), double(tol)) << i;
            }
            // The result is saved before the in-place call, which replaces the source in s.
            std::vector<C> out(n);
            std::memcpy(out.data(), d, n * sizeof(C));
            C* p = s;
            ASSERT_EQ(qrxsSuccess, fn(p, p, int(n)));
            ASSERT_EQ(0, std::memcmp(p, out.data(), n * sizeof(C)));
        }
    }
}

TEST(Sqrt, ComplexAccuracy) {
    complex_root_accuracy<qrxs32fc, float>(4, qrxsSqrt_32fc);
    complex_root_accuracy<qrxs64fc, double>(4, qrxsSqrt_64fc);
}

// ---- exponential, logarithm, arctangent, cube root ---------------------------------------

TEST(Ln, WarningsFollowTheLaterOffendingElement) {
    // The status can report only one problem. Here the zero comes first and the negative last, so
    // the negative is reported; the next input has them the other way round and reports the zero.
    // Each element still gets its own result: -infinity for zero and NaN for a negative.
    float a[3] = {1, 0, -1}, r[3];
    EXPECT_EQ(qrxsWarnLnNegative, qrxsLn_32f(a, r, 3));
    EXPECT_EQ(0.0f, r[0]);
    EXPECT_EQ(-kInf, r[1]);
    EXPECT_TRUE(std::isnan(r[2]));
    float b[2] = {-1, 0};
    EXPECT_EQ(qrxsWarnLnZero, qrxsLn_32f_I(b, 2));
    double c[3] = {std::exp(1.0), -2, 0}, s[3];
    EXPECT_EQ(qrxsWarnLnZero, qrxsLn_64f(c, s, 3));
    EXPECT_NEAR(1.0, s[0], 1e-15);
    EXPECT_TRUE(std::isnan(s[1]));
    EXPECT_EQ(-kInfD, s[2]);
    // The same rule in double precision with the order reversed: zero first, then a negative.
    double d[2] = {0, -3};
    EXPECT_EQ(qrxsWarnLnNegative, qrxsLn_64f_I(d, 2));
    float ok[2] = {2, 3};
    EXPECT_EQ(qrxsSuccess, qrxsLn_32f_I(ok, 2));
}

TEST(Exp, OverflowAndUnderflowWarnings) {
    // e^100 is about 2.7e43, above the largest float of about 3.4e38, so it becomes infinity.
    float a[3] = {0, 100, 1}, r[3];
    EXPECT_EQ(qrxsWarnOverflow, qrxsExp_32f(a, r, 3));
    EXPECT_EQ(1.0f, r[0]);
    EXPECT_EQ(kInf, r[1]);
    // Both problems occur here, and as with the logarithm the later one decides: e^-200 is far
    // below the smallest float, so underflow is reported. The double input below has the small
    // value first and the large one last, and reports overflow.
    float b[2] = {100, -200};
    EXPECT_EQ(qrxsWarnUnderflow, qrxsExp_32f_I(b, 2));
    double c[2] = {-1e4, 1e4}, s[2];
    EXPECT_EQ(qrxsWarnOverflow, qrxsExp_64f(c, s, 2));
    EXPECT_EQ(kInfD, s[1]);
    double d[1] = {1};
    EXPECT_EQ(qrxsSuccess, qrxsExp_64f_I(d, 1));
}

// The exported forms reach the right function at standard accuracy (a few ulp), over every
// length and offset, in place equal to out of place.
TEST(Elementary, SinglePrecisionAgainstMpfr) {
    struct Fn {
        const char* name;
        qrxsStatus (*f)(const float*, float*, int);
        qrxs_test::MpfrFn1 ref;
        float lo, hi;
    };
    // The ranges keep each call free of warnings, since the check expects success. e^80 is about
    // 5.5e34 and e^-80 about 1.8e-35, both normal floats, and the logarithm gets positive inputs.
    const Fn fns[] = {{"exp", qrxsExp_32f, mpfr_exp, -80, 80},     {"ln", qrxsLn_32f, mpfr_log, 1e-30f, 1e30f},
                      {"atan", qrxsArctan_32f, mpfr_atan, -1e4f, 1e4f}, {"cbrt", qrxsCubrt_32f, mpfr_cbrt, -1e30f, 1e30f}};
    std::mt19937 rng(7);
    for (const auto& fn : fns) {
        std::vector<float> in(1000);
        // A positive lower end, which only ln has, selects drawing the exponent evenly. Drawn
        // evenly by value, nearly all inputs would lie close to 1e30 and small ones would hardly
        // be tested.
        const bool logscale = fn.lo > 0;
        std::uniform_real_distribution<float> u(logscale ? std::log(fn.lo) : fn.lo, logscale ? std::log(fn.hi) : fn.hi);
        for (auto& x : in) x = logscale ? std::exp(u(rng)) : u(rng);
        roots_test::run_placed<float, float>(
            in, [&](const float* s, float* d, size_t n) { return fn.f(s, d, int(n)); },
            [&](const std::vector<float>& out, size_t n, int st) {
                ASSERT_EQ(qrxsSuccess, st) << fn.name;
                for (size_t i = 0; i < n; ++i) {
                    qrxs_test::MpfrValue x, y;
                    mpfr_set_flt(x.get(), in[i], MPFR_RNDN);
                    fn.ref(y.get(), x.get(), MPFR_RNDN);
                    // The reference is rounded to float first, so the distance is counted in float
                    // steps.
                    const float want = mpfr_get_flt(y.get(), MPFR_RNDN);
                    ASSERT_LE(ulp_distance(want, out[i]), 4) << fn.name << " " << in[i];
                }
            });
    }
}

TEST(Elementary, DoublePrecisionAgainstMpfr) {
    struct Fn {
        const char* name;
        qrxsStatus (*f)(const double*, double*, int);
        qrxsStatus (*fi)(double*, int);
        qrxs_test::MpfrFn1 ref;
    };
    const Fn fns[] = {{"exp", qrxsExp_64f, qrxsExp_64f_I, mpfr_exp},
                      {"ln", qrxsLn_64f, qrxsLn_64f_I, mpfr_log},
                      {"atan", qrxsArctan_64f, qrxsArctan_64f_I, mpfr_atan}};
    std::mt19937 rng(8);
    // One input set serves all three functions: it is positive for the logarithm, and 600 stays
    // below about 709.8, where the double exponential overflows.
    std::uniform_real_distribution<double> u(0.001, 600.0);
    // 333 leaves a remainder of 5 after blocks of eight, so the last partial block is used as
    // well.
    std::vector<double> in(333);
    for (auto& x : in) x = u(rng);
    for (const auto& fn : fns) {
        std::vector<double> out(in.size()), again = in;
        ASSERT_EQ(qrxsSuccess, fn.f(in.data(), out.data(), int(in.size()))) << fn.name;
        ASSERT_EQ(qrxsSuccess, fn.fi(again.data(), int(in.size()))) << fn.name;
        // Both forms must agree in every byte, so the accuracy check below on out covers the
        // in-place results too.
        ASSERT_EQ(0, std::memcmp(out.data(), again.data(), out.size() * 8)) << fn.name;
        for (size_t i = 0; i < in.size(); ++i) {
            qrxs_test::MpfrValue x, y;
            mpfr_set_d(x.get(), in[i], MPFR_RNDN);
            fn.ref(y.get(), x.get(), MPFR_RNDN);
            ASSERT_LE(ulp_distance(mpfr_get_d(y.get(), MPFR_RNDN), out[i]), 4) << fn.name << " " << in[i];
        }
    }
}

}  // namespace
