// Direct DFT of short odd lengths, O(n²) from the definition, and its table (also the table of
// the generic-radix kernels).
//
// The points are paired, s_j = x[j] + x[n-j] and d_j = x[j] - x[n-j], so one pass over the h =
// (n-1)/2 pairs yields the two outputs k and n-k: X[k] = A ± i·B with A = x[0] + Σ cos·s_j and
// B = Σ (-sin)·d_j. The angle index j·k mod n is carried from term to term, through the index
// table (2·(i mod n) for i < 2n) in the real kernels and by additions in the vector sums of
// the complex ones. Every product is rounded before it is added, and the order of the sums is
// fixed (sum_terms, dft_butterfly.h), so results are reproducible bit for bit.
#include <cstring>

#include "transforms/dft/dft.h"
#include "transforms/dft/dft_butterfly.h"

namespace qrxs {

namespace {

template <class T>
uint8_t* direct_table(int n, const T* w, int T_, void* mem) {
    T* pairs = reinterpret_cast<T*>(
        (reinterpret_cast<std::uintptr_t>(mem) + 63) & ~std::uintptr_t(63));
    const int64_t s = T_ / n;
    for (int k = 0; k < n; ++k) {
        pairs[2 * k] = w[2 * k * s];
        pairs[2 * k + 1] = w[2 * k * s + 1];
    }
    uint32_t* idx = reinterpret_cast<uint32_t*>(pairs + 2 * n);
    for (int i = 0; i < 2 * n; ++i) idx[i] = uint32_t(2 * (i % n));
    return reinterpret_cast<uint8_t*>(idx + 2 * n);
}

// Σ over j = 1..h of term(j), started from `init`. Single precision and the real kernels: two
// partial sums, odd j into the first (started from init), even j into the second (from 0),
// taken in pairs; the second joins the first after the last pair, and an odd last term is
// added after that. Double-precision complex kernels: one running sum in ascending j.
template <bool TwoSums, class T, class Term>
inline T sum_terms(T init, int h, Term term) {
    if constexpr (TwoSums) {
        T a = init, b = T(0);
        int j = 1;
        for (; j + 1 <= h; j += 2) {
            a += term(j);
            b += term(j + 1);
        }
        if (h >= 2) a += b;
        if (j == h) a += term(h);
        return a;
    } else {
        T a = init;
        for (int j = 1; j <= h; ++j) a += term(j);
        return a;
    }
}

// Complex direct DFT; Load(j, re, im) reads point j, Store(k, re, im) writes output k.
template <class T, class Load, class Store>
void direct_complex(int n, int dir, const uint8_t* table, uint8_t* buffer, Load load, Store store) {
    constexpr bool twoSums = sizeof(T) == 4;
    const T* tab = reinterpret_cast<const T*>(table);
    const int h = (n - 1) / 2;
    // Work records: s.re, s.im, d.re, d.im per pair.
    T* rec = reinterpret_cast<T*>(buffer);
    T x0r, x0i;
    load(0, x0r, x0i);
    for (int j = 1; j <= h; ++j) {
        T ar, ai, br, bi;
        load(j, ar, ai);
        load(n - j, br, bi);
        T* r = rec + 4 * (j - 1);
        r[0] = ar + br;
        r[1] = ai + bi;
        r[2] = ar - br;
        r[3] = ai - bi;
    }
    T X0r = x0r, X0i = x0i;
    for (int j = 1; j <= h; ++j) {
        X0r += rec[4 * (j - 1)];
        X0i += rec[4 * (j - 1) + 1];
    }
    constexpr auto order = twoSums ? dft_bf::Order::TwoSums : dft_bf::Order::Ascending;
    dft_bf::pair_sums<order>(rec, x0r, x0i, n, h, tab, [&](int k, T Ar, T Ai, T Br, T Bi) {
        // A + i·B = (Ar - Bi, Ai + Br); A - i·B = (Ar + Bi, Ai - Br).
        if (dir >= 0) {
            store(k, Ar - Bi, Ai + Br);
            store(n - k, Ar + Bi, Ai - Br);
        } else {
            store(k, Ar + Bi, Ai - Br);
            store(n - k, Ar - Bi, Ai + Br);
        }
    });
    store(0, X0r, X0i);
}

template <class T>
void direct_interleaved(const T* src, T* dst, int n, int dir, const uint8_t* table, uint8_t* buffer) {
    // Output k < n-k is stored together with n-k after every input is in the work buffer,
    // except x[0], which is kept; so src may equal dst.
    direct_complex<T>(
        n, dir, table, buffer,
        [&](int j, T& re, T& im) {
            re = src[2 * j];
            im = src[2 * j + 1];
        },
        [&](int k, T re, T im) {
            dst[2 * k] = re;
            dst[2 * k + 1] = im;
        });
}

template <class T>
void direct_split(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, int n, int dir,
                  const uint8_t* table, uint8_t* buffer) {
    direct_complex<T>(
        n, dir, table, buffer,
        [&](int j, T& re, T& im) {
            re = srcRe[j];
            im = srcIm[j];
        },
        [&](int k, T re, T im) {
            dstRe[k] = re;
            dstIm[k] = im;
        });
}

template <class T>
void direct_real_fwd(const T* src, T* dst, int n, const uint8_t* table, uint8_t* buffer) {
    const T* tab = reinterpret_cast<const T*>(table);
    const uint32_t* idx = reinterpret_cast<const uint32_t*>(tab + 2 * n);
    const int h = (n - 1) / 2;
    T* rec = reinterpret_cast<T*>(buffer) - 2;  // s, d per pair
    const T x0 = src[0];
    for (int j = 1; j <= h; ++j) {
        rec[2 * j] = src[j] + src[n - j];
        rec[2 * j + 1] = src[j] - src[n - j];
    }
    T X0 = x0;
    for (int j = 1; j <= h; ++j) X0 += rec[2 * j];
    dst[0] = X0;
    T cs[64], sd[64];
    for (int k = 1; k <= h; ++k) {
        uint32_t m = uint32_t(k);
        for (int j = 1; j <= h; ++j) {
            cs[j] = tab[2 * m] * rec[2 * j];
            sd[j] = tab[2 * m + 1] * rec[2 * j + 1];
            m = idx[m + k] >> 1;
        }
        dst[2 * k - 1] = sum_terms<true>(x0, h, [&](int j) { return cs[j]; });
        dst[2 * k] = sum_terms<true>(T(0), h, [&](int j) { return sd[j]; });
    }
}

template <class T>
void direct_real_inv(const T* src, T* dst, int n, const uint8_t* table, uint8_t* buffer) {
    const T* tab = reinterpret_cast<const T*>(table);
    const uint32_t* idx = reinterpret_cast<const uint32_t*>(tab + 2 * n);
    const int h = (n - 1) / 2;
    T* rec = reinterpret_cast<T*>(buffer) - 2;  // 2·R_k, 2·I_k per bin
    const T R0 = src[0];
    for (int k = 1; k <= h; ++k) {
        rec[2 * k] = src[2 * k - 1] + src[2 * k - 1];
        rec[2 * k + 1] = src[2 * k] + src[2 * k];
    }
    T x0 = R0;
    for (int k = 1; k <= h; ++k) x0 += rec[2 * k];
    T cs[64], sd[64];
    for (int j = 1; j <= h; ++j) {
        uint32_t m = uint32_t(j);
        for (int k = 1; k <= h; ++k) {
            cs[k] = tab[2 * m] * rec[2 * k];
            sd[k] = tab[2 * m + 1] * rec[2 * k + 1];
            m = idx[m + j] >> 1;
        }
        const T A = sum_terms<true>(R0, h, [&](int k) { return cs[k]; });
        const T B = sum_terms<true>(T(0), h, [&](int k) { return sd[k]; });
        dst[j] = A + B;
        dst[n - j] = A - B;
    }
    dst[0] = x0;
}

}  // namespace

uint8_t* ownsDFTDirectTable_32f(int n, const float* twiddles, int T, void* mem) {
    return direct_table(n, twiddles, T, mem);
}
uint8_t* ownsDFTDirectTable_64f(int n, const double* twiddles, int T, void* mem) {
    return direct_table(n, twiddles, T, mem);
}

void ownsDFTDirect_32fc(const qrxs32fc* src, qrxs32fc* dst, int n, int dir, const uint8_t* table,
                        uint8_t* buffer) {
    direct_interleaved(reinterpret_cast<const float*>(src), reinterpret_cast<float*>(dst), n, dir,
                       table, buffer);
}
void ownsDFTDirect_64fc(const qrxs64fc* src, qrxs64fc* dst, int n, int dir, const uint8_t* table,
                        uint8_t* buffer) {
    direct_interleaved(reinterpret_cast<const double*>(src), reinterpret_cast<double*>(dst), n, dir,
                       table, buffer);
}
void ownsDFTDirect_C_32f(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm, int n,
                         int dir, const uint8_t* table, uint8_t* buffer) {
    direct_split(srcRe, srcIm, dstRe, dstIm, n, dir, table, buffer);
}
void ownsDFTDirect_C_64f(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm,
                         int n, int dir, const uint8_t* table, uint8_t* buffer) {
    direct_split(srcRe, srcIm, dstRe, dstIm, n, dir, table, buffer);
}
void ownsDFTDirectFwd_RToPerm_32f(const float* src, float* dst, int n, const uint8_t* table,
                                  uint8_t* buffer) {
    direct_real_fwd(src, dst, n, table, buffer);
}
void ownsDFTDirectInv_PermToR_32f(const float* src, float* dst, int n, const uint8_t* table,
                                  uint8_t* buffer) {
    direct_real_inv(src, dst, n, table, buffer);
}
void ownsDFTDirectFwd_RToPerm_64f(const double* src, double* dst, int n, const uint8_t* table,
                                  uint8_t* buffer) {
    direct_real_fwd(src, dst, n, table, buffer);
}
void ownsDFTDirectInv_PermToR_64f(const double* src, double* dst, int n, const uint8_t* table,
                                  uint8_t* buffer) {
    direct_real_inv(src, dst, n, table, buffer);
}

}  // namespace qrxs
