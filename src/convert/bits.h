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
// vector overloads act on lanes of sizeof(T) bytes. No byte outside the n elements is read or
// written, and d may equal a or b (in place); partial overlaps are not supported.
//
// Vectors of 32 bytes and more run as whole 32-byte blocks only: the first and the last block
// are loaded and computed before anything is stored and stored after everything else, and the
// blocks between them start at the first 32-byte boundary of d after its first byte, so the
// last block and, for a misaligned d, the first one overlap their neighbours. Overlapping bytes
// are written twice with the same value, each computed from the sources before any store could
// change them. Shorter vectors take two overlapping 16-, 8- or 4-byte pieces the same way.
namespace detail {

inline const std::uint8_t* at_offset(const std::uint8_t* p, std::uintptr_t offset) {
    return reinterpret_cast<const std::uint8_t*>(reinterpret_cast<std::uintptr_t>(p) + offset);
}

// Fewer than 32 bytes (a multiple of sizeof(T)), all loads ahead of the stores.
template <class T, bool Binary, class Op>
__attribute__((always_inline)) inline void map_short(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* d,
                      std::size_t bytes, const Op& op) {
    if (bytes >= 16) {
        const std::size_t k = bytes - 16;
        auto ld = [](const std::uint8_t* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        };
        const __m128i x0 = ld(a), x1 = ld(a + k);
        const __m128i r0 = op(x0, Binary ? ld(b) : x0);
        const __m128i r1 = op(x1, Binary ? ld(b + k) : x1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), r0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), r1);
    } else if (bytes >= 8) {
        const std::size_t k = bytes - 8;
        auto ld = [](const std::uint8_t* p) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        };
        const __m128i x0 = ld(a), x1 = ld(a + k);
        const __m128i r0 = op(x0, Binary ? ld(b) : x0);
        const __m128i r1 = op(x1, Binary ? ld(b + k) : x1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), r0);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + k), r1);
    } else if constexpr (sizeof(T) <= 4) {
        if (bytes >= 4) {
            const std::size_t k = bytes - 4;
            auto ld = [](const std::uint8_t* p) {
                return _mm_cvtsi32_si128(load_unaligned<std::int32_t>(p));
            };
            const __m128i x0 = ld(a), x1 = ld(a + k);
            const __m128i r0 = op(x0, Binary ? ld(b) : x0);
            const __m128i r1 = op(x1, Binary ? ld(b + k) : x1);
            store_unaligned<std::int32_t>(d, _mm_cvtsi128_si32(r0));
            store_unaligned<std::int32_t>(d + k, _mm_cvtsi128_si32(r1));
        } else {
            for (std::size_t k = 0; k < bytes; k += sizeof(T)) {
                const T x = load_unaligned<T>(a + k);
                store_unaligned<T>(d + k, op(x, Binary ? load_unaligned<T>(b + k) : x));
            }
        }
    }
}

}  // namespace detail

template <class T, bool Binary, class Op>
__attribute__((always_inline)) inline void map_elements(const T* src1, const T* src2, T* dst, std::size_t n, const Op& op) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(src1);
    const auto* b = reinterpret_cast<const std::uint8_t*>(src2);
    auto* d = reinterpret_cast<std::uint8_t*>(dst);
    const std::size_t bytes = n * sizeof(T);
    if (bytes < 32) {
        detail::map_short<T, Binary>(a, b, d, bytes, op);
        return;
    }
    auto ld = [](const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    };
    auto st = [](std::uint8_t* p, __m256i v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    };
    auto block = [&](const std::uint8_t* pa, const std::uint8_t* pb) {
        const __m256i x = ld(pa);
        return op(x, Binary ? ld(pb) : x);
    };
    const std::size_t k = bytes - 32;
    const __m256i first = block(a, b);
    const __m256i last = block(a + k, Binary ? b + k : b);
    if (bytes > 64) {
        // The sources are addressed from the destination pointer, which alone advances.
        const std::uintptr_t da = reinterpret_cast<std::uintptr_t>(a) - reinterpret_cast<std::uintptr_t>(d);
        const std::uintptr_t db = reinterpret_cast<std::uintptr_t>(b) - reinterpret_cast<std::uintptr_t>(d);
        auto step = [&](std::uint8_t* p) {
            st(p, block(detail::at_offset(p, da), detail::at_offset(p, db)));
        };
        // From the first boundary after d, rounded down to whole elements where d is misaligned.
        const std::size_t misalign = reinterpret_cast<std::uintptr_t>(d) & 31 & ~(sizeof(T) - 1);
        std::uint8_t* p = d + (32 - misalign);
        // Blocks start before d + k, from where the last block covers the rest.
        const std::size_t blocks = (std::size_t(d + k - p) + 31) / 32;
        for (std::uint8_t* const stop = p + (blocks & ~std::size_t(3)) * 32; p != stop; p += 128) {
            step(p);
            step(p + 32);
            step(p + 64);
            step(p + 96);
        }
        for (std::size_t r = blocks & 3; r != 0; --r, p += 32) step(p);
    }
    st(d, first);
    st(d + k, last);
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

}  // namespace qrxs
