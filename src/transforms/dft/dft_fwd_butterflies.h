// Forward butterflies shared by several radix kernels: 2, 3, 4 and 5 points (the 3- and 4-point
// ones are also the halves of the radix-6, radix-8 and radix-16 first passes).
#pragma once

#include "transforms/dft/dft_fwd_engine.h"

namespace qrxs::dftfwd {

template <class T> struct Half;
template <> struct Half<float> {
    static constexpr float m = f32(0xBF000000u);  // -1/2
    static constexpr float h = f32(0x3F5DB3D7u);  // sin(pi/3)
};
template <> struct Half<double> {
    static constexpr double m = f64(0xBFE0000000000000ull);
    static constexpr double h = f64(0x3FEBB67AE8584CAAull);
};

template <class T> struct K5;
template <> struct K5<float> {
    static constexpr float c1 = f32(0x3E9E377Au), c2 = f32(0xBF4F1BBDu);  // cos(2π/5), cos(4π/5)
    static constexpr float s1 = f32(0x3F737871u), s2 = f32(0x3F167918u);  // sin(2π/5), sin(4π/5)
};
// c2 and s2 are one unit in the last place away from the nearest doubles; they are used as stored.
template <> struct K5<double> {
    static constexpr double c1 = f64(0x3FD3C6EF372FE950ull), c2 = f64(0xBFE9E3779B97F4A7ull);
    static constexpr double s1 = f64(0x3FEE6F0E134454FFull), s2 = f64(0x3FE2CF2304755A5Full);
};

// The high half of a vector negated (exact).
inline __m256 neg_high(__m256 x) {
    return _mm256_xor_ps(x, _mm256_castsi256_ps(_mm256_setr_epi32(0, 0, 0, 0, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN)));
}
inline __m256d neg_high(__m256d x) {
    return _mm256_xor_pd(x, _mm256_castsi256_pd(_mm256_setr_epi64x(0, 0, INT64_MIN, INT64_MIN)));
}

// The radix-5 butterfly, also taken by the fused short plans.
struct Bf5 {
    static constexpr int R = 5;
    template <class V> [[gnu::always_inline]] static inline void run(const CV<V>* a, CV<V>* y) {
        using K = K5<typename Lanes<V>::T>;
        const V c1 = cst<V>(K::c1), c2 = cst<V>(K::c2), s1 = cst<V>(K::s1), s2 = cst<V>(K::s2);
        const CV<V> g1 = cadd(a[1], a[4]), g2 = cadd(a[2], a[3]);
        const CV<V> d1 = csub(a[1], a[4]), d2 = csub(a[2], a[3]);
        y[0] = cadd(a[0], cadd(g1, g2));
        // Cosine sums from a0, the σ2 term first.
        const CV<V> r1{fma(c1, g1.re, fma(c2, g2.re, a[0].re)), fma(c1, g1.im, fma(c2, g2.im, a[0].im))};
        const CV<V> r2{fma(c2, g1.re, fma(c1, g2.re, a[0].re)), fma(c2, g1.im, fma(c1, g2.im, a[0].im))};
        // Sine sums: I1 = -i·(s1·δ1 + s2·δ2), I2 = -i·(s2·δ1 - s1·δ2), the δ2 product rounded first.
        const V i1re = fma(s1, d1.im, mul(s2, d2.im)), u1 = fma(s1, d1.re, mul(s2, d2.re));
        const V i2re = fms(s2, d1.im, mul(s1, d2.im)), u2 = fms(s2, d1.re, mul(s1, d2.re));
        y[1] = {add(r1.re, i1re), sub(r1.im, u1)};
        y[4] = {sub(r1.re, i1re), add(r1.im, u1)};
        y[2] = {add(r2.re, i2re), sub(r2.im, u2)};
        y[3] = {sub(r2.re, i2re), add(r2.im, u2)};
    }
    // The same on one vector a point: the sine sums of both components at once, (u, i) then
    // swapped to (i, u). ToIl: see OddSums (five lane permutations in place of seven). (Sine
    // constants of alternating sign would turn the ±1 multiply-adds of the outputs into plain
    // sums, 3 % faster on Zen 3, but round differently under the directed rounding modes.)
    template <class F, class V, bool ToIl = false> [[gnu::always_inline]] static inline void run_il(const V* a, V* y) {
        using K = K5<typename Lanes<V>::T>;
        using S = OddSums<F, ToIl>;
        using G = typename S::G;
        const V c1 = cst<V>(K::c1), c2 = cst<V>(K::c2), s1 = cst<V>(K::s1), s2 = cst<V>(K::s2);
        const V g1 = add(a[1], a[4]), g2 = add(a[2], a[3]);
        const V d1 = sub(a[1], a[4]), d2 = sub(a[2], a[3]);
        y[0] = S::plain(add(a[0], add(g1, g2)));
        const V r1 = S::plain(fma(c1, g1, fma(c2, g2, a[0])));
        const V r2 = S::plain(fma(c2, g1, fma(c1, g2, a[0])));
        const V i1 = S::swapped(fma(s1, d1, mul(s2, d2)));
        const V i2 = S::swapped(fms(s2, d1, mul(s1, d2)));
        if constexpr (std::is_same_v<G, HsForm>) {
            // r ± (I.re | -u): the high half's sign flipped after its rounding, then a plain sum
            // and difference, the same roundings as the ±1 multiply-adds, four fewer operations
            // a step on the multiply pipes.
            const V n1 = neg_high(i1), n2 = neg_high(i2);
            y[1] = add(r1, n1);
            y[4] = sub(r1, n1);
            y[2] = add(r2, n2);
            y[3] = sub(r2, n2);
            return;
        }
        y[1] = add_swapped_mi<G>(r1, i1);
        y[4] = sub_swapped_mi<G>(r1, i1);
        y[2] = add_swapped_mi<G>(r2, i2);
        y[3] = sub_swapped_mi<G>(r2, i2);
    }
    // run_il<HsForm> with its outputs as interleaved pairs.
    template <class V> [[gnu::always_inline]] static inline void run_hs_to_il(const V* a, V* y) {
        run_il<HsForm, V, true>(a, y);
    }
};

struct Bf2 {
    static constexpr int R = 2;
    template <class V> static void run(const CV<V>* x, CV<V>* y) {
        y[0] = cadd(x[0], x[1]);
        y[1] = csub(x[0], x[1]);
    }
    // On interleaved vectors: the same sum and difference of each component, so the first pass
    // takes the source in the form it holds it (vector loads of neighbouring entries instead of
    // gathers split into real and imaginary parts).
    template <class V> [[gnu::always_inline]] static inline void run_iv(const IV<V>* x, IV<V>* y) {
        y[0] = cadd(x[0], x[1]);
        y[1] = csub(x[0], x[1]);
    }
};

// The single-precision radix-2 first pass stores the two outputs of a transform, which are
// neighbours in the work area, as one 16-byte pair: half the stores of one 8-byte store per
// output, and whole 32-byte stores where lanes 0, 1 and lanes 2, 3 are consecutive transforms.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wignored-attributes"  // __m256 as a template argument
template <> struct ScatterIv<2, L::Interleaved> {
    static constexpr int G = 2;
    template <class A>
    [[gnu::always_inline]] static inline void store(float* w, const A& a, int, const IV<__m256>* y, int n) {
        auto at = [&](int l) [[gnu::always_inline]] { return w + 4 * a.dst(l); };
        const __m256d y0 = _mm256_castps_pd(y[0].v), y1 = _mm256_castps_pd(y[1].v);
        // lo: (X0, X1) of lanes 0 | 2; hi: of lanes 1 | 3.
        const __m256 lo = _mm256_castpd_ps(_mm256_unpacklo_pd(y0, y1));
        const __m256 hi = _mm256_castpd_ps(_mm256_unpackhi_pd(y0, y1));
        if constexpr (std::is_same_v<A, Consecutive> || std::is_same_v<A, TwoRuns<2>>) {
            if (n == 4) {
                _mm256_storeu_ps(at(0), _mm256_permute2f128_ps(lo, hi, 0x20));
                _mm256_storeu_ps(at(2), _mm256_permute2f128_ps(lo, hi, 0x31));
                return;
            }
        }
        _mm_storeu_ps(at(0), _mm256_castps256_ps128(lo));
        if (n > 1) _mm_storeu_ps(at(1), _mm256_castps256_ps128(hi));
        if (n > 2) _mm_storeu_ps(at(2), _mm256_extractf128_ps(lo, 1));
        if (n > 3) _mm_storeu_ps(at(3), _mm256_extractf128_ps(hi, 1));
    }
};
// The same for split sources, eight transforms to a vector.
template <> struct Scatter<2, L::Interleaved> {
    static constexpr int G = 2;
    template <class A>
    [[gnu::always_inline]] static inline void store(float* w, const A& a, int, const CV<__m256>* y, int n) {
        auto at = [&](int l) [[gnu::always_inline]] { return w + 4 * a.dst(l); };
        auto pd = [](__m256 x) [[gnu::always_inline]] { return _mm256_castps_pd(x); };
        auto ps = [](__m256d x) [[gnu::always_inline]] { return _mm256_castpd_ps(x); };
        // Output q of lanes 0, 1 | 4, 5 in lo[q], of lanes 2, 3 | 6, 7 in hi[q].
        const __m256 lo0 = _mm256_unpacklo_ps(y[0].re, y[0].im), hi0 = _mm256_unpackhi_ps(y[0].re, y[0].im);
        const __m256 lo1 = _mm256_unpacklo_ps(y[1].re, y[1].im), hi1 = _mm256_unpackhi_ps(y[1].re, y[1].im);
        // (X0, X1) of lanes 0 | 4 in p04, and so on.
        const __m256 p04 = ps(_mm256_unpacklo_pd(pd(lo0), pd(lo1))), p15 = ps(_mm256_unpackhi_pd(pd(lo0), pd(lo1)));
        const __m256 p26 = ps(_mm256_unpacklo_pd(pd(hi0), pd(hi1))), p37 = ps(_mm256_unpackhi_pd(pd(hi0), pd(hi1)));
        if constexpr (std::is_same_v<A, Consecutive>) {
            if (n == 8) {
                _mm256_storeu_ps(at(0), _mm256_permute2f128_ps(p04, p15, 0x20));
                _mm256_storeu_ps(at(2), _mm256_permute2f128_ps(p26, p37, 0x20));
                _mm256_storeu_ps(at(4), _mm256_permute2f128_ps(p04, p15, 0x31));
                _mm256_storeu_ps(at(6), _mm256_permute2f128_ps(p26, p37, 0x31));
                return;
            }
        }
        _mm_storeu_ps(at(0), _mm256_castps256_ps128(p04));
        if (n > 1) _mm_storeu_ps(at(1), _mm256_castps256_ps128(p15));
        if (n > 2) _mm_storeu_ps(at(2), _mm256_castps256_ps128(p26));
        if (n > 3) _mm_storeu_ps(at(3), _mm256_castps256_ps128(p37));
        if (n > 4) _mm_storeu_ps(at(4), _mm256_extractf128_ps(p04, 1));
        if (n > 5) _mm_storeu_ps(at(5), _mm256_extractf128_ps(p15, 1));
        if (n > 6) _mm_storeu_ps(at(6), _mm256_extractf128_ps(p26, 1));
        if (n > 7) _mm_storeu_ps(at(7), _mm256_extractf128_ps(p37, 1));
    }
};
#pragma GCC diagnostic pop

// y_q = a0 + a1·e^(-2πi·q/3) + a2·e^(-4πi·q/3).
template <class V> inline void dft3(CV<V> a0, CV<V> a1, CV<V> a2, CV<V>& y0, CV<V>& y1, CV<V>& y2) {
    using T = typename Lanes<V>::T;
    const V c = cst<V>(Half<T>::h), half = cst<V>(Half<T>::m);
    const CV<V> s = cadd(a1, a2), d = csub(a1, a2);
    y0 = cadd(s, a0);
    const CV<V> t{fma(half, s.re, a0.re), fma(half, s.im, a0.im)};
    y1 = {fma(c, d.im, t.re), fnma(c, d.re, t.im)};
    y2 = {fnma(c, d.im, t.re), fma(c, d.re, t.im)};
}

// The same on interleaved vectors: y1 = t + (c, -c)·(d.im, d.re), y2 = t + (-c, c)·(d.im, d.re).
template <class V> inline void dft3(IV<V> a0, IV<V> a1, IV<V> a2, IV<V>& y0, IV<V>& y1, IV<V>& y2) {
    using T = typename Lanes<V>::T;
    const V half = cst<V>(Half<T>::m);
    const V s = add(a1.v, a2.v), d = IlForm::swap(sub(a1.v, a2.v));
    y0 = {add(s, a0.v)};
    const V t = fma(half, s, a0.v);
    y1 = {fma(IlForm::alt<V>(Half<T>::h), d, t)};
    y2 = {fma(IlForm::alt<V>(-Half<T>::h), d, t)};
}

struct Bf3 {
    static constexpr int R = 3;
    template <class V> static void run(const CV<V>* x, CV<V>* y) { dft3(x[0], x[1], x[2], y[0], y[1], y[2]); }
    // dft3 on interleaved pairs: y1 = t + (c, -c)·(d.im, d.re), y2 = t + (-c, c)·(d.im, d.re).
    template <class F, class V> [[gnu::always_inline]] static inline void run_il(const V* x, V* y) {
        run_il_mid<F, V>(x, y, [] {});
    }
    // run_il with mid() called once x[1] and x[2] are consumed (a software pipeline loads the next
    // step's rows into them there).
    template <class F, class V, class Mid>
    [[gnu::always_inline]] static inline void run_il_mid(const V* x, V* y, const Mid& mid) {
        using T = typename Lanes<V>::T;
        const V half = cst<V>(Half<T>::m);
        const V s = add(x[1], x[2]), d = F::swap(sub(x[1], x[2]));
        mid();
        y[0] = add(s, x[0]);
        const V t = fma(half, s, x[0]);
        y[1] = fma(F::template alt<V>(Half<T>::h), d, t);
        y[2] = fma(F::template alt<V>(-Half<T>::h), d, t);
    }
};

// The forward 4-point DFT, X0 = (y0 + y2) + (y1 + y3), X1 = c - i·d, X3 = c + i·d.
template <class V> inline void dft4(CV<V> y0, CV<V> y1, CV<V> y2, CV<V> y3, CV<V>* X) {
    const CV<V> a = cadd(y0, y2), c = csub(y0, y2), b = cadd(y1, y3), d = csub(y1, y3);
    X[0] = cadd(a, b);
    X[2] = csub(a, b);
    X[1] = {add(c.re, d.im), sub(c.im, d.re)};
    X[3] = {sub(c.re, d.im), add(c.im, d.re)};
}

// The same on interleaved vectors.
template <class V> inline void dft4(IV<V> y0, IV<V> y1, IV<V> y2, IV<V> y3, IV<V>* X) {
    const IV<V> a = cadd(y0, y2), c = csub(y0, y2), b = cadd(y1, y3);
    const V d = IlForm::swap(sub(y1.v, y3.v));
    X[0] = cadd(a, b);
    X[2] = csub(a, b);
    X[1] = {add_swapped_mi<IlForm>(c.v, d)};
    X[3] = {sub_swapped_mi<IlForm>(c.v, d)};
}

struct Bf4 {
    static constexpr int R = 4;
    template <class V> static void run(const CV<V>* x, CV<V>* y) { dft4(x[0], x[1], x[2], x[3], y); }
    template <class V> [[gnu::always_inline]] static inline void run_iv(const IV<V>* x, IV<V>* y) {
        dft4(x[0], x[1], x[2], x[3], y);
    }
    template <class F, class V> [[gnu::always_inline]] static inline void run_il(const V* x, V* X) {
        const V a = add(x[0], x[2]), c = sub(x[0], x[2]), b = add(x[1], x[3]), d = F::swap(sub(x[1], x[3]));
        X[0] = add(a, b);
        X[2] = sub(a, b);
        X[1] = add_swapped_mi<F>(c, d);
        X[3] = sub_swapped_mi<F>(c, d);
    }
};

}  // namespace qrxs::dftfwd

// Definitions of the kernels of one radix from its butterfly.
#define QRXS_DFT_FWD_FIRST(r, Bf, ...)                                                                        \
    void ownsDFTFwdRadix##r##First_32fc(const qrxs32fc* s, int st, qrxs32fc* w, int c, int n, const uint32_t* p) { \
        dftfwd::FirstPasses<Bf, ##__VA_ARGS__>::i32(s, st, w, c, n, p);                                         \
    }                                                                                                          \
    void ownsDFTFwdRadix##r##First_C_32f(const qrxs32f* sr, const qrxs32f* si, int st, qrxs32fc* w, int c, int n, \
                                         const uint32_t* p) {                                                  \
        dftfwd::FirstPasses<Bf, ##__VA_ARGS__>::s32(sr, si, st, w, c, n, p);                                    \
    }                                                                                                          \
    void ownsDFTFwdRadix##r##First_64fc(const qrxs64fc* s, int st, qrxs64fc* w, int c, int n, const uint32_t* p) { \
        dftfwd::FirstPasses<Bf, ##__VA_ARGS__>::i64(s, st, w, c, n, p);                                         \
    }                                                                                                          \
    void ownsDFTFwdRadix##r##First_C_64f(const qrxs64f* sr, const qrxs64f* si, int st, qrxs64fc* w, int c, int n, \
                                         const uint32_t* p) {                                                  \
        dftfwd::FirstPasses<Bf, ##__VA_ARGS__>::s64(sr, si, st, w, c, n, p);                                    \
    }

#define QRXS_DFT_FWD_PASSES(r, Bf, ...)                                                                           \
    void ownsDFTFwdRadix##r##Twiddled_32fc(const qrxs32fc* in, qrxs32fc* out, int c, int nb, const qrxs32f* tw) { \
        dftfwd::OtherPasses<Bf, ##__VA_ARGS__>::tw32(in, out, c, nb, tw);                                                     \
    }                                                                                                          \
    void ownsDFTFwdRadix##r##Twiddled_64fc(const qrxs64fc* in, qrxs64fc* out, int c, int nb, const qrxs64f* tw) { \
        dftfwd::OtherPasses<Bf, ##__VA_ARGS__>::tw64(in, out, c, nb, tw);                                                     \
    }                                                                                                          \
    void ownsDFTFwdRadix##r##Last_C_32f(const qrxs32fc* in, qrxs32f* re, qrxs32f* im, int c, const qrxs32f* tw) { \
        dftfwd::OtherPasses<Bf, ##__VA_ARGS__>::last32(in, re, im, c, tw);                                     \
    }                                                                                                          \
    void ownsDFTFwdRadix##r##Last_C_64f(const qrxs64fc* in, qrxs64f* re, qrxs64f* im, int c, const qrxs64f* tw) { \
        dftfwd::OtherPasses<Bf, ##__VA_ARGS__>::last64(in, re, im, c, tw);                                     \
    }
