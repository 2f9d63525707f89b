// Integer division with an explicit rounding mode: exact 128-bit references in each mode, under
// every rounding mode of the caller, which must hold again after the call.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "arith/div_harness.h"
#include "arith/div_ref.h"
#include "qrxs.h"
#include "support/fpstate.h"

namespace {

using div_test::Rnd;
using div_test::scaled_quotient;
using div_test::zero_divisor;

// The array order must match the numeric values cast to qrxsRoundMode, since expected() indexes it
// with the same integer that the calls pass.
constexpr Rnd kModes[] = {Rnd::Zero, Rnd::Even, Rnd::Away};  // by rndMode 0, 1, 2
constexpr uint32_t kCallerMxcsr[] = {0x1f80, 0x7f80, 0x5f80, 0x3f80};  // nearest, zero, up, down

// The parameters are divisors, dividends, results, length, rounding mode and scale factor.
template <class T>
using RoundFn = qrxsStatus (*)(const T*, const T*, T*, int, qrxsRoundMode, int);
// The second pointer holds the dividends on entry and the quotients on return.
template <class T>
using RoundFnI = qrxsStatus (*)(const T*, T*, int, qrxsRoundMode, int);

// A zero divisor is answered before the mode and scale factor are looked at, so that result is the
// same for all three modes.
template <class T>
T expected(T x, T d, int s, int mode) {
    return d == 0 ? zero_divisor<T>(x) : scaled_quotient<T>(x, d, s, kModes[mode]);
}

template <class T>
void every_case(RoundFn<T> out, RoundFnI<T> in, uint32_t seed) {
    const size_t n = 300;
    arith_test::Values<T> gen(seed);
    std::vector<T> d(n), x(n), y(n), sd(n);
    for (size_t i = 0; i < n; ++i) d[i] = gen(), x[i] = gen();
    // Guarantees a zero divisor whatever the generator returned, so that status 6 can be expected
    // from each call in the loops.
    d[7] = 0;
    for (uint32_t caller : kCallerMxcsr) {
        // Lives for one pass of the outer loop. The expected values depend on the mode argument
        // alone, so a kernel that rounded in the caller's mode would fail under one of the four
        // settings.
        qrxs_test::ScopedMxcsr m(caller);
        for (int mode = 0; mode < 3; ++mode) {
            for (int s = -70; s <= 70; ++s) {
                ASSERT_EQ(out(d.data(), x.data(), y.data(), int(n), qrxsRoundMode(mode), s), 6);
                // Compares just the two rounding control bits, as the call may leave exception
                // flags set in the rest of the register.
                ASSERT_EQ(qrxs_test::get_mxcsr() & 0x6000u, caller & 0x6000u);
                for (size_t i = 0; i < n; ++i)
                    ASSERT_EQ(y[i], expected(x[i], d[i], s, mode))
                        << int64_t(x[i]) << " / " << int64_t(d[i]) << " sf " << s << " mode " << mode << " caller " << caller;
                // The previous in-place call overwrote sd, so the dividends are restored before
                // each one.
                sd = x;
                ASSERT_EQ(in(d.data(), sd.data(), int(n), qrxsRoundMode(mode), s), 6);
                ASSERT_EQ(sd, y);
            }
        }
    }
    // With the zero divisors gone the status must be 0, also for factors far beyond those looped
    // over above. The quotients are not compared here.
    for (auto& v : d) v = v == 0 ? T(1) : v;
    for (int s : {INT32_MIN, -1000, -20, 0, 5, 1000, INT32_MAX})
        ASSERT_EQ(out(d.data(), x.data(), y.data(), int(n), qrxsRndNear, s), 0) << s;
}

TEST(DivRound, EveryScaleFactorModeAndCallerMode) {
    every_case<uint8_t>(qrxsDiv_Round_8u_Sfs, qrxsDiv_Round_8u_ISfs, 1);
    every_case<uint16_t>(qrxsDiv_Round_16u_Sfs, qrxsDiv_Round_16u_ISfs, 2);
    every_case<int16_t>(qrxsDiv_Round_16s_Sfs, qrxsDiv_Round_16s_ISfs, 3);
}

TEST(DivRound, Exhaustive8u) {
    std::vector<uint8_t> d(65536), x(65536), y(65536);
    for (size_t i = 0; i < 65536; ++i) d[i] = uint8_t(i), x[i] = uint8_t(i >> 8);
    // The range ends where the results become constant. At -16 the smallest nonzero quotient, 1 /
    // 255, is scaled to about 257 and saturates to 255; at 9 the largest, 255 / 512, is below one
    // half and gives 0 in each mode.
    for (int mode = 0; mode < 3; ++mode)
        for (int s = -16; s <= 9; ++s) {
            ASSERT_EQ(qrxsDiv_Round_8u_Sfs(d.data(), x.data(), y.data(), 65536, qrxsRoundMode(mode), s), 6);
            for (size_t i = 0; i < 65536; ++i) ASSERT_EQ(y[i], expected(x[i], d[i], s, mode)) << i << " sf " << s;
        }
}

// Every 16-bit dividend over a few divisors, at the ends of the single and double precision ranges.
TEST(DivRound, AllDividends16) {
    std::vector<uint16_t> d(65536), x(65536), y(65536);
    for (size_t i = 0; i < 65536; ++i) x[i] = uint16_t(i);
    // The same bits serve as signed divisors further down, where 65535, 0x8001 and 0xFFFE read as
    // -1, -32767 and -2.
    for (uint16_t dv : {uint16_t(2), uint16_t(3), uint16_t(65535), uint16_t(0x8001), uint16_t(0xFFFE)}) {
        std::fill(d.begin(), d.end(), dv);
        for (int mode = 0; mode < 3; ++mode)
            for (int s : {-31, -30, -6, -5, -4, 0, 15, 16}) {
                ASSERT_EQ(qrxsDiv_Round_16u_Sfs(d.data(), x.data(), y.data(), 65536, qrxsRoundMode(mode), s), 0);
                for (size_t i = 0; i < 65536; ++i) ASSERT_EQ(y[i], expected<uint16_t>(x[i], dv, s, mode)) << i << " sf " << s;
                // The signed call writes into the same y, so the unsigned results have to be
                // checked before this point.
                auto* ds = reinterpret_cast<int16_t*>(d.data());
                auto* xs = reinterpret_cast<int16_t*>(x.data());
                auto* ys = reinterpret_cast<int16_t*>(y.data());
                ASSERT_EQ(qrxsDiv_Round_16s_Sfs(ds, xs, ys, 65536, qrxsRoundMode(mode), s), 0);
                for (size_t i = 0; i < 65536; ++i) ASSERT_EQ(ys[i], expected<int16_t>(xs[i], ds[i], s, mode)) << i << " sf " << s;
            }
    }
}

TEST(DivRound, WorkedValues) {
    // z, n and a are the results for modes 0, 1 and 2. 7 / -2 = -3.5 gives -3, -4 and -4. Away
    // concerns ties only: -32768 / 2^16 is exactly -0.5 and becomes -1, while 32767 / 2^16 falls
    // just short of one half and becomes 0.
    struct Row { int16_t x, d; int s; int16_t z, n, a; } rows[] = {
        {1, 2, 0, 0, 0, 1},      {-1, 2, 0, 0, 0, -1},   {3, 2, 0, 1, 2, 2},          {5, 2, 0, 2, 2, 3},
        {-5, 2, 0, -2, -2, -3},  {7, -2, 0, -3, -4, -4}, {-32768, -1, 0, 32767, 32767, 32767},
        {-32768, 1, 16, 0, 0, -1}, {-32768, -1, 16, 0, 0, 1}, {32767, 1, 16, 0, 0, 0},
        {1, 32767, -31, 32767, 32767, 32767}, {-1, 32767, -31, -32768, -32768, -32768},
        {1, -32768, -30, -32768, -32768, -32768}};
    for (const auto& r : rows) {
        const int16_t want[3] = {r.z, r.n, r.a};
        for (int mode = 0; mode < 3; ++mode) {
            int16_t y;
            ASSERT_EQ(qrxsDiv_Round_16s_Sfs(&r.d, &r.x, &y, 1, qrxsRoundMode(mode), r.s), 0);
            EXPECT_EQ(y, want[mode]) << r.x << " / " << r.d << " sf " << r.s << " mode " << mode;
        }
    }
    uint16_t ud[1] = {65535}, ux[1] = {1}, uy[1];
    // 2^31 / 65535 is about 32768.000 plus 0.500008, just above the tie. Truncation gives 32768,
    // and nearest goes up to 32769 instead of to the even neighbour.
    const uint16_t w31[3] = {32768, 32769, 32769};
    for (int mode = 0; mode < 3; ++mode) {
        qrxsDiv_Round_16u_Sfs(ud, ux, uy, 1, qrxsRoundMode(mode), -31);
        EXPECT_EQ(uy[0], w31[mode]);
    }
    uint8_t bd[1] = {0}, bx[1] = {9}, by[1];
    EXPECT_EQ(qrxsDiv_Round_8u_Sfs(bd, bx, by, 1, qrxsRndAway, 0), 6);
    EXPECT_EQ(by[0], 255);
}

TEST(DivRound, EveryLengthAndAlignment) {
    const size_t n = 1001;
    arith_test::Values<uint16_t> gen(9);
    std::vector<uint16_t> d(n), x(n);
    // Setting the low bit makes each divisor odd and therefore nonzero, so the zeros are exactly
    // the indices listed next.
    for (size_t i = 0; i < n; ++i) d[i] = gen() | 1, x[i] = gen();
    for (size_t k : {0u, 6u, 15u, 31u, 64u, 69u, 400u}) d[k] = 0;
    for (int mode = 0; mode < 3; ++mode) {
        div_test::TwoVectorRun<uint16_t> run;
        // The scale factor -2 is repeated in both calls and in check, and the three must be
        // changed together.
        run.out = [=](const uint16_t* a, const uint16_t* b, uint16_t* c, int len) {
            return qrxsDiv_Round_16u_Sfs(a, b, c, len, qrxsRoundMode(mode), -2);
        };
        run.in = [=](const uint16_t* a, uint16_t* c, int len) {
            return qrxsDiv_Round_16u_ISfs(a, c, len, qrxsRoundMode(mode), -2);
        };
        run.zero = [&](size_t i) { return d[i] == 0; };
        run.check = [&](size_t i, const uint16_t* got) { EXPECT_EQ(*got, expected<uint16_t>(x[i], d[i], -2, mode)); };
        run.run(d, x);
    }
}

// The arguments are tested in a fixed order: null pointers (-8), then the length (-6), then the
// rounding mode (-213).
TEST(DivRoundChecks, OrderAndNothingWritten) {
    int16_t h[2] = {3, 3}, y[2] = {11, 11};
    uint8_t b[1] = {1};
    uint16_t u[1] = {1};
    EXPECT_EQ(qrxsDiv_Round_16s_Sfs(h, h, y, 2, qrxsRoundMode(3), 0), -213);
    EXPECT_EQ(qrxsDiv_Round_16s_Sfs(h, h, y, 2, qrxsRoundMode(-1), 40), -213);
    // Still the initial 11: a rejected mode returns before the first result is stored.
    EXPECT_EQ(y[0], 11);
    // The mode is invalid in this call and the next as well, yet the pointer and the length are
    // reported.
    EXPECT_EQ(qrxsDiv_Round_16s_Sfs(h, nullptr, y, 2, qrxsRoundMode(3), 0), -8);
    EXPECT_EQ(qrxsDiv_Round_16s_Sfs(h, h, y, 0, qrxsRoundMode(3), 0), -6);
    EXPECT_EQ(qrxsDiv_Round_16s_ISfs(h, nullptr, 1, qrxsRndNear, 0), -8);
    EXPECT_EQ(qrxsDiv_Round_8u_Sfs(b, b, nullptr, 1, qrxsRndNear, 0), -8);
    EXPECT_EQ(qrxsDiv_Round_8u_ISfs(b, b, 1, qrxsRoundMode(7), 0), -213);
    EXPECT_EQ(qrxsDiv_Round_16u_Sfs(u, u, u, -1, qrxsRndNear, 0), -6);
    EXPECT_EQ(qrxsDiv_Round_16u_ISfs(nullptr, u, 1, qrxsRndNear, 0), -8);
}

}  // namespace
