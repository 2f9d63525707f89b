// DCT size queries and Init: plan choice by length, header, table placement.
#include <algorithm>
#include <climits>

#include "elementary/scalar_math.h"
#include "transforms/dct/dct.h"

namespace qrxs {

namespace {

// Works out how much memory a DCT length needs and builds the spec in it. Both steps ask dct_plan
// with the same arguments, so the sizes belong to the plan that Init lays out; the caller queries,
// allocates, then calls Init with the same length and precision. Init clears the header, lets the
// plan's setup fill the space behind it and publishes the pointer last.
template <class T>
Status dct_get_size(int len, int* pSpecSize, int* pSpecBufferSize, int* pBufferSize) {
    using L = DCTLimits<T>;
    constexpr int64_t e = sizeof(T);
    if (len < 1) return ErrSize;
    if (!pSpecSize || !pSpecBufferSize || !pBufferSize) return ErrNullPtr;
    const int64_t N = len;
    const DCTPlan plan = dct_plan(N, L::maxDirect);
    // Fixed lengths have no tables and no scratch, so dct_run accepts a null pBuffer for them.
    if (plan == DCTPlan::Fixed) {
        *pSpecSize = 64 + kDCTClearBytes<T>;
        *pSpecBufferSize = 0;
        *pBufferSize = 0;
        return Success;
    }
    if (plan == DCTPlan::RealFFT && N > L::maxPow2) return ErrSize;
    if (plan == DCTPlan::ChirpZ && N > L::maxChirp) return ErrSize;
    // Sizes are summed in 64 bits so they do not wrap before the INT_MAX test, and the outputs
    // stay unwritten on every error return.
    int64_t spec = 0, sbuf = 0, buf = 0;
    int S = 0, SB = 0, B = 0;
    if (plan == DCTPlan::Direct) {
        spec = 4 * e * N + 192;
        buf = e * N + 64;
    } else if (plan == DCTPlan::RealFFT) {
        const Status st = DCTOps<T>::getR(dct_log2(N), &S, &SB, &B);
        if (st != Success) return st;
        // For N = 16 in single precision the rotation table adds 64 bytes to the spec, and the
        // reordered samples add 64 to the buffer.
        spec = S + e * N + 192;
        sbuf = SB > 0 ? SB + 64 : 0;
        buf = B + e * N + 64;
    } else {
        const int64_t Lc = dct_chirp_L(N), M = dct_chirp_M(N);
        const Status st = DCTOps<T>::getC(dct_log2(M), &S, &SB, &B);
        if (st != Success) return st;
        spec = S + 2 * e * (3 * Lc + M) + 192;
        // The Init buffer is sized for the larger of the FFT's setup and work needs, not their
        // sum, so it cannot hold both at once.
        const int64_t m = std::max(SB, B);
        sbuf = m > 0 ? m + 64 : 0;
        buf = B + 2 * e * M + 64;
    }
    // The byte counts are 32-bit: a block that large cannot be described.
    if (spec > INT_MAX || sbuf > INT_MAX || buf > INT_MAX) return ErrSize;
    *pSpecSize = int(spec);
    *pSpecBufferSize = int(sbuf);
    *pBufferSize = int(buf);
    return Success;
}

template <class T>
Status dct_init(void** ppSpec, int len, int hint, qrxs8u* pSpecMem, qrxs8u* pSpecBuffer, bool fwd, int id) {
    using L = DCTLimits<T>;
    if (len < 1) return ErrSize;
    if (!ppSpec || !pSpecMem) return ErrNullPtr;
    qrxs8u* base = align_up(pSpecMem, 64);
    auto* h = reinterpret_cast<DCTSpecHeader<T>*>(base);
    // Clearing resets the plan flags, so the direct plan is marked by leaving them all zero.
    qrxsZero_8u(base, kDCTClearBytes<T>);
    h->len = len;
    h->hint = hint;
    const int64_t N = len;
    const DCTPlan plan = dct_plan(N, L::maxDirect);
    if (plan == DCTPlan::Fixed) {
        h->fixedFlag = 1;
        h->workSize = 0;
    } else {
        const double r = ownsScalarSqrt_64f(double(N));
        h->invRoot = T(1.0 / r);
        h->rootRatio = T(ownsScalarSqrt_64f(2.0) / r);
        qrxs8u* region = base + kDCTHeaderBytes;
        Status st = Success;
        if (plan == DCTPlan::RealFFT) {
            // The size query makes the same test, but Init can be called without it, so the limit
            // is checked again before any table is written.
            if (N > L::maxPow2) return ErrSize;
            st = dct_fft_setup(h, fwd, region, pSpecBuffer);
            if (st != Success) return st;
            h->fftFlag = 1;
        } else if (plan == DCTPlan::Direct) {
            dct_direct_setup(h, region);
        } else {
            if (N > L::maxChirp) return ErrSize;
            st = dct_chirp_setup(h, fwd, region, pSpecBuffer);
            if (st != Success) return st;
            h->chirpFlag = 1;
        }
    }
    // id is stored after setup has succeeded and *ppSpec after that, so a failed Init never hands
    // out a spec.
    h->id = id;
    *ppSpec = base;
    return Success;
}

}  // namespace

// Both directions need the same sizes, and the hint has no effect on them.
Status qrxsDCTFwdGetSize_32f(int len, qrxsHintCode, int* s, int* sb, int* b) { return dct_get_size<float>(len, s, sb, b); }
Status qrxsDCTInvGetSize_32f(int len, qrxsHintCode, int* s, int* sb, int* b) { return dct_get_size<float>(len, s, sb, b); }
Status qrxsDCTFwdGetSize_64f(int len, qrxsHintCode, int* s, int* sb, int* b) { return dct_get_size<double>(len, s, sb, b); }
Status qrxsDCTInvGetSize_64f(int len, qrxsHintCode, int* s, int* sb, int* b) { return dct_get_size<double>(len, s, sb, b); }

// The id given here must equal the one the matching run function passes, or dct_run answers
// ErrIdMismatch.
Status qrxsDCTFwdInit_32f(qrxsDCTSpec** pp, int len, qrxsHintCode hint, qrxs8u* mem, qrxs8u* buf) {
    return dct_init<float>(reinterpret_cast<void**>(pp), len, hint, mem, buf, true, kDCTIdFwd32f);
}
Status qrxsDCTInvInit_32f(qrxsDCTSpec** pp, int len, qrxsHintCode hint, qrxs8u* mem, qrxs8u* buf) {
    return dct_init<float>(reinterpret_cast<void**>(pp), len, hint, mem, buf, false, kDCTIdInv32f);
}
Status qrxsDCTFwdInit_64f(qrxsDCTSpec** pp, int len, qrxsHintCode hint, qrxs8u* mem, qrxs8u* buf) {
    return dct_init<double>(reinterpret_cast<void**>(pp), len, hint, mem, buf, true, kDCTIdFwd64f);
}
Status qrxsDCTInvInit_64f(qrxsDCTSpec** pp, int len, qrxsHintCode hint, qrxs8u* mem, qrxs8u* buf) {
    return dct_init<double>(reinterpret_cast<void**>(pp), len, hint, mem, buf, false, kDCTIdInv64f);
}

}  // namespace qrxs
