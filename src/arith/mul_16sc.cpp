// 16sc products: by a complex constant and elementwise.
//
// A block holds eight complex elements, one per 32-bit lane, so the multiply-add of adjacent
// 16-bit pairs forms a whole real or imaginary part per lane:
//   real part      (a.re, -a.im - 1) . (b.re, b.im) + b.im = a.re*b.re - a.im*b.im
//   imaginary part (a.im, a.re) . (b.re, b.im)             = a.im*b.re + a.re*b.im
// The one's complement -a.im - 1 is representable where -a.im is not (a.im = -32768); the real
// sum may wrap on the way, but the real part itself fits 32 bits, so the wrapped additions
// give it exactly. The one imaginary part that does not fit, 2^31 (all four parts -32768),
// arrives as -2^31, which no true imaginary part equals; it becomes 2^31 - 1, which every scale
// factor turns into the same result as 2^31.
#include "arith/mul_int.h"
#include "arith/mul_scaled.h"
#include "frame/memory.h"

namespace qrxs {
namespace {

inline int32_t pair(int16_t lo, int16_t hi) { return int32_t(uint32_t(uint16_t(lo)) | uint32_t(uint16_t(hi)) << 16); }

inline __m256i fix_wrapped_im(__m256i im) {
    return _mm256_add_epi32(im, _mm256_cmpeq_epi32(im, _mm256_set1_epi32(INT32_MIN)));
}

// Real and imaginary 32-bit parts of the eight products of a block.
struct Parts {
    __m256i re, im;
};

// Exchanges the two 16-bit halves of every 32-bit lane.
inline __m256i swap_halves(__m256i x) {
    return _mm256_shuffle_epi8(x, _mm256_setr_epi8(2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13,
                                                   2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13));
}

struct Product {
    QRXS_ALWAYS_INLINE Parts operator()(__m256i a, __m256i b) const {
        const __m256i not_im = _mm256_set1_epi32(int32_t(0xFFFF0000u));
        __m256i re = _mm256_madd_epi16(_mm256_xor_si256(a, not_im), b);
        re = _mm256_add_epi32(re, _mm256_srai_epi32(b, 16));
        const __m256i im = fix_wrapped_im(_mm256_madd_epi16(swap_halves(a), b));
        return {re, im};
    }
};

// The constant's pairs laid out once per call. With c.im != -32768 the real part is the plain
// pair product (x.re, x.im) . (c.re, -c.im) and neither sum can wrap; with c.im = -32768 the
// one's complement form above serves.
template <bool MinIm>
struct Constant {
    __m256i re_pair, im_pair, im_add;
    explicit Constant(qrxs16sc c)
        : re_pair(_mm256_set1_epi32(MinIm ? pair(c.re, c.im) : pair(c.re, int16_t(-c.im)))),
          im_pair(_mm256_set1_epi32(pair(c.im, c.re))), im_add(_mm256_set1_epi32(c.im)) {}
    QRXS_ALWAYS_INLINE Parts operator()(__m256i x) const {
        if constexpr (MinIm) {
            const __m256i not_im = _mm256_set1_epi32(int32_t(0xFFFF0000u));
            const __m256i re = _mm256_add_epi32(_mm256_madd_epi16(_mm256_xor_si256(x, not_im), re_pair), im_add);
            return {re, fix_wrapped_im(_mm256_madd_epi16(x, im_pair))};
        } else {
            return {_mm256_madd_epi16(x, re_pair), _mm256_madd_epi16(x, im_pair)};
        }
    }
};

// Saturates both parts to 16 bits and interleaves them back into (re, im) lanes.
inline __m256i pack_parts(__m256i re, __m256i im) {
    const __m256i p = _mm256_packs_epi32(re, im);  // per 128-bit lane: re0..re3, im0..im3
    return _mm256_shuffle_epi8(p, _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,
                                                   0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15));
}

// Scale-factor cases: map the parts of eight products to the eight results.
struct NoScale {
    QRXS_ALWAYS_INLINE __m256i operator()(Parts p) const { return pack_parts(p.re, p.im); }
};
struct Half {
    QRXS_ALWAYS_INLINE __m256i operator()(Parts p) const { return pack_parts(round_half_epi32(p.re), round_half_epi32(p.im)); }
};
// Parts reach +-(2^31 - 32768): the rounding addend joins after a one-bit pre-shift.
struct Down {
    RoundShift r;
    explicit Down(int sf) : r(RoundShift::for32(sf)) {}
    QRXS_ALWAYS_INLINE __m256i operator()(Parts p) const {
        return pack_parts(round_shift_epi32_any(p.re, r), round_shift_epi32_any(p.im, r));
    }
};
struct Up {
    __m128i n;
    __m256i hi, lo;
    explicit Up(int shift)
        : n(_mm_cvtsi32_si128(shift)), hi(_mm256_set1_epi16(int16_t(32767 >> shift))),
          lo(_mm256_set1_epi16(int16_t(-32768 >> shift))) {}
    QRXS_ALWAYS_INLINE __m256i operator()(Parts p) const { return mul::shl_sat16(pack_parts(p.re, p.im), n, hi, lo); }
};
struct SatOnly {
    QRXS_ALWAYS_INLINE __m256i operator()(Parts p) const { return mul::sign_sat16(pack_parts(p.re, p.im)); }
};

// Parts reach 2^31 in magnitude: from 32 on every result rounds to 0.
struct Rule {
    static constexpr int last_down = 31, last_up = 15;
    using NoScale = ::qrxs::NoScale;
    using Half = ::qrxs::Half;
    using Down = ::qrxs::Down;
    using Up = ::qrxs::Up;
    using SatOnly = ::qrxs::SatOnly;
};

// One complex element per 32-bit lane.
QRXS_ALWAYS_INLINE const uint32_t* lanes(const qrxs16sc* p) { return reinterpret_cast<const uint32_t*>(p); }
QRXS_ALWAYS_INLINE uint32_t* lanes(qrxs16sc* p) { return reinterpret_cast<uint32_t*>(p); }

QRXS_ALWAYS_INLINE Status by_constant(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len, int sf) {
    const bool done = val.im == -32768
                          ? mul::scaled<Rule, Constant<true>>(sf, val, size_t(len), lanes(dst), simd::in(lanes(src)))
                          : mul::scaled<Rule, Constant<false>>(sf, val, size_t(len), lanes(dst), simd::in(lanes(src)));
    return done ? Success : qrxs::qrxsZero_16sc(dst, len);
}

QRXS_ALWAYS_INLINE Status by_vector(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len, int sf) {
    if (!mul::scaled<Rule, Product>(sf, mul::None{}, size_t(len), lanes(dst), simd::in(lanes(src1)), simd::in(lanes(src2))))
        return qrxs::qrxsZero_16sc(dst, len);
    return Success;
}

}  // namespace

// ---- by a constant ------------------------------------------------------------------------------

Status qrxsMulC_16sc_ISfs(qrxs16sc val, qrxs16sc* srcDst, int len, int scaleFactor) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return by_constant(srcDst, val, srcDst, len, scaleFactor);
}

Status qrxsMulC_16sc_Sfs(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len, int scaleFactor) {
    if (src == dst) return qrxs::qrxsMulC_16sc_ISfs(val, dst, len, scaleFactor);
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return by_constant(src, val, dst, len, scaleFactor);
}

// ---- elementwise -----------------------------------------------------------------------------------

Status qrxsMul_16sc_ISfs(const qrxs16sc* src, qrxs16sc* srcDst, int len, int scaleFactor) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return by_vector(src, srcDst, srcDst, len, scaleFactor);
}

Status qrxsMul_16sc_Sfs(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len, int scaleFactor) {
    if (src2 == dst) return qrxs::qrxsMul_16sc_ISfs(src1, dst, len, scaleFactor);
    if (src1 == dst) return qrxs::qrxsMul_16sc_ISfs(src2, dst, len, scaleFactor);
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return by_vector(src1, src2, dst, len, scaleFactor);
}

}  // namespace qrxs
