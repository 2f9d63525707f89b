// DCT size queries, Init and the run functions' validation: worked sizes, limits, the order of
// the tests, failed Init leaving a rejected block, a minimal block ending at a guard page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "dct_support.h"
#include "support/guarded.h"

using namespace dct_test;
using qrxs_test::Guarded;

namespace {

template <class T>
class DCTSpecT : public ::testing::Test {};
using Types = ::testing::Types<float, double>;
TYPED_TEST_SUITE(DCTSpecT, Types);

template <class T>
Sizes query(int N, bool fwd, qrxsStatus* st) {
    Sizes s;
    *st = (fwd ? Api<T>::getF : Api<T>::getI)(N, qrxsAlgHintNone, &s.spec, &s.specBuf, &s.buf);
    return s;
}

// Sizes worked out from the plan's layout and the FFT's own size query.
TYPED_TEST(DCTSpecT, SizesFollowThePlanLayout) {
    using T = TypeParam;
    constexpr int e = sizeof(T);
    const bool dbl = sizeof(T) == 8;
    struct Case {
        int N, plan, L, M;  // plan: 0 fixed, 1 real FFT, 2 direct, 3 chirp-z
    };
    // The plan and the chirp-z lengths follow from the length rules alone.
    auto make = [&](int N) {
        const bool pow2 = (N & (N - 1)) == 0;
        if (pow2) return Case{N, N <= 8 ? 0 : 1, 0, 0};
        if (N <= Api<T>::maxDirect) return Case{N, 2, 0, 0};
        const int L = (N & 1) ? N : N / 2;
        int M = 1;
        while (M < 2 * L - 1) M *= 2;
        return Case{N, 3, L, M};
    };
    std::vector<Case> cases;
    for (int N : {1, 2, 4, 8, 16, 1024, 4096, 3, 35, 36, 37, 38, 40, 45, 46, 47, 1000, 10007}) cases.push_back(make(N));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.N);
        qrxsStatus st;
        const Sizes s = query<T>(c.N, true, &st);
        ASSERT_EQ(st, qrxsSuccess);
        int S = 0, SB = 0, B = 0;
        Sizes want;
        if (c.plan == 0) {
            want = {Api<T>::fixedSize, 0, 0};
        } else if (c.plan == 1) {
            int order = 0;
            while ((1 << order) < c.N) ++order;
            ASSERT_EQ((dbl ? qrxsFFTGetSize_R_64f : qrxsFFTGetSize_R_32f)(order, 8, qrxsAlgHintNone, &S, &SB, &B),
                      qrxsSuccess);
            want = {S + e * c.N + 192, SB > 0 ? SB + 64 : 0, B + e * c.N + 64};
        } else if (c.plan == 2) {
            want = {4 * e * c.N + 192, 0, e * c.N + 64};
        } else {
            int k = 0;
            while ((1 << k) < c.M) ++k;
            ASSERT_EQ((dbl ? qrxsFFTGetSize_C_64fc : qrxsFFTGetSize_C_32fc)(k, 8, qrxsAlgHintNone, &S, &SB, &B),
                      qrxsSuccess);
            const int m = std::max(SB, B);
            want = {S + 2 * e * (3 * c.L + c.M) + 192, m > 0 ? m + 64 : 0, B + 2 * e * c.M + 64};
        }
        EXPECT_EQ(s.spec, want.spec);
        EXPECT_EQ(s.specBuf, want.specBuf);
        EXPECT_EQ(s.buf, want.buf);
        const Sizes si = query<T>(c.N, false, &st);
        ASSERT_EQ(st, qrxsSuccess);
        EXPECT_EQ(si.spec, s.spec);
        EXPECT_EQ(si.specBuf, s.specBuf);
        EXPECT_EQ(si.buf, s.buf);
    }
}

TYPED_TEST(DCTSpecT, LengthLimitsAndArgumentOrder) {
    using T = TypeParam;
    qrxsStatus st;
    for (int64_t N : {Api<T>::maxPow2, Api<T>::maxOther}) {
        query<T>(int(N), true, &st);
        EXPECT_EQ(st, qrxsSuccess) << N;
    }
    for (int64_t N : {Api<T>::maxPow2 * 2, Api<T>::maxOther + 2, int64_t(0), int64_t(-3)}) {
        query<T>(int(N), true, &st);
        EXPECT_EQ(st, qrxsErrSize) << N;
        query<T>(int(N), false, &st);
        EXPECT_EQ(st, qrxsErrSize) << N;
    }
    int a, b;
    EXPECT_EQ(Api<T>::getF(0, qrxsAlgHintNone, nullptr, nullptr, nullptr), qrxsErrSize);
    EXPECT_EQ(Api<T>::getF(5, qrxsAlgHintNone, nullptr, &a, &b), qrxsErrNullPtr);
    EXPECT_EQ(Api<T>::getF(5, qrxsAlgHintNone, &a, nullptr, &b), qrxsErrNullPtr);
    EXPECT_EQ(Api<T>::getF(5, qrxsAlgHintNone, &a, &b, nullptr), qrxsErrNullPtr);
    qrxs8u mem[256];
    qrxsDCTSpec* p = nullptr;
    EXPECT_EQ(Api<T>::initF(nullptr, 0, qrxsAlgHintNone, mem, nullptr), qrxsErrSize);
    EXPECT_EQ(Api<T>::initF(nullptr, 4, qrxsAlgHintNone, mem, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(Api<T>::initI(&p, 4, qrxsAlgHintNone, nullptr, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(p, nullptr);
}

// An Init that fails after clearing the header leaves a block every run function rejects.
TYPED_TEST(DCTSpecT, FailedInitLeavesIdMismatch) {
    using T = TypeParam;
    // The shortest odd chirp-z length (M = 128).
    const int odd = sizeof(T) == 4 ? 37 : 47;
    Spec<T> good(odd, true);
    ASSERT_EQ(good.status, qrxsSuccess);
    std::vector<T> x(odd, T(1)), y(odd);
    ASSERT_EQ(Api<T>::fwd(x.data(), y.data(), good.spec, good.buffer()), qrxsSuccess);
    qrxsDCTSpec* p = nullptr;
    // Its Init needs a spec buffer for the forward FFT of the filter.
    EXPECT_EQ(Api<T>::initF(&p, odd, qrxsAlgHintNone, good.mem.data(), nullptr), qrxsErrNullPtr);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(Api<T>::fwd(x.data(), y.data(), good.spec, good.buffer()), qrxsErrIdMismatch);
    // The length limit is found after the header was cleared.
    ASSERT_EQ(Api<T>::initF(&p, odd, qrxsAlgHintNone, good.mem.data(), good.sbuf.data()), qrxsSuccess);
    EXPECT_EQ(Api<T>::initF(&p, int(Api<T>::maxPow2 * 2), qrxsAlgHintNone, good.mem.data(), nullptr), qrxsErrSize);
    EXPECT_EQ(Api<T>::fwd(x.data(), y.data(), good.spec, good.buffer()), qrxsErrIdMismatch);
    // A length whose inner FFT runs the large-order plan builds and transforms.
    const int N = 1 << (Api<T>::fftOrder + 1);
    Spec<T> big(N, true);
    ASSERT_EQ(big.status, qrxsSuccess);
    const auto xb = random_vec<T>(N, 21);
    std::vector<T> yb(N);
    ASSERT_EQ(Api<T>::fwd(xb.data(), yb.data(), big.spec, big.buffer()), qrxsSuccess);
    const Ref ref(N);
    long double nx = 0;
    for (T v : xb) nx += (long double)v * v;
    const long double tol = tolerance<T>(N, sqrtl(nx));
    for (int k : {0, 1, N / 3, N - 1}) EXPECT_LE(fabsl(yb[k] - ref.fwd_bin(xb, k)), tol) << k;
}

TYPED_TEST(DCTSpecT, RunValidationOrder) {
    using T = TypeParam;
    Spec<T> f(36, true), inv(36, false), fix(4, true);
    ASSERT_EQ(f.status, qrxsSuccess);
    ASSERT_EQ(inv.status, qrxsSuccess);
    ASSERT_EQ(fix.status, qrxsSuccess);
    std::vector<T> x(36, T(0.5)), y(36);
    EXPECT_EQ(Api<T>::fwd(nullptr, nullptr, nullptr, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(Api<T>::fwd(nullptr, y.data(), f.spec, f.buffer()), qrxsErrNullPtr);
    EXPECT_EQ(Api<T>::fwd(x.data(), nullptr, f.spec, f.buffer()), qrxsErrNullPtr);
    EXPECT_EQ(Api<T>::fwd(x.data(), y.data(), inv.spec, nullptr), qrxsErrIdMismatch);
    EXPECT_EQ(Api<T>::inv(x.data(), y.data(), f.spec, f.buffer()), qrxsErrIdMismatch);
    EXPECT_EQ(Api<T>::fwd(x.data(), y.data(), f.spec, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(Api<T>::fwdI(nullptr, f.spec, f.buffer()), qrxsErrNullPtr);
    // The other precision's spec of the same direction is rejected too.
    using U = std::conditional_t<sizeof(T) == 4, double, float>;
    Spec<U> other(36, true);
    EXPECT_EQ(Api<T>::fwd(x.data(), y.data(), other.spec, f.buffer()), qrxsErrIdMismatch);
    // Fixed lengths need no buffer.
    EXPECT_EQ(Api<T>::fwd(x.data(), y.data(), fix.spec, nullptr), qrxsSuccess);
}

// The smallest block of a fixed-length spec, at every start modulo 64, ending at a guard page:
// Init and the runs stay inside it.
TYPED_TEST(DCTSpecT, MinimalFixedBlockAtEveryAlignment) {
    using T = TypeParam;
    for (std::size_t slack = 0; slack < 64; ++slack) {
        SCOPED_TRACE(slack);
        Guarded<qrxs8u> mem(Api<T>::fixedSize, qrxs_test::Guard::After, slack);
        qrxsDCTSpec* p = nullptr;
        ASSERT_EQ(Api<T>::initI(&p, 8, qrxsAlgHintNone, mem.data(), nullptr), qrxsSuccess);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
        const T x[8] = {1, -2, 3, 0.5, 7, -1, 0, 2};
        T y[8], z[8];
        ASSERT_EQ(Api<T>::inv(x, y, p, nullptr), qrxsSuccess);
        ASSERT_EQ(Api<T>::initF(&p, 8, qrxsAlgHintNone, mem.data(), nullptr), qrxsSuccess);
        ASSERT_EQ(Api<T>::fwd(y, z, p, nullptr), qrxsSuccess);
        for (int k = 0; k < 8; ++k) EXPECT_NEAR(z[k], x[k], 1e-5) << k;
        EXPECT_TRUE(mem.slack_intact());
    }
}

}  // namespace
