// Large-order FFT tile kernels: row copies between the caller's array and the work buffer (with
// the block-layout conversions), the in-tile bit reversal, and the radix-4 levels of a chunk.
#include <cstring>

#include "transforms/fft/fft_large.h"
#include "transforms/fft/fft_vec.h"

namespace qrxs {

namespace {

// rows rows of rowBytes bytes (a multiple of 8) from src (row stride srcStride bytes) to dst
// (row stride dstStride bytes): 128 bytes per step, the rest of a row 8 bytes at a time.
QRXS_FFT_INLINE void copy_rows(const char* src, int64_t srcStride, char* dst, int64_t dstStride, int rows,
                               int64_t rowBytes) {
    for (int r = 0; r < rows; ++r) {
        const char* s = src + r * srcStride;
        char* d = dst + r * dstStride;
        int64_t i = 0;
        for (; i + 128 <= rowBytes; i += 128) {
            const __m256 a = _mm256_loadu_ps(reinterpret_cast<const float*>(s + i));
            const __m256 b = _mm256_loadu_ps(reinterpret_cast<const float*>(s + i + 32));
            const __m256 c = _mm256_loadu_ps(reinterpret_cast<const float*>(s + i + 64));
            const __m256 e = _mm256_loadu_ps(reinterpret_cast<const float*>(s + i + 96));
            _mm256_storeu_ps(reinterpret_cast<float*>(d + i), a);
            _mm256_storeu_ps(reinterpret_cast<float*>(d + i + 32), b);
            _mm256_storeu_ps(reinterpret_cast<float*>(d + i + 64), c);
            _mm256_storeu_ps(reinterpret_cast<float*>(d + i + 96), e);
        }
        for (; i < rowBytes; i += 8) std::memcpy(d + i, s + i, 8);
    }
}

// Element moves of the in-tile bit reversal; E is a trivially copyable element of 4, 8 or 16
// bytes. Index (t, w, b) = t half + 2w + b goes to (b, rev(w), t).
template <class E>
void tile_bitrev(E* d, int count, const int32_t* pairs) {
    if (count < 4) return;
    const int half = count / 2;
    int i = 0;
    for (;; i += 2) {
        const int u = pairs[i] >> 2;
        if (u == 0) break;
        const int v = pairs[i + 1] >> 2;
        E* pu = d + 2 * u;
        E* pv = d + 2 * v;
        // (t, u, b) -> (b, v, t) and (t, v, b) -> (b, u, t)
        const E u00 = pu[0], u01 = pu[1], u10 = pu[half], u11 = pu[half + 1];
        const E v00 = pv[0], v01 = pv[1], v10 = pv[half], v11 = pv[half + 1];
        pv[0] = u00; pv[half] = u01; pv[1] = u10; pv[half + 1] = u11;
        pu[0] = v00; pu[half] = v01; pu[1] = v10; pu[half + 1] = v11;
    }
    // The 0 after the pairs stands for u = 0; then the self-reversed entries up to the final 0.
    for (int u = 0;;) {
        E* p = d + 2 * u;
        const E x = p[1];
        p[1] = p[half];
        p[half] = x;
        u = pairs[++i] >> 2;
        if (u == 0) break;
    }
}

struct E16 {
    uint64_t lo, hi;
};

// Block layout of runs of W values (W real parts, W imaginary parts) to interleaved values.
template <class O>
QRXS_FFT_INLINE void runs_to_interleaved(const typename O::T* src, typename O::T* dst, int64_t values) {
    constexpr int W = O::W;
    for (int64_t i = 0; i < values; i += W)
        O::store_interleaved(dst + 2 * i, O::load(src + 2 * i), O::load(src + 2 * i + W));
}

// The last radix-4 level of a chunk: one block of quarters of m values; positions below m/2 read
// (w, w^2) records, the upper half derives its factors from the same records.
template <class O, bool Inv>
void last_level(typename O::T* data, const typename O::T* tw, int m) {
    using R = typename O::R;
    constexpr int W = O::W;
    R h;
    if constexpr (W == 8) h = _mm256_set1_ps(0.70710677f); else h = _mm256_set1_pd(0.7071067811865476);
    const int halfm = m / 2;
    for (int hs = 0; hs < 2; ++hs) {
        for (int pp = 0; pp < halfm; pp += W) {
            const typename O::T* rec = tw + 4 * pp;
            const R c1 = O::load(rec), s1 = O::load(rec + W), c2 = O::load(rec + 2 * W), s2 = O::load(rec + 3 * W);
            const int p = hs * halfm + pp;
            Cx<O> q[4];
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j) {
                const typename O::T* a = data + 2 * (int64_t(j) * m + p);
                q[j] = {O::load(a), O::load(a + W)};
            }
            Cx<O> u, c, A, B;
            R w1c, w1s;
            if (hs == 0) {
                w1c = c1;
                w1s = s1;
                u = twiddle<O, Inv>(q[3], c2, s2);
                c = twiddle<O, Inv>(q[1], c2, s2);
            } else {
                w1c = O::mul(O::add(c1, s1), h);
                w1s = O::mul(O::sub(s1, c1), h);
                // times w2 = (s2, -c2) = -i (c2 + i s2) forward, its conjugate inverse
                auto mw2 = [&](Cx<O> z) -> Cx<O> {
                    if constexpr (!Inv) return {O::fma(z.re, s2, O::mul(z.im, c2)), O::fma(z.im, s2, O::neg(O::mul(z.re, c2)))};
                    else return {O::fma(z.re, s2, O::neg(O::mul(z.im, c2))), O::fma(z.im, s2, O::mul(z.re, c2))};
                };
                u = mw2(q[3]);
                c = mw2(q[1]);
            }
            const Cx<O> S{O::add(q[2].re, u.re), O::add(q[2].im, u.im)};
            const Cx<O> D{O::sub(q[2].re, u.re), O::sub(q[2].im, u.im)};
            A = twiddle<O, Inv>(S, w1c, w1s);
            B = twiddle<O, Inv>(D, w1c, w1s);
            const Cx<O> P{O::add(q[0].re, c.re), O::add(q[0].im, c.im)};
            const Cx<O> M{O::sub(q[0].re, c.re), O::sub(q[0].im, c.im)};
            q[0] = {O::add(P.re, A.re), O::add(P.im, A.im)};
            q[2] = {O::sub(P.re, A.re), O::sub(P.im, A.im)};
            const Cx<O> mMinusIB{O::add(M.re, B.im), O::sub(M.im, B.re)};
            const Cx<O> mPlusIB{O::sub(M.re, B.im), O::add(M.im, B.re)};
            q[1] = Inv ? mPlusIB : mMinusIB;
            q[3] = Inv ? mMinusIB : mPlusIB;
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j) {
                typename O::T* a = data + 2 * (int64_t(j) * m + p);
                O::store(a, q[j].re);
                O::store(a + W, q[j].im);
            }
        }
    }
}

template <class O, bool Inv>
void tile_radix4(typename O::T* data, int m, int nBlocks, const typename O::T* tw) {
    if (nBlocks <= 0) return;
    if (nBlocks == 1) last_level<O, Inv>(data, tw, m);
    else radix4_pass<O, Inv>(data, tw, m, nBlocks);
}

// Split arrays (W columns per run) to and from the block layout of the tile.
template <class O>
void split_gather(const typename O::T* re, const typename O::T* im, typename O::T* dst, int stride, int rows,
                  int cols) {
    constexpr int W = O::W;
    for (int r = 0; r < rows; ++r) {
        const typename O::T* sr = re + int64_t(r) * stride;
        const typename O::T* si = im + int64_t(r) * stride;
        typename O::T* d = dst + int64_t(2) * r * cols;
        for (int c = 0; c < cols; c += W) {
            O::store(d + 2 * c, O::load(sr + c));
            O::store(d + 2 * c + W, O::load(si + c));
        }
    }
}
template <class O>
void split_scatter(typename O::T* re, typename O::T* im, const typename O::T* src, int stride, int rows, int cols) {
    constexpr int W = O::W;
    for (int r = 0; r < rows; ++r) {
        typename O::T* dr = re + int64_t(r) * stride;
        typename O::T* di = im + int64_t(r) * stride;
        const typename O::T* s = src + int64_t(2) * r * cols;
        for (int c = 0; c < cols; c += W) {
            O::store(dr + c, O::load(s + 2 * c));
            O::store(di + c, O::load(s + 2 * c + W));
        }
    }
}

template <class O, class C>
void interleaved_scatter(C* dst, const C* src, int stride, int rows, int cols, int convert) {
    if (rows <= 0 || cols <= 0) return;
    if (!convert) {
        copy_rows(reinterpret_cast<const char*>(src), int64_t(sizeof(C)) * cols, reinterpret_cast<char*>(dst),
                  int64_t(sizeof(C)) * stride, rows, int64_t(sizeof(C)) * cols);
        return;
    }
    for (int r = 0; r < rows; ++r)
        runs_to_interleaved<O>(reinterpret_cast<const typename O::T*>(src + int64_t(r) * cols),
                               reinterpret_cast<typename O::T*>(dst + int64_t(r) * stride), cols);
}

template <class C>
void interleaved_gather(const C* src, C* dst, int stride, int rows, int cols) {
    if (rows <= 0 || cols <= 0) return;
    copy_rows(reinterpret_cast<const char*>(src), int64_t(sizeof(C)) * stride, reinterpret_cast<char*>(dst),
              int64_t(sizeof(C)) * cols, rows, int64_t(sizeof(C)) * cols);
}

}  // namespace

void ownsFFTTileGather_32fc(const qrxs32fc* src, qrxs32fc* dst, int stride, int rows, int cols) {
    interleaved_gather(src, dst, stride, rows, cols);
}
void ownsFFTTileGather_64fc(const qrxs64fc* src, qrxs64fc* dst, int stride, int rows, int cols) {
    interleaved_gather(src, dst, stride, rows, cols);
}
void ownsFFTTileScatter_32fc(qrxs32fc* dst, const qrxs32fc* src, int stride, int rows, int cols, int convert) {
    interleaved_scatter<V8f>(dst, src, stride, rows, cols, convert);
}
void ownsFFTTileScatter_64fc(qrxs64fc* dst, const qrxs64fc* src, int stride, int rows, int cols, int convert) {
    interleaved_scatter<V4d>(dst, src, stride, rows, cols, convert);
}
void ownsFFTTileGather_C_32f(const float* srcRe, const float* srcIm, float* dst, int stride, int rows, int cols) {
    split_gather<V8f>(srcRe, srcIm, dst, stride, rows, cols);
}
void ownsFFTTileScatter_C_32f(float* dstRe, float* dstIm, const float* src, int stride, int rows, int cols) {
    split_scatter<V8f>(dstRe, dstIm, src, stride, rows, cols);
}
void ownsFFTTileGather_C_64f(const double* srcRe, const double* srcIm, double* dst, int stride, int rows, int cols) {
    split_gather<V4d>(srcRe, srcIm, dst, stride, rows, cols);
}
void ownsFFTTileScatter_C_64f(double* dstRe, double* dstIm, const double* src, int stride, int rows, int cols) {
    split_scatter<V4d>(dstRe, dstIm, src, stride, rows, cols);
}

void ownsFFTTileBitRev_C_32f(float* data, int count, const int32_t* pairs) {
    tile_bitrev(reinterpret_cast<uint32_t*>(data), count, pairs);
}
void ownsFFTTileBitRev_32fc(qrxs32fc* data, int count, const int32_t* pairs) {
    tile_bitrev(reinterpret_cast<uint64_t*>(data), count, pairs);
}
void ownsFFTTileBitRev_C_64f(double* data, int count, const int32_t* pairs) {
    tile_bitrev(reinterpret_cast<uint64_t*>(data), count, pairs);
}
void ownsFFTTileBitRev_64fc(qrxs64fc* data, int count, const int32_t* pairs) {
    tile_bitrev(reinterpret_cast<E16*>(data), count, pairs);
}

void ownsFFTFwdTileRadix4_32f(float* data, const float*, int m, int nBlocks, const float* tw) {
    tile_radix4<V8f, false>(data, m, nBlocks, tw);
}
void ownsFFTInvTileRadix4_32f(float* data, const float*, int m, int nBlocks, const float* tw) {
    tile_radix4<V8f, true>(data, m, nBlocks, tw);
}
void ownsFFTFwdTileRadix4_64f(double* data, const double*, int m, int nBlocks, const double* tw) {
    tile_radix4<V4d, false>(data, m, nBlocks, tw);
}
void ownsFFTInvTileRadix4_64f(double* data, const double*, int m, int nBlocks, const double* tw) {
    tile_radix4<V4d, true>(data, m, nBlocks, tw);
}

}  // namespace qrxs
