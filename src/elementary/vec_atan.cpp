// arctan x on vectors of floats and doubles. Every level works on a = |x| and puts the sign of
// x back at the end. Std and Fast reduce |x| > 1 by arctan x = ±pi/2 - arctan(1/x), with an
// exact division (Std) or a refined reciprocal estimate (Fast); the double Std level reduces
// further to the nearest quarter c by arctan a = arctan c + arctan((a - c)/(1 + a c)). High
// reduces to one of five intervals without division: the quotient comes from a refined
// reciprocal estimate and its remainder is folded into the low part of the interval's offset.
#include "elementary/vec_atan.h"

#include <cmath>

#include "elementary/fp_bits.h"
#include "elementary/vec_tables.h"
#include "elementary/vecmath_frame.h"
#include "simd/vec.h"

namespace qrxs {

using namespace simd;
using fpbits::bits;
using fpbits::f32;
using fpbits::f64;

namespace {

// Computes arctan over arrays of floats and doubles at three levels of accuracy per type. Each
// kernel at the end hands a stateless body struct and its two array pointers to vecmath::run_body.
// In a body, compute evaluates a full vector without branches, range returns a mask of the lanes
// whose input compute does not serve, and lane gives the scalar answer for one such element
// through the special routines near the end. The Std bodies serve every input in compute, so their
// range is zero.
inline __m256 sign_of(__m256 x) { return _mm256_and_ps(x, set(-0.0f)); }
inline __m256d sign_of(__m256d x) { return _mm256_and_pd(x, set(-0.0)); }
// blendv chooses by the top bit of each mask lane and takes the "no" operand first; this wrapper
// puts the arguments in reading order. Both operands are computed beforehand, so an infinity or
// NaN in the unchosen one does no harm to the value.
inline __m256 sel(__m256 mask, __m256 yes, __m256 no) { return _mm256_blendv_ps(no, yes, mask); }
inline __m256d sel(__m256d mask, __m256d yes, __m256d no) { return _mm256_blendv_pd(no, yes, mask); }

// Properties shared by the six bodies. The fill value 0.75 is an argument that none of the range
// methods flags, so a lane holding it never asks for the scalar path.
template <class T_, int Block>
struct AtanBase {
    using T = T_;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Peeled;
    static constexpr int block = Block;
    static constexpr T fill = T(0.75);
};

// ---- single precision ----------------------------------------------------------------------

constexpr std::uint32_t kHalfPi32 = 0x3FC90FDB;

// For |x| > 1 the argument is t = -1/x and the offset is pi/2 with the sign of x: x = 2 gives t =
// -0.5 and 1.5708 - 0.4636 = 1.1071. Infinity gives t = 0 and thus the offset alone. NaN fails the
// ordered comparison, takes the reciprocal and stays NaN.
struct Atan32Std : AtanBase<float, 8> {
    using V = __m256;
    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0];
        const V r = _mm256_div_ps(set(1.0f), x);
        const V small = _mm256_cmp_ps(abs(x), set(1.0f), _CMP_LE_OQ);
        const V t = sel(small, x, _mm256_xor_ps(r, set(-0.0f)));
        // For |x| <= 1 the offset is a zero with the sign of x, which makes -0 come out as -0 from
        // the final fma.
        const V offset = _mm256_or_ps(_mm256_andnot_ps(small, f32x8(kHalfPi32)), sign_of(x));
        const V s = mul(t, t), q = mul(s, s);
        // Even and odd powers of s run as two Horner chains in q = s^2, which shortens the
        // dependency chain; they meet in P = 1 + s*(B + s*A), with B starting near -1/3 and A near
        // 1/5.
        V A = fma(q, f32x8(0x3B322CC0), f32x8(0x3D2BC384));
        V B = fma(q, f32x8(0xBC7F2631), f32x8(0xBD987629));
        A = fma(A, q, f32x8(0x3DD96474));
        B = fma(B, q, f32x8(0xBE1161F8));
        A = fma(A, q, f32x8(0x3E4CB79F));
        B = fma(B, q, f32x8(0xBEAAAA49));
        V P = fma(A, s, B);
        P = fma(P, s, set(1.0f));
        out[0] = fma(P, t, offset);
    }
    unsigned range(const V (&)[1]) const { return 0; }  // every lane is served above
    Status lane(const T*, T*) const { return Success; }
};

// Writes a as a centre c plus a rest: a = 2.5 lies in the interval of c = 2, so num = 0.5, den = 1
// + 2.5*2 = 6, t = 0.0833 and the result is 1.1071 + 0.0831 = 1.1903. Over all intervals |t| stays
// at or below 0.375, where the short polynomial suffices.
struct Atan32High : AtanBase<float, 16> {
    using V = __m256;
    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0];
        const V a = abs(x);
        // Patterns of non-negative floats are ordered like signed integers, so integer comparisons
        // can pick the interval. The selections below must run from the lowest bound up, since
        // each later one overrides the earlier.
        const __m256i pa = bits(a);
        // Interval by the pattern of a: bounds 0.375, 0.72, 1.75 and (inclusive) 2.6875.
        const V ge1 = as_f32(_mm256_cmpgt_epi32(pa, i32x8(0x3EC00000 - 1)));
        const V ge2 = as_f32(_mm256_cmpgt_epi32(pa, i32x8(0x3F3851EC - 1)));
        const V ge3 = as_f32(_mm256_cmpgt_epi32(pa, i32x8(0x3FE00000 - 1)));
        const V top = as_f32(_mm256_cmpgt_epi32(pa, i32x8(0x402C0000)));
        V c = sel(ge1, set(0.5f), set(0.0f));
        c = sel(ge2, set(1.0f), c);
        c = sel(ge3, set(2.0f), c);
        // hi + lo is arctan c, or pi/2 in the top interval; lo supplies the bits that hi, a single
        // float, cannot hold.
        V hi = sel(ge1, f32x8(0x3EED6338), set(0.0f));
        hi = sel(ge2, f32x8(0x3F490FD8), hi);
        hi = sel(ge3, f32x8(0x3F8DB710), hi);
        hi = sel(top, f32x8(0x3FC90FD8), hi);
        V lo = sel(ge1, f32x8(0x31AC3768), set(0.0f));
        lo = sel(ge2, f32x8(0x34288858), lo);
        lo = sel(ge3, f32x8(0xB4DA2880), lo);
        lo = sel(top, f32x8(0x34A88858), lo);
        // In the top interval the quotient is -1/a, matching arctan a = pi/2 - arctan(1/a); c is
        // ignored there.
        const V num = sel(top, set(-1.0f), sub(a, c));
        const V den = sel(top, a, fma(a, c, set(1.0f)));
        const V y0 = _mm256_rcp_ps(den);
        // With e = 1 - den*y0, the factor 1 + e + e^2 leaves a relative error of about e^3. The
        // estimate has about 11 good bits, so one step passes single precision.
        V e = fnma(den, y0, set(1.0f));
        e = fma(e, e, e);
        const V y = fma(y0, e, y0);
        const V t = mul(y, num);
        // The fused operation yields the remainder of the rounded quotient t; y*rem is what t
        // lacks, and it joins lo in corr.
        const V rem = fnma(t, den, num);
        const V corr = fma(y, rem, lo);
        const V s = mul(t, t), q = mul(s, s);
        const V A = fma(q, f32x8(0x3DAE1329), f32x8(0x3E4CAA3B));
        const V B = fma(q, f32x8(0xBE0F4E4E), f32x8(0xBEAAAA6C));
        const V P = fma(A, s, B);
        const V v = fma(mul(s, P), t, corr);
        // The small terms are summed before hi so that they are not rounded away early. The sum is
        // never negative, which is why the sign of x can simply be ORed in.
        out[0] = _mm256_or_ps(add(add(t, v), hi), sign_of(x));
    }
    unsigned range(const V (&in)[1]) const {
        // |x| outside [2^-125, 2^123): the pattern minus 0x81000000 at or above 0xFC000000.
        const __m256i v = _mm256_sub_epi32(_mm256_and_si256(bits(in[0]), i32x8(0x7FFFFFFF)), i32x8(0x81000000));
        // One signed comparison catches both ends: patterns below 0x01000000 become positive after
        // the subtraction, and those from 0x7D000000 on reach 0xFC000000 or more. Infinities and
        // NaN fall in the upper group.
        return gt_mask32(v, i32x8(0xFBFFFFFF));
    }
    Status lane(const float* x, float* y) const { return ownsVecArctanSpecial_32f_High(x, y); }
};

// The polynomial's leading coefficient is about 0.99978 instead of 1, so results near zero differ
// from x by about 2 parts in 10000. That is the price of only four coefficients.
struct Atan32Fast : AtanBase<float, 8> {
    using V = __m256;
    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0];
        const V small = _mm256_cmp_ps(abs(x), set(1.0f), _CMP_LE_OQ);
        const V offset = _mm256_or_ps(_mm256_andnot_ps(small, f32x8(kHalfPi32)), sign_of(x));
        const V r0 = _mm256_rcp_ps(x);
        // One Newton step, r0*(2 - r0*x), roughly doubles the good bits of the estimate.
        const V r = mul(fnma(r0, x, set(2.0f)), r0);
        const V t = sel(small, x, _mm256_xor_ps(r, set(-0.0f)));
        const V s = mul(t, t), q = mul(s, s);
        const V A = fma(q, f32x8(0xBD324820), f32x8(0xBEA6A8A3));
        const V B = fma(q, f32x8(0x3E1E481B), f32x8(0x3F7FF145));
        const V P = fma(A, s, B);
        out[0] = fma(P, t, offset);
    }
    // Only infinities need the scalar path: there r0 is 0 and 0*inf in the Newton step would give
    // NaN. A NaN input compares false here and passes through compute as NaN.
    unsigned range(const V (&in)[1]) const { return cmp_mask<_CMP_EQ_OQ>(abs(in[0]), set(HUGE_VALF)); }
    Status lane(const float* x, float* y) const { return ownsVecArctanSpecial_32f_High(x, y); }
};

// ---- double precision ----------------------------------------------------------------------

constexpr std::uint64_t kHalfPi64 = 0x3FF921FB54442D18;

// The centre c is a multiple of 1/4, so |a - c| <= 1/8 and |t| stays below about 0.127, including
// 1/a from a = 7.875 on. That small range lets the polynomial stop at s^5.
struct Atan64Std : AtanBase<double, 4> {
    using V = __m256d;
    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0];
        const V a = abs(x);
        // a rounded to a quarter: 1.5 * 2^50 has a quarter as its last place.
        const V S = f64x4(0x4318000000000000);
        // The low bits of k hold 4a rounded, and c is that quarter as a double. For a = 5.1, 4a =
        // 20.4 gives 20 and c = 5; the low four bits give 4, and k >= S + 4 adds 16, so n = 20.
        // The index stays within 0..31 for every input, NaN included, so the lookup remains in the
        // table even where its result is dropped.
        const V k = add(a, S);
        const V c = sub(k, S);
        const __m256i n = _mm256_add_epi64(
            _mm256_and_si256(bits(k), i64x4(15)),
            _mm256_and_si256(bits(_mm256_cmp_pd(k, add(S, set(4.0)), _CMP_GE_OQ)), i64x4(16)));
        const V big = _mm256_cmp_pd(a, f64x4(0x401F800000000000), _CMP_GE_OQ);
        const V num = sel(big, set(-1.0), sub(a, c));
        // Capping a at 2^128 keeps the quotient and its powers clear of underflow; -2^-128 is far
        // too small to change pi/2. NaN is never big, so it reaches den through the fma.
        const V den = sel(big, _mm256_min_pd(a, f64x4(0x47F0000000000000)), fma(c, a, set(1.0)));
        const V t = _mm256_div_pd(num, den);
        const V offset = sel(big, f64x4(kHalfPi64), lookup(ownsVecArctanTable_64f, n));
        const V s = mul(t, t), q = mul(s, s), u = mul(t, s);
        V A = fma(s, f64x4(0x3FB2E9B9F5C4FE97), f64x4(0xBFB74257C46790CC));
        const V B = fma(s, f64x4(0x3FBC71BFEFF916A0), f64x4(0xBFC249248EEF04DA));
        const V C = fma(s, f64x4(0x3FC999999998741E), f64x4(0xBFD555555555554D));
        A = fma(A, q, B);
        A = fma(A, q, C);
        const V r = fma(A, u, t);
        out[0] = _mm256_or_pd(add(r, offset), sign_of(x));
    }
    unsigned range(const V (&)[1]) const { return 0; }  // every lane is served above
    Status lane(const T*, T*) const { return Success; }
};

struct Atan64High : AtanBase<double, 16> {
    using V = __m256d;
    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0];
        const V a = abs(x);
        // Row by the upper word of a: above 7/16, 11/16, 19/16, 39/16 (as a bound on a, the
        // next value whose upper word is larger).
        const V r3 = _mm256_cmp_pd(a, f64x4(0x3FDC000100000000), _CMP_GE_OQ);
        const V r2 = _mm256_cmp_pd(a, f64x4(0x3FE6000100000000), _CMP_GE_OQ);
        const V r1 = _mm256_cmp_pd(a, f64x4(0x3FF3000100000000), _CMP_GE_OQ);
        const V r0 = _mm256_cmp_pd(a, f64x4(0x4003800100000000), _CMP_GE_OQ);
        V c = sel(r3, set(0.5), set(0.0));
        c = sel(r2, set(1.0), c);
        c = sel(r1, set(1.5), c);
        // The last row reuses c = 1: with a masked to zero in num and 1 masked to zero in den, the
        // common formulas below give -1 and a. For a = 3 this is t = -1/3 and 1.5708 - 0.3217 =
        // 1.2490.
        c = sel(r0, set(1.0), c);
        V hi = sel(r3, f64x4(0x3FDDAC670561BB4F), set(0.0));
        hi = sel(r2, f64x4(0x3FE921FB54442D18), hi);
        hi = sel(r1, f64x4(0x3FEF730BD281F69B), hi);
        hi = sel(r0, f64x4(0x3FF921FB54442D18), hi);
        V lo = sel(r3, f64x4(0x3C7A2B7F222F65E2), set(0.0));
        lo = sel(r2, f64x4(0x3C81A62633145C07), lo);
        lo = sel(r1, f64x4(0x3C7007887AF0CBBD), lo);
        lo = sel(r0, f64x4(0x3C91A62633145C07), lo);
        // The last row's mask is zero: num = -1, den = a.
        const V num = sub(_mm256_andnot_pd(r0, a), c);
        const V den = fma(c, a, _mm256_andnot_pd(r0, set(1.0)));
        // The estimate comes from single precision and is refined twice, by the cubic step and
        // then by a Newton step, from about 11 bits to beyond double precision. If den overflows a
        // float, y0 is 0 and so is t; corr is then just lo and the result is pi/2.
        const V y0 = _mm256_cvtps_pd(_mm_rcp_ps(_mm256_cvtpd_ps(den)));
        V e = fnma(y0, den, set(1.0));
        e = fma(e, e, e);
        const V y1 = fma(y0, e, y0);
        const V e2 = fnma(y1, den, set(1.0));
        const V y = fma(y1, e2, y1);
        const V t = mul(y, num);
        const V rem = fnma(t, den, num);
        const V corr = fma(y, rem, lo);
        const V s = mul(t, t), q = mul(s, s);
        V A = fma(q, f64x4(0x3F8BE4FBE6733718), f64x4(0x3FA6AD5558FE19C9));
        A = fma(A, q, f64x4(0x3FAE12F1EDF7C393));
        A = fma(A, q, f64x4(0x3FB3B132B731E73A));
        A = fma(A, q, f64x4(0x3FBC71C719F99F96));
        A = fma(A, q, f64x4(0x3FC9999999998F43));
        V B = fma(q, f64x4(0xBFA04CD71F92185E), f64x4(0xBFAA9E755CA13D23));
        B = fma(B, q, f64x4(0xBFB1108D326C68ED));
        B = fma(B, q, f64x4(0xBFB745D119677A4F));
        B = fma(B, q, f64x4(0xBFC2492492441A21));
        B = fma(B, q, f64x4(0xBFD5555555555552));
        const V P = fma(A, s, B);
        const V v = fma(mul(s, P), t, corr);
        out[0] = _mm256_or_pd(add(add(t, v), hi), sign_of(x));
    }
    unsigned range(const V (&in)[1]) const {
        // Upper word of |x| outside [0x00300000, 0x7E000000): |x| < 2^-1020 or >= 2^993.
        const __m128i u = _mm_and_si128(high_words(in[0]), _mm_set1_epi32(0x7FFFFFFF));
        // The same single signed comparison as in the float body, on upper words: small ones turn
        // positive, and 0x7E000000 maps to 0xFDD00000, just above the limit.
        return gt_mask32x4(_mm_sub_epi32(u, _mm_set1_epi32(int(0x80300000u))), _mm_set1_epi32(int(0xFDCFFFFFu)));
    }
    Status lane(const double* x, double* y) const { return ownsVecArctanSpecial_64f_High(x, y); }
};

struct Atan64Fast : AtanBase<double, 4> {
    using V = __m256d;
    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0];
        const V small = _mm256_cmp_pd(abs(x), set(1.0), _CMP_LE_OQ);
        const V offset = _mm256_or_pd(_mm256_andnot_pd(small, f64x4(kHalfPi64)), sign_of(x));
        // From |x| = 2^128 on the conversion to float gives infinity, hence r0 = 0, t = 0 and the
        // bare offset. For |x| <= 1 the reciprocal is discarded, so x = 0 is harmless.
        const V r0 = _mm256_cvtps_pd(_mm_rcp_ps(_mm256_cvtpd_ps(x)));
        V e = fnma(r0, x, set(1.0));
        e = fma(e, e, e);
        const V r = fma(r0, e, r0);
        const V t = sel(small, x, _mm256_xor_pd(r, set(-0.0)));
        const V s = mul(t, t), q = mul(s, s);
        V B = fma(q, f64x4(0x3F85E36A8CED7474), f64x4(0x3FAD6EE2DACE07AF));
        B = fma(B, q, f64x4(0x3FBC0236E7018BA7));
        B = fma(B, q, f64x4(0x3FC999069C08617C));
        B = fma(B, q, f64x4(0x3FEFFFFFFEB5A845));
        V A = fma(q, f64x4(0xBF5C95B5AB286A02), f64x4(0xBF9F791909CB44C4));
        A = fma(A, q, f64x4(0xBFB56FCD7489159A));
        A = fma(A, q, f64x4(0xBFC2414862594647));
        A = fma(A, q, f64x4(0xBFD55553391CE4C9));
        const V P = fma(A, s, B);
        out[0] = fma(P, t, offset);
    }
    // An infinite x would meet r0 = 0 in fnma and become NaN, so it goes to the scalar routine;
    // finite values and NaN stay in compute.
    unsigned range(const V (&in)[1]) const { return cmp_mask<_CMP_EQ_OQ>(abs(in[0]), set(HUGE_VAL)); }
    Status lane(const double* x, double* y) const { return ownsVecArctanSpecial_64f_High(x, y); }
};

// The lane rule of both precisions, in double: +-pi/2 for infinities and |x| >= 2^54, x + x
// for NaN, x itself (as d (1 + d) or d + x x, d = |x|) for |x| < 2^-53. `sq` is x x in the
// input's precision.
double atan_lane(double x, double sq, bool exponent_zero) {
    if (std::isnan(x)) return x + x;
    const double d = std::fabs(x);
    double r;
    // From 2^54 on, 1/d is too small to alter the rounded pi/2. At the small end d^2 is below half
    // a last place of d, so the sums return d itself.
    if (d >= 0x1p54)
        r = f64(kHalfPi64);
    else if (d < 0x1p-53)
        r = exponent_zero ? d + sq : d * (1 + d);
    else
        r = std::atan(d);  // not reached from the bodies: they pass no other lanes
    // signbit also sees -0, which therefore returns -0.
    return std::signbit(x) ? -r : r;
}

}  // namespace

// Serves the flagged lanes of both the High and the Fast float bodies.
Status ownsVecArctanSpecial_32f_High(const float* px, float* y) {
    const float x = *px;
    if (std::isnan(x)) {
        *y = x + x;
        return Success;
    }
    // Large values return before x*x is formed, which in single precision would overflow from 2^64
    // on.
    if (std::isinf(x) || std::fabs(x) >= 0x1p54f) {
        *y = std::signbit(x) ? -f32(kHalfPi32) : f32(kHalfPi32);
        return Success;
    }
    *y = float(atan_lane(x, double(x * x), (bits(x) & 0x7F800000) == 0));
    return Success;
}

// Scalar path of the High and Fast double bodies. x*x is passed in for the case of a zero exponent
// field, where it underflows and leaves d unchanged.
Status ownsVecArctanSpecial_64f_High(const double* px, double* y) {
    const double x = *px;
    *y = atan_lane(x, x * x, (bits(x) & 0x7FF0000000000000) == 0);
    return Success;
}

// The kernels differ only in the body they pass; n counts elements, and the returned Status is
// whatever run_body reports.
Status ownsVecArctanKernel_32f_Std(const float* s, float* d, int n) { return vecmath::run_body(Atan32Std{}, n, {{s}, {d}}); }
Status ownsVecArctanKernel_32f_High(const float* s, float* d, int n) { return vecmath::run_body(Atan32High{}, n, {{s}, {d}}); }
Status ownsVecArctanKernel_32f_Fast(const float* s, float* d, int n) { return vecmath::run_body(Atan32Fast{}, n, {{s}, {d}}); }
Status ownsVecArctanKernel_64f_Std(const double* s, double* d, int n) { return vecmath::run_body(Atan64Std{}, n, {{s}, {d}}); }
Status ownsVecArctanKernel_64f_High(const double* s, double* d, int n) { return vecmath::run_body(Atan64High{}, n, {{s}, {d}}); }
Status ownsVecArctanKernel_64f_Fast(const double* s, double* d, int n) { return vecmath::run_body(Atan64Fast{}, n, {{s}, {d}}); }

}  // namespace qrxs
