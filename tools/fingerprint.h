// Shared pieces of the bit-for-bit fingerprint tools: an FNV-1a hash of bytes and deterministic
// inputs with full mantissas and a spread of exponents.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fingerprint {

inline uint64_t fnv(const void* p, std::size_t n, uint64_t h = 1469598103934665603ull) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

template <class T>
void fill(T* p, std::size_t n, uint64_t seed) {
    uint64_t s = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::size_t i = 0; i < n; ++i) {
        s ^= s << 13; s ^= s >> 7; s ^= s << 17;
        const double u = double(s >> 11) / double(1ull << 53) * 2 - 1;
        p[i] = T(u * (1 + double((s >> 3) & 7)));
    }
}

}  // namespace fingerprint
