// Complex 16-bit square roots against MPFR: a full grid of small parts (where perfect squares
// and exact half-integer ties are common), Pythagorean multiples up to the full range, random
// values, the saturating and vanishing scale factors, lengths and offsets, worked values.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "qrxs.h"
#include "roots_harness.h"
#include "support/mpfr_ref.h"

namespace {

// round(sqrt((|z| + a) / 2) * 2^-sf) to nearest, ties to even, in 256 bits; capped at 40000.
long exact_part(long re, long im, long a, int sf) {
    // The principal root of z has real part sqrt((|z| + re) / 2) and imaginary magnitude sqrt((|z|
    // - re) / 2), so the caller passes a as re or -re. For 3 + 4i, |z| = 5 gives sqrt(4) = 2 and
    // sqrt(1) = 1.
    qrxs_test::MpfrValue z, t;
    mpfr_set_si(z.get(), re * re + im * im, MPFR_RNDN);
    mpfr_sqrt(z.get(), z.get(), MPFR_RNDN);
    mpfr_add_si(t.get(), z.get(), a, MPFR_RNDN);
    mpfr_div_2ui(t.get(), t.get(), 1, MPFR_RNDN);
    mpfr_sqrt(t.get(), t.get(), MPFR_RNDN);
    // The clamp lets INT_MIN be negated. It changes no answer: at 64 either way a non-zero part is
    // far past saturation or far below 1/2.
    mpfr_mul_2si(t.get(), t.get(), -std::max(-64, std::min(64, sf)), MPFR_RNDN);
    // The cap lies above 32768, so the caller still saturates either sign correctly, and huge
    // scaled values never reach the conversion to long.
    if (mpfr_cmp_si(t.get(), 40000) > 0) return 40000;
    mpfr_rint(t.get(), t.get(), MPFR_RNDN);  // ties to even
    return mpfr_get_si(t.get(), MPFR_RNDN);
}

qrxs16sc exact_root(qrxs16sc z, int sf) {
    const long re = std::min(32767L, exact_part(z.re, z.im, z.re, sf));
    // q is a magnitude; the sign of the source's imaginary part is put back below. Zero counts as
    // positive, so -4 gives (0, 2), and only the negative side may reach 32768.
    const long q = exact_part(z.re, z.im, -long(z.re), sf);
    return {int16_t(re), int16_t(z.im < 0 ? -std::min(32768L, q) : std::min(32767L, q))};
}

std::vector<qrxs16sc> inputs() {
    std::vector<qrxs16sc> v;
    for (int re = -24; re <= 24; ++re)
        for (int im = -24; im <= 24; ++im) v.push_back({int16_t(re), int16_t(im)});
    const int triples[][2] = {{3, 4}, {5, 12}, {8, 15}, {7, 24}, {20, 21}, {1, 0}};
    // Pythagorean pairs make |z| an integer, so the halved sums are often perfect squares. The
    // last multiplier is the largest that keeps both legs within 32767.
    for (auto t : triples)
        for (int k : {1, 3, 16, 255, 1000, 4681, 32767 / std::max(t[0], t[1])})
            for (int sr : {-1, 1})
                for (int si : {-1, 1})
                    for (int swap : {0, 1}) {
                        const int a = t[swap] * k * sr, b = t[1 - swap] * k * si;
                        v.push_back({int16_t(a), int16_t(b)});
                    }
    std::mt19937 rng(3);
    // The random shift makes many imaginary parts small beside the real part, where |z| - |re|
    // nearly cancels.
    for (int i = 0; i < 400; ++i) v.push_back({int16_t(rng()), int16_t(int16_t(rng()) >> (rng() % 16))});
    for (int16_t e : {int16_t(-32768), int16_t(32767), int16_t(0)})
        for (int16_t f : {int16_t(-32768), int16_t(32767), int16_t(0), int16_t(-1), int16_t(1)}) v.push_back({e, f});
    // The length test below takes only the first 300 values; unshuffled, these would all be grid
    // points with re from -24 to -18.
    std::shuffle(v.begin(), v.end(), rng);
    return v;
}

bool same(const qrxs16sc& a, const qrxs16sc& b) { return a.re == b.re && a.im == b.im; }

TEST(Sqrt16sc, AgainstMpfrAtEveryScale) {
    const auto in = inputs();
    std::vector<qrxs16sc> out(in.size()), want(in.size());
    // The smallest non-zero part, about 1/362, still fits at -23 (23170) and saturates at -24. The
    // largest, about 198.9, rounds to 1 at 8 and to 0 at 9.
    for (int sf : {INT_MIN, -600, -24, -23, -22, -16, -9, -8, -5, -2, -1, 0, 1, 2, 3, 4, 7, 8, 9, INT_MAX}) {
        for (size_t i = 0; i < in.size(); ++i) want[i] = exact_root(in[i], sf);
        ASSERT_EQ(qrxsSuccess, qrxsSqrt_16sc_Sfs(in.data(), out.data(), int(in.size()), sf));
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_TRUE(same(want[i], out[i])) << "(" << in[i].re << ", " << in[i].im << ") sf " << sf << ": want ("
                                               << want[i].re << ", " << want[i].im << ") got (" << out[i].re
                                               << ", " << out[i].im << ")";
        auto io = in;
        ASSERT_EQ(qrxsSuccess, qrxsSqrt_16sc_ISfs(io.data(), int(io.size()), sf));
        for (size_t i = 0; i < in.size(); ++i) ASSERT_TRUE(same(want[i], io[i])) << "in place, sf " << sf;
    }
    // Lengths and offsets against guarded pages.
    std::vector<qrxs16sc> head(in.begin(), in.begin() + 300), w(300);
    // The references are computed once, since the check below runs for many lengths and each looks
    // only at the first n.
    for (size_t i = 0; i < head.size(); ++i) w[i] = exact_root(head[i], -3);
    roots_test::run_placed<qrxs16sc, qrxs16sc>(
        head, [](const qrxs16sc* s, qrxs16sc* d, size_t n) { return qrxsSqrt_16sc_Sfs(s, d, int(n), -3); },
        [&](const std::vector<qrxs16sc>& o, size_t n, int st) {
            ASSERT_EQ(qrxsSuccess, st);
            for (size_t i = 0; i < n; ++i) ASSERT_TRUE(same(w[i], o[i])) << i;
        });
}

TEST(Sqrt16sc, WorkedValuesAndErrors) {
    // For (-32768, -32768), |z| = 46340.95 gives 82.4 and 198.9, hence (82, -199). (1, 0) and (9,
    // 0) at scale 1 are the ties 0.5 and 1.5, going to 0 and 2. A part that is exactly zero stays
    // 0 even at -600.
    struct Case { qrxs16sc z; int sf; qrxs16sc want; } cases[] = {
        {{3, 4}, 0, {2, 1}},       {{3, -4}, 0, {2, -1}},          {{-4, 0}, 0, {0, 2}},
        {{0, 0}, 0, {0, 0}},       {{-32768, -32768}, 0, {82, -199}}, {{1, 0}, 1, {0, 0}},
        {{9, 0}, 1, {2, 0}},       {{32767, 32767}, 9, {0, 0}},     {{1, 1}, -24, {32767, 32767}},
        {{1, -1}, -600, {32767, -32768}}, {{-1, 0}, -24, {0, 32767}}, {{0, 0}, -600, {0, 0}}};
    for (const auto& c : cases) {
        // No case expects -7, so an output left unwritten fails the comparison.
        qrxs16sc r{-7, -7};
        EXPECT_EQ(qrxsSuccess, qrxsSqrt_16sc_Sfs(&c.z, &r, 1, c.sf));
        EXPECT_TRUE(same(c.want, r)) << "(" << c.z.re << ", " << c.z.im << ") sf " << c.sf << " got (" << r.re
                                     << ", " << r.im << ")";
    }
    qrxs16sc a{1, 1};
    EXPECT_EQ(qrxsErrNullPtr, qrxsSqrt_16sc_Sfs(nullptr, &a, 1, 0));
    EXPECT_EQ(qrxsErrNullPtr, qrxsSqrt_16sc_ISfs(nullptr, 1, 0));
    EXPECT_EQ(qrxsErrSize, qrxsSqrt_16sc_Sfs(&a, &a, 0, 0));
    EXPECT_EQ(qrxsErrSize, qrxsSqrt_16sc_ISfs(&a, -1, 0));
    // The rejected calls were given a as their buffer, and it must come through unchanged.
    EXPECT_TRUE(same(qrxs16sc{1, 1}, a));
}

}  // namespace
