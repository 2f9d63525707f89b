// Triangle: over a period of phase theta in [0, 2 pi) the wave falls from +magn at 0 to -magn
// at H = pi + asym and rises back to +magn at 2 pi. Values come from running sums that
// reflect at +-magn; the double forms switch to a per-value phase kernel at high frequencies,
// where turning points come every few elements.
#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "elementary/scalar_math.h"
#include "signal/generators.h"

namespace qrxs {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kFourPi = 12.566370614359172;
constexpr double kInvTwoPi = 0.15915494309189535;

// The shape of one wave, in double precision. asym = -pi leaves no falling segment (H = 0):
// the wave is then a rising ramp that drops from +M to -M at each period start, and every
// quantity that would divide by H is left unused.
struct Shape {
    double M, H, L, dF, dR, WH, WL, kH, kL;
    bool no_fall;
    Shape(double magn, double rFreq, double asym) {
        M = magn;
        H = kPi + asym;
        L = kPi - asym;
        no_fall = H == 0.0;
        const double q = M * kFourPi;
        const double s = rFreq * q;
        dR = s / L;
        WL = q / L;
        kH = -H / L;
        dF = no_fall ? 0.0 : -s / H;
        WH = no_fall ? 0.0 : q / H;
        kL = no_fall ? 0.0 : -L / H;
    }
};

// One wave by running sums from the entry phase phi.
struct Wave {
    double v, d;
    bool rising;
    Wave(const Shape& w, double phi) {
        if (phi < w.H) {
            v = w.M * (1.0 - (phi + phi) / w.H);
            d = w.dF;
        } else {
            v = w.M * ((phi - w.H) * 2.0 / w.L - 1.0);
            d = w.dR;
        }
        rising = d > 0.0;
    }
    // The value for the next element: a step, and at a turning point a reflection or, when
    // the step is longer than the segment it lands on, a move back by one period.
    void advance(const Shape& w) {
        v = v + d;
        if (rising) {
            if (v > w.M) {
                const double r = w.no_fall ? 0.0 : std::fma(v, w.kL, std::fma(-w.M, w.kL, w.M));
                if (!w.no_fall && r >= -w.M) {
                    v = r;
                    rising = false;
                    d = w.dF;
                } else {
                    v = v - w.WL;
                }
            }
        } else if (v < -w.M) {
            const double r = std::fma(v, w.kH, std::fma(w.M, w.kH, -w.M));
            if (r <= w.M) {
                v = r;
                rising = true;
                d = w.dR;
            } else {
                v = v + w.WH;
            }
        }
    }
};

template <class E>
inline E triangle_put(double v) {
    if constexpr (std::is_same_v<E, std::int16_t>) return E(std::int32_t(v));
    else return E(v);
}

// The phase of the complex forms' imaginary part: the middle of the rising segment.
inline double imag_phase(double H, double phi, bool reduce_at_2pi) {
    double p = std::fma(kTwoPi + H, 0.5, phi);
    if (reduce_at_2pi ? p >= kTwoPi : p > kTwoPi) p -= kTwoPi;
    return p;
}

// The per-value kernel: two lanes of phases (even and odd elements, or real and imaginary
// parts) advanced by step; each value from its own phase, with a branch-free choice of segment.
void ownsTriangle_64f(double* pDst, std::size_t count, const Shape& w, double step, double p0, double p1) {
    const double twoM = w.M + w.M;
    const __m128d slopeF = _mm_set1_pd(w.no_fall ? 0.0 : -twoM / w.H), slopeR = _mm_set1_pd(twoM / w.L);
    const __m128d icF = _mm_set1_pd(w.M), icR = _mm_set1_pd(-(w.M * (kTwoPi + w.H)) / w.L);
    const __m128d twoPi = _mm_set1_pd(kTwoPi), H = _mm_set1_pd(w.H), st = _mm_set1_pd(step);
    const __m128d falls = w.no_fall ? _mm_setzero_pd() : _mm_castsi128_pd(_mm_set1_epi64x(-1));
    __m128d p = _mm_setr_pd(p0, p1);
    auto values = [&](__m128d& ph) {
        ph = _mm_sub_pd(ph, _mm_and_pd(_mm_cmpgt_pd(ph, twoPi), twoPi));
        const __m128d fall = _mm_and_pd(_mm_cmple_pd(ph, H), falls);
        const __m128d slope = _mm_blendv_pd(slopeR, slopeF, fall), ic = _mm_blendv_pd(icR, icF, fall);
        const __m128d v = _mm_add_pd(_mm_mul_pd(ph, slope), ic);
        ph = _mm_add_pd(ph, st);
        return v;
    };
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2) _mm_storeu_pd(pDst + i, values(p));
    if (i < count) pDst[i] = _mm_cvtsd_f64(values(p));
}

template <class E, bool C, class M, class P>
Status triangle(E* pDst, int len, M magn, P rFreq, P asym, P* pPhase) {
    if (pPhase == nullptr) return ErrNullPtr;
    if (magn <= M(0)) return qrxsErrTriangleMagn;
    if (rFreq < P(0) || rFreq >= P(0.5)) return qrxsErrTriangleFreq;
    if (double(asym) < -kPi || !(double(asym) < kPi)) return qrxsErrTriangleAsym;
    const P phase = *pPhase;
    if (phase < P(0) || !(double(phase) < kTwoPi)) return qrxsErrTrianglePhase;
    if (pDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;

    const double f = double(rFreq), phi = double(phase);
    const double x = std::fma(f, kTwoPi * double(len), phi);
    P next = P(std::fma(-ownsScalarFloor_64f(x * kInvTwoPi), kTwoPi, x));
    if (next < P(0) || !(double(next) < kTwoPi)) next = P(0);
    *pPhase = next;

    const Shape w(double(magn), f, double(asym));
    const std::size_t n = std::size_t(len);
    if constexpr (std::is_same_v<E, double>) {
        if (f >= (C ? 0.11 : 0.14)) {
            const double wstep = f * kTwoPi;
            if constexpr (C) {
                ownsTriangle_64f(pDst, 2 * n, w, wstep, phi, imag_phase(w.H, phi, false));
            } else {
                double p1 = std::fma(kTwoPi, f, phi);
                if (p1 > kTwoPi) p1 -= kTwoPi;
                ownsTriangle_64f(pDst, n, w, wstep + wstep, phi, p1);
            }
            return Success;
        }
    }
    Wave re(w, phi);
    if constexpr (C) {
        Wave im(w, imag_phase(w.H, phi, true));
        for (std::size_t i = 0; i < n; ++i) {
            pDst[2 * i + 1] = triangle_put<E>(im.v);
            im.advance(w);
            pDst[2 * i] = triangle_put<E>(re.v);
            re.advance(w);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            pDst[i] = triangle_put<E>(re.v);
            re.advance(w);
        }
    }
    return Success;
}

}  // namespace

Status qrxsTriangle_16s(qrxs16s* pDst, int len, qrxs16s magn, qrxs32f rFreq, qrxs32f asym, qrxs32f* pPhase) {
    return triangle<std::int16_t, false>(pDst, len, magn, rFreq, asym, pPhase);
}
Status qrxsTriangle_16sc(qrxs16sc* pDst, int len, qrxs16s magn, qrxs32f rFreq, qrxs32f asym, qrxs32f* pPhase) {
    return triangle<std::int16_t, true>(pDst ? &pDst->re : nullptr, len, magn, rFreq, asym, pPhase);
}
Status qrxsTriangle_32f(qrxs32f* pDst, int len, qrxs32f magn, qrxs32f rFreq, qrxs32f asym, qrxs32f* pPhase) {
    return triangle<float, false>(pDst, len, magn, rFreq, asym, pPhase);
}
Status qrxsTriangle_32fc(qrxs32fc* pDst, int len, qrxs32f magn, qrxs32f rFreq, qrxs32f asym, qrxs32f* pPhase) {
    return triangle<float, true>(pDst ? &pDst->re : nullptr, len, magn, rFreq, asym, pPhase);
}
Status qrxsTriangle_64f(qrxs64f* pDst, int len, qrxs64f magn, qrxs64f rFreq, qrxs64f asym, qrxs64f* pPhase) {
    return triangle<double, false>(pDst, len, magn, rFreq, asym, pPhase);
}
Status qrxsTriangle_64fc(qrxs64fc* pDst, int len, qrxs64f magn, qrxs64f rFreq, qrxs64f asym, qrxs64f* pPhase) {
    return triangle<double, true>(pDst ? &pDst->re : nullptr, len, magn, rFreq, asym, pPhase);
}

}  // namespace qrxs
