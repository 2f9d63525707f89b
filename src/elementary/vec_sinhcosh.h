// Hyperbolic sine and cosine bodies of the vector-math table (records 9 and 10) and their lane
// routines.
#pragma once

#include "frame/common.h"

namespace qrxs {

Status ownsVecSinhKernel_64f_Std(const double* src, double* dst, int len);
Status ownsVecSinhKernel_64f_High(const double* src, double* dst, int len);
Status ownsVecCoshKernel_64f_Std(const double* src, double* dst, int len);
Status ownsVecCoshKernel_64f_High(const double* src, double* dst, int len);

// One lane: infinities, NaNs and large |x| (e^|x|/2 by the exponential's 64-pair table);
// 0, or WarnOverflow when the result overflows. Each serves both levels.
Status ownsVecSinhSpecial_64f_Std(const double* x, double* y);
Status ownsVecCoshSpecial_64f_Std(const double* x, double* y);

}  // namespace qrxs
