// Floating magnitudes sqrt(re^2 + im^2) into floating vectors.
//
// The single-precision kernels take most elements in blocks whose root is a refined
// reciprocal-square-root estimate (within a unit or two in the last place); a block in which
// any sum is tiny (below 0x00D9C7DD), infinite or NaN takes the correctly rounded root in all
// its lanes instead, as does every element before the destination's first 32-byte boundary
// (the head) and after the last whole block (the tail). Which path an element takes thus
// depends on its position; the paths are fixed here so that results are reproducible.
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "arith/cplx.h"
#include "elementary/vecmath.h"
#include "simd/grouped.h"
#include "simd/vec.h"

namespace qrxs {

namespace {

QRXS_ALWAYS_INLINE float sqrt_rn(float s) { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(s))); }
QRXS_ALWAYS_INLINE double sqrt_rn(double s) { return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(s))); }
QRXS_ALWAYS_INLINE float fma_rn(float a, float b, float c) {
    return _mm_cvtss_f32(_mm_fmadd_ss(_mm_set_ss(a), _mm_set_ss(b), _mm_set_ss(c)));
}
QRXS_ALWAYS_INLINE double fma_rn(double a, double b, double c) {
    return _mm_cvtsd_f64(_mm_fmadd_sd(_mm_set_sd(a), _mm_set_sd(b), _mm_set_sd(c)));
}

template <class T>
QRXS_ALWAYS_INLINE T load1(const T* p, size_t k) {
    T v;
    std::memcpy(&v, p + k, sizeof(T));
    return v;
}
template <class T>
QRXS_ALWAYS_INLINE void store1(T* p, size_t k, T v) { std::memcpy(p + k, &v, sizeof(T)); }

// True when any lane of the sums is below the estimate's safe range (bits 0x00D9C7DD), is
// infinite or NaN. Sums are never negative, so in their bits the good lanes are exactly
// those with bits - 0x00D9C7DD (unsigned) below 0x7F800000 - 0x00D9C7DD.
QRXS_ALWAYS_INLINE __m256i offset_bits(__m256 s) {
    return _mm256_sub_epi32(_mm256_castps_si256(s), _mm256_set1_epi32(0x00D9C7DD));
}
QRXS_ALWAYS_INLINE bool any_odd(__m256i offset) {
    const __m256i last_good = _mm256_set1_epi32(0x7F800000 - 0x00D9C7DD - 1);
    const __m256i x = _mm256_xor_si256(_mm256_max_epu32(offset, last_good), last_good);
    return !_mm256_testz_si256(x, x);
}

// s * y', y' the processor's reciprocal-square-root estimate of s refined once.
QRXS_ALWAYS_INLINE __m256 refined_root(__m256 s) {
    const __m256 y = _mm256_rsqrt_ps(s);
    const __m256 t = _mm256_mul_ps(s, y);
    const __m256 e = _mm256_fnmadd_ps(t, y, _mm256_set1_ps(1.0f));
    const __m256 c = _mm256_fmadd_ps(_mm256_set1_ps(0.375f), e, _mm256_set1_ps(0.5f));
    const __m256 u = _mm256_mul_ps(y, e);
    return _mm256_mul_ps(s, _mm256_fmadd_ps(u, c, y));
}

// A block of eight: the refined roots, or the correctly rounded ones of all lanes when any
// lane is odd.
QRXS_ALWAYS_INLINE __m256 block_root(__m256 s) {
    if (any_odd(offset_bits(s))) return _mm256_sqrt_ps(s);
    return refined_root(s);
}
// A block of sixteen: both halves take the exact root when either needs it.
QRXS_ALWAYS_INLINE void block_root16(__m256 s0, __m256 s1, float* d) {
    if (any_odd(_mm256_max_epu32(offset_bits(s0), offset_bits(s1)))) {
        _mm256_storeu_ps(d, _mm256_sqrt_ps(s0));
        _mm256_storeu_ps(d + 8, _mm256_sqrt_ps(s1));
        return;
    }
    _mm256_storeu_ps(d, refined_root(s0));
    _mm256_storeu_ps(d + 8, refined_root(s1));
}

// Elements before dst's first 32-byte boundary. `loose` is the threshold of d32 below which
// there is no head (4 for the kernels whose blocks need a 4-byte-aligned destination).
template <class T>
size_t head_of(const T* dst, size_t len, size_t per_block, uintptr_t loose) {
    const uintptr_t d32 = reinterpret_cast<uintptr_t>(dst) & 31;
    if (d32 < loose) return 0;
    return std::min(len, per_block - d32 / sizeof(T));
}

// The interleaved and 16-bit kernels: the head one by one, blocks of sixteen, the rest one by
// one; one by one throughout when the destination is not a multiple of 4 bytes. S gives the
// sum of one element and the sums of a block.
template <class S>
struct Magnitude16Groups {
    const S& src;
    float* dst;
    template <size_t m>
    QRXS_ALWAYS_INLINE void group(size_t k) {
        if constexpr (m == 16) {
            __m256 s0, s1;
            src.block_sums(k, s0, s1);
            block_root16(s0, s1, dst + k);
        } else {
            for (size_t j = k; j < k + m; ++j) store1(dst, j, sqrt_rn(src.edge_sum(j)));
        }
    }
};

template <class S>
void magnitude16(const S& src, float* dst, size_t len) {
    Magnitude16Groups<S> g{src, dst};
    if (reinterpret_cast<uintptr_t>(dst) & 3) simd::grouped_walk<1>(len, 0, g);
    else simd::grouped_walk<16, simd::GroupTail::Single>(len, dst, 32, g);
}

struct Interleaved32 {
    const float* p;
    float edge_sum(size_t k) const {
        const float re = load1(p, 2 * k), im = load1(p, 2 * k + 1);
        return fma_rn(re, re, im * im);
    }
    // rn(rn(re*re) + rn(im*im)) for sixteen elements.
    QRXS_ALWAYS_INLINE void block_sums(size_t k, __m256& s0, __m256& s1) const {
        const float* q = p + 2 * k;
        auto sums = [](const float* at) {
            const __m256 a = _mm256_loadu_ps(at), b = _mm256_loadu_ps(at + 8);
            const __m256 h = _mm256_hadd_ps(_mm256_mul_ps(a, a), _mm256_mul_ps(b, b));
            return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(h), 0xD8));
        };
        s0 = sums(q);
        s1 = sums(q + 16);
    }
};

struct Split16 {
    const int16_t* re;
    const int16_t* im;
    // The exact integer sum (at most 2^31) rounded once to single precision.
    float edge_sum(size_t k) const {
        const int32_t a = load1(re, k), b = load1(im, k);
        return float(uint32_t(a * a) + uint32_t(b * b));
    }
    QRXS_ALWAYS_INLINE void block_sums(size_t k, __m256& s0, __m256& s1) const {
        auto sums = [](const int16_t* a, const int16_t* b) {
            const __m256 x = _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a))));
            const __m256 y = _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b))));
            return _mm256_fmadd_ps(x, x, _mm256_mul_ps(y, y));
        };
        s0 = sums(re + k, im + k);
        s1 = sums(re + k + 8, im + k + 8);
    }
};

__attribute__((noinline)) void magnitude_32f_body(const float* re, const float* im, float* dst, size_t len) {
    auto sum = [&](size_t k) {
        const float a = load1(re, k), b = load1(im, k);
        return fma_rn(a, a, b * b);
    };
    const size_t h = head_of(dst, len, 8, 1);
    for (size_t k = 0; k < h; ++k) store1(dst, k, sqrt_rn(sum(k)));
    size_t k = h;
    for (; k + 8 <= len; k += 8) {
        const __m256 a = _mm256_loadu_ps(re + k), b = _mm256_loadu_ps(im + k);
        _mm256_storeu_ps(dst + k, block_root(_mm256_fmadd_ps(a, a, _mm256_mul_ps(b, b))));
    }
    for (; k < len; ++k) store1(dst, k, sqrt_rn(sum(k)));
}

__attribute__((noinline)) void magnitude16_32fc(const float* src, float* dst, size_t len) {
    magnitude16(Interleaved32{src}, dst, len);
}
__attribute__((noinline)) void magnitude16_16s(const int16_t* re, const int16_t* im, float* dst, size_t len) {
    magnitude16(Split16{re, im}, dst, len);
}

// The control register for the single-precision kernels: a caller with an exception unmasked
// runs the kernel with all of them masked (its flags cleared but inexact); on the way out the
// caller's register comes back, with the overflow and inexact flags of the call and without
// its denormal and underflow flags, unless nothing but inexact changed. A caller with every
// exception masked, the common case, costs two reads of the register.
class MagnitudeFpGuard {
public:
    MagnitudeFpGuard() : saved_(_mm_getcsr()) {
        if ((saved_ & kMasks) != kMasks) _mm_setcsr((saved_ | kMasks) & ~kFlagsButInexact);
    }
    ~MagnitudeFpGuard() {
        const uint32_t now = _mm_getcsr();
        if (((now ^ saved_) & ~kInexact) == 0) return;
        const uint32_t keep = saved_ & ~(kDenormal | kOverflow | kUnderflow | kInexact);
        _mm_setcsr(keep | (now & (kOverflow | kInexact)));
    }
    MagnitudeFpGuard(const MagnitudeFpGuard&) = delete;
    MagnitudeFpGuard& operator=(const MagnitudeFpGuard&) = delete;

private:
    static constexpr uint32_t kMasks = 0x1F80, kInexact = 0x20, kUnderflow = 0x10, kOverflow = 0x08,
                              kDenormal = 0x02, kFlagsButInexact = 0x1F;
    uint32_t saved_;
};

}  // namespace

void ownsMagnitude_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dst, int len) {
    const MagnitudeFpGuard fp;
    magnitude_32f_body(srcRe, srcIm, dst, size_t(len));
}
void ownsMagnitude_32fc(const qrxs32f* src, qrxs32f* dst, int len) {
    const MagnitudeFpGuard fp;
    magnitude16_32fc(src, dst, size_t(len));
}
void ownsMagnitude_16s32f(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs32f* dst, int len) {
    const MagnitudeFpGuard fp;
    magnitude16_16s(srcRe, srcIm, dst, size_t(len));
}
// Correctly rounded throughout: fma(re, re, rn(im * im)), then the hardware root.
void ownsMagnitude_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dst, int len) {
    const size_t n = size_t(len);
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m256d a = _mm256_loadu_pd(srcRe + k), b = _mm256_loadu_pd(srcIm + k);
        _mm256_storeu_pd(dst + k, _mm256_sqrt_pd(_mm256_fmadd_pd(a, a, _mm256_mul_pd(b, b))));
    }
    for (; k < n; ++k) {
        const double a = load1(srcRe, k), b = load1(srcIm, k);
        store1(dst, k, sqrt_rn(fma_rn(a, a, b * b)));
    }
}

// rn(rn(re*re) + rn(im*im)) in single precision, then the correctly rounded root.
void ownsMagnitude_16sc32f(const qrxs16sc* src, qrxs32f* dst, int len) {
    const int16_t* p = &src->re;
    const size_t n = size_t(len);
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2 * k));
        const __m256 re = _mm256_cvtepi32_ps(_mm256_srai_epi32(_mm256_slli_epi32(v, 16), 16));
        const __m256 im = _mm256_cvtepi32_ps(_mm256_srai_epi32(v, 16));
        _mm256_storeu_ps(dst + k, _mm256_sqrt_ps(_mm256_add_ps(_mm256_mul_ps(re, re), _mm256_mul_ps(im, im))));
    }
    for (; k < n; ++k) {
        const float re = float(load1(p, 2 * k)), im = float(load1(p, 2 * k + 1));
        const float rr = re * re, ii = im * im;
        store1(dst, k, sqrt_rn(rr + ii));
    }
}

Status qrxsMagnitude_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dst, int len) {
    if (any_null(srcRe, srcIm, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMagnitude_32f(srcRe, srcIm, dst, len);
    return Success;
}
Status qrxsMagnitude_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dst, int len) {
    if (any_null(srcRe, srcIm, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMagnitude_64f(srcRe, srcIm, dst, len);
    return Success;
}
Status qrxsMagnitude_32fc(const qrxs32fc* src, qrxs32f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMagnitude_32fc(&src->re, dst, len);
    return Success;
}
Status qrxsMagnitude_64fc(const qrxs64fc* src, qrxs64f* dst, int len) {
    return ownsVecMagnitude_64fc_Std(reinterpret_cast<const double*>(src), dst, len);
}
Status qrxsMagnitude_16s32f(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs32f* dst, int len) {
    if (any_null(srcRe, srcIm, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMagnitude_16s32f(srcRe, srcIm, dst, len);
    return Success;
}
Status qrxsMagnitude_16sc32f(const qrxs16sc* src, qrxs32f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMagnitude_16sc32f(src, dst, len);
    return Success;
}

}  // namespace qrxs
