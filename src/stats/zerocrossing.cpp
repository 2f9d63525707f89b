// Zero crossings between neighbouring samples, measured three ways: 0 counts the pairs whose
// product is negative, 1 the pairs whose sign bits differ, 2 sums |sgn(x[i+1]) - sgn(x[i])|
// (a passage through no zero adds 2, a step into or out of zero 1) and halves it.
//
// Every measure is a count over the pairs (x[i], x[i+1]), so it is a reduction over the two
// operands src and src + 1 of len - 1 elements, with integer lanes: the order of the pairs
// never matters. The counts are gathered in chunks, each well inside the 32-bit lanes, and
// added in 64 bits, so that a vector of up to 2^32 - 1 samples is counted exactly.
#include "simd/reduce.h"
#include "stats/stats2.h"

namespace qrxs {

namespace {

// Eight pairs of 16-bit samples a = x[i..], b = x[i+1..] to eight 32-bit counts.
template <int type>
struct Cross16s {
    using lane = int32_t;
    QRXS_ALWAYS_INLINE __m256i identity() const { return _mm256_setzero_si256(); }
    QRXS_ALWAYS_INLINE __m256i combine(__m256i a, __m256i b) const { return _mm256_add_epi32(a, b); }
    QRXS_ALWAYS_INLINE __m256i step(__m256i acc, __m128i a, __m128i b) const {
        __m128i c;
        const __m128i zero = _mm_setzero_si128();
        if constexpr (type == 0) {
            // Opposite signs with neither sample zero: the exact product is negative.
            const __m128i opposite = _mm_cmplt_epi16(_mm_xor_si128(a, b), zero);
            const __m128i nonzero = _mm_andnot_si128(_mm_or_si128(_mm_cmpeq_epi16(a, zero), _mm_cmpeq_epi16(b, zero)),
                                                     _mm_set1_epi16(1));
            c = _mm_and_si128(_mm_srli_epi16(opposite, 15), nonzero);
        } else if constexpr (type == 1) {
            c = _mm_srli_epi16(_mm_xor_si128(a, b), 15);  // 0 counts as positive
        } else {
            const __m128i one = _mm_set1_epi16(1);
            c = _mm_abs_epi16(_mm_sub_epi16(_mm_sign_epi16(one, b), _mm_sign_epi16(one, a)));
        }
        return _mm256_add_epi32(acc, _mm256_cvtepu16_epi32(c));
    }
};

// The same for single-precision samples.
template <int type>
struct Cross32f {
    using lane = int32_t;
    QRXS_ALWAYS_INLINE __m256i identity() const { return _mm256_setzero_si256(); }
    QRXS_ALWAYS_INLINE __m256i combine(__m256i a, __m256i b) const { return _mm256_add_epi32(a, b); }
    QRXS_ALWAYS_INLINE __m256i step(__m256i acc, __m256 a, __m256 b) const {
        if constexpr (type == 0) {
            // The rounded product below zero: an underflow to -0 and a NaN do not count.
            const __m256 neg = _mm256_cmp_ps(_mm256_mul_ps(a, b), _mm256_setzero_ps(), _CMP_LT_OQ);
            return _mm256_sub_epi32(acc, _mm256_castps_si256(neg));
        } else if constexpr (type == 1) {
            // +0 positive, -0 negative, a NaN by its sign bit.
            const __m256i x = _mm256_xor_si256(_mm256_castps_si256(a), _mm256_castps_si256(b));
            return _mm256_add_epi32(acc, _mm256_srli_epi32(x, 31));
        } else {
            // sgn as (x > 0) - (x < 0): zeros of both signs and NaNs give 0.
            const __m256 z = _mm256_setzero_ps();
            const __m256i sa = _mm256_sub_epi32(_mm256_castps_si256(_mm256_cmp_ps(a, z, _CMP_LT_OQ)),
                                                _mm256_castps_si256(_mm256_cmp_ps(a, z, _CMP_GT_OQ)));
            const __m256i sb = _mm256_sub_epi32(_mm256_castps_si256(_mm256_cmp_ps(b, z, _CMP_LT_OQ)),
                                                _mm256_castps_si256(_mm256_cmp_ps(b, z, _CMP_GT_OQ)));
            return _mm256_add_epi32(acc, _mm256_abs_epi32(_mm256_sub_epi32(sb, sa)));
        }
    }
};

// Pairs per reduction: each lane then stays below 2^31 even at two per pair.
constexpr size_t kChunk = size_t(1) << 28;

template <class K, class T>
uint64_t count_pairs(const T* src, size_t pairs) {
    uint64_t total = 0;
    for (size_t i = 0; i < pairs; i += kChunk) {
        const size_t n = std::min(kChunk, pairs - i);
        total += uint32_t(simd::reduce<simd::Order{.accumulators = 2}>(K{}, n, simd::in(src + i), simd::in(src + i + 1)));
    }
    return total;
}

template <template <int> class K, class T>
Status zero_crossing(const T* src, uint32_t len, qrxs32f* pValZC, int zcType, bool half_step) {
    if (any_null(src, pValZC)) return ErrNullPtr;
    if (len == 0) return ErrSize;
    if (zcType < 0 || zcType > 2) return ErrSelector;
    const size_t pairs = size_t(len) - 1;
    float v = 0.0f;
    if (pairs > 0) {
        if (zcType == 0) v = float(count_pairs<K<0>>(src, pairs));
        else if (zcType == 1) v = float(count_pairs<K<1>>(src, pairs));
        else {
            const uint64_t s = count_pairs<K<2>>(src, pairs);
            // 32f gives S * 0.5 (a half for odd S), 16s32f floor(S / 2).
            v = half_step ? float(s) * 0.5f : float(s / 2);
        }
    }
    *pValZC = v;
    return Success;
}

}  // namespace

Status qrxsZeroCrossing_16s32f(const qrxs16s* src, uint32_t len, qrxs32f* pValZC, int zcType) {
    return zero_crossing<Cross16s>(src, len, pValZC, zcType, false);
}
Status qrxsZeroCrossing_32f(const qrxs32f* src, uint32_t len, qrxs32f* pValZC, int zcType) {
    return zero_crossing<Cross32f>(src, len, pValZC, zcType, true);
}

}  // namespace qrxs
