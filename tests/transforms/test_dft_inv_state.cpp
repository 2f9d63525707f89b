// The kernels round in the mode in force and leave the floating-point state as they found it:
// under each directed rounding mode every family still matches the scalar model evaluated in that
// mode, and MXCSR and the x87 control word are unchanged after the calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dft_inv_model.h"
#include "dft_inv_support.h"
#include "dft_inv_table.h"
#include "support/fpstate.h"

namespace {

using namespace dft_inv_test;
namespace M = dft_inv_model;
namespace TB = dft_inv_table;

template <class T>
class DftInvState : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(DftInvState, Precisions);

constexpr uint32_t kModes[] = {0x1f80, 0x3f80, 0x5f80, 0x7f80};  // nearest, down, up, zero

TYPED_TEST(DftInvState, EveryRoundingModeMatchesTheModel) {
    using T = TypeParam;
    using C = typename TB::Types<T>::C;
    std::vector<T> nearest;  // radix 13, count 12, twiddled, in round to nearest
    for (uint32_t mode : kModes) {
        qrxs_test::ScopedMxcsr scoped(mode);
        const std::string what = "MXCSR " + std::to_string(mode);
        for (int r : {3, 5, 13}) {
            // Twiddled and last passes on an odd and an even count.
            for (int count : {9, 12}) {
                const std::size_t n = std::size_t(r) * count;
                const std::vector<T> tw = M::twiddles<T>(r, count, 1, M::dft_table<T>(long(n)));
                const std::vector<T> in = M::random_values<T>(2 * n, unsigned(count + r));
                std::vector<T> out(in.size()), re(n), im(n), wre, wim;
                const qrxs_test::FpState before = qrxs_test::capture_fp_state();
                TB::pass_of<T>(r).twiddled(in.data(), out.data(), count, 1, tw.data());
                TB::pass_of<T>(r).last(in.data(), re.data(), im.data(), count, tw.data());
                EXPECT_EQ(qrxs_test::capture_fp_state(), before) << what;
                EXPECT_SAME_BITS(out, M::twiddled<T>(r, in, count, 1, tw), what + " twiddled");
                if (r == 13 && count == 12) {  // the modes must show in the results
                    if (mode == kModes[0])
                        nearest = out;
                    else
                        EXPECT_NE(first_mismatch(out, nearest), -1) << what;
                }
                M::last<T>(r, in, count, tw, wre, wim, sizeof(T) == 8 && r == 13);
                EXPECT_SAME_BITS(re, wre, what + " last");
                EXPECT_SAME_BITS(im, wim, what + " last");
            }
        }
        for (int R : {6, 8, 16}) {
            const int count = 5, stride = 2;
            const std::vector<uint32_t> perm = {0, 1};
            const std::size_t points = 1 + std::size_t(count * R - 1) * stride + 1;
            const std::vector<T> src = M::random_values<T>(2 * points, unsigned(R));
            auto at = [&](std::size_t q) { return M::Z<T>{src[2 * q], src[2 * q + 1]}; };
            std::vector<T> work(2 * std::size_t(2) * count * R);
            const qrxs_test::FpState before = qrxs_test::capture_fp_state();
            TB::first_of<T>(R).inter(reinterpret_cast<const C*>(src.data()), stride,
                                     reinterpret_cast<C*>(work.data()), count, 2, perm.data());
            EXPECT_EQ(qrxs_test::capture_fp_state(), before) << what;
            EXPECT_SAME_BITS(work,
                             M::first<T>(R, at, stride, count, 2, perm, sizeof(T) == 8 && R != 6),
                             what + " first radix " + std::to_string(R));
        }
    }
}

}  // namespace
