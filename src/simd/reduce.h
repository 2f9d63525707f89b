// The reduction driver: folds n elements of one or more vectors into one value in an order
// that is stated once, as data, so that a sum, norm, dot product or extremum gives at every
// address and length the result that follows from its order alone.
//
//   struct SumF32 {
//       using lane = float;                                   // accumulator lanes
//       __m256 identity() const { return _mm256_set1_ps(-0.0f); }
//       __m256 step(__m256 acc, __m256 x) const { return ordered::add(acc, x); }
//       __m256 combine(__m256 a, __m256 b) const { return ordered::add(a, b); }
//   };
//   constexpr simd::Order kSumOrder{.accumulators = 4, .peel = true};
//   float s = simd::reduce<kSumOrder>(SumF32{}, n, simd::in(src));
//
// The order, for blocks of W = 32 / (largest element size) elements:
//   peel          false: the blocks start at element 0. true: first a head of the elements
//                 before the first operand's 32-byte boundary (when its address is a multiple
//                 of its element size), folded into accumulator 0 as a partial block.
//   accumulators  K (1, 2, 4 or 8) accumulators, each starting at identity(); the j-th whole
//                 block after the head is folded into accumulator j % K, the partial last
//                 block (if any) into accumulator (number of whole blocks) % K.
//   combine       the K accumulators, lane by lane: Pairwise ((a0.a1).(a2.a3)), ... or
//                 Sequential (((a0.a1).a2).a3) ...
//   lanes         the lanes of the result: Halves (lane i with lane i + L/2, halving until one
//                 lane is left, by combine()) or InOrder (((l0.l1).l2)..., by
//                 lane_combine(a, b), a member the kernel then has).
// A partial block (the head, the last block, or all of n < W) holds its m elements in lanes
// 0 .. m-1 and zero beyond; where the accumulator has W lanes (the usual case) the driver
// keeps the accumulator's lanes m .. W-1 as they were, so the zeros never enter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "simd/elementwise.h"
#include "simd/vec.h"

namespace qrxs::simd {

enum class Combine { Pairwise, Sequential };
enum class Lanes { Halves, InOrder };

struct Order {
    int accumulators = 1;
    bool peel = false;
    Combine combine = Combine::Pairwise;
    Lanes lanes = Lanes::Halves;
};

namespace detail {

// The partial block of m elements of an operand, lanes m.. zero.
template <size_t W, class S>
QRXS_ALWAYS_INLINE auto load_first_of(const S& s, size_t i, size_t m) {
    using T = typename S::elem;
    using V = vec_t<T, W>;
    if constexpr (S::is_vector) {
        const __m256i v = load_first(s.p + i, m);
        if constexpr (sizeof(V) == 32) return from_int<V>(v);
        else return from_int<V>(_mm256_castsi256_si128(v));
    } else {
        return s.from(i).template load<W>(0);
    }
}

// The first first_bytes bytes of `updated`, the rest of `old`.
template <class A>
QRXS_ALWAYS_INLINE A blend_first(A old, A updated, size_t first_bytes) {
    const __m256i mask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kMaskBytes + 32 - first_bytes));
    return from_int<A>(_mm256_blendv_epi8(to_int(old), to_int(updated), mask));
}

template <class S0, class... S>
QRXS_ALWAYS_INLINE const S0& first_of(const S0& s0, const S&...) { return s0; }

template <class K>
using acc_t = decltype(std::declval<K>().identity());

template <size_t W, class K, class... S>
QRXS_ALWAYS_INLINE acc_t<K> fold_partial(const K& k, acc_t<K> acc, size_t i, size_t m, const S&... s) {
    const acc_t<K> r = k.step(acc, load_first_of<W>(s, i, m)...);
    constexpr size_t lanes = 32 / sizeof(typename K::lane);
    if constexpr (lanes == W) return blend_first(acc, r, m * sizeof(typename K::lane));
    else return r;
}

// Accumulators first .. first + count - 1 combined in the order c.
template <Combine c, size_t first, size_t count, class Kern, class A, size_t N>
QRXS_ALWAYS_INLINE A combine_all(const Kern& k, const A (&a)[N]) {
    if constexpr (count == 1) {
        return a[first];
    } else if constexpr (c == Combine::Sequential) {
        return k.combine(combine_all<c, first, count - 1>(k, a), a[first + count - 1]);
    } else {
        return k.combine(combine_all<c, first, count / 2>(k, a), combine_all<c, first + count / 2, count / 2>(k, a));
    }
}

// Lane i with lane i + L/2, down to one lane.
template <class Kern, class A>
QRXS_ALWAYS_INLINE A halves(const Kern& k, A x) {
    constexpr size_t L = 32 / sizeof(typename Kern::lane);
    __m256i v = to_int(x);
    v = to_int(k.combine(from_int<A>(v), from_int<A>(_mm256_permute2x128_si256(v, v, 1))));
    if constexpr (L >= 4) v = to_int(k.combine(from_int<A>(v), from_int<A>(_mm256_shuffle_epi32(v, 0x4E))));
    if constexpr (L >= 8) v = to_int(k.combine(from_int<A>(v), from_int<A>(_mm256_shuffle_epi32(v, 0xB1))));
    if constexpr (L >= 16) {
        const __m256i s = _mm256_srli_epi32(v, 16);
        v = to_int(k.combine(from_int<A>(v), from_int<A>(s)));
    }
    if constexpr (L >= 32) v = to_int(k.combine(from_int<A>(v), from_int<A>(_mm256_srli_epi16(v, 8))));
    return from_int<A>(v);
}

}  // namespace detail

// The fold of the n (>= 1) elements of the operands in the order O; the value is lane 0 of
// the combined accumulator, as the kernel's lane type.
template <Order O, class K, class... S>
QRXS_ALWAYS_INLINE typename K::lane reduce(const K& k, size_t n, S... src) {
    using A = detail::acc_t<K>;
    using L = typename K::lane;
    constexpr size_t W = detail::block<L, S...>;
    constexpr size_t NA = size_t(O.accumulators);
    static_assert(NA == 1 || NA == 2 || NA == 4 || NA == 8);
    // The accumulators are only ever indexed by constants, so that they stay in registers.
    A a[NA];
    const auto each = [&]<size_t... J>(std::index_sequence<J...>, auto&& f) { (f(std::integral_constant<size_t, J>{}), ...); };
    const auto all = std::make_index_sequence<NA>{};
    each(all, [&](auto j) { a[j] = k.identity(); });

    size_t head = 0;
    if constexpr (O.peel) {
        const auto& s0 = detail::first_of(src...);
        const auto* p0 = s0.p;
        using T0 = typename std::remove_cvref_t<decltype(s0)>::elem;
        if ((reinterpret_cast<uintptr_t>(p0) & (sizeof(T0) - 1)) == 0) {
            head = std::min(n, ((0 - reinterpret_cast<uintptr_t>(p0)) & 31) / sizeof(T0));
            if (head >= W) head = 0;  // a narrower first operand: its boundary is not a block's
            if (head) a[0] = detail::fold_partial<W>(k, a[0], 0, head, src...);
        }
    }
    size_t i = head;
    const size_t whole = (n - head) / W;
    const size_t passes = whole / NA;
    for (size_t p = 0; p < passes; ++p, i += NA * W) {
        each(all, [&](auto j) { a[j] = k.step(a[j], src.template load<W>(i + j * W)...); });
    }
    const size_t left = whole % NA;
    each(all, [&](auto j) {
        if (j < left) a[j] = k.step(a[j], src.template load<W>(i + j * W)...);
    });
    i += left * W;
    if (i < n) {
        each(all, [&](auto j) {
            if (j == left) a[j] = detail::fold_partial<W>(k, a[j], i, n - i, src...);
        });
    }

    const A r = detail::combine_all<O.combine, 0, NA>(k, a);
    if constexpr (O.lanes == Lanes::Halves) {
        const A h = detail::halves(k, r);
        L out;
        std::memcpy(&out, &h, sizeof(L));
        return out;
    } else {
        L l[32 / sizeof(L)];
        std::memcpy(l, &r, 32);
        L out = l[0];
        for (size_t j = 1; j < 32 / sizeof(L); ++j) out = k.lane_combine(out, l[j]);
        return out;
    }
}

}  // namespace qrxs::simd
