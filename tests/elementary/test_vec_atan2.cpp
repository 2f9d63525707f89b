// Single two-argument arctangent bodies: accuracy against MPFR on the vector path and in the
// lane routine, the zero, infinity and NaN rules, worked values, every length and alignment of
// both sources, in place on either source, and the frame rules.
#include <gtest/gtest.h>

#include "elementary/vec_atan2.h"
#include "elementary/vecmath.h"
#include "vecmath_harness.h"

namespace {

using namespace qrxs;
using namespace vm_test;

constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr float kNaNF = std::numeric_limits<float>::quiet_NaN();
using Atan2Fn = Status (*)(const float*, const float*, float*, int);

// A zero bound selects the other measure: worst receives bound as its ulp limit, and zero there
// makes it report radians. Fast is the body that uses this.
struct Body {
    const char* name;
    Atan2Fn f;
    double bound;      // ulp; 0: the absolute bound applies
    double abs_bound;  // radians
};
// The order Std, High, Fast must match the body index of the function table, since TableRecord
// compares entry s with body[s].
const Body kBodies[] = {{"Std", ownsVecArctan2Kernel_32f_Std, 4.0, 0},
                        {"High", ownsVecArctan2Kernel_32f_High, 1.0, 0},
                        {"Fast", ownsVecArctan2Kernel_32f_Fast, 0, 1.8e-4}};

// The length comes from y alone, so x must hold at least as many elements. The status is dropped
// unless st is given.
std::vector<float> run2(Atan2Fn f, const std::vector<float>& y, const std::vector<float>& x, Status* st = nullptr) {
    std::vector<float> r(y.size());
    const Status s = f(y.data(), x.data(), r.data(), int(y.size()));
    if (st) *st = s;
    return r;
}

// Worst error in ulp (or radians for an absolute bound) against MPFR.
double worst(const Body& b, const std::vector<float>& y, const std::vector<float>& x, double ulp_bound,
             std::string& where) {
    const auto r = run2(b.f, y, x);
    qrxs_test::MpfrValue exact;
    double w = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
        qrxs_test::mpfr_eval(exact, mpfr_atan2, y[i], x[i]);
        // The unit follows the ulp_bound argument, not b.bound, so a caller can ask for ulp even
        // for a body whose own bound is in radians.
        const double e = ulp_bound > 0 ? qrxs_test::ulp_error_32f(r[i], exact.get())
                                       : std::fabs(double(r[i]) - mpfr_get_d(exact.get(), MPFR_RNDN));
        if (!(e <= w)) {
            w = e;
            where = "y=" + std::to_string(y[i]) + " x=" + std::to_string(x[i]);
        }
    }
    return w;
}

TEST(VecArctan2, AccuracyAgainstMpfr) {
    // Vector path: magnitudes inside [2^-125, 2^123), every quadrant.
    const auto y = spread<float>(-1e30, 1e30, 20000, true, 1), x = spread<float>(-1e30, 1e30, 20000, true, 2);
    // Both lists are cut to the shorter length so that y and x pair up index by index and run2
    // never reads past x.
    const std::size_t n = std::min(y.size(), x.size());
    std::vector<float> yv(y.begin(), y.begin() + n), xv(x.begin(), x.begin() + n);
    // Near the diagonal and the axes, where the regions and the swap change.
    for (float v : spread<float>(-3, 3, 4000, false, 3)) {
        // Each v is used as y over 1 and as x under 1. For v = 0.5 the larger operand is x in the
        // first pair and y in the second, so both sides of the swap are covered.
        yv.push_back(v);
        xv.push_back(1.0f);
        yv.push_back(1.0f);
        xv.push_back(v);
    }
    // The lane routine: denormal and huge operands.
    const auto ty = spread<float>(-3.4e38f, 3.4e38f, 6000, true, 4), tx = spread<float>(-3.4e38f, 3.4e38f, 6000, true, 5);
    const std::size_t m = std::min(ty.size(), tx.size());
    const std::vector<float> tyv(ty.begin(), ty.begin() + m), txv(tx.begin(), tx.begin() + m);
    for (const auto& b : kBodies) {
        std::string where;
        const double limit = b.bound > 0 ? b.bound : b.abs_bound;
        EXPECT_LE(worst(b, yv, xv, b.bound, where), limit) << b.name << " at " << where;
        // Every lane with a tiny or huge part is rounded once from double: within half an ulp
        // (and a hair).
        std::vector<float> sy, sx;
        for (std::size_t i = 0; i < m; ++i) {
            const float ay = std::fabs(tyv[i]), ax = std::fabs(txv[i]);
            // One operand out of range is enough to pick the pair: y = 1 with x = 1e38 counts,
            // because 2^123 is about 1.06e37. The upper bound is exclusive for the vector path,
            // hence >= here.
            if (ay < 0x1p-125f || ax < 0x1p-125f || ay >= 0x1p123f || ax >= 0x1p123f) {
                sy.push_back(tyv[i]);
                sx.push_back(txv[i]);
            }
        }
        // Guards against a selection so small that the half-ulp check below would prove little.
        ASSERT_GT(sy.size(), 300u);
        // Passing 1 instead of b.bound makes worst measure in ulp for Fast too, as the same tight
        // limit holds for all three bodies.
        EXPECT_LE(worst(b, sy, sx, 1, where), 0.501) << b.name << " lane routine at " << where;
    }
}

TEST(VecArctan2, ZerosInfinitiesNaNsAndWorkedValues) {
    const float pi = f32(0x40490FDB), hp = f32(0x3FC90FDB);
    struct C {
        float y, x;
        uint32_t r;
    };
    // Results are given as bits so that -0 and +0 differ. The sign of y gives the sign of the
    // result and the sign of x picks the half plane: (inf, -inf) gives 3pi/4, and (0, -0) gives
    // pi.
    const C cases[] = {{0, 0, 0},           {-0.0f, 0, 0x80000000}, {0, -0.0f, 0x40490FDB}, {-0.0f, -0.0f, 0xC0490FDB},
                       {0, 5, 0},           {-0.0f, kInfF, 0x80000000}, {0, -3, 0x40490FDB}, {-0.0f, -kInfF, 0xC0490FDB},
                       {2, 0, 0x3FC90FDB},  {-kInfF, -0.0f, 0xBFC90FDB}, {kInfF, kInfF, 0x3F490FDB},
                       {-kInfF, kInfF, 0xBF490FDB}, {kInfF, -kInfF, 0x4016CBE4}, {-kInfF, -kInfF, 0xC016CBE4},
                       {kInfF, 7, 0x3FC90FDB}, {-3, kInfF, 0x80000000}, {3, -kInfF, 0x40490FDB},
                       {3e38f, 3e38f, 0x3F490FDB}, {1e-30f, -1, 0x40490FDB}, {-0.0f, 1, 0x80000000}};
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.name);
        for (const auto& c : cases) {
            Status st;
            const float r = run2(b.f, {c.y}, {c.x}, &st)[0];
            EXPECT_EQ(qrxs_test::bits(r), c.r) << c.y << ", " << c.x;
            EXPECT_EQ(st, Success);
        }
        EXPECT_EQ(run2(b.f, {1e-40f}, {1})[0], 1e-40f);
        // The lanes hold a NaN in y, in x and in both. In the last one the payloads and signs
        // differ, so the bits show which operand came through.
        const auto r = run2(b.f, {kNaNF, 1, f32(0x7FC00123)}, {1, kNaNF, f32(0xFFC00456)});
        EXPECT_TRUE(std::isnan(r[0]) && std::isnan(r[1]));
        EXPECT_EQ(qrxs_test::bits(r[2]), 0x7FC00123u);  // y's payload
        const float m = run2(b.f, {-1}, {-1})[0];
        // The tolerance has to admit Fast, whose error may reach 1.8e-4 radians.
        EXPECT_NEAR(m, -3 * pi / 4, 2e-4);
        (void)hp;
    }
    // Pins the exact last bit, which the 4 ulp bound would let drift: Std ends one step below the
    // rounded pi/4 that High returns.
    EXPECT_EQ(qrxs_test::bits(run2(ownsVecArctan2Kernel_32f_Std, {1}, {1})[0]), 0x3F490FDAu);
    EXPECT_EQ(qrxs_test::bits(run2(ownsVecArctan2Kernel_32f_High, {1}, {1})[0]), 0x3F490FDBu);
}

TEST(VecArctan2, LayoutsAndFrame) {
    std::vector<float> py = spread<float>(-1e6, 1e6, 100, true, 7), px = spread<float>(-1e6, 1e6, 100, true, 8);
    // Special values are scattered among ordinary ones so that windows mix both kinds of lane.
    py[3] = 0;
    px[9] = -kInfF;
    py[40] = 1e-42f;
    px[41] = kNaNF;
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.name);
        // One long run is the reference. Every window must match it bit for bit, so a result may
        // not depend on its position, length or alignment.
        const auto ref = run2(b.f, py, px);
        for (qrxs_test::Guard g : {qrxs_test::Guard::After, qrxs_test::Guard::Before})
            for (int len = 1; len <= 40; ++len)
                for (std::size_t off = 0; off < 32; off += 4) {
                    // Varies the window while keeping start + len within 100: len 40 and off 28
                    // give 228 % 61 = 45, ending at 85.
                    const int start = (len * 5 + int(off)) % (101 - len);
                    // The three offsets always differ; at off 28, x gets 8 and d gets 16.
                    qrxs_test::Guarded<float> y(len, g, off), x(len, g, (off + 12) % 32), d(len, g, (off + 20) % 32);
                    for (int i = 0; i < len; ++i) {
                        y.set(i, py[start + i]);
                        x.set(i, px[start + i]);
                    }
                    ASSERT_EQ(b.f(y.data(), x.data(), d.data(), len), Success);
                    for (int i = 0; i < len; ++i) ASSERT_EQ(qrxs_test::bits(d.get(i)), qrxs_test::bits(ref[start + i]));
                    // This has to follow the separate-destination call, because it overwrites x.
                    ASSERT_EQ(b.f(y.data(), x.data(), x.data(), len), Success);  // in place over x
                    for (int i = 0; i < len; ++i) ASSERT_EQ(qrxs_test::bits(x.get(i)), qrxs_test::bits(ref[start + i]));
                    ASSERT_TRUE(y.slack_intact() && x.slack_intact() && d.slack_intact());
                }
        float a[2] = {1, 2}, r[2];
        // With both faults present the size error wins over the null pointer error.
        EXPECT_EQ(b.f(nullptr, nullptr, nullptr, 0), ErrSize);
        EXPECT_EQ(b.f(a, nullptr, r, 5), ErrNullPtr);
        thread_local Atan2Fn fn;
        // Assigned apart from the declaration, since a thread_local initializer would run once and
        // keep the first body. The lambda below captures nothing and reaches the body through fn;
        // ones limits it to n of 3.
        fn = b.f;
        thread_local float ones[3] = {1, 1, 1};
        check_frame<float>([](const float* s, float* d, int n) { return fn(s, ones, d, n); }, kInfF);
    }
}

// Under the caller's denormals-are-zero mode the lane routine sees a denormal as a zero.
TEST(VecArctan2, DenormalsAreZeroMode) {
    // 0x1F80 is the default MXCSR with exceptions masked, and 0x40 is the denormals-are-zero bit.
    qrxs_test::ScopedMxcsr daz(0x1F80 | 0x40);
    for (const auto& b : kBodies) {
        // Compared as integer bits, because in this mode a float comparison would take a leftover
        // denormal for zero.
        EXPECT_EQ(qrxs_test::bits(run2(b.f, {1e-40f}, {1})[0]), 0u) << b.name;
        // The denormal becomes -0, not +0, so with a negative x the result is -pi.
        EXPECT_EQ(qrxs_test::bits(run2(b.f, {-1e-40f}, {-1})[0]), 0xC0490FDBu) << b.name;
    }
}

TEST(VecArctan2, TableRecord) {
    for (int s = 0; s < 3; ++s) EXPECT_EQ(ownsVecMathTable[13].body[s].twoarg32f, kBodies[s].f);
}

}  // namespace
