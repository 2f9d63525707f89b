// Inverse first passes on interleaved sources: radices 3 to 16, single and double precision.
#include "transforms/dft/dft_inv_first.h"

namespace qrxs {

using dft_inv_detail::first_pass;

// Single precision: rows of 4, 8 and 16 values in blocks of four, the others interleaved; radix 8
// and 16 in their radix-4 form throughout.
#define QRXS_FIRST_32FC(R)                                                                         \
    void ownsDFTInvRadix##R##First_32fc(const qrxs32fc* src, int stride, qrxs32fc* work,           \
                                        int count, int nEntries, const uint32_t* perm) {           \
        first_pass<float, R, false>(reinterpret_cast<const float*>(src), nullptr, stride,          \
                                    reinterpret_cast<float*>(work), count, nEntries, perm);        \
    }
QRXS_FIRST_32FC(3)
QRXS_FIRST_32FC(4)
QRXS_FIRST_32FC(5)
QRXS_FIRST_32FC(6)
QRXS_FIRST_32FC(7)
QRXS_FIRST_32FC(8)
QRXS_FIRST_32FC(11)
QRXS_FIRST_32FC(13)
QRXS_FIRST_32FC(16)
#undef QRXS_FIRST_32FC

// Double precision: rows of even length in blocks of two. Radix 8 and 16 compute the transform
// pairs (0, 1), (2, 3), ... in their radix-2 form and the last transform of an odd count in the
// radix-4 form.
#define QRXS_FIRST_64FC(R, PAIRED)                                                                 \
    void ownsDFTInvRadix##R##First_64fc(const qrxs64fc* src, int stride, qrxs64fc* work,           \
                                        int count, int nEntries, const uint32_t* perm) {           \
        first_pass<double, R, false, PAIRED>(reinterpret_cast<const double*>(src), nullptr,        \
                                             stride, reinterpret_cast<double*>(work), count,       \
                                             nEntries, perm);                                      \
    }
QRXS_FIRST_64FC(3, false)
QRXS_FIRST_64FC(4, false)
QRXS_FIRST_64FC(5, false)
QRXS_FIRST_64FC(6, false)
QRXS_FIRST_64FC(7, false)
QRXS_FIRST_64FC(8, true)
QRXS_FIRST_64FC(11, false)
QRXS_FIRST_64FC(13, false)
QRXS_FIRST_64FC(16, true)
#undef QRXS_FIRST_64FC

#define QRXS_FIRST_AT_64FC(R)                                                                      \
    void ownsDFTInvRadix##R##FirstAt_64fc(const qrxs64fc* src, int stride, qrxs64fc* work,         \
                                          int count, int nEntries, const uint32_t* perm,           \
                                          const int32_t* entryAt) {                                \
        first_pass<double, R, false, true>(reinterpret_cast<const double*>(src), nullptr, stride,  \
                                           reinterpret_cast<double*>(work), count, nEntries, perm, \
                                           entryAt);                                               \
    }
QRXS_FIRST_AT_64FC(8)
QRXS_FIRST_AT_64FC(16)
#undef QRXS_FIRST_AT_64FC

}  // namespace qrxs
