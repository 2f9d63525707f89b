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

// A constant operand carried as its value until the loop runs: the exported forms then hold
// no vector object across the calls of the rarer cases, and need no realigned stack frame.
template <class T>
struct Const {
    T v;
};
template <class T>
struct ConstPair {
    T re, im;
};
template <class T>
QRXS_ALWAYS_INLINE simd::In<T> operand(simd::In<T> a) { return a; }
template <class T, int period>
QRXS_ALWAYS_INLINE simd::Splat<T, period> operand(simd::Splat<T, period> c) { return c; }
template <class T>
QRXS_ALWAYS_INLINE simd::Splat<T> operand(Const<T> c) { return simd::splat(c.v); }
template <class T>
QRXS_ALWAYS_INLINE simd::Splat<T, 2> operand(ConstPair<T> c) { return simd::splat_pair(c.re, c.im); }

template <class K, class D, class A, class B>
QRXS_ALWAYS_INLINE void run(const K& k, D* dst, size_t n, A a, B b) {
    simd::elementwise(k, n, simd::out(dst), operand(a), operand(b));
}

// The cases that are not the plain saturating operation run out of line, their kernel built
// from the scale factor or shift there.
template <class K, class D, class A, class B>
__attribute__((noinline)) void run_case(int arg, D* dst, size_t n, A a, B b) {
    run(K(arg), dst, n, a, b);
}
template <class K, class D, class A, class B>
__attribute__((noinline)) void run_case(D* dst, size_t n, A a, B b) {
    run(K{}, dst, n, a, b);
}

// Every scale factor up to 9 (the callers zero-fill above: no 8u sum survives 10).
template <Op op, class A, class B>
QRXS_ALWAYS_INLINE void scaled_8u(A a, B b, uint8_t* dst, size_t n, int s) {
    using namespace bodies;
    if (s == 0) run(NoScale8u<op>{}, dst, n, a, b);
    else if (s == 1 && op == Op::Add) run_case<HalfAdd8u>(dst, n, a, b);
    else if (s > 0) run_case<ScaleDown8u<op>>(s, dst, n, a, b);
    else if (s >= -7) run_case<ScaleUp8u<op>>(-s, dst, n, a, b);
    else run_case<SatOnly8u<op>>(dst, n, a, b);
}

// 16s (is_signed) or 16u, every scale factor up to 17; `half` serves s = 1 by the averaging
// body (16s sums).
template <bool is_signed, Op op, bool half = false, class A, class B, class D>
QRXS_ALWAYS_INLINE void scaled_16(A a, B b, D* dst, size_t n, int s) {
    using namespace bodies;
    if (s == 0) run(NoScale16<is_signed, op>{}, dst, n, a, b);
    else if (half && s == 1) run_case<HalfAdd16s>(dst, n, a, b);
    else if (s > 0) run_case<ScaleDown16<is_signed, op>>(s, dst, n, a, b);
    else if (s >= -15) run_case<ScaleUp16<is_signed, op>>(-s, dst, n, a, b);
    else run_case<SatOnly16<is_signed, op>>(dst, n, a, b);
}

// 32s, every scale factor up to 32.
template <Op op, class A, class B>
QRXS_ALWAYS_INLINE void scaled_32s(A a, B b, int32_t* dst, size_t n, int s) {
    using namespace bodies;
    if (s == 0) run(Shift32s<op>(0), dst, n, a, b);
    else if (s == 1) run_case<Half32s<op>>(dst, n, a, b);
    else if (s > 0) run_case<ScaleDown32s<op>>(s, dst, n, a, b);
    else if (s >= -30) run_case<Shift32s<op>>(-s, dst, n, a, b);
    else run_case<SatOnly32s<op>>(dst, n, a, b);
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
