// Integer squares and square roots: every 8u, 16u and 16s source over a range of scale
// factors against exact integer references (square scaled by the rounding rule; the root by
// exact comparison with the squared rounding boundaries), worked values, warnings, lengths
// and offsets.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "qrxs.h"
#include "roots_harness.h"
#include "support/int128.h"

namespace {

using qrxs_test::i128;

// round(sqrt(x) * 2^-sf), ties to even, for x >= 0, exactly: with R = sqrt(x) * 2^-sf,
// R > j + 1/2  <=>  4x * 4^-sf > (2j + 1)^2, compared in integers.
i128 exact_root(int64_t x, int sf) {
    // Past 40 either way answers stop changing for sources below 2^31: a non-zero root saturates
    // or rounds to 0. The clamp keeps 4x << 80 under 2^113, inside 128 bits, and lets INT_MIN be
    // negated.
    sf = std::clamp(sf, -40, 40);
    // The power of four goes on whichever side keeps it whole, so nothing is lost. With sf <= 0
    // the left side is even and the right odd, so exact ties need sf > 0.
    const i128 a = sf <= 0 ? (i128(4 * x) << (-2 * sf)) : i128(4 * x);
    const auto b = [&](i128 j) { return sf <= 0 ? (2 * j + 1) * (2 * j + 1) : ((2 * j + 1) * (2 * j + 1)) << (2 * sf); };
    // Floating point only supplies a start. The loop below can only move up, so j backs off by two
    // and error in r costs steps, not accuracy.
    const long double r = std::sqrt((long double)x) * std::ldexp(1.0L, -sf);
    i128 j = r > 4e18L ? i128(4e18) : i128(r);  // every j below floor(R) - 1 is passed
    j = j > 2 ? j - 2 : 0;
    while (a > b(j)) ++j;   // now j = round(R) before the tie rule
    // The loop stops at the smallest j with R <= j + 1/2, so a tie moves up only from an odd j.
    // For x = 9, sf = 1, R = 1.5: a = 36 equals b(1) = 9 << 2, and 1 becomes 2.
    if (a == b(j) && (j & 1)) ++j;
    return j;
}

// Neighbouring entries straddle the points where the largest root vanishes: 15.97 for 8u gives 1
// at scale 4 and 0 at 5, the 16-bit types change between 8 and 9, and 32-bit sources between 16
// and 17.
std::vector<int> root_scale_factors() { return {INT_MIN, -1000, -24, -20, -17, -15, -14, -8, -5, -4, -1, 0,
                                                1, 2, 3, 4, 5, 8, 9, 16, 17, 20, 32, 1000, INT_MAX}; }

template <class T>
std::vector<T> every_value() {
    std::vector<T> v;
    // The counter is wider than T because a T could never exceed its own maximum and the loop
    // would not end.
    for (int64_t x = std::numeric_limits<T>::min(); x <= std::numeric_limits<T>::max(); ++x) v.push_back(T(x));
    return v;
}

template <class T>
void exhaustive_sqr(qrxsStatus (*fn)(const T*, T*, int, int), qrxsStatus (*fi)(T*, int, int)) {
    const auto in = every_value<T>();
    std::vector<T> out(in.size());
    std::vector<int> sfs;
    // 65535^2 is just under 2^32, so it rounds to 1 at scale 32 and to 0 from 33 on; the range
    // runs past that last change.
    for (int s = -20; s <= 34; ++s) sfs.push_back(s);
    for (int s : {-1000, 1000, INT_MIN, INT_MAX}) sfs.push_back(s);
    for (int sf : sfs) {
        ASSERT_EQ(qrxsSuccess, fn(in.data(), out.data(), int(in.size()), sf));
        // The product is formed in 128 bits because 65535 * 65535 overflows int. The unary plus
        // prints 8-bit values as numbers, not characters.
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(arith_test::rule<T>(i128(in[i]) * in[i], sf), out[i]) << +in[i] << " sf " << sf;
        // out has already matched the reference, so the in-place form need only agree with it. A
        // copy is used because in serves the next scale factor too.
        auto again = in;
        ASSERT_EQ(qrxsSuccess, fi(again.data(), int(again.size()), sf));
        ASSERT_EQ(out, again) << sf;
    }
}

TEST(SqrInt, EveryValueAndScaleFactor) {
    exhaustive_sqr<uint8_t>(qrxsSqr_8u_Sfs, qrxsSqr_8u_ISfs);
    exhaustive_sqr<uint16_t>(qrxsSqr_16u_Sfs, qrxsSqr_16u_ISfs);
    exhaustive_sqr<int16_t>(qrxsSqr_16s_Sfs, qrxsSqr_16s_ISfs);
}

TEST(SqrInt, WorkedValues) {
    struct Case { int16_t x; int sf; int16_t want; };
    // 181^2 = 32761 fits while 182^2 = 33124 saturates. 32768^2 = 2^30 gives 1 at scale 30 and a
    // tie of 0.5 at scale 31, which goes to the even 0.
    for (const Case c : {Case{181, 0, 32761}, {182, 0, 32767}, {-32768, 30, 1}, {-32768, 31, 0}, {0, -30, 0}}) {
        int16_t y;
        ASSERT_EQ(qrxsSuccess, qrxsSqr_16s_Sfs(&c.x, &y, 1, c.sf));
        EXPECT_EQ(c.want, y) << c.x << " " << c.sf;
    }
    uint8_t b[2] = {3, 16};
    ASSERT_EQ(qrxsSuccess, qrxsSqr_8u_ISfs(b, 1, 1));  // 4.5 rounds to even
    EXPECT_EQ(4, b[0]);
    ASSERT_EQ(qrxsSuccess, qrxsSqr_8u_ISfs(b + 1, 1, 0));
    EXPECT_EQ(255, b[1]);
    // (1 + i)^2 = 2i, so the real part is 0 and the imaginary part, 2 * 2^15 = 65536, saturates.
    qrxs16sc z{1, 1}, w;
    ASSERT_EQ(qrxsSuccess, qrxsSqr_16sc_Sfs(&z, &w, 1, -15));
    EXPECT_EQ(0, w.re);
    EXPECT_EQ(32767, w.im);
}

// Complex squares: random and extreme parts, every length and offset, scale factors across
// the range; (-32768, -32768) makes 2ab = 2^31, one past the 32-bit range.
TEST(SqrInt, ComplexAgainstExactParts) {
    std::mt19937 rng(21);
    std::vector<int16_t> in(2 * 1100);
    const int16_t edge[] = {-32768, 32767, 0, 1, -1, 181, -182};
    for (auto& v : in) v = (rng() % 4 == 0) ? edge[rng() % 7] : int16_t(rng());
    in[0] = in[1] = -32768;
    for (int sf : {-16, -15, -1, 0, 1, 15, 16, 30, 31, 32, 40, INT_MIN, INT_MAX}) {
        roots_test::run_placed<int16_t, int16_t>(
            in,
            [&](const int16_t* s, int16_t* d, size_t n) {
                if (n % 2) {  // whole complex elements only: leave odd lengths as a copy
                    std::memmove(d, s, n * 2);
                    return int(qrxsSuccess);
                }
                return qrxsSqr_16sc_Sfs(reinterpret_cast<const qrxs16sc*>(s), reinterpret_cast<qrxs16sc*>(d),
                                                int(n / 2), sf);
            },
            [&](const std::vector<int16_t>& out, size_t n, int st) {
                ASSERT_EQ(qrxsSuccess, st);
                if (n % 2) return;
                for (size_t i = 0; i < n; i += 2) {
                    const i128 a = in[i], b = in[i + 1];
                    ASSERT_EQ(arith_test::rule<int16_t>(a * a - b * b, sf), out[i]) << i << " sf " << sf;
                    ASSERT_EQ(arith_test::rule<int16_t>(2 * a * b, sf), out[i + 1]) << i << " sf " << sf;
                }
            });
    }
}

template <class T>
void exhaustive_root(qrxsStatus (*fn)(const T*, T*, int, int), qrxsStatus (*fi)(T*, int, int)) {
    const auto in = every_value<T>();
    std::vector<T> out(in.size());
    // A signed source list holds every negative value, so the warning is expected at each scale
    // factor, and all the elements must still be computed.
    const bool has_negative = std::is_signed_v<T>;
    for (int sf : root_scale_factors()) {
        const qrxsStatus want_status = has_negative ? qrxsWarnSqrtNegative : qrxsSuccess;
        ASSERT_EQ(want_status, fn(in.data(), out.data(), int(in.size()), sf));
        for (size_t i = 0; i < in.size(); ++i) {
            const T want = in[i] < 0 ? T(0) : qrxs_test::saturate<T>(exact_root(in[i], sf));
            ASSERT_EQ(want, out[i]) << +in[i] << " sf " << sf;
        }
        auto again = in;
        ASSERT_EQ(want_status, fi(again.data(), int(again.size()), sf));
        ASSERT_EQ(out, again) << sf;
    }
}

TEST(SqrtInt, EveryValueAndScaleFactor) {
    exhaustive_root<uint8_t>(qrxsSqrt_8u_Sfs, qrxsSqrt_8u_ISfs);
    exhaustive_root<uint16_t>(qrxsSqrt_16u_Sfs, qrxsSqrt_16u_ISfs);
    exhaustive_root<int16_t>(qrxsSqrt_16s_Sfs, qrxsSqrt_16s_ISfs);
}

TEST(SqrtInt, WorkedValuesAndWarnings) {
    int16_t a[2] = {-5, 16}, r[2];
    EXPECT_EQ(qrxsWarnSqrtNegative, qrxsSqrt_16s_Sfs(a, r, 2, 0));
    EXPECT_EQ(0, r[0]);
    EXPECT_EQ(4, r[1]);
    // At scale 9 both results are 0, yet the warning must still come, since it depends on the
    // source and not on the output.
    EXPECT_EQ(qrxsWarnSqrtNegative, qrxsSqrt_16s_Sfs(a, r, 2, 9));
    EXPECT_EQ(0, r[1]);
    int16_t pos[3] = {0, 1, 32767};
    EXPECT_EQ(qrxsSuccess, qrxsSqrt_16s_ISfs(pos, 3, 0));
    struct Case { uint8_t x; int sf; uint8_t want; };
    // 15.97 rounds to 16 unscaled and to 1 after division by 16; 8 / 16 is a tie that goes to 0.
    for (const Case c : {Case{255, 0, 16}, {255, -4, 255}, {255, 4, 1}, {64, 4, 0}, {0, -7, 0}, {1, -7, 128}}) {
        uint8_t y;
        ASSERT_EQ(qrxsSuccess, qrxsSqrt_8u_Sfs(&c.x, &y, 1, c.sf));
        EXPECT_EQ(c.want, y) << +c.x << " " << c.sf;
    }
    EXPECT_EQ(qrxsErrNullPtr, qrxsSqrt_32s16s_Sfs(nullptr, r, 1, 0));
    EXPECT_EQ(qrxsErrSize, qrxsSqrt_32s16s_Sfs(reinterpret_cast<const int32_t*>(a), r, 0, 0));
    EXPECT_EQ(qrxsErrNullPtr, qrxsSqr_16sc_ISfs(nullptr, 1, 0));
    EXPECT_EQ(qrxsErrSize, qrxsSqrt_8u_ISfs(reinterpret_cast<uint8_t*>(pos), 0, 0));
}

// 32-bit sources: random values, squares and their neighbours (the exact ties and the
// nearest misses), negatives and the extremes, at every length and offset.
TEST(SqrtInt, From32BitAgainstExactRoots) {
    std::mt19937 rng(22);
    std::vector<int32_t> in(4099);
    for (size_t i = 0; i < in.size(); ++i) {
        // 46340 is the largest k whose square fits in int32_t, and k * k + k + 1 = 2147441941
        // still fits too.
        const uint32_t k = rng() % 46341;
        switch (i % 5) {
            case 0: in[i] = int32_t(rng()); break;
            // An odd k at scale 1 puts the root k / 2 exactly on a tie.
            case 1: in[i] = int32_t(k * k); break;
            case 2: in[i] = int32_t(k * k + k); break;      // next to (k + 1/2)^2
            case 3: in[i] = int32_t(k * k + k + 1); break;
            default: in[i] = int32_t(rng() % 70000); break;
        }
    }
    // Extremes sit at the front so that short lengths meet them: one element expects success, and
    // from two on INT_MIN brings the warning.
    in[0] = INT_MAX, in[1] = INT_MIN, in[2] = 0, in[3] = 1, in[4] = -1;
    for (int sf : root_scale_factors()) {
        roots_test::run_placed<int32_t, int16_t>(
            in, [&](const int32_t* s, int16_t* d, size_t n) { return qrxsSqrt_32s16s_Sfs(s, d, int(n), sf); },
            [&](const std::vector<int16_t>& out, size_t n, int st) {
                bool neg = false;
                for (size_t i = 0; i < n; ++i) {
                    // The expected warning is built from the first n elements only, because a
                    // negative value further on must not affect a shorter call.
                    neg |= in[i] < 0;
                    const int16_t want = in[i] < 0 ? 0 : qrxs_test::saturate<int16_t>(exact_root(in[i], sf));
                    ASSERT_EQ(want, out[i]) << in[i] << " sf " << sf;
                }
                ASSERT_EQ(neg ? qrxsWarnSqrtNegative : qrxsSuccess, st) << n;
            });
    }
}

}  // namespace
