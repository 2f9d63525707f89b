// Radix-4 kernels of the forward mixed-radix DFT: first, twiddled and last passes. Radix 4 only
// occurs in lengths that are multiples of 4, so its passes meet the Block layouts.
#include "transforms/dft/dft_fwd.h"
#include "transforms/dft/dft_fwd_butterflies.h"
#include "transforms/dft/dft_fwd_by_column.h"

namespace qrxs {

QRXS_DFT_FWD_FIRST(4, dftfwd::Bf4)
QRXS_DFT_FWD_PASSES_BY_COLUMN(4, dftfwd::Bf4)

}  // namespace qrxs
