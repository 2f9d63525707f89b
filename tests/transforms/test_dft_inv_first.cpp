// Inverse first passes, interleaved and split sources: bit for bit against the scalar model on
// every radix and accepted count, several strides, entries and placements; and the points read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dft_inv_model.h"
#include "dft_inv_support.h"
#include "dft_inv_table.h"

namespace {

using namespace dft_inv_test;
namespace M = dft_inv_model;
namespace TB = dft_inv_table;

template <class T>
class DftInvFirst : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(DftInvFirst, Precisions);

// The counts the plans pass to each radix, and a few more the kernels must also handle.
template <class T>
std::vector<int> counts_for(int r) {
    switch (r) {
        case 3:
            return {3};
        case 5:
            return {3, 5};
        case 7:
            return sizeof(T) == 4 ? std::vector<int>{1, 3, 5, 7} : std::vector<int>{1, 3, 5, 7, 9};
        case 11:
            return {3, 5, 7, 11};
        case 13:
            return {3, 5, 7, 11, 13};
        case 4:
            return {3, 5, 7, 9, 149};
        case 6:
            return sizeof(T) == 4 ? std::vector<int>{1, 2, 3, 5, 47}
                                  : std::vector<int>{1, 2, 3, 5, 89};
        default:
            return {1, 2, 3, 4, 5, 17, 149};  // 8 and 16
    }
}

struct Run {
    int stride;
    std::vector<uint32_t> perm;
};

// Runs one kernel, interleaved or split, on guarded buffers and compares with the model.
template <class T>
void check_first(const TB::First<T>& k, bool split, int count, const Run& run, Placement pl,
                 unsigned seed) {
    const int R = k.radix;
    const int n_entries = int(run.perm.size());
    std::size_t max_base = 0;
    for (uint32_t p : run.perm) max_base = std::max<std::size_t>(max_base, p);
    const std::size_t points = max_base + std::size_t(count * R - 1) * run.stride + 1;
    std::vector<T> re = M::random_values<T>(points, seed),
                   im = M::random_values<T>(points, seed + 1);
    auto src = [&](std::size_t q) { return M::Z<T>{re[q], im[q]}; };
    const bool mixed_b = !split && sizeof(T) == 8 && (R == 8 || R == 16);
    std::vector<T> want = M::first<T>(R, src, run.stride, count, n_entries, run.perm, mixed_b);

    Guarded<T> work(want.size(), pl.guard, pl.slack);
    Guarded<uint32_t> perm(run.perm.size(), pl.guard, pl.slack);
    fill(perm, run.perm);
    if (split) {
        Guarded<T> gre(points, pl.guard, pl.slack), gim(points, pl.guard, pl.slack);
        fill(gre, re);
        fill(gim, im);
        k.split(gre.data(), gim.data(), run.stride, work.data(), count, n_entries, perm.data());
    } else {
        std::vector<T> inter(2 * points);
        for (std::size_t q = 0; q < points; ++q) {
            inter[2 * q] = re[q];
            inter[2 * q + 1] = im[q];
        }
        Guarded<T> g(2 * points, pl.guard, pl.slack);
        fill(g, inter);
        k.inter(reinterpret_cast<const typename TB::Types<T>::C*>(g.data()), run.stride,
                reinterpret_cast<typename TB::Types<T>::C*>(work.data()), count, n_entries,
                perm.data());
    }
    EXPECT_TRUE(work.slack_intact());
    EXPECT_SAME_BITS(read(work), want,
                     std::string(split ? "split" : "interleaved") + " radix " + std::to_string(R) +
                         " count " + std::to_string(count) + " stride " +
                         std::to_string(run.stride) + " entries " + std::to_string(n_entries));
}

TYPED_TEST(DftInvFirst, MatchModelBitForBit) {
    using T = TypeParam;
    unsigned seed = 1;
    for (const TB::First<T>* k = TB::firsts<T>(); k->radix; ++k)
        for (int count : counts_for<T>(k->radix)) {
            // Unit stride with one entry (at 0 and further on) and as many entries as the
            // stride at the offsets below it take paths of their own; {2, {3, 1}} has as many
            // entries as the stride at other offsets.
            const Run runs[] = {{1, {0}}, {1, {4}}, {3, {2, 0, 1}}, {2, {3, 1}}, {7, {5, 0}}};
            for (const Run& run : runs)
                for (bool split : {false, true}) {
                    const Placement& pl = kPlacements[seed % 3];
                    check_first<T>(*k, split, count, run, pl, seed++);
                }
        }
}

// The rows of radix 8 and 16 depend on the scheme: the model's two forms must disagree somewhere
// on these inputs, or the scheme choice above would go untested.
TYPED_TEST(DftInvFirst, SchemesDifferOnTheTestInputs) {
    using T = TypeParam;
    for (int R : {8, 16}) {
        int differ = 0;
        for (unsigned seed = 0; seed < 20; ++seed) {
            std::vector<T> v = M::random_values<T>(2 * R, seed);
            M::Z<T> x[16], ya[16], yb[16];
            for (int m = 0; m < R; ++m) x[m] = {v[2 * m], v[2 * m + 1]};
            M::bfly(R, x, ya, false);
            M::bfly(R, x, yb, true);
            for (int m = 0; m < R; ++m) differ += ya[m].re != yb[m].re || ya[m].im != yb[m].im;
        }
        EXPECT_GT(differ, 0) << "radix " << R;
    }
}

// Radix 3, stride 3, count 3, perm {2, 0}: entry 0 reads points 2, 11, 20 / 5, 14, 23 / 8, 17,
// 26, entry 1 points 0, 9, 18 / 3, 12, 21 / 6, 15, 24. Checked against a long-double DFT.
TYPED_TEST(DftInvFirst, Radix3ReadsTheDigitReversedPoints) {
    using T = TypeParam;
    using C = typename TB::Types<T>::C;
    std::vector<T> src = M::random_values<T>(2 * 27, 7);
    const std::vector<uint32_t> perm = {2, 0};
    const int points[6][3] = {{2, 11, 20}, {5, 14, 23}, {8, 17, 26},
                              {0, 9, 18},  {3, 12, 21}, {6, 15, 24}};
    Guarded<T> work(36);
    Guarded<T> s(src.size());
    fill(s, src);
    TB::first_of<T>(3).inter(reinterpret_cast<const C*>(s.data()), 3,
                             reinterpret_cast<C*>(work.data()), 3, 2, perm.data());
    std::vector<T> w = read(work);
    for (int row = 0; row < 6; ++row) {
        std::vector<M::Z<long double>> x(3);
        for (int m = 0; m < 3; ++m) x[m] = {src[2 * points[row][m]], src[2 * points[row][m] + 1]};
        auto y = M::dft_ld(x, +1);
        for (int m = 0; m < 3; ++m) {
            EXPECT_NEAR(w[2 * (3 * row + m)], double(y[m].re), 1e-5) << row << " " << m;
            EXPECT_NEAR(w[2 * (3 * row + m) + 1], double(y[m].im), 1e-5) << row << " " << m;
        }
    }
}

// A source advanced by k with perm {0} gives the rows of the unadvanced source with perm {k}.
TYPED_TEST(DftInvFirst, AdvancedSourceEqualsOffsetEntry) {
    using T = TypeParam;
    using C = typename TB::Types<T>::C;
    const int k = 5, stride = 2, count = 5;
    for (int R : {4, 7, 16}) {
        std::vector<T> src = M::random_values<T>(2 * (k + count * R * stride), 11);
        std::vector<T> a(2 * count * R), b(2 * count * R);
        const uint32_t p0 = 0, pk = k;
        const C* s = reinterpret_cast<const C*>(src.data());
        TB::first_of<T>(R).inter(s + k, stride, reinterpret_cast<C*>(a.data()), count, 1, &p0);
        TB::first_of<T>(R).inter(s, stride, reinterpret_cast<C*>(b.data()), count, 1, &pk);
        EXPECT_SAME_BITS(a, b, "radix " + std::to_string(R));
        TB::first_of<T>(R).split(src.data() + k, src.data() + k + 1, stride, a.data(), count, 1,
                                 &p0);
        TB::first_of<T>(R).split(src.data(), src.data() + 1, stride, b.data(), count, 1, &pk);
        EXPECT_SAME_BITS(a, b, "split radix " + std::to_string(R));
    }
}

// No entries: nothing is read (the source sits on a no-access page) and nothing is written.
TYPED_TEST(DftInvFirst, NoEntriesTouchNothing) {
    using T = TypeParam;
    using C = typename TB::Types<T>::C;
    Guarded<T> src(0);
    const std::vector<T> sentinel(64, T(1234.5));
    for (const TB::First<T>* k = TB::firsts<T>(); k->radix; ++k)
        for (int n : {0, -1}) {
            std::vector<T> work = sentinel;
            k->inter(reinterpret_cast<const C*>(src.data()), 1, reinterpret_cast<C*>(work.data()),
                     3, n, nullptr);
            k->split(src.data(), src.data(), 1, work.data(), 3, n, nullptr);
            EXPECT_EQ(work, sentinel) << "radix " << k->radix;
        }
}

// A constant input gives y(0) = R exactly; the other outputs are exactly zero for radices 3, 4,
// 6, 8 and 16 and within a few ulps of R for the others. x(1) = 1 alone gives the inverse
// rotation: y(m) = (cos 2 pi m/R, +sin 2 pi m/R), radix 3 exactly (-1/2, +-sqrt(3)/2).
TYPED_TEST(DftInvFirst, ConstantAndImpulseRows) {
    using T = TypeParam;
    using C = typename TB::Types<T>::C;
    const uint32_t p0 = 0;
    for (const TB::First<T>* k = TB::firsts<T>(); k->radix; ++k) {
        const int R = k->radix;
        std::vector<T> one(2 * R), imp(2 * R, T(0)), w(2 * R);
        for (int m = 0; m < R; ++m) one[2 * m] = T(1);
        imp[2] = T(1);
        const int g = M::group_of<T>(R);
        k->inter(reinterpret_cast<const C*>(one.data()), 1, reinterpret_cast<C*>(w.data()), 1, 1,
                 &p0);
        EXPECT_EQ(w[M::re_off(0, g)], T(R)) << R;
        EXPECT_EQ(w[M::im_off(0, g)], T(0)) << R;
        const bool exact = R == 3 || R == 4 || R == 6 || R == 8 || R == 16;
        const T tol = exact ? T(0) : T(8) * std::numeric_limits<T>::epsilon() * T(R);
        for (int m = 1; m < R; ++m) {
            EXPECT_LE(std::fabs(w[M::re_off(m, g)]), tol) << R << " " << m;
            EXPECT_LE(std::fabs(w[M::im_off(m, g)]), tol) << R << " " << m;
        }
        k->inter(reinterpret_cast<const C*>(imp.data()), 1, reinterpret_cast<C*>(w.data()), 1, 1,
                 &p0);
        for (int m = 0; m < R; ++m) {
            const long double a = 2 * 3.141592653589793238462643383279502884L * m / R;
            const double t = 4 * std::numeric_limits<T>::epsilon();
            EXPECT_NEAR(w[M::re_off(m, g)], double(std::cos(a)), t) << R << " " << m;
            EXPECT_NEAR(w[M::im_off(m, g)], double(std::sin(a)), t) << R << " " << m;
        }
        if (R == 3) {
            EXPECT_EQ(w[2], T(-0.5));
            EXPECT_EQ(w[3], M::K<T>::s(3, 1));
            EXPECT_EQ(w[5], -M::K<T>::s(3, 1));
        }
    }
}

// Double-precision radix 8 with count 3: transforms 0 and 1 go through the radix-2 form, the last
// one through the radix-4 form. An infinite x(1) = (+inf, 0) meets the entry 0 of the inner
// twiddle (1, 0) only in the radix-4 form, where Im y(0) becomes NaN; the radix-2 form keeps it 0.
TEST(DftInvFirst64, SchemeByPositionShowsInInfinities) {
    std::vector<qrxs64fc> src(24, qrxs64fc{0, 0});
    const double inf = std::numeric_limits<double>::infinity();
    for (int j = 0; j < 3; ++j) src[j + 3] = {inf, 0};  // x(1) of every transform
    std::vector<double> w(2 * 24);
    const uint32_t p0 = 0;
    qrxs::ownsDFTInvRadix8First_64fc(src.data(), 1, reinterpret_cast<qrxs64fc*>(w.data()), 3, 1,
                                     &p0);
    // DFTBlock2Layout: Im y(0) of row j at element 16 j + 2.
    EXPECT_EQ(w[0 * 16 + 2], 0.0);
    EXPECT_EQ(w[1 * 16 + 2], 0.0);
    EXPECT_TRUE(std::isnan(w[2 * 16 + 2]));
    // The split twin uses the radix-4 form for every transform.
    std::vector<double> re(24, 0.0), im(24, 0.0);
    for (int j = 0; j < 3; ++j) re[j + 3] = inf;
    qrxs::ownsDFTInvRadix8First_C_64f(re.data(), im.data(), 1, w.data(), 3, 1, &p0);
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(std::isnan(w[j * 16 + 2])) << j;
}

}  // namespace
