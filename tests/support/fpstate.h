// Snapshots of the caller-visible floating-point and flag state, to compare after a call.
#pragma once

#include <cstdint>

namespace qrxs_test {

uint32_t get_mxcsr();
void set_mxcsr(uint32_t v);
uint16_t get_x87_cw();
void set_x87_cw(uint16_t v);
uint16_t get_x87_sw();
void clear_x87_exceptions();

struct FpState {
    uint32_t mxcsr;
    uint16_t x87_cw;
    bool operator==(const FpState&) const = default;
};

FpState capture_fp_state();

// Sets MXCSR for a scope and puts the previous value back at its end.
class ScopedMxcsr {
public:
    explicit ScopedMxcsr(uint32_t value) : saved_(get_mxcsr()) { set_mxcsr(value); }
    ~ScopedMxcsr() { set_mxcsr(saved_); }
    ScopedMxcsr(const ScopedMxcsr&) = delete;
    ScopedMxcsr& operator=(const ScopedMxcsr&) = delete;

private:
    uint32_t saved_;
};

// Sets the x87 control word for a scope and puts the previous value back at its end.
class ScopedX87ControlWord {
public:
    explicit ScopedX87ControlWord(uint16_t value) : saved_(get_x87_cw()) { set_x87_cw(value); }
    ~ScopedX87ControlWord() { set_x87_cw(saved_); }
    ScopedX87ControlWord(const ScopedX87ControlWord&) = delete;
    ScopedX87ControlWord& operator=(const ScopedX87ControlWord&) = delete;

private:
    uint16_t saved_;
};

// Calls fn(ctx) with the direction flag set and clears it again afterwards. Returns whether
// the flag was still set when fn returned, i.e. whether fn kept the caller's flag.
bool call_with_direction_flag_set(void (*fn)(void*), void* ctx);

template <class F>
bool with_direction_flag_set(F&& f) {
    return call_with_direction_flag_set([](void* c) { (*static_cast<F*>(c))(); }, &f);
}

}  // namespace qrxs_test
