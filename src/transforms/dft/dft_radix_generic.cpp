// Radix-2 twiddled and last passes, and the generic kernels of an odd radix p (the primes from
// 17 on that have no kernel of their own), forward and inverse, single and double precision.
//
// The generic p-point butterfly pairs the rows, S_j = y_j + y_(p-j) and D_j = y_j - y_(p-j)
// for j = 1 .. P = (p-1)/2, and forms both outputs k and p-k from one pass over the pairs:
// A_k = y_0 + Σ cos(2π·jk/p)·S_j and B_k = Σ (-sin(2π·jk/p))·D_j, X_k = A_k ± i·B_k. The angle
// index jk mod p is carried from term to term without a division: through the generic table's
// index part (2·(i mod p) for i < 2p) on blocked data, by one scalar addition per term on
// interleaved data, where the lanes are independent transforms or columns.
// The order of every sum is fixed by the data layout, so a result does not
// depend on the vector width that computed it.
//
// Positions count complex values. In the blocked layout (a pass whose count is a multiple of
// G, 4 single or 2 double) value q has its real part at element 2G·(q/G) + q%G and its
// imaginary part G elements later; otherwise values are interleaved (re, im) pairs.
#include <immintrin.h>

#include <cstring>
#include <type_traits>

#include "transforms/dft/dft.h"
#include "transforms/dft/dft_butterfly.h"
#include "simd/opaque.h"

namespace qrxs {

namespace {

template <class T>
inline constexpr int kGroup = sizeof(T) == 4 ? 4 : 2;

template <class T>
inline T* re_at(T* base, bool blocked, int64_t q) {
    constexpr int G = kGroup<T>;
    return blocked ? base + 2 * G * (q / G) + q % G : base + 2 * q;
}

// A rounded product the vectoriser cannot see through: GCC 12 turns pairs of the form
// (p - q, r + s) of products into one fused multiply-add/subtract despite -ffp-contract=off.
template <class T>
inline T rounded(T v) {
    simd::opaque(v);
    return v;
}

// y = v·w forward, v·conj(w) inverse, each product rounded before the sum.
template <bool Inv, class T>
inline void twiddle(T vr, T vi, T wr, T wi, T& yr, T& yi) {
    if (!Inv) {
        yr = rounded(vr * wr) - rounded(vi * wi);
        yi = rounded(vi * wr) + rounded(vr * wi);
    } else {
        yr = rounded(vr * wr) + rounded(vi * wi);
        yi = rounded(vi * wr) - rounded(vr * wi);
    }
}

// NG groups of G values in the lanes of one vector.
template <class T, int NG>
struct GroupVec;
template <>
struct GroupVec<float, 1> {
    typedef float type __attribute__((vector_size(16)));
};
template <>
struct GroupVec<float, 2> {
    typedef float type __attribute__((vector_size(32)));
};
template <>
struct GroupVec<double, 1> {
    typedef double type __attribute__((vector_size(16)));
};
template <>
struct GroupVec<double, 2> {
    typedef double type __attribute__((vector_size(32)));
};

// A vector of NG groups from G values at a (and G values at b for the second group), and back.
template <class T, int NG>
inline typename GroupVec<T, NG>::type load_groups(const T* a, const T* b) {
    if constexpr (sizeof(T) == 4) {
        if constexpr (NG == 1) return _mm_loadu_ps(a);
        else return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(a)), _mm_loadu_ps(b), 1);
    } else {
        if constexpr (NG == 1) return _mm_loadu_pd(a);
        else return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(a)), _mm_loadu_pd(b), 1);
    }
}
template <class T, class V>
inline void store_groups(T* a, T* b, V v) {
    if constexpr (sizeof(T) == 4) {
        if constexpr (sizeof(V) == 16) {
            _mm_storeu_ps(a, v);
        } else {
            _mm_storeu_ps(a, _mm256_castps256_ps128(v));
            _mm_storeu_ps(b, _mm256_extractf128_ps(v, 1));
        }
    } else {
        if constexpr (sizeof(V) == 16) {
            _mm_storeu_pd(a, v);
        } else {
            _mm_storeu_pd(a, _mm256_castpd256_pd128(v));
            _mm_storeu_pd(b, _mm256_extractf128_pd(v, 1));
        }
    }
}

// The p-point butterfly of 2G independent transforms, one per lane: rows yr/yi[j] hold
// element j of every transform (y_0 is never multiplied), outputs through out(k, re, im). Each
// lane repeats the scalar order of the pair sums exactly: single precision sums the odd j into
// a sum started from y_0 (0 for the sine sums) and the even j into a second from 0, joins the
// two after the last pair and adds an odd last term after that; double precision sums in
// ascending j. The angle index j·k mod p is one scalar for all lanes, so every term takes a
// broadcast table pair and no gather.
template <bool Inv, class T, class Out>
void butterfly_lanes(const typename GroupVec<T, 2>::type* yr, const typename GroupVec<T, 2>::type* yi,
                     int p, const uint8_t* table, Out out) {
    using V = typename GroupVec<T, 2>::type;
    const int P = (p - 1) / 2;
    const T* tab = reinterpret_cast<const T*>(table);
    V S[4 * 74];  // pair records S.re, S.im, D.re, D.im for j = 1 .. P (p is at most 149)
    for (int j = 1; j <= P; ++j) {
        V* r = S + 4 * (j - 1);
        r[0] = yr[j] + yr[p - j];
        r[1] = yi[j] + yi[p - j];
        r[2] = yr[j] - yr[p - j];
        r[3] = yi[j] - yi[p - j];
    }
    V X0r = yr[0], X0i = yi[0];
    for (int j = 1; j <= P; ++j) {
        X0r += S[4 * (j - 1)];
        X0i += S[4 * (j - 1) + 1];
    }
    constexpr bool two = sizeof(T) == 4;
    const int hp = two ? P & ~1 : P;
    for (int k = 1; k <= P; ++k) {
        V ar = yr[0], ai = yi[0], br = V{}, bi = V{};
        V ar2 = V{}, ai2 = V{}, br2 = V{}, bi2 = V{};
        int m = k;
        auto term = [&](int j, V& tcr, V& tci, V& tsr, V& tsi) {
            const T cs = tab[2 * m], sn = tab[2 * m + 1];
            const V* r = S + 4 * (j - 1);
            tcr = rounded(cs * r[0]);
            tci = rounded(cs * r[1]);
            tsr = rounded(sn * r[2]);
            tsi = rounded(sn * r[3]);
            m += k;
            if (m >= p) m -= p;
        };
        for (int j = 1; j <= hp; ++j) {
            V tcr, tci, tsr, tsi;
            term(j, tcr, tci, tsr, tsi);
            if (two && (j & 1) == 0) {
                ar2 += tcr;
                ai2 += tci;
                br2 += tsr;
                bi2 += tsi;
            } else {
                ar += tcr;
                ai += tci;
                br += tsr;
                bi += tsi;
            }
        }
        if (two) {
            if (P >= 2) {
                ar += ar2;
                ai += ai2;
                br += br2;
                bi += bi2;
            }
            if (P & 1) {
                V tcr, tci, tsr, tsi;
                term(P, tcr, tci, tsr, tsi);
                ar += tcr;
                ai += tci;
                br += tsr;
                bi += tsi;
            }
        }
        // Forward X_k = A + i·B, X_(p-k) = A - i·B; the inverse exchanges the two.
        if (!Inv) {
            out(k, ar - bi, ai + br);
            out(p - k, ar + bi, ai - br);
        } else {
            out(k, ar + bi, ai - br);
            out(p - k, ar - bi, ai + br);
        }
    }
    out(0, X0r, X0i);
}

// The lanes of a vector, one by one.
template <class T, class V, class F>
inline void each_lane(V re, V im, int nl, F f) {
    constexpr int L = sizeof(V) / sizeof(T);
    alignas(32) T a[L], b[L];
    std::memcpy(a, &re, sizeof a);
    std::memcpy(b, &im, sizeof b);
    for (int l = 0; l < nl; ++l) f(l, a[l], b[l]);
}

template <bool Inv, class T>
void generic_first(const T* srcRe, const T* srcIm, int64_t reStep, int stride, T* work, int p,
                   int n, const uint8_t* table) {
    // srcRe[e·reStep] and srcIm[e·reStep] are the parts of element e; 2G transforms per step,
    // the lanes past the last transform computed on zeros and dropped.
    using V = typename GroupVec<T, 2>::type;
    constexpr int L = sizeof(V) / sizeof(T);
    V yr[149], yi[149];
    for (int t0 = 0; t0 < n; t0 += L) {
        const int nl = n - t0 < L ? n - t0 : L;
        for (int j = 0; j < p; ++j) {
            yr[j] = V{};
            yi[j] = V{};
            for (int l = 0; l < nl; ++l) {
                const int64_t e = int64_t(t0 + l) * stride + int64_t(j) * n * stride;
                yr[j][l] = srcRe[e * reStep];
                yi[j][l] = srcIm[e * reStep];
            }
        }
        butterfly_lanes<Inv, T>(yr, yi, p, table, [&](int k, V re, V im) {
            each_lane<T>(re, im, nl, [&](int l, T r, T i) {
                T* o = work + 2 * int64_t(t0 + l) * p;
                o[2 * k] = r;
                o[2 * k + 1] = i;
            });
        });
    }
}

// Groups g .. g + NG - 1 of one block of p rows of c values in the blocked layout, one column
// per lane. Each lane follows the scalar sequence of its column: single precision sums the
// cosine terms in ascending order from y_0, double precision from 0 and adds y_0 last.
// out(q, re, im) stores the NG·G values from position q (a multiple of G).
template <int NG, bool Inv, class T, class Out>
void blocked_groups(const T* in, int p, int c, int g, const uint8_t* table, const T* tw, Out out) {
    constexpr int G = kGroup<T>;
    using V = typename GroupVec<T, NG>::type;
    const int P = (p - 1) / 2;
    const T* tab = reinterpret_cast<const T*>(table);
    const uint32_t* idx = reinterpret_cast<const uint32_t*>(tab + 2 * p);
    // Pair records S.re, S.im, D.re, D.im for j = 1 .. P (p is at most 149).
    V S[4 * 74];
    auto load = [&](int j, V& re, V& im) {
        // Group g + 1 follows group g by 2G elements in the data and by p twiddle entries.
        const T* v = in + 2 * G * (int64_t(j) * (c / G) + g);
        const V vr = load_groups<T, NG>(v, v + 2 * G), vi = load_groups<T, NG>(v + G, v + 3 * G);
        if (j == 0) {
            re = vr;
            im = vi;
            return;
        }
        const T* e = tw + 2 * G * (int64_t(g) * p + j);
        const V wr = load_groups<T, NG>(e, e + 2 * G * p), wi = load_groups<T, NG>(e + G, e + 2 * G * p + G);
        if (!Inv) {
            re = vr * wr - vi * wi;
            im = vi * wr + vr * wi;
        } else {
            re = vr * wr + vi * wi;
            im = vi * wr - vr * wi;
        }
    };
    V y0r, y0i;
    load(0, y0r, y0i);
    for (int j = 1; j <= P; ++j) {
        V ar, ai, br, bi;
        load(j, ar, ai);
        load(p - j, br, bi);
        V* r = S + 4 * (j - 1);
        r[0] = ar + br;
        r[1] = ai + bi;
        r[2] = ar - br;
        r[3] = ai - bi;
    }
    V X0r = y0r, X0i = y0i;
    for (int j = 1; j <= P; ++j) {
        X0r += S[4 * (j - 1)];
        X0i += S[4 * (j - 1) + 1];
    }
    const int64_t col = int64_t(G) * g;
    for (int k = 1; k <= P; ++k) {
        V Ar, Ai;
        if constexpr (sizeof(T) == 4) Ar = y0r, Ai = y0i;
        else Ar = V{}, Ai = V{};
        V Br = V{}, Bi = V{};
        uint32_t m = uint32_t(k);
        for (int j = 1; j <= P; ++j) {
            const T cs = tab[2 * m], sn = tab[2 * m + 1];
            const V* r = S + 4 * (j - 1);
            Ar += cs * r[0];
            Ai += cs * r[1];
            Br += sn * r[2];
            Bi += sn * r[3];
            m = idx[m + k] >> 1;
        }
        if constexpr (sizeof(T) == 8) Ar += y0r, Ai += y0i;
        if (!Inv) {
            out(int64_t(k) * c + col, Ar - Bi, Ai + Br);
            out(int64_t(p - k) * c + col, Ar + Bi, Ai - Br);
        } else {
            out(int64_t(k) * c + col, Ar + Bi, Ai - Br);
            out(int64_t(p - k) * c + col, Ar - Bi, Ai + Br);
        }
    }
    out(col, X0r, X0i);
}

// A whole block in the blocked layout, two groups per step.
template <bool Inv, class T, class Out>
void blocked_block(const T* in, int p, int c, const uint8_t* table, const T* tw, Out out) {
    const int groups = c / kGroup<T>;
    int g = 0;
    for (; g + 2 <= groups; g += 2) blocked_groups<2, Inv>(in, p, c, g, table, tw, out);
    if (g < groups) blocked_groups<1, Inv>(in, p, c, g, table, tw, out);
}

// One block on interleaved data, 2G columns per step (the lanes past the last column computed
// on zeros and dropped); column 0 takes no twiddles. The twiddled rows are formed in scalars,
// the butterflies in the lanes.
template <bool Inv, class T, class Out>
void interleaved_block(const T* in, int p, int c, const uint8_t* table, const T* tw, Out out) {
    using V = typename GroupVec<T, 2>::type;
    constexpr int L = sizeof(V) / sizeof(T);
    V yr[149], yi[149];
    for (int m0 = 0; m0 < c; m0 += L) {
        const int nl = c - m0 < L ? c - m0 : L;
        for (int j = 0; j < p; ++j) {
            yr[j] = V{};
            yi[j] = V{};
            for (int l = 0; l < nl; ++l) {
                const int m = m0 + l;
                const T* v = in + 2 * (int64_t(j) * c + m);
                if (j == 0 || m == 0) {
                    yr[j][l] = v[0];
                    yi[j][l] = v[1];
                } else {
                    const T* e = tw + 2 * (int64_t(m) * p + j);
                    T r, i;
                    twiddle<Inv>(v[0], v[1], e[0], e[1], r, i);
                    yr[j][l] = r;
                    yi[j][l] = i;
                }
            }
        }
        butterfly_lanes<Inv, T>(yr, yi, p, table, [&](int k, V re, V im) {
            each_lane<T>(re, im, nl, [&](int l, T r, T i) { out(int64_t(k) * c + m0 + l, r, i); });
        });
    }
}

template <bool Inv, class T>
void generic_twiddled(const T* in, T* out, int p, int c, const uint8_t* table,
                      const T* tw) {
    // Each column or group is read whole before its outputs are written, so out may equal in.
    constexpr int G = kGroup<T>;
    if (c % G == 0) {
        blocked_block<Inv>(in, p, c, table, tw, [&](int64_t q, auto re, auto im) {
            // q is a multiple of G: its group starts at element 2q, the next one 2G later.
            T* o = out + 2 * q;
            store_groups(o, o + 2 * G, re);
            store_groups(o + G, o + 3 * G, im);
        });
    } else {
        interleaved_block<Inv>(in, p, c, table, tw, [&](int64_t q, T re, T im) {
            out[2 * q] = re;
            out[2 * q + 1] = im;
        });
    }
}

template <bool Inv, class T>
void generic_last(const T* work, T* dstRe, T* dstIm, int p, int c, const uint8_t* table,
                  const T* tw) {
    constexpr int G = kGroup<T>;
    if (c % G == 0) {
        blocked_block<Inv>(work, p, c, table, tw, [&](int64_t q, auto re, auto im) {
            store_groups(dstRe + q, dstRe + q + G, re);
            store_groups(dstIm + q, dstIm + q + G, im);
        });
    } else {
        interleaved_block<Inv>(work, p, c, table, tw, [&](int64_t q, T re, T im) {
            dstRe[q] = re;
            dstIm[q] = im;
        });
    }
}

// Radix 2 on blocked data: out[m] = a[m] + t, out[c + m] = a[m] - t, t = v[m]·w(1, m).
template <bool Inv, class T, class Out>
void radix2_block(const T* in, int c, const T* tw, Out out) {
    constexpr int G = kGroup<T>;
    for (int g = 0; g < c / G; ++g)
        for (int l = 0; l < G; ++l) {
            const int m = G * g + l;
            const T* a = re_at(in, true, m);
            const T* v = re_at(in, true, int64_t(c) + m);
            const T* w = tw + 2 * G * g + l;
            T tr, ti;
            twiddle<Inv>(v[0], v[G], w[0], w[G], tr, ti);
            out(m, a[0] + tr, a[G] + ti, a[0] - tr, a[G] - ti);
        }
}

template <bool Inv, class T>
void radix2_twiddled(const T* in, T* out, int c, int nBlocks, const T* tw) {
    constexpr int G = kGroup<T>;
    if (nBlocks <= 0) {
        // One block stored as interleaved pairs: a group's G values fill the same bytes as
        // their blocked group, so the group is computed whole before it is stored.
        for (int g = 0; g < c / G; ++g) {
            T lo[2 * G], hi[2 * G];
            for (int l = 0; l < G; ++l) {
                const int m = G * g + l;
                const T* a = re_at(in, true, m);
                const T* v = re_at(in, true, int64_t(c) + m);
                const T* w = tw + 2 * G * g + l;
                T tr, ti;
                twiddle<Inv>(v[0], v[G], w[0], w[G], tr, ti);
                lo[2 * l] = a[0] + tr;
                lo[2 * l + 1] = a[G] + ti;
                hi[2 * l] = a[0] - tr;
                hi[2 * l + 1] = a[G] - ti;
            }
            T* o0 = out + 2 * int64_t(G) * g;
            T* o1 = out + 2 * (int64_t(c) + G * g);
            for (int i = 0; i < 2 * G; ++i) {
                o0[i] = lo[i];
                o1[i] = hi[i];
            }
        }
        return;
    }
    for (int b = 0; b < nBlocks; ++b) {
        const T* ib = in + 4 * int64_t(b) * c;
        T* ob = out + 4 * int64_t(b) * c;
        radix2_block<Inv>(ib, c, tw, [&](int m, T r0, T i0, T r1, T i1) {
            T* o0 = re_at(ob, true, m);
            T* o1 = re_at(ob, true, int64_t(c) + m);
            o0[0] = r0;
            o0[G] = i0;
            o1[0] = r1;
            o1[G] = i1;
        });
    }
}

template <bool Inv, class T>
void radix2_last(const T* work, T* dstRe, T* dstIm, int c, const T* tw) {
    radix2_block<Inv>(work, c, tw, [&](int m, T r0, T i0, T r1, T i1) {
        dstRe[m] = r0;
        dstIm[m] = i0;
        dstRe[c + m] = r1;
        dstIm[c + m] = i1;
    });
}

template <class C>
inline auto* flt(C* p) {
    if constexpr (std::is_const_v<C>) return reinterpret_cast<const decltype(p->re)*>(p);
    else return reinterpret_cast<decltype(p->re)*>(p);
}

}  // namespace

#define QRXS_DFT_GENERIC_DEFS(D, INV)                                                              \
    void ownsDFT##D##Radix2Twiddled_32fc(const qrxs32fc* in, qrxs32fc* out, int c, int nBlocks,    \
                                         const qrxs32f* tw) {                                      \
        radix2_twiddled<INV>(flt(in), flt(out), c, nBlocks, tw);                                   \
    }                                                                                              \
    void ownsDFT##D##Radix2Twiddled_64fc(const qrxs64fc* in, qrxs64fc* out, int c, int nBlocks,    \
                                         const qrxs64f* tw) {                                      \
        radix2_twiddled<INV>(flt(in), flt(out), c, nBlocks, tw);                                   \
    }                                                                                              \
    void ownsDFT##D##Radix2Last_C_32f(const qrxs32fc* work, qrxs32f* dstRe, qrxs32f* dstIm, int c, \
                                      const qrxs32f* tw) {                                         \
        radix2_last<INV>(flt(work), dstRe, dstIm, c, tw);                                          \
    }                                                                                              \
    void ownsDFT##D##Radix2Last_C_64f(const qrxs64fc* work, qrxs64f* dstRe, qrxs64f* dstIm, int c, \
                                      const qrxs64f* tw) {                                         \
        radix2_last<INV>(flt(work), dstRe, dstIm, c, tw);                                          \
    }                                                                                              \
    void ownsDFT##D##RadixAnyFirst_32fc(const qrxs32fc* src, int stride, qrxs32fc* work, int p,    \
                                        int n, const uint8_t* table, void*)   {                    \
        generic_first<INV>(flt(src), flt(src) + 1, 2, stride, flt(work), p, n, table);             \
    }                                                                                              \
    void ownsDFT##D##RadixAnyFirst_64fc(const qrxs64fc* src, int stride, qrxs64fc* work, int p,    \
                                        int n, const uint8_t* table, void*)   {                    \
        generic_first<INV>(flt(src), flt(src) + 1, 2, stride, flt(work), p, n, table);             \
    }                                                                                              \
    void ownsDFT##D##RadixAnyFirst_C_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, int stride,   \
                                         qrxs32fc* work, int p, int n, const uint8_t* table,       \
                                         void*)   {                                                \
        generic_first<INV>(srcRe, srcIm, 1, stride, flt(work), p, n, table);                       \
    }                                                                                              \
    void ownsDFT##D##RadixAnyFirst_C_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, int stride,   \
                                         qrxs64fc* work, int p, int n, const uint8_t* table,       \
                                         void*)   {                                                \
        generic_first<INV>(srcRe, srcIm, 1, stride, flt(work), p, n, table);                       \
    }                                                                                              \
    void ownsDFT##D##RadixAnyTwiddled_32fc(const qrxs32fc* in, qrxs32fc* out, int p, int c,        \
                                           const uint8_t* table, const qrxs32f* tw,                \
                                           void*) {                                                \
        generic_twiddled<INV>(flt(in), flt(out), p, c, table, tw);                                 \
    }                                                                                              \
    void ownsDFT##D##RadixAnyTwiddled_64fc(const qrxs64fc* in, qrxs64fc* out, int p, int c,        \
                                           const uint8_t* table, const qrxs64f* tw,                \
                                           void*) {                                                \
        generic_twiddled<INV>(flt(in), flt(out), p, c, table, tw);                                 \
    }                                                                                              \
    void ownsDFT##D##RadixAnyLast_C_32f(const qrxs32fc* work, qrxs32f* dstRe, qrxs32f* dstIm,      \
                                        int p, int c, const uint8_t* table, const qrxs32f* tw,     \
                                        void*) {                                                   \
        generic_last<INV>(flt(work), dstRe, dstIm, p, c, table, tw);                               \
    }                                                                                              \
    void ownsDFT##D##RadixAnyLast_C_64f(const qrxs64fc* work, qrxs64f* dstRe, qrxs64f* dstIm,      \
                                        int p, int c, const uint8_t* table, const qrxs64f* tw,     \
                                        void*) {                                                   \
        generic_last<INV>(flt(work), dstRe, dstIm, p, c, table, tw);                               \
    }
QRXS_DFT_GENERIC_DEFS(Fwd, false)
QRXS_DFT_GENERIC_DEFS(Inv, true)
#undef QRXS_DFT_GENERIC_DEFS

}  // namespace qrxs
