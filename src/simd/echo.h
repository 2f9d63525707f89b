// Operands of the elementwise driver whose lanes beyond a partial block repeat the block's
// first element (or first pair) instead of holding zero, so that the kernel performs on the
// spare lanes only operations that an element of the block performs too. A floating kernel
// then raises no exception flag and takes no slow path that its elements would not (a zero
// lane times an infinite constant would raise invalid, say):
//
//   simd::elementwise(MulC{}, n, simd::out(dst), simd::splat_whole(val), simd::in_echo(src));
//   simd::elementwise<Policy{.group = 2}>(MulCPair{c, d}, 2 * n, simd::out(dst),
//                                         simd::in_echo<2>(parts(src)));
//
// Elements of 4 or 8 bytes. Whole blocks read memory exactly as simd::in does; every lane
// that ends up in the destination holds what simd::in would have given it.
#pragma once

#include "simd/elementwise.h"

namespace qrxs::simd {

namespace detail {

QRXS_ALWAYS_INLINE __m256i blend_bits(__m256i keep, __m256i a, __m256i b) {
    return _mm256_or_si256(_mm256_and_si256(keep, a), _mm256_andnot_si256(keep, b));
}
QRXS_ALWAYS_INLINE __m128i blend_bits(__m128i keep, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(keep, a), _mm_andnot_si128(keep, b));
}

}  // namespace detail

// A vector read from memory; in a partial block the lanes past its elements hold copies of
// the elements [i, i + period) at the block's start i (period 2: the parts of one complex
// value, with the driver's group of 2).
template <class T, int period = 1>
struct InEcho : In<T> {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    static_assert(period == 1 || period == 2);

    template <size_t W, class M>
    QRXS_ALWAYS_INLINE vec_t<T, W> load_masked(size_t i, M mask) const {
        using V = vec_t<T, W>;
        const V loaded = simd::load_masked<T, W>(this->p + i, mask);
        return from_int<V>(detail::blend_bits(mask, to_int(loaded), echo<W>(i)));
    }
    // The pieces [i, i + h) and [j, j + h) in the lanes [0, 2h), the echo above them.
    template <size_t W>
    QRXS_ALWAYS_INLINE vec_t<T, W> load_pieces(size_t i, size_t j, size_t h) const {
        using V = vec_t<T, W>;
        const V pieces = In<T>::template load_pieces<W>(i, j, h);
        return from_int<V>(detail::blend_bits(first_mask<T, W>(2 * h), to_int(pieces), echo<W>(i)));
    }
    QRXS_ALWAYS_INLINE InEcho from(size_t i) const { return InEcho{{this->p + i}}; }

private:
    // The elements [i, i + period) repeated over a register of W elements.
    template <size_t W>
    QRXS_ALWAYS_INLINE auto echo(size_t i) const {
        constexpr size_t bytes = sizeof(T) * period;
        __m256i r;
        if constexpr (bytes == 4) {
            int32_t x;
            std::memcpy(&x, this->p + i, 4);
            r = _mm256_set1_epi32(x);
        } else if constexpr (bytes == 8) {
            long long x;
            std::memcpy(&x, this->p + i, 8);
            r = _mm256_set1_epi64x(x);
        } else {
            r = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(this->p + i)));
        }
        if constexpr (W * sizeof(T) == 32) return r;
        else return _mm256_castsi256_si128(r);
    }
};

template <int period = 1, class T>
QRXS_ALWAYS_INLINE InEcho<T, period> in_echo(const T* p) {
    return InEcho<T, period>{{p}};
}

// A constant whose value fills every lane of a partial block, the piece form included (where
// simd::splat leaves the lanes past the two pieces zero).
template <class T>
struct SplatWhole : Splat<T> {
    template <size_t W>
    QRXS_ALWAYS_INLINE vec_t<T, W> load_pieces(size_t, size_t, size_t) const {
        return Splat<T>::template narrow_reg<W>(this->v);
    }
    QRXS_ALWAYS_INLINE SplatWhole from(size_t) const { return *this; }
};

template <class T>
QRXS_ALWAYS_INLINE SplatWhole<T> splat_whole(T v) {
    return SplatWhole<T>{splat(v)};
}

}  // namespace qrxs::simd
