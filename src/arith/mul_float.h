// Floating-point multiplication: the internal loops behind the exported forms that other
// families call directly. Each takes raw pointers and a count >= 1 and validates nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "arith/ordered.h"
#include "frame/common.h"

namespace qrxs {

// Complex products of the pairs of Perm spectra: count pairs from the first pair on,
// (round(a*c) - round(b*d), round(b*c) + round(a*d)) with (a, b) from src1 or srcDst.
void ownsMulPermPairs_32f(const float* src1, const float* src2, float* dst, std::ptrdiff_t count);
void ownsMulPermPairs_32f_I(const float* src, float* srcDst, std::ptrdiff_t count);
void ownsMulPermPairs_64f(const double* src1, const double* src2, double* dst, std::ptrdiff_t count);
void ownsMulPermPairs_64f_I(const double* src, double* srcDst, std::ptrdiff_t count);

// Real by complex single precision; 16s by 16s into 32f; 8u by 8u into 16u (where the
// destination overlaps a source, one element at a time in increasing order).
void ownsMul_32f32fc(const float* src1, const qrxs32fc* src2, qrxs32fc* dst, std::ptrdiff_t len);
void ownsMul_32f32fc_I(const float* src, qrxs32fc* srcDst, std::ptrdiff_t len);
void ownsMul_16s32f(const int16_t* src1, const int16_t* src2, float* dst, std::ptrdiff_t len);
void ownsMul_8u16u(const uint8_t* src1, const uint8_t* src2, uint16_t* dst, std::ptrdiff_t len);

// Single-precision constant products into 16s: scaled and rounded to nearest, or in the
// caller's rounding mode.
void ownsMulC_32f16s_Sfs(const float* src, float val, int16_t* dst, std::ptrdiff_t len, int scaleFactor);
void ownsMulC_Low_32f16s(const float* src, float val, int16_t* dst, std::ptrdiff_t len);

// 64s vectors in place by an integer or double constant and 2^-scaleFactor (x87 extended).
void ownsMulC_64s_ISfs(const int64_t* val, int64_t* srcDst, std::size_t len, int scaleFactor);
void ownsMulC_64f64s_ISfs(const double* val, int64_t* srcDst, std::size_t len, int scaleFactor);

}  // namespace qrxs
