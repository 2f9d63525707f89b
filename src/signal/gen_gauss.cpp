// Gaussian noise: pairs of uniform draws turned into pairs of normal deviates by the polar
// method, with a table-driven logarithm of its own; the second value of a pair waits in the
// state when a call needs only one.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

#include "signal/gen_noise_store.h"
#include "signal/generators.h"

namespace qrxs {

namespace {

template <class T>
constexpr std::int32_t kGaussId = 0;
template <>
constexpr std::int32_t kGaussId<std::uint8_t> = 39;
template <>
constexpr std::int32_t kGaussId<std::int16_t> = 40;
template <>
constexpr std::int32_t kGaussId<float> = 41;
template <>
constexpr std::int32_t kGaussId<double> = 42;

// ln 2 in two parts; the table's last row holds the same two.
constexpr double kLn2Hi = 0.69314718055989;
constexpr double kLn2Lo = 5.49792301870837e-14;

// ln x for four positive normal x = mf * 2^e, mf in [1, 2): mf = mh + ml with mh the leading
// 31 fraction bits, r ~ 1 / mf from the table row of the leading six bits (rounded), so that
// ln x = e ln 2 - ln r + ln(1 + z) with z = mf r - 1 small; dl = mh r - 1 is exact.
inline __m256d gauss_ln4(__m256d x) {
    const __m256i bits = _mm256_castpd_si256(x);
    const __m256i fraction = _mm256_and_si256(bits, _mm256_set1_epi64x((std::int64_t(1) << 52) - 1));
    // the exponent field as a double, exactly, through the 2^52 bias
    const __m256i field = _mm256_srli_epi64(bits, 52);
    const __m256d e = _mm256_sub_pd(
        _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(field, _mm256_set1_epi64x(0x4330000000000000))),
                      _mm256_set1_pd(0x1p52)),
        _mm256_set1_pd(1023.0));
    const __m256i j = _mm256_srli_epi64(_mm256_add_epi64(_mm256_srli_epi64(fraction, 41), _mm256_set1_epi64x(16)), 5);
    const __m256i row = _mm256_slli_epi64(j, 2);  // four doubles per row
    const double* t = &ownsRandGaussLnTable[0][0];
    const __m256d r = _mm256_i64gather_pd(t, row, 8);
    const __m256d h = _mm256_i64gather_pd(t + 2, row, 8);
    const __m256d l = _mm256_i64gather_pd(t + 3, row, 8);
    const __m256i mfb = _mm256_or_si256(fraction, _mm256_set1_epi64x(0x3ff0000000000000));
    const __m256d mf = _mm256_castsi256_pd(mfb);
    const __m256d mh = _mm256_castsi256_pd(_mm256_and_si256(mfb, _mm256_set1_epi64x(~((std::int64_t(1) << 21) - 1))));
    const __m256d ml = _mm256_sub_pd(mf, mh);
    const __m256d dl = _mm256_sub_pd(_mm256_mul_pd(mh, r), _mm256_set1_pd(1.0));
    const __m256d tt = _mm256_mul_pd(ml, r);
    const __m256d z = _mm256_add_pd(tt, dl);
    const __m256d A = _mm256_add_pd(h, _mm256_mul_pd(e, _mm256_set1_pd(kLn2Hi)));
    const __m256d B = _mm256_add_pd(l, _mm256_mul_pd(e, _mm256_set1_pd(kLn2Lo)));
    const __m256d zeroA = _mm256_cmp_pd(A, _mm256_setzero_pd(), _CMP_EQ_OQ);
    const __m256d Ad = _mm256_add_pd(A, dl);
    const __m256d S = _mm256_blendv_pd(Ad, _mm256_add_pd(Ad, tt), zeroA);
    const __m256d C = _mm256_andnot_pd(zeroA, tt);
    const __m256d w = _mm256_mul_pd(z, z);
    __m256d odd = _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(0.142870907231137), w), _mm256_set1_pd(0.199999999499556));
    odd = _mm256_add_pd(_mm256_mul_pd(odd, w), _mm256_set1_pd(0.333333333333338));
    odd = _mm256_mul_pd(odd, z);
    __m256d even = _mm256_sub_pd(_mm256_mul_pd(_mm256_set1_pd(-0.166680014614922), w), _mm256_set1_pd(0.24999999959276));
    even = _mm256_sub_pd(_mm256_mul_pd(even, w), _mm256_set1_pd(0.500000000000003));
    const __m256d P = _mm256_mul_pd(w, _mm256_add_pd(odd, even));
    return _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(P, B), C), S);
}

// One accepted pair: the factor f and the uniforms u, v in [-1, 1) with 0 < u^2 + v^2 < 1.
struct Pair {
    double f, u, v;
};

template <class T>
inline T gauss_store(double y) {
    if constexpr (sizeof(T) >= 4) {
        return noise::convert1<T>(y);
    } else {
        constexpr int lo = std::is_signed_v<T> ? -32768 : 0;
        constexpr int hi = std::is_signed_v<T> ? 32767 : 255;
        return T(std::clamp(_mm_cvtsd_si32(_mm_set_sd(y)), lo, hi));
    }
}

// Four values, as gauss_store does each: the integer types clamp before they round, which
// gives the saturated rounding.
template <class T>
inline void gauss_store4(T* d, __m256d y) {
    if constexpr (sizeof(T) <= 2) {
        constexpr double lo = std::is_signed_v<T> ? -32768.0 : 0.0;
        constexpr double hi = std::is_signed_v<T> ? 32767.0 : 255.0;
        y = _mm256_min_pd(_mm256_max_pd(y, _mm256_set1_pd(lo)), _mm256_set1_pd(hi));
    }
    noise::store4(d, y);
}

// For each 4-bit mask of accepted lanes, the 32-bit parts that move them to the front.
struct CompactTable {
    alignas(32) std::int32_t order[16][8];
};
constexpr CompactTable make_compact_table() {
    CompactTable t{};
    for (int m = 0; m < 16; ++m) {
        int at = 0;
        for (int lane = 0; lane < 4; ++lane)
            if (m & (1 << lane)) {
                t.order[m][2 * at] = 2 * lane;
                t.order[m][2 * at + 1] = 2 * lane + 1;
                ++at;
            }
        for (; at < 4; ++at) t.order[m][2 * at] = 0, t.order[m][2 * at + 1] = 1;
    }
    return t;
}
constexpr CompactTable kCompactTable = make_compact_table();
constexpr const std::int32_t (&kCompact)[16][8] = kCompactTable.order;

template <class T>
Status gauss_init(void* pState, T mean, T stdDev, std::uint32_t seed) {
    if (pState == nullptr) return ErrNullPtr;
    RandGaussState<T> st{};
    st.id = kGaussId<T>;
    st.seed = seed;
    st.mean = mean;
    st.stdDev = stdDev;
    st.words = noise_words(seed);
    st.cacheEmpty = 1;
    std::memcpy(pState, &st, sizeof st);
    return Success;
}

template <class T>
Status gauss_run(T* pDst, int len, void* pState) {
    if (pDst == nullptr || pState == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    RandGaussState<T> st;
    std::memcpy(&st, pState, sizeof st);
    if (st.id != kGaussId<T>) return ErrIdMismatch;

    const double m = double(st.mean), d = double(st.stdDev);
    const __m256d mv = _mm256_set1_pd(m), dv = _mm256_set1_pd(d);
    NoiseWords g = st.words;
    Pair p{st.cachedFactor, st.cachedU, st.cachedV};
    const std::size_t n = std::size_t(len);
    std::size_t i = 0;
    if (st.cacheEmpty == 0) {
        pDst[i++] = gauss_store<T>(std::fma(p.f, p.u * d, m));
        st.cacheEmpty = 1;
    }
    // The pairs still to accept, in batches of at most as many candidate pairs: a batch then
    // never draws past the last pair a one-at-a-time run would take.
    constexpr std::size_t kPairs = 128;
    alignas(32) std::int32_t draws[2 * kPairs];
    alignas(32) double U[kPairs + 4], V[kPairs + 4], S[kPairs + 4], F[kPairs + 4];
    std::size_t need = (n - i + 1) / 2;
    while (need > 0) {
        const std::size_t pairs = std::min(kPairs, need);
        noise::draw_block(g, draws, 2 * pairs);
        std::size_t a = 0, k = 0;
        for (; k + 4 <= pairs; k += 4) {
            // four candidate pairs: u from the even draws, v from the odd ones
            const __m256i dr = _mm256_permutevar8x32_epi32(
                _mm256_load_si256(reinterpret_cast<const __m256i*>(draws + 2 * k)), _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
            const __m256d u = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(dr)), _mm256_set1_pd(0x1p-31));
            const __m256d v = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(dr, 1)), _mm256_set1_pd(0x1p-31));
            const __m256d s = _mm256_fmadd_pd(u, u, _mm256_mul_pd(v, v));
            const __m256d ok = _mm256_and_pd(_mm256_cmp_pd(s, _mm256_set1_pd(1.0), _CMP_LT_OQ),
                                             _mm256_cmp_pd(s, _mm256_setzero_pd(), _CMP_NEQ_OQ));
            const int mask = _mm256_movemask_pd(ok);
            // the accepted lanes moved to the front, in order
            const __m256i order = _mm256_load_si256(reinterpret_cast<const __m256i*>(kCompact[mask]));
            auto front = [&](__m256d x) {
                return _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(x), order));
            };
            _mm256_storeu_pd(U + a, front(u));
            _mm256_storeu_pd(V + a, front(v));
            _mm256_storeu_pd(S + a, front(s));
            a += std::size_t(__builtin_popcount(unsigned(mask)));
        }
        for (; k < pairs; ++k) {
            const double u = double(draws[2 * k]) * 0x1p-31, v = double(draws[2 * k + 1]) * 0x1p-31;
            const double s = std::fma(u, u, v * v);
            U[a] = u, V[a] = v, S[a] = s;
            a += (s < 1.0 && s != 0.0) ? 1 : 0;
        }
        for (std::size_t k = a; k < a + 4; ++k) S[k] = 0.5;  // lanes past the accepted ones
        for (std::size_t k = 0; k < a; k += 4) {
            const __m256d s = _mm256_load_pd(S + k);
            const __m256d q = _mm256_div_pd(_mm256_mul_pd(gauss_ln4(s), _mm256_set1_pd(-2.0)), s);
            _mm256_store_pd(F + k, _mm256_sqrt_pd(q));
        }
        k = 0;
        for (; k + 4 <= a && i + 8 <= n; k += 4, i += 8) {
            const __m256d f = _mm256_load_pd(F + k);
            const __m256d y0 = _mm256_fmadd_pd(f, _mm256_mul_pd(_mm256_load_pd(V + k), dv), mv);
            const __m256d y1 = _mm256_fmadd_pd(f, _mm256_mul_pd(_mm256_load_pd(U + k), dv), mv);
            const __m256d lo = _mm256_unpacklo_pd(y0, y1), hi = _mm256_unpackhi_pd(y0, y1);
            gauss_store4(pDst + i, _mm256_permute2f128_pd(lo, hi, 0x20));
            gauss_store4(pDst + i + 4, _mm256_permute2f128_pd(lo, hi, 0x31));
        }
        for (; k < a; ++k) {
            pDst[i] = gauss_store<T>(std::fma(F[k], V[k] * d, m));
            if (i + 1 < n) {
                pDst[i + 1] = gauss_store<T>(std::fma(F[k], U[k] * d, m));
                i += 2;
            } else {
                ++i;
                st.cacheEmpty = 0;
            }
        }
        if (a > 0) p = {F[a - 1], U[a - 1], V[a - 1]};
        need -= a;
    }
    st.words = g;
    st.cachedFactor = p.f;
    st.cachedU = p.u;
    st.cachedV = p.v;
    constexpr std::size_t from = offsetof(RandGaussState<T>, words);
    std::memcpy(static_cast<char*>(pState) + from, reinterpret_cast<const char*>(&st) + from,
                sizeof st - from);
    return Success;
}

Status gauss_size(int* pSize, int size) {
    if (pSize == nullptr) return ErrNullPtr;
    *pSize = size;
    return Success;
}

}  // namespace

Status ownsRandGaussLn_64f(const double* pSrc, double* pDst, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) _mm256_storeu_pd(pDst + i, gauss_ln4(_mm256_loadu_pd(pSrc + i)));
    if (i < count) {
        // the last values beside 1.0, whose results are dropped
        alignas(32) double x[4] = {1.0, 1.0, 1.0, 1.0};
        std::copy(pSrc + i, pSrc + count, x);
        _mm256_store_pd(x, gauss_ln4(_mm256_load_pd(x)));
        std::copy(x, x + (count - i), pDst + i);
    }
    return Success;
}

Status qrxsRandGaussGetSize_32f(int* pSize) { return gauss_size(pSize, 72); }
Status qrxsRandGaussGetSize_64f(int* pSize) { return gauss_size(pSize, 80); }

Status qrxsRandGaussInit_8u(qrxsRandGaussState_8u* pState, qrxs8u mean, qrxs8u stdDev, unsigned seed) {
    return gauss_init<std::uint8_t>(pState, mean, stdDev, seed);
}
Status qrxsRandGaussInit_16s(qrxsRandGaussState_16s* pState, qrxs16s mean, qrxs16s stdDev, unsigned seed) {
    return gauss_init<std::int16_t>(pState, mean, stdDev, seed);
}
Status qrxsRandGaussInit_32f(qrxsRandGaussState_32f* pState, qrxs32f mean, qrxs32f stdDev, unsigned seed) {
    return gauss_init<float>(pState, mean, stdDev, seed);
}
Status qrxsRandGaussInit_64f(qrxsRandGaussState_64f* pState, qrxs64f mean, qrxs64f stdDev, unsigned seed) {
    return gauss_init<double>(pState, mean, stdDev, seed);
}

Status qrxsRandGauss_8u(qrxs8u* pDst, int len, qrxsRandGaussState_8u* pState) {
    return gauss_run<std::uint8_t>(pDst, len, pState);
}
Status qrxsRandGauss_16s(qrxs16s* pDst, int len, qrxsRandGaussState_16s* pState) {
    return gauss_run<std::int16_t>(pDst, len, pState);
}
Status qrxsRandGauss_32f(qrxs32f* pDst, int len, qrxsRandGaussState_32f* pState) {
    return gauss_run<float>(pDst, len, pState);
}
Status qrxsRandGauss_64f(qrxs64f* pDst, int len, qrxsRandGaussState_64f* pState) {
    return gauss_run<double>(pDst, len, pState);
}

}  // namespace qrxs
