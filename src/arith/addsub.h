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

}  // namespace qrxs


namespace qrxs {

// ---- 8u two-vector kernels (x = src1 + src2, or src2 - src1 for Sub) ----------------------
void ownsAdd_NoScale_8u(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, int len);
void ownsAdd_Half_8u(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, int len);
// The halved sums of count (1..31) bytes, gathered and stored in 16-, 8-, 4-, 2- and 1-byte
// pieces; the head and tail of ownsAdd_Half_8u.
void ownsAdd_HalfPartial_8u(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, int count);
void ownsAdd_ScaleDown_8u(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, int len,
                          int scaleFactor);
void ownsAdd_ScaleUp_8u(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, int len,
                        int shift);
void ownsAdd_SatOnly_8u(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, int len);
void ownsSub_NoScale_8u(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, int len);
void ownsSub_ScaleDown_8u(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, int len,
                          int scaleFactor);
void ownsSub_ScaleUp_8u(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, int len,
                        int shift);
void ownsSub_SatOnly_8u(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, int len);

// ---- 8u constant kernels (x = src + val or src - val) -------------------------------------
void ownsAddC_NoScale_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len);
void ownsAddC_Half_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len);
void ownsAddC_ScaleDown_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len,
                           int scaleFactor);
void ownsAddC_ScaleUp_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len, int shift);
void ownsSubC_NoScale_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len);
void ownsSubC_ScaleDown_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len,
                           int scaleFactor);
void ownsSubC_ScaleUp_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len, int shift);
void ownsSubC_SatOnly_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len);

// ---- 16-bit two-vector kernels ------------------------------------------------------------
void ownsAdd_16s32f(const int16_t* src1, const int16_t* src2, float* dst, int len);
void ownsSub_16s32f(const int16_t* src1, const int16_t* src2, float* dst, int len);
void ownsAdd_16s32s_I(const int16_t* src, int32_t* srcDst, int len);
void ownsAdd_NoScale_16s(const int16_t* src1, const int16_t* src2, int16_t* dst, int len);
void ownsAdd_ScaleDown_16s(const int16_t* src1, const int16_t* src2, int16_t* dst, int len,
                           int scaleFactor);
void ownsAdd_ScaleUp_16s(const int16_t* src1, const int16_t* src2, int16_t* dst, int len,
                         int shift);
void ownsAdd_SatOnly_16s(const int16_t* src1, const int16_t* src2, int16_t* dst, int len);
void ownsSub_NoScale_16s(const int16_t* src1, const int16_t* src2, int16_t* dst, int len);
void ownsSub_ScaleDown_16s(const int16_t* src1, const int16_t* src2, int16_t* dst, int len,
                           int scaleFactor);
void ownsSub_ScaleUp_16s(const int16_t* src1, const int16_t* src2, int16_t* dst, int len,
                         int shift);
void ownsSub_SatOnly_16s(const int16_t* src1, const int16_t* src2, int16_t* dst, int len);
void ownsAdd_NoScale_16u(const uint16_t* src1, const uint16_t* src2, uint16_t* dst, int len);
// Every scale factor up to 17 (the zero fill of a 16u sum starts at 18).
void ownsAdd_16u_Sfs(const uint16_t* src1, const uint16_t* src2, uint16_t* dst, int len,
                     int scaleFactor);
// Every scale factor up to 16 (the zero fill of a 16u difference starts at 17).
void ownsSub_16u_Sfs(const uint16_t* src1, const uint16_t* src2, uint16_t* dst, int len,
                     int scaleFactor);

// ---- 16-bit constant kernels --------------------------------------------------------------
void ownsAddC_NoScale_16s(const int16_t* src, int16_t val, int16_t* dst, int len);
void ownsAddC_Half_16s(const int16_t* src, int16_t val, int16_t* dst, int len);
void ownsAddC_ScaleDown_16s(const int16_t* src, int16_t val, int16_t* dst, int len,
                            int scaleFactor);
void ownsAddC_ScaleUp_16s(const int16_t* src, int16_t val, int16_t* dst, int len, int shift);
void ownsAddC_SatOnly_16s(const int16_t* src, int16_t val, int16_t* dst, int len);
void ownsSubC_NoScale_16s(const int16_t* src, int16_t val, int16_t* dst, int len);
void ownsSubC_ScaleDown_16s(const int16_t* src, int16_t val, int16_t* dst, int len,
                            int scaleFactor);
void ownsSubC_ScaleUp_16s(const int16_t* src, int16_t val, int16_t* dst, int len, int shift);
void ownsSubC_SatOnly_16s(const int16_t* src, int16_t val, int16_t* dst, int len);
// Every scale factor up to 17.
void ownsAddC_16u_Sfs(const uint16_t* src, uint16_t val, uint16_t* dst, int len,
                      int scaleFactor);
// Every scale factor up to 16.
void ownsSubC_16u_Sfs(const uint16_t* src, uint16_t val, uint16_t* dst, int len,
                      int scaleFactor);

}  // namespace qrxs

namespace qrxs {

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

// ---- Exported implementations -------------------------------------------------------------
decltype(::qrxsAbs_16s) qrxsAbs_16s;
decltype(::qrxsAbs_16s_I) qrxsAbs_16s_I;
decltype(::qrxsAbs_32s) qrxsAbs_32s;
decltype(::qrxsAbs_32s_I) qrxsAbs_32s_I;
decltype(::qrxsAbs_32f) qrxsAbs_32f;
decltype(::qrxsAbs_32f_I) qrxsAbs_32f_I;
decltype(::qrxsAbs_64f) qrxsAbs_64f;
decltype(::qrxsAbs_64f_I) qrxsAbs_64f_I;
decltype(::qrxsAdd_8u_Sfs) qrxsAdd_8u_Sfs;
decltype(::qrxsAdd_8u_ISfs) qrxsAdd_8u_ISfs;
decltype(::qrxsAdd_16s_Sfs) qrxsAdd_16s_Sfs;
decltype(::qrxsAdd_16s_ISfs) qrxsAdd_16s_ISfs;
decltype(::qrxsAdd_16s) qrxsAdd_16s;
decltype(::qrxsAdd_16s_I) qrxsAdd_16s_I;
decltype(::qrxsAdd_16u_Sfs) qrxsAdd_16u_Sfs;
decltype(::qrxsAdd_16u_ISfs) qrxsAdd_16u_ISfs;
decltype(::qrxsAdd_16u) qrxsAdd_16u;
decltype(::qrxsAdd_32s_Sfs) qrxsAdd_32s_Sfs;
decltype(::qrxsAdd_32s_ISfs) qrxsAdd_32s_ISfs;
decltype(::qrxsAdd_64s_Sfs) qrxsAdd_64s_Sfs;
decltype(::qrxsAdd_16sc_Sfs) qrxsAdd_16sc_Sfs;
decltype(::qrxsAdd_16sc_ISfs) qrxsAdd_16sc_ISfs;
decltype(::qrxsAdd_32sc_Sfs) qrxsAdd_32sc_Sfs;
decltype(::qrxsAdd_32sc_ISfs) qrxsAdd_32sc_ISfs;
decltype(::qrxsAdd_32u) qrxsAdd_32u;
decltype(::qrxsAdd_8u16u) qrxsAdd_8u16u;
decltype(::qrxsAdd_16s32f) qrxsAdd_16s32f;
decltype(::qrxsAdd_16s32s_I) qrxsAdd_16s32s_I;
decltype(::qrxsAdd_32f) qrxsAdd_32f;
decltype(::qrxsAdd_32f_I) qrxsAdd_32f_I;
decltype(::qrxsAdd_64f) qrxsAdd_64f;
decltype(::qrxsAdd_64f_I) qrxsAdd_64f_I;
decltype(::qrxsAdd_32fc) qrxsAdd_32fc;
decltype(::qrxsAdd_32fc_I) qrxsAdd_32fc_I;
decltype(::qrxsAdd_64fc) qrxsAdd_64fc;
decltype(::qrxsAdd_64fc_I) qrxsAdd_64fc_I;
decltype(::qrxsSub_8u_Sfs) qrxsSub_8u_Sfs;
decltype(::qrxsSub_8u_ISfs) qrxsSub_8u_ISfs;
decltype(::qrxsSub_16s_Sfs) qrxsSub_16s_Sfs;
decltype(::qrxsSub_16s_ISfs) qrxsSub_16s_ISfs;
decltype(::qrxsSub_16s) qrxsSub_16s;
decltype(::qrxsSub_16s_I) qrxsSub_16s_I;
decltype(::qrxsSub_16u_Sfs) qrxsSub_16u_Sfs;
decltype(::qrxsSub_16u_ISfs) qrxsSub_16u_ISfs;
decltype(::qrxsSub_32s_Sfs) qrxsSub_32s_Sfs;
decltype(::qrxsSub_32s_ISfs) qrxsSub_32s_ISfs;
decltype(::qrxsSub_16sc_Sfs) qrxsSub_16sc_Sfs;
decltype(::qrxsSub_16sc_ISfs) qrxsSub_16sc_ISfs;
decltype(::qrxsSub_32sc_Sfs) qrxsSub_32sc_Sfs;
decltype(::qrxsSub_32sc_ISfs) qrxsSub_32sc_ISfs;
decltype(::qrxsSub_16s32f) qrxsSub_16s32f;
decltype(::qrxsSub_32f) qrxsSub_32f;
decltype(::qrxsSub_32f_I) qrxsSub_32f_I;
decltype(::qrxsSub_64f) qrxsSub_64f;
decltype(::qrxsSub_64f_I) qrxsSub_64f_I;
decltype(::qrxsSub_32fc) qrxsSub_32fc;
decltype(::qrxsSub_32fc_I) qrxsSub_32fc_I;
decltype(::qrxsSub_64fc) qrxsSub_64fc;
decltype(::qrxsSub_64fc_I) qrxsSub_64fc_I;
decltype(::qrxsAddC_8u_Sfs) qrxsAddC_8u_Sfs;
decltype(::qrxsAddC_8u_ISfs) qrxsAddC_8u_ISfs;
decltype(::qrxsAddC_16s_Sfs) qrxsAddC_16s_Sfs;
decltype(::qrxsAddC_16s_ISfs) qrxsAddC_16s_ISfs;
decltype(::qrxsAddC_16s_I) qrxsAddC_16s_I;
decltype(::qrxsAddC_16u_Sfs) qrxsAddC_16u_Sfs;
decltype(::qrxsAddC_16u_ISfs) qrxsAddC_16u_ISfs;
decltype(::qrxsAddC_32s_Sfs) qrxsAddC_32s_Sfs;
decltype(::qrxsAddC_32s_ISfs) qrxsAddC_32s_ISfs;
decltype(::qrxsAddC_16sc_Sfs) qrxsAddC_16sc_Sfs;
decltype(::qrxsAddC_16sc_ISfs) qrxsAddC_16sc_ISfs;
decltype(::qrxsAddC_32sc_Sfs) qrxsAddC_32sc_Sfs;
decltype(::qrxsAddC_32sc_ISfs) qrxsAddC_32sc_ISfs;
decltype(::qrxsAddC_64s_Sfs) qrxsAddC_64s_Sfs;
decltype(::qrxsAddC_64u_Sfs) qrxsAddC_64u_Sfs;
decltype(::qrxsAddC_32f) qrxsAddC_32f;
decltype(::qrxsAddC_32f_I) qrxsAddC_32f_I;
decltype(::qrxsAddC_64f) qrxsAddC_64f;
decltype(::qrxsAddC_64f_I) qrxsAddC_64f_I;
decltype(::qrxsAddC_32fc) qrxsAddC_32fc;
decltype(::qrxsAddC_32fc_I) qrxsAddC_32fc_I;
decltype(::qrxsAddC_64fc) qrxsAddC_64fc;
decltype(::qrxsAddC_64fc_I) qrxsAddC_64fc_I;
decltype(::qrxsSubC_8u_Sfs) qrxsSubC_8u_Sfs;
decltype(::qrxsSubC_8u_ISfs) qrxsSubC_8u_ISfs;
decltype(::qrxsSubC_16s_Sfs) qrxsSubC_16s_Sfs;
decltype(::qrxsSubC_16s_ISfs) qrxsSubC_16s_ISfs;
decltype(::qrxsSubC_16s_I) qrxsSubC_16s_I;
decltype(::qrxsSubC_16u_Sfs) qrxsSubC_16u_Sfs;
decltype(::qrxsSubC_16u_ISfs) qrxsSubC_16u_ISfs;
decltype(::qrxsSubC_32s_Sfs) qrxsSubC_32s_Sfs;
decltype(::qrxsSubC_32s_ISfs) qrxsSubC_32s_ISfs;
decltype(::qrxsSubC_16sc_Sfs) qrxsSubC_16sc_Sfs;
decltype(::qrxsSubC_16sc_ISfs) qrxsSubC_16sc_ISfs;
decltype(::qrxsSubC_32sc_Sfs) qrxsSubC_32sc_Sfs;
decltype(::qrxsSubC_32sc_ISfs) qrxsSubC_32sc_ISfs;
decltype(::qrxsSubC_32f) qrxsSubC_32f;
decltype(::qrxsSubC_32f_I) qrxsSubC_32f_I;
decltype(::qrxsSubC_64f) qrxsSubC_64f;
decltype(::qrxsSubC_64f_I) qrxsSubC_64f_I;
decltype(::qrxsSubC_32fc) qrxsSubC_32fc;
decltype(::qrxsSubC_32fc_I) qrxsSubC_32fc_I;
decltype(::qrxsSubC_64fc) qrxsSubC_64fc;
decltype(::qrxsSubC_64fc_I) qrxsSubC_64fc_I;
decltype(::qrxsSubCRev_8u_Sfs) qrxsSubCRev_8u_Sfs;
decltype(::qrxsSubCRev_8u_ISfs) qrxsSubCRev_8u_ISfs;
decltype(::qrxsSubCRev_16s_Sfs) qrxsSubCRev_16s_Sfs;
decltype(::qrxsSubCRev_16s_ISfs) qrxsSubCRev_16s_ISfs;
decltype(::qrxsSubCRev_16u_Sfs) qrxsSubCRev_16u_Sfs;
decltype(::qrxsSubCRev_16u_ISfs) qrxsSubCRev_16u_ISfs;
decltype(::qrxsSubCRev_32s_Sfs) qrxsSubCRev_32s_Sfs;
decltype(::qrxsSubCRev_32s_ISfs) qrxsSubCRev_32s_ISfs;
decltype(::qrxsSubCRev_16sc_Sfs) qrxsSubCRev_16sc_Sfs;
decltype(::qrxsSubCRev_16sc_ISfs) qrxsSubCRev_16sc_ISfs;
decltype(::qrxsSubCRev_32sc_Sfs) qrxsSubCRev_32sc_Sfs;
decltype(::qrxsSubCRev_32sc_ISfs) qrxsSubCRev_32sc_ISfs;
decltype(::qrxsSubCRev_32f) qrxsSubCRev_32f;
decltype(::qrxsSubCRev_32f_I) qrxsSubCRev_32f_I;
decltype(::qrxsSubCRev_64f) qrxsSubCRev_64f;
decltype(::qrxsSubCRev_64f_I) qrxsSubCRev_64f_I;
decltype(::qrxsSubCRev_32fc) qrxsSubCRev_32fc;
decltype(::qrxsSubCRev_32fc_I) qrxsSubCRev_32fc_I;
decltype(::qrxsSubCRev_64fc) qrxsSubCRev_64fc;
decltype(::qrxsSubCRev_64fc_I) qrxsSubCRev_64fc_I;
decltype(::qrxsAddProductC_32f) qrxsAddProductC_32f;
decltype(::qrxsAddProduct_32f) qrxsAddProduct_32f;
decltype(::qrxsAddProduct_64f) qrxsAddProduct_64f;
decltype(::qrxsAddProduct_32fc) qrxsAddProduct_32fc;
decltype(::qrxsAddProduct_64fc) qrxsAddProduct_64fc;
decltype(::qrxsAddProduct_16s_Sfs) qrxsAddProduct_16s_Sfs;
decltype(::qrxsAddProduct_16s32s_Sfs) qrxsAddProduct_16s32s_Sfs;
decltype(::qrxsAddProduct_32s_Sfs) qrxsAddProduct_32s_Sfs;

}  // namespace qrxs

namespace qrxs {

// min(src1 + src2, 2^32 - 1) and the exact byte sums as 16u.
void add_32u(const uint32_t* src1, const uint32_t* src2, uint32_t* dst, size_t n);
void add_8u16u(const uint8_t* src1, const uint8_t* src2, uint16_t* dst, size_t n);

}  // namespace qrxs

namespace qrxs {

// The scale factors 2..65 of qrxsAddC_64s_Sfs: (src + val) * 2^-scaleFactor rounded by
// rndMode and saturated.
void ownsAddC_64s_Sfs_Scaled(const int64_t* src, int64_t* dst, uint32_t len, int64_t val,
                             int scaleFactor, int rndMode);

}  // namespace qrxs
