// Single precision to 8-, 16-, 24- and 32-bit integers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "support/fpstate.h"
#include "support/ulp.h"
#include "test_convert_util.h"

namespace {

using namespace conv_test;
using qrxs_test::bits;
using qrxs_test::f32;

// y rounded to an integer: 0 toward zero, 1 ties to even, 2 ties away from zero.
double round_mode(double y, int m) {
    // Truncation splits y into t and a distance d below 1, leaving two candidates: t and away, the
    // next integer outward. For 3.5 in mode 1, t is 3, which is odd, so the result is 4; for 2.5
    // it stays 2.
    const double t = std::trunc(y);
    if (m == 0) return t;
    const double d = std::fabs(y - t);
    // The sign comes from y because trunc(-0.7) is -0.0, which no longer compares below zero.
    const double away = t + (y < 0 ? -1 : 1);
    if (d > 0.5) return away;
    if (d < 0.5) return t;
    return m == 2 ? away : (std::fmod(t, 2.0) == 0 ? t : away);
}

// d rounded to single precision toward zero (the default mode rounds to nearest).
float to_single_toward_zero(double d) {
    // The cast rounds to nearest, so a result whose magnitude grew is stepped back by one float. A
    // double beyond the float range becomes infinity and then the largest finite float, so an
    // overflowing product in mode 2 stays finite.
    float r = float(d);
    if (std::fabs(double(r)) > std::fabs(d)) r = std::nextafter(r, 0.0f);
    return r;
}

// Marks the destination types whose mode 2 accepts a wider range of scale factors in reference;
// int16_t and int32_t use the same factor rule in every mode.
template <class D>
constexpr bool kHalfAwayRz = std::is_same_v<D, uint16_t> || std::is_same_v<D, int8_t> || std::is_same_v<D, uint8_t>;

// The result of one element by the rule: x times the form's power of two in single precision
// (rounded toward zero in mode 2), rounded by the mode and saturated; infinities saturate by
// their sign at every scale factor; NaNs give each form's fixed value.
template <class D>
D reference(float x, int mode, int sf) {
    // Mode values other than 0 and 1 all count as mode 2.
    const int m = mode == 0 ? 0 : mode == 1 ? 1 : 2;
    constexpr double lo = double(std::numeric_limits<D>::min()), hi = double(std::numeric_limits<D>::max());
    // For int32_t the sign bit of the NaN picks the bound. For the 8-bit types the mode picks it,
    // and the 16-bit types get their minimum, which is 0 for uint16_t.
    if (std::isnan(x)) {
        if constexpr (std::is_same_v<D, int32_t>) return std::signbit(x) ? D(lo) : D(hi);
        if constexpr (std::is_same_v<D, int8_t> || std::is_same_v<D, uint8_t>) return m == 2 ? D(hi) : D(lo);
        return D(lo);
    }
    // Infinities must leave before the scaling: infinity times a zero factor is NaN, and the sign
    // would no longer decide the result.
    if (std::isinf(x)) return x > 0 ? D(hi) : D(lo);
    double f;
    if (kHalfAwayRz<D> && m == 2) {
        // 2^128 does not fit in a float, so from -128 down the factor is the largest finite float.
        // At the other end 149 still gives 2^-149, the smallest positive float, and 150 gives
        // zero.
        f = sf <= -128 ? double(std::numeric_limits<float>::max()) : sf >= 150 ? 0.0 : std::ldexp(1.0, -sf);
    } else {
        // This rule drops to a zero factor at 127 already, while 126 still gives 2^-126. Anything
        // below -127 acts as -127, a factor of 2^127.
        const int s = sf < -127 ? -127 : sf > 127 ? 127 : sf;
        f = s == 127 ? 0.0 : std::ldexp(1.0, -s);
    }
    // Both operands have at most 24 significant bits, so the product needs at most 48 of the 53 a
    // double holds. The one rounding happens in the next step.
    const double exact = double(x) * f;  // exact in double
    const float y = sf == 0 ? x : m == 2 ? to_single_toward_zero(exact) : float(exact);
    // A finite x can overflow here in modes 0 and 1: 3e38 at scale factor -2 gives about 1.2e39,
    // too large for a float.
    if (std::isinf(y)) return y > 0 ? D(hi) : D(lo);
    const double r = round_mode(double(y), m);
    // The limits are applied before the cast, since converting an out-of-range double to an
    // integer type is undefined.
    return D(r < lo ? lo : r > hi ? hi : r);
}

// Expected 24-bit element. There is no rounding mode parameter: ties go to even, and a scale
// factor of 127 or more gives a zero factor. A NaN gives the lower bound, which is 0 for the
// unsigned form.
template <bool Signed>
U24 reference24(float x, int sf) {
    const double lo = Signed ? -8388608.0 : 0.0, hi = Signed ? 8388607.0 : 16777215.0;
    double r;
    if (std::isnan(x)) {
        r = lo;
    } else if (std::isinf(x)) {
        r = x > 0 ? hi : lo;
    } else {
        const int s = sf < -127 ? -127 : sf > 127 ? 127 : sf;
        const float y = s == 127 ? 0.0f : float(double(x) * std::ldexp(1.0, -s));
        // An overflowed y passes through round_mode as an infinity of the same sign, and the
        // limits below turn it into a bound.
        r = round_mode(double(y), 1);
        r = r < lo ? lo : r > hi ? hi : r;
    }
    // Going through int32_t keeps negative results defined: -1 becomes 0xFFFFFFFF, whose low three
    // bytes are the 24-bit two's complement value.
    return U24::of(uint32_t(int32_t(r)));
}

std::vector<float> value_pool() {
    std::vector<float> v = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, -2.5f, 2.7f, -2.7f, 0.49999997f, -0.3f,
                            -0.7f, 32767.5f, -32768.5f, 40000.0f, -40000.0f, 3.0e9f, 2147483520.0f, 2147483648.0f,
                            -2147483648.0f, 8388609.0f, 8388607.5f, 16777215.0f, 65535.5f, 255.5f, 127.5f, -128.5f,
                            1e-30f, 3e38f, INFINITY, -INFINITY, f32(0x7fc00000u), f32(0xffc00000u), f32(0x7f800001u),
                            f32(0xff800001u), f32(0x00000001u), f32(0x80400000u), f32(0x7f7fffffu), 1.25f};
    // Ties from -299.5 to 300.5, each with its two neighbouring floats, cover the 8-bit limits and
    // catch rounding done by adding 0.5 and truncating: 0.49999997f + 0.5f is already 1.0f.
    for (int k = -300; k <= 300; ++k) {
        const float h = float(k) + 0.5f;
        v.push_back(h);
        v.push_back(std::nextafter(h, INFINITY));
        v.push_back(std::nextafter(h, -INFINITY));
    }
    // A fixed seed gives each call the same random sequence, so a failing element can be found
    // again. The first loop takes raw bit patterns, NaNs and subnormals included; the second gives
    // magnitudes up to 2^35, around and beyond the integer ranges.
    std::mt19937 rng(13);
    for (int i = 0; i < 600; ++i) v.push_back(f32(rng()));
    for (int i = 0; i < 600; ++i) v.push_back(std::ldexp(float(int32_t(rng())) / 2147483648.0f, int(rng() % 40) - 4));
    return v;
}

const int kModes[] = {0, 1, 2, 3, -1, 1000};
// The values cluster where the factor rules change: 126 to 128, 149 and 150, and -126 to -128.
// INT32_MIN is there because negating it overflows an int.
const int kScaleFactors[] = {0, 1, -1, -2, 5, -20, 20, 30, 126, 127, 128, 140, 149, 150, 200, -126, -127, -128, -200,
                             INT32_MIN, INT32_MAX};

template <class D>
void check_form(qrxsStatus (*f)(const float*, D*, int, qrxsRoundMode, int)) {
    const std::vector<float> pool = value_pool();
    for (int sf : kScaleFactors) {
        for (int mode : kModes) {
            // The whole pool in one call, and in calls short enough to leave the MXCSR alone.
            for (size_t chunk : {pool.size(), size_t(500)}) {
                std::vector<D> dst(pool.size());
                // The last call takes what is left: the pool has 3043 values, so chunks of 500 end
                // with one of 43.
                for (size_t at = 0; at < pool.size(); at += chunk) {
                    const int n = int(std::min(chunk, pool.size() - at));
                    ASSERT_EQ(mode_sfs(f)(pool.data() + at, dst.data() + at, n, mode, sf), qrxsSuccess);
                }
                for (size_t i = 0; i < pool.size(); ++i)
                    ASSERT_EQ(dst[i], reference<D>(pool[i], mode, sf)) << std::hex << bits(pool[i]) << std::dec << " ("
                                                                       << pool[i] << ") sf " << sf << " mode " << mode;
            }
        }
    }
}

TEST(ConvertSingle, ErrorsComeBeforeWork) {
    // Both adapters reduce a form to source, destination and length. The second exists because the
    // 24-bit forms take a scale factor but no rounding mode.
    auto m = [](auto f) { return [f](auto s, auto d, int n) { return f(s, d, n, qrxsRndAway, 1); }; };
    auto s = [](auto f) { return [f](auto a, auto b, int n) { return f(a, b, n, 1); }; };
    check_errors<float, int8_t>(m(qrxsConvert_32f8s_Sfs));
    check_errors<float, uint8_t>(m(qrxsConvert_32f8u_Sfs));
    check_errors<float, int16_t>(m(qrxsConvert_32f16s_Sfs));
    check_errors<float, uint16_t>(m(qrxsConvert_32f16u_Sfs));
    check_errors<float, int32_t>(m(qrxsConvert_32f32s_Sfs));
    check_errors<float, uint8_t>(s(qrxsConvert_32f24s_Sfs));
    check_errors<float, uint8_t>(s(qrxsConvert_32f24u_Sfs));
}

TEST(ConvertSingle, EveryFormModeAndScaleFactor) {
    check_form<int8_t>(qrxsConvert_32f8s_Sfs);
    check_form<uint8_t>(qrxsConvert_32f8u_Sfs);
    check_form<int16_t>(qrxsConvert_32f16s_Sfs);
    check_form<uint16_t>(qrxsConvert_32f16u_Sfs);
    check_form<int32_t>(qrxsConvert_32f32s_Sfs);
    const std::vector<float> pool = value_pool();
    for (int sf : kScaleFactors) {
        // Passing this storage as bytes relies on a U24 being exactly three bytes with no padding.
        std::vector<U24> a(pool.size()), b(pool.size());
        ASSERT_EQ(qrxsConvert_32f24s_Sfs(pool.data(), reinterpret_cast<uint8_t*>(a.data()), int(pool.size()), sf), 0);
        ASSERT_EQ(qrxsConvert_32f24u_Sfs(pool.data(), reinterpret_cast<uint8_t*>(b.data()), int(pool.size()), sf), 0);
        for (size_t i = 0; i < pool.size(); ++i) {
            ASSERT_EQ(a[i].u(), reference24<true>(pool[i], sf).u()) << pool[i] << " sf " << sf;
            ASSERT_EQ(b[i].u(), reference24<false>(pool[i], sf).u()) << pool[i] << " sf " << sf;
        }
    }
}

TEST(ConvertSingle, EdgeValues) {
    const float s[] = {40000.0f, 3.0e9f, -40000.0f, INFINITY, -INFINITY, 1.0f};
    int16_t d[6];
    ASSERT_EQ(qrxsConvert_32f16s_Sfs(s, d, 6, qrxsRndNear, 0), qrxsSuccess);
    EXPECT_EQ(d[0], 32767);
    EXPECT_EQ(d[1], 32767);
    EXPECT_EQ(d[2], -32768);
    // Infinities saturate by their sign also where the factor is zero.
    ASSERT_EQ(qrxsConvert_32f16s_Sfs(s, d, 6, qrxsRndNear, 127), qrxsSuccess);
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[3], 32767);
    EXPECT_EQ(d[4], -32768);
    // 2147483520 is the largest float below 2^31, so it converts exactly while the next one
    // saturates. 8388609 lies where floats are 1 apart, so adding 0.5 to it would round to
    // 8388610.
    const float t[] = {2147483520.0f, 2147483648.0f, f32(0x7fc00000u), f32(0xffc00000u), 8388609.0f, 0.49999997f};
    int32_t r[6];
    ASSERT_EQ(qrxsConvert_32f32s_Sfs(t, r, 6, qrxsRndAway, 0), qrxsSuccess);
    EXPECT_EQ(r[0], 2147483520);
    EXPECT_EQ(r[1], 2147483647);
    EXPECT_EQ(r[2], 2147483647);
    EXPECT_EQ(r[3], -2147483647 - 1);
    EXPECT_EQ(r[4], 8388609);
    EXPECT_EQ(r[5], 0);
    const float u[] = {3.0e38f, 1.0e-30f, 0.0f};
    uint8_t b[3];
    // 3e38 times 2^-127 is about 1.76, which rounds to 2; the 16-bit signed form above has a zero
    // factor at the same scale factor.
    ASSERT_EQ(qrxsConvert_32f8u_Sfs(u, b, 3, qrxsRndAway, 127), qrxsSuccess);
    EXPECT_EQ(b[0], 2);
    // The factor is the largest finite float here: 1e-30 scales to about 3.4e8 and saturates,
    // while zero stays 0, which an infinite factor would turn into NaN.
    ASSERT_EQ(qrxsConvert_32f8u_Sfs(u, b, 3, qrxsRndAway, -128), qrxsSuccess);
    EXPECT_EQ(b[1], 255);
    EXPECT_EQ(b[2], 0);
    const float v[] = {-1.0f, 8388607.5f, 1.0e9f, -1.0e9f, 2.5f};
    uint8_t w[15];
    ASSERT_EQ(qrxsConvert_32f24s_Sfs(v, w, 5, 0), qrxsSuccess);
    // Three bytes per element, lowest first. 8388607.5 is a tie that goes to 8388608 and is then
    // limited to 0x7fffff.
    const uint8_t want[15] = {0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0x7f, 0x00, 0x00, 0x80, 0x02, 0x00, 0x00};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(w[i], want[i]) << i;
}

TEST(ConvertSingle, CallerEnvironmentIsKept) {
    // With the caller rounding toward zero, mode 1 still rounds to nearest and mode 2 away; with
    // the invalid exception unmasked nothing traps, and the invalid flag raised by NaNs and
    // out-of-range values is gone again (kept when the caller had it already).
    // Short vectors and long ones (these switch the MXCSR) alike.
    std::vector<float> sv = {2.5f, 3.5f, f32(0x7fc00000u), 1e20f, -1e20f, f32(0xff800001u)};
    sv.resize(600, 1.5f);
    for (int n : {6, 600})
    for (uint32_t caller : {0x7f80u, 0x7fc0u, 0x1f00u, 0x1f81u, 0x9fc0u, 0x3f80u}) {
        const float* s = sv.data();
        std::vector<int16_t> av(600);
        std::vector<int8_t> bv(600);
        std::vector<uint8_t> cv(1800);
        std::vector<int32_t> ev(600);
        int16_t* a = av.data();
        int8_t* b = bv.data();
        uint8_t* c = cv.data();
        int32_t* e = ev.data();
        {
            qrxs_test::ScopedMxcsr scope(caller);
            ASSERT_EQ(qrxsConvert_32f16s_Sfs(s, a, n, qrxsRndNear, 0), qrxsSuccess);
            // The mask keeps the control bits and the invalid flag, and leaves out the other five
            // exception flags, which the call may raise.
            EXPECT_EQ(qrxs_test::get_mxcsr() & 0xffc1u, caller & 0xffc1u) << std::hex << caller;
            ASSERT_EQ(qrxsConvert_32f8s_Sfs(s, b, n, qrxsRndAway, 0), qrxsSuccess);
            EXPECT_EQ(qrxs_test::get_mxcsr() & 0xffc1u, caller & 0xffc1u) << std::hex << caller;
            ASSERT_EQ(qrxsConvert_32f8u_Sfs(s, c, n, qrxsRndAway, 200), qrxsSuccess);  // the caller's DAZ bit stays
            EXPECT_EQ(qrxs_test::get_mxcsr() & 0xffc1u, caller & 0xffc1u) << std::hex << caller;
            ASSERT_EQ(qrxsConvert_32f32s_Sfs(s, e, n, qrxsRndZero, 0), qrxsSuccess);
            EXPECT_EQ(qrxs_test::get_mxcsr() & 0xffc1u, caller & 0xffc1u) << std::hex << caller;
            ASSERT_EQ(qrxsConvert_32f24s_Sfs(s, c, n, 0), qrxsSuccess);
            EXPECT_EQ(qrxs_test::get_mxcsr() & 0xffc0u, caller & 0xffc0u) << std::hex << caller;
        }
        // 3.5 is the telling input: it would give 3 if the caller's rounding toward zero were
        // used, while 2.5 gives 2 either way.
        EXPECT_EQ(a[0], 2);
        EXPECT_EQ(a[1], 4);
        EXPECT_EQ(a[2], -32768);
        EXPECT_EQ(b[0], 3);
        EXPECT_EQ(b[2], 127);
        EXPECT_EQ(e[3], 2147483647);
        // The 24-bit call wrote c last, so its second element starts at byte 3.
        EXPECT_EQ(c[0], 2);
        EXPECT_EQ(c[3], 4);
    }
    // Flags the caller had raised stay raised, in every form and mode.
    for (int n : {6, 600}) {
        for (int sf : {0, 3, 200}) {
            for (int mode : {0, 1, 2}) {
                // All exceptions are masked and all six flags already set, so the whole register
                // can be compared and a cleared flag shows.
                qrxs_test::ScopedMxcsr scope(0x1fbf);
                std::vector<int16_t> a(600);
                std::vector<uint16_t> b(600);
                std::vector<uint8_t> c(1800);
                ASSERT_EQ(mode_sfs(qrxsConvert_32f16s_Sfs)(sv.data(), a.data(), n, mode, sf), qrxsSuccess);
                ASSERT_EQ(mode_sfs(qrxsConvert_32f16u_Sfs)(sv.data(), b.data(), n, mode, sf), qrxsSuccess);
                ASSERT_EQ(qrxsConvert_32f24u_Sfs(sv.data(), c.data(), n, sf), qrxsSuccess);
                EXPECT_EQ(qrxs_test::get_mxcsr(), 0x1fbfu) << sf << " " << mode;
            }
        }
    }
}

TEST(ConvertSingle, LengthsAlignmentsGuardsAndInPlace) {
    const std::vector<float> pool = value_pool();
    for (auto [mode, sf] : {std::pair{1, 0}, {2, 3}, {0, -2}, {1, 127}}) {
        // The tag argument is passed only for its type, which selects the destination type and the
        // matching reference.
        auto form = [&](auto f, auto tag) {
            using D = decltype(tag);
            sweep<float, D>(pool, [=](auto s, auto d, int n) { return mode_sfs(f)(s, d, n, mode, sf); },
                            [=](float x) { return reference<D>(x, mode, sf); });
        };
        form(qrxsConvert_32f8s_Sfs, int8_t());
        form(qrxsConvert_32f8u_Sfs, uint8_t());
        form(qrxsConvert_32f16s_Sfs, int16_t());
        form(qrxsConvert_32f16u_Sfs, uint16_t());
        form(qrxsConvert_32f32s_Sfs, int32_t());
        auto to24 = [sf](auto f) { return [f, sf](const float* s, U24* d, int n) { return f(s, reinterpret_cast<uint8_t*>(d), n, sf); }; };
        sweep<float, U24>(pool, to24(qrxsConvert_32f24s_Sfs), [=](float x) { return reference24<true>(x, sf); });
        sweep<float, U24>(pool, to24(qrxsConvert_32f24u_Sfs), [=](float x) { return reference24<false>(x, sf); });
    }
    // Longer 24-bit vectors end exactly at their last byte.
    for (int len : {127, 128, 135, 1000}) {
        Guarded<float> src{size_t(len)};
        Guarded<U24> dst{size_t(len)};
        // Steps of 31 mix special, tie and random values even in short vectors.
        for (int i = 0; i < len; ++i) src.set(size_t(i), pool[size_t(i * 31) % pool.size()]);
        ASSERT_EQ(qrxsConvert_32f24s_Sfs(src.data(), reinterpret_cast<uint8_t*>(dst.data()), len, 0), 0);
        for (int i = 0; i < len; ++i) ASSERT_EQ(dst.get(size_t(i)).u(), reference24<true>(src.get(size_t(i)), 0).u());
    }
    // 32f16s in place equals out of place.
    for (int mode : {0, 1, 2}) {
        for (int len : {1, 7, 8, 9, 16, 33, 100, 600, 1001}) {
            std::vector<float> buf(pool.begin(), pool.begin() + len);
            std::vector<int16_t> out(static_cast<size_t>(len));
            // The separate output has to come first, because the in-place call overwrites its own
            // input. Results are half as wide as the floats, so they fill only the first half of
            // buf.
            ASSERT_EQ(mode_sfs(qrxsConvert_32f16s_Sfs)(buf.data(), out.data(), len, mode, 2), 0);
            ASSERT_EQ(mode_sfs(qrxsConvert_32f16s_Sfs)(buf.data(), reinterpret_cast<int16_t*>(buf.data()), len, mode, 2), 0);
            ASSERT_EQ(std::memcmp(buf.data(), out.data(), sizeof(int16_t) * size_t(len)), 0) << len;
        }
    }
}

}  // namespace
