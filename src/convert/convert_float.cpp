// Integer to floating point and floating point to floating point.
//
// The widenings from 8, 16 and 24 bits (and from 32 bits to double) are exact; 32s to 32f and
// 64f to 32f round in the caller's MXCSR mode, 64s to 64f under the caller's x87 rounding
// control. No routine here changes the MXCSR.
#include <immintrin.h>

#include <cstring>

#include "convert/convert.h"
#include "convert/packed24.h"
#include "frame/bits.h"
#include "frame/fpenv.h"
#include "simd/elementwise.h"
#include "simd/fpstate_fields.h"

namespace qrxs {
namespace {

// The loop of these conversions: the shared elementwise driver with its default policy.
constexpr simd::Policy kWidenPolicy{};
// 32s64f measured fastest unaligned up to 2816 elements: the destination is brought to a block
// boundary only from there on.
constexpr simd::Policy kWiden32s64fPolicy{.long_from = 2817 * sizeof(double)};

// A block of integers sign- or zero-extended to 32-bit lanes by the signedness of S: 8 of them
// from an 8- or 16-byte block (8- and 16-bit S), or the 32-bit block itself.
template <class S>
QRXS_ALWAYS_INLINE __m256i to_epi32(__m128i v) {
    constexpr bool s = std::is_signed_v<S>;
    if constexpr (sizeof(S) == 1) return s ? _mm256_cvtepi8_epi32(v) : _mm256_cvtepu8_epi32(v);
    else return s ? _mm256_cvtepi16_epi32(v) : _mm256_cvtepu16_epi32(v);
}

// Integers to single precision, exact below 2^24 and rounded in the caller's mode above.
template <class S>
struct ToFloat {
    QRXS_ALWAYS_INLINE __m256 operator()(__m128i v) const { return _mm256_cvtepi32_ps(to_epi32<S>(v)); }
    QRXS_ALWAYS_INLINE __m256 operator()(__m256i v) const { return _mm256_cvtepi32_ps(v); }
};

// The same scaled by f (one rounding, the product's).
template <class S>
struct ToFloatScaled {
    float f;
    QRXS_ALWAYS_INLINE __m256 operator()(__m128i v) const {
        return _mm256_mul_ps(_mm256_cvtepi32_ps(to_epi32<S>(v)), _mm256_set1_ps(f));
    }
    QRXS_ALWAYS_INLINE __m256 operator()(__m256i v) const {
        return _mm256_mul_ps(_mm256_cvtepi32_ps(v), _mm256_set1_ps(f));
    }
};

// Packed 24-bit integers (in the high bytes of their lanes) to single precision.
template <bool Signed>
struct Packed24ToFloat {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256i v) const {
        return _mm256_cvtepi32_ps(Signed ? _mm256_srai_epi32(v, 8) : _mm256_srli_epi32(v, 8));
    }
};

// 16- or 32-bit integers to double precision, scaled by f (every product is exact).
template <class S, bool scaled>
struct ToDouble {
    double f;
    QRXS_ALWAYS_INLINE __m256d operator()(__m128i v) const {
        __m128i w = v;
        if constexpr (sizeof(S) == 2) w = _mm_cvtepi16_epi32(v);
        const __m256d d = _mm256_cvtepi32_pd(w);
        if constexpr (scaled) return _mm256_mul_pd(d, _mm256_set1_pd(f));
        else return d;
    }
};

struct FloatToDouble {
    QRXS_ALWAYS_INLINE __m256d operator()(__m128 v) const { return _mm256_cvtps_pd(v); }
};

// Limited to the largest finite single first (a NaN passes both limits: the minimum and
// maximum return their second operand when either is a NaN), then rounded in the caller's mode.
struct DoubleToFloat {
    QRXS_ALWAYS_INLINE __m128 operator()(__m256d v) const {
        const __m256d hi = _mm256_set1_pd(f64_from_bits(0x47efffffe0000000ull));
        const __m256d lo = _mm256_set1_pd(-f64_from_bits(0x47efffffe0000000ull));
        return _mm256_cvtpd_ps(_mm256_max_pd(lo, _mm256_min_pd(hi, v)));
    }
};

template <class S>
inline void widen_to_32f(const S* src, float* dst, int len) {
    simd::elementwise<kWidenPolicy>(ToFloat<S>{}, size_t(len), simd::out(dst), simd::in(src));
}

template <class S>
inline void widen_to_32f_scaled(const S* src, float* dst, int len, float f) {
    simd::elementwise<kWidenPolicy>(ToFloatScaled<S>{f}, size_t(len), simd::out(dst), simd::in(src));
}

inline int clamp_int(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

Status qrxsConvert_8s32f(const int8_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    widen_to_32f(src, dst, len);
    return Success;
}

Status qrxsConvert_8u32f(const uint8_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    widen_to_32f(src, dst, len);
    return Success;
}

Status qrxsConvert_16s32f(const int16_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    widen_to_32f(src, dst, len);
    return Success;
}

Status qrxsConvert_16u32f(const uint16_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    widen_to_32f(src, dst, len);
    return Success;
}

void ownsConvert_24s32f(const uint8_t* src, float* dst, int len) {
    simd::elementwise<kWidenPolicy>(Packed24ToFloat<true>{}, size_t(len), simd::out(dst), In24{src});
}

void ownsConvert_24u32f(const uint8_t* src, float* dst, int len) {
    simd::elementwise<kWidenPolicy>(Packed24ToFloat<false>{}, size_t(len), simd::out(dst), In24{src});
}

Status qrxsConvert_24s32f(const uint8_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsConvert_24s32f(src, dst, len);
    return Success;
}

Status qrxsConvert_24u32f(const uint8_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsConvert_24u32f(src, dst, len);
    return Success;
}

Status qrxsConvert_32s32f(const int32_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    widen_to_32f(src, dst, len);
    return Success;
}

Status qrxsConvert_32s64f(const int32_t* src, double* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    simd::elementwise<kWiden32s64fPolicy>(ToDouble<int32_t, false>{1.0}, size_t(len), simd::out(dst),
                                          simd::in(src));
    return Success;
}

void ownsConvert_64s64f(const int64_t* src, double* dst, int len) {
    // A 64-bit significand makes the integer load exact; the store to double is the only
    // rounding, under the caller's rounding control and exception masks.
    const X87ControlGuard x87(kX87PrecisionMask, kX87PrecisionMask);
    for (int i = 0; i < len; ++i) __asm__("fildq %1\n\tfstpl %0" : "=m"(dst[i]) : "m"(src[i]) : "st");
}

Status qrxsConvert_64s64f(const int64_t* src, double* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsConvert_64s64f(src, dst, len);
    return Success;
}

Status qrxsConvert_32f64f(const float* src, double* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    simd::elementwise<kWidenPolicy>(FloatToDouble{}, size_t(len), simd::out(dst), simd::in(src));
    return Success;
}

Status qrxsConvert_64f32f(const double* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    simd::elementwise<kWidenPolicy>(DoubleToFloat{}, size_t(len), simd::out(dst), simd::in(src));
    return Success;
}

Status qrxsConvert_16s32f_Sfs(const int16_t* src, float* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor == 0) {
        widen_to_32f(src, dst, len);
    } else if (scaleFactor <= -128) {
        // The factor overflows to +inf: every nonzero element becomes an infinity of its sign,
        // and zero stays +0 (the product would be a NaN).
        const float inf = f32_from_bits(0x7f800000u);
        for (int i = 0; i < len; ++i) dst[i] = src[i] == 0 ? 0.0f : src[i] > 0 ? inf : -inf;
    } else {
        // 2^-scaleFactor, a denormal from 127 on and +0 from 150 on.
        const uint32_t fb = scaleFactor <= 126 ? uint32_t(127 - scaleFactor) << 23
                            : scaleFactor <= 149 ? uint32_t(1) << (149 - scaleFactor)
                                                 : 0u;
        widen_to_32f_scaled(src, dst, len, f32_from_bits(fb));
    }
    return Success;
}

Status qrxsConvert_32s32f_Sfs(const int32_t* src, float* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor == 0) return qrxsConvert_32s32f(src, dst, len);
    // The clamp keeps every product normal and finite, so the product is exact.
    const int s = clamp_int(scaleFactor, -96, 126);
    widen_to_32f_scaled(src, dst, len, f32_from_bits(uint32_t(127 - s) << 23));
    return Success;
}

void ownsConvert_16s64f_Sfs(const int16_t* src, double* dst, int len, int scaleFactor) {
    const int s = clamp_int(scaleFactor, -1008, 1022);
    const double f = f64_from_bits(uint64_t(1023 - s) << 52);
    simd::elementwise<kWidenPolicy>(ToDouble<int16_t, true>{f}, size_t(len), simd::out(dst), simd::in(src));
}

Status qrxsConvert_16s64f_Sfs(const int16_t* src, double* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsConvert_16s64f_Sfs(src, dst, len, scaleFactor);
    return Success;
}

Status qrxsConvert_32s64f_Sfs(const int32_t* src, double* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const int s = clamp_int(scaleFactor, -992, 1022);
    if (scaleFactor == 0)
        simd::elementwise<kWidenPolicy>(ToDouble<int32_t, false>{1.0}, size_t(len), simd::out(dst), simd::in(src));
    else
        simd::elementwise<kWidenPolicy>(ToDouble<int32_t, true>{f64_from_bits(uint64_t(1023 - s) << 52)}, size_t(len),
                                        simd::out(dst), simd::in(src));
    return Success;
}

}  // namespace qrxs
