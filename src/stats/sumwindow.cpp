// Sliding-window sums: dst[i] = src[i] + ... + src[i + maskSize - 1] in single precision. The
// first window is summed in full in a fixed order; every later one is its predecessor plus the
// exact integer difference of the sample that enters and the one that leaves, rounded once, so
// that the rounding of every step stays in all later outputs (no window is summed afresh).
//
// Order of the first window: below 16 samples sequentially from 0. From 16 on, two accumulators
// A, B of eight lanes take blocks of 16 samples (A the first eight, B the next), after a head of
// p samples summed sequentially into lane 0 of A: p = 0 for windows below a threshold, and from
// it the samples before the first 16-byte (8u) or 32-byte (16s) boundary of src; such a window
// at an odd 16s address, or too short for p + 16 samples, is summed sequentially instead. The
// lanes are folded as C = A + B, D_j = C_j + C_{j+4}, (D0 + D2) + (D1 + D3), and the samples after
// the last whole block follow one by one. Sums stay exact while they stay below 2^24 (8u up to
// 65793 samples, 16s up to 512).
#include "stats/stats2.h"

namespace qrxs {

namespace {

QRXS_ALWAYS_INLINE __m256 widen8(const uint8_t* p) {
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}
QRXS_ALWAYS_INLINE __m256 widen8(const int16_t* p) {
    return _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}

template <class T>
float first_window(const T* src, size_t m) {
    auto sequential = [&](size_t from, size_t to, float s) {
        for (size_t i = from; i < to; ++i) s += float(src[i]);
        return s;
    };
    if (m < 16) return sequential(0, m, 0.0f);
    constexpr bool bytes = sizeof(T) == 1;
    constexpr size_t threshold = bytes ? 953 : 1905;
    size_t p = 0;
    if (m >= threshold) {
        const uintptr_t a = reinterpret_cast<uintptr_t>(src);
        if (!bytes && (a & 1)) return sequential(0, m, 0.0f);
        p = bytes ? ((16 - (a & 15)) & 15) : ((32 - (a & 31)) & 31) / 2;
        if (m < p + 16) return sequential(0, m, 0.0f);
    }
    const float head = sequential(0, p, 0.0f);
    __m256 A = _mm256_setr_ps(head, 0, 0, 0, 0, 0, 0, 0), B = _mm256_setzero_ps();
    size_t i = p;
    for (; i + 16 <= m; i += 16) {
        A = _mm256_add_ps(A, widen8(src + i));
        B = _mm256_add_ps(B, widen8(src + i + 8));
    }
    return sequential(i, m, stats2::fold8(_mm256_add_ps(A, B)));
}

template <class T>
Status sum_window(const T* src, qrxs32f* dst, int len, int maskSize) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (maskSize < 1) return ErrMaskSize;
    const size_t m = size_t(maskSize);
    float s = first_window(src, m);
    dst[0] = s;
    for (size_t i = 1; i < size_t(len); ++i) {
        s += float(int32_t(src[i + m - 1]) - int32_t(src[i - 1]));
        dst[i] = s;
    }
    return Success;
}

}  // namespace

Status qrxsSumWindow_8u32f(const qrxs8u* src, qrxs32f* dst, int len, int maskSize) { return sum_window(src, dst, len, maskSize); }
Status qrxsSumWindow_16s32f(const qrxs16s* src, qrxs32f* dst, int len, int maskSize) { return sum_window(src, dst, len, maskSize); }

}  // namespace qrxs
