// Norms and norms of differences against exact integer references and a scalar model of the
// floating lane layout (accumulators A and B, head to the 16-byte boundary, remainders into A).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "qrxs.h"
#include "support/fpstate.h"
#include "support/guarded.h"

namespace {

using qrxs_test::Guard;
using qrxs_test::Guarded;

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Bytes are compared, so +0 and -0 differ, and a NaN can match a NaN, which == would reject.
template <class T>
bool same_bits(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

enum class Op { Inf, L1, L2 };

// Returns the accumulated value in T; for L2 that is the sum of squares, and the caller takes the
// root. A null b gives the plain norm. Lanes follow the real address of a, so moving the data can
// change the expected bits.
template <Op op, class T>
T model(const T* a, const T* b, size_t n) {
    constexpr size_t L = 16 / sizeof(T);
    T A[L] = {}, B[L] = {};
    const auto v = [&](size_t i) {
        const T d = b ? T(a[i] - b[i]) : a[i];
        return op == Op::L2 ? T(d * d) : std::fabs(d);
    };
    // For Inf, p > x is false when either side is NaN, so x is returned: a NaN already in a lane
    // is replaced by the next value, while an incoming NaN is stored. Argument order therefore
    // matters.
    const auto o = [](T p, T x) { return op == Op::Inf ? (p > x ? p : x) : T(p + x); };
    // Lanes from count up receive 0 instead of being skipped. Sums do not change, but for Inf this
    // clears a NaN held in such a lane, since o(NaN, 0) is 0.
    const auto enter_a = [&](size_t first, size_t count) {
        for (size_t k = 0; k < L; ++k) A[k] = o(A[k], k < count ? v(first + k) : T(0));
    };
    size_t i = 0;
    const size_t mis = addr(a) % 16;
    if (sizeof(T) == 4) {
        // With mis 4, k is 3: two elements enter lanes 0 and 1, then one enters lane 0. An address
        // that is not a multiple of 4 cannot reach the boundary in whole floats, so it gets no
        // head. When n <= k the remainder steps place the elements instead.
        if (mis % 4 == 0 && mis != 0) {
            const size_t k = (16 - mis) / 4;
            if (n > k) {
                if (k >= 2) enter_a(0, 2), i = 2;
                if (k % 2) enter_a(i, 1), ++i;
            }
        }
    } else if (mis == 8) {
        // No length is checked here, so n must be at least 1; with n = 0 the unsigned n - i below
        // would wrap.
        enter_a(0, 1), i = 1;
    }
    for (; n - i >= 2 * L; i += 2 * L)
        for (size_t k = 0; k < L; ++k) A[k] = o(A[k], v(i + k)), B[k] = o(B[k], v(i + L + k));
    // Fewer than 2L elements remain, and they go into A in falling sizes: seven floats enter as 4,
    // 2 and 1.
    if (n - i >= L) enter_a(i, L), i += L;
    if (sizeof(T) == 4 && n - i >= 2) enter_a(i, 2), i += 2;
    if (i < n) enter_a(i, 1);
    T t[L];
    for (size_t k = 0; k < L; ++k) t[k] = o(A[k], B[k]);
    // This order fixes the rounding of sums and the fate of a NaN maximum. For floats only a NaN
    // in t[2] can still reach the result, for doubles only one in t[1]; in the other lanes it
    // gives way to a later operand.
    if constexpr (L == 4) return o(o(t[1], t[3]), o(t[0], t[2]));
    else return o(t[0], t[1]);
}

// Zero is left out because the functions answer it with a size error.
std::vector<size_t> lengths() {
    std::vector<size_t> v;
    for (size_t n = 1; n <= 70; ++n) v.push_back(n);
    for (size_t n : {100, 255, 1000, 4099}) v.push_back(n);
    return v;
}

template <class T>
using OneFn = qrxsStatus (*)(const T*, int, T*);
template <class T>
using DiffFn = qrxsStatus (*)(const T*, const T*, int, T*);

// Compares six functions of one element type bit for bit with model, then checks the arithmetic
// against long double. single_root_for_diff picks the root of the L2 difference: true takes it
// directly in T, false goes through root, which works in double for floats.
template <class T>
void run_float(OneFn<T> inf, OneFn<T> l1, OneFn<T> l2, DiffFn<T> dinf, DiffFn<T> dl1, DiffFn<T> dl2,
               bool single_root_for_diff) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<T> u(-2, 2);
    for (bool nans : {false, true})
        for (size_t n : lengths())
            for (size_t off = 0; off < 32; off += sizeof(T) == 4 ? 4 : 8) {
                // The extra byte asks for a source that is not aligned to its element, the case in
                // which the model skips the head. The model reads the address of x itself, so its
                // expectation follows the actual placement.
                for (size_t odd : {size_t(0), size_t(1)}) {
                    Guarded<T> a(n, Guard::After, off + odd), b(n, Guard::Before, (off * 3) % 32);
                    for (size_t i = 0; i < n; ++i) a.data()[i] = u(rng), b.data()[i] = u(rng);
                    if (nans) a.data()[rng() % n] = NAN, b.data()[rng() % n] = NAN;
                    const T* x = a.data();
                    const T* y = b.data();
                    T r[6];
                    // The x87 control word must be the same after the six calls as it is here.
                    const auto fp = qrxs_test::capture_fp_state();
                    ASSERT_EQ(inf(x, int(n), &r[0]), qrxsSuccess);
                    ASSERT_EQ(l1(x, int(n), &r[1]), qrxsSuccess);
                    ASSERT_EQ(l2(x, int(n), &r[2]), qrxsSuccess);
                    ASSERT_EQ(dinf(x, y, int(n), &r[3]), qrxsSuccess);
                    ASSERT_EQ(dl1(x, y, int(n), &r[4]), qrxsSuccess);
                    ASSERT_EQ(dl2(x, y, int(n), &r[5]), qrxsSuccess);
                    ASSERT_EQ(fp.x87_cw, qrxs_test::capture_fp_state().x87_cw);
                    const auto root = [](T s) { return sizeof(T) == 4 ? T(std::sqrt(double(s))) : std::sqrt(s); };
                    const T want[6] = {model<Op::Inf>(x, (const T*)nullptr, n), model<Op::L1>(x, (const T*)nullptr, n),
                                       root(model<Op::L2>(x, (const T*)nullptr, n)), model<Op::Inf>(x, y, n),
                                       model<Op::L1>(x, y, n),
                                       single_root_for_diff ? std::sqrt(model<Op::L2>(x, y, n)) : root(model<Op::L2>(x, y, n))};
                    for (int k = 0; k < 6; ++k)
                        ASSERT_TRUE(same_bits(r[k], want[k])) << "form " << k << " n=" << n << " src%16=" << addr(x) % 16
                                                              << " got " << r[k] << " want " << want[k];
                    // NaN runs are excluded because fmax ignores a NaN that the sums carry on, and
                    // EXPECT_NEAR fails on NaN.
                    if (!nans) {
                        // The models themselves against plain long-double references.
                        long double mx = 0, s1 = 0, s2 = 0;
                        for (size_t i = 0; i < n; ++i) {
                            mx = std::fmax(mx, std::fabs((long double)x[i]));
                            s1 += std::fabs((long double)x[i]);
                            s2 += (long double)x[i] * x[i];
                        }
                        // Unit roundoff of T. The sum bounds grow with n because each addition can
                        // add a rounding error; for n = 70 the L1 tolerance is 72 * eps * s1. The
                        // maximum rounds nothing and is compared exactly.
                        const long double eps = sizeof(T) == 4 ? 0x1p-24L : 0x1p-53L;
                        EXPECT_EQ((long double)r[0], mx);
                        EXPECT_NEAR((long double)r[1], s1, (n + 2) * eps * s1);
                        EXPECT_NEAR((long double)r[2], std::sqrt(s2), (n + 2) * eps * std::sqrt(s2));
                    }
                }
            }
}

TEST(NormFloat, LaneLayoutSingle) {
    run_float<float>(qrxsNorm_Inf_32f, qrxsNorm_L1_32f, qrxsNorm_L2_32f, qrxsNormDiff_Inf_32f, qrxsNormDiff_L1_32f,
                     qrxsNormDiff_L2_32f, true);
}

TEST(NormFloat, LaneLayoutDouble) {
    run_float<double>(qrxsNorm_Inf_64f, qrxsNorm_L1_64f, qrxsNorm_L2_64f, qrxsNormDiff_Inf_64f, qrxsNormDiff_L1_64f,
                      qrxsNormDiff_L2_64f, false);
}

TEST(NormFloat, WorkedValues) {
    // The alignment rules out a head, so indices 0 to 7 fill one round and index 8 lands in lane 0
    // of A.
    alignas(16) float v[9] = {7, 1, 1, 1, 1, 1, 1, 1, NAN};
    float r;
    // The NaN enters lane 0 of A after the 7 and is dropped in the final combination.
    ASSERT_EQ(qrxsNorm_Inf_32f(v, 9, &r), qrxsSuccess);
    EXPECT_EQ(r, 1.0f);
    // Lane 0 rounds 1 + 2^24 back to 2^24 twice: 2^24 + 6, not the sequential 2^24 + 8.
    alignas(16) float w[9] = {1, 1, 1, 1, 1, 1, 1, 1, 0x1p24f};
    ASSERT_EQ(qrxsNorm_L1_32f(w, 9, &r), qrxsSuccess);
    // Lanes 1 to 3 each hold 2 once A and B are joined, so the end is (2 + 2) + (2^24 + 2).
    EXPECT_EQ(r, 0x1p24f + 6);
    const float nan1 = NAN;
    ASSERT_EQ(qrxsNorm_Inf_32f(&nan1, 1, &r), qrxsSuccess);
    // The NaN sits in lane 0 of A and is replaced by the 0 in B, so the maximum is +0, while the
    // sum below keeps the NaN.
    EXPECT_TRUE(same_bits(r, 0.0f));
    ASSERT_EQ(qrxsNorm_L1_32f(&nan1, 1, &r), qrxsSuccess);
    EXPECT_TRUE(std::isnan(r));
    std::vector<double> d(37, 1.0);
    d[20] = -INFINITY;
    double g;
    ASSERT_EQ(qrxsNorm_L2_64f(d.data(), 37, &g), qrxsSuccess);
    EXPECT_EQ(g, INFINITY);
    // The shift by one meets d[20] at indices 19 and 20, each time against a 1, so the terms are
    // infinite but not NaN. A length of 36 keeps d + 1 inside the 37 elements.
    ASSERT_EQ(qrxsNormDiff_L1_64f(d.data(), d.data() + 1, 36, &g), qrxsSuccess);
    EXPECT_EQ(g, INFINITY);
    ASSERT_EQ(qrxsNormDiff_Inf_64f(d.data() + 1, d.data() + 1, 5, &g), qrxsSuccess);
    EXPECT_TRUE(same_bits(g, 0.0));
}

// ---- 16-bit forms ---------------------------------------------------------------------------

int64_t shift_ref(long double v, int sf, long double limit) {
    // Computes floor(v * 2^-sf); v is not negative here, so this drops the fraction: 3 with sf 1
    // gives 1. The clamp bounds the exponent at a point where the outcome is already settled, 0 on
    // one side and the limit on the other for a nonzero v.
    const long double s = std::floor(std::ldexp(v, -std::clamp(sf, -200, 200)));
    return int64_t(std::fmin(s, limit));
}

TEST(Norm16s, ExactAgainstIntegerReference) {
    std::mt19937 rng(5);
    // e is nonzero two times in three, so in the extreme runs a leans to -32768 and b to 32767,
    // and differences of -65535 are common.
    std::uniform_int_distribution<int> d(-32768, 32767), e(0, 2);
    for (bool extreme : {false, true})
        for (size_t n : lengths())
            for (size_t off : {0, 2, 6, 10, 1}) {
                Guarded<int16_t> a(n, Guard::After, off), b(n, Guard::Before, (off * 3) % 32);
                for (size_t i = 0; i < n; ++i) {
                    a.data()[i] = int16_t(extreme ? (e(rng) ? -32768 : 32767) : d(rng));
                    b.data()[i] = int16_t(extreme ? (e(rng) ? 32767 : -32768) : d(rng));
                }
                // The largest total, 4099 * 65535^2, is about 1.8e13. It fits 64 bits and stays
                // below 2^53, so the conversions to double before the roots are exact.
                int64_t m = 0, s1 = 0, s2 = 0, dm = 0, d1 = 0, d2 = 0;
                for (size_t i = 0; i < n; ++i) {
                    const int64_t x = a.data()[i], df = x - b.data()[i];
                    m = std::max(m, std::abs(x)), s1 += std::abs(x), s2 += x * x;
                    dm = std::max(dm, std::abs(df)), d1 += std::abs(df), d2 += df * df;
                }
                const int16_t* x = a.data();
                const int16_t* y = b.data();
                const int ni = int(n);
                float f;
                ASSERT_EQ(qrxsNorm_Inf_16s32f(x, ni, &f), qrxsSuccess);
                EXPECT_EQ(f, float(m));
                ASSERT_EQ(qrxsNorm_L1_16s32f(x, ni, &f), qrxsSuccess);
                EXPECT_EQ(f, float((long double)s1));
                ASSERT_EQ(qrxsNorm_L2_16s32f(x, ni, &f), qrxsSuccess);
                EXPECT_EQ(f, float(std::sqrt(double(s2))));
                ASSERT_EQ(qrxsNormDiff_Inf_16s32f(x, y, ni, &f), qrxsSuccess);
                EXPECT_EQ(f, float(dm));
                ASSERT_EQ(qrxsNormDiff_L1_16s32f(x, y, ni, &f), qrxsSuccess);
                EXPECT_EQ(f, float((long double)d1));
                ASSERT_EQ(qrxsNormDiff_L2_16s32f(x, y, ni, &f), qrxsSuccess);
                EXPECT_EQ(f, float(std::sqrt(double(d2))));
                // The factors go beyond the width of both result types. Strongly negative ones
                // drive nonzero norms into saturation, and 63, 64 and 70 bring even the 64-bit
                // totals to 0.
                for (int sf : {-70, -40, -16, -1, 0, 1, 3, 16, 31, 40, 63, 64, 70}) {
                    qrxs32s r;
                    qrxs64s l;
                    const long double L32 = INT32_MAX, L64 = 9223372036854775807.0L;
                    ASSERT_EQ(qrxsNorm_Inf_16s32s_Sfs(x, ni, &r, sf), qrxsSuccess);
                    EXPECT_EQ(r, shift_ref(m, sf, L32)) << sf;
                    ASSERT_EQ(qrxsNorm_L1_16s32s_Sfs(x, ni, &r, sf), qrxsSuccess);
                    EXPECT_EQ(r, shift_ref(s1, sf, L32)) << sf;
                    ASSERT_EQ(qrxsNorm_L1_16s64s_Sfs(x, ni, &l, sf), qrxsSuccess);
                    EXPECT_EQ(l, shift_ref(s1, sf, L64)) << sf;
                    ASSERT_EQ(qrxsNorm_L2Sqr_16s64s_Sfs(x, ni, &l, sf), qrxsSuccess);
                    EXPECT_EQ(l, shift_ref(s2, sf, L64)) << sf;
                    ASSERT_EQ(qrxsNormDiff_Inf_16s32s_Sfs(x, y, ni, &r, sf), qrxsSuccess);
                    EXPECT_EQ(r, shift_ref(dm, sf, L32)) << sf;
                    ASSERT_EQ(qrxsNormDiff_L1_16s32s_Sfs(x, y, ni, &r, sf), qrxsSuccess);
                    EXPECT_EQ(r, shift_ref(d1, sf, L32)) << sf;
                    ASSERT_EQ(qrxsNormDiff_L1_16s64s_Sfs(x, y, ni, &l, sf), qrxsSuccess);
                    EXPECT_EQ(l, shift_ref(d1, sf, L64)) << sf;
                    ASSERT_EQ(qrxsNormDiff_L2Sqr_16s64s_Sfs(x, y, ni, &l, sf), qrxsSuccess);
                    EXPECT_EQ(l, shift_ref(d2, sf, L64)) << sf;
                    // Here the scale is applied after the root and the cast drops the fraction: a
                    // sum of 25 with sf 1 gives 2.5, then 2. The limit is tested first because an
                    // out-of-range cast is undefined.
                    const auto root_ref = [&](int64_t s) {
                        const double v = std::ldexp(std::sqrt(double(s)), -std::clamp(sf, -200, 200));
                        return v > 2147483647.0 ? INT32_MAX : int32_t(v);
                    };
                    ASSERT_EQ(qrxsNorm_L2_16s32s_Sfs(x, ni, &r, sf), qrxsSuccess);
                    EXPECT_EQ(r, root_ref(s2)) << sf;
                    ASSERT_EQ(qrxsNormDiff_L2_16s32s_Sfs(x, y, ni, &r, sf), qrxsSuccess);
                    EXPECT_EQ(r, root_ref(d2)) << sf;
                }
            }
}

TEST(Norm16s, WorkedValuesAndLongBlocks) {
    const int16_t m = -32768, three = 3, pmax = 32767;
    qrxs32s r;
    qrxs64s l;
    // The magnitude of -32768 does not fit int16_t. With sf -16 it becomes 2^31, one more than
    // INT32_MAX, and is capped.
    struct { int sf; int32_t want; } inf_cases[] = {{0, 32768}, {1, 16384}, {-16, INT32_MAX}, {40, 0}};
    for (const auto& c : inf_cases) {
        ASSERT_EQ(qrxsNorm_Inf_16s32s_Sfs(&m, 1, &r, c.sf), qrxsSuccess);
        EXPECT_EQ(r, c.want) << c.sf;
    }
    ASSERT_EQ(qrxsNorm_Inf_16s32s_Sfs(&three, 1, &r, 1), qrxsSuccess);
    EXPECT_EQ(r, 1);
    std::vector<int16_t> big(70000, -32768), top(70000, 32767);
    // 65536 * 32768 is 2^31, one too many for the 32-bit result. With sf 1 the next call gets
    // 2^30, so the cap must apply after scaling and not to the raw sum.
    ASSERT_EQ(qrxsNorm_L1_16s32s_Sfs(big.data(), 65536, &r, 0), qrxsSuccess);
    EXPECT_EQ(r, INT32_MAX);
    ASSERT_EQ(qrxsNorm_L1_16s32s_Sfs(big.data(), 65536, &r, 1), qrxsSuccess);
    EXPECT_EQ(r, 1 << 30);
    ASSERT_EQ(qrxsNorm_L1_16s64s_Sfs(big.data(), 70000, &l, 0), qrxsSuccess);
    EXPECT_EQ(l, 70000LL * 32768);
    ASSERT_EQ(qrxsNorm_L1_16s64s_Sfs(big.data(), 70000, &l, 70), qrxsSuccess);
    EXPECT_EQ(l, 0);
    ASSERT_EQ(qrxsNorm_L1_16s64s_Sfs(big.data(), 70000, &l, -40), qrxsSuccess);
    EXPECT_EQ(l, INT64_MAX);
    float f;
    // The exact sum is 2147450879; floats of this size lie 128 apart, and the nearest one is
    // 2147450880.
    ASSERT_EQ(qrxsNorm_L1_16s32f(top.data(), 65537, &f), qrxsSuccess);
    EXPECT_EQ(f, 2147450880.0f);
    ASSERT_EQ(qrxsNorm_L2Sqr_16s64s_Sfs(big.data(), 2, &l, 0), qrxsSuccess);
    EXPECT_EQ(l, 1LL << 31);
    const int16_t tf[2] = {3, 4};
    struct { int sf; int32_t want; } l2_cases[] = {{0, 5}, {1, 2}, {31, 0}, {-31, INT32_MAX}};
    for (const auto& c : l2_cases) {
        ASSERT_EQ(qrxsNorm_L2_16s32s_Sfs(tf, 2, &r, c.sf), qrxsSuccess);
        EXPECT_EQ(r, c.want) << c.sf;
    }
    // Differences are exact, never saturated to 16 bits.
    struct { int sf; int32_t want; } dinf_cases[] = {{0, 65535}, {-16, INT32_MAX}, {16, 0}};
    // 32767 - -32768 is 65535; times 2^16 it passes INT32_MAX, and divided by 2^16 it is just
    // under 1.
    for (const auto& c : dinf_cases) {
        ASSERT_EQ(qrxsNormDiff_Inf_16s32s_Sfs(&pmax, &m, 1, &r, c.sf), qrxsSuccess);
        EXPECT_EQ(r, c.want) << c.sf;
    }
    ASSERT_EQ(qrxsNormDiff_L1_16s32s_Sfs(top.data(), big.data(), 65536, &r, 0), qrxsSuccess);
    EXPECT_EQ(r, INT32_MAX);
    // Half of 65536 * 65535 fits just below INT32_MAX, so nothing is capped.
    ASSERT_EQ(qrxsNormDiff_L1_16s32s_Sfs(top.data(), big.data(), 65536, &r, 1), qrxsSuccess);
    EXPECT_EQ(r, 2147450880);
    ASSERT_EQ(qrxsNormDiff_L1_16s64s_Sfs(top.data(), big.data(), 65536, &l, 0), qrxsSuccess);
    EXPECT_EQ(l, 4294901760LL);
    ASSERT_EQ(qrxsNormDiff_L1_16s64s_Sfs(top.data(), big.data(), 70000, &l, 0), qrxsSuccess);
    EXPECT_EQ(l, 70000LL * 65535);
    ASSERT_EQ(qrxsNormDiff_L2Sqr_16s64s_Sfs(&pmax, &m, 1, &l, 0), qrxsSuccess);
    EXPECT_EQ(l, 4294836225LL);
    const int16_t t3 = 3, m1 = -1;
    ASSERT_EQ(qrxsNormDiff_L2_16s32s_Sfs(&t3, &m1, 1, &r, 1), qrxsSuccess);
    EXPECT_EQ(r, 2);
    ASSERT_EQ(qrxsNormDiff_L1_16s64s_Sfs(top.data(), top.data(), 1000, &l, -10), qrxsSuccess);
    EXPECT_EQ(l, 0);
}

// Fixes the order of the checks: a null pointer is reported even when the length is 0 as well. The
// 9s are markers that show a failed call leaves its output untouched.
TEST(Norm, ArgumentChecks) {
    float f = 9, src[2] = {1, 2};
    int16_t s[2] = {1, 2};
    qrxs32s r = 9;
    double d = 9, dsrc[2] = {1, 2};
    EXPECT_EQ(qrxsNorm_L1_32f(nullptr, 0, &f), qrxsErrNullPtr);
    EXPECT_EQ(qrxsNorm_L1_32f(src, 2, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(qrxsNorm_L1_32f(src, 0, &f), qrxsErrSize);
    EXPECT_EQ(qrxsNorm_Inf_64f(dsrc, -3, &d), qrxsErrSize);
    EXPECT_EQ(qrxsNorm_L2_16s32s_Sfs(s, 0, &r, 0), qrxsErrSize);
    EXPECT_EQ(qrxsNormDiff_L2_32f(src, nullptr, 0, &f), qrxsErrNullPtr);
    EXPECT_EQ(qrxsNormDiff_L2_32f(nullptr, src, 0, &f), qrxsErrNullPtr);
    EXPECT_EQ(qrxsNormDiff_L2_32f(src, src, 1, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(qrxsNormDiff_Inf_16s32s_Sfs(s, s, 0, &r, 0), qrxsErrSize);
    EXPECT_EQ(qrxsNormDiff_L1_64f(dsrc, dsrc, 0, &d), qrxsErrSize);
    EXPECT_EQ(f, 9.0f);
    EXPECT_EQ(r, 9);
    EXPECT_EQ(d, 9.0);
}

}  // namespace
