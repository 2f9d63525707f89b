// Radix-3 kernels of the forward mixed-radix DFT: first, twiddled and last passes.
#include "transforms/dft/dft_fwd.h"
#include "transforms/dft/dft_fwd_butterflies.h"
#include "transforms/dft/dft_fwd_by_column.h"

namespace qrxs {

QRXS_DFT_FWD_FIRST(3, dftfwd::Bf3)
QRXS_DFT_FWD_PASSES_BY_COLUMN(3, dftfwd::Bf3)

}  // namespace qrxs
