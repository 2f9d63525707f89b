// The raised-cosine windows: Hamming, w(k) = 0.54 - 0.46 cos(k theta), and Hann,
// w(k) = 0.5 - 0.5 cos(k theta), theta = 2 pi/(N-1). One or two cosines per call; the other
// values of h(k) = b cos(k theta) come from the three-term recurrence
// h(k+1) = 2cos(theta) h(k) - h(k-1), or its stride-d form h(k+2d) = 2cos(d theta) h(k+d) - h(k).
#include "elementary/vecmath.h"
#include "signal/window.h"

namespace qrxs {
namespace {

using win::Span;

struct Raised {
    double a, b;
};
constexpr Raised kHamming{0.54, 0.46};
constexpr Raised kHann{0.5, 0.5};

// How the 16-bit forms divide by N-1: by a true division or by multiplying with 1/(N-1).
enum class Angle { Divide, Reciprocal };

QRXS_ALWAYS_INLINE double angle(double multiple_of_pi, int len, Angle how) {
    const double d = double(len - 1);
    return how == Angle::Divide ? multiple_of_pi / d : multiple_of_pi * (1.0 / d);
}

// 16s and 16sc: single-precision lanes with restarts; a and the seed h(0) = b are single
// constants, b cos(theta) and the restart values use b in double.
template <class T>
void raised_16(Span<T> sp, const Raised& f, Angle how) {
    constexpr int P = Span<T>::P;
    double ang[2] = {angle(win::kTwoPi, int(sp.n), how),
                     angle(P == 1 ? win::kEightPi : win::kFourPi, int(sp.n), how)};
    const double theta = ang[0];
    ownsVecCos_64f_Std(ang, ang, 2);
    const float af = float(f.a);
    const win::CosLanes16 r{f.b, f.b * ang[0], double(float(f.b)), 2.0 * ang[0], 2.0 * ang[1], theta,
                            P == 1 ? size_t(176) : size_t(88)};
    win::cos_lanes_16<false>(
        sp, r, [af](float h) { return af - h; }, [af](float h) { return double(af) - double(h); },
        win::round_sat16);
}

// 32f and 64f: two double pairs, (h(k), h(k+1)) and (h(k+2), h(k+3)), stepped by 2cos(2 theta);
// 32fc and 64fc: one double value per step. Weights a - h in double, rounded to the element
// precision; every distance goes through the vector apply.
template <class T>
void raised_float(Span<T> sp, const Raised& f, double cos1, double cos2) {
    using S = typename Span<T>::S;
    constexpr int P = Span<T>::P;
    const size_t m = sp.n / 2;
    const double two_cos = 2.0 * cos1;
    double h[4];
    h[0] = f.b;
    h[1] = two_cos * f.b - f.b * cos1;
    h[2] = two_cos * h[1] - h[0];
    h[3] = two_cos * h[2] - h[1];
    const double c2 = 2.0 * cos2;
    win::Weights<S, P> w;
    for (size_t k0 = 0; k0 < m; k0 += win::kChunk) {
        const size_t n = std::min(win::kChunk, m - k0);
        if constexpr (P == 1) {
            for (size_t i = 0; i < n; i += 2) {
                w.put(i, S(f.a - h[0]));
                if (i + 1 < n) w.put(i + 1, S(f.a - h[1]));
                const double n0 = c2 * h[2] - h[0], n1 = c2 * h[3] - h[1];
                h[0] = h[2], h[1] = h[3], h[2] = n0, h[3] = n1;
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                w.put(i, S(f.a - h[0]));
                const double next = two_cos * h[1] - h[0];
                h[0] = h[1], h[1] = next;
            }
        }
        sp.apply(k0, n, w.v);
    }
    sp.copy_middle();
}

// Hann at N = 3 in the 16s, 16sc, 32f and 32fc forms: +0 at the ends, the middle copied.
template <class T>
bool hann_three(const Raised& f, Span<T> sp) {
    if (&f != &kHann || sp.n != 3) return false;
    sp.zero_ends(0);
    sp.copy_middle();
    return true;
}

template <class T>
Status raised_16_checked(const Raised& f, Angle how, const T* src, T* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 3) return ErrSize;
    const Span<T> sp(src, dst, len);
    if (!hann_three(f, sp)) raised_16(sp, f, how);
    return Success;
}

template <class T>
Status raised_float_checked(const Raised& f, const T* src, T* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 3) return ErrSize;
    const Span<T> sp(src, dst, len);
    constexpr bool wide = std::is_same_v<win::scalar_t<T>, double>;
    if constexpr (!wide) {
        if (hann_three(f, sp)) return Success;
    }
    const double theta = win::kTwoPi / double(len - 1);
    double c[2] = {theta, win::kFourPi / double(len - 1)};
    if constexpr (wide) {
        c[0] = ownsScalarCos_64f(c[0]);
        if (Span<T>::P == 1) c[1] = ownsScalarCos_64f(c[1]);
    } else {
        ownsVecCos_64f_Std(c, c, Span<T>::P == 1 ? 2 : 1);
    }
    raised_float(sp, f, c[0], c[1]);
    return Success;
}

}  // namespace

#define QRXS_RAISED_FORMS(Name, f, how16s, how16s_i, how16sc)                                      \
    Status qrxsWin##Name##_16s(const qrxs16s* pSrc, qrxs16s* pDst, int len) {                      \
        return raised_16_checked(f, how16s, pSrc, pDst, len);                                      \
    }                                                                                              \
    Status qrxsWin##Name##_16s_I(qrxs16s* pSrcDst, int len) {                                      \
        return raised_16_checked(f, how16s_i, pSrcDst, pSrcDst, len);                              \
    }                                                                                              \
    Status qrxsWin##Name##_16sc(const qrxs16sc* pSrc, qrxs16sc* pDst, int len) {                   \
        return raised_16_checked(f, how16sc, pSrc, pDst, len);                                     \
    }                                                                                              \
    Status qrxsWin##Name##_16sc_I(qrxs16sc* pSrcDst, int len) {                                    \
        return raised_16_checked(f, how16sc, pSrcDst, pSrcDst, len);                               \
    }                                                                                              \
    Status qrxsWin##Name##_32f(const qrxs32f* pSrc, qrxs32f* pDst, int len) {                      \
        return raised_float_checked(f, pSrc, pDst, len);                                           \
    }                                                                                              \
    Status qrxsWin##Name##_32f_I(qrxs32f* pSrcDst, int len) {                                      \
        return raised_float_checked(f, pSrcDst, pSrcDst, len);                                     \
    }                                                                                              \
    Status qrxsWin##Name##_32fc(const qrxs32fc* pSrc, qrxs32fc* pDst, int len) {                   \
        return raised_float_checked(f, pSrc, pDst, len);                                           \
    }                                                                                              \
    Status qrxsWin##Name##_32fc_I(qrxs32fc* pSrcDst, int len) {                                    \
        return raised_float_checked(f, pSrcDst, pSrcDst, len);                                     \
    }                                                                                              \
    Status qrxsWin##Name##_64f(const qrxs64f* pSrc, qrxs64f* pDst, int len) {                      \
        return raised_float_checked(f, pSrc, pDst, len);                                           \
    }                                                                                              \
    Status qrxsWin##Name##_64f_I(qrxs64f* pSrcDst, int len) {                                      \
        return raised_float_checked(f, pSrcDst, pSrcDst, len);                                     \
    }                                                                                              \
    Status qrxsWin##Name##_64fc(const qrxs64fc* pSrc, qrxs64fc* pDst, int len) {                   \
        return raised_float_checked(f, pSrc, pDst, len);                                           \
    }                                                                                              \
    Status qrxsWin##Name##_64fc_I(qrxs64fc* pSrcDst, int len) {                                    \
        return raised_float_checked(f, pSrcDst, pSrcDst, len);                                     \
    }

// The Hamming 16s out-of-place form divides 2 pi and 8 pi by N-1; its in-place twin and every
// other 16-bit form multiply by 1/(N-1), except the Hamming 16sc forms, which divide.
QRXS_RAISED_FORMS(Hamming, kHamming, Angle::Divide, Angle::Reciprocal, Angle::Divide)
QRXS_RAISED_FORMS(Hann, kHann, Angle::Reciprocal, Angle::Reciprocal, Angle::Reciprocal)

#undef QRXS_RAISED_FORMS

}  // namespace qrxs
