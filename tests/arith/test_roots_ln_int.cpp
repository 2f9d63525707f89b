// Integer logarithms against MPFR: every positive 16-bit value over the scale factors where
// results change, 32-bit values around the rounding boundaries, warnings and worked values.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "qrxs.h"
#include "roots_harness.h"
#include "support/int128.h"
#include "support/mpfr_ref.h"

namespace {

// round(ln x * 2^-sf) by MPFR, saturated to T.
template <class T>
T exact_ln(int64_t x, int sf) {
    if (x <= 0) return std::numeric_limits<T>::min();
    if (sf > 64) return 0;
    if (sf < -64) return x == 1 ? T(0) : std::numeric_limits<T>::max();
    qrxs_test::MpfrValue v(200);
    mpfr_set_si(v.get(), long(x), MPFR_RNDN);
    mpfr_log(v.get(), v.get(), MPFR_RNDN);
    mpfr_mul_2si(v.get(), v.get(), -sf, MPFR_RNDN);
    mpfr_round(v.get(), v.get());  // never a tie for x > 1
    if (mpfr_cmp_d(v.get(), 4e18) > 0) return std::numeric_limits<T>::max();
    return qrxs_test::saturate<T>(mpfr_get_sj(v.get(), MPFR_RNDN));
}

// The warning of the first non-positive element among the first n.
int first_offence(const std::vector<int32_t>& v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (v[i] <= 0) return v[i] == 0 ? qrxsWarnLnZero : qrxsWarnLnNegative;
    return qrxsSuccess;
}

TEST(LnInt, Every16BitValue) {
    std::vector<int16_t> in(65536), out(65536);
    for (int i = 0; i < 65536; ++i) in[i] = int16_t(i - 32768);
    std::vector<int16_t> want(65536);
    for (int sf : {INT_MIN, -20, -16, -15, -14, -13, -10, -5, -1, 0, 1, 2, 3, 4, 5, 6, INT_MAX}) {
        // The first element is -32768: the warning is WarnLnNegative.
        ASSERT_EQ(qrxsWarnLnNegative, qrxsLn_16s_Sfs(in.data(), out.data(), 65536, sf));
        for (int i = 0; i < 65536; ++i) ASSERT_EQ(exact_ln<int16_t>(in[i], sf), out[i]) << in[i] << " sf " << sf;
        auto again = in;
        ASSERT_EQ(qrxsWarnLnNegative, qrxsLn_16s_ISfs(again.data(), 65536, sf));
        ASSERT_EQ(out, again);
    }
}

TEST(LnInt, WorkedValuesAndWarnings) {
    int16_t a[3] = {5, 0, -3}, r[3];
    EXPECT_EQ(qrxsWarnLnZero, qrxsLn_16s_Sfs(a, r, 3, 0));
    EXPECT_EQ(2, r[0]);
    EXPECT_EQ(-32768, r[1]);
    EXPECT_EQ(-32768, r[2]);
    int16_t b[2] = {-3, 0};
    EXPECT_EQ(qrxsWarnLnNegative, qrxsLn_16s_ISfs(b, 2, 0));
    int16_t c[2] = {2, 2981};
    EXPECT_EQ(qrxsSuccess, qrxsLn_16s_ISfs(c, 2, 4));
    EXPECT_EQ(0, c[0]);
    EXPECT_EQ(1, c[1]);
    int16_t d[1] = {2};
    EXPECT_EQ(qrxsSuccess, qrxsLn_16s_ISfs(d, 1, -15));
    EXPECT_EQ(22713, d[0]);
    // 32-bit: round(ln 8 / 4) = round(0.52) = 1, where halving the rounded log twice gave 0.
    int32_t e[3] = {8, 1, 0}, s[3];
    EXPECT_EQ(qrxsWarnLnZero, qrxsLn_32s_Sfs(e, s, 3, 2));
    EXPECT_EQ(1, s[0]);
    EXPECT_EQ(0, s[1]);
    EXPECT_EQ(INT_MIN, s[2]);
    EXPECT_EQ(qrxsSuccess, qrxsLn_32s_Sfs(e, s, 2, 0));
    EXPECT_EQ(2, s[0]);
    int32_t big[1] = {INT_MAX};
    EXPECT_EQ(qrxsSuccess, qrxsLn_32s_ISfs(big, 1, -30));  // saturates at 2^31 - 1
    EXPECT_EQ(INT_MAX, big[0]);
    EXPECT_EQ(qrxsErrNullPtr, qrxsLn_32s_Sfs(nullptr, s, 1, 0));
    EXPECT_EQ(qrxsErrNullPtr, qrxsLn_16s_ISfs(nullptr, 1, 0));
    EXPECT_EQ(qrxsErrSize, qrxsLn_32s_ISfs(e, 0, 0));
    EXPECT_EQ(qrxsErrSize, qrxsLn_16s_Sfs(a, r, -1, 0));
}

// 32-bit values: random, powers of two, and the integers on both sides of each rounding
// boundary e^((k + 1/2) 2^sf), for each scale factor; every length and offset.
TEST(LnInt, From32BitAgainstMpfr) {
    std::mt19937 rng(41);
    for (int sf : {-26, -20, -12, -5, -1, 0, 1, 2, 3, 4, 5}) {
        std::vector<int32_t> in;
        for (int i = 0; i < 300; ++i) in.push_back(int32_t(rng() >> (1 + rng() % 31)));
        for (int k = 0; k < 30; ++k) {
            const long double b = std::exp((k + 0.5L) * std::ldexp(1.0L, sf));
            if (b > 2.1e9L) break;
            for (int64_t d = -1; d <= 1; ++d)
                if (int64_t(b) + d > 0) in.push_back(int32_t(int64_t(b) + d));
        }
        for (int k = 1; k < 31; ++k) {  // fine boundaries near 2^k for negative sf
            const double l = k * std::log(2.0) * std::ldexp(1.0, -sf);
            const double x = std::exp((std::floor(l) + 0.5) * std::ldexp(1.0, sf));
            for (int64_t d = -1; d <= 1; ++d)
                if (x + d >= 1 && x + d < 2147483647.0) in.push_back(int32_t(int64_t(x) + d));
        }
        in.push_back(-5);
        in.push_back(INT_MAX);
        roots_test::run_placed<int32_t, int32_t>(
            in, [&](const int32_t* s, int32_t* d, size_t n) { return qrxsLn_32s_Sfs(s, d, int(n), sf); },
            [&](const std::vector<int32_t>& out, size_t n, int st) {
                ASSERT_EQ(first_offence(in, n), st);
                for (size_t i = 0; i < n; ++i) ASSERT_EQ(exact_ln<int32_t>(in[i], sf), out[i]) << in[i] << " sf " << sf;
            });
        std::vector<int32_t> out(in.size());
        ASSERT_EQ(first_offence(in, in.size()), qrxsLn_32s_Sfs(in.data(), out.data(), int(in.size()), sf));
        for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(exact_ln<int32_t>(in[i], sf), out[i]) << in[i] << " sf " << sf;
    }
}

}  // namespace
