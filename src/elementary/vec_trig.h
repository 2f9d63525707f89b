// Sine, cosine, sine with cosine and two-argument arctangent bodies of the vector-math table,
// their per-lane routines and the scalar large-argument reductions they share.
#pragma once

#include "frame/common.h"

namespace qrxs {

// ---- single precision ----
Status ownsVecSinKernel_32f_Std(const float* src, float* dst, int len);
Status ownsVecSinKernel_32f_High(const float* src, float* dst, int len);
Status ownsVecSinKernel_32f_Fast(const float* src, float* dst, int len);
Status ownsVecCosKernel_32f_Std(const float* src, float* dst, int len);
Status ownsVecCosKernel_32f_High(const float* src, float* dst, int len);
Status ownsVecCosKernel_32f_Fast(const float* src, float* dst, int len);
Status ownsVecSinCosKernel_32f_Std(const float* src, float* dstSin, float* dstCos, int len);
Status ownsVecSinCosKernel_32f_High(const float* src, float* dstSin, float* dstCos, int len);
Status ownsVecSinCosKernel_32f_Fast(const float* src, float* dstSin, float* dstCos, int len);

// Per-lane steps: an infinity gives the default NaN and WarnDomain, a NaN itself made quiet,
// any other input leaves the result copies alone.
Status ownsVecSinSpecial_32f_Std(const float* x, float* result);
Status ownsVecCosSpecial_32f_Std(const float* x, float* result);
Status ownsVecSinCosSpecial_32f(const float* x, float* sinResult, float* cosResult);

// sin x (table ownsSinTurnTab_32f) or cos x (ownsCosTurnTab_32f) of any finite single: the
// argument reduced modulo 2 pi with 96 bits of 1/(2 pi), then a compensated table evaluation.
float ownsTrigLargeArg_32f(float x, const float (*table)[4]);
// Both at once for a = |x| >= 0, from one reduction: sin a and cos a.
void ownsTrigLargeArgSinCos_32f(float a, float* sinA, float* cosA);

// ---- double precision ----
Status ownsVecSinKernel_64f_Std(const double* src, double* dst, int len);
Status ownsVecSinKernel_64f_High(const double* src, double* dst, int len);
Status ownsVecSinKernel_64f_Fast(const double* src, double* dst, int len);
Status ownsVecCosKernel_64f_Std(const double* src, double* dst, int len);
Status ownsVecCosKernel_64f_High(const double* src, double* dst, int len);
Status ownsVecCosKernel_64f_Fast(const double* src, double* dst, int len);

// The table evaluation of any finite double v (cosine: v = x and ownsCosTurnTab_64f; sine:
// v = |x| and ownsSinTurnTab_64f) after a reduction modulo 2 pi with 192 bits of 1/(2 pi).
double ownsTrigLargeArg_64f(double v, const double (*table)[4]);

// Lanes of the fast double bodies they cannot serve (|x| >= 2^23, infinities, NaN): the
// result and 0, or the default NaN and WarnDomain for an infinity.
Status ownsVecSinSpecial_64f_Fast(const double* x, double* result);
Status ownsVecCosSpecial_64f_Fast(const double* x, double* result);

// ---- two-argument arctangent of doubles ----
Status ownsVecArctan2Kernel_64f_Std(const double* y, const double* x, double* dst, int len);
Status ownsVecArctan2Kernel_64f_High(const double* y, const double* x, double* dst, int len);
Status ownsVecArctan2Kernel_64f_Fast(const double* y, const double* x, double* dst, int len);
// atan2 of one lane whose operands are NaN, infinite, or below 2^-1020 or from 2^993 up
// (zeros aside); writes *result and returns 0.
Status ownsVecArctan2Special_64f_Std(const double* y, const double* x, double* result);
Status ownsVecArctan2Special_64f_High(const double* y, const double* x, double* result);
Status ownsVecArctan2Special_64f_Fast(const double* y, const double* x, double* result);

}  // namespace qrxs
