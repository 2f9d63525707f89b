// Double precision to 8-, 16-, 32- and 64-bit integers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "support/fpstate.h"
#include "support/ulp.h"
#include "test_convert_util.h"

namespace {

using namespace conv_test;
using qrxs_test::bits;
using qrxs_test::f64;

// y rounded to an integer: 0 toward zero, 1 ties to even, 2 ties away from zero (exactly).
long double round_mode(long double y, int m) {
    // The distance to the truncated value is compared with one half directly, without adding 0.5
    // to y first, so a value just below a tie stays below it: 0.49999999999999994 gives 0 in modes
    // 1 and 2.
    const long double t = std::trunc(y);
    if (m == 0) return t;
    const long double d = std::fabs(y - t);
    const long double away = t + (y < 0 ? -1 : 1);
    if (d > 0.5L) return away;
    if (d < 0.5L) return t;
    return m == 2 ? away : (std::fmod(t, 2.0L) == 0 ? t : away);
}

// Callers limit the scale factor before negating it, since negating INT32_MIN would overflow.
int clamp_int(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// 8-, 16- and 32-bit results: v = x * 2^-s rounded to double, s = scaleFactor limited to
// [-1008, 1022]; NaN gives the minimum in modes 0 and 1 and the maximum in mode 2.
template <class D>
D reference(double x, int mode, int sf) {
    // Here 3, -1 and 1000 act as mode 2, unlike in reference64, where they round toward zero.
    const int m = mode == 0 ? 0 : mode == 1 ? 1 : 2;
    constexpr long double lo = std::numeric_limits<D>::min(), hi = std::numeric_limits<D>::max();
    if (std::isnan(x)) return m == 2 ? D(hi) : D(lo);
    // The limit shows at the extremes: at scale factor 2000 the largest double is still divided by
    // 2^1022 only, giving just under 4, so modes 1 and 2 return 4 rather than 0.
    const double v = double(std::ldexp((long double)x, -clamp_int(sf, -1008, 1022)));
    // Covers infinite inputs and finite ones that overflow a double when scaled, such as 2^1020 at
    // scale factor -20.
    if (std::isinf(v)) return v > 0 ? D(hi) : D(lo);
    const long double r = round_mode(v, m);
    return D(r < lo ? lo : r > hi ? hi : r);
}

// 64-bit results: exact x * 2^-sf; rndMode 1 ties to even, 2 ties away, others toward zero;
// NaN gives the bound of its sign bit (modes 0 and 1) or the minimum (mode 2).
int64_t reference64(double x, int mode, int sf) {
    const int m = mode == 1 ? 1 : mode == 2 ? 2 : 0;
    constexpr int64_t lo = INT64_MIN, hi = INT64_MAX;
    if (std::isnan(x)) return m == 2 ? lo : std::signbit(x) ? lo : hi;
    if (std::isinf(x)) return x > 0 ? hi : lo;
    // Limiting to 1200 changes no result. The smallest positive double, 2^-1074, times 2^1200 is
    // 2^126 and saturates anyway, and any finite double divided by 2^1200 is far below one half.
    const long double v = std::ldexp((long double)x, -clamp_int(sf, -1200, 1200));  // exact
    // INT64_MAX is 2^63 - 1, so 2^63 itself must saturate before the cast. The largest value with
    // a double's precision below it is 2^63 - 1024, already an integer, so rounding cannot carry
    // past the limit.
    if (v >= 0x1p63L) return hi;
    if (v <= -0x1p63L) return lo;
    return int64_t(round_mode(v, m));
}

// Shared inputs for the form checks and sweeps: hand-picked limits and special values first, then
// ties with their neighbours, then random values. The literal 9223372036854775807.0 is not
// representable and becomes 2^63, just past the int64_t range.
std::vector<double> value_pool() {
    std::vector<double> v = {0.0, -0.0, 0.5, -0.5, 2.5, -2.5, 3.5, 2.9, -2.9, 0.49999999999999994,
                             -0.49999999999999994, -0.4, -3.0, 32767.5, 40000.0, -40000.0, 1e10, -1e10,
                             2147483647.6, -2147483648.6, -2147483648.5, 2147483646.5, 4503599627370497.0,
                             -4503599627370497.0, 9007199254740991.0, 9223372036854775807.0, -9223372036854775808.0,
                             0x1p62, 1e-305, 1e-290, 1e300, 5.0, 1.0, -1.0, INFINITY, -INFINITY,
                             f64(0x7ff8000000000000ull), f64(0xfff8000000000000ull), f64(0x7ff0000000000001ull),
                             f64(0x0000000000000001ull), f64(0x800fffffffffffffull), 0x1p1020, 255.5, 65535.5};
    for (int k = -200; k <= 200; ++k) {
        const double h = k + 0.5;
        v.push_back(h);
        v.push_back(std::nextafter(h, INFINITY));
        v.push_back(std::nextafter(h, -INFINITY));
    }
    // Raw bit patterns reach the whole exponent range, NaNs included. The second loop scales
    // values within [-1, 1] by 2^-8 to 2^71, so results fall on both sides of the 64-bit limits.
    std::mt19937_64 rng(17);
    for (int i = 0; i < 600; ++i) v.push_back(f64(rng()));
    for (int i = 0; i < 600; ++i) v.push_back(std::ldexp(double(int64_t(rng())) / 0x1p63, int(rng() % 80) - 8));
    return v;
}

const int kModes[] = {0, 1, 2, 3, -1, 1000};
// 62 to 64 and their negatives sit around the int64_t width, while 1022, 1023, -1008 and -1009
// straddle the limits applied in reference.
const int kScaleFactors[] = {0, 1, -1, 5, -20, 40, -62, -63, -64, 62, 63, 64, 1000, 1022, 1023, 1024, 1025, 1074,
                             1075, 1100, -1008, -1009, -1085, -2000, 2000, INT32_MIN, INT32_MAX};

template <class D>
void check_form(qrxsStatus (*f)(const double*, D*, int, qrxsRoundMode, int)) {
    const std::vector<double> pool = value_pool();
    for (int sf : kScaleFactors) {
        for (int mode : kModes) {
            std::vector<D> dst(pool.size());
            ASSERT_EQ(mode_sfs(f)(pool.data(), dst.data(), int(pool.size()), mode, sf), qrxsSuccess);
            for (size_t i = 0; i < pool.size(); ++i) {
                // The 64-bit form has its own reference because its NaN results and its handling
                // of modes beyond 2 differ from the narrower forms.
                if constexpr (std::is_same_v<D, int64_t>) {
                    ASSERT_EQ(dst[i], reference64(pool[i], mode, sf)) << pool[i] << " sf " << sf << " mode " << mode;
                } else {
                    ASSERT_EQ(dst[i], reference<D>(pool[i], mode, sf)) << pool[i] << " sf " << sf << " mode " << mode;
                }
            }
        }
    }
}

TEST(ConvertDouble, ErrorsComeBeforeWork) {
    auto m = [](auto f) { return [f](auto s, auto d, int n) { return f(s, d, n, qrxsRndNear, 0); }; };
    check_errors<double, int8_t>(m(qrxsConvert_64f8s_Sfs));
    check_errors<double, uint8_t>(m(qrxsConvert_64f8u_Sfs));
    check_errors<double, int16_t>(m(qrxsConvert_64f16s_Sfs));
    check_errors<double, uint16_t>(m(qrxsConvert_64f16u_Sfs));
    check_errors<double, int32_t>(m(qrxsConvert_64f32s_Sfs));
    check_errors<double, int64_t>(m(qrxsConvert_64f64s_Sfs));
}

TEST(ConvertDouble, EveryFormModeAndScaleFactor) {
    check_form<int8_t>(qrxsConvert_64f8s_Sfs);
    check_form<uint8_t>(qrxsConvert_64f8u_Sfs);
    check_form<int16_t>(qrxsConvert_64f16s_Sfs);
    check_form<uint16_t>(qrxsConvert_64f16u_Sfs);
    check_form<int32_t>(qrxsConvert_64f32s_Sfs);
    check_form<int64_t>(qrxsConvert_64f64s_Sfs);
}

TEST(ConvertDouble, TiesAwayFromZeroAreExact) {
    // Each of the first four breaks a method that adds 0.5 and truncates in double:
    // 0.49999999999999994 + 0.5 rounds to 1, and 4503599627370497 + 0.5 rounds to
    // 4503599627370498.
    const double s[] = {0.49999999999999994, -0.49999999999999994, 4503599627370497.0, -4503599627370497.0, 2.5, -0.5};
    int32_t a[6];
    int64_t b[6];
    int16_t c[6];
    ASSERT_EQ(qrxsConvert_64f32s_Sfs(s, a, 6, qrxsRndAway, 0), qrxsSuccess);
    ASSERT_EQ(qrxsConvert_64f64s_Sfs(s, b, 6, qrxsRndAway, 0), qrxsSuccess);
    ASSERT_EQ(qrxsConvert_64f16s_Sfs(s, c, 6, qrxsRndAway, 0), qrxsSuccess);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[2], 4503599627370497);
    EXPECT_EQ(b[3], -4503599627370497);
    EXPECT_EQ(b[4], 3);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[5], -1);
    // Every mode beyond 0 and 1 is mode 2 for 64f32s too, with an exact double factor: a zero
    // stays 0 and a NaN gives the maximum.
    const double t[] = {0.0, f64(0x7ff8000000000000ull), 5.0, -1e300};
    for (int mode : {2, 3, -1}) {
        // The scale factors run past both limits, so a factor that became infinite would show:
        // zero times infinity is NaN, which gives 2147483647 here. The result for 5.0 depends on
        // the scale factor and is checked separately below.
        for (int sf : {-2000, -200, 1, 200}) {
            ASSERT_EQ(mode_sfs(qrxsConvert_64f32s_Sfs)(t, a, 4, mode, sf), qrxsSuccess);
            EXPECT_EQ(a[0], 0);
            EXPECT_EQ(a[1], 2147483647);
            EXPECT_EQ(a[3], -2147483647 - 1);
        }
    }
    // 5.0 halved is the tie 2.5, which goes away from zero to 3.
    ASSERT_EQ(qrxsConvert_64f32s_Sfs(t, a, 4, qrxsRndAway, 1), qrxsSuccess);
    EXPECT_EQ(a[2], 3);
    // 64s mode 2: zero stays 0 and infinities saturate at every scale factor.
    const double u[] = {0.0, -0.0, INFINITY, -INFINITY, 1.0};
    for (int sf : {-2000, -1100, 0, 1100, 2000}) {
        ASSERT_EQ(qrxsConvert_64f64s_Sfs(u, b, 5, qrxsRndAway, sf), qrxsSuccess);
        EXPECT_EQ(b[0], 0);
        EXPECT_EQ(b[1], 0);
        EXPECT_EQ(b[2], INT64_MAX);
        EXPECT_EQ(b[3], INT64_MIN);
    }
}

TEST(ConvertDouble, SixtyFourBitEdges) {
    const double s[] = {0.5, 1.0, -1.0, f64(0x7ff8000000000000ull), f64(0xfff8000000000000ull)};
    int64_t d[5];
    // Scaling by 2^63 puts 0.5 at 2^62, which fits, and 1.0 at 2^63, one past the maximum. -1.0
    // lands exactly on the minimum. In this mode a NaN follows its sign bit.
    ASSERT_EQ(qrxsConvert_64f64s_Sfs(s, d, 5, qrxsRndNear, -63), qrxsSuccess);
    EXPECT_EQ(d[0], 4611686018427387904);
    EXPECT_EQ(d[1], INT64_MAX);
    EXPECT_EQ(d[2], INT64_MIN);
    EXPECT_EQ(d[3], INT64_MAX);
    EXPECT_EQ(d[4], INT64_MIN);
    // In mode 2 the sign of a NaN no longer matters, so the positive one moves from the maximum to
    // the minimum.
    ASSERT_EQ(qrxsConvert_64f64s_Sfs(s, d, 5, qrxsRndAway, 0), qrxsSuccess);
    EXPECT_EQ(d[3], INT64_MIN);
    const double big[] = {0x1p1020, INFINITY};
    // 2^1020 divided by 2^1000 is 2^20, so a huge input must be scaled before it is tested against
    // the 64-bit range.
    ASSERT_EQ(qrxsConvert_64f64s_Sfs(big, d, 2, qrxsRndZero, 1000), qrxsSuccess);
    EXPECT_EQ(d[0], 1048576);
    EXPECT_EQ(d[1], INT64_MAX);
}

TEST(ConvertDouble, CallerEnvironmentIsKept) {
    const double s[] = {2.5, 3.5, f64(0x7ff8000000000000ull), 1e20, -1e20, -2.5};
    // The MXCSR values set rounding toward zero, the same with denormals-are-zero, invalid
    // unmasked, invalid already flagged, and rounding down. The checks compare the control bits
    // and the invalid flag, not the other exception flags.
    for (uint32_t caller : {0x7f80u, 0x7fc0u, 0x1f00u, 0x1f81u, 0x3f80u}) {
        int16_t a[6];
        int32_t b[6];
        uint8_t c[6];
        {
            qrxs_test::ScopedMxcsr scope(caller);
            ASSERT_EQ(qrxsConvert_64f16s_Sfs(s, a, 6, qrxsRndNear, 0), qrxsSuccess);
            EXPECT_EQ(qrxs_test::get_mxcsr() & 0xffc1u, caller & 0xffc1u) << std::hex << caller;
            ASSERT_EQ(qrxsConvert_64f32s_Sfs(s, b, 6, qrxsRndAway, 0), qrxsSuccess);
            EXPECT_EQ(qrxs_test::get_mxcsr() & 0xffc1u, caller & 0xffc1u) << std::hex << caller;
            ASSERT_EQ(qrxsConvert_64f8u_Sfs(s, c, 6, qrxsRndZero, 0), qrxsSuccess);
            EXPECT_EQ(qrxs_test::get_mxcsr() & 0xffc1u, caller & 0xffc1u) << std::hex << caller;
        }
        // These tell the requested mode from the caller's: 3.5 to nearest is 4 but truncates to 3,
        // and -2.5 gives -2 to nearest and -3 away from zero.
        EXPECT_EQ(a[0], 2);
        EXPECT_EQ(a[1], 4);
        EXPECT_EQ(a[5], -2);
        EXPECT_EQ(b[0], 3);
        EXPECT_EQ(b[5], -3);
        EXPECT_EQ(c[1], 3);
    }
    // The x87 control word comes back, and mode 1 rounds to nearest whatever it said.
    for (uint16_t cw : {uint16_t(0x027f), uint16_t(0x0e7f), uint16_t(0x067f)}) {
        qrxs_test::ScopedX87ControlWord scope(cw);
        int64_t d[6];
        ASSERT_EQ(qrxsConvert_64f64s_Sfs(s, d, 6, qrxsRndNear, 0), qrxsSuccess);
        EXPECT_EQ(qrxs_test::get_x87_cw(), cw);
        EXPECT_EQ(d[0], 2);
        EXPECT_EQ(d[1], 4);
        ASSERT_EQ(qrxsConvert_64f64s_Sfs(s, d, 6, qrxsRndZero, 0), qrxsSuccess);
        EXPECT_EQ(qrxs_test::get_x87_cw(), cw);
        EXPECT_EQ(d[1], 3);
        EXPECT_EQ(d[5], -2);
    }
}

TEST(ConvertDouble, LengthsAlignmentsGuardsAndInPlace) {
    const std::vector<double> pool = value_pool();
    // Mode 3 is included because the forms disagree on it: 2.5 gives 3 in the narrower types and 2
    // in int64_t.
    for (auto [mode, sf] : {std::pair{1, 0}, {2, 3}, {0, -2}, {3, 0}}) {
        auto form = [&](auto f, auto tag) {
            using D = decltype(tag);
            sweep<double, D>(pool, [=](auto s, auto d, int n) { return mode_sfs(f)(s, d, n, mode, sf); },
                             [=](double x) { return reference<D>(x, mode, sf); });
        };
        form(qrxsConvert_64f8s_Sfs, int8_t());
        form(qrxsConvert_64f8u_Sfs, uint8_t());
        form(qrxsConvert_64f16s_Sfs, int16_t());
        form(qrxsConvert_64f16u_Sfs, uint16_t());
        form(qrxsConvert_64f32s_Sfs, int32_t());
        sweep<double, int64_t>(pool, [=](auto s, auto d, int n) { return mode_sfs(qrxsConvert_64f64s_Sfs)(s, d, n, mode, sf); },
                               [=](double x) { return reference64(x, mode, sf); }, false);
    }
    for (int mode : {0, 1, 2}) {
        std::vector<double> buf(pool.begin(), pool.begin() + 300);
        std::vector<int64_t> out(buf.size());
        // The separate output is filled first, since the second call destroys its input. Source
        // and result elements are both eight bytes, so each result replaces its own input, and the
        // comparison covers the whole buffer.
        ASSERT_EQ(mode_sfs(qrxsConvert_64f64s_Sfs)(buf.data(), out.data(), 300, mode, -3), 0);
        ASSERT_EQ(mode_sfs(qrxsConvert_64f64s_Sfs)(buf.data(), reinterpret_cast<int64_t*>(buf.data()), 300, mode, -3), 0);
        ASSERT_EQ(std::memcmp(buf.data(), out.data(), sizeof(int64_t) * 300), 0) << mode;
    }
}

}  // namespace
