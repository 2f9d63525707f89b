// A source operand of the elementwise driver read back to front: element i of the operand is
// element count - 1 - i of the vector at p. The mirror kernels (conjugate of a vector in
// reverse order) are written with it:
//
//   simd::elementwise(ConjPair{}, n, simd::out(dst), simd::in_reversed(src, n));
//
// Elements of 1, 2, 4, 8 or 16 bytes. The driver's masked partial blocks (4-byte elements and
// wider) load the block that ends where the elements end and reverse its lanes; its pieces
// (narrow elements) are loaded from where they end and reversed within the piece. Like every
// operand it never touches memory outside its elements.
//
// Beside it, reverse_in_place (below): the two-ended walk that reverses a vector in itself.
#pragma once

#include "simd/vec.h"

namespace qrxs::simd {

namespace detail {

// Byte shuffles that reverse 16 bytes in lanes of `size` bytes (the first 16 entries), then
// 16 entries that clear: read at 16 - b, they reverse the lanes of the low b bytes into the
// low b bytes and clear the rest.
template <size_t size>
inline constexpr auto kReversePiece = [] {
    struct {
        alignas(32) int8_t v[32];
    } t{};
    for (size_t j = 0; j < 32; ++j) t.v[j] = j < 16 ? int8_t(15 - j - (size - 1) + 2 * (j % size)) : int8_t(-128);
    return t;
}();

// The lanes of the low `bytes` bytes of x in reverse order, zero above them.
template <size_t size>
QRXS_ALWAYS_INLINE __m128i reverse_piece(__m128i x, size_t bytes) {
    return _mm_shuffle_epi8(x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kReversePiece<size>.v + 16 - bytes)));
}

// The lanes of v in reverse order, for lanes of `size` bytes.
template <size_t size, class V>
QRXS_ALWAYS_INLINE V reverse_lanes(V v) {
    if constexpr (sizeof(V) == 32) {
        const __m256i x = to_int(v);
        __m256i r;
        if constexpr (size < 4) {
            const __m128i rev = _mm_load_si128(reinterpret_cast<const __m128i*>(kReversePiece<size>.v));
            r = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(x, _mm256_broadcastsi128_si256(rev)), 0x4E);
        } else if constexpr (size == 4) r = _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
        else if constexpr (size == 8) r = _mm256_permute4x64_epi64(x, 0x1B);
        else r = _mm256_permute2x128_si256(x, x, 0x01);
        return from_int<V>(r);
    } else {
        const __m128i x = to_int(v);
        __m128i r;
        if constexpr (size < 4) r = _mm_shuffle_epi8(x, _mm_load_si128(reinterpret_cast<const __m128i*>(kReversePiece<size>.v)));
        else if constexpr (size == 4) r = _mm_shuffle_epi32(x, 0x1B);
        else r = _mm_shuffle_epi32(x, 0x4E);
        return from_int<V>(r);
    }
}

}  // namespace detail

template <class T>
struct InReversed {
    using elem = T;
    static constexpr bool is_vector = true;
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8 || sizeof(T) == 16);
    const T* p;     // the vector
    size_t count;   // element i of the operand is p[count - 1 - i]

    template <size_t W>
    QRXS_ALWAYS_INLINE vec_t<T, W> load(size_t i) const {
        using V = vec_t<T, W>;
        if constexpr (W * sizeof(T) < 16)  // a block in the low bytes of its register
            return from_int<V>(detail::reverse_piece<sizeof(T)>(to_int(simd::load<T, W>(p + (count - i - W))),
                                                                W * sizeof(T)));
        else
            return detail::reverse_lanes<sizeof(T)>(simd::load<T, W>(p + (count - i - W)));
    }
    // The block of W elements that ends at element count - i, with the mask moved to its last
    // lanes; the lanes before them are neither read nor kept.
    template <size_t W, class M>
    QRXS_ALWAYS_INLINE vec_t<T, W> load_masked(size_t i, M mask) const {
        const M last = detail::reverse_lanes<sizeof(T) == 16 ? 16 : sizeof(T)>(mask);
        const T* at = reinterpret_cast<const T*>(reinterpret_cast<uintptr_t>(p) +
                                                 (count - i) * sizeof(T) - W * sizeof(T));
        return detail::reverse_lanes<sizeof(T)>(masked_raw<W>(at, last));
    }
    // The pieces [i, i + h) and [j, j + h) side by side: each read from memory where it ends.
    template <size_t W>
    QRXS_ALWAYS_INLINE vec_t<T, W> load_pieces(size_t i, size_t j, size_t h) const {
        const size_t b = h * sizeof(T);
        const __m128i a = detail::reverse_piece<sizeof(T)>(load_piece(p + (count - i - h), b), b);
        const __m128i c = detail::reverse_piece<sizeof(T)>(load_piece(p + (count - j - h), b), b);
        return join_pieces<vec_t<T, W>>(a, c, b);
    }
    QRXS_ALWAYS_INLINE T lane(size_t i) const {
        T v;
        std::memcpy(&v, p + (count - 1 - i), sizeof(T));
        return v;
    }
    QRXS_ALWAYS_INLINE InReversed from(size_t i) const { return InReversed{p, count - i}; }

private:
    template <size_t W, class M>
    QRXS_ALWAYS_INLINE static vec_t<T, W> masked_raw(const T* at, M mask) {
        if constexpr (sizeof(T) == 16) {
            using V = vec_t<T, W>;
            return V(_mm256_maskload_epi64(reinterpret_cast<const long long*>(at), mask));
        } else {
            return simd::load_masked<T, W>(at, mask);
        }
    }
};

template <class T>
QRXS_ALWAYS_INLINE InReversed<T> in_reversed(const T* p, size_t count) { return InReversed<T>{p, count}; }

// ---- reversal in place -------------------------------------------------------------------------
// The two-ended walk: the order of n elements reversed in place, where the reversed operand
// cannot serve (its blocks would overwrite elements not yet read). Blocks of 32 bytes are
// taken from both ends together and stored reversed into each other's place, two from each
// end per pass; what is left, shorter than two blocks, goes by one pair of pieces of each
// smaller power of two that still fits twice (16, 8, ... bytes down to one element), so no two
// stores overlap and every later read of the vector meets whole stores. An odd middle element
// stays where it is. No byte outside the n elements is read or written.
//
//   simd::reverse_in_place(p, n);                   // p[i] <-> p[n - 1 - i]

namespace detail {

QRXS_ALWAYS_INLINE __m256i load_block(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
QRXS_ALWAYS_INLINE void store_block(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// One pair of pieces of P bytes from both ends of [lo, hi) when it holds two, then the same
// for P / 2, down to one element.
template <size_t P, size_t size>
QRXS_ALWAYS_INLINE void reverse_pieces(uint8_t* lo, uint8_t* hi) {
    if constexpr (P >= size) {
        if (size_t(hi - lo) >= 2 * P) {
            const __m128i a = load_piece(lo, P), b = load_piece(hi - P, P);
            if constexpr (P == size) {  // single elements: swapped as they are
                store_piece(lo, b, P);
                store_piece(hi - P, a, P);
            } else {
                store_piece(lo, reverse_piece<size>(b, P), P);
                store_piece(hi - P, reverse_piece<size>(a, P), P);
            }
            lo += P, hi -= P;
        }
        reverse_pieces<P / 2, size>(lo, hi);
    }
}

}  // namespace detail

template <class T>
QRXS_ALWAYS_INLINE void reverse_in_place(T* p, size_t n) {
    constexpr size_t size = sizeof(T);
    static_assert(size == 1 || size == 2 || size == 4 || size == 8 || size == 16);
    constexpr size_t B = 32;
    auto* lo = reinterpret_cast<uint8_t*>(p);
    auto* hi = lo + n * size;  // the end of the part not yet reversed
    using detail::load_block;
    using detail::reverse_lanes;
    using detail::store_block;
    while (size_t(hi - lo) >= 4 * B) {
        const __m256i a0 = load_block(lo), a1 = load_block(lo + B);
        const __m256i b0 = load_block(hi - B), b1 = load_block(hi - 2 * B);
        store_block(lo, reverse_lanes<size>(b0));
        store_block(lo + B, reverse_lanes<size>(b1));
        store_block(hi - B, reverse_lanes<size>(a0));
        store_block(hi - 2 * B, reverse_lanes<size>(a1));
        lo += 2 * B, hi -= 2 * B;
    }
    if (size_t(hi - lo) >= 2 * B) {
        const __m256i a = load_block(lo), b = load_block(hi - B);
        store_block(lo, reverse_lanes<size>(b));
        store_block(hi - B, reverse_lanes<size>(a));
        lo += B, hi -= B;
    }
    detail::reverse_pieces<16, size>(lo, hi);
}

}  // namespace qrxs::simd
