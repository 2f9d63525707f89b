// Integer exponentials against MPFR: every 16-bit value and a 32-bit set around each scale
// factor's window (where results are neither 0 nor saturated), lengths, offsets, worked values.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "qrxs.h"
#include "roots_harness.h"
#include "support/fpstate.h"
#include "support/mpfr_ref.h"

namespace {

// floor(e^x * 2^-sf + 1/2) saturated at top, as e^(x - sf ln 2) in 300 bits.
int64_t exact_exp(int64_t x, int64_t sf, int64_t top) {
    // This screen settles results far outside the range without MPFR. The error of the double
    // estimate cannot matter, because the result turns nonzero near -0.69 and passes INT_MAX near
    // 21.5, both far from the limits of -60 and 60.
    const double rough = double(x) - double(sf) * 0.6931471805599453;
    if (rough > 60) return top;
    if (rough < -60) return 0;
    qrxs_test::MpfrValue t(300), l(300);
    mpfr_const_log2(l.get(), MPFR_RNDN);
    mpfr_mul_si(l.get(), l.get(), long(sf), MPFR_RNDN);
    mpfr_set_si(t.get(), long(x), MPFR_RNDN);
    mpfr_sub(t.get(), t.get(), l.get(), MPFR_RNDN);
    mpfr_exp(t.get(), t.get(), MPFR_RNDN);
    // Adding a half and taking the floor rounds to nearest. For x = -11 and sf = -16, e^-11 *
    // 65536 = 1.09, plus 0.5 is 1.59, which gives 1; for x = -12 it is 0.40, then 0.90, which
    // gives 0.
    mpfr_add_d(t.get(), t.get(), 0.5, MPFR_RNDN);
    mpfr_floor(t.get(), t.get());
    // The comparison is made in MPFR before the conversion, so a value above top never has to fit
    // the integer type.
    if (mpfr_cmp_si(t.get(), long(top)) >= 0) return top;
    return mpfr_get_si(t.get(), MPFR_RNDN);
}

// Table scale factors, their edges, the floating paths and the extremes.
const int kScales[] = {INT_MIN, -47000, -1100, -601, -600, -45, -32, -31, -30, -17, -16, -15, -3, -1, 0,
                       1, 2, 15, 16, 17, 31, 32, 45, 600, 601, 1100, 20000, 47000, INT_MAX};

TEST(ExpInt, Every16BitValue) {
    std::vector<int16_t> in(65536), out(65536);
    for (int i = 0; i < 65536; ++i) in[i] = int16_t(i - 32768);
    for (int sf : kScales) {
        // The state is read just before and just after the library call, so the floating-point
        // work of exact_exp stays outside the comparison.
        const auto before = qrxs_test::capture_fp_state();
        ASSERT_EQ(qrxsSuccess, qrxsExp_16s_Sfs(in.data(), out.data(), 65536, sf));
        ASSERT_EQ(before, qrxs_test::capture_fp_state());
        for (int i = 0; i < 65536; ++i) ASSERT_EQ(exact_exp(in[i], sf, 32767), out[i]) << in[i] << " sf " << sf;
        // out has just been checked against the reference, so comparing with it is enough for the
        // in-place form.
        auto again = in;
        ASSERT_EQ(qrxsSuccess, qrxsExp_16s_ISfs(again.data(), 65536, sf));
        ASSERT_EQ(out, again) << "sf " << sf;
    }
}

// Each scale factor's window, a little either side, random values and the extremes, at every
// length and offset.
TEST(ExpInt, From32BitAgainstMpfr) {
    // The fixed seed makes every run use the same inputs.
    std::mt19937 rng(7);
    for (int sf : kScales) {
        std::vector<int32_t> in;
        // mid is the x where e^x * 2^-sf is about 1. Results become nonzero just below it and
        // saturate about 21.5 above it, so the span from -30 to 40 crosses both edges. For sf =
        // 31, mid is 21.
        const int64_t mid = std::llround(double(sf) * 0.6931471805599453);
        for (int64_t d = -30; d <= 40; ++d)
            if (mid + d >= INT_MIN && mid + d <= INT_MAX) in.push_back(int32_t(mid + d));
        for (int x = -50; x <= 50; ++x) in.push_back(x);
        // The random shift of 0 to 31 bits spreads the values over all magnitudes; without it
        // nearly all would be huge.
        for (int i = 0; i < 60; ++i) in.push_back(int32_t(rng()) >> (rng() % 32));
        in.insert(in.end(), {INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1});
        // Shuffling mixes extremes with ordinary values, so a short prefix is not just the low end
        // of the window.
        std::shuffle(in.begin(), in.end(), rng);
        std::vector<int32_t> want(in.size());
        for (size_t i = 0; i < in.size(); ++i) want[i] = int32_t(exact_exp(in[i], sf, INT_MAX));
        roots_test::run_placed<int32_t, int32_t>(
            in, [&](const int32_t* s, int32_t* d, size_t n) { return qrxsExp_32s_Sfs(s, d, int(n), sf); },
            [&](const std::vector<int32_t>& out, size_t n, int st) {
                ASSERT_EQ(qrxsSuccess, st);
                for (size_t i = 0; i < n; ++i) ASSERT_EQ(want[i], out[i]) << in[i] << " sf " << sf;
            });
        std::vector<int32_t> io = in;
        ASSERT_EQ(qrxsSuccess, qrxsExp_32s_ISfs(io.data(), int(io.size()), sf));
        ASSERT_EQ(want, io) << "sf " << sf;
    }
    // The 16-bit kernels at every length and offset too.
    std::vector<int16_t> in16;
    // These values run from -25 to 34, which gives zeros, ordinary results and saturated ones at
    // each scale factor below.
    for (int i = 0; i < 300; ++i) in16.push_back(int16_t(int(rng() % 60) - 25));
    for (int sf : {-16, -5, 0, 9, 16}) {
        roots_test::run_placed<int16_t, int16_t>(
            in16, [&](const int16_t* s, int16_t* d, size_t n) { return qrxsExp_16s_Sfs(s, d, int(n), sf); },
            [&](const std::vector<int16_t>& out, size_t n, int st) {
                ASSERT_EQ(qrxsSuccess, st);
                for (size_t i = 0; i < n; ++i) ASSERT_EQ(exact_exp(in16[i], sf, 32767), out[i]) << in16[i];
            });
    }
}

TEST(ExpInt, WorkedValuesAndErrors) {
    // e^10 = 22026.5 rounds down to 22026, while e^11 = 59874 is over the 16-bit limit and
    // saturates.
    struct Case16 { int16_t x; int sf; int16_t want; } c16[] = {
        {10, 0, 22026}, {11, 0, 32767}, {-1, 0, 0}, {-12, -16, 0}, {-11, -16, 1}, {0, 17, 0}};
    for (auto c : c16) {
        // An exponential is never negative, so a leftover -7 would show that nothing was written.
        int16_t r = -7;
        EXPECT_EQ(qrxsSuccess, qrxsExp_16s_Sfs(&c.x, &r, 1, c.sf));
        EXPECT_EQ(c.want, r) << c.x << " sf " << c.sf;
    }
    // The last four rows sit on either side of a half: e^-22 * 2^31 = 0.599 gives 1 and e^-23 *
    // 2^31 = 0.220 gives 0; e^21 / 2^31 = 0.614 gives 1 and e^20 / 2^31 = 0.226 gives 0.
    struct Case32 { int32_t x; int sf; int32_t want; } c32[] = {
        {21, 0, 1318815734}, {22, 0, INT_MAX}, {-22, -31, 1}, {-23, -31, 0}, {21, 31, 1}, {20, 31, 0}};
    for (auto c : c32) {
        int32_t r = -7;
        // The assignment yields r itself, so its address is passed after the input has been stored
        // there, as the in-place form needs.
        EXPECT_EQ(qrxsSuccess, qrxsExp_32s_ISfs(&(r = c.x), 1, c.sf));
        EXPECT_EQ(c.want, r) << c.x << " sf " << c.sf;
    }
    int16_t a = 1;
    int32_t b = 1;
    EXPECT_EQ(qrxsErrNullPtr, qrxsExp_16s_Sfs(nullptr, &a, 1, 0));
    // With both a null pointer and a zero length, the pointer error wins.
    EXPECT_EQ(qrxsErrNullPtr, qrxsExp_16s_ISfs(nullptr, 0, 0));
    EXPECT_EQ(qrxsErrNullPtr, qrxsExp_32s_Sfs(&b, nullptr, 1, 0));
    EXPECT_EQ(qrxsErrSize, qrxsExp_32s_ISfs(&b, 0, 0));
    EXPECT_EQ(qrxsErrSize, qrxsExp_16s_Sfs(&a, &a, -1, 0));
    // a was passed as a destination in failing calls, so it must still hold its first value.
    EXPECT_EQ(1, a);
    EXPECT_EQ(1, b);
}

}  // namespace
