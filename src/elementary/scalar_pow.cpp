// Scalar power x^y of doubles: the core for positive normal x with a normal result away from
// the ends of the range, and the outer routine for every other case.
#include <immintrin.h>

#include <cstdint>

#include "elementary/fp_bits.h"
#include "elementary/scalar_math.h"
#include "elementary/scalar_tables.h"

namespace qrxs {

using namespace fpbits;

namespace {

constexpr std::uint64_t kAbs = 0x7FFFFFFFFFFFFFFF;
constexpr std::uint64_t kInfBits = 0x7FF0000000000000;
constexpr double kInf = f64(kInfBits);
constexpr double kDblMax = f64(0x7FEFFFFFFFFFFFFF);
constexpr double kDblMin = f64(0x0010000000000000);

// 1/ln 2 in two parts and the series c_k ~ (-1)^(k+1)/(k ln 2) of log2(1 + u).
constexpr double kC1h = f64(0x3FF71547652B82FE), kC1l = f64(0x3C7777D1083F2B10);
constexpr double kLc2 = f64(0xBFE71547652B82FE), kLc2lo = f64(0xBC674E42F9C11C7E);
constexpr double kLc3 = f64(0x3FDEC709DC3A03FD), kLc4 = f64(0xBFD71547652B8413);
constexpr double kLc5 = f64(0x3FD2776C50EF9E4A), kLc6 = f64(0xBFCEC709DA475E58);
constexpr double kLc7 = f64(0x3FCA617627A8EB10), kLc8 = f64(0xBFC715ED9B489989);
constexpr double kLc9 = f64(0x3FC48569EBC938EC);
// 2^r - 1 on |r| <= 1/256.
constexpr double kE1 = f64(0x3FE62E42FEFA39EF), kE2 = f64(0x3FCEBFBDFF82C2B8);
constexpr double kE3 = f64(0x3FAC6B08D7049E60), kE4 = f64(0x3F83B2ABE8DDB6BA);
constexpr double kE5 = f64(0x3F55D880677C3B3D);
constexpr double kShifter = f64(0x42C800000001FF80);  // 1.5*2^45 + 1023*128 units of 2^-7

struct Product {
    double zh, zl, f;
    std::int32_t n;
};

// z = y*log2 x as zh + zl, n = round(128*zh) + 1023*128 and f = zh - n/128 (n unbiased), in
// the current rounding mode.
inline Product product(double y, double lhi, double llo) {
    Product out;
    const double p = y * lhi;
    const double zh = __builtin_fma(y, llo, p);
    const double zl = __builtin_fma(y, lhi, -p) + __builtin_fma(y, llo, p - zh);
    const double v = zh + kShifter;
    out.n = low_int(v);
    out.f = zh - (v - kShifter);
    out.zh = zh;
    out.zl = zl;
    return out;
}

// The same, out of line and through memory, for the region run under a switched MXCSR: the
// compiler cannot move its arithmetic across the switch.
[[gnu::noipa]] void switched_product(double y, double lhi, double llo, Product* out) {
    *out = product(y, lhi, llo);
}

// MXCSR, read once lhi and llo are formed, so that it holds every flag their arithmetic raised.
inline std::uint32_t mxcsr_after(double lhi, double llo) {
    std::uint32_t v;
    __asm__ volatile("stmxcsr %0" : "=m"(v) : "x"(lhi), "x"(llo) : "memory");
    return v;
}

// True when the current rounding mode is to nearest: 1 + 0.75 ulp rounds up and -1 - 0.75 ulp
// rounds down only there. Evaluated after lhi and llo; raises inexact.
inline bool rounds_to_nearest(double lhi, double llo) {
    __m128d one = _mm_set_pd(-1.0, 1.0);
    __asm__ volatile("" : "+x"(one) : "x"(lhi), "x"(llo));
    const __m128d s = _mm_add_pd(one, _mm_set_pd(-0x1.8p-53, 0x1.8p-53));
    return _mm_movemask_pd(_mm_cmpeq_pd(s, _mm_set_pd(-(1 + 0x1p-52), 1 + 0x1p-52))) == 3;
}

inline void load_mxcsr(std::uint32_t v) { __asm__ volatile("ldmxcsr %0" : : "m"(v) : "memory"); }

inline void two_sum(double a, double b, double& s, double& e) {
    s = a + b;
    const double bv = s - a;
    e = (a - (s - bv)) + (b - bv);
}

// 0: not an integer, 1: odd integer, 2: even integer (y finite and nonzero, or infinite).
inline int integer_class(double y) {
    const std::uint64_t u = bits(y) & kAbs;
    const double ay = f64(u);
    if (u >= kInfBits) return 0;
    if (ay >= 0x1p53) return 2;
    if (ay >= 0x1p52) return (u & 1) ? 1 : 2;
    if (ay >= 0x1p51) return (u & 1) ? 0 : ((u >> 1) & 1) ? 1 : 2;
    if (ay >= 1.0) {
        constexpr double kRound = 0x1.8p52;
        const double t = ay + kRound;
        if (ay - (t - kRound) != 0.0) return 0;
        return (bits(t) & 1) ? 1 : 2;
    }
    return 0;
}

// |x|^y for finite nonzero x and y, as a positive double (correctly signed by the caller).
double pow_finite(double ax, double y) {
    // log2 ax = e + log2 m, m in [1, 2); log2 m = log2(c*m/K) - log2(c/K), K = 1.4453125.
    int e = 0;
    if (ax < kDblMin) {
        ax *= 0x1p128;
        e = -128;
    }
    e += int(bits(ax) >> 52) - 1023;
    const double m = f64((bits(ax) & 0x000FFFFFFFFFFFFF) | 0x3FF0000000000000);
    constexpr double kK = f64(0x3FF7200000000000);
    const __m128 est = _mm_rcp_ss(_mm_set_ss(float(m)));
    const float cf = _mm_cvtss_f32(est) * float(kK);
    const std::uint32_t cb = (bits(cf) + 0x2000) & ~0x3FFFu;
    const double c = double(f32(cb));
    const double* row = ownsScalarPowOuterLogTable_64f[((cb >> 14) & 0x3FF) - 228];
    const double ph = m * c;
    const double uh = ph - kK;                       // exact: ph is within 2^-9 of K
    const double ul = __builtin_fma(m, c, -ph);
    // log2(1 + u/K) = u + u*(a1 + a2*u + ... + a8*u^7).
    constexpr double a1 = f64(0xBF5DABE1161BB241), a2 = f64(0xBFD619B6B3841D2A);
    constexpr double a3 = f64(0x3FC4635E486ECECC), a4 = f64(0xBFB528DB9F95985A);
    constexpr double a5 = f64(0x3FA76C9BAC8349BB), a6 = f64(0xBF9B0301EE241472);
    constexpr double a7 = f64(0x3F9004F2518775E3), a8 = f64(0xBF8365786DC96112);
    double s, lo, err;
    two_sum(double(e) + row[0], uh, s, lo);         // e + Th is exact
    lo += ul + row[1];
    const double p1 = uh * a1;
    two_sum(s, p1, s, err);
    lo += err + __builtin_fma(uh, a1, -p1) + ul * a1;
    const double q = __builtin_fma(
        __builtin_fma(__builtin_fma(__builtin_fma(__builtin_fma(a8, uh, a7), uh, a6), uh, a5), uh, a4), uh, a3);
    const double qq = __builtin_fma(q, uh, a2);
    const double sq = uh * uh;
    const double sql = __builtin_fma(uh, uh, -sq) + 2 * uh * ul;
    const double t = sq * qq;
    two_sum(s, t, s, err);
    lo += err + __builtin_fma(sq, qq, -t) + sql * qq;
    const double lh = s + lo;
    const double ll = lo - (lh - s);

    // z = y*log2 ax; 2^z = 2^(n/256) * 2^r.
    const double zh = y * lh;
    const double zl = __builtin_fma(y, lh, -zh) + y * ll;
    if (!(__builtin_fabs(zh) < 2000.0)) return zh > 0 ? opaque(kDblMax) * kDblMax : opaque(kDblMin) * kDblMin;
    if (__builtin_fabs(zh) < 0x1p-60) return 1.0 + opaque(kDblMin);
    constexpr double kShift256 = f64(0x42B8000000000000);  // 1.5*2^44
    const double v = zh + kShift256;
    const std::int32_t nn = low_int(v);
    const double r = (zh - (v - kShift256)) + zl;
    const double* ex = ownsScalarPowOuterExp2Table_64f[nn & 255];
    const int n = nn >> 8;
    constexpr double b2 = f64(0x3FCEBFBDFF82C58F), b3 = f64(0x3FAC6B08D704A0C0);
    constexpr double b4 = f64(0x3F83B2AB6FBA4E77), b5 = f64(0x3F55D87FE78A6731);
    const double poly = r * __builtin_fma(__builtin_fma(__builtin_fma(__builtin_fma(b5, r, b4), r, b3), r, b2), r, kE1);
    const double corr = __builtin_fma(ex[0], poly, ex[1]);
    // 2^z = (yh + yl) * 2^n with yh in [0.99, 2).
    const double yh = ex[0] + corr;
    const double yl = (ex[0] - yh) + corr;
    if (n > 1024) return opaque(kDblMax) * kDblMax;
    if (n >= -1021) return (yh + yl) * 2.0 * pow2(n - 1);  // the doubling is exact
    if (n < -1080) return opaque(kDblMin) * kDblMin;
    // Subnormal: round (yh + yl)*2^(n+1074) to an integer once, in units of 2^-1074.
    const double xh = yh * pow2(n + 1074);
    const double xl = yl * pow2(n + 1074);
    double whole = __builtin_nearbyint(xh);
    const double d = (xh - whole) + xl;
    const bool odd = std::int64_t(whole) & 1;
    if (d > 0.5 || (d == 0.5 && odd)) whole += 1;
    if (d < -0.5 || (d == -0.5 && odd)) whole -= 1;
    // The exact subnormal, plus a zero that raises underflow and inexact.
    return whole * 0x1p-1074 + opaque(kDblMin) * kDblMin * 0.0;
}

}  // namespace

double ownsScalarPowCore_64f(double x, double y) {
    const std::uint32_t h = high_word(x);
    const std::int32_t d = std::int32_t(h - 0x3FEFF000u) >> 11;
    const int e = d >> 9;
    const bool near_one = d >= -254 && d <= 258;  // 0.71875 <= x < 1.439453125
    if (!near_one && h - 0x00100000u > 0x7FEFFFFFu - 0x00100000u) return ownsScalarPowOuter_64f(x, y);
    const double m = f64(bits(x) - (std::uint64_t(std::int64_t(e)) << 52));
    const double* row = ownsScalarPowLogTable_64f[(d >> 2) & 127];
    const double u = __builtin_fma(m, row[0], -1.0);
    const double a = double(e) + row[2];  // exact: L has at most 40 significant bits
    double lhi, llo;
    bool log_inexact;  // true only when an operation of the logarithm has raised inexact
    if (!near_one) {
        lhi = __builtin_fma(u, kC1h, a);
        const double err = __builtin_fma(u, kC1h, a - lhi);
        const double u2 = u * u, u4 = u2 * u2;
        const double p = (__builtin_fma(kLc3, u, kLc2) + u2 * __builtin_fma(kLc5, u, kLc4)) +
                         u4 * (__builtin_fma(kLc7, u, kLc6) + u2 * __builtin_fma(kLc9, u, kLc8));
        llo = (__builtin_fma(u, kC1l, row[3]) + err) + u2 * p;
        log_inexact = err != 0.0;  // zero when every operation so far was exact
    } else {
        // Near 1 the terms u/ln 2 and c2*u^2 go into the head with their exact errors.
        const double ph = u * kC1h;
        const double pl = __builtin_fma(u, kC1h, -ph);
        double s1, e1, s2, e2;
        two_sum(a, ph, s1, e1);
        const double u2 = u * u;
        const double u2l = __builtin_fma(u, u, -u2);
        const double qh = kLc2 * u2;
        const double ql = __builtin_fma(kLc2, u2, -qh);
        two_sum(s1, qh, s2, e2);
        const double poly = __builtin_fma(
            __builtin_fma(__builtin_fma(__builtin_fma(__builtin_fma(__builtin_fma(kLc9, u, kLc8), u, kLc7), u, kLc6),
                                        u, kLc5),
                          u, kLc4),
            u, kLc3);
        lhi = s2;
        llo = ((e1 + e2) + (pl + ql)) + (kLc2 * u2l + row[3]) +
              (__builtin_fma(u, kC1l, u2 * kLc2lo) + u2 * u * poly);
        log_inexact = pl != 0.0;  // u*C1h was rounded
    }
    // The product is formed with every exception masked, flush-to-zero, round-to-nearest and
    // the caller's flags, and MXCSR is then put back as it was, flags included. For a y of
    // 2^-512 <= |y| < 2^512 the switch changes nothing when the caller rounds to nearest and
    // the logarithm has raised inexact: lhi and llo are zero or multiples of 2^-320 below 2^11,
    // so every intermediate of the product is zero or a normal multiple of 2^-884 (flush-to-zero
    // and denormals-are-zero have nothing to act on), none overflows, and the only flag raised
    // is inexact, which is already set and masked (else the logarithm would have trapped). That
    // is the common case; it is told by the data and a rounding probe, without reading MXCSR.
    Product z;
    if (log_inexact && ((bits(y) >> 52) & 0x7FF) - (1023 - 512) < 1024 && rounds_to_nearest(lhi, llo)) {
        z = product(y, lhi, llo);
    } else {
        const std::uint32_t saved = mxcsr_after(lhi, llo);
        Product zs;  // apart from z, so that the common path keeps z in registers
        load_mxcsr((saved & ~0xFFC0u) | 0x9F80);  // the flags (and any bit above 15) kept
        switched_product(y, lhi, llo, &zs);
        load_mxcsr(saved);
        z = zs;
    }
    const std::uint32_t b = top16(z.zh);
    if (b < 0x3C70) return z.zh + 1.0;                                 // |z| < 2^-56
    if (b >= 0x408F) return ownsScalarPowOuter_64f(x, y);              // |z| >= 992, inf, NaN
    const double r = z.zl + z.f;
    const ScalarPowExp2Row& ex = ownsScalarPowExp2Table_64f[z.n & 127];
    const double scale = f64((std::uint64_t(std::uint32_t(z.n) >> 7) << 52) | ex.h_fraction);
    const double poly = __builtin_fma(__builtin_fma(kE5, r, kE4), r, kE3);
    const double p = __builtin_fma(r * r, __builtin_fma(poly, r, kE2), __builtin_fma(r, kE1, ex.t));
    return __builtin_fma(scale, p, scale);
}

double ownsScalarPowOuter_64f(double x, double y) {
    const std::uint64_t ux = bits(x), uy = bits(y);
    const std::uint64_t axb = ux & kAbs, ayb = uy & kAbs;
    const bool x_nan = axb > kInfBits, y_nan = ayb > kInfBits;
    const bool y_zero = ayb == 0, y_inf = ayb == kInfBits;
    const bool x_neg = ux >> 63, y_neg = uy >> 63;
    if (x_nan) return y_zero ? 1.0 : x + x;
    if (axb == kInfBits) {
        if (y_zero) return 1.0;
        if (y_nan) return y + y;
        if (x_neg && integer_class(y) == 1) return y_neg ? -0.0 : -kInf;
        return y_neg ? 0.0 : kInf;
    }
    if (axb == 0) {
        if (y_nan) return y + y;
        if (y_zero) return 1.0;
        if (integer_class(y) == 1) return y_neg ? 1.0 / x : x;
        return y_neg ? 1.0 / opaque(0.0) : 0.0;
    }
    if (!x_neg && y == 1.0 && axb < 0x0010000000000000) return x * y;  // positive subnormal
    if (y_zero) return 1.0;
    if (y_nan) return (ux == 0x3FF0000000000000) ? 1.0 : y + y;
    if (y_inf) {
        if (axb == 0x3FF0000000000000) return 1.0;                     // x = +-1
        const bool big = axb > 0x3FF0000000000000;
        return (big != y_neg) ? kInf : 0.0;
    }
    double sign = 1.0;
    if (x_neg) {
        const int cls = integer_class(y);
        if (cls == 0) return opaque(0.0) * kInf;                       // invalid
        if (cls == 1) sign = -1.0;
    }
    return sign * pow_finite(f64(axb), y);
}

double ownsScalarPow_64f(double x, double y) { return ownsScalarPowCore_64f(x, y); }

}  // namespace qrxs
