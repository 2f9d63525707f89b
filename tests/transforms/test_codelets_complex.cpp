// Complex codelets of every table: accuracy against a long-double DFT, guarded buffers and
// alignments, in-place use, the scaling rules, the identities between layouts and directions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/fpstate.h"
#include "transforms/codelet_harness.h"
#include "transforms/codelets/codelets.h"

namespace qrxs_test {
namespace {

template <class T>
class ComplexCodelets : public ::testing::Test {
protected:
    static const std::vector<ComplexCodelet<T>>& all() {
        static const std::vector<ComplexCodelet<T>> v = complex_codelets<T>();
        return v;
    }
    static T scale_for(int n) { return T(1) / std::sqrt(T(n)); }
};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(ComplexCodelets, Precisions);

template <class T>
constexpr T eps() {
    return std::numeric_limits<T>::epsilon();
}

// Every codelet, at several placements, guard on either side, against the long-double DFT.
TYPED_TEST(ComplexCodelets, MatchLongDoubleDft) {
    using T = TypeParam;
    const Placement placements[] = {{0, Guard::After}, {sizeof(T), Guard::After}, {3 * sizeof(T), Guard::After},
                                    {0, Guard::Before}, {sizeof(T), Guard::Before}};
    ASSERT_EQ(this->all().size(), 4u * 2 * (16 + 2));
    for (const auto& c : this->all()) {
        const T s = c.scaled ? this->scale_for(c.n) : T(1);
        for (unsigned seed = 1; seed <= 2; ++seed) {
            const Cv<T> x = random_cv<T>(c.n, seed * 100 + c.n);
            const auto ref = dft_ref(x, c.inverse ? 1 : -1);
            long double peak = 0;
            for (const auto& v : ref) peak = std::max(peak, std::abs(v) * s);
            const long double tol = 2.5L * std::log2(2.0L * c.n) * eps<T>() * std::max(peak, 1.0L);
            for (const auto& p : placements) {
                const Cv<T> y = run(c, x, s, p);
                for (int k = 0; k < c.n; ++k) {
                    const auto e = std::complex<long double>(y[k].real(), y[k].imag()) - ref[k] * (long double)s;
                    ASSERT_LE(std::abs(e), tol) << c.name << " k=" << k << " slack=" << p.slack;
                }
            }
        }
    }
}

// In place gives the out-of-place bits, and no result depends on where the data sits: starts
// one element, 8, 16 and 24 bytes off the reference placement reach every alignment path
// (16 and 32 bytes), each for a few inputs, since two paths that sum in different orders
// differ only on some of them.
TYPED_TEST(ComplexCodelets, InPlaceAndAlignmentKeepTheBits) {
    using T = TypeParam;
    for (const auto& c : this->all()) {
        const T s = this->scale_for(c.n);
        for (unsigned seed = 7; seed <= 9; ++seed) {
            const Cv<T> x = random_cv<T>(c.n, seed + c.n);
            const Cv<T> ref = run(c, x, s, {0, Guard::After});
            EXPECT_TRUE(same_bits(run(c, x, s, {0, Guard::After, true}), ref)) << c.name;
            EXPECT_TRUE(same_bits(run(c, x, s, {sizeof(T), Guard::Before, true}), run(c, x, s, {sizeof(T), Guard::Before})))
                << c.name;
            for (std::size_t slack : {sizeof(T), std::size_t(8), std::size_t(16), std::size_t(24)})
                EXPECT_TRUE(same_bits(run(c, x, s, {slack, Guard::After}), ref)) << c.name << " slack " << slack;
        }
    }
}

// With scale 1 every scaled codelet gives its unscaled twin's bits; a power of two scales them
// exactly.
TYPED_TEST(ComplexCodelets, ScaleOneAndPowersOfTwo) {
    using T = TypeParam;
    for (const auto& c : this->all()) {
        if (!c.scaled) continue;
        const auto* u = find(this->all(), c.n, c.inverse, false, c.split);
        ASSERT_NE(u, nullptr);
        const Cv<T> x = random_cv<T>(c.n, 11 + c.n);
        const Cv<T> y = run(*u, x, T(1));
        EXPECT_TRUE(same_bits(run(c, x, T(1)), y)) << c.name;
        Cv<T> q = y;
        for (auto& v : q) v *= T(0.25);
        EXPECT_TRUE(same_bits(run(c, x, T(0.25)), q)) << c.name;
    }
}

// The codelets that multiply each finished output by the scale give round(unscaled * scale).
TYPED_TEST(ComplexCodelets, OutputScaledFormsMultiplyLast) {
    using T = TypeParam;
    const bool single = sizeof(T) == 4;
    for (const auto& c : this->all()) {
        if (!c.scaled) continue;
        bool last;
        if (c.n > 16)
            last = c.split && !single;  // double split 32 and 64 points, both directions
        else if (!c.split)
            last = single ? (c.n != 6 && c.n != 10 && c.n != 14) : (c.n != 8 && c.n != 16);
        else
            last = c.n == 1 || c.n == 2 || c.n == 8 || (c.n == 16 && single);
        if (!last) continue;
        const auto* u = find(this->all(), c.n, c.inverse, false, c.split);
        const Cv<T> x = random_cv<T>(c.n, 13 + c.n);
        const T s = T(1) / T(3);
        Cv<T> q = run(*u, x, T(1));
        for (auto& v : q) v = {v.real() * s, v.imag() * s};
        EXPECT_TRUE(same_bits(run(c, x, s), q)) << c.name;
    }
}

// Interleaved codelets and all 32- and 64-point codelets: inverse(x) = conj(forward(conj(x))).
TYPED_TEST(ComplexCodelets, InverseIsMirroredForward) {
    using T = TypeParam;
    for (const auto& c : this->all()) {
        if (!c.inverse || c.n <= 2 || (c.split && c.n <= 16)) continue;
        // The scaled single-precision 14-point pair orders its last fused sum the other way.
        if (c.n == 14 && c.scaled && sizeof(T) == 4) continue;
        const auto* f = find(this->all(), c.n, false, c.scaled, c.split);
        const Cv<T> x = random_cv<T>(c.n, 17 + c.n);
        const T s = this->scale_for(c.n);
        EXPECT_TRUE(same_bits(run(c, x, s), conj(run(*f, conj(x), s)))) << c.name;
    }
}

// Split and interleaved codelets of the power-of-two lengths give the same bits on finite data.
TYPED_TEST(ComplexCodelets, SplitEqualsInterleavedAtPowersOfTwo) {
    using T = TypeParam;
    for (const auto& c : this->all()) {
        if (!c.split || c.scaled || (c.n & (c.n - 1)) != 0) continue;
        const auto* il = find(this->all(), c.n, c.inverse, false, false);
        const Cv<T> x = random_cv<T>(c.n, 19 + c.n);
        EXPECT_TRUE(same_bits(run(c, x, T(1)), run(*il, x, T(1)))) << c.name;
    }
}

// An impulse at 0 gives exactly the scale everywhere, for any scale; a constant c gives N*c at
// 0 and, for the power-of-two lengths unscaled, exact zeros elsewhere.
TYPED_TEST(ComplexCodelets, ImpulseAndConstant) {
    using T = TypeParam;
    for (const auto& c : this->all()) {
        const T s = c.scaled ? this->scale_for(c.n) : T(1);
        Cv<T> x(c.n, T(0));
        x[0] = T(1);
        const Cv<T> y = run(c, x, s);
        for (int k = 0; k < c.n; ++k) {
            EXPECT_EQ(y[k].real(), s) << c.name << " k=" << k;
            EXPECT_EQ(y[k].imag(), T(0)) << c.name << " k=" << k;
        }
        const std::complex<T> cst(T(0.75), T(-1.25));
        const Cv<T> z = run(c, Cv<T>(c.n, cst), T(1));
        EXPECT_NEAR(z[0].real(), c.n * cst.real(), 4 * c.n * eps<T>()) << c.name;
        EXPECT_NEAR(z[0].imag(), c.n * cst.imag(), 4 * c.n * eps<T>()) << c.name;
        if ((c.n & (c.n - 1)) == 0)
            for (int k = 1; k < c.n; ++k) {
                EXPECT_EQ(z[k].real(), T(0)) << c.name << " k=" << k;
                EXPECT_EQ(z[k].imag(), T(0)) << c.name << " k=" << k;
            }
    }
}

// 32 and 64 points, scaled: the scale enters at a fixed place, which a constant input shows.
// With 1/sqrt(N) the rounding residues of the scale products stay where the place lets them
// reach: the interleaved forms (scale in the first butterflies) leave the even outputs exactly
// zero, the single-precision split forms (scale in the second level of the last 8-point
// transforms) every output but N/4 and 3N/4, the double-precision split forms (scale on the
// outputs) every output. With a power of two the layouts agree bit for bit.
TYPED_TEST(ComplexCodelets, ScaledConstantOf32And64Points) {
    using T = TypeParam;
    for (const auto& c : this->all()) {
        if (!c.scaled || c.n < 32) continue;
        const std::complex<T> cst(T(0.3), T(-0.7));
        const T s = this->scale_for(c.n);
        const Cv<T> y = run(c, Cv<T>(c.n, cst), s);
        EXPECT_NEAR(y[0].real(), c.n * cst.real() * s, 4 * c.n * eps<T>()) << c.name;
        int residues = 0;
        for (int k = 1; k < c.n; ++k) {
            residues += y[k] != std::complex<T>(0);
            bool may = !c.split ? k % 2 == 1 : (sizeof(T) == 4 && (k == c.n / 4 || k == 3 * c.n / 4));
            if (!may) {
                EXPECT_EQ(y[k].real(), T(0)) << c.name << " k=" << k;
                EXPECT_EQ(y[k].imag(), T(0)) << c.name << " k=" << k;
            } else {
                EXPECT_LE(std::abs(y[k]), 2 * std::abs(y[0]) * eps<T>()) << c.name << " k=" << k;
            }
        }
        // 1/sqrt(32) times 0.3 or 0.7 is not exact, so residues show up wherever the place
        // of the scale lets them; 1/sqrt(64) = 1/8 leaves none.
        EXPECT_EQ(residues > 0, c.n == 32 && (!c.split || sizeof(T) == 4)) << c.name;
        if (!c.split) {
            const auto* sp = find(this->all(), c.n, c.inverse, true, true);
            const Cv<T> x = random_cv<T>(c.n, 23 + c.n);
            EXPECT_TRUE(same_bits(run(c, x, T(1) / T(c.n)), run(*sp, x, T(1) / T(c.n)))) << c.name;
        }
    }
}

// Every input is read before the first output is written, so the 32- and 64-point codelets
// also accept a destination that overlaps its source in part.
TYPED_TEST(ComplexCodelets, PartialOverlapOf32And64Points) {
    using T = TypeParam;
    for (const auto& c : this->all()) {
        if (c.n < 32) continue;
        const Cv<T> x = random_cv<T>(c.n, 29 + c.n);
        const T s = this->scale_for(c.n);
        const Cv<T> want = run(c, x, s);
        for (int shift : {-5, 3}) {
            const int n = c.n, lo = shift < 0 ? -shift : 0;
            std::vector<T> re(2 * n), im(2 * n);
            std::vector<std::complex<T>> il(2 * n);
            for (int i = 0; i < n; ++i) {
                re[lo + i] = x[i].real();
                im[lo + i] = x[i].imag();
                il[lo + i] = x[i];
            }
            Cv<T> y(n);
            if (c.split) {
                c.split_fn(&re[lo], &im[lo], &re[lo + shift], &im[lo + shift], s);
                for (int i = 0; i < n; ++i) y[i] = {re[lo + shift + i], im[lo + shift + i]};
            } else {
                c.il_fn(&il[lo], &il[lo + shift], s);
                for (int i = 0; i < n; ++i) y[i] = il[lo + shift + i];
            }
            EXPECT_TRUE(same_bits(y, want)) << c.name << " shift " << shift;
        }
    }
}

// The codelets compute in the caller's rounding mode and leave the control state as it was.
TEST(ComplexCodeletEnvironment, CallersRoundingModeAndControlStateKept) {
    const auto all = complex_codelets_64();
    for (const auto* c : {find(all, 13, false, false, false), find(all, 64, true, true, true)}) {
        const Cv<double> x = random_cv<double>(c->n, 3);
        const Cv<double> nearest = run(*c, x, 0.3);
        const uint32_t toward_zero = (get_mxcsr() & ~0x6000u) | 0x6000u;
        Cv<double> rz;
        {
            ScopedMxcsr mode(toward_zero);
            const FpState before = capture_fp_state();
            rz = run(*c, x, 0.3);
            const FpState after = capture_fp_state();
            EXPECT_EQ(after.mxcsr & ~0x3Fu, before.mxcsr & ~0x3Fu) << c->name;
            EXPECT_EQ(after.x87_cw, before.x87_cw) << c->name;
        }
        EXPECT_FALSE(same_bits(rz, nearest)) << c->name;
    }
}

// The 5-point double-precision codelets use the correctly rounded cosines and sines of the
// double angles 2*pi*m/5, not the nearest doubles to the exact values.
TEST(ComplexCodeletConstants, FivePointDoubleConstants) {
    const auto all = complex_codelets_64();
    const double c2 = -0.8090169943749473, s2 = 0.5877852522924732;
    const double c1 = 0.30901699437494745, s1 = 0.9510565162951535;
    const Cv<double> want = {{1, 0}, {c2, -s2}, {c1, s1}, {c1, -s1}, {c2, s2}};
    Cv<double> x(5, 0.0);
    x[2] = 1;
    for (bool split : {false, true}) {
        const Cv<double> y = run(*find(all, 5, false, false, split), x, 1.0);
        EXPECT_TRUE(same_bits(y, want)) << (split ? "split" : "interleaved");
    }
}

// An infinite input: the double-precision interleaved inverse codelets of lengths 8 and 16
// apply the unit factors as products (0 * inf gives NaN parts); the single-precision ones move.
TEST(ComplexCodeletInfinities, UnitFactorsOfLengths8And16) {
    const double inf = std::numeric_limits<double>::infinity();
    const auto all64 = complex_codelets_64();
    const auto all32 = complex_codelets_32();
    for (int n : {8, 16}) {
        Cv<double> x(n, 0.0);
        x[1] = inf;
        const Cv<double> y = run(*find(all64, n, true, false, false), x, 1.0);
        const int q = n / 4;
        EXPECT_EQ(y[0].real(), inf);
        EXPECT_TRUE(std::isnan(y[0].imag()));
        EXPECT_TRUE(std::isnan(y[2 * q].imag()));
        EXPECT_EQ(y[2 * q].real(), -inf);
        EXPECT_TRUE(std::isnan(y[q].real()));
        EXPECT_EQ(y[q].imag(), inf);
        EXPECT_TRUE(std::isnan(y[3 * q].real()));
        EXPECT_EQ(y[3 * q].imag(), -inf);
        // Column 0 takes no product: an infinite x0 reaches every output as inf + 0i.
        for (bool inverse : {false, true}) {
            Cv<double> x0(n, 0.0);
            x0[0] = inf;
            for (const auto& v : run(*find(all64, n, inverse, false, false), x0, 1.0))
                EXPECT_TRUE(v.real() == inf && v.imag() == 0) << n;
            Cv<float> x0f(n, 0.0f);
            x0f[0] = std::numeric_limits<float>::infinity();
            for (const auto& v : run(*find(all32, n, inverse, false, false), x0f, 1.0f))
                EXPECT_TRUE(std::isinf(v.real()) && v.imag() == 0) << n;
        }
        Cv<float> xf(n, 0.0f);
        xf[1] = std::numeric_limits<float>::infinity();
        const Cv<float> yf = run(*find(all32, n, true, false, false), xf, 1.0f);
        const float finf = std::numeric_limits<float>::infinity();
        const Cv<float> want = {{finf, 0}, {0, finf}, {-finf, 0}, {0, -finf}};
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(yf[j * q].real(), want[j].real()) << n << " " << j;
            EXPECT_EQ(yf[j * q].imag(), want[j].imag()) << n << " " << j;
        }
    }
}

// The 32- and 64-point double-precision inverse: an independent evaluation of the fixed step
// sequence (4 x 8 and 8 x 8, every twiddle product formed, the table's constants with the two
// lowered sines) reproduces the split and the interleaved codelets bit for bit.
namespace steps {
using C = std::complex<double>;
const double kC[9] = {1, 0.9951847266721969, 0.9807852804032304, 0.9569403357322088, 0.9238795325112867,
                      0.881921264348355, 0.8314696123025452, 0.773010453362737, 0.7071067811865476};
const double kS[9] = {0, 0.0980171403295606, 0.19509032201612825, 0.29028467725446233, 0.3826834323650898,
                      0.47139673682599764, 0.5555702330196022, 0.6343932841636455, 0.7071067811865476};

C add(C a, C b) { return {a.real() + b.real(), a.imag() + b.imag()}; }
C sub(C a, C b) { return {a.real() - b.real(), a.imag() - b.imag()}; }
C mi(C z) { return {z.imag(), -z.real()}; }  // -i*z

// e^(+2 pi i e/64) from the octant table by symmetry.
C factor(int e) {
    e &= 63;
    const int q = e / 16, r = e % 16;
    double c = r <= 8 ? kC[r] : kS[16 - r], s = r <= 8 ? kS[r] : kC[16 - r];
    for (int i = 0; i < q; ++i) {
        const double t = c;
        c = -s;
        s = t;
    }
    return {c, s};
}
C rotate(C z, C t) {
    const double p = z.imag() * t.imag(), p2 = z.real() * t.imag();
    return {std::fma(t.real(), z.real(), -p), std::fma(t.real(), z.imag(), p2)};
}
std::vector<C> q4(C y0, C y1, C y2, C y3) {
    const C a = add(y0, y2), c = sub(y0, y2), b = add(y1, y3), d = sub(y1, y3);
    return {add(a, b), {c.real() - d.imag(), c.imag() + d.real()}, sub(a, b), {c.real() + d.imag(), c.imag() - d.real()}};
}
std::vector<C> p8(const std::vector<C>& y) {
    const double Cc = kC[8];
    const C s04 = add(y[0], y[4]), s26 = add(y[2], y[6]), s15 = add(y[1], y[5]), s37 = add(y[3], y[7]);
    const C d04 = sub(y[0], y[4]), d62 = sub(y[6], y[2]), d15 = sub(y[1], y[5]), d73 = sub(y[7], y[3]);
    const C r = {d73.real() * Cc, d73.imag() * Cc};
    const C u = {std::fma(d15.real(), Cc, r.real()), std::fma(d15.imag(), Cc, r.imag())};
    const C v = {std::fma(-Cc, d15.real(), r.real()), std::fma(-Cc, d15.imag(), r.imag())};
    const C p = add(d62, v), q = sub(v, d62), t = sub(s37, s15);
    std::vector<C> Y(8);
    Y[0] = add(add(s04, s26), add(s15, s37));
    Y[4] = sub(add(s04, s26), add(s15, s37));
    Y[2] = add(sub(s04, s26), mi(t));
    Y[6] = sub(sub(s04, s26), mi(t));
    Y[1] = add(add(d04, u), mi(p));
    Y[7] = sub(add(d04, u), mi(p));
    Y[3] = add(sub(d04, u), mi(q));
    Y[5] = sub(sub(d04, u), mi(q));
    return Y;
}
Cv<double> inverse(const Cv<double>& x, double scale, bool scaled) {
    const int n = int(x.size()), L = n / 8;
    std::vector<std::vector<C>> A(8);
    for (int m = 0; m < 8; ++m) {
        std::vector<C> col;
        for (int j = 0; j < L; ++j) col.push_back(x[m + 8 * j]);
        A[m] = L == 4 ? q4(col[0], col[1], col[2], col[3]) : p8(col);
        for (int k = 1; k < L; ++k) A[m][k] = rotate(A[m][k], factor(m * k * (64 / n)));
    }
    Cv<double> X(n);
    for (int k = 0; k < L; ++k) {
        std::vector<C> col;
        for (int m = 0; m < 8; ++m) col.push_back(A[m][k]);
        const auto Z = p8(col);
        for (int q = 0; q < 8; ++q) X[k + L * q] = scaled ? C(Z[q].real() * scale, Z[q].imag() * scale) : Z[q];
    }
    return X;
}
}  // namespace steps

TEST(ComplexCodeletSteps, DoubleInverse32And64FollowTheFixedSequence) {
    const auto all = complex_codelets_64();
    for (int n : {32, 64})
        for (bool scaled : {false, true})
            for (unsigned seed : {1u, 2u, 3u}) {
                const Cv<double> x = random_cv<double>(n, seed);
                const double s = 1 / std::sqrt(double(n));
                const Cv<double> want = steps::inverse(x, s, scaled);
                EXPECT_TRUE(same_bits(run(*find(all, n, true, scaled, true), x, s), want)) << n << " " << scaled;
                if (!scaled) {
                    EXPECT_TRUE(same_bits(run(*find(all, n, true, false, false), x, s), want)) << n;
                }
            }
}

// Which entry holds which codelet: the inverse tables hold the forward codelets at lengths 1
// and 2, and the order tables the length tables' codelets of 1, 2, 4, 8 and 16 points.
TEST(CodeletTables, EntriesAgreeAcrossTables) {
    using namespace qrxs;
    auto check = [](const auto& fwd, const auto& inv, const auto& ofwd, const auto& oinv, const char* what) {
        EXPECT_EQ(inv[0], fwd[0]) << what;
        EXPECT_EQ(inv[1], fwd[1]) << what;
        for (int n = 3; n <= 16; ++n) EXPECT_NE(inv[n - 1], fwd[n - 1]) << what << " " << n;
        for (int k = 0; k <= 4; ++k) {
            EXPECT_EQ(ofwd[k], fwd[(1 << k) - 1]) << what << " order " << k;
            EXPECT_EQ(oinv[k], inv[(1 << k) - 1]) << what << " order " << k;
        }
        for (const auto* t : {&fwd[0], &inv[0], &ofwd[0], &oinv[0]}) EXPECT_NE(*t, nullptr) << what;
    };
    check(ownsDFTFwdLenTab_CToC_32f, ownsDFTInvLenTab_CToC_32f, ownsFFTFwdOrderTab_CToC_32f,
          ownsFFTInvOrderTab_CToC_32f, "32f");
    check(ownsDFTFwdLenTabScaled_CToC_32f, ownsDFTInvLenTabScaled_CToC_32f, ownsFFTFwdOrderTabScaled_CToC_32f,
          ownsFFTInvOrderTabScaled_CToC_32f, "32f scaled");
    check(ownsDFTFwdLenTab_CToC_64f, ownsDFTInvLenTab_CToC_64f, ownsFFTFwdOrderTab_CToC_64f,
          ownsFFTInvOrderTab_CToC_64f, "64f");
    check(ownsDFTFwdLenTabScaled_CToC_64f, ownsDFTInvLenTabScaled_CToC_64f, ownsFFTFwdOrderTabScaled_CToC_64f,
          ownsFFTInvOrderTabScaled_CToC_64f, "64f scaled");
    check(ownsDFTFwdLenTab_CToC_32fc, ownsDFTInvLenTab_CToC_32fc, ownsFFTFwdOrderTab_CToC_32fc,
          ownsFFTInvOrderTab_CToC_32fc, "32fc");
    check(ownsDFTFwdLenTabScaled_CToC_32fc, ownsDFTInvLenTabScaled_CToC_32fc, ownsFFTFwdOrderTabScaled_CToC_32fc,
          ownsFFTInvOrderTabScaled_CToC_32fc, "32fc scaled");
    check(ownsDFTFwdLenTab_CToC_64fc, ownsDFTInvLenTab_CToC_64fc, ownsFFTFwdOrderTab_CToC_64fc,
          ownsFFTInvOrderTab_CToC_64fc, "64fc");
    check(ownsDFTFwdLenTabScaled_CToC_64fc, ownsDFTInvLenTabScaled_CToC_64fc, ownsFFTFwdOrderTabScaled_CToC_64fc,
          ownsFFTInvOrderTabScaled_CToC_64fc, "64fc scaled");
    check(ownsDFTFwdLenTab_RToPerm_32f, ownsDFTInvLenTab_PermToR_32f, ownsFFTFwdOrderTab_RToPerm_32f,
          ownsFFTInvOrderTab_PermToR_32f, "real 32f");
    check(ownsDFTFwdLenTabScaled_RToPerm_32f, ownsDFTInvLenTabScaled_PermToR_32f,
          ownsFFTFwdOrderTabScaled_RToPerm_32f, ownsFFTInvOrderTabScaled_PermToR_32f, "real 32f scaled");
    check(ownsDFTFwdLenTab_RToPerm_64f, ownsDFTInvLenTab_PermToR_64f, ownsFFTFwdOrderTab_RToPerm_64f,
          ownsFFTInvOrderTab_PermToR_64f, "real 64f");
    check(ownsDFTFwdLenTabScaled_RToPerm_64f, ownsDFTInvLenTabScaled_PermToR_64f,
          ownsFFTFwdOrderTabScaled_RToPerm_64f, ownsFFTInvOrderTabScaled_PermToR_64f, "real 64f scaled");
}

}  // namespace
}  // namespace qrxs_test
