// Whole forward transforms strung from first, twiddled and last passes, the way the drivers
// run them, against a long-double DFT: every radix in every position, both precisions, the
// interleaved driver (working in the destination, last pass in place) and the split driver.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "transforms/dft_fwd_chain.h"
#include "transforms/dft_fwd_model.h"

namespace {

using namespace dft_model;

using dft_chain::Chain;
using dft_chain::Plan;

template <class T> std::vector<Cx<T>> run_plan(const Plan& p, const std::vector<Cx<T>>& x, bool split) {
    const Chain<T> chain(p);
    EXPECT_TRUE(chain.valid()) << p.name();
    const size_t n = size_t(p.n());
    std::vector<T> work(2 * n);
    if (!split) {
        const std::vector<T> src = pack(x, Layout::Interleaved);
        chain.run_interleaved(src.data(), work.data());
        return unpack(work.data(), n, Layout::Interleaved);
    }
    std::vector<T> re(n), im(n), dre(n), dim(n);
    for (size_t i = 0; i < n; ++i) re[i] = x[i].re, im[i] = x[i].im;
    chain.run_split(re.data(), im.data(), work.data(), dre.data(), dim.data());
    std::vector<Cx<T>> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = {dre[i], dim[i]};
    return out;
}

// Bin q of the DFT of x, in long double.
template <class T> Cx<long double> dft_bin(const std::vector<Cx<T>>& x, const std::vector<Cx<long double>>& e, int q) {
    const size_t n = x.size();
    long double re = 0, im = 0;
    size_t idx = 0;
    for (size_t m = 0; m < n; ++m) {
        const Cx<long double> w = e[idx];
        re += x[m].re * w.re - x[m].im * w.im;
        im += x[m].re * w.im + x[m].im * w.re;
        idx += size_t(q);
        if (idx >= n) idx %= n;
    }
    return {re, im};
}

template <class T> void check_plan(const Plan& p, bool split) {
    const int n = p.n();
    std::mt19937 gen{uint32_t(n)};
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<Cx<T>> x(n);
    for (auto& v : x) v = {T(d(gen)), T(d(gen))};
    const auto X = run_plan<T>(p, x, split);

    const long double pi = 3.141592653589793238462643383279502884L;
    std::vector<Cx<long double>> e(n);
    for (int m = 0; m < n; ++m) e[m] = {std::cos(2 * pi * m / n), -std::sin(2 * pi * m / n)};
    std::vector<int> bins;
    if (n <= 1500) {
        for (int q = 0; q < n; ++q) bins.push_back(q);
    } else {
        for (int i = 0; i < 80; ++i) bins.push_back(int((int64_t(i) * 7919 + i * i) % n));
        bins.push_back(n - 1);
    }
    // Rounding errors grow like eps·sqrt(N)·log N; a wrong factor, sign or order costs O(sqrt N).
    const long double eps = sizeof(T) == 4 ? 1.1920929e-7L : 2.220446049250313e-16L;
    const long double tol = 8 * eps * std::sqrt((long double)n) * std::log2((long double)n + 1);
    long double worst = 0;
    int worst_q = -1;
    for (int q : bins) {
        const auto ref = dft_bin(x, e, q);
        const long double err = std::hypot(X[q].re - ref.re, X[q].im - ref.im);
        if (!(err <= worst)) worst = err, worst_q = q;
    }
    EXPECT_LE(worst, tol) << p.name() << (sizeof(T) == 4 ? " 32f" : " 64f") << (split ? " split" : " interleaved")
                          << ", worst bin " << worst_q;
}

const Plan kPlans[] = {
    // Layouts: N odd (interleaved), N % 4 == 2 (32f interleaved, 64f Block2), N % 4 == 0 (Block layouts).
    {{3}, 4},          {{5, 3}, 4},        {{3, 3, 5}, 7},     {{11}, 2},         {{5}, 6},
    {{7, 5}, 2},       {{7}, 11},          {{11}, 7},          {{11}, 13},        {{13}, 11},
    {{3}, 8},          {{5}, 16},          {{3, 4}, 16},       {{4, 4}, 8},       {{3, 4}, 8},
    {{3, 3}, 3},       {{3, 3, 3}, 3},     {{3, 3}, 5},        {{3, 5}, 5},       {{5, 5}, 5},
    {{3, 7}, 7},       {{7, 7}, 7},        {{11, 11}, 11},     {{13}, 13},        {{13}, 2},
    {{13}, 4},         {{11}, 4},          {{7}, 4},           {{5}, 4},          {{7}, 6},
    {{13}, 8},         {{11}, 16},         {{11, 13}, 6},      {{3}, 2},          {{4}, 16},
    {{5, 7, 11, 13}, 6},                   {{3, 5, 7, 11, 13}, 4},                {{13, 11, 7}, 16},
};

// The gather table of the chain runner: for 315 = 3·3·5·7 the first pass reads its nine entries
// at the mixed-radix digit reversal of the leading radices 3, 3.
TEST(DftFwdChain, DigitReversalOfTheWorkedPlan) {
    EXPECT_EQ(digit_reversal({3, 3}), (std::vector<uint32_t>{0, 3, 6, 1, 4, 7, 2, 5, 8}));
    EXPECT_EQ(digit_reversal({5}), (std::vector<uint32_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(digit_reversal({}), (std::vector<uint32_t>{0}));
}

TEST(DftFwdChain, MatchesLongDoubleDft) {
    for (const Plan& p : kPlans)
        for (bool split : {false, true}) {
            check_plan<float>(p, split);
            check_plan<double>(p, split);
        }
}

}  // namespace
