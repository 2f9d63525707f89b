// Sine of singles: |x| <= 10000 by a reduction modulo pi and an odd polynomial (High in double
// precision, Std and Fast in single), larger arguments by the table path of any size.
#include "elementary/vec_trig32f.h"
#include "elementary/vectrig_tables.h"

namespace qrxs {

using namespace trig32;

namespace {

// n = |x|/pi rounded to an integer through the shifter; the low bit of t is its parity.
struct Quotient {
    V ax, n, odd;
    explicit Quotient(V x) : ax(magnitude(x)) {
        const V t = _mm256_fmadd_ps(ax, kInvPi(), kShifter());
        n = _mm256_sub_ps(t, kShifter());
        odd = parity_sign(t);
    }
};

struct High {
    [[gnu::always_inline]] static V eval(V x) {
        const Quotient q(x);
        auto half = [](VD a, VD n) {
            VD r = _mm256_fnmadd_pd(n, kD1(), a);
            r = _mm256_fnmadd_pd(n, kD2(), r);
            return high_poly(r);
        };
        const V s = narrow(half(low_half(q.ax), low_half(q.n)), half(high_half(q.ax), high_half(q.n)));
        return flip(s, _mm256_xor_ps(q.odd, sign_bits(x)));
    }
};

struct Std {
    [[gnu::always_inline]] static V eval(V x) {
        const V S1 = splat(0xBE2AAAA6), S2 = splat(0x3C088766), S3 = splat(0xB94FB7FF), S4 = splat(0x362EDEF8);
        const Quotient q(x);
        V r = _mm256_fnmadd_ps(q.n, kP1(), q.ax);
        r = _mm256_fnmadd_ps(q.n, kP2(), r);
        r = _mm256_fnmadd_ps(q.n, kP3(), r);
        const V z = _mm256_mul_ps(r, r);
        const V rs = flip(r, q.odd);
        V p = _mm256_fmadd_ps(S4, z, S3);
        p = _mm256_fmadd_ps(p, z, S2);
        p = _mm256_fmadd_ps(p, z, S1);
        return flip(_mm256_fmadd_ps(_mm256_mul_ps(p, z), rs, rs), sign_bits(x));
    }
};

struct Fast {
    [[gnu::always_inline]] static V eval(V x) {
        const V F0 = splat(0x3F7FF87C), F1 = splat(0xBE29E72F), F2 = splat(0x3BF84524);
        const Quotient q(x);
        V r = _mm256_fnmadd_ps(q.n, kP1(), q.ax);
        r = _mm256_fnmadd_ps(q.n, kP2(), r);
        const V z = _mm256_mul_ps(r, r);
        const V rs = flip(r, q.odd);
        const V a = _mm256_fmadd_ps(z, F2, F1);
        const V b = _mm256_mul_ps(rs, F0);
        return flip(_mm256_fmadd_ps(_mm256_mul_ps(a, z), rs, b), sign_bits(x));
    }
};

}  // namespace

Status ownsVecSinSpecial_32f_Std(const float* x, float* result) { return vecmath::domain_fix(x, result); }

Status ownsVecSinKernel_32f_Std(const float* src, float* dst, int len) {
    return run<Kernel<Std, 16, ownsSinTurnTab_32f, ownsVecSinSpecial_32f_Std>>(src, dst, len);
}
Status ownsVecSinKernel_32f_High(const float* src, float* dst, int len) {
    return run<Kernel<High, 8, ownsSinTurnTab_32f, vecmath::domain_fix<float>>>(src, dst, len);
}
Status ownsVecSinKernel_32f_Fast(const float* src, float* dst, int len) {
    return run<Kernel<Fast, 8, ownsSinTurnTab_32f, vecmath::domain_fix<float>>>(src, dst, len);
}

}  // namespace qrxs
