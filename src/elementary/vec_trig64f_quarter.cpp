// Sine and cosine of doubles from 2^23 up, for the lanes the Fast bodies hand over one at a
// time: x reduced by whole quarter turns exactly enough for every finite double (pi/4 in five
// parts below 2^30, 4/pi in 25-bit chunks above), then a table of 64 angles per turn and
// Taylor polynomials summed in extra precision. The cosine is the sine a quarter turn on.
#include <cmath>
#include <cstdint>

#include "elementary/fp_bits.h"
#include "elementary/vec_trig.h"
#include "elementary/vectrig_tables.h"

namespace qrxs {

using namespace fpbits;

namespace {

constexpr double kFourOverPi = f64(0x3FF45F306DC9C883);
constexpr double kPA = f64(0x3FE921FA00000000), kPB = f64(0x3EA5444300000000), kPC = f64(0xBD373DCA00000000),
                 kPD = f64(0xBBF3B39A00000000), kPE = f64(0x3A845C06E0E68948);
constexpr double kQuarterPiHi = f64(0x3FE921FB40000000), kQuarterPiLo = f64(0x3E64442D18469899);
constexpr double kSplitter = f64(0x4198000000000000);  // 1.5 * 2^26
constexpr double kThirtyTwoOverPi = f64(0x40245F306DC9C883);
constexpr double kQ1 = f64(0x3FB921FB54400000), kQ2 = f64(0x3D90B4611A600000), kQ3 = f64(0x3B63198A2E037073);
constexpr double kShifter = f64(0x4338000000000000);
constexpr double kS3 = f64(0xBFC5555555555555), kS5 = f64(0x3F81111111111111), kS7 = f64(0xBF2A01A01A01A01A),
                 kS9 = f64(0x3EC71DE3A556C734);
constexpr double kC4 = f64(0x3FA5555555555555), kC6 = f64(0xBF56C16C16C16C17), kC8 = f64(0x3EFA01A01A01A01A);

// (hi, lo) += p, the rounding error of the head collected in the tail.
inline void accumulate(double& hi, double& lo, double p) {
    const double s = hi + p;
    const double bp = s - hi;
    lo += (hi - (s - bp)) + (p - bp);
    hi = s;
}

// |x| = q pi/2 + r_hi + r_lo with |r| <= about pi/4; returns q (only its value mod 4 matters).
std::int64_t reduce(double ax, unsigned E, double& r_hi, double& r_lo) {
    if (E <= 1052) {  // |x| < 2^30: pi/4 in five parts, each product with n exact
        const double j = std::floor(ax * kFourOverPi);
        const std::int64_t ji = std::int64_t(j);
        const double n = double(ji + (ji & 1));
        const double a1 = std::fma(-kPA, n, ax);
        const double a2 = a1 - n * kPB;
        const double e1 = (a1 - a2) - n * kPB;
        const double a3 = a2 - n * kPC;
        const double e2 = (a2 - a3) - n * kPC;
        const double a4 = a3 + (e1 + e2);
        const double e3 = (a3 - a4) + (e1 + e2);
        const double a5 = a4 - n * kPD;
        const double e4 = (a4 - a5) - n * kPD;
        const double l = std::fma(-n, kPE, e3 + e4);
        r_hi = l + a5;
        r_lo = l + (a5 - r_hi);
        return (ji + 1) >> 1;
    }
    // |x| * 4/pi modulo 8 from the chunks of 4/pi that reach below the unit: |x| 2^-200 split
    // into 26 and 27 bits so that every product with a chunk is exact.
    const double xs = f64(bits(ax) - (std::uint64_t(200) << 52));
    const double xh = f64(bits(xs) & ~((std::uint64_t(1) << 27) - 1));
    const double xl = xs - xh;
    // The chunks before g, and xh times chunk g, only add whole turns.
    const unsigned g = ((E - 1052) * 83886u) >> 21;
    const double* C = ownsFourOverPiChunkTab_64f + g;
    const double s = xl * C[0] + xh * C[1];
    const double eps = xh * C[1] + (xl * C[0] - s);
    // Drop the whole multiples of 8 (full turns) from the leading sum.
    const unsigned drop = 1090 + 25 * g - E;
    const double whole = f64(bits(s + eps) & ~((std::uint64_t(1) << drop) - 1));
    // The leading error (up to a few units when s is near 2^54) joins the head, not the tail:
    // a tail that large would round away the low bits of every later addition.
    double hi = s - whole, lo = 0;
    accumulate(hi, lo, eps);
    accumulate(hi, lo, xl * C[1]);
    accumulate(hi, lo, xh * C[2]);
    accumulate(hi, lo, xl * C[2]);
    accumulate(hi, lo, xh * C[3]);
    const double ip = std::trunc(hi);
    hi -= ip;
    const std::uint32_t j = std::uint32_t(std::int64_t(ip));
    if (j & 1) accumulate(hi, lo, -1.0);
    accumulate(hi, lo, xl * C[3]);
    accumulate(hi, lo, xh * C[4]);
    accumulate(hi, lo, xl * C[4]);
    accumulate(hi, lo, xh * C[5]);
    accumulate(hi, lo, std::fma(xl, C[5], xh * C[6]));
    accumulate(hi, lo, std::fma(xl, C[6], xh * C[7]));
    accumulate(hi, lo, std::fma(xl, C[7], xh * C[8]));
    const double fh = hi + lo;
    double fl = lo - (fh - hi);
    // r = f pi/4 with the head cut to 26 bits so that its product with pi/4_hi is exact.
    const double h = (fh + fh * kSplitter) - fh * kSplitter;
    fl += fh - h;
    const double v = h * kQuarterPiHi;
    const double w = std::fma(fl, kQuarterPiHi, (fl + h) * kQuarterPiLo);
    r_hi = w + v;
    r_lo = (v - (w + v)) + w;
    return std::int64_t((std::uint64_t(j) + 1) >> 1);
}

// sin(x + c pi/32): c = 0 for the sine, 16 (a quarter turn) for the cosine.
Status quarter_turns(const double* px, double* out, unsigned c) {
    const double x = *px;
    const std::uint64_t u = bits(x);
    const unsigned E = unsigned(u >> 52) & 0x7FF;
    if (E == 2047) {
        if ((u & 0xFFFFFFFFFFFFFull) == 0) {
            *out = x * 0.0;
            return WarnDomain;
        }
        *out = x * x;
        return Success;
    }
    double r_hi, r_lo;
    std::int64_t q = reduce(std::fabs(x), E, r_hi, r_lo);
    if (std::signbit(x)) {
        r_hi = -r_hi;
        r_lo = -r_lo;
        q = -q;
    }
    // The nearest multiple k of pi/32 to r, and the remainder y + ylo.
    const double t = std::fma(r_hi, kThirtyTwoOverPi, kShifter);
    const double kd = t - kShifter;
    const double r1 = std::fma(-kd, kQ1, r_hi);
    const double m = kd * kQ2;
    const double y = r1 - m;
    const double e = (r1 - y) - m;
    const double ylo = std::fma(-kd, kQ3, e) + r_lo;
    const unsigned i = (std::uint32_t(bits(t)) + std::uint32_t(16 * q) + c) & 63;
    const double* G = ownsSinTurnTab64_64f[i];
    const double z = y * y;
    const double ps = (std::fma(std::fma(std::fma(kS9, z, kS7), z, kS5), z, kS3) * z) * y;  // sin y - y
    const double pc = std::fma(std::fma(std::fma(kC8, z, kC6), z, kC4), z, -0.5) * z;       // cos y - 1
    const double Dc = G[0] + G[3];
    const double uu = y * G[3] + G[1];
    const double yG0 = y * G[0];
    const double H = uu + yG0;
    const double err1 = (G[1] - uu) + y * G[3];
    const double err2 = yG0 + (uu - H);
    const double L = std::fma(ylo, std::fma(-y, G[1], Dc), G[2]);
    const double Q = (L + err1) + err2;
    *out = H + std::fma(pc, G[1], std::fma(ps, Dc, Q));
    return Success;
}

}  // namespace

Status ownsVecSinSpecial_64f_Fast(const double* x, double* result) { return quarter_turns(x, result, 0); }
Status ownsVecCosSpecial_64f_Fast(const double* x, double* result) { return quarter_turns(x, result, 16); }

}  // namespace qrxs
