// Division: elementwise and constant quotients of floating, complex and integer vectors.
// The kernels take raw pointers, len >= 1 and no validation; each returns nonzero when it met a
// zero divisor, which the exported functions turn into a warning.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/common.h"

namespace qrxs {

// ---- floating -------------------------------------------------------------------------------

int ownsDiv_32f(const float* divisor, const float* dividend, float* dst, std::size_t len);
int ownsDiv_64f(const double* divisor, const double* dividend, double* dst, std::size_t len);
int ownsDiv_32fc(const float* divisor, const float* dividend, float* dst, std::size_t len);
int ownsDiv_64fc(const double* divisor, const double* dividend, double* dst, std::size_t len);
int ownsDivCRev_32f(const float* src, const float* val, float* dst, std::size_t len);

}  // namespace qrxs
