// Standard deviations and means with standard deviations, in one pass over the data: the sum
// Sx and the sum of squares Sxx, then variance = (n Sxx - Sx^2) / (n (n - 1)). The integer forms
// sum exactly; the floating forms keep the partial sums and their order written here, each
// stated once on the reduction driver with the two sums side by side.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "simd/reduce.h"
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

using simd::Two;
using Sums2 = simd::TwoLanes<double>;  // Sx in a, Sxx in b

struct Sums {
    double sx, sxx;
};

QRXS_ALWAYS_INLINE Two<double> add_parts(Two<double> p, Two<double> q) {
    return {_mm256_add_pd(p.a, q.a), _mm256_add_pd(p.b, q.b)};
}

// 64f: the sums P_0..P_3 in one register, the square sums (Q_0, Q_1, R_0, R_1) in another; the
// element before the 16-byte boundary alone; rounds of 8 whose squares enter in pairs
// (x0² + x2², x1² + x3², x4² + x6², x5² + x7²); then a block of 4 (each square into its own
// lane), pieces of 2 and 1; (P_0 + P_2) + (P_1 + P_3).
struct Sums64 {
    using lane = double;
    QRXS_ALWAYS_INLINE Two<double> identity() const { return {_mm256_setzero_pd(), _mm256_setzero_pd()}; }
    QRXS_ALWAYS_INLINE Two<double> pass(Two<double> acc, simd::Blocks<double, 4, 2> x) const {
        const __m256d a = _mm256_mul_pd(x[0], x[0]), b = _mm256_mul_pd(x[1], x[1]);
        const __m256d pairs = _mm256_add_pd(_mm256_permute2f128_pd(a, b, 0x20), _mm256_permute2f128_pd(a, b, 0x31));
        return {_mm256_add_pd(_mm256_add_pd(acc.a, x[0]), x[1]), _mm256_add_pd(acc.b, pairs)};
    }
    QRXS_ALWAYS_INLINE Two<double> pass(Two<double> acc, simd::Blocks<double, 4, 1> x) const {
        return {_mm256_add_pd(acc.a, x[0]), _mm256_add_pd(acc.b, _mm256_mul_pd(x[0], x[0]))};
    }
    QRXS_ALWAYS_INLINE Two<double> combine(Two<double> p, Two<double> q) const { return add_parts(p, q); }
    QRXS_ALWAYS_INLINE Sums2 lane_step(Sums2 s, double x) const { return {s.a + x, s.b + x * x}; }
};
constexpr simd::Order kSums64{.accumulators = 2, .peel = true, .head = simd::Head::Scalar, .peel_to = 16,
                              .peel_rounded = true, .pass = true, .rest = simd::Rest::Halving};

Sums sums_64f(const double* s, size_t n) {
    const Sums2 t = simd::reduce<kSums64>(Sums64{}, n, simd::in(s));
    return {t.a, t.b};
}

double variance_64f(Sums t, size_t n) {
    const double dn = double(n);
    double num = t.sxx * dn - t.sx * t.sx;
    if (!(num > 0)) num = 0;
    return num / (dn * double(n - 1));
}

// Floats summed in double lanes, squares fused, blocks of four.
struct SumsInDouble {
    using lane = double;
    QRXS_ALWAYS_INLINE Two<double> identity() const { return {_mm256_setzero_pd(), _mm256_setzero_pd()}; }
    QRXS_ALWAYS_INLINE Two<double> step(Two<double> acc, __m128 x) const {
        const __m256d v = _mm256_cvtps_pd(x);
        return {_mm256_add_pd(acc.a, v), _mm256_fmadd_pd(v, v, acc.b)};
    }
    // The halving adds the later accumulator to the earlier one, earlier first.
    QRXS_ALWAYS_INLINE Two<double> combine(Two<double> later, Two<double> earlier) const {
        return add_parts(earlier, later);
    }
    QRXS_ALWAYS_INLINE Sums2 lane_combine(Sums2 p, Sums2 q) const { return {p.a + q.a, p.b + q.b}; }
    QRXS_ALWAYS_INLINE Sums2 lane_step(Sums2 s, float x) const {
        const double v = x;
        return {s.a + v, std::fma(v, v, s.b)};
    }
};

// 32f accurate: accumulators A and B (rounds of 8), the elements before the 16-byte boundary
// one by one into lane 0 of A, then A + B, a block of 4 and pieces of 2 and 1 into it, and
// (X_0 + X_1) + (X_2 + X_3).
constexpr simd::Order kAccurate{.accumulators = 2, .peel = true, .lanes = simd::Lanes::Tree, .head = simd::Head::Scalar,
                                .peel_to = 16, .peel_rounded = true, .rest = simd::Rest::Halving};

Sums sums_32f_accurate(const float* s, size_t n) {
    const Sums2 t = simd::reduce<kAccurate>(SumsInDouble{}, n, simd::in(s));
    return {t.a, t.b};
}

// Sums and fused squares in single-precision lanes.
struct SumsInFloat {
    using lane = float;
    QRXS_ALWAYS_INLINE Two<float> identity() const { return {_mm256_setzero_ps(), _mm256_setzero_ps()}; }
    QRXS_ALWAYS_INLINE Two<float> step(Two<float> acc, __m256 x) const {
        return {_mm256_add_ps(acc.a, x), _mm256_fmadd_ps(x, x, acc.b)};
    }
    QRXS_ALWAYS_INLINE Two<float> combine(Two<float> p, Two<float> q) const {
        return {_mm256_add_ps(p.a, q.a), _mm256_add_ps(p.b, q.b)};
    }
};

// 32f fast: the elements before the 32-byte boundary one by one in double lane 0; blocks of
// 8,192 in single-precision lanes (two accumulators, rounds of 16), moved into four double
// lanes as (D_k + S_k) + S_4+k; the rest likewise: rounds of 16, the second accumulator added
// to the first, a block of 8 and pieces of 4, 2 and 1 after them.
constexpr simd::Order kFastHead{.peel = true, .head = simd::Head::Scalar, .peel_rounded = true, .rest = simd::Rest::Scalar};
constexpr simd::Order kFastBlock{.accumulators = 2};
constexpr simd::Order kFastRest{.accumulators = 2, .rest = simd::Rest::Halving};
constexpr size_t kFastBlockLength = 8192;

Sums sums_32f_fast(const float* s, size_t n) {
    size_t i = simd::head_length<kFastHead>(s, n);
    const Sums2 h = simd::reduce<kFastHead>(SumsInDouble{}, i, simd::in(s));
    double DX[4] = {h.a, 0, 0, 0}, DY[4] = {h.b, 0, 0, 0};
    const auto fold = [](double (&D)[4], __m256 S) {
        float f[8];
        _mm256_storeu_ps(f, S);
        for (int k = 0; k < 4; ++k) D[k] = (D[k] + double(f[k])) + double(f[4 + k]);
    };
    for (; n - i >= kFastBlockLength; i += kFastBlockLength) {
        const Two<float> b = simd::reduce_lanes<kFastBlock>(SumsInFloat{}, kFastBlockLength, simd::in(s + i));
        fold(DX, b.a);
        fold(DY, b.b);
    }
    const Two<float> r = simd::reduce_lanes<kFastRest>(SumsInFloat{}, n - i, simd::in(s + i));
    fold(DX, r.a);
    fold(DY, r.b);
    return {(DX[0] + DX[1]) + (DX[2] + DX[3]), (DY[0] + DY[1]) + (DY[2] + DY[3])};
}

// Exact Sx and Sxx of 16s data: elements up to the 8-byte boundary one at a time, then blocks
// in 32-bit lanes, each pair sum of squares (at most 2^31) split into its 16-bit halves. Exact,
// so its order is free; its own loop measured faster than the reduction driver at short
// lengths, where the single elements dominate.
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

// Mean and deviation of 32f data in double precision: the even and the odd positions of each
// group of four in two sums each (lanes E, O, E2, O2), then Sx = E + O and Sxx = E2 + O2, and
// the remaining elements one by one.
struct EvenOddSums {
    using lane = double;
    QRXS_ALWAYS_INLINE __m256d identity() const { return _mm256_setzero_pd(); }
    QRXS_ALWAYS_INLINE Sums2 lane_identity() const { return {0.0, 0.0}; }
    QRXS_ALWAYS_INLINE __m256d step(__m256d acc, __m128 x) const {
        const __m256d v = _mm256_cvtps_pd(x), sq = _mm256_mul_pd(v, v);
        // (x0, x1, x0², x1²), then (x2, x3, x2², x3²)
        return _mm256_add_pd(_mm256_add_pd(acc, _mm256_permute2f128_pd(v, sq, 0x20)), _mm256_permute2f128_pd(v, sq, 0x31));
    }
    QRXS_ALWAYS_INLINE Sums2 fold(__m256d acc) const {
        double l[4];
        _mm256_storeu_pd(l, acc);
        return {l[0] + l[1], l[2] + l[3]};
    }
    QRXS_ALWAYS_INLINE Sums2 lane_step(Sums2 s, float x) const {
        const double v = x;
        return {s.a + v, s.b + v * v};
    }
};
constexpr simd::Order kEvenOdd{.rest = simd::Rest::Scalar};

void mean_stddev_32f(const float* s, size_t n, float* pStdDev, float* pMean) {
    const Sums2 t = simd::reduce<kEvenOdd>(EvenOddSums{}, n, simd::in(s));
    const double sx = t.a, sxx = t.b;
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
