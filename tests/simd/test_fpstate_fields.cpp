// The guards of single MXCSR fields and of the x87 control word: what each sets for its scope
// and what the caller gets back, flags included, read from the registers themselves.
#include <gtest/gtest.h>

#include <cstdint>

#include "simd/fpstate_fields.h"
#include "support/fpstate.h"

namespace {

using namespace qrxs;
using qrxs_test::get_mxcsr;
using qrxs_test::get_x87_cw;
using qrxs_test::ScopedMxcsr;
using qrxs_test::ScopedX87ControlWord;

constexpr uint32_t kDefault = 0x1F80;  // all masked, nearest, no flags
constexpr uint32_t kDown = 0x2000, kZero = 0x6000, kFtz = 0x8000;
constexpr uint32_t kInexact = 0x20, kOverflow = 0x08;

void raise(uint32_t flags) { qrxs_test::set_mxcsr(get_mxcsr() | flags); }

TEST(FpStateFields, RoundingFieldGuard) {
    struct Case {
        bool whole;       // FieldRestore::Whole, else ::Rounding
        bool active;
        uint32_t caller, rc, inside, after;  // flags raised inside: inexact
    };
    const Case cases[] = {
        // The field already as asked: nothing is written, the raised flag stays.
        {false, true, kDefault | kZero, kZero, kDefault | kZero, kDefault | kZero | kInexact},
        {true, true, kDefault, 0, kDefault, kDefault | kInexact},
        // Switched and back: the rounding field alone keeps the raised flag ...
        {false, true, kDefault | kOverflow, kZero, kDefault | kOverflow | kZero, kDefault | kOverflow | kInexact},
        {false, true, kDefault | kDown, kZero, kDefault | kZero, kDefault | kDown | kInexact},
        // ... the whole register drops it.
        {true, true, kDefault | kDown | kOverflow, 0, kDefault | kOverflow, kDefault | kDown | kOverflow},
        {true, true, kDefault | kZero | kFtz, 0, kDefault | kFtz, kDefault | kZero | kFtz},
        // An inactive guard touches nothing.
        {true, false, kDefault | kDown, 0, kDefault | kDown, kDefault | kDown | kInexact},
    };
    for (const Case& c : cases) {
        ScopedMxcsr s(c.caller);
        if (c.whole) {
            const RoundingFieldGuard<FieldRestore::Whole> g(c.rc, c.active);
            EXPECT_EQ(get_mxcsr(), c.inside) << std::hex << c.caller;
            raise(kInexact);
        } else {
            const RoundingFieldGuard<FieldRestore::Rounding> g(c.rc, c.active);
            EXPECT_EQ(get_mxcsr(), c.inside) << std::hex << c.caller;
            raise(kInexact);
        }
        EXPECT_EQ(get_mxcsr(), c.after) << std::hex << c.caller << " rc " << c.rc;
    }
}

TEST(FpStateFields, MxcsrFieldsGuard) {
    struct Case {
        uint32_t caller, value, mask, inside, after;  // inexact raised inside
    };
    const uint32_t rf = kZero | kFtz;
    const Case cases[] = {
        // Fields as asked: the raised flag stays.
        {kDefault, 0, rf, kDefault, kDefault | kInexact},
        {kDefault | kZero, kZero, rf, kDefault | kZero, kDefault | kZero | kInexact},
        // Changed: the caller's register returns bit for bit.
        {kDefault | kFtz | kOverflow, 0, rf, kDefault | kOverflow, kDefault | kFtz | kOverflow},
        {kDefault | kDown, kZero, rf, kDefault | kZero, kDefault | kDown},
    };
    for (const Case& c : cases) {
        ScopedMxcsr s(c.caller);
        {
            const MxcsrFieldsGuard g(c.value, c.mask);
            EXPECT_EQ(get_mxcsr(), c.inside) << std::hex << c.caller;
            raise(kInexact);
        }
        EXPECT_EQ(get_mxcsr(), c.after) << std::hex << c.caller;
    }
}

TEST(FpStateFields, X87ControlGuard) {
    // Precision field to a 64-bit significand, and the rounding control to nearest with it.
    struct Case {
        uint16_t caller;
        uint32_t value, mask;
        uint16_t inside;
    };
    const Case cases[] = {
        {0x037F, 0x300, 0x300, 0x037F},
        {0x027F, 0x300, 0x300, 0x037F},
        {0x0E7F, 0x300, 0xF00, 0x037F},
        {0x007F, 0x300, 0xF00, 0x037F},
    };
    for (const Case& c : cases) {
        ScopedX87ControlWord s(c.caller);
        {
            const X87ControlGuard g(c.value, c.mask);
            EXPECT_EQ(get_x87_cw(), c.inside) << std::hex << c.caller;
        }
        EXPECT_EQ(get_x87_cw(), c.caller) << std::hex << c.caller;
    }
}

}  // namespace
