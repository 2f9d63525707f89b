// Complex FFT at the first large orders (four-step plan): every kind against a long-double
// transform, in place against out of place, the normalisations, the plan's sizes, and guarded
// buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <vector>

#include "support/guarded.h"
#include "transforms/fft/fft_large.h"
#include "transforms/fft_support.h"

namespace {

using namespace fft_test;

// Relative RMS bound of a transform of order n: a few units of roundoff per level.
template <class T>
double bound(int n) {
    return (sizeof(T) == 8 ? 0x1p-53 : 0x1p-24) * (4.0 + n);
}

template <class K>
void check_order(int order, const std::vector<cld>& x, const std::vector<cld>& ref) {
    using T = typename K::E;
    using C = typename K::C;
    const std::size_t N = x.size();
    SpecMem m = K::make(order, 8);
    ASSERT_NE(m.p, nullptr) << order;
    std::vector<C> in(N), y(N), z(N);
    for (std::size_t i = 0; i < N; ++i) in[i] = C(T(x[i].real()), T(x[i].imag()));
    ASSERT_EQ(K::run(false, in.data(), y.data(), N, m.p, m.work.data()), qrxsSuccess);
    EXPECT_LE(rel_rms(y, ref, 1.0L), bound<T>(order)) << "forward, order " << order << " split " << K::split;
    // In place gives the same bits.
    z = in;
    ASSERT_EQ(K::run_inplace(false, z.data(), N, m.p, m.work.data()), qrxsSuccess);
    EXPECT_EQ(std::memcmp(z.data(), y.data(), N * sizeof(C)), 0) << "in place, order " << order;
    // The inverse of the rounded spectrum returns N x.
    ASSERT_EQ(K::run(true, y.data(), z.data(), N, m.p, m.work.data()), qrxsSuccess);
    EXPECT_LE(rel_rms(z, x, (long double)N), 3 * bound<T>(order)) << "round trip, order " << order;
    // A unit impulse at 1: e^(-2 pi i k/N).
    std::vector<C> imp(N, C(0)), w(N);
    imp[1] = C(1);
    ASSERT_EQ(K::run(false, imp.data(), w.data(), N, m.p, m.work.data()), qrxsSuccess);
    double worst = 0;
    const long double pi2 = 6.283185307179586476925286766559L;
    for (std::size_t k = 0; k < N; k += 97) {
        const long double a = pi2 * (long double)k / (long double)N;
        worst = std::max(worst, double(std::abs(cld(w[k].real(), w[k].imag()) - cld(cosl(a), -sinl(a)))));
    }
    EXPECT_LE(worst, 8 * bound<T>(order)) << "impulse, order " << order;
}

TEST(FFTLargeComplex, EveryKindAgainstTheReference) {
    for (int order : {18, 19, 20, 21}) {
        const std::size_t N = std::size_t(1) << order;
        const std::vector<cld> x = random_signal(N, 40 + order);
        const std::vector<cld> ref = reference(x, -1);
        if (order >= 19) {
            check_order<K32fc>(order, x, ref);
            check_order<K32f>(order, x, ref);
        }
        if (order <= 20) {  // double precision from its first large order
            check_order<K64fc>(order, x, ref);
            check_order<K64f>(order, x, ref);
        }
    }
}

// With the direction's flag set, the scale applies exactly once: by 1/N (a power of two) the
// result is the unscaled one to the bit; by 1/sqrt(N) within rounding.
template <class K>
void check_flags(int order) {
    using T = typename K::E;
    using C = typename K::C;
    const std::size_t N = std::size_t(1) << order;
    const std::vector<cld> x = random_signal(N, 7);
    std::vector<C> in(N), y8(N), yi8(N), y(N);
    for (std::size_t i = 0; i < N; ++i) in[i] = C(T(x[i].real()), T(x[i].imag()));
    SpecMem m8 = K::make(order, 8);
    ASSERT_NE(m8.p, nullptr);
    ASSERT_EQ(K::run(false, in.data(), y8.data(), N, m8.p, m8.work.data()), qrxsSuccess);
    ASSERT_EQ(K::run(true, in.data(), yi8.data(), N, m8.p, m8.work.data()), qrxsSuccess);
    const T inv = T(1) / T(N);
    for (int flag : {1, 2, 4}) {
        SpecMem m = K::make(order, flag);
        ASSERT_NE(m.p, nullptr);
        for (bool dirInv : {false, true}) {
            ASSERT_EQ(K::run(dirInv, in.data(), y.data(), N, m.p, m.work.data()), qrxsSuccess);
            const std::vector<C>& ref = dirInv ? yi8 : y8;
            const bool scaled = flag == 4 || (flag == 1 && !dirInv) || (flag == 2 && dirInv);
            if (flag != 4) {
                const T s = scaled ? inv : T(1);
                for (std::size_t i = 0; i < N; ++i)
                    ASSERT_TRUE(y[i] == ref[i] * s) << "flag " << flag << " inv " << dirInv << " at " << i;
            } else {
                const long double s = 1.0L / sqrtl((long double)N);
                long double num = 0, den = 0;
                for (std::size_t i = 0; i < N; ++i) {
                    const cld r = cld(ref[i].real(), ref[i].imag()) * s;
                    num += std::norm(cld(y[i].real(), y[i].imag()) - r);
                    den += std::norm(r);
                }
                EXPECT_LE(double(sqrtl(num / den)), 2 * (sizeof(T) == 8 ? 0x1p-53 : 0x1p-24)) << "flag 4";
            }
        }
    }
}

TEST(FFTLargeComplex, NormalisationFlags) {
    check_flags<K32fc>(19);
    check_flags<K32f>(19);
    check_flags<K64fc>(18);
    check_flags<K64f>(18);
}

// The sizes the plan reports, and where Init puts the tables.
TEST(FFTLargeComplex, PlanSizesAndLayout) {
    struct Row {
        bool dbl;
        int order, spec, specBuf, buffer;
    };
    for (const Row& r : {Row{false, 19, 2364224, 524416, 262208}, Row{false, 28, 1078726976, 268435584, 524352},
                         Row{true, 18, 2361664, 524416, 262208}}) {
        int s, b, w;
        ASSERT_EQ(r.dbl ? qrxsFFTGetSize_C_64fc(r.order, 8, qrxsAlgHintNone, &s, &b, &w)
                        : qrxsFFTGetSize_C_32fc(r.order, 8, qrxsAlgHintNone, &s, &b, &w),
                  qrxsSuccess);
        EXPECT_EQ(s, r.spec) << r.order;
        EXPECT_EQ(b, r.specBuf) << r.order;
        EXPECT_EQ(w, r.buffer) << r.order;
    }
    // Single precision order 19: tile tables of 128 + 1025 entries, twiddles of order 15, one
    // level table whose first record starts with cos 0 = 1, -sin 0 = -0; work for 2^15 values.
    SpecMem m = K32fc::make(19, 8);
    ASSERT_NE(m.p, nullptr);
    const auto* h = reinterpret_cast<const qrxs::FFTSpec32*>(m.p);
    const auto* base = reinterpret_cast<const unsigned char*>(h);
    EXPECT_EQ(h->workSize, 262144);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(h->bitRevTable), base + sizeof(qrxs::FFTSpec32));
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(h->twiddles),
              qrxs::align64_up(base + sizeof(qrxs::FFTSpec32) + (128 + 1025) * 4));
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(h->levelTwiddles[0]),
              reinterpret_cast<const unsigned char*>(h->twiddles) + 8 * 32768);
    EXPECT_EQ(h->levelTwiddles[1], nullptr);
    EXPECT_LE(reinterpret_cast<const unsigned char*>(h->levelTwiddles[0]) + 4 * (1 << 19), base + m.specSize);
    const float* lt = h->levelTwiddles[0];
    EXPECT_EQ(lt[0], 1.0f);
    EXPECT_TRUE(lt[8] == 0 && std::signbit(lt[8]));
    // The first record of the second level (after 6 * 64 values of the first level): 1, -0.
    EXPECT_EQ(lt[6 * 64], 1.0f);
    EXPECT_TRUE(lt[6 * 64 + 8] == 0 && std::signbit(lt[6 * 64 + 8]));
    // A value deep in the table against long double: chunk 3, level 1 (M = 2^19), record of
    // t = 1, c = 3 * 64 + 8: k = c + 2^15, cos(2 pi 2k/M) as the record's third run.
    const float* rec = lt + 3 * 896 + 6 * 64 + (1 * 64 + 8) / 8 * 32;
    const long double pi2 = 6.283185307179586476925286766559L;
    const long double k = 3 * 64 + 8 + 32768;
    EXPECT_NEAR(rec[16], double(cosl(pi2 * 2 * k / 524288)), 1e-7);
    EXPECT_NEAR(rec[8], double(-sinl(pi2 * k / 524288)), 1e-7);
    // Double precision order 18: tiles of 32 x 32, swap table of 257 entries, inner order 14.
    SpecMem d = K64fc::make(18, 8);
    ASSERT_NE(d.p, nullptr);
    const auto* hd = reinterpret_cast<const qrxs::FFTSpec64*>(d.p);
    EXPECT_EQ(hd->workSize, 262144);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(hd->twiddles),
              qrxs::align64_up(reinterpret_cast<const unsigned char*>(hd) + sizeof(qrxs::FFTSpec64) + (256 + 257) * 4));
}

// Exact-size guarded blocks at misaligned starts: nothing is read or written outside them.
template <class T>
void guarded_case(int order, bool split, bool inPlace, qrxs_test::Guard guard, std::size_t slack) {
    using C = std::conditional_t<sizeof(T) == 4, qrxs32fc, qrxs64fc>;
    constexpr bool dbl = sizeof(T) == 8;
    const std::size_t N = std::size_t(1) << order;
    int s, b, w;
    ASSERT_EQ(dbl ? (split ? qrxsFFTGetSize_C_64f : qrxsFFTGetSize_C_64fc)(order, 2, qrxsAlgHintNone, &s, &b, &w)
                  : (split ? qrxsFFTGetSize_C_32f : qrxsFFTGetSize_C_32fc)(order, 2, qrxsAlgHintNone, &s, &b, &w),
              qrxsSuccess);
    qrxs_test::Guarded<unsigned char> spec(s, guard, slack), buf(b, guard, slack), work(w, guard, slack);
    qrxsFFTSpec* p = nullptr;
    ASSERT_EQ(dbl ? (split ? qrxsFFTInit_C_64f : qrxsFFTInit_C_64fc)(&p, order, 2, qrxsAlgHintNone, spec.data(), buf.data())
                  : (split ? qrxsFFTInit_C_32f : qrxsFFTInit_C_32fc)(&p, order, 2, qrxsAlgHintNone, spec.data(), buf.data()),
              qrxsSuccess);
    const std::vector<cld> x = random_signal(N, 3);
    // Data: interleaved, or the real and imaginary arrays.
    qrxs_test::Guarded<T> a(2 * N, guard, slack), bOut(2 * N, guard, slack), ai(N, guard, slack), bi(N, guard, slack);
    for (std::size_t i = 0; i < N; ++i) {
        if (split) {
            a.set(i, T(x[i].real()));
            ai.set(i, T(x[i].imag()));
        } else {
            a.set(2 * i, T(x[i].real()));
            a.set(2 * i + 1, T(x[i].imag()));
        }
    }
    T* out = inPlace ? a.data() : bOut.data();
    T* outIm = inPlace ? ai.data() : bi.data();
    qrxs8u* wk = work.data();
    if (split) {
        if constexpr (dbl) {
            ASSERT_EQ(qrxsFFTFwd_CToC_64f(a.data(), ai.data(), out, outIm, p, wk), qrxsSuccess);
            ASSERT_EQ(qrxsFFTInv_CToC_64f(out, outIm, out, outIm, p, wk), qrxsSuccess);
        } else {
            ASSERT_EQ(qrxsFFTFwd_CToC_32f(a.data(), ai.data(), out, outIm, p, wk), qrxsSuccess);
            ASSERT_EQ(qrxsFFTInv_CToC_32f(out, outIm, out, outIm, p, wk), qrxsSuccess);
        }
    } else {
        if constexpr (dbl) {
            ASSERT_EQ(qrxsFFTFwd_CToC_64fc(reinterpret_cast<C*>(a.data()), reinterpret_cast<C*>(out), p, wk), qrxsSuccess);
            ASSERT_EQ(qrxsFFTInv_CToC_64fc_I(reinterpret_cast<C*>(out), p, wk), qrxsSuccess);
        } else {
            ASSERT_EQ(qrxsFFTFwd_CToC_32fc(reinterpret_cast<C*>(a.data()), reinterpret_cast<C*>(out), p, wk), qrxsSuccess);
            ASSERT_EQ(qrxsFFTInv_CToC_32fc_I(reinterpret_cast<C*>(out), p, wk), qrxsSuccess);
        }
    }
    // Flag 2: the round trip returns x.
    long double num = 0, den = 0;
    for (std::size_t i = 0; i < N; ++i) {
        const T re = split ? (inPlace ? a.get(i) : bOut.get(i)) : (inPlace ? a.get(2 * i) : bOut.get(2 * i));
        const T im = split ? (inPlace ? ai.get(i) : bi.get(i)) : (inPlace ? a.get(2 * i + 1) : bOut.get(2 * i + 1));
        num += std::norm(cld(re, im) - x[i]);
        den += std::norm(x[i]);
    }
    EXPECT_LE(double(sqrtl(num / den)), 3 * bound<T>(order));
    EXPECT_TRUE(spec.slack_intact() && buf.slack_intact() && work.slack_intact() && a.slack_intact() &&
                bOut.slack_intact() && ai.slack_intact() && bi.slack_intact());
}

TEST(FFTLargeComplex, GuardedBuffers) {
    using qrxs_test::Guard;
    guarded_case<float>(19, false, false, Guard::After, 8);
    guarded_case<float>(20, true, true, Guard::Before, 4);
    guarded_case<double>(18, false, true, Guard::After, 8);
    guarded_case<double>(19, true, false, Guard::Before, 8);
}

}  // namespace
