// The chirp-z plan at long prime lengths: the longest whose DFT spec stays below 2 GiB (an inner
// transform of 2^26 points in single precision, 2^25 in double precision; gigabytes of memory,
// label "large"), and lengths whose inner power-of-two FFT is of the mid orders (2^18 and 2^17
// points).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <random>
#include <vector>

#include "qrxs.h"

namespace {

using cld = std::complex<long double>;

// X[k] = Σ x[j] e^(-2πi jk/N) for one bin, the angle index reduced exactly.
template <class C>
cld bin(const std::vector<C>& x, std::size_t k) {
    const std::size_t N = x.size();
    const long double step = 6.283185307179586476925286766559L / (long double)N;
    cld s = 0;
    std::size_t m = 0;
    for (std::size_t j = 0; j < N; ++j, m = (m + k) % N) {
        const long double a = step * (long double)m;
        s += cld(x[j].re, x[j].im) * cld(cosl(a), -sinl(a));
    }
    return s;
}

template <class C, class GetSize, class Init, class Fwd, class Inv>
void run_case(int n, double eps, GetSize getSize, Init init, Fwd fwd, Inv inv) {
    int S, B, W;
    ASSERT_EQ(getSize(n, 8, qrxsAlgHintNone, &S, &B, &W), qrxsSuccess);
    std::vector<qrxs8u> spec(S), work(W);
    {
        std::vector<qrxs8u> buf(B);
        ASSERT_EQ(init(n, 8, qrxsAlgHintNone, spec.data(), buf.data()), qrxsSuccess);
    }
    std::vector<C> x(n), y(n), z(n);
    std::mt19937 g(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (auto& v : x) v = {decltype(v.re)(u(g)), decltype(v.im)(u(g))};
    ASSERT_EQ(fwd(x.data(), y.data(), spec.data(), work.data()), qrxsSuccess);
    ASSERT_EQ(inv(x.data(), z.data(), spec.data(), work.data()), qrxsSuccess);
    for (int k = 1; k < n; ++k) ASSERT_EQ(std::memcmp(&z[k], &y[n - k], sizeof(C)), 0) << k;
    // Relative to the size of a typical output, sqrt(2n) for inputs of unit size.
    const double norm = std::sqrt(2.0 * n / 3.0);
    for (std::size_t k : {std::size_t(0), std::size_t(1), std::size_t(n / 3), std::size_t(n - 1)}) {
        const cld want = bin(x, k);
        const double err = double(std::abs(cld(y[k].re, y[k].im) - want)) / norm;
        EXPECT_LE(err, eps * (8.0 + 4.0 * std::log2(double(n)))) << "bin " << k;
    }
}

TEST(DFTChirpZLarge, LongPrimesOfTheMidFFTOrders) {
    run_case<qrxs32fc>(131071, 0x1p-24, qrxsDFTGetSize_C_32fc, qrxsDFTInit_C_32fc, qrxsDFTFwd_CToC_32fc,
                       qrxsDFTInv_CToC_32fc);
    run_case<qrxs64fc>(65521, 0x1p-53, qrxsDFTGetSize_C_64fc, qrxsDFTInit_C_64fc, qrxsDFTFwd_CToC_64fc,
                       qrxsDFTInv_CToC_64fc);
}

TEST(DFTChirpZLarge, LongestSinglePrecisionPrime) {
    run_case<qrxs32fc>(33554393, 0x1p-24, qrxsDFTGetSize_C_32fc, qrxsDFTInit_C_32fc, qrxsDFTFwd_CToC_32fc,
                       qrxsDFTInv_CToC_32fc);
}

TEST(DFTChirpZLarge, LongestDoublePrecisionPrime) {
    run_case<qrxs64fc>(16777213, 0x1p-53, qrxsDFTGetSize_C_64fc, qrxsDFTInit_C_64fc, qrxsDFTFwd_CToC_64fc,
                       qrxsDFTInv_CToC_64fc);
}

}  // namespace
