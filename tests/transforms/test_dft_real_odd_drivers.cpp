// Odd-length real DFT drivers on plans built by the test-side builder: against long-double
// transforms, in place equal to out of place bit for bit, forward then inverse giving N·x, with
// source, destination and the work buffer of exactly the recorded size against no-access pages.
//
// The builder restarts the block counts and the permutation after every record whose r·c
// exceeds the blocking threshold, as the plans do; such a plan covers the whole transform only
// when the driver descends depth first, so the long lengths below fail unless that schedule is
// taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "dft_real_odd_model.h"
#include "dft_real_odd_plan.h"
#include "support/fpstate.h"
#include "support/guarded.h"
#include "support/ulp.h"
#include "transforms/dft/dft_real_odd.h"

namespace {

using namespace dft_real_odd_test;
using qrxs_test::Guard;
using qrxs_test::Guarded;

template <class T>
constexpr double eps() {
    return std::is_same_v<T, float> ? 0x1p-24 : 0x1p-53;
}
template <class T>
const char* type_name() {
    return std::is_same_v<T, float> ? "32f" : "64f";
}

template <class T>
void put(Guarded<T>& g, const std::vector<T>& v) {
    std::memcpy(g.data(), v.data(), v.size() * sizeof(T));
}
template <class T>
std::vector<T> get(const Guarded<T>& g, std::size_t n) {
    std::vector<T> v(n);
    std::memcpy(v.data(), g.data(), n * sizeof(T));
    return v;
}
template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

template <class T, class Plan>
void forward(const Plan& p, const T* src, T* dst, T* buf) {
    if constexpr (std::is_same_v<T, float>) qrxs::ownsDFTFwdRealOdd_32f(p.spec(), src, dst, buf);
    else qrxs::ownsDFTFwdRealOdd_64f(p.spec(), src, dst, buf);
}
template <class T, class Plan>
void inverse(const Plan& p, const T* src, T* dst, T* buf) {
    if constexpr (std::is_same_v<T, float>) qrxs::ownsDFTInvRealOdd_32f(p.spec(), src, dst, buf);
    else qrxs::ownsDFTInvRealOdd_64f(p.spec(), src, dst, buf);
}

// Error bound relative to the largest output: a few ulps per pass and per radix of the pass.
template <class T>
double tolerance(int n) {
    double sum = 0;
    for (int r : odd_prime_factors(n)) sum += r;
    return (2 * sum + 16) * eps<T>();
}

// Lengths by the path they take (single / double precision thresholds 2000 / 500):
//   L = 0: 15, 21, 25, 121, 143, 169; 187 = 11·17 and 323 = 17·19 with generic radices;
//          2209 = 47·47, the largest generic radix of single precision
//   L = 1: 27, 105, 255 = 3·5·17, 969 = 3·17·19 (generic twiddled and first or last pass)
//   L = 2: 135, 1155 (radix-11 first pass), 5005 = 5·7·11·13 (every fixed radix)
//   525 = 3·5·5·7 and 729 = 3^6: depth first in double precision, iterative in single
//   2001 = 3·23·29, 2025 = 3^4·5^2, 3125 = 5^5: depth first in both
//   267 = 3·89: the largest generic radix of double precision
const std::vector<int> kLengths = {15,  21,  25,  27,   105,  121,  135,  143,  169,
                                   187, 255, 323, 525,  729,  969,  1155, 2001, 2025,
                                   3125, 2209, 5005};

template <class T, class Plan = RealOddPlan<T>>
void run_against_reference(int n) {
    const Plan plan(n);
    const std::size_t w = plan.work_elements();
    const std::vector<T> x = random_vector<T>(n, unsigned(n));
    const std::vector<T> y = random_vector<T>(n, unsigned(n + 1));
    const std::vector<LD> fwd_ref = ref_forward(x), inv_ref = ref_inverse(y);
    const double tol = tolerance<T>(n);
    for (Guard guard : {Guard::After, Guard::Before}) {
        Guarded<T> src(n, guard, 8), dst(n, guard, 4), buf(w, guard);
        const qrxs_test::FpState fp = qrxs_test::capture_fp_state();

        put(src, x);
        forward(plan, src.data(), dst.data(), buf.data());
        const std::vector<T> f_out = get(dst, n);
        EXPECT_TRUE(same_bits(get(src, n), x)) << "forward changed its source, N=" << n;
        EXPECT_LE(rel_error(f_out, fwd_ref), tol) << type_name<T>() << " forward N=" << n;
        put(dst, x);
        forward(plan, dst.data(), dst.data(), buf.data());
        EXPECT_TRUE(same_bits(get(dst, n), f_out)) << type_name<T>() << " forward in place N=" << n;

        put(src, y);
        inverse(plan, src.data(), dst.data(), buf.data());
        const std::vector<T> i_out = get(dst, n);
        EXPECT_TRUE(same_bits(get(src, n), y)) << "inverse changed its source, N=" << n;
        EXPECT_LE(rel_error(i_out, inv_ref), tol) << type_name<T>() << " inverse N=" << n;
        put(dst, y);
        inverse(plan, dst.data(), dst.data(), buf.data());
        EXPECT_TRUE(same_bits(get(dst, n), i_out)) << type_name<T>() << " inverse in place N=" << n;

        EXPECT_TRUE(src.slack_intact() && dst.slack_intact() && buf.slack_intact());
        EXPECT_TRUE(qrxs_test::capture_fp_state() == fp);
    }
}

TEST(DFTRealOddDrivers, AgainstLongDoubleTransforms) {
    for (int n : kLengths) {
        run_against_reference<float>(n);
        run_against_reference<double>(n);
    }
    run_against_reference<double>(267);
}

// The same on plans from the library's plan builder, with the work size it records.
TEST(DFTRealOddDrivers, OnTheLibraryPlans) {
    for (int n : {21, 105, 323, 969, 1155, 2001, 2025, 2209, 5005})
        run_against_reference<float, LibraryRealOddPlan<float>>(n);
    for (int n : {21, 267, 525, 729, 969, 2001, 5005})
        run_against_reference<double, LibraryRealOddPlan<double>>(n);
}

// Forward then inverse gives N·x, on lengths too long for the quadratic reference.
template <class T>
void run_round_trip(int n) {
    const RealOddPlan<T> plan(n);
    const std::vector<T> x = random_vector<T>(n, unsigned(3 * n));
    Guarded<T> a(n), b(n), buf(plan.work_elements());
    put(a, x);
    forward(plan, a.data(), b.data(), buf.data());
    inverse(plan, b.data(), b.data(), buf.data());
    std::vector<LD> want(n);
    for (int i = 0; i < n; ++i) want[i] = LD(n) * x[i];
    EXPECT_LE(rel_error(get(b, n), want), 2 * tolerance<T>(n)) << type_name<T>() << " N=" << n;
}
TEST(DFTRealOddDrivers, RoundTripGivesNTimesInput) {
    for (int n : {2187, 15015, 3 * 3 * 5 * 7 * 11 * 13}) {
        run_round_trip<float>(n);
        run_round_trip<double>(n);
    }
}

// The recursive routines alone, at level 1 of a depth-first plan: the forward one computes the
// spectrum of the decimated source, the inverse one writes the samples of one row's spectrum
// to their places, leaving everything else of out untouched.
template <class T>
void run_blocked(int n) {
    const RealOddPlan<T> plan(n);
    const auto& r0 = plan.spec()->records[0];
    const int c0 = r0.count;
    const std::vector<T> x = random_vector<T>(n, 5);
    std::vector<T> sub(c0);
    for (int i = 0; i < c0; ++i) sub[i] = x[1 + std::size_t(r0.radix) * i];
    Guarded<T> out(c0), work(plan.work_elements());
    if constexpr (std::is_same_v<T, float>)
        qrxs::ownsDFTFwdRealOddBlocked_32f(plan.spec(), x.data() + 1, out.data(), 1, work.data());
    else
        qrxs::ownsDFTFwdRealOddBlocked_64f(plan.spec(), x.data() + 1, out.data(), 1, work.data());
    EXPECT_LE(rel_error(get(out, c0), ref_forward(sub)), tolerance<T>(n)) << type_name<T>();

    std::vector<T> spec_row = random_vector<T>(c0, 6), samples(n, T(-3));
    const std::vector<LD> want = ref_inverse(spec_row);
    if constexpr (std::is_same_v<T, float>)
        qrxs::ownsDFTInvRealOddBlocked_32f(plan.spec(), spec_row.data(), samples.data() + 2, 1,
                                           work.data());
    else
        qrxs::ownsDFTInvRealOddBlocked_64f(plan.spec(), spec_row.data(), samples.data() + 2, 1,
                                           work.data());
    std::vector<T> got(c0);
    for (int i = 0; i < n; ++i) {
        if (i >= 2 && (i - 2) % r0.radix == 0) got[(i - 2) / r0.radix] = samples[i];
        else EXPECT_EQ(samples[i], T(-3)) << type_name<T>() << " wrote sample " << i;
    }
    EXPECT_LE(rel_error(got, want), tolerance<T>(n)) << type_name<T>();
}
TEST(DFTRealOddDrivers, RecursiveRoutinesAtLevelOne) {
    run_blocked<float>(2025);
    run_blocked<double>(525);
    run_blocked<double>(2001);
}

}  // namespace
