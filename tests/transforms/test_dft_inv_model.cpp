// The scalar model the kernels are compared with must itself be the inverse DFT: every butterfly
// and scheme against a long-double DFT, and the twiddle layouts as a one-to-one map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "dft_inv_model.h"

namespace {

namespace M = dft_inv_model;

template <class T>
class DftInvModel : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(DftInvModel, Precisions);

TYPED_TEST(DftInvModel, ButterfliesAreTheInverseDft) {
    using T = TypeParam;
    const T eps = std::numeric_limits<T>::epsilon();
    for (int r : {3, 4, 5, 6, 7, 8, 11, 13, 16})
        for (int variant = 0; variant < 3; ++variant) {
            const bool scheme_b = variant == 1, alt = variant == 2;
            for (unsigned seed = 0; seed < 8; ++seed) {
                std::vector<T> v = M::random_values<T>(2 * r, 100 * r + seed);
                M::Z<T> x[16], y[16];
                std::vector<M::Z<long double>> xl(r);
                for (int m = 0; m < r; ++m) {
                    x[m] = {v[2 * m], v[2 * m + 1]};
                    xl[m] = {x[m].re, x[m].im};
                }
                M::bfly(r, x, y, scheme_b, alt);
                auto yl = M::dft_ld(xl, +1);
                for (int m = 0; m < r; ++m) {
                    EXPECT_NEAR(y[m].re, double(yl[m].re), 4 * r * eps) << r << " " << variant;
                    EXPECT_NEAR(y[m].im, double(yl[m].im), 4 * r * eps) << r << " " << variant;
                }
            }
        }
}

// Every twiddle t(m, j) gets its own two slots inside the array; an odd count leaves exactly the
// r - 1 slots of column 0 at the start unused (single precision).
TYPED_TEST(DftInvModel, TwiddleLayoutsAreOneToOne) {
    using T = TypeParam;
    for (int r : {3, 4, 5, 13})
        for (int count : {1, 2, 3, 4, 5, 6, 8, 12, 13}) {
            std::set<std::size_t> used;
            const std::size_t size = 2 * std::size_t(r - 1) * count;
            for (int m = 1; m < r; ++m)
                for (int j = (count & 1) ? 1 : 0; j < count; ++j) {
                    std::size_t a = M::tw_re_off<T>(r, count, m, j),
                                b = M::tw_im_off<T>(r, count, m, j);
                    EXPECT_LT(std::max(a, b), size);
                    EXPECT_TRUE(used.insert(a).second && used.insert(b).second)
                        << r << " " << count;
                }
            if (count & 1) {
                EXPECT_EQ(used.size(), size - 2 * std::size_t(r - 1));
                if (sizeof(T) == 4 && count > 1) {
                    EXPECT_EQ(*used.begin(), 2 * std::size_t(r - 1));
                }
            }
        }
}

}  // namespace
