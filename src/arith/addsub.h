// Addition and subtraction: Abs, Add, AddC, AddProduct, AddProductC, Sub, SubC and SubCRev.
// The exported implementations and the internal kernels behind them. A kernel takes raw
// pointers, the constant where there is one, a count len >= 1 and the scale factor or shift
// of its case; it checks nothing, returns nothing and allows the destination to be the same
// vector as a source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/common.h"

namespace qrxs {

// ---- Map shared with the 8u multiplication ------------------------------------------------

// dst[i] = 255 for every nonzero src[i], 0 for a zero one. src may equal dst.
void ownsSatNonZero_8u(const uint8_t* src, uint8_t* dst, int len);

}  // namespace qrxs
