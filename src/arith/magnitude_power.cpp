// Power spectra re^2 + im^2: floating sums, the exact 16-bit sum as single precision, and the
// scaled 16-bit forms (truncated, saturated to 32767).
#include <immintrin.h>

#include <algorithm>

#include "arith/cplx.h"
#include "simd/elementwise.h"
#include "simd/peel.h"
#include "simd/vec.h"

namespace qrxs {

namespace {

constexpr simd::Policy kPower{.unroll = 4};

// One square rounded, the other added by a fused multiply-add: fma(re, re, rn(im * im)).
struct FusedSum32 {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 re, __m256 im) const {
        return _mm256_fmadd_ps(re, re, _mm256_mul_ps(im, im));
    }
};
// Both squares rounded, then their rounded sum.
struct SeparateSum64 {
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d re, __m256d im) const {
        return _mm256_add_pd(_mm256_mul_pd(re, re), _mm256_mul_pd(im, im));
    }
};
// Two 64fc elements (as 16-byte pairs) -> two sums.
struct SeparateSum64c {
    QRXS_ALWAYS_INLINE __m128d operator()(__m256i x) const {
        const __m256d v = _mm256_castsi256_pd(x);
        const __m256d sq = _mm256_mul_pd(v, v);
        const __m128d lo = _mm256_castpd256_pd128(sq), hi = _mm256_extractf128_pd(sq, 1);
        return _mm_add_pd(_mm_unpacklo_pd(lo, hi), _mm_unpackhi_pd(lo, hi));
    }
};

// The exact 16-bit sums of eight (re, im) pairs held as 32-bit words, in 32-bit lanes; the
// one sum 2^31 (both parts -32768) wraps to 0x80000000, its unsigned value.
QRXS_ALWAYS_INLINE __m256i exact_sums(__m256i pairs) { return _mm256_madd_epi16(pairs, pairs); }
QRXS_ALWAYS_INLINE __m256i interleave_lo(__m128i re, __m128i im) {
    return _mm256_set_m128i(_mm_unpackhi_epi16(re, im), _mm_unpacklo_epi16(re, im));
}
// Converted once; clearing the sign turns the wrapped sum into exactly 2^31.
QRXS_ALWAYS_INLINE __m256 sums_as_float(__m256i s) {
    return _mm256_and_ps(_mm256_cvtepi32_ps(s), _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF)));
}

struct ExactSum16c {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256i pairs) const { return sums_as_float(exact_sums(pairs)); }
};
struct ExactSum16 {
    QRXS_ALWAYS_INLINE __m256 operator()(__m128i re, __m128i im) const {
        return sums_as_float(exact_sums(interleave_lo(re, im)));
    }
};

// min(32767, floor(s * 2^-sf)) of unsigned 32-bit sums s, for any scale factor.
struct ScaleSums {
    __m128i right;   // shift count for sf >= 0 (32 or more clears every lane)
    __m128i left;    // shift count for -14 <= sf < 0
    int mode;        // 0: right shift, 1: left shift of min(s, 32767), 2: 0 or 32767
    QRXS_ALWAYS_INLINE __m256i apply(__m256i s) const {
        const __m256i top = _mm256_set1_epi32(32767);
        if (mode == 0) return _mm256_min_epu32(_mm256_srl_epi32(s, right), top);
        if (mode == 1) return _mm256_min_epu32(_mm256_sll_epi32(_mm256_min_epu32(s, top), left), top);
        return _mm256_andnot_si256(_mm256_cmpeq_epi32(s, _mm256_setzero_si256()), top);
    }
    static ScaleSums of(int sf) {
        ScaleSums r{_mm_setzero_si128(), _mm_setzero_si128(), 0};
        if (sf >= 0) r.right = _mm_cvtsi32_si128(sf >= 32 ? 32 : sf);
        else if (sf >= -14) r.left = _mm_cvtsi32_si128(-sf), r.mode = 1;
        else r.mode = 2;
        return r;
    }
};
// Sixteen interleaved pairs (as 32-bit words, two registers of eight) -> sixteen 16s.
struct ScaledSum16c {
    ScaleSums sc;
    QRXS_ALWAYS_INLINE __m128i operator()(__m256i pairs) const {
        const __m256i v = sc.apply(exact_sums(pairs));
        const __m256i p = _mm256_packus_epi32(v, v);
        return _mm256_castsi256_si128(_mm256_permute4x64_epi64(p, 0x08));
    }
};
struct ScaledSum16 {
    ScaleSums sc;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i re, __m256i im) const {
        const __m256i lo = sc.apply(exact_sums(_mm256_unpacklo_epi16(re, im)));
        const __m256i hi = sc.apply(exact_sums(_mm256_unpackhi_epi16(re, im)));
        return _mm256_packus_epi32(lo, hi);  // unpack and pack undo each other's lane order
    }
};

const uint32_t* words(const qrxs16sc* p) { return reinterpret_cast<const uint32_t*>(p); }

// Up to eight interleaved elements (2m parts) at p, the missing parts zero; nothing beyond
// them is read.
QRXS_ALWAYS_INLINE void load_parts(const float* p, size_t m, __m256& a, __m256& b) {
    const size_t parts = 2 * m;
    a = _mm256_maskload_ps(p, simd::first_mask<float, 8>(std::min<size_t>(parts, 8)));
    b = _mm256_maskload_ps(p + 8, simd::first_mask<float, 8>(parts > 8 ? parts - 8 : 0));
}
// The even lanes of a and b, in element order.
QRXS_ALWAYS_INLINE __m256 evens(__m256 a, __m256 b) {
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(a, b, 0x88)), 0xD8));
}
// Eight sums of the elements in a and b: rn(rn(re * re) + rn(im * im)), or fused:
// fma(re, re, rn(im * im)).
QRXS_ALWAYS_INLINE __m256 separate8(__m256 a, __m256 b) {
    const __m256 s = _mm256_hadd_ps(_mm256_mul_ps(a, a), _mm256_mul_ps(b, b));
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(s), 0xD8));
}
QRXS_ALWAYS_INLINE __m256 fused8(__m256 a, __m256 b) {
    const __m256 fa = _mm256_fmadd_ps(a, a, _mm256_movehdup_ps(_mm256_mul_ps(a, a)));
    const __m256 fb = _mm256_fmadd_ps(b, b, _mm256_movehdup_ps(_mm256_mul_ps(b, b)));
    return evens(fa, fb);
}
QRXS_ALWAYS_INLINE __m256 eight(const float* at, bool fused) {
    const __m256 a = _mm256_loadu_ps(at), b = _mm256_loadu_ps(at + 8);
    return fused ? fused8(a, b) : separate8(a, b);
}
// The m (< 8) elements at k, by masked loads and stores.
QRXS_ALWAYS_INLINE void few(const float* src, float* dst, size_t k, size_t m, bool fused) {
    __m256 a, b;
    load_parts(src + 2 * k, m, a, b);
    _mm256_maskstore_ps(dst + k, simd::first_mask<float, 8>(m), fused ? fused8(a, b) : separate8(a, b));
}

// The interleaved single-precision spectrum: the fused sum before dst's first 32-byte
// boundary (and everywhere when dst is not a multiple of 4 bytes), the separately rounded
// sum from the boundary on: blocks of sixteen, one of eight, then the rest in one piece. Each
// result depends on its element and on which of the two sums it takes only.
void power_32fc(const float* src, float* dst, size_t len) {
    if (reinterpret_cast<uintptr_t>(dst) & 3) {
        size_t k = 0;
        for (; len - k >= 8; k += 8) _mm256_storeu_ps(dst + k, eight(src + 2 * k, true));
        if (k < len) few(src, dst, k, len - k, true);
        return;
    }
    const size_t h = simd::peel_count(dst, len, 32);
    if (h) few(src, dst, 0, h, true);
    size_t k = h;
    for (; k + 16 <= len; k += 16) {
        const __m256 s0 = eight(src + 2 * k, false), s1 = eight(src + 2 * k + 16, false);
        _mm256_store_ps(dst + k, s0);
        _mm256_store_ps(dst + k + 8, s1);
    }
    if (k + 8 <= len) _mm256_store_ps(dst + k, eight(src + 2 * k, false)), k += 8;
    if (k < len) few(src, dst, k, len - k, false);
}

}  // namespace

void ownsPowerSpectr_32fc(const qrxs32f* src, qrxs32f* dst, int len) { power_32fc(src, dst, size_t(len)); }
void ownsPowerSpectr_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dst, int len) {
    simd::elementwise<kPower>(SeparateSum64{}, size_t(len), simd::out(dst), simd::in(srcRe), simd::in(srcIm));
}
void ownsPowerSpectr_64fc(const qrxs64f* src, qrxs64f* dst, int len) {
    simd::elementwise<kPower>(SeparateSum64c{}, size_t(len), simd::out(dst),
                              simd::in(reinterpret_cast<const Pair64*>(src)));
}
void ownsPowerSpectr_16s32f(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs32f* dst, int len) {
    simd::elementwise<kPower>(ExactSum16{}, size_t(len), simd::out(dst), simd::in(srcRe), simd::in(srcIm));
}
void ownsPowerSpectr_16sc32f(const qrxs16sc* src, qrxs32f* dst, int len) {
    simd::elementwise<kPower>(ExactSum16c{}, size_t(len), simd::out(dst), simd::in(words(src)));
}
void ownsPowerSpectr_16s_Sfs(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs16s* dst, int len, int scaleFactor) {
    simd::elementwise<kPower>(ScaledSum16{ScaleSums::of(scaleFactor)}, size_t(len), simd::out(dst), simd::in(srcRe),
                              simd::in(srcIm));
}
void ownsPowerSpectr_16sc_Sfs(const qrxs16sc* src, qrxs16s* dst, int len, int scaleFactor) {
    simd::elementwise<kPower>(ScaledSum16c{ScaleSums::of(scaleFactor)}, size_t(len), simd::out(dst),
                              simd::in(words(src)));
}

Status qrxsPowerSpectr_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dst, int len) {
    if (any_null(srcRe, srcIm, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    simd::elementwise<kPower>(FusedSum32{}, size_t(len), simd::out(dst), simd::in(srcRe), simd::in(srcIm));
    return Success;
}
Status qrxsPowerSpectr_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dst, int len) {
    if (any_null(srcRe, srcIm, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsPowerSpectr_64f(srcRe, srcIm, dst, len);
    return Success;
}
Status qrxsPowerSpectr_32fc(const qrxs32fc* src, qrxs32f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsPowerSpectr_32fc(&src->re, dst, len);
    return Success;
}
Status qrxsPowerSpectr_64fc(const qrxs64fc* src, qrxs64f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsPowerSpectr_64fc(&src->re, dst, len);
    return Success;
}
Status qrxsPowerSpectr_16s32f(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs32f* dst, int len) {
    if (any_null(srcRe, srcIm, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsPowerSpectr_16s32f(srcRe, srcIm, dst, len);
    return Success;
}
Status qrxsPowerSpectr_16sc32f(const qrxs16sc* src, qrxs32f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsPowerSpectr_16sc32f(src, dst, len);
    return Success;
}
Status qrxsPowerSpectr_16s_Sfs(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs16s* dst, int len, int scaleFactor) {
    if (any_null(srcRe, srcIm, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsPowerSpectr_16s_Sfs(srcRe, srcIm, dst, len, scaleFactor);
    return Success;
}
Status qrxsPowerSpectr_16sc_Sfs(const qrxs16sc* src, qrxs16s* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsPowerSpectr_16sc_Sfs(src, dst, len, scaleFactor);
    return Success;
}

}  // namespace qrxs
