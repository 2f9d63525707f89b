// Real FFT run functions against a long-double real DFT, and their contracts: layouts, slots
// the inverse must not read, in place, guarded and misaligned buffers, validation, threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "fft_real_support.h"
#include "support/fpstate.h"
#include "support/guarded.h"

using namespace fft_real_test;
using fft_test::SpecMem;

namespace {

// The fixture is empty: it only lets each test below run once for float and once for double.
// TypeParam then selects RKind<T>, which supplies the functions, the spec builder and the order
// limit for that precision.
template <class T>
class FFTReal : public ::testing::Test {};
using Types = ::testing::Types<float, double>;
TYPED_TEST_SUITE(FFTReal, Types);

// The conversion to long double is exact, so the reference transform starts from the very values
// the tested function reads.
template <class T>
std::vector<long double> widen(const std::vector<T>& x) {
    return std::vector<long double>(x.begin(), x.end());
}

// Comparing bytes is stricter than ==: +0 and -0 count as different, and a NaN matches only a NaN
// with the same bit pattern.
template <class T>
bool same_bits(const T* a, const T* b, std::size_t n) {
    return std::memcmp(a, b, n * sizeof(T)) == 0;
}

// Every order, flag and layout, forward and inverse, against the reference.
TYPED_TEST(FFTReal, MatchesReferenceAtEveryOrderFlagAndLayout) {
    using T = TypeParam;
    using K = RKind<T>;
    for (int order = 0; order <= K::maxOrder; ++order) {
        const std::size_t N = std::size_t(1) << order;
        const auto x = random_real<T>(N, 300 + order);
        const auto X = real_forward(widen(x));
        // The inverse runs on the reference spectrum rounded to T; its reference is the exact
        // inverse of those rounded values.
        const auto Yp = pack<T>(X, N, Perm);
        // Reading Yp back gives the inverse reference the same rounded numbers the tested inverse
        // receives. With X itself, the error of rounding the input would be charged to the
        // inverse.
        const auto yRef = real_inverse(unpack(Yp.data(), N, Perm), N);
        for (int flag : {1, 2, 4, 8}) {
            SpecMem m = K::make(order, flag);
            ASSERT_NE(m.p, nullptr) << order;
            for (int l : {CCS, Pack, Perm}) {
                // One extra element holding 7 sits behind the layout; it must still be 7 after the
                // run, which shows that the output stops at layout_len.
                std::vector<T> y(layout_len(l, N) + 1, T(7));
                ASSERT_EQ(K::fwd(l)(x.data(), y.data(), m.p, m.work.data()), qrxsSuccess);
                EXPECT_LE(rel_rms_half(unpack(y.data(), N, l), X, fwd_scale(flag, N)), rms_bound<T>(order))
                    << "forward " << layout_name(l) << " order " << order << " flag " << flag;
                EXPECT_EQ(y[layout_len(l, N)], T(7)) << "wrote past the layout";
                if (l == CCS) {
                    // The comparison with 0 also accepts -0, so the sign bit is tested separately:
                    // both filler slots of CCS must be +0.
                    EXPECT_TRUE(y[1] == 0 && !std::signbit(y[1])) << order;
                    EXPECT_TRUE(y[layout_len(l, N) - 1] == 0 && !std::signbit(y[layout_len(l, N) - 1])) << order;
                }
                // This is the same rounded spectrum as Yp in another arrangement, so yRef is valid
                // for all three layouts.
                const auto Y = pack<T>(X, N, l);
                // The inverse writes N values whatever the layout, even for CCS, whose source is
                // longer; the sentinel at r[N] checks that.
                std::vector<T> r(N + 1, T(7));
                ASSERT_EQ(K::inv(l)(Y.data(), r.data(), m.p, m.work.data()), qrxsSuccess);
                EXPECT_LE(rel_rms_real(r.data(), yRef, inv_scale(flag, N)), rms_bound<T>(order))
                    << "inverse " << layout_name(l) << " order " << order << " flag " << flag;
                EXPECT_EQ(r[N], T(7));
            }
        }
    }
}

// The three layouts hold the same numbers: forward outputs agree bit for bit position by
// position, and the inverse gives one result whichever layout carries the spectrum.
TYPED_TEST(FFTReal, LayoutsCarryTheSameValues) {
    using T = TypeParam;
    using K = RKind<T>;
    for (int order = 0; order <= K::maxOrder; ++order) {
        const std::size_t N = std::size_t(1) << order;
        // Odd orders run with flag 4 and even orders with flag 2, so both flags are covered
        // without doubling the work.
        SpecMem m = K::make(order, order % 2 ? 4 : 2);
        const auto x = random_real<T>(N, 400 + order);
        // The arrays are indexed by the layout constants themselves, so CCS, Pack and Perm must be
        // 0, 1 and 2 in some order.
        std::vector<T> y[3], r[3];
        for (int l : {CCS, Pack, Perm}) {
            y[l].assign(layout_len(l, N), T(0));
            ASSERT_EQ(K::fwd(l)(x.data(), y[l].data(), m.p, m.work.data()), qrxsSuccess);
        }
        // Unpacking to one value per frequency removes the layout, so the outputs can be compared
        // directly, with Perm as the base.
        const auto a = unpack(y[Perm].data(), N, Perm);
        for (int l : {CCS, Pack}) {
            const auto b = unpack(y[l].data(), N, l);
            for (std::size_t k = 0; k < a.size(); ++k)
                ASSERT_TRUE(a[k] == b[k]) << layout_name(l) << " order " << order << " k " << k;
        }
        for (int l : {CCS, Pack, Perm}) {
            r[l].assign(N, T(0));
            // Each inverse reads the forward output of its own layout. As those hold equal values,
            // a difference in r would come from how the inverse reads its layout.
            ASSERT_EQ(K::inv(l)(y[l].data(), r[l].data(), m.p, m.work.data()), qrxsSuccess);
        }
        EXPECT_TRUE(same_bits(r[CCS].data(), r[Perm].data(), N)) << order;
        EXPECT_TRUE(same_bits(r[Pack].data(), r[Perm].data(), N)) << order;
    }
}

// Positions at N = 8, N = 2 and N = 1 on a signal whose spectrum is known exactly.
TYPED_TEST(FFTReal, SmallLayoutsByPosition) {
    using T = TypeParam;
    using K = RKind<T>;
    // Flag 8 leaves the forward transform unscaled, so the expected numbers are the plain sums. At
    // this order the runs below pass a null work buffer.
    SpecMem m8 = K::make(3, 8);
    const std::vector<T> x{1, 2, 3, 4, 5, 6, 7, 8};
    const auto X = real_forward(widen(x));
    // For x = 1..8: R0 is the sum, 36; R4 is the alternating sum 1-2+3-4+5-6+7-8 = -4; X2 is
    // (1-3+5-7) + i(-2+4-6+8) = -4+4i.
    const T r0 = 36, r4 = -4, r2 = -4, i2 = 4;  // exact; X1, X3 come from the reference
    // One absolute tolerance serves both precisions. It is loose enough for float, whose spacing
    // near 36 is about 4e-6.
    auto near = [](T a, long double b) { return std::fabs((long double)a - b) <= 1e-5L; };
    std::vector<T> perm(8), pk(8), ccs(10, T(9));
    ASSERT_EQ(K::fwd(Perm)(x.data(), perm.data(), m8.p, nullptr), qrxsSuccess);
    ASSERT_EQ(K::fwd(Pack)(x.data(), pk.data(), m8.p, nullptr), qrxsSuccess);
    ASSERT_EQ(K::fwd(CCS)(x.data(), ccs.data(), m8.p, nullptr), qrxsSuccess);
    // Perm puts the two purely real values R0 and R4 first and then the pairs X1, X2, X3. Pack
    // keeps frequency order and leaves out the zero imaginary parts, so R4 comes last. CCS also
    // keeps frequency order but stores both zeros, which makes 10 values.
    const long double permRef[8] = {36, -4, X[1].real(), X[1].imag(), -4, 4, X[3].real(), X[3].imag()};
    const long double packRef[8] = {36, X[1].real(), X[1].imag(), -4, 4, X[3].real(), X[3].imag(), -4};
    const long double ccsRef[10] = {36, 0, X[1].real(), X[1].imag(), -4, 4, X[3].real(), X[3].imag(), -4, 0};
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(near(perm[i], permRef[i])) << "Perm " << i;
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(near(pk[i], packRef[i])) << "Pack " << i;
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(near(ccs[i], ccsRef[i])) << "CCS " << i;
    // These four results are whole numbers, so they must come out exactly, without the tolerance
    // used above.
    EXPECT_EQ(perm[0], r0);
    EXPECT_EQ(perm[1], r4);
    EXPECT_EQ(perm[4], r2);
    EXPECT_EQ(perm[5], i2);

    // The smallest orders have no complex pairs at all: N = 2 has only R0 and R1, N = 1 only R0.
    SpecMem m1 = K::make(1, 8), m0 = K::make(0, 1);
    const T two[2] = {3, 5};
    // For the input 3, 5 the spectrum is 3+5 = 8 and 3-5 = -2. Pack and Perm give the same two
    // values here, while CCS puts a zero after each.
    T o[4] = {9, 9, 9, 9};
    ASSERT_EQ(K::fwd(Perm)(two, o, m1.p, nullptr), qrxsSuccess);
    EXPECT_TRUE(o[0] == 8 && o[1] == -2);
    ASSERT_EQ(K::fwd(Pack)(two, o, m1.p, nullptr), qrxsSuccess);
    EXPECT_TRUE(o[0] == 8 && o[1] == -2);
    ASSERT_EQ(K::fwd(CCS)(two, o, m1.p, nullptr), qrxsSuccess);
    EXPECT_TRUE(o[0] == 8 && o[1] == 0 && o[2] == -2 && o[3] == 0);
    // At N = 1 CCS writes R0 and a +0 and nothing more, so the third element must keep its 9. Of
    // the source, only the 3 shows up in the result.
    T one[3] = {9, 9, 9};
    ASSERT_EQ(K::fwd(CCS)(two, one, m0.p, nullptr), qrxsSuccess);
    EXPECT_TRUE(one[0] == 3 && one[1] == 0 && !std::signbit(one[1]) && one[2] == 9);
    for (int l : {Pack, Perm}) {
        // Pack and Perm hold a single value at N = 1, so v[1] must stay 9 after both the forward
        // and the inverse run.
        T v[2] = {9, 9};
        ASSERT_EQ(K::fwd(l)(two, v, m0.p, nullptr), qrxsSuccess);
        EXPECT_TRUE(v[0] == 3 && v[1] == 9);
        ASSERT_EQ(K::inv(l)(two, v, m0.p, nullptr), qrxsSuccess);
        EXPECT_TRUE(v[0] == 3 && v[1] == 9);
    }
}

// The inverse CCS never reads positions 1 and N+1: NaN there changes no bit of the result.
TYPED_TEST(FFTReal, InverseCcsIgnoresTheZeroSlots) {
    using T = TypeParam;
    using K = RKind<T>;
    for (int order = 0; order <= K::maxOrder; ++order) {
        const std::size_t N = std::size_t(1) << order;
        SpecMem m = K::make(order, 2);
        // Any real values form a valid half spectrum once the two filler slots are set aside, so
        // random data serves as input without a forward run.
        auto Y = random_real<T>(layout_len(CCS, N), 500 + order);
        Y[1] = 0;
        Y[Y.size() - 1] = 0;
        std::vector<T> a(N), b(N);
        ASSERT_EQ(K::inv(CCS)(Y.data(), a.data(), m.p, m.work.data()), qrxsSuccess);
        // NaN spreads through arithmetic, so if a filler slot entered the calculation the result
        // would no longer match a.
        Y[1] = std::numeric_limits<T>::quiet_NaN();
        Y[Y.size() - 1] = std::numeric_limits<T>::quiet_NaN();
        ASSERT_EQ(K::inv(CCS)(Y.data(), b.data(), m.p, m.work.data()), qrxsSuccess);
        EXPECT_TRUE(same_bits(a.data(), b.data(), N)) << order;
        // This run overwrites Y, so it has to come last. The buffer has the CCS length, but only
        // its first N values are the result.
        ASSERT_EQ(K::inv_i(CCS)(Y.data(), m.p, m.work.data()), qrxsSuccess);
        EXPECT_TRUE(same_bits(a.data(), Y.data(), N)) << order;
    }
}

// _I forms equal the out-of-place forms bit for bit; a forward then inverse round trip returns
// the input (times N with flag 8).
TYPED_TEST(FFTReal, InPlaceAndRoundTrip) {
    using T = TypeParam;
    using K = RKind<T>;
    for (int order = 0; order <= K::maxOrder; ++order) {
        const std::size_t N = std::size_t(1) << order;
        const auto x = random_real<T>(N, 600 + order);
        for (int flag : {1, 2, 4, 8}) {
            SpecMem m = K::make(order, flag);
            for (int l : {CCS, Pack, Perm}) {
                // The in-place buffer needs the full layout length: the forward CCS run starts
                // from N reals and leaves a longer spectrum in the same memory.
                std::vector<T> y(layout_len(l, N)), yi(layout_len(l, N));
                std::copy(x.begin(), x.end(), yi.begin());
                ASSERT_EQ(K::fwd(l)(x.data(), y.data(), m.p, m.work.data()), qrxsSuccess);
                ASSERT_EQ(K::fwd_i(l)(yi.data(), m.p, m.work.data()), qrxsSuccess);
                ASSERT_TRUE(same_bits(y.data(), yi.data(), y.size())) << layout_name(l) << " order " << order;
                std::vector<T> r(N);
                ASSERT_EQ(K::inv(l)(y.data(), r.data(), m.p, m.work.data()), qrxsSuccess);
                // The spectrum in yi was just shown to equal y bit for bit, so both inverses start
                // from identical input and a mismatch belongs to the in-place form.
                ASSERT_EQ(K::inv_i(l)(yi.data(), m.p, m.work.data()), qrxsSuccess);
                ASSERT_TRUE(same_bits(r.data(), yi.data(), N)) << layout_name(l) << " order " << order;
                // Flag 8 scales neither direction, so the round trip returns N times the input,
                // for example 8x at order 3. With the other flags the two scales multiply to 1.
                const long double g = flag == 8 ? (long double)N : 1.0L;
                // The error of two transforms adds up here, hence twice the bound of one.
                EXPECT_LE(rel_rms_real(r.data(), widen(x), g), 2 * rms_bound<T>(order))
                    << layout_name(l) << " order " << order << " flag " << flag;
            }
        }
    }
}

// Constant input: R0 = N c sF and nothing else; a spectrum of R0 alone: c sI at every point.
TYPED_TEST(FFTReal, ConstantAndZeroFrequency) {
    using T = TypeParam;
    using K = RKind<T>;
    for (int order : {0, 1, 3, 4, 5, 7, 8, 11, 17, K::maxOrder}) {
        const std::size_t N = std::size_t(1) << order;
        SpecMem m = K::make(order, 4);
        // Flag 4 scales each direction by 1/sqrt(N). At N = 8 the constant 0.75 should give R0 =
        // 0.75 * 8 / sqrt(8), about 2.1213.
        const long double s = 1.0L / sqrtl((long double)N);
        const std::vector<T> x(N, T(0.75));
        std::vector<T> y(N);
        ASSERT_EQ(K::fwd(Perm)(x.data(), y.data(), m.p, m.work.data()), qrxsSuccess);
        // The tolerance is absolute because most expected values are 0, where a relative error has
        // no meaning. It grows with N * s = sqrt(N), as R0 does.
        const long double tol = 8 * rms_bound<T>(order) * N * s;
        EXPECT_NEAR((long double)y[0], 0.75L * N * s, tol) << order;
        for (std::size_t i = 1; i < N; ++i) ASSERT_NEAR((long double)y[i], 0.0L, tol) << order << " " << i;
        std::vector<T> Y(N, T(0)), r(N);
        // Position 0 of Perm is R0. With all the rest zero, the inverse must give the same value
        // at every point, 0.75 / sqrt(8), about 0.2652, at N = 8.
        Y[0] = T(0.75);
        ASSERT_EQ(K::inv(Perm)(Y.data(), r.data(), m.p, m.work.data()), qrxsSuccess);
        for (std::size_t i = 0; i < N; ++i)
            ASSERT_NEAR((long double)r[i], 0.75L * s, 4 * rms_bound<T>(order)) << order << " " << i;
    }
}

// Source and destination at the edge of a no-access page on either side, at several
// alignments: no access beyond N values (N + 2 for CCS), results as with plain vectors.
TYPED_TEST(FFTReal, GuardedAndMisalignedBuffers) {
    using T = TypeParam;
    using K = RKind<T>;
    using qrxs_test::Guard;
    using qrxs_test::Guarded;
    for (int order : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12}) {
        const std::size_t N = std::size_t(1) << order;
        SpecMem m = K::make(order, 1);
        const auto x = random_real<T>(N, 700 + order);
        for (int l : {CCS, Pack, Perm}) {
            // The spectrum and the signal have different lengths under CCS, so dst is guarded at L
            // values while src and back are guarded at N.
            const std::size_t L = layout_len(l, N);
            std::vector<T> yRef(L), rRef(N);
            ASSERT_EQ(K::fwd(l)(x.data(), yRef.data(), m.p, m.work.data()), qrxsSuccess);
            ASSERT_EQ(K::inv(l)(yRef.data(), rRef.data(), m.p, m.work.data()), qrxsSuccess);
            for (Guard g : {Guard::After, Guard::Before})
                for (std::size_t slack : {std::size_t(0), sizeof(T), 3 * sizeof(T), 5 * sizeof(T)}) {
                    Guarded<T> src(N, g, slack), dst(L, g, slack), back(N, g, slack);
                    // The 63 extra bytes are the most that rounding an arbitrary start up to a
                    // 64-byte boundary can skip. With the guard page beside it, scratch use beyond
                    // workSize shows up.
                    Guarded<unsigned char> work(m.workSize + 63, g, slack);
                    for (std::size_t i = 0; i < N; ++i) src.set(i, x[i]);
                    // The state is taken before the forward run and compared after the inverse, so
                    // neither may leave the floating-point environment changed.
                    const auto fp = qrxs_test::capture_fp_state();
                    ASSERT_EQ(K::fwd(l)(src.data(), dst.data(), m.p, work.data()), qrxsSuccess);
                    // Exact equality with the plain-vector result means that the alignment of the
                    // buffers must not change a single value.
                    for (std::size_t i = 0; i < L; ++i) ASSERT_EQ(dst.get(i), yRef[i]) << order << " " << i;
                    // The guarded spectrum, just checked against yRef, is the input here, so rRef
                    // is the right reference.
                    ASSERT_EQ(K::inv(l)(dst.data(), back.data(), m.p, work.data()), qrxsSuccess);
                    for (std::size_t i = 0; i < N; ++i) ASSERT_EQ(back.get(i), rRef[i]) << order << " " << i;
                    EXPECT_TRUE(fp == qrxs_test::capture_fp_state());
                    for (std::size_t i = 0; i < N; ++i) ASSERT_EQ(src.get(i), x[i]) << "source written";
                    EXPECT_TRUE(src.slack_intact() && dst.slack_intact() && back.slack_intact() && work.slack_intact());
                }
        }
    }
}

// Init stays inside the sizes GetSize gives: spec block and spec buffer of exactly those sizes,
// ending at a no-access page, at several start alignments.
TYPED_TEST(FFTReal, InitStaysInsideTheReportedSizes) {
    using T = TypeParam;
    using K = RKind<T>;
    using qrxs_test::Guard;
    using qrxs_test::Guarded;
    for (int order : {0, 4, 5, 7, 8, 10, 11, 17, K::maxOrder})
        for (std::size_t slack : {0, 8, 40, 63}) {
            int a, b, c;
            ASSERT_EQ(K::get_size(order, 2, &a, &b, &c), qrxsSuccess);
            // GetSize may report 0 bytes for the spec buffer. The guarded block then gets one
            // byte, and Init is given a null pointer instead.
            Guarded<unsigned char> spec(a, Guard::After, slack), buf(b ? b : 1, Guard::After, slack);
            qrxsFFTSpec* p = nullptr;
            ASSERT_EQ(K::init(&p, order, 2, spec.data(), b ? buf.data() : nullptr), qrxsSuccess) << order;
            // The start of the block varies with slack, yet the spec returned must lie on a
            // 64-byte boundary. The reported size therefore has to include room for that rounding.
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u);
            const std::size_t N = std::size_t(1) << order;
            const auto x = random_real<T>(N, 800 + order);
            std::vector<T> y(N), r(N);
            std::vector<unsigned char> work(c + 64);
            // Running both directions shows that Init built usable tables inside the block, and
            // not merely that it stayed within its bounds.
            ASSERT_EQ(K::fwd(Perm)(x.data(), y.data(), p, work.data()), qrxsSuccess);
            ASSERT_EQ(K::inv(Perm)(y.data(), r.data(), p, work.data()), qrxsSuccess);
            EXPECT_LE(rel_rms_real(r.data(), widen(x), 1.0L), 2 * rms_bound<T>(order)) << order;
            EXPECT_TRUE(spec.slack_intact() && buf.slack_intact());
        }
}

// Init: the band limits, a missing spec buffer, a bad flag, and what a failed Init leaves.
TYPED_TEST(FFTReal, InitFailuresLeaveNoSpec) {
    using T = TypeParam;
    using K = RKind<T>;
    std::vector<unsigned char> mem(1 << 22, 0), buf(1 << 21);
    // This address is only a recognisable non-null value to compare with later; p is not used as a
    // spec until Init has succeeded.
    qrxsFFTSpec* p = reinterpret_cast<qrxsFFTSpec*>(&mem);
    qrxsFFTSpec* const untouched = p;
    // These orders lie just outside the accepted band: 29 for double and 30 for float at the top,
    // -1 at the bottom.
    EXPECT_EQ(K::init(&p, K::dbl ? 29 : 30, 1, mem.data(), buf.data()), qrxsErrFFTOrder);
    EXPECT_EQ(K::init(&p, -1, 1, mem.data(), buf.data()), qrxsErrFFTOrder);
    EXPECT_EQ(K::init(nullptr, 3, 1, mem.data(), buf.data()), qrxsErrNullPtr);
    EXPECT_EQ(K::init(&p, 3, 1, nullptr, buf.data()), qrxsErrNullPtr);
    // Calls refused for their order or for a null argument must leave the caller's pointer as it
    // was.
    EXPECT_EQ(p, untouched);
    T v[16] = {}, w[16];
    // A failed Init gives no pointer to rely on, so the place of the spec is worked out here: the
    // first 64-byte boundary in mem. An address ending in 0x10 becomes 0x10 + 63 = 0x4F, which is
    // masked to 0x40.
    auto* aligned = reinterpret_cast<const qrxsFFTSpec*>((reinterpret_cast<std::uintptr_t>(mem.data()) + 63) & ~std::uintptr_t(63));
    // A good spec first, so that a failure below must clear a valid id.
    ASSERT_EQ(K::init(&p, 4, 1, mem.data(), nullptr), qrxsSuccess);
    // Order 11 needs a spec buffer, so a null one is an error. The run that follows must find the
    // id of the earlier order-4 spec cleared at the same address.
    EXPECT_EQ(K::init(&p, 11, 1, mem.data(), nullptr), qrxsErrNullPtr);
    EXPECT_EQ(K::fwd(Perm)(v, w, aligned, buf.data()), qrxsErrIdMismatch);
    ASSERT_EQ(K::init(&p, 4, 1, mem.data(), nullptr), qrxsSuccess);
    // 3 is not one of the flags 1, 2, 4 and 8. This failure too must clear the id written by the
    // successful Init just before.
    EXPECT_EQ(K::init(&p, 4, 3, mem.data(), nullptr), qrxsErrNormFlag);
    EXPECT_EQ(K::inv(CCS)(v, w, aligned, buf.data()), qrxsErrIdMismatch);
    // Order 10 needs no spec buffer; orders up to 7 no work buffer.
    ASSERT_EQ(K::init(&p, 10, 8, mem.data(), nullptr), qrxsSuccess);
    for (int order : {0, 4, 5, 7}) {
        ASSERT_EQ(K::init(&p, order, 8, mem.data(), nullptr), qrxsSuccess);
        // Twice N values, plus 2 for y, leave room for the CCS spectrum even at order 0.
        std::vector<T> x(std::size_t(2) << order), y(x.size() + 2);
        for (int l : {CCS, Pack, Perm}) {
            EXPECT_EQ(K::fwd(l)(x.data(), y.data(), p, nullptr), qrxsSuccess) << order;
            EXPECT_EQ(K::inv(l)(y.data(), x.data(), p, nullptr), qrxsSuccess) << order;
        }
    }
}

// Validation order: spec, id, src, dst, work buffer; nothing written on failure.
TYPED_TEST(FFTReal, ValidationOrderAndNothingWritten) {
    using T = TypeParam;
    using K = RKind<T>;
    // Two kinds of wrong spec are needed: a real one of the other precision and, below, a complex
    // one of the same precision. Both are properly initialised, so only their ids can give them
    // away.
    SpecMem r8 = K::make(8, 1), other = RKind<std::conditional_t<sizeof(T) == 4, double, float>>::make(8, 1);
    SpecMem cx = sizeof(T) == 4 ? fft_test::K32fc::make(4, 1) : fft_test::K64fc::make(4, 1);
    std::vector<T> x(256, T(1)), y(258, T(5));
    qrxs8u* wb = r8.work.data();
    for (int l : {CCS, Pack, Perm})
        for (int dir = 0; dir < 2; ++dir) {
            auto run = dir ? K::inv(l) : K::fwd(l);
            auto run_i = dir ? K::inv_i(l) : K::fwd_i(l);
            EXPECT_EQ(run(nullptr, nullptr, nullptr, nullptr), qrxsErrNullPtr);
            EXPECT_EQ(run_i(nullptr, nullptr, nullptr), qrxsErrNullPtr);
            // The other pointers are null as well, so getting the id error rather than the null
            // error proves that the id is checked first.
            EXPECT_EQ(run(nullptr, nullptr, cx.p, nullptr), qrxsErrIdMismatch);
            EXPECT_EQ(run(nullptr, nullptr, other.p, nullptr), qrxsErrIdMismatch);
            EXPECT_EQ(run_i(nullptr, cx.p, nullptr), qrxsErrIdMismatch);
            EXPECT_EQ(run(nullptr, y.data(), r8.p, wb), qrxsErrNullPtr);
            EXPECT_EQ(run(x.data(), nullptr, r8.p, wb), qrxsErrNullPtr);
            // Order 8 is above the orders that run without a work buffer, so a null one must be
            // refused here.
            EXPECT_EQ(run(x.data(), y.data(), r8.p, nullptr), qrxsErrNullPtr);
            EXPECT_EQ(run_i(y.data(), r8.p, nullptr), qrxsErrNullPtr);
            // y is the destination of the out-of-place calls and the buffer of the in-place ones,
            // so one scan covers every failing call above.
            for (T v : y) ASSERT_EQ(v, T(5)) << "written on failure";
        }
}

// One spec serves eight threads at once, each with its own buffers, bit for bit as alone.
TYPED_TEST(FFTReal, OneSpecAcrossThreads) {
    using T = TypeParam;
    using K = RKind<T>;
    // Order 6 runs without needing a work buffer and order 13 needs one, so both ways of working
    // are shared between threads.
    for (int order : {6, 13}) {
        const std::size_t N = std::size_t(1) << order;
        SpecMem m = K::make(order, 2);
        const auto x = random_real<T>(N, 900 + order);
        std::vector<T> yRef(N + 2), pRef(N), rRef(N);
        ASSERT_EQ(K::fwd(CCS)(x.data(), yRef.data(), m.p, m.work.data()), qrxsSuccess);
        ASSERT_EQ(K::fwd(Pack)(x.data(), pRef.data(), m.p, m.work.data()), qrxsSuccess);
        ASSERT_EQ(K::inv(Pack)(pRef.data(), rRef.data(), m.p, m.work.data()), qrxsSuccess);
        // Each thread counts in its own slot, so no lock is needed; the slots are read only after
        // the joins.
        int bad[8] = {};
        std::vector<std::thread> th;
        for (int t = 0; t < 8; ++t)
            th.emplace_back([&, t] {
                // The work buffer is scratch space written during a run, so it cannot be shared as
                // the spec is.
                std::vector<unsigned char> work(m.workSize + 64);
                std::vector<T> y(N + 2), r(N);
                for (int it = 0; it < 20; ++it) {
                    // The returned status is not looked at; a failed call would show as a mismatch
                    // in the comparison below.
                    K::fwd(CCS)(x.data(), y.data(), m.p, work.data());
                    K::inv(Pack)(pRef.data(), r.data(), m.p, work.data());
                    if (!same_bits(y.data(), yRef.data(), N + 2) || !same_bits(r.data(), rRef.data(), N)) ++bad[t];
                }
            });
        for (auto& t : th) t.join();
        for (int t = 0; t < 8; ++t) EXPECT_EQ(bad[t], 0) << "thread " << t << " order " << order;
    }
}

}  // namespace
