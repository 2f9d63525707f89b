#include <cstdint>
#include <limits>

#include "frame/frame.h"
#include "qrxcore.h"

namespace qrxs {
namespace {

// 32-bit count: the byte count is formed in 64 bits and must not exceed 2^31 - 1.
template <int64_t Size>
void* alloc_elements(int len) {
    if (len <= 0) return nullptr;
    int64_t bytes = int64_t(len) * Size;
    if (bytes > std::numeric_limits<int32_t>::max()) return nullptr;
    return qrxMalloc(int(bytes));
}

// 64-bit count: the limit is tested without forming a product that could overflow.
template <int64_t Size>
void* alloc_elements_L(int64_t len) {
    if (len <= 0) return nullptr;
    if (len > std::numeric_limits<int64_t>::max() / Size) return nullptr;
    return qrxMalloc_L(len * Size);
}

}  // namespace

void* malloc_1byte(int len) { return alloc_elements<1>(len); }
void* malloc_2byte(int len) { return alloc_elements<2>(len); }
void* malloc_4byte(int len) { return alloc_elements<4>(len); }
void* malloc_8byte(int len) { return alloc_elements<8>(len); }
void* malloc_16byte(int len) { return alloc_elements<16>(len); }
void* malloc_1byte_L(int64_t len) { return alloc_elements_L<1>(len); }
void* malloc_2byte_L(int64_t len) { return alloc_elements_L<2>(len); }
void* malloc_4byte_L(int64_t len) { return alloc_elements_L<4>(len); }
void* malloc_8byte_L(int64_t len) { return alloc_elements_L<8>(len); }
void* malloc_16byte_L(int64_t len) { return alloc_elements_L<16>(len); }

void qrxsFree(void* ptr) { qrxFree(ptr); }

}  // namespace qrxs
