// Phases atan2(im, re) of floating data and the conversions between Cartesian and polar
// forms, on the vector-math entries. The interleaved forms split or join through call-local
// buffers of a fixed number of elements, so nothing is allocated.
#include <algorithm>

#include "arith/cplx.h"
#include "elementary/vecmath.h"

namespace qrxs {

namespace {

// 128 floats fill 512 bytes, as do the 64 doubles of the constant below, so a call that declares
// two block buffers uses 1 KiB of stack for them whatever len is.
constexpr int kBlock32 = 128;
constexpr int kBlock64 = 64;

}  // namespace

// The imaginary part goes first because the entry takes its arguments in atan2(y, x) order. Its
// status is handed back unchanged, so this wrapper adds no checks of its own.
Status qrxsPhase_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dst, int len) {
    return ownsVecArctan2_32f_Std(srcIm, srcRe, dst, len);
}
Status qrxsPhase_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dst, int len) {
    return ownsVecArctan2_64f_Std(srcIm, srcRe, dst, len);
}

// The arctangent entry wants the parts in separate arrays, so each block is split into re and im
// first. The status of the block calls is not kept: once the arguments pass the checks, the result
// is Success.
Status qrxsPhase_32fc(const qrxs32fc* src, qrxs32f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    alignas(32) float re[kBlock32], im[kBlock32];
    for (int at = 0; at < len; at += kBlock32) {
        // The last block may be short: len = 300 gives blocks of 128, 128 and 44.
        const int n = std::min(kBlock32, len - at);
        split_parts_32fc(src + at, re, im, size_t(n));
        ownsVecArctan2_32f_Std(im, re, dst + at, n);
    }
    return Success;
}
Status qrxsPhase_64fc(const qrxs64fc* src, qrxs64f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    alignas(32) double re[kBlock64], im[kBlock64];
    for (int at = 0; at < len; at += kBlock64) {
        const int n = std::min(kBlock64, len - at);
        // The same routine extracts either part; the starting address, at the first re or the
        // first im, decides which one.
        ownsCplxPart_64fc(&src[at].re, re, n);
        ownsCplxPart_64fc(&src[at].im, im, n);
        ownsVecArctan2_64f_Std(im, re, dst + at, n);
    }
    return Success;
}

// Magnitude and phase: every pointer and the length are checked before either output is
// written, so a failing call writes nothing.
Status qrxsCartToPolar_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dstMag, qrxs32f* dstPhase, int len) {
    if (any_null(srcRe, srcIm, dstMag, dstPhase)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The sources are read again for the phases after dstMag has been filled, so dstMag must not
    // overlap srcRe or srcIm.
    const Status m = qrxsMagnitude_32f(srcRe, srcIm, dstMag, len);
    const Status p = qrxsPhase_32f(srcRe, srcIm, dstPhase, len);
    // Both steps run even if the first reports a problem; when both do, the magnitude's status is
    // the one returned.
    return m != Success ? m : p;
}
Status qrxsCartToPolar_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dstMag, qrxs64f* dstPhase, int len) {
    if (any_null(srcRe, srcIm, dstMag, dstPhase)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const Status m = qrxsMagnitude_64f(srcRe, srcIm, dstMag, len);
    const Status p = qrxsPhase_64f(srcRe, srcIm, dstPhase, len);
    return m != Success ? m : p;
}
Status qrxsCartToPolar_32fc(const qrxs32fc* src, qrxs32f* dstMag, qrxs32f* dstPhase, int len) {
    if (any_null(src, dstMag, dstPhase)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // src is read in full twice, first for magnitudes and then for phases, so dstMag must not
    // overlap it.
    const Status m = qrxs::qrxsMagnitude_32fc(src, dstMag, len);
    const Status p = qrxs::qrxsPhase_32fc(src, dstPhase, len);
    return m != Success ? m : p;
}
Status qrxsCartToPolar_64fc(const qrxs64fc* src, qrxs64f* dstMag, qrxs64f* dstPhase, int len) {
    if (any_null(src, dstMag, dstPhase)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const Status m = qrxs::qrxsMagnitude_64fc(src, dstMag, len);
    const Status p = qrxs::qrxsPhase_64fc(src, dstPhase, len);
    return m != Success ? m : p;
}

// re = mag * cos(phase), im = mag * sin(phase). Domain warnings of the sine and cosine (an
// infinite phase) are dropped: those elements carry the NaN the entry produced.
Status qrxsPolarToCart_32f(const qrxs32f* srcMag, const qrxs32f* srcPhase, qrxs32f* dstRe, qrxs32f* dstIm, int len) {
    if (any_null(srcMag, srcPhase, dstRe, dstIm)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The outputs double as workspace: sines land in dstIm and cosines in dstRe, then both are
    // multiplied in place. srcMag is read only after that, so it must not overlap either output.
    ownsVecSinCos_32f_Std(srcPhase, dstIm, dstRe, len);
    qrxsMul_32f_I(srcMag, dstRe, len);
    qrxsMul_32f_I(srcMag, dstIm, len);
    return Success;
}
Status qrxsPolarToCart_64f(const qrxs64f* srcMag, const qrxs64f* srcPhase, qrxs64f* dstRe, qrxs64f* dstIm, int len) {
    if (any_null(srcMag, srcPhase, dstRe, dstIm)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // Sine comes before cosine in the argument list, hence dstIm ahead of dstRe; swapping them
    // would exchange the two parts.
    ownsVecSinCos_64f_Std(srcPhase, dstIm, dstRe, len);
    qrxsMul_64f_I(srcMag, dstRe, len);
    qrxsMul_64f_I(srcMag, dstIm, len);
    return Success;
}
Status qrxsPolarToCart_32fc(const qrxs32f* srcMag, const qrxs32f* srcPhase, qrxs32fc* dst, int len) {
    if (any_null(dst, srcMag, srcPhase)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The products need contiguous sines and cosines while dst is interleaved, so both are built
    // here and joined last. An output element is twice as wide as an input element, so writing a
    // block over srcMag or srcPhase would destroy values of later blocks.
    alignas(32) float s[kBlock32], c[kBlock32];
    for (int at = 0; at < len; at += kBlock32) {
        const int n = std::min(kBlock32, len - at);
        ownsVecSinCos_32f_Std(srcPhase + at, s, c, n);
        qrxsMul_32f_I(srcMag + at, s, n);
        qrxsMul_32f_I(srcMag + at, c, n);
        // The cosine product is passed first and becomes the real part: magnitude 2 with phase 0
        // gives c = 2, s = 0, stored as (2, 0).
        ownsRealToCplx_32f(c, s, dst + at, n);
    }
    return Success;
}
Status qrxsPolarToCart_64fc(const qrxs64f* srcMag, const qrxs64f* srcPhase, qrxs64fc* dst, int len) {
    if (any_null(dst, srcMag, srcPhase)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    alignas(32) double s[kBlock64], c[kBlock64];
    for (int at = 0; at < len; at += kBlock64) {
        // With len = 150 the blocks hold 64, 64 and 22 elements, so n stays within the buffers and
        // is at least 1.
        const int n = std::min(kBlock64, len - at);
        ownsVecSinCos_64f_Std(srcPhase + at, s, c, n);
        qrxsMul_64f_I(srcMag + at, s, n);
        qrxsMul_64f_I(srcMag + at, c, n);
        ownsRealToCplx_64f(c, s, dst + at, n);
    }
    return Success;
}

}  // namespace qrxs
