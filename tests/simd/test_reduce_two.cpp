// The reduction driver with two registers per lane group (a sum beside a sum of squares) and
// with passes that take several blocks in one step. Each order is checked bit for bit
// against the scalar model of it, on guarded buffers at every length up to a few blocks and
// a few long ones, at every byte offset, with guard pages after and before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "simd/ordered.h"
#include "simd/reduce.h"
#include "simd/reduce_model.h"
#include "support/guarded.h"

namespace {

using namespace qrxs;
using namespace reduce_model;
using qrxs_test::Guard;
using qrxs_test::Guarded;
using simd::Two;
using simd::TwoLanes;

// Sum and sum of squares in float lanes: fused squares in whole blocks and single elements,
// a rounded square added in partial blocks.
struct SumSqF32 {
    using lane = float;
    using P = Two<float>;
    using V = TwoLanes<float>;
    P identity() const { return {_mm256_setzero_ps(), _mm256_setzero_ps()}; }
    P step(P acc, __m256 x) const { return {ordered::add(acc.a, x), ordered::fmadd(x, x, acc.b)}; }
    P partial_step(P acc, __m256 x) const { return {ordered::add(acc.a, x), ordered::add(acc.b, ordered::mul(x, x))}; }
    P combine(P p, P q) const { return {ordered::add(p.a, q.a), ordered::add(p.b, q.b)}; }
    V lane_combine(V p, V q) const { return {p.a + q.a, p.b + q.b}; }
    V lane_step(V p, float x) const { return {p.a + x, std::fma(x, x, p.b)}; }
};

// Doubles in passes of two blocks: the sums of both blocks in turn, the squares of a pair of
// elements (j, j + 2) of each block added before they enter (block 0 into lanes 0 and 1,
// block 1 into lanes 2 and 3); a pass of one block adds each element and its square.
struct PairedSquares {
    using lane = double;
    using P = Two<double>;
    using V = TwoLanes<double>;
    P identity() const { return {_mm256_setzero_pd(), _mm256_setzero_pd()}; }
    P pass(P acc, simd::Blocks<double, 4, 2> x) const {
        const __m256d s = ordered::mul(x[0], x[0]), t = ordered::mul(x[1], x[1]);
        const __m256d pairs = ordered::add(_mm256_permute2f128_pd(s, t, 0x20), _mm256_permute2f128_pd(s, t, 0x31));
        return {ordered::add(ordered::add(acc.a, x[0]), x[1]), ordered::add(acc.b, pairs)};
    }
    P pass(P acc, simd::Blocks<double, 4, 1> x) const {
        return {ordered::add(acc.a, x[0]), ordered::add(acc.b, ordered::mul(x[0], x[0]))};
    }
    P combine(P p, P q) const { return {ordered::add(p.a, q.a), ordered::add(p.b, q.b)}; }
    V lane_combine(V p, V q) const { return {p.a + q.a, p.b + q.b}; }
    V lane_step(V p, double x) const { return {p.a + x, p.b + x * x}; }
};

// Squares of differences in passes of four blocks into two registers (blocks 0 and 2 into A,
// 1 and 3 into B, fused), of two blocks (0 into A, 1 into B); ended by the kernel's own fold:
// C = B + A, then the pairs (C_k + C_{k+4}) in a tree, beside the lanes of A in order.
struct DiffSquares {
    using lane = float;
    using P = Two<float>;
    using V = TwoLanes<float>;
    P identity() const { return {_mm256_setzero_ps(), _mm256_setzero_ps()}; }
    P pass(P acc, simd::Blocks<float, 8, 4> x, simd::Blocks<float, 8, 4> y) const {
        __m256 d[4];
        for (int j = 0; j < 4; ++j) d[j] = ordered::sub(x[j], y[j]);
        return {ordered::add(acc.a, ordered::fmadd(d[0], d[0], ordered::mul(d[2], d[2]))),
                ordered::add(acc.b, ordered::fmadd(d[1], d[1], ordered::mul(d[3], d[3])))};
    }
    P pass(P acc, simd::Blocks<float, 8, 2> x, simd::Blocks<float, 8, 2> y) const {
        const __m256 d0 = ordered::sub(x[0], y[0]), d1 = ordered::sub(x[1], y[1]);
        return {ordered::fmadd(d0, d0, acc.a), ordered::fmadd(d1, d1, acc.b)};
    }
    V fold(P acc) const {
        float c[8], a[8];
        const __m256 s = ordered::add(acc.b, acc.a);
        std::memcpy(c, &s, 32);
        std::memcpy(a, &acc.a, 32);
        float t[4];
        for (int k = 0; k < 4; ++k) t[k] = c[k] + c[k + 4];
        float inorder = a[0];
        for (int k = 1; k < 8; ++k) inorder += a[k];
        return {(t[2] + t[0]) + (t[3] + t[1]), inorder};
    }
};

using V32 = TwoLanes<float>;
using V64 = TwoLanes<double>;

template <class T>
T at_or_zero(const Guarded<T>& v, size_t i) {
    return i == kZero ? T(0) : v.get(i);
}

// The model of SumSqF32 for one operand x.
Model<V32> sum_sq_model(const simd::Order& o, const Guarded<float>& x) {
    const auto fused = [&x](V32 a, size_t i) {
        const float e = at_or_zero(x, i);
        return V32{a.a + e, std::fma(e, e, a.b)};
    };
    const auto rounded = [&x](V32 a, size_t i) {
        const float e = at_or_zero(x, i);
        return V32{a.a + e, a.b + e * e};
    };
    const auto plus = [](V32 p, V32 q) { return V32{p.a + q.a, p.b + q.b}; };
    return Model<V32>{o, 8, V32{0, 0}, V32{0, 0}, fused, rounded, fused, plus, plus,
                      reinterpret_cast<uintptr_t>(x.data()), 4};
}

TEST(ReduceTwo, SumAndSquaresSideBySideInTheStatedOrder) {
    using simd::Combine, simd::Head, simd::Lanes, simd::Order, simd::Rest;
    // A scalar head to the 16-byte boundary (from a misaligned address rounded down), two
    // accumulators halved into one, a lane tree.
    constexpr Order halving{.accumulators = 2, .peel = true, .lanes = Lanes::Tree, .head = Head::Scalar, .peel_to = 16,
                            .peel_rounded = true, .rest = Rest::Halving};
    // Four accumulators, the partial last block widened to half a register.
    constexpr Order blocks{.accumulators = 4, .partial_lanes = 4};
    // A head in pieces to the 32-byte boundary, a scalar tail.
    constexpr Order scalar_tail{.accumulators = 2, .peel = true, .head = Head::Pieces, .rest = Rest::Scalar};
    // A scalar head that takes every element when the operand is misaligned.
    constexpr Order misaligned{.accumulators = 2, .peel = true, .head = Head::Scalar, .misaligned_scalar = true,
                               .rest = Rest::Halving};
    // Eight accumulators combined only at the end, single elements after them.
    constexpr Order singles{.accumulators = 8, .combine = Combine::Nested, .rest = Rest::Halving,
                            .halve_combine = false, .pieces = false, .acc_tree = {3, 1, 0, 2, 7, 5, 4, 6}};
    std::mt19937 g(31);
    for (Guard guard : {Guard::After, Guard::Before}) {
        for (size_t n : lengths(8)) {
            for (size_t off = 0; off < 32; off += (n > 1000 ? 7 : n > 25 ? 3 : 1)) {
                Guarded<float> x(n, guard, off);
                for (size_t i = 0; i < n; ++i) x.set(i, term(g, false));
                const auto in = simd::in<float>(x.data());
                Model<V32> m = sum_sq_model(halving, x);
                const auto same = [](V32 a, V32 b) { return same_bits(a.a, b.a) && same_bits(a.b, b.b); };
                V32 got = simd::reduce<halving>(SumSqF32{}, n, in), want = m.value(n);
                ASSERT_TRUE(same(got, want)) << "halving, n = " << n << ", offset " << off;
                const V32 seed{std::ldexp(term(g, false), 4), std::ldexp(std::fabs(term(g, false)), 4)};
                m.o = blocks;
                got = simd::reduce_from<blocks>(SumSqF32{}, seed, n, in), want = m.value(n, &seed);
                ASSERT_TRUE(same(got, want)) << "blocks, n = " << n << ", offset " << off;
                m.o = scalar_tail;
                got = simd::reduce_from<scalar_tail>(SumSqF32{}, seed, n, in), want = m.value(n, &seed);
                ASSERT_TRUE(same(got, want)) << "scalar tail, n = " << n << ", offset " << off;
                m.o = singles;
                got = simd::reduce<singles>(SumSqF32{}, n, in), want = m.value(n);
                ASSERT_TRUE(same(got, want)) << "singles, n = " << n << ", offset " << off;
                m.o = misaligned;
                got = simd::reduce<misaligned>(SumSqF32{}, n, in), want = m.value(n);
                ASSERT_TRUE(same(got, want)) << "misaligned, n = " << n << ", offset " << off;
                // The unfolded accumulator, register by register.
                const Two<float> acc = simd::reduce_lanes<blocks>(SumSqF32{}, n, in);
                m.o = blocks;
                const std::vector<V32> lanes = m.run(n, nullptr).acc;
                float a[8], b[8];
                std::memcpy(a, &acc.a, 32);
                std::memcpy(b, &acc.b, 32);
                for (size_t j = 0; j < 8; ++j)
                    ASSERT_TRUE(same_bits(a[j], lanes[j].a) && same_bits(b[j], lanes[j].b)) << n << " " << off << " " << j;
            }
        }
    }
}

// Passes of two blocks with a one-element head (by the rounded address) and pieces after
// them; passes of four with a partial pass of two at the end over two operands, and the
// kernel's fold.
TEST(ReduceTwo, PassesOfSeveralBlocks) {
    using simd::Head, simd::Order, simd::Rest;
    constexpr Order paired{.accumulators = 2, .peel = true, .head = Head::Scalar, .peel_to = 16, .peel_rounded = true, .pass = true, .rest = Rest::Halving};
    constexpr Order quads{.accumulators = 4, .pass = true, .rest = Rest::Passes, .halve_to = 2};
    std::mt19937 g(37);
    for (Guard guard : {Guard::After, Guard::Before}) {
        for (size_t n : lengths(8)) {
            for (size_t off = 0; off < 32; off += (n > 1000 ? 7 : n > 25 ? 3 : 1)) {
                Guarded<double> d(n, guard, off);
                for (size_t i = 0; i < n; ++i) d.set(i, std::ldexp(double(term(g, false)), int(g() % 7)));
                const auto e = [&d](size_t i) { return at_or_zero(d, i); };
                const auto one = [&](V64 a, size_t i) { return V64{a.a + e(i), a.b + e(i) * e(i)}; };
                const auto plus = [](V64 p, V64 q) { return V64{p.a + q.a, p.b + q.b}; };
                Model<V64> m{paired, 4, V64{0, 0}, V64{0, 0}, one, one, one, plus, plus,
                             reinterpret_cast<uintptr_t>(d.data()), 8};
                m.pass = [&](std::vector<V64>& a, size_t i, size_t h, size_t cnt) {
                    const auto x = [&](size_t t) { return t < cnt ? e(i + t) : 0.0; };
                    for (size_t j = 0; j < 4; ++j) {
                        if (h == 1) {
                            a[j] = V64{a[j].a + x(j), a[j].b + x(j) * x(j)};
                        } else {
                            const size_t b = j < 2 ? j : 4 + j - 2;  // the pair (b, b + 2)
                            a[j] = V64{(a[j].a + x(j)) + x(4 + j), a[j].b + (x(b) * x(b) + x(b + 2) * x(b + 2))};
                        }
                    }
                };
                const V64 got = simd::reduce<paired>(PairedSquares{}, n, simd::in<double>(d.data()));
                const V64 want = m.value(n);
                ASSERT_TRUE(same_bits(got.a, want.a) && same_bits(got.b, want.b)) << "paired, n = " << n << ", offset " << off;

                Guarded<float> x(n, guard, off), y(n, guard, (5 * off) % 32);
                for (size_t i = 0; i < n; ++i) x.set(i, term(g, false)), y.set(i, term(g, false));
                const auto diff = [&](size_t i) { return i == kZero ? 0.0f : x.get(i) - y.get(i); };
                Model<V32> q{quads, 8, V32{0, 0}, V32{0, 0}, {}, {}, {}, {}, {}, 0, 4};
                q.pass = [&](std::vector<V32>& a, size_t i, size_t h, size_t cnt) {
                    const auto v = [&](size_t t) { return t < cnt ? diff(i + t) : 0.0f; };
                    for (size_t j = 0; j < 8; ++j) {
                        if (h == 4) {
                            a[j].a = a[j].a + std::fma(v(j), v(j), v(16 + j) * v(16 + j));
                            a[j].b = a[j].b + std::fma(v(8 + j), v(8 + j), v(24 + j) * v(24 + j));
                        } else {
                            a[j].a = std::fma(v(j), v(j), a[j].a);
                            a[j].b = std::fma(v(8 + j), v(8 + j), a[j].b);
                        }
                    }
                };
                q.fold = [](const std::vector<V32>& a) {
                    float t[4];
                    for (size_t k = 0; k < 4; ++k) t[k] = (a[k].b + a[k].a) + (a[k + 4].b + a[k + 4].a);
                    float inorder = a[0].a;
                    for (size_t k = 1; k < 8; ++k) inorder += a[k].a;
                    return V32{(t[2] + t[0]) + (t[3] + t[1]), inorder};
                };
                const V32 r = simd::reduce<quads>(DiffSquares{}, n, simd::in<float>(x.data()), simd::in<float>(y.data()));
                const V32 w = q.value(n);
                ASSERT_TRUE(same_bits(r.a, w.a) && same_bits(r.b, w.b)) << "quads, n = " << n << ", offset " << off;
            }
        }
    }
}

// The head that a family continues from: the driver's own count, and SIZE_MAX where a
// misaligned operand folds everything element by element.
TEST(ReduceTwo, HeadLength) {
    using simd::Head, simd::Order, simd::Rest;
    constexpr Order rounded{.peel = true, .head = Head::Scalar, .peel_to = 32, .peel_rounded = true, .rest = Rest::Scalar};
    constexpr Order scalar{.peel = true, .head = Head::Scalar, .peel_from = 57, .misaligned_scalar = true,
                           .rest = Rest::Scalar};
    alignas(64) static float buf[64];
    const auto at = [](size_t bytes) { return reinterpret_cast<const float*>(reinterpret_cast<const char*>(buf) + bytes); };
    struct Case {
        size_t offset, n, rounded, scalar;
    };
    const Case cases[] = {
        {0, 100, 0, 0}, {4, 100, 7, 7}, {28, 100, 1, 1}, {5, 100, 7, SIZE_MAX}, {31, 100, 1, SIZE_MAX},
        {8, 3, 3, 0}, {6, 56, 7, 0}, {6, 57, 7, SIZE_MAX}, {12, 57, 5, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(simd::head_length<rounded>(at(c.offset), c.n), c.rounded) << c.offset << " " << c.n;
        EXPECT_EQ(simd::head_length<scalar>(at(c.offset), c.n), c.scalar) << c.offset << " " << c.n;
    }
}

}  // namespace
