// Addition and subtraction: Abs, Add, AddC, AddProduct, AddProductC, Sub, SubC and SubCRev.
// The exported implementations and the internal kernels behind them. A kernel takes raw
// pointers, the constant where there is one, a count len >= 1 and the scale factor or shift
// of its case; it checks nothing, returns nothing and allows the destination to be the same
// vector as a source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/common.h"

namespace qrxs {

// ---- Map shared with the 8u multiplication ------------------------------------------------

// dst[i] = 255 for every nonzero src[i], 0 for a zero one. src may equal dst.
void ownsSatNonZero_8u(const uint8_t* src, uint8_t* dst, int len);

// ---- Accumulated products: srcDst[i] = srcDst[i] + src1[i] * src2[i] ----------------------
// x is the exact accumulated value; the integer kernels apply the scale-factor rule to it.
void ownsAddProduct_NoScale_16s(const int16_t* src1, const int16_t* src2, int16_t* srcDst,
                                int len);
void ownsAddProduct_ScaleDown_16s(const int16_t* src1, const int16_t* src2, int16_t* srcDst,
                                  int len, int scaleFactor);  // 1..31
void ownsAddProduct_ScaleUp_16s(const int16_t* src1, const int16_t* src2, int16_t* srcDst,
                                int len, int shift);  // 1..14
// The sign map of x (scale factors -15 and below).
void addproduct_satonly_16s(const int16_t* src1, const int16_t* src2, int16_t* srcDst, int len);

void ownsAddProduct_NoScale_16s32s(const int16_t* src1, const int16_t* src2, int32_t* srcDst,
                                   int len);
void ownsAddProduct_ScaleDown_16s32s(const int16_t* src1, const int16_t* src2, int32_t* srcDst,
                                     int len, int scaleFactor);  // 1..32
void ownsAddProduct_ScaleUp_16s32s(const int16_t* src1, const int16_t* src2, int32_t* srcDst,
                                   int len, int shift);  // 1..30
// The sign map of x (scale factors -31 and below).
void addproduct_satonly_16s32s(const int16_t* src1, const int16_t* src2, int32_t* srcDst,
                               int len);

// 32s: x formed in double precision by one fused multiply-add per element. NoScale clamps
// and truncates (exact for every unsaturated x); Scale multiplies by 2^-scaleFactor
// (-30..-1, 1..63), clamps and rounds to nearest even, with the rounding-control field set to
// nearest for the call when the caller's is not.
void ownsAddProduct_NoScale_32s(const int32_t* src1, const int32_t* src2, int32_t* srcDst,
                                int len);
void ownsAddProduct_Scale_32s(const int32_t* src1, const int32_t* src2, int32_t* srcDst,
                              int len, int scaleFactor);
// The sign map of the exact x (scale factors -31 and below).
void addproduct_satonly_32s(const int32_t* src1, const int32_t* src2, int32_t* srcDst, int len);

// Floating forms: one fused multiply-add per element (the complex forms: the products with
// the imaginary part of src2 rounded first, then one fused step per part, then the sums).
// The wrappers pass a prefetch distance of 256 bytes for vectors whose three arrays span
// more than 32768 bytes, else 0, to the kernel.
void ownsAddProduct_32f(const float* src1, const float* src2, float* srcDst, int len);
void ownsAddProduct_64f(const double* src1, const double* src2, double* srcDst, int len);
void ownsAddProduct_32fc(const float* src1, const float* src2, float* srcDst, int len);
void ownsAddProduct_64fc(const double* src1, const double* src2, double* srcDst, int len);
void ownsAddProductKernel_32f(const float* src1, const float* src2, float* srcDst, int len,
                              int d1, int d2, int d3);
void ownsAddProductKernel_64f(const double* src1, const double* src2, double* srcDst, int len,
                              int d1, int d2, int d3);
void ownsAddProductKernel_32fc(const float* src1, const float* src2, float* srcDst, int len,
                               int d1, int d2, int d3);
void ownsAddProductKernel_64fc(const double* src1, const double* src2, double* srcDst, int len,
                               int d1, int d2, int d3);
// srcDst[i] = fma(src[i], val, srcDst[i]).
void addproductc_32f(const float* src, float val, float* srcDst, size_t n);

// ---- Absolute value ---------------------------------------------------------------------
void ownsAbs_16s(const int16_t* src, int16_t* dst, int len);  // -32768 gives 32767
void ownsAbs_32s(const int32_t* src, int32_t* dst, int len);  // -2^31 gives 2^31 - 1

}  // namespace qrxs

namespace qrxs {

// The longest vector of the floating complex two-vector forms: 2 * len parts must fit the
// signed 32-bit length of the real forms.
inline constexpr int kMaxFloatComplexLen = 0x3FFFFFFF;

// The scale factors 2..65 of qrxsAddC_64s_Sfs: (src + val) * 2^-scaleFactor rounded by
// rndMode and saturated.
void ownsAddC_64s_Sfs_Scaled(const int64_t* src, int64_t* dst, uint32_t len, int64_t val,
                             int scaleFactor, int rndMode);

}  // namespace qrxs
