// Large-argument sine, cosine and tangent: reduction modulo pi/4 in the x87 unit with a 64-bit
// significand, then polynomials of the reduced argument in extended precision.
#include <cstdint>
#include <cstring>

#include "elementary/fp_bits.h"
#include "elementary/scalar_math.h"
#include "elementary/scalar_tables.h"
#include "frame/fpenv.h"

namespace qrxs {

using namespace fpbits;

namespace {

using ld = long double;

// An 80-bit value from its sign-and-exponent word and its 64-bit significand.
constexpr ld x87(std::uint16_t se, std::uint64_t m) {
    ld v = ld(m);
    for (int e = int(se & 0x7FFF) - 16383 - 63; e != 0; e += e > 0 ? -1 : 1) v = e > 0 ? v * 2 : v / 2;
    return (se & 0x8000) ? -v : v;
}

constexpr double kFourByPi = f64(0x3FF45F306DC9C883);
// -pi/4 in three parts for |x| < 2^21 and in four parts below 2^30: k times each leading part
// is exact for the k of its range.
constexpr double kA1 = f64(0xBFE921FB54443000), kA2 = f64(0x3D373DCB3B39A000), kA3 = f64(0xBA845C06E0E68948);
constexpr double kB1 = f64(0xBFE921FB54400000), kB2 = f64(0xBDC0B4611A600000), kB3 = f64(0xBB93198A2E000000),
                 kB4 = f64(0xB96B839A252049C1);
constexpr double kQPi1 = f64(0x3FE921FB54400000), kQPi2 = f64(0x3DC0B4611A626331);
constexpr double kSplit12 = f64(0x40B8000000000000);    // 1.5*2^12

// sin r = r + r*(w*As + z*Bs), cos r = 1 + (w*Ac + z*Bc), z = r^2, w = z^2.
constexpr ld s3 = x87(0xBFFC, 0xAAAAAAAAAAAAAAAB), s5 = x87(0x3FF8, 0x8888888888888887),
             s7 = x87(0xBFF2, 0xD00D00D00D00C527), s9 = x87(0x3FEC, 0xB8EF1D2AB61645F6),
             s11 = x87(0xBFE5, 0xD7322B3F3997825B), s13 = x87(0x3FDE, 0xB0922FDA8BB4BF33),
             s15 = x87(0xBFD6, 0xD73E29EFED1A44A6), s17 = x87(0x3FCE, 0xC92162A1307F8610);
constexpr ld c2 = x87(0xBFFE, 0x8000000000000000), c4 = x87(0x3FFA, 0xAAAAAAAAAAAAAAA5),
             c6 = x87(0xBFF5, 0xB60B60B60B609C2F), c8 = x87(0x3FEF, 0xD00D00D00D00CACF),
             c10 = x87(0xBFE9, 0x93F27DBB3F6503FE), c12 = x87(0x3FE2, 0x8F76C698ADEED84D),
             c14 = x87(0xBFDA, 0xC9C9EA36FE79DABA), c16 = x87(0x3FD2, 0xD58507CE0BA03AC6);
// tan r = r*(1 + z*N(z)/D(z)); cot r = 1/r + r*K(z).
constexpr ld p0 = x87(0xBFFD, 0xC662C710AF6C4CD6), p1 = x87(0x3FF9, 0xCC2CD3B2B0AC4B06),
             p2 = x87(0xBFF3, 0x9533AA28C85000E3), p3 = x87(0x3FE5, 0xB2661A3B466D2FF0);
constexpr ld d0 = x87(0xBFFF, 0x94CA154C8391399C), d1 = x87(0x3FFE, 0x8A2C44E2C36AB6A3),
             d2 = x87(0xBFF9, 0xE9DDA6CED068B70F), d3 = x87(0x3FF3, 0x9BFF7D7651CE820F);
constexpr ld k1 = x87(0xBFFD, 0xAAAAAAAAAAAAAAAB), k2 = x87(0xBFF9, 0xB60B60B60B60B62F),
             k3 = x87(0xBFF6, 0x8AB355E008AADFA7), k4 = x87(0xBFF2, 0xDDEBBC99A81985A0),
             k5 = x87(0xBFEF, 0xB354795F6A377065), k6 = x87(0xBFEC, 0x91402EC883F1A8F9),
             k7 = x87(0xBFE8, 0xEB6D8E0B8C96F3CA), k8 = x87(0xBFE5, 0xBED367C9D910355B),
             k9 = x87(0xBFE2, 0x9A98B854B49E286B), k10 = x87(0xBFDE, 0xFCC464771A2F0871),
             k11 = x87(0xBFDB, 0xBA76AED21DA9A559), k12 = x87(0xBFD8, 0xF2059BC37FEA00A3);

struct Parts {
    std::uint64_t mant;
    std::uint16_t se;
};
inline Parts parts(ld x) {
    Parts p;
    std::memcpy(&p.mant, &x, 8);
    std::memcpy(&p.se, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
    return p;
}

// s += v with the rounding error added to lo.
inline void add_compensated(ld& s, ld& lo, ld v) {
    const ld t = s + v;
    const ld bv = t - s;
    lo += (s - (t - bv)) + (v - bv);
    s = t;
}

// a = |x| reduced: i the octant count (its parity and bit 2 select the formula and sign) and
// r with |r| <= pi/4, a = (i rounded up to even)*pi/4 + r (mod 2*pi).
struct Octant {
    ld r;
    int i;
};

inline Octant reduce(double a) {
    if (a < 0x1p30) {
        const double t = a * kFourByPi;
        const int i = int(t);
        const ld k = ld(i + (i & 1));
        ld r;
        if (a < 0x1p21)
            r = ((ld(a) + k * kA1) + k * kA2) + k * kA3;
        else
            r = (((ld(a) + k * kB1) + k * kB2) + k * kB3) + k * kB4;
        return {r, i};
    }
    double pair[2];
    const int n = ownsScalarTrigReduceLarge(a, 0, pair);
    return {ld(pair[0]) + ld(pair[1]), n};
}

inline ld sin_poly(ld rho, ld z, ld w) {
    const ld as = ((s17 * w + s13) * w + s9) * w + s5;
    const ld bs = ((s15 * w + s11) * w + s7) * w + s3;
    return rho + rho * (w * as + z * bs);
}

inline ld cos_poly(ld sigma, ld z, ld w) {
    const ld ac = ((c16 * w + c12) * w + c8) * w + c4;
    const ld bc = ((c14 * w + c10) * w + c6) * w + c2;
    return sigma + sigma * (w * ac + z * bc);
}

// tan r and cot r of the reduced argument.
inline ld tan_poly(ld r, ld z) {
    const ld n = p0 + z * (p1 + z * (p2 + z * p3));
    const ld d = d0 + z * (d1 + z * (d2 + z * d3));
    return r * (1 + z * n / d);
}
inline ld cot_poly(ld r, ld z, ld w) {
    const ld kk = (k1 + w * (k3 + w * (k5 + w * (k7 + w * (k9 + w * k11))))) +
                  z * (k2 + w * (k4 + w * (k6 + w * (k8 + w * (k10 + w * k12)))));
    return 1 / r + r * kk;
}

// The work of the reductions, run between the control-word switches; data in and out go
// through memory so that nothing is moved across the switch.
[[gnu::noipa]] void sincos_extended(double x, double* out, int mode) {
    const bool neg = bits(x) >> 63;
    const Octant o = reduce(__builtin_fabs(x));
    const ld z = o.r * o.r, w = z * z;
    const bool sin_neg = neg ^ (((o.i + 1) >> 2) & 1);
    const bool cos_neg = ((o.i + 3) >> 2) & 1;
    const bool odd = ((o.i + 1) >> 1) & 1;
    if (mode & 2)
        out[1] = double(odd ? cos_poly(sin_neg ? -1 : 1, z, w) : sin_poly(sin_neg ? -o.r : o.r, z, w));
    if (mode & 1)
        out[0] = double(odd ? sin_poly(cos_neg ? -o.r : o.r, z, w) : cos_poly(cos_neg ? -1 : 1, z, w));
}

[[gnu::noipa]] void tan_extended(double x, double* out, int mode) {
    const bool neg = bits(x) >> 63;
    const Octant o = reduce(__builtin_fabs(x));
    const ld z = o.r * o.r, w = z * z;
    const bool odd = ((o.i + 1) >> 1) & 1;
    // tan(q*pi/2 + r) is tan r for even q and -cot r for odd q; both are odd in x.
    if (mode & 2) {
        const ld t = odd ? -cot_poly(o.r, z, w) : tan_poly(o.r, z);
        out[0] = double(neg ? -t : t);
    }
    if (mode & 1) {
        const ld c = odd ? -tan_poly(o.r, z) : cot_poly(o.r, z, w);
        out[1] = double(neg ? -c : c);
    }
}

}  // namespace

int ownsScalarTrigReduceLarge(ld x, int p, double out[2]) {
    const Parts px = parts(x);
    const int e = px.se & 0x7FFF;
    // x = m*2^(ex - 63) with the 64-bit significand m = mh*2^32 + ml, and entry i of the table
    // is g(i)*2^(w(i) - 30) with g(i) < 2^31. The products x*2^-217*T(i), in the form
    // mh*g(i)*2^(ex - 278 + w(i)) and ml*g(i)*2^(ex - 310 + w(i)), sum to |x|*4/pi; those of mh
    // below index j + 1 and of ml below index j are multiples of 8. Each product is an integer
    // P < 2^63 times 2^k, so it splits exactly into an integer part, kept modulo 8, and a
    // fraction. The fractions are summed with compensation, so that the cancellation of the
    // integer parts costs no precision of the fraction.
    const int ex = e - 16383;
    const std::uint64_t mh = px.mant >> 32, ml = px.mant & 0xFFFFFFFF;
    const int j = (e - 16417) / 31;
    unsigned whole = 0;
    ld s = 0, lo = 0;
    auto add = [&](std::uint64_t P, int k) {
        if (k >= 0) {
            if (k < 3) whole += unsigned(P << k);
            return;
        }
        std::uint64_t f = P;
        if (k > -64) {
            whole += unsigned(P >> -k);
            f &= (std::uint64_t(1) << -k) - 1;
        }
        // k > -280 for every entry the loop reads, so 2^k is a normal double.
        add_compensated(s, lo, ld(std::int64_t(f)) * ld(pow2(k)));
    };
    auto chunk = [](int i, int& w) {
        const Parts t = parts(ownsTwoOverPiChunks_80f[i]);
        w = t.mant ? int(t.se) - 16383 : 0;  // entry 0 is zero
        return t.mant >> 33;
    };
    int w0, w1;
    std::uint64_t g0 = chunk(j, w0);
    for (int i = j; i <= j + 7; ++i) {
        const std::uint64_t g1 = chunk(i + 1, w1);
        add(ml * g0, ex - 310 + w0);
        add(mh * g1, ex - 278 + w1);
        g0 = g1;
        w0 = w1;
    }
    // 0 <= s < 16.
    const int sf = static_cast<int>(s);
    s -= ld(sf);
    whole += unsigned(sf);
    // The octant count; an odd count steps to the next octant boundary, so f lies in [-1, 1).
    const int n = int(whole & 7) + p;
    if (n & 1) s -= 1;
    const ld fa = s + lo;
    const ld fb = lo - (fa - s);
    // r = f*pi/4 as a head of at most 52 bits and a tail.
    const ld head = fa * kQPi1 + (fa + fb) * kQPi2;
    const ld tail = fb * kQPi1;
    const ld sum = head + tail;
    const ld c = sum * (1 + ld(kSplit12)) - sum * ld(kSplit12);
    out[0] = double(c);
    out[1] = double((head - c) + tail);
    return n;
}

void ownsScalarSinCosReduce_64f(double x, double out[2], int mode) {
    const std::uint32_t saved = ownsSetX87ControlWord(kX87PrecisionMask, kX87PrecisionMask);
    sincos_extended(x, out, mode);
    ownsSetX87ControlWord(saved, 0xF3F);
}

void ownsScalarTanReduce_64f(double x, double out[2], int mode) {
    const std::uint32_t saved = ownsSetX87ControlWord(kX87PrecisionMask, kX87PrecisionMask);
    tan_extended(x, out, mode);
    ownsSetX87ControlWord(saved, 0xF3F);
}

}  // namespace qrxs
