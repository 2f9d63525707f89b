// Vector slope: saturated ramps of every type against a long-double reference, the filled
// runs, the zero-slope fill, the running-sum lanes of the float forms, the caller's rounding
// mode and invalid flag, and the argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "qrxs.h"
#include "support/fpstate.h"
#include "support/guarded.h"

namespace {

using qrxs_test::Guard;
using qrxs_test::Guarded;

template <class T>
struct SlopeApi;
#define SLOPE_API(T, tag, W)                                                          \
    template <>                                                                       \
    struct SlopeApi<T> {                                                              \
        using Work = W;                                                               \
        static qrxsStatus run(T* d, int n, W off, W sl) { return qrxsVectorSlope_##tag(d, n, off, sl); } \
    };
SLOPE_API(uint8_t, 8u, float)
SLOPE_API(int16_t, 16s, float)
SLOPE_API(uint16_t, 16u, float)
SLOPE_API(int32_t, 32s, double)
SLOPE_API(uint32_t, 32u, double)
SLOPE_API(float, 32f, float)
SLOPE_API(double, 64f, double)

// offset + slope * n rounded to nearest even and saturated to T, in long double.
template <class T>
T ideal(long double offset, long double slope, int n) {
    const long double v = std::nearbyint(offset + slope * n);
    const long double lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    return T(v < lo ? lo : v > hi ? hi : v);
}

template <class T>
class SlopeInt : public ::testing::Test {};
using IntTypes = ::testing::Types<uint8_t, int16_t, uint16_t, int32_t, uint32_t>;
TYPED_TEST_SUITE(SlopeInt, IntTypes);

// Ramps whose running sums are exact (dyadic slopes and offsets), rising and falling, that
// start inside, below or above the range and cross one or both limits; every length up to a
// few blocks at every element alignment, in guarded buffers on both sides.
TYPED_TEST(SlopeInt, SaturatedRampsMatchReference) {
    using T = TypeParam;
    using W = typename SlopeApi<T>::Work;
    const long double lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    const long double span = hi - lo;
    struct Case {
        long double offset, slope;
    };
    // scaled to the type's range so that every case crosses its limits within ~80 elements;
    // a crossing lies well away from an element (the run bounds are taken in single precision)
    const long double k = span / 64;
    const Case cases[] = {
        {lo + 5, 1},           {hi - 5, -1},          {lo + 3 * k, std::ldexp(k, 0)}, {hi - 2 * k, -k},
        {lo - 10 * k, k},      {hi + 10 * k, -k},     {lo - 4 * k, 0.5L * k},        {hi + 4 * k, -0.25L * k},
        {hi + 20, 1},          {lo - 20, -1},         {(lo + hi) / 2 + 0.25L, 0.5},  {lo + 2.5L, 0.5L},
        {lo + 0.75L * k, 2 * k}, {hi - 0.5L * k, -3 * k},
    };
    int call = 0;
    for (const Case& c : cases) {
        const W off = W(std::floor(c.offset * 4) / 4), sl = W(c.slope);
        // skip a case whose bounds do not survive the working precision exactly
        if ((long double)off != std::floor(c.offset * 4) / 4) continue;
        for (int n = 1; n <= 90; n += (n < 40 ? 1 : 7)) {
            for (size_t mis = 0; mis < 4; ++mis) {
                Guarded<T> dst(n, ++call % 2 ? Guard::After : Guard::Before, mis * sizeof(T));
                ASSERT_EQ(SlopeApi<T>::run(dst.data(), n, off, sl), qrxsSuccess);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(dst.get(i), ideal<T>(off, sl, i))
                        << "offset " << double(off) << " slope " << double(sl) << " len " << n << " i " << i;
                ASSERT_TRUE(dst.slack_intact());
            }
        }
    }
}

TEST(SlopeValues, WorkedRunsAndZeroSlope) {
    int16_t s[20];
    ASSERT_EQ(qrxsVectorSlope_16s(s, 20, 32000.0f, 100.0f), qrxsSuccess);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s[i], i < 8 ? 32000 + 100 * i : 32767) << i;
    uint8_t u[20];
    ASSERT_EQ(qrxsVectorSlope_8u(u, 20, 10.0f, -1.0f), qrxsSuccess);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(u[i], i <= 10 ? 10 - i : 0) << i;
    ASSERT_EQ(qrxsVectorSlope_16s(s, 20, 40000.0f, 1.0f), qrxsSuccess);
    for (int16_t v : s) EXPECT_EQ(v, 32767);
    ASSERT_EQ(qrxsVectorSlope_16s(s, 20, -40000.0f, -1.0f), qrxsSuccess);
    for (int16_t v : s) EXPECT_EQ(v, -32768);

    // Zero slope: offset rounded half away from zero, then saturated.
    struct Fill {
        double offset;
        long long want16s, want8u, want16u, want32s, want32u;
    };
    const Fill fills[] = {
        {2.5, 3, 3, 3, 3, 3},
        {-2.5, -3, 0, 0, -3, 0},
        {40000, 32767, 255, 40000, 40000, 40000},
        {-3, -3, 0, 0, -3, 0},
        {0.49, 0, 0, 0, 0, 0},
        {1e12, 32767, 255, 65535, 2147483647, 4294967295LL},
        {-1e12, -32768, 0, 0, -2147483648LL, 0},
    };
    for (const Fill& f : fills) {
        int16_t a[5];
        uint8_t b[5];
        uint16_t c[5];
        int32_t d[5];
        uint32_t e[5];
        ASSERT_EQ(qrxsVectorSlope_16s(a, 5, float(f.offset), 0.0f), qrxsSuccess);
        ASSERT_EQ(qrxsVectorSlope_8u(b, 5, float(f.offset), -0.0f), qrxsSuccess);
        ASSERT_EQ(qrxsVectorSlope_16u(c, 5, float(f.offset), 0.0f), qrxsSuccess);
        ASSERT_EQ(qrxsVectorSlope_32s(d, 5, f.offset, 0.0), qrxsSuccess);
        ASSERT_EQ(qrxsVectorSlope_32u(e, 5, f.offset, 0.0), qrxsSuccess);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(a[i], f.want16s) << f.offset;
            EXPECT_EQ(b[i], f.want8u) << f.offset;
            EXPECT_EQ(c[i], f.want16u) << f.offset;
            EXPECT_EQ(d[i], f.want32s) << f.offset;
            EXPECT_EQ(e[i], f.want32u) << f.offset;
        }
    }
}

// The float forms: the first elements from the lanes as the running sums give them, and the
// whole ramp close to offset + slope * n.
TEST(SlopeValues, FloatLanesAndAccuracy) {
    alignas(16) float f[16];
    ASSERT_EQ(qrxsVectorSlope_32f(f, 4, 1.0f, 0.1f), qrxsSuccess);
    float x = 1.0f;
    for (int i = 0; i < 4; ++i, x += 0.1f) EXPECT_EQ(f[i], x) << i;
    ASSERT_EQ(qrxsVectorSlope_32f(f, 16, 1.0f, 0.1f), qrxsSuccess);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f[i], float(i) * 0.1f + 1.0f) << i;

    const int n = 5000;
    std::vector<float> a(n + 4);
    std::vector<double> b(n + 2);
    for (int mis = 0; mis < 3; ++mis) {
        ASSERT_EQ(qrxsVectorSlope_32f(a.data() + mis, n, -7.25f, 0.013f), qrxsSuccess);
        ASSERT_EQ(qrxsVectorSlope_64f(b.data() + mis, n, 3.5, -0.0137), qrxsSuccess);
        for (int i = 0; i < n; ++i) {
            const long double fa = -7.25L + (long double)0.013f * i;
            const long double fb = 3.5L + -0.0137L * i;
            // running sums: the error grows with the number of additions a lane has made
            ASSERT_NEAR(a[mis + i], double(fa), (i / 16 + 8) * 72.0 * 0x1p-23) << i;
            ASSERT_NEAR(b[mis + i], double(fb), (i / 8 + 8) * 72.0 * 0x1p-52) << i;
        }
    }
}

TEST(SlopeValues, CallerRoundingModeAndInvalidFlag) {
    {
        qrxs_test::ScopedMxcsr down((qrxs_test::get_mxcsr() & ~0x6000u) | 0x2000u);  // toward -inf
        int16_t s[40];
        ASSERT_EQ(qrxsVectorSlope_16s(s, 40, -3.0f, 0.25f), qrxsSuccess);
        for (int i = 0; i < 40; ++i) EXPECT_EQ(s[i], int(std::floor(-3.0 + 0.25 * i))) << i;
        int32_t d[40];
        ASSERT_EQ(qrxsVectorSlope_32s(d, 40, 1.0, -0.75), qrxsSuccess);
        for (int i = 0; i < 40; ++i) EXPECT_EQ(d[i], int(std::floor(1.0 - 0.75 * i))) << i;
    }
    // 32u leaves the invalid-operation flag as the caller had it, set or clear.
    for (uint32_t before : {0u, 1u}) {
        const uint32_t base = qrxs_test::get_mxcsr() & ~0x3fu;
        qrxs_test::ScopedMxcsr keep(base | before);
        uint32_t e[33];
        ASSERT_EQ(qrxsVectorSlope_32u(e, 33, std::nan(""), 1.0), qrxsSuccess);
        ASSERT_EQ(qrxsVectorSlope_32u(e, 33, 1e300, -1e290), qrxsSuccess);
        EXPECT_EQ(qrxs_test::get_mxcsr() & 1u, before);
        ASSERT_EQ(qrxsVectorSlope_32u(e, 33, 5e9, -1e8), qrxsSuccess);
        for (int i = 0; i < 33; ++i) EXPECT_EQ(e[i], ideal<uint32_t>(5e9L, -1e8L, i)) << i;
    }
}

TEST(SlopeChecks, NullAndLength) {
    Guarded<int16_t> g(4);
    const auto untouched = [&] {
        for (int i = 0; i < 8; ++i)
            if (reinterpret_cast<unsigned char*>(g.data())[i] != qrxs_test::kFillPattern) return false;
        return true;
    };
    EXPECT_EQ(qrxsVectorSlope_8u(nullptr, 4, 0, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsVectorSlope_16s(nullptr, 0, 0, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsVectorSlope_16u(nullptr, 4, 0, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsVectorSlope_32s(nullptr, 4, 0, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsVectorSlope_32u(nullptr, 4, 0, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsVectorSlope_32f(nullptr, 4, 0, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsVectorSlope_64f(nullptr, 4, 0, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsVectorSlope_16s(g.data(), 0, 0, 1), qrxsErrSize);
    EXPECT_EQ(qrxsVectorSlope_16s(g.data(), -1, 0, 0), qrxsErrSize);
    EXPECT_EQ(qrxsVectorSlope_8u(reinterpret_cast<uint8_t*>(g.data()), 0, 0, 1), qrxsErrSize);
    EXPECT_EQ(qrxsVectorSlope_16u(reinterpret_cast<uint16_t*>(g.data()), 0, 0, 1), qrxsErrSize);
    EXPECT_EQ(qrxsVectorSlope_32s(reinterpret_cast<int32_t*>(g.data()), 0, 0, 1), qrxsErrSize);
    EXPECT_EQ(qrxsVectorSlope_32u(reinterpret_cast<uint32_t*>(g.data()), 0, 0, 1), qrxsErrSize);
    EXPECT_EQ(qrxsVectorSlope_32f(reinterpret_cast<float*>(g.data()), 0, 0, 1), qrxsErrSize);
    EXPECT_EQ(qrxsVectorSlope_64f(reinterpret_cast<double*>(g.data()), 0, 0, 1), qrxsErrSize);
    EXPECT_TRUE(untouched());
}

}  // namespace
