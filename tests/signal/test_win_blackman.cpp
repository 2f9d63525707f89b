// Blackman family: every form of Blackman (several alphas), Std and Opt against
// (alpha+1)/2 - cos(k theta)/2 - (alpha/2) cos(2k theta) in long double, the single and double
// routes of the 32-bit forms, the NaN alpha and the checks.
#include "signal/win_harness.h"

namespace {

using namespace win_test;

constexpr double kU32 = 0x1p-24, kU64 = 0x1p-53;

RefWeight blackman(std::function<long double(int)> alpha) {
    return [alpha](int N, int k) {
        const long double a = alpha(N), x = 2.0L * M_PIl * k / (N - 1);
        return (a + 1) / 2 - std::cos(x) / 2 - a / 2 * std::cos(2 * x);
    };
}

// Tolerances: the 16-bit lanes restart often enough to stay within a few units of 2^-15; the
// 32-bit forms round h (and the weights) to single up to 512 distances per end, the double
// forms keep a double recurrence. |alpha| scales the h^2 term.
WeightTol tol16() {
    return [](int) { return 1.2e-4; };
}
WeightTol tol32(double a) {
    return [a](int N) { return recurrence_drift(N, 1, N / 2.0 + 1, kU64) * (1 + 4 * a) + (8 + 8 * a) * kU32; };
}
WeightTol tol64(double a) {
    return [a](int N) { return (recurrence_drift(N, 2, N / 4.0 + 1, kU64) + 8 * kU64) * (1 + 4 * a); };
}

template <class T, class A>
Form<T> with_alpha(const std::string& name, qrxsStatus (*out)(const T*, T*, int, A), qrxsStatus (*in)(T*, int, A),
                   A alpha) {
    return {name, [=](const T* s, T* d, int n) { return out(s, d, n, alpha); },
            [=](T* s, int n) { return in(s, n, alpha); }};
}

const std::vector<int> kLengths = lengths(3, {1026, 1027, 2001, 20001});

TEST(WinBlackman, BlackmanFollowsItsFormula) {
    for (double a : {-0.16, 0.3, -1.25}) {
        const auto al = [a](int) { return (long double)a; };
        const auto af = [a](int) { return (long double)float(a); };
        const std::string t = " alpha=" + std::to_string(a);
        const float f = float(a);
        check_form(with_alpha<qrxs16s, float>("16s" + t, qrxsWinBlackman_16s, qrxsWinBlackman_16s_I, f),
                   blackman(af), tol16(), kLengths);
        check_form(with_alpha<qrxs16sc, float>("16sc" + t, qrxsWinBlackman_16sc, qrxsWinBlackman_16sc_I, f),
                   blackman(af), tol16(), kLengths);
        check_form(with_alpha<qrxs32f, float>("32f" + t, qrxsWinBlackman_32f, qrxsWinBlackman_32f_I, f),
                   blackman(af), tol32(std::fabs(a)), kLengths);
        check_form(with_alpha<qrxs32fc, float>("32fc" + t, qrxsWinBlackman_32fc, qrxsWinBlackman_32fc_I, f),
                   blackman(af), tol32(std::fabs(a)), kLengths);
        check_form(with_alpha<qrxs64f, double>("64f" + t, qrxsWinBlackman_64f, qrxsWinBlackman_64f_I, a),
                   blackman(al), tol64(std::fabs(a)), kLengths);
        check_form(with_alpha<qrxs64fc, double>("64fc" + t, qrxsWinBlackman_64fc, qrxsWinBlackman_64fc_I, a),
                   blackman(al), tol64(std::fabs(a)), kLengths);
    }
}

// Std is alpha = -0.16; Opt is alpha = -0.25/cos^2(pi/(N-1)) (from N = 4), which makes the
// weights at distance 1 vanish.
long double opt(int N) {
    const long double c = std::cos(M_PIl / (N - 1));
    return -0.25L / (c * c);
}

#define DERIVED_FORMS(V, ref, from, tol16v, tol32v, tol64v)                                            \
    const auto long_##V = lengths(from, {1026, 1027, 2001, 20001});                                     \
    check_form(Form<qrxs16s>{#V "16s", qrxsWin##V##_16s, qrxsWin##V##_16s_I}, ref, tol16v, lengths(from)); \
    check_form(Form<qrxs16sc>{#V "16sc", qrxsWin##V##_16sc, qrxsWin##V##_16sc_I}, ref, tol16v, lengths(from)); \
    check_form(Form<qrxs32f>{#V "32f", qrxsWin##V##_32f, qrxsWin##V##_32f_I}, ref, tol32v, long_##V);    \
    check_form(Form<qrxs32fc>{#V "32fc", qrxsWin##V##_32fc, qrxsWin##V##_32fc_I}, ref, tol32v, lengths(from)); \
    check_form(Form<qrxs64f>{#V "64f", qrxsWin##V##_64f, qrxsWin##V##_64f_I}, ref, tol64v, long_##V);    \
    check_form(Form<qrxs64fc>{#V "64fc", qrxsWin##V##_64fc, qrxsWin##V##_64fc_I}, ref, tol64v, lengths(from));

TEST(WinBlackman, StdAndOpt) {
    // Std's single and 16-bit forms use -0.16 rounded to single, which the double forms' tolerance
    // covers as well (the double Std form is checked against the double alpha below).
    const auto std16 = blackman([](int) { return (long double)-0.16f; });
    DERIVED_FORMS(BlackmanStd, std16, 3, tol16(), tol32(0.16), [](int) { return 1e-8; })
    // Opt's |alpha| falls from 1 at N = 4 towards 0.25.
    const auto o = blackman(opt);
    DERIVED_FORMS(BlackmanOpt, o, 4, tol16(), tol32(1.0), tol64(1.0))
}

// The double Std form against its own double alpha, and Opt's zero weights at distance 1.
TEST(WinBlackman, StdDoubleAndOptZeros) {
    check_form(Form<qrxs64f>{"Std64f", qrxsWinBlackmanStd_64f, qrxsWinBlackmanStd_64f_I},
               blackman([](int) { return -0.16L; }), tol64(0.16), lengths(3));
    for (int N : {4, 5, 6, 9, 64, 1001}) {
        std::vector<double> one(N, 1.0);
        const auto r = run(Form<qrxs64f>{"Opt64f", qrxsWinBlackmanOpt_64f, qrxsWinBlackmanOpt_64f_I}, one);
        EXPECT_NEAR(r[1], 0.0, 1e-15) << N;
        EXPECT_NEAR(r[N - 2], 0.0, 1e-15) << N;
        std::vector<float> onef(N, 1.0f);
        const auto s = run(Form<qrxs32f>{"Opt32f", qrxsWinBlackmanOpt_32f, qrxsWinBlackmanOpt_32f_I}, onef);
        EXPECT_NEAR(s[1], 0.0, 2e-7) << N;
    }
    // Std at N = 5 in 16s: weights (0, 0.34, 1, 0.34, 0).
    EXPECT_EQ(run(Form<qrxs16s>{"Std16s", qrxsWinBlackmanStd_16s, qrxsWinBlackmanStd_16s_I},
                  std::vector<int16_t>(5, 100)),
              (std::vector<int16_t>{0, 34, 100, 34, 0}));
}

// N = 3 gives (0, x1, 0) in every form; the 32-bit ends are stored +0 even for infinite
// elements, the 64-bit ends are multiplied by an exact zero.
TEST(WinBlackman, EndsAndThree) {
    const float inf = INFINITY;
    EXPECT_EQ(run(with_alpha<qrxs16s, float>("16s", qrxsWinBlackman_16s, qrxsWinBlackman_16s_I, 0.7f), {-9, 4, 9}),
              (std::vector<int16_t>{0, 4, 0}));
    const auto r = run(with_alpha<qrxs32f, float>("32f", qrxsWinBlackman_32f, qrxsWinBlackman_32f_I, -0.16f),
                       {inf, 1, 2, 3, 4, 5, -inf});
    EXPECT_TRUE(same_bits(r[0], 0.0f) && same_bits(r[6], 0.0f));
    const auto s = run(with_alpha<qrxs64f, double>("64f", qrxsWinBlackman_64f, qrxsWinBlackman_64f_I, -0.16),
                       {-2.0, 1, 2, 3, 4, 5, 2.0});
    EXPECT_TRUE(same_bits(s[0], -0.0) && same_bits(s[6], 0.0));
}

// A NaN alpha: the 16-bit products clamp to 32767, the float ones are NaN but for the stored
// +0 ends; the middle element is copied.
TEST(WinBlackman, NaNAlpha) {
    const float nan = NAN;
    const auto r = run(with_alpha<qrxs16s, float>("16s", qrxsWinBlackman_16s, qrxsWinBlackman_16s_I, nan),
                       std::vector<int16_t>{5, -5, 5, 7, 5, -5, 5});
    EXPECT_EQ(r, (std::vector<int16_t>{32767, 32767, 32767, 7, 32767, 32767, 32767}));
    const auto s = run(with_alpha<qrxs32f, float>("32f", qrxsWinBlackman_32f, qrxsWinBlackman_32f_I, nan),
                       std::vector<float>(7, 1.0f));
    EXPECT_TRUE(same_bits(s[0], 0.0f) && same_bits(s[6], 0.0f) && s[3] == 1.0f);
    for (int i : {1, 2, 4, 5}) EXPECT_TRUE(std::isnan(s[i])) << i;
}

TEST(WinBlackman, Validation) {
    check_validation(with_alpha<qrxs16s, float>("16s", qrxsWinBlackman_16s, qrxsWinBlackman_16s_I, 0.f), {2, 0, -3});
    check_validation(with_alpha<qrxs32fc, float>("32fc", qrxsWinBlackman_32fc, qrxsWinBlackman_32fc_I, 0.f), {2, 1});
    check_validation(with_alpha<qrxs64f, double>("64f", qrxsWinBlackman_64f, qrxsWinBlackman_64f_I, 0.), {2, 0});
    check_validation(Form<qrxs16sc>{"Std16sc", qrxsWinBlackmanStd_16sc, qrxsWinBlackmanStd_16sc_I}, {2, 1});
    check_validation(Form<qrxs64fc>{"Std64fc", qrxsWinBlackmanStd_64fc, qrxsWinBlackmanStd_64fc_I}, {2, 1});
    // Opt tests its length first: N = 3 is ErrSize even with a null pointer.
    const Form<qrxs32f> opt{"Opt32f", qrxsWinBlackmanOpt_32f, qrxsWinBlackmanOpt_32f_I};
    EXPECT_EQ(opt.out(nullptr, nullptr, 3), qrxsErrSize);
    EXPECT_EQ(opt.in(nullptr, 3), qrxsErrSize);
    float a[4] = {1, 1, 1, 1}, b[4];
    EXPECT_EQ(opt.out(nullptr, b, 4), qrxsErrNullPtr);
    EXPECT_EQ(opt.out(a, nullptr, 4), qrxsErrNullPtr);
    EXPECT_EQ(qrxsWinBlackmanOpt_64fc_I(nullptr, 2), qrxsErrSize);
    EXPECT_EQ(qrxsWinBlackmanOpt_16s(nullptr, nullptr, 5), qrxsErrNullPtr);
}

}  // namespace
