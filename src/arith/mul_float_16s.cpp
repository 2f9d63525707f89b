// Single-precision constant products stored as 16s: with a scale factor and rounding to
// nearest whatever the caller's mode, or in the caller's rounding mode without one.
#include <cstring>

#include "arith/mul_float.h"
#include "frame/fpenv.h"

namespace qrxs {
namespace {

// Sixteen results of one block: two 8-lane conversions packed with signed saturation; the
// in-lane pack leaves the quarters in the order 0, 2, 1, 3.
inline void store16(int16_t* dst, __m256i lo, __m256i hi) {
    __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(lo, hi), 0xd8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), packed);
}

// Elements before a 16-byte boundary of an even destination (none for an odd one, which
// runs unaligned), for vectors long enough to be worth it.
inline std::ptrdiff_t lead_in(const int16_t* dst, std::ptrdiff_t len) {
    if (len < 23 || (reinterpret_cast<std::uintptr_t>(dst) & 1) != 0) return 0;
    return std::ptrdiff_t(bytes_to_alignment(dst, 16) / 2);
}

// The clamp that makes a NaN 32767: minps returns its second operand when either is a NaN.
inline __m256 clamp_nan_high(__m256 p) {
    return _mm256_max_ps(_mm256_min_ps(p, _mm256_set1_ps(32767.0f)), _mm256_set1_ps(-32768.0f));
}
inline int16_t convert_nan_high(float p) {
    __m128 v = _mm_max_ss(_mm_min_ss(_mm_set_ss(p), _mm_set_ss(32767.0f)), _mm_set_ss(-32768.0f));
    return int16_t(_mm_cvtss_si32(v));
}

// Runs with the rounding field of MXCSR set to nearest; kept out of line and working through
// memory so that no product or conversion moves across the switch.
[[gnu::noinline]] void scaled_products(const float* src, float val, int16_t* dst, std::ptrdiff_t len) {
    const __m256 v = _mm256_set1_ps(val);
    std::ptrdiff_t i = 0;
    for (const std::ptrdiff_t p = lead_in(dst, len); i < p; ++i) dst[i] = convert_nan_high(src[i] * val);
    for (; i + 16 <= len; i += 16) {
        __m256 p0 = clamp_nan_high(_mm256_mul_ps(_mm256_loadu_ps(src + i), v));
        __m256 p1 = clamp_nan_high(_mm256_mul_ps(_mm256_loadu_ps(src + i + 8), v));
        store16(dst + i, _mm256_cvtps_epi32(p0), _mm256_cvtps_epi32(p1));
    }
    for (; i < len; ++i) dst[i] = convert_nan_high(src[i] * val);
}

// The upper clamp keeps a NaN (minps returns its second operand then), so a NaN converts to the
// integer indefinite 0x80000000 and saturates to -32768 like every large negative product.
inline __m256 clamp_keep_nan(__m256 p) { return _mm256_min_ps(_mm256_set1_ps(32767.0f), p); }
inline int16_t convert_keep_nan(float p) {
    int32_t r = _mm_cvtss_si32(_mm_min_ss(_mm_set_ss(32767.0f), _mm_set_ss(p)));
    return int16_t(r < -32768 ? -32768 : r);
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
    const uint32_t saved = ownsSetMxcsrRounding(0);
    scaled_products(src, val, dst, len);
    // Only the rounding field goes back; flags raised by the products stay.
    if ((saved & kMxcsrRounding) != 0) ownsSetMxcsr(saved, kMxcsrRounding);
}

void ownsMulC_Low_32f16s(const float* src, float val, int16_t* dst, std::ptrdiff_t len) {
    const __m256 v = _mm256_set1_ps(val);
    std::ptrdiff_t i = 0;
    for (const std::ptrdiff_t p = lead_in(dst, len); i < p; ++i) dst[i] = convert_keep_nan(src[i] * val);
    for (; i + 16 <= len; i += 16) {
        __m256 p0 = clamp_keep_nan(_mm256_mul_ps(_mm256_loadu_ps(src + i), v));
        __m256 p1 = clamp_keep_nan(_mm256_mul_ps(_mm256_loadu_ps(src + i + 8), v));
        store16(dst + i, _mm256_cvtps_epi32(p0), _mm256_cvtps_epi32(p1));
    }
    for (; i < len; ++i) dst[i] = convert_keep_nan(src[i] * val);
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
