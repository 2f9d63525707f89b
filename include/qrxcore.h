/*
 * qrxcore: the small platform library beneath qrxs: aligned allocation, pointer alignment,
 * the size of the largest processor cache and a processor-feature test.
 */
#ifndef QRXCORE_H
#define QRXCORE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bit of the feature mask for the half-precision conversion instructions (F16C), reported
   only when the operating system also saves the YMM state. */
#define QRX_FEATURE_F16C 0x4000ull

/* Returns a 64-byte aligned block of at least len bytes, or null (len <= 0 or no memory). */
void* qrxMalloc(int len);

/* As qrxMalloc, for a 64-bit byte count. */
void* qrxMalloc_L(int64_t len);

/* Releases a block from qrxMalloc or qrxMalloc_L; null is ignored. */
void qrxFree(void* ptr);

/* Stores the size in bytes of the largest processor cache (at most INT_MAX) in *pSize and
   returns 0; returns nonzero (and stores nothing) when pSize is null or the size is unknown. */
int qrxGetMaxCacheSizeB(int* pSize);

/* Rounds ptr up to the next multiple of align (a power of two). */
void* qrxAlignPtr(void* ptr, int align);

/* The processor-feature test: returns 1 when every bit of mask names a feature the processor
   and operating system offer, else 0. Unlike the qrx functions above it carries the "own"
   prefix: that is the name libqrxs imports from the platform library, and both sides are bound
   to it, so it stays as it is. */
int ownGetFeature(uint64_t mask);

#ifdef __cplusplus
}
#endif

#endif /* QRXCORE_H */
