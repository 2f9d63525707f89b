// The pass engine of the forward mixed-radix DFT kernels.
//
// A butterfly is written once, as a template over a lane type V (float, double, or a 128- or
// 256-bit vector of them) that works on separate real and imaginary vectors, so every path of
// a kernel runs the same operations in the same order and gives the same bits. The engine owns
// the loops: blocks and column steps of the twiddled and last passes, the gather of the first
// passes, and the conversions between the work layouts and the lane vectors. Reordering lanes
// only moves values, so it never changes a result.
#pragma once

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "transforms/dft/radix_layout.h"

// Vector types are template arguments throughout; their alignment attributes are irrelevant here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace qrxs::dftfwd {

// ---- lane operations --------------------------------------------------------------------
// fma(a, b, c) = a·b + c, fms(a, b, c) = a·b - c, fnma(a, b, c) = c - a·b, each rounded once.

inline float add(float a, float b) { return a + b; }
inline float sub(float a, float b) { return a - b; }
inline float mul(float a, float b) { return a * b; }
inline float fma(float a, float b, float c) { return std::fma(a, b, c); }
inline float fms(float a, float b, float c) { return std::fma(a, b, -c); }
inline float fnma(float a, float b, float c) { return std::fma(-a, b, c); }
inline double add(double a, double b) { return a + b; }
inline double sub(double a, double b) { return a - b; }
inline double mul(double a, double b) { return a * b; }
inline double fma(double a, double b, double c) { return std::fma(a, b, c); }
inline double fms(double a, double b, double c) { return std::fma(a, b, -c); }
inline double fnma(double a, double b, double c) { return std::fma(-a, b, c); }

inline __m128 add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline __m128 sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
inline __m128 mul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
inline __m128 fma(__m128 a, __m128 b, __m128 c) { return _mm_fmadd_ps(a, b, c); }
inline __m128 fms(__m128 a, __m128 b, __m128 c) { return _mm_fmsub_ps(a, b, c); }
inline __m128 fnma(__m128 a, __m128 b, __m128 c) { return _mm_fnmadd_ps(a, b, c); }
inline __m256 add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m256 sub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }
inline __m256 mul(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
inline __m256 fma(__m256 a, __m256 b, __m256 c) { return _mm256_fmadd_ps(a, b, c); }
inline __m256 fms(__m256 a, __m256 b, __m256 c) { return _mm256_fmsub_ps(a, b, c); }
inline __m256 fnma(__m256 a, __m256 b, __m256 c) { return _mm256_fnmadd_ps(a, b, c); }
inline __m128d add(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
inline __m128d sub(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
inline __m128d mul(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }
inline __m128d fma(__m128d a, __m128d b, __m128d c) { return _mm_fmadd_pd(a, b, c); }
inline __m128d fms(__m128d a, __m128d b, __m128d c) { return _mm_fmsub_pd(a, b, c); }
inline __m128d fnma(__m128d a, __m128d b, __m128d c) { return _mm_fnmadd_pd(a, b, c); }
inline __m256d add(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
inline __m256d sub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
inline __m256d mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
inline __m256d fma(__m256d a, __m256d b, __m256d c) { return _mm256_fmadd_pd(a, b, c); }
inline __m256d fms(__m256d a, __m256d b, __m256d c) { return _mm256_fmsub_pd(a, b, c); }
inline __m256d fnma(__m256d a, __m256d b, __m256d c) { return _mm256_fnmadd_pd(a, b, c); }

template <class V> struct Lanes;
template <> struct Lanes<float> {
    using T = float;
    static constexpr int n = 1;
    static float set(float x) { return x; }
};
template <> struct Lanes<double> {
    using T = double;
    static constexpr int n = 1;
    static double set(double x) { return x; }
};
template <> struct Lanes<__m128> {
    using T = float;
    static constexpr int n = 4;
    static __m128 set(float x) { return _mm_set1_ps(x); }
};
template <> struct Lanes<__m256> {
    using T = float;
    static constexpr int n = 8;
    static __m256 set(float x) { return _mm256_set1_ps(x); }
};
template <> struct Lanes<__m128d> {
    using T = double;
    static constexpr int n = 2;
    static __m128d set(double x) { return _mm_set1_pd(x); }
};
template <> struct Lanes<__m256d> {
    using T = double;
    static constexpr int n = 4;
    static __m256d set(double x) { return _mm256_set1_pd(x); }
};

// Broadcast of a constant of the element precision.
template <class V> inline V cst(typename Lanes<V>::T x) { return Lanes<V>::set(x); }

template <class V> struct CV {
    V re, im;
};
template <class V> inline CV<V> cadd(CV<V> a, CV<V> b) { return {add(a.re, b.re), add(a.im, b.im)}; }
template <class V> inline CV<V> csub(CV<V> a, CV<V> b) { return {sub(a.re, b.re), sub(a.im, b.im)}; }

// x·w with one rounded product and one fused multiply-add per component.
template <class V> inline CV<V> twiddle(CV<V> x, CV<V> w) {
    const V p = mul(x.im, w.im), q = mul(x.re, w.im);
    return {fms(w.re, x.re, p), fma(w.re, x.im, q)};
}
// z·(tr + i·ti) for a constant factor, formed like a twiddle product.
template <class V> inline CV<V> cmulc(CV<V> z, typename Lanes<V>::T tr, typename Lanes<V>::T ti) {
    return twiddle(z, CV<V>{cst<V>(tr), cst<V>(ti)});
}

// Bit pattern of a stored constant.
constexpr float f32(uint32_t bits) { return std::bit_cast<float>(bits); }
constexpr double f64(uint64_t bits) { return std::bit_cast<double>(bits); }

// ---- loads and stores of one row of work values -----------------------------------------
// Lanes hold consecutive columns in natural order. i is the complex index of the first column.

using L = DFTWorkLayout;

template <class V, L layout> struct Row;

template <L layout> struct Row<float, layout> {
    static CV<float> load(const float* f, std::ptrdiff_t i) {
        const std::ptrdiff_t o = dft_re_offset(layout, i);
        return {f[o], f[o + dft_im_step(layout)]};
    }
    static void store(float* f, std::ptrdiff_t i, CV<float> v) {
        const std::ptrdiff_t o = dft_re_offset(layout, i);
        f[o] = v.re;
        f[o + dft_im_step(layout)] = v.im;
    }
};
template <L layout> struct Row<double, layout> {
    static CV<double> load(const double* f, std::ptrdiff_t i) {
        const std::ptrdiff_t o = dft_re_offset(layout, i);
        return {f[o], f[o + dft_im_step(layout)]};
    }
    static void store(double* f, std::ptrdiff_t i, CV<double> v) {
        const std::ptrdiff_t o = dft_re_offset(layout, i);
        f[o] = v.re;
        f[o + dft_im_step(layout)] = v.im;
    }
};

// Four interleaved single-precision values: a holds values 0, 1, b values 2, 3.
inline CV<__m128> deinterleave(__m128 a, __m128 b) {
    return {_mm_shuffle_ps(a, b, 0x88), _mm_shuffle_ps(a, b, 0xDD)};
}
// Eight interleaved single-precision values: a holds values 0..3, b values 4..7.
inline CV<__m256> deinterleave(__m256 a, __m256 b) {
    const __m256d re = _mm256_castps_pd(_mm256_shuffle_ps(a, b, 0x88));
    const __m256d im = _mm256_castps_pd(_mm256_shuffle_ps(a, b, 0xDD));
    return {_mm256_castpd_ps(_mm256_permute4x64_pd(re, 0xD8)),
            _mm256_castpd_ps(_mm256_permute4x64_pd(im, 0xD8))};
}
inline CV<__m128d> deinterleave(__m128d a, __m128d b) {
    return {_mm_unpacklo_pd(a, b), _mm_unpackhi_pd(a, b)};
}
inline CV<__m256d> deinterleave(__m256d a, __m256d b) {
    return {_mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), 0xD8),
            _mm256_permute4x64_pd(_mm256_unpackhi_pd(a, b), 0xD8)};
}

template <> struct Row<__m128, L::Block4> {
    static CV<__m128> load(const float* f, std::ptrdiff_t i) {
        const float* p = f + 2 * i;
        return {_mm_loadu_ps(p), _mm_loadu_ps(p + 4)};
    }
    static void store(float* f, std::ptrdiff_t i, CV<__m128> v) {
        float* p = f + 2 * i;
        _mm_storeu_ps(p, v.re);
        _mm_storeu_ps(p + 4, v.im);
    }
};
template <> struct Row<__m256, L::Block4> {
    static CV<__m256> load(const float* f, std::ptrdiff_t i) {
        const float* p = f + 2 * i;
        const __m256 a = _mm256_loadu_ps(p), b = _mm256_loadu_ps(p + 8);
        return {_mm256_permute2f128_ps(a, b, 0x20), _mm256_permute2f128_ps(a, b, 0x31)};
    }
    static void store(float* f, std::ptrdiff_t i, CV<__m256> v) {
        float* p = f + 2 * i;
        _mm256_storeu_ps(p, _mm256_permute2f128_ps(v.re, v.im, 0x20));
        _mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(v.re, v.im, 0x31));
    }
};
template <> struct Row<__m128, L::Interleaved> {
    static CV<__m128> load(const float* f, std::ptrdiff_t i) {
        const float* p = f + 2 * i;
        return deinterleave(_mm_loadu_ps(p), _mm_loadu_ps(p + 4));
    }
    static void store(float* f, std::ptrdiff_t i, CV<__m128> v) {
        float* p = f + 2 * i;
        _mm_storeu_ps(p, _mm_unpacklo_ps(v.re, v.im));
        _mm_storeu_ps(p + 4, _mm_unpackhi_ps(v.re, v.im));
    }
};
template <> struct Row<__m256, L::Interleaved> {
    static CV<__m256> load(const float* f, std::ptrdiff_t i) {
        const float* p = f + 2 * i;
        return deinterleave(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8));
    }
    static void store(float* f, std::ptrdiff_t i, CV<__m256> v) {
        float* p = f + 2 * i;
        const __m256 lo = _mm256_unpacklo_ps(v.re, v.im), hi = _mm256_unpackhi_ps(v.re, v.im);
        _mm256_storeu_ps(p, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    }
};
template <> struct Row<__m128d, L::Block2> {
    static CV<__m128d> load(const double* f, std::ptrdiff_t i) {
        const double* p = f + 2 * i;
        return {_mm_loadu_pd(p), _mm_loadu_pd(p + 2)};
    }
    static void store(double* f, std::ptrdiff_t i, CV<__m128d> v) {
        double* p = f + 2 * i;
        _mm_storeu_pd(p, v.re);
        _mm_storeu_pd(p + 2, v.im);
    }
};
template <> struct Row<__m256d, L::Block2> {
    static CV<__m256d> load(const double* f, std::ptrdiff_t i) {
        const double* p = f + 2 * i;
        const __m256d a = _mm256_loadu_pd(p), b = _mm256_loadu_pd(p + 4);
        return {_mm256_permute2f128_pd(a, b, 0x20), _mm256_permute2f128_pd(a, b, 0x31)};
    }
    static void store(double* f, std::ptrdiff_t i, CV<__m256d> v) {
        double* p = f + 2 * i;
        _mm256_storeu_pd(p, _mm256_permute2f128_pd(v.re, v.im, 0x20));
        _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(v.re, v.im, 0x31));
    }
};
template <> struct Row<__m128d, L::Interleaved> {
    static CV<__m128d> load(const double* f, std::ptrdiff_t i) {
        const double* p = f + 2 * i;
        return deinterleave(_mm_loadu_pd(p), _mm_loadu_pd(p + 2));
    }
    static void store(double* f, std::ptrdiff_t i, CV<__m128d> v) {
        double* p = f + 2 * i;
        _mm_storeu_pd(p, _mm_unpacklo_pd(v.re, v.im));
        _mm_storeu_pd(p + 2, _mm_unpackhi_pd(v.re, v.im));
    }
};
template <> struct Row<__m256d, L::Interleaved> {
    static CV<__m256d> load(const double* f, std::ptrdiff_t i) {
        const double* p = f + 2 * i;
        return deinterleave(_mm256_loadu_pd(p), _mm256_loadu_pd(p + 4));
    }
    static void store(double* f, std::ptrdiff_t i, CV<__m256d> v) {
        double* p = f + 2 * i;
        const __m256d lo = _mm256_unpacklo_pd(v.re, v.im), hi = _mm256_unpackhi_pd(v.re, v.im);
        _mm256_storeu_pd(p, _mm256_permute2f128_pd(lo, hi, 0x20));
        _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(lo, hi, 0x31));
    }
};

// Split destination: lanes go to consecutive elements of both arrays.
inline void store_split(float* re, float* im, std::ptrdiff_t i, CV<float> v) { re[i] = v.re, im[i] = v.im; }
inline void store_split(double* re, double* im, std::ptrdiff_t i, CV<double> v) { re[i] = v.re, im[i] = v.im; }
inline void store_split(float* re, float* im, std::ptrdiff_t i, CV<__m128> v) {
    _mm_storeu_ps(re + i, v.re), _mm_storeu_ps(im + i, v.im);
}
inline void store_split(float* re, float* im, std::ptrdiff_t i, CV<__m256> v) {
    _mm256_storeu_ps(re + i, v.re), _mm256_storeu_ps(im + i, v.im);
}
inline void store_split(double* re, double* im, std::ptrdiff_t i, CV<__m128d> v) {
    _mm_storeu_pd(re + i, v.re), _mm_storeu_pd(im + i, v.im);
}
inline void store_split(double* re, double* im, std::ptrdiff_t i, CV<__m256d> v) {
    _mm256_storeu_pd(re + i, v.re), _mm256_storeu_pd(im + i, v.im);
}

// ---- twiddle loads ----------------------------------------------------------------------
// TwStep<R, V, blk> locates the twiddles of the columns k .. k + lanes - 1 of a pass of radix R
// and count c once per step; row(j) loads those of row j. blk: the array is in column groups
// (single precision, c % 4 == 0; double precision, c even), else in column pairs (single) or
// single columns (double); a vector step then starts a pair or a column.

#define QRXS_DFT_INLINE inline __attribute__((always_inline))
#define QRXS_DFT_LAMBDA_INLINE __attribute__((always_inline))

template <int R, class V, bool blk> struct TwStep;

template <int R, bool blk> struct TwStep<R, float, blk> {
    const float* tw;
    int c, k;
    QRXS_DFT_INLINE TwStep(const float* t, int c_, int k_) : tw(t), c(c_), k(k_) {}
    QRXS_DFT_INLINE CV<float> row(int j) const {
        const std::ptrdiff_t o = dft_twiddle_re_offset_32f(R, c, j, k);
        return {tw[o], tw[o + dft_twiddle_im_step_32f(c)]};
    }
};
template <int R, bool blk> struct TwStep<R, double, blk> {
    const double* tw;
    int c, k;
    QRXS_DFT_INLINE TwStep(const double* t, int c_, int k_) : tw(t), c(c_), k(k_) {}
    QRXS_DFT_INLINE CV<double> row(int j) const {
        const std::ptrdiff_t o = dft_twiddle_re_offset_64f(R, c, j, k);
        return {tw[o], tw[o + dft_twiddle_im_step_64f(c)]};
    }
};

// Start of the group (blk) or pair of column k in a single-precision array.
template <int R, bool blk> QRXS_DFT_INLINE const float* tw_base_32f(const float* tw, int c, int k) {
    if constexpr (blk) return tw + std::ptrdiff_t(k / 4) * (R - 1) * 8;
    const int odd = c & 1;
    return tw + 2 * (std::ptrdiff_t(odd) * (R - 1) + std::ptrdiff_t((k - odd) / 2) * (R - 1) * 2);
}
template <int R, bool blk> QRXS_DFT_INLINE const double* tw_base_64f(const double* tw, int k) {
    if constexpr (blk) return tw + std::ptrdiff_t(k / 2) * (R - 1) * 4;
    return tw + 2 * std::ptrdiff_t(k) * (R - 1);
}

template <int R, bool blk> struct TwStep<R, __m128, blk> {
    const float* p;
    QRXS_DFT_INLINE TwStep(const float* tw, int c, int k) : p(tw_base_32f<R, blk>(tw, c, k)) {}
    QRXS_DFT_INLINE CV<__m128> row(int j) const {
        if constexpr (blk) {
            const float* q = p + (j - 1) * 8;
            return {_mm_loadu_ps(q), _mm_loadu_ps(q + 4)};
        } else {
            const float* q = p + (j - 1) * 4;
            return deinterleave(_mm_loadu_ps(q), _mm_loadu_ps(q + (R - 1) * 4));
        }
    }
};
template <int R, bool blk> struct TwStep<R, __m256, blk> {
    const float* p;
    QRXS_DFT_INLINE TwStep(const float* tw, int c, int k) : p(tw_base_32f<R, blk>(tw, c, k)) {}
    QRXS_DFT_INLINE CV<__m256> row(int j) const {
        if constexpr (blk) {
            const float* q = p + (j - 1) * 8;
            constexpr int G = (R - 1) * 8;
            return {_mm256_loadu2_m128(q + G, q), _mm256_loadu2_m128(q + G + 4, q + 4)};
        } else {
            const float* q = p + (j - 1) * 4;
            constexpr int G = (R - 1) * 4;
            return deinterleave(_mm256_loadu2_m128(q + G, q), _mm256_loadu2_m128(q + 3 * G, q + 2 * G));
        }
    }
};
template <int R, bool blk> struct TwStep<R, __m128d, blk> {
    const double* p;
    QRXS_DFT_INLINE TwStep(const double* tw, int, int k) : p(tw_base_64f<R, blk>(tw, k)) {}
    QRXS_DFT_INLINE CV<__m128d> row(int j) const {
        if constexpr (blk) {
            const double* q = p + (j - 1) * 4;
            return {_mm_loadu_pd(q), _mm_loadu_pd(q + 2)};
        } else {
            const double* q = p + (j - 1) * 2;
            return deinterleave(_mm_loadu_pd(q), _mm_loadu_pd(q + (R - 1) * 2));
        }
    }
};
template <int R, bool blk> struct TwStep<R, __m256d, blk> {
    const double* p;
    QRXS_DFT_INLINE TwStep(const double* tw, int, int k) : p(tw_base_64f<R, blk>(tw, k)) {}
    QRXS_DFT_INLINE CV<__m256d> row(int j) const {
        if constexpr (blk) {
            const double* q = p + (j - 1) * 4;
            constexpr int G = (R - 1) * 4;
            return {_mm256_loadu2_m128d(q + G, q), _mm256_loadu2_m128d(q + G + 2, q + 2)};
        } else {
            const double* q = p + (j - 1) * 2;
            constexpr int G = (R - 1) * 2;
            return deinterleave(_mm256_loadu2_m128d(q + G, q), _mm256_loadu2_m128d(q + 3 * G, q + 2 * G));
        }
    }
};

// ---- twiddled and last passes -----------------------------------------------------------
// Bf::run<V>(x, y) maps the R inputs x of one column (already multiplied) to its R outputs y.
// Where a radix sums column 0 of an odd count in another order than the multiplied columns, it
// provides Bf::run_odd_col0<V> for that column.

template <class Bf, class V, bool blk, class Out>
QRXS_DFT_INLINE void column_step(const typename Lanes<V>::T* in, std::ptrdiff_t base, int c, int k,
                                 const typename Lanes<V>::T* tw, bool multiply, Out&& out,
                                 bool first_col_of_odd) {
    constexpr int R = Bf::R;
    CV<V> x[R], y[R];
    const TwStep<R, V, blk> w(tw, c, k);
    x[0] = Bf::template load<V>(in, base + k);
#pragma GCC unroll 16
    for (int j = 1; j < R; ++j) {
        const CV<V> v = Bf::template load<V>(in, base + std::ptrdiff_t(j) * c + k);
        x[j] = multiply ? twiddle(v, w.row(j)) : v;
    }
    if constexpr (requires { Bf::template run_odd_col0<V>(x, y); }) {
        if (first_col_of_odd) Bf::template run_odd_col0<V>(x, y);
        else Bf::template run<V>(x, y);
    } else {
        Bf::template run<V>(x, y);
    }
#pragma GCC unroll 16
    for (int q = 0; q < R; ++q) out(base + std::ptrdiff_t(q) * c + k, y[q]);
}

// Walks the columns of one block in vector steps (8 and 4 columns in single precision, 4 and 2
// in double precision), the rest one at a time; column 0 of an odd count is taken alone and not
// multiplied. A vector step of an odd count starts at an odd column, the first of a pair of the
// twiddle array. step<V>(k, multiply, column0_of_odd) does the work.
// tail2(k), where given, takes the last two columns of a single-precision interleaved block
// (k starts a twiddle pair) in place of two one-column steps.
template <class T, class Step, class Tail2>
QRXS_DFT_INLINE void walk_columns(int c, Step&& step, Tail2&& tail2) {
    int k = 0;
    if (c % 2 == 1) {
        step.template operator()<T>(0, false, true);
        k = 1;
    }
    if constexpr (sizeof(T) == 4) {
        for (; k + 8 <= c; k += 8) step.template operator()<__m256>(k, true, false);
        for (; k + 4 <= c; k += 4) step.template operator()<__m128>(k, true, false);
        if constexpr (!std::is_same_v<std::decay_t<Tail2>, std::nullptr_t>) {
            if (k + 2 == c) {
                tail2(k);
                return;
            }
        }
    } else {
        for (; k + 4 <= c; k += 4) step.template operator()<__m256d>(k, true, false);
        for (; k + 2 <= c; k += 2) step.template operator()<__m128d>(k, true, false);
    }
    for (; k < c; ++k) step.template operator()<T>(k, true, false);
}
template <class T, class Step>
QRXS_DFT_INLINE void walk_columns(int c, Step&& step) {
    walk_columns<T>(c, step, nullptr);
}

// Columns k, k + 1 of the single-precision interleaved blocks at base0 and base1 (k > 0 starts a
// twiddle pair), all multiplied, in the lanes of 128-bit vectors: block base0 in lanes 0 and 1,
// block base1 in lanes 2 and 3 (base1 may equal base0). The operations of each column are those
// of a one-column step. out(i, y) stores output row q (i = q·c + k from the block starts).
inline CV<__m128> load_pair_32f(const float* p0, const float* p1) {
    const __m128 a = _mm_loadu_ps(p0), b = _mm_loadu_ps(p1);
    return {_mm_shuffle_ps(a, b, 0x88), _mm_shuffle_ps(a, b, 0xDD)};
}
template <class Bf, class Out>
QRXS_DFT_INLINE void tail2_step_32f(const float* in, std::ptrdiff_t base0, std::ptrdiff_t base1, int c, int k,
                                    const float* tw, Out&& out) {
    constexpr int R = Bf::R;
    CV<__m128> x[R], y[R];
    const float* tp = tw_base_32f<R, false>(tw, c, k);
    x[0] = load_pair_32f(in + 2 * (base0 + k), in + 2 * (base1 + k));
#pragma GCC unroll 16
    for (int j = 1; j < R; ++j) {
        const std::ptrdiff_t o = std::ptrdiff_t(j) * c + k;
        x[j] = twiddle(load_pair_32f(in + 2 * (base0 + o), in + 2 * (base1 + o)),
                       load_pair_32f(tp + (j - 1) * 4, tp + (j - 1) * 4));
    }
    Bf::template run<__m128>(x, y);
#pragma GCC unroll 16
    for (int q = 0; q < R; ++q) out(std::ptrdiff_t(q) * c + k, y[q]);
}
// Lanes 0, 1 (and 2, 3 to p1) as interleaved pairs.
inline void store_pair_il(float* p, CV<__m128> v) { _mm_storeu_ps(p, _mm_unpacklo_ps(v.re, v.im)); }
inline void store_pair_il(float* p0, float* p1, CV<__m128> v) {
    _mm_storeu_ps(p0, _mm_unpacklo_ps(v.re, v.im));
    _mm_storeu_ps(p1, _mm_unpackhi_ps(v.re, v.im));
}
inline void store_pair_split(float* re, float* im, CV<__m128> v) {
    _mm_storel_pi(reinterpret_cast<__m64*>(re), v.re);
    _mm_storel_pi(reinterpret_cast<__m64*>(im), v.im);
}

template <class T> constexpr L block_layout() { return sizeof(T) == 4 ? L::Block4 : L::Block2; }
template <class T> constexpr bool is_block(int c) { return sizeof(T) == 4 ? c % 4 == 0 : c % 2 == 0; }

// Input-layout adaptor: Bf::load is bound to a layout through this wrapper.
template <class Bf, L layout> struct WithLayout : Bf {
    template <class V> static CV<V> load(const typename Lanes<V>::T* f, std::ptrdiff_t i) {
        return Row<V, layout>::load(f, i);
    }
};

// The last layout group of columns (k .. k + H - 1, H = 4 in single, 2 in double precision) of
// two blocks of a Block layout at once: the low half of each vector holds the block at base0,
// the high half the one at base1; both halves take the twiddles of the same columns.
inline __m256 load_halves(const float* lo, const float* hi) { return _mm256_loadu2_m128(hi, lo); }
inline __m256d load_halves(const double* lo, const double* hi) { return _mm256_loadu2_m128d(hi, lo); }
// Row j of the step at p (rows `row` doubles apart) times its twiddle pair at q + (j - 1) * 4,
// in the interleaved form: the row's real and imaginary pairs and the twiddle's broadcast to both
// halves, re·w.re - im·w.im formed in one and im·w.re + re·w.im in the other, paired by one in-lane
// shuffle.
inline __attribute__((always_inline)) __m256d il_twiddled_row_64f(const double* p, std::ptrdiff_t row,
                                                                  const double* q, int j) {
    const double* r = p + j * row;
    const __m256d a = load_both(r), b = load_both(r + 2);
    const double* w = q + (j - 1) * 4;
    const __m256d wre = load_both(w), wim = load_both(w + 2);
    const __m256d re = _mm256_fmsub_pd(wre, a, _mm256_mul_pd(b, wim));
    const __m256d im = _mm256_fmadd_pd(wre, b, _mm256_mul_pd(a, wim));
    return _mm256_shuffle_pd(re, im, 0xC);
}
inline void store_halves(float* lo, float* hi, __m256 v) {
    _mm_storeu_ps(lo, _mm256_castps256_ps128(v));
    _mm_storeu_ps(hi, _mm256_extractf128_ps(v, 1));
}
inline void store_halves(double* lo, double* hi, __m256d v) {
    _mm_storeu_pd(lo, _mm256_castpd256_pd128(v));
    _mm_storeu_pd(hi, _mm256_extractf128_pd(v, 1));
}

template <class Bf, class T>
QRXS_DFT_INLINE void pair_step(const T* in, T* out, std::ptrdiff_t base0, std::ptrdiff_t base1, int c, int k,
                               const T* tw) {
    using V = std::conditional_t<sizeof(T) == 4, __m256, __m256d>;
    constexpr int R = Bf::R, H = Lanes<V>::n / 2;
    const T* tp;
    if constexpr (sizeof(T) == 4) tp = tw_base_32f<R, true>(tw, c, k);
    else tp = tw_base_64f<R, true>(tw, k);
    CV<V> x[R], y[R];
#pragma GCC unroll 16
    for (int j = 0; j < R; ++j) {
        const T* p0 = in + 2 * (base0 + std::ptrdiff_t(j) * c + k);
        const T* p1 = in + 2 * (base1 + std::ptrdiff_t(j) * c + k);
        const CV<V> v{load_halves(p0, p1), load_halves(p0 + H, p1 + H)};
        if (j == 0) {
            x[0] = v;
        } else {
            const T* q = tp + (j - 1) * 2 * H;
            x[j] = twiddle(v, CV<V>{load_both(q), load_both(q + H)});
        }
    }
    Bf::template run<V>(x, y);
#pragma GCC unroll 16
    for (int q = 0; q < R; ++q) {
        T* p0 = out + 2 * (base0 + std::ptrdiff_t(q) * c + k);
        T* p1 = out + 2 * (base1 + std::ptrdiff_t(q) * c + k);
        store_halves(p0, p1, y[q].re);
        store_halves(p0 + H, p1 + H, y[q].im);
    }
}

template <class Bf, class T, L lin, L lout>
inline void twiddled_blocks(const T* in, T* out, int c, int blocks, const T* tw) {
    using B = WithLayout<Bf, lin>;
    auto block = [&](std::ptrdiff_t base, int columns) QRXS_DFT_LAMBDA_INLINE {
        auto step = [&]<class V>(int k, bool m, bool c0) QRXS_DFT_LAMBDA_INLINE {
            column_step<B, V, lin != L::Interleaved>(
                in, base, c, k, tw, m,
                [&](std::ptrdiff_t i, CV<V> v) QRXS_DFT_LAMBDA_INLINE { Row<V, lout>::store(out, i, v); }, c0);
        };
        walk_columns<T>(columns, step);
    };
    const std::ptrdiff_t size = std::ptrdiff_t(Bf::R) * c;
    if constexpr (sizeof(T) == 4 && lin == L::Interleaved && lout == L::Interleaved) {
        if ((c - (c & 1)) % 4 == 2) {
            // The last two columns (one twiddle pair) of two blocks fill one 128-bit step.
            for (int b = 0; b < blocks; ++b) block(b * size, c - 2);
            int b = 0;
            for (; b + 1 < blocks; b += 2) {
                const std::ptrdiff_t b0 = b * size, b1 = b0 + size;
                tail2_step_32f<Bf>(in, b0, b1, c, c - 2, tw, [&](std::ptrdiff_t i, CV<__m128> v) QRXS_DFT_LAMBDA_INLINE {
                    store_pair_il(out + 2 * (b0 + i), out + 2 * (b1 + i), v);
                });
            }
            if (b < blocks) {
                const std::ptrdiff_t b0 = b * size;
                tail2_step_32f<Bf>(in, b0, b0, c, c - 2, tw, [&](std::ptrdiff_t i, CV<__m128> v) QRXS_DFT_LAMBDA_INLINE {
                    store_pair_il(out + 2 * (b0 + i), v);
                });
            }
            return;
        }
    }
    int b = 0;
    if constexpr (lin != L::Interleaved && lin == lout) {
        // A count that leaves one layout group after the full vectors: that group of two
        // blocks fills one vector.
        constexpr int H = sizeof(T) == 4 ? 4 : 2;
        if (c % (2 * H) == H)
            for (; b + 1 < blocks; b += 2) {
                const std::ptrdiff_t base = b * size;
                block(base, c - H);
                block(base + size, c - H);
                pair_step<Bf, T>(in, out, base, base + size, c, c - H, tw);
            }
    }
    for (; b < blocks; ++b) block(b * size, c);
}

// ---- interleaved and half-split vectors -------------------------------------------------
// A radix that provides Bf::run_il<F, V> can keep its values in the form the work layout holds
// them in, so rows are loaded and stored without shuffles:
//   IlForm  interleaved work values: the (re, im) pairs of consecutive columns (two in double,
//           four in single precision), the partner of a component in the next lane;
//   HsForm  Block layouts: one layout group, its real parts in the low half, its imaginary parts
//           in the high half, the partner of a component in the other half.
// Each lane still runs the operation of its component in the split form: a product with a
// constant of the swapped partner becomes a product with a constant whose sign alternates
// between the components, an add/subtract pair a multiply-add with ±1 (or addsub), all exact
// rewrites of the same roundings.
struct IlForm {
    static inline __m256 swap(__m256 x) { return _mm256_permute_ps(x, 0xB1); }
    static inline __m256d swap(__m256d x) { return _mm256_permute_pd(x, 0x5); }
    // (x, -x) for (re, im).
    template <class V> static inline V alt(typename Lanes<V>::T x) {
        if constexpr (sizeof(typename Lanes<V>::T) == 4) return _mm256_setr_ps(x, -x, x, -x, x, -x, x, -x);
        else return _mm256_setr_pd(x, -x, x, -x);
    }
    // {re - b.im, im + b.re} of a pair a, for b given swapped (sb: b.im in the re lane).
    static inline __m256 sub_swapped(__m256 a, __m256 sb) { return _mm256_addsub_ps(a, sb); }
    static inline __m256d sub_swapped(__m256d a, __m256d sb) { return _mm256_addsub_pd(a, sb); }
};
struct HsForm {
    static inline __m256 swap(__m256 x) { return _mm256_permute2f128_ps(x, x, 1); }
    static inline __m256d swap(__m256d x) { return _mm256_permute2f128_pd(x, x, 1); }
    template <class V> static inline V alt(typename Lanes<V>::T x) {
        if constexpr (sizeof(typename Lanes<V>::T) == 4) return _mm256_setr_ps(x, x, x, x, -x, -x, -x, -x);
        else return _mm256_setr_pd(x, x, -x, -x);
    }
    template <class V> static inline V sub_swapped(V a, V sb) { return fma(sb, alt<V>(-1), a); }
};
// {re + b.im, im - b.re} of a pair a, for b given swapped: sb·(1, -1) + a.
template <class F, class V> inline V add_swapped_mi(V a, V sb) { return fma(sb, F::template alt<V>(1), a); }
template <class F, class V> inline V sub_swapped_mi(V a, V sb) { return F::sub_swapped(a, sb); }

// Where an odd-radix butterfly's sums go before they are combined: in form F as they are, or with
// ToIl (F the half-split form, outputs as interleaved pairs) to interleaved pairs, the exchange of
// the halves of the swapped sums folded into that one permutation. G is the form they combine in.
template <class F, bool ToIl> struct OddSums {
    using G = std::conditional_t<ToIl, IlForm, F>;
    template <class V> [[gnu::always_inline]] static inline V plain(V x) {
        if constexpr (ToIl) return hs_to_inter(x);
        else return x;
    }
    template <class V> [[gnu::always_inline]] static inline V swapped(V x) {
        if constexpr (ToIl) return hs_swap_to_inter(x);
        else return F::swap(x);
    }
};

// x·w of the split form: p = x.im·w.im, q = x.re·w.im, then (w.re·x.re - p, w.re·x.im + q);
// wre and wim hold w.re and w.im at both components.
inline __m256 twiddle_il(__m256 x, __m256 wre, __m256 wim) {
    return _mm256_fmaddsub_ps(wre, x, _mm256_mul_ps(IlForm::swap(x), wim));
}
inline __m256d twiddle_il(__m256d x, __m256d wre, __m256d wim) {
    return _mm256_fmaddsub_pd(wre, x, _mm256_mul_pd(IlForm::swap(x), wim));
}
// The same on half-split vectors: -p by a sign flip of the low half, then one multiply-add.
// (The flip must follow the rounding of p: a w.im negated beforehand rounds differently under
// the directed rounding modes. Forming swap(x) from two half broadcasts and a blend in place of
// the lane-crossing swap, and interleaving two steps, measured no faster on Zen 3.)
inline __m256 twiddle_hs(__m256 x, __m256 wre, __m256 wim) {
    const __m256 lo = _mm256_castsi256_ps(_mm256_setr_epi32(INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, 0, 0, 0, 0));
    return _mm256_fmadd_ps(wre, x, _mm256_xor_ps(_mm256_mul_ps(HsForm::swap(x), wim), lo));
}
inline __m256d twiddle_hs(__m256d x, __m256d wre, __m256d wim) {
    const __m256d lo = _mm256_castsi256_pd(_mm256_setr_epi64x(INT64_MIN, INT64_MIN, 0, 0));
    return _mm256_fmadd_pd(wre, x, _mm256_xor_pd(_mm256_mul_pd(HsForm::swap(x), wim), lo));
}

// twiddle_hs of the vector loaded from p. For the double-precision radix 7 the vector with its
// halves exchanged is loaded too (load_halves_swapped) in place of the lane-crossing
// permutation (the last pass of N = 2016, radix 7 of count 288, 5 to 7 % faster, until that pass
// took the interleaved form from its loads on, see dft_fwd_radix7.cpp). Dropped for radices 3 and
// 11 (the long plans, N = 59136, slower by 1 to 2 %; radix 11 runs their last pass from beyond
// the caches), radix 4 (fewer operations per point, the loads then the limit: 5 % slower) and
// the inverse passes (N = 59136 slower).
template <int R> inline __m256 twiddle_hs_at(const float* p, __m256 wre, __m256 wim) {
    return twiddle_hs(_mm256_loadu_ps(p), wre, wim);
}
template <int R> inline __m256d twiddle_hs_at(const double* p, __m256d wre, __m256d wim) {
    if constexpr (R != 7) {
        return twiddle_hs(_mm256_loadu_pd(p), wre, wim);
    } else {
        const __m256d lo = _mm256_castsi256_pd(_mm256_setr_epi64x(INT64_MIN, INT64_MIN, 0, 0));
        return _mm256_fmadd_pd(wre, _mm256_loadu_pd(p), _mm256_xor_pd(_mm256_mul_pd(load_halves_swapped(p), wim), lo));
    }
}

// The twiddles of row j for the columns of one interleaved step, as (w.re, w.re) and (w.im,
// w.im) pairs. Single precision: four columns from k, two pairs of the array (k starts a
// pair); double precision: two single columns k, k + 1.
template <int R> QRXS_DFT_INLINE void tw_il(const float* tw, int c, int k, int j, __m256& wre, __m256& wim) {
    const float* q = tw_base_32f<R, false>(tw, c, k) + (j - 1) * 4;
    const __m256 w = _mm256_loadu2_m128(q + (R - 1) * 4, q);
    wre = _mm256_moveldup_ps(w);
    wim = _mm256_movehdup_ps(w);
}
template <int R> QRXS_DFT_INLINE void tw_il(const double* tw, int, int k, int j, __m256d& wre, __m256d& wim) {
    const double* q = tw_base_64f<R, false>(tw, k) + (j - 1) * 2;
    const double* q1 = q + (R - 1) * 2;
    wre = _mm256_set_m128d(_mm_loaddup_pd(q1), _mm_loaddup_pd(q));
    wim = _mm256_set_m128d(_mm_loaddup_pd(q1 + 1), _mm_loaddup_pd(q + 1));
}
// The twiddles of row j for the layout group at column k of a Block layout, each part in both
// halves.
template <int R> QRXS_DFT_INLINE void tw_hs(const float* tw, int c, int k, int j, __m256& wre, __m256& wim) {
    const float* q = tw_base_32f<R, true>(tw, c, k) + (j - 1) * 8;
    wre = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(q));
    wim = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(q + 4));
}
template <int R> QRXS_DFT_INLINE void tw_hs(const double* tw, int, int k, int j, __m256d& wre, __m256d& wim) {
    const double* q = tw_base_64f<R, true>(tw, k) + (j - 1) * 4;
    wre = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(q));
    wim = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(q + 2));
}

inline __m256 load_il(const float* p) { return _mm256_loadu_ps(p); }
inline __m256d load_il(const double* p) { return _mm256_loadu_pd(p); }
inline void store_il(float* p, __m256 v) { _mm256_storeu_ps(p, v); }
inline void store_il(double* p, __m256d v) { _mm256_storeu_pd(p, v); }

template <class Bf>
concept HasFormRun = requires(const __m256d* x, __m256d* y) { Bf::template run_il<IlForm, __m256d>(x, y); };

// One step in a vector form: HsForm takes the layout group at column k of the block at base
// (Block in), IlForm the interleaved columns from k (all multiplied); store(i, y) puts output
// row q at complex position i = base + q·c + k.
template <class Bf, class Form, class T, class Store>
QRXS_DFT_INLINE void form_step(const T* in, std::ptrdiff_t base, int c, int k, const T* tw, Store&& store) {
    using V = std::conditional_t<sizeof(T) == 4, __m256, __m256d>;
    constexpr int R = Bf::R;
    V x[R], y[R];
    x[0] = load_il(in + 2 * (base + k));
#pragma GCC unroll 16
    for (int j = 1; j < R; ++j) {
        V wre, wim;
        const T* src = in + 2 * (base + std::ptrdiff_t(j) * c + k);
        if constexpr (std::is_same_v<Form, HsForm>) {
            tw_hs<R>(tw, c, k, j, wre, wim);
            x[j] = twiddle_hs_at<R>(src, wre, wim);
        } else {
            tw_il<R>(tw, c, k, j, wre, wim);
            x[j] = twiddle_il(load_il(src), wre, wim);
        }
    }
    Bf::template run_il<Form, V>(x, y);
#pragma GCC unroll 16
    for (int q = 0; q < R; ++q) store(base + std::ptrdiff_t(q) * c + k, y[q]);
}
// The same, stored in the form it was computed in (Block out, or interleaved out of IlForm).
template <class Bf, class Form, class T>
QRXS_DFT_INLINE void form_step(const T* in, T* out, std::ptrdiff_t base, int c, int k, const T* tw) {
    form_step<Bf, Form, T>(in, base, c, k, tw, [&](std::ptrdiff_t i, auto y) QRXS_DFT_LAMBDA_INLINE {
        store_il(out + 2 * i, y);
    });
}

// The low half (real parts) and the high half (imaginary parts) of a half-split vector.
inline void store_hs_split(float* re, float* im, __m256 v) {
    _mm_storeu_ps(re, _mm256_castps256_ps128(v));
    _mm_storeu_ps(im, _mm256_extractf128_ps(v, 1));
}
inline void store_hs_split(double* re, double* im, __m256d v) {
    _mm_storeu_pd(re, _mm256_castpd256_pd128(v));
    _mm_storeu_pd(im, _mm256_extractf128_pd(v, 1));
}

// One half-split step of a Block layout with running pointers: the layout group at p (rows rs
// elements apart), rows 1 .. R - 1 multiplied by the twiddles of that group at q; then the
// butterfly (run_il<HsForm>, or run_hs_to_il with ToInter) and the R outputs to o. Computes
// what form_step<Bf, HsForm> computes.
template <class Bf, bool ToInter, class T>
QRXS_DFT_INLINE void hs_step_at(const T* p, T* o, std::ptrdiff_t rs, const T* q) {
    using V = std::conditional_t<sizeof(T) == 4, __m256, __m256d>;
    constexpr int R = Bf::R, H = sizeof(T) == 4 ? 4 : 2;
    V x[R], y[R];
    x[0] = load_il(p);
#pragma GCC unroll 16
    for (int j = 1; j < R; ++j) {
        const T* w = q + (j - 1) * 2 * H;
        x[j] = twiddle_hs_at<R>(p + j * rs, load_both(w), load_both(w + H));
    }
    if constexpr (ToInter) Bf::template run_hs_to_il<V>(x, y);
    else Bf::template run_il<HsForm, V>(x, y);
#pragma GCC unroll 16
    for (int r = 0; r < R; ++r) store_il(o + r * rs, y[r]);
}

// Blocks of a Block layout in half-split steps; a step advances the data by one layout group and
// the twiddles by the R - 1 rows of that group, so the loop carries no index arithmetic.
// (The software pipeline of radix 5, rows of the next group loaded and multiplied during this
// butterfly, measured no faster here on Zen 3: radix 3, forward and inverse, N = 2016 even,
// N = 4032 4 % and N = 59136 2 % slower; radix 7 spills in the two-step loop (stack references
// of the double pass to interleaved pairs 9 -> 109) and runs 1-3 % slower, and still spills
// with only rows 0-2 of the next group taken ahead.)
template <class Bf, class T>
inline void twiddled_blocks_hs(const T* in, T* out, int c, int blocks, const T* tw) {
    constexpr int R = Bf::R, H = sizeof(T) == 4 ? 4 : 2;
    const std::ptrdiff_t rs = 2 * std::ptrdiff_t(c), size = R * rs;
    for (int b = 0; b < blocks; ++b) {
        const T* p = in + b * size;
        T* o = out + b * size;
        const T* q = tw;
        for (const T* e = p + rs; p < e; p += 2 * H, o += 2 * H, q += 2 * H * (R - 1)) hs_step_at<Bf, false>(p, o, rs, q);
    }
}
// One block of a Block layout in half-split steps, stored as interleaved pairs. A butterfly
// with run_hs_to_il (run_il<HsForm> with interleaved outputs, fewer lane permutations) takes it.
// (For the double-precision radix 7 on Zen 3, two layout groups a loop turn with their operations
// interleaved, and addsub with a sign flip in place of the multiply-adds by ±1, measured no faster;
// two layout groups a step in split form, the rows gathered from their 128-bit halves, 2 % slower.)
template <class Bf, class T>
inline void twiddled_block_hs_to_inter(const T* in, T* out, int c, const T* tw) {
    using V = std::conditional_t<sizeof(T) == 4, __m256, __m256d>;
    constexpr int H = sizeof(T) == 4 ? 4 : 2;
    if constexpr (requires(const V* x, V* y) { Bf::template run_hs_to_il<V>(x, y); }) {
        constexpr int R = Bf::R;
        const std::ptrdiff_t rs = 2 * std::ptrdiff_t(c);
        const T* q = tw;
        for (const T* p = in, *e = in + rs; p < e; p += 2 * H, out += 2 * H, q += 2 * H * (R - 1))
            hs_step_at<Bf, true>(p, out, rs, q);
        return;
    }
    for (int k = 0; k < c; k += H)
        form_step<Bf, HsForm, T>(in, 0, c, k, tw, [&](std::ptrdiff_t i, auto y) QRXS_DFT_LAMBDA_INLINE {
            store_il(out + 2 * i, hs_to_inter(y));
        });
}

// Columns k, k + 1 (a twiddle pair, both multiplied) of the single-precision interleaved blocks
// at base0 (low half) and base1 (high half) in one interleaved step; with both false only the
// low half is stored.
template <class Bf>
QRXS_DFT_INLINE void pair_tail_il_32f(const float* in, float* out, std::ptrdiff_t base0, std::ptrdiff_t base1, int c,
                                      int k, const float* tw, bool both) {
    constexpr int R = Bf::R;
    __m256 x[R], y[R];
    const float* tp = tw_base_32f<R, false>(tw, c, k);
    x[0] = _mm256_loadu2_m128(in + 2 * (base1 + k), in + 2 * (base0 + k));
#pragma GCC unroll 16
    for (int j = 1; j < R; ++j) {
        const __m256 w = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(tp + (j - 1) * 4));
        const std::ptrdiff_t o = std::ptrdiff_t(j) * c + k;
        x[j] = twiddle_il(_mm256_loadu2_m128(in + 2 * (base1 + o), in + 2 * (base0 + o)), _mm256_moveldup_ps(w),
                          _mm256_movehdup_ps(w));
    }
    Bf::template run_il<IlForm, __m256>(x, y);
#pragma GCC unroll 16
    for (int q = 0; q < R; ++q) {
        const std::ptrdiff_t o = std::ptrdiff_t(q) * c + k;
        _mm_storeu_ps(out + 2 * (base0 + o), _mm256_castps256_ps128(y[q]));
        if (both) _mm_storeu_ps(out + 2 * (base1 + o), _mm256_extractf128_ps(y[q], 1));
    }
}

// Column 0 (not multiplied) of four interleaved blocks b0 .. b0 + 3 of `size` values each, one
// block per lane, through the butterfly of column 0 of an odd count.
inline CV<__m256d> load_col0x4(const double* p, std::ptrdiff_t s) {
    const __m256d a = _mm256_loadu2_m128d(p + 2 * s, p), b = _mm256_loadu2_m128d(p + 3 * s, p + s);
    return {_mm256_unpacklo_pd(a, b), _mm256_unpackhi_pd(a, b)};
}
inline void store_col0x4(double* p, std::ptrdiff_t s, CV<__m256d> v) {
    const __m256d lo = _mm256_unpacklo_pd(v.re, v.im), hi = _mm256_unpackhi_pd(v.re, v.im);
    _mm_storeu_pd(p, _mm256_castpd256_pd128(lo));
    _mm_storeu_pd(p + s, _mm256_castpd256_pd128(hi));
    _mm_storeu_pd(p + 2 * s, _mm256_extractf128_pd(lo, 1));
    _mm_storeu_pd(p + 3 * s, _mm256_extractf128_pd(hi, 1));
}
inline CV<__m128> load_col0x4(const float* p, std::ptrdiff_t s) {
    const __m128 a = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p)),
                                  reinterpret_cast<const __m64*>(p + s));
    const __m128 b = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p + 2 * s)),
                                  reinterpret_cast<const __m64*>(p + 3 * s));
    return {_mm_shuffle_ps(a, b, 0x88), _mm_shuffle_ps(a, b, 0xDD)};
}
inline void store_col0x4(float* p, std::ptrdiff_t s, CV<__m128> v) {
    const __m128 lo = _mm_unpacklo_ps(v.re, v.im), hi = _mm_unpackhi_ps(v.re, v.im);
    _mm_storel_pi(reinterpret_cast<__m64*>(p), lo);
    _mm_storeh_pi(reinterpret_cast<__m64*>(p + s), lo);
    _mm_storel_pi(reinterpret_cast<__m64*>(p + 2 * s), hi);
    _mm_storeh_pi(reinterpret_cast<__m64*>(p + 3 * s), hi);
}
template <class Bf, class T>
QRXS_DFT_INLINE void col0_step_x4(const T* in, T* out, std::ptrdiff_t base, int c, std::ptrdiff_t size) {
    using V = std::conditional_t<sizeof(T) == 4, __m128, __m256d>;
    constexpr int R = Bf::R;
    const std::ptrdiff_t s = 2 * size;  // elements from one block to the next
    CV<V> x[R], y[R];
#pragma GCC unroll 16
    for (int j = 0; j < R; ++j) x[j] = load_col0x4(in + 2 * (base + std::ptrdiff_t(j) * c), s);
    if constexpr (requires { Bf::template run_odd_col0<V>(x, y); }) Bf::template run_odd_col0<V>(x, y);
    else Bf::template run<V>(x, y);
#pragma GCC unroll 16
    for (int q = 0; q < R; ++q) store_col0x4(out + 2 * (base + std::ptrdiff_t(q) * c), s, y[q]);
}

// Interleaved blocks: column 0 of an odd count goes four blocks per step where that pays (else
// and for the last blocks in one-column steps), the columns after the last whole step through the split-form steps, the
// rest through interleaved steps.
template <class Bf, class T>
inline void twiddled_blocks_il(const T* in, T* out, int c, int blocks, const T* tw) {
    using B = WithLayout<Bf, L::Interleaved>;
    constexpr int W = sizeof(T) == 4 ? 4 : 2;
    const std::ptrdiff_t size = std::ptrdiff_t(Bf::R) * c;
    const int k0 = c & 1;
    const int kEnd = k0 + (c - k0) / W * W;
    // Blocks whose column 0 goes four at a time (not for double precision beyond radix 5, whose
    // four-lane columns no longer fit the registers).
    constexpr bool x4 = sizeof(T) == 4 || Bf::R <= 5;
    const int blocks4 = x4 && k0 ? blocks / 4 * 4 : 0;
    for (int b = 0; b < blocks4; b += 4) col0_step_x4<Bf, T>(in, out, b * size, c, size);
    for (int b = 0; b < blocks; ++b) {
        const std::ptrdiff_t base = b * size;
        auto split = [&]<class V>(int k, bool m, bool c0) QRXS_DFT_LAMBDA_INLINE {
            column_step<B, V, false>(
                in, base, c, k, tw, m,
                [&](std::ptrdiff_t i, CV<V> v) QRXS_DFT_LAMBDA_INLINE { Row<V, L::Interleaved>::store(out, i, v); }, c0);
        };
        if (k0 && b >= blocks4) split.template operator()<T>(0, false, true);
        for (int k = k0; k < kEnd; k += W) form_step<Bf, IlForm, T>(in, out, base, c, k, tw);
        if constexpr (sizeof(T) == 4) {
            if (kEnd + 2 == c) continue;  // below
        }
        for (int k = kEnd; k < c; ++k) split.template operator()<T>(k, true, false);
    }
    if constexpr (sizeof(T) == 4) {
        if (kEnd + 2 == c) {
            // The last two columns (one twiddle pair) of two blocks fill one interleaved step.
            int b = 0;
            for (; b + 1 < blocks; b += 2) pair_tail_il_32f<Bf>(in, out, b * size, (b + 1) * size, c, kEnd, tw, true);
            if (b < blocks) pair_tail_il_32f<Bf>(in, out, b * size, b * size, c, kEnd, tw, false);
        }
    }
}

// Twiddled pass: nBlocks blocks in the work layout of the count; nBlocks == 0 runs one block
// and writes interleaved pairs; nBlocks < 0 does nothing.
template <class Bf, class T>
inline void twiddled_pass(const T* in, T* out, int c, int nBlocks, const T* tw) {
    if (nBlocks < 0 || c < 1) return;
    constexpr L blk = block_layout<T>();
    if (!is_block<T>(c)) {
        if constexpr (HasFormRun<Bf>)
            twiddled_blocks_il<Bf, T>(in, out, c, nBlocks == 0 ? 1 : nBlocks, tw);
        else
            twiddled_blocks<Bf, T, L::Interleaved, L::Interleaved>(in, out, c, nBlocks == 0 ? 1 : nBlocks, tw);
    } else if (nBlocks == 0) {
        if constexpr (HasFormRun<Bf>) twiddled_block_hs_to_inter<Bf, T>(in, out, c, tw);
        else twiddled_blocks<Bf, T, blk, L::Interleaved>(in, out, c, 1, tw);
    } else if constexpr (HasFormRun<Bf>) {
        twiddled_blocks_hs<Bf, T>(in, out, c, nBlocks, tw);
    } else {
        twiddled_blocks<Bf, T, blk, blk>(in, out, c, nBlocks, tw);
    }
}

template <class Bf, class T, L lin>
inline void last_block(const T* in, T* re, T* im, int c, const T* tw) {
    using B = WithLayout<Bf, lin>;
    auto step = [&]<class V>(int k, bool m, bool c0) QRXS_DFT_LAMBDA_INLINE {
        column_step<B, V, lin != L::Interleaved>(
            in, 0, c, k, tw, m, [&](std::ptrdiff_t i, CV<V> v) QRXS_DFT_LAMBDA_INLINE { store_split(re, im, i, v); },
            c0);
    };
    if constexpr (sizeof(T) == 4 && lin == L::Interleaved)
        walk_columns<T>(c, step, [&](int k) QRXS_DFT_LAMBDA_INLINE {
            tail2_step_32f<Bf>(in, 0, 0, c, k, tw, [&](std::ptrdiff_t i, CV<__m128> v) QRXS_DFT_LAMBDA_INLINE {
                store_pair_split(re + i, im + i, v);
            });
        });
    else
        walk_columns<T>(c, step);
}

// Last pass: one block in the work layout of the count, split destination.
template <class Bf, class T>
inline void last_pass(const T* in, T* re, T* im, int c, const T* tw) {
    if (c < 1) return;
    if (is_block<T>(c)) {
        if constexpr (HasFormRun<Bf>) {
            // Half-split steps: the low half of an output row goes to re, the high half to im.
            constexpr int H = sizeof(T) == 4 ? 4 : 2;
            for (int k = 0; k < c; k += H)
                form_step<Bf, HsForm, T>(in, 0, c, k, tw, [&](std::ptrdiff_t i, auto y) QRXS_DFT_LAMBDA_INLINE {
                    store_hs_split(re + i, im + i, y);
                });
        } else {
            last_block<Bf, T, block_layout<T>()>(in, re, im, c, tw);
        }
    } else {
        last_block<Bf, T, L::Interleaved>(in, re, im, c, tw);
    }
}

// ---- first passes -----------------------------------------------------------------------
// Transform u = e·count + t of the pass reads its points at perm[e] + t·stride + m·count·stride
// and writes its R outputs at work positions u·R + q. A vector of transforms is taken at a time
// (one transform per lane); which transforms share a vector only decides where their points
// are loaded from and their outputs stored, never how they are computed.
//
// Bf::run<V> is the butterfly; where a kernel evaluates its last transform of an odd count in
// a different form (Bf::run_single), `single_last` selects it for those transforms: they are
// gathered into vectors of their own.

// The transforms of the lanes of one vector: the source element offset of point 0 and the
// output transform index of each lane. Consecutive: transforms t .. t + lanes - 1 of one entry.
struct Consecutive {
    std::ptrdiff_t in, s, u;
    QRXS_DFT_INLINE std::ptrdiff_t src(int l) const { return in + l * s; }
    QRXS_DFT_INLINE std::ptrdiff_t dst(int l) const { return u + l; }
};
// Two runs of half a vector each: transforms t .. t + H - 1 of two entries.
template <int H> struct TwoRuns {
    std::ptrdiff_t in0, in1, s, u0, u1;
    QRXS_DFT_INLINE std::ptrdiff_t src(int l) const { return l < H ? in0 + l * s : in1 + (l - H) * s; }
    QRXS_DFT_INLINE std::ptrdiff_t dst(int l) const { return l < H ? u0 + l : u1 + (l - H); }
};
// The first n transforms t .. t + n - 1 of one entry; lanes from n on repeat lane 0.
struct Partial {
    std::ptrdiff_t in, s, u;
    int n;
    QRXS_DFT_INLINE std::ptrdiff_t src(int l) const { return in + (l < n ? l : 0) * s; }
    QRXS_DFT_INLINE std::ptrdiff_t dst(int l) const { return u + (l < n ? l : 0); }
};
// Transform t of the n entries e0 .. e0 + n - 1; lanes from n on repeat lane 0.
struct OnePerEntry {
    const uint32_t* perm;
    std::ptrdiff_t off, e0, count, t;
    int n;
    QRXS_DFT_INLINE std::ptrdiff_t src(int l) const { return std::ptrdiff_t(perm[e0 + (l < n ? l : 0)]) + off; }
    QRXS_DFT_INLINE std::ptrdiff_t dst(int l) const { return (e0 + (l < n ? l : 0)) * count + t; }
};
template <int N> struct Listed {
    std::ptrdiff_t in[N], u[N];
    QRXS_DFT_INLINE std::ptrdiff_t src(int l) const { return in[l]; }
    QRXS_DFT_INLINE std::ptrdiff_t dst(int l) const { return u[l]; }
};

// Point at source offset a.src(l) + mo of every lane l. The lanes of the two interleaved loads
// are arranged so that separating real and imaginary parts needs no lane crossing.
template <bool Split, class A>
QRXS_DFT_INLINE CV<__m256> gather(const float* re, const float* im, const A& a, std::ptrdiff_t mo) {
    if constexpr (Split) {
        auto part = [&](const float* f) QRXS_DFT_LAMBDA_INLINE {
            return _mm256_setr_ps(f[a.src(0) + mo], f[a.src(1) + mo], f[a.src(2) + mo], f[a.src(3) + mo],
                                  f[a.src(4) + mo], f[a.src(5) + mo], f[a.src(6) + mo], f[a.src(7) + mo]);
        };
        return {part(re), part(im)};
    } else {
        auto pair = [&](int l) QRXS_DFT_LAMBDA_INLINE {
            const __m128d lo = _mm_load_sd(reinterpret_cast<const double*>(re + 2 * (a.src(l) + mo)));
            return _mm_castpd_ps(_mm_loadh_pd(lo, reinterpret_cast<const double*>(re + 2 * (a.src(l + 1) + mo))));
        };
        // x holds values 0, 1 | 4, 5 and y values 2, 3 | 6, 7.
        const __m256 x = _mm256_set_m128(pair(4), pair(0)), y = _mm256_set_m128(pair(6), pair(2));
        return {_mm256_shuffle_ps(x, y, 0x88), _mm256_shuffle_ps(x, y, 0xDD)};
    }
}
template <bool Split, class A>
QRXS_DFT_INLINE CV<__m256d> gather(const double* re, const double* im, const A& a, std::ptrdiff_t mo) {
    if constexpr (Split) {
        auto part = [&](const double* f) QRXS_DFT_LAMBDA_INLINE {
            return _mm256_setr_pd(f[a.src(0) + mo], f[a.src(1) + mo], f[a.src(2) + mo], f[a.src(3) + mo]);
        };
        return {part(re), part(im)};
    } else {
        auto at = [&](int l) QRXS_DFT_LAMBDA_INLINE { return re + 2 * (a.src(l) + mo); };
        // x holds values 0 | 2 and y values 1 | 3.
        const __m256d x = _mm256_loadu2_m128d(at(2), at(0)), y = _mm256_loadu2_m128d(at(3), at(1));
        return {_mm256_unpacklo_pd(x, y), _mm256_unpackhi_pd(x, y)};
    }
}

// Runs of consecutive transforms at stride 1 load their points directly: whole vectors with
// plain loads, a partial run (n transforms) with masked loads that read only its own values
// (the lanes from n on are zero and not stored).
inline __m256 load_first(const float* f, int n) {
    if (n >= 8) return _mm256_loadu_ps(f);
    return _mm256_maskload_ps(f, _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
}
inline __m256d load_first(const double* f, int n) {
    if (n >= 4) return _mm256_loadu_pd(f);
    return _mm256_maskload_pd(f, _mm256_cmpgt_epi64(_mm256_set1_epi64x(n), _mm256_setr_epi64x(0, 1, 2, 3)));
}
template <bool Split, class T>
QRXS_DFT_INLINE auto load_run(const T* re, const T* im, std::ptrdiff_t i, int n) {
    constexpr int N = 32 / sizeof(T);
    if constexpr (Split) {
        return CV<decltype(load_first(re, n))>{load_first(re + i, n), load_first(im + i, n)};
    } else {
        const T* p = re + 2 * i;
        return deinterleave(load_first(p, 2 * n), load_first(p + N, 2 * n - N));
    }
}
template <bool Split>
QRXS_DFT_INLINE CV<__m256> gather(const float* re, const float* im, const Consecutive& a, std::ptrdiff_t mo) {
    if (a.s == 1) return load_run<Split>(re, im, a.in + mo, 8);
    return gather<Split, Consecutive>(re, im, a, mo);
}
template <bool Split>
QRXS_DFT_INLINE CV<__m256d> gather(const double* re, const double* im, const Consecutive& a, std::ptrdiff_t mo) {
    if (a.s == 1) return load_run<Split>(re, im, a.in + mo, 4);
    return gather<Split, Consecutive>(re, im, a, mo);
}
template <bool Split>
QRXS_DFT_INLINE CV<__m256> gather(const float* re, const float* im, const Partial& a, std::ptrdiff_t mo) {
    if (a.s == 1) return load_run<Split>(re, im, a.in + mo, a.n);
    return gather<Split, Partial>(re, im, a, mo);
}
template <bool Split>
QRXS_DFT_INLINE CV<__m256d> gather(const double* re, const double* im, const Partial& a, std::ptrdiff_t mo) {
    if (a.s == 1) return load_run<Split>(re, im, a.in + mo, a.n);
    return gather<Split, Partial>(re, im, a, mo);
}

// Stores output q (0 <= q < R) of the first n lanes at work position a.dst(l)·R + q, in the
// work layout; the Block layouts store a whole group of outputs q .. q + G - 1 at once.
template <int R, L lout> struct Scatter;

template <int R> struct Scatter<R, L::Interleaved> {
    static constexpr int G = 1;
    template <class A>
    static QRXS_DFT_INLINE void store(float* w, const A& a, int q, const CV<__m256>* y, int n) {
        const __m256 lo = _mm256_unpacklo_ps(y[0].re, y[0].im), hi = _mm256_unpackhi_ps(y[0].re, y[0].im);
        const __m128 l0 = _mm256_castps256_ps128(lo), l1 = _mm256_extractf128_ps(lo, 1);
        const __m128 h0 = _mm256_castps256_ps128(hi), h1 = _mm256_extractf128_ps(hi, 1);
        auto at = [&](int l) QRXS_DFT_LAMBDA_INLINE { return reinterpret_cast<__m64*>(w + 2 * (a.dst(l) * R + q)); };
        _mm_storel_pi(at(0), l0);
        if (n > 1) _mm_storeh_pi(at(1), l0);
        if (n > 2) _mm_storel_pi(at(2), h0);
        if (n > 3) _mm_storeh_pi(at(3), h0);
        if (n > 4) _mm_storel_pi(at(4), l1);
        if (n > 5) _mm_storeh_pi(at(5), l1);
        if (n > 6) _mm_storel_pi(at(6), h1);
        if (n > 7) _mm_storeh_pi(at(7), h1);
    }
    // Double precision: the R outputs of a lane are consecutive work values, which the next pass
    // (count R) loads as columns 0, then (1, 2), (3, 4) ... where R is odd. There, outputs q and
    // q + 1 of a lane go out as one 32-byte store, which the load of that column pair can take
    // straight from the store (two 16-byte stores would make it wait for both to reach the cache).
    template <class A>
    static QRXS_DFT_INLINE void store(double* w, const A& a, int q, const CV<__m256d>* y, int n) {
        auto at = [&](int l) QRXS_DFT_LAMBDA_INLINE { return w + 2 * (a.dst(l) * R + q); };
        const __m256d lo = _mm256_unpacklo_pd(y[0].re, y[0].im), hi = _mm256_unpackhi_pd(y[0].re, y[0].im);
        if constexpr (R % 2 == 1) {
            if (q % 2 == 0 && q > 0) return;  // stored with output q - 1
            if (q % 2 == 1) {
                // (The index keeps within the outputs in a form the compiler's bounds check can see.)
                const CV<__m256d>& y1 = y[q + 1 < R ? 1 : 0];
                const __m256d lo1 = _mm256_unpacklo_pd(y1.re, y1.im), hi1 = _mm256_unpackhi_pd(y1.re, y1.im);
                _mm256_storeu_pd(at(0), _mm256_permute2f128_pd(lo, lo1, 0x20));
                if (n > 1) _mm256_storeu_pd(at(1), _mm256_permute2f128_pd(hi, hi1, 0x20));
                if (n > 2) _mm256_storeu_pd(at(2), _mm256_permute2f128_pd(lo, lo1, 0x31));
                if (n > 3) _mm256_storeu_pd(at(3), _mm256_permute2f128_pd(hi, hi1, 0x31));
                return;
            }
        }
        _mm_storeu_pd(at(0), _mm256_castpd256_pd128(lo));
        if (n > 1) _mm_storeu_pd(at(1), _mm256_castpd256_pd128(hi));
        if (n > 2) _mm_storeu_pd(at(2), _mm256_extractf128_pd(lo, 1));
        if (n > 3) _mm_storeu_pd(at(3), _mm256_extractf128_pd(hi, 1));
    }
};
// Block4: the group of outputs q .. q + 3 of one transform is 4 real parts, then 4 imaginary parts.
template <int R> struct Scatter<R, L::Block4> {
    static constexpr int G = 4;
    static QRXS_DFT_INLINE void transpose4(__m256 a, __m256 b, __m256 c, __m256 d, __m256* t) {
        const __m256 ab0 = _mm256_unpacklo_ps(a, b), ab1 = _mm256_unpackhi_ps(a, b);
        const __m256 cd0 = _mm256_unpacklo_ps(c, d), cd1 = _mm256_unpackhi_ps(c, d);
        t[0] = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(ab0), _mm256_castps_pd(cd0)));
        t[1] = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(ab0), _mm256_castps_pd(cd0)));
        t[2] = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(ab1), _mm256_castps_pd(cd1)));
        t[3] = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(ab1), _mm256_castps_pd(cd1)));
    }
    template <class A>
    static QRXS_DFT_INLINE void store(float* w, const A& a, int q, const CV<__m256>* y, int n) {
        auto at = [&](int l) QRXS_DFT_LAMBDA_INLINE { return w + 2 * (a.dst(l) * R + q); };
        __m256 tr[4], ti[4];  // tr[l]: lanes l and l + 4, outputs q .. q + 3
        transpose4(y[0].re, y[1].re, y[2].re, y[3].re, tr);
        transpose4(y[0].im, y[1].im, y[2].im, y[3].im, ti);
#pragma GCC unroll 4
        for (int l = 0; l < 4; ++l) {
            if (l < n) _mm256_storeu_ps(at(l), _mm256_permute2f128_ps(tr[l], ti[l], 0x20));
            if (l + 4 < n) _mm256_storeu_ps(at(l + 4), _mm256_permute2f128_ps(tr[l], ti[l], 0x31));
        }
    }
};
// Block2: the group of outputs q, q + 1 of one transform is 2 real parts, then 2 imaginary parts.
template <int R> struct Scatter<R, L::Block2> {
    static constexpr int G = 2;
    template <class A>
    static QRXS_DFT_INLINE void store(double* w, const A& a, int q, const CV<__m256d>* y, int n) {
        auto at = [&](int l) QRXS_DFT_LAMBDA_INLINE { return w + 2 * (a.dst(l) * R + q); };
        const __m256d r0 = _mm256_unpacklo_pd(y[0].re, y[1].re), r1 = _mm256_unpackhi_pd(y[0].re, y[1].re);
        const __m256d i0 = _mm256_unpacklo_pd(y[0].im, y[1].im), i1 = _mm256_unpackhi_pd(y[0].im, y[1].im);
        _mm256_storeu_pd(at(0), _mm256_permute2f128_pd(r0, i0, 0x20));
        if (n > 1) _mm256_storeu_pd(at(1), _mm256_permute2f128_pd(r1, i1, 0x20));
        if (n > 2) _mm256_storeu_pd(at(2), _mm256_permute2f128_pd(r0, i0, 0x31));
        if (n > 3) _mm256_storeu_pd(at(3), _mm256_permute2f128_pd(r1, i1, 0x31));
    }
};

// Whether the points of a vector of transforms are loaded as runs rather than gathered.
template <class A> QRXS_DFT_INLINE bool loaded_run(const A&) { return false; }
QRXS_DFT_INLINE bool loaded_run(const Consecutive& a) { return a.s == 1; }
QRXS_DFT_INLINE bool loaded_run(const Partial& a) { return a.s == 1; }

// One vector of transforms: gather, butterfly (the single form when `single`), scatter of the
// first n lanes.
template <class Bf, class V, L lout, bool Split, bool single, class A>
QRXS_DFT_INLINE void first_group(const typename Lanes<V>::T* re, const typename Lanes<V>::T* im, std::ptrdiff_t step,
                                 typename Lanes<V>::T* work, const A& a, int n) {
    constexpr int R = Bf::R;
    using S = Scatter<R, lout>;
    CV<V> y[R];
    auto load = [&](int m) QRXS_DFT_LAMBDA_INLINE { return gather<Split>(re, im, a, m * step); };
    if constexpr (!single && requires { Bf::template run_direct_load<V>(load, y); }) {
        // The butterfly loads each point where it first uses it, and may take loaded runs in a
        // form of its own (same operations, other code).
        if (loaded_run(a)) Bf::template run_direct_load<V>(load, y);
        else Bf::template run_load<V>(load, y);
    } else {
        CV<V> x[R];
#pragma GCC unroll 16
        for (int m = 0; m < R; ++m) x[m] = load(m);
        if constexpr (single) Bf::template run_single<V>(x, y);
        else Bf::template run<V>(x, y);
    }
#pragma GCC unroll 16
    for (int q = 0; q < R; q += S::G) S::store(work, a, q, y + q, n);
}

// Transforms t0 <= t < t1 of every entry, N to a vector; group(a, n) runs the vector of the
// transforms a with the first n lanes stored. Per entry, whole vectors of consecutive transforms
// come first; of the rest, a run of half a vector of two entries at a time fills one vector;
// whatever remains is collected across entries, and a last partial vector repeats its first
// lane's points in the missing lanes and does not store them.
template <int N, class Group>
QRXS_DFT_INLINE void first_range_of(int stride, int count, int nEntries, const uint32_t* perm, int t0, int t1,
                                    Group&& group) {
    constexpr int H = N / 2;
    if (t1 <= t0) return;
    auto in_at = [&](int e, int t) QRXS_DFT_LAMBDA_INLINE {
        return std::ptrdiff_t(perm[e]) + std::ptrdiff_t(t) * stride;
    };
    auto u_at = [&](int e, int t) QRXS_DFT_LAMBDA_INLINE { return std::ptrdiff_t(e) * count + t; };
    const int full = (t1 - t0) / N * N;             // per entry, in whole vectors
    const int halves = (t1 - t0 - full) >= H ? H : 0;  // per entry, in halves of two entries
    const int tf = t0 + full, th = tf + halves;
    if (full)
        for (int e = 0; e < nEntries; ++e)
            for (int t = t0; t < tf; t += N) group(Consecutive{in_at(e, t), stride, u_at(e, t)}, N);
    int e2 = 0;
    if (halves)
        for (; e2 + 1 < nEntries; e2 += 2)
            group(TwoRuns<H>{in_at(e2, tf), in_at(e2 + 1, tf), stride, u_at(e2, tf), u_at(e2 + 1, tf)}, N);
    // The rest: transforms tf .. th - 1 of the entries from e2 on, and th .. t1 - 1 of all.
    if (nEntries == 1) {
        // One entry: its rest is consecutive and fills less than one vector.
        if (t1 > tf) group(Partial{in_at(0, tf), stride, u_at(0, tf), t1 - tf}, t1 - tf);
        return;
    }
    if (t1 - th == 1 && (e2 == nEntries || !halves)) {
        // One transform of every entry: the entries take the lanes in order.
        const int t = t1 - 1;
        for (int e = 0; e < nEntries; e += N) {
            const int n = nEntries - e < N ? nEntries - e : N;
            const OnePerEntry a{perm, std::ptrdiff_t(t) * stride, e, count, t, n};
            if (n == N) group(a, N);
            else group(a, n);
        }
        return;
    }
    Listed<N> a;
    int n = 0;
    auto flush = [&]() QRXS_DFT_LAMBDA_INLINE {
        for (int l = n; l < N; ++l) a.in[l] = a.in[0], a.u[l] = a.u[0];
        if (n == N) group(a, N);
        else group(a, n);
        n = 0;
    };
    for (int e = 0; e < nEntries; ++e) {
        for (int t = e >= e2 ? tf : th; t < t1; ++t) {
            a.in[n] = in_at(e, t);
            a.u[n] = u_at(e, t);
            if (++n == N) flush();
        }
    }
    if (n) flush();
}

template <class Bf, class V, L lout, bool Split, bool single>
QRXS_DFT_INLINE void first_range(const typename Lanes<V>::T* re, const typename Lanes<V>::T* im, int stride,
                                 typename Lanes<V>::T* work, int count, int nEntries, const uint32_t* perm, int t0,
                                 int t1) {
    const std::ptrdiff_t step = std::ptrdiff_t(count) * stride;
    first_range_of<Lanes<V>::n>(stride, count, nEntries, perm, t0, t1,
                                [&](const auto& a, int n) QRXS_DFT_LAMBDA_INLINE {
                                    first_group<Bf, V, lout, Split, single>(re, im, step, work, a, n);
                                });
}

template <class Bf, class V, L lout, bool single_last, bool Split>
__attribute__((flatten)) inline void first_pass(const typename Lanes<V>::T* re, const typename Lanes<V>::T* im, int stride,
                       typename Lanes<V>::T* work, int count, int nEntries, const uint32_t* perm) {
    if (nEntries < 1 || count < 1) return;
    if constexpr (single_last) {
        // The last transform of each entry of an odd count takes the single form.
        static_assert(Lanes<V>::n == 4, "double precision only");
        if (count % 2 == 1) {
            first_range<Bf, V, lout, Split, false>(re, im, stride, work, count, nEntries, perm, 0, count - 1);
            first_range<Bf, V, lout, Split, true>(re, im, stride, work, count, nEntries, perm, count - 1, count);
            return;
        }
    }
    first_range<Bf, V, lout, Split, false>(re, im, stride, work, count, nEntries, perm, 0, count);
}

// ---- first passes in interleaved form ---------------------------------------------------
// For interleaved sources, a radix whose butterfly provides run_iv<V> (and run_single_iv<V>
// where it has a single form) takes its transforms in the form the source holds them in: one
// 256-bit vector carries the (re, im) pairs of one point of consecutive transforms, four in
// single and two in double precision. Each component still gets the operation it gets in the
// split form (the rewrites of IlForm), so the results are the same bits; the vectors are half
// as wide in transforms, so short counts waste fewer lanes, and the loads of consecutive
// transforms at stride 1 need no gather.

template <class V> struct IV {
    V v;
};
template <class V> inline IV<V> cadd(IV<V> a, IV<V> b) { return {add(a.v, b.v)}; }
template <class V> inline IV<V> csub(IV<V> a, IV<V> b) { return {sub(a.v, b.v)}; }
template <class V> inline IV<V> cmulc(IV<V> z, typename Lanes<V>::T tr, typename Lanes<V>::T ti) {
    return {twiddle_il(z.v, cst<V>(tr), cst<V>(ti))};
}

// Point at source offset a.src(l) + mo of the transforms of the lanes; lanes from n on are not
// stored and may hold anything finite (a copy of lane 0, or zero).
template <class A> QRXS_DFT_INLINE __m256 iv_gather(const float* f, const A& a, std::ptrdiff_t mo) {
    auto pair = [&](int l) QRXS_DFT_LAMBDA_INLINE {
        const __m128d lo = _mm_load_sd(reinterpret_cast<const double*>(f + 2 * (a.src(l) + mo)));
        return _mm_castpd_ps(_mm_loadh_pd(lo, reinterpret_cast<const double*>(f + 2 * (a.src(l + 1) + mo))));
    };
    return _mm256_set_m128(pair(2), pair(0));
}
template <class A> QRXS_DFT_INLINE __m256d iv_gather(const double* f, const A& a, std::ptrdiff_t mo) {
    return _mm256_loadu2_m128d(f + 2 * (a.src(1) + mo), f + 2 * (a.src(0) + mo));
}
template <class T, class A> QRXS_DFT_INLINE auto iv_load(const T* f, const A& a, std::ptrdiff_t mo, int) {
    return iv_gather(f, a, mo);
}
QRXS_DFT_INLINE __m256 iv_load(const float* f, const Consecutive& a, std::ptrdiff_t mo, int) {
    if (a.s == 1) return _mm256_loadu_ps(f + 2 * (a.in + mo));
    return iv_gather(f, a, mo);
}
QRXS_DFT_INLINE __m256d iv_load(const double* f, const Consecutive& a, std::ptrdiff_t mo, int) {
    if (a.s == 1) return _mm256_loadu_pd(f + 2 * (a.in + mo));
    return iv_gather(f, a, mo);
}
// A partial run at stride 1 loads only its own values: the masked lanes read as zero.
QRXS_DFT_INLINE __m256 iv_load(const float* f, const Partial& a, std::ptrdiff_t mo, int n) {
    if (a.s == 1) {
        const __m256i lane = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
        return _mm256_maskload_ps(f + 2 * (a.in + mo), _mm256_cmpgt_epi32(_mm256_set1_epi32(n), lane));
    }
    return iv_gather(f, a, mo);
}
QRXS_DFT_INLINE __m256d iv_load(const double* f, const Partial& a, std::ptrdiff_t mo, int) {
    // Two lanes: a partial vector has one transform.
    return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(f + 2 * (a.in + mo)));
}
QRXS_DFT_INLINE __m256 iv_load(const float* f, const TwoRuns<2>& a, std::ptrdiff_t mo, int) {
    if (a.s == 1) return _mm256_loadu2_m128(f + 2 * (a.in1 + mo), f + 2 * (a.in0 + mo));
    return iv_gather(f, a, mo);
}

// Stores output q of the first n lanes at work position a.dst(l)·R + q; the Block layouts take
// a group of G outputs q .. q + G - 1 at once.
template <int R, L lout> struct ScatterIv;
template <int R> struct ScatterIv<R, L::Interleaved> {
    static constexpr int G = 1;
    template <class A>
    static QRXS_DFT_INLINE void store(float* w, const A& a, int q, const IV<__m256>* y, int n) {
        auto at = [&](int l) QRXS_DFT_LAMBDA_INLINE { return reinterpret_cast<__m64*>(w + 2 * (a.dst(l) * R + q)); };
        const __m128 lo = _mm256_castps256_ps128(y[0].v), hi = _mm256_extractf128_ps(y[0].v, 1);
        _mm_storel_pi(at(0), lo);
        if (n > 1) _mm_storeh_pi(at(1), lo);
        if (n > 2) _mm_storel_pi(at(2), hi);
        if (n > 3) _mm_storeh_pi(at(3), hi);
    }
    template <class A>
    static QRXS_DFT_INLINE void store(double* w, const A& a, int q, const IV<__m256d>* y, int n) {
        auto at = [&](int l) QRXS_DFT_LAMBDA_INLINE { return w + 2 * (a.dst(l) * R + q); };
        _mm_storeu_pd(at(0), _mm256_castpd256_pd128(y[0].v));
        if (n > 1) _mm_storeu_pd(at(1), _mm256_extractf128_pd(y[0].v, 1));
    }
};
template <int R> struct ScatterIv<R, L::Block4> {
    static constexpr int G = 4;
    template <class A>
    static QRXS_DFT_INLINE void store(float* w, const A& a, int q, const IV<__m256>* y, int n) {
        auto at = [&](int l) QRXS_DFT_LAMBDA_INLINE { return w + 2 * (a.dst(l) * R + q); };
        // lo01: re, re, im, im of outputs q, q + 1 of lanes 0 | 2; hi01 of lanes 1 | 3.
        const __m256 lo01 = _mm256_unpacklo_ps(y[0].v, y[1].v), hi01 = _mm256_unpackhi_ps(y[0].v, y[1].v);
        const __m256 lo23 = _mm256_unpacklo_ps(y[2].v, y[3].v), hi23 = _mm256_unpackhi_ps(y[2].v, y[3].v);
        auto pd = [](__m256 x) QRXS_DFT_LAMBDA_INLINE { return _mm256_castps_pd(x); };
        // re02: the real parts of outputs q .. q + 3 of lanes 0 | 2, and so on.
        const __m256 re02 = _mm256_castpd_ps(_mm256_unpacklo_pd(pd(lo01), pd(lo23)));
        const __m256 im02 = _mm256_castpd_ps(_mm256_unpackhi_pd(pd(lo01), pd(lo23)));
        const __m256 re13 = _mm256_castpd_ps(_mm256_unpacklo_pd(pd(hi01), pd(hi23)));
        const __m256 im13 = _mm256_castpd_ps(_mm256_unpackhi_pd(pd(hi01), pd(hi23)));
        _mm256_storeu_ps(at(0), _mm256_permute2f128_ps(re02, im02, 0x20));
        if (n > 1) _mm256_storeu_ps(at(1), _mm256_permute2f128_ps(re13, im13, 0x20));
        if (n > 2) _mm256_storeu_ps(at(2), _mm256_permute2f128_ps(re02, im02, 0x31));
        if (n > 3) _mm256_storeu_ps(at(3), _mm256_permute2f128_ps(re13, im13, 0x31));
    }
};
template <int R> struct ScatterIv<R, L::Block2> {
    static constexpr int G = 2;
    template <class A>
    static QRXS_DFT_INLINE void store(double* w, const A& a, int q, const IV<__m256d>* y, int n) {
        auto at = [&](int l) QRXS_DFT_LAMBDA_INLINE { return w + 2 * (a.dst(l) * R + q); };
        // re: the real parts of outputs q, q + 1 of lane 0 | lane 1; im: the imaginary parts.
        // (Four 128-bit stores of their halves in place of the two lane permutations: the radix-8
        // first pass of N = 2016 slower on Zen 3. One lane permutation a store is the least this
        // pairing of entries allows: the half-split form of the pair would move them to the loads,
        // eight a transform pair, and make the three swaps of the butterfly lane permutations. As
        // measurements, lane 1 left unstored made the pass 13-20 % faster, its permutation taken
        // as a 128-bit insert 0-4 %: the stores weigh more than the shuffles.)
        const __m256d re = _mm256_unpacklo_pd(y[0].v, y[1].v), im = _mm256_unpackhi_pd(y[0].v, y[1].v);
        _mm256_storeu_pd(at(0), _mm256_permute2f128_pd(re, im, 0x20));
        if (n > 1) _mm256_storeu_pd(at(1), _mm256_permute2f128_pd(re, im, 0x31));
    }
};

template <class Bf, class V, L lout, bool single, class A>
QRXS_DFT_INLINE void first_group_iv(const typename Lanes<V>::T* src, std::ptrdiff_t step, typename Lanes<V>::T* work,
                                    const A& a, int n) {
    constexpr int R = Bf::R;
    using S = ScatterIv<R, lout>;
    IV<V> y[R];
    // Point m of every lane from the base of point m: the lanes' offsets are scaled once per
    // vector and the bases stay the same from one vector to the next.
    auto load = [&](int m) QRXS_DFT_LAMBDA_INLINE { return IV<V>{iv_load(src + 2 * (m * step), a, 0, n)}; };
    if constexpr (requires { Bf::template run_iv_load<V>(load, y); }) {
        // The butterfly loads each point where it first uses it.
        if constexpr (single) Bf::template run_single_iv_load<V>(load, y);
        else Bf::template run_iv_load<V>(load, y);
    } else {
        IV<V> x[R];
#pragma GCC unroll 16
        for (int m = 0; m < R; ++m) x[m] = load(m);
        if constexpr (single) Bf::template run_single_iv<V>(x, y);
        else Bf::template run_iv<V>(x, y);
    }
#pragma GCC unroll 16
    for (int q = 0; q < R; q += S::G) S::store(work, a, q, y + q, n);
}

template <class Bf, class V, L lout, bool single>
QRXS_DFT_INLINE void first_range_iv(const typename Lanes<V>::T* src, int stride, typename Lanes<V>::T* work, int count,
                                    int nEntries, const uint32_t* perm, int t0, int t1) {
    const std::ptrdiff_t step = std::ptrdiff_t(count) * stride;
    first_range_of<Lanes<V>::n / 2>(stride, count, nEntries, perm, t0, t1,
                                    [&](const auto& a, int n) QRXS_DFT_LAMBDA_INLINE {
                                        first_group_iv<Bf, V, lout, single>(src, step, work, a, n);
                                    });
}

// Transform t of lanes-many entries whose source offsets follow one another: lane l reads from
// in + l and writes transform u + l·du.
struct EntryRun {
    std::ptrdiff_t in, u, du;
    QRXS_DFT_INLINE std::ptrdiff_t src(int l) const { return in + l; }
    QRXS_DFT_INLINE std::ptrdiff_t dst(int l) const { return u + l * du; }
};
QRXS_DFT_INLINE __m256 iv_load(const float* f, const EntryRun& a, std::ptrdiff_t mo, int) {
    return _mm256_loadu_ps(f + 2 * (a.in + mo));
}
QRXS_DFT_INLINE __m256d iv_load(const double* f, const EntryRun& a, std::ptrdiff_t mo, int) {
    return _mm256_loadu_pd(f + 2 * (a.in + mo));
}

// Entries a first pass takes as runs of several entries: at most this many.
inline constexpr int kRunEntriesMax = 512;
// Points (32 KiB) above which the interleaved double-precision first passes of radix 8 and 16
// take the runs of several entries.
inline constexpr int64_t kRunsFromPoints64 = 2048;

// The entries as inverse permutation of the offsets 0 .. n - 1, or false where perm is no
// permutation of them. (Zeroed slots written by every entry and then each checked against the
// table, with no test as they are written: the radix-8 first pass of N = 1000 and 2016 3-13 %
// slower; timed alone, this form was the fastest of five, about 0.8 ns an entry; the slots set
// eight at a time by vector stores, no faster at N = 1008 and 2016.)
inline bool invert_entries(const uint32_t* perm, int n, int32_t* inv) {
    for (int k = 0; k < n; ++k) inv[k] = -1;
    for (int e = 0; e < n; ++e) {
        const uint32_t k = perm[e];
        if (k >= uint32_t(n) || inv[k] >= 0) return false;
        inv[k] = e;
    }
    return true;
}

// The entry table of a digit-reversed plan puts entries of neighbouring source offsets M apart:
// perm[b·M + i] = perm[i] + b for b below the first radix r0 = nEntries / M. Groups of lanes-many
// such entries, at one transform index t each, load every point with one vector load. Takes the
// entries below B·M (B: r0 rounded down to whole vectors) where the table has this form and
// returns how many it took (0 where it has not).
template <class Bf, class V, L lout, bool single_last>
QRXS_DFT_INLINE int first_entry_runs(const typename Lanes<V>::T* src, int stride, typename Lanes<V>::T* work,
                                     int count, int nEntries, const uint32_t* perm) {
    constexpr int W = Lanes<V>::n / 2;
    if (nEntries < W) return 0;
    int M = 1;
    while (M < nEntries && perm[M] != perm[0] + 1) ++M;
    // (Neighbouring offsets in consecutive entries, M = 1, needs no division.)
    if (M == nEntries || (M > 1 && nEntries % M != 0)) return 0;
    const int B = (M == 1 ? nEntries : nEntries / M) / W * W;
    if (B == 0) return 0;
    for (int e = M; e < B * M; ++e)
        if (perm[e] != perm[e - M] + 1) return 0;
    const std::ptrdiff_t step = std::ptrdiff_t(count) * stride, du = std::ptrdiff_t(M) * count;
    const int tSingle = single_last && count % 2 == 1 ? count - 1 : count;
    // (The groups of one offset i one after another, for the source lines they share, measured
    // no faster: a source beyond the L1 cache takes the runs of several entries instead.)
    for (int b0 = 0; b0 < B; b0 += W)
        for (int i = 0; i < M; ++i) {
            const int e0 = b0 * M + i;
            const std::ptrdiff_t in0 = perm[e0], u0 = std::ptrdiff_t(e0) * count;
            for (int t = 0; t < tSingle; ++t)
                first_group_iv<Bf, V, lout, false>(src, step, work, EntryRun{in0 + std::ptrdiff_t(t) * stride, u0 + t, du},
                                                   W);
            if constexpr (single_last)
                if (tSingle < count)
                    first_group_iv<Bf, V, lout, true>(
                        src, step, work, EntryRun{in0 + std::ptrdiff_t(tSingle) * stride, u0 + tSingle, du}, W);
        }
    return B * M;
}

// Whether first_entry_runs takes every entry: perm[b*M + i] = perm[i] + b for all entries, with
// the first radix nEntries / M a multiple of the W lanes.
inline bool entry_runs_take_all(const uint32_t* perm, int nEntries, int W) {
    if (nEntries < W) return false;
    int M = 1;
    while (M < nEntries && perm[M] != perm[0] + 1) ++M;
    if (M == nEntries || nEntries % M != 0 || (nEntries / M) % W != 0) return false;
    for (int e = M; e < nEntries; ++e)
        if (perm[e] != perm[e - M] + 1) return false;
    return true;
}

// Two lanes (double precision, radix 8 and 16): as many entries as the stride, at the offsets 0 .. s - 1, where
// first_entry_runs would gather some of them (a first radix that is odd, as at N = 1000 and
// 2016). The entries at the offsets 2j and 2j + 1 make a pair whose points load with one vector
// load each, whatever their rows; an odd stride leaves the entry at offset s - 1, which takes
// the lane grouping of first_range_iv. False (nothing done) where the entries have no such shape.
template <class Bf, class V, L lout, bool single_last>
QRXS_DFT_INLINE bool first_offset_pairs(const typename Lanes<V>::T* src, int stride, typename Lanes<V>::T* work,
                                        int count, int nEntries, const uint32_t* perm,
                                        const int32_t* entryAt = nullptr) {
    static_assert(Lanes<V>::n == 4, "double precision only");
    if (nEntries != stride || nEntries < 3 || nEntries > kRunEntriesMax) return false;
    if (entry_runs_take_all(perm, nEntries, 2)) return false;
    int32_t invBuf[kRunEntriesMax];
    const int32_t* inv = entryAt;
    if (!inv) {
        if (!invert_entries(perm, nEntries, invBuf)) return false;
        inv = invBuf;
    }
    const std::ptrdiff_t step = std::ptrdiff_t(count) * stride;
    const int tSingle = single_last && count % 2 == 1 ? count - 1 : count;
    // A pair's transforms one after another, so each entry's rows are written in sequence.
    // (Transform by transform, every pair of one transform in turn: N = 1000 and 2016 6-16 %
    // slower, forward and inverse; prefetches of the next pair's rows a transform ahead of their
    // stores 10-15 % slower; called out of line as radix 16 does, N = 2016 8 % slower; the single
    // form as the last turn of the transform loop, a branch in the loop, 3-6 % slower.)
    for (int k = 0; k + 1 < stride; k += 2) {
        const std::ptrdiff_t u0 = std::ptrdiff_t(inv[k]) * count, du = std::ptrdiff_t(inv[k + 1] - inv[k]) * count;
        for (int t = 0; t < tSingle; ++t)
            first_group_iv<Bf, V, lout, false>(src, step, work, EntryRun{k + std::ptrdiff_t(t) * stride, u0 + t, du},
                                               2);
        if constexpr (single_last)
            if (tSingle < count)
                first_group_iv<Bf, V, lout, true>(
                    src, step, work, EntryRun{k + std::ptrdiff_t(tSingle) * stride, u0 + tSingle, du}, 2);
    }
    if (stride % 2 == 1) {
        const int e = inv[stride - 1];
        typename Lanes<V>::T* w = work + 2 * std::ptrdiff_t(e) * count * Bf::R;
        if (tSingle < count) {
            first_range_iv<Bf, V, lout, false>(src, stride, w, count, 1, perm + e, 0, tSingle);
            first_range_iv<Bf, V, lout, true>(src, stride, w, count, 1, perm + e, tSingle, count);
        } else
            first_range_iv<Bf, V, lout, false>(src, stride, w, count, 1, perm + e, 0, count);
    }
    return true;
}

template <class Bf, class V, L lout, bool single_last>
__attribute__((noinline, flatten)) bool first_offset_pairs_outline(const typename Lanes<V>::T* src, int stride,
                                                                   typename Lanes<V>::T* work, int count,
                                                                   int nEntries, const uint32_t* perm,
                                                                   const int32_t* entryAt) {
    return first_offset_pairs<Bf, V, lout, single_last>(src, stride, work, count, nEntries, perm, entryAt);
}

template <class Bf, class V, L lout, bool single_last>
__attribute__((flatten)) inline void first_pass_iv(const typename Lanes<V>::T* src, int stride,
                                                   typename Lanes<V>::T* work, int count, int nEntries,
                                                   const uint32_t* perm, const int32_t* entryAt = nullptr) {
    if (nEntries < 1 || count < 1) return;
    // Radix 16 calls the pairs out of line: inlined, N = 240 (a stride of 5, where they do
    // nothing the entry runs do not) measured 6 % slower.
    if constexpr (Lanes<V>::n == 4 && Bf::R == 8) {
        if (first_offset_pairs<Bf, V, lout, single_last>(src, stride, work, count, nEntries, perm, entryAt)) return;
    } else if constexpr (Lanes<V>::n == 4 && Bf::R == 16) {
        if (nEntries == stride && first_offset_pairs_outline<Bf, V, lout, single_last>(src, stride, work, count,
                                                                                          nEntries, perm, entryAt))
            return;
    }
    // Entries in runs of neighbouring offsets first, then the others transform by transform.
    const int done = first_entry_runs<Bf, V, lout, single_last>(src, stride, work, count, nEntries, perm);
    work += 2 * std::ptrdiff_t(done) * count * Bf::R;
    perm += done;
    nEntries -= done;
    if (nEntries == 0) return;
    if constexpr (single_last) {
        // The last transform of each entry of an odd count takes the single form.
        if (count % 2 == 1) {
            first_range_iv<Bf, V, lout, false>(src, stride, work, count, nEntries, perm, 0, count - 1);
            first_range_iv<Bf, V, lout, true>(src, stride, work, count, nEntries, perm, count - 1, count);
            return;
        }
    }
    first_range_iv<Bf, V, lout, false>(src, stride, work, count, nEntries, perm, 0, count);
}

// The work layout a first pass of radix R writes.
template <class T, int R> constexpr L first_layout() {
    if (sizeof(T) == 4) return R % 4 == 0 ? L::Block4 : L::Interleaved;
    return R % 2 == 0 ? L::Block2 : L::Interleaved;
}

// ---- first passes read as runs ------------------------------------------------------------
// Two kinds of first pass read their source as runs of consecutive values. One entry of unit
// stride (a plan of two factors): the points m of transforms t .. t + n - 1 are the n values
// from perm[0] + t + m*count. As many entries as the stride, at the offsets 0 .. stride - 1 in
// some order (a plan that is not blocked): numbering transform t of the entry at offset k as
// i = t*stride + k, point m of i is at i + m*count*stride, so consecutive numbers read
// consecutive values and only the rows they are stored to follow the permutation. Either way the
// points are loaded as runs (load_run), not lane by lane; a partial run is a masked load, which
// reads nothing past its values. Both directions use these loops with their own butterflies.

// The rows of the lanes of a run of several entries.
template <int N> struct EntryRows {
    std::ptrdiff_t u[N];
    QRXS_DFT_INLINE std::ptrdiff_t dst(int l) const { return u[l]; }
};

// One vector of n transforms whose point m is the run from p + m*step: loads, butterfly, rows
// a.dst(l) of work. Full: n is the lane count; otherwise it is below it.
template <class Bf, class V, L lout, bool Split, bool Full, class A>
QRXS_DFT_INLINE void run_group(const typename Lanes<V>::T* re, const typename Lanes<V>::T* im, std::ptrdiff_t p,
                               std::ptrdiff_t step, typename Lanes<V>::T* work, const A& a, int n) {
    constexpr int R = Bf::R;
    using S = Scatter<R, lout>;
    if constexpr (Full) n = Lanes<V>::n;
    else if (n >= Lanes<V>::n) __builtin_unreachable();
    CV<V> y[R];
    auto load = [&](int m) QRXS_DFT_LAMBDA_INLINE { return load_run<Split>(re, im, p + m * step, n); };
    if constexpr (requires { Bf::template run_direct_load<V>(load, y); }) {
        Bf::template run_direct_load<V>(load, y);
    } else {
        CV<V> x[R];
#pragma GCC unroll 16
        for (int m = 0; m < R; ++m) x[m] = load(m);
        Bf::template run<V>(x, y);
    }
#pragma GCC unroll 16
    for (int q = 0; q < R; q += S::G) S::store(work, a, q, y + q, n);
}

// The transforms of the single entry at source position p0, unit stride.
template <class Bf, class V, L lout, bool Split>
inline void run_single_entry(const typename Lanes<V>::T* re, const typename Lanes<V>::T* im,
                                      std::ptrdiff_t p0, int count, typename Lanes<V>::T* work) {
    constexpr int N = Lanes<V>::n;
    int t = 0;
    for (; t + N <= count; t += N)
        run_group<Bf, V, lout, Split, true>(re, im, p0 + t, count, work, Consecutive{0, 0, t}, N);
    if (t < count) run_group<Bf, V, lout, Split, false>(re, im, p0 + t, count, work, Consecutive{0, 0, t}, count - t);
}

// Entries at the offsets 0 .. s - 1, s = the stride: inv[k] is the entry at offset k.
template <class Bf, class V, L lout, bool Split>
inline void run_entries(const typename Lanes<V>::T* re, const typename Lanes<V>::T* im, int s, int count,
                                 typename Lanes<V>::T* work, const int32_t* inv) {
    constexpr int N = Lanes<V>::n;
    const std::ptrdiff_t step = std::ptrdiff_t(count) * s, total = step;
    int k = 0, t = 0;  // offset and transform of the next lane
    for (std::ptrdiff_t i = 0; i < total; i += N) {
        const int n = total - i < N ? int(total - i) : N;
        EntryRows<N> a;
        for (int l = 0; l < n; ++l) {
            a.u[l] = std::ptrdiff_t(inv[k]) * count + t;
            if (++k == s) k = 0, ++t;
        }
        if (n == N) run_group<Bf, V, lout, Split, true>(re, im, i, step, work, a, N);
        else run_group<Bf, V, lout, Split, false>(re, im, i, step, work, a, n);
    }
}

// The first pass as runs where its entries have one of the two shapes above; false (nothing
// done) otherwise. Bf1 serves a single entry, Bf several. The loops are left to the compiler to
// inline; first_pass_runs_flat inlines every call, for butterflies that are not marked inline.
template <class Bf, class Bf1, class V, L lout, bool Split>
inline bool first_pass_runs(const typename Lanes<V>::T* re, const typename Lanes<V>::T* im,
                                                     int stride, typename Lanes<V>::T* work, int count, int nEntries,
                                                     const uint32_t* perm) {
    if (count < 1 || nEntries < 1) return false;
    if (nEntries == 1 && stride == 1) {
        run_single_entry<Bf1, V, lout, Split>(re, im, perm[0], count, work);
        return true;
    }
    if (nEntries == stride && nEntries <= kRunEntriesMax) {
        int32_t inv[kRunEntriesMax];
        if (invert_entries(perm, nEntries, inv)) {
            run_entries<Bf, V, lout, Split>(re, im, stride, count, work, inv);
            return true;
        }
    }
    return false;
}

template <class Bf, class V, L lout, bool Split>
__attribute__((flatten)) inline bool first_pass_runs_flat(const typename Lanes<V>::T* re,
                                                          const typename Lanes<V>::T* im, int stride,
                                                          typename Lanes<V>::T* work, int count, int nEntries,
                                                          const uint32_t* perm) {
    return first_pass_runs<Bf, Bf, V, lout, Split>(re, im, stride, work, count, nEntries, perm);
}

template <class Bf>
concept HasIvRun = requires(const IV<__m256>* x, IV<__m256>* y) { Bf::template run_iv<__m256>(x, y); };

// The shape of several entries above (as many entries as the stride), in interleaved form: a
// vector of consecutive numbers i loads each of its points with one vector load, where the lane
// grouping of first_pass_iv gathers the transforms of an entry at the stride. (Butterflies with
// a single form would need the numbers from (count - 1)*stride on in vectors of their own; the
// single-precision passes that use this have none.)
template <int N> struct RunRows {
    std::ptrdiff_t in, u[N];
    QRXS_DFT_INLINE std::ptrdiff_t src(int l) const { return in + l; }
    QRXS_DFT_INLINE std::ptrdiff_t dst(int l) const { return u[l]; }
};
// A partial vector (n transforms) loads only its own values; the other lanes are zero.
QRXS_DFT_INLINE __m256 iv_load(const float* f, const RunRows<4>& a, std::ptrdiff_t mo, int n) {
    const float* p = f + 2 * (a.in + mo);
    if (n >= 4) return _mm256_loadu_ps(p);
    const __m256i lane = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    return _mm256_maskload_ps(p, _mm256_cmpgt_epi32(_mm256_set1_epi32(n), lane));
}
QRXS_DFT_INLINE __m256d iv_load(const double* f, const RunRows<2>& a, std::ptrdiff_t mo, int n) {
    const double* p = f + 2 * (a.in + mo);
    if (n >= 2) return _mm256_loadu_pd(p);
    return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(p));
}

// Numbers i0 <= i < i1; inv[k] is the entry at offset k.
template <class Bf, class V, L lout, bool single>
QRXS_DFT_INLINE void run_range_iv(const typename Lanes<V>::T* src, int s, int count, typename Lanes<V>::T* work,
                                  const int32_t* inv, std::ptrdiff_t i0, std::ptrdiff_t i1) {
    constexpr int N = Lanes<V>::n / 2;
    const std::ptrdiff_t step = std::ptrdiff_t(count) * s;
    int k = int(i0 % s), t = int(i0 / s);  // offset and transform of the next lane
    for (std::ptrdiff_t i = i0; i < i1; i += N) {
        const int n = i1 - i < N ? int(i1 - i) : N;
        RunRows<N> a{};
        a.in = i;
        for (int l = 0; l < n; ++l) {
            a.u[l] = std::ptrdiff_t(inv[k]) * count + t;
            if (++k == s) k = 0, ++t;
        }
        if (n == N) first_group_iv<Bf, V, lout, single>(src, step, work, a, N);
        else first_group_iv<Bf, V, lout, single>(src, step, work, a, n);
    }
}

// False (nothing done) where the entries do not have that shape. single_last: the last
// transform of each entry of an odd count takes the single form; those are the last `stride`
// numbers.
template <class Bf, class V, L lout, bool single_last = false>
__attribute__((flatten)) inline bool first_pass_runs_iv(const typename Lanes<V>::T* src, int stride,
                                                        typename Lanes<V>::T* work, int count, int nEntries,
                                                        const uint32_t* perm) {
    if (count < 1 || nEntries < 2 || nEntries != stride || nEntries > kRunEntriesMax) return false;
    // (The table inverted here, not taken from the caller: a table behind a pointer, which may
    // alias work, is read again after every store, N = 10000 about 630 instructions more a run.)
    int32_t inv[kRunEntriesMax];
    if (!invert_entries(perm, nEntries, inv)) return false;
    const std::ptrdiff_t total = std::ptrdiff_t(count) * stride;
    if constexpr (single_last) {
        if (count % 2 == 1) {
            run_range_iv<Bf, V, lout, false>(src, stride, count, work, inv, 0, total - stride);
            run_range_iv<Bf, V, lout, true>(src, stride, count, work, inv, total - stride, total);
            return true;
        }
    }
    run_range_iv<Bf, V, lout, false>(src, stride, count, work, inv, 0, total);
    return true;
}

// The four first-pass forms of one radix; the interleaved ones in interleaved form where the
// butterfly has it. The split ones take tables whose points lie in runs (first_pass_runs) run by
// run; the interleaved ones keep their lane grouping, except single precision from radix 8 on,
// which takes the runs of several entries in interleaved form (first_pass_runs_iv).
template <class Bf, bool single_last_64fc = false>
struct FirstPasses {
    static void i32(const qrxs32fc* src, int stride, qrxs32fc* work, int count, int nEntries, const uint32_t* perm) {
        if constexpr (HasIvRun<Bf>) {
            const auto s = reinterpret_cast<const float*>(src);
            const auto w = reinterpret_cast<float*>(work);
            constexpr L lout = first_layout<float, Bf::R>();
            // Measured faster from radix 8 on; below, the row bookkeeping outweighs the gathers.
            // (The shape test comes first here: a call that does nothing costs the shortest lengths.)
            if constexpr (Bf::R >= 8)
                if (nEntries >= 2 && nEntries == stride &&
                    first_pass_runs_iv<Bf, __m256, lout>(s, stride, w, count, nEntries, perm))
                    return;
            first_pass_iv<Bf, __m256, lout, false>(s, stride, w, count, nEntries, perm);
        } else
            first_pass<Bf, __m256, first_layout<float, Bf::R>(), false, false>(
                reinterpret_cast<const float*>(src), nullptr, stride, reinterpret_cast<float*>(work), count, nEntries,
                perm);
    }
    static void s32(const qrxs32f* re, const qrxs32f* im, int stride, qrxs32fc* work, int count, int nEntries,
                    const uint32_t* perm) {
        if (first_pass_runs_flat<Bf, __m256, first_layout<float, Bf::R>(), true>(re, im, stride,
                                                                                reinterpret_cast<float*>(work),
                                                                                count, nEntries, perm))
            return;
        first_pass<Bf, __m256, first_layout<float, Bf::R>(), false, true>(
            re, im, stride, reinterpret_cast<float*>(work), count, nEntries, perm);
    }
    // entryAt: null, or the entry at each offset 0 .. stride - 1 where the caller has it (the
    // entries then are those offsets), in place of inverting perm here.
    static void i64(const qrxs64fc* src, int stride, qrxs64fc* work, int count, int nEntries, const uint32_t* perm,
                    const int32_t* entryAt = nullptr) {
        if constexpr (HasIvRun<Bf>) {
            const auto s = reinterpret_cast<const double*>(src);
            const auto w = reinterpret_cast<double*>(work);
            constexpr L lout = first_layout<double, Bf::R>();
            // Runs of entries where the source outgrows the L1 cache: they read it line by line,
            // where the lane groups of neighbouring entries come back to each line several times
            // (measured faster from 64 KiB on, slower within the L1 cache).
            if constexpr (Bf::R >= 8)
                if (nEntries >= 2 && nEntries == stride && int64_t(stride) * count * Bf::R > kRunsFromPoints64 &&
                    first_pass_runs_iv<Bf, __m256d, lout, single_last_64fc>(s, stride, w, count, nEntries, perm))
                    return;
            first_pass_iv<Bf, __m256d, lout, single_last_64fc>(s, stride, w, count, nEntries, perm, entryAt);
        } else
            first_pass<Bf, __m256d, first_layout<double, Bf::R>(), single_last_64fc, false>(
                reinterpret_cast<const double*>(src), nullptr, stride, reinterpret_cast<double*>(work), count,
                nEntries, perm);
    }
    static void s64(const qrxs64f* re, const qrxs64f* im, int stride, qrxs64fc* work, int count, int nEntries,
                    const uint32_t* perm) {
        if (first_pass_runs_flat<Bf, __m256d, first_layout<double, Bf::R>(), true>(re, im, stride,
                                                                                  reinterpret_cast<double*>(work),
                                                                                  count, nEntries, perm))
            return;
        first_pass<Bf, __m256d, first_layout<double, Bf::R>(), false, true>(
            re, im, stride, reinterpret_cast<double*>(work), count, nEntries, perm);
    }
};

// BfLast64Odd serves the double-precision last pass of an odd count, for a radix that sums it
// in its own order there.
template <class Bf, class BfLast64Odd = Bf> struct OtherPasses {
    static void tw32(const qrxs32fc* in, qrxs32fc* out, int count, int nBlocks, const qrxs32f* tw) {
        twiddled_pass<Bf, float>(reinterpret_cast<const float*>(in), reinterpret_cast<float*>(out), count, nBlocks, tw);
    }
    static void tw64(const qrxs64fc* in, qrxs64fc* out, int count, int nBlocks, const qrxs64f* tw) {
        twiddled_pass<Bf, double>(reinterpret_cast<const double*>(in), reinterpret_cast<double*>(out), count, nBlocks,
                                  tw);
    }
    static void last32(const qrxs32fc* in, qrxs32f* re, qrxs32f* im, int count, const qrxs32f* tw) {
        last_pass<Bf, float>(reinterpret_cast<const float*>(in), re, im, count, tw);
    }
    static void last64(const qrxs64fc* in, qrxs64f* re, qrxs64f* im, int count, const qrxs64f* tw) {
        if (count % 2 == 1) last_pass<BfLast64Odd, double>(reinterpret_cast<const double*>(in), re, im, count, tw);
        else last_pass<Bf, double>(reinterpret_cast<const double*>(in), re, im, count, tw);
    }
};

}  // namespace qrxs::dftfwd

#undef QRXS_DFT_INLINE
#undef QRXS_DFT_LAMBDA_INLINE

#pragma GCC diagnostic pop
