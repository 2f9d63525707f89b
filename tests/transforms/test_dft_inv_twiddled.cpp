// Inverse twiddled passes: bit for bit against the scalar model on every radix, layout path and
// accepted count, in place and out of place, nBlocks 0, 1 and 3; the column-0 rule; impulses.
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

template <class T>
class DftInvTwiddled : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(DftInvTwiddled, Precisions);

// Counts on every path: single precision groups of eight columns, a group of four at the end,
// interleaved columns four at a time, a pair, column 0 alone; double precision groups of four, a
// pair, odd counts. Radix 4 takes multiples of 8 (single) or even counts (double).
template <class T>
std::vector<int> counts_for(int r) {
    if (r == 4)
        return sizeof(T) == 4 ? std::vector<int>{8, 16, 24} : std::vector<int>{2, 4, 6, 8, 10};
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 20, 24, 31, 36};
}

// nBlocks 0 comes only with a count of the blocked layout, at least 8 (single) or 6 (double)
// for radix 3 and 4 for radix 5.
template <class T>
bool accepts_zero_blocks(int r, int count) {
    if (M::group_of<T>(count) == 1) return false;
    if (r == 3) return count >= (sizeof(T) == 4 ? 8 : 6);
    if (r == 5) return count >= 4;
    return true;
}

TYPED_TEST(DftInvTwiddled, MatchModelBitForBit) {
    using T = TypeParam;
    unsigned seed = 1;
    for (const TB::Pass<T>* k = TB::passes<T>(); k->radix; ++k) {
        const int r = k->radix;
        for (int count : counts_for<T>(r)) {
            const auto table = M::dft_table<T>(long(r) * count);
            const std::vector<T> tw = M::twiddles<T>(r, count, 1, table);
            for (int nblocks : {0, 1, 3}) {
                if (nblocks == 0 && !accepts_zero_blocks<T>(r, count)) continue;
                const int nb = nblocks ? nblocks : 1;
                const std::vector<T> in =
                    M::random_values<T>(2 * std::size_t(nb) * r * count, seed);
                const std::vector<T> want = M::twiddled<T>(r, in, count, nblocks, tw);
                const std::string what = "radix " + std::to_string(r) + " count " +
                                         std::to_string(count) + " nBlocks " +
                                         std::to_string(nblocks);
                const Placement& pl = kPlacements[seed++ % 3];
                Guarded<T> gtw(tw.size(), pl.guard, pl.slack);
                fill(gtw, tw);
                {  // out of place
                    Guarded<T> gin(in.size(), pl.guard, pl.slack),
                        gout(in.size(), pl.guard, pl.slack);
                    fill(gin, in);
                    k->twiddled(gin.data(), gout.data(), count, nblocks, gtw.data());
                    EXPECT_SAME_BITS(read(gout), want, what);
                    EXPECT_SAME_BITS(read(gin), in, what + " (input changed)");
                    EXPECT_TRUE(gout.slack_intact()) << what;
                }
                {  // in place
                    Guarded<T> g(in.size(), pl.guard, pl.slack);
                    fill(g, in);
                    k->twiddled(g.data(), g.data(), count, nblocks, gtw.data());
                    EXPECT_SAME_BITS(read(g), want, what + " in place");
                }
            }
        }
    }
}

// Interleaved counts over many blocks: column 0 of an odd count several blocks per vector (with
// blocks left over) and the last two columns of single-precision counts 2 mod 4 two blocks at
// a time (with an odd block left over).
TYPED_TEST(DftInvTwiddled, ManyBlocksMatchModelBitForBit) {
    using T = TypeParam;
    unsigned seed = 101;
    for (const TB::Pass<T>* k = TB::passes<T>(); k->radix; ++k) {
        const int r = k->radix;
        if (r == 4) continue;  // radix 4 meets only the counts of the Block layouts
        for (int count : {1, 2, 3, 5, 6, 7, 9, 10, 14}) {
            const auto table = M::dft_table<T>(long(r) * count);
            const std::vector<T> tw = M::twiddles<T>(r, count, 1, table);
            for (int nblocks : {4, 8, 9, 17}) {
                const std::vector<T> in = M::random_values<T>(2 * std::size_t(nblocks) * r * count, seed++);
                const std::vector<T> want = M::twiddled<T>(r, in, count, nblocks, tw);
                const std::string what = "radix " + std::to_string(r) + " count " + std::to_string(count) +
                                         " nBlocks " + std::to_string(nblocks);
                const Placement& pl = kPlacements[seed % 3];
                Guarded<T> gtw(tw.size(), pl.guard, pl.slack);
                fill(gtw, tw);
                Guarded<T> gin(in.size(), pl.guard, pl.slack), gout(in.size(), pl.guard, pl.slack);
                fill(gin, in);
                k->twiddled(gin.data(), gout.data(), count, nblocks, gtw.data());
                EXPECT_SAME_BITS(read(gout), want, what);
                EXPECT_TRUE(gout.slack_intact()) << what;
                Guarded<T> g(in.size(), pl.guard, pl.slack);
                fill(g, in);
                k->twiddled(g.data(), g.data(), count, nblocks, gtw.data());
                EXPECT_SAME_BITS(read(g), want, what + " in place");
            }
        }
    }
}

// Block b of an nBlocks 3 call equals a call on that block alone (same twiddles).
TYPED_TEST(DftInvTwiddled, BlocksAreIndependent) {
    using T = TypeParam;
    for (int r : {3, 5, 13}) {
        const int count = 12;
        const std::vector<T> tw = M::twiddles<T>(r, count, 1, M::dft_table<T>(r * count));
        const std::size_t bs = 2 * std::size_t(r) * count;
        std::vector<T> in = M::random_values<T>(3 * bs, 5), all(3 * bs), one(bs);
        TB::pass_of<T>(r).twiddled(in.data(), all.data(), count, 3, tw.data());
        for (int b = 0; b < 3; ++b) {
            TB::pass_of<T>(r).twiddled(in.data() + b * bs, one.data(), count, 1, tw.data());
            EXPECT_SAME_BITS(std::vector<T>(all.begin() + b * bs, all.begin() + (b + 1) * bs), one,
                             "block " + std::to_string(b));
        }
    }
}

// A negative nBlocks and a count of 0 read nothing (the input and twiddles sit on a no-access
// page) and write nothing.
TYPED_TEST(DftInvTwiddled, NegativeBlocksAndZeroCountTouchNothing) {
    using T = TypeParam;
    Guarded<T> none(0);
    const std::vector<T> sentinel(64, T(-7.25));
    for (const TB::Pass<T>* k = TB::passes<T>(); k->radix; ++k) {
        std::vector<T> out = sentinel;
        k->twiddled(none.data(), out.data(), 8, -1, none.data());
        k->twiddled(none.data(), out.data(), 0, 1, none.data());
        k->twiddled(none.data(), out.data(), 0, 0, none.data());
        EXPECT_EQ(out, sentinel) << "radix " << k->radix;
    }
}

// Column 0 of an odd count skips the twiddle step; of an even count it is multiplied by the
// stored (1, -0). With (+inf, 0) in row 1, Im y(0) of column 0 stays finite in the first case
// and becomes NaN, with a NaN part in every output of the column, in the second.
TYPED_TEST(DftInvTwiddled, ColumnZeroRule) {
    using T = TypeParam;
    const T inf = std::numeric_limits<T>::infinity();
    for (const TB::Pass<T>* k = TB::passes<T>(); k->radix; ++k) {
        const int r = k->radix;
        for (int count : {5, 6, 8}) {
            if (r == 4 && (count & 1)) continue;
            if (r == 4 && sizeof(T) == 4 && count % 8) continue;
            const int g = M::group_of<T>(count);
            const std::vector<T> tw = M::twiddles<T>(r, count, 1, M::dft_table<T>(r * count));
            std::vector<T> in = M::random_values<T>(2 * std::size_t(r) * count, 9), out(in.size());
            in[M::re_off(count, g)] = inf;  // row 1, column 0
            in[M::im_off(count, g)] = T(0);
            k->twiddled(in.data(), out.data(), count, 1, tw.data());
            if (count & 1) {
                EXPECT_TRUE(std::isfinite(out[M::im_off(0, g)])) << r << " " << count;
            } else {
                EXPECT_TRUE(std::isnan(out[M::im_off(0, g)])) << r << " " << count;
                for (int m = 0; m < r; ++m) {
                    const std::size_t p = std::size_t(m) * count;
                    EXPECT_TRUE(std::isnan(out[M::re_off(p, g)]) ||
                                std::isnan(out[M::im_off(p, g)]))
                        << r << " " << count << " " << m;
                }
            }
        }
    }
}

// A block holding 1 at (m0, j0) gives e^(+2 pi i m0 (j0 + k count)/(r count)) at (k, j0) and 0
// elsewhere: the twiddles are applied conjugated, in the right row and column.
TYPED_TEST(DftInvTwiddled, ImpulseGivesTheInverseRotation) {
    using T = TypeParam;
    const double tol = 16 * std::numeric_limits<T>::epsilon();
    for (const TB::Pass<T>* k = TB::passes<T>(); k->radix; ++k) {
        const int r = k->radix;
        for (int count : {7, 8, 10}) {
            if (r == 4 && (count & 1)) continue;
            if (r == 4 && sizeof(T) == 4 && count % 8) continue;
            const int g = M::group_of<T>(count), n = r * count;
            const std::vector<T> tw = M::twiddles<T>(r, count, 1, M::dft_table<T>(n));
            for (int m0 : {1, r - 1})
                for (int j0 : {0, 1, count - 1}) {
                    std::vector<T> in(2 * std::size_t(n), T(0)), out(in.size());
                    in[M::re_off(std::size_t(m0) * count + j0, g)] = T(1);
                    k->twiddled(in.data(), out.data(), count, 1, tw.data());
                    for (int kk = 0; kk < r; ++kk)
                        for (int j = 0; j < count; ++j) {
                            const std::size_t p = std::size_t(kk) * count + j;
                            std::complex<long double> want = 0;
                            if (j == j0)
                                want =
                                    std::polar(1.0L, 2 * 3.141592653589793238462643383279502884L *
                                                         ((long(m0) * (j0 + kk * count)) % n) / n);
                            EXPECT_NEAR(out[M::re_off(p, g)], double(want.real()), tol)
                                << r << " " << count;
                            EXPECT_NEAR(out[M::im_off(p, g)], double(want.imag()), tol)
                                << r << " " << count;
                        }
                }
        }
    }
}

}  // namespace
