// Kernels of the accumulated products srcDst + src1 * src2.
#include <cmath>

#include "arith/addsub.h"
#include "arith/blocks.h"
#include "arith/int_bodies.h"
#include "frame/fpenv.h"
#include "simd/fpstate.h"

namespace qrxs {

using namespace blocks;
using namespace bodies;

namespace {

// ---- 16s into 16s: x = c + a * b exact in 32 bits, from one multiply-add of the pairs
// (a, 1) and (b, c).
struct Exact16s {
    QRXS_ALWAYS_INLINE void operator()(__m256i a, __m256i b, __m256i c, __m256i& lo,
                                       __m256i& hi) const {
        const __m256i one = _mm256_set1_epi16(1);
        lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(a, one), _mm256_unpacklo_epi16(b, c));
        hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(a, one), _mm256_unpackhi_epi16(b, c));
    }
};

template <class G>
struct Product16s {
    G g;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b, __m256i c) const {
        __m256i lo, hi;
        Exact16s{}(a, b, c, lo, hi);
        return _mm256_packs_epi32(g(lo), g(hi));
    }
};

struct Same {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const { return x; }
};
struct RoundBy {
    RoundShift r;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const { return round_shift_epi32_any(x, r); }
};
// x saturated to 16 bits first, then shifted (the pack saturates again).
struct ShiftBy {
    __m128i n;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        const __m256i t = _mm256_max_epi32(_mm256_min_epi32(x, _mm256_set1_epi32(32767)),
                                           _mm256_set1_epi32(-32768));
        return _mm256_sll_epi32(t, n);
    }
};

template <class F>
void run_16s(const int16_t* a, const int16_t* b, int16_t* c, int len, F f) {
    run3<2>(Ptr(a), Ptr(b), Ptr(c), c, 2 * size_t(len), f);
}

// ---- 16s into 32s: the product p is exact in 32 bits; x = c + p needs 34, and the 32s sum
// bodies serve it without forming it.
QRXS_ALWAYS_INLINE __m256i product8(const int16_t* a, const int16_t* b) {
    const __m256i x = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)));
    const __m256i y = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
    return _mm256_madd_epi16(x, y);  // the zero upper halves add nothing
}

template <class F>
void run_16s32s(const int16_t* a, const int16_t* b, int32_t* c, int len, int sf, F f) {
    const size_t n = size_t(len);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* pc = reinterpret_cast<__m256i*>(c + i);
        _mm256_storeu_si256(pc, f(_mm256_loadu_si256(pc), product8(a + i, b + i)));
    }
    for (; i < n; ++i)
        c[i] = apply_scale_factor<int32_t>(int64_t(c[i]) + int32_t(a[i]) * b[i], sf);
}

}  // namespace

void ownsAddProduct_NoScale_16s(const int16_t* a, const int16_t* b, int16_t* c, int len) {
    run_16s(a, b, c, len, Product16s<Same>{});
}

void ownsAddProduct_ScaleDown_16s(const int16_t* a, const int16_t* b, int16_t* c, int len, int s) {
    run_16s(a, b, c, len, Product16s<RoundBy>{{RoundShift::for32(s)}});
}

void ownsAddProduct_ScaleUp_16s(const int16_t* a, const int16_t* b, int16_t* c, int len, int shift) {
    run_16s(a, b, c, len, Product16s<ShiftBy>{{_mm_cvtsi32_si128(shift)}});
}

void addproduct_satonly_16s(const int16_t* a, const int16_t* b, int16_t* c, int len) {
    run_16s(a, b, c, len, [](__m256i x, __m256i y, __m256i z) {
        return sign_map_16s(Product16s<Same>{}(x, y, z));
    });
}

void ownsAddProduct_NoScale_16s32s(const int16_t* a, const int16_t* b, int32_t* c, int len) {
    run_16s32s(a, b, c, len, 0, Shift32s<Op::Add>(0));
}

void ownsAddProduct_ScaleDown_16s32s(const int16_t* a, const int16_t* b, int32_t* c, int len,
                                     int s) {
    if (s == 1) run_16s32s(a, b, c, len, s, Half32s<Op::Add>{});
    else run_16s32s(a, b, c, len, s, ScaleDown32s<Op::Add>(s));
}

void ownsAddProduct_ScaleUp_16s32s(const int16_t* a, const int16_t* b, int32_t* c, int len,
                                   int shift) {
    run_16s32s(a, b, c, len, -shift, Shift32s<Op::Add>(shift));
}

void addproduct_satonly_16s32s(const int16_t* a, const int16_t* b, int32_t* c, int len) {
    run_16s32s(a, b, c, len, -64, SatOnly32s<Op::Add>{});
}

// ---- 32s --------------------------------------------------------------------------------

namespace {

// Four elements: x = fma(a, b, c) in double precision, then g maps x to the result.
template <class G>
QRXS_ALWAYS_INLINE void run_32s(const int32_t* a, const int32_t* b, int32_t* c, size_t n, G g) {
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d x = _mm256_fmadd_pd(
            _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i))),
            _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))),
            _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c + i), g(x));
    }
    for (; i < n; ++i) {
        const double x = std::fma(double(a[i]), double(b[i]), double(c[i]));
        c[i] = _mm_cvtsi128_si32(g(_mm256_set1_pd(x)));
    }
}

QRXS_ALWAYS_INLINE __m256d clamp32(__m256d x) {
    return _mm256_max_pd(_mm256_min_pd(x, _mm256_set1_pd(2147483647.0)),
                         _mm256_set1_pd(-2147483648.0));
}

// The arithmetic of the scaled form, kept out of line so that it runs entirely between the
// rounding-mode switch and its restoration.
__attribute__((noinline)) void scale_32s_body(const int32_t* a, const int32_t* b, int32_t* c,
                                              size_t n, int s) {
    const __m256d f = _mm256_castsi256_pd(_mm256_set1_epi64x(int64_t(1023 - s) << 52));
    run_32s(a, b, c, n, [f](__m256d x) { return _mm256_cvtpd_epi32(clamp32(_mm256_mul_pd(x, f))); });
}

}  // namespace

void ownsAddProduct_NoScale_32s(const int32_t* a, const int32_t* b, int32_t* c, int len) {
    run_32s(a, b, c, size_t(len), [](__m256d x) { return _mm256_cvttpd_epi32(clamp32(x)); });
}

void ownsAddProduct_Scale_32s(const int32_t* a, const int32_t* b, int32_t* c, int len, int s) {
    const FpGuard<FpRule::Nearest> nearest;  // flags raised meanwhile stay raised
    scale_32s_body(a, b, c, size_t(len), s);
}

void addproduct_satonly_32s(const int32_t* a, const int32_t* b, int32_t* c, int len) {
    for (size_t i = 0, n = size_t(len); i < n; ++i) {
        const int64_t x = int64_t(a[i]) * b[i] + c[i];
        c[i] = x > 0 ? INT32_MAX : (x < 0 ? INT32_MIN : 0);
    }
}

// ---- floating forms ---------------------------------------------------------------------

namespace {

// The masks of the first m (< lanes) 32- or 64-bit lanes.
QRXS_ALWAYS_INLINE __m256i mask32(size_t m) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(int(m)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Runs f on 32-byte blocks of (a, b, c) into c: the first partial block up to a 32-byte
// boundary of c and the last one masked; whole blocks two a pass, prefetching pf bytes
// ahead when pf is nonzero. esize is the element size in bytes (a complex element's whole
// size, so that blocks start on a real part).
template <size_t esize, class B, class F>
QRXS_ALWAYS_INLINE void fma_loop(const void* pa, B b, void* pc, size_t nbytes, int pf, F f) {
    const u8* a = static_cast<const u8*>(pa);
    u8* c = static_cast<u8*>(pc);
    auto part = [&](size_t off, size_t m) {
        const __m256i k = mask32(m / 4);
        const __m256i x = _mm256_maskload_epi32(reinterpret_cast<const int*>(a + off), k);
        const __m256i z = _mm256_maskload_epi32(reinterpret_cast<const int*>(c + off), k);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(c + off), k, f(x, b.load_masked(off, k), z));
    };
    size_t head = 0;
    if (nbytes >= 256 && (reinterpret_cast<uintptr_t>(c) & (esize - 1)) == 0) {
        head = bytes_to_alignment(c, 32);
        if (head) part(0, head);
    }
    size_t i = head;
    if (pf) {
        for (; i + 64 <= nbytes; i += 64) {
            _mm_prefetch(reinterpret_cast<const char*>(a + i + pf), _MM_HINT_T0);
            b.prefetch(i + pf);
            _mm_prefetch(reinterpret_cast<const char*>(c + i + pf), _MM_HINT_T0);
            const __m256i r0 = f(loadu(a + i), b.load(i), loadu(c + i));
            const __m256i r1 = f(loadu(a + i + 32), b.load(i + 32), loadu(c + i + 32));
            storeu(c + i, r0);
            storeu(c + i + 32, r1);
        }
    } else {
        for (; i + 64 <= nbytes; i += 64) {
            const __m256i r0 = f(loadu(a + i), b.load(i), loadu(c + i));
            const __m256i r1 = f(loadu(a + i + 32), b.load(i + 32), loadu(c + i + 32));
            storeu(c + i, r0);
            storeu(c + i + 32, r1);
        }
    }
    if (i + 32 <= nbytes) {
        storeu(c + i, f(loadu(a + i), b.load(i), loadu(c + i)));
        i += 32;
    }
    if (i < nbytes) part(i, nbytes - i);
}

struct PtrM {
    const u8* p;
    QRXS_ALWAYS_INLINE __m256i load(size_t off) const { return loadu(p + off); }
    QRXS_ALWAYS_INLINE __m256i load_masked(size_t off, __m256i k) const {
        return _mm256_maskload_epi32(reinterpret_cast<const int*>(p + off), k);
    }
    QRXS_ALWAYS_INLINE void prefetch(size_t off) const {
        _mm_prefetch(reinterpret_cast<const char*>(p + off), _MM_HINT_T0);
    }
};
struct SplatM {
    __m256i v;
    QRXS_ALWAYS_INLINE __m256i load(size_t) const { return v; }
    QRXS_ALWAYS_INLINE __m256i load_masked(size_t, __m256i) const { return v; }
    QRXS_ALWAYS_INLINE void prefetch(size_t) const {}
};

QRXS_ALWAYS_INLINE __m256 ps(__m256i v) { return _mm256_castsi256_ps(v); }
QRXS_ALWAYS_INLINE __m256d pd(__m256i v) { return _mm256_castsi256_pd(v); }
QRXS_ALWAYS_INLINE __m256i si(__m256 v) { return _mm256_castps_si256(v); }
QRXS_ALWAYS_INLINE __m256i si(__m256d v) { return _mm256_castpd_si256(v); }

int prefetch_distance(int len, size_t esize) { return 3 * size_t(len) * esize > 32768 ? 256 : 0; }

}  // namespace

void ownsAddProductKernel_32f(const float* a, const float* b, float* c, int len, int d1, int, int) {
    fma_loop<4>(a, PtrM{reinterpret_cast<const u8*>(b)}, c, 4 * size_t(len), d1,
                [](__m256i x, __m256i y, __m256i z) { return si(_mm256_fmadd_ps(ps(x), ps(y), ps(z))); });
}

void ownsAddProductKernel_64f(const double* a, const double* b, double* c, int len, int d1, int,
                              int) {
    fma_loop<8>(a, PtrM{reinterpret_cast<const u8*>(b)}, c, 8 * size_t(len), d1,
                [](__m256i x, __m256i y, __m256i z) { return si(_mm256_fmadd_pd(pd(x), pd(y), pd(z))); });
}

// (ar, ai) * (br, bi): t = (ai * bi, ar * bi) rounded, p = (ar * br - t.re, ai * br + t.im)
// fused, then c + p.
void ownsAddProductKernel_32fc(const float* a, const float* b, float* c, int len, int d1, int,
                               int) {
    fma_loop<8>(a, PtrM{reinterpret_cast<const u8*>(b)}, c, 8 * size_t(len), d1,
                [](__m256i x, __m256i y, __m256i z) {
                    const __m256 av = ps(x), bv = ps(y);
                    const __m256 t = _mm256_mul_ps(_mm256_permute_ps(av, 0xB1), _mm256_movehdup_ps(bv));
                    const __m256 p = _mm256_fmaddsub_ps(av, _mm256_moveldup_ps(bv), t);
                    return si(_mm256_add_ps(ps(z), p));
                });
}

void ownsAddProductKernel_64fc(const double* a, const double* b, double* c, int len, int d1, int,
                               int) {
    fma_loop<16>(a, PtrM{reinterpret_cast<const u8*>(b)}, c, 16 * size_t(len), d1,
                [](__m256i x, __m256i y, __m256i z) {
                    const __m256d av = pd(x), bv = pd(y);
                    const __m256d t = _mm256_mul_pd(_mm256_permute_pd(av, 0x5), _mm256_permute_pd(bv, 0xF));
                    const __m256d p = _mm256_fmaddsub_pd(av, _mm256_movedup_pd(bv), t);
                    return si(_mm256_add_pd(pd(z), p));
                });
}

void ownsAddProduct_32f(const float* a, const float* b, float* c, int len) {
    const int d = prefetch_distance(len, 4);
    ownsAddProductKernel_32f(a, b, c, len, d, d, d);
}
void ownsAddProduct_64f(const double* a, const double* b, double* c, int len) {
    const int d = prefetch_distance(len, 8);
    ownsAddProductKernel_64f(a, b, c, len, d, d, d);
}
void ownsAddProduct_32fc(const float* a, const float* b, float* c, int len) {
    const int d = prefetch_distance(len, 8);
    ownsAddProductKernel_32fc(a, b, c, len, d, d, d);
}
void ownsAddProduct_64fc(const double* a, const double* b, double* c, int len) {
    const int d = prefetch_distance(len, 16);
    ownsAddProductKernel_64fc(a, b, c, len, d, d, d);
}

void addproductc_32f(const float* src, float val, float* c, size_t n) {
    fma_loop<4>(src, SplatM{_mm256_castps_si256(_mm256_set1_ps(val))}, c, 4 * n, 0,
                [](__m256i x, __m256i y, __m256i z) { return si(_mm256_fmadd_ps(ps(x), ps(y), ps(z))); });
}

// ---- absolute value ---------------------------------------------------------------------

void ownsAbs_16s(const int16_t* src, int16_t* dst, int len) {
    run2<2>(Ptr(src), splat16(0), dst, 2 * size_t(len), [](__m256i x, __m256i) {
        return _mm256_abs_epi16(_mm256_max_epi16(x, _mm256_set1_epi16(-32767)));
    });
}

void ownsAbs_32s(const int32_t* src, int32_t* dst, int len) {
    run2<4>(Ptr(src), splat32(0), dst, 4 * size_t(len), [](__m256i x, __m256i) {
        // |-2^31| wraps to 0x80000000, the one value above 0x7FFFFFFF as unsigned.
        return _mm256_min_epu32(_mm256_abs_epi32(x), _mm256_set1_epi32(0x7FFFFFFF));
    });
}

}  // namespace qrxs
