// Cosine of doubles. High: x less the nearest multiple of pi/256 and the 512-angle table, for
// |x| up to about 65536. Std and Fast: cos x = sin(pi/2 - |x|), the nearest multiple of pi
// removed and an odd polynomial, for |pi/2 - |x|| up to 2^23. Beyond those, the large-argument
// path (Std, High) or the scalar quarter-turn routine (Fast).
#include "elementary/vec_trig64f.h"
#include "elementary/vectrig_tables.h"

namespace qrxs {

using namespace trig64;
using fpbits::f64;

namespace {

constexpr double kHalfPi = f64(0x3FF921FB54442D18), kInvPi = f64(0x3FD45F306DC9C883);
constexpr double kPi1 = f64(0x400921FB54442D18), kPi2 = f64(0x3CA1A62633145C06), kPi3 = f64(0x395C1CD129024E09);

struct High {
    [[gnu::always_inline]] static V eval(V x) {
        const V shifter = splat(kShifterBits);
        const V t = _mm256_fmadd_pd(x, splat(0x40545F306DC9C883), shifter);  // 256/pi
        const V kd = _mm256_sub_pd(t, shifter);
        const V r1 = _mm256_fnmadd_pd(kd, splat(0x3F8921FB54400000), x);  // pi/256 in three parts
        const V P2 = splat(0x3D60B4611A600000);
        const V r_hi = _mm256_fnmadd_pd(kd, P2, r1);
        const V r_lo = _mm256_fnmadd_pd(kd, splat(0x3B33198A2E037073),
                                        _mm256_fnmadd_pd(kd, P2, _mm256_sub_pd(r1, r_hi)));
        return turn_eval(ownsCosTurnTab_64f, t, r_hi, r_lo);
    }
    static unsigned range(V x) { return beyond(x, f64(0x40F000000E4DB24C)); }
};

// y = pi/2 - |x| - n pi with n = (pi/2 - |x|)/pi rounded; cos x = (-1)^n sin y.
template <bool three_parts>
struct Reduced {
    V y, z, ys, w;
    explicit Reduced(V x) {
        const V a = magnitude(x);
        const V shifter = splat(kShifterBits);
        w = _mm256_sub_pd(_mm256_set1_pd(kHalfPi), a);
        const V t = _mm256_fmadd_pd(w, _mm256_set1_pd(kInvPi), shifter);
        const V n = _mm256_sub_pd(t, shifter);
        const V h = _mm256_sub_pd(_mm256_set1_pd(0.5), n);
        y = _mm256_fmadd_pd(_mm256_set1_pd(kPi1), h, flip(a, splat(0x8000000000000000ull)));
        y = _mm256_fmadd_pd(_mm256_set1_pd(kPi2), h, y);
        if constexpr (three_parts) y = _mm256_fmadd_pd(h, _mm256_set1_pd(kPi3), y);
        z = _mm256_mul_pd(y, y);
        ys = flip(y, parity_sign(t));
    }
    // fma(P, z y', y'), exactly 1 where pi/2 - |x| rounds to pi/2.
    V finish(V P) const {
        const V r = _mm256_fmadd_pd(P, _mm256_mul_pd(z, ys), ys);
        return _mm256_blendv_pd(r, _mm256_set1_pd(1.0), _mm256_cmp_pd(w, _mm256_set1_pd(kHalfPi), _CMP_EQ_OQ));
    }
    static unsigned range(V x) { return beyond(_mm256_sub_pd(_mm256_set1_pd(kHalfPi), magnitude(x)), 8388608.0); }
};

struct Std {
    [[gnu::always_inline]] static V eval(V x) {
        const Reduced<true> r(x);
        const V z = r.z;
        V P = _mm256_fmadd_pd(splat(0xBD69F0D60811AAC8), z, splat(0x3DE60E6857A2F220));  // a15, a13
        P = _mm256_fmadd_pd(P, z, splat(0xBE5AE63546002231));                            // a11
        P = _mm256_fmadd_pd(P, z, splat(0x3EC71DE38030FEA0));                            // a9
        P = _mm256_fmadd_pd(P, z, splat(0xBF2A01A019A5B87B));                            // a7
        P = _mm256_fmadd_pd(P, z, splat(0x3F8111111110A4A8));                            // a5
        P = _mm256_fmadd_pd(P, z, splat(0xBFC55555555554A7));                            // a3
        return r.finish(P);
    }
    static unsigned range(V x) { return Reduced<true>::range(x); }
};

struct Fast {
    [[gnu::always_inline]] static V eval(V x) {
        const Reduced<false> r(x);
        const V z = r.z;
        V P = _mm256_fmadd_pd(splat(0x3EC5D4567512BBD5), z, splat(0xBF29F67D9395D587));  // f9, f7
        P = _mm256_fmadd_pd(P, z, splat(0x3F8110EA968A0185));                            // f5
        P = _mm256_fmadd_pd(P, z, splat(0xBFC55554AD3EAF1F));                            // f3
        return r.finish(P);
    }
    static unsigned range(V x) { return Reduced<false>::range(x); }
};

}  // namespace

Status ownsVecCosKernel_64f_Std(const double* src, double* dst, int len) {
    return run<SlowKernel<Std, 8, false, ownsCosTurnTab_64f>>(src, dst, len);
}
Status ownsVecCosKernel_64f_High(const double* src, double* dst, int len) {
    return run<SlowKernel<High, 4, false, ownsCosTurnTab_64f>>(src, dst, len);
}
Status ownsVecCosKernel_64f_Fast(const double* src, double* dst, int len) {
    return run<CalloutKernel<Fast, 8, ownsVecCosSpecial_64f_Fast>>(src, dst, len);
}

}  // namespace qrxs
