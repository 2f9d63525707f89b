// Half-precision conversion, on the F16C path and on the software path (the qrxcore test double
// reports F16C as absent), which must give the same results for every input.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "qrxcore.h"
#include "support/core_double.h"
#include "support/fpstate.h"
#include "support/ulp.h"
#include "test_convert_util.h"

namespace {

using namespace conv_test;
using qrxs_test::bits;
using qrxs_test::f32;
namespace core = qrxs_test::core;

// The test runs once per path.
class HalfPath : public ::testing::TestWithParam<bool> {
protected:
    // A true parameter leaves the reported features alone and skips the test where the processor
    // lacks F16C. A false one scripts the feature off, so the software path is also tested on a
    // processor that has it.
    void SetUp() override {
        if (GetParam()) {
            if (!has_f16c_) GTEST_SKIP() << "no F16C on this processor";
        } else {
            core::script_features_off(QRX_FEATURE_F16C);
        }
    }
    // The reset undoes the scripted feature, so it cannot carry over into the next test.
    void TearDown() override { core::reset(); }
    // This asks the processor through the compiler builtin and not through qrxcore, so the
    // scripted answer cannot change it.
    static inline const bool has_f16c_ = __builtin_cpu_supports("f16c");
    core::CoreScript script_;
};

std::string path_name(const ::testing::TestParamInfo<bool>& p) { return p.param ? "F16C" : "Software"; }

// The exact value of a half, in double.
double half_value(uint16_t h) {
    // With a zero exponent field the value is f * 2^-24; otherwise the implicit bit adds 1024 and
    // the unit is 2^(e-25), so 0x3c00 is 1024 * 2^-10 = 1. Exponent 31 gets no special case:
    // 0x7c00 yields 65536, which rounding_singles relies on for the midpoint above the largest
    // half.
    const int e = (h >> 10) & 0x1f;
    const int f = h & 0x3ff;
    const double v = e == 0 ? std::ldexp(double(f), -24) : std::ldexp(double(f + 1024), e - 25);
    return (h & 0x8000) ? -v : v;
}

float half_to_single_reference(uint16_t h) {
    // A NaN keeps its sign and its ten payload bits, moved up by 13 places, and gains the quiet
    // bit: 0x7c01 becomes 0x7fc02000. Each finite half is exact in single precision, so the cast
    // at the end does not round, and negating 0.0 in half_value gives the negative zero.
    const uint32_t sign = uint32_t(h & 0x8000) << 16;
    if (((h >> 10) & 0x1f) == 31)
        return f32(sign | 0x7f800000u | ((h & 0x3ff) ? 0x00400000u | uint32_t(h & 0x3ff) << 13 : 0u));
    return float(half_value(h));
}

// q rounded to an integer, to nearest with ties to even or toward zero, whatever the MXCSR says.
double round_int(double q, bool nearest) {
    // Floor, trunc and fmod give the same result in any rounding mode, which is why the rounding
    // is built from them. A tie moves up only from an odd floor: 2.5 gives 2 and 3.5 gives 4. For
    // -2.5 the floor is -3 and fmod returns -1, so the test must be against 0 and not for 1; the
    // result is -2.
    if (!nearest) return std::trunc(q);
    const double r = std::floor(q), d = q - r;
    return d > 0.5 || (d == 0.5 && std::fmod(r, 2.0) != 0) ? r + 1 : r;
}

uint16_t single_to_half_reference(float x, bool nearest) {
    const uint32_t b = bits(x);
    const uint16_t sign = uint16_t((b >> 16) & 0x8000);
    // Bit 9 of the half fraction is the quiet bit and is set by 0x7e00, so nine payload bits are
    // taken from the single.
    if (std::isnan(x)) return uint16_t(sign | 0x7e00 | ((b >> 13) & 0x1ff));
    const double a = std::fabs(double(x));
    // 65520 is the midpoint between 65504, the largest half, and 65536. The tie goes to even,
    // which here means infinity. When truncating, finite values stop at 0x7bff, but a true
    // infinity stays infinite in both modes, so this test has to come first.
    if (std::isinf(x) || (nearest && a >= 65520.0)) return uint16_t(sign | 0x7c00);
    if (!nearest && a >= 65504.0) return uint16_t(sign | 0x7bff);
    // Below 2^-14 the result is a count of 2^-24 units. If that count rounds up to 1024, the bits
    // are 0x0400, the smallest normal half, so the carry needs no extra step.
    if (a < 0x1p-14) {
        const double q = a * 0x1p24;
        return uint16_t(sign | int(round_int(q, nearest)));
    }
    // q lies from 1024 up to 2048 and still contains the implicit bit, so the exponent field is
    // given one less, e + 14, and the addition supplies the rest. It must be an addition so that a
    // q rounded to 2048 carries into the exponent. For 2051, e is 11 and q is 1025.5: to nearest
    // this gives 1026 and 0x6802, truncated 1025 and 0x6801.
    const int e = std::ilogb(a);
    const double q = std::ldexp(a, 10 - e);
    return uint16_t(sign + ((e + 14) << 10) + int(round_int(q, nearest)));
}

int16_t half_to_int_reference(uint16_t h, bool nearest, int sf) {
    // Exponent 31 is settled before any arithmetic: a NaN gives 0 and an infinity saturates by its
    // sign, whatever the scale factor.
    const int e = (h >> 10) & 0x1f;
    if (e == 31) return (h & 0x3ff) ? 0 : (h & 0x8000) ? -32768 : 32767;
    // At 100 the largest half scales to far below one half and gives 0; at -100 the smallest
    // nonzero one, 2^-24, becomes 2^76 and saturates. Clamping also makes the negation of
    // INT32_MIN impossible.
    const int s = sf < -100 ? -100 : sf > 100 ? 100 : sf;  // the same results beyond
    const double v = double(std::ldexp((long double)half_value(h), -s));
    // Rounding comes before saturation, so a value such as 32767.5 first becomes 32768 and is then
    // limited to 32767.
    const double r = round_int(v, nearest);
    return int16_t(r > 32767 ? 32767 : r < -32768 ? -32768 : int(r));
}

// The index equals the bit pattern, so the tests can look up the result for a half h as got[h].
std::vector<uint16_t> all_halves() {
    std::vector<uint16_t> v(65536);
    for (int i = 0; i < 65536; ++i) v[size_t(i)] = uint16_t(i);
    return v;
}

// Singles at every rounding decision of half precision: each half value, the midpoints to its
// neighbours and the singles right beside them, plus singles of every magnitude.
std::vector<float> rounding_singles() {
    // The loop ends at 0x7bff, the largest finite half, whose upper neighbour counts as 65536; its
    // midpoint is 65520, where rounding to nearest turns to infinity. A midpoint needs one bit
    // more than a half, so it is exact as a float, and nextafter gives the closest singles on
    // either side of it.
    std::vector<float> v;
    for (int h = 0; h < 0x7c00; ++h) {
        const double lo = half_value(uint16_t(h)), hi = half_value(uint16_t(h + 1));
        const float mid = float((lo + hi) / 2);
        for (float x : {float(lo), mid, std::nextafter(mid, 0.0f), std::nextafter(mid, INFINITY)}) {
            v.push_back(x);
            v.push_back(-x);
        }
    }
    std::mt19937 rng(5);
    for (int i = 0; i < 20000; ++i) v.push_back(f32(uint32_t(rng())));
    for (uint32_t b : {0x7f800000u, 0xff800000u, 0x7fc00000u, 0xffbfffffu, 0x7f800001u, 0x00000001u, 0x807fffffu,
                       0x38002001u, 0x33000000u, 0x33400000u, 0x477fefffu, 0x477ff000u, 0x501502f9u, 0x80000000u})
        v.push_back(f32(b));
    return v;
}

TEST_P(HalfPath, EveryHalfToSingle) {
    // Also with the caller's flush-to-zero and denormals-are-zero set: half denormals are
    // normal singles, on both paths.
    const std::vector<uint16_t> src = all_halves();
    // The vector outlives the loop so that the literal checks at the end can read the last run.
    // They do not depend on the reference function and would expose a mistake in it.
    std::vector<float> got;
    for (uint32_t caller : {0x9fc0u, 0x1f80u}) {
        qrxs_test::ScopedMxcsr scope(caller);
        const int queries = core::feature_queries();
        got = run<float>(src, qrxsConvert_16f32f);
        EXPECT_EQ(core::feature_queries(), queries + 1);  // asked on every call
        for (int h = 0; h < 65536; ++h)
            ASSERT_EQ(bits(got[size_t(h)]), bits(half_to_single_reference(uint16_t(h)))) << h << " mxcsr " << caller;
    }
    EXPECT_EQ(bits(got[0x0001]), 0x33800000u);
    EXPECT_EQ(bits(got[0x7c01]), 0x7fc02000u);
    EXPECT_EQ(bits(got[0x7e00]), 0x7fc00000u);
    EXPECT_EQ(bits(got[0x8000]), 0x80000000u);
}

TEST_P(HalfPath, SingleToHalfAtEveryRoundingDecision) {
    // Every half comes back from its single unchanged (NaNs quieted), and every rounding
    // decision matches the exact rule, in both modes and with any rounding field of the caller.
    std::vector<float> back;
    // The expected singles are computed before any MXCSR scope is entered, and in index order, so
    // that element i must convert back to the pattern i.
    for (int h = 0; h < 65536; ++h) back.push_back(half_to_single_reference(uint16_t(h)));
    const std::vector<float> singles = rounding_singles();
    for (uint32_t caller : {0x1f80u, 0x7f80u, 0x9fc0u}) {
        qrxs_test::ScopedMxcsr scope(caller);
        for (int mode : {1, 0, 3, -1}) {
            // Of the modes tried here only 1 rounds to nearest; 0, 3 and -1 are all expected to
            // truncate.
            const bool nearest = mode == 1;
            auto fn = [mode](const float* s, uint16_t* d, int n) { return mode_only(qrxsConvert_32f16f)(s, d, n, mode); };
            const std::vector<uint16_t> h = run<uint16_t>(back, fn);
            for (int i = 0; i < 65536; ++i) {
                const bool nan = (i & 0x7c00) == 0x7c00 && (i & 0x3ff);
                ASSERT_EQ(h[size_t(i)], nan ? (i | 0x200) : i) << std::hex << i;
            }
            const std::vector<uint16_t> r = run<uint16_t>(singles, fn);
            for (size_t i = 0; i < singles.size(); ++i)
                ASSERT_EQ(r[i], single_to_half_reference(singles[i], nearest))
                    << std::hex << bits(singles[i]) << " mode " << mode << " mxcsr " << caller;
            // The conversion may use its own rounding mode inside, but the caller's control bits
            // must be the same afterwards.
            ASSERT_EQ(qrxs_test::get_mxcsr() & kControlBits, caller);
        }
    }
}

TEST_P(HalfPath, SingleToHalfEdges) {
    // In units of 2^-24, 0x1p-25f is 0.5 and ties to 0, 0x3p-26f is 0.75 and rounds to 1, and
    // 0x38002001 is just above 512.5, so it gives 0x0201 to nearest and 0x0200 truncated. 65519 is
    // just under the midpoint at 65520 and stays at the largest half in both modes.
    const float s[] = {65519.0f, 65520.0f, 1e10f, 0x1p-25f, 0x3p-26f, -0.0f, f32(0x38002001u)};
    uint16_t n[7], z[7];
    ASSERT_EQ(qrxsConvert_32f16f(s, n, 7, qrxsRndNear), qrxsSuccess);
    ASSERT_EQ(qrxsConvert_32f16f(s, z, 7, qrxsRndZero), qrxsSuccess);
    const uint16_t want_n[] = {0x7bff, 0x7c00, 0x7c00, 0x0000, 0x0001, 0x8000, 0x0201};
    const uint16_t want_z[] = {0x7bff, 0x7bff, 0x7bff, 0x0000, 0x0000, 0x8000, 0x0200};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(n[i], want_n[i]) << i;
        EXPECT_EQ(z[i], want_z[i]) << i;
    }
}

TEST_P(HalfPath, EveryIntegerToHalf) {
    std::vector<int16_t> src(65536);
    for (int i = 0; i < 65536; ++i) src[size_t(i)] = int16_t(i - 32768);
    for (int mode : {1, 0, 3, -1}) {
        const std::vector<uint16_t> got = run<uint16_t>(
            src, [mode](auto s, auto d, int n) { return mode_only(qrxsConvert_16s16f)(s, d, n, mode); });
        // A 16-bit integer is exact as a float, so the single-to-half reference can be reused with
        // one rounding in total.
        for (size_t i = 0; i < src.size(); ++i)
            ASSERT_EQ(got[i], single_to_half_reference(float(src[i]), mode == 1)) << src[i] << " mode " << mode;
    }
    // Halves are 2 apart from 2048 and 16 apart just below 32768. So 2049 is a tie that goes to
    // 2048 in both modes, and 32767 rounds up to 32768 but truncates to 32752. -32768 is a power
    // of two and exact.
    const int16_t e[] = {2049, 2051, 32767, -32768};
    uint16_t n[4], z[4];
    ASSERT_EQ(qrxsConvert_16s16f(e, n, 4, qrxsRndNear), qrxsSuccess);
    ASSERT_EQ(qrxsConvert_16s16f(e, z, 4, qrxsRndZero), qrxsSuccess);
    EXPECT_EQ(n[0], 0x6800);
    EXPECT_EQ(z[0], 0x6800);
    EXPECT_EQ(n[1], 0x6802);  // 2052
    EXPECT_EQ(z[1], 0x6801);  // 2050
    EXPECT_EQ(n[2], 0x7800);
    EXPECT_EQ(z[2], 0x77ff);
    EXPECT_EQ(n[3], 0xf800);
}

TEST_P(HalfPath, EveryHalfToIntegerAtEveryScaleFactor) {
    const std::vector<uint16_t> src = all_halves();
    std::vector<int> sfs = {INT32_MIN, -1000, -200, -60, -40, 100, 200, INT32_MAX};
    for (int sf = -30; sf <= 20; ++sf) sfs.push_back(sf);
    for (int sf : sfs) {
        for (int mode : {1, 0}) {
            const std::vector<int16_t> got = run<int16_t>(
                src, [=](auto s, auto d, int n) { return mode_sfs(qrxsConvert_16f16s_Sfs)(s, d, n, mode, sf); });
            for (int h = 0; h < 65536; ++h)
                ASSERT_EQ(got[size_t(h)], half_to_int_reference(uint16_t(h), mode == 1, sf))
                    << std::hex << h << std::dec << " sf " << sf << " mode " << mode;
        }
    }
    // With the invalid exception unmasked nothing traps, and no invalid flag is left.
    {
        // 0x1f00 is the default control word without the mask bit for the invalid exception. An
        // infinity, a NaN or an out-of-range value reaching an unprotected float-to-integer
        // instruction would then stop the test with a signal.
        qrxs_test::ScopedMxcsr unmasked(0x1f00);
        for (int sf : {0, -14, -20, 200}) {
            for (int mode : {1, 0}) {
                const std::vector<int16_t> got = run<int16_t>(
                    src, [=](auto s, auto d, int n) { return mode_sfs(qrxsConvert_16f16s_Sfs)(s, d, n, mode, sf); });
                EXPECT_EQ(got[0x7c00], 32767);
                EXPECT_EQ(got[0xfc00], -32768);
                // The mask takes the control bits from bit 7 up and the invalid flag in bit 0. The
                // other status flags, such as inexact, are left out and may be set.
                EXPECT_EQ(qrxs_test::get_mxcsr() & 0xff81u, 0x1f00u);
            }
        }
    }
    // Every mode but 1 (and the refused 2) truncates; the caller's rounding field does not matter.
    qrxs_test::ScopedMxcsr rz(0x7f80);
    for (int mode : {3, -1, 1000, 1}) {
        for (int sf : {-20, -14, 0, 5}) {
            const std::vector<int16_t> got = run<int16_t>(
                src, [=](auto s, auto d, int n) { return mode_sfs(qrxsConvert_16f16s_Sfs)(s, d, n, mode, sf); });
            for (int h = 0; h < 65536; ++h)
                ASSERT_EQ(got[size_t(h)], half_to_int_reference(uint16_t(h), mode == 1, sf)) << h << " sf " << sf;
        }
    }
    EXPECT_EQ(qrxs_test::get_mxcsr() & kControlBits, 0x7f80u);
}

TEST_P(HalfPath, LengthsAlignmentsAndGuards) {
    const std::vector<uint16_t> halves = all_halves();
    std::mt19937 rng(9);
    std::vector<uint16_t> pool(4096);
    for (auto& h : pool) h = uint16_t(rng());
    sweep<uint16_t, float>(pool, qrxsConvert_16f32f, half_to_single_reference, false);
    const std::vector<float> singles = rounding_singles();
    std::vector<float> fpool;
    // The list has eight entries for each half, starting from zero, so its first 4096 would cover
    // just the smallest denormals. Stepping by 7919 modulo the size draws from the whole list.
    for (size_t i = 0; i < 4096; ++i) fpool.push_back(singles[(i * 7919) % singles.size()]);
    std::vector<int16_t> ipool;
    for (uint16_t h : pool) ipool.push_back(int16_t(h));
    for (int mode : {1, 0}) {
        sweep<float, uint16_t>(fpool, [=](auto s, auto d, int n) { return mode_only(qrxsConvert_32f16f)(s, d, n, mode); },
                               [=](float x) { return single_to_half_reference(x, mode == 1); }, false);
        sweep<int16_t, uint16_t>(ipool, [=](auto s, auto d, int n) { return mode_only(qrxsConvert_16s16f)(s, d, n, mode); },
                                 [=](int16_t x) { return single_to_half_reference(float(x), mode == 1); }, false);
        for (int sf : {0, -3, -15, 7}) {
            sweep<uint16_t, int16_t>(
                pool, [=](auto s, auto d, int n) { return mode_sfs(qrxsConvert_16f16s_Sfs)(s, d, n, mode, sf); },
                [=](uint16_t h) { return half_to_int_reference(h, mode == 1, sf); });
        }
    }
}

TEST_P(HalfPath, RoundModeTwoIsRefusedAfterPointersAndLength) {
    float f[2] = {1.0f, 2.0f};
    uint16_t h[2] = {0x1234, 0x1234};
    int16_t s[2] = {0, 0};
    // The order of the checks is visible in the codes: with a valid call apart from the mode the
    // round mode error comes back, a zero length outranks it, and a null pointer outranks both.
    // The buffers must still hold their old values after a refusal.
    EXPECT_EQ(qrxsConvert_32f16f(f, h, 2, qrxsRndAway), qrxsErrRoundMode);
    EXPECT_EQ(qrxsConvert_16s16f(s, h, 2, qrxsRndAway), qrxsErrRoundMode);
    EXPECT_EQ(qrxsConvert_16f16s_Sfs(h, s, 2, qrxsRndAway, 0), qrxsErrRoundMode);
    EXPECT_EQ(h[0], 0x1234);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(qrxsConvert_32f16f(f, h, 0, qrxsRndAway), qrxsErrSize);
    EXPECT_EQ(qrxsConvert_32f16f(nullptr, h, 0, qrxsRndAway), qrxsErrNullPtr);
    EXPECT_EQ(qrxsConvert_16f16s_Sfs(h, nullptr, 2, qrxsRndAway, 0), qrxsErrNullPtr);
    check_errors<uint16_t, float>(qrxsConvert_16f32f);
    check_errors<float, uint16_t>([](auto a, auto b, int n) { return qrxsConvert_32f16f(a, b, n, qrxsRndNear); });
    check_errors<int16_t, uint16_t>([](auto a, auto b, int n) { return qrxsConvert_16s16f(a, b, n, qrxsRndZero); });
    check_errors<uint16_t, int16_t>([](auto a, auto b, int n) { return qrxsConvert_16f16s_Sfs(a, b, n, qrxsRndNear, -20); });
}

// Bool() supplies false and true, so each test above runs on the software path and on the F16C
// path.
INSTANTIATE_TEST_SUITE_P(Paths, HalfPath, ::testing::Bool(), path_name);

}  // namespace
