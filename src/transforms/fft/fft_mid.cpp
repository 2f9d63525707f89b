// Mid-order complex FFT: first stages fused with the bit reversal, the radix-4 passes, and the
// eight drivers (direction x interleaved/split x precision).
//
// The transform is radix-4 decimation in time on bit-reversed input. The first stage reads
// column c = rev(r) of the source (values x[c + j*N/R], j < R) and writes its R-point DFT as run
// r of the work area; every later pass combines four runs of span s (holding the sub-transforms
// of phases 0, 2, 1, 3) into one run of 4s. Runs up to one block (16 KB of data) are done pass
// after pass; larger ones quarter by quarter, so all but the combining passes stay in L1.
#include <immintrin.h>

#include "transforms/fft/fft.h"

namespace qrxs {

namespace {

// ---- vector vocabulary: one register of like components -------------------------------------

struct V8f {
    using T = float;
    using R = __m256;
    static constexpr int W = 8;
    static R load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, R v) { _mm256_storeu_ps(p, v); }
    static R add(R a, R b) { return _mm256_add_ps(a, b); }
    static R sub(R a, R b) { return _mm256_sub_ps(a, b); }
    static R mul(R a, R b) { return _mm256_mul_ps(a, b); }
    static R fma(R a, R b, R c) { return _mm256_fmadd_ps(a, b, c); }
    static R fms(R a, R b, R c) { return _mm256_fmsub_ps(a, b, c); }
    // (re, im) pairs of W values into 2W interleaved elements.
    static void store_interleaved(float* p, R re, R im) {
        const R lo = _mm256_unpacklo_ps(re, im), hi = _mm256_unpackhi_ps(re, im);
        _mm256_storeu_ps(p, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_storeu_ps(p + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    }
};

struct V4d {
    using T = double;
    using R = __m256d;
    static constexpr int W = 4;
    static R load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, R v) { _mm256_storeu_pd(p, v); }
    static R add(R a, R b) { return _mm256_add_pd(a, b); }
    static R sub(R a, R b) { return _mm256_sub_pd(a, b); }
    static R mul(R a, R b) { return _mm256_mul_pd(a, b); }
    static R fma(R a, R b, R c) { return _mm256_fmadd_pd(a, b, c); }
    static R fms(R a, R b, R c) { return _mm256_fmsub_pd(a, b, c); }
    static void store_interleaved(double* p, R re, R im) {
        const R lo = _mm256_unpacklo_pd(re, im), hi = _mm256_unpackhi_pd(re, im);
        _mm256_storeu_pd(p, _mm256_permute2f128_pd(lo, hi, 0x20));
        _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(lo, hi, 0x31));
    }
};

// Four single-precision values: the quarters of the 16-point pass.
struct V4f {
    using T = float;
    using R = __m128;
    static constexpr int W = 4;
    static R load(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, R v) { _mm_storeu_ps(p, v); }
    static R add(R a, R b) { return _mm_add_ps(a, b); }
    static R sub(R a, R b) { return _mm_sub_ps(a, b); }
    static R mul(R a, R b) { return _mm_mul_ps(a, b); }
    static R fma(R a, R b, R c) { return _mm_fmadd_ps(a, b, c); }
    static R fms(R a, R b, R c) { return _mm_fmsub_ps(a, b, c); }
};

template <class O>
struct Cx {
    typename O::R re, im;
};

// z times the stored pair (c, d) = (cos, -sin): forward z*(c + id), inverse z*(c - id); one
// product and one fused multiply-add per component.
template <class O, bool Inv>
inline Cx<O> twiddle(Cx<O> z, typename O::R c, typename O::R d) {
    const auto p = O::mul(z.im, d), q = O::mul(z.re, d);
    if constexpr (!Inv) return {O::fms(z.re, c, p), O::fma(z.im, c, q)};
    else return {O::fma(z.re, c, p), O::fms(z.im, c, q)};
}

// The radix-4 butterfly of W consecutive k: q[0..3] hold the quarters (phases 0, 2, 1, 3) and
// receive outputs k, k + s, k + 2s, k + 3s. rec is the twiddle record of these k.
template <class O, bool Inv>
inline void butterfly(Cx<O> q[4], const typename O::T* rec) {
    constexpr int W = O::W;
    const Cx<O> x = q[0];
    const Cx<O> c = twiddle<O, Inv>(q[1], O::load(rec + 2 * W), O::load(rec + 3 * W));
    const Cx<O> a = twiddle<O, Inv>(q[2], O::load(rec), O::load(rec + W));
    const Cx<O> b = twiddle<O, Inv>(q[3], O::load(rec + 4 * W), O::load(rec + 5 * W));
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

// Radix-4 pass over count groups of 4*span values in runs of W (point p at element 2p when
// p % W == 0). Every group restarts at the level's first record.
template <class O, bool Inv>
void radix4_pass(typename O::T* data, const typename O::T* tw, int span, int count) {
    constexpr int W = O::W;
    for (int g = 0; g < count; ++g) {
        typename O::T* grp = data + int64_t(8) * span * g;
        for (int k = 0; k < span; k += W) {
            const typename O::T* rec = tw + 6 * k;
            Cx<O> q[4];
            for (int j = 0; j < 4; ++j) {
                const typename O::T* p = grp + 2 * (int64_t(j) * span + k);
                q[j] = {O::load(p), O::load(p + W)};
            }
            butterfly<O, Inv>(q, rec);
            for (int j = 0; j < 4; ++j) {
                typename O::T* p = grp + 2 * (int64_t(j) * span + k);
                O::store(p, q[j].re);
                O::store(p + W, q[j].im);
            }
        }
    }
}

// Single-precision 16-point pass: groups of four quads in, two runs of 8 out, in the same
// 128 bytes.
template <bool Inv>
void pass16_32f(float* data, const float* tw, int n) {
    if (n < 32) return;
    for (int g = 0; g < n / 16; ++g) {
        float* p = data + 32 * g;
        Cx<V4f> q[4];
        for (int j = 0; j < 4; ++j) q[j] = {V4f::load(p + 8 * j), V4f::load(p + 8 * j + 4)};
        butterfly<V4f, Inv>(q, tw);
        V4f::store(p, q[0].re);
        V4f::store(p + 4, q[1].re);
        V4f::store(p + 8, q[0].im);
        V4f::store(p + 12, q[1].im);
        V4f::store(p + 16, q[2].re);
        V4f::store(p + 20, q[3].re);
        V4f::store(p + 24, q[2].im);
        V4f::store(p + 28, q[3].im);
    }
}

// ---- first stages -------------------------------------------------------------------------

template <class T>
struct C1 {
    T re, im;
};
template <class T> inline C1<T> operator+(C1<T> a, C1<T> b) { return {a.re + b.re, a.im + b.im}; }
template <class T> inline C1<T> operator-(C1<T> a, C1<T> b) { return {a.re - b.re, a.im - b.im}; }
// a - i*b and a + i*b.
template <class T> inline C1<T> sub_i(C1<T> a, C1<T> b) { return {a.re + b.im, a.im - b.re}; }
template <class T> inline C1<T> add_i(C1<T> a, C1<T> b) { return {a.re - b.im, a.im + b.re}; }

template <class T, bool Inv>
inline void dft4(const C1<T> x[4], C1<T> y[4]) {
    const C1<T> u = x[0] + x[2], v = x[0] - x[2], p = x[1] + x[3], q = x[1] - x[3];
    y[0] = u + p;
    y[2] = u - p;
    y[1] = Inv ? add_i(v, q) : sub_i(v, q);
    y[3] = Inv ? sub_i(v, q) : add_i(v, q);
}

template <class T, bool Inv>
inline void dft8(const C1<T> x[8], C1<T> y[8]) {
    const T h = sizeof(T) == 4 ? T(0.70710677f) : T(0.7071067811865476);
    C1<T> a[4], b[4];
    for (int j = 0; j < 4; ++j) {
        a[j] = x[j] + x[j + 4];
        b[j] = x[j] - x[j + 4];
    }
    // Odd outputs: b[j] times w^j (w = e^(-+2 pi i/8)), then a 4-point DFT.
    C1<T> c[4];
    c[0] = b[0];
    if (!Inv) {
        c[1] = {(b[1].re + b[1].im) * h, (b[1].im - b[1].re) * h};
        c[2] = {b[2].im, -b[2].re};
        c[3] = {(b[3].im - b[3].re) * h, -((b[3].re + b[3].im) * h)};
    } else {
        c[1] = {(b[1].re - b[1].im) * h, (b[1].im + b[1].re) * h};
        c[2] = {-b[2].im, b[2].re};
        c[3] = {-((b[3].re + b[3].im) * h), (b[3].re - b[3].im) * h};
    }
    C1<T> e[4], o[4];
    dft4<T, Inv>(a, e);
    dft4<T, Inv>(c, o);
    for (int k = 0; k < 4; ++k) {
        y[2 * k] = e[k];
        y[2 * k + 1] = o[k];
    }
}

// Element offset of point p in runs of G.
template <int G>
inline int64_t run_pos(int64_t p) { return 2 * G * (p / G) + p % G; }

// First stage of radix R writing runs of G; Src reads value i of the source.
template <class T, int R, int G, bool Inv, class Src>
void first_stage(const Src& src, T* work, const int32_t* bitRev, int N) {
    const int runs = N / R;
    const int64_t stride = N / R;
    const int shift = R == 8 ? 2 : 1;  // t[r] = 4 rev(r) over n - 3 bits, 2 rev(r) over n - 2
    for (int r = 0; r < runs; ++r) {
        const int64_t c = bitRev[r] >> shift;
        C1<T> x[R], y[R];
        for (int j = 0; j < R; ++j) x[j] = src(c + j * stride);
        if constexpr (R == 8) dft8<T, Inv>(x, y); else dft4<T, Inv>(x, y);
        for (int k = 0; k < R; ++k) {
            T* p = work + run_pos<G>(int64_t(r) * R + k);
            p[0] = y[k].re;
            p[G] = y[k].im;
        }
    }
}

// ---- drivers --------------------------------------------------------------------------------

template <class O>
constexpr int block_points() { return sizeof(typename O::T) == 4 ? 2048 : 1024; }

inline bool power_of_four(int N) { return (N & 0x55555555) != 0; }

// The first pass over M values (16-point for powers of four, else 32-point); returns the
// twiddle cursor past its level and sets s to the run length it leaves.
template <class O, bool Inv>
const typename O::T* first_pass(typename O::T* data, int M, const typename O::T* tw, int& s) {
    if (power_of_four(M)) {
        if constexpr (sizeof(typename O::T) == 4) pass16_32f<Inv>(data, tw, M);
        else radix4_pass<O, Inv>(data, tw, 4, M / 16);
        s = 16;
        return tw + 24;
    }
    radix4_pass<O, Inv>(data, tw, 8, M / 32);
    s = 32;
    return tw + 48;
}

template <class O, bool Inv>
const typename O::T* blocked(typename O::T* data, int M, const typename O::T* tw) {
    if (M <= block_points<O>()) {
        int s;
        const typename O::T* cur = first_pass<O, Inv>(data, M, tw, s);
        while (M / s > 4) {
            radix4_pass<O, Inv>(data, cur, s, M / (4 * s));
            cur += 6 * s;
            s *= 4;
        }
        radix4_pass<O, Inv>(data, cur, s, 1);
        return cur + 6 * s;
    }
    const typename O::T* c = nullptr;
    for (int q = 0; q < 4; ++q) c = blocked<O, Inv>(data + int64_t(2) * q * (M / 4), M / 4, tw);
    radix4_pass<O, Inv>(data, c, M / 4, 1);
    return c + 6 * (M / 4);
}

// Everything up to the last pass; returns the last level's twiddles.
template <class O, bool Inv, class Src>
const typename O::T* run_to_last(const Src& src, int N, const typename O::T* tw, const int32_t* bitRev,
                                 typename O::T* work) {
    using T = typename O::T;
    if (power_of_four(N)) {
        if constexpr (sizeof(T) == 4) first_stage<T, 4, 4, Inv>(src, work, bitRev, N);
        else first_stage<T, 4, 4, Inv>(src, work, bitRev, N);
    } else {
        first_stage<T, 8, O::W, Inv>(src, work, bitRev, N);
    }
    if (N <= block_points<O>()) {
        int s;
        const T* cur = first_pass<O, Inv>(work, N, tw, s);
        while (N / s > 4) {
            radix4_pass<O, Inv>(work, cur, s, N / (4 * s));
            cur += 6 * s;
            s *= 4;
        }
        return cur;
    }
    const T* c = nullptr;
    for (int q = 0; q < 4; ++q) c = blocked<O, Inv>(work + int64_t(2) * q * (N / 4), N / 4, tw);
    return c;
}

// Last pass: one group of span N/4 from the work area into the destination; Dst stores W values
// of one quarter at point p.
template <class O, bool Inv, class Dst>
void last_pass(const typename O::T* work, const Dst& dst, const typename O::T* tw, int span) {
    constexpr int W = O::W;
    for (int k = 0; k < span; k += W) {
        Cx<O> q[4];
        for (int j = 0; j < 4; ++j) {
            const typename O::T* p = work + 2 * (int64_t(j) * span + k);
            q[j] = {O::load(p), O::load(p + W)};
        }
        butterfly<O, Inv>(q, tw + 6 * k);
        for (int j = 0; j < 4; ++j) dst(int64_t(j) * span + k, q[j]);
    }
}

template <class O, bool Inv, class C>
void mid_interleaved(const C* src, C* dst, int N, const typename O::T* tw, const int32_t* bitRev,
                     typename O::T* work) {
    using T = typename O::T;
    T* area = ((reinterpret_cast<std::uintptr_t>(dst) & 31) == 0 && dst != src) ? reinterpret_cast<T*>(dst)
                                                                                 : work;
    auto load = [src](int64_t i) { return C1<T>{src[i].re, src[i].im}; };
    const T* last = run_to_last<O, Inv>(load, N, tw, bitRev, area);
    T* d = reinterpret_cast<T*>(dst);
    auto store = [d](int64_t p, const Cx<O>& v) { O::store_interleaved(d + 2 * p, v.re, v.im); };
    last_pass<O, Inv>(area, store, last, N / 4);
}

template <class O, bool Inv>
void mid_split(const typename O::T* srcRe, const typename O::T* srcIm, typename O::T* dstRe,
               typename O::T* dstIm, int N, const typename O::T* tw, const int32_t* bitRev, typename O::T* work) {
    using T = typename O::T;
    auto load = [srcRe, srcIm](int64_t i) { return C1<T>{srcRe[i], srcIm[i]}; };
    const T* last = run_to_last<O, Inv>(load, N, tw, bitRev, work);
    auto store = [dstRe, dstIm](int64_t p, const Cx<O>& v) {
        O::store(dstRe + p, v.re);
        O::store(dstIm + p, v.im);
    };
    last_pass<O, Inv>(work, store, last, N / 4);
}

}  // namespace

void ownsFFTFwdRadix4Pass_32f(float* data, const float* tw, int span, int count) {
    radix4_pass<V8f, false>(data, tw, span, count);
}
void ownsFFTInvRadix4Pass_32f(float* data, const float* tw, int span, int count) {
    radix4_pass<V8f, true>(data, tw, span, count);
}
void ownsFFTFwdRadix4Pass_64f(double* data, const double* tw, int span, int count) {
    radix4_pass<V4d, false>(data, tw, span, count);
}
void ownsFFTInvRadix4Pass_64f(double* data, const double* tw, int span, int count) {
    radix4_pass<V4d, true>(data, tw, span, count);
}
void ownsFFTFwdPass16_32f(float* data, const float* tw, int n) { pass16_32f<false>(data, tw, n); }
void ownsFFTInvPass16_32f(float* data, const float* tw, int n) { pass16_32f<true>(data, tw, n); }

void ownsFFTFwdMid_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* tw, const int32_t* br,
                        float* work) {
    mid_interleaved<V8f, false>(src, dst, N, tw, br, work);
}
void ownsFFTInvMid_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* tw, const int32_t* br,
                        float* work) {
    mid_interleaved<V8f, true>(src, dst, N, tw, br, work);
}
void ownsFFTFwdMid_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* tw, const int32_t* br,
                        double* work) {
    mid_interleaved<V4d, false>(src, dst, N, tw, br, work);
}
void ownsFFTInvMid_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* tw, const int32_t* br,
                        double* work) {
    mid_interleaved<V4d, true>(src, dst, N, tw, br, work);
}
void ownsFFTFwdMid_C_32f(const float* sr, const float* si, float* dr, float* di, int N, const float* tw,
                         const int32_t* br, float* work) {
    mid_split<V8f, false>(sr, si, dr, di, N, tw, br, work);
}
void ownsFFTInvMid_C_32f(const float* sr, const float* si, float* dr, float* di, int N, const float* tw,
                         const int32_t* br, float* work) {
    mid_split<V8f, true>(sr, si, dr, di, N, tw, br, work);
}
void ownsFFTFwdMid_C_64f(const double* sr, const double* si, double* dr, double* di, int N,
                         const double* tw, const int32_t* br, double* work) {
    mid_split<V4d, false>(sr, si, dr, di, N, tw, br, work);
}
void ownsFFTInvMid_C_64f(const double* sr, const double* si, double* dr, double* di, int N,
                         const double* tw, const int32_t* br, double* work) {
    mid_split<V4d, true>(sr, si, dr, di, N, tw, br, work);
}

}  // namespace qrxs
