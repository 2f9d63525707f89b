// The shared conventions of the mixed-radix kernels (work layouts, twiddle-array positions)
// against independent builders, and the reorder from Block4 to interleaved pairs.
#include <gtest/gtest.h>

#include <vector>

#include "support/guarded.h"
#include "transforms/dft/radix_layout.h"
#include "transforms/dft_fwd_model.h"

namespace {

using namespace dft_model;

// Every entry w(j, k) that a kernel reads sits where the position functions say; an odd
// single-precision count leaves the column-0 slot first, an odd double-precision count holds
// column 0 explicitly.
TEST(DftLayout, TwiddlePositionsMatchTheArray) {
    // Counts 1 to 21 take in each remainder modulo 4 at least five times, so whole groups, partial
    // groups and the odd-count column 0 all come up for each radix.
    for (int r : {2, 3, 4, 5, 7, 11, 13, 17})
        for (int c = 1; c <= 21; ++c) {
            std::vector<Cx<float>> Wf(size_t(r - 1) * c);
            std::vector<Cx<double>> Wd(Wf.size());
            for (int j = 1; j < r; ++j)
                for (int k = 0; k < c; ++k) {
                    // Row and column can be read off the value: j = 2, k = 3 gives 2004. As k + 1
                    // stays below 1000, no two entries share a value, and the largest, 16021, is
                    // exact in float. The imaginary part is the negated value, so a swap of the
                    // two parts shows up as well.
                    const float v = float(j * 1000 + k + 1);
                    Wf[size_t(j - 1) * c + k] = {v, -v};
                    Wd[size_t(j - 1) * c + k] = {v, -v};
                }
            // The filler 0.5 equals no expected value, since those are whole numbers; a position
            // that lands on filler therefore fails.
            const auto tf = pack_twiddles<float>(r, c, Wf, 0.5f);
            const auto td = pack_twiddles<double>(r, c, Wd, 0.5);
            // The count is in complex values, the array in scalars, hence the factor 2. A mismatch
            // ends the test here, before the offsets below index the arrays.
            ASSERT_EQ(std::ptrdiff_t(tf.size()), 2 * qrxs::dft_twiddle_count(r, c));
            ASSERT_EQ(std::ptrdiff_t(td.size()), 2 * qrxs::dft_twiddle_count(r, c));
            for (int j = 1; j < r; ++j)
                for (int k = c % 2; k < c; ++k) {
                    const float v = float(j * 1000 + k + 1);
                    const auto of = qrxs::dft_twiddle_re_offset_32f(r, c, j, k);
                    const auto od = qrxs::dft_twiddle_re_offset_64f(r, c, j, k);
                    ASSERT_EQ(tf[of], v) << "32f r " << r << " c " << c << " j " << j << " k " << k;
                    // The step from real to imaginary part depends on the count alone, so one
                    // value has to serve all j and k.
                    ASSERT_EQ(tf[of + qrxs::dft_twiddle_im_step_32f(c)], -v);
                    ASSERT_EQ(td[od], v) << "64f r " << r << " c " << c << " j " << j << " k " << k;
                    ASSERT_EQ(td[od + qrxs::dft_twiddle_im_step_64f(c)], -v);
                }
        }
}

TEST(DftLayout, WorkPositionsMatchTheLayouts) {
    // Forty values fill whole blocks of four and of two. Numbering from 1 avoids a zero, whose
    // negation would compare equal and hide swapped parts.
    std::vector<Cx<float>> v(40);
    for (size_t i = 0; i < v.size(); ++i) v[i] = {float(i + 1), -float(i + 1)};
    const auto b4 = pack(v, Layout::Block);
    std::vector<Cx<double>> vd(v.size());
    for (size_t i = 0; i < v.size(); ++i) vd[i] = {double(i + 1), -double(i + 1)};
    const auto b2 = pack(vd, Layout::Block);
    const auto il = pack(v, Layout::Interleaved);
    using qrxs::DFTWorkLayout;
    for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(v.size()); ++i) {
        const float x = float(i + 1);
        const auto o4 = qrxs::dft_re_offset(DFTWorkLayout::Block4, i);
        const auto o2 = qrxs::dft_re_offset(DFTWorkLayout::Block2, i);
        const auto oi = qrxs::dft_re_offset(DFTWorkLayout::Interleaved, i);
        EXPECT_EQ(b4[o4], x);
        EXPECT_EQ(b4[o4 + qrxs::dft_im_step(DFTWorkLayout::Block4)], -x);
        EXPECT_EQ(b2[o2], double(x));
        EXPECT_EQ(b2[o2 + qrxs::dft_im_step(DFTWorkLayout::Block2)], -double(x));
        EXPECT_EQ(il[oi], x);
        EXPECT_EQ(il[oi + qrxs::dft_im_step(DFTWorkLayout::Interleaved)], -x);
    }
    EXPECT_EQ(qrxs::dft_layout_32f(12), DFTWorkLayout::Block4);
    // The same count 6 gives different layouts: it is no multiple of 4 for single precision, but
    // is even for double.
    EXPECT_EQ(qrxs::dft_layout_32f(6), DFTWorkLayout::Interleaved);
    EXPECT_EQ(qrxs::dft_layout_64f(6), DFTWorkLayout::Block2);
    EXPECT_EQ(qrxs::dft_layout_64f(7), DFTWorkLayout::Interleaved);
}

// The first n values are converted, the values after them are left alone.
TEST(DftLayout, Block4ToInterleavedConvertsExactlyNValues) {
    // Only multiples of 4 are used, and 0 must leave the whole buffer as it was.
    for (int n : {0, 4, 8, 12, 16, 20, 36}) {
        // One extra block of four follows the converted values to expose a write past n.
        const size_t total = size_t(n) + 4;
        std::vector<Cx<float>> v(total);
        // Real parts end in .25 and imaginary parts in .5, so no two scalars in the buffer are
        // equal.
        for (size_t i = 0; i < total; ++i) v[i] = {float(i) + 0.25f, -float(i) - 0.5f};
        const auto raw = pack(v, Layout::Block);
        qrxs_test::Guarded<float> buf(raw.size(), qrxs_test::Guard::After, 4);
        for (size_t i = 0; i < raw.size(); ++i) buf.set(i, raw[i]);
        // The conversion works in place, so raw keeps the original order for the check of the
        // tail.
        qrxs::ownsDFTBlock4ToInterleaved_32fc(reinterpret_cast<qrxs32fc*>(buf.data()), n);
        for (size_t i = 0; i < size_t(n); ++i) {
            ASSERT_EQ(buf.get(2 * i), v[i].re) << "n " << n << " value " << i;
            ASSERT_EQ(buf.get(2 * i + 1), v[i].im) << "n " << n << " value " << i;
        }
        // The tail starts at scalar 2n: for n = 4, scalars 0 to 7 are converted and 8 to 15 must
        // still be in block order.
        for (size_t i = 2 * size_t(n); i < raw.size(); ++i) ASSERT_EQ(buf.get(i), raw[i]) << "n " << n;
        EXPECT_TRUE(buf.slack_intact());
    }
}

}  // namespace
