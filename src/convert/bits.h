// Internal declarations of the bitwise logic, shift, bit-string, reversal, byte-swap and
// NaN-replacement families.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "frame/common.h"
#include "frame/memory.h"
#include "simd/elementwise.h"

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

// The loop of the logic, shift and byte-swap families: the shared elementwise driver with its
// default policy (two blocks per pass measured faster than four on short vectors).
inline constexpr simd::Policy kBitsPolicy{};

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
