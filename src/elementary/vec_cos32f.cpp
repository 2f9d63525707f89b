// Cosine of singles: for |x| <= 10000, cos x = (-1)^n sin(x - (n - 1/2) pi) with n the integer
// nearest to (x + pi/2)/pi and the odd polynomials of the sine; larger arguments by the table
// path of any size on the cosine table.
#include "elementary/vec_trig32f.h"
#include "elementary/vectrig_tables.h"

namespace qrxs {

using namespace trig32;

namespace {

inline V kHalfPi() { return splat(0x3FC90FDB); }
inline V kHalf() { return splat(0x3F000000); }
inline V kOne() { return splat(0x3F800000); }

// y = x + pi/2, n = y/pi rounded, m = n - 1/2; odd is (-1)^n as a sign bit.
struct Quotient {
    V y, m, odd;
    explicit Quotient(V x) : y(_mm256_add_ps(x, kHalfPi())) {
        const V t = _mm256_fmadd_ps(y, kInvPi(), kShifter());
        m = _mm256_sub_ps(_mm256_sub_ps(t, kShifter()), kHalf());
        odd = parity_sign(t);
    }
    // 1.0 where x is so small that x + pi/2 rounds back to pi/2.
    V tiny_to_one(V s) const { return _mm256_blendv_ps(s, kOne(), _mm256_cmp_ps(y, kHalfPi(), _CMP_EQ_OQ)); }
};

struct High {
    [[gnu::always_inline]] static V eval(V x) {
        const Quotient q(x);
        auto half = [](VD a, VD m) {
            VD r = _mm256_fnmadd_pd(m, kD1(), a);
            r = _mm256_fnmadd_pd(m, kD2(), r);
            return high_poly(r);
        };
        return flip(narrow(half(low_half(x), low_half(q.m)), half(high_half(x), high_half(q.m))), q.odd);
    }
};

struct Std {
    [[gnu::always_inline]] static V eval(V x) {
        const V S1 = splat(0xBE2AAAA6), S2 = splat(0x3C088764), S3 = splat(0xB94FB6CF), S4 = splat(0x362EC335);
        const Quotient q(x);
        V r = _mm256_fnmadd_ps(q.m, kP1(), x);
        r = _mm256_fnmadd_ps(q.m, kP2(), r);
        r = _mm256_fnmadd_ps(q.m, kP3(), r);
        const V z = _mm256_mul_ps(r, r);
        const V rs = flip(r, q.odd);
        V p = _mm256_fmadd_ps(S4, z, S3);
        p = _mm256_fmadd_ps(p, z, S2);
        p = _mm256_fmadd_ps(p, z, S1);
        return q.tiny_to_one(_mm256_fmadd_ps(p, _mm256_mul_ps(z, rs), rs));
    }
};

struct Fast {
    [[gnu::always_inline]] static V eval(V x) {
        const V F0 = splat(0x3F7FF87C), F1 = splat(0xBE29E73F), F2 = splat(0x3BF84524);
        const Quotient q(x);
        V r = _mm256_fnmadd_ps(q.m, kP1(), x);
        r = _mm256_fnmadd_ps(q.m, kP2(), r);
        const V z = _mm256_mul_ps(r, r);
        const V rs = flip(r, q.odd);
        const V a = _mm256_fmadd_ps(z, F2, F1);
        const V b = _mm256_mul_ps(rs, F0);
        return q.tiny_to_one(_mm256_fmadd_ps(a, _mm256_mul_ps(rs, z), b));
    }
};

}  // namespace

Status ownsVecCosSpecial_32f_Std(const float* x, float* result) { return vecmath::domain_fix(x, result); }

Status ownsVecCosKernel_32f_Std(const float* src, float* dst, int len) {
    return run<Kernel<Std, 16, ownsCosTurnTab_32f, ownsVecCosSpecial_32f_Std>>(src, dst, len);
}
Status ownsVecCosKernel_32f_High(const float* src, float* dst, int len) {
    return run<Kernel<High, 8, ownsCosTurnTab_32f, vecmath::domain_fix<float>>>(src, dst, len);
}
Status ownsVecCosKernel_32f_Fast(const float* src, float* dst, int len) {
    return run<Kernel<Fast, 8, ownsCosTurnTab_32f, vecmath::domain_fix<float>>>(src, dst, len);
}

}  // namespace qrxs
