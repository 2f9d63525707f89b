// Bartlett window: every form against the triangle 2k/(N-1) in long double, the smallest
// lengths, the rounding of the 16-bit forms and the argument checks.
#include "signal/win_harness.h"

namespace {

using namespace win_test;

long double bartlett(int N, int k) { return 2.0L * k / (N - 1); }

template <class T>
void run_bartlett(const std::string& tag, qrxsStatus (*out)(const T*, T*, int), qrxsStatus (*in)(T*, int),
                  WeightTol tol) {
    const Form<T> f{"Bartlett_" + tag, out, in};
    check_form(f, bartlett, tol, lengths(3, {4099, 40000}));
    check_validation(f, {2, 1, 0, -1, -100});
}

constexpr double kU32 = 0x1p-24, kU64 = 0x1p-53;

TEST(WinBartlett, EveryFormFollowsTheTriangle) {
    // 16-bit lanes add 4s (16sc: 2s) per group in single precision: the drift grows with the
    // number of additions.
    run_bartlett<qrxs16s>("16s", qrxsWinBartlett_16s, qrxsWinBartlett_16s_I,
                          [](int N) { return (N / 8.0 + 4) * 2 * kU32; });
    run_bartlett<qrxs16sc>("16sc", qrxsWinBartlett_16sc, qrxsWinBartlett_16sc_I,
                           [](int N) { return (N / 4.0 + 4) * 2 * kU32; });
    run_bartlett<qrxs32f>("32f", qrxsWinBartlett_32f, qrxsWinBartlett_32f_I, [](int) { return 4 * kU32; });
    run_bartlett<qrxs32fc>("32fc", qrxsWinBartlett_32fc, qrxsWinBartlett_32fc_I, [](int) { return 4 * kU32; });
    run_bartlett<qrxs64f>("64f", qrxsWinBartlett_64f, qrxsWinBartlett_64f_I, [](int) { return 4 * kU64; });
    run_bartlett<qrxs64fc>("64fc", qrxsWinBartlett_64fc, qrxsWinBartlett_64fc_I, [](int) { return 4 * kU64; });
}

// Ties of the 16-bit products round to even: weights 0.5 and 0.25 give exact halves.
TEST(WinBartlett, SixteenBitRoundingAndSaturation) {
    const Form<qrxs16s> f{"16s", qrxsWinBartlett_16s, qrxsWinBartlett_16s_I};
    struct Case {
        std::vector<int16_t> src, want;
    };
    const Case cases[] = {
        {{7, 3, 9, 5, 7}, {0, 2, 9, 2, 0}},
        {{-32768, -1, 1, 1, 32767}, {0, 0, 1, 0, 0}},
        {{3, 3, 3, 3, 3, 3, 3, 3, 3}, {0, 1, 2, 2, 3, 2, 2, 1, 0}},
        {{-5, 32767, -32768, 4}, {0, 21845, -21845, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(run(f, c.src), c.want);
    // The conversion follows the caller's rounding mode: toward zero here, in the lane groups
    // (N = 9) and in the elements done one at a time (N = 5).
    {
        const qrxs_test::ScopedMxcsr rz((qrxs_test::get_mxcsr() & ~0x6000u) | 0x6000u);
        EXPECT_EQ(run(f, {7, 3, 9, 5, 7}), (std::vector<int16_t>{0, 1, 9, 2, 0}));
        EXPECT_EQ(run(f, std::vector<int16_t>(9, 3)), (std::vector<int16_t>{0, 0, 1, 2, 3, 2, 1, 0, 0}));
        EXPECT_EQ(run(f, std::vector<int16_t>(9, -3)), (std::vector<int16_t>{0, 0, -1, -2, -3, -2, -1, 0, 0}));
    }
    // 16sc: both parts of an element get the weight.
    const Form<qrxs16sc> g{"16sc", qrxsWinBartlett_16sc, qrxsWinBartlett_16sc_I};
    EXPECT_EQ(run(g, {7, -7, 3, -3, 9, -9, 5, -5, 7, -7}), (std::vector<int16_t>{0, 0, 2, -2, 9, -9, 2, -2, 0, 0}));
}

// The floating ends are stored, not multiplied: infinities and NaNs there become +0, and the
// middle element is copied.
TEST(WinBartlett, FloatingEndsAreStoredZeros) {
    const Form<qrxs32f> f{"32f", qrxsWinBartlett_32f, qrxsWinBartlett_32f_I};
    const float inf = INFINITY, nan = NAN;
    const auto r = run(f, {inf, 1, 1, -inf, 1, 1, nan});
    EXPECT_TRUE(same_bits(r[0], 0.0f) && same_bits(r[6], 0.0f));
    EXPECT_EQ(r[3], -inf);
    const Form<qrxs64fc> g{"64fc", qrxsWinBartlett_64fc, qrxsWinBartlett_64fc_I};
    const auto s = run(g, {-1.0, -inf, 2.0, 3.0, -1.0, nan});
    EXPECT_TRUE(same_bits(s[0], 0.0) && same_bits(s[1], 0.0) && same_bits(s[4], 0.0) && same_bits(s[5], 0.0));
    EXPECT_TRUE(same_bits(s[2], 2.0) && same_bits(s[3], 3.0));
}

}  // namespace
