// 16-bit magnitudes and phases. The scaled magnitude is checked against an exact integer
// square root (no floating point), the phases against long-double atan2 with the bound of the
// rational approximation, and every result against the same element placed elsewhere.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "harness.h"
#include "qrxs.h"

namespace {

using u128 = unsigned __int128;

// Integer square root by bisection, keeping lo * lo <= x throughout. The product mid * mid must
// fit in 128 bits; the largest argument the magnitude reference can give is 2^31 shifted by 62, or
// 2^93, which is far below that limit.
u128 isqrt(u128 x) {
    u128 lo = 0, hi = u128(1) << 64;
    while (lo < hi) {  // the largest r with r * r <= x
        // The midpoint rounds up so that lo = mid makes progress when only two candidates remain.
        // Rounded down, lo = 4 and hi = 5 would give 4 again and the loop would not end.
        const u128 mid = (lo + hi + 1) / 2;
        if (mid * mid <= x) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

// min(32767, R(sqrt(s) * 2^-sf)), ties to even, from floor(2v) = isqrt(floor(4 s 4^-sf)).
int16_t magnitude_ref(int re, int im, int sf) {
    // Each square can be 2^30 and the sum of two 2^31, one too many for a 32-bit int, hence the
    // widening before the multiplication.
    const u128 s = u128(int64_t(re) * re + int64_t(im) * im);
    // Zero has to leave before the next test, because it stays 0 under any scale instead of
    // saturating.
    if (s == 0) return 0;
    // Here s is at least 1, so the result is at least 2^31 and saturates. The early return also
    // keeps the shift below at 62 or less.
    if (sf < -30) return 32767;
    u128 x;
    bool exact;
    if (sf <= 1) {
        x = s << (2 * (1 - sf));  // 4 s 4^-sf, an integer
        exact = true;
    } else {
        // The shift must stay below 128, which limits this reference to scale factors up to 64.
        // The loop that uses it stops at 20, and the table's factor of 1000 has its result written
        // out.
        const u128 div = u128(1) << (2 * (sf - 1));
        x = s / div;  // 4 s 4^-sf, rounded down
        // A remainder means the true value lies a little above what x shows, so it can't be an
        // exact tie.
        exact = s % div == 0;
    }
    const u128 twice = isqrt(x);  // floor(2v)
    // Rounds halves up for now: 2.5 has twice = 5 and gives 3.
    u128 r = (twice + 1) / 2;
    // A tie needs 2v to be an exact odd integer. For (3, 4) with sf 1, x = 25, twice = 5 and r = 3
    // is odd, so it drops to 2. For (3, 0) with sf 1, twice = 3 and r = 2 is already even and
    // stays.
    if (exact && twice * twice == x && (twice & 1) && (r & 1)) r -= 1;  // v = n + 1/2: to even
    return int16_t(r > 32767 ? 32767 : uint64_t(r));
}

TEST(CplxIntMagnitude, ExactForEveryScaleFactor) {
    arith_test::Values<int16_t> v(17);
    std::vector<int16_t> re, im;
    // Corner pairs: the most negative value, whose square is the largest, small integers with
    // exact roots, and 23169 and 23170, where two equal parts bring the magnitude to about 32767.
    for (int a : {-32768, -32767, -1, 0, 1, 2, 3, 5, 181, 23169, 23170, 32767})
        for (int b : {-32768, 0, 1, 4, 23170, 32767}) re.push_back(int16_t(a)), im.push_back(int16_t(b));
    for (int k = 0; k < 3000; ++k) {
        int16_t a = v(), b = v();
        // Every third pair is shifted down by up to 12 bits, so that small magnitudes are well
        // covered too; unshifted random values would seldom give them.
        if (k % 3 == 0) a = int16_t(a >> (k % 15)), b = int16_t(b >> (k % 13));
        re.push_back(a), im.push_back(b);
    }
    const size_t n = re.size();
    std::vector<int16_t> c(2 * n), d(n), dc(n);
    for (size_t k = 0; k < n; ++k) c[2 * k] = re[k], c[2 * k + 1] = im[k];
    // The range reaches both branches of the reference and both extremes: at -20 any nonzero input
    // saturates, and at 20 even the largest magnitude, about 46341, rounds to 0.
    for (int sf = -20; sf <= 20; ++sf) {
        ASSERT_EQ(qrxsMagnitude_16s_Sfs(re.data(), im.data(), d.data(), int(n), sf), qrxsSuccess);
        ASSERT_EQ(qrxsMagnitude_16sc_Sfs(reinterpret_cast<const qrxs16sc*>(c.data()), dc.data(), int(n), sf),
                  qrxsSuccess);
        for (size_t k = 0; k < n; ++k) {
            const int16_t want = magnitude_ref(re[k], im[k], sf);
            ASSERT_EQ(d[k], want) << re[k] << "," << im[k] << " sf " << sf;
            ASSERT_EQ(dc[k], want) << re[k] << "," << im[k] << " sf " << sf;
        }
    }
    // Results worked by hand, independent of the reference. (-32768, 0) with sf 16 is exactly 0.5
    // and goes to the even 0, while (-32768, 1) lies just above the tie and gives 1.
    struct {
        int16_t re, im;
        int sf;
        int16_t want;
    } table[] = {{3, 4, 0, 5},         {-32768, -32768, 0, 32767}, {-32768, 0, 16, 0},    {32767, 32767, 16, 1},
                 {-32768, -32768, 1, 23170}, {-32768, -32768, 15, 1}, {-32768, -32768, 17, 0}, {-32768, 1, 16, 1},
                 {1, 0, 1, 0},         {3, 0, 1, 2},               {5, 0, 1, 2},          {7, 0, 1, 4},
                 {3, 4, 1, 2},         {6, 8, 1, 5},               {2, 3, 0, 4},          {23170, 23170, 0, 32767},
                 {23169, 23169, 0, 32766}, {1, 0, -14, 16384},     {1, 1, -14, 23170},    {2, 0, -14, 32767},
                 {0, 1, -15, 32767},   {0, 0, -40, 0},             {1, 1, 1000, 0},       {1, 0, -1000, 32767}};
    for (const auto& t : table) {
        int16_t out;
        ASSERT_EQ(qrxsMagnitude_16s_Sfs(&t.re, &t.im, &out, 1, t.sf), qrxsSuccess);
        EXPECT_EQ(out, t.want) << t.re << "," << t.im << " sf " << t.sf;
    }
    int16_t x = 0;
    EXPECT_EQ(qrxsMagnitude_16s_Sfs(&x, nullptr, &x, 1, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMagnitude_16sc_Sfs(reinterpret_cast<const qrxs16sc*>(&table), &x, 0, 0), qrxsErrSize);
}

// One value at every position of vectors of several lengths gives one result.
template <class T, class F>
void same_everywhere(int16_t re, int16_t im, F call) {
    // Holds the result for length 1, the first one computed; all later positions and lengths must
    // reproduce it exactly.
    T first{};
    bool have = false;
    // These lengths move the element through full blocks and leftover tails, so a vector path and
    // a scalar path that round differently would be told apart.
    for (size_t n : {1, 3, 5, 8, 9, 17}) {
        for (size_t at = 0; at < n; ++at) {
            // The neighbours hold a fixed ordinary pair, so only the position of the tested
            // element changes.
            std::vector<int16_t> r(n, 7), i(n, -3);
            r[at] = re, i[at] = im;
            std::vector<T> d(n);
            call(r.data(), i.data(), d.data(), int(n));
            if (!have) first = d[at], have = true;
            EXPECT_EQ(d[at], first) << "n=" << n << " at=" << at;
        }
    }
}

TEST(CplxIntPhase, FloatAgainstLongDouble) {
    arith_test::Values<int16_t> v(3);
    const size_t n = 4001;
    std::vector<int16_t> re(n), im(n), c(2 * n);
    for (size_t k = 0; k < n; ++k) {
        // Zeros in either part put elements on the axes, and where k is a multiple of 143 both
        // parts are zero, which covers the undefined angle that atan2 defines as 0.
        re[k] = k % 11 == 0 ? 0 : v(), im[k] = k % 13 == 0 ? 0 : v();
        c[2 * k] = re[k], c[2 * k + 1] = im[k];
    }
    std::vector<float> d(n), dc(n);
    ASSERT_EQ(qrxsPhase_16s32f(re.data(), im.data(), d.data(), int(n)), qrxsSuccess);
    ASSERT_EQ(qrxsPhase_16sc32f(reinterpret_cast<const qrxs16sc*>(c.data()), dc.data(), int(n)), qrxsSuccess);
    for (size_t k = 0; k < n; ++k) {
        const long double w = std::atan2((long double)im[k], (long double)re[k]);
        // The bound is absolute, in radians. Floats just below pi are about 2.4e-7 apart, so it
        // allows roughly three such steps there.
        EXPECT_NEAR(d[k], double(w), 7e-7) << re[k] << "," << im[k];
        EXPECT_EQ(dc[k], d[k]) << k;
        // The phase carries the sign of the imaginary part. Zero is left out because the angle is
        // then 0 or pi whatever the other part's sign.
        if (im[k] != 0) {
            EXPECT_EQ(std::signbit(d[k]), im[k] < 0) << k;
        }
    }
    // Worked values: the axes and the diagonal.
    struct {
        int16_t re, im;
        // Compared for equality, not within a bound: on the axes the result must be the float
        // nearest to the true angle.
        float want;
    } table[] = {{5, 0, 0.0f},           {-5, 0, 3.1415927f},  {-32768, 0, 3.1415927f}, {0, 0, 0.0f},
                 {0, 9, 1.57079637f},    {0, -9, -1.57079637f}};
    for (const auto& t : table) {
        float out;
        ASSERT_EQ(qrxsPhase_16s32f(&t.re, &t.im, &out, 1), qrxsSuccess);
        EXPECT_EQ(out, t.want) << t.re << "," << t.im;
    }
    same_everywhere<float>(-1, -1, [](const int16_t* r, const int16_t* i, float* d, int len) {
        qrxsPhase_16s32f(r, i, d, len);
    });
}

TEST(CplxIntPhase, Scaled) {
    arith_test::Values<int16_t> v(8);
    const size_t n = 2001;
    std::vector<int16_t> re(n), im(n), c(2 * n), d(n), dc(n);
    for (size_t k = 0; k < n; ++k) {
        re[k] = k % 9 == 0 ? 0 : v(), im[k] = k % 7 == 0 ? 0 : v();
        c[2 * k] = re[k], c[2 * k + 1] = im[k];
    }
    // From 3 upward even pi scales to less than 0.5, so every result is 0. From -14 downward pi
    // exceeds 32767 and results begin to saturate.
    for (int sf : {-40, -30, -29, -28, -20, -14, -5, -1, 0, 1, 2, 3, 4, 100}) {
        SCOPED_TRACE(sf);
        ASSERT_EQ(qrxsPhase_16s_Sfs(re.data(), im.data(), d.data(), int(n), sf), qrxsSuccess);
        ASSERT_EQ(qrxsPhase_16sc_Sfs(reinterpret_cast<const qrxs16sc*>(c.data()), dc.data(), int(n), sf), qrxsSuccess);
        for (size_t k = 0; k < n; ++k) {
            const long double w = std::atan2((long double)im[k], (long double)re[k]) * std::ldexp(1.0L, -sf);
            // The reference is clipped before the comparison, so a saturated output is measured
            // against the limit and not against the value outside the range.
            const long double clipped = std::min(32767.0L, std::max(-32768.0L, w));
            // Within a half unit plus the approximation's error, or saturated.
            const long double slack = 0.5L + 1e-6L * std::ldexp(1.0L, -sf);
            EXPECT_LE(std::fabs(d[k] - clipped), std::max(slack, 0.5L)) << re[k] << "," << im[k];
            ASSERT_EQ(dc[k], d[k]) << k;
        }
    }
    // Includes the scales where the bound above grows wide, so saturation is pinned exactly here.
    // A phase of 0 must stay 0 even with sf -200, as (7, 0) shows, while (0, -3) goes to -32768.
    struct {
        int16_t re, im;
        int sf;
        int16_t want;
    } table[] = {{0, 5, 0, 2},      {0, -5, 0, -2},    {0, 0, 0, 0},          {-1, 0, 0, 3},       {-1, 0, 2, 1},
                 {1, 0, 2, 0},      {-1, 0, 3, 0},     {-1, 0, -1, 6},        {-1, 0, 1, 2},       {0, 1, 1, 1},
                 {0, 1, -1, 3},     {0, -1, -1, -3},   {-1, 0, -14, 32767},   {-1, -1, 0, -2},
                 {-1, 0, -28, 32767}, {0, -1, -28, -32768}, {5, 0, -28, 0},   {10000, 5216, 0, 0},
                 {-1, 0, -200, 32767}, {0, -3, -200, -32768}, {7, 0, -200, 0}};
    for (const auto& t : table) {
        int16_t out;
        ASSERT_EQ(qrxsPhase_16s_Sfs(&t.re, &t.im, &out, 1, t.sf), qrxsSuccess);
        EXPECT_EQ(out, t.want) << t.re << "," << t.im << " sf " << t.sf;
    }
    // The element whose phase (0.4808 rad) lies near 0.5 gives 0 wherever it stands.
    same_everywhere<int16_t>(10000, 5216, [](const int16_t* r, const int16_t* i, int16_t* o, int len) {
        qrxsPhase_16s_Sfs(r, i, o, len, 0);
    });
    int16_t x = 0;
    EXPECT_EQ(qrxsPhase_16s_Sfs(&x, &x, nullptr, 1, 0), qrxsErrNullPtr);
    // Both arguments are bad here, and the null pointer is reported first.
    EXPECT_EQ(qrxsPhase_16sc_Sfs(nullptr, &x, 0, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsPhase_16s32f(&x, &x, nullptr, 0), qrxsErrNullPtr);
}

TEST(CplxIntPhase, CartToPolar) {
    const qrxs16sc src[2] = {{3, 4}, {-1, 0}};
    // The 9s are markers that none of the expected results equal, so an early write shows.
    int16_t mag[2] = {9, 9}, ph[2] = {9, 9};
    EXPECT_EQ(qrxsCartToPolar_16sc_Sfs(src, mag, ph, 0, 0, 0), qrxsErrSize);
    EXPECT_EQ(mag[0], 9);
    EXPECT_EQ(qrxsCartToPolar_16sc_Sfs(src, mag, nullptr, 2, 0, 0), qrxsErrNullPtr);
    EXPECT_EQ(mag[0], 9);  // every pointer is checked before either output is written
    // The two scale factors differ on purpose in effect: 1 applies to the magnitudes and 2 to the
    // phases. Swapped, the first magnitude would be 5 / 4, giving 1 instead of 2, and the second
    // phase pi / 2, giving 2 instead of 1.
    EXPECT_EQ(qrxsCartToPolar_16sc_Sfs(src, mag, ph, 2, 1, 2), qrxsSuccess);
    EXPECT_EQ(mag[0], 2);  // 2.5 to even
    EXPECT_EQ(mag[1], 0);  // 0.5 to even
    EXPECT_EQ(ph[0], 0);   // 0.927 / 4 rounds to 0
    EXPECT_EQ(ph[1], 1);   // pi / 4 rounds to 1
}

// The double-precision rule of the 32-bit magnitude, evaluated here with plain scalar steps.
TEST(CplxIntMagnitude, Wide32sc) {
    std::mt19937 rng(12);
    const size_t n = 300;  // more than two blocks
    std::vector<qrxs32sc> src(n);
    // The varying shift gives imaginary parts of many sizes, and every fifth element is purely
    // real.
    for (size_t k = 0; k < n; ++k) src[k] = {int32_t(rng()), k % 5 ? int32_t(rng()) >> (k % 31) : 0};
    // The largest possible magnitude, about 3037000500: it saturates at sf 0 but fits at sf 1 as
    // 1518500250.
    src[0] = {INT32_MIN, INT32_MIN};
    src[1] = {3, 4};
    src[2] = {0, 0};
    std::vector<int32_t> d(n);
    for (int sf : {-40, -3, 0, 1, 5, 17, 40}) {
        ASSERT_EQ(qrxsMagnitude_32sc_Sfs(src.data(), d.data(), int(n), sf), qrxsSuccess);
        for (size_t k = 0; k < n; ++k) {
            // Squares of 32-bit values can need more than the 53 bits of a double, so each product
            // rounds. The steps must stay separate and in double, since a wider or fused
            // calculation could give another last bit and break the exact comparison.
            const double re = src[k].re, im = src[k].im, rr = re * re, ii = im * im;
            const double t = std::sqrt(rr + ii);
            const long double v = std::nearbyint(std::ldexp((long double)t, -sf));  // ties to even
            // The limit is tested before the conversion because converting a value outside the int
            // range is undefined. No lower limit is needed for a square root.
            const int32_t want = v > 2147483647.0L ? INT32_MAX : int32_t(v);
            ASSERT_EQ(d[k], want) << k << " sf " << sf;
        }
    }
    int32_t x;
    EXPECT_EQ(qrxsMagnitude_32sc_Sfs(nullptr, &x, 0, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMagnitude_32sc_Sfs(src.data(), &x, 0, 0), qrxsErrSize);
}

TEST(CplxIntPolar, PolarToCart16sc) {
    std::mt19937 rng(4);
    const size_t n = 333;
    std::vector<int16_t> mag(n), ph(n);
    std::vector<qrxs16sc> d(n);
    for (size_t k = 0; k < n; ++k) mag[k] = int16_t(rng() % 30000), ph[k] = int16_t(int(rng() % 50000) - 25000);
    // With 13 the phases stay within about 3.05 radians, with 12 they reach 6.1, and with 0 they
    // run to 25000 radians, which needs reduction over many turns. A magnitude factor of -1
    // doubles values up to 29999 and so forces saturation.
    for (auto [msf, psf] : {std::pair{0, 13}, {2, 12}, {-1, 14}, {0, 0}}) {
        ASSERT_EQ(qrxsPolarToCart_16sc_Sfs(mag.data(), ph.data(), d.data(), int(n), msf, psf), qrxsSuccess);
        for (size_t k = 0; k < n; ++k) {
            // A 16-bit integer times these powers of two is exact in float, so the reference adds
            // no error before the sine and cosine.
            const float m = float(mag[k]) * std::ldexp(1.0f, -msf), phi = float(ph[k]) * std::ldexp(1.0f, -psf);
            const long double re = m * std::cos((long double)phi), im = m * std::sin((long double)phi);
            auto sat = [](long double v) { return std::max(-32768.0L, std::min(32767.0L, std::nearbyint(v))); };
            // One unit is allowed because an approximate sine or cosine can push a value across a
            // rounding boundary.
            EXPECT_LE(std::fabs(d[k].re - sat(re)), 1.0L) << k;
            EXPECT_LE(std::fabs(d[k].im - sat(im)), 1.0L) << k;
        }
    }
    // Scales beyond the single-precision range: a zero product stays 0, others saturate.
    const int16_t m[3] = {1, 0, -2}, p[3] = {0, 5, 0};
    qrxs16sc out[3];
    // 2^200 is infinite in single precision. The zero sine of the first element and the zero
    // magnitude of the second must still give 0, although infinity times zero would be NaN.
    ASSERT_EQ(qrxsPolarToCart_16sc_Sfs(m, p, out, 3, -200, 0), qrxsSuccess);
    EXPECT_TRUE(out[0].re == 32767 && out[0].im == 0);
    EXPECT_TRUE(out[1].re == 0 && out[1].im == 0);
    EXPECT_TRUE(out[2].re == -32768 && out[2].im == 0);
    // Only the first element, whose phase is 0, is checked here.
    ASSERT_EQ(qrxsPolarToCart_16sc_Sfs(m, p, out, 3, 0, -200), qrxsSuccess);
    EXPECT_TRUE(out[0].re == 1 && out[0].im == 0);  // a zero phase stays 0 under an infinite scale
    const int16_t hundred = 100, zero = 0;
    ASSERT_EQ(qrxsPolarToCart_16sc_Sfs(&hundred, &zero, out, 1, 0, 0), qrxsSuccess);
    EXPECT_TRUE(out[0].re == 100 && out[0].im == 0);
    EXPECT_EQ(qrxsPolarToCart_16sc_Sfs(&hundred, nullptr, out, 1, 0, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsPolarToCart_16sc_Sfs(&hundred, &zero, out, 0, 0, 0), qrxsErrSize);
}

}  // namespace
