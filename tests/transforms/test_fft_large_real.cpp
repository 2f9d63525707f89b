// Real FFT at the first orders whose half-length transform runs the large-order plan: every
// layout against the long-double reference, in place against out of place, and the flags.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "transforms/fft_real_support.h"

namespace {

using namespace fft_real_test;
using fft_test::SpecMem;

// One unscaled reference per direction serves every flag and layout; the flag enters only as the
// factor given to the comparison.
template <class T>
void check_real(int order) {
    using K = RKind<T>;
    const std::size_t N = std::size_t(1) << order;
    const std::vector<T> x = random_real<T>(N, 900 + order);
    // Widening to long double is exact, so the reference transforms the very samples the library
    // gets.
    const std::vector<long double> xl(x.begin(), x.end());
    const auto X = real_forward(xl);
    const auto Yp = pack<T>(X, N, Perm);
    // The inverse reference starts from the spectrum already packed as T, so that rounding is not
    // counted as transform error.
    const auto yRef = real_inverse(unpack(Yp.data(), N, Perm), N);
    for (int flag : {8, 1, 2}) {
        SpecMem m = K::make(order, flag);
        ASSERT_NE(m.p, nullptr) << order;
        for (int l : {CCS, Pack, Perm}) {
            const std::size_t L = layout_len(l, N);
            // Element L, one past the layout, must still hold 7 after the out-of-place call.
            std::vector<T> y(L + 1, T(7)), yi(L + 1, T(7));
            ASSERT_EQ(K::fwd(l)(x.data(), y.data(), m.p, m.work.data()), qrxsSuccess);
            EXPECT_LE(rel_rms_half(unpack(y.data(), N, l), X, fwd_scale(flag, N)), rms_bound<T>(order))
                << "forward " << layout_name(l) << " order " << order << " flag " << flag;
            EXPECT_EQ(y[L], T(7));
            // Where L exceeds N, the tail keeps its 7s until the transform fills it.
            std::copy(x.begin(), x.end(), yi.begin());
            ASSERT_EQ(K::fwd_i(l)(yi.data(), m.p, m.work.data()), qrxsSuccess);
            EXPECT_EQ(std::memcmp(yi.data(), y.data(), L * sizeof(T)), 0) << "in place " << layout_name(l);
            const auto Y = pack<T>(X, N, l);
            std::vector<T> r(N + 1, T(7));
            ASSERT_EQ(K::inv(l)(Y.data(), r.data(), m.p, m.work.data()), qrxsSuccess);
            EXPECT_LE(rel_rms_real(r.data(), yRef, inv_scale(flag, N)), rms_bound<T>(order))
                << "inverse " << layout_name(l) << " order " << order << " flag " << flag;
            EXPECT_EQ(r[N], T(7));
        }
    }
}

TEST(FFTLargeReal, FirstLargeOrders) {
    // Half of 2^20 points makes a complex transform of order 19; for double, 2^19 gives order 18.
    check_real<float>(20);
    check_real<double>(19);
}

}  // namespace
