// The vector-math table: twenty elementwise functions, each with three variant bodies, and the
// internal entry points through which the rest of the library reaches one fixed body.
//
// A body validates its arguments (length first, then the pointers), computes every element and
// returns 0 or a positive warning; the frame it follows is in vecmath_frame.h. A record whose
// bodies are not built yet holds null pointers, and no code calls its entry points.
#pragma once

#include <cstdint>

#include "frame/common.h"

namespace qrxs {

// Slot of a record: which variant body.
enum VecMathAccuracy : int { VecMathStd = 0, VecMathHigh = 1, VecMathFast = 2 };

// Body kinds; len is a signed element count.
using VecMathUnary32f = Status (*)(const float* src, float* dst, int len);
using VecMathUnary64f = Status (*)(const double* src, double* dst, int len);
using VecMathPowC64f = Status (*)(const double* src, double c, double* dst, int len);
using VecMathSinCos32f = Status (*)(const float* src, float* dstSin, float* dstCos, int len);
using VecMathSinCos64f = Status (*)(const double* src, double* dstSin, double* dstCos, int len);
using VecMathTwoArg32f = Status (*)(const float* srcY, const float* srcX, float* dst, int len);
using VecMathTwoArg64f = Status (*)(const double* srcY, const double* srcX, double* dst, int len);
// src holds len interleaved (re, im) pairs; dst receives len magnitudes.
using VecMathMagnitude64fc = Status (*)(const double* src, double* dst, int len);

// One body pointer, typed by the kind of its record.
union VecMathBody {
    VecMathUnary32f unary32f;
    VecMathUnary64f unary64f;
    VecMathPowC64f powc64f;
    VecMathSinCos32f sincos32f;
    VecMathSinCos64f sincos64f;
    VecMathTwoArg32f twoarg32f;
    VecMathTwoArg64f twoarg64f;
    VecMathMagnitude64fc magnitude64fc;
};
static_assert(sizeof(VecMathBody) == sizeof(void*));

// One function: the Std, High and Fast bodies, then their relative costs per element (no code
// reads the costs).
struct VecMathEntry {
    VecMathBody body[3];
    float cost[3];
};

inline constexpr int kVecMathRecords = 20;
extern const VecMathEntry ownsVecMathTable[kVecMathRecords];

// Called by a body once for each element that raised a warning, after that element's result
// is stored and before it is read back. It does nothing. One-source bodies pass their source
// twice, one-destination bodies their destination twice; cell is the body's own hook cell.
void ownsVecMathErrorHook(Status code, int index, const void* src1, const void* src2, void* dst1,
                          void* dst2, const std::uint32_t* cell);

// ---- entry points: each passes its arguments to one slot and returns that body's status ----

namespace vecmath_detail {
inline const VecMathBody& slot(int record, VecMathAccuracy level) {
    return ownsVecMathTable[record].body[level];
}
}  // namespace vecmath_detail

inline Status ownsVecArctan_32f_Std(const float* src, float* dst, int len) {
    return vecmath_detail::slot(0, VecMathStd).unary32f(src, dst, len);
}
inline Status ownsVecArctan_64f_Std(const double* src, double* dst, int len) {
    return vecmath_detail::slot(1, VecMathStd).unary64f(src, dst, len);
}
inline Status ownsVecCubrt_32f_Std(const float* src, float* dst, int len) {
    return vecmath_detail::slot(2, VecMathStd).unary32f(src, dst, len);
}
inline Status ownsVecExp_32f_Std(const float* src, float* dst, int len) {
    return vecmath_detail::slot(3, VecMathStd).unary32f(src, dst, len);
}
inline Status ownsVecExp_64f_Std(const double* src, double* dst, int len) {
    return vecmath_detail::slot(4, VecMathStd).unary64f(src, dst, len);
}
inline Status ownsVecPowC_64f_High(const double* src, double c, double* dst, int len) {
    return vecmath_detail::slot(5, VecMathHigh).powc64f(src, c, dst, len);
}
inline Status ownsVecSqrt_64f_High(const double* src, double* dst, int len) {
    return vecmath_detail::slot(6, VecMathHigh).unary64f(src, dst, len);
}
inline Status ownsVecLn_64f_High(const double* src, double* dst, int len) {
    return vecmath_detail::slot(7, VecMathHigh).unary64f(src, dst, len);
}
inline Status ownsVecSinCos_64f_High(const double* src, double* dstSin, double* dstCos, int len) {
    return vecmath_detail::slot(8, VecMathHigh).sincos64f(src, dstSin, dstCos, len);
}
inline Status ownsVecSinh_64f_High(const double* src, double* dst, int len) {
    return vecmath_detail::slot(9, VecMathHigh).unary64f(src, dst, len);
}
inline Status ownsVecCosh_64f_High(const double* src, double* dst, int len) {
    return vecmath_detail::slot(10, VecMathHigh).unary64f(src, dst, len);
}
inline Status ownsVecLn_32f_Std(const float* src, float* dst, int len) {
    return vecmath_detail::slot(11, VecMathStd).unary32f(src, dst, len);
}
inline Status ownsVecLn_64f_Std(const double* src, double* dst, int len) {
    return vecmath_detail::slot(7, VecMathStd).unary64f(src, dst, len);
}
inline Status ownsVecMagnitude_64fc_Std(const double* src, double* dst, int len) {
    return vecmath_detail::slot(12, VecMathStd).magnitude64fc(src, dst, len);
}
inline Status ownsVecArctan2_32f_Std(const float* srcY, const float* srcX, float* dst, int len) {
    return vecmath_detail::slot(13, VecMathStd).twoarg32f(srcY, srcX, dst, len);
}
inline Status ownsVecArctan2_64f_Std(const double* srcY, const double* srcX, double* dst, int len) {
    return vecmath_detail::slot(14, VecMathStd).twoarg64f(srcY, srcX, dst, len);
}
inline Status ownsVecSinCos_32f_Std(const float* src, float* dstSin, float* dstCos, int len) {
    return vecmath_detail::slot(15, VecMathStd).sincos32f(src, dstSin, dstCos, len);
}
inline Status ownsVecSinCos_64f_Std(const double* src, double* dstSin, double* dstCos, int len) {
    return vecmath_detail::slot(8, VecMathStd).sincos64f(src, dstSin, dstCos, len);
}
inline Status ownsVecCos_64f_Fast(const double* src, double* dst, int len) {
    return vecmath_detail::slot(16, VecMathFast).unary64f(src, dst, len);
}
inline Status ownsVecSinCos_64f_Fast(const double* src, double* dstSin, double* dstCos, int len) {
    return vecmath_detail::slot(8, VecMathFast).sincos64f(src, dstSin, dstCos, len);
}
inline Status ownsVecCos_64f_Std(const double* src, double* dst, int len) {
    return vecmath_detail::slot(16, VecMathStd).unary64f(src, dst, len);
}
inline Status ownsVecCos_64f_High(const double* src, double* dst, int len) {
    return vecmath_detail::slot(16, VecMathHigh).unary64f(src, dst, len);
}
inline Status ownsVecSin_32f_Std(const float* src, float* dst, int len) {
    return vecmath_detail::slot(17, VecMathStd).unary32f(src, dst, len);
}
inline Status ownsVecSin_32f_High(const float* src, float* dst, int len) {
    return vecmath_detail::slot(17, VecMathHigh).unary32f(src, dst, len);
}
inline Status ownsVecSin_64f_Std(const double* src, double* dst, int len) {
    return vecmath_detail::slot(18, VecMathStd).unary64f(src, dst, len);
}
inline Status ownsVecSin_64f_High(const double* src, double* dst, int len) {
    return vecmath_detail::slot(18, VecMathHigh).unary64f(src, dst, len);
}
inline Status ownsVecCos_32f_High(const float* src, float* dst, int len) {
    return vecmath_detail::slot(19, VecMathHigh).unary32f(src, dst, len);
}

}  // namespace qrxs
