// The scale-factor rule helpers against the independent 128-bit reference of the test support.
#include <gtest/gtest.h>

#include <immintrin.h>

#include <random>

#include "arith/addsub.h"
#include "arith/scale_factor.h"
#include "harness.h"
#include "support/int128.h"

namespace {

using qrxs::apply_scale_factor;
using qrxs::int128;

// Compares apply_scale_factor with the reference for unscaled values x in lo..hi, the span the
// caller gives for sums or differences of T. Edge values, powers of two, ties and random values
// are collected first, then each is tried at every listed scale factor.
template <class T>
void check_rule(int128 lo, int128 hi) {
    // The seed depends on size and signedness, so each type gets its own repeatable sequence: 2 *
    // 977 + 1 = 1955 for int16_t, 1954 for uint16_t.
    std::mt19937_64 rng(uint32_t(sizeof(T) * 977 + std::is_signed_v<T>));
    std::vector<int128> xs = {lo, lo + 1, hi, hi - 1, 0, 1, -1, 2, -2, 3, -3};
    for (int k = 0; k < 64; ++k) {
        xs.push_back(int128(1) << k);
        xs.push_back(-(int128(1) << k));
        xs.push_back((int128(3) << k) / 2 * ((k & 1) ? 1 : -1));  // ties at scale factor k
    }
    for (int i = 0; i < 2000; ++i) {
        // Two 64-bit draws are joined because the span can exceed 64 bits: for int64_t, hi - lo +
        // 1 is 2^65.
        unsigned __int128 r = (unsigned __int128)rng() << 64 | rng();
        xs.push_back(lo + int128(r % (unsigned __int128)(hi - lo + 1)));
    }
    for (int128 x : xs) {
        // The fixed candidates ignore the range, so those outside it are dropped here, such as -1
        // for uint32_t, where lo is 0.
        if (x < lo || x > hi) continue;
        for (int sf : arith_test::scale_factors()) {
            ASSERT_EQ(apply_scale_factor<T>(x, sf), arith_test::rule<T>(x, sf))
                << "x=" << (long double)x << " sf=" << sf;
        }
    }
}

TEST(ScaleFactorRule, EightBitValuesExhaustively) {
    // The bounds are the extremes for uint8_t operands: 0 - 255 = -255 and 255 + 255 = 510.
    for (int x = -255; x <= 510; ++x)
        for (int sf : arith_test::scale_factors()) {
            ASSERT_EQ(apply_scale_factor<uint8_t>(x, sf), arith_test::rule<uint8_t>(x, sf)) << x << " " << sf;
            ASSERT_EQ(apply_scale_factor<int8_t>(x, sf), arith_test::rule<int8_t>(x, sf)) << x << " " << sf;
        }
}

TEST(ScaleFactorRule, WiderValuesAtEdgesAndRandom) {
    // The bounds come from adding or subtracting two operands. For int16_t the lowest is -32768 -
    // 32768 = -65536 and the highest is 32767 + 32768 = 65535. The uint32_t and uint64_t rows
    // start at 0 and so cover sums alone.
    check_rule<int16_t>(-65536, 65535);
    check_rule<uint16_t>(-65535, 131070);
    check_rule<int32_t>(-(int128(1) << 32), (int128(1) << 32) - 1);
    check_rule<uint32_t>(0, (int128(1) << 33) - 2);
    check_rule<int64_t>(-(int128(1) << 64), (int128(1) << 64) - 1);
    check_rule<uint64_t>(0, (int128(1) << 65) - 2);
}

TEST(ScaleFactorRule, WorkedValues) {
    EXPECT_EQ(apply_scale_factor<int16_t>(-65536, 16), -1);
    EXPECT_EQ(apply_scale_factor<int16_t>(65534, 16), 1);
    EXPECT_EQ(apply_scale_factor<int16_t>(32768, 16), 0);   // tie 0.5 -> 0
    EXPECT_EQ(apply_scale_factor<int16_t>(32769, 16), 1);
    EXPECT_EQ(apply_scale_factor<int16_t>(65535, 1), 32767);  // 32767.5 -> 32768, saturated
    // A negative scale factor multiplies: -1 * 2^15 is exactly -32768, while 1 * 2^15 = 32768 is
    // one too large and saturates.
    EXPECT_EQ(apply_scale_factor<int16_t>(-1, -15), -32768);
    EXPECT_EQ(apply_scale_factor<int16_t>(1, -15), 32767);
    EXPECT_EQ(apply_scale_factor<int32_t>(-(int128(1) << 32), 32), -1);
    // INT32_MIN has no positive counterpart in int, so code that negates the scale factor to
    // obtain a shift count must handle this value separately.
    EXPECT_EQ(apply_scale_factor<int32_t>(-1, INT32_MIN), INT32_MIN);
    EXPECT_EQ(apply_scale_factor<int64_t>(int128(1) << 63, 64), 0);
    // 256 / 512 is a tie and goes to the even 0, while 257 / 512 is just above one half and gives
    // 1.
    EXPECT_EQ(apply_scale_factor<uint8_t>(256, 9), 0);
    EXPECT_EQ(apply_scale_factor<uint8_t>(257, 9), 1);
    EXPECT_EQ(apply_scale_factor<uint8_t>(-5, -8), 0);
}

TEST(ScaleFactorRule, CaseSplit) {
    using qrxs::ScaleCase;
    using qrxs::scale_case;
    struct Row { int sf; ScaleCase c; };
    // With limits 16 and 15, a 17-bit sum has magnitude at most 65536. At 17 that is at most one
    // half, which rounds to 0, so the result is zero for all input. At -16 every nonzero value is
    // at least 65536 in magnitude, so saturation alone decides the result.
    const Row rows[] = {{0, ScaleCase::NoScale}, {1, ScaleCase::Down},  {16, ScaleCase::Down},
                        {17, ScaleCase::Zero},   {INT32_MAX, ScaleCase::Zero},
                        {-1, ScaleCase::Up},     {-15, ScaleCase::Up}, {-16, ScaleCase::SatOnly},
                        {INT32_MIN, ScaleCase::SatOnly}};
    for (const Row& r : rows) EXPECT_EQ(scale_case(r.sf, 16, 15), r.c) << r.sf;
}

// Reading the lowest 32 bits is enough, because the callers broadcast one value to all lanes.
int32_t lane0(__m256i v) { return _mm256_cvtsi256_si32(v); }

TEST(ScaleFactorRule, LaneRoundingShifts) {
    // 16-bit lanes: every x with headroom, every s that leaves it.
    for (int s = 1; s <= 9; ++s) {
        const auto r = qrxs::RoundShift::for16(s);
        for (int x = -2048; x <= 2047; ++x) {
            int16_t got = int16_t(lane0(qrxs::round_shift_epi16(_mm256_set1_epi16(int16_t(x)), r)));
            ASSERT_EQ(got, int16_t(arith_test::rule<int32_t>(x, s))) << x << " " << s;
        }
    }
    // 32-bit lanes: the plain form with headroom, the halving form for every value.
    std::mt19937 rng(7);
    std::vector<int32_t> xs = {INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1, 0, 1, -1};
    // The last value is a tie candidate: k = 4 gives 48 >> 1 = 24, which is 1.5 at shift 4.
    for (int k = 0; k < 31; ++k) { xs.push_back(1 << k); xs.push_back(-(1 << k)); xs.push_back(3 << k >> 1); }
    for (int i = 0; i < 3000; ++i) xs.push_back(int32_t(rng()));
    for (int s = 1; s <= 32; ++s) {
        const auto r = qrxs::RoundShift::for32(s);
        for (int32_t x : xs) {
            const int32_t want = arith_test::rule<int32_t>(x, s);
            // At s = 32 the largest magnitude is INT32_MIN / 2^32 = -0.5, a tie that goes to 0, so
            // the whole column expects 0.
            ASSERT_EQ(lane0(qrxs::round_shift_epi32_any(_mm256_set1_epi32(x), r)), want) << x << " " << s;
            // Below 2^30 in magnitude, adding half of the divisor, at most 2^29, cannot leave the
            // int32_t range; the plain form is held to that precondition.
            if (s <= 30 && x > INT32_MIN / 2 && x < INT32_MAX / 2) {
                ASSERT_EQ(lane0(qrxs::round_shift_epi32(_mm256_set1_epi32(x), r)), want) << x << " " << s;
            }
        }
    }
}

TEST(SatNonZero8u, MapsEveryLengthAndAlignment) {
    arith_test::Arena as(200), ad(200);
    for (size_t n = 1; n <= 140; ++n)
        for (size_t off : {0, 1, 2, 3, 5, 8, 13, 16, 31}) {
            uint8_t* src = as.place<uint8_t>(n, off);
            // Multiplying the offset by 7 gives source and destination different alignments, for
            // example 5 and 35 % 32 = 3.
            uint8_t* dst = ad.place<uint8_t>(n, (off * 7) % 32);
            // Every third byte is zero. The others are nonzero, since i * 37 is a multiple of 256
            // only when i is, and i stays below 140.
            for (size_t i = 0; i < n; ++i) src[i] = uint8_t(i % 3 ? i * 37 : 0);
            qrxs::ownsSatNonZero_8u(src, dst, int(n));
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(dst[i], src[i] ? 255 : 0) << n << " " << i;
            ASSERT_TRUE(ad.intact()) << n;
            // The destination still holds the result just verified, so it serves as the reference
            // for the in-place call.
            qrxs::ownsSatNonZero_8u(src, src, int(n));  // in place
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(src[i], dst[i]);
        }
}

}  // namespace

#include "arith/complex_split.h"

namespace {

// The integer complex two-vector forms hand 2 * len parts to the real form in pieces of
// 0x3ffffffe complex elements; a zero remainder makes no further call.
TEST(ComplexSplit, PiecesCoverTheVectorExactly) {
    // In each pair the first number is a start in complex elements and the second a count in real
    // parts, two per element.
    struct Case { int len; std::vector<std::pair<size_t, int>> calls; };
    // Doubling k gives 0x7ffffffc, which still fits in int. For INT32_MAX elements two full pieces
    // leave 3 elements, so the last call gets 6 parts.
    const int k = qrxs::kComplexChunk;
    const Case cases[] = {
        {1, {{0, 2}}},
        {k, {{0, 2 * k}}},
        {k + 1, {{0, 2 * k}, {size_t(k), 2}}},
        {2 * k, {{0, 2 * k}, {size_t(k), 2 * k}}},
        {INT32_MAX, {{0, 2 * k}, {size_t(k), 2 * k}, {2 * size_t(k), 2 * (INT32_MAX - 2 * k)}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<size_t, int>> calls;
        // The callback records its arguments and touches no data, so even the INT32_MAX case needs
        // no vector of that size.
        EXPECT_EQ(qrxs::split_complex(c.len, [&](size_t first, int count) {
                      calls.emplace_back(first, count);
                      return qrxs::Success;
                  }),
                  qrxs::Success);
        EXPECT_EQ(calls, c.calls) << c.len;
    }
    // The counter is shared by both calls below. Ending at 1 shows that length 0 made no call and
    // that the second vector stopped after its first piece.
    int n = 0;
    EXPECT_EQ(qrxs::split_complex(0, [&](size_t, int) { ++n; return qrxs::Success; }), qrxs::ErrSize);
    EXPECT_EQ(qrxs::split_complex(2 * k, [&](size_t, int) { ++n; return qrxs::ErrNullPtr; }),
              qrxs::ErrNullPtr);
    EXPECT_EQ(n, 1);  // the first failing piece ends the call
}

}  // namespace
