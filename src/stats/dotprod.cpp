// Dot products. Each form sums its products in one fixed order (lanes, rounds, lead-in and
// tail as written beside each routine), so a result depends only on the data, the length and,
// where a lead-in aligns the loop, on the one address named there.
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "simd/fpstate.h"
#include "simd/reduce.h"
#include "simd/vec.h"
#include "stats/stats2.h"

namespace qrxs {
namespace stats2 {

namespace {

QRXS_ALWAYS_INLINE uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Elements of size `size` before p's next 32-byte boundary.
QRXS_ALWAYS_INLINE size_t lead_to_32(const void* p, size_t size) { return ((0 - addr(p)) & 31) / size; }

}  // namespace

// ---- exact 16-bit sums --------------------------------------------------------------------

int64_t ownsDotProd_16s64s(const int16_t* x, const int16_t* y, size_t n) {
    __m256i lo = _mm256_setzero_si256(), hi = lo;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) add_biased_pairs(lo, hi, _mm256_madd_epi16(simd::load<int16_t, 16>(x + i), simd::load<int16_t, 16>(y + i)));
    int64_t s = hsum64(_mm256_add_epi64(lo, hi)) + int64_t(i / 2);
    for (; i < n; ++i) s += int32_t(x[i]) * y[i];
    return s;
}

// Real src1 times complex src2: x_i re_i of elements i and i + 8 of a block form one pair.
void ownsDotProd_16s16sc64sc(const qrxs16s* x, const qrxs16sc* y, size_t n, qrxs64sc* dp) {
    __m256i rlo = _mm256_setzero_si256(), rhi = rlo, ilo = rlo, ihi = rlo;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i xv = simd::load<int16_t, 16>(x + i);
        const __m256i x0 = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(xv));   // (x, 0) pairs
        const __m256i x1 = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(xv, 1));
        const __m256i c0 = simd::load<int16_t, 16>(&y[i].re), c1 = simd::load<int16_t, 16>(&y[i + 8].re);
        add_biased_pairs(rlo, rhi, _mm256_add_epi32(_mm256_madd_epi16(c0, x0), _mm256_madd_epi16(c1, x1)));
        add_biased_pairs(ilo, ihi, _mm256_add_epi32(_mm256_madd_epi16(c0, _mm256_slli_epi32(x0, 16)),
                                                    _mm256_madd_epi16(c1, _mm256_slli_epi32(x1, 16))));
    }
    int64_t re = hsum64(_mm256_add_epi64(rlo, rhi)) + int64_t(i / 2);
    int64_t im = hsum64(_mm256_add_epi64(ilo, ihi)) + int64_t(i / 2);
    for (; i < n; ++i) {
        re += int32_t(x[i]) * y[i].re;
        im += int32_t(x[i]) * y[i].im;
    }
    dp->re = re;
    dp->im = im;
}

// Complex times complex: with a + ib and c + id, the pair sums ac + bd and ad + bc come from
// one multiply-add each and ac alone from a masked one; the real part is 2 sum(ac) - sum(ac + bd).
void ownsDotProd_16sc64sc(const qrxs16sc* x, const qrxs16sc* y, size_t n, qrxs64sc* dp) {
    __m256i plo = _mm256_setzero_si256(), phi = plo, qlo = plo, qhi = plo, mlo = plo, mhi = plo;
    const __m256i low = _mm256_set1_epi32(0xFFFF);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i a = simd::load<int16_t, 16>(&x[i].re), b = simd::load<int16_t, 16>(&y[i].re);
        const __m256i swapped = _mm256_or_si256(_mm256_slli_epi32(b, 16), _mm256_srli_epi32(b, 16));
        add_biased_pairs(plo, phi, _mm256_madd_epi16(a, b));
        add_biased_pairs(qlo, qhi, _mm256_madd_epi16(_mm256_and_si256(a, low), b));
        add_biased_pairs(mlo, mhi, _mm256_madd_epi16(a, swapped));
    }
    const int64_t bias = int64_t(i);
    const int64_t p = hsum64(_mm256_add_epi64(plo, phi)) + bias;
    const int64_t q = hsum64(_mm256_add_epi64(qlo, qhi)) + bias;
    int64_t re = 2 * q - p;
    int64_t im = hsum64(_mm256_add_epi64(mlo, mhi)) + bias;
    for (; i < n; ++i) {
        const int64_t a = x[i].re, b = x[i].im, c = y[i].re, d = y[i].im;
        re += a * c - b * d;
        im += a * d + b * c;
    }
    dp->re = re;
    dp->im = im;
}

// ---- scaled sums in double precision --------------------------------------------------------

namespace {

int32_t round_scaled(double total, double f) {
    const double v = total * f;
    if (v > 2147483647.0) return INT32_MAX;
    if (v < -2147483648.0) return INT32_MIN;
    return _mm_cvtsd_si32(_mm_set_sd(v));   // the guard holds round-to-nearest
}

// Products of 16s and 32s values, exact in double precision. P_0 alone takes the elements
// before src1's 16-byte boundary (all of them when src1 is not even 2-byte aligned), then
// rounds of 8 go into P_0..P_3 twice, the elements after them into P_0 one at a time (on the
// lanes as stored, a scalar step each); (P_0 + P_2) + (P_1 + P_3).
struct Lanes4 {
    double p[4];
};
struct DotScale16s32s {
    using lane = double;
    static QRXS_ALWAYS_INLINE __m256d product(__m128i x, __m128i y) {
        return _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_cvtepi16_epi32(x)), _mm256_cvtepi32_pd(y));
    }
    QRXS_ALWAYS_INLINE __m256d identity() const { return _mm256_setzero_pd(); }
    QRXS_ALWAYS_INLINE Lanes4 lane_identity() const { return {{0.0, 0.0, 0.0, 0.0}}; }
    QRXS_ALWAYS_INLINE __m256d seed(__m256d acc, const Lanes4& v) const {
        return _mm256_blend_pd(acc, _mm256_castpd128_pd256(_mm_set_sd(v.p[0])), 1);
    }
    QRXS_ALWAYS_INLINE __m256d pass(__m256d acc, const simd::Blocks<int16_t, 4, 2>& x, const simd::Blocks<int32_t, 4, 2>& y) const {
        return _mm256_add_pd(_mm256_add_pd(acc, product(x[0], y[0])), product(x[1], y[1]));
    }
    QRXS_ALWAYS_INLINE Lanes4 fold(__m256d acc) const {
        Lanes4 l;
        _mm256_storeu_pd(l.p, acc);
        return l;
    }
    QRXS_ALWAYS_INLINE Lanes4 lane_step(Lanes4 s, int16_t x, int32_t y) const {
        s.p[0] += double(x) * double(y);
        return s;
    }
};
constexpr simd::Order kDotScale16s32s{.accumulators = 2, .peel = true, .head = simd::Head::Scalar, .peel_to = 16,
                                      .misaligned_scalar = true, .pass = true, .rest = simd::Rest::Scalar};

__attribute__((noinline)) int32_t dot_scale_16s32s_body(const qrxs16s* x, const qrxs32s* y, size_t n, double f) {
    const Lanes4 l = simd::reduce<kDotScale16s32s>(DotScale16s32s{}, n, simd::in(x), simd::in(y));
    return round_scaled((l.p[0] + l.p[2]) + (l.p[1] + l.p[3]), f);
}

__attribute__((noinline)) int32_t dot_scale_32s_body(const qrxs32s* x, const qrxs32s* y, size_t n, double f) {
    // Rounds of 6: P_0 takes products 0 and 4, P_1 1 and 5, P_2 2, P_3 3; the last 6 to 11
    // products (all of them below 12) go into P_0 one at a time.
    double P[4] = {0.0, 0.0, 0.0, 0.0};
    size_t i = 0;
    if (n >= 12) {
        const size_t rounds = n / 6 - 1;
        for (size_t r = 0; r < rounds; ++r, i += 6) {
            double p[6];
            for (int k = 0; k < 6; ++k) p[k] = double(x[i + k]) * double(y[i + k]);
            P[0] += p[0];
            P[0] += p[4];
            P[1] += p[1];
            P[1] += p[5];
            P[2] += p[2];
            P[3] += p[3];
        }
    }
    for (; i < n; ++i) P[0] += double(x[i]) * double(y[i]);
    return round_scaled((P[0] + P[2]) + (P[1] + P[3]), f);
}

}  // namespace

void ownsDotProdScale_16s32s(const qrxs16s* x, const qrxs32s* y, size_t n, qrxs32s* dp, double f) {
    const FpGuard<FpRule::Nearest> fp;
    *dp = dot_scale_16s32s_body(x, y, n, f);
}

void ownsDotProdScale_32s(const qrxs32s* x, const qrxs32s* y, size_t n, qrxs32s* dp, double f) {
    const FpGuard<FpRule::Nearest> fp;
    *dp = dot_scale_32s_body(x, y, n, f);
}

// ---- real floating data ---------------------------------------------------------------------

// Scalar below 16 elements, and from 57 on when src2 is not 4-byte aligned; otherwise (from
// 57 on) the elements before src2's 32-byte boundary scalar, then rounds of 16 in two fused
// 8-lane sums A and B (A_0 seeded with the scalar part), folded from A + B, then the tail.
struct DotF32 {
    using lane = float;
    QRXS_ALWAYS_INLINE __m256 identity() const { return _mm256_setzero_ps(); }
    QRXS_ALWAYS_INLINE float lane_identity() const { return -0.0f; }
    QRXS_ALWAYS_INLINE __m256 step(__m256 acc, __m256 x, __m256 y) const { return _mm256_fmadd_ps(x, y, acc); }
    QRXS_ALWAYS_INLINE __m256 combine(__m256 a, __m256 b) const { return _mm256_add_ps(a, b); }
    QRXS_ALWAYS_INLINE float lane_step(float acc, float x, float y) const { return acc + x * y; }
};
constexpr simd::Order kDot32f{.accumulators = 2, .peel = true, .head = simd::Head::Scalar, .peel_operand = 1,
                              .peel_from = 57, .misaligned_scalar = true, .rest = simd::Rest::Scalar};

float ownsDotProd_32f(const float* x, const float* y, size_t n) {
    return simd::reduce<kDot32f>(DotF32{}, n, simd::in(x), simd::in(y));
}

// Fused steps for whole blocks, a rounded product added for each single element.
template <class T>
struct DotInDouble {
    using lane = double;
    static QRXS_ALWAYS_INLINE __m256d wide(__m256d v) { return v; }
    static QRXS_ALWAYS_INLINE __m256d wide(__m128 v) { return _mm256_cvtps_pd(v); }
    template <class V>
    QRXS_ALWAYS_INLINE __m256d step(__m256d acc, V x, V y) const { return _mm256_fmadd_pd(wide(x), wide(y), acc); }
    template <class V>
    QRXS_ALWAYS_INLINE __m256d partial_step(__m256d acc, V x, V y) const {
        return _mm256_add_pd(acc, _mm256_mul_pd(wide(x), wide(y)));
    }
    QRXS_ALWAYS_INLINE __m256d identity() const { return _mm256_setzero_pd(); }
    QRXS_ALWAYS_INLINE __m256d combine(__m256d a, __m256d b) const { return _mm256_add_pd(a, b); }
    QRXS_ALWAYS_INLINE double lane_combine(double a, double b) const { return a + b; }
};

// Products of converted single-precision values are exact in double precision. Both sources
// 16-byte aligned: rounds of 16 into A, C, B, D (4 elements each), one round of 8 into A and
// C; otherwise rounds of 8 into A and C. Then rounds of 4 into A and single products into
// A_0; t = C + (D + (B + A)) (with B and D zero: C + A, the same value), then
// (t_0 + t_1) + (t_2 + t_3).
constexpr simd::Order kDot32f64fAligned{.accumulators = 4, .combine = simd::Combine::Nested, .lanes = simd::Lanes::Tree,
                                        .rest = simd::Rest::Halving, .halve_combine = false, .pieces = false,
                                        .acc_tree = {0, 2, 3, 1}};
constexpr simd::Order kDot32f64f{.accumulators = 2, .combine = simd::Combine::Nested, .lanes = simd::Lanes::Tree,
                                 .rest = simd::Rest::Halving, .halve_combine = false, .pieces = false};

double ownsDotProd_32f64f(const float* x, const float* y, size_t n) {
    if (((addr(x) | addr(y)) & 15) == 0) return simd::reduce<kDot32f64fAligned>(DotInDouble<float>{}, n, simd::in(x), simd::in(y));
    return simd::reduce<kDot32f64f>(DotInDouble<float>{}, n, simd::in(x), simd::in(y));
}

// Rounds of 16 fused into A, B, C, D; one round of 8 into A and B when 8 or more remain; the
// last fewer than 8 multiplied and added separately into A_0; D + (C + (B + A)), then
// (t_0 + t_1) + (t_2 + t_3).
constexpr simd::Order kDot64f{.accumulators = 4, .combine = simd::Combine::Nested, .lanes = simd::Lanes::Tree,
                              .rest = simd::Rest::Halving, .halve_combine = false, .halve_to = 2, .pieces = false};

double dot_64f(const double* x, const double* y, size_t n) {
    return simd::reduce<kDot64f>(DotInDouble<double>{}, n, simd::in(x), simd::in(y));
}

// ---- real by complex ------------------------------------------------------------------------

namespace {

// Exact products in two accumulator pairs, A = (ar, ai) in lanes 0, 1 and B = (br, bi) in
// lanes 2, 3 of one register: the first element into A when src1 is 4 modulo 8, rounds of 4
// with elements 0 and 2 into A, 1 and 3 into B, the rest into B one by one; (ar + br, ai + bi).
struct DotRealCplxWide {
    using lane = double;
    static QRXS_ALWAYS_INLINE void products(__m128 x, __m256i y, __m256d& lo, __m256d& hi) {
        const __m256d xd = _mm256_cvtps_pd(x);
        const __m256 yf = _mm256_castsi256_ps(y);
        lo = _mm256_mul_pd(_mm256_permute4x64_pd(xd, 0x50), _mm256_cvtps_pd(_mm256_castps256_ps128(yf)));  // x0 c0, x0 d0, x1 c1, x1 d1
        hi = _mm256_mul_pd(_mm256_permute4x64_pd(xd, 0xFA), _mm256_cvtps_pd(_mm256_extractf128_ps(yf, 1)));
    }
    QRXS_ALWAYS_INLINE __m256d identity() const { return _mm256_setzero_pd(); }
    QRXS_ALWAYS_INLINE simd::TwoLanes<double> lane_identity() const { return {0.0, 0.0}; }
    QRXS_ALWAYS_INLINE __m256d seed(__m256d a, simd::TwoLanes<double> v) const {
        return _mm256_blend_pd(a, _mm256_setr_pd(v.a, v.b, 0.0, 0.0), 3);
    }
    QRXS_ALWAYS_INLINE __m256d step(__m256d a, __m128 x, __m256i y) const {
        __m256d lo, hi;
        products(x, y, lo, hi);
        return _mm256_add_pd(_mm256_add_pd(a, lo), hi);
    }
    // The products of a partial block one after another into B (the missing ones are zero).
    QRXS_ALWAYS_INLINE __m256d partial_step(__m256d a, __m128 x, __m256i y) const {
        __m256d lo, hi;
        products(x, y, lo, hi);
        const __m256d z = _mm256_setzero_pd();
        a = _mm256_add_pd(a, _mm256_permute2f128_pd(z, lo, 0x20));
        a = _mm256_add_pd(a, _mm256_blend_pd(z, lo, 0xC));
        return _mm256_add_pd(a, _mm256_permute2f128_pd(z, hi, 0x20));
    }
    QRXS_ALWAYS_INLINE simd::TwoLanes<double> fold(__m256d a) const {
        alignas(32) double l[4];
        _mm256_store_pd(l, a);
        return {l[0] + l[2], l[1] + l[3]};
    }
    QRXS_ALWAYS_INLINE simd::TwoLanes<double> lane_step(simd::TwoLanes<double> s, float x, qrxs32fc y) const {
        return {s.a + double(x) * double(y.re), s.b + double(x) * double(y.im)};
    }
};
constexpr simd::Order kDotRealCplxWide{.peel = true, .head = simd::Head::Scalar, .peel_to = 8, .partial_lanes = 4};

}  // namespace

// Real part in 16 lanes (R1: elements 0..7, R2: 8..15 of each round), imaginary part in 8
// (elements 0..7, then 8..15), all fused; the lead-in to src1's 32-byte boundary (from 57
// elements on) is scalar. The rest: rounds of 8 into fresh 8-lane sums, then single products.
void ownsDotProd_32f32fc(const float* x, const qrxs32fc* y, size_t n, qrxs32fc* dp) {
    float re = -0.0f, im = -0.0f;
    size_t i = 0;
    if (!(n < 16 || (n >= 57 && (addr(x) & 3)))) {
        const size_t p = n >= 57 ? lead_to_32(x, 4) : 0;
        for (; i < p; ++i) {
            re = re + x[i] * y[i].re;
            im = im + x[i] * y[i].im;
        }
        __m256 R1 = simd::first_lane(re), R2 = _mm256_setzero_ps(), I = simd::first_lane(im);
        for (; i + 16 <= n; i += 16) {
            __m256 c0, d0, c1, d1;
            simd::deinterleave(&y[i].re, c0, d0);
            simd::deinterleave(&y[i + 8].re, c1, d1);
            const __m256 x0 = _mm256_loadu_ps(x + i), x1 = _mm256_loadu_ps(x + i + 8);
            R1 = _mm256_fmadd_ps(x0, c0, R1);
            R2 = _mm256_fmadd_ps(x1, c1, R2);
            I = _mm256_fmadd_ps(x0, d0, I);
            I = _mm256_fmadd_ps(x1, d1, I);
        }
        re = fold8(_mm256_add_ps(R1, R2));
        im = fold8(I);
    }
    if (i + 8 <= n) {
        __m256 R = simd::first_lane(re), I = simd::first_lane(im);
        for (; i + 8 <= n; i += 8) {
            __m256 c, d;
            simd::deinterleave(&y[i].re, c, d);
            const __m256 xv = _mm256_loadu_ps(x + i);
            R = _mm256_fmadd_ps(xv, c, R);
            I = _mm256_fmadd_ps(xv, d, I);
        }
        re = fold8(R);
        im = fold8(I);
    }
    for (; i < n; ++i) {
        re = re + x[i] * y[i].re;
        im = im + x[i] * y[i].im;
    }
    dp->re = re;
    dp->im = im;
}

// The double-precision pattern with 4-lane sums: below 16 elements the rest steps only, from
// 29 on the lead-in to src1's 32-byte boundary scalar (rest steps only when src1 is not
// 8-byte aligned); rounds of 16 with R1 (elements 0..3, 8..11), R2 (4..7, 12..15) and I
// (0..3, 4..7, 8..11, 12..15); then rounds of 4 into fresh sums and single products.
void ownsDotProd_64f64fc(const double* x, const qrxs64fc* y, size_t n, qrxs64fc* dp) {
    double re = -0.0, im = -0.0;
    size_t i = 0;
    if (n >= 16 && !(n >= 29 && (addr(x) & 7))) {
        const size_t p = n >= 29 ? lead_to_32(x, 8) : 0;
        for (; i < p; ++i) {
            re = re + x[i] * y[i].re;
            im = im + x[i] * y[i].im;
        }
        __m256d R1 = simd::first_lane(re), R2 = _mm256_setzero_pd(), I = simd::first_lane(im);
        for (; i + 16 <= n; i += 16) {
            for (size_t k = 0; k < 16; k += 8) {
                __m256d c0, d0, c1, d1;
                simd::deinterleave(&y[i + k].re, c0, d0);
                simd::deinterleave(&y[i + k + 4].re, c1, d1);
                const __m256d x0 = _mm256_loadu_pd(x + i + k), x1 = _mm256_loadu_pd(x + i + k + 4);
                R1 = _mm256_fmadd_pd(x0, c0, R1);
                R2 = _mm256_fmadd_pd(x1, c1, R2);
                I = _mm256_fmadd_pd(x0, d0, I);
                I = _mm256_fmadd_pd(x1, d1, I);
            }
        }
        re = fold4(_mm256_add_pd(R1, R2));
        im = fold4(I);
    }
    if (i + 4 <= n) {
        __m256d R = simd::first_lane(re), I = simd::first_lane(im);
        for (; i + 4 <= n; i += 4) {
            __m256d c, d;
            simd::deinterleave(&y[i].re, c, d);
            const __m256d xv = _mm256_loadu_pd(x + i);
            R = _mm256_fmadd_pd(xv, c, R);
            I = _mm256_fmadd_pd(xv, d, I);
        }
        re = fold4(R);
        im = fold4(I);
    }
    for (; i < n; ++i) {
        re = re + x[i] * y[i].re;
        im = im + x[i] * y[i].im;
    }
    dp->re = re;
    dp->im = im;
}

void ownsDotProd_32f32fc64fc(const float* x, const qrxs32fc* y, size_t n, qrxs64fc* dp) {
    const simd::TwoLanes<double> s = simd::reduce<kDotRealCplxWide>(DotRealCplxWide{}, n, simd::in(x), simd::in(y));
    dp->re = s.a;
    dp->im = s.b;
}

// ---- complex by complex ---------------------------------------------------------------------

// Each product as (fma(a, c, -bd), fma(a, d, bc)) with bd and bc rounded, formed on the
// interleaved data by one fused multiply-add-subtract. The lanes per part are two interleaved
// registers (elements 0..3 and 4..7 of a round of eight single-precision elements, 0..1 and
// 2..3 of a round of four double-precision ones), added and folded by halves (single
// precision: T_k = L_k + L_{4+k} per part, then (T_0 + T_2) + (T_1 + T_3); double: L_0 + L_1);
// the tail is added one element at a time.
template <class C>
struct DotComplex {
    using lane = C;  // one complex sum per lane pair
    using Part = decltype(C::re);
    using R = simd::vec_t<Part, 32 / sizeof(Part)>;
    static QRXS_ALWAYS_INLINE R as(__m256i v) {
        if constexpr (sizeof(C) == 8) return _mm256_castsi256_ps(v);
        else return _mm256_castsi256_pd(v);
    }
    QRXS_ALWAYS_INLINE R identity() const {
        if constexpr (sizeof(C) == 8) return _mm256_setzero_ps();
        else return _mm256_setzero_pd();
    }
    QRXS_ALWAYS_INLINE R step(R acc, __m256i x, __m256i y) const {
        const R a = as(x), c = as(y);
        if constexpr (sizeof(C) == 8) {
            const __m256 cross = _mm256_mul_ps(_mm256_movehdup_ps(a), _mm256_permute_ps(c, 0xB1));
            return _mm256_add_ps(acc, _mm256_fmaddsub_ps(_mm256_moveldup_ps(a), c, cross));
        } else {
            const __m256d cross = _mm256_mul_pd(_mm256_permute_pd(a, 0xF), _mm256_permute_pd(c, 0x5));
            return _mm256_add_pd(acc, _mm256_fmaddsub_pd(_mm256_movedup_pd(a), c, cross));
        }
    }
    QRXS_ALWAYS_INLINE R combine(R a, R b) const {
        if constexpr (sizeof(C) == 8) return _mm256_add_ps(a, b);
        else return _mm256_add_pd(a, b);
    }
    QRXS_ALWAYS_INLINE C lane_step(C acc, C x, C y) const {
        const auto a = x.re, b = x.im, c = y.re, d = y.im;
        return {acc.re + std::fma(a, c, -(b * d)), acc.im + std::fma(a, d, b * c)};
    }
};
constexpr simd::Order kDotComplex{.accumulators = 2, .rest = simd::Rest::Scalar};

void ownsDotProd_32fc(const qrxs32fc* x, const qrxs32fc* y, size_t n, qrxs32fc* dp) {
    *dp = simd::reduce<kDotComplex>(DotComplex<qrxs32fc>{}, n, simd::in(x), simd::in(y));
}

void ownsDotProd_64fc(const qrxs64fc* x, const qrxs64fc* y, size_t n, qrxs64fc* dp) {
    *dp = simd::reduce<kDotComplex>(DotComplex<qrxs64fc>{}, n, simd::in(x), simd::in(y));
}

// Exact products; sum(ac), sum(ad), sum(bc), sum(bd) each in element order.
void ownsDotProd_32fc64fc(const qrxs32fc* x, const qrxs32fc* y, size_t n, qrxs64fc* dp) {
    __m256d s = _mm256_setzero_pd();   // ac, ad, bc, bd
    for (size_t i = 0; i < n; ++i) {
        const __m256d ab = _mm256_set_pd(x[i].im, x[i].im, x[i].re, x[i].re);
        const __m256d cd = _mm256_set_pd(y[i].im, y[i].re, y[i].im, y[i].re);
        s = _mm256_add_pd(s, _mm256_mul_pd(ab, cd));
    }
    alignas(32) double t[4];
    _mm256_store_pd(t, s);
    dp->re = t[0] - t[3];
    dp->im = t[1] + t[2];
}

}  // namespace stats2

// ---- the exported functions -----------------------------------------------------------------

namespace {

template <class A, class B, class R>
QRXS_ALWAYS_INLINE Status check(const A* a, const B* b, const R* r, int len) {
    if (any_null(a, b, r)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return Success;
}

// 2^-scaleFactor with the factor held to [-31, 93], beyond which a nonzero sum saturates or
// rounds to zero anyway.
double scale_of(int scaleFactor) { return std::ldexp(1.0, -std::clamp(scaleFactor, -31, 93)); }

}  // namespace

#define QRXS_DOT_CHECK(a, b, r, len) \
    if (const Status st = check(a, b, r, len); st != Success) return st

Status qrxsDotProd_16s64s(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs64s* pDp) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    *pDp = stats2::ownsDotProd_16s64s(src1, src2, size_t(len));
    return Success;
}
Status qrxsDotProd_16s32f(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32f* pDp) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    *pDp = stats2::int64_to_float_nearest(stats2::ownsDotProd_16s64s(src1, src2, size_t(len)));
    return Success;
}
Status qrxsDotProd_16s32s_Sfs(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32s* pDp, int scaleFactor) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    *pDp = stats2::scale_sum_to_32s(stats2::ownsDotProd_16s64s(src1, src2, size_t(len)), scaleFactor);
    return Success;
}
Status qrxsDotProd_16s16sc64sc(const qrxs16s* src1, const qrxs16sc* src2, int len, qrxs64sc* pDp) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    stats2::ownsDotProd_16s16sc64sc(src1, src2, size_t(len), pDp);
    return Success;
}
Status qrxsDotProd_16sc64sc(const qrxs16sc* src1, const qrxs16sc* src2, int len, qrxs64sc* pDp) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    stats2::ownsDotProd_16sc64sc(src1, src2, size_t(len), pDp);
    return Success;
}
Status qrxsDotProd_16s32s32s_Sfs(const qrxs16s* src1, const qrxs32s* src2, int len, qrxs32s* pDp, int scaleFactor) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    stats2::ownsDotProdScale_16s32s(src1, src2, size_t(len), pDp, scale_of(scaleFactor));
    return Success;
}
Status qrxsDotProd_32s_Sfs(const qrxs32s* src1, const qrxs32s* src2, int len, qrxs32s* pDp, int scaleFactor) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    stats2::ownsDotProdScale_32s(src1, src2, size_t(len), pDp, scale_of(scaleFactor));
    return Success;
}
Status qrxsDotProd_32f(const qrxs32f* src1, const qrxs32f* src2, int len, qrxs32f* pDp) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    *pDp = stats2::ownsDotProd_32f(src1, src2, size_t(len));
    return Success;
}
Status qrxsDotProd_32f64f(const qrxs32f* src1, const qrxs32f* src2, int len, qrxs64f* pDp) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    *pDp = stats2::ownsDotProd_32f64f(src1, src2, size_t(len));
    return Success;
}
Status qrxsDotProd_32f32fc(const qrxs32f* src1, const qrxs32fc* src2, int len, qrxs32fc* pDp) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    stats2::ownsDotProd_32f32fc(src1, src2, size_t(len), pDp);
    return Success;
}
Status qrxsDotProd_32f32fc64fc(const qrxs32f* src1, const qrxs32fc* src2, int len, qrxs64fc* pDp) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    stats2::ownsDotProd_32f32fc64fc(src1, src2, size_t(len), pDp);
    return Success;
}
Status qrxsDotProd_32fc(const qrxs32fc* src1, const qrxs32fc* src2, int len, qrxs32fc* pDp) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    stats2::ownsDotProd_32fc(src1, src2, size_t(len), pDp);
    return Success;
}
Status qrxsDotProd_32fc64fc(const qrxs32fc* src1, const qrxs32fc* src2, int len, qrxs64fc* pDp) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    stats2::ownsDotProd_32fc64fc(src1, src2, size_t(len), pDp);
    return Success;
}
Status qrxsDotProd_64f(const qrxs64f* src1, const qrxs64f* src2, int len, qrxs64f* pDp) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    *pDp = stats2::dot_64f(src1, src2, size_t(len));
    return Success;
}
Status qrxsDotProd_64f64fc(const qrxs64f* src1, const qrxs64fc* src2, int len, qrxs64fc* pDp) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    stats2::ownsDotProd_64f64fc(src1, src2, size_t(len), pDp);
    return Success;
}
Status qrxsDotProd_64fc(const qrxs64fc* src1, const qrxs64fc* src2, int len, qrxs64fc* pDp) {
    QRXS_DOT_CHECK(src1, src2, pDp, len);
    stats2::ownsDotProd_64fc(src1, src2, size_t(len), pDp);
    return Success;
}

#undef QRXS_DOT_CHECK

}  // namespace qrxs
