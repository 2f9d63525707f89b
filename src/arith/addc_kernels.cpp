// Kernels of constant addition for 8u and 16-bit vectors, and the saturate-nonzero byte map.
#include "arith/addsub.h"
#include "arith/loops.h"
#include "arith/blocks.h"
#include "arith/int_bodies.h"

namespace qrxs {

using namespace blocks;
using namespace bodies;

// run2 expects two operands, so a vector of zeros fills the second place for this one-input map.
void ownsSatNonZero_8u(const uint8_t* src, uint8_t* dst, int len) {
    run2<1>(Ptr(src), splat8(0), dst, size_t(len), NonZero8u{});
}

// ---- 8u ---------------------------------------------------------------------------------

void ownsAddC_NoScale_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len) {
    // The constant is repeated across a vector and stands where the two-vector kernel passes its
    // second pointer. That lets the same NoScale8u body serve both kinds of addition.
    run2<1>(Ptr(src), splat8(val), dst, size_t(len), NoScale8u<Op::Add>{});
}

// Uses the same HalfAdd8u body as ownsAdd_Half_8u, but leaves the handling of the vector's ends to
// run2.
void ownsAddC_Half_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len) {
    run2<1>(Ptr(src), splat8(val), dst, size_t(len), HalfAdd8u{});
}

void ownsAddC_ScaleDown_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len, int s) {
    run2<1>(Ptr(src), splat8(val), dst, size_t(len), ScaleDown8u<Op::Add>(s));
}

void ownsAddC_ScaleUp_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len, int shift) {
    run2<1>(Ptr(src), splat8(val), dst, size_t(len), ScaleUp8u<Op::Add>(shift));
}

// ---- 16s and 16u ------------------------------------------------------------------------

void ownsAddC_NoScale_16s(const int16_t* src, int16_t val, int16_t* dst, int len) {
    // The cast to uint16_t only keeps the bit pattern, so -1 is repeated as 0xFFFF. Signed
    // treatment comes from the true argument of NoScale16. The length is doubled because run2
    // counts bytes.
    run2<2>(Ptr(src), splat16(uint16_t(val)), dst, 2 * size_t(len), NoScale16<true, Op::Add>{});
}

void ownsAddC_Half_16s(const int16_t* src, int16_t val, int16_t* dst, int len) {
    run2<2>(Ptr(src), splat16(uint16_t(val)), dst, 2 * size_t(len), HalfAdd16s{});
}

void ownsAddC_ScaleDown_16s(const int16_t* src, int16_t val, int16_t* dst, int len, int s) {
    run2<2>(Ptr(src), splat16(uint16_t(val)), dst, 2 * size_t(len), ScaleDown16<true, Op::Add>(s));
}

void ownsAddC_ScaleUp_16s(const int16_t* src, int16_t val, int16_t* dst, int len, int shift) {
    run2<2>(Ptr(src), splat16(uint16_t(val)), dst, 2 * size_t(len),
            ScaleUp16<true, Op::Add>(shift));
}

void ownsAddC_SatOnly_16s(const int16_t* src, int16_t val, int16_t* dst, int len) {
    run2<2>(Ptr(src), splat16(uint16_t(val)), dst, 2 * size_t(len), SatOnly16<true, Op::Add>{});
}

void ownsAddC_16u_Sfs(const uint16_t* src, uint16_t val, uint16_t* dst, int len, int s) {
    // scaled_16 chooses the scaling from s itself and takes the length in elements, so it must not
    // be doubled as in the run2 calls above.
    loops::scaled_16<false, bodies::Op::Add>(blocks::Ptr(src), blocks::splat16(val), dst, size_t(len), s);
}

}  // namespace qrxs
