// Two-argument arctangent of doubles for the lanes the vector formulas leave: NaNs,
// infinities, and operands below 2^-1020 or from 2^993 up. Extreme ratios have closed forms;
// the rest is computed in double-double arithmetic (Dekker products, two-sums) around the
// midpoint of the quotient's half-binade and rounded once.
#include <cmath>
#include <cstdint>

#include "elementary/fp_bits.h"
#include "elementary/vec_trig.h"
#include "elementary/vectrig_tables.h"

namespace qrxs {

using namespace fpbits;

namespace {

constexpr std::uint64_t kSign = 0x8000000000000000ull;

struct Pair {
    double hi, lo;
};

constexpr Pair kQuarterPi{f64(0x3FE921FB54442D18), f64(0x3C81A62633145C07)};
constexpr Pair kHalfPi{f64(0x3FF921FB54442D18), f64(0x3C91A62633145C07)};
constexpr Pair kPi{f64(0x400921FB54442D18), f64(0x3CA1A62633145C07)};
constexpr Pair kThreeQuarterPi{f64(0x4002D97C7F3321D2), f64(0x3C9A79394C9E8A0A)};
constexpr double kSplit = f64(0x41A0000002000000);  // 2^27 + 1

// atan(z) - z = z u (p1 + p2 u + ... + p7 u^6), u = z^2, for |z| < 0.125.
constexpr double kP[7] = {f64(0xBFD5555555555555), f64(0x3FC99999999991BB), f64(0xBFC2492492382A27),
                          f64(0x3FBC71C6F9B157D3), f64(0xBFB745BE69CCA475), f64(0x3FB3AB7C1048AFD1),
                          f64(0xBFB029BD34239994)};

double p7(double u) {
    double p = kP[6];
    for (int i = 5; i >= 0; --i) p = std::fma(p, u, kP[i]);
    return p;
}

// The 26-bit high part of v (Dekker's split) and the exact rest.
inline Pair split(double v) {
    const double p = v * kSplit;
    const double h = p - (p - v);
    return {h, v - h};
}
inline Pair two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}
// a + b as a normalised pair.
inline Pair add(const Pair& a, const Pair& b) {
    const Pair s = two_sum(a.hi, b.hi);
    return two_sum(s.hi, s.lo + a.lo + b.lo);
}
// A pair whose head has 26 bits.
inline Pair resplit(const Pair& v) {
    const Pair s = split(v.hi);
    return {s.hi, s.lo + v.lo};
}

// n / d as a pair: a 26-bit reciprocal of d's head, corrected by its exact residual.
Pair divide(Pair n, Pair d) {
    n = resplit(n);
    d = resplit(d);
    const double qh = split(1.0 / d.hi).hi;
    const double eps = (1.0 - d.hi * qh) - d.lo * qh;
    const double head = qh * n.hi;
    const double tail = qh * n.lo + ((qh * eps) * (1.0 + eps)) * (n.hi + n.lo);
    return two_sum(head, tail);
}

// z + z u P7(u) as a pair.
Pair add_series(const Pair& z, double u) {
    const Pair w = split(u * p7(u));
    const Pair zh = split(z.hi);
    const Pair s = two_sum(z.hi, w.hi * zh.hi);
    const double cross = w.hi * zh.lo + w.lo * zh.hi + w.lo * zh.lo + (w.hi + w.lo) * z.lo;
    return two_sum(s.hi, s.lo + z.lo + cross);
}

// The exact product c * v (c of at most three bits) as a pair, from v's split parts.
inline Pair times(double c, double v) {
    const Pair s = split(v);
    return two_sum(c * s.hi, c * s.lo);
}

// atan(Y/X) for Y, X > 0 scaled near 1, q0 their rounded quotient.
Pair arctan_ratio(double Y, double X, double q0) {
    if (q0 < 0.125) {
        const Pair z = divide({Y, 0.0}, {X, 0.0});
        return add_series(z, q0 * q0);
    }
    // k: the half-binade of q0, [2^e, 1.5 2^e) or [1.5 2^e, 2^(e+1)); c its midpoint.
    unsigned k = (high_word(q0) - 0x3FC00000u) >> 19;
    if (k > 113) k = 113;
    const int e = int(k / 2) - 3;
    const double c = std::ldexp(1.25 + 0.5 * double(k % 2), e);
    const Pair cx = times(c, X), cy = times(c, Y);
    const Pair n = add({Y, 0.0}, {-cx.hi, -cx.lo});
    const Pair d = add({X, 0.0}, cy);
    const Pair z = divide(n, d);
    const Pair t = add_series(z, z.hi * z.hi);
    const Pair row{ownsArctanMidpointTable_64f[k][0], ownsArctanMidpointTable_64f[k][1]};
    const Pair s = two_sum(row.hi, t.hi);
    return {s.hi, s.lo + row.lo + t.lo};
}

// The sum of two lanes' NaN operands as the processor forms it: y first, so a NaN y wins.
inline double nan_sum(double y, double x) {
    __asm__("vaddsd %1, %0, %0" : "+x"(y) : "x"(x));
    return y;
}
inline double with_sign(double v, std::uint64_t s) { return f64(bits(v) | s); }

}  // namespace

Status ownsVecArctan2Special_64f_Std(const double* py, const double* px, double* result) {
    const double y = *py, x = *px;
    const std::uint64_t uy = bits(y), ux = bits(x);
    const int ey = int(uy >> 52) & 0x7FF, ex = int(ux >> 52) & 0x7FF;
    const std::uint64_t sy = uy & kSign, sx = ux & kSign;
    const bool y_nan = ey == 0x7FF && (uy << 12) != 0, x_nan = ex == 0x7FF && (ux << 12) != 0;
    const double y1 = opaque(y) * 1.0, x1 = opaque(x) * 1.0;  // signalling NaNs made quiet
    double r;
    if (ey == 0x7FF) {
        if (y_nan || x_nan) {
            *result = nan_sum(y1, x1);
            return Success;
        }
        if (ex == 0x7FF)
            r = sx ? kThreeQuarterPi.hi + kThreeQuarterPi.lo : kQuarterPi.hi + kQuarterPi.lo;
        else
            r = kHalfPi.hi + kHalfPi.lo;
    } else if (ex == 0x7FF) {
        if (x_nan) {
            *result = nan_sum(y1, x1);
            return Success;
        }
        r = sx ? kPi.hi + kPi.lo : 0.0;
    } else if ((uy << 1) == 0) {
        r = sx ? kPi.hi : 0.0;
    } else if ((ux << 1) == 0) {
        r = kHalfPi.hi;
    } else {
        const double ay = std::fabs(y), ax = std::fabs(x);
        const int d = ey - ex;
        if (d <= -54) {
            if (sx) {
                r = kPi.hi + kPi.lo;
            } else {
                // atan q = q - q^3/3: q itself, rounded in the caller's mode with its error.
                const double q = ay / ax;
                r = (high_word(q) & 0x7FF00000u) != 0 ? q * (1.0 + q) : q + q * q;
            }
        } else if (d >= 74) {
            r = kHalfPi.hi + kHalfPi.lo;
        } else if (d >= 54) {
            r = (kHalfPi.lo - x / ay) + kHalfPi.hi;
        } else {
            const double q0 = ay / ax;
            const double scale = ey == 0 ? f64(0x7FD0000000000000) : ey == 2046 ? f64(0x0010000000000000)
                                                                              : pow2(1023 - ey);
            Pair a = arctan_ratio(ay * scale, ax * scale, q0);
            Pair base{0.0, 0.0};
            if (sx) {
                a = {-a.hi, -a.lo};
                base = kPi;
            }
            const Pair s = two_sum(base.hi, a.hi);
            r = s.hi + ((s.lo + a.lo) + base.lo);
        }
    }
    *result = with_sign(r, sy);
    return Success;
}

Status ownsVecArctan2Special_64f_High(const double* y, const double* x, double* result) {
    return ownsVecArctan2Special_64f_Std(y, x, result);
}
Status ownsVecArctan2Special_64f_Fast(const double* y, const double* x, double* result) {
    return ownsVecArctan2Special_64f_Std(y, x, result);
}

}  // namespace qrxs
