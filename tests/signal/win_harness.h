// Harness of the window suites: runs a window form on guarded vectors of many lengths and
// alignments and compares every element with the source times a long-double reference weight.
//
// A floating result must lie within |x| * (tol + element epsilon) of x * w. A 16-bit result
// must be the rounding (ties to even) of x * w, saturated; where x * w lies within |x| * tol of
// a half-integer either neighbour is accepted, since the library forms the product from a
// rounded weight. The middle element of an odd length must be the source bit for bit; the
// in-place form and an out-of-place call with one vector must give the out-of-place result
// bit for bit (for forms whose in-place twin builds its constants differently, the in-place
// result within `inplace_slack` units and the one-vector call bit for bit).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "qrxs.h"
#include "support/fpstate.h"
#include "support/guarded.h"

namespace win_test {

template <class T>
struct Traits;
template <>
struct Traits<qrxs16s> {
    using S = int16_t;
    static constexpr int P = 1;
};
template <>
struct Traits<qrxs16sc> {
    using S = int16_t;
    static constexpr int P = 2;
};
template <>
struct Traits<qrxs32f> {
    using S = float;
    static constexpr int P = 1;
};
template <>
struct Traits<qrxs32fc> {
    using S = float;
    static constexpr int P = 2;
};
template <>
struct Traits<qrxs64f> {
    using S = double;
    static constexpr int P = 1;
};
template <>
struct Traits<qrxs64fc> {
    using S = double;
    static constexpr int P = 2;
};

// A window form: its two exports with any parameter bound.
template <class T>
struct Form {
    std::string name;
    std::function<qrxsStatus(const T*, T*, int)> out;
    std::function<qrxsStatus(T*, int)> in;
};

// Reference weight of distance k (from the nearer end) for length N.
using RefWeight = std::function<long double(int N, int k)>;
// Absolute tolerance of a weight at length N.
using WeightTol = std::function<double(int N)>;

// Source scalars: for 16-bit data the full range with its extremes, else values of varied sign
// and size in [-4, 4].
template <class S>
std::vector<S> source(size_t count, uint32_t seed) {
    std::mt19937 g(seed);
    std::vector<S> v(count);
    if constexpr (std::is_same_v<S, int16_t>) {
        std::uniform_int_distribution<int> d(-32768, 32767);
        for (auto& x : v) x = int16_t(d(g));
        if (count > 2) v[1] = 32767, v[count - 2] = -32768;
    } else {
        std::uniform_real_distribution<double> d(-4.0, 4.0);
        for (auto& x : v) x = S(d(g));
    }
    return v;
}

template <class S>
bool same_bits(S a, S b) {
    return std::memcmp(&a, &b, sizeof(S)) == 0;
}

// Whether `got` is acceptable for source x and weight w within tolerance tol.
template <class S>
bool close(S got, S x, long double w, double tol) {
    const long double p = (long double)x * w;
    const long double ax = std::fabs((long double)x);
    if constexpr (std::is_same_v<S, int16_t>) {
        const auto sat = [](long double r) { return r < -32768 ? -32768.0L : r > 32767 ? 32767.0L : r; };
        const long double band = ax * tol + 1e-9L;
        const long double lo = std::nearbyint(p - band), hi = std::nearbyint(p + band);
        return got >= sat(std::min(lo, hi)) && got <= sat(std::max(lo, hi));
    } else {
        const long double eps = std::numeric_limits<S>::epsilon();
        return std::fabs((long double)got - p) <= ax * ((long double)tol + eps) + 1e-300L;
    }
}

// Runs the form at every length of `lengths` and two alignments and checks it.
template <class T>
void check_form(const Form<T>& f, const RefWeight& ref, const WeightTol& tol,
                const std::vector<int>& lengths, int inplace_slack = 0) {
    using S = typename Traits<T>::S;
    constexpr int P = Traits<T>::P;
    for (int N : lengths) {
        for (size_t slack : {size_t(0), sizeof(S)}) {
            SCOPED_TRACE(f.name + " N=" + std::to_string(N) + " slack=" + std::to_string(slack));
            const size_t count = size_t(N) * P;
            const std::vector<S> x = source<S>(count, uint32_t(N * 7 + slack));
            qrxs_test::Guarded<T> src(N, qrxs_test::Guard::After, slack);
            qrxs_test::Guarded<T> dst(N, qrxs_test::Guard::Before, slack);
            std::memcpy(static_cast<void*>(src.data()), x.data(), count * sizeof(S));
            // The control fields come back unchanged; sticky flags may be left raised.
            const auto before = qrxs_test::capture_fp_state();
            ASSERT_EQ(f.out(src.data(), dst.data(), N), qrxsSuccess);
            const auto after = qrxs_test::capture_fp_state();
            EXPECT_EQ(after.mxcsr & ~0x3Fu, before.mxcsr & ~0x3Fu);
            EXPECT_EQ(after.x87_cw, before.x87_cw);
            std::vector<S> r(count);
            std::memcpy(r.data(), static_cast<const void*>(dst.data()), count * sizeof(S));
            EXPECT_EQ(std::memcmp(static_cast<const void*>(src.data()), x.data(), count * sizeof(S)), 0)
                << "source changed";
            const double t = tol(N);
            int bad = 0;
            for (int n = 0; n < N && bad < 5; ++n) {
                const int k = std::min(n, N - 1 - n);
                for (int j = 0; j < P; ++j) {
                    const size_t i = size_t(n) * P + j;
                    const bool middle = (N & 1) && n == N / 2;
                    const bool ok = middle ? same_bits(r[i], x[i]) : close(r[i], x[i], ref(N, k), t);
                    if (!ok) {
                        ++bad;
                        ADD_FAILURE() << "element " << n << " part " << j << ": got " << double(r[i])
                                      << " from " << double(x[i]) << ", weight "
                                      << double(ref(N, k)) << " tol " << t;
                    }
                }
            }
            // In place, and out of place on one vector.
            qrxs_test::Guarded<T> io(N, qrxs_test::Guard::After, slack);
            std::memcpy(static_cast<void*>(io.data()), x.data(), count * sizeof(S));
            ASSERT_EQ(f.in(io.data(), N), qrxsSuccess);
            qrxs_test::Guarded<T> same(N, qrxs_test::Guard::Before, slack);
            std::memcpy(static_cast<void*>(same.data()), x.data(), count * sizeof(S));
            ASSERT_EQ(f.out(same.data(), same.data(), N), qrxsSuccess);
            for (size_t i = 0; i < count; ++i) {
                S a, b;
                std::memcpy(&a, reinterpret_cast<const char*>(io.data()) + i * sizeof(S), sizeof(S));
                std::memcpy(&b, reinterpret_cast<const char*>(same.data()) + i * sizeof(S), sizeof(S));
                if (inplace_slack == 0) {
                    ASSERT_TRUE(same_bits(a, r[i])) << "in place, scalar " << i;
                    ASSERT_TRUE(same_bits(b, r[i])) << "one vector, scalar " << i;
                } else {
                    ASSERT_LE(std::abs(double(a) - double(r[i])), inplace_slack) << "in place, scalar " << i;
                    ASSERT_TRUE(same_bits(b, r[i])) << "one vector, scalar " << i;
                }
            }
            EXPECT_TRUE(src.slack_intact() && dst.slack_intact() && io.slack_intact());
        }
    }
}

// Length checks: every length in `bad_lengths` gives ErrSize and writes nothing, null
// pointers give ErrNullPtr even with a bad length.
template <class T>
void check_validation(const Form<T>& f, const std::vector<int>& bad_lengths, qrxsStatus size_err = qrxsErrSize) {
    SCOPED_TRACE(f.name);
    T a[8], b[8];
    std::memset(static_cast<void*>(a), 0x5A, sizeof a);
    std::memset(static_cast<void*>(b), 0x3C, sizeof b);
    unsigned char sa[sizeof a], sb[sizeof b];
    std::memcpy(sa, static_cast<const void*>(a), sizeof a);
    std::memcpy(sb, static_cast<const void*>(b), sizeof b);
    for (int len : bad_lengths) {
        EXPECT_EQ(f.out(a, b, len), size_err) << len;
        EXPECT_EQ(f.in(b, len), size_err) << len;
    }
    EXPECT_EQ(std::memcmp(sa, static_cast<const void*>(a), sizeof a), 0);
    EXPECT_EQ(std::memcmp(sb, static_cast<const void*>(b), sizeof b), 0);
    EXPECT_EQ(f.out(nullptr, b, 8), qrxsErrNullPtr);
    EXPECT_EQ(f.out(a, nullptr, 8), qrxsErrNullPtr);
    EXPECT_EQ(f.in(nullptr, 8), qrxsErrNullPtr);
    EXPECT_EQ(f.out(nullptr, b, 0), qrxsErrNullPtr);
    EXPECT_EQ(f.in(nullptr, -1), qrxsErrNullPtr);
    EXPECT_EQ(std::memcmp(sb, static_cast<const void*>(b), sizeof b), 0);
}

// Runs f on the scalars of v (N elements) out of place and returns the result.
template <class T>
std::vector<typename Traits<T>::S> run(const Form<T>& f, const std::vector<typename Traits<T>::S>& v) {
    using S = typename Traits<T>::S;
    const int N = int(v.size() / Traits<T>::P);
    std::vector<S> d(v.size());
    std::vector<T> a(N), b(N);
    std::memcpy(static_cast<void*>(a.data()), v.data(), v.size() * sizeof(S));
    EXPECT_EQ(f.out(a.data(), b.data(), N), qrxsSuccess) << f.name;
    std::memcpy(d.data(), static_cast<const void*>(b.data()), v.size() * sizeof(S));
    return d;
}

// The lengths every form runs: the smallest, a few vector widths, 1001, and a long one.
inline std::vector<int> lengths(int from, std::initializer_list<int> extra = {}) {
    std::vector<int> v;
    for (int n = from; n <= 40; ++n) v.push_back(n);
    for (int n : {63, 64, 65, 127, 255, 256, 1001, 1024, 1025, 1027}) v.push_back(n);
    v.insert(v.end(), extra);
    return v;
}

// Weight drift of a three-term cosine recurrence h(k+2d) = c h(k+d) - h(k) over g steps in a
// precision of unit roundoff u, for the angle phi = d*theta: the rounding of c (about 2u) moves
// the angle by u/sin(phi), which the g steps turn into a phase error of g u/sin(phi); each
// step's own rounding grows by at most min(g, 1/sin(phi)).
inline double recurrence_drift(int N, int d, double g, double u) {
    const double phi = d * 2.0 * M_PI / (N - 1);
    const double s = std::max(std::fabs(std::sin(phi)), 1e-12);
    return g * u / s + g * std::min(g, 1.0 / s) * u;
}

}  // namespace win_test
