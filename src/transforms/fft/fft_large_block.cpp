// Per-block transforms of the large-order FFT: the first butterfly stages on bit-reversed
// groups of 4 or 8 points, and the depth-first chains of radix-4 passes that finish a block.
//
// A block of len points arrives in bit-reversed order, so a group of 4 consecutive points holds
// x0, x2, x1, x3 of its sub-sequence and a group of 8 holds x0, x4, x2, x6, x1, x5, x3, x7. The
// first stage writes each group's DFT in natural order as one run of the work layout; the chain
// of the mid-order engine then combines runs up to the block.
#include "transforms/fft/fft_large.h"
#include "transforms/fft/fft_vec.h"

namespace qrxs {

namespace {

template <class O>
QRXS_FFT_INLINE Cx<O> mul_minus_i(Cx<O> z) { return {z.im, O::neg(z.re)}; }

// 4-point DFT of bit-reversed (p0, p1, p2, p3) = (x0, x2, x1, x3); inverse stores mirrored.
template <class O, bool Inv>
QRXS_FFT_INLINE void group4(const Cx<O> p[4], Cx<O> X[4]) {
    const Cx<O> A = p[0] + p[1], B = p[0] - p[1], C = p[2] - p[3], D = p[2] + p[3];
    const Cx<O> mc = mul_minus_i<O>(C);
    X[0] = A + D;
    X[2] = A - D;
    X[Inv ? 3 : 1] = B + mc;
    X[Inv ? 1 : 3] = B - mc;
}

// 8-point DFT of bit-reversed (x0, x4, x2, x6, x1, x5, x3, x7); the odd outputs take the factors
// e^(-i pi/4) through one rounded product and two fused steps per component.
template <class O, bool Inv>
QRXS_FFT_INLINE void group8(const Cx<O> p[8], Cx<O> X[8]) {
    using R = typename O::R;
    R h, mh;
    if constexpr (O::W == 8) { h = _mm256_set1_ps(0.70710677f); mh = _mm256_set1_ps(-0.70710677f); }
    else { h = _mm256_set1_pd(0.7071067811865476); mh = _mm256_set1_pd(-0.7071067811865476); }
    const Cx<O> S01 = p[0] + p[1], D01 = p[0] - p[1], S23 = p[2] + p[3], E23 = p[3] - p[2];
    const Cx<O> S45 = p[4] + p[5], D45 = p[4] - p[5], S67 = p[6] + p[7], E67 = p[7] - p[6];
    const Cx<O> s0 = S01 + S23, s1 = S45 + S67, d0 = S01 - S23;
    const Cx<O> Rr = mul_minus_i<O>(S67 - S45);
    const Cx<O> t{O::mul(h, E67.re), O::mul(h, E67.im)};
    const Cx<O> P{O::fma(h, D45.re, t.re), O::fma(h, D45.im, t.im)};
    const Cx<O> Q{O::fma(mh, D45.re, t.re), O::fma(mh, D45.im, t.im)};
    const Cx<O> U = mul_minus_i<O>(E23 + Q), V = mul_minus_i<O>(Q - E23);
    const Cx<O> dp = D01 + P, dm = D01 - P;
    Cx<O> Y[8];
    Y[0] = s0 + s1;
    Y[4] = s0 - s1;
    Y[2] = d0 - Rr;
    Y[6] = d0 + Rr;
    Y[1] = dp - U;
    Y[7] = dp + U;
    Y[3] = dm - V;
    Y[5] = dm + V;
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) X[k] = Y[Inv ? (8 - k) & 7 : k];
}

// Loads of one register of W consecutive points.
template <class O, class C>
struct InterleavedIn {
    const C* p;
    QRXS_FFT_INLINE Cx<O> operator()(int64_t i) const { return load_interleaved(p + i); }
};
template <class O>
struct SplitIn {
    const typename O::T *re, *im;
    QRXS_FFT_INLINE Cx<O> operator()(int64_t i) const { return {O::load(re + i), O::load(im + i)}; }
};

// Register shape of a first-stage step on groups of N points: N registers whose lanes hold the
// W groups of N * W consecutive points. A group of 8 doubles spans R = 2 registers, so its two
// halves go through separate transposes of Tb = 4 registers; every other shape is one transpose
// of N registers. Chunk c of transpose h is loaded from point c * Span + W * h of the step.
template <class O, int N>
struct FirstShape {
    static constexpr int W = O::W;
    static constexpr int R = N > W ? N / W : 1;
    static constexpr int Tb = N / R;
    static constexpr int Span = W * R;
};

template <class O>
QRXS_FFT_INLINE typename O::R zero() {
    if constexpr (O::W == 8) return _mm256_setzero_ps();
    else return _mm256_setzero_pd();
}

// Tb registers of point runs into Tb registers of like points (and back: every transpose used
// here is its own inverse). Single 4-point groups hold two groups per register and transpose
// each 128-bit half.
template <class O, int N>
QRXS_FFT_INLINE void transpose_groups(typename O::R* r) {
    if constexpr (O::W == 4) transpose4(r);
    else if constexpr (N == 4) transpose4_halves(r);
    else transpose8(r);
}

// One register of results to the work layout at d: N real parts, then N imaginary parts per
// group (two groups per register for single 4-point groups), else W of each.
template <class O, int N>
QRXS_FFT_INLINE void store_runs(typename O::T* d, typename O::R re, typename O::R im) {
    if constexpr (N < O::W) {
        _mm_storeu_ps(d, _mm256_castps256_ps128(re));
        _mm_storeu_ps(d + 4, _mm256_castps256_ps128(im));
        _mm_storeu_ps(d + 8, _mm256_extractf128_ps(re, 1));
        _mm_storeu_ps(d + 12, _mm256_extractf128_ps(im, 1));
    } else {
        O::store(d, re);
        O::store(d + O::W, im);
    }
}

// One step of the first stage on groups of N = 4 or 8 points from base: G chunks per transpose
// (all Tb, or Tb / 2 for a half step with the other lanes zero), one group per lane after the
// transpose, each group's DFT into one run of the work layout.
template <class O, int N, bool Inv, int G, class In>
QRXS_FFT_INLINE void first_step(const In& in, typename O::T* dst, int64_t base) {
    using S = FirstShape<O, N>;
    constexpr int W = O::W;
    typename O::R re[N], im[N];
#pragma GCC unroll 8
    for (int c = 0; c < S::Tb; ++c) {
#pragma GCC unroll 2
        for (int h = 0; h < S::R; ++h) {
            const Cx<O> v = c < G ? in(base + c * S::Span + W * h) : Cx<O>{zero<O>(), zero<O>()};
            re[c + S::Tb * h] = v.re;
            im[c + S::Tb * h] = v.im;
        }
    }
#pragma GCC unroll 2
    for (int h = 0; h < S::R; ++h) {
        transpose_groups<O, N>(re + S::Tb * h);
        transpose_groups<O, N>(im + S::Tb * h);
    }
    Cx<O> p[N], X[N];
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) p[j] = {re[j], im[j]};
    if constexpr (N == 4) group4<O, Inv>(p, X);
    else group8<O, Inv>(p, X);
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        re[j] = X[j].re;
        im[j] = X[j].im;
    }
#pragma GCC unroll 2
    for (int h = 0; h < S::R; ++h) {
        transpose_groups<O, N>(re + S::Tb * h);
        transpose_groups<O, N>(im + S::Tb * h);
    }
    typename O::T* d = dst + 2 * base;
#pragma GCC unroll 8
    for (int c = 0; c < G; ++c) {
#pragma GCC unroll 2
        for (int h = 0; h < S::R; ++h) store_runs<O, N>(d + 2 * (c * S::Span + W * h), re[c + S::Tb * h], im[c + S::Tb * h]);
    }
}

// The first stage over len points, N * W per step. Lengths are powers of two from 32 (from 16
// for double 4-point groups), so only the 64-point step of single 8-point groups can leave a
// remainder: half a step, at len = 32.
template <class O, int N, bool Inv, class In>
void first_stage(const In& in, typename O::T* dst, int len) {
    constexpr int Step = N * O::W, Tb = FirstShape<O, N>::Tb;
    for (int64_t base = 0; base + Step <= len; base += Step) first_step<O, N, Inv, Tb>(in, dst, base);
    if constexpr (Step > 32) {
        if (len % Step) first_step<O, N, Inv, Tb / 2>(in, dst, len - Step / 2);
    }
}

template <class O, bool Inv, class In>
QRXS_FFT_INLINE void first_stage_of(const In& in, typename O::T* dst, int len) {
    if (power_of_four(len)) first_stage<O, 4, Inv>(in, dst, len); else first_stage<O, 8, Inv>(in, dst, len);
}

// Transform of len bit-reversed points from `in` (offset 0) into dst, in block layout and
// natural order; returns the twiddle pointer past the tables its passes used.
template <class O, bool Inv, class In>
const typename O::T* sub_block(const In& in, int64_t off, int len, const typename O::T* tw, typename O::T* dst) {
    using T = typename O::T;
    if (len > block_points<O>()) {
        const T* c = nullptr;
        for (int q = 0; q < 4; ++q) c = sub_block<O, Inv>(in, off + int64_t(q) * (len / 4), len / 4, tw, dst + int64_t(q) * (len / 2));
        radix4_pass<O, Inv>(dst, c, len / 4, 1);
        return c + 6 * (len / 4);
    }
    struct Shifted {
        const In& in;
        int64_t off;
        QRXS_FFT_INLINE Cx<O> operator()(int64_t i) const { return in(off + i); }
    };
    first_stage_of<O, Inv>(Shifted{in, off}, dst, len);
    int s;
    const T* cur = first_pass<O, Inv>(dst, len, tw, s);
    while (len / s > 4) {
        radix4_pass<O, Inv>(dst, cur, s, len / (4 * s));
        cur += 6 * s;
        s *= 4;
    }
    radix4_pass<O, Inv>(dst, cur, s, 1);
    return cur + 6 * s;
}

// The four quarters into area, then the last pass from area to the output through `out`
// (out(p, value) stores W values of point p).
template <class O, bool Inv, class In, class Out>
void block(const In& in, int len, const typename O::T* tw, typename O::T* area, const Out& out) {
    using T = typename O::T;
    constexpr int W = O::W;
    const int Q = len / 4;
    const T* c = nullptr;
    for (int q = 0; q < 4; ++q) c = sub_block<O, Inv>(in, int64_t(q) * Q, Q, tw, area + int64_t(2) * q * Q);
    for (int k = 0; k < Q; k += W) {
        Cx<O> v[4];
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            const T* p = area + 2 * (int64_t(j) * Q + k);
            v[j] = {O::load(p), O::load(p + W)};
        }
        butterfly<O, Inv>(v, c + 6 * k);
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) out(int64_t(j) * Q + k, v[j]);
    }
}

template <class O, bool Inv, class C>
void block_interleaved(C* data, int len, const typename O::T* tw, typename O::T* work, int convert) {
    using T = typename O::T;
    constexpr int W = O::W;
    T* d = reinterpret_cast<T*>(data);
    T* area = (reinterpret_cast<std::uintptr_t>(data) & 31) == 0 ? d : work;
    const InterleavedIn<O, C> in{data};
    if (convert == 1) {
        block<O, Inv>(in, len, tw, area, [d](int64_t p, const Cx<O>& v) { O::store_interleaved(d + 2 * p, v.re, v.im); });
    } else {
        block<O, Inv>(in, len, tw, area, [d](int64_t p, const Cx<O>& v) {
            O::store(d + 2 * p, v.re);
            O::store(d + 2 * p + W, v.im);
        });
    }
}

template <class O, bool Inv>
void block_split(typename O::T* re, typename O::T* im, int len, const typename O::T* tw, typename O::T* work) {
    const SplitIn<O> in{re, im};
    block<O, Inv>(in, len, tw, work, [re, im](int64_t p, const Cx<O>& v) {
        O::store(re + p, v.re);
        O::store(im + p, v.im);
    });
}

}  // namespace

void ownsFFTFwdFirst4_32fc(const qrxs32fc* s, float* d, int len) { if (len > 0) first_stage<V8f, 4, false>(InterleavedIn<V8f, qrxs32fc>{s}, d, len); }
void ownsFFTInvFirst4_32fc(const qrxs32fc* s, float* d, int len) { if (len > 0) first_stage<V8f, 4, true>(InterleavedIn<V8f, qrxs32fc>{s}, d, len); }
void ownsFFTFwdFirst8_32fc(const qrxs32fc* s, float* d, int len) { if (len > 0) first_stage<V8f, 8, false>(InterleavedIn<V8f, qrxs32fc>{s}, d, len); }
void ownsFFTInvFirst8_32fc(const qrxs32fc* s, float* d, int len) { if (len > 0) first_stage<V8f, 8, true>(InterleavedIn<V8f, qrxs32fc>{s}, d, len); }
void ownsFFTFwdFirst4_C_32f(const float* r, const float* i, float* d, int len) { if (len > 0) first_stage<V8f, 4, false>(SplitIn<V8f>{r, i}, d, len); }
void ownsFFTInvFirst4_C_32f(const float* r, const float* i, float* d, int len) { if (len > 0) first_stage<V8f, 4, true>(SplitIn<V8f>{r, i}, d, len); }
void ownsFFTFwdFirst8_C_32f(const float* r, const float* i, float* d, int len) { if (len > 0) first_stage<V8f, 8, false>(SplitIn<V8f>{r, i}, d, len); }
void ownsFFTInvFirst8_C_32f(const float* r, const float* i, float* d, int len) { if (len > 0) first_stage<V8f, 8, true>(SplitIn<V8f>{r, i}, d, len); }
void ownsFFTFwdFirst4_64fc(const qrxs64fc* s, double* d, int len) { if (len > 0) first_stage<V4d, 4, false>(InterleavedIn<V4d, qrxs64fc>{s}, d, len); }
void ownsFFTInvFirst4_64fc(const qrxs64fc* s, double* d, int len) { if (len > 0) first_stage<V4d, 4, true>(InterleavedIn<V4d, qrxs64fc>{s}, d, len); }
void ownsFFTFwdFirst8_64fc(const qrxs64fc* s, double* d, int len) { if (len > 0) first_stage<V4d, 8, false>(InterleavedIn<V4d, qrxs64fc>{s}, d, len); }
void ownsFFTInvFirst8_64fc(const qrxs64fc* s, double* d, int len) { if (len > 0) first_stage<V4d, 8, true>(InterleavedIn<V4d, qrxs64fc>{s}, d, len); }
void ownsFFTFwdFirst4_C_64f(const double* r, const double* i, double* d, int len) { if (len > 0) first_stage<V4d, 4, false>(SplitIn<V4d>{r, i}, d, len); }
void ownsFFTInvFirst4_C_64f(const double* r, const double* i, double* d, int len) { if (len > 0) first_stage<V4d, 4, true>(SplitIn<V4d>{r, i}, d, len); }
void ownsFFTFwdFirst8_C_64f(const double* r, const double* i, double* d, int len) { if (len > 0) first_stage<V4d, 8, false>(SplitIn<V4d>{r, i}, d, len); }
void ownsFFTInvFirst8_C_64f(const double* r, const double* i, double* d, int len) { if (len > 0) first_stage<V4d, 8, true>(SplitIn<V4d>{r, i}, d, len); }

void ownsFFTFwdBlock_32fc(qrxs32fc* data, int len, const float* tw, float* work, int convert) {
    block_interleaved<V8f, false>(data, len, tw, work, convert);
}
void ownsFFTInvBlock_32fc(qrxs32fc* data, int len, const float* tw, float* work, int convert) {
    block_interleaved<V8f, true>(data, len, tw, work, convert);
}
void ownsFFTFwdBlock_64fc(qrxs64fc* data, int len, const double* tw, double* work, int convert) {
    block_interleaved<V4d, false>(data, len, tw, work, convert);
}
void ownsFFTInvBlock_64fc(qrxs64fc* data, int len, const double* tw, double* work, int convert) {
    block_interleaved<V4d, true>(data, len, tw, work, convert);
}
void ownsFFTFwdBlock_C_32f(float* re, float* im, int len, const float* tw, float* work) {
    block_split<V8f, false>(re, im, len, tw, work);
}
void ownsFFTInvBlock_C_32f(float* re, float* im, int len, const float* tw, float* work) {
    block_split<V8f, true>(re, im, len, tw, work);
}
void ownsFFTFwdBlock_C_64f(double* re, double* im, int len, const double* tw, double* work) {
    block_split<V4d, false>(re, im, len, tw, work);
}
void ownsFFTInvBlock_C_64f(double* re, double* im, int len, const double* tw, double* work) {
    block_split<V4d, true>(re, im, len, tw, work);
}

}  // namespace qrxs
