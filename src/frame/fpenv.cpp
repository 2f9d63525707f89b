/*
 * Reads and rewrites the calling thread's SSE and x87 control registers, where the setters merge
 * new bits into the current word and return the old one for a later restore, and detects NaNs from
 * their bits.
 */
#include "frame/fpenv.h"

#include <cstring>

namespace qrxs {
namespace {

inline uint32_t read_mxcsr() {
    uint32_t v;
    __asm__ volatile("stmxcsr %0" : "=m"(v) : : "memory");
    return v;
}

inline void write_mxcsr(uint32_t v) { __asm__ volatile("ldmxcsr %0" : : "m"(v) : "memory"); }

inline uint16_t read_x87_cw() {
    uint16_t v;
    __asm__ volatile("fnstcw %0" : "=m"(v) : : "memory");
    return v;
}

inline void write_x87_cw(uint16_t v) { __asm__ volatile("fldcw %0" : : "m"(v) : "memory"); }

}  // namespace

uint32_t ownsSetMxcsrRounding(uint32_t rc) {
    uint32_t old = read_mxcsr();
    // From 0x1f80, rc 0x6000 loads 0x7f80; a repeat call finds the field equal and skips the load.
    if ((old & kMxcsrRounding) != rc) write_mxcsr((old & ~kMxcsrRounding) | rc);
    return old;
}

// Exception flags raised since the save are overwritten by the saved ones.
void ownsRestoreMxcsr(uint32_t saved) { write_mxcsr(saved); }

uint32_t ownsSetMxcsr(uint32_t value, uint32_t mask) {
    uint32_t old = read_mxcsr();
    write_mxcsr((old & ~mask) | (value & mask));
    return old;
}

uint32_t ownsSetX87ControlWord(uint32_t value, uint32_t mask) {
    uint16_t old = read_x87_cw();
    uint16_t m = uint16_t(mask);
    write_x87_cw(uint16_t((old & ~m) | (value & m)));
    return old;
}

uint32_t ownsGetX87ControlWord() { return read_x87_cw(); }

int ownsIsNaN_64f(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // With the sign cleared, either infinity equals 0x7ff0000000000000 exactly, so one unsigned
    // comparison separates it from NaNs.
    bits &= ~(uint64_t(1) << 63);
    return bits > 0x7ff0000000000000ull ? 1 : 0;  // exponent all ones, fraction nonzero
}

}  // namespace qrxs
