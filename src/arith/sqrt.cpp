// Square roots of real and complex floating-point vectors.
//
// Single precision: a block of eight positive normal finite elements takes the reciprocal
// square-root estimate with a second-order correction (within two units in the last place);
// a block holding any other value (zero, negative, subnormal, infinite, NaN) takes the
// correctly rounded square-root instruction, which also marks the negative lanes. Double
// precision and the complex forms use the square-root instruction throughout.
#include <cmath>

#include "arith/roots.h"
#include "frame/fpenv.h"
#include "simd/elementwise.h"

namespace qrxs {

namespace {

// MXCSR for the real kernels: every exception masked and the sticky flags but precision
// cleared on entry; on exit the caller's control bits and its invalid and divide-by-zero
// flags come back, while the other flags keep what the call raised.
class SqrtFpScope {
public:
    SqrtFpScope() : saved_(ownsSetMxcsr(0, 0)) {
        if ((saved_ & 0x1F80) != 0x1F80) ownsSetMxcsr((saved_ | 0x1F80) & 0xFFE0, 0xFFFF);
    }
    ~SqrtFpScope() {
        const uint32_t now = ownsSetMxcsr(0, 0);
        if ((saved_ & 0xFFDF) != (now & 0xFFDF)) ownsRestoreMxcsr((saved_ & 0xFFC5) | (now & 0x003A));
    }
    SqrtFpScope(const SqrtFpScope&) = delete;
    SqrtFpScope& operator=(const SqrtFpScope&) = delete;

private:
    uint32_t saved_;
};

struct SqrtF32 {
    int* neg;
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x) const {
        // Positive normal finite: bit patterns 0x00800000 .. 0x7F7FFFFF.
        const __m256i bits = _mm256_castps_si256(x);
        const __m256i off = _mm256_sub_epi32(bits, _mm256_set1_epi32(0x00800000));
        const __m256i special = _mm256_cmpgt_epi32(_mm256_xor_si256(off, _mm256_set1_epi32(INT32_MIN)),
                                                   _mm256_set1_epi32(int32_t(0x7EFFFFFFu ^ 0x80000000u)));
        if (_mm256_movemask_epi8(special) != 0) {
            *neg |= _mm256_movemask_ps(_mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_LT_OQ));
            return _mm256_sqrt_ps(x);
        }
        const __m256 y0 = _mm256_rsqrt_ps(x);
        const __m256 p = _mm256_mul_ps(x, y0);
        const __m256 e = _mm256_fnmadd_ps(p, y0, _mm256_set1_ps(1.0f));
        const __m256 c = _mm256_fmadd_ps(_mm256_set1_ps(0.375f), e, _mm256_set1_ps(0.5f));
        const __m256 g = _mm256_mul_ps(y0, e);
        const __m256 y1 = _mm256_fmadd_ps(c, g, y0);
        return _mm256_mul_ps(x, y1);
    }
};

struct SqrtF64 {
    int* neg;
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x) const {
        *neg |= _mm256_movemask_pd(_mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LT_OQ));
        return _mm256_sqrt_pd(x);
    }
};

// The principal root of interleaved pairs z = a + ib, lanes (a, b, a, b, ...):
// a' = a/2, b' = b/2, m = sqrt(a'^2 + b'^2), s = sqrt(|a'| + m), q = |b'| / s; re = s and
// |im| = q when a' is not below zero, else re = q and |im| = s; im takes the sign of b
// (x - x - x, so a zero imaginary part stays +0). Halving first lets the squares overflow
// later; s = 0 (z = 0) divides by 1/2 instead, giving +0 + 0i.
struct SqrtC64 {
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d z) const {
        const __m256d h = _mm256_mul_pd(z, _mm256_set1_pd(0.5));
        const __m256d sq = _mm256_mul_pd(h, h);
        const __m256d n = _mm256_add_pd(sq, _mm256_permute_pd(sq, 0x5));
        const __m256d m = _mm256_sqrt_pd(n);
        const __m256d a = _mm256_movedup_pd(h);
        const __m256d b = _mm256_permute_pd(h, 0xF);
        const __m256d absmask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
        const __m256d t = _mm256_add_pd(_mm256_and_pd(a, absmask), m);
        const __m256d s = _mm256_sqrt_pd(t);
        const __m256d d = _mm256_blendv_pd(s, _mm256_set1_pd(0.5), _mm256_cmp_pd(t, _mm256_setzero_pd(), _CMP_EQ_OQ));
        const __m256d q = _mm256_div_pd(_mm256_and_pd(b, absmask), d);
        const __m256d aneg = _mm256_cmp_pd(a, _mm256_setzero_pd(), _CMP_LT_OQ);
        const __m256d re = _mm256_blendv_pd(s, q, aneg);
        __m256d im = _mm256_blendv_pd(q, s, aneg);
        const __m256d flipped = _mm256_sub_pd(_mm256_sub_pd(im, im), im);
        im = _mm256_blendv_pd(im, flipped, _mm256_cmp_pd(b, _mm256_setzero_pd(), _CMP_LT_OQ));
        return _mm256_blend_pd(re, im, 0xA);
    }
};

struct SqrtC32 {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 z) const {
        const __m256 h = _mm256_mul_ps(z, _mm256_set1_ps(0.5f));
        const __m256 sq = _mm256_mul_ps(h, h);
        const __m256 n = _mm256_add_ps(sq, _mm256_permute_ps(sq, 0xB1));
        const __m256 m = _mm256_sqrt_ps(n);
        const __m256 a = _mm256_moveldup_ps(h);
        const __m256 b = _mm256_movehdup_ps(h);
        const __m256 absmask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
        const __m256 t = _mm256_add_ps(_mm256_and_ps(a, absmask), m);
        const __m256 s = _mm256_sqrt_ps(t);
        const __m256 d = _mm256_blendv_ps(s, _mm256_set1_ps(0.5f), _mm256_cmp_ps(t, _mm256_setzero_ps(), _CMP_EQ_OQ));
        const __m256 q = _mm256_div_ps(_mm256_and_ps(b, absmask), d);
        const __m256 aneg = _mm256_cmp_ps(a, _mm256_setzero_ps(), _CMP_LT_OQ);
        const __m256 re = _mm256_blendv_ps(s, q, aneg);
        __m256 im = _mm256_blendv_ps(q, s, aneg);
        const __m256 flipped = _mm256_sub_ps(_mm256_sub_ps(im, im), im);
        im = _mm256_blendv_ps(im, flipped, _mm256_cmp_ps(b, _mm256_setzero_ps(), _CMP_LT_OQ));
        return _mm256_blend_ps(re, im, 0xAA);
    }
};

constexpr simd::Policy kMasked{.tail = simd::Tail::Mask};
constexpr simd::Policy kPairs{.tail = simd::Tail::Mask, .group = 2};

__attribute__((noinline)) int sqrt32_body(const float* src, float* dst, size_t n) {
    int neg = 0;
    simd::elementwise<kMasked>(SqrtF32{&neg}, n, simd::out(dst), simd::in(src));
    return neg;
}
__attribute__((noinline)) int sqrt64_body(const double* src, double* dst, size_t n) {
    int neg = 0;
    simd::elementwise<kMasked>(SqrtF64{&neg}, n, simd::out(dst), simd::in(src));
    return neg;
}

template <class T>
Status sqrt_real(const T* src, T* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    int neg;
    if constexpr (sizeof(T) == 4) neg = ownsSqrtArray_32f(src, dst, len);
    else neg = ownsSqrtArray_64f(src, dst, len);
    return neg ? WarnSqrtNegative : Success;
}

template <class C>
Status sqrt_complex(const C* src, C* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if constexpr (sizeof(C) == 8) ownsSqrt_32fc(&src->re, &dst->re, len);
    else ownsSqrt_64fc(&src->re, &dst->re, len);
    return Success;
}

}  // namespace

int ownsSqrtArray_32f(const float* src, float* dst, int len) {
    const SqrtFpScope fp;
    return sqrt32_body(src, dst, size_t(len));
}

int ownsSqrtArray_64f(const double* src, double* dst, int len) {
    const SqrtFpScope fp;
    return sqrt64_body(src, dst, size_t(len));
}

void ownsSqrt_32fc(const float* src, float* dst, int len) {
    simd::elementwise<kPairs>(SqrtC32{}, 2 * size_t(len), simd::out(dst), simd::in(src));
}

void ownsSqrt_64fc(const double* src, double* dst, int len) {
    simd::elementwise<kPairs>(SqrtC64{}, 2 * size_t(len), simd::out(dst), simd::in(src));
}

Status qrxsSqrt_32f(const qrxs32f* src, qrxs32f* dst, int len) { return sqrt_real(src, dst, len); }
Status qrxsSqrt_32f_I(qrxs32f* srcDst, int len) { return sqrt_real(srcDst, srcDst, len); }
Status qrxsSqrt_64f(const qrxs64f* src, qrxs64f* dst, int len) { return sqrt_real(src, dst, len); }
Status qrxsSqrt_64f_I(qrxs64f* srcDst, int len) { return sqrt_real(srcDst, srcDst, len); }
Status qrxsSqrt_32fc(const qrxs32fc* src, qrxs32fc* dst, int len) { return sqrt_complex(src, dst, len); }
Status qrxsSqrt_32fc_I(qrxs32fc* srcDst, int len) { return sqrt_complex(srcDst, srcDst, len); }
Status qrxsSqrt_64fc(const qrxs64fc* src, qrxs64fc* dst, int len) { return sqrt_complex(src, dst, len); }
Status qrxsSqrt_64fc_I(qrxs64fc* srcDst, int len) { return sqrt_complex(srcDst, srcDst, len); }

}  // namespace qrxs
