// Cube-root bodies of the vector-math table (record 2) and their lane routines.
#pragma once

#include "frame/common.h"

namespace qrxs {

Status ownsVecCubrtKernel_32f_Std(const float* src, float* dst, int len);
Status ownsVecCubrtKernel_32f_High(const float* src, float* dst, int len);
Status ownsVecCubrtKernel_32f_Fast(const float* src, float* dst, int len);

// One lane of the High body for zeros, denormals, infinities and NaNs; always 0.
Status ownsVecCubrtSpecial_32f_High(const float* x, float* y);

}  // namespace qrxs
