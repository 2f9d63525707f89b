// Real DFT of even length N = 2n through a complex DFT of length n: the forward post-processing,
// the inverse pre-processing and their two twiddle tables.
//
// Forward, the N real inputs are read as n complex points z[j] = x[2j] + i·x[2j+1]; the
// post-processing turns their n-point DFT Z in place into the Perm spectrum of x
// (R0, R(N/2), R1, I1, ..., R(n-1), I(n-1)). Inverse, the pre-processing turns a Perm spectrum X
// into n complex values Y whose unnormalised inverse n-point DFT is z, that is the N real
// outputs in order. Neither step scales.
//
// With W = e^(-2πi/N) and m = n - k, pair k < m of the post-processing computes
//   D = Z[k] - conj(Z[m]),  E = (b_k - i·a_k)·D,
//   X[k] = conj(Z[m]) + E,  X[m] = conj(Z[k]) - conj(E),
// where b_k - i·a_k = (1 - i·W^k)/2, and pair k < m of the pre-processing
//   S = X[k] + conj(X[m]),  D = X[k] - conj(X[m]),  F = (s_k + i·c_k)·D,
//   Y[k] = S + F,  Y[m] = conj(S) - conj(F),
// where s_k + i·c_k = i·W^(-k). Bin 0 gives X[0] = Z0.re + Z0.im, X[N/2] = Z0.re - Z0.im and
// Y[0] = (R0 + R(N/2), R0 - R(N/2)); for even n the middle bin is X[n/2] = conj(Z[n/2]) and
// Y[n/2] = 2·conj(X[n/2]).
//
// Each complex product is two fused multiply-adds, each adding one rounded product, r():
//   single precision  E.re = fma(b, D.re, r(a·D.im))    E.im = fma(b, D.im, -r(a·D.re))
//                     F.re = fma(s, D.re, -r(c·D.im))   F.im = fma(s, D.im, r(c·D.re))
//   double precision  E.re = fma(a, D.im, r(b·D.re))    E.im = fma(b, D.im, -r(a·D.re))
//                     F.re = fma(s, D.re, -r(c·D.im))   F.im = fma(c, D.re, r(s·D.im))
// Every sum and difference is one rounded operation. The vector steps take several k from the
// front and their mirrors from the back; every element gets exactly these results whatever step
// handles it.
//
// Tables, count = ⌈N/4⌉ entries for k = 1 .. count, made from the N-point twiddle table whose
// entry k is (c_k, s_k) = (cos 2πk/N, -sin 2πk/N):
//   post-processing  (a_k, b_k) = (c_k/2, 1/2 + s_k/2); in single precision b_k is formed
//                    exactly in double and rounded once, in double precision by one fma;
//   pre-processing   (c_k, s_k), copied.
// Each table starts at mem rounded up to 64 bytes. Single precision: count pairs (first,
// second) of entry k at floats 2(k-1), 2(k-1)+1. Double precision: 32-byte groups for
// k = 1, 3, 5, ..., each (first k, first k+1, second k, second k+1), so entry k's group also
// starts at double 2(k-1); with count odd the last group holds entry count+1 as well.
// For N = 4q entry q is exactly (0, 0) in the post-processing and (0, -1) in the pre-processing
// table.
//
// Internal routines: nothing is checked. n >= 9 (N >= 18); no pointer needs any alignment.
#pragma once

#include <cstdint>

#pragma GCC visibility push(hidden)

namespace qrxs {

// Build a table at mem rounded up to 64 from the N-point twiddle table; return the address
// after it: the aligned start plus 8·count (single) or 16·count + 16 (double) bytes.
uint8_t* ownsDFTRealPostTable_32f(int N, const float* twiddles, void* mem);
uint8_t* ownsDFTRealPreTable_32f(int N, const float* twiddles, void* mem);
uint8_t* ownsDFTRealPostTable_64f(int N, const double* twiddles, void* mem);
uint8_t* ownsDFTRealPreTable_64f(int N, const double* twiddles, void* mem);

// In place on 2n values: n interleaved complex values Z in, the Perm spectrum of the 2n real
// inputs out.
void ownsDFTRealPostFwd_32f(float* data, int n, const float* postTable);
void ownsDFTRealPostFwd_64f(double* data, int n, const double* postTable);

// src: a Perm spectrum of 2n values; dst: Y as n interleaved complex values. src may equal dst
// (no other overlap).
void ownsDFTRealPreInv_32f(const float* src, float* dst, int n, const float* preTable);
void ownsDFTRealPreInv_64f(const double* src, double* dst, int n, const double* preTable);

}  // namespace qrxs

#pragma GCC visibility pop
