// The reduction driver's head and tail policies (heads by pieces or one element at a time,
// halving and scalar tails, combination trees, seeds, partial blocks that widen into more
// lanes). Each order is checked bit for bit against a scalar model of it written out here, on
// guarded buffers at every length up to a few blocks and a few long ones, at every byte
// offset, with guard pages after and before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "simd/ordered.h"
#include "simd/reduce.h"
#include "simd/reduce_model.h"
#include "support/guarded.h"

namespace {

using namespace qrxs;
using qrxs_test::Guard;
using qrxs_test::Guarded;
using namespace reduce_model;

struct SumF32 {
    using lane = float;
    __m256 identity() const { return _mm256_setzero_ps(); }
    __m256 step(__m256 acc, __m256 x) const { return ordered::add(acc, x); }
    __m256 combine(__m256 a, __m256 b) const { return ordered::add(a, b); }
    float lane_combine(float a, float b) const { return a + b; }
    float lane_step(float a, float x) const { return a + x; }
};

// The maximum that keeps its first operand only when it is greater; negative data, so
// that the zeros a widened partial block lets in show.
struct MaxF32 {
    using lane = float;
    __m256 identity() const { return _mm256_set1_ps(-INFINITY); }
    __m256 step(__m256 acc, __m256 x) const { return _mm256_max_ps(acc, x); }
    __m256 combine(__m256 a, __m256 b) const { return _mm256_max_ps(a, b); }
    float lane_combine(float a, float b) const { return a > b ? a : b; }
    float lane_step(float a, float x) const { return a > x ? a : x; }
};

// Fused steps for whole blocks, separate multiply and add for partial blocks and single
// elements, a scalar start of -0 beside lanes of +0.
struct DotF32 {
    using lane = float;
    __m256 identity() const { return _mm256_setzero_ps(); }
    float lane_identity() const { return -0.0f; }
    __m256 step(__m256 acc, __m256 x, __m256 y) const { return ordered::fmadd(x, y, acc); }
    __m256 partial_step(__m256 acc, __m256 x, __m256 y) const { return ordered::add(acc, ordered::mul(x, y)); }
    __m256 combine(__m256 a, __m256 b) const { return ordered::add(a, b); }
    float lane_combine(float a, float b) const { return a + b; }
    float lane_step(float a, float x, float y) const { return a + x * y; }
};

// Floats summed in double lanes: blocks of four.
struct SumF32InF64 {
    using lane = double;
    __m256d identity() const { return _mm256_setzero_pd(); }
    __m256d step(__m256d acc, __m128 x) const { return ordered::add(acc, _mm256_cvtps_pd(x)); }
    __m256d combine(__m256d a, __m256d b) const { return ordered::add(a, b); }
    double lane_combine(double a, double b) const { return a + b; }
    double lane_step(double a, float x) const { return a + double(x); }
};

// One operand of floats, every byte offset (element-aligned or not).
template <simd::Order O, class K>
void check_one(const K& kern, bool negative) {
    std::mt19937 g(17);
    for (Guard guard : {Guard::After, Guard::Before}) {
        for (size_t n : lengths(8)) {
            for (size_t off = 0; off < 32; off += (n > 1000 ? 9 : n > 25 ? 3 : 1)) {
                Guarded<float> x(n, guard, off);
                for (size_t i = 0; i < n; ++i) x.set(i, term(g, negative));
                const float got = simd::reduce<O>(kern, n, simd::in<float>(x.data()));
                const auto in = [&](size_t i) { return i == kZero ? 0.0f : x.get(i); };
                Model<float> m{O, 8, 0.0f, 0.0f, {}, {}, {}, {}, {},
                               reinterpret_cast<uintptr_t>(x.data()), 4};
                if (negative) {
                    m.identity = m.lane_identity = -INFINITY;
                    m.step = m.partial = m.lane_step = [&](float a, size_t i) { return a > in(i) ? a : in(i); };
                    m.comb = m.lane_comb = [](float a, float b) { return a > b ? a : b; };
                } else {
                    m.step = m.partial = m.lane_step = [&](float a, size_t i) { return a + in(i); };
                    m.comb = m.lane_comb = [](float a, float b) { return a + b; };
                }
                const float want = m.value(n);
                ASSERT_TRUE(same_bits(got, want)) << "n = " << n << ", offset " << off << ": " << got << " vs " << want;
            }
        }
    }
}

template <simd::Order O>
void check_sum_and_max() {
    check_one<O>(SumF32{}, false);
    check_one<O>(MaxF32{}, true);
}

TEST(ReducePolicy, HeadsTailsAndTreesInTheStatedOrder) {
    using simd::Combine, simd::Head, simd::Lanes, simd::Order, simd::Rest;
    // Pieces to a 16-byte boundary into half a register, halving tail, a lane tree.
    check_sum_and_max<Order{.peel = true, .lanes = Lanes::Tree, .head = Head::Pieces, .peel_to = 16,
                            .rest = Rest::Halving, .partial_lanes = 4, .lane_tree = {1, 5, 3, 7, 0, 4, 2, 6}}>();
    // A scalar head, four accumulators halved.
    check_sum_and_max<Order{.accumulators = 4, .peel = true, .lanes = Lanes::Tree, .head = Head::Scalar,
                            .rest = Rest::Halving}>();
    // Eight accumulators halved, no head.
    check_sum_and_max<Order{.accumulators = 8, .rest = Rest::Halving}>();
    // A scalar head from 57 elements on, everything scalar there when misaligned, scalar tail.
    check_sum_and_max<Order{.accumulators = 2, .peel = true, .head = Head::Scalar, .peel_from = 57,
                            .misaligned_scalar = true, .rest = Rest::Scalar}>();
    // A head in pieces before blocks into accumulators combined by a tree.
    check_sum_and_max<Order{.accumulators = 4, .peel = true, .combine = Combine::Tree, .head = Head::Pieces,
                            .acc_tree = {2, 0, 3, 1}}>();
    check_sum_and_max<Order{.rest = Rest::Scalar}>();
}

// Two operands with the head aligned to the second; fused whole blocks, unfused partial
// blocks and single elements, a scalar start of -0.
TEST(ReducePolicy, DotProductHeadOnSecondOperand) {
    using simd::Head, simd::Order, simd::Rest;
    constexpr Order scalar_ends{.accumulators = 2, .peel = true, .head = Head::Scalar, .peel_operand = 1,
                                .peel_from = 57, .misaligned_scalar = true, .rest = Rest::Scalar};
    constexpr Order pieces{.accumulators = 4, .peel = true, .head = Head::Pieces, .peel_operand = 1,
                           .rest = Rest::Halving, .partial_lanes = 4};
    constexpr Order singles{.accumulators = 4, .combine = simd::Combine::Nested, .rest = Rest::Halving,
                            .halve_combine = false, .pieces = false, .acc_tree = {0, 2, 3, 1}};
    std::mt19937 g(23);
    for (Guard guard : {Guard::After, Guard::Before}) {
        for (size_t n : lengths(8)) {
            for (size_t off = 0; off < 32; off += (n > 60 ? 3 : 1)) {
                Guarded<float> x(n, guard, (7 * off) % 32), y(n, guard, off);
                // Products of -0 in places, so that the sign of a zero sum tells the start.
                for (size_t i = 0; i < n; ++i) x.set(i, n < 4 ? -0.0f : term(g, false)), y.set(i, term(g, false));
                const auto in = [&](const Guarded<float>& v, size_t i) { return i == kZero ? 0.0f : v.get(i); };
                Model<float> m{scalar_ends, 8, 0.0f, -0.0f,
                               [&](float a, size_t i) { return std::fma(in(x, i), in(y, i), a); },
                               [&](float a, size_t i) { return a + in(x, i) * in(y, i); },
                               [&](float a, size_t i) { return a + in(x, i) * in(y, i); },
                               [](float a, float b) { return a + b; }, [](float a, float b) { return a + b; },
                               reinterpret_cast<uintptr_t>(y.data()), 4};
                const float a = simd::reduce<scalar_ends>(DotF32{}, n, simd::in<float>(x.data()), simd::in<float>(y.data()));
                ASSERT_TRUE(same_bits(a, m.value(n))) << n << " " << off;
                m.o = pieces;
                const float b = simd::reduce<pieces>(DotF32{}, n, simd::in<float>(x.data()), simd::in<float>(y.data()));
                ASSERT_TRUE(same_bits(b, m.value(n))) << n << " " << off;
                m.o = singles;
                const float c = simd::reduce<singles>(DotF32{}, n, simd::in<float>(x.data()), simd::in<float>(y.data()));
                ASSERT_TRUE(same_bits(c, m.value(n))) << n << " " << off;
            }
        }
    }
}

// Mixed widths (floats into double lanes, blocks of four, a scalar head of up to seven
// elements), seeds, and the unfolded accumulator with a head spread over two lanes.
TEST(ReducePolicy, SeedsWideLanesAndUnfoldedResults) {
    using simd::Head, simd::Lanes, simd::Order, simd::Rest;
    constexpr Order rounds{.accumulators = 4, .peel = true, .head = Head::Scalar};
    constexpr Order fours{.rest = Rest::Scalar};
    constexpr Order pairs{.accumulators = 4, .peel = true, .lanes = Lanes::Tree, .head = Head::Scalar,
                          .head_lanes = 2, .rest = Rest::Halving};
    std::mt19937 g(29);
    for (Guard guard : {Guard::After, Guard::Before}) {
        for (size_t n : lengths(4)) {
            for (size_t off = 0; off < 32; off += (n > 60 ? 3 : 1)) {
                Guarded<float> x(n, guard, off);
                for (size_t i = 0; i < n; ++i) x.set(i, term(g, false));
                const auto in = [&](size_t i) { return i == kZero ? 0.0 : double(x.get(i)); };
                const auto add = [&](double a, size_t i) { return a + in(i); };
                const auto plus = [](double a, double b) { return a + b; };
                Model<double> m{rounds, 4, 0.0, 0.0, add, add, add, plus, plus, reinterpret_cast<uintptr_t>(x.data()), 4};
                const double seed = std::ldexp(double(term(g, false)), 3);
                // A seed into lane 0 ahead of the scalar head, and into lane 0 of blocks of four.
                ASSERT_TRUE(same_bits(simd::reduce_from<rounds>(SumF32InF64{}, seed, n, simd::in<float>(x.data())),
                                      m.value(n, &seed))) << n << " " << off;
                m.o = fours;
                ASSERT_TRUE(same_bits(simd::reduce_from<fours>(SumF32InF64{}, seed, n, simd::in<float>(x.data())),
                                      m.value(n, &seed))) << n << " " << off;
                m.o = pairs;
                const __m256d v = simd::reduce_lanes<pairs>(SumF32InF64{}, n, simd::in<float>(x.data()));
                double got[4];
                std::memcpy(got, &v, sizeof(got));
                const std::vector<double> want = m.run(n, nullptr).acc;
                for (size_t j = 0; j < 4; ++j) ASSERT_TRUE(same_bits(got[j], want[j])) << n << " " << off << " " << j;
            }
        }
    }
}

}  // namespace
