// Triangle: every type and both double methods against the wave at each element's own phase
// in long double, the worked sequences, the returned phase, continuation, the zero-width
// falling segment, and the argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qrxs.h"
#include "support/guarded.h"

namespace {

using qrxs_test::Guard;
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// One row of the type table. run takes every argument as double and narrows it to the types of the
// function under test, so one loop can drive real, complex, 16-bit, single and double forms alike.
struct TriForm {
    const char* name;
    int parts, part_bytes;
    bool single;
    qrxsStatus (*run)(void* dst, int len, double magn, double f, double asym, double* phase);
    // i counts scalars, not elements: element i has its real part at i * parts and, in the complex
    // forms, its imaginary part at i * 2 + 1. memcpy keeps the read valid for a byte buffer at any
    // offset.
    double part(const void* dst, size_t i) const {
        const auto* b = static_cast<const unsigned char*>(dst) + i * part_bytes;
        if (part_bytes == 2) {
            int16_t v;
            std::memcpy(&v, b, 2);
            return v;
        }
        if (part_bytes == 4) {
            float v;
            std::memcpy(&v, b, 4);
            return v;
        }
        double v;
        std::memcpy(&v, b, 8);
        return v;
    }
};

// The lambda captures nothing, so it converts to the plain function pointer in run. The phase is
// narrowed to P before the call and written back even when the call fails, so a single form leaves
// *ph rounded to float. *ph is read first, so a null phase cannot go through run.
#define TRI_FORM(tag, P, E, M, parts, bytes, single)                                                   \
    TriForm {                                                                                          \
        "qrxsTriangle_" #tag, parts, bytes, single, [](void* d, int n, double m, double f, double a, double* ph) { \
            P p = P(*ph);                                                                              \
            qrxsStatus s = qrxsTriangle_##tag(static_cast<E*>(d), n, M(m), P(f), P(a), &p);            \
            *ph = p;                                                                                   \
            return s;                                                                                  \
        }                                                                                              \
    }
const TriForm kForms[] = {
    TRI_FORM(16s, float, qrxs16s, qrxs16s, 1, 2, true),   TRI_FORM(16sc, float, qrxs16sc, qrxs16s, 2, 2, true),
    TRI_FORM(32f, float, qrxs32f, qrxs32f, 1, 4, true),   TRI_FORM(32fc, float, qrxs32fc, qrxs32f, 2, 4, true),
    TRI_FORM(64f, double, qrxs64f, qrxs64f, 1, 8, false), TRI_FORM(64fc, double, qrxs64fc, qrxs64f, 2, 8, false),
};

// The wave at phase theta (any real), by its definition.
long double wave(long double M, long double asym, long double theta) {
    // fmod keeps the sign of its first operand, so a negative theta needs one more period to land
    // in [0, 2 pi).
    theta = std::fmod(theta, 2 * kPi);
    if (theta < 0) theta += 2 * kPi;
    // H is the width of the falling segment and L that of the rising one; together they make 2 pi.
    const long double H = kPi + asym, L = kPi - asym;
    // Falls from M at 0 to -M at H, then climbs back to M at 2 pi. With asym 0 and theta pi/2 the
    // first branch gives M * (1 - 1) = 0. When H is 0 that branch is not taken, so nothing divides
    // by zero.
    return theta < H ? M * (1 - 2 * theta / H) : M * (2 * (theta - H) / L - 1);
}

TEST(Triangle, ValuesMatchWaveAtEachPhase) {
    struct Case {
        double magn, f, asym, phase;
    };
    const Case cases[] = {
        {4.0, 0.25, 0.0, 0.0},       {1.0, 0.0, 0.3, 2.0},       {1000, 0.01, 0.0, 1.0},
        {20000, 0.0371, -1.2, 5.5},  {3.0, 0.1, 2.5, 0.1},       {2.0, 0.139, 0.4, 3.3},
        {2.0, 0.14, -0.4, 0.7},      {5.0, 0.2345, 1.0, 6.2},    {1.0, 0.45, 0.9 * double(kPi), 0.0},
        {7.0, 0.4999, -2.9, 4.0},    {30000, 0.11, 0.0, 0.0},    {1.5, 0.3, -3.0, 1.0},
    };
    for (const TriForm& t : kForms)
        for (const Case& c : cases) {
            // The reference must use the values the function receives after narrowing: magnitude
            // 1.5 is 1 in the 16-bit forms. float(0.1) is off by about 1.5e-9, which after 3000
            // steps is a phase error near 2.8e-5, so comparing against the double value would
            // blame the function for it.
            const long double M = t.part_bytes == 2 ? std::trunc(c.magn) : t.single ? (long double)float(c.magn) : c.magn;
            const long double f = t.single ? (long double)float(c.f) : c.f;
            const long double a = t.single ? (long double)float(c.asym) : c.asym;
            const long double ph = t.single ? (long double)float(c.phase) : c.phase;
            const long double H = kPi + a, L = kPi - a;
            int call = 0;
            for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 16, 33, 100, 1000, 3001}) {
                const size_t elem = size_t(t.parts) * t.part_bytes;
                ++call;
                // The guard changes sides on each call and the start offset cycles through 1, 2
                // and 0 scalars, so complex elements also start at half-element offsets. call
                // restarts for each case, which ties a given length to the same placement every
                // time.
                qrxs_test::GuardedBytes dst(n * elem, call % 2 ? Guard::After : Guard::Before,
                                            (call % 3) * size_t(t.part_bytes));
                double phase = c.phase;
                ASSERT_EQ(t.run(dst.data(), n, c.magn, c.f, c.asym, &phase), qrxsSuccess) << t.name;
                // running sums lose a little per step; the slope magnifies phase rounding
                const double slope = double(2 * M / std::min(H, L));
                // Amplitude error scales with M, phase error with the steeper slope times the
                // angle covered. The 16-bit forms get one unit more because truncation turns a
                // tiny error into a whole step: 2.9999999 becomes 2 where the exact value is 3.
                const double tol = (t.single ? 4e-7 : 2e-15) * (M + slope * (2 * kPi * f * n + 7)) * 8 +
                                   (t.part_bytes == 2 ? 1.0 : 0.0);
                for (int i = 0; i < n; ++i) {
                    // Computed from i directly instead of by summing steps, so the reference does
                    // not drift along the array.
                    const long double theta = ph + 2 * kPi * f * i;
                    const double re = double(wave(M, a, theta));
                    // The shift is H + L/2 = (3 pi + asym)/2, the middle of the rising segment, so
                    // at phase 0 the imaginary part is 0 and climbing.
                    const double im = double(wave(M, a, theta + (3 * kPi + a) / 2));
                    const double got_re = t.part(dst.data(), size_t(i) * t.parts);
                    if (t.part_bytes == 2) {
                        // truncation toward zero
                        ASSERT_NEAR(got_re, std::trunc(re), tol) << t.name << " i " << i;
                    } else {
                        ASSERT_NEAR(got_re, re, tol) << t.name << " f " << c.f << " asym " << c.asym << " len " << n
                                                     << " i " << i;
                    }
                    if (t.parts == 2) {
                        const double got_im = t.part(dst.data(), size_t(i) * 2 + 1);
                        ASSERT_NEAR(got_im, t.part_bytes == 2 ? std::trunc(im) : im, tol)
                            << t.name << " imag f " << c.f << " len " << n << " i " << i;
                    }
                }
                ASSERT_TRUE(dst.slack_intact());
                long double next = std::fmod(2 * kPi * f * n + ph, 2 * kPi);
                double diff = std::fabs(double(next) - phase);
                // Distance on the circle: an expected 6.28318 against a returned 0 differs by
                // about 5e-6, not by a whole period.
                diff = std::min(diff, std::fabs(diff - 2 * double(kPi)));
                const double angle = double(2 * kPi * f * n);
                // The allowance grows with the total angle advanced, since the rounding of the
                // angle is relative to its size.
                ASSERT_LT(diff, t.single ? 1e-6 + angle * 1e-7 : 1e-12 + angle * 4e-16) << t.name;
            }
        }
}

TEST(Triangle, WorkedSequencesAndPhase) {
    float v[8];
    float ph = 0.0f;
    // Each step is a quarter period, so the phases 0, pi/2, pi and 3 pi/2 give 4, 0, -4, 0.
    ASSERT_EQ(qrxsTriangle_32f(v, 8, 4.0f, 0.25f, 0.0f, &ph), qrxsSuccess);
    const float want[8] = {4, 0, -4, 0, 4, 0, -4, 0};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(v[i], want[i], 1e-6) << i;
    ph = 0.0f;
    ASSERT_EQ(qrxsTriangle_32f(v, 4, 4.0f, 0.25f, 0.0f, &ph), qrxsSuccess);
    // Four quarter steps make one whole period, and the phase must come back as exactly 0, not as
    // a value just under 2 pi.
    EXPECT_EQ(ph, 0.0f);
    // a rising segment narrower than one step: reflections past +M move back by a period
    double d[4], dp = 0.0;
    ASSERT_EQ(qrxsTriangle_64f(d, 4, 1.0, 0.45, 0.9 * M_PI, &dp), qrxsSuccess);
    // Here H = 1.9 pi and the step is 0.9 pi. Element 1 is 1 - 1.8/1.9 = 0.052632 and element 2 is
    // 1 - 3.6/1.9 = -0.894737. Element 3 reaches 2.7 pi, wraps to 0.7 pi and gives 1 - 1.4/1.9 =
    // 0.263158.
    const double w9[4] = {1, 0.052632, -0.894737, 0.263158};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(d[i], w9[i], 5e-7) << i;
    // rFreq 0 writes the value at the entry phase everywhere
    std::vector<double> z(100);
    dp = 2.0;
    ASSERT_EQ(qrxsTriangle_64f(z.data(), 100, 3.0, 0.0, 0.5, &dp), qrxsSuccess);
    for (double x : z) ASSERT_EQ(x, z[0]);
    EXPECT_NEAR(z[0], 3.0 * (1 - 4.0 / (M_PI + 0.5)), 1e-15);
    // 16sc, asym 0: the imaginary part starts at 0 on the rising segment
    qrxs16sc c[3];
    ph = 0.0f;
    ASSERT_EQ(qrxsTriangle_16sc(c, 3, 1000, 0.05f, 0.0f, &ph), qrxsSuccess);
    EXPECT_EQ(c[0].re, 1000);
    EXPECT_EQ(c[0].im, 0);
    // One step is 0.1 pi on a slope of 2000/pi, so the exact value is about 200.
    EXPECT_GT(c[1].im, 0);
    // an update that rounds to 2 pi in single precision is stored as 0
    ph = 6.2831850f;
    // The sum is about 6.28318526, still below 2 pi, but the nearest float is 6.2831855, which
    // lies above it. Returned as is, that phase would be refused with qrxsErrTrianglePhase by the
    // next call.
    ASSERT_EQ(qrxsTriangle_32f(v, 1, 1.0f, 4e-8f, 0.0f, &ph), qrxsSuccess);
    EXPECT_EQ(ph, 0.0f);
}

// Ten calls of 100 continue one call of 1000 through the returned phase.
TEST(Triangle, ContinuationAcrossCalls) {
    for (const TriForm& t : kForms)
        for (double f : {0.0371, 0.13, 0.2}) {
            const size_t elem = size_t(t.parts) * t.part_bytes;
            std::vector<unsigned char> one(1000 * elem), ten(1000 * elem);
            double p1 = 0.5, p10 = 0.5;
            ASSERT_EQ(t.run(one.data(), 1000, 100.0, f, 0.3, &p1), qrxsSuccess);
            // p10 is not reset between calls; it alone carries the position in the wave from one
            // block to the next.
            for (int k = 0; k < 10; ++k)
                ASSERT_EQ(t.run(ten.data() + k * 100 * elem, 100, 100.0, f, 0.3, &p10), qrxsSuccess);
            // A plain difference is enough: 1000 steps cover 37.1, 130 and 200 periods, so the
            // phases end near 1.13, 0.5 and 0.5, far from the wrap. A new frequency that ends near
            // 0 would need the distance on the circle.
            EXPECT_NEAR(p1, p10, t.single ? 4e-6 : 1e-12);
            for (size_t i = 0; i < 1000 * size_t(t.parts); ++i)
                ASSERT_NEAR(t.part(one.data(), i), t.part(ten.data(), i), t.single ? 0.05 + (t.part_bytes == 2) : 1e-9)
                    << t.name << " f " << f << " at " << i;
        }
}

// asym = -pi (or the single nearest above it): no falling segment to speak of. The wave is a rising ramp from -M to +M over each period
// that drops back at the period start; every value is finite, in every form and method.
TEST(Triangle, ZeroWidthFallingSegmentGivesRamp) {
    for (const TriForm& t : kForms)
        for (double f : {0.125, 0.0625, 0.2, 0.3}) {
            const int n = 64;
            const size_t elem = size_t(t.parts) * t.part_bytes;
            std::vector<unsigned char> dst(n * elem);
            double ph = 0.0;
            // single forms: the single next above -pi leaves a falling segment of 1.5e-7
            const double asym = t.single ? double(-3.14159250f) : -M_PI;
            ASSERT_EQ(t.run(dst.data(), n, 1000.0, f, asym, &ph), qrxsSuccess) << t.name;
            for (int i = 0; i < n; ++i)
                for (int p = 0; p < t.parts; ++p) {
                    const double got = t.part(dst.data(), size_t(i) * t.parts + p);
                    ASSERT_TRUE(std::isfinite(got)) << t.name << " f " << f << " i " << i;
                    // the sawtooth at the element's phase, away from its drop
                    long double theta = std::fmod(2 * kPi * f * i + (p ? kPi : 0), 2 * kPi);
                    // With H = 0 and L = 2 pi the rising branch reduces to theta/pi - 1, and the
                    // imaginary shift (3 pi + asym)/2 to pi. At f = 0.125, i = 2 the real part is
                    // -500 and the imaginary part 500.
                    const long double want = 1000 * (theta / kPi - 1);
                    // At the drop, rounding decides whether an element lands on +M or -M, so only
                    // its magnitude is bounded there. Element 0 of the real part is such a point.
                    if (theta > 1e-6 && theta < 2 * kPi - 1e-6)
                        ASSERT_NEAR(got, double(want), 1.0 + 1e-3) << t.name << " f " << f << " i " << i << " p " << p;
                    else
                        ASSERT_LE(std::fabs(got), 1000.0 + 1e-3);
                }
        }
    // the single nearest pi lies above pi, so -float(pi) is below -pi and rejected
    float v[2], ph = 0.0f;
    EXPECT_EQ(qrxsTriangle_32f(v, 2, 1.0f, 0.1f, -3.14159274f, &ph), qrxsErrTriangleAsym);
    EXPECT_EQ(qrxsTriangle_32f(v, 2, 1.0f, 0.1f, -3.14159250f, &ph), qrxsSuccess);
}

TEST(Triangle, ArgumentChecksInOrder) {
    struct Check {
        bool null_phase;
        double magn, f, asym, phase;
        bool null_dst;
        int len;
        qrxsStatus want;
    };
    // Several rows break more than one rule to pin which error wins: null phase pointer, then
    // magnitude, frequency, asymmetry and phase range, ahead of the destination and length.
    const Check checks[] = {
        {true, 0, 0.7, 9, 9, true, 0, qrxsErrNullPtr},
        {false, 0, 0.7, 9, 9, false, 4, qrxsErrTriangleMagn},
        {false, -1, 0.1, 0, 0, false, 4, qrxsErrTriangleMagn},
        {false, 1, -0.1, 9, 9, false, 4, qrxsErrTriangleFreq},
        {false, 1, 0.5, 0, 0, false, 4, qrxsErrTriangleFreq},
        {false, 1, 0.1, 4.0, 7.0, false, 4, qrxsErrTriangleAsym},
        {false, 1, 0.1, -3.2, 0, false, 4, qrxsErrTriangleAsym},
        {false, 1, 0.1, 3.15, 0, false, 4, qrxsErrTriangleAsym},
        {false, 1, 0.1, 0, -0.5, true, 0, qrxsErrTrianglePhase},
        {false, 1, 0.1, 0, 6.2831855, false, 4, qrxsErrTrianglePhase},
        {false, 1, 0.1, 0, 1, true, 4, qrxsErrNullPtr},
        {false, 1, 0.1, 0, 1, false, 0, qrxsErrSize},
    };
    for (const TriForm& t : kForms)
        for (const Check& c : checks) {
            qrxs_test::Guarded<unsigned char> dst(64);
            double phase = c.phase;
            // run rounds the phase through float in the single forms, so 6.2831855 would not
            // compare equal to its double value even though the function left it alone.
            const double before = t.single ? double(float(phase)) : phase;
            qrxsStatus s;
            // run dereferences the phase, so these rows call one single and one double function
            // directly.
            if (c.null_phase)
                s = t.single ? qrxsTriangle_32f(nullptr, 0, 0, 0.7f, 9, nullptr)
                             : qrxsTriangle_64fc(nullptr, 0, 0, 0.7, 9, nullptr);
            else
                s = t.run(c.null_dst ? nullptr : dst.data(), c.len, c.magn, c.f, c.asym, &phase);
            EXPECT_EQ(s, c.want) << t.name << " magn " << c.magn << " f " << c.f << " asym " << c.asym;
            EXPECT_EQ(phase, before);
            // A rejected call must leave the destination untouched, so every byte still holds the
            // fill pattern.
            for (size_t i = 0; i < dst.size(); ++i) ASSERT_EQ(dst.get(i), qrxs_test::kFillPattern);
        }
}

}  // namespace
