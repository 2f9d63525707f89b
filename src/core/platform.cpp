#include "core/platform.h"

#include <cpuid.h>

#include <climits>
#include <cstdlib>

#include "qrxcore.h"

namespace qrxcore {
namespace {

struct Regs {
    uint32_t a, b, c, d;
};

Regs cpuid(uint32_t leaf, uint32_t sub = 0) {
    Regs r{};
    __cpuid_count(leaf, sub, r.a, r.b, r.c, r.d);
    return r;
}

// Largest cache among the subleaves of a deterministic cache-parameter leaf (4 or 0x8000001D).
uint64_t largest_deterministic(uint32_t leaf) {
    uint64_t best = 0;
    for (uint32_t sub = 0; sub < 64; ++sub) {
        Regs r = cpuid(leaf, sub);
        if ((r.a & 0x1f) == 0) break;  // no more caches
        uint64_t ways = ((r.b >> 22) & 0x3ff) + 1;
        uint64_t partitions = ((r.b >> 12) & 0x3ff) + 1;
        uint64_t line = (r.b & 0xfff) + 1;
        uint64_t sets = uint64_t(r.c) + 1;
        uint64_t size = ways * partitions * line * sets;
        if (size > best) best = size;
    }
    return best;
}

bool vendor_is(const char* name) {
    Regs r = cpuid(0);
    char v[12];
    for (int i = 0; i < 4; ++i) {
        v[i] = char(r.b >> (8 * i));
        v[4 + i] = char(r.d >> (8 * i));
        v[8 + i] = char(r.c >> (8 * i));
    }
    for (int i = 0; i < 12; ++i)
        if (v[i] != name[i]) return false;
    return true;
}

uint64_t read_largest_cache_bytes() {
    uint32_t max_leaf = cpuid(0).a;
    bool amd = vendor_is("AuthenticAMD") || vendor_is("HygonGenuine");
    if (!amd) return max_leaf >= 4 ? largest_deterministic(4) : 0;

    uint32_t max_ext = cpuid(0x80000000).a;
    if (max_ext >= 0x8000001D && (cpuid(0x80000001).c & (1u << 22))) {  // topology extensions
        uint64_t size = largest_deterministic(0x8000001D);
        if (size) return size;
    }
    uint64_t best = 0;
    if (max_ext >= 0x80000005) {
        Regs r = cpuid(0x80000005);
        best = uint64_t(r.c >> 24) * 1024;  // L1 data, in KiB
    }
    if (max_ext >= 0x80000006) {
        Regs r = cpuid(0x80000006);
        uint64_t l2 = uint64_t(r.c >> 16) * 1024;           // L2, in KiB
        uint64_t l3 = uint64_t(r.d >> 18) * 512 * 1024;     // L3, in units of 512 KiB
        if (l2 > best) best = l2;
        if (l3 > best) best = l3;
    }
    return best;
}

uint64_t read_feature_mask() {
    uint64_t mask = 0;
    Regs r = cpuid(1);
    bool osxsave = r.c & (1u << 27);
    bool ymm_saved = false;
    if (osxsave) {
        uint32_t lo, hi;
        __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        ymm_saved = (lo & 0x6) == 0x6;  // XMM and YMM state enabled by the OS
    }
    if (ymm_saved && (r.c & (1u << 29))) mask |= QRX_FEATURE_F16C;
    return mask;
}

}  // namespace

// The processor's answers never change while a process runs, and the identification
// instruction is slow (it traps to the hypervisor on virtual machines), so each is read once.
uint64_t largest_cache_bytes() {
    static const uint64_t bytes = read_largest_cache_bytes();
    return bytes;
}

uint64_t feature_mask() {
    static const uint64_t mask = read_feature_mask();
    return mask;
}

int query_max_cache_size(int* pSize) {
    if (!pSize) return -8;
    uint64_t bytes = largest_cache_bytes();
    if (bytes == 0) return -1;
    *pSize = bytes > uint64_t(INT_MAX) ? INT_MAX : int(bytes);
    return 0;
}

int has_features(uint64_t mask) { return (feature_mask() & mask) == mask ? 1 : 0; }

void* aligned_alloc_bytes(int64_t len) {
    if (len <= 0) return nullptr;
    void* p = nullptr;
    if (posix_memalign(&p, 64, size_t(len)) != 0) return nullptr;
    return p;
}

void free_block(void* ptr) { std::free(ptr); }

void* align_up(void* ptr, int align) {
    uintptr_t a = uintptr_t(align > 0 ? align : 1);
    uintptr_t p = reinterpret_cast<uintptr_t>(ptr);
    return reinterpret_cast<void*>((p + a - 1) & ~(a - 1));
}

}  // namespace qrxcore
