// Saturation and THE rounding shift of the library: x * 2^-s rounded to nearest with ties to
// even, the step of every scale factor. One scalar form for any signed width and lane forms
// for 16- and 32-bit lanes; everything that rounds by a power of two uses these.
//
//   const RoundShift r = RoundShift::for32(s);      // once per call
//   v = round_shift_epi32(v, r);                     // per block, |v| + 2^(s-1) fits 32 bits
//   v = round_shift_epi32_any(v, r);                 // per block, any 32-bit v, s <= 32
//   int16_t y = saturate_cast<int16_t>(round_shift<int64_t>(x, s));
//   v = round_shift_epi64(v, RoundShift64(s));      // 64-bit lanes, any v, s <= 63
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

// x * 2^-1 rounded to nearest even on signed 32-bit lanes, for every x: floor(x / 2), plus 1
// where x is odd and floor(x / 2) is odd.
inline __m256i round_half_epi32(__m256i x) {
    const __m256i h = _mm256_srai_epi32(x, 1);
    return _mm256_add_epi32(h, _mm256_and_si256(_mm256_and_si256(x, h), _mm256_set1_epi32(1)));
}

// Arithmetic right shift of 64-bit lanes (AVX2 has none): a logical shift of x + 2^63, less
// 2^63 shifted alike; top = 2^63 >> s (logical).
inline __m256i sra_epi64(__m256i x, __m128i s, __m256i top) {
    const __m256i sign = _mm256_set1_epi64x(INT64_MIN);
    return _mm256_sub_epi64(_mm256_srl_epi64(_mm256_xor_si256(x, sign), s), top);
}

// The constants of a rounding shift of 64-bit lanes by s (1 <= s <= 63), formed once per call.
struct RoundShift64 {
    __m128i count, countM1;  // s, s - 1
    __m256i bias;            // 2^(s-1) - 1
    __m256i top;             // 2^63 >> (s - 1), for the arithmetic shift by s - 1
    explicit RoundShift64(int s)
        : count(_mm_cvtsi32_si128(s)),
          countM1(_mm_cvtsi32_si128(s - 1)),
          bias(_mm256_set1_epi64x((int64_t(1) << (s - 1)) - 1)),
          top(_mm256_set1_epi64x(int64_t(uint64_t(1) << 63 >> (s - 1)))) {}
};

// round_shift on signed 64-bit lanes for every x and 1 <= s <= 63, without overflow:
// (x >> 1) + ((x & 1) + bit s of x + 2^(s-1) - 1) / 2, then >> (s - 1).
inline __m256i round_shift_epi64(__m256i x, const RoundShift64& r) {
    const __m256i one = _mm256_set1_epi64x(1);
    const __m256i t = _mm256_add_epi64(_mm256_and_si256(x, one), _mm256_and_si256(_mm256_srl_epi64(x, r.count), one));
    const __m256i add = _mm256_srli_epi64(_mm256_add_epi64(t, r.bias), 1);
    const __m256i half = _mm256_sub_epi64(_mm256_srli_epi64(_mm256_xor_si256(x, _mm256_set1_epi64x(INT64_MIN)), 1),
                                          _mm256_set1_epi64x(int64_t(1) << 62));
    return sra_epi64(_mm256_add_epi64(half, add), r.countM1, r.top);
}

// ---- Bounded rounding shift of 64-bit lanes ----------------------------------------------------
// The cheaper form for callers that keep their inputs in range: the plain formula
// (x + bit s of x + 2^(s-1) - 1) >> s, with no halving first. Precondition, for every lane:
// x + 2^(s-1) <= INT64_MAX (the negative side never overflows), e.g. inputs clamped to
// [-2^(31+s), (2^31 - 1) * 2^s] by a narrowing to 32 bits with s <= 32. Seven operations per
// block against thirteen of round_shift_epi64.

// The constants of a bounded rounding shift of 64-bit lanes by s (1 <= s <= 63).
struct RoundShift64Bounded {
    __m128i count;  // s
    __m256i one;    // 1 in every lane
    __m256i bias;   // 2^(s-1) - 1
    __m256i top;    // 2^63 >> s (logical), for the arithmetic shift by s
    explicit RoundShift64Bounded(int s)
        : count(_mm_cvtsi32_si128(s)),
          one(_mm256_set1_epi64x(1)),
          bias(_mm256_set1_epi64x((int64_t(1) << (s - 1)) - 1)),
          top(_mm256_set1_epi64x(int64_t(uint64_t(1) << 63 >> s))) {}
};

// round_shift on signed 64-bit lanes for 1 <= s <= 63 and x + 2^(s-1) <= INT64_MAX.
inline __m256i round_shift_epi64_bounded(__m256i x, const RoundShift64Bounded& r) {
    const __m256i odd = _mm256_and_si256(_mm256_srl_epi64(x, r.count), r.one);
    return sra_epi64(_mm256_add_epi64(_mm256_add_epi64(x, odd), r.bias), r.count, r.top);
}

}  // namespace qrxs
