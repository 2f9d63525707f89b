// Natural-logarithm bodies of the vector-math table (records 7 and 11) and their lane routines.
#pragma once

#include "frame/common.h"

namespace qrxs {

Status ownsVecLnKernel_64f_Std(const double* src, double* dst, int len);
Status ownsVecLnKernel_64f_High(const double* src, double* dst, int len);
Status ownsVecLnKernel_64f_Fast(const double* src, double* dst, int len);
Status ownsVecLnKernel_32f_Std(const float* src, float* dst, int len);
Status ownsVecLnKernel_32f_High(const float* src, float* dst, int len);
Status ownsVecLnKernel_32f_Fast(const float* src, float* dst, int len);

// One lane: ln *x for zeros, negatives, subnormals, infinities and NaNs (and any positive
// normal); 0, WarnSingularity (a zero) or WarnDomain (a negative number or -inf). One routine
// serves the three levels of each precision.
Status ownsVecLnSpecial_64f_Std(const double* x, double* y);
Status ownsVecLnSpecial_32f_Std(const float* x, float* y);

}  // namespace qrxs
