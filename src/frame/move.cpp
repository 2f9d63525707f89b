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

inline void move64(const u8* s, u8* d) {
    __m256i a = load32(s), b = load32(s + 32);
    store32(d, a);
    store32(d + 32, b);
}

// Pieces of the sizes given by the bits of n (at most top), from the start.
inline void pieces_forward(const u8*& s, u8*& d, std::size_t n, std::size_t top) {
    if (top >= 64 && (n & 64)) move64(s, d), s += 64, d += 64;
    if (top >= 32 && (n & 32)) store32(d, load32(s)), s += 32, d += 32;
    if (n & 16) store16(d, load16(s)), s += 16, d += 16;
    if (n & 8) store8(d, load8(s)), s += 8, d += 8;
    if (n & 4) store4(d, load4(s)), s += 4, d += 4;
    if (n & 2) store2(d, load2(s)), s += 2, d += 2;
    if (n & 1) *d++ = *s++;
}

// Pieces of the sizes given by the bits of n (at most top), from the ends se and de downward.
inline void pieces_backward(const u8*& se, u8*& de, std::size_t n, std::size_t top) {
    if (top >= 64 && (n & 64)) se -= 64, de -= 64, move64(se, de);
    if (top >= 32 && (n & 32)) se -= 32, de -= 32, store32(de, load32(se));
    if (n & 16) se -= 16, de -= 16, store16(de, load16(se));
    if (n & 8) se -= 8, de -= 8, store8(de, load8(se));
    if (n & 4) se -= 4, de -= 4, store4(de, load4(se));
    if (n & 2) se -= 2, de -= 2, store2(de, load2(se));
    if (n & 1) *--de = *--se;
}

// Source below the destination: from the end toward the start.
void move_backward(const u8* s, u8* d, std::size_t n) {
    const u8* se = s + n;
    u8* de = d + n;
    if (n < 128) {
        pieces_backward(se, de, n, 64);
        return;
    }
    // Bring the end of dst to a 32-byte boundary.
    const std::size_t e = addr(de) & 31;
    pieces_backward(se, de, e, 16);
    n -= e;
    std::size_t blocks = n >> 6;
    for (; blocks >= 2; blocks -= 2) {
        move64(se - 64, de - 64);
        move64(se - 128, de - 128);
        se -= 128, de -= 128;
    }
    if (blocks) se -= 64, de -= 64, move64(se, de);
    pieces_backward(se, de, n & 63, 32);
}

// Source at or above the destination: from the start toward the end.
void move_forward_loop(const u8* s, u8* d, std::size_t n) {
    const std::size_t h = bytes_to_alignment(d, 32);
    pieces_forward(s, d, h, 16);
    n -= h;
    std::size_t blocks = n >> 6;
    for (; blocks >= 2; blocks -= 2) {
        move64(s, d);
        move64(s + 64, d + 64);
        s += 128, d += 128;
    }
    if (blocks) move64(s, d), s += 64, d += 64;
    pieces_forward(s, d, n & 63, 32);
}

template <std::size_t W>
Status move_elements(const void* src, void* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMoveEngine_8u(src, dst, std::size_t(len) * W);
    return Success;
}

}  // namespace

void ownsMoveEngine_8u(const void* src, void* dst, std::size_t n) {
    const u8* s = static_cast<const u8*>(src);
    u8* d = static_cast<u8*>(dst);
    if (addr(s) < addr(d)) {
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
    } else if (n >= 128) {
        move_forward_loop(s, d, n);
    } else {
        pieces_forward(s, d, n, 64);
    }
}

Status qrxsMove_8u(const qrxs8u* src, qrxs8u* dst, int len) { return move_elements<1>(src, dst, len); }
Status qrxsMove_16s(const qrxs16s* src, qrxs16s* dst, int len) { return move_elements<2>(src, dst, len); }
Status move_4byte(const void* src, void* dst, int len) { return move_elements<4>(src, dst, len); }
Status move_8byte(const void* src, void* dst, int len) { return move_elements<8>(src, dst, len); }
Status move_16byte(const void* src, void* dst, int len) { return move_elements<16>(src, dst, len); }

}  // namespace qrxs
