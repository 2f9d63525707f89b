// The Blackman family: w(k) = (alpha+1)/2 - cos(k theta)/2 - (alpha/2) cos(2k theta),
// theta = 2 pi/(N-1), evaluated from h = cos(k theta)/2 as (alpha + 1/2 - h) - 4 alpha h^2.
// Blackman takes alpha from the caller, Std uses -0.16 and Opt -0.25/cos^2(pi/(N-1)), the
// alpha that zeroes the weights next to the ends. h comes from the three-term recurrence.
#include "elementary/vecmath.h"
#include "signal/window.h"

namespace qrxs {
namespace {

using win::Span;

// 16s and 16sc: single-precision lanes with a restart every 120 elements (56 complex elements)
// per end; the products are clamped before the conversion.
template <class T>
void blackman_16(Span<T> sp, float alpha) {
    constexpr int P = Span<T>::P;
    const double d = 1.0 / double(sp.n - 1);
    double ang[2] = {win::kTwoPi * d, (P == 1 ? win::kEightPi : win::kFourPi) * d};
    const double theta = ang[0];
    ownsVecCos_64f_Std(ang, ang, 2);
    const win::CosLanes16 r{0.5, 0.5 * ang[0], 0.5, 2.0 * ang[0], 2.0 * ang[1], theta,
                            P == 1 ? size_t(120) : size_t(56)};
    const float m4a = -4.0f * alpha, ap = alpha + 0.5f;
    const double ad = alpha;
    win::cos_lanes_16<true>(
        sp, r, [=](float h) { return m4a * h * h + (ap - h); },
        [=](float h) { return ((ad + 0.5) - double(h)) - 4.0 * ad * (double(h) * double(h)); },
        win::round_clamp16);
}

// 32f and 32fc: h in double. Up to 512 distances per end the weights of whole groups of four
// are formed in single from h rounded to single, the rest in double; longer windows form
// weights and products in double. The ends are stored as +0 afterwards.
template <class T>
void blackman_32(Span<T> sp, float alpha, double half_cos, double two_cos) {
    constexpr int P = Span<T>::P;
    const size_t m = sp.n / 2;
    const double ad = alpha;
    double hm1 = half_cos, h = 0.5;
    const auto step = [&] {
        const double next = two_cos * h - hm1;
        hm1 = h, h = next;
    };
    if (m > 512) {
        win::Weights<double, P> w;
        for (size_t k0 = 0; k0 < m; k0 += win::kChunk) {
            const size_t c = std::min(win::kChunk, m - k0);
            for (size_t i = 0; i < c; ++i, step()) w.put(i, ((ad + 0.5) - h) - 4.0 * ad * (h * h));
            sp.apply(k0, c, w.v);
        }
    } else {
        const float m4a = -4.0f * alpha, ap = alpha + 0.5f;
        const size_t whole = m / 4 * 4;
        win::Weights<float, P> w;
        for (size_t i = 0; i < whole; ++i, step()) {
            const float hf = float(h);
            w.put(i, hf * hf * m4a + (ap - hf));
        }
        sp.apply(0, whole, w.v);
        for (size_t k = whole; k < m; ++k, step()) {
            const double hf = double(float(h));
            sp.scale_pair(k, ((ad + 0.5) - hf) - 4.0 * ad * (hf * hf), [](double p) { return float(p); });
        }
    }
    sp.copy_middle();
    sp.zero_ends(0);
}

// 64f and 64fc: pairs (h(k), h(k+1)) stepped by 2cos(2 theta) with fused operations, and the
// fused weight h((-4 alpha) h - 1) + (alpha + 1/2); the ends are multiplied by it.
template <class T>
void blackman_64(Span<T> sp, double alpha) {
    constexpr int P = Span<T>::P;
    const double theta = win::kTwoPi / double(sp.n - 1);
    double c[2] = {theta, theta + theta};
    ownsVecCos_64f_High(c, c, 2);
    if (sp.n == 3) {
        sp.zero_ends(0);
        sp.copy_middle();
        return;
    }
    const double c1 = c[0], c2 = 2.0 * c[1];
    double h[4] = {0.5, 0.5 * c1, std::fma(c1, c1, -0.5), std::fma(2.0 * c1, c1, -1.5) * c1};
    const double m4a = -4.0 * alpha, ap = alpha + 0.5;
    const size_t m = sp.n / 2;
    win::Weights<double, P> w;
    for (size_t k0 = 0; k0 < m; k0 += win::kChunk) {
        const size_t n = std::min(win::kChunk, m - k0);
        for (size_t i = 0; i < n; i += 2) {
            w.put(i, std::fma(h[0], std::fma(m4a, h[0], -1.0), ap));
            if (i + 1 < n) w.put(i + 1, std::fma(h[1], std::fma(m4a, h[1], -1.0), ap));
            const double n0 = std::fma(c2, h[2], -h[0]), n1 = std::fma(c2, h[3], -h[1]);
            h[0] = h[2], h[1] = h[3], h[2] = n0, h[3] = n1;
        }
        sp.apply(k0, n, w.v);
    }
    sp.copy_middle();
}

template <class T>
Status blackman_16_checked(const T* src, T* dst, int len, float alpha) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 3) return ErrSize;
    const Span<T> sp(src, dst, len);
    if (len == 3) {
        sp.zero_ends(0);
        sp.copy_middle();
    } else {
        blackman_16(sp, alpha);
    }
    return Success;
}

template <class T>
Status blackman_32_checked(const T* src, T* dst, int len, float alpha) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 3) return ErrSize;
    const Span<T> sp(src, dst, len);
    double c = win::kTwoPi / double(len - 1);
    ownsVecCos_64f_Std(&c, &c, 1);
    if (len == 3) {
        sp.zero_ends(0);
        sp.copy_middle();
    } else {
        blackman_32(sp, alpha, 0.5 * c, 2.0 * c);
    }
    return Success;
}

template <class T>
Status blackman_64_checked(const T* src, T* dst, int len, double alpha) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 3) return ErrSize;
    blackman_64(Span<T>(src, dst, len), alpha);
    return Success;
}

// The alpha of the Opt forms, -(0.5/cos(pi/(N-1)))^2, for N >= 4.
double opt_alpha(int len, bool high) {
    double c = win::kPi / double(len - 1);
    if (high) ownsVecCos_64f_High(&c, &c, 1);
    else ownsVecCos_64f_Std(&c, &c, 1);
    const double q = 0.5 / c;
    return -(q * q);
}

constexpr float kStd32 = -0.16f;
constexpr double kStd64 = -0.16;

}  // namespace

// ---- Blackman ------------------------------------------------------------------------------

Status qrxsWinBlackman_16s(const qrxs16s* pSrc, qrxs16s* pDst, int len, float alpha) {
    return blackman_16_checked(pSrc, pDst, len, alpha);
}
Status qrxsWinBlackman_16s_I(qrxs16s* pSrcDst, int len, float alpha) {
    return blackman_16_checked(pSrcDst, pSrcDst, len, alpha);
}
Status qrxsWinBlackman_16sc(const qrxs16sc* pSrc, qrxs16sc* pDst, int len, float alpha) {
    return blackman_16_checked(pSrc, pDst, len, alpha);
}
Status qrxsWinBlackman_16sc_I(qrxs16sc* pSrcDst, int len, float alpha) {
    return blackman_16_checked(pSrcDst, pSrcDst, len, alpha);
}
// The 32f and 32fc out-of-place forms hand a call on one vector to the in-place form.
Status qrxsWinBlackman_32f(const qrxs32f* pSrc, qrxs32f* pDst, int len, float alpha) {
    if (pSrc == pDst) return qrxs::qrxsWinBlackman_32f_I(pDst, len, alpha);
    return blackman_32_checked(pSrc, pDst, len, alpha);
}
Status qrxsWinBlackman_32f_I(qrxs32f* pSrcDst, int len, float alpha) {
    return blackman_32_checked(pSrcDst, pSrcDst, len, alpha);
}
Status qrxsWinBlackman_32fc(const qrxs32fc* pSrc, qrxs32fc* pDst, int len, float alpha) {
    if (pSrc == pDst) return qrxs::qrxsWinBlackman_32fc_I(pDst, len, alpha);
    return blackman_32_checked(pSrc, pDst, len, alpha);
}
Status qrxsWinBlackman_32fc_I(qrxs32fc* pSrcDst, int len, float alpha) {
    return blackman_32_checked(pSrcDst, pSrcDst, len, alpha);
}
Status qrxsWinBlackman_64f(const qrxs64f* pSrc, qrxs64f* pDst, int len, double alpha) {
    return blackman_64_checked(pSrc, pDst, len, alpha);
}
Status qrxsWinBlackman_64f_I(qrxs64f* pSrcDst, int len, double alpha) {
    return blackman_64_checked(pSrcDst, pSrcDst, len, alpha);
}
Status qrxsWinBlackman_64fc(const qrxs64fc* pSrc, qrxs64fc* pDst, int len, double alpha) {
    return blackman_64_checked(pSrc, pDst, len, alpha);
}
Status qrxsWinBlackman_64fc_I(qrxs64fc* pSrcDst, int len, double alpha) {
    return blackman_64_checked(pSrcDst, pSrcDst, len, alpha);
}

// ---- Std and Opt: the Blackman form of the same type with a fixed or derived alpha -----------

#define QRXS_BLACKMAN_DERIVED(tag, T, A, std_alpha, high)                                          \
    Status qrxsWinBlackmanStd_##tag(const T* pSrc, T* pDst, int len) {                             \
        return qrxs::qrxsWinBlackman_##tag(pSrc, pDst, len, std_alpha);                            \
    }                                                                                              \
    Status qrxsWinBlackmanStd_##tag##_I(T* pSrcDst, int len) {                                     \
        return qrxs::qrxsWinBlackman_##tag##_I(pSrcDst, len, std_alpha);                           \
    }                                                                                              \
    Status qrxsWinBlackmanOpt_##tag(const T* pSrc, T* pDst, int len) {                             \
        if (len < 4) return ErrSize;                                                               \
        return qrxs::qrxsWinBlackman_##tag(pSrc, pDst, len, A(opt_alpha(len, high)));              \
    }                                                                                              \
    Status qrxsWinBlackmanOpt_##tag##_I(T* pSrcDst, int len) {                                     \
        if (len < 4) return ErrSize;                                                               \
        return qrxs::qrxsWinBlackman_##tag##_I(pSrcDst, len, A(opt_alpha(len, high)));             \
    }

QRXS_BLACKMAN_DERIVED(16s, qrxs16s, float, kStd32, false)
QRXS_BLACKMAN_DERIVED(16sc, qrxs16sc, float, kStd32, false)
QRXS_BLACKMAN_DERIVED(32f, qrxs32f, float, kStd32, false)
QRXS_BLACKMAN_DERIVED(32fc, qrxs32fc, float, kStd32, false)
QRXS_BLACKMAN_DERIVED(64f, qrxs64f, double, kStd64, true)
QRXS_BLACKMAN_DERIVED(64fc, qrxs64fc, double, kStd64, true)

#undef QRXS_BLACKMAN_DERIVED

}  // namespace qrxs
