// Bodies of the power with a constant exponent (record 5 of the vector-math table).
#pragma once

#include "frame/common.h"

namespace qrxs {

Status ownsVecPowCKernel_64f_Std(const double* src, double c, double* dst, int len);
Status ownsVecPowCKernel_64f_High(const double* src, double c, double* dst, int len);
Status ownsVecPowCKernel_64f_Fast(const double* src, double c, double* dst, int len);

}  // namespace qrxs
