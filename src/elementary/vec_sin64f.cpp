// Sine of doubles, computed on |x| and given the sign of x, so it is odd for every input.
// High: the 512-angle table for |x| up to about 65536; Std and Fast: the nearest multiple of pi
// removed and an odd polynomial, for |x| up to 2^24. Beyond those, the large-argument path
// (Std, High) or the scalar quarter-turn routine (Fast).
#include "elementary/vec_trig64f.h"
#include "elementary/vectrig_tables.h"

namespace qrxs {

using namespace trig64;
using fpbits::f64;

namespace {

constexpr double kInvPi = f64(0x3FD45F306DC9C883);
constexpr double kPi1 = f64(0x400921FB54442D18), kPi2 = f64(0x3CA1A62633145C06), kPi3 = f64(0x395C1CD129024E09);

struct High {
    [[gnu::always_inline]] static V eval(V x) {
        const V a = magnitude(x);
        const V shifter = splat(kShifterBits);
        const V t = _mm256_fmadd_pd(a, splat(0x40545F306DC9C883), shifter);  // 256/pi
        const V kd = _mm256_sub_pd(t, shifter);
        const V r1 = _mm256_fnmadd_pd(kd, splat(0x3F8921FB54400000), a);  // pi/256 in three parts
        const V P2 = splat(0x3D60B4611A600000);
        const V r_hi = _mm256_fnmadd_pd(kd, P2, r1);
        const V r_lo = _mm256_fnmadd_pd(kd, splat(0x3B33198A2E037073),
                                        _mm256_fnmadd_pd(kd, P2, _mm256_sub_pd(r1, r_hi)));
        return flip(turn_eval(ownsSinTurnTab_64f, t, r_hi, r_lo), sign_bits(x));
    }
    static unsigned range(V x) { return beyond(x, f64(0x40F000000E4DB24C)); }
};

// y = |x| - n pi with n = |x|/pi rounded; sin |x| = (-1)^n sin y.
template <bool three_parts>
struct Reduced {
    V y, z, ys;
    explicit Reduced(V a) {
        const V shifter = splat(kShifterBits);
        const V t = _mm256_fmadd_pd(a, _mm256_set1_pd(kInvPi), shifter);
        const V n = _mm256_sub_pd(t, shifter);
        y = _mm256_fnmadd_pd(_mm256_set1_pd(kPi1), n, a);
        y = _mm256_fnmadd_pd(_mm256_set1_pd(kPi2), n, y);
        if constexpr (three_parts) y = _mm256_fnmadd_pd(n, _mm256_set1_pd(kPi3), y);
        z = _mm256_mul_pd(y, y);
        ys = flip(y, parity_sign(t));
    }
    // fma(P z, y', y') with the sign of x.
    V finish(V P, V x) const { return flip(_mm256_fmadd_pd(_mm256_mul_pd(P, z), ys, ys), sign_bits(x)); }
    static unsigned range(V x) { return beyond(x, 16777216.0); }
};

struct Std {
    [[gnu::always_inline]] static V eval(V x) {
        const Reduced<true> r(magnitude(x));
        const V z = r.z;
        V P = _mm256_fmadd_pd(splat(0xBD69F1517E9F65F0), z, splat(0x3DE60E6BEE01D83E));  // b15, b13
        P = _mm256_fmadd_pd(P, z, splat(0xBE5AE6355AAA4A53));                            // b11
        P = _mm256_fmadd_pd(P, z, splat(0x3EC71DE3806ADD1A));                            // b9
        P = _mm256_fmadd_pd(P, z, splat(0xBF2A01A019A659DD));                            // b7
        P = _mm256_fmadd_pd(P, z, splat(0x3F8111111110A573));                            // b5
        P = _mm256_fmadd_pd(P, z, splat(0xBFC55555555554A8));                            // b3
        return r.finish(P, x);
    }
    static unsigned range(V x) { return Reduced<true>::range(x); }
};

struct Fast {
    [[gnu::always_inline]] static V eval(V x) {
        const Reduced<false> r(magnitude(x));
        const V z = r.z;
        V P = _mm256_fmadd_pd(splat(0x3EC5D4567512BBD5), z, splat(0xBF29F67D9395D587));  // f9, f7
        P = _mm256_fmadd_pd(P, z, splat(0x3F8110EA968A0185));                            // f5
        P = _mm256_fmadd_pd(P, z, splat(0xBFC55554AD3EAF1F));                            // f3
        return r.finish(P, x);
    }
    static unsigned range(V x) { return Reduced<false>::range(x); }
};

}  // namespace

Status ownsVecSinKernel_64f_Std(const double* src, double* dst, int len) {
    return run<SlowKernel<Std, 8, true, ownsSinTurnTab_64f>>(src, dst, len);
}
Status ownsVecSinKernel_64f_High(const double* src, double* dst, int len) {
    return run<SlowKernel<High, 4, true, ownsSinTurnTab_64f>>(src, dst, len);
}
Status ownsVecSinKernel_64f_Fast(const double* src, double* dst, int len) {
    return run<CalloutKernel<Fast, 4, ownsVecSinSpecial_64f_Fast>>(src, dst, len);
}

}  // namespace qrxs
