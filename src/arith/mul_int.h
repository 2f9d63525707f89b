// Integer multiplication: the exported implementations, their kernels, and the block drivers
// and lane helpers the kernels share.
//
// Every kernel takes raw pointers, a length of at least 1 and its scale-factor case's argument,
// computes every element and validates nothing. Kernels go through the elements in increasing
// order and read each block before they write it, so a destination equal to a source is fine;
// any other overlap is outside their contract. No alignment is needed: blocks are loaded and
// stored unaligned, and on vectors of 256 bytes and more the destination is first brought to a
// 32-byte boundary when its address is a multiple of the element size.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "arith/scale_factor.h"
#include "frame/common.h"

namespace qrxs {

// ---- Exported implementations -------------------------------------------------------------

// ---- 16s by a constant ----------------------------------------------------------------------
void ownsMulC_NoScale_16s(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len);
void ownsMulC_Half_16s(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len);
void ownsMulC_ScaleDown_16s(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int scaleFactor);
void ownsMulC_ScaleUp_16s(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int shift);
void ownsMulC_SatOnly_16s(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len);

// ---- 16s elementwise, and 16u by 16s into 16s ---------------------------------------------
void ownsMul_NoScale_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len);
void ownsMul_Half_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len);
void ownsMul_ScaleDown_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len,
                           int scaleFactor);
void ownsMul_ScaleUp_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len, int shift);
void ownsMul_SatOnly_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len);
void ownsMul_NoScale_16u16s(const qrxs16u* src1, const qrxs16s* src2, qrxs16s* dst, int len);
void ownsMul_Half_16u16s(const qrxs16u* src1, const qrxs16s* src2, qrxs16s* dst, int len);
void ownsMul_ScaleDown_16u16s(const qrxs16u* src1, const qrxs16s* src2, qrxs16s* dst, int len,
                              int scaleFactor);
void ownsMul_ScaleUp_16u16s(const qrxs16u* src1, const qrxs16s* src2, qrxs16s* dst, int len,
                            int shift);
void ownsMul_SatOnly_16u16s(const qrxs16u* src1, const qrxs16s* src2, qrxs16s* dst, int len);

// ---- 16u --------------------------------------------------------------------------------------
// The 16u multiply-by-constant loops serve every scale factor of 16 and below (negative values
// included); the constant must not be 0 (from -16 down they look only at the source element).
// The 16u division by a constant calls them with the constant 1 to scale without dividing.
void ownsMulC_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int scaleFactor);
void ownsMulC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int scaleFactor);
void ownsMul_NoScale_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len);
void ownsMul_ScaleDown_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len,
                           int scaleFactor);
// scaleFactor -15..-1, passed unchanged (negative).
void ownsMul_ScaleUp_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len,
                         int scaleFactor);
void ownsMul_SatOnly_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len);

// ---- 16sc by a constant -----------------------------------------------------------------------
// The MinIm kernels serve a constant whose imaginary part is -32768.
void ownsMulC_NoScale_16sc(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len);
void ownsMulC_Half_16sc(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len);
void ownsMulC_ScaleDown_16sc(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len,
                             int scaleFactor);
void ownsMulC_ScaleUp_16sc(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len, int shift);
void ownsMulC_SatOnly_16sc(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len);
void ownsMulC_NoScale_MinIm_16sc(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len);
void ownsMulC_Half_MinIm_16sc(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len);
void ownsMulC_ScaleDown_MinIm_16sc(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len,
                                   int scaleFactor);
void ownsMulC_ScaleUp_MinIm_16sc(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len,
                                 int shift);
void ownsMulC_SatOnly_MinIm_16sc(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len);
void ownsMulC_NoScale_16sc_I(qrxs16sc val, qrxs16sc* srcDst, int len);
void ownsMulC_Half_16sc_I(qrxs16sc val, qrxs16sc* srcDst, int len);
void ownsMulC_ScaleDown_16sc_I(qrxs16sc val, qrxs16sc* srcDst, int len, int scaleFactor);
void ownsMulC_ScaleUp_16sc_I(qrxs16sc val, qrxs16sc* srcDst, int len, int shift);
void ownsMulC_SatOnly_16sc_I(qrxs16sc val, qrxs16sc* srcDst, int len);
void ownsMulC_NoScale_MinIm_16sc_I(qrxs16sc val, qrxs16sc* srcDst, int len);
void ownsMulC_Half_MinIm_16sc_I(qrxs16sc val, qrxs16sc* srcDst, int len);
void ownsMulC_ScaleDown_MinIm_16sc_I(qrxs16sc val, qrxs16sc* srcDst, int len, int scaleFactor);
void ownsMulC_ScaleUp_MinIm_16sc_I(qrxs16sc val, qrxs16sc* srcDst, int len, int shift);
void ownsMulC_SatOnly_MinIm_16sc_I(qrxs16sc val, qrxs16sc* srcDst, int len);

// ---- 16sc elementwise ---------------------------------------------------------------------------
void ownsMul_NoScale_16sc(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len);
void ownsMul_Half_16sc(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len);
void ownsMul_ScaleDown_16sc(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len,
                            int scaleFactor);
void ownsMul_ScaleUp_16sc(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len,
                          int shift);
void ownsMul_SatOnly_16sc(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len);
void ownsMul_NoScale_16sc_I(const qrxs16sc* src, qrxs16sc* srcDst, int len);
void ownsMul_Half_16sc_I(const qrxs16sc* src, qrxs16sc* srcDst, int len);
void ownsMul_ScaleDown_16sc_I(const qrxs16sc* src, qrxs16sc* srcDst, int len, int scaleFactor);
void ownsMul_ScaleUp_16sc_I(const qrxs16sc* src, qrxs16sc* srcDst, int len, int shift);
void ownsMul_SatOnly_16sc_I(const qrxs16sc* src, qrxs16sc* srcDst, int len);

// ---- 32s elementwise (double precision) and 16s by 16s into 32s -------------------------------
// The scale kernels take scale factors -31..-1 and 1..62 and round to nearest whatever the
// caller's rounding mode; the caller's rounding field is put back before they return.
void ownsMul_NoScale_32s(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len);
void ownsMul_Scale_32s(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len,
                       int scaleFactor);
void ownsMul_NoScale_32s_I(const qrxs32s* src, qrxs32s* srcDst, int len);
void ownsMul_Scale_32s_I(const qrxs32s* src, qrxs32s* srcDst, int len, int scaleFactor);
void ownsMul_Half_16s32s(const qrxs16s* src1, const qrxs16s* src2, qrxs32s* dst, int len);
void ownsMul_ScaleDown_16s32s(const qrxs16s* src1, const qrxs16s* src2, qrxs32s* dst, int len,
                              int scaleFactor);

// ---- 8u -------------------------------------------------------------------------------------------
void ownsMulC_NoScale_8u(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len);
void ownsMulC_Half_8u(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len);
void ownsMulC_ScaleDown_8u(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int scaleFactor);
void ownsMulC_ScaleUp_8u(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int shift);
void ownsMulC_NoScale_8u_I(qrxs8u val, qrxs8u* srcDst, int len);
void ownsMulC_Half_8u_I(qrxs8u val, qrxs8u* srcDst, int len);
void ownsMulC_ScaleDown_8u_I(qrxs8u val, qrxs8u* srcDst, int len, int scaleFactor);
void ownsMulC_ScaleUp_8u_I(qrxs8u val, qrxs8u* srcDst, int len, int shift);
void ownsMulC_SatOnly_8u_I(qrxs8u* srcDst, int len);
void ownsMul_NoScale_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len);
void ownsMul_Half_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len);
void ownsMul_ScaleDown_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len,
                          int scaleFactor);
void ownsMul_ScaleUp_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len, int shift);
void ownsMul_SatOnly_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len);

// ---- Block drivers and lane helpers of the kernels ------------------------------------------------
namespace mul_int {

inline __m256i load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
inline void store(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }

// Elements before the 32-byte boundary of dst, or 0 when dst is not a multiple of the element
// size (such a destination never reaches the boundary and runs unaligned throughout).
template <class D>
inline std::ptrdiff_t head_to_boundary(const D* dst, std::ptrdiff_t len, std::ptrdiff_t min_len) {
    const std::size_t mis = reinterpret_cast<std::uintptr_t>(dst) & 31;
    if (len < min_len || mis == 0 || mis % sizeof(D) != 0) return 0;
    return std::ptrdiff_t((32 - mis) / sizeof(D));
}

// A block op computes W elements: op(src, dst) or op(src1, src2, dst) reads W source elements
// through unaligned loads and writes W results. A partial block of k < W elements goes through
// local buffers, so nothing outside the vectors is read or written.
template <int W, class S, class D, class Op>
inline void partial1(const S* src, D* dst, std::ptrdiff_t k, const Op& op) {
    alignas(32) S bs[W] = {};
    alignas(32) D bd[W];
    std::memcpy(bs, src, std::size_t(k) * sizeof(S));
    op(bs, bd);
    std::memcpy(dst, bd, std::size_t(k) * sizeof(D));
}

template <int W, class S1, class S2, class D, class Op>
inline void partial2(const S1* src1, const S2* src2, D* dst, std::ptrdiff_t k, const Op& op) {
    alignas(32) S1 b1[W] = {};
    alignas(32) S2 b2[W] = {};
    alignas(32) D bd[W];
    std::memcpy(b1, src1, std::size_t(k) * sizeof(S1));
    std::memcpy(b2, src2, std::size_t(k) * sizeof(S2));
    op(b1, b2, bd);
    std::memcpy(dst, bd, std::size_t(k) * sizeof(D));
}

// Vectors shorter than this run unaligned from the first element.
inline constexpr std::ptrdiff_t kPeelMinBytes = 256;

template <int W, class S, class D, class Op>
inline void run1(const S* src, D* dst, std::ptrdiff_t len, const Op& op) {
    const std::ptrdiff_t head = head_to_boundary(dst, len, kPeelMinBytes / std::ptrdiff_t(sizeof(D)));
    std::ptrdiff_t i = 0;
    for (; i + W <= head; i += W) op(src + i, dst + i);
    if (i < head) partial1<W>(src + i, dst + i, head - i, op);
    i = head;
    for (; i + 2 * W <= len; i += 2 * W) {
        op(src + i, dst + i);
        op(src + i + W, dst + i + W);
    }
    for (; i + W <= len; i += W) op(src + i, dst + i);
    if (i < len) partial1<W>(src + i, dst + i, len - i, op);
}

template <int W, class S1, class S2, class D, class Op>
inline void run2(const S1* src1, const S2* src2, D* dst, std::ptrdiff_t len, const Op& op) {
    const std::ptrdiff_t head = head_to_boundary(dst, len, kPeelMinBytes / std::ptrdiff_t(sizeof(D)));
    std::ptrdiff_t i = 0;
    for (; i + W <= head; i += W) op(src1 + i, src2 + i, dst + i);
    if (i < head) partial2<W>(src1 + i, src2 + i, dst + i, head - i, op);
    i = head;
    for (; i + 2 * W <= len; i += 2 * W) {
        op(src1 + i, src2 + i, dst + i);
        op(src1 + i + W, src2 + i + W, dst + i + W);
    }
    for (; i + W <= len; i += W) op(src1 + i, src2 + i, dst + i);
    if (i < len) partial2<W>(src1 + i, src2 + i, dst + i, len - i, op);
}

// ---- 32-bit lanes holding exact signed products --------------------------------------------
// (round_shift_epi32 and round_shift_epi32_any of the scale-factor rule serve s >= 2.)
// p * 2^-1 rounded to nearest with ties to even, for every 32-bit p: floor(p/2), plus 1 when
// p is odd and floor(p/2) is odd.
inline __m256i round_half_32(__m256i p) {
    const __m256i h = _mm256_srai_epi32(p, 1);
    return _mm256_add_epi32(h, _mm256_and_si256(_mm256_and_si256(p, h), _mm256_set1_epi32(1)));
}

// ---- 16-bit signed lanes ---------------------------------------------------------------------
// sat16(q * 2^n) for 16-bit q; hi = 32767 >> n, lo = -32768 >> n.
inline __m256i shl_sat16(__m256i q, __m128i n, __m256i hi, __m256i lo) {
    __m256i r = _mm256_sll_epi16(q, n);
    r = _mm256_blendv_epi8(r, _mm256_set1_epi16(32767), _mm256_cmpgt_epi16(q, hi));
    return _mm256_blendv_epi8(r, _mm256_set1_epi16(-32768), _mm256_cmpgt_epi16(lo, q));
}
// 0 stays 0, a positive value becomes 32767, a negative one -32768.
inline __m256i sign_sat16(__m256i q) {
    return _mm256_add_epi16(_mm256_sign_epi16(_mm256_set1_epi16(32767), q), _mm256_srai_epi16(q, 15));
}

// ---- 64-bit lanes holding exact signed products ------------------------------------------------
inline __m256i sat32_64(__m256i x) {
    const __m256i hi = _mm256_set1_epi64x(INT32_MAX);
    const __m256i lo = _mm256_set1_epi64x(INT32_MIN);
    x = _mm256_blendv_epi8(x, hi, _mm256_cmpgt_epi64(x, hi));
    return _mm256_blendv_epi8(x, lo, _mm256_cmpgt_epi64(lo, x));
}
// Arithmetic right shift of 64-bit lanes: a logical shift of x + 2^63, minus 2^63 shifted alike;
// top = 2^63 >> s (logical).
inline __m256i sra64(__m256i x, __m128i s, __m256i top) {
    const __m256i sign = _mm256_set1_epi64x(INT64_MIN);
    return _mm256_sub_epi64(_mm256_srl_epi64(_mm256_xor_si256(x, sign), s), top);
}
inline __m256i sra64_1(__m256i x) {
    const __m256i sign = _mm256_set1_epi64x(INT64_MIN);
    return _mm256_sub_epi64(_mm256_srli_epi64(_mm256_xor_si256(x, sign), 1),
                            _mm256_set1_epi64x(int64_t(1) << 62));
}
// Rounding of 64-bit P by 2^-s (1 <= s <= 63) to nearest with ties to even, for every P:
// (P >> 1) + ((P & 1) + bit s of P + 2^(s-1) - 1) / 2, then >> (s - 1).
struct Round64 {
    __m128i s, s1;
    __m256i bias, top1;  // 2^(s-1) - 1, 2^63 >> (s - 1)
    explicit Round64(int sf)
        : s(_mm_cvtsi32_si128(sf)),
          s1(_mm_cvtsi32_si128(sf - 1)),
          bias(_mm256_set1_epi64x((int64_t(1) << (sf - 1)) - 1)),
          top1(_mm256_set1_epi64x(int64_t(uint64_t(1) << 63 >> (sf - 1)))) {}
    __m256i operator()(__m256i p) const {
        const __m256i one = _mm256_set1_epi64x(1);
        const __m256i t = _mm256_add_epi64(_mm256_and_si256(p, one),
                                           _mm256_and_si256(_mm256_srl_epi64(p, s), one));
        const __m256i add = _mm256_srli_epi64(_mm256_add_epi64(t, bias), 1);
        return sra64(_mm256_add_epi64(sra64_1(p), add), s1, top1);
    }
};
// 0 stays 0, a positive value becomes INT32_MAX, a negative one INT32_MIN (low halves).
inline __m256i sign_sat32_64(__m256i p) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i pos = _mm256_and_si256(_mm256_cmpgt_epi64(p, zero), _mm256_set1_epi64x(INT32_MAX));
    const __m256i neg = _mm256_and_si256(_mm256_cmpgt_epi64(zero, p), _mm256_set1_epi64x(INT32_MIN));
    return _mm256_or_si256(pos, neg);
}
// The low halves of even (elements 0, 2, ...) and odd lanes interleaved back.
inline __m256i merge_low32(__m256i even, __m256i odd) {
    return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

}  // namespace mul_int
}  // namespace qrxs
