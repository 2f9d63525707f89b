// Real DFT of any length from a DFT spec of kind R_32f or R_64f: size query, Init and the twelve
// run functions (forward to the CCS, Pack and Perm layouts, inverse from them).
//
// Every internal path produces and consumes the Perm layout; the run functions convert:
//   Perm  N even: R0, R(N/2), R1, I1, ..., R(N/2-1), I(N/2-1)     N odd: R0, R1, I1, ..., Rh, Ih
//   Pack  N even: R0, R1, I1, ..., R(N/2-1), I(N/2-1), R(N/2)     N odd: as Perm
//   CCS   N even: R0, 0, R1, I1, ..., R(N/2), 0 (N+2 values)      N odd: R0, 0, R1, I1, ..., Rh, Ih
#pragma once

#include "frame/common.h"

namespace qrxs {

Status qrxsDFTGetSize_R_32f(int len, int flag, qrxsHintCode hint, int* pSpecSize,
                            int* pSpecBufferSize, int* pBufferSize);
Status qrxsDFTGetSize_R_64f(int len, int flag, qrxsHintCode hint, int* pSpecSize,
                            int* pSpecBufferSize, int* pBufferSize);
Status qrxsDFTInit_R_32f(int len, int flag, qrxsHintCode hint, qrxs8u* pSpec, qrxs8u* pSpecBuffer);
Status qrxsDFTInit_R_64f(int len, int flag, qrxsHintCode hint, qrxs8u* pSpec, qrxs8u* pSpecBuffer);

#define QRXS_DFT_REAL_RUNS(T)                                                                      \
    Status qrxsDFTFwd_RToCCS_##T(const qrxs##T* src, qrxs##T* dst, const qrxs8u* pSpec,           \
                                 qrxs8u* pBuffer);                                                 \
    Status qrxsDFTFwd_RToPack_##T(const qrxs##T* src, qrxs##T* dst, const qrxs8u* pSpec,          \
                                  qrxs8u* pBuffer);                                                \
    Status qrxsDFTFwd_RToPerm_##T(const qrxs##T* src, qrxs##T* dst, const qrxs8u* pSpec,          \
                                  qrxs8u* pBuffer);                                                \
    Status qrxsDFTInv_CCSToR_##T(const qrxs##T* src, qrxs##T* dst, const qrxs8u* pSpec,           \
                                 qrxs8u* pBuffer);                                                 \
    Status qrxsDFTInv_PackToR_##T(const qrxs##T* src, qrxs##T* dst, const qrxs8u* pSpec,          \
                                  qrxs8u* pBuffer);                                                \
    Status qrxsDFTInv_PermToR_##T(const qrxs##T* src, qrxs##T* dst, const qrxs8u* pSpec,          \
                                  qrxs8u* pBuffer);
QRXS_DFT_REAL_RUNS(32f)
QRXS_DFT_REAL_RUNS(64f)
#undef QRXS_DFT_REAL_RUNS

}  // namespace qrxs
