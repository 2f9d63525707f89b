// Whole forward transforms strung from first, twiddled and last passes, the way the drivers
// run them, against a long-double DFT: every radix in every position, both precisions, the
// interleaved driver (working in the destination, last pass in place) and the split driver.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "transforms/dft_fwd_kernels.h"
#include "transforms/dft_fwd_model.h"

namespace {

using namespace dft_model;

// N = r[0] · … · r[L] · rF: records 0 .. L combine sub-transforms, rF is the first-pass radix.
struct Plan {
    std::vector<int> r;
    int rF;
    int n() const {
        int v = rF;
        for (int x : r) v *= x;
        return v;
    }
    std::string name() const {
        std::string s;
        for (int x : r) s += std::to_string(x) + "·";
        return std::to_string(n()) + " = " + s + std::to_string(rF);
    }
};

template <class T> bool block_work(int n) { return n % group<T>() == 0; }

// Runs the plan on x; interleaved: the destination is the work buffer; split: a work buffer of
// its own and the last pass into two arrays.
template <class T> std::vector<Cx<T>> run_plan(const Plan& p, const std::vector<Cx<T>>& x, bool split) {
    const int n = p.n(), L = int(p.r.size()) - 1;
    std::vector<int> c(L + 1), s(L + 1);
    int prod = 1;
    for (int k = 0; k <= L; ++k) s[k] = prod, prod *= p.r[k], c[k] = n / prod;
    const std::vector<int> lead(p.r.begin(), p.r.end() - 1);
    const std::vector<uint32_t> perm = digit_reversal(lead);
    const auto* fk = dft_kernels::first(p.rF);
    EXPECT_NE(fk, nullptr);
    std::vector<T> src = pack(x, Layout::Interleaved), re(n), im(n);
    for (int i = 0; i < n; ++i) re[i] = x[i].re, im[i] = x[i].im;
    std::vector<T> work(2 * size_t(n)), dre(n), dim(n);
    const int nEntries = s[L];
    if constexpr (sizeof(T) == 4) {
        auto* w = reinterpret_cast<qrxs32fc*>(work.data());
        if (split) fk->s32(re.data(), im.data(), s[L], w, p.r[L], nEntries, perm.data());
        else fk->i32(reinterpret_cast<const qrxs32fc*>(src.data()), s[L], w, p.r[L], nEntries, perm.data());
    } else {
        auto* w = reinterpret_cast<qrxs64fc*>(work.data());
        if (split) fk->s64(re.data(), im.data(), s[L], w, p.r[L], nEntries, perm.data());
        else fk->i64(reinterpret_cast<const qrxs64fc*>(src.data()), s[L], w, p.r[L], nEntries, perm.data());
    }
    for (int k = L; k >= 0; --k) {
        const auto* pk = dft_kernels::pass(p.r[k]);
        EXPECT_NE(pk, nullptr);
        const auto tw = pack_twiddles<T>(p.r[k], c[k], true_twiddles<T>(p.r[k], c[k]));
        const bool last = k == 0;
        const int nb = last && !split ? (block_work<T>(n) ? 0 : 1) : s[k];
        if constexpr (sizeof(T) == 4) {
            auto* w = reinterpret_cast<qrxs32fc*>(work.data());
            if (last && split) pk->last32(w, dre.data(), dim.data(), c[k], tw.data());
            else pk->tw32(w, w, c[k], nb, tw.data());
        } else {
            auto* w = reinterpret_cast<qrxs64fc*>(work.data());
            if (last && split) pk->last64(w, dre.data(), dim.data(), c[k], tw.data());
            else pk->tw64(w, w, c[k], nb, tw.data());
        }
    }
    if (!split) return unpack(work.data(), size_t(n), Layout::Interleaved);
    std::vector<Cx<T>> out(n);
    for (int i = 0; i < n; ++i) out[i] = {dre[i], dim[i]};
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

TEST(DftFwdChain, MatchesLongDoubleDft) {
    for (const Plan& p : kPlans)
        for (bool split : {false, true}) {
            check_plan<float>(p, split);
            check_plan<double>(p, split);
        }
}

}  // namespace
