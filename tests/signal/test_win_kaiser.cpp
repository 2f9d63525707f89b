// Kaiser window: every form against I0(alpha sqrt((N-1-n) n)) / I0(beta) with I0 summed as its
// power series in long double, for shapes on both sides of the polynomial split, the alpha
// limits, zero, negative and NaN alphas, and the checks.
#include <limits>
#include <map>

#include "signal/win_harness.h"

namespace {

using namespace win_test;

long double bessel_i0(long double x) {
    const long double q = x * x / 4;
    long double term = 1, sum = 1;
    for (int k = 1; k < 2000 && term > sum * 1e-22L; ++k) {
        term *= q / ((long double)k * k);
        sum += term;
    }
    return sum;
}

// The alpha that gives the shape beta at length N, in the precision of the form.
template <class A>
A alpha_for(double beta, int N) {
    return N > 1 ? A(2.0 * beta / (N - 1)) : A(0);
}

// The polynomial approximations of I0 that the window is defined with, in long double:
// family A (Abramowitz-Stegun 9.8.1/9.8.2, split at 3.75) for the single and 16-bit forms,
// family B (split at 4) for the double forms.
long double i0_a(long double x) {
    static const long double small[] = {1, 3.5156229L, 3.0899424L, 1.2067492L, 0.2659732L, 0.0360768L, 0.0045813L};
    static const long double large[] = {0.39894228L,  0.01328592L, 0.00225319L, -0.00157565L, 0.00916281L,
                                        -0.02057706L, 0.02635537L, -0.01647633L, 0.00392377L};
    long double v = 0;
    if (x < 3.75L) {
        const long double y = (x / 3.75L) * (x / 3.75L);
        for (int i = 6; i >= 0; --i) v = v * y + small[i];
        return v;
    }
    for (int i = 8; i >= 0; --i) v = v * (3.75L / x) + large[i];
    return v * std::exp(x) / std::sqrt(x);
}
long double i0_b(long double x) {
    static const long double small[] = {0.9999999985L, 4.0000001935L, 3.9999959541L, 1.777809969L,
                                        0.4443189384L, 0.0713758187L, 0.0075942968L, 0.0008267816L};
    static const long double large[] = {0.3989422809L,  0.0124667783L,  0.0017623668L, 0.00026L,       0.0022585672L,
                                        -0.0128314822L, 0.0495811118L,  -0.1209940805L, 0.1895476618L, -0.1867783276L,
                                        0.1113315511L,  -0.0366694767L, 0.0051246015L};
    long double v = 0;
    if (x < 4) {
        const long double y = (x / 4) * (x / 4);
        for (int i = 7; i >= 0; --i) v = v * y + small[i];
        return v;
    }
    for (int i = 12; i >= 0; --i) v = v * (4 / x) + large[i];
    return v * std::exp(x) / std::sqrt(x);
}

template <class A>
RefWeight kaiser_ref(double beta, long double (*i0)(long double)) {
    return [beta, i0](int N, int k) {
        const long double a = std::fabs((long double)alpha_for<A>(beta, N));
        const long double b = a * (N - 1) / 2;
        return i0(a * std::sqrt((long double)(N - 1 - k) * k)) / i0(b);
    };
}

template <class T, class A>
Form<T> shaped(const std::string& name, qrxsStatus (*out)(const T*, T*, int, A), qrxsStatus (*in)(T*, int, A),
               double beta) {
    return {name + " beta=" + std::to_string(beta),
            [=](const T* s, T* d, int n) { return out(s, d, n, alpha_for<A>(beta, n)); },
            [=](T* s, int n) { return in(s, n, alpha_for<A>(beta, n)); }};
}

// The single-precision lanes form x with a relative error of a few 2^-24, which moves I0(x)
// by about x times that; the double lanes are good to a few units of 2^-53 times beta.
double tol_single(double beta) { return 1e-6 + 2.4e-7 * beta; }
double tol_double(double beta) { return 1e-14 * (1 + beta); }

const std::vector<int> kLengths = lengths(1, {2001, 4096});

TEST(WinKaiser, SinglePrecisionFormsFollowTheirApproximation) {
    for (double beta : {0.4, 3.0, 7.5, 20.0, 37.9}) {
        const auto ref = kaiser_ref<float>(beta, i0_a);
        const auto tol = [beta](int) { return tol_single(beta); };
        check_form(shaped<qrxs16s, float>("16s", qrxsWinKaiser_16s, qrxsWinKaiser_16s_I, beta), ref, tol, kLengths);
        check_form(shaped<qrxs16sc, float>("16sc", qrxsWinKaiser_16sc, qrxsWinKaiser_16sc_I, beta), ref, tol, kLengths);
        check_form(shaped<qrxs32f, float>("32f", qrxsWinKaiser_32f, qrxsWinKaiser_32f_I, beta), ref, tol, kLengths);
        check_form(shaped<qrxs32fc, float>("32fc", qrxsWinKaiser_32fc, qrxsWinKaiser_32fc_I, beta), ref, tol, kLengths);
    }
}

TEST(WinKaiser, DoubleFormsFollowTheirApproximation) {
    for (double beta : {0.4, 3.9, 4.1, 12.0, 100.0, 308.0}) {
        const auto ref = kaiser_ref<double>(beta, i0_b);
        const auto tol = [beta](int) { return tol_double(beta); };
        check_form(shaped<qrxs64f, double>("64f", qrxsWinKaiser_64f, qrxsWinKaiser_64f_I, beta), ref, tol, kLengths);
        check_form(shaped<qrxs64fc, double>("64fc", qrxsWinKaiser_64fc, qrxsWinKaiser_64fc_I, beta), ref, tol, kLengths);
    }
}

// Both approximations against I0 itself, summed as its power series: within 1e-6 (family A)
// and 6e-6 (family B, whose large-argument form is weakest just above 4) of the true ratio.
TEST(WinKaiser, ApproximationsTrackTheBesselRatio) {
    for (double beta : {1.0, 4.5, 30.0}) {
        check_form(shaped<qrxs32f, float>("32f", qrxsWinKaiser_32f, qrxsWinKaiser_32f_I, beta),
                   kaiser_ref<float>(beta, bessel_i0), [](int) { return 2e-6; }, {2, 5, 64, 1001});
        check_form(shaped<qrxs64f, double>("64f", qrxsWinKaiser_64f, qrxsWinKaiser_64f_I, beta),
                   kaiser_ref<double>(beta, bessel_i0), [](int) { return 1.2e-5; }, {2, 5, 64, 1001});
    }
}

// 16s vectors of 1000s, on both sides of the polynomial split (beta 1 and 5).
TEST(WinKaiser, SixteenBitCases) {
    const auto run16 = [](int N, float a) {
        std::vector<int16_t> s(N, 1000), d(N);
        EXPECT_EQ(qrxsWinKaiser_16s(s.data(), d.data(), N, a), qrxsSuccess);
        return d;
    };
    EXPECT_EQ(run16(5, 0.5f), (std::vector<int16_t>{790, 945, 1000, 945, 790}));
    EXPECT_EQ(run16(11, 1.0f), (std::vector<int16_t>{37, 179, 415, 690, 914, 1000, 914, 690, 415, 179, 37}));
}

TEST(WinKaiser, ZeroAndNegativeAlpha) {
    std::vector<float> x(37);
    for (size_t i = 0; i < x.size(); ++i) x[i] = float(i) * 0.37f - 5.0f;
    const Form<qrxs32f> zero{"32f", [](const qrxs32f* s, qrxs32f* d, int n) { return qrxsWinKaiser_32f(s, d, n, 0.0f); },
                             [](qrxs32f* s, int n) { return qrxsWinKaiser_32f_I(s, n, 0.0f); }};
    EXPECT_EQ(run(zero, x), x);
    std::vector<int16_t> y(23, -32768);
    const Form<qrxs16s> z16{"16s", [](const qrxs16s* s, qrxs16s* d, int n) { return qrxsWinKaiser_16s(s, d, n, 0.0f); },
                            [](qrxs16s* s, int n) { return qrxsWinKaiser_16s_I(s, n, 0.0f); }};
    EXPECT_EQ(run(z16, y), y);
    for (int N : {2, 9, 64, 301}) {
        std::vector<double> a(N, 1.5), b(N), c(N);
        ASSERT_EQ(qrxsWinKaiser_64f(a.data(), b.data(), N, 0.7), qrxsSuccess);
        ASSERT_EQ(qrxsWinKaiser_64f(a.data(), c.data(), N, -0.7), qrxsSuccess);
        EXPECT_EQ(b, c);
        std::vector<qrxs16sc> p(N, qrxs16sc{1000, -1000}), q(N), r(N);
        ASSERT_EQ(qrxsWinKaiser_16sc(p.data(), q.data(), N, 0.2f), qrxsSuccess);
        ASSERT_EQ(qrxsWinKaiser_16sc(p.data(), r.data(), N, -0.2f), qrxsSuccess);
        EXPECT_EQ(std::memcmp(q.data(), r.data(), N * sizeof(qrxs16sc)), 0);
    }
}

// beta = |alpha| (N-1)/2 may reach 38 (single and 16-bit forms) or 308 (double forms).
TEST(WinKaiser, AlphaLimits) {
    std::vector<float> f(617, 1.0f), g(617);
    EXPECT_EQ(qrxsWinKaiser_32f(f.data(), g.data(), 77, 1.0f), qrxsSuccess);
    EXPECT_EQ(qrxsWinKaiser_32f(f.data(), g.data(), 77, std::nextafter(1.0f, 2.0f)), qrxsErrKaiserAlpha);
    EXPECT_EQ(qrxsWinKaiser_32f_I(f.data(), 77, -std::nextafter(1.0f, 2.0f)), qrxsErrKaiserAlpha);
    std::vector<int16_t> s(617, 5), t(617);
    EXPECT_EQ(qrxsWinKaiser_16s(s.data(), t.data(), 77, 1.0f), qrxsSuccess);
    EXPECT_EQ(qrxsWinKaiser_16s(s.data(), t.data(), 78, 1.0f), qrxsErrKaiserAlpha);
    std::vector<qrxs16sc> sc(617), tc(617);
    EXPECT_EQ(qrxsWinKaiser_16sc_I(sc.data(), 78, 1.0f), qrxsErrKaiserAlpha);
    std::vector<qrxs32fc> fc(617), gc(617);
    EXPECT_EQ(qrxsWinKaiser_32fc(fc.data(), gc.data(), 78, 1.0f), qrxsErrKaiserAlpha);
    std::vector<double> d(618, 1.0), e(618);
    EXPECT_EQ(qrxsWinKaiser_64f(d.data(), e.data(), 617, 1.0), qrxsSuccess);
    EXPECT_EQ(qrxsWinKaiser_64f(d.data(), e.data(), 618, 1.0), qrxsErrKaiserAlpha);
    std::vector<qrxs64fc> dc(618), ec(618);
    EXPECT_EQ(qrxsWinKaiser_64fc(dc.data(), ec.data(), 618, -1.0), qrxsErrKaiserAlpha);
    EXPECT_EQ(qrxsWinKaiser_64f_I(d.data(), 2, INFINITY), qrxsErrKaiserAlpha);
    // A rejected call writes nothing.
    EXPECT_TRUE(std::all_of(e.begin() + 617, e.end(), [](double v) { return v == 0.0; }));
    // N = 1 copies the element whatever alpha is.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double a : {double(INFINITY), -double(INFINITY), nan}) {
        double one = -3.25, out = 0;
        EXPECT_EQ(qrxsWinKaiser_64f(&one, &out, 1, a), qrxsSuccess);
        EXPECT_EQ(out, -3.25);
        qrxs16sc p{-7, 9}, q{0, 0};
        EXPECT_EQ(qrxsWinKaiser_16sc(&p, &q, 1, float(a)), qrxsSuccess);
        EXPECT_TRUE(q.re == -7 && q.im == 9);
    }
}

// A NaN alpha passes the limit test and makes every computed weight NaN: floating outputs are
// NaN, 16-bit outputs -32768, the middle element of an odd length is copied.
TEST(WinKaiser, NaNAlpha) {
    const float nan = NAN;
    std::vector<int16_t> s{5, 6, 7, 8, 9, 10, 11}, t(7);
    ASSERT_EQ(qrxsWinKaiser_16s(s.data(), t.data(), 7, nan), qrxsSuccess);
    EXPECT_EQ(t, (std::vector<int16_t>{-32768, -32768, -32768, 8, -32768, -32768, -32768}));
    std::vector<float> f(9, 2.0f), g(9);
    ASSERT_EQ(qrxsWinKaiser_32f(f.data(), g.data(), 9, nan), qrxsSuccess);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(std::isnan(g[i]), i != 4) << i;
    std::vector<double> d(6, 2.0), e(6);
    ASSERT_EQ(qrxsWinKaiser_64f(d.data(), e.data(), 6, double(nan)), qrxsSuccess);
    for (double v : e) EXPECT_TRUE(std::isnan(v));
}

TEST(WinKaiser, Validation) {
    check_validation(shaped<qrxs16s, float>("16s", qrxsWinKaiser_16s, qrxsWinKaiser_16s_I, 1.0), {0, -1});
    check_validation(shaped<qrxs16sc, float>("16sc", qrxsWinKaiser_16sc, qrxsWinKaiser_16sc_I, 1.0), {0});
    check_validation(shaped<qrxs32f, float>("32f", qrxsWinKaiser_32f, qrxsWinKaiser_32f_I, 1.0), {0, -7});
    check_validation(shaped<qrxs32fc, float>("32fc", qrxsWinKaiser_32fc, qrxsWinKaiser_32fc_I, 1.0), {0});
    check_validation(shaped<qrxs64f, double>("64f", qrxsWinKaiser_64f, qrxsWinKaiser_64f_I, 1.0), {0, -1});
    check_validation(shaped<qrxs64fc, double>("64fc", qrxsWinKaiser_64fc, qrxsWinKaiser_64fc_I, 1.0), {0});
    // A null pointer is reported before a too-large alpha.
    EXPECT_EQ(qrxsWinKaiser_32f(nullptr, nullptr, 1000, 100.0f), qrxsErrNullPtr);
    double x[4] = {};
    EXPECT_EQ(qrxsWinKaiser_64f_I(x, 0, 1e9), qrxsErrSize);
}

}  // namespace
