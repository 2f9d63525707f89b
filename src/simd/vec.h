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

// A non-temporal store of a 32-byte (16-byte) block to a 32-byte (16-byte) aligned p.
template <class T, class V>
QRXS_ALWAYS_INLINE void stream(T* p, V v) {
    if constexpr (sizeof(V) == 32) _mm256_stream_si256(reinterpret_cast<__m256i*>(p), to_int(v));
    else _mm_stream_si128(reinterpret_cast<__m128i*>(p), to_int(v));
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


// ==== floating lanes: constants, bit views, arithmetic, comparisons, table reads =============
// The steps the floating kernels (elementary functions, norms, dot products) are written with;
// each is one instruction or a short fixed sequence, overloaded by register type.

// ---- constants and bit views --------------------------------------------------------------

QRXS_ALWAYS_INLINE __m256 set(float v) { return _mm256_set1_ps(v); }
QRXS_ALWAYS_INLINE __m256d set(double v) { return _mm256_set1_pd(v); }
// Every lane holds the float or double with the given bit pattern, or the given integer.
QRXS_ALWAYS_INLINE __m256 f32x8(uint32_t pattern) { return _mm256_castsi256_ps(_mm256_set1_epi32(int(pattern))); }
QRXS_ALWAYS_INLINE __m256d f64x4(uint64_t pattern) { return _mm256_castsi256_pd(_mm256_set1_epi64x(int64_t(pattern))); }
QRXS_ALWAYS_INLINE __m256i i32x8(uint32_t v) { return _mm256_set1_epi32(int(v)); }
QRXS_ALWAYS_INLINE __m256i i64x4(uint64_t v) { return _mm256_set1_epi64x(int64_t(v)); }

// v in lane 0, the other lanes zero.
QRXS_ALWAYS_INLINE __m256 first_lane(float v) { return _mm256_castps128_ps256(_mm_set_ss(v)); }
QRXS_ALWAYS_INLINE __m256d first_lane(double v) { return _mm256_set_pd(0.0, 0.0, 0.0, v); }

// All lanes +0 in a register of type V.
template <class V>
QRXS_ALWAYS_INLINE V zero() {
    if constexpr (sizeof(V) == 32) return from_int<V>(_mm256_setzero_si256());
    else return from_int<V>(_mm_setzero_si128());
}

QRXS_ALWAYS_INLINE __m256i bits(__m256 v) { return _mm256_castps_si256(v); }
QRXS_ALWAYS_INLINE __m256i bits(__m256d v) { return _mm256_castpd_si256(v); }
QRXS_ALWAYS_INLINE __m256 as_f32(__m256i v) { return _mm256_castsi256_ps(v); }
QRXS_ALWAYS_INLINE __m256d as_f64(__m256i v) { return _mm256_castsi256_pd(v); }

// The first n elements at p (n * sizeof(T) in {4, 8, 16} bytes) in the low lanes of a 16-byte
// register, the other lanes zero; nothing past them is read.
template <class T, size_t n>
QRXS_ALWAYS_INLINE vec_t<T, 16 / sizeof(T)> load_low(const T* p) {
    using V = vec_t<T, 16 / sizeof(T)>;
    constexpr size_t bytes = n * sizeof(T);
    if constexpr (bytes == 16) {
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

// ---- halves of a 32-byte register -----------------------------------------------------------

QRXS_ALWAYS_INLINE __m128 low_half(__m256 v) { return _mm256_castps256_ps128(v); }
QRXS_ALWAYS_INLINE __m128d low_half(__m256d v) { return _mm256_castpd256_pd128(v); }
QRXS_ALWAYS_INLINE __m128 high_half(__m256 v) { return _mm256_extractf128_ps(v, 1); }
QRXS_ALWAYS_INLINE __m128d high_half(__m256d v) { return _mm256_extractf128_pd(v, 1); }
// v with its low half replaced by h.
QRXS_ALWAYS_INLINE __m256 with_low_half(__m256 v, __m128 h) { return _mm256_insertf128_ps(v, h, 0); }
QRXS_ALWAYS_INLINE __m256d with_low_half(__m256d v, __m128d h) { return _mm256_insertf128_pd(v, h, 0); }

// ---- arithmetic, each step rounded once -----------------------------------------------------

// a*b + c.
QRXS_ALWAYS_INLINE __m256 fma(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
QRXS_ALWAYS_INLINE __m256d fma(__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd(a, b, c); }
// c - a*b (the same as fma(-a, b, c)).
QRXS_ALWAYS_INLINE __m256 fnma(__m256 a, __m256 b, __m256 c) { return _mm256_fnmadd_ps(a, b, c); }
QRXS_ALWAYS_INLINE __m256d fnma(__m256d a, __m256d b, __m256d c) { return _mm256_fnmadd_pd(a, b, c); }
// a*b - c.
QRXS_ALWAYS_INLINE __m256 fms(__m256 a, __m256 b, __m256 c) { return _mm256_fmsub_ps(a, b, c); }
QRXS_ALWAYS_INLINE __m256d fms(__m256d a, __m256d b, __m256d c) { return _mm256_fmsub_pd(a, b, c); }

QRXS_ALWAYS_INLINE __m256 add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
QRXS_ALWAYS_INLINE __m256d add(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
QRXS_ALWAYS_INLINE __m128 add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
QRXS_ALWAYS_INLINE __m128d add(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
QRXS_ALWAYS_INLINE __m256 sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
QRXS_ALWAYS_INLINE __m256d sub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
QRXS_ALWAYS_INLINE __m128 sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
QRXS_ALWAYS_INLINE __m128d sub(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
QRXS_ALWAYS_INLINE __m256 mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
QRXS_ALWAYS_INLINE __m256d mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
QRXS_ALWAYS_INLINE __m128 mul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
QRXS_ALWAYS_INLINE __m128d mul(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
// a > b ? a : b lane by lane (b where either is a NaN).
QRXS_ALWAYS_INLINE __m256 max(__m256 a, __m256 b) { return _mm256_max_ps(a, b); }
QRXS_ALWAYS_INLINE __m256d max(__m256d a, __m256d b) { return _mm256_max_pd(a, b); }
QRXS_ALWAYS_INLINE __m128 max(__m128 a, __m128 b) { return _mm_max_ps(a, b); }
QRXS_ALWAYS_INLINE __m128d max(__m128d a, __m128d b) { return _mm_max_pd(a, b); }

// The sign bit cleared.
QRXS_ALWAYS_INLINE __m256 abs(__m256 v) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v); }
QRXS_ALWAYS_INLINE __m256d abs(__m256d v) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), v); }
QRXS_ALWAYS_INLINE __m128 abs(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }
QRXS_ALWAYS_INLINE __m128d abs(__m128d v) { return _mm_andnot_pd(_mm_set1_pd(-0.0), v); }

// ---- lane masks ----------------------------------------------------------------------------

// Bit per lane of a comparison with predicate Pred (_CMP_*).
template <int Pred>
QRXS_ALWAYS_INLINE unsigned cmp_mask(__m256 a, __m256 b) { return unsigned(_mm256_movemask_ps(_mm256_cmp_ps(a, b, Pred))); }
template <int Pred>
QRXS_ALWAYS_INLINE unsigned cmp_mask(__m256d a, __m256d b) { return unsigned(_mm256_movemask_pd(_mm256_cmp_pd(a, b, Pred))); }
// Bit per lane whose signed 32- or 64-bit integer in a is greater than the one in b.
QRXS_ALWAYS_INLINE unsigned gt_mask32(__m256i a, __m256i b) { return unsigned(_mm256_movemask_ps(as_f32(_mm256_cmpgt_epi32(a, b)))); }
QRXS_ALWAYS_INLINE unsigned gt_mask64(__m256i a, __m256i b) { return unsigned(_mm256_movemask_pd(as_f64(_mm256_cmpgt_epi64(a, b)))); }
QRXS_ALWAYS_INLINE unsigned gt_mask32x4(__m128i a, __m128i b) {
    return unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(a, b))));
}

// The upper 32 bits of each double lane, as four 32-bit integers.
QRXS_ALWAYS_INLINE __m128i high_words(__m256d v) {
    const __m256 f = _mm256_castpd_ps(v);
    return _mm_castps_si128(_mm_shuffle_ps(_mm256_castps256_ps128(f), _mm256_extractf128_ps(f, 1), 0xDD));
}

// ---- table reads ---------------------------------------------------------------------------
// One scalar load per lane: faster than the gather instruction on processors that split it
// into many micro-operations.

// Four doubles at the 32-bit element indices in idx.
QRXS_ALWAYS_INLINE __m256d lookup(const double* base, __m128i idx) {
    const long long i01 = _mm_cvtsi128_si64(idx), i23 = _mm_extract_epi64(idx, 1);
    const __m128d lo = _mm_loadh_pd(_mm_load_sd(base + int(i01)), base + int(i01 >> 32));
    const __m128d hi = _mm_loadh_pd(_mm_load_sd(base + int(i23)), base + int(i23 >> 32));
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1);
}
// Four doubles at the element indices in the 64-bit lanes of idx64.
QRXS_ALWAYS_INLINE __m256d lookup(const double* base, __m256i idx64) {
    const __m128i a = _mm256_castsi256_si128(idx64), b = _mm256_extracti128_si256(idx64, 1);
    const __m128d lo = _mm_loadh_pd(_mm_load_sd(base + _mm_cvtsi128_si64(a)), base + _mm_extract_epi64(a, 1));
    const __m128d hi = _mm_loadh_pd(_mm_load_sd(base + _mm_cvtsi128_si64(b)), base + _mm_extract_epi64(b, 1));
    return _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1);
}
// Two adjacent doubles (first, second) of the rows at the byte offsets off64, as two vectors.
QRXS_ALWAYS_INLINE void lookup_pairs(const double* base, __m256i off64, __m256d& first, __m256d& second) {
    const char* b = reinterpret_cast<const char*>(base);
    const __m128i x = _mm256_castsi256_si128(off64), y = _mm256_extracti128_si256(off64, 1);
    const __m128d r0 = _mm_loadu_pd(reinterpret_cast<const double*>(b + _mm_cvtsi128_si64(x)));
    const __m128d r1 = _mm_loadu_pd(reinterpret_cast<const double*>(b + _mm_extract_epi64(x, 1)));
    const __m128d r2 = _mm_loadu_pd(reinterpret_cast<const double*>(b + _mm_cvtsi128_si64(y)));
    const __m128d r3 = _mm_loadu_pd(reinterpret_cast<const double*>(b + _mm_extract_epi64(y, 1)));
    const __m256d a02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(r0), r2, 1);  // f0 s0 f2 s2
    const __m256d a13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(r1), r3, 1);  // f1 s1 f3 s3
    first = _mm256_unpacklo_pd(a02, a13);
    second = _mm256_unpackhi_pd(a02, a13);
}

// ---- interleaved pairs ----------------------------------------------------------------------

// Eight (four) interleaved pairs at p, e.g. complex elements, as their first and second
// members in element order.
QRXS_ALWAYS_INLINE void deinterleave(const float* p, __m256& first, __m256& second) {
    const __m256 lo = _mm256_loadu_ps(p), hi = _mm256_loadu_ps(p + 8);
    first = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(lo, hi, 0x88)), 0xD8));
    second = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(lo, hi, 0xDD)), 0xD8));
}
QRXS_ALWAYS_INLINE void deinterleave(const double* p, __m256d& first, __m256d& second) {
    const __m256d lo = _mm256_loadu_pd(p), hi = _mm256_loadu_pd(p + 4);
    first = _mm256_permute4x64_pd(_mm256_unpacklo_pd(lo, hi), 0xD8);
    second = _mm256_permute4x64_pd(_mm256_unpackhi_pd(lo, hi), 0xD8);
}

}  // namespace qrxs::simd
