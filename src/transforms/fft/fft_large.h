// Large-order complex FFT (orders 19..28 single, 18..27 double): the four-step plan Init builds
// into the FFT spec object, and the kernels and drivers that run it.
//
// N = 2^n points are split as 2^a blocks of 2^b points (b = n - a). The driver bit-reverses the
// vector tile by tile (s x s tiles of the matrix of s rows, s = 64 single, 32 double), transforms
// each block of 2^b bit-reversed points (a mid-size FFT that stays in cache; when 2^b is itself a
// large order the blocks are split once more), and ends with a/2 radix-4 levels over chunks of C
// columns of the 2^a x 2^b matrix gathered into the work buffer (C = 64 single, 32 double).
//
// Spec block after the header: the tile tables (partner table, then the in-tile pair table), the
// radix-4 twiddle blocks of the innermost block order, then the level table of each depth, the
// deepest first. Interleaved data stay in the block layout of fft.h (runs of W values as W real
// parts then W imaginary parts) from the block transforms to the final scatter.
#pragma once

#include <cstdint>

#include "transforms/fft/fft.h"

#pragma GCC visibility push(hidden)

namespace qrxs {

// Outer bits a(k) and chunk order w(k) of a level of order k (a chunk holds 2^w(k) values).
struct FFTSplit {
    int a, w;
};
constexpr FFTSplit fft_large_split(bool dbl, int k) {
    if (dbl) return k <= 21 ? FFTSplit{4, 9} : FFTSplit{8, 13};
    return k <= 22 ? FFTSplit{4, 10} : FFTSplit{8, 14};
}
// Lowest large order, and the order from which out-of-place interleaved data are copied first.
constexpr int fft_large_min(bool dbl) { return dbl ? 18 : 19; }
constexpr int fft_large_copy_first(bool dbl) { return dbl ? 22 : 23; }

// ---- tables ---------------------------------------------------------------------------------

// In-tile pair table for q bits (2^(q-2) + 1 entries): pairs 4u, 4rev(u) for u < rev(u), a 0,
// the self-reversed 4u in decreasing u, a final 0 at entry 2^(q-2). Returns the first 64-byte
// boundary past the final entry; q < 2 writes nothing.
int32_t* ownsFFTBitRevPairTable(int q, int32_t* table);
// Partner table of the tiles of order n with tile side 2^s (entry j = rev(j) * 2^s over n - 2s
// bits), the pair table of 2s bits right after it; returns the first 64-byte boundary after both.
int32_t* ownsFFTBlockBitRevTable(int n, int s, int32_t* table);

// Builds the plan of a large order at area (= bitRevTable) and returns the first address after
// the level table of depth 0. Sets bitRevTable, twiddles, levelTwiddles and workSize.
qrxs8u* ownsFFTInitLarge_32f(FFTSpec32* spec, int order, const float* sinTable, int tableOrder, qrxs8u* area);
qrxs8u* ownsFFTInitLarge_64f(FFTSpec64* spec, int order, const double* sinTable, int tableOrder, qrxs8u* area);

// ---- tile kernels ---------------------------------------------------------------------------

// Copies rows x cols elements between an array of row stride `stride` elements and a contiguous
// tile. The interleaved scatters with convert != 0 turn block-layout runs into interleaved values.
void ownsFFTTileGather_32fc(const qrxs32fc* src, qrxs32fc* dst, int stride, int rows, int cols);
void ownsFFTTileScatter_32fc(qrxs32fc* dst, const qrxs32fc* src, int stride, int rows, int cols, int convert);
void ownsFFTTileGather_64fc(const qrxs64fc* src, qrxs64fc* dst, int stride, int rows, int cols);
void ownsFFTTileScatter_64fc(qrxs64fc* dst, const qrxs64fc* src, int stride, int rows, int cols, int convert);
// Split arrays to and from the block layout (stride in real elements).
void ownsFFTTileGather_C_32f(const float* srcRe, const float* srcIm, float* dst, int stride, int rows, int cols);
void ownsFFTTileScatter_C_32f(float* dstRe, float* dstIm, const float* src, int stride, int rows, int cols);
void ownsFFTTileGather_C_64f(const double* srcRe, const double* srcIm, double* dst, int stride, int rows, int cols);
void ownsFFTTileScatter_C_64f(double* dstRe, double* dstIm, const double* src, int stride, int rows, int cols);

// In place: element i of a tile of count = 2^q elements moves to the q-bit reversal of i.
void ownsFFTTileBitRev_C_32f(float* data, int count, const int32_t* pairs);
void ownsFFTTileBitRev_32fc(qrxs32fc* data, int count, const int32_t* pairs);
void ownsFFTTileBitRev_C_64f(double* data, int count, const int32_t* pairs);
void ownsFFTTileBitRev_64fc(qrxs64fc* data, int count, const int32_t* pairs);

// One radix-4 level over nBlocks blocks of four quarters of m values in block layout; the last
// level of a chunk (nBlocks = 1) reads half a table of w^k, w^2k records and derives the rest.
void ownsFFTFwdTileRadix4_32f(float* data, const float* unused, int m, int nBlocks, const float* twiddles);
void ownsFFTInvTileRadix4_32f(float* data, const float* unused, int m, int nBlocks, const float* twiddles);
void ownsFFTFwdTileRadix4_64f(double* data, const double* unused, int m, int nBlocks, const double* twiddles);
void ownsFFTInvTileRadix4_64f(double* data, const double* unused, int m, int nBlocks, const double* twiddles);

// ---- per-block transforms -------------------------------------------------------------------

// First stages: len bit-reversed points, groups of 4 or 8, to their DFTs in the work layout
// (single 4-point: quads; otherwise block layout). len a multiple of 32 (single) or 16 (double).
void ownsFFTFwdFirst4_32fc(const qrxs32fc* src, float* dst, int len);
void ownsFFTInvFirst4_32fc(const qrxs32fc* src, float* dst, int len);
void ownsFFTFwdFirst8_32fc(const qrxs32fc* src, float* dst, int len);
void ownsFFTInvFirst8_32fc(const qrxs32fc* src, float* dst, int len);
void ownsFFTFwdFirst4_C_32f(const float* srcRe, const float* srcIm, float* dst, int len);
void ownsFFTInvFirst4_C_32f(const float* srcRe, const float* srcIm, float* dst, int len);
void ownsFFTFwdFirst8_C_32f(const float* srcRe, const float* srcIm, float* dst, int len);
void ownsFFTInvFirst8_C_32f(const float* srcRe, const float* srcIm, float* dst, int len);
void ownsFFTFwdFirst4_64fc(const qrxs64fc* src, double* dst, int len);
void ownsFFTInvFirst4_64fc(const qrxs64fc* src, double* dst, int len);
void ownsFFTFwdFirst8_64fc(const qrxs64fc* src, double* dst, int len);
void ownsFFTInvFirst8_64fc(const qrxs64fc* src, double* dst, int len);
void ownsFFTFwdFirst4_C_64f(const double* srcRe, const double* srcIm, double* dst, int len);
void ownsFFTInvFirst4_C_64f(const double* srcRe, const double* srcIm, double* dst, int len);
void ownsFFTFwdFirst8_C_64f(const double* srcRe, const double* srcIm, double* dst, int len);
void ownsFFTInvFirst8_C_64f(const double* srcRe, const double* srcIm, double* dst, int len);

// Transform of one block of len bit-reversed points into natural order, with the twiddle blocks
// of order log2 len. Interleaved: in data, as block layout (convert != 1) or interleaved
// (convert = 1); work (8 len or 16 len bytes) is used only when data is not 32-byte aligned.
// Split: in the two arrays, through work.
void ownsFFTFwdBlock_32fc(qrxs32fc* data, int len, const float* twiddles, float* work, int convert);
void ownsFFTInvBlock_32fc(qrxs32fc* data, int len, const float* twiddles, float* work, int convert);
void ownsFFTFwdBlock_64fc(qrxs64fc* data, int len, const double* twiddles, double* work, int convert);
void ownsFFTInvBlock_64fc(qrxs64fc* data, int len, const double* twiddles, double* work, int convert);
void ownsFFTFwdBlock_C_32f(float* re, float* im, int len, const float* twiddles, float* work);
void ownsFFTInvBlock_C_32f(float* re, float* im, int len, const float* twiddles, float* work);
void ownsFFTFwdBlock_C_64f(double* re, double* im, int len, const double* twiddles, double* work);
void ownsFFTInvBlock_C_64f(double* re, double* im, int len, const double* twiddles, double* work);

// ---- drivers --------------------------------------------------------------------------------

// Unnormalised DFT of 2^order points, times `scale` when the direction's flag is set in the FFT
// spec object, with the plan it holds; src may equal dst. work: workSize bytes, 64-byte aligned.
void ownsFFTFwdLarge_32fc(const FFTSpec32* spec, const qrxs32fc* src, qrxs32fc* dst, int order, qrxs8u* work);
void ownsFFTInvLarge_32fc(const FFTSpec32* spec, const qrxs32fc* src, qrxs32fc* dst, int order, qrxs8u* work);
void ownsFFTFwdLarge_64fc(const FFTSpec64* spec, const qrxs64fc* src, qrxs64fc* dst, int order, qrxs8u* work);
void ownsFFTInvLarge_64fc(const FFTSpec64* spec, const qrxs64fc* src, qrxs64fc* dst, int order, qrxs8u* work);
void ownsFFTFwdLarge_C_32f(const FFTSpec32* spec, const float* srcRe, const float* srcIm, float* dstRe,
                           float* dstIm, int order, qrxs8u* work);
void ownsFFTInvLarge_C_32f(const FFTSpec32* spec, const float* srcRe, const float* srcIm, float* dstRe,
                           float* dstIm, int order, qrxs8u* work);
void ownsFFTFwdLarge_C_64f(const FFTSpec64* spec, const double* srcRe, const double* srcIm, double* dstRe,
                           double* dstIm, int order, qrxs8u* work);
void ownsFFTInvLarge_C_64f(const FFTSpec64* spec, const double* srcRe, const double* srcIm, double* dstRe,
                           double* dstIm, int order, qrxs8u* work);

}  // namespace qrxs

#pragma GCC visibility pop
