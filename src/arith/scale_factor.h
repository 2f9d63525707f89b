// The scale-factor rule of the integer functions (_Sfs, _ISfs): an exact integer result x is
// multiplied by 2^-scaleFactor, rounded to nearest with ties to even, and saturated to the
// result type. Every scale factor is valid. This header holds the scalar rule, the case split
// that lets a function pick a cheaper path per scale factor, and AVX2 lane helpers for the
// rounding shift.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <limits>
#include <type_traits>

namespace qrxs {

using int128 = __int128;

// v clamped to the range of T; V is any signed or unsigned integer type of up to 64 bits, or
// __int128.
template <class T, class V>
constexpr T saturate_cast(V v) {
    static_assert(std::is_integral_v<T>);
    constexpr int128 lo = int128(std::numeric_limits<T>::min());
    constexpr int128 hi = int128(std::numeric_limits<T>::max());
    const int128 w = int128(v);
    return w < lo ? T(lo) : (w > hi ? T(hi) : T(w));
}

// x * 2^-s rounded to nearest, ties to even, for 1 <= s < bit width of I:
// (x + ((x >> s) & 1) + 2^(s-1) - 1) >> s with an arithmetic shift. The caller guarantees
// that x + 2^(s-1) fits in I.
template <class I>
constexpr I round_shift(I x, int s) {
    static_assert(std::is_signed_v<I> || std::is_same_v<I, int128>);
    return (x + ((x >> s) & 1) + ((I(1) << (s - 1)) - 1)) >> s;
}

// The whole rule for one exact value x with |x| < 2^125 and any scale factor: T is the
// result type (any integer type of at most 64 bits).
template <class T>
constexpr T apply_scale_factor(int128 x, int32_t scaleFactor) {
    if (scaleFactor == 0) return saturate_cast<T>(x);
    if (scaleFactor > 0) {
        // |x| < 2^125 <= 2^(s-1) rounds to 0 (|x| / 2^s < 1/2) from s = 126 on.
        if (scaleFactor >= 126) return T(0);
        return saturate_cast<T>(round_shift<int128>(x, scaleFactor));
    }
    if (x == 0) return T(0);
    const int64_t n = -int64_t(scaleFactor);  // 1 .. 2^31
    constexpr int128 hi = int128(std::numeric_limits<T>::max());
    constexpr int128 lo = int128(std::numeric_limits<T>::min());
    if (n >= 64) return x > 0 ? T(hi) : T(lo);  // every nonzero x leaves a 64-bit type
    if (x > 0) return x > (hi >> n) ? T(hi) : T(x << n);
    // x < 0: x * 2^n >= lo exactly when x >= ceil(lo / 2^n) = -((-lo) >> n).
    return x < -((-lo) >> n) ? T(lo) : T(x * (int128(1) << n));
}

// How a function serves a scale factor. With the bounds of a function's exact results:
//   NoScale   s = 0:              saturate x;
//   Down      1 <= s <= lastDown: round, then saturate (lastDown is the largest s at which
//                                 some exact value still gives a nonzero result);
//   Zero      s > lastDown:       every result is 0;
//   Up        -lastUp <= s <= -1: x * 2^-s saturated (lastUp is the largest shift at which
//                                 some nonzero x still gives an unsaturated result);
//   SatOnly   s < -lastUp:        0 for x = 0, else the type's maximum or minimum by sign.
enum class ScaleCase { NoScale, Down, Zero, Up, SatOnly };

constexpr ScaleCase scale_case(int32_t scaleFactor, int lastDown, int lastUp) {
    if (scaleFactor == 0) return ScaleCase::NoScale;
    if (scaleFactor > 0) return scaleFactor <= lastDown ? ScaleCase::Down : ScaleCase::Zero;
    return scaleFactor >= -lastUp ? ScaleCase::Up : ScaleCase::SatOnly;
}

// ---- AVX2 lane helpers ------------------------------------------------------------------

// The constants of a rounding shift by s, formed once per call.
struct RoundShift {
    __m128i count;  // s, as a shift count
    __m128i countM1;  // s - 1
    __m256i one;    // 1 in every 32-bit lane (also usable for 16-bit lanes: see below)
    __m256i bias;   // 2^(s-1) - 1 in every lane

    static RoundShift for16(int s) {
        return {_mm_cvtsi32_si128(s), _mm_cvtsi32_si128(s - 1), _mm256_set1_epi16(1),
                _mm256_set1_epi16(int16_t((1 << (s - 1)) - 1))};
    }
    static RoundShift for32(int s) {
        return {_mm_cvtsi32_si128(s), _mm_cvtsi32_si128(s - 1), _mm256_set1_epi32(1),
                _mm256_set1_epi32(int32_t(uint32_t((uint64_t(1) << (s - 1)) - 1)))};
    }
};

// round_shift on signed 16-bit lanes (1 <= s <= 15, x + 2^(s-1) must fit 16 bits).
inline __m256i round_shift_epi16(__m256i x, const RoundShift& r) {
    const __m256i odd = _mm256_and_si256(_mm256_sra_epi16(x, r.count), r.one);
    return _mm256_sra_epi16(_mm256_add_epi16(_mm256_add_epi16(x, odd), r.bias), r.count);
}

// round_shift on signed 32-bit lanes (1 <= s <= 31, x + 2^(s-1) must fit 32 bits).
inline __m256i round_shift_epi32(__m256i x, const RoundShift& r) {
    const __m256i odd = _mm256_and_si256(_mm256_sra_epi32(x, r.count), r.one);
    return _mm256_sra_epi32(_mm256_add_epi32(_mm256_add_epi32(x, odd), r.bias), r.count);
}

// round_shift on signed 32-bit lanes for every x and 1 <= s <= 32, without overflow: x is
// halved first (x = 2h + l) and the low bit joins the addend, which then fits 32 unsigned
// bits: R(x, s) = (h + ((l + 2^(s-1) - 1 + b) >>> 1)) >> (s - 1), b = bit s of x.
inline __m256i round_shift_epi32_any(__m256i x, const RoundShift& r) {
    const __m256i h = _mm256_srai_epi32(x, 1);
    const __m256i l = _mm256_and_si256(x, r.one);
    const __m256i b = _mm256_and_si256(_mm256_sra_epi32(h, r.countM1), r.one);
    const __m256i addend =
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(l, r.bias), b), 1);
    return _mm256_sra_epi32(_mm256_add_epi32(h, addend), r.countM1);
}

}  // namespace qrxs
