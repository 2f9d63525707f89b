// Whole inverse transforms run through the kernels as the mixed-radix drivers chain them: first
// pass through the digit-reversed permutation, twiddled passes from the last record down, and
// record 0 into interleaved output (twiddled, nBlocks 0 or 1) or split output (last pass). The
// input is the long-double forward DFT of x; the result must be N x.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "dft_inv_model.h"
#include "dft_inv_support.h"
#include "dft_inv_table.h"

namespace {

using namespace dft_inv_test;
namespace M = dft_inv_model;
namespace TB = dft_inv_table;

// A plan of factors r_0 ... r_L and the last factor R: record k has count c_k = N/(r_0...r_k),
// stride and block count s_k = r_0...r_(k-1).
struct Plan {
    std::vector<int> f;  // r_0 ... r_L, R
};

template <class T>
struct Chain {
    int n = 1, L = 0;
    std::vector<int> r, c;
    std::vector<long> s;
    std::vector<uint32_t> perm;
    std::vector<std::vector<T>> tw;

    explicit Chain(const Plan& p) {
        for (int x : p.f) n *= x;
        L = int(p.f.size()) - 2;
        long prod = 1;
        for (int k = 0; k <= L; ++k) {
            r.push_back(p.f[k]);
            s.push_back(prod);
            prod *= p.f[k];
            c.push_back(int(n / prod));
        }
        // Entry e = (...(n_0 r_1 + n_1) r_2 + ...) r_(L-1) + n_(L-1) holds sum s_k n_k.
        perm = {0};
        for (int k = 0; k < L; ++k) {
            std::vector<uint32_t> next;
            for (uint32_t b : perm)
                for (int d = 0; d < r[k]; ++d) next.push_back(uint32_t(b + s[k] * d));
            perm = next;
        }
        const auto table = M::dft_table<T>(n);
        for (int k = 0; k <= L; ++k) tw.push_back(M::twiddles<T>(r[k], c[k], s[k], table));
    }
    int first_radix() const { return c[L]; }
    void passes(T* work) const {
        for (int k = L; k >= 1; --k)
            TB::pass_of<T>(r[k]).twiddled(work, work, c[k], int(s[k]), tw[k].data());
    }
};

const Plan kPlans[] = {
    {{3, 5, 7}},   {{13, 11}},      {{3, 5, 4}},     {{3, 5, 6}},  {{3, 7, 8}},
    {{5, 3, 16}},  {{3, 4, 8}},     {{11, 13, 4}},   {{5, 5, 5}},  {{7, 3, 3}},
    {{13, 5, 11}}, {{3, 3, 5, 13}}, {{3, 5, 3, 16}}, {{7, 4, 16}}, {{5, 7, 3, 5}},
};

template <class T>
class DftInvChain : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(DftInvChain, Precisions);

TYPED_TEST(DftInvChain, InverseOfForwardIsNTimesInput) {
    using T = TypeParam;
    using C = typename TB::Types<T>::C;
    for (const Plan& p : kPlans) {
        Chain<T> ch(p);
        const int n = ch.n;
        std::vector<T> x = M::random_values<T>(2 * std::size_t(n), unsigned(n));
        std::vector<M::Z<long double>> xl(n);
        for (int i = 0; i < n; ++i) xl[i] = {x[2 * i], x[2 * i + 1]};
        auto X = M::dft_ld(xl, -1);
        std::vector<T> src(2 * std::size_t(n)), sre(n), sim(n);
        for (int i = 0; i < n; ++i) {
            src[2 * i] = sre[i] = T(X[i].re);
            src[2 * i + 1] = sim[i] = T(X[i].im);
        }
        auto rel_err = [&](const std::vector<T>& re, const std::vector<T>& im) {
            long double e = 0, a = 0;
            for (int i = 0; i < n; ++i) {
                long double dr = re[i] - (long double)n * x[2 * i],
                            di = im[i] - (long double)n * x[2 * i + 1];
                e += dr * dr + di * di;
                a += (long double)n * n *
                     (x[2 * i] * (long double)x[2 * i] + x[2 * i + 1] * (long double)x[2 * i + 1]);
            }
            return double(std::sqrt(e / a));
        };
        const double tol = 4 * std::numeric_limits<T>::epsilon() * std::log2(double(n));
        std::string what = "N = " + std::to_string(n);

        // Interleaved: the work area is the destination; record 0 converts in place.
        Guarded<T> dst(2 * std::size_t(n));
        TB::first_of<T>(ch.first_radix())
            .inter(reinterpret_cast<const C*>(src.data()), int(ch.s[ch.L]),
                   reinterpret_cast<C*>(dst.data()), ch.r[ch.L], int(ch.s[ch.L]), ch.perm.data());
        ch.passes(dst.data());
        const int nb0 = M::group_of<T>(ch.c[0]) > 1 ? 0 : 1;
        TB::pass_of<T>(ch.r[0]).twiddled(dst.data(), dst.data(), ch.c[0], nb0, ch.tw[0].data());
        std::vector<T> d = read(dst), re(n), im(n);
        for (int i = 0; i < n; ++i) {
            re[i] = d[2 * i];
            im[i] = d[2 * i + 1];
        }
        EXPECT_LE(rel_err(re, im), tol) << what << " interleaved";

        // Split: first pass into a buffer, last pass into the two arrays.
        Guarded<T> buf(2 * std::size_t(n)), gre(n), gim(n);
        TB::first_of<T>(ch.first_radix())
            .split(sre.data(), sim.data(), int(ch.s[ch.L]), buf.data(), ch.r[ch.L], int(ch.s[ch.L]),
                   ch.perm.data());
        ch.passes(buf.data());
        TB::pass_of<T>(ch.r[0]).last(buf.data(), gre.data(), gim.data(), ch.c[0], ch.tw[0].data());
        EXPECT_LE(rel_err(read(gre), read(gim)), tol) << what << " split";
    }
}

}  // namespace
