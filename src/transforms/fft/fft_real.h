// Real power-of-two FFT: the split twiddle tables of a real spec and the two linear passes that
// join a half-length complex FFT to the real spectrum.
//
// From order 5 the N real values are read as h = N/2 complex values z[m] = x[2m] + i x[2m+1].
// The forward post-processing turns Z = FFT(z) into X[1..h-1] in place (pair k holds X[k], the
// Perm layout); the inverse pre-processing turns X[1..h-1] into twice the half-length spectrum,
// whose unnormalised inverse complex FFT is the real output. Pair 0, the zero-frequency pair
// (R0, R(N/2)) <-> (Z0.re + Z0.im, Z0.re - Z0.im), is the caller's.
//
// Tables (each at a 64-byte boundary, the inverse one right after the forward one):
//  - N < 2^18, one level, k = 1..N/4: forward t(k) = (cos/2, 1/2 - sin/2), inverse
//    W^k = (cos, -sin) of theta_k = 2 pi k/N;
//  - N >= 2^18, two levels, both tables alike: a fine part W^k, k = 1..F, then a coarse part
//    W^(F j), j = 0..N/(4F) - 1, natural order (F = 1024 single, 512 double); the root of index
//    k = F j + k' is fine(k') * coarse(j).
// Storage of one-level and fine entries: single precision, complex pairs with the two entries
// of each consecutive couple swapped (k = 2, 1, 4, 3, ...); double precision, blocks of four
// values for k odd and k + 1: (re k, re k+1, im k, im k+1).
#pragma once

#include "transforms/fft/fft.h"

#pragma GCC visibility push(hidden)

namespace qrxs {

// Orders that run the mid-order driver on the half length.
inline constexpr int kFFTRealMidMax32 = kFFTMidMax32 + 1, kFFTRealMidMax64 = kFFTMidMax64 + 1;
// First order whose split twiddles take the two-level form.
inline constexpr int kFFTRealTwoLevelOrder = 18;

// Table builders for N = 2^order (order >= 5) from the quarter-wave sine table of order
// tableOrder >= order; each returns the first 64-byte boundary at or after its end.
float* ownsFFTRealTwiddlesFwd_32f(int order, const float* sinTable, int tableOrder, float* dst);
float* ownsFFTRealTwiddlesInv_32f(int order, const float* sinTable, int tableOrder, float* dst);
double* ownsFFTRealTwiddlesFwd_64f(int order, const double* sinTable, int tableOrder, double* dst);
double* ownsFFTRealTwiddlesInv_64f(int order, const double* sinTable, int tableOrder, double* dst);

// Forward post-processing of pairs 1..h-1 in place (h >= 16); pair 0 untouched.
void ownsFFTRealPostFwd_32f(float* data, int h, const float* table);
void ownsFFTRealPostFwd_64f(double* data, int h, const double* table);
// Inverse pre-processing: pairs 1..h-1 of src (positions 2..N-1) into pairs 1..h-1 of dst;
// src may equal dst.
void ownsFFTRealPreInv_32f(const float* src, float* dst, int h, const float* table);
void ownsFFTRealPreInv_64f(const double* src, double* dst, int h, const double* table);

// The same passes with the pair-1 addresses given directly, so that a Pack spectrum (pair k at
// positions 2k-1, 2k) is read or written without a separate shifting pass. `in` and `out` may
// be the same vector or one element apart; every position is read before it is overwritten.
void ownsFFTRealPostFwdAt_32f(const float* in1, float* out1, int h, const float* table);
void ownsFFTRealPostFwdAt_64f(const double* in1, double* out1, int h, const double* table);
void ownsFFTRealPreInvAt_32f(const float* in1, float* out1, int h, const float* table);
void ownsFFTRealPreInvAt_64f(const double* in1, double* out1, int h, const double* table);

}  // namespace qrxs

#pragma GCC visibility pop
