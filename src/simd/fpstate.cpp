// The out-of-line steps of the floating-point state guard.
#include "simd/fpstate.h"

namespace qrxs {

namespace {
inline uint32_t read_mxcsr() {
    uint32_t v;
    __asm__ volatile("stmxcsr %0" : "=m"(v) : : "memory");
    return v;
}
}  // namespace

FpGuard<FpRule::Conversion>::FpGuard(int rounding) : entry_(read_mxcsr()) {
    uint32_t need = entry_ | kInvalidMask;
    // From entry 0x1F80, rounding 0x6000 gives 0x7F80, while 0 gives 0x1F80 again and the register
    // is not written.
    if (rounding >= 0) need = (need & ~kMxcsrRounding) | uint32_t(rounding);
    if (need != entry_) ownsSetMxcsr(need, 0xffff);
}

FpGuard<FpRule::Conversion>::~FpGuard() {
    const uint32_t watched = kMxcsrRounding | kInvalidMask | kInvalidFlag;
    // An exit value of 0x1FA0 against entry 0x1F80 differs only in the unwatched inexact flag,
    // which stays; 0x1FA1 also differs in 0x01, so both flags are dropped.
    if (((read_mxcsr() ^ entry_) & watched) != 0) ownsRestoreMxcsr(entry_);
}

}  // namespace qrxs
