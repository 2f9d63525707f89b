// Internal declarations of the bitwise logic, shift, bit-string, reversal, byte-swap and
// NaN-replacement families, and the elementwise engine that the logic and shift loops share.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/common.h"
#include "frame/memory.h"

namespace qrxs {

// Unaligned scalar access without aliasing or alignment assumptions.
template <class T>
inline T load_unaligned(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void store_unaligned(void* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// The engine behind the elementwise logic and shift loops.
//
// map_elements<T, Binary>(a, b, d, n, op) sets d[i] = op(a[i], b[i]) for n elements of T (b is
// not read unless Binary). op supplies three overloads: on __m256i, on __m128i and on T; the
// vector overloads act on lanes of sizeof(T) bytes. Every block is loaded before it is stored and
// blocks advance from the front, so d may equal a or b (in place); partial overlaps are not
// supported. No byte outside the n elements is read or written.
namespace detail {

// Pieces of fewer than 32 bytes (a multiple of sizeof(T)): one 16-, 8- and 4-byte step each as
// the count allows, then single elements.
template <class T, bool Binary, class Op>
inline void map_short(const std::uint8_t*& a, const std::uint8_t*& b, std::uint8_t*& d,
                      std::size_t bytes, const Op& op) {
    if (bytes & 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        __m128i y = Binary ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)) : x;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), op(x, y));
        a += 16, d += 16;
        if constexpr (Binary) b += 16;
    }
    if (bytes & 8) {
        __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a));
        __m128i y = Binary ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)) : x;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), op(x, y));
        a += 8, d += 8;
        if constexpr (Binary) b += 8;
    }
    if (bytes & 4) {
        __m128i x = _mm_cvtsi32_si128(load_unaligned<std::int32_t>(a));
        __m128i y = Binary ? _mm_cvtsi32_si128(load_unaligned<std::int32_t>(b)) : x;
        store_unaligned<std::int32_t>(d, _mm_cvtsi128_si32(op(x, y)));
        a += 4, d += 4;
        if constexpr (Binary) b += 4;
    }
    for (std::size_t k = bytes & 3; k != 0; k -= sizeof(T)) {
        T x = load_unaligned<T>(a);
        T y = Binary ? load_unaligned<T>(b) : x;
        store_unaligned<T>(d, op(x, y));
        a += sizeof(T), d += sizeof(T);
        if constexpr (Binary) b += sizeof(T);
    }
}

}  // namespace detail

// From this many bytes on the destination is first brought to a 32-byte boundary.
inline constexpr std::size_t kMapAlignFrom = 512;

template <class T, bool Binary, class Op>
inline void map_elements(const T* src1, const T* src2, T* dst, std::size_t n, const Op& op) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(src1);
    const auto* b = reinterpret_cast<const std::uint8_t*>(src2);
    auto* d = reinterpret_cast<std::uint8_t*>(dst);
    std::size_t bytes = n * sizeof(T);
    if (bytes >= kMapAlignFrom && reinterpret_cast<std::uintptr_t>(d) % sizeof(T) == 0) {
        std::size_t head = bytes_to_alignment(d, 32);
        detail::map_short<T, Binary>(a, b, d, head, op);
        bytes -= head;
    }
    auto ld = [](const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    };
    auto st = [](std::uint8_t* p, __m256i v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    };
    // The main loop runs one negative index up to zero over the three vectors.
    if (const std::size_t main = bytes & ~std::size_t(127)) {
        a += main, d += main;
        if constexpr (Binary) b += main;
        auto step = [&](std::ptrdiff_t i) {
            __m256i x = ld(a + i);
            __m256i y = x;
            if constexpr (Binary) y = ld(b + i);
            st(d + i, op(x, y));
        };
        for (std::ptrdiff_t i = -std::ptrdiff_t(main); i < 0; i += 128) {
            step(i);
            step(i + 32);
            step(i + 64);
            step(i + 96);
        }
        bytes -= main;
    }
    for (; bytes >= 32; bytes -= 32) {
        __m256i x = ld(a);
        __m256i y = x;
        if constexpr (Binary) {
            y = ld(b);
            b += 32;
        }
        st(d, op(x, y));
        a += 32, d += 32;
    }
    detail::map_short<T, Binary>(a, b, d, bytes, op);
}

// The copy and zero fill that serve the trivial counts and constants, chosen by element width
// alone: 1-byte elements through the 8u functions, 2-byte through 16s, 4-byte through 16sc.
template <class T>
inline Status zero_by_width(T* dst, int len) {
    if constexpr (sizeof(T) == 1)
        return qrxs::qrxsZero_8u(reinterpret_cast<qrxs8u*>(dst), len);
    else if constexpr (sizeof(T) == 2)
        return qrxs::qrxsZero_16s(reinterpret_cast<qrxs16s*>(dst), len);
    else
        return qrxs::qrxsZero_16sc(reinterpret_cast<qrxs16sc*>(dst), len);
}

template <class T>
inline Status copy_by_width(const T* src, T* dst, int len) {
    if constexpr (sizeof(T) == 1)
        return qrxs::qrxsCopy_8u(reinterpret_cast<const qrxs8u*>(src),
                                 reinterpret_cast<qrxs8u*>(dst), len);
    else if constexpr (sizeof(T) == 2)
        return qrxs::qrxsCopy_16s(reinterpret_cast<const qrxs16s*>(src),
                                  reinterpret_cast<qrxs16s*>(dst), len);
    else
        return qrxs::qrxsCopy_16sc(reinterpret_cast<const qrxs16sc*>(src),
                                   reinterpret_cast<qrxs16sc*>(dst), len);
}

// Exported functions of the family.
decltype(::qrxsAnd_8u) qrxsAnd_8u;
decltype(::qrxsAnd_16u) qrxsAnd_16u;
decltype(::qrxsAnd_32u) qrxsAnd_32u;
decltype(::qrxsAnd_8u_I) qrxsAnd_8u_I;
decltype(::qrxsAnd_16u_I) qrxsAnd_16u_I;
decltype(::qrxsAnd_32u_I) qrxsAnd_32u_I;
decltype(::qrxsOr_8u) qrxsOr_8u;
decltype(::qrxsOr_16u) qrxsOr_16u;
decltype(::qrxsOr_32u) qrxsOr_32u;
decltype(::qrxsOr_8u_I) qrxsOr_8u_I;
decltype(::qrxsOr_16u_I) qrxsOr_16u_I;
decltype(::qrxsOr_32u_I) qrxsOr_32u_I;
decltype(::qrxsXor_8u) qrxsXor_8u;
decltype(::qrxsXor_16u) qrxsXor_16u;
decltype(::qrxsXor_32u) qrxsXor_32u;
decltype(::qrxsXor_8u_I) qrxsXor_8u_I;
decltype(::qrxsXor_16u_I) qrxsXor_16u_I;
decltype(::qrxsXor_32u_I) qrxsXor_32u_I;
decltype(::qrxsAndC_8u) qrxsAndC_8u;
decltype(::qrxsAndC_16u) qrxsAndC_16u;
decltype(::qrxsAndC_32u) qrxsAndC_32u;
decltype(::qrxsAndC_8u_I) qrxsAndC_8u_I;
decltype(::qrxsAndC_16u_I) qrxsAndC_16u_I;
decltype(::qrxsAndC_32u_I) qrxsAndC_32u_I;
decltype(::qrxsOrC_8u) qrxsOrC_8u;
decltype(::qrxsOrC_16u) qrxsOrC_16u;
decltype(::qrxsOrC_32u) qrxsOrC_32u;
decltype(::qrxsOrC_8u_I) qrxsOrC_8u_I;
decltype(::qrxsOrC_16u_I) qrxsOrC_16u_I;
decltype(::qrxsOrC_32u_I) qrxsOrC_32u_I;
decltype(::qrxsXorC_8u) qrxsXorC_8u;
decltype(::qrxsXorC_16u) qrxsXorC_16u;
decltype(::qrxsXorC_32u) qrxsXorC_32u;
decltype(::qrxsXorC_8u_I) qrxsXorC_8u_I;
decltype(::qrxsXorC_16u_I) qrxsXorC_16u_I;
decltype(::qrxsXorC_32u_I) qrxsXorC_32u_I;
decltype(::qrxsNot_8u) qrxsNot_8u;
decltype(::qrxsNot_16u) qrxsNot_16u;
decltype(::qrxsNot_32u) qrxsNot_32u;
decltype(::qrxsNot_8u_I) qrxsNot_8u_I;
decltype(::qrxsNot_16u_I) qrxsNot_16u_I;
decltype(::qrxsNot_32u_I) qrxsNot_32u_I;
decltype(::qrxsLShiftC_8u) qrxsLShiftC_8u;
decltype(::qrxsLShiftC_8u_I) qrxsLShiftC_8u_I;
decltype(::qrxsLShiftC_16u) qrxsLShiftC_16u;
decltype(::qrxsLShiftC_16u_I) qrxsLShiftC_16u_I;
decltype(::qrxsLShiftC_16s) qrxsLShiftC_16s;
decltype(::qrxsLShiftC_16s_I) qrxsLShiftC_16s_I;
decltype(::qrxsLShiftC_32s) qrxsLShiftC_32s;
decltype(::qrxsLShiftC_32s_I) qrxsLShiftC_32s_I;
decltype(::qrxsRShiftC_8u) qrxsRShiftC_8u;
decltype(::qrxsRShiftC_8u_I) qrxsRShiftC_8u_I;
decltype(::qrxsRShiftC_16u) qrxsRShiftC_16u;
decltype(::qrxsRShiftC_16u_I) qrxsRShiftC_16u_I;
decltype(::qrxsRShiftC_16s) qrxsRShiftC_16s;
decltype(::qrxsRShiftC_16s_I) qrxsRShiftC_16s_I;
decltype(::qrxsRShiftC_32s) qrxsRShiftC_32s;
decltype(::qrxsRShiftC_32s_I) qrxsRShiftC_32s_I;
decltype(::qrxsCopyBE_1u) qrxsCopyBE_1u;
decltype(::qrxsCopyLE_1u) qrxsCopyLE_1u;
decltype(::qrxsFlip_8u) qrxsFlip_8u;
decltype(::qrxsFlip_8u_I) qrxsFlip_8u_I;
decltype(::qrxsFlip_16u) qrxsFlip_16u;
decltype(::qrxsFlip_16u_I) qrxsFlip_16u_I;
decltype(::qrxsFlip_32f) qrxsFlip_32f;
decltype(::qrxsFlip_32f_I) qrxsFlip_32f_I;
decltype(::qrxsFlip_32fc) qrxsFlip_32fc;
decltype(::qrxsFlip_32fc_I) qrxsFlip_32fc_I;
decltype(::qrxsFlip_64f) qrxsFlip_64f;
decltype(::qrxsFlip_64f_I) qrxsFlip_64f_I;
decltype(::qrxsFlip_64fc) qrxsFlip_64fc;
decltype(::qrxsFlip_64fc_I) qrxsFlip_64fc_I;
decltype(::qrxsSwapBytes_16u) qrxsSwapBytes_16u;
decltype(::qrxsSwapBytes_16u_I) qrxsSwapBytes_16u_I;
decltype(::qrxsSwapBytes_24u) qrxsSwapBytes_24u;
decltype(::qrxsSwapBytes_24u_I) qrxsSwapBytes_24u_I;
decltype(::qrxsSwapBytes_32u) qrxsSwapBytes_32u;
decltype(::qrxsSwapBytes_32u_I) qrxsSwapBytes_32u_I;
decltype(::qrxsSwapBytes_64u) qrxsSwapBytes_64u;
decltype(::qrxsSwapBytes_64u_I) qrxsSwapBytes_64u_I;
decltype(::qrxsReplaceNAN_32f_I) qrxsReplaceNAN_32f_I;
decltype(::qrxsReplaceNAN_64f_I) qrxsReplaceNAN_64f_I;

}  // namespace qrxs
