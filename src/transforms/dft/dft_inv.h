// Inverse mixed-radix DFT kernels: first passes (interleaved and split sources), twiddled passes
// and last passes to split output, radices 3 to 16, single and double precision.
//
// The kernels are internal and reached only from the mixed-radix DFT drivers. They check nothing
// and report nothing; every value is computed by a fixed sequence of operations (the order of each
// addition, the place of each fused multiply-add, fixed constants), so every lane and every path
// gives the same bits. Work-area rows of c values are stored in blocks (four real parts, then four
// imaginary parts, in single precision when 4 divides c; two and two in double precision when c is
// even) and as interleaved (re, im) pairs otherwise. Twiddle arrays hold the forward rotation
// (cos t, -sin t); the kernels multiply by its conjugate.
//
// Counts, strides and offsets are in complex values (interleaved data) or in elements of the
// source arrays (split data). No pointer needs any alignment.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "qrxs.h"
#include "transforms/dft/radix_layout.h"

namespace qrxs {

// ---- First passes, interleaved source ------------------------------------------------------
// For each entry e < nEntries and transform j < count: the inverse R-point DFT of the points
// src[perm[e] + j*stride + m*count*stride], m = 0..R-1, stored as row e*count + j of work.
#define QRXS_DFT_INV_FIRST(R)                                                                  \
    void ownsDFTInvRadix##R##First_32fc(const qrxs32fc* src, int stride, qrxs32fc* work,       \
                                        int count, int nEntries, const uint32_t* perm);        \
    void ownsDFTInvRadix##R##First_64fc(const qrxs64fc* src, int stride, qrxs64fc* work,       \
                                        int count, int nEntries, const uint32_t* perm);        \
    void ownsDFTInvRadix##R##First_C_32f(const float* srcRe, const float* srcIm, int stride,   \
                                         float* work, int count, int nEntries,                 \
                                         const uint32_t* perm);                                \
    void ownsDFTInvRadix##R##First_C_64f(const double* srcRe, const double* srcIm, int stride, \
                                         double* work, int count, int nEntries,                \
                                         const uint32_t* perm);
QRXS_DFT_INV_FIRST(3)
QRXS_DFT_INV_FIRST(4)
QRXS_DFT_INV_FIRST(5)
QRXS_DFT_INV_FIRST(6)
QRXS_DFT_INV_FIRST(7)
QRXS_DFT_INV_FIRST(8)
QRXS_DFT_INV_FIRST(11)
QRXS_DFT_INV_FIRST(13)
QRXS_DFT_INV_FIRST(16)
#undef QRXS_DFT_INV_FIRST
// Radix 8 and 16 in double precision with the entry at each offset as well (DFTFirstPassAt_64fc).
DFTFirstPassAt_64fc ownsDFTInvRadix8FirstAt_64fc;
DFTFirstPassAt_64fc ownsDFTInvRadix16FirstAt_64fc;

// ---- Twiddled passes and last passes ---------------------------------------------------------
// Twiddled: nBlocks blocks of R rows of count values; rows 1..R-1 are multiplied by the conjugate
// twiddles, then an R-point inverse butterfly runs down every column. nBlocks 0 means one block
// whose results are written as interleaved pairs; a negative nBlocks does nothing. out is in or a
// region that does not overlap it.
// Last: one block, results in natural order into dstRe and dstIm.
#define QRXS_DFT_INV_PASS(R)                                                                      \
    void ownsDFTInvRadix##R##Twiddled_32fc(const float* in, float* out, int count, int nBlocks,   \
                                           const float* tw);                                      \
    void ownsDFTInvRadix##R##Twiddled_64fc(const double* in, double* out, int count, int nBlocks, \
                                           const double* tw);                                     \
    void ownsDFTInvRadix##R##Last_C_32f(const float* work, float* dstRe, float* dstIm, int count, \
                                        const float* tw);                                         \
    void ownsDFTInvRadix##R##Last_C_64f(const double* work, double* dstRe, double* dstIm,         \
                                        int count, const double* tw);
QRXS_DFT_INV_PASS(3)
QRXS_DFT_INV_PASS(4)
QRXS_DFT_INV_PASS(5)
QRXS_DFT_INV_PASS(7)
QRXS_DFT_INV_PASS(11)
QRXS_DFT_INV_PASS(13)
#undef QRXS_DFT_INV_PASS

}  // namespace qrxs

namespace qrxs::dft_inv_detail {

// ---- Butterfly constants -------------------------------------------------------------------
// cos(2 pi j/r) and sin(2 pi j/r), j = 1..(r-1)/2. Single precision: the nearest floats. Double
// precision: fixed values, some of which are one ulp from the nearest double; the results depend
// on them in the last bits. Decimal forms beside each value.
template <class T>
struct Const;

template <>
struct Const<float> {
    static constexpr float s3 = 0x1.bb67aep-1f;  // 0.8660254
    static constexpr float c5[3] = {
        0,
        0x1.3c6ef4p-2f,   // 0.309017
        -0x1.9e377ap-1f,  // -0.809017
    };
    static constexpr float s5[3] = {
        0,
        0x1.e6f0e2p-1f,  // 0.95105654
        0x1.2cf23p-1f,   // 0.58778524
    };
    static constexpr float c7[4] = {
        0,
        0x1.3f3a0ep-1f,   // 0.6234898
        -0x1.c7b90ep-3f,  // -0.22252093
        -0x1.cd4bcap-1f,  // -0.90096885
    };
    static constexpr float s7[4] = {
        0,
        0x1.904c38p-1f,  // 0.7818315
        0x1.f329cp-1f,   // 0.9749279
        0x1.bc4c04p-2f,  // 0.43388373
    };
    static constexpr float c11[6] = {
        0,
        0x1.aeb8c8p-1f,   // 0.8412535
        0x1.a9628ep-2f,   // 0.41541502
        -0x1.2375f6p-3f,  // -0.14231484
        -0x1.4f49e8p-1f,  // -0.65486073
        -0x1.eb42aap-1f,  // -0.959493
    };
    static constexpr float s11[6] = {
        0,
        0x1.14ceep-1f,   // 0.54064083
        0x1.d1bb48p-1f,  // 0.90963197
        0x1.fac9ep-1f,   // 0.98982143
        0x1.82f19cp-1f,  // 0.7557496
        0x1.207e8p-2f,   // 0.28173256
    };
    static constexpr float c13[7] = {
        0,
        0x1.c55a7ep-1f,   // 0.885456
        0x1.22d962p-1f,   // 0.56806475
        0x1.edb7dep-4f,   // 0.12053668
        -0x1.6b1d8cp-2f,  // -0.3546049
        -0x1.7f3ccep-1f,  // -0.7485108
        -0x1.f11f4ap-1f,  // -0.97094184
    };
    static constexpr float s13[7] = {
        0,
        0x1.dbe064p-2f,  // 0.46472317
        0x1.a55e24p-1f,  // 0.82298386
        0x1.fc4456p-1f,  // 0.99270886
        0x1.deba72p-1f,  // 0.9350162
        0x1.5384dp-1f,   // 0.66312265
        0x1.ea1e54p-3f,  // 0.23931566
    };
    static constexpr float r2 = 0x1.6a09e6p-1f;  // sqrt(1/2) = 0.70710677
    static constexpr float c1 = 0x1.d906bcp-1f;  // cos(pi/8) = 0.9238795
    static constexpr float s1 = 0x1.87de2ap-2f;  // sin(pi/8) = 0.38268343
};

template <>
struct Const<double> {
    static constexpr double s3 = 0x1.bb67ae8584caap-1;  // 0.8660254037844386
    static constexpr double c5[3] = {
        0,
        0x1.3c6ef372fe950p-2,   // 0.30901699437494745
        -0x1.9e3779b97f4a7p-1,  // -0.8090169943749473, one ulp off the nearest
    };
    static constexpr double s5[3] = {
        0,
        0x1.e6f0e134454ffp-1,  // 0.9510565162951535
        0x1.2cf2304755a5fp-1,  // 0.5877852522924732, one ulp off the nearest
    };
    static constexpr double c7[4] = {
        0,
        0x1.3f3a0e28bedd2p-1,   // 0.6234898018587336, one ulp off the nearest
        -0x1.c7b90e3024580p-3,  // -0.22252093395631434, one ulp off the nearest
        -0x1.cd4bca9cb5c70p-1,  // -0.900968867902419, one ulp off the nearest
    };
    static constexpr double s7[4] = {
        0,
        0x1.904c37505de4bp-1,  // 0.7818314824680298
        0x1.f329c0558e969p-1,  // 0.9749279121818236
        0x1.bc4c04d71abc3p-2,  // 0.43388373911755823, one ulp off the nearest
    };
    static constexpr double c11[6] = {
        0,
        0x1.aeb8c8764f0bap-1,   // 0.8412535328311812
        0x1.a9628d9c712b6p-2,   // 0.41541501300188644
        -0x1.2375f640f44d6p-3,  // -0.142314838273285, one ulp off the nearest
        -0x1.4f49e7f775886p-1,  // -0.654860733945285, one ulp off the nearest
        -0x1.eb42a9bcd5057p-1,  // -0.9594929736144974
    };
    static constexpr double s11[6] = {
        0,
        0x1.14cedf8bb580bp-1,  // 0.5406408174555976
        0x1.d1bb48eee2c13p-1,  // 0.9096319953545183
        0x1.fac9e043842f0p-1,  // 0.9898214418809328, one ulp off the nearest
        0x1.82f19bb3a28a1p-1,  // 0.7557495743542583
        0x1.207e7fd768dbfp-2,  // 0.28173255684142967
    };
    static constexpr double c13[7] = {
        0,
        0x1.c55a7e00740e9p-1,   // 0.8854560256532099
        0x1.22d961ea7111ap-1,   // 0.5680647467311559, one ulp off the nearest
        0x1.edb7debaa3ed5p-4,   // 0.120536680255323, one ulp off the nearest
        -0x1.6b1d8b2365d9ep-2,  // -0.35460488704253545, one ulp off the nearest
        -0x1.7f3ccd0032e0dp-1,  // -0.7485107481711012, one ulp off the nearest
        -0x1.f11f493053d00p-1,  // -0.970941817426052
    };
    static constexpr double s13[7] = {
        0,
        0x1.dbe064267c47bp-2,  // 0.4647231720437685, one ulp off the nearest
        0x1.a55e242a4c3d2p-1,  // 0.8229838658936564
        0x1.fc44566966769p-1,  // 0.992708874098054
        0x1.deba72ef20147p-1,  // 0.9350162426854148
        0x1.5384d024c2f84p-1,  // 0.6631226582407952
        0x1.ea1e54bc48dbcp-3,  // 0.23931566428755768, one ulp off the nearest
    };
    static constexpr double r2 = 0x1.6a09e667f3bcdp-1;  // 0.7071067811865476
    static constexpr double c1 = 0x1.d906bcf328d46p-1;  // 0.9238795325112867
    static constexpr double s1 = 0x1.87de2a6aea963p-2;  // 0.3826834323650898
};

// cos(2 pi j/R) and sin(2 pi j/R) for any j, from the stored half by symmetry (negation is exact).
template <class T, int R>
constexpr T cos_r(int j) {
    j %= R;
    if (j > R / 2) j = R - j;
    if constexpr (R == 5)
        return Const<T>::c5[j];
    else if constexpr (R == 7)
        return Const<T>::c7[j];
    else if constexpr (R == 11)
        return Const<T>::c11[j];
    else
        return Const<T>::c13[j];
}
template <class T, int R>
constexpr T sin_r(int j) {
    j %= R;
    bool neg = j > R / 2;
    if (neg) j = R - j;
    T s;
    if constexpr (R == 5)
        s = Const<T>::s5[j];
    else if constexpr (R == 7)
        s = Const<T>::s7[j];
    else if constexpr (R == 11)
        s = Const<T>::s11[j];
    else
        s = Const<T>::s13[j];
    return neg ? -s : s;
}

// ---- Vector vocabulary -----------------------------------------------------------------------
// Complex values are kept split in registers: one vector of real parts, one of imaginary parts,
// a transform (or a column) per lane. Every operation below rounds once.
template <class T>
struct Simd;
template <>
struct Simd<float> {
    using V = __m256;
    static constexpr int W = 8;
};
template <>
struct Simd<double> {
    using V = __m256d;
    static constexpr int W = 4;
};

inline __m256 vadd(__m256 a, __m256 b) {
    return _mm256_add_ps(a, b);
}
inline __m256 vsub(__m256 a, __m256 b) {
    return _mm256_sub_ps(a, b);
}
inline __m256 vmul(__m256 a, __m256 b) {
    return _mm256_mul_ps(a, b);
}
inline __m256 vfma(__m256 a, __m256 b, __m256 c) {
    return _mm256_fmadd_ps(a, b, c);
}  // ab + c
inline __m256 vfms(__m256 a, __m256 b, __m256 c) {
    return _mm256_fmsub_ps(a, b, c);
}  // ab - c
inline __m256 vfnma(__m256 a, __m256 b, __m256 c) {
    return _mm256_fnmadd_ps(a, b, c);
}  // c - ab
inline __m256d vadd(__m256d a, __m256d b) {
    return _mm256_add_pd(a, b);
}
inline __m256d vsub(__m256d a, __m256d b) {
    return _mm256_sub_pd(a, b);
}
inline __m256d vmul(__m256d a, __m256d b) {
    return _mm256_mul_pd(a, b);
}
inline __m256d vfma(__m256d a, __m256d b, __m256d c) {
    return _mm256_fmadd_pd(a, b, c);
}
inline __m256d vfms(__m256d a, __m256d b, __m256d c) {
    return _mm256_fmsub_pd(a, b, c);
}
inline __m256d vfnma(__m256d a, __m256d b, __m256d c) {
    return _mm256_fnmadd_pd(a, b, c);
}
inline __m256 splat(float x) {
    return _mm256_set1_ps(x);
}
inline __m256d splat(double x) {
    return _mm256_set1_pd(x);
}

template <class T>
struct Cx {
    typename Simd<T>::V re, im;
};

template <class T>
inline Cx<T> operator+(Cx<T> a, Cx<T> b) {
    return {vadd(a.re, b.re), vadd(a.im, b.im)};
}
template <class T>
inline Cx<T> operator-(Cx<T> a, Cx<T> b) {
    return {vsub(a.re, b.re), vsub(a.im, b.im)};
}
// a + i*t and a - i*t: no multiplication.
template <class T>
inline Cx<T> add_i(Cx<T> a, Cx<T> t) {
    return {vsub(a.re, t.im), vadd(a.im, t.re)};
}
template <class T>
inline Cx<T> sub_i(Cx<T> a, Cx<T> t) {
    return {vadd(a.re, t.im), vsub(a.im, t.re)};
}
// c*v + w with one rounding per part, and the rounded product c*v, for a real constant c.
template <class T>
inline Cx<T> cfma(typename Simd<T>::V c, Cx<T> v, Cx<T> w) {
    return {vfma(c, v.re, w.re), vfma(c, v.im, w.im)};
}
template <class T>
inline Cx<T> cfms(typename Simd<T>::V c, Cx<T> v, Cx<T> w) {
    return {vfms(c, v.re, w.re), vfms(c, v.im, w.im)};
}
template <class T>
inline Cx<T> cmul(typename Simd<T>::V c, Cx<T> v) {
    return {vmul(c, v.re), vmul(c, v.im)};
}

// The same operations on interleaved vectors: one vector holds the (re, im) pairs of
// consecutive transforms (four in single, two in double precision), the partner of a component
// in the next lane. Each component gets exactly the operation it gets in the split form: a
// product with i swaps the partners, and the sign of a swapped term becomes a constant of
// alternating sign (exact) or an addsub.
template <class T>
struct Ci {
    typename Simd<T>::V v;
};
inline __m256 swap_pairs(__m256 x) {
    return _mm256_permute_ps(x, 0xB1);
}
inline __m256d swap_pairs(__m256d x) {
    return _mm256_permute_pd(x, 0x5);
}
// (a, b) at the real and imaginary components.
inline __m256 alt(float a, float b) {
    return _mm256_setr_ps(a, b, a, b, a, b, a, b);
}
inline __m256d alt(double a, double b) {
    return _mm256_setr_pd(a, b, a, b);
}
template <class T>
inline Ci<T> operator+(Ci<T> a, Ci<T> b) {
    return {vadd(a.v, b.v)};
}
template <class T>
inline Ci<T> operator-(Ci<T> a, Ci<T> b) {
    return {vsub(a.v, b.v)};
}
// {a.re - t.im, a.im + t.re}, {a.re + t.im, a.im - t.re}.
inline Ci<float> add_i(Ci<float> a, Ci<float> t) {
    return {_mm256_addsub_ps(a.v, swap_pairs(t.v))};
}
inline Ci<double> add_i(Ci<double> a, Ci<double> t) {
    return {_mm256_addsub_pd(a.v, swap_pairs(t.v))};
}
template <class T>
inline Ci<T> sub_i(Ci<T> a, Ci<T> t) {
    return {vfma(swap_pairs(t.v), alt(T(1), T(-1)), a.v)};
}
template <class T>
inline Ci<T> cfma(typename Simd<T>::V c, Ci<T> v, Ci<T> w) {
    return {vfma(c, v.v, w.v)};
}
template <class T>
inline Ci<T> cfms(typename Simd<T>::V c, Ci<T> v, Ci<T> w) {
    return {vfms(c, v.v, w.v)};
}
template <class T>
inline Ci<T> cmul(typename Simd<T>::V c, Ci<T> v) {
    return {vmul(c, v.v)};
}

// a + i*s*d and a - i*s*d for a real constant s, each part one fused multiply-add:
// {a.re - s*d.im, a.im + s*d.re} and {a.re + s*d.im, a.im - s*d.re}.
template <class T>
inline Cx<T> add_i_fma(T s, Cx<T> d, Cx<T> a) {
    return {vfnma(splat(s), d.im, a.re), vfma(splat(s), d.re, a.im)};
}
template <class T>
inline Cx<T> sub_i_fma(T s, Cx<T> d, Cx<T> a) {
    return {vfma(splat(s), d.im, a.re), vfnma(splat(s), d.re, a.im)};
}
template <class T>
inline Ci<T> add_i_fma(T s, Ci<T> d, Ci<T> a) {
    return {vfma(alt(-s, s), swap_pairs(d.v), a.v)};
}
template <class T>
inline Ci<T> sub_i_fma(T s, Ci<T> d, Ci<T> a) {
    return {vfma(alt(s, -s), swap_pairs(d.v), a.v)};
}

// z times the conjugate of the stored pair (c, n) = (cos t, -sin t), i.e. z*e^(+it): the sine
// products are rounded first, the cosine products fused.
template <class T>
inline Cx<T> conj_twiddle(Cx<T> z, typename Simd<T>::V c, typename Simd<T>::V n) {
    return {vfma(c, z.re, vmul(z.im, n)), vfms(z.im, c, vmul(z.re, n))};
}

inline Ci<float> conj_twiddle(Ci<float> z, __m256 c, __m256 n) {
    return {_mm256_fmsubadd_ps(c, z.v, vmul(swap_pairs(z.v), n))};
}
inline Ci<double> conj_twiddle(Ci<double> z, __m256d c, __m256d n) {
    return {_mm256_fmsubadd_pd(c, z.v, vmul(swap_pairs(z.v), n))};
}

// ---- Butterflies -----------------------------------------------------------------------------
// y(m) = sum over k of x(k)*e^(+2 pi i mk/R), unscaled, in a fixed order of operations.

template <class T, class C>
inline __attribute__((always_inline)) void bfly3(const C* x, C* y) {
    const typename Simd<T>::V half = splat(T(-0.5));
    C t = x[1] + x[2], d = x[1] - x[2];
    y[0] = t + x[0];
    C a = cfma(half, t, x[0]);
    y[1] = add_i_fma(Const<T>::s3, d, a);
    y[2] = sub_i_fma(Const<T>::s3, d, a);
}

template <class C>
inline void bfly4(C x0, C x1, C x2, C x3, C* y0, C* y1, C* y2, C* y3) {
    C p = x0 + x2, q = x0 - x2, u = x1 + x3, v = x1 - x3;
    *y0 = p + u;
    *y2 = p - u;
    *y1 = add_i(q, v);
    *y3 = sub_i(q, v);
}

// Radices 5, 7 and 11: symmetric sums s(k) and differences d(k); cosine chains from k = h down,
// sine chains from rnd(S(2m) d(2)) over k = 1, 3, 4, ..., h.
template <class T, int R, class C>
inline __attribute__((always_inline)) void bfly_odd(const C* x, C* y) {
    constexpr int h = (R - 1) / 2;
    C s[h + 1], d[h + 1];
#pragma GCC unroll 16
    for (int k = 1; k <= h; ++k) {
        s[k] = x[k] + x[R - k];
        d[k] = x[k] - x[R - k];
    }
    C y0 = s[1];
#pragma GCC unroll 16
    for (int k = 2; k <= h; ++k) y0 = y0 + s[k];
    y[0] = y0 + x[0];
#pragma GCC unroll 16
    for (int m = 1; m <= h; ++m) {
        C a = x[0];
#pragma GCC unroll 16
        for (int k = h; k >= 1; --k) a = cfma(splat(cos_r<T, R>(m * k)), s[k], a);
        C t = cmul(splat(sin_r<T, R>(2 * m)), d[2]);
#pragma GCC unroll 16
        for (int k = 1; k <= h; ++k) {
            if (k == 2) continue;
            t = cfma(splat(sin_r<T, R>(m * k)), d[k], t);
        }
        y[m] = add_i(a, t);
        y[R - m] = sub_i(a, t);
    }
}

// Radix 13: the cosine sum in an even chain (k = 6, 4, 2 from x(0)) and an odd chain (k = 5, 3, 1)
// joined at the end. alt_y0 sums y(0) as ((s1 + s2) + x0) + ((s3 + s4) + (s5 + s6)), the order
// of the double-precision last pass on the paired columns of an odd count.
template <class T, bool alt_y0, class C>
inline void bfly13(const C* x, C* y) {
    C s[7], d[7];
#pragma GCC unroll 16
    for (int k = 1; k <= 6; ++k) {
        s[k] = x[k] + x[13 - k];
        d[k] = x[k] - x[13 - k];
    }
    if constexpr (alt_y0)
        y[0] = ((s[1] + s[2]) + x[0]) + ((s[3] + s[4]) + (s[5] + s[6]));
    else
        y[0] = ((s[3] + s[1]) + s[2]) + ((s[4] + s[5]) + (s[6] + x[0]));
#pragma GCC unroll 16
    for (int m = 1; m <= 6; ++m) {
        C e = x[0];
        e = cfma(splat(cos_r<T, 13>(6 * m)), s[6], e);
        e = cfma(splat(cos_r<T, 13>(4 * m)), s[4], e);
        e = cfma(splat(cos_r<T, 13>(2 * m)), s[2], e);
        C o = cmul(splat(cos_r<T, 13>(5 * m)), s[5]);
        o = cfma(splat(cos_r<T, 13>(3 * m)), s[3], o);
        o = cfma(splat(cos_r<T, 13>(1 * m)), s[1], o);
        C a = e + o;
        C t = cmul(splat(sin_r<T, 13>(2 * m)), d[2]);
        t = cfma(splat(sin_r<T, 13>(1 * m)), d[1], t);
        t = cfma(splat(sin_r<T, 13>(3 * m)), d[3], t);
        t = cfma(splat(sin_r<T, 13>(4 * m)), d[4], t);
        t = cfma(splat(sin_r<T, 13>(5 * m)), d[5], t);
        t = cfma(splat(sin_r<T, 13>(6 * m)), d[6], t);
        y[m] = add_i(a, t);
        y[13 - m] = sub_i(a, t);
    }
}

// Radix 6 = 2 x 3 with no twiddles: A from points 0, 2, 4 and B from points 3, 5, 1.
template <class T, class C>
inline __attribute__((always_inline)) void bfly6(const C* x, C* y) {
    C xa[3] = {x[0], x[2], x[4]}, xb[3] = {x[3], x[5], x[1]};
    C a[3], b[3];
    bfly3<T>(xa, a);
    bfly3<T>(xb, b);
    y[0] = a[0] + b[0];
    y[1] = a[1] - b[1];
    y[2] = a[2] + b[2];
    y[3] = a[0] - b[0];
    y[4] = a[1] + b[1];
    y[5] = a[2] - b[2];
}

// Radix 8, scheme A: radix 4 x 2 with the inner twiddles applied as full conjugate products.
// x: the points, or a loader of point m, called once for each where its 4-point DFT starts.
template <class T, class C, class X>
inline __attribute__((always_inline)) void bfly8a(const X& x, C* y) {
    const T c = Const<T>::r2;
    auto pt = [&](int m) __attribute__((always_inline)) -> C {
        if constexpr (std::is_pointer_v<X> || std::is_array_v<X>) return x[m];
        else return x(m);
    };
    C e[4], o[4];
    bfly4(pt(0), pt(2), pt(4), pt(6), &e[0], &e[1], &e[2], &e[3]);
    bfly4(pt(1), pt(3), pt(5), pt(7), &o[0], &o[1], &o[2], &o[3]);
    const T tc[4] = {T(1), c, T(0), -c};
    const T tn[4] = {T(0), -c, T(-1), -c};
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        C t = conj_twiddle(o[k], splat(tc[k]), splat(tn[k]));
        y[k] = e[k] + t;
        y[k + 4] = e[k] - t;
    }
}

// Radix 8, scheme B: radix 2 x 4 on the sums and differences of points 4 apart. x: the points,
// or a loader of point m, called once for each where its pair is first used.
template <class T, class C, class X>
inline __attribute__((always_inline)) void bfly8b(const X& x, C* y) {
    const typename Simd<T>::V c = splat(Const<T>::r2);
    auto pt = [&](int m) __attribute__((always_inline)) -> C {
        if constexpr (std::is_pointer_v<X> || std::is_array_v<X>) return x[m];
        else return x(m);
    };
    const C x0 = pt(0), x4 = pt(4);
    C a04 = x0 + x4, d04 = x0 - x4;
    const C x2 = pt(2), x6 = pt(6);
    C a26 = x2 + x6, d26 = x2 - x6;
    const C x1 = pt(1), x5 = pt(5);
    C a15 = x1 + x5, d15 = x1 - x5;
    const C x3 = pt(3), x7 = pt(7);
    C a37 = x3 + x7, d37 = x3 - x7;
    C e = a04 + a26, f = a04 - a26, g = a15 + a37, w = a15 - a37;
    y[0] = e + g;
    y[4] = e - g;
    y[2] = add_i(f, w);
    y[6] = sub_i(f, w);
    C c37 = cmul(c, d37);
    C p = cfms(c, d15, c37), u = cfma(c, d15, c37);
    C dp = d04 + p, du = d26 + u, dm = d04 - p, dv = d26 - u;
    y[1] = add_i(dp, du);
    y[7] = sub_i(dp, du);
    y[3] = sub_i(dm, dv);
    y[5] = add_i(dm, dv);
}

// Radix 16, scheme A: radix 4 x 4 with the inner twiddles as full conjugate products, k = 0
// included.
// x: the points, or a loader of point m, called once for each where its 4-point DFT starts.
template <class T, class C, class X>
inline __attribute__((always_inline)) void bfly16a(const X& x, C* y) {
    const T c = Const<T>::r2, c1 = Const<T>::c1, s1 = Const<T>::s1;
    auto pt = [&](int m) __attribute__((always_inline)) -> C {
        if constexpr (std::is_pointer_v<X> || std::is_array_v<X>) return x[m];
        else return x(m);
    };
    C g[4][4];
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q)
        bfly4(pt(q), pt(q + 4), pt(q + 8), pt(q + 12), &g[q][0], &g[q][1], &g[q][2], &g[q][3]);
    const T tc[3][4] = {{T(1), c1, c, s1}, {T(1), c, T(0), -c}, {T(1), s1, -c, -c1}};
    const T tn[3][4] = {{T(0), -s1, -c, -c1}, {T(0), -c, T(-1), -c}, {T(0), -c1, -c, s1}};
#pragma GCC unroll 4
    for (int q = 1; q < 4; ++q)
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            g[q][k] = conj_twiddle(g[q][k], splat(tc[q - 1][k]), splat(tn[q - 1][k]));
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        C s02 = g[0][k] + g[2][k], d02 = g[0][k] - g[2][k];
        C s13 = g[1][k] + g[3][k], d13 = g[1][k] - g[3][k];
        y[k] = s02 + s13;
        y[k + 8] = s02 - s13;
        y[k + 4] = add_i(d02, d13);
        y[k + 12] = sub_i(d02, d13);
    }
}

// The odd outputs of bfly16b from the differences d[n] = x[n] - x[n + 8], handed to put(k, y_k).
template <class T, class C, class Put>
inline __attribute__((always_inline)) void bfly16b_odd(const C* d, const Put& put) {
    const typename Simd<T>::V c = splat(Const<T>::r2), c1 = splat(Const<T>::c1),
                              s1 = splat(Const<T>::s1);
    C c6 = cmul(c, d[6]);
    C g = cfms(c, d[2], c6), h = cfma(c, d[2], c6);
    C u = cfms(s1, d[3], cmul(c1, d[7]));
    C v = cfms(c1, d[1], cmul(s1, d[5]));
    C p = cfma(c1, d[5], cmul(s1, d[1]));
    C z = cfma(s1, d[7], cmul(c1, d[3]));
    C P = d[0] + g, Q = d[4] + h, U = u + v, Vv = p + z;
    C P2 = d[0] - g, Q2 = d[4] - h, U2 = v - u, V2 = p - z;
    C pu = P + U, qv = Q + Vv, pmu = P - U, qmv = Q - Vv;
    put(1, add_i(pu, qv));
    put(15, sub_i(pu, qv));
    put(9, add_i(pmu, qmv));
    put(7, sub_i(pmu, qmv));
    C pv = P2 + V2, qu = Q2 - U2, pmv = P2 - V2, qpu = Q2 + U2;
    put(3, sub_i(pv, qu));
    put(13, add_i(pv, qu));
    put(11, sub_i(pmv, qpu));
    put(5, add_i(pmv, qpu));
}

// Radix 16, scheme B: radix 2 x 8 on the sums and differences of points 8 apart; the even
// outputs are the radix-8 scheme B of the sums.
template <class T, class C, class X>
inline __attribute__((always_inline)) void bfly16b(const X& x, C* y) {
    auto pt = [&](int m) __attribute__((always_inline)) -> C {
        if constexpr (std::is_pointer_v<X> || std::is_array_v<X>) return x[m];
        else return x(m);
    };
    C a[8], d[8], ye[8];
#pragma GCC unroll 8
    for (int n = 0; n < 8; ++n) {
        const C xn = pt(n), xh = pt(n + 8);
        a[n] = xn + xh;
        d[n] = xn - xh;
    }
    bfly8b<T, C>(a, ye);
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) y[2 * k] = ye[k];
    bfly16b_odd<T, C>(d, [y](int k, C v) __attribute__((always_inline)) { y[k] = v; });
}

enum class Scheme { A, B };

// The R-point butterfly of the kernels: scheme picks radix 8 and 16's form, alt_y0 the other
// y(0) order of radix 13.
// The butterfly is inlined into every step so that its values stay in registers.
template <class T, int R, Scheme S = Scheme::A, bool alt_y0 = false, class C>
inline __attribute__((always_inline)) void bfly(const C* x, C* y) {
    if constexpr (R == 3)
        bfly3<T>(x, y);
    else if constexpr (R == 4)
        bfly4(x[0], x[1], x[2], x[3], &y[0], &y[1], &y[2], &y[3]);
    else if constexpr (R == 6)
        bfly6<T>(x, y);
    else if constexpr (R == 8 && S == Scheme::A)
        bfly8a<T, C>(x, y);
    else if constexpr (R == 8)
        bfly8b<T, C>(x, y);
    else if constexpr (R == 16 && S == Scheme::A)
        bfly16a<T, C>(x, y);
    else if constexpr (R == 16)
        bfly16b<T, C>(x, y);
    else if constexpr (R == 13)
        bfly13<T, alt_y0>(x, y);
    else
        bfly_odd<T, R>(x, y);
}

// ---- Layouts ---------------------------------------------------------------------------------
// Inter: (re, im) pairs. Block: groups of 4 (float) or 2 (double) values, real parts then
// imaginary parts. A row of c values takes c complex slots in either layout.
enum class Lay { Inter, Block };

template <class T>
constexpr int block_size() {
    return sizeof(T) == 4 ? 4 : 2;
}

// Offset in elements of the real part of the value at complex position pos (the imaginary part
// follows at +1 in Inter and at +block_size in Block). Rows start at block boundaries.
template <class T, Lay L>
inline std::ptrdiff_t re_at(std::ptrdiff_t pos) {
    if constexpr (L == Lay::Inter)
        return 2 * pos;
    else {
        constexpr int B = block_size<T>();
        return 2 * B * (pos / B) + pos % B;
    }
}
template <class T, Lay L>
constexpr int im_step() {
    return L == Lay::Inter ? 1 : block_size<T>();
}

// The work-area layout of a row of c values: blocks when the block size divides c.
template <class T>
inline bool blocked(int c) {
    return c % block_size<T>() == 0;
}

// Twiddle t(m, j) (m >= 1) of a pass of radix r and count: offset of its real part (the imaginary
// part follows at +1 in the paired forms and at +block_size in the grouped ones).
//   float, 4 | count: groups of four columns, for each m four cosines then four negated sines;
//   float, otherwise: pairs of columns (2p, 2p+1), or (2p+1, 2p+2) for an odd count, for each m
//     the two (re, im) pairs;
//   double, even count: pairs of columns, for each m two cosines then two negated sines;
//   double, odd count: column after column, r - 1 (re, im) pairs each.
template <class T, Lay L>
inline std::ptrdiff_t tw_re_at(int r, int count, int m, std::ptrdiff_t j) {
    if constexpr (sizeof(T) == 4) {
        if constexpr (L == Lay::Block)
            return 8 * (r - 1) * (j / 4) + 8 * (m - 1) + j % 4;
        else {
            std::ptrdiff_t js = j - ((j - (count & 1)) & 1);
            return 2 * (r - 1) * js + 4 * (m - 1) + 2 * (j - js);
        }
    } else {
        if constexpr (L == Lay::Block)
            return 4 * (r - 1) * (j / 2) + 4 * (m - 1) + j % 2;
        else
            return 2 * (r - 1) * j + 2 * (m - 1);
    }
}

// Two vectors holding W interleaved values (lo: the first half) to split form, and back.
inline Cx<float> deinterleave(__m256 a, __m256 b) {
    __m256 lo = _mm256_permute2f128_ps(a, b, 0x20), hi = _mm256_permute2f128_ps(a, b, 0x31);
    return {_mm256_shuffle_ps(lo, hi, 0x88), _mm256_shuffle_ps(lo, hi, 0xdd)};
}
inline Cx<double> deinterleave(__m256d a, __m256d b) {
    __m256d lo = _mm256_permute2f128_pd(a, b, 0x20), hi = _mm256_permute2f128_pd(a, b, 0x31);
    return {_mm256_unpacklo_pd(lo, hi), _mm256_unpackhi_pd(lo, hi)};
}
inline void interleave(Cx<float> v, __m256* a, __m256* b) {
    __m256 lo = _mm256_unpacklo_ps(v.re, v.im), hi = _mm256_unpackhi_ps(v.re, v.im);
    *a = _mm256_permute2f128_ps(lo, hi, 0x20);
    *b = _mm256_permute2f128_ps(lo, hi, 0x31);
}
inline void interleave(Cx<double> v, __m256d* a, __m256d* b) {
    __m256d lo = _mm256_unpacklo_pd(v.re, v.im), hi = _mm256_unpackhi_pd(v.re, v.im);
    *a = _mm256_permute2f128_pd(lo, hi, 0x20);
    *b = _mm256_permute2f128_pd(lo, hi, 0x31);
}
// Two block groups (or twiddle groups) to split form, and back.
inline Cx<float> unblock(__m256 a, __m256 b) {
    return {_mm256_permute2f128_ps(a, b, 0x20), _mm256_permute2f128_ps(a, b, 0x31)};
}
inline Cx<double> unblock(__m256d a, __m256d b) {
    return {_mm256_permute2f128_pd(a, b, 0x20), _mm256_permute2f128_pd(a, b, 0x31)};
}

inline __m256 loadv(const float* p) {
    return _mm256_loadu_ps(p);
}
inline __m256d loadv(const double* p) {
    return _mm256_loadu_pd(p);
}
inline void storev(float* p, __m256 v) {
    _mm256_storeu_ps(p, v);
}
inline void storev(double* p, __m256d v) {
    _mm256_storeu_pd(p, v);
}
inline __m256 load2(const float* lo, const float* hi) {
    return _mm256_loadu2_m128(hi, lo);
}
inline __m256d load2(const double* lo, const double* hi) {
    return _mm256_loadu2_m128d(hi, lo);
}
// The low or the high 128-bit half of v stored at p.
inline __attribute__((always_inline)) void store_lo(float* p, __m256 v) {
    _mm_storeu_ps(p, _mm256_castps256_ps128(v));
}
inline __attribute__((always_inline)) void store_lo(double* p, __m256d v) {
    _mm_storeu_pd(p, _mm256_castpd256_pd128(v));
}
inline __attribute__((always_inline)) void store_hi(float* p, __m256 v) {
    _mm_storeu_ps(p, _mm256_extractf128_ps(v, 1));
}
inline __attribute__((always_inline)) void store_hi(double* p, __m256d v) {
    _mm_storeu_pd(p, _mm256_extractf128_pd(v, 1));
}
inline __attribute__((always_inline)) __m256 unpack_lo(__m256 a, __m256 b) {
    return _mm256_unpacklo_ps(a, b);
}
inline __attribute__((always_inline)) __m256d unpack_lo(__m256d a, __m256d b) {
    return _mm256_unpacklo_pd(a, b);
}
inline __attribute__((always_inline)) __m256 unpack_hi(__m256 a, __m256 b) {
    return _mm256_unpackhi_ps(a, b);
}
inline __attribute__((always_inline)) __m256d unpack_hi(__m256d a, __m256d b) {
    return _mm256_unpackhi_pd(a, b);
}

// W consecutive values from complex position pos in layout L (pos at a block boundary).
template <class T, Lay L>
inline Cx<T> load_full(const T* p, std::ptrdiff_t pos) {
    const T* q = p + 2 * pos;
    constexpr int H = Simd<T>::W;  // elements in half of the 2W
    if constexpr (L == Lay::Inter)
        return deinterleave(loadv(q), loadv(q + H));
    else
        return unblock(loadv(q), loadv(q + H));
}
template <class T, Lay L>
inline void store_full(T* p, std::ptrdiff_t pos, Cx<T> v) {
    T* q = p + 2 * pos;
    constexpr int H = Simd<T>::W;
    if constexpr (L == Lay::Inter) {
        typename Simd<T>::V a, b;
        interleave(v, &a, &b);
        storev(q, a);
        storev(q + H, b);
    } else {
        if constexpr (sizeof(T) == 4) {
            storev(q, _mm256_permute2f128_ps(v.re, v.im, 0x20));
            storev(q + H, _mm256_permute2f128_ps(v.re, v.im, 0x31));
        } else {
            storev(q, _mm256_permute2f128_pd(v.re, v.im, 0x20));
            storev(q + H, _mm256_permute2f128_pd(v.re, v.im, 0x31));
        }
    }
}

// Twiddles of row m for the W columns from j (j at the start of a twiddle group or pair), split
// into cosines and negated sines.
template <class T, Lay L>
inline Cx<T> load_tw_full(const T* tw, int r, int count, int m, std::ptrdiff_t j) {
    if constexpr (L == Lay::Block) {
        constexpr int G = 2 * block_size<T>();  // elements of one twiddle group
        const T* q = tw + tw_re_at<T, L>(r, count, m, j);
        return unblock(loadv(q), loadv(q + std::ptrdiff_t(r - 1) * G));
    } else if constexpr (sizeof(T) == 4) {
        const T* q = tw + tw_re_at<T, L>(r, count, m, j);
        const std::ptrdiff_t ps = 4 * (r - 1);  // from one pair of columns to the next
        return deinterleave(load2(q, q + ps), load2(q + 2 * ps, q + 3 * ps));
    } else {
        const T* q = tw + tw_re_at<T, L>(r, count, m, j);
        const std::ptrdiff_t cs = 2 * (r - 1);  // from one column to the next
        return deinterleave(load2(q, q + cs), load2(q + 2 * cs, q + 3 * cs));
    }
}

// The lanes of a complex vector spilled to memory, for stores lane by lane.
template <class T>
struct Lanes {
    alignas(32) T re[Simd<T>::W];
    alignas(32) T im[Simd<T>::W];
    void put(Cx<T> v) {
        if constexpr (sizeof(T) == 4) {
            _mm256_store_ps(re, v.re);
            _mm256_store_ps(im, v.im);
        } else {
            _mm256_store_pd(re, v.re);
            _mm256_store_pd(im, v.im);
        }
    }
};

// ---- Twiddled and last passes ------------------------------------------------------------------
// Output of a pass: rows in a work-area layout, or two arrays in natural order.
enum class Out { Inter, Block, Split };

template <class T>
struct PassOut {
    T* p;   // Inter, Block: the block's values; Split: the real parts
    T* im;  // Split: the imaginary parts
};

// One step: the W columns from j of one block, all read before any is written.
template <class T, int R, Lay L, Out O, bool alt_y0>
inline __attribute__((always_inline)) void pass_step(const T* in, PassOut<T> out, int count, const T* tw, std::ptrdiff_t j) {
    Cx<T> x[R], y[R];
#pragma GCC unroll 16
    for (int m = 0; m < R; ++m) x[m] = load_full<T, L>(in, std::ptrdiff_t(m) * count + j);
#pragma GCC unroll 16
    for (int m = 1; m < R; ++m) {
        Cx<T> t = load_tw_full<T, L>(tw, R, count, m, j);
        x[m] = conj_twiddle(x[m], t.re, t.im);
    }
    bfly<T, R, Scheme::A, alt_y0>(x, y);
#pragma GCC unroll 16
    for (int k = 0; k < R; ++k) {
        const std::ptrdiff_t pos = std::ptrdiff_t(k) * count + j;
        if constexpr (O == Out::Split) {
            storev(out.p + pos, y[k].re);
            storev(out.im + pos, y[k].im);
        } else {
            store_full<T, O == Out::Inter ? Lay::Inter : Lay::Block>(out.p, pos, y[k]);
        }
    }
}

// One step over the B columns from j (one layout group, B = block_size) of two blocks b0 and b1
// of a Block layout: the low half of each vector holds block b0, the high half block b1. Both
// halves use the twiddles of the same columns. With b0 == b1 only the low half is stored.
template <class T, int R, Out O>
inline void pair_step(const T* in, PassOut<T> out, int count, const T* tw, std::ptrdiff_t b0,
                      std::ptrdiff_t b1, std::ptrdiff_t j) {
    constexpr int B = block_size<T>();
    const std::ptrdiff_t step = 2 * std::ptrdiff_t(R) * count;  // elements per block
    const T* i0 = in + b0 * step;
    const T* i1 = in + b1 * step;
    Cx<T> x[R], y[R];
#pragma GCC unroll 16
    for (int m = 0; m < R; ++m) {
        const std::ptrdiff_t o = 2 * (std::ptrdiff_t(m) * count + j);
        x[m] = {load2(i0 + o, i1 + o), load2(i0 + o + B, i1 + o + B)};
    }
#pragma GCC unroll 16
    for (int m = 1; m < R; ++m) {
        const T* q = tw + tw_re_at<T, Lay::Block>(R, count, m, j);
        x[m] = conj_twiddle(x[m], load2(q, q), load2(q + B, q + B));
    }
    bfly<T, R>(x, y);
    const bool both = b0 != b1;
#pragma GCC unroll 16
    for (int k = 0; k < R; ++k) {
        const std::ptrdiff_t pos = std::ptrdiff_t(k) * count + j;
        if constexpr (O == Out::Split) {
            store_lo(out.p + pos, y[k].re);
            store_lo(out.im + pos, y[k].im);
            if (both) {
                store_hi(out.p + b1 * R * count + pos, y[k].re);
                store_hi(out.im + b1 * R * count + pos, y[k].im);
            }
        } else {
            T* o0 = out.p + b0 * step + 2 * pos;
            T* o1 = out.p + b1 * step + 2 * pos;
            auto a = y[k].re, c = y[k].im;
            if constexpr (O == Out::Inter) {
                a = unpack_lo(y[k].re, y[k].im);
                c = unpack_hi(y[k].re, y[k].im);
            }
            store_lo(o0, a);
            store_lo(o0 + B, c);
            if (both) {
                store_hi(o1, a);
                store_hi(o1 + B, c);
            }
        }
    }
}

// ---- Lanes over blocks, columns or rows ------------------------------------------------------
// Short rows (fewer columns than a vector has lanes) and the columns left over from the groups of
// W load each lane's values from its own element offset, so that every lane holds work whatever
// the count.
template <class T>
struct Offsets {
    alignas(32) int64_t v[Simd<T>::W];
    int64_t at(int l) const { return v[l]; }
};
// The lanes of consecutive transforms: offsets b, b + s, b + 2·s, ...
struct Strided {
    int64_t b, s;
    int64_t at(int l) const { return b + l * s; }
};
// Lanes to pick (all bits set) or not (zero): 32-bit lanes for float, 64-bit for double.
template <class T>
struct LaneMask {
    alignas(32) std::conditional_t<sizeof(T) == 4, int32_t, int64_t> v[Simd<T>::W];
};

// Element o.v[l] + add of p in lane l (separate loads: faster than the gather instructions on
// the processors of interest).
template <class O>
inline __m256 gather(const float* p, const O& o, int64_t add) {
    p += add;
    return _mm256_setr_ps(p[o.at(0)], p[o.at(1)], p[o.at(2)], p[o.at(3)], p[o.at(4)], p[o.at(5)],
                          p[o.at(6)], p[o.at(7)]);
}
template <class O>
inline __m256d gather(const double* p, const O& o, int64_t add) {
    p += add;
    return _mm256_setr_pd(p[o.at(0)], p[o.at(1)], p[o.at(2)], p[o.at(3)]);
}
// The lanes of b where the mask is set, of a elsewhere.
inline __m256 pick(__m256 a, __m256 b, const LaneMask<float>& m) {
    return _mm256_blendv_ps(
        a, b, _mm256_castsi256_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(m.v))));
}
inline __m256d pick(__m256d a, __m256d b, const LaneMask<double>& m) {
    return _mm256_blendv_pd(
        a, b, _mm256_castsi256_pd(_mm256_load_si256(reinterpret_cast<const __m256i*>(m.v))));
}

// The values of the W lanes at element offsets o + add: real parts there, imaginary parts one
// element later (Inter, read as one pair per lane) or B elements later (Block).
// The lanes are loaded so that splitting real and imaginary parts needs no lane crossing: the
// two vectors hold lanes 0, 1 | 4, 5 and 2, 3 | 6, 7 (float), 0 | 2 and 1 | 3 (double).
template <class T, Lay L, class O>
inline Cx<T> load_lanes(const T* p, const O& o, int64_t add) {
    if constexpr (L == Lay::Block) {
        return {gather(p, o, add), gather(p + block_size<T>(), o, add)};
    } else if constexpr (sizeof(T) == 4) {
        // A pair of floats is one 64-bit element; separate loads beat a gather here.
        auto pair2 = [&](int l) {
            const __m64* a = reinterpret_cast<const __m64*>(p + o.at(l) + add);
            const __m64* b = reinterpret_cast<const __m64*>(p + o.at(l + 1) + add);
            return _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), a), b);
        };
        const __m256 a = _mm256_set_m128(pair2(4), pair2(0)), b = _mm256_set_m128(pair2(6), pair2(2));
        return {_mm256_shuffle_ps(a, b, 0x88), _mm256_shuffle_ps(a, b, 0xdd)};
    } else {
        const __m256d a = load2(p + o.at(0) + add, p + o.at(2) + add);
        const __m256d b = load2(p + o.at(1) + add, p + o.at(3) + add);
        return {_mm256_unpacklo_pd(a, b), _mm256_unpackhi_pd(a, b)};
    }
}

// Columns that do not fill a group of W (column 0 of an odd count, the last columns of a row,
// every column of a short row), for all blocks at once: the lanes run over the (block, column)
// pairs, cols[0..ncols) in each block. Column 0 of an odd count keeps its untwiddled values,
// picked after the product. Each step reads all values of its lanes before it writes any.
// alt_y0_paired: y(0) of the columns other than 0 of an odd count in the other radix-13 order.
template <class T, int R, Lay L, Out O, bool alt_y0_paired = false>
inline void flat_pass(const T* in, PassOut<T> out, int count, int nB, const T* tw, const int* cols,
                      int ncols) {
    constexpr int W = Simd<T>::W;
    constexpr int tstep = sizeof(T) == 4 ? (L == Lay::Block ? 8 : 4) : (L == Lay::Block ? 4 : 2);
    constexpr Lay OL = O == Out::Block ? Lay::Block : Lay::Inter;
    const int64_t total = int64_t(nB) * ncols;
    const bool odd = count & 1;
    const int64_t row = 2 * int64_t(count);  // elements from one row to the next
    // Per column of the list: offsets within block 0 (a block is a whole number of layout groups,
    // so block b adds 2 b R count elements; split output has one block) and its twiddle offset.
    // Column 0 of an odd count has no twiddles: its lanes read those of column 1 and keep their
    // untwiddled values.
    int64_t col_in[2 * W + 1], col_out[2 * W + 1], col_tw[2 * W + 1];
    bool col_skip[2 * W + 1];
    for (int c = 0; c < ncols; ++c) {
        const int j = cols[c];
        col_skip[c] = odd && j == 0;
        col_in[c] = re_at<T, L>(j);
        col_out[c] = O == Out::Split ? j : re_at<T, OL>(j);
        col_tw[c] = tw_re_at<T, L>(R, count, 1, col_skip[c] ? 1 : j);
    }
    const int64_t bstep = 2 * int64_t(R) * count;  // elements per block
    int64_t base = 0;                              // block offset and column index of the next lane
    int ci = 0;
    for (int64_t q0 = 0; q0 < total; q0 += W) {
        const int n = total - q0 < W ? int(total - q0) : W;
        Offsets<T> io, oo, to;
        LaneMask<T> keep;
        int n_skip = 0;
        for (int l = 0; l < n; ++l) {
            io.v[l] = base + col_in[ci];
            oo.v[l] = base + col_out[ci];
            to.v[l] = col_tw[ci];
            keep.v[l] = col_skip[ci] ? -1 : 0;
            n_skip += col_skip[ci];
            if (++ci == ncols) {
                ci = 0;
                base += bstep;
            }
        }
        for (int l = n; l < W; ++l) {  // idle lanes repeat lane 0
            io.v[l] = io.v[0];
            to.v[l] = to.v[0];
            keep.v[l] = keep.v[0];
        }
        Cx<T> x[R], y[R];
#pragma GCC unroll 16
        for (int m = 0; m < R; ++m) x[m] = load_lanes<T, L>(in, io, m * row);
        if (n_skip < n) {
#pragma GCC unroll 16
            for (int m = 1; m < R; ++m) {
                const int64_t a = int64_t(tstep) * (m - 1);
                Cx<T> t = load_lanes<T, L>(tw, to, a);
                Cx<T> p = conj_twiddle(x[m], t.re, t.im);
                x[m] = n_skip ? Cx<T>{pick(p.re, x[m].re, keep), pick(p.im, x[m].im, keep)} : p;
            }
        }
        if constexpr (alt_y0_paired) {
            bfly<T, R, Scheme::A, true>(x, y);
            if (n_skip) {  // column 0 keeps the ordinary order
                Cx<T> y0[R];
                bfly<T, R>(x, y0);
                y[0] = {pick(y[0].re, y0[0].re, keep), pick(y[0].im, y0[0].im, keep)};
            }
        } else {
            bfly<T, R>(x, y);
        }
#pragma GCC unroll 16
        for (int k = 0; k < R; ++k) {
            if constexpr (O == Out::Inter) {
                // (re, im) of a lane is one 64-bit (float) or 128-bit (double) store.
                alignas(32) T pr[2 * W];
                typename Simd<T>::V a, c;
                interleave(y[k], &a, &c);
                storev(pr, a);
                storev(pr + W, c);
                for (int l = 0; l < n; ++l) {
                    if constexpr (sizeof(T) == 4)
                        _mm_storel_pi(reinterpret_cast<__m64*>(out.p + oo.v[l] + k * row),
                                      _mm_loadl_pi(_mm_setzero_ps(),
                                                   reinterpret_cast<const __m64*>(pr + 2 * l)));
                    else
                        _mm_storeu_pd(out.p + oo.v[l] + k * row, _mm_load_pd(pr + 2 * l));
                }
            } else {
                Lanes<T> v;
                v.put(y[k]);
                for (int l = 0; l < n; ++l) {
                    if constexpr (O == Out::Split) {
                        out.p[oo.v[l] + k * count] = v.re[l];
                        out.im[oo.v[l] + k * count] = v.im[l];
                    } else {
                        out.p[oo.v[l] + k * row] = v.re[l];
                        out.p[oo.v[l] + k * row + im_step<T, OL>()] = v.im[l];
                    }
                }
            }
        }
    }
}

// A pass over nB blocks: the groups of W columns block by block, then the other columns of all
// blocks through the lanes above.
template <class T, int R, Lay L, Out O, bool alt_y0_paired = false>
inline void pass_blocks(const T* in, PassOut<T> out, int count, int nB, const T* tw) {
    constexpr int W = Simd<T>::W;
    const std::ptrdiff_t step = 2 * std::ptrdiff_t(R) * count;  // elements per block
    const int j0 = (count & 1) && count >= W ? 1 : 0;           // column 0 of an odd count
    const int full = count >= W ? (count - j0) / W : 0;
    const int jt = j0 + full * W;  // first tail column
    if (full)
        for (int b = 0; b < nB; ++b) {
            PassOut<T> ob = O == Out::Split ? out : PassOut<T>{out.p + b * step, nullptr};
            for (int g = 0; g < full; ++g)
                pass_step<T, R, L, O, alt_y0_paired>(in + b * step, ob, count, tw, j0 + g * W);
        }
    if constexpr (L == Lay::Block && !alt_y0_paired) {
        // The count is a multiple of the block size: the columns left are one layout group,
        // taken for two blocks at a time.
        if (jt < count) {
            int b = 0;
            for (; b + 1 < nB; b += 2) pair_step<T, R, O>(in, out, count, tw, b, b + 1, jt);
            if (b < nB) pair_step<T, R, O>(in, out, count, tw, b, b, jt);
        }
        return;
    }
    int cols[2 * Simd<T>::W + 1], ncols = 0;
    if (j0) cols[ncols++] = 0;
    for (int j = jt; j < count; ++j) cols[ncols++] = j;
    if (ncols) flat_pass<T, R, L, O, alt_y0_paired>(in, out, count, nB, tw, cols, ncols);
}

// ---- Interleaved and half-split vectors -----------------------------------------------------
// Whole column groups can stay in the form the work layout holds them in, so rows are loaded
// and stored as they lie:
//   IlF  interleaved passes: the (re, im) pairs of consecutive columns (four in single, two in
//        double precision), the partner of a component in the next lane;
//   HsF  Block layouts: one layout group, real parts in the low half, imaginary parts in the
//        high half, the partner of a component in the other half.
// Each lane runs the operation of its component in the split form: a product of the swapped
// partner with a constant becomes one with a constant of alternating sign, the pairs of add_i
// and sub_i become multiply-adds by ±1 (or addsub), exact rewrites of the same roundings.
// Radix 13 keeps the split form.
struct IlF {
    static inline __m256 swap(__m256 x) {
        return _mm256_permute_ps(x, 0xB1);
    }
    static inline __m256d swap(__m256d x) {
        return _mm256_permute_pd(x, 0x5);
    }
    // (x, -x) for (re, im).
    static inline __m256 alt(float x) {
        return _mm256_setr_ps(x, -x, x, -x, x, -x, x, -x);
    }
    static inline __m256d alt(double x) {
        return _mm256_setr_pd(x, -x, x, -x);
    }
    // add_i(a, t) from st = (t.im, t.re) at (re, im).
    static inline __m256 add_i(__m256 a, __m256 st) {
        return _mm256_addsub_ps(a, st);
    }
    static inline __m256d add_i(__m256d a, __m256d st) {
        return _mm256_addsub_pd(a, st);
    }
    // z·conj(w): (c·z.re + z.im·n, c·z.im - z.re·n) with the products as in conj_twiddle.
    static inline __m256 conj_twiddle(__m256 z, __m256 c, __m256 n) {
        return _mm256_fmsubadd_ps(c, z, _mm256_mul_ps(swap(z), n));
    }
    static inline __m256d conj_twiddle(__m256d z, __m256d c, __m256d n) {
        return _mm256_fmsubadd_pd(c, z, _mm256_mul_pd(swap(z), n));
    }
};
struct HsF {
    static inline __m256 swap(__m256 x) {
        return _mm256_permute2f128_ps(x, x, 1);
    }
    static inline __m256d swap(__m256d x) {
        return _mm256_permute2f128_pd(x, x, 1);
    }
    static inline __m256 alt(float x) {
        return _mm256_setr_ps(x, x, x, x, -x, -x, -x, -x);
    }
    static inline __m256d alt(double x) {
        return _mm256_setr_pd(x, x, -x, -x);
    }
    static inline __m256 add_i(__m256 a, __m256 st) {
        return vfma(st, alt(-1.0f), a);
    }
    static inline __m256d add_i(__m256d a, __m256d st) {
        return vfma(st, alt(-1.0), a);
    }
    // -(z.re·n) by a sign flip of the high half, then one multiply-add.
    static inline __m256 conj_twiddle(__m256 z, __m256 c, __m256 n) {
        const __m256 hi = _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, 0, 0, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN));
        return _mm256_fmadd_ps(c, z, _mm256_xor_ps(_mm256_mul_ps(swap(z), n), hi));
    }
    static inline __m256d conj_twiddle(__m256d z, __m256d c, __m256d n) {
        const __m256d hi = _mm256_castsi256_pd(_mm256_setr_epi64x(0, 0, INT64_MIN, INT64_MIN));
        return _mm256_fmadd_pd(c, z, _mm256_xor_pd(_mm256_mul_pd(swap(z), n), hi));
    }
};
// The high half of a vector negated (exact).
inline __m256 neg_high(__m256 x) {
    return _mm256_xor_ps(x, _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, 0, 0, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN)));
}
inline __m256d neg_high(__m256d x) {
    return _mm256_xor_pd(x, _mm256_castsi256_pd(_mm256_setr_epi64x(0, 0, INT64_MIN, INT64_MIN)));
}
// sub_i(a, t) from st = (t.im, t.re): st·(1, -1) + a.
template <class F>
inline __m256 sub_i_s(__m256 a, __m256 st) {
    return vfma(st, F::alt(1.0f), a);
}
template <class F>
inline __m256d sub_i_s(__m256d a, __m256d st) {
    return vfma(st, F::alt(1.0), a);
}

// The odd-radix butterfly (R >= 5) in form F. With ToInter (F the half-split form, outputs as
// interleaved pairs) the cosine and sine sums are brought to interleaved pairs before they are
// combined, the exchange of the sine sums' halves folded into that one permutation (R lane
// permutations a step in place of R + (R - 1) / 2); each output takes the same operation.
// mid() runs once the sums and differences have consumed x[1 .. R - 1], so that a software
// pipeline can load the next step's rows into them.
struct NoMid {
    void operator()() const {}
};
template <class F, class T, int R, bool ToInter, class Mid = NoMid>
inline __attribute__((always_inline)) void bfly_odd_il(const typename Simd<T>::V* x, typename Simd<T>::V* y,
                                                      const Mid& mid = {}) {
    using V = typename Simd<T>::V;
    constexpr int h = (R - 1) / 2;
    V s[h + 1], d[h + 1];
#pragma GCC unroll 16
    for (int k = 1; k <= h; ++k) {
        s[k] = vadd(x[k], x[R - k]);
        d[k] = vsub(x[k], x[R - k]);
    }
    mid();
    V y0 = s[1];
#pragma GCC unroll 16
    for (int k = 2; k <= h; ++k) y0 = vadd(y0, s[k]);
    y[0] = ToInter ? hs_to_inter(vadd(y0, x[0])) : vadd(y0, x[0]);
#pragma GCC unroll 16
    for (int m = 1; m <= h; ++m) {
        V a = x[0];
#pragma GCC unroll 16
        for (int k = h; k >= 1; --k) a = vfma(splat(cos_r<T, R>(m * k)), s[k], a);
        V t = vmul(splat(sin_r<T, R>(2 * m)), d[2]);
#pragma GCC unroll 16
        for (int k = 1; k <= h; ++k) {
            if (k == 2) continue;
            t = vfma(splat(sin_r<T, R>(m * k)), d[k], t);
        }
        if constexpr (ToInter) {
            const V ai = hs_to_inter(a), st = hs_swap_to_inter(t);
            y[m] = IlF::add_i(ai, st);
            y[R - m] = sub_i_s<IlF>(ai, st);
        } else if constexpr (R == 5 && std::is_same_v<F, HsF>) {
            // a ∓ (t.im | -t.re): the high half's sign flipped after its rounding, then a plain
            // difference and sum, the same roundings as the ±1 multiply-adds, with fewer
            // operations on the multiply pipes.
            const V nt = neg_high(F::swap(t));
            y[m] = vsub(a, nt);
            y[R - m] = vadd(a, nt);
        } else {
            const V st = F::swap(t);
            y[m] = F::add_i(a, st);
            y[R - m] = sub_i_s<F>(a, st);
        }
    }
}

// Radix 3 calls mid() once x[1] and x[2] are consumed (see bfly_odd_il).
template <class F, class T, int R, class Mid = NoMid>
inline __attribute__((always_inline)) void bfly_il(const typename Simd<T>::V* x,
                                                   typename Simd<T>::V* y, const Mid& mid = {}) {
    using V = typename Simd<T>::V;
    if constexpr (R == 3) {
        const V half = splat(T(-0.5));
        const V t = vadd(x[1], x[2]), d = F::swap(vsub(x[1], x[2]));
        mid();
        y[0] = vadd(t, x[0]);
        const V a = vfma(half, t, x[0]);
        y[1] = vfma(F::alt(-Const<T>::s3), d, a);
        y[2] = vfma(F::alt(Const<T>::s3), d, a);
    } else if constexpr (R == 4) {
        const V p = vadd(x[0], x[2]), q = vsub(x[0], x[2]), u = vadd(x[1], x[3]);
        const V v = F::swap(vsub(x[1], x[3]));
        y[0] = vadd(p, u);
        y[2] = vsub(p, u);
        y[1] = F::add_i(q, v);
        y[3] = sub_i_s<F>(q, v);
    } else {
        bfly_odd_il<F, T, R, false>(x, y);
    }
}

// The twiddles of row m for the step from column j, as cosines and negated sines at both
// components: interleaved (j starts a twiddle pair in single precision), or the layout group
// at j of a Block layout.
template <class F, class T>
inline __attribute__((always_inline)) void tw_form(const T* tw, int r, int count, int m,
                                                   std::ptrdiff_t j, typename Simd<T>::V& c,
                                                   typename Simd<T>::V& n) {
    if constexpr (std::is_same_v<F, HsF>) {
        const T* q = tw + tw_re_at<T, Lay::Block>(r, count, m, j);
        if constexpr (sizeof(T) == 4) {
            c = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(q));
            n = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(q + 4));
        } else {
            c = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(q));
            n = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(q + 2));
        }
    } else if constexpr (sizeof(T) == 4) {
        const T* q = tw + tw_re_at<T, Lay::Inter>(r, count, m, j);
        const __m256 w = load2(q, q + 4 * std::ptrdiff_t(r - 1));
        c = _mm256_moveldup_ps(w);
        n = _mm256_movehdup_ps(w);
    } else {
        const T* q = tw + tw_re_at<T, Lay::Inter>(r, count, m, j);
        const double* q1 = q + 2 * std::ptrdiff_t(r - 1);
        c = _mm256_set_m128d(_mm_loaddup_pd(q1), _mm_loaddup_pd(q));
        n = _mm256_set_m128d(_mm_loaddup_pd(q1 + 1), _mm_loaddup_pd(q + 1));
    }
}


// One step of the columns from j (all multiplied) of one block in the form F, in place allowed;
// ToInter: a half-split step that stores interleaved pairs. With outIm set, a half-split step
// stores the real parts of output row k at out + k·count + j and the imaginary parts at
// outIm + k·count + j (natural order, split arrays).
template <class F, class T, int R, bool ToInter = false>
inline __attribute__((always_inline)) void form_step(const T* in, T* out, int count, const T* tw,
                                                     std::ptrdiff_t j, T* outIm = nullptr) {
    using V = typename Simd<T>::V;
    V x[R], y[R];
    x[0] = loadv(in + 2 * j);
#pragma GCC unroll 16
    for (int m = 1; m < R; ++m) {
        V c, n;
        tw_form<F, T>(tw, R, count, m, j, c, n);
        x[m] = F::conj_twiddle(loadv(in + 2 * (std::ptrdiff_t(m) * count + j)), c, n);
    }
    bfly_il<F, T, R>(x, y);
#pragma GCC unroll 16
    for (int k = 0; k < R; ++k) {
        const std::ptrdiff_t pos = std::ptrdiff_t(k) * count + j;
        if (outIm) {
            store_lo(out + pos, y[k]);
            store_hi(outIm + pos, y[k]);
        } else if constexpr (ToInter) {
            storev(out + 2 * pos, hs_to_inter(y[k]));
        } else {
            storev(out + 2 * pos, y[k]);
        }
    }
}

// Columns j, j + 1 (a twiddle pair, both multiplied) of the single-precision interleaved blocks
// at element offsets o0 (low half) and o1 (high half) in one interleaved step; with both false
// only the low half is stored.
template <int R>
inline __attribute__((always_inline)) void pair_tail_il(const float* in, float* out, int count, const float* tw,
                                                        std::ptrdiff_t j, std::ptrdiff_t o0, std::ptrdiff_t o1,
                                                        bool both) {
    __m256 x[R], y[R];
    x[0] = load2(in + o0 + 2 * j, in + o1 + 2 * j);
#pragma GCC unroll 16
    for (int m = 1; m < R; ++m) {
        const float* q = tw + tw_re_at<float, Lay::Inter>(R, count, m, j);
        const __m256 w = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(q));
        const std::ptrdiff_t o = 2 * (std::ptrdiff_t(m) * count + j);
        x[m] = IlF::conj_twiddle(load2(in + o0 + o, in + o1 + o), _mm256_moveldup_ps(w), _mm256_movehdup_ps(w));
    }
    bfly_il<IlF, float, R>(x, y);
#pragma GCC unroll 16
    for (int k = 0; k < R; ++k) {
        const std::ptrdiff_t o = 2 * (std::ptrdiff_t(k) * count + j);
        store_lo(out + o0 + o, y[k]);
        if (both) store_hi(out + o1 + o, y[k]);
    }
}

// pass_blocks of an interleaved pass: every whole step of WI columns (a pair of twiddle pairs in
// single precision, two columns in double precision) is an interleaved step; column 0 of an odd
// count and the columns after the last step go through the lanes.
template <class T, int R>
inline void pass_blocks_il(const T* in, T* out, int count, int nB, const T* tw) {
    constexpr int W = Simd<T>::W, WI = W / 2;
    const std::ptrdiff_t step = 2 * std::ptrdiff_t(R) * count;
    const int j0 = count & 1;
    const int jt = j0 + (count - j0) / WI * WI;
    for (int b = 0; b < nB; ++b)
        for (int j = j0; j < jt; j += WI)
            form_step<IlF, T, R>(in + b * step, out + b * step, count, tw, j);
    int jl = jt;  // first column left for the lanes
    if constexpr (sizeof(T) == 4) {
        if (count - jt == 2) {
            // The last two columns (one twiddle pair) of two blocks fill one interleaved step.
            int b = 0;
            for (; b + 1 < nB; b += 2) pair_tail_il<R>(in, out, count, tw, jt, b * step, (b + 1) * step, true);
            if (b < nB) pair_tail_il<R>(in, out, count, tw, jt, b * step, b * step, false);
            jl = count;
        }
    }
    int cols[2 * Simd<T>::W + 1], ncols = 0;
    if (j0) cols[ncols++] = 0;
    for (int j = jl; j < count; ++j) cols[ncols++] = j;
    int b0 = 0;
    if (ncols == 1 && j0) {
        // Column 0 alone (not multiplied): W blocks per step, one per lane, loaded and stored
        // at the block stride with no lane list.
        for (; b0 + W <= nB; b0 += W) {
            const Strided at{b0 * step, step};
            Cx<T> x[R], y[R];
#pragma GCC unroll 16
            for (int m = 0; m < R; ++m) x[m] = load_lanes<T, Lay::Inter>(in, at, 2 * int64_t(m) * count);
            bfly<T, R>(x, y);
#pragma GCC unroll 16
            for (int k = 0; k < R; ++k) {
                typename Simd<T>::V a, c;
                interleave(y[k], &a, &c);
                T* o = out + b0 * step + 2 * std::ptrdiff_t(k) * count;
                if constexpr (sizeof(T) == 4) {
                    const __m128 q[4] = {_mm256_castps256_ps128(a), _mm256_extractf128_ps(a, 1),
                                         _mm256_castps256_ps128(c), _mm256_extractf128_ps(c, 1)};
#pragma GCC unroll 4
                    for (int l = 0; l < 4; ++l) {
                        _mm_storel_pi(reinterpret_cast<__m64*>(o + (2 * l) * step), q[l]);
                        _mm_storeh_pi(reinterpret_cast<__m64*>(o + (2 * l + 1) * step), q[l]);
                    }
                } else {
                    store_lo(o, a);
                    store_hi(o + step, a);
                    store_lo(o + 2 * step, c);
                    store_hi(o + 3 * step, c);
                }
            }
        }
    }
    if (ncols && b0 < nB)
        flat_pass<T, R, Lay::Inter, Out::Inter, false>(in + b0 * step, {out + b0 * step, nullptr}, count,
                                                       nB - b0, tw, cols, ncols);
}

// One half-split step with running pointers: the layout group at p (rows `row` elements apart),
// rows 1 .. R - 1 multiplied by the twiddles of that group at q, then the butterfly; with
// ToInter the outputs are interleaved pairs (radices 5, 7 and 11 through
// bfly_odd_il<HsF, T, R, true>). Computes what form_step<HsF> computes. Without Row0, row 0
// is left to the caller.
template <class T, int R, bool ToInter, bool Row0 = true>
inline __attribute__((always_inline)) void hs_load_at(const T* p, std::ptrdiff_t row, const T* q,
                                                      typename Simd<T>::V* x) {
    using V = typename Simd<T>::V;
    constexpr int B = block_size<T>();
    if constexpr (Row0) x[0] = loadv(p);
#pragma GCC unroll 16
    for (int m = 1; m < R; ++m) {
        const T* w = q + (m - 1) * 2 * B;
        V c, n;
        if constexpr (sizeof(T) == 4) {
            c = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(w));
            n = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(w + B));
        } else {
            c = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(w));
            n = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(w + B));
        }
        x[m] = HsF::conj_twiddle(loadv(p + m * row), c, n);
    }
}
template <class T, int R, bool ToInter>
inline __attribute__((always_inline)) void hs_bfly_at(const typename Simd<T>::V* x, typename Simd<T>::V* y) {
    if constexpr (ToInter && (R == 5 || R == 7 || R == 11)) {
        bfly_odd_il<HsF, T, R, true>(x, y);
    } else {
        bfly_il<HsF, T, R>(x, y);
        if constexpr (ToInter) {
#pragma GCC unroll 16
            for (int k = 0; k < R; ++k) y[k] = hs_to_inter(y[k]);
        }
    }
}
// Rows m(i0) .. m(i1 - 1) of the double radix-7 step to interleaved pairs (see
// hs_step_at), twiddled by the pairs at q.
inline __attribute__((always_inline)) void il7_rows(const double* p, std::ptrdiff_t row, const double* q, __m256d* x,
                                                    int i0, int i1) {
    constexpr int R = 7;
#pragma GCC unroll 16
    for (int i = i0; i < i1; ++i) {
        const int m = i & 1 ? (i + 1) / 2 : R - i / 2;  // rows 1, 6, 2, 5, 3, 4
        const double* r = p + m * row;
        const double* w = q + (m - 1) * 4;
        const __m256d a = load_both(r), b = load_both(r + 2);
        const __m256d c = _mm256_permute_pd(load_both(w), 0xC), n = _mm256_permute_pd(load_both(w + 2), 0xC);
        x[m] = _mm256_fmsubadd_pd(c, _mm256_shuffle_pd(a, b, 0xC), _mm256_mul_pd(_mm256_shuffle_pd(b, a, 0xC), n));
    }
}
template <class T, int R, bool ToInter>
inline __attribute__((always_inline)) void hs_step_at(const T* p, std::ptrdiff_t row, const T* q,
                                                      typename Simd<T>::V* y) {
    typename Simd<T>::V x[R];
    if constexpr (sizeof(T) == 8 && R == 7 && ToInter) {
        // The double-precision radix 7 to interleaved pairs in the interleaved form from the
        // loads on, as in the forward pass: a row's real and imaginary pairs, each broadcast to
        // both halves, give the interleaved vector and its partner-swapped copy with one in-lane
        // shuffle each, a twiddle pair broadcast the same way its (c, c) or (n, n) pairs with one
        // more, and the butterfly needs no lane-crossing permutation; the rows in the order of
        // their sums and differences. (Before, in the half-split form with each row's halves-
        // exchanged copy loaded, 2-5 % slower at N = 1008 and 2016; the pass in split form, two
        // layout groups a step with the rows gathered from their halves, no faster at 2016; the
        // twiddle products on the broadcast halves with row 0 loaded last, as the forward pass
        // forms them, no faster at 1008, 2016 and 4032.)
        x[0] = load_group_as_pairs(p);
        il7_rows(p, row, q, x, 1, R);
        bfly_odd_il<IlF, T, R, false>(x, y);
        return;
    }
    hs_load_at<T, R, ToInter>(p, row, q, x);
    hs_bfly_at<T, R, ToInter>(x, y);
}

// The n half-split steps of one block from the layout group at p, software-pipelined: the rows
// of the next group are loaded and multiplied while the butterfly of this one runs, so the
// scheduler holds independent work (radix 5: about 8 % a pass on Zen 3, more for the pass to
// interleaved pairs). Two steps a loop turn, so the loaded rows change registers without
// copies. A step reads only its own columns: in place, the early loads are safe. In the double
// pass to interleaved pairs row 0, which takes no twiddle, is loaded just before its butterfly
// rather than with the other rows: one register fewer held across the other step (stack
// references a loop turn 16 -> 8, the pass 3-4 % faster at N = 1000 and 10000), and in the
// double block passes of four steps a block (Late; N = 1000 0-2 %, 200 2 % faster). Measured no
// faster elsewhere on Zen 3: the same in the other double block passes (stack references 8 -> 2,
// their time unchanged at N = 1000 and 10000, 2-5 % slower for blocks of one or two steps at
// N = 100 and 250) and in single precision (0-1.5 % slower at N = 1000 and 10000); in double precision,
// short blocks taken layout group by layout group over all blocks, one pipeline a group
// (N = 1000, count 8: 8 % slower; N = 10000, count 16: 33 %); the pipeline run on from a
// block's last group into the next block (N = 1000, count 8: 0-7 %); the rows of the pass to
// interleaved pairs loaded with their halves exchanged, as radix 7 does (9-16 %); row 4
// multiplied with its step rather than ahead, beside row 0 (6-16 %).
// run(x) finishes the next step from its multiplied rows. dp, dq: the data and twiddle advance
// of a step (for one step a block: a block, no twiddles).
template <class T, int R, bool ToInter, bool Late = sizeof(T) == 8 && ToInter, class Run>
inline __attribute__((always_inline)) void hs_pipelined(const T* p, std::ptrdiff_t row, const T* q, int n, Run&& run,
                                                        std::ptrdiff_t dp = 2 * block_size<T>(),
                                                        std::ptrdiff_t dq = 2 * block_size<T>() * (R - 1)) {
    using V = typename Simd<T>::V;
    V a[R], b[R];
    if constexpr (Late) {
        hs_load_at<T, R, ToInter, false>(p, row, q, a);
        const T* last = p + std::ptrdiff_t(n - 1) * dp;
        for (; p + dp < last; p += 2 * dp, q += 2 * dq) {
            hs_load_at<T, R, ToInter, false>(p + dp, row, q + dq, b);
            a[0] = loadv(p);
            run(a);
            hs_load_at<T, R, ToInter, false>(p + 2 * dp, row, q + 2 * dq, a);
            b[0] = loadv(p + dp);
            run(b);
        }
        if (p < last) {
            hs_load_at<T, R, ToInter, false>(p + dp, row, q + dq, b);
            a[0] = loadv(p);
            run(a);
            b[0] = loadv(p + dp);
            run(b);
        } else {
            a[0] = loadv(p);
            run(a);
        }
    } else {
        hs_load_at<T, R, ToInter>(p, row, q, a);
        const T* last = p + std::ptrdiff_t(n - 1) * dp;
        for (; p + dp < last; p += 2 * dp, q += 2 * dq) {
            if (sizeof(T) == 8 && dq == 0) __asm__("" : "+r"(q));  // see pass_blocks_hs
            hs_load_at<T, R, ToInter>(p + dp, row, q + dq, b);
            run(a);
            hs_load_at<T, R, ToInter>(p + 2 * dp, row, q + 2 * dq, a);
            run(b);
        }
        if (p < last) {
            hs_load_at<T, R, ToInter>(p + dp, row, q + dq, b);
            run(a);
            run(b);
        } else {
            run(a);
        }
    }
}

// A pass from the Block layout to the Block layout (or interleaved pairs), layout group by
// layout group: a step advances the data by one layout group and the twiddles by the R - 1 rows
// of that group, so the loop carries no index arithmetic.
template <class T, int R, bool ToInter = false>
inline void pass_blocks_hs(const T* in, T* out, int count, int nB, const T* tw) {
    using V = typename Simd<T>::V;
    constexpr int B = block_size<T>();
    constexpr std::ptrdiff_t G = 2 * B, TwStep = G * (R - 1);
    const std::ptrdiff_t row = 2 * std::ptrdiff_t(count), step = R * row;
    // Radix 5 only: pipelined, radix 3 measured no faster on Zen 3 (N = 2016 even, 59136 1-2 %
    // slower) and radix 7 slower (N = 2016 1 %, 59136 5 %, single precision N = 2016 6 %).
    if constexpr (R == 5) {
        if (count == B) {
            // One step a block: the pipeline runs over the blocks (restarted in every block, it
            // measured slower than unpipelined steps).
            hs_pipelined<T, R, ToInter>(in, row, tw, nB, [&](const V* x) __attribute__((always_inline)) {
                V y[R];
                hs_bfly_at<T, R, ToInter>(x, y);
#pragma GCC unroll 16
                for (int k = 0; k < R; ++k) storev(out + k * row, y[k]);
                out += step;
            }, step, 0);
            return;
        }
        if (count == 2 * B && !ToInter) {
            // Two steps a block: the pipeline runs over the blocks too, a loop turn one block
            // (restarted in every block, the forward pass measured 10-15 % slower at N = 500).
            // (Row 0 loaded late in double precision, as the forward pass does: N = 500, 1500
            // and 2500 0.2-1.7 % slower.)
            const auto run = [&](const V* x, T* d) __attribute__((always_inline)) {
                V y[R];
                hs_bfly_at<T, R, false>(x, y);
#pragma GCC unroll 16
                for (int k = 0; k < R; ++k) storev(d + k * row, y[k]);
            };
            V a[R], b[R];
            const T* p = in;
            T* o = out;
            hs_load_at<T, R, false>(p, row, tw, a);
            for (const T* e = in + std::ptrdiff_t(nB - 1) * step; p < e; p += step, o += step) {
                const T* q = tw;
                if constexpr (sizeof(T) == 8) __asm__("" : "+r"(q));  // see below
                hs_load_at<T, R, false>(p + G, row, q + TwStep, b);
                run(a, o);
                hs_load_at<T, R, false>(p + step, row, q, a);
                run(b, o + G);
            }
            hs_load_at<T, R, false>(p + G, row, tw + TwStep, b);
            run(a, o);
            run(b, o + G);
            return;
        }
        // Four and eight steps a block in double precision with the count a constant, every row a
        // fixed displacement from the block's base; four steps with row 0 loaded late, as in the
        // forward pass.
        const auto fixed = [&]<int S, bool Late>() __attribute__((always_inline)) {
            constexpr std::ptrdiff_t rowS = 2 * S * B, stepS = R * rowS;
            for (const T* p = in, *e = in + std::ptrdiff_t(nB) * stepS; p < e; p += stepS, out += stepS) {
                T* o = out;
                // The twiddle base passed through an empty asm in every block: otherwise the
                // compiler hoists each row's twiddle address out of the block loop and spills them.
                const T* q = tw;
                __asm__("" : "+r"(q));
                hs_pipelined<T, R, ToInter, Late>(p, rowS, q, S, [&](const V* x) __attribute__((always_inline)) {
                    V y[R];
                    hs_bfly_at<T, R, ToInter>(x, y);
#pragma GCC unroll 16
                    for (int k = 0; k < R; ++k) storev(o + k * rowS, y[k]);
                    o += G;
                });
            }
        };
        if (sizeof(T) == 8 && count == 4 * B) return fixed.template operator()<4, true>();
        if (sizeof(T) == 8 && count == 8 * B) return fixed.template operator()<8, false>();
        // Twenty steps a block (N = 1000, 3000, 5000) and the pass of 200 columns to interleaved
        // pairs (N = 1000) the same way, row 0 late, as in the forward pass.
        if (sizeof(T) == 8 && count == 20 * B) return fixed.template operator()<20, true>();
        if (sizeof(T) == 8 && ToInter && count == 100 * B) return fixed.template operator()<100, true>();
    }
    for (int b = 0; b < nB; ++b) {
        const T* p = in + b * step;
        T* o = out + b * step;
        const T* q = tw;
        if constexpr (R == 5) {
            if constexpr (sizeof(T) == 8) __asm__("" : "+r"(q));  // see above
            const auto run = [&](const V* x) __attribute__((always_inline)) {
                V y[R];
                hs_bfly_at<T, R, ToInter>(x, y);
#pragma GCC unroll 16
                for (int k = 0; k < R; ++k) storev(o + k * row, y[k]);
                o += G;
            };
            // Double precision from six steps a block on: row 0 loaded late (N = 1000, count 40).
            if (sizeof(T) == 8 && count >= 6 * B) hs_pipelined<T, R, ToInter, true>(p, row, q, int(count / B), run);
            else hs_pipelined<T, R, ToInter>(p, row, q, int(count / B), run);
            continue;
        }
        if constexpr (sizeof(T) == 8 && R == 7 && ToInter) {
            // Rows 1 and 6 of the next step loaded and multiplied once this butterfly's sums and
            // differences have consumed its rows, as in the forward pass (N = 2016 1-1.2 %, 1008
            // 0-1.3 % faster over paired runs on Zen 3; rows 1, 6, 2, 5 so 0.5 %, 1008 the same;
            // all six, 1-3 % slower).
            if (row < G) continue;
            V x[R];
            il7_rows(p, row, q, x, 1, 3);
            for (const T* e = p + row - G; p < e; p += G, o += G, q += TwStep) {
                V y[R];
                il7_rows(p, row, q, x, 3, R);
                x[0] = load_group_as_pairs(p);
                bfly_odd_il<IlF, T, R, false>(x, y, [&]() __attribute__((always_inline)) {
                    il7_rows(p + G, row, q + TwStep, x, 1, 3);
                });
#pragma GCC unroll 16
                for (int k = 0; k < R; ++k) storev(o + k * row, y[k]);
            }
            V y[R];
            il7_rows(p, row, q, x, 3, R);
            x[0] = load_group_as_pairs(p);
            bfly_odd_il<IlF, T, R, false>(x, y);
#pragma GCC unroll 16
            for (int k = 0; k < R; ++k) storev(o + k * row, y[k]);
            continue;
        }
        for (const T* e = p + row; p < e; p += G, o += G, q += TwStep) {
            V y[R];
            hs_step_at<T, R, ToInter>(p, row, q, y);
#pragma GCC unroll 16
            for (int k = 0; k < R; ++k) storev(o + k * row, y[k]);
        }
    }
}

template <class T, int R>
inline void twiddled(const T* in, T* out, int count, int nBlocks, const T* tw) {
    if (nBlocks < 0 || count <= 0) return;
    if constexpr (R != 13) {
        if (blocked<T>(count)) {
            if (nBlocks == 0) pass_blocks_hs<T, R, true>(in, out, count, 1, tw);
            else pass_blocks_hs<T, R>(in, out, count, nBlocks, tw);
            return;
        }
        // Radix 4 only meets counts of the Block layouts.
        if constexpr (R != 4) {
            if (!blocked<T>(count)) {
                pass_blocks_il<T, R>(in, out, count, nBlocks ? nBlocks : 1, tw);
                return;
            }
        }
    }
    if (!blocked<T>(count))
        pass_blocks<T, R, Lay::Inter, Out::Inter>(in, {out, nullptr}, count, nBlocks ? nBlocks : 1,
                                                  tw);
    else if (nBlocks == 0)
        pass_blocks<T, R, Lay::Block, Out::Inter>(in, {out, nullptr}, count, 1, tw);
    else
        pass_blocks<T, R, Lay::Block, Out::Block>(in, {out, nullptr}, count, nBlocks, tw);
}

template <class T, int R, bool alt_y0_paired = false>
inline void last_split(const T* work, T* dstRe, T* dstIm, int count, const T* tw) {
    if (count <= 0) return;
    if (blocked<T>(count)) {
        if constexpr (R != 13) {
            // Half-split steps with running pointers, each storing its low halves to dstRe and
            // its high halves to dstIm.
            using V = typename Simd<T>::V;
            constexpr int B = block_size<T>();
            const std::ptrdiff_t row = 2 * std::ptrdiff_t(count);
            const T* q = tw;
            if constexpr (R == 5) {
                hs_pipelined<T, R, false>(work, row, q, int(count / B), [&](const V* x) __attribute__((always_inline)) {
                    V y[R];
                    hs_bfly_at<T, R, false>(x, y);
#pragma GCC unroll 16
                    for (int k = 0; k < R; ++k) {
                        store_lo(dstRe + std::ptrdiff_t(k) * count, y[k]);
                        store_hi(dstIm + std::ptrdiff_t(k) * count, y[k]);
                    }
                    dstRe += B;
                    dstIm += B;
                });
                return;
            }
            for (const T *p = work, *e = work + row; p < e; p += 2 * B, dstRe += B, dstIm += B, q += 2 * B * (R - 1)) {
                V y[R];
                hs_step_at<T, R, false>(p, row, q, y);
#pragma GCC unroll 16
                for (int k = 0; k < R; ++k) {
                    store_lo(dstRe + std::ptrdiff_t(k) * count, y[k]);
                    store_hi(dstIm + std::ptrdiff_t(k) * count, y[k]);
                }
            }
        } else {
            pass_blocks<T, R, Lay::Block, Out::Split>(work, {dstRe, dstIm}, count, 1, tw);
        }
    } else
        pass_blocks<T, R, Lay::Inter, Out::Split, alt_y0_paired>(work, {dstRe, dstIm}, count, 1,
                                                                 tw);
}

}  // namespace qrxs::dft_inv_detail
