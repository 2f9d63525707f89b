// Complex and real FFT at the large orders that need hundreds of megabytes to gigabytes (label
// "large"): orders 22..24 against a long-double transform, the copy-first path of out-of-place
// interleaved data against in place, and at the orders of the two-depth plans and the layout
// limits, impulses, sampled bins of a random signal and round trips.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "transforms/fft_real_support.h"
#include "transforms/fft_support.h"

namespace {

using namespace fft_test;

template <class T>
double eps() { return sizeof(T) == 8 ? 0x1p-53 : 0x1p-24; }

template <class K>
void against_reference(int order, const std::vector<cld>& x, const std::vector<cld>& ref) {
    using T = typename K::E;
    using C = typename K::C;
    const std::size_t N = std::size_t(1) << order;
    std::vector<C> in(N), y(N), z(N);
    for (std::size_t i = 0; i < N; ++i) in[i] = C(T(x[i].real()), T(x[i].imag()));
    SpecMem m = K::make(order, 8);
    ASSERT_NE(m.p, nullptr);
    ASSERT_EQ(K::run(false, in.data(), y.data(), N, m.p, m.work.data()), qrxsSuccess);
    EXPECT_LE(rel_rms(y, ref, 1.0L), eps<T>() * (4 + order)) << order;
    // In place, and for interleaved data out of place from a copy of the source first.
    z = in;
    ASSERT_EQ(K::run_inplace(false, z.data(), N, m.p, m.work.data()), qrxsSuccess);
    EXPECT_EQ(std::memcmp(z.data(), y.data(), N * sizeof(C)), 0) << "in place " << order;
}

TEST(FFTLargeOrders, AgainstTheReferenceUpTo24) {
    for (int order : {21, 22, 23, 24}) {
        const std::size_t N = std::size_t(1) << order;
        const std::vector<cld> x = random_signal(N, order);
        const std::vector<cld> ref = reference(x, -1);
        if (order >= 22) {
            against_reference<K32fc>(order, x, ref);
            against_reference<K32f>(order, x, ref);
        }
        against_reference<K64fc>(order, x, ref);
        against_reference<K64f>(order, x, ref);
    }
}

// A deterministic signal that need not be stored: a hash of the index mapped to [-1, 1).
inline double hashed(std::uint64_t i) {
    i = (i + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    i ^= i >> 31;
    i *= 0x94D049BB133111EBull;
    i ^= i >> 29;
    return double(i >> 11) * 0x1p-52 - 1.0;
}

// Calls f(k, e^(-2 pi i jk/N)) for k = 0 .. N-1: exact angles every 1024 points, rotations by
// the step root in between (long double keeps the drift far below the tolerances).
template <class F>
void for_roots(std::size_t j, std::size_t N, F f) {
    const long double pi2 = 6.283185307179586476925286766559L;
    auto root = [&](std::size_t m) {
        const long double a = pi2 * (long double)(m % N) / (long double)N;
        return cld(cosl(a), -sinl(a));
    };
    const cld step = root(j % N);
    for (std::size_t k0 = 0; k0 < N; k0 += 1024) {
        cld w = root((j % N) * (k0 % N) % N);
        for (std::size_t k = k0; k < k0 + 1024 && k < N; ++k, w *= step) f(k, w);
    }
}

// One interleaved transform in place at a large order: an impulse at j gives e^(-2 pi i jk/N)
// at every k; a hashed signal gives its direct sums at a few bins and comes back as N x.
template <class T, class C, class Fwd, class Inv, class GetSize, class Init>
void big_complex(int order, Fwd fwd, Inv inv, GetSize getSize, Init init) {
    const std::size_t N = std::size_t(1) << order;
    int s, b, w;
    ASSERT_EQ(getSize(order, 8, qrxsAlgHintNone, &s, &b, &w), qrxsSuccess);
    std::vector<qrxs8u> spec(s), work(w);
    qrxsFFTSpec* p = nullptr;
    {
        std::vector<qrxs8u> buf(b);
        ASSERT_EQ(init(&p, order, 8, qrxsAlgHintNone, spec.data(), buf.data()), qrxsSuccess);
    }
    std::vector<C> d(N);
    for (std::size_t j : {std::size_t(0), std::size_t(1), N / 2 + 12345}) {
        std::memset(d.data(), 0, N * sizeof(C));
        d[j] = {T(1), T(0)};
        ASSERT_EQ(fwd(d.data(), d.data(), p, work.data()), qrxsSuccess);
        double worst = 0;
        for_roots(j, N, [&](std::size_t k, cld r) {
            worst = std::max(worst, double(std::abs(cld(d[k].re, d[k].im) - r)));
        });
        EXPECT_LE(worst, eps<T>() * (8 + 2 * order)) << "impulse at " << j;
    }
    for (std::size_t i = 0; i < N; ++i) d[i] = {T(hashed(2 * i)), T(hashed(2 * i + 1))};
    ASSERT_EQ(fwd(d.data(), d.data(), p, work.data()), qrxsSuccess);
    const double norm = std::sqrt(2.0 * double(N) / 3.0);
    for (std::size_t k : {std::size_t(0), std::size_t(1), N / 3, N - 1}) {
        cld acc = 0;
        for_roots(k, N, [&](std::size_t i, cld r) { acc += cld((T)hashed(2 * i), (T)hashed(2 * i + 1)) * r; });
        const long double re = acc.real(), im = acc.imag();
        EXPECT_LE(double(std::hypot((long double)d[k].re - re, (long double)d[k].im - im)) / norm,
                  eps<T>() * (8 + 2 * order)) << "bin " << k;
    }
    ASSERT_EQ(inv(d.data(), d.data(), p, work.data()), qrxsSuccess);
    long double num = 0, den = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const long double xr = (T)hashed(2 * i), xi = (T)hashed(2 * i + 1);
        const long double er = d[i].re / (long double)N - xr, ei = d[i].im / (long double)N - xi;
        num += er * er + ei * ei;
        den += xr * xr + xi * xi;
    }
    EXPECT_LE(double(sqrtl(num / den)), 3 * eps<T>() * (4 + order)) << "round trip";
}

TEST(FFTLargeOrders, TwoDepthPlansSingle) {
    for (int order : {27, 28})
        big_complex<float, qrxs32fc>(order, qrxsFFTFwd_CToC_32fc, qrxsFFTInv_CToC_32fc, qrxsFFTGetSize_C_32fc,
                                     qrxsFFTInit_C_32fc);
}

TEST(FFTLargeOrders, TwoDepthPlansDouble) {
    for (int order : {26, 27})
        big_complex<double, qrxs64fc>(order, qrxsFFTFwd_CToC_64fc, qrxsFFTInv_CToC_64fc, qrxsFFTGetSize_C_64fc,
                                      qrxsFFTInit_C_64fc);
}

// The real layouts at their highest orders: a unit impulse at 1 gives e^(-2 pi i k/N) in Perm,
// and the inverse brings it back.
template <class T>
void big_real(int order) {
    using K = fft_real_test::RKind<T>;
    const std::size_t N = std::size_t(1) << order;
    SpecMem m = K::make(order, 2);
    ASSERT_NE(m.p, nullptr) << order;
    std::vector<T> d(N, T(0));
    d[1] = T(1);
    ASSERT_EQ(K::fwd_i(fft_real_test::Perm)(d.data(), m.p, m.work.data()), qrxsSuccess);
    double worst = std::fabs(double(d[0]) - 1) + std::fabs(double(d[1]) + 1);
    for_roots(1, N, [&](std::size_t k, cld r) {
        if (k >= 1 && k < N / 2) worst = std::max(worst, double(std::abs(cld(d[2 * k], d[2 * k + 1]) - r)));
    });
    EXPECT_LE(worst, eps<T>() * (8 + 2 * order));
    ASSERT_EQ(K::inv_i(fft_real_test::Perm)(d.data(), m.p, m.work.data()), qrxsSuccess);
    double err = 0;
    for (std::size_t i = 0; i < N; ++i) err = std::max(err, std::fabs(double(d[i]) - (i == 1 ? 1.0 : 0.0)));
    EXPECT_LE(err, eps<T>() * (8 + 2 * order));
}

TEST(FFTLargeOrders, RealLayoutLimits) {
    big_real<float>(29);
    big_real<double>(28);
}

}  // namespace
