// 8u products: by a constant and elementwise. The bytes are widened to 16-bit lanes, where the
// exact product (at most 255 * 255) fits, and the results are narrowed by a saturating pack.
#include "arith/mul_int.h"

#include "arith/addsub.h"
#include "frame/memory.h"

namespace qrxs {
namespace {

using namespace mul_int;

constexpr int W = 32;  // bytes per block

// Scale-factor cases on sixteen 16-bit products; every result lane is then below 32768, so the
// signed-to-unsigned pack saturates it to 255 correctly.
struct NoScale {
    __m256i operator()(__m256i p) const { return _mm256_min_epu16(p, _mm256_set1_epi16(255)); }
};
struct Half {
    __m256i operator()(__m256i p) const {
        const __m256i h = _mm256_srli_epi16(p, 1);
        return _mm256_add_epi16(h, _mm256_and_si256(_mm256_and_si256(p, h), _mm256_set1_epi16(1)));
    }
};
// Halves first so that no sum leaves 16 bits: h = p >> 1,
// (h + ((p & 1) + 2^(s-1) - 1 + bit s-1 of h) / 2) >> (s - 1), for 2 <= s <= 16.
struct ScaleDown {
    __m128i s1;
    __m256i bias;
    explicit ScaleDown(int sf) : s1(_mm_cvtsi32_si128(sf - 1)), bias(_mm256_set1_epi16(int16_t((1 << (sf - 1)) - 1))) {}
    __m256i operator()(__m256i p) const {
        const __m256i one = _mm256_set1_epi16(1);
        const __m256i h = _mm256_srli_epi16(p, 1);
        __m256i t = _mm256_add_epi16(_mm256_and_si256(p, one), _mm256_and_si256(_mm256_srl_epi16(h, s1), one));
        t = _mm256_srli_epi16(_mm256_add_epi16(t, bias), 1);
        return _mm256_srl_epi16(_mm256_add_epi16(h, t), s1);
    }
};
// A product of 128 or more saturates at every shift from 1 on: clamp first, then shift.
struct ScaleUp {
    __m128i n;
    explicit ScaleUp(int shift) : n(_mm_cvtsi32_si128(shift)) {}
    __m256i operator()(__m256i p) const { return _mm256_sll_epi16(_mm256_min_epu16(p, _mm256_set1_epi16(128)), n); }
};

// Products of the 32 bytes of a block as two vectors of sixteen 16-bit lanes (bytes 0-7 and
// 16-23, bytes 8-15 and 24-31), so that the pack restores the byte order.
template <class Case>
inline __m256i block(__m256i a, __m256i b, const Case& c) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero));
    const __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero));
    return _mm256_packus_epi16(c(lo), c(hi));
}

template <class Case>
void mulc(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, const Case& c) {
    const __m256i v = _mm256_set1_epi8(int8_t(val));
    run1<W>(src, dst, len, [&](const qrxs8u* s, qrxs8u* d) { store(d, block(load(s), v, c)); });
}

template <class Case>
void mul(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len, const Case& c) {
    run2<W>(src1, src2, dst, len, [&](const qrxs8u* a, const qrxs8u* b, qrxs8u* d) {
        store(d, block(load(a), load(b), c));
    });
}

}  // namespace

// ---- by a constant ----------------------------------------------------------------------------

void ownsMulC_NoScale_8u(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len) {
    mulc(src, val, dst, len, NoScale{});
}
void ownsMulC_Half_8u(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len) {
    mulc(src, val, dst, len, Half{});
}
void ownsMulC_ScaleDown_8u(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int scaleFactor) {
    mulc(src, val, dst, len, ScaleDown(scaleFactor));
}
void ownsMulC_ScaleUp_8u(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int shift) {
    mulc(src, val, dst, len, ScaleUp(shift));
}
void ownsMulC_NoScale_8u_I(qrxs8u val, qrxs8u* srcDst, int len) { ownsMulC_NoScale_8u(srcDst, val, srcDst, len); }
void ownsMulC_Half_8u_I(qrxs8u val, qrxs8u* srcDst, int len) { ownsMulC_Half_8u(srcDst, val, srcDst, len); }
void ownsMulC_ScaleDown_8u_I(qrxs8u val, qrxs8u* srcDst, int len, int scaleFactor) {
    ownsMulC_ScaleDown_8u(srcDst, val, srcDst, len, scaleFactor);
}
void ownsMulC_ScaleUp_8u_I(qrxs8u val, qrxs8u* srcDst, int len, int shift) {
    ownsMulC_ScaleUp_8u(srcDst, val, srcDst, len, shift);
}
void ownsMulC_SatOnly_8u_I(qrxs8u* srcDst, int len) { ownsSatNonZero_8u(srcDst, srcDst, len); }

Status qrxsMulC_8u_Sfs(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0) return qrxs::qrxsZero_8u(dst, len);
    if (scaleFactor == 0) {
        if (val == 1) return qrxs::qrxsCopy_8u(src, dst, len);
        ownsMulC_NoScale_8u(src, val, dst, len);
    } else if (scaleFactor == 1) {
        ownsMulC_Half_8u(src, val, dst, len);
    } else if (scaleFactor > 1) {
        // 255 * 255 rounds to 1 at 16 and to 0 from 17 on.
        if (scaleFactor >= 17) return qrxs::qrxsZero_8u(dst, len);
        ownsMulC_ScaleDown_8u(src, val, dst, len, scaleFactor);
    } else if (scaleFactor >= -7) {
        ownsMulC_ScaleUp_8u(src, val, dst, len, -scaleFactor);
    } else {
        // A nonzero constant: the product is nonzero exactly where the source byte is.
        ownsSatNonZero_8u(src, dst, len);
    }
    return Success;
}

Status qrxsMulC_8u_ISfs(qrxs8u val, qrxs8u* srcDst, int len, int scaleFactor) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0) return qrxs::qrxsZero_8u(srcDst, len);
    if (scaleFactor == 0) {
        if (val == 1) return Success;
        ownsMulC_NoScale_8u_I(val, srcDst, len);
    } else if (scaleFactor == 1) {
        ownsMulC_Half_8u_I(val, srcDst, len);
    } else if (scaleFactor > 1) {
        if (scaleFactor >= 17) return qrxs::qrxsZero_8u(srcDst, len);
        ownsMulC_ScaleDown_8u_I(val, srcDst, len, scaleFactor);
    } else if (scaleFactor >= -7) {
        ownsMulC_ScaleUp_8u_I(val, srcDst, len, -scaleFactor);
    } else {
        ownsMulC_SatOnly_8u_I(srcDst, len);
    }
    return Success;
}

// ---- elementwise --------------------------------------------------------------------------------

void ownsMul_NoScale_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len) {
    mul(src1, src2, dst, len, NoScale{});
}
void ownsMul_Half_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len) {
    mul(src1, src2, dst, len, Half{});
}
void ownsMul_ScaleDown_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len, int scaleFactor) {
    mul(src1, src2, dst, len, ScaleDown(scaleFactor));
}
void ownsMul_ScaleUp_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len, int shift) {
    mul(src1, src2, dst, len, ScaleUp(shift));
}
void ownsMul_SatOnly_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len) {
    run2<W>(src1, src2, dst, len, [](const qrxs8u* a, const qrxs8u* b, qrxs8u* d) {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i any0 = _mm256_or_si256(_mm256_cmpeq_epi8(load(a), zero), _mm256_cmpeq_epi8(load(b), zero));
        store(d, _mm256_xor_si256(any0, _mm256_set1_epi8(-1)));
    });
}

Status qrxsMul_8u_Sfs(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len, int scaleFactor) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor == 0)
        ownsMul_NoScale_8u(src1, src2, dst, len);
    else if (scaleFactor == 1)
        ownsMul_Half_8u(src1, src2, dst, len);
    else if (scaleFactor >= 17)
        return qrxs::qrxsZero_8u(dst, len);
    else if (scaleFactor > 1)
        ownsMul_ScaleDown_8u(src1, src2, dst, len, scaleFactor);
    else if (scaleFactor >= -7)
        ownsMul_ScaleUp_8u(src1, src2, dst, len, -scaleFactor);
    else
        ownsMul_SatOnly_8u(src1, src2, dst, len);
    return Success;
}

Status qrxsMul_8u_ISfs(const qrxs8u* src, qrxs8u* srcDst, int len, int scaleFactor) {
    return qrxs::qrxsMul_8u_Sfs(src, srcDst, srcDst, len, scaleFactor);
}

}  // namespace qrxs
