// The generic scaled and floating loops of the forms that run their own loops: every case of
// the scale-factor rule for 8u, 16s, 16u and 32s, on vector or constant operands.
#include "arith/addsub.h"
#include "arith/blocks.h"
#include "arith/int_bodies.h"

namespace qrxs {

namespace {

using namespace blocks;
using namespace bodies;

Splat splat_of(const Operand& o) {
    return Splat{_mm256_setr_epi64x(int64_t(o.lo), int64_t(o.hi), int64_t(o.lo), int64_t(o.hi))};
}

// Runs f on the operand kinds at hand (at most one of them is a constant).
template <size_t esize, class F>
void dispatch(const Operand& a, const Operand& b, void* dst, size_t nbytes, F f) {
    if (a.p && b.p) run2<esize>(Ptr(a.p), Ptr(b.p), dst, nbytes, f);
    else if (a.p) run2<esize>(Ptr(a.p), splat_of(b), dst, nbytes, f);
    else run2<esize>(splat_of(a), Ptr(b.p), dst, nbytes, f);
}

template <Op op>
void scaled_8u_op(const Operand& a, const Operand& b, uint8_t* dst, size_t n, int s) {
    if (s == 0) dispatch<1>(a, b, dst, n, NoScale8u<op>{});
    else if (s == 1 && op == Op::Add) dispatch<1>(a, b, dst, n, HalfAdd8u{});
    else if (s > 0) dispatch<1>(a, b, dst, n, ScaleDown8u<op>(s));
    else if (s >= -7) dispatch<1>(a, b, dst, n, ScaleUp8u<op>(-s));
    else dispatch<1>(a, b, dst, n, SatOnly8u<op>{});
}

template <bool sgn, Op op>
void scaled_16_op(const Operand& a, const Operand& b, void* dst, size_t n, int s) {
    const size_t nb = 2 * n;
    if (s == 0) dispatch<2>(a, b, dst, nb, NoScale16<sgn, op>{});
    else if (s > 0) dispatch<2>(a, b, dst, nb, ScaleDown16<sgn, op>(s));
    else if (s >= -15) dispatch<2>(a, b, dst, nb, ScaleUp16<sgn, op>(-s));
    else dispatch<2>(a, b, dst, nb, SatOnly16<sgn, op>{});
}

template <Op op>
void scaled_32s_op(const Operand& a, const Operand& b, int32_t* dst, size_t n, int s) {
    const size_t nb = 4 * n;
    if (s == 0) dispatch<4>(a, b, dst, nb, Shift32s<op>(0));
    else if (s == 1) dispatch<4>(a, b, dst, nb, Half32s<op>{});
    else if (s > 0) dispatch<4>(a, b, dst, nb, ScaleDown32s<op>(s));
    else if (s >= -30) dispatch<4>(a, b, dst, nb, Shift32s<op>(-s));
    else dispatch<4>(a, b, dst, nb, SatOnly32s<op>{});
}

// a + b with a as the instruction's first source, which decides the NaN a result carries
// when both operands are NaNs (the compiler may swap the operands of an intrinsic addition).
QRXS_ALWAYS_INLINE __m256 add_first(__m256 a, __m256 b) {
    __m256 r;
    asm("vaddps %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}
QRXS_ALWAYS_INLINE __m256d add_first(__m256d a, __m256d b) {
    __m256d r;
    asm("vaddpd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
    return r;
}

}  // namespace

void scaled_8u(ArithOp op, Operand a, Operand b, uint8_t* dst, size_t n, int s) {
    if (op == ArithOp::Add) scaled_8u_op<Op::Add>(a, b, dst, n, s);
    else scaled_8u_op<Op::Sub>(a, b, dst, n, s);
}

void scaled_16(bool is_signed, ArithOp op, Operand a, Operand b, void* dst, size_t n, int s) {
    if (is_signed) {
        if (op == ArithOp::Add) scaled_16_op<true, Op::Add>(a, b, dst, n, s);
        else scaled_16_op<true, Op::Sub>(a, b, dst, n, s);
    } else {
        if (op == ArithOp::Add) scaled_16_op<false, Op::Add>(a, b, dst, n, s);
        else scaled_16_op<false, Op::Sub>(a, b, dst, n, s);
    }
}

void scaled_32s(ArithOp op, Operand a, Operand b, int32_t* dst, size_t n, int s) {
    if (op == ArithOp::Add) scaled_32s_op<Op::Add>(a, b, dst, n, s);
    else scaled_32s_op<Op::Sub>(a, b, dst, n, s);
}

void float_op_32f(ArithOp op, Operand a, Operand b, float* dst, size_t n) {
    if (op == ArithOp::Add) {
        dispatch<4>(a, b, dst, 4 * n, [](__m256i x, __m256i y) {
            return _mm256_castps_si256(add_first(_mm256_castsi256_ps(x), _mm256_castsi256_ps(y)));
        });
    } else {
        dispatch<4>(a, b, dst, 4 * n, [](__m256i x, __m256i y) {
            return _mm256_castps_si256(_mm256_sub_ps(_mm256_castsi256_ps(x), _mm256_castsi256_ps(y)));
        });
    }
}

void float_op_64f(ArithOp op, Operand a, Operand b, double* dst, size_t n) {
    if (op == ArithOp::Add) {
        dispatch<8>(a, b, dst, 8 * n, [](__m256i x, __m256i y) {
            return _mm256_castpd_si256(add_first(_mm256_castsi256_pd(x), _mm256_castsi256_pd(y)));
        });
    } else {
        dispatch<8>(a, b, dst, 8 * n, [](__m256i x, __m256i y) {
            return _mm256_castpd_si256(_mm256_sub_pd(_mm256_castsi256_pd(x), _mm256_castsi256_pd(y)));
        });
    }
}

}  // namespace qrxs
