// 16u products: by a constant and elementwise.
//
// The exact unsigned 32-bit product is held either as its two 16-bit halves (saturation and
// left shifts need only those) or, for rounding, as two vectors of eight 32-bit lanes whose
// saturating unsigned pack restores the element order.
#include "arith/mul_int.h"

#include "frame/memory.h"

namespace qrxs {
namespace {

using namespace mul_int;

constexpr int W = 16;  // elements per block

struct Halves {
    __m256i lo, hi;
};

inline Halves mul_16u(__m256i a, __m256i b) {
    return {_mm256_mullo_epi16(a, b), _mm256_mulhi_epu16(a, b)};
}

inline __m256i all_ones() { return _mm256_set1_epi32(-1); }

// Lanes that are 0 become 0, all others 0xFFFF.
inline __m256i nonzero16(__m256i x) {
    return _mm256_xor_si256(_mm256_cmpeq_epi16(x, _mm256_setzero_si256()), all_ones());
}

// Every case maps the halves of the 16 products of a block to the 16 results.
struct NoScale {
    __m256i operator()(Halves p) const { return _mm256_or_si256(p.lo, nonzero16(p.hi)); }
};

// sat(p * 2^n): 65535 once the high half or one of the n top bits of the low half is set.
struct ScaleUp {
    __m128i n, r;  // n and 16 - n
    explicit ScaleUp(int shift) : n(_mm_cvtsi32_si128(shift)), r(_mm_cvtsi32_si128(16 - shift)) {}
    __m256i operator()(Halves p) const {
        const __m256i lost = _mm256_or_si256(p.hi, _mm256_srl_epi16(p.lo, r));
        return _mm256_or_si256(_mm256_sll_epi16(p.lo, n), nonzero16(lost));
    }
};

inline __m256i pack_sat(__m256i lo, __m256i hi) {
    const __m256i m = _mm256_set1_epi32(65535);
    return _mm256_packus_epi32(_mm256_min_epu32(lo, m), _mm256_min_epu32(hi, m));
}

// Rounding by 2^-s, 1 <= s <= 16, where p + 2^(s-1) stays below 2^32.
struct ScaleDown {
    __m128i s;
    __m256i bias;
    explicit ScaleDown(int sf) : s(_mm_cvtsi32_si128(sf)), bias(_mm256_set1_epi32((1 << (sf - 1)) - 1)) {}
    __m256i one(__m256i p) const {
        const __m256i t = _mm256_and_si256(_mm256_srl_epi32(p, s), _mm256_set1_epi32(1));
        return _mm256_srl_epi32(_mm256_add_epi32(_mm256_add_epi32(p, bias), t), s);
    }
    __m256i operator()(Halves p) const {
        return pack_sat(one(_mm256_unpacklo_epi16(p.lo, p.hi)), one(_mm256_unpackhi_epi16(p.lo, p.hi)));
    }
};

// Rounding by 2^-s for every s in 1..31: q = p >> s plus the carry of the rounded remainder,
// ((p mod 2^s) + 2^(s-1) - 1 + (q & 1)) >> s, which is 0 or 1 and never overflows.
struct ScaleDownWide {
    __m128i s;
    __m256i mask, bias;
    explicit ScaleDownWide(int sf)
        : s(_mm_cvtsi32_si128(sf)), mask(_mm256_set1_epi32(int32_t((uint32_t(1) << sf) - 1))),
          bias(_mm256_set1_epi32(int32_t((uint32_t(1) << (sf - 1)) - 1))) {}
    __m256i one(__m256i p) const {
        const __m256i q = _mm256_srl_epi32(p, s);
        __m256i c = _mm256_add_epi32(_mm256_and_si256(p, mask), bias);
        c = _mm256_add_epi32(c, _mm256_and_si256(q, _mm256_set1_epi32(1)));
        return _mm256_add_epi32(q, _mm256_srl_epi32(c, s));
    }
    __m256i operator()(Halves p) const {
        return pack_sat(one(_mm256_unpacklo_epi16(p.lo, p.hi)), one(_mm256_unpackhi_epi16(p.lo, p.hi)));
    }
};

// Scale factor 32: 1 exactly where p > 2^31, that is where its top bit is set (no product of
// two 16u values equals 2^31).
struct TopBit {
    __m256i operator()(Halves p) const { return _mm256_srli_epi16(p.hi, 15); }
};

template <class Case>
void mulc(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, const Case& c) {
    const __m256i v = _mm256_set1_epi16(int16_t(val));
    run1<W>(src, dst, len, [&](const qrxs16u* s, qrxs16u* d) { store(d, c(mul_16u(load(s), v))); });
}

template <class Case>
void mul(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len, const Case& c) {
    run2<W>(src1, src2, dst, len, [&](const qrxs16u* a, const qrxs16u* b, qrxs16u* d) {
        store(d, c(mul_16u(load(a), load(b))));
    });
}

// Scale factors 17..32 of the constant forms.
void mulc_large_sf(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int scaleFactor) {
    if (scaleFactor == 32)
        mulc(src, val, dst, len, TopBit{});
    else
        mulc(src, val, dst, len, ScaleDownWide(scaleFactor));
}

}  // namespace

void ownsMulC_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int scaleFactor) {
    if (scaleFactor == 0) {
        mulc(src, val, dst, len, NoScale{});
    } else if (scaleFactor > 0) {
        mulc(src, val, dst, len, ScaleDown(scaleFactor));
    } else if (scaleFactor >= -15) {
        mulc(src, val, dst, len, ScaleUp(-scaleFactor));
    } else {
        // Every nonzero product saturates; with a nonzero constant that is every nonzero element.
        run1<W>(src, dst, len, [](const qrxs16u* s, qrxs16u* d) { store(d, nonzero16(load(s))); });
    }
}

void ownsMulC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int scaleFactor) {
    ownsMulC_16u_Sfs(srcDst, val, srcDst, len, scaleFactor);
}

void ownsMul_NoScale_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len) {
    mul(src1, src2, dst, len, NoScale{});
}

void ownsMul_ScaleDown_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len,
                           int scaleFactor) {
    if (scaleFactor <= 16)
        mul(src1, src2, dst, len, ScaleDown(scaleFactor));
    else
        mul(src1, src2, dst, len, ScaleDownWide(scaleFactor));
}

void ownsMul_ScaleUp_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len,
                         int scaleFactor) {
    mul(src1, src2, dst, len, ScaleUp(-scaleFactor));
}

void ownsMul_SatOnly_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len) {
    run2<W>(src1, src2, dst, len, [](const qrxs16u* a, const qrxs16u* b, qrxs16u* d) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i any0 = _mm256_or_si256(_mm256_cmpeq_epi16(load(a), zero), _mm256_cmpeq_epi16(load(b), zero));
        store(d, _mm256_xor_si256(any0, all_ones()));
    });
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
    if (scaleFactor <= 16)
        ownsMulC_16u_Sfs(src, val, dst, len, scaleFactor);
    else
        mulc_large_sf(src, val, dst, len, scaleFactor);
    return Success;
}

Status qrxsMulC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int scaleFactor) {
    if (val == 0 || scaleFactor >= 33) return qrxs::qrxsZero_16s(reinterpret_cast<qrxs16s*>(srcDst), len);
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor == 0 && val == 1) return Success;
    if (scaleFactor <= 16)
        ownsMulC_16u_ISfs(val, srcDst, len, scaleFactor);
    else
        mulc_large_sf(srcDst, val, srcDst, len, scaleFactor);
    return Success;
}

Status qrxsMul_16u_Sfs(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len, int scaleFactor) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor >= 33) return qrxs::qrxsZero_16s(reinterpret_cast<qrxs16s*>(dst), len);
    if (scaleFactor == 32)
        mul(src1, src2, dst, len, TopBit{});
    else if (scaleFactor == 0)
        ownsMul_NoScale_16u(src1, src2, dst, len);
    else if (scaleFactor > 0)
        ownsMul_ScaleDown_16u(src1, src2, dst, len, scaleFactor);
    else if (scaleFactor >= -15)
        ownsMul_ScaleUp_16u(src1, src2, dst, len, scaleFactor);
    else
        ownsMul_SatOnly_16u(src1, src2, dst, len);
    return Success;
}

Status qrxsMul_16u_ISfs(const qrxs16u* src, qrxs16u* srcDst, int len, int scaleFactor) {
    return qrxs::qrxsMul_16u_Sfs(src, srcDst, srcDst, len, scaleFactor);
}

}  // namespace qrxs
