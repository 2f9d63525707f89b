/*
 * Reads and writes the SSE and x87 control and status registers through inline instructions,
 * volatile so that accesses are not dropped or merged. A hand-written trampoline also runs a
 * callback with the direction flag set and reports whether it was kept.
 */
#include "support/fpstate.h"

namespace qrxs_test {

uint32_t get_mxcsr() {
    uint32_t v;
    __asm__ volatile("stmxcsr %0" : "=m"(v));
    return v;
}

// Setting a reserved MXCSR bit faults, so derive new values from get_mxcsr.
void set_mxcsr(uint32_t v) { __asm__ volatile("ldmxcsr %0" : : "m"(v)); }

uint16_t get_x87_cw() {
    uint16_t v;
    __asm__ volatile("fnstcw %0" : "=m"(v));
    return v;
}

void set_x87_cw(uint16_t v) { __asm__ volatile("fldcw %0" : : "m"(v)); }

uint16_t get_x87_sw() {
    uint16_t v;
    __asm__ volatile("fnstsw %0" : "=m"(v));
    return v;
}

// Clears the exception flags in the status word but leaves the control word's masks alone.
void clear_x87_exceptions() { __asm__ volatile("fnclex"); }

FpState capture_fp_state() { return FpState{get_mxcsr(), get_x87_cw()}; }

}  // namespace qrxs_test

// bool call_with_direction_flag_set(void (*fn)(void*), void* ctx)
__asm__(R"(
    .text
    .globl _ZN9qrxs_test28call_with_direction_flag_setEPFvPvES0_
    .type _ZN9qrxs_test28call_with_direction_flag_setEPFvPvES0_, @function
_ZN9qrxs_test28call_with_direction_flag_setEPFvPvES0_:
    push %rbx
    mov %rdi, %rax
    mov %rsi, %rdi
    std
    call *%rax
    pushf
    pop %rax
    cld
    shr $10, %rax
    and $1, %eax
    pop %rbx
    ret
    .size _ZN9qrxs_test28call_with_direction_flag_setEPFvPvES0_, .-_ZN9qrxs_test28call_with_direction_flag_setEPFvPvES0_
)");
