// Constant tables of the vector sine, cosine and two-argument arctangent bodies, written by
// tools/gen_vectrig_tables.py.
#pragma once

#include <cstdint>

#pragma GCC visibility push(hidden)

namespace qrxs {

// 96 bits of 1/(2 pi) per biased single exponent e: floor(2^(e-54) / (2 pi)) mod 2^96, most
// significant word first (zero for e <= 56).
extern const std::uint32_t ownsInv2PiBitsTab_32f[256][3];
// 256 angles a_k = 2 pi k / 256: (D_lo, F_hi, F_lo, D_hi), F = sin a_k (cos a_k) split into two
// singles, D = cos a_k (-sin a_k) its derivative, D_hi a power of two and D_lo the rest.
extern const float ownsSinTurnTab_32f[256][4];
extern const float ownsCosTurnTab_32f[256][4];

// 192 bits of 1/(2 pi) per biased double exponent e: floor(2^(e-883) / (2 pi)) mod 2^192.
extern const std::uint64_t ownsInv2PiBitsTab_64f[2048][3];
// 512 angles T_k = k pi / 256: (A, B, C, D), A + B the derivative of cos (sin) at T_k with B of
// one significant bit, C + D the value with D truncated to 24 bits.
extern const double ownsCosTurnTab_64f[512][4];
extern const double ownsSinTurnTab_64f[512][4];

// 4/pi * 2^200 in 25-bit chunks: entry j holds the bits of weights 2^(200-25(j-1)) down to
// 2^(176-25(j-1)); entry 0 is zero.
extern const double ownsFourOverPiChunkTab_64f[50];
// 64 angles j pi / 32: cos - G3, sin, the 24-bit rest of sin, cos rounded to one bit (G3).
extern const double ownsSinTurnTab64_64f[64][4];

// atan(c_k) as (head of 26 bits, tail) for the quotient interval midpoints
// c_k = 2^(k/2 - 3) * (1.25 + 0.5 (k mod 2)), k = 0 .. 113.
extern const double ownsArctanMidpointTable_64f[114][2];

}  // namespace qrxs

#pragma GCC visibility pop
