// Square-root bodies of the vector-math table (record 6) and their lane routine.
#pragma once

#include "frame/common.h"

namespace qrxs {

Status ownsVecSqrtKernel_64f_Std(const double* src, double* dst, int len);
Status ownsVecSqrtKernel_64f_High(const double* src, double* dst, int len);
Status ownsVecSqrtKernel_64f_Fast(const double* src, double* dst, int len);

// One lane: sqrt *x for zeros, negatives, subnormals, x >= 2^1022, infinities and NaNs (and any
// positive number); 0, or WarnDomain for a negative number or -inf. Serves all three levels.
Status ownsVecSqrtSpecial_64f_Std(const double* x, double* y);

}  // namespace qrxs
