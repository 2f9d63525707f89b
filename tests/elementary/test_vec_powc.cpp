// Power bodies with a constant exponent: accuracy against MPFR, the exact shortcuts, the
// special lanes and their warning, the worked values, every length and alignment, the frame.
#include <gtest/gtest.h>

#include "elementary/vec_powc.h"
#include "elementary/vecmath.h"
#include "vecmath_harness.h"

namespace {

using namespace qrxs;
using namespace vm_test;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
using PowFn = Status (*)(const double*, double, double*, int);

// The rows of kBodies follow the order of the record's body[] slots, because TableRecord compares
// the two index by index. A bound below 2 also marks a level held to exact roots in
// SpecialLanesAndWarnings.
struct Body {
    const char* name;
    PowFn f;
    double bound;  // ulp
};
// High within about 0.51 ulp, Std about 1; Fast 1.5e-8 relative (up to 1.4e8 ulp).
const Body kBodies[] = {{"Std", ownsVecPowCKernel_64f_Std, 1.0},
                        {"High", ownsVecPowCKernel_64f_High, 0.52},
                        {"Fast", ownsVecPowCKernel_64f_Fast, 1.4e8}};

// Passes the whole vector in one call, so ordinary and special elements share chunks. The status
// is dropped when st is null, so callers that expect a warning must ask for it.
std::vector<double> apply(PowFn f, const std::vector<double>& x, double c, Status* st = nullptr) {
    std::vector<double> y(x.size());
    const Status s = f(x.data(), c, y.data(), int(x.size()));
    if (st) *st = s;
    return y;
}
double one_pow(PowFn f, double x, double c, Status* st = nullptr) { return apply(f, {x}, c, st)[0]; }

TEST(VecPowC, AccuracyAgainstMpfr) {
    const std::vector<double> x = spread<double>(1e-300, 1e300, 4000, true);
    const std::vector<double> near = spread<double>(0.5, 2, 2000);
    for (const auto& b : kBodies) {
        // 0.1 * 3 rounds to 0.30000000000000004, the next double above 0.3, so two neighbouring
        // exponents are covered.
        for (double c : {0.3, -1.7, 2.5, 1e-3, 7.25, -0.5, 0.1 * 3}) {
            for (const auto* xs : {&x, &near}) {
                std::vector<double> xv, cv;
                for (double v : *xs) {
                    // Keep the results inside the double range: the scalar routine answers the rest.
                    if (std::fabs(c * std::log2(v)) < 1000) {
                        // For c = 7.25 this keeps |log2 v| below about 137.9, while for c = 0.3
                        // the whole pool passes, since 0.3 * 996.6 is about 299. Base and exponent
                        // are pushed together so that xv[i] and cv[i] stay a pair.
                        xv.push_back(v);
                        cv.push_back(c);
                    }
                }
                const std::vector<double> y = apply(b.f, xv, c);
                std::size_t i = 0;
                // The lambda ignores its arguments and hands out the stored results one by one.
                // That is right only while the report asks once per pair, in input order.
                const auto rep = qrxs_test::ulp_report_64f(
                    xv, cv, [&](double, double) { return y[i++]; }, mpfr_pow);
                EXPECT_LE(rep.max_ulp, b.bound) << b.name << " c=" << c << ": " << rep;
            }
        }
    }
}

TEST(VecPowC, ShortcutExponents) {
    // The first element is a signalling NaN. Arithmetic on it would set the quiet bit, so the
    // exponent 1 has to copy bits to pass the comparison below.
    const std::vector<double> x = {f64(0x7FF0000000000001), -0.0, -3, 1.1, 1e200, kNaN, -kInf, 5e-324};
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.name);
        Status st;
        auto y = apply(b.f, x, 1.0, &st);
        EXPECT_EQ(st, Success);
        // Bits are compared because a NaN differs from itself and -0.0 equals 0.0 under ==.
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(qrxs_test::bits(y[i]), qrxs_test::bits(x[i])) << i;
        // Squaring turns -0.0 into +0.0, and 1e200 overflows to infinity while the status stays
        // Success.
        y = apply(b.f, x, 2.0, &st);
        EXPECT_EQ(st, Success);
        EXPECT_EQ(qrxs_test::bits(y[1]), 0u);
        EXPECT_EQ(y[2], 9.0);
        EXPECT_EQ(y[4], kInf);
        EXPECT_TRUE(std::isnan(y[5]));
        double in = 1.1, out;
        // A zero length gives ErrSize. The null checks are tried with exponent 2 and with 0.5, so
        // both a shortcut and a general exponent must make them.
        EXPECT_EQ(b.f(&in, 2.0, &out, 0), ErrSize);
        EXPECT_EQ(b.f(&in, 2.0, nullptr, 1), ErrNullPtr);
        EXPECT_EQ(b.f(nullptr, 0.5, &out, 1), ErrNullPtr);
    }
    // Three rounded products by 1.1 give 1.2100000000000002, 1.3310000000000004 and
    // 1.4641000000000006, one ulp above the correctly rounded 1.4641000000000004 that High must
    // return.
    EXPECT_EQ(one_pow(ownsVecPowCKernel_64f_Std, 1.1, 4.0), 1.4641000000000006);
    EXPECT_EQ(one_pow(ownsVecPowCKernel_64f_Fast, 1.1, 4.0), 1.4641000000000006);
    EXPECT_EQ(one_pow(ownsVecPowCKernel_64f_High, 1.1, 4.0), 1.4641000000000004);
    Status st;
    EXPECT_EQ(one_pow(ownsVecPowCKernel_64f_High, -2.0, 3.0, &st), -8.0);  // general path, scalar routine
    EXPECT_EQ(st, Success);
    EXPECT_EQ(one_pow(ownsVecPowCKernel_64f_Std, -2.0, 3.0, &st), -8.0);
}

TEST(VecPowC, SpecialLanesAndWarnings) {
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.name);
        Status st;
        // Fast may be off by 1.4e8 ulp, so an exact root cannot be asked of it.
        if (b.bound < 2) {
            EXPECT_EQ(one_pow(b.f, 4.0, 0.5), 2.0);
        }
        EXPECT_TRUE(std::isnan(one_pow(b.f, -4.0, 0.5, &st)));
        EXPECT_EQ(st, WarnDomain);
        EXPECT_EQ(one_pow(b.f, 0.0, -1.0, &st), kInf);
        EXPECT_EQ(st, WarnDomain);
        // The exponent -1 is an odd integer, so the pole keeps the sign of the zero.
        EXPECT_EQ(one_pow(b.f, -0.0, -1.0, &st), -kInf);
        EXPECT_EQ(st, WarnDomain);
        auto y = apply(b.f, {kNaN, 0.0, kInf, -kInf, 3.0}, 0.0, &st);
        for (double v : y) EXPECT_EQ(v, 1.0);
        EXPECT_EQ(st, Success);
        y = apply(b.f, {1.0, 2.0, 0.5}, kNaN, &st);
        EXPECT_EQ(y[0], 1.0);
        EXPECT_TRUE(std::isnan(y[1]) && std::isnan(y[2]));
        EXPECT_EQ(st, Success);
        // 0.5 shrinks to 0, 2 grows to infinity, and -1 to an infinite power is 1 by the C rules
        // for pow.
        y = apply(b.f, {0.5, 2.0, -1.0}, kInf, &st);
        EXPECT_EQ(y[0], 0.0);
        EXPECT_EQ(y[1], kInf);
        EXPECT_EQ(y[2], 1.0);
        EXPECT_EQ(st, Success);
        // Silent overflow and underflow.
        y = apply(b.f, {2.0, 2.0, 0.5}, 1100.0, &st);
        // 2^1100 lies above the double range, which ends below 2^1024, and 2^-1100 lies below the
        // smallest subnormal, 2^-1074.
        EXPECT_EQ(y[0], kInf);
        EXPECT_EQ(y[2], 0.0);
        EXPECT_EQ(st, Success);
        // Huge exponents hand the fill lanes of a chunk to the routine too: nothing else moves.
        for (double c : {0x1p1017, -0x1p1020, 3e6}) {
            qrxs_test::Guarded<double> src(3), dst(3);
            for (int i = 0; i < 3; ++i) src.set(i, 1.0 + i);
            EXPECT_EQ(b.f(src.data(), c, dst.data(), 3), Success);
            EXPECT_EQ(dst.get(0), 1.0);
            EXPECT_TRUE(dst.slack_intact());
        }
        // The status stands for the last warned element.
        std::vector<double> v(21, 2.0);
        // With the exponent -0.5, -1 gives NaN and 0 gives infinity; both are domain warnings.
        v[4] = -1;
        v[17] = 0;
        y = apply(b.f, v, -0.5, &st);
        EXPECT_EQ(st, WarnDomain);
        EXPECT_TRUE(std::isnan(y[4]));
        EXPECT_EQ(y[17], kInf);
    }
}

TEST(VecPowC, HighWorkedValues) {
    const PowFn h = ownsVecPowCKernel_64f_High;
    EXPECT_EQ(one_pow(h, 2.0, 1022.0), 0x1p1022);
    EXPECT_EQ(one_pow(h, 2.0, 1021.99), 4.463188903326141e307);
    EXPECT_EQ(one_pow(h, 2.0, 1024.0), kInf);
    EXPECT_EQ(one_pow(h, 2.0, -1074.0), f64(1));
    // 2^-1075 is halfway between 0 and the smallest subnormal, and the tie goes to the even
    // neighbour, 0.
    EXPECT_EQ(one_pow(h, 2.0, -1075.0), 0.0);
    double x = 10.0;
    EXPECT_EQ(h(&x, 0.3, &x, 1), Success);
    EXPECT_EQ(x, 1.9952623149688795);
}

TEST(VecPowC, LayoutsAndFrame) {
    std::vector<double> p = spread<double>(1e-5, 1e5, 120, true, 6);
    p[3] = -2.5;
    p[29] = 0;
    p[30] = kInf;
    p[77] = kNaN;
    for (const auto& b : kBodies) {
        for (double c : {0.37, 3.0, -2.0}) {
            SCOPED_TRACE(std::string(b.name) + " c=" + std::to_string(c));
            const double cc = c;
            thread_local PowFn fn;
            thread_local double cv;
            // Assigned apart from the declarations, since an initializer on a thread_local runs
            // once per thread and would freeze the first body and exponent. The lambda can then
            // read both without a capture.
            fn = b.f;
            cv = cc;
            Unary<double> u = [](const double* s, double* d, int n) { return fn(s, cv, d, n); };
            check_layouts(u, p);
            check_frame(u, -3.0);
        }
    }
}

TEST(VecPowC, TableRecord) {
    for (int s = 0; s < 3; ++s) EXPECT_EQ(ownsVecMathTable[5].body[s].powc64f, kBodies[s].f);
}

}  // namespace
