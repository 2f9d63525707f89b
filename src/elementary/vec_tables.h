// Constant tables of the vector elementary-function kernels, written by
// tools/gen_vecmath_tables.py (one output file per family).
#pragma once

#include <cstdint>

#pragma GCC visibility push(hidden)

namespace qrxs {

// ---- exponential ----
// 2^(j/4) = hi_j * (1 + lo_j), single precision.
extern const float ownsVecExpQuarterHi_32f[4];
extern const float ownsVecExpQuarterLo_32f[4];
// 2^(j/1024) rounded to double.
extern const double ownsVecExpTable1024_64f[1024];
// 2^(j/64) = hi_j + lo_j (absolute low part), pairs of 16 bytes.
extern const double ownsVecExpTable64_64f[64][2];
// 2^(j/64) = hi_j * (1 + lo_j) (relative low part), for the lane routines.
extern const double ownsVecExpTable64Rel_64f[64][2];

}  // namespace qrxs

#pragma GCC visibility pop
