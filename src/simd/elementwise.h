// The elementwise driver: dst[i] = k(a[i], b[i], ...) for i < n, over operands of mixed element
// widths. The kernel is a functor over registers; the driver owns blocking, unrolling, the
// alignment peel, streaming stores and the partial blocks, and reads every operand of a block
// before it writes that block, so the destination may be the same vector as any source.
//
//   struct AddF32 {                                           // one IEEE sum per element
//       __m256 operator()(__m256 a, __m256 b) const { return ordered::add(a, b); }
//   };
//   simd::elementwise(AddF32{}, n, simd::out(dst), simd::in(src1), simd::in(src2));
//   simd::elementwise(AddF32{}, n, simd::out(sd), simd::in(src), simd::in(sd));     // in place
//   simd::elementwise(AddF32{}, n, simd::out(dst), simd::in(src), simd::splat(val)); // constant
//   simd::elementwise(Widen{}, n, simd::out(f32), simd::in(i16));  // __m128i in, __m256 out
//
// A block is W = 32 / (largest element size) elements: each operand comes as the register of W
// of its elements (simd::vec_t<T, W>: 8 floats as __m256, 8 int16_t as __m128i, ...), and the
// kernel returns the register of W destination elements. Element j in gives element j out.
//
// Partial blocks (n < W, the head of the peel, the tail under Tail::Mask) are run through the
// same kernel: with masked loads and stores when every vector operand has 4- or 8-byte
// elements, else as two overlapping pieces [0, h) and [m - h, m) side by side in the register.
// Lanes beyond the elements of a partial block hold zero (constants hold their value); a
// kernel for which that raises a flag or costs time gives a lane path and Tail::Lane:
//
//   struct DivF32 {
//       __m256 operator()(__m256 a, __m256 b) const { ... }
//       float lane(float a, float b) const { return a / b; }    // the partial blocks
//   };
//   simd::elementwise<simd::Policy{.tail = simd::Tail::Lane}>(DivF32{}, n, ...);
//
// Policy (per family where its measured speed asks for it):
//   long_from    output bytes from which the long path runs: the destination first brought
//                to a block boundary (when its address is a multiple of its element size, or
//                of a group of them) and the streaming test; shorter calls run a plain loop
//                with no call in it
//   stream_from  output bytes from which non-temporal stores are used (also at least half the
//                largest cache); 0 never streams
//   unroll       blocks per pass of the main loop (1, 2 or 4)
//   tail         Overlap: the last partial block is the whole block ending at n, computed
//                before the loop (n >= W), else as Mask; Mask: the partial block through the
//                masked or piece path; Lane: through the kernel's lane path, one element at
//                a time
//   prefetch     bytes ahead that the main loop of the long path prefetches every vector
//                operand and the destination (0: none)
//   group        elements that a kernel treats together (2: the parts of complex values,
//                whose kernels pair lanes): the peel runs only when the destination's address
//                is a multiple of a group, so blocks always start on a group; n is a multiple
//                of it
//   store        Always: every block is stored; Changed: a block is stored only where the
//                kernel says it changes the destination (below)
//   block_bytes  bytes of the widest operand in a block: 32 (a full register), or 16 for
//                kernels whose natural step is half a register, such as 8 16-bit elements
//                widened to 32-bit lanes inside the kernel and narrowed back to 16 bits, where
//                a full block would cost a split and a join (the kernel then takes and
//                returns 16-byte registers)
//
// A destination element whose size is not a power of two (packed three-byte integers) brings
// its own stores, static members of its type: `store_block<W>(D* p, r)` for a whole block and
// `store_pieces(D* a, D* b, r, h)` for the two pieces of h elements of a partial block (beside
// `static constexpr bool own_stores = true`). Such a destination is never peeled nor streamed.
// Where an exact block store is dear, the type may also give `store_block_spill<W>(D* p, r)`,
// which stores the block and may write up to `static constexpr size_t spill_bytes` bytes of
// anything past it: the whole-block loop uses it for every block but its last, each once the
// operands of the next block are read (that block's store then rewrites the spilled bytes),
// so nothing outside the elements is written and an in-place call still reads its sources.
//
// Store::Changed is for in-place kernels that mostly leave their elements as they are (the
// replacement of NaNs, say): the kernel gives, beside its body, `changed` over the same
// operands, a register whose lanes are all ones where the result differs from the destination
// and zero elsewhere. A whole block is stored only when some lane is set (with unrolling, one
// test first covers all blocks of a pass); a masked partial block stores only its set lanes;
// a partial block of pieces is stored whole when some lane is set. Nothing is streamed and
// Tail::Lane is not offered.
//
//   struct ReplaceNan32 {
//       __m256i value;
//       __m256i changed(__m256i x) const { return is_nan(x); }
//       __m256i operator()(__m256i x) const { return _mm256_blendv_epi8(x, value, is_nan(x)); }
//   };
//   simd::elementwise<simd::Policy{.store = simd::Store::Changed}>(
//       ReplaceNan32{v}, n, simd::out(p), simd::in(p));
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "qrxcore.h"
#include "simd/peel.h"
#include "simd/vec.h"

namespace qrxs::simd {

enum class Tail { Overlap, Mask, Lane };
enum class Store { Always, Changed };

struct Policy {
    size_t long_from = 512;
    size_t stream_from = size_t(4) << 20;
    int unroll = 2;
    Tail tail = Tail::Overlap;
    size_t prefetch = 0;
    size_t group = 1;
    Store store = Store::Always;
    size_t block_bytes = 32;
};

// ---- operands -------------------------------------------------------------------------------

// A vector read from memory.
template <class T>
struct In {
    using elem = T;
    static constexpr bool is_vector = true;
    const T* p;

    template <size_t W>
    QRXS_ALWAYS_INLINE vec_t<T, W> load(size_t i) const { return simd::load<T, W>(p + i); }
    template <size_t W, class M>
    QRXS_ALWAYS_INLINE vec_t<T, W> load_masked(size_t i, M mask) const {
        return simd::load_masked<T, W>(p + i, mask);
    }
    // The pieces [i, i + h) and [j, j + h) side by side.
    template <size_t W>
    QRXS_ALWAYS_INLINE vec_t<T, W> load_pieces(size_t i, size_t j, size_t h) const {
        const size_t b = h * sizeof(T);
        return join_pieces<vec_t<T, W>>(load_piece(p + i, b), load_piece(p + j, b), b);
    }
    QRXS_ALWAYS_INLINE T lane(size_t i) const {
        T v;
        std::memcpy(&v, p + i, sizeof(T));  // elements may sit at any byte address
        return v;
    }
    QRXS_ALWAYS_INLINE In from(size_t i) const { return In{p + i}; }
};

// A constant: one value, or a pattern of two (a complex constant) that repeats every two
// elements. from(i) keeps the pattern in step with element i.
template <class T, int period = 1>
struct Splat {
    using elem = T;
    static constexpr bool is_vector = false;
    static_assert(period == 1 || period == 2);
    __m256i v;          // the pattern from an even element, 32 bytes of it
    T s[period];        // the same as scalars, for the lane path

    template <size_t W>
    QRXS_ALWAYS_INLINE vec_t<T, W> load(size_t) const { return narrow_reg<W>(v); }
    template <size_t W, class M>
    QRXS_ALWAYS_INLINE vec_t<T, W> load_masked(size_t, M) const { return narrow_reg<W>(v); }
    template <size_t W>
    QRXS_ALWAYS_INLINE vec_t<T, W> load_pieces(size_t i, size_t j, size_t h) const {
        const size_t b = h * sizeof(T);
        return join_pieces<vec_t<T, W>>(_mm256_castsi256_si128(phase(i)),
                                        _mm256_castsi256_si128(phase(j)), b);
    }
    QRXS_ALWAYS_INLINE T lane(size_t i) const { return s[i % period]; }
    QRXS_ALWAYS_INLINE Splat from(size_t i) const {
        if constexpr (period == 1) return *this;
        else return (i & 1) ? Splat{swapped(), {s[1], s[0]}} : *this;
    }

    // The pattern as seen from element i.
    QRXS_ALWAYS_INLINE __m256i phase(size_t i) const {
        if constexpr (period == 1) return v;
        else return (i & 1) ? swapped() : v;
    }
    QRXS_ALWAYS_INLINE __m256i swapped() const {
        if constexpr (sizeof(T) == 2) return _mm256_or_si256(_mm256_slli_epi32(v, 16), _mm256_srli_epi32(v, 16));
        else if constexpr (sizeof(T) == 4) return _mm256_shuffle_epi32(v, 0xB1);
        else if constexpr (sizeof(T) == 8) return _mm256_permute4x64_epi64(v, 0xB1);
        else return _mm256_or_si256(_mm256_slli_epi16(v, 8), _mm256_srli_epi16(v, 8));
    }
    template <size_t W>
    QRXS_ALWAYS_INLINE static vec_t<T, W> narrow_reg(__m256i x) {
        using V = vec_t<T, W>;
        if constexpr (sizeof(V) == 32) return from_int<V>(x);
        else return from_int<V>(_mm256_castsi256_si128(x));
    }
};

// The destination.
template <class T>
struct Out {
    using elem = T;
    T* p;
};

template <class T>
QRXS_ALWAYS_INLINE In<T> in(const T* p) { return In<T>{p}; }
template <class T>
QRXS_ALWAYS_INLINE Out<T> out(T* p) { return Out<T>{p}; }

// A constant of any element type.
template <class T>
QRXS_ALWAYS_INLINE Splat<T> splat(T v) {
    __m256i r;
    if constexpr (sizeof(T) == 1) r = _mm256_set1_epi8(char(v));
    else if constexpr (std::is_same_v<T, float>) r = _mm256_castps_si256(_mm256_set1_ps(v));
    else if constexpr (std::is_same_v<T, double>) r = _mm256_castpd_si256(_mm256_set1_pd(v));
    else if constexpr (sizeof(T) == 2) r = _mm256_set1_epi16(short(v));
    else if constexpr (sizeof(T) == 4) r = _mm256_set1_epi32(int(v));
    else r = _mm256_set1_epi64x((long long)(v));
    return Splat<T>{r, {v}};
}

// A complex constant over the interleaved parts: re at even elements, im at odd ones.
template <class T>
QRXS_ALWAYS_INLINE Splat<T, 2> splat_pair(T re, T im) {
    T pat[32 / sizeof(T)];
    for (size_t k = 0; k < 32 / sizeof(T); k += 2) pat[k] = re, pat[k + 1] = im;
    __m256i r;
    std::memcpy(&r, pat, 32);
    return Splat<T, 2>{r, {re, im}};
}

// ---- the driver -------------------------------------------------------------------------------

namespace detail {

template <class... Ts>
inline constexpr size_t max_size = std::max({sizeof(Ts)...});

template <class D, class... S>
inline constexpr size_t block = 32 / max_size<D, typename S::elem...>;

// The block under a policy: block_bytes of the widest operand.
template <Policy P, class D, class... S>
inline constexpr size_t block_of = P.block_bytes / max_size<D, typename S::elem...>;

// Masks for every vector operand: only when all of them have 4- or 8-byte elements.
template <class D, class... S>
inline constexpr bool masked_tail = sizeof(D) >= 4 && (((sizeof(typename S::elem) >= 4) || !S::is_vector) && ...);

template <class T, size_t W>
inline constexpr bool fits_mask = W * sizeof(T) >= 16;

template <class D>
inline constexpr bool own_stores = requires { D::own_stores; };
template <class D>
inline constexpr bool spill_stores = requires { D::spill_bytes; };

// A whole block of W destination elements, and the two pieces of a partial one.
template <class D, size_t W, class V>
QRXS_ALWAYS_INLINE void put_block(D* p, V r) {
    if constexpr (own_stores<D>) D::template store_block<W>(p, r);
    else store_n<D, W>(p, r);
}
template <class D, class V>
QRXS_ALWAYS_INLINE void put_pieces(D* a, D* b, V r, size_t h) {
    if constexpr (own_stores<D>) D::store_pieces(a, b, r, h);
    else split_pieces(a, b, r, h * sizeof(D));
}

// ---- Store::Changed --------------------------------------------------------------------------

template <class V>
QRXS_ALWAYS_INLINE bool any_lane(V m) {
    const auto x = to_int(m);
    if constexpr (sizeof(x) == 32) return !_mm256_testz_si256(x, x);
    else return !_mm_testz_si128(x, x);
}

template <class A, class B>
QRXS_ALWAYS_INLINE auto and_lanes(A a, B b) {
    static_assert(sizeof(A) == sizeof(B));
    if constexpr (sizeof(A) == 32) return _mm256_and_si256(to_int(a), to_int(b));
    else return _mm_and_si128(to_int(a), to_int(b));
}

template <class A, class B>
QRXS_ALWAYS_INLINE auto or_lanes(A a, B b) {
    static_assert(sizeof(A) == sizeof(B));
    if constexpr (sizeof(A) == 32) return _mm256_or_si256(to_int(a), to_int(b));
    else return _mm_or_si128(to_int(a), to_int(b));
}

// One partial block of m (1 <= m < W) elements at i, stored where it changes.
template <size_t W, class K, class D, class... S>
QRXS_ALWAYS_INLINE void partial_changed(const K& k, size_t i, size_t m, D* d, const S&... s) {
    if constexpr (masked_tail<D, S...> && fits_mask<D, W> &&
                  ((fits_mask<typename S::elem, W> || !S::is_vector) && ...)) {
        const auto run = [&](auto... v) {
            const auto mask = and_lanes(k.changed(v...), first_mask<D, W>(m));
            if (any_lane(mask)) store_masked(d + i, k(v...), mask);
        };
        run(s.template load_masked<W>(i, first_mask<typename S::elem, W>(m))...);
    } else {
        size_t h = size_t(1) << (63 - __builtin_clzll(m));
        const size_t j = i + m - h;
        const auto run = [&](auto... v) {
            if (any_lane(k.changed(v...))) put_pieces(d + i, d + j, k(v...), h);
        };
        run(s.template load_pieces<W>(i, j, h)...);
    }
}

// The whole-block loop of Store::Changed over [0, n); returns the elements done.
template <Policy P, size_t W, class K, class D, class... S>
QRXS_ALWAYS_INLINE size_t blocks_changed(const K& k, size_t n, D* d, const S&... s) {
    constexpr size_t U = size_t(P.unroll) * W;
    size_t i = 0;
    const auto one = [&](size_t at) {
        if (any_lane(k.changed(s.template load<W>(at)...))) put_block<D, W>(d + at, k(s.template load<W>(at)...));
    };
    if constexpr (P.unroll > 1) {
        for (; i + U <= n; i += U) {
            auto m = or_lanes(k.changed(s.template load<W>(i)...), k.changed(s.template load<W>(i + W)...));
            if constexpr (P.unroll == 4)
                m = or_lanes(m, or_lanes(k.changed(s.template load<W>(i + 2 * W)...),
                                         k.changed(s.template load<W>(i + 3 * W)...)));
            if (!any_lane(m)) continue;
            one(i);
            one(i + W);
            if constexpr (P.unroll == 4) {
                one(i + 2 * W);
                one(i + 3 * W);
            }
        }
    }
    for (; i + W <= n; i += W) one(i);
    return i;
}

// One partial block of m (1 <= m < W) elements at i.
template <Tail tail, size_t W, Store store = Store::Always, class K, class D, class... S>
QRXS_ALWAYS_INLINE void partial(const K& k, size_t i, size_t m, D* d, const S&... s) {
    if constexpr (store == Store::Changed) {
        static_assert(tail != Tail::Lane);
        partial_changed<W>(k, i, m, d, s...);
    } else if constexpr (tail == Tail::Lane) {
        for (size_t j = i; j < i + m; ++j) {
            const D r = k.lane(s.lane(j)...);
            std::memcpy(d + j, &r, sizeof(D));
        }
    } else if constexpr (masked_tail<D, S...> && fits_mask<D, W> &&
                         ((fits_mask<typename S::elem, W> || !S::is_vector) && ...)) {
        const auto r = k(s.template load_masked<W>(i, first_mask<typename S::elem, W>(m))...);
        store_masked(d + i, r, first_mask<D, W>(m));
    } else {
        size_t h = size_t(1) << (63 - __builtin_clzll(m));
        const size_t j = i + m - h;
        const auto r = k(s.template load_pieces<W>(i, j, h)...);
        put_pieces(d + i, d + j, r, h);
    }
}

// The whole-block loop of a destination with spilling stores over [0, n); returns the
// elements done. Each block is formed one step ahead of its store, so the spill of block i
// lands in block i + 1 after its operands are read and before its own store; the last block
// is stored exactly.
template <Policy P, size_t W, class K, class D, class... S>
QRXS_ALWAYS_INLINE size_t blocks_spill(const K& k, size_t n, D* d, const S&... s) {
    static_assert(D::spill_bytes <= W * sizeof(D));
    if (n < W) return 0;
    auto r = k(s.template load<W>(0)...);
    size_t i = 0;
    if constexpr (P.unroll > 1) {
        for (; i + 3 * W <= n; i += 2 * W) {
            const auto a = k(s.template load<W>(i + W)...);
            const auto b = k(s.template load<W>(i + 2 * W)...);
            D::template store_block_spill<W>(d + i, r);
            D::template store_block_spill<W>(d + i + W, a);
            r = b;
        }
    }
    for (; i + 2 * W <= n; i += W) {
        const auto a = k(s.template load<W>(i + W)...);
        D::template store_block_spill<W>(d + i, r);
        r = a;
    }
    D::template store_block<W>(d + i, r);
    return i + W;
}

// The whole-block loop over [0, n) of operands already advanced to the first element; the
// destination is stored by `put`.
template <Policy P, size_t W, bool streaming, bool fetch, class K, class D, class... S>
QRXS_ALWAYS_INLINE size_t blocks(const K& k, size_t n, D* d, const S&... s) {
    if constexpr (P.store == Store::Changed) {
        static_assert(!streaming && P.prefetch == 0);
        return blocks_changed<P, W>(k, n, d, s...);
    }
    if constexpr (spill_stores<D>) {
        static_assert(!streaming);
        return blocks_spill<P, W>(k, n, d, s...);
    }
    constexpr size_t U = size_t(P.unroll) * W;
    size_t i = 0;
    auto put = [&](size_t at, auto r) {
        if constexpr (streaming) stream(d + at, r);
        else put_block<D, W>(d + at, r);
    };
    if constexpr (P.unroll > 1) {
        for (; i + U <= n; i += U) {
            if constexpr (fetch) {
                const auto ahead = [&](const auto& op) {
                    if constexpr (std::decay_t<decltype(op)>::is_vector)
                        _mm_prefetch(reinterpret_cast<const char*>(op.p + i) + P.prefetch, _MM_HINT_T0);
                };
                (ahead(s), ...);
                _mm_prefetch(reinterpret_cast<const char*>(d + i) + P.prefetch, _MM_HINT_T0);
            }
            // Each block is stored as soon as it is formed: its own operands are read first,
            // which is all that an in-place call needs.
            put(i, k(s.template load<W>(i)...));
            put(i + W, k(s.template load<W>(i + W)...));
            if constexpr (P.unroll == 4) {
                put(i + 2 * W, k(s.template load<W>(i + 2 * W)...));
                put(i + 3 * W, k(s.template load<W>(i + 3 * W)...));
            }
        }
    }
    for (; i + W <= n; i += W) put(i, k(s.template load<W>(i)...));
    return i;
}

// Everything after the peel: whole blocks, then the partial one.
template <Policy P, size_t W, bool fetch, class K, class D, class... S>
QRXS_ALWAYS_INLINE void body(const K& k, size_t n, D* d, const S&... s) {
    if (n < W) {
        partial<P.tail == Tail::Lane ? Tail::Lane : Tail::Mask, W, P.store>(k, 0, n, d, s...);
        return;
    }
    if constexpr (P.tail == Tail::Overlap) {
        const size_t rem = n % W;
        if (rem == 0) {
            blocks<P, W, false, fetch>(k, n, d, s...);
        } else {
            const size_t at = n - W;
            const auto last = k(s.from(at).template load<W>(0)...);
            if constexpr (P.store == Store::Changed) {
                const bool changes = any_lane(k.changed(s.from(at).template load<W>(0)...));
                blocks<P, W, false, fetch>(k, n - rem, d, s...);
                if (changes) put_block<D, W>(d + at, last);
            } else {
                blocks<P, W, false, fetch>(k, n - rem, d, s...);
                put_block<D, W>(d + at, last);
            }
        }
    } else {
        const size_t i = blocks<P, W, false, fetch>(k, n, d, s...);
        if (i < n) partial<P.tail, W, P.store>(k, i, n - i, d, s...);
    }
}

bool stream_worth(size_t bytes, size_t from);

// Past the streaming threshold: streamed whole blocks when the test says so, then the rest.
// Out of line, so that the long path itself makes no call and keeps a light frame.
template <Policy P, size_t W, class K, class D, class... S>
__attribute__((noinline)) void stream_path(K k, size_t n, D* d, S... s) {
    if ((reinterpret_cast<uintptr_t>(d) & (W * sizeof(D) - 1)) == 0 && stream_worth(n * sizeof(D), P.stream_from)) {
        const size_t i = blocks<P, W, true, false>(k, n, d, s...);
        _mm_sfence();
        if (i < n) body<P, W, false>(k, n - i, d + i, s.from(i)...);
        return;
    }
    body<P, W, (P.prefetch > 0)>(k, n, d, s...);
}

template <Policy P, size_t W, class K, class D, class... S>
__attribute__((noinline)) void long_path(K k, size_t n, D* d, S... s) {
    size_t head = 0;  // to one destination block
    if constexpr (!own_stores<D>) head = peel_count(d, n, W * sizeof(D), P.group * sizeof(D));
    if (head) partial<P.tail == Tail::Lane ? Tail::Lane : Tail::Mask, W, P.store>(k, 0, head, d, s...);
    n -= head;
    d += head;
    if (n == 0) return;
    if constexpr (P.stream_from != 0 && W * sizeof(D) == P.block_bytes && P.store == Store::Always && !own_stores<D>) {
        if (n * sizeof(D) >= P.stream_from) return stream_path<P, W>(k, n, d, s.from(head)...);
    }
    body<P, W, (P.prefetch > 0)>(k, n, d, s.from(head)...);
}

}  // namespace detail

// dst[i] = k(src[i]...) for 0 <= i < n (n = 0 does nothing).
template <Policy P = Policy{}, class K, class D, class... S>
QRXS_ALWAYS_INLINE void elementwise(const K& k, size_t n, Out<D> dst, S... src) {
    constexpr size_t W = detail::block_of<P, D, S...>;
    static_assert(P.unroll == 1 || P.unroll == 2 || P.unroll == 4);
    static_assert(P.group == 1 || P.group == 2);
    static_assert(P.block_bytes == 32 || P.block_bytes == 16);
    static_assert(W >= 2 || P.block_bytes == 32, "a half block holds at least two elements");
    if (n * sizeof(D) >= P.long_from) {
        if (n == 0) return;  // only a zero long_from gets here with nothing to do
        return detail::long_path<P, W>(k, n, dst.p, src...);
    }
    if (n == 0) return;
    detail::body<P, W, false>(k, n, dst.p, src...);
}

}  // namespace qrxs::simd
