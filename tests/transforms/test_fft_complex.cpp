// Complex FFT run functions against a long-double reference, and their contracts: in place,
// split against interleaved, alignment, work buffer, spec read-only, validation, threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <thread>
#include <type_traits>
#include <vector>

#include "fft_support.h"
#include "support/fpstate.h"
#include "support/guarded.h"
#include "transforms/fft/fft.h"

using namespace fft_test;

namespace {

inline std::uintptr_t align64(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) + 63) & ~std::uintptr_t(63); }

template <class K>
class FFTComplex : public ::testing::Test {};
using Kinds = ::testing::Types<K32fc, K32f, K64fc, K64f>;
TYPED_TEST_SUITE(FFTComplex, Kinds);

template <class K>
std::vector<typename K::C> to_kind(const std::vector<cld>& x) {
    std::vector<typename K::C> v(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        v[i] = typename K::C(typename K::E(x[i].real()), typename K::E(x[i].imag()));
    return v;
}

template <class K>
int max_order() { return K::dbl ? 17 : 18; }

// Relative RMS bound: a few units of roundoff per radix-4 level.
template <class K>
double rms_bound(int order) {
    const double eps = K::dbl ? 0x1p-53 : 0x1p-24;
    return eps * (2.0 + 1.0 * order);
}

// Interleaved data of some orders (double precision 128 and 256 points here, single precision
// 128 to 4096 points) runs with a process-wide lane-ordered copy of the twiddles built to
// nearest; a spec whose twiddles differ from it (were Init in a directed rounding mode to write
// other values) must run on its own. The split form reads its spec's own twiddles: with both
// specs built in initMode, the interleaved result must be the split one bit for bit, forward and
// inverse, scaled and not, out of place and in place (run to nearest).
template <class T>
void lane_ordered_matches_split(int order, int initMode) {
    using Ki = Kind<T, false>;
    using Ks = Kind<T, true>;
    using C = std::complex<T>;
    using H = std::conditional_t<sizeof(T) == 8, qrxs::FFTSpec64, qrxs::FFTSpec32>;
    const std::size_t N = std::size_t(1) << order;
    const auto x = to_kind<Ki>(random_signal(N, 31 + order));
    for (int flag : {1, 2}) {
        std::fesetround(initMode);
        SpecMem mi = Ki::make(order, flag), ms = Ks::make(order, flag);
        std::fesetround(FE_TONEAREST);
        ASSERT_NE(mi.p, nullptr);
        ASSERT_NE(ms.p, nullptr);
        // The copy serves exactly the specs whose twiddles are those Init writes to nearest.
        SpecMem mn = Ki::make(order, flag);
        ASSERT_NE(mn.p, nullptr);
        const T* own = reinterpret_cast<const H*>(mi.p)->twiddles;
        const T* nearest = reinterpret_cast<const H*>(mn.p)->twiddles;
        const T* lane;
        if constexpr (sizeof(T) == 8) lane = qrxs::ownsFFTLaneTwiddles_64fc(order, own);
        else lane = qrxs::ownsFFTLaneTwiddles_32fc(order, own);
        EXPECT_EQ(lane != nullptr, std::memcmp(own, nearest, 2 * N * sizeof(T)) == 0)
            << "order " << order << " mode " << initMode << " flag " << flag;
        for (bool inv : {false, true}) {
            std::vector<C> want(N), got(N), ip(x);
            ASSERT_EQ(Ks::run(inv, x.data(), want.data(), N, ms.p, ms.work.data()), qrxsSuccess);
            ASSERT_EQ(Ki::run(inv, x.data(), got.data(), N, mi.p, mi.work.data()), qrxsSuccess);
            ASSERT_EQ(Ki::run_inplace(inv, ip.data(), N, mi.p, mi.work.data()), qrxsSuccess);
            EXPECT_EQ(std::memcmp(got.data(), want.data(), N * sizeof(C)), 0)
                << "order " << order << " mode " << initMode << " flag " << flag << " inv " << inv;
            EXPECT_EQ(std::memcmp(ip.data(), want.data(), N * sizeof(C)), 0)
                << "in place, order " << order << " mode " << initMode << " flag " << flag << " inv " << inv;
        }
    }
}

TEST(FFTComplexLaneOrder, SpecsInitInEachRoundingMode) {
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        for (int order : {7, 8}) lane_ordered_matches_split<double>(order, mode);
        for (int order : {7, 8, 9, 10, 11, 12}) lane_ordered_matches_split<float>(order, mode);
    }
}

// Every order and flag, forward and inverse, against the reference on the rounded input.
TYPED_TEST(FFTComplex, MatchesReferenceAtEveryOrderAndFlag) {
    using K = TypeParam;
    for (int order = 0; order <= max_order<K>(); ++order) {
        const std::size_t N = std::size_t(1) << order;
        const auto x = to_kind<K>(random_signal(N, 100 + order));
        std::vector<cld> xl(N);
        for (std::size_t i = 0; i < N; ++i) xl[i] = cld(x[i].real(), x[i].imag());
        const auto F = reference(xl, -1), B = reference(xl, +1);
        const long double n = (long double)N;
        for (int flag : {1, 2, 4, 8}) {
            SpecMem m = K::make(order, flag);
            ASSERT_NE(m.p, nullptr) << order;
            const long double fs = flag == 1 ? 1 / n : flag == 4 ? 1 / sqrtl(n) : 1;
            const long double is = flag == 2 ? 1 / n : flag == 4 ? 1 / sqrtl(n) : 1;
            std::vector<typename K::C> y(N);
            ASSERT_EQ(K::run(false, x.data(), y.data(), N, m.p, m.work.data()), qrxsSuccess);
            EXPECT_LE(rel_rms(y, F, fs), rms_bound<K>(order)) << "forward order " << order << " flag " << flag;
            ASSERT_EQ(K::run(true, x.data(), y.data(), N, m.p, m.work.data()), qrxsSuccess);
            EXPECT_LE(rel_rms(y, B, is), rms_bound<K>(order)) << "inverse order " << order << " flag " << flag;
        }
    }
}

TEST(FFTComplexReference, FastReferenceAgreesWithDirectSum) {
    const auto x = random_signal(4096, 5);
    const auto a = dft_direct(x, -1), b = dft_fast(x, -1);
    EXPECT_LE(rel_rms(b, a, 1), 1e-16);
}

// Impulses and a pure tone: exact structure the reference cannot share a fault with.
TYPED_TEST(FFTComplex, ImpulseAndTone) {
    using K = TypeParam;
    for (int order : {0, 1, 5, 7, 8, 11, 12}) {
        const std::size_t N = std::size_t(1) << order;
        SpecMem m = K::make(order, 8);
        std::vector<typename K::C> x(N), y(N);
        x[0] = 1;
        ASSERT_EQ(K::run(false, x.data(), y.data(), N, m.p, m.work.data()), qrxsSuccess);
        for (std::size_t k = 0; k < N; ++k) ASSERT_EQ(y[k], typename K::C(1)) << order << " " << k;
        if (N < 4) continue;
        for (std::size_t j = 0; j < N; ++j) {
            const long double a = 6.283185307179586476925286766559L * j / N;
            x[j] = typename K::C(typename K::E(cosl(a)), typename K::E(sinl(a)));
        }
        ASSERT_EQ(K::run(false, x.data(), y.data(), N, m.p, m.work.data()), qrxsSuccess);
        const double tol = (K::dbl ? 1e-14 : 1e-5) * N;
        for (std::size_t k = 0; k < N; ++k) {
            EXPECT_NEAR(y[k].real(), k == 1 ? double(N) : 0.0, tol) << order << " " << k;
            EXPECT_NEAR(y[k].imag(), 0.0, tol) << order << " " << k;
        }
    }
}

TYPED_TEST(FFTComplex, RoundTripRestoresTheInput) {
    using K = TypeParam;
    for (int order : {3, 6, 7, 10, 11, 13, 14, max_order<K>()}) {
        const std::size_t N = std::size_t(1) << order;
        const auto x = to_kind<K>(random_signal(N, order));
        for (int flag : {1, 2, 4, 8}) {
            SpecMem m = K::make(order, flag);
            std::vector<typename K::C> y(N), z(N);
            ASSERT_EQ(K::run(false, x.data(), y.data(), N, m.p, m.work.data()), qrxsSuccess);
            ASSERT_EQ(K::run(true, y.data(), z.data(), N, m.p, m.work.data()), qrxsSuccess);
            const typename K::E f = flag == 8 ? typename K::E(N) : 1;
            double err = 0, ref = 0;
            for (std::size_t i = 0; i < N; ++i) {
                err += std::norm(std::complex<double>(z[i]) - std::complex<double>(x[i]) * double(f));
                ref += std::norm(std::complex<double>(x[i]) * double(f));
            }
            EXPECT_LE(std::sqrt(err / ref), 2 * rms_bound<K>(order)) << order << " " << flag;
        }
    }
}

// In place equals out of place, a misaligned or source-equal destination changes nothing, and
// split equals interleaved bit for bit from order 7.
template <class T>
void expect_same_bits(const T* a, const T* b, std::size_t n, const char* what, int order) {
    ASSERT_EQ(std::memcmp(a, b, n * sizeof(T)), 0) << what << " order " << order;
}

template <class E>
qrxsStatus run_split_raw(bool inv, const E* sr, const E* si, E* dr, E* di, const qrxsFFTSpec* s, qrxs8u* buf) {
    if constexpr (sizeof(E) == 8)
        return inv ? qrxsFFTInv_CToC_64f(sr, si, dr, di, s, buf) : qrxsFFTFwd_CToC_64f(sr, si, dr, di, s, buf);
    else
        return inv ? qrxsFFTInv_CToC_32f(sr, si, dr, di, s, buf) : qrxsFFTFwd_CToC_32f(sr, si, dr, di, s, buf);
}

template <class E, bool Dbl>
void layouts_agree(int order, int flag) {
    using Ki = fft_test::Kind<E, false>;
    using Ks = fft_test::Kind<E, true>;
    using C = std::complex<E>;
    const std::size_t N = std::size_t(1) << order;
    const auto x = to_kind<Ki>(random_signal(N, 7 * order + flag));
    SpecMem mi = Ki::make(order, flag), ms = Ks::make(order, flag);
    for (bool inv : {false, true}) {
        // Out of place into a 64-byte-aligned destination (the destination serves as work area).
        std::vector<C, std::allocator<C>> ref(N + 8);
        C* ra = reinterpret_cast<C*>(align64(ref.data()));
        std::vector<C> big(N + 16);
        C* a64 = reinterpret_cast<C*>(align64(big.data()));
        ASSERT_EQ(Ki::run(inv, x.data(), a64, N, mi.p, mi.work.data()), qrxsSuccess);
        std::memcpy(ra, a64, N * sizeof(C));
        // Misaligned destinations (8 bytes off; single-element offsets).
        for (std::size_t offBytes : {sizeof(E), 2 * sizeof(E), std::size_t(40)}) {
            std::vector<unsigned char> raw((N + 8) * sizeof(C) + 128);
            C* d = reinterpret_cast<C*>(align64(raw.data()) + offBytes);
            ASSERT_EQ(Ki::run(inv, x.data(), d, N, mi.p, mi.work.data()), qrxsSuccess);
            std::vector<C> got(N);
            std::memcpy(got.data(), d, N * sizeof(C));
            expect_same_bits(got.data(), ra, N, "misaligned", order);
        }
        // In place, with the work buffer filled with NaN beforehand.
        std::vector<C> ip(x);
        std::vector<unsigned char> nanWork(mi.work.size());
        for (std::size_t i = 0; i + sizeof(E) <= nanWork.size(); i += sizeof(E)) {
            const E q = std::numeric_limits<E>::quiet_NaN();
            std::memcpy(&nanWork[i], &q, sizeof(E));
        }
        ASSERT_EQ(Ki::run_inplace(inv, ip.data(), N, mi.p, nanWork.data()), qrxsSuccess);
        expect_same_bits(ip.data(), ra, N, "in place", order);
        // Split out of place and in place: the engine from 128 points on is one for both layouts
        // (the fixed codelets below that are separate programs with their own arithmetic).
        if (order < 7) continue;
        std::vector<C> sp(N);
        ASSERT_EQ(Ks::run(inv, x.data(), sp.data(), N, ms.p, ms.work.data()), qrxsSuccess);
        expect_same_bits(sp.data(), ra, N, "split", order);
        std::vector<C> spi(x);
        ASSERT_EQ(Ks::run_inplace(inv, spi.data(), N, ms.p, ms.work.data()), qrxsSuccess);
        expect_same_bits(spi.data(), ra, N, "split in place", order);
        // Split destination arrays in one block, either one first, side by side or 4 KiB apart
        // (double precision at 1024 points works in the destination's arrays).
        std::vector<E> sre(N), sim(N);
        for (std::size_t i = 0; i < N; ++i) {
            sre[i] = x[i].real();
            sim[i] = x[i].imag();
        }
        for (std::size_t gap : {std::size_t(0), 4096 / sizeof(E)}) {
            for (bool imFirst : {false, true}) {
                std::vector<E> block(2 * N + gap + 64 / sizeof(E));
                E* const first = reinterpret_cast<E*>(align64(block.data()));
                E* const second = first + N + gap;
                E* const dr = imFirst ? second : first;
                E* const di = imFirst ? first : second;
                ASSERT_EQ(run_split_raw<E>(inv, sre.data(), sim.data(), dr, di, ms.p, ms.work.data()), qrxsSuccess);
                std::vector<C> got(N);
                for (std::size_t i = 0; i < N; ++i) got[i] = C(dr[i], di[i]);
                expect_same_bits(got.data(), ra, N, "split destination block", order);
            }
        }
    }
    (void)Dbl;
}

TEST(FFTComplexLayouts, InPlaceSplitMisalignedAndWorkContentsChangeNoBit) {
    for (int order : {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16}) {
        for (int flag : {1, 4, 8}) {
            layouts_agree<float, false>(order, flag);
            layouts_agree<double, true>(order, flag);
        }
    }
    layouts_agree<float, false>(18, 2);
    layouts_agree<double, true>(17, 2);
}

TYPED_TEST(FFTComplex, SpecIsReadOnlyAndGuardedBuffersHold) {
    using K = TypeParam;
    for (int order : {4, 7, 9, 12}) {
        const std::size_t N = std::size_t(1) << order;
        SpecMem m = K::make(order, 4);
        const std::vector<unsigned char> before(m.spec);
        const auto x = to_kind<K>(random_signal(N, 3));
        for (auto guard : {qrxs_test::Guard::After, qrxs_test::Guard::Before}) {
            for (std::size_t slack : {0, 8, 24}) {
                if constexpr (!K::split) {
                    qrxs_test::Guarded<typename K::C> src(N, guard, slack), dst(N, guard, slack);
                    qrxs_test::Guarded<unsigned char> work(std::max<std::size_t>(m.workSize, 1), guard, slack);
                    for (std::size_t i = 0; i < N; ++i) src.set(i, x[i]);
                    const auto fp = qrxs_test::capture_fp_state();
                    ASSERT_EQ(K::run(false, src.data(), dst.data(), N, m.p, m.workSize ? work.data() : nullptr), qrxsSuccess);
                    ASSERT_EQ(K::run_inplace(true, dst.data(), N, m.p, m.workSize ? work.data() : nullptr), qrxsSuccess);
                    EXPECT_TRUE(fp == qrxs_test::capture_fp_state());
                    EXPECT_TRUE(src.slack_intact() && dst.slack_intact() && work.slack_intact());
                    for (std::size_t i = 0; i < N; ++i)
                        ASSERT_NEAR(std::abs(dst.get(i) - x[i]), 0.0, K::dbl ? 1e-13 : 1e-5) << order;
                } else {
                    using E = typename K::E;
                    qrxs_test::Guarded<E> sr(N, guard, slack), si(N, guard, slack), dr(N, guard, slack),
                        di(N, guard, slack);
                    qrxs_test::Guarded<unsigned char> work(std::max<std::size_t>(m.workSize, 1), guard, slack);
                    for (std::size_t i = 0; i < N; ++i) {
                        sr.set(i, x[i].real());
                        si.set(i, x[i].imag());
                    }
                    ASSERT_EQ(K::split_run(false, sr.data(), si.data(), dr.data(), di.data(), m.p,
                                           m.workSize ? work.data() : nullptr), qrxsSuccess);
                    ASSERT_EQ(K::split_run(true, dr.data(), di.data(), dr.data(), di.data(), m.p,
                                           m.workSize ? work.data() : nullptr), qrxsSuccess);
                    EXPECT_TRUE(sr.slack_intact() && si.slack_intact() && dr.slack_intact() &&
                                di.slack_intact() && work.slack_intact());
                    for (std::size_t i = 0; i < N; ++i)
                        ASSERT_NEAR(std::abs(typename K::C(dr.get(i), di.get(i)) - x[i]), 0.0, K::dbl ? 1e-13 : 1e-5);
                }
            }
        }
        EXPECT_TRUE(before == m.spec) << "spec written by a run, order " << order;
    }
}

// In place, the last pass reads the work buffer and writes the data; it takes its steps in
// descending order when the data lie less than 2 KiB above the work area modulo 4 KiB. Every
// placement of the two buffers (the work buffer's slack in bytes; the data's end at a page
// boundary, so the relative offset is that slack + 64 modulo 4096) must give the out-of-place
// result bit for bit, with no access outside either buffer.
template <class K>
void inplace_every_work_placement(int order) {
    using C = typename K::C;
    const std::size_t N = std::size_t(1) << order;
    SpecMem m = K::make(order, 8);
    const auto x = to_kind<K>(random_signal(N, 5 + order));
    for (bool inv : {false, true}) {
        std::vector<C> want(N);
        ASSERT_EQ(K::run(inv, x.data(), want.data(), N, m.p, m.work.data()), qrxsSuccess);
        for (auto guard : {qrxs_test::Guard::After, qrxs_test::Guard::Before}) {
            for (std::size_t slack : {0, 8, 960, 1920, 1984, 2040, 3968, 4032}) {
                qrxs_test::Guarded<C> data(N, guard, 0);
                qrxs_test::Guarded<unsigned char> work(m.workSize, guard, slack);
                for (std::size_t i = 0; i < N; ++i) data.set(i, x[i]);
                ASSERT_EQ(K::run_inplace(inv, data.data(), N, m.p, work.data()), qrxsSuccess);
                EXPECT_TRUE(data.slack_intact() && work.slack_intact()) << order << " slack " << slack;
                EXPECT_EQ(std::memcmp(data.data(), want.data(), N * sizeof(C)), 0)
                    << "order " << order << " inv " << inv << " slack " << slack;
            }
        }
    }
}

TEST(FFTComplexLayouts, InPlaceEveryWorkPlacementSameBitsWithinBuffers) {
    for (int order : {10, 11, 12}) inplace_every_work_placement<K64fc>(order);
    for (int order : {10, 12}) inplace_every_work_placement<K32fc>(order);
}

TYPED_TEST(FFTComplex, ValidationOrder) {
    using K = TypeParam;
    using C = typename K::C;
    SpecMem m = K::make(8, 1);
    SpecMem small = K::make(6, 1);
    std::vector<C> x(256, C(1)), y(256, C(7));
    const std::vector<C> y0(y);
    // Null spec first, whatever else is null.
    EXPECT_EQ(K::run(false, nullptr, nullptr, 0, nullptr, nullptr), qrxsErrNullPtr);
    // A spec of another layout: the id answers before the data pointers.
    using Other = fft_test::Kind<typename K::E, !K::split>;
    SpecMem other = Other::make(8, 1);
    if constexpr (!K::split) {
        EXPECT_EQ(K::run(false, nullptr, nullptr, 0, other.p, nullptr), qrxsErrIdMismatch);
    } else {
        EXPECT_EQ(K::split_run(false, nullptr, nullptr, nullptr, nullptr, other.p, nullptr), qrxsErrIdMismatch);
    }
    using OtherPrec = fft_test::Kind<std::conditional_t<K::dbl, float, double>, K::split>;
    SpecMem op = OtherPrec::make(8, 1);
    EXPECT_EQ(K::run(true, x.data(), y.data(), 256, op.p, m.work.data()), qrxsErrIdMismatch);
    // Data pointers in argument order, then the work buffer only when the FFT spec needs one.
    if constexpr (!K::split) {
        EXPECT_EQ(K::run(false, nullptr, y.data(), 256, m.p, m.work.data()), qrxsErrNullPtr);
        EXPECT_EQ(K::run(false, x.data(), nullptr, 256, m.p, m.work.data()), qrxsErrNullPtr);
    } else {
        using E = typename K::E;
        std::vector<E> a(256), b(256), c(256), d(256);
        const E* srcs[4] = {a.data(), b.data(), nullptr, nullptr};
        for (int z = 0; z < 4; ++z) {
            const E* p[4] = {a.data(), b.data(), c.data(), d.data()};
            p[z] = nullptr;
            EXPECT_EQ(K::split_run(false, p[0], p[1], const_cast<E*>(p[2]), const_cast<E*>(p[3]), m.p, m.work.data()),
                      qrxsErrNullPtr) << z;
        }
        (void)srcs;
        EXPECT_EQ(K::split_run(false, a.data(), b.data(), c.data(), d.data(), m.p, nullptr), qrxsErrNullPtr);
    }
    EXPECT_EQ(K::run(false, x.data(), y.data(), 256, m.p, nullptr), qrxsErrNullPtr);
    EXPECT_TRUE(y == y0);
    // Orders up to 6 need no work buffer.
    EXPECT_EQ(K::run(false, x.data(), y.data(), 64, small.p, nullptr), qrxsSuccess);
    EXPECT_EQ(y[0], C(1));  // scaled by 1/64: 64 ones sum to 64
}

// Eight threads share one spec; the single-threaded run after them is the reference.
TYPED_TEST(FFTComplex, OneSpecAcrossEightThreads) {
    using K = TypeParam;
    for (int order : {8, 12}) {
        const std::size_t N = std::size_t(1) << order;
        SpecMem m = K::make(order, 2);
        const auto x = to_kind<K>(random_signal(N, 11));
        std::vector<std::vector<typename K::C>> got(8, std::vector<typename K::C>(20 * N));
        std::vector<int> failed(8, 0);
        std::atomic<int> ready{0};
        std::vector<std::thread> th;
        for (int t = 0; t < 8; ++t)
            th.emplace_back([&, t] {
                std::vector<unsigned char> work(m.workSize);
                ready.fetch_add(1);
                while (ready.load() < 8) {
                }
                for (int rep = 0; rep < 20; ++rep)
                    if (K::run(false, x.data(), got[t].data() + rep * N, N, m.p, work.data()) != qrxsSuccess) ++failed[t];
            });
        for (auto& t : th) t.join();
        std::vector<typename K::C> want(N);
        ASSERT_EQ(K::run(false, x.data(), want.data(), N, m.p, m.work.data()), qrxsSuccess);
        for (int t = 0; t < 8; ++t) {
            EXPECT_EQ(failed[t], 0) << "order " << order << " thread " << t;
            for (int rep = 0; rep < 20; ++rep)
                EXPECT_EQ(std::memcmp(got[t].data() + rep * N, want.data(), N * sizeof(want[0])), 0)
                    << "order " << order << " thread " << t << " run " << rep;
        }
    }
}

}  // namespace
