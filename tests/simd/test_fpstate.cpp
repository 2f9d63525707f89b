// The floating-point state guard: what each rule sets for its scope and what the caller gets
// back, flags included, read from the registers themselves.
#include <gtest/gtest.h>

#include <cstdint>

#include "simd/fpstate.h"
#include "support/fpstate.h"

namespace {

using namespace qrxs;
using qrxs_test::get_mxcsr;
using qrxs_test::ScopedMxcsr;

constexpr uint32_t kDefault = 0x1F80;    // all masked, nearest, no flags
constexpr uint32_t kRounding = 0x6000;
constexpr uint32_t kDown = 0x2000, kZero = 0x6000;
constexpr uint32_t kInexact = 0x20, kInvalid = 0x01, kOverflow = 0x08;
constexpr uint32_t kInvalidMask = 0x80;

// Raises a flag through MXCSR itself (the guarded code would do so by arithmetic).
void raise(uint32_t flags) { qrxs_test::set_mxcsr(get_mxcsr() | flags); }

TEST(FpGuard, NearestKeepsFlagsAndReturnsOnlyTheRoundingField) {
    for (uint32_t caller : {kDefault, kDefault | kDown, kDefault | kZero | kOverflow, kDefault | 0x8000 | kDown}) {
        ScopedMxcsr s(caller);
        {
            const FpGuard<FpRule::Nearest> g;
            EXPECT_EQ(g.entry(), caller);
            EXPECT_EQ(get_mxcsr(), caller & ~kRounding) << std::hex << caller;
            raise(kInexact);
        }
        EXPECT_EQ(get_mxcsr(), caller | kInexact) << std::hex << caller;
    }
}

TEST(FpGuard, ConversionMasksInvalidAndRestoresWhenWatchedBitsChanged) {
    struct Case {
        uint32_t caller;
        int rounding;
        uint32_t inside, raised, after;
    };
    const Case cases[] = {
        // Nothing to change, an inexact flag raised: it stays.
        {kDefault, 0, kDefault, kInexact, kDefault | kInexact},
        // An invalid flag raised: the entry value returns, flags and all.
        {kDefault | kOverflow, -1, kDefault | kOverflow, kInvalid | kInexact, kDefault | kOverflow},
        // Rounding switched to toward zero and back; flags raised inside are dropped with it.
        {kDefault | kDown, int(kZero), kDefault | kZero, kInexact, kDefault | kDown},
        // Invalid unmasked by the caller: masked inside, unmasked again after.
        {kDefault & ~kInvalidMask, 0, kDefault, 0, kDefault & ~kInvalidMask},
        // -1 keeps a toward-zero caller's field.
        {kDefault | kZero, -1, kDefault | kZero, kInexact, kDefault | kZero | kInexact},
    };
    for (const Case& c : cases) {
        ScopedMxcsr s(c.caller);
        {
            const FpGuard<FpRule::Conversion> g(c.rounding);
            EXPECT_EQ(get_mxcsr(), c.inside) << std::hex << c.caller;
            raise(c.raised);
        }
        EXPECT_EQ(get_mxcsr(), c.after) << std::hex << c.caller << " " << c.rounding;
    }
}

TEST(FpGuard, MaskedBodyMasksAllAndClearsX87Flags) {
    // All masked: flags other than inexact go, the caller's included.
    {
        ScopedMxcsr s(kDefault | kDown | kOverflow);
        {
            const FpGuard<FpRule::MaskedBody> g;
            EXPECT_EQ(get_mxcsr(), kDefault | kDown | kOverflow);
            raise(kInexact | kInvalid);
            volatile double one = 1.0, zero = 0.0;
            long double q = (long double)one / (long double)zero;  // x87 divide by zero flag
            (void)q;
        }
        EXPECT_EQ(get_mxcsr(), kDefault | kDown | kInexact);
        EXPECT_EQ(qrxs_test::get_x87_sw() & 0x3F, 0);
    }
    // An exception unmasked: masked inside, the caller's register back bit for bit.
    {
        const uint32_t caller = (kDefault & ~0x200) | kZero;  // divide-by-zero unmasked
        ScopedMxcsr s(caller);
        {
            const FpGuard<FpRule::MaskedBody> g;
            EXPECT_EQ(get_mxcsr(), caller | 0x1F80);
            raise(kInexact | kInvalid);
        }
        EXPECT_EQ(get_mxcsr(), caller);
    }
}

}  // namespace
