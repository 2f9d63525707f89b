// The wide main loop of narrowing kernels on guarded buffers: every length up to three wide
// blocks plus long ones, both operands at every element offset and at odd addresses, guard
// pages after and before, and in place (the narrower results over their own sources).
// References are plain scalar loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "simd/elementwise_wide.h"
#include "support/guarded.h"

namespace {

using namespace qrxs;
using qrxs_test::Guard;
using qrxs_test::Guarded;

// 32s saturated to 16s: two blocks of eight per register of results.
struct Narrow16 {
    __m128i operator()(__m256i a) const {
        return _mm_packs_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
    }
    __m256i wide(__m256i a, __m256i b) const { return simd::narrow_sat<int16_t>(a, b); }
    static int16_t ref(int32_t x) { return int16_t(std::clamp(x, -32768, 32767)); }
};

// 32s saturated to 8s: four blocks per register.
struct Narrow8s {
    __m128i operator()(__m256i a) const {
        const __m128i w = _mm_packs_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
        return _mm_packs_epi16(w, w);
    }
    __m256i wide(__m256i a, __m256i b, __m256i c, __m256i d) const {
        const __m256i w = _mm256_packs_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
        return _mm256_permutevar8x32_epi32(w, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    }
    static int8_t ref(int32_t x) { return int8_t(std::clamp(x, -128, 127)); }
};

template <size_t G, class K, class D>
void sweep(const char* what) {
    constexpr size_t W = 8, B = G * W;
    std::mt19937 g(2024);
    std::vector<size_t> lens;
    for (size_t n = 1; n <= 3 * B + 1; ++n) lens.push_back(n);
    for (size_t n : {size_t(1000), size_t(4099)}) lens.push_back(n);
    auto value = [&] { return int32_t(g()) >> (g() % 24); };  // small and large magnitudes
    for (Guard guard : {Guard::After, Guard::Before}) {
        for (size_t n : lens) {
            for (size_t off = 0; off <= W; ++off) {
                const size_t ds = off == W ? 1 : off * sizeof(D) % 32, ss = off == W ? 3 : (off + 3) % W * 4;
                Guarded<int32_t> src(n, guard, ss);
                Guarded<D> dst(n, guard, ds);
                std::vector<int32_t> in(n);
                for (size_t i = 0; i < n; ++i) src.set(i, in[i] = value());
                simd::elementwise_wide<G>(K{}, n, simd::out(dst.data()), simd::in(src.data()));
                for (size_t i = 0; i < n; ++i)
                    ASSERT_EQ(dst.get(i), K::ref(in[i])) << what << ": n = " << n << ", element " << i << ", offset " << off;
                ASSERT_TRUE(dst.slack_intact()) << what << ": n = " << n;
            }
            // In place: the results over the start of their sources.
            Guarded<int32_t> buf(n, guard, 0);
            std::vector<int32_t> in(n);
            for (size_t i = 0; i < n; ++i) buf.set(i, in[i] = value());
            D* d = reinterpret_cast<D*>(buf.data());
            simd::elementwise_wide<G>(K{}, n, simd::out(d), simd::in(buf.data()));
            for (size_t i = 0; i < n; ++i) {
                D got;
                std::memcpy(&got, reinterpret_cast<const unsigned char*>(buf.data()) + i * sizeof(D), sizeof(D));
                ASSERT_EQ(got, K::ref(in[i])) << what << " in place: n = " << n << ", element " << i;
            }
        }
    }
}

TEST(ElementwiseWide, TwoBlocksPerRegister) { sweep<2, Narrow16, int16_t>("32s16s"); }
TEST(ElementwiseWide, FourBlocksPerRegister) { sweep<4, Narrow8s, int8_t>("32s8s"); }

}  // namespace
