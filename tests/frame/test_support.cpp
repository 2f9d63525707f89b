// The shared test helpers catch what later suites rely on them to catch.
#include <gtest/gtest.h>

#include "support/guarded.h"
#include "support/int128.h"

namespace {

using qrxs_test::Guard;
using qrxs_test::Guarded;

// Proves that the helpers the other suites lean on do catch errors. The first two tests go outside
// a guarded buffer on purpose: far enough to end the process, or only into its slack, where the
// fill check must notice. The last one pins the 128-bit reference for scaled results to values
// worked out by hand, so a wrong reference cannot quietly agree with a wrong library.
TEST(GuardedBuffer, TouchingOutsideTheElementsCrashes) {
    // The threadsafe style runs the test binary afresh for each death test instead of only forking
    // it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Guarded<float> after(7, Guard::After);
    after.set(6, 1.0f);
    // Without volatile the compiler could drop a store nobody reads, and nothing would crash.
    EXPECT_DEATH(reinterpret_cast<volatile float*>(after.data())[7] = 0.0f, "");
    Guarded<float> before(7, Guard::Before);
    before.set(0, 1.0f);
    EXPECT_DEATH((void)reinterpret_cast<volatile float*>(before.data())[-1], "");
}

TEST(GuardedBuffer, SlackMovesTheStartAndCatchesWrites) {
    for (size_t slack = 0; slack < 64; ++slack) {
        Guarded<uint8_t> b(100, Guard::After, slack);
        // With slack 3, byte 103 counted from the start lies on a page boundary.
        EXPECT_EQ(qrxs_test::misalignment(b.data() + 100 + slack, 4096), 0u);
        EXPECT_TRUE(b.slack_intact());
        if (slack) {
            // Index 100 is the first slack byte, so this write lands in the slack instead of
            // crashing.
            b.data()[100] = 0;
            EXPECT_FALSE(b.slack_intact());
        }
    }
}

TEST(Int128, ScaleRuleRoundsHalfToEvenAndSaturates) {
    using qrxs_test::scale_ref;
    EXPECT_EQ(scale_ref<int16_t>(5, 1), 2);     // 2.5 -> 2
    EXPECT_EQ(scale_ref<int16_t>(7, 1), 4);     // 3.5 -> 4
    EXPECT_EQ(scale_ref<int16_t>(-5, 1), -2);   // -2.5 -> -2
    EXPECT_EQ(scale_ref<int16_t>(-7, 1), -4);   // -3.5 -> -4
    EXPECT_EQ(scale_ref<int16_t>(-6, 2), -2);   // -1.5 -> -2
    EXPECT_EQ(scale_ref<int16_t>(3, 2), 1);     // 0.75 -> 1
    EXPECT_EQ(scale_ref<int16_t>(40000, 0), 32767);
    EXPECT_EQ(scale_ref<int16_t>(1, -15), 32767);
    EXPECT_EQ(scale_ref<int16_t>(-1, -15), -32768);
    EXPECT_EQ(scale_ref<int64_t>(-1, -200), INT64_MIN);
    EXPECT_EQ(scale_ref<int8_t>(3, INT32_MIN), 127);
    EXPECT_EQ(scale_ref<int8_t>(3, INT32_MAX), 0);
    EXPECT_EQ(scale_ref<int64_t>(INT64_MAX, 200), 0);
    EXPECT_EQ(scale_ref<int32_t>(qrxs_test::i128(1) << 100, 101), 0);   // exactly 1/2 -> 0
    EXPECT_EQ(scale_ref<int32_t>(qrxs_test::i128(3) << 99, 101), 1);    // 3/4 -> 1
}

}  // namespace
