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

// ---- logarithm ----
// Row r - 512, r = 512 ... 1024: ln(1024/r) for r > 724, ln(512/r) up to 724.
extern const double ownsVecLnTable_64f[513];
// Row r - 512: ln(1024/r) - 1023 ln 2 as (hi, lo), hi exact on a 2^-40 grid shifted by the
// kernel's 1023 ln2_hi.
extern const double ownsVecLnTableHiLo_64f[513][2];
// Row j = 0 ... 64: rcp ~ 64/(64 + j) on a 2^-11 grid and -ln(rcp) = L_hi + L_lo, L_hi on 2^-42.
extern const double ownsVecLnSpecialTable[65][3];

// ---- square root ----
// Row 256 p + i: 1/sqrt(2^p (1 + i/256)) on a 2^-11 grid.
extern const double ownsVecSqrtSpecialTable[512];

// ---- arctangent ----
// arctan(n/4), n = 0 ... 31.
extern const double ownsVecArctanTable_64f[32];

// ---- cube root ----
// -1/c_j, c_j = 1 + j/32 + 1/64 the middle of slice j of [1, 2).
extern const float ownsVecCubrtRcpTable_32f[32];
// Row 32 r + j: 2^(r/3) cbrt(c_j) as hi (truncated to single) + lo.
extern const float ownsVecCubrtRootTable_32f[96][2];

// ---- hyperbolic sine and cosine ----
// (sinh(j ln2/128), 2^(-j/128)/2).
extern const double ownsVecSinhTable_64f[128][2];
// 2^(j/16)/2, its low part, 2^(-j/16)/2, its low part; j = 0 ... 15.
extern const double ownsVecSinhTableHigh_64f[4][16];
// 2^(i/256)/2, i = 0 ... 256.
extern const double ownsVecCoshTable_64f[257];
// (2^(j/128)/2, its low part, 2^(-j/128)/2).
extern const double ownsVecCoshTableHigh_64f[128][3];

// ---- power with a constant exponent ----
// C/(1 + i/1024) to 23 bits, C = log2(e) cut to 23 bits; i = 0 ... 1024.
extern const double ownsVecPowCRecipTable_64f[1025];
// -log2(r[i]/C) (less 1 from row 512) as hi (21 bits, truncated) + lo.
extern const double ownsVecPowCLog2Table_64f[1025][2];
// 2^(j/2048) lowered by 7.16e-9 relative (row 0 exact), j = 0 ... 2048.
extern const double ownsVecPowCFastExp2Table_64f[2049];

// The sine and cosine tables of the double bodies are in elementary/vectrig_tables.h.

// The two-argument arctangent of floats reads the midpoint table of elementary/vectrig_tables.h.

}  // namespace qrxs

#pragma GCC visibility pop
