// The floating-point state guard: one RAII object that switches MXCSR (and, where asked, the
// x87 state) for a scope and puts the caller's state back at its end, with the exact register
// sequences the families rely on. A family names its rule once:
//
//   void kernel(...) {
//       const FpGuard<FpRule::Nearest> fp;     // round to nearest, caller's field comes back
//       body(...);                             // out of line: nothing moves across the switch
//   }
//
// Rules:
//   Nearest         rounding field set to nearest only when it is not; at the end only the
//                   caller's rounding field is written back (flags raised meanwhile stay).
//   Conversion(rc)  invalid-operation exception masked and the rounding field set to rc (0 or
//                   0x6000; -1 keeps the caller's); the register is written only when that
//                   changes it, and the caller's whole register (flags included) returns only
//                   when rounding, invalid mask or invalid flag differ at the end.
//   MaskedBody      every SSE exception masked; at the end the x87 exception flags are
//                   cleared, a caller with an exception unmasked gets its MXCSR back bit for
//                   bit, a caller with all masked keeps only the inexact flag of those raised.
//   Exact(value)    MXCSR = value for the scope; at the end the caller's whole register
//                   (flags included) comes back. For table builders that must compute what a
//                   given rounding mode gives, whatever the caller's setting.
#pragma once

#include <cstdint>

#include "frame/fpenv.h"

namespace qrxs {

enum class FpRule { Nearest, Conversion, MaskedBody, Exact };

template <FpRule rule>
class FpGuard;

template <>
class FpGuard<FpRule::Nearest> {
public:
    FpGuard() : saved_(ownsSetMxcsrRounding(0)) {}
    ~FpGuard() {
        if ((saved_ & kMxcsrRounding) != 0) ownsSetMxcsr(saved_, kMxcsrRounding);
    }
    FpGuard(const FpGuard&) = delete;
    FpGuard& operator=(const FpGuard&) = delete;
    uint32_t entry() const { return saved_; }

private:
    uint32_t saved_;
};

template <>
class FpGuard<FpRule::Conversion> {
public:
    static constexpr uint32_t kInvalidMask = 0x80;
    static constexpr uint32_t kInvalidFlag = 0x01;

    // rounding: 0 nearest, 0x6000 toward zero, or -1 to keep the caller's field. Out of
    // line (simd/fpstate.cpp), so the switch is a call the conversions cannot move across.
    explicit FpGuard(int rounding);
    ~FpGuard();
    FpGuard(const FpGuard&) = delete;
    FpGuard& operator=(const FpGuard&) = delete;
    uint32_t entry() const { return entry_; }

private:
    uint32_t entry_;
};

template <>
class FpGuard<FpRule::MaskedBody> {
public:
    static constexpr uint32_t kMasks = 0x1F80;
    static constexpr uint32_t kFlagsButInexact = 0x1F;

    FpGuard() : saved_(ownsSetMxcsr(kMasks, kMasks)) {}
    ~FpGuard() {
        __asm__ volatile("fnclex" ::: "memory");
        if ((saved_ & kMasks) != kMasks)
            ownsRestoreMxcsr(saved_);
        else
            ownsSetMxcsr(0, kFlagsButInexact);
    }
    FpGuard(const FpGuard&) = delete;
    FpGuard& operator=(const FpGuard&) = delete;
    uint32_t entry() const { return saved_; }

private:
    uint32_t saved_;
};

template <>
class FpGuard<FpRule::Exact> {
public:
    static constexpr uint32_t kNearestMasked = 0x1F80;  // to nearest, every exception masked

    explicit FpGuard(uint32_t value) : saved_(ownsSetMxcsr(value, 0xffff)) {}
    ~FpGuard() { ownsRestoreMxcsr(saved_); }
    FpGuard(const FpGuard&) = delete;
    FpGuard& operator=(const FpGuard&) = delete;
    uint32_t entry() const { return saved_; }

private:
    uint32_t saved_;
};

}  // namespace qrxs
