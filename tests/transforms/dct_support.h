// Shared pieces of the DCT suites: the four functions of one precision behind one interface, a
// spec owned by a test, and the defining sums in long double.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "qrxs.h"

namespace dct_test {

template <class T>
struct Api;
template <>
struct Api<float> {
    static constexpr auto getF = qrxsDCTFwdGetSize_32f;
    static constexpr auto getI = qrxsDCTInvGetSize_32f;
    static constexpr auto initF = qrxsDCTFwdInit_32f;
    static constexpr auto initI = qrxsDCTInvInit_32f;
    static constexpr auto fwd = qrxsDCTFwd_32f;
    static constexpr auto inv = qrxsDCTInv_32f;
    static constexpr auto fwdI = qrxsDCTFwd_32f_I;
    static constexpr auto invI = qrxsDCTInv_32f_I;
    static constexpr int fixedSize = 132;
    static constexpr int64_t maxPow2 = int64_t(1) << 27, maxOther = (int64_t(1) << 25) - 1, maxDirect = 35;
    static constexpr int fftOrder = 19, cplxOrder = 18;  // the orders the FFT builds
};
template <>
struct Api<double> {
    static constexpr auto getF = qrxsDCTFwdGetSize_64f;
    static constexpr auto getI = qrxsDCTInvGetSize_64f;
    static constexpr auto initF = qrxsDCTFwdInit_64f;
    static constexpr auto initI = qrxsDCTInvInit_64f;
    static constexpr auto fwd = qrxsDCTFwd_64f;
    static constexpr auto inv = qrxsDCTInv_64f;
    static constexpr auto fwdI = qrxsDCTFwd_64f_I;
    static constexpr auto invI = qrxsDCTInv_64f_I;
    static constexpr int fixedSize = 144;
    static constexpr int64_t maxPow2 = int64_t(1) << 26, maxOther = (int64_t(1) << 24) - 1, maxDirect = 45;
    static constexpr int fftOrder = 18, cplxOrder = 17;
};

struct Sizes {
    int spec = -1, specBuf = -1, buf = -1;
};

// A spec block, its spec buffer and a work buffer of the reported sizes; off misaligns the
// block and the buffers by that many bytes.
template <class T>
struct Spec {
    std::vector<qrxs8u> mem, sbuf, work;
    qrxsDCTSpec* spec = nullptr;
    Sizes sz;
    qrxsStatus status;
    Spec(int N, bool fwd, int off = 0) {
        status = (fwd ? Api<T>::getF : Api<T>::getI)(N, qrxsAlgHintNone, &sz.spec, &sz.specBuf, &sz.buf);
        if (status != qrxsSuccess) return;
        mem.resize(sz.spec + off);
        sbuf.resize(sz.specBuf + off + 1);
        work.resize(sz.buf + off + 1);
        status = (fwd ? Api<T>::initF : Api<T>::initI)(&spec, N, qrxsAlgHintNone, mem.data() + off,
                                                       sz.specBuf ? sbuf.data() + off : nullptr);
    }
    qrxs8u* buffer(int off = 0) { return sz.buf ? work.data() + off : nullptr; }
};

// Reference transforms: cosines of pi m/(2N) with m = (2n+1)k reduced exactly mod 4N.
struct Ref {
    int N;
    std::vector<long double> cosTab;
    explicit Ref(int n) : N(n), cosTab(4 * std::size_t(n)) {
        const long double pi = 3.141592653589793238462643383279502884L;
        for (std::size_t m = 0; m < cosTab.size(); ++m) cosTab[m] = cosl(pi * (long double)m / (2.0L * N));
    }
    long double s(int k) const { return k == 0 ? 1.0L / sqrtl((long double)N) : sqrtl(2.0L / N); }
    long double c(int64_t n, int64_t k) const { return cosTab[((2 * n + 1) * k) % (4 * int64_t(N))]; }
    template <class T>
    long double fwd_bin(const std::vector<T>& x, int k) const {
        long double acc = 0;
        for (int n = 0; n < N; ++n) acc += (long double)x[n] * c(n, k);
        return s(k) * acc;
    }
    template <class T>
    long double inv_bin(const std::vector<T>& X, int n) const {
        long double acc = 0;
        for (int k = 0; k < N; ++k) acc += s(k) * (long double)X[k] * c(n, k);
        return acc;
    }
};

template <class T>
std::vector<T> random_vec(std::size_t n, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<T> v(n);
    for (auto& e : v) e = T(d(g));
    return v;
}

template <class T>
long double norm2(const std::vector<T>& v) {
    long double s = 0;
    for (T e : v) s += (long double)e * e;
    return sqrtl(s);
}

// Error bound of an orthonormal transform of length N on an input of norm nx.
template <class T>
long double tolerance(int N, long double nx) {
    const long double eps = std::numeric_limits<T>::epsilon();
    return 8.0L * eps * (std::log2((long double)N) + 2.0L) * (nx > 1 ? nx : 1);
}

}  // namespace dct_test
