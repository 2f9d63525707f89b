// Taking interleaved complex vectors apart into their real and imaginary parts and putting
// them together again. Every value moves bit for bit (NaN payloads, -0.0 and denormals as
// they stand); a missing part is written as all-zero bits.
#include <cstring>

#include "arith/cplx.h"
#include "simd/elementwise.h"

namespace qrxs {

namespace {

constexpr simd::Policy kParts{.unroll = 4};

// ---- split: one complex element per source word, one part per destination element --------

// 4 x 32fc (as 64-bit words) -> 4 floats: the low (real) or high (imaginary) half of each.
template <int half>
struct Part32 {
    // The floats arrive as r0 i0 r1 i1 and so on across both 128-bit lanes, so a lane-crossing
    // permute is needed to bring four of them together. With half = 1 the indices 1, 3, 5, 7 put
    // i0 i1 i2 i3 in the low lane; the repeated upper indices only fill the lane that the cast
    // drops.
    QRXS_ALWAYS_INLINE __m128 operator()(__m256i x) const {
        const __m256i idx = half ? _mm256_setr_epi32(1, 3, 5, 7, 1, 3, 5, 7) : _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
        return _mm_castsi128_ps(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(x, idx)));
    }
};
// 8 x 16sc (as 32-bit words) -> 8 x 16s.
template <int half>
struct Part16 {
    QRXS_ALWAYS_INLINE __m128i operator()(__m256i x) const {
        // Both branches leave each part sign-extended to 32 bits, so the saturating pack that
        // follows never changes a value. For the word 0x0005FFFE the real part goes through
        // 0xFFFE0000 to 0xFFFFFFFE, or -2, and the imaginary part becomes 5.
        const __m256i lanes = half ? _mm256_srai_epi32(x, 16) : _mm256_srai_epi32(_mm256_slli_epi32(x, 16), 16);
        // The pack works within each 128-bit lane, which leaves the four low results in quadwords
        // 0 and 1 and the four high ones in 2 and 3. Selector 0x08 brings quadwords 0 and 2
        // together in the low half, restoring source order.
        return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packs_epi32(lanes, lanes), 0x08));
    }
};
// 2 x 64fc -> 2 doubles: the first double of each pair.
struct Part64 {
    QRXS_ALWAYS_INLINE __m128d operator()(__m256i x) const {
        // Selector 0x08 moves doubles 0 and 2 into the low half. The functor knows nothing of real
        // or imaginary: the source address its caller passes decides which part is taken.
        return _mm256_castpd256_pd128(_mm256_permute4x64_pd(_mm256_castsi256_pd(x), 0x08));
    }
};

// ---- join: two parts in, one complex element per destination word -------------------------

struct Join32 {
    // The unpacks interleave to re0 im0 re1 im1 and re2 im2 re3 im3. _mm256_set_m128 takes the
    // upper half as its first argument, so the high unpack comes first to keep the elements in
    // ascending order.
    QRXS_ALWAYS_INLINE __m256i operator()(__m128 re, __m128 im) const {
        return _mm256_castps_si256(_mm256_set_m128(_mm_unpackhi_ps(re, im), _mm_unpacklo_ps(re, im)));
    }
};
struct Join16 {
    // This is the same interleave with eight parts from each input; the real part lands in the low
    // 16 bits of each word, where Part16<0> looks for it.
    QRXS_ALWAYS_INLINE __m256i operator()(__m128i re, __m128i im) const {
        return _mm256_set_m128i(_mm_unpackhi_epi16(re, im), _mm_unpacklo_epi16(re, im));
    }
};
struct Join64 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m128d re, __m128d im) const {
        return _mm256_castpd_si256(_mm256_set_m128d(_mm_unpackhi_pd(re, im), _mm_unpacklo_pd(re, im)));
    }
};

// On little-endian x86 the real part, stored first, is the low half of the word. The index tables
// and shifts of the split functors depend on that.
const uint64_t* words(const qrxs32fc* p) { return reinterpret_cast<const uint64_t*>(p); }
uint64_t* words(qrxs32fc* p) { return reinterpret_cast<uint64_t*>(p); }
const uint32_t* words(const qrxs16sc* p) { return reinterpret_cast<const uint32_t*>(p); }
uint32_t* words(qrxs16sc* p) { return reinterpret_cast<uint32_t*>(p); }

}  // namespace

// The pairs read by the driver end one double short of the last wanted value (the
// imaginary parts start one double in, and the pair of the last one would reach past the
// vector), so the last value is copied by itself.
void ownsCplxPart_64fc(const qrxs64f* src, qrxs64f* dst, int len) {
    // len must be at least 1, since 0 would wrap to a huge size_t. For the imaginary parts of
    // three elements, src is double 1 of the six: two pairs cover doubles 1 to 4, and the separate
    // copy takes double 5. A third pair would also read double 6, outside the vector. With len 1
    // the driver's count is 0 and the copy does all the work.
    const size_t n = size_t(len) - 1;
    simd::elementwise<kParts>(Part64{}, n, simd::out(dst), simd::in(reinterpret_cast<const Pair64*>(src)));
    std::memcpy(dst + n, src + 2 * n, sizeof(double));
}
void ownsReal_32fc(const qrxs32fc* src, qrxs32f* dstRe, int len) {
    simd::elementwise<kParts>(Part32<0>{}, size_t(len), simd::out(dstRe), simd::in(words(src)));
}
void ownsImag_32fc(const qrxs32fc* src, qrxs32f* dstIm, int len) {
    simd::elementwise<kParts>(Part32<1>{}, size_t(len), simd::out(dstIm), simd::in(words(src)));
}
void ownsReal_16sc(const qrxs16sc* src, qrxs16s* dstRe, int len) {
    simd::elementwise<kParts>(Part16<0>{}, size_t(len), simd::out(dstRe), simd::in(words(src)));
}
void ownsImag_16sc(const qrxs16sc* src, qrxs16s* dstIm, int len) {
    simd::elementwise<kParts>(Part16<1>{}, size_t(len), simd::out(dstIm), simd::in(words(src)));
}

void ownsRealToCplx_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64fc* dst, int len) {
    simd::elementwise<kParts>(Join64{}, size_t(len), simd::out(reinterpret_cast<Pair64*>(dst)), simd::in(srcRe),
                              simd::in(srcIm));
}
void ownsRealToCplx_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32fc* dst, int len) {
    simd::elementwise<kParts>(Join32{}, size_t(len), simd::out(words(dst)), simd::in(srcRe), simd::in(srcIm));
}
void ownsRealToCplxZeroRe_32f(const qrxs32f* srcIm, qrxs32fc* dst, int len) {
    // The splat stands in the real operand's position of Join32, so the missing part needs no
    // zero-filled buffer.
    simd::elementwise<kParts>(Join32{}, size_t(len), simd::out(words(dst)), simd::splat(0.0f), simd::in(srcIm));
}
void ownsRealToCplxZeroIm_32f(const qrxs32f* srcRe, qrxs32fc* dst, int len) {
    simd::elementwise<kParts>(Join32{}, size_t(len), simd::out(words(dst)), simd::in(srcRe), simd::splat(0.0f));
}
void ownsRealToCplx_16s(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs16sc* dst, int len) {
    simd::elementwise<kParts>(Join16{}, size_t(len), simd::out(words(dst)), simd::in(srcRe), simd::in(srcIm));
}
void ownsRealToCplxZeroRe_16s(const qrxs16s* srcIm, qrxs16sc* dst, int len) {
    simd::elementwise<kParts>(Join16{}, size_t(len), simd::out(words(dst)), simd::splat(int16_t(0)), simd::in(srcIm));
}
void ownsRealToCplxZeroIm_16s(const qrxs16s* srcRe, qrxs16sc* dst, int len) {
    simd::elementwise<kParts>(Join16{}, size_t(len), simd::out(words(dst)), simd::in(srcRe), simd::splat(int16_t(0)));
}

// ---- exported forms ------------------------------------------------------------------------

Status qrxsReal_64fc(const qrxs64fc* src, qrxs64f* dstRe, int len) {
    if (any_null(src, dstRe)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsCplxPart_64fc(&src->re, dstRe, len);
    return Success;
}
Status qrxsImag_64fc(const qrxs64fc* src, qrxs64f* dstIm, int len) {
    if (any_null(src, dstIm)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // Starting at the first imaginary double makes the every-other-double kernel pick imaginary
    // parts.
    ownsCplxPart_64fc(&src->im, dstIm, len);
    return Success;
}
Status qrxsCplxToReal_64fc(const qrxs64fc* src, qrxs64f* dstRe, qrxs64f* dstIm, int len) {
    if (any_null(src, dstRe, dstIm)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The real pass finishes before the imaginary pass reads src, so dstRe must not overlap the
    // source, or imaginary values would be lost before they are copied.
    ownsCplxPart_64fc(&src->re, dstRe, len);
    ownsCplxPart_64fc(&src->im, dstIm, len);
    return Success;
}

// The tag is pasted onto both the exported names and the kernel names, so a type needs matching
// ownsReal_ and ownsImag_ kernels. The combined form makes two passes over src; 32fc is written
// out separately because its combined form uses the single-pass split_parts_32fc.
#define QRXS_SPLIT_FORMS(C, R, tag)                                                   \
    Status qrxsReal_##tag(const C* src, R* dstRe, int len) {                          \
        if (any_null(src, dstRe)) return ErrNullPtr;                                  \
        if (len < 1) return ErrSize;                                                  \
        ownsReal_##tag(src, dstRe, len);                                              \
        return Success;                                                               \
    }                                                                                 \
    Status qrxsImag_##tag(const C* src, R* dstIm, int len) {                          \
        if (any_null(src, dstIm)) return ErrNullPtr;                                  \
        if (len < 1) return ErrSize;                                                  \
        ownsImag_##tag(src, dstIm, len);                                              \
        return Success;                                                               \
    }                                                                                 \
    Status qrxsCplxToReal_##tag(const C* src, R* dstRe, R* dstIm, int len) {          \
        if (any_null(src, dstRe, dstIm)) return ErrNullPtr;                           \
        if (len < 1) return ErrSize;                                                  \
        ownsReal_##tag(src, dstRe, len);                                              \
        ownsImag_##tag(src, dstIm, len);                                              \
        return Success;                                                               \
    }

QRXS_SPLIT_FORMS(qrxs16sc, qrxs16s, 16sc)
#undef QRXS_SPLIT_FORMS

// Both parts of 32fc in one pass over the source, eight elements a step; the last partial
// step through the single-part kernels.
void split_parts_32fc(const qrxs32fc* src, qrxs32f* re, qrxs32f* im, size_t n) {
    const float* p = &src->re;
    // Within each group of four elements this order gathers the reals in the low lane and the
    // imaginaries in the high lane.
    const __m256i order = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256 a = _mm256_permutevar8x32_ps(_mm256_loadu_ps(p + 2 * k), order);
        const __m256 b = _mm256_permutevar8x32_ps(_mm256_loadu_ps(p + 2 * k + 8), order);
        // Selector 0x20 joins the low lanes of a and b, giving reals k to k + 7, and 0x31 joins
        // the high lanes, giving the matching imaginaries.
        _mm256_storeu_ps(re + k, _mm256_permute2f128_ps(a, b, 0x20));
        _mm256_storeu_ps(im + k, _mm256_permute2f128_ps(a, b, 0x31));
    }
    // At most seven elements remain, so the cast to int cannot overflow, and the test keeps the
    // kernels' len >= 1 rule. With n = 19, two steps cover 16 elements and the kernels take the
    // last 3.
    if (k < n) {
        ownsReal_32fc(src + k, re + k, int(n - k));
        ownsImag_32fc(src + k, im + k, int(n - k));
    }
}

Status qrxsReal_32fc(const qrxs32fc* src, qrxs32f* dstRe, int len) {
    if (any_null(src, dstRe)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsReal_32fc(src, dstRe, len);
    return Success;
}
Status qrxsImag_32fc(const qrxs32fc* src, qrxs32f* dstIm, int len) {
    if (any_null(src, dstIm)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsImag_32fc(src, dstIm, len);
    return Success;
}
Status qrxsCplxToReal_32fc(const qrxs32fc* src, qrxs32f* dstRe, qrxs32f* dstIm, int len) {
    if (any_null(src, dstRe, dstIm)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    split_parts_32fc(src, dstRe, dstIm, size_t(len));
    return Success;
}

Status qrxsRealToCplx_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32fc* dst, int len) {
    if (any_null(dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // One null source is allowed and stands for a part of zeros; only both null is an error. This
    // test follows the length check, so len 0 with both sources null reports ErrSize.
    if (!srcRe && !srcIm) return ErrNullPtr;
    if (!srcIm) ownsRealToCplxZeroIm_32f(srcRe, dst, len);
    else if (!srcRe) ownsRealToCplxZeroRe_32f(srcIm, dst, len);
    else ownsRealToCplx_32f(srcRe, srcIm, dst, len);
    return Success;
}
Status qrxsRealToCplx_16s(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs16sc* dst, int len) {
    if (any_null(dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // As in the 32f form, a single null source selects the kernel that fills that part with zeros,
    // and dst and len are judged first.
    if (!srcRe && !srcIm) return ErrNullPtr;
    if (!srcIm) ownsRealToCplxZeroIm_16s(srcRe, dst, len);
    else if (!srcRe) ownsRealToCplxZeroRe_16s(srcIm, dst, len);
    else ownsRealToCplx_16s(srcRe, srcIm, dst, len);
    return Success;
}
Status qrxsRealToCplx_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64fc* dst, int len) {
    if (any_null(dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (!srcRe && !srcIm) return ErrNullPtr;
    Pair64* d = reinterpret_cast<Pair64*>(dst);
    const size_t n = size_t(len);
    // The double form has no zero-part kernels of its own, so it gives the driver a 0.0 splat
    // directly, in the second operand for a missing imaginary part and in the first for a missing
    // real part.
    if (!srcIm) simd::elementwise<kParts>(Join64{}, n, simd::out(d), simd::in(srcRe), simd::splat(0.0));
    else if (!srcRe) simd::elementwise<kParts>(Join64{}, n, simd::out(d), simd::splat(0.0), simd::in(srcIm));
    else ownsRealToCplx_64f(srcRe, srcIm, dst, len);
    return Success;
}

}  // namespace qrxs
