// Constant tables of the scalar elementary routines, written by tools/gen_elementary_tables.py.
#pragma once

#include <cstdint>

// The tables are internal to the library: declared hidden, so that code reaches them directly
// rather than through the global offset table.
#pragma GCC visibility push(hidden)

namespace qrxs {

// 2^(j/64) = 2^e * hi * (1 + lo): the 52 fraction bits of hi (rounded toward zero), so that an
// exponent can be ORed above them, and the relative remainder lo.
struct ScalarExpRow {
    std::uint64_t hi_fraction;
    double lo;
};
extern const ScalarExpRow ownsScalarExpTable_64f[64];

// Per row i: r = 1/(1 + i/128) on a 2^-8 grid (row 127: 0.5), 0, and -log2(r) = L + l with L a
// multiple of 2^-40.
extern const double ownsScalarPowLogTable_64f[128][4];

// 2^(j/128) = h * (1 + t): the fraction bits of h (rounded to nearest) and t.
struct ScalarPowExp2Row {
    std::uint64_t h_fraction;
    double t;
};
extern const ScalarPowExp2Row ownsScalarPowExp2Table_64f[128];

// -log2(c / 1.4453125) = Th + Tl for c = 0.72265625 .. 1.4453125, Th of 24 significant bits;
// row index: bits 14 to 23 of c's single-precision pattern minus 228.
extern const double ownsScalarPowOuterLogTable_64f[513][2];
// 2^(j/256) = h + t, h rounded to nearest (row 0 carries t = 2^-72).
extern const double ownsScalarPowOuterExp2Table_64f[256][2];

// Rows j*pi/64: cos and sin rounded, then sin - S and cos - C.
extern const double ownsScalarSinCosTable_64f[128][4];

// Tangent rows for the centres j*pi/128: polynomial coefficients T0 (r^7) .. T7 (r^0), and
// U (head, tail), c (head, tail).
struct ScalarTanTable {
    double poly[128][8];
    double centre[128][4];
};
extern const ScalarTanTable ownsScalarTanTable_64f;

// Rows j*pi/32: cos c - s, sin c, remainder of sin c, and the split value s.
extern const double ownsScalarSinCosOuterTable_64f[64][4];
// Rows j*pi/32 (j = -8 .. 8 modulo 32; the others are zero): tan c as head and tail, then
// E0..E9 and O0..O9 with tan(c + r) - tan c = r*E(r^2) + r^2*O(r^2).
extern const double ownsScalarTanOuterTable_64f[32][22];

// Groups of 31 bits of (2/pi)*2^218: entry i (1..536) holds those of weights 2^(248-31i) down to
// 2^(218-31i); entries 0 and 537..543 are zero. 80-bit values in 16-byte slots.
alignas(16) extern const long double ownsTwoOverPiChunks_80f[544];

// Reduction rows of the power routine of special lanes: reciprocal, log pair (Lhi a multiple
// of 2^-42, Llo the rest).
struct PowCSpecialRow {
    double r;
    double lhi;
    double llo;
};
extern const PowCSpecialRow ownsVecPowCSpecialTable1[33];
extern const PowCSpecialRow ownsVecPowCSpecialTable2[33];
extern const PowCSpecialRow ownsVecPowCSpecialTable3[129];
// 2^(j/128) = Ehi + Elo, Ehi rounded to nearest.
extern const double ownsVecPowCExp2Table_64f[128][2];

}  // namespace qrxs

#pragma GCC visibility pop
