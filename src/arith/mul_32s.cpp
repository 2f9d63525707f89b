// 32s products: by a constant (exact 64-bit products), elementwise (double precision), and
// 16s by 16s into 32s (exact 32-bit products).
#include "arith/mul_int.h"
#include "arith/mul_scaled.h"
#include "frame/memory.h"
#include "simd/fpstate.h"

namespace qrxs {
namespace {

// ---- by a constant: exact products in 64-bit lanes ------------------------------------------

// The products of the even and the odd elements of a block.
struct Products64 {
    __m256i even, odd;
};
struct ProductConstant {
    QRXS_ALWAYS_INLINE Products64 operator()(__m256i x, __m256i k) const {
        return {_mm256_mul_epi32(x, k), _mm256_mul_epi32(_mm256_srli_epi64(x, 32), k)};
    }
};

// A case on one vector of 64-bit products, applied to both and merged back into element order.
template <class Lanes>
struct Merged : Lanes {
    using Lanes::Lanes;
    QRXS_ALWAYS_INLINE __m256i operator()(Products64 p) const {
        return mul::merge_low32(Lanes::lane(p.even), Lanes::lane(p.odd));
    }
};

struct NoScale64 {
    QRXS_ALWAYS_INLINE __m256i lane(__m256i p) const { return mul::sat32_64(p); }
};
// |p| <= 2^62, so the rounding sum p + 2^(s-1) - 1 + bit s is formed directly (1 <= s <= 62).
struct Down64 {
    __m128i s;
    __m256i bias, top;
    explicit Down64(int sf)
        : s(_mm_cvtsi32_si128(sf)), bias(_mm256_set1_epi64x((int64_t(1) << (sf - 1)) - 1)),
          top(_mm256_set1_epi64x(int64_t(uint64_t(1) << 63 >> sf))) {}
    QRXS_ALWAYS_INLINE __m256i lane(__m256i p) const {
        const __m256i t = _mm256_and_si256(_mm256_srl_epi64(p, s), _mm256_set1_epi64x(1));
        return mul::sat32_64(sra_epi64(_mm256_add_epi64(_mm256_add_epi64(p, bias), t), s, top));
    }
};
struct Up64 {
    __m128i n;
    explicit Up64(int shift) : n(_mm_cvtsi32_si128(shift)) {}
    QRXS_ALWAYS_INLINE __m256i lane(__m256i p) const { return mul::sat32_64(_mm256_sll_epi64(mul::sat32_64(p), n)); }
};
struct SatOnly64 {
    QRXS_ALWAYS_INLINE __m256i lane(__m256i p) const { return mul::sign_sat32_64(p); }
};

// Products reach 2^62 in magnitude: from 63 on every result rounds to 0.
struct RuleConstant {
    static constexpr int last_down = 62, last_up = 31;
    using NoScale = Merged<NoScale64>;
    using Half = void;
    using Down = Merged<Down64>;
    using Up = Merged<Up64>;
    using SatOnly = Merged<SatOnly64>;
};

template <bool in_place>
QRXS_ALWAYS_INLINE Status by_constant(const qrxs32s* src, qrxs32s val, qrxs32s* dst, int len, int sf) {
    if (val == 0) return qrxs::qrxsZero_32s(dst, len);
    if (sf == 0 && val == 1) return in_place ? Success : qrxs::qrxsCopy_32s(src, dst, len);
    if (!mul::scaled<RuleConstant, ProductConstant>(sf, mul::None{}, size_t(len), dst, simd::in(src), simd::splat(val)))
        return qrxs::qrxsZero_32s(dst, len);
    return Success;
}

// ---- elementwise: double precision --------------------------------------------------------------

QRXS_ALWAYS_INLINE __m256d clamp32(__m256d v) {
    return _mm256_min_pd(_mm256_max_pd(v, _mm256_set1_pd(-2147483648.0)), _mm256_set1_pd(2147483647.0));
}

// A source of eight elements per block read as two halves of four, each loaded by itself:
// the conversions to double take a 16-byte operand, and a 32-byte load split in registers
// would cost a shuffle per half.
struct Halves {
    __m128i lo, hi;
};
struct InHalves : simd::In<int32_t> {
    template <size_t W>
    QRXS_ALWAYS_INLINE Halves load(size_t i) const {
        static_assert(W == 8);
        return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 4))};
    }
    template <size_t W, class M>
    QRXS_ALWAYS_INLINE Halves load_masked(size_t i, M mask) const {
        const __m256i v = simd::In<int32_t>::load_masked<W>(i, mask);
        return {_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1)};
    }
    QRXS_ALWAYS_INLINE InHalves from(size_t i) const { return InHalves{{p + i}}; }
};
QRXS_ALWAYS_INLINE InHalves in_halves(const int32_t* p) { return InHalves{{p}}; }

// Eight elements per block, as two halves of four doubles.
template <class Half>
QRXS_ALWAYS_INLINE __m256i halves_pd(Halves a, Halves b, const Half& half) {
    const __m128i lo = half(_mm256_cvtepi32_pd(a.lo), _mm256_cvtepi32_pd(b.lo));
    const __m128i hi = half(_mm256_cvtepi32_pd(a.hi), _mm256_cvtepi32_pd(b.hi));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// Products inside the 32s range are exact in double precision; the rest clamp, so truncation
// gives sat32(p).
struct NoScaleDouble {
    QRXS_ALWAYS_INLINE __m256i operator()(Halves a, Halves b) const {
        return halves_pd(a, b, [](__m256d x, __m256d y) { return _mm256_cvttpd_epi32(clamp32(_mm256_mul_pd(x, y))); });
    }
};

// (a * 2^-sf) * b rounded once to double, clamped, and converted in the current rounding mode,
// which the caller has set to nearest. 2^-sf is built from its exponent field; sf lies in
// -31..62, so the factor is normal.
struct ScaleDouble {
    __m256d f;
    explicit ScaleDouble(int sf) : f(_mm256_castsi256_pd(_mm256_set1_epi64x(int64_t(1023 - sf) << 52))) {}
    QRXS_ALWAYS_INLINE __m256i operator()(Halves a, Halves b) const {
        return halves_pd(a, b, [&](__m256d x, __m256d y) {
            return _mm256_cvtpd_epi32(clamp32(_mm256_mul_pd(_mm256_mul_pd(x, f), y)));
        });
    }
};

// Sign of the exact product: 0 where an element is 0, else INT32_MAX or INT32_MIN.
struct SatOnlyVectors {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i y) const {
        const __m256i zero = _mm256_setzero_si256();
        const __m256i any0 = _mm256_or_si256(_mm256_cmpeq_epi32(x, zero), _mm256_cmpeq_epi32(y, zero));
        const __m256i v = _mm256_xor_si256(_mm256_srai_epi32(_mm256_xor_si256(x, y), 31), _mm256_set1_epi32(INT32_MAX));
        return _mm256_andnot_si256(any0, v);
    }
};

// Not inlined, so that none of its arithmetic moves across the caller's switch of the rounding
// mode.
[[gnu::noinline]] void scale_nearest(const qrxs32s* x, const qrxs32s* y, qrxs32s* dst, size_t n, int sf) {
    simd::elementwise(ScaleDouble(sf), n, simd::out(dst), in_halves(x), in_halves(y));
}

[[gnu::noinline]] void sat_only(const qrxs32s* x, const qrxs32s* y, qrxs32s* dst, size_t n) {
    simd::elementwise(SatOnlyVectors{}, n, simd::out(dst), simd::in(x), simd::in(y));
}

// x is the first factor (srcDst in place).
QRXS_ALWAYS_INLINE Status by_vector(const qrxs32s* x, const qrxs32s* y, qrxs32s* dst, int len, int sf) {
    const size_t n = size_t(len);
    if (sf == 0) {
        simd::elementwise(NoScaleDouble{}, n, simd::out(dst), in_halves(x), in_halves(y));
    } else if (sf >= 63) {
        return qrxs::qrxsZero_32s(dst, len);
    } else if (sf >= -31) {
        const FpGuard<FpRule::Nearest> nearest;
        scale_nearest(x, y, dst, n, sf);
    } else {
        sat_only(x, y, dst, n);
    }
    return Success;
}

// ---- 16s by 16s into 32s: exact 32-bit products ------------------------------------------------

// The first factor sign-extended, the second zero-extended, so that vpmaddwd adds a*b and
// 0 * (the sign word) in each lane.
struct Product16s32s {
    QRXS_ALWAYS_INLINE __m256i operator()(__m128i a, __m128i b) const {
        return _mm256_madd_epi16(_mm256_cvtepi16_epi32(a), _mm256_cvtepu16_epi32(b));
    }
};

struct Exact32 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i p) const { return p; }
};
struct Half32 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i p) const { return round_half_epi32(p); }
};
struct Down32 {
    RoundShift r;
    explicit Down32(int sf) : r(RoundShift::for32(sf)) {}
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i p) const { return round_shift_epi32(p, r); }
};
// p * 2^n where it fits, else INT32_MAX or INT32_MIN by the sign.
struct Up32 {
    __m128i n;
    __m256i hi, lo;
    explicit Up32(int shift)
        : n(_mm_cvtsi32_si128(shift)), hi(_mm256_set1_epi32(INT32_MAX >> shift)), lo(_mm256_set1_epi32(INT32_MIN >> shift)) {}
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i p) const {
        __m256i r = _mm256_sll_epi32(p, n);
        r = _mm256_blendv_epi8(r, _mm256_set1_epi32(INT32_MAX), _mm256_cmpgt_epi32(p, hi));
        return _mm256_blendv_epi8(r, _mm256_set1_epi32(INT32_MIN), _mm256_cmpgt_epi32(lo, p));
    }
};
struct SatOnly32 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i p) const {
        return _mm256_add_epi32(_mm256_sign_epi32(_mm256_set1_epi32(INT32_MAX), p), _mm256_srai_epi32(p, 31));
    }
};

// Products lie in [-32768 * 32767, 2^30]: they never saturate unscaled, every result rounds to
// 0 from 31 on, and every nonzero one saturates from -31 down.
struct Rule16s32s {
    static constexpr int last_down = 30, last_up = 30;
    using NoScale = Exact32;
    using Half = Half32;
    using Down = Down32;
    using Up = Up32;
    using SatOnly = SatOnly32;
};

}  // namespace

// ---- by a constant ----------------------------------------------------------------------------

Status qrxsMulC_32s_Sfs(const qrxs32s* src, qrxs32s val, qrxs32s* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return by_constant<false>(src, val, dst, len, scaleFactor);
}

Status qrxsMulC_32s_ISfs(qrxs32s val, qrxs32s* srcDst, int len, int scaleFactor) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return by_constant<true>(srcDst, val, srcDst, len, scaleFactor);
}

// ---- elementwise ----------------------------------------------------------------------------------

Status qrxsMul_32s_Sfs(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len, int scaleFactor) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return by_vector(src1, src2, dst, len, scaleFactor);
}

Status qrxsMul_32s_ISfs(const qrxs32s* src, qrxs32s* srcDst, int len, int scaleFactor) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return by_vector(srcDst, src, srcDst, len, scaleFactor);
}

// ---- 16s by 16s into 32s ------------------------------------------------------------------------

Status qrxsMul_16s32s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs32s* dst, int len, int scaleFactor) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (!mul::scaled<Rule16s32s, Product16s32s>(scaleFactor, mul::None{}, size_t(len), dst, simd::in(src1),
                                                simd::in(src2)))
        return qrxs::qrxsZero_32s(dst, len);
    return Success;
}

}  // namespace qrxs
