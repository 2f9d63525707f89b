// Radix-4 and 16-point passes of the mid-order FFT, on data in their run layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "transforms/fft/fft.h"

namespace {

// Point p of a run layout of width G: real part at 2G*(p/G) + p%G, imaginary part G later.
template <class T>
std::complex<T> get(const std::vector<T>& d, int G, int p) {
    const int e = 2 * G * (p / G) + p % G;
    return {d[e], d[e + G]};
}
template <class T>
void put(std::vector<T>& d, int G, int p, std::complex<T> v) {
    const int e = 2 * G * (p / G) + p % G;
    d[e] = v.real();
    d[e + G] = v.imag();
}

template <class T>
std::vector<T> twiddle_level(int span) {
    // The level of size 4*span of a table of order log2(4*span), built from the order-10 table.
    int order = 0;
    while ((1 << order) < 4 * span) ++order;
    std::vector<T> tw(std::size_t(2) << order);
    if constexpr (sizeof(T) == 4) qrxs::ownsFFTTwiddles_32f(order, qrxs::ownsFFTSin1024_32f, 10, tw.data());
    else qrxs::ownsFFTTwiddles_64f(order, qrxs::ownsFFTSin1024_64f, 10, tw.data());
    // Skip the levels below 4*span.
    std::size_t off = 0;
    for (int s = order % 2 ? 5 : 4; s < order; s += 2) off += std::size_t(3) << (s - 1);
    return std::vector<T>(tw.begin() + off, tw.begin() + off + 6 * span);
}

template <class T>
void pass(bool inv, T* d, const T* tw, int span, int count) {
    if constexpr (sizeof(T) == 4) (inv ? qrxs::ownsFFTInvRadix4Pass_32f : qrxs::ownsFFTFwdRadix4Pass_32f)(d, tw, span, count);
    else (inv ? qrxs::ownsFFTInvRadix4Pass_64f : qrxs::ownsFFTFwdRadix4Pass_64f)(d, tw, span, count);
}

template <class T>
void impulse_and_count_rules() {
    const int G = sizeof(T) == 4 ? 8 : 4;
    for (int span : {G, 2 * G, 64}) {
        const auto tw = twiddle_level<T>(span);
        const int n = 4 * span;
        for (bool inv : {false, true}) {
            // Quarter 2 all ones (the sub-transform of an impulse at relative index 1).
            std::vector<T> d(2 * n * 2, T(0));
            for (int k = 0; k < span; ++k) put(d, G, 2 * span + k, std::complex<T>(1, 0));
            const std::vector<T> second(d.begin() + 2 * n, d.end());
            pass(inv, d.data(), tw.data(), span, 1);
            for (int k = 0; k < n; ++k) {
                const long double a = (inv ? 1 : -1) * 6.283185307179586476925286766559L * k / n;
                const auto v = get(d, G, k);
                ASSERT_NEAR(v.real(), (double)cosl(a), sizeof(T) == 4 ? 3e-7 : 5e-16) << span << " " << k;
                ASSERT_NEAR(v.imag(), (double)sinl(a), sizeof(T) == 4 ? 3e-7 : 5e-16) << span << " " << k;
            }
            // Only count groups are touched; count 0 and negative touch nothing.
            EXPECT_TRUE(std::equal(second.begin(), second.end(), d.begin() + 2 * n));
            std::vector<T> e(d);
            pass(inv, e.data(), tw.data(), span, 0);
            pass(inv, e.data(), tw.data(), span, -3);
            EXPECT_TRUE(e == d);
        }
    }
}

TEST(FFTPasses, ImpulseGivesTheRootsAndCountBoundsTheGroups) {
    impulse_and_count_rules<float>();
    impulse_and_count_rules<double>();
}

// The inverse pass of x is, bit for bit, the conjugate of the forward pass of conj(x); every
// group reads the same twiddles.
template <class T>
void conjugate_symmetry() {
    const int G = sizeof(T) == 4 ? 8 : 4;
    std::mt19937 g(9);
    std::uniform_real_distribution<T> u(-1, 1);
    for (int span : {G, 32, 128}) {
        const auto tw = twiddle_level<T>(span);
        const int count = 3, n = 4 * span * count;
        std::vector<T> x(2 * n);
        for (auto& v : x) v = u(g);
        std::vector<T> a(x), b(x);
        for (int p = 0; p < n; ++p) put(b, G, p, std::conj(get(b, G, p)));
        pass(true, a.data(), tw.data(), span, count);
        pass(false, b.data(), tw.data(), span, count);
        for (int p = 0; p < n; ++p) put(b, G, p, std::conj(get(b, G, p)));
        ASSERT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(T)), 0) << span;
        // Group 2 alone gives what it gave as part of the run.
        std::vector<T> c(x.begin() + 2 * 2 * 4 * span, x.end());
        pass(true, c.data(), tw.data(), span, 1);
        ASSERT_EQ(std::memcmp(c.data(), a.data() + 2 * 2 * 4 * span, c.size() * sizeof(T)), 0);
    }
}

TEST(FFTPasses, InverseIsConjugatedForwardAndGroupsAreIndependent) {
    conjugate_symmetry<float>();
    conjugate_symmetry<double>();
}

// The single-precision 16-point pass reads quads (runs of 4) and writes runs of 8; its values
// are the 16-point DFTs of the four 4-point sub-transforms (phases 0, 2, 1, 3).
TEST(FFTPasses, Pass16ConvertsQuadsIntoRunsOfEight) {
    std::vector<float> tw(64);
    qrxs::ownsFFTTwiddles_32f(4, qrxs::ownsFFTSin1024_32f, 10, tw.data());
    std::mt19937 g(4);
    std::uniform_real_distribution<float> u(-1, 1);
    const int n = 64;
    std::vector<float> d(2 * n);
    for (auto& v : d) v = u(g);
    for (bool inv : {false, true}) {
        std::vector<float> a(d);
        (inv ? qrxs::ownsFFTInvPass16_32f : qrxs::ownsFFTFwdPass16_32f)(a.data(), tw.data(), n);
        for (int grp = 0; grp < n / 16; ++grp)
            for (int k = 0; k < 16; ++k) {
                // Reference: X[k] = F0[k%4] + w^k F1[k%4] + w^2k F2[k%4] + w^3k F3[k%4] with the
                // quads holding F0, F2, F1, F3.
                const int phase[4] = {0, 2, 1, 3};
                std::complex<long double> s = 0;
                for (int q = 0; q < 4; ++q) {
                    const auto f = get(d, 4, grp * 16 + q * 4 + k % 4);
                    const long double a2 = (inv ? 1 : -1) * 6.283185307179586476925286766559L * phase[q] * k / 16;
                    s += std::complex<long double>(f.real(), f.imag()) * std::complex<long double>(cosl(a2), sinl(a2));
                }
                const auto v = get(a, 8, grp * 16 + k);
                ASSERT_NEAR(v.real(), (double)s.real(), 1e-6) << k;
                ASSERT_NEAR(v.imag(), (double)s.imag(), 1e-6) << k;
            }
    }
    std::vector<float> small(d);
    qrxs::ownsFFTFwdPass16_32f(small.data(), tw.data(), 16);  // below one step: untouched
    EXPECT_TRUE(small == d);
}

}  // namespace
