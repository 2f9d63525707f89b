// Inverse last passes to split output: radices 3, 4, 5, 7, 11 and 13, single and double
// precision. They write the N results in natural order into the real and imaginary arrays.
#include "transforms/dft/dft_inv.h"

namespace qrxs {

using dft_inv_detail::last_split;

#define QRXS_LAST(R, ALT64)                                                                       \
    void ownsDFTInvRadix##R##Last_C_32f(const float* work, float* dstRe, float* dstIm, int count, \
                                        const float* tw) {                                        \
        last_split<float, R>(work, dstRe, dstIm, count, tw);                                      \
    }                                                                                             \
    void ownsDFTInvRadix##R##Last_C_64f(const double* work, double* dstRe, double* dstIm,         \
                                        int count, const double* tw) {                            \
        last_split<double, R, ALT64>(work, dstRe, dstIm, count, tw);                              \
    }
QRXS_LAST(3, false)
QRXS_LAST(4, false)
QRXS_LAST(5, false)
QRXS_LAST(7, false)
QRXS_LAST(11, false)
// Double-precision radix 13 sums y(0) of the paired columns of an odd count in the order
// ((s1 + s2) + x0) + ((s3 + s4) + (s5 + s6)).
QRXS_LAST(13, true)
#undef QRXS_LAST

}  // namespace qrxs
