// Half-precision conversion. Every conversion has two paths: one on the processor's F16C
// instructions, used only when ownGetFeature reports them (asked on every call), and one of
// integer and single-precision vector operations. Both give the same results for every input.
#include <immintrin.h>

#include <cstring>

#include "convert/convert.h"
#include "frame/fpenv.h"
#include "qrxcore.h"
#include "simd/fpstate_fields.h"

#define QRXS_F16C __attribute__((target("f16c")))

namespace qrxs {
namespace {

inline bool have_f16c() { return ownGetFeature(QRX_FEATURE_F16C) != 0; }

inline __m256i load8_u16(const uint16_t* p) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Eight 32-bit lanes holding values 0..65535 (or saturated to 16 bits) stored as 16-bit words.
inline void store8_u16(uint16_t* p, __m256i v) {
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
}

inline void store8_i16(int16_t* p, __m256i v) {
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(v, v), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
}

// ---- half to single without F16C --------------------------------------------------------------
// The exponent and fraction move into place and the exponent is rebiased by integer addition
// (twice for infinities and NaNs, which are quieted); a denormal half, f * 2^-24, is converted
// from its integer fraction and scaled by 2^-24, a product that is exact and normal. Nothing
// depends on the MXCSR (denormals-are-zero and flush-to-zero included).
inline __m256i soft_half_to_single(__m256i h) {
    const __m256i em = _mm256_and_si256(h, _mm256_set1_epi32(0x7fff));
    __m256i r = _mm256_add_epi32(_mm256_slli_epi32(em, 13), _mm256_set1_epi32(112 << 23));
    const __m256i special = _mm256_cmpgt_epi32(em, _mm256_set1_epi32(0x7bff));
    const __m256i nan = _mm256_cmpgt_epi32(em, _mm256_set1_epi32(0x7c00));
    r = _mm256_add_epi32(r, _mm256_and_si256(special, _mm256_set1_epi32(112 << 23)));
    r = _mm256_or_si256(r, _mm256_and_si256(nan, _mm256_set1_epi32(0x00400000)));
    const __m256i denormal = _mm256_cmpgt_epi32(_mm256_set1_epi32(0x0400), em);
    const __m256 d = _mm256_mul_ps(_mm256_cvtepi32_ps(em), _mm256_set1_ps(0x1p-24f));
    r = _mm256_blendv_epi8(r, _mm256_castps_si256(d), denormal);
    return _mm256_or_si256(r, _mm256_slli_epi32(_mm256_and_si256(h, _mm256_set1_epi32(0x8000)), 16));
}

inline uint32_t soft_half_to_single(uint32_t h) {
    const uint32_t em = h & 0x7fff;
    uint32_t r;
    if (em < 0x0400) {
        const float d = float(int(em)) * 0x1p-24f;
        std::memcpy(&r, &d, 4);
    } else {
        r = (em << 13) + (112u << 23);
        if (em >= 0x7c00) r += 112u << 23;
        if (em > 0x7c00) r |= 0x00400000;
    }
    return r | (h & 0x8000) << 16;
}

// ---- single to half without F16C --------------------------------------------------------------
// Works on the magnitude a of the single's bits. Normal half results round by integer
// arithmetic (adding 0xfff plus the lowest kept bit rounds to nearest with ties to even);
// results below 2^-14 come from adding 0.5 in single precision, which rounds the value once to
// a multiple of 2^-24 in the MXCSR mode (the caller of the kernel sets it); a NaN keeps its sign
// and top fraction bits and is quieted; toward zero, finite values from 65504 on give 65504.
template <bool Nearest>
inline __m256i soft_single_to_half(__m256i x) {
    const __m256i a = _mm256_and_si256(x, _mm256_set1_epi32(0x7fffffff));
    const __m256i sign = _mm256_and_si256(_mm256_srli_epi32(x, 16), _mm256_set1_epi32(0x8000));
    const __m256i rebiased = _mm256_sub_epi32(a, _mm256_set1_epi32(0x38000000));
    __m256i r;
    if (Nearest) {
        const __m256i lsb = _mm256_and_si256(_mm256_srli_epi32(a, 13), _mm256_set1_epi32(1));
        r = _mm256_srli_epi32(_mm256_add_epi32(rebiased, _mm256_add_epi32(lsb, _mm256_set1_epi32(0xfff))), 13);
    } else {
        r = _mm256_srli_epi32(rebiased, 13);
    }
    // The small ones: the addition sees at most 2^-14, never a NaN.
    const __m256i small_in = _mm256_min_epu32(a, _mm256_set1_epi32(0x38800000));
    const __m256 sum = _mm256_add_ps(_mm256_castsi256_ps(small_in), _mm256_set1_ps(0.5f));
    const __m256i small = _mm256_sub_epi32(_mm256_castps_si256(sum), _mm256_set1_epi32(0x3f000000));
    r = _mm256_blendv_epi8(r, small, _mm256_cmpgt_epi32(_mm256_set1_epi32(0x38800000), a));
    if (Nearest) {
        r = _mm256_blendv_epi8(r, _mm256_set1_epi32(0x7c00), _mm256_cmpgt_epi32(a, _mm256_set1_epi32(0x477fefff)));
    } else {
        r = _mm256_blendv_epi8(r, _mm256_set1_epi32(0x7bff), _mm256_cmpgt_epi32(a, _mm256_set1_epi32(0x477fdfff)));
        r = _mm256_blendv_epi8(r, _mm256_set1_epi32(0x7c00), _mm256_cmpeq_epi32(a, _mm256_set1_epi32(0x7f800000)));
    }
    const __m256i nan = _mm256_or_si256(_mm256_set1_epi32(0x7e00),
                                        _mm256_and_si256(_mm256_srli_epi32(a, 13), _mm256_set1_epi32(0x1ff)));
    r = _mm256_blendv_epi8(r, nan, _mm256_cmpgt_epi32(a, _mm256_set1_epi32(0x7f800000)));
    return _mm256_or_si256(r, sign);
}

template <bool Nearest>
inline uint16_t soft_single_to_half(uint32_t x) {
    const uint32_t a = x & 0x7fffffff;
    const uint32_t sign = (x >> 16) & 0x8000;
    uint32_t r;
    if (a > 0x7f800000) {
        r = 0x7e00 | ((a >> 13) & 0x1ff);
    } else if (a == 0x7f800000) {
        r = 0x7c00;
    } else if (Nearest ? a >= 0x477ff000 : a >= 0x477fe000) {
        r = Nearest ? 0x7c00 : 0x7bff;
    } else if (a >= 0x38800000) {
        r = Nearest ? (a - 0x38000000 + 0xfff + ((a >> 13) & 1)) >> 13 : (a - 0x38000000) >> 13;
    } else {
        float v;
        std::memcpy(&v, &a, 4);
        v += 0.5f;
        std::memcpy(&r, &v, 4);
        r -= 0x3f000000;
    }
    return uint16_t(r | sign);
}

template <bool Nearest>
void soft_32f16f(const float* src, uint16_t* dst, int len) {
    int i = 0;
    for (; i + 8 <= len; i += 8)
        store8_u16(dst + i, soft_single_to_half<Nearest>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i))));
    for (; i < len; ++i) {
        uint32_t x;
        std::memcpy(&x, src + i, 4);
        dst[i] = soft_single_to_half<Nearest>(x);
    }
}

template <bool Nearest>
void soft_16s16f(const int16_t* src, uint16_t* dst, int len) {
    // Integers are exact in single precision and never below 2^-14 unless zero, for which the
    // addition of 0.5 is exact in every rounding mode: no MXCSR setting is needed.
    int i = 0;
    for (; i + 8 <= len; i += 8) {
        const __m256i v = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        store8_u16(dst + i, soft_single_to_half<Nearest>(_mm256_castps_si256(_mm256_cvtepi32_ps(v))));
    }
    for (; i < len; ++i) {
        const float f = float(src[i]);
        uint32_t x;
        std::memcpy(&x, &f, 4);
        dst[i] = soft_single_to_half<Nearest>(x);
    }
}

// ---- half to 16s, scale factors from -14 up --------------------------------------------------
// From the exact single of a half (a NaN half made +0 beforehand): scaled by 2^-s (a power of
// two: exact), limited to the 16s range and converted, to nearest under the MXCSR (set by the
// caller) or by truncation. Beyond s = 17 every finite half gives 0, so s is limited to 20,
// where infinities still saturate by their sign.
struct HalfToIntScale {
    __m256 factor;
    bool scaled;
    explicit HalfToIntScale(int scaleFactor) {
        const int s = scaleFactor < 20 ? scaleFactor : 20;
        scaled = s != 0;
        factor = _mm256_castsi256_ps(_mm256_set1_epi32((127 - s) << 23));
    }
};

inline __m256i half_nan_to_zero(__m256i h) {
    const __m256i em = _mm256_and_si256(h, _mm256_set1_epi32(0x7fff));
    return _mm256_andnot_si256(_mm256_cmpgt_epi32(em, _mm256_set1_epi32(0x7c00)), h);
}

inline uint32_t half_nan_to_zero(uint32_t h) { return (h & 0x7fff) > 0x7c00 ? 0 : h; }

inline __m256i single_to_16s_lanes(__m256 v, const HalfToIntScale& sc, bool nearest) {
    if (sc.scaled) v = _mm256_mul_ps(v, sc.factor);
    v = _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(-32768.0f)), _mm256_set1_ps(32767.0f));
    return nearest ? _mm256_cvtps_epi32(v) : _mm256_cvttps_epi32(v);
}

inline int16_t single_to_16s(float v, const HalfToIntScale& sc, bool nearest) {
    if (sc.scaled) v *= _mm256_cvtss_f32(sc.factor);
    const __m128 c = _mm_min_ss(_mm_max_ss(_mm_set_ss(v), _mm_set_ss(-32768.0f)), _mm_set_ss(32767.0f));
    return int16_t(nearest ? _mm_cvtss_si32(c) : _mm_cvttss_si32(c));
}

// scaleFactor below -14, one element at a time in integers: the value m * 2^(e - scaleFactor)
// of a finite half is shifted and rounded exactly; NaN gives 0, infinities saturate.
int16_t half_to_16s_integer(uint16_t h, int nearest, int scaleFactor) {
    const int neg = h >> 15;
    const uint32_t exp = (h >> 10) & 0x1f;
    const uint32_t frac = h & 0x3ff;
    if (exp == 31) return frac != 0 ? 0 : neg ? -32768 : 32767;
    const uint32_t m = exp == 0 ? frac : frac + 1024;
    if (m == 0) return 0;
    const int64_t d = int64_t(exp == 0 ? 1 : int(exp)) - 25 - int64_t(scaleFactor);  // value = m * 2^d
    uint32_t mag;
    if (d >= 0) {
        if (d > 15 || (m << d) > 32767u + uint32_t(neg)) return neg ? -32768 : 32767;
        mag = m << d;
    } else if (d < -11) {
        mag = 0;
    } else {
        const int k = int(-d);
        const uint32_t q = m >> k, r = m & ((1u << k) - 1), half = 1u << (k - 1);
        mag = q + (nearest && (r > half || (r == half && (q & 1))) ? 1 : 0);
    }
    return int16_t(neg ? -int32_t(mag) : int32_t(mag));
}

}  // namespace

// ---- F16C paths ---------------------------------------------------------------------------------

QRXS_F16C void ownsConvert_F16C_16f32f(const uint16_t* src, float* dst, int len) {
    int i = 0;
    const int head = peel_count(dst, len, 16);
    for (; i < head; ++i) dst[i] = _cvtsh_ss(src[i]);
    for (; i + 16 <= len; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 8));
        _mm256_storeu_ps(dst + i, _mm256_cvtph_ps(a));
        _mm256_storeu_ps(dst + i + 8, _mm256_cvtph_ps(b));
    }
    for (; i < len; ++i) dst[i] = _cvtsh_ss(src[i]);
}

template <int Imm>
QRXS_F16C void f16c_32f16f(const float* src, uint16_t* dst, int len) {
    int i = 0;
    const int head = peel_count(dst, len, 32);
    for (; i < head; ++i) dst[i] = _cvtss_sh(src[i], Imm);
    for (; i + 16 <= len; i += 16) {
        const __m128i a = _mm256_cvtps_ph(_mm256_loadu_ps(src + i), Imm);
        const __m128i b = _mm256_cvtps_ph(_mm256_loadu_ps(src + i + 8), Imm);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1));
    }
    for (; i < len; ++i) dst[i] = _cvtss_sh(src[i], Imm);
}

QRXS_F16C void ownsConvert_F16C_32f16f(const float* src, uint16_t* dst, int len, int nearest) {
    if (nearest == 1)
        f16c_32f16f<_MM_FROUND_TO_NEAREST_INT>(src, dst, len);
    else
        f16c_32f16f<_MM_FROUND_TO_ZERO>(src, dst, len);
}

template <int Imm>
QRXS_F16C void f16c_16s16f(const int16_t* src, uint16_t* dst, int len) {
    int i = 0;
    for (; i + 8 <= len; i += 8) {
        const __m256i v = _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm256_cvtps_ph(_mm256_cvtepi32_ps(v), Imm));
    }
    for (; i < len; ++i) dst[i] = _cvtss_sh(float(src[i]), Imm);
}

QRXS_F16C void ownsConvert_F16C_16s16f(const int16_t* src, uint16_t* dst, int len, int nearest) {
    if (nearest == 1)
        f16c_16s16f<_MM_FROUND_TO_NEAREST_INT>(src, dst, len);
    else
        f16c_16s16f<_MM_FROUND_TO_ZERO>(src, dst, len);
}

QRXS_F16C void ownsConvert_F16C_16f16s_Sfs(const uint16_t* src, int16_t* dst, int len, int nearest,
                                           int scaleFactor) {
    const HalfToIntScale sc(scaleFactor);
    const bool near = nearest == 1;
    int i = 0;
    for (; i + 8 <= len; i += 8) {
        const __m256i h = half_nan_to_zero(load8_u16(src + i));
        const __m256i h16 = _mm256_packus_epi32(h, _mm256_setzero_si256());
        const __m256 v = _mm256_cvtph_ps(_mm256_castsi256_si128(_mm256_permute4x64_epi64(h16, 0x08)));
        store8_i16(dst + i, single_to_16s_lanes(v, sc, near));
    }
    for (; i < len; ++i) dst[i] = single_to_16s(_cvtsh_ss(uint16_t(half_nan_to_zero(src[i]))), sc, near);
}

// ---- software paths -----------------------------------------------------------------------------

void ownsConvert_Soft_16f32f(const uint16_t* src, float* dst, int len) {
    int i = 0;
    for (; i + 8 <= len; i += 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), soft_half_to_single(load8_u16(src + i)));
    for (; i < len; ++i) {
        const uint32_t r = soft_half_to_single(uint32_t(src[i]));
        std::memcpy(dst + i, &r, 4);
    }
}

void ownsConvert_Soft_32f16f(const float* src, uint16_t* dst, int len, int nearest) {
    if (nearest == 1)
        soft_32f16f<true>(src, dst, len);
    else
        soft_32f16f<false>(src, dst, len);
}

void ownsConvert_Soft_16s16f(const int16_t* src, uint16_t* dst, int len, int nearest) {
    if (nearest == 1)
        soft_16s16f<true>(src, dst, len);
    else
        soft_16s16f<false>(src, dst, len);
}

void ownsConvert_Soft_16f16s_Sfs(const uint16_t* src, int16_t* dst, int len, int nearest, int scaleFactor) {
    const HalfToIntScale sc(scaleFactor);
    const bool near = nearest == 1;
    int i = 0;
    for (; i + 8 <= len; i += 8) {
        const __m256i v = soft_half_to_single(half_nan_to_zero(load8_u16(src + i)));
        store8_i16(dst + i, single_to_16s_lanes(_mm256_castsi256_ps(v), sc, near));
    }
    for (; i < len; ++i) {
        const uint32_t b = soft_half_to_single(half_nan_to_zero(src[i]));
        float v;
        std::memcpy(&v, &b, 4);
        dst[i] = single_to_16s(v, sc, near);
    }
}

// ---- choice of path and floating-point environment ----------------------------------------------

void ownsConvert_32f16f(const float* src, uint16_t* dst, int len, int nearest) {
    if (have_f16c()) {
        ownsConvert_F16C_32f16f(src, dst, len, nearest);
        return;
    }
    // The software kernel rounds its small results in the MXCSR mode: nearest or toward zero
    // as asked, flush-to-zero off.
    const MxcsrFieldsGuard fp(nearest == 1 ? 0u : kMxcsrRoundToZero, kMxcsrRounding | kMxcsrFlushToZero);
    ownsConvert_Soft_32f16f(src, dst, len, nearest);
}

void ownsConvert_16f16s_Sfs(const uint16_t* src, int16_t* dst, int len, int nearest, int scaleFactor) {
    if (scaleFactor < -14) {
        for (int i = 0; i < len; ++i) dst[i] = half_to_16s_integer(src[i], nearest, scaleFactor);
        return;
    }
    const bool f16c = have_f16c();
    // Both paths convert to nearest under the MXCSR rounding field; toward zero truncates.
    const RoundingFieldGuard<FieldRestore::Whole> fp(0, nearest == 1);
    if (f16c)
        ownsConvert_F16C_16f16s_Sfs(src, dst, len, nearest, scaleFactor);
    else
        ownsConvert_Soft_16f16s_Sfs(src, dst, len, nearest, scaleFactor);
}

// ---- exported ------------------------------------------------------------------------------------

Status qrxsConvert_16f32f(const uint16_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (have_f16c())
        ownsConvert_F16C_16f32f(src, dst, len);
    else
        ownsConvert_Soft_16f32f(src, dst, len);
    return Success;
}

Status qrxsConvert_32f16f(const float* src, uint16_t* dst, int len, qrxsRoundMode rndMode) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const int mode = round_mode_value(rndMode);
    if (mode == 2) return ErrRoundMode;
    ownsConvert_32f16f(src, dst, len, mode == 1 ? 1 : 0);
    return Success;
}

Status qrxsConvert_16s16f(const int16_t* src, uint16_t* dst, int len, qrxsRoundMode rndMode) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const int mode = round_mode_value(rndMode);
    if (mode == 2) return ErrRoundMode;
    if (have_f16c())
        ownsConvert_F16C_16s16f(src, dst, len, mode);
    else
        ownsConvert_Soft_16s16f(src, dst, len, mode == 1 ? 1 : 0);
    return Success;
}

Status qrxsConvert_16f16s_Sfs(const uint16_t* src, int16_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const int mode = round_mode_value(rndMode);
    if (mode == 2) return ErrRoundMode;
    ownsConvert_16f16s_Sfs(src, dst, len, mode == 1 ? 1 : 0, scaleFactor);
    return Success;
}

}  // namespace qrxs
