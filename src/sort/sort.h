// Sorting: internal routines shared by the comparison, radix and radix index sorts.
#pragma once

#include <cstdint>

namespace qrxs {

// Writes dst[k] = k for k = 0 .. len-1; nothing when len <= 0.
void ownsSortIndexRamp_32s(int32_t* dst, int32_t len);

}  // namespace qrxs
