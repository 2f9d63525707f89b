// Bit patterns of floating-point values.
#pragma once

#include <bit>
#include <cstdint>

namespace qrxs {

// Reinterprets floating-point values as unsigned integers of the same width and back, with no
// numeric conversion.
constexpr std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }
constexpr std::uint32_t bits_of(float x) { return std::bit_cast<std::uint32_t>(x); }
// Takes a raw pattern, so 1 gives the smallest subnormal, not 1.0.
constexpr double f64_from_bits(std::uint64_t u) { return std::bit_cast<double>(u); }
constexpr float f32_from_bits(std::uint32_t u) { return std::bit_cast<float>(u); }

}  // namespace qrxs
