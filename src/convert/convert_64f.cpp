// Double precision to 8-, 16-, 32- and 64-bit integers: x * 2^-scaleFactor rounded toward zero
// (mode 0), to nearest with ties to even (mode 1) or with ties away from zero (mode 2), then
// saturated. Ties away from zero are decided exactly, from the fraction that truncation drops.
#include <immintrin.h>

#include <cmath>
#include <cstring>
#include <type_traits>

#include "convert/convert.h"
#include "frame/bits.h"
#include "frame/fpenv.h"
#include "simd/elementwise.h"
#include "simd/elementwise_wide.h"
#include "simd/fpstate_fields.h"

namespace qrxs {
namespace {

// 2^-s, s = scaleFactor limited to [-1008, 1022], built in the exponent field.
inline double power_factor(int scaleFactor) {
    const int s = scaleFactor < -1008 ? -1008 : scaleFactor > 1022 ? 1022 : scaleFactor;
    return f64_from_bits(uint64_t(1023 - s) << 52);
}

template <class D>
inline constexpr double kMax = std::is_same_v<D, int8_t> ? 127.0 : std::is_same_v<D, uint8_t> ? 255.0
                               : std::is_same_v<D, int16_t> ? 32767.0 : std::is_same_v<D, uint16_t> ? 65535.0
                                                                                                 : 2147483647.0;
template <class D>
inline constexpr double kMin = std::is_signed_v<D> ? (std::is_same_v<D, int8_t> ? -128.0 : std::is_same_v<D, int16_t> ? -32768.0 : -2147483648.0) : 0.0;

// v rounded to the nearest integer with ties away from zero, exactly: the truncation plus one
// unit of v's sign when the dropped fraction is at least one half. Infinities and NaNs pass.
inline __m256d round_half_away(__m256d v) {
    const __m256d t = _mm256_round_pd(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256d frac = _mm256_and_pd(_mm256_sub_pd(v, t), _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffll)));
    const __m256d one = _mm256_or_pd(_mm256_and_pd(v, _mm256_set1_pd(-0.0)), _mm256_set1_pd(1.0));
    return _mm256_add_pd(t, _mm256_and_pd(_mm256_cmp_pd(frac, _mm256_set1_pd(0.5), _CMP_GE_OQ), one));
}

// Four doubles to four 32-bit integers, without the MXCSR: the factor is a normal power of two,
// so the product is exact or so small that every mode gives 0. A NaN is first made an
// infinity (negative in modes 0 and 1, which give the minimum for it, positive in mode 2,
// which gives the maximum), the value is limited to the range and rounded by an instruction
// that names its mode (mode 2 exactly, from the fraction that truncation drops), and the
// integral result converts without raising anything: no invalid-operation exception can
// arise, and the caller's register is neither read nor written.
template <class D, int Mode, bool Scaled>
inline __m128i to_int_lanes(__m256d x, __m256d f) {
    const __m256i xi = _mm256_castpd_si256(x);
    const __m256i nan = _mm256_cmpgt_epi64(_mm256_and_si256(xi, _mm256_set1_epi64x(0x7fffffffffffffffll)),
                                           _mm256_set1_epi64x(0x7ff0000000000000ll));
    const __m256i inf = _mm256_set1_epi64x(Mode == 2 ? 0x7ff0000000000000ll : int64_t(0xfff0000000000000ull));
    __m256d v = _mm256_castsi256_pd(_mm256_blendv_epi8(xi, inf, nan));
    if constexpr (Scaled) v = _mm256_mul_pd(v, f);
    v = _mm256_min_pd(_mm256_max_pd(v, _mm256_set1_pd(kMin<D>)), _mm256_set1_pd(kMax<D>));
    if constexpr (Mode == 0) v = _mm256_round_pd(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    if constexpr (Mode == 1) v = _mm256_round_pd(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    if constexpr (Mode == 2) v = round_half_away(v);
    return _mm256_cvttpd_epi32(v);
}

// The conversion kernel of one block of four: the lane arithmetic, then the packs to D; the
// driver runs it on whole and partial blocks alike.
template <class D, int Mode, bool Scaled>
struct ToInt {
    double factor;
    QRXS_ALWAYS_INLINE __m128i lanes(__m256d x) const { return to_int_lanes<D, Mode, Scaled>(x, _mm256_set1_pd(factor)); }
    QRXS_ALWAYS_INLINE __m128i operator()(__m256d x) const { return narrow_lanes4<D>(lanes(x)); }
    // Two blocks to 32-bit results, four to 16-bit ones: one register of each.
    QRXS_ALWAYS_INLINE __m256i wide(__m256d a, __m256d b) const {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(lanes(a)), lanes(b), 1);
    }
    QRXS_ALWAYS_INLINE __m256i wide(__m256d a, __m256d b, __m256d c, __m256d d) const {
        return narrow_lanes_wide<D>(wide(a, b), wide(c, d));
    }
};

template <class D, int Mode, bool Scaled>
__attribute__((noinline)) void convert_64f_kernel(const double* src, D* dst, int len, double factor) {
    const ToInt<D, Mode, Scaled> k{factor};
    if constexpr (sizeof(D) == 1)
        simd::elementwise(k, size_t(len), simd::out(dst), simd::in(src));
    else
        simd::elementwise_wide<(sizeof(D) == 4 ? 2 : 4)>(k, size_t(len), simd::out(dst), simd::in(src));
}

template <class D, int Mode>
void convert_64f_mode(const double* src, D* dst, int len, int scaleFactor) {
    if (scaleFactor == 0)
        convert_64f_kernel<D, Mode, false>(src, dst, len, 1.0);
    else
        convert_64f_kernel<D, Mode, true>(src, dst, len, power_factor(scaleFactor));
}

// Every mode rounds by its own instruction: the caller's rounding field does not matter.
template <class D>
void convert_64f_direct(const double* src, D* dst, int len, int mode, int scaleFactor) {
    if (mode == 1)
        convert_64f_mode<D, 1>(src, dst, len, scaleFactor);
    else if (mode == 0)
        convert_64f_mode<D, 0>(src, dst, len, scaleFactor);
    else
        convert_64f_mode<D, 2>(src, dst, len, scaleFactor);
}

}  // namespace

#define QRXS_CONVERT_64F_ROUTINES(tag, D)                                                                 \
    void ownsConvert_64f##tag##_Sfs(const double* src, D* dst, int len, int rndMode, int scaleFactor) {    \
        if (rndMode == 0 || rndMode == 1) convert_64f_direct(src, dst, len, rndMode, scaleFactor);          \
    }                                                                                                      \
    void ownsConvert_HalfAway_64f##tag##_Sfs(const double* src, D* dst, int len, int scaleFactor) {        \
        convert_64f_direct(src, dst, len, 2, scaleFactor);                                                 \
    }
QRXS_CONVERT_64F_ROUTINES(8s, int8_t)
QRXS_CONVERT_64F_ROUTINES(8u, uint8_t)
QRXS_CONVERT_64F_ROUTINES(16s, int16_t)
QRXS_CONVERT_64F_ROUTINES(16u, uint16_t)
QRXS_CONVERT_64F_ROUTINES(32s, int32_t)
#undef QRXS_CONVERT_64F_ROUTINES

namespace {

// Every mode other than 0 and 1 rounds with ties away from zero.
template <class D, class Routine, class HalfAway>
Status convert_64f_export(const double* src, D* dst, int len, qrxsRoundMode rndMode, int scaleFactor,
                          Routine routine, HalfAway half_away) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const int mode = round_mode_value(rndMode);
    if (mode == 0 || mode == 1)
        routine(src, dst, len, mode, scaleFactor);
    else
        half_away(src, dst, len, scaleFactor);
    return Success;
}

// ---- 64-bit results --------------------------------------------------------------------------

constexpr int64_t kMax64 = 0x7fffffffffffffffll;
constexpr int64_t kMin64 = -kMax64 - 1;

// floor(log2 |x|) of a finite nonzero double.
inline int64_t exponent_of(uint64_t b) {
    const uint64_t e = (b >> 52) & 0x7ff;
    if (e != 0) return int64_t(e) - 1023;
    return -1011 - int64_t(__builtin_clzll(b & 0x000fffffffffffffull));  // denormal: 2^-1074 * fraction
}

// Modes 0 and 1: x * 2^-scaleFactor, exact in the x87 unit with a 64-bit significand, stored
// as a 64-bit integer rounded to nearest even (the x87 rounding control, set by the caller)
// or truncated. Infinities, NaNs and magnitudes from 2^63 on saturate by the sign bit.
__attribute__((noinline)) void x87_64f64s(const double* src, int64_t* dst, int len, int nearest, int scaleFactor) {
    // 2^-scaleFactor in extended precision, for the scale factors that reach the multiplication.
    alignas(16) unsigned char scale[16] = {};
    const int64_t e2 = -int64_t(scaleFactor);
    const bool tiny = scaleFactor >= 1100;  // every finite element gives 0
    if (!tiny && e2 < 16000) {
        const uint64_t mant = 0x8000000000000000ull;
        const uint16_t se = uint16_t(16383 + e2);
        std::memcpy(scale, &mant, 8);
        std::memcpy(scale + 8, &se, 2);
    }
    for (int i = 0; i < len; ++i) {
        const double x = src[i];
        const uint64_t b = bits_of(x);
        const bool neg = (b >> 63) != 0;
        const uint64_t mag = b & 0x7fffffffffffffffull;
        int64_t r;
        if (mag >= 0x7ff0000000000000ull) {
            r = neg ? kMin64 : kMax64;
        } else if (mag == 0 || tiny) {
            r = 0;
        } else if (exponent_of(b) >= int64_t(scaleFactor) + 63) {
            r = neg ? kMin64 : kMax64;
        } else if (nearest) {
            __asm__("fldl %1\n\tfldt %2\n\tfmulp\n\tfistpll %0" : "=m"(r) : "m"(x), "m"(scale) : "st");
        } else {
            __asm__("fldl %1\n\tfldt %2\n\tfmulp\n\tfisttpll %0" : "=m"(r) : "m"(x), "m"(scale) : "st");
        }
        dst[i] = r;
    }
}

// Mode 2: ties away from zero, exactly; NaN gives the minimum whatever its sign, zero gives 0
// and infinities saturate by their sign at every scale factor.
void half_away_64f64s(const double* src, int64_t* dst, int len, int scaleFactor) {
    for (int i = 0; i < len; ++i) {
        const double x = src[i];
        const uint64_t b = bits_of(x);
        const bool neg = (b >> 63) != 0;
        const uint64_t mag = b & 0x7fffffffffffffffull;
        int64_t r;
        if (ownsIsNaN_64f(x)) {
            r = kMin64;
        } else if (mag == 0x7ff0000000000000ull) {
            r = neg ? kMin64 : kMax64;
        } else if (mag == 0) {
            r = 0;
        } else {
            const int64_t e = exponent_of(b) - int64_t(scaleFactor);  // 2^e <= |v| < 2^(e+1)
            if (e >= 63) {
                r = neg ? kMin64 : kMax64;
            } else if (e < -1) {
                r = 0;  // |v| < 1/2
            } else {
                const double v = std::ldexp(x, -scaleFactor);  // exact: v is normal
                const double t = std::trunc(v);
                const double a = std::fabs(v - t) >= 0.5 ? t + (neg ? -1.0 : 1.0) : t;
                r = int64_t(a);
            }
        }
        dst[i] = r;
    }
}

}  // namespace

void ownsConvert_64f64s_Sfs(const double* src, int64_t* dst, int len, int round, int scaleFactor) {
    // A 64-bit significand for the loop, and rounding to nearest for round 1 (the truncating
    // store of round 0 ignores the rounding control); the caller's word is restored.
    const X87ControlGuard x87(kX87PrecisionMask, kX87PrecisionMask | (round == 1 ? 0xc00u : 0u));
    x87_64f64s(src, dst, len, round == 1 ? 1 : 0, scaleFactor);
}

Status qrxsConvert_64f8s_Sfs(const double* src, int8_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    return convert_64f_export(src, dst, len, rndMode, scaleFactor, ownsConvert_64f8s_Sfs,
                              ownsConvert_HalfAway_64f8s_Sfs);
}

Status qrxsConvert_64f8u_Sfs(const double* src, uint8_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    return convert_64f_export(src, dst, len, rndMode, scaleFactor, ownsConvert_64f8u_Sfs,
                              ownsConvert_HalfAway_64f8u_Sfs);
}

Status qrxsConvert_64f16s_Sfs(const double* src, int16_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    return convert_64f_export(src, dst, len, rndMode, scaleFactor, ownsConvert_64f16s_Sfs,
                              ownsConvert_HalfAway_64f16s_Sfs);
}

Status qrxsConvert_64f16u_Sfs(const double* src, uint16_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    return convert_64f_export(src, dst, len, rndMode, scaleFactor, ownsConvert_64f16u_Sfs,
                              ownsConvert_HalfAway_64f16u_Sfs);
}

Status qrxsConvert_64f32s_Sfs(const double* src, int32_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    return convert_64f_export(src, dst, len, rndMode, scaleFactor, ownsConvert_64f32s_Sfs,
                              ownsConvert_HalfAway_64f32s_Sfs);
}

Status qrxsConvert_64f64s_Sfs(const double* src, int64_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const int mode = round_mode_value(rndMode);
    if (mode == 2) {
        half_away_64f64s(src, dst, len, scaleFactor);
        return Success;
    }
    ownsConvert_64f64s_Sfs(src, dst, len, mode == 1 ? 1 : 0, scaleFactor);
    return Success;
}

}  // namespace qrxs
