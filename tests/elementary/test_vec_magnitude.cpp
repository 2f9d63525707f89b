// Complex-magnitude bodies: accuracy against MPFR (vector path and scaled lane routine), the
// special pairs, the edges of the safe range, every length and alignment, the frame rules.
#include <gtest/gtest.h>

#include "elementary/vec_magnitude.h"
#include "elementary/vecmath.h"
#include "vecmath_harness.h"

namespace {

using namespace qrxs;
using namespace vm_test;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Body {
    const char* name;
    Unary<double> f;
    double bound;  // ulp, vector path (from the processor's estimate: any within 1.5 * 2^-12)
};
const Body kBodies[] = {{"Std", ownsVecMagnitudeKernel_64fc_Std, 1.5},
                        {"High", ownsVecMagnitudeKernel_64fc_High, 0.6},
                        {"Fast", ownsVecMagnitudeKernel_64fc_Fast, 6e5}};

// Magnitudes of the pairs (re[i], im[i]) through a body, and their worst error.
std::vector<double> mags(Unary<double> f, const std::vector<double>& re, const std::vector<double>& im) {
    std::vector<double> src(2 * re.size()), y(re.size());
    for (std::size_t i = 0; i < re.size(); ++i) {
        src[2 * i] = re[i];
        src[2 * i + 1] = im[i];
    }
    EXPECT_EQ(f(src.data(), y.data(), int(re.size())), Success);
    return y;
}
qrxs_test::UlpReport error(Unary<double> f, const std::vector<double>& re, const std::vector<double>& im) {
    const auto y = mags(f, re, im);
    std::size_t i = 0;
    return qrxs_test::ulp_report_64f(re, im, [&](double, double) { return y[i++]; }, mpfr_hypot);
}

TEST(VecMagnitude, AccuracyAgainstMpfr) {
    // Parts whose s stays inside the safe range: the vector path.
    std::vector<double> r = spread<double>(1e-9, 1e9, 20000, true, 1), i = spread<double>(1e-9, 1e9, 20000, true, 2);
    for (std::size_t k = 0; k < r.size(); k += 2) r[k] = -r[k];
    for (std::size_t k = 0; k < i.size(); k += 3) i[k] = -i[k];
    // The lane routine: parts far outside the safe range, subnormals, very different scales.
    // Its head sum of squares is rounded once, so it keeps within 1 ulp rather than 0.5.
    const auto wr = spread<double>(-1e308, 1e308, 5000, true, 3), wi = spread<double>(-1e308, 1e308, 5000, true, 4);
    const std::size_t w = std::min(wr.size(), wi.size());
    const std::vector<double> r2(wr.begin(), wr.begin() + w), i2(wi.begin(), wi.begin() + w);
    for (const auto& b : kBodies) {
        auto rep = error(b.f, r, i);
        EXPECT_LE(rep.max_ulp, b.bound) << b.name << ": " << rep;
        rep = error(b.f, r2, i2);
        EXPECT_LE(rep.max_ulp, std::max(b.bound, 1.0)) << b.name << " wide: " << rep;
    }
}

TEST(VecMagnitude, SpecialPairsAndSafeRange) {
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.name);
        const auto y = mags(b.f, {0, -0.0, -0.0, kInf, kNaN, -kInf, kNaN, kNaN, 3e200, 3e-200, 0, 1e300, 5e-324},
                            {0, 0, -0.0, kNaN, -kInf, 5, 1, kNaN, 4e200, 4e-200, 5e-324, 1e-300, 0});
        for (int k = 0; k < 3; ++k) EXPECT_EQ(qrxs_test::bits(y[k]), 0u) << k;
        for (int k = 3; k < 6; ++k) EXPECT_EQ(y[k], kInf) << k;
        EXPECT_TRUE(std::isnan(y[6]) && std::isnan(y[7]));
        EXPECT_EQ(y[8], 5e200);
        EXPECT_EQ(y[9], 5e-200);
        EXPECT_EQ(y[10], 5e-324);
        EXPECT_EQ(y[11], 1e300);
        EXPECT_EQ(y[12], 5e-324);
        // s just inside and outside the safe range: 2^-67, 2^66 and their neighbours.
        const double a = std::sqrt(0x1p-68), c = std::sqrt(0x1p65);
        const std::vector<double> re = {a, next_down(a), c, next_up(c) * 1.0000006, 0x1p-34, 0x1p33};
        const std::vector<double> im = {a, next_down(a), c, next_up(c) * 1.0000006, 0, 0};
        const auto rep = error(b.f, re, im);
        EXPECT_LE(rep.max_ulp, std::max(b.bound, 1.0)) << rep;
    }
}

// Every length 1..40 at every 8-byte offset, behind and before a guard page: each result as
// in one long call.
TEST(VecMagnitude, LayoutsAndFrame) {
    const auto pool = spread<double>(-1e200, 1e200, 100, true, 5);
    std::vector<double> re(pool.begin(), pool.begin() + 50), im(pool.begin() + 50, pool.begin() + 100);
    im[7] = kInf;
    re[21] = 0;
    im[21] = 0;
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.name);
        const auto ref = mags(b.f, re, im);
        for (qrxs_test::Guard g : {qrxs_test::Guard::After, qrxs_test::Guard::Before})
            for (int len = 1; len <= 40; ++len)
                for (std::size_t off = 0; off < 32; off += 8) {
                    const int start = (len + int(off)) % (51 - len);
                    qrxs_test::Guarded<double> src(2 * len, g, off), dst(len, g, (off + 16) % 32);
                    for (int i = 0; i < len; ++i) {
                        src.set(2 * i, re[start + i]);
                        src.set(2 * i + 1, im[start + i]);
                    }
                    ASSERT_EQ(b.f(src.data(), dst.data(), len), Success);
                    for (int i = 0; i < len; ++i)
                        ASSERT_EQ(qrxs_test::bits(dst.get(i)), qrxs_test::bits(ref[start + i])) << len << " " << off;
                    ASSERT_TRUE(src.slack_intact() && dst.slack_intact());
                }
        check_frame(b.f, 1e300);
    }
}

TEST(VecMagnitude, TableRecord) {
    for (int s = 0; s < 3; ++s) EXPECT_EQ(ownsVecMathTable[12].body[s].magnitude64fc, kBodies[s].f);
}

}  // namespace
