// Widening integer products: 16s by 16s into 32f and 8u by 8u into 16u. Neither can overflow:
// the exact products fit 32 and 16 bits.
#include "arith/mul_float.h"
#include "simd/elementwise.h"

namespace qrxs {
namespace {

// Eight exact 16s products as 32-bit lanes: the first factor sign-extended, the second
// zero-extended, so that vpmaddwd adds a*b and 0 * (the sign word) in each lane; converted
// to single precision in the caller's rounding mode.
struct Product16s32f {
    QRXS_ALWAYS_INLINE __m256 operator()(__m128i a, __m128i b) const {
        return _mm256_cvtepi32_ps(_mm256_madd_epi16(_mm256_cvtepi16_epi32(a), _mm256_cvtepu16_epi32(b)));
    }
};

// Sixteen bytes of each source widened to 16-bit lanes, the low half of each product kept
// (255 * 255 fits in 16 bits).
struct Product8u16u {
    QRXS_ALWAYS_INLINE __m256i operator()(__m128i a, __m128i b) const {
        return _mm256_mullo_epi16(_mm256_cvtepu8_epi16(a), _mm256_cvtepu8_epi16(b));
    }
};

// The ranges [s, s + n) of a byte source and [d, d + 2n) of the destination share a byte.
inline bool overlaps(const uint8_t* s, const uint16_t* dst, std::ptrdiff_t n) {
    const auto a = reinterpret_cast<std::uintptr_t>(s);
    const auto d = reinterpret_cast<std::uintptr_t>(dst);
    const auto un = std::uintptr_t(n);
    return a == d || (d > a && d - a < un) || (a > d && a - d < 2 * un);
}

// Destinations of 1 MiB and more (and half the largest cache) are streamed past the caches.
constexpr simd::Policy kStreamFrom1M{.stream_from = size_t(1) << 20};

}  // namespace

void ownsMul_16s32f(const int16_t* src1, const int16_t* src2, float* dst, std::ptrdiff_t len) {
    simd::elementwise<kStreamFrom1M>(Product16s32f{}, size_t(len), simd::out(dst), simd::in(src1), simd::in(src2));
}

// Where the destination overlaps a source the elements are computed one at a time in
// increasing order, so each reads what the earlier ones left.
void ownsMul_8u16u(const uint8_t* src1, const uint8_t* src2, uint16_t* dst, std::ptrdiff_t len) {
    if (overlaps(src1, dst, len) || overlaps(src2, dst, len)) {
        for (std::ptrdiff_t i = 0; i < len; ++i) dst[i] = uint16_t(unsigned(src1[i]) * unsigned(src2[i]));
        return;
    }
    simd::elementwise(Product8u16u{}, size_t(len), simd::out(dst), simd::in(src1), simd::in(src2));
}

Status qrxsMul_16s32f(const qrxs16s* src1, const qrxs16s* src2, qrxs32f* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMul_16s32f(src1, src2, dst, len);
    return Success;
}

Status qrxsMul_8u16u(const qrxs8u* src1, const qrxs8u* src2, qrxs16u* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMul_8u16u(src1, src2, dst, len);
    return Success;
}

}  // namespace qrxs
