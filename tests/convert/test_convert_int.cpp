// Integer-to-integer conversion: widening, saturation and scaled narrowing in every rounding mode.
#include <gtest/gtest.h>

#include <random>

#include "support/int128.h"
#include "test_convert_util.h"

namespace {

using namespace conv_test;
using qrxs_test::i128;

// x * 2^-sf rounded exactly (0 toward zero, 1 ties to even, anything else ties away from zero).
i128 scale_reference(i128 x, int sf, int mode) {
    if (sf <= 0) {
        const int n = -sf > 60 ? 60 : -sf;  // saturates any 32-bit result type just the same
        return x * (i128(1) << n);
    }
    // The sources have at most 64 bits, so from here on the scaled magnitude is far below one half
    // and is 0 in each mode. Returning also keeps the shift below within the 128-bit type.
    if (sf > 100) return 0;
    const i128 one = i128(1) << sf;
    // The shift rounds toward minus infinity, so r is never negative and lies below one, also for
    // negative x. The modes then differ just in when q moves up by 1. For x = -3 and sf = 1, q is
    // -2 and r is 1.
    const i128 q = x >> sf;  // floor
    const i128 r = x - q * one;
    // Toward zero means up for a negative value with a remainder: -3 / 2 goes from -2 to -1.
    if (mode == 0) return (x < 0 && r != 0) ? q + 1 : q;
    if (mode == 1) return qrxs_test::scale_round_even(x, sf);
    if (2 * r > one) return q + 1;
    // On a tie the floor is already the value farther from zero when x is negative, so just the
    // non-negative side moves: 3 / 2 gives 2 and -3 / 2 stays at -2.
    if (2 * r == one) return x >= 0 ? q + 1 : q;
    return q;
}

template <class T>
T sat(i128 v) {
    return qrxs_test::saturate<T>(v);
}

// Modes 3, -1 and 7 are expected to act like 2, ties away from zero. The half-precision functions
// differ: they refuse 2 and truncate for other values.
const int kModes[] = {0, 1, 2, 3, -1, 7};

// Each factor from lo to hi is included, both ends too, along with a few far outside, where a
// shift count taken straight from the argument would be out of range.
std::vector<int> scale_factors(int lo, int hi) {
    std::vector<int> v = {INT32_MIN, INT32_MIN + 1, -1000, 1000, INT32_MAX};
    for (int s = lo; s <= hi; ++s) v.push_back(s);
    return v;
}

template <class T>
std::vector<T> edge_pool(unsigned seed) {
    std::vector<T> v = {0, 1, T(-1), 2, 3, 5, std::numeric_limits<T>::max(), std::numeric_limits<T>::min(),
                        T(std::numeric_limits<T>::max() - 1), T(std::numeric_limits<T>::min() + 1)};
    // For each power of two p this adds the values at p, -p and 3p and one to either side. The
    // arithmetic is unsigned, where wrapping is defined, so ~0 serves as -1: b = 3 with that d
    // gives 7, -9 and 23. Casting to T keeps the low bits, so 3p may turn negative in a signed
    // type.
    for (int b = 1; b < int(8 * sizeof(T)) - 1; ++b) {
        const uint64_t p = uint64_t(1) << b;
        for (uint64_t d : {~uint64_t(0), uint64_t(0), uint64_t(1)}) {
            v.push_back(T(p + d));
            v.push_back(T(d - p));
            v.push_back(T(3 * p + d));
        }
    }
    std::mt19937_64 rng(seed);
    // The shift by 0 to 63 varies the bit length, so that short values turn up as well as
    // full-width ones.
    for (int i = 0; i < 400; ++i) v.push_back(T(rng() >> (rng() % 64)));
    return v;
}

TEST(ConvertInteger, ErrorsComeBeforeWork) {
    check_errors<int8_t, int16_t>(qrxsConvert_8s16s);
    check_errors<int16_t, int32_t>(qrxsConvert_16s32s);
    check_errors<uint8_t, int32_t>(qrxsConvert_24s32s);
    check_errors<uint8_t, uint32_t>(qrxsConvert_24u32u);
    check_errors<int32_t, int16_t>(qrxsConvert_32s16s);
    check_errors<int8_t, uint8_t>(qrxsConvert_8s8u);
    // These two adapters fill in the trailing arguments, the mode and scale factor in m and the
    // scale factor alone in s, so that the callable takes two pointers and a length.
    auto m = [](auto f) { return [f](auto s, auto d, int n) { return f(s, d, n, qrxsRndNear, 2); }; };
    auto s = [](auto f) { return [f](auto a, auto b, int n) { return f(a, b, n, 40); }; };
    check_errors<int16_t, int8_t>(m(qrxsConvert_16s8s_Sfs));
    check_errors<uint8_t, int8_t>(m(qrxsConvert_8u8s_Sfs));
    check_errors<int64_t, int32_t>(m(qrxsConvert_64s32s_Sfs));
    check_errors<int32_t, int16_t>(s(qrxsConvert_32s16s_Sfs));
    check_errors<int32_t, uint8_t>(s(qrxsConvert_32s24s_Sfs));
    check_errors<uint32_t, uint8_t>(s(qrxsConvert_32u24u_Sfs));
}

TEST(ConvertInteger, WideningAndSaturation) {
    std::vector<int8_t> s8;
    for (int i = -128; i < 128; ++i) s8.push_back(int8_t(i));
    sweep<int8_t, int16_t>(s8, qrxsConvert_8s16s, [](int8_t x) { return int16_t(x); });
    sweep<int8_t, uint8_t>(s8, qrxsConvert_8s8u, [](int8_t x) { return uint8_t(x < 0 ? 0 : x); });
    const std::vector<int16_t> s16 = edge_pool<int16_t>(1);
    sweep<int16_t, int32_t>(s16, qrxsConvert_16s32s, [](int16_t x) { return int32_t(x); });
    const std::vector<int32_t> s32 = edge_pool<int32_t>(2);
    sweep<int32_t, int16_t>(s32, qrxsConvert_32s16s, [](int32_t x) { return sat<int16_t>(x); });
    // The patterns are the signed -1, minimum and maximum. The 32-bit edge values add to them, cut
    // to their low 24 bits by U24::of in the same way for both functions.
    std::vector<U24> p24 = {U24::of(0xffffff), U24::of(0x800000), U24::of(0x7fffff)};
    for (int32_t x : s32) p24.push_back(U24::of(uint32_t(x)));
    auto as24 = [](auto f) {
        return [f](const U24* s, auto* d, int n) { return f(reinterpret_cast<const uint8_t*>(s), d, n); };
    };
    sweep<U24, int32_t>(p24, as24(qrxsConvert_24s32s), [](U24 x) { return x.s(); });
    sweep<U24, uint32_t>(p24, as24(qrxsConvert_24u32u), [](U24 x) { return x.u(); });
    // Elements are three bytes with the lowest first, so 00 00 80 is 0x800000. The signed function
    // must extend bit 23 and gives -8388608, and ff ff ff gives -1 signed but 16777215 unsigned.
    const uint8_t b[] = {0xff, 0xff, 0xff, 0x00, 0x00, 0x80, 0xff, 0xff, 0x7f};
    int32_t d[3];
    uint32_t u[3];
    ASSERT_EQ(qrxsConvert_24s32s(b, d, 3), qrxsSuccess);
    ASSERT_EQ(qrxsConvert_24u32u(b, u, 3), qrxsSuccess);
    EXPECT_EQ(d[0], -1);
    EXPECT_EQ(d[1], -8388608);
    EXPECT_EQ(d[2], 8388607);
    EXPECT_EQ(u[0], 16777215u);
}

TEST(ConvertInteger, EverySmallSourceAtEveryScaleFactorAndMode) {
    std::vector<int16_t> s16(65536);
    for (int i = 0; i < 65536; ++i) s16[size_t(i)] = int16_t(i - 32768);
    std::vector<uint8_t> u8(256);
    for (int i = 0; i < 256; ++i) u8[size_t(i)] = uint8_t(i);
    // The range covers each distinct outcome for 16-bit input. At 16 the value -32768 is exactly
    // -1/2, which becomes -1 with ties away from zero and 0 otherwise; from 17 on the results are
    // 0. At -20 any nonzero value saturates.
    for (int sf : scale_factors(-20, 20)) {
        for (int mode : kModes) {
            const std::vector<int8_t> a = run<int8_t>(
                s16, [=](auto s, auto d, int n) { return mode_sfs(qrxsConvert_16s8s_Sfs)(s, d, n, mode, sf); });
            for (size_t i = 0; i < s16.size(); ++i)
                ASSERT_EQ(a[i], sat<int8_t>(scale_reference(s16[i], sf, mode))) << s16[i] << " sf " << sf << " mode " << mode;
            const std::vector<int8_t> b = run<int8_t>(
                u8, [=](auto s, auto d, int n) { return mode_sfs(qrxsConvert_8u8s_Sfs)(s, d, n, mode, sf); });
            for (size_t i = 0; i < u8.size(); ++i)
                ASSERT_EQ(b[i], sat<int8_t>(scale_reference(u8[i], sf, mode))) << int(u8[i]) << " sf " << sf;
        }
    }
}

TEST(ConvertInteger, WideSourcesAtEveryScaleFactor) {
    const std::vector<int32_t> s32 = edge_pool<int32_t>(3);
    const std::vector<uint32_t> u32 = edge_pool<uint32_t>(4);
    const std::vector<int64_t> s64 = edge_pool<int64_t>(5);
    for (int sf : scale_factors(-70, 70)) {
        auto a = run<int16_t>(s32, [=](auto s, auto d, int n) { return qrxsConvert_32s16s_Sfs(s, d, n, sf); });
        // The 24-bit outputs are vectors of U24 passed as bytes, so the results can be read back
        // through s() and u().
        std::vector<U24> b(s32.size()), c(u32.size());
        ASSERT_EQ(qrxsConvert_32s24s_Sfs(s32.data(), reinterpret_cast<uint8_t*>(b.data()), int(s32.size()), sf), 0);
        ASSERT_EQ(qrxsConvert_32u24u_Sfs(u32.data(), reinterpret_cast<uint8_t*>(c.data()), int(u32.size()), sf), 0);
        for (size_t i = 0; i < s32.size(); ++i) {
            // The functions with a 32-bit source take no mode argument and round ties to even,
            // which is mode 1 of the reference.
            const i128 r = scale_reference(s32[i], sf, 1);
            ASSERT_EQ(a[i], sat<int16_t>(r)) << s32[i] << " sf " << sf;
            ASSERT_EQ(b[i].s(), r < -8388608 ? -8388608 : r > 8388607 ? 8388607 : int32_t(r)) << s32[i] << " sf " << sf;
        }
        for (size_t i = 0; i < u32.size(); ++i) {
            const i128 r = scale_reference(u32[i], sf, 1);
            // An unsigned source cannot give a negative result, so the upper bound is the one
            // limit to apply.
            ASSERT_EQ(c[i].u(), r > 16777215 ? 16777215u : uint32_t(r)) << u32[i] << " sf " << sf;
        }
        for (int mode : kModes) {
            auto d = run<int32_t>(s64, [=](auto s, auto dd, int n) { return mode_sfs(qrxsConvert_64s32s_Sfs)(s, dd, n, mode, sf); });
            for (size_t i = 0; i < s64.size(); ++i)
                ASSERT_EQ(d[i], sat<int32_t>(scale_reference(s64[i], sf, mode))) << s64[i] << " sf " << sf << " mode " << mode;
        }
    }
}

TEST(ConvertInteger, EdgeValues) {
    // Scale factors beyond 63 follow the exact rule: only -2^63 / 2^64 = -1/2 is not 0, and
    // only with ties away from zero.
    const int64_t big[] = {int64_t(1) << 62, (int64_t(1) << 62) + 1, INT64_MAX, INT64_MIN};
    // Divided by 2^63, the four values are exactly 1/2, just above 1/2, just below 1 and exactly
    // -1. The first is a tie and goes to the even 0, the second shows that the lowest bit still
    // counts, and the expected results are 0, 1, 1 and -1.
    int32_t r[4];
    ASSERT_EQ(qrxsConvert_64s32s_Sfs(big, r, 4, qrxsRndNear, 63), qrxsSuccess);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[2], 1);
    EXPECT_EQ(r[3], -1);
    for (int sf : {64, 100, INT32_MAX}) {
        for (int mode : {0, 1, 2}) {
            ASSERT_EQ(mode_sfs(qrxsConvert_64s32s_Sfs)(big, r, 4, mode, sf), qrxsSuccess);
            EXPECT_EQ(r[0], 0);
            EXPECT_EQ(r[2], 0);
            EXPECT_EQ(r[3], (sf == 64 && mode == 2) ? -1 : 0) << sf << " " << mode;
        }
    }
    // With a scale factor of 1 the inputs are 1.5, 2.5, -1.5 and -2.5, ties that tell the three
    // modes apart. The rows of want are indexed by mode: toward zero, to even, away from zero.
    const int16_t s[] = {3, 5, -3, -5};
    int8_t d[4];
    const int8_t want[3][4] = {{1, 2, -1, -2}, {2, 2, -2, -2}, {2, 3, -2, -3}};
    for (int mode = 0; mode < 3; ++mode) {
        ASSERT_EQ(mode_sfs(qrxsConvert_16s8s_Sfs)(s, d, 4, mode, 1), qrxsSuccess);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(d[i], want[mode][i]) << mode << " " << i;
    }
    // At 32 the first value is just below 1 and rounds to 1, while the second is exactly 1/2 and
    // ties to 0. At 9 the first is just under 8388608 and rounds up to it, a result with bit 23
    // set that must not be taken as negative.
    const uint32_t u[] = {4294967295u, 2147483648u};
    uint8_t o[6];
    ASSERT_EQ(qrxsConvert_32u24u_Sfs(u, o, 2, 32), qrxsSuccess);
    EXPECT_EQ((U24{{o[0], o[1], o[2]}}.u()), 1u);
    EXPECT_EQ((U24{{o[3], o[4], o[5]}}.u()), 0u);
    ASSERT_EQ(qrxsConvert_32u24u_Sfs(u, o, 2, 9), qrxsSuccess);
    EXPECT_EQ((U24{{o[0], o[1], o[2]}}.u()), 8388608u);
}

TEST(ConvertInteger, ScaledLengthsAlignmentsAndGuards) {
    const std::vector<int16_t> s16 = edge_pool<int16_t>(6);
    std::vector<uint8_t> u8(256);
    // Since 7 is odd, i * 7 modulo 256 takes each byte value once, but out of order, so
    // neighbouring elements differ by more than 1.
    for (int i = 0; i < 256; ++i) u8[size_t(i)] = uint8_t(i * 7);
    const std::vector<int32_t> s32 = edge_pool<int32_t>(7);
    const std::vector<uint32_t> u32 = edge_pool<uint32_t>(8);
    const std::vector<int64_t> s64 = edge_pool<int64_t>(9);
    auto to24 = [](auto f, int sf) {
        return [f, sf](auto s, U24* d, int n) { return f(s, reinterpret_cast<uint8_t*>(d), n, sf); };
    };
    // The factors include no scaling, shifts in both directions, and 40, which exceeds the width
    // of the 32-bit sources.
    for (int sf : {0, 1, 5, -3, 17, -9, 40}) {
        for (int mode : {0, 1, 2}) {
            sweep<int16_t, int8_t>(s16, [=](auto s, auto d, int n) { return mode_sfs(qrxsConvert_16s8s_Sfs)(s, d, n, mode, sf); },
                                   [=](int16_t x) { return sat<int8_t>(scale_reference(x, sf, mode)); });
            sweep<uint8_t, int8_t>(u8, [=](auto s, auto d, int n) { return mode_sfs(qrxsConvert_8u8s_Sfs)(s, d, n, mode, sf); },
                                   [=](uint8_t x) { return sat<int8_t>(scale_reference(x, sf, mode)); });
            sweep<int64_t, int32_t>(s64, [=](auto s, auto d, int n) { return mode_sfs(qrxsConvert_64s32s_Sfs)(s, d, n, mode, sf); },
                                    [=](int64_t x) { return sat<int32_t>(scale_reference(x, sf, mode)); });
        }
        sweep<int32_t, int16_t>(s32, [=](auto s, auto d, int n) { return qrxsConvert_32s16s_Sfs(s, d, n, sf); },
                                [=](int32_t x) { return sat<int16_t>(scale_reference(x, sf, 1)); });
        sweep<int32_t, U24>(s32, to24(qrxsConvert_32s24s_Sfs, sf), [=](int32_t x) {
            const i128 r = scale_reference(x, sf, 1);
            return U24::of(uint32_t(r < -8388608 ? -8388608 : r > 8388607 ? 8388607 : int32_t(r)));
        });
        sweep<uint32_t, U24>(u32, to24(qrxsConvert_32u24u_Sfs, sf), [=](uint32_t x) {
            const i128 r = scale_reference(x, sf, 1);
            return U24::of(r > 16777215 ? 16777215u : uint32_t(r));
        });
    }
}

// Ties to even near the bounds of the destination: the values that round to the largest and
// smallest results, the ties between them and the next ones out, and the extremes of the
// source, at every scale factor up to the source width; a vector block of each.
TEST(ConvertInteger, ScaledNarrowingsAtTheSaturationThresholds) {
    auto around = [](int sf, i128 bound, i128 lo, i128 hi) {
        // The 128-bit type lets the candidates be formed beyond lo and hi without overflow. They
        // are filtered afterwards, so the later copy into the narrower source type loses nothing.
        std::vector<i128> v = {lo, lo + 1, hi - 1, hi};
        const i128 one = i128(1) << sf;
        // For sf = 1 and a bound of 32767, the tie 65535 is 32767.5; it rounds to the even 32768
        // and must saturate back to 32767. The tie below, 65533, is 32766.5 and gives 32766. An
        // implementation that compares with a threshold before rounding has to get both right.
        for (i128 k : {bound - 1, bound, bound + 1})
            for (i128 c : {k * one, k * one + one / 2, k * one - one / 2})
                for (i128 d : {i128(-1), i128(0), i128(1)})
                    if (c + d >= lo && c + d <= hi) v.push_back(c + d);
        return v;
    };
    // Once the scaled bounds leave the source range, the filter drops them and the four source
    // extremes remain. For the 32-bit source that happens from 17 on.
    for (int sf = 1; sf <= 33; ++sf) {
        for (i128 bound : {i128(INT32_MAX), i128(INT32_MIN)}) {
            const std::vector<i128> pool = around(sf, bound, INT64_MIN, INT64_MAX);
            std::vector<int64_t> src(pool.begin(), pool.end());
            std::vector<int32_t> dst(src.size());
            ASSERT_EQ(qrxsConvert_64s32s_Sfs(src.data(), dst.data(), int(src.size()), qrxsRndNear, sf), qrxsSuccess);
            for (size_t i = 0; i < src.size(); ++i)
                ASSERT_EQ(dst[i], sat<int32_t>(scale_reference(src[i], sf, 1))) << src[i] << " sf " << sf;
        }
        for (i128 bound : {i128(INT16_MAX), i128(INT16_MIN)}) {
            const std::vector<i128> pool = around(sf, bound, INT32_MIN, INT32_MAX);
            std::vector<int32_t> src(pool.begin(), pool.end());
            std::vector<int16_t> dst(src.size());
            ASSERT_EQ(qrxsConvert_32s16s_Sfs(src.data(), dst.data(), int(src.size()), sf), qrxsSuccess);
            for (size_t i = 0; i < src.size(); ++i)
                ASSERT_EQ(dst[i], sat<int16_t>(scale_reference(src[i], sf, 1))) << src[i] << " sf " << sf;
        }
    }
}

}  // namespace
