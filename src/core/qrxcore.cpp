// The exported interface of libqrxcore.
#include "qrxcore.h"

#include "core/platform.h"

// Keeps these C entry points exported even under -fvisibility=hidden; each only forwards to
// platform.h.
#define QRX_EXPORT __attribute__((visibility("default")))

extern "C" {

// Widening to int64_t keeps the sign, so a negative len arrives negative.
QRX_EXPORT void* qrxMalloc(int len) { return qrxcore::aligned_alloc_bytes(len); }

QRX_EXPORT void* qrxMalloc_L(int64_t len) { return qrxcore::aligned_alloc_bytes(len); }

// Serves both qrxMalloc and qrxMalloc_L, which share one allocator.
QRX_EXPORT void qrxFree(void* ptr) { qrxcore::free_block(ptr); }

QRX_EXPORT int qrxGetMaxCacheSizeB(int* pSize) { return qrxcore::query_max_cache_size(pSize); }

QRX_EXPORT void* qrxAlignPtr(void* ptr, int align) { return qrxcore::align_up(ptr, align); }

QRX_EXPORT int ownGetFeature(uint64_t mask) {
    return qrxcore::has_features(mask);
}

}  // extern "C"
