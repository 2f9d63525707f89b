// Inverse twiddled passes on the work area: radices 5, 11 and 13, single and double precision
// (radices 3, 4 and 7 are in dft_inv_twiddled_by_column.cpp).
#include "transforms/dft/dft_inv.h"

namespace qrxs {

using dft_inv_detail::twiddled;

// R is both pasted into the function names and passed as the template argument, so it must be a
// plain integer literal: 5 gives ownsDFTInvRadix5Twiddled_32fc, which calls twiddled<float, 5>.
#define QRXS_TWIDDLED(R)                                                                          \
    void ownsDFTInvRadix##R##Twiddled_32fc(const float* in, float* out, int count, int nBlocks,   \
                                           const float* tw) {                                     \
        twiddled<float, R>(in, out, count, nBlocks, tw);                                          \
    }                                                                                             \
    void ownsDFTInvRadix##R##Twiddled_64fc(const double* in, double* out, int count, int nBlocks, \
                                           const double* tw) {                                    \
        twiddled<double, R>(in, out, count, nBlocks, tw);                                         \
    }
// These radices take the general pass for every count and nBlocks, with no choice by block size.
// Adding 3, 4 or 7 here would define the same functions twice and fail at link time.
QRXS_TWIDDLED(5)
QRXS_TWIDDLED(11)
QRXS_TWIDDLED(13)
#undef QRXS_TWIDDLED

}  // namespace qrxs
