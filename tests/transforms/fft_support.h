// Shared pieces of the FFT suites: a spec owned by a test, the four complex kinds behind one
// interface, and an independent long-double reference transform.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "qrxs.h"

namespace fft_test {

using cld = std::complex<long double>;

// Direct DFT: X[k] = sum x[j] e^(sign 2 pi i jk/N), the angle reduced exactly (jk mod N).
inline std::vector<cld> dft_direct(const std::vector<cld>& x, int sign) {
    const std::size_t N = x.size();
    std::vector<cld> tw(N);
    const long double pi2 = 6.283185307179586476925286766559L;
    for (std::size_t m = 0; m < N; ++m) {
        const long double a = pi2 * (long double)m / (long double)N;
        tw[m] = cld(cosl(a), sign * sinl(a));
    }
    std::vector<cld> y(N);
    for (std::size_t k = 0; k < N; ++k) {
        cld s = 0;
        for (std::size_t j = 0; j < N; ++j) s += x[j] * tw[(j * k) % N];
        y[k] = s;
    }
    return y;
}

// Radix-2 transform in long double with every root evaluated directly (cosl/sinl of 2 pi m/N,
// once per m), for the orders where the direct sum would take too long.
inline std::vector<cld> dft_fast(const std::vector<cld>& x, int sign) {
    const std::size_t N = x.size();
    int bits = 0;
    while ((std::size_t(1) << bits) < N) ++bits;
    std::vector<cld> y(N);
    for (std::size_t i = 0; i < N; ++i) {
        std::size_t r = 0;
        for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
        y[r] = x[i];
    }
    std::vector<cld> root(N / 2 + 1);
    const long double pi2 = 6.283185307179586476925286766559L;
    for (std::size_t m = 0; m < N / 2; ++m) {
        const long double a = pi2 * (long double)m / (long double)N;
        root[m] = cld(cosl(a), sign * sinl(a));
    }
    for (std::size_t len = 2; len <= N; len *= 2) {
        const std::size_t step = N / len;
        for (std::size_t g = 0; g < N; g += len)
            for (std::size_t k = 0; k < len / 2; ++k) {
                // The product written out: std::complex's operator* goes through a library
                // call that checks for infinities, several times slower at these lengths.
                const cld w = root[k * step], v = y[g + k + len / 2];
                const cld t(w.real() * v.real() - w.imag() * v.imag(), w.real() * v.imag() + w.imag() * v.real());
                y[g + k + len / 2] = y[g + k] - t;
                y[g + k] += t;
            }
    }
    return y;
}

inline std::vector<cld> reference(const std::vector<cld>& x, int sign) {
    return x.size() <= 1024 ? dft_direct(x, sign) : dft_fast(x, sign);
}

// Relative RMS distance of y from the reference.
template <class C>
double rel_rms(const std::vector<C>& y, const std::vector<cld>& ref, long double scale) {
    long double num = 0, den = 0;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        const cld r = ref[i] * scale;
        const cld d = cld(y[i].real(), y[i].imag()) - r;
        num += std::norm(d);
        den += std::norm(r);
    }
    return den == 0 ? double(std::sqrt(num)) : double(std::sqrt(num / den));
}

inline std::vector<cld> random_signal(std::size_t N, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<cld> x(N);
    for (auto& v : x) v = cld(u(g), u(g));
    return x;
}

// A spec built in memory the test owns, at a chosen offset from a 64-byte boundary.
struct SpecMem {
    std::vector<unsigned char> spec, specBuf, work;
    qrxsFFTSpec* p = nullptr;
    int specSize = 0, specBufSize = 0, workSize = 0;
};

// The four complex kinds behind one interface: data are kept as std::complex of the element
// type; split kinds pass separate arrays.
template <class T, bool Split>
struct Kind {
    using E = T;
    using C = std::complex<T>;
    static constexpr bool split = Split;
    static constexpr bool dbl = sizeof(T) == 8;

    static qrxsStatus get_size(int order, int flag, int* a, int* b, int* c) {
        if constexpr (dbl) return Split ? qrxsFFTGetSize_C_64f(order, flag, qrxsAlgHintNone, a, b, c)
                                        : qrxsFFTGetSize_C_64fc(order, flag, qrxsAlgHintNone, a, b, c);
        else return Split ? qrxsFFTGetSize_C_32f(order, flag, qrxsAlgHintNone, a, b, c)
                          : qrxsFFTGetSize_C_32fc(order, flag, qrxsAlgHintNone, a, b, c);
    }
    static qrxsStatus init(qrxsFFTSpec** pp, int order, int flag, qrxs8u* mem, qrxs8u* buf) {
        if constexpr (dbl) return Split ? qrxsFFTInit_C_64f(pp, order, flag, qrxsAlgHintNone, mem, buf)
                                        : qrxsFFTInit_C_64fc(pp, order, flag, qrxsAlgHintNone, mem, buf);
        else return Split ? qrxsFFTInit_C_32f(pp, order, flag, qrxsAlgHintNone, mem, buf)
                          : qrxsFFTInit_C_32fc(pp, order, flag, qrxsAlgHintNone, mem, buf);
    }

    // Builds a spec with the sizes GetSize reports; offset moves every block off its boundary.
    static SpecMem make(int order, int flag, std::size_t offset = 0) {
        SpecMem m;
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

    // Raw run calls on data held as interleaved pairs (split kinds de-interleave into re/im).
    static qrxsStatus run(bool inv, const C* src, C* dst, std::size_t N, const qrxsFFTSpec* s, qrxs8u* buf) {
        if constexpr (!Split) {
            if constexpr (dbl) {
                auto* i = reinterpret_cast<const qrxs64fc*>(src);
                auto* o = reinterpret_cast<qrxs64fc*>(dst);
                return inv ? qrxsFFTInv_CToC_64fc(i, o, s, buf) : qrxsFFTFwd_CToC_64fc(i, o, s, buf);
            } else {
                auto* i = reinterpret_cast<const qrxs32fc*>(src);
                auto* o = reinterpret_cast<qrxs32fc*>(dst);
                return inv ? qrxsFFTInv_CToC_32fc(i, o, s, buf) : qrxsFFTFwd_CToC_32fc(i, o, s, buf);
            }
        } else {
            std::vector<T> sr(N), si(N), dr(N), di(N);
            for (std::size_t i = 0; i < N; ++i) {
                sr[i] = src[i].real();
                si[i] = src[i].imag();
            }
            const qrxsStatus st = split_run(inv, sr.data(), si.data(), dr.data(), di.data(), s, buf);
            if (st == qrxsSuccess)
                for (std::size_t i = 0; i < N; ++i) dst[i] = C(dr[i], di[i]);
            return st;
        }
    }
    static qrxsStatus split_run(bool inv, const T* sr, const T* si, T* dr, T* di, const qrxsFFTSpec* s,
                                qrxs8u* buf) {
        if constexpr (dbl) return inv ? qrxsFFTInv_CToC_64f(sr, si, dr, di, s, buf) : qrxsFFTFwd_CToC_64f(sr, si, dr, di, s, buf);
        else return inv ? qrxsFFTInv_CToC_32f(sr, si, dr, di, s, buf) : qrxsFFTFwd_CToC_32f(sr, si, dr, di, s, buf);
    }
    // In-place forms.
    static qrxsStatus run_inplace(bool inv, C* data, std::size_t N, const qrxsFFTSpec* s, qrxs8u* buf) {
        if constexpr (!Split) {
            if constexpr (dbl) {
                auto* d = reinterpret_cast<qrxs64fc*>(data);
                return inv ? qrxsFFTInv_CToC_64fc_I(d, s, buf) : qrxsFFTFwd_CToC_64fc_I(d, s, buf);
            } else {
                auto* d = reinterpret_cast<qrxs32fc*>(data);
                return inv ? qrxsFFTInv_CToC_32fc_I(d, s, buf) : qrxsFFTFwd_CToC_32fc_I(d, s, buf);
            }
        } else {
            std::vector<T> re(N), im(N);
            for (std::size_t i = 0; i < N; ++i) {
                re[i] = data[i].real();
                im[i] = data[i].imag();
            }
            qrxsStatus st;
            if constexpr (dbl) st = inv ? qrxsFFTInv_CToC_64f_I(re.data(), im.data(), s, buf) : qrxsFFTFwd_CToC_64f_I(re.data(), im.data(), s, buf);
            else st = inv ? qrxsFFTInv_CToC_32f_I(re.data(), im.data(), s, buf) : qrxsFFTFwd_CToC_32f_I(re.data(), im.data(), s, buf);
            if (st == qrxsSuccess)
                for (std::size_t i = 0; i < N; ++i) data[i] = C(re[i], im[i]);
            return st;
        }
    }
};

using K32fc = Kind<float, false>;
using K32f = Kind<float, true>;
using K64fc = Kind<double, false>;
using K64f = Kind<double, true>;

}  // namespace fft_test
