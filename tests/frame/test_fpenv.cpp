// The SSE control register and x87 control word helpers.
#include <gtest/gtest.h>

#include "frame/fpenv.h"
#include "support/fpstate.h"
#include "support/ulp.h"

namespace {

using namespace qrxs;
using qrxs_test::get_mxcsr;
using qrxs_test::get_x87_cw;
using qrxs_test::ScopedMxcsr;
using qrxs_test::ScopedX87ControlWord;

TEST(FpEnv, SetMxcsrRoundingWritesOnlyWhenTheFieldDiffers) {
    ScopedMxcsr scope(0x1f80);
    EXPECT_EQ(ownsSetMxcsrRounding(0x6000), 0x1f80u);
    EXPECT_EQ(get_mxcsr(), 0x7f80u);
    // Same field: nothing is written, so bits that rc would add stay out.
    EXPECT_EQ(ownsSetMxcsrRounding(0x6000), 0x7f80u);
    EXPECT_EQ(get_mxcsr(), 0x7f80u);
    // The whole argument is ORed in after the field is cleared.
    EXPECT_EQ(ownsSetMxcsrRounding(0x1f80), 0x7f80u);
    EXPECT_EQ(get_mxcsr(), 0x1f80u);
}

TEST(FpEnv, SetMxcsrRoundingOrsInTheSavedRegister) {
    // The restore of the rounding conversions: flags raised meanwhile stay set.
    ScopedMxcsr scope(0x1f80);
    uint32_t saved = ownsSetMxcsrRounding(0x6000);
    qrxs_test::set_mxcsr(get_mxcsr() | 0x21);  // inexact and invalid raised by the work
    ownsSetMxcsrRounding(saved | 0x2);         // a saved register with a flag of its own
    EXPECT_EQ(get_mxcsr(), 0x1f80u | 0x21u | 0x2u);
}

TEST(FpEnv, SetMxcsrAlwaysWritesUnderTheMask) {
    ScopedMxcsr scope(0x9f80);
    EXPECT_EQ(ownsSetMxcsr(0, 0xe000), 0x9f80u);
    EXPECT_EQ(get_mxcsr(), 0x1f80u);
    qrxs_test::set_mxcsr(0x1f81);  // a flag set; an unchanged write must still reload it
    EXPECT_EQ(ownsSetMxcsr(0x1f80, 0xe000), 0x1f81u);
    EXPECT_EQ(get_mxcsr(), 0x1f81u);
    EXPECT_EQ(ownsSetMxcsr(0x6000, 0xe000), 0x1f81u);
    EXPECT_EQ(get_mxcsr(), 0x7f81u);
}

TEST(FpEnv, RestoreMxcsrLoadsFlagsToo) {
    ScopedMxcsr scope(0x1f80);
    ownsRestoreMxcsr(0x7fbf);
    EXPECT_EQ(get_mxcsr(), 0x7fbfu);
    ownsRestoreMxcsr(0x1f80);
    EXPECT_EQ(get_mxcsr(), 0x1f80u);
}

TEST(FpEnv, X87ControlWord) {
    ScopedX87ControlWord scope(0x27f);
    EXPECT_EQ(ownsGetX87ControlWord(), 0x27fu);
    EXPECT_EQ(ownsSetX87ControlWord(0x300, 0x300), 0x27fu);
    EXPECT_EQ(get_x87_cw(), 0x37f);
    EXPECT_EQ(ownsSetX87ControlWord(0x27f, 0xf3f), 0x37fu);
    EXPECT_EQ(get_x87_cw(), 0x27f);
    // Only the masked bits change: rounding control (0xc00) set, the rest kept.
    EXPECT_EQ(ownsSetX87ControlWord(0xffff, 0xc00), 0x27fu);
    EXPECT_EQ(get_x87_cw(), 0xe7f);
    EXPECT_EQ(ownsSetX87ControlWord(0x27f, 0x4 | 0xc00), 0xe7fu);
    EXPECT_EQ(get_x87_cw(), 0x27f);
}

TEST(FpEnv, IsNaN) {
    const std::pair<uint64_t, int> cases[] = {
        {0x7ff8000000000000ull, 1}, {0xfff8000000000000ull, 1}, {0x7ff0000000000001ull, 1},
        {0xfff0000000000001ull, 1}, {0x7fffffffffffffffull, 1}, {0x7ff4000000000000ull, 1},
        {0x7ff0000000000000ull, 0}, {0xfff0000000000000ull, 0}, {0x7fefffffffffffffull, 0},
        {0x0000000000000000ull, 0}, {0x8000000000000000ull, 0}, {0x000fffffffffffffull, 0},
        {0x3ff0000000000000ull, 0},
    };
    for (auto [pattern, expected] : cases)
        EXPECT_EQ(ownsIsNaN_64f(qrxs_test::f64(pattern)), expected) << std::hex << pattern;
}

}  // namespace

namespace {

// The direction-flag probe the memory-primitive tests rely on tells a kept flag from a
// cleared one.
TEST(FpEnv, DirectionFlagProbe) {
    EXPECT_TRUE(qrxs_test::with_direction_flag_set([] {}));
    EXPECT_FALSE(qrxs_test::with_direction_flag_set([] { __asm__ volatile("cld"); }));
}

}  // namespace
