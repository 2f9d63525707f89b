// Magnitude clamps of 16sc and 32fc: the 16sc rule against an exact integer selection with a
// double-precision rescale written out per part; the 32fc kernel against a scalar model of its
// address-fixed groups built on the processor's own reciprocal-square-root estimate, so the
// comparison is bit for bit; worked values; level zero; validation; in place equal to out of
// place; guarded buffers.
#include <immintrin.h>

#include "stats3_harness.h"

namespace {

using namespace stats3_test;

// ---- 16sc -------------------------------------------------------------------------------------

qrxs16sc ref16sc(qrxs16sc z, int level, bool greater) {
    // The sum needs 64 bits: (-32768, -32768) gives 2^31, one more than a 32-bit int can hold.
    const int64_t m = int64_t(z.re) * z.re + int64_t(z.im) * z.im, l2 = int64_t(level) * level;
    // An element exactly on the level is returned untouched in both directions, such as (3, 4) at
    // level 5 with 25 = 25.
    if (greater ? m <= l2 : m >= l2) return z;
    // Only the less-than form with a positive level gets here with m = 0. A zero has no direction
    // to scale along, so the level goes into the real part.
    if (m == 0) return {int16_t(level), 0};
    const double k = std::sqrt(double(l2) / double(m));
    // The two offsets turn the floor below into opposite roundings. The tiny one lets a product
    // just short of a whole number still reach it; the other lies slightly below 1, so a fraction
    // goes up while a whole number stays.
    const double bias = greater ? 1.25e-11 : std::bit_cast<double>(0x3FEFFFFFFFFA4190ull);
    auto part = [&](int c) {
        // Working on the magnitude and restoring the sign later makes the rounding symmetric:
        // toward zero for greater, away from zero for less. (-3, 4) at level 6 has k = 1.2, so 3.6
        // and 4.8 become -4 and 5.
        const double t = std::abs(double(c)) * k + bias;
        // The cap keeps the value within int16_t before the cast.
        const long v = std::min(long(std::floor(t)), 32767L);
        return int16_t(c < 0 ? -v : v);
    };
    return {part(z.re), part(z.im)};
}

TEST(ThresholdMagnitude, Clamp16scAgainstIntegerRule) {
    uint32_t seed = 31;
    for (int l : {1, 5, 181, 1000, 23170, 32767}) {
        // The values around 23170 straddle level 32767: (23170, 23170) has the square sum
        // 1073697800, above 32767^2 = 1073676289, while (23170, -23169) has 1073651461, below it.
        const std::vector<int16_t> pool = {0, 1, -1, 3, 4, int16_t(l), int16_t(-l), -32768, 32767, 23170, -23169};
        for (bool greater : {true, false}) {
            // std::function copies its callable, so the generator sits behind a shared pointer:
            // copies of gen go on drawing from one stream, and the second sweep continues where
            // the first stopped.
            auto g = std::make_shared<Gen<int16_t>>(++seed, pool);
            std::function<qrxs16sc()> gen = [g] { return qrxs16sc{(*g)(), (*g)()}; };
            const int rel = greater ? 4 : 0;
            sweep1<qrxs16sc>(greater ? "16sc greater" : "16sc less", gen, [=](qrxs16sc z) { return ref16sc(z, l, greater); },
                             [=](const qrxs16sc* s, qrxs16sc* d, int n) { return qrxsThreshold_16sc(s, d, n, int16_t(l), rel); },
                             [=](qrxs16sc* s, int n) { return qrxsThreshold_16sc_I(s, n, int16_t(l), rel); });
            sweep1<qrxs16sc>("16sc fixed relation", gen, [=](qrxs16sc z) { return ref16sc(z, l, greater); },
                             [=](const qrxs16sc* s, qrxs16sc* d, int n) {
                                 return greater ? qrxsThreshold_GT_16sc(s, d, n, int16_t(l)) : qrxsThreshold_LT_16sc(s, d, n, int16_t(l));
                             },
                             [=](qrxs16sc* s, int n) {
                                 return greater ? qrxsThreshold_GT_16sc_I(s, n, int16_t(l)) : qrxsThreshold_LT_16sc_I(s, n, int16_t(l));
                             });
        }
    }
}

TEST(ThresholdMagnitude, Clamp16scWorkedValues) {
    struct Case {
        qrxs16sc in;
        int16_t level;
        int rel;
        qrxs16sc out;
    };
    // Some cases traced: (-32768, -32768) at 32767 scales each part to about 23169.77, cut to
    // 23169 under greater, while (1, 1) rounds the same value up to 23170 under less. (3, 4) at
    // level 4 has k = 0.8, so 2.4 and 3.2 become 2 and 3.
    const Case cases[] = {
        {{-32768, -32768}, 32767, 4, {-23169, -23169}}, {{-32768, 0}, 32767, 4, {-32767, 0}},
        {{32767, 32767}, 32767, 4, {23169, 23169}},     {{3, 4}, 4, 4, {2, 3}},
        {{3, 4}, 5, 4, {3, 4}},                         {{3, 4}, 1, 4, {0, 0}},
        {{6, 8}, 5, 4, {3, 4}},                         {{-6, 8}, 5, 4, {-3, 4}},
        {{3, 4}, 6, 0, {4, 5}},                         {{-3, 4}, 6, 0, {-4, 5}},
        {{0, 5}, 10, 0, {0, 10}},                       {{0, 0}, 7, 0, {7, 0}},
        {{1, 1}, 32767, 0, {23170, 23170}},             {{1, 0}, 32767, 0, {32767, 0}},
        {{0, 3}, 5, 0, {0, 5}},                         {{1, 1}, 5, 0, {4, 4}},
        {{-32768, -32768}, 32767, 0, {-32768, -32768}},
    };
    for (const Case& c : cases) {
        qrxs16sc d{};
        ASSERT_EQ(qrxsThreshold_16sc(&c.in, &d, 1, c.level, c.rel), qrxsSuccess);
        EXPECT_EQ(d.re, c.out.re) << show(c.in) << " level " << c.level << " rel " << c.rel;
        EXPECT_EQ(d.im, c.out.im) << show(c.in) << " level " << c.level << " rel " << c.rel;
    }
}

// ---- 32fc model ---------------------------------------------------------------------------------

// Bit for bit, except that a NaN matches any NaN (its sign and payload are not part of the rule).
bool same_or_nan(qrxs32fc a, qrxs32fc b) {
    auto eq = [](float x, float y) { return std::isnan(y) ? std::isnan(x) : same_bits(x, y); };
    return eq(a.re, b.re) && eq(a.im, b.im);
}

// The estimate has a relative error of up to 1.5 * 2^-12 and varies between processors, so it is
// taken from the instruction at run time.
float rsqrt_estimate(float x) { return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x))); }

// The group of each element: one alone when bit 3 of the destination address is set, then
// fours, then a two, then a one.
std::vector<qrxs32fc> model32fc(const std::vector<qrxs32fc>& x, uintptr_t dst, float level, bool greater) {
    const size_t n = x.size();
    // Starting from a copy means that a group without a cut element keeps its exact bits.
    std::vector<qrxs32fc> y = x;
    const float l2 = level * level, h = level * 0.5f;
    auto run = [&](size_t i, size_t m) {
        std::vector<float> mag(m);
        std::vector<bool> cut(m);
        bool any = false;
        for (size_t j = 0; j < m; ++j) {
            const float a = x[i + j].re * x[i + j].re, b = x[i + j].im * x[i + j].im;
            mag[j] = a + b;
            // The two forms treat NaN differently: l2 < mag is false for it, so greater leaves the
            // element uncut, while the negated comparison makes less cut it.
            cut[j] = greater ? (l2 < mag[j]) : !(l2 <= mag[j]);
            any = any || cut[j];
        }
        // One cut element sends its whole group through the multiplication. Uncut neighbours are
        // then scaled by a factor near 1 that need not be exactly 1, so the results depend on the
        // grouping.
        if (!any) return;
        for (size_t j = 0; j < m; ++j) {
            qrxs32fc z = x[i + j];
            bool c = cut[j];
            // The reciprocal root of zero is infinite and would end in NaN. The level is added to
            // the real part instead, and with c cleared the factor comes from l2 and is about 1.
            if (!greater && c && mag[j] == 0.0f) z.re = z.re + level, c = false;
            const float sp = c ? mag[j] : l2;
            const float r = rsqrt_estimate(sp);
            // A Newton step for level / sqrt(sp), in the form (r * level/2) * (3 - sp * r * r).
            // With sp = 25 and level 2.5, r is about 0.2, rh 0.25 and t 2, so f is about 0.5 and
            // (3, 4) becomes (1.5, 2). The order of the products fixes the low bits.
            const float rh = r * h, sr = sp * r, srr = sr * r, t = 3.0f - srr, f = rh * t;
            y[i + j] = {z.re * f, z.im * f};
        }
    };
    size_t i = 0;
    // This step has no length check, so the model needs at least one element.
    if ((dst >> 3) & 1) run(i++, 1);
    for (; n - i >= 4; i += 4) run(i, 4);
    if (n - i >= 2) run(i, 2), i += 2;
    if (i < n) run(i, 1);
    return y;
}

TEST(ThresholdMagnitude, Clamp32fcMatchesGroupModel) {
    Arena sa(4200 * 8 + 64), da(4200 * 8 + 64);
    uint32_t seed = 77;
    for (float level : {2.5f, 1.0f, 0.75f, 3e-3f, 1e10f, NAN}) {
        for (bool greater : {true, false}) {
            Gen<float> g(++seed, {0.0f, -0.0f, 3.0f, 4.0f, level, 1.5f, 2.0f});
            size_t round = 0;
            for (size_t n : lengths()) {
                ++round;
                std::vector<qrxs32fc> x(n);
                // Mostly uncut elements, so that groups with and without a cut element both occur.
                for (auto& z : x) {
                    z = {g(), g()};
                    // This element has magnitude sqrt(0.34) * level, about 0.58 of the level, so
                    // it is uncut under greater and cut under less. Level NaN is left out, since
                    // it would only spread NaN.
                    if (round % 3 && std::isfinite(level) && g() > 0.5f) z = {level * 0.3f, level * 0.5f};
                }
                qrxs32fc* s = sa.place<qrxs32fc>(n, (round * 4) % 40);
                qrxs32fc* d = da.place<qrxs32fc>(n, (round * 4 + 4) % 40);
                for (size_t i = 0; i < n; ++i) put(s, i, x[i]);
                const int rel = greater ? 4 : 0;
                ASSERT_EQ(qrxsThreshold_32fc(s, d, int(n), level, rel), qrxsSuccess);
                const auto want = model32fc(x, reinterpret_cast<uintptr_t>(d), level, greater);
                for (size_t i = 0; i < n; ++i)
                    ASSERT_TRUE(same_or_nan(get(d, i), want[i]))
                        << "level " << level << " rel " << rel << " n " << n << " i " << i << " x " << show(x[i])
                        << " got " << show(get(d, i)) << " want " << show(want[i]);
                ASSERT_TRUE(da.intact());
                // In place the groups follow the vector's own address.
                const auto want_ip = model32fc(x, reinterpret_cast<uintptr_t>(s), level, greater);
                // The in-place half goes through the functions with a fixed relation, the other
                // half through the relation code, so both kinds of entry point meet the model.
                if (greater) ASSERT_EQ(qrxsThreshold_GT_32fc_I(s, int(n), level), qrxsSuccess);
                else ASSERT_EQ(qrxsThreshold_LT_32fc_I(s, int(n), level), qrxsSuccess);
                for (size_t i = 0; i < n; ++i) ASSERT_TRUE(same_or_nan(get(s, i), want_ip[i])) << "in place n " << n << " i " << i;
                ASSERT_TRUE(sa.intact());
            }
        }
    }
}

TEST(ThresholdMagnitude, Clamp32fcWorkedValuesAndBound) {
    // (3, 4) at level 2.5 under greater gives (1.5, 2) within about 2^-21.
    const qrxs32fc z{3.0f, 4.0f};
    qrxs32fc d;
    ASSERT_EQ(qrxsThreshold_GT_32fc(&z, &d, 1, 2.5f), qrxsSuccess);
    EXPECT_NEAR(d.re, 1.5, 1.5 * 0x1p-20);
    EXPECT_NEAR(d.im, 2.0, 2.0 * 0x1p-20);
    ASSERT_EQ(qrxsThreshold_LT_32fc(&z, &d, 1, 10.0f), qrxsSuccess);
    // (3, 4) is stretched by 2 to about (6, 8), whose magnitude is 10.
    EXPECT_NEAR(std::hypot(double(d.re), double(d.im)), 10.0, 10.0 * 0x1p-20);
    const qrxs32fc zero{-0.0f, -0.0f};
    ASSERT_EQ(qrxsThreshold_LT_32fc(&zero, &d, 1, 2.0f), qrxsSuccess);
    EXPECT_NEAR(d.re, 2.0, 2.0 * 0x1p-20);
    EXPECT_TRUE(d.im == 0.0f && std::signbit(d.im));  // the imaginary zero keeps its sign
}

// ---- level zero, validation --------------------------------------------------------------------

TEST(ThresholdMagnitude, LevelZeroAndValidation) {
    const qrxs16sc a[3] = {{1, 2}, {-32768, -32768}, {0, 0}};
    const qrxs32fc b[3] = {{1.0f, NAN}, {-0.0f, 3.0f}, {INFINITY, 2.0f}};
    qrxs16sc da[3];
    qrxs32fc db[3];
    ASSERT_EQ(qrxsThreshold_16sc(a, da, 3, 0, 0), qrxsSuccess);
    EXPECT_EQ(std::memcmp(a, da, sizeof a), 0);
    ASSERT_EQ(qrxsThreshold_GT_16sc(a, da, 3, 0), qrxsSuccess);
    for (auto z : da) EXPECT_TRUE(z.re == 0 && z.im == 0);
    for (float l : {0.0f, -0.0f}) {
        // At level zero less is a plain copy, even for the NaN that a positive level would cut;
        // greater writes +0 everywhere, also over NaN, infinity and -0. Level -0.0 must behave the
        // same.
        ASSERT_EQ(qrxsThreshold_32fc(b, db, 3, l, 0), qrxsSuccess);
        EXPECT_EQ(std::memcmp(b, db, sizeof b), 0);
        ASSERT_EQ(qrxsThreshold_32fc(b, db, 3, l, 4), qrxsSuccess);
        for (auto z : db) EXPECT_TRUE(same_bits(z.re, 0.0f) && same_bits(z.im, 0.0f));
    }
    qrxs16sc sa[1] = {{5, 5}};
    qrxs32fc sb[1] = {{5, 5}};
    EXPECT_EQ(qrxsThreshold_16sc(nullptr, da, 0, 1, 9), qrxsErrNullPtr);
    EXPECT_EQ(qrxsThreshold_16sc(a, nullptr, 1, 1, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsThreshold_16sc_I(sa, 0, 1, 0), qrxsErrSize);
    for (int rel : {1, 2, 3, -1}) {
        // The level is negative too, so this shows that the relation code is checked before the
        // level.
        EXPECT_EQ(qrxsThreshold_16sc(a, da, 1, -1, rel), qrxsErrArgRange);
        EXPECT_EQ(qrxsThreshold_32fc_I(sb, 1, -1.0f, rel), qrxsErrArgRange);
    }
    EXPECT_EQ(qrxsThreshold_16sc(a, da, 1, -1, 4), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_LT_16sc_I(sa, 1, -1), qrxsErrNegativeLevel);
    // The square of -1e-30f underflows to zero in float, so the check has to look at the level
    // itself.
    EXPECT_EQ(qrxsThreshold_GT_32fc(b, db, 1, -1e-30f), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_LT_32fc_I(sb, 1, -2.0f), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_32fc(nullptr, db, 1, 1.0f, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsThreshold_GT_32fc_I(sb, -3, 1.0f), qrxsErrSize);
    EXPECT_TRUE(sa[0].re == 5 && sb[0].re == 5.0f);  // nothing written on an error
}

}  // namespace
