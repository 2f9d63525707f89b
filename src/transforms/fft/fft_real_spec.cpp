// Real FFT spec: Init of the R_32f and R_64f layouts and the split twiddle tables it builds.
//
// A real spec of order n carries, from order 8, the complex tables of order n - 1 laid out as in
// a complex spec of that order (mid orders: bit-reversal table after the header, twiddle blocks at
// the next 64-byte boundary; large orders: the large-order plan), then the forward and the
// inverse split twiddles.
#include <cmath>

#include <immintrin.h>

#include "elementary/scalar_math.h"
#include "transforms/fft/fft_large.h"
#include "transforms/fft/fft_real.h"

namespace qrxs {

namespace {

// cos and sin of 2 pi k/N from the quarter-wave table of order L (stride d = 2^(L - order)).
template <class T>
struct SineLookup {
    const T* s;
    int64_t d, quarter;  // quarter = N/4
    T sin(int64_t k) const { return s[k * d]; }
    T cos(int64_t k) const { return s[(quarter - k) * d]; }
};

// Position (in elements) of the entry of index k (k >= 1) in the one-level or fine storage.
template <class T>
inline int64_t entry_pos(int64_t k) {
    if constexpr (sizeof(T) == 4) {
        const int64_t e = (k - 1) ^ 1;  // couples swapped: k = 2, 1, 4, 3, ...
        return 2 * e;
    } else {
        return 4 * ((k - 1) >> 1) + ((k - 1) & 1);  // re at +0, im at +2 within the block
    }
}
template <class T>
inline void put_entry(T* dst, int64_t k, T re, T im) {
    const int64_t p = entry_pos<T>(k);
    dst[p] = re;
    dst[p + (sizeof(T) == 4 ? 1 : 2)] = im;
}

// The one-level table from a sine table of the transform's own order (stride 1), eight
// (single) or four (double) values of k at a time: the sines s[k..] and the cosines s[Q - k..]
// are runs of the table, the arithmetic that of the scalar loop below lane by lane, then the
// entries placed as put_entry places them.
inline void one_level_unit_stride(bool fwd, const float* tab, int64_t Q, float* dst) {
    const __m256i rev = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    for (int64_t k0 = 1; k0 + 7 <= Q; k0 += 8) {
        const __m256 sv = _mm256_loadu_ps(tab + k0);
        const __m256 cv = _mm256_permutevar8x32_ps(_mm256_loadu_ps(tab + Q - k0 - 7), rev);
        __m256 re, im;
        if (fwd) {
            re = _mm256_mul_ps(_mm256_set1_ps(0.5f), cv);
            const __m256d half = _mm256_set1_pd(0.5);
            const __m256d lo = _mm256_sub_pd(half, _mm256_mul_pd(half, _mm256_cvtps_pd(_mm256_castps256_ps128(sv))));
            const __m256d hi = _mm256_sub_pd(half, _mm256_mul_pd(half, _mm256_cvtps_pd(_mm256_extractf128_ps(sv, 1))));
            im = _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo));
        } else {
            re = cv;
            im = _mm256_xor_ps(sv, _mm256_set1_ps(-0.0f));
        }
        // (re, im) of k0 + 1, k0, k0 + 3, k0 + 2, ...: couples swapped.
        const __m256 lo = _mm256_permute_ps(_mm256_unpacklo_ps(re, im), 0x4E);  // 1 0 | 5 4
        const __m256 hi = _mm256_permute_ps(_mm256_unpackhi_ps(re, im), 0x4E);  // 3 2 | 7 6
        float* q = dst + 2 * (k0 - 1);
        _mm256_storeu_ps(q, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_storeu_ps(q + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    }
}
inline void one_level_unit_stride(bool fwd, const double* tab, int64_t Q, double* dst) {
    for (int64_t k0 = 1; k0 + 3 <= Q; k0 += 4) {
        const __m256d sv = _mm256_loadu_pd(tab + k0);
        const __m256d cv = _mm256_permute4x64_pd(_mm256_loadu_pd(tab + Q - k0 - 3), 0x1B);
        __m256d re, im;
        if (fwd) {
            re = _mm256_mul_pd(_mm256_set1_pd(0.5), cv);
            im = _mm256_fmadd_pd(_mm256_set1_pd(-0.5), sv, _mm256_set1_pd(0.5));
        } else {
            re = cv;
            im = _mm256_xor_pd(sv, _mm256_set1_pd(-0.0));
        }
        // Blocks of two values of k: re, re, im, im.
        double* q = dst + 2 * (k0 - 1);
        _mm256_storeu_pd(q, _mm256_permute2f128_pd(re, im, 0x20));
        _mm256_storeu_pd(q + 4, _mm256_permute2f128_pd(re, im, 0x31));
    }
}

template <class T>
T* build_real_twiddles(bool fwd, int order, const T* sinTable, int tableOrder, T* dst) {
    const int64_t N = int64_t(1) << order;
    const SineLookup<T> L{sinTable, int64_t(1) << (tableOrder - order), N / 4};
    if (order < kFFTRealTwoLevelOrder) {
        if (L.d == 1 && N / 4 >= 8) {
            one_level_unit_stride(fwd, sinTable, N / 4, dst);
            return align64_up(dst + 2 * (N / 4));
        }
        for (int64_t k = 1; k <= N / 4; ++k) {
            const T s = L.sin(k), c = L.cos(k);
            if (!fwd) {
                put_entry(dst, k, c, T(-s));
            } else if constexpr (sizeof(T) == 4) {
                put_entry(dst, k, T(0.5f * c), T(0.5 - 0.5 * double(s)));  // 1/2 - s/2 rounded once
            } else {
                put_entry(dst, k, T(0.5 * c), std::fma(-0.5, s, 0.5));
            }
        }
        return align64_up(dst + 2 * (N / 4));
    }
    const int64_t F = sizeof(T) == 4 ? 1024 : 512;
    for (int64_t k = 1; k <= F; ++k) put_entry(dst, k, L.cos(k), T(-L.sin(k)));
    T* coarse = dst + 2 * F;
    for (int64_t j = 0; j < N / (4 * F); ++j) {
        coarse[2 * j] = L.cos(F * j);
        coarse[2 * j + 1] = T(-L.sin(F * j));
    }
    return align64_up(coarse + 2 * (N / (4 * F)));
}

template <class T, int kLevels>
Status init_real(qrxsFFTSpec** ppSpec, int order, int flag, int hint, qrxs8u* pSpecMem, qrxs8u* pSpecBuffer,
                 int id) {
    constexpr bool dbl = sizeof(T) == 8;
    using Header = FFTSpecHeader<T, kLevels>;
    if (!ppSpec) return ErrNullPtr;
    if (order < 0 || order > kFFTMaxRealOrder<T>) return ErrFFTOrder;
    Header* h = nullptr;
    if (const Status st = fft_start_header(pSpecMem, order, flag, hint, &h); st != Success) return st;
    qrxs8u* base = reinterpret_cast<qrxs8u*>(h);
    const int64_t N = int64_t(1) << order;
    if (order >= 5) {
        const T* sine;
        int tableOrder;
        if (order <= 10) {
            if constexpr (dbl) sine = ownsFFTSin1024_64f; else sine = ownsFFTSin1024_32f;
            tableOrder = 10;
        } else {
            if (!pSpecBuffer) return ErrNullPtr;
            T* st = align64_up(reinterpret_cast<T*>(pSpecBuffer));
            if constexpr (dbl) ownsFFTSinTable_64f(order, st); else ownsFFTSinTable_32f(order, st);
            sine = st;
            tableOrder = order;
        }
        T* next = reinterpret_cast<T*>(align64_up(base + sizeof(Header)));
        if (order > (dbl ? kFFTRealMidMax64 : kFFTRealMidMax32)) {
            // The half-length complex transform runs the large-order plan.
            if constexpr (dbl) next = reinterpret_cast<T*>(ownsFFTInitLarge_64f(h, order - 1, sine, tableOrder, base + sizeof(Header)));
            else next = reinterpret_cast<T*>(ownsFFTInitLarge_32f(h, order - 1, sine, tableOrder, base + sizeof(Header)));
        } else if (order >= 8) {
            const int k = order - 1;
            int32_t* bitRev = reinterpret_cast<int32_t*>(base + sizeof(Header));
            T* tw = reinterpret_cast<T*>(ownsFFTBitRevTable(k, bitRev));
            if constexpr (dbl) next = ownsFFTTwiddles_64f(k, sine, tableOrder, tw);
            else next = ownsFFTTwiddles_32f(k, sine, tableOrder, tw);
            h->bitRevTable = bitRev;
            h->twiddles = tw;
            h->workSize = int32_t((dbl ? 16 : 8) * (N / 2));
        }
        h->realFwdTwiddles = next;
        if constexpr (dbl) next = ownsFFTRealTwiddlesFwd_64f(order, sine, tableOrder, next);
        else next = ownsFFTRealTwiddlesFwd_32f(order, sine, tableOrder, next);
        h->realInvTwiddles = next;
        if constexpr (dbl) ownsFFTRealTwiddlesInv_64f(order, sine, tableOrder, next);
        else ownsFFTRealTwiddlesInv_32f(order, sine, tableOrder, next);
    }
    // The id goes in last: a block whose Init stopped early never passes for a spec.
    h->id = id;
    *ppSpec = reinterpret_cast<qrxsFFTSpec*>(base);
    return Success;
}

}  // namespace

float* ownsFFTRealTwiddlesFwd_32f(int order, const float* sinTable, int tableOrder, float* dst) {
    return build_real_twiddles(true, order, sinTable, tableOrder, dst);
}
float* ownsFFTRealTwiddlesInv_32f(int order, const float* sinTable, int tableOrder, float* dst) {
    return build_real_twiddles(false, order, sinTable, tableOrder, dst);
}
double* ownsFFTRealTwiddlesFwd_64f(int order, const double* sinTable, int tableOrder, double* dst) {
    return build_real_twiddles(true, order, sinTable, tableOrder, dst);
}
double* ownsFFTRealTwiddlesInv_64f(int order, const double* sinTable, int tableOrder, double* dst) {
    return build_real_twiddles(false, order, sinTable, tableOrder, dst);
}

Status qrxsFFTInit_R_32f(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint, qrxs8u* pSpecMem,
                         qrxs8u* pSpecBuffer) {
    return init_real<float, 3>(ppSpec, order, flag, hint, pSpecMem, pSpecBuffer, kFFTIdR32f);
}
Status qrxsFFTInit_R_64f(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint, qrxs8u* pSpecMem,
                         qrxs8u* pSpecBuffer) {
    return init_real<double, 4>(ppSpec, order, flag, hint, pSpecMem, pSpecBuffer, kFFTIdR64f);
}

}  // namespace qrxs
