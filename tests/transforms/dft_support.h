// Shared pieces of the general-length DFT suites: the four complex kinds behind one interface
// (data kept as complex<E> in the test and split where the kind is split), a spec whose three
// blocks are guarded at exactly the reported sizes, and a long-double reference DFT on chosen
// bins.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "qrxs.h"
#include "support/guarded.h"

namespace dft_test {

using cld = std::complex<long double>;

inline std::vector<cld> random_signal(std::size_t n, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<cld> x(n);
    for (auto& v : x) v = cld(u(g), u(g));
    return x;
}

// X[k] = sum x[j] e^(sign 2 pi i jk/N) for the bins asked for, the angle reduced exactly.
inline std::vector<cld> reference(const std::vector<cld>& x, int sign, const std::vector<std::size_t>& bins) {
    const std::size_t N = x.size();
    std::vector<cld> root(N);
    const long double pi2 = 6.283185307179586476925286766559L;
    for (std::size_t m = 0; m < N; ++m) {
        const long double a = pi2 * (long double)m / (long double)N;
        root[m] = cld(cosl(a), sign * sinl(a));
    }
    std::vector<cld> y;
    for (std::size_t k : bins) {
        cld s = 0;
        std::size_t m = 0;
        for (std::size_t j = 0; j < N; ++j, m = (m + k) % N) s += x[j] * root[m];
        y.push_back(s);
    }
    return y;
}

// Every bin of a short transform; a spread of bins (with both ends) of a long one.
inline std::vector<std::size_t> bins_of(std::size_t N) {
    std::vector<std::size_t> b;
    if (N <= 320) {
        for (std::size_t k = 0; k < N; ++k) b.push_back(k);
        return b;
    }
    for (std::size_t k : {std::size_t(0), std::size_t(1), N / 2, N - 1}) b.push_back(k);
    for (std::size_t i = 0; i < 60; ++i) b.push_back((i * 7919 + 13) % N);
    return b;
}

template <class E_, bool Split>
struct Kind {
    using E = E_;
    using C = std::complex<E>;
    static constexpr bool split = Split;
    static constexpr bool dbl = sizeof(E) == 8;

    static qrxsStatus get_size(int len, int flag, int* s, int* b, int* w) {
        if constexpr (dbl) return (split ? qrxsDFTGetSize_C_64f : qrxsDFTGetSize_C_64fc)(len, flag, qrxsAlgHintNone, s, b, w);
        else return (split ? qrxsDFTGetSize_C_32f : qrxsDFTGetSize_C_32fc)(len, flag, qrxsAlgHintNone, s, b, w);
    }
    static qrxsStatus init(int len, int flag, qrxs8u* spec, qrxs8u* buf) {
        if constexpr (dbl) return (split ? qrxsDFTInit_C_64f : qrxsDFTInit_C_64fc)(len, flag, qrxsAlgHintNone, spec, buf);
        else return (split ? qrxsDFTInit_C_32f : qrxsDFTInit_C_32fc)(len, flag, qrxsAlgHintNone, spec, buf);
    }
    // Interleaved kinds: src and dst are N complex values.
    static qrxsStatus run(bool inv, const C* src, C* dst, const qrxs8u* spec, qrxs8u* work) {
        if constexpr (dbl) {
            auto s = reinterpret_cast<const qrxs64fc*>(src);
            auto d = reinterpret_cast<qrxs64fc*>(dst);
            return inv ? qrxsDFTInv_CToC_64fc(s, d, spec, work) : qrxsDFTFwd_CToC_64fc(s, d, spec, work);
        } else {
            auto s = reinterpret_cast<const qrxs32fc*>(src);
            auto d = reinterpret_cast<qrxs32fc*>(dst);
            return inv ? qrxsDFTInv_CToC_32fc(s, d, spec, work) : qrxsDFTFwd_CToC_32fc(s, d, spec, work);
        }
    }
    static qrxsStatus run_split(bool inv, const E* sr, const E* si, E* dr, E* di, const qrxs8u* spec,
                                qrxs8u* work) {
        if constexpr (dbl) return (inv ? qrxsDFTInv_CToC_64f : qrxsDFTFwd_CToC_64f)(sr, si, dr, di, spec, work);
        else return (inv ? qrxsDFTInv_CToC_32f : qrxsDFTFwd_CToC_32f)(sr, si, dr, di, spec, work);
    }
};
using K32fc = Kind<float, false>;
using K32f = Kind<float, true>;
using K64fc = Kind<double, false>;
using K64f = Kind<double, true>;

// A spec built through the kind's size query and Init, each block guarded right after the
// size the query reported (the work block at a few byte offsets from a 64-byte boundary).
template <class K>
struct Spec {
    int len = 0, specSize = 0, bufSize = 0, workSize = 0;
    qrxsStatus status = qrxsSuccess;
    std::unique_ptr<qrxs_test::Guarded<qrxs8u>> spec, work;

    Spec(int n, int flag, std::size_t slack = 0) : len(n) {
        status = K::get_size(n, flag, &specSize, &bufSize, &workSize);
        if (status != qrxsSuccess) return;
        spec = std::make_unique<qrxs_test::Guarded<qrxs8u>>(specSize, qrxs_test::Guard::After, slack);
        qrxs_test::Guarded<qrxs8u> buf(std::max(bufSize, 1), qrxs_test::Guard::After, slack);
        status = K::init(n, flag, spec->data(), bufSize ? buf.data() : nullptr);
        work = std::make_unique<qrxs_test::Guarded<qrxs8u>>(std::max(workSize, 1), qrxs_test::Guard::After, slack);
    }
    const qrxs8u* p() const { return spec->data(); }
    qrxs8u* w() const { return workSize ? work->data() : nullptr; }
};

// Runs a transform on x, out of place or in place, through guarded arrays of the kind's form.
template <class K>
std::vector<typename K::C> transform(const Spec<K>& s, bool inv, const std::vector<typename K::C>& x,
                                     bool inPlace, qrxsStatus* st, std::size_t slack = 0) {
    using E = typename K::E;
    using C = typename K::C;
    const std::size_t N = x.size();
    std::vector<C> y(N);
    if constexpr (!K::split) {
        qrxs_test::Guarded<C> a(N, qrxs_test::Guard::After, slack), b(N, qrxs_test::Guard::Before, slack);
        for (std::size_t i = 0; i < N; ++i) a.set(i, x[i]);
        C* dst = inPlace ? a.data() : b.data();
        *st = K::run(inv, a.data(), dst, s.p(), s.w());
        for (std::size_t i = 0; i < N; ++i) y[i] = inPlace ? a.get(i) : b.get(i);
    } else {
        qrxs_test::Guarded<E> ar(N, qrxs_test::Guard::After, slack), ai(N, qrxs_test::Guard::After, slack),
            br(N, qrxs_test::Guard::Before, slack), bi(N, qrxs_test::Guard::Before, slack);
        for (std::size_t i = 0; i < N; ++i) {
            ar.set(i, x[i].real());
            ai.set(i, x[i].imag());
        }
        E* dr = inPlace ? ar.data() : br.data();
        E* di = inPlace ? ai.data() : bi.data();
        *st = K::run_split(inv, ar.data(), ai.data(), dr, di, s.p(), s.w());
        for (std::size_t i = 0; i < N; ++i)
            y[i] = inPlace ? C(ar.get(i), ai.get(i)) : C(br.get(i), bi.get(i));
    }
    return y;
}

template <class K>
std::vector<typename K::C> to_kind(const std::vector<cld>& x) {
    std::vector<typename K::C> v(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        v[i] = typename K::C(typename K::E(x[i].real()), typename K::E(x[i].imag()));
    return v;
}
template <class C>
std::vector<cld> to_ld(const std::vector<C>& x) {
    std::vector<cld> v(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) v[i] = cld(x[i].real(), x[i].imag());
    return v;
}

// Largest error over the bins, relative to the RMS of the input times sqrt(N) (the size of a
// typical output); scale multiplies the reference.
template <class C>
double max_rel_error(const std::vector<C>& y, const std::vector<cld>& x, const std::vector<std::size_t>& bins,
                     const std::vector<cld>& ref, long double scale) {
    long double e2 = 0;
    for (const auto& v : x) e2 += std::norm(v);
    const long double norm = sqrtl(e2) * scale;
    long double worst = 0;
    for (std::size_t i = 0; i < bins.size(); ++i) {
        const cld d = cld(y[bins[i]].real(), y[bins[i]].imag()) - ref[i] * scale;
        worst = std::max(worst, std::abs(d) / norm);
    }
    return double(worst);
}

}  // namespace dft_test
