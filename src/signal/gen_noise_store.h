// Stores of noise values by element type: x = mid + step * u (or the Gaussian y) formed in
// double precision and converted in the caller's rounding mode.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace qrxs::noise {

// Four doubles to the element type: 64f as they are, 32f rounded to single, 16s and 8u
// converted to 32-bit integers of which the low 16 or 8 bits are kept.
template <class T>
inline void store4(T* d, __m256d x);

template <>
inline void store4<double>(double* d, __m256d x) {
    _mm256_storeu_pd(d, x);
}
template <>
inline void store4<float>(float* d, __m256d x) {
    _mm_storeu_ps(d, _mm256_cvtpd_ps(x));
}
template <>
inline void store4<std::int16_t>(std::int16_t* d, __m256d x) {
    const __m128i i = _mm256_cvtpd_epi32(x);
    const __m128i lo = _mm_shuffle_epi8(i, _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1,
                                                         -1, -1, -1, -1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), lo);
}
template <>
inline void store4<std::uint8_t>(std::uint8_t* d, __m256d x) {
    const __m128i i = _mm256_cvtpd_epi32(x);
    const __m128i lo = _mm_shuffle_epi8(i, _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1,
                                                         -1, -1, -1, -1, -1));
    const std::uint32_t w = std::uint32_t(_mm_cvtsi128_si32(lo));
    std::memcpy(d, &w, 4);
}

// One double to the element type, as store4 does for each lane.
template <class T>
inline T convert1(double x) {
    if constexpr (sizeof(T) == 8) {
        return x;
    } else if constexpr (sizeof(T) == 4) {
        return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_set_sd(x)));
    } else {
        return T(_mm_cvtsd_si32(_mm_set_sd(x)));
    }
}

}  // namespace qrxs::noise
