// Direct DCT of short lengths that are not powers of two: the defining sums over a table of
// 4N cosines, Cos[m] = cos(pi m/(2N)); every cosine of the transform is Cos[(2n+1)k mod 4N].
// The forward folds the input into sums and differences of mirrored samples, which halves the
// products: even k need only the sums, odd k only the differences. The sums of neighbouring
// outputs run side by side on AVX2 vectors, their cosines gathered from the table.
#include <immintrin.h>

#include <cmath>

#include "elementary/scalar_math.h"
#include "transforms/dct/dct.h"

namespace qrxs {

template <class T>
void dct_direct_setup(DCTSpecHeader<T>* h, qrxs8u* region) {
    const int64_t N = h->len;
    h->cosOff = uint32_t(region - reinterpret_cast<qrxs8u*>(h));
    h->workSize = int(sizeof(T) * N);
    T* c = reinterpret_cast<T*>(region);
    const double step = 6.283185307179586 / double(4 * N);
    for (int64_t m = 0; m < 4 * N; ++m) c[m] = T(ownsScalarCos_64f(double(m) * step));
}

namespace {

// The lanes of one block of sums: 8 (single) or 4 (double) consecutive outputs, their table
// indexes held as 32-bit integers and their cosines gathered from the table.
template <class T>
struct Lanes;
template <>
struct Lanes<float> {
    using V = __m256;
    using I = __m256i;
    static constexpr int K = 8;
    static I iota() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }
    static I set1i(int v) { return _mm256_set1_epi32(v); }
    static I addi(I a, I b) { return _mm256_add_epi32(a, b); }
    static I mini(I a, I b) { return _mm256_min_epi32(a, b); }
    // a + b less m in the lanes where the sum reaches m (a, b < m).
    static I addmod(I a, I b, I m) {
        const I s = _mm256_add_epi32(a, b);
        return _mm256_sub_epi32(s, _mm256_andnot_si256(_mm256_cmpgt_epi32(m, s), m));
    }
    static V gather(const float* t, I i) {
        return _mm256_mask_i32gather_ps(_mm256_setzero_ps(), t, i, _mm256_castsi256_ps(_mm256_set1_epi32(-1)), 4);
    }
    // The pair (p[0], p[1]) repeated over the lanes.
    static V pairs(const float* p) { return _mm256_castpd_ps(_mm256_broadcast_sd(reinterpret_cast<const double*>(p))); }
    static V set1(float v) { return _mm256_set1_ps(v); }
    static V setr(const float* v) { return _mm256_loadu_ps(v); }
    static V zero() { return _mm256_setzero_ps(); }
    static V fmadd(V a, V b, V c) { return _mm256_fmadd_ps(a, b, c); }
    static V add(V a, V b) { return _mm256_add_ps(a, b); }
    static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
    static V mul(V a, V b) { return _mm256_mul_ps(a, b); }
    static V rev(V v) { return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0)); }
    static V load(const float* p) { return _mm256_loadu_ps(p); }
    // The first n lanes of v to p.
    static void store(float* p, V v, int n) {
        if (n >= K) {
            _mm256_storeu_ps(p, v);
        } else {
            const I m = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), iota());
            _mm256_maskstore_ps(p, m, v);
        }
    }
};
template <>
struct Lanes<double> {
    using V = __m256d;
    using I = __m128i;
    static constexpr int K = 4;
    static I iota() { return _mm_setr_epi32(0, 1, 2, 3); }
    static I set1i(int v) { return _mm_set1_epi32(v); }
    static I addi(I a, I b) { return _mm_add_epi32(a, b); }
    static I mini(I a, I b) { return _mm_min_epi32(a, b); }
    static I addmod(I a, I b, I m) {
        const I s = _mm_add_epi32(a, b);
        return _mm_sub_epi32(s, _mm_andnot_si128(_mm_cmpgt_epi32(m, s), m));
    }
    // Four scalar loads: quicker than the gather instruction for four doubles here.
    static V gather(const double* t, I i) {
        const __m128d a = _mm_loadh_pd(_mm_load_sd(t + _mm_cvtsi128_si32(i)), t + _mm_extract_epi32(i, 1));
        const __m128d b = _mm_loadh_pd(_mm_load_sd(t + _mm_extract_epi32(i, 2)), t + _mm_extract_epi32(i, 3));
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(a), b, 1);
    }
    static V pairs(const double* p) { return _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(p)); }
    static V set1(double v) { return _mm256_set1_pd(v); }
    static V setr(const double* v) { return _mm256_loadu_pd(v); }
    static V zero() { return _mm256_setzero_pd(); }
    static V fmadd(V a, V b, V c) { return _mm256_fmadd_pd(a, b, c); }
    static V add(V a, V b) { return _mm256_add_pd(a, b); }
    static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V rev(V v) { return _mm256_permute4x64_pd(v, 0x1b); }
    static V load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, V v, int n) {
        if (n >= K) {
            _mm256_storeu_pd(p, v);
        } else {
            const __m256i m = _mm256_cmpgt_epi64(_mm256_set1_epi64x(n), _mm256_setr_epi64x(0, 1, 2, 3));
            _mm256_maskstore_pd(p, m, v);
        }
    }
};

// G blocks of the forward sums from block b0 on, their accumulators and indexes held in
// registers while n runs.
template <class T, int G>
void fwd_blocks(const T* w, T c, T* dst, int N, const T* Cos, int b0, T invRoot, T rootRatio) {
    using Ln = Lanes<T>;
    using V = typename Ln::V;
    using I = typename Ln::I;
    constexpr int K = Ln::K;
    const int h = N / 2;
    const I N4 = Ln::set1i(4 * N);
    V acc[G];
    I idx[G], step[G];
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) {
        const int k0 = (b0 + g) * K;
        // Lanes past the end repeat k = N - 1 and are not stored.
        const I k = Ln::mini(Ln::addi(Ln::set1i(k0), Ln::iota()), Ln::set1i(N - 1));
        idx[g] = k;
        step[g] = Ln::addi(k, k);
        // The middle sample of an odd length enters even k with cos(pi k/2).
        T init[K] = {};
        if (N & 1)
            for (int i = 0; i < K; i += 2) init[i] = ((k0 + i) & 3) == 0 ? c : -c;
        acc[g] = Ln::setr(init);
    }
    for (int n = 0; n < h; ++n) {
        const V p = Ln::pairs(w + 2 * n);
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            acc[g] = Ln::fmadd(p, Ln::gather(Cos, idx[g]), acc[g]);
            idx[g] = Ln::addmod(idx[g], step[g], N4);
        }
    }
    const V r = Ln::set1(rootRatio);
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) {
        const int k0 = (b0 + g) * K;
        V scale = r;
        if (k0 == 0) {
            T first[K];
            first[0] = invRoot;
            for (int i = 1; i < K; ++i) first[i] = rootRatio;
            scale = Ln::setr(first);
        }
        Ln::store(dst + k0, Ln::mul(acc[g], scale), N - k0);
    }
}

// Y(k) = sum x(n) Cos[(2n+1)k mod 4N], scaled by s(k) (inverse root at k = 0, root ratio
// after), into dst. w receives the folded pairs (u(n), d(n)); even k sum the u, odd k the d.
// The sums of one block of consecutive k run side by side, each in increasing n with fused
// multiply-adds, its cosines gathered from the table; up to four blocks run together so that
// their chains overlap.
template <class T>
void ownsDCTFwdDirect(const T* src, T* dst, int N, const T* Cos, T* w, T invRoot, T rootRatio) {
    constexpr int K = Lanes<T>::K;
    const int h = N / 2;
    for (int n = 0; n < h; ++n) {
        const T a = src[n], b = src[N - 1 - n];
        w[2 * n] = a + b;
        w[2 * n + 1] = a - b;
    }
    const int blocks = (N + K - 1) / K;
    // The blocks read the folded pairs and the middle sample only, so dst may be src.
    const T c = N & 1 ? src[h] : T(0);
    // Groups of four blocks, or three where five or six remain, so that no block runs alone
    // after a full group.
    for (int b = 0; b < blocks;) {
        switch (blocks - b) {
            case 1: fwd_blocks<T, 1>(w, c, dst, N, Cos, b, invRoot, rootRatio); b += 1; break;
            case 2: fwd_blocks<T, 2>(w, c, dst, N, Cos, b, invRoot, rootRatio); b += 2; break;
            case 3:
            case 5:
            case 6: fwd_blocks<T, 3>(w, c, dst, N, Cos, b, invRoot, rootRatio); b += 3; break;
            default: fwd_blocks<T, 4>(w, c, dst, N, Cos, b, invRoot, rootRatio); b += 4; break;
        }
    }
}

// G blocks of the inverse sums from block b0 on.
template <class T, int G>
void inv_blocks(const T* w, T* dst, int N, const T* Cos, int b0) {
    using Ln = Lanes<T>;
    using V = typename Ln::V;
    using I = typename Ln::I;
    constexpr int K = Ln::K;
    const int half = N / 2;
    const I N4 = Ln::set1i(4 * N);
    V E[G], O[G];
    // The odd and the even k keep indexes of their own, each stepping by 2(2n+1), so that the
    // two chains of index updates run side by side.
    I io[G], ie[G], step[G];
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) {
        const I n = Ln::mini(Ln::addi(Ln::set1i((b0 + g) * K), Ln::iota()), Ln::set1i(half - 1));
        const I s = Ln::addi(Ln::addi(n, n), Ln::set1i(1));
        io[g] = s;
        step[g] = Ln::addi(s, s);
        ie[g] = step[g];
        E[g] = Ln::set1(w[0]);
        O[g] = Ln::zero();
    }
    int k = 1;
    for (; k + 1 < N; k += 2) {
        const V xo = Ln::set1(w[k]), xe = Ln::set1(w[k + 1]);
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            O[g] = Ln::fmadd(xo, Ln::gather(Cos, io[g]), O[g]);
            E[g] = Ln::fmadd(xe, Ln::gather(Cos, ie[g]), E[g]);
            io[g] = Ln::addmod(io[g], step[g], N4);
            ie[g] = Ln::addmod(ie[g], step[g], N4);
        }
    }
    if (k < N) {
        const V xo = Ln::set1(w[k]);
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) O[g] = Ln::fmadd(xo, Ln::gather(Cos, io[g]), O[g]);
    }
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) {
        const int n0 = (b0 + g) * K, n = half - n0 < K ? half - n0 : K;
        Ln::store(dst + n0, Ln::add(E[g], O[g]), n);
        // Outputs N-1-n0 down to N-n0-n, reversed into place.
        if (n == K) {
            Ln::store(dst + N - n0 - K, Ln::rev(Ln::sub(E[g], O[g])), K);
        } else {
            T tmp[K];
            Ln::store(tmp, Ln::sub(E[g], O[g]), K);
            for (int i = 0; i < n; ++i) dst[N - 1 - n0 - i] = tmp[i];
        }
    }
}

// x(n) = sum w(k) Cos[(2n+1)k mod 4N] over coefficients already scaled by s(k): for each n
// below N/2, E over the even k and O over the odd k in increasing k with fused multiply-adds,
// then x(n) = E + O and x(N-1-n) = E - O. One block takes consecutive n side by side.
template <class T>
void ownsDCTInvDirect(const T* w, T* dst, int N, const T* Cos) {
    constexpr int K = Lanes<T>::K;
    const int blocks = (N / 2 + K - 1) / K;
    // Groups of three blocks, or two where four remain, so that no block runs alone after
    // a full group.
    for (int b = 0; b < blocks;) {
        switch (blocks - b) {
            case 1: inv_blocks<T, 1>(w, dst, N, Cos, b); b += 1; break;
            case 2:
            case 4: inv_blocks<T, 2>(w, dst, N, Cos, b); b += 2; break;
            default: inv_blocks<T, 3>(w, dst, N, Cos, b); b += 3; break;
        }
    }
    if (N & 1) {
        T p = T(0), q = T(0);
        for (int k = 0; k < N; k += 4) p += w[k];
        for (int k = 2; k < N; k += 4) q += w[k];
        dst[N / 2] = p - q;
    }
}

}  // namespace

template <class T>
void dct_direct_run(const DCTSpecHeader<T>* h, bool fwd, const T* src, T* dst, T* w) {
    const int N = h->len;
    const T* Cos = h->template at<T>(h->cosOff);
    if (fwd) {
        ownsDCTFwdDirect(src, dst, N, Cos, w, h->invRoot, h->rootRatio);
    } else {
        // w = s(k) X(k): the inverse root at k = 0, the root ratio after.
        w[0] = src[0] * h->invRoot;
        for (int k = 1; k < N; ++k) w[k] = h->rootRatio * src[k];
        ownsDCTInvDirect(w, dst, N, Cos);
    }
}

template void dct_direct_setup<float>(DCTSpecHeader<float>*, qrxs8u*);
template void dct_direct_setup<double>(DCTSpecHeader<double>*, qrxs8u*);
template void dct_direct_run<float>(const DCTSpecHeader<float>*, bool, const float*, float*, float*);
template void dct_direct_run<double>(const DCTSpecHeader<double>*, bool, const double*, double*, double*);

}  // namespace qrxs
