// Two-argument arctangent of doubles: atan2(y, x) in [-pi, pi] with the sign of y. Each body
// computes atan(t) of a quotient t in [-1, 1] (Std, Fast) or of a reduced quotient around a
// breakpoint (High), then folds the octant in through pi/2 and pi and sets the sign of y last.
// Lanes with an operand below 2^-1020 or from 2^993 up (zeros, NaNs and infinities among them)
// take the signed-zero rule, and what that does not settle goes to the scalar routine.
#include <immintrin.h>

#include <cstdint>

#include "elementary/fp_bits.h"
#include "elementary/vec_trig.h"
#include "elementary/vecmath_frame.h"

namespace qrxs {

using fpbits::f64;

namespace {

using V = __m256d;

inline V splat(std::uint64_t pattern) { return _mm256_castsi256_pd(_mm256_set1_epi64x(std::int64_t(pattern))); }
inline V sign_bits(V x) { return _mm256_and_pd(x, splat(0x8000000000000000ull)); }
inline V magnitude(V x) { return _mm256_andnot_pd(splat(0x8000000000000000ull), x); }
inline V select(V mask, V yes, V no) { return _mm256_blendv_pd(no, yes, mask); }

constexpr std::uint64_t kHalfPiBits = 0x3FF921FB54442D18ull, kPiBits = 0x400921FB54442D18ull;

// Lanes with |v| < 2^-1020 or |v| >= 2^993 (NaN and infinity included), from the upper word
// of |v|: (h - 0x80300000) >= 0xFDD00000 as signed 32-bit numbers.
inline unsigned out_of_range(V v) {
    const __m256i h = _mm256_castpd_si256(magnitude(v));
    const __m256i d = _mm256_sub_epi32(h, _mm256_set1_epi64x(std::int64_t(0x8030000000000000ull)));
    const __m256i gt = _mm256_cmpgt_epi32(d, _mm256_set1_epi64x(std::int64_t(0xFDCFFFFF00000000ull)));
    return unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(gt)));  // the upper word's comparison
}

// r = atan(|y|/|x|) in [0, pi/2] -> the angle: negated for a negative x, pi added where
// `add_pi`, the sign of y set last.
inline V fold(V r, V y, V x, V add_pi) {
    r = _mm256_or_pd(r, sign_bits(x));
    r = _mm256_add_pd(r, _mm256_and_pd(add_pi, splat(kPiBits)));
    return _mm256_or_pd(r, sign_bits(y));
}

// Approximate reciprocal of positive doubles inside the range of the range test: the single-
// precision estimate of 1.f (f the 20 leading fraction bits), cut to 20 fraction bits and
// scaled by the exponent of v; low 32 bits zero.
inline V reciprocal_estimate(V v) {
    const __m256i b = _mm256_castpd_si256(v);
    // Upper words of the four lanes, then 1.f as singles.
    const __m128i hw = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(b, _mm256_setr_epi32(1, 3, 5, 7, 0, 0, 0, 0)));
    const __m128i m = _mm_or_si128(_mm_set1_epi32(0x3F800000), _mm_slli_epi32(_mm_and_si128(hw, _mm_set1_epi32(0xFFFFF)), 3));
    const __m128i rb = _mm_castps_si128(_mm_rcp_ps(_mm_castsi128_ps(m)));
    // Upper word of the estimate: the single's exponent and 20 fraction bits, rebiased, minus
    // the exponent of v.
    const __m128i hi = _mm_sub_epi32(_mm_add_epi32(_mm_srli_epi32(rb, 3), _mm_set1_epi32(1919 << 20)),
                                     _mm_and_si128(hw, _mm_set1_epi32(0x7FF00000)));
    return _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_cvtepu32_epi64(hi), 32));
}

// ---- Std: one division and a degree-39 odd polynomial in four chains ----
struct StdFormula {
    [[gnu::always_inline]] static V eval(V y, V x) {
        const V a = magnitude(y), b = magnitude(x);
        const V swap = _mm256_cmp_pd(a, b, _CMP_NLT_UQ);
        const V t = _mm256_div_pd(select(swap, _mm256_xor_pd(b, splat(0x8000000000000000ull)), a), select(swap, a, b));
        const V u = _mm256_mul_pd(t, t), u2 = _mm256_mul_pd(u, u), u4 = _mm256_mul_pd(u2, u2);
        auto chain = [&](std::uint64_t k0, std::uint64_t k4, std::uint64_t k8, std::uint64_t k12, std::uint64_t k16) {
            V p = _mm256_fmadd_pd(u4, splat(k16), splat(k12));
            p = _mm256_fmadd_pd(u4, p, splat(k8));
            p = _mm256_fmadd_pd(u4, p, splat(k4));
            return _mm256_fmadd_pd(u4, p, splat(k0));
        };
        const V A = chain(0xBFC2492491EE55C7, 0xBFB11084009435E0, 0xBFA4EFA2E563C1BC, 0xBF82B2EC618E4BAD,
                          0xBEF4FDB537ABC7A3);  // c3, c7, c11, c15, c19
        const V B = chain(0x3FC999999997EE34, 0x3FB3B12A49295651, 0x3FA7EC0FBC50683B, 0x3F914F4C661116A5,
                          0x3F2CED0A36665209);  // c2, c6, c10, c14, c18
        const V C = chain(0xBFD55555555553C5, 0xBFB745D009BADA94, 0xBFAAD261EAA09954, 0xBF9A5E83B081F69C,
                          0xBF52E67C93954C23);  // c1, c5, c9, c13, c17
        const V E = chain(0x3FF0000000000000, 0x3FBC71C707F7D5B5, 0x3FAE1749BD612DCF, 0x3FA169980CB6AD4F,
                          0x3F6F5A1DAE82AFB3);  // c0, c4, c8, c12, c16
        const V P = _mm256_fmadd_pd(_mm256_fmadd_pd(A, u, B), u2, _mm256_fmadd_pd(C, u, E));
        const V r = _mm256_fmadd_pd(P, t, _mm256_and_pd(swap, splat(kHalfPiBits)));
        return fold(r, y, x, _mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LE_OQ));
    }
};

// ---- High: reduction around 0.5, 1, 1.5 or infinity, reciprocal refined twice ----
// Rows by interval n: c, atan(c) head and tail, form (all ones: (a - c b)/(c a + b); zero:
// -b/a).
alignas(32) constexpr std::uint64_t ownsArctanBreakpointTable_64f[5][4] = {
    {0x3FF0000000000000, 0x3FF921FB54442D18, 0x3C91A62633145C07, 0x0000000000000000},
    {0x3FF8000000000000, 0x3FEF730BD281F69B, 0x3C7007887AF0CBBD, 0xFFFFFFFFFFFFFFFF},
    {0x3FF0000000000000, 0x3FE921FB54442D18, 0x3C81A62633145C07, 0xFFFFFFFFFFFFFFFF},
    {0x3FE0000000000000, 0x3FDDAC670561BB4F, 0x3C7A2B7F222F65E2, 0xFFFFFFFFFFFFFFFF},
    {0x0000000000000000, 0x0000000000000000, 0x0000000000000000, 0xFFFFFFFFFFFFFFFF},
};

struct HighFormula {
    [[gnu::always_inline]] static V eval(V y, V x) {
        const V a = magnitude(y), b = magnitude(x);
        // Interval n = 4 - (bounds k with H(k b) < H(a)), comparing upper words. The four
        // tests are nested (a larger bound passes only where the smaller ones do), so the row
        // is picked by blending from row 4 upwards.
        const __m256i ha = _mm256_srli_epi64(_mm256_castpd_si256(a), 32);
        auto above = [&](double k) {
            const __m256i hk = _mm256_srli_epi64(_mm256_castpd_si256(_mm256_mul_pd(_mm256_set1_pd(k), b)), 32);
            return _mm256_castsi256_pd(_mm256_cmpgt_epi64(ha, hk));
        };
        const V m[4] = {above(0.4375), above(0.6875), above(1.1875), above(2.4375)};
        auto row_field = [&](int f) {
            V v = splat(ownsArctanBreakpointTable_64f[4][f]);
            for (int i = 0; i < 4; ++i) v = select(m[i], splat(ownsArctanBreakpointTable_64f[3 - i][f]), v);
            return v;
        };
        const V c = row_field(0), head = row_field(1), tail = row_field(2), shifted = row_field(3);
        const V N = select(shifted, _mm256_fnmadd_pd(c, b, a), _mm256_xor_pd(b, splat(0x8000000000000000ull)));
        const V D = select(shifted, _mm256_fmadd_pd(c, a, b), a);
        const V one = _mm256_set1_pd(1.0);
        const V r0 = reciprocal_estimate(D);
        const V e = _mm256_fnmadd_pd(r0, D, one);
        const V r1 = _mm256_fmadd_pd(r0, _mm256_fmadd_pd(e, e, e), r0);
        const V e1 = _mm256_fnmadd_pd(r1, D, one);
        const V r2 = _mm256_fmadd_pd(r1, e1, r1);
        const V t = _mm256_mul_pd(r2, N);
        const V u = _mm256_mul_pd(t, t);
        const V rho = _mm256_fnmadd_pd(D, t, N);
        const V u2 = _mm256_mul_pd(u, u);
        const V lo = _mm256_fmadd_pd(r2, rho, tail);
        auto chain = [&](const std::uint64_t (&k)[6]) {
            V p = _mm256_fmadd_pd(u2, splat(k[5]), splat(k[4]));
            for (int i = 3; i >= 0; --i) p = _mm256_fmadd_pd(u2, p, splat(k[i]));
            return p;
        };
        static constexpr std::uint64_t odd[6] = {0xBFD5555555555552, 0xBFC2492492441A21, 0xBFB745D119677A4F,
                                                 0xBFB1108D326C68ED, 0xBFAA9E755CA13D23, 0xBFA04CD71F92185E};
        static constexpr std::uint64_t even[6] = {0x3FC9999999998F43, 0x3FBC71C719F99F96, 0x3FB3B132B731E73A,
                                                  0x3FAE12F1EDF7C393, 0x3FA6AD5558FE19C9, 0x3F8BE4FBE6733718};
        const V Q = _mm256_fmadd_pd(chain(even), u, chain(odd));
        const V w = _mm256_mul_pd(u, Q);
        // For x < 0 the pi tail (short of the exact one) enters here, negated with the rest.
        const V neg = _mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LT_OQ);
        const V sigma = select(neg, splat(0xBCA1A64000000000ull), sign_bits(x));
        const V z = _mm256_add_pd(lo, sigma);
        V s = _mm256_add_pd(_mm256_add_pd(t, _mm256_fmadd_pd(w, t, z)), head);
        // Negated (not just signed: with a tiny t and the pi tail, s may be below zero) for a
        // negative x, then pi added, the sign of y set last.
        s = _mm256_xor_pd(s, sign_bits(x));
        s = _mm256_add_pd(s, _mm256_and_pd(neg, splat(kPiBits)));
        return _mm256_or_pd(s, sign_bits(y));
    }
};

// ---- Fast: reciprocal refined once, degree-19 odd polynomial in two chains ----
struct FastFormula {
    [[gnu::always_inline]] static V eval(V y, V x) {
        const V a = magnitude(y), b = magnitude(x);
        const V swap = _mm256_cmp_pd(a, b, _CMP_NLT_UQ);
        const V num = select(swap, _mm256_xor_pd(b, splat(0x8000000000000000ull)), a);
        const V den = select(swap, a, b);
        const V one = _mm256_set1_pd(1.0);
        const V r0 = reciprocal_estimate(den);
        const V e = _mm256_fmsub_pd(r0, den, one);
        const V r1 = _mm256_fmadd_pd(r0, _mm256_fmsub_pd(e, e, e), r0);
        const V t = _mm256_mul_pd(num, r1);
        const V u = _mm256_mul_pd(t, t), u2 = _mm256_mul_pd(u, u);
        auto chain = [&](const std::uint64_t (&k)[5]) {
            V p = _mm256_fmadd_pd(u2, splat(k[4]), splat(k[3]));
            for (int i = 2; i >= 0; --i) p = _mm256_fmadd_pd(u2, p, splat(k[i]));
            return p;
        };
        static constexpr std::uint64_t odd[5] = {0xBFD55553391CE4C9, 0xBFC2414862594647, 0xBFB56FCD7489159A,
                                                 0xBF9F791909CB44C4, 0xBF5C95B5AB286A02};
        static constexpr std::uint64_t even[5] = {0x3FEFFFFFFEB5A845, 0x3FC999069C08617C, 0x3FBC0236E7018BA7,
                                                  0x3FAD6EE2DACE07AF, 0x3F85E36A8CED7474};
        const V P = _mm256_fmadd_pd(chain(odd), u, chain(even));
        const V r = _mm256_fmadd_pd(P, t, _mm256_and_pd(swap, splat(kHalfPiBits)));
        return fold(r, y, x, _mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_LE_OQ));
    }
};

// The body frame of all three: range test, signed-zero rule, the scalar routine for the rest.
template <class Formula, int Block, Status (*Special)(const double*, const double*, double*)>
struct Kernel {
    using T = double;
    static constexpr int sources = 2, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Peeled;
    static constexpr int block = Block;
    static constexpr double fill = 0.75;
    [[gnu::always_inline]] void compute(const V (&in)[2], V (&out)[1]) const { out[0] = Formula::eval(in[0], in[1]); }
    unsigned range(const V (&in)[2]) const { return out_of_range(in[0]) | out_of_range(in[1]); }
    // Zero operands (neither a NaN) get their constant here; returns the lanes left.
    unsigned slow(const V (&in)[2], V (&out)[1], unsigned lanes) const {
        const V y = in[0], x = in[1];
        const V zero = _mm256_setzero_pd();
        const V ordered = _mm256_cmp_pd(y, x, _CMP_ORD_Q);
        const V is_zero = _mm256_and_pd(ordered, _mm256_or_pd(_mm256_cmp_pd(y, zero, _CMP_EQ_OQ),
                                                              _mm256_cmp_pd(x, zero, _CMP_EQ_OQ)));
        const V a = magnitude(y), b = magnitude(x);
        const V steep = _mm256_cmp_pd(a, b, _CMP_NLT_UQ);
        const V both_zero = _mm256_cmp_pd(_mm256_max_pd(a, b), zero, _CMP_EQ_OQ);
        const V base = _mm256_andnot_pd(both_zero, _mm256_and_pd(steep, splat(kHalfPiBits)));
        const V negative_x = _mm256_castsi256_pd(_mm256_cmpgt_epi64(_mm256_setzero_si256(), _mm256_castpd_si256(x)));
        out[0] = select(is_zero, fold(base, y, x, negative_x), out[0]);
        return lanes & ~unsigned(_mm256_movemask_pd(is_zero));
    }
    Status lane(const double* y, const double* x, double* r) const { return Special(y, x, r); }
};

template <class K>
Status run(const double* y, const double* x, double* dst, int len) {
    return vecmath::run_body(K{}, len, {{y, x}, {dst}});
}

}  // namespace

Status ownsVecArctan2Kernel_64f_Std(const double* y, const double* x, double* dst, int len) {
    return run<Kernel<StdFormula, 4, ownsVecArctan2Special_64f_Std>>(y, x, dst, len);
}
Status ownsVecArctan2Kernel_64f_High(const double* y, const double* x, double* dst, int len) {
    return run<Kernel<HighFormula, 16, ownsVecArctan2Special_64f_High>>(y, x, dst, len);
}
Status ownsVecArctan2Kernel_64f_Fast(const double* y, const double* x, double* dst, int len) {
    return run<Kernel<FastFormula, 8, ownsVecArctan2Special_64f_Fast>>(y, x, dst, len);
}

}  // namespace qrxs
