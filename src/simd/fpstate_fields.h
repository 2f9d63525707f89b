// Guards of single MXCSR fields and of the x87 control word, beside the rules of simd/fpstate.h,
// for the conversions whose register sequences differ from those rules. Each is an RAII object
// that switches the state for its scope and, at its end, puts the caller's state back:
//
//   {
//       const RoundingFieldGuard<FieldRestore::Rounding> rz(kMxcsrRoundToZero);
//       body(...);                               // out of line: nothing moves across the switch
//   }
//
//   RoundingFieldGuard<restore>(rc, active)  the rounding field set to rc (written only when it
//                   differs); at the end, when it differed: FieldRestore::Rounding writes the
//                   caller's rounding field back (flags raised meanwhile stay), FieldRestore::Whole
//                   loads the caller's register bit for bit. An inactive guard does nothing.
//   MxcsrFieldsGuard(value, mask)   the fields under mask set to value (always written); at the
//                   end the caller's register bit for bit when those fields differed.
//   X87ControlGuard(value, mask)    the x87 control word's bits under mask set to value; at the
//                   end the caller's whole control word.
#pragma once

#include <cstdint>

#include "frame/fpenv.h"

namespace qrxs {

enum class FieldRestore { Rounding, Whole };

template <FieldRestore restore>
class RoundingFieldGuard {
public:
    explicit RoundingFieldGuard(uint32_t rc, bool active = true)
        : rc_(rc), active_(active), saved_(active ? ownsSetMxcsrRounding(rc) : 0) {}
    ~RoundingFieldGuard() {
        if (!active_ || (saved_ & kMxcsrRounding) == rc_) return;
        if constexpr (restore == FieldRestore::Rounding)
            ownsSetMxcsrRounding(saved_);
        else
            ownsRestoreMxcsr(saved_);
    }
    RoundingFieldGuard(const RoundingFieldGuard&) = delete;
    RoundingFieldGuard& operator=(const RoundingFieldGuard&) = delete;

private:
    uint32_t rc_;
    bool active_;
    uint32_t saved_;
};

class MxcsrFieldsGuard {
public:
    MxcsrFieldsGuard(uint32_t value, uint32_t mask) : value_(value), mask_(mask), saved_(ownsSetMxcsr(value, mask)) {}
    ~MxcsrFieldsGuard() {
        if ((saved_ & mask_) != value_) ownsRestoreMxcsr(saved_);
    }
    MxcsrFieldsGuard(const MxcsrFieldsGuard&) = delete;
    MxcsrFieldsGuard& operator=(const MxcsrFieldsGuard&) = delete;

private:
    uint32_t value_, mask_, saved_;
};

class X87ControlGuard {
public:
    X87ControlGuard(uint32_t value, uint32_t mask) : saved_(ownsSetX87ControlWord(value, mask)) {}
    ~X87ControlGuard() { ownsSetX87ControlWord(saved_, 0xffff); }
    X87ControlGuard(const X87ControlGuard&) = delete;
    X87ControlGuard& operator=(const X87ControlGuard&) = delete;

private:
    uint32_t saved_;
};

}  // namespace qrxs
