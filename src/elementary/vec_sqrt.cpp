// sqrt x on vectors of doubles without the square-root instruction. x = y 2^(2n) with y in
// [1, 4) cut to 23 bits; r0 = 2^-n times the single-precision reciprocal-square-root estimate of
// y approximates 1/sqrt(x), d = 1 - x r0^2 is its relative defect, and sqrt x = x r0 (1-d)^(-1/2)
// with the last factor a short polynomial in d. Lanes outside [2^-1022, 2^1022) go to a lane
// routine that starts from a table and refines by coupled Newton steps.
#include "elementary/vec_sqrt.h"

#include <cmath>

#include "elementary/fp_bits.h"
#include "elementary/vec_tables.h"
#include "elementary/vecmath_frame.h"
#include "simd/vec.h"

namespace qrxs {

using namespace simd;
using fpbits::bits;
using fpbits::f64;

namespace {

enum class Level { Std, High, Fast };

template <Level L>
struct SqrtKernel {
    using T = double;
    using V = __m256d;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Peeled;
    static constexpr int block = L == Level::High ? 8 : 16;
    static constexpr double fill = 0.75;

    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0];
        const __m256i X = bits(x);
        const __m256i ex = _mm256_and_si256(X, i64x4(0x7ff0000000000000));
        const __m256i par = _mm256_andnot_si256(ex, i64x4(0x0010000000000000));  // exponent field even
        const __m256i yw = _mm256_or_si256(_mm256_srli_epi64(_mm256_and_si256(X, i64x4(0x001fffffffffffff)), 29),
                                      _mm256_srli_epi64(_mm256_add_epi64(par, i64x4(0x07f0000000000000)), 29));
        // The low words of the four lanes are the patterns of y in [1, 4).
        const __m128 y = _mm256_castps256_ps128(
            _mm256_permutevar8x32_ps(_mm256_castsi256_ps(yw), _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
        const V s = as_f64(_mm256_srli_epi64(_mm256_sub_epi64(_mm256_add_epi64(i64x4(0xbfd0000000000000), par), ex), 1));
        const V r0 = mul(s, _mm256_cvtps_pd(_mm_rsqrt_ps(y)));
        const V d = fnma(x, mul(r0, r0), set(1.0));
        if constexpr (L == Level::Fast) {
            V q = fma(f64x4(0x3fd80000c4cd9197), d, f64x4(0x3fe000004379adb7));
            q = fma(q, d, f64x4(0x3fefffffffffff4f));
            out[0] = mul(r0, mul(x, q));
        } else {
            V P = fma(f64x4(0x3fd1800032338cbb), d, f64x4(0x3fd40000b13001d9));
            P = fma(P, d, f64x4(0x3fd80000000000f6));
            P = fma(P, d, f64x4(0x3fdffffffffffe71));
            if constexpr (L == Level::Std) {
                const V q = fma(P, d, set(1.0));
                out[0] = mul(r0, mul(x, q));
            } else {
                const V w = mul(x, mul(r0, mul(P, d)));
                out[0] = fma(r0, x, w);
            }
        }
    }
    unsigned range(const V (&in)[1]) const {
        // Outside [2^-1022, 2^1022): (h - 0x80100000) > -4194305 as signed 32-bit integers.
        const __m128i h = _mm_sub_epi32(high_words(in[0]), _mm_set1_epi32(int(0x80100000u)));
        return gt_mask32x4(h, _mm_set1_epi32(int(0xffbfffffu)));
    }
    Status lane(const double* x, double* y) const { return ownsVecSqrtSpecial_64f_Std(x, y); }
};

}  // namespace

Status ownsVecSqrtSpecial_64f_Std(const double* px, double* out) {
    double x = *px;
    const std::uint64_t X = bits(x);
    if ((X & 0x7ff0000000000000) == 0x7ff0000000000000) {
        if (x == -HUGE_VAL) {
            *out = fpbits::opaque(0.0) / 0.0;
            return WarnDomain;
        }
        *out = x + x;
        return Success;
    }
    if (x == 0) {
        *out = x;
        return Success;
    }
    if (X >> 63) {
        *out = fpbits::opaque(0.0) / 0.0;
        return WarnDomain;
    }
    int c = 0;
    if ((X & 0x7ff0000000000000) == 0) {
        x *= f64(0x4c70000000000000);  // 2^200
        c = 100;
    }
    const std::uint64_t B = bits(x);
    const int e = int((B >> 52) & 0x7ff) - 1023;
    const int p = e & 1;
    const int F = (((e - p) / 2 - c + 1023) % 2048 + 2048) % 2048;
    const double y = f64((B & 0x000fffffffffffff) | 0x3ff0000000000000);
    const double z = y * (p ? 2.0 : 1.0);
    const int i = int((B >> 44) & 0xff);
    const double r = ownsVecSqrtSpecialTable[256 * p + i];
    double h = 0.5 * r, g = z * r;
    for (int k = 0; k < 3; ++k) {
        const double d = 0.5 - g * h;
        h = h + h * d;
        g = g + g * d;
    }
    const double t = g * 134217729.0;
    const double g_hi = t - (t - g);
    const double g_lo = g - g_hi;
    const double res = ((z - g_hi * g_hi) - 2.0 * (g_hi * g_lo)) - g_lo * g_lo;
    g = g + h * res;
    *out = g * f64(std::uint64_t(F) << 52);
    return Success;
}

Status ownsVecSqrtKernel_64f_Std(const double* s, double* d, int n) {
    return vecmath::run_body(SqrtKernel<Level::Std>{}, n, {{s}, {d}});
}
Status ownsVecSqrtKernel_64f_High(const double* s, double* d, int n) {
    return vecmath::run_body(SqrtKernel<Level::High>{}, n, {{s}, {d}});
}
Status ownsVecSqrtKernel_64f_Fast(const double* s, double* d, int n) {
    return vecmath::run_body(SqrtKernel<Level::Fast>{}, n, {{s}, {d}});
}

}  // namespace qrxs
