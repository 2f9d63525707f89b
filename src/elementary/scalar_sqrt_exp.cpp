// Scalar square root, exponential and floor.
#include <immintrin.h>

#include <cstdint>

#include "elementary/fp_bits.h"
#include "elementary/scalar_math.h"
#include "elementary/scalar_tables.h"
#include "frame/fpenv.h"

namespace qrxs {

using namespace fpbits;

namespace {

constexpr double kInvLn2x64 = f64(0x40571547652B82FE);  // 64/ln 2
constexpr double kLn2by64Hi = f64(0x3F862E42FEFA0000);  // ln 2/64, trailing bits zero
constexpr double kLn2by64Lo = f64(0x3D1CF79ABC9E3B3A);
constexpr double kInf = f64(0x7FF0000000000000);
constexpr double kDblMax = f64(0x7FEFFFFFFFFFFFFF);
constexpr double kDblMin = f64(0x0010000000000000);

inline double hw_sqrt(double x) {
    const __m128d v = _mm_set_sd(x);
    return _mm_cvtsd_f64(_mm_sqrt_sd(v, v));
}
inline float hw_sqrt(float x) {
    const __m128 v = _mm_set_ss(x);
    return _mm_cvtss_f32(_mm_sqrt_ss(v));
}

// The final scaling of the outer exponential where the result leaves the normal range of a
// double: (t1 + t1*p) * s2 in extended precision, rounded to double once when it is returned.
// Runs with the x87 precision control at 64 bits (set by the caller).
[[gnu::noipa]] double exp_scale_extended(double t1, double p, double s2) {
    const long double t = t1;
    const long double v = (t + t * p) * s2;
    return double(v);
}

}  // namespace

// ---- square root ----------------------------------------------------------------------------

double ownsScalarSqrtCore_64f(double x) {
    const std::uint64_t u = bits(x);
    if (std::uint32_t(u >> 32) <= 0x7FF00000) return hw_sqrt(x);  // +0, positive, +inf, some NaN
    if ((u & 0x7FFFFFFFFFFFFFFF) > 0x7FF0000000000000) return x + x;  // NaN of either sign
    if (u == 0x8000000000000000) return x;                           // -0
    return opaque(0.0) * kInf;                                        // the default NaN, invalid
}

float ownsScalarSqrtCore_32f(float x) {
    const std::uint32_t u = bits(x);
    if (u <= 0x7F800000) return hw_sqrt(x);
    if ((u & 0x7FFFFFFF) > 0x7F800000) return x + x;
    if (u == 0x80000000) return x;
    return opaque(0.0f) * float(kInf);
}

double ownsScalarSqrt_64f(double x) { return ownsScalarSqrtCore_64f(x); }
float ownsScalarSqrt_32f(float x) { return ownsScalarSqrtCore_32f(x); }

// ---- exponential ----------------------------------------------------------------------------

double ownsScalarExpCore_64f(double x) {
    const std::uint32_t a = top16(x);
    if (a - 0x3C80u < 0x4084u - 0x3C80u) {  // 2^-55 <= |x| < 640
        // N = round(x*64/ln 2) sits in the low bits of t, offset by 1023*64.
        constexpr double kShift = f64(0x433800000000FFC0);  // 1.5*2^52 + 65472
        const double t = __builtin_fma(x, kInvLn2x64, kShift);
        const std::uint32_t n = std::uint32_t(bits(t));
        const double k = t - kShift;
        double r = __builtin_fma(-k, kLn2by64Hi, x);
        r = __builtin_fma(-k, kLn2by64Lo, r);
        const ScalarExpRow& row = ownsScalarExpTable_64f[n & 63];
        const double scale = f64((std::uint64_t(n & ~63u) << 46) | row.hi_fraction);
        constexpr double c2 = f64(0x3FDFFFFFFFFFE5BC), c3 = f64(0x3FC55555555541D3);
        constexpr double c4 = f64(0x3FA555570AA70F87), c5 = f64(0x3F8111126EEB729A);
        const double r2 = r * r;
        const double poly = __builtin_fma(__builtin_fma(c5, r, c4), r2, __builtin_fma(c3, r, c2));
        const double p = __builtin_fma(r2, poly, r + row.lo);
        return __builtin_fma(scale, p, scale);
    }
    if (a < 0x3C80) return x + 1.0;
    return ownsScalarExpOuter_64f(x);
}

double ownsScalarExpOuter_64f(double x) {
    const std::uint32_t a = top16(x);
    if (a - 0x3C90u <= 0x408Fu - 0x3C90u) {  // 2^-54 <= |x| < 1024
        constexpr double kShift = f64(0x4338000000000000);  // 1.5*2^52
        const double t = __builtin_fma(x, kInvLn2x64, kShift);
        const std::int32_t n = low_int(t);
        const double k = t - kShift;
        double r = __builtin_fma(-k, kLn2by64Hi, x);
        r = __builtin_fma(-k, kLn2by64Lo, r);
        const ScalarExpRow& row = ownsScalarExpTable_64f[n & 63];
        const int m = n >> 6;
        constexpr double c2 = f64(0x3FDFFFFFFFFFFFFE), c3 = f64(0x3FC5555555548BA1);
        constexpr double c4 = f64(0x3FA55555555B9E25), c5 = f64(0x3F811115C090CF0F);
        constexpr double c6 = f64(0x3F56C15CE3289860);
        const double r2 = r * r;
        const double poly =
            __builtin_fma(__builtin_fma(__builtin_fma(__builtin_fma(c6, r, c5), r, c4), r, c3), r, c2);
        const double p = __builtin_fma(r2, poly, r + row.lo);
        if (m >= -894 && m <= 1022) {
            const double scale = f64((std::uint64_t(m + 1023) << 52) | row.hi_fraction);
            return scale * p + scale;
        }
        // Beyond the normal range: scale in two exact powers of two and round once.
        const int half = m >> 1;
        const double t1 = f64((std::uint64_t(half + 1023) << 52) | row.hi_fraction);
        const double s2 = pow2(m - half);
        const std::uint32_t saved = ownsSetX87ControlWord(kX87PrecisionMask, kX87PrecisionMask);
        const double result = exp_scale_extended(t1, p, s2);
        ownsSetX87ControlWord(saved, 0xFFFF);
        // The x87 rounding raised its flags in the x87 status; raise them in MXCSR as well.
        if (result > kDblMax) return opaque(kDblMax) * kDblMax;
        if (result < kDblMin) return result + opaque(kDblMin) * kDblMin * 0.0;
        return result;
    }
    if (a < 0x3C90) return x + 1.0;
    const std::uint64_t u = bits(x);
    if ((u & 0x7FFFFFFFFFFFFFFF) < 0x7FF0000000000000)  // finite, |x| >= 1024
        return x > 0 ? opaque(kDblMax) * kDblMax : opaque(kDblMin) * kDblMin;
    if ((u & 0x7FFFFFFFFFFFFFFF) > 0x7FF0000000000000) return x + x;  // NaN
    return x > 0 ? x : 0.0;
}

double ownsScalarExp_64f(double x) { return ownsScalarExpCore_64f(x); }

// ---- floor ----------------------------------------------------------------------------------

double ownsScalarFloorCore_64f(double x) {
    const __m128d v = _mm_set_sd(x);
    return _mm_cvtsd_f64(_mm_round_sd(v, v, _MM_FROUND_TO_NEG_INF));
}

float ownsScalarFloorCore_32f(float x) {
    const __m128 v = _mm_set_ss(x);
    return _mm_cvtss_f32(_mm_round_ss(v, v, _MM_FROUND_TO_NEG_INF));
}

double ownsScalarFloor_64f(double x) { return ownsScalarFloorCore_64f(x); }

}  // namespace qrxs
