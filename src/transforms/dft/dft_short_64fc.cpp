// Short plans in double precision, both directions: the plan 4, r, 5 (r = 3 or 5) of one block
// in one routine. Stage one takes every entry of the first pass through its 4-point butterflies and
// the twiddled radix-r pass in registers (a 4r-point step per entry, two entries to a vector);
// stage two is the radix-5 last pass. Both work on interleaved (re, im) pairs; each component
// gets the operations the general passes give it (see dft_fwd_engine.h for the rewrites of the
// interleaved form, and dft_inv.h for the inverse butterflies), so the results are the same bits.
#include "transforms/dft/dft_short.h"

#include <immintrin.h>

#include "transforms/dft/dft_fwd_butterflies.h"
#include "transforms/dft/dft_inv.h"

// Vector types are template arguments here; their alignment attributes are irrelevant.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace qrxs {
namespace {

#define QRXS_SHORT_INLINE inline __attribute__((always_inline))

using dftfwd::add;
using dftfwd::fma;
using dftfwd::fms;
using dftfwd::mul;
using dftfwd::sub;

// The interleaved form at both widths: one complex value (__m128d) or two (__m256d) a vector.
struct Il {
    static QRXS_SHORT_INLINE __m128d swap(__m128d x) { return _mm_permute_pd(x, 1); }
    static QRXS_SHORT_INLINE __m256d swap(__m256d x) { return _mm256_permute_pd(x, 5); }
    // (x, -x) for (re, im).
    template <class V> static QRXS_SHORT_INLINE V alt(double x) {
        if constexpr (sizeof(V) == 16) return _mm_setr_pd(x, -x);
        else return _mm256_setr_pd(x, -x, x, -x);
    }
    // {re - b.im, im + b.re} of a pair a, for b given swapped.
    static QRXS_SHORT_INLINE __m128d sub_swapped(__m128d a, __m128d sb) { return _mm_addsub_pd(a, sb); }
    static QRXS_SHORT_INLINE __m256d sub_swapped(__m256d a, __m256d sb) { return _mm256_addsub_pd(a, sb); }
};

QRXS_SHORT_INLINE __m128d fmaddsub(__m128d a, __m128d b, __m128d c) { return _mm_fmaddsub_pd(a, b, c); }
QRXS_SHORT_INLINE __m256d fmaddsub(__m256d a, __m256d b, __m256d c) { return _mm256_fmaddsub_pd(a, b, c); }


template <class V> QRXS_SHORT_INLINE V load(const double* p) {
    if constexpr (sizeof(V) == 16) return _mm_loadu_pd(p);
    else return _mm256_loadu_pd(p);
}
template <class V> QRXS_SHORT_INLINE V bcast(const double* p) {
    if constexpr (sizeof(V) == 16) return _mm_loaddup_pd(p);
    else return _mm256_broadcast_sd(p);
}

// The radix-5 butterfly of the forward passes (cosine sums from a0 with the second term first;
// the sine sums with the second product rounded first).
struct Bf5 {
    static constexpr int R = 5;
    static constexpr double c1 = dftfwd::f64(0x3FD3C6EF372FE950ull), c2 = dftfwd::f64(0xBFE9E3779B97F4A7ull);
    static constexpr double s1 = dftfwd::f64(0x3FEE6F0E134454FFull), s2 = dftfwd::f64(0x3FE2CF2304755A5Full);
    template <class F, class V> static QRXS_SHORT_INLINE void run_il(const V* a, V* y) {
        const V vc1 = dftfwd::cst<V>(c1), vc2 = dftfwd::cst<V>(c2), vs1 = dftfwd::cst<V>(s1), vs2 = dftfwd::cst<V>(s2);
        const V g1 = add(a[1], a[4]), g2 = add(a[2], a[3]);
        const V d1 = sub(a[1], a[4]), d2 = sub(a[2], a[3]);
        y[0] = add(a[0], add(g1, g2));
        const V r1 = fma(vc1, g1, fma(vc2, g2, a[0]));
        const V r2 = fma(vc2, g1, fma(vc1, g2, a[0]));
        const V i1 = F::swap(fma(vs1, d1, mul(vs2, d2)));
        const V i2 = F::swap(fms(vs2, d1, mul(vs1, d2)));
        y[1] = fma(i1, F::template alt<V>(1), r1);
        y[4] = F::sub_swapped(r1, i1);
        y[2] = fma(i2, F::template alt<V>(1), r2);
        y[3] = F::sub_swapped(r2, i2);
    }
};

QRXS_SHORT_INLINE __m128d fmsubadd(__m128d a, __m128d b, __m128d c) { return _mm_fmsubadd_pd(a, b, c); }
QRXS_SHORT_INLINE __m256d fmsubadd(__m256d a, __m256d b, __m256d c) { return _mm256_fmsubadd_pd(a, b, c); }

// The butterflies and the twiddle product of each direction.
struct Fwd {
    template <class V> static QRXS_SHORT_INLINE void bf4(const V* x, V* y) { dftfwd::Bf4::run_il<Il, V>(x, y); }
    template <int R, class V> static QRXS_SHORT_INLINE void bf(const V* x, V* y) {
        if constexpr (R == 3) dftfwd::Bf3::run_il<Il, V>(x, y);
        else Bf5::run_il<Il, V>(x, y);
    }
    // x·w: p = x.im·w.im, q = x.re·w.im rounded, then (w.re·x.re - p, w.re·x.im + q) fused.
    template <class V> static QRXS_SHORT_INLINE V twiddle(V x, V wre, V wim) {
        return fmaddsub(wre, x, mul(Il::swap(x), wim));
    }
};

// The inverse butterflies: sums of x(k)·e^(+2πi·mk/R) in the order of the inverse passes (the
// cosine chains from k = h down, the sine chains from the rounded product of d(2)).
struct Inv {
    template <class V> static QRXS_SHORT_INLINE V sub_i(V a, V st) { return fma(st, Il::alt<V>(1), a); }
    template <class V> static QRXS_SHORT_INLINE void bf4(const V* x, V* y) {
        const V p = add(x[0], x[2]), q = sub(x[0], x[2]), u = add(x[1], x[3]);
        const V v = Il::swap(sub(x[1], x[3]));
        y[0] = add(p, u);
        y[2] = sub(p, u);
        y[1] = Il::sub_swapped(q, v);
        y[3] = sub_i(q, v);
    }
    template <int R, class V> static QRXS_SHORT_INLINE void bf(const V* x, V* y) {
        using dft_inv_detail::Const;
        if constexpr (R == 3) {
            const V half = dftfwd::cst<V>(-0.5);
            const V t = add(x[1], x[2]), d = Il::swap(sub(x[1], x[2]));
            y[0] = add(t, x[0]);
            const V a = fma(half, t, x[0]);
            y[1] = fma(Il::alt<V>(-Const<double>::s3), d, a);
            y[2] = fma(Il::alt<V>(Const<double>::s3), d, a);
        } else {
            using dft_inv_detail::cos_r;
            using dft_inv_detail::sin_r;
            const V s1 = add(x[1], x[4]), d1 = sub(x[1], x[4]);
            const V s2 = add(x[2], x[3]), d2 = sub(x[2], x[3]);
            y[0] = add(add(s1, s2), x[0]);
#pragma GCC unroll 2
            for (int m = 1; m <= 2; ++m) {
                const V a = fma(dftfwd::cst<V>(cos_r<double, 5>(m)), s1, fma(dftfwd::cst<V>(cos_r<double, 5>(2 * m)), s2, x[0]));
                const V t = fma(dftfwd::cst<V>(sin_r<double, 5>(m)), d1, mul(dftfwd::cst<V>(sin_r<double, 5>(2 * m)), d2));
                const V st = Il::swap(t);
                y[m] = Il::sub_swapped(a, st);
                y[5 - m] = sub_i(a, st);
            }
        }
    }
    // x·conj(w): (c·x.re + x.im·n, c·x.im - x.re·n), the products with n rounded first.
    template <class V> static QRXS_SHORT_INLINE V twiddle(V x, V c, V n) { return fmsubadd(c, x, mul(Il::swap(x), n)); }
};

// The plan 4, R, 5: N = 20·R. The first pass's entry e (0 .. 4) is the 4R-point sub-transform
// of the points src[e + 5i]; its 4-point transforms j (0 .. R-1) take the points i = j + R·m.
// The work area W holds block e (4R values: row q of the radix-R pass, column k) at e·4R + 4q + k,
// as interleaved pairs; the last pass takes its rows j = the blocks.
template <class D, int R>
struct Plan4R5 {
    static constexpr int C0 = 4 * R;  // count of the last pass

    // Stage one for entry e, and e + 1 in the high lanes of a 256-bit vector. tw: the twiddles of
    // the radix-R pass (count 4: column pairs, per row two real then two imaginary parts).
    template <class V>
    static QRXS_SHORT_INLINE void entries(const double* src, double* W, const double* tw, int e) {
        V X[R][4];
#pragma GCC unroll 8
        for (int j = 0; j < R; ++j) {
            V y[4];
#pragma GCC unroll 4
            for (int m = 0; m < 4; ++m) y[m] = load<V>(src + 2 * (e + 5 * (j + R * m)));
            D::template bf4<V>(y, X[j]);
        }
#pragma GCC unroll 2
        for (int k = 0; k < 4; k += 2) {
            V out[2][R];
#pragma GCC unroll 2
            for (int h = 0; h < 2; ++h) {
                const int col = k + h;
                V x[R];
                x[0] = X[0][col];
#pragma GCC unroll 8
                for (int j = 1; j < R; ++j) {
                    const double* w = tw + (col / 2) * (R - 1) * 4 + (j - 1) * 4 + col % 2;
                    x[j] = D::twiddle(X[j][col], bcast<V>(w), bcast<V>(w + 2));
                }
                D::template bf<R, V>(x, out[h]);
            }
            // Columns k, k + 1 of row q: the positions 4q + k, 4q + k + 1 of each block.
#pragma GCC unroll 8
            for (int q = 0; q < R; ++q) {
                double* p = W + 2 * (e * C0 + 4 * q + k);
                if constexpr (sizeof(V) == 16) {
                    _mm256_storeu_pd(p, _mm256_set_m128d(out[1][q], out[0][q]));
                } else {
                    _mm256_storeu_pd(p, _mm256_permute2f128_pd(out[0][q], out[1][q], 0x20));
                    _mm256_storeu_pd(p + 2 * C0, _mm256_permute2f128_pd(out[0][q], out[1][q], 0x31));
                }
            }
        }
    }

    // The radix-5 last pass, columns k, k + 1 a step; tw: its twiddles (count 4R, column pairs).
    // Each step reads its five rows before it stores, so out may be W.
    static QRXS_SHORT_INLINE void last(const double* W, double* out, const double* tw) {
#pragma GCC unroll 16
        for (int k = 0; k < C0; k += 2) {
            __m256d x[5], y[5];
            x[0] = _mm256_loadu_pd(W + 2 * k);
#pragma GCC unroll 4
            for (int j = 1; j < 5; ++j) {
                const double* w = tw + (k / 2) * 16 + (j - 1) * 4;
                // (re k, re k+1, im k, im k+1) to each part at both components of its column.
                const __m256d wre = _mm256_permute4x64_pd(_mm256_loadu_pd(w), 0x50);
                const __m256d wim = _mm256_permute4x64_pd(_mm256_loadu_pd(w), 0xFA);
                x[j] = D::twiddle(_mm256_loadu_pd(W + 2 * (j * C0 + k)), wre, wim);
            }
            D::template bf<5, __m256d>(x, y);
#pragma GCC unroll 5
            for (int q = 0; q < 5; ++q) _mm256_storeu_pd(out + 2 * (q * C0 + k), y[q]);
        }
    }

    static void run(const DFTSpec_64f* s, const double* src, double* dst, double* W) {
        const double* tw1 = dft_at<const double>(s, s->records[1].twiddles);
        entries<__m256d>(src, W, tw1, 0);
        entries<__m256d>(src, W, tw1, 2);
        entries<__m128d>(src, W, tw1, 4);
        last(W, dst, dft_at<const double>(s, s->records[0].twiddles));
    }
};

#undef QRXS_SHORT_INLINE

}  // namespace

namespace {

template <class D>
bool run_short(const DFTSpec_64f* s, const qrxs64fc* src, qrxs64fc* dst, uint8_t* buffer) {
    const DFTFactorRecord* r = s->records;
    if (s->lastRecord != 1 || r[0].radix != 5 || r[1].count != 4 || r[1].stride != 5 || r[1].blocks != 5)
        return false;
    const uint32_t* perm = dft_at<const uint32_t>(s, s->permutation);
    for (uint32_t e = 0; e < 5; ++e)
        if (perm[e] != e) return false;
    const double* in = reinterpret_cast<const double*>(src);
    double* out = reinterpret_cast<double*>(dst);
    double* W = src == dst ? reinterpret_cast<double*>(buffer) : out;
    switch (r[1].radix) {
    case 3: Plan4R5<D, 3>::run(s, in, out, W); return true;
    case 5: Plan4R5<D, 5>::run(s, in, out, W); return true;
    default: return false;
    }
}

}  // namespace

bool ownsDFTFwdShort_64fc(const DFTSpec_64f* s, const qrxs64fc* src, qrxs64fc* dst, uint8_t* buffer) {
    return run_short<Fwd>(s, src, dst, buffer);
}
bool ownsDFTInvShort_64fc(const DFTSpec_64f* s, const qrxs64fc* src, qrxs64fc* dst, uint8_t* buffer) {
    return run_short<Inv>(s, src, dst, buffer);
}

}  // namespace qrxs

#pragma GCC diagnostic pop
