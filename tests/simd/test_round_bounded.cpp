// The bounded rounding shift of 64-bit lanes against the general form and exact 128-bit
// division with ties to even, on the edge of its domain (x + 2^(s-1) = INT64_MAX and below),
// at the ties and their neighbours, and at the bottom of the range.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "simd/round.h"

namespace {

using qrxs::int128;

int128 exact(int128 x, int s) {
    const int128 d = int128(1) << s;
    int128 q = x / d, r = x % d;
    if (r < 0) q -= 1, r += d;  // floor
    if (2 * r > d || (2 * r == d && (q & 1))) q += 1;
    return q;
}

TEST(RoundShiftBounded, MatchesTheGeneralFormOnItsDomain) {
    std::mt19937_64 g(3);
    for (int s = 1; s <= 63; ++s) {
        const int64_t top = INT64_MAX - (int64_t(1) << (s - 1));  // the largest x allowed
        std::vector<int64_t> v = {top, top - 1, top - 2, INT64_MIN, INT64_MIN + 1, -1, 0, 1};
        for (int k = 1; k < 63; ++k) {
            const int64_t p = int64_t(1) << k;
            for (int64_t x : {p, p + 1, p - 1, -p, -p - 1, 1 - p, p + p / 2, -(p + p / 2)}) v.push_back(x);
        }
        for (int64_t m = 1; m <= 3 && s <= 60; ++m) {  // ties of s just below the top
            const int64_t t = (top >> s << s) - (m << s) + (int64_t(1) << (s - 1));
            for (int64_t d : {-1, 0, 1}) v.push_back(t + d);
        }
        for (int i = 0; i < 40; ++i) {
            const int64_t x = int64_t(g()) >> (g() % 64);
            v.push_back(x > top ? top : x);
        }
        std::erase_if(v, [top](int64_t x) { return x > top; });  // outside the domain
        while (v.size() % 4) v.push_back(top);
        const qrxs::RoundShift64Bounded rb(s);
        const qrxs::RoundShift64 rg(s);
        for (size_t i = 0; i < v.size(); i += 4) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v.data() + i));
            int64_t b[4], a[4];
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(b), qrxs::round_shift_epi64_bounded(x, rb));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(a), qrxs::round_shift_epi64(x, rg));
            for (int j = 0; j < 4; ++j) {
                ASSERT_EQ(b[j], a[j]) << v[i + j] << " " << s;
                ASSERT_EQ(int128(b[j]), exact(v[i + j], s)) << v[i + j] << " " << s;
            }
        }
    }
}

}  // namespace
