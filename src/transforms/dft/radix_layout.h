// Conventions shared by the mixed-radix DFT kernels of both directions: the layouts of the
// work buffer, the first-pass gather table, the per-pass twiddle arrays as the kernels read
// them, the kernel signatures, and the direction-free kernels (radix-2 first pass, reorder).
//
// A pass of radix r and count c works on blocks of r·c complex values: row j (0 <= j < r) is
// the c values at positions j·c .. j·c + c - 1, column k the r values at k + j·c. Positions
// are counted in complex values from the start of the work buffer.
//
// Work layouts, fixed for a whole transform by N and the precision; a pass decides from its
// own count:
//   32f, count % 4 == 0  Block4: groups of 4 values, 4 real parts then 4 imaginary parts
//   32f, otherwise       interleaved (re, im) pairs
//   64f, count even      Block2: groups of 2 values, 2 real parts then 2 imaginary parts
//   64f, count odd       interleaved (re, im) pairs
//
// First pass (radix rF, count c, stride s): entry e, transform j reads points
// src[perm[e] + j·s + m·c·s], m = 0 .. rF-1, and stores its rF outputs at work positions
// (e·c + j)·rF + q. perm holds unsigned 32-bit element offsets.
//
// Twiddled pass: out[b·r·c + q·c + k] = sum_j in[b·r·c + j·c + k]·w(j,k)·e^(-+2πi·jq/r),
// nBlocks blocks; nBlocks == 0 runs one block and writes interleaved pairs (the final pass of
// an interleaved transform whose work buffer is in a Block layout); nBlocks < 0 does nothing.
// When c is odd, column 0 is not multiplied and its twiddles are never read.
//
// Twiddle array of a pass of radix r, count c: w(j,k) = cos θ - i·sin θ, θ = 2π·j·k/(r·c), for
// rows j = 1 .. r-1, stored as (cos θ, -sin θ), c·(r-1) complex values in all, by column groups:
//   32f, c % 4 == 0  groups of columns 4g..4g+3; per j: 4 real parts, then 4 imaginary parts
//   32f, c % 4 == 2  pairs of columns (2p, 2p+1); per j: w(j,2p), w(j,2p+1) as (re, im)
//   32f, c odd       a slot of r-1 complex values for column 0 (never read), then pairs of
//                    columns (2p+1, 2p+2) as for c % 4 == 2
//   64f, c even      groups of columns 2g, 2g+1; per j: 2 real parts, then 2 imaginary parts
//   64f, c odd       single columns k; per j: w(j,k) as (re, im)
#pragma once

#include <cstddef>
#include <cstdint>

#include <immintrin.h>

#include "qrxs.h"

namespace qrxs {

// A half-split vector (a layout group's real parts in the low half, imaginary parts in the high)
// as the interleaved pairs of its group; and the same with the halves exchanged first.
inline __m256 hs_to_inter(__m256 v) { return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7)); }
inline __m256d hs_to_inter(__m256d v) { return _mm256_permute4x64_pd(v, 0xD8); }
inline __m256 hs_swap_to_inter(__m256 v) {
    return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(4, 0, 5, 1, 6, 2, 7, 3));
}
inline __m256d hs_swap_to_inter(__m256d v) { return _mm256_permute4x64_pd(v, 0x72); }
// The four doubles at p with their 128-bit halves exchanged, as two broadcasts and a blend: on
// Zen 3 a lane-crossing permutation issues on one port, loads and blends on several. (A 128-bit
// load and an insert from memory, one instruction fewer, measured 1 % slower at N = 1008 and 2016.)
inline __m256d load_halves_swapped(const double* p) {
    return _mm256_blend_pd(_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(p + 2)),
                           _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(p)), 0xC);
}

// The 128-bit value at p in both halves.
inline __m256 load_both(const float* p) { return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(p)); }
inline __m256d load_both(const double* p) { return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(p)); }
// The double layout group at p (re0, re1, im0, im1) as its interleaved pairs, from two
// broadcasts and one in-lane shuffle.
inline __attribute__((always_inline)) __m256d load_group_as_pairs(const double* p) {
    return _mm256_shuffle_pd(load_both(p), load_both(p + 2), 0xC);
}

enum class DFTWorkLayout : uint8_t { Interleaved, Block4, Block2 };

constexpr DFTWorkLayout dft_layout_32f(int count) {
    return count % 4 == 0 ? DFTWorkLayout::Block4 : DFTWorkLayout::Interleaved;
}
constexpr DFTWorkLayout dft_layout_64f(int count) {
    return count % 2 == 0 ? DFTWorkLayout::Block2 : DFTWorkLayout::Interleaved;
}

// Offset, in real elements (floats or doubles), of the real part of work value i.
constexpr std::ptrdiff_t dft_re_offset(DFTWorkLayout layout, std::ptrdiff_t i) {
    switch (layout) {
    case DFTWorkLayout::Block4: return 8 * (i / 4) + i % 4;
    case DFTWorkLayout::Block2: return 4 * (i / 2) + i % 2;
    default: return 2 * i;
    }
}
// Distance, in real elements, from a value's real part to its imaginary part.
constexpr std::ptrdiff_t dft_im_step(DFTWorkLayout layout) {
    return layout == DFTWorkLayout::Block4 ? 4 : layout == DFTWorkLayout::Block2 ? 2 : 1;
}

// Number of complex values in the twiddle array of a pass of radix r and count c.
constexpr std::ptrdiff_t dft_twiddle_count(int r, int c) { return std::ptrdiff_t(c) * (r - 1); }

// Offset, in floats, of the real part of w(j, k) (1 <= j < r) in a single-precision twiddle
// array; the imaginary part follows at dft_twiddle_im_step_32f(c).
constexpr std::ptrdiff_t dft_twiddle_re_offset_32f(int r, int c, int j, int k) {
    const std::ptrdiff_t rows = r - 1;
    if (c % 4 == 0) return (k / 4) * rows * 8 + (j - 1) * 8 + k % 4;
    if (c % 2 == 0) return 2 * ((k / 2) * rows * 2 + (j - 1) * 2 + k % 2);
    // Odd count: column 0 has a slot of its own, then the pairs (2p+1, 2p+2).
    if (k == 0) return 2 * (j - 1);
    return 2 * (rows + ((k - 1) / 2) * rows * 2 + (j - 1) * 2 + (k - 1) % 2);
}
constexpr std::ptrdiff_t dft_twiddle_im_step_32f(int c) { return c % 4 == 0 ? 4 : 1; }

// The same for a double-precision twiddle array.
constexpr std::ptrdiff_t dft_twiddle_re_offset_64f(int r, int c, int j, int k) {
    const std::ptrdiff_t rows = r - 1;
    if (c % 2 == 0) return (k / 2) * rows * 4 + (j - 1) * 4 + k % 2;
    return 2 * (std::ptrdiff_t(k) * rows + (j - 1));
}
constexpr std::ptrdiff_t dft_twiddle_im_step_64f(int c) { return c % 2 == 0 ? 2 : 1; }

// Kernel signatures. The work buffer is addressed as complex values whatever its layout.
using DFTFirstPass_32fc = void(const qrxs32fc* src, int stride, qrxs32fc* work, int count,
                               int nEntries, const uint32_t* perm);
using DFTFirstPass_C_32f = void(const qrxs32f* srcRe, const qrxs32f* srcIm, int stride,
                                qrxs32fc* work, int count, int nEntries, const uint32_t* perm);
using DFTFirstPass_64fc = void(const qrxs64fc* src, int stride, qrxs64fc* work, int count,
                               int nEntries, const uint32_t* perm);
using DFTFirstPass_C_64f = void(const qrxs64f* srcRe, const qrxs64f* srcIm, int stride,
                                qrxs64fc* work, int count, int nEntries, const uint32_t* perm);
// The first pass with, beside the entries, entryAt[k]: the entry at offset k, for entries that
// are the offsets 0 .. stride - 1 in some order (the caller's inverse of perm).
using DFTFirstPassAt_64fc = void(const qrxs64fc* src, int stride, qrxs64fc* work, int count,
                                 int nEntries, const uint32_t* perm, const int32_t* entryAt);
// in may equal out; the arrays must not overlap otherwise.
using DFTTwiddledPass_32fc = void(const qrxs32fc* in, qrxs32fc* out, int count, int nBlocks,
                                  const qrxs32f* tw);
using DFTTwiddledPass_64fc = void(const qrxs64fc* in, qrxs64fc* out, int count, int nBlocks,
                                  const qrxs64f* tw);
using DFTLastPass_C_32f = void(const qrxs32fc* in, qrxs32f* dstRe, qrxs32f* dstIm, int count,
                               const qrxs32f* tw);
using DFTLastPass_C_64f = void(const qrxs64fc* in, qrxs64f* dstRe, qrxs64f* dstIm, int count,
                               const qrxs64f* tw);

// Direction-free kernels. The radix-2 first pass writes X0 = a + b, X1 = a - b: interleaved
// pairs in single precision, one Block2 group (X0.re, X1.re, X0.im, X1.im) in double precision.
// The count is odd.
DFTFirstPass_32fc ownsDFTRadix2First_32fc;
DFTFirstPass_C_32f ownsDFTRadix2First_C_32f;
DFTFirstPass_64fc ownsDFTRadix2First_64fc;
DFTFirstPass_C_64f ownsDFTRadix2First_C_64f;

// Converts the first n values of buf (n a multiple of 4) from Block4 to interleaved pairs.
void ownsDFTBlock4ToInterleaved_32fc(qrxs32fc* buf, int n);

}  // namespace qrxs
