// Vector slope: the ramp offset + slope * n by running sums, four single or two double lanes
// at a time. The integer forms fill the runs beyond a limit and leave the rest to a kernel
// that saturates.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "signal/generators.h"

namespace qrxs {

namespace {

// ---- stores: a vector of lanes, or one value, converted to the element type ----------------
// The integer stores clamp to [lo, hi] before they round in the caller's rounding mode, which
// gives the saturated rounding for every value (a NaN lands on lo).

struct Store32f {
    static void put(float* d, __m128 v) { _mm_storeu_ps(d, v); }
    static void put1(float* d, float x) { *d = x; }
};

template <class T, int lo, int hi, int bias>
struct StoreSmall {
    static __m128i ints(__m128 v) {
        return _mm_cvtps_epi32(_mm_min_ps(_mm_max_ps(v, _mm_set1_ps(float(lo))), _mm_set1_ps(float(hi))));
    }
    static void put(T* d, __m128 v) {
        const __m128i i = _mm_add_epi32(ints(v), _mm_set1_epi32(bias));
        if constexpr (sizeof(T) == 1) {
            const int w = _mm_cvtsi128_si32(_mm_shuffle_epi8(i, _mm_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1,
                                                                             -1, -1, -1, -1, -1, -1, -1)));
            std::memcpy(d, &w, 4);
        } else {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d),
                             _mm_shuffle_epi8(i, _mm_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1,
                                                               -1, -1, -1)));
        }
    }
    static void put1(T* d, float x) {
        const __m128 v = _mm_set_ss(x);
        *d = T(_mm_cvtsi128_si32(ints(v)) + bias);
    }
};
using Store8u = StoreSmall<std::uint8_t, 0, 255, 0>;
using Store16s = StoreSmall<std::int16_t, -32768, 32767, 0>;
// 16u: the kernel runs on start - 32768 and adds 32768 back after the signed saturation.
using Store16u = StoreSmall<std::uint16_t, -32768, 32767, 32768>;

struct Store64f {
    static void put(double* d, __m128d v) { _mm_storeu_pd(d, v); }
    static void put1(double* d, double x) { *d = x; }
};

// 32s, and 32u with bias 2^31 (the kernel runs on start - 2^31).
template <class T, std::uint32_t bias>
struct Store32 {
    static __m128i ints(__m128d v) {
        return _mm_cvtpd_epi32(_mm_min_pd(_mm_max_pd(v, _mm_set1_pd(-2147483648.0)), _mm_set1_pd(2147483647.0)));
    }
    static void put(T* d, __m128d v) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_xor_si128(ints(v), _mm_set1_epi32(int(bias))));
    }
    static void put1(T* d, double x) { *d = T(std::uint32_t(_mm_cvtsi128_si32(ints(_mm_set_sd(x)))) ^ bias); }
};

inline bool aligned16(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) & 15) == 0; }

// Four single lanes: a peel to 16 bytes one element at a time, blocks of 16 elements from
// four lane vectors that each gain 16 slopes per block, then one element at a time.
template <class S, class T>
void slope_kernel_4(T* d, int count, float start, float slope) {
    const __m128 s1 = _mm_set1_ps(slope);
    __m128 lam = _mm_mul_ps(_mm_setr_ps(0.f, 1.f, 2.f, 3.f), s1);
    int i = 0;
    for (; i < count && !aligned16(d + i); ++i) {
        S::put1(d + i, _mm_cvtss_f32(lam) + start);
        lam = _mm_add_ps(lam, s1);
    }
    const __m128 st = _mm_set1_ps(start);
    __m128 v0 = _mm_add_ps(lam, st);
    if (count - i >= 16) {
        const float q = (slope + slope) + (slope + slope);
        const __m128 qv = _mm_set1_ps(q);
        const __m128 lam1 = _mm_add_ps(lam, qv), lam2 = _mm_add_ps(lam1, qv), lam3 = _mm_add_ps(lam2, qv);
        __m128 v1 = _mm_add_ps(lam1, st), v2 = _mm_add_ps(lam2, st), v3 = _mm_add_ps(lam3, st);
        const __m128 q4 = _mm_set1_ps((q + q) + (q + q));
        for (; count - i >= 16; i += 16) {
            S::put(d + i, v0);
            S::put(d + i + 4, v1);
            S::put(d + i + 8, v2);
            S::put(d + i + 12, v3);
            v0 = _mm_add_ps(v0, q4);
            v1 = _mm_add_ps(v1, q4);
            v2 = _mm_add_ps(v2, q4);
            v3 = _mm_add_ps(v3, q4);
        }
    }
    for (float x = _mm_cvtss_f32(v0); i < count; ++i) {
        S::put1(d + i, x);
        x += slope;
    }
}

// Two double lanes, blocks of 8 elements. The integer forms start their lanes as (0, slope)
// and add slope in the peel; 64f tracks the lane indices and multiplies them once.
template <class S, bool index_lanes, class T>
void slope_kernel_2(T* d, int count, double start, double slope) {
    const __m128d s1 = _mm_set1_pd(slope);
    __m128d lam;
    int i = 0;
    if constexpr (index_lanes) {
        __m128d idx = _mm_setr_pd(0.0, 1.0);
        for (; i < count && !aligned16(d + i); ++i) {
            S::put1(d + i, _mm_cvtsd_f64(idx) * slope + start);
            idx = _mm_add_pd(idx, _mm_set1_pd(1.0));
        }
        lam = _mm_mul_pd(idx, s1);
    } else {
        lam = _mm_mul_pd(_mm_setr_pd(0.0, 1.0), s1);
        for (; i < count && !aligned16(d + i); ++i) {
            S::put1(d + i, _mm_cvtsd_f64(lam) + start);
            lam = _mm_add_pd(lam, s1);
        }
    }
    const __m128d st = _mm_set1_pd(start);
    __m128d v0 = _mm_add_pd(lam, st);
    if (count - i >= 8) {
        const double q = index_lanes ? 2.0 * slope : slope + slope;
        const __m128d qv = _mm_set1_pd(q);
        const __m128d lam1 = _mm_add_pd(lam, qv), lam2 = _mm_add_pd(lam1, qv), lam3 = _mm_add_pd(lam2, qv);
        __m128d v1 = _mm_add_pd(lam1, st), v2 = _mm_add_pd(lam2, st), v3 = _mm_add_pd(lam3, st);
        const __m128d q4 = _mm_set1_pd((q + q) + (q + q));
        for (; count - i >= 8; i += 8) {
            S::put(d + i, v0);
            S::put(d + i + 2, v1);
            S::put(d + i + 4, v2);
            S::put(d + i + 6, v3);
            v0 = _mm_add_pd(v0, q4);
            v1 = _mm_add_pd(v1, q4);
            v2 = _mm_add_pd(v2, q4);
            v3 = _mm_add_pd(v3, q4);
        }
    }
    for (double x = _mm_cvtsd_f64(v0); i < count; ++i) {
        S::put1(d + i, x);
        x += slope;
    }
}

// A count from a single-precision bound: 2^31 - 1 at or above 2^31, 0 below 0 (and for a
// NaN), else truncated.
inline int bound_count(float z) {
    if (z >= 2147483648.0f) return 2147483647;
    if (!(z >= 0.0f)) return 0;
    return int(z);
}

// The integer forms. W is the working precision of offset and slope, lo and hi the limits,
// fill the Set of the element width, kernel the saturating ramp.
template <class T, class W, class F, class K>
void slope_int(T* pDst, int len, W offset, W slope, W lo, W hi, F fill, K kernel) {
    if (slope == W(0)) {
        // offset rounded half away from zero, then saturated
        W t = offset > W(0) ? offset + W(0.5) : offset;
        if (t < W(0)) t = t - W(0.5);
        if (t > hi) t = hi;
        if (!(t >= lo)) t = lo;
        fill(T(std::int64_t(t)), pDst, len);
        return;
    }
    float a, b;
    if constexpr (sizeof(W) == 4) {
        const float r = 1.0f / slope;
        a = std::fma(lo - offset, r, 1.0f);
        b = std::fma(hi - offset, r, 1.0f);
    } else {
        const double rd = double(float(1.0 / slope));
        a = float(std::fma(lo - offset, rd, 1.0));
        b = float(std::fma(hi - offset, rd, 1.0));
    }
    int s0 = 0, end = len;
    if (slope > W(0)) {
        const int L = bound_count(a);
        if (b < 2147483648.0f && b >= 0.0f && int(b) >= 1 && int(b) < len) {
            end = int(b);
            fill(T(hi), pDst + end, len - end);
        }
        s0 = std::min(L, end);
        if (s0 > 0) fill(T(lo), pDst, s0);
    } else if (slope < W(0)) {
        const int A = bound_count(a);
        if (A > 0 && A < len) {
            end = A;
            fill(T(lo), pDst + end, len - end);
        }
        s0 = std::min(bound_count(b), end);
        if (s0 > 0) fill(T(hi), pDst, s0);
    }
    if (end > s0) kernel(pDst + s0, end - s0, std::fma(W(s0), slope, offset), slope);
}

void fill_8u(std::uint8_t v, std::uint8_t* d, int n) { qrxs::qrxsSet_8u(v, d, n); }
void fill_16s(std::int16_t v, std::int16_t* d, int n) { qrxs::qrxsSet_16s(v, d, n); }
void fill_16u(std::uint16_t v, std::uint16_t* d, int n) {
    qrxs::qrxsSet_16s(std::int16_t(v), reinterpret_cast<std::int16_t*>(d), n);
}
void fill_32s(std::int32_t v, std::int32_t* d, int n) { qrxs::qrxsSet_32s(v, d, n); }
void fill_32u(std::uint32_t v, std::uint32_t* d, int n) {
    qrxs::qrxsSet_32s(std::int32_t(v), reinterpret_cast<std::int32_t*>(d), n);
}

}  // namespace

void ownsVectorSlope_8u(std::uint8_t* pDst, int count, float start, float slope) {
    slope_kernel_4<Store8u>(pDst, count, start, slope);
}
void ownsVectorSlope_16s(std::int16_t* pDst, int count, float start, float slope) {
    slope_kernel_4<Store16s>(pDst, count, start, slope);
}
void ownsVectorSlope_16u(std::uint16_t* pDst, int count, float start, float slope) {
    slope_kernel_4<Store16u>(pDst, count, start - 32768.0f, slope);
}
void ownsVectorSlope_32f(float* pDst, int count, float start, float slope) {
    slope_kernel_4<Store32f>(pDst, count, start, slope);
}
void ownsVectorSlope_32s(std::int32_t* pDst, int count, double start, double slope) {
    slope_kernel_2<Store32<std::int32_t, 0>, false>(pDst, count, start, slope);
}
void ownsVectorSlope_32u(std::uint32_t* pDst, int count, double start, double slope) {
    slope_kernel_2<Store32<std::uint32_t, 0x80000000u>, false>(pDst, count, start - 2147483648.0, slope);
}
void ownsVectorSlope_64f(double* pDst, int count, double start, double slope) {
    slope_kernel_2<Store64f, true>(pDst, count, start, slope);
}

Status qrxsVectorSlope_8u(qrxs8u* pDst, int len, qrxs32f offset, qrxs32f slope) {
    if (pDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    slope_int(pDst, len, offset, slope, 0.0f, 255.0f, fill_8u, ownsVectorSlope_8u);
    return Success;
}

Status qrxsVectorSlope_16s(qrxs16s* pDst, int len, qrxs32f offset, qrxs32f slope) {
    if (pDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    slope_int(pDst, len, offset, slope, -32768.0f, 32767.0f, fill_16s, ownsVectorSlope_16s);
    return Success;
}

Status qrxsVectorSlope_16u(qrxs16u* pDst, int len, qrxs32f offset, qrxs32f slope) {
    if (pDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    slope_int(pDst, len, offset, slope, 0.0f, 65535.0f, fill_16u, ownsVectorSlope_16u);
    return Success;
}

Status qrxsVectorSlope_32s(qrxs32s* pDst, int len, qrxs64f offset, qrxs64f slope) {
    if (pDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    slope_int(pDst, len, offset, slope, -2147483648.0, 2147483647.0, fill_32s, ownsVectorSlope_32s);
    return Success;
}

Status qrxsVectorSlope_32u(qrxs32u* pDst, int len, qrxs64f offset, qrxs64f slope) {
    if (pDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const unsigned saved = _mm_getcsr();
    slope_int(pDst, len, offset, slope, 0.0, 4294967295.0, fill_32u, ownsVectorSlope_32u);
    // The conversions leave no invalid-operation flag of their own behind.
    if (slope != 0.0 && ((_mm_getcsr() ^ saved) & _MM_EXCEPT_INVALID)) _mm_setcsr(saved);
    return Success;
}

Status qrxsVectorSlope_32f(qrxs32f* pDst, int len, qrxs32f offset, qrxs32f slope) {
    if (pDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsVectorSlope_32f(pDst, len, offset, slope);
    return Success;
}

Status qrxsVectorSlope_64f(qrxs64f* pDst, int len, qrxs64f offset, qrxs64f slope) {
    if (pDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsVectorSlope_64f(pDst, len, offset, slope);
    return Success;
}

}  // namespace qrxs
