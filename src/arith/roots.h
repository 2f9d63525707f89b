// Internal routines of the squares, roots, exponentials, logarithms and normalisation family.
#pragma once

#include <cstdint>

#include "frame/common.h"

namespace qrxs {

// dst[i] = sqrt(src[i]) for i < len (len >= 1); src may equal dst. Returns nonzero when some
// element compared below zero. The invalid and divide-by-zero flags raised inside never
// reach the caller; every exception is masked for the call.
int ownsSqrtArray_32f(const float* src, float* dst, int len);
int ownsSqrtArray_64f(const double* src, double* dst, int len);

// Principal square roots of len interleaved (re, im) pairs.
void ownsSqrt_32fc(const float* src, float* dst, int len);
void ownsSqrt_64fc(const double* src, double* dst, int len);

// dst = (src - vSub) / vDiv through the reciprocal formed once; complex data part by part.
void ownsNormalize_32f(float vSub, float vDiv, const float* src, float* dst, int len);
void ownsNormalize_32fc(float subRe, float subIm, float vDiv, const float* src, float* dst, int len);
void ownsNormalize_64f(double vSub, double vDiv, const double* src, double* dst, int len);
void ownsNormalize_64fc(double subRe, double subIm, double vDiv, const double* src, double* dst, int len);

}  // namespace qrxs
