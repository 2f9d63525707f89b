// Double sine-and-cosine bodies: accuracy of both outputs against MPFR on every reduction
// path, the switch points between them, zeros, tiny, infinite and NaN inputs with the warning,
// every length and alignment, and the frame rules.
#include <gtest/gtest.h>

#include "elementary/vec_sincos.h"
#include "elementary/vecmath.h"
#include "vecmath_harness.h"

namespace {

using namespace qrxs;
using namespace vm_test;

constexpr double kInf = std::numeric_limits<double>::infinity();
using SinCosFn = Status (*)(const double*, double*, double*, int);

struct Body {
    const char* name;
    SinCosFn f;
    // Zero is a switch, not a tolerance: check_accuracy then leaves the MPFR comparison and uses
    // abs_bound. As in TableRecord, the rows of kBodies must keep the order of the body[] slots.
    double bound;      // ulp of either result against MPFR; 0: the absolute bound applies
    double abs_bound;  // absolute error of either result against a long-double loop
};
// Std: degree 15 over |r| <= pi/2, within 3 ulp; High: the table and its corrections, within
// 1 ulp; Fast: degree 9, about 7e-9 absolute.
const Body kBodies[] = {{"Std", ownsVecSinCosKernel_64f_Std, 3.0, 0},
                        {"High", ownsVecSinCosKernel_64f_High, 1.0, 0},
                        {"Fast", ownsVecSinCosKernel_64f_Fast, 0, 7e-9}};

struct Out {
    std::vector<double> s, c;
    Status status;
};
// Sizes both outputs to the input before the call and keeps the status, so one run serves the
// value checks and the warning checks.
Out run2(SinCosFn f, const std::vector<double>& x) {
    Out o{std::vector<double>(x.size()), std::vector<double>(x.size()), 0};
    o.status = f(x.data(), o.s.data(), o.c.data(), int(x.size()));
    return o;
}

void check_accuracy(const Body& b, const std::vector<double>& x, const char* what) {
    const Out o = run2(b.f, x);
    if (b.bound == 0) {
        double worst = 0, at = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            const long double xl = x[i];
            // The subtraction is done in long double, because sinl and cosl return that type; the
            // larger of the two errors is narrowed to double afterwards. One figure thus covers
            // both outputs.
            const double e = double(std::max(std::fabs(o.s[i] - sinl(xl)), std::fabs(o.c[i] - cosl(xl))));
            if (!(e <= worst)) worst = e, at = x[i];
        }
        EXPECT_LE(worst, b.abs_bound) << b.name << " " << what << " at x=" << at;
        return;
    }
    // The sine and the cosine are reported in separate passes, so each needs its own counter. Both
    // lambdas rely on being called once per input, in order.
    std::size_t i = 0, k = 0;
    const auto rs = qrxs_test::ulp_report_64f(x, [&](double) { return o.s[i++]; }, mpfr_sin);
    const auto rc = qrxs_test::ulp_report_64f(x, [&](double) { return o.c[k++]; }, mpfr_cos);
    EXPECT_LE(rs.max_ulp, b.bound) << b.name << " sin " << what << ": " << rs;
    EXPECT_LE(rc.max_ulp, b.bound) << b.name << " cos " << what << ": " << rc;
}

TEST(VecSinCos64, AccuracyAgainstMpfr) {
    const auto small = spread<double>(-8, 8, 6000);
    const auto tiny = spread<double>(-1e-3, 1e-3, 2000, true);
    // The ranges are chosen around the switch points tested below: mid passes 65536.0035, big ends
    // just above 2^23 = 8388608, and just_above stops short of 2^30, about 1.0737e9.
    const auto mid = spread<double>(-70000, 70000, 4000);
    const auto big = spread<double>(-8.4e6, 8.4e6, 3000);
    const auto huge = spread<double>(-1.7e308, 1.7e308, 4000, true);
    const auto just_above = spread<double>(8.4e6, 1.07e9, 2000);  // Fast: the five-part reduction
    for (const auto& b : kBodies) {
        check_accuracy(b, small, "small");
        check_accuracy(b, tiny, "tiny");
        check_accuracy(b, mid, "mid");
        check_accuracy(b, big, "big");
        check_accuracy(b, huge, "huge");
        check_accuracy(b, just_above, "above 2^23");
    }
}

TEST(VecSinCos64, SwitchPointsAndSpecialInputs) {
    // These bits are about 65536.0035: the exponent field gives 2^16 and the low bits add 0.0035.
    const double high_edge = f64(0x40F000000E4DB24C);
    const std::vector<double> edges = {0x1p23, next_up(0x1p23), -0x1p23, high_edge, next_up(high_edge),
                                       1.7976931348623157e308, -1.7976931348623157e308, 0x1p30, next_down(0x1p30)};
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.name);
        check_accuracy(b, edges, "edges");
        // The two infinities must raise the warning here, for the NaN-only run at the end of the
        // loop has to return Success.
        const Out o = run2(b.f, {0.0, -0.0, kInf, std::numeric_limits<double>::quiet_NaN(), 1.5, -kInf, 1e-300});
        EXPECT_EQ(o.status, WarnDomain);
        EXPECT_EQ(qrxs_test::bits(o.s[0]), 0u);
        // The sine of -0.0 is -0.0, which == would not tell from +0.0.
        EXPECT_EQ(qrxs_test::bits(o.s[1]), 0x8000000000000000ull);
        EXPECT_EQ(o.c[0], 1.0);
        EXPECT_EQ(o.c[1], 1.0);
        for (int i : {2, 3, 5}) EXPECT_TRUE(std::isnan(o.s[i]) && std::isnan(o.c[i])) << i;
        // Loose enough for Fast, whose absolute bound is 7e-9.
        EXPECT_NEAR(o.s[4], std::sin(1.5), 1e-8);
        EXPECT_EQ(o.s[6], 1e-300);
        EXPECT_EQ(run2(b.f, {std::numeric_limits<double>::quiet_NaN(), 2.0}).status, Success);
    }
    // Tiny x: the cosine is 1 only in High; the polynomials of Std and Fast end just below it.
    EXPECT_EQ(run2(ownsVecSinCosKernel_64f_High, {1e-20}).c[0], 1.0);
    // This is 1 - 2^-53, the double just below 1; the Fast value on the next line lies 16 such
    // steps below 1.
    EXPECT_EQ(run2(ownsVecSinCosKernel_64f_Std, {1e-20}).c[0], 0.9999999999999999);
    EXPECT_EQ(run2(ownsVecSinCosKernel_64f_Fast, {1e-20}).c[0], 0.9999999999999982);
}

TEST(VecSinCos64, LayoutsAndFrame) {
    std::vector<double> pool = spread<double>(-1e7, 1e7, 60, true, 3);
    pool[4] = kInf;
    pool[13] = 1e300;
    pool[30] = std::numeric_limits<double>::quiet_NaN();
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.name);
        const Out ref = run2(b.f, pool);
        for (qrxs_test::Guard g : {qrxs_test::Guard::After, qrxs_test::Guard::Before})
            for (int len = 1; len <= 40; ++len)
                for (std::size_t off = 0; off < 32; off += 8) {
                    // The modulus keeps start + len within the 60 pool elements. For len = 40 and
                    // off = 24, 144 % 21 = 18, and the run ends at 58.
                    const int start = (len * 3 + int(off)) % (61 - len);
                    // The three buffers get different offsets: off = 8 places the sines at 16 and
                    // the cosines at 0, so a body cannot count on shared alignment.
                    qrxs_test::Guarded<double> src(len, g, off), s(len, g, (off + 8) % 32), c(len, g, (off + 24) % 32);
                    for (int i = 0; i < len; ++i) src.set(i, pool[start + i]);
                    // Some runs contain the infinity and return a warning, others return Success;
                    // the check accepts both and rejects the error codes.
                    ASSERT_GE(b.f(src.data(), s.data(), c.data(), len), 0);
                    for (int i = 0; i < len; ++i) {
                        ASSERT_EQ(qrxs_test::bits(s.get(i)), qrxs_test::bits(ref.s[start + i])) << len << " " << i;
                        ASSERT_EQ(qrxs_test::bits(c.get(i)), qrxs_test::bits(ref.c[start + i])) << len << " " << i;
                    }
                    // In place: the sine over its source.
                    ASSERT_GE(b.f(src.data(), src.data(), c.data(), len), 0);
                    // The source is overwritten by now, which is harmless because the next pass
                    // builds new buffers. The values must match the separate-output run bit for
                    // bit.
                    for (int i = 0; i < len; ++i) ASSERT_EQ(qrxs_test::bits(src.get(i)), qrxs_test::bits(ref.s[start + i]));
                    ASSERT_TRUE(src.slack_intact() && s.slack_intact() && c.slack_intact());
                }
        double x[2] = {1, 2}, y[2], z[2];
        // All pointers are null as well, so ErrSize shows that the length is tested before them.
        EXPECT_EQ(b.f(nullptr, nullptr, nullptr, 0), ErrSize);
        EXPECT_EQ(b.f(x, y, nullptr, 2), ErrNullPtr);
        EXPECT_EQ(b.f(x, nullptr, z, 2), ErrNullPtr);
        thread_local SinCosFn fn;
        fn = b.f;
        // check_frame drives a function with one output, so the cosines land here. The array holds
        // three elements, and the length passed through the lambda must not exceed that.
        thread_local double other[3];
        check_frame<double>([](const double* s, double* d, int n) { return fn(s, d, other, n); }, kInf);
    }
}

TEST(VecSinCos64, TableRecord) {
    for (int s = 0; s < 3; ++s) EXPECT_EQ(ownsVecMathTable[8].body[s].sincos64f, kBodies[s].f);
}

}  // namespace
