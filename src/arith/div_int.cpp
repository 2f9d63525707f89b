// Integer division with a scale factor: dst = src2 / src1 * 2^-scaleFactor, rounded in the
// caller's rounding mode and saturated. A middle range of scale factors is computed by the
// kernels below; beyond it every nonzero quotient is below one half or beyond the type's
// range, and the exported functions write those results by sign alone.
//
// The kernels divide in floating point with every operand exact: single precision while the
// scaled dividend stays below 2^23 (8u) or 2^20 (16-bit types), double precision otherwise.
// An integer quotient then lies far enough from every rounding boundary that one correctly
// rounded division and one conversion give the exactly rounded result in any rounding mode.
#include <immintrin.h>

#include <climits>
#include <cstring>

#include "arith/div.h"
#include "arith/div_int.h"
#include "frame/memory.h"
#include "simd/elementwise.h"
#include "simd/filled.h"

namespace qrxs {

namespace div_int {

bool any_zero_32(const uint32_t* p, size_t n) {
    uint32_t acc = 1;
    for (size_t i = 0; i < n; ++i) {
        uint32_t v;
        std::memcpy(&v, p + i, 4);
        acc &= v != 0;
    }
    return !acc;
}

}  // namespace div_int

namespace {

using div_int::Quot;

// ---- kernels ----------------------------------------------------------------------------------

struct Div8u {
    Quot<float> q;
    QRXS_ALWAYS_INLINE __m256i eighth(__m128i d, __m128i n) const {
        return q(_mm256_cvtepu8_epi32(n), _mm256_cvtepu8_epi32(d));
    }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i d, __m256i n) const {
        const __m128i dl = _mm256_castsi256_si128(d), dh = _mm256_extracti128_si256(d, 1);
        const __m128i nl = _mm256_castsi256_si128(n), nh = _mm256_extracti128_si256(n, 1);
        const __m256i r0 = eighth(dl, nl), r1 = eighth(_mm_srli_si128(dl, 8), _mm_srli_si128(nl, 8));
        const __m256i r2 = eighth(dh, nh), r3 = eighth(_mm_srli_si128(dh, 8), _mm_srli_si128(nh, 8));
        return simd::narrow_sat<uint8_t>(simd::narrow_sat<uint16_t>(r0, r1), simd::narrow_sat<uint16_t>(r2, r3));
    }
};

// 16-bit elements, either signedness, single or double precision.
template <class T, class P>
struct Div16 {
    Quot<P> q;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i d, __m256i n) const {
        const __m256i lo = q(simd::widen<int32_t, T>(_mm256_castsi256_si128(n)),
                             simd::widen<int32_t, T>(_mm256_castsi256_si128(d)));
        const __m256i hi = q(simd::widen<int32_t, T>(_mm256_extracti128_si256(n, 1)),
                             simd::widen<int32_t, T>(_mm256_extracti128_si256(d, 1)));
        return simd::narrow_sat<T>(lo, hi);
    }
};

struct Div32s {
    Quot<double> q;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i d, __m256i n) const { return q(n, d); }
};

struct Div32s16s {
    Quot<double> q;
    QRXS_ALWAYS_INLINE __m128i operator()(__m128i d, __m256i n) const {
        const __m256i r = q(n, simd::widen<int32_t, int16_t>(d));
        return _mm256_castsi256_si128(simd::narrow_sat<int16_t>(r, r));
    }
};

// Complex 16sc: the numerators and the squared magnitude exact in 32-bit lanes, one double
// factor 2^-s / |d|^2 per element. Elements are 32-bit words (re in the low half).
struct Div16sc {
    double s;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i y) const {
        const __m256i z = _mm256_cmpeq_epi32(x, _mm256_setzero_si256());
        const __m256i x1 = _mm256_blendv_epi8(x, _mm256_set1_epi32(1), z);
        const __m256i m = _mm256_madd_epi16(x1, x1);     // a^2 + b^2, 2^31 wraps to -2^31
        const __m256i re = _mm256_madd_epi16(y, x1);     // c*a + d*b, likewise
        const __m256i a = _mm256_srai_epi32(_mm256_slli_epi32(x1, 16), 16), b = _mm256_srai_epi32(x1, 16);
        const __m256i c = _mm256_srai_epi32(_mm256_slli_epi32(y, 16), 16), d = _mm256_srai_epi32(y, 16);
        const __m256i im = _mm256_sub_epi32(_mm256_mullo_epi32(a, d), _mm256_mullo_epi32(b, c));
        const __m256d two31 = _mm256_set1_pd(2147483648.0), lo = _mm256_set1_pd(-32768.0), hi = _mm256_set1_pd(32767.0);
        auto half = [&](__m128i m4, __m128i re4, __m128i im4, __m128i& r, __m128i& i) {
            // -2^31 is no true value of either: it stands for +2^31
            const __m256d md = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_cvtepi32_pd(m4));
            __m256d rd = _mm256_cvtepi32_pd(re4);
            rd = _mm256_blendv_pd(rd, two31, _mm256_cmp_pd(rd, _mm256_set1_pd(-2147483648.0), _CMP_EQ_OQ));
            const __m256d f = _mm256_div_pd(_mm256_set1_pd(s), md);
            r = _mm256_cvtpd_epi32(_mm256_min_pd(_mm256_max_pd(ordered::mul(rd, f), lo), hi));
            i = _mm256_cvtpd_epi32(_mm256_min_pd(_mm256_max_pd(ordered::mul(_mm256_cvtepi32_pd(im4), f), lo), hi));
        };
        __m128i r0, i0, r1, i1;
        half(_mm256_castsi256_si128(m), _mm256_castsi256_si128(re), _mm256_castsi256_si128(im), r0, i0);
        half(_mm256_extracti128_si256(m, 1), _mm256_extracti128_si256(re, 1), _mm256_extracti128_si256(im, 1), r1, i1);
        const __m256i r = _mm256_set_m128i(r1, r0), i = _mm256_set_m128i(i1, i0);
        const __m256i w = _mm256_or_si256(_mm256_and_si256(r, _mm256_set1_epi32(0xffff)), _mm256_slli_epi32(i, 16));
        return _mm256_andnot_si256(z, w);
    }
};

}  // namespace

// ---- kernels, by type -------------------------------------------------------------------------

int ownsDiv_8u_Sfs(const uint8_t* divisor, const uint8_t* dividend, uint8_t* dst, size_t len, int sf) {
    simd::elementwise(Div8u{Quot<float>::make(sf, 0, 255)}, len, simd::out(dst), simd::in(divisor), simd::in(dividend));
    return div_int::any_zero(divisor, len);
}

// Single precision from -5 (-4 unsigned) to 15, double precision beyond.
template <class T>
static int div16(const T* divisor, const T* dividend, T* dst, size_t len, int sf) {
    constexpr int lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    const int single_from = std::is_signed_v<T> ? -5 : -4;
    if (sf >= single_from && sf <= 15)
        simd::elementwise(Div16<T, float>{Quot<float>::make(sf, lo, hi)}, len, simd::out(dst), simd::in(divisor),
                          simd::in(dividend));
    else
        simd::elementwise(Div16<T, double>{Quot<double>::make(sf, lo, hi)}, len, simd::out(dst), simd::in(divisor),
                          simd::in(dividend));
    return div_int::any_zero(divisor, len);
}

int ownsDiv_16u_Sfs(const uint16_t* divisor, const uint16_t* dividend, uint16_t* dst, size_t len, int sf) {
    return div16(divisor, dividend, dst, len, sf);
}
int ownsDiv_16u_ISfs(const uint16_t* divisor, uint16_t* srcDst, size_t len, int sf) {
    return div16<uint16_t>(divisor, srcDst, srcDst, len, sf);
}
int ownsDiv_16s_Sfs(const int16_t* divisor, const int16_t* dividend, int16_t* dst, size_t len, int sf) {
    return div16(divisor, dividend, dst, len, sf);
}
int ownsDiv_32s_Sfs(const int32_t* divisor, const int32_t* dividend, int32_t* dst, size_t len, int sf) {
    simd::elementwise(Div32s{Quot<double>::make(sf, INT_MIN, INT_MAX)}, len, simd::out(dst), simd::in(divisor),
                      simd::in(dividend));
    return div_int::any_zero(divisor, len);
}
int ownsDiv_32s16s_Sfs(const int16_t* divisor, const int32_t* dividend, int16_t* dst, size_t len, int sf) {
    simd::elementwise(Div32s16s{Quot<double>::make(sf, -32768, 32767)}, len, simd::out(dst), simd::in(divisor),
                      simd::in(dividend));
    return div_int::any_zero(divisor, len);
}
int ownsDiv_16sc_Sfs(const qrxs16sc* divisor, const qrxs16sc* dividend, qrxs16sc* dst, size_t len, int sf) {
    const auto* a = reinterpret_cast<const uint32_t*>(divisor);
    simd::elementwise(Div16sc{div_int::pow2(-sf)}, len, simd::out(reinterpret_cast<uint32_t*>(dst)),
                      simd::in_filled(a, uint32_t(1)), simd::in(reinterpret_cast<const uint32_t*>(dividend)));
    return div_int::any_zero_32(a, len);
}

// ---- exported ---------------------------------------------------------------------------------

namespace {

// The scale factors beyond a kernel's range [low, high]: by sign alone.
template <class D, class N, class R>
Status beyond(const D* d, const N* n, R* y, size_t len, int sf, int low, int high, int (*kernel)(const D*, const N*, R*, size_t, int)) {
    if (sf >= low && sf <= high) return kernel(d, n, y, len, sf) ? WarnZeroDivisor : Success;
    const bool small = sf > high;
    bool zero = false;
    for (size_t i = 0; i < len; ++i) {
        const D di = d[i];
        const N ni = n[i];
        zero |= di == 0;
        y[i] = div_int::by_sign<R>(ni, di, small);
    }
    return zero ? WarnZeroDivisor : Success;
}

template <class D, class N, class R>
Status checked(const D* d, const N* n, R* y, int len, int sf, int low, int high, int (*kernel)(const D*, const N*, R*, size_t, int)) {
    if (d == nullptr || n == nullptr || y == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return beyond(d, n, y, size_t(len), sf, low, high, kernel);
}

}  // namespace

Status qrxsDiv_8u_Sfs(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len, int sf) {
    return checked(src1, src2, dst, len, sf, -15, 8, ownsDiv_8u_Sfs);
}
Status qrxsDiv_8u_ISfs(const qrxs8u* src, qrxs8u* srcDst, int len, int sf) {
    return checked<uint8_t, uint8_t, uint8_t>(src, srcDst, srcDst, len, sf, -15, 8, ownsDiv_8u_Sfs);
}
Status qrxsDiv_16u_Sfs(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len, int sf) {
    return checked(src1, src2, dst, len, sf, -31, 16, ownsDiv_16u_Sfs);
}
Status qrxsDiv_16u_ISfs(const qrxs16u* src, qrxs16u* srcDst, int len, int sf) {
    if (src == nullptr || srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf >= -31 && sf <= 16) return ownsDiv_16u_ISfs(src, srcDst, size_t(len), sf) ? WarnZeroDivisor : Success;
    return beyond<uint16_t, uint16_t, uint16_t>(src, srcDst, srcDst, size_t(len), sf, -31, 16, ownsDiv_16u_Sfs);
}
Status qrxsDiv_16s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len, int sf) {
    return checked(src1, src2, dst, len, sf, -30, 15, ownsDiv_16s_Sfs);
}
Status qrxsDiv_16s_ISfs(const qrxs16s* src, qrxs16s* srcDst, int len, int sf) {
    return checked<int16_t, int16_t, int16_t>(src, srcDst, srcDst, len, sf, -30, 15, ownsDiv_16s_Sfs);
}
Status qrxsDiv_32s_Sfs(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len, int sf) {
    return checked(src1, src2, dst, len, sf, -62, 32, ownsDiv_32s_Sfs);
}
Status qrxsDiv_32s_ISfs(const qrxs32s* src, qrxs32s* srcDst, int len, int sf) {
    return checked<int32_t, int32_t, int32_t>(src, srcDst, srcDst, len, sf, -62, 32, ownsDiv_32s_Sfs);
}
Status qrxsDiv_32s16s_Sfs(const qrxs16s* src1, const qrxs32s* src2, qrxs16s* dst, int len, int sf) {
    return checked(src1, src2, dst, len, sf, -29, 31, ownsDiv_32s16s_Sfs);
}

// Complex: the kernel serves -45..32. Above, every part is far below one half; below, every
// nonzero part exceeds 2^-s / 2^31 >= 2^15 and saturates by the sign of its numerator.
Status qrxsDiv_16sc_Sfs(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len, int sf) {
    if (src1 == nullptr || src2 == nullptr || dst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const size_t n = size_t(len);
    if (sf >= -45 && sf <= 32) return ownsDiv_16sc_Sfs(src1, src2, dst, n, sf) ? WarnZeroDivisor : Success;
    if (sf > 32) {
        const bool zero = div_int::any_zero_32(reinterpret_cast<const uint32_t*>(src1), n);
        qrxs::qrxsZero_16sc(dst, len);
        return zero ? WarnZeroDivisor : Success;
    }
    bool zero = false;
    auto sat = [](int64_t v) { return int16_t(v > 0 ? 32767 : v < 0 ? -32768 : 0); };
    for (size_t i = 0; i < n; ++i) {
        const int64_t a = src1[i].re, b = src1[i].im, c = src2[i].re, d = src2[i].im;
        if (a == 0 && b == 0) {
            zero = true;
            dst[i] = qrxs16sc{0, 0};
        } else {
            dst[i] = qrxs16sc{sat(a * c + b * d), sat(a * d - b * c)};
        }
    }
    return zero ? WarnZeroDivisor : Success;
}
Status qrxsDiv_16sc_ISfs(const qrxs16sc* src, qrxs16sc* srcDst, int len, int sf) {
    return qrxs::qrxsDiv_16sc_Sfs(src, srcDst, srcDst, len, sf);
}

}  // namespace qrxs
