// Comparison sorts in place (qrxsSortAscend_*_I, qrxsSortDescend_*_I) and with the sorting
// permutation (qrxsSortIndexAscend_*_I, qrxsSortIndexDescend_*_I).
//
// The quicksort of compare_sort.h fixes where equal keys end up: the order of -0.0 and +0.0,
// and the indexes of equal keys. Where that cannot be seen, because equal keys are equal bit
// patterns (integer keys; floating keys without zeros and NaN), the in-place forms reach the
// same sorted sequence by byte digits instead (msd_radix.h); 8u vectors of 128 elements or more
// are counted.
#include <cstring>
#include <type_traits>

#include "frame/common.h"
#include "sort/compare_sort.h"
#include "sort/msd_radix.h"
#include "sort/sort.h"

namespace qrxs {

void ownsSortIndexRamp_32s(int32_t* dst, int32_t len) {
    for (int32_t k = 0; k < len; ++k) dst[k] = k;
}

namespace {

// Byte vectors of 128 elements or more: count the 256 values, then write each run as a fill.
template <bool kDescend>
void counting_sort_8u(uint8_t* x, int32_t len) {
    uint32_t count[256] = {};
    for (int32_t i = 0; i < len; ++i) ++count[x[i]];
    uint8_t* out = x;
    for (int v = 0; v < 256; ++v) {
        const int value = kDescend ? 255 - v : v;
        const uint32_t n = count[value];
        if (n != 0) {
            std::memset(out, value, n);
            out += n;
        }
    }
}

// The order-key type and kind of each element type.
template <class T>
struct KeyOf;
template <> struct KeyOf<qrxs16u> { using U = uint16_t; static constexpr radix::Kind kKind = radix::Kind::Unsigned; };
template <> struct KeyOf<qrxs16s> { using U = uint16_t; static constexpr radix::Kind kKind = radix::Kind::Signed; };
template <> struct KeyOf<qrxs32s> { using U = uint32_t; static constexpr radix::Kind kKind = radix::Kind::Signed; };
template <> struct KeyOf<qrxs32f> { using U = uint32_t; static constexpr radix::Kind kKind = radix::Kind::Float; };
template <> struct KeyOf<qrxs64f> { using U = uint64_t; static constexpr radix::Kind kKind = radix::Kind::Float; };

template <class T, bool kDescend>
Status sort_in_place(T* x, int len) {
    if (x == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (len == 1) return Success;
    constexpr bool kFloat = std::is_floating_point_v<T>;
    if constexpr (sizeof(T) == 1) {
        if (len >= 128) {
            counting_sort_8u<kDescend>(x, len);
            return Success;
        }
    } else {
        // Where equal keys are equal bit patterns the sorted sequence is the only result the
        // quicksort can have, and the radix path reaches it faster.
        bool unique = true;
        if constexpr (kFloat) unique = !msd::has_zero_or_nan(x, len);
        if (unique) {
            msd::sort_keys<typename KeyOf<T>::U, KeyOf<T>::kKind, kDescend>(x, len);
            return Success;
        }
    }
    sort::QuickSort<T, sort::NaturalOrder<T, kDescend>, kFloat, kDescend, false> qs(x, nullptr);
    qs.run(len, sort::quicksort_work_budget(len));
    return Success;
}

template <class T, bool kDescend>
Status sort_index(T* x, int* idx, int len) {
    if (x == nullptr || idx == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsSortIndexRamp_32s(idx, len);
    if (len == 1) return Success;
    constexpr bool kFloat = std::is_floating_point_v<T>;
    sort::QuickSort<T, sort::NaturalOrder<T, kDescend>, kFloat, kDescend, true> qs(x, idx);
    qs.run(len, sort::quicksort_work_budget(len));
    return Success;
}

}  // namespace

#define QRXS_SORT_FORMS(tag, T)                                                                     \
    Status qrxsSortAscend_##tag##_I(T* p, int len) { return sort_in_place<T, false>(p, len); }     \
    Status qrxsSortDescend_##tag##_I(T* p, int len) { return sort_in_place<T, true>(p, len); }     \
    Status qrxsSortIndexAscend_##tag##_I(T* p, int* idx, int len) {                                 \
        return sort_index<T, false>(p, idx, len);                                                   \
    }                                                                                               \
    Status qrxsSortIndexDescend_##tag##_I(T* p, int* idx, int len) { return sort_index<T, true>(p, idx, len); }

QRXS_SORT_FORMS(8u, qrxs8u)
QRXS_SORT_FORMS(16u, qrxs16u)
QRXS_SORT_FORMS(16s, qrxs16s)
QRXS_SORT_FORMS(32s, qrxs32s)
QRXS_SORT_FORMS(32f, qrxs32f)
QRXS_SORT_FORMS(64f, qrxs64f)

#undef QRXS_SORT_FORMS

}  // namespace qrxs
