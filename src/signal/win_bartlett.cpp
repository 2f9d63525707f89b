// The Bartlett (triangular) window: w(k) = k * 2/(N-1) for the distance k from the nearer end,
// zero at both ends; the middle element of an odd length is copied.
#include "signal/window.h"

namespace qrxs {
namespace {

using win::Span;

// 16s and 16sc. The weights run in four single-precision lanes that each add a constant step
// per group, so that a weight costs one addition and both ends get identical weights: lane j of
// 16s starts at j*s and adds 4s; 16sc keeps two pairs, (0, s) and that plus 2s, each pair
// advancing by 2s past the other. The up to three elements per end nearest the middle carry
// the next front lane value on in double precision, one at a time.
template <class T>
void bartlett_16(Span<T> sp, float s) {
    constexpr int P = Span<T>::P;
    const size_t m = sp.n / 2;
    float lane[4];
    if constexpr (P == 1) {
        for (int j = 0; j < 4; ++j) lane[j] = float(j) * s;
    } else {
        lane[0] = 0.0f, lane[1] = s;
        lane[2] = lane[0] + 2.0f * s, lane[3] = lane[1] + 2.0f * s;
    }
    const float s2 = 2.0f * s, s4 = 4.0f * s;
    win::Weights<float, P> w;
    const size_t whole = m / 4 * 4;
    for (size_t k0 = 0; k0 < whole; k0 += win::kChunk) {
        const size_t c = std::min(win::kChunk, whole - k0);
        for (size_t i = 0; i < c; i += 4) {
            for (int j = 0; j < 4; ++j) w.put(i + j, lane[j]);
            if constexpr (P == 1) {
                for (int j = 0; j < 4; ++j) lane[j] = lane[j] + s4;
            } else {
                lane[0] = lane[2] + s2, lane[1] = lane[3] + s2;
                lane[2] = lane[0] + s2, lane[3] = lane[1] + s2;
            }
        }
        sp.apply(k0, c, w.v);
    }
    double wd = lane[0];
    for (size_t k = whole; k < m; ++k) {
        sp.scale_pair(k, wd, win::round_sat16);
        wd += double(s);
    }
    sp.copy_middle();
}

// 32f, 32fc, 64f, 64fc: the slope in the element precision and the weight of distance k as
// k times it, rounded once (a running sum would drift by many units on long windows); the
// ends are stored as +0.
template <class T>
void bartlett_float(Span<T> sp) {
    using S = typename Span<T>::S;
    constexpr int P = Span<T>::P;
    const S s = S(2) / S(sp.n - 1);
    sp.zero_ends(0);
    const size_t m = sp.n / 2;
    win::Weights<S, P> w;
    for (size_t k0 = 1; k0 < m; k0 += win::kChunk) {
        const size_t c = std::min(win::kChunk, m - k0);
        for (size_t i = 0; i < c; ++i) w.put(i, S(double(k0 + i) * double(s)));
        sp.apply(k0, c, w.v);
    }
    sp.copy_middle();
}

template <class T>
Status bartlett_16_checked(const T* src, T* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 3) return ErrSize;
    const Span<T> sp(src, dst, len);
    const float s = float(2.0 / double(len - 1));
    if (len == 3) {
        sp.zero_ends(0);
        sp.copy_middle();
        return Success;
    }
    bartlett_16(sp, s);
    return Success;
}

template <class T>
Status bartlett_float_checked(const T* src, T* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 3) return ErrSize;
    bartlett_float(Span<T>(src, dst, len));
    return Success;
}

}  // namespace

Status qrxsWinBartlett_16s(const qrxs16s* pSrc, qrxs16s* pDst, int len) {
    return bartlett_16_checked(pSrc, pDst, len);
}
Status qrxsWinBartlett_16s_I(qrxs16s* pSrcDst, int len) { return bartlett_16_checked(pSrcDst, pSrcDst, len); }
Status qrxsWinBartlett_16sc(const qrxs16sc* pSrc, qrxs16sc* pDst, int len) {
    return bartlett_16_checked(pSrc, pDst, len);
}
Status qrxsWinBartlett_16sc_I(qrxs16sc* pSrcDst, int len) { return bartlett_16_checked(pSrcDst, pSrcDst, len); }

// The 32f, 32fc and 64f out-of-place forms hand a call on one vector to the in-place form.
Status qrxsWinBartlett_32f(const qrxs32f* pSrc, qrxs32f* pDst, int len) {
    if (pSrc == pDst) return qrxs::qrxsWinBartlett_32f_I(pDst, len);
    return bartlett_float_checked(pSrc, pDst, len);
}
Status qrxsWinBartlett_32f_I(qrxs32f* pSrcDst, int len) { return bartlett_float_checked(pSrcDst, pSrcDst, len); }
Status qrxsWinBartlett_32fc(const qrxs32fc* pSrc, qrxs32fc* pDst, int len) {
    if (pSrc == pDst) return qrxs::qrxsWinBartlett_32fc_I(pDst, len);
    return bartlett_float_checked(pSrc, pDst, len);
}
Status qrxsWinBartlett_32fc_I(qrxs32fc* pSrcDst, int len) {
    return bartlett_float_checked(pSrcDst, pSrcDst, len);
}
Status qrxsWinBartlett_64f(const qrxs64f* pSrc, qrxs64f* pDst, int len) {
    if (pSrc == pDst) return qrxs::qrxsWinBartlett_64f_I(pDst, len);
    return bartlett_float_checked(pSrc, pDst, len);
}
Status qrxsWinBartlett_64f_I(qrxs64f* pSrcDst, int len) { return bartlett_float_checked(pSrcDst, pSrcDst, len); }
Status qrxsWinBartlett_64fc(const qrxs64fc* pSrc, qrxs64fc* pDst, int len) {
    return bartlett_float_checked(pSrc, pDst, len);
}
Status qrxsWinBartlett_64fc_I(qrxs64fc* pSrcDst, int len) {
    return bartlett_float_checked(pSrcDst, pSrcDst, len);
}

}  // namespace qrxs
