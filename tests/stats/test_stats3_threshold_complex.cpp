// Thresholds of complex vectors: the selection by squared magnitude (exact for 16sc, each
// square and the sum rounded for 32fc and 64fc), checked against scalar rules in place and
// out of place, and the edge pairs where the integer magnitude leaves the signed range.
#include "stats3_harness.h"

namespace {

using namespace stats3_test;

// Complex elements: parts from the real generator, a quarter of them with a part from `pool`.
template <class C, class T>
std::function<C()> cgen(uint32_t seed, std::vector<T> pool) {
    // Held by shared_ptr because std::function copies its target: copies of the returned generator
    // then continue one sequence instead of each restarting it.
    auto g = std::make_shared<Gen<T>>(seed, pool);
    // Braced initialisers are evaluated left to right, so re takes the first draw and im the
    // second, and a seed gives the same elements on each run.
    return [g] { return C{(*g)(), (*g)()}; };
}

// Needs 64 bits: (-32768, -32768) gives 2^31, one more than int32_t can hold.
int64_t norm_exact(qrxs16sc z) { return int64_t(z.re) * z.re + int64_t(z.im) * z.im; }
// Each square is rounded to float before the sum. A part of 3e19 squares to 9e38, beyond FLT_MAX,
// and the result becomes infinity.
float norm_rounded(qrxs32fc z) {
    const float a = z.re * z.re, b = z.im * z.im;
    return a + b;
}
double norm_rounded(qrxs64fc z) {
    const double a = z.re * z.re, b = z.im * z.im;
    return a + b;
}

TEST(ThresholdComplex, ValueReplacement16sc) {
    uint32_t seed = 700;
    const qrxs16sc v{-4321, 1234};
    for (int16_t l : {int16_t(0), int16_t(1), int16_t(5), int16_t(181), int16_t(32766), int16_t(32767)}) {
        // The pool allows elements close to the limit. For level 5, (3, 4) has squared magnitude
        // 25, exactly the level squared. For level 32767, whose square is 1073676289, (23170,
        // 23170) gives 1073697800 and lies above, while (23169, 23169) gives 1073605122 and lies
        // below.
        const std::vector<int16_t> pool = {0, 3, 4, 5, -5, int16_t(l), int16_t(-l), -32768, 32767, 23170, -23170, 23169};
        const int64_t l2 = int64_t(l) * l;
        // Both selections are strict, so an element exactly at the level is kept by GTVal and
        // LTVal alike.
        sweep1<qrxs16sc>("GTVal_16sc", cgen<qrxs16sc>(++seed, pool), [=](qrxs16sc z) { return norm_exact(z) > l2 ? v : z; },
                         [=](const qrxs16sc* s, qrxs16sc* d, int n) { return qrxsThreshold_GTVal_16sc(s, d, n, l, v); },
                         [=](qrxs16sc* s, int n) { return qrxsThreshold_GTVal_16sc_I(s, n, l, v); });
        sweep1<qrxs16sc>("LTVal_16sc", cgen<qrxs16sc>(++seed, pool), [=](qrxs16sc z) { return norm_exact(z) < l2 ? v : z; },
                         [=](const qrxs16sc* s, qrxs16sc* d, int n) { return qrxsThreshold_LTVal_16sc(s, d, n, l, v); },
                         [=](qrxs16sc* s, int n) { return qrxsThreshold_LTVal_16sc_I(s, n, l, v); });
    }
    // (-32768, -32768) has m = 2^31 and (-32768, 0) m = 2^30, both above 32767^2.
    const qrxs16sc z[] = {{-32768, -32768}, {-32768, 0}, {3, 4}, {3, 5}};
    qrxs16sc d[4];
    ASSERT_EQ(qrxsThreshold_GTVal_16sc(z, d, 4, 32767, v), qrxsSuccess);
    EXPECT_EQ(d[0].re, v.re);
    EXPECT_EQ(d[1].re, v.re);
    ASSERT_EQ(qrxsThreshold_LTVal_16sc(z, d, 4, 32767, v), qrxsSuccess);
    EXPECT_EQ(d[0].re, -32768);
    EXPECT_EQ(d[1].re, -32768);
    // At level 5 the limit is 25: (3, 4) reaches just that, while (3, 5) has 34 and is replaced.
    ASSERT_EQ(qrxsThreshold_GTVal_16sc(z, d, 4, 5, qrxs16sc{9, 9}), qrxsSuccess);
    EXPECT_EQ(d[2].re, 3);  // m equal to L2 is kept
    EXPECT_EQ(d[3].im, 9);
}

TEST(ThresholdComplex, ValueReplacementFloating) {
    uint32_t seed = 800;
    const qrxs32fc v{std::bit_cast<float>(0x7FC01234u), -2.0f};
    // The extreme levels test the squared limit: 1e-30f squares to 0 and 3e19f to infinity in
    // float.
    for (float l : {0.0f, -0.0f, 0.5f, 5.0f, 1e-30f, 3e19f, INFINITY, NAN}) {
        const std::vector<float> pool = {3.0f, 4.0f, l, -l, 0.3f, 0.4f};
        const float l2 = l * l;
        // Written as a negated comparison so that a NaN counts as greater: an element with a NaN
        // magnitude is replaced, and a NaN level replaces all elements.
        sweep1<qrxs32fc>("GTVal_32fc", cgen<qrxs32fc>(++seed, pool), [=](qrxs32fc z) { return !(norm_rounded(z) <= l2) ? v : z; },
                         [=](const qrxs32fc* s, qrxs32fc* d, int n) { return qrxsThreshold_GTVal_32fc(s, d, n, l, v); },
                         [=](qrxs32fc* s, int n) { return qrxsThreshold_GTVal_32fc_I(s, n, l, v); });
        // The plain comparison does the opposite for LTVal: with a NaN on either side it is false
        // and the element is kept.
        sweep1<qrxs32fc>("LTVal_32fc", cgen<qrxs32fc>(++seed, pool), [=](qrxs32fc z) { return norm_rounded(z) < l2 ? v : z; },
                         [=](const qrxs32fc* s, qrxs32fc* d, int n) { return qrxsThreshold_LTVal_32fc(s, d, n, l, v); },
                         [=](qrxs32fc* s, int n) { return qrxsThreshold_LTVal_32fc_I(s, n, l, v); });
    }
    // The imaginary part is a signalling NaN. Arithmetic on it would set its quiet bit, so the
    // replacement has to be copied, not computed.
    const qrxs64fc w{-1.0, std::bit_cast<double>(0xFFF0000000000001ull)};
    // 1e160 squares to infinity in double, but 1e-160 squares to about 1e-320, a subnormal and not
    // zero.
    for (double l : {0.0, -0.0, 0.5, 5.0, 1e-160, 1e160, double(INFINITY), double(NAN)}) {
        const std::vector<double> pool = {3.0, 4.0, l, -l, 0.3, 0.4};
        const double l2 = l * l;
        sweep1<qrxs64fc>("GTVal_64fc", cgen<qrxs64fc>(++seed, pool), [=](qrxs64fc z) { return !(norm_rounded(z) <= l2) ? w : z; },
                         [=](const qrxs64fc* s, qrxs64fc* d, int n) { return qrxsThreshold_GTVal_64fc(s, d, n, l, w); },
                         [=](qrxs64fc* s, int n) { return qrxsThreshold_GTVal_64fc_I(s, n, l, w); });
        sweep1<qrxs64fc>("LTVal_64fc", cgen<qrxs64fc>(++seed, pool), [=](qrxs64fc z) { return norm_rounded(z) < l2 ? w : z; },
                         [=](const qrxs64fc* s, qrxs64fc* d, int n) { return qrxsThreshold_LTVal_64fc(s, d, n, l, w); },
                         [=](qrxs64fc* s, int n) { return qrxsThreshold_LTVal_64fc_I(s, n, l, w); });
    }
}

TEST(ThresholdComplex, Validation) {
    qrxs16sc a[2] = {};
    qrxs32fc b[2] = {};
    qrxs64fc c[2] = {};
    // The length and level are wrong as well; this call and the next two correct one argument at a
    // time and show the order pointer, length, level.
    EXPECT_EQ(qrxsThreshold_GTVal_16sc(a, nullptr, 0, -1, a[0]), qrxsErrNullPtr);
    EXPECT_EQ(qrxsThreshold_GTVal_16sc(a, a, 0, -1, a[0]), qrxsErrSize);
    EXPECT_EQ(qrxsThreshold_GTVal_16sc(a, a, 2, -1, a[0]), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_LTVal_16sc_I(a, 2, -32768, a[0]), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_GTVal_32fc_I(b, 2, -1e-30f, b[0]), qrxsErrNegativeLevel);
    // -0.0 is not less than zero, so it passes as a level.
    EXPECT_EQ(qrxsThreshold_LTVal_32fc(b, b, 2, -0.0f, b[0]), qrxsSuccess);
    EXPECT_EQ(qrxsThreshold_LTVal_64fc(c, c, 2, -1.0, c[0]), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_GTVal_64fc_I(nullptr, 2, 1.0, c[0]), qrxsErrNullPtr);
    // A NaN level is accepted too, since it does not compare below zero.
    EXPECT_EQ(qrxsThreshold_GTVal_64fc_I(c, 2, double(NAN), c[0]), qrxsSuccess);
}

}  // namespace

namespace {

using namespace stats3_test;

// 64fc clamp: a cut element becomes (re * k, im * k) with k = sqrt(L2 / m), each step
// rounded in double.
qrxs64fc clamp_ref(qrxs64fc z, double l, bool greater) {
    const double a = z.re * z.re, b = z.im * z.im, m = a + b, l2 = l * l;
    // The two directions treat NaN differently: with a NaN magnitude or level, the greater case
    // leaves the element alone and the less case cuts it.
    const bool cut = greater ? (l2 < m) : !(l2 <= m);
    if (!cut) return z;
    // A zero element has no direction to scale along, and L2 / 0 would make k infinite and the
    // product NaN. It becomes (l, 0), on the positive real axis.
    if (!greater && m == 0) return {l, 0.0};
    // For (3, 4) and level 2.5, m is 25 and L2 is 6.25, so k = 0.5 and the result is (1.5, 2).
    const double k = std::sqrt(l2 / m);
    return {z.re * k, z.im * k};
}

// The parts of an element whose squared magnitude is NaN are NaN, of no fixed sign or payload.
double canon(double v) { return std::isnan(v) ? std::numeric_limits<double>::quiet_NaN() : v; }
// Each part is treated alone, so a finite part beside a NaN is still compared by value.
qrxs64fc canon(qrxs64fc z) { return {canon(z.re), canon(z.im)}; }
// Normalises the function's output in place, because the reference passes through canon too and
// the two must agree on NaNs.
void canon_all(qrxs64fc* d, int n) {
    for (int i = 0; i < n; ++i) put(d, size_t(i), canon(get(d, size_t(i))));
}

TEST(ThresholdComplex, Clamp64fc) {
    uint32_t seed = 900;
    for (double l : {0.0, -0.0, 0.5, 2.5, 5.0, 1e-150, 1e150, double(INFINITY), double(NAN)}) {
        const std::vector<double> pool = {3.0, 4.0, l, -l, 0.0, -0.0};
        for (bool greater : {true, false}) {
            auto ref = [=](qrxs64fc z) {
                // Level zero, of either sign, bypasses clamp_ref. The greater case expects plain
                // positive zeros even for negative or NaN parts, where scaling -3 by 0 would give
                // -0.0; the less case leaves elements as they are.
                if (l == 0) return greater ? qrxs64fc{0.0, 0.0} : canon(z);
                return canon(clamp_ref(z, l, greater));
            };
            sweep1<qrxs64fc>(greater ? "64fc GT" : "64fc LT", cgen<qrxs64fc>(++seed, pool), ref,
                             [=](const qrxs64fc* s, qrxs64fc* d, int n) {
                                 // Relation 4 selects the greater clamp and 0 the less clamp. The
                                 // status is saved first so that canon_all can run before it is
                                 // returned.
                                 const qrxsStatus st = qrxsThreshold_64fc(s, d, n, l, greater ? 4 : 0);
                                 canon_all(d, n);
                                 return st;
                             },
                             [=](qrxs64fc* s, int n) {
                                 const qrxsStatus st = qrxsThreshold_64fc_I(s, n, l, greater ? 4 : 0);
                                 canon_all(s, n);
                                 return st;
                             });
            // The functions with the direction in their name are held to the same reference as the
            // ones that take a relation.
            sweep1<qrxs64fc>(greater ? "GT_64fc" : "LT_64fc", cgen<qrxs64fc>(++seed, pool), ref,
                             [=](const qrxs64fc* s, qrxs64fc* d, int n) {
                                 const qrxsStatus st = greater ? qrxsThreshold_GT_64fc(s, d, n, l) : qrxsThreshold_LT_64fc(s, d, n, l);
                                 canon_all(d, n);
                                 return st;
                             },
                             [=](qrxs64fc* s, int n) {
                                 const qrxsStatus st = greater ? qrxsThreshold_GT_64fc_I(s, n, l) : qrxsThreshold_LT_64fc_I(s, n, l);
                                 canon_all(s, n);
                                 return st;
                             });
        }
    }
    const qrxs64fc z[] = {{3, 4}, {-0.0, -0.0}};
    qrxs64fc d[2];
    ASSERT_EQ(qrxsThreshold_GT_64fc(z, d, 1, 2.5), qrxsSuccess);
    EXPECT_EQ(d[0].re, 1.5);
    EXPECT_EQ(d[0].im, 2.0);
    // Level 10 lengthens (3, 4) by k = sqrt(100 / 25) = 2.
    ASSERT_EQ(qrxsThreshold_LT_64fc(z, d, 2, 10.0), qrxsSuccess);
    EXPECT_EQ(d[0].re, 6.0);
    EXPECT_EQ(d[0].im, 8.0);
    EXPECT_EQ(d[1].re, 10.0);
    // The source part was -0.0; comparing bits shows that the result is +0.0.
    EXPECT_EQ(std::bit_cast<uint64_t>(d[1].im), 0u);
    // The level is negative as well, so an unsupported relation is reported ahead of it.
    for (int rel : {1, 2, 3, -1}) EXPECT_EQ(qrxsThreshold_64fc(z, d, 2, -1.0, rel), qrxsErrArgRange);
    // With a supported relation the negative level is what gets reported.
    EXPECT_EQ(qrxsThreshold_64fc_I(d, 2, -1.0, 4), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_GT_64fc(z, nullptr, 0, -1.0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsThreshold_LT_64fc_I(d, 0, -1.0), qrxsErrSize);
}

}  // namespace
