// e^x on vectors of floats and doubles. Every kernel reduces x = (n/N) ln 2 + r with a
// shifter constant (1.5 * 2^p added to the scaled argument leaves n in the low bits of the
// sum), evaluates e^r by a short polynomial, multiplies by 2^(j/N) from a table where N > 1,
// and puts floor(n/N) into the exponent field by integer addition. Lanes whose result would
// leave the normal range, infinities and NaNs go to a lane routine.
#include "elementary/vec_exp.h"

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

// ---- single precision, Std and Fast --------------------------------------------------------

constexpr std::uint32_t kLog2e = 0x3FB8AA3B, kShift23 = 0x4B400000;
// kLn2Hi has only 15 significant bits, so n * kLn2Hi is exact for each n the reductions below meet
// (|n| <= 150, eight bits); kLn2Lo supplies the rest of ln 2. kLn2One is ln 2 in one float, about
// 1.9e-9 too large.
constexpr std::uint32_t kLn2Hi = 0x3F317200, kLn2Lo = 0x35BFBE8E, kLn2One = 0x3F317218;
// Above this |x| (87.33654) the result may leave the normal range.
constexpr std::uint32_t kNormalEdge32 = 0x42AEAC4F;

// The true case spends one reduction step and a cubic, the false case two steps and a quintic;
// scaling, range test and lane routine are the same for both.
template <bool Fast>
struct Exp32 {
    using T = float;
    using V = __m256;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Peeled;
    static constexpr int block = 8;
    static constexpr float fill = 0.75f;

    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0];
        const V S = f32x8(kShift23);
        // At 1.5 * 2^23 floats are 1 apart, so the sum itself rounds x log2(e) to an integer. For
        // x = 1 the product 1.4427 gives n = 1 and r = 0.3069; under round-to-nearest |r| stays
        // near ln 2 / 2 = 0.3466 or below.
        const V t = fma(x, f32x8(kLog2e), S);
        const V n = sub(t, S);
        V p;
        if constexpr (Fast) {
            // One step leaves the error of kLn2One in r, multiplied by n: at n = 126 about 2.4e-7,
            // which becomes a relative error of the same size in the result.
            const V r = fnma(n, f32x8(kLn2One), x);
            p = fma(f32x8(0x3E2963AC), r, f32x8(0x3F00F2D6));
            p = fma(p, r, f32x8(0x3F8003DE));
            p = fma(p, r, f32x8(0x3F800000));
        } else {
            V r = fnma(n, f32x8(kLn2Hi), x);
            r = fnma(n, f32x8(kLn2Lo), r);
            p = fma(f32x8(0x3C07D9FE), r, f32x8(0x3D2B8392));
            p = fma(p, r, f32x8(0x3E2AACAC));
            p = fma(p, r, f32x8(0x3EFFFF34));
            p = fma(p, r, f32x8(0x3F7FFFFE));
            // The constant term is exactly 1, so x = 0 gives exactly 1.
            p = fma(p, r, f32x8(0x3F800000));
        }
        // The shift pushes out everything of t but its low nine bits, which hold n in two's
        // complement; n = -1 becomes 0xFF800000 and lowers the exponent by one. Nothing guards the
        // exponent field here: the sum is right only because range() takes out each lane whose
        // result could leave the normal range.
        out[0] = as_f32(_mm256_add_epi32(bits(p), _mm256_slli_epi32(bits(t), 23)));
    }
    unsigned range(const V (&in)[1]) const {
        // With the sign cleared, the bit patterns order like the magnitudes, and infinities and
        // NaNs lie above all finite values, so one signed integer comparison finds them too. An
        // |x| equal to the edge stays in the vector path.
        return gt_mask32(_mm256_and_si256(bits(in[0]), i32x8(0x7FFFFFFF)), i32x8(kNormalEdge32));
    }
    Status lane(const float* x, float* y) const { return ownsVecExpSpecial_32f_Std(x, y); }
};

// ---- single precision, High: quarter table -------------------------------------------------

struct Exp32High {
    using T = float;
    using V = __m256;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Peeled;
    static constexpr int block = 16;
    static constexpr float fill = 0.75f;

    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0];
        // 1.5 * 2^23 + 4 * 127: the exponent bias rides along in the sum.
        const V S4 = f32x8(0x4B4001FC);
        // Here n counts quarters of ln 2. For x = 1, 5.77 rounds to n = 6 and the low bits of t
        // hold 508 + 6 = 514: the low two bits give j = 2, and 514 / 4 rounded down is 128, the
        // exponent field of 2^1. Since 508 is a multiple of 4 it leaves j undisturbed.
        const V t = fma(x, f32x8(0x40B8AA3B), S4);
        const V n = sub(t, S4);
        V r = fnma(n, f32x8(0x3E317000), x);
        r = fnma(n, f32x8(0x3705FDF4), r);
        const __m256i j = bits(t);  // the permute reads its low two bits
        // The shift by 21 puts bit 2 of t at the bottom of the exponent field; the mask removes j,
        // which lands in the fraction, and the sign bit.
        const V E = as_f32(_mm256_and_si256(_mm256_slli_epi32(bits(t), 21), i32x8(0x7F800000)));
        const V hi = _mm256_permutevar_ps(_mm256_broadcast_ps(reinterpret_cast<const __m128*>(ownsVecExpQuarterHi_32f)), j);
        const V lo = _mm256_permutevar_ps(_mm256_broadcast_ps(reinterpret_cast<const __m128*>(ownsVecExpQuarterLo_32f)), j);
        const V s = mul(hi, E);
        V p = fma(f32x8(0x3D2ABB12), r, f32x8(0x3E2ABB12));
        p = fma(p, r, f32x8(0x3EFFFFFF));
        const V r2 = mul(r, r);
        // lo is a relative correction to hi: the result is s (1 + r + p r^2 + lo), with the tiny
        // product of lo and r left out.
        const V u = fma(p, r2, lo);
        const V q = add(r, u);
        // s is added last, so the rounding errors of the small q are scaled down before they reach
        // the result.
        out[0] = fma(q, s, s);
    }
    unsigned range(const V (&in)[1]) const {
        // The unordered predicate is true for NaN, so NaNs are selected along with infinities and
        // large arguments.
        return cmp_mask<_CMP_NLE_UQ>(abs(in[0]), f32x8(kNormalEdge32));
    }
    Status lane(const float* x, float* y) const { return ownsVecExpSpecial_32f_High(x, y); }
};

// ---- double precision, Std: 1024-entry table -----------------------------------------------

constexpr std::uint64_t kShift52 = 0x4338000000000000;

// With 1024 table steps |r| is at most about ln 2 / 2048 = 3.4e-4, which is why a cubic suffices.
struct Exp64Std {
    using T = double;
    using V = __m256d;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Peeled;
    static constexpr int block = 8;
    static constexpr double fill = 0.75;

    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0];
        const V S = f64x4(kShift52);
        const V t = fma(x, f64x4(0x40971547652B82FE), S);
        const V n = sub(t, S);
        V r = fnma(n, f64x4(0x3F462E42FEC00000), x);
        r = fnma(n, f64x4(0x3D5D1CF79ABC9E3B), r);
        const V one = set(1.0);
        V p = fma(f64x4(0x3FC5555555555556), r, f64x4(0x3FE0000001EBFBE0));
        p = fma(p, r, one);
        p = fma(p, r, one);
        // The mask gives n mod 1024, nonnegative for negative n as well: x = -1 has n = -1477 and
        // j = 571, with floor(n/1024) = -2. It also bounds the index in lanes that are answered
        // elsewhere.
        const __m256i j = _mm256_and_si256(bits(t), i64x4(0x3FF));
        const V v = mul(lookup(ownsVecExpTable1024_64f, j), p);
        // Clearing the ten index bits and shifting by 42 moves bit 10 to bit 52, so floor(n/1024)
        // is added to the exponent; the bits of the shifter constant fall off the top.
        const __m256i scale = _mm256_slli_epi64(_mm256_andnot_si256(i64x4(0x3FF), bits(t)), 42);
        out[0] = as_f64(_mm256_add_epi64(bits(v), scale));
    }
    unsigned range(const V (&in)[1]) const {
        // Upper words of |x| above 0x4086232A: |x| >= 708.39599609375, or not finite.
        const __m128i h = _mm_and_si128(high_words(in[0]), _mm_set1_epi32(0x7FFFFFFF));
        return gt_mask32x4(h, _mm_set1_epi32(0x4086232A));
    }
    Status lane(const double* x, double* y) const { return ownsVecExpSpecial_64f_Std(x, y); }
};

// ---- double precision, High: 64-pair table -------------------------------------------------

struct Exp64High {
    using T = double;
    using V = __m256d;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Peeled;
    static constexpr int block = 8;
    static constexpr double fill = 0.75;

    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0];
        const V S = f64x4(kShift52);
        const V t = fma(x, f64x4(0x40571547652B82FE), S);
        const V n = sub(t, S);
        // n + 1.5 * 2^48 holds 16 n in its low bits: the byte offset of pair n mod 64. The mask
        // keeps whole pairs, so a lane whose n is not an exact small integer (a huge argument
        // or a NaN, answered by the lane routine) still reads inside the table.
        const V u = add(n, f64x4(0x42F8000000000000));
        const __m256i offset = _mm256_and_si256(bits(u), i64x4(0x3F0));
        V r = fnma(n, f64x4(0x3F862E42FEFA0000), x);
        r = fnma(n, f64x4(0x3D1CF79ABC9E3B3A), r);
        const V r2 = mul(r, r);
        V p = fma(f64x4(0x3F8111112D9F549B), r, f64x4(0x3FA555573F218B93));
        p = fma(p, r, f64x4(0x3FC555555555653E));
        p = fma(p, r, f64x4(0x3FDFFFFFFFFFDB3B));
        const V q = fma(p, r2, r);
        const double* base = &ownsVecExpTable64_64f[0][0];
        V hi, lo;
        lookup_pairs(base, offset, hi, lo);
        // In this table lo is an absolute correction to hi, not a relative one as in the table of
        // the lane routines, so it is added without a factor hi. The two tables can't be
        // exchanged.
        const V v = add(fma(q, hi, lo), hi);
        // u holds 16 n, so bit 10 is the unit of floor(n/64). For x = 1, n = 92 and 16 n = 0x5C0:
        // offset 0x1C0 is pair 28, and the remaining 0x400 adds one to the exponent.
        const __m256i scale = _mm256_slli_epi64(_mm256_andnot_si256(i64x4(0x3FF), bits(u)), 42);
        out[0] = as_f64(_mm256_add_epi64(bits(v), scale));
    }
    unsigned range(const V (&in)[1]) const {
        // The bound is the largest double with upper word 0x4086232A, so this selects the same
        // lanes as the upper-word test of Exp64Std.
        return cmp_mask<_CMP_NLE_UQ>(abs(in[0]), f64x4(0x4086232AFFFFFFFF));
    }
    Status lane(const double* x, double* y) const { return ownsVecExpSpecial_64f_Std(x, y); }
};

}  // namespace

// ---- lane routines -------------------------------------------------------------------------

Status ownsVecExpSpecial_32f_Std(const float* px, float* y) {
    const float x = *px;
    // Infinities and NaNs return Success: NaN stays NaN, +infinity stays itself and -infinity
    // gives 0.
    if ((bits(x) & 0x7F800000) == 0x7F800000) {
        *y = std::isnan(x) ? x * x : (x > 0 ? x : 0.0f);
        return Success;
    }
    // 88.72283 is the largest float whose exponential is still finite in single precision; the
    // product of two largest floats then overflows.
    if (x > f32(0x42B17217)) {
        *y = fpbits::opaque(f32(0x7F7FFFFF)) * f32(0x7F7FFFFF);
        return WarnOverflow;
    }
    // Below about -103.97208 the result is under 2^-150, half the smallest denormal, so the
    // product of two smallest denormals stands in for it.
    if (x < f32(0xC2CFF1B4)) {
        *y = fpbits::opaque(f32(0x00000001)) * f32(0x00000001);
        return WarnUnderflow;
    }
    const float S = f32(kShift23);
    const float a = x * f32(kLog2e);
    const float s = a + S;
    // The low 16 bits of s are k in two's complement and the cast restores the sign: x = -100
    // gives 0xFF70, which is -144.
    const int k = std::int16_t(bits(s) & 0xFFFF);
    const float n = s - S;
    const float r = (x - n * f32(kLn2Hi)) - n * f32(kLn2Lo);
    float p = std::fma(f32(0x3C0950EF), r, f32(0x3D2BB1B6));
    p = std::fma(p, r, f32(0x3E2AA9C6));
    p = std::fma(p, r, f32(0x3EFFFE85));
    p = std::fma(p, r, f32(0x3F800001));
    p = std::fma(p, r, f32(0x3F800001));
    // For denormal results the field k + 127 would be zero or negative, so p is scaled by
    // 2^(k+60), exactly, and then by 2^-60, where the only rounding of the scaling occurs. At the
    // upper end k can reach 128, whose field would encode infinity; there the factor is split into
    // 2^127 and 2.
    if (x < f32(0xC2AEAC4F)) {
        *y = (p * f32(std::uint32_t(k + 60 + 127) << 23)) * f32(0x21800000);
        return WarnUnderflow;
    }
    *y = k <= 127 ? p * f32(std::uint32_t(k + 127) << 23) : (p * f32(0x7F000000)) * 2.0f;
    return Success;
}

// Returns (w + h) 2^m for results that may be subnormal. Both parts are scaled by 2^(m+60), which
// keeps the sum normal, and brought down by 2^-60 at the end. It needs |h| >= |w|, since the error
// term e is exact only in that order, and m + 1083 must be a valid exponent field.
double ownsVecExpSubnormal_64f(double w, double h, int m) {
    const double F = f64(std::uint64_t(m + 1083) << 52);
    const double a = w * F, b = h * F;
    const double s = a + b;
    const double down = f64(0x3C30000000000000);  // 2^-60
    // For m <= -1033 the result has lost many low bits, and the rounding error of s is dropped.
    if (m + 1083 <= 50) return s * down;
    const double e = (b - s) + a;
    // Adding and subtracting about 1.5 * 2^32 s leaves in hh only some 20 leading bits of s, so hh
    // * down is exact even when subnormal. The rest, with the error e, goes into ll, and the
    // rounding to subnormal precision happens in ll * down alone.
    const double c = s * f64(0x41F8000000000000);
    const double hh = (s + c) - c;
    const double ll = (s - hh) + e;
    return hh * down + ll * down;
}

namespace {

// The reduction and polynomial the double lane routines share: w = (q + lo_j) hi_j with
// e^x = 2^m (hi_j + w).
template <bool FusedReduction, class R>
double exp_lane_core(double x, int& m, double& hi, R reduce) {
    const double S = f64(kShift52);
    const double a = x * f64(0x40571547652B82FE);
    const double s = a + S;
    const std::int32_t n = fpbits::low_int(s);
    // The mask and the arithmetic shift split n with a nonnegative j for either sign: n = -92
    // gives j = 36 and m = -2.
    const int j = n & 63;
    m = n >> 6;
    const double nd = s - S;
    const double r = reduce(x, nd);
    double p = std::fma(f64(0x3F56C16A1C2A3FFD), r, f64(0x3F8111123AAF20D3));
    p = std::fma(p, r, f64(0x3FA5555555558FCC));
    p = std::fma(p, r, f64(0x3FC55555555548F8));
    p = std::fma(p, r, f64(0x3FE0000000000000));
    const double pr = p * r;
    // The flag must agree with the kind of reduction the caller passes in reduce, so that both
    // steps are fused or both are not.
    const double q = FusedReduction ? std::fma(pr, r, r) : (pr * r) + r;
    hi = ownsVecExpTable64Rel_64f[j][0];
    // hi is not added here: callers sum w and hi themselves, and the subnormal routine needs them
    // apart to recover the rounding error.
    return (q + ownsVecExpTable64Rel_64f[j][1]) * hi;
}

}  // namespace

Status ownsVecExpSpecial_32f_High(const float* px, float* y) {
    const float xf = *px;
    if ((bits(xf) & 0x7F800000) == 0x7F800000) {
        *y = std::isnan(xf) ? xf * xf : (xf > 0 ? xf : 0.0f);
        return Success;
    }
    const double x = xf;
    // The limits here are those of the Std lane routine, widened to double.
    if (x > f64(0x40562E42E0000000)) {
        *y = float(fpbits::opaque(f64(0x7FEFFFFFFFFFFFFF)) * f64(0x7FEFFFFFFFFFFFFF));
        return WarnOverflow;
    }
    if (x < f64(0xC059FE3680000000)) {
        *y = float(fpbits::opaque(f64(0x0010000000000001)) * f64(0x0010000000000001));
        return WarnUnderflow;
    }
    int m;
    double hi;
    const double w = exp_lane_core<true>(x, m, hi, [](double v, double nd) {
        const double r = std::fma(-nd, f64(0x3F862E42FEFA0000), v);
        return std::fma(-nd, f64(0x3D1CF79ABC9E3B3A), r);
    });
    // Doubles hold 2^128 and the whole single denormal range, so no split scaling is needed; the
    // conversion to float rounds to the final precision.
    if (x >= f64(0xC055D589E0000000)) {
        *y = float((w + hi) * fpbits::pow2(m));
        return Success;
    }
    *y = float(ownsVecExpSubnormal_64f(w, hi, m));
    return WarnUnderflow;
}

Status ownsVecExpSpecial_64f_Std(const double* px, double* y) {
    const double x = *px;
    if ((bits(x) & 0x7FF0000000000000) == 0x7FF0000000000000) {
        *y = std::isnan(x) ? x * x : (x > 0 ? x : 0.0);
        return Success;
    }
    if (x > f64(0x40862E42FEFA39EF)) {
        *y = fpbits::opaque(f64(0x7FEFFFFFFFFFFFFF)) * f64(0x7FEFFFFFFFFFFFFF);
        return WarnOverflow;
    }
    if (x < f64(0xC0874910D52D3051)) {
        *y = fpbits::opaque(f64(0x0010000000000001)) * f64(0x0010000000000001);
        return WarnUnderflow;
    }
    int m;
    double hi;
    // Without fusing, the first product must be exact: the constant has 36 significant bits and n
    // at most 17, which just fill the 53 bits of a double.
    const double w = exp_lane_core<false>(x, m, hi, [](double v, double nd) {
        return (v - nd * f64(0x3F862E42FEFA0000)) - nd * f64(0x3D1CF79ABC9E3B3A);
    });
    if (x >= f64(0xC086232BDD7ABCD2)) {
        // Near the overflow limit n rounds up to 65536, so m = 1024, beyond the exponent range.
        // The factor is therefore split into 2^1023 and 2; v is just below 1 there and the result
        // stays finite.
        const double v = w + hi;
        *y = m <= 1023 ? v * fpbits::pow2(m) : (v * fpbits::pow2(1023)) * 2.0;
        return Success;
    }
    *y = ownsVecExpSubnormal_64f(w, hi, m);
    return WarnUnderflow;
}

// ---- bodies --------------------------------------------------------------------------------

Status ownsVecExpKernel_32f_Std(const float* s, float* d, int n) {
    return vecmath::run_body(Exp32<false>{}, n, {{s}, {d}});
}
Status ownsVecExpKernel_32f_Fast(const float* s, float* d, int n) {
    return vecmath::run_body(Exp32<true>{}, n, {{s}, {d}});
}
Status ownsVecExpKernel_32f_High(const float* s, float* d, int n) {
    return vecmath::run_body(Exp32High{}, n, {{s}, {d}});
}
Status ownsVecExpKernel_64f_Std(const double* s, double* d, int n) {
    return vecmath::run_body(Exp64Std{}, n, {{s}, {d}});
}
// Lanes outside the range test give the same values as in the Std body, because both use one lane
// routine.
Status ownsVecExpKernel_64f_High(const double* s, double* d, int n) {
    return vecmath::run_body(Exp64High{}, n, {{s}, {d}});
}

}  // namespace qrxs
