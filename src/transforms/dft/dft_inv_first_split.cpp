// Inverse first passes on split sources (real parts and imaginary parts in two arrays): radices
// 3 to 16, single and double precision. The rows are those of the interleaved first passes; radix
// 8 and 16 use their radix-4 form for every transform in both precisions.
#include "transforms/dft/dft_inv_first.h"

namespace qrxs {

using dft_inv_detail::first_pass;

#define QRXS_FIRST_C(R)                                                                            \
    void ownsDFTInvRadix##R##First_C_32f(const float* srcRe, const float* srcIm, int stride,       \
                                         float* work, int count, int nEntries,                     \
                                         const uint32_t* perm) {                                   \
        first_pass<float, R, true>(srcRe, srcIm, stride, work, count, nEntries, perm);             \
    }                                                                                              \
    void ownsDFTInvRadix##R##First_C_64f(const double* srcRe, const double* srcIm, int stride,     \
                                         double* work, int count, int nEntries,                    \
                                         const uint32_t* perm) {                                   \
        first_pass<double, R, true>(srcRe, srcIm, stride, work, count, nEntries, perm);            \
    }
QRXS_FIRST_C(3)
QRXS_FIRST_C(4)
QRXS_FIRST_C(5)
QRXS_FIRST_C(6)
QRXS_FIRST_C(7)
QRXS_FIRST_C(8)
QRXS_FIRST_C(11)
QRXS_FIRST_C(13)
QRXS_FIRST_C(16)
#undef QRXS_FIRST_C

}  // namespace qrxs
