// Block bodies of the integer addition and subtraction kernels: each maps one 32-byte block of
// the two operands a and b to 32 bytes of results, for x = a + b (Add) or x = a - b (Sub), in
// one scale-factor case. Two-vector subtraction passes (src2, src1), constant subtraction
// (src, val) and reverse constant subtraction (val, src).
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "simd/vec.h"
#include "arith/scale_factor.h"

namespace qrxs::bodies {

enum class Op { Add, Sub };

QRXS_ALWAYS_INLINE __m256i ones() { return _mm256_set1_epi32(-1); }
QRXS_ALWAYS_INLINE __m256i zero() { return _mm256_setzero_si256(); }

// ---- 8u ---------------------------------------------------------------------------------

// Saturated x: min(a + b, 255) or max(a - b, 0).
template <Op op>
QRXS_ALWAYS_INLINE __m256i sat_8u(__m256i a, __m256i b) {
    return op == Op::Add ? _mm256_adds_epu8(a, b) : _mm256_subs_epu8(a, b);
}

template <Op op>
struct NoScale8u {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const { return sat_8u<op>(a, b); }
};

// (a + b) / 2 rounded to nearest, ties to even, in byte lanes: the rounded-up average, less 1
// where a + b = 1 (mod 4), the ties whose truncated half is even.
struct HalfAdd8u {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const {
        const __m256i low2 = _mm256_and_si256(_mm256_add_epi8(a, b), _mm256_set1_epi8(3));
        const __m256i tie_down = _mm256_cmpeq_epi8(low2, _mm256_set1_epi8(1));
        return _mm256_add_epi8(_mm256_avg_epu8(a, b), tie_down);
    }
};

// x formed in 16-bit lanes by one multiply-add of the interleaved byte pairs (a, b) with
// the weights (1, 1) or (1, -1), rounded by s, packed with unsigned saturation.
template <Op op>
struct ScaleDown8u {
    RoundShift r;
    explicit ScaleDown8u(int s) : r(RoundShift::for16(s)) {}
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const {
        const __m256i w = op == Op::Add ? _mm256_set1_epi8(1) : _mm256_set1_epi16(short(0xFF01));
        const __m256i lo = _mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), w);
        const __m256i hi = _mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), w);
        return _mm256_packus_epi16(round_shift_epi16(lo, r), round_shift_epi16(hi, r));
    }
};

// The saturated x shifted left by n in 16-bit lanes (255 * 2^7 still fits) and packed with
// unsigned saturation: min(x * 2^n, 255) with negative x giving 0.
template <Op op>
struct ScaleUp8u {
    __m128i n;
    explicit ScaleUp8u(int shift) : n(_mm_cvtsi32_si128(shift)) {}
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const {
        const __m256i t = sat_8u<op>(a, b);
        const __m256i z = zero();
        const __m256i lo = _mm256_sll_epi16(_mm256_unpacklo_epi8(t, z), n);
        const __m256i hi = _mm256_sll_epi16(_mm256_unpackhi_epi8(t, z), n);
        return _mm256_packus_epi16(lo, hi);
    }
};

// 255 where x > 0, else 0 (an unsigned x is never negative for addition).
template <Op op>
struct SatOnly8u {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const {
        const __m256i t = op == Op::Add ? _mm256_or_si256(a, b) : _mm256_subs_epu8(a, b);
        return _mm256_andnot_si256(_mm256_cmpeq_epi8(t, zero()), ones());
    }
};

// ---- 16s and 16u ------------------------------------------------------------------------

template <bool is_signed, Op op>
QRXS_ALWAYS_INLINE __m256i sat_16(__m256i a, __m256i b) {
    if constexpr (is_signed) return op == Op::Add ? _mm256_adds_epi16(a, b) : _mm256_subs_epi16(a, b);
    else return op == Op::Add ? _mm256_adds_epu16(a, b) : _mm256_subs_epu16(a, b);
}

// The two halves of a block of 16-bit lanes widened to 32 bits (in lane order, which the
// in-lane packs restore).
template <bool is_signed>
QRXS_ALWAYS_INLINE __m256i widen_lo16(__m256i a) {
    return _mm256_unpacklo_epi16(a, is_signed ? _mm256_srai_epi16(a, 15) : zero());
}
template <bool is_signed>
QRXS_ALWAYS_INLINE __m256i widen_hi16(__m256i a) {
    return _mm256_unpackhi_epi16(a, is_signed ? _mm256_srai_epi16(a, 15) : zero());
}
template <bool is_signed>
QRXS_ALWAYS_INLINE __m256i pack32(__m256i lo, __m256i hi) {
    return is_signed ? _mm256_packs_epi32(lo, hi) : _mm256_packus_epi32(lo, hi);
}

template <bool is_signed, Op op>
struct NoScale16 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const {
        return sat_16<is_signed, op>(a, b);
    }
};

// (a + b) / 2 rounded to nearest, ties to even, for 16s in 16-bit lanes: the operands biased
// to unsigned, their rounded-up average, less 1 where a + b = 1 (mod 4), the bias removed.
struct HalfAdd16s {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const {
        const __m256i bias = _mm256_set1_epi16(short(0x8000));
        const __m256i avg = _mm256_avg_epu16(_mm256_xor_si256(a, bias), _mm256_xor_si256(b, bias));
        const __m256i low2 = _mm256_and_si256(_mm256_add_epi16(a, b), _mm256_set1_epi16(3));
        const __m256i tie_down = _mm256_cmpeq_epi16(low2, _mm256_set1_epi16(1));
        return _mm256_xor_si256(_mm256_add_epi16(avg, tie_down), bias);
    }
};

// x formed in 32-bit lanes, rounded by s (1..17), packed with saturation. For 16s one
// multiply-add of the interleaved pairs (a, b) with the weights (1, 1) or (1, -1) forms x.
template <bool is_signed, Op op>
struct ScaleDown16 {
    RoundShift r;
    explicit ScaleDown16(int s) : r(RoundShift::for32(s)) {}
    QRXS_ALWAYS_INLINE __m256i half(__m256i a, __m256i b) const {
        const __m256i x = op == Op::Add ? _mm256_add_epi32(a, b) : _mm256_sub_epi32(a, b);
        return round_shift_epi32(x, r);
    }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const {
        if constexpr (is_signed) {
            const __m256i w = op == Op::Add ? _mm256_set1_epi16(1) : _mm256_set1_epi32(0xFFFF0001);
            const __m256i lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w);
            const __m256i hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w);
            return _mm256_packs_epi32(round_shift_epi32(lo, r), round_shift_epi32(hi, r));
        } else {
            const __m256i lo = half(widen_lo16<false>(a), widen_lo16<false>(b));
            const __m256i hi = half(widen_hi16<false>(a), widen_hi16<false>(b));
            return pack32<false>(lo, hi);
        }
    }
};

// The saturated x shifted left by n (1..15) in 32-bit lanes and packed with saturation: a
// value that saturates stays saturated when doubled, so this is x * 2^n saturated.
template <bool is_signed, Op op>
struct ScaleUp16 {
    __m128i n;
    explicit ScaleUp16(int shift) : n(_mm_cvtsi32_si128(shift)) {}
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const {
        const __m256i t = sat_16<is_signed, op>(a, b);
        const __m256i lo = _mm256_sll_epi32(widen_lo16<is_signed>(t), n);
        const __m256i hi = _mm256_sll_epi32(widen_hi16<is_signed>(t), n);
        return pack32<is_signed>(lo, hi);
    }
};

// The sign map of a saturated 16s value t: 0, 32767 or -32768.
QRXS_ALWAYS_INLINE __m256i sign_map_16s(__m256i t) {
    const __m256i m = _mm256_xor_si256(_mm256_srai_epi16(t, 15), _mm256_set1_epi16(0x7FFF));
    return _mm256_andnot_si256(_mm256_cmpeq_epi16(t, zero()), m);
}

// 0 where x = 0, else the type's bound by the sign of x (read from the saturated x).
template <bool is_signed, Op op>
struct SatOnly16 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const {
        const __m256i t = sat_16<is_signed, op>(a, b);
        if constexpr (is_signed) return sign_map_16s(t);
        else return _mm256_andnot_si256(_mm256_cmpeq_epi16(t, zero()), ones());
    }
};

// ---- 32s --------------------------------------------------------------------------------
// The exact x needs 33 bits; these bodies never form it. r is the wrapped result and sx the
// sign of the exact x (all ones where negative): a sum or difference can only overflow when
// its sign is known from one operand (both signs equal for a sum, a's sign for a difference
// of operands of different signs), and elsewhere r has the sign of x.

template <Op op>
QRXS_ALWAYS_INLINE __m256i wrapped32(__m256i a, __m256i b) {
    return op == Op::Add ? _mm256_add_epi32(a, b) : _mm256_sub_epi32(a, b);
}

template <Op op>
QRXS_ALWAYS_INLINE __m256i sign32(__m256i a, __m256i b, __m256i r) {
    // Sum: the signs of a and b differ -> sign of r, else sign of a.
    // Difference: the signs differ -> sign of a, else sign of r.
    const __m256 diff = _mm256_castsi256_ps(_mm256_xor_si256(a, b));
    const __m256 fa = _mm256_castsi256_ps(a), fr = _mm256_castsi256_ps(r);
    const __m256 s = op == Op::Add ? _mm256_blendv_ps(fa, fr, diff) : _mm256_blendv_ps(fr, fa, diff);
    return _mm256_srai_epi32(_mm256_castps_si256(s), 31);
}

QRXS_ALWAYS_INLINE __m256i bound32(__m256i sx) {
    return _mm256_xor_si256(sx, _mm256_set1_epi32(0x7FFFFFFF));
}

// x * 2^n saturated, n = 0..30 (n = 0 is the plain saturating operation): r << n is exact
// where the top n + 1 bits of r all equal the sign of x.
template <Op op>
struct Shift32s {
    __m128i n, top;
    explicit Shift32s(int shift)
        : n(_mm_cvtsi32_si128(shift)), top(_mm_cvtsi32_si128(31 - shift)) {}
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const {
        const __m256i r = wrapped32<op>(a, b);
        const __m256i sx = sign32<op>(a, b, r);
        const __m256i fits = _mm256_cmpeq_epi32(_mm256_sra_epi32(r, top), sx);
        return _mm256_blendv_epi8(bound32(sx), _mm256_sll_epi32(r, n), fits);
    }
};

// 0 where x = 0, else the bound by the sign of x. A zero r with a negative x is the sum
// -2^32; a difference of -2^32 cannot occur.
template <Op op>
struct SatOnly32s {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const {
        const __m256i r = wrapped32<op>(a, b);
        const __m256i sx = sign32<op>(a, b, r);
        const __m256i is_zero = _mm256_andnot_si256(sx, _mm256_cmpeq_epi32(r, zero()));
        return _mm256_andnot_si256(is_zero, bound32(sx));
    }
};

// x = 4q + t split from the operands' quarters (q within +-2^30, t in 0..7), so that the
// rounding never forms x: sum q = (a >> 2) + (b >> 2), t = (a & 3) + (b & 3); difference
// q = (a >> 2) - (b >> 2) - 1, t = (a & 3) - (b & 3) + 4.
template <Op op>
QRXS_ALWAYS_INLINE void quarters32(__m256i a, __m256i b, __m256i& q, __m256i& t) {
    const __m256i three = _mm256_set1_epi32(3);
    const __m256i qa = _mm256_srai_epi32(a, 2), qb = _mm256_srai_epi32(b, 2);
    const __m256i ta = _mm256_and_si256(a, three), tb = _mm256_and_si256(b, three);
    if constexpr (op == Op::Add) {
        q = _mm256_add_epi32(qa, qb);
        t = _mm256_add_epi32(ta, tb);
    } else {
        q = _mm256_add_epi32(_mm256_sub_epi32(qa, qb), ones());
        t = _mm256_add_epi32(_mm256_sub_epi32(ta, tb), _mm256_set1_epi32(4));
    }
}

// x * 2^-1 rounded to nearest even: 2q + ((t + bit 1 of t) >> 1). Only the difference
// 2^32 - 1 rounds to 2^31, which wraps and is saturated back to 2^31 - 1.
template <Op op>
struct Half32s {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const {
        __m256i q, t;
        quarters32<op>(a, b, q, t);
        const __m256i one = _mm256_set1_epi32(1);
        const __m256i b1 = _mm256_and_si256(_mm256_srli_epi32(t, 1), one);
        const __m256i r = _mm256_add_epi32(_mm256_add_epi32(q, q),
                                           _mm256_srli_epi32(_mm256_add_epi32(t, b1), 1));
        if constexpr (op == Op::Sub) {
            const __m256i wrapped = _mm256_and_si256(_mm256_cmpgt_epi32(q, zero()),
                                                     _mm256_cmpgt_epi32(zero(), r));
            return _mm256_add_epi32(r, wrapped);
        } else {
            return r;
        }
    }
};

// x * 2^-s rounded to nearest even, s = 2..32: (q + ((t + 2^(s-1) - 1 + p) >>> 2)) >> (s - 2)
// with p = bit s of x = bit s - 2 of q + (t >> 2); no result needs saturation.
template <Op op>
struct ScaleDown32s {
    __m128i k;
    __m256i bias;
    explicit ScaleDown32s(int s)
        : k(_mm_cvtsi32_si128(s - 2)), bias(_mm256_set1_epi32(int32_t(uint32_t((uint64_t(1) << (s - 1)) - 1)))) {}
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b) const {
        __m256i q, t;
        quarters32<op>(a, b, q, t);
        const __m256i one = _mm256_set1_epi32(1);
        const __m256i fq = _mm256_add_epi32(q, _mm256_srli_epi32(t, 2));
        const __m256i p = _mm256_and_si256(_mm256_sra_epi32(fq, k), one);
        const __m256i add = _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(t, bias), p), 2);
        return _mm256_sra_epi32(_mm256_add_epi32(q, add), k);
    }
};

}  // namespace qrxs::bodies
