// Hilbert transform: X = DFT(x) in CCS form written into dst, the positive frequencies doubled,
// the negative ones cleared, then the inverse complex DFT divided by N. Bin 0 and, for even N,
// bin N/2 enter once, so the real part of the result is x and the imaginary part its Hilbert
// transform. Both inner DFT specs are built with the exported DFT functions and NormFlag 2.
#include "transforms/hilbert.h"

#include <algorithm>

#include "frame/memory.h"
#include "frame/common.h"

namespace qrxs {

namespace {

constexpr int kNormInvByN = 2;

struct HilbertSizes {
    int specC, specBufC, bufC, specR, specBufR, bufR;
};

Status inner_sizes(int len, qrxsHintCode hint, HilbertSizes* z) {
    if (Status st = qrxs::qrxsDFTGetSize_C_32fc(len, kNormInvByN, hint, &z->specC, &z->specBufC, &z->bufC);
        st != Success)
        return st;
    return qrxs::qrxsDFTGetSize_R_32f(len, kNormInvByN, hint, &z->specR, &z->specBufR, &z->bufR);
}

inline int32_t largest_scratch(const HilbertSizes& z) {
    return std::max({z.specBufC, z.bufC, z.specBufR, z.bufR});
}

// The 24-byte header, 8 bytes up to the 32-byte offset, 15 bytes of alignment slack, the specs.
inline int64_t spec_bytes(const HilbertSizes& z) { return int64_t(z.specC) + z.specR + 48; }

template <class P>
inline uint32_t offset_of(const void* base, const P* p) {
    return uint32_t(reinterpret_cast<const uint8_t*>(p) - static_cast<const uint8_t*>(base));
}

}  // namespace

Status qrxsHilbertGetSize_32f32fc(int len, qrxsHintCode hint, int* pSpecSize, int* pBufferSize) {
    if (!pSpecSize || !pBufferSize) return ErrNullPtr;
    if (len < 1) return ErrSize;
    HilbertSizes z{};
    if (Status st = inner_sizes(len, hint, &z); st != Success) return st;
    const int64_t spec = spec_bytes(z), buffer = int64_t(largest_scratch(z)) + 16;
    if (spec > INT32_MAX || buffer > INT32_MAX) return ErrSizeOverflow;
    *pSpecSize = int(spec);
    *pBufferSize = int(buffer);
    return Success;
}

Status qrxsHilbertInit_32f32fc(int len, qrxsHintCode hint, qrxsHilbertSpec* pSpec, qrxs8u* pBuffer) {
    if (!pSpec || !pBuffer) return ErrNullPtr;
    if (len < 1) return ErrSize;
    auto* h = reinterpret_cast<HilbertSpec*>(pSpec);
    h->magic = 0;
    h->len = len;
    h->hint = hint;
    HilbertSizes z{};
    if (Status st = inner_sizes(len, hint, &z); st != Success) return st;
    if (spec_bytes(z) > INT32_MAX || int64_t(largest_scratch(z)) + 16 > INT32_MAX)
        return ErrSizeOverflow;
    h->bufferSize = largest_scratch(z);
    qrxs8u* complexSpec = align_up(reinterpret_cast<qrxs8u*>(pSpec), 16) + 32;
    qrxs8u* realSpec = complexSpec + z.specC;
    h->complexSpec = offset_of(h, complexSpec);
    h->realSpec = offset_of(h, realSpec);
    qrxs8u* b = align_up(pBuffer, 16);
    if (Status st = qrxs::qrxsDFTInit_C_32fc(len, kNormInvByN, hint, complexSpec, b); st != Success)
        return st;
    if (Status st = qrxs::qrxsDFTInit_R_32f(len, kNormInvByN, hint, realSpec, b); st != Success)
        return st;
    h->magic = kHilbertMagic;
    return Success;
}

Status qrxsHilbert_32f32fc(const qrxs32f* src, qrxs32fc* dst, const qrxsHilbertSpec* pSpec,
                           qrxs8u* pBuffer) {
    if (!src || !dst || !pSpec || !pBuffer) return ErrNullPtr;
    const auto* h = reinterpret_cast<const HilbertSpec*>(pSpec);
    // A length below 1 marks a block altered since Init.
    if (h->magic != kHilbertMagic || h->len < 1) return ErrIdMismatch;
    const int N = h->len;
    if (N <= 2) {
        dst[0] = qrxs32fc{src[0], 0.0f};
        if (N == 2) dst[1] = qrxs32fc{src[1], 0.0f};
        return Success;
    }
    const auto* base = reinterpret_cast<const qrxs8u*>(h);
    qrxs8u* b = align_up(pBuffer, 16);
    // dst viewed as 2N reals receives the bins 0 .. N/2 in CCS form, which are complex values.
    if (Status st = qrxs::qrxsDFTFwd_RToCCS_32f(src, reinterpret_cast<qrxs32f*>(dst), base + h->realSpec, b);
        st != Success)
        return st;
    const int c = (N + 1) / 2 - 1;
    qrxs::qrxsAdd_32fc_I(dst + 1, dst + 1, c);
    qrxs::qrxsZero_32fc(dst + N / 2 + 1, c);
    return qrxs::qrxsDFTInv_CToC_32fc(dst, dst, base + h->complexSpec, b);
}

}  // namespace qrxs
