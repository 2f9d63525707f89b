// Processor queries and allocation behind the qrxcore interface. The shared library and the
// test double of qrxcore both answer through these.
#pragma once

#include <cstdint>

namespace qrxcore {

// Size in bytes of the largest cache the processor describes, or 0 when it describes none.
// Intel-style processors are read through the deterministic cache leaf 4, AMD-style ones
// through leaf 0x8000001D when present and the legacy leaves 0x80000005/0x80000006 otherwise.
uint64_t largest_cache_bytes();

// The feature mask of this processor and operating system (QRX_FEATURE_* bits).
uint64_t feature_mask();

// The answers of qrxGetMaxCacheSizeB and ownGetFeature.
int query_max_cache_size(int* pSize);
int has_features(uint64_t mask);

void* aligned_alloc_bytes(int64_t len);
void free_block(void* ptr);
void* align_up(void* ptr, int align);

}  // namespace qrxcore
