// Arctangent bodies of the vector-math table (records 0 and 1) and their lane routines.
#pragma once

#include "frame/common.h"

namespace qrxs {

Status ownsVecArctanKernel_32f_Std(const float* src, float* dst, int len);
Status ownsVecArctanKernel_32f_High(const float* src, float* dst, int len);
Status ownsVecArctanKernel_32f_Fast(const float* src, float* dst, int len);
Status ownsVecArctanKernel_64f_Std(const double* src, double* dst, int len);
Status ownsVecArctanKernel_64f_High(const double* src, double* dst, int len);
Status ownsVecArctanKernel_64f_Fast(const double* src, double* dst, int len);

// One lane: infinities, NaNs, tiny and huge arguments; always 0. Each serves High and Fast.
Status ownsVecArctanSpecial_32f_High(const float* x, float* y);
Status ownsVecArctanSpecial_64f_High(const double* x, double* y);

}  // namespace qrxs
