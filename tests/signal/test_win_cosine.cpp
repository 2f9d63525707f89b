// Hamming and Hann windows: every form against a - b cos(2 pi k/(N-1)) in long double, with
// tolerances for the cosine recurrences (single-precision lanes with restarts in the 16-bit
// forms, double precision without restart elsewhere), the N = 3 cases and the checks.
#include "signal/win_harness.h"

namespace {

using namespace win_test;

constexpr double kU32 = 0x1p-24, kU64 = 0x1p-53;

struct Family {
    const char* name;
    long double a, b;
};
constexpr Family kHamming{"Hamming", 0.54L, 0.46L};
constexpr Family kHann{"Hann", 0.5L, 0.5L};

RefWeight raised(const Family& f) {
    return [f](int N, int k) { return f.a - f.b * std::cos(2.0L * M_PIl * k / (N - 1)); };
}

// Tolerance of the single-precision lanes of the 16-bit forms: the restarts keep their drift
// to a few units of 2^-15 at any length (without them it passes 2^-10 by N = 4099).
WeightTol lanes16() {
    return [](int) { return 8e-5; };
}
// The double recurrences run N/2/d steps of stride d; the weight is rounded to the element
// precision last.
WeightTol double_rec(int d, double elem_u) {
    return [=](int N) { return recurrence_drift(N, d, N / 2.0 / d + 1, kU64) + 2 * elem_u; };
}

template <class T>
void run_form(const Family& fam, const std::string& tag, qrxsStatus (*out)(const T*, T*, int),
              qrxsStatus (*in)(T*, int), WeightTol tol, int slack = 0) {
    const Form<T> f{std::string(fam.name) + "_" + tag, out, in};
    check_form(f, raised(fam), tol, lengths(3, {2001, 4099, 20001}), slack);
    check_validation(f, {2, 1, 0, -1});
}

#define RAISED_FORMS(F, fam, slack16s)                                                                 \
    run_form<qrxs16s>(fam, "16s", qrxsWin##F##_16s, qrxsWin##F##_16s_I, lanes16(), slack16s);    \
    run_form<qrxs16sc>(fam, "16sc", qrxsWin##F##_16sc, qrxsWin##F##_16sc_I, lanes16());           \
    run_form<qrxs32f>(fam, "32f", qrxsWin##F##_32f, qrxsWin##F##_32f_I, double_rec(2, kU32));          \
    run_form<qrxs32fc>(fam, "32fc", qrxsWin##F##_32fc, qrxsWin##F##_32fc_I, double_rec(1, kU32));      \
    run_form<qrxs64f>(fam, "64f", qrxsWin##F##_64f, qrxsWin##F##_64f_I, double_rec(2, kU64));          \
    run_form<qrxs64fc>(fam, "64fc", qrxsWin##F##_64fc, qrxsWin##F##_64fc_I, double_rec(1, kU64));

// The Hamming 16s twins form their angle differently and may differ by one.
TEST(WinCosine, HammingFollowsItsFormula) { RAISED_FORMS(Hamming, kHamming, 1) }
TEST(WinCosine, HannFollowsItsFormula) { RAISED_FORMS(Hann, kHann, 0) }

// N = 3 and the end weights. Hamming's end weight is 0.54 - 0.46 in the precision of the form:
// single for 16s (0.08000001311302185, so 32767 gives 2621), the double difference otherwise.
TEST(WinCosine, ThreeElements) {
    const float inf = INFINITY;
    const Form<qrxs16s> h16{"Hamming16s", qrxsWinHamming_16s, qrxsWinHamming_16s_I};
    EXPECT_EQ(run(h16, {100, 7, 32767}), (std::vector<int16_t>{8, 7, 2621}));
    const Form<qrxs32f> h32{"Hamming32f", qrxsWinHamming_32f, qrxsWinHamming_32f_I};
    const auto r = run(h32, {1.0f, 5.0f, -1.0f});
    EXPECT_EQ(r[0], float(0.54 - 0.46));
    EXPECT_EQ(r[2], -float(0.54 - 0.46));
    const Form<qrxs64f> h64{"Hamming64f", qrxsWinHamming_64f, qrxsWinHamming_64f_I};
    EXPECT_EQ(run(h64, {1.0, 5.0, 1.0})[0], 0.54 - 0.46);
    // Hann at N = 3: stored +0 ends in the 16-bit and single forms, multiplied ends in double.
    const Form<qrxs32fc> n32{"Hann32fc", qrxsWinHann_32fc, qrxsWinHann_32fc_I};
    const auto s = run(n32, {inf, -2.0f, 3.0f, -inf, NAN, -1.0f});
    EXPECT_TRUE(same_bits(s[0], 0.0f) && same_bits(s[1], 0.0f) && same_bits(s[4], 0.0f) && same_bits(s[5], 0.0f));
    EXPECT_TRUE(same_bits(s[2], 3.0f) && same_bits(s[3], -inf));
    const Form<qrxs64f> n64{"Hann64f", qrxsWinHann_64f, qrxsWinHann_64f_I};
    const auto t = run(n64, {double(inf), 2.0, -1.0});
    EXPECT_TRUE(std::isnan(t[0]));
    EXPECT_TRUE(same_bits(t[2], -0.0));
    const Form<qrxs16sc> n16{"Hann16sc", qrxsWinHann_16sc, qrxsWinHann_16sc_I};
    EXPECT_EQ(run(n16, {-5, 5, 32767, -32768, 9, 9}), (std::vector<int16_t>{0, 0, 32767, -32768, 0, 0}));
}

// Lengths that fill whole lane groups of the 16-bit forms, with exactly representable halves.
TEST(WinCosine, SixteenBitGroups) {
    const std::vector<int16_t> ones(9, 1000);
    const Form<qrxs16s> ham{"Hamming16s", qrxsWinHamming_16s, qrxsWinHamming_16s_I};
    const Form<qrxs16s> han{"Hann16s", qrxsWinHann_16s, qrxsWinHann_16s_I};
    EXPECT_EQ(run(ham, ones), (std::vector<int16_t>{80, 215, 540, 865, 1000, 865, 540, 215, 80}));
    EXPECT_EQ(run(han, ones), (std::vector<int16_t>{0, 146, 500, 854, 1000, 854, 500, 146, 0}));
    EXPECT_EQ(run(han, std::vector<int16_t>(5, 100)), (std::vector<int16_t>{0, 50, 100, 50, 0}));
}

}  // namespace
