// Tables of the integer exponentials (written by tools/gen_exp_int_tables.py).
#pragma once

#include <cstdint>

namespace qrxs {

// Row sf + 16: min(32767, floor(e^k * 2^-sf + 1/2)) at index k for sf >= 0 (k = 0..24) and at
// index k + 12 for sf < 0 (k = -12..12); the rest of the row is zero.
extern const int16_t kExpTable_16s[33][32];
// Row sf + 31: the same with 2^31 - 1 for k = 0..44 (sf >= 0) or at k + 22 for k = -22..22.
extern const int32_t kExpTable_32s[63][48];

}  // namespace qrxs
