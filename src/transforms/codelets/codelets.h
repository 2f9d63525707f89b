// Small-length transform codelets and the constant tables that reach them.
//
// A codelet is a straight-line DFT of one fixed length for one layout, precision, direction and
// scaling. The transforms never call a codelet by name: they index a table by length (DFT, entry
// N-1 for N = 1..16) or by order (FFT, entry k for 2^k points) and call the entry.
//
// Contract of every codelet:
//  - complex forward: Y[k] = sum_j x[j] e^(-2 pi i jk/N); inverse: e^(+2 pi i jk/N); neither
//    divides by N. A scaled codelet multiplies every output (both parts) by `scale`.
//  - real forward (RToPerm): N real values in, their spectrum in Perm order out: even N
//    (R0, R(N/2), R1, I1, ..., R(N/2-1), I(N/2-1)), odd N (R0, R1, I1, ..., R((N-1)/2), I((N-1)/2)).
//    Real inverse (PermToR): Perm in, the N real values of the unnormalised inverse out.
//  - reads exactly N elements of each source array and writes exactly N elements of each
//    destination array; every input is read before the first output is written, so a
//    destination may equal its source (split: dstRe == srcRe and dstIm == srcIm).
//  - no alignment is required; checks nothing, keeps no state, touches the floating-point
//    environment in no way (it computes in the caller's rounding mode). A complex codelet
//    returns qrxsSuccess, so that a run function can end in a jump to it; a real one returns
//    nothing.
//
// Tables: the inverse tables hold the forward codelets at lengths 1 and 2 (those transforms are
// their own inverses). Complex order tables have 7 entries (1..64 points; entries 5 and 6 are
// the 32- and 64-point codelets); real order tables have 5 (1..16 points). The length-1 real
// forward codelets (a copy) also serve as the DCT's length-1 entries.
//
// Where the scale enters (each family fixes it, so results are reproducible bit for bit):
//  - interleaved single precision: each output is multiplied last, except lengths 6, 10 and 14,
//    where the two half-length blocks are scaled before their final sum and difference;
//  - interleaved double precision: each output is multiplied last, except lengths 8 and 16,
//    where the scale enters the first butterflies: scale*a +- round(scale*b);
//  - split layouts: lengths 1, 2, 8 (and 16 in single precision) multiply each output last;
//    the other lengths scale the first-stage values (pair sums and differences, block heads);
//  - 32 and 64 points: the interleaved forms fold the scale into the first butterflies, the
//    split single-precision forms into the second level of the last 8-point transforms, the
//    split double-precision forms multiply each output last;
//  - real codelets scale the first-stage values.
// With scale 1 every complex codelet gives its unscaled twin's result bit for bit; a power of
// two scales that result exactly (barring overflow and underflow).
//
// Non-finite inputs follow the IEEE rules through the arithmetic; the double-precision
// interleaved codelets of lengths 8 and 16 (and the 32- and 64-point ones) form their unit
// factors as products, so an infinity there turns the parts it meets with 0 into NaN.
#pragma once

#include "qrxs.h"

#pragma GCC visibility push(hidden)

namespace qrxs {

// Split complex: (srcRe, srcIm, dstRe, dstIm[, scale]).
using CodeletC_32f = qrxsStatus (*)(const float*, const float*, float*, float*);
using CodeletCScaled_32f = qrxsStatus (*)(const float*, const float*, float*, float*, float);
using CodeletC_64f = qrxsStatus (*)(const double*, const double*, double*, double*);
using CodeletCScaled_64f = qrxsStatus (*)(const double*, const double*, double*, double*, double);
// Interleaved complex: (src, dst[, scale]).
using Codelet_32fc = qrxsStatus (*)(const qrxs32fc*, qrxs32fc*);
using CodeletScaled_32fc = qrxsStatus (*)(const qrxs32fc*, qrxs32fc*, float);
using Codelet_64fc = qrxsStatus (*)(const qrxs64fc*, qrxs64fc*);
using CodeletScaled_64fc = qrxsStatus (*)(const qrxs64fc*, qrxs64fc*, double);
// Real, forward RToPerm or inverse PermToR: (src, dst[, scale]).
using CodeletR_32f = void (*)(const float*, float*);
using CodeletRScaled_32f = void (*)(const float*, float*, float);
using CodeletR_64f = void (*)(const double*, double*);
using CodeletRScaled_64f = void (*)(const double*, double*, double);

// DFT length tables: entry N-1 holds the codelet of length N, N = 1..16.
extern const CodeletC_32f ownsDFTFwdLenTab_CToC_32f[16];
extern const CodeletCScaled_32f ownsDFTFwdLenTabScaled_CToC_32f[16];
extern const CodeletC_32f ownsDFTInvLenTab_CToC_32f[16];
extern const CodeletCScaled_32f ownsDFTInvLenTabScaled_CToC_32f[16];
extern const CodeletC_64f ownsDFTFwdLenTab_CToC_64f[16];
extern const CodeletCScaled_64f ownsDFTFwdLenTabScaled_CToC_64f[16];
extern const CodeletC_64f ownsDFTInvLenTab_CToC_64f[16];
extern const CodeletCScaled_64f ownsDFTInvLenTabScaled_CToC_64f[16];
extern const Codelet_32fc ownsDFTFwdLenTab_CToC_32fc[16];
extern const CodeletScaled_32fc ownsDFTFwdLenTabScaled_CToC_32fc[16];
extern const Codelet_32fc ownsDFTInvLenTab_CToC_32fc[16];
extern const CodeletScaled_32fc ownsDFTInvLenTabScaled_CToC_32fc[16];
extern const Codelet_64fc ownsDFTFwdLenTab_CToC_64fc[16];
extern const CodeletScaled_64fc ownsDFTFwdLenTabScaled_CToC_64fc[16];
extern const Codelet_64fc ownsDFTInvLenTab_CToC_64fc[16];
extern const CodeletScaled_64fc ownsDFTInvLenTabScaled_CToC_64fc[16];
extern const CodeletR_32f ownsDFTFwdLenTab_RToPerm_32f[16];
extern const CodeletRScaled_32f ownsDFTFwdLenTabScaled_RToPerm_32f[16];
extern const CodeletR_32f ownsDFTInvLenTab_PermToR_32f[16];
extern const CodeletRScaled_32f ownsDFTInvLenTabScaled_PermToR_32f[16];
extern const CodeletR_64f ownsDFTFwdLenTab_RToPerm_64f[16];
extern const CodeletRScaled_64f ownsDFTFwdLenTabScaled_RToPerm_64f[16];
extern const CodeletR_64f ownsDFTInvLenTab_PermToR_64f[16];
extern const CodeletRScaled_64f ownsDFTInvLenTabScaled_PermToR_64f[16];

// FFT order tables: entry k holds the codelet of 2^k points; complex k = 0..6, real k = 0..4.
extern const CodeletC_32f ownsFFTFwdOrderTab_CToC_32f[7];
extern const CodeletCScaled_32f ownsFFTFwdOrderTabScaled_CToC_32f[7];
extern const CodeletC_32f ownsFFTInvOrderTab_CToC_32f[7];
extern const CodeletCScaled_32f ownsFFTInvOrderTabScaled_CToC_32f[7];
extern const CodeletC_64f ownsFFTFwdOrderTab_CToC_64f[7];
extern const CodeletCScaled_64f ownsFFTFwdOrderTabScaled_CToC_64f[7];
extern const CodeletC_64f ownsFFTInvOrderTab_CToC_64f[7];
extern const CodeletCScaled_64f ownsFFTInvOrderTabScaled_CToC_64f[7];
extern const Codelet_32fc ownsFFTFwdOrderTab_CToC_32fc[7];
extern const CodeletScaled_32fc ownsFFTFwdOrderTabScaled_CToC_32fc[7];
extern const Codelet_32fc ownsFFTInvOrderTab_CToC_32fc[7];
extern const CodeletScaled_32fc ownsFFTInvOrderTabScaled_CToC_32fc[7];
extern const Codelet_64fc ownsFFTFwdOrderTab_CToC_64fc[7];
extern const CodeletScaled_64fc ownsFFTFwdOrderTabScaled_CToC_64fc[7];
extern const Codelet_64fc ownsFFTInvOrderTab_CToC_64fc[7];
extern const CodeletScaled_64fc ownsFFTInvOrderTabScaled_CToC_64fc[7];
extern const CodeletR_32f ownsFFTFwdOrderTab_RToPerm_32f[5];
extern const CodeletRScaled_32f ownsFFTFwdOrderTabScaled_RToPerm_32f[5];
extern const CodeletR_32f ownsFFTInvOrderTab_PermToR_32f[5];
extern const CodeletRScaled_32f ownsFFTInvOrderTabScaled_PermToR_32f[5];
extern const CodeletR_64f ownsFFTFwdOrderTab_RToPerm_64f[5];
extern const CodeletRScaled_64f ownsFFTFwdOrderTabScaled_RToPerm_64f[5];
extern const CodeletR_64f ownsFFTInvOrderTab_PermToR_64f[5];
extern const CodeletRScaled_64f ownsFFTInvOrderTabScaled_PermToR_64f[5];

}  // namespace qrxs

#pragma GCC visibility pop
