// Constant products into integers that set their own rounding: 32f into 16s (MXCSR) and 64s
// in the x87 extended format.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "arith/mul_float.h"
#include "support/fpstate.h"
#include "support/guarded.h"
#include "support/int128.h"
#include "support/ulp.h"

namespace {

using qrxs_test::bits;
using qrxs_test::f32;
using qrxs_test::get_mxcsr;
using qrxs_test::get_x87_cw;
using qrxs_test::Guard;
using qrxs_test::Guarded;
using qrxs_test::ScopedMxcsr;
using qrxs_test::ScopedX87ControlWord;
using qrxs_test::u128;

// These differ in the rounding field, bits 13 and 14. The common 0x1f80 masks the six
// floating-point exceptions, so NaNs and overflows in the samples do not trap.
constexpr uint32_t kNearest = 0x1f80, kDown = 0x3f80, kUp = 0x5f80, kZero = 0x7f80;

// ---- 32f into 16s ------------------------------------------------------------------------------

// The scaled form: the constant folded with 2^-clamp(sf) in the caller's mode, then each product
// rounded to nearest even, a NaN giving 32767, saturated.
std::vector<int16_t> scaled_reference(const std::vector<float>& x, float val, int sf, uint32_t caller_mxcsr) {
    float folded = val;
    {
        ScopedMxcsr caller(caller_mxcsr);
        // The clamp keeps the power of two a finite normal float: sf 1000 acts as 126 and gives
        // 2^-126, sf -1000 acts as -127 and gives 2^127. The product with val may still overflow
        // to infinity.
        if (sf != 0) folded = val * std::ldexp(1.0f, -(sf < -127 ? -127 : sf > 126 ? 126 : sf));
    }
    // Clearing the rounding field selects nearest even. This scope opens after the caller's has
    // closed, so the folding and the products may round differently.
    ScopedMxcsr nearest(caller_mxcsr & ~0x6000u);  // the caller's denormal settings stay
    std::vector<int16_t> r;
    for (float v : x) {
        const float p = v * folded;
        // The NaN test has to come first: fmax drops a NaN and would return -32768. For other
        // values the clamp precedes the cast, which keeps the conversion to int16_t in range.
        if (std::isnan(p)) r.push_back(32767);
        else r.push_back(int16_t(std::nearbyint(std::fmin(std::fmax(p, -32768.0f), 32767.0f))));
    }
    return r;
}

// The low form: product and conversion in the caller's mode, saturated, a NaN giving -32768.
std::vector<int16_t> low_reference(const std::vector<float>& x, float val, uint32_t caller_mxcsr) {
    ScopedMxcsr caller(caller_mxcsr);
    std::vector<int16_t> r;
    for (float v : x) {
        const float p = v * val;
        if (std::isnan(p)) r.push_back(-32768);
        else {
            // Rounding comes before the bounds here and follows the caller's mode, so 2.7 becomes
            // 2 under kZero and 3 under kUp. Infinities pass through nearbyint and are caught by
            // the comparisons.
            const float q = std::nearbyint(p);
            r.push_back(q >= 32767.0f ? 32767 : q <= -32768.0f ? -32768 : int16_t(q));
        }
    }
    return r;
}

std::vector<float> samples32(std::size_t n, uint64_t seed) {
    std::mt19937_64 g(seed);
    std::vector<float> v(n);
    for (auto& x : v) {
        const uint64_t r = g();
        switch (r % 16) {
            case 0: x = NAN; break;
            case 1: x = (r >> 8) & 1 ? INFINITY : -INFINITY; break;
            case 2: x = (r >> 8) & 1 ? 0.0f : -0.0f; break;
            case 3: x = float(int((r >> 8) % 65536) - 32768) + 0.5f; break;  // ties
            // This lies beyond the 32-bit integer range, where a plain x86 conversion gives the
            // most negative integer even for a positive input; the expected result is still 32767.
            case 4: x = 3e9f * ((r >> 8) & 1 ? 1.0f : -1.0f); break;
            // Thirds up to about 33333 in magnitude: mostly fractions to round, with some just
            // outside the 16-bit range.
            default: x = float(int64_t((r >> 8) % 200000) - 100000) / 3.0f;
        }
    }
    return v;
}

TEST(MulC32f16s, ScaledMatchesReferenceInEveryCallerMode) {
    const float vals[] = {1.0f, -0.75f, 3.1f, NAN, 2.0f};
    // 126 and 127, like -127 and -128, sit on either side of the clamp in scaled_reference, so
    // each pair must give equal results.
    const int sfs[] = {0, 1, -1, 7, -12, 126, 127, 1000, -127, -128, -1000};
    uint64_t seed = 0;
    // The extra 0x8040 turns on flush-to-zero and denormals-are-zero, which must hold during the
    // products and survive the call.
    for (uint32_t mode : {kNearest, kZero, kUp, kDown | 0x8040u}) {
        for (float val : vals) {
            for (int sf : sfs) {
                for (int len : {1, 5, 22, 23, 40, 71}) {
                    for (std::size_t off : {0, 1, 2, 6}) {
                        // The samples and the reference are made before the caller's mode is set,
                        // so the inputs do not depend on the mode under test.
                        const auto x = samples32(len, ++seed);
                        const auto want = scaled_reference(x, val, sf, mode);
                        Guarded<float> src(len, Guard::After, 4 * (seed % 8));
                        Guarded<int16_t> dst(len, off % 2 ? Guard::Before : Guard::After, off);
                        for (int i = 0; i < len; ++i) src.set(i, x[i]);
                        {
                            ScopedMxcsr caller(mode);
                            ASSERT_EQ(qrxs::qrxsMulC_32f16s_Sfs(src.data(), val, dst.data(), len, sf), qrxs::Success);
                            // The low six bits are sticky exception flags that the products may
                            // raise. Everything above them, rounding and denormal settings
                            // included, must be back at the caller's value.
                            ASSERT_EQ(get_mxcsr() & ~0x3fu, mode);
                        }
                        for (int i = 0; i < len; ++i)
                            ASSERT_EQ(dst.get(i), want[i]) << "x " << x[i] << " val " << val << " sf " << sf << " mode "
                                                           << std::hex << mode;
                        ASSERT_TRUE(dst.slack_intact());
                    }
                }
            }
        }
    }
}

TEST(MulC32f16s, LowMatchesReferenceInEveryCallerMode) {
    const float vals[] = {1.0f, -0.75f, 1e-3f, NAN, 7.0f};
    uint64_t seed = 1000;
    for (uint32_t mode : {kNearest, kZero, kUp, kDown}) {
        for (float val : vals) {
            for (int len : {1, 7, 22, 23, 39, 100}) {
                for (std::size_t off : {0, 1, 4}) {
                    const auto x = samples32(len, ++seed);
                    const auto want = low_reference(x, val, mode);
                    // The guard sides differ from the scaled test: the source now follows its
                    // guard page and the destination precedes one.
                    Guarded<float> src(len, Guard::Before, 4 * (seed % 8));
                    Guarded<int16_t> dst(len, Guard::After, off);
                    for (int i = 0; i < len; ++i) src.set(i, x[i]);
                    {
                        ScopedMxcsr caller(mode);
                        ASSERT_EQ(qrxs::qrxsMulC_Low_32f16s(src.data(), val, dst.data(), len), qrxs::Success);
                        ASSERT_EQ(get_mxcsr() & ~0x3fu, mode);
                    }
                    for (int i = 0; i < len; ++i)
                        ASSERT_EQ(dst.get(i), want[i]) << "x " << x[i] << " val " << val << std::hex << " mode " << mode;
                    ASSERT_TRUE(dst.slack_intact());
                }
            }
        }
    }
}

TEST(MulC32f16s, EdgeCases) {
    // One input with the results of both forms. The scale factor reaches just the scaled form, so
    // {20000, 1, -1} saturates there at 40000 and stays 20000 in the low form.
    struct Case {
        float x, val;
        int sf;
        uint32_t mode;
        int16_t scaled, low;
    } cases[] = {
        {2.5f, 1, 0, kZero, 2, 2},           // nearest even whatever the caller's mode
        {2.7f, 1, 0, kZero, 3, 2},           // the low form truncates in that mode
        {3, 1, 1, kNearest, 2, 3},           // 1.5 rounds to even
        {20000, 1, -1, kNearest, 32767, 20000},
        {NAN, 1, 0, kNearest, 32767, -32768},
        {1, NAN, 0, kNearest, 32767, -32768},
        {3e9f, 1, 0, kNearest, 32767, 32767},
        {-3e9f, 1, 0, kNearest, -32768, -32768},
        {32767.4f, 1, 0, kNearest, 32767, 32767},
        {-32768.6f, 1, 0, kNearest, -32768, -32768},
        {0x1p127f, 1, 1000, kNearest, 2, 32767},  // works as 126
        {0x1p-120f, 1, -1000, kNearest, 128, 0},  // works as -127
        {0, 2, -127, kNearest, 32767, 0},         // 2 * 2^127 folds to +inf: inf * 0 is NaN
        {-1e-30f, 2, -127, kNearest, -32768, 0},
    };
    for (const auto& c : cases) {
        int16_t s = 0, l = 0;
        ScopedMxcsr caller(c.mode);
        ASSERT_EQ(qrxs::qrxsMulC_32f16s_Sfs(&c.x, c.val, &s, 1, c.sf), qrxs::Success);
        ASSERT_EQ(qrxs::qrxsMulC_Low_32f16s(&c.x, c.val, &l, 1), qrxs::Success);
        EXPECT_EQ(s, c.scaled) << c.x << " " << c.val << " " << c.sf;
        EXPECT_EQ(l, c.low) << c.x << " " << c.val;
    }
}

TEST(MulC32f16s, RestoresOnlyTheRoundingField) {
    // Flags raised by the products stay; the caller's rounding and flush settings come back.
    const float x[3] = {1.0f / 3.0f, 2.5f, 7.0f};
    int16_t d[3];
    // The loaded value has its six flag bits clear, so an inexact flag seen later was raised
    // within this scope.
    ScopedMxcsr caller(kZero | 0x8000);
    ASSERT_EQ(qrxs::qrxsMulC_32f16s_Sfs(x, 1.0f, d, 3, 0), qrxs::Success);
    EXPECT_EQ(get_mxcsr() & ~0x3fu, kZero | 0x8000u);
    EXPECT_NE(get_mxcsr() & 0x20u, 0u);  // inexact raised under the switched mode
    EXPECT_EQ(d[1], 2);
}

TEST(MulC32f16s, NullPointersThenLengths) {
    float x[1] = {1};
    int16_t d[1] = {7};
    EXPECT_EQ(qrxs::qrxsMulC_32f16s_Sfs(nullptr, 1, d, 1, 0), qrxs::ErrNullPtr);
    // The null destination is reported even though the length is also invalid.
    EXPECT_EQ(qrxs::qrxsMulC_32f16s_Sfs(x, 1, nullptr, 0, 0), qrxs::ErrNullPtr);
    EXPECT_EQ(qrxs::qrxsMulC_32f16s_Sfs(x, 1, d, 0, 0), qrxs::ErrSize);
    EXPECT_EQ(qrxs::qrxsMulC_Low_32f16s(nullptr, 1, d, 1), qrxs::ErrNullPtr);
    EXPECT_EQ(qrxs::qrxsMulC_Low_32f16s(x, 1, d, -1), qrxs::ErrSize);
    EXPECT_EQ(d[0], 7);
}

// ---- 64s in the x87 extended format --------------------------------------------------------------

enum class Rc { Nearest, Down, Up, Zero };  // the x87 rounding-control values 0 to 3

int bit_length(u128 m) {
    // Zero has length 0, and 8 (binary 1000) has length 4.
    int n = 0;
    while (m) ++n, m >>= 1;
    return n;
}

// m * 2^-k for k >= 1 rounded to an integer under rc, the value's sign being neg.
u128 round_off(u128 m, int k, bool neg, Rc rc) {
    // Shifting a 128-bit value by 128 or more is undefined, so this case stands apart. The value
    // is then a tiny fraction, since x87_reference passes at most 2^64 with such a k: nearest
    // gives 0, and a directed mode gives 1 when it points away from zero.
    if (k >= 128) return (rc == Rc::Up && !neg && m) || (rc == Rc::Down && neg && m) ? 1 : 0;
    // q is the magnitude cut toward zero and r what was cut off. For m = 14, k = 2: q = 3, r = 2,
    // half = 2, a tie with q odd, so nearest gives 4; m = 13 leaves r = 1 and stays 3.
    const u128 q = m >> k, r = m - (q << k), half = u128(1) << (k - 1);
    bool up = false;
    switch (rc) {
        case Rc::Nearest: up = r > half || (r == half && (q & 1)); break;
        // The rounding works on magnitudes, so going down enlarges a negative value and truncates
        // a positive one; Up is the mirror image.
        case Rc::Down: up = neg && r; break;
        case Rc::Up: up = !neg && r; break;
        case Rc::Zero: break;
    }
    return q + (up ? 1 : 0);
}

// The result for the exact product (-1)^neg * m * 2^e: rounded to 64 significant bits, then
// saturated (2^63 - 1 from above, -2^63 from below), then rounded to an integer.
int64_t x87_reference(bool neg, u128 m, int e, Rc rc) {
    if (m == 0) return 0;
    // A product wider than 64 bits loses its low k bits, and e grows by k to keep its scale.
    // Rounding up may carry m to exactly 2^64, which is a power of two and therefore still exact.
    if (int k = bit_length(m) - 64; k > 0) {
        m = round_off(m, k, neg, rc);
        e += k;
    }
    const u128 limit = neg ? u128(1) << 63 : (u128(1) << 63) - 1;  // magnitude of the bound
    bool beyond;
    // The bit length is tested first so that the shifts after it cannot lose high bits. With a
    // negative e the bound is scaled up instead, by at most 64 bits; for a larger shift the value
    // is at most 1/2, well inside the range.
    if (e >= 0) beyond = bit_length(m) + e > 64 || (m << e) > limit || (!neg && (m << e) == limit);
    else beyond = -e <= 64 && (m > (limit << -e) || (!neg && m == (limit << -e)));
    // Saturation has to precede the integer rounding. For 2^63 - 1/2, m = 2^64 - 1 and e = -1,
    // nearest even would give 2^63, which does not fit; here it becomes INT64_MAX.
    if (beyond) return neg ? INT64_MIN : INT64_MAX;
    const u128 q = e >= 0 ? m << e : round_off(m, -e, neg, rc);
    // Negating in the unsigned type lets q = 2^63 turn into INT64_MIN without signed overflow.
    return neg ? int64_t(-q) : int64_t(q);  // q <= 2^63 here
}

// The subtraction is unsigned, so INT64_MIN gives 2^63, which plain negation could not represent.
u128 magnitude(int64_t x) { return x < 0 ? u128(0) - u128(x) : u128(x); }

int64_t reference_64s(int64_t x, int64_t val, int sf, Rc rc) {
    // Two magnitudes of at most 2^63 multiply to at most 2^126, so the product is exact in 128
    // bits. Dividing by 2^sf is just the exponent -sf.
    return x87_reference((x < 0) != (val < 0), magnitude(x) * magnitude(val), -sf, rc);
}

int64_t reference_64f(int64_t x, double val, int sf, Rc rc) {
    if (std::isnan(val)) return INT64_MIN;
    // Infinity times zero is a NaN, and the x87 conversion stores a NaN as INT64_MIN, the same as
    // for a NaN constant. Other inputs saturate by the sign of the product.
    if (std::isinf(val)) return x == 0 ? INT64_MIN : (x < 0) != (val < 0) ? INT64_MIN : INT64_MAX;
    int e;
    const double m = std::frexp(std::fabs(val), &e);  // val = m * 2^e, m in [0.5, 1)
    // A double has 53 significant bits, so m * 2^53 is an exact integer. For 0.5, m = 0.5 and e =
    // 0 give mi = 2^52 with exponent -53. A zero constant gives mi = 0 and the result 0.
    const u128 mi = u128(std::ldexp(m, 53));
    return x87_reference((x < 0) != std::signbit(val), magnitude(x) * mi, e - 53 - sf, rc);
}

std::vector<int64_t> samples64(std::size_t n, std::mt19937_64& g) {
    std::vector<int64_t> v(n);
    for (auto& x : v) {
        const uint64_t r = g();
        switch (r % 8) {
            case 0: x = INT64_MIN; break;
            case 1: x = INT64_MAX - int64_t(r % 4); break;
            case 2: x = int64_t(r % 64) - 32; break;
            case 3: x = 0; break;
            // The arithmetic shift by 0 to 59 bits spreads the values over many magnitudes and
            // keeps their sign.
            default: x = int64_t(g()) >> (r % 60);
        }
    }
    return v;
}

// 0x037f masks the exceptions and selects 64-bit precision. The rounding field starts at bit 10,
// so the enumerator values must stay equal to the hardware codes: Rc::Zero gives 0x0f7f.
uint16_t control_word(Rc rc) { return uint16_t(0x037f | (unsigned(rc) << 10)); }

TEST(MulC64s, MatchesExactReferenceInEveryRoundingControl) {
    std::mt19937_64 g(77);
    const int64_t ivals[] = {3, -1, 5, int64_t(1) << 62, 7378697629483820657, -6004799503160661, INT64_MIN, 0};
    const double dvals[] = {0.5, -0.1, 1e300, 3.0000000000000004, -1e-5, 0.0, NAN, -INFINITY};
    for (Rc rc : {Rc::Nearest, Rc::Down, Rc::Up, Rc::Zero}) {
        ScopedX87ControlWord cw(control_word(rc));
        for (int sf : {0, 1, 3, -1, 17, 63, 64, -62, -70, 100}) {
            for (int k = 0; k < 8; ++k) {
                const int len = 1 + int(g() % 40);
                const auto x = samples64(len, g);
                Guarded<int64_t> a(len, k % 2 ? Guard::Before : Guard::After, 8 * (k % 4)), b(len);
                // Both forms work in place, so they get separate copies of the input, and x keeps
                // the originals for the reference.
                for (int i = 0; i < len; ++i) a.set(i, x[i]), b.set(i, x[i]);
                const int64_t iv = ivals[k];
                const double dv = dvals[k];
                ASSERT_EQ(qrxs::qrxsMulC_64s_ISfs(iv, a.data(), uint32_t(len), sf), qrxs::Success);
                ASSERT_EQ(qrxs::qrxsMulC_64f64s_ISfs(dv, b.data(), uint32_t(len), sf), qrxs::Success);
                ASSERT_EQ(get_x87_cw(), control_word(rc));
                for (int i = 0; i < len; ++i) {
                    ASSERT_EQ(a.get(i), reference_64s(x[i], iv, sf, rc)) << x[i] << " * " << iv << " sf " << sf << " rc " << int(rc);
                    ASSERT_EQ(b.get(i), reference_64f(x[i], dv, sf, rc)) << x[i] << " * " << dv << " sf " << sf << " rc " << int(rc);
                }
                ASSERT_TRUE(a.slack_intact());
            }
        }
    }
}

TEST(MulC64s, EdgeCases) {
    auto run_i = [](int64_t val, int sf, std::vector<int64_t> x) {
        // EXPECT is needed here because a failing ASSERT returns no value, which a lambda
        // returning a vector does not allow. The parameter is a copy, updated in place and handed
        // back.
        EXPECT_EQ(qrxs::qrxsMulC_64s_ISfs(val, x.data(), uint32_t(x.size()), sf), qrxs::Success);
        return x;
    };
    auto run_f = [](double val, int sf, std::vector<int64_t> x) {
        EXPECT_EQ(qrxs::qrxsMulC_64f64s_ISfs(val, x.data(), uint32_t(x.size()), sf), qrxs::Success);
        return x;
    };
    const int64_t hi = INT64_MAX, lo = INT64_MIN, p62 = int64_t(1) << 62;
    using V = std::vector<int64_t>;
    // The halves 1.5, 7.5 and -1.5 go to the even neighbours 2, 8 and -2.
    EXPECT_EQ(run_i(3, 1, {1, 5, -1}), (V{2, 8, -2}));
    // The exact result 2^63 is one above the largest 64-bit integer, so it saturates instead of
    // wrapping back to INT64_MIN.
    EXPECT_EQ(run_i(-1, 0, {lo}), (V{hi}));
    EXPECT_EQ(run_i(p62, 0, {4, -4}), (V{hi, lo}));
    EXPECT_EQ(run_i(p62, -1, {1}), (V{hi}));
    // (2^65 + 53) / 5 * 5 / 8 = 2^62 + 7 - 3/8, rounded first to 64 bits (2^62 + 6.5), then to even.
    EXPECT_EQ(run_i(7378697629483820657, 3, {5}), (V{p62 + 6}));
    EXPECT_EQ(run_f(0.5, 0, {3, 5}), (V{2, 2}));
    EXPECT_EQ(run_f(1e300, 0, {1, -1, 0}), (V{hi, lo, 0}));
    EXPECT_EQ(run_f(NAN, 0, {1, 0, -5}), (V{lo, lo, lo}));
    EXPECT_EQ(run_f(INFINITY, 0, {0, 2}), (V{lo, hi}));
    // 2^20000 is beyond the extended format, so an input of 0 meets infinity and gives INT64_MIN.
    // The exact reference would return 0 here, so these values are written out by hand.
    EXPECT_EQ(run_i(1, -20000, {0, 1, -1}), (V{lo, hi, lo}));  // c overflows to infinity
    {
        ScopedX87ControlWord zero(control_word(Rc::Zero));
        // 7.5 is truncated to 7, while the default mode gave 8 above for the same product.
        EXPECT_EQ(run_i(3, 1, {5}), (V{7}));
        EXPECT_EQ(run_f(3, 1, {5}), (V{7}));
        EXPECT_EQ(get_x87_cw(), control_word(Rc::Zero));
    }
}

TEST(MulC64s, WorksWithA64BitSignificandWhateverTheCallersPrecision) {
    // A caller with 53-bit precision control: 2^62 + 1 must still come out exact, and the
    // caller's control word and MXCSR must be in force afterwards.
    ScopedX87ControlWord cw(0x027f);
    const uint32_t mxcsr = get_mxcsr();
    int64_t x[2] = {1, 3};
    // 2^62 + 1 needs 63 significant bits; at 53 bits it would collapse to 2^62. Three times it
    // exceeds 2^63, so the second element saturates.
    ASSERT_EQ(qrxs::qrxsMulC_64s_ISfs((int64_t(1) << 62) + 1, x, 2, 0), qrxs::Success);
    EXPECT_EQ(x[0], (int64_t(1) << 62) + 1);
    EXPECT_EQ(x[1], INT64_MAX);
    EXPECT_EQ(get_x87_cw(), 0x027f);
    EXPECT_EQ(get_mxcsr(), mxcsr);
}

TEST(MulC64s, NullPointerThenLength) {
    int64_t x[1] = {9};
    // With both arguments invalid the null pointer is reported, as in the 32f forms. The length is
    // unsigned here, so zero is the invalid length to try.
    EXPECT_EQ(qrxs::qrxsMulC_64s_ISfs(2, nullptr, 0, 0), qrxs::ErrNullPtr);
    EXPECT_EQ(qrxs::qrxsMulC_64s_ISfs(2, x, 0, 0), qrxs::ErrSize);
    EXPECT_EQ(qrxs::qrxsMulC_64f64s_ISfs(2, nullptr, 1, 0), qrxs::ErrNullPtr);
    EXPECT_EQ(qrxs::qrxsMulC_64f64s_ISfs(2, x, 0, 0), qrxs::ErrSize);
    EXPECT_EQ(x[0], 9);
}

}  // namespace
