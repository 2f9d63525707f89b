// 64s vectors multiplied in place by an integer or double constant and 2^-scaleFactor, in the
// x87 extended format, whose 64-bit significand holds every 64s value exactly.
#include "arith/mul_float.h"
#include "frame/fpenv.h"

namespace qrxs {
namespace {

// With the control word set to a 64-bit significand: c = val * 2^-scaleFactor (an exponent
// adjustment, exact in range), then for each element p = x * c rounded under the caller's
// rounding control, p >= 2^63 - 1 becomes 2^63 - 1, p below -2^63 or NaN becomes -2^63, and
// p is stored as an integer rounded under the same control. The whole loop is one block of
// code, so nothing moves across the switch of the control word around it.
void x87_products(long double val, int64_t* p, std::size_t n, int scaleFactor) {
    const int64_t hi = INT64_MAX;
    const int64_t lo = INT64_MIN;
    const int64_t shift = -int64_t(scaleFactor);
    __asm__ volatile(
        "fildq %[lo]\n\t"  // st: lo
        "fildq %[hi]\n\t"  // st: hi, lo
        "fldt %[val]\n\t"        // st: val, hi, lo
        "fildq %[shift]\n\t"      // st: -sf, val, hi, lo
        "fxch %%st(1)\n\t"        // st: val, -sf, hi, lo
        "fscale\n\t"              // st: c, -sf, hi, lo
        "fstp %%st(1)\n\t"        // st: c, hi, lo
        "1:\n\t"
        "fildq (%[p])\n\t"          // st: x, c, hi, lo
        "fmul %%st(1), %%st\n\t"    // st: x*c, c, hi, lo
        "fucomi %%st(2), %%st\n\t"  // CF clear: p >= hi (ordered)
        "fcmovnb %%st(2), %%st\n\t"
        "fucomi %%st(3), %%st\n\t"  // CF set: p < lo or unordered
        "fcmovb %%st(3), %%st\n\t"
        "fistpq (%[p])\n\t"
        "addq $8, %[p]\n\t"
        "decq %[n]\n\t"
        "jnz 1b\n\t"
        "fstp %%st(0)\n\t"
        "fstp %%st(0)\n\t"
        "fstp %%st(0)\n\t"
        : [p] "+r"(p), [n] "+r"(n)
        : [lo] "m"(lo), [hi] "m"(hi), [shift] "m"(shift), [val] "m"(val)
        : "memory", "cc", "st", "st(1)", "st(2)", "st(3)");
}

// val is the exactly loaded constant (a 64s or a double fits the extended format).
void scaled_x87(long double val, int64_t* srcDst, std::size_t len, int scaleFactor) {
    // 64-bit significand; the caller's rounding control and exception masks; the reserved and
    // obsolete bits cleared.
    const uint32_t saved = ownsGetX87ControlWord();
    ownsSetX87ControlWord((saved & 0x0c3f) | kX87PrecisionMask, 0xffff);
    x87_products(val, srcDst, len, scaleFactor);
    ownsSetX87ControlWord(saved, 0xffff);
}

}  // namespace

void ownsMulC_64s_ISfs(const int64_t* val, int64_t* srcDst, std::size_t len, int scaleFactor) {
    scaled_x87(static_cast<long double>(*val), srcDst, len, scaleFactor);
}

void ownsMulC_64f64s_ISfs(const double* val, int64_t* srcDst, std::size_t len, int scaleFactor) {
    scaled_x87(static_cast<long double>(*val), srcDst, len, scaleFactor);
}

Status qrxsMulC_64s_ISfs(qrxs64s val, qrxs64s* srcDst, uint32_t len, int scaleFactor) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len == 0) return ErrSize;
    ownsMulC_64s_ISfs(&val, srcDst, len, scaleFactor);
    return Success;
}

Status qrxsMulC_64f64s_ISfs(qrxs64f val, qrxs64s* srcDst, uint32_t len, int scaleFactor) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len == 0) return ErrSize;
    ownsMulC_64f64s_ISfs(&val, srcDst, len, scaleFactor);
    return Success;
}

}  // namespace qrxs
