// Inverse odd-length real DFT kernels: twiddled passes (splits of a half spectrum into r rows)
// and last passes (real R-point inverse transforms scattered to the output), radices 3, 5, 7,
// 11, 13 and any odd radix.
//
// With h = (r-1)/2 and θ(m, n) = 2π·m·n/r, the real inverse butterfly of Y0 and the harmonics
// Ym (m = 1 .. h) is x0 = Y0 + Σ 2·Re Ym, and for n = 1 .. h, with
// An = Y0 + Σ 2·Re Ym·cos θ(m, n) and Bn = Σ 2·Im Ym·sin θ(m, n): xn = An - Bn,
// x(r-n) = An + Bn. It serves column 0 of every twiddled pass and every row of a last pass.
#include <cmath>
#include <cstddef>

#include "transforms/dft/dft_real_odd.h"
#include "transforms/dft/dft_real_odd_consts.h"

namespace qrxs {
namespace {

using std::ptrdiff_t;

// Real inverse butterfly of radix R: y0 and the harmonics (re[m], im[m]) read from the element
// pairs at y + 2m·hs - 1 and y + 2m·hs (hs = 1 for a row, c for column 0 of a block); sample t
// goes to x[t].
template <class T, int R>
inline void inv_butterfly(const T* y, ptrdiff_t hs, T* x) {
    // R is odd, so the R - 1 samples after x[0] form h pairs (n, R - n) and the inputs after y0
    // form h harmonics. For R = 7 that is h = 3, with y[1] .. y[6] read when hs = 1.
    constexpr int h = (R - 1) / 2;
    using K = RealOddConst<T, R>;
    const T y0 = y[0];
    // Slot 0 of both arrays stays unset; indexing from 1 keeps m equal to the harmonic number. The
    // factor 2 stands for the mirrored harmonic R - m, which a half spectrum does not store and
    // whose contribution is the conjugate of harmonic m's.
    T tr[h + 1], ti[h + 1];
    T a = y0;
#pragma GCC unroll 16
    for (int m = 1; m <= h; ++m) {
        tr[m] = 2 * y[2 * m * hs - 1];
        ti[m] = 2 * y[2 * m * hs];
        a = a + tr[m];
    }
    x[0] = a;
#pragma GCC unroll 16
    // One pass over the harmonics yields two samples, because going from n to R - n keeps the
    // cosine and flips the sign of the sine. The product m·n is reduced mod R to index the
    // constants: for R = 5, m = 2, n = 2 the entry is 4, and for m = 2, n = 1 it is 2.
    for (int n = 1; n <= h; ++n) {
        T an = y0, bn = 0;
#pragma GCC unroll 16
        for (int m = 1; m <= h; ++m) {
            an = std::fma(tr[m], K::c[m * n % R], an);
            bn = std::fma(ti[m], -K::s[m * n % R], bn);
        }
        x[n] = an - bn;
        x[R - n] = an + bn;
    }
}

// Row n of the column pair: (a, b)·conj(wr, wi) into o[0], o[1].
template <class T>
inline void store_conj_twiddled(T* o, T a, T b, const T* w) {
    // The expansion is (a·wr + b·wi) + i·(b·wr - a·wi). Both lines read the values a and b, not o,
    // so the first store cannot disturb the second.
    o[0] = std::fma(a, w[0], b * w[1]);
    o[1] = std::fma(b, w[0], -(a * w[1]));
}

}  // namespace

// Each block holds R·c elements: a real element 0, then harmonic k as the pair at 2k - 1 and 2k.
// The R output rows use the same packing with length c, so the next pass can split each of them
// again. For R = 3, c = 5, column 0 takes harmonics 0 and 5, column 1 takes 1, 6 and 4, and column
// 2 takes 2, 7 and 3, which uses harmonics 0 .. 7 once each. The output must not overlap the
// input, since a column's stores land on elements that later columns still have to read.
template <class T, int R>
void dft_real_inv_twiddled(const T* in, T* out, int count, int blocks, const T* tw) {
    constexpr int h = (R - 1) / 2;
    using K = RealOddConst<T, R>;
    const ptrdiff_t c = count;
    for (int b = 0; b < blocks; ++b) {
        const T* z = in + ptrdiff_t(b) * R * c;
        T* o = out + ptrdiff_t(b) * R * c;
        {
            T x[R];
            // Column 0 needs no twiddles and gives one real value per row, so it fills the rows'
            // element 0. With hs = c the butterfly picks up harmonics c, 2c, ..., h·c of the
            // block.
            inv_butterfly<T, R>(z, c, x);
#pragma GCC unroll 16
            for (int n = 0; n < R; ++n) o[n * c] = x[n];
        }
        // c is odd, so j runs from 1 to (c - 1)/2 and the pairs fill the rest of each row exactly.
        // With c = 1 the loop does not run and column 0 is the whole pass.
        for (ptrdiff_t j = 1; 2 * j < c; ++j) {
            // Each column has R - 1 twiddle pairs, row 0 having none, and row n reads pair n - 1.
            // Column 0's slots at the start of the table are skipped, not absent: for R = 5, j =
            // 2, row 3 reads tw[20] and tw[21].
            const T* w = tw + 2 * (R - 1) * j;
            const T ur = z[2 * j - 1], ui = z[2 * j];
            T pr[h + 1], pi[h + 1], qr[h + 1], qi[h + 1];
            T r0r = ur, r0i = ui;
#pragma GCC unroll 16
            for (int m = 1; m <= h; ++m) {
                // hi is harmonic m·c + j. The partner needed is harmonic j - m·c, which lies
                // outside the stored half, so lo reads m·c - j and is used as its conjugate. That
                // is why p, the sum of the two, subtracts the imaginary parts, while q, the
                // difference, adds them.
                const T* hi = z + 2 * (m * c + j) - 1;
                const T* lo = z + 2 * (m * c - j) - 1;
                pr[m] = hi[0] + lo[0];
                pi[m] = hi[1] - lo[1];
                qr[m] = hi[0] - lo[0];
                qi[m] = hi[1] + lo[1];
                r0r = r0r + pr[m];
                r0i = r0i + pi[m];
            }
            // Row 0 is the plain sum of the column's R harmonics and is stored without a twiddle.
            o[2 * j - 1] = r0r;
            o[2 * j] = r0i;
#pragma GCC unroll 16
            for (int n = 1; n <= h; ++n) {
                // v collects the cosine part from the sums p; w collects i times the sine part
                // from the differences q, hence the swapped components with -qi going to the real
                // part.
                T vr = ur, vi = ui, wr = 0, wi = 0;
#pragma GCC unroll 16
                for (int m = 1; m <= h; ++m) {
                    const T cs = K::c[m * n % R], sn = -K::s[m * n % R];
                    vr = std::fma(cs, pr[m], vr);
                    vi = std::fma(cs, pi[m], vi);
                    wr = std::fma(sn, -qi[m], wr);
                    wi = std::fma(sn, qr[m], wi);
                }
                // Rows n and R - n share v and w and differ only in the sign of w, but each has
                // its own twiddle, applied after the butterfly.
                store_conj_twiddled(o + n * c + 2 * j - 1, vr + wr, vi + wi, w + 2 * (n - 1));
                store_conj_twiddled(o + (R - n) * c + 2 * j - 1, vr - wr, vi - wi,
                                    w + 2 * (R - n - 1));
            }
        }
    }
}

// Handles a single block, unlike the fixed-radix version, so the caller steps through the blocks
// itself. The arithmetic is the same, with gen holding (cosine, sine) pairs by residue in place of
// the compile-time constants. The scratch must hold 4h = 2·(radix - 1) elements, 32 for radix 17,
// and must be separate from in and out; column 0 uses only the first half of that.
template <class T>
void dft_real_inv_twiddled_any(const T* in, T* out, int radix, int count, const T* gen,
                               const T* tw, T* scratch) {
    const int r = radix, h = (radix - 1) / 2;
    const ptrdiff_t c = count;
    const T* z = in;
    T* o = out;
    // Column 0: the real inverse butterfly of the block's harmonics 0, c, 2c, ..., its samples
    // to element 0 of each row; 2·Re and 2·Im of each harmonic are kept in scratch.
    {
        const T y0 = z[0];
        T a = y0;
        for (int m = 1; m <= h; ++m) {
            scratch[2 * (m - 1)] = 2 * z[2 * m * c - 1];
            scratch[2 * (m - 1) + 1] = 2 * z[2 * m * c];
            a = a + scratch[2 * (m - 1)];
        }
        o[0] = a;
        for (int n = 1; n <= h; ++n) {
            T an = y0, bn = 0;
            // k tracks m·n mod r without a division. Both k and n are below r, so a single
            // subtraction brings the sum back into range: for r = 17, n = 8 it runs 8, 16, 7, 15,
            // 6 and so on.
            int k = n;
            for (int m = 1; m <= h; ++m) {
                an = std::fma(scratch[2 * (m - 1)], gen[2 * k], an);
                bn = std::fma(scratch[2 * (m - 1) + 1], -gen[2 * k + 1], bn);
                k += n;
                if (k >= r) k -= r;
            }
            o[n * c] = an - bn;
            o[(r - n) * c] = an + bn;
        }
    }
    for (ptrdiff_t j = 1; 2 * j < c; ++j) {
        // The table layout differs from the fixed-radix one: here a column has r pairs, with an
        // unread slot for row 0, and row n reads pair n. For r = 17, j = 1, row 16 reads tw[66]
        // and tw[67]. The two kinds of table cannot be exchanged.
        const T* w = tw + 2 * r * j;
        const T ur = z[2 * j - 1], ui = z[2 * j];
        T r0r = ur, r0i = ui;
        for (int m = 1; m <= h; ++m) {
            const T* hi = z + 2 * (m * c + j) - 1;
            const T* lo = z + 2 * (m * c - j) - 1;
            // Four values are kept per harmonic, in the order sum real, sum imaginary, difference
            // real, difference imaginary. The inner loop below relies on this order.
            T* sc = scratch + 4 * (m - 1);
            sc[0] = hi[0] + lo[0];
            sc[1] = hi[1] - lo[1];
            sc[2] = hi[0] - lo[0];
            sc[3] = hi[1] + lo[1];
            r0r = r0r + sc[0];
            r0i = r0i + sc[1];
        }
        o[2 * j - 1] = r0r;
        o[2 * j] = r0i;
        for (int n = 1; n <= h; ++n) {
            T vr = ur, vi = ui, wr = 0, wi = 0;
            int k = n;
            for (int m = 1; m <= h; ++m) {
                const T* sc = scratch + 4 * (m - 1);
                const T cs = gen[2 * k], sn = -gen[2 * k + 1];
                vr = std::fma(cs, sc[0], vr);
                vi = std::fma(cs, sc[1], vi);
                wr = std::fma(sn, -sc[3], wr);
                wi = std::fma(sn, sc[2], wi);
                k += n;
                if (k >= r) k -= r;
            }
            store_conj_twiddled(o + n * c + 2 * j - 1, vr + wr, vi + wi, w + 2 * n);
            store_conj_twiddled(o + (r - n) * c + 2 * j - 1, vr - wr, vi - wi, w + 2 * (r - n));
        }
    }
}

// Entry e owns count consecutive rows of R elements, and perm[e] is its starting offset in out,
// counted in elements and not multiplied by the stride. Sample t of row i goes to perm[e] +
// stride·(i + count·t). For R = 3, count = 5, stride 1 and offset 0, row 2 lands at 2, 7 and 12.
// These scattered stores can hit places far from the row being read, so in and out must not
// overlap. No normalisation is applied here.
template <class T, int R>
void dft_real_inv_last(const T* in, int stride, T* out, int count, int entries,
                       const uint32_t* perm) {
    // The product is formed in ptrdiff_t so that count times stride cannot overflow int.
    const ptrdiff_t s = stride, cs = ptrdiff_t(count) * stride;
    for (int e = 0; e < entries; ++e) {
        T* base = out + perm[e];
        for (int i = 0; i < count; ++i) {
            const T* row = in + (ptrdiff_t(e) * count + i) * R;
            T x[R];
            inv_butterfly<T, R>(row, 1, x);
            T* o = base + s * i;
#pragma GCC unroll 16
            for (int t = 0; t < R; ++t) o[cs * t] = x[t];
        }
    }
}

// Uses the same row order and scatter as the fixed-radix version, with the radix passed at run
// time. The scratch needs radix - 1 elements and holds the doubled harmonics of one row at a time,
// so nothing carries over between rows.
template <class T>
void dft_real_inv_last_any(const T* in, int stride, T* out, int count, int entries,
                           const uint32_t* perm, int radix, const T* gen, T* scratch) {
    const int r = radix, h = (radix - 1) / 2;
    const ptrdiff_t s = stride, cs = ptrdiff_t(count) * stride;
    for (int e = 0; e < entries; ++e) {
        T* base = out + perm[e];
        for (int i = 0; i < count; ++i) {
            const T* row = in + (ptrdiff_t(e) * count + i) * r;
            T* o = base + s * i;
            const T y0 = row[0];
            T a = y0;
            for (int m = 1; m <= h; ++m) {
                scratch[2 * (m - 1)] = 2 * row[2 * m - 1];
                scratch[2 * (m - 1) + 1] = 2 * row[2 * m];
                a = a + scratch[2 * (m - 1)];
            }
            o[0] = a;
            for (int n = 1; n <= h; ++n) {
                T an = y0, bn = 0;
                // The residue walks as in the twiddled pass, one subtraction per step being enough
                // because n is at most h.
                int k = n;
                for (int m = 1; m <= h; ++m) {
                    an = std::fma(scratch[2 * (m - 1)], gen[2 * k], an);
                    bn = std::fma(scratch[2 * (m - 1) + 1], -gen[2 * k + 1], bn);
                    k += n;
                    if (k >= r) k -= r;
                }
                o[cs * n] = an - bn;
                o[cs * (r - n)] = an + bn;
            }
        }
    }
}

// The templates are defined in this source file, so other sources can link only to the
// combinations listed here. A new fixed radix in the drivers' switches needs its twiddled and
// last-pass lines added to this list.
#define QRXS_INSTANTIATE(T)                                                                      \
    template void dft_real_inv_twiddled<T, 3>(const T*, T*, int, int, const T*);                \
    template void dft_real_inv_twiddled<T, 5>(const T*, T*, int, int, const T*);                \
    template void dft_real_inv_twiddled<T, 7>(const T*, T*, int, int, const T*);                \
    template void dft_real_inv_twiddled<T, 11>(const T*, T*, int, int, const T*);               \
    template void dft_real_inv_twiddled<T, 13>(const T*, T*, int, int, const T*);               \
    template void dft_real_inv_twiddled_any<T>(const T*, T*, int, int, const T*, const T*, T*); \
    template void dft_real_inv_last<T, 3>(const T*, int, T*, int, int, const uint32_t*);        \
    template void dft_real_inv_last<T, 5>(const T*, int, T*, int, int, const uint32_t*);        \
    template void dft_real_inv_last<T, 7>(const T*, int, T*, int, int, const uint32_t*);        \
    template void dft_real_inv_last<T, 11>(const T*, int, T*, int, int, const uint32_t*);       \
    template void dft_real_inv_last<T, 13>(const T*, int, T*, int, int, const uint32_t*);       \
    template void dft_real_inv_last_any<T>(const T*, int, T*, int, int, const uint32_t*, int,   \
                                           const T*, T*);
// Both precisions get the same set of radices, which lets the drivers use one switch for float and
// double.
QRXS_INSTANTIATE(float)
QRXS_INSTANTIATE(double)
#undef QRXS_INSTANTIATE

#define QRXS_NAMED(S, T)                                                                         \
    void ownsDFTInvRealRadix5Twiddled_##S(const T* in, T* out, int count, int blocks,            \
                                          const T* tw) {                                         \
        dft_real_inv_twiddled<T, 5>(in, out, count, blocks, tw);                                 \
    }                                                                                            \
    void ownsDFTInvRealRadix7Twiddled_##S(const T* in, T* out, int count, int blocks,            \
                                          const T* tw) {                                         \
        dft_real_inv_twiddled<T, 7>(in, out, count, blocks, tw);                                 \
    }                                                                                            \
    void ownsDFTInvRealRadix11Twiddled_##S(const T* in, T* out, int count, int blocks,           \
                                           const T* tw) {                                        \
        dft_real_inv_twiddled<T, 11>(in, out, count, blocks, tw);                                \
    }                                                                                            \
    void ownsDFTInvRealRadix13Twiddled_##S(const T* in, T* out, int count, int blocks,           \
                                           const T* tw) {                                        \
        dft_real_inv_twiddled<T, 13>(in, out, count, blocks, tw);                                \
    }                                                                                            \
    void ownsDFTInvRealRadixAnyTwiddled_##S(const T* in, T* out, int radix, int count,           \
                                            const T* gen, const T* tw, T* scratch) {             \
        dft_real_inv_twiddled_any<T>(in, out, radix, count, gen, tw, scratch);                   \
    }                                                                                            \
    void ownsDFTInvRealRadix11Last_##S(const T* in, int stride, T* out, int count, int entries,  \
                                       const uint32_t* perm) {                                   \
        dft_real_inv_last<T, 11>(in, stride, out, count, entries, perm);                         \
    }                                                                                            \
    void ownsDFTInvRealRadix13Last_##S(const T* in, int stride, T* out, int count, int entries,  \
                                       const uint32_t* perm) {                                   \
        dft_real_inv_last<T, 13>(in, stride, out, count, entries, perm);                         \
    }
QRXS_NAMED(32f, float)
QRXS_NAMED(64f, double)
#undef QRXS_NAMED

}  // namespace qrxs
