// Sums and means. The integer forms form the exact sum and round once under the scale factor;
// the floating forms add in fixed groupings of partial sums, which decide the last bits and are
// therefore kept exactly as written here, at every length and address.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "simd/reduce.h"
#include "simd/round.h"
#include "simd/vec.h"
#include "stats/stats1.h"

namespace qrxs {
namespace stats1 {
namespace {

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Doubles, or floats converted exactly, added in double lanes: blocks of four.
template <class T>
struct SumInDouble {
    using lane = double;
    QRXS_ALWAYS_INLINE __m256d identity() const { return _mm256_setzero_pd(); }
    QRXS_ALWAYS_INLINE __m256d step(__m256d acc, __m256d x) const { return _mm256_add_pd(acc, x); }
    QRXS_ALWAYS_INLINE __m256d step(__m256d acc, __m128 x) const { return _mm256_add_pd(acc, _mm256_cvtps_pd(x)); }
    QRXS_ALWAYS_INLINE __m256d combine(__m256d a, __m256d b) const { return _mm256_add_pd(a, b); }
    QRXS_ALWAYS_INLINE double lane_combine(double a, double b) const { return a + b; }
    QRXS_ALWAYS_INLINE double lane_step(double a, T x) const { return a + double(x); }
};

struct SumFloat {
    using lane = float;
    QRXS_ALWAYS_INLINE __m256 identity() const { return _mm256_setzero_ps(); }
    QRXS_ALWAYS_INLINE __m256 step(__m256 acc, __m256 x) const { return _mm256_add_ps(acc, x); }
    QRXS_ALWAYS_INLINE __m256 combine(__m256 a, __m256 b) const { return _mm256_add_ps(a, b); }
    QRXS_ALWAYS_INLINE float lane_step(float a, float x) const { return a + x; }
};

// Rounds of 4 into four partial sums seeded with acc, folded (l0 + l2) + (l1 + l3), then the
// rest one by one.
constexpr simd::Order kFours{.rest = simd::Rest::Scalar};
// Rounds of 16 into sixteen partial sums, folded as S_k = (P_k + P_4+k) + (P_8+k + P_12+k),
// then (S_0 + S_2) + (S_1 + S_3); with a head, the elements before the first 32-byte boundary
// are added one by one and seed the first sum.
constexpr simd::Order kSixteens{.accumulators = 4};
constexpr simd::Order kSixteensPeeled{.accumulators = 4, .peel = true, .head = simd::Head::Scalar};
// The sixteen-lane double scheme: the head one by one into partial sum 0 (into sums 0 and 1
// by parity for complex data, the sum of the part that comes next first), rounds of 16, then
// (P_2 + P_0, P_3 + P_1) with one round of 8, (Y + X) with one round of 4, then pairs and one
// element into the first lanes; (l0 + l1) + (l2 + l3) for real data.
constexpr simd::Order kHalving16{.accumulators = 4, .peel = true, .lanes = simd::Lanes::Tree, .head = simd::Head::Scalar,
                                 .rest = simd::Rest::Halving};
constexpr simd::Order kHalving16Pairs{.accumulators = 4, .peel = true, .head = simd::Head::Scalar, .head_lanes = 2,
                                      .rest = simd::Rest::Halving};
// The single-precision blocks: 32 float partial sums, (f0 + f2) + (f1 + f3) for a whole block
// of 8,192, halved as above for the rest.
constexpr simd::Order kFloatBlock{.accumulators = 4, .combine = simd::Combine::Tree, .acc_tree = {0, 2, 1, 3}};
constexpr simd::Order kFloatRest{.accumulators = 4, .rest = simd::Rest::Halving};
// A head alone (n is its length), one by one into lanes 0 and 1 by parity as above.
constexpr simd::Order kHeadPairs{.peel = true, .head = simd::Head::Scalar, .head_lanes = 2};

template <class T>
double sum_fours(const T* s, size_t n, double acc) {
    return simd::reduce_from<kFours>(SumInDouble<T>{}, acc, n, simd::in(s));
}

// Sixteen double partial sums from the first 32-byte boundary, a head before it, four-wide
// tail. Short calls are bound by the head and the tail, where loop placement shows: loops
// aligned.
template <class T>
__attribute__((optimize("align-loops=32"))) double sum_d16(const T* s, size_t n) {
    if (n >= 16 && addr(s) % sizeof(T) == 0) {
        const size_t p = bytes_to_alignment(s, 32) / sizeof(T);
        if (n >= p + 16) {
            const size_t e = n - (n - p) % 16;
            return sum_fours(s + e, n - e, simd::reduce<kSixteensPeeled>(SumInDouble<T>{}, e, simd::in(s)));
        }
    }
    return sum_fours(s, n, 0.0);
}

// The single-precision scheme over m floats from x: blocks of 8,192 whose 32 float partial
// sums move into four double sums D_0..D_3 (D_0, D_1 seeded), (double(v_k) + double(v_4+k))
// for the eight lanes v of a block; returns D.
__m256d f32_lanes(const float* x, size_t m, double seed0, double seed1) {
    const auto widen_pairs = [](__m256 v) {
        return _mm256_add_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(v)), _mm256_cvtps_pd(_mm256_extractf128_ps(v, 1)));
    };
    __m256d D = _mm256_set_pd(0.0, 0.0, seed1, seed0);
    size_t j = 0;
    for (; m - j >= 8192; j += 8192) D = _mm256_add_pd(D, widen_pairs(simd::reduce_lanes<kFloatBlock>(SumFloat{}, 8192, simd::in(x + j))));
    return _mm256_add_pd(D, widen_pairs(simd::reduce_lanes<kFloatRest>(SumFloat{}, m - j, simd::in(x + j))));
}

// Complex data at an address that is not a multiple of its part size: per part, rounds of 16
// elements into two groups of four sums, then rounds of 4 seeded with the result, then one by one.
template <class T>
Pair sum_complex_unaligned(const T* v, size_t n) {
    double out[2];
    for (int part = 0; part < 2; ++part) {
        const auto x = [&](size_t e) {
            T t;
            std::memcpy(&t, reinterpret_cast<const unsigned char*>(v) + (2 * e + part) * sizeof(T), sizeof(T));
            return double(t);
        };
        double g1[4] = {}, g2[4] = {};
        size_t i = 0;
        for (; n - i >= 16; i += 16) {
            for (int k = 0; k < 4; ++k) {
                g1[k] += x(i + k);
                g1[k] += x(i + 8 + k);
                g2[k] += x(i + 4 + k);
                g2[k] += x(i + 12 + k);
            }
        }
        double L[4];
        for (int k = 0; k < 4; ++k) L[k] = g1[k] + g2[k];
        double acc = (L[0] + L[2]) + (L[1] + L[3]);
        if (n - i >= 4) {
            double t[4] = {acc, 0.0, 0.0, 0.0};
            for (; n - i >= 4; i += 4)
                for (int k = 0; k < 4; ++k) t[k] += x(i + k);
            acc = (t[0] + t[2]) + (t[1] + t[3]);
        }
        for (; i < n; ++i) acc += x(i);
        out[part] = acc;
    }
    return {out[0], out[1]};
}

template <class T>
Pair sum_complex_d64(const T* v, size_t n) {
    const __m256d S = simd::reduce_lanes<kHalving16Pairs>(SumInDouble<T>{}, 2 * n, simd::in(v));
    double l[4];
    _mm256_storeu_pd(l, S);
    const double even = l[0] + l[2], odd = l[1] + l[3];
    const size_t p = std::min(bytes_to_alignment(v, 32) / sizeof(T), 2 * n);
    return p % 2 ? Pair{odd, even} : Pair{even, odd};
}

}  // namespace

int64_t sum_16s(const int16_t* src, size_t n) {
    // Pairs of neighbours added by one multiply-add into 32-bit lanes; a block of 65,536
    // elements gives each lane at most 8,192 elements, far from overflow.
    int64_t total = 0;
    size_t i = 0;
    const __m256i ones = _mm256_set1_epi16(1);
    while (n - i >= 16) {
        const size_t e = i + std::min<size_t>((n - i) & ~size_t(15), 65536);
        __m256i a0 = _mm256_setzero_si256(), a1 = a0;
        for (; e - i >= 32; i += 32) {
            a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(simd::load<int16_t, 16>(src + i), ones));
            a1 = _mm256_add_epi32(a1, _mm256_madd_epi16(simd::load<int16_t, 16>(src + i + 16), ones));
        }
        if (i < e) {
            a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(simd::load<int16_t, 16>(src + i), ones));
            i += 16;
        }
        int32_t l[8];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(l), _mm256_add_epi32(a0, a1));
        for (int32_t x : l) total += x;
    }
    for (; i < n; ++i) {
        int16_t x;
        std::memcpy(&x, src + i, 2);
        total += x;
    }
    return total;
}

Pair sum_pair_16sc(const qrxs16sc* src, size_t n) {
    // As 2n 16-bit values; at an address 2 modulo 4 the even positions are the imaginary parts.
    const auto* v = reinterpret_cast<const int16_t*>(src);
    const size_t m = 2 * n;
    int64_t even = 0, odd = 0;
    size_t i = 0;
    const __m256i lo = _mm256_set1_epi32(0x0000FFFF);
    while (m - i >= 16) {
        const size_t e = i + std::min<size_t>((m - i) & ~size_t(15), 131072);
        __m256i ae = _mm256_setzero_si256(), ao = ae;
        for (; i < e; i += 16) {
            const __m256i x = simd::load<int16_t, 16>(v + i);
            ae = _mm256_add_epi32(ae, _mm256_srai_epi32(_mm256_slli_epi32(x, 16), 16));
            ao = _mm256_add_epi32(ao, _mm256_srai_epi32(_mm256_andnot_si256(lo, x), 16));
        }
        int32_t le[8], lo8[8];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(le), ae);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(lo8), ao);
        for (int k = 0; k < 8; ++k) {
            even += le[k];
            odd += lo8[k];
        }
    }
    for (; i < m; ++i) {
        int16_t x;
        std::memcpy(&x, v + i, 2);
        (i % 2 ? odd : even) += x;
    }
    return {double(even), double(odd)};
}

double sum_64f(const double* s, size_t n) {
    if (addr(s) % 8 == 0) return simd::reduce<kHalving16>(SumInDouble<double>{}, n, simd::in(s));
    if (n >= 16 && n <= 28) return sum_fours(s + 16, n - 16, simd::reduce<kSixteens>(SumInDouble<double>{}, 16, simd::in(s)));
    return sum_fours(s, n, 0.0);
}

double sum_32f_accurate(const float* s, size_t n) { return sum_d16(s, n); }

// The head before the first 32-byte boundary is added one by one in single precision.
double sum_32f_fast(const float* s, size_t n) {
    if (addr(s) % 4) return sum_d16(s, n);
    const size_t p = std::min(bytes_to_alignment(s, 32) / 4, n);
    const float h = simd::reduce<kFours>(SumFloat{}, p, simd::in(s));
    double l[4];
    _mm256_storeu_pd(l, f32_lanes(s + p, n - p, double(h), 0.0));
    return (l[0] + l[1]) + (l[2] + l[3]);
}

Pair sum_64fc(const qrxs64fc* src, size_t n) {
    if (addr(src) % 8) return sum_complex_unaligned(reinterpret_cast<const double*>(src), n);
    return sum_complex_d64(reinterpret_cast<const double*>(src), n);
}

Pair sum_32fc_accurate(const qrxs32fc* src, size_t n) {
    if (addr(src) % 4) return sum_complex_unaligned(reinterpret_cast<const float*>(src), n);
    return sum_complex_d64(reinterpret_cast<const float*>(src), n);
}

// The head is added one by one per part in single precision; the sum of the part that comes
// next after it seeds D_0.
Pair sum_32fc_fast(const qrxs32fc* src, size_t n) {
    const auto* v = reinterpret_cast<const float*>(src);
    if (addr(src) % 4) return sum_complex_unaligned(v, n);
    const size_t p = std::min(bytes_to_alignment(v, 32) / 4, 2 * n);
    float h[8];
    const __m256 H = simd::reduce_lanes<kHeadPairs>(SumFloat{}, p, simd::in(v));
    std::memcpy(h, &H, sizeof(h));
    double l[4];
    _mm256_storeu_pd(l, f32_lanes(v + p, 2 * n - p, double(h[0]), double(h[1])));
    const double even = l[0] + l[2], odd = l[1] + l[3];
    return p % 2 ? Pair{odd, even} : Pair{even, odd};
}

}  // namespace stats1

namespace {

// v limited to the 32-bit range and converted in the current rounding mode.
int32_t clamp_convert(double v) {
    v = std::min(std::max(v, -2147483648.0), 2147483647.0);
    return _mm_cvtsd_si32(_mm_set_sd(v));
}

// 2^-sf for the 16s sums: 0 from 1023 up, 2^1023 from -1023 down.
double factor_16s(int sf) {
    if (sf >= 1023) return 0.0;
    if (sf <= -1023) return 0x1p1023;
    return std::ldexp(1.0, -sf);
}

// x * 2^-sf exactly (beyond the double range: +-inf or 0).
double scale_exact(double x, int sf) { return std::ldexp(x, -std::clamp(sf, -4000, 4000)); }

int64_t sum_32s(const int32_t* src, size_t n) {
    struct SumI64 {
        using lane = int64_t;
        __m256i identity() const { return _mm256_setzero_si256(); }
        __m256i step(__m256i acc, __m128i x) const { return _mm256_add_epi64(acc, _mm256_cvtepi32_epi64(x)); }
        __m256i combine(__m256i a, __m256i b) const { return _mm256_add_epi64(a, b); }
    };
    constexpr simd::Order order{.accumulators = 4};
    return simd::reduce<order>(SumI64{}, n, simd::in(src));
}

// M / len rounded to nearest with ties to even.
uint64_t div_even(uint64_t m, uint64_t len) {
    uint64_t q = m / len;
    const uint64_t r = m % len;
    if (2 * r > len) ++q;
    else if (2 * r == len) q += q & 1;
    return q;
}

template <class T>
bool bad_args(const void* src, const T* dst, int len, Status& st) {
    if (src == nullptr || dst == nullptr) st = ErrNullPtr;
    else if (len < 1) st = ErrSize;
    else return false;
    return true;
}

}  // namespace

// ---- 16s and 16sc -------------------------------------------------------------------------

Status qrxsSum_16s32s_Sfs(const qrxs16s* src, int len, qrxs32s* pSum, int scaleFactor) {
    Status st;
    if (bad_args(src, pSum, len, st)) return st;
    *pSum = clamp_convert(double(stats1::sum_16s(src, size_t(len))) * factor_16s(scaleFactor));
    return Success;
}

Status qrxsSum_16s_Sfs(const qrxs16s* src, int len, qrxs16s* pSum, int scaleFactor) {
    Status st;
    if (bad_args(src, pSum, len, st)) return st;
    qrxs32s s;
    qrxs::qrxsSum_16s32s_Sfs(src, len, &s, scaleFactor);
    *pSum = saturate_cast<int16_t>(s);
    return Success;
}

Status qrxsMean_16s_Sfs(const qrxs16s* src, int len, qrxs16s* pMean, int scaleFactor) {
    Status st;
    if (bad_args(src, pMean, len, st)) return st;
    double v = double(stats1::sum_16s(src, size_t(len))) * factor_16s(scaleFactor) / double(len);
    if (scaleFactor <= 0) v = std::min(std::max(v, -32768.0), 32767.0);
    *pMean = int16_t(_mm_cvtsd_si32(_mm_set_sd(v)));
    return Success;
}

Status qrxsSum_16sc32sc_Sfs(const qrxs16sc* src, int len, qrxs32sc* pSum, int scaleFactor) {
    Status st;
    if (bad_args(src, pSum, len, st)) return st;
    const stats1::Pair s = stats1::sum_pair_16sc(src, size_t(len));
    const int32_t re = clamp_convert(scale_exact(s.re, scaleFactor));
    const int32_t im = clamp_convert(scale_exact(s.im, scaleFactor));
    *pSum = {re, im};
    return Success;
}

Status qrxsSum_16sc_Sfs(const qrxs16sc* src, int len, qrxs16sc* pSum, int scaleFactor) {
    Status st;
    if (bad_args(src, pSum, len, st)) return st;
    qrxs32sc s;
    qrxs::qrxsSum_16sc32sc_Sfs(src, len, &s, scaleFactor);
    *pSum = {saturate_cast<int16_t>(s.re), saturate_cast<int16_t>(s.im)};
    return Success;
}

Status qrxsMean_16sc_Sfs(const qrxs16sc* src, int len, qrxs16sc* pMean, int scaleFactor) {
    Status st;
    if (bad_args(src, pMean, len, st)) return st;
    const stats1::Pair s = stats1::sum_pair_16sc(src, size_t(len));
    const auto part = [&](double t) {
        // Above 2^31 - 1 limited; below -2^31 the conversion itself gives -2^31.
        const double v = std::min(scale_exact(t, scaleFactor) / double(len), 2147483647.0);
        return saturate_cast<int16_t>(_mm_cvtsd_si32(_mm_set_sd(v)));
    };
    *pMean = {part(s.re), part(s.im)};
    return Success;
}

// ---- 32s ------------------------------------------------------------------------------------

Status qrxsSum_32s_Sfs(const qrxs32s* src, int len, qrxs32s* pSum, int scaleFactor) {
    Status st;
    if (bad_args(src, pSum, len, st)) return st;
    const int64_t S = sum_32s(src, size_t(len));
    if (scaleFactor == 0) {
        *pSum = saturate_cast<int32_t>(S);
    } else if (scaleFactor > 0) {
        *pSum = saturate_cast<int32_t>(round_shift<int64_t>(S, std::min(scaleFactor, 63)));
    } else {
        const int k = int(std::min<int64_t>(-int64_t(scaleFactor), 31));
        if (S > 0 && S > (int64_t(INT32_MAX) >> k)) *pSum = INT32_MAX;
        else if (S < 0 && S < -(int64_t(1) << (31 - k))) *pSum = INT32_MIN;
        else *pSum = int32_t(S * (int64_t(1) << k));
    }
    return Success;
}

Status qrxsMean_32s_Sfs(const qrxs32s* src, int len, qrxs32s* pMean, int scaleFactor) {
    Status st;
    if (bad_args(src, pMean, len, st)) return st;
    const int64_t S = sum_32s(src, size_t(len));
    const int64_t sigma = S < 0 ? -1 : 1;
    const uint64_t M = uint64_t(S < 0 ? -S : S), n = uint64_t(len);
    int64_t r;
    if (scaleFactor >= 0) {
        uint64_t q = div_even(M, n);
        if (scaleFactor > 0) q = scaleFactor >= 40 ? 0 : (q + (uint64_t(1) << (scaleFactor - 1))) >> scaleFactor;
        r = sigma * int64_t(q);
    } else {
        const int64_t k = -int64_t(scaleFactor);
        if (k >= 32) {
            const int64_t m = sigma * int64_t(div_even(M, n));
            r = m > 0 ? INT32_MAX : (m < 0 ? INT32_MIN : 0);
        } else if (S >= INT32_MIN && S <= INT32_MAX) {
            r = sigma * int64_t(div_even(M << k, n));
        } else {
            r = sigma * int64_t(div_even(M, n)) * (int64_t(1) << k);
        }
    }
    *pMean = saturate_cast<int32_t>(r);
    return Success;
}

// ---- floating forms ---------------------------------------------------------------------

namespace {
double sum_32f_by_hint(const float* src, size_t n, qrxsHintCode hint) {
    return hint == qrxsAlgHintFast ? stats1::sum_32f_fast(src, n) : stats1::sum_32f_accurate(src, n);
}
stats1::Pair sum_32fc_by_hint(const qrxs32fc* src, size_t n, qrxsHintCode hint) {
    return hint == qrxsAlgHintFast ? stats1::sum_32fc_fast(src, n) : stats1::sum_32fc_accurate(src, n);
}
}  // namespace

Status qrxsSum_32f(const qrxs32f* src, int len, qrxs32f* pSum, qrxsHintCode hint) {
    Status st;
    if (bad_args(src, pSum, len, st)) return st;
    *pSum = float(sum_32f_by_hint(src, size_t(len), hint));
    return Success;
}

Status qrxsMean_32f(const qrxs32f* src, int len, qrxs32f* pMean, qrxsHintCode hint) {
    Status st;
    if (bad_args(src, pMean, len, st)) return st;
    *pMean = float(sum_32f_by_hint(src, size_t(len), hint) / double(len));
    return Success;
}

Status qrxsSum_32fc(const qrxs32fc* src, int len, qrxs32fc* pSum, qrxsHintCode hint) {
    Status st;
    if (bad_args(src, pSum, len, st)) return st;
    const stats1::Pair s = sum_32fc_by_hint(src, size_t(len), hint);
    *pSum = {float(s.re), float(s.im)};
    return Success;
}

Status qrxsMean_32fc(const qrxs32fc* src, int len, qrxs32fc* pMean, qrxsHintCode hint) {
    Status st;
    if (bad_args(src, pMean, len, st)) return st;
    const stats1::Pair s = sum_32fc_by_hint(src, size_t(len), hint);
    *pMean = {float(s.re / double(len)), float(s.im / double(len))};
    return Success;
}

Status qrxsSum_64f(const qrxs64f* src, int len, qrxs64f* pSum) {
    Status st;
    if (bad_args(src, pSum, len, st)) return st;
    *pSum = stats1::sum_64f(src, size_t(len));
    return Success;
}

Status qrxsMean_64f(const qrxs64f* src, int len, qrxs64f* pMean) {
    Status st;
    if (bad_args(src, pMean, len, st)) return st;
    *pMean = stats1::sum_64f(src, size_t(len)) / double(len);
    return Success;
}

Status qrxsSum_64fc(const qrxs64fc* src, int len, qrxs64fc* pSum) {
    Status st;
    if (bad_args(src, pSum, len, st)) return st;
    const stats1::Pair s = stats1::sum_64fc(src, size_t(len));
    *pSum = {s.re, s.im};
    return Success;
}

// The reciprocal of the length times the sum, as this form has always computed it.
Status qrxsMean_64fc(const qrxs64fc* src, int len, qrxs64fc* pMean) {
    Status st;
    if (bad_args(src, pMean, len, st)) return st;
    const double f = 1.0 / double(len);
    const stats1::Pair s = stats1::sum_64fc(src, size_t(len));
    *pMean = {s.re * f, s.im * f};
    return Success;
}

}  // namespace qrxs
