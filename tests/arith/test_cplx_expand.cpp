// Expansion of CCS, Pack and Perm half spectra into full conjugate-symmetric vectors: the
// layouts built here from their definitions for N = 1..9 and a few longer lengths, each
// expansion checked bit for bit, out of place and in place, with sources and destinations
// of exactly the documented size against a no-access page.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "harness.h"
#include "qrxs.h"

namespace {

using arith_test::Arena;
using arith_test::get;
using arith_test::put;

enum class Layout { Ccs, Pack, Perm };

template <class F>
struct Spectrum {
    size_t n, h, m;
    std::vector<F> re, im;  // R_k, I_k for k = 0..h (I_0 and the Nyquist I only for CCS)
};

template <class F>
Spectrum<F> random_spectrum(size_t n, std::mt19937& rng) {
    Spectrum<F> s{n, n / 2, (n - 1) / 2, {}, {}};
    std::uniform_real_distribution<F> u(-4, 4);
    for (size_t k = 0; k <= s.h; ++k) {
        s.re.push_back(u(rng));
        s.im.push_back(k % 5 == 3 ? F(0) : u(rng));  // some +0.0 imaginary parts to mirror
    }
    return s;
}

// The stored values of the spectrum in a layout, placed by the positions of its definition.
template <class F>
std::vector<F> stored(const Spectrum<F>& s, Layout l) {
    const bool even = s.n % 2 == 0;
    std::vector<F> v(l == Layout::Ccs ? 2 * s.h + 2 : s.n, F(-99));
    v[0] = s.re[0];
    if (l == Layout::Ccs) {
        for (size_t k = 0; k <= s.h; ++k) v[2 * k] = s.re[k], v[2 * k + 1] = s.im[k];
        return v;
    }
    const bool perm_even = l == Layout::Perm && even;
    for (size_t k = 1; k <= s.m; ++k) {
        v[perm_even ? 2 * k : 2 * k - 1] = s.re[k];
        v[perm_even ? 2 * k + 1 : 2 * k] = s.im[k];
    }
    if (even) v[perm_even ? 1 : s.n - 1] = s.re[s.h];
    return v;
}

template <class F>
F flip_sign(F v) {
    using U = std::conditional_t<sizeof(F) == 4, uint32_t, uint64_t>;
    return std::bit_cast<F>(U(std::bit_cast<U>(v) ^ (U(1) << (8 * sizeof(F) - 1))));
}

// The full vector, as pairs of floats, that every expansion of the spectrum gives.
template <class F>
std::vector<F> expected(const Spectrum<F>& s, Layout l) {
    std::vector<F> x(2 * s.n);
    const bool ccs = l == Layout::Ccs;
    for (size_t k = 0; k <= s.h && k < s.n; ++k) {
        const bool real_only = k == 0 || (s.n % 2 == 0 && k == s.h);
        x[2 * k] = s.re[k];
        x[2 * k + 1] = real_only && !ccs ? F(0) : s.im[k];
    }
    for (size_t k = 1; k <= s.m; ++k) {
        x[2 * (s.n - k)] = s.re[k];
        x[2 * (s.n - k) + 1] = flip_sign(s.im[k]);
    }
    return x;
}

template <class F>
bool same(const F* got, const std::vector<F>& want) {
    for (size_t i = 0; i < want.size(); ++i)
        if (std::bit_cast<std::conditional_t<sizeof(F) == 4, uint32_t, uint64_t>>(get(got, i)) !=
            std::bit_cast<std::conditional_t<sizeof(F) == 4, uint32_t, uint64_t>>(want[i]))
            return false;
    return true;
}

template <class F, class C>
struct Forms {
    qrxsStatus (*out)(const F*, C*, int);
    qrxsStatus (*in)(C*, int);
    Layout layout;
};

template <class F, class C>
void check(const Forms<F, C>& f) {
    std::mt19937 rng(7);
    Arena as(16 * 1100), ad(16 * 2 * 1100);
    for (size_t n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 33, 64, 1000, 1001}) {
        for (size_t off : {size_t(0), sizeof(F)}) {
            SCOPED_TRACE(testing::Message() << "n=" << n << " off=" << off);
            const Spectrum<F> s = random_spectrum<F>(n, rng);
            const std::vector<F> v = stored(s, f.layout), want = expected(s, f.layout);
            F* src = as.place<F>(v.size(), off);
            for (size_t i = 0; i < v.size(); ++i) put(src, i, v[i]);
            F* dst = ad.place<F>(2 * n, off);
            ASSERT_EQ(f.out(src, reinterpret_cast<C*>(dst), int(n)), qrxsSuccess);
            EXPECT_TRUE(same(dst, want));
            EXPECT_TRUE(ad.intact());

            // In place: CCS holds its h + 1 pairs at the start, Pack and Perm their n values.
            dst = ad.place<F>(2 * n, off);
            for (size_t i = 0; i < v.size(); ++i) put(dst, i, v[i]);
            ASSERT_EQ(f.in(reinterpret_cast<C*>(dst), int(n)), qrxsSuccess);
            EXPECT_TRUE(same(dst, want));
            EXPECT_TRUE(ad.intact());
            if (f.layout != Layout::Ccs) {  // src equal to dst is the in-place form
                dst = ad.place<F>(2 * n, off);
                for (size_t i = 0; i < v.size(); ++i) put(dst, i, v[i]);
                ASSERT_EQ(f.out(dst, reinterpret_cast<C*>(dst), int(n)), qrxsSuccess);
                EXPECT_TRUE(same(dst, want));
            }
        }
    }
    F a[4] = {};
    C c[2] = {};
    EXPECT_EQ(f.out(nullptr, c, 1), qrxsErrNullPtr);
    EXPECT_EQ(f.out(a, nullptr, 1), qrxsErrNullPtr);
    EXPECT_EQ(f.out(nullptr, nullptr, 1), qrxsErrNullPtr);
    EXPECT_EQ(f.out(a, c, 0), qrxsErrSize);
    EXPECT_EQ(f.in(nullptr, 1), qrxsErrNullPtr);
    EXPECT_EQ(f.in(c, 0), qrxsErrSize);
    EXPECT_EQ(c[0].re, 0);  // nothing written on failure
}

TEST(CplxExpand, Ccs32) { check<float, qrxs32fc>({qrxsConjCcs_32fc, qrxsConjCcs_32fc_I, Layout::Ccs}); }
TEST(CplxExpand, Ccs64) { check<double, qrxs64fc>({qrxsConjCcs_64fc, qrxsConjCcs_64fc_I, Layout::Ccs}); }
TEST(CplxExpand, Pack32) { check<float, qrxs32fc>({qrxsConjPack_32fc, qrxsConjPack_32fc_I, Layout::Pack}); }
TEST(CplxExpand, Pack64) { check<double, qrxs64fc>({qrxsConjPack_64fc, qrxsConjPack_64fc_I, Layout::Pack}); }
TEST(CplxExpand, Perm32) { check<float, qrxs32fc>({qrxsConjPerm_32fc, qrxsConjPerm_32fc_I, Layout::Perm}); }
TEST(CplxExpand, Perm64) { check<double, qrxs64fc>({qrxsConjPerm_64fc, qrxsConjPerm_64fc_I, Layout::Perm}); }

// Worked layouts: odd N = 5 from Pack or Perm, even N = 6 from Perm and Pack.
TEST(CplxExpand, WorkedLayouts) {
    const float a = 1, b = 2, c = 3, d = 4, e = 5, f = 6;
    const float odd[] = {a, b, c, d, e};
    const qrxs32fc want5[] = {{a, 0}, {b, c}, {d, e}, {d, -e}, {b, -c}};
    const float perm6[] = {a, f, b, c, d, e}, pack6[] = {a, b, c, d, e, f};
    const qrxs32fc want6[] = {{a, 0}, {b, c}, {d, e}, {f, 0}, {d, -e}, {b, -c}};
    qrxs32fc got[6];
    auto eq = [&](const qrxs32fc* w, int n) {
        for (int k = 0; k < n; ++k)
            if (got[k].re != w[k].re || got[k].im != w[k].im) return false;
        return true;
    };
    ASSERT_EQ(qrxsConjPack_32fc(odd, got, 5), qrxsSuccess);
    EXPECT_TRUE(eq(want5, 5));
    ASSERT_EQ(qrxsConjPerm_32fc(odd, got, 5), qrxsSuccess);
    EXPECT_TRUE(eq(want5, 5));
    ASSERT_EQ(qrxsConjPerm_32fc(perm6, got, 6), qrxsSuccess);
    EXPECT_TRUE(eq(want6, 6));
    ASSERT_EQ(qrxsConjPack_32fc(pack6, got, 6), qrxsSuccess);
    EXPECT_TRUE(eq(want6, 6));
}

// A real signal's spectrum, computed here by a plain DFT in long double and stored as CCS,
// expands to the DFT of the signal as a complex vector.
TEST(CplxExpand, CcsOfRealSignalIsFullSpectrum) {
    const int n = 12;
    double x[n];
    for (int t = 0; t < n; ++t) x[t] = std::sin(0.7 * t) + 0.25 * t;
    auto dft = [&](int k) {
        long double re = 0, im = 0;
        for (int t = 0; t < n; ++t) {
            const long double w = -2.0L * 3.14159265358979323846264338327950288L * k * t / n;
            re += x[t] * std::cos(w);
            im += x[t] * std::sin(w);
        }
        return qrxs64fc{double(re), double(im)};
    };
    double ccs[n + 2];
    for (int k = 0; k <= n / 2; ++k) {
        const qrxs64fc v = dft(k);
        ccs[2 * k] = v.re;
        ccs[2 * k + 1] = v.im;
    }
    qrxs64fc full[n];
    ASSERT_EQ(qrxsConjCcs_64fc(ccs, full, n), qrxsSuccess);
    for (int k = 0; k < n; ++k) {
        const qrxs64fc v = dft(k);
        EXPECT_NEAR(full[k].re, v.re, 1e-12) << k;
        EXPECT_NEAR(full[k].im, v.im, 1e-12) << k;
    }
}

}  // namespace
