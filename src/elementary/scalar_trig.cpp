// Scalar sine, cosine and tangent of doubles: entry routines and core routines.
#include <cstdint>

#include "elementary/fp_bits.h"
#include "elementary/scalar_math.h"
#include "elementary/scalar_tables.h"

namespace qrxs {

using namespace fpbits;

namespace {

// Computes sine, cosine and tangent of a double in stages chosen by the size of the argument. An
// entry routine looks at the top 16 bits of x: moderate arguments go to a core routine, infinities
// and NaN become NaN, and the remaining large ones go to the extended-precision reduction. A core
// subtracts the nearest multiple of pi/64 (pi/128 for tangent), uses the low bits of that multiple
// as a table row and corrects the row with a short polynomial. Tiny arguments skip the table.
constexpr double kInvPi = f64(0x3FD45F306DC9C883);
// pi in three parts.
constexpr double kPi1 = f64(0x400921FB54442D18);
constexpr double kPi2 = f64(0x3CA1A62633000000);
constexpr double kPi3 = f64(0x3AA45C06E0E68948);
constexpr std::uint64_t kSign = 0x8000000000000000;

// x = n*pi/2^s + r + r_lo with n = round(x*2^s/pi), |r| <= pi/2^(s+1).
struct Reduced {
    double r;
    double r_lo;
    std::int32_t n;
};

// The low mantissa bits of t hold n, and subtracting the shifter gives k = n/2^Shift. For x = 1
// and Shift 6, 64/pi = 20.37 gives n = 20, k = 0.3125 and r = 1 - 0.98175 = 0.01825. r_lo gathers
// what the last two subtractions round away; reassociating the sums would lose it.
template <int Shift>
inline Reduced reduce_by_pi(double x) {
    // Adding 1.5*2^(52-Shift) rounds x/pi to a multiple of 2^-Shift.
    constexpr double kShifter = pow2(52 - Shift) * 1.5;
    const double t = __builtin_fma(x, kInvPi, kShifter);
    const std::int32_t n = low_int(t);
    const double k = t - kShifter;
    const double a1 = __builtin_fma(-k, kPi1, x);
    const double p2 = k * kPi2;
    const double p3 = k * kPi3;
    const double b = a1 - p2;
    const double r = b - p3;
    const double r_lo = ((a1 - b) - p2) + ((b - r) - p3);
    return {r, r_lo, n};
}

// cos r - 1 = r^2*Pc(r^2), sin r - r = r^3*Ps(r^2) on |r| <= pi/128.
constexpr double kC2 = f64(0xBFDFFFFFFFFFFFE8), kC4 = f64(0x3FA55555553C9847), kC6 = f64(0xBF56C14C01518711);
constexpr double kS3 = f64(0xBFC5555555555550), kS5 = f64(0x3F8111111106125E), kS7 = f64(0xBF2A018395291DBB);

inline double cos_table(double x) {
    const Reduced red = reduce_by_pi<6>(x);
    const double r = red.r, r2 = r * r;
    // 128 rows of pi/64 make one full turn, so the mask reduces modulo 2*pi, also for negative n
    // in two's complement.
    const double* row = ownsScalarSinCosTable_64f[red.n & 127];
    const double C = row[0], S = row[1], s_lo = row[2], c_lo = row[3];
    const double pc = __builtin_fma(__builtin_fma(kC6, r2, kC4), r2, kC2);
    const double ps = __builtin_fma(__builtin_fma(kS7, r2, kS5), r2, kS3);
    const double h = __builtin_fma(-S, r, C);
    // e is the rounding error h - (C - S*r). It is taken off in low together with the table
    // remainders and the first-order effect of r_lo, and h is added last so that the small terms
    // keep their bits.
    const double e = __builtin_fma(S, r, h - C);
    const double low = (c_lo - (S + C * r) * red.r_lo) - r * s_lo - e;
    return (low - r2 * (r * S * ps - C * pc)) + h;
}

inline double sin_table(double x) {
    const Reduced red = reduce_by_pi<6>(x);
    const double r = red.r, r2 = r * r;
    const double* row = ownsScalarSinCosTable_64f[red.n & 127];
    const double C = row[0], S = row[1], s_lo = row[2], c_lo = row[3];
    const double pc = __builtin_fma(__builtin_fma(kC6, r2, kC4), r2, kC2);
    const double ps = __builtin_fma(__builtin_fma(kS7, r2, kS5), r2, kS3);
    const double h = __builtin_fma(C, r, S);
    // Same scheme as in cos_table, but e is here (S + C*r) - h and is therefore added.
    const double e = __builtin_fma(C, r, S - h);
    const double low = ((C - S * r) * red.r_lo + s_lo) + r * c_lo + e;
    return (low + r2 * (S * pc + r * C * ps)) + h;
}

// tan |x| from the row of the nearest multiple of pi/128.
inline double tan_table(double ax) {
    const Reduced red = reduce_by_pi<7>(ax);
    const double r = red.r, r2 = r * r, r4 = r2 * r2;
    const unsigned j = unsigned(red.n) & 127;
    const double* t = ownsScalarTanTable_64f.poly[j];
    const double* c = ownsScalarTanTable_64f.centre[j];
    const double uh = c[0], ul = c[1], ch = c[2], cl = c[3];
    const double p = __builtin_fma(
        __builtin_fma(__builtin_fma(t[0], r, t[1]), r2, __builtin_fma(t[2], r, t[3])), r4,
        __builtin_fma(__builtin_fma(t[4], r, t[5]), r2, __builtin_fma(t[6], r, t[7])));
    const double u = r + ch;
    const double e = r - (u - ch);
    const double lo = (red.r_lo + cl) + e;
    // Rows 0..31 and 96..127 take the product (U + r*P)*(c + r): n = 20 gives (0 + 1) & 3 = 1 and
    // n = 100 gives (3 + 1) & 3 = 0, while n = 40 gives 2 and goes on to the quotient.
    if ((((unsigned(red.n) >> 5) + 1) & 3) <= 1)  // rows within pi/4 of a multiple of pi
        return __builtin_fma(uh, u, __builtin_fma(r * u, p, __builtin_fma(uh, lo, ul * u)));
    // Rows near an odd multiple of pi/2: tan = (U + P)/(c + r).
    const double v = 1.0 / u;
    // eps is the error of the rounded reciprocal; eps - v*lo then corrects v to first order for
    // 1/(u + lo).
    const double eps = __builtin_fma(-v, u, 1.0);
    return __builtin_fma(uh, v, v * __builtin_fma(uh, __builtin_fma(-v, lo, eps), p));
}

}  // namespace

// ---- cores ----------------------------------------------------------------------------------

double ownsScalarCosCore_64f(double x) {
    const std::uint32_t a = top16(x);
    // The unsigned subtraction wraps for smaller a, so one comparison tests both bounds.
    if (a - 0x3DF0u < 0x4130u - 0x3DF0u) return cos_table(x);  // 2^-32 <= |x| < 2^20
    if (a < 0x3DF0) return __builtin_fma(-x, x, 1.0);
    return ownsScalarCosOuter_64f(x);
}

double ownsScalarSinCore_64f(double x) {
    const std::uint32_t a = top16(x);
    if (a - 0x3DF0u < 0x4130u - 0x3DF0u) return sin_table(x);
    if (a < 0x3DF0) {
        // x itself, with the inexact flag for x != 0; the sign survives for -0.
        const double y = x - x * f64(0x3BF0000000000000);
        // -0 - (-0) is +0, so the sign bit has to be ORed back; for other x this changes nothing.
        return f64(bits(y) | (bits(x) & kSign));
    }
    return ownsScalarSinOuter_64f(x);
}

double ownsScalarTanCore_64f(double x) {
    const std::uint32_t w = high_word(x) & 0x7FFFFFFF;
    if (w - 0x3E200000u < 0x41000000u - 0x3E200000u) {  // 2^-29 <= |x| < 2^17
        const double t = tan_table(f64(bits(x) & ~kSign));
        return f64(bits(t) ^ (bits(x) & kSign));         // tangent is odd
    }
    // Below 2^-29 the next term x^3/3 is less than half a unit in the last place of x.
    if (w < 0x3E200000) return x;
    return ownsScalarTanOuter_64f(x);
}

// ---- entry routines -------------------------------------------------------------------------

double ownsScalarCos_64f(double x) {
    const std::uint32_t h = top16(x);
    if (h <= 0x40F5) return ownsScalarCosCore_64f(x);  // |x| < 90112
    if (h >= 0x7FF0) return x * -0.0;                  // +-inf, NaN
    double out[2];
    // Mode 1 fills only out[0], the cosine; mode 2 in the sine routine fills only out[1].
    ownsScalarSinCosReduce_64f(x, out, 1);
    return out[0];
}

double ownsScalarSin_64f(double x) {
    const std::uint32_t h = top16(x);
    if (h <= 0x40F5) return ownsScalarSinCore_64f(x);
    if (h >= 0x7FF0) return x * -0.0;
    double out[2];
    ownsScalarSinCosReduce_64f(x, out, 2);
    return out[1];
}

double ownsScalarTan_64f(double x) {
    const std::uint32_t h = top16(x);
    if (h <= 0x40C8) return ownsScalarTanCore_64f(x);  // |x| < 12800
    if (h >= 0x7FF0) return x * -0.0;
    double out[2];
    // Unlike in the sine reduction, mode 2 puts its result, the tangent, in out[0].
    ownsScalarTanReduce_64f(x, out, 2);
    return out[0];
}

}  // namespace qrxs
