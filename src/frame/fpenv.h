// Helpers that read and change the SSE control register (MXCSR) and the x87 control word.
//
// A caller saves the previous value, changes only the fields it needs and puts the caller's
// setting back before it returns. The arithmetic that must run under the changed setting
// belongs in a routine that is not inlined into the caller and that reads and writes its data
// through memory, so that the compiler cannot move it across the switch.
#pragma once

#include <cstdint>

namespace qrxs {

inline constexpr uint32_t kMxcsrFlags = 0x3f;
inline constexpr uint32_t kMxcsrRounding = 0x6000;      // 0 nearest, 0x6000 toward zero
inline constexpr uint32_t kMxcsrRoundToZero = 0x6000;
inline constexpr uint32_t kMxcsrFlushToZero = 0x8000;
inline constexpr uint32_t kX87PrecisionMask = 0x300;    // 0x300: 64-bit significand
inline constexpr uint32_t kX87ZeroDivideMask = 0x4;

// Returns the previous MXCSR; when its rounding field differs from rc, writes
// (MXCSR & ~0x6000) | rc (the whole of rc is ORed in), else writes nothing.
uint32_t ownsSetMxcsrRounding(uint32_t rc);

// Loads MXCSR with saved, exception flags included.
void ownsRestoreMxcsr(uint32_t saved);

// Returns the previous MXCSR and always writes (MXCSR & ~mask) | (value & mask).
uint32_t ownsSetMxcsr(uint32_t value, uint32_t mask);

// Returns the previous x87 control word and always loads (word & ~mask) | (value & mask);
// the low 16 bits of value and mask count.
uint32_t ownsSetX87ControlWord(uint32_t value, uint32_t mask);

// Returns the current x87 control word.
uint32_t ownsGetX87ControlWord();

// 1 when x is a NaN (quiet or signalling, either sign), else 0.
int ownsIsNaN_64f(double x);

}  // namespace qrxs
