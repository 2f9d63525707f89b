// Integer-to-float and float-to-float conversion.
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
using qrxs_test::f32;
using qrxs_test::f64;

// The counter is int64_t, wider than T, so that it can step past the maximum of T and end the
// loop. A counter of type T would wrap at the maximum and the condition would stay true. This
// works for element types narrower than 64 bits.
template <class T>
std::vector<T> all_values() {
    std::vector<T> v;
    for (int64_t x = std::numeric_limits<T>::min(); x <= std::numeric_limits<T>::max(); ++x) v.push_back(T(x));
    return v;
}

// The fixed values sit where a float runs out of precision. 16777217 is 2^24 + 1, a tie between
// two floats; 33554435 is 2^25 + 3, where floats are 4 apart, so it rounds up to 33554436;
// 2147483520 is 2^31 - 128, the largest float below 2^31. The generator has a fixed seed, so a
// failure repeats.
std::vector<int32_t> int32_pool() {
    std::vector<int32_t> v = {0, 1, -1, 16777216, 16777217, -16777217, 2147483647, -2147483647 - 1, 2147483520,
                              33554435, -33554435, 1 << 30};
    std::mt19937 rng(7);
    // The arithmetic shift by 0 to 30 keeps the sign and spreads the magnitudes, so that small
    // values are not as rare as in plain 32-bit random numbers.
    for (int i = 0; i < 300; ++i) v.push_back(int32_t(rng()) >> (rng() % 31));
    return v;
}

// The pool holds bit patterns and not floats, so that NaN payloads and signalling NaNs can be
// written down exactly. The fixed part has both zeros, both infinities, quiet and signalling NaNs,
// denormals, and the smallest and largest normal values.
std::vector<uint32_t> float_bit_pool() {
    std::vector<uint32_t> v = {0, 0x80000000u, 0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffc00001u, 0x7f800001u,
                               0x00000001u, 0x807fffffu, 0x00800000u, 0x7f7fffffu, 0x3f800000u, 0xbf800001u};
    std::mt19937 rng(11);
    for (int i = 0; i < 300; ++i) v.push_back(uint32_t(rng()));
    return v;
}

// The quiet double of a single NaN: sign kept, payload in the high fraction bits.
double widen_reference(float x) {
    // The NaN result is put together from bits, so it does not depend on what a cast does with a
    // payload. A double has 52 fraction bits against 23, hence the shift by 29: 0x7f800001 becomes
    // 0x7ff8000020000000.
    const uint32_t b = bits(x);
    if (std::isnan(x))
        return f64(uint64_t(b >> 31) << 63 | 0x7ff8000000000000ull | uint64_t(b & 0x7fffff) << 29);
    // Finite floats, denormals included, and infinities are exact in double, so this cast involves
    // no rounding.
    return double(x);
}

// NaNs have to be handled first, since both comparisons below are false for them. Their top 23
// fraction bits are kept and the quiet bit is set: 0x7ff4000000000001 gives 0x7fe00000. Anything
// beyond the largest float, infinity included, is clamped before the cast, so the result is never
// infinite.
float narrow_reference(double x) {
    const uint64_t b = bits(x);
    if (std::isnan(x)) return f32(uint32_t(b >> 63) << 31 | 0x7fc00000u | uint32_t((b >> 29) & 0x7fffff));
    const double m = double(std::numeric_limits<float>::max());
    return float(x > m ? m : x < -m ? -m : x);
}

TEST(ConvertToFloat, ErrorsComeBeforeWork) {
    check_errors<int8_t, float>(qrxsConvert_8s32f);
    check_errors<uint8_t, float>(qrxsConvert_8u32f);
    check_errors<int16_t, float>(qrxsConvert_16s32f);
    check_errors<uint16_t, float>(qrxsConvert_16u32f);
    check_errors<uint8_t, float>(qrxsConvert_24s32f);
    check_errors<uint8_t, float>(qrxsConvert_24u32f);
    check_errors<int32_t, float>(qrxsConvert_32s32f);
    check_errors<int32_t, double>(qrxsConvert_32s64f);
    check_errors<int64_t, double>(qrxsConvert_64s64f);
    check_errors<float, double>(qrxsConvert_32f64f);
    check_errors<double, float>(qrxsConvert_64f32f);
    // The adapter fixes the scale factor at 3, which gives the four-argument functions the
    // pointer, pointer, length shape that check_errors is handed above.
    auto sfs = [](auto f) { return [f](auto s, auto d, int n) { return f(s, d, n, 3); }; };
    check_errors<int16_t, float>(sfs(qrxsConvert_16s32f_Sfs));
    check_errors<int32_t, float>(sfs(qrxsConvert_32s32f_Sfs));
    check_errors<int16_t, double>(sfs(qrxsConvert_16s64f_Sfs));
    check_errors<int32_t, double>(sfs(qrxsConvert_32s64f_Sfs));
}

// An integer of at most 16 bits fits the 24-bit significand of a float, so the expected value
// needs no rounding and holds in any rounding mode. Comparing bits also catches a zero with the
// wrong sign.
TEST(ConvertToFloat, EverySmallIntegerIsExact) {
    auto check = [](auto src, auto fn) {
        const std::vector<float> got = run<float>(src, fn);
        for (size_t i = 0; i < src.size(); ++i) ASSERT_EQ(bits(got[i]), bits(float(double(src[i])))) << int(src[i]);
    };
    check(all_values<int8_t>(), qrxsConvert_8s32f);
    check(all_values<uint8_t>(), qrxsConvert_8u32f);
    check(all_values<int16_t>(), qrxsConvert_16s32f);
    check(all_values<uint16_t>(), qrxsConvert_16u32f);
}

TEST(ConvertToFloat, LengthsAlignmentsAndGuards) {
    sweep<int8_t, float>(all_values<int8_t>(), qrxsConvert_8s32f, [](int8_t x) { return float(x); });
    sweep<uint8_t, float>(all_values<uint8_t>(), qrxsConvert_8u32f, [](uint8_t x) { return float(x); });
    sweep<int16_t, float>(all_values<int16_t>(), qrxsConvert_16s32f, [](int16_t x) { return float(x); });
    sweep<uint16_t, float>(all_values<uint16_t>(), qrxsConvert_16u32f, [](uint16_t x) { return float(x); });
    // The same three bytes serve the signed and the unsigned function: 0xffffff is -1 for one and
    // 16777215 for the other, while 0x7fffff and 0x800000 are the signed extremes.
    std::vector<U24> p24 = {U24::of(0xffffff), U24::of(0x7fffff), U24::of(0x800000), U24::of(0), U24::of(1)};
    std::mt19937 rng(3);
    for (int i = 0; i < 200; ++i) p24.push_back(U24::of(rng()));
    // The library takes 24-bit data as bytes. Wrapping it this way lets the sweep work in whole
    // three-byte elements, so n still counts elements.
    auto as24 = [](auto f) {
        return [f](const U24* s, float* d, int n) { return f(reinterpret_cast<const uint8_t*>(s), d, n); };
    };
    sweep<U24, float>(p24, as24(qrxsConvert_24s32f), [](U24 x) { return float(x.s()); });
    sweep<U24, float>(p24, as24(qrxsConvert_24u32f), [](U24 x) { return float(x.u()); });
    const std::vector<int32_t> p32 = int32_pool();
    // An int32_t is exact in double, so the cast to float is the one rounding step in the
    // reference.
    sweep<int32_t, float>(p32, qrxsConvert_32s32f, [](int32_t x) { return float(double(x)); });
    sweep<int32_t, double>(p32, qrxsConvert_32s64f, [](int32_t x) { return double(x); });
    std::vector<int64_t> p64 = {0, 1, -1, int64_t(1) << 53, (int64_t(1) << 53) + 1, INT64_MAX, INT64_MIN};
    for (int i = 0; i < 200; ++i) p64.push_back(int64_t(uint64_t(rng()) << 32 | rng()) >> (rng() % 63));
    sweep<int64_t, double>(p64, qrxsConvert_64s64f, [](int64_t x) { return double(x); });
    std::vector<float> pf;
    for (uint32_t b : float_bit_pool()) pf.push_back(f32(b));
    sweep<float, double>(pf, qrxsConvert_32f64f, widen_reference, false);
    // The last two values lie on and just below the midpoint between the largest float and 2^128,
    // where plain rounding to nearest would switch from the largest float to infinity. Both exceed
    // the largest float, so both must come out clamped to it.
    std::vector<double> pd = {INFINITY, -INFINITY, 1e300, -1e300, 1e-50, -0.0, f64(0x7ff4000000000001ull),
                              f64(0xfff8000000000000ull), 3.4028235677973366e38, 3.4028235677973362e38};
    for (int i = 0; i < 300; ++i) pd.push_back(f64(uint64_t(rng()) << 32 | rng()));
    sweep<double, float>(pd, qrxsConvert_64f32f, narrow_reference, false);
}

TEST(ConvertToFloat, RoundingFollowsTheCaller) {
    // 32s32f rounds in the MXCSR mode, 64s64f under the x87 rounding control.
    const int32_t s[] = {16777217, 2147483647, -2147483647 - 1};
    float d[3];
    ASSERT_EQ(qrxsConvert_32s32f(s, d, 3), qrxsSuccess);
    EXPECT_EQ(bits(d[0]), 0x4b800000u);  // 2^24
    EXPECT_EQ(bits(d[1]), 0x4f000000u);  // 2^31
    EXPECT_EQ(bits(d[2]), 0xcf000000u);  // -2^31
    {
        // 0x7f80 keeps the exceptions masked and sets both bits of the rounding field, which means
        // toward zero. 2147483647 then drops to the float below 2^31 where the default mode
        // rounded it up.
        qrxs_test::ScopedMxcsr rz(0x7f80);
        ASSERT_EQ(qrxsConvert_32s32f(s, d, 3), qrxsSuccess);
        EXPECT_EQ(bits(d[1]), 0x4effffffu);  // 2^31 - 128
    }
    const int64_t l[] = {INT64_MAX, (int64_t(1) << 53) + 1, INT64_MIN};
    double e[3];
    ASSERT_EQ(qrxsConvert_64s64f(l, e, 3), qrxsSuccess);
    EXPECT_EQ(bits(e[0]), 0x43e0000000000000ull);  // 2^63
    EXPECT_EQ(bits(e[1]), 0x4340000000000000ull);  // 2^53 (tie to even)
    EXPECT_EQ(bits(e[2]), 0xc3e0000000000000ull);
    {
        // Toward zero with a 53-bit precision setting: the call widens the precision for the
        // load and keeps the caller's rounding control and word.
        qrxs_test::ScopedX87ControlWord cw(0x0e7f);
        // INT64_MAX has 63 significant bits and a double holds 53, so truncation clears the low
        // ten and leaves 2^63 - 1024.
        ASSERT_EQ(qrxsConvert_64s64f(l, e, 3), qrxsSuccess);
        EXPECT_EQ(qrxs_test::get_x87_cw(), 0x0e7f);
        EXPECT_EQ(bits(e[0]), 0x43dfffffffffffffull);  // 2^63 - 1024
    }
}

// The NaN here has its payload in the lowest bit, which the narrowing drops. The quiet bit must
// therefore be set, or the result would have an empty fraction and read as infinity. Infinities
// are clamped when narrowing but stay infinite when widening.
TEST(ConvertToFloat, FloatToFloatEdges) {
    const double s[] = {INFINITY, -INFINITY, 1e300, 1e-50, -0.0, f64(0x7ff0000000000001ull)};
    float d[6];
    ASSERT_EQ(qrxsConvert_64f32f(s, d, 6), qrxsSuccess);
    EXPECT_EQ(bits(d[0]), 0x7f7fffffu);
    EXPECT_EQ(bits(d[1]), 0xff7fffffu);
    EXPECT_EQ(bits(d[2]), 0x7f7fffffu);
    EXPECT_EQ(bits(d[3]), 0x00000000u);
    EXPECT_EQ(bits(d[4]), 0x80000000u);
    EXPECT_EQ(bits(d[5]), 0x7fc00000u);
    const float f[] = {f32(0x00000001u), f32(0x7f800001u), f32(0xff800000u)};
    double w[3];
    ASSERT_EQ(qrxsConvert_32f64f(f, w, 3), qrxsSuccess);
    EXPECT_EQ(bits(w[0]), 0x36a0000000000000ull);  // 2^-149, normal in double
    EXPECT_EQ(bits(w[1]), 0x7ff8000020000000ull);  // quieted
    EXPECT_EQ(bits(w[2]), 0xfff0000000000000ull);
}

// 16s32f_Sfs: the product with the single-precision factor 2^-sf (a denormal from 127, zero
// from 150), one rounding; a zero element stays +0 where the factor overflows.
float sfs16_reference(int16_t x, int sf) {
    // From -128 down the factor 2^-sf is itself infinite, so a nonzero element gives infinity and
    // zero is picked out by hand, as zero times infinity would be a NaN. Returning here also keeps
    // the negation of INT32_MIN from being reached below.
    if (sf <= -128) return x == 0 ? 0.0f : x > 0 ? INFINITY : -INFINITY;
    // The zero factor decides the result even where the exact product would be representable:
    // -32768 at 150 would be -2^-135, but the expected value is -0.0.
    if (sf >= 150) return x < 0 ? -0.0f : 0.0f;
    return float(std::ldexp((long double)x, -sf));
}

TEST(ConvertToFloat, ScaledSixteenBitEveryValue) {
    const std::vector<int16_t> src = all_values<int16_t>();
    // The factors bracket each change of behaviour: -127 and -128 for the overflow of the factor,
    // 126 and 127 for its step into denormals, 149 and 150 for its step to zero.
    const int sfs[] = {0, 1, -1, 15, -15, -113, -127, -128, -129, 126, 127, 140, 149, 150, 151, INT32_MIN, INT32_MAX};
    for (int sf : sfs) {
        const std::vector<float> got = run<float>(src, [sf](auto s, auto d, int n) { return qrxsConvert_16s32f_Sfs(s, d, n, sf); });
        for (size_t i = 0; i < src.size(); ++i)
            ASSERT_EQ(bits(got[i]), bits(sfs16_reference(src[i], sf))) << "sf " << sf << " x " << src[i];
    }
    float d[2];
    // At -113 the two extremes part: -32768 becomes -2^128 and overflows to infinity, while 32767
    // * 2^113 stays finite.
    const int16_t m[] = {-32768, 32767};
    ASSERT_EQ(qrxsConvert_16s32f_Sfs(m, d, 2, -113), qrxsSuccess);
    EXPECT_EQ(bits(d[0]), 0xff800000u);
    EXPECT_EQ(d[1], std::ldexp(32767.0f, 113));
}

TEST(ConvertToFloat, ScaledClampsTheScaleFactor) {
    const std::vector<int32_t> p32 = int32_pool();
    std::vector<int16_t> p16 = all_values<int16_t>();
    // Pairs such as -96 and -97 sit on either side of a clamp. The lower limits keep the largest
    // magnitude finite: 2^31 * 2^96 and 2^15 * 2^112 would both be 2^127, and in double 2^31 *
    // 2^992 and 2^15 * 2^1008 are both 2^1023. The upper limits, 126 and 1022, make the factor the
    // smallest normal number.
    const int sfs[] = {0, 1, -1, 30, -30, 126, 127, 200, -96, -97, -200, 1022, 1023, -992, -993, -1008, -1009, -2000,
                       2000, INT32_MIN, INT32_MAX};
    // The scale factor is clamped before it is negated, so INT32_MIN never reaches the minus sign.
    auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
    for (int sf : sfs) {
        const std::vector<float> a = run<float>(p32, [sf](auto s, auto d, int n) { return qrxsConvert_32s32f_Sfs(s, d, n, sf); });
        const std::vector<double> b = run<double>(p32, [sf](auto s, auto d, int n) { return qrxsConvert_32s64f_Sfs(s, d, n, sf); });
        for (size_t i = 0; i < p32.size(); ++i) {
            // The integer is rounded to float first. Scaling by a power of two inside these limits
            // is then exact, so there is no second rounding.
            ASSERT_EQ(bits(a[i]), bits(std::ldexp(float(double(p32[i])), -clamp(sf, -96, 126)))) << sf;
            ASSERT_EQ(bits(b[i]), bits(std::ldexp(double(p32[i]), -clamp(sf, -992, 1022)))) << sf;
        }
        const std::vector<double> c = run<double>(p16, [sf](auto s, auto d, int n) { return qrxsConvert_16s64f_Sfs(s, d, n, sf); });
        for (size_t i = 0; i < p16.size(); ++i)
            ASSERT_EQ(bits(c[i]), bits(std::ldexp(double(p16[i]), -clamp(sf, -1008, 1022)))) << sf;
    }
    for (int sf : {0, 3, -7, 200, -2000}) {
        sweep<int32_t, float>(p32, [sf](auto s, auto d, int n) { return qrxsConvert_32s32f_Sfs(s, d, n, sf); },
                              [&](int32_t x) { return std::ldexp(float(double(x)), -clamp(sf, -96, 126)); });
        // Unlike its three neighbours, this function has no clamp in its reference: at -2000
        // nonzero elements become infinite.
        sweep<int16_t, float>(p16, [sf](auto s, auto d, int n) { return qrxsConvert_16s32f_Sfs(s, d, n, sf); },
                              [&](int16_t x) { return sfs16_reference(x, sf); });
        sweep<int16_t, double>(p16, [sf](auto s, auto d, int n) { return qrxsConvert_16s64f_Sfs(s, d, n, sf); },
                               [&](int16_t x) { return std::ldexp(double(x), -clamp(sf, -1008, 1022)); });
        sweep<int32_t, double>(p32, [sf](auto s, auto d, int n) { return qrxsConvert_32s64f_Sfs(s, d, n, sf); },
                               [&](int32_t x) { return std::ldexp(double(x), -clamp(sf, -992, 1022)); });
    }
}

TEST(ConvertToFloat, LongVectorsPeelToAlignment) {
    // Past the unaligned limit of 32s64f and at every destination offset.
    std::vector<int32_t> src(3000);
    // The odd multiplier gives each index a different value in the low 32 bits, with both signs,
    // so an element written to the wrong place shows up.
    for (size_t i = 0; i < src.size(); ++i) src[i] = int32_t(i * 2654435761u);
    for (int off = 0; off < 4; ++off) {
        // Four spare elements leave room for the largest offset, 3. Each offset moves the
        // destination by 8 bytes, so the four of them cover the positions within a 32-byte block.
        std::vector<double> dst(src.size() + 4);
        ASSERT_EQ(qrxsConvert_32s64f(src.data(), dst.data() + off, int(src.size())), qrxsSuccess);
        for (size_t i = 0; i < src.size(); ++i) ASSERT_EQ(dst[i + size_t(off)], double(src[i]));
    }
}

}  // namespace
