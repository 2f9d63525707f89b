// The vector-math frame, run with small kernels whose arithmetic the test can repeat exactly:
// argument checks, loop shapes at every length and alignment, special lanes, the hook call per
// warned element, the status, and the floating-point state rules. Also the table's records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "elementary/vecmath.h"
#include "elementary/vecmath_frame.h"
#include "support/fpstate.h"
#include "support/guarded.h"
#include "support/ulp.h"

namespace {

using namespace qrxs;
using qrxs::vecmath::Loop;
using qrxs_test::Guard;
using qrxs_test::Guarded;

constexpr double kInf = std::numeric_limits<double>::infinity();

struct HookCall {
    Status code;
    int index;
    const void *s1, *s2;
    void *d1, *d2;
    const std::uint32_t* cell;
};
std::vector<HookCall> g_hook_calls;

void record_hook(Status code, int index, const void* s1, const void* s2, void* d1, void* d2,
                 const std::uint32_t* cell) {
    g_hook_calls.push_back({code, index, s1, s2, d1, d2, cell});
}

// y = 2x + 1 with x*x*0 folded in, so that huge or infinite inputs raise overflow or invalid in
// the vector path; |x| >= 1e100 or non-finite lanes take the lane step: infinities give NaN and
// WarnDomain, huge finite values give x and WarnOverflow, NaN gives NaN.
template <class T>
T formula(T x) {
    return (x * x) * T(0) + (T(2) * x + T(1));
}
template <class T>
Status lane_rule(const T* x, T* y) {
    if (std::isfinite(*x)) {
        *y = *x;
        return WarnOverflow;
    }
    return vecmath::domain_fix(x, y);
}

template <class T_, Loop Shape, int Block>
struct UnaryKernel {
    using T = T_;
    using S = vecmath::Simd<T>;
    using V = typename S::V;
    static constexpr int sources = 1, destinations = 1;
    static constexpr Loop loop = Shape;
    static constexpr int block = Block;
    static constexpr T fill = T(0.75);
    static constexpr vecmath::HookFn hook = record_hook;
    void compute(const V (&x)[1], V (&y)[1]) const {
        alignas(32) T a[S::lanes];
        S::store(a, x[0]);
        for (auto& v : a) v = formula(v);
        y[0] = S::load(a);
    }
    unsigned range(const V (&x)[1]) const {
        alignas(32) T a[S::lanes];
        S::store(a, x[0]);
        unsigned m = 0;
        for (int i = 0; i < S::lanes; ++i)
            if (!(std::fabs(a[i]) < T(1e30))) m |= 1u << i;
        return m;
    }
    Status lane(const T* x, T* y) const { return lane_rule(x, y); }
};

// Two sources (y, x) -> y*x + 1, and one source to two destinations (x + 1, x - 1), with a slow
// path that serves every flagged lane but the infinite ones.
struct TwoSourceKernel {
    using T = double;
    using V = __m256d;
    static constexpr int sources = 2, destinations = 1;
    static constexpr Loop loop = Loop::Peeled;
    static constexpr int block = 8;
    static constexpr double fill = 0.75;
    static constexpr vecmath::HookFn hook = record_hook;
    void compute(const V (&x)[2], V (&y)[1]) const { y[0] = _mm256_add_pd(_mm256_mul_pd(x[0], x[1]), _mm256_set1_pd(1)); }
    unsigned range(const V (&x)[2]) const {
        const V lim = _mm256_set1_pd(1e30);
        const V ax = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x[1]);
        return unsigned(_mm256_movemask_pd(_mm256_cmp_pd(ax, lim, _CMP_NLT_UQ)));
    }
    unsigned slow(const V (&x)[2], V (&y)[1], unsigned r) const {
        // The slow path gives -1 for flagged lanes and leaves only the infinite ones.
        alignas(32) double a[4], b[4];
        _mm256_store_pd(a, x[1]);
        _mm256_store_pd(b, y[0]);
        unsigned special = 0;
        for (int i = 0; i < 4; ++i)
            if (r >> i & 1) {
                b[i] = -1;
                if (std::isinf(a[i])) special |= 1u << i;
            }
        y[0] = _mm256_load_pd(b);
        return special;
    }
    Status lane(const double*, const double* x, double* y) const { return vecmath::domain_fix(x, y); }
};

struct TwoDestKernel {
    using T = float;
    using V = __m256;
    static constexpr int sources = 1, destinations = 2;
    static constexpr Loop loop = Loop::Blocked;
    static constexpr int block = 8;
    static constexpr float fill = 0.75f;
    static constexpr vecmath::HookFn hook = record_hook;
    void compute(const V (&x)[1], V (&y)[2]) const {
        y[0] = _mm256_add_ps(x[0], _mm256_set1_ps(1));
        y[1] = _mm256_sub_ps(x[0], _mm256_set1_ps(1));
    }
    unsigned range(const V (&x)[1]) const {
        const V ax = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), x[0]);
        return unsigned(_mm256_movemask_ps(_mm256_cmp_ps(ax, _mm256_set1_ps(1e30f), _CMP_NLT_UQ)));
    }
    Status lane(const float* x, float* a, float* b) const {
        const Status s = vecmath::domain_fix(x, a);
        *b = *a;
        return s;
    }
};

using D8 = UnaryKernel<double, Loop::Blocked, 8>;
using D4P = UnaryKernel<double, Loop::Peeled, 4>;
using F16 = UnaryKernel<float, Loop::Blocked, 16>;
using F32P = UnaryKernel<float, Loop::Peeled, 32>;

template <class K>
Status body(const typename K::T* s, typename K::T* d, int n) {
    return vecmath::run_body(K{}, n, {{s}, {d}});
}
Status two_source(const double* y, const double* x, double* d, int n) {
    return vecmath::run_body(TwoSourceKernel{}, n, {{y, x}, {d}});
}
Status two_dest(const float* s, float* a, float* b, int n) {
    return vecmath::run_body(TwoDestKernel{}, n, {{s}, {a, b}});
}

template <class K>
class UnaryFrame : public ::testing::Test {};
using Kernels = ::testing::Types<D8, D4P, F16, F32P>;
TYPED_TEST_SUITE(UnaryFrame, Kernels);

TYPED_TEST(UnaryFrame, ChecksLengthBeforePointersAndTouchesNothingOnError) {
    using T = typename TypeParam::T;
    T src[4] = {1, 2, 3, 4}, dst[4] = {9, 9, 9, 9};
    qrxs_test::ScopedMxcsr scope(0x1d80 | 0x3);  // overflow unmasked, two flags set
    qrxs_test::clear_x87_exceptions();
    const auto before = qrxs_test::capture_fp_state();
    EXPECT_EQ(body<TypeParam>(nullptr, nullptr, 0), ErrSize);
    EXPECT_EQ(body<TypeParam>(nullptr, nullptr, -5), ErrSize);
    EXPECT_EQ(body<TypeParam>(nullptr, dst, 1), ErrNullPtr);
    EXPECT_EQ(body<TypeParam>(src, nullptr, 1), ErrNullPtr);
    EXPECT_EQ(two_source(nullptr, nullptr, nullptr, 0), ErrSize);
    EXPECT_EQ(two_dest(nullptr, nullptr, nullptr, -1), ErrSize);
    float fs[1] = {1}, fa[1] = {5};
    EXPECT_EQ(two_dest(fs, fa, nullptr, 1), ErrNullPtr);
    EXPECT_EQ(fa[0], 5.0f);
    EXPECT_EQ(qrxs_test::capture_fp_state(), before);
    EXPECT_EQ(qrxs_test::get_x87_sw() & 0x3f, 0);
    for (T v : dst) EXPECT_EQ(v, T(9));
}

// Every length up to a few blocks at every element offset within 32 bytes, with the elements
// against a no-access page on either side: the same values as the plain formula, nothing
// touched outside.
TYPED_TEST(UnaryFrame, EveryLengthAndAlignment) {
    using T = typename TypeParam::T;
    for (Guard g : {Guard::After, Guard::Before})
        for (int len = 1; len <= 40; ++len)
            for (std::size_t off = 0; off < 32; off += sizeof(T)) {
                Guarded<T> src(len, g, off), dst(len, g, (off * 3) % 32);
                for (int i = 0; i < len; ++i) src.set(i, T(i) * T(0.37) - T(3));
                ASSERT_EQ(body<TypeParam>(src.data(), dst.data(), len), Success);
                for (int i = 0; i < len; ++i)
                    ASSERT_EQ(qrxs_test::bits(dst.get(i)), qrxs_test::bits(formula(src.get(i)))) << len << " " << off;
                ASSERT_TRUE(src.slack_intact() && dst.slack_intact());
            }
}

TYPED_TEST(UnaryFrame, InPlaceEqualsOutOfPlace) {
    using T = typename TypeParam::T;
    std::vector<T> a(77), b(77), c(77);
    for (int i = 0; i < 77; ++i) a[i] = b[i] = T(i) - T(20.5);
    a[9] = b[9] = T(kInf);
    EXPECT_EQ(body<TypeParam>(a.data(), c.data(), 77), WarnDomain);
    EXPECT_EQ(body<TypeParam>(b.data(), b.data(), 77), WarnDomain);
    for (int i = 0; i < 77; ++i) EXPECT_EQ(qrxs_test::bits(b[i]), qrxs_test::bits(c[i])) << i;
}

// Lane steps: one hook call per warned element, in increasing index order, after the element
// is stored; NaN gives no call; the status is the code of the highest-indexed warning.
TYPED_TEST(UnaryFrame, SpecialLanesHookAndStatus) {
    using T = typename TypeParam::T;
    std::vector<T> src(20, T(1)), dst(20);
    src[5] = T(kInf);
    g_hook_calls.clear();
    EXPECT_EQ(body<TypeParam>(src.data(), dst.data(), 20), WarnDomain);
    ASSERT_EQ(g_hook_calls.size(), 1u);
    const HookCall& h = g_hook_calls[0];
    EXPECT_EQ(h.code, WarnDomain);
    EXPECT_EQ(h.index, 5);
    EXPECT_EQ(h.s1, src.data());
    EXPECT_EQ(h.s2, src.data());
    EXPECT_EQ(h.d1, dst.data());
    EXPECT_EQ(h.d2, dst.data());
    EXPECT_EQ(h.cell, &vecmath::hook_cell<TypeParam>);
    EXPECT_TRUE(std::isnan(dst[5]));
    for (int i = 0; i < 20; ++i) {
        if (i != 5) {
            EXPECT_EQ(dst[i], T(3)) << i;
        }
    }

    src.assign(37, T(2));
    dst.assign(37, T(0));
    src[3] = T(1e35);   // WarnOverflow
    src[11] = T(-kInf); // WarnDomain
    src[30] = T(2e35);  // WarnOverflow, the last one
    src[33] = std::numeric_limits<T>::quiet_NaN();
    g_hook_calls.clear();
    EXPECT_EQ(body<TypeParam>(src.data(), dst.data(), 37), WarnOverflow);
    ASSERT_EQ(g_hook_calls.size(), 3u);
    EXPECT_EQ(g_hook_calls[0].index, 3);
    EXPECT_EQ(g_hook_calls[1].index, 11);
    EXPECT_EQ(g_hook_calls[1].code, WarnDomain);
    EXPECT_EQ(g_hook_calls[2].index, 30);
    EXPECT_EQ(dst[3], T(1e35));
    EXPECT_TRUE(std::isnan(dst[33]));
    EXPECT_EQ(dst[36], T(5));
}

TYPED_TEST(UnaryFrame, FloatingPointStateRules) {
    using T = typename TypeParam::T;
    std::vector<T> src(29, T(1.1)), dst(29);
    src[2] = T(1e35);
    src[20] = T(kInf);  // the vector path raises overflow and invalid, and inexact throughout
    // Some exceptions unmasked: MXCSR comes back bit for bit, and nothing traps.
    for (uint32_t m : {0x1f80u & ~0x800u, 0x0000u | 0x21u, 0x7d80u | 0x4u}) {
        qrxs_test::ScopedMxcsr scope(m);
        EXPECT_EQ(body<TypeParam>(src.data(), dst.data(), 29), WarnDomain);
        EXPECT_EQ(qrxs_test::get_mxcsr(), m);
        EXPECT_EQ(qrxs_test::get_x87_sw() & 0x3f, 0);
    }
    // All masked: flags 0-4 are cleared, including those set before; inexact stays as the
    // computation left it.
    {
        qrxs_test::ScopedMxcsr scope(0x1f80 | 0x8 | 0x2);
        EXPECT_EQ(body<TypeParam>(src.data(), dst.data(), 29), WarnDomain);
        EXPECT_EQ(qrxs_test::get_mxcsr(), 0x1f80u | 0x20u);
    }
    {
        std::vector<T> exact(9, T(2)), out(9);
        qrxs_test::ScopedMxcsr scope(0x7f80 | 0x20 | 0x1);  // round toward zero kept, inexact set
        EXPECT_EQ(body<TypeParam>(exact.data(), out.data(), 9), Success);
        EXPECT_EQ(qrxs_test::get_mxcsr(), 0x7f80u | 0x20u);
    }
    // The x87 exception flags are clear after a successful call, whatever they held.
    {
        volatile long double z = 0;
        volatile long double q = 1.0L / z;
        (void)q;
        ASSERT_NE(qrxs_test::get_x87_sw() & 0x4, 0);
        EXPECT_EQ(body<TypeParam>(src.data(), dst.data(), 1), Success);
        EXPECT_EQ(qrxs_test::get_x87_sw() & 0x3f, 0);
    }
}

TEST(VecMathFrame, TwoSourcesSlowPathAndChunks) {
    for (int len = 1; len <= 23; ++len)
        for (std::size_t off = 0; off < 32; off += 8) {
            Guarded<double> y(len, Guard::After, off), x(len, Guard::Before, 8), d(len, Guard::After, 16);
            for (int i = 0; i < len; ++i) {
                y.set(i, 0.5 * i);
                x.set(i, i % 7 == 3 ? 1e40 : i % 11 == 6 ? -kInf : 3.0 - i);
            }
            g_hook_calls.clear();
            const Status st = two_source(y.data(), x.data(), d.data(), len);
            int warned = 0;
            for (int i = 0; i < len; ++i) {
                const double xi = x.get(i), yi = y.get(i);
                if (std::isinf(xi)) {
                    ++warned;
                    EXPECT_TRUE(std::isnan(d.get(i)));
                } else {
                    EXPECT_EQ(d.get(i), std::fabs(xi) >= 1e30 ? -1.0 : yi * xi + 1) << i;
                }
            }
            EXPECT_EQ(st, warned ? WarnDomain : Success);
            ASSERT_EQ(int(g_hook_calls.size()), warned);
            for (const auto& h : g_hook_calls) {
                EXPECT_EQ(h.s1, y.data());
                EXPECT_EQ(h.s2, x.data());
            }
        }
}

TEST(VecMathFrame, TwoDestinations) {
    std::vector<float> s(21), a(21), b(21);
    for (int i = 0; i < 21; ++i) s[i] = float(i);
    s[17] = std::numeric_limits<float>::infinity();
    g_hook_calls.clear();
    EXPECT_EQ(two_dest(s.data(), a.data(), b.data(), 21), WarnDomain);
    ASSERT_EQ(g_hook_calls.size(), 1u);
    EXPECT_EQ(g_hook_calls[0].index, 17);
    EXPECT_EQ(g_hook_calls[0].d1, a.data());
    EXPECT_EQ(g_hook_calls[0].d2, b.data());
    EXPECT_TRUE(std::isnan(a[17]) && std::isnan(b[17]));
    EXPECT_EQ(a[20], 21.0f);
    EXPECT_EQ(b[20], 19.0f);
}

TEST(VecMathFrame, EveryBodyHasItsOwnHookCell) {
    EXPECT_NE(&vecmath::hook_cell<D8>, &vecmath::hook_cell<F16>);
    EXPECT_NE(&vecmath::hook_cell<D8>, &vecmath::hook_cell<D4P>);
    EXPECT_EQ(vecmath::hook_cell<D8>, 0u);
}

TEST(VecMathTable, RecordsAndCosts) {
    const float costs[kVecMathRecords][3] = {
        {2.27f, 6.45f, 1.64f},   {8.83f, 15.86f, 5.93f}, {6.13f, 6.74f, 4.16f},  {1.36f, 1.55f, 1.00f},
        {4.30f, 5.67f, 4.30f},   {20.65f, 21.78f, 10.07f}, {4.85f, 5.95f, 4.16f}, {6.47f, 7.53f, 5.51f},
        {8.53f, 17.00f, 6.98f},  {7.24f, 14.04f, 7.24f}, {7.35f, 9.21f, 7.35f},  {1.62f, 2.11f, 1.09f},
        {5.48f, 11.52f, 5.39f},  {3.39f, 7.21f, 2.94f},  {11.71f, 22.15f, 9.94f}, {3.60f, 6.68f, 2.85f},
        {4.50f, 10.08f, 3.27f},  {1.80f, 3.39f, 1.36f},  {4.26f, 10.28f, 2.97f}, {2.00f, 3.80f, 1.51f}};
    static_assert(sizeof(VecMathEntry) == 3 * sizeof(void*) + 3 * sizeof(float) + 4);
    for (int r = 0; r < kVecMathRecords; ++r)
        for (int s = 0; s < 3; ++s) EXPECT_EQ(ownsVecMathTable[r].cost[s], costs[r][s]) << r << " " << s;
}

TEST(VecMathHook, DoesNothing) {
    double d = 1.5;
    const std::uint32_t cell = 0;
    qrxs_test::ScopedMxcsr scope(0x1f80);
    ownsVecMathErrorHook(WarnDomain, 3, &d, &d, &d, &d, &cell);
    EXPECT_EQ(d, 1.5);
    EXPECT_EQ(qrxs_test::get_mxcsr(), 0x1f80u);
}

}  // namespace
