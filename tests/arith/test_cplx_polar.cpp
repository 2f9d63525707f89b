// Phases and the polar conversions of floating data, against long-double atan2, sin and cos,
// with the interleaved forms (which split and join in blocks) checked against the split forms
// across block boundaries, and the order of the argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "qrxs.h"
#include "support/ulp.h"

namespace {

using qrxs_test::ulp_distance;

// Lengths sit on and beside powers of two (7, 8, 9, then 63, 64, 65, then 127, 128, 129), so a
// block that is full, one short or one over is tried at each of these sizes. 300 leaves 44
// elements after two runs of 128.
const size_t kLengths[] = {1, 2, 3, 7, 8, 9, 31, 63, 64, 65, 127, 128, 129, 300};

TEST(CplxPhase, AgainstLongDouble) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> u(-100, 100);
    for (size_t n : kLengths) {
        std::vector<float> re(n), im(n), c(2 * n), d(n), dc(n);
        std::vector<double> re64(n), im64(n), c64(2 * n), d64(n), dc64(n);
        for (size_t k = 0; k < n; ++k) {
            // From index 4 on, each ninth point lies on the real axis, where the sign of re alone
            // decides between a phase of 0 and one of pi. Lengths 1 to 3 never reach such a point.
            re64[k] = u(rng), im64[k] = k % 9 == 4 ? 0.0 : u(rng);
            // The single-precision inputs are narrowed first and their reference is computed from
            // the narrowed values, so the rounding of the input does not count against the
            // function.
            re[k] = float(re64[k]), im[k] = float(im64[k]);
            c[2 * k] = re[k], c[2 * k + 1] = im[k], c64[2 * k] = re64[k], c64[2 * k + 1] = im64[k];
        }
        ASSERT_EQ(qrxsPhase_32f(re.data(), im.data(), d.data(), int(n)), qrxsSuccess);
        ASSERT_EQ(qrxsPhase_32fc(reinterpret_cast<const qrxs32fc*>(c.data()), dc.data(), int(n)), qrxsSuccess);
        ASSERT_EQ(qrxsPhase_64f(re64.data(), im64.data(), d64.data(), int(n)), qrxsSuccess);
        ASSERT_EQ(qrxsPhase_64fc(reinterpret_cast<const qrxs64fc*>(c64.data()), dc64.data(), int(n)), qrxsSuccess);
        for (size_t k = 0; k < n; ++k) {
            // Widening to long double is exact, so the reference carries only the error of atan2l
            // and of the final rounding to the tested type.
            const long double w32 = std::atan2((long double)im[k], (long double)re[k]);
            const long double w64 = std::atan2((long double)im64[k], (long double)re64[k]);
            EXPECT_LE(ulp_distance(d[k], float(w32)), 4) << k;
            // Split and interleaved forms must agree exactly, not within a tolerance: a different
            // block split must not change a result.
            EXPECT_EQ(dc[k], d[k]) << k;
            EXPECT_LE(ulp_distance(d64[k], double(w64)), 4) << k;
            EXPECT_EQ(dc64[k], d64[k]) << k;
        }
    }
    // The imaginary part is the first argument of the arctangent.
    const float zero = 0, one = 1;
    float p;
    // Here re = 0 and im = 1, a point straight up the imaginary axis, so pi/2 is due. Swapped
    // arguments would give 0, which is what the next call expects for re = 1, im = 0.
    ASSERT_EQ(qrxsPhase_32f(&zero, &one, &p, 1), qrxsSuccess);
    EXPECT_EQ(p, std::numbers::pi_v<float> / 2);
    ASSERT_EQ(qrxsPhase_32f(&one, &zero, &p, 1), qrxsSuccess);
    EXPECT_EQ(p, 0.0f);
}

TEST(CplxPhase, Checks) {
    double g = 0;
    qrxs64fc z{};
    qrxs32fc c{};
    float f = 0;
    // Both arguments are bad in this call, so the status shows which check runs first. The split
    // form below answers the same double fault with the size error, and callers can observe that
    // difference.
    EXPECT_EQ(qrxsPhase_64fc(nullptr, &g, 0), qrxsErrNullPtr);  // pointers before the length
    EXPECT_EQ(qrxsPhase_64fc(&z, &g, 0), qrxsErrSize);
    EXPECT_EQ(qrxsPhase_64f(nullptr, &g, &g, 0), qrxsErrSize);  // the length before the pointers
    EXPECT_EQ(qrxsPhase_64f(nullptr, &g, &g, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsPhase_32fc(&c, nullptr, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsPhase_32fc(&c, &f, 0), qrxsErrSize);
}

TEST(CplxCartToPolar, BothOutputsAndStatuses) {
    // 3 and 4 give the magnitude 5 without rounding, so it can be compared with ==. The second
    // point lies in the third quadrant, where its phase is -3pi/4; dividing im by re alone would
    // lose both signs and give pi/4.
    const float re[3] = {3, -1, 0}, im[3] = {4, -1, 2};
    float mag[3], ph[3];
    ASSERT_EQ(qrxsCartToPolar_32f(re, im, mag, ph, 3), qrxsSuccess);
    EXPECT_EQ(mag[0], 5.0f);
    EXPECT_LE(ulp_distance(ph[1], float(std::atan2(-1.0L, -1.0L))), 4);
    // A null magnitude vector: nothing is written.
    float ph2[3] = {9, 9, 9};
    EXPECT_EQ(qrxsCartToPolar_32f(re, im, nullptr, ph2, 3), qrxsErrNullPtr);
    EXPECT_EQ(ph2[2], 9.0f);
    const qrxs32fc c[3] = {{3, 4}, {-1, -1}, {0, 2}};
    float mc[3], pc[3];
    ASSERT_EQ(qrxsCartToPolar_32fc(c, mc, pc, 3), qrxsSuccess);
    // mag and ph still hold the results of the first call, because the failing call in between was
    // given other outputs. They serve as the reference for the interleaved form.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(mc[k] == mag[k] && pc[k] == ph[k]) << k;
    const qrxs64fc z[2] = {{3, 4}, {0, -2}};
    double mz[2], pz[2];
    ASSERT_EQ(qrxsCartToPolar_64fc(z, mz, pz, 2), qrxsSuccess);
    EXPECT_EQ(mz[0], 5.0);
    EXPECT_EQ(pz[1], -std::numbers::pi / 2);
    EXPECT_EQ(qrxsCartToPolar_64fc(nullptr, mz, pz, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsCartToPolar_64fc(z, mz, pz, 0), qrxsErrSize);
    const double r64[1] = {1}, i64[1] = {1};
    // The 7 is a marker: with a null phase vector the magnitude must stay unwritten as well, so
    // the pointers have to be checked before any element is computed.
    double m64 = 7;
    EXPECT_EQ(qrxsCartToPolar_64f(r64, i64, &m64, nullptr, 1), qrxsErrNullPtr);
    EXPECT_EQ(m64, 7.0);
}

TEST(CplxPolarToCart, AgainstLongDouble) {
    std::mt19937 rng(8);
    // Phases up to 10 radians reach past one and a half turns in both directions, so the sine and
    // cosine have to reduce their argument.
    std::uniform_real_distribution<double> um(0, 50), up(-10, 10);
    for (size_t n : kLengths) {
        std::vector<float> m(n), p(n), re(n), im(n), c(2 * n);
        std::vector<double> m64(n), p64(n), re64(n), im64(n), c64(2 * n);
        for (size_t k = 0; k < n; ++k) m64[k] = um(rng), p64[k] = up(rng), m[k] = float(m64[k]), p[k] = float(p64[k]);
        ASSERT_EQ(qrxsPolarToCart_32f(m.data(), p.data(), re.data(), im.data(), int(n)), qrxsSuccess);
        ASSERT_EQ(qrxsPolarToCart_32fc(m.data(), p.data(), reinterpret_cast<qrxs32fc*>(c.data()), int(n)), qrxsSuccess);
        ASSERT_EQ(qrxsPolarToCart_64f(m64.data(), p64.data(), re64.data(), im64.data(), int(n)), qrxsSuccess);
        ASSERT_EQ(qrxsPolarToCart_64fc(m64.data(), p64.data(), reinterpret_cast<qrxs64fc*>(c64.data()), int(n)),
                  qrxsSuccess);
        for (size_t k = 0; k < n; ++k) {
            const long double wr = m[k] * std::cos((long double)p[k]), wi = m[k] * std::sin((long double)p[k]);
            // The bound scales with the magnitude, not with the result: near a zero of the cosine
            // the part itself is tiny while its error still follows m. For m = 50 it is about
            // 5e-5. The added 1e-30 keeps the bound above zero when m is zero.
            EXPECT_NEAR(re[k], double(wr), 1e-6 * m[k] + 1e-30) << k;
            EXPECT_NEAR(im[k], double(wi), 1e-6 * m[k] + 1e-30) << k;
            EXPECT_TRUE(c[2 * k] == re[k] && c[2 * k + 1] == im[k]) << k;
            const long double vr = m64[k] * std::cos((long double)p64[k]), vi = m64[k] * std::sin((long double)p64[k]);
            EXPECT_NEAR(re64[k], double(vr), 1e-14 * m64[k]) << k;
            EXPECT_NEAR(im64[k], double(vi), 1e-14 * m64[k]) << k;
            EXPECT_TRUE(c64[2 * k] == re64[k] && c64[2 * k + 1] == im64[k]) << k;
        }
    }
}

TEST(CplxPolarToCart, WorkedValuesAndChecks) {
    const float two = 2, zero = 0, inf = std::numeric_limits<float>::infinity();
    float re, im;
    ASSERT_EQ(qrxsPolarToCart_32f(&two, &zero, &re, &im, 1), qrxsSuccess);
    EXPECT_EQ(re, 2.0f);
    EXPECT_EQ(im, 0.0f);
    // An infinite phase has no sine or cosine, so both parts become NaN while the status stays at
    // success.
    EXPECT_EQ(qrxsPolarToCart_32f(&two, &inf, &re, &im, 1), qrxsSuccess);  // no warning
    EXPECT_TRUE(std::isnan(re) && std::isnan(im));
    qrxs32fc c;
    EXPECT_EQ(qrxsPolarToCart_32fc(&two, &inf, &c, 1), qrxsSuccess);
    EXPECT_TRUE(std::isnan(c.re) && std::isnan(c.im));
    // Null pointer and zero length together: the split form reports the pointer first here, unlike
    // the split phase function, which reports the length.
    EXPECT_EQ(qrxsPolarToCart_32f(&two, &zero, &re, nullptr, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsPolarToCart_32f(&two, &zero, &re, &im, 0), qrxsErrSize);
    EXPECT_EQ(qrxsPolarToCart_32fc(nullptr, &zero, &c, 0), qrxsErrNullPtr);
    // A negative length gets the same answer as zero.
    EXPECT_EQ(qrxsPolarToCart_32fc(&two, &zero, &c, -3), qrxsErrSize);
    const double one = 1;
    qrxs64fc z;
    EXPECT_EQ(qrxsPolarToCart_64fc(&one, &one, nullptr, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsPolarToCart_64f(&one, &one, nullptr, nullptr, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsPolarToCart_64fc(&one, &one, &z, 0), qrxsErrSize);
}

}  // namespace
