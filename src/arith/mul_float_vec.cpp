// Elementwise products of two real or complex floating-point vectors: the pointwise-product
// primitive of the spectra and chirps of other families.
#include "arith/mul_float.h"

namespace qrxs {
namespace {

using ordered::fmadd;
using ordered::fmaddsub;
using ordered::fmsub;
using ordered::mul;

// dst[n] = x[n] * y[n], x the first factor.
void mul_32f(const float* x, const float* y, float* dst, std::ptrdiff_t n, bool in_place) {
    // The three lambdas form the same products at different widths: 16 elements, 4 elements, then
    // one. Only a numeric argument to sweep depends on in_place; the arithmetic does not.
    sweep<16, 4>(
        dst, 4, n, in_place ? 16 : 29,
        [&](std::ptrdiff_t i) {
            // All four loads come before the first store, so dst may be x or y: no store can
            // change an input this block still needs.
            __m256 a0 = _mm256_loadu_ps(x + i), a1 = _mm256_loadu_ps(x + i + 8);
            __m256 b0 = _mm256_loadu_ps(y + i), b1 = _mm256_loadu_ps(y + i + 8);
            _mm256_storeu_ps(dst + i, mul(a0, b0));
            _mm256_storeu_ps(dst + i + 8, mul(a1, b1));
        },
        [&](std::ptrdiff_t i) {
            _mm_storeu_ps(dst + i, mul(_mm_loadu_ps(x + i), _mm_loadu_ps(y + i)));
        },
        [&](std::ptrdiff_t i) { dst[i] = mul(x[i], y[i]); });
}

void mul_64f(const double* x, const double* y, double* dst, std::ptrdiff_t n) {
    // Sixteen doubles fill four 256-bit vectors, again all loaded before any is stored. There is
    // no in_place flag, so both exported 64f forms run identically.
    sweep<16, 4>(
        dst, 8, n, 16,
        [&](std::ptrdiff_t i) {
            __m256d a0 = _mm256_loadu_pd(x + i), a1 = _mm256_loadu_pd(x + i + 4);
            __m256d a2 = _mm256_loadu_pd(x + i + 8), a3 = _mm256_loadu_pd(x + i + 12);
            __m256d b0 = _mm256_loadu_pd(y + i), b1 = _mm256_loadu_pd(y + i + 4);
            __m256d b2 = _mm256_loadu_pd(y + i + 8), b3 = _mm256_loadu_pd(y + i + 12);
            _mm256_storeu_pd(dst + i, mul(a0, b0));
            _mm256_storeu_pd(dst + i + 4, mul(a1, b1));
            _mm256_storeu_pd(dst + i + 8, mul(a2, b2));
            _mm256_storeu_pd(dst + i + 12, mul(a3, b3));
        },
        [&](std::ptrdiff_t i) {
            _mm256_storeu_pd(dst + i, mul(_mm256_loadu_pd(x + i), _mm256_loadu_pd(y + i)));
        },
        [&](std::ptrdiff_t i) { dst[i] = mul(x[i], y[i]); });
}

// (a, b) * (c, d) = (fma(a, c, -round(b*d)), fma(b, c, round(a*d))) for four pairs at x and y:
// (b, a) * (d, d) is the addend, (a, b) * (c, c) the fused product.
inline __m256 mul_32fc_vec(const float* x, const float* y) {
    // For (1, 2) * (3, 4), cc is (3, 3) and dd is (4, 4). The addend p is (2*4, 1*4) = (8, 4), and
    // the result is (1*3 - 8, 2*3 + 4) = (-5, 10).
    __m256 ab = _mm256_loadu_ps(x);
    __m256 cc = _mm256_moveldup_ps(_mm256_loadu_ps(y));
    __m256 dd = _mm256_movehdup_ps(_mm256_loadu_ps(y));
    __m256 p = mul(_mm256_permute_ps(ab, 0xb1), dd);
    // Even lanes subtract p and odd lanes add it, giving the real and imaginary parts in one step.
    return fmaddsub(ab, cc, p);
}

// The double form of mul_32fc_vec, with two pairs per vector: 0xf picks the upper double of each
// 128-bit half for dd, and 0x5 swaps the two doubles of each pair.
inline __m256d mul_64fc_vec(const double* x, const double* y) {
    __m256d ab = _mm256_loadu_pd(x);
    __m256d cc = _mm256_movedup_pd(_mm256_loadu_pd(y));
    __m256d dd = _mm256_permute_pd(_mm256_loadu_pd(y), 0xf);
    __m256d p = mul(_mm256_permute_pd(ab, 0x5), dd);
    return fmaddsub(ab, cc, p);
}

// Scalar counterpart of the vector kernels. It rounds b*d and a*d first and fuses the other
// product, as they do; keep them in step, or an element's last bit could depend on whether it
// falls in a block or the tail.
template <class T>
inline void mul_complex_one(const T* x, const T* y, T* dst) {
    const T a = x[0], b = x[1], c = y[0], d = y[1];
    const T re = fmsub(a, c, mul(b, d));
    const T im = fmadd(b, c, mul(a, d));
    // Both parts are finished before either is stored, because dst may be x or y.
    dst[0] = re;
    dst[1] = im;
}

// x holds the first operand (a, b), y the second (c, d); every block reads both before it
// writes, so dst may be either of them.
void mul_32fc(const float* x, const float* y, float* dst, std::ptrdiff_t n, bool in_place) {
    // Here i counts complex elements, so float offsets are 2 * i, and a block of 8 elements is 16
    // floats, or two vectors. The middle step is empty; the last lambda handles single elements.
    sweep<8, 1>(
        dst, 8, n, in_place ? 8 : 15,
        [&](std::ptrdiff_t i) {
            __m256 r0 = mul_32fc_vec(x + 2 * i, y + 2 * i);
            __m256 r1 = mul_32fc_vec(x + 2 * i + 8, y + 2 * i + 8);
            _mm256_storeu_ps(dst + 2 * i, r0);
            _mm256_storeu_ps(dst + 2 * i + 8, r1);
        },
        [](std::ptrdiff_t) {},
        [&](std::ptrdiff_t i) { mul_complex_one(x + 2 * i, y + 2 * i, dst + 2 * i); });
}

void mul_64fc(const double* x, const double* y, double* dst, std::ptrdiff_t n) {
    // Eight complex doubles need four vectors, and all four results exist before the first store.
    sweep<8, 1>(
        dst, 16, n, 8,
        [&](std::ptrdiff_t i) {
            const double* a = x + 2 * i;
            const double* b = y + 2 * i;
            __m256d r0 = mul_64fc_vec(a, b), r1 = mul_64fc_vec(a + 4, b + 4);
            __m256d r2 = mul_64fc_vec(a + 8, b + 8), r3 = mul_64fc_vec(a + 12, b + 12);
            double* o = dst + 2 * i;
            _mm256_storeu_pd(o, r0);
            _mm256_storeu_pd(o + 4, r1);
            _mm256_storeu_pd(o + 8, r2);
            _mm256_storeu_pd(o + 12, r3);
        },
        [](std::ptrdiff_t) {},
        [&](std::ptrdiff_t i) { mul_complex_one(x + 2 * i, y + 2 * i, dst + 2 * i); });
}

}  // namespace

Status qrxsMul_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    // A zero or negative length is an error, not an empty operation; null pointers are reported
    // first.
    if (len < 1) return ErrSize;
    mul_32f(src1, src2, dst, len, false);
    return Success;
}

Status qrxsMul_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // src stays the first factor here, unlike in the complex in-place forms.
    mul_32f(src, srcDst, srcDst, len, true);
    return Success;
}

Status qrxsMul_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    mul_64f(src1, src2, dst, len);
    return Success;
}

Status qrxsMul_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    mul_64f(src, srcDst, srcDst, len);
    return Success;
}

Status qrxsMul_32fc(const qrxs32fc* src1, const qrxs32fc* src2, qrxs32fc* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // Passing the address of the first re treats the array as interleaved re, im values, while len
    // still counts complex elements.
    mul_32fc(&src1->re, &src2->re, &dst->re, len, false);
    return Success;
}

// In place the first operand is srcDst.
Status qrxsMul_32fc_I(const qrxs32fc* src, qrxs32fc* srcDst, int len) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The operand order affects rounding: swapping the operands would round b*c instead of a*d
    // before the fused step, which can change the last bit of the imaginary part.
    mul_32fc(&srcDst->re, &src->re, &srcDst->re, len, true);
    return Success;
}

Status qrxsMul_64fc(const qrxs64fc* src1, const qrxs64fc* src2, qrxs64fc* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    mul_64fc(&src1->re, &src2->re, &dst->re, len);
    return Success;
}

Status qrxsMul_64fc_I(const qrxs64fc* src, qrxs64fc* srcDst, int len) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // As in the 32fc form, srcDst supplies (a, b) and src supplies (c, d).
    mul_64fc(&srcDst->re, &src->re, &srcDst->re, len);
    return Success;
}

}  // namespace qrxs
