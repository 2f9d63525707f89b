// Copy: the plain AVX kernel, the string moves, streaming and backward block copies, the
// byte-copy engine that chooses among them, and the exported Copy functions.
#include "frame/memory.h"
#include "frame/memory_kernels.h"
#include "qrxcore.h"

namespace qrxs {

using namespace mem;

namespace {

// Below this many bytes every copy stays in the plain kernel.
constexpr std::size_t kEngineMin = 0x8000;
// Above this many bytes the engine considers streaming.
constexpr std::size_t kStreamMin = 0x400000;
// From this many bytes the kernel copies 64-byte blocks from the end.
constexpr std::size_t kKernelBackwardMin = 0x4000;
// Destination page offsets less than this far above the source's take the backward copy.
constexpr uint32_t kPageOffsetNear = 0xa0;

// n < 256 bytes, by the bits of n from 128 down; each piece is loaded whole before it is
// stored. One test per group of pieces keeps the common whole-vector sizes short.
__attribute__((always_inline)) inline void copy_small(const u8* s, u8* d, std::size_t n) {
    if (n & 0xe0) {
        if (n & 128) {
            __m256i a = load32(s), b = load32(s + 32), c = load32(s + 64), e = load32(s + 96);
            store32(d, a), store32(d + 32, b), store32(d + 64, c), store32(d + 96, e);
            s += 128, d += 128;
        }
        if (n & 64) {
            __m256i a = load32(s), b = load32(s + 32);
            store32(d, a), store32(d + 32, b);
            s += 64, d += 64;
        }
        if (n & 32) {
            store32(d, load32(s));
            s += 32, d += 32;
        }
    }
    if (n & 0x1f) {
        if (n & 16) {
            store16(d, load16(s));
            s += 16, d += 16;
        }
        if (n & 8) {
            store8(d, load8(s));
            s += 8, d += 8;
        }
        if (n & 4) {
            store4(d, load4(s));
            s += 4, d += 4;
        }
        if (n & 2) {
            store2(d, load2(s));
            s += 2, d += 2;
        }
        if (n & 1) *d = *s;
    }
}

// n >= 16384 bytes to a 32-byte aligned dst: a possibly unaligned last 64 bytes first, then
// 64-byte blocks from the end (aligned loads when src is 32-byte aligned). Each block moves as
// two 32-byte halves: the full store width of the AVX processors, where four 16-byte moves
// halve the throughput.
template <bool AlignedSrc>
void copy_blocks_from_end(const u8* s, u8* d, std::size_t n) {
    if (std::size_t r = n & 63) {
        __m256i a = load32(s + n - 64), b = load32(s + n - 32);
        store32(d + n - 64, a), store32(d + n - 32, b);
        n -= r;
    }
    for (std::size_t k = n; k != 0; k -= 64) {
        const u8* p = s + k - 64;
        u8* q = d + k - 64;
        __m256i hi, lo;
        if constexpr (AlignedSrc) {
            hi = load32a(p + 32), lo = load32a(p);
        } else {
            hi = load32(p + 32), lo = load32(p);
        }
        store32a(q + 32, hi), store32a(q, lo);
    }
}

// 256-byte blocks to a 32-byte aligned dst, each as eight 32-byte moves from the top of the
// block down; then the rest below 256.
template <bool AlignedSrc>
void copy_blocks_256(const u8* s, u8* d, std::size_t n) {
    for (; n >= 256; n -= 256, s += 256, d += 256) {
#pragma GCC unroll 8
        for (int k = 7; k >= 0; --k) {
            const __m256i v = AlignedSrc ? load32a(s + 32 * k) : load32(s + 32 * k);
            store32a(d + 32 * k, v);
        }
    }
    copy_small(s, d, n);
}

// 64-byte blocks of unaligned loads and aligned stores, two blocks a round; then the rest
// below 64. Each block moves as two 32-byte halves, the full load and store width.
void copy_blocks_64(const u8* s, u8* d, std::size_t n) {
    for (; n >= 128; n -= 128, s += 128, d += 128) {
        __m256i a = load32(s), b = load32(s + 32), c = load32(s + 64), e = load32(s + 96);
        store32a(d, a), store32a(d + 32, b), store32a(d + 64, c), store32a(d + 96, e);
    }
    if (n >= 64) {
        __m256i a = load32(s), b = load32(s + 32);
        store32a(d, a), store32a(d + 32, b);
        n -= 64, s += 64, d += 64;
    }
    copy_small(s, d, n);
}

inline void rep_movsb(const u8*& s, u8*& d, std::size_t n) {
    __asm__ volatile("rep movsb" : "+S"(s), "+D"(d), "+c"(n) : : "memory");
}
inline void rep_movsw(const u8*& s, u8*& d, std::size_t n) {
    __asm__ volatile("rep movsw" : "+S"(s), "+D"(d), "+c"(n) : : "memory");
}
inline void rep_movsd(const u8*& s, u8*& d, std::size_t n) {
    __asm__ volatile("rep movsl" : "+S"(s), "+D"(d), "+c"(n) : : "memory");
}

// Byte copy as the exported functions do it: the kernel below 32768 bytes (its short-vector
// step inline), else the engine.
__attribute__((always_inline)) inline void copy_bytes(const u8* s, u8* d, std::size_t n) {
    if (n < 256)
        move_short(s, d, n);
    else if (n < kEngineMin)
        ownsCopyKernel_8u(s, d, n);
    else
        ownsCopyEngine_8u(s, d, n);
}

// Copy of len elements of W bytes. Pieces of 2^31 - 32 bytes, as long as the byte count would
// pass 2^31 - 1, keep every engine call within the counts the engine has always served.
template <std::size_t W>
Status copy_elements(const void* src, void* dst, int len) {
    if (bad_args(src, dst, len)) return any_null(src, dst) ? ErrNullPtr : ErrSize;
    constexpr std::size_t kPiece = 0x7fffffe0;
    constexpr std::size_t kMaxCount = 0x7fffffff / W;
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    std::size_t count = std::size_t(len);
    while (count > kMaxCount) {
        copy_bytes(s, d, kPiece);
        s += kPiece, d += kPiece;
        count -= kPiece / W;
    }
    copy_bytes(s, d, count * W);
    return Success;
}

}  // namespace

void ownsCopyKernel_8u(const void* src, void* dst, std::size_t n) {
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    if (n < 256) {
        move_short(s, d, n);
        return;
    }
    if (std::size_t mis = addr(d) & 31) {
        // The bytes between dst + 32 - mis and dst + 32 are written twice with the same values.
        store32(d, load32(s));
        const std::size_t adv = 32 - mis;
        s += adv, d += adv, n -= adv;
    }
    const std::uintptr_t sa = addr(s);
    if ((sa & 31) == 0) {
        if (n >= kKernelBackwardMin)
            copy_blocks_from_end<true>(s, d, n);
        else
            copy_blocks_256<true>(s, d, n);
    } else if (n >= kKernelBackwardMin) {
        copy_blocks_from_end<false>(s, d, n);
    } else if ((sa & 15) == 0) {
        copy_blocks_256<false>(s, d, n);
    } else {
        copy_blocks_64(s, d, n);
    }
}

void ownsCopyStringMove_8u(const void* src, void* dst, std::size_t n) {
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    DirectionFlagCleared cleared;
    switch ((addr(s) ^ addr(d)) & 3) {
    case 0: {
        // Up to 3 leading bytes bring dst to a 4-byte boundary, then double words.
        const std::size_t head = (4 - (addr(d) & 3)) & 3;
        if (head & 1) *d++ = *s++;
        if (head & 2) store2(d, load2(s)), d += 2, s += 2;
        n -= head;
        rep_movsd(s, d, n >> 2);
        if (n & 2) store2(d, load2(s)), d += 2, s += 2;
        if (n & 1) *d = *s;
        break;
    }
    case 2:
        if (addr(d) & 1) *d++ = *s++, --n;
        rep_movsw(s, d, n >> 1);
        if (n & 1) *d = *s;
        break;
    default:
        rep_movsb(s, d, n);
        break;
    }
}

void ownsCopyStream64_8u(const void* src, void* dst, std::size_t n) {
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    for (std::size_t k = 0; k < n; k += 64) {
        __m256i a = load32(s + k), b = load32(s + k + 32);
        stream32(d + k, a), stream32(d + k + 32, b);
    }
}

void ownsCopyBackward64_8u(const void* src, void* dst, std::size_t n) {
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    for (std::size_t k = n; k != 0; k -= 64) {
        __m256i hi = load32(s + k - 32), lo = load32(s + k - 64);
        store32a(d + k - 32, hi), store32a(d + k - 64, lo);
    }
}

CopyPath copy_engine_path(const void* src, const void* dst, std::size_t n) {
    if (n < kEngineMin) return CopyPath::Kernel;
    if (n > kStreamMin) {
        int cache = 0;
        // A failed query only rules streaming out; a size of 0 streams every copy above 4 MB.
        if (qrxGetMaxCacheSizeB(&cache) == 0 && int64_t(n) >= int64_t(cache >> 1)) return CopyPath::Stream;
    }
    // The page offset of dst less that of src, as an unsigned 32-bit difference: a dst offset
    // below the source's wraps to a huge value.
    const uint32_t d = uint32_t(addr(dst) & 4095) - uint32_t(addr(src) & 4095);
    return d >= kPageOffsetNear ? CopyPath::StringMove : CopyPath::Backward;
}

void ownsCopyEngine_8u(const void* src, void* dst, std::size_t n) {
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    switch (copy_engine_path(src, dst, n)) {
    case CopyPath::Kernel:
        ownsCopyKernel_8u(s, d, n);
        break;
    case CopyPath::Stream: {
        if (std::size_t h = bytes_to_alignment(d, 64)) {
            ownsCopyKernel_8u(s, d, h);
            s += h, d += h, n -= h;
        }
        const std::size_t blocks = n & ~std::size_t(63);
        ownsCopyStream64_8u(s, d, blocks);
        if (std::size_t r = n & 63) ownsCopyKernel_8u(s + blocks, d + blocks, r);
        _mm_sfence();
        break;
    }
    case CopyPath::StringMove:
        ownsCopyStringMove_8u(s, d, n);
        break;
    case CopyPath::Backward: {
        // The unaligned tail first, then 64-byte blocks down to the head, the head last.
        if (std::size_t t = (addr(d) + n) & 63) {
            ownsCopyKernel_8u(s + n - t, d + n - t, t);
            n -= t;
        }
        const std::size_t h = n & 63;
        ownsCopyBackward64_8u(s + h, d + h, n - h);
        if (h) ownsCopyKernel_8u(s, d, h);
        break;
    }
    }
}

Status qrxsCopy_8u(const qrxs8u* src, qrxs8u* dst, int len) {
    if (bad_args(src, dst, len)) return any_null(src, dst) ? ErrNullPtr : ErrSize;
    copy_bytes(src, dst, std::size_t(len));
    return Success;
}

Status qrxsCopy_16s(const qrxs16s* src, qrxs16s* dst, int len) { return copy_elements<2>(src, dst, len); }
Status copy_4byte(const void* src, void* dst, int len) { return copy_elements<4>(src, dst, len); }
Status copy_8byte(const void* src, void* dst, int len) { return copy_elements<8>(src, dst, len); }
Status copy_16byte(const void* src, void* dst, int len) { return copy_elements<16>(src, dst, len); }

}  // namespace qrxs
