// 32sc products: by a complex constant and elementwise, exact in 64-bit lanes.
//
// A block is four complex elements, one per 64-bit lane. The signed 32x32->64-bit multiply
// reads the even 32-bit lanes, so the real parts are used in place and the imaginary parts
// after a 32-bit shift of each 64-bit lane. The partial products are exact; the difference and
// the sum of two of them fit 64 bits except the imaginary sum 2^63 (all four parts -2^31),
// which wraps to -2^63, a value no true imaginary part takes: it becomes 2^63 - 1, which every
// scale factor turns into the same result as 2^63.
#include "arith/mul_int.h"
#include "arith/mul_scaled.h"
#include "frame/memory.h"

namespace qrxs {
namespace {

struct Parts {
    __m256i re, im;
};

// x = (a, b) pairs, y = (c, d) pairs, four of each.
struct Product {
    QRXS_ALWAYS_INLINE Parts operator()(__m256i x, __m256i y) const {
        const __m256i xs = _mm256_srli_epi64(x, 32), ys = _mm256_srli_epi64(y, 32);
        const __m256i re = _mm256_sub_epi64(_mm256_mul_epi32(x, y), _mm256_mul_epi32(xs, ys));
        const __m256i im = _mm256_add_epi64(_mm256_mul_epi32(x, ys), _mm256_mul_epi32(xs, y));
        return {re, _mm256_add_epi64(im, _mm256_cmpeq_epi64(im, _mm256_set1_epi64x(INT64_MIN)))};
    }
};

// A case on one 64-bit part, applied to both; the low half of each lane is the result.
template <class Lanes>
struct Merged : Lanes {
    using Lanes::Lanes;
    QRXS_ALWAYS_INLINE __m256i operator()(Parts p) const {
        return mul::merge_low32(Lanes::lane(p.re), Lanes::lane(p.im));
    }
};

struct NoScaleLanes {
    QRXS_ALWAYS_INLINE __m256i lane(__m256i p) const { return mul::sat32_64(p); }
};
struct DownLanes {
    RoundShift64 r;
    explicit DownLanes(int sf) : r(sf) {}
    QRXS_ALWAYS_INLINE __m256i lane(__m256i p) const { return mul::sat32_64(round_shift_epi64(p, r)); }
};
struct UpLanes {
    __m128i n;
    explicit UpLanes(int shift) : n(_mm_cvtsi32_si128(shift)) {}
    QRXS_ALWAYS_INLINE __m256i lane(__m256i p) const { return mul::sat32_64(_mm256_sll_epi64(mul::sat32_64(p), n)); }
};
struct SatOnlyLanes {
    QRXS_ALWAYS_INLINE __m256i lane(__m256i p) const { return mul::sign_sat32_64(p); }
};

// Parts reach 2^63 in magnitude: from 64 on every result rounds to 0.
struct Rule {
    static constexpr int last_down = 63, last_up = 31;
    using NoScale = Merged<NoScaleLanes>;
    using Half = void;
    using Down = Merged<DownLanes>;
    using Up = Merged<UpLanes>;
    using SatOnly = Merged<SatOnlyLanes>;
};

// One complex element per 64-bit lane.
QRXS_ALWAYS_INLINE const uint64_t* lanes(const qrxs32sc* p) { return reinterpret_cast<const uint64_t*>(p); }
QRXS_ALWAYS_INLINE uint64_t* lanes(qrxs32sc* p) { return reinterpret_cast<uint64_t*>(p); }

QRXS_ALWAYS_INLINE Status by_constant(const qrxs32sc* src, qrxs32sc val, qrxs32sc* dst, int len, int sf) {
    const uint64_t k = uint64_t(uint32_t(val.re)) | uint64_t(uint32_t(val.im)) << 32;
    if (!mul::scaled<Rule, Product>(sf, mul::None{}, size_t(len), lanes(dst), simd::in(lanes(src)), simd::splat(k)))
        return qrxs::qrxsZero_32sc(dst, len);
    return Success;
}

QRXS_ALWAYS_INLINE Status by_vector(const qrxs32sc* src1, const qrxs32sc* src2, qrxs32sc* dst, int len, int sf) {
    if (!mul::scaled<Rule, Product>(sf, mul::None{}, size_t(len), lanes(dst), simd::in(lanes(src1)),
                                    simd::in(lanes(src2))))
        return qrxs::qrxsZero_32sc(dst, len);
    return Success;
}

}  // namespace

Status qrxsMulC_32sc_ISfs(qrxs32sc val, qrxs32sc* srcDst, int len, int scaleFactor) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return by_constant(srcDst, val, srcDst, len, scaleFactor);
}

Status qrxsMulC_32sc_Sfs(const qrxs32sc* src, qrxs32sc val, qrxs32sc* dst, int len, int scaleFactor) {
    if (src == dst) return qrxs::qrxsMulC_32sc_ISfs(val, dst, len, scaleFactor);
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return by_constant(src, val, dst, len, scaleFactor);
}

Status qrxsMul_32sc_ISfs(const qrxs32sc* src, qrxs32sc* srcDst, int len, int scaleFactor) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return by_vector(src, srcDst, srcDst, len, scaleFactor);
}

Status qrxsMul_32sc_Sfs(const qrxs32sc* src1, const qrxs32sc* src2, qrxs32sc* dst, int len, int scaleFactor) {
    if (dst == src2) return qrxs::qrxsMul_32sc_ISfs(src1, dst, len, scaleFactor);
    if (dst == src1) return qrxs::qrxsMul_32sc_ISfs(src2, dst, len, scaleFactor);
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return by_vector(src1, src2, dst, len, scaleFactor);
}

}  // namespace qrxs
