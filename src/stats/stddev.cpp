// Standard deviations and means with standard deviations, in one pass over the data: the sum
// Sx and the sum of squares Sxx, then variance = (n Sxx - Sx^2) / (n (n - 1)). The integer forms
// sum exactly; the floating forms keep the partial sums and their order written here.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "simd/round.h"
#include "simd/vec.h"
#include "stats/stats1.h"

namespace qrxs {
namespace {

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

template <class T>
QRXS_ALWAYS_INLINE T elem(const T* p, size_t i) {
    T v;
    std::memcpy(&v, p + i, sizeof(T));
    return v;
}

QRXS_ALWAYS_INLINE void lanes(__m256d v, double (&l)[4]) { _mm256_storeu_pd(l, v); }

struct Sums {
    double sx, sxx;
};

// 64f: sums P_0..P_3 in one register, the square sums (Q_0, Q_1, R_0, R_1) in another; an
// element before the 16-byte boundary alone; rounds of 8 whose squares are added in pairs
// (x0² + x2², x1² + x3², x4² + x6², x5² + x7²); groups of 4, 2 and 1 after them.
Sums sums_64f(const double* s, size_t n) {
    double P[4] = {}, QR[4] = {};
    size_t i = 0;
    if (addr(s) & 8) {
        const double x = elem(s, 0);
        P[0] = x;
        QR[0] = x * x;
        i = 1;
    }
    __m256d p = _mm256_loadu_pd(P), qr = _mm256_loadu_pd(QR);
    for (; n - i >= 8; i += 8) {
        const __m256d lo = _mm256_loadu_pd(s + i), hi = _mm256_loadu_pd(s + i + 4);
        p = _mm256_add_pd(p, lo);
        p = _mm256_add_pd(p, hi);
        const __m256d a = _mm256_mul_pd(lo, lo), b = _mm256_mul_pd(hi, hi);
        qr = _mm256_add_pd(qr, _mm256_add_pd(_mm256_permute2f128_pd(a, b, 0x20), _mm256_permute2f128_pd(a, b, 0x31)));
    }
    lanes(p, P);
    lanes(qr, QR);
    if (n - i >= 4) {
        for (int k = 0; k < 4; ++k) {
            const double x = elem(s, i + k);
            P[k] += x;
            QR[k] += x * x;  // x0², x1² to Q_0, Q_1 and x2², x3² to R_0, R_1
        }
        i += 4;
    }
    if (n - i >= 2) {
        for (int k = 0; k < 2; ++k) {
            const double x = elem(s, i + k);
            P[k] += x;
            QR[k] += x * x;
        }
        i += 2;
    }
    if (n - i == 1) {
        const double x = elem(s, i);
        P[0] += x;
        QR[0] += x * x;
    }
    return {(P[0] + P[2]) + (P[1] + P[3]), (QR[0] + QR[2]) + (QR[1] + QR[3])};
}

double variance_64f(Sums t, size_t n) {
    const double dn = double(n);
    double num = t.sxx * dn - t.sx * t.sx;
    if (!(num > 0)) num = 0;
    return num / (dn * double(n - 1));
}

QRXS_ALWAYS_INLINE __m256d ld4d(const float* p) { return _mm256_cvtps_pd(_mm_loadu_ps(p)); }

// 32f accurate: double lanes A, B (sums) and SA, SB (squares fused), a head of single elements
// up to the 16-byte boundary in lane 0, rounds of 8, then groups of 4, 2 and 1 into A + B.
Sums sums_32f_accurate(const float* s, size_t n) {
    double A[4] = {}, SA[4] = {};
    size_t i = 0;
    const size_t t = (addr(s) % 16) / 4;
    if (t != 0) {
        for (const size_t h = std::min(4 - t, n); i < h; ++i) {
            const double x = elem(s, i);
            A[0] += x;
            SA[0] = std::fma(x, x, SA[0]);
        }
    }
    __m256d a = _mm256_loadu_pd(A), sa = _mm256_loadu_pd(SA), b = _mm256_setzero_pd(), sb = b;
    for (; n - i >= 8; i += 8) {
        const __m256d lo = ld4d(s + i), hi = ld4d(s + i + 4);
        a = _mm256_add_pd(a, lo);
        b = _mm256_add_pd(b, hi);
        sa = _mm256_fmadd_pd(lo, lo, sa);
        sb = _mm256_fmadd_pd(hi, hi, sb);
    }
    double X[4], Y[4];
    lanes(_mm256_add_pd(a, b), X);
    lanes(_mm256_add_pd(sa, sb), Y);
    const auto add = [&](size_t k, size_t at) {
        const double x = elem(s, at);
        X[k] += x;
        Y[k] = std::fma(x, x, Y[k]);
    };
    if (n - i >= 4) {
        for (size_t k = 0; k < 4; ++k) add(k, i + k);
        i += 4;
    }
    if (n - i >= 2) {
        for (size_t k = 0; k < 2; ++k) add(k, i + k);
        i += 2;
    }
    if (n - i == 1) add(0, i);
    return {(X[0] + X[1]) + (X[2] + X[3]), (Y[0] + Y[1]) + (Y[2] + Y[3])};
}

// 32f fast: a head of single elements up to the 32-byte boundary in double lane 0; blocks of
// 8,192 in single-precision lanes (rounds of 16, squares fused), moved into four double lanes
// as (D_k + S_k) + S_4+k; the rest likewise with groups of 8, 4, 2 and 1 after the rounds.
Sums sums_32f_fast(const float* s, size_t n) {
    double DX[4] = {}, DY[4] = {};
    size_t i = 0;
    const size_t t = (addr(s) % 32) / 4;
    if (t != 0) {
        for (const size_t h = std::min(8 - t, n); i < h; ++i) {
            const double x = elem(s, i);
            DX[0] += x;
            DY[0] = std::fma(x, x, DY[0]);
        }
    }
    const auto fold = [](double (&D)[4], __m256 S) {
        float f[8];
        _mm256_storeu_ps(f, S);
        for (int k = 0; k < 4; ++k) D[k] = (D[k] + double(f[k])) + double(f[4 + k]);
    };
    for (; n - i >= 8192; i += 8192) {
        __m256 s1 = _mm256_setzero_ps(), s2 = s1, q1 = s1, q2 = s1;
        for (size_t j = i; j < i + 8192; j += 16) {
            const __m256 x = _mm256_loadu_ps(s + j), y = _mm256_loadu_ps(s + j + 8);
            s1 = _mm256_add_ps(s1, x);
            s2 = _mm256_add_ps(s2, y);
            q1 = _mm256_fmadd_ps(x, x, q1);
            q2 = _mm256_fmadd_ps(y, y, q2);
        }
        fold(DX, _mm256_add_ps(s1, s2));
        fold(DY, _mm256_add_ps(q1, q2));
    }
    __m256 a1 = _mm256_setzero_ps(), a2 = a1, b1 = a1, b2 = a1;
    for (; n - i >= 16; i += 16) {
        const __m256 x = _mm256_loadu_ps(s + i), y = _mm256_loadu_ps(s + i + 8);
        a1 = _mm256_add_ps(a1, x);
        a2 = _mm256_add_ps(a2, y);
        b1 = _mm256_fmadd_ps(x, x, b1);
        b2 = _mm256_fmadd_ps(y, y, b2);
    }
    __m256 S = _mm256_add_ps(a2, a1), Q = _mm256_add_ps(b2, b1);
    if (n - i >= 8) {
        const __m256 x = _mm256_loadu_ps(s + i);
        S = _mm256_add_ps(S, x);
        Q = _mm256_fmadd_ps(x, x, Q);
        i += 8;
    }
    float Sf[8], Qf[8];
    _mm256_storeu_ps(Sf, S);
    _mm256_storeu_ps(Qf, Q);
    const auto add = [&](size_t k, size_t at) {
        const float x = elem(s, at);
        Sf[k] += x;
        Qf[k] = std::fma(x, x, Qf[k]);
    };
    for (size_t g : {4u, 2u, 1u}) {
        if (n - i >= g) {
            for (size_t k = 0; k < g; ++k) add(k, i + k);
            i += g;
        }
    }
    fold(DX, _mm256_loadu_ps(Sf));
    fold(DY, _mm256_loadu_ps(Qf));
    return {(DX[0] + DX[1]) + (DX[2] + DX[3]), (DY[0] + DY[1]) + (DY[2] + DY[3])};
}

// Exact Sx and Sxx of 16s data: elements up to the 8-byte boundary one at a time, then blocks
// in 32-bit lanes, each pair sum of squares (at most 2^31) split into its 16-bit halves.
struct ExactSums {
    int64_t sx, sxx;
};
ExactSums sums_16s(const int16_t* s, size_t n) {
    int64_t sx = 0, sxx = 0;
    size_t i = 0;
    const auto one = [&](size_t at) {
        const int64_t x = elem(s, at);
        sx += x;
        sxx += x * x;
    };
    if (addr(s) % 2 == 0)
        for (const size_t h = std::min(n, bytes_to_alignment(s, 8) / 2); i < h; ++i) one(i);
    const __m256i ones = _mm256_set1_epi16(1), low16 = _mm256_set1_epi32(0xFFFF);
    while (n - i >= 16) {
        const size_t e = i + std::min<size_t>((n - i) & ~size_t(15), 65536);
        __m256i v = _mm256_setzero_si256(), lo = v, hi = v;
        for (; i < e; i += 16) {
            const __m256i x = simd::load<int16_t, 16>(s + i);
            v = _mm256_add_epi32(v, _mm256_madd_epi16(x, ones));
            const __m256i q = _mm256_madd_epi16(x, x);
            lo = _mm256_add_epi32(lo, _mm256_and_si256(q, low16));
            hi = _mm256_add_epi32(hi, _mm256_srli_epi32(q, 16));
        }
        int32_t lv[8], ll[8], lh[8];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(lv), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(ll), lo);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(lh), hi);
        for (int k = 0; k < 8; ++k) sx += lv[k], sxx += int64_t(ll[k]) + int64_t(lh[k]) * 65536;
    }
    for (; i < n; ++i) one(i);
    return {sx, sxx};
}

// The deviation of 16s data times 2^-sf, and the mean times 2^-sf, as 32-bit integers.
struct Int16Result {
    int32_t stddev, mean;
};
Int16Result finish_16s(ExactSums t, size_t n, int sf) {
    const double dn = double(n), sx = double(t.sx);
    const double var = (double(t.sxx) * dn - sx * sx) / (dn * double(n - 1));
    const int e = -std::clamp(sf, -4000, 4000);
    const double sd = std::ldexp(std::signbit(var) ? 0.0 : std::sqrt(var), e);
    Int16Result r;
    r.stddev = sd >= 2147483647.0 ? INT32_MAX : _mm_cvtsd_si32(_mm_set_sd(sd));
    const double m = std::min(std::max(std::ldexp(sx / dn, e), -2147483648.0), 2147483647.0);
    r.mean = _mm_cvtsd_si32(_mm_set_sd(m));
    return r;
}

// Mean and deviation of 32f data in double precision: even and odd positions of each group of
// four in two sums each, the remaining elements one by one.
void mean_stddev_32f(const float* s, size_t n, float* pStdDev, float* pMean) {
    double E = 0, O = 0, E2 = 0, O2 = 0;
    size_t i = 0;
    for (; n - i >= 4; i += 4) {
        const double x0 = elem(s, i), x1 = elem(s, i + 1), x2 = elem(s, i + 2), x3 = elem(s, i + 3);
        E += x0;
        O += x1;
        E += x2;
        O += x3;
        E2 += x0 * x0;
        O2 += x1 * x1;
        E2 += x2 * x2;
        O2 += x3 * x3;
    }
    double sx = E + O, sxx = E2 + O2;
    for (; i < n; ++i) {
        const double x = elem(s, i);
        sx += x;
        sxx += x * x;
    }
    const double dn = double(n);
    const double var = (sxx * dn - sx * sx) / (dn * double(n - 1));
    *pStdDev = float(std::signbit(var) ? 0.0 : std::sqrt(var));
    *pMean = float(sx / dn);
}

Status check(const void* src, const void* pStdDev, const void* pMean, int len) {
    if (src == nullptr || pStdDev == nullptr || pMean == nullptr) return ErrNullPtr;
    if (len < 2) return ErrSize;
    return Success;
}

}  // namespace

Status qrxsStdDev_64f(const qrxs64f* src, int len, qrxs64f* pStdDev) {
    if (Status st = check(src, pStdDev, pStdDev, len)) return st;
    *pStdDev = std::sqrt(variance_64f(sums_64f(src, size_t(len)), size_t(len)));
    return Success;
}

Status qrxsMeanStdDev_64f(const qrxs64f* src, int len, qrxs64f* pMean, qrxs64f* pStdDev) {
    if (Status st = check(src, pStdDev, pMean, len)) return st;
    const Sums t = sums_64f(src, size_t(len));
    *pMean = t.sx / double(len);
    *pStdDev = std::sqrt(variance_64f(t, size_t(len)));
    return Success;
}

Status qrxsStdDev_32f(const qrxs32f* src, int len, qrxs32f* pStdDev, qrxsHintCode hint) {
    if (Status st = check(src, pStdDev, pStdDev, len)) return st;
    const size_t n = size_t(len);
    const Sums t = hint == qrxsAlgHintFast ? sums_32f_fast(src, n) : sums_32f_accurate(src, n);
    const double dn = double(n);
    double num = t.sxx * dn - t.sx * t.sx;
    if (!(num > 0)) num = 0;
    const float var = float(num) / float(dn * double(n - 1));
    *pStdDev = std::sqrt(var);
    return Success;
}

Status qrxsMeanStdDev_32f(const qrxs32f* src, int len, qrxs32f* pMean, qrxs32f* pStdDev, qrxsHintCode) {
    if (Status st = check(src, pStdDev, pMean, len)) return st;
    mean_stddev_32f(src, size_t(len), pStdDev, pMean);
    return Success;
}

Status qrxsStdDev_16s32s_Sfs(const qrxs16s* src, int len, qrxs32s* pStdDev, int scaleFactor) {
    if (Status st = check(src, pStdDev, pStdDev, len)) return st;
    *pStdDev = finish_16s(sums_16s(src, size_t(len)), size_t(len), scaleFactor).stddev;
    return Success;
}

Status qrxsStdDev_16s_Sfs(const qrxs16s* src, int len, qrxs16s* pStdDev, int scaleFactor) {
    if (Status st = check(src, pStdDev, pStdDev, len)) return st;
    *pStdDev = int16_t(std::min(finish_16s(sums_16s(src, size_t(len)), size_t(len), scaleFactor).stddev, 32767));
    return Success;
}

Status qrxsMeanStdDev_16s32s_Sfs(const qrxs16s* src, int len, qrxs32s* pMean, qrxs32s* pStdDev, int scaleFactor) {
    if (Status st = check(src, pStdDev, pMean, len)) return st;
    const Int16Result r = finish_16s(sums_16s(src, size_t(len)), size_t(len), scaleFactor);
    *pMean = r.mean;
    *pStdDev = r.stddev;
    return Success;
}

Status qrxsMeanStdDev_16s_Sfs(const qrxs16s* src, int len, qrxs16s* pMean, qrxs16s* pStdDev, int scaleFactor) {
    if (Status st = check(src, pStdDev, pMean, len)) return st;
    const Int16Result r = finish_16s(sums_16s(src, size_t(len)), size_t(len), scaleFactor);
    *pMean = saturate_cast<int16_t>(r.mean);
    *pStdDev = saturate_cast<int16_t>(r.stddev);
    return Success;
}

}  // namespace qrxs
