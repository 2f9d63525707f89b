// Exponential bodies of the vector-math table (records 3 and 4) and their lane routines.
#pragma once

#include "frame/common.h"

namespace qrxs {

Status ownsVecExpKernel_32f_Std(const float* src, float* dst, int len);
Status ownsVecExpKernel_32f_High(const float* src, float* dst, int len);
Status ownsVecExpKernel_32f_Fast(const float* src, float* dst, int len);
Status ownsVecExpKernel_64f_Std(const double* src, double* dst, int len);
Status ownsVecExpKernel_64f_High(const double* src, double* dst, int len);

// One lane each: writes e^*x to *y for the arguments the kernels leave to them (overflow,
// underflow, infinities, NaN, the edge of the normal range); 0, WarnOverflow or WarnUnderflow.
Status ownsVecExpSpecial_32f_Std(const float* x, float* y);
Status ownsVecExpSpecial_32f_High(const float* x, float* y);
Status ownsVecExpSpecial_64f_Std(const double* x, double* y);
inline Status ownsVecExpSpecial_32f_Fast(const float* x, float* y) { return ownsVecExpSpecial_32f_Std(x, y); }
inline Status ownsVecExpSpecial_64f_High(const double* x, double* y) { return ownsVecExpSpecial_64f_Std(x, y); }

// e^x for one double lane by the 64-pair table, in two parts: q + lo_j and hi_j scaled by 2^m
// as the lane routines combine them. Shared with the hyperbolic functions.
double ownsVecExpSubnormal_64f(double w, double h, int m);

}  // namespace qrxs
