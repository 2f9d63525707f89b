// A vector operand whose lanes beyond a partial block read as a chosen value instead of zero,
// for kernels in which a zero lane would raise a flag or take a slow path (a divisor, say):
//
//   simd::elementwise(DivF32{&flag}, n, simd::out(dst), simd::in_filled(src1, 1.0f),
//                     simd::in_filled(src2, 1.0f));
//
// Only the masked partial blocks (elements of 4 or 8 bytes) are filled; whole blocks read
// memory exactly as simd::in does.
#pragma once

#include "simd/elementwise.h"

namespace qrxs::simd {

namespace detail {
QRXS_ALWAYS_INLINE __m256i select_bits(__m256i m, __m256i a, __m256i b) {
    return _mm256_or_si256(_mm256_and_si256(m, a), _mm256_andnot_si256(m, b));
}
QRXS_ALWAYS_INLINE __m128i select_bits(__m128i m, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
}
}  // namespace detail

template <class T>
struct InFilled : In<T> {
    T fill;

    template <size_t W, class M>
    QRXS_ALWAYS_INLINE vec_t<T, W> load_masked(size_t i, M mask) const {
        static_assert(sizeof(T) >= 4, "filled lanes need the masked partial blocks");
        using V = vec_t<T, W>;
        const V loaded = simd::load_masked<T, W>(this->p + i, mask);
        const V f = Splat<T>::template narrow_reg<W>(splat(fill).v);
        return from_int<V>(detail::select_bits(mask, to_int(loaded), to_int(f)));
    }
    QRXS_ALWAYS_INLINE InFilled from(size_t i) const { return InFilled{{this->p + i}, fill}; }
};

template <class T>
QRXS_ALWAYS_INLINE InFilled<T> in_filled(const T* p, T fill) {
    return InFilled<T>{{p}, fill};
}

}  // namespace qrxs::simd
