// The out-of-line part of the elementwise driver.
#include "simd/elementwise.h"

namespace qrxs::simd::detail {

// Streaming pays once the destination is past `from` bytes and at least half the largest
// cache: its lines would only evict the operands.
bool stream_worth(size_t bytes, size_t from) {
    if (bytes < from) return false;
    int cache = 0;
    return qrxGetMaxCacheSizeB(&cache) == 0 && cache > 0 && bytes >= size_t(cache) / 2;
}

}  // namespace qrxs::simd::detail
