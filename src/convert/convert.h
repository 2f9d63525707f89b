// Type conversion: integer, half, single and double precision, with scale factors and
// rounding modes. Implementations of the exported qrxsConvert_* names and their kernels.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "frame/common.h"
#include "simd/fpstate.h"
#include "simd/vec.h"

namespace qrxs {

// ---- integer to floating point, floating point to floating point --------------------------

// Kernels (len >= 1, valid pointers).
void ownsConvert_24s32f(const uint8_t* src, float* dst, int len);
void ownsConvert_24u32f(const uint8_t* src, float* dst, int len);
void ownsConvert_64s64f(const int64_t* src, double* dst, int len);
void ownsConvert_16s64f_Sfs(const int16_t* src, double* dst, int len, int scaleFactor);

// ---- half precision -------------------------------------------------------------------------

// The two paths of each half conversion (len >= 1). The F16C paths run only where the
// processor offers those instructions; nearest is 1 for ties to even, 0 for toward zero.
void ownsConvert_F16C_16f32f(const uint16_t* src, float* dst, int len);
void ownsConvert_Soft_16f32f(const uint16_t* src, float* dst, int len);
void ownsConvert_F16C_32f16f(const float* src, uint16_t* dst, int len, int nearest);
void ownsConvert_Soft_32f16f(const float* src, uint16_t* dst, int len, int nearest);
void ownsConvert_F16C_16s16f(const int16_t* src, uint16_t* dst, int len, int nearest);
void ownsConvert_Soft_16s16f(const int16_t* src, uint16_t* dst, int len, int nearest);
void ownsConvert_F16C_16f16s_Sfs(const uint16_t* src, int16_t* dst, int len, int nearest, int scaleFactor);
void ownsConvert_Soft_16f16s_Sfs(const uint16_t* src, int16_t* dst, int len, int nearest, int scaleFactor);
// Feature test and floating-point environment around the two paths.
void ownsConvert_32f16f(const float* src, uint16_t* dst, int len, int nearest);
void ownsConvert_16f16s_Sfs(const uint16_t* src, int16_t* dst, int len, int nearest, int scaleFactor);

// ---- integer to integer ---------------------------------------------------------------------

void ownsConvert_24s32s(const uint8_t* src, int32_t* dst, int len);
void ownsConvert_24u32u(const uint8_t* src, uint32_t* dst, int len);
// The scaled and saturating narrowings, each checking its arguments; rndMode 0 toward zero,
// 1 ties to even, any other value ties away from zero.
Status ownsConvert_8s8u(const int8_t* src, uint8_t* dst, int len);
Status ownsConvert_16s8s_Sfs(const int16_t* src, int8_t* dst, int len, int rndMode, int scaleFactor);
Status ownsConvert_8u8s_Sfs(const uint8_t* src, int8_t* dst, int len, int rndMode, int scaleFactor);
Status ownsConvert_32s16s_Sfs(const int32_t* src, int16_t* dst, int len, int scaleFactor);
Status ownsConvert_32s24s_Sfs(const int32_t* src, uint8_t* dst, int len, int scaleFactor);
Status ownsConvert_32u24u_Sfs(const uint32_t* src, uint8_t* dst, int len, int scaleFactor);
Status ownsConvert_64s32s_Sfs(const int64_t* src, int32_t* dst, int len, int rndMode, int scaleFactor);

// ---- single precision to integer ------------------------------------------------------------

// 2^-scaleFactor rounded toward zero to single precision, in all four lanes.
__m128 ownsScaleFactor_32f(int scaleFactor);

// Loops of the 8-, 16- and 32-bit forms (len >= 1). Modes 0 and 1 (roundFlag 0 or 1; any other
// flag writes nothing) and the mode-2 routines of 16s and 32s set the MXCSR for themselves;
// the mode-2 routines of 16u, 8s and 8u expect the rounding field at toward zero.
void ownsConvert_32f8s_Sfs(const float* src, int8_t* dst, int len, int roundFlag, int scaleFactor);
void ownsConvert_32f8u_Sfs(const float* src, uint8_t* dst, int len, int roundFlag, int scaleFactor);
void ownsConvert_32f16s_Sfs(const float* src, int16_t* dst, int len, int roundFlag, int scaleFactor);
void ownsConvert_32f16u_Sfs(const float* src, uint16_t* dst, int len, int roundFlag, int scaleFactor);
void ownsConvert_32f32s_Sfs(const float* src, int32_t* dst, int len, int roundFlag, int scaleFactor);
void ownsConvert_HalfAway_32f8s_Sfs(const float* src, int8_t* dst, int len, int scaleFactor);
void ownsConvert_HalfAway_32f8u_Sfs(const float* src, uint8_t* dst, int len, int scaleFactor);
void ownsConvert_HalfAway_32f16s_Sfs(const float* src, int16_t* dst, int len, int scaleFactor);
void ownsConvert_HalfAway_32f16u_Sfs(const float* src, uint16_t* dst, int len, int scaleFactor);
void ownsConvert_HalfAway_32f32s_Sfs(const float* src, int32_t* dst, int len, int scaleFactor);
// The 24-bit forms, for every length: they repeat the export's checks and return its status.
Status ownsConvert_32f24s_Sfs(const float* src, uint8_t* dst, int len, int scaleFactor);
Status ownsConvert_32f24u_Sfs(const float* src, uint8_t* dst, int len, int scaleFactor);

// ---- double precision to integer ------------------------------------------------------------

// Loops of the 8-, 16- and 32-bit forms (len >= 1): modes 0 and 1 (rndMode 0 or 1; any other
// value writes nothing) and mode 2, ties away from zero, decided exactly. None reads or
// changes the MXCSR or raises an invalid-operation exception.
void ownsConvert_64f8s_Sfs(const double* src, int8_t* dst, int len, int rndMode, int scaleFactor);
void ownsConvert_64f8u_Sfs(const double* src, uint8_t* dst, int len, int rndMode, int scaleFactor);
void ownsConvert_64f16s_Sfs(const double* src, int16_t* dst, int len, int rndMode, int scaleFactor);
void ownsConvert_64f16u_Sfs(const double* src, uint16_t* dst, int len, int rndMode, int scaleFactor);
void ownsConvert_64f32s_Sfs(const double* src, int32_t* dst, int len, int rndMode, int scaleFactor);
void ownsConvert_HalfAway_64f8s_Sfs(const double* src, int8_t* dst, int len, int scaleFactor);
void ownsConvert_HalfAway_64f8u_Sfs(const double* src, uint8_t* dst, int len, int scaleFactor);
void ownsConvert_HalfAway_64f16s_Sfs(const double* src, int16_t* dst, int len, int scaleFactor);
void ownsConvert_HalfAway_64f16u_Sfs(const double* src, uint16_t* dst, int len, int scaleFactor);
void ownsConvert_HalfAway_64f32s_Sfs(const double* src, int32_t* dst, int len, int scaleFactor);
// Modes 0 and 1 of 64f64s (round 1 to nearest even, 0 truncation) in the x87 unit with a
// 64-bit significand; the caller's x87 control word is restored.
void ownsConvert_64f64s_Sfs(const double* src, int64_t* dst, int len, int round, int scaleFactor);

// ---- shared by the conversions --------------------------------------------------------------

// Elements converted one at a time before a vector loop so that the destination becomes
// 32-byte aligned: only for vectors of at least min_len elements whose destination is aligned
// to its element size (otherwise it can never reach 32-byte alignment).
template <class T>
inline int peel_count(const T* dst, int len, int min_len) {
    const auto a = reinterpret_cast<uintptr_t>(dst);
    if (len < min_len || (a % sizeof(T)) != 0) return 0;
    const int n = int(((32 - (a & 31)) & 31) / sizeof(T));
    return n < len ? n : len;
}

// The rounding mode argument as the integer the caller passed (it may lie outside the
// enumeration: every value is accepted).
inline int round_mode_value(qrxsRoundMode m) {
    int v;
    __builtin_memcpy(&v, &m, sizeof v);
    return v;
}

// MXCSR state of one float-to-integer conversion: the conversion rule of the shared guard
// (simd/fpstate.h).
using MxcsrConversionScope = FpGuard<FpRule::Conversion>;

// ---- narrowing of the float-to-integer conversions: 32-bit lanes saturated to D ----------

// Eight 32-bit lanes saturated to D in element order, as the register of eight D (the packs
// saturate 32 to 16 bits, then 16 to 8, signed or unsigned by D).
template <class D>
QRXS_ALWAYS_INLINE auto narrow_lanes8(__m256i v) {
    if constexpr (sizeof(D) == 4) {
        return v;
    } else {
        const __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
        const __m128i w = std::is_signed_v<D> ? _mm_packs_epi32(lo, hi) : _mm_packus_epi32(lo, hi);
        if constexpr (sizeof(D) == 2) return w;
        else return std::is_signed_v<D> ? _mm_packs_epi16(w, w) : _mm_packus_epi16(w, w);
    }
}

// Two or four registers of 32-bit lanes (G = 4 / sizeof(D)) saturated to D in element order,
// one register of results: the same packs, on whole registers.
template <class D>
QRXS_ALWAYS_INLINE __m256i narrow_lanes_wide(__m256i a, __m256i b) {
    static_assert(sizeof(D) == 2);
    const __m256i w = std::is_signed_v<D> ? _mm256_packs_epi32(a, b) : _mm256_packus_epi32(a, b);
    return _mm256_permute4x64_epi64(w, 0xd8);
}
template <class D>
QRXS_ALWAYS_INLINE __m256i narrow_lanes_wide(__m256i a, __m256i b, __m256i c, __m256i d) {
    static_assert(sizeof(D) == 1);
    __m256i w;
    if constexpr (std::is_signed_v<D>)
        w = _mm256_packs_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
    else
        w = _mm256_packus_epi16(_mm256_packus_epi32(a, b), _mm256_packus_epi32(c, d));
    return _mm256_permutevar8x32_epi32(w, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// Four 32-bit lanes saturated to D the same way, in the low bytes.
template <class D>
QRXS_ALWAYS_INLINE __m128i narrow_lanes4(__m128i v) {
    if constexpr (sizeof(D) == 4) {
        return v;
    } else {
        const __m128i w = std::is_signed_v<D> ? _mm_packs_epi32(v, v) : _mm_packus_epi32(v, v);
        if constexpr (sizeof(D) == 2) return w;
        else return std::is_signed_v<D> ? _mm_packs_epi16(w, w) : _mm_packus_epi16(w, w);
    }
}

// Eight packed three-byte elements starting at p, each placed in bits 8..31 of its lane (the
// low byte zero), ready for a right shift by 8. The two loads cover bytes 0..15 and 8..23, so
// nothing beyond the eight elements is read.
inline __m256i load8_24bit_high(const uint8_t* p) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
    const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    const __m256i shuf = _mm256_setr_epi8(                                         //
        -1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11,                       // bytes 0..11
        -1, 4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15);                 // bytes 12..23
    return _mm256_shuffle_epi8(v, shuf);
}

// Eight results as 24 packed bytes: each half shuffled into 12 bytes and stored as 16, the
// extra 4 bytes lying inside the next 8 elements' bytes.
inline void store8_24(uint8_t* p, __m256i v) {
    const __m256i shuf = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    const __m256i b = _mm256_shuffle_epi8(v, shuf);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(b));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 12), _mm256_extracti128_si256(b, 1));
}

inline int32_t load_24s(const uint8_t* p) {
    const uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    return int32_t(u << 8) >> 8;
}
inline uint32_t load_24u(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }
// The low three bytes of v, least significant first.
inline void store_24(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
}

}  // namespace qrxs
