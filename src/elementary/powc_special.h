// The scalar power routine for the lanes that the vector power bodies hand over: bases that are
// not positive normal numbers, exponents of magnitude 2^1017 or more, and results near or beyond
// the ends of the double range.
//
// It writes x^c into *result with the special-value rules of the IEEE 754 power function and an
// extra-precision general path (within about 0.51 ulp in the normal range; subnormal results
// are rounded once). It returns WarnDomain for a negative finite base with a finite non-integer
// exponent (result NaN) and for a zero base with a negative exponent (result +-inf), otherwise
// Success: overflow and underflow are silent. The three names behave identically, so that the
// special lanes of every variant body get the full accuracy.
#pragma once

#include "frame/common.h"

namespace qrxs {

Status ownsVecPowCSpecial_64f_Std(const double* x, const double* c, double* result);
Status ownsVecPowCSpecial_64f_High(const double* x, const double* c, double* result);
Status ownsVecPowCSpecial_64f_Fast(const double* x, const double* c, double* result);

}  // namespace qrxs
