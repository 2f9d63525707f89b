// 8u products: by a constant and elementwise. The bytes are widened to 16-bit lanes, where the
// exact product (at most 255 * 255) fits, and the results are narrowed by a saturating pack.
#include "arith/mul_int.h"
#include "arith/mul_scaled.h"
#include "frame/memory.h"

namespace qrxs {
namespace {

// The sixteen-bit products of the 32 bytes of a block as two vectors (bytes 0-7 and 16-23,
// bytes 8-15 and 24-31), so that the pack restores the byte order.
struct Wide {
    __m256i lo, hi;
};
struct Product {
    QRXS_ALWAYS_INLINE Wide operator()(__m256i a, __m256i b) const {
        const __m256i zero = _mm256_setzero_si256();
        return {_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), _mm256_unpacklo_epi8(b, zero)),
                _mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), _mm256_unpackhi_epi8(b, zero))};
    }
};

// A case maps sixteen 16-bit products to results below 32768, so that the signed-to-unsigned
// pack saturates them to 255 correctly.
template <class Case>
struct Packed : Case {
    using Case::Case;
    QRXS_ALWAYS_INLINE __m256i operator()(Wide p) const {
        return _mm256_packus_epi16(Case::lane(p.lo), Case::lane(p.hi));
    }
};

struct NoScaleLanes {
    QRXS_ALWAYS_INLINE __m256i lane(__m256i p) const { return _mm256_min_epu16(p, _mm256_set1_epi16(255)); }
};
struct HalfLanes {
    QRXS_ALWAYS_INLINE __m256i lane(__m256i p) const {
        const __m256i h = _mm256_srli_epi16(p, 1);
        return _mm256_add_epi16(h, _mm256_and_si256(_mm256_and_si256(p, h), _mm256_set1_epi16(1)));
    }
};
// Halves first so that no sum leaves 16 bits: h = p >> 1,
// (h + ((p & 1) + 2^(s-1) - 1 + bit s-1 of h) / 2) >> (s - 1), for 2 <= s <= 16.
struct DownLanes {
    __m128i s1;
    __m256i bias;
    explicit DownLanes(int sf) : s1(_mm_cvtsi32_si128(sf - 1)), bias(_mm256_set1_epi16(int16_t((1 << (sf - 1)) - 1))) {}
    QRXS_ALWAYS_INLINE __m256i lane(__m256i p) const {
        const __m256i one = _mm256_set1_epi16(1);
        const __m256i h = _mm256_srli_epi16(p, 1);
        __m256i t = _mm256_add_epi16(_mm256_and_si256(p, one), _mm256_and_si256(_mm256_srl_epi16(h, s1), one));
        t = _mm256_srli_epi16(_mm256_add_epi16(t, bias), 1);
        return _mm256_srl_epi16(_mm256_add_epi16(h, t), s1);
    }
};
// A product of 128 or more saturates at every shift from 1 on: clamp first, then shift.
struct UpLanes {
    __m128i n;
    explicit UpLanes(int shift) : n(_mm_cvtsi32_si128(shift)) {}
    QRXS_ALWAYS_INLINE __m256i lane(__m256i p) const { return _mm256_sll_epi16(_mm256_min_epu16(p, _mm256_set1_epi16(128)), n); }
};

// 255 where neither factor is 0, else 0.
struct NonZero {
    QRXS_ALWAYS_INLINE __m256i from_operands(__m256i a, __m256i b) const {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i any0 = _mm256_or_si256(_mm256_cmpeq_epi8(a, zero), _mm256_cmpeq_epi8(b, zero));
        return _mm256_xor_si256(any0, simd::ones());
    }
};

// 255 * 255 rounds to 1 at 16 and to 0 from 17 on; from -8 down every nonzero product saturates.
struct Rule {
    static constexpr int last_down = 16, last_up = 7;
    using NoScale = Packed<NoScaleLanes>;
    using Half = Packed<HalfLanes>;
    using Down = Packed<DownLanes>;
    using Up = Packed<UpLanes>;
    using SatOnly = NonZero;
};

// A constant of 0 zero-fills; unscaled, a constant of 1 copies (nothing to do in place).
template <bool in_place>
Status mulc(const uint8_t* src, uint8_t val, uint8_t* dst, int len, int sf) {
    if (val == 0) return qrxsZero_8u(dst, len);
    if (sf == 0 && val == 1) return in_place ? Success : qrxsCopy_8u(src, dst, len);
    if (!mul::scaled<Rule, Product>(sf, mul::None{}, size_t(len), dst, simd::in(src), simd::splat(val)))
        return qrxsZero_8u(dst, len);
    return Success;
}

}  // namespace

Status qrxsMulC_8u_Sfs(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return mulc<false>(src, val, dst, len, scaleFactor);
}

Status qrxsMulC_8u_ISfs(qrxs8u val, qrxs8u* srcDst, int len, int scaleFactor) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return mulc<true>(srcDst, val, srcDst, len, scaleFactor);
}

Status qrxsMul_8u_Sfs(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len, int scaleFactor) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (!mul::scaled<Rule, Product>(scaleFactor, mul::None{}, size_t(len), dst, simd::in(src1), simd::in(src2)))
        return qrxsZero_8u(dst, len);
    return Success;
}

Status qrxsMul_8u_ISfs(const qrxs8u* src, qrxs8u* srcDst, int len, int scaleFactor) {
    return qrxs::qrxsMul_8u_Sfs(src, srcDst, srcDst, len, scaleFactor);
}

}  // namespace qrxs
