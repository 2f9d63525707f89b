// The qrxcore stand-in linked into the test suites. By default it answers like the real
// library; a test can script its answers to reach paths that depend on the machine.
// Call reset() (or use CoreScript) so one test's script never leaks into the next.
#pragma once

#include <cstdint>
#include <vector>

namespace qrxs_test::core {

// qrxGetMaxCacheSizeB: the real answer, a failure, or a fixed size in bytes.
void use_real_cache_size();
void script_cache_size_failure();
void script_cache_size(int bytes);
inline constexpr int k8MB = 8 << 20;
inline constexpr int k16MB = 16 << 20;

// ownGetFeature: report these feature bits as absent (0 restores the real answer).
void script_features_off(uint64_t mask);

// Allocation: when recording, qrxMalloc / qrxMalloc_L / qrxFree calls are logged and nothing
// is allocated (the allocators answer kNotAllocated, which must not be dereferenced).
enum class AllocKind { Malloc, MallocL, Free };
struct AllocCall {
    AllocKind kind;
    int64_t bytes;  // requested byte count (0 for Free)
    void* ptr;      // pointer passed to Free
};
void record_allocations(bool on);
const std::vector<AllocCall>& allocation_log();
void clear_allocation_log();
extern void* const kNotAllocated;

// Counts of qrxGetMaxCacheSizeB and ownGetFeature calls since the last reset.
int cache_size_queries();
int feature_queries();

// Everything back to the real answers; logs and counters cleared.
void reset();

// Resets on construction and destruction.
struct CoreScript {
    CoreScript() { reset(); }
    ~CoreScript() { reset(); }
    CoreScript(const CoreScript&) = delete;
    CoreScript& operator=(const CoreScript&) = delete;
};

}  // namespace qrxs_test::core
