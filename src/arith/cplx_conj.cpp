// Conjugation and the conjugate mirror (conjugates in reverse order) of interleaved complex
// vectors.
#include "arith/cplx.h"
#include "simd/elementwise.h"
#include "simd/reversed.h"

namespace qrxs {

namespace {

// 32fc as one 64-bit word per element: the imaginary sign is bit 63.
struct ConjWord {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        // The integer XOR leaves the real half and every exponent and mantissa bit alone. The pair
        // (1.0f, 2.0f) is the word 0x400000003F800000 and becomes 0xC00000003F800000, which is
        // (1.0f, -2.0f).
        return _mm256_xor_si256(x, _mm256_set1_epi64x(int64_t(0x8000000000000000ull)));
    }
};
// 64fc as 16-byte elements: the sign of the odd double.
struct ConjPair {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        // setr lists the lowest 64 bits first, so each 16-byte element meets a zero mask on its
        // real double and the sign mask on its imaginary one.
        return _mm256_xor_si256(x, _mm256_setr_epi64x(0, int64_t(0x8000000000000000ull), 0,
                                                      int64_t(0x8000000000000000ull)));
    }
};
// 16sc as one 32-bit word per element: the high half negated with saturation.
struct Conj16 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        // The subtraction negates both halves of each word, and mask 0xAA then takes only the odd
        // 16-bit positions, the imaginary parts, from it. The pair (5, -32768) gives (5, 32767); a
        // wrapping subtraction would leave -32768 unchanged.
        return _mm256_blend_epi16(x, _mm256_subs_epi16(_mm256_setzero_si256(), x), 0xAA);
    }
};

constexpr simd::Policy kConj{.unroll = 4};

// Viewing each complex value as one word or pair makes the driver's length count whole elements,
// and reversal then moves elements without swapping their two parts.
const uint64_t* words(const qrxs32fc* p) { return reinterpret_cast<const uint64_t*>(p); }
uint64_t* words(qrxs32fc* p) { return reinterpret_cast<uint64_t*>(p); }
const Pair64* pairs(const qrxs64fc* p) { return reinterpret_cast<const Pair64*>(p); }
Pair64* pairs(qrxs64fc* p) { return reinterpret_cast<Pair64*>(p); }
const uint32_t* words(const qrxs16sc* p) { return reinterpret_cast<const uint32_t*>(p); }
uint32_t* words(qrxs16sc* p) { return reinterpret_cast<uint32_t*>(p); }

}  // namespace

void ownsConj_64fc(const qrxs64fc* src, qrxs64fc* dst, int len) {
    simd::elementwise<kConj>(ConjPair{}, size_t(len), simd::out(pairs(dst)), simd::in(pairs(src)));
}
// Passing one buffer as source and destination works because each result depends only on the
// element at its own index.
void ownsConj_64fc_I(qrxs64fc* srcDst, int len) { ownsConj_64fc(srcDst, srcDst, len); }
void ownsConj_32fc(const qrxs32fc* src, qrxs32fc* dst, int len) {
    simd::elementwise<kConj>(ConjWord{}, size_t(len), simd::out(words(dst)), simd::in(words(src)));
}
void ownsConj_32fc_I(qrxs32fc* srcDst, int len) { ownsConj_32fc(srcDst, srcDst, len); }
void ownsConj_16sc(const qrxs16sc* src, qrxs16sc* dst, int len) {
    simd::elementwise<kConj>(Conj16{}, size_t(len), simd::out(words(dst)), simd::in(words(src)));
}
void ownsConj_16sc_I(qrxs16sc* srcDst, int len) { ownsConj_16sc(srcDst, srcDst, len); }

// The reversal happens on the input side, so ConjPair sees elements already in output order: {a,
// b, c} is written as {conj c, conj b, conj a}.
void ownsConjFlip_64fc(const qrxs64fc* src, qrxs64fc* dst, int count) {
    simd::elementwise<kConj>(ConjPair{}, size_t(count), simd::out(pairs(dst)),
                             simd::in_reversed(pairs(src), size_t(count)));
}
void ownsConjFlip_32fc(const qrxs32fc* src, qrxs32fc* dst, int count) {
    simd::elementwise<kConj>(ConjWord{}, size_t(count), simd::out(words(dst)),
                             simd::in_reversed(words(src), size_t(count)));
}
void ownsConjFlip_16sc(const qrxs16sc* src, qrxs16sc* dst, int len) {
    simd::elementwise<kConj>(Conj16{}, size_t(len), simd::out(words(dst)),
                             simd::in_reversed(words(src), size_t(len)));
}

namespace {

// Pointers are tested before the length, so a null pointer with len 0 reports ErrNullPtr. The
// kernels rely on the len >= 1 established here, because they convert len to size_t unchecked.
template <class T>
QRXS_ALWAYS_INLINE Status conj_form(void (*k)(const T*, T*, int), const T* src, T* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    k(src, dst, len);
    return Success;
}

}  // namespace

Status qrxsConj_16sc(const qrxs16sc* src, qrxs16sc* dst, int len) { return conj_form(ownsConj_16sc, src, dst, len); }
Status qrxsConj_32fc(const qrxs32fc* src, qrxs32fc* dst, int len) { return conj_form(ownsConj_32fc, src, dst, len); }
Status qrxsConj_64fc(const qrxs64fc* src, qrxs64fc* dst, int len) { return conj_form(ownsConj_64fc, src, dst, len); }
Status qrxsConj_16sc_I(qrxs16sc* srcDst, int len) { return conj_form(ownsConj_16sc, srcDst, srcDst, len); }
Status qrxsConj_32fc_I(qrxs32fc* srcDst, int len) { return conj_form(ownsConj_32fc, srcDst, srcDst, len); }
Status qrxsConj_64fc_I(qrxs64fc* srcDst, int len) { return conj_form(ownsConj_64fc, srcDst, srcDst, len); }
// The caller keeps src and dst apart: writing the front of dst over src would replace elements
// still needed for its far end.
Status qrxsConjFlip_16sc(const qrxs16sc* src, qrxs16sc* dst, int len) {
    return conj_form(ownsConjFlip_16sc, src, dst, len);
}
Status qrxsConjFlip_32fc(const qrxs32fc* src, qrxs32fc* dst, int len) {
    return conj_form(ownsConjFlip_32fc, src, dst, len);
}
Status qrxsConjFlip_64fc(const qrxs64fc* src, qrxs64fc* dst, int len) {
    return conj_form(ownsConjFlip_64fc, src, dst, len);
}

}  // namespace qrxs
