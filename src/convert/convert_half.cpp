// Half-precision conversion. Every conversion has two paths: one on the processor's F16C
// instructions, used only when ownGetFeature reports them (asked on every call), and one of
// integer and single-precision vector operations. Both give the same results for every input.
// The F16C kernels are in convert_half_f16c.cpp, the one file compiled for F16C; this file
// holds the others, the choice between them and the exports.
#include <immintrin.h>

#include <cstring>

#include "convert/convert.h"
#include "convert/half.h"
#include "frame/fpenv.h"
#include "qrxcore.h"
#include "simd/elementwise.h"
#include "simd/elementwise_wide.h"
#include "simd/fpstate_fields.h"

namespace qrxs {
namespace {

inline bool have_f16c() { return ownGetFeature(QRX_FEATURE_F16C) != 0; }

// ---- half to single without F16C --------------------------------------------------------------
// The exponent and fraction move into place and the exponent is rebiased by integer addition
// (twice for infinities and NaNs, which are quieted); a denormal half, f * 2^-24, is converted
// from its integer fraction and scaled by 2^-24, a product that is exact and normal. Nothing
// depends on the MXCSR (denormals-are-zero and flush-to-zero included).
QRXS_ALWAYS_INLINE __m256i soft_half_to_single(__m256i h) {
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

// ---- single to half without F16C --------------------------------------------------------------
// Works on the magnitude a of the single's bits. Normal half results round by integer
// arithmetic (adding 0xfff plus the lowest kept bit rounds to nearest with ties to even);
// results below 2^-14 come from adding 0.5 in single precision, which rounds the value once to
// a multiple of 2^-24 in the MXCSR mode (the caller of the kernel sets it); a NaN keeps its sign
// and top fraction bits and is quieted; toward zero, finite values from 65504 on give 65504.
template <bool Nearest>
QRXS_ALWAYS_INLINE __m256i soft_single_to_half(__m256i x) {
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

// ---- the kernels --------------------------------------------------------------------------------

struct SoftHalfToSingle {  // 8 halves in, 8 singles out
    QRXS_ALWAYS_INLINE __m256i operator()(__m128i h) const { return soft_half_to_single(_mm256_cvtepu16_epi32(h)); }
};

template <bool Nearest>
struct SoftSingleToHalf {  // 8 single bit patterns in, 8 halves out; two blocks fill a register
    QRXS_ALWAYS_INLINE __m128i operator()(__m256i x) const { return pack8_u16(soft_single_to_half<Nearest>(x)); }
    QRXS_ALWAYS_INLINE __m256i wide(__m256i a, __m256i b) const {
        return pack16_u16(soft_single_to_half<Nearest>(a), soft_single_to_half<Nearest>(b));
    }
};

// Integers are exact in single precision and never below 2^-14 unless zero, for which the
// addition of 0.5 is exact in every rounding mode: no MXCSR setting is needed.
template <bool Nearest>
struct SoftIntToHalf {  // 16 integers in, 16 halves out
    QRXS_ALWAYS_INLINE static __m256i half(__m128i v) {
        return soft_single_to_half<Nearest>(_mm256_castps_si256(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(v))));
    }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i v) const {
        return pack16_u16(half(_mm256_castsi256_si128(v)), half(_mm256_extracti128_si256(v, 1)));
    }
};

struct SoftHalfToInt {  // 16 halves in, 16 integers out
    HalfToIntScale sc;
    QRXS_ALWAYS_INLINE __m256i lanes(__m128i h) const {
        return sc.lanes(_mm256_castsi256_ps(soft_half_to_single(_mm256_cvtepu16_epi32(h))));
    }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i h) const {
        const __m256i q = half_nan_to_zero16(h);
        return pack16_i16(lanes(_mm256_castsi256_si128(q)), lanes(_mm256_extracti128_si256(q, 1)));
    }
};

// scaleFactor below -14, exactly in integers: a finite half is m * 2^(e - 25) (e the exponent
// field, 1 for denormals), so the result is m * 2^d with d = e - 25 - scaleFactor >= -9,
// shifted left or rounded right by -d (ties to even when nearest); NaN gives 0, infinities
// and every result past the 16s range saturate by the sign. Below -41 every nonzero half
// saturates, so the factor is limited there.
struct HalfToIntExact {
    int scale;       // -scaleFactor - 25, from 16 up
    __m256i up_ok;   // all ones when rounding to nearest, zero when truncating

    HalfToIntExact(int scaleFactor, bool nearest)
        : scale((scaleFactor < -41 ? 41 : -scaleFactor) - 25), up_ok(_mm256_set1_epi32(nearest ? -1 : 0)) {}

    QRXS_ALWAYS_INLINE __m256i lanes(__m128i h16) const {
        const __m256i one = _mm256_set1_epi32(1);
        const __m256i h = _mm256_cvtepu16_epi32(h16);
        const __m256i neg = _mm256_srli_epi32(h, 15);
        const __m256i exp = _mm256_and_si256(_mm256_srli_epi32(h, 10), _mm256_set1_epi32(31));
        const __m256i frac = _mm256_and_si256(h, _mm256_set1_epi32(0x3ff));
        const __m256i normal = _mm256_cmpgt_epi32(exp, _mm256_setzero_si256());
        const __m256i m = _mm256_or_si256(frac, _mm256_and_si256(normal, _mm256_set1_epi32(1024)));
        const __m256i d = _mm256_add_epi32(_mm256_max_epi32(exp, one), _mm256_set1_epi32(scale));
        const __m256i limit = _mm256_add_epi32(_mm256_set1_epi32(32767), neg);
        // d >= 0: m << d, saturating from d = 16 on or past the limit.
        const __m256i left = _mm256_sllv_epi32(m, _mm256_min_epi32(d, _mm256_set1_epi32(16)));
        const __m256i sat = _mm256_or_si256(_mm256_cmpgt_epi32(d, _mm256_set1_epi32(15)), _mm256_cmpgt_epi32(left, limit));
        const __m256i big = _mm256_blendv_epi8(left, limit, sat);
        // d < 0: m >> k for k = -d (1..9), up when the remainder plus an odd quotient passes the half.
        const __m256i k = _mm256_sub_epi32(_mm256_setzero_si256(), d);
        const __m256i q = _mm256_srlv_epi32(m, k);
        const __m256i bit = _mm256_sllv_epi32(one, k);
        const __m256i r = _mm256_and_si256(m, _mm256_sub_epi32(bit, one));
        const __m256i up = _mm256_and_si256(up_ok, _mm256_cmpgt_epi32(_mm256_add_epi32(r, _mm256_and_si256(q, one)),
                                                                      _mm256_srli_epi32(bit, 1)));
        const __m256i small = _mm256_sub_epi32(q, up);
        __m256i mag = _mm256_blendv_epi8(big, small, _mm256_cmpgt_epi32(_mm256_setzero_si256(), d));
        mag = _mm256_andnot_si256(_mm256_cmpeq_epi32(m, _mm256_setzero_si256()), mag);
        // The exponent 31: NaN gives 0, infinity the limit.
        const __m256i special = _mm256_cmpeq_epi32(exp, _mm256_set1_epi32(31));
        const __m256i inf = _mm256_andnot_si256(_mm256_cmpgt_epi32(frac, _mm256_setzero_si256()), limit);
        mag = _mm256_blendv_epi8(mag, inf, special);
        const __m256i sign = _mm256_sub_epi32(_mm256_setzero_si256(), neg);  // all ones when negative
        return _mm256_sub_epi32(_mm256_xor_si256(mag, sign), sign);
    }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i h) const {
        return pack16_i16(lanes(_mm256_castsi256_si128(h)), lanes(_mm256_extracti128_si256(h, 1)));
    }
};

}  // namespace

// ---- software paths -----------------------------------------------------------------------------

void ownsConvert_Soft_16f32f(const uint16_t* src, float* dst, int len) {
    simd::elementwise(SoftHalfToSingle{}, size_t(len), simd::out(dst), simd::in(src));
}

void ownsConvert_Soft_32f16f(const float* src, uint16_t* dst, int len, int nearest) {
    const auto* bits = reinterpret_cast<const uint32_t*>(src);
    if (nearest == 1)
        simd::elementwise_wide<2>(SoftSingleToHalf<true>{}, size_t(len), simd::out(dst), simd::in(bits));
    else
        simd::elementwise_wide<2>(SoftSingleToHalf<false>{}, size_t(len), simd::out(dst), simd::in(bits));
}

void ownsConvert_Soft_16s16f(const int16_t* src, uint16_t* dst, int len, int nearest) {
    if (nearest == 1)
        simd::elementwise(SoftIntToHalf<true>{}, size_t(len), simd::out(dst), simd::in(src));
    else
        simd::elementwise(SoftIntToHalf<false>{}, size_t(len), simd::out(dst), simd::in(src));
}

void ownsConvert_Soft_16f16s_Sfs(const uint16_t* src, int16_t* dst, int len, int nearest, int scaleFactor) {
    simd::elementwise(SoftHalfToInt{HalfToIntScale(scaleFactor, nearest == 1)}, size_t(len), simd::out(dst),
                      simd::in(src));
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
        simd::elementwise(HalfToIntExact(scaleFactor, nearest == 1), size_t(len), simd::out(dst), simd::in(src));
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
