// Shared pieces of the real FFT suites: the two real kinds behind one interface, the three
// spectrum layouts, and a long-double reference of the real transform and its inverse.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "fft_support.h"
#include "qrxs.h"

namespace fft_real_test {

using fft_test::cld;

enum Layout { CCS = 0, Pack = 1, Perm = 2 };
inline const char* layout_name(int l) { return l == CCS ? "CCS" : l == Pack ? "Pack" : "Perm"; }

// Values a layout holds for N points.
inline std::size_t layout_len(int l, std::size_t N) { return l == CCS ? (N == 1 ? 2 : N + 2) : N; }

template <class T>
struct RKind {
    using E = T;
    static constexpr bool dbl = sizeof(T) == 8;
    static constexpr int maxOrder = dbl ? 18 : 19;
    using Run = qrxsStatus (*)(const T*, T*, const qrxsFFTSpec*, qrxs8u*);
    using RunI = qrxsStatus (*)(T*, const qrxsFFTSpec*, qrxs8u*);

    static qrxsStatus get_size(int order, int flag, int* a, int* b, int* c) {
        if constexpr (dbl) return qrxsFFTGetSize_R_64f(order, flag, qrxsAlgHintNone, a, b, c);
        else return qrxsFFTGetSize_R_32f(order, flag, qrxsAlgHintNone, a, b, c);
    }
    static qrxsStatus init(qrxsFFTSpec** pp, int order, int flag, qrxs8u* mem, qrxs8u* buf) {
        if constexpr (dbl) return qrxsFFTInit_R_64f(pp, order, flag, qrxsAlgHintNone, mem, buf);
        else return qrxsFFTInit_R_32f(pp, order, flag, qrxsAlgHintNone, mem, buf);
    }
    static Run fwd(int l) {
        if constexpr (dbl) {
            constexpr Run t[] = {qrxsFFTFwd_RToCCS_64f, qrxsFFTFwd_RToPack_64f, qrxsFFTFwd_RToPerm_64f};
            return t[l];
        } else {
            constexpr Run t[] = {qrxsFFTFwd_RToCCS_32f, qrxsFFTFwd_RToPack_32f, qrxsFFTFwd_RToPerm_32f};
            return t[l];
        }
    }
    static Run inv(int l) {
        if constexpr (dbl) {
            constexpr Run t[] = {qrxsFFTInv_CCSToR_64f, qrxsFFTInv_PackToR_64f, qrxsFFTInv_PermToR_64f};
            return t[l];
        } else {
            constexpr Run t[] = {qrxsFFTInv_CCSToR_32f, qrxsFFTInv_PackToR_32f, qrxsFFTInv_PermToR_32f};
            return t[l];
        }
    }
    static RunI fwd_i(int l) {
        if constexpr (dbl) {
            constexpr RunI t[] = {qrxsFFTFwd_RToCCS_64f_I, qrxsFFTFwd_RToPack_64f_I, qrxsFFTFwd_RToPerm_64f_I};
            return t[l];
        } else {
            constexpr RunI t[] = {qrxsFFTFwd_RToCCS_32f_I, qrxsFFTFwd_RToPack_32f_I, qrxsFFTFwd_RToPerm_32f_I};
            return t[l];
        }
    }
    static RunI inv_i(int l) {
        if constexpr (dbl) {
            constexpr RunI t[] = {qrxsFFTInv_CCSToR_64f_I, qrxsFFTInv_PackToR_64f_I, qrxsFFTInv_PermToR_64f_I};
            return t[l];
        } else {
            constexpr RunI t[] = {qrxsFFTInv_CCSToR_32f_I, qrxsFFTInv_PackToR_32f_I, qrxsFFTInv_PermToR_32f_I};
            return t[l];
        }
    }

    // A spec with the sizes GetSize reports, every block `offset` bytes off its start.
    static fft_test::SpecMem make(int order, int flag, std::size_t offset = 0) {
        fft_test::SpecMem m;
        if (get_size(order, flag, &m.specSize, &m.specBufSize, &m.workSize) != qrxsSuccess) return m;
        m.spec.assign(m.specSize + offset, 0);
        m.specBuf.assign(m.specBufSize + offset + 1, 0);
        m.work.assign(m.workSize + offset + 1, 0);
        qrxsFFTSpec* p = nullptr;
        if (init(&p, order, flag, m.spec.data() + offset, m.specBufSize ? m.specBuf.data() + offset : nullptr) ==
            qrxsSuccess)
            m.p = p;
        return m;
    }
};

// The half spectrum X[0..N/2] of real data in a layout (imaginary parts of X[0], X[N/2] as +0).
template <class T>
std::vector<T> pack(const std::vector<cld>& X, std::size_t N, int l) {
    std::vector<T> v(layout_len(l, N), T(0));
    v[0] = T(X[0].real());
    if (N == 1) return v;
    const std::size_t h = N / 2;
    for (std::size_t k = 1; k < h; ++k) {
        const std::size_t p = l == Pack ? 2 * k - 1 : 2 * k;
        v[p] = T(X[k].real());
        v[p + 1] = T(X[k].imag());
    }
    if (l == CCS) v[N] = T(X[h].real());
    else if (l == Pack) v[N - 1] = T(X[h].real());
    else v[1] = T(X[h].real());
    return v;
}

// X[0..N/2] read back from a layout.
template <class T>
std::vector<cld> unpack(const T* v, std::size_t N, int l) {
    std::vector<cld> X(N / 2 + 1);
    X[0] = cld(v[0], 0);
    if (N == 1) return X;
    const std::size_t h = N / 2;
    for (std::size_t k = 1; k < h; ++k) {
        const std::size_t p = l == Pack ? 2 * k - 1 : 2 * k;
        X[k] = cld(v[p], v[p + 1]);
    }
    X[h] = cld(l == CCS ? v[N] : l == Pack ? v[N - 1] : v[1], 0);
    return X;
}

// Forward real DFT X[0..N/2] of x in long double.
inline std::vector<cld> real_forward(const std::vector<long double>& x) {
    std::vector<cld> z(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) z[i] = cld(x[i], 0);
    auto Z = fft_test::reference(z, -1);
    Z.resize(x.size() / 2 + 1);
    return Z;
}

// Unnormalised inverse of a half spectrum (X[N-k] = conj X[k], imaginary parts of X[0] and
// X[N/2] taken as zero) in long double: the real output.
inline std::vector<long double> real_inverse(const std::vector<cld>& half, std::size_t N) {
    std::vector<cld> full(N);
    for (std::size_t k = 0; k <= N / 2 && k < N; ++k) full[k] = half[k];
    full[0] = cld(half[0].real(), 0);
    if (N >= 2) full[N / 2] = cld(half[N / 2].real(), 0);
    for (std::size_t k = N / 2 + 1; k < N; ++k) full[k] = std::conj(half[N - k]);
    const auto y = fft_test::reference(full, +1);
    std::vector<long double> r(N);
    for (std::size_t i = 0; i < N; ++i) r[i] = y[i].real();
    return r;
}

// Relative RMS distance of a half spectrum from the reference times scale.
inline double rel_rms_half(const std::vector<cld>& y, const std::vector<cld>& ref, long double scale) {
    long double num = 0, den = 0;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        num += std::norm(y[i] - ref[i] * scale);
        den += std::norm(ref[i] * scale);
    }
    return den == 0 ? double(sqrtl(num)) : double(sqrtl(num / den));
}

template <class T>
double rel_rms_real(const T* y, const std::vector<long double>& ref, long double scale) {
    long double num = 0, den = 0;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        const long double d = (long double)y[i] - ref[i] * scale;
        num += d * d;
        den += ref[i] * ref[i] * scale * scale;
    }
    return den == 0 ? double(sqrtl(num)) : double(sqrtl(num / den));
}

// Random real values of the element type.
template <class T>
std::vector<T> random_real(std::size_t N, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<T> x(N);
    for (auto& v : x) v = T(u(g));
    return x;
}

// Relative RMS bound: a few units of roundoff per level of the half-length transform, plus the
// pre- or post-processing.
template <class T>
double rms_bound(int order) {
    const double eps = sizeof(T) == 8 ? 0x1p-53 : 0x1p-24;
    return eps * (4.0 + 1.0 * order);
}

inline long double fwd_scale(int flag, std::size_t N) {
    return flag == 1 ? 1.0L / N : flag == 4 ? 1.0L / sqrtl((long double)N) : 1.0L;
}
inline long double inv_scale(int flag, std::size_t N) {
    return flag == 2 ? 1.0L / N : flag == 4 ? 1.0L / sqrtl((long double)N) : 1.0L;
}

}  // namespace fft_real_test
