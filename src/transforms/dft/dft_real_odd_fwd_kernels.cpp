// Forward odd-length real DFT kernels: first passes (real r-point transforms of strided points)
// and twiddled passes (merges of r half spectra), radices 3, 5, 7, 11, 13 and any odd radix.
//
// The fixed radices are templates on the radix whose loops the compiler unrolls completely, so
// that every constant index q·m mod r is resolved at compile time; the generic code steps its
// table index additively and keeps its partial values in the caller's scratch.
#include <cmath>
#include <cstddef>

#include "transforms/dft/dft_real_odd.h"
#include "transforms/dft/dft_real_odd_consts.h"

namespace qrxs {
namespace {

using std::ptrdiff_t;

// Real R-point butterfly of the points x[q·st]: X0 to *x0, Re Xm and Im Xm (m = 1 .. (R-1)/2)
// to re[m] and im[m].
template <class T, int R>
inline void fwd_butterfly(const T* x, ptrdiff_t st, T* x0out, T* re, T* im) {
    // Points q and R - q share a cosine and have opposite sines, so the butterfly works on h - 1 =
    // (R - 1)/2 pairs. For R = 5, h is 3 and the pairs are (1, 4) and (2, 3). Slot 0 of every
    // array sized h is left unset and must not be read.
    constexpr int h = (R + 1) / 2;
    using K = RealOddConst<T, R>;
    T s[h], d[h];
    const T x0 = x[0];
    T sum = x0;
#pragma GCC unroll 16
    // Folding each pair into a sum and a difference lets one multiply serve two points: the cosine
    // acts on the sum, the sine on the difference. The plain sum of all the points is X0, so it
    // needs no table.
    for (int q = 1; q < h; ++q) {
        const T a = x[q * st], b = x[(R - q) * st];
        s[q] = a + b;
        d[q] = a - b;
        sum = sum + s[q];
    }
    *x0out = sum;
#pragma GCC unroll 16
    // Only harmonics up to (R - 1)/2 are formed, since a real input makes harmonic R - m the
    // conjugate of harmonic m. The reduced index runs over the whole range 1 .. R - 1, not just
    // the first half: R = 5 with m = 2 takes entries 2 and 4.
    for (int m = 1; m < h; ++m) {
        T u = x0, v = 0;
#pragma GCC unroll 16
        for (int q = 1; q < h; ++q) {
            u = std::fma(K::c[q * m % R], s[q], u);
            v = std::fma(K::s[q * m % R], d[q], v);
        }
        re[m] = u;
        im[m] = v;
    }
}

}  // namespace

template <class T, int R>
void dft_real_fwd_first(const T* src, int stride, T* work, int count, int nEntries,
                        const uint32_t* perm) {
    constexpr int h = (R + 1) / 2;
    // The R points of one transform lie count·stride apart, because the count transforms
    // interleave. With R = 3, count = 5 and stride = 1, transform j = 1 reads points 1, 6 and 11
    // and fills work[3..5]. The cast comes before the multiply so that the product is not formed
    // in int.
    const ptrdiff_t st = ptrdiff_t(count) * stride;
    for (int e = 0; e < nEntries; ++e) {
        const T* base = src + perm[e];
        for (int j = 0; j < count; ++j) {
            // Transforms of one entry are stored consecutively in order of j. The driver's next
            // pass has radix count and row length R, so it takes transform j as its q = j input;
            // changing this order would pair the rows with the wrong twiddles.
            T* y = work + (ptrdiff_t(e) * count + j) * R;
            T re[h], im[h];
            fwd_butterfly<T, R>(base + ptrdiff_t(j) * stride, st, y, re, im);
#pragma GCC unroll 16
            for (int m = 1; m < h; ++m) {
                // The butterfly has already stored X0 in y[0]. The pairs then fill y[1] to y[R -
                // 1] without a gap, as an odd length has no unpaired middle harmonic.
                y[2 * m - 1] = re[m];
                y[2 * m] = im[m];
            }
        }
    }
}

template <class T>
void dft_real_fwd_first_any(const T* src, int stride, T* work, int count, int nEntries,
                            const uint32_t* perm, int radix, const T* gen, T* scratch) {
    // Same folding as the fixed-radix butterfly, but the number of pairs is known only at run
    // time, so sums and differences go to scratch, interleaved. The last one lands at index radix
    // - 2, which is why radix - 1 elements are enough.
    const int r = radix, h = (radix + 1) / 2;
    const ptrdiff_t st = ptrdiff_t(count) * stride;
    for (int e = 0; e < nEntries; ++e) {
        const T* base = src + perm[e];
        for (int j = 0; j < count; ++j) {
            const T* x = base + ptrdiff_t(j) * stride;
            T* y = work + (ptrdiff_t(e) * count + j) * r;
            const T x0 = x[0];
            T sum = x0;
            for (int q = 1; q < h; ++q) {
                const T a = x[q * st], b = x[(r - q) * st];
                scratch[2 * (q - 1)] = a + b;
                scratch[2 * (q - 1) + 1] = a - b;
                sum = sum + scratch[2 * (q - 1)];
            }
            y[0] = sum;
            for (int m = 1; m < h; ++m) {
                T u = x0, v = 0;
                int k = m;  // q·m mod r, stepped by addition
                for (int q = 1; q < h; ++q) {
                    u = std::fma(gen[2 * k], scratch[2 * (q - 1)], u);
                    v = std::fma(gen[2 * k + 1], scratch[2 * (q - 1) + 1], v);
                    // Both k and m are below r, so the sum stays below 2r and one subtraction
                    // reduces it. For r = 17 and m = 7, k runs 7, 14, 4, 11, 1 and so on.
                    k += m;
                    if (k >= r) k -= r;
                }
                y[2 * m - 1] = u;
                y[2 * m] = v;
            }
        }
    }
}

template <class T, int R>
void dft_real_fwd_twiddled(const T* in, T* out, int count, int nBlocks, const T* tw) {
    constexpr int h = (R + 1) / 2;
    using K = RealOddConst<T, R>;
    const int c = count;
    for (int g = 0; g < nBlocks; ++g) {
        const T* a = in + ptrdiff_t(g) * R * c;
        T* y = out + ptrdiff_t(g) * R * c;
        {
            // Column 0 holds the R leading terms, which are real and have unit twiddles, so the
            // real butterfly with step c handles them. Its harmonic j becomes harmonic j·c of the
            // merged spectrum: with R = 3 and c = 5, the results go to y[0], y[9] and y[10].
            T re[h], im[h];
            fwd_butterfly<T, R>(a, c, y, re, im);
#pragma GCC unroll 16
            for (int j = 1; j < h; ++j) {
                y[2 * ptrdiff_t(j) * c - 1] = re[j];
                y[2 * ptrdiff_t(j) * c] = im[j];
            }
        }
        // Column 0 still occupies R - 1 pairs in the array, so the pointer starts one column in
        // and stays in step with m.
        const T* t = tw + 2 * (R - 1);
        // As c is odd, m runs from 1 to (c - 1)/2. With c = 1 there is no such column and the real
        // butterfly above is the whole merge.
        for (int m = 1; 2 * m < c; ++m, t += 2 * (R - 1)) {
            const T a0r = a[2 * m - 1], a0i = a[2 * m];
            T br[R], bi[R];
#pragma GCC unroll 16
            for (int q = 1; q < R; ++q) {
                const T ar = a[ptrdiff_t(q) * c + 2 * m - 1], ai = a[ptrdiff_t(q) * c + 2 * m];
                const T tr = t[2 * (q - 1)], ti = t[2 * (q - 1) + 1];
                // Complex product of the input with its twiddle pair. One partial product is
                // rounded before the fused step, so swapping the operands can change the last bits
                // of the result.
                br[q] = std::fma(ar, tr, -(ai * ti));
                bi[q] = std::fma(ai, tr, ar * ti);
            }
            // Sums and differences of the rotated inputs q and R - q. Unlike in the real butterfly
            // they are complex, so each output needs four running sums instead of two.
            T pr[h], pi[h], mr[h], mi[h];
            T yr = a0r, yi = a0i;
#pragma GCC unroll 16
            for (int q = 1; q < h; ++q) {
                pr[q] = br[q] + br[R - q];
                pi[q] = bi[q] + bi[R - q];
                mr[q] = br[q] - br[R - q];
                mi[q] = bi[q] - bi[R - q];
                yr = yr + pr[q];
                yi = yi + pi[q];
            }
            y[2 * m - 1] = yr;
            y[2 * m] = yi;
#pragma GCC unroll 16
            for (int j = 1; j < h; ++j) {
                T u = a0r, v = a0i, w = 0, z = 0;
#pragma GCC unroll 16
                for (int q = 1; q < h; ++q) {
                    const T cq = K::c[q * j % R], sq = K::s[q * j % R];
                    u = std::fma(cq, pr[q], u);
                    v = std::fma(cq, pi[q], v);
                    w = std::fma(sq, mi[q], w);
                    z = std::fma(sq, mr[q], z);
                }
                // With cq + i·sq as the root of unity, harmonic j·c + m is (u - w) + i(v + z). Its
                // mirror, -j·c + m, is (u + w) + i(v - z) and lies outside the stored half, so its
                // conjugate is stored at j·c - m, hence z - v. For R = 3 and c = 5, column 0 gives
                // harmonics 0 and 5, column 1 gives 1, 6 and 4, and column 2 gives 2, 7 and 3:
                // each of 0 to 7 once.
                const ptrdiff_t hi = ptrdiff_t(j) * c + m, lo = ptrdiff_t(j) * c - m;
                y[2 * hi - 1] = u - w;
                y[2 * hi] = v + z;
                // These mirrored writes are one reason in and out must be distinct. With R = 3 and
                // c = 5, column 1 writes y[8] here, while column 2 has yet to read a[8].
                y[2 * lo - 1] = u + w;
                y[2 * lo] = z - v;
            }
        }
    }
}

template <class T>
void dft_real_fwd_twiddled_any(const T* in, T* out, int radix, int count, const T* gen,
                               const T* tw, T* scratch) {
    // Merges a single block; the driver loops over blocks and passes the same scratch each time.
    // That works because column 0 and every later column refill the scratch before reading it.
    const int r = radix, h = (radix + 1) / 2, c = count;
    const T* a = in;
    T* y = out;
    // Column 0: the real r-point transform of the first elements.
    {
        const T x0 = a[0];
        T sum = x0;
        for (int q = 1; q < h; ++q) {
            const T u = a[ptrdiff_t(q) * c], v = a[ptrdiff_t(r - q) * c];
            scratch[2 * (q - 1)] = u + v;
            scratch[2 * (q - 1) + 1] = u - v;
            sum = sum + scratch[2 * (q - 1)];
        }
        y[0] = sum;
        for (int j = 1; j < h; ++j) {
            T u = x0, v = 0;
            int k = j;
            for (int q = 1; q < h; ++q) {
                u = std::fma(gen[2 * k], scratch[2 * (q - 1)], u);
                v = std::fma(gen[2 * k + 1], scratch[2 * (q - 1) + 1], v);
                k += j;
                if (k >= r) k -= r;
            }
            y[2 * ptrdiff_t(j) * c - 1] = u;
            y[2 * ptrdiff_t(j) * c] = v;
        }
    }
    for (int m = 1; 2 * m < c; ++m) {
        // Here a column has r pairs, including one for q = 0 that is skipped, so pair q is at
        // t[2q]. The fixed-radix layout has r - 1 pairs per column and starts at q = 1, so the two
        // kinds of array are not interchangeable.
        const T* t = tw + 2 * ptrdiff_t(m) * r;
        const T a0r = a[2 * m - 1], a0i = a[2 * m];
        T yr = a0r, yi = a0i;
        for (int q = 1; q < h; ++q) {
            const T* aq = a + ptrdiff_t(q) * c;
            const T* ap = a + ptrdiff_t(r - q) * c;
            const T tqr = t[2 * q], tqi = t[2 * q + 1];
            const T tpr = t[2 * (r - q)], tpi = t[2 * (r - q) + 1];
            const T bqr = std::fma(aq[2 * m - 1], tqr, -(aq[2 * m] * tqi));
            const T bqi = std::fma(aq[2 * m], tqr, aq[2 * m - 1] * tqi);
            const T bpr = std::fma(ap[2 * m - 1], tpr, -(ap[2 * m] * tpi));
            const T bpi = std::fma(ap[2 * m], tpr, ap[2 * m - 1] * tpi);
            // Four values per input pair, in the order real sum, imaginary sum, real difference,
            // imaginary difference. The (r - 1)/2 pairs take 2·(r - 1) elements, twice what column
            // 0 uses.
            T* sc = scratch + 4 * (q - 1);
            sc[0] = bqr + bpr;
            sc[1] = bqi + bpi;
            sc[2] = bqr - bpr;
            sc[3] = bqi - bpi;
            yr = yr + sc[0];
            yi = yi + sc[1];
        }
        y[2 * m - 1] = yr;
        y[2 * m] = yi;
        for (int j = 1; j < h; ++j) {
            T u = a0r, v = a0i, w = 0, z = 0;
            int k = j;
            for (int q = 1; q < h; ++q) {
                const T* sc = scratch + 4 * (q - 1);
                const T cq = gen[2 * k], sq = gen[2 * k + 1];
                u = std::fma(cq, sc[0], u);
                v = std::fma(cq, sc[1], v);
                // The sine swaps the parts: the imaginary difference feeds w, which corrects the
                // real outputs, and the real difference feeds z, which corrects the imaginary
                // ones.
                w = std::fma(sq, sc[3], w);
                z = std::fma(sq, sc[2], z);
                k += j;
                if (k >= r) k -= r;
            }
            const ptrdiff_t hi = ptrdiff_t(j) * c + m, lo = ptrdiff_t(j) * c - m;
            y[2 * hi - 1] = u - w;
            y[2 * hi] = v + z;
            y[2 * lo - 1] = u + w;
            y[2 * lo] = z - v;
        }
    }
}

// The template bodies are visible only in this source file, so the drivers link against the
// instantiations listed here. A further fixed radix in a driver's switch needs its own line in
// this list.
#define QRXS_INSTANTIATE(T)                                                                      \
    template void dft_real_fwd_first<T, 3>(const T*, int, T*, int, int, const uint32_t*);       \
    template void dft_real_fwd_first<T, 5>(const T*, int, T*, int, int, const uint32_t*);       \
    template void dft_real_fwd_first<T, 7>(const T*, int, T*, int, int, const uint32_t*);       \
    template void dft_real_fwd_first<T, 11>(const T*, int, T*, int, int, const uint32_t*);      \
    template void dft_real_fwd_first<T, 13>(const T*, int, T*, int, int, const uint32_t*);      \
    template void dft_real_fwd_first_any<T>(const T*, int, T*, int, int, const uint32_t*, int,  \
                                            const T*, T*);                                       \
    template void dft_real_fwd_twiddled<T, 3>(const T*, T*, int, int, const T*);                \
    template void dft_real_fwd_twiddled<T, 5>(const T*, T*, int, int, const T*);                \
    template void dft_real_fwd_twiddled<T, 7>(const T*, T*, int, int, const T*);                \
    template void dft_real_fwd_twiddled<T, 11>(const T*, T*, int, int, const T*);               \
    template void dft_real_fwd_twiddled<T, 13>(const T*, T*, int, int, const T*);               \
    template void dft_real_fwd_twiddled_any<T>(const T*, T*, int, int, const T*, const T*, T*);
// Both precisions expand the same list, so a radix added to the macro becomes available in float
// and double together.
QRXS_INSTANTIATE(float)
QRXS_INSTANTIATE(double)
#undef QRXS_INSTANTIATE

#define QRXS_NAMED(S, T)                                                                         \
    void ownsDFTFwdRealRadix11First_##S(const T* src, int stride, T* work, int count,            \
                                        int nEntries, const uint32_t* perm) {                    \
        dft_real_fwd_first<T, 11>(src, stride, work, count, nEntries, perm);                     \
    }                                                                                            \
    void ownsDFTFwdRealRadix13First_##S(const T* src, int stride, T* work, int count,            \
                                        int nEntries, const uint32_t* perm) {                    \
        dft_real_fwd_first<T, 13>(src, stride, work, count, nEntries, perm);                     \
    }                                                                                            \
    void ownsDFTFwdRealRadix5Twiddled_##S(const T* in, T* out, int count, int nBlocks,           \
                                          const T* tw) {                                         \
        dft_real_fwd_twiddled<T, 5>(in, out, count, nBlocks, tw);                                \
    }                                                                                            \
    void ownsDFTFwdRealRadix7Twiddled_##S(const T* in, T* out, int count, int nBlocks,           \
                                          const T* tw) {                                         \
        dft_real_fwd_twiddled<T, 7>(in, out, count, nBlocks, tw);                                \
    }                                                                                            \
    void ownsDFTFwdRealRadix11Twiddled_##S(const T* in, T* out, int count, int nBlocks,          \
                                           const T* tw) {                                        \
        dft_real_fwd_twiddled<T, 11>(in, out, count, nBlocks, tw);                               \
    }                                                                                            \
    void ownsDFTFwdRealRadix13Twiddled_##S(const T* in, T* out, int count, int nBlocks,          \
                                           const T* tw) {                                        \
        dft_real_fwd_twiddled<T, 13>(in, out, count, nBlocks, tw);                               \
    }                                                                                            \
    void ownsDFTFwdRealRadixAnyTwiddled_##S(const T* in, T* out, int radix, int count,           \
                                            const T* gen, const T* tw, T* scratch) {             \
        dft_real_fwd_twiddled_any<T>(in, out, radix, count, gen, tw, scratch);                   \
    }
QRXS_NAMED(32f, float)
QRXS_NAMED(64f, double)
#undef QRXS_NAMED

}  // namespace qrxs
