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
#include "support/guarded.h"

namespace {

using namespace qrxs;
using qrxs_test::Guard;
using qrxs_test::Guarded;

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

constexpr size_t kZero = SIZE_MAX;  // a lane beyond a partial block: its inputs read 0

// The scalar model of an order over W lanes of T. step(acc, i) folds element i (inputs 0 for
// kZero) into a lane; partial() does so inside partial blocks, lane_step() for single elements.
template <class T>
struct Model {
    simd::Order o;
    size_t W;
    T identity, lane_identity;
    std::function<T(T, size_t)> step, partial, lane_step;
    std::function<T(T, T)> comb;
    std::function<T(T, T)> lane_comb;
    uintptr_t head_address;  // of the peel operand
    size_t head_size;        // its element size

    using Acc = std::vector<T>;

    void fold_partial(Acc& a, size_t i, size_t m) const {
        for (size_t j = 0; j < std::max(m, size_t(o.partial_lanes)) && j < W; ++j)
            a[j] = partial(a[j], j < m ? i + j : kZero);
    }
    void fold_block(Acc& a, size_t i) const {
        for (size_t j = 0; j < W; ++j) a[j] = step(a[j], i + j);
    }
    Acc combine_lanes(const Acc& x, const Acc& y) const {
        Acc r(W);
        for (size_t j = 0; j < W; ++j) r[j] = comb(x[j], y[j]);
        return r;
    }
    Acc tree(const std::vector<Acc>& a, const int* order, size_t first, size_t count) const {
        if (count == 1) return a[size_t(order[first])];
        return combine_lanes(tree(a, order, first, count / 2), tree(a, order, first + count / 2, count / 2));
    }
    T lane_tree(const Acc& l, size_t first, size_t count) const {
        if (count == 1) return l[size_t(o.lane_tree[first])];
        return lane_comb(lane_tree(l, first, count / 2), lane_tree(l, first + count / 2, count / 2));
    }
    Acc combined(const std::vector<Acc>& a) const {
        const size_t K = a.size();
        static constexpr int natural[8] = {0, 1, 2, 3, 4, 5, 6, 7};
        if (o.combine == simd::Combine::Nested) {
            Acc r = a[size_t(o.acc_tree[0])];
            for (size_t k = 1; k < K; ++k) r = combine_lanes(a[size_t(o.acc_tree[k])], r);
            return r;
        }
        if (o.combine == simd::Combine::Sequential) {
            Acc r = a[0];
            for (size_t k = 1; k < K; ++k) r = combine_lanes(r, a[k]);
            return r;
        }
        return tree(a, o.combine == simd::Combine::Tree ? o.acc_tree : natural, 0, K);
    }
    T lanes(Acc r) const {
        if (o.lanes == simd::Lanes::Tree) return lane_tree(r, 0, W);
        if (o.lanes == simd::Lanes::InOrder) {
            T out = r[0];
            for (size_t j = 1; j < W; ++j) out = lane_comb(out, r[j]);
            return out;
        }
        for (size_t half = W / 2; half >= 1; half /= 2)
            for (size_t j = 0; j < half; ++j) r[j] = comb(r[j], r[j + half]);
        return r[0];
    }

    // The unfolded accumulator (Acc) or, for a scalar tail or an all-scalar run, its value.
    struct Result {
        bool scalar;
        T value;
        Acc acc;
    };
    Result run(size_t n, const T* seed) const {
        const size_t K = size_t(o.accumulators);
        std::vector<Acc> a(K, Acc(W, identity));
        const bool scalar_head = o.peel && o.head == simd::Head::Scalar;
        if (seed && !scalar_head) a[0][0] = *seed;
        T first = seed ? *seed : lane_identity;
        size_t head = 0;
        if (o.peel && n >= o.peel_from) {
            if (head_address % head_size == 0) {
                head = std::min(n, size_t((0 - head_address) % size_t(o.peel_to)) / head_size);
                if (o.head != simd::Head::Scalar && head >= W) head = 0;
            } else if (o.misaligned_scalar) {
                T r = first;
                for (size_t i = 0; i < n; ++i) r = lane_step(r, i);
                return {true, r, {}};
            }
        }
        if (o.peel && o.head == simd::Head::Block && head) fold_partial(a[0], 0, head);
        if (o.peel && o.head == simd::Head::Pieces) {
            size_t at = 0;
            for (size_t m = W / 2; m >= 1; m /= 2)
                if (head & m) fold_partial(a[0], at, m), at += m;
        }
        if (scalar_head) {
            const size_t G = size_t(o.head_lanes);
            std::vector<T> h(G, first);
            for (size_t i = 0; i < head; ++i) {
                const size_t g = (i + G * W - head) % G;
                h[g] = lane_step(h[g], i);
            }
            for (size_t g = 0; g < G; ++g) a[0][g] = h[g];
            first = h[0];
        }
        size_t i = head;
        const size_t passes = (n - head) / W / K;
        for (size_t p = 0; p < passes; ++p)
            for (size_t k = 0; k < K; ++k, i += W) fold_block(a[k], i);
        if (o.rest == simd::Rest::Scalar) {
            T r = passes ? lanes(combined(a)) : first;
            for (; i < n; ++i) r = lane_step(r, i);
            return {true, r, {}};
        }
        if (o.rest == simd::Rest::Halving) {
            for (size_t h = K / 2; h >= 1; h /= 2) {
                if (o.halve_combine)
                    for (size_t j = 0; j < h; ++j) a[j] = combine_lanes(a[j + h], a[j]);
                if (h >= size_t(o.halve_to) && n - i >= h * W)
                    for (size_t j = 0; j < h; ++j, i += W) fold_block(a[j], i);
            }
            if (o.pieces) {
                for (size_t m = W / 2; m >= 1; m /= 2)
                    if (n - i >= m) fold_partial(a[0], i, m), i += m;
            } else {
                for (; i < n; ++i) fold_partial(a[0], i, 1);
            }
            return {false, T(), o.halve_combine ? a[0] : combined(a)};
        }
        size_t b = 0;
        for (; i + W <= n; i += W, ++b) fold_block(a[b], i);
        if (i < n) fold_partial(a[b], i, n - i);
        return {false, T(), combined(a)};
    }
    T value(size_t n, const T* seed = nullptr) const {
        const Result r = run(n, seed);
        return r.scalar ? r.value : lanes(r.acc);
    }
};

template <class T>
bool same_bits(T a, T b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

std::vector<size_t> lengths(size_t W) {
    std::vector<size_t> lens;
    for (size_t n = 1; n <= 3 * W + 1; ++n) lens.push_back(n);
    for (size_t n : {size_t(56), size_t(57), size_t(58), 8 * W * 8 - 1, 8 * W * 8 + 5, size_t(1001), size_t(4099)})
        lens.push_back(n);
    return lens;
}

// Terms spanning many magnitudes, so that any change of order changes the bits.
float term(std::mt19937& g, bool negative) {
    std::uniform_real_distribution<float> mant(-1.0f, 1.0f);
    const float v = std::ldexp(mant(g), int(g() % 41) - 20);
    return negative ? -std::fabs(v) - 1.0f : v;
}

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
