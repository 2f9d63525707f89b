// FFT spec: size queries, Init, and the sine, bit-reversal and twiddle tables Init lays out.
#include <cmath>
#include <cstring>

#include "elementary/scalar_math.h"
#include "elementary/vecmath.h"
#include "transforms/fft/fft.h"
#include "transforms/fft/fft_large.h"

namespace qrxs {

// The start every Init shares once its order is checked: the caller's block checked, the header at
// its first 64-byte boundary cleared, the order, hint and normalisation of `flag` set.
template <class T, int kLevels>
Status fft_start_header(qrxs8u* pSpecMem, int order, int flag, int hint, FFTSpecHeader<T, kLevels>** out) {
    using Header = FFTSpecHeader<T, kLevels>;
    if (!pSpecMem) return ErrNullPtr;
    qrxs8u* base = align64_up(pSpecMem);
    Header* h = reinterpret_cast<Header*>(base);
    qrxsZero_8u(base, int(sizeof(Header)));
    h->order = order;
    h->hint = hint;
    const int64_t N = int64_t(1) << order;
    switch (flag) {
        case 8: break;
        case 1: h->fwdScaled = 1; h->scale = T(1) / T(N); break;
        case 2: h->invScaled = 1; h->scale = T(1) / T(N); break;
        case 4:
            h->fwdScaled = h->invScaled = 1;
            h->scale = T(1.0 / ownsScalarSqrt_64f(double(N)));
            break;
        default: return ErrNormFlag;
    }
    *out = h;
    return Success;
}
template Status fft_start_header(qrxs8u*, int, int, int, FFTSpec32**);
template Status fft_start_header(qrxs8u*, int, int, int, FFTSpec64**);

namespace {

constexpr int64_t ceil64(int64_t x) { return (x + 63) & ~int64_t(63); }

enum class Layout { Complex, Real };

struct Sizes {
    int64_t spec, specBuffer, buffer;
};

// Spec, spec-buffer and work sizes of a complex layout; all figures in 64 bits (they fit in 32
// up to the layout limits, but the terms on the way, 8N at order 28 say, do not).
Sizes complex_sizes(bool dbl, int n) {
    const int64_t N = int64_t(1) << n;
    const int64_t e = dbl ? 16 : 8;  // bytes per complex value
    const int midMax = dbl ? kFFTMidMax64 : kFFTMidMax32;
    const int64_t base = dbl ? 160 : 152;
    if (n <= 6) return {base, 0, 0};
    const int64_t sineBuf = n <= 10 ? 0 : ceil64(N * (dbl ? 2 : 1) + (dbl ? 8 : 4)) + 64;
    if (n <= midMax) return {ceil64(e * N + e) + ceil64(N + 4) + 192, sineBuf, e * N + 64};
    // Large orders: the chain n, n - a(n), ... down to the inner order m.
    int64_t outer = 0, work = dbl ? 32768 : 65536;
    int k = n;
    while (k > midMax) {
        int a, w;
        if (dbl) { a = k <= 21 ? 4 : 8; w = k <= 21 ? 9 : 13; }
        else { a = k <= 22 ? 4 : 8; w = k <= 22 ? 10 : 14; }
        outer += (e / 2) * (int64_t(1) << k);
        if (e * (int64_t(1) << w) > work) work = e * (int64_t(1) << w);
        k -= a;
    }
    const int64_t inner = int64_t(1) << k;
    if (e * inner > work) work = e * inner;
    const int64_t spec = ceil64(e * inner + e) + outer + (dbl ? N / 256 + 1088 : N / 1024 + 4160) + 192;
    return {spec, sineBuf, work + 64};
}

Sizes real_sizes(bool dbl, int n) {
    const int64_t N = int64_t(1) << n;
    const int64_t base = dbl ? 160 : 152;
    if (n <= 4) return {base, 0, 0};
    const int64_t T = n < 18 ? ceil64(N * (dbl ? 4 : 2)) : ceil64(8192 + N / (dbl ? 128 : 512));
    if (n <= 7) return {2 * T + 192, 0, 0};
    const Sizes c = complex_sizes(dbl, n - 1);
    const int64_t sineBuf = n <= 10 ? 0 : ceil64(N * (dbl ? 2 : 1) + (dbl ? 8 : 4)) + 64;
    return {c.spec - 192 + 2 * T + 192, sineBuf, c.buffer};
}

Status get_size(Layout layout, bool dbl, int order, int flag, int* pSpecSize, int* pSpecBufferSize,
                int* pBufferSize) {
    if (order < 0 || order > 30) return ErrFFTOrder;
    if (!pSpecSize || !pSpecBufferSize || !pBufferSize) return ErrNullPtr;
    if (flag != 1 && flag != 2 && flag != 4 && flag != 8) return ErrNormFlag;
    const int limit = layout == Layout::Complex ? (dbl ? 27 : 28) : (dbl ? 28 : 29);
    if (order > limit) return ErrFFTOrder;
    const Sizes s = layout == Layout::Complex ? complex_sizes(dbl, order) : real_sizes(dbl, order);
    *pSpecSize = int(s.spec);
    *pSpecBufferSize = int(s.specBuffer);
    *pBufferSize = int(s.buffer);
    return Success;
}

// Twiddle lookup in a quarter-wave sine table (Q = entries - 1): cos and -sin of the angle
// index a (< 3Q), each an entry or its negation.
template <class T>
inline void lookup(const T* s, int64_t Q, int64_t a, T& c, T& ms) {
    if (a <= Q) { c = s[Q - a]; ms = -s[a]; }
    else if (a <= 2 * Q) { c = -s[a - Q]; ms = -s[2 * Q - a]; }
    else { c = -s[3 * Q - a]; ms = s[a - 2 * Q]; }
}

template <class T>
T* build_twiddles(int order, const T* sinTable, int tableOrder, T* dst) {
    const int64_t N = int64_t(1) << order;
    if (N <= 8) return dst;
    const int64_t Q = int64_t(1) << (tableOrder - 2);
    T* p = dst;
    for (int s = (order % 2 == 0) ? 4 : 5; s <= order; s += 2) {
        const int64_t M = int64_t(1) << s;
        const int64_t r = int64_t(1) << (tableOrder - s);
        const int W = (sizeof(T) == 4 && s >= 5) ? 8 : 4;
        for (int64_t k0 = 0; k0 < M / 4; k0 += W) {
            for (int m = 1; m <= 3; ++m)
                for (int j = 0; j < W; ++j)
                    lookup(sinTable, Q, m * (k0 + j) * r, p[(2 * m - 2) * W + j], p[(2 * m - 1) * W + j]);
            p += 6 * W;
        }
    }
    return align64_up(reinterpret_cast<T*>(reinterpret_cast<char*>(dst) + (sizeof(T) * 2) * N));
}

template <class T>
T* build_sin_table(int order, T* dst, Status (*vsin)(const T*, T*, int), Status (*vcos)(const T*, T*, int)) {
    const int Q = 1 << (order - 2), E = 1 << (order - 3);
    const double theta = 6.283185307179586 / double(int64_t(1) << order);
    for (int i = 0; i <= E; ++i) dst[i] = T(theta * i);
    for (int i = E + 1; i <= Q; ++i) dst[i] = T(theta * (Q - i));
    vsin(dst, dst, E + 1);
    vcos(dst + E + 1, dst + E + 1, Q - E);
    return align64_up(dst + Q + 1);
}

template <class T, int kLevels>
Status init_complex(qrxsFFTSpec** ppSpec, int order, int flag, int hint, qrxs8u* pSpecMem, qrxs8u* pSpecBuffer,
                    int id) {
    constexpr bool dbl = sizeof(T) == 8;
    using Header = FFTSpecHeader<T, kLevels>;
    if (!ppSpec) return ErrNullPtr;
    if (order < 0 || order > (dbl ? 27 : 28)) return ErrFFTOrder;
    Header* h = nullptr;
    if (const Status st = fft_start_header(pSpecMem, order, flag, hint, &h); st != Success) return st;
    qrxs8u* base = reinterpret_cast<qrxs8u*>(h);
    const int64_t N = int64_t(1) << order;
    if (order > 6) {
        const T* sine;
        int tableOrder;
        if (order <= 10) {
            if constexpr (dbl) sine = ownsFFTSin1024_64f; else sine = ownsFFTSin1024_32f;
            tableOrder = 10;
        } else {
            if (!pSpecBuffer) return ErrNullPtr;
            T* st = align64_up(reinterpret_cast<T*>(pSpecBuffer));
            if constexpr (dbl) ownsFFTSinTable_64f(order, st); else ownsFFTSinTable_32f(order, st);
            sine = st;
            tableOrder = order;
        }
        if (order > (dbl ? kFFTMidMax64 : kFFTMidMax32)) {
            if constexpr (dbl) ownsFFTInitLarge_64f(h, order, sine, tableOrder, base + sizeof(Header));
            else ownsFFTInitLarge_32f(h, order, sine, tableOrder, base + sizeof(Header));
            h->id = id;
            *ppSpec = reinterpret_cast<qrxsFFTSpec*>(base);
            return Success;
        }
        int32_t* bitRev = reinterpret_cast<int32_t*>(base + sizeof(Header));
        T* tw = reinterpret_cast<T*>(ownsFFTBitRevTable(order, bitRev));
        if constexpr (dbl) ownsFFTTwiddles_64f(order, sine, tableOrder, tw);
        else ownsFFTTwiddles_32f(order, sine, tableOrder, tw);
        h->bitRevTable = bitRev;
        h->twiddles = tw;
        h->workSize = int32_t((dbl ? 16 : 8) * N);
    }
    // The id goes in last: a block whose Init stopped early never passes for a spec.
    h->id = id;
    *ppSpec = reinterpret_cast<qrxsFFTSpec*>(base);
    return Success;
}

}  // namespace

float* ownsFFTSinTable_32f(int order, float* dst) {
    return build_sin_table<float>(order, dst, ownsVecSin_32f_High, ownsVecCos_32f_High);
}
double* ownsFFTSinTable_64f(int order, double* dst) {
    return build_sin_table<double>(order, dst, ownsVecSin_64f_High, ownsVecCos_64f_High);
}

int32_t* ownsFFTBitRevTable(int order, int32_t* dst) {
    if (order < 2) return dst;
    const int Q = 1 << (order - 2);
    int j = 0;
    for (int i = 1; i < Q; ++i) {
        int m = Q / 2;
        while (m >= 1 && m <= j) { j -= m; m /= 2; }
        j += m;
        dst[i] = 2 * j;
    }
    dst[0] = 0;
    dst[Q] = 0;
    return align64_up(dst + Q + 1);
}

float* ownsFFTTwiddles_32f(int order, const float* sinTable, int tableOrder, float* dst) {
    return build_twiddles(order, sinTable, tableOrder, dst);
}
double* ownsFFTTwiddles_64f(int order, const double* sinTable, int tableOrder, double* dst) {
    return build_twiddles(order, sinTable, tableOrder, dst);
}

#define QRXS_FFT_GETSIZE(name, layout, dbl)                                                        \
    Status name(int order, int flag, qrxsHintCode, int* pSpecSize, int* pSpecBufferSize,          \
                int* pBufferSize) {                                                                \
        return get_size(layout, dbl, order, flag, pSpecSize, pSpecBufferSize, pBufferSize);       \
    }
QRXS_FFT_GETSIZE(qrxsFFTGetSize_C_32fc, Layout::Complex, false)
QRXS_FFT_GETSIZE(qrxsFFTGetSize_C_32f, Layout::Complex, false)
QRXS_FFT_GETSIZE(qrxsFFTGetSize_C_64fc, Layout::Complex, true)
QRXS_FFT_GETSIZE(qrxsFFTGetSize_C_64f, Layout::Complex, true)
QRXS_FFT_GETSIZE(qrxsFFTGetSize_R_32f, Layout::Real, false)
QRXS_FFT_GETSIZE(qrxsFFTGetSize_R_64f, Layout::Real, true)
#undef QRXS_FFT_GETSIZE

Status qrxsFFTInit_C_32fc(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint, qrxs8u* pSpecMem,
                          qrxs8u* pSpecBuffer) {
    return init_complex<float, 3>(ppSpec, order, flag, hint, pSpecMem, pSpecBuffer, kFFTIdC32fc);
}
Status qrxsFFTInit_C_32f(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint, qrxs8u* pSpecMem,
                         qrxs8u* pSpecBuffer) {
    return init_complex<float, 3>(ppSpec, order, flag, hint, pSpecMem, pSpecBuffer, kFFTIdC32f);
}
Status qrxsFFTInit_C_64fc(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint, qrxs8u* pSpecMem,
                          qrxs8u* pSpecBuffer) {
    return init_complex<double, 4>(ppSpec, order, flag, hint, pSpecMem, pSpecBuffer, kFFTIdC64fc);
}
Status qrxsFFTInit_C_64f(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint, qrxs8u* pSpecMem,
                         qrxs8u* pSpecBuffer) {
    return init_complex<double, 4>(ppSpec, order, flag, hint, pSpecMem, pSpecBuffer, kFFTIdC64f);
}

}  // namespace qrxs
