// MaxOrder: the bit length of the largest integer magnitude, or the exponent field of the
// largest finite floating magnitude (minus 126 or 1022). Magnitudes of the floating types are
// taken as integers (the bit pattern with the sign cleared orders like the value), so the scan
// raises no flag. A maximum that is not finite sends the scan through a second pass that
// leaves infinities and NaNs out and reports them.
#include "simd/reduce.h"
#include "stats/stats3.h"

namespace qrxs {

namespace {

constexpr simd::Order kScan{.accumulators = 4};

// OR of the magnitudes: -32768 and -2^31 give 0x8000 and 0x80000000, read unsigned.
struct OrAbs16 {
    using lane = int16_t;
    __m256i identity() const { return _mm256_setzero_si256(); }
    __m256i step(__m256i acc, __m256i x) const { return _mm256_or_si256(acc, _mm256_abs_epi16(x)); }
    __m256i combine(__m256i a, __m256i b) const { return _mm256_or_si256(a, b); }
};
struct OrAbs32 {
    using lane = int32_t;
    __m256i identity() const { return _mm256_setzero_si256(); }
    __m256i step(__m256i acc, __m256i x) const { return _mm256_or_si256(acc, _mm256_abs_epi32(x)); }
    __m256i combine(__m256i a, __m256i b) const { return _mm256_or_si256(a, b); }
};

// Largest magnitude pattern; with `finite` the patterns of infinities and NaNs count as 0.
template <bool finite>
struct MaxMag32f {
    using lane = int32_t;
    __m256i identity() const { return _mm256_setzero_si256(); }
    __m256i step(__m256i acc, __m256 x) const {
        __m256i m = _mm256_and_si256(_mm256_castps_si256(x), _mm256_set1_epi32(0x7FFFFFFF));
        if constexpr (finite) m = _mm256_andnot_si256(_mm256_cmpgt_epi32(m, _mm256_set1_epi32(0x7F7FFFFF)), m);
        return _mm256_max_epi32(acc, m);
    }
    __m256i combine(__m256i a, __m256i b) const { return _mm256_max_epi32(a, b); }
};
template <bool finite>
struct MaxMag64f {
    using lane = int64_t;
    __m256i identity() const { return _mm256_setzero_si256(); }
    static __m256i max64(__m256i a, __m256i b) { return _mm256_blendv_epi8(a, b, _mm256_cmpgt_epi64(b, a)); }
    __m256i step(__m256i acc, __m256d x) const {
        __m256i m = _mm256_and_si256(_mm256_castpd_si256(x), _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
        if constexpr (finite)
            m = _mm256_andnot_si256(_mm256_cmpgt_epi64(m, _mm256_set1_epi64x(0x7FEFFFFFFFFFFFFF)), m);
        return max64(acc, m);
    }
    __m256i combine(__m256i a, __m256i b) const { return max64(a, b); }
};

int bit_length(uint32_t v) { return v ? 32 - __builtin_clz(v) : 0; }

// The invalid-operation flag is left clear, as after a scan by ordered maxima whose flag is
// cleared once it was seen.
void clear_invalid_flag() {
    const unsigned csr = _mm_getcsr();
    if (csr & 1u) _mm_setcsr(csr & ~1u);
}

template <class T>
QRXS_ALWAYS_INLINE Status check(const T* src, int len, const int* pOrder) {
    if (len < 1) return ErrSize;
    if (any_null(src, pOrder)) return ErrNullPtr;
    return Success;
}

}  // namespace

Status qrxsMaxOrder_16s(const qrxs16s* src, int len, int* pOrder) {
    if (const Status s = check(src, len, pOrder)) return s;
    *pOrder = bit_length(uint16_t(simd::reduce<kScan>(OrAbs16{}, size_t(len), simd::in(src))));
    return Success;
}

Status qrxsMaxOrder_32s(const qrxs32s* src, int len, int* pOrder) {
    if (const Status s = check(src, len, pOrder)) return s;
    *pOrder = bit_length(uint32_t(simd::reduce<kScan>(OrAbs32{}, size_t(len), simd::in(src))));
    return Success;
}

Status qrxsMaxOrder_32f(const qrxs32f* src, int len, int* pOrder) {
    if (const Status s = check(src, len, pOrder)) return s;
    uint32_t m = uint32_t(simd::reduce<kScan>(MaxMag32f<false>{}, size_t(len), simd::in(src)));
    const bool special = m > 0x7F7FFFFFu;
    if (special) m = uint32_t(simd::reduce<kScan>(MaxMag32f<true>{}, size_t(len), simd::in(src)));
    clear_invalid_flag();
    *pOrder = m ? int(m >> 23) - 126 : 0;
    return special ? WarnNaN : Success;
}

// A subnormal largest magnitude gives -1022 whatever its size.
Status qrxsMaxOrder_64f(const qrxs64f* src, int len, int* pOrder) {
    if (const Status s = check(src, len, pOrder)) return s;
    uint64_t m = uint64_t(simd::reduce<kScan>(MaxMag64f<false>{}, size_t(len), simd::in(src)));
    const bool special = m > 0x7FEFFFFFFFFFFFFFull;
    if (special) m = uint64_t(simd::reduce<kScan>(MaxMag64f<true>{}, size_t(len), simd::in(src)));
    clear_invalid_flag();
    *pOrder = m ? int(m >> 52) - 1022 : 0;
    return special ? WarnNaN : Success;
}

}  // namespace qrxs
