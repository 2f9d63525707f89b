// The scalar two-argument arctangent of the 16-bit phase functions' widest scale factors.
#pragma once

namespace qrxs {

// atan2(y, x) in [-pi, pi], within about one ulp, in the caller's rounding mode.
double ownsScalarArctan2_64f(double y, double x);

// [0]: atan(c_k) and [1]: atan(c_k) - pi as (hi, lo) pairs, for the midpoints c_k of 32 equal
// parts of each binade from 2^-6 to 2^6 (k = 32 (biased exponent - 1017) + top five fraction bits).
extern const double kArctan2Table_64f[2][384][2];

}  // namespace qrxs
