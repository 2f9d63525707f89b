// The kernels behind Copy, Move, Set and Zero, and the decisions that choose among them.
// Only the memory primitives themselves and their tests use these; other families go through
// frame/memory.h.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace qrxs {

// ---- byte-copy engine ----

// Plain AVX copy of n >= 1 bytes, any alignment. The arrays must not overlap, except that a
// source more than 256 bytes above the destination is safe for n < 16384.
void ownsCopyKernel_8u(const void* src, void* dst, std::size_t n);

// Copy of n bytes with the string-move instructions (double words, words or bytes, by the
// relative alignment of src and dst), ascending, under a cleared direction flag; the caller's
// flag is put back.
void ownsCopyStringMove_8u(const void* src, void* dst, std::size_t n);

// n a positive multiple of 64 and dst 64-byte aligned: non-temporal stores, no fence.
void ownsCopyStream64_8u(const void* src, void* dst, std::size_t n);

// n a positive multiple of 64 and dst + n 64-byte aligned: 64-byte blocks from the end.
void ownsCopyBackward64_8u(const void* src, void* dst, std::size_t n);

// The strategy the engine takes for n bytes. Copies above 4 MB ask qrxGetMaxCacheSizeB.
enum class CopyPath { Kernel, Stream, StringMove, Backward };
CopyPath copy_engine_path(const void* src, const void* dst, std::size_t n);

// ---- move ----

// Moves n >= 1 bytes between arrays that may overlap.
void ownsMoveEngine_8u(const void* src, void* dst, std::size_t n);

// ---- set ----

// Fills of len >= 1 elements of 1, 2, 4 and 8 bytes: ordinary stores, or non-temporal stores
// and a fence when the vector is large and exceeds the largest cache (set_fill_streams).
void ownsSetFill_8u(uint8_t val, void* dst, std::size_t len);
void ownsSetFill_16u(uint16_t val, void* dst, std::size_t len);
void ownsSetFill_32u(uint32_t val, void* dst, std::size_t len);
void ownsSetFill_64u(uint64_t val, void* dst, std::size_t len);

// Whether the fill of len elements of the given width (1, 2, 4 or 8) at dst streams. Asks
// qrxGetMaxCacheSizeB only once the size and alignment tests have passed.
bool set_fill_streams(std::size_t width, const void* dst, std::size_t len);

// The plain fills of 1-, 2- and 4-byte elements.
void ownsFillKernel_8u(uint8_t val, void* dst, std::size_t len);
void ownsFillKernel_16u(uint16_t val, void* dst, std::size_t len);
void ownsFillKernel_32u(uint32_t val, void* dst, std::size_t len);

// The result of one CPUID leaf.
struct CpuidRegs {
    uint32_t eax, ebx, ecx, edx;
};
using CpuidFn = CpuidRegs (*)(uint32_t leaf);
CpuidRegs machine_cpuid(uint32_t leaf);

// Rows (descriptor byte, size code) of the leaf-2 cache descriptors this library knows, by
// decreasing size, ended by a row with descriptor byte 0. Size = (code >> 4) << ((code & 15) + 18).
struct CacheDescriptor {
    uint8_t descriptor, size_code;
};
extern const CacheDescriptor ownsCacheDescriptorTable[44];

// The largest cache named by the processor's leaf-2 descriptors, in bytes, or 0 when the
// vendor is another, leaf 2 needs more than one call, or no descriptor is known.
int descriptor_cache_size(CpuidFn cpuid);

// Whether an aligned 16-byte fill of m elements streams: more than 65536 elements and more
// than the cache that the descriptors name holds. Reads the descriptors only beyond 65536.
bool set_fill_16byte_streams(std::size_t m, CpuidFn cpuid);

// Fill of len >= 1 elements of 16 bytes, lo at the lower address. Fills of more than 65536
// aligned elements ask cpuid for the cache descriptors and stream beyond that cache.
void ownsSetFill_64fc(uint64_t lo, uint64_t hi, void* dst, std::size_t len, CpuidFn cpuid = machine_cpuid);

// ---- zero ----

// Zeroes n >= 1 bytes: above 32768 with the string store, else with the vector kernel.
void ownsZeroEngine_8u(void* dst, std::size_t n);
void ownsZeroStringStore_8u(void* dst, std::size_t n);
void ownsZeroKernel_8u(void* dst, std::size_t n);

// ---- helpers shared by the kernels ----
namespace mem {

using u8 = unsigned char;
typedef uint16_t u16_any __attribute__((may_alias, aligned(1)));
typedef uint32_t u32_any __attribute__((may_alias, aligned(1)));
typedef uint64_t u64_any __attribute__((may_alias, aligned(1)));

inline __m256i load32(const u8* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline __m256i load32a(const u8* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
inline void store32(u8* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
inline void store32a(u8* p, __m256i v) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); }
inline void stream32(u8* p, __m256i v) { _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v); }
inline __m128i load16(const u8* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i load16a(const u8* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(u8* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline void store16a(u8* p, __m128i v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }
inline void stream16(u8* p, __m128i v) { _mm_stream_si128(reinterpret_cast<__m128i*>(p), v); }
inline uint64_t load8(const u8* p) { return *reinterpret_cast<const u64_any*>(p); }
inline void store8(u8* p, uint64_t v) { *reinterpret_cast<u64_any*>(p) = v; }
inline uint32_t load4(const u8* p) { return *reinterpret_cast<const u32_any*>(p); }
inline void store4(u8* p, uint32_t v) { *reinterpret_cast<u32_any*>(p) = v; }
inline uint16_t load2(const u8* p) { return *reinterpret_cast<const u16_any*>(p); }
inline void store2(u8* p, uint16_t v) { *reinterpret_cast<u16_any*>(p) = v; }

inline std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Stores the pattern p into B < 256 bytes at d, by the bits of B from 128 down to the element
// width W: 32-byte stores for 128, 64 and 32, then 16, 8, 4, 2 and 1 bytes of p.
template <std::size_t W>
__attribute__((always_inline)) inline void fill_small(u8* d, std::size_t b, __m256i p) {
    // One test per group of pieces keeps the common whole-vector sizes short.
    if (b & 0xe0) {
        if (b & 128) store32(d, p), store32(d + 32, p), store32(d + 64, p), store32(d + 96, p), d += 128;
        if (b & 64) store32(d, p), store32(d + 32, p), d += 64;
        if (b & 32) store32(d, p), d += 32;
    }
    if (b & 0x1f) {
        const __m128i q = _mm256_castsi256_si128(p);
        if (b & 16) store16(d, q), d += 16;
        const uint64_t v = uint64_t(_mm_cvtsi128_si64(q));
        if (W <= 8 && (b & 8)) store8(d, v), d += 8;
        if (W <= 4 && (b & 4)) store4(d, uint32_t(v)), d += 4;
        if (W <= 2 && (b & 2)) store2(d, uint16_t(v)), d += 2;
        if (W == 1 && (b & 1)) *d = u8(v);
    }
}

// Stores the pattern p into 1 <= b < 256 bytes at d, b a multiple of W: the largest piece
// that fits, once from the start and once ending at d + b. The two may overlap; every offset
// is a multiple of W, so the overlap receives the same bytes twice. Few branches and no loop
// keep short fills near their store cost.
template <std::size_t W>
__attribute__((always_inline)) inline void fill_short(u8* d, std::size_t b, __m256i p) {
    if (b > 32) {
        if (b <= 64) {
            store32(d, p), store32(d + b - 32, p);
        } else if (b <= 128) {
            store32(d, p), store32(d + 32, p);
            store32(d + b - 64, p), store32(d + b - 32, p);
        } else {
            store32(d, p), store32(d + 32, p), store32(d + 64, p), store32(d + 96, p);
            u8* e = d + b - 128;
            store32(e, p), store32(e + 32, p), store32(e + 64, p), store32(e + 96, p);
        }
        return;
    }
    const __m128i q = _mm256_castsi256_si128(p);
    if (b >= 16) {
        store16(d, q), store16(d + b - 16, q);
        return;
    }
    const uint64_t v = uint64_t(_mm_cvtsi128_si64(q));
    if constexpr (W <= 8) {
        if (b >= 8) {
            store8(d, v), store8(d + b - 8, v);
            return;
        }
    }
    if constexpr (W <= 4) {
        if (b >= 4) {
            store4(d, uint32_t(v)), store4(d + b - 4, uint32_t(v));
            return;
        }
    }
    if constexpr (W <= 2) {
        if (b >= 2) {
            store2(d, uint16_t(v)), store2(d + b - 2, uint16_t(v));
            return;
        }
    }
    if constexpr (W == 1) *d = u8(v);
}

// Stores p into b bytes at d, d a multiple of 32: 256-byte blocks of eight aligned 32-byte
// stores from the top of the block down, then the rest below 256.
template <std::size_t W>
inline void fill_blocks_256(u8* d, std::size_t b, __m256i p) {
    for (; b >= 256; b -= 256, d += 256)
#pragma GCC unroll 8
        for (int k = 7; k >= 0; --k) store32a(d + 32 * k, p);
    fill_small<W>(d, b, p);
}

// Whether the arguments of a vector function fail its checks: one test on the common path;
// the caller tells a null pointer (reported first) from a bad length afterwards.
__attribute__((always_inline)) inline bool bad_args(const void* a, const void* b, int len) {
    return __builtin_expect(int(a == nullptr) | int(b == nullptr) | int(len < 1), 0);
}
__attribute__((always_inline)) inline bool bad_args(const void* a, int len) {
    return __builtin_expect(int(a == nullptr) | int(len < 1), 0);
}

// Copies 1 <= n <= 256 bytes from s to d: every byte is loaded before any is stored (the
// largest piece that fits, once from the start and once ending at s + n, overlapping where n
// is not a power of two), so the arrays may overlap in either direction.
__attribute__((always_inline)) inline void move_short(const u8* s, u8* d, std::size_t n) {
    if (n >= 32) {
        if (n > 64) {
            if (n > 128) {
                __m256i a0 = load32(s), a1 = load32(s + 32), a2 = load32(s + 64), a3 = load32(s + 96);
                const u8* t = s + n - 128;
                __m256i b0 = load32(t), b1 = load32(t + 32), b2 = load32(t + 64), b3 = load32(t + 96);
                u8* e = d + n - 128;
                store32(d, a0), store32(d + 32, a1), store32(d + 64, a2), store32(d + 96, a3);
                store32(e, b0), store32(e + 32, b1), store32(e + 64, b2), store32(e + 96, b3);
            } else {
                __m256i a0 = load32(s), a1 = load32(s + 32), b0 = load32(s + n - 64), b1 = load32(s + n - 32);
                store32(d, a0), store32(d + 32, a1), store32(d + n - 64, b0), store32(d + n - 32, b1);
            }
        } else {
            __m256i a = load32(s), b = load32(s + n - 32);
            store32(d, a), store32(d + n - 32, b);
        }
        return;
    }
    if (n >= 16) {
        __m128i a = load16(s), b = load16(s + n - 16);
        store16(d, a), store16(d + n - 16, b);
    } else if (n >= 8) {
        uint64_t a = load8(s), b = load8(s + n - 8);
        store8(d, a), store8(d + n - 8, b);
    } else if (n >= 4) {
        uint32_t a = load4(s), b = load4(s + n - 4);
        store4(d, a), store4(d + n - 4, b);
    } else if (n >= 2) {
        uint16_t a = load2(s), b = load2(s + n - 2);
        store2(d, a), store2(d + n - 2, b);
    } else {
        *d = *s;
    }
}

// Clears the direction flag for the string instructions of one scope and sets it again at
// the end if the caller had it set. Nothing between construction and destruction may rely on
// the compiler's view of the flag, so the scope holds only the string instructions.
class DirectionFlagCleared {
public:
    DirectionFlagCleared() : was_set_((__builtin_ia32_readeflags_u64() & 0x400) != 0) {
        if (was_set_) __asm__ volatile("cld" ::: "memory");
    }
    ~DirectionFlagCleared() {
        if (was_set_) __asm__ volatile("std" ::: "memory");
    }
    DirectionFlagCleared(const DirectionFlagCleared&) = delete;
    DirectionFlagCleared& operator=(const DirectionFlagCleared&) = delete;

private:
    bool was_set_;
};

}  // namespace mem
}  // namespace qrxs
