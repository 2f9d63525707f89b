// DCT run functions: validation, then the plan that Init chose.
#include "transforms/dct/dct.h"

namespace qrxs {

namespace {

// Checks a call and hands it to the plan recorded in the spec. The public functions supply the
// element type, expected id, direction and fixed-length table; dct_run validates against these,
// then follows the header flags to a table call without scratch or to one of three plans that work
// in the aligned pBuffer.
template <class T, class Fixed>
Status dct_run(const T* src, T* dst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer, int id, bool fwd,
               const Fixed* fixedTab) {
    if (!pSpec || !src || !dst) return ErrNullPtr;
    // pSpec must be the pointer Init returned, which is aligned up from the caller's memory and
    // may differ from it.
    const auto* h = reinterpret_cast<const DCTSpecHeader<T>*>(pSpec);
    // A length that no Init writes for the plan (a block altered since Init) would call past
    // the fixed-length tables: the fixed plan holds 1, 2, 4 or 8, every other plan at least 1.
    const int32_t n = h->len;
    // In the power-of-two test, 8 & 7 is 0 and passes, while 6 & 5 is 4 and is refused.
    if (h->id != id || n < 1 || (h->fixedFlag && (n > 8 || (n & (n - 1)) != 0))) return ErrIdMismatch;
    if (!pBuffer && h->workSize > 0) return ErrNullPtr;
    if (h->fixedFlag) {
        fixedTab[h->len - 1](src, dst);
        return Success;
    }
    // Rounding up skips at most 63 bytes, covered by the 64 extra in the size query.
    T* w = reinterpret_cast<T*>(align_up(pBuffer, 64));
    if (h->fftFlag) return dct_fft_run(h, fwd, src, dst, w);
    if (h->chirpFlag) return dct_chirp_run(h, fwd, src, dst, w);
    // Init sets no flag for the direct plan, so it is what remains here.
    dct_direct_run(h, fwd, src, dst, w);
    return Success;
}

}  // namespace

Status qrxsDCTFwd_32f(const qrxs32f* src, qrxs32f* dst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer) {
    return dct_run<float>(src, dst, pSpec, pBuffer, kDCTIdFwd32f, true, ownsDCTFwdLenTab_32f);
}
Status qrxsDCTInv_32f(const qrxs32f* src, qrxs32f* dst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer) {
    return dct_run<float>(src, dst, pSpec, pBuffer, kDCTIdInv32f, false, ownsDCTInvLenTab_32f);
}
Status qrxsDCTFwd_64f(const qrxs64f* src, qrxs64f* dst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer) {
    return dct_run<double>(src, dst, pSpec, pBuffer, kDCTIdFwd64f, true, ownsDCTFwdLenTab_64f);
}
Status qrxsDCTInv_64f(const qrxs64f* src, qrxs64f* dst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer) {
    return dct_run<double>(src, dst, pSpec, pBuffer, kDCTIdInv64f, false, ownsDCTInvLenTab_64f);
}
// One array may be passed twice: the fixed routines and the FFT plan read all of src before they
// write dst.
Status qrxsDCTFwd_32f_I(qrxs32f* srcDst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer) {
    return qrxs::qrxsDCTFwd_32f(srcDst, srcDst, pSpec, pBuffer);
}
Status qrxsDCTInv_32f_I(qrxs32f* srcDst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer) {
    return qrxs::qrxsDCTInv_32f(srcDst, srcDst, pSpec, pBuffer);
}
Status qrxsDCTFwd_64f_I(qrxs64f* srcDst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer) {
    return qrxs::qrxsDCTFwd_64f(srcDst, srcDst, pSpec, pBuffer);
}
Status qrxsDCTInv_64f_I(qrxs64f* srcDst, const qrxsDCTSpec* pSpec, qrxs8u* pBuffer) {
    return qrxs::qrxsDCTInv_64f(srcDst, srcDst, pSpec, pBuffer);
}

}  // namespace qrxs
