// Multiplication of real and complex floating-point vectors by a constant: the scaling engine
// of the transforms and filters.
#include "arith/mul_float.h"
#include "frame/memory.h"

namespace qrxs {
namespace {

using ordered::fmadd;
using ordered::fmaddsub;
using ordered::fmsub;
using ordered::mul;

// dst[n] = val * src[n], the constant first. Blocks of 16 elements, steps of 4, singles.
void mulc_32f(const float* src, float val, float* dst, std::ptrdiff_t n, bool in_place) {
    const __m256 v8 = _mm256_set1_ps(val);
    const __m128 v4 = _mm_set1_ps(val);
    sweep<16, 4>(
        dst, 4, n, in_place ? 16 : 29,
        [&](std::ptrdiff_t i) {
            __m256 x0 = _mm256_loadu_ps(src + i);
            __m256 x1 = _mm256_loadu_ps(src + i + 8);
            _mm256_storeu_ps(dst + i, mul(v8, x0));
            _mm256_storeu_ps(dst + i + 8, mul(v8, x1));
        },
        [&](std::ptrdiff_t i) { _mm_storeu_ps(dst + i, mul(v4, _mm_loadu_ps(src + i))); },
        [&](std::ptrdiff_t i) { dst[i] = mul(val, src[i]); });
}

void mulc_64f(const double* src, double val, double* dst, std::ptrdiff_t n) {
    const __m256d v4 = _mm256_set1_pd(val);
    sweep<16, 4>(
        dst, 8, n, 16,
        [&](std::ptrdiff_t i) {
            __m256d x0 = _mm256_loadu_pd(src + i);
            __m256d x1 = _mm256_loadu_pd(src + i + 4);
            __m256d x2 = _mm256_loadu_pd(src + i + 8);
            __m256d x3 = _mm256_loadu_pd(src + i + 12);
            _mm256_storeu_pd(dst + i, mul(v4, x0));
            _mm256_storeu_pd(dst + i + 4, mul(v4, x1));
            _mm256_storeu_pd(dst + i + 8, mul(v4, x2));
            _mm256_storeu_pd(dst + i + 12, mul(v4, x3));
        },
        [&](std::ptrdiff_t i) { _mm256_storeu_pd(dst + i, mul(v4, _mm256_loadu_pd(src + i))); },
        [&](std::ptrdiff_t i) { dst[i] = mul(val, src[i]); });
}

// (a, b) * (c, d) = (fma(a, c, -round(b*d)), fma(b, c, round(a*d))). A vector of pairs times
// (d, d) gives (a*d, b*d); swapped within each pair it is the addend, and fmaddsub with
// (c, c) subtracts it in the real lanes and adds it in the imaginary ones.
inline __m256 mulc_32fc_vec(__m256 x, __m256 cc, __m256 dd) {
    __m256 p = _mm256_permute_ps(mul(x, dd), 0xb1);
    return fmaddsub(x, cc, p);
}

void mulc_32fc(const float* src, qrxs32fc val, float* dst, std::ptrdiff_t n, bool in_place) {
    const float c = val.re, d = val.im;
    const __m256 cc = _mm256_set1_ps(c), dd = _mm256_set1_ps(d);
    sweep<8, 1>(
        dst, 8, n, in_place ? 8 : 15,
        [&](std::ptrdiff_t i) {
            __m256 x0 = _mm256_loadu_ps(src + 2 * i);
            __m256 x1 = _mm256_loadu_ps(src + 2 * i + 8);
            _mm256_storeu_ps(dst + 2 * i, mulc_32fc_vec(x0, cc, dd));
            _mm256_storeu_ps(dst + 2 * i + 8, mulc_32fc_vec(x1, cc, dd));
        },
        [](std::ptrdiff_t) {},
        [&](std::ptrdiff_t i) {
            const float a = src[2 * i], b = src[2 * i + 1];
            const float re = fmsub(a, c, mul(b, d));
            const float im = fmadd(b, c, mul(a, d));
            dst[2 * i] = re;
            dst[2 * i + 1] = im;
        });
}

// (a, b) * (c, d) = (fma(a, c, -round(b*d)), fma(a, d, round(b*c))): (b, b) * (d, c) is the
// addend, (a, a) * (c, d) the fused product.
inline __m256d mulc_64fc_vec(__m256d x, __m256d cd, __m256d dc) {
    __m256d q = mul(_mm256_permute_pd(x, 0xf), dc);
    return fmaddsub(_mm256_movedup_pd(x), cd, q);
}

void mulc_64fc(const double* src, qrxs64fc val, double* dst, std::ptrdiff_t n) {
    const double c = val.re, d = val.im;
    const __m256d cd = _mm256_setr_pd(c, d, c, d), dc = _mm256_setr_pd(d, c, d, c);
    sweep<8, 1>(
        dst, 16, n, 8,
        [&](std::ptrdiff_t i) {
            const double* s = src + 2 * i;
            double* o = dst + 2 * i;
            __m256d x0 = _mm256_loadu_pd(s), x1 = _mm256_loadu_pd(s + 4);
            __m256d x2 = _mm256_loadu_pd(s + 8), x3 = _mm256_loadu_pd(s + 12);
            _mm256_storeu_pd(o, mulc_64fc_vec(x0, cd, dc));
            _mm256_storeu_pd(o + 4, mulc_64fc_vec(x1, cd, dc));
            _mm256_storeu_pd(o + 8, mulc_64fc_vec(x2, cd, dc));
            _mm256_storeu_pd(o + 12, mulc_64fc_vec(x3, cd, dc));
        },
        [](std::ptrdiff_t) {},
        [&](std::ptrdiff_t i) {
            const double a = src[2 * i], b = src[2 * i + 1];
            const double re = fmsub(a, c, mul(b, d));
            const double im = fmadd(a, d, mul(b, c));
            dst[2 * i] = re;
            dst[2 * i + 1] = im;
        });
}

}  // namespace

// The real forms take two shortcuts, tested in the element precision with 1.0 first: a
// constant equal to 1.0 copies the source bit for bit (NaN payloads, -0.0 and subnormals
// included) and one equal to +-0.0 writes +0.0 everywhere. A NaN constant equals neither.
Status qrxsMulC_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 1.0f) return qrxsCopy_32f(src, dst, len);
    if (val == 0.0f) return qrxsZero_32f(dst, len);
    mulc_32f(src, val, dst, len, false);
    return Success;
}

Status qrxsMulC_32f_I(qrxs32f val, qrxs32f* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 1.0f) return Success;
    if (val == 0.0f) return qrxsZero_32f(srcDst, len);
    mulc_32f(srcDst, val, srcDst, len, true);
    return Success;
}

Status qrxsMulC_64f(const qrxs64f* src, qrxs64f val, qrxs64f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 1.0) return qrxsCopy_64f(src, dst, len);
    if (val == 0.0) return qrxsZero_64f(dst, len);
    mulc_64f(src, val, dst, len);
    return Success;
}

Status qrxsMulC_64f_I(qrxs64f val, qrxs64f* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 1.0) return Success;
    if (val == 0.0) return qrxsZero_64f(srcDst, len);
    mulc_64f(srcDst, val, srcDst, len);
    return Success;
}

// The complex forms test nothing on the constant: (1, 0) and (0, 0) multiply like any other.
Status qrxsMulC_32fc(const qrxs32fc* src, qrxs32fc val, qrxs32fc* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    mulc_32fc(&src->re, val, &dst->re, len, false);
    return Success;
}

Status qrxsMulC_32fc_I(qrxs32fc val, qrxs32fc* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    mulc_32fc(&srcDst->re, val, &srcDst->re, len, true);
    return Success;
}

Status qrxsMulC_64fc(const qrxs64fc* src, qrxs64fc val, qrxs64fc* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    mulc_64fc(&src->re, val, &dst->re, len);
    return Success;
}

Status qrxsMulC_64fc_I(qrxs64fc val, qrxs64fc* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    mulc_64fc(&srcDst->re, val, &srcDst->re, len);
    return Success;
}

}  // namespace qrxs
