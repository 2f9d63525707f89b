// Tone: every type and both methods against magn * cos(2 pi f n + phase) in long double, the
// returned phase, continuation across calls, the block restarts and seeds of the fast method,
// the 16-bit truncation and saturation, the streamed path, and the argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "qrxs.h"
#include "support/core_double.h"
#include "support/guarded.h"

namespace {

using qrxs_test::Guard;
using qrxs_test::Guarded;
constexpr long double kPi = 3.141592653589793238462643383279502884L;

// One tone form seen through doubles: parts per element, phase and magnitude types.
struct ToneForm {
    const char* name;
    int parts;          // 1 real, 2 complex
    int part_bytes;     // 2, 4 or 8
    bool single_phase;  // phase and frequency in single precision
    qrxsStatus (*run)(void* dst, int len, double magn, double f, double* phase, int hint);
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

#define TONE_FORM(tag, P, E, M, parts, bytes, single)                                                  \
    ToneForm {                                                                                         \
        "qrxsTone_" #tag, parts, bytes, single, [](void* d, int n, double m, double f, double* ph, int h) { \
            P p = P(*ph);                                                                              \
            qrxsStatus s = qrxsTone_##tag(static_cast<E*>(d), n, M(m), P(f), &p, qrxsHintCode(h));     \
            *ph = p;                                                                                   \
            return s;                                                                                  \
        }                                                                                              \
    }
const ToneForm kForms[] = {
    TONE_FORM(16s, float, qrxs16s, qrxs16s, 1, 2, true),    TONE_FORM(16sc, float, qrxs16sc, qrxs16s, 2, 2, true),
    TONE_FORM(32f, float, qrxs32f, qrxs32f, 1, 4, true),    TONE_FORM(32fc, float, qrxs32fc, qrxs32f, 2, 4, true),
    TONE_FORM(64f, double, qrxs64f, qrxs64f, 1, 8, false),  TONE_FORM(64fc, double, qrxs64fc, qrxs64f, 2, 8, false),
};

long double ideal(long double magn, long double f, long double phase, long double n, int part) {
    const long double x = 2 * kPi * f * n + phase;
    return magn * (part == 0 ? std::cos(x) : std::sin(x));
}

// Allowed distance from the ideal: the recurrences lose a little per step, the fast method is
// reset every block, 16-bit values are truncated or rounded.
double tolerance(const ToneForm& t, bool fast, double magn, size_t n) {
    const double steps = double(fast ? std::min<size_t>(n, t.part_bytes == 8 ? 2048 : 1024) : n);
    if (t.part_bytes == 2) return 1.0 + magn * steps * 3e-7;
    // (near rFreq 0 and 0.5 the factor of the fast method is close to 2 and the single-precision
    // recurrence loses the most)
    if (t.part_bytes == 4) return magn * (1e-6 + steps * (fast ? 5e-7 : 2e-7));
    return magn * (1e-14 + steps * 1e-15 + steps * steps * 2e-16);
}

TEST(Tone, ValuesMatchFormula) {
    struct Case {
        double magn, f, phase;
    };
    const Case cases[] = {{1.0, 0.0, 0.0}, {3.5, 0.01, 1.0}, {1000, 0.1234, 6.0}, {20000, 0.37, 0.25},
                          {2.0, 0.4999, 3.0}, {7.0, 0.8, 2.0}, {5.0, 0.5, 0.0}};
    std::vector<int> lens;
    for (int n = 1; n <= 40; ++n) lens.push_back(n);
    for (int n : {1023, 1024, 1025, 1040, 2047, 2049, 2100, 5000}) lens.push_back(n);
    for (const ToneForm& t : kForms)
        for (const Case& c : cases) {
            if (t.parts == 1 && c.f >= 0.5) continue;
            for (int hint : {0, 1}) {
                int call = 0;
                for (int n : lens) {
                    const size_t elem = size_t(t.parts) * t.part_bytes;
                    ++call;
                    qrxs_test::GuardedBytes dst(n * elem, call % 2 ? Guard::After : Guard::Before,
                                                (call % 3) * size_t(t.part_bytes));
                    double phase = c.phase;
                    ASSERT_EQ(t.run(dst.data(), n, c.magn, c.f, &phase, hint), qrxsSuccess) << t.name;
                    // the frequency and phase as the form receives them
                    const long double f = t.single_phase ? (long double)float(c.f) : c.f;
                    const long double ph = t.single_phase ? (long double)float(c.phase) : c.phase;
                    const double m = t.part_bytes == 2 ? std::trunc(c.magn) : t.single_phase ? float(c.magn) : c.magn;
                    const double tol = tolerance(t, hint == 1, m, n);
                    for (int i = 0; i < n; ++i)
                        for (int p = 0; p < t.parts; ++p) {
                            const double want = double(ideal(m, f, ph, i, p));
                            ASSERT_NEAR(t.part(dst.data(), size_t(i) * t.parts + p), want, tol)
                                << t.name << " hint " << hint << " f " << c.f << " len " << n << " i " << i
                                << " part " << p;
                        }
                    ASSERT_TRUE(dst.slack_intact());
                    // the returned phase: the angle after the last element, reduced
                    long double next = std::fmod(2 * kPi * f * n + ph, 2 * kPi);
                    double diff = std::fabs(double(next) - phase);
                    diff = std::min(diff, std::fabs(diff - 2 * double(kPi)));
                    const double angle = double(2 * kPi * f * n);  // rounding of the unreduced angle
                    ASSERT_LT(diff, t.single_phase ? 1e-6 + angle * 1e-7 : 1e-12 + angle * 4e-16)
                        << t.name << " len " << n;
                }
            }
        }
}

TEST(Tone, PhaseReturnAndContinuation) {
    // phase 0, rFreq 0.25, len 3: the phase of element 3 is 3 pi / 2
    float ph = 0.0f;
    float y[3];
    ASSERT_EQ(qrxsTone_32f(y, 3, 1.0f, 0.25f, &ph, qrxsAlgHintNone), qrxsSuccess);
    EXPECT_EQ(ph, 4.712389f);
    // an update that rounds up to 2 pi in single precision is stored as 0
    ph = 6.2831850f;
    ASSERT_EQ(qrxsTone_32f(y, 1, 1.0f, 4e-8f, &ph, qrxsAlgHintNone), qrxsSuccess);
    EXPECT_EQ(ph, 0.0f);
    // len 1 writes magn cos(phase) and advances by w
    double dp = 1.25, d1;
    ASSERT_EQ(qrxsTone_64f(&d1, 1, 2.0, 0.1, &dp, qrxsAlgHintNone), qrxsSuccess);
    EXPECT_NEAR(d1, 2.0 * std::cos(1.25), 1e-15);
    EXPECT_NEAR(dp, 1.25 + 2 * M_PI * 0.1, 1e-15);
    // one call of 1000 equals ten calls of 100 within the rounding of the stored phase; both
    // methods return the same phase; every hint but 1 is the accurate method
    for (const ToneForm& t : kForms) {
        const size_t elem = size_t(t.parts) * t.part_bytes;
        std::vector<unsigned char> one(1000 * elem), ten(1000 * elem), other(1000 * elem);
        for (int hint : {0, 1}) {
            double p1 = 0.5, p10 = 0.5;
            ASSERT_EQ(t.run(one.data(), 1000, 100.0, 0.0371, &p1, hint), qrxsSuccess);
            for (int k = 0; k < 10; ++k)
                ASSERT_EQ(t.run(ten.data() + k * 100 * elem, 100, 100.0, 0.0371, &p10, hint), qrxsSuccess);
            EXPECT_NEAR(p1, p10, t.single_phase ? 4e-6 : 1e-12) << t.name;
            for (size_t i = 0; i < 1000 * size_t(t.parts); ++i)
                ASSERT_NEAR(t.part(one.data(), i), t.part(ten.data(), i), t.part_bytes == 8 ? 1e-9 : 2e-3 * 100 + (t.part_bytes == 2))
                    << t.name << " hint " << hint << " at " << i;
        }
        double pa = 0.5, pb = 0.5;
        ASSERT_EQ(t.run(one.data(), 1000, 100.0, 0.0371, &pa, 0), qrxsSuccess);
        ASSERT_EQ(t.run(ten.data(), 1000, 100.0, 0.0371, &pb, 1), qrxsSuccess);
        EXPECT_EQ(pa, pb) << t.name;
        for (int hint : {2, -1, 7}) {
            double pc = 0.5;
            ASSERT_EQ(t.run(other.data(), 1000, 100.0, 0.0371, &pc, hint), qrxsSuccess);
            EXPECT_EQ(std::memcmp(other.data(), one.data(), other.size()), 0) << t.name << " hint " << hint;
        }
    }
}

TEST(Tone, FastSeedsTruncateAndKernelSaturates16s) {
    // rFreq 0: every element is magn cos(phase) exactly as element 0
    for (int hint : {0, 1}) {
        std::vector<float> z(3000);
        float ph = 0.7f;
        ASSERT_EQ(qrxsTone_32f(z.data(), 3000, 2.0f, 0.0f, &ph, qrxsHintCode(hint)), qrxsSuccess);
        for (float v : z) ASSERT_EQ(v, z[0]);
        EXPECT_NEAR(z[0], 2 * std::cos(0.7f), 1e-6);
        EXPECT_EQ(ph, 0.7f);
    }
    // 16s, magn 32767: seeds (elements 0-15 of each block) truncate toward zero, the kernel's
    // values round and saturate; len 1040 ends with a block of sixteen seeds only.
    const int n = 1040;
    std::vector<int16_t> s(n);
    const float f = 0.0625f;  // period 16: values cycle through exact cosines
    float ph = 0.0f;
    ASSERT_EQ(qrxsTone_16s(s.data(), n, 32767, f, &ph, qrxsAlgHintFast), qrxsSuccess);
    bool saw_sat = false;
    for (int i = 0; i < n; ++i) {
        const long double v = 32767.0L * std::cos(2 * kPi * f * i);
        const bool seed = (i % 1024) < 16;
        if (seed) {
            // the double seed lies within 1e-9 of v: truncation unless v is (near) an integer
            if (std::fabs(v - std::nearbyint(v)) > 1e-6) {
                ASSERT_EQ(s[i], int(std::trunc(v))) << i;
            }
        } else {
            ASSERT_GE(s[i], -32768);
            if (std::fabs(std::fabs(v - std::trunc(v)) - 0.5) > 0.05) {
                ASSERT_NEAR(s[i], std::nearbyint(v), 1) << i;
            }
            saw_sat |= s[i] == 32767 || s[i] == -32767 || s[i] == -32768;
        }
    }
    EXPECT_TRUE(saw_sat);
    // magn 32767 at a frequency where the kernel's values reach past the range: never wrapped
    std::vector<int16_t> w(8192);
    ph = 0.0f;
    ASSERT_EQ(qrxsTone_16s(w.data(), 8192, 32767, 0.25f, &ph, qrxsAlgHintFast), qrxsSuccess);
    for (int i = 0; i < 8192; ++i) {
        const int want = (i % 4 == 0) ? 32767 : (i % 4 == 2) ? -32767 : 0;
        ASSERT_NEAR(w[i], want, 1) << i;
    }
}

// Outputs large enough for streaming stores give the same values as plain stores.
TEST(Tone, StreamedOutputMatchesPlain) {
    namespace core = qrxs_test::core;
    core::CoreScript script;
    for (const ToneForm& t : kForms) {
        const size_t elem = size_t(t.parts) * t.part_bytes;
        const int n = int((size_t(4) << 20) / elem) + 13;
        std::vector<unsigned char> a(n * elem + 8), b(n * elem + 8);
        for (size_t off : {size_t(0), size_t(t.part_bytes)}) {
            double pa = 1.0, pb = 1.0;
            core::script_cache_size(1 << 20);
            ASSERT_EQ(t.run(a.data() + off, n, 50.0, 0.013, &pa, 1), qrxsSuccess);
            core::script_cache_size_failure();
            ASSERT_EQ(t.run(b.data() + off, n, 50.0, 0.013, &pb, 1), qrxsSuccess);
            EXPECT_EQ(std::memcmp(a.data() + off, b.data() + off, n * elem), 0) << t.name;
        }
    }
}

TEST(Tone, ArgumentChecksInOrder) {
    const double two_pi_up = 6.2831855;  // the single just above 2 pi
    struct Check {
        bool null_phase;
        double magn, f, phase;
        bool null_dst;
        int len;
        qrxsStatus real, cplx;
    };
    const Check checks[] = {
        {true, -1, 2.0, 9.0, true, 0, qrxsErrNullPtr, qrxsErrNullPtr},
        {false, 0, 0.7, 0.0, false, 4, qrxsErrToneMagn, qrxsErrToneMagn},
        {false, -3, 0.1, 0.0, false, 4, qrxsErrToneMagn, qrxsErrToneMagn},
        {false, 1, -0.01, 9.0, false, 4, qrxsErrToneFreq, qrxsErrToneFreq},
        {false, 1, 0.5, 0.0, false, 4, qrxsErrToneFreq, qrxsSuccess},
        {false, 1, 1.0, 0.0, false, 4, qrxsErrToneFreq, qrxsErrToneFreq},
        {false, 1, 0.1, -0.001, true, 0, qrxsErrTonePhase, qrxsErrTonePhase},
        {false, 1, 0.1, two_pi_up, false, 4, qrxsErrTonePhase, qrxsErrTonePhase},
        {false, 1, 0.1, 1.0, true, 0, qrxsErrNullPtr, qrxsErrNullPtr},
        {false, 1, 0.1, 1.0, false, 0, qrxsErrSize, qrxsErrSize},
        {false, 1, 0.1, 1.0, false, -5, qrxsErrSize, qrxsErrSize},
    };
    for (const ToneForm& t : kForms)
        for (int hint : {0, 1})
            for (const Check& c : checks) {
                Guarded<unsigned char> dst(4 * 16);
                double phase = c.phase;
                const double before = t.single_phase ? double(float(phase)) : phase;
                qrxsStatus s;
                if (c.null_phase) {
                    // through the typed entry with a null phase pointer
                    if (t.part_bytes == 8)
                        s = t.parts == 1 ? qrxsTone_64f(nullptr, 0, -1, 2.0, nullptr, qrxsHintCode(hint))
                                         : qrxsTone_64fc(nullptr, 0, -1, 2.0, nullptr, qrxsHintCode(hint));
                    else if (t.part_bytes == 4)
                        s = t.parts == 1 ? qrxsTone_32f(nullptr, 0, -1, 2.0f, nullptr, qrxsHintCode(hint))
                                         : qrxsTone_32fc(nullptr, 0, -1, 2.0f, nullptr, qrxsHintCode(hint));
                    else
                        s = t.parts == 1 ? qrxsTone_16s(nullptr, 0, -1, 2.0f, nullptr, qrxsHintCode(hint))
                                         : qrxsTone_16sc(nullptr, 0, -1, 2.0f, nullptr, qrxsHintCode(hint));
                } else {
                    s = t.run(c.null_dst ? nullptr : dst.data(), c.len, c.magn, c.f, &phase, hint);
                }
                const qrxsStatus want = t.parts == 1 ? c.real : c.cplx;
                EXPECT_EQ(s, want) << t.name << " magn " << c.magn << " f " << c.f << " phase " << c.phase;
                if (want != qrxsSuccess) {
                    EXPECT_EQ(phase, before) << t.name;
                    for (size_t i = 0; i < dst.size(); ++i)
                        ASSERT_EQ(dst.get(i), qrxs_test::kFillPattern) << t.name;
                }
            }
}

}  // namespace
