// Integer to integer: sign and zero extension, saturating narrowing, and narrowing with a scale
// factor: x * 2^-scaleFactor rounded toward zero (mode 0), to nearest with ties to even (mode
// 1) or with ties away from zero (every other mode), then saturated. All results are exact.
#include <immintrin.h>

#include <type_traits>

#include "convert/convert.h"
#include "convert/packed24.h"
#include "frame/memory.h"
#include "simd/elementwise.h"
#include "simd/elementwise_wide.h"
#include "simd/round.h"

namespace qrxs {
namespace {

enum Rounding { kTowardZero = 0, kTiesEven = 1, kTiesAway = 2 };

inline Rounding rounding_of(int mode) { return mode == 0 ? kTowardZero : mode == 1 ? kTiesEven : kTiesAway; }

// a * 2^-s rounded toward zero or with ties away from zero, for an unsigned magnitude a and
// 1 <= s <= 64 (ties to even take the library's rounding shift, simd/round.h).
inline uint64_t round_magnitude(uint64_t a, int s, Rounding r) {
    const uint64_t q = s == 64 ? 0 : a >> s;
    if (r == kTowardZero) return q;
    const uint64_t rem = s == 64 ? a : a & ((uint64_t(1) << s) - 1);
    return q + (rem >= (uint64_t(1) << (s - 1)) ? 1 : 0);
}

// x * 2^-s rounded and saturated to [lo, hi], exactly, for any s.
inline int64_t scale_narrow(int64_t x, int s, Rounding r, int64_t lo, int64_t hi) {
    if (s == 0) return x < lo ? lo : x > hi ? hi : x;
    if (s < 0) {
        // Beyond the width k of the range every nonzero x saturates, and MIN >> n stays exact.
        const int k = 64 - __builtin_clzll(uint64_t(hi));
        const int n = -int64_t(s) > k ? k : -s;
        if (x > (hi >> n)) return hi;
        if (x < (lo >> n)) return lo;
        return int64_t(uint64_t(x) << n);
    }
    if (s > 64) return 0;
    if (r == kTiesEven) {
        const int128 m = round_shift<int128>(int128(x), s);
        return m < lo ? lo : m > hi ? hi : int64_t(m);
    }
    const bool neg = x < 0;
    const uint64_t a = neg ? uint64_t(0) - uint64_t(x) : uint64_t(x);
    const uint64_t m = round_magnitude(a, s, r);
    if (neg) return m > uint64_t(-lo) ? lo : -int64_t(m);
    return m > uint64_t(hi) ? hi : int64_t(m);
}

// ---- vector pieces: 8 lanes of 32 bits -------------------------------------------------------

// x * 2^-s rounded, for 1 <= s <= 31: ties to even by the library's rounding shift (any x),
// toward zero and ties away from zero on the magnitude (taken unsigned, |x| <= 2^31).
template <Rounding r>
QRXS_ALWAYS_INLINE __m256i round_shift_lanes(__m256i x, int s) {
    if constexpr (r == kTiesEven) return round_shift_epi32_any(x, RoundShift::for32(s));
    const __m128i sv = _mm_cvtsi32_si128(s);
    const __m256i a = _mm256_abs_epi32(x);
    __m256i m;
    if constexpr (r == kTowardZero) {
        m = _mm256_srl_epi32(a, sv);
    } else {
        m = _mm256_srl_epi32(_mm256_add_epi32(a, _mm256_set1_epi32(int32_t(uint32_t(1) << (s - 1)))), sv);
    }
    return _mm256_sign_epi32(m, x);
}

// x * 2^n for n >= 0, exact where it fits and beyond the range 2^bits in magnitude otherwise
// (so that a later saturation gives the bound): x is limited to +-2^(bits - n) first.
struct EnlargeLanes {
    __m256i bound;
    __m128i n;
    EnlargeLanes(int n_in, int bits) {
        const int nn = n_in < bits ? n_in : bits;
        bound = _mm256_set1_epi32(1 << (bits - nn));
        n = _mm_cvtsi32_si128(nn);
    }
    __m256i operator()(__m256i x) const {
        x = _mm256_min_epi32(_mm256_max_epi32(x, _mm256_sub_epi32(_mm256_setzero_si256(), bound)), bound);
        return _mm256_sll_epi32(x, n);
    }
};

// The scaled narrowing kernel of 16s8s, 8u8s (a block of 32 or 16 sources, 8-bit results)
// and 32s16s (8 sources, 16-bit results): the lanes are computed in 32 bits and saturated by
// the packs. The kernel holds only the scale factor; its vector constants are formed where they
// are used and leave the loop.
// Sign is that of the scale factor, a template argument so that each loop computes its
// constants once, outside the loop; 2 marks a positive scale factor with ties to even whose
// lanes take the bounded rounding shift (see bounded_lanes).
template <class S, class D, int Bits, Rounding r, int Sign>
struct ScaleNarrow {
    int s;

    // Ties to even by the bounded rounding shift, which needs x + 2^(s-1) to fit 32 bits:
    // 8- and 16-bit sources always do; 32-bit sources for s <= 16 are clamped first to
    // [-2^(15+s), (2^15 - 1) * 2^s], whose ends round exactly to the 16-bit bounds, so the
    // clamp changes no saturated result.
    QRXS_ALWAYS_INLINE __m256i bounded_lanes(__m256i x) const {
        if constexpr (sizeof(S) == 4) {
            static_assert(Bits == 16);
            const __m256i lo = _mm256_set1_epi32(int32_t(uint32_t(-1) << (15 + s)));
            const __m256i hi = _mm256_set1_epi32(int32_t(uint32_t(32767) << s));
            x = _mm256_min_epi32(_mm256_max_epi32(x, lo), hi);
        }
        return round_shift_epi32(x, RoundShift::for32(s));
    }

    QRXS_ALWAYS_INLINE __m256i lanes(__m256i x) const {
        if constexpr (Sign == 2) return bounded_lanes(x);
        else if constexpr (Sign > 0) return round_shift_lanes<r>(x, s);
        else if constexpr (Sign < 0) return EnlargeLanes(s < -64 ? 64 : -s, Bits)(x);
        else return x;
    }
    QRXS_ALWAYS_INLINE auto operator()(__m256i v) const {
        if constexpr (sizeof(S) == 1) {  // 32 bytes in, 32 bytes out
            const __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
            const __m256i a = lanes(_mm256_cvtepu8_epi32(lo)), b = lanes(_mm256_cvtepu8_epi32(_mm_srli_si128(lo, 8)));
            const __m256i c = lanes(_mm256_cvtepu8_epi32(hi)), d = lanes(_mm256_cvtepu8_epi32(_mm_srli_si128(hi, 8)));
            const __m256i bytes = _mm256_packs_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
            return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        } else if constexpr (sizeof(S) == 2) {  // 16 x 16 bits in, 16 bytes out
            const __m256i a = lanes(_mm256_cvtepi16_epi32(_mm256_castsi256_si128(v)));
            const __m256i b = lanes(_mm256_cvtepi16_epi32(_mm256_extracti128_si256(v, 1)));
            const __m256i w = _mm256_packs_epi32(a, b);  // in-half order: a0-3 b0-3 | a4-7 b4-7
            const __m256i bytes = _mm256_packs_epi16(w, w);
            return _mm256_castsi256_si128(
                _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 0, 0, 0)));
        } else {  // 8 x 32 bits in, 8 x 16 bits out
            const __m256i a = lanes(v);
            return _mm_packs_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
        }
    }
    // Two blocks of 16- or 32-bit sources, one register of results (the same packs).
    QRXS_ALWAYS_INLINE __m256i wide(__m256i v0, __m256i v1) const {
        if constexpr (sizeof(S) == 2) {
            const __m256i a = lanes(_mm256_cvtepi16_epi32(_mm256_castsi256_si128(v0)));
            const __m256i b = lanes(_mm256_cvtepi16_epi32(_mm256_extracti128_si256(v0, 1)));
            const __m256i c = lanes(_mm256_cvtepi16_epi32(_mm256_castsi256_si128(v1)));
            const __m256i d = lanes(_mm256_cvtepi16_epi32(_mm256_extracti128_si256(v1, 1)));
            const __m256i bytes = _mm256_packs_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
            return _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
        } else {
            return _mm256_permute4x64_epi64(_mm256_packs_epi32(lanes(v0), lanes(v1)), 0xd8);
        }
    }
};

template <class S, class D, int Bits, Rounding r, int Sign>
void scale_narrow_run(const S* src, D* dst, int len, int s) {
    const ScaleNarrow<S, D, Bits, r, Sign> k{s};
    if constexpr (sizeof(S) == 1)
        simd::elementwise(k, size_t(len), simd::out(dst), simd::in(src));
    else
        simd::elementwise_wide<2>(k, size_t(len), simd::out(dst), simd::in(src));
}

template <class S, class D, int Bits, Rounding r>
void scale_narrow_loop(const S* src, D* dst, int len, int s) {
    if (r == kTiesEven && s > 0 && (sizeof(S) < 4 || s <= 16))
        scale_narrow_run<S, D, Bits, r, 2>(src, dst, len, s);
    else if (s > 0)
        scale_narrow_run<S, D, Bits, r, 1>(src, dst, len, s);
    else if (s < 0)
        scale_narrow_run<S, D, Bits, r, -1>(src, dst, len, s);
    else
        scale_narrow_run<S, D, Bits, r, 0>(src, dst, len, s);
}

template <class S, class D, int Bits>
void scale_narrow_kernel(const S* src, D* dst, int len, int s, Rounding r) {
    if (s <= 0 || r == kTiesEven)
        scale_narrow_loop<S, D, Bits, kTiesEven>(src, dst, len, s);
    else if (r == kTowardZero)
        scale_narrow_loop<S, D, Bits, kTowardZero>(src, dst, len, s);
    else
        scale_narrow_loop<S, D, Bits, kTiesAway>(src, dst, len, s);
}

// ---- 64-bit lanes ------------------------------------------------------------------------------

// 64s to 32s for scale factors 0 to 63, toward zero or ties to even, saturated: ties to even
// by the library's rounding shift of 64-bit lanes, toward zero on the magnitude (taken unsigned,
// so that -2^63 is served). The kernel holds only the scale factor.
template <Rounding r, bool Shifted>
struct Narrow64 {
    int s;
    QRXS_ALWAYS_INLINE __m128i operator()(__m256i x) const {
        __m256i v = x;
        if constexpr (Shifted) {
            if constexpr (r == kTiesEven) {
                v = round_shift_epi64(x, RoundShift64(s));
            } else {
                const __m128i sv = _mm_cvtsi32_si128(s);
                const __m256i neg = _mm256_cmpgt_epi64(_mm256_setzero_si256(), x);
                const __m256i a = _mm256_sub_epi64(_mm256_xor_si256(x, neg), neg);
                v = _mm256_sub_epi64(_mm256_xor_si256(_mm256_srl_epi64(a, sv), neg), neg);
            }
        }
        const __m256i hi = _mm256_set1_epi64x(2147483647), lo = _mm256_set1_epi64x(-2147483648ll);
        v = _mm256_blendv_epi8(v, hi, _mm256_cmpgt_epi64(v, hi));
        v = _mm256_blendv_epi8(v, lo, _mm256_cmpgt_epi64(lo, v));
        const __m256i low_words = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
        return _mm256_castsi256_si128(low_words);
    }
    QRXS_ALWAYS_INLINE __m256i wide(__m256i a, __m256i b) const {
        return _mm256_inserti128_si256(_mm256_castsi128_si256((*this)(a)), (*this)(b), 1);
    }
};

// 64s to 32s with ties to even for scale factors 1 to 32: x is clamped to
// [-2^(31+s), (2^31 - 1) * 2^s] first, whose ends round exactly to the 32-bit bounds, so the
// clamp is the saturation and keeps x + 2^(s-1) in range for the bounded rounding shift.
struct Narrow64Clamped {
    int s;
    QRXS_ALWAYS_INLINE __m128i operator()(__m256i x) const {
        const __m256i lo = _mm256_set1_epi64x(int64_t(uint64_t(-1) << (31 + s)));
        const __m256i hi = _mm256_set1_epi64x(int64_t(uint64_t(2147483647) << s));
        __m256i v = _mm256_blendv_epi8(x, hi, _mm256_cmpgt_epi64(x, hi));
        v = _mm256_blendv_epi8(v, lo, _mm256_cmpgt_epi64(lo, v));
        v = round_shift_epi64_bounded(v, RoundShift64Bounded(s));
        const __m256i low_words = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
        return _mm256_castsi256_si128(low_words);
    }
    QRXS_ALWAYS_INLINE __m256i wide(__m256i a, __m256i b) const {
        return _mm256_inserti128_si256(_mm256_castsi128_si256((*this)(a)), (*this)(b), 1);
    }
};

template <Rounding r>
void s64_to_s32(const int64_t* src, int32_t* dst, int len, int s) {
    if (r == kTiesEven && s > 0 && s <= 32)
        simd::elementwise_wide<2>(Narrow64Clamped{s}, size_t(len), simd::out(dst), simd::in(src));
    else if (s > 0)
        simd::elementwise_wide<2>(Narrow64<r, true>{s}, size_t(len), simd::out(dst), simd::in(src));
    else
        simd::elementwise_wide<2>(Narrow64<r, false>{s}, size_t(len), simd::out(dst), simd::in(src));
}

// The unscaled conversions of this file, one kernel each.
template <class S>
struct Widen {  // 8s16s, 16s32s: sign extension
    QRXS_ALWAYS_INLINE __m256i operator()(__m128i v) const {
        return simd::widen<std::conditional_t<sizeof(S) == 1, int16_t, int32_t>, S>(v);
    }
};
template <bool Signed>
struct Widen24 {  // 24s32s, 24u32u: the high-placed bytes shifted down
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i v) const {
        return Signed ? _mm256_srai_epi32(v, 8) : _mm256_srli_epi32(v, 8);
    }
};
struct Narrow32s16s {  // saturated
    QRXS_ALWAYS_INLINE __m128i operator()(__m256i v) const {
        return _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    }
    QRXS_ALWAYS_INLINE __m256i wide(__m256i a, __m256i b) const { return simd::narrow_sat<int16_t>(a, b); }
};
struct ClampNegative8s {  // 8s8u: negative elements give 0
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i v) const { return _mm256_max_epi8(v, _mm256_setzero_si256()); }
};

// 32s to 24s: shifted with ties to even (Sign 1), enlarged (Sign -1) or kept, then limited.
template <int Sign>
struct Scale32s24s {
    int s;
    EnlargeLanes enlarge;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i v) const {
        if constexpr (Sign > 0) v = round_shift_lanes<kTiesEven>(v, s);
        else if constexpr (Sign < 0) v = enlarge(v);
        return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_set1_epi32(-8388608)), _mm256_set1_epi32(8388607));
    }
};

// 32u to 24u, on unsigned lanes: x * 2^-s rounded with ties to even for 1 <= s <= 32 (Sign
// 1), x * 2^-s for s < 0 (Sign -1), each limited to 2^24 - 1.
template <int Sign>
struct Scale32u24u {
    __m128i count;   // the shift
    __m256i low;     // 2^s - 1 (Sign 1); the largest x that does not saturate (Sign -1)
    __m256i half;    // 2^(s - 1), biased for the signed comparison
    explicit Scale32u24u(int s) {
        if (Sign > 0) {
            count = _mm_cvtsi32_si128(s);
            low = _mm256_set1_epi32(int32_t(s == 32 ? ~0u : (1u << s) - 1));
            half = _mm256_set1_epi32(int32_t((1u << (s - 1)) ^ 0x80000000u));
        } else {
            const int n = -s < 24 ? -s : 24;
            count = _mm_cvtsi32_si128(n);
            low = _mm256_set1_epi32(int32_t((16777215u >> n) ^ 0x80000000u));
            half = _mm256_setzero_si256();
        }
    }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        const __m256i bias = _mm256_set1_epi32(int32_t(0x80000000u));
        const __m256i top = _mm256_set1_epi32(16777215);
        if constexpr (Sign > 0) {
            // Up when the remainder, plus 1 for an odd quotient, exceeds the half.
            const __m256i q = _mm256_srl_epi32(x, count);
            const __m256i rem = _mm256_and_si256(x, low);
            const __m256i odd = _mm256_and_si256(q, _mm256_set1_epi32(1));
            const __m256i up = _mm256_cmpgt_epi32(_mm256_xor_si256(_mm256_add_epi32(rem, odd), bias), half);
            return _mm256_min_epu32(_mm256_sub_epi32(q, up), top);
        } else if constexpr (Sign < 0) {
            const __m256i over = _mm256_cmpgt_epi32(_mm256_xor_si256(x, bias), low);
            return _mm256_blendv_epi8(_mm256_sll_epi32(x, count), top, over);
        } else {
            return _mm256_min_epu32(x, top);
        }
    }
};

// len three-byte zeros (3 * len may pass the 32-bit byte count of the zero fill).
void zero_24bit(uint8_t* dst, int len) {
    const int64_t total = 3 * int64_t(len);
    for (int64_t done = 0; done < total;) {
        const int64_t n = total - done < (int64_t(1) << 30) ? total - done : int64_t(1) << 30;
        qrxsZero_8u(dst + done, int(n));
        done += n;
    }
}

}  // namespace

// ---- widening ----------------------------------------------------------------------------------

Status qrxsConvert_8s16s(const int8_t* src, int16_t* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    simd::elementwise(Widen<int8_t>{}, size_t(len), simd::out(dst), simd::in(src));
    return Success;
}

Status qrxsConvert_16s32s(const int16_t* src, int32_t* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    simd::elementwise(Widen<int16_t>{}, size_t(len), simd::out(dst), simd::in(src));
    return Success;
}

void ownsConvert_24s32s(const uint8_t* src, int32_t* dst, int len) {
    simd::elementwise(Widen24<true>{}, size_t(len), simd::out(dst), In24{src});
}

void ownsConvert_24u32u(const uint8_t* src, uint32_t* dst, int len) {
    simd::elementwise(Widen24<false>{}, size_t(len), simd::out(dst), In24{src});
}

Status qrxsConvert_24s32s(const uint8_t* src, int32_t* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsConvert_24s32s(src, dst, len);
    return Success;
}

Status qrxsConvert_24u32u(const uint8_t* src, uint32_t* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsConvert_24u32u(src, dst, len);
    return Success;
}

// ---- narrowing without scaling -----------------------------------------------------------------

Status qrxsConvert_32s16s(const int32_t* src, int16_t* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    simd::elementwise_wide<2>(Narrow32s16s{}, size_t(len), simd::out(dst), simd::in(src));
    return Success;
}

Status ownsConvert_8s8u(const int8_t* src, uint8_t* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    simd::elementwise(ClampNegative8s{}, size_t(len), simd::out(dst), simd::in(src));
    return Success;
}

// ---- scaled narrowing --------------------------------------------------------------------------

Status ownsConvert_16s8s_Sfs(const int16_t* src, int8_t* dst, int len, int rndMode, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor >= 18) {
        qrxsZero_8u(reinterpret_cast<uint8_t*>(dst), len);
        return Success;
    }
    scale_narrow_kernel<int16_t, int8_t, 8>(src, dst, len, scaleFactor, rounding_of(rndMode));
    return Success;
}

Status ownsConvert_8u8s_Sfs(const uint8_t* src, int8_t* dst, int len, int rndMode, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor >= 9) {
        qrxsZero_8u(reinterpret_cast<uint8_t*>(dst), len);
        return Success;
    }
    scale_narrow_kernel<uint8_t, int8_t, 8>(src, dst, len, scaleFactor, rounding_of(rndMode));
    return Success;
}

Status ownsConvert_32s16s_Sfs(const int32_t* src, int16_t* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor >= 32) {
        qrxsZero_16s(dst, len);
        return Success;
    }
    scale_narrow_kernel<int32_t, int16_t, 16>(src, dst, len, scaleFactor, kTiesEven);
    return Success;
}

Status ownsConvert_32s24s_Sfs(const int32_t* src, uint8_t* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor >= 32) {
        zero_24bit(dst, len);
        return Success;
    }
    const int s = scaleFactor < -23 ? -23 : scaleFactor;
    auto* d = reinterpret_cast<Packed24*>(dst);
    if (s > 0)
        simd::elementwise(Scale32s24s<1>{s, EnlargeLanes(0, 23)}, size_t(len), simd::out(d), simd::in(src));
    else if (s < 0)
        simd::elementwise(Scale32s24s<-1>{s, EnlargeLanes(-s, 23)}, size_t(len), simd::out(d), simd::in(src));
    else
        simd::elementwise(Scale32s24s<0>{s, EnlargeLanes(0, 23)}, size_t(len), simd::out(d), simd::in(src));
    return Success;
}

Status ownsConvert_32u24u_Sfs(const uint32_t* src, uint8_t* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor >= 33) {
        zero_24bit(dst, len);
        return Success;
    }
    auto* d = reinterpret_cast<Packed24*>(dst);
    if (scaleFactor > 0)
        simd::elementwise(Scale32u24u<1>(scaleFactor), size_t(len), simd::out(d), simd::in(src));
    else if (scaleFactor < 0)
        simd::elementwise(Scale32u24u<-1>(scaleFactor), size_t(len), simd::out(d), simd::in(src));
    else
        simd::elementwise(Scale32u24u<0>(scaleFactor), size_t(len), simd::out(d), simd::in(src));
    return Success;
}

Status ownsConvert_64s32s_Sfs(const int64_t* src, int32_t* dst, int len, int rndMode, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // Every scale factor follows the exact rule; from 65 on every result is 0 (at 64 only
    // -2^63 with ties away from zero gives -1).
    const Rounding r = rounding_of(rndMode);
    if (scaleFactor >= 0 && scaleFactor <= 63 && (r != kTiesAway || scaleFactor == 0)) {
        if (r == kTowardZero)
            s64_to_s32<kTowardZero>(src, dst, len, scaleFactor);
        else
            s64_to_s32<kTiesEven>(src, dst, len, scaleFactor);
        return Success;
    }
    for (int i = 0; i < len; ++i)
        dst[i] = int32_t(scale_narrow(src[i], scaleFactor, r, -2147483648ll, 2147483647ll));
    return Success;
}

// The exports: the routines of the scaled forms repeat the checks themselves.
Status qrxsConvert_8s8u(const int8_t* src, uint8_t* dst, int len) { return ownsConvert_8s8u(src, dst, len); }

Status qrxsConvert_16s8s_Sfs(const int16_t* src, int8_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    return ownsConvert_16s8s_Sfs(src, dst, len, round_mode_value(rndMode), scaleFactor);
}

Status qrxsConvert_8u8s_Sfs(const uint8_t* src, int8_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    return ownsConvert_8u8s_Sfs(src, dst, len, round_mode_value(rndMode), scaleFactor);
}

Status qrxsConvert_32s16s_Sfs(const int32_t* src, int16_t* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return ownsConvert_32s16s_Sfs(src, dst, len, scaleFactor);
}

Status qrxsConvert_32s24s_Sfs(const int32_t* src, uint8_t* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return ownsConvert_32s24s_Sfs(src, dst, len, scaleFactor);
}

Status qrxsConvert_32u24u_Sfs(const uint32_t* src, uint8_t* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return ownsConvert_32u24u_Sfs(src, dst, len, scaleFactor);
}

Status qrxsConvert_64s32s_Sfs(const int64_t* src, int32_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return ownsConvert_64s32s_Sfs(src, dst, len, round_mode_value(rndMode), scaleFactor);
}

}  // namespace qrxs
