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
//                 folded that way and the result is that scalar (with a rest other than
//                 Scalar: the scalar head takes all n elements).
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
//   peel_rounded  a peel operand whose address is not a multiple of its element size counts
//                 its head from that address rounded down to one (instead of having none).
//
// Two registers per lane group. An accumulator of type Two<lane> keeps two values in every
// lane (a sum and a sum of squares, a real and an imaginary part): the step updates both in
// the order the kernel writes, and the driver blends, seeds and folds them register by
// register, by the same rules as one register. Its value is a TwoLanes<lane> (lane_step,
// lane_identity, seeds and the result take it); combine() and lane_combine() take two Two
// or TwoLanes operands and are applied part by part.
//
// Passes. With pass, one accumulator (of any type the kernel defines: a register, a Two or
// a struct of registers) takes each round of K blocks in one call,
//   acc = k.pass(acc, Blocks<T, W, K> x...)          // block j of each operand in x[j]
// so that a family may form a value from several blocks before it enters (the squares of
// two registers added pairwise, a real part in two registers and an imaginary in one). The
// rest then goes by passes of fewer blocks: Halving: passes of K/2, K/4, ..., halve_to
// blocks where as many remain, then pieces (each a pass of one block, blended as a partial
// block) or single elements (not pieces); Passes: the same passes, then what is left as one
// pass of halve_to blocks whose elements beyond n read as zero (and enter every lane);
// Scalar: the value of the accumulator (when a pass was taken), then lane_step().
//
// fold(acc), where the kernel has it, gives the value of an accumulator in place of the
// lane folding, so that a family ends in its own combination (lanes into wider ones, two
// registers into one); seed(acc, value), where it has it, puts a seed or a scalar head into
// lane 0 of such an accumulator.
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
enum class Rest { Blocks, Halving, Scalar, Passes };

// Two registers of lanes L, and two values of lanes L (see above).
template <class L>
struct Two {
    using reg = vec_t<L, 32 / sizeof(L)>;
    reg a, b;
};
template <class L>
struct TwoLanes {
    L a, b;
};

// Blocks j = 0 .. h-1 of W elements of T, as a pass takes them.
template <class T, size_t W, size_t h>
struct Blocks {
    vec_t<T, W> r[h];
    QRXS_ALWAYS_INLINE const vec_t<T, W>& operator[](size_t j) const { return r[j]; }
};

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
    bool peel_rounded = false;
    bool pass = false;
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
template <class L>
QRXS_ALWAYS_INLINE Two<L> blend_first(Two<L> old, Two<L> updated, size_t first_bytes) {
    return {blend_first(old.a, updated.a, first_bytes), blend_first(old.b, updated.b, first_bytes)};
}

// The same for a byte count known at compile time: one immediate blend of 32-bit words.
template <size_t first_bytes, class A>
QRXS_ALWAYS_INLINE A blend_first(A old, A updated) {
    if constexpr (first_bytes >= 32) {
        return updated;
    } else if constexpr (first_bytes % 4 == 0) {
        constexpr int words = int((1u << (first_bytes / 4)) - 1);
        return from_int<A>(_mm256_blend_epi32(to_int(old), to_int(updated), words));
    } else {
        return blend_first(old, updated, first_bytes);
    }
}
template <size_t first_bytes, class L>
QRXS_ALWAYS_INLINE Two<L> blend_first(Two<L> old, Two<L> updated) {
    return {blend_first<first_bytes>(old.a, updated.a), blend_first<first_bytes>(old.b, updated.b)};
}

template <class L>
std::true_type two_tag(const Two<L>&);
template <class A>
std::false_type two_tag(const A&);

// Blocks j = 0 .. h-1 of an operand from element i, as a pass takes them.
template <size_t W, size_t h, class S>
QRXS_ALWAYS_INLINE Blocks<typename S::elem, W, h> blocks_of(const S& s, size_t i) {
    return [&]<size_t... J>(std::index_sequence<J...>) {
        return Blocks<typename S::elem, W, h>{{s.template load<W>(i + J * W)...}};
    }(std::make_index_sequence<h>{});
}

// The same for the last m (< h W) elements: zero beyond them.
template <size_t W, size_t h, class S>
QRXS_ALWAYS_INLINE Blocks<typename S::elem, W, h> partial_blocks_of(const S& s, size_t i, size_t m) {
    using V = vec_t<typename S::elem, W>;
    Blocks<typename S::elem, W, h> x{};
    [&]<size_t... J>(std::index_sequence<J...>) {
        ((x.r[J] = m >= (J + 1) * W ? s.template load<W>(i + J * W)
                   : m > J * W      ? load_first_of<W>(s, i + J * W, m - J * W)
                                    : V{}), ...);
    }(std::make_index_sequence<h>{});
    return x;
}

template <size_t I, class S0, class... S>
QRXS_ALWAYS_INLINE const auto& nth_of(const S0& s0, const S&... s) {
    if constexpr (I == 0) return s0;
    else return nth_of<I - 1>(s...);
}

template <class K>
using acc_t = decltype(std::declval<K>().identity());

// The value of a fold: what the kernel's fold() gives, else its lane type (a Two of lanes
// for a Two accumulator).
template <class K>
constexpr auto value_tag() {
    if constexpr (requires(const K& k, acc_t<K> a) { k.fold(a); })
        return std::type_identity<decltype(std::declval<const K&>().fold(std::declval<acc_t<K>>()))>{};
    else if constexpr (decltype(two_tag(std::declval<acc_t<K>>()))::value) return std::type_identity<TwoLanes<typename K::lane>>{};
    else return std::type_identity<typename K::lane>{};
}
template <class K>
using value_t = typename decltype(value_tag<K>())::type;

// One partial block: by a pass of one block, by partial_step() where the kernel has it,
// else by step().
template <bool pass, size_t W, class... S, class K, class... X>
QRXS_ALWAYS_INLINE auto partial(const K& k, acc_t<K> acc, const X&... x) {
    if constexpr (pass) return k.pass(acc, Blocks<typename S::elem, W, 1>{{x}}...);
    else if constexpr (requires { k.partial_step(acc, x...); }) return k.partial_step(acc, x...);
    else return k.step(acc, x...);
}

template <size_t W, size_t min_lanes, bool pass, class K, class... S>
QRXS_ALWAYS_INLINE acc_t<K> fold_partial(const K& k, acc_t<K> acc, size_t i, size_t m, const S&... s) {
    const acc_t<K> r = partial<pass, W, S...>(k, acc, load_first_of<W>(s, i, m)...);
    constexpr size_t lanes = 32 / sizeof(typename K::lane);
    if constexpr (lanes == W) return blend_first(acc, r, std::max(m, min_lanes) * sizeof(typename K::lane));
    else return r;
}

// A piece of m elements folded into the first max(m, min_lanes) lanes of acc.
template <size_t W, size_t m, size_t min_lanes, bool pass, class K, class... S>
QRXS_ALWAYS_INLINE acc_t<K> fold_piece(const K& k, acc_t<K> acc, size_t i, const S&... s) {
    const acc_t<K> r = partial<pass, W, S...>(k, acc, load_piece_of<W, m>(s, i)...);
    constexpr size_t lanes = 32 / sizeof(typename K::lane);
    if constexpr (lanes == W) return blend_first<std::max(m, min_lanes) * sizeof(typename K::lane)>(acc, r);
    else return r;
}

// Pieces of W/2, W/4, ..., 1 elements where `left` (counted down) holds as many; `take`
// decides per piece from the count left.
template <size_t W, size_t m, size_t min_lanes, bool binary, bool pass, class K, class... S>
QRXS_ALWAYS_INLINE void fold_pieces(const K& k, acc_t<K>& acc, size_t& i, size_t& left, const S&... s) {
    if constexpr (m >= 1) {
        if (binary ? (left & m) != 0 : left >= m) {
            acc = fold_piece<W, m, min_lanes, pass>(k, acc, i, s...);
            i += m;
            left -= m;
        }
        fold_pieces<W, m / 2, min_lanes, binary, pass>(k, acc, i, left, s...);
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
template <class L>
QRXS_ALWAYS_INLINE Two<L> with_lanes(Two<L> a, const TwoLanes<L>* v, size_t count) {
    L x[32 / sizeof(L)], y[32 / sizeof(L)];
    for (size_t j = 0; j < count; ++j) x[j] = v[j].a, y[j] = v[j].b;
    return {with_lanes(a.a, x, count), with_lanes(a.b, y, count)};
}

// Lane 0 of an accumulator, as its value.
template <class L, class A>
QRXS_ALWAYS_INLINE L lane0(A a) {
    L l;
    std::memcpy(&l, &a, sizeof(l));
    return l;
}
template <class L>
QRXS_ALWAYS_INLINE TwoLanes<L> lane0(Two<L> a) {
    return {lane0<L>(a.a), lane0<L>(a.b)};
}

template <class K>
QRXS_ALWAYS_INLINE value_t<K> lane_identity(const K& k) {
    if constexpr (requires { k.lane_identity(); }) return k.lane_identity();
    else return lane0<typename K::lane>(k.identity());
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

// Lane i with lane i + L/2, down to one lane (floating lanes moved by floating shuffles, which
// pass no value between the integer and floating units).
template <class Kern, class A>
QRXS_ALWAYS_INLINE A halves(const Kern& k, A x) {
    constexpr size_t L = 32 / sizeof(typename Kern::lane);
    if constexpr (kind_of<A> == 1 && L == 8) {
        x = k.combine(x, _mm256_permute2f128_ps(x, x, 1));
        x = k.combine(x, _mm256_permute_ps(x, 0x4E));
        return k.combine(x, _mm256_permute_ps(x, 0xB1));
    } else if constexpr (kind_of<A> == 2 && L == 4) {
        x = k.combine(x, _mm256_permute2f128_pd(x, x, 1));
        return k.combine(x, _mm256_permute_pd(x, 0x5));
    } else {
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

// One part of a kernel with Two accumulators, for folding that part's lanes.
template <class K, int part>
struct PartOf {
    using lane = typename K::lane;
    using reg = typename Two<lane>::reg;
    const K& k;
    template <class P>
    static QRXS_ALWAYS_INLINE auto pick(P t) {
        if constexpr (part == 0) return t.a;
        else return t.b;
    }
    QRXS_ALWAYS_INLINE reg combine(reg x, reg y) const { return pick(k.combine(Two<lane>{x, x}, Two<lane>{y, y})); }
    QRXS_ALWAYS_INLINE lane lane_combine(lane p, lane v) const {
        return pick(k.lane_combine(TwoLanes<lane>{p, p}, TwoLanes<lane>{v, v}));
    }
};

template <Order O, class K, class L>
QRXS_ALWAYS_INLINE TwoLanes<L> fold_lanes(const K& k, Two<L> r) {
    return {fold_lanes<O>(PartOf<K, 0>{k}, r.a), fold_lanes<O>(PartOf<K, 1>{k}, r.b)};
}

// Lane 0 of an accumulator replaced by a value: by the kernel's seed() where it has one (an
// accumulator that is a struct of registers), else lane 0 of each register.
template <class K, class A, class Val>
QRXS_ALWAYS_INLINE A seed_lane0(const K& k, A a, const Val& v) {
    if constexpr (requires { k.seed(a, v); }) return k.seed(a, v);
    else return with_lanes(a, &v, 1);
}

// The value of an accumulator: by the kernel's fold() where it has one, else its lanes
// folded in the order O.
template <Order O, class K, class A>
QRXS_ALWAYS_INLINE value_t<K> finish(const K& k, A r) {
    if constexpr (requires { k.fold(r); }) return k.fold(r);
    else return fold_lanes<O>(k, r);
}

// Elements of the head of the peel operand at address `at` (see peel), or SIZE_MAX when it
// is misaligned and the order then folds everything one element at a time.
template <Order O, class T0, size_t W>
QRXS_ALWAYS_INLINE size_t head_of(uintptr_t at, size_t n) {
    if (n < O.peel_from) return 0;
    if ((at & (sizeof(T0) - 1)) == 0 || O.peel_rounded) {
        const uintptr_t base = at & ~uintptr_t(sizeof(T0) - 1);
        const size_t head = std::min(n, size_t(((0 - base) & uintptr_t(O.peel_to - 1)) / sizeof(T0)));
        return O.head != Head::Scalar && head >= W ? 0 : head;
    }
    return O.misaligned_scalar ? SIZE_MAX : 0;
}

// The accumulators after every element, combined (lanes unfolded), or with Rest::Scalar the
// folded value; `seed` as in reduce_from.
template <Order O, bool seeded, class K, class... S>
QRXS_ALWAYS_INLINE auto run(const K& k, const value_t<K>* seed, size_t n, const S&... src) {
    using A = acc_t<K>;
    using L = typename K::lane;
    using Val = value_t<K>;
    constexpr size_t W = block<L, S...>;
    constexpr size_t NA = size_t(O.accumulators);
    constexpr size_t NR = O.pass ? 1 : NA;  // accumulators kept: one takes every pass
    constexpr size_t min_lanes = size_t(O.partial_lanes);
    static_assert(NA == 1 || NA == 2 || NA == 4 || NA == 8);
    static_assert(O.head_lanes >= 1 && O.head_lanes <= int(32 / sizeof(L)));
    constexpr bool scalar_head = O.peel && O.head == Head::Scalar;
    static_assert(!O.misaligned_scalar || O.head == Head::Scalar);
    static_assert(O.pass ? O.rest != Rest::Blocks : O.rest != Rest::Passes);
    // The accumulators are only ever indexed by constants, so that they stay in registers.
    A a[NR];
    const auto each = [&]<size_t... J>(std::index_sequence<J...>, auto&& f) { (f(std::integral_constant<size_t, J>{}), ...); };
    const auto all = std::make_index_sequence<NR>{};
    each(all, [&](auto j) { a[j] = k.identity(); });
    if constexpr (seeded && !scalar_head) a[0] = seed_lane0(k, a[0], *seed);

    size_t head = 0;
    Val first{};  // lane 0 of accumulator 0 after a scalar head, the start of a scalar rest
    if constexpr (scalar_head || O.rest == Rest::Scalar) {
        if constexpr (seeded) first = *seed;
        else first = lane_identity(k);
    }
    if constexpr (O.peel) {
        const auto& s0 = nth_of<size_t(O.peel_operand)>(src...);
        using T0 = typename std::remove_cvref_t<decltype(s0)>::elem;
        head = head_of<O, T0, W>(reinterpret_cast<uintptr_t>(s0.p), n);
        if constexpr (O.misaligned_scalar && O.rest == Rest::Scalar) {
            if (head == SIZE_MAX) {
                Val r = first;
                for (size_t i = 0; i < n; ++i) r = k.lane_step(r, src.lane(i)...);
                return r;
            }
        } else if constexpr (O.misaligned_scalar) {
            if (head == SIZE_MAX) head = n;
        }
        if constexpr (O.head == Head::Block) {
            if (head) a[0] = fold_partial<W, min_lanes, O.pass>(k, a[0], 0, head, src...);
        } else if constexpr (O.head == Head::Pieces) {
            size_t i = 0, left = head;
            fold_pieces<W, W / 2, min_lanes, true, O.pass>(k, a[0], i, left, src...);
        } else {
            constexpr size_t G = size_t(O.head_lanes);
            Val h[G];
            if constexpr (G == 1) {
                Val t = first;
                for (size_t i = 0; i < head; ++i) t = k.lane_step(t, src.lane(i)...);
                h[0] = t;
            } else if constexpr (G == 2) {
                Val even = first, odd = first;  // by the element's own parity
                for (size_t i = 0; i < head; ++i) {
                    if (i & 1) odd = k.lane_step(odd, src.lane(i)...);
                    else even = k.lane_step(even, src.lane(i)...);
                }
                h[0] = head & 1 ? odd : even;
                h[1] = head & 1 ? even : odd;
            } else {
                for (size_t g = 0; g < G; ++g) h[g] = first;
                for (size_t i = 0; i < head; ++i) {
                    Val& t = h[(i + G - head % G) % G];
                    t = k.lane_step(t, src.lane(i)...);
                }
            }
            first = h[0];
            if constexpr (G == 1) a[0] = seed_lane0(k, a[0], h[0]);
            else a[0] = with_lanes(a[0], h, G);
        }
    }
    size_t i = head;
    const size_t whole = (n - head) / W;
    const size_t passes = whole / NA;
    for (size_t p = 0; p < passes; ++p, i += NA * W) {
        if constexpr (O.pass) a[0] = k.pass(a[0], blocks_of<W, NA>(src, i)...);
        else each(all, [&](auto j) { a[j] = k.step(a[j], src.template load<W>(i + j * W)...); });
    }
    if constexpr (O.rest == Rest::Scalar) {
        Val r = first;
        if (passes) r = finish<O>(k, combine_all<O, 0, NR>(k, a));
        for (; i < n; ++i) r = k.lane_step(r, src.lane(i)...);
        return r;
    } else if constexpr (O.pass) {
        const auto pass_of = [&]<size_t h>(std::integral_constant<size_t, h>) {
            if constexpr (h >= size_t(O.halve_to)) {
                if (n - i >= h * W) {
                    a[0] = k.pass(a[0], blocks_of<W, h>(src, i)...);
                    i += h * W;
                }
            }
        };
        if constexpr (NA >= 8) pass_of(std::integral_constant<size_t, 4>{});
        if constexpr (NA >= 4) pass_of(std::integral_constant<size_t, 2>{});
        if constexpr (NA >= 2) pass_of(std::integral_constant<size_t, 1>{});
        if constexpr (O.rest == Rest::Passes) {
            constexpr size_t h = size_t(O.halve_to);
            if (i < n) a[0] = k.pass(a[0], partial_blocks_of<W, h>(src, i, n - i)...);
        } else if constexpr (O.pieces) {
            size_t left = n - i;
            fold_pieces<W, W / 2, min_lanes, false, true>(k, a[0], i, left, src...);
        } else {
            for (; i < n; ++i) a[0] = fold_piece<W, 1, min_lanes, true>(k, a[0], i, src...);
        }
        return a[0];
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
            fold_pieces<W, W / 2, min_lanes, false, false>(k, a[0], i, left, src...);
        } else {
            for (; i < n; ++i) a[0] = fold_piece<W, 1, min_lanes, false>(k, a[0], i, src...);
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
                if (j == left) a[j] = fold_partial<W, min_lanes, false>(k, a[j], i, n - i, src...);
            });
        }
        return combine_all<O, 0, NA>(k, a);
    }
}

}  // namespace detail

// The fold of the n (>= 1) elements of the operands in the order O; the value is lane 0 of
// the combined accumulator, as the kernel's lane type (see above for Two and fold()).
template <Order O, class K, class... S>
QRXS_ALWAYS_INLINE detail::value_t<K> reduce(const K& k, size_t n, S... src) {
    const auto r = detail::run<O, false>(k, nullptr, n, src...);
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(r)>, detail::value_t<K>>) return r;
    else return detail::finish<O>(k, r);
}

// The same from a seed (see above).
template <Order O, class K, class... S>
QRXS_ALWAYS_INLINE detail::value_t<K> reduce_from(const K& k, detail::value_t<K> seed, size_t n, S... src) {
    const auto r = detail::run<O, true>(k, &seed, n, src...);
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(r)>, detail::value_t<K>>) return r;
    else return detail::finish<O>(k, r);
}

// The elements of the head that the order O takes for the peel operand p (any of its element
// type T) in a fold of n elements; SIZE_MAX where a misaligned operand folds everything one
// element at a time. For families that continue a fold where its head ends.
template <Order O, class T>
QRXS_ALWAYS_INLINE size_t head_length(const T* p, size_t n) {
    static_assert(O.head == Head::Scalar, "a block head's length depends on the block");
    if constexpr (!O.peel) return 0;
    else return detail::head_of<O, T, 1>(reinterpret_cast<uintptr_t>(p), n);
}

// The combined accumulator itself, its lanes unfolded, for folds that keep more than one
// value (the two parts of a complex sum); O.rest is not Scalar.
template <Order O, class K, class... S>
QRXS_ALWAYS_INLINE detail::acc_t<K> reduce_lanes(const K& k, size_t n, S... src) {
    static_assert(O.rest != Rest::Scalar);
    return detail::run<O, false>(k, nullptr, n, src...);
}

}  // namespace qrxs::simd
