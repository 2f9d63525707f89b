// Shared pieces of the bit-for-bit fingerprint tools: an FNV-1a hash of bytes and deterministic
// inputs with full mantissas and a spread of exponents.
//
// With QRXS_FP_SPECIAL=1 in the environment the inputs also hold NaNs of random payloads and
// signs and infinities (one value in eight), and output hashes map every NaN to one value: which
// of two NaN payloads a sum passes on follows the operand order the compiler picks, so only the
// positions of NaNs and all other bits are compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace fingerprint {

inline uint64_t fnv(const void* p, std::size_t n, uint64_t h = 1469598103934665603ull) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

inline bool special_inputs() {
    static const bool on = [] {
        const char* e = std::getenv("QRXS_FP_SPECIAL");
        return e && e[0] == '1';
    }();
    return on;
}

template <class T>
void fill(T* p, std::size_t n, uint64_t seed) {
    uint64_t s = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::size_t i = 0; i < n; ++i) {
        s ^= s << 13; s ^= s >> 7; s ^= s << 17;
        const double u = double(s >> 11) / double(1ull << 53) * 2 - 1;
        p[i] = T(u * (1 + double((s >> 3) & 7)));
        if (special_inputs() && (s >> 40) % 8 == 0) {
            const uint64_t r = s * 0x2545F4914F6CDD1Dull;
            if constexpr (sizeof(T) == 4) {
                uint32_t b = (r & 3) == 0 ? 0x7f800000u : 0x7fc00000u | uint32_t(r >> 20 & 0x3fffff);
                b |= uint32_t(r >> 63) << 31;
                std::memcpy(&p[i], &b, 4);
            } else {
                uint64_t b = (r & 3) == 0 ? 0x7ff0000000000000ull : 0x7ff8000000000000ull | (r >> 8 & 0x7ffffffffffffull);
                b |= (r >> 63) << 63;
                std::memcpy(&p[i], &b, 8);
            }
        }
    }
}

// Hash of n values of type T (float or double); with special inputs every NaN hashes as one value.
template <class T>
uint64_t hash_values(const T* p, std::size_t n, uint64_t h = 1469598103934665603ull) {
    if (!special_inputs()) return fnv(p, n * sizeof(T), h);
    for (std::size_t i = 0; i < n; ++i) {
        const T v = p[i] != p[i] ? T(0.125) : p[i];
        h = fnv(&v, sizeof(T), h);
    }
    return h;
}

}  // namespace fingerprint
