// Kernels of the accumulated products srcDst + src1 * src2.
#include <cmath>

#include "arith/addsub.h"
#include "arith/addproduct_float.h"
#include "arith/int_bodies.h"
#include "simd/elementwise.h"
#include "simd/fpstate.h"
#include "simd/ordered.h"

namespace qrxs {

using namespace bodies;

namespace {

// ---- 16s into 16s: x = c + a * b exact in 32 bits, from one multiply-add of the pairs
// (a, 1) and (b, c).
struct Exact16s {
    // Pairing c with 1 lets one instruction form a * b + 1 * c: a = -3, b = 5, c = 7 gives -15 + 7
    // = -8. The sum cannot overflow, since that takes two products of -32768 by -32768 and the
    // second factor here is 1.
    QRXS_ALWAYS_INLINE void operator()(__m256i a, __m256i b, __m256i c, __m256i& lo,
                                       __m256i& hi) const {
        const __m256i one = _mm256_set1_epi16(1);
        lo = _mm256_madd_epi16(_mm256_unpacklo_epi16(a, one), _mm256_unpacklo_epi16(b, c));
        hi = _mm256_madd_epi16(_mm256_unpackhi_epi16(a, one), _mm256_unpackhi_epi16(b, c));
    }
};

// Scales the exact 32-bit x through g and narrows it to 16 bits. g sees only 32-bit lanes and may
// return values outside the 16-bit range, because the pack saturates them.
template <class G>
struct Product16s {
    G g;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b, __m256i c) const {
        __m256i lo, hi;
        Exact16s{}(a, b, c, lo, hi);
        // The unpacks and this pack both work within 128-bit lanes, so packing lo before hi
        // restores the element order without a permute.
        return _mm256_packs_epi32(g(lo), g(hi));
    }
};

// Leaves x alone, so the saturating pack in Product16s does all the narrowing.
struct Same {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const { return x; }
};
struct RoundBy {
    RoundShift r;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const { return round_shift_epi32_any(x, r); }
};
// x saturated to 16 bits first, then shifted (the pack saturates again).
struct ShiftBy {
    // The shift count sits in the low 64 bits, where _mm256_sll_epi32 reads it.
    __m128i n;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        // Shifting first could lose the high bits: x = 2^30 shifted by 2 wraps to 0. Clamped
        // first, it becomes 32767 << 2 = 131068, which packs to 32767. After the clamp, counts up
        // to 16 stay within 32 bits.
        const __m256i t = _mm256_max_epi32(_mm256_min_epi32(x, _mm256_set1_epi32(32767)),
                                           _mm256_set1_epi32(-32768));
        return _mm256_sll_epi32(t, n);
    }
};

template <class F>
void run_16s(const int16_t* a, const int16_t* b, int16_t* c, int len, F f) {
    // c is passed both as output and as third input, because the accumulator is updated in place.
    simd::elementwise(f, size_t(len), simd::out(c), simd::in(a), simd::in(b), simd::in<int16_t>(c));
}

// ---- 16s into 32s: the product p is exact in 32 bits; x = c + p needs 34, and the 32s sum
// bodies serve it without forming it.
template <class F>
struct Product16s32s {
    F f;
    QRXS_ALWAYS_INLINE __m256i operator()(__m128i a, __m128i b, __m256i c) const {
        // Zero extension is enough even for negative inputs: -2 becomes 0x0000FFFE, whose low half
        // madd still reads as -2. The product is at most 2^30 in magnitude and fits its lane.
        const __m256i x = _mm256_cvtepu16_epi32(a), y = _mm256_cvtepu16_epi32(b);
        return f(c, _mm256_madd_epi16(x, y));  // the zero upper halves add nothing
    }
};

// a and b advance by eight 16-bit elements for each eight 32-bit elements of c, which is why the
// body takes two half-width vectors and one full one.
template <class F>
void run_16s32s(const int16_t* a, const int16_t* b, int32_t* c, int len, F f) {
    simd::elementwise(Product16s32s<F>{f}, size_t(len), simd::out(c), simd::in(a), simd::in(b),
                      simd::in<int32_t>(c));
}

}  // namespace

void ownsAddProduct_NoScale_16s(const int16_t* a, const int16_t* b, int16_t* c, int len) {
    run_16s(a, b, c, len, Product16s<Same>{});
}

void ownsAddProduct_ScaleDown_16s(const int16_t* a, const int16_t* b, int16_t* c, int len, int s) {
    // The outer braces fill Product16s and the inner ones its RoundBy, so the shift data is
    // prepared once, before the loop.
    run_16s(a, b, c, len, Product16s<RoundBy>{{RoundShift::for32(s)}});
}

void ownsAddProduct_ScaleUp_16s(const int16_t* a, const int16_t* b, int16_t* c, int len, int shift) {
    run_16s(a, b, c, len, Product16s<ShiftBy>{{_mm_cvtsi32_si128(shift)}});
}

void addproduct_satonly_16s(const int16_t* a, const int16_t* b, int16_t* c, int len) {
    run_16s(a, b, c, len, [](__m256i x, __m256i y, __m256i z) {
        // Packing first does not disturb the sign: 70000 becomes 32767, -1 stays -1 and only 0
        // gives 0. The sign can therefore be mapped on the 16-bit result.
        return sign_map_16s(Product16s<Same>{}(x, y, z));
    });
}

void ownsAddProduct_NoScale_16s32s(const int16_t* a, const int16_t* b, int32_t* c, int len) {
    run_16s32s(a, b, c, len, Shift32s<Op::Add>(0));
}

void ownsAddProduct_ScaleDown_16s32s(const int16_t* a, const int16_t* b, int32_t* c, int len,
                                     int s) {
    // A factor of 1 has its own body, and ScaleDown32s receives the remaining factors, from 2 up
    // when called through the entry point.
    if (s == 1) run_16s32s(a, b, c, len, Half32s<Op::Add>{});
    else run_16s32s(a, b, c, len, ScaleDown32s<Op::Add>(s));
}

void ownsAddProduct_ScaleUp_16s32s(const int16_t* a, const int16_t* b, int32_t* c, int len,
                                   int shift) {
    run_16s32s(a, b, c, len, Shift32s<Op::Add>(shift));
}

void addproduct_satonly_16s32s(const int16_t* a, const int16_t* b, int32_t* c, int len) {
    run_16s32s(a, b, c, len, SatOnly32s<Op::Add>{});
}

// ---- 32s --------------------------------------------------------------------------------

namespace {

// x = fma(a, b, c) in double precision, four elements at a time, then g maps x to the result.
template <class G>
struct Fma32s {
    G g;
    QRXS_ALWAYS_INLINE __m128i half(__m128i a, __m128i b, __m128i c) const {
        // The three conversions are exact, and the fused step rounds only the final sum. That
        // matters for products above 2^53, which a double cannot always hold.
        return g(_mm256_fmadd_pd(_mm256_cvtepi32_pd(a), _mm256_cvtepi32_pd(b), _mm256_cvtepi32_pd(c)));
    }
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i a, __m256i b, __m256i c) const {
        const __m128i lo = half(_mm256_castsi256_si128(a), _mm256_castsi256_si128(b), _mm256_castsi256_si128(c));
        const __m128i hi = half(_mm256_extracti128_si256(a, 1), _mm256_extracti128_si256(b, 1),
                                _mm256_extracti128_si256(c, 1));
        // _mm256_set_m128i takes the high half first; swapping the arguments would exchange the
        // two groups of four elements.
        return _mm256_set_m128i(hi, lo);
    }
};

template <class G>
QRXS_ALWAYS_INLINE void run_32s(const int32_t* a, const int32_t* b, int32_t* c, size_t n, G g) {
    simd::elementwise(Fma32s<G>{g}, n, simd::out(c), simd::in(a), simd::in(b), simd::in<int32_t>(c));
}

// Conversion to int32 returns INT32_MIN for any value out of range, so without the clamp 3e9 would
// come out as -2147483648. Both limits are exact in double precision.
QRXS_ALWAYS_INLINE __m256d clamp32(__m256d x) {
    return _mm256_max_pd(_mm256_min_pd(x, _mm256_set1_pd(2147483647.0)),
                         _mm256_set1_pd(-2147483648.0));
}

// The arithmetic of the scaled form, kept out of line so that it runs entirely between the
// rounding-mode switch and its restoration.
__attribute__((noinline)) void scale_32s_body(const int32_t* a, const int32_t* b, int32_t* c,
                                              size_t n, int s) {
    // Builds 2^-s directly from its exponent bits: s = 3 gives the field 1020, or 0.125, and s =
    // -2 gives 1025, or 4.0. The cast comes before the shift because the field lies above bit 31.
    const __m256d f = _mm256_castsi256_pd(_mm256_set1_epi64x(int64_t(1023 - s) << 52));
    // Multiplying by a power of two is exact here, so this conversion does the fractional
    // rounding, in whatever mode is then in force. ownsAddProduct_Scale_32s must set that mode
    // first.
    run_32s(a, b, c, n, [f](__m256d x) { return _mm256_cvtpd_epi32(clamp32(_mm256_mul_pd(x, f))); });
}

}  // namespace

void ownsAddProduct_NoScale_32s(const int32_t* a, const int32_t* b, int32_t* c, int len) {
    // x is a whole number, so truncation drops nothing. The fused step can round only beyond 2^53,
    // far outside the clamp limits, so the result does not depend on the current rounding mode.
    run_32s(a, b, c, size_t(len), [](__m256d x) { return _mm256_cvttpd_epi32(clamp32(x)); });
}

void ownsAddProduct_Scale_32s(const int32_t* a, const int32_t* b, int32_t* c, int len, int s) {
    // The guard has to stay in scope for the whole call below; as an unnamed temporary it would
    // end before the arithmetic began.
    const FpGuard<FpRule::Nearest> nearest;  // flags raised meanwhile stay raised
    scale_32s_body(a, b, c, size_t(len), s);
}

void addproduct_satonly_32s(const int32_t* a, const int32_t* b, int32_t* c, int len) {
    for (size_t i = 0, n = size_t(len); i < n; ++i) {
        // The cast widens before the multiply. The product is at most 2^62 in magnitude, so adding
        // c still fits 64 bits and the sign of x is exact: 3 * -2 + 6 gives 0 and stays 0.
        const int64_t x = int64_t(a[i]) * b[i] + c[i];
        c[i] = x > 0 ? INT32_MAX : (x < 0 ? INT32_MIN : 0);
    }
}

// ---- floating forms (arith/addproduct_float.h) -------------------------------------------

namespace {
using addproduct::fma_run;
using addproduct::Fma;
using addproduct::FmaComplex;
using addproduct::kFma, addproduct::kFmaPrefetch, addproduct::kFmaComplex, addproduct::kFmaComplexPrefetch;
}  // namespace

// d1 is only tested for nonzero to choose the prefetching policy; the distance itself is fixed in
// kFmaPrefetch. The two unnamed arguments are ignored.
void ownsAddProductKernel_32f(const float* a, const float* b, float* c, int len, int d1, int, int) {
    fma_run<kFma, kFmaPrefetch>(Fma{}, a, simd::in(b), c, size_t(len), d1);
}

void ownsAddProductKernel_64f(const double* a, const double* b, double* c, int len, int d1, int,
                              int) {
    fma_run<kFma, kFmaPrefetch>(Fma{}, a, simd::in(b), c, size_t(len), d1);
}

void ownsAddProductKernel_32fc(const float* a, const float* b, float* c, int len, int d1, int,
                               int) {
    // len counts complex elements, while fma_run counts the separate float parts, hence the
    // doubling.
    fma_run<kFmaComplex, kFmaComplexPrefetch>(FmaComplex{}, a, simd::in(b), c, 2 * size_t(len), d1);
}

void ownsAddProductKernel_64fc(const double* a, const double* b, double* c, int len, int d1, int,
                               int) {
    fma_run<kFmaComplex, kFmaComplexPrefetch>(FmaComplex{}, a, simd::in(b), c, 2 * size_t(len), d1);
}

// Here accumulate decides on prefetching from the length, whereas the kernel forms above leave
// that choice to their caller through d1.
void ownsAddProduct_32f(const float* a, const float* b, float* c, int len) { addproduct::accumulate(a, b, c, len); }
void ownsAddProduct_64f(const double* a, const double* b, double* c, int len) {
    addproduct::accumulate(a, b, c, len);
}
void ownsAddProduct_32fc(const float* a, const float* b, float* c, int len) {
    addproduct::accumulate_complex(a, b, c, len);
}
void ownsAddProduct_64fc(const double* a, const double* b, double* c, int len) {
    addproduct::accumulate_complex(a, b, c, len);
}

// Takes a size_t length and checks nothing, so pointers and length must be valid on entry. It runs
// the same loop as qrxsAddProductC_32f, again without prefetching.
void addproductc_32f(const float* src, float val, float* c, size_t n) {
    fma_run<kFma, kFmaPrefetch>(Fma{}, src, simd::splat(val), c, n, 0);
}

}  // namespace qrxs
