// 32s products: by a constant (exact 64-bit products), elementwise (double precision), and
// 16s by 16s into 32s (exact 32-bit products).
#include "arith/mul_int.h"

#include "frame/fpenv.h"
#include "frame/memory.h"

namespace qrxs {
namespace {

using namespace mul_int;

// ---- by a constant: eight elements per block in 64-bit lanes -------------------------------

struct NoScale64 {
    __m256i operator()(__m256i p) const { return sat32_64(p); }
};
// |p| <= 2^62, so the rounding sum p + 2^(s-1) - 1 + bit s is formed directly (1 <= s <= 62).
struct Round64Direct {
    __m128i s;
    __m256i bias, top;
    explicit Round64Direct(int sf)
        : s(_mm_cvtsi32_si128(sf)), bias(_mm256_set1_epi64x((int64_t(1) << (sf - 1)) - 1)),
          top(_mm256_set1_epi64x(int64_t(uint64_t(1) << 63 >> sf))) {}
    __m256i operator()(__m256i p) const {
        const __m256i t = _mm256_and_si256(_mm256_srl_epi64(p, s), _mm256_set1_epi64x(1));
        return sat32_64(sra64(_mm256_add_epi64(_mm256_add_epi64(p, bias), t), s, top));
    }
};
struct ScaleUp64 {
    __m128i n;
    explicit ScaleUp64(int shift) : n(_mm_cvtsi32_si128(shift)) {}
    __m256i operator()(__m256i p) const { return sat32_64(_mm256_sll_epi64(sat32_64(p), n)); }
};
struct SatOnly64 {
    __m256i operator()(__m256i p) const { return sign_sat32_64(p); }
};

template <class Case>
void mulc(const qrxs32s* src, qrxs32s val, qrxs32s* dst, int len, const Case& c) {
    const __m256i k = _mm256_set1_epi32(val);
    run1<8>(src, dst, len, [&](const qrxs32s* s, qrxs32s* d) {
        const __m256i x = load(s);
        const __m256i even = _mm256_mul_epi32(x, k);
        const __m256i odd = _mm256_mul_epi32(_mm256_srli_epi64(x, 32), k);
        store(d, merge_low32(c(even), c(odd)));
    });
}

void mulc_by_case(const qrxs32s* src, qrxs32s val, qrxs32s* dst, int len, int sf) {
    if (sf == 0)
        mulc(src, val, dst, len, NoScale64{});
    else if (sf > 0)
        mulc(src, val, dst, len, Round64Direct(sf));
    else if (sf >= -31)
        mulc(src, val, dst, len, ScaleUp64(-sf));
    else
        mulc(src, val, dst, len, SatOnly64{});
}

// ---- elementwise: double precision --------------------------------------------------------------

inline __m256d clamp32(__m256d v) {
    return _mm256_min_pd(_mm256_max_pd(v, _mm256_set1_pd(-2147483648.0)), _mm256_set1_pd(2147483647.0));
}

inline __m128i load128(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

// Eight elements per block, as two halves of four doubles.
template <class Half>
inline void block_pd(const qrxs32s* a, const qrxs32s* b, qrxs32s* d, const Half& half) {
    const __m128i lo = half(_mm256_cvtepi32_pd(load128(a)), _mm256_cvtepi32_pd(load128(b)));
    const __m128i hi = half(_mm256_cvtepi32_pd(load128(a + 4)), _mm256_cvtepi32_pd(load128(b + 4)));
    store(d, _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1));
}

// Products inside the 32s range are exact in double precision; the rest clamp, so truncation
// gives sat32(p).
void mul_noscale(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len) {
    const auto half = [](__m256d x, __m256d y) { return _mm256_cvttpd_epi32(clamp32(_mm256_mul_pd(x, y))); };
    run2<8>(src1, src2, dst, len, [&](const qrxs32s* a, const qrxs32s* b, qrxs32s* d) { block_pd(a, b, d, half); });
}

// (a * 2^-sf) * b rounded once to double, clamped, and converted in the current rounding mode,
// which the caller has set to nearest. Not inlined, so that none of its arithmetic moves across
// the caller's switch of the rounding mode.
[[gnu::noinline]] void mul_scale_nearest(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len,
                                         int sf) {
    // 2^-sf built from its exponent field; sf lies in -31..62, so the factor is normal.
    const __m256d f = _mm256_castsi256_pd(_mm256_set1_epi64x(int64_t(1023 - sf) << 52));
    const auto half = [&](__m256d x, __m256d y) {
        return _mm256_cvtpd_epi32(clamp32(_mm256_mul_pd(_mm256_mul_pd(x, f), y)));
    };
    run2<8>(src1, src2, dst, len, [&](const qrxs32s* a, const qrxs32s* b, qrxs32s* d) { block_pd(a, b, d, half); });
}

void mul_scale(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len, int sf) {
    const uint32_t saved = ownsSetMxcsrRounding(0);
    mul_scale_nearest(src1, src2, dst, len, sf);
    // Only the rounding field goes back; flags raised meanwhile stay.
    if ((saved & kMxcsrRounding) != 0) ownsSetMxcsr(saved, kMxcsrRounding);
}

// Sign of the exact product: 0 where an element is 0, else INT32_MAX or INT32_MIN.
void mul_satonly(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len) {
    run2<8>(src1, src2, dst, len, [](const qrxs32s* a, const qrxs32s* b, qrxs32s* d) {
        const __m256i x = load(a), y = load(b);
        const __m256i zero = _mm256_setzero_si256();
        const __m256i any0 = _mm256_or_si256(_mm256_cmpeq_epi32(x, zero), _mm256_cmpeq_epi32(y, zero));
        const __m256i v = _mm256_xor_si256(_mm256_srai_epi32(_mm256_xor_si256(x, y), 31), _mm256_set1_epi32(INT32_MAX));
        store(d, _mm256_andnot_si256(any0, v));
    });
}

// ---- 16s by 16s into 32s: sixteen elements per block, exact 32-bit products -------------------

// The block of sixteen products through case c, written by put(address, vector).
template <class Case, class Put>
inline void block_16s32s(const qrxs16s* a, const qrxs16s* b, qrxs32s* d, const Case& c, const Put& put) {
    const __m256i x = load(a), y = load(b);
    const __m256i l = _mm256_mullo_epi16(x, y), h = _mm256_mulhi_epi16(x, y);
    const __m256i p0 = _mm256_unpacklo_epi16(l, h);  // elements 0-3, 8-11
    const __m256i p1 = _mm256_unpackhi_epi16(l, h);  // elements 4-7, 12-15
    put(d, c(_mm256_permute2x128_si256(p0, p1, 0x20)));
    put(d + 8, c(_mm256_permute2x128_si256(p0, p1, 0x31)));
}

template <class Case>
void mul_16s32s(const qrxs16s* src1, const qrxs16s* src2, qrxs32s* dst, int len, const Case& c) {
    run2<16>(src1, src2, dst, len, [&](const qrxs16s* a, const qrxs16s* b, qrxs32s* d) {
        block_16s32s(a, b, d, c, [](qrxs32s* p, __m256i v) { store(p, v); });
    });
}

// Blocks of results beyond which the rounding kernels write with streaming stores.
constexpr std::ptrdiff_t kStreamBlocks = 16384;

// The rounding kernels: long vectors whose destination reaches a 32-byte boundary and whose
// sources are then 16-byte aligned are written with streaming stores past the cache, fenced
// before the kernel returns.
template <class Case>
void mul_16s32s_streaming(const qrxs16s* src1, const qrxs16s* src2, qrxs32s* dst, int len, const Case& c) {
    const std::ptrdiff_t head = head_to_boundary(dst, len, 0);
    const bool aligned = (reinterpret_cast<std::uintptr_t>(dst + head) & 31) == 0 &&
                         ((reinterpret_cast<std::uintptr_t>(src1 + head) | reinterpret_cast<std::uintptr_t>(src2 + head)) & 15) == 0;
    const std::ptrdiff_t blocks = (len - head) / 16;
    if (!aligned || blocks <= kStreamBlocks) return mul_16s32s(src1, src2, dst, len, c);
    if (head > 0) mul_16s32s(src1, src2, dst, int(head), c);
    const std::ptrdiff_t end = head + blocks * 16;
    for (std::ptrdiff_t i = head; i < end; i += 16)
        block_16s32s(src1 + i, src2 + i, dst + i, c,
                     [](qrxs32s* p, __m256i v) { _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v); });
    _mm_sfence();
    if (end < len) mul_16s32s(src1 + end, src2 + end, dst + end, int(len - end), c);
}

struct Exact32 {
    __m256i operator()(__m256i p) const { return p; }
};
struct Half32 {
    __m256i operator()(__m256i p) const { return round_half_32(p); }
};
struct ScaleDown32 {
    RoundShift r;
    explicit ScaleDown32(int sf) : r(RoundShift::for32(sf)) {}
    __m256i operator()(__m256i p) const { return round_shift_epi32(p, r); }
};
// p * 2^n where it fits, else INT32_MAX or INT32_MIN by the sign.
struct ScaleUp32 {
    __m128i n;
    __m256i hi, lo;
    explicit ScaleUp32(int shift)
        : n(_mm_cvtsi32_si128(shift)), hi(_mm256_set1_epi32(INT32_MAX >> shift)), lo(_mm256_set1_epi32(INT32_MIN >> shift)) {}
    __m256i operator()(__m256i p) const {
        __m256i r = _mm256_sll_epi32(p, n);
        r = _mm256_blendv_epi8(r, _mm256_set1_epi32(INT32_MAX), _mm256_cmpgt_epi32(p, hi));
        return _mm256_blendv_epi8(r, _mm256_set1_epi32(INT32_MIN), _mm256_cmpgt_epi32(lo, p));
    }
};
struct SatOnly32 {
    __m256i operator()(__m256i p) const {
        return _mm256_add_epi32(_mm256_sign_epi32(_mm256_set1_epi32(INT32_MAX), p), _mm256_srai_epi32(p, 31));
    }
};

}  // namespace

// ---- by a constant ----------------------------------------------------------------------------

Status qrxsMulC_32s_Sfs(const qrxs32s* src, qrxs32s val, qrxs32s* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0) return qrxs::qrxsZero_32s(dst, len);
    if (scaleFactor == 0 && val == 1) return qrxs::qrxsCopy_32s(src, dst, len);
    // Products reach 2^62 in magnitude: from 63 on every result rounds to 0.
    if (scaleFactor >= 63) return qrxs::qrxsZero_32s(dst, len);
    mulc_by_case(src, val, dst, len, scaleFactor);
    return Success;
}

Status qrxsMulC_32s_ISfs(qrxs32s val, qrxs32s* srcDst, int len, int scaleFactor) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0) return qrxs::qrxsZero_32s(srcDst, len);
    if (scaleFactor == 0 && val == 1) return Success;
    if (scaleFactor >= 63) return qrxs::qrxsZero_32s(srcDst, len);
    mulc_by_case(srcDst, val, srcDst, len, scaleFactor);
    return Success;
}

// ---- elementwise ----------------------------------------------------------------------------------

void ownsMul_NoScale_32s(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len) {
    mul_noscale(src1, src2, dst, len);
}
void ownsMul_Scale_32s(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len, int scaleFactor) {
    mul_scale(src1, src2, dst, len, scaleFactor);
}
void ownsMul_NoScale_32s_I(const qrxs32s* src, qrxs32s* srcDst, int len) {
    mul_noscale(srcDst, src, srcDst, len);
}
void ownsMul_Scale_32s_I(const qrxs32s* src, qrxs32s* srcDst, int len, int scaleFactor) {
    mul_scale(srcDst, src, srcDst, len, scaleFactor);
}

Status qrxsMul_32s_Sfs(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len, int scaleFactor) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor == 0)
        ownsMul_NoScale_32s(src1, src2, dst, len);
    else if (scaleFactor >= 63)
        return qrxs::qrxsZero_32s(dst, len);
    else if (scaleFactor >= -31)
        ownsMul_Scale_32s(src1, src2, dst, len, scaleFactor);
    else
        mul_satonly(src1, src2, dst, len);
    return Success;
}

Status qrxsMul_32s_ISfs(const qrxs32s* src, qrxs32s* srcDst, int len, int scaleFactor) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor == 0)
        ownsMul_NoScale_32s_I(src, srcDst, len);
    else if (scaleFactor >= 63)
        return qrxs::qrxsZero_32s(srcDst, len);
    else if (scaleFactor >= -31)
        ownsMul_Scale_32s_I(src, srcDst, len, scaleFactor);
    else
        mul_satonly(src, srcDst, srcDst, len);
    return Success;
}

// ---- 16s by 16s into 32s ------------------------------------------------------------------------

void ownsMul_Half_16s32s(const qrxs16s* src1, const qrxs16s* src2, qrxs32s* dst, int len) {
    mul_16s32s_streaming(src1, src2, dst, len, Half32{});
}
void ownsMul_ScaleDown_16s32s(const qrxs16s* src1, const qrxs16s* src2, qrxs32s* dst, int len,
                              int scaleFactor) {
    mul_16s32s_streaming(src1, src2, dst, len, ScaleDown32(scaleFactor));
}

Status qrxsMul_16s32s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs32s* dst, int len, int scaleFactor) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // Products lie in [-32768 * 32767, 2^30]: they never saturate unscaled, every result rounds
    // to 0 from 31 on, and every nonzero one saturates from -31 down.
    if (scaleFactor == 0)
        mul_16s32s(src1, src2, dst, len, Exact32{});
    else if (scaleFactor == 1)
        ownsMul_Half_16s32s(src1, src2, dst, len);
    else if (scaleFactor >= 31)
        return qrxs::qrxsZero_32s(dst, len);
    else if (scaleFactor > 1)
        ownsMul_ScaleDown_16s32s(src1, src2, dst, len, scaleFactor);
    else if (scaleFactor >= -30)
        mul_16s32s(src1, src2, dst, len, ScaleUp32(-scaleFactor));
    else
        mul_16s32s(src1, src2, dst, len, SatOnly32{});
    return Success;
}

}  // namespace qrxs
