// Complex 16-bit square roots with a scale factor: for z = re + i im,
//   Re = round(sqrt((|z| + re) / 2) * 2^-sf),  |Im| = round(sqrt((|z| - re) / 2) * 2^-sf),
// to nearest with ties to even, Im taking the sign of im (im = 0 counts as positive), Re
// saturated at 32767 and Im at 32767 or -32768. A root lands exactly on a half-integer only
// when re^2 + im^2 is a perfect square, so a double estimate decides whenever it is clear of
// a half-integer and an exact integer comparison settles the rest.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "frame/common.h"
#include "simd/elementwise.h"

namespace qrxs {

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

// Sign of sqrt((|z| + a) / 2) * 2^s - (m + 1/2), exactly, for n = |z|^2, |a| <= 2^15,
// 0 <= m < 2^16 and -8 <= s <= 23. Multiplied out: sign of |z| * P - D with P = 2 * 4^s and
// D = (2m + 1)^2 - a P for s >= 0, P = 2 and D = (2m + 1)^2 4^-s - 2a below; every product
// stays below 2^126.
int compare_half(int64_t n, int64_t a, int64_t m, int s) {
    const int64_t odd2 = (2 * m + 1) * (2 * m + 1);
    const i128 p = s >= 0 ? i128(2) << (2 * s) : i128(2);
    const i128 d = (s >= 0 ? i128(odd2) : i128(odd2) << (-2 * s)) - i128(a) * p;
    if (d < 0) return 1;
    if (d == 0) return n == 0 ? 0 : 1;
    const u128 lhs = u128(n) * u128(p) * u128(p), rhs = u128(d) * u128(d);
    return lhs > rhs ? 1 : lhs < rhs ? -1 : 0;
}

// round(sqrt((|z| + a) / 2) * 2^s), ties to even, capped at 32769 (past every saturation);
// scale is 2^s.
int64_t scaled_root(int64_t n, int64_t a, int s, double scale) {
    const double az = std::sqrt(double(n));
    const double v = std::sqrt(std::fmax(0.0, (az + double(a)) * 0.5)) * scale;
    if (v >= 32769.0) return 32769;
    const double f = v - std::floor(v);
    if (std::fabs(f - 0.5) > 1e-6) return int64_t(std::floor(v + 0.5));
    // Near a half-integer: count the m whose m + 1/2 the root passes (a tie passing odd m).
    int64_t m = std::max<int64_t>(0, int64_t(v) - 2);
    for (;; ++m) {
        const int c = compare_half(n, a, m, s);
        if (c < 0 || (c == 0 && m % 2 == 0)) return m;
    }
}

// Re and |Im| of one element, before saturation, for -23 <= sf <= 8 (scale = 2^-sf).
QRXS_ALWAYS_INLINE void root_parts(int64_t re, int64_t im, int sf, double scale, int64_t& r, int64_t& q) {
    const int64_t n = re * re + im * im;
    r = scaled_root(n, re, -sf, scale);
    q = scaled_root(n, -re, -sf, scale);
}

QRXS_ALWAYS_INLINE void store_parts(int16_t* d, int64_t im, int64_t r, int64_t q) {
    d[0] = int16_t(std::min<int64_t>(r, 32767));
    d[1] = im < 0 ? int16_t(-std::min<int64_t>(q, 32768)) : int16_t(std::min<int64_t>(q, 32767));
}

// Eight elements (re, im pairs of 16 bits) per block for -23 <= sf <= 8. Each part is the
// double estimate of scaled_root, rounded in the vector; a block where some estimate lies
// near a half-integer (below the cap) is redone element by element by the exact routine.
struct Root16sc {
    int sf;
    __m256d scale;

    // Re and |Im| rounded (capped at 32769) of four elements; near gets the lanes to redo.
    QRXS_ALWAYS_INLINE static __m128i part(__m256d az, __m256d a, __m256d scale, __m256d& near) {
        const __m256d half = _mm256_set1_pd(0.5);
        const __m256d t = _mm256_mul_pd(_mm256_add_pd(az, a), half);
        const __m256d v = _mm256_mul_pd(_mm256_sqrt_pd(_mm256_max_pd(t, _mm256_setzero_pd())), scale);
        const __m256d cap = _mm256_set1_pd(32769.0);
        const __m256d below = _mm256_cmp_pd(v, cap, _CMP_LT_OQ);
        const __m256d f = _mm256_sub_pd(v, _mm256_floor_pd(v));
        const __m256d off = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_sub_pd(f, half));
        near = _mm256_or_pd(near, _mm256_and_pd(below, _mm256_cmp_pd(off, _mm256_set1_pd(1e-6), _CMP_LE_OQ)));
        const __m256d rounded = _mm256_blendv_pd(cap, _mm256_floor_pd(_mm256_add_pd(v, half)), below);
        return _mm256_cvttpd_epi32(rounded);
    }

    // Four elements from 32-bit lanes re0 im0 .. re3 im3, as 32-bit lanes Re0 Im0 .. Re3 Im3.
    QRXS_ALWAYS_INLINE __m256i four(__m256i z, __m256d& near) const {
        const __m256i split = _mm256_permutevar8x32_epi32(z, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
        const __m128i rei = _mm256_castsi256_si128(split), imi = _mm256_extracti128_si256(split, 1);
        const __m256d re = _mm256_cvtepi32_pd(rei), im = _mm256_cvtepi32_pd(imi);
        const __m256d az = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(re, re), _mm256_mul_pd(im, im)));
        const __m128i r = _mm_min_epi32(part(az, re, scale, near), _mm_set1_epi32(32767));
        const __m128i q = part(az, _mm256_sub_pd(_mm256_setzero_pd(), re), scale, near);
        const __m128i neg = _mm_cmplt_epi32(imi, _mm_setzero_si128());
        const __m128i qm = _mm_min_epi32(q, _mm_sub_epi32(_mm_set1_epi32(32767), neg));  // 32768 when im < 0
        const __m128i qs = _mm_sub_epi32(_mm_xor_si128(qm, neg), neg);
        return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_unpacklo_epi32(r, qs)), _mm_unpackhi_epi32(r, qs), 1);
    }

    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        __m256d near = _mm256_setzero_pd();
        const __m256i a = four(_mm256_cvtepi16_epi32(_mm256_castsi256_si128(x)), near);
        const __m256i b = four(_mm256_cvtepi16_epi32(_mm256_extracti128_si256(x, 1)), near);
        __m256i r = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
        if (_mm256_movemask_pd(near) != 0) [[unlikely]]
            r = exact(x);
        return r;
    }

    __attribute__((noinline)) __m256i exact(__m256i x) const {
        alignas(32) int16_t z[16], d[16];
        _mm256_store_si256(reinterpret_cast<__m256i*>(z), x);
        const double sc = _mm256_cvtsd_f64(scale);
        for (int k = 0; k < 8; ++k) {
            int64_t r, q;
            root_parts(z[2 * k], z[2 * k + 1], sf, sc, r, q);
            store_parts(d + 2 * k, z[2 * k + 1], r, q);
        }
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(d));
    }
};

void sqrt_16sc(const int16_t* src, int16_t* dst, int len, int sf) {
    if (sf >= -23 && sf <= 8) {
        const Root16sc k{sf, _mm256_set1_pd(std::ldexp(1.0, -sf))};
        simd::elementwise(k, size_t(len), simd::out(reinterpret_cast<uint32_t*>(dst)),
                          simd::in(reinterpret_cast<const uint32_t*>(src)));
        return;
    }
    for (int i = 0; i < len; ++i) {
        const int64_t re = src[2 * i], im = src[2 * i + 1];
        int64_t r = 0, q = 0;  // Re and |Im|
        if (sf < -23) {
            // Every nonzero root times 2^24 passes 32767: nonzero components saturate.
            r = (im != 0 || re > 0) ? 32769 : 0;
            q = (im != 0 || re < 0) ? 32769 : 0;
        }
        // Above 8 every root of a 16-bit complex value is below 2^8: all results are 0.
        store_parts(dst + 2 * i, im, r, q);
    }
}

Status sqrt_checked(const qrxs16sc* src, qrxs16sc* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    sqrt_16sc(reinterpret_cast<const int16_t*>(src), reinterpret_cast<int16_t*>(dst), len, sf);
    return Success;
}

}  // namespace

Status qrxsSqrt_16sc_Sfs(const qrxs16sc* src, qrxs16sc* dst, int len, int scaleFactor) {
    return sqrt_checked(src, dst, len, scaleFactor);
}
Status qrxsSqrt_16sc_ISfs(qrxs16sc* srcDst, int len, int scaleFactor) {
    return sqrt_checked(srcDst, srcDst, len, scaleFactor);
}

}  // namespace qrxs
