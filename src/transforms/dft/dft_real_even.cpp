// Even-length real DFT: post-processing, pre-processing and their tables (see dft_real_even.h).
//
// A vector step takes P pairs (4 single, 2 double) k .. k+P-1 from the front and their mirrors
// m = n-k-P+1 .. n-k from the back. Complex values stay interleaved; the back register is
// reversed after its load so that lane j holds the mirror of front lane j, and reversed again
// before its store. A step reads and writes only its own two blocks, so the routines run in
// place. The steps stop before the front block would reach the middle; the pairs left over and
// the middle bin are finished by the scalar forms, which compute the same expressions.
#include "transforms/dft/dft_real_even.h"

#include <immintrin.h>

#include <cmath>

namespace qrxs {

namespace {

#define QRXS_REAL_EVEN_INLINE inline __attribute__((always_inline))

template <class T>
QRXS_REAL_EVEN_INLINE T* align64(void* p) {
    return reinterpret_cast<T*>((reinterpret_cast<std::uintptr_t>(p) + 63) & ~std::uintptr_t(63));
}

// Interleaved complex values, P to a register, and the table reads of P consecutive entries.
struct LanesF {
    using T = float;
    using R = __m256;
    static constexpr int P = 4;
    QRXS_REAL_EVEN_INLINE static R load(const float* p) { return _mm256_loadu_ps(p); }
    QRXS_REAL_EVEN_INLINE static void store(float* p, R v) { _mm256_storeu_ps(p, v); }
    QRXS_REAL_EVEN_INLINE static R add(R a, R b) { return _mm256_add_ps(a, b); }
    QRXS_REAL_EVEN_INLINE static R mul(R a, R b) { return _mm256_mul_ps(a, b); }
    // a - b in real lanes, a + b in imaginary lanes.
    QRXS_REAL_EVEN_INLINE static R addsub(R a, R b) { return _mm256_addsub_ps(a, b); }
    // a·b + c in real lanes, a·b - c in imaginary lanes; fmaddsub the reverse.
    QRXS_REAL_EVEN_INLINE static R fmsubadd(R a, R b, R c) { return _mm256_fmsubadd_ps(a, b, c); }
    QRXS_REAL_EVEN_INLINE static R fmaddsub(R a, R b, R c) { return _mm256_fmaddsub_ps(a, b, c); }
    QRXS_REAL_EVEN_INLINE static R conj(R a) {
        return _mm256_xor_ps(a, _mm256_setr_ps(0.f, -0.f, 0.f, -0.f, 0.f, -0.f, 0.f, -0.f));
    }
    QRXS_REAL_EVEN_INLINE static R swap_ri(R a) { return _mm256_permute_ps(a, 0xB1); }
    QRXS_REAL_EVEN_INLINE static R dup_re(R a) { return _mm256_moveldup_ps(a); }
    QRXS_REAL_EVEN_INLINE static R dup_im(R a) { return _mm256_movehdup_ps(a); }
    QRXS_REAL_EVEN_INLINE static R reverse(R a) {
        return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(a), 0x1B));
    }
    // Entries k .. k+3 at t: (first, second) of each, in natural order.
    QRXS_REAL_EVEN_INLINE static R entries(const float* t) { return _mm256_loadu_ps(t); }
    // Entry k of the table.
    static void entry(const float* table, int64_t k, float& first, float& second) {
        first = table[2 * (k - 1)];
        second = table[2 * (k - 1) + 1];
    }
};

struct LanesD {
    using T = double;
    using R = __m256d;
    static constexpr int P = 2;
    QRXS_REAL_EVEN_INLINE static R load(const double* p) { return _mm256_loadu_pd(p); }
    QRXS_REAL_EVEN_INLINE static void store(double* p, R v) { _mm256_storeu_pd(p, v); }
    QRXS_REAL_EVEN_INLINE static R add(R a, R b) { return _mm256_add_pd(a, b); }
    QRXS_REAL_EVEN_INLINE static R mul(R a, R b) { return _mm256_mul_pd(a, b); }
    QRXS_REAL_EVEN_INLINE static R addsub(R a, R b) { return _mm256_addsub_pd(a, b); }
    QRXS_REAL_EVEN_INLINE static R fmsubadd(R a, R b, R c) { return _mm256_fmsubadd_pd(a, b, c); }
    QRXS_REAL_EVEN_INLINE static R fmaddsub(R a, R b, R c) { return _mm256_fmaddsub_pd(a, b, c); }
    QRXS_REAL_EVEN_INLINE static R conj(R a) {
        return _mm256_xor_pd(a, _mm256_setr_pd(0.0, -0.0, 0.0, -0.0));
    }
    QRXS_REAL_EVEN_INLINE static R swap_ri(R a) { return _mm256_permute_pd(a, 0x5); }
    QRXS_REAL_EVEN_INLINE static R dup_re(R a) { return _mm256_movedup_pd(a); }
    QRXS_REAL_EVEN_INLINE static R dup_im(R a) { return _mm256_permute_pd(a, 0xF); }
    QRXS_REAL_EVEN_INLINE static R reverse(R a) { return _mm256_permute4x64_pd(a, 0x4E); }
    // The group of entries k, k+1 (k odd), (first k, first k+1, second k, second k+1), into
    // natural order (first k, second k, first k+1, second k+1).
    QRXS_REAL_EVEN_INLINE static R entries(const double* t) {
        return _mm256_permute4x64_pd(_mm256_loadu_pd(t), 0xD8);
    }
    static void entry(const double* table, int64_t k, double& first, double& second) {
        const double* g = table + 4 * ((k - 1) >> 1);
        first = g[(k - 1) & 1];
        second = g[2 + ((k - 1) & 1)];
    }
};

// ---- one pair, scalar ---------------------------------------------------------------------------
// Z[k] = (kr, ki), Z[m] = (mr, mi); (u, v) = table entry k; results to out at k and m.
template <class T>
QRXS_REAL_EVEN_INLINE void post_pair(T kr, T ki, T mr, T mi, T a, T b, T* outK, T* outM) {
    const T dr = kr - mr, di = ki + mi;
    T er, ei;
    if constexpr (sizeof(T) == 4) er = std::fma(b, dr, a * di);
    else er = std::fma(a, di, b * dr);
    ei = std::fma(b, di, -(a * dr));
    outK[0] = mr + er;
    outK[1] = ei - mi;
    outM[0] = kr - er;
    outM[1] = ei - ki;
}

template <class T>
QRXS_REAL_EVEN_INLINE void pre_pair(T kr, T ki, T mr, T mi, T c, T s, T* outK, T* outM) {
    const T sr = kr + mr, si = ki - mi;
    const T dr = kr - mr, di = ki + mi;
    const T fr = std::fma(s, dr, -(c * di));
    T fi;
    if constexpr (sizeof(T) == 4) fi = std::fma(s, di, c * dr);
    else fi = std::fma(c, dr, s * di);
    outK[0] = sr + fr;
    outK[1] = si + fi;
    outM[0] = sr - fr;
    outM[1] = fi - si;
}

// ---- one vector step ----------------------------------------------------------------------------
// f: Z[k .. k+P-1], g: Z[m] for the same lanes (already reversed); t: entries k .. k+P-1.
template <class V>
QRXS_REAL_EVEN_INLINE void post_step(typename V::R f, typename V::R g, typename V::R t, typename V::R& x,
                                     typename V::R& y) {
    using R = typename V::R;
    const R d = V::addsub(f, g);  // Z[k] - conj(Z[m])
    R e;
    if constexpr (sizeof(typename V::T) == 4) {
        // (b·D.re + r(a·D.im), b·D.im - r(a·D.re))
        e = V::fmsubadd(V::dup_im(t), d, V::mul(V::dup_re(t), V::swap_ri(d)));
    } else {
        // (a·D.im + r(b·D.re), b·D.im - r(a·D.re))
        e = V::fmsubadd(t, V::dup_im(d), V::mul(V::swap_ri(t), V::dup_re(d)));
    }
    x = V::add(V::conj(g), e);     // (Z[m].re + E.re, E.im - Z[m].im)
    y = V::addsub(V::conj(f), e);  // (Z[k].re - E.re, E.im - Z[k].im)
}

template <class V>
QRXS_REAL_EVEN_INLINE void pre_step(typename V::R f, typename V::R g, typename V::R t, typename V::R& x,
                                    typename V::R& y) {
    using R = typename V::R;
    const R s = V::add(f, V::conj(g));  // X[k] + conj(X[m])
    const R d = V::addsub(f, g);        // X[k] - conj(X[m])
    R q;
    if constexpr (sizeof(typename V::T) == 4) {
        // (s·D.re - r(c·D.im), s·D.im + r(c·D.re))
        q = V::fmaddsub(V::dup_im(t), d, V::mul(V::dup_re(t), V::swap_ri(d)));
    } else {
        // (s·D.re - r(c·D.im), c·D.re + r(s·D.im))
        q = V::fmaddsub(V::swap_ri(t), V::dup_re(d), V::mul(t, V::dup_im(d)));
    }
    x = V::add(s, q);
    y = V::addsub(V::conj(s), q);  // (S.re - F.re, F.im - S.im)
}

// Pairs 1 .. (n-1)/2 and, for even n, the middle bin; bin 0 is the caller's.
template <class V, bool Pre>
void pairs(const typename V::T* in, typename V::T* out, int n, const typename V::T* table) {
    using T = typename V::T;
    using R = typename V::R;
    constexpr int P = V::P;
    const int64_t last = (n - 1) / 2;
    int64_t k = 1;
    // Two steps at a time, then one.
    for (; k + 2 * P - 1 <= last; k += 2 * P) {
        const int64_t m0 = n - k - P + 1, m1 = m0 - P;
        const R f0 = V::load(in + 2 * k), f1 = V::load(in + 2 * (k + P));
        const R g0 = V::reverse(V::load(in + 2 * m0)), g1 = V::reverse(V::load(in + 2 * m1));
        const R t0 = V::entries(table + 2 * (k - 1)), t1 = V::entries(table + 2 * (k + P - 1));
        R x0, y0, x1, y1;
        if constexpr (Pre) {
            pre_step<V>(f0, g0, t0, x0, y0);
            pre_step<V>(f1, g1, t1, x1, y1);
        } else {
            post_step<V>(f0, g0, t0, x0, y0);
            post_step<V>(f1, g1, t1, x1, y1);
        }
        V::store(out + 2 * k, x0);
        V::store(out + 2 * (k + P), x1);
        V::store(out + 2 * m0, V::reverse(y0));
        V::store(out + 2 * m1, V::reverse(y1));
    }
    if (k + P - 1 <= last) {
        const int64_t m0 = n - k - P + 1;
        const R f = V::load(in + 2 * k);
        const R g = V::reverse(V::load(in + 2 * m0));
        const R t = V::entries(table + 2 * (k - 1));
        R x, y;
        if constexpr (Pre) pre_step<V>(f, g, t, x, y);
        else post_step<V>(f, g, t, x, y);
        V::store(out + 2 * k, x);
        V::store(out + 2 * m0, V::reverse(y));
        k += P;
    }
    for (; k <= last; ++k) {
        const int64_t m = n - k;
        T u, v;
        V::entry(table, k, u, v);
        const T kr = in[2 * k], ki = in[2 * k + 1], mr = in[2 * m], mi = in[2 * m + 1];
        if constexpr (Pre) pre_pair(kr, ki, mr, mi, u, v, out + 2 * k, out + 2 * m);
        else post_pair(kr, ki, mr, mi, u, v, out + 2 * k, out + 2 * m);
    }
    if ((n & 1) == 0) {
        const int64_t h = n / 2;
        const T re = in[2 * h], im = in[2 * h + 1];
        if constexpr (Pre) {
            out[2 * h] = T(2) * re;
            out[2 * h + 1] = -(T(2) * im);
        } else {
            out[2 * h] = re;
            out[2 * h + 1] = -im;
        }
    }
}

template <class V>
void post(typename V::T* data, int n, const typename V::T* table) {
    using T = typename V::T;
    const T re = data[0], im = data[1];
    data[0] = re + im;
    data[1] = re - im;
    pairs<V, false>(data, data, n, table);
}

template <class V>
void pre(const typename V::T* src, typename V::T* dst, int n, const typename V::T* table) {
    using T = typename V::T;
    const T r0 = src[0], rh = src[1];
    dst[0] = r0 + rh;
    dst[1] = r0 - rh;
    pairs<V, true>(src, dst, n, table);
}

// ---- tables -------------------------------------------------------------------------------------
inline int table_count(int N) { return (N + 3) / 4; }

// Entry k of the post-processing table from twiddle (c, s).
inline void post_entry(float c, float s, float& a, float& b) {
    a = 0.5f * c;
    b = float(0.5 + 0.5 * double(s));  // exact in double, rounded once
}
inline void post_entry(double c, double s, double& a, double& b) {
    a = 0.5 * c;
    b = std::fma(0.5, s, 0.5);
}

template <class T, bool Post>
uint8_t* build_table(int N, const T* tw, void* mem) {
    T* t = align64<T>(mem);
    const int count = table_count(N);
    auto entry = [&](int k, T& first, T& second) {
        const T c = tw[2 * k], s = tw[2 * k + 1];
        if constexpr (Post) {
            post_entry(c, s, first, second);
        } else {
            first = c;
            second = s;
        }
    };
    if constexpr (sizeof(T) == 4) {
        for (int k = 1; k <= count; ++k) entry(k, t[2 * (k - 1)], t[2 * (k - 1) + 1]);
        return reinterpret_cast<uint8_t*>(t) + 8 * int64_t(count);
    } else {
        for (int k = 1; k <= count; k += 2) {
            T* g = t + 2 * (k - 1);
            entry(k, g[0], g[2]);
            entry(k + 1, g[1], g[3]);
        }
        return reinterpret_cast<uint8_t*>(t) + 16 * int64_t(count) + 16;
    }
}

}  // namespace

uint8_t* ownsDFTRealPostTable_32f(int N, const float* twiddles, void* mem) {
    return build_table<float, true>(N, twiddles, mem);
}
uint8_t* ownsDFTRealPreTable_32f(int N, const float* twiddles, void* mem) {
    return build_table<float, false>(N, twiddles, mem);
}
uint8_t* ownsDFTRealPostTable_64f(int N, const double* twiddles, void* mem) {
    return build_table<double, true>(N, twiddles, mem);
}
uint8_t* ownsDFTRealPreTable_64f(int N, const double* twiddles, void* mem) {
    return build_table<double, false>(N, twiddles, mem);
}

void ownsDFTRealPostFwd_32f(float* data, int n, const float* postTable) {
    post<LanesF>(data, n, postTable);
}
void ownsDFTRealPostFwd_64f(double* data, int n, const double* postTable) {
    post<LanesD>(data, n, postTable);
}
void ownsDFTRealPreInv_32f(const float* src, float* dst, int n, const float* preTable) {
    pre<LanesF>(src, dst, n, preTable);
}
void ownsDFTRealPreInv_64f(const double* src, double* dst, int n, const double* preTable) {
    pre<LanesD>(src, dst, n, preTable);
}

}  // namespace qrxs
