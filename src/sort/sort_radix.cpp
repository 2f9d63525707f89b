// In-place radix sorts (qrxsSortRadixAscend_*_I[_L], qrxsSortRadixDescend_*_I[_L]) and their
// buffer-size queries.
//
// 16-, 32- and 64-bit keys: one pass counts all digits of every key's order key at once; then
// one stable placement pass per digit moves order keys between the vector and a temporary array
// in the buffer, the last pass storing keys again. Long vectors of 32-bit keys place their top
// digit first and sort each bucket by its low digits (see radix_sort_top_first). An in-place
// sort's result is the one sorted sequence of bit patterns, whatever the order of the passes.
// 8u keys are counted and the vector rewritten as runs.
#include <cstring>

#include "frame/common.h"
#include "frame/memory.h"
#include "sort/msd_radix.h"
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

// 32-bit keys, from 512 Ki keys on: the top 11 bits are placed first, into the temporary array,
// so that each bucket (up to 1 Mi keys) is then sorted by its low bits while it stays in the
// caches; a larger bucket is split by the next 11 bits back into the vector first. Small buckets are finished by
// byte digits through a copy on the stack. The histogram regions of the buffer hold the top
// level's positions (2056 words), the second level's (2056) and the low digits' (1032), or two
// low digits (2056 + 1032) for a bucket sorted straight away.
inline constexpr int32_t kTopFirstMin = int32_t(1) << 19;
inline constexpr int32_t kCacheBucket = int32_t(1) << 20;

using W32 = radix::alias_t<uint32_t>;

// Positions of one region from its counts, the region zeroed first by the caller.
inline void positions(W32* region, int bits) {
    radix::counts_to_positions(reinterpret_cast<uint32_t*>(region), bits);
}

// Order keys in[0 .. m-1] (bits above `bits` all equal) are sorted into out[0 .. m-1] as keys,
// by one pass of the low `bits` (at most 11) through region (2^bits + 8 words).
template <class Key>
void place_low_digit(const W32* in, W32* out, int32_t m, int bits, W32* region) {
    std::memset(region, 0, 4 * std::size_t(radix::region_words(bits)));
    const uint32_t mask = (1u << bits) - 1;
    for (int32_t i = 0; i < m; ++i) ++region[1 + (in[i] & mask)];
    positions(region, bits);
    for (int32_t i = 0; i < m; ++i) out[++region[in[i] & mask]] = Key::from(in[i]);
}

// Sorts the order keys at keys[0 .. m-1], whose bits above low_bits (21 or 10) agree, and
// stores the keys at out[0 .. m-1]; keys serves as the scratch array.
template <class Key>
void sort_bucket(W32* keys, W32* out, int32_t m, int low_bits, W32* regions) {
    if (m <= msd::kSmallMax<uint32_t>) {
        if (m <= msd::kInsertionMax) msd::insertion_sort(keys, m);
        else msd::sort_small(reinterpret_cast<uint32_t*>(keys), m);
        for (int32_t i = 0; i < m; ++i) out[i] = Key::from(keys[i]);
        return;
    }
    if (low_bits == 10) {
        place_low_digit<Key>(keys, out, m, 10, regions);
        return;
    }
    // Bits 0-10 into out, bits 11-20 back into keys storing keys, then a copy.
    W32* r0 = regions;
    std::memset(r0, 0, 4 * std::size_t(radix::region_words(11)));
    for (int32_t i = 0; i < m; ++i) ++r0[1 + (keys[i] & 0x7FF)];
    positions(r0, 11);
    for (int32_t i = 0; i < m; ++i) out[++r0[keys[i] & 0x7FF]] = keys[i];
    W32* r1 = regions + radix::region_words(11);
    std::memset(r1, 0, 4 * std::size_t(radix::region_words(10)));
    for (int32_t i = 0; i < m; ++i) ++r1[1 + ((out[i] >> 11) & 0x3FF)];
    positions(r1, 10);
    for (int32_t i = 0; i < m; ++i) keys[++r1[(out[i] >> 11) & 0x3FF]] = Key::from(out[i]);
    std::memcpy(out, keys, 4 * std::size_t(m));
}

template <Kind kKind, bool kDescend>
void radix_sort_top_first(void* data, int32_t len, unsigned char* buffer) {
    using Key = radix::OrderKey<uint32_t, kKind, kDescend>;
    W32* x = static_cast<W32*>(data);
    W32* tmp = reinterpret_cast<W32*>(buffer + radix::kPlanBytes<32>);
    W32* top = reinterpret_cast<W32*>(buffer);
    W32* second = top + radix::region_words(11);
    W32* low = second + radix::region_words(11);

    // The vector is placed as two halves at once, each with positions of its own (the first
    // half's keys of a digit before the second half's, so the placement stays stable): skewed
    // keys, which keep hitting a few digits, then make two chains of counter updates, not one.
    // The second half's positions live in the second level's region until they are copied over.
    W32* first = top;
    W32* last = second;
    const int32_t half = len / 2;
    std::memset(first, 0, 4 * 2048);
    std::memset(last, 0, 4 * 2048);
    for (int32_t i = 0; i < half; ++i) {
        ++first[Key::to(x[i]) >> 21];
        ++last[Key::to(x[half + i]) >> 21];
    }
    for (int32_t i = 2 * half; i < len; ++i) ++last[Key::to(x[i]) >> 21];
    uint32_t sum = 0;
    for (int d = 0; d < 2048; ++d) {
        const uint32_t a = first[d], b = last[d];
        first[d] = sum - 1;
        last[d] = sum + a - 1;
        sum += a + b;
    }
    for (int32_t i = 0; i < half; ++i) {
        const uint32_t ya = Key::to(x[i]), yb = Key::to(x[half + i]);
        tmp[++first[ya >> 21]] = ya;
        tmp[++last[yb >> 21]] = yb;
    }
    for (int32_t i = 2 * half; i < len; ++i) {
        const uint32_t y = Key::to(x[i]);
        tmp[++last[y >> 21]] = y;
    }
    // Word d of the second half's positions now holds the last position of digit d.
    std::memcpy(top, last, 4 * 2048);
    int32_t start = 0;
    for (int d = 0; d < 2048; ++d) {
        const int32_t end = int32_t(top[d]) + 1;
        const int32_t m = end - start;
        if (m > 0 && m <= kCacheBucket) {
            sort_bucket<Key>(tmp + start, x + start, m, 21, second);
        } else if (m > 0) {
            W32* b = tmp + start;
            std::memset(second, 0, 4 * std::size_t(radix::region_words(11)));
            for (int32_t i = 0; i < m; ++i) ++second[1 + ((b[i] >> 10) & 0x7FF)];
            positions(second, 11);
            for (int32_t i = 0; i < m; ++i) x[start + ++second[(b[i] >> 10) & 0x7FF]] = b[i];
            int32_t s2 = 0;
            for (int d2 = 0; d2 < 2048; ++d2) {
                const int32_t e2 = int32_t(second[d2]) + 1;
                if (e2 > s2) {
                    // The bucket's order keys are in x; sort them into tmp, then copy back.
                    sort_bucket<Key>(x + start + s2, tmp + start + s2, e2 - s2, 10, low);
                    std::memcpy(x + start + s2, tmp + start + s2, 4 * std::size_t(e2 - s2));
                }
                s2 = e2;
            }
        }
        start = end;
    }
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
    else if (sizeof(U) == 4 && len >= kTopFirstMin) radix_sort_top_first<kKind, kDescend>(x, len, buffer);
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
    if (sizeof(U) == 4 && len >= kTopFirstMin) radix_sort_top_first<kKind, kDescend>(x, int32_t(len), buffer);
    else radix_sort_in_place<U, kKind, kDescend>(x, int32_t(len), buffer);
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
