/*
 * Provides the C entry points the test suites link against and the controls that steer them. The
 * controls edit one shared Script; the allocation, cache and feature entry points consult it on
 * each call and either answer from it or forward to qrxcore. Nothing locks that state, so change
 * it only while no other thread is calling in.
 */
#include "support/core_double.h"

#include "core/platform.h"
#include "qrxcore.h"

namespace qrxs_test::core {
namespace {

enum class CacheMode { Real, Fail, Fixed };

struct Script {
    CacheMode cache = CacheMode::Real;
    int cache_bytes = 0;
    uint64_t features_off = 0;
    bool recording = false;
    std::vector<AllocCall> log;
    int cache_queries = 0;
    int feature_queries = 0;
};

Script& script() {
    static Script s;
    return s;
}

unsigned char not_allocated_marker;

}  // namespace

// Only the address matters: recorded allocations need a non-null result, and no heap block can
// share it.
void* const kNotAllocated = &not_allocated_marker;

void use_real_cache_size() { script().cache = CacheMode::Real; }
void script_cache_size_failure() { script().cache = CacheMode::Fail; }
void script_cache_size(int bytes) {
    script().cache = CacheMode::Fixed;
    script().cache_bytes = bytes;
}
void script_features_off(uint64_t mask) { script().features_off = mask; }
void record_allocations(bool on) { script().recording = on; }
const std::vector<AllocCall>& allocation_log() { return script().log; }
void clear_allocation_log() { script().log.clear(); }
int cache_size_queries() { return script().cache_queries; }
int feature_queries() { return script().feature_queries; }
void reset() { script() = Script{}; }

}  // namespace qrxs_test::core

using namespace qrxs_test::core;

extern "C" {

void* qrxMalloc(int len) {
    if (script().recording) {
        script().log.push_back({AllocKind::Malloc, len, nullptr});
        return kNotAllocated;
    }
    return qrxcore::aligned_alloc_bytes(len);
}

void* qrxMalloc_L(int64_t len) {
    if (script().recording) {
        script().log.push_back({AllocKind::MallocL, len, nullptr});
        return kNotAllocated;
    }
    return qrxcore::aligned_alloc_bytes(len);
}

void qrxFree(void* ptr) {
    if (script().recording) {
        // The block is not released. A kNotAllocated pointer must be freed while still recording,
        // because later it would reach free_block.
        script().log.push_back({AllocKind::Free, 0, ptr});
        return;
    }
    qrxcore::free_block(ptr);
}

int qrxGetMaxCacheSizeB(int* pSize) {
    // Counted before the mode is chosen, so failed and null-pointer queries count too.
    ++script().cache_queries;
    switch (script().cache) {
    case CacheMode::Fail: return -1;
    case CacheMode::Fixed:
        if (!pSize) return -8;
        *pSize = script().cache_bytes;
        return 0;
    case CacheMode::Real: break;
    }
    return qrxcore::query_max_cache_size(pSize);
}

void* qrxAlignPtr(void* ptr, int align) { return qrxcore::align_up(ptr, align); }

int ownGetFeature(uint64_t mask) {
    ++script().feature_queries;
    // One overlapping bit is enough: with 0x4 off, a query for 0x6 yields 0.
    if (mask & script().features_off) return 0;
    return qrxcore::has_features(mask);
}

}  // extern "C"
