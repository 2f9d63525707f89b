// Kernels of two-vector subtraction, src2 - src1: 8u and 16-bit with scale factors, and the
// widening difference into single precision.
#include "arith/addsub.h"
#include "arith/loops.h"
#include "arith/blocks.h"
#include "arith/int_bodies.h"

namespace qrxs {

using namespace blocks;
using namespace bodies;

// Every body computes a - b, so the minuend src2 goes first.

void ownsSub_NoScale_8u(const uint8_t* s1, const uint8_t* s2, uint8_t* d, int len) {
    // Neither the pointers nor len are checked here. A negative len would turn into a huge count
    // in the size_t conversion, so the caller must rule it out.
    run2<1>(Ptr(s2), Ptr(s1), d, size_t(len), NoScale8u<Op::Sub>{});
}

void ownsSub_ScaleDown_8u(const uint8_t* s1, const uint8_t* s2, uint8_t* d, int len, int s) {
    run2<1>(Ptr(s2), Ptr(s1), d, size_t(len), ScaleDown8u<Op::Sub>(s));
}

void ownsSub_ScaleUp_8u(const uint8_t* s1, const uint8_t* s2, uint8_t* d, int len, int shift) {
    run2<1>(Ptr(s2), Ptr(s1), d, size_t(len), ScaleUp8u<Op::Sub>(shift));
}

void ownsSub_SatOnly_8u(const uint8_t* s1, const uint8_t* s2, uint8_t* d, int len) {
    run2<1>(Ptr(s2), Ptr(s1), d, size_t(len), SatOnly8u<Op::Sub>{});
}

void ownsSub_NoScale_16s(const int16_t* s1, const int16_t* s2, int16_t* d, int len) {
    // For 16-bit elements the length goes in as 2 * len, the size of the vector in bytes.
    // Converting to size_t before doubling keeps a large len from overflowing int.
    run2<2>(Ptr(s2), Ptr(s1), d, 2 * size_t(len), NoScale16<true, Op::Sub>{});
}

void ownsSub_ScaleDown_16s(const int16_t* s1, const int16_t* s2, int16_t* d, int len, int s) {
    run2<2>(Ptr(s2), Ptr(s1), d, 2 * size_t(len), ScaleDown16<true, Op::Sub>(s));
}

void ownsSub_ScaleUp_16s(const int16_t* s1, const int16_t* s2, int16_t* d, int len, int shift) {
    run2<2>(Ptr(s2), Ptr(s1), d, 2 * size_t(len), ScaleUp16<true, Op::Sub>(shift));
}

void ownsSub_SatOnly_16s(const int16_t* s1, const int16_t* s2, int16_t* d, int len) {
    run2<2>(Ptr(s2), Ptr(s1), d, 2 * size_t(len), SatOnly16<true, Op::Sub>{});
}

void ownsSub_16u_Sfs(const uint16_t* s1, const uint16_t* s2, uint16_t* d, int len, int s) {
    // This loop takes the number of elements, so len is not doubled as it is for run2<2>. The
    // false argument selects unsigned elements: the bits 0x8000 mean 32768 here but -32768 in the
    // 16s kernels.
    loops::scaled_16<false, bodies::Op::Sub>(blocks::Ptr(s2), blocks::Ptr(s1), d, size_t(len), s);
}

// The exact differences of 8 elements converted to single precision (|x| <= 65535).
void ownsSub_16s32f(const int16_t* s1, const int16_t* s2, float* d, int len) {
    const size_t n = size_t(len);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        // Both operands are widened to 32 bits before subtracting, because 32767 - (-32768) =
        // 65535 does not fit in 16 bits.
        const __m256i x = _mm256_sub_epi32(
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s2 + i))),
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s1 + i))));
        // Differences this small lie far below 2^24, so the conversion to float is exact in any
        // rounding mode.
        _mm256_storeu_ps(d + i, _mm256_cvtepi32_ps(x));
    }
    // The last n % 8 elements use the same widened arithmetic, so a value does not depend on its
    // position: len = 11 takes one vector pass and three steps here.
    for (; i < n; ++i) d[i] = float(int32_t(s2[i]) - int32_t(s1[i]));
}

}  // namespace qrxs
