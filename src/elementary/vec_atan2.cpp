// atan2(y, x) on vectors of floats: the angle of (x, y) in [-pi, pi] with the sign of y. The
// bodies take r = atan(min/max) of the magnitudes, as pi/2 - atan(max/min) where |y| >= |x|,
// then fold in the quadrant: pi - r for negative x. Std divides exactly and uses a degree-17
// polynomial; High reduces to five regions around 0, 0.5, 1, 2 and infinity with a refined
// reciprocal; Fast uses the reciprocal estimate and a degree-7 polynomial. Operands below
// 2^-125 or from 2^123 on go to a lane routine in double precision, except a zero with a number.
#include "elementary/vec_atan2.h"

#include <cmath>

#include "elementary/fp_bits.h"
#include "elementary/vec_tables.h"
#include "elementary/vectrig_tables.h"
#include "elementary/vecmath_frame.h"
#include "simd/vec.h"

namespace qrxs {

using namespace simd;
using fpbits::bits;
using fpbits::f32;
using fpbits::f64;

namespace {

constexpr std::uint32_t kPi = 0x40490FDB, kHalfPi = 0x3FC90FDB;

inline __m256 sel(__m256 mask, __m256 yes, __m256 no) { return _mm256_blendv_ps(no, yes, mask); }
inline __m256 sign_of(__m256 v) { return _mm256_and_ps(v, set(-0.0f)); }

// The quadrant of atan(|y|/|x|) = r in [0, pi/2]: pi - r for negative x, then y's sign.
inline __m256 quadrant(__m256 r, __m256 y, __m256 x) {
    r = _mm256_xor_ps(r, sign_of(x));
    r = add(r, _mm256_and_ps(_mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_LE_OQ), f32x8(kPi)));
    return _mm256_or_ps(r, sign_of(y));
}

enum class Level { Std, High, Fast };

template <Level L>
struct Atan2 {
    using T = float;
    using V = __m256;
    static constexpr int sources = 2, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Peeled;
    static constexpr int block = L == Level::Std ? 16 : 8;
    static constexpr float fill = 0.75f;

    void compute(const V (&in)[2], V (&out)[1]) const {
        const V y = in[0], x = in[1];
        const V ax = abs(x), ay = abs(y);
        if constexpr (L == Level::High) {
            const V b0 = mul(ax, set(0.375f)), b1 = mul(ax, f32x8(0x3F3851EC)), b2 = mul(ax, set(1.75f)),
                    b3 = mul(ax, set(2.6875f));
            const V top = _mm256_cmp_ps(ay, b3, _CMP_GT_OQ);
            const V ge1 = _mm256_cmp_ps(ay, b0, _CMP_GE_OQ), ge2 = _mm256_cmp_ps(ay, b1, _CMP_GE_OQ),
                    ge3 = _mm256_cmp_ps(ay, b2, _CMP_GE_OQ);
            V c = sel(ge1, set(0.5f), set(0.0f));
            c = sel(ge2, set(1.0f), c);
            c = sel(ge3, set(2.0f), c);
            V hi = sel(ge1, f32x8(0x3EED6338), set(0.0f));
            hi = sel(ge2, f32x8(0x3F490FD8), hi);
            hi = sel(ge3, f32x8(0x3F8DB710), hi);
            hi = sel(top, f32x8(0x3FC90FD8), hi);
            V lo = sel(ge1, f32x8(0x31AC3768), set(0.0f));
            lo = sel(ge2, f32x8(0x34288858), lo);
            lo = sel(ge3, f32x8(0xB4DA2880), lo);
            lo = sel(top, f32x8(0x34A88858), lo);
            // Region 0 gives N = ay, D = ax through c = 0.
            const V N = sel(top, _mm256_xor_ps(ax, set(-0.0f)), fnma(c, ax, ay));
            const V D = sel(top, ay, fma(c, ay, ax));
            const V r0 = _mm256_rcp_ps(D);
            V e = fnma(D, r0, set(1.0f));
            e = fma(e, e, e);
            const V r = fma(r0, e, r0);
            const V t = mul(r, N);
            V corr = fma(fnma(t, D, N), r, lo);
            const V z = mul(t, t), w = mul(z, z);
            const V P = fma(fma(f32x8(0x3DAE1329), w, f32x8(0x3E4CAA3B)), z, fma(f32x8(0xBE0F4E4E), w, f32x8(0xBEAAAA6C)));
            const V q = mul(z, P);
            const V xneg = _mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_LT_OQ);
            corr = add(corr, _mm256_and_ps(xneg, f32x8(0x35ABBBD3)));  // - the low part of pi
            V s = fma(q, t, corr);
            s = add(t, s);
            s = add(s, hi);
            s = _mm256_xor_ps(s, sign_of(x));
            s = add(s, _mm256_and_ps(xneg, f32x8(0x40490FE0)));
            out[0] = _mm256_or_ps(s, sign_of(y));
        } else {
            const V swap = _mm256_cmp_ps(ay, ax, _CMP_LT_OQ);
            const V num = sel(swap, ay, _mm256_xor_ps(ax, set(-0.0f)));
            const V den = sel(swap, ax, ay);
            const V offset = _mm256_andnot_ps(swap, f32x8(kHalfPi));
            V r;
            if constexpr (L == Level::Std) {
                const V t = _mm256_div_ps(num, den);
                const V z = mul(t, t), w = mul(z, z);
                V A = fma(f32x8(0x3B322CC0), w, f32x8(0x3D2BC384));
                A = fma(A, w, f32x8(0x3DD96474));
                A = fma(A, w, f32x8(0x3E4CB79F));
                A = fma(A, w, set(1.0f));
                V B = fma(f32x8(0xBC7F2631), w, f32x8(0xBD987629));
                B = fma(B, w, f32x8(0xBE1161F8));
                B = fma(B, w, f32x8(0xBEAAAA49));
                const V P = fma(B, z, A);
                r = fma(t, P, offset);
            } else {
                const V r0 = _mm256_rcp_ps(den);
                const V r1 = mul(fnma(r0, den, set(2.0f)), r0);
                const V t = mul(num, r1);
                const V z = mul(t, t), w = mul(z, z);
                const V P = fma(fma(f32x8(0xBD324820), w, f32x8(0xBEA6A8A3)), z, fma(f32x8(0x3E1E481B), w, f32x8(0x3F7FF145)));
                r = fma(P, t, offset);
            }
            out[0] = quadrant(r, y, x);
        }
    }
    // Magnitude bits outside [0x01000000, 0x7D000000): minus 0x81000000, at or above 0xFC000000
    // as signed integers; one mask for both operands.
    unsigned range(const V (&in)[2]) const {
        auto outside = [](V v) {
            const __m256i m = _mm256_sub_epi32(_mm256_and_si256(bits(v), i32x8(0x7FFFFFFF)), i32x8(0x81000000));
            return _mm256_cmpgt_epi32(m, i32x8(0xFBFFFFFF));
        };
        return unsigned(_mm256_movemask_ps(as_f32(_mm256_or_si256(outside(in[0]), outside(in[1])))));
    }
    // Zeros with a number are finished here: 0 (both zero), or 0 or pi/2 by the larger magnitude, pi - that for
    // x with its sign bit set, and y's sign. The rest go to the lane routine.
    unsigned slow(const V (&in)[2], V (&out)[1], unsigned r) const {
        const V y = in[0], x = in[1];
        const V ax = abs(x), ay = abs(y);
        const V zero = _mm256_setzero_ps();
        const V has_zero = _mm256_or_ps(_mm256_cmp_ps(ax, zero, _CMP_EQ_OQ), _mm256_cmp_ps(ay, zero, _CMP_EQ_OQ));
        const V no_nan = _mm256_cmp_ps(x, y, _CMP_ORD_Q);
        const V zl = _mm256_and_ps(has_zero, no_nan);
        const V both = _mm256_cmp_ps(add(ax, ay), zero, _CMP_EQ_OQ);
        V v = _mm256_andnot_ps(_mm256_or_ps(both, _mm256_cmp_ps(ay, ax, _CMP_LT_OQ)), f32x8(kHalfPi));
        const V xs = _mm256_castsi256_ps(_mm256_srai_epi32(bits(x), 31));
        v = sel(xs, add(_mm256_xor_ps(v, set(-0.0f)), f32x8(kPi)), v);
        v = _mm256_or_ps(v, sign_of(y));
        out[0] = sel(zl, v, out[0]);
        return r & ~unsigned(_mm256_movemask_ps(zl));
    }
    Status lane(const float* y, const float* x, float* r) const { return ownsVecArctan2Special_32f_Std(y, x, r); }
};

constexpr std::uint64_t kA[7] = {0xBFD5555555555555, 0x3FC99999999991BB, 0xBFC2492492382A27, 0x3FBC71C6F9B157D3,
                                 0xBFB745BE69CCA475, 0x3FB3AB7C1048AFD1, 0xBFB029BD34239994};
// u P(u) with P(u) = a1 + a2 u + ... + a7 u^6: atan t = t + t (t^2 P(t^2)).
double atan_tail(double u) {
    double p = f64(kA[6]);
    for (int i = 5; i >= 0; --i) p = std::fma(p, u, f64(kA[i]));
    return u * p;
}

}  // namespace

Status ownsVecArctan2Special_32f_Std(const float* py, const float* px, float* out) {
    const float ys = *py * fpbits::opaque(1.0f), xs = *px * fpbits::opaque(1.0f);
    const double Y = ys, X = xs;
    const bool yneg = std::signbit(ys), xneg = std::signbit(xs);
    auto with_y_sign = [&](double v) { return float(yneg ? -v : v); };
    const double half_pi = f64(0x3FF921FB54442D18) + f64(0x3C91A62633145C07);
    const double pi_hi = f64(0x400921FB54442D18), pi_lo = f64(0x3CA1A62633145C07);
    if (!std::isfinite(ys) || !std::isfinite(xs)) {
        if (std::isnan(ys) || std::isnan(xs))
            *out = ys + xs;
        else if (std::isinf(ys) && std::isfinite(xs))
            *out = with_y_sign(half_pi);
        else if (std::isinf(ys))
            *out = with_y_sign(xneg ? f64(0x4002D97C7F3321D2) + f64(0x3C9A79394C9E8A0A)
                                    : f64(0x3FE921FB54442D18) + f64(0x3C81A62633145C07));
        else
            *out = with_y_sign(xneg ? pi_hi + pi_lo : 0.0);
        return Success;
    }
    if (Y == 0) {
        *out = with_y_sign(xneg ? pi_hi + pi_lo : 0.0);
        return Success;
    }
    if (X == 0) {
        *out = with_y_sign(half_pi);
        return Success;
    }
    const int d = int((bits(Y) >> 52) & 0x7FF) - int((bits(X) >> 52) & 0x7FF);
    const double ay = std::fabs(Y), ax = std::fabs(X);
    if (d <= -54) {
        if (xneg) {
            *out = with_y_sign(pi_hi + pi_lo);
        } else {
            const double q = ay / ax;
            const float sq = float(q);
            const double r = (sq == 0 || std::fabs(sq) < 1.17549435e-38f) ? q + double(sq * sq) : q * (1 + q);
            *out = with_y_sign(r);
        }
        return Success;
    }
    if (d >= 74) {
        *out = with_y_sign(half_pi);
        return Success;
    }
    if (d >= 54) {
        *out = with_y_sign((f64(0x3C91A62633145C07) - X / ay) + f64(0x3FF921FB54442D18));
        return Success;
    }
    const double q = ay / ax;
    double a;
    if (q < 0.125) {
        a = q + q * atan_tail(q * q);
    } else {
        // The anchor c_i nearest below q: 2^(E-1023) times 1.25 or 1.75 by the first fraction bit.
        const int E = int((bits(q) >> 52) & 0x7FF), b = int((bits(q) >> 51) & 1);
        int i = 2 * (E - 1020) + b;
        if (i > 113) i = 113;
        const double c = std::ldexp(i % 2 ? 1.75 : 1.25, i / 2 - 3);
        const double t = (ay - c * ax) / (ax + c * ay);
        a = ownsArctanMidpointTable_64f[i][0] + ((t + t * atan_tail(t * t)) + ownsArctanMidpointTable_64f[i][1]);
    }
    if (xneg) a = (pi_hi - a) + pi_lo;
    *out = with_y_sign(a);
    return Success;
}

Status ownsVecArctan2Kernel_32f_Std(const float* y, const float* x, float* d, int n) {
    return vecmath::run_body(Atan2<Level::Std>{}, n, {{y, x}, {d}});
}
Status ownsVecArctan2Kernel_32f_High(const float* y, const float* x, float* d, int n) {
    return vecmath::run_body(Atan2<Level::High>{}, n, {{y, x}, {d}});
}
Status ownsVecArctan2Kernel_32f_Fast(const float* y, const float* x, float* d, int n) {
    return vecmath::run_body(Atan2<Level::Fast>{}, n, {{y, x}, {d}});
}

}  // namespace qrxs
