// Single precision to 8-, 16-, 24- and 32-bit integers: x * 2^-scaleFactor rounded toward zero
// (mode 0), to nearest with ties to even (mode 1) or with ties away from zero (every other
// mode; the 24-bit forms always round to nearest even), then saturated. Infinities saturate by
// their sign at every scale factor.
//
// Each conversion runs between MXCSR switches: nearest or toward zero as the mode needs, the
// invalid-operation exception masked, and the caller's register put back afterwards, an
// invalid flag raised by NaN or out-of-range elements included. Short vectors whose scale
// factor has a normal power of two instead round by instructions that name their mode and
// never raise an invalid-operation exception, leaving the MXCSR alone: on some processors
// reading the register costs more than converting a short vector.
#include <immintrin.h>

#include <cstring>
#include <limits>
#include <type_traits>

#include "convert/convert.h"
#include "convert/packed24.h"
#include "frame/bits.h"
#include "frame/fpenv.h"
#include "simd/elementwise.h"
#include "simd/elementwise_wide.h"
#include "simd/fpstate_fields.h"

namespace qrxs {

namespace {

// How the scale factor enters: not at all (scaleFactor 0), as a product, or as a product with
// a factor of zero or below the normal range, where the infinities are kept (they would turn
// into NaNs) so that they still saturate by their sign.
enum class Scale { None, Mul, MulKeepInf };

template <Scale Sc>
inline __m256 scale_lanes(__m256 x, __m256 f) {
    if constexpr (Sc == Scale::None) {
        return x;
    } else {
        const __m256 y = _mm256_mul_ps(x, f);
        if constexpr (Sc == Scale::Mul) return y;
        const __m256 inf = _mm256_castsi256_ps(_mm256_set1_epi32(0x7f800000));
        const __m256 abs = _mm256_and_ps(x, _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff)));
        return _mm256_blendv_ps(y, x, _mm256_cmp_ps(abs, inf, _CMP_EQ_OQ));
    }
}

// Modes for the lane kernels: 0 truncation, 1 nearest (the MXCSR is at nearest), 2 ties away
// from zero (the MXCSR is at toward zero, so that adding 0.5 and truncating rounds exactly).
template <class D, int Mode>
inline __m256i to_int_lanes(__m256 y) {
    const __m256 half_signed = _mm256_or_ps(_mm256_and_ps(y, _mm256_set1_ps(-0.0f)), _mm256_set1_ps(0.5f));
    if constexpr (std::is_same_v<D, int32_t>) {
        // Elements from 2^31 on, +inf and NaNs with a clear sign give 2^31 - 1: their
        // conversion gives 0x80000000, which the mask (compare of the bits with those of
        // 2147483520.0, the largest single below 2^31) turns into 0x7fffffff.
        if constexpr (Mode == 2) y = _mm256_add_ps(y, half_signed);
        const __m256i i = Mode == 1 ? _mm256_cvtps_epi32(y) : _mm256_cvttps_epi32(y);
        const __m256i big = _mm256_cmpgt_epi32(_mm256_castps_si256(y), _mm256_set1_epi32(0x4effffff));
        return _mm256_xor_si256(i, big);
    } else if constexpr (Mode != 2) {
        // Limited from above (a NaN passes the minimum and converts to 0x80000000, saturating
        // to the type's minimum like every value below it).
        constexpr float hi = std::is_same_v<D, int8_t> ? 127.0f : std::is_same_v<D, uint8_t> ? 255.0f
                             : std::is_same_v<D, int16_t> ? 32767.0f : 65535.0f;
        y = _mm256_min_ps(_mm256_set1_ps(hi), y);
        return Mode == 1 ? _mm256_cvtps_epi32(y) : _mm256_cvttps_epi32(y);
    } else if constexpr (std::is_same_v<D, int16_t>) {
        y = _mm256_min_ps(_mm256_set1_ps(32767.0f), y);  // a NaN passes: -32768
        return _mm256_cvttps_epi32(_mm256_add_ps(y, half_signed));
    } else if constexpr (std::is_same_v<D, uint16_t>) {
        y = _mm256_max_ps(y, _mm256_setzero_ps());  // a NaN gives 0
        y = _mm256_min_ps(y, _mm256_set1_ps(65535.0f));
        return _mm256_cvttps_epi32(_mm256_add_ps(y, _mm256_set1_ps(0.5f)));
    } else if constexpr (std::is_same_v<D, int8_t>) {
        y = _mm256_min_ps(y, _mm256_set1_ps(127.0f));  // a NaN gives 127
        const __m256 h = _mm256_or_ps(_mm256_and_ps(y, _mm256_set1_ps(-0.0f)), _mm256_set1_ps(0.5f));
        return _mm256_cvttps_epi32(_mm256_add_ps(y, h));
    } else {
        y = _mm256_min_ps(y, _mm256_set1_ps(255.0f));  // a NaN gives 255
        return _mm256_cvttps_epi32(_mm256_add_ps(y, _mm256_set1_ps(0.5f)));
    }
}

// The same results without the MXCSR, for factors that are normal powers of two (the product
// is exact, or so small that every mode gives 0): a NaN is first made an infinity (of its own
// sign for 32s, negative for the other forms, which give their minimum), the value is limited
// to the range and rounded by an instruction that names its mode, and the conversion of the
// integral result raises nothing. Mode 2 adds one unit of the sign when the fraction dropped by
// truncation is at least one half. The caller's register is neither read nor written, and no
// invalid-operation exception can arise.
inline __m256 round_half_away(__m256 y) {
    const __m256 t = _mm256_round_ps(y, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256 frac = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), _mm256_sub_ps(y, t));
    const __m256 one = _mm256_or_ps(_mm256_and_ps(y, _mm256_set1_ps(-0.0f)), _mm256_set1_ps(1.0f));
    return _mm256_add_ps(t, _mm256_and_ps(_mm256_cmp_ps(frac, _mm256_set1_ps(0.5f), _CMP_GE_OQ), one));
}

template <class D, int Mode, Scale Sc>
inline __m256i exact_int_lanes(__m256 x, __m256 f) {
    constexpr bool s32 = std::is_same_v<D, int32_t>;
    const __m256i xi = _mm256_castps_si256(x);
    const __m256i nan = _mm256_cmpgt_epi32(_mm256_and_si256(xi, _mm256_set1_epi32(0x7fffffff)), _mm256_set1_epi32(0x7f800000));
    const __m256i inf = s32 ? _mm256_and_si256(xi, _mm256_set1_epi32(int32_t(0xff800000u))) : _mm256_set1_epi32(int32_t(0xff800000u));
    __m256 y = scale_lanes<Sc>(_mm256_castsi256_ps(_mm256_blendv_epi8(xi, inf, nan)), f);
    constexpr float lo = s32 ? -2147483648.0f : float(std::numeric_limits<D>::min());
    constexpr float hi = s32 ? 2147483520.0f : float(std::numeric_limits<D>::max());
    __m256 big = _mm256_setzero_ps();
    if constexpr (s32) big = _mm256_cmp_ps(y, _mm256_set1_ps(2147483648.0f), _CMP_GE_OQ);
    y = _mm256_min_ps(_mm256_max_ps(y, _mm256_set1_ps(lo)), _mm256_set1_ps(hi));
    if constexpr (Mode == 0) y = _mm256_round_ps(y, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    if constexpr (Mode == 1) y = _mm256_round_ps(y, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    if constexpr (Mode == 2) y = round_half_away(y);
    const __m256i r = _mm256_cvttps_epi32(y);
    if constexpr (s32) return _mm256_blendv_epi8(r, _mm256_set1_epi32(0x7fffffff), _mm256_castps_si256(big));
    return r;
}

// The conversion kernel: the lane arithmetic, then the packs to D. The driver runs it on whole
// and partial blocks alike, so every position gives the same result; every block reads its
// sources before it writes its (narrower or equal) results: dst may equal src.
template <class D, int Mode, Scale Sc, bool Exact>
struct ToInt {
    float factor;
    QRXS_ALWAYS_INLINE __m256i lanes(__m256 x) const {
        const __m256 f = _mm256_set1_ps(factor);
        if constexpr (Exact)
            return exact_int_lanes<D, Mode, Sc>(x, f);
        else
            return to_int_lanes<D, Mode>(scale_lanes<Sc>(x, f));
    }
    QRXS_ALWAYS_INLINE auto operator()(__m256 x) const { return narrow_lanes8<D>(lanes(x)); }
    // Two blocks to 16-bit results, four to 8-bit ones: one register of each.
    QRXS_ALWAYS_INLINE __m256i wide(__m256 a, __m256 b) const {
        return narrow_lanes_wide<D>(lanes(a), lanes(b));
    }
    QRXS_ALWAYS_INLINE __m256i wide(__m256 a, __m256 b, __m256 c, __m256 d) const {
        return narrow_lanes_wide<D>(lanes(a), lanes(b), lanes(c), lanes(d));
    }
};

// Out of line, so that no conversion moves across the MXCSR switches around it.
template <class D, int Mode, Scale Sc, bool Exact = false>
__attribute__((noinline)) void convert_32f_kernel(const float* src, D* dst, int len, float factor) {
    const ToInt<D, Mode, Sc, Exact> k{factor};
    if constexpr (sizeof(D) == 4)
        simd::elementwise(k, size_t(len), simd::out(dst), simd::in(src));
    else
        simd::elementwise_wide<4 / sizeof(D)>(k, size_t(len), simd::out(dst), simd::in(src));
}

template <class D, int Mode>
void convert_32f_scaled(const float* src, D* dst, int len, int scaleFactor, float factor, bool keep_inf) {
    if (scaleFactor == 0)
        convert_32f_kernel<D, Mode, Scale::None>(src, dst, len, 1.0f);
    else if (keep_inf)
        convert_32f_kernel<D, Mode, Scale::MulKeepInf>(src, dst, len, factor);
    else
        convert_32f_kernel<D, Mode, Scale::Mul>(src, dst, len, factor);
}

// 2^-s for s = scaleFactor limited to [-127, 127]: +0 at 127.
inline float power_factor(int scaleFactor) {
    const int s = scaleFactor < -127 ? -127 : scaleFactor > 127 ? 127 : scaleFactor;
    return f32_from_bits(uint32_t(127 - s) << 23);
}

}  // namespace

// 2^-scaleFactor rounded toward zero to single precision, in all four lanes: a denormal from
// 127 on, +0 from 150 on, the largest finite single from -128 down.
__m128 ownsScaleFactor_32f(int scaleFactor) {
    uint32_t b;
    if (scaleFactor <= -128)
        b = 0x7f7fffff;
    else if (scaleFactor <= 126)
        b = uint32_t(127 - scaleFactor) << 23;
    else if (scaleFactor <= 149)
        b = uint32_t(1) << (149 - scaleFactor);
    else
        b = 0;
    return _mm_castsi128_ps(_mm_set1_epi32(int(b)));
}

namespace {

template <class D, int Mode>
void convert_32f_exact(const float* src, D* dst, int len, int scaleFactor) {
    if (scaleFactor == 0)
        convert_32f_kernel<D, Mode, Scale::None, true>(src, dst, len, 1.0f);
    else
        convert_32f_kernel<D, Mode, Scale::Mul, true>(src, dst, len, power_factor(scaleFactor));
}

// Modes 0 and 1 of every form, mode 2 of 16s and 32s. Short vectors with a scale factor whose
// power of two is a normal single run without the MXCSR; longer ones, where the two reads of
// the register cost little, and the other scale factors (a factor of 0 from 127 on) run with
// the rounding field set by the routine for itself. Both give the same results.
constexpr int kMxcsrFreeBelow = 512;

template <class D>
__attribute__((noinline)) void convert_32f_mxcsr(const float* src, D* dst, int len, int mode, int scaleFactor) {
    const float f = power_factor(scaleFactor);
    const bool keep_inf = scaleFactor >= 127;
    if (mode == 1) {
        MxcsrConversionScope scope(0);
        convert_32f_scaled<D, 1>(src, dst, len, scaleFactor, f, keep_inf);
    } else if (mode == 0) {
        MxcsrConversionScope scope(-1);
        convert_32f_scaled<D, 0>(src, dst, len, scaleFactor, f, keep_inf);
    } else {
        MxcsrConversionScope scope{int(kMxcsrRoundToZero)};
        convert_32f_scaled<D, 2>(src, dst, len, scaleFactor, f, keep_inf);
    }
}

// The short path is kept apart from the one with the MXCSR scope, so that it calls its kernel
// without the other's register saves.
template <class D>
inline void convert_32f_direct(const float* src, D* dst, int len, int mode, int scaleFactor) {
    if (len < kMxcsrFreeBelow && scaleFactor > -127 && scaleFactor < 127) {
        if (mode == 1)
            convert_32f_exact<D, 1>(src, dst, len, scaleFactor);
        else if (mode == 0)
            convert_32f_exact<D, 0>(src, dst, len, scaleFactor);
        else
            convert_32f_exact<D, 2>(src, dst, len, scaleFactor);
        return;
    }
    convert_32f_mxcsr(src, dst, len, mode, scaleFactor);
}

// Mode 2 of 16u, 8s and 8u: the export switches the rounding field to toward zero around the
// routine, which masks the invalid exception for itself; the factor is 2^-scaleFactor rounded
// toward zero.
template <class D>
void convert_32f_half_away(const float* src, D* dst, int len, int scaleFactor) {
    MxcsrConversionScope scope(-1);
    convert_32f_scaled<D, 2>(src, dst, len, scaleFactor, _mm_cvtss_f32(ownsScaleFactor_32f(scaleFactor)),
                             scaleFactor >= 127);
}

}  // namespace

// Modes 0 and 1 (roundFlag 0 truncates, 1 rounds to nearest; any other flag writes nothing)
// and mode 2 of each form.
#define QRXS_CONVERT_32F_ROUTINES(tag, D)                                                              \
    void ownsConvert_32f##tag##_Sfs(const float* src, D* dst, int len, int roundFlag, int scaleFactor) { \
        if (roundFlag == 0 || roundFlag == 1) convert_32f_direct(src, dst, len, roundFlag, scaleFactor);  \
    }
QRXS_CONVERT_32F_ROUTINES(8s, int8_t)
QRXS_CONVERT_32F_ROUTINES(8u, uint8_t)
QRXS_CONVERT_32F_ROUTINES(16s, int16_t)
QRXS_CONVERT_32F_ROUTINES(16u, uint16_t)
QRXS_CONVERT_32F_ROUTINES(32s, int32_t)
#undef QRXS_CONVERT_32F_ROUTINES

void ownsConvert_HalfAway_32f16s_Sfs(const float* src, int16_t* dst, int len, int scaleFactor) {
    convert_32f_direct(src, dst, len, 2, scaleFactor);
}
void ownsConvert_HalfAway_32f32s_Sfs(const float* src, int32_t* dst, int len, int scaleFactor) {
    convert_32f_direct(src, dst, len, 2, scaleFactor);
}
// These three run with the rounding field already toward zero (their exports set it).
void ownsConvert_HalfAway_32f16u_Sfs(const float* src, uint16_t* dst, int len, int scaleFactor) {
    convert_32f_half_away(src, dst, len, scaleFactor);
}
void ownsConvert_HalfAway_32f8s_Sfs(const float* src, int8_t* dst, int len, int scaleFactor) {
    convert_32f_half_away(src, dst, len, scaleFactor);
}
void ownsConvert_HalfAway_32f8u_Sfs(const float* src, uint8_t* dst, int len, int scaleFactor) {
    convert_32f_half_away(src, dst, len, scaleFactor);
}

namespace {

// rndMode 1, then 0; every other value takes the mode-2 routine, for 16u, 8s and 8u between
// two switches of the rounding field.
template <class D, class Routine, class HalfAway>
Status convert_32f_export(const float* src, D* dst, int len, qrxsRoundMode rndMode, int scaleFactor, bool rz_export,
                          Routine routine, HalfAway half_away) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const int mode = round_mode_value(rndMode);
    if (mode == 1 || mode == 0) {
        routine(src, dst, len, mode, scaleFactor);
    } else if (!rz_export) {
        half_away(src, dst, len, scaleFactor);
    } else {
        const RoundingFieldGuard<FieldRestore::Rounding> rz(kMxcsrRoundToZero);
        half_away(src, dst, len, scaleFactor);
    }
    return Success;
}

// ---- 24-bit results -------------------------------------------------------------------------

// Limited to [lo, hi] (a NaN gives lo) and rounded to nearest even under the MXCSR.
template <bool Signed, Scale Sc>
inline __m256i to_24_lanes(__m256 x, __m256 f) {
    const __m256 lo = _mm256_set1_ps(Signed ? -8388608.0f : 0.0f);
    const __m256 hi = _mm256_set1_ps(Signed ? 8388607.0f : 16777215.0f);
    if constexpr (Sc == Scale::MulKeepInf) {
        const __m256 y = _mm256_min_ps(hi, _mm256_max_ps(scale_lanes<Sc>(x, f), lo));
        return _mm256_cvtps_epi32(y);
    } else {
        // Without the MXCSR: a NaN made -inf first (it gives the lower bound), then limited and
        // rounded to nearest even by the instruction's own mode.
        const __m256i xi = _mm256_castps_si256(x);
        const __m256i nan = _mm256_cmpgt_epi32(_mm256_and_si256(xi, _mm256_set1_epi32(0x7fffffff)), _mm256_set1_epi32(0x7f800000));
        const __m256 y0 = _mm256_castsi256_ps(_mm256_blendv_epi8(xi, _mm256_set1_epi32(int32_t(0xff800000u)), nan));
        const __m256 y = _mm256_min_ps(hi, _mm256_max_ps(scale_lanes<Sc>(y0, f), lo));
        return _mm256_cvttps_epi32(_mm256_round_ps(y, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
    }
}

template <bool Signed, Scale Sc>
struct To24 {
    __m256 f;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256 x) const { return to_24_lanes<Signed, Sc>(x, f); }
};

template <bool Signed, Scale Sc>
__attribute__((noinline)) void convert_32f24_kernel(const float* src, uint8_t* dst, int len, float factor) {
    simd::elementwise(To24<Signed, Sc>{_mm256_set1_ps(factor)}, size_t(len),
                      simd::out(reinterpret_cast<Packed24*>(dst)), simd::in(src));
}

template <bool Signed>
Status convert_32f24_export(const float* src, uint8_t* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor == 0) {
        convert_32f24_kernel<Signed, Scale::None>(src, dst, len, 1.0f);
    } else if (scaleFactor >= 127) {
        // The factor 0: infinities are kept, and the conversion runs at nearest with the
        // invalid exception masked.
        MxcsrConversionScope scope(0);
        convert_32f24_kernel<Signed, Scale::MulKeepInf>(src, dst, len, power_factor(scaleFactor));
    } else {
        convert_32f24_kernel<Signed, Scale::Mul>(src, dst, len, power_factor(scaleFactor));
    }
    return Success;
}

}  // namespace

Status qrxsConvert_32f8s_Sfs(const float* src, int8_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    return convert_32f_export(src, dst, len, rndMode, scaleFactor, true, ownsConvert_32f8s_Sfs,
                              ownsConvert_HalfAway_32f8s_Sfs);
}

Status qrxsConvert_32f8u_Sfs(const float* src, uint8_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    return convert_32f_export(src, dst, len, rndMode, scaleFactor, true, ownsConvert_32f8u_Sfs,
                              ownsConvert_HalfAway_32f8u_Sfs);
}

Status qrxsConvert_32f16s_Sfs(const float* src, int16_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    return convert_32f_export(src, dst, len, rndMode, scaleFactor, false, ownsConvert_32f16s_Sfs,
                              ownsConvert_HalfAway_32f16s_Sfs);
}

Status qrxsConvert_32f16u_Sfs(const float* src, uint16_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    return convert_32f_export(src, dst, len, rndMode, scaleFactor, true, ownsConvert_32f16u_Sfs,
                              ownsConvert_HalfAway_32f16u_Sfs);
}

Status qrxsConvert_32f32s_Sfs(const float* src, int32_t* dst, int len, qrxsRoundMode rndMode, int scaleFactor) {
    return convert_32f_export(src, dst, len, rndMode, scaleFactor, false, ownsConvert_32f32s_Sfs,
                              ownsConvert_HalfAway_32f32s_Sfs);
}

// One routine serves every length of the 24-bit forms.
Status ownsConvert_32f24s_Sfs(const float* src, uint8_t* dst, int len, int scaleFactor) {
    return convert_32f24_export<true>(src, dst, len, scaleFactor);
}

Status ownsConvert_32f24u_Sfs(const float* src, uint8_t* dst, int len, int scaleFactor) {
    return convert_32f24_export<false>(src, dst, len, scaleFactor);
}

Status qrxsConvert_32f24s_Sfs(const float* src, uint8_t* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return ownsConvert_32f24s_Sfs(src, dst, len, scaleFactor);
}

Status qrxsConvert_32f24u_Sfs(const float* src, uint8_t* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return ownsConvert_32f24u_Sfs(src, dst, len, scaleFactor);
}

}  // namespace qrxs
