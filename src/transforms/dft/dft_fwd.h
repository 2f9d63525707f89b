// Forward mixed-radix DFT kernels: first, twiddled and last passes of radices 3, 4, 5, 7, 11
// and 13, and the first passes of radices 6, 8 and 16. The drivers pick them by radix; the
// frame they share (layouts, twiddle arrays, signatures) is in radix_layout.h.
#pragma once

#include "transforms/dft/radix_layout.h"

namespace qrxs {

// Radix 3.
DFTFirstPass_32fc ownsDFTFwdRadix3First_32fc;
// The alias is a function type, so the line declares a function, not a variable. A definition
// whose parameters differ would be a separate overload, leaving this one undefined at link time.
// The C form reads real and imaginary parts from two arrays but still writes interleaved complex
// values to the work area.
DFTFirstPass_C_32f ownsDFTFwdRadix3First_C_32f;
DFTFirstPass_64fc ownsDFTFwdRadix3First_64fc;
DFTFirstPass_C_64f ownsDFTFwdRadix3First_C_64f;
// Interleaved on both sides, with the twiddles passed as a plain real array of the same precision.
// The first passes take no twiddle argument.
DFTTwiddledPass_32fc ownsDFTFwdRadix3Twiddled_32fc;
DFTTwiddledPass_64fc ownsDFTFwdRadix3Twiddled_64fc;
// Splits the result: interleaved input goes out to separate real and imaginary arrays, still with
// twiddles applied.
DFTLastPass_C_32f ownsDFTFwdRadix3Last_C_32f;
DFTLastPass_C_64f ownsDFTFwdRadix3Last_C_64f;

// Radix 4.
DFTFirstPass_32fc ownsDFTFwdRadix4First_32fc;
DFTFirstPass_C_32f ownsDFTFwdRadix4First_C_32f;
DFTFirstPass_64fc ownsDFTFwdRadix4First_64fc;
DFTFirstPass_C_64f ownsDFTFwdRadix4First_C_64f;
DFTTwiddledPass_32fc ownsDFTFwdRadix4Twiddled_32fc;
DFTTwiddledPass_64fc ownsDFTFwdRadix4Twiddled_64fc;
DFTLastPass_C_32f ownsDFTFwdRadix4Last_C_32f;
DFTLastPass_C_64f ownsDFTFwdRadix4Last_C_64f;

// Radix 5.
DFTFirstPass_32fc ownsDFTFwdRadix5First_32fc;
DFTFirstPass_C_32f ownsDFTFwdRadix5First_C_32f;
DFTFirstPass_64fc ownsDFTFwdRadix5First_64fc;
// Bf5 rounds the second sine product before the fused add, so regrouping its sums would change the
// last bits.
DFTFirstPass_C_64f ownsDFTFwdRadix5First_C_64f;
DFTTwiddledPass_32fc ownsDFTFwdRadix5Twiddled_32fc;
DFTTwiddledPass_64fc ownsDFTFwdRadix5Twiddled_64fc;
DFTLastPass_C_32f ownsDFTFwdRadix5Last_C_32f;
DFTLastPass_C_64f ownsDFTFwdRadix5Last_C_64f;

// Radix 6.
DFTFirstPass_32fc ownsDFTFwdRadix6First_32fc;
// There is no twiddled or last pass for this radix here, so these kernels serve a factor 6 only in
// first position.
DFTFirstPass_C_32f ownsDFTFwdRadix6First_C_32f;
DFTFirstPass_64fc ownsDFTFwdRadix6First_64fc;
DFTFirstPass_C_64f ownsDFTFwdRadix6First_C_64f;

// Radix 7.
DFTFirstPass_32fc ownsDFTFwdRadix7First_32fc;
DFTFirstPass_C_32f ownsDFTFwdRadix7First_C_32f;
DFTFirstPass_64fc ownsDFTFwdRadix7First_64fc;
DFTFirstPass_C_64f ownsDFTFwdRadix7First_C_64f;
DFTTwiddledPass_32fc ownsDFTFwdRadix7Twiddled_32fc;
DFTTwiddledPass_64fc ownsDFTFwdRadix7Twiddled_64fc;
// Outputs k and 7-k share one cosine sum and one sine sum, differing only in the sign of the
// latter.
DFTLastPass_C_32f ownsDFTFwdRadix7Last_C_32f;
DFTLastPass_C_64f ownsDFTFwdRadix7Last_C_64f;

// Radix 8.
DFTFirstPass_32fc ownsDFTFwdRadix8First_32fc;
DFTFirstPass_C_32f ownsDFTFwdRadix8First_C_32f;
DFTFirstPass_64fc ownsDFTFwdRadix8First_64fc;
DFTFirstPass_C_64f ownsDFTFwdRadix8First_C_64f;

// Radix 11.
DFTFirstPass_32fc ownsDFTFwdRadix11First_32fc;
DFTFirstPass_C_32f ownsDFTFwdRadix11First_C_32f;
DFTFirstPass_64fc ownsDFTFwdRadix11First_64fc;
DFTFirstPass_C_64f ownsDFTFwdRadix11First_C_64f;
// The type is the same for each radix, so the compiler cannot catch a kernel paired with the wrong
// factor.
DFTTwiddledPass_32fc ownsDFTFwdRadix11Twiddled_32fc;
DFTTwiddledPass_64fc ownsDFTFwdRadix11Twiddled_64fc;
DFTLastPass_C_32f ownsDFTFwdRadix11Last_C_32f;
DFTLastPass_C_64f ownsDFTFwdRadix11Last_C_64f;

// Radix 13.
DFTFirstPass_32fc ownsDFTFwdRadix13First_32fc;
DFTFirstPass_C_32f ownsDFTFwdRadix13First_C_32f;
DFTFirstPass_64fc ownsDFTFwdRadix13First_64fc;
DFTFirstPass_C_64f ownsDFTFwdRadix13First_C_64f;
DFTTwiddledPass_32fc ownsDFTFwdRadix13Twiddled_32fc;
DFTTwiddledPass_64fc ownsDFTFwdRadix13Twiddled_64fc;
DFTLastPass_C_32f ownsDFTFwdRadix13Last_C_32f;
DFTLastPass_C_64f ownsDFTFwdRadix13Last_C_64f;

// Radix 16.
DFTFirstPass_32fc ownsDFTFwdRadix16First_32fc;
// First position only, as for 6 and 8: 240 could run as 16 first, 3 twiddled, 5 last.
DFTFirstPass_C_32f ownsDFTFwdRadix16First_C_32f;
DFTFirstPass_64fc ownsDFTFwdRadix16First_64fc;
DFTFirstPass_C_64f ownsDFTFwdRadix16First_C_64f;

}  // namespace qrxs
