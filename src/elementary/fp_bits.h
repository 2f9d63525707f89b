// Bit-level access to doubles and floats for the scalar elementary routines.
#pragma once

#include <cstdint>

#include "frame/bits.h"

namespace qrxs::fpbits {

constexpr std::uint64_t bits(double x) { return bits_of(x); }
constexpr std::uint32_t bits(float x) { return bits_of(x); }
constexpr double f64(std::uint64_t u) { return f64_from_bits(u); }
constexpr float f32(std::uint32_t u) { return f32_from_bits(u); }

// Upper 32 bits of a double.
constexpr std::uint32_t high_word(double x) { return std::uint32_t(bits(x) >> 32); }
// Upper 16 bits of a double without its sign: biased exponent and the top four fraction bits.
constexpr std::uint32_t top16(double x) { return std::uint32_t(bits(x) >> 48) & 0x7FFF; }
// Low 32 bits of a double's pattern, as a signed integer (the value a shifter constant leaves).
constexpr std::int32_t low_int(double x) { return std::int32_t(std::uint32_t(bits(x))); }

// 2^e for a normal exponent.
constexpr double pow2(int e) { return f64(std::uint64_t(e + 1023) << 52); }

// Keeps the compiler from evaluating an expression at compile time, so that operations meant
// to raise a flag (0 * inf, DBL_MAX * DBL_MAX) happen at run time.
inline double opaque(double x) {
    __asm__("" : "+x"(x));
    return x;
}
inline float opaque(float x) {
    __asm__("" : "+x"(x));
    return x;
}

}  // namespace qrxs::fpbits
