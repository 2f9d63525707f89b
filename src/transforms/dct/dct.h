// DCT internals: the DCT spec header, the per-precision bindings of the FFT and vector functions
// the plans call, and the plan routines.
//
// The orthonormal DCT-II (forward) and DCT-III (inverse) run from one of four plans chosen by
// length: fixed straight-line code (1, 2, 4, 8), one real FFT (powers of two from 16), direct
// sums over a cosine table (short other lengths) and Bluestein's chirp-z method through complex
// FFTs (longer other lengths).
#pragma once

#include <cstdint>

#include "frame/common.h"
#include "frame/memory.h"

namespace qrxs {

inline constexpr int kDCTIdFwd32f = 21;
inline constexpr int kDCTIdInv32f = 22;
inline constexpr int kDCTIdFwd64f = 23;
inline constexpr int kDCTIdInv64f = 24;

inline constexpr int kDCTHeaderBytes = 128;  // from a DCT spec's start to its tables

// The DCT spec header. Tables and the inner FFT spec are held as 32-bit byte offsets from the
// header's own start, so the header fits the 68 (single) or 80 (double) bytes that Init clears
// and the block stays valid when copied.
template <class T>
struct DCTSpecHeader {
    int32_t id;
    int32_t len;
    int32_t hint;
    int32_t workSize;
    T invRoot;    // 1/sqrt(N)
    T rootRatio;  // sqrt(2)/sqrt(N)
    int32_t fixedFlag;
    int32_t fftFlag;
    int32_t chirpFlag;
    int32_t M;
    uint32_t cosOff, rotOff, splitOff, chirpOff, filterOff, fftOff;

    template <class U>
    U* at(uint32_t off) {
        return reinterpret_cast<U*>(reinterpret_cast<qrxs8u*>(this) + off);
    }
    template <class U>
    const U* at(uint32_t off) const {
        return reinterpret_cast<const U*>(reinterpret_cast<const qrxs8u*>(this) + off);
    }
};
template <class T>
inline constexpr int kDCTClearBytes = sizeof(T) == 4 ? 68 : 80;
static_assert(sizeof(DCTSpecHeader<float>) <= 68 && sizeof(DCTSpecHeader<double>) <= 80);

// Limits and plan bounds of one precision.
template <class T>
struct DCTLimits {
    static constexpr int64_t maxPow2 = sizeof(T) == 4 ? (int64_t(1) << 27) : (int64_t(1) << 26);
    static constexpr int64_t maxDirect = sizeof(T) == 4 ? 35 : 45;
    static constexpr int64_t maxChirp = sizeof(T) == 4 ? (int64_t(1) << 25) - 1 : (int64_t(1) << 24) - 1;
};

enum class DCTPlan { Fixed, RealFFT, Direct, ChirpZ };

inline bool dct_is_pow2(int64_t n) { return (n & (n - 1)) == 0; }
inline int dct_log2(int64_t n) {
    int k = 0;
    while ((int64_t(1) << k) < n) ++k;
    return k;
}
inline DCTPlan dct_plan(int64_t n, int64_t maxDirect) {
    if (dct_is_pow2(n)) return n <= 8 ? DCTPlan::Fixed : DCTPlan::RealFFT;
    return n <= maxDirect ? DCTPlan::Direct : DCTPlan::ChirpZ;
}
// Chirp-z inner lengths: L complex points, M = the smallest power of two >= 2L - 1.
inline int64_t dct_chirp_L(int64_t n) { return (n & 1) ? n : n / 2; }
inline int64_t dct_chirp_M(int64_t n) { return int64_t(1) << dct_log2(2 * dct_chirp_L(n) - 1); }

// Bindings of the exported functions the plans call, by precision.
template <class T>
struct DCTOps;
template <>
struct DCTOps<float> {
    using C = qrxs32fc;
    static Status getR(int o, int* s, int* sb, int* b) { return qrxs::qrxsFFTGetSize_R_32f(o, 8, qrxsAlgHintNone, s, sb, b); }
    static Status getC(int o, int* s, int* sb, int* b) { return qrxs::qrxsFFTGetSize_C_32fc(o, 8, qrxsAlgHintNone, s, sb, b); }
    static Status initR(qrxsFFTSpec** p, int o, qrxs8u* m, qrxs8u* sb) { return qrxs::qrxsFFTInit_R_32f(p, o, 8, qrxsAlgHintNone, m, sb); }
    static Status initC(qrxsFFTSpec** p, int o, qrxs8u* m, qrxs8u* sb) { return qrxs::qrxsFFTInit_C_32fc(p, o, 8, qrxsAlgHintNone, m, sb); }
    static Status fwdR(const float* s, float* d, const qrxsFFTSpec* p, qrxs8u* b) { return qrxs::qrxsFFTFwd_RToPerm_32f(s, d, p, b); }
    static Status invR(const float* s, float* d, const qrxsFFTSpec* p, qrxs8u* b) { return qrxs::qrxsFFTInv_PermToR_32f(s, d, p, b); }
    static Status fwdC(const C* s, C* d, const qrxsFFTSpec* p, qrxs8u* b) { return qrxs::qrxsFFTFwd_CToC_32fc(s, d, p, b); }
    static Status invC(const C* s, C* d, const qrxsFFTSpec* p, qrxs8u* b) { return qrxs::qrxsFFTInv_CToC_32fc(s, d, p, b); }
    static void mulC_I(float v, float* x, int n) { qrxs::qrxsMulC_32f_I(v, x, n); }
    static void mul(const C* a, const C* b, C* d, int n) { qrxs::qrxsMul_32fc(a, b, d, n); }
    static void mul_I(const C* a, C* d, int n) { qrxs::qrxsMul_32fc_I(a, d, n); }
    static void conj(const C* a, C* d, int n) { qrxs::qrxsConj_32fc(a, d, n); }
    static void zeroC(C* d, int n) { qrxs::qrxsZero_32fc(d, n); }
    static void zero(float* d, int n) { qrxs::qrxsZero_32f(d, n); }
    static void copy(const float* s, float* d, int n) { qrxs::qrxsCopy_32f(s, d, n); }
};
template <>
struct DCTOps<double> {
    using C = qrxs64fc;
    static Status getR(int o, int* s, int* sb, int* b) { return qrxs::qrxsFFTGetSize_R_64f(o, 8, qrxsAlgHintNone, s, sb, b); }
    static Status getC(int o, int* s, int* sb, int* b) { return qrxs::qrxsFFTGetSize_C_64fc(o, 8, qrxsAlgHintNone, s, sb, b); }
    static Status initR(qrxsFFTSpec** p, int o, qrxs8u* m, qrxs8u* sb) { return qrxs::qrxsFFTInit_R_64f(p, o, 8, qrxsAlgHintNone, m, sb); }
    static Status initC(qrxsFFTSpec** p, int o, qrxs8u* m, qrxs8u* sb) { return qrxs::qrxsFFTInit_C_64fc(p, o, 8, qrxsAlgHintNone, m, sb); }
    static Status fwdR(const double* s, double* d, const qrxsFFTSpec* p, qrxs8u* b) { return qrxs::qrxsFFTFwd_RToPerm_64f(s, d, p, b); }
    static Status invR(const double* s, double* d, const qrxsFFTSpec* p, qrxs8u* b) { return qrxs::qrxsFFTInv_PermToR_64f(s, d, p, b); }
    static Status fwdC(const C* s, C* d, const qrxsFFTSpec* p, qrxs8u* b) { return qrxs::qrxsFFTFwd_CToC_64fc(s, d, p, b); }
    static Status invC(const C* s, C* d, const qrxsFFTSpec* p, qrxs8u* b) { return qrxs::qrxsFFTInv_CToC_64fc(s, d, p, b); }
    static void mulC_I(double v, double* x, int n) { qrxs::qrxsMulC_64f_I(v, x, n); }
    static void mul(const C* a, const C* b, C* d, int n) { qrxs::qrxsMul_64fc(a, b, d, n); }
    static void mul_I(const C* a, C* d, int n) { qrxs::qrxsMul_64fc_I(a, d, n); }
    static void conj(const C* a, C* d, int n) { qrxs::qrxsConj_64fc(a, d, n); }
    static void zeroC(C* d, int n) { qrxs::qrxsZero_64fc(d, n); }
    static void zero(double* d, int n) { qrxs::qrxsZero_64f(d, n); }
    static void copy(const double* s, double* d, int n) { qrxs::qrxsCopy_64f(s, d, n); }
};

// Fixed lengths: routine tables indexed by N - 1 (entries 0, 1, 3, 7 filled).
using DCTFixed32f = void (*)(const float*, float*);
using DCTFixed64f = void (*)(const double*, double*);
extern const DCTFixed32f ownsDCTFwdLenTab_32f[8];
extern const DCTFixed32f ownsDCTInvLenTab_32f[8];
extern const DCTFixed64f ownsDCTFwdLenTab_64f[8];
extern const DCTFixed64f ownsDCTInvLenTab_64f[8];

// Rotations between a Perm spectrum and the DCT outputs (single precision, N >= 16).
void ownsDCTFwdPostRotate_32f(const float* src, float* dst, const float* table, int N);
void ownsDCTInvPreRotate_32f(const float* src, float* dst, const float* table, int N);

// Set-up of the table-driven plans (tables at region, 128 bytes past the header).
template <class T>
Status dct_fft_setup(DCTSpecHeader<T>* h, bool fwd, qrxs8u* region, qrxs8u* pSpecBuffer);
template <class T>
void dct_direct_setup(DCTSpecHeader<T>* h, qrxs8u* region);
template <class T>
Status dct_chirp_setup(DCTSpecHeader<T>* h, bool fwd, qrxs8u* region, qrxs8u* pSpecBuffer);

// Runs; w is the caller's work buffer aligned to 64 bytes.
template <class T>
Status dct_fft_run(const DCTSpecHeader<T>* h, bool fwd, const T* src, T* dst, T* w);
template <class T>
void dct_direct_run(const DCTSpecHeader<T>* h, bool fwd, const T* src, T* dst, T* w);
template <class T>
Status dct_chirp_run(const DCTSpecHeader<T>* h, bool fwd, const T* src, T* dst, T* w);

}  // namespace qrxs
