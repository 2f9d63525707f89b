// Mid-order complex FFT: first stages fused with the bit reversal, the radix-4 passes, and the
// eight drivers (direction x interleaved/split x precision).
//
// The transform is radix-4 decimation in time on bit-reversed input. The first stage reads
// column c = rev(r) of the source (values x[c + j*N/R], j < R) and writes its R-point DFT as run
// r of the work area; every later pass combines four runs of span s (holding the sub-transforms
// of phases 0, 2, 1, 3) into one run of 4s. Runs up to one block (16 KB of data) are done pass
// after pass; larger ones quarter by quarter, so all but the combining passes stay in L1.
#include "transforms/fft/fft_vec.h"

namespace qrxs {

namespace {


// First stage of radix R on vectors O; Src(i) gives the register pair of values i .. i + W - 1.
// Output runs: R = 8 single: one 8-run per unit; R = 8 double: two 4-runs; R = 4: one 4-run.
template <class O, int R, bool Inv, class Src>
void first_stage(const Src& src, typename O::T* work, const int32_t* bitRev, int N) {
    constexpr int W = O::W;
    constexpr int w = W == 8 ? 3 : 2;
    int n = 0;
    while ((1 << n) < N) ++n;
    const int m = n - (R == 8 ? 3 : 2);  // bits of a column index
    const int shift = n - 1 - m + w;
    const int64_t stride = N / R;
    const int64_t S = int64_t(1) << (m - w);
    if constexpr (R == 4 && W == 8) {
        // Single precision, 4-point: columns c and c + N/8 land in the adjacent runs rev(c) and
        // rev(c) + 1, one 64-byte unit; a step takes 8 columns of each half and writes 8 whole
        // units.
        const int64_t halfCols = stride / 2;
        for (int64_t i = 0; i < halfCols / W; ++i) {
            const int64_t c0 = i * W;
            const int64_t r0 = bitRev[i] >> shift;
            Cx<O> xa[4], xb[4], ya[4], yb[4];
#pragma GCC unroll 8
            for (int j = 0; j < 4; ++j) {
                xa[j] = src(c0 + j * stride);
                xb[j] = src(c0 + halfCols + j * stride);
            }
            vdft4<O, Inv>(xa, ya);
            vdft4<O, Inv>(xb, yb);
            __m256 ra[4], ia[4], rb[4], ib[4];
#pragma GCC unroll 8
            for (int k = 0; k < 4; ++k) {
                ra[k] = ya[k].re;
                ia[k] = ya[k].im;
                rb[k] = yb[k].re;
                ib[k] = yb[k].im;
            }
            transpose4_halves(ra);
            transpose4_halves(ia);
            transpose4_halves(rb);
            transpose4_halves(ib);
#pragma GCC unroll 8
            for (int l = 0; l < 8; ++l) {
                typename O::T* p = work + 8 * (r0 + rev_lane<8>(l) * S);
                const int hh = l >> 2, q = l & 3;
                _mm_storeu_ps(p, hh ? _mm256_extractf128_ps(ra[q], 1) : _mm256_castps256_ps128(ra[q]));
                _mm_storeu_ps(p + 4, hh ? _mm256_extractf128_ps(ia[q], 1) : _mm256_castps256_ps128(ia[q]));
                _mm_storeu_ps(p + 8, hh ? _mm256_extractf128_ps(rb[q], 1) : _mm256_castps256_ps128(rb[q]));
                _mm_storeu_ps(p + 12, hh ? _mm256_extractf128_ps(ib[q], 1) : _mm256_castps256_ps128(ib[q]));
            }
        }
    } else {
        for (int64_t i = 0; i < stride / W; ++i) {
            const int64_t c0 = i * W;
            const int64_t r0 = bitRev[i] >> shift;
            Cx<O> x[R], y[R];
            #pragma GCC unroll 8
            for (int j = 0; j < R; ++j) x[j] = src(c0 + j * stride);
            if constexpr (R == 8) vdft8<O, Inv>(x, y); else vdft4<O, Inv>(x, y);
            typename O::R re[R], im[R];
            #pragma GCC unroll 8
            for (int k = 0; k < R; ++k) {
                re[k] = y[k].re;
                im[k] = y[k].im;
            }
            if constexpr (R == 8 && W == 8) {
                transpose8(re);
                transpose8(im);
                #pragma GCC unroll 8
                for (int l = 0; l < 8; ++l) {
                    typename O::T* p = work + 16 * (r0 + rev_lane<8>(l) * S);
                    O::store(p, re[l]);
                    O::store(p + 8, im[l]);
                }
            } else if constexpr (R == 8) {  // double: runs of 8 as two units of 4
                transpose4(re);
                transpose4(im);
                transpose4(re + 4);
                transpose4(im + 4);
                #pragma GCC unroll 8
                for (int l = 0; l < 4; ++l) {
                    typename O::T* p = work + 16 * (r0 + rev_lane<4>(l) * S);
                    O::store(p, re[l]);
                    O::store(p + 4, im[l]);
                    O::store(p + 8, re[l + 4]);
                    O::store(p + 12, im[l + 4]);
                }
            } else {
                transpose4(re);
                transpose4(im);
                #pragma GCC unroll 8
                for (int l = 0; l < 4; ++l) {
                    typename O::T* p = work + 8 * (r0 + rev_lane<4>(l) * S);
                    O::store(p, re[l]);
                    O::store(p + 4, im[l]);
                }
            }
        }
    }
}

// ---- drivers --------------------------------------------------------------------------------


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
    #pragma GCC unroll 8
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
        first_stage<O, 4, Inv>(src.full, work, bitRev, N);
    } else {
        first_stage<O, 8, Inv>(src.full, work, bitRev, N);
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
    #pragma GCC unroll 8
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
        #pragma GCC unroll 8
        for (int j = 0; j < 4; ++j) {
            const typename O::T* p = work + 2 * (int64_t(j) * span + k);
            q[j] = {O::load(p), O::load(p + W)};
        }
        butterfly<O, Inv>(q, tw + 6 * k);
        #pragma GCC unroll 8
        for (int j = 0; j < 4; ++j) dst(int64_t(j) * span + k, q[j]);
    }
}

// Sources of the first stage: `full` reads W consecutive values into a register pair.
template <class O, class C>
struct InterleavedSrc {
    const C* p;
    struct Full {
        const C* p;
        Cx<O> operator()(int64_t i) const { return load_interleaved(p + i); }
    };
    Full full{p};
};

template <class O>
struct SplitSrc {
    const typename O::T* re;
    const typename O::T* im;
    struct Full {
        const typename O::T *re, *im;
        Cx<O> operator()(int64_t i) const { return {O::load(re + i), O::load(im + i)}; }
    };
    Full full{re, im};
};

// Scaled: the last pass multiplies every output by `scale` before it stores it, which gives
// exactly what a separate scaling pass over the result would.
template <class O, bool Inv, bool Scaled = false, class C>
void mid_interleaved(const C* src, C* dst, int N, const typename O::T* tw, const int32_t* bitRev,
                     typename O::T* work, typename O::T scale = 1) {
    using T = typename O::T;
    T* area = ((reinterpret_cast<std::uintptr_t>(dst) & 31) == 0 && dst != src) ? reinterpret_cast<T*>(dst)
                                                                                 : work;
    const T* last = run_to_last<O, Inv>(InterleavedSrc<O, C>{src}, N, tw, bitRev, area);
    T* d = reinterpret_cast<T*>(dst);
    if constexpr (Scaled) {
        typename O::R sv;
        if constexpr (sizeof(T) == 4) sv = _mm256_set1_ps(scale); else sv = _mm256_set1_pd(scale);
        auto store = [d, sv](int64_t p, const Cx<O>& v) { O::store_interleaved(d + 2 * p, O::mul(v.re, sv), O::mul(v.im, sv)); };
        last_pass<O, Inv>(area, store, last, N / 4);
    } else {
        auto store = [d](int64_t p, const Cx<O>& v) { O::store_interleaved(d + 2 * p, v.re, v.im); };
        last_pass<O, Inv>(area, store, last, N / 4);
    }
}

template <class O, bool Inv>
void mid_split(const typename O::T* srcRe, const typename O::T* srcIm, typename O::T* dstRe,
               typename O::T* dstIm, int N, const typename O::T* tw, const int32_t* bitRev, typename O::T* work) {
    using T = typename O::T;
    const T* last = run_to_last<O, Inv>(SplitSrc<O>{srcRe, srcIm}, N, tw, bitRev, work);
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
void ownsFFTFwdMidScaled_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* tw, const int32_t* br,
                              float* work, float scale) {
    mid_interleaved<V8f, false, true>(src, dst, N, tw, br, work, scale);
}
void ownsFFTInvMidScaled_32fc(const qrxs32fc* src, qrxs32fc* dst, int N, const float* tw, const int32_t* br,
                              float* work, float scale) {
    mid_interleaved<V8f, true, true>(src, dst, N, tw, br, work, scale);
}
void ownsFFTFwdMidScaled_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* tw, const int32_t* br,
                              double* work, double scale) {
    mid_interleaved<V4d, false, true>(src, dst, N, tw, br, work, scale);
}
void ownsFFTInvMidScaled_64fc(const qrxs64fc* src, qrxs64fc* dst, int N, const double* tw, const int32_t* br,
                              double* work, double scale) {
    mid_interleaved<V4d, true, true>(src, dst, N, tw, br, work, scale);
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
