// MaxOrder: the order of the largest magnitude, against frexp and plain integer loops, over
// every position of the largest element, with infinities and NaNs left out and reported, and
// the invalid-operation flag left clear.
#include "stats3_harness.h"
#include "support/fpstate.h"

#include <cfloat>

namespace {

using namespace stats3_test;

// Checks the order of the largest magnitude m in a vector, the smallest e with m below 2^e, apart
// from zero and subnormal maxima. The scalar ref_order works it out with a shift loop for integers
// and frexp for floating types, and also reports whether a NaN or infinity was skipped. The sweep
// builds vectors in an aligned copy, stores them in an Arena and compares both order and status.
// Fixed examples pin the ends of each type's range, and the last test covers the invalid flag and
// argument checks.
template <class T>
int ref_order(const std::vector<T>& x, bool& special) {
    special = false;
    if constexpr (std::is_integral_v<T>) {
        int64_t m = 0;
        // Widened first, because the magnitude of INT32_MIN does not fit in 32 bits.
        for (T v : x) m = std::max<int64_t>(m, std::abs(int64_t(v)));
        // Counts powers of two not above m: for m = 4 these are 1, 2 and 4, giving 3, and for m =
        // 0 there are none, giving 0.
        int e = 0;
        while (e < 63 && (int64_t(1) << e) <= m) ++e;
        return e;
    } else {
        T m = 0;
        for (T v : x) {
            if (!std::isfinite(v)) special = true;
            else m = std::max(m, std::fabs(v));
        }
        // Also the result when the vector holds nothing but NaNs and infinities.
        if (m == 0) return 0;
        int e;
        std::frexp(m, &e);  // m = f * 2^e, 0.5 <= f < 1
        // For float the floor is -126: 1e-42f has a frexp exponent of -139 and is raised to -126,
        // while FLT_MIN gives -125.
        return std::max(e, std::numeric_limits<T>::min_exponent - 1);  // subnormals: the smallest exponent field
    }
}

template <class T>
void sweep_order(qrxsStatus (*f)(const T*, int, int*), uint32_t seed, std::vector<T> pool, double scale_spread) {
    std::mt19937 rng(seed);
    Gen<T> gen(seed, pool);
    Arena a(4200 * sizeof(T) + 64);
    size_t round = 0;
    for (size_t n : lengths()) {
        for (int rep = 0; rep < 3; ++rep) {
            // Steps of 7 bytes put elements at addresses that need not suit T, which is why the
            // samples are stored with put and the reference reads x instead.
            T* s = a.place<T>(n, (++round * 7) % 41);
            std::vector<T> x(n);
            for (size_t i = 0; i < n; ++i) {
                T v = gen();
                if constexpr (std::is_floating_point_v<T>) {
                    // Small magnitudes but for one element, so its position decides.
                    if (rep == 1) v = T(std::ldexp(double(v), -int(scale_spread)));
                    // With stray NaNs and infinities removed, only the element planted below can
                    // cause the warning in this pass.
                    if (rep == 2 && !std::isfinite(v)) v = T(1);
                } else if (rep > 0) {
                    v = T(v / 256);
                }
                x[i] = v;
            }
            // The planted value is not scaled down, so it usually outranks its neighbours wherever
            // it lands.
            if (rep > 0) x[rng() % n] = pool[rng() % pool.size()];
            for (size_t i = 0; i < n; ++i) put(s, i, x[i]);
            bool special;
            const int want = ref_order(x, special);
            int got = 12345;
            // A warning still comes with a valid order, taken from the finite elements.
            ASSERT_EQ(f(s, int(n), &got), special ? qrxsWarnNaN : qrxsSuccess) << "n " << n;
            ASSERT_EQ(got, want) << "n " << n << " rep " << rep;
        }
    }
}

TEST(MaxOrder, AgainstIndependentScan) {
    sweep_order<int16_t>(qrxsMaxOrder_16s, 1, {-32768, 32767, -1, 1, 0, 16384, -16384, 255, -256}, 0);
    sweep_order<int32_t>(qrxsMaxOrder_32s, 2, {INT32_MIN, INT32_MAX, -1, 1, 0, 1 << 30, -(1 << 30)}, 0);
    sweep_order<float>(qrxsMaxOrder_32f, 3,
                       {1.0f, 0.5f, 0.75f, 1.9999f, 2.0f, -3.0f, FLT_MAX, FLT_MIN, 1e-40f, -0.0f, INFINITY, NAN}, 100);
    sweep_order<double>(qrxsMaxOrder_64f, 4,
                        {1.0, 0.5, 2.0, -3.0, DBL_MAX, DBL_MIN, 1e-310, -0.0, double(INFINITY), double(-NAN)}, 900);
}

TEST(MaxOrder, Examples) {
    struct F { std::vector<float> x; int order; qrxsStatus st; };
    const F fcases[] = {{{1.0f}, 1, qrxsSuccess},          {{0.5f}, 0, qrxsSuccess},
                        {{2.0f}, 2, qrxsSuccess},          {{FLT_MAX}, 128, qrxsSuccess},
                        {{FLT_MIN}, -125, qrxsSuccess},    {{1e-42f}, -126, qrxsSuccess},
                        {{-0.0f}, 0, qrxsSuccess},         {{INFINITY, 2.0f}, 2, qrxsWarnNaN},
                        {{NAN, 4.0f}, 3, qrxsWarnNaN},     {{NAN}, 0, qrxsWarnNaN}};
    for (const F& c : fcases) {
        int o = -999;
        EXPECT_EQ(qrxsMaxOrder_32f(c.x.data(), int(c.x.size()), &o), c.st);
        EXPECT_EQ(o, c.order) << c.x[0];
    }
    const double d[] = {-INFINITY, DBL_MAX, NAN};
    int o = 0;
    EXPECT_EQ(qrxsMaxOrder_64f(d, 3, &o), qrxsWarnNaN);
    // The infinity and the NaN are skipped, leaving DBL_MAX, which lies just below 2^1024.
    EXPECT_EQ(o, 1024);
    const double tiny = DBL_MIN;
    EXPECT_EQ(qrxsMaxOrder_64f(&tiny, 1, &o), qrxsSuccess);
    EXPECT_EQ(o, -1021);
    const int16_t m16 = -32768;
    EXPECT_EQ(qrxsMaxOrder_16s(&m16, 1, &o), qrxsSuccess);
    // The magnitude is 32768 = 2^15, one order above that of 32767.
    EXPECT_EQ(o, 16);
    const int32_t m32 = INT32_MIN;
    EXPECT_EQ(qrxsMaxOrder_32s(&m32, 1, &o), qrxsSuccess);
    EXPECT_EQ(o, 32);
}

TEST(MaxOrder, InvalidFlagLeftClearAndValidation) {
    const float f[] = {1.0f, 3.0f};
    const double g[] = {NAN, 1.0};
    int o = 7;
    {
        qrxs_test::ScopedMxcsr csr(qrxs_test::get_mxcsr() | 1u);  // the caller's invalid flag
        EXPECT_EQ(qrxsMaxOrder_32f(f, 2, &o), qrxsSuccess);
        EXPECT_EQ(qrxs_test::get_mxcsr() & 1u, 0u);
        // Ordered comparisons such as x < NaN raise the invalid flag, so a NaN input is the harder
        // case for leaving it clear.
        EXPECT_EQ(qrxsMaxOrder_64f(g, 2, &o), qrxsWarnNaN);
        EXPECT_EQ(qrxs_test::get_mxcsr() & 1u, 0u);
    }
    // The length is checked first; nothing is written on failure.
    o = 7;
    // All three arguments are wrong here, and the length decides the status.
    EXPECT_EQ(qrxsMaxOrder_16s(nullptr, 0, nullptr), qrxsErrSize);
    EXPECT_EQ(qrxsMaxOrder_32f(f, -1, &o), qrxsErrSize);
    EXPECT_EQ(qrxsMaxOrder_32s(nullptr, 1, &o), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMaxOrder_64f(g, 1, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(o, 7);
}

}  // namespace
