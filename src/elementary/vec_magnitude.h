// Complex-magnitude bodies of the vector-math table (record 12) and their lane routine.
#pragma once

#include "frame/common.h"

namespace qrxs {

// src holds len interleaved (re, im) pairs; dst receives len magnitudes.
Status ownsVecMagnitudeKernel_64fc_Std(const double* src, double* dst, int len);
Status ownsVecMagnitudeKernel_64fc_High(const double* src, double* dst, int len);
Status ownsVecMagnitudeKernel_64fc_Fast(const double* src, double* dst, int len);

// One element whose sum of squares leaves the safe range (zeros, tiny and huge parts,
// infinities, NaNs): sqrt(re^2 + im^2) by scaling; always 0. Serves all three levels.
Status ownsVecMagnitudeSpecial_64fc_Std(const double* pair, double* y);

}  // namespace qrxs
