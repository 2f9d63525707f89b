// The rounding shift of the scale-factor rule in every form (scalar, 16-, 32- and 64-bit
// lanes) against exact 128-bit division with ties to even, and saturate_cast at the bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "simd/round.h"

namespace {

using qrxs::int128;

// x / 2^s rounded to nearest, ties to even, by floor division and the remainder.
int128 exact(int128 x, int s) {
    // The divisor is held in 128 bits because s reaches 63 in these tests, and 2^63 does not fit
    // int64_t. s must be at least 1: with s = 0 both half and r would be 0, and an odd x would
    // count as a tie.
    const int128 d = int128(1) << s;
    int128 q = x / d, r = x % d;
    // C++ division truncates toward zero, so a negative remainder is moved into 0..d-1. For x =
    // -3, s = 1 the division gives q = -1, r = -1, and this step makes it q = -2, r = 1.
    if (r < 0) q -= 1, r += d;  // floor
    const int128 half = d / 2;
    // On a tie an odd quotient goes up to the even one: 5 / 2 stays at 2, 7 / 2 goes from 3 to 4.
    // The low bit also tells odd from even for negative q.
    if (r > half || (r == half && (q & 1))) q += 1;
    return q;
}

template <class T>
std::vector<T> samples(std::mt19937_64& g) {
    std::vector<T> v;
    const T lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    for (T x : {lo, T(lo + 1), T(-3), T(-2), T(-1), T(0), T(1), T(2), T(3), T(hi - 1), hi}) v.push_back(x);
    // k stops one short of the sign bit, so p stays positive. For a shift by k + 1, p is the tie
    // 0.5, which rounds to 0, and 3p is the tie 1.5, which rounds to 2; for the largest k, 3p
    // wraps to a negative value of T.
    for (int k = 0; k < int(8 * sizeof(T)) - 1; ++k) {  // ties and their neighbours
        const T p = T(T(1) << k);
        for (T x : {p, T(p + 1), T(p - 1), T(-p), T(-p - 1), T(1 - p), T(uint64_t(p) * 3)}) v.push_back(x);
    }
    for (int i = 0; i < 300; ++i) v.push_back(T(g()));
    return v;
}

TEST(RoundShift, ScalarFormEveryWidth) {
    std::mt19937_64 g(1);
    // x is widened to 64 bits so that the domain test below cannot overflow. With s = 31 half the
    // divisor is 2^30, so values up to 2^30 - 1 are checked.
    for (int64_t x : samples<int32_t>(g))
        for (int s = 1; s < 32; ++s)
            if (int64_t(x) + (int64_t(1) << (s - 1)) <= INT32_MAX) {
                ASSERT_EQ(int128(qrxs::round_shift<int32_t>(int32_t(x), s)), exact(x, s)) << x << " " << s;
            }
    // With 128-bit arithmetic, adding half the divisor cannot overflow for a 64-bit x, so no input
    // is left out.
    for (int64_t x : samples<int64_t>(g))
        for (int s = 1; s < 64; ++s)
            ASSERT_EQ(int128(qrxs::round_shift<int128>(x, s)), exact(x, s)) << x << " " << s;
}

TEST(RoundShift, LaneForms) {
    std::mt19937_64 g(2);
    const auto v16 = samples<int16_t>(g);
    for (int s = 1; s <= 15; ++s) {
        const qrxs::RoundShift r = qrxs::RoundShift::for16(s);
        for (size_t i = 0; i < v16.size(); i += 16) {
            int16_t in[16] = {}, out[16];
            // Lanes beyond the end of the samples would keep the zeros of the initializer, so the
            // checks below may read all the lanes.
            for (size_t j = 0; j < 16 && i + j < v16.size(); ++j) in[j] = v16[i + j];
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                                qrxs::round_shift_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), r));
            for (int j = 0; j < 16; ++j)
                if (int(in[j]) + (1 << (s - 1)) <= INT16_MAX) {  // the documented domain
                    ASSERT_EQ(int128(out[j]), exact(in[j], s)) << in[j] << " " << s;
                }
        }
    }
    const auto v32 = samples<int32_t>(g);
    // s = 32 is run for the _any form alone. There the quotient lies in [-0.5, 0.5), and
    // INT32_MIN, exactly -0.5, ties to the even 0.
    for (int s = 1; s <= 32; ++s) {
        const qrxs::RoundShift r = qrxs::RoundShift::for32(s);
        for (size_t i = 0; i < v32.size(); i += 8) {
            int32_t in[8] = {}, a[8], b[8], h[8];
            for (size_t j = 0; j < 8 && i + j < v32.size(); ++j) in[j] = v32[i + j];
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(b), qrxs::round_shift_epi32_any(x, r));
            // This form takes no shift count, so it is compared with s = 1 whatever the outer s
            // is.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(h), qrxs::round_half_epi32(x));
            // At s = 32 the array a stays unset; the check of a below has the same bound on s and
            // does not read it then.
            if (s <= 31) _mm256_storeu_si256(reinterpret_cast<__m256i*>(a), qrxs::round_shift_epi32(x, r));
            for (int j = 0; j < 8; ++j) {
                ASSERT_EQ(int128(b[j]), exact(in[j], s)) << in[j] << " " << s;
                ASSERT_EQ(int128(h[j]), exact(in[j], 1)) << in[j];
                if (s <= 31 && int64_t(in[j]) + (int64_t(1) << (s - 1)) <= INT32_MAX) {
                    ASSERT_EQ(int128(a[j]), exact(in[j], s)) << in[j] << " " << s;
                }
            }
        }
    }
    const auto v64 = samples<int64_t>(g);
    for (int s = 1; s <= 63; ++s) {
        const qrxs::RoundShift64 r(s);
        for (size_t i = 0; i < v64.size(); i += 4) {
            int64_t in[4] = {}, out[4];
            for (size_t j = 0; j < 4 && i + j < v64.size(); ++j) in[j] = v64[i + j];
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                                qrxs::round_shift_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)), r));
            for (int j = 0; j < 4; ++j) ASSERT_EQ(int128(out[j]), exact(in[j], s)) << in[j] << " " << s;
        }
    }
}

TEST(RoundShift, SaturateCast) {
    // The low 16 bits of 2^100 are zero, so plain truncation would give 0 instead of the bound.
    EXPECT_EQ(qrxs::saturate_cast<int16_t>(int128(1) << 100), INT16_MAX);
    EXPECT_EQ(qrxs::saturate_cast<int16_t>(-(int128(1) << 100)), INT16_MIN);
    EXPECT_EQ(qrxs::saturate_cast<uint8_t>(-1), 0);
    EXPECT_EQ(qrxs::saturate_cast<uint8_t>(256), 255);
    EXPECT_EQ(qrxs::saturate_cast<int32_t>(int64_t(INT32_MIN) - 1), INT32_MIN);
    EXPECT_EQ(qrxs::saturate_cast<uint64_t>(int128(UINT64_MAX) + 1), UINT64_MAX);
    // The source is unsigned: 2^63 reinterpreted as signed would be INT64_MIN, so the comparison
    // with the upper bound has to respect the source's signedness.
    EXPECT_EQ(qrxs::saturate_cast<int64_t>(uint64_t(INT64_MAX) + 1), INT64_MAX);
    EXPECT_EQ(qrxs::saturate_cast<int8_t>(-128), -128);
}

}  // namespace
