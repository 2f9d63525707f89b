// sin x and cos x on vectors of doubles. Std and Fast reduce by pi to |r| <= pi/2 (three or two
// parts of pi) and evaluate one odd polynomial at r for the sine and at r -+ pi/2 for the
// cosine. High reduces by pi/256 and adds a short correction to the sine and cosine of the
// nearest of 512 table angles. Beyond their ranges Std and High reduce modulo 2 pi with the
// bits of 1/(2 pi); Fast hands those arguments to its lane routine.
#include "elementary/vec_sincos.h"

#include <cmath>
#include <initializer_list>

#include "elementary/fp_bits.h"
#include "elementary/vec_tables.h"
#include "elementary/vectrig_tables.h"
#include "elementary/vecmath_frame.h"
#include "simd/vec.h"

namespace qrxs {

using namespace simd;
using fpbits::bits;
using fpbits::f64;

namespace {

constexpr std::uint64_t kShiftN = 0x4338000000000000, kInvPi = 0x3FD45F306DC9C883, kPi1 = 0x400921FB54442D18,
                        kPi2 = 0x3CA1A62633145C06, kPi3 = 0x395C1CD129024E09, kLimit23 = 0x4160000000000000,
                        kLimitHigh = 0x40F000000E4DB24C;

inline __m256d flip(__m256d v, __m256i bit0) { return as_f64(_mm256_xor_si256(bits(v), _mm256_slli_epi64(bit0, 63))); }
inline __m256i sign_bit(__m256d v) { return _mm256_srli_epi64(bits(v), 63); }

// ---- table stage: sin(theta_i + r) from the 512-angle table, r = rhi + rlo ------------------

struct Rows {
    __m256d clo, chi, shi, slo;
};
inline Rows rows512(__m256i i) {
    const double* t = &ownsSinTurnTab_64f[0][0];
    alignas(32) std::int64_t k[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(k), i);
    const __m256d r0 = _mm256_loadu_pd(t + 4 * k[0]), r1 = _mm256_loadu_pd(t + 4 * k[1]);
    const __m256d r2 = _mm256_loadu_pd(t + 4 * k[2]), r3 = _mm256_loadu_pd(t + 4 * k[3]);
    const __m256d a = _mm256_unpacklo_pd(r0, r1), b = _mm256_unpackhi_pd(r0, r1);  // c0 c1 s0 s1 | ...
    const __m256d c = _mm256_unpacklo_pd(r2, r3), d = _mm256_unpackhi_pd(r2, r3);
    return {_mm256_permute2f128_pd(a, c, 0x20), _mm256_permute2f128_pd(b, d, 0x20), _mm256_permute2f128_pd(a, c, 0x31),
            _mm256_permute2f128_pd(b, d, 0x31)};
}

struct Poly512 {
    __m256d ps, pc;
};
inline Poly512 poly512(__m256d rhi) {
    const __m256d z = mul(rhi, rhi);
    const __m256d ps = mul(rhi, mul(z, fma(z, f64x4(0x3F81110FABB3551C), f64x4(0xBFC5555555554448))));
    const __m256d pc = mul(z, fma(z, fma(z, f64x4(0xBF56C16AB163B2D7), f64x4(0x3FA5555555554CCF)), f64x4(0xBFE0000000000000)));
    return {ps, pc};
}

inline __m256d table_stage(__m256i i, __m256d rhi, __m256d rlo, const Poly512& p) {
    const Rows t = rows512(i);
    const __m256d C = add(t.clo, t.chi);
    const __m256d h1 = fma(t.chi, rhi, t.shi);
    const __m256d h = fma(t.clo, rhi, h1);
    const __m256d e1 = fma(t.clo, rhi, sub(h1, h));
    const __m256d e2 = fma(t.chi, rhi, sub(t.shi, h1));
    __m256d g = fma(rlo, fnma(t.shi, rhi, C), t.slo);
    g = fma(p.ps, C, g);
    g = add(g, e1);
    g = fma(t.shi, p.pc, g);
    g = add(g, e2);
    return add(h, g);
}

// The scalar form of the table stage, for the large-argument path.
double table_stage1(int i, double rhi, double rlo) {
    const double z = rhi * rhi;
    const double ps = rhi * (z * std::fma(z, f64(0x3F81110FABB3551C), f64(0xBFC5555555554448)));
    const double pc =
        z * std::fma(z, std::fma(z, f64(0xBF56C16AB163B2D7), f64(0x3FA5555555554CCF)), f64(0xBFE0000000000000));
    const double* t = ownsSinTurnTab_64f[i];
    const double clo = t[0], chi = t[1], shi = t[2], slo = t[3];
    const double C = clo + chi;
    const double h1 = std::fma(chi, rhi, shi);
    const double h = std::fma(clo, rhi, h1);
    const double e1 = std::fma(clo, rhi, h1 - h);
    const double e2 = std::fma(chi, rhi, shi - h1);
    double g = std::fma(rlo, std::fma(-shi, rhi, C), slo);
    g = std::fma(ps, C, g);
    g = g + e1;
    g = std::fma(shi, pc, g);
    g = g + e2;
    return h + g;
}

// Large finite |x|: the fraction of |x|/(2 pi) from the 192 bits of 1/(2 pi) at x's exponent,
// r = 2 pi (f - j/512) in two parts, and the table stage at j (sine) and j + 128 (cosine).
void large_argument(double x, double& s, double& c) {
    const std::uint64_t X = bits(x);
    const int e = int((X >> 52) & 0x7FF);
    const std::uint64_t M = (X & 0x000FFFFFFFFFFFFF) | 0x0010000000000000;
    const std::uint64_t* w = ownsInv2PiBitsTab_64f[e];
    using U128 = unsigned __int128;
    // Bits 191 .. 64 of M * W mod 2^192 (128 fraction bits of |x|/(2 pi)).
    const U128 p2 = U128(M) * w[2], p1 = U128(M) * w[1], p0 = U128(M) * w[0];
    const U128 f = (p0 << 64) + p1 + (p2 >> 64);
    const std::uint64_t hi = std::uint64_t(f >> 64), lo = std::uint64_t(f);
    const double one_fa = f64(0x3FF0000000000000 | (hi >> 12));
    const std::uint64_t fb_bits = ((hi & 0xFFF) << 40) | (lo >> 24);
    const double fb = double(fb_bits) * 0x1p-104;
    const double fc = double(lo & 0xFFFFFF) * 0x1p-128;
    const double S43 = f64(0x42A8000000000000);
    const double sh = one_fa + S43;
    const int j = int(bits(sh) & 511);
    const double d = one_fa - (sh - S43);
    const double th = d + fb;
    const double tl = (fb + (d - th)) + fc;
    const double T1 = f64(0x401921FB54442D18), T2 = f64(0x3CB1A62633145C07);
    const double rhi = th * T1;
    double rlo = std::fma(th, T1, -rhi);
    rlo = std::fma(th, T2, rlo);
    rlo = std::fma(tl, T1, rlo);
    const double sv = table_stage1(j, rhi, rlo);
    s = x < 0 ? -sv : sv;
    c = table_stage1((j + 128) & 511, rhi, rlo);
}

// ---- bodies --------------------------------------------------------------------------------

struct SinCosBase {
    using T = double;
    using V = __m256d;
    static constexpr int sources = 1, destinations = 2;
    static constexpr vecmath::Loop loop = vecmath::Loop::Blocked;
    static constexpr double fill = 0.75;
};

// The main path of Std (three parts of pi, degree 15) and Fast (two parts, degree 9).
template <bool Fast>
struct SinCosByPi : SinCosBase {
    static constexpr int block = Fast ? 4 : 8;

    static V poly(V r) {
        const V z = mul(r, r);
        V p;
        if constexpr (Fast) {
            p = fma(f64x4(0x3EC5D4567512BBD5), z, f64x4(0xBF29F67D9395D587));
            p = fma(p, z, f64x4(0x3F8110EA968A0185));
            p = fma(p, z, f64x4(0xBFC55554AD3EAF1F));
        } else {
            p = fma(f64x4(0xBD69F0D60811AAC8), z, f64x4(0x3DE60E6857A2F220));
            p = fma(p, z, f64x4(0xBE5AE63546002231));
            p = fma(p, z, f64x4(0x3EC71DE38030FEA0));
            p = fma(p, z, f64x4(0xBF2A01A019A5B86D));
            p = fma(p, z, f64x4(0x3F8111111110A4A6));
            p = fma(p, z, f64x4(0xBFC55555555554A7));
        }
        return fma(mul(p, z), r, r);
    }
    void compute(const V (&in)[1], V (&out)[2]) const {
        const V x = in[0], a = abs(x);
        const V S = f64x4(kShiftN);
        const V tn = fma(a, f64x4(kInvPi), S);
        const V n = sub(tn, S);
        const __m256i b = _mm256_and_si256(bits(tn), i64x4(1));
        V r1 = fnma(n, f64x4(kPi1), a);
        r1 = fnma(n, f64x4(kPi2), r1);
        const V rs = Fast ? r1 : fnma(n, f64x4(kPi3), r1);
        const __m256i r1neg = sign_bit(r1);
        const V m = add(n, _mm256_blendv_pd(set(0.5), set(-0.5), r1));
        V rc = fnma(m, f64x4(kPi1), a);
        rc = fnma(m, f64x4(kPi2), rc);
        if constexpr (!Fast) rc = fnma(m, f64x4(kPi3), rc);
        out[0] = flip(poly(rs), _mm256_xor_si256(b, sign_bit(x)));
        const V cv = flip(poly(rc), _mm256_xor_si256(b, _mm256_xor_si256(r1neg, i64x4(1))));
        out[1] = _mm256_blendv_pd(cv, set(1.0), _mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_EQ_OQ));
    }
    unsigned range(const V (&in)[1]) const { return cmp_mask<_CMP_NLE_UQ>(abs(in[0]), f64x4(kLimit23)); }
    unsigned slow(const V (&in)[1], V (&out)[2], unsigned r) const {
        if constexpr (Fast) {
            return r;  // every lane beyond 2^23 goes to the lane routine
        } else {
            return large_lanes(in[0], out, r);
        }
    }
    Status lane(const double* x, double* s, double* c) const {
        return Fast ? ownsVecSinCosSpecial_64f_Fast(x, s, c) : ownsVecSinCosSpecial_64f_Std(x, s, c);
    }

    // The large-argument path for the finite lanes of r; returns the infinite and NaN ones.
    static unsigned large_lanes(V x, V (&out)[2], unsigned r) {
        alignas(32) double xs[4], s[4], c[4];
        _mm256_store_pd(xs, x);
        _mm256_store_pd(s, out[0]);
        _mm256_store_pd(c, out[1]);
        unsigned left = 0;
        for (int i = 0; i < 4; ++i) {
            if (!(r >> i & 1)) continue;
            if (std::isfinite(xs[i]))
                large_argument(xs[i], s[i], c[i]);
            else
                left |= 1u << i;
        }
        out[0] = _mm256_load_pd(s);
        out[1] = _mm256_load_pd(c);
        return left;
    }
};

struct SinCosHigh : SinCosBase {
    static constexpr int block = 4;
    void compute(const V (&in)[1], V (&out)[2]) const {
        const V x = in[0], a = abs(x);
        const V S = f64x4(kShiftN);
        const V t = fma(a, f64x4(0x40545F306DC9C883), S);
        const V n = sub(t, S);
        const __m256i j = _mm256_and_si256(bits(t), i64x4(511));
        const __m256i jc = _mm256_and_si256(_mm256_add_epi64(j, i64x4(128)), i64x4(511));
        const V u = fnma(n, f64x4(0x3F8921FB54400000), a);
        const V rhi = fnma(n, f64x4(0x3D60B4611A600000), u);
        const V rlo = fnma(n, f64x4(0x3B33198A2E037073), fnma(n, f64x4(0x3D60B4611A600000), sub(u, rhi)));
        const Poly512 p = poly512(rhi);
        out[0] = _mm256_xor_pd(table_stage(j, rhi, rlo, p), _mm256_and_pd(x, set(-0.0)));
        out[1] = table_stage(jc, rhi, rlo, p);
    }
    unsigned range(const V (&in)[1]) const { return cmp_mask<_CMP_NLE_UQ>(abs(in[0]), f64x4(kLimitHigh)); }
    unsigned slow(const V (&in)[1], V (&out)[2], unsigned r) const {
        return SinCosByPi<false>::large_lanes(in[0], out, r);
    }
    Status lane(const double* x, double* s, double* c) const { return ownsVecSinCosSpecial_64f_Std(x, s, c); }
};

// The value of sin(theta_i + r + lambda) from the 64-angle table, theta_i = pi i/32.
double table_stage64(int i, double r, double lambda, double ps, double pc) {
    const double* t = ownsSinTurnTab64_64f[i];
    const double clo = t[0], shi = t[1], slo = t[2], chi = t[3];
    const double C = clo + chi;
    const double h1 = r * chi + shi;
    const double h = r * clo + h1;
    const double inner = (std::fma(lambda, C - r * shi, slo) + ((shi - h1) + r * chi)) + ((h1 - h) + r * clo);
    return h + std::fma(shi, pc, std::fma(ps, C, inner));
}

// |x| = q pi/2 + (rh + rl) (mod 2 pi), |rh + rl| <= pi/4 or a little more, for finite |x| > 2^23.
void quarter_reduce(double a, double& rh, double& rl, std::int64_t& q) {
    const int e = int((bits(a) >> 52) & 0x7FF);
    if (e <= 1052) {
        // Below 2^30: k pi/4 in five parts, k even.
        const std::int64_t i = std::int64_t(a * f64(0x3FF45F306DC9C883));
        const double k = double(i + (i & 1));
        double h = std::fma(-k, f64(0x3FE921FA00000000), a), l = 0;
        for (std::uint64_t qb : {0x3EA5444300000000ull, 0xBD373DCA00000000ull, 0xBBF3B39A00000000ull}) {
            const double p = k * f64(qb);
            const double t = h - p;
            l += (h - t) - p;
            h = t;
        }
        rh = h;
        rl = std::fma(-k, f64(0x3A845C06E0E68948), l);
        q = std::int64_t(k) / 2;
        return;
    }
    // From 2^30 on: the 128 fraction bits of |x|/(2 pi) (as for the large-argument path), taken
    // in quarter turns: q the nearest quarter, the rest times pi/2 as a double-double.
    const std::uint64_t M = (bits(a) & 0x000FFFFFFFFFFFFF) | 0x0010000000000000;
    const std::uint64_t* w = ownsInv2PiBitsTab_64f[e];
    using U128 = unsigned __int128;
    const U128 f = ((U128(M) * w[0]) << 64) + U128(M) * w[1] + ((U128(M) * w[2]) >> 64);
    q = std::int64_t(f >> 126);
    U128 rest = f << 2;  // the fraction of the quarter turns
    if (rest >> 127) ++q;  // round to the nearest quarter: the rest becomes negative
    // The rest as a signed 128-bit fraction g = gh + gl: gh its upper 53 bits (exact).
    const auto top = std::int64_t(std::uint64_t(rest >> 64));
    const std::int64_t top_h = top & ~std::int64_t(0x7FF);
    const double gh = double(top_h) * 0x1p-64;
    const double gl = double(top & 0x7FF) * 0x1p-64 + double(std::uint64_t(rest)) * 0x1p-128;
    const double P1 = f64(0x3FF921FB54442D18), P2 = f64(0x3C91A62633145C07);
    rh = gh * P1;
    rl = std::fma(gh, P1, -rh) + std::fma(gh, P2, gl * P1);
}

}  // namespace

Status ownsVecSinCosSpecial_64f_Fast(const double* px, double* s, double* c) {
    const double x = *px;
    if ((bits(x) & 0x7FF0000000000000) == 0x7FF0000000000000) return ownsVecSinCosSpecial_64f_Std(px, s, c);
    double rh, rl;
    std::int64_t q;
    quarter_reduce(std::fabs(x), rh, rl, q);
    if (x < 0) {
        rh = -rh;
        rl = -rl;
        q = -q;
    }
    const double S = f64(kShiftN);
    const double w = std::fma(rh, f64(0x40245F306DC9C883), S);
    const double n = w - S;
    const double u = std::fma(-n, f64(0x3FB921FB54400000), rh);
    const double v = n * f64(0x3D90B4611A600000);
    const double r = u - v;
    const double lambda = rl + std::fma(-n, f64(0x3B63198A2E037073), (u - r) - v);
    const int is = int((std::int64_t(bits(w)) + 16 * q) & 63);
    const int ic = (is + 16) & 63;
    const double z = r * r;
    double ps = std::fma(f64(0x3EC71DE3A556C734), z, f64(0xBF2A01A01A01A01A));
    ps = std::fma(ps, z, f64(0x3F81111111111111));
    ps = std::fma(ps, z, f64(0xBFC5555555555555));
    ps = ps * z * r;
    double pc = std::fma(f64(0x3EFA01A01A01A01A), z, f64(0xBF56C16C16C16C17));
    pc = std::fma(pc, z, f64(0x3FA5555555555555));
    pc = std::fma(pc, z, f64(0xBFE0000000000000));
    pc = pc * z;
    *s = table_stage64(is, r, lambda, ps, pc);
    *c = table_stage64(ic, r, lambda, ps, pc);
    return Success;
}

Status ownsVecSinCosSpecial_64f_Std(const double* px, double* s, double* c) {
    const double x = *px;
    if ((bits(x) & 0x7FF0000000000000) != 0x7FF0000000000000) return Success;
    if (std::isinf(x)) {
        *s = *c = x * fpbits::opaque(0.0);
        return WarnDomain;
    }
    *s = *c = x * x;
    return Success;
}

Status ownsVecSinCosKernel_64f_Std(const double* x, double* s, double* c, int n) {
    return vecmath::run_body(SinCosByPi<false>{}, n, {{x}, {s, c}});
}
Status ownsVecSinCosKernel_64f_High(const double* x, double* s, double* c, int n) {
    return vecmath::run_body(SinCosHigh{}, n, {{x}, {s, c}});
}
Status ownsVecSinCosKernel_64f_Fast(const double* x, double* s, double* c, int n) {
    return vecmath::run_body(SinCosByPi<true>{}, n, {{x}, {s, c}});
}

}  // namespace qrxs
