// |re + i im| on vectors of double complex elements. The vector path forms s = re^2 + im^2
// (High: as an exact head and a tail from split operands) and sqrt(s) = s y0 (1 + e)^(-1/2)
// from the single-precision reciprocal-square-root estimate y0 and its defect e = s y0^2 - 1,
// the last factor a short series. Elements whose s leaves [2^-67, 2^66] go to a lane routine
// that scales the larger part into [4, 8) and refines a table estimate by coupled Newton steps.
#include "elementary/vec_magnitude.h"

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

constexpr std::uint64_t kC[5] = {0xBFE0000000000000, 0x3FD8000000000000, 0xBFD4000000000000, 0x3FD1800000000000,
                                 0xBFCF800000000000};  // (1 + e)^(-1/2) - 1 = e p(e)

enum class Level { Std, High, Fast };

inline __m256d rsqrt_estimate(__m256d s) { return _mm256_cvtps_pd(_mm_rsqrt_ps(_mm256_cvtpd_ps(s))); }

template <Level L>
struct Magnitude {
    using T = double;
    using V = __m256d;
    static constexpr bool pairs = true;
    static constexpr int sources = 2, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Blocked;
    static constexpr int block = L == Level::Std ? 16 : 8;
    static constexpr double fill = 0.75;

    void compute(const V (&in)[2], V (&out)[1]) const {
        const V re = _mm256_permute4x64_pd(_mm256_unpacklo_pd(in[0], in[1]), 0xD8);
        const V im = _mm256_permute4x64_pd(_mm256_unpackhi_pd(in[0], in[1]), 0xD8);
        if constexpr (L == Level::High) {
            const V A = abs(re), B = abs(im);
            const V M = _mm256_max_pd(B, A), N = _mm256_min_pd(A, B);
            const V hmask = f64x4(0xFFFFC00000000000);
            const V Mh = _mm256_and_pd(M, hmask), Ml = sub(M, Mh);
            // The smaller part is split only while its exponent is within 6 of the larger's.
            const __m128i gap = _mm_sub_epi32(high_words(M), high_words(N));
            const V close = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_cmpgt_epi32(_mm_set1_epi32(0x00600001), gap)));
            const V Nh = _mm256_and_pd(_mm256_and_pd(N, hmask), close);
            const V Nl = sub(N, Nh);
            const V Sh = fma(Nh, Nh, mul(Mh, Mh));
            const V Sl = fma(Nl, Nh, fma(Nl, N, mul(add(M, Mh), Ml)));
            const V s = add(Sh, Sl);
            s_ = s;
            const V y0 = rsqrt_estimate(s);
            const V y2 = mul(y0, y0);
            const V e = fma(Sl, y2, fms(Sh, y2, set(1.0)));
            V p = fma(f64x4(kC[4]), e, f64x4(kC[3]));
            p = fma(p, e, f64x4(kC[2]));
            p = fma(p, e, f64x4(kC[1]));
            p = fma(p, e, f64x4(kC[0]));
            const V w = mul(mul(mul(p, e), y0), s);
            out[0] = fma(Sh, y0, fma(Sl, y0, w));
        } else {
            const V s = fma(re, re, mul(im, im));
            s_ = s;
            const V y0 = rsqrt_estimate(s);
            const V e = fms(s, mul(y0, y0), set(1.0));
            V p;
            if constexpr (L == Level::Fast) {
                p = fma(f64x4(kC[1]), e, f64x4(kC[0]));
            } else {
                p = fma(f64x4(kC[3]), e, f64x4(kC[2]));
                p = fma(p, e, f64x4(kC[1]));
                p = fma(p, e, f64x4(kC[0]));
            }
            const V w = mul(mul(mul(e, p), y0), s);
            out[0] = fma(s, y0, w);
        }
    }
    // The frame calls range() right after compute() on the same vector: the test reads s.
    // Upper word of s below 0x3BC00000 or above 0x44100000, or s unordered, as comparisons of
    // s with 2^-67 and with the smallest double whose upper word passes 0x44100000.
    unsigned range(const V (&)[2]) const {
        return cmp_mask<_CMP_NGE_UQ>(s_, f64x4(0x3BC0000000000000)) | cmp_mask<_CMP_NLT_UQ>(s_, f64x4(0x4410000100000000));
    }
    Status lane(const double* pair, double* y) const { return ownsVecMagnitudeSpecial_64fc_Std(pair, y); }

    mutable V s_ = _mm256_setzero_pd();
};

constexpr double kSplit = 134217729.0;  // 2^27 + 1

inline int exponent_field(double v) { return int((bits(v) >> 52) & 0x7FF); }

}  // namespace

Status ownsVecMagnitudeSpecial_64fc_Std(const double* pair, double* out) {
    const double re = pair[0], im = pair[1];
    if (!std::isfinite(re)) {
        if (!std::isfinite(im))
            *out = std::isinf(re) || std::isinf(im) ? HUGE_VAL : re * im;
        else
            *out = re * re;
        return Success;
    }
    if (!std::isfinite(im)) {
        *out = im * im;
        return Success;
    }
    if (re == 0 && im == 0) {
        *out = 0.0;
        return Success;
    }
    const double ar = std::fabs(re), ai = std::fabs(im);
    const double M = ar >= ai ? ar : ai, N = ar >= ai ? ai : ar;
    const int E = exponent_field(M);
    const int k = E >= 25 ? 1025 - E : 1002 - E;
    const double m = M * fpbits::pow2(k), n = N * fpbits::pow2(k);
    const double mh = m * kSplit - (m * kSplit - m), ml = m - mh;
    double nh = 0, nl = n;
    if (exponent_field(m) - exponent_field(n) <= 6) {
        nh = n * kSplit - (n * kSplit - n);
        nl = n - nh;
    }
    const double Sh = mh * mh + nh * nh;
    const double Sl = std::fma(mh + m, ml, nl * n) + nh * nl;
    const double S = Sh + Sl;
    const int q = exponent_field(S) - 1023;
    const int b = q & 1, h = (q - b) / 2;
    const double F = f64((bits(S) & 0x000FFFFFFFFFFFFF) | 0x3FF0000000000000) * (b ? 2.0 : 1.0);
    const double t = ownsVecSqrtSpecialTable[256 * b + int((bits(S) >> 44) & 0xFF)];
    double g = t * 0.5, y = F * t;
    double r = std::fma(-g, y, 0.5);
    g = g + g * r;
    y = y + y * r;
    r = 0.5 - y * g;
    g = g + g * r;
    y = y + y * r;
    r = std::fma(-g, y, 0.5);
    g = g + g * r;
    y = y + y * r;
    const double yh = y * kSplit - (y * kSplit - y), yl = y - yh;
    const double Fh = Sh * fpbits::pow2(-2 * h), Fl = Sl * fpbits::pow2(-2 * h);
    const double R = (std::fma(-2 * yh, yl, Fh - yh * yh) - yl * yl) + Fl;
    *out = ((y + g * R) * fpbits::pow2(h)) * fpbits::pow2(-k);
    return Success;
}

Status ownsVecMagnitudeKernel_64fc_Std(const double* s, double* d, int n) {
    return vecmath::run_body(Magnitude<Level::Std>{}, n, {{s, s}, {d}});
}
Status ownsVecMagnitudeKernel_64fc_High(const double* s, double* d, int n) {
    return vecmath::run_body(Magnitude<Level::High>{}, n, {{s, s}, {d}});
}
Status ownsVecMagnitudeKernel_64fc_Fast(const double* s, double* d, int n) {
    return vecmath::run_body(Magnitude<Level::Fast>{}, n, {{s, s}, {d}});
}

}  // namespace qrxs
