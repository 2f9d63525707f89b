// The F16C kernels of the half-precision conversions. This is the one file compiled for F16C
// (CMakeLists.txt gives it -mf16c): its kernels and the driver code instantiated for them live
// only here, and run only after the feature test (convert_half.cpp). The kernels are in an
// unnamed namespace, so every instantiation of the driver made for them stays in this file.
#include <immintrin.h>

#include "convert/convert.h"
#include "convert/half.h"
#include "simd/elementwise.h"
#include "simd/elementwise_wide.h"

namespace qrxs {
namespace {

struct HalfToSingle {  // 8 halves in, 8 singles out
    QRXS_ALWAYS_INLINE __m256 operator()(__m128i h) const { return _mm256_cvtph_ps(h); }
};

template <int Imm>
struct SingleToHalf {  // 8 singles in, 8 halves out; two blocks fill a register
    QRXS_ALWAYS_INLINE __m128i operator()(__m256 x) const { return _mm256_cvtps_ph(x, Imm); }
    QRXS_ALWAYS_INLINE __m256i wide(__m256 a, __m256 b) const {
        return join128(_mm256_cvtps_ph(a, Imm), _mm256_cvtps_ph(b, Imm));
    }
};

template <int Imm>
struct IntToHalf {  // integers in, halves out (exact in single, rounded once to half)
    QRXS_ALWAYS_INLINE __m128i operator()(__m128i v) const {  // 8
        return _mm256_cvtps_ph(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(v)), Imm);
    }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i v) const {  // 16
        return join128(operator()(_mm256_castsi256_si128(v)), operator()(_mm256_extracti128_si256(v, 1)));
    }
};
// Long calls in blocks of 8, whose widened lanes fill one register, so that no block is split
// and joined; short ones in blocks of 16, which take fewer loads and stores.
constexpr simd::Policy kIntToHalfLong{.long_from = 0, .block_bytes = 16};
constexpr size_t kIntToHalfLongFrom = 256;

template <int Imm>
void int_to_half(const int16_t* src, uint16_t* dst, size_t n) {
    if (n >= kIntToHalfLongFrom)
        simd::elementwise<kIntToHalfLong>(IntToHalf<Imm>{}, n, simd::out(dst), simd::in(src));
    else
        simd::elementwise(IntToHalf<Imm>{}, n, simd::out(dst), simd::in(src));
}

struct HalfToInt {  // 16 halves in, 16 integers out
    HalfToIntScale sc;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i h) const {
        const __m256i q = half_nan_to_zero16(h);
        const __m256i lo = sc.lanes(_mm256_cvtph_ps(_mm256_castsi256_si128(q)));
        const __m256i hi = sc.lanes(_mm256_cvtph_ps(_mm256_extracti128_si256(q, 1)));
        return pack16_i16(lo, hi);
    }
};

}  // namespace

void ownsConvert_F16C_16f32f(const uint16_t* src, float* dst, int len) {
    simd::elementwise(HalfToSingle{}, size_t(len), simd::out(dst), simd::in(src));
}

void ownsConvert_F16C_32f16f(const float* src, uint16_t* dst, int len, int nearest) {
    if (nearest == 1)
        simd::elementwise_wide<2>(SingleToHalf<_MM_FROUND_TO_NEAREST_INT>{}, size_t(len), simd::out(dst), simd::in(src));
    else
        simd::elementwise_wide<2>(SingleToHalf<_MM_FROUND_TO_ZERO>{}, size_t(len), simd::out(dst), simd::in(src));
}

void ownsConvert_F16C_16s16f(const int16_t* src, uint16_t* dst, int len, int nearest) {
    if (nearest == 1)
        int_to_half<_MM_FROUND_TO_NEAREST_INT>(src, dst, size_t(len));
    else
        int_to_half<_MM_FROUND_TO_ZERO>(src, dst, size_t(len));
}

void ownsConvert_F16C_16f16s_Sfs(const uint16_t* src, int16_t* dst, int len, int nearest, int scaleFactor) {
    simd::elementwise(HalfToInt{HalfToIntScale(scaleFactor, nearest == 1)}, size_t(len), simd::out(dst),
                      simd::in(src));
}

}  // namespace qrxs
