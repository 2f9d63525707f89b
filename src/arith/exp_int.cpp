// Integer exponentials: min(max, floor(e^x * 2^-sf + 1/2)), never below zero. Within the
// tables' scale factors every result outside the covered integers is 0 or saturated, so the
// tables answer all of them; beyond the tables the value is formed in floating point.
#include <algorithm>
#include <climits>
#include <cmath>
#include <immintrin.h>

#include "arith/exp_int.h"
#include "elementary/scalar_math.h"
#include "frame/common.h"
#include "simd/vec.h"

namespace qrxs {

namespace {

constexpr long double kLn2Hi = 0x1.62e42fefp-1L;  // 32 bits: sf * kLn2Hi is exact
constexpr long double kLn2Lo = 0.6931471805599453094172321214581765680755L - kLn2Hi;

// floor(e^x * 2^-sf + 1/2) saturated at top, for scale factors past the tables. Results
// change only while t = x - sf ln 2 lies in a short window (e^t from 1/2 to top); t is formed
// in long double, exactly but for the last product, and settles everything outside the window
// without touching e^x, so no overflow or underflow is raised. Inside it the double product
// e^x * 2^-sf decides while both factors are normal (|sf| <= 600 keeps |x| below 450), e^t
// in long double past that.
template <class T>
T exp_scaled(int x, int sf, double top) {
    const long double t = ((long double)x - sf * kLn2Hi) - sf * kLn2Lo;
    if (t > 30) return T(top);
    if (t < -2) return T(0);
    if (sf >= -600 && sf <= 600) {
        const double v = ownsScalarExp_64f(double(x)) * std::ldexp(1.0, -sf);
        return v >= top ? T(top) : T(std::floor(v + 0.5));
    }
    const long double v = expl(t);
    return v >= top ? T(top) : T(floorl(v + 0.5L));
}

struct Range {
    int lo, hi;      // the integers the row covers
    const void* row;
};

// Eight results from the row for eight 32-bit arguments: 0 below the row, top above it.
template <int Scale>
QRXS_ALWAYS_INLINE __m256i from_row(__m256i x, const Range& r, __m256i top) {
    const __m256i lo = _mm256_set1_epi32(r.lo), hi = _mm256_set1_epi32(r.hi);
    const __m256i idx = _mm256_sub_epi32(_mm256_min_epi32(_mm256_max_epi32(x, lo), hi), lo);
    __m256i v = _mm256_i32gather_epi32(static_cast<const int*>(r.row), idx, Scale);
    if constexpr (Scale == 2) v = _mm256_and_si256(v, _mm256_set1_epi32(0xffff));
    v = _mm256_andnot_si256(_mm256_cmpgt_epi32(lo, x), v);
    return _mm256_blendv_epi8(v, top, _mm256_cmpgt_epi32(x, hi));
}

Status exp_16s(const int16_t* src, int16_t* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf < -16 || sf > 16) {
        for (int i = 0; i < len; ++i) dst[i] = exp_scaled<int16_t>(src[i], sf, 32767.0);
        return Success;
    }
    const Range r = sf >= 0 ? Range{0, 24, kExpTable_16s[sf + 16]} : Range{-12, 12, kExpTable_16s[sf + 16]};
    const __m256i top = _mm256_set1_epi32(32767);
    int i = 0;
    for (; i + 8 <= len; i += 8) {
        const __m256i x = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        const __m256i v = from_row<2>(x, r, top);
        const __m128i p = _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), p);
    }
    const int16_t* row = static_cast<const int16_t*>(r.row);
    for (; i < len; ++i) {
        const int x = src[i];
        dst[i] = x < r.lo ? 0 : x > r.hi ? 32767 : row[x - r.lo];
    }
    return Success;
}

Status exp_32s(const int32_t* src, int32_t* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf < -31 || sf > 31) {
        for (int i = 0; i < len; ++i) dst[i] = exp_scaled<int32_t>(src[i], sf, 2147483647.0);
        return Success;
    }
    const Range r = sf >= 0 ? Range{0, 44, kExpTable_32s[sf + 31]} : Range{-22, 22, kExpTable_32s[sf + 31]};
    const __m256i top = _mm256_set1_epi32(INT_MAX);
    int i = 0;
    for (; i + 8 <= len; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), from_row<4>(x, r, top));
    }
    const int32_t* row = static_cast<const int32_t*>(r.row);
    for (; i < len; ++i) {
        const int32_t x = src[i];
        dst[i] = x < r.lo ? 0 : x > r.hi ? INT_MAX : row[x - r.lo];
    }
    return Success;
}

}  // namespace

Status qrxsExp_16s_Sfs(const qrxs16s* src, qrxs16s* dst, int len, int scaleFactor) {
    return exp_16s(src, dst, len, scaleFactor);
}
Status qrxsExp_16s_ISfs(qrxs16s* srcDst, int len, int scaleFactor) { return exp_16s(srcDst, srcDst, len, scaleFactor); }
Status qrxsExp_32s_Sfs(const qrxs32s* src, qrxs32s* dst, int len, int scaleFactor) {
    return exp_32s(src, dst, len, scaleFactor);
}
Status qrxsExp_32s_ISfs(qrxs32s* srcDst, int len, int scaleFactor) { return exp_32s(srcDst, srcDst, len, scaleFactor); }

}  // namespace qrxs
