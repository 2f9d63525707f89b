// The logic, shift, bit-string, reversal, byte-swap and NaN-replacement functions leave the
// caller's floating-point state alone: MXCSR (masks, rounding, flush-to-zero, flags) and the x87
// control word are the same after every call, even with signalling NaNs in the data.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qrxs.h"
#include "support/fpstate.h"
#include "support/ulp.h"

namespace {

TEST(BitsFpState, CallerStateUnchanged) {
    const int n = 100;
    std::vector<qrxs32f> f(n);
    std::vector<qrxs64f> g(n);
    for (int i = 0; i < n; ++i) {
        f[i] = qrxs_test::f32(i % 3 ? 0x7F800001u + i : 0x00000001u);
        g[i] = qrxs_test::f64(i % 3 ? 0x7FF0000000000001ull + i : 0x8000000000000001ull);
    }
    std::vector<qrxs8u> a(4 * n, 0x5A), b(4 * n, 0xC3), d(4 * n);
    std::vector<qrxs32f> fd(n);
    std::vector<qrxs64f> gd(n);
    auto* a32 = reinterpret_cast<qrxs32u*>(a.data());
    auto* b32 = reinterpret_cast<qrxs32u*>(b.data());
    auto* d32 = reinterpret_cast<qrxs32u*>(d.data());

    // Round toward zero, flush-to-zero, every exception unmasked, no flags set: a raised flag or
    // a changed field shows, and an unmasked exception would trap.
    for (std::uint32_t mx : {0x1F80u, 0xE000u, 0x7F80u | 0x3Fu}) {
        qrxs_test::ScopedMxcsr scoped(mx);
        qrxs_test::ScopedX87ControlWord cw(0x0F7F);
        const auto before = qrxs_test::capture_fp_state();
        EXPECT_EQ(qrxsAnd_8u(a.data(), b.data(), d.data(), 4 * n), 0);
        EXPECT_EQ(qrxsXorC_32u(a32, 0x12345678u, d32, n), 0);
        EXPECT_EQ(qrxsNot_16u_I(reinterpret_cast<qrxs16u*>(d.data()), 2 * n), 0);
        EXPECT_EQ(qrxsLShiftC_8u(a.data(), 3, d.data(), 4 * n), 0);
        EXPECT_EQ(qrxsRShiftC_32s_I(5, reinterpret_cast<qrxs32s*>(d32), n), 0);
        EXPECT_EQ(qrxsCopyLE_1u(a.data(), 3, d.data(), 5, 700), 0);
        EXPECT_EQ(qrxsCopyBE_1u(b.data(), 6, d.data(), 1, 700), 0);
        EXPECT_EQ(qrxsFlip_32f(f.data(), fd.data(), n), 0);
        EXPECT_EQ(qrxsFlip_64f_I(g.data(), n), 0);
        EXPECT_EQ(qrxsFlip_32fc_I(reinterpret_cast<qrxs32fc*>(fd.data()), n / 2), 0);
        EXPECT_EQ(qrxsSwapBytes_32u(b32, d32, n), 0);
        EXPECT_EQ(qrxsSwapBytes_24u_I(d.data(), n), 0);
        EXPECT_EQ(qrxsReplaceNAN_32f_I(f.data(), n, qrxs_test::f32(0x7F800002u)), 0);
        EXPECT_EQ(qrxsReplaceNAN_64f_I(g.data(), n, 0.5), 0);
        EXPECT_EQ(qrxs_test::capture_fp_state(), before) << std::hex << mx;
    }
}

}  // namespace
