// 16s multiplication by a constant, 16s elementwise products, and 16u by 16s into 16s.
//
// The exact 32-bit products come from the low and high halves of 16-bit multiplications,
// interleaved into two vectors of eight 32-bit lanes (elements 0-3 and 8-11, 4-7 and 12-15);
// the saturating pack of those two vectors restores the element order.
#include "arith/mul_int.h"

#include "frame/memory.h"

namespace qrxs {
namespace {

using namespace mul_int;

constexpr int W = 16;  // elements per block

struct Wide {
    __m256i lo, hi;
};

inline Wide mul_16s(__m256i a, __m256i b) {
    const __m256i l = _mm256_mullo_epi16(a, b);
    const __m256i h = _mm256_mulhi_epi16(a, b);
    return {_mm256_unpacklo_epi16(l, h), _mm256_unpackhi_epi16(l, h)};
}

// u is read as unsigned: the signed high half is short by b wherever u >= 32768.
inline Wide mul_16u16s(__m256i u, __m256i b) {
    const __m256i l = _mm256_mullo_epi16(u, b);
    __m256i h = _mm256_mulhi_epi16(u, b);
    h = _mm256_add_epi16(h, _mm256_and_si256(_mm256_srai_epi16(u, 15), b));
    return {_mm256_unpacklo_epi16(l, h), _mm256_unpackhi_epi16(l, h)};
}

inline __m256i pack(Wide p) { return _mm256_packs_epi32(p.lo, p.hi); }

// Scale-factor cases on the 32-bit products of a block; each returns the 16 results.
struct NoScale {
    __m256i operator()(Wide p) const { return pack(p); }
};
struct Half {
    __m256i operator()(Wide p) const {
        return _mm256_packs_epi32(round_half_32(p.lo), round_half_32(p.hi));
    }
};
// Products inside +-2^30: the rounding sum is formed directly.
struct ScaleDown {
    RoundShift r;
    explicit ScaleDown(int sf) : r(RoundShift::for32(sf)) {}
    __m256i operator()(Wide p) const {
        return _mm256_packs_epi32(round_shift_epi32(p.lo, r), round_shift_epi32(p.hi, r));
    }
};
// Products of a 16u and a 16s element reach 2^31 - 2^16 in magnitude: halve first.
struct ScaleDownWide {
    RoundShift r;
    explicit ScaleDownWide(int sf) : r(RoundShift::for32(sf)) {}
    __m256i operator()(Wide p) const {
        return _mm256_packs_epi32(round_shift_epi32_any(p.lo, r), round_shift_epi32_any(p.hi, r));
    }
};
// Saturates the product to 16 bits first, then shifts and saturates again.
struct ScaleUp {
    __m128i n;
    __m256i hi, lo;
    explicit ScaleUp(int shift)
        : n(_mm_cvtsi32_si128(shift)), hi(_mm256_set1_epi16(int16_t(32767 >> shift))),
          lo(_mm256_set1_epi16(int16_t(-32768 >> shift))) {}
    __m256i operator()(Wide p) const { return shl_sat16(pack(p), n, hi, lo); }
};

template <class Case>
void mulc_16s(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, const Case& c) {
    const __m256i v = _mm256_set1_epi16(val);
    run1<W>(src, dst, len, [&](const qrxs16s* s, qrxs16s* d) { store(d, c(mul_16s(load(s), v))); });
}

template <class Case>
void mul_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len, const Case& c) {
    run2<W>(src1, src2, dst, len, [&](const qrxs16s* a, const qrxs16s* b, qrxs16s* d) {
        store(d, c(mul_16s(load(a), load(b))));
    });
}

template <class Case>
void mul_16u16s(const qrxs16u* src1, const qrxs16s* src2, qrxs16s* dst, int len, const Case& c) {
    run2<W>(src1, src2, dst, len, [&](const qrxs16u* a, const qrxs16s* b, qrxs16s* d) {
        store(d, c(mul_16u16s(load(a), load(b))));
    });
}

// Sign maps of the saturate-only cases: 0 where an element is 0, else 32767 or -32768 by the
// sign of the product (or of the 16s element, with a 16u factor).
inline __m256i sat_by_sign(__m256i sign_src, __m256i a, __m256i b) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i any0 = _mm256_or_si256(_mm256_cmpeq_epi16(a, zero), _mm256_cmpeq_epi16(b, zero));
    const __m256i v = _mm256_xor_si256(_mm256_srai_epi16(sign_src, 15), _mm256_set1_epi16(32767));
    return _mm256_andnot_si256(any0, v);
}

}  // namespace

// ---- 16s by a constant ----------------------------------------------------------------------

void ownsMulC_NoScale_16s(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len) {
    mulc_16s(src, val, dst, len, NoScale{});
}

void ownsMulC_Half_16s(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len) {
    // An even constant halves exactly, so the product needs no rounding.
    if ((val & 1) == 0) return ownsMulC_NoScale_16s(src, qrxs16s(val / 2), dst, len);
    mulc_16s(src, val, dst, len, Half{});
}

void ownsMulC_ScaleDown_16s(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int scaleFactor) {
    mulc_16s(src, val, dst, len, ScaleDown(scaleFactor));
}

void ownsMulC_ScaleUp_16s(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int shift) {
    mulc_16s(src, val, dst, len, ScaleUp(shift));
}

void ownsMulC_SatOnly_16s(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len) {
    const __m256i v = _mm256_set1_epi16(val);
    run1<W>(src, dst, len, [&](const qrxs16s* s, qrxs16s* d) {
        const __m256i x = load(s);
        store(d, sat_by_sign(_mm256_xor_si256(x, v), x, v));
    });
}

Status qrxsMulC_16s_Sfs(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0) return qrxs::qrxsZero_16s(dst, len);
    if (scaleFactor == 0) {
        if (val == 1) return qrxs::qrxsCopy_16s(src, dst, len);
        ownsMulC_NoScale_16s(src, val, dst, len);
    } else if (scaleFactor == 1) {
        ownsMulC_Half_16s(src, val, dst, len);
    } else if (scaleFactor > 1) {
        // Products reach 2^30 in magnitude: from 31 on every result rounds to 0.
        if (scaleFactor >= 31) return qrxs::qrxsZero_16s(dst, len);
        ownsMulC_ScaleDown_16s(src, val, dst, len, scaleFactor);
    } else if (scaleFactor >= -15) {
        ownsMulC_ScaleUp_16s(src, val, dst, len, -scaleFactor);
    } else {
        ownsMulC_SatOnly_16s(src, val, dst, len);
    }
    return Success;
}

Status qrxsMulC_16s_ISfs(qrxs16s val, qrxs16s* srcDst, int len, int scaleFactor) {
    return qrxs::qrxsMulC_16s_Sfs(srcDst, val, srcDst, len, scaleFactor);
}

Status qrxsMulC_16s_I(qrxs16s val, qrxs16s* srcDst, int len) {
    return qrxs::qrxsMulC_16s_Sfs(srcDst, val, srcDst, len, 0);
}

// ---- 16s elementwise --------------------------------------------------------------------------

void ownsMul_NoScale_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len) {
    mul_16s(src1, src2, dst, len, NoScale{});
}

void ownsMul_Half_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len) {
    mul_16s(src1, src2, dst, len, Half{});
}

void ownsMul_ScaleDown_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len,
                           int scaleFactor) {
    mul_16s(src1, src2, dst, len, ScaleDown(scaleFactor));
}

void ownsMul_ScaleUp_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len, int shift) {
    mul_16s(src1, src2, dst, len, ScaleUp(shift));
}

void ownsMul_SatOnly_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len) {
    run2<W>(src1, src2, dst, len, [](const qrxs16s* a, const qrxs16s* b, qrxs16s* d) {
        const __m256i x = load(a), y = load(b);
        store(d, sat_by_sign(_mm256_xor_si256(x, y), x, y));
    });
}

Status qrxsMul_16s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len, int scaleFactor) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor == 0) {
        ownsMul_NoScale_16s(src1, src2, dst, len);
    } else if (scaleFactor == 1) {
        ownsMul_Half_16s(src1, src2, dst, len);
    } else if (scaleFactor > 1) {
        if (scaleFactor >= 31) return qrxs::qrxsZero_16s(dst, len);
        ownsMul_ScaleDown_16s(src1, src2, dst, len, scaleFactor);
    } else if (scaleFactor >= -15) {
        ownsMul_ScaleUp_16s(src1, src2, dst, len, -scaleFactor);
    } else {
        ownsMul_SatOnly_16s(src1, src2, dst, len);
    }
    return Success;
}

Status qrxsMul_16s_ISfs(const qrxs16s* src, qrxs16s* srcDst, int len, int scaleFactor) {
    return qrxs::qrxsMul_16s_Sfs(src, srcDst, srcDst, len, scaleFactor);
}

Status qrxsMul_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len) {
    return qrxs::qrxsMul_16s_Sfs(src1, src2, dst, len, 0);
}

Status qrxsMul_16s_I(const qrxs16s* src, qrxs16s* srcDst, int len) {
    return qrxs::qrxsMul_16s_Sfs(src, srcDst, srcDst, len, 0);
}

// ---- 16u by 16s into 16s --------------------------------------------------------------------

void ownsMul_NoScale_16u16s(const qrxs16u* src1, const qrxs16s* src2, qrxs16s* dst, int len) {
    mul_16u16s(src1, src2, dst, len, NoScale{});
}

void ownsMul_Half_16u16s(const qrxs16u* src1, const qrxs16s* src2, qrxs16s* dst, int len) {
    mul_16u16s(src1, src2, dst, len, Half{});
}

void ownsMul_ScaleDown_16u16s(const qrxs16u* src1, const qrxs16s* src2, qrxs16s* dst, int len,
                              int scaleFactor) {
    mul_16u16s(src1, src2, dst, len, ScaleDownWide(scaleFactor));
}

void ownsMul_ScaleUp_16u16s(const qrxs16u* src1, const qrxs16s* src2, qrxs16s* dst, int len, int shift) {
    mul_16u16s(src1, src2, dst, len, ScaleUp(shift));
}

void ownsMul_SatOnly_16u16s(const qrxs16u* src1, const qrxs16s* src2, qrxs16s* dst, int len) {
    run2<W>(src1, src2, dst, len, [](const qrxs16u* a, const qrxs16s* b, qrxs16s* d) {
        const __m256i x = load(a), y = load(b);
        store(d, sat_by_sign(y, x, y));
    });
}

Status qrxsMul_16u16s_Sfs(const qrxs16u* src1, const qrxs16s* src2, qrxs16s* dst, int len,
                          int scaleFactor) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor == 0) {
        ownsMul_NoScale_16u16s(src1, src2, dst, len);
    } else if (scaleFactor == 1) {
        ownsMul_Half_16u16s(src1, src2, dst, len);
    } else if (scaleFactor > 1) {
        // Products stay below 2^31 in magnitude: at 31 the largest still round to +-1.
        if (scaleFactor >= 32) return qrxs::qrxsZero_16s(dst, len);
        ownsMul_ScaleDown_16u16s(src1, src2, dst, len, scaleFactor);
    } else if (scaleFactor >= -14) {
        ownsMul_ScaleUp_16u16s(src1, src2, dst, len, -scaleFactor);
    } else {
        ownsMul_SatOnly_16u16s(src1, src2, dst, len);
    }
    return Success;
}

}  // namespace qrxs
