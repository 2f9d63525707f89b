// Goertzel against a long-double sum of x[k]·e^(-iωk): the single-precision and 16-bit forms
// with the 1e-7 imaginary offset their real samples carry, the double forms times the phase
// factor e^(iω·len) of their recurrence.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "qrxs.h"
#include "support/fpstate.h"
#include "support/guarded.h"

namespace {

using qrxs_test::Guard;
using qrxs_test::Guarded;
using LC = std::complex<long double>;

// Kept in double on purpose: the references need the same rounded ω as the library, since any
// difference in it is multiplied by k.
constexpr double kTwoPi = 6.283185307179586;
// The float nearest to 1e-7, written out. Using 1e-7L instead would shift the reference by about
// 1.2e-15 per sample.
constexpr long double kEps = 1.0000000116860974e-7L;

// Σ x[k]·e^(-iωk) in long double, ω formed as the library forms it (in double).
LC dft_at(const std::vector<LC>& x, double w) {
    LC sum = 0;
    for (size_t k = 0; k < x.size(); ++k) {
        // Each angle is a fresh product rather than a running rotation, so the reference gathers
        // no error from one sample to the next.
        const long double a = (long double)w * (long double)k;
        sum += x[k] * LC(cosl(a), -sinl(a));
    }
    return sum;
}

// Rounding errors grow with the size of the samples, not with the sum, which may cancel to almost
// nothing. The tolerances below are therefore multiples of this.
long double abs_sum(const std::vector<LC>& x) {
    long double s = 0;
    for (const LC& v : x) s += std::abs(v);
    return s;
}

// Real samples as the four-lane sum sees them: ε on the block samples (k >= len mod 4) and,
// where lead_eps, on the leading samples that take a Horner step.
std::vector<LC> with_epsilon(const std::vector<long double>& x, bool lead_eps) {
    const size_t n = x.size(), r = n % 4;
    std::vector<LC> out(n);
    for (size_t k = 0; k < n; ++k) {
        // With r = 1 the single leading sample takes no offset, and with r = 3 the first of the
        // three takes none. For n = 7 and lead_eps set, samples 1 to 6 carry ε and sample 0 does
        // not.
        const bool horner_lead = (r == 2 && k < 2) || (r == 3 && (k == 1 || k == 2));
        const bool eps = k >= r || (lead_eps && horner_lead);
        out[k] = LC(x[k], eps ? kEps : 0.0L);
    }
    return out;
}

struct Case {
    int len;
    double freq;  // a relative frequency, or -m for bin m of the length
};

// The lengths cover every remainder mod 4, from a single sample up to 1024, and the frequencies
// include 0, 0.5 and values close to 1.
const Case kCases[] = {{1, 0.25}, {1, 0.0},  {2, 0.5},   {3, 0.1234}, {4, -1},    {5, -2},
                       {6, 0.3},  {7, -3},   {8, 0.999999}, {9, 0.77}, {12, -5},  {17, 0.05},
                       {31, -30}, {100, 0.0}, {100, -17}, {257, 0.4321}, {1024, -100}, {1024, 0.0007}};

// A negative entry -m becomes m / len: {12, -5} gives 5/12, about 0.4167.
double freq_of(const Case& c) { return c.freq < 0 ? -c.freq / c.len : c.freq; }

// Values are multiples of 1/1024 within ±scale. For scale 100 that is at most 102400 steps, well
// inside the 24 bits of a float, so the reference and the library see identical samples.
std::vector<long double> random_data(int n, unsigned seed, long double scale) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<long double> v(n);
    for (auto& e : v) e = std::round(d(rng) * scale * 1024) / 1024;  // exact in float and 16 bits
    return v;
}

// Runs fn on src placed before and after a guard page, at two alignments; checks each result.
template <class T, class Fn, class Check>
void run_guarded(const std::vector<T>& src, Fn fn, Check check) {
    // Four runs for each call. With the guard page on one side and then the other, a read past
    // either end of the samples hits it in one of the placements.
    for (Guard g : {Guard::After, Guard::Before}) {
        for (size_t slack : {0u, 4u}) {
            Guarded<T> buf(src.size(), g, slack);
            for (size_t i = 0; i < src.size(); ++i) buf.set(i, src[i]);
            check(fn(buf.data()));
            EXPECT_TRUE(buf.slack_intact());
        }
    }
}

TEST(Goertzel, SinglePrecisionFormsMatchTheDirectSum) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "len " << c.len << " freq " << freq_of(c));
        const float rf = float(freq_of(c));
        // ω comes from the frequency after narrowing to float, the value the library receives.
        // Using 0.3 itself would be off by about 1.2e-8, and the phase error would grow with k.
        const double w = double(rf) * kTwoPi;
        const auto re = random_data(c.len, c.len, 100);
        const auto im = random_data(c.len, c.len + 7, 100);
        // Each sample's term passes at most len/4 + 4 roundings of a unit rotation.
        const long double per = (c.len / 4 + 6) * 2.4e-7L;

        std::vector<float> xr(re.begin(), re.end());
        const auto ref_r = dft_at(with_epsilon(re, true), w);
        const long double tol_r = per * abs_sum(with_epsilon(re, true)) + 1e-6L;
        run_guarded(xr, [&](const float* p) {
            // A result left unwritten stays NaN, and NaN fails every EXPECT_NEAR.
            qrxs32fc v{NAN, NAN};
            EXPECT_EQ(qrxsGoertz_32f(p, c.len, &v, rf), qrxsSuccess);
            return v;
        }, [&](qrxs32fc v) {
            EXPECT_NEAR(v.re, (double)ref_r.real(), (double)tol_r);
            EXPECT_NEAR(v.im, (double)ref_r.imag(), (double)tol_r);
        });

        std::vector<qrxs32fc> xc(c.len);
        std::vector<LC> lc(c.len);
        for (int k = 0; k < c.len; ++k) {
            xc[k] = {float(re[k]), float(im[k])};
            // Complex samples bring their own imaginary parts, so no ε is added to this reference.
            lc[k] = LC(re[k], im[k]);
        }
        const auto ref_c = dft_at(lc, w);
        const long double tol_c = per * abs_sum(lc) + 1e-6L;
        run_guarded(xc, [&](const qrxs32fc* p) {
            qrxs32fc v{NAN, NAN};
            EXPECT_EQ(qrxsGoertz_32fc(p, c.len, &v, rf), qrxsSuccess);
            return v;
        }, [&](qrxs32fc v) {
            EXPECT_NEAR(v.re, (double)ref_c.real(), (double)tol_c);
            EXPECT_NEAR(v.im, (double)ref_c.imag(), (double)tol_c);
        });
    }
}

TEST(Goertzel, DoubleFormsCarryThePhaseFactorOfTheRecurrence) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "len " << c.len << " freq " << freq_of(c));
        const double rf = freq_of(c);
        const double w = rf * kTwoPi;
        // The recurrence ends with the sum turned by ω·len, so the reference is multiplied by the
        // same phase instead of undoing it in the result.
        const long double a = (long double)w * c.len;
        const LC phase(cosl(a), sinl(a));
        const auto re = random_data(c.len, c.len + 1, 3);
        const auto im = random_data(c.len, c.len + 2, 3);
        // The recurrence loses up to about len² roundings near ω = 0 and π.
        const long double per = 8.0L * c.len * c.len * 1.1e-16L + 1e-15L;

        std::vector<double> xr(re.begin(), re.end());
        // The conversion leaves the imaginary parts at 0: unlike the single-precision forms, the
        // double ones carry no offset.
        std::vector<LC> lr(re.begin(), re.end());
        const LC ref_r = phase * dft_at(lr, w);
        const long double tol_r = per * abs_sum(lr);
        run_guarded(xr, [&](const double* p) {
            qrxs64fc v{NAN, NAN};
            EXPECT_EQ(qrxsGoertz_64f(p, c.len, &v, rf), qrxsSuccess);
            return v;
        }, [&](qrxs64fc v) {
            EXPECT_NEAR(v.re, (double)ref_r.real(), (double)tol_r);
            EXPECT_NEAR(v.im, (double)ref_r.imag(), (double)tol_r);
        });

        std::vector<qrxs64fc> xc(c.len);
        std::vector<LC> lc(c.len);
        for (int k = 0; k < c.len; ++k) {
            xc[k] = {double(re[k]), double(im[k])};
            lc[k] = LC(re[k], im[k]);
        }
        const LC ref_c = phase * dft_at(lc, w);
        const long double tol_c = per * abs_sum(lc);
        run_guarded(xc, [&](const qrxs64fc* p) {
            qrxs64fc v{NAN, NAN};
            EXPECT_EQ(qrxsGoertz_64fc(p, c.len, &v, rf), qrxsSuccess);
            return v;
        }, [&](qrxs64fc v) {
            EXPECT_NEAR(v.re, (double)ref_c.real(), (double)tol_c);
            EXPECT_NEAR(v.im, (double)ref_c.imag(), (double)tol_c);
        });
    }
}

TEST(Goertzel, LengthOneQuarterFrequency) {
    const float xf = 2.5f;
    const double xd = 2.5;
    qrxs32fc vf;
    qrxs64fc vd;
    ASSERT_EQ(qrxsGoertz_32f(&xf, 1, &vf, 0.25f), qrxsSuccess);
    EXPECT_EQ(vf.re, 2.5f);
    EXPECT_EQ(vf.im, 0.0f);
    ASSERT_EQ(qrxsGoertz_64f(&xd, 1, &vd, 0.25), qrxsSuccess);
    EXPECT_NEAR(vd.re, 0.0, 1e-15);
    EXPECT_NEAR(vd.im, 2.5, 1e-15);
}

TEST(Goertzel, RealSamplesCarryTheOffsetAtFrequencyZero) {
    // At rFreq 0 the rotations are exact: the imaginary part counts the samples with ε.
    const float x[7] = {1, 2, 3, 4, 5, 6, 7};
    // The counts follow with_epsilon with lead_eps set: length 5 has one bare leading sample and a
    // block of four, length 6 has two leading samples that both count.
    const struct { int len; int with_eps; } cases[] = {{1, 0}, {3, 2}, {4, 4}, {5, 4}, {6, 6}, {7, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.len);
        qrxs32fc v;
        ASSERT_EQ(qrxsGoertz_32f(x, c.len, &v, 0.0f), qrxsSuccess);
        // The samples are 1 to len, so the sum is len(len + 1)/2, 28 for length 7, and small
        // enough to be exact in float.
        EXPECT_EQ(v.re, float(c.len * (c.len + 1) / 2));
        EXPECT_NEAR(v.im, double(c.with_eps * kEps), 1e-13);
    }
}

// Reference for the conversion to 16 bits, with NaN mapped to 32767. A tie goes to the even
// neighbour: 2.5 has floor 2 and stays 2, 3.5 has floor 3 and becomes 4, and -2.5 has floor -3 and
// becomes -2.
long double round_even_sat(long double v) {
    if (std::isnan(v) || v >= 32767) return 32767;
    if (v <= -32768) return -32768;
    const long double f = std::floor(v), d = v - f;
    if (d > 0.5L || (d == 0.5L && std::fmod(f, 2.0L) != 0)) return f + 1;
    return f;
}

// The factor is 2^-sf, so -3 multiplies the sum by 8 and 4 divides it by 16.
TEST(Goertzel, SixteenBitFormsScaleSaturateAndRoundToEven) {
    const int sfs[] = {-3, 0, 4};
    for (const Case& c : kCases) {
        for (int sf : sfs) {
            SCOPED_TRACE(testing::Message() << "len " << c.len << " freq " << freq_of(c) << " sf " << sf);
            const float rf = float(freq_of(c));
            const double w = double(rf) * kTwoPi;
            std::vector<long double> re = random_data(c.len, c.len + 3, 1), im = random_data(c.len, c.len + 4, 1);
            // Whole numbers within ±2000 fit the 16-bit type exactly, so the same vector can feed
            // both the call and the reference.
            for (auto& v : re) v = std::round(v * 2000);
            for (auto& v : im) v = std::round(v * 2000);
            const long double scale = std::ldexp(1.0L, -sf);
            // One unit of the integer result plus the single-precision error of the sum.
            const double tol_r = 1.0 + double((c.len / 4 + 6) * 2.4e-7L * abs_sum(with_epsilon(re, false)) * scale);
            std::vector<qrxs16s> xr(re.begin(), re.end());
            const LC ref_r = dft_at(with_epsilon(re, false), w) * scale;
            run_guarded(xr, [&](const qrxs16s* p) {
                qrxs16sc v{0x5555, 0x5555};
                EXPECT_EQ(qrxsGoertz_16s_Sfs(p, c.len, &v, rf, sf), qrxsSuccess);
                return v;
            }, [&](qrxs16sc v) {
                EXPECT_NEAR(v.re, (double)round_even_sat(ref_r.real()), tol_r);
                EXPECT_NEAR(v.im, (double)round_even_sat(ref_r.imag()), tol_r);
            });
            std::vector<qrxs16sc> xc(c.len);
            std::vector<LC> lc(c.len);
            for (int k = 0; k < c.len; ++k) {
                xc[k] = {qrxs16s(re[k]), qrxs16s(im[k])};
                lc[k] = LC(re[k], im[k]);
            }
            const LC ref_c = dft_at(lc, w) * scale;
            const double tol_c = 1.0 + double((c.len / 4 + 6) * 2.4e-7L * abs_sum(lc) * scale);
            run_guarded(xc, [&](const qrxs16sc* p) {
                qrxs16sc v{0x5555, 0x5555};
                EXPECT_EQ(qrxsGoertz_16sc_Sfs(p, c.len, &v, rf, sf), qrxsSuccess);
                return v;
            }, [&](qrxs16sc v) {
                EXPECT_NEAR(v.re, (double)round_even_sat(ref_c.real()), tol_c);
                EXPECT_NEAR(v.im, (double)round_even_sat(ref_c.imag()), tol_c);
            });
        }
    }
}

// At frequency 0 the result is the plain sum, scaled. The row with sf -200 also shows that leading
// samples carry no ε here: three samples form no block, and an offset times 2^127 would saturate
// the imaginary part instead of leaving 0.
TEST(Goertzel, SixteenBitExactCases) {
    struct Exact {
        std::vector<qrxs16s> x;
        float rf;
        int sf;
        qrxs16s re, im;
    };
    const std::vector<Exact> cases = {
        {{5}, 0.0f, 1, 2, 0},                      // 2.5 ties to even
        {{7}, 0.0f, 1, 4, 0},                      // 3.5 ties to even
        {{-5}, 0.0f, 1, -2, 0},
        {{1000, 2000, 3000, 4000, -7}, 0.0f, 2, 2498, 0},   // 9993 / 4 = 2498.25
        {{32767, 32767, 32767, 32767, 32767}, 0.0f, 0, 32767, 0},
        {{-32768, -32768}, 0.0f, 0, -32768, 0},
        {{-3, 0, 0}, 0.0f, -200, -32768, 0},      // scale limited to 2^127: saturates
        {{30000}, 0.0f, 200, 0, 0},               // scale limited to 2^-126
        {{3, 4}, NAN, 0, 32767, 32767},           // a NaN frequency passes the range test
    };
    // Under an upward rounding mode the conversion still rounds to nearest even, and the
    // caller's MXCSR comes back.
    for (uint32_t mxcsr : {0x1F80u, 0x1F80u | 0x4000u}) {
        qrxs_test::ScopedMxcsr mode(mxcsr);
        for (const Exact& e : cases) {
            SCOPED_TRACE(testing::Message() << "x0 " << e.x[0] << " sf " << e.sf << " mxcsr " << mxcsr);
            qrxs16sc v{};
            ASSERT_EQ(qrxsGoertz_16s_Sfs(e.x.data(), int(e.x.size()), &v, e.rf, e.sf), qrxsSuccess);
            EXPECT_EQ(v.re, e.re);
            EXPECT_EQ(v.im, e.im);
            // Only the two rounding-control bits are compared, since the arithmetic may set the
            // sticky exception flags in the same register.
            EXPECT_EQ(qrxs_test::get_mxcsr() & 0x6000u, mxcsr & 0x6000u);
        }
    }
}

// The first rows break several rules at once to fix the order: pointers, then length, then
// frequency. The accepted range starts at 0 and excludes 1, while 0.999999 stays below 1 even as a
// float.
TEST(Goertzel, ValidationInOrderLeavesResultUntouched) {
    const float f[4] = {1, 2, 3, 4};
    const double d[4] = {1, 2, 3, 4};
    const qrxs16s s[4] = {1, 2, 3, 4};
    const qrxs32fc fc[4] = {};
    const qrxs64fc dc[4] = {};
    const qrxs16sc sc[4] = {};
    struct Call {
        const char* what;
        int len;
        double freq;
        bool null_src, null_val;
        int status;
    };
    const Call calls[] = {
        {"null src first", 0, 2.0, true, false, qrxsErrNullPtr},
        {"null pVal", 0, 2.0, false, true, qrxsErrNullPtr},
        {"len before freq", 0, 2.0, false, false, qrxsErrSize},
        {"negative len", -1, 0.5, false, false, qrxsErrSize},
        {"freq 1", 4, 1.0, false, false, qrxsErrRelFreq},
        {"freq -0.1", 4, -0.1, false, false, qrxsErrRelFreq},
        {"freq 0.999999 accepted", 4, 0.999999, false, false, qrxsSuccess},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.what);
        qrxs32fc vf{7, 7};
        qrxs64fc vd{7, 7};
        qrxs16sc vs{7, 7};
        // The conditional takes the type of p, so one lambda yields a typed null or the real
        // pointer for each sample format.
        auto P = [&](auto* p) { return c.null_src ? nullptr : p; };
        auto V = [&](auto* p) { return c.null_val ? nullptr : p; };
        EXPECT_EQ(qrxsGoertz_32f(P(f), c.len, V(&vf), float(c.freq)), c.status);
        EXPECT_EQ(qrxsGoertz_64f(P(d), c.len, V(&vd), c.freq), c.status);
        EXPECT_EQ(qrxsGoertz_16s_Sfs(P(s), c.len, V(&vs), float(c.freq), 0), c.status);
        if (c.status != qrxsSuccess) {
            // The real forms are checked through re here and the complex forms through im below,
            // against the preset 7.
            EXPECT_EQ(vf.re, 7.0f);
            EXPECT_EQ(vd.re, 7.0);
            EXPECT_EQ(vs.re, 7);
        }
        vf = {7, 7};
        vd = {7, 7};
        vs = {7, 7};
        EXPECT_EQ(qrxsGoertz_32fc(P(fc), c.len, V(&vf), float(c.freq)), c.status);
        EXPECT_EQ(qrxsGoertz_64fc(P(dc), c.len, V(&vd), c.freq), c.status);
        EXPECT_EQ(qrxsGoertz_16sc_Sfs(P(sc), c.len, V(&vs), float(c.freq), 0), c.status);
        if (c.status != qrxsSuccess) {
            EXPECT_EQ(vf.im, 7.0f);
            EXPECT_EQ(vd.im, 7.0);
            EXPECT_EQ(vs.im, 7);
        }
    }
}

}  // namespace
