// Inverse last passes to split output: bit for bit against the scalar model on every radix,
// layout path and count; natural order; the column-0 rule; the y(0) order of double-precision
// radix 13 on odd counts.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "dft_inv_model.h"
#include "dft_inv_support.h"
#include "dft_inv_table.h"

namespace {

using namespace dft_inv_test;
namespace M = dft_inv_model;
namespace TB = dft_inv_table;

// The fixture holds no state; it lets each typed test run once in float and once in double.
template <class T>
class DftInvLast : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(DftInvLast, Precisions);

// Radix 4 is given only multiples of 8 in float and even counts in double; ColumnZeroRule skips
// the same counts. The other radices get odd and even counts.
template <class T>
std::vector<int> counts_for(int r) {
    if (r == 4)
        return sizeof(T) == 4 ? std::vector<int>{8, 16, 24} : std::vector<int>{2, 4, 6, 8, 10};
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 20, 24, 31, 36};
}

TYPED_TEST(DftInvLast, MatchModelBitForBit) {
    using T = TypeParam;
    // One seed per radix and count: it selects the data and, through seed % 3, the buffer
    // placement, so the placements rotate through the cases.
    unsigned seed = 1;
    // An entry with radix 0 ends the list of passes.
    for (const TB::Pass<T>* k = TB::passes<T>(); k->radix; ++k) {
        const int r = k->radix;
        // Selects the model's other y(0) order. It depends on precision and radix only, so it is
        // passed for even counts as well.
        const bool alt13 = sizeof(T) == 8 && r == 13;
        for (int count : counts_for<T>(r)) {
            const std::size_t n = std::size_t(r) * count;
            // The last pass spans the whole transform, so the twiddles have stride 1 and come from
            // a table of length r * count.
            const std::vector<T> tw = M::twiddles<T>(r, count, 1, M::dft_table<T>(long(n)));
            const std::vector<T> work = M::random_values<T>(2 * n, seed);
            std::vector<T> wre, wim;
            M::last<T>(r, work, count, tw, wre, wim, alt13);
            const Placement& pl = kPlacements[seed++ % 3];
            Guarded<T> gw(work.size(), pl.guard, pl.slack), gtw(tw.size(), pl.guard, pl.slack);
            Guarded<T> gre(n, pl.guard, pl.slack), gim(n, pl.guard, pl.slack);
            fill(gw, work);
            fill(gtw, tw);
            k->last(gw.data(), gre.data(), gim.data(), count, gtw.data());
            const std::string what =
                "radix " + std::to_string(r) + " count " + std::to_string(count);
            EXPECT_SAME_BITS(read(gre), wre, what + " re");
            EXPECT_SAME_BITS(read(gim), wim, what + " im");
            // The slack must be unchanged after the call, which catches writes outside the n
            // elements of either output.
            EXPECT_TRUE(gre.slack_intact() && gim.slack_intact()) << what;
        }
    }
}

// The two y(0) orders of radix 13 differ on some of these inputs, so the comparison above tells
// them apart; column 0 keeps the ordinary order.
TEST(DftInvLast64, Radix13OddCountOrdersDiffer) {
    int differ = 0;
    for (int count : {3, 5, 7, 9, 11, 13, 31}) {
        const std::size_t n = 13 * std::size_t(count);
        const std::vector<double> tw =
            M::twiddles<double>(13, count, 1, M::dft_table<double>(long(n)));
        const std::vector<double> work = M::random_values<double>(2 * n, 77 + count);
        std::vector<double> are, aim, bre, bim;
        M::last<double>(13, work, count, tw, are, aim, true);
        M::last<double>(13, work, count, tw, bre, bim, false);
        // Element 0 is y(0) of column 0, which has to be the same under both orders.
        EXPECT_EQ(are[0], bre[0]);
        // Elements 1 to count-1 are y(0) of the remaining columns, the only outputs counted here.
        for (int j = 1; j < count; ++j) differ += are[j] != bre[j] || aim[j] != bim[j];
    }
    EXPECT_GT(differ, 0);
}

// Radix 3, count 5: y(m) of column j goes to element j + 5 m of both arrays.
TYPED_TEST(DftInvLast, NaturalOrder) {
    using T = TypeParam;
    const int count = 5, r = 3;
    const std::vector<T> tw = M::twiddles<T>(r, count, 1, M::dft_table<T>(15));
    const std::vector<T> work = M::random_values<T>(30, 3);
    std::vector<T> re(15), im(15);
    TB::pass_of<T>(3).last(work.data(), re.data(), im.data(), count, tw.data());
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int j = 0; j < count; ++j) {
        std::vector<M::Z<long double>> x(3);
        for (int k = 0; k < 3; ++k) {
            // Input k of column j is point k * 5 + j, interleaved: k = 1, j = 2 is point 7,
            // elements 14 and 15, and its twiddle angle is 2 pi * 2 / 15. The positive angle is
            // that of the inverse.
            std::complex<long double> f(work[2 * (k * count + j)], work[2 * (k * count + j) + 1]);
            if (j) f *= std::polar(1.0L, 2 * pi * k * j / 15);
            x[k] = {f.real(), f.imag()};
        }
        auto y = M::dft_ld(x, +1);
        for (int m = 0; m < 3; ++m) {
            // Output m = 2 of column 3 is therefore expected at element 13.
            EXPECT_NEAR(re[j + 5 * m], double(y[m].re), 1e-5) << j << " " << m;
            EXPECT_NEAR(im[j + 5 * m], double(y[m].im), 1e-5) << j << " " << m;
        }
    }
}

// A count of 0 reads nothing (work and twiddles on a no-access page) and writes nothing.
TYPED_TEST(DftInvLast, ZeroCountTouchesNothing) {
    using T = TypeParam;
    // The same empty buffer serves as work and twiddles, so a single read through either pointer
    // would fault.
    Guarded<T> none(0);
    const std::vector<T> sentinel(32, T(3.5));
    for (const TB::Pass<T>* k = TB::passes<T>(); k->radix; ++k) {
        std::vector<T> re = sentinel, im = sentinel;
        k->last(none.data(), re.data(), im.data(), 0, none.data());
        EXPECT_EQ(re, sentinel);
        EXPECT_EQ(im, sentinel);
    }
}

// Sets x(1) of column 0 to (+inf, 0) to show whether that column is multiplied by its twiddle (1,
// 0). With an odd count it is not, so the zero imaginary part stays zero and im[0] is finite. With
// an even count it is, and the imaginary part 0 * 1 - inf * 0 is NaN.
TYPED_TEST(DftInvLast, ColumnZeroRule) {
    using T = TypeParam;
    const T inf = std::numeric_limits<T>::infinity();
    for (const TB::Pass<T>* k = TB::passes<T>(); k->radix; ++k) {
        const int r = k->radix;
        for (int count : {5, 6, 8}) {
            // Radix 4 runs only the counts it is given in counts_for: 8 in float, 6 and 8 in
            // double.
            if (r == 4 && (count & 1)) continue;
            if (r == 4 && sizeof(T) == 4 && count % 8) continue;
            const int g = M::group_of<T>(count);
            const std::size_t n = std::size_t(r) * count;
            const std::vector<T> tw = M::twiddles<T>(r, count, 1, M::dft_table<T>(long(n)));
            std::vector<T> work = M::random_values<T>(2 * n, 9), re(n), im(n);
            // Point number count is the first of row 1, that is x(1) of column 0; the offsets
            // depend on the layout group g.
            work[M::re_off(count, g)] = inf;
            work[M::im_off(count, g)] = T(0);
            k->last(work.data(), re.data(), im.data(), count, tw.data());
            if (count & 1) {
                EXPECT_TRUE(std::isfinite(im[0])) << r << " " << count;
            } else {
                EXPECT_TRUE(std::isnan(im[0])) << r << " " << count;
                // Each output of the column includes x(1), so the NaN must reach the real or the
                // imaginary part of every y(m), found at element m * count.
                for (int m = 0; m < r; ++m)
                    EXPECT_TRUE(std::isnan(re[m * count]) || std::isnan(im[m * count]))
                        << r << " " << m;
            }
        }
    }
}

}  // namespace
