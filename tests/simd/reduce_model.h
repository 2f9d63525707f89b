// The scalar model of a reduction order (simd::Order): the driver's rules written out one
// lane at a time, for the driver tests to check it against bit for bit.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "simd/reduce.h"

namespace reduce_model {

using namespace qrxs;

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

    // With o.pass: pass(a, i, h, m) folds the h blocks from element i into a, of which the
    // first m elements are data and the rest read as zero. fold, where set, gives the value
    // of an accumulator in place of lanes().
    std::function<void(Acc&, size_t, size_t, size_t)> pass = {};
    std::function<T(const Acc&)> fold = {};

    void fold_partial(Acc& a, size_t i, size_t m) const {
        const size_t kept = std::min(std::max(m, size_t(o.partial_lanes)), W);
        if (o.pass) {
            Acc b = a;
            pass(b, i, 1, m);
            for (size_t j = 0; j < kept; ++j) a[j] = b[j];
            return;
        }
        for (size_t j = 0; j < kept; ++j) a[j] = partial(a[j], j < m ? i + j : kZero);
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
        if (fold) return fold(r);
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
            if (head_address % head_size == 0 || o.peel_rounded) {
                const uintptr_t base = head_address - head_address % head_size;
                head = std::min(n, size_t((0 - base) % size_t(o.peel_to)) / head_size);
                if (o.head != simd::Head::Scalar && head >= W) head = 0;
            } else if (o.misaligned_scalar && o.rest == simd::Rest::Scalar) {
                T r = first;
                for (size_t i = 0; i < n; ++i) r = lane_step(r, i);
                return {true, r, {}};
            } else if (o.misaligned_scalar) {
                head = n;  // the scalar head takes everything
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
        for (size_t p = 0; p < passes; ++p) {
            if (o.pass) pass(a[0], i, K, K * W), i += K * W;
            else
                for (size_t k = 0; k < K; ++k, i += W) fold_block(a[k], i);
        }
        if (o.pass) a.resize(1);
        if (o.rest == simd::Rest::Scalar) {
            T r = passes ? lanes(combined(a)) : first;
            for (; i < n; ++i) r = lane_step(r, i);
            return {true, r, {}};
        }
        if (o.pass) {
            for (size_t h = K / 2; h >= 1 && h >= size_t(o.halve_to); h /= 2)
                if (n - i >= h * W) pass(a[0], i, h, h * W), i += h * W;
            if (o.rest == simd::Rest::Passes) {
                if (i < n) pass(a[0], i, size_t(o.halve_to), n - i);
            } else if (o.pieces) {
                for (size_t m = W / 2; m >= 1; m /= 2)
                    if (n - i >= m) fold_partial(a[0], i, m), i += m;
            } else {
                for (; i < n; ++i) fold_partial(a[0], i, 1);
            }
            return {false, T(), a[0]};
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

inline std::vector<size_t> lengths(size_t W) {
    std::vector<size_t> lens;
    for (size_t n = 1; n <= 3 * W + 1; ++n) lens.push_back(n);
    for (size_t n : {size_t(56), size_t(57), size_t(58), 8 * W * 8 - 1, 8 * W * 8 + 5, size_t(1001), size_t(4099)})
        lens.push_back(n);
    return lens;
}

// Terms spanning many magnitudes, so that any change of order changes the bits.
inline float term(std::mt19937& g, bool negative) {
    std::uniform_real_distribution<float> mant(-1.0f, 1.0f);
    const float v = std::ldexp(mant(g), int(g() % 41) - 20);
    return negative ? -std::fabs(v) - 1.0f : v;
}

}  // namespace reduce_model
