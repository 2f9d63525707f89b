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

namespace qrxs {

// ---- integer, two vectors: dividend / divisor * 2^-sf ------------------------------------------

int ownsDiv_8u_Sfs(const uint8_t* divisor, const uint8_t* dividend, uint8_t* dst, std::size_t len, int sf);
int ownsDiv_16u_Sfs(const uint16_t* divisor, const uint16_t* dividend, uint16_t* dst, std::size_t len, int sf);
int ownsDiv_16u_ISfs(const uint16_t* divisor, uint16_t* srcDst, std::size_t len, int sf);
int ownsDiv_16s_Sfs(const int16_t* divisor, const int16_t* dividend, int16_t* dst, std::size_t len, int sf);
int ownsDiv_32s_Sfs(const int32_t* divisor, const int32_t* dividend, int32_t* dst, std::size_t len, int sf);
int ownsDiv_32s16s_Sfs(const int16_t* divisor, const int32_t* dividend, int16_t* dst, std::size_t len, int sf);
int ownsDiv_16sc_Sfs(const qrxs16sc* divisor, const qrxs16sc* dividend, qrxs16sc* dst, std::size_t len, int sf);

}  // namespace qrxs

namespace qrxs {

// ---- integer, by a constant ----------------------------------------------------------------------

void ownsDivC_8u_Sfs(const uint8_t* src, int val, uint8_t* dst, std::size_t len, int sf);
void ownsDivC_16u_Sfs(const uint16_t* src, int val, uint16_t* dst, std::size_t len, int sf);
void ownsDivC_16u_ISfs(int val, uint16_t* srcDst, std::size_t len, int sf);
void ownsDivC_16s_Sfs(const int16_t* src, int val, int16_t* dst, std::size_t len, int sf);
void ownsDivC_16sc_Sfs(const qrxs16sc* src, uint32_t val, qrxs16sc* dst, std::size_t len, int sf);
void ownsDivC_64s_ISfs(const int64_t* val, int64_t* srcDst, std::size_t len, int sf);
int ownsDivCRev_16u(const uint16_t* src, int val, uint16_t* dst, std::size_t len);

}  // namespace qrxs
