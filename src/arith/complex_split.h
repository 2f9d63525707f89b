// The integer complex two-vector forms hand their 2 * len interleaved parts to the real form
// of the part type, whose count is a signed 32-bit value: lengths above 0x3ffffffe go over in
// calls of 0x3ffffffe complex elements (0x7ffffffc parts), then one call for the rest, if any.
#pragma once

#include <cstddef>

#include "frame/common.h"

namespace qrxs {

inline constexpr int kComplexChunk = 0x3ffffffe;

// call(first_complex_element, part_count) runs the real form on one piece and returns its
// status; the first nonzero status ends the loop. len < 1 is answered before any call.
template <class F>
Status split_complex(int len, F call) {
    if (len < 1) return ErrSize;
    if (len <= kComplexChunk) return call(0, 2 * len);
    size_t first = 0;
    int rest = len;
    Status st = Success;
    while (rest >= kComplexChunk) {
        st = call(first, 2 * kComplexChunk);
        if (st != Success) return st;
        first += size_t(kComplexChunk);
        rest -= kComplexChunk;
    }
    if (rest > 0) st = call(first, 2 * rest);
    return st;
}

// The part pointer of complex element `first` of a vector (null stays null).
template <class Part, class C>
inline Part* part_ptr(C* p, size_t first) {
    return p ? reinterpret_cast<Part*>(p) + 2 * first : nullptr;
}
template <class Part, class C>
inline const Part* part_ptr(const C* p, size_t first) {
    return p ? reinterpret_cast<const Part*>(p) + 2 * first : nullptr;
}

}  // namespace qrxs
