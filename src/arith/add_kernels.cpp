// Kernels of two-vector addition: 8u and 16-bit with scale factors, and the widening sums.
#include "arith/addsub.h"
#include "arith/loops.h"
#include "arith/blocks.h"
#include "arith/int_bodies.h"

namespace qrxs {

using namespace blocks;
using namespace bodies;

namespace {
// Widening len before the multiply keeps the byte count from overflowing int. A negative len would
// wrap to a huge count, so callers must pass a length of zero or more.
size_t bytes(int len, size_t esize) { return size_t(len) * esize; }
}  // namespace

// ---- 8u ---------------------------------------------------------------------------------

void ownsAdd_NoScale_8u(const uint8_t* a, const uint8_t* b, uint8_t* d, int len) {
    // run2 takes its length in bytes, not elements, and its template argument is the element size.
    // The 16-bit kernels below pass bytes(len, 2) for the same reason.
    run2<1>(Ptr(a), Ptr(b), d, bytes(len, 1), NoScale8u<Op::Add>{});
}

// Handles a piece shorter than a full vector: count limits both the loads and the store, so the
// bytes of d after the piece are left alone. ownsAdd_Half_8u uses it for its head and its tail.
void ownsAdd_HalfPartial_8u(const uint8_t* a, const uint8_t* b, uint8_t* d, int count) {
    const size_t n = size_t(count);
    store_partial(d, HalfAdd8u{}(load_partial(a, n), load_partial(b, n)), n);
}

// Aligns dst to 32 bytes with one partial piece, then runs whole 32-byte blocks.
void ownsAdd_Half_8u(const uint8_t* a, const uint8_t* b, uint8_t* d, int len) {
    size_t n = size_t(len);
    size_t head = bytes_to_alignment(d, 32);
    if (head) {
        // A vector that ends before the boundary is all head. With len 5 and d 20 bytes short of
        // alignment, head becomes 5, n drops to 0, and both the loop and the tail are skipped.
        if (head > n) head = n;
        ownsAdd_HalfPartial_8u(a, b, d, int(head));
        a += head, b += head, d += head, n -= head;
    }
    // The aligned store faults on an address that is not a multiple of 32, so this loop relies on
    // the head step above. Only d is aligned; a and b may sit anywhere, hence loadu. If the head
    // was cut short, n is already 0 and an unaligned d does not reach the store.
    for (; n >= 32; n -= 32, a += 32, b += 32, d += 32)
        _mm256_store_si256(reinterpret_cast<__m256i*>(d), HalfAdd8u{}(loadu(a), loadu(b)));
    if (n) ownsAdd_HalfPartial_8u(a, b, d, int(n));
}

void ownsAdd_ScaleDown_8u(const uint8_t* a, const uint8_t* b, uint8_t* d, int len, int s) {
    run2<1>(Ptr(a), Ptr(b), d, bytes(len, 1), ScaleDown8u<Op::Add>(s));
}

void ownsAdd_ScaleUp_8u(const uint8_t* a, const uint8_t* b, uint8_t* d, int len, int shift) {
    run2<1>(Ptr(a), Ptr(b), d, bytes(len, 1), ScaleUp8u<Op::Add>(shift));
}

void ownsAdd_SatOnly_8u(const uint8_t* a, const uint8_t* b, uint8_t* d, int len) {
    run2<1>(Ptr(a), Ptr(b), d, bytes(len, 1), SatOnly8u<Op::Add>{});
}

// ---- 16s and 16u ------------------------------------------------------------------------

void ownsAdd_NoScale_16s(const int16_t* a, const int16_t* b, int16_t* d, int len) {
    run2<2>(Ptr(a), Ptr(b), d, bytes(len, 2), NoScale16<true, Op::Add>{});
}

void ownsAdd_ScaleDown_16s(const int16_t* a, const int16_t* b, int16_t* d, int len, int s) {
    run2<2>(Ptr(a), Ptr(b), d, bytes(len, 2), ScaleDown16<true, Op::Add>(s));
}

void ownsAdd_ScaleUp_16s(const int16_t* a, const int16_t* b, int16_t* d, int len, int shift) {
    run2<2>(Ptr(a), Ptr(b), d, bytes(len, 2), ScaleUp16<true, Op::Add>(shift));
}

void ownsAdd_SatOnly_16s(const int16_t* a, const int16_t* b, int16_t* d, int len) {
    run2<2>(Ptr(a), Ptr(b), d, bytes(len, 2), SatOnly16<true, Op::Add>{});
}

void ownsAdd_NoScale_16u(const uint16_t* a, const uint16_t* b, uint16_t* d, int len) {
    run2<2>(Ptr(a), Ptr(b), d, bytes(len, 2), NoScale16<false, Op::Add>{});
}

void ownsAdd_16u_Sfs(const uint16_t* a, const uint16_t* b, uint16_t* d, int len, int s) {
    // The zero scale goes through run2 with a byte length, while scaled_16 takes the length in
    // elements. Keep the two units apart when changing either call.
    if (s == 0) ownsAdd_NoScale_16u(a, b, d, len);
    else loops::scaled_16<false, bodies::Op::Add>(blocks::Ptr(a), blocks::Ptr(b), d, size_t(len), s);
}

// ---- widening sums ----------------------------------------------------------------------

// The exact 32-bit sums of 8 elements converted to single precision (exact: |x| <= 65536).
void ownsAdd_16s32f(const int16_t* a, const int16_t* b, float* d, int len) {
    const size_t n = size_t(len);
    size_t i = 0;
    // Written as i + 8 <= n because n is unsigned: n - 8 would wrap for vectors shorter than 8 and
    // the loop would run past the end.
    for (; i + 8 <= n; i += 8) {
        // Both operands are widened before the add, so 32767 + 32767 gives 65534 instead of
        // wrapping in 16 bits.
        const __m256i x = _mm256_add_epi32(
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i))),
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
        _mm256_storeu_ps(d + i, _mm256_cvtepi32_ps(x));
    }
    for (; i < n; ++i) d[i] = float(int32_t(a[i]) + int32_t(b[i]));
}

// srcDst + src with signed 32-bit saturation; the sum overflows exactly where the wrapped
// sum's sign differs from the sign of the exact sum.
void ownsAdd_16s32s_I(const int16_t* src, int32_t* srcDst, int len) {
    const size_t n = size_t(len);
    // With a shift of 0 this body is just the saturating sum, so the vector loop agrees with the
    // 64-bit scalar tail below.
    const Shift32s<Op::Add> sat(0);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        const __m256i acc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(srcDst + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(srcDst + i), sat(acc, s));
    }
    // The sum is formed in 64 bits and then clamped: 2147483647 + 1 becomes 2147483648 and is
    // stored as 2147483647.
    for (; i < n; ++i) srcDst[i] = saturate_cast<int32_t>(int64_t(srcDst[i]) + src[i]);
}

// Unsigned 32-bit sums: a carry out (the wrapped sum below an operand) saturates.
void add_32u(const uint32_t* a, const uint32_t* b, uint32_t* d, size_t n) {
    run2<4>(Ptr(a), Ptr(b), d, 4 * n, [](__m256i x, __m256i y) {
        const __m256i r = _mm256_add_epi32(x, y);
        // AVX2 has no unsigned 32-bit greater-or-equal compare, so r >= x is tested as max(r, x)
        // == r. For x = 0xFFFFFFFF and y = 2, r wraps to 1, the maximum is x, and the lane of
        // no_carry is 0.
        const __m256i no_carry = _mm256_cmpeq_epi32(_mm256_max_epu32(r, x), r);
        // Lanes without a carry are ORed with 0 and keep r; lanes with one are ORed with all ones
        // and become 0xFFFFFFFF.
        return _mm256_or_si256(r, _mm256_andnot_si256(no_carry, ones()));
    });
}

// Bytes zero-extended and added; no sum exceeds 510.
void add_8u16u(const uint8_t* a, const uint8_t* b, uint16_t* d, size_t n) {
    size_t i = 0;
    // Each step reads 16 bytes from a and b but writes 32 bytes to d, since every sum takes two
    // bytes.
    for (; i + 16 <= n; i += 16) {
        const __m256i x = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)));
        const __m256i y = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_add_epi16(x, y));
    }
    for (; i < n; ++i) d[i] = uint16_t(a[i] + b[i]);
}

}  // namespace qrxs
