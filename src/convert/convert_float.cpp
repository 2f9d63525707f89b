// Integer to floating point and floating point to floating point.
//
// The widenings from 8, 16 and 24 bits (and from 32 bits to double) are exact; 32s to 32f and
// 64f to 32f round in the caller's MXCSR mode, 64s to 64f under the caller's x87 rounding
// control. No routine here changes the MXCSR.
#include <immintrin.h>

#include <cstring>

#include "convert/convert.h"
#include "frame/bits.h"
#include "frame/fpenv.h"

namespace qrxs {
namespace {

// Runs scalar(i) for the peeled head, block(i) for whole blocks of B elements, scalar(i) for the rest.
template <int B, class Block, class Scalar>
inline void run_loop(int len, int head, Block block, Scalar scalar) {
    int i = 0;
    for (; i < head; ++i) scalar(i);
    for (; i + B <= len; i += B) block(i);
    for (; i < len; ++i) scalar(i);
}

// Eight elements loaded and sign- or zero-extended to 32-bit lanes (function objects, so that
// the loops below inline them).
struct Load8 {
    __m256i operator()(const int8_t* p) const {
        return _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    }
    __m256i operator()(const uint8_t* p) const {
        return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    }
    __m256i operator()(const int16_t* p) const {
        return _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    __m256i operator()(const uint16_t* p) const {
        return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    }
    __m256i operator()(const int32_t* p) const { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
};
constexpr Load8 load8;

// Widens 16 integers per block into single precision with load(p) giving 8 lanes of 32 bits.
template <class S, class Load>
inline void widen_to_32f(const S* src, float* dst, int len, Load load) {
    run_loop<16>(
        len, peel_count(dst, len, 29),
        [&](int i) {
            const __m256 a = _mm256_cvtepi32_ps(load(src + i));
            const __m256 b = _mm256_cvtepi32_ps(load(src + i + 8));
            _mm256_storeu_ps(dst + i, a);
            _mm256_storeu_ps(dst + i + 8, b);
        },
        [&](int i) { dst[i] = float(src[i]); });
}

// Widens 16 integers per block into single precision scaled by f (one rounding, the product's).
template <class S, class Load>
inline void widen_to_32f_scaled(const S* src, float* dst, int len, float f, Load load) {
    const __m256 vf = _mm256_set1_ps(f);
    run_loop<16>(
        len, peel_count(dst, len, 29),
        [&](int i) {
            const __m256 a = _mm256_mul_ps(_mm256_cvtepi32_ps(load(src + i)), vf);
            const __m256 b = _mm256_mul_ps(_mm256_cvtepi32_ps(load(src + i + 8)), vf);
            _mm256_storeu_ps(dst + i, a);
            _mm256_storeu_ps(dst + i + 8, b);
        },
        [&](int i) { dst[i] = float(src[i]) * f; });
}

// 16 elements of 32-bit integers per block into double precision, scaled by f (1.0 for none:
// every product is exact).
template <bool scaled>
inline void widen_32s_to_64f(const int32_t* src, double* dst, int len, int head, double f) {
    const __m256d vf = _mm256_set1_pd(f);
    run_loop<16>(
        len, head,
        [&](int i) {
            #pragma GCC unroll 8
            for (int j = 0; j < 16; j += 4) {
                __m256d v = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + j)));
                if constexpr (scaled) v = _mm256_mul_pd(v, vf);
                _mm256_storeu_pd(dst + i + j, v);
            }
        },
        [&](int i) {
            if constexpr (scaled)
                dst[i] = double(src[i]) * f;
            else
                dst[i] = double(src[i]);
        });
}

inline int clamp_int(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace

Status qrxsConvert_8s32f(const int8_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    widen_to_32f(src, dst, len, load8);
    return Success;
}

Status qrxsConvert_8u32f(const uint8_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    widen_to_32f(src, dst, len, load8);
    return Success;
}

Status qrxsConvert_16s32f(const int16_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    widen_to_32f(src, dst, len, load8);
    return Success;
}

Status qrxsConvert_16u32f(const uint16_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    widen_to_32f(src, dst, len, load8);
    return Success;
}

void ownsConvert_24s32f(const uint8_t* src, float* dst, int len) {
    run_loop<8>(
        len, 0,
        [&](int i) {
            const __m256i v = _mm256_srai_epi32(load8_24bit_high(src + 3 * i), 8);
            _mm256_storeu_ps(dst + i, _mm256_cvtepi32_ps(v));
        },
        [&](int i) { dst[i] = float(load_24s(src + 3 * i)); });
}

void ownsConvert_24u32f(const uint8_t* src, float* dst, int len) {
    run_loop<8>(
        len, 0,
        [&](int i) {
            const __m256i v = _mm256_srli_epi32(load8_24bit_high(src + 3 * i), 8);
            _mm256_storeu_ps(dst + i, _mm256_cvtepi32_ps(v));
        },
        [&](int i) { dst[i] = float(load_24u(src + 3 * i)); });
}

Status qrxsConvert_24s32f(const uint8_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsConvert_24s32f(src, dst, len);
    return Success;
}

Status qrxsConvert_24u32f(const uint8_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsConvert_24u32f(src, dst, len);
    return Success;
}

Status qrxsConvert_32s32f(const int32_t* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    run_loop<32>(
        len, peel_count(dst, len, 29),
        [&](int i) {
            #pragma GCC unroll 8
            for (int j = 0; j < 32; j += 8) _mm256_storeu_ps(dst + i + j, _mm256_cvtepi32_ps(load8(src + i + j)));
        },
        [&](int i) { dst[i] = float(src[i]); });
    return Success;
}

Status qrxsConvert_32s64f(const int32_t* src, double* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // Short vectors run unaligned; longer ones first bring dst to 32 bytes.
    widen_32s_to_64f<false>(src, dst, len, len > 2816 ? peel_count(dst, len, 16) : 0, 1.0);
    return Success;
}

void ownsConvert_64s64f(const int64_t* src, double* dst, int len) {
    // A 64-bit significand makes the integer load exact; the store to double is the only
    // rounding, under the caller's rounding control and exception masks.
    const uint32_t saved = ownsSetX87ControlWord(kX87PrecisionMask, kX87PrecisionMask);
    for (int i = 0; i < len; ++i) __asm__("fildq %1\n\tfstpl %0" : "=m"(dst[i]) : "m"(src[i]) : "st");
    ownsSetX87ControlWord(saved, 0xffff);
}

Status qrxsConvert_64s64f(const int64_t* src, double* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsConvert_64s64f(src, dst, len);
    return Success;
}

Status qrxsConvert_32f64f(const float* src, double* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    run_loop<16>(
        len, peel_count(dst, len, 16),
        [&](int i) {
            #pragma GCC unroll 8
            for (int j = 0; j < 16; j += 4) _mm256_storeu_pd(dst + i + j, _mm256_cvtps_pd(_mm_loadu_ps(src + i + j)));
        },
        [&](int i) { _mm_store_sd(dst + i, _mm_cvtss_sd(_mm_setzero_pd(), _mm_load_ss(src + i))); });
    return Success;
}

Status qrxsConvert_64f32f(const double* src, float* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // Limited to the largest finite single first (a NaN passes both limits: the minimum and
    // maximum return their second operand when either is a NaN).
    const __m256d hi = _mm256_set1_pd(f64_from_bits(0x47efffffe0000000ull));
    const __m256d lo = _mm256_set1_pd(-f64_from_bits(0x47efffffe0000000ull));
    run_loop<16>(
        len, peel_count(dst, len, 29),
        [&](int i) {
            #pragma GCC unroll 8
            for (int j = 0; j < 16; j += 4) {
                const __m256d v = _mm256_max_pd(lo, _mm256_min_pd(hi, _mm256_loadu_pd(src + i + j)));
                _mm_storeu_ps(dst + i + j, _mm256_cvtpd_ps(v));
            }
        },
        [&](int i) {
            const __m128d v = _mm_max_sd(_mm256_castpd256_pd128(lo),
                                         _mm_min_sd(_mm256_castpd256_pd128(hi), _mm_load_sd(src + i)));
            _mm_store_ss(dst + i, _mm_cvtsd_ss(_mm_setzero_ps(), v));
        });
    return Success;
}

Status qrxsConvert_16s32f_Sfs(const int16_t* src, float* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor == 0) {
        widen_to_32f(src, dst, len, load8);
    } else if (scaleFactor <= -128) {
        // The factor overflows to +inf: every nonzero element becomes an infinity of its sign,
        // and zero stays +0 (the product would be a NaN).
        const float inf = f32_from_bits(0x7f800000u);
        for (int i = 0; i < len; ++i) dst[i] = src[i] == 0 ? 0.0f : src[i] > 0 ? inf : -inf;
    } else {
        // 2^-scaleFactor, a denormal from 127 on and +0 from 150 on.
        const uint32_t fb = scaleFactor <= 126 ? uint32_t(127 - scaleFactor) << 23
                            : scaleFactor <= 149 ? uint32_t(1) << (149 - scaleFactor)
                                                 : 0u;
        widen_to_32f_scaled(src, dst, len, f32_from_bits(fb), load8);
    }
    return Success;
}

Status qrxsConvert_32s32f_Sfs(const int32_t* src, float* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scaleFactor == 0) return qrxsConvert_32s32f(src, dst, len);
    // The clamp keeps every product normal and finite, so the product is exact.
    const int s = clamp_int(scaleFactor, -96, 126);
    widen_to_32f_scaled(src, dst, len, f32_from_bits(uint32_t(127 - s) << 23), load8);
    return Success;
}

void ownsConvert_16s64f_Sfs(const int16_t* src, double* dst, int len, int scaleFactor) {
    const int s = clamp_int(scaleFactor, -1008, 1022);
    const double f = f64_from_bits(uint64_t(1023 - s) << 52);
    const __m256d vf = _mm256_set1_pd(f);
    run_loop<8>(
        len, 0,
        [&](int i) {
            const __m256i v = load8(src + i);
            _mm256_storeu_pd(dst + i, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(v)), vf));
            _mm256_storeu_pd(dst + i + 4, _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1)), vf));
        },
        [&](int i) { dst[i] = double(src[i]) * f; });
}

Status qrxsConvert_16s64f_Sfs(const int16_t* src, double* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsConvert_16s64f_Sfs(src, dst, len, scaleFactor);
    return Success;
}

Status qrxsConvert_32s64f_Sfs(const int32_t* src, double* dst, int len, int scaleFactor) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const int s = clamp_int(scaleFactor, -992, 1022);
    if (scaleFactor == 0)
        widen_32s_to_64f<false>(src, dst, len, peel_count(dst, len, 16), 1.0);
    else
        widen_32s_to_64f<true>(src, dst, len, peel_count(dst, len, 16), f64_from_bits(uint64_t(1023 - s) << 52));
    return Success;
}

}  // namespace qrxs
