// The reduction driver: its result is the fold in the order it states. Each case is checked
// bit for bit against a scalar model of that order written out here (accumulators of lanes,
// head, blocks, tail, combination), on guarded buffers at every length up to a few blocks and
// a few long ones, at every element offset, with guard pages after and before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "simd/ordered.h"
#include "simd/reduce.h"
#include "support/guarded.h"

namespace {

using namespace qrxs;
using qrxs_test::Guard;
using qrxs_test::Guarded;

struct SumF32 {
    using lane = float;
    __m256 identity() const { return _mm256_set1_ps(-0.0f); }
    __m256 step(__m256 acc, __m256 x) const { return ordered::add(acc, x); }
    __m256 combine(__m256 a, __m256 b) const { return ordered::add(a, b); }
    float lane_combine(float a, float b) const { return a + b; }
};

struct DotF64 {
    using lane = double;
    __m256d identity() const { return _mm256_set1_pd(-0.0); }
    __m256d step(__m256d acc, __m256d x, __m256d y) const { return ordered::fmadd(x, y, acc); }
    __m256d combine(__m256d a, __m256d b) const { return ordered::add(a, b); }
    double lane_combine(double a, double b) const { return a + b; }
};

struct MaxI16 {
    using lane = int16_t;
    __m256i identity() const { return _mm256_set1_epi16(-32768); }
    __m256i step(__m256i acc, __m256i x) const { return _mm256_max_epi16(acc, x); }
    __m256i combine(__m256i a, __m256i b) const { return _mm256_max_epi16(a, b); }
};

// Minimum of bytes: the zeros of a partial block would win without the lane rule.
struct MinU8 {
    using lane = uint8_t;
    __m256i identity() const { return _mm256_set1_epi8(char(0xFF)); }
    __m256i step(__m256i acc, __m256i x) const { return _mm256_min_epu8(acc, x); }
    __m256i combine(__m256i a, __m256i b) const { return _mm256_min_epu8(a, b); }
};

// The scalar model of an order: lanes of L, K accumulators, blocks of W = L lanes.
template <class T, class Step, class Comb>
T model(const simd::Order& o, size_t W, T identity, size_t n, size_t head, Step step, Comb comb) {
    const size_t K = size_t(o.accumulators);
    std::vector<std::vector<T>> acc(K, std::vector<T>(W, identity));
    for (size_t j = 0; j < head; ++j) acc[0][j] = step(acc[0][j], j);
    size_t i = head, b = 0;
    for (; i + W <= n; i += W, ++b)
        for (size_t j = 0; j < W; ++j) acc[b % K][j] = step(acc[b % K][j], i + j);
    for (size_t j = 0; i + j < n; ++j) acc[b % K][j] = step(acc[b % K][j], i + j);
    // Accumulators.
    std::vector<T> r;
    if (o.combine == simd::Combine::Sequential) {
        r = acc[0];
        for (size_t k = 1; k < K; ++k)
            for (size_t j = 0; j < W; ++j) r[j] = comb(r[j], acc[k][j]);
    } else {
        std::vector<std::vector<T>> level = acc;
        while (level.size() > 1) {
            std::vector<std::vector<T>> next;
            for (size_t k = 0; k < level.size(); k += 2) {
                std::vector<T> c(W);
                for (size_t j = 0; j < W; ++j) c[j] = comb(level[k][j], level[k + 1][j]);
                next.push_back(c);
            }
            level = next;
        }
        r = level[0];
    }
    // Lanes.
    if (o.lanes == simd::Lanes::InOrder) {
        T out = r[0];
        for (size_t j = 1; j < W; ++j) out = comb(out, r[j]);
        return out;
    }
    for (size_t half = W / 2; half >= 1; half /= 2)
        for (size_t j = 0; j < half; ++j) r[j] = comb(r[j], r[j + half]);
    return r[0];
}

template <class T>
bool same_bits(T a, T b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
size_t head_of(const simd::Order& o, const T* p, size_t n, size_t W) {
    if (!o.peel || reinterpret_cast<uintptr_t>(p) % sizeof(T) != 0) return 0;
    const size_t h = std::min(n, ((0 - reinterpret_cast<uintptr_t>(p)) & 31) / sizeof(T));
    return h < W ? h : 0;
}

std::vector<size_t> lengths(size_t W) {
    std::vector<size_t> lens;
    for (size_t n = 1; n <= 3 * W + 1; ++n) lens.push_back(n);
    for (size_t n : {8 * W * 8 - 1, 8 * W * 8 + 5, size_t(1001), size_t(4099)}) lens.push_back(n);
    return lens;
}

// Sums whose terms span many magnitudes, so that any change of order changes the bits.
template <simd::Order O>
void check_sum_f32() {
    std::mt19937 g(99);
    std::uniform_real_distribution<float> mant(-1.0f, 1.0f);
    std::uniform_int_distribution<int> ex(-20, 20);
    for (Guard guard : {Guard::After, Guard::Before}) {
        for (size_t n : lengths(8)) {
            for (size_t off = 0; off < 8; ++off) {
                Guarded<float> x(n, guard, off * 4);
                for (size_t i = 0; i < n; ++i) x.set(i, std::ldexp(mant(g), ex(g)));
                const float got = simd::reduce<O>(SumF32{}, n, simd::in<float>(x.data()));
                const size_t head = head_of(O, x.data(), n, 8);
                const float want = model<float>(
                    O, 8, -0.0f, n, head, [&](float a, size_t i) { return a + x.get(i); },
                    [](float a, float b) { return a + b; });
                ASSERT_TRUE(same_bits(got, want)) << "n = " << n << ", offset " << off << ": " << got
                                                  << " vs " << want;
            }
        }
    }
}

TEST(Reduce, SumInTheStatedOrder) {
    check_sum_f32<simd::Order{}>();
    check_sum_f32<simd::Order{.accumulators = 4, .peel = true}>();
    check_sum_f32<simd::Order{.accumulators = 8, .combine = simd::Combine::Sequential,
                              .lanes = simd::Lanes::InOrder}>();
    check_sum_f32<simd::Order{.accumulators = 2, .peel = true, .lanes = simd::Lanes::InOrder}>();
}

// Without a peel the order does not depend on the address: the same data at every offset
// gives the same bits.
TEST(Reduce, NoPeelIsAddressIndependent) {
    std::mt19937 g(5);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(777);
    for (float& f : v) f = std::ldexp(d(g), int(g() % 30) - 15);
    constexpr simd::Order o{.accumulators = 4};
    float first = 0;
    for (size_t off = 0; off < 16; ++off) {
        Guarded<float> x(v.size(), Guard::After, off * 4);
        for (size_t i = 0; i < v.size(); ++i) x.set(i, v[i]);
        const float r = simd::reduce<o>(SumF32{}, v.size(), simd::in<float>(x.data()));
        if (off == 0) first = r;
        ASSERT_TRUE(same_bits(r, first)) << off;
    }
}

// Lanes beyond a partial block keep the accumulator: a sum of negative zeros stays -0, a
// minimum of bytes is not pulled to zero, a maximum is not pulled up to zero.
TEST(Reduce, PartialBlocksLeaveOtherLanesAlone) {
    for (size_t n : {size_t(1), size_t(3), size_t(7), size_t(9), size_t(15), size_t(31)}) {
        Guarded<float> z(n);
        for (size_t i = 0; i < n; ++i) z.set(i, -0.0f);
        constexpr simd::Order o{.accumulators = 2};
        const float s = simd::reduce<o>(SumF32{}, n, simd::in<float>(z.data()));
        EXPECT_TRUE(std::signbit(s) && s == 0.0f) << n;
    }
    for (size_t n = 1; n < 100; ++n) {
        Guarded<uint8_t> b(n, Guard::Before, n % 32);
        Guarded<int16_t> h(n, Guard::After, 2 * (n % 16));
        for (size_t i = 0; i < n; ++i) b.set(i, uint8_t(200 + i % 50)), h.set(i, int16_t(-1000 - int(i)));
        constexpr simd::Order peel{.peel = true}, four{.accumulators = 4};
        EXPECT_EQ(simd::reduce<peel>(MinU8{}, n, simd::in<uint8_t>(b.data())), 200) << n;
        EXPECT_EQ(simd::reduce<four>(MaxI16{}, n, simd::in<int16_t>(h.data())), -1000) << n;
    }
}

// Narrow lanes: extremes found wherever they sit, at every length and offset.
TEST(Reduce, NarrowLanesEveryPosition) {
    std::mt19937 g(3);
    for (Guard guard : {Guard::After, Guard::Before}) {
        for (size_t n : lengths(32)) {
            for (size_t off = 0; off < 32; off += (n > 100 ? 7 : 1)) {
                Guarded<uint8_t> b(n, guard, off);
                Guarded<int16_t> h(n, guard, 2 * (off % 16));
                uint8_t lo = 255;
                int16_t hi = -32768;
                for (size_t i = 0; i < n; ++i) {
                    const uint8_t u = uint8_t(g() % 200 + 20);
                    const int16_t s = int16_t(g());
                    b.set(i, u), h.set(i, s);
                    lo = std::min(lo, u), hi = std::max(hi, s);
                }
                constexpr simd::Order o2{.accumulators = 2, .peel = true};
                constexpr simd::Order o8{.accumulators = 8};
                ASSERT_EQ(simd::reduce<o2>(MinU8{}, n, simd::in<uint8_t>(b.data())), lo) << n << " " << off;
                ASSERT_EQ(simd::reduce<o8>(MaxI16{}, n, simd::in<int16_t>(h.data())), hi)
                    << n << " " << off;
            }
        }
    }
}

// Two operands: a dot product by fused steps, checked against the model of its order.
TEST(Reduce, DotProductInTheStatedOrder) {
    constexpr simd::Order o{.accumulators = 4, .peel = true};
    std::mt19937 g(11);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (Guard guard : {Guard::After, Guard::Before}) {
        for (size_t n : lengths(4)) {
            for (size_t off = 0; off < 4; ++off) {
                Guarded<double> x(n, guard, off * 8), y(n, guard, (3 - off) * 8);
                for (size_t i = 0; i < n; ++i) x.set(i, std::ldexp(d(g), int(g() % 40) - 20)), y.set(i, d(g));
                const double got = simd::reduce<o>(DotF64{}, n, simd::in<double>(x.data()), simd::in<double>(y.data()));
                const size_t head = head_of(o, x.data(), n, 4);
                const double want = model<double>(
                    o, 4, -0.0, n, head, [&](double a, size_t i) { return std::fma(x.get(i), y.get(i), a); },
                    [](double a, double b) { return a + b; });
                ASSERT_TRUE(same_bits(got, want)) << n << " " << off;
            }
        }
    }
}

}  // namespace
