// The draws of the noise generators in blocks, and the stores of their values by element type:
// x = mid + step * u (or the Gaussian y) formed in double precision and converted in the
// caller's rounding mode.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "signal/generators.h"

namespace qrxs::noise {

// Draws n values into u (a sequence of single draws), two at a time: the congruential word
// of the second draw of a pair comes from the first's word, and the pair advances it by
// L(L(x)) = 69069^2 x + 924302730, so the two chains overlap.
inline void draw_block(NoiseWords& g, std::int32_t* u, std::size_t n) {
    std::uint32_t lcg = g.lcg, s1 = g.swb1, s2 = g.swb2, s3 = g.swb3;
    std::int32_t borrow = g.borrow;
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const std::uint32_t l1 = lcg_step(lcg);
        lcg = (69069u * 69069u) * lcg + 924302730u;
        const std::uint32_t t1 = std::uint32_t(borrow) + s2 - s3;
        const std::int32_t b1 = std::int32_t(t1) >> 31;
        const std::uint32_t r1 = t1 + (std::uint32_t(b1) & (0u - 18u));
        const std::uint32_t t2 = std::uint32_t(b1) + s1 - s2;
        const std::int32_t b2 = std::int32_t(t2) >> 31;
        const std::uint32_t r2 = t2 + (std::uint32_t(b2) & (0u - 18u));
        borrow = b2;
        s3 = s1;
        s2 = r1;
        s1 = r2;
        u[i] = std::int32_t(r1 + l1);
        u[i + 1] = std::int32_t(r2 + lcg);
    }
    g = {lcg, s1, s2, s3, borrow};
    if (i < n) u[i] = noise_draw(g);
}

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
