// Radix-2 twiddled and last passes, and the generic kernels of an odd radix p (the primes from
// 17 on that have no kernel of their own), forward and inverse, single and double precision.
//
// The generic p-point butterfly pairs the rows, S_j = y_j + y_(p-j) and D_j = y_j - y_(p-j)
// for j = 1 .. P = (p-1)/2, and forms both outputs k and p-k from one pass over the pairs:
// A_k = y_0 + Σ cos(2π·jk/p)·S_j and B_k = Σ (-sin(2π·jk/p))·D_j, X_k = A_k ± i·B_k. The angle
// index walks the generic table's index part, which holds 2·(i mod p) for i < 2p, so no
// division is needed. The order of every sum is fixed by the data layout (see SumOrder), so a
// result does not depend on the path that computed it.
//
// Positions count complex values. In the blocked layout (a pass whose count is a multiple of
// G, 4 single or 2 double) value q has its real part at element 2G·(q/G) + q%G and its
// imaginary part G elements later; otherwise values are interleaved (re, im) pairs.
#include <type_traits>

#include "transforms/dft/dft.h"

namespace qrxs {

namespace {

template <class T>
inline constexpr int kGroup = sizeof(T) == 4 ? 4 : 2;

template <class T>
inline T* re_at(T* base, bool blocked, int64_t q) {
    constexpr int G = kGroup<T>;
    return blocked ? base + 2 * G * (q / G) + q % G : base + 2 * q;
}
template <class T>
inline int64_t im_step(bool blocked) {
    return blocked ? kGroup<T> : 1;
}

// Summation orders of the butterfly's cosine and sine sums:
//   TwoSums   odd j into a sum started from y_0 (0 for B), even j into a second from 0; they
//             join after the last pair and an odd last term is added after that
//   Ascending one sum in ascending j started from y_0 (0 for B)
//   HeadLast  the cosine terms in ascending j from 0, y_0 added last; B ascending
enum class SumOrder { TwoSums, Ascending, HeadLast };

template <class T>
inline SumOrder sum_order(bool blocked) {
    if constexpr (sizeof(T) == 4) return blocked ? SumOrder::Ascending : SumOrder::TwoSums;
    else return blocked ? SumOrder::HeadLast : SumOrder::Ascending;
}

template <class T, class Term>
inline T sum(SumOrder order, T y0, int P, Term term) {
    if (order == SumOrder::TwoSums) {
        T a = y0, b = T(0);
        int j = 1;
        for (; j + 1 <= P; j += 2) {
            a += term(j);
            b += term(j + 1);
        }
        if (P >= 2) a += b;
        if (j == P) a += term(P);
        return a;
    }
    if (order == SumOrder::Ascending) {
        T a = y0;
        for (int j = 1; j <= P; ++j) a += term(j);
        return a;
    }
    T a = T(0);
    for (int j = 1; j <= P; ++j) a += term(j);
    return a + y0;
}

// The p-point butterfly on yr/yi (p values; y_0 is never multiplied), outputs through
// out(k, re, im). scratch holds 4·P values: S.re, S.im, D.re, D.im per pair.
template <bool Inv, class T, class Out>
void butterfly(const T* yr, const T* yi, int p, const uint8_t* table, SumOrder order, T* scratch,
               Out out) {
    const int P = (p - 1) / 2;
    const T* tab = reinterpret_cast<const T*>(table);
    const uint32_t* idx = reinterpret_cast<const uint32_t*>(tab + 2 * p);
    T* S = scratch - 4;
    T X0r = yr[0], X0i = yi[0];
    for (int j = 1; j <= P; ++j) {
        S[4 * j] = yr[j] + yr[p - j];
        S[4 * j + 1] = yi[j] + yi[p - j];
        S[4 * j + 2] = yr[j] - yr[p - j];
        S[4 * j + 3] = yi[j] - yi[p - j];
    }
    for (int j = 1; j <= P; ++j) {
        X0r += S[4 * j];
        X0i += S[4 * j + 1];
    }
    T cr[80], ci[80], sr[80], si[80];
    for (int k = 1; k <= P; ++k) {
        uint32_t m = uint32_t(k);
        for (int j = 1; j <= P; ++j) {
            const T c = tab[2 * m], s = tab[2 * m + 1];
            cr[j] = c * S[4 * j];
            ci[j] = c * S[4 * j + 1];
            sr[j] = s * S[4 * j + 2];
            si[j] = s * S[4 * j + 3];
            m = idx[m + k] >> 1;
        }
        const T Ar = sum(order, yr[0], P, [&](int j) { return cr[j]; });
        const T Ai = sum(order, yi[0], P, [&](int j) { return ci[j]; });
        const SumOrder bOrder = order == SumOrder::HeadLast ? SumOrder::Ascending : order;
        const T Br = sum(bOrder, T(0), P, [&](int j) { return sr[j]; });
        const T Bi = sum(bOrder, T(0), P, [&](int j) { return si[j]; });
        // Forward X_k = A + i·B, X_(p-k) = A - i·B; the inverse exchanges the two.
        if (!Inv) {
            out(k, Ar - Bi, Ai + Br);
            out(p - k, Ar + Bi, Ai - Br);
        } else {
            out(k, Ar + Bi, Ai - Br);
            out(p - k, Ar - Bi, Ai + Br);
        }
    }
    out(0, X0r, X0i);
}

// y = v·w forward, v·conj(w) inverse, each product rounded before the sum.
template <bool Inv, class T>
inline void twiddle(T vr, T vi, T wr, T wi, T& yr, T& yi) {
    if (!Inv) {
        yr = vr * wr - vi * wi;
        yi = vi * wr + vr * wi;
    } else {
        yr = vr * wr + vi * wi;
        yi = vi * wr - vr * wi;
    }
}

template <bool Inv, class T>
void generic_first(const T* srcRe, const T* srcIm, int64_t reStep, int stride, T* work, int p,
                   int n, const uint8_t* table, void* scratch) {
    // srcRe[e·reStep] and srcIm[e·reStep] are the parts of element e.
    T yr[160], yi[160];
    for (int t = 0; t < n; ++t) {
        for (int j = 0; j < p; ++j) {
            const int64_t e = int64_t(t) * stride + int64_t(j) * n * stride;
            yr[j] = srcRe[e * reStep];
            yi[j] = srcIm[e * reStep];
        }
        T* o = work + 2 * int64_t(t) * p;
        butterfly<Inv>(yr, yi, p, table, sum_order<T>(false), static_cast<T*>(scratch),
                       [&](int k, T re, T im) {
                           o[2 * k] = re;
                           o[2 * k + 1] = im;
                       });
    }
}

// One block of p rows of c values: twiddles, then the butterfly down every column. Out(q, re,
// im) stores output position q.
template <bool Inv, class T, class Out>
void generic_block(const T* in, int p, int c, const uint8_t* table, const T* tw, void* scratch,
                   Out out) {
    constexpr int G = kGroup<T>;
    const bool blocked = c % G == 0;
    const int64_t ims = im_step<T>(blocked);
    T yr[160], yi[160];
    for (int m = 0; m < c; ++m) {
        for (int j = 0; j < p; ++j) {
            const T* v = re_at(in, blocked, int64_t(j) * c + m);
            if (j == 0 || (!blocked && m == 0)) {
                yr[j] = v[0];
                yi[j] = v[ims];
            } else if (blocked) {
                const T* e = tw + 2 * G * (int64_t(m / G) * p + j) + m % G;
                twiddle<Inv>(v[0], v[ims], e[0], e[G], yr[j], yi[j]);
            } else {
                const T* e = tw + 2 * (int64_t(m) * p + j);
                twiddle<Inv>(v[0], v[ims], e[0], e[1], yr[j], yi[j]);
            }
        }
        butterfly<Inv>(yr, yi, p, table, sum_order<T>(blocked), static_cast<T*>(scratch),
                       [&](int k, T re, T im) { out(int64_t(k) * c + m, re, im); });
    }
}

template <bool Inv, class T>
void generic_twiddled(const T* in, T* out, int p, int c, const uint8_t* table, const T* tw,
                      void* scratch) {
    // Each column is read whole before its outputs are written, so out may equal in.
    const bool blocked = c % kGroup<T> == 0;
    const int64_t ims = im_step<T>(blocked);
    generic_block<Inv>(in, p, c, table, tw, scratch, [&](int64_t q, T re, T im) {
        T* o = re_at(out, blocked, q);
        o[0] = re;
        o[ims] = im;
    });
}

template <bool Inv, class T>
void generic_last(const T* work, T* dstRe, T* dstIm, int p, int c, const uint8_t* table,
                  const T* tw, void* scratch) {
    generic_block<Inv>(work, p, c, table, tw, scratch, [&](int64_t q, T re, T im) {
        dstRe[q] = re;
        dstIm[q] = im;
    });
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
                                        int n, const uint8_t* table, void* scratch) {              \
        generic_first<INV>(flt(src), flt(src) + 1, 2, stride, flt(work), p, n, table, scratch);    \
    }                                                                                              \
    void ownsDFT##D##RadixAnyFirst_64fc(const qrxs64fc* src, int stride, qrxs64fc* work, int p,    \
                                        int n, const uint8_t* table, void* scratch) {              \
        generic_first<INV>(flt(src), flt(src) + 1, 2, stride, flt(work), p, n, table, scratch);    \
    }                                                                                              \
    void ownsDFT##D##RadixAnyFirst_C_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, int stride,   \
                                         qrxs32fc* work, int p, int n, const uint8_t* table,       \
                                         void* scratch) {                                          \
        generic_first<INV>(srcRe, srcIm, 1, stride, flt(work), p, n, table, scratch);              \
    }                                                                                              \
    void ownsDFT##D##RadixAnyFirst_C_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, int stride,   \
                                         qrxs64fc* work, int p, int n, const uint8_t* table,       \
                                         void* scratch) {                                          \
        generic_first<INV>(srcRe, srcIm, 1, stride, flt(work), p, n, table, scratch);              \
    }                                                                                              \
    void ownsDFT##D##RadixAnyTwiddled_32fc(const qrxs32fc* in, qrxs32fc* out, int p, int c,        \
                                           const uint8_t* table, const qrxs32f* tw,                \
                                           void* scratch) {                                        \
        generic_twiddled<INV>(flt(in), flt(out), p, c, table, tw, scratch);                        \
    }                                                                                              \
    void ownsDFT##D##RadixAnyTwiddled_64fc(const qrxs64fc* in, qrxs64fc* out, int p, int c,        \
                                           const uint8_t* table, const qrxs64f* tw,                \
                                           void* scratch) {                                        \
        generic_twiddled<INV>(flt(in), flt(out), p, c, table, tw, scratch);                        \
    }                                                                                              \
    void ownsDFT##D##RadixAnyLast_C_32f(const qrxs32fc* work, qrxs32f* dstRe, qrxs32f* dstIm,      \
                                        int p, int c, const uint8_t* table, const qrxs32f* tw,     \
                                        void* scratch) {                                           \
        generic_last<INV>(flt(work), dstRe, dstIm, p, c, table, tw, scratch);                      \
    }                                                                                              \
    void ownsDFT##D##RadixAnyLast_C_64f(const qrxs64fc* work, qrxs64f* dstRe, qrxs64f* dstIm,      \
                                        int p, int c, const uint8_t* table, const qrxs64f* tw,     \
                                        void* scratch) {                                           \
        generic_last<INV>(flt(work), dstRe, dstIm, p, c, table, tw, scratch);                      \
    }
QRXS_DFT_GENERIC_DEFS(Fwd, false)
QRXS_DFT_GENERIC_DEFS(Inv, true)
#undef QRXS_DFT_GENERIC_DEFS

}  // namespace qrxs
