// Floating-point arithmetic whose operand order is fixed, shared by every floating family:
//
//   __m256 y = ordered::fmadd(a, b, c);   // a*b + c in one rounding, a's NaN first
//   __m256d d = ordered::sub(x, y);       // x - y, x's NaN first, never contracted
#pragma once

#include <immintrin.h>

namespace qrxs {

// The compiler treats a product or a fused multiply-add as commutative and may swap the
// operands of an intrinsic, but the processor returns the payload of the first NaN operand, so
// the order decides which NaN a result carries. These helpers fix it: mul(a, b) and add/sub
// give a's NaN before b's; fmadd(a, b, c) = a*b + c (one rounding) is encoded so that a's NaN
// comes first on every processor, then b's or c's. They also keep each product and each fused
// step exactly where it is written: nothing is contracted or split.
namespace ordered {

#define QRXS_ORDERED_BINARY(name, insn)                                                      \
    inline __m256 name(__m256 a, __m256 b) {                                                 \
        __m256 r;                                                                            \
        __asm__(insn "ps %2, %1, %0" : "=x"(r) : "x"(a), "xm"(b));                           \
        return r;                                                                            \
    }                                                                                        \
    inline __m128 name(__m128 a, __m128 b) {                                                 \
        __m128 r;                                                                            \
        __asm__(insn "ps %2, %1, %0" : "=x"(r) : "x"(a), "xm"(b));                           \
        return r;                                                                            \
    }                                                                                        \
    inline __m256d name(__m256d a, __m256d b) {                                              \
        __m256d r;                                                                           \
        __asm__(insn "pd %2, %1, %0" : "=x"(r) : "x"(a), "xm"(b));                           \
        return r;                                                                            \
    }                                                                                        \
    inline __m128d name(__m128d a, __m128d b) {                                              \
        __m128d r;                                                                           \
        __asm__(insn "pd %2, %1, %0" : "=x"(r) : "x"(a), "xm"(b));                           \
        return r;                                                                            \
    }

#define QRXS_ORDERED_SCALAR(name, insn)                                                      \
    inline float name(float a, float b) {                                                    \
        float r;                                                                             \
        __asm__(insn "ss %2, %1, %0" : "=x"(r) : "x"(a), "xm"(b));                           \
        return r;                                                                            \
    }                                                                                        \
    inline double name(double a, double b) {                                                 \
        double r;                                                                            \
        __asm__(insn "sd %2, %1, %0" : "=x"(r) : "x"(a), "xm"(b));                           \
        return r;                                                                            \
    }

// The 132 form computes op1 * op3 + op2 with op1 the destination: a sits in op1, the operand
// whose NaN takes precedence whichever rule a processor applies to the other two.
#define QRXS_ORDERED_FUSED(name, insn, sfx, T)                                               \
    inline T name(T a, T b, T c) {                                                           \
        __asm__(insn "132" sfx " %2, %1, %0" : "+x"(a) : "x"(c), "xm"(b));                   \
        return a;                                                                            \
    }
#define QRXS_ORDERED_FUSED_ALL(name, insn)                                                   \
    QRXS_ORDERED_FUSED(name, insn, "ps", __m256)                                             \
    QRXS_ORDERED_FUSED(name, insn, "ps", __m128)                                             \
    QRXS_ORDERED_FUSED(name, insn, "pd", __m256d)                                            \
    QRXS_ORDERED_FUSED(name, insn, "pd", __m128d)

QRXS_ORDERED_BINARY(mul, "vmul")
QRXS_ORDERED_BINARY(add, "vadd")
QRXS_ORDERED_BINARY(sub, "vsub")
QRXS_ORDERED_BINARY(addsub, "vaddsub")  // even lanes a - b, odd lanes a + b
QRXS_ORDERED_SCALAR(mul, "vmul")
QRXS_ORDERED_SCALAR(add, "vadd")
QRXS_ORDERED_SCALAR(sub, "vsub")

QRXS_ORDERED_FUSED_ALL(fmadd, "vfmadd")        // a*b + c
QRXS_ORDERED_FUSED_ALL(fmsub, "vfmsub")        // a*b - c
QRXS_ORDERED_FUSED_ALL(fmaddsub, "vfmaddsub")  // even lanes a*b - c, odd lanes a*b + c
QRXS_ORDERED_FUSED_ALL(fmsubadd, "vfmsubadd")  // even lanes a*b + c, odd lanes a*b - c
QRXS_ORDERED_FUSED(fmadd, "vfmadd", "ss", float)
QRXS_ORDERED_FUSED(fmadd, "vfmadd", "sd", double)
QRXS_ORDERED_FUSED(fmsub, "vfmsub", "ss", float)
QRXS_ORDERED_FUSED(fmsub, "vfmsub", "sd", double)

#undef QRXS_ORDERED_BINARY
#undef QRXS_ORDERED_SCALAR
#undef QRXS_ORDERED_FUSED
#undef QRXS_ORDERED_FUSED_ALL

}  // namespace ordered

}  // namespace qrxs
