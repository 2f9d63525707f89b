// Integer division by a constant and of a 16u constant by a vector, against exact 128-bit
// quotients. Where a path multiplies by a rounded factor, a quotient within the factor's error
// of a half-way point may come out on either side of it; everywhere else it must be exact.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "arith/div_harness.h"
#include "arith/div_ref.h"
#include "qrxs.h"
#include "support/fpstate.h"

namespace {

using div_test::near_tie;
using div_test::Rnd;
using div_test::scaled_quotient;
using qrxs_test::i128;

// The seed fixes the sequence, so a failing element shows up again at the same index on the next
// run.
template <class T>
std::vector<T> values(size_t n, uint32_t seed) {
    arith_test::Values<T> gen(seed);
    std::vector<T> v(n);
    for (auto& x : v) x = gen();
    return v;
}

// 145 factors in all. The sweep covers shifts past the width of the 16-bit types in both
// directions, and the four outliers test the range handling: INT32_MIN has no positive counterpart
// in int, so it cannot be negated before it has been clamped.
std::vector<int> scale_factors() {
    std::vector<int> s;
    for (int i = -70; i <= 70; ++i) s.push_back(i);
    for (int i : {-1000, 1000, INT32_MIN, INT32_MAX}) s.push_back(i);
    return s;
}

// got is the exact quotient, or one beside it when the quotient lies within 2^-rel of a tie.
template <class T>
void expect_quotient(T got, int64_t x, int64_t d, int s, int rel) {
    // With rel = 22, 91 / 14 = 6.5 lets both 6 and 7 through, while a quotient of 7.25 must give
    // exactly 7. A larger rel narrows the zone around the tie in which a neighbour is accepted.
    const T want = scaled_quotient<T>(x, d, s);
    if (got == want) return;
    // near_tie is only consulted for scale factors between -89 and 89. Beyond them no neighbour is
    // accepted, so a mismatch fails at once.
    const bool near = s > -90 && s < 90 && near_tie(x, d, s, rel);
    EXPECT_TRUE(near && std::abs(int64_t(got) - int64_t(want)) == 1)
        << x << " / " << d << " sf " << s << ": " << int64_t(got) << " for " << int64_t(want);
}

// 255 constants, 28 scale factors and 256 elements cover the whole 8-bit input space for these
// factors, so no tolerance for ties is needed here.
TEST(DivC8u, ExhaustiveExactInTheDefaultMode) {
    std::vector<uint8_t> src(256), dst(256), sd(256);
    for (int i = 0; i < 256; ++i) src[i] = uint8_t(i);
    for (int val = 1; val < 256; ++val) {
        for (int s = -17; s <= 10; ++s) {
            ASSERT_EQ(qrxsDivC_8u_Sfs(src.data(), uint8_t(val), dst.data(), 256, s), 0);
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(dst[i], scaled_quotient<uint8_t>(i, val, s)) << i << " / " << val << " sf " << s;
            // The in-place call overwrites its input, so sd is refilled for each scale factor. Its
            // result is compared with dst, which has just been checked against the reference.
            sd = src;
            ASSERT_EQ(qrxsDivC_8u_ISfs(uint8_t(val), sd.data(), 256, s), 0);
            ASSERT_EQ(sd, dst);
        }
    }
    // Under truncation the products convert toward zero: within one of the exact quotient.
    qrxs_test::ScopedMxcsr tz(0x7f80);
    for (int val : {7, 14, 30, 122, 255}) {
        ASSERT_EQ(qrxsDivC_8u_Sfs(src.data(), uint8_t(val), dst.data(), 256, 0), 0);
        for (int i = 0; i < 256; ++i) {
            const int exact = scaled_quotient<uint8_t>(i, val, 0, Rnd::Zero);
            // Only one below is tolerated, never one above. If the rounded factor is a little
            // under 1/7, the product for 7 / 7 lands just below 1 and truncates to 0, although the
            // exact quotient is 1.
            EXPECT_TRUE(dst[i] == exact || dst[i] + 1 == exact) << i << " / " << val;
        }
    }
}

TEST(DivC16, EveryScaleFactor) {
    const auto x16s = values<int16_t>(400, 1);
    const auto x16u = values<uint16_t>(400, 2);
    std::vector<int16_t> y16s(400), sd16s(400);
    std::vector<uint16_t> y16u(400), sd16u(400);
    // The constants include both ends of the signed range, powers of two, whose reciprocals are
    // exact, and values such as 3, 14 and 255, whose reciprocals have to be rounded.
    for (int val : {1, -1, 2, 3, -7, 14, 255, 16718, -32768, 32767}) {
        for (int s : scale_factors()) {
            ASSERT_EQ(qrxsDivC_16s_Sfs(x16s.data(), int16_t(val), y16s.data(), 400, s), 0);
            for (size_t i = 0; i < 400; ++i) expect_quotient<int16_t>(y16s[i], x16s[i], val, s, 22);
            sd16s = x16s;
            ASSERT_EQ(qrxsDivC_16s_ISfs(int16_t(val), sd16s.data(), 400, s), 0);
            ASSERT_EQ(sd16s, y16s);
            // uint16_t(-1) would be 65535 while the reference would still divide by -1, so the
            // unsigned forms run for positive constants only.
            if (val <= 0) continue;
            ASSERT_EQ(qrxsDivC_16u_Sfs(x16u.data(), uint16_t(val), y16u.data(), 400, s), 0);
            for (size_t i = 0; i < 400; ++i) expect_quotient<uint16_t>(y16u[i], x16u[i], val, s, 22);
            sd16u = x16u;
            ASSERT_EQ(qrxsDivC_16u_ISfs(uint16_t(val), sd16u.data(), 400, s), 0);
            ASSERT_EQ(sd16u, y16u);
            // expect_quotient reports without stopping the test, so this return keeps one bad
            // scale factor from filling the log with those that follow.
            if (testing::Test::HasFailure()) return;
        }
    }
}

TEST(DivC16, WorkedValues) {
    uint16_t u = 91, uy;
    ASSERT_EQ(qrxsDivC_16u_Sfs(&u, 14, &uy, 1, 0), 0);
    EXPECT_EQ(uy, 7);  // 6.5 by a factor just above 1/14
    uint16_t three[2] = {3, 5}, out[2];
    // A scale factor of 1 halves the quotient: 3 / 2 = 1.5 and 5 / 2 = 2.5 both go to the even
    // neighbour 2. Rounding halves up would give 3 for the second.
    ASSERT_EQ(qrxsDivC_16u_Sfs(three, 1, out, 2, 1), 0);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 2);
    uint16_t big = 40000;
    // A negative scale factor multiplies: 40000 * 2 = 80000 exceeds the type and saturates at
    // 65535 instead of wrapping to 14464.
    ASSERT_EQ(qrxsDivC_16u_Sfs(&big, 1, out, 1, -1), 0);
    EXPECT_EQ(out[0], 65535);
    uint16_t keep[2] = {17, 4};
    ASSERT_EQ(qrxsDivC_16u_ISfs(1, keep, 2, 0), 0);
    EXPECT_EQ(keep[0], 17);
    int16_t s16[3] = {5, -5, 0}, y16[3];
    // The scaled quotients are -2.5 * 2^31 and 2.5 * 2^31, far outside 16 bits, so the sign of the
    // quotient picks the limit. Zero has no sign to saturate by and stays 0.
    ASSERT_EQ(qrxsDivC_16s_Sfs(s16, -2, y16, 3, -31), 0);
    EXPECT_EQ(y16[0], -32768);
    EXPECT_EQ(y16[1], 32767);
    EXPECT_EQ(y16[2], 0);
    int16_t m[2] = {-32768, 32767};
    // -32768 / -1 is 32768, already one past the maximum before scaling. The result must be the
    // positive limit, not a wrapped -32768.
    ASSERT_EQ(qrxsDivC_16s_Sfs(m, -1, y16, 1, -16), 0);
    EXPECT_EQ(y16[0], 32767);
    // 32767 / 32768 is just under 1 and rounds up to 1; a plain right shift by 15 would give 0.
    ASSERT_EQ(qrxsDivC_16s_Sfs(m + 1, 1, y16, 1, 15), 0);
    EXPECT_EQ(y16[0], 1);
}

// The complex quotient src / val: exact, or either neighbour at an exact half-integer part.
void expect_16sc(const qrxs16sc& x, const qrxs16sc& v, const qrxs16sc& got, int s) {
    // The quotient is x times the conjugate of v over |v|^2, and both parts share this
    // denominator. 64 bits are needed: for v = (-32768, -32768) the sum is 2^31, one more than a
    // 32-bit int holds. With x = (2, 4) and v = (1, 1) the numerators are 6 and 2 over 2, so the
    // result is (3, 1).
    const int64_t m = int64_t(v.re) * v.re + int64_t(v.im) * v.im;
    const int64_t re = int64_t(x.re) * v.re + int64_t(x.im) * v.im;
    const int64_t im = int64_t(x.im) * v.re - int64_t(x.re) * v.im;
    expect_quotient<int16_t>(got.re, re, m, s, 0);
    expect_quotient<int16_t>(got.im, im, m, s, 0);
}

TEST(DivC16sc, EveryScaleFactor) {
    const size_t n = 300;
    auto p = values<int16_t>(2 * n, 3);
    // Sets the first element to (-32768, -32768). Against the constant with the same parts, its
    // real numerator reaches 2^31, the largest a pair of 16-bit parts can produce.
    p[0] = p[1] = -32768;
    const auto* x = reinterpret_cast<const qrxs16sc*>(p.data());
    std::vector<qrxs16sc> y(n), sd(n);
    const qrxs16sc vals[] = {{1, 0}, {0, 1}, {-32768, -32768}, {-32768, 5}, {3, -32768}, {1, 2}, {-1, 0}, {32767, 32767}, {-7, 1234}};
    for (const auto& v : vals) {
        SCOPED_TRACE(testing::Message() << "val " << v.re << "," << v.im);
        for (int s : scale_factors()) {
            ASSERT_EQ(qrxsDivC_16sc_Sfs(x, v, y.data(), int(n), s), 0);
            for (size_t i = 0; i < n; ++i) expect_16sc(x[i], v, y[i], s);
            // Four bytes per element: two 16-bit parts.
            std::memcpy(sd.data(), x, 4 * n);
            ASSERT_EQ(qrxsDivC_16sc_ISfs(v, sd.data(), int(n), s), 0);
            ASSERT_EQ(0, std::memcmp(sd.data(), y.data(), 4 * n));
            if (testing::Test::HasFailure()) return;
        }
    }
    qrxs16sc e[2] = {{0, 0}, {1, -1}}, f[2];
    // 1 * 2^17 = 131072 saturates each part by its own sign, while the zero element stays zero.
    ASSERT_EQ(qrxsDivC_16sc_Sfs(e, qrxs16sc{1, 0}, f, 2, -17), 0);
    EXPECT_EQ(f[0].re, 0);
    EXPECT_EQ(f[1].re, 32767);
    EXPECT_EQ(f[1].im, -32768);
    // A zero constant is an error at each of these factors, including -40 and 20, where nonzero
    // elements would all saturate or vanish. The divisor check therefore has to come before any
    // shortcut based on the scale factor.
    for (int s : {-40, -17, 0, 20}) EXPECT_EQ(qrxsDivC_16sc_Sfs(e, qrxs16sc{0, 0}, f, 2, s), -10);
}

// x * 2^-s / val for 64s: exact in 128 bits for |s| <= 62, by sign beyond.
int64_t ref64(int64_t x, int64_t v, int s) {
    // Zero must be handled first: the sign test two lines down would take it for a negative value
    // and return INT64_MIN for a positive divisor.
    if (x == 0) return 0;
    // |x / v| is at most 2^63, so after scaling by 2^-64 at most one half is left, and a half
    // rounds to the even 0.
    if (s >= 64) return 0;
    // The smallest nonzero |x / v| exceeds 2^-64, and a nonzero quotient is at least 1 / 2^63.
    // Scaled by 2^127 that is 2^64 or more, beyond either limit, so the signs alone decide.
    if (s <= -127) return (x > 0) == (v > 0) ? INT64_MAX : INT64_MIN;
    return scaled_quotient<int64_t>(x, v, s);
}

TEST(DivC64s, ExtendedPrecisionQuotients) {
    const size_t n = 300;
    const auto x = values<int64_t>(n, 4);
    std::vector<int64_t> y(n);
    // These four take the sign and zero branches of ref64; the loop adds the 125 factors for which
    // the 128-bit quotient is formed.
    std::vector<int> sfs = {-200, 200, INT32_MIN, INT32_MAX};
    for (int s = -62; s <= 62; ++s) sfs.push_back(s);
    for (int64_t v : {int64_t(1), int64_t(-1), int64_t(2), int64_t(1862), int64_t(-3), INT64_MAX, INT64_MIN, int64_t(1) << 40}) {
        for (int s : sfs) {
            y = x;
            // The control word belongs to the caller. Whatever precision or rounding the division
            // sets for itself has to be undone before it returns, or later x87 code in the same
            // thread would change its results.
            const auto before = qrxs_test::capture_fp_state();
            ASSERT_EQ(qrxsDivC_64s_ISfs(v, y.data(), int(n), s), 0);
            ASSERT_EQ(qrxs_test::capture_fp_state().x87_cw, before.x87_cw);
            for (size_t i = 0; i < n; ++i) {
                const int64_t want = ref64(x[i], v, s);
                if (y[i] == want) continue;
                // the rounded reciprocal may move a product off a tie of large magnitude
                ASSERT_TRUE(s > -63 && s < 63 && near_tie(x[i], v, s, 62) && (y[i] - want == 1 || want - y[i] == 1))
                    << x[i] << " / " << v << " sf " << s << ": " << y[i] << " for " << want;
            }
        }
    }
    int64_t e[4] = {INT64_MIN, 3, 5, int64_t(1) << 62};
    // The length is 1, so only INT64_MIN is divided. Its negation, 2^63, does not fit and
    // saturates to INT64_MAX.
    ASSERT_EQ(qrxsDivC_64s_ISfs(-1, e, 1, 0), 0);
    EXPECT_EQ(e[0], INT64_MAX);
    // 1.5 and 2.5 both round to the even 2.
    ASSERT_EQ(qrxsDivC_64s_ISfs(2, e + 1, 2, 0), 0);
    EXPECT_EQ(e[1], 2);
    EXPECT_EQ(e[2], 2);
    // 2^62 doubled is 2^63, one more than the maximum.
    ASSERT_EQ(qrxsDivC_64s_ISfs(1, e + 3, 1, -1), 0);
    EXPECT_EQ(e[3], INT64_MAX);
    // A zero constant saturates by sign whatever the contents, with the warning.
    int64_t z[3] = {5, -5, 0}, zz[2] = {0, 0};
    // Status 6 is a warning: unlike the negative error codes, it comes with written results. The
    // narrower types above refuse a zero constant with -10 instead.
    ASSERT_EQ(qrxsDivC_64s_ISfs(0, z, 3, 7), 6);
    EXPECT_EQ(z[0], INT64_MAX);
    EXPECT_EQ(z[1], INT64_MIN);
    EXPECT_EQ(z[2], 0);
    // The warning comes from the constant, not from the elements: it is returned even when all of
    // them are 0.
    EXPECT_EQ(qrxsDivC_64s_ISfs(0, zz, 2, 0), 6);
    // The caller's x87 rounding (toward zero here) decides the conversion.
    qrxs_test::ScopedX87ControlWord tz(0x0F7F);
    int64_t t[2] = {7, -7};
    // 7 / 2 = 3.5 and -3.5 truncate to 3 and -3; rounding to even would give 4 and -4. The
    // function therefore has to convert under the caller's rounding mode and not under one of its
    // own.
    ASSERT_EQ(qrxsDivC_64s_ISfs(2, t, 2, 0), 0);
    EXPECT_EQ(t[0], 3);
    EXPECT_EQ(t[1], -3);
    EXPECT_EQ(qrxs_test::get_x87_cw(), 0x0F7F);
}

TEST(DivCRev16u, EveryElementInBothModes) {
    std::vector<uint16_t> src(65536), dst(65536);
    for (size_t i = 0; i < 65536; ++i) src[i] = uint16_t(i);
    for (Rnd mode : {Rnd::Even, Rnd::Zero}) {
        // The two control words differ only in the rounding field. The guard is local to the loop
        // body, so the calls after the loop run in the mode the test started with.
        qrxs_test::ScopedMxcsr m(mode == Rnd::Even ? 0x1f80 : 0x7f80);
        for (int v : {1, 3, 100, 32767, 65535}) {
            // Warning 6 is due because src[0] is 0. That element saturates to 65535, and the
            // division still continues with the rest.
            ASSERT_EQ(qrxsDivCRev_16u(src.data(), uint16_t(v), dst.data(), 65536), 6);
            EXPECT_EQ(dst[0], 65535);
            // The roles are reversed: the constant is the dividend and the element the divisor.
            // Starting at 1 keeps zero divisors away from the reference.
            for (size_t i = 1; i < 65536; ++i)
                ASSERT_EQ(dst[i], scaled_quotient<uint16_t>(v, int64_t(i), 0, mode)) << v << " / " << i;
        }
    }
    // Starting at src + 1 leaves out the only zero divisor, so a zero constant gives plain zeros
    // and status 0. The next call includes that divisor and gets the warning back.
    ASSERT_EQ(qrxsDivCRev_16u(src.data() + 1, 0, dst.data(), 100), 0);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(dst[i], 0);
    ASSERT_EQ(qrxsDivCRev_16u(src.data(), 0, dst.data(), 100), 6);
    uint16_t two[2] = {0, 3};
    ASSERT_EQ(qrxsDivCRev_16u_I(100, two, 2), 6);
    EXPECT_EQ(two[0], 65535);
    EXPECT_EQ(two[1], 33);
}

// Lengths and alignments of the one-vector forms (the second vector of the run is unused).
template <class T, class F, class G>
void one_vector_layouts(F call, G expect, std::vector<T> src) {
    // The harness works on two vectors. This one has the same length as src and is ignored by the
    // callbacks, which only pass the first on.
    std::vector<T> unused(src.size());
    div_test::TwoVectorRun<T> run;
    run.out = [&](const T* a, const T*, T* c, int len) { return call(a, c, len); };
    // For the in-place layout the source is copied into c, and the same function then runs with c
    // as both source and destination. This tests full overlap of the out-of-place entry, not the
    // separate in-place entry.
    run.in = [&](const T* a, T* c, int len) {
        std::memcpy(c, a, size_t(len) * sizeof(T));
        return call(c, c, len);
    };
    // expect plays two parts. Called with true it only tells whether element i is a zero divisor;
    // called with false it checks the value. For types other than uint16_t the test short-circuits
    // to false, because their constants here are nonzero.
    run.zero = [&](size_t i) { return std::is_same_v<T, uint16_t> && expect(i, true); };
    run.check = [&](size_t i, const T* got) { expect(i, false, *got); };
    run.run(src, unused);
}

TEST(DivConstant, EveryLengthAndAlignment) {
    const auto s8 = values<uint8_t>(1001, 5);
    // A scale factor of -2 multiplies by 4, so 255 * 4 / 30 = 34 is the largest result and nothing
    // saturates.
    one_vector_layouts<uint8_t>([](const uint8_t* a, uint8_t* c, int len) { return qrxsDivC_8u_Sfs(a, 30, c, len, -2); },
                                [&](size_t i, bool, uint8_t got = 0) {
                                    EXPECT_EQ(got, scaled_quotient<uint8_t>(s8[i], 30, -2));
                                    return false;
                                },
                                s8);
    const auto s16 = values<int16_t>(1001, 6);
    // Here the elements are multiplied by 16 / -3: 100 gives -533, while 30000 would give -160000
    // and saturates. Both kinds of lane meet in one vector.
    one_vector_layouts<int16_t>([](const int16_t* a, int16_t* c, int len) { return qrxsDivC_16s_Sfs(a, -3, c, len, -4); },
                                [&](size_t i, bool, int16_t got = 0) {
                                    expect_quotient<int16_t>(got, s16[i], -3, -4, 22);
                                    return false;
                                },
                                s16);
    auto u16 = values<uint16_t>(1001, 7);
    // Zero divisors are planted near the front and far into the vector, so they fall at different
    // places of a block as length and alignment vary.
    for (size_t k : {3u, 17u, 40u, 66u, 700u}) u16[k] = 0;
    one_vector_layouts<uint16_t>([](const uint16_t* a, uint16_t* c, int len) { return qrxsDivCRev_16u(a, 40000, c, len); },
                                 [&](size_t i, bool zero_query, uint16_t got = 0) {
                                     if (zero_query) return u16[i] == 0;
                                     // The reference must not be asked for a division by zero, so
                                     // the saturated answer is chosen before it is called.
                                     EXPECT_EQ(got, u16[i] ? scaled_quotient<uint16_t>(40000, u16[i], 0) : 65535);
                                     return false;
                                 },
                                 u16);
}

TEST(DivConstantChecks, OrderOfTheChecks) {
    uint8_t b[2] = {1, 2};
    uint16_t u[2] = {1, 2};
    int16_t h[2] = {1, 2};
    qrxs16sc c[1] = {{1, 1}};
    int64_t w[1] = {1};
    // Calls with two faults pin the order: null pointer (-8) before length (-6) before zero
    // divisor (-10). Callers can observe this order, so it has to survive a rewrite.
    EXPECT_EQ(qrxsDivC_8u_Sfs(nullptr, 0, b, 1, 0), -8);
    EXPECT_EQ(qrxsDivC_8u_Sfs(b, 0, b, 0, 0), -6);
    EXPECT_EQ(qrxsDivC_8u_Sfs(b, 0, b, 1, 20), -10);
    EXPECT_EQ(qrxsDivC_8u_ISfs(0, nullptr, 1, 0), -8);
    EXPECT_EQ(qrxsDivC_16s_Sfs(h, 0, h, 1, -40), -10);
    EXPECT_EQ(qrxsDivC_16s_ISfs(1, h, 0, 0), -6);
    EXPECT_EQ(qrxsDivC_16sc_Sfs(c, qrxs16sc{0, 0}, nullptr, 1, 0), -8);
    EXPECT_EQ(qrxsDivC_16sc_ISfs(qrxs16sc{0, 0}, c, 1, 0), -10);
    // 16u: the shortcuts first, their fills answering for dst and len.
    EXPECT_EQ(qrxsDivC_16u_Sfs(nullptr, 3, u, 1, 17), -8);
    EXPECT_EQ(qrxsDivC_16u_Sfs(u, 3, nullptr, 1, 17), -8);
    EXPECT_EQ(qrxsDivC_16u_Sfs(u, 3, u, 0, 17), -6);
    // A zero constant wins over both shortcuts, the one that fills with zeros (17) and the one
    // that saturates (-32).
    EXPECT_EQ(qrxsDivC_16u_Sfs(u, 0, u, 1, 17), -10);
    EXPECT_EQ(qrxsDivC_16u_Sfs(u, 0, u, 1, -32), -10);
    EXPECT_EQ(qrxsDivC_16u_Sfs(u, 1, nullptr, 1, 0), -8);
    EXPECT_EQ(qrxsDivC_16u_ISfs(0, u, 1, 0), -10);
    EXPECT_EQ(qrxsDivC_16u_ISfs(3, nullptr, 1, 17), -8);
    uint16_t v[3] = {0, 5, 9};
    // Source and destination are the same vector. 5 / 3 * 2^32 saturates, but the zero element
    // must stay 0, so the shortcut cannot simply fill the vector with 65535.
    ASSERT_EQ(qrxsDivC_16u_Sfs(v, 3, v, 3, -32), 0);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 65535);
    // v now holds 0, 65535, 65535. 65535 / 3 * 2^-17 is about 0.17, so even the largest element
    // rounds to 0.
    ASSERT_EQ(qrxsDivC_16u_Sfs(v, 3, v, 3, 17), 0);
    EXPECT_EQ(v[1], 0);
    // For 64s a zero constant is only a warning, and the pointer and length errors come ahead of
    // it.
    EXPECT_EQ(qrxsDivC_64s_ISfs(0, nullptr, 1, 0), -8);
    EXPECT_EQ(qrxsDivC_64s_ISfs(0, w, 0, 0), -6);
    EXPECT_EQ(qrxsDivCRev_16u(u, 1, nullptr, 1), -8);
    EXPECT_EQ(qrxsDivCRev_16u_I(0, u, 0), -6);
}

}  // namespace
