// 16s multiplication by a constant, 16s elementwise products, and 16u by 16s into 16s.
//
// The exact 32-bit products come from the low and high halves of 16-bit multiplications,
// interleaved into two vectors of eight 32-bit lanes (elements 0-3 and 8-11, 4-7 and 12-15);
// the saturating pack of those two vectors restores the element order.
#include "arith/mul_int.h"
#include "arith/mul_scaled.h"
#include "frame/memory.h"

namespace qrxs {
namespace {

struct Wide {
    __m256i lo, hi;
};

struct Product16s {
    QRXS_ALWAYS_INLINE Wide operator()(__m256i a, __m256i b) const {
        const __m256i l = _mm256_mullo_epi16(a, b);
        const __m256i h = _mm256_mulhi_epi16(a, b);
        return {_mm256_unpacklo_epi16(l, h), _mm256_unpackhi_epi16(l, h)};
    }
};

// u is read as unsigned: the signed high half is short by b wherever u >= 32768.
struct Product16u16s {
    QRXS_ALWAYS_INLINE Wide operator()(__m256i u, __m256i b) const {
        const __m256i l = _mm256_mullo_epi16(u, b);
        __m256i h = _mm256_mulhi_epi16(u, b);
        h = _mm256_add_epi16(h, _mm256_and_si256(_mm256_srai_epi16(u, 15), b));
        return {_mm256_unpacklo_epi16(l, h), _mm256_unpackhi_epi16(l, h)};
    }
};

QRXS_ALWAYS_INLINE __m256i pack(Wide p) { return _mm256_packs_epi32(p.lo, p.hi); }

// Scale-factor cases on the 32-bit products of a block; each returns the 16 results.
struct NoScale {
    QRXS_ALWAYS_INLINE __m256i operator()(Wide p) const { return pack(p); }
};
struct Half {
    QRXS_ALWAYS_INLINE __m256i operator()(Wide p) const {
        return _mm256_packs_epi32(round_half_epi32(p.lo), round_half_epi32(p.hi));
    }
};
// Products of two 16s elements lie inside +-2^30: the rounding sum is formed directly.
struct Down {
    RoundShift r;
    explicit Down(int sf) : r(RoundShift::for32(sf)) {}
    QRXS_ALWAYS_INLINE __m256i operator()(Wide p) const {
        return _mm256_packs_epi32(round_shift_epi32(p.lo, r), round_shift_epi32(p.hi, r));
    }
};
// Products of a 16u and a 16s element reach 2^31 - 2^16 in magnitude: halve first.
struct DownWide {
    RoundShift r;
    explicit DownWide(int sf) : r(RoundShift::for32(sf)) {}
    QRXS_ALWAYS_INLINE __m256i operator()(Wide p) const {
        return _mm256_packs_epi32(round_shift_epi32_any(p.lo, r), round_shift_epi32_any(p.hi, r));
    }
};
// Saturates the product to 16 bits first, then shifts and saturates again.
struct Up {
    __m128i n;
    __m256i hi, lo;
    explicit Up(int shift)
        : n(_mm_cvtsi32_si128(shift)), hi(_mm256_set1_epi16(int16_t(32767 >> shift))),
          lo(_mm256_set1_epi16(int16_t(-32768 >> shift))) {}
    QRXS_ALWAYS_INLINE __m256i operator()(Wide p) const { return mul::shl_sat16(pack(p), n, hi, lo); }
};

// Sign maps of the saturate-only cases: 0 where an element is 0, else 32767 or -32768 by the
// sign of the product (or of the 16s element, with a 16u factor).
QRXS_ALWAYS_INLINE __m256i sat_by_sign(__m256i sign_src, __m256i a, __m256i b) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i any0 = _mm256_or_si256(_mm256_cmpeq_epi16(a, zero), _mm256_cmpeq_epi16(b, zero));
    const __m256i v = _mm256_xor_si256(_mm256_srai_epi16(sign_src, 15), _mm256_set1_epi16(32767));
    return _mm256_andnot_si256(any0, v);
}
struct SatOnly16s {
    QRXS_ALWAYS_INLINE __m256i from_operands(__m256i a, __m256i b) const {
        return sat_by_sign(_mm256_xor_si256(a, b), a, b);
    }
};
struct SatOnly16u16s {
    QRXS_ALWAYS_INLINE __m256i from_operands(__m256i u, __m256i b) const { return sat_by_sign(b, u, b); }
};

// Products reach 2^30 in magnitude: from 31 on every result rounds to 0.
struct Rule16s {
    static constexpr int last_down = 30, last_up = 15;
    using NoScale = ::qrxs::NoScale;
    using Half = ::qrxs::Half;
    using Down = ::qrxs::Down;
    using Up = ::qrxs::Up;
    using SatOnly = SatOnly16s;
};
// Products stay below 2^31 in magnitude: at 31 the largest still round to +-1.
struct Rule16u16s {
    static constexpr int last_down = 31, last_up = 14;
    using NoScale = ::qrxs::NoScale;
    using Half = ::qrxs::Half;
    using Down = DownWide;
    using Up = ::qrxs::Up;
    using SatOnly = SatOnly16u16s;
};

}  // namespace

// ---- 16s by a constant ----------------------------------------------------------------------

Status qrxsMulC_16s_Sfs(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0) return qrxs::qrxsZero_16s(dst, len);
    if (scaleFactor == 0 && val == 1) return qrxs::qrxsCopy_16s(src, dst, len);
    // An even constant halves exactly, so the product needs no rounding.
    if (scaleFactor == 1 && (val & 1) == 0) {
        val = qrxs16s(val / 2);
        scaleFactor = 0;
    }
    if (!mul::scaled<Rule16s, Product16s>(scaleFactor, mul::None{}, size_t(len), dst, simd::in(src), simd::splat(val)))
        return qrxs::qrxsZero_16s(dst, len);
    return Success;
}

Status qrxsMulC_16s_ISfs(qrxs16s val, qrxs16s* srcDst, int len, int scaleFactor) {
    return qrxs::qrxsMulC_16s_Sfs(srcDst, val, srcDst, len, scaleFactor);
}

Status qrxsMulC_16s_I(qrxs16s val, qrxs16s* srcDst, int len) {
    return qrxs::qrxsMulC_16s_Sfs(srcDst, val, srcDst, len, 0);
}

// ---- 16s elementwise --------------------------------------------------------------------------

Status qrxsMul_16s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len, int scaleFactor) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (!mul::scaled<Rule16s, Product16s>(scaleFactor, mul::None{}, size_t(len), dst, simd::in(src1), simd::in(src2)))
        return qrxs::qrxsZero_16s(dst, len);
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

Status qrxsMul_16u16s_Sfs(const qrxs16u* src1, const qrxs16s* src2, qrxs16s* dst, int len,
                          int scaleFactor) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (!mul::scaled<Rule16u16s, Product16u16s>(scaleFactor, mul::None{}, size_t(len), dst, simd::in(src1),
                                                 simd::in(src2)))
        return qrxs::qrxsZero_16s(dst, len);
    return Success;
}

}  // namespace qrxs
