// Complex FFT run functions: validation, the order tables up to 64 points, the mid-order
// drivers with one scaling pass after them, the large-order drivers (which scale inside).
#include "transforms/codelets/codelets.h"
#include "transforms/fft/fft.h"
#include "transforms/fft/fft_large.h"
#include "transforms/scale.h"

namespace qrxs {

namespace {

template <class H>
inline const H* header(const qrxsFFTSpec* pSpec) {
    return reinterpret_cast<const H*>(pSpec);
}

template <class H>
inline void* work_area(const H* h, qrxs8u* pBuffer) {
    return h->workSize > 0 ? align64_up(pBuffer) : nullptr;
}

// The mid-order run with its scaling pass, out of line: the unscaled run then keeps nothing
// across its call of the driver and saves no registers.
template <class C, class H, class Mid>
[[gnu::noinline]] Status run_interleaved_mid_scaled(const C* src, C* dst, const H* h, qrxs8u* pBuffer, Mid mid) {
    using T = decltype(H::scale);
    const int N = 1 << h->order;
    mid(src, dst, N, h->twiddles, h->bitRevTable, static_cast<T*>(work_area(h, pBuffer)));
    scale_in_place(h->scale, reinterpret_cast<T*>(dst), 2 * N);
    return Success;
}

// Orders 7 and up (but 7 to 10 unscaled, which jump to their lane runs), out of line: the small
// orders' path then saves no registers and the larger ones reach their driver by a jump. (The
// scaled run apart: 9 instructions fewer an unscaled call and no register saved, 32fc orders 7
// and 8 0.5-2 % faster.)
template <bool Inv, class C, class H, class Mid, class Large>
[[gnu::noinline]] Status run_interleaved_mid(const C* src, C* dst, const H* h, qrxs8u* pBuffer, Mid mid, Large large) {
    using T = decltype(H::scale);
    const int order = h->order;
    const bool scaled = (Inv ? h->invScaled : h->fwdScaled) != 0;
    if (order > (sizeof(T) == 8 ? kFFTMidMax64 : kFFTMidMax32)) {
        large(h, src, dst, order, static_cast<qrxs8u*>(work_area(h, pBuffer)));
        return Success;
    }
    if (scaled) return run_interleaved_mid_scaled(src, dst, h, pBuffer, mid);
    mid(src, dst, 1 << order, h->twiddles, h->bitRevTable, static_cast<T*>(work_area(h, pBuffer)));
    return Success;
}

template <bool Inv, bool InPlace, class C, class H, class Tab, class TabScaled, class Lanes, class Mid, class Large>
inline Status run_interleaved(const C* src, C* dst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer, int id,
                              const Tab* tab, const TabScaled* tabScaled, const Lanes* lanes, Mid mid, Large large) {
    if (!pSpec) return ErrNullPtr;
    const H* h = header<H>(pSpec);
    if (h->id != id || !fft_order_in_range(h->order, kFFTMaxComplexOrder<decltype(H::scale)>)) return ErrIdMismatch;
    if (!src || !dst) return ErrNullPtr;
    if (!pBuffer && h->workSize > 0) return ErrNullPtr;
    const int order = h->order;
    if (order > 6) [[unlikely]] {  // (off the straight path, which the small orders take)
        // Orders 7 to 10 unscaled: a jump to the run of the order with the arguments as they came
        // (64fc order 8: 31 instructions from the public function to the routine, 58 before;
        // 1-2 % faster, within the noise of paired runs).
        if (order <= 10 && (Inv ? h->invScaled : h->fwdScaled) == 0) return lanes[order - 7](src, dst, pSpec, pBuffer);
        return run_interleaved_mid<Inv>(src, dst, h, pBuffer, mid, large);
    }
    // The codelet returns Success: the run ends in a jump to it (a call and a return fewer,
    // 5-20 % at orders 0-3), the unscaled one on the straight path (a taken branch fewer, up
    // to 10 %). A tree of compares with direct calls in place of the table lost 15-20 %.
    if ((Inv ? h->invScaled : h->fwdScaled) == 0) [[likely]] {
        if (InPlace && order == 0) return Success;  // one point in place: nothing to do
        return tab[order](src, dst);
    }
    return tabScaled[order](src, dst, h->scale);
}

template <bool Inv, class T, class H, class Mid, class Large>
[[gnu::noinline]] Status run_split_mid(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, const H* h, qrxs8u* pBuffer,
                                       Mid mid, Large large) {
    const int order = h->order;
    const bool scaled = (Inv ? h->invScaled : h->fwdScaled) != 0;
    if (order > (sizeof(T) == 8 ? kFFTMidMax64 : kFFTMidMax32)) {
        large(h, srcRe, srcIm, dstRe, dstIm, order, static_cast<qrxs8u*>(work_area(h, pBuffer)));
        return Success;
    }
    const int N = 1 << order;
    mid(srcRe, srcIm, dstRe, dstIm, N, h->twiddles, h->bitRevTable, static_cast<T*>(work_area(h, pBuffer)));
    if (scaled) {
        scale_in_place(h->scale, dstRe, N);
        scale_in_place(h->scale, dstIm, N);
    }
    return Success;
}

template <bool Inv, bool InPlace, class T, class H, class Tab, class TabScaled, class Mid, class Large>
inline Status run_split(const T* srcRe, const T* srcIm, T* dstRe, T* dstIm, const qrxsFFTSpec* pSpec,
                        qrxs8u* pBuffer, int id, const Tab* tab, const TabScaled* tabScaled, Mid mid, Large large) {
    if (!pSpec) return ErrNullPtr;
    const H* h = header<H>(pSpec);
    if (h->id != id || !fft_order_in_range(h->order, kFFTMaxComplexOrder<T>)) return ErrIdMismatch;
    if (!srcRe || !srcIm || !dstRe || !dstIm) return ErrNullPtr;
    if (!pBuffer && h->workSize > 0) return ErrNullPtr;
    const int order = h->order;
    if (order > 6) return run_split_mid<Inv>(srcRe, srcIm, dstRe, dstIm, h, pBuffer, mid, large);
    // The codelet returns Success: the run ends in a jump to it.
    if ((Inv ? h->invScaled : h->fwdScaled) == 0) [[likely]] {
        if (InPlace && order == 0) return Success;  // one point in place: nothing to do
        return tab[order](srcRe, srcIm, dstRe, dstIm);
    }
    return tabScaled[order](srcRe, srcIm, dstRe, dstIm, h->scale);
}

// The runs of each direction, precision and layout, for the out-of-place and the in-place
// entries alike (inlined into both: a tail call from the in-place entry cost the smallest orders,
// a few dozen instructions, 5-8 %, in the split layout 5-10 %).
template <bool InPlace>
inline Status fwd_32fc(const qrxs32fc* src, qrxs32fc* dst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    return run_interleaved<false, InPlace, qrxs32fc, FFTSpec32>(
        src, dst, pSpec, pBuffer, kFFTIdC32fc, ownsFFTFwdOrderTab_CToC_32fc, ownsFFTFwdOrderTabScaled_CToC_32fc,
        ownsFFTFwdLaneRuns_32fc, ownsFFTFwdMidLanes_32fc, ownsFFTFwdLarge_32fc);
}
template <bool InPlace>
inline Status fwd_64fc(const qrxs64fc* src, qrxs64fc* dst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    return run_interleaved<false, InPlace, qrxs64fc, FFTSpec64>(
        src, dst, pSpec, pBuffer, kFFTIdC64fc, ownsFFTFwdOrderTab_CToC_64fc, ownsFFTFwdOrderTabScaled_CToC_64fc,
        ownsFFTFwdLaneRuns_64fc, ownsFFTFwdMidLanes_64fc, ownsFFTFwdLarge_64fc);
}
template <bool InPlace>
inline Status inv_32fc(const qrxs32fc* src, qrxs32fc* dst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    return run_interleaved<true, InPlace, qrxs32fc, FFTSpec32>(
        src, dst, pSpec, pBuffer, kFFTIdC32fc, ownsFFTInvOrderTab_CToC_32fc, ownsFFTInvOrderTabScaled_CToC_32fc,
        ownsFFTInvLaneRuns_32fc, ownsFFTInvMidLanes_32fc, ownsFFTInvLarge_32fc);
}
template <bool InPlace>
inline Status inv_64fc(const qrxs64fc* src, qrxs64fc* dst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    return run_interleaved<true, InPlace, qrxs64fc, FFTSpec64>(
        src, dst, pSpec, pBuffer, kFFTIdC64fc, ownsFFTInvOrderTab_CToC_64fc, ownsFFTInvOrderTabScaled_CToC_64fc,
        ownsFFTInvLaneRuns_64fc, ownsFFTInvMidLanes_64fc, ownsFFTInvLarge_64fc);
}
template <bool InPlace>
inline Status fwd_32f(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm, const qrxsFFTSpec* pSpec,
                      qrxs8u* pBuffer) {
    return run_split<false, InPlace, float, FFTSpec32>(
        srcRe, srcIm, dstRe, dstIm, pSpec, pBuffer, kFFTIdC32f, ownsFFTFwdOrderTab_CToC_32f,
        ownsFFTFwdOrderTabScaled_CToC_32f, ownsFFTFwdMid_C_32f, ownsFFTFwdLarge_C_32f);
}
template <bool InPlace>
inline Status inv_32f(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm, const qrxsFFTSpec* pSpec,
                      qrxs8u* pBuffer) {
    return run_split<true, InPlace, float, FFTSpec32>(
        srcRe, srcIm, dstRe, dstIm, pSpec, pBuffer, kFFTIdC32f, ownsFFTInvOrderTab_CToC_32f,
        ownsFFTInvOrderTabScaled_CToC_32f, ownsFFTInvMid_C_32f, ownsFFTInvLarge_C_32f);
}
template <bool InPlace>
inline Status fwd_64f(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm, const qrxsFFTSpec* pSpec,
                      qrxs8u* pBuffer) {
    return run_split<false, InPlace, double, FFTSpec64>(
        srcRe, srcIm, dstRe, dstIm, pSpec, pBuffer, kFFTIdC64f, ownsFFTFwdOrderTab_CToC_64f,
        ownsFFTFwdOrderTabScaled_CToC_64f, ownsFFTFwdMid_C_64f, ownsFFTFwdLarge_C_64f);
}
template <bool InPlace>
inline Status inv_64f(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm, const qrxsFFTSpec* pSpec,
                      qrxs8u* pBuffer) {
    return run_split<true, InPlace, double, FFTSpec64>(
        srcRe, srcIm, dstRe, dstIm, pSpec, pBuffer, kFFTIdC64f, ownsFFTInvOrderTab_CToC_64f,
        ownsFFTInvOrderTabScaled_CToC_64f, ownsFFTInvMid_C_64f, ownsFFTInvLarge_C_64f);
}

}  // namespace

// The interleaved entries start on a 64-byte line, so that the checks and the jump of the small
// orders take the same fetch blocks whatever code comes before them. (With the lane runs added
// and the entries where the linker put them, 15 of the 64 forms of orders 1 to 8 ran 5-11 %
// slower in paired runs with the same instructions; aligned to 32 bytes 9; to 64 bytes 2, the
// 32fc order-3 codelets, 3-5 %, which the raised section alignment moved by 32 bytes; to 128
// bytes 1, the same.)
#define QRXS_FFT_ENTRY [[gnu::aligned(64)]]

QRXS_FFT_ENTRY Status qrxsFFTFwd_CToC_32fc(const qrxs32fc* src, qrxs32fc* dst, const qrxsFFTSpec* pSpec,
                                           qrxs8u* pBuffer) {
    return fwd_32fc<false>(src, dst, pSpec, pBuffer);
}
QRXS_FFT_ENTRY Status qrxsFFTInv_CToC_32fc(const qrxs32fc* src, qrxs32fc* dst, const qrxsFFTSpec* pSpec,
                                           qrxs8u* pBuffer) {
    return inv_32fc<false>(src, dst, pSpec, pBuffer);
}
QRXS_FFT_ENTRY Status qrxsFFTFwd_CToC_64fc(const qrxs64fc* src, qrxs64fc* dst, const qrxsFFTSpec* pSpec,
                                           qrxs8u* pBuffer) {
    return fwd_64fc<false>(src, dst, pSpec, pBuffer);
}
QRXS_FFT_ENTRY Status qrxsFFTInv_CToC_64fc(const qrxs64fc* src, qrxs64fc* dst, const qrxsFFTSpec* pSpec,
                                           qrxs8u* pBuffer) {
    return inv_64fc<false>(src, dst, pSpec, pBuffer);
}
Status qrxsFFTFwd_CToC_32f(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm, const qrxsFFTSpec* pSpec,
                           qrxs8u* pBuffer) {
    return fwd_32f<false>(srcRe, srcIm, dstRe, dstIm, pSpec, pBuffer);
}
Status qrxsFFTInv_CToC_32f(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm, const qrxsFFTSpec* pSpec,
                           qrxs8u* pBuffer) {
    return inv_32f<false>(srcRe, srcIm, dstRe, dstIm, pSpec, pBuffer);
}
Status qrxsFFTFwd_CToC_64f(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm,
                           const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    return fwd_64f<false>(srcRe, srcIm, dstRe, dstIm, pSpec, pBuffer);
}
Status qrxsFFTInv_CToC_64f(const double* srcRe, const double* srcIm, double* dstRe, double* dstIm,
                           const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    return inv_64f<false>(srcRe, srcIm, dstRe, dstIm, pSpec, pBuffer);
}

QRXS_FFT_ENTRY Status qrxsFFTFwd_CToC_32fc_I(qrxs32fc* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    return fwd_32fc<true>(srcDst, srcDst, pSpec, pBuffer);
}
QRXS_FFT_ENTRY Status qrxsFFTInv_CToC_32fc_I(qrxs32fc* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    return inv_32fc<true>(srcDst, srcDst, pSpec, pBuffer);
}
QRXS_FFT_ENTRY Status qrxsFFTFwd_CToC_64fc_I(qrxs64fc* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    return fwd_64fc<true>(srcDst, srcDst, pSpec, pBuffer);
}
QRXS_FFT_ENTRY Status qrxsFFTInv_CToC_64fc_I(qrxs64fc* srcDst, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    return inv_64fc<true>(srcDst, srcDst, pSpec, pBuffer);
}
Status qrxsFFTFwd_CToC_32f_I(float* re, float* im, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    return fwd_32f<true>(re, im, re, im, pSpec, pBuffer);
}
Status qrxsFFTInv_CToC_32f_I(float* re, float* im, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    return inv_32f<true>(re, im, re, im, pSpec, pBuffer);
}
Status qrxsFFTFwd_CToC_64f_I(double* re, double* im, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    return fwd_64f<true>(re, im, re, im, pSpec, pBuffer);
}
Status qrxsFFTInv_CToC_64f_I(double* re, double* im, const qrxsFFTSpec* pSpec, qrxs8u* pBuffer) {
    return inv_64f<true>(re, im, re, im, pSpec, pBuffer);
}

#undef QRXS_FFT_ENTRY

}  // namespace qrxs
