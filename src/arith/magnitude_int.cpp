// Integer magnitudes (correctly rounded, ties to even, saturated), phases of 16-bit complex
// data, and the 16-bit polar conversions.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "arith/atan2_scalar.h"
#include "arith/cplx.h"
#include "elementary/vecmath.h"
#include "simd/vec.h"

namespace qrxs {

namespace {

template <class T>
QRXS_ALWAYS_INLINE T load1(const T* p, size_t k) {
    T v;
    std::memcpy(&v, p + k, sizeof(T));
    return v;
}
template <class T>
QRXS_ALWAYS_INLINE void store1(T* p, size_t k, T v) { std::memcpy(p + k, &v, sizeof(T)); }

// ---- magnitudes ----------------------------------------------------------------------------

// min(32767, R(sqrt(s) * 2^-sf)), R to nearest with ties to even, for s = re^2 + im^2 in
// 0..2^31. A root estimate in double is corrected by exact integer comparisons: for sf <= 0
// the value is sqrt(T) with T = s * 4^-sf an integer, which rounds up from n exactly when
// T > n^2 + n (never a tie); for sf >= 1 the midpoint n + 1/2 corresponds to the integer
// (2n + 1)^2 * 4^(sf - 1), and equality is the tie that goes to the even neighbour.
int16_t scaled_root(uint64_t s, int sf) {
    if (s == 0) return 0;
    if (sf <= -15) return 32767;
    if (sf >= 17) return 0;
    if (sf == 16) return s > (uint64_t(1) << 30) ? 1 : 0;
    if (sf <= 0) {
        const uint64_t t = s << (-2 * sf);
        if (t >= uint64_t(32767) * 32768) return 32767;  // sqrt(t) >= 32767.5 - tiny: 32767 or beyond
        int64_t r = std::llround(std::sqrt(double(t)));
        while (uint64_t(r) * uint64_t(r) + uint64_t(r) < t) ++r;
        while (r > 0 && uint64_t(r) * uint64_t(r) - uint64_t(r) >= t) --r;
        return int16_t(std::min<int64_t>(r, 32767));
    }
    const uint64_t unit = uint64_t(1) << (2 * (sf - 1));  // 4^(sf - 1)
    auto mid = [&](int64_t n) { return uint64_t(2 * n + 1) * uint64_t(2 * n + 1) * unit; };  // (n + 1/2)^2 scaled
    int64_t r = std::llround(std::ldexp(std::sqrt(double(s)), -sf));
    while (mid(r) < s || (mid(r) == s && (r & 1))) ++r;
    while (r > 0 && (mid(r - 1) > s || (mid(r - 1) == s && ((r - 1) & 1) == 0))) --r;
    return int16_t(std::min<int64_t>(r, 32767));
}

uint64_t square_sum(int32_t re, int32_t im) { return uint64_t(int64_t(re) * re + int64_t(im) * im); }

// ---- phases --------------------------------------------------------------------------------

QRXS_ALWAYS_INLINE __m256 f32(uint32_t bits) { return _mm256_castsi256_ps(_mm256_set1_epi32(int(bits))); }

// (2 - v * r0) * r0 from the processor's reciprocal estimate r0, each step rounded.
QRXS_ALWAYS_INLINE __m256 refined_rcp(__m256 v) {
    const __m256 r0 = _mm256_rcp_ps(v);
    return _mm256_mul_ps(_mm256_sub_ps(_mm256_set1_ps(2.0f), _mm256_mul_ps(v, r0)), r0);
}

// The angles of eight elements by a rational approximation of the arctangent, single
// precision, every operation rounded on its own; re = 0 gives +0 or pi/2 with the sign of im.
QRXS_ALWAYS_INLINE __m256 phase8(__m256i re32, __m256i im32) {
    const __m256 re = _mm256_cvtepi32_ps(re32), im = _mm256_cvtepi32_ps(im32);
    const __m256 sign = f32(0x80000000u);
    const __m256 ax = _mm256_andnot_ps(sign, re), ay = _mm256_andnot_ps(sign, im);
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 safe_ax = _mm256_max_ps(ax, one);  // re = 0 lanes are replaced below
    const __m256 t = _mm256_mul_ps(refined_rcp(safe_ax), ay);
    const __m256 big = _mm256_cmp_ps(t, one, _CMP_GT_OQ);
    __m256 u = t;
    if (_mm256_movemask_ps(big)) u = _mm256_blendv_ps(t, refined_rcp(_mm256_max_ps(t, one)), big);
    const __m256 z = _mm256_mul_ps(u, u);
    auto horner = [&](uint32_t c3, uint32_t c2, uint32_t c1) {
        __m256 h = _mm256_add_ps(_mm256_mul_ps(f32(c3), z), f32(c2));
        h = _mm256_add_ps(_mm256_mul_ps(h, z), f32(c1));
        return _mm256_add_ps(_mm256_mul_ps(h, z), one);
    };
    const __m256 p = horner(0x3c0c443b, 0x3e8f9e4b, 0x3f8f63d4);
    const __m256 q = horner(0x3d48c6ab, 0x3f10a5df, 0x3fba0e7d);
    const __m256 a = _mm256_mul_ps(refined_rcp(q), _mm256_mul_ps(p, u));
    const __m256 half_pi = f32(0x3fc90fdb), pi = f32(0x40490fdb);
    const __m256 b = _mm256_blendv_ps(a, _mm256_sub_ps(half_pi, a), big);
    const __m256 neg_re = _mm256_cmp_ps(re, _mm256_setzero_ps(), _CMP_LT_OQ);
    __m256 c = _mm256_blendv_ps(b, _mm256_sub_ps(pi, b), neg_re);
    const __m256 zero_re = _mm256_cmp_ps(re, _mm256_setzero_ps(), _CMP_EQ_OQ);
    const __m256 zero_im = _mm256_cmp_ps(im, _mm256_setzero_ps(), _CMP_EQ_OQ);
    c = _mm256_blendv_ps(c, _mm256_andnot_ps(zero_im, half_pi), zero_re);
    return _mm256_or_ps(c, _mm256_and_ps(im, sign));  // the sign of im (im = 0 keeps +)
}

// Saturated 32-bit integers of angle * scale, converted in the current rounding mode.
QRXS_ALWAYS_INLINE __m128i scaled8(__m256 angle, __m256 scale) {
    const __m256i v = _mm256_cvtps_epi32(_mm256_mul_ps(angle, scale));
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packs_epi32(v, v), 0x08));
}

// Runs `body(k, re32, im32)` on blocks of eight elements; the last partial block is copied
// into a zero-padded block so that every element goes through the same arithmetic.
struct SplitSrc {
    const int16_t* re;
    const int16_t* im;
    QRXS_ALWAYS_INLINE void load(size_t k, __m256i& r, __m256i& i) const {
        r = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(re + k)));
        i = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(im + k)));
    }
    void pad(size_t k, size_t m, int16_t* r, int16_t* i) const {
        std::memcpy(r, re + k, m * 2);
        std::memcpy(i, im + k, m * 2);
    }
};
struct PairSrc {
    const int16_t* p;
    QRXS_ALWAYS_INLINE void load(size_t k, __m256i& r, __m256i& i) const {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2 * k));
        r = _mm256_srai_epi32(_mm256_slli_epi32(v, 16), 16);
        i = _mm256_srai_epi32(v, 16);
    }
    void pad(size_t k, size_t m, int16_t* r, int16_t* i) const {
        for (size_t j = 0; j < m; ++j) r[j] = load1(p, 2 * (k + j)), i[j] = load1(p, 2 * (k + j) + 1);
    }
};

template <class S, class Out>
void each8(const S& src, size_t len, Out out) {
    size_t k = 0;
    for (; k + 8 <= len; k += 8) {
        __m256i r, i;
        src.load(k, r, i);
        out(k, 8, r, i);
    }
    if (k < len) {
        alignas(16) int16_t r16[8] = {}, i16[8] = {};
        src.pad(k, len - k, r16, i16);
        const __m256i r = _mm256_cvtepi16_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(r16)));
        const __m256i i = _mm256_cvtepi16_epi32(_mm_load_si128(reinterpret_cast<const __m128i*>(i16)));
        out(k, len - k, r, i);
    }
}

template <class S>
void phase_float(const S& src, float* dst, size_t len) {
    each8(src, len, [&](size_t k, size_t m, __m256i r, __m256i i) {
        const __m256 a = phase8(r, i);
        if (m == 8) {
            _mm256_storeu_ps(dst + k, a);
        } else {
            alignas(32) float tmp[8];
            _mm256_store_ps(tmp, a);
            std::memcpy(dst + k, tmp, m * 4);
        }
    });
}

template <class S>
void phase_scaled(const S& src, int16_t* dst, size_t len, float scale) {
    const __m256 sc = _mm256_set1_ps(scale);
    each8(src, len, [&](size_t k, size_t m, __m256i r, __m256i i) {
        const __m128i a = scaled8(phase8(r, i), sc);
        if (m == 8) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), a);
        } else {
            alignas(16) int16_t tmp[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(tmp), a);
            std::memcpy(dst + k, tmp, m * 2);
        }
    });
}

// Scale factors below -28: the angle by the scalar double-precision atan2, rounded to single,
// times 2^-sf in single precision, rounded half away from zero and saturated; a zero angle
// stays 0.
template <class S>
void phase_wide(const S& src, int16_t* dst, size_t len, int sf) {
    const float scale = -sf > 127 ? __builtin_inff() : std::ldexp(1.0f, -sf);
    constexpr int kBlock = 64;
    alignas(32) double re[kBlock], im[kBlock], ang[kBlock];
    for (size_t at = 0; at < len; at += kBlock) {
        const size_t n = std::min<size_t>(kBlock, len - at);
        alignas(16) int16_t r16[kBlock], i16[kBlock];
        src.pad(at, n, r16, i16);
        for (size_t j = 0; j < n; ++j) re[j] = r16[j], im[j] = i16[j];
        for (size_t j = 0; j < n; ++j) ang[j] = ownsScalarArctan2_64f(im[j], re[j]);
        for (size_t j = 0; j < n; ++j) {
            const float a = float(ang[j]);
            int16_t v;
            if (a == 0) {
                v = 0;
            } else {
                const float p = a * scale;
                if (p >= 32767.0f) v = 32767;
                else if (p <= -32768.0f) v = -32768;
                else v = int16_t(int32_t(p > 0 ? p + 0.5f : p - 0.5f));
            }
            store1(dst, at + j, v);
        }
    }
}

template <class S>
void phase_sfs(const S& src, int16_t* dst, size_t len, int sf) {
    if (sf >= 3) {
        std::memset(dst, 0, len * 2);
    } else if (sf >= -28) {
        phase_scaled(src, dst, len, std::ldexp(1.0f, -sf));
    } else {
        phase_wide(src, dst, len, sf);
    }
}

}  // namespace

// ---- exported forms ------------------------------------------------------------------------

Status qrxsMagnitude_16s_Sfs(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs16s* dst, int len, int scaleFactor) {
    if (any_null(srcRe, srcIm, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    for (size_t k = 0; k < size_t(len); ++k)
        store1(dst, k, scaled_root(square_sum(load1(srcRe, k), load1(srcIm, k)), scaleFactor));
    return Success;
}
Status qrxsMagnitude_16sc_Sfs(const qrxs16sc* src, qrxs16s* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const int16_t* p = &src->re;
    for (size_t k = 0; k < size_t(len); ++k)
        store1(dst, k, scaled_root(square_sum(load1(p, 2 * k), load1(p, 2 * k + 1)), scaleFactor));
    return Success;
}

Status qrxsPhase_16s32f(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs32f* dst, int len) {
    if (any_null(srcRe, srcIm, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    phase_float(SplitSrc{srcRe, srcIm}, dst, size_t(len));
    return Success;
}
Status qrxsPhase_16sc32f(const qrxs16sc* src, qrxs32f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    phase_float(PairSrc{&src->re}, dst, size_t(len));
    return Success;
}
Status qrxsPhase_16s_Sfs(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs16s* dst, int len, int scaleFactor) {
    if (any_null(srcRe, srcIm, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    phase_sfs(SplitSrc{srcRe, srcIm}, dst, size_t(len), scaleFactor);
    return Success;
}
Status qrxsPhase_16sc_Sfs(const qrxs16sc* src, qrxs16s* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    phase_sfs(PairSrc{&src->re}, dst, size_t(len), scaleFactor);
    return Success;
}

Status qrxsCartToPolar_16sc_Sfs(const qrxs16sc* src, qrxs16s* dstMag, qrxs16s* dstPhase, int len,
                                int magScaleFactor, int phaseScaleFactor) {
    if (any_null(src, dstMag, dstPhase)) return ErrNullPtr;  // nothing written on failure
    if (len < 1) return ErrSize;
    const Status m = qrxs::qrxsMagnitude_16sc_Sfs(src, dstMag, len, magScaleFactor);
    if (m != Success) return m;
    return qrxs::qrxsPhase_16sc_Sfs(src, dstPhase, len, phaseScaleFactor);
}

}  // namespace qrxs

namespace qrxs {

namespace {

// 2^-sf in single precision: +inf above the range, 0 below it.
float power_of_two(int sf) { return std::ldexp(1.0f, -std::clamp(sf, -300, 300)); }

// a * b, except that a zero factor gives 0 (so an infinite scale never makes a NaN).
QRXS_ALWAYS_INLINE __m256 product_keeping_zero(__m256 a, __m256 b) {
    const __m256 zero = _mm256_setzero_ps();
    const __m256 either = _mm256_or_ps(_mm256_cmp_ps(a, zero, _CMP_EQ_OQ), _mm256_cmp_ps(b, zero, _CMP_EQ_OQ));
    return _mm256_andnot_ps(either, _mm256_mul_ps(a, b));
}
QRXS_ALWAYS_INLINE float product_keeping_zero(float a, float b) { return (a == 0 || b == 0) ? 0.0f : a * b; }

// out[k] = float(v[k]) * scale, or, when `times` is set, out[k] * (float(v[k]) * scale); every
// product keeps zeros.
void scale_by(float* out, const int16_t* v, float scale, size_t n, bool times) {
    size_t k = 0;
    const __m256 sc = _mm256_set1_ps(scale);
    for (; k + 8 <= n; k += 8) {
        const __m256 m = product_keeping_zero(
            _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + k)))), sc);
        _mm256_store_ps(out + k, times ? product_keeping_zero(_mm256_load_ps(out + k), m) : m);
    }
    for (; k < n; ++k) {
        const float m = product_keeping_zero(float(load1(v, k)), scale);
        out[k] = times ? product_keeping_zero(out[k], m) : m;
    }
}

}  // namespace

// In blocks of 128: t = re * re + im * im in double precision (each step rounded), its root,
// then rounded to nearest, scaled and saturated to 32 bits by the conversion.
Status qrxsMagnitude_32sc_Sfs(const qrxs32sc* src, qrxs32s* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    constexpr int kBlock = 128;
    alignas(32) double t[kBlock];
    const int32_t* p = &src->re;
    for (int at = 0; at < len; at += kBlock) {
        const int n = std::min(kBlock, len - at);
        for (int j = 0; j < n; ++j) {
            const double re = load1(p, 2 * size_t(at + j)), im = load1(p, 2 * size_t(at + j) + 1);
            const double rr = re * re, ii = im * im;
            t[j] = rr + ii;
        }
        for (int j = 0; j < n; j += 4) {
            if (j + 4 <= n) _mm256_store_pd(t + j, _mm256_sqrt_pd(_mm256_load_pd(t + j)));
            else for (int q = j; q < n; ++q) t[q] = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(t[q])));
        }
        qrxs::qrxsConvert_64f32s_Sfs(t, dst + at, n, qrxsRndNear, scaleFactor);
    }
    return Success;
}

// In blocks of 128: the phases scaled in single precision, their sines and cosines, both times
// the scaled magnitudes, rounded to nearest and saturated to 16 bits, then interleaved.
Status qrxsPolarToCart_16sc_Sfs(const qrxs16s* srcMag, const qrxs16s* srcPhase, qrxs16sc* dst, int len,
                                int magScaleFactor, int phaseScaleFactor) {
    if (any_null(srcMag, srcPhase, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    constexpr int kBlock = 128;
    const float mag_scale = power_of_two(magScaleFactor), phase_scale = power_of_two(phaseScaleFactor);
    alignas(32) float phi[kBlock], s[kBlock], c[kBlock];
    alignas(32) int16_t re[kBlock], im[kBlock];
    for (int at = 0; at < len; at += kBlock) {
        const int n = std::min(kBlock, len - at);
        scale_by(phi, srcPhase + at, phase_scale, size_t(n), false);
        ownsVecSinCos_32f_Std(phi, s, c, n);
        scale_by(s, srcMag + at, mag_scale, size_t(n), true);
        scale_by(c, srcMag + at, mag_scale, size_t(n), true);
        qrxs::qrxsConvert_32f16s_Sfs(c, re, n, qrxsRndNear, 0);
        qrxs::qrxsConvert_32f16s_Sfs(s, im, n, qrxsRndNear, 0);
        ownsRealToCplx_16s(re, im, dst + at, n);
    }
    return Success;
}

}  // namespace qrxs
