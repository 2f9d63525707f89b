// 32sc products: by a complex constant and elementwise, exact in 64-bit lanes.
//
// A block is eight complex elements in two vectors of four. The signed 32x32->64-bit multiply
// reads the even 32-bit lanes, so the real parts are used in place and the imaginary parts
// after a 32-bit shift of each 64-bit lane. The partial products are exact; the difference and
// the sum of two of them fit 64 bits except the imaginary sum 2^63 (all four parts -2^31),
// which wraps to -2^63, a value no true imaginary part takes: it becomes 2^63 - 1, which every
// scale factor turns into the same result as 2^63.
#include "arith/mul_int.h"

#include "frame/memory.h"

namespace qrxs {
namespace {

using namespace mul_int;

constexpr int W = 8;  // complex elements per block

inline __m256i fix_wrapped_im(__m256i im) {
    return _mm256_add_epi64(im, _mm256_cmpeq_epi64(im, _mm256_set1_epi64x(INT64_MIN)));
}

struct Parts {
    __m256i re, im;
};

// x = (a, b) pairs, y = (c, d) pairs, four of each.
inline Parts product(__m256i x, __m256i y) {
    const __m256i xs = _mm256_srli_epi64(x, 32), ys = _mm256_srli_epi64(y, 32);
    const __m256i re = _mm256_sub_epi64(_mm256_mul_epi32(x, y), _mm256_mul_epi32(xs, ys));
    const __m256i im = _mm256_add_epi64(_mm256_mul_epi32(x, ys), _mm256_mul_epi32(xs, y));
    return {re, fix_wrapped_im(im)};
}

// Scale-factor cases on one 64-bit part; the low half of each lane is the result.
struct NoScale {
    __m256i operator()(__m256i p) const { return sat32_64(p); }
};
struct Round {
    Round64 r;
    explicit Round(int sf) : r(sf) {}
    __m256i operator()(__m256i p) const { return sat32_64(r(p)); }
};
struct ScaleUp {
    __m128i n;
    explicit ScaleUp(int shift) : n(_mm_cvtsi32_si128(shift)) {}
    __m256i operator()(__m256i p) const { return sat32_64(_mm256_sll_epi64(sat32_64(p), n)); }
};
struct SatOnly {
    __m256i operator()(__m256i p) const { return sign_sat32_64(p); }
};

template <class Case>
inline __m256i finish(Parts p, const Case& c) {
    return merge_low32(c(p.re), c(p.im));
}

template <class Case>
void mulc(const qrxs32sc* src, qrxs32sc val, qrxs32sc* dst, int len, const Case& c) {
    const __m256i k = _mm256_set1_epi64x(int64_t(uint64_t(uint32_t(val.re)) | uint64_t(uint32_t(val.im)) << 32));
    run1<W>(src, dst, len, [&](const qrxs32sc* s, qrxs32sc* d) {
        store(d, finish(product(load(s), k), c));
        store(d + 4, finish(product(load(s + 4), k), c));
    });
}

template <class Case>
void mul(const qrxs32sc* src1, const qrxs32sc* src2, qrxs32sc* dst, int len, const Case& c) {
    run2<W>(src1, src2, dst, len, [&](const qrxs32sc* a, const qrxs32sc* b, qrxs32sc* d) {
        const __m256i x0 = load(a), x1 = load(a + 4), y0 = load(b), y1 = load(b + 4);
        store(d, finish(product(x0, y0), c));
        store(d + 4, finish(product(x1, y1), c));
    });
}

// Chooses the case by scale factor; sf < 64.
template <class Run>
void by_case(int sf, const Run& run) {
    if (sf == 0)
        run(NoScale{});
    else if (sf > 0)
        run(Round(sf));
    else if (sf >= -31)
        run(ScaleUp(-sf));
    else
        run(SatOnly{});
}

}  // namespace

Status qrxsMulC_32sc_ISfs(qrxs32sc val, qrxs32sc* srcDst, int len, int scaleFactor) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // Parts reach 2^63 in magnitude: from 64 on every result rounds to 0.
    if (scaleFactor >= 64) return qrxs::qrxsZero_32sc(srcDst, len);
    by_case(scaleFactor, [&](const auto& c) { mulc(srcDst, val, srcDst, len, c); });
    return Success;
}

Status qrxsMulC_32sc_Sfs(const qrxs32sc* src, qrxs32sc val, qrxs32sc* dst, int len, int scaleFactor) {
    if (src == dst) return qrxs::qrxsMulC_32sc_ISfs(val, dst, len, scaleFactor);
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor >= 64) return qrxs::qrxsZero_32sc(dst, len);
    by_case(scaleFactor, [&](const auto& c) { mulc(src, val, dst, len, c); });
    return Success;
}

Status qrxsMul_32sc_ISfs(const qrxs32sc* src, qrxs32sc* srcDst, int len, int scaleFactor) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor >= 64) return qrxs::qrxsZero_32sc(srcDst, len);
    by_case(scaleFactor, [&](const auto& c) { mul(src, srcDst, srcDst, len, c); });
    return Success;
}

Status qrxsMul_32sc_Sfs(const qrxs32sc* src1, const qrxs32sc* src2, qrxs32sc* dst, int len, int scaleFactor) {
    if (dst == src2) return qrxs::qrxsMul_32sc_ISfs(src1, dst, len, scaleFactor);
    if (dst == src1) return qrxs::qrxsMul_32sc_ISfs(src2, dst, len, scaleFactor);
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor >= 64) return qrxs::qrxsZero_32sc(dst, len);
    by_case(scaleFactor, [&](const auto& c) { mul(src1, src2, dst, len, c); });
    return Success;
}

}  // namespace qrxs
