// Normalisation: (x - vSub) / vDiv for the floating types by the reciprocal formula, and
// round((x - vSub) * 2^-sf / vDiv) for the 16-bit types against an exact rational reference.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "qrxs.h"
#include "roots_harness.h"
#include "support/int128.h"
#include "support/ulp.h"

namespace {

using qrxs_test::bits;
using qrxs_test::i128;

TEST(Normalize, Checks) {
    float f[2] = {1, 2};
    double d[2] = {1, 2};
    qrxs32fc c[1] = {{1, 2}};
    qrxs64fc z[1] = {{1, 2}};
    qrxs16s s[2] = {1, 2};
    qrxs16sc sc[1] = {{1, 2}};
    EXPECT_EQ(qrxsErrNullPtr, qrxsNormalize_32f(nullptr, f, 0, 0, 0));
    EXPECT_EQ(qrxsErrSize, qrxsNormalize_32f(f, f, 0, 0, 0));
    EXPECT_EQ(qrxsErrNullPtr, qrxsNormalize_64f_I(nullptr, 2, 0, 1));
    EXPECT_EQ(qrxsErrSize, qrxsNormalize_32fc_I(c, -1, {0, 0}, 1));
    EXPECT_EQ(qrxsErrNullPtr, qrxsNormalize_64fc(z, nullptr, 1, {0, 0}, 1));
    EXPECT_EQ(qrxsErrNullPtr, qrxsNormalize_16s_Sfs(s, nullptr, 2, 0, 0, 0));
    EXPECT_EQ(qrxsErrSize, qrxsNormalize_16s_ISfs(s, 0, 0, 0, 0));
    EXPECT_EQ(qrxsErrSize, qrxsNormalize_16sc_ISfs(sc, 0, {0, 0}, 1, 0));
    // Divisors below the smallest normal magnitude, and zero for the integer forms.
    for (float v : {0.0f, -0.0f, 1e-39f, -1e-39f}) {
        EXPECT_EQ(qrxsErrZeroDivisor, qrxsNormalize_32f_I(f, 2, 0, v)) << v;
        EXPECT_EQ(qrxsErrZeroDivisor, qrxsNormalize_32fc(c, c, 1, {0, 0}, v)) << v;
    }
    for (double v : {0.0, -0.0, 1e-309}) {
        EXPECT_EQ(qrxsErrZeroDivisor, qrxsNormalize_64f(d, d, 2, 0, v)) << v;
        EXPECT_EQ(qrxsErrZeroDivisor, qrxsNormalize_64fc_I(z, 1, {0, 0}, v)) << v;
    }
    EXPECT_EQ(qrxsErrZeroDivisor, qrxsNormalize_16s_Sfs(s, s, 2, 0, 0, 0));
    EXPECT_EQ(qrxsErrZeroDivisor, qrxsNormalize_16sc_Sfs(sc, sc, 1, {0, 0}, 0, 3));
    EXPECT_EQ(1.0f, f[0]);
    EXPECT_EQ(1, s[0]);
    // The smallest normal divisors are accepted; a NaN divisor is too and gives NaN.
    EXPECT_EQ(qrxsSuccess, qrxsNormalize_64f(d, d, 2, 0, std::numeric_limits<double>::min()));
    EXPECT_EQ(qrxsSuccess, qrxsNormalize_32f_I(f, 2, 0, std::nanf("")));
    EXPECT_TRUE(std::isnan(f[0]) && std::isnan(f[1]));
}

// The short formula subtracts then multiplies by 1/vDiv; from 64 elements it fuses x * r - q.
TEST(Normalize, SinglePrecisionFormulaByLength) {
    const float x = qrxs_test::f32(0x3e924925), sub = qrxs_test::f32(0x3dcccccd);
    for (int n : {1, 63, 64, 200}) {
        std::vector<float> v(n, x), out(n);
        ASSERT_EQ(qrxsSuccess, qrxsNormalize_32f(v.data(), out.data(), n, sub, 3.0f));
        const uint32_t want = n < 64 ? 0x3d7d8fdb : 0x3d7d8fda;
        for (int i = 0; i < n; ++i) ASSERT_EQ(want, bits(out[i])) << n << " " << i;
    }
    for (int n : {1, 127, 128, 300}) {
        std::vector<qrxs32fc> v(n, qrxs32fc{x, x}), out(n);
        ASSERT_EQ(qrxsSuccess, qrxsNormalize_32fc(v.data(), out.data(), n, {sub, 0.0f}, 3.0f));
        const uint32_t want = n < 128 ? 0x3d7d8fdb : 0x3d7d8fda;
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(want, bits(out[i].re)) << n << " " << i;
            ASSERT_EQ(bits(float(double(x) * double(1.0f / 3.0f))), bits(out[i].im));  // sub 0: x * r
        }
    }
}

// Random data against plain references of the two formulas, at every length and offset.
TEST(Normalize, FloatingFormsOverLengths) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1000, 1000);
    std::vector<float> in(4099);
    for (auto& v : in) v = u(rng);
    const float sub = 12.5f, div = -7.25f, r = 1.0f / div, q = sub / div;
    roots_test::run_placed<float, float>(
        in, [&](const float* s, float* d, size_t n) { return qrxsNormalize_32f(s, d, int(n), sub, div); },
        [&](const std::vector<float>& out, size_t n, int st) {
            ASSERT_EQ(qrxsSuccess, st);
            for (size_t i = 0; i < n; ++i) {
                const float want = n < 64 ? (in[i] - sub) * r : std::fma(in[i], r, -q);
                ASSERT_EQ(bits(want), bits(out[i])) << n << " " << i;
            }
        });
    std::vector<double> dn(in.begin(), in.end());
    const double dsub = 0.1, ddiv = 3.0, dr = 1.0 / ddiv, dq = dsub / ddiv;
    roots_test::run_placed<double, double>(
        dn, [&](const double* s, double* d, size_t n) { return qrxsNormalize_64f(s, d, int(n), dsub, ddiv); },
        [&](const std::vector<double>& out, size_t n, int st) {
            ASSERT_EQ(qrxsSuccess, st);
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(bits(std::fma(dn[i], dr, -dq)), bits(out[i])) << i;
        });
    // Complex: each part with its own subtrahend.
    std::vector<qrxs64fc> z(301), w(301);
    for (size_t i = 0; i < z.size(); ++i) z[i] = {dn[2 * i], dn[2 * i + 1]};
    ASSERT_EQ(qrxsSuccess, qrxsNormalize_64fc(z.data(), w.data(), 301, {1.5, -2.5}, 4.0));
    for (size_t i = 0; i < z.size(); ++i) {
        ASSERT_EQ(bits(std::fma(z[i].re, 0.25, -0.375)), bits(w[i].re));
        ASSERT_EQ(bits(std::fma(z[i].im, 0.25, 0.625)), bits(w[i].im));
    }
    ASSERT_EQ(qrxsSuccess, qrxsNormalize_64fc_I(z.data(), 301, {1.5, -2.5}, 4.0));
    ASSERT_EQ(0, std::memcmp(z.data(), w.data(), z.size() * sizeof(qrxs64fc)));
    // An infinite divisor gives zeros for finite data.
    float inf_in[3] = {1, -5, 0}, inf_out[3];
    ASSERT_EQ(qrxsSuccess, qrxsNormalize_32f(inf_in, inf_out, 3, 2.0f, std::numeric_limits<float>::infinity()));
    for (float v : inf_out) EXPECT_EQ(0.0f, v);
}

// round(d * 2^-sf / v), ties to even, saturated, from exact integers.
int16_t exact_normalize(int d, int v, int sf) {
    if (d == 0) return 0;
    // Scale factors past these give the same answers (see the table's bounds below).
    sf = std::clamp(sf, -60, 60);
    i128 num = i128(d), den = i128(v);
    if (sf < 0) num <<= -sf;
    else den <<= sf;
    if (den < 0) num = -num, den = -den;
    i128 q = num / den, r = num % den;  // truncated
    if (r < 0) q -= 1, r += den;        // floor
    if (2 * r > den || (2 * r == den && (q & 1))) ++q;
    return qrxs_test::saturate<int16_t>(q);
}

// Every 16-bit source for a table of subtrahends, divisors and scale factors. The fused
// single-precision formula misses by tens of units where the divisor's reciprocal and the
// scale are large (30000, 3, -16 below gives 20 instead of 0); the exact one does not.
TEST(Normalize, Int16ExhaustiveAgainstExactRule) {
    struct Case { int sub, div, sf; };
    const Case cases[] = {{10, 4, 0},     {30000, 3, -16},   {0, 1, 0},        {-32768, 1, 1},   {5, -3, 2},
                          {0, 1, -15},    {0, 1, -17},       {0, 1, 18},       {100, 7, -10},    {-7, 65537, -20},
                          {1, 2147483647, -40}, {0, -2147483647 - 1, -47}, {0, 3, 16}, {0, 3, 17}, {0, 1, -1000},
                          {12345, -1, 1000}, {-1, 131071, 0}, {32767, 2, -1}};
    std::vector<int16_t> all(65536);
    for (int i = 0; i < 65536; ++i) all[i] = int16_t(i - 32768);
    std::vector<int16_t> out(65536);
    for (const auto& c : cases) {
        ASSERT_EQ(qrxsSuccess, qrxsNormalize_16s_Sfs(all.data(), out.data(), 65536, int16_t(c.sub), c.div, c.sf));
        for (int i = 0; i < 65536; ++i)
            ASSERT_EQ(exact_normalize(all[i] - c.sub, c.div, c.sf), out[i])
                << "x " << all[i] << " sub " << c.sub << " div " << c.div << " sf " << c.sf;
    }
    int16_t v[3] = {12, 16, 20};
    ASSERT_EQ(qrxsSuccess, qrxsNormalize_16s_ISfs(v, 3, 10, 4, 0));  // halves round to even
    EXPECT_EQ(0, v[0]);
    EXPECT_EQ(2, v[1]);
    EXPECT_EQ(2, v[2]);
    int16_t w[1] = {30000};
    ASSERT_EQ(qrxsSuccess, qrxsNormalize_16s_ISfs(w, 1, 30000, 3, -16));
    EXPECT_EQ(0, w[0]);
}

TEST(Normalize, Int16OverLengthsAndComplexParts) {
    std::mt19937 rng(12);
    std::vector<int16_t> in(4099);
    for (auto& v : in) v = int16_t(rng());
    for (int sf : {-9, 0, 5}) {
        roots_test::run_placed<int16_t, int16_t>(
            in, [&](const int16_t* s, int16_t* d, size_t n) { return qrxsNormalize_16s_Sfs(s, d, int(n), -300, 37, sf); },
            [&](const std::vector<int16_t>& out, size_t n, int st) {
                ASSERT_EQ(qrxsSuccess, st);
                for (size_t i = 0; i < n; ++i) ASSERT_EQ(exact_normalize(in[i] + 300, 37, sf), out[i]) << n << " " << i;
            });
    }
    // (3, 3) - (1, -1) = (2, 4), halved: (1, 2). Odd lengths keep the parts in step.
    for (int n : {1, 7, 8, 9, 33, 1001}) {
        std::vector<qrxs16sc> v(n), out(n);
        for (int i = 0; i < n; ++i) v[i] = {int16_t(rng()), int16_t(rng())};
        v[0] = {3, 3};
        ASSERT_EQ(qrxsSuccess, qrxsNormalize_16sc_Sfs(v.data(), out.data(), n, {1, -1}, 2, 0));
        EXPECT_EQ(1, out[0].re);
        EXPECT_EQ(2, out[0].im);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(exact_normalize(v[i].re - 1, 2, 0), out[i].re) << i;
            ASSERT_EQ(exact_normalize(v[i].im + 1, 2, 0), out[i].im) << i;
        }
        ASSERT_EQ(qrxsSuccess, qrxsNormalize_16sc_ISfs(v.data(), n, {1, -1}, 2, 0));
        ASSERT_EQ(0, std::memcmp(v.data(), out.data(), n * sizeof(qrxs16sc)));
    }
}

}  // namespace
