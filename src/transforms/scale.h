// The scaling pass of the normalised transforms: len values multiplied in place by the scale
// factor their flag chose, one rounding each, as the elementwise product by a constant gives it.
#pragma once

#include "frame/common.h"

#pragma GCC visibility push(hidden)

namespace qrxs {

template <class T>
inline void scale_in_place(T scale, T* data, int len) {
    if constexpr (sizeof(T) == 4) qrxsMulC_32f_I(scale, data, len);
    else qrxsMulC_64f_I(scale, data, len);
}

}  // namespace qrxs

#pragma GCC visibility pop
