// General-length complex DFT through its exported names: every plan (codelet, FFT, mixed radix
// with and without depth-first blocking, generic radices, direct) against a long-double DFT,
// the normalisation flags, round trips, in place, read-only specs, threads, the size queries'
// figures, the plan choice shared by size query and Init, and validation.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "dft_support.h"

using namespace dft_test;

namespace {

template <class K>
class DFTComplex : public ::testing::Test {};
using Kinds = ::testing::Types<K32fc, K32f, K64fc, K64f>;
TYPED_TEST_SUITE(DFTComplex, Kinds);

// Lengths that reach every plan: codelets; direct primes; mixed radix with first passes of
// radix 2, 3, 4, 5, 6, 7, 8, 11, 13, 16 and generic ones, generic twiddled and last passes,
// blocked transforms (2016 and 59136 single; 504, 1156, 2016 and 12288 double); powers of two.
template <class K>
std::vector<int> plan_lengths() {
    std::vector<int> n;
    for (int i = 1; i <= 16; ++i) n.push_back(i);
    for (int i : {17, 47, 18, 24, 34, 36, 45, 48, 49, 51, 54, 60, 68, 77, 100, 105, 143, 212, 289,
                  323, 1000, 1001, 1156, 2016, 2187, 504, 12288, 5 * 7 * 11 * 13, 4 * 17 * 19 * 19,
                  59136, 32, 64, 1024, 4096})
        n.push_back(i);
    // The short plans of two and three passes that run as one routine each.
    for (int i : {20, 28, 30, 40, 42, 56, 72, 80, 90, 96, 112, 120, 144, 150, 160, 192, 200, 240})
        n.push_back(i);
    if constexpr (K::dbl)
        for (int i : {89, 53, 106, 178}) n.push_back(i);
    return n;
}

template <class K>
double bound(int N) {
    const double eps = K::dbl ? 0x1p-53 : 0x1p-24;
    return eps * (4.0 + 2.0 * std::log2(double(N)));
}

TYPED_TEST(DFTComplex, EveryPlanMatchesTheReferenceAndRunsInPlace) {
    using K = TypeParam;
    for (int N : plan_lengths<K>()) {
        const auto x = to_kind<K>(random_signal(N, unsigned(N)));
        const auto xl = to_ld(x);
        const auto bins = bins_of(N);
        Spec<K> s(N, 8, N % 5);
        ASSERT_EQ(s.status, qrxsSuccess) << N;
        for (bool inv : {false, true}) {
            const auto ref = reference(xl, inv ? 1 : -1, bins);
            qrxsStatus st;
            const auto y = transform(s, inv, x, false, &st, N % 3 * 8);
            ASSERT_EQ(st, qrxsSuccess);
            EXPECT_LE(max_rel_error(y, xl, bins, ref, 1), bound<K>(N)) << "N " << N << " inv " << inv;
            const auto z = transform(s, inv, x, true, &st);
            ASSERT_EQ(st, qrxsSuccess);
            // Beyond the codelets (whose results may depend on the data's alignment) every
            // plan gives the same bits in place and out of place.
            if (N > 16) EXPECT_EQ(std::memcmp(y.data(), z.data(), N * sizeof(y[0])), 0) << "in place, N " << N;
            else EXPECT_LE(max_rel_error(z, xl, bins, ref, 1), bound<K>(N)) << "in place, N " << N;
        }
    }
}

// Each flag scales the direction it names by 1/N or 1/sqrt(N), on every plan.
TYPED_TEST(DFTComplex, NormalisationFlagsScaleTheirDirection) {
    using K = TypeParam;
    for (int N : {1, 7, 17, 60, 64, 1156}) {
        const auto x = to_kind<K>(random_signal(N, 7));
        const auto xl = to_ld(x);
        const auto bins = bins_of(N);
        const long double n = N;
        for (int flag : {1, 2, 4}) {
            Spec<K> s(N, flag);
            ASSERT_EQ(s.status, qrxsSuccess);
            for (bool inv : {false, true}) {
                const long double want = flag == 4 ? 1 / sqrtl(n) : (flag == 1) != inv ? 1 / n : 1;
                qrxsStatus st;
                const auto y = transform(s, inv, x, false, &st);
                ASSERT_EQ(st, qrxsSuccess);
                EXPECT_LE(max_rel_error(y, xl, bins, reference(xl, inv ? 1 : -1, bins), want), bound<K>(N))
                    << "N " << N << " flag " << flag << " inv " << inv;
            }
        }
    }
}

TYPED_TEST(DFTComplex, RoundTripRestoresTheInput) {
    using K = TypeParam;
    for (int N : {7, 17, 45, 60, 64, 2016}) {
        const auto x = to_kind<K>(random_signal(N, 5));
        for (int flag : {2, 4}) {
            Spec<K> s(N, flag);
            qrxsStatus st;
            const auto y = transform(s, false, x, false, &st);
            const auto z = transform(s, true, y, true, &st);
            ASSERT_EQ(st, qrxsSuccess);
            double worst = 0;
            for (int i = 0; i < N; ++i) worst = std::max(worst, double(std::abs(z[i] - x[i])));
            EXPECT_LE(worst, 8 * bound<K>(N)) << "N " << N << " flag " << flag;
        }
    }
}

// A spec is only read by the runs; one spec serves many threads with their own buffers.
TYPED_TEST(DFTComplex, SpecIsReadOnlyAcrossThreads) {
    using K = TypeParam;
    for (int N : {17, 1156, 2016, 64}) {
        Spec<K> s(N, 4);
        std::vector<qrxs8u> before(s.p(), s.p() + s.specSize);
        const auto x = to_kind<K>(random_signal(N, 9));
        qrxsStatus st;
        const auto want = transform(s, false, x, false, &st);
        std::vector<int> bad(6, 0);
        std::vector<std::thread> th;
        for (int t = 0; t < 6; ++t)
            th.emplace_back([&, t] {
                std::vector<qrxs8u> work(s.workSize + 1);
                std::vector<typename K::C> y(N);
                for (int rep = 0; rep < 10; ++rep) {
                    qrxsStatus r;
                    if constexpr (K::split) {
                        std::vector<typename K::E> ar(N), ai(N), br(N), bi(N);
                        for (int i = 0; i < N; ++i) ar[i] = x[i].real(), ai[i] = x[i].imag();
                        r = K::run_split(false, ar.data(), ai.data(), br.data(), bi.data(), s.p(), work.data() + 1);
                        for (int i = 0; i < N; ++i) y[i] = typename K::C(br[i], bi[i]);
                    } else {
                        r = K::run(false, x.data(), y.data(), s.p(), work.data() + 1);
                    }
                    if (r != qrxsSuccess || std::memcmp(y.data(), want.data(), N * sizeof(y[0])) != 0) ++bad[t];
                }
            });
        for (auto& t : th) t.join();
        for (int t = 0; t < 6; ++t) EXPECT_EQ(bad[t], 0) << "N " << N << " thread " << t;
        EXPECT_EQ(std::memcmp(before.data(), s.p(), s.specSize), 0) << "spec written, N " << N;
    }
}

// A spec that is no power of two refers to its tables by offsets: a copy of the block at the
// same distance from a 64-byte boundary works like the original. Powers of two need a spec
// buffer exactly when the size query asks for one.
TYPED_TEST(DFTComplex, CopiedSpecsRunAndPowersOfTwoNeedNoBufferUnlessAsked) {
    using K = TypeParam;
    for (int N : {17, 60, 1156, 2016}) {
        Spec<K> s(N, 4);
        std::vector<qrxs8u> copy(s.specSize + 64);
        qrxs8u* at = copy.data() + (64 - reinterpret_cast<std::uintptr_t>(copy.data()) % 64) % 64 +
                     reinterpret_cast<std::uintptr_t>(s.p()) % 64;
        std::memcpy(at, s.p(), s.specSize);
        const auto x = to_kind<K>(random_signal(N, 4));
        qrxsStatus st;
        const auto want = transform(s, false, x, false, &st);
        std::memset(const_cast<qrxs8u*>(s.p()), 0, s.specSize);  // the original is gone
        std::vector<typename K::C> y(N);
        std::vector<qrxs8u> work(s.workSize);
        if constexpr (K::split) {
            std::vector<typename K::E> ar(N), ai(N), br(N), bi(N);
            for (int i = 0; i < N; ++i) ar[i] = x[i].real(), ai[i] = x[i].imag();
            ASSERT_EQ(K::run_split(false, ar.data(), ai.data(), br.data(), bi.data(), at, work.data()), qrxsSuccess);
            for (int i = 0; i < N; ++i) y[i] = typename K::C(br[i], bi[i]);
        } else {
            ASSERT_EQ(K::run(false, x.data(), y.data(), at, work.data()), qrxsSuccess);
        }
        EXPECT_EQ(std::memcmp(y.data(), want.data(), N * sizeof(y[0])), 0) << "N " << N;
    }
    for (int N : {32, 64, 128, 1024, 8192}) {
        int S, B, W;
        ASSERT_EQ(K::get_size(N, 1, &S, &B, &W), qrxsSuccess);
        std::vector<qrxs8u> mem(S);
        EXPECT_EQ(K::init(N, 1, mem.data(), nullptr), B == 0 ? qrxsSuccess : qrxsErrNullPtr) << N;
    }
}

// Largest odd prime factor and whether the factorisation the plans use exists, computed
// from the prime factors rather than by trial division in the plan's order.
bool factorable(int n, bool dbl) {
    const int dMax = dbl ? 90 : 50;
    const int limit = dbl ? (n % 2 ? 90 : 150) : (n % 4 ? 50 : 150);
    int m = n;
    while (m % 2 == 0) m /= 2;
    std::vector<int> odd;
    for (int p = 3; p * p <= m; p += 2)
        while (m % p == 0) odd.push_back(p), m /= p;
    if (m > 1) odd.push_back(m);
    if (odd.empty()) return true;
    if (n % 2 && odd.size() == 1) return false;  // an odd prime
    for (std::size_t i = 0; i + 1 < odd.size(); ++i)
        if (odd[i] >= dMax) return false;
    return odd.back() <= limit;
}

// Size query and Init agree on every length up to 700 and a few longer ones: every length
// has a plan (chirp-z where nothing else serves); a successful Init needs no more than the sizes.
TYPED_TEST(DFTComplex, SizeQueryAndInitChooseTheSamePlan) {
    using K = TypeParam;
    const int directMax = K::dbl ? 90 : 50;
    std::vector<int> lens;
    for (int n = 1; n <= 700; ++n) lens.push_back(n);
    for (int n : {2809, 4 * 53 * 53, 2 * 149, 4 * 149, 8 * 149, 3 * 149, 47 * 47 * 2, 89 * 89 * 2, 97 * 4})
        lens.push_back(n);
    for (int n : lens) {
        const bool pow2 = (n & (n - 1)) == 0;
        const bool chirp = !(n <= 16 || pow2 || factorable(n, K::dbl) || n <= directMax);
        Spec<K> s(n, 1);
        EXPECT_EQ(s.status, qrxsSuccess) << "N " << n;
        // The chirp-z plan records its inner length, no other plan does.
        const auto at = (reinterpret_cast<std::uintptr_t>(s.p()) + 63) & ~std::uintptr_t(63);
        int32_t chirpLen;
        std::memcpy(&chirpLen, reinterpret_cast<const char*>(at) + 4 * (K::dbl ? 10 : 9), 4);
        EXPECT_EQ(chirpLen != 0, chirp) << "N " << n;
    }
}

// Worked figures of the size query (single-precision interleaved unless stated).
TEST(DFTGetSize, ReportsTheFiguresOfEachPlan) {
    struct Case {
        int len, spec, buf, work;
    };
    const Case cases[] = {{1, 640, 0, 0},       {16, 640, 0, 0},      {17, 960, 256, 256},
                          {48, 1088, 448, 576}, {60, 1344, 576, 704}};
    for (const Case& c : cases) {
        for (int flag : {1, 2, 4, 8}) {
            int s = -1, b = -1, w = -1;
            ASSERT_EQ(qrxsDFTGetSize_C_32fc(c.len, flag, qrxsAlgHintNone, &s, &b, &w), qrxsSuccess);
            EXPECT_EQ(s, c.spec) << c.len;
            EXPECT_EQ(b, c.buf) << c.len;
            EXPECT_EQ(w, c.work) << c.len;
            // The split spec is built exactly like the interleaved one.
            int s2, b2, w2;
            ASSERT_EQ(qrxsDFTGetSize_C_32f(c.len, flag, qrxsAlgHintNone, &s2, &b2, &w2), qrxsSuccess);
            EXPECT_TRUE(s == s2 && b == b2 && w == w2);
        }
    }
    // 1156 = 4·17·17: work (1156 + 4·17)·8 + 128 = 9920, rounded to 9920 and 64 more.
    int s, b, w;
    ASSERT_EQ(qrxsDFTGetSize_C_32fc(1156, 8, qrxsAlgHintNone, &s, &b, &w), qrxsSuccess);
    EXPECT_EQ(w, 9920 + 64);
    EXPECT_EQ(b, 9280 + 64);
    // A power of two: the FFT's figures rounded up to 64, plus 64 each, plus the header.
    for (int order : {5, 10, 14}) {
        int fs, fb, fw;
        ASSERT_EQ(qrxsFFTGetSize_C_64fc(order, 2, qrxsAlgHintNone, &fs, &fb, &fw), qrxsSuccess);
        ASSERT_EQ(qrxsDFTGetSize_C_64fc(1 << order, 2, qrxsAlgHintNone, &s, &b, &w), qrxsSuccess);
        auto up = [](int v) { return v ? (v + 63) / 64 * 64 + 64 : 0; };
        EXPECT_EQ(s, 576 + (fs + 63) / 64 * 64 + 64);
        EXPECT_EQ(b, up(fb));
        EXPECT_EQ(w, up(fw));
    }
}

TEST(DFTGetSize, ValidationOrderAndPartialOutputs) {
    int s = 7, b = 7, w = 7;
    // A null output answers first, even for len 0; nothing is written.
    EXPECT_EQ(qrxsDFTGetSize_C_32fc(0, 1, qrxsAlgHintNone, &s, nullptr, &w), qrxsErrNullPtr);
    EXPECT_EQ(qrxsDFTGetSize_C_64f(5, 1, qrxsAlgHintNone, nullptr, &b, &w), qrxsErrNullPtr);
    EXPECT_TRUE(s == 7 && b == 7 && w == 7);
    // len < 1 before the flag; nothing written.
    EXPECT_EQ(qrxsDFTGetSize_C_32fc(0, 3, qrxsAlgHintNone, &s, &b, &w), qrxsErrSize);
    EXPECT_EQ(qrxsDFTGetSize_C_64fc(-1, 3, qrxsAlgHintNone, &s, &b, &w), qrxsErrSize);
    EXPECT_TRUE(s == 7 && b == 7 && w == 7);
    // A bad flag leaves the header figures.
    EXPECT_EQ(qrxsDFTGetSize_C_32f(100, 3, qrxsAlgHintNone, &s, &b, &w), qrxsErrNormFlag);
    EXPECT_TRUE(s == 640 && b == 0 && w == 0);
    // A prime above the longest chirp-z length: header and twiddle table counted.
    EXPECT_EQ(qrxsDFTGetSize_C_32fc(67108879, 1, qrxsAlgHintNone, &s, &b, &w), qrxsErrSize);
    EXPECT_TRUE(s == 640 && b == (8LL * 67108879 + 63) / 64 * 64 + 64 && w == 0);
    EXPECT_EQ(qrxsDFTGetSize_C_64fc(33554467, 1, qrxsAlgHintNone, &s, &b, &w), qrxsErrSize);
    EXPECT_TRUE(s == 640 && b == (16LL * 33554467 + 63) / 64 * 64 + 64 && w == 0);
    // Beyond the longest length that is no power of two.
    EXPECT_EQ(qrxsDFTGetSize_C_32fc(0x7ffffff + 2, 1, qrxsAlgHintNone, &s, &b, &w), qrxsErrSize);
    EXPECT_EQ(qrxsDFTGetSize_C_64f(0x3ffffff + 2, 1, qrxsAlgHintNone, &s, &b, &w), qrxsErrSize);
    EXPECT_TRUE(s == 640 && b == 0 && w == 0);
    // A power of two beyond the FFT's orders passes the FFT's status on.
    EXPECT_EQ(qrxsDFTGetSize_C_32fc(1 << 30, 1, qrxsAlgHintNone, &s, &b, &w), qrxsErrFFTOrder);
}

// The longest factorable lengths are sized without wrapping: the twiddle table alone takes
// c·len bytes of the DFT spec buffer, and the DFT spec and work sizes exceed it.
TEST(DFTGetSize, LongLengthsAreSizedExactly) {
    struct Case {
        bool dbl;
        int len;
    };
    for (const Case& c : {Case{false, 3 << 25}, Case{false, 100000000}, Case{true, 3 << 24}, Case{true, 50000000}}) {
        int s = 7, b = 7, w = 7;
        const qrxsStatus st = (c.dbl ? qrxsDFTGetSize_C_64fc : qrxsDFTGetSize_C_32fc)(c.len, 1, qrxsAlgHintNone, &s, &b, &w);
        ASSERT_EQ(st, qrxsSuccess) << c.len;
        const long long bytes = (c.dbl ? 16LL : 8LL) * c.len;
        EXPECT_EQ(b, (bytes + 63) / 64 * 64 + 64) << c.len;
        EXPECT_GT(s, bytes) << c.len;
        EXPECT_GT(w, bytes) << c.len;
    }
}

TYPED_TEST(DFTComplex, InitAndRunValidation) {
    using K = TypeParam;
    using C = typename K::C;
    using E = typename K::E;
    std::vector<qrxs8u> mem(20000), buf(20000), work(20000);
    // Init: null spec, then len < 1, before anything else.
    EXPECT_EQ(K::init(60, 3, nullptr, buf.data()), qrxsErrNullPtr);
    EXPECT_EQ(K::init(0, 3, mem.data(), buf.data()), qrxsErrSize);
    // A bad flag, and a missing spec buffer where the plan needs one, leave a block every run
    // rejects; codelet lengths need no spec buffer.
    std::vector<C> x(60, C(1)), y(60, C(3));
    const std::vector<C> y0(y);
    auto run = [&](const qrxs8u* spec, qrxs8u* wk) {
        if constexpr (K::split) {
            std::vector<E> r(60, 1), i(60, 1), a(60), b(60);
            return K::run_split(false, r.data(), i.data(), a.data(), b.data(), spec, wk);
        } else {
            return K::run(false, x.data(), y.data(), spec, wk);
        }
    };
    EXPECT_EQ(K::init(60, 3, mem.data(), buf.data()), qrxsErrNormFlag);
    EXPECT_EQ(run(mem.data(), work.data()), qrxsErrIdMismatch);
    EXPECT_EQ(K::init(60, 1, mem.data(), nullptr), qrxsErrNullPtr);
    EXPECT_EQ(run(mem.data(), work.data()), qrxsErrIdMismatch);
    EXPECT_EQ(K::init(K::dbl ? 33554467 : 67108879, 1, mem.data(), buf.data()), qrxsErrSize);
    EXPECT_EQ(run(mem.data(), work.data()), qrxsErrIdMismatch);
    EXPECT_TRUE(y == y0);
    EXPECT_EQ(K::init(16, 1, mem.data(), nullptr), qrxsSuccess);
    EXPECT_EQ(K::init(60, 1, mem.data(), buf.data()), qrxsSuccess);

    // Runs: null spec; a spec of the other form; data pointers in order; the work buffer.
    EXPECT_EQ(run(nullptr, work.data()), qrxsErrNullPtr);
    std::vector<qrxs8u> other(20000);
    using Other = Kind<E, !K::split>;
    ASSERT_EQ(Other::init(60, 1, other.data(), buf.data()), qrxsSuccess);
    EXPECT_EQ(run(other.data(), work.data()), qrxsErrIdMismatch);
    using OtherPrec = Kind<std::conditional_t<K::dbl, float, double>, K::split>;
    ASSERT_EQ(OtherPrec::init(60, 1, other.data(), buf.data()), qrxsSuccess);
    EXPECT_EQ(run(other.data(), work.data()), qrxsErrIdMismatch);
    if constexpr (K::split) {
        std::vector<E> a(60), b(60), c(60), d(60);
        for (int z = 0; z < 4; ++z) {
            E* p[4] = {a.data(), b.data(), c.data(), d.data()};
            p[z] = nullptr;
            EXPECT_EQ(K::run_split(false, p[0], p[1], p[2], p[3], mem.data(), work.data()), qrxsErrNullPtr) << z;
        }
    } else {
        EXPECT_EQ(K::run(false, nullptr, y.data(), mem.data(), work.data()), qrxsErrNullPtr);
        EXPECT_EQ(K::run(true, x.data(), nullptr, mem.data(), work.data()), qrxsErrNullPtr);
    }
    EXPECT_EQ(run(mem.data(), nullptr), qrxsErrNullPtr);
    EXPECT_TRUE(y == y0);
    EXPECT_EQ(run(mem.data(), work.data()), qrxsSuccess);
    // A codelet spec ignores the work buffer.
    ASSERT_EQ(K::init(12, 8, mem.data(), nullptr), qrxsSuccess);
    EXPECT_EQ(run(mem.data(), nullptr), qrxsSuccess);
}

}  // namespace
