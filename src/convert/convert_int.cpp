// Integer to integer: sign and zero extension, saturating narrowing, and narrowing with a scale
// factor: x * 2^-scaleFactor rounded toward zero (mode 0), to nearest with ties to even (mode
// 1) or with ties away from zero (every other mode), then saturated. All results are exact.
#include <immintrin.h>

#include <type_traits>

#include "convert/convert.h"
#include "frame/memory.h"

namespace qrxs {
namespace {

enum Rounding { kTowardZero = 0, kTiesEven = 1, kTiesAway = 2 };

inline Rounding rounding_of(int mode) { return mode == 0 ? kTowardZero : mode == 1 ? kTiesEven : kTiesAway; }

// a * 2^-s rounded, for an unsigned magnitude a and 1 <= s <= 64.
inline uint64_t round_shift(uint64_t a, int s, Rounding r) {
    const uint64_t q = s == 64 ? 0 : a >> s;
    const uint64_t rem = s == 64 ? a : a & ((uint64_t(1) << s) - 1);
    const uint64_t half = uint64_t(1) << (s - 1);
    switch (r) {
        case kTowardZero: return q;
        case kTiesEven: return q + ((rem > half || (rem == half && (q & 1))) ? 1 : 0);
        default: return q + (rem >= half ? 1 : 0);
    }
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
    const bool neg = x < 0;
    const uint64_t a = neg ? uint64_t(0) - uint64_t(x) : uint64_t(x);
    const uint64_t m = round_shift(a, s, r);
    if (neg) return m > uint64_t(-lo) ? lo : -int64_t(m);
    return m > uint64_t(hi) ? hi : int64_t(m);
}

// ---- vector pieces: 8 lanes of 32 bits -------------------------------------------------------

// x * 2^-s rounded, for 1 <= s <= 31 and |x| <= 2^31 (the magnitude is taken unsigned).
template <Rounding r>
inline __m256i round_shift_lanes(__m256i x, __m128i s, __m256i half_minus_1) {
    const __m256i a = _mm256_abs_epi32(x);
    __m256i m;
    if constexpr (r == kTowardZero) {
        m = _mm256_srl_epi32(a, s);
    } else if constexpr (r == kTiesEven) {
        const __m256i odd = _mm256_and_si256(_mm256_srl_epi32(a, s), _mm256_set1_epi32(1));
        m = _mm256_srl_epi32(_mm256_add_epi32(a, _mm256_add_epi32(half_minus_1, odd)), s);
    } else {
        m = _mm256_srl_epi32(_mm256_add_epi32(a, _mm256_add_epi32(half_minus_1, _mm256_set1_epi32(1))), s);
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

// 32 lanes (four vectors of 8) saturated to 8 bits and stored in element order.
inline void store32_s8(int8_t* p, __m256i a, __m256i b, __m256i c, __m256i d) {
    const __m256i ab = _mm256_packs_epi32(a, b);
    const __m256i cd = _mm256_packs_epi32(c, d);
    const __m256i bytes = _mm256_packs_epi16(ab, cd);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_permutevar8x32_epi32(bytes, order));
}

// 16 lanes (two vectors of 8) saturated to 16 bits and stored in element order.
inline void store16_s16(int16_t* p, __m256i a, __m256i b) {
    const __m256i w = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xd8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), w);
}

template <class T>
inline __m256i load8_as_i32(const T* p) {
    if constexpr (sizeof(T) == 1) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        return std::is_signed_v<T> ? _mm256_cvtepi8_epi32(v) : _mm256_cvtepu8_epi32(v);
    } else if constexpr (sizeof(T) == 2) {
        return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    } else {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
}

// The scaled narrowing of 32 elements per block into 8-bit results (16s8s, 8u8s) or 16 into
// 16-bit results (32s16s): the lanes are computed in 32 bits and saturated by the packs.
template <class S, class D, int Bits, Rounding r>
void scale_narrow_loop(const S* src, D* dst, int len, int s) {
    constexpr int64_t lo = std::is_signed_v<D> ? -(int64_t(1) << (8 * sizeof(D) - 1)) : 0;
    constexpr int64_t hi = std::is_same_v<S, uint8_t> ? 127 : (int64_t(1) << (8 * sizeof(D) - 1)) - 1;
    constexpr int B = sizeof(D) == 1 ? 32 : 16;
    const __m128i sv = _mm_cvtsi32_si128(s > 0 ? s : 0);
    const __m256i hm1 = _mm256_set1_epi32(s > 0 ? int32_t((uint32_t(1) << (s - 1)) - 1) : 0);
    const EnlargeLanes enlarge(s < -64 ? 64 : s < 0 ? -s : 0, Bits);
    auto lanes = [&](__m256i x) {
        if (s > 0) return round_shift_lanes<r>(x, sv, hm1);
        if (s < 0) return enlarge(x);
        return x;
    };
    int i = 0;
    for (; i + B <= len; i += B) {
        if constexpr (sizeof(D) == 1) {
            store32_s8(reinterpret_cast<int8_t*>(dst + i), lanes(load8_as_i32(src + i)), lanes(load8_as_i32(src + i + 8)),
                       lanes(load8_as_i32(src + i + 16)), lanes(load8_as_i32(src + i + 24)));
        } else {
            store16_s16(dst + i, lanes(load8_as_i32(src + i)), lanes(load8_as_i32(src + i + 8)));
        }
    }
    for (; i < len; ++i) dst[i] = D(scale_narrow(src[i], s, r, lo, hi));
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

// Four 64-bit lanes saturated to 32 bits, stored as four 32-bit integers.
inline void store4_sat32(int32_t* p, __m256i v) {
    const __m256i hi = _mm256_set1_epi64x(2147483647), lo = _mm256_set1_epi64x(-2147483648ll);
    v = _mm256_blendv_epi8(v, hi, _mm256_cmpgt_epi64(v, hi));
    v = _mm256_blendv_epi8(v, lo, _mm256_cmpgt_epi64(lo, v));
    const __m256i low_words = _mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(low_words));
}

// 64s to 32s for scale factors 0 to 63, toward zero or ties to even, four elements per step:
// ties to even as floor(x / 2^s) plus the carry of (x mod 2^s) + 2^(s-1) - 1 + (floor & 1),
// toward zero on the magnitude (taken unsigned, so that -2^63 is served); the rest one by one.
template <Rounding r>
void s64_to_s32(const int64_t* src, int32_t* dst, int len, int s) {
    const __m128i sv = _mm_cvtsi32_si128(s);
    const __m256i low = _mm256_set1_epi64x(int64_t((uint64_t(1) << s) - 1));
    const __m256i hm1 = _mm256_set1_epi64x(s > 0 ? int64_t((uint64_t(1) << (s - 1)) - 1) : 0);
    const __m256i one = _mm256_set1_epi64x(1), zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 4 <= len; i += 4) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i v = x;
        if (s > 0) {
            const __m256i neg = _mm256_cmpgt_epi64(zero, x);
            if constexpr (r == kTiesEven) {
                const __m256i q = _mm256_xor_si256(_mm256_srl_epi64(_mm256_xor_si256(x, neg), sv), neg);  // floor
                const __m256i rem = _mm256_and_si256(x, low);
                const __m256i c = _mm256_srl_epi64(_mm256_add_epi64(_mm256_add_epi64(rem, hm1), _mm256_and_si256(q, one)), sv);
                v = _mm256_add_epi64(q, c);
            } else {
                const __m256i a = _mm256_sub_epi64(_mm256_xor_si256(x, neg), neg);
                v = _mm256_sub_epi64(_mm256_xor_si256(_mm256_srl_epi64(a, sv), neg), neg);
            }
        }
        store4_sat32(dst + i, v);
    }
    for (; i < len; ++i) dst[i] = int32_t(scale_narrow(src[i], s, r, -2147483648ll, 2147483647ll));
}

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
    int i = 0;
    for (; i + 32 <= len; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_cvtepi8_epi16(_mm256_castsi256_si128(v)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 16), _mm256_cvtepi8_epi16(_mm256_extracti128_si256(v, 1)));
    }
    for (; i < len; ++i) dst[i] = src[i];
    return Success;
}

Status qrxsConvert_16s32s(const int16_t* src, int32_t* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    int i = 0;
    for (; i + 16 <= len; i += 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_cvtepi16_epi32(_mm256_castsi256_si128(v)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), _mm256_cvtepi16_epi32(_mm256_extracti128_si256(v, 1)));
    }
    for (; i < len; ++i) dst[i] = src[i];
    return Success;
}

void ownsConvert_24s32s(const uint8_t* src, int32_t* dst, int len) {
    int i = 0;
    for (; i + 8 <= len; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_srai_epi32(load8_24bit_high(src + 3 * i), 8));
    for (; i < len; ++i) dst[i] = load_24s(src + 3 * i);
}

void ownsConvert_24u32u(const uint8_t* src, uint32_t* dst, int len) {
    int i = 0;
    for (; i + 8 <= len; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_srli_epi32(load8_24bit_high(src + 3 * i), 8));
    for (; i < len; ++i) dst[i] = load_24u(src + 3 * i);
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
    int i = 0;
    for (; i + 32 <= len; i += 32) {
        store16_s16(dst + i, load8_as_i32(src + i), load8_as_i32(src + i + 8));
        store16_s16(dst + i + 16, load8_as_i32(src + i + 16), load8_as_i32(src + i + 24));
    }
    for (; i < len; ++i) dst[i] = int16_t(src[i] > 32767 ? 32767 : src[i] < -32768 ? -32768 : src[i]);
    return Success;
}

Status ownsConvert_8s8u(const int8_t* src, uint8_t* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    int i = 0;
    for (; i + 32 <= len; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_max_epi8(v, _mm256_setzero_si256()));
    }
    for (; i < len; ++i) dst[i] = uint8_t(src[i] < 0 ? 0 : src[i]);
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
    // Eight elements per step on 32-bit lanes, stored as 24 bytes (with 4 more that the next
    // step rewrites, so the steps stop 10 elements before the end); the rest one by one.
    const int s = scaleFactor < -23 ? -23 : scaleFactor;
    const __m128i sv = _mm_cvtsi32_si128(s > 0 ? s : 0);
    const __m256i hm1 = _mm256_set1_epi32(s > 0 ? int32_t((uint32_t(1) << (s - 1)) - 1) : 0);
    const EnlargeLanes enlarge(s < 0 ? -s : 0, 23);
    const __m256i lo = _mm256_set1_epi32(-8388608), hi = _mm256_set1_epi32(8388607);
    int i = 0;
    for (; i + 10 <= len; i += 8) {
        __m256i v = load8_as_i32(src + i);
        v = s > 0 ? round_shift_lanes<kTiesEven>(v, sv, hm1) : s < 0 ? enlarge(v) : v;
        store8_24(dst + 3 * i, _mm256_min_epi32(_mm256_max_epi32(v, lo), hi));
    }
    for (; i < len; ++i) store_24(dst + 3 * i, uint32_t(scale_narrow(src[i], s, kTiesEven, -8388608, 8388607)));
    return Success;
}

Status ownsConvert_32u24u_Sfs(const uint32_t* src, uint8_t* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor >= 33) {
        zero_24bit(dst, len);
        return Success;
    }
    for (int i = 0; i < len; ++i)
        store_24(dst + 3 * i, uint32_t(scale_narrow(int64_t(src[i]), scaleFactor, kTiesEven, 0, 16777215)));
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
