// Complex norms and norms of differences against a scalar model of their rounds, written with
// element indices: element j of a group sits in lane (0, 1, 4, 5, 2, 3, 6, 7)[j] (single) or
// (0, 2, 1, 3)[j] (double), which matters for the maximum's NaN rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "qrxs.h"
#include "support/guarded.h"

namespace {

using qrxs_test::Guard;
using qrxs_test::Guarded;

template <class T>
bool same_bits(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// Non-owning view of interleaved arrays: n counts complex elements, so there are 2n parts, and a
// null b means the plain norm. Addresses are never consulted, so the same bits are expected at
// each alignment.
template <class T>
struct Model {
    static constexpr size_t G = 32 / sizeof(T);   // elements per group
    const T* a;
    const T* b;
    size_t n;
    // The bound is tested before the read, so a last group that runs past the data picks up zeros.
    T v(size_t k) const { return k < 2 * n ? (b ? T(a[k] - b[k]) : a[k]) : T(0); }   // part k, 0 past the end
    T s(size_t j) const { return T(v(2 * j) * v(2 * j)) + T(v(2 * j + 1) * v(2 * j + 1)); }
    T mag(size_t j) const { return std::sqrt(s(j)); }
    static int lane(size_t j) {
        constexpr int l8[8] = {0, 1, 4, 5, 2, 3, 6, 7}, l4[4] = {0, 2, 1, 3};
        return G == 8 ? l8[j] : l4[j];
    }
    // If either argument is NaN the second is returned, so a NaN held in a lane is overwritten by
    // the next value.
    static T mx(T p, T x) { return p > x ? p : x; }

    // Compares squared magnitudes and takes one root at the end. The zero padding takes part too:
    // with nine single elements, a NaN in element 2 is wiped when the second group brings a 0 to
    // its lane.
    T inf() const {
        T M[G] = {};
        for (size_t g = 0; g < n; g += G)
            for (size_t j = 0; j < G; ++j) M[lane(j)] = mx(M[lane(j)], s(g + j));   // s is 0 past the end
        // The folds return their second argument on NaN, so only a NaN still held in lane 7
        // (single) or lane 3 (double) reaches the result.
        if (G == 8) {
            T N[4];
            for (int i = 0; i < 4; ++i) N[i] = mx(M[i], M[4 + i]);
            return std::sqrt(mx(mx(N[0], N[2]), mx(N[1], N[3])));
        }
        return std::sqrt(mx(mx(M[0], M[2]), mx(M[1], M[3])));
    }
    double l1() const {
        T P[G] = {};
        size_t i = 0;
        // Two magnitudes are added to each other before they join P, which can round differently
        // from adding them one after the other.
        for (; i + 2 * G <= n; i += 2 * G)
            for (size_t j = 0; j < G; ++j) P[j] = P[j] + T(mag(i + j) + mag(i + G + j));
        // Fewer than 2G elements are left, so this runs at most twice. Twenty singles give one
        // pair round, then a group of four elements and four zeros.
        for (; i < n; i += G)   // the half round, then the masked rest
            for (size_t j = 0; j < G; ++j) P[j] = P[j] + mag(i + j);
        double e[G];
        for (size_t j = 0; j < G; ++j) e[j] = double(P[j]);
        // P is indexed by element, not by lane, so the order of the additions is written in
        // element indices. Changing it can change the last bits.
        if (G == 8) return ((e[4] + e[6]) + (e[0] + e[2])) + ((e[5] + e[7]) + (e[1] + e[3]));
        return (e[0] + e[1]) + (e[2] + e[3]);
    }
    double l2() const {
        T A[G] = {}, B[G] = {};
        const size_t parts = 2 * n;
        size_t i = 0;
        for (; i + 4 * G <= parts; i += 4 * G)
            for (size_t k = 0; k < G; ++k) {
                // The later group's square is rounded by itself, the earlier one is fused onto it,
                // and the pair is added to A. The loop below fuses each square straight into A or
                // B, so moving a group between the loops can change the result.
                A[k] = A[k] + std::fma(v(i + k), v(i + k), T(v(i + 2 * G + k) * v(i + 2 * G + k)));
                B[k] = B[k] + std::fma(v(i + G + k), v(i + G + k), T(v(i + 3 * G + k) * v(i + 3 * G + k)));
            }
        for (; i < parts; i += 2 * G)
            for (size_t k = 0; k < G; ++k) {
                A[k] = std::fma(v(i + k), v(i + k), A[k]);
                B[k] = std::fma(v(i + G + k), v(i + G + k), B[k]);
            }
        T C[G];
        for (size_t k = 0; k < G; ++k) C[k] = B[k] + A[k];
        if (G == 8) {
            // The halves are widened before they are added, so from here on the sum is rounded in
            // double.
            double D[4];
            for (int k = 0; k < 4; ++k) D[k] = double(C[k]) + double(C[4 + k]);
            return std::sqrt((D[2] + D[0]) + (D[3] + D[1]));
        }
        return std::sqrt((double(C[2]) + C[0]) + (double(C[3]) + C[1]));
    }
};

std::vector<size_t> lengths() {
    std::vector<size_t> v;
    for (size_t n = 1; n <= 70; ++n) v.push_back(n);
    for (size_t n : {100, 255, 1000, 2049}) v.push_back(n);
    return v;
}

// Inf is separate from R because in single precision the maximum comes back as float but the sums
// as double.
template <class C, class T, class Inf, class R>
void run(qrxsStatus (*inf)(const C*, int, Inf*), qrxsStatus (*l1)(const C*, int, R*), qrxsStatus (*l2)(const C*, int, R*),
         qrxsStatus (*dinf)(const C*, const C*, int, Inf*), qrxsStatus (*dl1)(const C*, const C*, int, R*),
         qrxsStatus (*dl2)(const C*, const C*, int, R*)) {
    std::mt19937 rng(77);
    std::uniform_real_distribution<T> u(-3, 3);
    for (bool nans : {false, true})
        for (size_t n : lengths())
            for (size_t off : {0, 4, 8, 12, 20, 1}) {
                Guarded<C> x(n, Guard::After, off), y(n, Guard::Before, (off * 7) % 32);
                for (size_t i = 0; i < n; ++i) x.data()[i] = {u(rng), u(rng)}, y.data()[i] = {u(rng), u(rng)};
                // The plain norms see only the NaN in x; the differences see both, one in an
                // imaginary part and one in a real part.
                if (nans) x.data()[rng() % n].im = NAN, y.data()[rng() % n].re = NAN;
                const T* a = reinterpret_cast<const T*>(x.data());
                const T* b = reinterpret_cast<const T*>(y.data());
                const Model<T> one{a, nullptr, n}, diff{a, b, n};
                Inf gi;
                R g;
                const int ni = int(n);
                ASSERT_EQ(inf(x.data(), ni, &gi), qrxsSuccess);
                ASSERT_TRUE(same_bits(gi, Inf(one.inf()))) << "inf n=" << n << " " << gi << " " << one.inf();
                ASSERT_EQ(l1(x.data(), ni, &g), qrxsSuccess);
                ASSERT_TRUE(same_bits(g, one.l1())) << "l1 n=" << n;
                ASSERT_EQ(l2(x.data(), ni, &g), qrxsSuccess);
                ASSERT_TRUE(same_bits(g, one.l2())) << "l2 n=" << n;
                ASSERT_EQ(dinf(x.data(), y.data(), ni, &gi), qrxsSuccess);
                ASSERT_TRUE(same_bits(gi, Inf(diff.inf()))) << "diff inf n=" << n;
                ASSERT_EQ(dl1(x.data(), y.data(), ni, &g), qrxsSuccess);
                ASSERT_TRUE(same_bits(g, diff.l1())) << "diff l1 n=" << n;
                ASSERT_EQ(dl2(x.data(), y.data(), ni, &g), qrxsSuccess);
                ASSERT_TRUE(same_bits(g, diff.l2())) << "diff l2 n=" << n;
                // The model has already matched the library bit for bit, so this ties both to
                // plain arithmetic. The maximum gets a fixed 4 * eps because its error does not
                // grow with n.
                if (!nans) {
                    long double mx = 0, s1 = 0, s2 = 0;
                    for (size_t i = 0; i < n; ++i) {
                        const long double re = a[2 * i], im = a[2 * i + 1], m2 = re * re + im * im;
                        mx = std::fmax(mx, m2), s1 += std::sqrt(m2), s2 += m2;
                    }
                    const long double eps = sizeof(T) == 4 ? 0x1p-24L : 0x1p-53L;
                    EXPECT_NEAR(one.inf(), std::sqrt(mx), 4 * eps * std::sqrt(mx));
                    EXPECT_NEAR(one.l1(), s1, (n + 4) * eps * s1);
                    EXPECT_NEAR(one.l2(), std::sqrt(s2), (n + 4) * eps * std::sqrt(s2));
                }
            }
}

TEST(NormComplex, SinglePrecisionRounds) {
    run<qrxs32fc, float>(qrxsNorm_Inf_32fc32f, qrxsNorm_L1_32fc64f, qrxsNorm_L2_32fc64f, qrxsNormDiff_Inf_32fc32f,
                         qrxsNormDiff_L1_32fc64f, qrxsNormDiff_L2_32fc64f);
}

TEST(NormComplex, DoublePrecisionRounds) {
    run<qrxs64fc, double>(qrxsNorm_Inf_64fc64f, qrxsNorm_L1_64fc64f, qrxsNorm_L2_64fc64f, qrxsNormDiff_Inf_64fc64f,
                          qrxsNormDiff_L1_64fc64f, qrxsNormDiff_L2_64fc64f);
}

TEST(NormComplex, WorkedValuesAndChecks) {
    // p - q is (3, 4), so the difference has the same magnitude 5 as v.
    const qrxs32fc v{3, 4}, p{1, 1}, q{-2, -3};
    float f;
    double d;
    ASSERT_EQ(qrxsNorm_Inf_32fc32f(&v, 1, &f), qrxsSuccess);
    EXPECT_EQ(f, 5.0f);
    ASSERT_EQ(qrxsNormDiff_Inf_32fc32f(&p, &q, 1, &f), qrxsSuccess);
    EXPECT_EQ(f, 5.0f);
    ASSERT_EQ(qrxsNorm_L1_32fc64f(&v, 1, &d), qrxsSuccess);
    EXPECT_EQ(d, 5.0);
    std::vector<qrxs64fc> w(40, qrxs64fc{1, 1});
    w[17].re = INFINITY;
    ASSERT_EQ(qrxsNorm_L2_64fc64f(w.data(), 40, &d), qrxsSuccess);
    EXPECT_EQ(d, INFINITY);
    // Starts after index 17, where infinity minus itself would give NaN instead of 0.
    ASSERT_EQ(qrxsNormDiff_L2_64fc64f(w.data() + 18, w.data() + 18, 22, &d), qrxsSuccess);
    EXPECT_TRUE(same_bits(d, 0.0));
    // Null pointers are reported ahead of a bad length, for the second source as well. At the end
    // f still holds the 5 from the earlier successful call, so the failed one did not write it.
    EXPECT_EQ(qrxsNorm_L1_64fc64f(nullptr, 0, &d), qrxsErrNullPtr);
    EXPECT_EQ(qrxsNorm_L1_64fc64f(w.data(), 1, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(qrxsNorm_L1_64fc64f(w.data(), 0, &d), qrxsErrSize);
    EXPECT_EQ(qrxsNormDiff_Inf_32fc32f(&p, nullptr, 0, &f), qrxsErrNullPtr);
    EXPECT_EQ(qrxsNormDiff_L2_32fc64f(&p, &q, -1, &d), qrxsErrSize);
    EXPECT_EQ(f, 5.0f);
}

}  // namespace
