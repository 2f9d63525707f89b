// Sine with cosine of singles from one reduction per element. For |x| <= 10000: a = |x| =
// n pi + r, sin a = (-1)^n sin r, and cos a = (-1)^n (-sgn r) sin(a - m pi) with m = n +- 1/2
// chosen by the sign of r, so both results go through one odd polynomial. Larger arguments:
// the table path of any size, reduced once for both.
#include <cmath>

#include "elementary/vec_trig32f.h"
#include "elementary/vectrig_tables.h"

namespace qrxs {

using namespace trig32;

namespace {

inline V kHalf() { return splat(0x3F000000); }
inline V kOne() { return splat(0x3F800000); }

struct SinCos {
    V s, c;
};

// The shared quotient: a = |x|, n = a/pi rounded, its parity as a sign bit, the sign of x.
struct Quotient {
    V a, n, odd, sign;
    explicit Quotient(V x) : a(magnitude(x)), sign(sign_bits(x)) {
        const V t = _mm256_fmadd_ps(a, kInvPi(), kShifter());
        n = _mm256_sub_ps(t, kShifter());
        odd = parity_sign(t);
    }
};

// Std and Fast: r = a - n pi in two singles, its sign rho, the cosine's m = n + 1/2 (rho = 0)
// or n - 1/2 (rho = 1), and the sign (1 - rho) of the cosine argument.
struct Split {
    V r, m, cos_sign;
    Split(const Quotient& q) {
        r = _mm256_fnmadd_ps(q.n, kP1(), q.a);
        r = _mm256_fnmadd_ps(q.n, kP2(), r);
        const V rho = sign_bits(r);
        m = _mm256_add_ps(q.n, _mm256_or_ps(kHalf(), rho));
        cos_sign = _mm256_xor_ps(rho, splat(0x80000000u));
    }
};

V cos_at_zero(V x, V c) { return _mm256_blendv_ps(c, kOne(), _mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_EQ_OQ)); }

struct Std {
    static V poly(V w) {
        const V S1 = splat(0xBE2AAAA7), S2 = splat(0x3C088768), S3 = splat(0xB94FB6CF), S4 = splat(0x362EC335);
        const V z = _mm256_mul_ps(w, w);
        V q = _mm256_fmadd_ps(S4, z, S3);
        q = _mm256_fmadd_ps(q, z, S2);
        q = _mm256_fmadd_ps(q, z, S1);
        return _mm256_fmadd_ps(_mm256_mul_ps(q, z), w, w);
    }
    [[gnu::always_inline]] static SinCos eval(V x) {
        const Quotient q(x);
        const Split sp(q);
        const V u = flip(_mm256_fnmadd_ps(q.n, kP3(), sp.r), q.odd);
        V c = _mm256_fnmadd_ps(sp.m, kP1(), q.a);
        c = _mm256_fnmadd_ps(sp.m, kP2(), c);
        c = _mm256_fnmadd_ps(sp.m, kP3(), c);
        const V v = flip(c, _mm256_xor_ps(q.odd, sp.cos_sign));
        return {flip(poly(u), q.sign), cos_at_zero(x, poly(v))};
    }
};

struct Fast {
    static V poly(V w) {
        const V F0 = splat(0x3F7FF87C), F1 = splat(0xBE29E72F), F2 = splat(0x3BF84524);
        const V z = _mm256_mul_ps(w, w);
        const V q = _mm256_mul_ps(_mm256_fmadd_ps(F2, z, F1), z);
        return _mm256_fmadd_ps(q, w, _mm256_mul_ps(F0, w));
    }
    [[gnu::always_inline]] static SinCos eval(V x) {
        const Quotient q(x);
        const Split sp(q);
        const V u = flip(sp.r, q.odd);
        const V c = _mm256_fnmadd_ps(sp.m, kP2(), _mm256_fnmadd_ps(sp.m, kP1(), q.a));
        const V v = flip(c, _mm256_xor_ps(q.odd, sp.cos_sign));
        return {flip(poly(u), q.sign), cos_at_zero(x, poly(v))};
    }
};

// High: r = a - n pi in double precision, the cosine argument r -+ pi/2 by the sign of r.
struct High {
    [[gnu::always_inline]] static SinCos eval(V x) {
        const Quotient q(x);
        const VD Q = splat64(0x3FF921FB54442D18);
        const VD sign64 = splat64(0x8000000000000000ull);
        VD s[2], c[2];
        const VD a[2] = {low_half(q.a), high_half(q.a)}, n[2] = {low_half(q.n), high_half(q.n)};
        for (int h = 0; h < 2; ++h) {
            VD r = _mm256_fnmadd_pd(n[h], kD1(), a[h]);
            r = _mm256_fnmadd_pd(n[h], kD2(), r);
            const VD rho = _mm256_and_pd(r, sign64);
            const VD w = _mm256_add_pd(r, _mm256_xor_pd(Q, _mm256_xor_pd(rho, sign64)));
            s[h] = high_poly(r);
            c[h] = _mm256_xor_pd(high_poly(w), _mm256_xor_pd(rho, sign64));
        }
        return {flip(narrow(s[0], s[1]), _mm256_xor_ps(q.odd, q.sign)), flip(narrow(c[0], c[1]), q.odd)};
    }
};

// Lanes beyond the bound: both results from the table path on |x|, the sine given the sign
// of x; returns the lanes that need the per-lane step.
unsigned large_args(V x, V& s, V& c, unsigned lanes) {
    const V m = _mm256_castsi256_ps(_mm256_cmpgt_epi32(
        _mm256_and_si256(_mm256_set1_epi32(int(lanes)), _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128)),
        _mm256_setzero_si256()));
    V ls, lc;
    large_arg_sincos8(magnitude(x), ls, lc);
    s = _mm256_blendv_ps(s, flip(ls, sign_bits(x)), m);
    c = _mm256_blendv_ps(c, lc, m);
    return non_finite(x) & lanes;
}

template <class Formula>
struct PairKernel {
    using T = float;
    static constexpr int sources = 1, destinations = 2;
    static constexpr vecmath::Loop loop = vecmath::Loop::Blocked;
    static constexpr int block = 8;
    static constexpr float fill = 0.75f;
    [[gnu::always_inline]] void compute(const V (&x)[1], V (&y)[2]) const {
        const SinCos r = Formula::eval(x[0]);
        y[0] = r.s;
        y[1] = r.c;
    }
    unsigned range(const V (&x)[1]) const { return beyond_bound(x[0]); }
    unsigned slow(const V (&x)[1], V (&y)[2], unsigned lanes) const { return large_args(x[0], y[0], y[1], lanes); }
    Status lane(const float* x, float* s, float* c) const { return ownsVecSinCosSpecial_32f(x, s, c); }
};

template <class K>
Status run_pair(const float* src, float* dstSin, float* dstCos, int len) {
    return vecmath::run_body(K{}, len, {{src}, {dstSin, dstCos}});
}

}  // namespace

Status ownsVecSinCosSpecial_32f(const float* x, float* sinResult, float* cosResult) {
    const float v = *x;
    if (std::isinf(v)) {
        *sinResult = *cosResult = v * 0.0f;
        return WarnDomain;
    }
    if (std::isnan(v)) *sinResult = *cosResult = v * v;
    return Success;
}

Status ownsVecSinCosKernel_32f_Std(const float* src, float* dstSin, float* dstCos, int len) {
    return run_pair<PairKernel<Std>>(src, dstSin, dstCos, len);
}
Status ownsVecSinCosKernel_32f_High(const float* src, float* dstSin, float* dstCos, int len) {
    return run_pair<PairKernel<High>>(src, dstSin, dstCos, len);
}
Status ownsVecSinCosKernel_32f_Fast(const float* src, float* dstSin, float* dstCos, int len) {
    return run_pair<PairKernel<Fast>>(src, dstSin, dstCos, len);
}

}  // namespace qrxs
