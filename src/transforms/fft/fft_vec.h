// Vector vocabulary of the complex FFT engines: register pairs of like components, the
// radix-4 butterfly and passes, the small DFTs of the first stages and the transposes that
// bring their results into the work layout of fft.h. Shared by the mid-order and large-order
// engines; everything is internal to the including file.
#pragma once

#include <immintrin.h>

#include "transforms/fft/fft.h"
#include "simd/opaque.h"

namespace qrxs {

namespace {

// Every helper below is forced inline: the passes are only fast when a butterfly is one block of
// register code.
#define QRXS_FFT_INLINE inline __attribute__((always_inline))

// ---- vector vocabulary: one register of like components -------------------------------------

struct V8f {
    using T = float;
    using R = __m256;
    static constexpr int W = 8;
    QRXS_FFT_INLINE static R load(const float* p) { return _mm256_loadu_ps(p); }
    QRXS_FFT_INLINE static R broadcast(const float* p) { return _mm256_broadcast_ss(p); }
    QRXS_FFT_INLINE static void store(float* p, R v) { _mm256_storeu_ps(p, v); }
    QRXS_FFT_INLINE static R add(R a, R b) { return _mm256_add_ps(a, b); }
    QRXS_FFT_INLINE static R sub(R a, R b) { return _mm256_sub_ps(a, b); }
    QRXS_FFT_INLINE static R mul(R a, R b) { return _mm256_mul_ps(a, b); }
    QRXS_FFT_INLINE static R fma(R a, R b, R c) { return _mm256_fmadd_ps(a, b, c); }
    QRXS_FFT_INLINE static R fms(R a, R b, R c) { return _mm256_fmsub_ps(a, b, c); }
    QRXS_FFT_INLINE static R neg(R a) { return _mm256_xor_ps(a, _mm256_set1_ps(-0.0f)); }
    // (re, im) pairs of W values into 2W interleaved elements. (Four 16-byte stores in place
    // of the lane permutes measured 6 % slower in the last pass.)
    QRXS_FFT_INLINE static void store_interleaved(float* p, R re, R im) {
        const R lo = _mm256_unpacklo_ps(re, im), hi = _mm256_unpackhi_ps(re, im);
        _mm256_storeu_ps(p, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    }
};

struct V4d {
    using T = double;
    using R = __m256d;
    static constexpr int W = 4;
    QRXS_FFT_INLINE static R load(const double* p) { return _mm256_loadu_pd(p); }
    QRXS_FFT_INLINE static R broadcast(const double* p) { return _mm256_broadcast_sd(p); }
    QRXS_FFT_INLINE static void store(double* p, R v) { _mm256_storeu_pd(p, v); }
    QRXS_FFT_INLINE static R add(R a, R b) { return _mm256_add_pd(a, b); }
    QRXS_FFT_INLINE static R sub(R a, R b) { return _mm256_sub_pd(a, b); }
    QRXS_FFT_INLINE static R mul(R a, R b) { return _mm256_mul_pd(a, b); }
    QRXS_FFT_INLINE static R fma(R a, R b, R c) { return _mm256_fmadd_pd(a, b, c); }
    QRXS_FFT_INLINE static R fms(R a, R b, R c) { return _mm256_fmsub_pd(a, b, c); }
    QRXS_FFT_INLINE static R neg(R a) { return _mm256_xor_pd(a, _mm256_set1_pd(-0.0)); }
    QRXS_FFT_INLINE static void store_interleaved(double* p, R re, R im) {
        const R lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
        _mm256_storeu_pd(p, _mm256_permute2f128_pd(lo, hi, 0x20));
        _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(lo, hi, 0x31));
    }
};

// A load the compiler must keep in a register: it cannot fold it into the instructions that
// use the value, each of which would read memory again.
QRXS_FFT_INLINE __m256 reg_load(const float* p) {
    __m256 v = _mm256_loadu_ps(p);
    simd::opaque(v);
    return v;
}
QRXS_FFT_INLINE __m256d reg_load(const double* p) {
    __m256d v = _mm256_loadu_pd(p);
    simd::opaque(v);
    return v;
}

template <class O>
struct Cx {
    typename O::R re, im;
};

// z times the stored pair (c, d) = (cos, -sin): forward z*(c + id), inverse z*(c - id); one
// product and one fused multiply-add per component.
template <class O, bool Inv>
QRXS_FFT_INLINE Cx<O> twiddle(Cx<O> z, typename O::R c, typename O::R d) {
    const auto p = O::mul(z.im, d), q = O::mul(z.re, d);
    if constexpr (!Inv) return {O::fms(z.re, c, p), O::fma(z.im, c, q)};
    else return {O::fma(z.re, c, p), O::fms(z.im, c, q)};
}

// The radix-4 butterfly: q[0..3] hold the quarters (phases 0, 2, 1, 3) and receive outputs k,
// k + s, k + 2s, k + 3s. w[0..5] are the twiddle record's six vectors.
template <class O, bool Inv>
QRXS_FFT_INLINE void butterfly_sums(Cx<O> q[4]);

template <class O, bool Inv>
QRXS_FFT_INLINE void butterfly_w(Cx<O> q[4], const typename O::R w[6]) {
    q[1] = twiddle<O, Inv>(q[1], w[2], w[3]);
    q[2] = twiddle<O, Inv>(q[2], w[0], w[1]);
    q[3] = twiddle<O, Inv>(q[3], w[4], w[5]);
    butterfly_sums<O, Inv>(q);
}

// The sums of the butterfly once the quarters 1..3 carry their twiddles. (Some sums as fused
// x * 1 + y, to share them with the multiply units, measured 3-4 % slower; on Zen 3, whose
// adds outnumber its multiplies 16 to 12 here, the two sums of A so measured 2-9 % slower per
// double-precision pass.)
template <class O, bool Inv>
QRXS_FFT_INLINE void butterfly_sums(Cx<O> q[4]) {
    const Cx<O> x = q[0], c = q[1], a = q[2], b = q[3];
    const Cx<O> A{O::add(a.re, b.re), O::add(a.im, b.im)};
    const Cx<O> D{O::sub(a.re, b.re), O::sub(a.im, b.im)};
    const Cx<O> P{O::add(x.re, c.re), O::add(x.im, c.im)};
    const Cx<O> M{O::sub(x.re, c.re), O::sub(x.im, c.im)};
    q[0] = {O::add(P.re, A.re), O::add(P.im, A.im)};
    q[2] = {O::sub(P.re, A.re), O::sub(P.im, A.im)};
    const Cx<O> mMinusID{O::add(M.re, D.im), O::sub(M.im, D.re)};  // M - iD
    const Cx<O> mPlusID{O::sub(M.re, D.im), O::add(M.im, D.re)};   // M + iD
    q[1] = Inv ? mPlusID : mMinusID;
    q[3] = Inv ? mMinusID : mPlusID;
}

// The butterfly of W consecutive k whose twiddle record is rec.
template <class O, bool Inv>
QRXS_FFT_INLINE void butterfly(Cx<O> q[4], const typename O::T* rec) {
    constexpr int W = O::W;
    const typename O::R w[6] = {O::load(rec),         O::load(rec + W),     O::load(rec + 2 * W),
                                O::load(rec + 3 * W), O::load(rec + 4 * W), O::load(rec + 5 * W)};
    butterfly_w<O, Inv>(q, w);
}

// Radix-4 pass over count groups of 4*span values in runs of W (point p at element 2p when
// p % W == 0). Every group restarts at the level's first record. Short spans, and with InBlock
// every pass whose groups fit in one 16 KB block (in L1, as in the mid-order driver), take one
// sweep per record with the record held in registers across the groups; other passes, and any
// pass of one group, go group by group.
template <class O, bool Inv, bool InBlock = false>
void radix4_pass(typename O::T* data, const typename O::T* tw, int span, int count) {
    constexpr int W = O::W;
    const bool recordOuter =
        count > 1 && (span <= 4 * W || (InBlock && int64_t(count) * span * 8 * sizeof(typename O::T) <= 16384));
    if (recordOuter) {
        for (int k = 0; k < span; k += W) {
            const typename O::T* rec = tw + 6 * k;
            const typename O::R w[6] = {O::load(rec),         O::load(rec + W),     O::load(rec + 2 * W),
                                        O::load(rec + 3 * W), O::load(rec + 4 * W), O::load(rec + 5 * W)};
            // Two groups per step: more independent work per step (one a step measured 11-14 %
            // slower, four no faster).
            #pragma GCC unroll 2
            for (int g = 0; g < count; ++g) {
                typename O::T* p = data + int64_t(8) * span * g + 2 * k;
                Cx<O> q[4];
                #pragma GCC unroll 8
                for (int j = 0; j < 4; ++j) q[j] = {O::load(p + 2 * span * j), O::load(p + 2 * span * j + W)};
                butterfly_w<O, Inv>(q, w);
                #pragma GCC unroll 8
                for (int j = 0; j < 4; ++j) {
                    O::store(p + 2 * span * j, q[j].re);
                    O::store(p + 2 * span * j + W, q[j].im);
                }
            }
        }
        return;
    }
    for (int g = 0; g < count; ++g) {
        typename O::T* grp = data + int64_t(8) * span * g;
        #pragma GCC unroll 2
        for (int k = 0; k < span; k += W) {
            const typename O::T* rec = tw + 6 * k;
            Cx<O> q[4];
            #pragma GCC unroll 8
            for (int j = 0; j < 4; ++j) {
                const typename O::T* p = grp + 2 * (int64_t(j) * span + k);
                q[j] = {O::load(p), O::load(p + W)};
            }
            butterfly<O, Inv>(q, rec);
            #pragma GCC unroll 8
            for (int j = 0; j < 4; ++j) {
                typename O::T* p = grp + 2 * (int64_t(j) * span + k);
                O::store(p, q[j].re);
                O::store(p + W, q[j].im);
            }
        }
    }
}

// Single-precision 16-point pass: groups of four quads in, two runs of 8 out, in the same
// 128 bytes. Two groups per step: group g in the low halves, group g + 1 in the high halves.
template <bool Inv>
void pass16_32f(float* data, const float* tw, int n) {
    if (n < 32) return;
    __m256 w[6];
#pragma GCC unroll 8
    for (int i = 0; i < 6; ++i) w[i] = _mm256_broadcast_ps(reinterpret_cast<const __m128*>(tw + 4 * i));
    for (int g = 0; g + 1 < n / 16; g += 2) {
        float* p = data + 32 * g;
        Cx<V8f> q[4];
#pragma GCC unroll 8
        for (int j = 0; j < 4; ++j)
            q[j] = {_mm256_set_m128(_mm_loadu_ps(p + 32 + 8 * j), _mm_loadu_ps(p + 8 * j)),
                    _mm256_set_m128(_mm_loadu_ps(p + 36 + 8 * j), _mm_loadu_ps(p + 4 + 8 * j))};
        const Cx<V8f> x = q[0];
        const Cx<V8f> c = twiddle<V8f, Inv>(q[1], w[2], w[3]);
        const Cx<V8f> a = twiddle<V8f, Inv>(q[2], w[0], w[1]);
        const Cx<V8f> bb = twiddle<V8f, Inv>(q[3], w[4], w[5]);
        const Cx<V8f> A{V8f::add(a.re, bb.re), V8f::add(a.im, bb.im)};
        const Cx<V8f> D{V8f::sub(a.re, bb.re), V8f::sub(a.im, bb.im)};
        const Cx<V8f> P{V8f::add(x.re, c.re), V8f::add(x.im, c.im)};
        const Cx<V8f> M{V8f::sub(x.re, c.re), V8f::sub(x.im, c.im)};
        const Cx<V8f> o0{V8f::add(P.re, A.re), V8f::add(P.im, A.im)};
        const Cx<V8f> o2{V8f::sub(P.re, A.re), V8f::sub(P.im, A.im)};
        const Cx<V8f> mMinusID{V8f::add(M.re, D.im), V8f::sub(M.im, D.re)};
        const Cx<V8f> mPlusID{V8f::sub(M.re, D.im), V8f::add(M.im, D.re)};
        const Cx<V8f> o1 = Inv ? mPlusID : mMinusID;
        const Cx<V8f> o3 = Inv ? mMinusID : mPlusID;
        _mm256_storeu_ps(p, _mm256_permute2f128_ps(o0.re, o1.re, 0x20));
        _mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(o0.im, o1.im, 0x20));
        _mm256_storeu_ps(p + 16, _mm256_permute2f128_ps(o2.re, o3.re, 0x20));
        _mm256_storeu_ps(p + 24, _mm256_permute2f128_ps(o2.im, o3.im, 0x20));
        _mm256_storeu_ps(p + 32, _mm256_permute2f128_ps(o0.re, o1.re, 0x31));
        _mm256_storeu_ps(p + 40, _mm256_permute2f128_ps(o0.im, o1.im, 0x31));
        _mm256_storeu_ps(p + 48, _mm256_permute2f128_ps(o2.re, o3.re, 0x31));
        _mm256_storeu_ps(p + 56, _mm256_permute2f128_ps(o2.im, o3.im, 0x31));
    }
}

// ---- vectorised first stages ----------------------------------------------------------------
// A step takes W consecutive columns c0 .. c0 + W - 1 (one vector lane each, so the source is
// read in contiguous runs), computes their R-point DFTs lane-wise, transposes, and writes lane l
// as run rev(c0 + l) = rev(c0) + rev_w(l) * S, S = N/(R W).

template <class O> QRXS_FFT_INLINE Cx<O> operator+(Cx<O> a, Cx<O> b) { return {O::add(a.re, b.re), O::add(a.im, b.im)}; }
template <class O> QRXS_FFT_INLINE Cx<O> operator-(Cx<O> a, Cx<O> b) { return {O::sub(a.re, b.re), O::sub(a.im, b.im)}; }
template <class O> QRXS_FFT_INLINE Cx<O> vsub_i(Cx<O> a, Cx<O> b) { return {O::add(a.re, b.im), O::sub(a.im, b.re)}; }
template <class O> QRXS_FFT_INLINE Cx<O> vadd_i(Cx<O> a, Cx<O> b) { return {O::sub(a.re, b.im), O::add(a.im, b.re)}; }

template <class O, bool Inv>
QRXS_FFT_INLINE void vdft4(const Cx<O> x[4], Cx<O> y[4]) {
    const Cx<O> u = x[0] + x[2], v = x[0] - x[2], p = x[1] + x[3], q = x[1] - x[3];
    y[0] = u + p;
    y[2] = u - p;
    y[1] = Inv ? vadd_i(v, q) : vsub_i(v, q);
    y[3] = Inv ? vsub_i(v, q) : vadd_i(v, q);
}

template <class O, bool Inv>
QRXS_FFT_INLINE void vdft8(const Cx<O> x[8], Cx<O> y[8]) {
    using R = typename O::R;
    R h;
    if constexpr (sizeof(typename O::T) == 4) h = _mm256_set1_ps(0.70710677f);
    else h = _mm256_set1_pd(0.7071067811865476);
    Cx<O> a[4], b[4];
    #pragma GCC unroll 8
    for (int j = 0; j < 4; ++j) {
        a[j] = x[j] + x[j + 4];
        b[j] = x[j] - x[j + 4];
    }
    // Odd outputs: b[j] times w^j (w = e^(-+2 pi i/8)), then a 4-point DFT.
    Cx<O> c[4];
    c[0] = b[0];
    if constexpr (sizeof(typename O::T) == 8) {
        // Double precision: each pair h(v + u), h(v - u) shares the rounded product round(h v)
        // and fuses h u into it. (Measured slower in the split 8-point stage: the negated
        // products as vfnmadd and the signs of c2 and of c3's second part taken into the odd
        // 4-point DFT's sums, no sign masks: 4 instructions fewer a step but 4 register moves
        // more, where a negated fused form overwrites an input; 128 points 2-3.5 % slower; only
        // c2's and c3's signs into the sums, 128 and 512 points 2-4 % slower.)
        if (!Inv) {
            const R t1 = O::mul(b[1].im, h), t3 = O::mul(b[3].im, h);
            c[1] = {O::fma(b[1].re, h, t1), O::fma(O::neg(b[1].re), h, t1)};
            c[2] = {b[2].im, O::neg(b[2].re)};
            c[3] = {O::fma(O::neg(b[3].re), h, t3), O::neg(O::fma(b[3].re, h, t3))};
        } else {
            const R t1 = O::mul(b[1].re, h), t3 = O::mul(b[3].re, h);
            c[1] = {O::fma(O::neg(b[1].im), h, t1), O::fma(b[1].im, h, t1)};
            c[2] = {O::neg(b[2].im), b[2].re};
            c[3] = {O::neg(O::fma(b[3].im, h, t3)), O::fma(O::neg(b[3].im), h, t3)};
        }
    } else {
        // Single precision: each sum or difference rounded, then multiplied by h.
        const R s1 = O::add(b[1].re, b[1].im), d1 = O::sub(b[1].im, b[1].re);
        const R s3 = O::add(b[3].re, b[3].im), d3 = O::sub(b[3].im, b[3].re);
        if (!Inv) {
            c[1] = {O::mul(s1, h), O::mul(d1, h)};
            c[2] = {b[2].im, O::neg(b[2].re)};
            c[3] = {O::mul(d3, h), O::neg(O::mul(s3, h))};
        } else {
            c[1] = {O::neg(O::mul(d1, h)), O::mul(s1, h)};
            c[2] = {O::neg(b[2].im), b[2].re};
            c[3] = {O::neg(O::mul(s3, h)), O::neg(O::mul(d3, h))};
        }
    }
    Cx<O> e[4], o[4];
    vdft4<O, Inv>(a, e);
    vdft4<O, Inv>(c, o);
    #pragma GCC unroll 8
    for (int k = 0; k < 4; ++k) {
        y[2 * k] = e[k];
        y[2 * k + 1] = o[k];
    }
}

QRXS_FFT_INLINE void transpose8(__m256 r[8]) {
    __m256 t[8], u[8];
    #pragma GCC unroll 8
    for (int i = 0; i < 4; ++i) {
        t[2 * i] = _mm256_unpacklo_ps(r[2 * i], r[2 * i + 1]);
        t[2 * i + 1] = _mm256_unpackhi_ps(r[2 * i], r[2 * i + 1]);
    }
    #pragma GCC unroll 8
    for (int i = 0; i < 2; ++i) {
        u[4 * i + 0] = _mm256_shuffle_ps(t[4 * i], t[4 * i + 2], 0x44);
        u[4 * i + 1] = _mm256_shuffle_ps(t[4 * i], t[4 * i + 2], 0xEE);
        u[4 * i + 2] = _mm256_shuffle_ps(t[4 * i + 1], t[4 * i + 3], 0x44);
        u[4 * i + 3] = _mm256_shuffle_ps(t[4 * i + 1], t[4 * i + 3], 0xEE);
    }
    #pragma GCC unroll 8
    for (int i = 0; i < 4; ++i) {
        r[i] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x20);
        r[i + 4] = _mm256_permute2f128_ps(u[i], u[i + 4], 0x31);
    }
}

QRXS_FFT_INLINE void transpose4(__m256d r[4]) {
    const __m256d t0 = _mm256_unpacklo_pd(r[0], r[1]), t1 = _mm256_unpackhi_pd(r[0], r[1]);
    const __m256d t2 = _mm256_unpacklo_pd(r[2], r[3]), t3 = _mm256_unpackhi_pd(r[2], r[3]);
    r[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
    r[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
    r[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
    r[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
}

// Two 4x4 transposes at once, one per 128-bit half.
QRXS_FFT_INLINE void transpose4_halves(__m256 r[4]) {
    const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpacklo_ps(r[2], r[3]);
    const __m256 t2 = _mm256_unpackhi_ps(r[0], r[1]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
    r[0] = _mm256_shuffle_ps(t0, t1, 0x44);
    r[1] = _mm256_shuffle_ps(t0, t1, 0xEE);
    r[2] = _mm256_shuffle_ps(t2, t3, 0x44);
    r[3] = _mm256_shuffle_ps(t2, t3, 0xEE);
}

// W consecutive complex values into a (re, im) register pair, lane l holding value l. InLane
// skips the lane-crossing permute and leaves the order the in-lane deinterleave gives: single
// lanes hold values (0, 1, 4, 5, 2, 3, 6, 7), double (0, 2, 1, 3) (interleaved_lane). A first
// stage that works lane by lane and places each lane by the value it holds takes that order
// for free.
template <bool InLane = false>
QRXS_FFT_INLINE Cx<V8f> load_interleaved(const qrxs32fc* p) {
    const __m256 a = _mm256_loadu_ps(&p[0].re), b = _mm256_loadu_ps(&p[4].re);
    const __m256 re = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    const __m256 im = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
    if constexpr (InLane) return {re, im};
    return {_mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(re), 0xD8)),
            _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(im), 0xD8))};
}
template <bool InLane = false>
QRXS_FFT_INLINE Cx<V4d> load_interleaved(const qrxs64fc* p) {
    const __m256d a = _mm256_loadu_pd(&p[0].re), b = _mm256_loadu_pd(&p[2].re);
    const __m256d re = _mm256_unpacklo_pd(a, b), im = _mm256_unpackhi_pd(a, b);
    if constexpr (InLane) return {re, im};
    return {_mm256_permute4x64_pd(re, 0xD8), _mm256_permute4x64_pd(im, 0xD8)};
}
// The value index lane l of load_interleaved<true> holds.
template <int W> constexpr int interleaved_lane(int l) {
    constexpr int single[8] = {0, 1, 4, 5, 2, 3, 6, 7}, dbl[4] = {0, 2, 1, 3};
    return W == 8 ? single[l] : dbl[l];
}

template <int W> constexpr int rev_lane(int l) {
    return W == 8 ? ((l & 1) << 2 | (l & 2) | (l >> 2)) : ((l & 1) << 1 | (l >> 1));
}

template <class O>
constexpr int block_points() { return sizeof(typename O::T) == 4 ? 2048 : 1024; }

QRXS_FFT_INLINE bool power_of_four(int N) { return (N & 0x55555555) != 0; }

// The first pass over M values (16-point for powers of four, else 32-point); returns the
// twiddle cursor past its level and sets s to the run length it leaves. Fused16: the first
// stage has already done the 16-point level of a power of four, so only the cursor moves.
template <class O, bool Inv, bool Fused16 = false>
const typename O::T* first_pass(typename O::T* data, int M, const typename O::T* tw, int& s) {
    if (power_of_four(M)) {
        if constexpr (Fused16) {
        } else if constexpr (sizeof(typename O::T) == 4) {
            pass16_32f<Inv>(data, tw, M);
        } else {
            radix4_pass<O, Inv>(data, tw, 4, M / 16);
        }
        s = 16;
        return tw + 24;
    }
    radix4_pass<O, Inv>(data, tw, 8, M / 32);
    s = 32;
    return tw + 48;
}

}  // namespace

}  // namespace qrxs
