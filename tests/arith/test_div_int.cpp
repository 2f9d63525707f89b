// Integer division with scale factors against exact 128-bit references: every scale factor,
// the zero-divisor answers, the caller's rounding mode, and all lengths and alignments.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "arith/div_harness.h"
#include "arith/div_ref.h"
#include "qrxs.h"
#include "support/fpstate.h"

namespace {

using div_test::Rnd;
using div_test::scaled_quotient;
using div_test::zero_divisor;

constexpr uint32_t kMxcsrTowardZero = 0x7f80;  // all exceptions masked, toward zero

// Values come from the seed alone, so a failing case can be repeated. With zeros false each
// generated 0 becomes 1 in place; a vector built that way, used as divisors, must give status 0.
template <class T>
std::vector<T> values(size_t n, uint32_t seed, bool zeros) {
    arith_test::Values<T> gen(seed);
    std::vector<T> v(n);
    for (auto& x : v) x = gen();
    if (!zeros)
        for (auto& x : v) x = x == 0 ? T(1) : x;
    return v;
}

// 141 consecutive factors and then four far outside them. INT32_MIN is there because its negation
// does not fit an int, so a kernel that computes -s or a shift count from s must limit it first.
std::vector<int> scale_factors() {
    std::vector<int> s;
    for (int i = -70; i <= 70; ++i) s.push_back(i);
    for (int i : {-1000, 1000, INT32_MIN, INT32_MAX}) s.push_back(i);
    return s;
}

// Out of place and in place over every scale factor, against the exact quotient.
// near_ties: a double quotient of a divisor above 2^22 at a negative scale factor may fall on a
// half-integer that the exact one only approaches, and is then rounded as that tie.
template <class D, class N, class R, class F, class FI>
void every_scale_factor(F out, FI in, uint32_t seed, Rnd mode, bool near_ties) {
    const size_t n = 300;
    // Divisors take seed and dividends seed + 1, so the two vectors are not the same sequence;
    // equal sequences would make each nonzero quotient 1.
    const auto d = values<D>(n, seed, true);
    const auto x = values<N>(n, seed + 1, true);
    bool any_zero = false;
    for (D v : d) any_zero |= v == 0;
    // The calls below expect status 6, which needs at least one zero divisor in d. If a new seed
    // produced none, this stops the case here instead of failing later with a misleading status.
    ASSERT_TRUE(any_zero);
    std::vector<R> y(n);
    for (int s : scale_factors()) {
        // The divisor is the first argument and the dividend the second. The result is x / d *
        // 2^-s, so a negative s enlarges the quotient: 3 / 128 at s = -6 is 1.5.
        ASSERT_EQ(out(d.data(), x.data(), y.data(), int(n), s), 6) << s;
        for (size_t i = 0; i < n; ++i) {
            const R want = d[i] == 0 ? zero_divisor<R>(x[i]) : scaled_quotient<R>(x[i], d[i], s, mode);
            // The exception is considered only after a mismatch, for nonzero divisors and rounding
            // to even. An exact quotient just below 3.5 rounds to 3, while the same quotient seen
            // as the tie 3.5 rounds to 4.
            if (near_ties && d[i] != 0 && s < 0 && s > -90 && y[i] != want &&
                div_test::near_tie(x[i], d[i], s, 51) && mode == Rnd::Even) {
                // Even an accepted tie may differ by one unit at most. The subtraction is done in
                // 64 bits because two int32_t results of opposite sign could overflow 32.
                ASSERT_EQ(std::abs(int64_t(y[i]) - int64_t(want)), 1);
                continue;
            }
            ASSERT_EQ(y[i], want) << x[i] << " / " << d[i] << " sf " << s;
        }
        // A caller passes nullptr for a function without an in-place form; the type of FI then
        // drops this block at compile time, since nullptr could not be called.
        if constexpr (!std::is_same_v<FI, std::nullptr_t>) {
            // A fresh copy for each scale factor, because the call overwrites its dividends. y has
            // just been checked against the reference, so comparing bytes with it is enough; here
            // N and R have the same size.
            std::vector<N> sd = x;
            ASSERT_EQ(in(d.data(), sd.data(), int(n), s), 6);
            ASSERT_EQ(0, std::memcmp(sd.data(), y.data(), n * sizeof(R))) << s;
        }
    }
    // Without a zero divisor the status is 0, at every scale factor.
    const auto d1 = values<D>(n, seed + 2, false);
    // Only the status is checked in this pass. The divisors come from a third seed, with zeros
    // replaced by 1.
    for (int s : scale_factors()) ASSERT_EQ(out(d1.data(), x.data(), y.data(), int(n), s), 0) << s;
}

// The first pass uses the mode the test starts in, which the reference takes as nearest even. The
// second runs while tz is alive and expects truncation, on other data through seed + 10. near_ties
// has no effect there, as the exception also asks for Rnd::Even.
template <class D, class N, class R, class F, class FI>
void both_modes(F out, FI in, uint32_t seed, bool near_ties = false) {
    every_scale_factor<D, N, R>(out, in, seed, Rnd::Even, near_ties);
    qrxs_test::ScopedMxcsr tz(kMxcsrTowardZero);
    every_scale_factor<D, N, R>(out, in, seed + 10, Rnd::Zero, near_ties);
}

TEST(DivInt, EveryScaleFactorInBothRoundingModes) {
    // The template arguments are divisor, dividend and result type, in the order of the function's
    // pointers. The last call mixes them: 32-bit dividends over 16-bit divisors with 16-bit
    // results.
    both_modes<uint8_t, uint8_t, uint8_t>(qrxsDiv_8u_Sfs, qrxsDiv_8u_ISfs, 1);
    both_modes<uint16_t, uint16_t, uint16_t>(qrxsDiv_16u_Sfs, qrxsDiv_16u_ISfs, 2);
    both_modes<int16_t, int16_t, int16_t>(qrxsDiv_16s_Sfs, qrxsDiv_16s_ISfs, 3);
    both_modes<int32_t, int32_t, int32_t>(qrxsDiv_32s_Sfs, qrxsDiv_32s_ISfs, 4, true);
    both_modes<int16_t, int32_t, int16_t>(qrxsDiv_32s16s_Sfs, nullptr, 5);
}

// Every pair of 8u operands at the scale factors of the kernel and the first ones beyond.
TEST(DivInt, Exhaustive8u) {
    std::vector<uint8_t> d(65536), x(65536), y(65536);
    // The low byte of the index is the divisor and the high byte the dividend, so 65536 indices
    // cover each pair once: i = 0x0903 is 9 / 3.
    for (size_t i = 0; i < 65536; ++i) d[i] = uint8_t(i), x[i] = uint8_t(i >> 8);
    for (int s = -17; s <= 10; ++s) {
        // The status is 6 at each scale factor because the divisor is 0 at every index that is a
        // multiple of 256.
        ASSERT_EQ(qrxsDiv_8u_Sfs(d.data(), x.data(), y.data(), 65536, s), 6);
        for (size_t i = 0; i < 65536; ++i)
            ASSERT_EQ(y[i], d[i] ? scaled_quotient<uint8_t>(x[i], d[i], s) : zero_divisor<uint8_t>(x[i]))
                << int(x[i]) << " / " << int(d[i]) << " sf " << s;
    }
}

// Every 16u dividend over a spread of divisors, at the single and double precision scale factors.
TEST(DivInt, AllDividends16u) {
    std::vector<uint16_t> d(65536), x(65536), y(65536);
    for (size_t i = 0; i < 65536; ++i) x[i] = uint16_t(i);
    // No divisor is 0, hence status 0 below. Even divisors produce exact ties, such as 3 / 2 =
    // 1.5, while 3, 7 and 65535 give quotients that do not end in binary.
    for (uint32_t dv : {1u, 2u, 3u, 7u, 14u, 255u, 256u, 4097u, 32767u, 65535u}) {
        std::fill(d.begin(), d.end(), uint16_t(dv));
        for (int s : {-31, -5, -4, -1, 0, 1, 15, 16}) {
            ASSERT_EQ(qrxsDiv_16u_Sfs(d.data(), x.data(), y.data(), 65536, s), 0);
            for (size_t i = 0; i < 65536; ++i)
                ASSERT_EQ(y[i], scaled_quotient<uint16_t>(x[i], dv, s)) << x[i] << " / " << dv << " sf " << s;
        }
    }
}

// Lengths 1..70 and a few long ones at every alignment, zero divisors in head, body and tail.
template <class T>
void layouts(int (*out)(const T*, const T*, T*, int, int), int (*in)(const T*, T*, int, int), int s) {
    // d is generated without zeros, so the indices listed next are its only zero divisors. Index 0
    // puts one in the very first element, and 999 puts one just before the end of the 1001
    // elements.
    const size_t n = 1001;
    auto d = values<T>(n, 7, false), x = values<T>(n, 8, true);
    for (size_t k : {0u, 5u, 9u, 16u, 33u, 47u, 64u, 69u, 300u, 999u}) d[k] = 0;
    div_test::TwoVectorRun<T> run;
    run.out = [=](const T* a, const T* b, T* c, int len) { return out(a, b, c, len, s); };
    run.in = [=](const T* a, T* c, int len) { return in(a, c, len, s); };
    // The zero and check callbacks refer to d and x by reference and index them from the start of
    // the data, so both vectors must stay unchanged until run.run returns.
    run.zero = [&](size_t i) { return d[i] == 0; };
    run.check = [&](size_t i, const T* got) {
        EXPECT_EQ(*got, d[i] ? scaled_quotient<T>(x[i], d[i], s) : zero_divisor<T>(x[i]));
    };
    run.run(d, x);
}

TEST(DivInt, EveryLengthAndAlignment) {
    for (int s : {0, -3, 5}) {
        layouts<uint8_t>(qrxsDiv_8u_Sfs, qrxsDiv_8u_ISfs, s);
        layouts<uint16_t>(qrxsDiv_16u_Sfs, qrxsDiv_16u_ISfs, s);
        layouts<int16_t>(qrxsDiv_16s_Sfs, qrxsDiv_16s_ISfs, s);
        layouts<int32_t>(qrxsDiv_32s_Sfs, qrxsDiv_32s_ISfs, s);
    }
    // The quotient is multiplied by 2^20 here, so 1 / 16 already gives 65536 and saturates in
    // either 16-bit type.
    layouts<uint16_t>(qrxsDiv_16u_Sfs, qrxsDiv_16u_ISfs, -20);
    layouts<int16_t>(qrxsDiv_16s_Sfs, qrxsDiv_16s_ISfs, -20);
}

TEST(DivInt, WorkedValues) {
    // Rows list the dividend first, although the call takes the divisor first. -32768 / -1 is
    // 32768 and saturates to 32767; 1 / 128 at -6 is the tie 0.5 and gives 0, 3 / 128 is 1.5 and
    // gives 2. Over a zero divisor 1 saturates but 0 stays 0.
    struct Row16s { int16_t x, d; int s; int16_t want; } rows[] = {
        {-32768, -1, 0, 32767}, {-1, -7, -31, 32767}, {1, 0, -31, 32767}, {0, 0, -31, 0},
        {1, 128, -6, 0}, {3, 128, -6, 2}, {32767, 1, 15, 1}, {1, 1, -30, 32767}, {5, 2, 0, 2}, {7, 2, 0, 4}};
    for (const auto& r : rows) {
        int16_t y;
        qrxsDiv_16s_Sfs(&r.d, &r.x, &y, 1, r.s);
        EXPECT_EQ(y, r.want) << r.x << " / " << r.d << " sf " << r.s;
    }
    // The quotient 2^31 is one more than an int32_t can hold, so it saturates; the status stays 0
    // because saturation is not reported.
    int32_t d32 = -1, x32 = INT32_MIN, y32;
    EXPECT_EQ(qrxsDiv_32s_Sfs(&d32, &x32, &y32, 1, 0), 0);
    EXPECT_EQ(y32, INT32_MAX);
    // A negative dividend over zero goes to the minimum, even at a scale factor as far out as -63.
    d32 = 0, x32 = -5;
    EXPECT_EQ(qrxsDiv_32s_Sfs(&d32, &x32, &y32, 1, -63), 6);
    EXPECT_EQ(y32, INT32_MIN);
    // 65536 / 2 = 32768 saturates to 32767, but -65536 / 2 = -32768 just fits. 3 / -2 = -1.5 is a
    // tie and goes to the even -2. The single zero in d16 sets status 6 for the whole call.
    int16_t d16[4] = {2, 0, 2, -2};
    int32_t x16[4] = {65536, 5, -65536, 3};
    int16_t y16[4];
    EXPECT_EQ(qrxsDiv_32s16s_Sfs(d16, x16, y16, 4, 0), 6);
    EXPECT_EQ(y16[0], 32767);
    EXPECT_EQ(y16[1], 32767);
    EXPECT_EQ(y16[2], -32768);
    EXPECT_EQ(y16[3], -2);
}

// The complex quotient: exact numerators over the exact squared magnitude; at exact half-integer
// parts either neighbour is accepted, the double factor may lie beside the tie.
void check_16sc(const qrxs16sc& a, const qrxs16sc& b, const qrxs16sc& got, int s) {
    // A complex zero divisor gives 0 in both parts whatever the dividend is, unlike the real
    // forms, which saturate for a nonzero dividend.
    if (a.re == 0 && a.im == 0) {
        EXPECT_EQ(got.re, 0);
        EXPECT_EQ(got.im, 0);
        return;
    }
    // This is b times the conjugate of a, over |a|^2. For b = 4 + 2i and a = 1 + i the numerators
    // are 6 and -2 over 2, giving 3 - i. The products are summed in 64 bits because |a|^2 reaches
    // 2^31 when both parts are -32768.
    const int64_t m = int64_t(a.re) * a.re + int64_t(a.im) * a.im;
    const int64_t re = int64_t(b.re) * a.re + int64_t(b.im) * a.im;
    const int64_t im = int64_t(a.re) * b.im - int64_t(a.im) * b.re;
    for (auto [num, part] : {std::pair{re, got.re}, std::pair{im, got.im}}) {
        const int16_t want = scaled_quotient<int16_t>(num, m, s);
        if (std::abs(s) < 90 && div_test::near_tie(num, m, s)) {
            // Picks the neighbour on the other side of the tie. For 2.5 want is 2 and Away gives
            // 3, so other is 3; for 3.5 want is already the Away result 4, so other comes from
            // Zero and is 3.
            const int16_t other = scaled_quotient<int16_t>(num, m, s, Rnd::Away) == want
                                      ? scaled_quotient<int16_t>(num, m, s, Rnd::Zero)
                                      : scaled_quotient<int16_t>(num, m, s, Rnd::Away);
            EXPECT_TRUE(part == want || part == other) << num << " / " << m << " sf " << s << " got " << part;
        } else {
            EXPECT_EQ(part, want) << num << " / " << m << " sf " << s;
        }
    }
}

TEST(Div16sc, EveryScaleFactor) {
    const size_t n = 300;
    // Real and imaginary parts alternate, so element k is at 2k and 2k + 1. p holds the divisors
    // and q the dividends.
    auto p = values<int16_t>(2 * n, 11, true), q = values<int16_t>(2 * n, 12, true);
    p[0] = p[1] = 0;  // a zero divisor
    p[2] = p[3] = -32768;
    q[2] = q[3] = -32768;  // numerator 2^31
    p[4] = p[5] = -32768;  // |d|^2 = 2^31 with a numerator of +-1 (about +-4 at -33)
    q[4] = 1, q[5] = 0;
    const auto* a = reinterpret_cast<const qrxs16sc*>(p.data());
    const auto* b = reinterpret_cast<const qrxs16sc*>(q.data());
    std::vector<qrxs16sc> y(n), sd(n);
    for (int s : scale_factors()) {
        ASSERT_EQ(qrxsDiv_16sc_Sfs(a, b, y.data(), int(n), s), 6) << s;
        for (size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(testing::Message() << "i " << i);
            check_16sc(a[i], b[i], y[i], s);
        }
        std::memcpy(sd.data(), b, n * 4);
        ASSERT_EQ(qrxsDiv_16sc_ISfs(a, sd.data(), int(n), s), 6);
        ASSERT_EQ(0, std::memcmp(sd.data(), y.data(), n * 4));
        // check_16sc records failures without stopping, so the loop ends here rather than
        // repeating them for the remaining scale factors.
        if (testing::Test::HasFailure()) return;
    }
    // Without a zero divisor: status 0 also where the destination is zero-filled.
    p[0] = 1;
    ASSERT_EQ(qrxsDiv_16sc_Sfs(a, b, y.data(), int(n), 40), 0);
    ASSERT_EQ(qrxsDiv_16sc_Sfs(a, b, y.data(), int(n), -40), 0);
    ASSERT_EQ(qrxsDiv_16sc_Sfs(a, b, y.data(), int(n), 0), 0);
}

TEST(Div16sc, EveryLengthAndAlignment) {
    const size_t n = 1001;
    auto p = values<int16_t>(2 * n, 13, false), q = values<int16_t>(2 * n, 14, true);
    for (size_t k : {0u, 9u, 16u, 47u, 69u, 500u}) p[2 * k] = p[2 * k + 1] = 0;
    div_test::TwoVectorRun<int16_t> run;
    // One complex element spans two int16_t, while len and the index i still count complex
    // elements.
    run.parts = 2;
    run.out = [](const int16_t* a, const int16_t* b, int16_t* c, int len) {
        return qrxsDiv_16sc_Sfs(reinterpret_cast<const qrxs16sc*>(a), reinterpret_cast<const qrxs16sc*>(b),
                                reinterpret_cast<qrxs16sc*>(c), len, -4);
    };
    run.in = [](const int16_t* a, int16_t* c, int len) {
        return qrxsDiv_16sc_ISfs(reinterpret_cast<const qrxs16sc*>(a), reinterpret_cast<qrxs16sc*>(c), len, -4);
    };
    run.zero = [&](size_t i) { return p[2 * i] == 0 && p[2 * i + 1] == 0; };
    run.check = [&](size_t i, const int16_t* got) {
        qrxs16sc g;
        // Copied bytewise, so got needs no more alignment than an int16_t pointer has.
        std::memcpy(&g, got, 4);
        check_16sc(reinterpret_cast<const qrxs16sc*>(p.data())[i], reinterpret_cast<const qrxs16sc*>(q.data())[i], g, -4);
    };
    run.run(p, q);
}

// A null pointer gives -8 and a length below 1 gives -6. The scale factor is not an error at any
// value tried here: 99, -99 and 50 leave the status to the other arguments.
TEST(DivIntChecks, NullPointersAndLengths) {
    uint8_t b[2] = {1, 1};
    int16_t h[2] = {1, 1};
    int32_t w[2] = {1, 1};
    qrxs16sc c[1] = {{1, 1}};
    EXPECT_EQ(qrxsDiv_8u_Sfs(nullptr, b, b, 1, 0), -8);
    EXPECT_EQ(qrxsDiv_8u_ISfs(b, b, 0, 0), -6);
    // Both errors are present, and the null pointer is reported ahead of the length.
    EXPECT_EQ(qrxsDiv_16u_Sfs(nullptr, nullptr, nullptr, 0, 99), -8);
    EXPECT_EQ(qrxsDiv_16u_ISfs(reinterpret_cast<uint16_t*>(h), nullptr, 1, 0), -8);
    EXPECT_EQ(qrxsDiv_16u_ISfs(reinterpret_cast<uint16_t*>(h), reinterpret_cast<uint16_t*>(h), 0, -99), -6);
    EXPECT_EQ(qrxsDiv_16s_Sfs(h, h, nullptr, 1, 0), -8);
    EXPECT_EQ(qrxsDiv_16s_ISfs(h, h, -1, 0), -6);
    EXPECT_EQ(qrxsDiv_32s_Sfs(w, nullptr, w, 1, 0), -8);
    EXPECT_EQ(qrxsDiv_32s_ISfs(w, w, 0, 0), -6);
    EXPECT_EQ(qrxsDiv_32s16s_Sfs(h, w, nullptr, 1, 0), -8);
    EXPECT_EQ(qrxsDiv_32s16s_Sfs(h, w, h, 0, 0), -6);
    EXPECT_EQ(qrxsDiv_16sc_Sfs(c, nullptr, c, 1, 0), -8);
    EXPECT_EQ(qrxsDiv_16sc_ISfs(c, c, 0, 50), -6);
}

}  // namespace
