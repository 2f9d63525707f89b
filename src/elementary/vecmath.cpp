// The vector-math table and the error hook.
#include "elementary/vecmath.h"

#include "elementary/vec_atan.h"
#include "elementary/vec_atan2.h"
#include "elementary/vec_cbrt.h"
#include "elementary/vec_exp.h"
#include "elementary/vec_ln.h"
#include "elementary/vec_magnitude.h"
#include "elementary/vec_powc.h"
#include "elementary/vec_sincos.h"
#include "elementary/vec_sinhcosh.h"
#include "elementary/vec_sqrt.h"
#include "elementary/vec_trig.h"

namespace qrxs {

namespace {

// Bodies of one kind; a null pointer stands for a body that is not built.
constexpr VecMathBody u32(VecMathUnary32f f = nullptr) { return {.unary32f = f}; }
constexpr VecMathBody u64(VecMathUnary64f f = nullptr) { return {.unary64f = f}; }
constexpr VecMathBody powc(VecMathPowC64f f = nullptr) { return {.powc64f = f}; }
constexpr VecMathBody sc32(VecMathSinCos32f f = nullptr) { return {.sincos32f = f}; }
constexpr VecMathBody sc64(VecMathSinCos64f f = nullptr) { return {.sincos64f = f}; }
constexpr VecMathBody two32(VecMathTwoArg32f f = nullptr) { return {.twoarg32f = f}; }
constexpr VecMathBody two64(VecMathTwoArg64f f = nullptr) { return {.twoarg64f = f}; }
constexpr VecMathBody mag(VecMathMagnitude64fc f = nullptr) { return {.magnitude64fc = f}; }

}  // namespace

// Records in entry order: Std, High and Fast bodies, then their costs.
constinit const VecMathEntry ownsVecMathTable[kVecMathRecords] = {
    {{u32(ownsVecArctanKernel_32f_Std), u32(ownsVecArctanKernel_32f_High), u32(ownsVecArctanKernel_32f_Fast)},
     {2.27f, 6.45f, 1.64f}},     // 0 arctangent, single
    {{u64(ownsVecArctanKernel_64f_Std), u64(ownsVecArctanKernel_64f_High), u64(ownsVecArctanKernel_64f_Fast)},
     {8.83f, 15.86f, 5.93f}},    // 1 arctangent, double
    {{u32(ownsVecCubrtKernel_32f_Std), u32(ownsVecCubrtKernel_32f_High), u32(ownsVecCubrtKernel_32f_Fast)},
     {6.13f, 6.74f, 4.16f}},     // 2 cube root, single
    {{u32(ownsVecExpKernel_32f_Std), u32(ownsVecExpKernel_32f_High), u32(ownsVecExpKernel_32f_Fast)},
     {1.36f, 1.55f, 1.00f}},     // 3 exponential, single
    {{u64(ownsVecExpKernel_64f_Std), u64(ownsVecExpKernel_64f_High), u64(ownsVecExpKernel_64f_Std)},
     {4.30f, 5.67f, 4.30f}},     // 4 exponential, double (Fast = Std)
    {{powc(ownsVecPowCKernel_64f_Std), powc(ownsVecPowCKernel_64f_High), powc(ownsVecPowCKernel_64f_Fast)},
     {20.65f, 21.78f, 10.07f}},  // 5 power with a constant exponent
    {{u64(ownsVecSqrtKernel_64f_Std), u64(ownsVecSqrtKernel_64f_High), u64(ownsVecSqrtKernel_64f_Fast)},
     {4.85f, 5.95f, 4.16f}},     // 6 square root, double
    {{u64(ownsVecLnKernel_64f_Std), u64(ownsVecLnKernel_64f_High), u64(ownsVecLnKernel_64f_Fast)},
     {6.47f, 7.53f, 5.51f}},     // 7 natural logarithm, double
    {{sc64(ownsVecSinCosKernel_64f_Std), sc64(ownsVecSinCosKernel_64f_High), sc64(ownsVecSinCosKernel_64f_Fast)},
     {8.53f, 17.00f, 6.98f}},  // 8 sine and cosine, double
    {{u64(ownsVecSinhKernel_64f_Std), u64(ownsVecSinhKernel_64f_High), u64(ownsVecSinhKernel_64f_Std)},
     {7.24f, 14.04f, 7.24f}},    // 9 hyperbolic sine (Fast = Std)
    {{u64(ownsVecCoshKernel_64f_Std), u64(ownsVecCoshKernel_64f_High), u64(ownsVecCoshKernel_64f_Std)},
     {7.35f, 9.21f, 7.35f}},     // 10 hyperbolic cosine (Fast = Std)
    {{u32(ownsVecLnKernel_32f_Std), u32(ownsVecLnKernel_32f_High), u32(ownsVecLnKernel_32f_Fast)},
     {1.62f, 2.11f, 1.09f}},     // 11 natural logarithm, single
    {{mag(ownsVecMagnitudeKernel_64fc_Std), mag(ownsVecMagnitudeKernel_64fc_High), mag(ownsVecMagnitudeKernel_64fc_Fast)},
     {5.48f, 11.52f, 5.39f}},    // 12 complex magnitude, double
    {{two32(ownsVecArctan2Kernel_32f_Std), two32(ownsVecArctan2Kernel_32f_High), two32(ownsVecArctan2Kernel_32f_Fast)},
     {3.39f, 7.21f, 2.94f}},    // 13 two-argument arctangent, single
    {{two64(ownsVecArctan2Kernel_64f_Std), two64(ownsVecArctan2Kernel_64f_High), two64(ownsVecArctan2Kernel_64f_Fast)},
     {11.71f, 22.15f, 9.94f}},  // 14 two-argument arctangent, double
    {{sc32(ownsVecSinCosKernel_32f_Std), sc32(ownsVecSinCosKernel_32f_High), sc32(ownsVecSinCosKernel_32f_Fast)},
     {3.60f, 6.68f, 2.85f}},  // 15 sine and cosine, single
    {{u64(ownsVecCosKernel_64f_Std), u64(ownsVecCosKernel_64f_High), u64(ownsVecCosKernel_64f_Fast)},
     {4.50f, 10.08f, 3.27f}},    // 16 cosine, double
    {{u32(ownsVecSinKernel_32f_Std), u32(ownsVecSinKernel_32f_High), u32(ownsVecSinKernel_32f_Fast)},
     {1.80f, 3.39f, 1.36f}},     // 17 sine, single
    {{u64(ownsVecSinKernel_64f_Std), u64(ownsVecSinKernel_64f_High), u64(ownsVecSinKernel_64f_Fast)},
     {4.26f, 10.28f, 2.97f}},    // 18 sine, double
    {{u32(ownsVecCosKernel_32f_Std), u32(ownsVecCosKernel_32f_High), u32(ownsVecCosKernel_32f_Fast)},
     {2.00f, 3.80f, 1.51f}},     // 19 cosine, single
};

void ownsVecMathErrorHook(Status, int, const void*, const void*, void*, void*, const std::uint32_t*) {}

}  // namespace qrxs
