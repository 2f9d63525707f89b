// Real DFT of any length: size queries, Init, and the forward and inverse run functions in the
// CCS, Pack and Perm layouts, against a long-double DFT, through guarded blocks of exactly the
// reported sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include "support/guarded.h"
#include "transforms/dft/dft_spec.h"
#include "frame/common.h"

namespace {

using qrxs_test::Guard;
using qrxs_test::Guarded;
using ld = long double;

enum Layout { Perm, Pack, CCS };
constexpr Layout kLayouts[] = {Perm, Pack, CCS};
const char* name(Layout l) { return l == Perm ? "Perm" : l == Pack ? "Pack" : "CCS"; }

template <class T>
struct RK;
#define QRXS_RK(T, E)                                                                              \
    template <>                                                                                    \
    struct RK<E> {                                                                                 \
        static constexpr bool dbl = sizeof(E) == 8;                                                \
        static qrxsStatus get_size(int n, int flag, int* s, int* b, int* w) {                      \
            return qrxs::qrxsDFTGetSize_R_##T(n, flag, qrxsAlgHintNone, s, b, w);                  \
        }                                                                                          \
        static qrxsStatus init(int n, int flag, qrxs8u* s, qrxs8u* b) {                            \
            return qrxs::qrxsDFTInit_R_##T(n, flag, qrxsAlgHintNone, s, b);                        \
        }                                                                                          \
        static qrxsStatus run(bool inv, Layout l, const E* src, E* dst, const qrxs8u* s, qrxs8u* w) { \
            if (inv)                                                                               \
                return (l == Perm ? qrxs::qrxsDFTInv_PermToR_##T                                   \
                        : l == Pack ? qrxs::qrxsDFTInv_PackToR_##T                                 \
                                    : qrxs::qrxsDFTInv_CCSToR_##T)(src, dst, s, w);                \
            return (l == Perm ? qrxs::qrxsDFTFwd_RToPerm_##T                                       \
                    : l == Pack ? qrxs::qrxsDFTFwd_RToPack_##T                                     \
                                : qrxs::qrxsDFTFwd_RToCCS_##T)(src, dst, s, w);                    \
        }                                                                                          \
    };
QRXS_RK(32f, float)
QRXS_RK(64f, double)
#undef QRXS_RK

// A real DFT spec built through the size query and Init, each block guarded right after the
// reported size (slack moves the blocks off their page alignment).
template <class T>
struct RSpec {
    int specSize = 0, bufSize = 0, workSize = 0;
    qrxsStatus status;
    std::unique_ptr<Guarded<qrxs8u>> spec, work;
    RSpec(int n, int flag, std::size_t slack = 0) {
        status = RK<T>::get_size(n, flag, &specSize, &bufSize, &workSize);
        if (status != qrxsSuccess) return;
        spec = std::make_unique<Guarded<qrxs8u>>(specSize, Guard::After, slack);
        Guarded<qrxs8u> buf(std::max(bufSize, 1), Guard::After, slack);
        status = RK<T>::init(n, flag, spec->data(), bufSize ? buf.data() : nullptr);
        work = std::make_unique<Guarded<qrxs8u>>(std::max(workSize, 1), Guard::After, slack);
    }
    const qrxs8u* p() const { return spec->data(); }
    qrxs8u* w() const { return workSize ? work->data() : nullptr; }
};

std::size_t spectrum_size(Layout l, int N) { return l == CCS ? std::size_t(N) + 2 - N % 2 : N; }

std::vector<ld> random_real(int N, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<ld> x(N);
    for (auto& v : x) v = u(g);
    return x;
}

// Bins 0 .. N/2 of the DFT of x in long double, the angle reduced exactly: re, im pairs.
std::vector<ld> reference(const std::vector<ld>& x) {
    const int N = int(x.size());
    std::vector<ld> c(N), s(N), X(2 * (N / 2 + 1));
    const ld pi2 = 6.283185307179586476925286766559L;
    for (int m = 0; m < N; ++m) {
        c[m] = cosl(pi2 * m / N);
        s[m] = -sinl(pi2 * m / N);
    }
    for (int k = 0; k <= N / 2; ++k) {
        ld re = 0, im = 0;
        for (int j = 0, m = 0; j < N; ++j, m = (m + k) % N) {
            re += x[j] * c[m];
            im += x[j] * s[m];
        }
        X[2 * k] = re;
        X[2 * k + 1] = (k == 0 || 2 * k == N) ? 0 : im;
    }
    return X;
}

// The spectrum of the bins in layout l.
std::vector<ld> in_layout(const std::vector<ld>& X, Layout l, int N) {
    std::vector<ld> v;
    const int h = (N - 1) / 2;  // bins with an imaginary part
    v.push_back(X[0]);
    if (l == CCS) v.push_back(0);
    if (l == Perm && N % 2 == 0 && N > 1) v.push_back(X[N]);
    for (int k = 1; k <= h; ++k) {
        v.push_back(X[2 * k]);
        v.push_back(X[2 * k + 1]);
    }
    if (N % 2 == 0 && (l == Pack || l == CCS)) v.push_back(X[N]);
    if (N % 2 == 0 && l == CCS) v.push_back(0);
    return v;
}

template <class T>
double eps() {
    return std::numeric_limits<T>::epsilon() / 2;
}
// Every plan's roundings grow with log N; the chirp-z plan adds two inner transforms.
template <class T>
double bound(int N) {
    return eps<T>() * (16.0 + 6.0 * std::log2(double(N)));
}

// Runs one transform out of place (src and dst guarded, dst after a slack) or in place.
template <class T>
std::vector<T> run(const RSpec<T>& s, bool inv, Layout l, int N, const std::vector<T>& in, bool inPlace,
                   qrxsStatus* st, std::size_t slack = 0) {
    const std::size_t outSize = inv ? N : spectrum_size(l, N);
    std::vector<T> out(outSize);
    if (inPlace) {
        Guarded<T> a(std::max(in.size(), outSize), Guard::After, slack);
        for (std::size_t i = 0; i < in.size(); ++i) a.set(i, in[i]);
        *st = RK<T>::run(inv, l, a.data(), a.data(), s.p(), s.w());
        for (std::size_t i = 0; i < outSize; ++i) out[i] = a.get(i);
    } else {
        Guarded<T> a(in.size(), Guard::Before), b(outSize, Guard::After, slack);
        for (std::size_t i = 0; i < in.size(); ++i) a.set(i, in[i]);
        *st = RK<T>::run(inv, l, a.data(), b.data(), s.p(), s.w());
        for (std::size_t i = 0; i < outSize; ++i) out[i] = b.get(i);
    }
    return out;
}

// Largest error relative to the largest reference magnitude.
template <class T>
double rel_error(const std::vector<T>& y, const std::vector<ld>& ref, ld scale) {
    ld top = 0, worst = 0;
    for (ld v : ref) top = std::max(top, fabsl(v * scale));
    for (std::size_t i = 0; i < ref.size(); ++i) worst = std::max(worst, fabsl(ld(y[i]) - ref[i] * scale));
    return double(worst / (top > 0 ? top : 1));
}

template <class T>
bool is_plus_zero(T v) {
    return v == T(0) && !std::signbit(v);
}

// Lengths of every plan: the codelets, powers of two, odd lengths on the mixed-radix drivers
// (generic radix 17, depth-first blocking at 3^7), direct and chirp-z lengths (53 and 97 are
// chirp-z in single precision, 53 direct in double precision, 4099 past the smooth table), and
// even lengths on half-length plans: codelets (18, 20, 30), mixed radix (36, 40, 44, 48, 1000,
// 4100), direct (34, half 17) and chirp-z (106, 194, 212 single-factorable).
const std::vector<int> kLengths = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11,  12,  13,  14,   15,   16,
                                   17, 18, 20, 21, 25, 30, 32, 34, 36, 40,  44,  45,  48,  49,   53,   97,
                                   99, 106, 194, 212, 255, 1000, 1001, 1024, 2187, 4099, 4100};

template <class T>
class DFTReal : public ::testing::Test {};
using Types = ::testing::Types<float, double>;
TYPED_TEST_SUITE(DFTReal, Types);

TYPED_TEST(DFTReal, ForwardLayoutsMatchTheReference) {
    using T = TypeParam;
    for (int N : kLengths) {
        const auto x = random_real(N, unsigned(N) * 3 + 1);
        std::vector<T> xt(x.begin(), x.end());
        const std::vector<ld> xr(xt.begin(), xt.end());
        const auto X = reference(xr);
        for (int flag : {8, 1, 4}) {
            RSpec<T> s(N, flag, N % 5 * sizeof(T));
            ASSERT_EQ(s.status, qrxsSuccess) << N;
            const ld scale = flag == 8 ? 1.0L : flag == 1 ? 1.0L / N : 1.0L / sqrtl(N);
            for (Layout l : kLayouts) {
                SCOPED_TRACE(testing::Message() << "N " << N << " flag " << flag << " " << name(l));
                qrxsStatus st;
                const auto y = run(s, false, l, N, xt, false, &st, N % 3 * sizeof(T));
                ASSERT_EQ(st, qrxsSuccess);
                EXPECT_LE(rel_error(y, in_layout(X, l, N), scale), bound<T>(N));
                if (l == CCS) {
                    EXPECT_TRUE(is_plus_zero(y[1]));
                    if (N % 2 == 0) {
                        EXPECT_TRUE(is_plus_zero(y[N + 1]));
                    }
                }
            }
        }
    }
}

// The inverse of every layout from the rounded reference spectrum gives x back (NormFlag 2);
// the CCS slots that hold no information carry NaN, which must not reach the result.
TYPED_TEST(DFTReal, InverseLayoutsReturnTheSignal) {
    using T = TypeParam;
    for (int N : kLengths) {
        const auto x = random_real(N, unsigned(N) + 11);
        const auto X = reference(x);
        RSpec<T> s(N, 2, N % 7 * sizeof(T));
        ASSERT_EQ(s.status, qrxsSuccess) << N;
        for (Layout l : kLayouts) {
            SCOPED_TRACE(testing::Message() << "N " << N << " " << name(l));
            const auto spec = in_layout(X, l, N);
            std::vector<T> in(spec.begin(), spec.end());
            if (l == CCS) {
                in[1] = std::numeric_limits<T>::quiet_NaN();
                if (N % 2 == 0) in[N + 1] = std::numeric_limits<T>::quiet_NaN();
            }
            qrxsStatus st;
            const auto y = run(s, true, l, N, in, false, &st, N % 4 * sizeof(T));
            ASSERT_EQ(st, qrxsSuccess);
            EXPECT_LE(rel_error(y, x, 1), bound<T>(N));
        }
    }
}

// In place gives what out of place gives, bit for bit, in both directions and every layout;
// a round trip with NormFlag 4 returns x.
TYPED_TEST(DFTReal, InPlaceEqualsOutOfPlace) {
    using T = TypeParam;
    for (int N : kLengths) {
        const auto x = random_real(N, unsigned(N) + 23);
        std::vector<T> xt(x.begin(), x.end());
        RSpec<T> s(N, 4);
        ASSERT_EQ(s.status, qrxsSuccess) << N;
        for (Layout l : kLayouts) {
            SCOPED_TRACE(testing::Message() << "N " << N << " " << name(l));
            qrxsStatus st;
            const auto a = run(s, false, l, N, xt, false, &st);
            ASSERT_EQ(st, qrxsSuccess);
            const auto b = run(s, false, l, N, xt, true, &st, sizeof(T));
            ASSERT_EQ(st, qrxsSuccess);
            EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(T)), 0);
            const auto c = run(s, true, l, N, a, false, &st);
            ASSERT_EQ(st, qrxsSuccess);
            const auto d = run(s, true, l, N, a, true, &st, sizeof(T));
            ASSERT_EQ(st, qrxsSuccess);
            EXPECT_EQ(std::memcmp(c.data(), d.data(), c.size() * sizeof(T)), 0);
            EXPECT_LE(rel_error(c, x, 1), 2 * bound<T>(N));
        }
    }
}

// The shortest layouts exactly.
TYPED_TEST(DFTReal, LengthsOneAndTwo) {
    using T = TypeParam;
    const std::vector<T> x = {T(1.5), T(-0.25)};
    struct Case {
        int N;
        Layout l;
        std::vector<T> want;
    };
    const std::vector<Case> cases = {
        {1, Perm, {T(1.5)}},        {1, Pack, {T(1.5)}},        {1, CCS, {T(1.5), 0}},
        {2, Perm, {T(1.25), T(1.75)}}, {2, Pack, {T(1.25), T(1.75)}}, {2, CCS, {T(1.25), 0, T(1.75), 0}},
    };
    for (const auto& c : cases) {
        RSpec<T> s(c.N, 8);
        ASSERT_EQ(s.status, qrxsSuccess);
        qrxsStatus st;
        const auto y = run(s, false, c.l, c.N, std::vector<T>(x.begin(), x.begin() + c.N), false, &st);
        ASSERT_EQ(st, qrxsSuccess);
        EXPECT_EQ(y, c.want) << c.N << " " << name(c.l);
    }
}

// Checks in order: the DFT spec, its id, src, dst, then the work buffer, which may be null
// exactly when the size query reported no work buffer.
TYPED_TEST(DFTReal, ValidationOrderAndTheNullWorkBuffer) {
    using T = TypeParam;
    std::vector<T> a(40), b(40);
    for (int N : {16, 17, 32, 1024, 1001, 97}) {
        RSpec<T> s(N, 8);
        ASSERT_EQ(s.status, qrxsSuccess);
        for (bool inv : {false, true})
            for (Layout l : kLayouts) {
                SCOPED_TRACE(testing::Message() << "N " << N << " " << inv << " " << name(l));
                std::vector<T> src(spectrum_size(l, N) + 2), dst(spectrum_size(l, N) + 2);
                EXPECT_EQ(RK<T>::run(inv, l, src.data(), dst.data(), nullptr, nullptr), qrxsErrNullPtr);
                EXPECT_EQ(RK<T>::run(inv, l, nullptr, dst.data(), s.p(), s.w()), qrxsErrNullPtr);
                EXPECT_EQ(RK<T>::run(inv, l, src.data(), nullptr, s.p(), s.w()), qrxsErrNullPtr);
                EXPECT_EQ(RK<T>::run(inv, l, src.data(), dst.data(), s.p(), nullptr),
                          s.workSize == 0 ? qrxsSuccess : qrxsErrNullPtr);
            }
    }
    // A spec of another kind or precision answers ErrIdMismatch before the data pointers count.
    int sz, bz, wz;
    ASSERT_EQ(qrxsDFTGetSize_C_32fc(17, 8, qrxsAlgHintNone, &sz, &bz, &wz), qrxsSuccess);
    std::vector<qrxs8u> cs(sz), cb(bz);
    ASSERT_EQ(qrxsDFTInit_C_32fc(17, 8, qrxsAlgHintNone, cs.data(), cb.data()), qrxsSuccess);
    RSpec<std::conditional_t<sizeof(T) == 4, double, float>> other(17, 8);
    for (bool inv : {false, true}) {
        EXPECT_EQ(RK<T>::run(inv, Perm, nullptr, nullptr, cs.data(), nullptr), qrxsErrIdMismatch);
        EXPECT_EQ(RK<T>::run(inv, CCS, nullptr, nullptr, other.p(), nullptr), qrxsErrIdMismatch);
    }
}

// A failed Init leaves a block that every run function refuses.
TYPED_TEST(DFTReal, FailedInitIsRefused) {
    using T = TypeParam;
    std::vector<T> a(64), b(64);
    struct Case {
        int N, flag;
        bool nullBuffer;
        qrxsStatus want;
    };
    for (const Case& c : {Case{17, 3, false, qrxsErrNormFlag}, Case{21, 8, true, qrxsErrNullPtr},
                          Case{97, 8, true, qrxsErrNullPtr}}) {
        int sz, bz, wz;
        ASSERT_EQ(RK<T>::get_size(c.N, 8, &sz, &bz, &wz), qrxsSuccess);
        std::vector<qrxs8u> spec(sz), buf(bz);
        ASSERT_EQ(RK<T>::init(c.N, 8, spec.data(), buf.data()), qrxsSuccess);
        EXPECT_EQ(RK<T>::init(c.N, c.flag, spec.data(), c.nullBuffer ? nullptr : buf.data()), c.want);
        std::vector<qrxs8u> work(wz);
        for (bool inv : {false, true})
            for (Layout l : kLayouts)
                EXPECT_EQ(RK<T>::run(inv, l, a.data(), b.data(), spec.data(), work.data()), qrxsErrIdMismatch);
    }
    // Short lengths and small powers of two need no spec buffer.
    for (int N : {1, 16, 32}) {
        int sz, bz, wz;
        ASSERT_EQ(RK<T>::get_size(N, 8, &sz, &bz, &wz), qrxsSuccess);
        std::vector<qrxs8u> spec(sz);
        if (bz == 0) {
            EXPECT_EQ(RK<T>::init(N, 8, spec.data(), nullptr), qrxsSuccess) << N;
        }
    }
}

inline int ceil64(long long v) { return int((v + 63) & ~63LL); }

// Reported sizes of each plan, worked by hand from the DFT spec layout.
TYPED_TEST(DFTReal, SizeQueries) {
    using T = TypeParam;
    const int c = sizeof(T) * 2;
    struct Case {
        int N, S, B, W;
    };
    std::vector<Case> cases;
    for (int N : {1, 2, 15, 16}) cases.push_back({N, 640, 0, 0});
    // 17: direct in both precisions; the odd real direct DFT needs c·N/2 work bytes.
    cases.push_back({17, 640 + ceil64((sizeof(T) == 4 ? 16 : 24) * 17), ceil64(c * 17) + 64,
                     ceil64(c * 17 / 2) + 64});
    // Even lengths whose half is a codelet: the two even-length tables and the twiddle table.
    for (int N : {18, 20, 30}) {
        const int table = sizeof(T) == 4 ? ceil64(8 * ((N + 3) / 4)) : ceil64(16 * ((N + 3) / 4) + 16);
        cases.push_back({N, 576 + 2 * table + 64, ceil64(c * N) + 64, 0});
    }
    for (const auto& k : cases) {
        int s = -1, b = -1, w = -1;
        EXPECT_EQ(RK<T>::get_size(k.N, 8, &s, &b, &w), qrxsSuccess);
        EXPECT_EQ(s, k.S) << k.N;
        EXPECT_EQ(b, k.B) << k.N;
        EXPECT_EQ(w, k.W) << k.N;
    }
    // A power of two reports the real FFT's sizes, each rounded to 64 and given 64 bytes of room.
    int fs, fb, fw, s, b, w;
    ASSERT_EQ((sizeof(T) == 4 ? qrxsFFTGetSize_R_32f : qrxsFFTGetSize_R_64f)(10, 2, qrxsAlgHintNone, &fs, &fb, &fw),
              qrxsSuccess);
    ASSERT_EQ(RK<T>::get_size(1024, 2, &s, &b, &w), qrxsSuccess);
    auto grow = [](int v) { return v ? ceil64(v) + 64 : 0; };
    EXPECT_EQ(s, 576 + ceil64(fs) + 64);
    EXPECT_EQ(b, grow(fb));
    EXPECT_EQ(w, grow(fw));

    // Errors: null outputs first (even for len 0), then the length, then the flag.
    EXPECT_EQ(RK<T>::get_size(0, 8, &s, nullptr, &w), qrxsErrNullPtr);
    EXPECT_EQ(RK<T>::get_size(0, 8, &s, &b, &w), qrxsErrSize);
    EXPECT_EQ(RK<T>::get_size(-1, 3, &s, &b, &w), qrxsErrSize);
    EXPECT_EQ(RK<T>::get_size(100, 3, &s, &b, &w), qrxsErrNormFlag);
    // A length past the longest non-power-of-two one.
    EXPECT_EQ(RK<T>::get_size(sizeof(T) == 4 ? 0x7ffffff + 2 : 0x3ffffff + 2, 8, &s, &b, &w), qrxsErrSize);
}

// The longest chirp-z lengths, odd and even (half length prime), need blocks past 2^31 - 1
// bytes: the size query and Init refuse them with ErrSizeOverflow instead of wrapping.
TYPED_TEST(DFTReal, SizesPastTwoGigabytesOverflow) {
    using T = TypeParam;
    const int p = sizeof(T) == 4 ? 67108859 : 33554393;
    std::vector<qrxs8u> mem(4096), buf(4096);
    for (int N : {p, 2 * p}) {
        int s = 0, b = 0, w = 0;
        EXPECT_EQ(RK<T>::get_size(N, 8, &s, &b, &w), qrxsErrSizeOverflow) << N;
        EXPECT_EQ(RK<T>::init(N, 8, mem.data(), buf.data()), qrxsErrSizeOverflow) << N;
    }
}

// An even length whose half is an unfactorable chirp-z length builds its chirp from the
// N-point table it already holds: chirp and filter equal those of the complex spec of N/2 points.
TYPED_TEST(DFTReal, EvenChirpEqualsTheHalfLengthComplexChirp) {
    using T = TypeParam;
    using Spec = qrxs::DFTSpecHeader<T>;
    const int n = sizeof(T) == 4 ? 53 : 97;
    RSpec<T> r(2 * n, 8);
    ASSERT_EQ(r.status, qrxsSuccess);
    int s, b, w;
    ASSERT_EQ((sizeof(T) == 4 ? qrxsDFTGetSize_C_32fc : qrxsDFTGetSize_C_64fc)(n, 8, qrxsAlgHintNone, &s, &b, &w),
              qrxsSuccess);
    std::vector<qrxs8u> cs(s), cb(b);
    ASSERT_EQ((sizeof(T) == 4 ? qrxsDFTInit_C_32fc : qrxsDFTInit_C_64fc)(n, 8, qrxsAlgHintNone, cs.data(), cb.data()),
              qrxsSuccess);
    const Spec* a = qrxs::dft_spec_at<const Spec>(r.p());
    const Spec* c = qrxs::dft_spec_at<const Spec>(cs.data());
    ASSERT_NE(a->chirpLen, 0);
    ASSERT_EQ(a->chirpLen, c->chirpLen);
    EXPECT_EQ(std::memcmp(qrxs::dft_at<const T>(a, a->chirp), qrxs::dft_at<const T>(c, c->chirp), 2 * sizeof(T) * n), 0);
    EXPECT_EQ(std::memcmp(qrxs::dft_at<const T>(a, a->chirpFilter), qrxs::dft_at<const T>(c, c->chirpFilter),
                          2 * sizeof(T) * a->chirpLen),
              0);
}

}  // namespace
