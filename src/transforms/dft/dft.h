// General-length DFT: plan choice, plan builder, direct DFT, radix-2 and generic-radix kernels
// and the mixed-radix drivers. The DFT spec layout is in dft_spec.h, the named radix kernels in
// dft_fwd.h and dft_inv.h.
#pragma once

#include <cstdint>

#include "frame/common.h"
#include "transforms/dft/dft_spec.h"

#pragma GCC visibility push(hidden)

namespace qrxs {

// Limits of the plan choice, by precision.
struct DFTLimits {
    int maxLen;     // longest length that is no power of two
    int chirpMax;   // longest chirp-z plan length
    int directMax;  // longest direct plan length
    int dMax;       // largest trial divisor of the factorisation
    int blockMax;   // a pass of more values restarts the block product (depth-first threshold)
};
inline constexpr DFTLimits kDFTLimits32{0x7ffffff, 0x3ffffff, 50, 50, 2000};
inline constexpr DFTLimits kDFTLimits64{0x3ffffff, 0x1ffffff, 90, 90, 500};

// Factorises a plan length n (above 16, no power of two) into raw records (radix only) and
// lastRecord. False when n has no usable factorisation.
bool dft_factorize(int n, bool dbl, DFTFactorRecord* records, int* lastRecord);

// Merges and reorders the raw records and fills radix, count, stride and blocks of records
// 0 .. L (radix only for L + 1); returns the new lastRecord.
int dft_prepare_records(DFTFactorRecord* records, int lastRecord, int n, bool dbl);

// Bytes of the mixed-radix tables (twiddles, generic tables, permutation, each rounded to 64)
// and the work size of prepared records.
int64_t dft_mixed_table_bytes(const DFTFactorRecord* records, int L, bool dbl);
int64_t dft_mixed_work_bytes(const DFTFactorRecord* records, int L, int n, bool dbl);

// Work size of an embedded FFT spec as a DFT spec records it: *pSize = the FFT's work size + 64
// when that is above 0, else 0. ErrNullPtr for a null argument, ErrIdMismatch unless the FFT
// spec is of the named kind.
Status ownsDFTFFTWorkSize_C_32fc(const qrxsFFTSpec* fftSpec, int* pSize);
Status ownsDFTFFTWorkSize_C_32f(const qrxsFFTSpec* fftSpec, int* pSize);
Status ownsDFTFFTWorkSize_R_32f(const qrxsFFTSpec* fftSpec, int* pSize);
Status ownsDFTFFTWorkSize_C_64fc(const qrxsFFTSpec* fftSpec, int* pSize);
Status ownsDFTFFTWorkSize_C_64f(const qrxsFFTSpec* fftSpec, int* pSize);
Status ownsDFTFFTWorkSize_R_64f(const qrxsFFTSpec* fftSpec, int* pSize);

// The T-point table w[k] = (cos 2πk/T, -sin 2πk/T) at buffer rounded up to 64; returns the
// address just past it.
float* ownsDFTTwiddles_32f(int T, uint8_t* buffer);
double* ownsDFTTwiddles_64f(int T, uint8_t* buffer);

// Bytes of one of the two even-length real tables of an N-point real spec (before rounding).
int64_t ownsDFTSizeRealTable_32f(int N);
int64_t ownsDFTSizeRealTable_64f(int N);

// Builds the mixed-radix plan of length n into the DFT spec whose raw records, lastRecord and
// flags Init has written: tables from cursor (rounded up to 64) on. Returns the new cursor.
uint8_t* ownsDFTPlanMixedRadix_32f(DFTSpec_32f* spec, int n, const float* twiddles, int T,
                                   uint8_t* cursor);
uint8_t* ownsDFTPlanMixedRadix_64f(DFTSpec_64f* spec, int n, const double* twiddles, int T,
                                   uint8_t* cursor);

// The twiddle array of one pass of radix r and count columns as the plan builder lays it out:
// W(j, col) = twiddles[j·col·step] of the T-point table. out holds 2·r·count values.
void ownsDFTPassTwiddles_64f(double* out, const double* twiddles, int64_t step, int r, int count,
                             bool realOdd);

// Direct table of length n: n pairs (cos 2πk/n, -sin 2πk/n) taken with step T/n from the
// T-point table, then 2n indices 2·(i mod n). Built at mem rounded up to 64; returns the
// address just past it.
uint8_t* ownsDFTDirectTable_32f(int n, const float* twiddles, int T, void* mem);
uint8_t* ownsDFTDirectTable_64f(int n, const double* twiddles, int T, void* mem);

// Direct DFT of odd length n; dir >= 0 forward, < 0 inverse; src may equal dst. The buffer
// holds 8n (single) or 16n (double) bytes, 16-byte aligned.
void ownsDFTDirect_32fc(const qrxs32fc* src, qrxs32fc* dst, int n, int dir, const uint8_t* table,
                        uint8_t* buffer);
void ownsDFTDirect_C_32f(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm, int n,
                         int dir, const uint8_t* table, uint8_t* buffer);
void ownsDFTDirect_64fc(const qrxs64fc* src, qrxs64fc* dst, int n, int dir, const uint8_t* table,
                        uint8_t* buffer);
void ownsDFTDirect_C_64f(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm,
                         int n, int dir, const uint8_t* table, uint8_t* buffer);
// Real direct DFT of odd length n to and from the Perm layout (R0, R1, I1, ..., Rh, Ih).
void ownsDFTDirectFwd_RToPerm_32f(const float* src, float* dst, int n, const uint8_t* table,
                                  uint8_t* buffer);
void ownsDFTDirectInv_PermToR_32f(const float* src, float* dst, int n, const uint8_t* table,
                                  uint8_t* buffer);
void ownsDFTDirectFwd_RToPerm_64f(const double* src, double* dst, int n, const uint8_t* table,
                                  uint8_t* buffer);
void ownsDFTDirectInv_PermToR_64f(const double* src, double* dst, int n, const uint8_t* table,
                                  uint8_t* buffer);

// Radix-2 and generic odd-radix kernels of the mixed-radix passes (the layouts are those of
// radix_layout.h; the generic twiddle arrays hold every leg, leg 0 included).
//   radix-2 twiddled (in, out, c, nBlocks, tw): c a multiple of 4 (single) or 2 (double)
//   radix-2 last (work, dstRe, dstIm, c, tw)
//   generic first (src, stride, work, p, n, table, scratch): n p-point DFTs of the points
//       src[t·stride + j·n·stride], written as interleaved pairs at work + t·p
//   generic twiddled (in, out, p, c, table, tw, scratch): one block; blocked layout when c is
//       a multiple of 4 (single) or 2 (double), interleaved pairs otherwise
//   generic last (work, dstRe, dstIm, p, c, table, tw, scratch)
#define QRXS_DFT_GENERIC(D)                                                                        \
    void ownsDFT##D##Radix2Twiddled_32fc(const qrxs32fc* in, qrxs32fc* out, int c, int nBlocks,    \
                                         const qrxs32f* tw);                                       \
    void ownsDFT##D##Radix2Twiddled_64fc(const qrxs64fc* in, qrxs64fc* out, int c, int nBlocks,    \
                                         const qrxs64f* tw);                                       \
    void ownsDFT##D##Radix2Last_C_32f(const qrxs32fc* work, qrxs32f* dstRe, qrxs32f* dstIm, int c, \
                                      const qrxs32f* tw);                                          \
    void ownsDFT##D##Radix2Last_C_64f(const qrxs64fc* work, qrxs64f* dstRe, qrxs64f* dstIm, int c, \
                                      const qrxs64f* tw);                                          \
    void ownsDFT##D##RadixAnyFirst_32fc(const qrxs32fc* src, int stride, qrxs32fc* work, int p,    \
                                        int n, const uint8_t* table, void* scratch);               \
    void ownsDFT##D##RadixAnyFirst_64fc(const qrxs64fc* src, int stride, qrxs64fc* work, int p,    \
                                        int n, const uint8_t* table, void* scratch);               \
    void ownsDFT##D##RadixAnyFirst_C_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, int stride,   \
                                         qrxs32fc* work, int p, int n, const uint8_t* table,       \
                                         void* scratch);                                           \
    void ownsDFT##D##RadixAnyFirst_C_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, int stride,   \
                                         qrxs64fc* work, int p, int n, const uint8_t* table,       \
                                         void* scratch);                                           \
    void ownsDFT##D##RadixAnyTwiddled_32fc(const qrxs32fc* in, qrxs32fc* out, int p, int c,        \
                                           const uint8_t* table, const qrxs32f* tw, void* scratch); \
    void ownsDFT##D##RadixAnyTwiddled_64fc(const qrxs64fc* in, qrxs64fc* out, int p, int c,        \
                                           const uint8_t* table, const qrxs64f* tw, void* scratch); \
    void ownsDFT##D##RadixAnyLast_C_32f(const qrxs32fc* work, qrxs32f* dstRe, qrxs32f* dstIm,      \
                                        int p, int c, const uint8_t* table, const qrxs32f* tw,     \
                                        void* scratch);                                            \
    void ownsDFT##D##RadixAnyLast_C_64f(const qrxs64fc* work, qrxs64f* dstRe, qrxs64f* dstIm,      \
                                        int p, int c, const uint8_t* table, const qrxs64f* tw,     \
                                        void* scratch);
QRXS_DFT_GENERIC(Fwd)
QRXS_DFT_GENERIC(Inv)
#undef QRXS_DFT_GENERIC

// Mixed-radix drivers: the unnormalised transform along the DFT spec's records. The buffer is the
// caller's work buffer rounded up to 64 bytes; src may equal dst.
#define QRXS_DFT_DRIVERS(D)                                                                        \
    void ownsDFT##D##MixedRadix_32fc(const DFTSpec_32f* spec, const qrxs32fc* src, qrxs32fc* dst,  \
                                     uint8_t* buffer);                                             \
    void ownsDFT##D##MixedRadix_64fc(const DFTSpec_64f* spec, const qrxs64fc* src, qrxs64fc* dst,  \
                                     uint8_t* buffer);                                             \
    void ownsDFT##D##MixedRadix_C_32f(const DFTSpec_32f* spec, const qrxs32f* srcRe,               \
                                      const qrxs32f* srcIm, qrxs32f* dstRe, qrxs32f* dstIm,        \
                                      uint8_t* buffer);                                            \
    void ownsDFT##D##MixedRadix_C_64f(const DFTSpec_64f* spec, const qrxs64f* srcRe,               \
                                      const qrxs64f* srcIm, qrxs64f* dstRe, qrxs64f* dstIm,        \
                                      uint8_t* buffer);
QRXS_DFT_DRIVERS(Fwd)
QRXS_DFT_DRIVERS(Inv)
#undef QRXS_DFT_DRIVERS

// Chirp-z plan (dft_chirpz.cpp). ownsDFTChirpLen: the inner length M >= 2n - 1 of plan length n.
// ownsDFTSizeChirp_*: adds the plan's spec and spec-buffer bytes of (n, T) to *S and *B and sets
// *W to its work bytes (T: the length of the twiddle table Init passes). ownsDFTChirpInit_*: the
// chirp, the transformed filter and the inner DFT spec at mem (rounded up to 64) and on; specBuffer
// holds the 2n-point table when T = n, then the inner Init's scratch. The runs take the aligned
// work buffer; dir < 0 gives the unnormalised inverse. src may be dst.
int ownsDFTChirpLen(int n);
Status ownsDFTSizeChirp_32f(int n, int T, int64_t* S, int64_t* B, int64_t* W);
Status ownsDFTSizeChirp_64f(int n, int T, int64_t* S, int64_t* B, int64_t* W);
Status ownsDFTChirpInit_32f(DFTSpec_32f* spec, int n, const float* twiddles, int T, void* mem, void* specBuffer);
Status ownsDFTChirpInit_64f(DFTSpec_64f* spec, int n, const double* twiddles, int T, void* mem, void* specBuffer);
Status ownsDFTChirp_32fc(const DFTSpec_32f* spec, const qrxs32fc* src, qrxs32fc* dst, int n, int dir, uint8_t* buffer);
Status ownsDFTChirp_64fc(const DFTSpec_64f* spec, const qrxs64fc* src, qrxs64fc* dst, int n, int dir, uint8_t* buffer);
Status ownsDFTChirp_C_32f(const DFTSpec_32f* spec, const float* srcRe, const float* srcIm, float* dstRe,
                          float* dstIm, int dir, uint8_t* buffer);
Status ownsDFTChirp_C_64f(const DFTSpec_64f* spec, const double* srcRe, const double* srcIm, double* dstRe,
                          double* dstIm, int dir, uint8_t* buffer);
// Real chirp-z runs of odd length n = len: n real values to the Perm half spectrum
// (R0, R1, I1, ..., Rh, Ih), and back to n real values, unnormalised. src may be dst.
Status ownsDFTChirpFwd_RToPerm_32f(const DFTSpec_32f* spec, const float* src, float* dst, uint8_t* buffer);
Status ownsDFTChirpInv_PermToR_32f(const DFTSpec_32f* spec, const float* src, float* dst, uint8_t* buffer);
Status ownsDFTChirpFwd_RToPerm_64f(const DFTSpec_64f* spec, const double* src, double* dst, uint8_t* buffer);
Status ownsDFTChirpInv_PermToR_64f(const DFTSpec_64f* spec, const double* src, double* dst, uint8_t* buffer);

}  // namespace qrxs

#pragma GCC visibility pop
