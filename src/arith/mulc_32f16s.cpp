// Single-precision constant products stored as 16s: with a scale factor and rounding to
// nearest whatever the caller's mode, or in the caller's rounding mode without one.
#include <cstring>

#include "arith/mul_float.h"
#include "simd/echo.h"
#include "simd/elementwise.h"
#include "simd/fpstate.h"

namespace qrxs {
namespace {

// Eight 32-bit results narrowed with signed saturation, in order.
QRXS_ALWAYS_INLINE __m128i narrow16(__m256i v) {
    return _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

// The clamp that makes a NaN 32767: minps returns its second operand when either is a NaN.
struct NanHigh {
    QRXS_ALWAYS_INLINE __m128i operator()(__m256 x, __m256 v) const {
        const __m256 p = ordered::mul(x, v);
        const __m256 c = _mm256_max_ps(_mm256_min_ps(p, _mm256_set1_ps(32767.0f)), _mm256_set1_ps(-32768.0f));
        return narrow16(_mm256_cvtps_epi32(c));
    }
};

// The upper clamp keeps a NaN (minps returns its second operand then), so a NaN converts to the
// integer indefinite 0x80000000 and saturates to -32768 like every large negative product.
struct KeepNan {
    QRXS_ALWAYS_INLINE __m128i operator()(__m256 x, __m256 v) const {
        const __m256 p = ordered::mul(x, v);
        return narrow16(_mm256_cvtps_epi32(_mm256_min_ps(_mm256_set1_ps(32767.0f), p)));
    }
};

// The lanes past a partial block repeat its first element, so that no spare lane raises a
// flag that the elements would not.
template <class K>
QRXS_ALWAYS_INLINE void products(const float* src, float val, int16_t* dst, std::ptrdiff_t len) {
    simd::elementwise(K{}, size_t(len), simd::out(dst), simd::in_echo(src), simd::splat_whole(val));
}

// Runs with the rounding field of MXCSR set to nearest; kept out of line so that no product
// or conversion moves across the switch.
[[gnu::noinline]] void scaled_products(const float* src, float val, int16_t* dst, std::ptrdiff_t len) {
    products<NanHigh>(src, val, dst, len);
}

}  // namespace

void ownsMulC_32f16s_Sfs(const float* src, float val, int16_t* dst, std::ptrdiff_t len, int scaleFactor) {
    if (scaleFactor != 0) {
        const int s = scaleFactor < -127 ? -127 : scaleFactor > 126 ? 126 : scaleFactor;
        const uint32_t pattern = uint32_t(127 - s) << 23;  // 2^-s, a normal number
        float factor;
        std::memcpy(&factor, &pattern, sizeof factor);
        val = val * factor;  // in the caller's rounding mode
    }
    // Only the rounding field goes back; flags raised by the products stay.
    const FpGuard<FpRule::Nearest> nearest;
    scaled_products(src, val, dst, len);
}

void ownsMulC_Low_32f16s(const float* src, float val, int16_t* dst, std::ptrdiff_t len) {
    products<KeepNan>(src, val, dst, len);
}

Status qrxsMulC_32f16s_Sfs(const qrxs32f* src, qrxs32f val, qrxs16s* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMulC_32f16s_Sfs(src, val, dst, len, scaleFactor);
    return Success;
}

Status qrxsMulC_Low_32f16s(const qrxs32f* src, qrxs32f val, qrxs16s* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMulC_Low_32f16s(src, val, dst, len);
    return Success;
}

}  // namespace qrxs
