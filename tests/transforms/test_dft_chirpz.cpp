// The chirp-z plan: unfactorable lengths beyond direct evaluation, against the long-double DFT,
// through the four complex kinds.
#include <gtest/gtest.h>

#include <cstring>

#include "transforms/dft_support.h"

namespace {

using namespace dft_test;

template <class K>
class DFTChirpZ : public ::testing::Test {};
using Kinds = ::testing::Types<K32fc, K32f, K64fc, K64f>;
TYPED_TEST_SUITE(DFTChirpZ, Kinds);

// Unfactorable lengths above the direct limit of the kind's precision: primes, 2·53 and 53²
// (single precision), and 4099, whose inner length is past the table of smooth lengths.
template <class K>
std::vector<int> chirp_lengths() {
    if constexpr (K::dbl) return {97, 101, 1009, 4093, 4099};
    else return {53, 67, 97, 106, 2809, 4099};
}

// The DFT spec word that holds the inner length (one word later in double precision).
template <class K>
int32_t chirp_len(const Spec<K>& s) {
    const auto at = (reinterpret_cast<std::uintptr_t>(s.p()) + 63) & ~std::uintptr_t(63);
    int32_t v;
    std::memcpy(&v, reinterpret_cast<const char*>(at) + 4 * (K::dbl ? 10 : 9), 4);
    return v;
}

// Two inner transforms of length M and three products: a few more roundings than a plain FFT.
template <class K>
double bound(int N) {
    const double eps = K::dbl ? 0x1p-53 : 0x1p-24;
    return eps * (8.0 + 4.0 * std::log2(double(N)));
}

TYPED_TEST(DFTChirpZ, MatchesTheReferenceInBothDirectionsAndInPlace) {
    using K = TypeParam;
    for (int N : chirp_lengths<K>()) {
        SCOPED_TRACE(testing::Message() << "N " << N);
        const auto x = to_kind<K>(random_signal(N, unsigned(N) + 5));
        const auto xl = to_ld(x);
        const auto bins = bins_of(N);
        Spec<K> s(N, 8, N % 7);
        ASSERT_EQ(s.status, qrxsSuccess);
        ASSERT_NE(chirp_len(s), 0);
        std::vector<typename K::C> fwd;
        for (bool inv : {false, true}) {
            qrxsStatus st;
            const auto y = transform(s, inv, x, false, &st, N % 3 * 8);
            ASSERT_EQ(st, qrxsSuccess);
            EXPECT_LE(max_rel_error(y, xl, bins, reference(xl, inv ? 1 : -1, bins), 1), bound<K>(N)) << inv;
            const auto z = transform(s, inv, x, true, &st);
            ASSERT_EQ(st, qrxsSuccess);
            EXPECT_EQ(std::memcmp(y.data(), z.data(), N * sizeof(y[0])), 0) << "in place";
            if (!inv) {
                fwd = y;
                continue;
            }
            // The inverse is the forward result with bins 1 .. N-1 reversed, bit for bit.
            for (int k = 1; k < N; ++k)
                ASSERT_EQ(std::memcmp(&y[k], &fwd[N - k], sizeof(y[0])), 0) << "bin " << k;
        }
    }
}

TYPED_TEST(DFTChirpZ, ScalesAndRoundTrips) {
    using K = TypeParam;
    const int N = 97;
    const auto x = to_kind<K>(random_signal(N, 3));
    const auto xl = to_ld(x);
    const auto bins = bins_of(N);
    Spec<K> fwdScaled(N, 1), invScaled(N, 2);
    ASSERT_EQ(fwdScaled.status, qrxsSuccess);
    ASSERT_EQ(invScaled.status, qrxsSuccess);
    qrxsStatus st;
    const auto y = transform(fwdScaled, false, x, false, &st);
    ASSERT_EQ(st, qrxsSuccess);
    EXPECT_LE(max_rel_error(y, xl, bins, reference(xl, -1, bins), 1.0L / N), bound<K>(N));
    // Forward unscaled, inverse scaled by 1/N: the input back.
    const auto X = transform(invScaled, false, x, false, &st);
    const auto back = transform(invScaled, true, X, false, &st);
    ASSERT_EQ(st, qrxsSuccess);
    double worst = 0;
    for (int k = 0; k < N; ++k) worst = std::max(worst, double(std::abs(back[k] - x[k])));
    EXPECT_LE(worst, 2 * bound<K>(N) * std::sqrt(double(N)));
}

// The inner length: 128 up to 2n - 1 = 128, the next smooth length up to 8192, then powers of two.
TYPED_TEST(DFTChirpZ, InnerLengths) {
    using K = TypeParam;
    struct Case {
        int n, M;
    };
    const Case cases[] = {{53, 128}, {67, 144}, {97, 200}, {101, 256}, {4093, 8192}, {4099, 16384}, {8209, 32768}};
    for (const Case& c : cases) {
        if (K::dbl && c.n <= 90) continue;  // direct plans in double precision
        Spec<K> s(c.n, 8);
        ASSERT_EQ(s.status, qrxsSuccess);
        EXPECT_EQ(chirp_len(s), c.M) << c.n;
    }
}

// Near the longest chirp-z length the DFT spec would pass 2 GiB: the size query and Init refuse it
// with ErrSizeOverflow, from sizes formed in 64 bits.
TEST(DFTChirpZSizes, LongestLengthsOverflowTheSpecSize) {
    int s = 7, b = 7, w = 7;
    // 67108859 and 33554393 are primes just below the single and double limits.
    EXPECT_EQ(qrxsDFTGetSize_C_32fc(67108859, 8, qrxsAlgHintNone, &s, &b, &w), qrxsErrSizeOverflow);
    EXPECT_EQ(qrxsDFTGetSize_C_64f(33554393, 8, qrxsAlgHintNone, &s, &b, &w), qrxsErrSizeOverflow);
    EXPECT_TRUE(s == 7 && b == 7 && w == 7);
    std::vector<qrxs8u> mem(1024), buf(1024);
    EXPECT_EQ(qrxsDFTInit_C_32fc(67108859, 8, qrxsAlgHintNone, mem.data(), buf.data()), qrxsErrSizeOverflow);
    EXPECT_EQ(qrxsDFTInit_C_64fc(33554393, 8, qrxsAlgHintNone, mem.data(), buf.data()), qrxsErrSizeOverflow);
}

}  // namespace
