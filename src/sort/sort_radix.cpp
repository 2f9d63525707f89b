// In-place radix sorts (qrxsSortRadixAscend_*_I[_L], qrxsSortRadixDescend_*_I[_L]) and their
// buffer-size queries.
//
// 16-, 32- and 64-bit keys: one pass counts all digits of every key's order key at once; then
// one stable placement pass per digit moves order keys between the vector and a temporary array
// in the buffer, the last pass storing keys again.
// 8u keys are counted and the vector rewritten as runs.
#include <cstring>

#include "frame/common.h"
#include "frame/memory.h"
#include "sort/radix.h"

namespace qrxs {

namespace {

using radix::Kind;

template <class U, Kind kKind, bool kDescend>
void radix_sort_in_place(void* data, int32_t len, unsigned char* buffer) {
    constexpr int kWidth = 8 * sizeof(U);
    using Plan = radix::Plan<kWidth>;
    using Key = radix::OrderKey<U, kKind, kDescend>;
    using A = radix::alias_t<U>;
    using W = radix::alias_t<uint32_t>;
    A* x = static_cast<A*>(data);
    A* tmp = reinterpret_cast<A*>(buffer + radix::kPlanBytes<kWidth>);
    W* hist = reinterpret_cast<W*>(buffer);

    qrxsZero_32s(reinterpret_cast<qrxs32s*>(buffer), radix::kPlanWords<kWidth>);

    for (int32_t i = 0; i < len; ++i) {
        const U y = Key::to(x[i]);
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

    // Pass p reads the vector when p is even and the temporary array when odd; the first pass
    // turns keys into order keys as it reads them, the last turns them back as it stores them.
    radix::for_each_pass<Plan::kPasses>([&](auto pass) {
        constexpr int p = decltype(pass)::value;
        constexpr bool kLast = p == Plan::kPasses - 1;
        const A* src = p % 2 == 0 ? x : tmp;
        A* dst = p % 2 == 0 ? tmp : x;
        W* region = hist + radix::region_offset<Plan>(p);
        for (int32_t i = 0; i < len; ++i) {
            const U y = p == 0 ? Key::to(src[i]) : src[i];
            const uint32_t pos = ++region[radix::digit<p, Plan>(y)];
            dst[pos] = kLast ? Key::from(y) : y;
        }
    });
    // Three passes end in the temporary array.
    if constexpr (Plan::kPasses % 2 == 1) copy_4byte(tmp, x, len);
}

template <bool kDescend>
void counting_sort_8u(uint8_t* x, int32_t len, unsigned char* buffer) {
    using W = radix::alias_t<uint32_t>;
    W* count = reinterpret_cast<W*>(buffer);
    qrxsZero_32s(reinterpret_cast<qrxs32s*>(buffer), 256);
    for (int32_t i = 0; i < len; ++i) ++count[kDescend ? 255 - x[i] : x[i]];
    uint8_t* out = x;
    for (int j = 0; j < 256; ++j) {
        const uint32_t n = count[j];
        if (n != 0) {
            std::memset(out, kDescend ? 255 - j : j, n);
            out += n;
        }
    }
}

template <class U, Kind kKind, bool kDescend>
Status radix_form(void* x, int32_t len, qrxs8u* buffer) {
    if (x == nullptr || buffer == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if constexpr (sizeof(U) == 1) counting_sort_8u<kDescend>(static_cast<uint8_t*>(x), len, buffer);
    else radix_sort_in_place<U, kKind, kDescend>(x, len, buffer);
    return Success;
}

// The _L forms count and place in 32-bit words, as their size query bounds every buffer below
// 2^31 bytes: a longer vector than that query serves is refused, never wrapped.
template <class U, Kind kKind, bool kDescend>
Status radix_form_l(void* x, int64_t len, qrxs8u* buffer) {
    if (x == nullptr || buffer == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    constexpr int kWidth = 8 * sizeof(U);
    if (len > radix::largest_len(radix::kPlanBytes<kWidth>, sizeof(U))) return ErrSize;
    radix_sort_in_place<U, kKind, kDescend>(x, int32_t(len), buffer);
    return Success;
}

}  // namespace

#define QRXS_RADIX_I(tag, T, U, kind)                                                                  \
    Status qrxsSortRadixAscend_##tag##_I(T* p, int len, qrxs8u* buf) {                                \
        return radix_form<U, Kind::kind, false>(p, len, buf);                                         \
    }                                                                                                  \
    Status qrxsSortRadixDescend_##tag##_I(T* p, int len, qrxs8u* buf) {                               \
        return radix_form<U, Kind::kind, true>(p, len, buf);                                          \
    }
#define QRXS_RADIX_I_L(tag, T, U, kind)                                                                \
    Status qrxsSortRadixAscend_##tag##_I_L(T* p, int64_t len, qrxs8u* buf) {                          \
        return radix_form_l<U, Kind::kind, false>(p, len, buf);                                       \
    }                                                                                                  \
    Status qrxsSortRadixDescend_##tag##_I_L(T* p, int64_t len, qrxs8u* buf) {                         \
        return radix_form_l<U, Kind::kind, true>(p, len, buf);                                        \
    }

QRXS_RADIX_I(8u, qrxs8u, uint8_t, Unsigned)
QRXS_RADIX_I(16u, qrxs16u, uint16_t, Unsigned)
QRXS_RADIX_I(16s, qrxs16s, uint16_t, Signed)
QRXS_RADIX_I(32u, qrxs32u, uint32_t, Unsigned)
QRXS_RADIX_I(32s, qrxs32s, uint32_t, Signed)
QRXS_RADIX_I(32f, qrxs32f, uint32_t, Float)
QRXS_RADIX_I(64f, qrxs64f, uint64_t, Float)
QRXS_RADIX_I_L(32s, qrxs32s, uint32_t, Signed)
QRXS_RADIX_I_L(32f, qrxs32f, uint32_t, Float)
QRXS_RADIX_I_L(64u, qrxs64u, uint64_t, Unsigned)
QRXS_RADIX_I_L(64s, qrxs64s, uint64_t, Signed)
QRXS_RADIX_I_L(64f, qrxs64f, uint64_t, Float)

#undef QRXS_RADIX_I
#undef QRXS_RADIX_I_L

// ---- Buffer sizes ----

namespace {

// Fixed and per-key bytes of the radix sorts' buffer for a type code; false for a type the
// query does not accept.
bool radix_buffer_terms(int type, bool wide, int64_t& fixed, int64_t& per_key) {
    switch (type) {
    case qrxsType8u:
        fixed = 1024, per_key = 1;
        return !wide;
    case qrxsType16u:
    case qrxsType16s:
        fixed = radix::kPlanBytes<16>, per_key = 2;
        return !wide;
    case qrxsType32u:
        fixed = radix::kPlanBytes<32>, per_key = 4;
        return !wide;
    case qrxsType32s:
    case qrxsType32f:
        fixed = radix::kPlanBytes<32>, per_key = 4;
        return true;
    case qrxsType64s:
    case qrxsType64u:
        fixed = radix::kPlanBytes<64>, per_key = 8;
        return wide;
    case qrxsType64f:
        fixed = radix::kPlanBytes<64>, per_key = 8;
        return true;
    default:
        return false;
    }
}

}  // namespace

Status qrxsSortRadixGetBufferSize(int len, int dataType, int* pSize) {
    if (pSize == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    int64_t fixed = 0, per_key = 0;
    if (!radix_buffer_terms(dataType, false, fixed, per_key)) {
        *pSize = 0;
        return ErrDataType;
    }
    if (len > radix::largest_len(fixed, per_key)) return ErrSizeOverflow;
    *pSize = int(fixed + per_key * len);
    return Success;
}

Status qrxsSortRadixGetBufferSize_L(int64_t len, int dataType, int64_t* pSize) {
    if (pSize == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    int64_t fixed = 0, per_key = 0;
    if (!radix_buffer_terms(dataType, true, fixed, per_key)) {
        *pSize = 0;
        return ErrDataType;
    }
    if (len > radix::largest_len(fixed, per_key)) return ErrSizeOverflow;
    *pSize = fixed + per_key * len;
    return Success;
}

}  // namespace qrxs
