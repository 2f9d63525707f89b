// ln x on vectors of doubles and floats.
//
// Double: x = 2^(E-1023) (1 + f). The mantissa is put into m = 2^-10 (1 + f), and r, the
// single-precision reciprocal estimate of m rounded to an integer (512 ... 1024), reduces it to
// t = r m - 1, |t| < 0.0014; ln x = k ln 2 + ln(c/r) + ln(1 + t) with the table holding ln(c/r).
// Float: x = 2^k m with m in [2/3, 4/3), ln m = ln(1 + f) by one polynomial. Lanes that are not
// positive normal numbers go to a lane routine.
#include "elementary/vec_ln.h"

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

// ---- double precision ----------------------------------------------------------------------

constexpr std::uint64_t kC2 = 0xbfdffffffffff81f, kC3 = 0x3fd55555555543c5, kC4 = 0xbfd0000148058ee1,
                        kC5 = 0x3fc9999cacdb4d0a;

// High carries the sum in a head and a tail. Std and Fast add up in one double and differ in the
// series for ln(1 + t), which ends at t^5 for Std and at t^3 for Fast.
enum class Ln64 { Std, High, Fast };

template <Ln64 Level>
struct Ln64Kernel {
    using T = double;
    using V = __m256d;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Peeled;
    static constexpr int block = Level == Ln64::Fast ? 16 : 8;
    // 0.75 is a positive normal number, so range() does not flag a lane that holds it.
    static constexpr double fill = 0.75;

    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0];
        const __m256i X = bits(x);
        // Exponent field 0x3f5 gives m in [2^-10, 2^-9) whatever the sign or exponent of x, so the
        // reciprocal estimate stays in single-precision range.
        const V m = as_f64(_mm256_or_si256(_mm256_and_si256(X, i64x4(0x000fffffffffffff)), i64x4(0x3f50000000000000)));
        const V r = _mm256_round_pd(_mm256_cvtps_pd(_mm_rcp_ps(_mm256_cvtpd_ps(m))),
                                    _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        // The product r m needs up to 64 bits. The fused step subtracts 1 before rounding, so the
        // low bits that survive the cancellation stay in t; a separate multiply would lose them.
        const V t = fms(r, m, set(1.0));
        // The exponent field as a double: put it under the exponent of 2^52 and subtract 2^52.
        const V two52 = set(4503599627370496.0);
        // A negative x shifts its sign bit into E as well; range() flags those lanes.
        const V E = sub(as_f64(_mm256_or_si256(_mm256_srli_epi64(X, 52), bits(two52))), two52);
        // r runs from 512 to 1024 inclusive, so rows 0 to 512 are reachable and the tables need
        // 513 of them.
        const __m128i row = _mm_sub_epi32(_mm256_cvtpd_epi32(r), _mm_set1_epi32(512));
        const V t2 = mul(t, t);
        const V B = fma(f64x4(kC3), t, f64x4(kC2));
        if constexpr (Level == Ln64::High) {
            const double* base = &ownsVecLnTableHiLo_64f[0][0];
            V Thi, Tlo;
            lookup_pairs(base, _mm256_slli_epi64(_mm256_cvtepi32_epi64(row), 4), Thi, Tlo);
            // The raw field E is used without a bias, so the pair table must include the -1023 ln
            // 2 offset. This high part of ln 2 ends in 17 zero bits, so its product with the
            // 11-bit E is exact; the rest of ln 2 goes into L.
            const V H = fma(E, f64x4(0x3fe62e42fefa0000), Thi);
            const V L = fma(E, f64x4(0x3d7cf79abc9e0000), Tlo);
            const V S = add(t, H);
            // Recovers what rounding dropped from t + H, taking H as the larger operand. It joins
            // the small terms, and S is added last so that its rounding is the final one.
            const V err = sub(t, sub(S, H));
            const V A = fma(f64x4(kC5), t, f64x4(kC4));
            const V P = fma(fma(A, t2, B), t2, add(L, err));
            out[0] = add(P, S);
        } else {
            const V T = lookup(ownsVecLnTable_64f, row);
            // k = E - 1023 above the split at 724, E - 1022 up to it.
            const V above = _mm256_cmp_pd(r, set(724.0), _CMP_GT_OQ);
            // Mantissas above about sqrt(2) count as fractions of the next power of two. x = 1.5
            // has E = 1023 and r near 683, so k = 1 and the table supplies ln(0.75). Just below 1,
            // E = 1022 and r is near 512, so k = 0 there as it is just above 1, and no multiple of
            // ln 2 has to cancel.
            const V k = sub(E, _mm256_blendv_pd(set(1022.0), set(1023.0), above));
            V p;
            if constexpr (Level == Ln64::Fast) {
                p = fma(B, t2, t);
            } else {
                const V A = fma(f64x4(kC5), t, f64x4(kC4));
                p = fma(fma(A, t2, B), t2, t);
            }
            out[0] = fma(k, f64x4(0x3fe62e42fefa39ef), add(p, T));
        }
    }
    // The ordered less-than is false for NaN, so the unordered not-less-or-equal test is the one
    // that catches it; an ordered greater-than would let NaN through.
    unsigned range(const V (&in)[1]) const {
        // Not a positive normal number: below 2^-1022 (negatives and zeros included), above
        // the largest double, or unordered.
        return cmp_mask<_CMP_LT_OQ>(in[0], f64x4(0x0010000000000000)) |
               cmp_mask<_CMP_NLE_UQ>(in[0], f64x4(0x7fefffffffffffff));
    }
    Status lane(const double* x, double* y) const { return ownsVecLnSpecial_64f_Std(x, y); }
};

// ---- single precision ----------------------------------------------------------------------

enum class Ln32 { Std, High, Fast };

template <Ln32 Level>
struct Ln32Kernel {
    using T = float;
    using V = __m256;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Peeled;
    static constexpr int block = 8;
    static constexpr float fill = 0.75f;

    void compute(const V (&in)[1], V (&out)[1]) const {
        const __m256i b = bits(in[0]);
        // 0x3f2aaaab is 2/3 as a float. The shift must be arithmetic so that k rounds down for x
        // below 2/3. For x = 0.5, i is -0x2aaaab, k = -1 and m = 1; for x = 1.5, k = 1 and m =
        // 0.75.
        const __m256i i = _mm256_sub_epi32(b, i32x8(0x3f2aaaab));
        const V k = _mm256_cvtepi32_ps(_mm256_srai_epi32(i, 23));
        const V m = as_f32(_mm256_add_epi32(_mm256_and_si256(i, i32x8(0x007fffff)), i32x8(0x3f2aaaab)));
        // Exact, because m lies within a factor of two of 1.
        const V f = sub(m, set(1.0f));
        V q;
        // q is the series after the leading f, so ln(1 + f) reaches f^5 for Fast, f^8 for Std and
        // f^10 for High.
        if constexpr (Level == Ln32::Fast) {
            q = fma(f32x8(0x3e612933), f, f32x8(0xbe88e8fe));
            q = fma(q, f, f32x8(0x3eaa7160));
            q = fma(q, f, f32x8(0xbf000000));
        } else if constexpr (Level == Ln32::Std) {
            q = fma(f32x8(0xbe1b6a22), f, f32x8(0x3e2db86b));
            q = fma(q, f, f32x8(0xbe289358));
            q = fma(q, f, f32x8(0x3e4afb81));
            q = fma(q, f, f32x8(0xbe80061d));
            q = fma(q, f, f32x8(0x3eaaaee7));
            q = fma(q, f, f32x8(0xbf000000));
        } else {
            q = fma(f32x8(0xbe0402c8), f, f32x8(0x3e0f335d));
            q = fma(q, f, f32x8(0xbdf9889e));
            q = fma(q, f, f32x8(0x3e0f6b8c));
            q = fma(q, f, f32x8(0xbe2acee6));
            q = fma(q, f, f32x8(0x3e4ce814));
            q = fma(q, f, f32x8(0xbe7fff78));
            q = fma(q, f, f32x8(0x3eaaaa83));
            q = fma(q, f, f32x8(0xbf000000));
        }
        q = mul(q, f);
        // f enters unrounded through the fused step, which keeps the relative error small when x
        // is close to 1 and k = 0.
        const V p = fma(q, f, f);
        // High splits ln 2 and adds k times the low part to p first, since the error of a single
        // constant would grow with k.
        if constexpr (Level == Ln32::High)
            out[0] = fma(k, f32x8(0x3f317200), fma(f32x8(0x35bfbe8e), k, p));
        else
            out[0] = fma(k, f32x8(0x3f317218), p);
    }
    // The smallest normal gives exactly 0x01000000 and passes. +inf wraps to 0x80000000, which is
    // negative as a signed integer, and is flagged.
    unsigned range(const V (&in)[1]) const {
        // b + 2^23 below 2^24 as a signed integer: zeros, subnormals, the sign bit, +inf, NaN.
        const __m256i s = _mm256_add_epi32(bits(in[0]), i32x8(0x00800000));
        return gt_mask32(i32x8(0x01000000), s);
    }
    Status lane(const float* x, float* y) const { return ownsVecLnSpecial_32f_Std(x, y); }
};

// ---- lane routines -------------------------------------------------------------------------

constexpr std::uint64_t kB[] = {0xbfe0000000000000, 0x3fd5555555555613, 0xbfd0000000000262, 0x3fc9999997b36c81,
                                0xbfc555555228b38f, 0x3fc249c02481059d, 0xbfc000b405a2836d};

// B(u) = b2 + b3 u + ... + b8 u^6, fused Horner steps; ln(1 + u) ~ u + u^2 B(u).
double poly_b(double u) {
    double p = f64(kB[6]);
    for (int i = 5; i >= 0; --i) p = std::fma(p, u, f64(kB[i]));
    return p;
}

// The high part has 42 significant bits and k at most 11, so k times it is exact.
constexpr double kLn2HiLane = f64(0x3fe62e42fefa3800), kLn2LoLane = f64(0x3d2ef35793c76730);

// ln x for a double that is not an infinity or NaN; Fused picks the single routine's steps.
template <bool Fused>
Status ln_lane(double x, double& y) {
    double c = 0;
    // Subnormals are scaled by 2^60 to become normal, and c takes the 60 back out of k. Zeros pass
    // through unchanged.
    if ((bits(x) & 0x7ff0000000000000) == 0) {
        x *= f64(0x43b0000000000000);
        c = -60;
    }
    if (!(x > 0)) {
        // -0.0 compares equal to 0 too, so both zeros give -inf.
        if (x == 0) {
            y = -1.0 / fpbits::opaque(0.0);
            return WarnSingularity;
        }
        y = fpbits::opaque(0.0) / 0.0;
        return WarnDomain;
    }
    const double d = x - 1;
    // Within 0.009765625 of 1, d is exact and the series alone suffices, which avoids cancellation
    // between table and polynomial; x = 1 gives exactly 0.
    if (std::fabs(d) <= f64(0x3f84000000000000)) {
        const double bd = poly_b(d) * d;
        y = Fused ? std::fma(bd, d, d) : d + bd * d;
        return Success;
    }
    const double k = double(int((bits(x) >> 52) & 0x7ff) - 1023) + c;
    const double yy = f64((bits(x) & 0x000fffffffffffff) | 0x3ff0000000000000);
    // The constant is 2^46 + 1, where one ulp is 1/64, so the low bits of the sum hold (yy - 1) 64
    // rounded to an integer. yy = 1.5 gives j = 32, and yy close to 2 gives 64, so 65 rows are
    // needed.
    const int j = int(bits(yy + f64(0x42d0000000000040)) & 0x7f);
    const double split = f64(0x4140000000000000);
    // Rounds yy to a multiple of 2^-31. y_hi then has at most 32 significant bits, leaving 21 for
    // row[0] before their product would round. For values widened from float y_lo is zero.
    const double y_hi = (yy + split) - split;
    const double y_lo = yy - y_hi;
    const double* row = ownsVecLnSpecialTable[j];
    const double a = Fused ? std::fma(row[0], y_hi, -1.0) : row[0] * y_hi - 1;
    const double b = row[0] * y_lo;
    const double r = a + b;
    const double hi = a + (Fused ? std::fma(k, kLn2HiLane, row[1]) : k * kLn2HiLane + row[1]);
    const double lo0 = b + (Fused ? std::fma(k, kLn2LoLane, row[2]) : k * kLn2LoLane + row[2]);
    const double rb = r * poly_b(r);
    const double lo = Fused ? std::fma(rb, r, lo0) : lo0 + rb * r;
    y = hi + lo;
    return Success;
}

}  // namespace

Status ownsVecLnSpecial_64f_Std(const double* px, double* y) {
    const double x = *px;
    if ((bits(x) & 0x7ff0000000000000) == 0x7ff0000000000000) {
        // Must come before the square, which would turn -inf into +inf. The square keeps +inf and
        // propagates NaN.
        if (x == -HUGE_VAL) {
            *y = fpbits::opaque(0.0) / 0.0;
            return WarnDomain;
        }
        *y = x * x;
        return Success;
    }
    return ln_lane<false>(x, *y);
}

Status ownsVecLnSpecial_32f_Std(const float* px, float* y) {
    const float x = *px;
    if ((bits(x) & 0x7f800000) == 0x7f800000) {
        if (x == -HUGE_VALF) {
            *y = float(fpbits::opaque(0.0) / 0.0);
            return WarnDomain;
        }
        *y = x * x;
        return Success;
    }
    double r;
    // Widened to double, even a subnormal float is a normal number, so ln_lane rescales only zeros
    // here. The result is rounded to float once, at the end.
    const Status s = ln_lane<true>(double(x), r);
    *y = float(r);
    return s;
}

// ---- bodies --------------------------------------------------------------------------------

Status ownsVecLnKernel_64f_Std(const double* s, double* d, int n) {
    // The level is fixed at compile time and the kernel object holds no state, so each call is
    // independent of the others.
    return vecmath::run_body(Ln64Kernel<Ln64::Std>{}, n, {{s}, {d}});
}
Status ownsVecLnKernel_64f_High(const double* s, double* d, int n) {
    return vecmath::run_body(Ln64Kernel<Ln64::High>{}, n, {{s}, {d}});
}
Status ownsVecLnKernel_64f_Fast(const double* s, double* d, int n) {
    return vecmath::run_body(Ln64Kernel<Ln64::Fast>{}, n, {{s}, {d}});
}
Status ownsVecLnKernel_32f_Std(const float* s, float* d, int n) {
    return vecmath::run_body(Ln32Kernel<Ln32::Std>{}, n, {{s}, {d}});
}
Status ownsVecLnKernel_32f_High(const float* s, float* d, int n) {
    return vecmath::run_body(Ln32Kernel<Ln32::High>{}, n, {{s}, {d}});
}
Status ownsVecLnKernel_32f_Fast(const float* s, float* d, int n) {
    return vecmath::run_body(Ln32Kernel<Ln32::Fast>{}, n, {{s}, {d}});
}

}  // namespace qrxs
