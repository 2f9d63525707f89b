// The pieces that the two paths of the half-precision conversions share: the F16C kernels
// (convert_half_f16c.cpp, the one file compiled for F16C) and the integer and single-precision
// ones (convert_half.cpp). Nothing here uses an F16C instruction.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "simd/vec.h"

namespace qrxs {

// Eight 32-bit lanes holding values 0..65535 (or saturated to 16 bits) as eight 16-bit words.
QRXS_ALWAYS_INLINE __m128i pack8_u16(__m256i v) {
    return _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}
QRXS_ALWAYS_INLINE __m128i pack8_i16(__m256i v) {
    return _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}
// Sixteen such lanes, a then b, as sixteen words in order.
QRXS_ALWAYS_INLINE __m256i pack16_u16(__m256i a, __m256i b) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xD8);
}
QRXS_ALWAYS_INLINE __m256i pack16_i16(__m256i a, __m256i b) {
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
}
QRXS_ALWAYS_INLINE __m256i join128(__m128i lo, __m128i hi) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// ---- half to 16s, scale factors from -14 up --------------------------------------------------
// From the exact single of a half (a NaN half made +0 beforehand): scaled by 2^-s (a power of
// two: exact), limited to the 16s range and converted, to nearest under the MXCSR (set by the
// caller) or by truncation. Beyond s = 17 every finite half gives 0, so s is limited to 20,
// where infinities still saturate by their sign.
struct HalfToIntScale {
    __m256 factor;
    bool scaled;
    bool nearest;
    HalfToIntScale(int scaleFactor, bool near) {
        const int s = scaleFactor < 20 ? scaleFactor : 20;
        scaled = s != 0;
        nearest = near;
        factor = _mm256_castsi256_ps(_mm256_set1_epi32((127 - s) << 23));
    }
    QRXS_ALWAYS_INLINE __m256i lanes(__m256 v) const {
        if (scaled) v = _mm256_mul_ps(v, factor);
        v = _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(-32768.0f)), _mm256_set1_ps(32767.0f));
        return nearest ? _mm256_cvtps_epi32(v) : _mm256_cvttps_epi32(v);
    }
};

// The 16-bit halves of a register with the NaNs made +0.
QRXS_ALWAYS_INLINE __m256i half_nan_to_zero16(__m256i h) {
    const __m256i em = _mm256_and_si256(h, _mm256_set1_epi16(0x7fff));
    return _mm256_andnot_si256(_mm256_cmpgt_epi16(em, _mm256_set1_epi16(0x7c00)), h);
}

}  // namespace qrxs
