// The alignment peel that the drivers share: how many elements come before a destination's
// next boundary, so that the blocks after them are aligned.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#ifndef QRXS_ALWAYS_INLINE
#define QRXS_ALWAYS_INLINE inline __attribute__((always_inline))
#endif

namespace qrxs::simd {

// The elements of T before p's next `bytes`-byte boundary (bytes a power of two), at most n;
// none when p is not a multiple of `unit` bytes (the element size, or a group of elements),
// since then no number of elements reaches the boundary.
template <class T>
QRXS_ALWAYS_INLINE size_t peel_count(const T* p, size_t n, size_t bytes, size_t unit = sizeof(T)) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if (a & (unit - 1)) return 0;
    return std::min(n, size_t((0 - a) & (bytes - 1)) / sizeof(T));
}

// The elements of T before p's next `bytes`-byte boundary (bytes a power of two) as the bits
// of p's address give them: counted from p rounded down to a multiple of the element size,
// and not limited by a length. At a multiple of the element size this is peel_count without
// the limit; at other addresses it is still the count of the address bits, for the kernels
// whose groups are fixed by the destination address at every alignment (the head as a bit
// pattern for simd::grouped_walk).
template <class T>
QRXS_ALWAYS_INLINE unsigned address_head(const T* p, size_t bytes) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(sizeof(T) - 1);
    return unsigned(((0 - a) & (bytes - 1)) / sizeof(T));
}

}  // namespace qrxs::simd
