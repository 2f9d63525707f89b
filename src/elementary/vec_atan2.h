// Two-argument arctangent bodies of the vector-math table (record 13, single) and their lane
// routine.
#pragma once

#include "frame/common.h"

namespace qrxs {

Status ownsVecArctan2Kernel_32f_Std(const float* srcY, const float* srcX, float* dst, int len);
Status ownsVecArctan2Kernel_32f_High(const float* srcY, const float* srcX, float* dst, int len);
Status ownsVecArctan2Kernel_32f_Fast(const float* srcY, const float* srcX, float* dst, int len);

// One lane with a tiny, huge, infinite or NaN operand (zeros with a number are finished in the
// bodies), in double precision and rounded once; always 0. Serves all three levels.
Status ownsVecArctan2Special_32f_Std(const float* y, const float* x, float* r);

}  // namespace qrxs
