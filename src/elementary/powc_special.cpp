// x^c for one element: the special values of the IEEE 754 power function, then log2|x| as a
// double-double from three table reductions and a short polynomial, the product with c, and
// 2^(c*log2|x|) from a 128-row table and a polynomial, scaled with care near the ends of the
// range.
#include "elementary/powc_special.h"

#include <cstdint>

#include "elementary/fp_bits.h"
#include "elementary/scalar_tables.h"

namespace qrxs {

using namespace fpbits;

namespace {

constexpr std::uint64_t kAbs = 0x7FFFFFFFFFFFFFFF;
constexpr std::uint64_t kFraction = 0x000FFFFFFFFFFFFF;
constexpr std::uint64_t kInfBits = 0x7FF0000000000000;
constexpr std::uint64_t kOneBits = 0x3FF0000000000000;
constexpr std::uint64_t kMinusOneBits = 0xBFF0000000000000;
constexpr std::uint64_t kMinNormalBits = 0x0010000000000000;

// 1.4426950216293335, close to 1/ln 2 and short (23 significant bits): the centre of the third
// reduction, so that log2 m = log2(m*R/C) - log2(R/C) with m*R near C.
constexpr double kC = f64(0x3FF7154740000000);

// log2(1 + V/C) ~ V + a1*V + a2*V^2 + a3*V^3 + a4*V^4 for the small V left after the reductions.
constexpr double a1 = f64(0x3E79C3A6966457E8);  //  9.597935033233503e-08 = 1/(C ln 2) - 1
constexpr double a2 = f64(0xBFD62E4346694107);  // -0.3465736568077919
constexpr double a3 = f64(0x3FC47FD462B6DEE1);  //  0.16015105075870564
constexpr double a4 = f64(0xBFB550472A9012D8);  // -0.08325619496470027
// 2^t - 1 ~ t*(b1 + b2*t + b3*t^2 + b4*t^3 + b5*t^4) for |t| <= 1/256.
constexpr double b1 = f64(0x3FE62E42FEFA39EF);  // 0.6931471805599453 = ln 2
constexpr double b2 = f64(0x3FCEBFBDFF82C58F);  // 0.24022650695910072
constexpr double b3 = f64(0x3FAC6B08D704A0C0);  // 0.05550410866482158
constexpr double b4 = f64(0x3F83B2AB6FBA4E77);  // 0.009618129107628477
constexpr double b5 = f64(0x3F55D87FE78A6731);  // 0.0013333558146428443

constexpr double kSplitter = f64(0x41A0000002000000);  // 2^27 + 1
constexpr double kShift45 = f64(0x42C8000000000000);   // 1.5*2^45: rounds to multiples of 2^-7
constexpr double k2p200 = f64(0x4C70000000000000);
constexpr double k2m200 = f64(0x3370000000000000);
constexpr double k2p1023 = f64(0x7FE0000000000000);
constexpr double kMinNormal = f64(kMinNormalBits);    // 2^-1022

// d = hi + lo with hi holding the upper 26 bits of the significand.
inline void split(double d, double& hi, double& lo) {
    const double p = d * kSplitter;
    hi = p - (p - d);
    lo = d - hi;
}

// Results that raise overflow, underflow or inexact on the way.
inline double overflowed() { return opaque(k2p1023) * k2p1023; }
inline double underflowed() { return opaque(kMinNormal) * kMinNormal; }
inline void raise_underflow() {
    const double tiny = underflowed();
    __asm__ volatile("" : : "x"(tiny));
}

enum IntegerClass { NotInteger = 0, OddInteger = 1, EvenInteger = 2 };

// From the bit pattern: +-0 and |c| >= 2^53 are even; |c| < 1, infinities and NaNs are not
// integers; otherwise the fraction bits below the units bit decide, and the units bit gives the
// parity.
IntegerClass integer_class(double c) {
    const std::uint64_t u = bits(c) & kAbs;
    if (u == 0) return EvenInteger;
    const int unbiased = int(u >> 52) - 1023;
    if (unbiased == 1024 || unbiased < 0) return NotInteger;
    if (unbiased >= 53) return EvenInteger;
    const std::uint64_t significand = (u & kFraction) | (kFraction + 1);
    const int below = 52 - unbiased;  // fraction bits below the units bit
    if (significand & ((std::uint64_t(1) << below) - 1)) return NotInteger;
    return ((significand >> below) & 1) ? OddInteger : EvenInteger;
}

// |x|^c * s for finite nonzero x and c, with x > 0 or c an integer.
double power_general(double x, double c, double s) {
    // log2|x| = e + log2 m with m in [1, 2); e is one more when m is nearer 2, where the first
    // table's logarithms carry the -1.
    double a = f64(bits(x) & kAbs);
    int adj = 0;
    if (bits(a) < kMinNormalBits) {
        a *= k2p200;
        adj = -200;
    }
    const std::uint32_t ha = high_word(a);
    const double m = f64((bits(a) & kFraction) | kOneBits);
    const unsigned i1 = ((ha & 0xFC000) + 0x4000) >> 15;
    const int e = (std::int32_t(ha - 0x3FE7C000u) >> 20) + adj;

    // Three reductions bring m*r1*r2*r3 = m*R to C within about 2^-16. The row reciprocals
    // have 15, 15 and 23 significant bits, so R is exact.
    const PowCSpecialRow& t1 = ownsVecPowCSpecialTable1[i1];
    const double m1 = m * t1.r;
    const unsigned i2 = ((high_word(m1) & 0xFC00) + 0x400) >> 11;
    const PowCSpecialRow& t2 = ownsVecPowCSpecialTable2[i2];
    const double m2 = m1 * t2.r;
    const unsigned i3 = ((high_word(m2) & 0xFF0) + 0x10) >> 5;
    const PowCSpecialRow& t3 = ownsVecPowCSpecialTable3[i3];
    const double R = (t1.r * t2.r) * t3.r;
    const double B = m2 * t3.r;
    double mh, ml, Rh, Rl;
    split(m, mh, ml);
    split(R, Rh, Rl);
    const double perr = (((mh * Rh - B) + ml * Rh) + mh * Rl) + ml * Rl;  // m*R - B exactly
    const double v = B - kC;

    // The heads of the table logarithms are multiples of 2^-42, so their sum with e is exact.
    const double H = ((double(e) + t1.lhi) + t2.lhi) + t3.lhi;
    const double lo = (t2.llo + t3.llo) + t1.llo;
    const double S = H + v;
    const double serr = (H - S) + v;

    // |c*S| >= 2^11 overflows or underflows whatever the rest; |c*S| < 2^-60 gives 1.
    const int ec = int(bits(c) >> 52) & 0x7FF;
    const int es = int(bits(S) >> 52) & 0x7FF;
    if (ec + es >= 2057) return ((bits(S) ^ bits(c)) >> 63) ? s * underflowed() : s * overflowed();
    if (ec + es <= 1984) return s * (1.0 + opaque(kMinNormal));

    // log2|x| = U + Ulo.
    const double V = v + perr;
    double p = __builtin_fma(a4, V, a3);
    p = __builtin_fma(p, V, a2);
    p = __builtin_fma(p, V, a1);
    p = p * V;
    const double T = p + S;
    const double terr = (S - T) + p;
    const double low = (perr + serr) + lo;
    const double U = T + low;
    const double ulo = ((T - U) + low) + terr;

    // c*log2|x| = P + Plo, P exact.
    double Uh, Ul, ch, cl;
    split(U, Uh, Ul);
    split(c, ch, cl);
    const double P = ch * Uh;
    double q = cl * Ul;
    q = __builtin_fma(Ul, ch, q);
    q = __builtin_fma(cl, Uh, q);
    const double plo = ulo * c + q;

    // 2^(P + Plo) = 2^n * 2^(j/128) * 2^t.
    const double w = P + kShift45;
    const std::int32_t k = low_int(w);
    const double pr = w - kShift45;
    const double t = plo + (P - pr);
    const unsigned j = unsigned(k) & 127;
    const int n = k >> 7;
    double q5 = __builtin_fma(b5, t, b4);
    q5 = __builtin_fma(q5, t, b3);
    q5 = __builtin_fma(q5, t, b2);
    q5 = __builtin_fma(q5, t, b1);
    q5 = q5 * t;
    const double ehi = ownsVecPowCExp2Table_64f[j][0];
    const double corr = q5 * ehi + ownsVecPowCExp2Table_64f[j][1];
    const double Y = ehi + corr;

    // Scaling by 2^n; N is the unbiased exponent of the result.
    const int N = int(bits(Y) >> 52) - 1023 + n;
    if (N >= 1024) return s * overflowed();
    if (N >= -1022) return s * f64((bits(Y) & kFraction) | (std::uint64_t(N + 1023) << 52));
    if (N < -1084) return s * underflowed();
    const double D = f64(std::uint64_t(n + 1223) << 52);  // 2^(n + 200)
    const double sd = s * k2m200;
    if (N >= -1032) {
        // The head s*2^-200*(D*Yh) is exact in the subnormal range; the sum rounds the
        // extra-precision value once.
        const double yerr = (ehi - Y) + corr;
        double Yh, Yl;
        split(Y, Yh, Yl);
        return (sd * (D * Yh) + sd * ((yerr + Yl) * D)) + underflowed();
    }
    // Fewer than 42 significant bits remain: one rounding of Y suffices. A result that rounds
    // to zero keeps the sign s.
    raise_underflow();
    return sd * (Y * D);
}

Status power_special(const double* px, const double* pc, double* result) {
    const double x = *px, c = *pc;
    const std::uint64_t ux = bits(x), uc = bits(c);
    const std::uint64_t ax = ux & kAbs, ac = uc & kAbs;
    const bool x_neg = ux >> 63, c_neg = uc >> 63;
    if (ac == 0 || ux == kOneBits) {
        *result = 1.0;
        return Success;
    }
    if (ax > kInfBits || ac > kInfBits) {
        // A quiet NaN, with x's payload when x is a NaN (what x + c gives).
        *result = ax > kInfBits ? x + x : c + c;
        return Success;
    }
    const IntegerClass cls = integer_class(c);
    const double s = (x_neg && cls == OddInteger) ? -1.0 : 1.0;
    if (ax == 0) {
        if (c_neg) {
            *result = s / (x * x);  // +-inf, raising divide-by-zero
            return WarnDomain;
        }
        *result = (x * x) * s;
        return Success;
    }
    if (ux == kMinusOneBits) {
        if (cls != NotInteger) {
            *result = s;
            return Success;
        }
        if (ac == kInfBits) {
            *result = 1.0;
            return Success;
        }
    }
    if (ax == kInfBits || ac == kInfBits) {
        // |x| = 1 has been served above.
        if (ax < kOneBits)
            *result = c_neg ? c * c : 0.0;
        else
            *result = c_neg ? 0.0 * s : ((c * x) * x) * s;
        return Success;
    }
    if (x_neg && cls == NotInteger) {
        *result = opaque(0.0) / 0.0;  // the default NaN, raising invalid
        return WarnDomain;
    }
    *result = power_general(x, c, s);
    return Success;
}

}  // namespace

Status ownsVecPowCSpecial_64f_Std(const double* x, const double* c, double* result) {
    return power_special(x, c, result);
}
Status ownsVecPowCSpecial_64f_High(const double* x, const double* c, double* result) {
    return power_special(x, c, result);
}
Status ownsVecPowCSpecial_64f_Fast(const double* x, const double* c, double* result) {
    return power_special(x, c, result);
}

}  // namespace qrxs
