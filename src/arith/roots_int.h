// Integer squares and roots through double precision: each element widened to a double (its
// square, product or root and the power of two of the scale factor stay exact or correctly
// rounded there), rounded to nearest with ties to even, clamped to the destination type and
// narrowed back. A kernel is a step over four doubles of adjacent elements.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <limits>

#include "simd/elementwise.h"

namespace qrxs::roots {

// 2^-sf in double for a scale factor already clamped to a range where it is exact.
inline double pow2(int e) { return __builtin_ldexp(1.0, e); }

QRXS_ALWAYS_INLINE __m256d round_even(__m256d v) {
    return _mm256_round_pd(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

// Eight 32-bit integer lanes through the step, clamped to [lo, hi].
template <class F>
QRXS_ALWAYS_INLINE __m256i eight(const F& f, __m256i x, __m256d lo, __m256d hi) {
    const auto one = [&](__m128i q) {
        const __m256d v = f(_mm256_cvtepi32_pd(q));
        return _mm256_cvtpd_epi32(_mm256_min_pd(_mm256_max_pd(v, lo), hi));
    };
    return _mm256_set_m128i(one(_mm256_extracti128_si256(x, 1)), one(_mm256_castsi256_si128(x)));
}

// The elementwise kernel: source lanes of S (8u, 16u, 16s or 32s), destination lanes of D.
template <class D, class S, class F>
struct ViaDouble {
    F f;
    __m256d lo = _mm256_set1_pd(double(std::numeric_limits<D>::min()));
    __m256d hi = _mm256_set1_pd(double(std::numeric_limits<D>::max()));

    template <class V>
    QRXS_ALWAYS_INLINE auto operator()(V x) const {
        const __m256i v = simd::to_int(x);
        if constexpr (sizeof(S) == 1 && sizeof(D) == 1) {  // 32 bytes
            __m256i g[4];
            for (int k = 0; k < 4; ++k) {
                const __m128i part = k < 2 ? _mm256_castsi256_si128(v) : _mm256_extracti128_si256(v, 1);
                const __m128i b = (k & 1) ? _mm_srli_si128(part, 8) : part;
                g[k] = eight(f, _mm256_cvtepu8_epi32(b), lo, hi);
            }
            const __m256i a = simd::narrow_sat<uint16_t>(g[0], g[1]), c = simd::narrow_sat<uint16_t>(g[2], g[3]);
            return simd::narrow_sat<uint8_t>(a, c);
        } else if constexpr (sizeof(S) == 2 && sizeof(D) == 2) {  // 16 halfwords
            const auto widen = [](__m128i h) {
                if constexpr (std::is_signed_v<S>) return _mm256_cvtepi16_epi32(h);
                else return _mm256_cvtepu16_epi32(h);
            };
            const __m256i g0 = eight(f, widen(_mm256_castsi256_si128(v)), lo, hi);
            const __m256i g1 = eight(f, widen(_mm256_extracti128_si256(v, 1)), lo, hi);
            return simd::narrow_sat<D>(g0, g1);
        } else {  // eight 32-bit sources to eight 16-bit results
            static_assert(sizeof(S) == 4 && sizeof(D) == 2);
            const __m256i g = eight(f, v, lo, hi);
            if constexpr (std::is_signed_v<D>)
                return _mm_packs_epi32(_mm256_castsi256_si128(g), _mm256_extracti128_si256(g, 1));
            else
                return _mm_packus_epi32(_mm256_castsi256_si128(g), _mm256_extracti128_si256(g, 1));
        }
    }
};

template <class D, class S, class F>
ViaDouble<D, S, F> via_double(F f) {
    return ViaDouble<D, S, F>{f};
}

}  // namespace qrxs::roots
