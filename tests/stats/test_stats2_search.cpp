// CountInRange against a plain loop at every length and alignment; the nearest-entry search
// against a brute-force scan of tables with distinct entries, and the bisection's choice among
// equal entries on worked tables; validation order.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "arith/harness.h"
#include "qrxs.h"

namespace {

using arith_test::Arena;

// Compares the range count and the nearest-entry search with simple references computed beside
// them. The random tests place data in Arenas at shifting byte offsets, call the function, compare
// each result with the reference and then ask the Arenas whether they are intact. Fixed seeds make
// a failure repeatable. The array search and its one-value form run on the same tables and have to
// agree, and short worked tables cover repeated entries, which the brute-force scan is not meant
// for. The failing calls also show that earlier outputs keep their values.
TEST(CountInRange, AgainstPlainLoop) {
    Arena a(5000 * 4 + 64);
    std::mt19937 rng(3);
    // Both bounds are exclusive: {5, 2} and {0, 1} can count nothing, {0, 2} counts only ones, and
    // {INT_MIN, INT_MIN + 2} counts only INT_MIN + 1.
    const std::pair<int32_t, int32_t> bounds[] = {{-10, 10}, {INT_MIN, INT_MAX}, {5, 2}, {0, 1}, {0, 2}, {-1000000, 7}, {INT_MIN, INT_MIN + 2}};
    size_t round = 0;
    // Lengths 1 to 80 run one by one, then 1080, 2080, 3080 and 4080.
    for (size_t n = 1; n <= 4099; n += (n < 80 ? 1 : 1000)) {
        ++round;
        // The offset steps through the multiples of four from 0 to 32 bytes.
        int32_t* s = a.place<int32_t>(n, (round * 4) % 36);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t r = rng();
            const int32_t pool[] = {INT_MIN, INT_MAX, 0, 1, 2, -10, 10, 7, INT_MIN + 1};
            // One third of the samples can be any 32-bit value and another third stays within -20
            // to 20, so narrow ranges such as (-10, 10) see both hits and misses.
            s[i] = r % 3 == 0 ? pool[r % 9] : (r % 3 == 1 ? int32_t(rng()) : int32_t(rng() % 41) - 20);
        }
        for (auto [lo, hi] : bounds) {
            int want = 0;
            for (size_t i = 0; i < n; ++i) want += (lo < s[i] && s[i] < hi);
            int got = -1;
            ASSERT_EQ(qrxsCountInRange_32s(s, int(n), &got, lo, hi), qrxsSuccess);
            ASSERT_EQ(got, want) << "n " << n << " bounds " << lo << " " << hi;
        }
        ASSERT_TRUE(a.intact());
    }
}

TEST(CountInRange, WorkedValuesAndValidation) {
    const int32_t x[] = {1, 2, 3, 4, 5, INT_MIN, INT_MAX};
    int c = -1;
    ASSERT_EQ(qrxsCountInRange_32s(x, 5, &c, 2, 5), qrxsSuccess);
    EXPECT_EQ(c, 2);
    ASSERT_EQ(qrxsCountInRange_32s(x, 5, &c, 5, 2), qrxsSuccess);
    EXPECT_EQ(c, 0);
    // Exclusive limits leave out the two extremes themselves, hence 5 of 7.
    ASSERT_EQ(qrxsCountInRange_32s(x, 7, &c, INT_MIN, INT_MAX), qrxsSuccess);
    EXPECT_EQ(c, 5);
    c = 77;
    EXPECT_EQ(qrxsCountInRange_32s(x, 5, nullptr, 0, 9), qrxsErrNullPtr);
    // Length 0 is wrong here too, so this pins the pointer check ahead of the size check.
    EXPECT_EQ(qrxsCountInRange_32s(nullptr, 0, &c, 0, 9), qrxsErrNullPtr);
    EXPECT_EQ(qrxsCountInRange_32s(x, 0, &c, 0, 9), qrxsErrSize);
    EXPECT_EQ(c, 77);
}

// The nearest entry of a table of distinct ascending entries: least distance, lower index on a tie.
int brute_nearest(uint16_t v, const std::vector<uint16_t>& t) {
    int best = 0;
    // Only a strictly smaller distance moves best, so value 15 between entries 10 and 20 stays at
    // the lower index.
    for (int k = 1; k < int(t.size()); ++k)
        if (std::abs(int(v) - int(t[k])) < std::abs(int(v) - int(t[best]))) best = k;
    return best;
}

TEST(FindNearest, AgainstBruteForce) {
    std::mt19937 rng(11);
    Arena sa(700 * 2 + 64), da(700 * 2 + 64), ia(700 * 4 + 64), ta(3000 * 2 + 64);
    size_t round = 0;
    for (int tl : {1, 2, 3, 4, 5, 7, 8, 16, 17, 100, 1000, 2999}) {
        ++round;
        std::vector<uint16_t> t;
        while (int(t.size()) < tl) {
            // A table of 1000 distinct entries could not be filled from 400 values and the loop
            // would not end, so long tables draw from the full 16-bit range while short ones stay
            // dense.
            const uint16_t v = uint16_t(rng() % (tl > 100 ? 65536 : 400));
            if (std::find(t.begin(), t.end(), v) == t.end()) t.push_back(v);
        }
        std::sort(t.begin(), t.end());
        uint16_t* tp = ta.place<uint16_t>(t.size(), (round * 2) % 30);
        std::copy(t.begin(), t.end(), tp);
        const size_t n = 600 + round;
        uint16_t* s = sa.place<uint16_t>(n, round % 5 * 2);
        uint16_t* d = da.place<uint16_t>(n, round % 3 * 2);
        int* ix = ia.place<int>(n, round % 4 * 4);
        for (size_t i = 0; i < n; ++i) {
            // Values near, between and at the entries, and the extremes.
            const int k = int(rng() % t.size());
            const int pick = int(rng() % 4);
            int v = pick == 0 ? int(rng() % 65536) : t[k] + int(rng() % 5) - 2;
            // Hits the middle of a gap: entries 10 and 20 give 15, a tie that goes down, or 16,
            // which goes up.
            if (pick == 3 && k + 1 < tl) v = (t[k] + t[k + 1]) / 2 + int(rng() % 2);
            // Without the clamp an entry of 0 minus 2 would wrap to 65534.
            s[i] = uint16_t(std::clamp(v, 0, 65535));
        }
        s[0] = 0, s[1] = 65535;
        ASSERT_EQ(qrxsFindNearest_16u(s, d, ix, int(n), tp, tl), qrxsSuccess);
        for (size_t i = 0; i < n; ++i) {
            const int want = brute_nearest(s[i], t);
            ASSERT_EQ(ix[i], want) << "table " << tl << " value " << s[i];
            ASSERT_EQ(d[i], t[want]);
            uint16_t v1 = 0;
            int i1 = -1;
            ASSERT_EQ(qrxsFindNearestOne_16u(s[i], &v1, &i1, tp, tl), qrxsSuccess);
            ASSERT_TRUE(v1 == t[want] && i1 == want);
        }
        ASSERT_TRUE(sa.intact() && da.intact() && ia.intact() && ta.intact());
    }
}

TEST(FindNearest, WorkedTablesAndValidation) {
    struct Case {
        std::vector<uint16_t> t;
        uint16_t v, val;
        int idx;
    };
    // With {10, 10, 20} the reported index depends on the value: 10 itself gives index 0, while 14
    // and 15 give index 1, the last of the equal entries.
    const Case cases[] = {
        {{10, 20, 30}, 15, 10, 0}, {{10, 20, 30}, 16, 20, 1}, {{10, 20, 30}, 5, 10, 0},
        {{10, 20, 30}, 65535, 30, 2}, {{10, 20, 30}, 20, 20, 1}, {{10, 10, 20}, 10, 10, 0},
        {{10, 10, 20}, 14, 10, 1}, {{10, 10, 20}, 15, 10, 1}, {{10, 10, 20}, 16, 20, 2},
        {{7}, 60000, 7, 0},
    };
    for (const Case& c : cases) {
        uint16_t v = 0;
        int i = -1;
        ASSERT_EQ(qrxsFindNearestOne_16u(c.v, &v, &i, c.t.data(), int(c.t.size())), qrxsSuccess);
        EXPECT_EQ(v, c.val) << c.v;
        EXPECT_EQ(i, c.idx) << c.v;
        uint16_t d = 0;
        // The array form with a single element must give the same answer as the one-value form.
        ASSERT_EQ(qrxsFindNearest_16u(&c.v, &d, &i, 1, c.t.data(), int(c.t.size())), qrxsSuccess);
        EXPECT_TRUE(d == c.val && i == c.idx) << c.v;
    }
    const uint16_t t[] = {5}, src[] = {1, 9, 65535};
    uint16_t d[3], v = 1;
    int ix[3] = {9, 9, 9}, i = 9;
    ASSERT_EQ(qrxsFindNearest_16u(src, d, ix, 3, t, 1), qrxsSuccess);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(d[k] == 5 && ix[k] == 0);
    EXPECT_EQ(qrxsFindNearest_16u(src, d, ix, 3, t, 0), qrxsErrSize);
    EXPECT_EQ(qrxsFindNearest_16u(src, d, ix, 0, t, 1), qrxsErrSize);
    EXPECT_EQ(qrxsFindNearest_16u(src, d, nullptr, 3, t, 1), qrxsErrNullPtr);
    // A null table with table length 0 reports the pointer, so pointers are checked before sizes.
    EXPECT_EQ(qrxsFindNearest_16u(src, d, ix, 3, nullptr, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsFindNearestOne_16u(3, &v, nullptr, t, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsFindNearestOne_16u(3, &v, &i, t, 0), qrxsErrSize);
    // Both outputs still hold their starting values after the failed calls.
    EXPECT_TRUE(v == 1 && i == 9);
}

}  // namespace
