// A value the compiler must take as it stands in a register: an empty asm statement reads and
// writes it, so nothing before it can be moved past it or recomputed from memory after it.
// Kernels use it to keep a load from being folded into each instruction that uses the value
// (each would read memory again), to keep a value computed where it is written (so later
// multiply-adds overwrite their inputs at their last use), and to keep the compiler from
// fusing two rounded operations into one.
#pragma once

namespace qrxs::simd {

template <class V>
[[gnu::always_inline]] inline void opaque(V& v) {
    asm("" : "+x"(v));
}

// Both values in one statement: whatever reads b afterwards comes after a is computed.
template <class V, class W>
[[gnu::always_inline]] inline void opaque(V& a, W& b) {
    asm("" : "+x"(a), "+x"(b));
}

}  // namespace qrxs::simd
