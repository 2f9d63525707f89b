// The loops of addition and subtraction on the elementwise driver: every case of the
// scale-factor rule for 8u, 16s, 16u and 32s, and one IEEE addition or subtraction per element,
// on operands that are vectors (simd::in) or constants (simd::splat, simd::splat_pair).
// x is a + b or a - b; the caller orders the operands (src2 first for two-vector subtraction,
// the constant first for reverse subtraction). Every function here is inlined into the
// exported form that calls it, so a short call runs no call of its own.
#pragma once

#include "arith/int_bodies.h"
#include "simd/elementwise.h"
#include "simd/ordered.h"

namespace qrxs::addsub {

using bodies::Op;

template <class K, class D, class A, class B>
QRXS_ALWAYS_INLINE void run(const K& k, D* dst, size_t n, A a, B b) {
    simd::elementwise(k, n, simd::out(dst), a, b);
}

// Every scale factor up to 9 (the callers zero-fill above: no 8u sum survives 10).
template <Op op, class A, class B>
QRXS_ALWAYS_INLINE void scaled_8u(A a, B b, uint8_t* dst, size_t n, int s) {
    using namespace bodies;
    if (s == 0) run(NoScale8u<op>{}, dst, n, a, b);
    else if (s == 1 && op == Op::Add) run(HalfAdd8u{}, dst, n, a, b);
    else if (s > 0) run(ScaleDown8u<op>(s), dst, n, a, b);
    else if (s >= -7) run(ScaleUp8u<op>(-s), dst, n, a, b);
    else run(SatOnly8u<op>{}, dst, n, a, b);
}

// 16s (is_signed) or 16u, every scale factor up to 17; `half` serves s = 1 by the averaging
// body (16s sums).
template <bool is_signed, Op op, bool half = false, class A, class B, class D>
QRXS_ALWAYS_INLINE void scaled_16(A a, B b, D* dst, size_t n, int s) {
    using namespace bodies;
    if (s == 0) run(NoScale16<is_signed, op>{}, dst, n, a, b);
    else if (half && s == 1) run(HalfAdd16s{}, dst, n, a, b);
    else if (s > 0) run(ScaleDown16<is_signed, op>(s), dst, n, a, b);
    else if (s >= -15) run(ScaleUp16<is_signed, op>(-s), dst, n, a, b);
    else run(SatOnly16<is_signed, op>{}, dst, n, a, b);
}

// 32s, every scale factor up to 32.
template <Op op, class A, class B>
QRXS_ALWAYS_INLINE void scaled_32s(A a, B b, int32_t* dst, size_t n, int s) {
    using namespace bodies;
    if (s == 0) run(Shift32s<op>(0), dst, n, a, b);
    else if (s == 1) run(Half32s<op>{}, dst, n, a, b);
    else if (s > 0) run(ScaleDown32s<op>(s), dst, n, a, b);
    else if (s >= -30) run(Shift32s<op>(-s), dst, n, a, b);
    else run(SatOnly32s<op>{}, dst, n, a, b);
}

// One IEEE operation per element, a's NaN first, in the caller's floating-point environment.
template <Op op>
struct FloatOp {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 a, __m256 b) const {
        return op == Op::Add ? ordered::add(a, b) : ordered::sub(a, b);
    }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d a, __m256d b) const {
        return op == Op::Add ? ordered::add(a, b) : ordered::sub(a, b);
    }
};

template <Op op, class T, class A, class B>
QRXS_ALWAYS_INLINE void float_op(A a, B b, T* dst, size_t n) {
    run(FloatOp<op>{}, dst, n, a, b);
}

}  // namespace qrxs::addsub
