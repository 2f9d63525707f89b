// Sums of natural logarithms. A block of up to 512 elements is summed as one logarithm of
// the product of its mantissas (each in [1, 2), so the product of 512 stays below 2^512)
// plus ln 2 times the sum of its exponents; the block sums add up in double precision.
//
// A block that holds a value other than a positive normal finite number goes element by
// element, and the first offending element in vector order decides the outcome: a zero gives
// -inf with WarnLnZero, a negative element (for floating data any element with the sign bit
// set, -0.0 included) NaN with WarnLnNegative, a NaN gives NaN with no warning. A +inf
// element makes the sum +inf.
#include <cmath>
#include <cstring>
#include <limits>

#include "arith/roots.h"
#include "simd/vec.h"

namespace qrxs {

namespace {

constexpr size_t kBlock = 512;
constexpr double kLn2 = 0.693147180559945309417232121458176568;

enum class Offence { None, Zero, Negative, NaN };

struct BlockSum {
    double sum;
    Offence offence;
};

template <class T>
QRXS_ALWAYS_INLINE __m256d load4(const T* p) {
    if constexpr (std::is_same_v<T, double>) return _mm256_loadu_pd(p);
    else if constexpr (std::is_same_v<T, float>) return _mm256_cvtps_pd(_mm_loadu_ps(p));
    else return _mm256_cvtepi32_pd(_mm_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

template <class T>
BlockSum block_by_element(const T* p, size_t n) {
    double s = 0;
    for (size_t i = 0; i < n; ++i) {
        T x;
        std::memcpy(&x, p + i, sizeof(T));
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(x)) return {0, Offence::NaN};
            if (std::signbit(x)) return {0, Offence::Negative};
        } else if (x < 0) {
            return {0, Offence::Negative};
        }
        if (x == 0) return {0, Offence::Zero};
        s += std::log(double(x));
    }
    return {s, Offence::None};
}

// Elements as doubles: positive normal finite ones (every positive 16s and 32f value) take
// the mantissa product; a block with any other goes element by element.
template <class T>
BlockSum block_sum(const T* p, size_t n) {
    const __m256i mant_mask = _mm256_set1_epi64x(0x000FFFFFFFFFFFFF);
    const __m256i one_bits = _mm256_set1_epi64x(0x3FF0000000000000);
    const __m256i low = _mm256_set1_epi64x(0x0010000000000000);
    const __m256i span = _mm256_set1_epi64x(0x7FDFFFFFFFFFFFFF);
    __m256d prod0 = _mm256_set1_pd(1.0), prod1 = prod0;
    __m256i expo = _mm256_setzero_si256(), special = _mm256_setzero_si256();
    size_t i = 0;
    const auto step = [&](__m256d x, __m256d& prod) {
        const __m256i b = _mm256_castpd_si256(x);
        const __m256i d = _mm256_sub_epi64(b, low);
        special = _mm256_or_si256(special, _mm256_or_si256(_mm256_cmpgt_epi64(_mm256_setzero_si256(), d),
                                                           _mm256_cmpgt_epi64(d, span)));
        prod = _mm256_mul_pd(prod, _mm256_castsi256_pd(_mm256_or_si256(_mm256_and_si256(b, mant_mask), one_bits)));
        expo = _mm256_add_epi64(expo, _mm256_srli_epi64(b, 52));
    };
    for (; i + 8 <= n; i += 8) {
        step(load4(p + i), prod0);
        step(load4(p + i + 4), prod1);
    }
    for (; i + 4 <= n; i += 4) step(load4(p + i), prod0);
    if (!_mm256_testz_si256(special, special)) return block_by_element(p, n);
    alignas(32) double pr[4];
    alignas(32) int64_t ex[4];
    _mm256_store_pd(pr, _mm256_mul_pd(prod0, prod1));
    _mm256_store_si256(reinterpret_cast<__m256i*>(ex), expo);
    const BlockSum rest = block_by_element(p + i, n - i);
    if (rest.offence != Offence::None) return rest;
    const int64_t e = ex[0] + ex[1] + ex[2] + ex[3] - int64_t(1023) * int64_t(i);
    const double mant = std::log((pr[0] * pr[1]) * (pr[2] * pr[3]));
    return {mant + kLn2 * double(e) + rest.sum, Offence::None};
}

template <class T, class R>
Status sum_ln(const T* src, int len, R* sum) {
    if (any_null(src, sum)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    double total = 0;
    for (size_t at = 0, n = size_t(len); at < n;) {
        const size_t m = std::min(kBlock, n - at);
        const BlockSum b = block_sum(src + at, m);
        switch (b.offence) {
            case Offence::Zero: *sum = -std::numeric_limits<R>::infinity(); return WarnLnZero;
            case Offence::Negative: *sum = std::numeric_limits<R>::quiet_NaN(); return WarnLnNegative;
            case Offence::NaN: *sum = std::numeric_limits<R>::quiet_NaN(); return Success;
            case Offence::None: break;
        }
        total += b.sum;
        at += m;
    }
    *sum = R(total);
    return Success;
}

}  // namespace

Status qrxsSumLn_32f(const qrxs32f* src, int len, qrxs32f* pSum) { return sum_ln(src, len, pSum); }
Status qrxsSumLn_64f(const qrxs64f* src, int len, qrxs64f* pSum) { return sum_ln(src, len, pSum); }
Status qrxsSumLn_32f64f(const qrxs32f* src, int len, qrxs64f* pSum) { return sum_ln(src, len, pSum); }
Status qrxsSumLn_16s32f(const qrxs16s* src, int len, qrxs32f* pSum) { return sum_ln(src, len, pSum); }

}  // namespace qrxs
