// Sine-and-cosine bodies of the vector-math table (record 8, double) and their lane routines.
#pragma once

#include "frame/common.h"

namespace qrxs {

Status ownsVecSinCosKernel_64f_Std(const double* src, double* dstSin, double* dstCos, int len);
Status ownsVecSinCosKernel_64f_High(const double* src, double* dstSin, double* dstCos, int len);
Status ownsVecSinCosKernel_64f_Fast(const double* src, double* dstSin, double* dstCos, int len);

// One lane. Std and High: infinities (NaN results, WarnDomain) and NaNs (0); Fast also every
// finite |x| > 2^23, reduced by pi/4 in five parts or by the 25-bit pieces of 4/pi.
Status ownsVecSinCosSpecial_64f_Std(const double* x, double* s, double* c);
Status ownsVecSinCosSpecial_64f_Fast(const double* x, double* s, double* c);
inline Status ownsVecSinCosSpecial_64f_High(const double* x, double* s, double* c) {
    return ownsVecSinCosSpecial_64f_Std(x, s, c);
}

}  // namespace qrxs
