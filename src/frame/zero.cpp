// Zero: the AVX zero kernel, the byte string store for large vectors, and the exported Zero
// functions. Zeroing never streams and never asks for the cache size.
#include "frame/memory.h"
#include "frame/memory_kernels.h"

namespace qrxs {

using namespace mem;

namespace {

// Bytes above which qrxsZero_8u and the engine use the string store.
constexpr std::size_t kStringStoreMinBytes = 0x8000;
// Bytes above which the wider types use the string store.
constexpr std::size_t kStringStoreMinWide = 0x200000;

// The vector kernel, inlined into the exported functions so that short vectors pay for no
// further call.
__attribute__((always_inline)) inline void zero_kernel(void* dst, std::size_t n) {
    u8* d = static_cast<u8*>(dst);
    const __m256i z = _mm256_setzero_si256();
    if (n < 256) {
        fill_short<1>(d, n, z);
        return;
    }
    if (std::size_t mis = addr(d) & 31) {
        store32(d, z);
        d += 32 - mis, n -= 32 - mis;
    }
    fill_blocks_256<1>(d, n, z);
}

template <std::size_t W>
Status zero_elements(void* dst, int len) {
    if (bad_args(dst, len)) return dst ? ErrSize : ErrNullPtr;
    const std::size_t b = std::size_t(len) * W;
    if (b <= kStringStoreMinWide)
        zero_kernel(dst, b);
    else
        ownsZeroEngine_8u(dst, b);
    return Success;
}

}  // namespace

void ownsZeroKernel_8u(void* dst, std::size_t n) { zero_kernel(dst, n); }

void ownsZeroStringStore_8u(void* dst, std::size_t n) {
    DirectionFlagCleared cleared;
    __asm__ volatile("rep stosb" : "+D"(dst), "+c"(n) : "a"(0) : "memory");
}

void ownsZeroEngine_8u(void* dst, std::size_t n) {
    if (n > kStringStoreMinBytes)
        ownsZeroStringStore_8u(dst, n);
    else
        ownsZeroKernel_8u(dst, n);
}

Status qrxsZero_8u(qrxs8u* dst, int len) {
    if (bad_args(dst, len)) return dst ? ErrSize : ErrNullPtr;
    if (std::size_t(len) <= kStringStoreMinBytes)
        zero_kernel(dst, std::size_t(len));
    else
        ownsZeroEngine_8u(dst, std::size_t(len));
    return Success;
}

Status qrxsZero_16s(qrxs16s* dst, int len) { return zero_elements<2>(dst, len); }
Status zero_4byte(void* dst, int len) { return zero_elements<4>(dst, len); }
Status zero_8byte(void* dst, int len) { return zero_elements<8>(dst, len); }
Status zero_16byte(void* dst, int len) { return zero_elements<16>(dst, len); }

}  // namespace qrxs
