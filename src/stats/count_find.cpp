// Counting in an open range and nearest-entry search in an ascending table.
#include "simd/reduce.h"
#include "stats/stats2.h"

namespace qrxs {

namespace {

// lower < x < upper, one count per lane (a lane sees at most len / 8 elements).
struct InRange32s {
    using lane = int32_t;
    __m256i lo, hi;
    QRXS_ALWAYS_INLINE __m256i identity() const { return _mm256_setzero_si256(); }
    QRXS_ALWAYS_INLINE __m256i step(__m256i acc, __m256i x) const {
        const __m256i in = _mm256_and_si256(_mm256_cmpgt_epi32(x, lo), _mm256_cmpgt_epi32(hi, x));
        return _mm256_sub_epi32(acc, in);  // a true lane is -1
    }
    QRXS_ALWAYS_INLINE __m256i combine(__m256i a, __m256i b) const { return _mm256_add_epi32(a, b); }
};

// The index of the entry nearest to v in the ascending table t of n entries: the first on
// v <= t[0] or n == 1, the last on v >= t[n-1], else bisection down to t[s] <= v < t[s+1],
// where the upper entry is taken only when strictly nearer (a tie keeps the lower index).
QRXS_ALWAYS_INLINE int nearest_index(uint32_t v, const uint16_t* t, int n) {
    if (n == 1 || v <= t[0]) return 0;
    if (v >= t[n - 1]) return n - 1;
    int start = 0, c = n - 1;
    while (c > 1) {
        const int h = c / 2;
        if (v < t[start + h]) {
            c = h;
        } else {
            start += h;
            c -= h;
        }
    }
    return v - t[start] > uint32_t(t[start + 1]) - v ? start + 1 : start;
}

}  // namespace

Status qrxsCountInRange_32s(const qrxs32s* src, int len, int* pCounts, qrxs32s lower, qrxs32s upper) {
    if (any_null(src, pCounts)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const InRange32s k{_mm256_set1_epi32(lower), _mm256_set1_epi32(upper)};
    *pCounts = simd::reduce<simd::Order{.accumulators = 4}>(k, size_t(len), simd::in(src));
    return Success;
}

Status qrxsFindNearestOne_16u(qrxs16u inpVal, qrxs16u* pOutVal, int* pOutIndex, const qrxs16u* table, int tblLen) {
    if (any_null(pOutVal, pOutIndex, table)) return ErrNullPtr;
    if (tblLen < 1) return ErrSize;
    const int i = nearest_index(inpVal, table, tblLen);
    *pOutVal = table[i];
    *pOutIndex = i;
    return Success;
}

Status qrxsFindNearest_16u(const qrxs16u* src, qrxs16u* dst, int* dstIndex, int len, const qrxs16u* table, int tblLen) {
    if (any_null(src, dst, dstIndex, table)) return ErrNullPtr;
    if (len < 1 || tblLen < 1) return ErrSize;
    for (int i = 0; i < len; ++i) {
        const int j = tblLen == 1 ? 0 : nearest_index(src[i], table, tblLen);
        dst[i] = table[j];
        dstIndex[i] = j;
    }
    return Success;
}

}  // namespace qrxs
