// Inverse first passes on interleaved sources: radices 3 to 16, single and double precision.
#include "transforms/dft/dft_inv.h"

namespace qrxs {

using dft_inv_detail::first_pass;
using dft_inv_detail::Lay;
using dft_inv_detail::Src;

// Single precision: rows of 4, 8 and 16 values in blocks of four, the others interleaved; radix 8
// and 16 in their radix-4 form throughout.
#define QRXS_FIRST_32FC(R, L)                                                                     \
    void ownsDFTInvRadix##R##First_32fc(const qrxs32fc* src, int stride, qrxs32fc* work,          \
                                        int count, int nEntries, const uint32_t* perm) {          \
        first_pass<float, R, Src::Inter, L>(reinterpret_cast<const float*>(src), nullptr, stride, \
                                            reinterpret_cast<float*>(work), count, nEntries,      \
                                            perm);                                                \
    }
QRXS_FIRST_32FC(3, Lay::Inter)
QRXS_FIRST_32FC(4, Lay::Block)
QRXS_FIRST_32FC(5, Lay::Inter)
QRXS_FIRST_32FC(6, Lay::Inter)
QRXS_FIRST_32FC(7, Lay::Inter)
QRXS_FIRST_32FC(8, Lay::Block)
QRXS_FIRST_32FC(11, Lay::Inter)
QRXS_FIRST_32FC(13, Lay::Inter)
QRXS_FIRST_32FC(16, Lay::Block)
#undef QRXS_FIRST_32FC

// Double precision: rows of even length in blocks of two. Radix 8 and 16 compute the transform
// pairs (0, 1), (2, 3), ... in their radix-2 form and the last transform of an odd count in the
// radix-4 form.
#define QRXS_FIRST_64FC(R, L, MIXED)                                                               \
    void ownsDFTInvRadix##R##First_64fc(const qrxs64fc* src, int stride, qrxs64fc* work,           \
                                        int count, int nEntries, const uint32_t* perm) {           \
        first_pass<double, R, Src::Inter, L, MIXED>(reinterpret_cast<const double*>(src), nullptr, \
                                                    stride, reinterpret_cast<double*>(work),       \
                                                    count, nEntries, perm);                        \
    }
QRXS_FIRST_64FC(3, Lay::Inter, false)
QRXS_FIRST_64FC(4, Lay::Block, false)
QRXS_FIRST_64FC(5, Lay::Inter, false)
QRXS_FIRST_64FC(6, Lay::Block, false)
QRXS_FIRST_64FC(7, Lay::Inter, false)
QRXS_FIRST_64FC(8, Lay::Block, true)
QRXS_FIRST_64FC(11, Lay::Inter, false)
QRXS_FIRST_64FC(13, Lay::Inter, false)
QRXS_FIRST_64FC(16, Lay::Block, true)
#undef QRXS_FIRST_64FC

}  // namespace qrxs
