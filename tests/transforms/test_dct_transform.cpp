// DCT results against the defining sums in long double, across every plan, plus in place,
// inverse after forward, guarded and misaligned buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "dct_support.h"
#include "support/fpstate.h"
#include "support/guarded.h"

using namespace dct_test;
using qrxs_test::Guarded;

namespace {

template <class T>
class DCT : public ::testing::Test {};
using Types = ::testing::Types<float, double>;
TYPED_TEST_SUITE(DCT, Types);

// Fixed (1, 2, 4, 8), direct (3, 35, 45), real FFT (16.. powers of two), chirp-z with odd and
// even L (36, 37, 38, 40, 46, 47, 1000, 4099).
const int kLengths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 32, 35, 36, 37, 38, 40, 45, 46, 47, 64, 100, 127,
                        1000, 1024, 4096, 4099};

TYPED_TEST(DCT, MatchesDefiningSumsAndInvertsAtEveryPlan) {
    using T = TypeParam;
    for (int N : kLengths) {
        SCOPED_TRACE(N);
        Spec<T> f(N, true, 3), i(N, false, 5);
        ASSERT_EQ(f.status, qrxsSuccess);
        ASSERT_EQ(i.status, qrxsSuccess);
        const Ref ref(N);
        const auto x = random_vec<T>(N, 17 + N);
        const long double tol = tolerance<T>(N, norm2(x));
        Guarded<T> src(N), dst(N);
        for (int n = 0; n < N; ++n) src.set(n, x[n]);
        const qrxs_test::FpState before = qrxs_test::capture_fp_state();
        ASSERT_EQ(Api<T>::fwd(src.data(), dst.data(), f.spec, f.buffer(1)), qrxsSuccess);
        EXPECT_EQ(qrxs_test::capture_fp_state(), before);
        std::vector<T> X(N), y(N);
        for (int k = 0; k < N; ++k) X[k] = dst.get(k);
        long double err = 0;
        for (int k = 0; k < N; ++k) err = std::max(err, fabsl(X[k] - ref.fwd_bin(x, k)));
        EXPECT_LE(err, tol) << "forward";

        // The inverse on the coefficients themselves, against its own sums.
        for (int k = 0; k < N; ++k) src.set(k, X[k]);
        ASSERT_EQ(Api<T>::inv(src.data(), dst.data(), i.spec, i.buffer(2)), qrxsSuccess);
        err = 0;
        long double back = 0;
        for (int n = 0; n < N; ++n) {
            y[n] = dst.get(n);
            err = std::max(err, fabsl(y[n] - ref.inv_bin(X, n)));
            back = std::max(back, fabsl((long double)y[n] - x[n]));
        }
        EXPECT_LE(err, tol) << "inverse";
        EXPECT_LE(back, 2 * tol) << "inverse after forward";

        // In place gives the out-of-place bits.
        std::vector<T> a = x;
        ASSERT_EQ(Api<T>::fwdI(a.data(), f.spec, f.buffer()), qrxsSuccess);
        EXPECT_EQ(std::memcmp(a.data(), X.data(), N * sizeof(T)), 0);
        a = X;
        ASSERT_EQ(Api<T>::invI(a.data(), i.spec, i.buffer()), qrxsSuccess);
        EXPECT_EQ(std::memcmp(a.data(), y.data(), N * sizeof(T)), 0);
    }
}

// Every length to 160: the vector blocks of the direct sums and of the chirp-z passes meet
// their scalar remainders at a different point for each length.
TYPED_TEST(DCT, EveryShortLengthMatchesDefiningSums) {
    using T = TypeParam;
    for (int N = 1; N <= 160; ++N) {
        SCOPED_TRACE(N);
        Spec<T> f(N, true, 1), i(N, false, 2);
        ASSERT_EQ(f.status, qrxsSuccess);
        ASSERT_EQ(i.status, qrxsSuccess);
        const Ref ref(N);
        const auto x = random_vec<T>(N, 5 + N);
        const long double tol = tolerance<T>(N, norm2(x));
        Guarded<T> src(N), dst(N);
        for (int n = 0; n < N; ++n) src.set(n, x[n]);
        ASSERT_EQ(Api<T>::fwd(src.data(), dst.data(), f.spec, f.buffer(3)), qrxsSuccess);
        std::vector<T> X(N);
        long double err = 0;
        for (int k = 0; k < N; ++k) {
            X[k] = dst.get(k);
            err = std::max(err, fabsl(X[k] - ref.fwd_bin(x, k)));
        }
        EXPECT_LE(err, tol) << "forward";
        ASSERT_EQ(Api<T>::inv(src.data(), dst.data(), i.spec, i.buffer(1)), qrxsSuccess);
        err = 0;
        for (int n = 0; n < N; ++n) err = std::max(err, fabsl(dst.get(n) - ref.inv_bin(x, n)));
        EXPECT_LE(err, tol) << "inverse";
    }
}

// Long lengths up to those the inner FFTs build: a sample of bins against the sums, and the
// round trip over every value.
TYPED_TEST(DCT, LongLengthsMatchSampledBins) {
    using T = TypeParam;
    const int maxPow2 = 1 << Api<T>::fftOrder;
    const int maxOdd = (1 << (Api<T>::cplxOrder - 1)) - 1;  // M = 2^cplxOrder
    const int maxEven = 1 << Api<T>::cplxOrder;             // L = 2^(cplxOrder-1)
    for (int N : {maxPow2, maxOdd, maxEven - 2, 10007}) {
        SCOPED_TRACE(N);
        Spec<T> f(N, true), i(N, false);
        ASSERT_EQ(f.status, qrxsSuccess);
        ASSERT_EQ(i.status, qrxsSuccess);
        const Ref ref(N);
        const auto x = random_vec<T>(N, 5 + N);
        const long double tol = tolerance<T>(N, norm2(x));
        std::vector<T> X(N), y(N);
        ASSERT_EQ(Api<T>::fwd(x.data(), X.data(), f.spec, f.buffer()), qrxsSuccess);
        for (int k : {0, 1, 2, 3, N / 3, N / 2 - 1, N / 2, N / 2 + 1, N - 2, N - 1}) {
            EXPECT_LE(fabsl(X[k] - ref.fwd_bin(x, k)), tol) << k;
        }
        ASSERT_EQ(Api<T>::inv(X.data(), y.data(), i.spec, i.buffer()), qrxsSuccess);
        long double back = 0;
        for (int n = 0; n < N; ++n) back = std::max(back, fabsl((long double)y[n] - x[n]));
        EXPECT_LE(back, 2 * tol);
    }
}

// A unit impulse gives the scaled cosines, and a constant gives sqrt(N) in bin 0 only.
TYPED_TEST(DCT, ImpulseAndConstant) {
    using T = TypeParam;
    for (int N : {8, 16, 36, 37, 1024}) {
        SCOPED_TRACE(N);
        Spec<T> f(N, true);
        ASSERT_EQ(f.status, qrxsSuccess);
        const Ref ref(N);
        std::vector<T> x(N, T(0)), X(N);
        x[0] = 1;
        ASSERT_EQ(Api<T>::fwd(x.data(), X.data(), f.spec, f.buffer()), qrxsSuccess);
        const long double tol = tolerance<T>(N, 1);
        for (int k = 0; k < N; ++k) EXPECT_LE(fabsl(X[k] - ref.s(k) * ref.c(0, k)), tol) << k;
        std::fill(x.begin(), x.end(), T(1));
        ASSERT_EQ(Api<T>::fwd(x.data(), X.data(), f.spec, f.buffer()), qrxsSuccess);
        const long double tolN = tolerance<T>(N, sqrtl(N));
        EXPECT_LE(fabsl(X[0] - sqrtl(N)), tolN);
        for (int k = 1; k < N; ++k) EXPECT_LE(fabsl((long double)X[k]), tolN) << k;
    }
}

}  // namespace
