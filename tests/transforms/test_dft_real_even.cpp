// Even-length real DFT post- and pre-processing and their tables.
//
// The kernels are compared bit for bit with scalar models of their fused forms (std::fma), whose
// coefficients the models derive from the twiddle table themselves; the tables are compared
// bit for bit with the entries formed from the twiddles, and with long-double cosines and sines
// to within the twiddle table's few units in the last place; a long-double DFT checks that the
// post-processing gives the real spectrum and that pre-processing and an inverse complex DFT
// return N·x. Data and tables sit against no-access pages at several alignments.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "support/guarded.h"
#include "support/ulp.h"
#include "transforms/dft/dft.h"
#include "transforms/dft/dft_real_even.h"

namespace {

using qrxs_test::Guard;
using qrxs_test::Guarded;

template <class T>
class DFTRealEven : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(DFTRealEven, Precisions);

template <class T>
constexpr bool kSingle = std::is_same_v<T, float>;
template <class T>
constexpr long double kEps = kSingle<T> ? 0x1p-24L : 0x1p-53L;

// ---- the routines under test, by precision ----------------------------------------------------
template <class T>
struct Routines;
template <>
struct Routines<float> {
    static constexpr auto twiddles = qrxs::ownsDFTTwiddles_32f;
    static constexpr auto post_table = qrxs::ownsDFTRealPostTable_32f;
    static constexpr auto pre_table = qrxs::ownsDFTRealPreTable_32f;
    static constexpr auto post = qrxs::ownsDFTRealPostFwd_32f;
    static constexpr auto pre = qrxs::ownsDFTRealPreInv_32f;
};
template <>
struct Routines<double> {
    static constexpr auto twiddles = qrxs::ownsDFTTwiddles_64f;
    static constexpr auto post_table = qrxs::ownsDFTRealPostTable_64f;
    static constexpr auto pre_table = qrxs::ownsDFTRealPreTable_64f;
    static constexpr auto post = qrxs::ownsDFTRealPostFwd_64f;
    static constexpr auto pre = qrxs::ownsDFTRealPreInv_64f;
};

std::uintptr_t align64(const void* p) {
    return (reinterpret_cast<std::uintptr_t>(p) + 63) & ~std::uintptr_t(63);
}

int count_of(int N) { return (N + 3) / 4; }

// The N-point twiddle table the DFT spec builds, copied out.
template <class T>
std::vector<T> twiddles(int N) {
    std::vector<uint8_t> buf(64 + 2 * sizeof(T) * std::size_t(N));
    const T* w = reinterpret_cast<const T*>(align64(buf.data()));
    Routines<T>::twiddles(N, buf.data());
    return std::vector<T>(w, w + 2 * N);
}

// Entry k (1 .. count) of a built table, read by the layout: pairs in single precision, groups
// (first k, first k+1, second k, second k+1) for odd k in double precision.
template <class T>
void table_entry(const T* t, int k, T& first, T& second) {
    if constexpr (kSingle<T>) {
        first = t[2 * (k - 1)];
        second = t[2 * (k - 1) + 1];
    } else {
        const int g = (k - 1) / 2, j = (k - 1) % 2;
        first = t[4 * g + j];
        second = t[4 * g + 2 + j];
    }
}
// Elements of a table that the entries 1 .. count occupy.
template <class T>
std::size_t table_elements(int N) {
    const int c = count_of(N);
    return kSingle<T> ? 2 * std::size_t(c) : 4 * std::size_t((c + 1) / 2);
}

// A built table copied into a guarded buffer of exactly its entries, at placement (guard, slack).
template <class T>
struct GuardedTable : Guarded<T> {
    GuardedTable(int N, bool post, Guard g, std::size_t slack)
        : Guarded<T>(table_elements<T>(N), g, slack) {
        const auto w = twiddles<T>(N);
        std::vector<uint8_t> mem(64 + 16 * std::size_t(count_of(N)) + 16);
        if (post) Routines<T>::post_table(N, w.data(), mem.data());
        else Routines<T>::pre_table(N, w.data(), mem.data());
        const void* built = reinterpret_cast<const void*>(align64(mem.data()));
        std::memcpy(this->data(), built, this->size() * sizeof(T));
    }
};

// ---- scalar models ----------------------------------------------------------------------------
// Coefficients of entries 0 .. count from the twiddles, formed as the tables define them.
template <class T>
struct Coefficients {
    std::vector<T> a, b, c, s;
    explicit Coefficients(int N) {
        const auto w = twiddles<T>(N);
        for (int k = 0; k <= count_of(N); ++k) {
            c.push_back(w[2 * k]);
            s.push_back(w[2 * k + 1]);
            a.push_back(T(0.5) * w[2 * k]);
            if constexpr (kSingle<T>) b.push_back(float(0.5L + 0.5L * (long double)w[2 * k + 1]));
            else b.push_back(std::fma(0.5, w[2 * k + 1], 0.5));
        }
    }
};

template <class T>
std::vector<T> model_post(const std::vector<T>& z, const Coefficients<T>& q) {
    const int n = int(z.size() / 2);
    std::vector<T> x(z.size());
    x[0] = z[0] + z[1];
    x[1] = z[0] - z[1];
    for (int k = 1; k < n - k; ++k) {
        const int m = n - k;
        const T a = q.a[k], b = q.b[k];
        const T dr = z[2 * k] - z[2 * m], di = z[2 * k + 1] + z[2 * m + 1];
        const T er = kSingle<T> ? std::fma(b, dr, a * di) : std::fma(a, di, b * dr);
        const T ei = std::fma(b, di, -(a * dr));
        x[2 * k] = z[2 * m] + er;
        x[2 * k + 1] = ei - z[2 * m + 1];
        x[2 * m] = z[2 * k] - er;
        x[2 * m + 1] = ei - z[2 * k + 1];
    }
    if (n % 2 == 0) {
        x[n] = z[n];
        x[n + 1] = -z[n + 1];
    }
    return x;
}

template <class T>
std::vector<T> model_pre(const std::vector<T>& x, const Coefficients<T>& q) {
    const int n = int(x.size() / 2);
    std::vector<T> y(x.size());
    y[0] = x[0] + x[1];
    y[1] = x[0] - x[1];
    for (int k = 1; k < n - k; ++k) {
        const int m = n - k;
        const T c = q.c[k], s = q.s[k];
        const T sr = x[2 * k] + x[2 * m], si = x[2 * k + 1] - x[2 * m + 1];
        const T dr = x[2 * k] - x[2 * m], di = x[2 * k + 1] + x[2 * m + 1];
        const T fr = std::fma(s, dr, -(c * di));
        const T fi = kSingle<T> ? std::fma(s, di, c * dr) : std::fma(c, dr, s * di);
        y[2 * k] = sr + fr;
        y[2 * k + 1] = si + fi;
        y[2 * m] = sr - fr;
        y[2 * m + 1] = fi - si;
    }
    if (n % 2 == 0) {
        y[n] = 2 * x[n];
        y[n + 1] = -2 * x[n + 1];
    }
    return y;
}

// ---- helpers ----------------------------------------------------------------------------------
template <class T>
std::vector<T> random_values(std::size_t count, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<T> v(count);
    for (auto& e : v) e = T(u(g));
    return v;
}

// Values of both signs over 2^-12 .. 2^12, so that a sum rarely absorbs the last bits of a
// product term, and a grouping or fusing that differs from the stated one shows.
template <class T>
std::vector<T> wide_values(std::size_t count, unsigned seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_int_distribution<int> e(-12, 12);
    std::vector<T> v(count);
    for (auto& x : v) x = T(std::ldexp(u(g), e(g)));
    return v;
}

template <class T>
void put(Guarded<T>& g, const std::vector<T>& v) {
    std::memcpy(g.data(), v.data(), v.size() * sizeof(T));
}
template <class T>
std::vector<T> get(const Guarded<T>& g) {
    std::vector<T> v(g.size());
    std::memcpy(v.data(), g.data(), v.size() * sizeof(T));
    return v;
}
// Index of the first element whose bits differ, -1 when none.
template <class T>
long first_mismatch(const std::vector<T>& got, const std::vector<T>& want) {
    for (std::size_t i = 0; i < want.size(); ++i)
        if (qrxs_test::bits(got[i]) != qrxs_test::bits(want[i])) return long(i);
    return -1;
}

struct Placement {
    Guard guard;
    std::size_t slack;
};
constexpr Placement kPlacements[] = {
    {Guard::After, 0}, {Guard::Before, 4}, {Guard::After, 24}, {Guard::Before, 40}};

std::vector<int> kernel_lengths() {
    std::vector<int> v;
    for (int n = 9; n <= 64; ++n) v.push_back(n);
    for (int n : {255, 256, 1000, 1001, 2500, 4099}) v.push_back(n);
    return v;
}

// ---- tables -----------------------------------------------------------------------------------
// Entries against the twiddles they are made of and against long-double cosines and sines, the
// exact entries at k = N/4, the returned end, and no byte written outside [aligned start, end).
TYPED_TEST(DFTRealEven, TablesHoldTheirEntriesAndNothingElse) {
    using T = TypeParam;
    constexpr long double pi2 = 6.283185307179586476925286766559L;
    for (int N : {18, 20, 22, 36, 40, 44, 48, 98, 100, 1000, 1002, 10010}) {
        const auto w = twiddles<T>(N);
        const int count = count_of(N);
        const std::size_t reserved = kSingle<T> ? 8 * std::size_t(count) : 16 * std::size_t(count) + 16;
        for (bool post : {true, false}) {
            for (std::size_t offset : {0, 8, 52}) {
                SCOPED_TRACE(testing::Message() << "N " << N << (post ? " post" : " pre") << " offset "
                                                << offset);
                std::vector<uint8_t> mem(offset + 64 + reserved + 64, qrxs_test::kCanary);
                uint8_t* raw = mem.data() + offset;
                const auto aligned = align64(raw);
                uint8_t* end = (post ? Routines<T>::post_table : Routines<T>::pre_table)(N, w.data(), raw);
                ASSERT_EQ(reinterpret_cast<std::uintptr_t>(end), aligned + reserved);
                const std::size_t lo = aligned - reinterpret_cast<std::uintptr_t>(mem.data());
                for (std::size_t i = 0; i < mem.size(); ++i) {
                    if (i < lo || i >= lo + reserved) {
                        ASSERT_EQ(mem[i], qrxs_test::kCanary) << "byte " << i;
                    }
                }
                const T* t = reinterpret_cast<const T*>(aligned);
                for (int k = 1; k <= count; ++k) {
                    T first, second;
                    table_entry(t, k, first, second);
                    const T c = w[2 * k], s = w[2 * k + 1];
                    const long double th = pi2 * k / N;
                    if (post) {
                        const T b = kSingle<T> ? T(0.5L + 0.5L * (long double)s)
                                               : T(std::fma(0.5, (double)s, 0.5));
                        ASSERT_EQ(qrxs_test::bits(first), qrxs_test::bits(T(c * T(0.5)))) << k;
                        ASSERT_EQ(qrxs_test::bits(second), qrxs_test::bits(b)) << k;
                        ASSERT_LE(std::fabs(first - 0.5L * cosl(th)), 8 * kEps<T>) << k;
                        ASSERT_LE(std::fabs(second - (0.5L - 0.5L * sinl(th))), 8 * kEps<T>) << k;
                    } else {
                        ASSERT_EQ(qrxs_test::bits(first), qrxs_test::bits(c)) << k;
                        ASSERT_EQ(qrxs_test::bits(second), qrxs_test::bits(s)) << k;
                        ASSERT_LE(std::fabs(first - cosl(th)), 8 * kEps<T>) << k;
                        ASSERT_LE(std::fabs(second + sinl(th)), 8 * kEps<T>) << k;
                    }
                    if (4 * k == N) {
                        EXPECT_EQ(first, T(0)) << k;
                        EXPECT_EQ(second, post ? T(0) : T(-1)) << k;
                    }
                }
            }
        }
    }
}

// ---- kernels bit for bit ----------------------------------------------------------------------
// Every length 9 .. 64 (each n mod 8 with several vector steps and every tail) and a few large
// ones, at four alignments of data and tables. For even n the middle bin holds (-0, -0.75):
// running it through the pair formula with its zero entry would give +0, not conj(Z).
TYPED_TEST(DFTRealEven, KernelsGiveTheScalarFusedFormsBitForBit) {
    using T = TypeParam;
    for (int n : kernel_lengths()) {
        const int N = 2 * n;
        const Coefficients<T> q(N);
        for (const Placement& p : kPlacements) {
            SCOPED_TRACE(testing::Message() << "n " << n << " slack " << p.slack);
            auto z = wide_values<T>(N, unsigned(n) * 7 + unsigned(p.slack));
            if (n % 2 == 0) {
                z[n] = T(-0.0);
                z[n + 1] = T(-0.75);
            }
            const auto wantPost = model_post(z, q);
            const auto wantPre = model_pre(z, q);
            const GuardedTable<T> postT(N, true, p.guard, p.slack), preT(N, false, p.guard, p.slack + 8);

            Guarded<T> data(N, p.guard, p.slack);
            put(data, z);
            Routines<T>::post(data.data(), n, postT.data());
            ASSERT_EQ(first_mismatch(get(data), wantPost), -1) << "post";
            ASSERT_TRUE(data.slack_intact());

            const Guard other = p.guard == Guard::After ? Guard::Before : Guard::After;
            Guarded<T> src(N, p.guard, p.slack), dst(N, other, p.slack + 4);
            put(src, z);
            Routines<T>::pre(src.data(), dst.data(), n, preT.data());
            ASSERT_EQ(first_mismatch(get(dst), wantPre), -1) << "pre";
            ASSERT_EQ(first_mismatch(get(src), z), -1) << "pre source kept";
            Routines<T>::pre(src.data(), src.data(), n, preT.data());
            ASSERT_EQ(first_mismatch(get(src), wantPre), -1) << "pre in place";
            ASSERT_TRUE(src.slack_intact() && dst.slack_intact());
            ASSERT_TRUE(postT.slack_intact() && preT.slack_intact());
        }
    }
}

// ---- against the transform ----------------------------------------------------------------------
using ld = long double;

// y[k] = sum_j v[j] e^(sign 2πi jk/n) over n complex values held as 2n reals.
std::vector<ld> dft_ld(const std::vector<ld>& v, int sign) {
    const int n = int(v.size() / 2);
    constexpr ld pi2 = 6.283185307179586476925286766559L;
    std::vector<ld> cs(n), sn(n), y(2 * n);
    for (int j = 0; j < n; ++j) {
        cs[j] = cosl(pi2 * j / n);
        sn[j] = sign * sinl(pi2 * j / n);
    }
    for (int k = 0; k < n; ++k) {
        ld re = 0, im = 0;
        for (int j = 0; j < n; ++j) {
            const int r = int((int64_t(j) * k) % n);
            re += v[2 * j] * cs[r] - v[2 * j + 1] * sn[r];
            im += v[2 * j] * sn[r] + v[2 * j + 1] * cs[r];
        }
        y[2 * k] = re;
        y[2 * k + 1] = im;
    }
    return y;
}

// Post-processing of the long-double DFT of z gives the Perm spectrum of x; pre-processing of
// that and a long-double inverse complex DFT give N·x. The cases cover n odd (9) and every even
// n mod 8 (10, 18, 20, 22, 24), a prime half length (53) and a long one.
TYPED_TEST(DFTRealEven, PostThenPreReturnNTimesTheSignal) {
    using T = TypeParam;
    for (int N : {18, 20, 36, 40, 44, 48, 106, 1000}) {
        SCOPED_TRACE(testing::Message() << "N " << N);
        const int n = N / 2;
        const auto x = random_values<T>(N, unsigned(N));
        std::vector<ld> xl(x.begin(), x.end());

        // The real spectrum of x as a Perm layout, in long double.
        std::vector<ld> full(2 * N);
        {
            constexpr ld pi2 = 6.283185307179586476925286766559L;
            for (int k = 0; k <= n; ++k) {
                ld re = 0, im = 0;
                for (int j = 0; j < N; ++j) {
                    const ld a = pi2 * ld(int64_t(j) * k % N) / N;
                    re += xl[j] * cosl(a);
                    im -= xl[j] * sinl(a);
                }
                full[2 * k] = re;
                full[2 * k + 1] = im;
            }
        }
        std::vector<ld> perm(N);
        perm[0] = full[0];
        perm[1] = full[2 * n];
        for (int k = 1; k < n; ++k) {
            perm[2 * k] = full[2 * k];
            perm[2 * k + 1] = full[2 * k + 1];
        }

        const auto Z = dft_ld(xl, -1);
        const GuardedTable<T> postT(N, true, Guard::After, 0), preT(N, false, Guard::After, 0);
        Guarded<T> data(N);
        for (int i = 0; i < N; ++i) data.set(i, T(Z[i]));
        Routines<T>::post(data.data(), n, postT.data());
        ld scale = 0;
        for (ld v : perm) scale = std::max(scale, std::fabs(v));
        for (int i = 0; i < N; ++i)
            ASSERT_LE(std::fabs(data.get(i) - perm[i]), 8 * kEps<T> * scale) << "spectrum " << i;

        Routines<T>::pre(data.data(), data.data(), n, preT.data());
        std::vector<ld> y(N);
        for (int i = 0; i < N; ++i) y[i] = data.get(i);
        const auto back = dft_ld(y, +1);
        const ld tol = 8 * kEps<T> * scale * std::sqrt(ld(N));
        for (int i = 0; i < N; ++i) ASSERT_LE(std::fabs(back[i] - ld(N) * xl[i]), tol) << "signal " << i;
    }
}

}  // namespace
