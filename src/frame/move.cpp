// Move: copies between arrays that may overlap, backward when the source lies below the
// destination and forward otherwise.
//
// Every piece is loaded whole before any of it is stored, and the pieces advance away from the
// bytes already written, so no source byte is overwritten before it has been read.
#include "frame/memory.h"
#include "frame/memory_kernels.h"

namespace qrxs {

using namespace mem;

namespace {

constexpr std::size_t kStringMoveMin = 0x8000;
constexpr std::size_t kForwardLoopMin = 0x4000;

// Source below the destination, n > 256: 64-byte blocks from the 32-byte aligned end of dst
// down, two blocks a round. The first 64 and the last 32 bytes of the source are loaded before
// anything is stored and stored last: they cover the head below the last block and the
// unaligned tail above the first, so no piece needs splitting.
void move_backward(const u8* s, u8* d, std::size_t n) {
    const __m256i h0 = load32(s), h1 = load32(s + 32), t = load32(s + n - 32);
    // k: bytes below the aligned end of dst still to move.
    std::size_t k = n - ((addr(d) + n) & 31);
    for (; k > 128; k -= 128) {
        __m256i v3 = load32(s + k - 32), v2 = load32(s + k - 64), v1 = load32(s + k - 96), v0 = load32(s + k - 128);
        store32(d + k - 32, v3), store32(d + k - 64, v2), store32(d + k - 96, v1), store32(d + k - 128, v0);
    }
    if (k > 64) {
        __m256i v1 = load32(s + k - 32), v0 = load32(s + k - 64);
        store32(d + k - 32, v1), store32(d + k - 64, v0);
    }
    store32(d + n - 32, t);
    store32(d, h0), store32(d + 32, h1);
}

// Source at or above the destination, n > 256: 64-byte blocks from the first 32-byte boundary
// of dst up, two blocks a round. The first 32 and the last 64 bytes of the source are loaded
// before anything is stored and stored last, covering the head and the tail.
void move_forward_loop(const u8* s, u8* d, std::size_t n) {
    const __m256i h = load32(s), t0 = load32(s + n - 64), t1 = load32(s + n - 32);
    std::size_t k = bytes_to_alignment(d, 32);
    for (; n - k > 128; k += 128) {
        __m256i v0 = load32(s + k), v1 = load32(s + k + 32), v2 = load32(s + k + 64), v3 = load32(s + k + 96);
        store32(d + k, v0), store32(d + k + 32, v1), store32(d + k + 64, v2), store32(d + k + 96, v3);
    }
    if (n - k > 64) {
        __m256i v0 = load32(s + k), v1 = load32(s + k + 32);
        store32(d + k, v0), store32(d + k + 32, v1);
    }
    store32(d + n - 64, t0), store32(d + n - 32, t1);
    store32(d, h);
}

template <std::size_t W>
Status move_elements(const void* src, void* dst, int len) {
    if (bad_args(src, dst, len)) return any_null(src, dst) ? ErrNullPtr : ErrSize;
    const std::size_t n = std::size_t(len) * W;
    // The engine's first step, inline so that short moves pay for no further call.
    if (n <= 256)
        move_short(static_cast<const u8*>(src), static_cast<u8*>(dst), n);
    else
        ownsMoveEngine_8u(src, dst, n);
    return Success;
}

}  // namespace

void ownsMoveEngine_8u(const void* src, void* dst, std::size_t n) {
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    if (n <= 256) {
        // Every byte is loaded before any is stored, whatever the overlap.
        move_short(s, d, n);
    } else if (addr(s) < addr(d)) {
        move_backward(s, d, n);
    } else if (n >= kStringMoveMin) {
        // The string moves process their units in ascending address order.
        ownsCopyStringMove_8u(s, d, n);
    } else if (n >= kForwardLoopMin) {
        move_forward_loop(s, d, n);
    } else if (addr(s) > addr(d) + 256) {
        // The kernel writes nothing it has not read yet when the source lies more than 256
        // bytes above the destination and n < 16384.
        ownsCopyKernel_8u(s, d, n);
    } else {
        move_forward_loop(s, d, n);
    }
}

Status qrxsMove_8u(const qrxs8u* src, qrxs8u* dst, int len) { return move_elements<1>(src, dst, len); }
Status qrxsMove_16s(const qrxs16s* src, qrxs16s* dst, int len) { return move_elements<2>(src, dst, len); }
Status move_4byte(const void* src, void* dst, int len) { return move_elements<4>(src, dst, len); }
Status move_8byte(const void* src, void* dst, int len) { return move_elements<8>(src, dst, len); }
Status move_16byte(const void* src, void* dst, int len) { return move_elements<16>(src, dst, len); }

}  // namespace qrxs
