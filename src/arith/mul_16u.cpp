// 16u products: by a constant and elementwise.
//
// The exact unsigned 32-bit product is held either as its two 16-bit halves (saturation and
// left shifts need only those) or, for rounding, as two vectors of eight 32-bit lanes whose
// saturating unsigned pack restores the element order.
#include "arith/mul_int.h"
#include "arith/mul_scaled.h"
#include "frame/memory.h"

namespace qrxs {
namespace {

struct Halves {
    __m256i lo, hi;
};

struct Product {
    QRXS_ALWAYS_INLINE Halves operator()(__m256i a, __m256i b) const {
        return {_mm256_mullo_epi16(a, b), _mm256_mulhi_epu16(a, b)};
    }
};

// Lanes that are 0 become 0, all others 0xFFFF.
QRXS_ALWAYS_INLINE __m256i nonzero16(__m256i x) {
    return _mm256_xor_si256(_mm256_cmpeq_epi16(x, _mm256_setzero_si256()), simd::ones());
}

// Every case maps the halves of the 16 products of a block to the 16 results.
struct NoScale {
    QRXS_ALWAYS_INLINE __m256i operator()(Halves p) const { return _mm256_or_si256(p.lo, nonzero16(p.hi)); }
};

// sat(p * 2^n): 65535 once the high half or one of the n top bits of the low half is set.
struct Up {
    __m128i n, r;  // n and 16 - n
    explicit Up(int shift) : n(_mm_cvtsi32_si128(shift)), r(_mm_cvtsi32_si128(16 - shift)) {}
    QRXS_ALWAYS_INLINE __m256i operator()(Halves p) const {
        const __m256i lost = _mm256_or_si256(p.hi, _mm256_srl_epi16(p.lo, r));
        return _mm256_or_si256(_mm256_sll_epi16(p.lo, n), nonzero16(lost));
    }
};

QRXS_ALWAYS_INLINE __m256i pack_sat(__m256i lo, __m256i hi) {
    const __m256i m = _mm256_set1_epi32(65535);
    return _mm256_packus_epi32(_mm256_min_epu32(lo, m), _mm256_min_epu32(hi, m));
}

// Rounding by 2^-s, 1 <= s <= 16, where p + 2^(s-1) stays below 2^32.
struct Down {
    __m128i s;
    __m256i bias;
    explicit Down(int sf) : s(_mm_cvtsi32_si128(sf)), bias(_mm256_set1_epi32((1 << (sf - 1)) - 1)) {}
    QRXS_ALWAYS_INLINE __m256i one(__m256i p) const {
        const __m256i t = _mm256_and_si256(_mm256_srl_epi32(p, s), _mm256_set1_epi32(1));
        return _mm256_srl_epi32(_mm256_add_epi32(_mm256_add_epi32(p, bias), t), s);
    }
    QRXS_ALWAYS_INLINE __m256i operator()(Halves p) const {
        return pack_sat(one(_mm256_unpacklo_epi16(p.lo, p.hi)), one(_mm256_unpackhi_epi16(p.lo, p.hi)));
    }
};

// Rounding by 2^-s for every s in 1..31: q = p >> s plus the carry of the rounded remainder,
// ((p mod 2^s) + 2^(s-1) - 1 + (q & 1)) >> s, which is 0 or 1 and never overflows.
struct DownWide {
    __m128i s;
    __m256i mask, bias;
    explicit DownWide(int sf)
        : s(_mm_cvtsi32_si128(sf)), mask(_mm256_set1_epi32(int32_t((uint32_t(1) << sf) - 1))),
          bias(_mm256_set1_epi32(int32_t((uint32_t(1) << (sf - 1)) - 1))) {}
    QRXS_ALWAYS_INLINE __m256i one(__m256i p) const {
        const __m256i q = _mm256_srl_epi32(p, s);
        __m256i c = _mm256_add_epi32(_mm256_and_si256(p, mask), bias);
        c = _mm256_add_epi32(c, _mm256_and_si256(q, _mm256_set1_epi32(1)));
        return _mm256_add_epi32(q, _mm256_srl_epi32(c, s));
    }
    QRXS_ALWAYS_INLINE __m256i operator()(Halves p) const {
        return pack_sat(one(_mm256_unpacklo_epi16(p.lo, p.hi)), one(_mm256_unpackhi_epi16(p.lo, p.hi)));
    }
};

// Scale factor 32: 1 exactly where p > 2^31, that is where its top bit is set (no product of
// two 16u values equals 2^31).
struct TopBit {
    QRXS_ALWAYS_INLINE __m256i operator()(Halves p) const { return _mm256_srli_epi16(p.hi, 15); }
};

// Below -15 every nonzero product saturates: 65535 where neither factor is 0; with a nonzero
// constant, where the source element is not 0.
struct SatOnlyVectors {
    QRXS_ALWAYS_INLINE __m256i from_operands(__m256i a, __m256i b) const {
        const __m256i zero = _mm256_setzero_si256();
        return _mm256_xor_si256(_mm256_or_si256(_mm256_cmpeq_epi16(a, zero), _mm256_cmpeq_epi16(b, zero)),
                                simd::ones());
    }
};
struct SatOnlyConstant {
    QRXS_ALWAYS_INLINE __m256i from_operands(__m256i a, __m256i) const { return nonzero16(a); }
};

// Every scale factor up to 32; the rarer cases out of line.
template <class SatOnly, class... S>
QRXS_ALWAYS_INLINE void by_case(int sf, uint16_t* dst, size_t n, S... s) {
    using mul::None;
    if (sf == 0) mul::run<NoScale, Product>(None{}, 0, n, dst, s...);
    else if (sf == 32) mul::run_out_of_line<TopBit, Product>(None{}, 0, n, dst, s...);
    else if (sf > 16) mul::run_out_of_line<DownWide, Product>(None{}, sf, n, dst, s...);
    else if (sf > 0) mul::run_out_of_line<Down, Product>(None{}, sf, n, dst, s...);
    else if (sf >= -15) mul::run_out_of_line<Up, Product>(None{}, -sf, n, dst, s...);
    else mul::run_out_of_line<SatOnly, Product>(None{}, 0, n, dst, s...);
}

}  // namespace

void ownsMulC_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int scaleFactor) {
    by_case<SatOnlyConstant>(scaleFactor, dst, size_t(len), simd::in(src), simd::splat(val));
}

void ownsMulC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int scaleFactor) {
    ownsMulC_16u_Sfs(srcDst, val, srcDst, len, scaleFactor);
}

Status qrxsMulC_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int scaleFactor) {
    // The copy and the zero fill test the remaining pointer and the length themselves.
    if (scaleFactor == 0 && val == 1)
        return qrxs::qrxsCopy_16s(reinterpret_cast<const qrxs16s*>(src), reinterpret_cast<qrxs16s*>(dst), len);
    if (val == 0 || scaleFactor >= 33) {
        if (src == nullptr) return ErrNullPtr;
        return qrxs::qrxsZero_16s(reinterpret_cast<qrxs16s*>(dst), len);
    }
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    by_case<SatOnlyConstant>(scaleFactor, dst, size_t(len), simd::in(src), simd::splat(val));
    return Success;
}

Status qrxsMulC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int scaleFactor) {
    if (val == 0 || scaleFactor >= 33) return qrxs::qrxsZero_16s(reinterpret_cast<qrxs16s*>(srcDst), len);
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor == 0 && val == 1) return Success;
    by_case<SatOnlyConstant>(scaleFactor, srcDst, size_t(len), simd::in<uint16_t>(srcDst), simd::splat(val));
    return Success;
}

Status qrxsMul_16u_Sfs(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len, int scaleFactor) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor >= 33) return qrxs::qrxsZero_16s(reinterpret_cast<qrxs16s*>(dst), len);
    by_case<SatOnlyVectors>(scaleFactor, dst, size_t(len), simd::in(src1), simd::in(src2));
    return Success;
}

Status qrxsMul_16u_ISfs(const qrxs16u* src, qrxs16u* srcDst, int len, int scaleFactor) {
    return qrxs::qrxsMul_16u_Sfs(src, srcDst, srcDst, len, scaleFactor);
}

}  // namespace qrxs
