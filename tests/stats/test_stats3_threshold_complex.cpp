// Thresholds of complex vectors: the selection by squared magnitude (exact for 16sc, each
// square and the sum rounded for 32fc and 64fc), checked against scalar rules in place and
// out of place, and the edge pairs where the integer magnitude leaves the signed range.
#include "stats3_harness.h"

namespace {

using namespace stats3_test;

// Complex elements: parts from the real generator, a quarter of them with a part from `pool`.
template <class C, class T>
std::function<C()> cgen(uint32_t seed, std::vector<T> pool) {
    auto g = std::make_shared<Gen<T>>(seed, pool);
    return [g] { return C{(*g)(), (*g)()}; };
}

int64_t norm_exact(qrxs16sc z) { return int64_t(z.re) * z.re + int64_t(z.im) * z.im; }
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
        const std::vector<int16_t> pool = {0, 3, 4, 5, -5, int16_t(l), int16_t(-l), -32768, 32767, 23170, -23170, 23169};
        const int64_t l2 = int64_t(l) * l;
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
    ASSERT_EQ(qrxsThreshold_GTVal_16sc(z, d, 4, 5, qrxs16sc{9, 9}), qrxsSuccess);
    EXPECT_EQ(d[2].re, 3);  // m equal to L2 is kept
    EXPECT_EQ(d[3].im, 9);
}

TEST(ThresholdComplex, ValueReplacementFloating) {
    uint32_t seed = 800;
    const qrxs32fc v{std::bit_cast<float>(0x7FC01234u), -2.0f};
    for (float l : {0.0f, -0.0f, 0.5f, 5.0f, 1e-30f, 3e19f, INFINITY, NAN}) {
        const std::vector<float> pool = {3.0f, 4.0f, l, -l, 0.3f, 0.4f};
        const float l2 = l * l;
        sweep1<qrxs32fc>("GTVal_32fc", cgen<qrxs32fc>(++seed, pool), [=](qrxs32fc z) { return !(norm_rounded(z) <= l2) ? v : z; },
                         [=](const qrxs32fc* s, qrxs32fc* d, int n) { return qrxsThreshold_GTVal_32fc(s, d, n, l, v); },
                         [=](qrxs32fc* s, int n) { return qrxsThreshold_GTVal_32fc_I(s, n, l, v); });
        sweep1<qrxs32fc>("LTVal_32fc", cgen<qrxs32fc>(++seed, pool), [=](qrxs32fc z) { return norm_rounded(z) < l2 ? v : z; },
                         [=](const qrxs32fc* s, qrxs32fc* d, int n) { return qrxsThreshold_LTVal_32fc(s, d, n, l, v); },
                         [=](qrxs32fc* s, int n) { return qrxsThreshold_LTVal_32fc_I(s, n, l, v); });
    }
    const qrxs64fc w{-1.0, std::bit_cast<double>(0xFFF0000000000001ull)};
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
    EXPECT_EQ(qrxsThreshold_GTVal_16sc(a, nullptr, 0, -1, a[0]), qrxsErrNullPtr);
    EXPECT_EQ(qrxsThreshold_GTVal_16sc(a, a, 0, -1, a[0]), qrxsErrSize);
    EXPECT_EQ(qrxsThreshold_GTVal_16sc(a, a, 2, -1, a[0]), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_LTVal_16sc_I(a, 2, -32768, a[0]), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_GTVal_32fc_I(b, 2, -1e-30f, b[0]), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_LTVal_32fc(b, b, 2, -0.0f, b[0]), qrxsSuccess);
    EXPECT_EQ(qrxsThreshold_LTVal_64fc(c, c, 2, -1.0, c[0]), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_GTVal_64fc_I(nullptr, 2, 1.0, c[0]), qrxsErrNullPtr);
    EXPECT_EQ(qrxsThreshold_GTVal_64fc_I(c, 2, double(NAN), c[0]), qrxsSuccess);
}

}  // namespace
