// Set: fills of one value with ordinary vector stores, or with non-temporal stores and a store
// fence for vectors larger than the largest cache, and the exported Set functions.
#include <cpuid.h>

#include <bit>

#include "frame/memory.h"
#include "frame/memory_kernels.h"
#include "qrxcore.h"

namespace qrxs {

using namespace mem;

namespace {

// Fills up to this many bytes never stream.
constexpr std::size_t kStreamMinBytes = 0x200000;
// From this many bytes the plain fill kernels store 64-byte blocks from the end.
constexpr std::size_t kKernelBackwardMin = 0x8000;
// Fills of up to this many aligned 16-byte elements never read the cache descriptors.
constexpr std::size_t kStreamMin16 = 0x10000;

template <class T>
__m256i broadcast(T v) {
    if constexpr (sizeof(T) == 1) return _mm256_set1_epi8(char(v));
    if constexpr (sizeof(T) == 2) return _mm256_set1_epi16(short(v));
    if constexpr (sizeof(T) == 4) return _mm256_set1_epi32(int(v));
    if constexpr (sizeof(T) == 8) return _mm256_set1_epi64x((long long)(v));
}

template <class T>
inline void store_one(u8* d, T v) {
    if constexpr (sizeof(T) == 1) *d = v;
    if constexpr (sizeof(T) == 2) store2(d, v);
    if constexpr (sizeof(T) == 4) store4(d, v);
    if constexpr (sizeof(T) == 8) store8(d, v);
}

// The plain fill of 1-, 2- and 4-byte elements.
template <class T>
void fill_kernel(T val, void* dst, std::size_t len) {
    constexpr std::size_t W = sizeof(T);
    u8* d = static_cast<u8*>(dst);
    if (W > 1 && addr(d) % W != 0) {
        // A destination off the element's alignment is stored element by element.
        for (std::size_t i = 0; i < len; ++i) store_one(d + i * W, val);
        return;
    }
    const __m256i p = broadcast(val);
    std::size_t b = len * W;
    if (b < 256) {
        fill_short<W>(d, b, p);
        return;
    }
    if (std::size_t mis = addr(d) & 31) {
        store32(d, p);
        d += 32 - mis, b -= 32 - mis;
    }
    if (b < kKernelBackwardMin) {
        fill_blocks_256<W>(d, b, p);
        return;
    }
    if (b & 63) {
        store32(d + b - 64, p), store32(d + b - 32, p);
        b &= ~std::size_t(63);
    }
    // 64-byte blocks from the end, as two aligned 32-byte stores each (the full store width).
    for (std::size_t k = b; k != 0; k -= 64) store32a(d + k - 32, p), store32a(d + k - 64, p);
}

// The streaming fill of 1-, 2- and 4-byte elements; dst has the element's alignment and the
// fill is larger than 2 MB.
template <class T>
void stream_fill(T val, void* dst, std::size_t len) {
    constexpr std::size_t W = sizeof(T);
    u8* d = static_cast<u8*>(dst);
    const __m256i p = broadcast(val);
    std::size_t b = len * W;
    if (std::size_t h = bytes_to_alignment(d, 64)) {
        store32(d, p), store32(d + 32, p);
        d += h, b -= h;
    }
    for (; b >= 64; b -= 64, d += 64) stream32(d, p), stream32(d + 32, p);
    if (b & 32) stream32(d, p), d += 32;
    const __m128i q = _mm256_castsi256_si128(p);
    if (b & 16) stream16(d, q), d += 16;
    fill_small<W>(d, b & 15, p);
    _mm_sfence();
}

// The plain fill with its short-vector step inline.
template <class T>
__attribute__((always_inline)) inline void fill_kernel_inline(T val, void* dst, std::size_t len) {
    constexpr std::size_t W = sizeof(T);
    if (len * W < 256 && (W == 1 || addr(dst) % W == 0))
        fill_short<W>(static_cast<u8*>(dst), len * W, broadcast(val));
    else
        fill_kernel(val, dst, len);
}

template <class T>
__attribute__((always_inline)) inline void set_fill(T val, void* dst, std::size_t len) {
    if (set_fill_streams(sizeof(T), dst, len))
        stream_fill(val, dst, len);
    else
        fill_kernel_inline(val, dst, len);
}

void stream_fill_64(uint64_t val, u8* d, std::size_t len) {
    const __m256i p = broadcast(val);
    for (; len != 0 && (addr(d) & 63) != 0; --len, d += 8) store8(d, val);
    std::size_t blocks = len >> 3;
    for (; blocks >= 2; blocks -= 2, d += 128)
        stream32(d, p), stream32(d + 32, p), stream32(d + 64, p), stream32(d + 96, p);
    if (blocks) stream32(d, p), stream32(d + 32, p), d += 64;
    _mm_sfence();
    for (std::size_t i = 0; i < (len & 7); ++i) store8(d + 8 * i, val);
}

__attribute__((always_inline)) inline void plain_fill_64(uint64_t val, u8* d, std::size_t len) {
    const __m256i p = broadcast(val);
    std::size_t i = 0;
    if (len < 8) {
        // nothing in blocks
    } else if (len < 15) {
        // One round of two unaligned 32-byte stores, whatever the alignment of dst.
        store32(d, p), store32(d + 32, p);
        i = 8;
    } else if ((addr(d) & 7) == 0) {
        const std::size_t h = ((32 - (addr(d) & 31)) & 31) / 8;
        for (; i < h; ++i) store8(d + 8 * i, val);
        const std::size_t end = len - ((len - h) & 7);
        for (; i < end; i += 8) store32a(d + 8 * i, p), store32a(d + 8 * i + 32, p);
    }
    // The rest singly (every element when dst is not a multiple of 8 and len >= 15).
    for (; i < len; ++i) store8(d + 8 * i, val);
}

inline std::size_t descriptor_size(uint8_t code) { return std::size_t(code >> 4) << ((code & 15) + 18); }

}  // namespace

bool set_fill_streams(std::size_t width, const void* dst, std::size_t len) {
    int cache = 0;
    if (width == 8) {
        // No test for a cache size above 0: a query that succeeds with 0 streams.
        if (len <= kStreamMinBytes / 8 || (addr(dst) & 7) != 0) return false;
        return qrxGetMaxCacheSizeB(&cache) == 0 && int64_t(len) > int64_t(cache >> 3);
    }
    const std::size_t b = len * width;
    if (b <= kStreamMinBytes || addr(dst) % width != 0) return false;
    return qrxGetMaxCacheSizeB(&cache) == 0 && cache > 0 && b > std::size_t(cache);
}

namespace {

__attribute__((always_inline)) inline void set_fill_64(uint64_t val, void* dst, std::size_t len) {
    if (set_fill_streams(8, dst, len))
        stream_fill_64(val, static_cast<u8*>(dst), len);
    else
        plain_fill_64(val, static_cast<u8*>(dst), len);
}

}  // namespace

void ownsFillKernel_8u(uint8_t val, void* dst, std::size_t len) { fill_kernel(val, dst, len); }
void ownsFillKernel_16u(uint16_t val, void* dst, std::size_t len) { fill_kernel(val, dst, len); }
void ownsFillKernel_32u(uint32_t val, void* dst, std::size_t len) { fill_kernel(val, dst, len); }

void ownsSetFill_8u(uint8_t val, void* dst, std::size_t len) { set_fill(val, dst, len); }
void ownsSetFill_16u(uint16_t val, void* dst, std::size_t len) { set_fill(val, dst, len); }
void ownsSetFill_32u(uint32_t val, void* dst, std::size_t len) { set_fill(val, dst, len); }

void ownsSetFill_64u(uint64_t val, void* dst, std::size_t len) { set_fill_64(val, dst, len); }

// clang-format off
const CacheDescriptor ownsCacheDescriptorTable[44] = {
    {0xec, 0xc3},                                                                          // 24 MB
    {0xeb, 0x93},                                                                          // 18 MB
    {0x4d, 0x16},                                                                          // 16 MB
    {0xea, 0x34}, {0x4c, 0x34},                                                            // 12 MB
    {0xe4, 0x15}, {0xde, 0x15}, {0x4b, 0x15}, {0x47, 0x15},                                // 8 MB
    {0x4e, 0x33}, {0x4a, 0x33},                                                            // 6 MB
    {0xe3, 0x14}, {0xdd, 0x14}, {0xd8, 0x14}, {0x49, 0x14}, {0x29, 0x14}, {0x46, 0x14},    // 4 MB
    {0x48, 0x32},                                                                          // 3 MB
    {0xe2, 0x13}, {0xdc, 0x13}, {0xd7, 0x13}, {0xd2, 0x13}, {0x25, 0x13}, {0x7d, 0x13},
        {0x85, 0x13}, {0x45, 0x13},                                                        // 2 MB
    {0xd6, 0x12}, {0xd1, 0x12}, {0x23, 0x12}, {0x87, 0x12}, {0x7c, 0x12}, {0x78, 0x12},
        {0x84, 0x12}, {0x44, 0x12},                                                        // 1 MB
    {0xd0, 0x11}, {0x22, 0x11}, {0x7b, 0x11}, {0x80, 0x11}, {0x86, 0x11}, {0x3e, 0x11},
        {0x7f, 0x11}, {0x83, 0x11}, {0x43, 0x11},                                          // 512 KB
    {0x00, 0x00},
};
// clang-format on

CpuidRegs machine_cpuid(uint32_t leaf) {
    CpuidRegs r{};
    __cpuid_count(leaf, 0, r.eax, r.ebx, r.ecx, r.edx);
    return r;
}

int descriptor_cache_size(CpuidFn cpuid) {
    // The leaf-2 descriptors decoded by the table are those of "GenuineIntel" processors.
    const CpuidRegs vendor = cpuid(0);
    if (vendor.ebx != 0x756e6547 || vendor.edx != 0x49656e69 || vendor.ecx != 0x6c65746e) return 0;
    const CpuidRegs r = cpuid(2);
    if ((r.eax & 0xff) != 1) return 0;
    // Registers with bit 31 set hold no descriptors; byte 0 of EAX is the call count.
    uint8_t bytes[16];
    int count = 0;
    const uint32_t regs[4] = {r.eax, r.ebx, r.ecx, r.edx};
    for (int i = 0; i < 4; ++i) {
        if (regs[i] >> 31) continue;
        for (int j = i == 0 ? 1 : 0; j < 4; ++j) bytes[count++] = uint8_t(regs[i] >> (8 * j));
    }
    for (const CacheDescriptor* row = ownsCacheDescriptorTable; row->descriptor != 0; ++row)
        for (int k = 0; k < count; ++k)
            if (bytes[k] == row->descriptor) return int(descriptor_size(row->size_code));
    return 0;
}

bool set_fill_16byte_streams(std::size_t m, CpuidFn cpuid) {
    if (m <= kStreamMin16) return false;
    const int cache = descriptor_cache_size(cpuid);
    return cache > 0 && int64_t(m) > int64_t(cache >> 4);
}

namespace {

// The pretest of the exported fills of 1-, 2- and 4-byte elements: short fills inline, fills
// above 2 MB through the routine that may stream, the rest through the plain kernel.
template <class T>
__attribute__((always_inline)) inline void set_pretested(T val, void* dst, std::size_t len,
                                                        void (*large)(T, void*, std::size_t)) {
    constexpr std::size_t W = sizeof(T);
    const std::size_t b = len * W;
    if (b < 256 && (W == 1 || addr(dst) % W == 0))
        fill_short<W>(static_cast<u8*>(dst), b, broadcast(val));
    else if (b > kStreamMinBytes)
        large(val, dst, len);
    else
        fill_kernel(val, dst, len);
}

}  // namespace

void ownsSetFill_64fc(uint64_t lo, uint64_t hi, void* dst, std::size_t len, CpuidFn cpuid) {
    u8* d = static_cast<u8*>(dst);
    if (addr(d) & 7) {
        const __m128i v = _mm_set_epi64x((long long)hi, (long long)lo);
        for (std::size_t i = 0; i < len; ++i) store16(d + 16 * i, v);
        return;
    }
    __m128i v;
    std::size_t m = len;
    if (addr(d) & 8) {
        // The real part alone at the start and the imaginary part alone at the end; between
        // them the swapped pair from a 16-byte boundary lays down the same bytes.
        store8(d, lo);
        store8(d + 16 * len - 8, hi);
        if (len == 1) return;
        v = _mm_set_epi64x((long long)lo, (long long)hi);
        d += 8, m = len - 1;
    } else {
        v = _mm_set_epi64x((long long)hi, (long long)lo);
    }
    if (set_fill_16byte_streams(m, cpuid)) {
        for (std::size_t i = 0; i < m; ++i) stream16(d + 16 * i, v);
        _mm_sfence();
        return;
    }
    std::size_t i = 0;
    for (; m - i >= 4; i += 4) {
        u8* e = d + 16 * i;
        store16a(e, v), store16a(e + 16, v), store16a(e + 32, v), store16a(e + 48, v);
    }
    for (; i < m; ++i) store16a(d + 16 * i, v);
}

Status qrxsSet_8u(qrxs8u val, qrxs8u* dst, int len) {
    if (bad_args(dst, len)) return dst ? ErrSize : ErrNullPtr;
    set_pretested(val, dst, std::size_t(len), ownsSetFill_8u);
    return Success;
}

Status qrxsSet_16s(qrxs16s val, qrxs16s* dst, int len) {
    if (bad_args(dst, len)) return dst ? ErrSize : ErrNullPtr;
    set_pretested(uint16_t(val), dst, std::size_t(len), ownsSetFill_16u);
    return Success;
}

Status qrxsSet_16sc(qrxs16sc val, qrxs16sc* dst, int len) {
    if (bad_args(dst, len)) return dst ? ErrSize : ErrNullPtr;
    set_fill(std::bit_cast<uint32_t>(val), dst, std::size_t(len));
    return Success;
}

namespace {

Status set_4byte(uint32_t bits, void* dst, int len) {
    if (bad_args(dst, len)) return dst ? ErrSize : ErrNullPtr;
    set_pretested(bits, dst, std::size_t(len), ownsSetFill_32u);
    return Success;
}

Status set_8byte(uint64_t bits, void* dst, int len) {
    if (bad_args(dst, len)) return dst ? ErrSize : ErrNullPtr;
    set_fill_64(bits, dst, std::size_t(len));
    return Success;
}

Status set_16byte(uint64_t lo, uint64_t hi, void* dst, int len) {
    if (bad_args(dst, len)) return dst ? ErrSize : ErrNullPtr;
    ownsSetFill_64fc(lo, hi, dst, std::size_t(len));
    return Success;
}

}  // namespace

Status qrxsSet_32f(qrxs32f val, qrxs32f* dst, int len) {
    return set_4byte(std::bit_cast<uint32_t>(val), dst, len);
}
Status qrxsSet_32s(qrxs32s val, qrxs32s* dst, int len) { return set_4byte(uint32_t(val), dst, len); }

// The two pair fills take their value in different registers (two floats in one vector
// register, two integers in one general register), so each has its own entry over one fill.
Status qrxsSet_32fc(qrxs32fc val, qrxs32fc* dst, int len) {
    return set_8byte(std::bit_cast<uint64_t>(val), dst, len);
}
Status qrxsSet_32sc(qrxs32sc val, qrxs32sc* dst, int len) {
    return set_8byte(std::bit_cast<uint64_t>(val), dst, len);
}
Status qrxsSet_64f(qrxs64f val, qrxs64f* dst, int len) {
    return set_8byte(std::bit_cast<uint64_t>(val), dst, len);
}
Status qrxsSet_64s(qrxs64s val, qrxs64s* dst, int len) { return set_8byte(uint64_t(val), dst, len); }

Status qrxsSet_64fc(qrxs64fc val, qrxs64fc* dst, int len) {
    return set_16byte(std::bit_cast<uint64_t>(val.re), std::bit_cast<uint64_t>(val.im), dst, len);
}
Status qrxsSet_64sc(qrxs64sc val, qrxs64sc* dst, int len) {
    return set_16byte(uint64_t(val.re), uint64_t(val.im), dst, len);
}

}  // namespace qrxs
