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
//                 before the peel_to-byte boundary (32 or 16) of operand peel_operand (when
//                 its address is a multiple of its element size), from n >= peel_from on;
//                 below peel_from there is no head.
//   head          how the head is folded. Block: into accumulator 0 as one partial block
//                 (a head of W or more elements, as from a narrower operand, is none).
//                 Pieces: into accumulator 0 as partial blocks of the powers of two that
//                 make up its length, largest first. Scalar: one element at a time by
//                 lane_step(), from the seed, in lane (i - head) mod head_lanes for element i,
//                 each such lane then replacing lane j of accumulator 0's identity (also when
//                 the head is empty). misaligned_scalar: from peel_from on, when operand
//                 peel_operand is not a multiple of its element size, every element is
//                 folded that way and the result is that scalar.
//   accumulators  K (1, 2, 4 or 8) accumulators, each starting at identity(); the j-th whole
//                 block after the head is folded into accumulator j % K.
//   rest          what follows the rounds of K whole blocks. Blocks: the whole blocks left
//                 into accumulators 0, 1, ..., the partial last block (if any) into the next
//                 one. Halving: the accumulators are halved, a_j = combine(a_{j+K/2}, a_j),
//                 and K/2 whole blocks folded into them if as many remain, down to one
//                 accumulator; the rest goes into it as partial blocks of W/2, W/4, ..., 1
//                 elements where as many remain (pieces), or one element at a time (not
//                 pieces). Without halve_combine the accumulators are not combined on the way
//                 (combine then applies at the end), and only rounds of halve_to or more
//                 blocks are taken before the single elements. Scalar: the accumulators are combined and
//                 their lanes folded (only when a round was folded; without one the value is
//                 the seed after the head), then each element left is folded by lane_step().
//   combine       the K accumulators, lane by lane: Pairwise ((a0.a1).(a2.a3)), ...,
//                 Sequential (((a0.a1).a2).a3) ..., or Tree: pairwise over the order
//                 acc_tree gives (acc_tree = {2, 0, 3, 1}: (a2.a0).(a3.a1)), or Nested:
//                 each next one in the order acc_tree gives before the result so far
//                 (acc_tree = {0, 1, 2, 3}: a3.(a2.(a1.a0))).
//   lanes         the lanes of the result: Halves (lane i with lane i + L/2, halving until one
//                 lane is left, by combine()), InOrder (((l0.l1).l2)..., by
//                 lane_combine(a, b), a member the kernel then has), or Tree: pairwise over
//                 the order lane_tree gives, by lane_combine() (which combines two lanes
//                 as combine() does lane by lane).
// A partial block (the head, the last block, or all of n < W) holds its m elements in lanes
// 0 .. m-1 and zero beyond; where the accumulator has W lanes (the usual case) the driver
// keeps the accumulator's lanes max(m, partial_lanes) .. W-1 as they were, so the zeros enter
// only the lanes up to partial_lanes (0: none).
// The seed (reduce_from) replaces lane 0 of accumulator 0's identity, or starts a scalar
// head; without one a scalar head starts from lane_identity() where the kernel has that
// member, else from lane 0 of identity(). partial_step(acc, x...), where the kernel has it,
// folds the partial blocks in place of step().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "simd/elementwise.h"
#include "simd/vec.h"

namespace qrxs::simd {

enum class Combine { Pairwise, Sequential, Tree, Nested };
enum class Lanes { Halves, InOrder, Tree };
enum class Head { Block, Pieces, Scalar };
enum class Rest { Blocks, Halving, Scalar };

struct Order {
    int accumulators = 1;
    bool peel = false;
    Combine combine = Combine::Pairwise;
    Lanes lanes = Lanes::Halves;
    Head head = Head::Block;
    int peel_to = 32;
    int peel_operand = 0;
    size_t peel_from = 0;
    int head_lanes = 1;
    bool misaligned_scalar = false;
    Rest rest = Rest::Blocks;
    int partial_lanes = 0;
    bool halve_combine = true;
    int halve_to = 1;
    bool pieces = true;
    int acc_tree[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    int lane_tree[8] = {0, 1, 2, 3, 4, 5, 6, 7};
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

// A piece of m elements (m a power of two, less than W, at most 16 bytes) of an operand,
// lanes m.. zero, read by one plain load of its size.
template <size_t W, size_t m, class S>
QRXS_ALWAYS_INLINE auto load_piece_of(const S& s, size_t i) {
    using T = typename S::elem;
    using V = vec_t<T, W>;
    if constexpr (S::is_vector && m * sizeof(T) <= 16) {
        const __m128i v = load_piece(s.p + i, m * sizeof(T));
        if constexpr (sizeof(V) == 32) return from_int<V>(_mm256_zextsi128_si256(v));
        else return from_int<V>(v);
    } else {
        return load_first_of<W>(s, i, m);
    }
}

// The first first_bytes bytes of `updated`, the rest of `old`.
template <class A>
QRXS_ALWAYS_INLINE A blend_first(A old, A updated, size_t first_bytes) {
    const __m256i mask = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kMaskBytes + 32 - first_bytes));
    return from_int<A>(_mm256_blendv_epi8(to_int(old), to_int(updated), mask));
}

template <size_t I, class S0, class... S>
QRXS_ALWAYS_INLINE const auto& nth_of(const S0& s0, const S&... s) {
    if constexpr (I == 0) return s0;
    else return nth_of<I - 1>(s...);
}

template <class K>
using acc_t = decltype(std::declval<K>().identity());

template <class K, class... S>
QRXS_ALWAYS_INLINE auto partial(const K& k, acc_t<K> acc, const S&... x) {
    if constexpr (requires { k.partial_step(acc, x...); }) return k.partial_step(acc, x...);
    else return k.step(acc, x...);
}

template <size_t W, size_t min_lanes, class K, class... S>
QRXS_ALWAYS_INLINE acc_t<K> fold_partial(const K& k, acc_t<K> acc, size_t i, size_t m, const S&... s) {
    const acc_t<K> r = partial(k, acc, load_first_of<W>(s, i, m)...);
    constexpr size_t lanes = 32 / sizeof(typename K::lane);
    if constexpr (lanes == W) return blend_first(acc, r, std::max(m, min_lanes) * sizeof(typename K::lane));
    else return r;
}

// A piece of m elements folded into the first max(m, min_lanes) lanes of acc.
template <size_t W, size_t m, size_t min_lanes, class K, class... S>
QRXS_ALWAYS_INLINE acc_t<K> fold_piece(const K& k, acc_t<K> acc, size_t i, const S&... s) {
    const acc_t<K> r = partial(k, acc, load_piece_of<W, m>(s, i)...);
    constexpr size_t lanes = 32 / sizeof(typename K::lane);
    if constexpr (lanes == W) return blend_first(acc, r, std::max(m, min_lanes) * sizeof(typename K::lane));
    else return r;
}

// Pieces of W/2, W/4, ..., 1 elements where `left` (counted down) holds as many; `take`
// decides per piece from the count left.
template <size_t W, size_t m, size_t min_lanes, bool binary, class K, class... S>
QRXS_ALWAYS_INLINE void fold_pieces(const K& k, acc_t<K>& acc, size_t& i, size_t& left, const S&... s) {
    if constexpr (m >= 1) {
        if (binary ? (left & m) != 0 : left >= m) {
            acc = fold_piece<W, m, min_lanes>(k, acc, i, s...);
            i += m;
            left -= m;
        }
        fold_pieces<W, m / 2, min_lanes, binary>(k, acc, i, left, s...);
    }
}

// The lanes of a with lanes 0 .. count-1 replaced by v[0 .. count-1].
template <class L, class A>
QRXS_ALWAYS_INLINE A with_lanes(A a, const L* v, size_t count) {
    if constexpr (std::is_same_v<L, float>) {
        if (count == 1) return _mm256_blend_ps(a, _mm256_castps128_ps256(_mm_set_ss(v[0])), 1);
        if (count == 2) return _mm256_blend_ps(a, _mm256_castps128_ps256(_mm_setr_ps(v[0], v[1], 0.0f, 0.0f)), 3);
    } else if constexpr (std::is_same_v<L, double>) {
        if (count == 1) return _mm256_blend_pd(a, _mm256_castpd128_pd256(_mm_set_sd(v[0])), 1);
        if (count == 2) return _mm256_blend_pd(a, _mm256_castpd128_pd256(_mm_setr_pd(v[0], v[1])), 3);
    }
    L l[32 / sizeof(L)];
    std::memcpy(l, &a, 32);
    for (size_t j = 0; j < count; ++j) l[j] = v[j];
    std::memcpy(&a, l, 32);
    return a;
}

template <class K>
QRXS_ALWAYS_INLINE typename K::lane lane_identity(const K& k) {
    if constexpr (requires { k.lane_identity(); }) {
        return k.lane_identity();
    } else {
        const acc_t<K> a = k.identity();
        typename K::lane l;
        std::memcpy(&l, &a, sizeof(l));
        return l;
    }
}

// Accumulators first .. first + count - 1 combined in the order c.
template <Order O, size_t first, size_t count, class Kern, class A, size_t N>
QRXS_ALWAYS_INLINE A combine_all(const Kern& k, const A (&a)[N]) {
    if constexpr (O.combine == Combine::Nested) {
        static_assert(first == 0 && count == N);
        A r = a[O.acc_tree[0]];
        [&]<size_t... J>(std::index_sequence<J...>) { ((r = k.combine(a[O.acc_tree[J + 1]], r)), ...); }(std::make_index_sequence<N - 1>{});
        return r;
    } else if constexpr (count == 1) {
        return a[O.combine == Combine::Tree ? O.acc_tree[first] : first];
    } else if constexpr (O.combine == Combine::Sequential) {
        return k.combine(combine_all<O, first, count - 1>(k, a), a[first + count - 1]);
    } else {
        return k.combine(combine_all<O, first, count / 2>(k, a), combine_all<O, first + count / 2, count / 2>(k, a));
    }
}

// Lanes first .. first + count - 1 of lane_tree, pairwise; with `paired`, lane j of l holds
// the first level's pair (j, j + L/2) already combined.
template <Order O, size_t first, size_t count, bool paired, class Kern, class L>
QRXS_ALWAYS_INLINE L lane_tree(const Kern& k, const L* l) {
    if constexpr (paired && count == 2) return l[O.lane_tree[first]];
    else if constexpr (count == 1) return l[O.lane_tree[first]];
    else return k.lane_combine(lane_tree<O, first, count / 2, paired>(k, l), lane_tree<O, first + count / 2, count / 2, paired>(k, l));
}

// Whether the first level of lane_tree pairs each lane j < L/2 with lane j + L/2, so that
// one vector step forms it.
template <Order O, size_t L>
constexpr bool tree_pairs_halves() {
    for (size_t q = 0; q < L; q += 2)
        if (O.lane_tree[q] >= int(L / 2) || O.lane_tree[q + 1] != O.lane_tree[q] + int(L / 2)) return false;
    return L >= 4;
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

// The lanes of one accumulator folded in the order O.
template <Order O, class K, class A>
QRXS_ALWAYS_INLINE typename K::lane fold_lanes(const K& k, A r) {
    using L = typename K::lane;
    if constexpr (O.lanes == Lanes::Halves) {
        const A h = halves(k, r);
        L out;
        std::memcpy(&out, &h, sizeof(L));
        return out;
    } else {
        L l[32 / sizeof(L)];
        std::memcpy(l, &r, 32);
        if constexpr (O.lanes == Lanes::Tree) {
            constexpr size_t n = 32 / sizeof(L);
            static_assert(n <= 8);
            if constexpr (tree_pairs_halves<O, n>()) {
                const __m256i v = to_int(r);
                const A p = k.combine(r, from_int<A>(_mm256_permute2x128_si256(v, v, 1)));
                std::memcpy(l, &p, 32);
                return lane_tree<O, 0, n, true>(k, l);
            }
            return lane_tree<O, 0, n, false>(k, l);
        } else {
            L out = l[0];
            for (size_t j = 1; j < 32 / sizeof(L); ++j) out = k.lane_combine(out, l[j]);
            return out;
        }
    }
}

// The accumulators after every element, combined (lanes unfolded), or with Rest::Scalar the
// folded value; `seed` as in reduce_from.
template <Order O, class K, class... S>
QRXS_ALWAYS_INLINE auto run(const K& k, const typename K::lane* seed, size_t n, const S&... src) {
    using A = acc_t<K>;
    using L = typename K::lane;
    constexpr size_t W = block<L, S...>;
    constexpr size_t NA = size_t(O.accumulators);
    constexpr size_t min_lanes = size_t(O.partial_lanes);
    static_assert(NA == 1 || NA == 2 || NA == 4 || NA == 8);
    static_assert(O.head_lanes >= 1 && O.head_lanes <= int(32 / sizeof(L)));
    constexpr bool scalar_head = O.peel && O.head == Head::Scalar;
    static_assert(!O.misaligned_scalar || O.rest == Rest::Scalar);
    // The accumulators are only ever indexed by constants, so that they stay in registers.
    A a[NA];
    const auto each = [&]<size_t... J>(std::index_sequence<J...>, auto&& f) { (f(std::integral_constant<size_t, J>{}), ...); };
    const auto all = std::make_index_sequence<NA>{};
    each(all, [&](auto j) { a[j] = k.identity(); });
    if (seed && !scalar_head) a[0] = with_lanes(a[0], seed, 1);

    size_t head = 0;
    L first = seed ? *seed : lane_identity(k);  // lane 0 of accumulator 0 after a scalar head
    if constexpr (O.peel) {
        const auto& s0 = nth_of<size_t(O.peel_operand)>(src...);
        using T0 = typename std::remove_cvref_t<decltype(s0)>::elem;
        const uintptr_t at = reinterpret_cast<uintptr_t>(s0.p);
        if (n >= O.peel_from) {
            if ((at & (sizeof(T0) - 1)) == 0) {
                head = std::min(n, ((0 - at) & uintptr_t(O.peel_to - 1)) / sizeof(T0));
                if (O.head != Head::Scalar && head >= W) head = 0;
            } else if constexpr (O.misaligned_scalar) {
                L r = first;
                for (size_t i = 0; i < n; ++i) r = k.lane_step(r, src.lane(i)...);
                return r;
            }
        }
        if constexpr (O.head == Head::Block) {
            if (head) a[0] = fold_partial<W, min_lanes>(k, a[0], 0, head, src...);
        } else if constexpr (O.head == Head::Pieces) {
            size_t i = 0, left = head;
            fold_pieces<W, W / 2, min_lanes, true>(k, a[0], i, left, src...);
        } else {
            constexpr size_t G = size_t(O.head_lanes);
            L h[G];
            if constexpr (G == 1) {
                L t = first;
                for (size_t i = 0; i < head; ++i) t = k.lane_step(t, src.lane(i)...);
                h[0] = t;
            } else if constexpr (G == 2) {
                L even = first, odd = first;  // by the element's own parity
                for (size_t i = 0; i < head; ++i) {
                    if (i & 1) odd = k.lane_step(odd, src.lane(i)...);
                    else even = k.lane_step(even, src.lane(i)...);
                }
                h[0] = head & 1 ? odd : even;
                h[1] = head & 1 ? even : odd;
            } else {
                for (size_t g = 0; g < G; ++g) h[g] = first;
                for (size_t i = 0; i < head; ++i) {
                    L& t = h[(i + G - head % G) % G];
                    t = k.lane_step(t, src.lane(i)...);
                }
            }
            first = h[0];
            a[0] = with_lanes(a[0], h, G);
        }
    }
    size_t i = head;
    const size_t whole = (n - head) / W;
    const size_t passes = whole / NA;
    for (size_t p = 0; p < passes; ++p, i += NA * W) {
        each(all, [&](auto j) { a[j] = k.step(a[j], src.template load<W>(i + j * W)...); });
    }
    if constexpr (O.rest == Rest::Scalar) {
        L r = first;
        if (passes) r = fold_lanes<O>(k, combine_all<O, 0, NA>(k, a));
        for (; i < n; ++i) r = k.lane_step(r, src.lane(i)...);
        return r;
    } else if constexpr (O.rest == Rest::Halving) {
        const auto halve = [&]<size_t h>(std::integral_constant<size_t, h>) {
            if constexpr (O.halve_combine)
                each(std::make_index_sequence<h>{}, [&](auto j) { a[j] = k.combine(a[j + h], a[j]); });
            if constexpr (h >= size_t(O.halve_to)) {
                if (n - i >= h * W) {
                    each(std::make_index_sequence<h>{}, [&](auto j) { a[j] = k.step(a[j], src.template load<W>(i + j * W)...); });
                    i += h * W;
                }
            }
        };
        if constexpr (NA >= 8) halve(std::integral_constant<size_t, 4>{});
        if constexpr (NA >= 4) halve(std::integral_constant<size_t, 2>{});
        if constexpr (NA >= 2) halve(std::integral_constant<size_t, 1>{});
        if constexpr (O.pieces) {
            size_t left = n - i;
            fold_pieces<W, W / 2, min_lanes, false>(k, a[0], i, left, src...);
        } else {
            for (; i < n; ++i) a[0] = fold_piece<W, 1, min_lanes>(k, a[0], i, src...);
        }
        if constexpr (O.halve_combine) return a[0];
        else return combine_all<O, 0, NA>(k, a);
    } else {
        const size_t left = whole % NA;
        each(all, [&](auto j) {
            if (j < left) a[j] = k.step(a[j], src.template load<W>(i + j * W)...);
        });
        i += left * W;
        if (i < n) {
            each(all, [&](auto j) {
                if (j == left) a[j] = fold_partial<W, min_lanes>(k, a[j], i, n - i, src...);
            });
        }
        return combine_all<O, 0, NA>(k, a);
    }
}

}  // namespace detail

// The fold of the n (>= 1) elements of the operands in the order O; the value is lane 0 of
// the combined accumulator, as the kernel's lane type.
template <Order O, class K, class... S>
QRXS_ALWAYS_INLINE typename K::lane reduce(const K& k, size_t n, S... src) {
    const auto r = detail::run<O>(k, nullptr, n, src...);
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(r)>, typename K::lane>) return r;
    else return detail::fold_lanes<O>(k, r);
}

// The same from a seed (see above).
template <Order O, class K, class... S>
QRXS_ALWAYS_INLINE typename K::lane reduce_from(const K& k, typename K::lane seed, size_t n, S... src) {
    const auto r = detail::run<O>(k, &seed, n, src...);
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(r)>, typename K::lane>) return r;
    else return detail::fold_lanes<O>(k, r);
}

// The combined accumulator itself, its lanes unfolded, for folds that keep more than one
// value (the two parts of a complex sum); O.rest is not Scalar.
template <Order O, class K, class... S>
QRXS_ALWAYS_INLINE detail::acc_t<K> reduce_lanes(const K& k, size_t n, S... src) {
    static_assert(O.rest != Rest::Scalar);
    return detail::run<O>(k, nullptr, n, src...);
}

}  // namespace qrxs::simd
