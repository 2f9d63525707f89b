// Jaehne chirp: pDst[n] = magn * sin(pi n^2 / (2 len)), a tone whose frequency rises from 0
// to half the sampling rate. Every phase is formed directly, the sines come block by block
// from the vector sine, and the integer forms scale and convert a block at a time.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "elementary/vecmath.h"
#include "signal/generators.h"

namespace qrxs {

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// sin((c n) n) for the n of one block, in place in x.
void chirp_block_32f(float* x, int from, int count, float c, bool high) {
    for (int i = 0; i < count; ++i) {
        const float n = float(from + i);
        x[i] = (c * n) * n;
    }
    if (high) ownsVecSin_32f_High(x, x, count);
    else ownsVecSin_32f_Std(x, x, count);
}

void chirp_block_64f(double* x, int from, int count, double c, bool high) {
    for (int i = 0; i < count; ++i) {
        const double n = double(from + i);
        x[i] = (c * n) * n;
    }
    if (high) ownsVecSin_64f_High(x, x, count);
    else ownsVecSin_64f_Std(x, x, count);
}

// Single-precision forms: out(x, at, count) stores a block of sines.
template <class Out>
void chirp_32f(int len, bool high, Out out) {
    constexpr int kBlock = 256;
    alignas(32) float x[kBlock];
    const float c = float(kHalfPi / len);
    for (int at = 0; at < len; at += kBlock) {
        const int n = std::min(kBlock, len - at);
        chirp_block_32f(x, at, n, c, high);
        out(x, at, n);
    }
}

template <class Out>
void chirp_64f(int len, bool high, Out out) {
    constexpr int kBlock = 128;
    alignas(32) double x[kBlock];
    const double c = kHalfPi / len;
    for (int at = 0; at < len; at += kBlock) {
        const int n = std::min(kBlock, len - at);
        chirp_block_64f(x, at, n, c, high);
        out(x, at, n);
    }
}

// The unsigned forms: every sine lifted to h (1 + sin x), then converted with saturation.
template <class T, class Convert>
void chirp_lifted(T* pDst, int len, float h, Convert convert) {
    chirp_32f(len, false, [&](float* x, int at, int n) {
        for (int i = 0; i < n; ++i) x[i] = std::fma(h, x[i], h);
        convert(x, pDst + at, n, qrxsRndNear, 0);
    });
}

// The checks and the one-element chirp (sin 0) that every form shares; `fill` writes the
// chirp of len >= 2 elements. The magnitude of a signed form must not be negative.
template <class T, class Fill>
Status jaehne(T* pDst, int len, T magn, Fill fill) {
    if (pDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if constexpr (std::is_signed_v<T>)
        if (magn < 0) return qrxsErrJaehneMagn;
    if (len == 1) {
        pDst[0] = T(0);
        return Success;
    }
    fill(pDst, len, magn);
    return Success;
}

}  // namespace

Status qrxsVectorJaehne_8u(qrxs8u* pDst, int len, qrxs8u magn) {
    return jaehne(pDst, len, magn, [](qrxs8u* d, int n, qrxs8u m) {
        chirp_lifted(d, n, float(m), qrxs::qrxsConvert_32f8u_Sfs);
    });
}

Status qrxsVectorJaehne_16u(qrxs16u* pDst, int len, qrxs16u magn) {
    return jaehne(pDst, len, magn, [](qrxs16u* d, int n, qrxs16u m) {
        chirp_lifted(d, n, float(m), qrxs::qrxsConvert_32f16u_Sfs);
    });
}

Status qrxsVectorJaehne_16s(qrxs16s* pDst, int len, qrxs16s magn) {
    return jaehne(pDst, len, magn, [](qrxs16s* d, int n, qrxs16s m) {
        chirp_32f(n, false, [&](float* x, int at, int k) {
            qrxs::qrxsMulC_32f_I(float(m), x, k);
            qrxs::qrxsConvert_32f16s_Sfs(x, d + at, k, qrxsRndNear, 0);
        });
    });
}

Status qrxsVectorJaehne_32s(qrxs32s* pDst, int len, qrxs32s magn) {
    return jaehne(pDst, len, magn, [](qrxs32s* d, int n, qrxs32s m) {
        chirp_64f(n, false, [&](double* x, int at, int k) {
            qrxs::qrxsMulC_64f_I(double(m), x, k);
            qrxs::qrxsConvert_64f32s_Sfs(x, d + at, k, qrxsRndNear, 0);
        });
    });
}

Status qrxsVectorJaehne_32f(qrxs32f* pDst, int len, qrxs32f magn) {
    return jaehne(pDst, len, magn, [](qrxs32f* d, int n, qrxs32f m) {
        chirp_32f(n, true, [&](float* x, int at, int k) {
            for (int i = 0; i < k; ++i) d[at + i] = m * x[i];
        });
    });
}

Status qrxsVectorJaehne_64f(qrxs64f* pDst, int len, qrxs64f magn) {
    return jaehne(pDst, len, magn, [](qrxs64f* d, int n, qrxs64f m) {
        chirp_64f(n, true, [&](double* x, int at, int k) {
            for (int i = 0; i < k; ++i) d[at + i] = m * x[i];
        });
    });
}

}  // namespace qrxs
