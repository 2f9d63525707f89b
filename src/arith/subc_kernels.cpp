// Kernels of constant subtraction, src - val, for 8u and 16-bit vectors.
#include "arith/addsub.h"
#include "arith/loops.h"
#include "arith/blocks.h"
#include "arith/int_bodies.h"

namespace qrxs {

using namespace blocks;
using namespace bodies;

void ownsSubC_NoScale_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len) {
    // src is the first operand because the body computes a - b; swapping it with the splatted
    // constant would give val - src, the reverse operation. As in the two-vector kernels, the
    // caller guarantees valid pointers and a nonnegative len.
    run2<1>(Ptr(src), splat8(val), dst, size_t(len), NoScale8u<Op::Sub>{});
}

void ownsSubC_ScaleDown_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len, int s) {
    run2<1>(Ptr(src), splat8(val), dst, size_t(len), ScaleDown8u<Op::Sub>(s));
}

void ownsSubC_ScaleUp_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len, int shift) {
    run2<1>(Ptr(src), splat8(val), dst, size_t(len), ScaleUp8u<Op::Sub>(shift));
}

void ownsSubC_SatOnly_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len) {
    run2<1>(Ptr(src), splat8(val), dst, size_t(len), SatOnly8u<Op::Sub>{});
}

void ownsSubC_NoScale_16s(const int16_t* src, int16_t val, int16_t* dst, int len) {
    // The cast to uint16_t keeps the bit pattern, so -1 is splatted as 0xFFFF. The true argument
    // of the body makes the lanes signed again, and the length is once more in bytes.
    run2<2>(Ptr(src), splat16(uint16_t(val)), dst, 2 * size_t(len), NoScale16<true, Op::Sub>{});
}

void ownsSubC_ScaleDown_16s(const int16_t* src, int16_t val, int16_t* dst, int len, int s) {
    run2<2>(Ptr(src), splat16(uint16_t(val)), dst, 2 * size_t(len), ScaleDown16<true, Op::Sub>(s));
}

void ownsSubC_ScaleUp_16s(const int16_t* src, int16_t val, int16_t* dst, int len, int shift) {
    run2<2>(Ptr(src), splat16(uint16_t(val)), dst, 2 * size_t(len),
            ScaleUp16<true, Op::Sub>(shift));
}

void ownsSubC_SatOnly_16s(const int16_t* src, int16_t val, int16_t* dst, int len) {
    run2<2>(Ptr(src), splat16(uint16_t(val)), dst, 2 * size_t(len), SatOnly16<true, Op::Sub>{});
}

void ownsSubC_16u_Sfs(const uint16_t* src, uint16_t val, uint16_t* dst, int len, int s) {
    // Here val is already unsigned and needs no cast. The length is counted in elements, so
    // doubling it as in the 16s kernels would run past the end of both vectors.
    loops::scaled_16<false, bodies::Op::Sub>(blocks::Ptr(src), blocks::splat16(val), dst, size_t(len), s);
}

}  // namespace qrxs
