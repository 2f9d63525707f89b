// Scalar atan2(y, x): the quotient |y| / |x|, estimated through a single-precision reciprocal,
// routes the pair to a table reduction (quotients 2^-6 to 2^6), an odd polynomial in |y| / x
// (small quotients) or in x / |y| subtracted from pi/2 (large ones). Operands that are zero,
// subnormal, beyond 2^124 in magnitude, infinite or NaN go to the x87 arctangent, which gives
// the IEEE atan2 limits; two zeros are settled directly.
#include <bit>
#include <cmath>
#include <cstdint>
#include <immintrin.h>

#include "arith/atan2_scalar.h"

namespace qrxs {

namespace {

constexpr double kC3 = std::bit_cast<double>(0xbfd55555555538e7ull);
constexpr double kC5 = std::bit_cast<double>(0x3fc9999987d442d7ull);
constexpr double kC7 = std::bit_cast<double>(0xbfc2475d97497f9dull);
constexpr double kK = std::bit_cast<double>(0x3c4c6e2483bf3f66ull);
constexpr double kPiHalfHi = std::bit_cast<double>(0x3ff921fb54442d18ull);
constexpr double kPiHalfLo = std::bit_cast<double>(0x3c91a62633145c07ull);
constexpr double kPiHi = std::bit_cast<double>(0x400921fb54442d18ull);
constexpr double kPiLo = std::bit_cast<double>(0x3ca1a62633145c07ull);
constexpr uint64_t kSign = 0x8000000000000000ull;

int biased_exponent(double v) { return int(std::bit_cast<uint64_t>(v) >> 52) & 0x7ff; }
double flip(double v, uint64_t s) { return std::bit_cast<double>(std::bit_cast<uint64_t>(v) ^ s); }
double recip_estimate(double v) { return double(_mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(float(v))))); }
double poly(double z) { return std::fma(z, std::fma(z, kC7, kC5), kC3); }

double x87_atan2(double y, double x) {
    long double r;
    asm("fpatan" : "=t"(r) : "0"((long double)x), "u"((long double)y) : "st(1)");
    return double(r);
}

}  // namespace

double ownsScalarArctan2_64f(double y, double x) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    const uint64_t sx = std::bit_cast<uint64_t>(x) & kSign, sy = std::bit_cast<uint64_t>(y) & kSign;
    const int ex = biased_exponent(ax), ey = biased_exponent(ay);
    if (ex < 1023 - 124 || ex >= 1023 + 124 || ey < 1023 - 124 || ey >= 1023 + 124) {
        if (ax == 0 && ay == 0) {
            // pi plus a tiny term, so that the result is marked inexact as other angles are.
            if (sx) return flip(kPiHi, sy) + flip(0x1p-1000, sy);
            return y;
        }
        return x87_atan2(y, x);
    }
    const double e = recip_estimate(ax);
    const double q = ay * e;
    const int eq = biased_exponent(q);
    if (eq >= 1017 && eq < 1029) {
        const uint64_t qb = std::bit_cast<uint64_t>(q);
        const int m = int(qb >> 47) & 31;
        const double c = std::bit_cast<double>((qb & ~((1ull << 47) - 1)) | (1ull << 46));
        const int k = 32 * (eq - 1017) + m;
        const double t = std::fma(-c, ax, ay) / std::fma(c, ay, ax);
        const double* entry = kArctan2Table_64f[sx ? 1 : 0][k];
        const double hi = entry[0], lo = entry[1];
        const double z = t * t;
        const double p = poly(z), t3 = t * z;
        const double s = hi + t;
        const double err = t - (s - hi);
        return flip(s + std::fma(t3, p, err + lo), sx ^ sy);
    }
    if (eq < 1017) {
        const double r = ay / x;
        const double ph = sx ? kPiHi : 0.0, pl = sx ? kPiLo : 0.0;
        if (eq < 1023 - 28) return flip((std::fma(-r, kK, r) + pl) + ph, sy);
        const double z = r * r;
        const double p = poly(z), r3 = r * z;
        const double exs = std::copysign(e, x);
        const double res = std::fma(-r, x, ay);
        const double corr = std::fma(exs, res, std::fma(r, -kK, pl));
        return flip((std::fma(r3, p, corr) + r) + ph, sy);
    }
    if (eq < 1023 + 56) {
        const double r = x / ay;
        const double ey_est = recip_estimate(ay);
        const double h = kPiHalfHi - r;
        const double d = r - (kPiHalfHi - h);
        const double res = std::fma(-r, ay, x);
        const double z = r * r;
        const double p = poly(z), r3 = r * z;
        const double corr = std::fma(ey_est, res, d - kPiHalfLo);
        return flip(h - std::fma(r3, p, corr), sy);
    }
    return flip(kPiHalfHi, sy);
}

}  // namespace qrxs
