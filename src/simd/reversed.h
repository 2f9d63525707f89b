// A source operand of the elementwise driver read back to front: element i of the operand is
// element count - 1 - i of the vector at p. The mirror kernels (conjugate of a vector in
// reverse order) are written with it:
//
//   simd::elementwise(ConjPair{}, n, simd::out(dst), simd::in_reversed(src, n));
//
// Elements of 4, 8 or 16 bytes only, so that the driver's partial blocks are always masked
// (a masked load of the block that ends where the elements end, its lanes then reversed);
// the piece form of narrow elements is not offered. Like every operand it never touches
// memory outside its elements.
#pragma once

#include "simd/vec.h"

namespace qrxs::simd {

namespace detail {

// The lanes of v in reverse order, for lanes of `size` bytes.
template <size_t size, class V>
QRXS_ALWAYS_INLINE V reverse_lanes(V v) {
    if constexpr (sizeof(V) == 32) {
        const __m256i x = to_int(v);
        __m256i r;
        if constexpr (size == 4) r = _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
        else if constexpr (size == 8) r = _mm256_permute4x64_epi64(x, 0x1B);
        else r = _mm256_permute2x128_si256(x, x, 0x01);
        return from_int<V>(r);
    } else {
        const __m128i x = to_int(v);
        __m128i r;
        if constexpr (size == 4) r = _mm_shuffle_epi32(x, 0x1B);
        else r = _mm_shuffle_epi32(x, 0x4E);
        return from_int<V>(r);
    }
}

}  // namespace detail

template <class T>
struct InReversed {
    using elem = T;
    static constexpr bool is_vector = true;
    static_assert(sizeof(T) == 4 || sizeof(T) == 8 || sizeof(T) == 16);
    const T* p;     // the vector
    size_t count;   // element i of the operand is p[count - 1 - i]

    template <size_t W>
    QRXS_ALWAYS_INLINE vec_t<T, W> load(size_t i) const {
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

}  // namespace qrxs::simd
