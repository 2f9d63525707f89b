// The scaled and floating loops of the forms that run their own loops: every case of the
// scale-factor rule for 8u, 16s, 16u and 32s, and one IEEE addition or subtraction per
// element, on operands that are vectors (blocks::Ptr) or constants (blocks::Splat). x is
// a + b or a - b; the caller orders the operands (src2 first for two-vector subtraction,
// the constant first for reverse subtraction).
#pragma once

#include "arith/blocks.h"
#include "arith/ordered.h"
#include "arith/int_bodies.h"

namespace qrxs::loops {

using blocks::Ptr;
using blocks::run2;
using blocks::Splat;
using bodies::Op;

// Every scale factor up to 9 (the callers zero-fill above: no 8u sum survives 10).
template <Op op, class A, class B>
void scaled_8u(A a, B b, uint8_t* dst, size_t n, int s) {
    using namespace bodies;
    if (s == 0) run2<1>(a, b, dst, n, NoScale8u<op>{});
    else if (s == 1 && op == Op::Add) run2<1>(a, b, dst, n, HalfAdd8u{});
    else if (s > 0) run2<1>(a, b, dst, n, ScaleDown8u<op>(s));
    else if (s >= -7) run2<1>(a, b, dst, n, ScaleUp8u<op>(-s));
    else run2<1>(a, b, dst, n, SatOnly8u<op>{});
}

// 16s (is_signed) or 16u, every scale factor up to 17.
template <bool is_signed, Op op, class A, class B>
void scaled_16(A a, B b, void* dst, size_t n, int s) {
    using namespace bodies;
    const size_t nb = 2 * n;
    if (s == 0) run2<2>(a, b, dst, nb, NoScale16<is_signed, op>{});
    else if (s > 0) run2<2>(a, b, dst, nb, ScaleDown16<is_signed, op>(s));
    else if (s >= -15) run2<2>(a, b, dst, nb, ScaleUp16<is_signed, op>(-s));
    else run2<2>(a, b, dst, nb, SatOnly16<is_signed, op>{});
}

// 32s, every scale factor up to 32.
template <Op op, class A, class B>
void scaled_32s(A a, B b, int32_t* dst, size_t n, int s) {
    using namespace bodies;
    const size_t nb = 4 * n;
    if (s == 0) run2<4>(a, b, dst, nb, Shift32s<op>(0));
    else if (s == 1) run2<4>(a, b, dst, nb, Half32s<op>{});
    else if (s > 0) run2<4>(a, b, dst, nb, ScaleDown32s<op>(s));
    else if (s >= -30) run2<4>(a, b, dst, nb, Shift32s<op>(-s));
    else run2<4>(a, b, dst, nb, SatOnly32s<op>{});
}

// One IEEE operation per element of n floats, in the caller's floating-point environment.
template <Op op, class A, class B>
QRXS_ALWAYS_INLINE void float_op_32f(A a, B b, float* dst, size_t n) {
    run2<4>(a, b, dst, 4 * n, [](__m256i x, __m256i y) {
        const __m256 fx = _mm256_castsi256_ps(x), fy = _mm256_castsi256_ps(y);
        return _mm256_castps_si256(op == Op::Add ? ordered::add(fx, fy) : _mm256_sub_ps(fx, fy));
    });
}

template <Op op, class A, class B>
QRXS_ALWAYS_INLINE void float_op_64f(A a, B b, double* dst, size_t n) {
    run2<8>(a, b, dst, 8 * n, [](__m256i x, __m256i y) {
        const __m256d fx = _mm256_castsi256_pd(x), fy = _mm256_castsi256_pd(y);
        return _mm256_castpd_si256(op == Op::Add ? ordered::add(fx, fy) : _mm256_sub_pd(fx, fy));
    });
}

}  // namespace qrxs::loops
