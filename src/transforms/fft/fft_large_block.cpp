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

// Single precision, 4-point groups: 32 points per step into 8 quads.
template <bool Inv, class In>
void first4_32(const In& in, float* dst, int len) {
    for (int64_t base = 0; base + 32 <= len; base += 32) {
        __m256 re[4], im[4];
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            const Cx<V8f> v = in(base + 8 * i);  // groups 2i (low half) and 2i + 1 (high half)
            re[i] = v.re;
            im[i] = v.im;
        }
        transpose4_halves(re);
        transpose4_halves(im);
        Cx<V8f> p[4], X[4];
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) p[j] = {re[j], im[j]};
        group4<V8f, Inv>(p, X);
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            re[j] = X[j].re;
            im[j] = X[j].im;
        }
        transpose4_halves(re);
        transpose4_halves(im);
        float* d = dst + 2 * base;
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            _mm_storeu_ps(d + 16 * i, _mm256_castps256_ps128(re[i]));
            _mm_storeu_ps(d + 16 * i + 4, _mm256_castps256_ps128(im[i]));
            _mm_storeu_ps(d + 16 * i + 8, _mm256_extractf128_ps(re[i], 1));
            _mm_storeu_ps(d + 16 * i + 12, _mm256_extractf128_ps(im[i], 1));
        }
    }
}

// Single precision, 8-point groups: one step takes G groups of 8 points from base (G = 8, or 4
// in lanes 0..3 with the other lanes zero), one group per lane after the transpose, into G runs
// of 8.
template <bool Inv, int G, class In>
QRXS_FFT_INLINE void first8_32_step(const In& in, float* dst, int64_t base) {
    __m256 re[8], im[8];
#pragma GCC unroll 8
    for (int g = 0; g < 8; ++g) {
        const Cx<V8f> v = g < G ? in(base + 8 * g) : Cx<V8f>{_mm256_setzero_ps(), _mm256_setzero_ps()};
        re[g] = v.re;
        im[g] = v.im;
    }
    transpose8(re);
    transpose8(im);
    Cx<V8f> p[8], X[8];
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) p[j] = {re[j], im[j]};
    group8<V8f, Inv>(p, X);
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) {
        re[j] = X[j].re;
        im[j] = X[j].im;
    }
    transpose8(re);
    transpose8(im);
    float* d = dst + 2 * base;
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        _mm256_storeu_ps(d + 16 * g, re[g]);
        _mm256_storeu_ps(d + 16 * g + 8, im[g]);
    }
}

// 64 points per step; a last half step of 32 points when len = 32 mod 64.
template <bool Inv, class In>
void first8_32(const In& in, float* dst, int len) {
    for (int64_t base = 0; base + 64 <= len; base += 64) first8_32_step<Inv, 8>(in, dst, base);
    if (len % 64) first8_32_step<Inv, 4>(in, dst, len - 32);
}

// Double precision, 4-point groups: 16 points per step, one block of 4 per group.
template <bool Inv, class In>
void first4_64(const In& in, double* dst, int len) {
    for (int64_t base = 0; base + 16 <= len; base += 16) {
        __m256d re[4], im[4];
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) {
            const Cx<V4d> v = in(base + 4 * g);
            re[g] = v.re;
            im[g] = v.im;
        }
        transpose4(re);
        transpose4(im);
        Cx<V4d> p[4], X[4];
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) p[j] = {re[j], im[j]};
        group4<V4d, Inv>(p, X);
#pragma GCC unroll 4
        for (int j = 0; j < 4; ++j) {
            re[j] = X[j].re;
            im[j] = X[j].im;
        }
        transpose4(re);
        transpose4(im);
        double* d = dst + 2 * base;
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) {
            _mm256_storeu_pd(d + 8 * g, re[g]);
            _mm256_storeu_pd(d + 8 * g + 4, im[g]);
        }
    }
}

// Double precision, 8-point groups: 32 points per step (4 groups), two blocks of 4 per group.
template <bool Inv, class In>
void first8_64(const In& in, double* dst, int len) {
    for (int64_t base = 0; base + 32 <= len; base += 32) {
        __m256d re[8], im[8];
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) {
            const Cx<V4d> lo = in(base + 8 * g), hi = in(base + 8 * g + 4);
            re[g] = lo.re;
            im[g] = lo.im;
            re[g + 4] = hi.re;
            im[g + 4] = hi.im;
        }
        transpose4(re);
        transpose4(im);
        transpose4(re + 4);
        transpose4(im + 4);
        Cx<V4d> p[8], X[8];
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) p[j] = {re[j], im[j]};
        group8<V4d, Inv>(p, X);
#pragma GCC unroll 8
        for (int j = 0; j < 8; ++j) {
            re[j] = X[j].re;
            im[j] = X[j].im;
        }
        transpose4(re);
        transpose4(im);
        transpose4(re + 4);
        transpose4(im + 4);
        double* d = dst + 2 * base;
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) {
            _mm256_storeu_pd(d + 16 * g, re[g]);
            _mm256_storeu_pd(d + 16 * g + 4, im[g]);
            _mm256_storeu_pd(d + 16 * g + 8, re[g + 4]);
            _mm256_storeu_pd(d + 16 * g + 12, im[g + 4]);
        }
    }
}

template <class O, bool Inv, class In>
QRXS_FFT_INLINE void first_stage_of(const In& in, typename O::T* dst, int len) {
    if constexpr (O::W == 8) {
        if (power_of_four(len)) first4_32<Inv>(in, dst, len); else first8_32<Inv>(in, dst, len);
    } else {
        if (power_of_four(len)) first4_64<Inv>(in, dst, len); else first8_64<Inv>(in, dst, len);
    }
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

void ownsFFTFwdFirst4_32fc(const qrxs32fc* s, float* d, int len) { if (len > 0) first4_32<false>(InterleavedIn<V8f, qrxs32fc>{s}, d, len); }
void ownsFFTInvFirst4_32fc(const qrxs32fc* s, float* d, int len) { if (len > 0) first4_32<true>(InterleavedIn<V8f, qrxs32fc>{s}, d, len); }
void ownsFFTFwdFirst8_32fc(const qrxs32fc* s, float* d, int len) { if (len > 0) first8_32<false>(InterleavedIn<V8f, qrxs32fc>{s}, d, len); }
void ownsFFTInvFirst8_32fc(const qrxs32fc* s, float* d, int len) { if (len > 0) first8_32<true>(InterleavedIn<V8f, qrxs32fc>{s}, d, len); }
void ownsFFTFwdFirst4_C_32f(const float* r, const float* i, float* d, int len) { if (len > 0) first4_32<false>(SplitIn<V8f>{r, i}, d, len); }
void ownsFFTInvFirst4_C_32f(const float* r, const float* i, float* d, int len) { if (len > 0) first4_32<true>(SplitIn<V8f>{r, i}, d, len); }
void ownsFFTFwdFirst8_C_32f(const float* r, const float* i, float* d, int len) { if (len > 0) first8_32<false>(SplitIn<V8f>{r, i}, d, len); }
void ownsFFTInvFirst8_C_32f(const float* r, const float* i, float* d, int len) { if (len > 0) first8_32<true>(SplitIn<V8f>{r, i}, d, len); }
void ownsFFTFwdFirst4_64fc(const qrxs64fc* s, double* d, int len) { if (len > 0) first4_64<false>(InterleavedIn<V4d, qrxs64fc>{s}, d, len); }
void ownsFFTInvFirst4_64fc(const qrxs64fc* s, double* d, int len) { if (len > 0) first4_64<true>(InterleavedIn<V4d, qrxs64fc>{s}, d, len); }
void ownsFFTFwdFirst8_64fc(const qrxs64fc* s, double* d, int len) { if (len > 0) first8_64<false>(InterleavedIn<V4d, qrxs64fc>{s}, d, len); }
void ownsFFTInvFirst8_64fc(const qrxs64fc* s, double* d, int len) { if (len > 0) first8_64<true>(InterleavedIn<V4d, qrxs64fc>{s}, d, len); }
void ownsFFTFwdFirst4_C_64f(const double* r, const double* i, double* d, int len) { if (len > 0) first4_64<false>(SplitIn<V4d>{r, i}, d, len); }
void ownsFFTInvFirst4_C_64f(const double* r, const double* i, double* d, int len) { if (len > 0) first4_64<true>(SplitIn<V4d>{r, i}, d, len); }
void ownsFFTFwdFirst8_C_64f(const double* r, const double* i, double* d, int len) { if (len > 0) first8_64<false>(SplitIn<V4d>{r, i}, d, len); }
void ownsFFTInvFirst8_C_64f(const double* r, const double* i, double* d, int len) { if (len > 0) first8_64<true>(SplitIn<V4d>{r, i}, d, len); }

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
