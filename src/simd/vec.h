// The SIMD vocabulary: register types by element type and width, loads and stores of whole,
// masked and partial blocks, saturating integer steps, widening and narrowing. Kernels are
// written with these (and simd/ordered.h, simd/round.h) so that they read like their formula:
//
//   __m256i y = simd::adds<int16_t>(a, b);                  // saturated 16s sum
//   __m256i w = simd::widen<int32_t>(simd::load<int16_t, 8>(p));   // 8 x 16s -> 8 x 32s
//   __m256i n = simd::narrow_sat<int16_t>(lo32, hi32);     // 16 x 32s -> 16 x 16s, in order
//
// Every operation is elementwise in element order: element j of the inputs gives element j of
// the result, also across the two 128-bit halves (the narrowing steps undo the in-half order
// of the pack instructions).
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#ifndef QRXS_ALWAYS_INLINE
#define QRXS_ALWAYS_INLINE inline __attribute__((always_inline))
#endif

namespace qrxs::simd {

// ---- register types ---------------------------------------------------------------------

// The register that holds `bytes` (4, 8, 16 or 32) bytes of elements of type T: __m256 /
// __m128 for float, __m256d / __m128d for double, __m256i / __m128i for the integers (a block
// of 4 or 8 bytes sits in the low bytes of an __m128i).
template <class T, size_t bytes, bool fp = std::is_floating_point_v<T>>
struct reg_of;
template <class T, size_t bytes>
struct reg_of<T, bytes, false> {
    using type = __m128i;
};
template <class T>
struct reg_of<T, 32, false> {
    using type = __m256i;
};
template <>
struct reg_of<float, 16> {
    using type = __m128;
};
template <>
struct reg_of<float, 32> {
    using type = __m256;
};
template <>
struct reg_of<double, 16> {
    using type = __m128d;
};
template <>
struct reg_of<double, 32> {
    using type = __m256d;
};
template <class T, size_t n>
using vec_t = typename reg_of<T, n * sizeof(T)>::type;

// The kind of a register, told by overload (vector types lose their attributes as template
// arguments): 0 integer, 1 float, 2 double.
std::integral_constant<int, 0> reg_kind(__m256i);
std::integral_constant<int, 0> reg_kind(__m128i);
std::integral_constant<int, 1> reg_kind(__m256);
std::integral_constant<int, 1> reg_kind(__m128);
std::integral_constant<int, 2> reg_kind(__m256d);
std::integral_constant<int, 2> reg_kind(__m128d);
template <class V>
inline constexpr int kind_of = decltype(reg_kind(std::declval<V>()))::value;

// ---- casts between the integer view and the register of a type ----------------------------

QRXS_ALWAYS_INLINE __m256i to_int(__m256i v) { return v; }
QRXS_ALWAYS_INLINE __m256i to_int(__m256 v) { return _mm256_castps_si256(v); }
QRXS_ALWAYS_INLINE __m256i to_int(__m256d v) { return _mm256_castpd_si256(v); }
QRXS_ALWAYS_INLINE __m128i to_int(__m128i v) { return v; }
QRXS_ALWAYS_INLINE __m128i to_int(__m128 v) { return _mm_castps_si128(v); }
QRXS_ALWAYS_INLINE __m128i to_int(__m128d v) { return _mm_castpd_si128(v); }

template <class V>
QRXS_ALWAYS_INLINE V from_int(__m256i v) {
    if constexpr (kind_of<V> == 1) return _mm256_castsi256_ps(v);
    else if constexpr (kind_of<V> == 2) return _mm256_castsi256_pd(v);
    else return v;
}
template <class V>
QRXS_ALWAYS_INLINE V from_int(__m128i v) {
    if constexpr (kind_of<V> == 1) return _mm_castsi128_ps(v);
    else if constexpr (kind_of<V> == 2) return _mm_castsi128_pd(v);
    else return v;
}

// ---- whole blocks -----------------------------------------------------------------------

// n elements of T at p (any alignment), n * sizeof(T) in {4, 8, 16, 32} bytes.
template <class T, size_t n>
QRXS_ALWAYS_INLINE vec_t<T, n> load(const T* p) {
    constexpr size_t bytes = n * sizeof(T);
    using V = vec_t<T, n>;
    if constexpr (bytes == 32) {
        return from_int<V>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    } else if constexpr (bytes == 16) {
        return from_int<V>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    } else if constexpr (bytes == 8) {
        return from_int<V>(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    } else {
        static_assert(bytes == 4);
        int32_t v;
        std::memcpy(&v, p, 4);
        return from_int<V>(_mm_cvtsi32_si128(v));
    }
}

template <class T, class V>
QRXS_ALWAYS_INLINE void store(T* p, V v) {
    constexpr size_t bytes = sizeof(V) == 32 ? 32 : 16;
    static_assert(sizeof(V) == bytes);
    if constexpr (bytes == 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), to_int(v));
    else _mm_storeu_si128(reinterpret_cast<__m128i*>(p), to_int(v));
}

// The low n * sizeof(T) bytes of v (4, 8, 16 or 32) to p.
template <class T, size_t n, class V>
QRXS_ALWAYS_INLINE void store_n(T* p, V v) {
    constexpr size_t bytes = n * sizeof(T);
    if constexpr (bytes == sizeof(V)) {
        store(p, v);
    } else if constexpr (bytes == 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), to_int(v));
    } else {
        static_assert(bytes == 4);
        const int32_t x = _mm_cvtsi128_si32(to_int(v));
        std::memcpy(p, &x, 4);
    }
}

// A non-temporal store of a 32-byte block to a 32-byte aligned p.
template <class T, class V>
QRXS_ALWAYS_INLINE void stream(T* p, V v) {
    static_assert(sizeof(V) == 32);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(p), to_int(v));
}

// ---- masked blocks (elements of 4 or 8 bytes) ----------------------------------------------

// 32 bytes of ones followed by 32 of zeros: the mask of the first k bytes is read at 32 - k.
alignas(64) inline constexpr uint8_t kMaskBytes[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The mask of the first m elements of a register of n elements of T (sizeof(T) >= 4).
template <class T, size_t n>
QRXS_ALWAYS_INLINE auto first_mask(size_t m) {
    const uint8_t* p = kMaskBytes + 32 - m * sizeof(T);
    if constexpr (n * sizeof(T) == 32) return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    else return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The elements of p where mask is set, zero elsewhere; the others are not read (no fault even
// across a page boundary).
template <class T, size_t n, class M>
QRXS_ALWAYS_INLINE vec_t<T, n> load_masked(const T* p, M mask) {
    static_assert(sizeof(T) >= 4);
    using V = vec_t<T, n>;
    constexpr bool wide = n * sizeof(T) == 32;
    if constexpr (std::is_same_v<T, float>) {
        if constexpr (wide) return _mm256_maskload_ps(p, mask);
        else return _mm_maskload_ps(p, mask);
    } else if constexpr (std::is_same_v<T, double>) {
        if constexpr (wide) return _mm256_maskload_pd(p, mask);
        else return _mm_maskload_pd(p, mask);
    } else if constexpr (sizeof(T) == 4) {
        const auto* q = reinterpret_cast<const int*>(p);
        if constexpr (wide) return V(_mm256_maskload_epi32(q, mask));
        else return V(_mm_maskload_epi32(q, mask));
    } else {
        const auto* q = reinterpret_cast<const long long*>(p);
        if constexpr (wide) return V(_mm256_maskload_epi64(q, mask));
        else return V(_mm_maskload_epi64(q, mask));
    }
}

template <class T, class V, class M>
QRXS_ALWAYS_INLINE void store_masked(T* p, V v, M mask) {
    static_assert(sizeof(T) >= 4);
    constexpr bool wide = sizeof(V) == 32;
    if constexpr (kind_of<V> == 1 && wide) _mm256_maskstore_ps(reinterpret_cast<float*>(p), mask, v);
    else if constexpr (kind_of<V> == 1) _mm_maskstore_ps(reinterpret_cast<float*>(p), mask, v);
    else if constexpr (kind_of<V> == 2 && wide) _mm256_maskstore_pd(reinterpret_cast<double*>(p), mask, v);
    else if constexpr (kind_of<V> == 2) _mm_maskstore_pd(reinterpret_cast<double*>(p), mask, v);
    else if constexpr (sizeof(T) == 4 && sizeof(V) == 32) _mm256_maskstore_epi32(reinterpret_cast<int*>(p), mask, v);
    else if constexpr (sizeof(T) == 4) _mm_maskstore_epi32(reinterpret_cast<int*>(p), mask, v);
    else if constexpr (sizeof(V) == 32) _mm256_maskstore_epi64(reinterpret_cast<long long*>(p), mask, v);
    else _mm_maskstore_epi64(reinterpret_cast<long long*>(p), mask, v);
}

// The first m (< 32 / sizeof(T)) elements at p in a 32-byte register, zero beyond them, for
// any element size; nothing outside the m elements is read. Whole 4-byte words come by a
// masked load, the one to three narrow elements after them are blended in one by one.
template <class T>
QRXS_ALWAYS_INLINE __m256i load_first(const T* p, size_t m) {
    const size_t k = m * sizeof(T);
    const size_t words = k & ~size_t(3);
    __m256i v = _mm256_maskload_epi32(reinterpret_cast<const int*>(p),
                                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kMaskBytes + 32 - words)));
    if constexpr (sizeof(T) < 4) {
        const auto* b = reinterpret_cast<const uint8_t*>(p);
        for (size_t at = words; at < k; at += sizeof(T)) {
            T x;
            std::memcpy(&x, b + at, sizeof(T));
            const __m256i one = sizeof(T) == 1 ? _mm256_set1_epi8(char(x)) : _mm256_set1_epi16(short(x));
            const __m256i upto = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kMaskBytes + 32 - at - sizeof(T)));
            const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kMaskBytes + 32 - at));
            v = _mm256_blendv_epi8(v, one, _mm256_andnot_si256(below, upto));
        }
    }
    return v;
}

// ---- pieces of 1, 2, 4, 8 or 16 bytes (the partial blocks of narrow elements) --------------
// A partial block of m elements (h <= m < 2h, h a power of two) is held as two pieces of h
// elements, the elements [0, h) and [m - h, m), side by side in the register. Both pieces are read before either is written, and the overlap is written twice
// with the same values, so no byte outside the m elements is touched.

// The low `bytes` bytes of the register hold the bytes at p; the rest is zero.
QRXS_ALWAYS_INLINE __m128i load_piece(const void* p, size_t bytes) {
    switch (bytes) {
        case 16: return _mm_loadu_si128(static_cast<const __m128i*>(p));
        case 8: return _mm_loadl_epi64(static_cast<const __m128i*>(p));
        case 4: {
            int32_t v;
            std::memcpy(&v, p, 4);
            return _mm_cvtsi32_si128(v);
        }
        case 2: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return _mm_cvtsi32_si128(v);
        }
        default: return _mm_cvtsi32_si128(*static_cast<const uint8_t*>(p));
    }
}

// Two pieces of `bytes` bytes side by side: a in [0, bytes), b in [bytes, 2 * bytes).
template <class V>
QRXS_ALWAYS_INLINE V join_pieces(__m128i a, __m128i b, size_t bytes) {
    __m128i lo;
    switch (bytes) {
        case 16:
            if constexpr (sizeof(V) == 32) return from_int<V>(_mm256_set_m128i(b, a));
            else return from_int<V>(a);  // not reached: a piece is at most half a register
        case 8: lo = _mm_unpacklo_epi64(a, b); break;
        case 4: lo = _mm_unpacklo_epi32(a, b); break;
        case 2: lo = _mm_unpacklo_epi16(a, b); break;
        default: lo = _mm_unpacklo_epi8(a, b); break;
    }
    if constexpr (sizeof(V) == 32) return from_int<V>(_mm256_zextsi128_si256(lo));
    else return from_int<V>(lo);
}

QRXS_ALWAYS_INLINE void store_piece(void* p, __m128i v, size_t bytes) {
    switch (bytes) {
        case 16: _mm_storeu_si128(static_cast<__m128i*>(p), v); break;
        case 8: _mm_storel_epi64(static_cast<__m128i*>(p), v); break;
        case 4: {
            const int32_t x = _mm_cvtsi128_si32(v);
            std::memcpy(p, &x, 4);
            break;
        }
        case 2: {
            const uint16_t x = uint16_t(_mm_cvtsi128_si32(v));
            std::memcpy(p, &x, 2);
            break;
        }
        default: *static_cast<uint8_t*>(p) = uint8_t(_mm_cvtsi128_si32(v)); break;
    }
}

// Writes the two pieces of v (as joined by join_pieces) to a and b.
template <class V>
QRXS_ALWAYS_INLINE void split_pieces(void* a, void* b, V v, size_t bytes) {
    if constexpr (sizeof(V) == 32) {
        const __m256i x = to_int(v);
        if (bytes == 16) {
            _mm_storeu_si128(static_cast<__m128i*>(b), _mm256_extracti128_si256(x, 1));
            _mm_storeu_si128(static_cast<__m128i*>(a), _mm256_castsi256_si128(x));
            return;
        }
        split_pieces(a, b, _mm256_castsi256_si128(x), bytes);
    } else {
        const __m128i x = to_int(v);
        __m128i hi;
        switch (bytes) {
            case 8: hi = _mm_srli_si128(x, 8); break;
            case 4: hi = _mm_srli_si128(x, 4); break;
            case 2: hi = _mm_srli_si128(x, 2); break;
            default: hi = _mm_srli_si128(x, 1); break;
        }
        store_piece(b, hi, bytes);
        store_piece(a, x, bytes);
    }
}

// ---- integer steps ------------------------------------------------------------------------

QRXS_ALWAYS_INLINE __m256i ones() { return _mm256_set1_epi32(-1); }
QRXS_ALWAYS_INLINE __m256i zeros() { return _mm256_setzero_si256(); }

// Saturating sum and difference of 8- and 16-bit lanes of type T.
template <class T>
QRXS_ALWAYS_INLINE __m256i adds(__m256i a, __m256i b) {
    if constexpr (std::is_same_v<T, uint8_t>) return _mm256_adds_epu8(a, b);
    else if constexpr (std::is_same_v<T, int8_t>) return _mm256_adds_epi8(a, b);
    else if constexpr (std::is_same_v<T, uint16_t>) return _mm256_adds_epu16(a, b);
    else {
        static_assert(std::is_same_v<T, int16_t>);
        return _mm256_adds_epi16(a, b);
    }
}
template <class T>
QRXS_ALWAYS_INLINE __m256i subs(__m256i a, __m256i b) {
    if constexpr (std::is_same_v<T, uint8_t>) return _mm256_subs_epu8(a, b);
    else if constexpr (std::is_same_v<T, int8_t>) return _mm256_subs_epi8(a, b);
    else if constexpr (std::is_same_v<T, uint16_t>) return _mm256_subs_epu16(a, b);
    else {
        static_assert(std::is_same_v<T, int16_t>);
        return _mm256_subs_epi16(a, b);
    }
}

// ---- widening and narrowing, in element order -----------------------------------------------

// The elements of a 16-byte block widened to To (sign- or zero-extended by the signedness of
// From): 16 x 8 -> 16 x 16, 8 x 16 -> 8 x 32, 4 x 32 -> 4 x 64 bits.
template <class To, class From>
QRXS_ALWAYS_INLINE __m256i widen(__m128i v) {
    static_assert(sizeof(To) == 2 * sizeof(From));
    constexpr bool s = std::is_signed_v<From>;
    if constexpr (sizeof(From) == 1) return s ? _mm256_cvtepi8_epi16(v) : _mm256_cvtepu8_epi16(v);
    else if constexpr (sizeof(From) == 2) return s ? _mm256_cvtepi16_epi32(v) : _mm256_cvtepu16_epi32(v);
    else return s ? _mm256_cvtepi32_epi64(v) : _mm256_cvtepu32_epi64(v);
}

// Two blocks of wide elements narrowed with saturation to To, lo's elements first:
// 32-bit -> int16_t / uint16_t, 16-bit -> int8_t / uint8_t.
template <class To>
QRXS_ALWAYS_INLINE __m256i narrow_sat(__m256i lo, __m256i hi) {
    __m256i p;
    if constexpr (std::is_same_v<To, int16_t>) p = _mm256_packs_epi32(lo, hi);
    else if constexpr (std::is_same_v<To, uint16_t>) p = _mm256_packus_epi32(lo, hi);
    else if constexpr (std::is_same_v<To, int8_t>) p = _mm256_packs_epi16(lo, hi);
    else {
        static_assert(std::is_same_v<To, uint8_t>);
        p = _mm256_packus_epi16(lo, hi);
    }
    return _mm256_permute4x64_epi64(p, 0xD8);
}

}  // namespace qrxs::simd
