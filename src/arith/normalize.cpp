// Normalisation: dst = (src - vSub) / vDiv, complex data part by part.
//
// The floating forms multiply by the reciprocal formed once per call. The 16-bit forms give
// round((x - vSub) * 2^-sf / vDiv) to nearest, ties to even, saturated: the exact integer
// difference times the exact power of two, divided once in double precision. With
// |x - vSub| <= 65535 and |vDiv| < 2^31 that quotient never rounds onto or across a
// half-integer, so its rounding is the exact one.
#include <cmath>
#include <limits>

#include "arith/roots.h"
#include "simd/elementwise.h"

namespace qrxs {

namespace {

// (x - vSub) * r, the difference and the product each rounded.
struct SubMul {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 sub, __m256 r) const {
        return _mm256_mul_ps(_mm256_sub_ps(x, sub), r);
    }
};
// x * r - q by one fused multiply-subtract.
struct MulSub {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 r, __m256 q) const { return _mm256_fmsub_ps(x, r, q); }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d r, __m256d q) const { return _mm256_fmsub_pd(x, r, q); }
};

// 16 int16 lanes: round((x - sub) * scale / div), saturated. The lanes of sub hold the
// subtrahend of each element (the two parts alternate for complex data).
struct NormalizeInt16 {
    __m256d scale, div;

    QRXS_ALWAYS_INLINE __m128i quarter(__m128i d32) const {
        const __m256d t = _mm256_mul_pd(_mm256_cvtepi32_pd(d32), scale);
        __m256d q = _mm256_div_pd(t, div);
        q = _mm256_min_pd(_mm256_max_pd(q, _mm256_set1_pd(-32768.0)), _mm256_set1_pd(32767.0));
        return _mm256_cvtpd_epi32(_mm256_round_pd(q, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    }
    QRXS_ALWAYS_INLINE __m256i half(__m128i x, __m128i sub) const {
        const __m256i d = _mm256_sub_epi32(_mm256_cvtepi16_epi32(x), _mm256_cvtepi16_epi32(sub));
        return _mm256_set_m128i(quarter(_mm256_extracti128_si256(d, 1)), quarter(_mm256_castsi256_si128(d)));
    }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i sub) const {
        const __m256i lo = half(_mm256_castsi256_si128(x), _mm256_castsi256_si128(sub));
        const __m256i hi = half(_mm256_extracti128_si256(x, 1), _mm256_extracti128_si256(sub, 1));
        return simd::narrow_sat<int16_t>(lo, hi);
    }
};

NormalizeInt16 int16_kernel(int vDiv, int scaleFactor) {
    // Beyond these bounds nothing changes: from 17 every quotient is below 1/2 in magnitude,
    // and at -47 every nonzero difference already saturates.
    const int sf = std::clamp(scaleFactor, -47, 17);
    return {_mm256_set1_pd(std::ldexp(1.0, -sf)), _mm256_set1_pd(double(vDiv))};
}

template <class T>
bool tiny_divisor(T d) {
    return std::fabs(d) < std::numeric_limits<T>::min();  // a NaN divisor is accepted
}

}  // namespace

void ownsNormalize_32f(float vSub, float vDiv, const float* src, float* dst, int len) {
    const float r = 1.0f / vDiv;
    if (len < 64) {
        simd::elementwise(SubMul{}, size_t(len), simd::out(dst), simd::in(src), simd::splat(vSub), simd::splat(r));
    } else {
        const float q = vSub / vDiv;
        simd::elementwise(MulSub{}, size_t(len), simd::out(dst), simd::in(src), simd::splat(r), simd::splat(q));
    }
}

void ownsNormalize_32fc(float subRe, float subIm, float vDiv, const float* src, float* dst, int len) {
    const float r = 1.0f / vDiv;
    const size_t n = 2 * size_t(len);
    constexpr simd::Policy pairs{.group = 2};
    if (len < 128) {
        simd::elementwise<pairs>(SubMul{}, n, simd::out(dst), simd::in(src), simd::splat_pair(subRe, subIm),
                                 simd::splat(r));
    } else {
        const float qr = subRe / vDiv, qi = subIm / vDiv;
        simd::elementwise<pairs>(MulSub{}, n, simd::out(dst), simd::in(src), simd::splat(r), simd::splat_pair(qr, qi));
    }
}

void ownsNormalize_64f(double vSub, double vDiv, const double* src, double* dst, int len) {
    const double r = 1.0 / vDiv, q = vSub / vDiv;
    simd::elementwise(MulSub{}, size_t(len), simd::out(dst), simd::in(src), simd::splat(r), simd::splat(q));
}

void ownsNormalize_64fc(double subRe, double subIm, double vDiv, const double* src, double* dst, int len) {
    const double r = 1.0 / vDiv, qr = subRe / vDiv, qi = subIm / vDiv;
    simd::elementwise<simd::Policy{.group = 2}>(MulSub{}, 2 * size_t(len), simd::out(dst), simd::in(src),
                                                simd::splat(r), simd::splat_pair(qr, qi));
}

Status qrxsNormalize_32f(const qrxs32f* src, qrxs32f* dst, int len, qrxs32f vSub, qrxs32f vDiv) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (tiny_divisor(vDiv)) return ErrZeroDivisor;
    ownsNormalize_32f(vSub, vDiv, src, dst, len);
    return Success;
}
Status qrxsNormalize_32f_I(qrxs32f* srcDst, int len, qrxs32f vSub, qrxs32f vDiv) {
    return qrxs::qrxsNormalize_32f(srcDst, srcDst, len, vSub, vDiv);
}

Status qrxsNormalize_64f(const qrxs64f* src, qrxs64f* dst, int len, qrxs64f vSub, qrxs64f vDiv) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (tiny_divisor(vDiv)) return ErrZeroDivisor;
    ownsNormalize_64f(vSub, vDiv, src, dst, len);
    return Success;
}
Status qrxsNormalize_64f_I(qrxs64f* srcDst, int len, qrxs64f vSub, qrxs64f vDiv) {
    return qrxs::qrxsNormalize_64f(srcDst, srcDst, len, vSub, vDiv);
}

Status qrxsNormalize_32fc(const qrxs32fc* src, qrxs32fc* dst, int len, qrxs32fc vSub, qrxs32f vDiv) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (tiny_divisor(vDiv)) return ErrZeroDivisor;
    ownsNormalize_32fc(vSub.re, vSub.im, vDiv, &src->re, &dst->re, len);
    return Success;
}
Status qrxsNormalize_32fc_I(qrxs32fc* srcDst, int len, qrxs32fc vSub, qrxs32f vDiv) {
    return qrxs::qrxsNormalize_32fc(srcDst, srcDst, len, vSub, vDiv);
}

Status qrxsNormalize_64fc(const qrxs64fc* src, qrxs64fc* dst, int len, qrxs64fc vSub, qrxs64f vDiv) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (tiny_divisor(vDiv)) return ErrZeroDivisor;
    ownsNormalize_64fc(vSub.re, vSub.im, vDiv, &src->re, &dst->re, len);
    return Success;
}
Status qrxsNormalize_64fc_I(qrxs64fc* srcDst, int len, qrxs64fc vSub, qrxs64f vDiv) {
    return qrxs::qrxsNormalize_64fc(srcDst, srcDst, len, vSub, vDiv);
}

Status qrxsNormalize_16s_Sfs(const qrxs16s* src, qrxs16s* dst, int len, qrxs16s vSub, int vDiv, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (vDiv == 0) return ErrZeroDivisor;
    simd::elementwise(int16_kernel(vDiv, scaleFactor), size_t(len), simd::out(dst), simd::in(src),
                      simd::splat(vSub));
    return Success;
}
Status qrxsNormalize_16s_ISfs(qrxs16s* srcDst, int len, qrxs16s vSub, int vDiv, int scaleFactor) {
    return qrxs::qrxsNormalize_16s_Sfs(srcDst, srcDst, len, vSub, vDiv, scaleFactor);
}

Status qrxsNormalize_16sc_Sfs(const qrxs16sc* src, qrxs16sc* dst, int len, qrxs16sc vSub, int vDiv,
                              int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (vDiv == 0) return ErrZeroDivisor;
    simd::elementwise<simd::Policy{.group = 2}>(int16_kernel(vDiv, scaleFactor), 2 * size_t(len),
                                                simd::out(reinterpret_cast<int16_t*>(dst)), simd::in(reinterpret_cast<const int16_t*>(src)),
                                                simd::splat_pair<int16_t>(vSub.re, vSub.im));
    return Success;
}
Status qrxsNormalize_16sc_ISfs(qrxs16sc* srcDst, int len, qrxs16sc vSub, int vDiv, int scaleFactor) {
    return qrxs::qrxsNormalize_16sc_Sfs(srcDst, srcDst, len, vSub, vDiv, scaleFactor);
}

}  // namespace qrxs
