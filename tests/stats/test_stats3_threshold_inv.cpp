// Inverse thresholds: 32f bit for bit against a scalar model of its address-fixed groups on the
// processor's own reciprocal estimate (and within 2^-20 of the true reciprocal); 64f, 32fc and
// 64fc against long-double reciprocals within their bounds; worked values and special elements;
// the level-zero warning; in place equal to out of place; the caller's MXCSR (denormals-are-zero
// bit included) and x87 control word after the call; validation; guarded buffers.
#include <immintrin.h>

#include "stats3_harness.h"
#include "support/fpstate.h"
#include "support/ulp.h"

namespace {

using namespace stats3_test;
using qrxs_test::bits;

// ---- 32f --------------------------------------------------------------------------------------

float divisor(float x, float level) {
    // Either sign of zero compares equal to 0.0f, so level -0.0 also switches the clamp off and
    // hands x on unchanged, with its zeros, infinities and NaNs.
    if (level == 0.0f) return x;
    const float ax = std::fabs(x);
    // The magnitude is raised to the level and the sign of x is put back: x = -0.25 at level 0.5
    // gives the divisor -0.5 and the reciprocal -2. The sign bit of a zero is carried over the
    // same way, so -0.0 at level 2 gives -2.
    return std::copysign(ax > level ? ax : level, x);  // a NaN |x| gives the level
}
// RCPSS promises only a relative error of at most 1.5 * 2^-12, and its exact bits differ between
// processors. Running the same instruction here, instead of using stored values, lets the tests
// compare bit for bit on the machine at hand.
float rcp_estimate(float y) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(y))); }
// Zero, subnormal, from 2^126 on, infinite or NaN: the estimate is not valid there.
bool outside_estimate(float y) {
    // With the sign bit cleared, float bit patterns order like their magnitudes, and infinity and
    // NaN come above the finite values.
    const uint32_t a = bits(y) & 0x7FFFFFFF;
    // 0x00800000 is the smallest normal float and 0x7E7FFFFF the last one below 2^126, so two
    // integer comparisons settle all the cases.
    return a < 0x00800000 || a > 0x7E7FFFFF;
}

// Head one element when bit 2 of the destination is set, then a pair when bit 3 is; blocks
// of eight; then four, two, one. A block of eight with an invalid estimate, and any group at
// level zero, is divided as a whole; a partial group with a level divides only such elements.
std::vector<float> model32f(const std::vector<float>& x, uintptr_t dst, float level) {
    const size_t n = x.size();
    std::vector<float> r(n);
    // Fills r[i] to r[i + m - 1] as one group. It does not check the range itself, so each call
    // below first makes sure that m elements are left.
    auto run = [&](size_t i, size_t m) {
        bool any = false;
        // The whole group is scanned before a result is formed, because one unsuitable divisor can
        // change how its neighbours are computed.
        for (size_t j = 0; j < m; ++j) any = any || outside_estimate(divisor(x[i + j], level));
        for (size_t j = 0; j < m; ++j) {
            const float y = divisor(x[i + j], level);
            // One Newton step, r0 * (2 - y * r0), roughly squares the relative error of the
            // estimate, from about 2^-11.4 to about 2^-22.8. Each operation is rounded by itself;
            // fusing or reordering them would change low bits and break the exact comparison.
            const float r0 = rcp_estimate(y), t = y * r0, u = 2.0f - t, est = r0 * u;
            // At level 0.5 a divisor of 3e38 in a block of eight sends all eight through division.
            // In a group of four only that element is divided and its three neighbours keep the
            // refined estimate.
            const bool divide = (any && (m == 8 || level == 0.0f)) || outside_estimate(y);
            r[i + j] = divide ? 1.0f / y : est;
        }
    };
    size_t i = 0;
    // The pair bit is read after the possible single element. For a float-aligned address, 4 mod
    // 16 gives one = 1 and two = 1, 12 mod 16 gives one = 1 and two = 0, and 8 mod 16 gives only
    // the pair; a long enough vector then continues at a multiple of 16.
    const size_t one = (dst >> 2) & 1, two = ((dst + 4 * one) >> 3) & 1;
    // A head group that does not fit is skipped and its elements fall to the tail: n = 2 at 4 mod
    // 16 gives one element here and one more from the tail loop, not a pair.
    if (one && n - i >= 1) {
        run(i, 1), i += 1;
        if (two && n - i >= 2) run(i, 2), i += 2;
    } else if (!one && two && n - i >= 2) {
        run(i, 2), i += 2;
    }
    // n - i is unsigned, so the test relies on i never passing n; each step checks the room left
    // before it advances.
    for (; n - i >= 8; i += 8) run(i, 8);
    // Fewer than eight elements are left here, so each size is needed at most once: seven split as
    // 4, 2 and 1. Halving 1 gives 0 and ends the loop.
    for (size_t m = 4; m >= 1; m /= 2)
        if (n - i >= m) run(i, m), i += m;
    return r;
}

// The expected value b alone decides whether a NaN is accepted, and then any NaN will do.
bool same_or_nan(float a, float b) { return std::isnan(b) ? std::isnan(a) : same_bits(a, b); }

TEST(ThresholdInverse, Real32fMatchesGroupModel) {
    Arena sa(4200 * 4 + 64), da(4200 * 4 + 64);
    uint32_t seed = 5;
    for (float level : {0.0f, -0.0f, 0.5f, 2.0f, 1e-3f, 1e30f}) {
        // The list sits around the limits of the estimate: 0x1p126f is the first magnitude outside
        // it, 1e-39f is subnormal, and plus and minus the level hit the equal case. The positive
        // levels lift 1e-39f to the level, so it becomes a divisor only at level zero.
        Gen<float> g(++seed, {level, -level, 0.25f, 3e38f, -1e38f, 1e-39f, 0x1p126f});
        size_t round = 0;
        for (size_t n : lengths()) {
            ++round;
            std::vector<float> x(n);
            for (auto& v : x) v = g();
            // The source offset is odd in every other round, so elements are stored and read
            // through put and get and not through a float pointer.
            float* s = sa.place<float>(n, (round * 4 + round % 2) % 36);
            float* d = da.place<float>(n, (round * 4 + 8) % 36);
            for (size_t i = 0; i < n; ++i) put(s, i, x[i]);
            bool has_zero = false;
            for (float v : x) has_zero = has_zero || v == 0.0f;
            // The warning hangs on a zero element, not on an infinite result. At level zero the
            // reciprocal of 1e-39f also overflows to infinity, yet that element alone must not
            // warn.
            const qrxsStatus want_status = level == 0.0f && has_zero ? qrxsWarnDivByZero : qrxsSuccess;
            ASSERT_EQ(qrxsThreshold_LTInv_32f(s, d, int(n), level), want_status) << "n " << n;
            const auto want = model32f(x, reinterpret_cast<uintptr_t>(d), level);
            for (size_t i = 0; i < n; ++i) {
                const float got = get(d, i), y = divisor(x[i], level);
                ASSERT_TRUE(same_or_nan(got, want[i])) << "level " << level << " n " << n << " i " << i << " x "
                                                       << show(x[i]) << " got " << show(got) << " want " << show(want[i]);
                if (!outside_estimate(y)) {
                    // The product of two floats is exact in double, so the bound measures the
                    // error of the result and not of the check.
                    ASSERT_LE(std::fabs(double(got) * double(y) - 1.0), 0x1p-20) << show(x[i]);
                }
            }
            ASSERT_TRUE(da.intact());
            // In place the destination is s, whose offset differs from that of d, so the groups
            // and with them the low bits may change. The model runs again from x, the copy that
            // the call cannot overwrite.
            const auto want_ip = model32f(x, reinterpret_cast<uintptr_t>(s), level);
            ASSERT_EQ(qrxsThreshold_LTInv_32f_I(s, int(n), level), want_status);
            for (size_t i = 0; i < n; ++i) ASSERT_TRUE(same_or_nan(get(s, i), want_ip[i])) << "in place n " << n << " i " << i;
            ASSERT_TRUE(sa.intact());
        }
    }
}

// ---- 64f --------------------------------------------------------------------------------------

double divisor(double x, double level) {
    if (level == 0.0) return x;
    const double ax = std::fabs(x);
    return std::copysign(ax > level ? ax : level, x);
}

TEST(ThresholdInverse, Real64fWithinFewUlp) {
    Arena sa(4200 * 8 + 64), da(4200 * 8 + 64);
    uint32_t seed = 55;
    // In numbers, 1e-160 squared is 1e-320, a subnormal that has lost digits, and 1e160 squared
    // overflows. The reciprocal of 1e-310 overflows to infinity at level zero, while level 1e-300
    // lifts that element and gives 1e300.
    for (double level : {0.0, -0.0, 0.5, 3.0, 1e-300}) {
        // 1e-160 and 1e160 make two- and four-fold products leave the range in some groups.
        Gen<double> g(++seed, {level, -level, 1e-160, -1e160, 1e300, 1e-300, 1e-310, 7.0});
        size_t round = 0;
        for (size_t n : lengths()) {
            ++round;
            std::vector<double> x(n);
            for (auto& v : x) v = g();
            double* s = sa.place<double>(n, (round * 8) % 40);
            double* d = da.place<double>(n, (round * 8 + 8) % 40);
            for (size_t i = 0; i < n; ++i) put(s, i, x[i]);
            bool has_zero = false;
            for (double v : x) has_zero = has_zero || v == 0.0;
            const qrxsStatus want_status = level == 0.0 && has_zero ? qrxsWarnDivByZero : qrxsSuccess;
            ASSERT_EQ(qrxsThreshold_LTInv_64f(s, d, int(n), level), want_status);
            std::vector<double> got(n);
            for (size_t i = 0; i < n; ++i) {
                got[i] = get(d, i);
                const double y = divisor(x[i], level), want = double(1.0L / (long double)y);
                if (n == 1) {
                    ASSERT_TRUE(same_bits(got[i], 1.0 / y)) << show(x[i]);  // a lone element is divided
                }
                ASSERT_LE(qrxs_test::ulp_distance(got[i], want), std::fabs(want) < 0x1p-1022 ? 1 : 4)
                    << "level " << level << " n " << n << " i " << i << " x " << show(x[i]) << " got " << show(got[i]);
            }
            ASSERT_TRUE(da.intact());
            ASSERT_EQ(qrxsThreshold_LTInv_64f_I(s, int(n), level), want_status);
            // Same address parity: in place groups as out of place when both lie alike mod 16.
            if ((reinterpret_cast<uintptr_t>(s) & 15) == (reinterpret_cast<uintptr_t>(d) & 15)) {
                for (size_t i = 0; i < n; ++i) ASSERT_TRUE(same_bits(get(s, i), got[i])) << "in place i " << i;
            }
            ASSERT_TRUE(sa.intact());
        }
    }
}

TEST(ThresholdInverse, RealWorkedValues) {
    struct Case {
        double x, level, want;
    };
    const Case cases[] = {
        {0.0, 0.5, 2.0},   {-0.25, 0.5, -2.0}, {4.0, 0.5, 0.25},  {0.5, 2.0, 0.5},   {-0.5, 2.0, -0.5},
        {4.0, 2.0, 0.25},  {0.0, 2.0, 0.5},    {-0.0, 2.0, -0.5}, {NAN, 2.0, 0.5},   {-NAN, 2.0, -0.5},
        {INFINITY, 2.0, 0.0}, {-INFINITY, 0.0, -0.0}, {0.0, 0.0, INFINITY}, {-0.0, 0.0, -INFINITY},
    };
    for (const Case& c : cases) {
        const float xf = float(c.x);
        float rf;
        double rd;
        const qrxsStatus want = c.level == 0.0 && c.x == 0.0 ? qrxsWarnDivByZero : qrxsSuccess;
        ASSERT_EQ(qrxsThreshold_LTInv_32f(&xf, &rf, 1, float(c.level)), want);
        ASSERT_EQ(qrxsThreshold_LTInv_64f(&c.x, &rd, 1, c.level), want);
        // The sign is checked by itself because 0.0 == -0.0 would let a reciprocal of -infinity
        // with the wrong sign pass.
        EXPECT_EQ(std::signbit(rf), std::signbit(c.want)) << c.x << " " << c.level;
        EXPECT_EQ(std::signbit(rd), std::signbit(c.want)) << c.x << " " << c.level;
        if (std::isinf(c.want) || c.want == 0.0) {
            // A relative bound is useless here: it would be zero for a zero result, and the
            // difference of two infinities is NaN.
            EXPECT_EQ(double(rf), c.want);
            EXPECT_EQ(rd, c.want);
        } else {
            EXPECT_NEAR(rf, c.want, std::fabs(c.want) * 0x1p-20) << c.x << " " << c.level;
            // A single 64f element is divided, and the finite results in the table, such as 0.25
            // and -2, are exact in binary, so equality is right.
            EXPECT_EQ(rd, c.want) << c.x << " " << c.level;
        }
    }
    // A block whose two-fold product is subnormal while the shared quotient stays normal
    // (1e-155 * 1e-155 against 1e5 * 1e5) must not give infinities for its small elements.
    alignas(64) const double blk[8] = {1e-155, 1.0, 1e-155, 1.0, 1e5, 1.0, 1e5, 1.0};
    // Here 1e-155 * 1e-155 is 1e-310, which is subnormal, but times 1e10 it is 1e-300, a normal
    // number with the finite reciprocal 1e300. Looking at the full product alone would therefore
    // not reveal the digits lost in the pair.
    alignas(64) double inv[8];
    ASSERT_EQ(qrxsThreshold_LTInv_64f(blk, inv, 8, 0.0), qrxsSuccess);
    for (int i = 0; i < 8; ++i) EXPECT_LE(qrxs_test::ulp_distance(inv[i], 1.0 / blk[i]), 4) << i;
    // Level 0 over finite nonzero values gives no warning; one zero among them does.
    std::vector<float> v(37, 3.0f), r(37);
    ASSERT_EQ(qrxsThreshold_LTInv_32f(v.data(), r.data(), 37, 0.0f), qrxsSuccess);
    v[20] = 0.0f;
    ASSERT_EQ(qrxsThreshold_LTInv_32f(v.data(), r.data(), 37, 0.0f), qrxsWarnDivByZero);
    // By the grouping of model32f, elements 19 and 20 share a block of eight for any float-aligned
    // address, so the next check also shows that a zero does not spoil its neighbour.
    EXPECT_EQ(r[20], INFINITY);
    EXPECT_NEAR(r[19], 1.0 / 3, 0x1p-20);
}

// ---- complex ----------------------------------------------------------------------------------

// conj(z)/m, or conj(z)/(|z| L) below the level: the reference in long double, the decision by
// the element's own squared magnitude in its precision.
template <class C, class T>
std::pair<long double, long double> ref_inv(C z, T level) {
    const T a2 = z.re * z.re, b2 = z.im * z.im, m = a2 + b2, l2 = level * level;
    const long double re = z.re, im = z.im, mm = re * re + im * im;
    long double f = 1.0L / mm;
    // (3, 4) at level 2 has 25 >= 4, so f = 1/25 and the result is (0.12, -0.16). (0.6, 0.8) has
    // about 1 < 4, so f = 1/(1 * 2) and the result is (0.3, -0.4). A zero z would divide by zero
    // here, so the sweep handles it before calling.
    if (level > 0 && !(m >= l2)) f = 1.0L / (std::sqrt(mm) * (long double)level);
    return {re * f, -im * f};
}

// Runs one complex type through both entry points at each level and length. The generator is
// seeded once, so a run can be repeated while each level still sees new data. C and T cannot be
// deduced from plain function names, so the callers spell them out.
template <class C, class T>
void sweep_complex(const char* what, std::vector<T> levels, double tol, std::function<qrxsStatus(const C*, C*, int, T)> oop,
                   std::function<qrxsStatus(C*, int, T)> ip) {
    SCOPED_TRACE(what);
    Arena sa(4200 * sizeof(C) + 64), da(4200 * sizeof(C) + 64);
    std::mt19937 rng(91);
    // Parts have magnitudes up to 32, and about one in nine is forced to zero, which yields purely
    // real, purely imaginary and fully zero elements.
    auto part = [&] {
        const double v = std::ldexp(double(int32_t(rng())) / 2147483648.0, int(rng() % 12) - 6);
        return T(rng() % 9 == 0 ? 0.0 : v);
    };
    for (T level : levels) {
        size_t round = 0;
        for (size_t n : lengths()) {
            ++round;
            std::vector<C> x(n);
            bool has_zero = false;
            for (auto& z : x) {
                z = {part(), part()};
                // Testing the parts is enough: the smallest nonzero part is 2^-37, and its square
                // 2^-74 is still normal in float, so no nonzero element turns into a zero by
                // underflow.
                has_zero = has_zero || (z.re == 0 && z.im == 0);
            }
            // The two offsets differ by 8 mod 16 in each round, yet the in-place results must
            // later match these bit for bit. Complex results may therefore not depend on the
            // address, unlike those of 32f.
            C* s = sa.place<C>(n, (round * 8) % 48);
            C* d = da.place<C>(n, (round * 8 + 8) % 48);
            for (size_t i = 0; i < n; ++i) put(s, i, x[i]);
            const qrxsStatus want_status = level == 0 && has_zero ? qrxsWarnDivByZero : qrxsSuccess;
            ASSERT_EQ(oop(s, d, int(n), level), want_status);
            for (size_t i = 0; i < n; ++i) {
                const C got = get(d, i);
                if (x[i].re == 0 && x[i].im == 0) {
                    if (level == 0) {
                        ASSERT_TRUE(std::isinf(got.re) && std::signbit(got.re) == std::signbit(x[i].re));
                    } else {
                        ASSERT_NEAR(std::fabs(double(got.re)), 1.0 / double(level), tol / double(level));
                    }
                    ASSERT_EQ(got.im, T(0));
                    continue;
                }
                const auto [wr, wi] = ref_inv(x[i], level);
                const long double mag = std::hypot(wr, wi);
                // The error is measured against the magnitude of the whole result, since a part
                // that is zero or tiny beside the other has no useful relative error of its own.
                ASSERT_LE(std::fabs(got.re - wr), tol * mag) << "level " << level << " n " << n << " i " << i << " x " << show(x[i]);
                ASSERT_LE(std::fabs(got.im - wi), tol * mag) << "level " << level << " n " << n << " i " << i << " x " << show(x[i]);
            }
            ASSERT_TRUE(da.intact());
            std::vector<C> out(n);
            for (size_t i = 0; i < n; ++i) out[i] = get(d, i);
            ASSERT_EQ(ip(s, int(n), level), want_status);
            for (size_t i = 0; i < n; ++i) {
                const C a = get(s, i);
                ASSERT_TRUE(same_bits(a.re, out[i].re) && same_bits(a.im, out[i].im)) << "in place i " << i;
            }
            ASSERT_TRUE(sa.intact());
        }
    }
}

TEST(ThresholdInverse, ComplexAgainstLongDouble) {
    sweep_complex<qrxs32fc, float>("32fc", {0.0f, 0.5f, 2.0f, 30.0f}, 0x1p-19, qrxsThreshold_LTInv_32fc, qrxsThreshold_LTInv_32fc_I);
    sweep_complex<qrxs64fc, double>("64fc", {0.0, 0.5, 2.0, 30.0}, 0x1p-50, qrxsThreshold_LTInv_64fc, qrxsThreshold_LTInv_64fc_I);
}

TEST(ThresholdInverse, ComplexWorkedValues) {
    const qrxs64fc z[] = {{0, 0}, {3, 4}, {0.6, 0.8}, {-0.0, -0.0}, {INFINITY, 1.0}};
    qrxs64fc r[5];
    ASSERT_EQ(qrxsThreshold_LTInv_64fc(z, r, 5, 2.0), qrxsSuccess);
    EXPECT_TRUE(r[0].re == 0.5 && same_bits(r[0].im, 0.0));
    EXPECT_EQ(r[1].re, 0.12);
    EXPECT_EQ(r[1].im, -0.16);
    EXPECT_NEAR(r[2].re, 0.3, 1e-16);
    EXPECT_NEAR(r[2].im, -0.4, 1e-16);
    EXPECT_TRUE(r[3].re == 0.5 && same_bits(r[3].im, 0.0));
    // The squared magnitude is infinite, so the factor is 0: infinity * 0 is NaN and -1 * 0 is -0.
    // In 32fc the same element makes both parts NaN.
    EXPECT_TRUE(std::isnan(r[4].re) && same_bits(r[4].im, -0.0));  // conj(z) * 0
    // Level zero: (0, 0) and (1e-200, 0), whose squared magnitude underflows, are zero elements.
    const qrxs64fc w[] = {{0, 0}, {1e-200, 0}, {2, 0}};
    ASSERT_EQ(qrxsThreshold_LTInv_64fc(w, r, 3, 0.0), qrxsWarnDivByZero);
    EXPECT_TRUE(r[0].re == INFINITY && same_bits(r[0].im, -0.0));
    EXPECT_TRUE(r[1].re == INFINITY && same_bits(r[1].im, -0.0));
    EXPECT_EQ(r[2].re, 0.5);
    // Level -0.0 counts as level zero and not as a negative level, and (2, 0) alone gives no
    // warning.
    ASSERT_EQ(qrxsThreshold_LTInv_64fc(w + 2, r, 1, -0.0), qrxsSuccess);
    // A group of four whose pair products leave the normal range while the shared quotient
    // does not: m0 = m2 = 1e-155, m1 = m3 = 1e5.
    const double t = std::sqrt(1e-155), u = std::sqrt(1e5);
    // m0 * m2 is 1e-310 and subnormal, m1 * m3 is 1e10, and all four together give 1e-300, which
    // is normal again.
    const qrxs64fc g4[] = {{t, 0}, {u, 0}, {t, 0}, {u, 0}};
    qrxs64fc r4[4];
    ASSERT_EQ(qrxsThreshold_LTInv_64fc(g4, r4, 4, 0.0), qrxsSuccess);
    for (int i = 0; i < 4; ++i) {
        const double m = g4[i].re * g4[i].re;
        EXPECT_LE(qrxs_test::ulp_distance(r4[i].re, g4[i].re / m), 4) << i;
    }

    const qrxs32fc f[] = {{0.3f, 0.4f}, {3, 4}, {-0.0f, 0.0f}, {INFINITY, 1.0f}};
    qrxs32fc q[4];
    ASSERT_EQ(qrxsThreshold_LTInv_32fc(f, q, 4, 2.0f), qrxsSuccess);
    EXPECT_NEAR(q[0].re, 0.3, 0x1p-19);
    EXPECT_NEAR(q[0].im, -0.4, 0x1p-19);
    EXPECT_NEAR(q[1].re, 0.12, 0x1p-21);
    EXPECT_NEAR(q[1].im, -0.16, 0x1p-21);
    EXPECT_NEAR(q[2].re, -0.5, 0x1p-21);  // the real part's sign is kept
    EXPECT_TRUE(q[2].im == 0.0f && std::signbit(q[2].im));
    EXPECT_TRUE(std::isnan(q[3].re) && std::isnan(q[3].im));
    // The same zero element that gave -0.5 at level 2 now gives -infinity and the warning.
    ASSERT_EQ(qrxsThreshold_LTInv_32fc(f + 2, q, 1, 0.0f), qrxsWarnDivByZero);
    EXPECT_TRUE(q[0].re == -INFINITY && q[0].im == 0.0f && std::signbit(q[0].im));
}

// ---- floating-point state, validation ----------------------------------------------------------

TEST(ThresholdInverse, CallerStateComesBack) {
    // Default; every flag raised and denormals-are-zero; divide-by-zero unmasked; flush and DAZ.
    const uint32_t states[] = {0x1F80, 0x1FFF, 0x1D80, 0x9FC0, 0x1940};
    // The last state, 0x1940, leaves invalid, divide-by-zero and overflow unmasked, so such an
    // exception raised under the caller's state would stop the test. The zeros in these vectors
    // provoke it at level zero.
    std::vector<float> f = {1.0f, 0.0f, -2.0f, 1e-39f, 5.0f, 7.0f, 0.0f, 3.0f, 4.0f}, fr(9);
    std::vector<double> d = {1.0, 0.0, -2.0, 1e-310, 5.0, 7.0, 0.0, 3.0, 4.0}, dr(9);
    std::vector<qrxs64fc> c = {{1, 2}, {0, 0}, {3, 4}, {5, 6}, {7, 8}}, cr(5);
    for (uint32_t st : states) {
        for (double level : {0.0, 0.5}) {
            const uint16_t cw = qrxs_test::get_x87_cw();
            uint32_t after[3];
            qrxsStatus got[3];
            const uint32_t saved = qrxs_test::get_mxcsr();
            // The state is set anew before each call and read straight after it, so flags raised
            // by one function cannot be blamed on the next.
            qrxs_test::set_mxcsr(st);
            got[0] = qrxsThreshold_LTInv_32f(f.data(), fr.data(), 9, float(level));
            after[0] = qrxs_test::get_mxcsr();
            qrxs_test::set_mxcsr(st);
            got[1] = qrxsThreshold_LTInv_64f(d.data(), dr.data(), 9, level);
            after[1] = qrxs_test::get_mxcsr();
            qrxs_test::set_mxcsr(st);
            got[2] = qrxsThreshold_LTInv_64fc(c.data(), cr.data(), 5, level);
            after[2] = qrxs_test::get_mxcsr();
            // The saved state returns before the first EXPECT, so that the test framework does not
            // run with unmasked exceptions or flush modes.
            qrxs_test::set_mxcsr(saved);
            const qrxsStatus want = level == 0.0 ? qrxsWarnDivByZero : qrxsSuccess;
            EXPECT_EQ(got[0], want) << std::hex << st;
            EXPECT_EQ(got[1], want) << std::hex << st;
            EXPECT_EQ(got[2], want) << std::hex << st;
            // For 32f the whole register must match, the inexact flag included; the two checks
            // below mask out that flag, bit 0x20.
            EXPECT_EQ(after[0], st) << std::hex << "32f state " << st << " level " << level;
            // 64f and 64fc may leave a newly raised inexact flag, nothing else.
            EXPECT_EQ(after[1] & ~0x20u, st & ~0x20u) << std::hex << "64f state " << st << " level " << level;
            EXPECT_EQ(after[2] & ~0x20u, st & ~0x20u) << std::hex << "64fc state " << st << " level " << level;
            EXPECT_EQ(qrxs_test::get_x87_cw(), cw);
        }
    }
    // The x87 path computes under the caller's precision control and leaves it as it was.
    {
        // 0x027F selects 53-bit precision with all x87 exceptions masked.
        qrxs_test::ScopedX87ControlWord pc(0x027F);
        ASSERT_EQ(qrxsThreshold_LTInv_64fc(c.data(), cr.data(), 5, 0.5), qrxsSuccess);
        EXPECT_EQ(qrxs_test::get_x87_cw(), 0x027F);
        EXPECT_NEAR(cr[2].re, 0.12, 1e-15);
    }
}

TEST(ThresholdInverse, Validation) {
    float f[2] = {1, 2};
    double d[2] = {1, 2};
    qrxs32fc fc[2] = {{1, 2}, {3, 4}};
    qrxs64fc dc[2] = {{1, 2}, {3, 4}};
    EXPECT_EQ(qrxsThreshold_LTInv_32f(nullptr, f, 2, 1.0f), qrxsErrNullPtr);
    // Two arguments are wrong here, which fixes the order of the checks: pointers come before the
    // length, and by the 64f call with -1 and -1.0 the length comes before the level.
    EXPECT_EQ(qrxsThreshold_LTInv_32f(f, nullptr, 0, 1.0f), qrxsErrNullPtr);
    EXPECT_EQ(qrxsThreshold_LTInv_32f_I(f, 0, 1.0f), qrxsErrSize);
    EXPECT_EQ(qrxsThreshold_LTInv_32f_I(f, 2, -1.0f), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_LTInv_64f(d, d, -1, -1.0), qrxsErrSize);
    EXPECT_EQ(qrxsThreshold_LTInv_64f_I(d, 2, -1e-300), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_LTInv_32fc(fc, nullptr, 2, 1.0f), qrxsErrNullPtr);
    EXPECT_EQ(qrxsThreshold_LTInv_32fc_I(fc, 2, -0.5f), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_LTInv_64fc(nullptr, dc, 2, 1.0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsThreshold_LTInv_64fc_I(dc, 0, 1.0), qrxsErrSize);
    EXPECT_EQ(qrxsThreshold_LTInv_64fc_I(dc, 2, -2.0), qrxsErrNegativeLevel);
    EXPECT_TRUE(f[0] == 1 && d[0] == 1 && fc[0].re == 1 && dc[0].re == 1);  // nothing written
}

}  // namespace
