// The single-precision rotation kernels against a plain loop of their formulas, bit for bit:
// bin 1 fuses the product with c, every other bin the product with s.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "transforms/dct/dct.h"

namespace {

std::vector<float> rnd(int n, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> d(-2.0f, 2.0f);
    std::vector<float> v(n);
    for (auto& e : v) e = d(g);
    return v;
}

TEST(DCTRotate, KernelsFollowTheirFormulasBitForBit) {
    for (int N : {16, 32, 64, 128, 1024}) {
        SCOPED_TRACE(N);
        // The table is random too, not real cosines and sines: the kernels are tested purely as
        // arithmetic on whatever t holds.
        const auto src = rnd(N, N), t = rnd(N, 3 * N);
        // The extra element N holds the sentinel 7 in both vectors, so comparing N + 1 elements
        // also catches a write just past the output.
        std::vector<float> got(N + 1, 7.0f), want(N + 1, 7.0f);
        const int h = N / 2;

        qrxs::ownsDCTFwdPostRotate_32f(src.data(), got.data(), t.data(), N);
        want[0] = src[0] * t[0];
        want[h] = src[1] * t[0];
        for (int k = 1; k < h; ++k) {
            const float R = src[2 * k], I = src[2 * k + 1], c = t[2 * k], s = t[2 * k + 1];
            want[k] = std::fma(s, I, -(R * c));
            want[N - k] = k == 1 ? std::fma(c, I, R * s) : std::fma(s, R, I * c);
        }
        EXPECT_EQ(std::memcmp(got.data(), want.data(), (N + 1) * sizeof(float)), 0) << "forward";

        // Clears the forward results, so an element the inverse kernel fails to write cannot pass
        // on stale data.
        std::fill(got.begin(), got.end(), 7.0f);
        qrxs::ownsDCTInvPreRotate_32f(src.data(), got.data(), t.data(), N);
        want[0] = src[0] * t[0];
        // Element h is its own mirror, since N - h = h, so it is handled outside the paired loop.
        want[1] = t[0] * src[h];
        for (int k = 1; k < h; ++k) {
            const float a = src[k], b = src[N - k], c = t[2 * k], s = t[2 * k + 1];
            want[2 * k] = std::fma(s, b, -(a * c));
            want[2 * k + 1] = k == 1 ? std::fma(c, b, a * s) : std::fma(s, a, b * c);
        }
        want[N] = 7.0f;
        EXPECT_EQ(std::memcmp(got.data(), want.data(), (N + 1) * sizeof(float)), 0) << "inverse";
    }
}

}  // namespace
