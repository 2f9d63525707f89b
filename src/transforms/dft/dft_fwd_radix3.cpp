// Radix-3 kernels of the forward mixed-radix DFT: first, twiddled and last passes.
#include "transforms/dft/dft_fwd.h"
#include "transforms/dft/dft_fwd_butterflies.h"

namespace qrxs {

QRXS_DFT_FWD_FIRST(3, dftfwd::Bf3)
QRXS_DFT_FWD_PASSES(3, dftfwd::Bf3)

}  // namespace qrxs
