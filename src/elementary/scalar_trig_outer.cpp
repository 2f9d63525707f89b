// Outer routines of the scalar sine, cosine and tangent: the arguments their cores do not
// serve. Within the library the entry routines keep every argument away from them.
#include <immintrin.h>

#include <cstdint>

#include "elementary/fp_bits.h"
#include "elementary/scalar_math.h"
#include "elementary/scalar_tables.h"

namespace qrxs {

using namespace fpbits;

namespace {

constexpr double kInvPiBy32 = f64(0x40245F306DC9C883);  // 32/pi
// pi/32 in three parts; n times the first two is exact for n < 2^20.
constexpr double kQ1 = f64(0x3FB921FB54400000), kQ2 = f64(0x3D90B4611A600000), kQ3 = f64(0x3B63198A2E037073);

// Taylor coefficients of sin r - r and cos r - 1, rounded from 1/k!.
constexpr double kS3 = -1.0 / 6, kS5 = 1.0 / 120, kS7 = -1.0 / 5040, kS9 = 1.0 / 362880;
constexpr double kC4 = 1.0 / 24, kC6 = -1.0 / 720, kC8 = 1.0 / 40320;

inline double nearest_integer(double v) {
    const __m128d t = _mm_set_sd(v);
    return _mm_cvtsd_f64(_mm_round_sd(t, t, _MM_FROUND_TO_NEAREST_INT));
}

// x - n*pi/32 as r + r_lo; n*kQ1 and n*kQ2 are exact.
struct Reduced {
    double r, r_lo;
};
inline Reduced reduce_pi32(double x, double n) {
    const double a1 = __builtin_fma(-n, kQ1, x);
    const double p2 = n * kQ2;
    const double p3 = n * kQ3;
    const double b = a1 - p2;
    const double r = b - p3;
    return {r, ((a1 - b) - p2) + ((b - r) - p3)};
}

inline void two_sum(double a, double b, double& s, double& e) {
    s = a + b;
    const double bv = s - a;
    e = (a - (s - bv)) + (b - bv);
}

// sin(j*pi/32 + r) from row j of the outer table and Taylor polynomials in r.
inline double sin_row(int j, Reduced red) {
    const double* row = ownsScalarSinCosOuterTable_64f[j & 63];
    const double cm = row[0], S = row[1], s_lo = row[2], s = row[3];
    const double r = red.r, r2 = r * r;
    const double sr = r * r2 * (kS3 + r2 * (kS5 + r2 * (kS7 + r2 * kS9)));
    const double cm1 = r2 * (-0.5 + r2 * (kC4 + r2 * (kC6 + r2 * kC8)));
    double hi, err;
    two_sum(S, s * r, hi, err);  // s*r is exact: s is a power of two or zero
    const double lo = err + s_lo + cm * r + S * cm1 + (s + cm) * (sr + red.r_lo);
    return hi + lo;
}

}  // namespace

double ownsScalarSinOuter_64f(double x) {
    const std::uint32_t a = top16(x);
    if (a - 0x3030u <= 0x40F5u - 0x3030u) {  // 2^-252 <= |x| < 90112
        const double n = nearest_integer(x * kInvPiBy32);
        return sin_row(int(n), reduce_pi32(x, n));
    }
    if (a < 0x3030) return x;
    if (a >= 0x7FF0) return x * -0.0;
    double out[2];
    ownsScalarSinCosReduce_64f(x, out, 2);
    return out[1];
}

double ownsScalarCosOuter_64f(double x) {
    const std::uint32_t a = top16(x);
    if (a - 0x3030u <= 0x40F5u - 0x3030u) {
        const double n = nearest_integer(x * kInvPiBy32);
        return sin_row(int(n) + 16, reduce_pi32(x, n));  // cos t = sin(t + pi/2)
    }
    if (a < 0x3030) return 1.0 - __builtin_fabs(x);
    if (a >= 0x7FF0) return x * -0.0;
    double out[2];
    ownsScalarSinCosReduce_64f(x, out, 1);
    return out[0];
}

double ownsScalarTanOuter_64f(double x) {
    const std::uint32_t a = top16(x);
    if (a - 0x3820u <= 0x40C8u - 0x3820u) {  // 2^-125 <= |x| < 12800
        // Nearest multiple q of pi/2, then nearest multiple m of pi/32 of what remains.
        const double half = x < 0 ? -0.5 : 0.5;
        const double q = __builtin_trunc(x * (kInvPiBy32 / 16) + half);
        const double left = x - q * 16 * kQ1;
        const double m = __builtin_trunc(left * kInvPiBy32 + (left < 0 ? -0.5 : 0.5));
        const double n = q * 16 + m;
        const Reduced red = reduce_pi32(x, n);
        const double r = red.r;
        const double* row = ownsScalarTanOuterTable_64f[int(m) & 31];
        const double r2 = r * r;
        double ev = row[11], od = row[21];
        for (int k = 8; k >= 1; --k) {
            ev = __builtin_fma(ev, r2, row[2 + k]);
            od = __builtin_fma(od, r2, row[12 + k]);
        }
        od = __builtin_fma(od, r2, row[12]);
        // tan(c + r) = tan c + E0*r + r^3*E'(r^2) + r^2*O(r^2), E0 = 1 + tan^2 c.
        const double e0 = row[2];
        const double lin = e0 * r;
        double th, err;
        two_sum(row[0], lin, th, err);
        const double rest = (r * r2) * ev + r2 * od + e0 * red.r_lo;
        const double tl = err + __builtin_fma(e0, r, -lin) + row[1] + rest;
        const double t = th + tl;
        if ((std::int64_t(q) & 1) == 0) return t;
        const double t_lo = tl - (t - th);
        const double v = 1.0 / t;  // tan(u + pi/2) = -1/tan u
        const double eps = __builtin_fma(-v, t, 1.0);
        return -__builtin_fma(v, __builtin_fma(-v, t_lo, eps), v);
    }
    if (a < 0x3820) return (x * 0x1p55 + x) * 0x1p-55;
    if (a >= 0x7FF0) return x * -0.0;
    double out[2];
    ownsScalarTanReduce_64f(x, out, 2);
    return out[0];
}

}  // namespace qrxs
