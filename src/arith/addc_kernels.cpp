// Kernels of constant addition and subtraction for 8u and 16-bit vectors.
#include "arith/addsub.h"
#include "arith/blocks.h"
#include "arith/int_bodies.h"

namespace qrxs {

using namespace blocks;
using namespace bodies;

void ownsSatNonZero_8u(const uint8_t* src, uint8_t* dst, int len) {
    run2<1>(Ptr(src), splat8(0), dst, size_t(len), NonZero8u{});
}

}  // namespace qrxs
