// Radix index sorts (qrxsSortRadixIndexAscend_*, qrxsSortRadixIndexDescend_*) and their
// buffer-size queries.
//
// The keys are only read, through a byte stride of either sign. One pass counts every digit of
// every order key; each placement pass then carries 32-bit indexes, the first in index order and
// every later one in the order the previous pass left, reading each index's key again. The
// destination of the first pass is chosen so that the last pass always ends in pDstIndx.
#include <climits>

#include "frame/common.h"
#include "frame/memory.h"
#include "sort/radix.h"

namespace qrxs {

namespace {

using radix::Kind;

template <class U, Kind kKind, bool kDescend>
void radix_index_sort(const unsigned char* base, int64_t stride, int32_t* out_indexes, int32_t len,
                      unsigned char* buffer) {
    constexpr int kWidth = 8 * sizeof(U);
    using Plan = radix::Plan<kWidth>;
    using Key = radix::OrderKey<U, kKind, kDescend>;
    using W = radix::alias_t<uint32_t>;
    W* hist = reinterpret_cast<W*>(buffer);
    W* tmp = reinterpret_cast<W*>(buffer + radix::kPlanBytes<kWidth>);
    W* out = reinterpret_cast<W*>(out_indexes);
    auto order_key = [&](int64_t i) { return Key::to(radix::load_key<U>(base + i * stride)); };

    if constexpr (kWidth == 64) qrxsZero_8u(buffer, radix::kPlanBytes<kWidth>);
    else qrxsZero_32s(reinterpret_cast<qrxs32s*>(buffer), radix::kPlanWords<kWidth>);

    for (int32_t i = 0; i < len; ++i) {
        const U y = order_key(i);
        radix::for_each_pass<Plan::kPasses>([&](auto pass) {
            constexpr int p = decltype(pass)::value;
            ++hist[radix::region_offset<Plan>(p) + 1 + radix::digit<p, Plan>(y)];
        });
    }
    radix::for_each_pass<Plan::kPasses>([&](auto pass) {
        constexpr int p = decltype(pass)::value;
        radix::counts_to_positions(reinterpret_cast<uint32_t*>(hist + radix::region_offset<Plan>(p)),
                                   Plan::kDigits[p].bits);
    });

    radix::for_each_pass<Plan::kPasses>([&](auto pass) {
        constexpr int p = decltype(pass)::value;
        // Counting back from the last pass, which writes pDstIndx, the destinations alternate.
        W* dst = (Plan::kPasses - 1 - p) % 2 == 0 ? out : tmp;
        W* region = hist + radix::region_offset<Plan>(p);
        if constexpr (p == 0) {
            for (int32_t i = 0; i < len; ++i) dst[++region[radix::digit<p, Plan>(order_key(i))]] = uint32_t(i);
        } else {
            const W* src = (Plan::kPasses - p) % 2 == 0 ? out : tmp;
            // The keys are read in the previous pass's order, all over the vector: ask for each
            // a few dozen steps ahead.
            constexpr int32_t kAhead = 32;
            int32_t k = 0;
            for (; k + kAhead < len; ++k) {
                __builtin_prefetch(base + int64_t(src[k + kAhead]) * stride);
                const uint32_t j = src[k];
                dst[++region[radix::digit<p, Plan>(order_key(j))]] = j;
            }
            for (; k < len; ++k) {
                const uint32_t j = src[k];
                dst[++region[radix::digit<p, Plan>(order_key(j))]] = j;
            }
        }
    });
}

// Smallest accepted |stride| by key width: 64-bit keys accept 4 to 7 bytes, so that their
// keys overlap.
constexpr int smallest_stride(int key_bytes) { return key_bytes > 4 ? 4 : key_bytes; }

template <class U, Kind kKind, bool kDescend, class Len>
Status radix_index_form(const void* src, int stride, int* dst, Len len, qrxs8u* buffer) {
    if (src == nullptr || dst == nullptr || buffer == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (stride == INT_MIN || (stride < 0 ? -stride : stride) < smallest_stride(sizeof(U))) return ErrSize;
    if constexpr (sizeof(Len) > 4) {
        // Indexes, counts and positions are 32-bit words: refuse what the size query would.
        if (len > radix::largest_len(radix::kPlanBytes<8 * sizeof(U)>, 4)) return ErrSize;
    }
    radix_index_sort<U, kKind, kDescend>(static_cast<const unsigned char*>(src), stride, dst, int32_t(len),
                                         buffer);
    return Success;
}

}  // namespace

#define QRXS_RADIX_INDEX(tag, T, U, kind, suffix, Len)                                                   \
    Status qrxsSortRadixIndexAscend_##tag##suffix(const T* p, int stride, int* dst, Len len, qrxs8u* buf) { \
        return radix_index_form<U, Kind::kind, false>(p, stride, dst, len, buf);                        \
    }                                                                                                    \
    Status qrxsSortRadixIndexDescend_##tag##suffix(const T* p, int stride, int* dst, Len len, qrxs8u* buf) { \
        return radix_index_form<U, Kind::kind, true>(p, stride, dst, len, buf);                         \
    }

QRXS_RADIX_INDEX(8u, qrxs8u, uint8_t, Unsigned, , int)
QRXS_RADIX_INDEX(16u, qrxs16u, uint16_t, Unsigned, , int)
QRXS_RADIX_INDEX(16s, qrxs16s, uint16_t, Signed, , int)
QRXS_RADIX_INDEX(32u, qrxs32u, uint32_t, Unsigned, , int)
QRXS_RADIX_INDEX(32s, qrxs32s, uint32_t, Signed, , int)
QRXS_RADIX_INDEX(32f, qrxs32f, uint32_t, Float, , int)
QRXS_RADIX_INDEX(64u, qrxs64u, uint64_t, Unsigned, _L, int64_t)
QRXS_RADIX_INDEX(64s, qrxs64s, uint64_t, Signed, _L, int64_t)

#undef QRXS_RADIX_INDEX

// ---- Buffer sizes ----

namespace {

// Bytes of the histogram regions for a type code; 0 for a type the query does not accept.
int64_t index_plan_bytes(int type, bool wide) {
    switch (type) {
    case qrxsType8u:
        return wide ? 0 : radix::kPlanBytes<8>;
    case qrxsType16u:
    case qrxsType16s:
        return wide ? 0 : radix::kPlanBytes<16>;
    case qrxsType32u:
    case qrxsType32s:
    case qrxsType32f:
        return wide ? 0 : radix::kPlanBytes<32>;
    case qrxsType64s:
    case qrxsType64u:
        return wide ? radix::kPlanBytes<64> : 0;
    default:
        return 0;
    }
}

template <class Len>
Status radix_index_buffer_size(Len len, int type, Len* size, bool wide) {
    if (size == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const int64_t fixed = index_plan_bytes(type, wide);
    if (fixed == 0) {
        *size = 0;
        return ErrDataType;
    }
    // Every key width adds one 32-bit index per element, the 8u form included.
    if (len > radix::largest_len(fixed, 4)) return ErrSizeOverflow;
    *size = Len(fixed + 4 * int64_t(len));
    return Success;
}

}  // namespace

Status qrxsSortRadixIndexGetBufferSize(int len, int dataType, int* pSize) {
    return radix_index_buffer_size<int>(len, dataType, pSize, false);
}

Status qrxsSortRadixIndexGetBufferSize_L(int64_t len, int dataType, int64_t* pSize) {
    return radix_index_buffer_size<int64_t>(len, dataType, pSize, true);
}

}  // namespace qrxs
