// Sums and means: the floating forms bit for bit against scalar models of their groupings
// (with the peel by address), the integer forms against exact sums, and the worked values.
#include <qrxs.h>

#include <cfenv>
#include <climits>

#include "stats1_support.h"
#include "support/fpstate.h"

namespace {

using namespace stats1_test;

// ---- scalar models of the groupings ------------------------------------------------------

size_t before_boundary(uintptr_t a, size_t es) { return ((32 - a % 32) % 32) / es; }

// Continues a sum from element i in four partial sums. The incoming acc starts partial sum 0
// instead of being added at the end, which would round differently. With fewer than four elements
// left the lanes are skipped and the rest is added in order.
double model_t4(const std::vector<double>& v, size_t i, double acc) {
    const size_t n = v.size();
    if (n - i >= 4) {
        double t[4] = {acc, 0, 0, 0};
        for (; n - i >= 4; i += 4)
            for (int k = 0; k < 4; ++k) t[k] += v[i + k];
        acc = (t[0] + t[2]) + (t[1] + t[3]);
    }
    for (; i < n; ++i) acc += v[i];
    return acc;
}

// Sums elements i to e in sixteen partial sums, with acc as the start of the first. The distance e
// - i must be a multiple of 16, because the inner loop takes whole rounds without checking e. The
// caller gets one folded value, which it hands on to model_t4 for the tail.
double model_r16(const std::vector<double>& v, size_t i, size_t e, double acc) {
    double P[16] = {acc};
    for (; i < e; i += 16)
        for (int k = 0; k < 16; ++k) P[k] += v[i + k];
    double S[4];
    // The sixteen sums fold to four by position modulo 4, in two pairs, and then to one. Changing
    // the pairs may change the last bit.
    for (int k = 0; k < 4; ++k) S[k] = (P[k] + P[4 + k]) + (P[8 + k] + P[12 + k]);
    return (S[0] + S[2]) + (S[1] + S[3]);
}

// es is the size of the source element, not of the doubles in v: for widened floats the address
// belongs to the float data and es is 4. An address off the element size, or too few elements for
// peel plus one round, goes through model_t4 from the start with no peel.
double model_d16(const std::vector<double>& v, uintptr_t a, size_t es) {
    const size_t n = v.size();
    if (n >= 16 && a % es == 0) {
        const size_t p = before_boundary(a, es);
        if (n >= p + 16) {
            double acc = 0;
            for (size_t i = 0; i < p; ++i) acc += v[i];
            // End of the last whole round. With a % 32 = 8, es = 4 and n = 45 the peel is 6, (45 -
            // 6) % 16 = 7 and e = 38: two rounds cover elements 6 to 37, and model_t4 takes the
            // last seven.
            const size_t e = n - (n - p) % 16;
            return model_t4(v, e, model_r16(v, p, e, acc));
        }
    }
    return model_t4(v, 0, 0.0);
}

// Sixteen partial sums over v[from..], partial sums 0 and 1 seeded; returns S_0..S_3.
std::vector<double> model_d64_lanes(const std::vector<double>& v, size_t from, double s0, double s1) {
    // The steps below keep even offsets from the start in even partial sums and odd offsets in odd
    // ones. That lets model_sum_complex use this for interleaved parts, with one seed for each
    // part; the caller does the last fold. A count of m = 31 is used up as 16 + 8 + 4 + 2 + 1.
    const size_t m = v.size() - from;
    const double* x = v.data() + from;
    double P[16] = {s0, s1};
    size_t j = 0;
    for (; m - j >= 16; j += 16)
        for (int k = 0; k < 16; ++k) P[k] += x[j + k];
    double X[4], Y[4], S[4];
    // The sixteen sums fold to two groups of four, not yet to one, because a remaining group of
    // eight is added to X and Y before they join.
    for (int k = 0; k < 4; ++k) X[k] = P[8 + k] + P[k], Y[k] = P[12 + k] + P[4 + k];
    if (m % 16 >= 8) {
        for (int k = 0; k < 4; ++k) X[k] += x[j + k], Y[k] += x[j + 4 + k];
        j += 8;
    }
    for (int k = 0; k < 4; ++k) S[k] = Y[k] + X[k];
    if (m % 8 >= 4) {
        for (int k = 0; k < 4; ++k) S[k] += x[j + k];
        j += 4;
    }
    if (m % 4 >= 2) {
        S[0] += x[j], S[1] += x[j + 1];
        j += 2;
    }
    // A single last element has an even offset, so partial sum 0 is also the right place for it in
    // complex data.
    if (m % 2) S[0] += x[j];
    return {S[0], S[1], S[2], S[3]};
}

// Elements up to the next 32-byte boundary are added in order and become the seed of the lanes; a
// % 32 = 8 gives a peel of three. An address that is not a multiple of 8 takes another grouping
// with no peel.
double model_sum_64f(const std::vector<double>& v, uintptr_t a) {
    const size_t n = v.size();
    if (a % 8 == 0) {
        size_t p = 0;
        double seed = 0;
        if (a % 32) {
            p = std::min<size_t>(4 - (a % 32) / 8, n);
            for (size_t i = 0; i < p; ++i) seed += v[i];
        }
        const auto S = model_d64_lanes(v, p, seed, 0.0);
        return (S[0] + S[1]) + (S[2] + S[3]);
    }
    // For these lengths one round of sixteen runs first and model_t4 adds the rest. Longer and
    // shorter inputs at such addresses use the four-lane model from the first element.
    if (n >= 16 && n <= 28) return model_t4(v, 16, model_r16(v, 0, 16, 0.0));
    return model_t4(v, 0, 0.0);
}

// Single-precision blocks of 8,192 in 32 float lanes, folded into four doubles D (0, 1 seeded).
std::vector<double> model_f32_lanes(const std::vector<float>& v, size_t from, double s0, double s1) {
    // Same parity rule as in model_d64_lanes: an even offset from the start ends in D[0] or D[2],
    // an odd one in D[1] or D[3]. The seeds go straight into the doubles, so they take no part in
    // the float rounding.
    const size_t m = v.size() - from;
    const float* x = v.data() + from;
    double D[4] = {s0, s1, 0, 0};
    size_t j = 0;
    for (; m - j >= 8192; j += 8192) {
        // Fresh float lanes for each block. One lane takes 256 additions (8192 / 32) before it
        // moves to double, which limits the growth of the float error.
        float F[32] = {};
        for (size_t r = j; r < j + 8192; r += 32)
            for (int k = 0; k < 32; ++k) F[k] += x[r + k];
        float G[8];
        for (int i = 0; i < 8; ++i) G[i] = (F[i] + F[16 + i]) + (F[8 + i] + F[24 + i]);
        // The halves of G are widened and added to each other in double first, then the pair joins
        // D.
        for (int k = 0; k < 4; ++k) D[k] = D[k] + (double(G[k]) + double(G[4 + k]));
    }
    // Taken before the loop moves j on. The remainder tests below look at r, so they do not depend
    // on how far j has gone.
    const size_t r = m - j;
    float F[32] = {};
    for (; m - j >= 32; j += 32)
        for (int k = 0; k < 32; ++k) F[k] += x[j + k];
    float X[8], Y[8], Z[8];
    // The 32 lanes become two groups of eight. A remaining group of 16 is added to these before
    // they join in Z, and a group of 8 is added after.
    for (int i = 0; i < 8; ++i) X[i] = F[16 + i] + F[i], Y[i] = F[24 + i] + F[8 + i];
    if (r % 32 >= 16) {
        for (int i = 0; i < 8; ++i) X[i] += x[j + i], Y[i] += x[j + 8 + i];
        j += 16;
    }
    for (int i = 0; i < 8; ++i) Z[i] = Y[i] + X[i];
    if (r % 16 >= 8) {
        for (int i = 0; i < 8; ++i) Z[i] += x[j + i];
        j += 8;
    }
    if (r % 8 >= 4) {
        for (int i = 0; i < 4; ++i) Z[i] += x[j + i];
        j += 4;
    }
    if (r % 4 >= 2) {
        Z[0] += x[j], Z[1] += x[j + 1];
        j += 2;
    }
    if (r % 2) Z[0] += x[j];
    for (int k = 0; k < 4; ++k) D[k] = D[k] + (double(Z[k]) + double(Z[4 + k]));
    return {D[0], D[1], D[2], D[3]};
}

// Converting float to double is exact, so the double models can run on single-precision input
// without adding an error of their own.
std::vector<double> widen(const std::vector<float>& v) { return {v.begin(), v.end()}; }

// Without the fast hint, or at an address off 4 bytes, the sum is the double model over widened
// data. The fast path adds its peel in float and passes it on as a seed. The result stays double,
// because the mean divides it before narrowing.
double model_sum_32f(const std::vector<float>& v, uintptr_t a, bool fast) {
    if (!fast || a % 4) return model_d16(widen(v), a, 4);
    const size_t p = std::min(before_boundary(a, 4), v.size());
    float h = 0;
    for (size_t i = 0; i < p; ++i) h += v[i];
    const auto D = model_f32_lanes(v, p, h, 0.0);
    return (D[0] + D[1]) + (D[2] + D[3]);
}

// Complex sums: parts as one sequence of 2n values.
template <class T>
std::pair<double, double> model_complex_unaligned(const std::vector<T>& v) {
    // v holds the real and imaginary parts alternately, so there are half as many elements as
    // values. The parts are summed one after the other with the same grouping, and x picks the
    // value of the current part.
    const size_t n = v.size() / 2;
    double out[2];
    for (int part = 0; part < 2; ++part) {
        auto x = [&](size_t e) { return double(v[2 * e + part]); };
        double g1[4] = {}, g2[4] = {};
        // Element j of a round: first group for j < 4 and 8 <= j < 12, second otherwise.
        size_t i = 0;
        for (; n - i >= 16; i += 16)
            for (int j = 0; j < 16; ++j) {
                // Two groups of four lanes take alternate blocks of four elements, so element 9
                // goes to g1[1] and element 13 to g2[1].
                double* g = (j < 4 || (j >= 8 && j < 12)) ? g1 : g2;
                g[j % 4] += x(i + j);
            }
        double L[4];
        for (int k = 0; k < 4; ++k) L[k] = g1[k] + g2[k];
        double acc = (L[0] + L[2]) + (L[1] + L[3]);
        if (n - i >= 4) {
            // The same shape as model_t4, written out here because the values of one part lie two
            // apart in v.
            double t[4] = {acc, 0, 0, 0};
            for (; n - i >= 4; i += 4)
                for (int k = 0; k < 4; ++k) t[k] += x(i + k);
            acc = (t[0] + t[2]) + (t[1] + t[3]);
        }
        for (; i < n; ++i) acc += x(i);
        out[part] = acc;
    }
    return {out[0], out[1]};
}

// Works on the flat sequence of parts, so the peel p counts parts and can be odd. With doubles at
// a % 32 = 8 it is 3: real, imaginary, real. The lanes then begin with an imaginary part, so the
// seeds are swapped on the way in and the totals swapped back at the end.
template <class T>
std::pair<double, double> model_sum_complex(const std::vector<T>& v, uintptr_t a, bool fast) {
    if (a % sizeof(T)) return model_complex_unaligned(v);
    const size_t p = std::min(before_boundary(a, sizeof(T)), v.size());
    std::vector<double> lanes;
    if (fast) {
        float re = 0, im = 0;
        for (size_t i = 0; i < p; ++i) (i % 2 ? im : re) += float(v[i]);
        std::vector<float> f(v.begin(), v.end());
        lanes = model_f32_lanes(f, p, p % 2 ? im : re, p % 2 ? re : im);
    } else {
        double re = 0, im = 0;
        for (size_t i = 0; i < p; ++i) (i % 2 ? im : re) += double(v[i]);
        std::vector<double> d(v.begin(), v.end());
        lanes = model_d64_lanes(d, p, p % 2 ? im : re, p % 2 ? re : im);
    }
    // Lanes 0 and 2 hold the parts at even offsets after the peel, lanes 1 and 3 those at odd
    // offsets. Folding neighbours, as the real sums do, would mix real and imaginary values.
    const double even = lanes[0] + lanes[2], odd = lanes[1] + lanes[3];
    return p % 2 ? std::pair{odd, even} : std::pair{even, odd};
}

// Byte offsets: every element position of a 32-byte block, plus addresses off the element size.
std::vector<size_t> slacks(size_t es, std::initializer_list<size_t> odd) {
    // With 8-byte elements the offsets run from 0 to 56 and go round the 32-byte block twice; with
    // 4-byte elements they run from 0 to 28 and go round once.
    std::vector<size_t> s;
    for (size_t k = 0; k < 8; ++k) s.push_back(k * es);
    s.insert(s.end(), odd);
    return s;
}

// ---- floating sums and means ----------------------------------------------------------------

TEST(Stats1Sum, Sum64fFollowsItsGroupingAtEveryAddress) {
    for (size_t n : lengths({8192, 20011})) {
        const auto v = spread<double>(n, uint32_t(n));
        for (size_t slack : slacks(8, {1, 4, 5})) {
            // A further 64 bytes of slack keeps the position within a 32-byte block, so both
            // copies must follow the same grouping and give the same bits.
            Placed<double> a(v, slack), b(v, slack + 64);
            double s = 0, s64 = 0, m = 0;
            ASSERT_EQ(qrxsSum_64f(a.p(), int(n), &s), qrxsSuccess);
            ASSERT_EQ(qrxsSum_64f(b.p(), int(n), &s64), qrxsSuccess);
            ASSERT_EQ(qrxsMean_64f(a.p(), int(n), &m), qrxsSuccess);
            const double want = model_sum_64f(v, a.addr());
            ASSERT_EQ(bits(s), bits(want)) << "n " << n << " slack " << slack;
            ASSERT_EQ(bits(s64), bits(s)) << "n " << n << " slack " << slack;
            ASSERT_EQ(bits(m), bits(want / double(n))) << "n " << n;
        }
    }
}

TEST(Stats1Sum, Sum32fFollowsItsGroupingForBothHints) {
    // Lengths around the block size matter: 8,192 elements fill one block when no peel is needed,
    // but after a peel they fall short of it and go through the remainder steps.
    for (size_t n : lengths({8192, 8192 + 77, 3 * 8192 + 45})) {
        const auto v = spread<float>(n, uint32_t(n) + 7);
        for (size_t slack : slacks(4, {1, 2, 3})) {
            Placed<float> a(v, slack), b(v, slack + 64);
            for (qrxsHintCode hint : {qrxsAlgHintFast, qrxsAlgHintNone, qrxsAlgHintAccurate}) {
                float s = 0, s64 = 0, m = 0;
                ASSERT_EQ(qrxsSum_32f(a.p(), int(n), &s, hint), qrxsSuccess);
                ASSERT_EQ(qrxsSum_32f(b.p(), int(n), &s64, hint), qrxsSuccess);
                ASSERT_EQ(qrxsMean_32f(a.p(), int(n), &m, hint), qrxsSuccess);
                // One hint value selects the fast model; qrxsAlgHintNone is expected to behave
                // like the accurate hint.
                const double want = model_sum_32f(v, a.addr(), hint == qrxsAlgHintFast);
                ASSERT_EQ(bits(s), bits(float(want))) << "n " << n << " slack " << slack << " hint " << hint;
                ASSERT_EQ(bits(s64), bits(s));
                // The mean comes from the double sum, not from the float result in s. Dividing the
                // narrowed sum would round twice.
                ASSERT_EQ(bits(m), bits(float(want / double(n))));
            }
        }
    }
}

TEST(Stats1Sum, ComplexSumsFollowTheirGrouping) {
    // Lengths count complex elements, so 4096 + 33 of them are 8,258 floats, enough for one full
    // block in the fast path.
    for (size_t n : lengths({4096 + 33, 9000})) {
        const auto d = spread<double>(2 * n, uint32_t(n) + 11);
        const auto f = spread<float>(2 * n, uint32_t(n) + 13);
        // Offsets 4 and 12 are not multiples of the 8-byte part and lead to the unaligned model,
        // while 8 and 24 lead to an odd peel.
        for (size_t slack : slacks(8, {4, 12})) {
            Placed<double> a(d, slack), b(d, slack + 64);
            qrxs64fc s, s64, m;
            ASSERT_EQ(qrxsSum_64fc(reinterpret_cast<const qrxs64fc*>(a.p()), int(n), &s), qrxsSuccess);
            ASSERT_EQ(qrxsSum_64fc(reinterpret_cast<const qrxs64fc*>(b.p()), int(n), &s64), qrxsSuccess);
            ASSERT_EQ(qrxsMean_64fc(reinterpret_cast<const qrxs64fc*>(a.p()), int(n), &m), qrxsSuccess);
            const auto want = model_sum_complex(d, a.addr(), false);
            ASSERT_EQ(bits(s.re), bits(want.first)) << "n " << n << " slack " << slack;
            ASSERT_EQ(bits(s.im), bits(want.second)) << "n " << n << " slack " << slack;
            ASSERT_EQ(bits(s64.re), bits(s.re));
            ASSERT_EQ(bits(s64.im), bits(s.im));
            // This mean multiplies by the rounded reciprocal, whereas the other floating means
            // divide. The two can differ in the last bit, so the model has to do the same.
            const double r = 1.0 / double(n);
            ASSERT_EQ(bits(m.re), bits(want.first * r));
            ASSERT_EQ(bits(m.im), bits(want.second * r));
        }
        for (size_t slack : slacks(4, {1, 2, 6})) {
            Placed<float> a(f, slack), b(f, slack + 64);
            for (qrxsHintCode hint : {qrxsAlgHintFast, qrxsAlgHintAccurate}) {
                qrxs32fc s, s64, m;
                const auto* pa = reinterpret_cast<const qrxs32fc*>(a.p());
                ASSERT_EQ(qrxsSum_32fc(pa, int(n), &s, hint), qrxsSuccess);
                ASSERT_EQ(qrxsSum_32fc(reinterpret_cast<const qrxs32fc*>(b.p()), int(n), &s64, hint), qrxsSuccess);
                ASSERT_EQ(qrxsMean_32fc(pa, int(n), &m, hint), qrxsSuccess);
                const auto want = model_sum_complex(f, a.addr(), hint == qrxsAlgHintFast);
                ASSERT_EQ(bits(s.re), bits(float(want.first))) << "n " << n << " slack " << slack << " hint " << hint;
                ASSERT_EQ(bits(s.im), bits(float(want.second))) << "n " << n << " slack " << slack;
                ASSERT_EQ(bits(s64.re), bits(s.re));
                ASSERT_EQ(bits(s64.im), bits(s.im));
                ASSERT_EQ(bits(m.re), bits(float(want.first / double(n))));
                ASSERT_EQ(bits(m.im), bits(float(want.second / double(n))));
            }
        }
    }
}

TEST(Stats1Sum, FloatingSumsAreCloseToTheExactSum) {
    // Independent of any grouping: within a few ulp of a long-double sum of small values.
    const size_t n = 100000;
    std::vector<double> d(n);
    std::vector<float> f(n);
    long double exact = 0;
    for (size_t i = 0; i < n; ++i) {
        // Values are multiples of 0.25 up to 25, so the totals stay far below the point where a
        // double would have to round, whatever the grouping.
        d[i] = f[i] = float((i * 37) % 101) * 0.25f;
        exact += d[i];
    }
    double s64;
    float s32f, s32a;
    ASSERT_EQ(qrxsSum_64f(d.data(), int(n), &s64), qrxsSuccess);
    ASSERT_EQ(qrxsSum_32f(f.data(), int(n), &s32f, qrxsAlgHintFast), qrxsSuccess);
    ASSERT_EQ(qrxsSum_32f(f.data(), int(n), &s32a, qrxsAlgHintAccurate), qrxsSuccess);
    EXPECT_EQ(s64, double(exact));  // all partial sums are exact here
    EXPECT_EQ(s32a, float(exact));
    // The tolerance is relative: the sum is near 1.25 million, so 1e-4 of it allows a difference
    // of about 125.
    EXPECT_NEAR(s32f, float(exact), 1e-4 * double(exact));
}

TEST(Stats1Sum, FloatingWorkedValues) {
    std::vector<float> ones(8192, 1.0f);
    for (qrxsHintCode hint : {qrxsAlgHintFast, qrxsAlgHintAccurate}) {
        float s;
        ASSERT_EQ(qrxsSum_32f(ones.data(), 8192, &s, hint), qrxsSuccess);
        EXPECT_EQ(s, 8192.0f);
    }
    const double one[1] = {-2.5};
    double s, m;
    qrxsSum_64f(one, 1, &s);
    qrxsMean_64f(one, 1, &m);
    EXPECT_EQ(s, -2.5);
    EXPECT_EQ(m, -2.5);
    // NaN and infinities of both signs propagate.
    for (size_t n : {1u, 5u, 40u}) {
        std::vector<double> v(n, 1.0);
        v[n / 2] = NAN;
        qrxsSum_64f(v.data(), int(n), &s);
        EXPECT_TRUE(std::isnan(s));
        // One element longer than v, so that even n = 1 has room for both infinities. Their sum is
        // NaN wherever in the grouping they meet.
        std::vector<float> w(n + 1, 1.0f);
        w[0] = INFINITY;
        w[n] = -INFINITY;
        float t;
        qrxsSum_32f(w.data(), int(n + 1), &t, qrxsAlgHintFast);
        EXPECT_TRUE(std::isnan(t));
        qrxsMean_32f(w.data(), int(n + 1), &t, qrxsAlgHintAccurate);
        EXPECT_TRUE(std::isnan(t));
    }
}

// ---- integer sums and means -----------------------------------------------------------------

// x * 2^-sf rounded to nearest even, saturated to 32 bits (the reference rule for the 16-bit sums).
int64_t ref_scale_16(int64_t S, int sf) {
    // The scale is limited so that the exponent stays moderate; beyond these limits the outcome is
    // already settled as 0 or a saturated value.
    long double v = std::ldexp((long double)S, -std::clamp(sf, -2000, 2000));
    if (sf >= 1023) v = 0;
    // Saturation comes before the conversion to an integer, because a value outside the range
    // could not be converted. What is left is rounded in the current mode: by default 1.5 gives 2
    // and 2.5 also gives 2.
    if (v >= 2147483647.0L) return INT32_MAX;
    if (v <= -2147483648.0L) return INT32_MIN;
    return int64_t(std::nearbyintl(v));
}

TEST(Stats1Sum, Integer16sAgainstExactSums) {
    for (size_t n : lengths({65536, 65537 + 31, 140000})) {
        const auto v = ints<int16_t>(n, uint32_t(n), -32768, 32767);
        // A 64-bit total is needed: 65,568 values of -32768 would already pass the 32-bit range.
        int64_t S = 0;
        for (auto x : v) S += x;
        for (size_t slack : {0u, 1u, 2u, 6u, 14u, 30u}) {
            Placed<int16_t> a(v, slack);
            for (int sf : {-3, 0, 1, 5, 17}) {
                qrxs32s s32;
                qrxs16s s16, m16;
                ASSERT_EQ(qrxsSum_16s32s_Sfs(a.p(), int(n), &s32, sf), qrxsSuccess);
                ASSERT_EQ(qrxsSum_16s_Sfs(a.p(), int(n), &s16, sf), qrxsSuccess);
                ASSERT_EQ(qrxsMean_16s_Sfs(a.p(), int(n), &m16, sf), qrxsSuccess);
                const int64_t want = ref_scale_16(S, sf);
                ASSERT_EQ(s32, want) << "n " << n << " sf " << sf;
                ASSERT_EQ(s16, std::clamp<int64_t>(want, -32768, 32767));
                // Scaling by a power of two is exact, so the division is the one place that rounds
                // before nearbyint. The limits are whole numbers, so clamping before or after
                // rounding gives the same integer.
                const double mv = std::clamp(double(S) * std::ldexp(1.0, -sf) / double(n), -32768.0, 32767.0);
                ASSERT_EQ(m16, int16_t(std::nearbyint(mv))) << "n " << n << " sf " << sf;
            }
        }
    }
}

TEST(Stats1Sum, Integer16scAgainstExactSums) {
    for (size_t n : lengths({65536 + 9, 70000})) {
        const auto v = ints<int16_t>(2 * n, uint32_t(n) + 3, -32768, 32767);
        int64_t re = 0, im = 0;
        for (size_t i = 0; i < n; ++i) re += v[2 * i], im += v[2 * i + 1];
        // Offsets 2, 6 and 10 suit a 16-bit part but split the 4-byte complex element across its
        // natural boundary; offset 1 suits neither.
        for (size_t slack : {0u, 2u, 4u, 6u, 10u, 1u}) {
            Placed<int16_t> a(v, slack);
            const auto* p = reinterpret_cast<const qrxs16sc*>(a.p());
            for (int sf : {-2, 0, 3}) {
                qrxs32sc s;
                qrxs16sc s16, m;
                ASSERT_EQ(qrxsSum_16sc32sc_Sfs(p, int(n), &s, sf), qrxsSuccess);
                ASSERT_EQ(qrxsSum_16sc_Sfs(p, int(n), &s16, sf), qrxsSuccess);
                ASSERT_EQ(qrxsMean_16sc_Sfs(p, int(n), &m, sf), qrxsSuccess);
                ASSERT_EQ(s.re, ref_scale_16(re, sf)) << "n " << n << " slack " << slack;
                ASSERT_EQ(s.im, ref_scale_16(im, sf)) << "n " << n << " slack " << slack;
                // The 16-bit result is the 32-bit one clamped once more. It is compared with s,
                // which the checks just above have tied to the exact sums.
                ASSERT_EQ(s16.re, std::clamp<int64_t>(s.re, -32768, 32767));
                ASSERT_EQ(s16.im, std::clamp<int64_t>(s.im, -32768, 32767));
                const auto mean = [&](int64_t t) {
                    const double q = double(t) * std::ldexp(1.0, -sf) / double(n);
                    return int16_t(std::clamp(std::nearbyint(q), -32768.0, 32767.0));
                };
                ASSERT_EQ(m.re, mean(re));
                ASSERT_EQ(m.im, mean(im));
            }
        }
    }
}

// Reference of the 32s sum: exact rounding of S / 2^sf to nearest even, saturated.
int64_t ref_sum_32s(int64_t S, int sf) {
    // Limiting the scale changes no result. At -31 a sum of 1 becomes 2^31 and saturates, as it
    // would with a lower scale; at 63 the quotient rounds to 0, as it would with a higher one.
    long double v = std::ldexp((long double)S, -std::clamp(sf, -31, 63));
    v = std::nearbyintl(v);
    // If clamping leaves v as it was, v is in range and is returned; otherwise its sign chooses
    // the limit.
    return std::clamp<long double>(v, INT32_MIN, INT32_MAX) == v ? int64_t(v) : (v > 0 ? INT32_MAX : INT32_MIN);
}

TEST(Stats1Sum, Integer32sAgainstExactSums) {
    for (size_t n : lengths({100000})) {
        const auto v = ints<int32_t>(n, uint32_t(n) + 5, n % 3 ? INT32_MIN : -1000, n % 3 ? INT32_MAX : 1000);
        int64_t S = 0;
        for (auto x : v) S += x;
        for (size_t slack : {0u, 4u, 12u, 28u, 1u}) {
            Placed<int32_t> a(v, slack);
            // Scales such as -40 and 70 lie outside the limits used in the reference, which checks
            // that extreme scales saturate or vanish as expected.
            for (int sf : {-40, -31, -5, 0, 1, 7, 31, 40, 63, 70}) {
                qrxs32s s;
                ASSERT_EQ(qrxsSum_32s_Sfs(a.p(), int(n), &s, sf), qrxsSuccess);
                ASSERT_EQ(s, ref_sum_32s(S, sf)) << "n " << n << " sf " << sf;
            }
        }
    }
}

// Mean of 32s: a long-double model of the stated rounding (ties to even; the positive scale
// rounds the quotient half away from zero; a large sum with a negative scale is rounded first).
int64_t ref_mean_32s(int64_t S, int64_t n, int sf) {
    // Divides a magnitude by n with ties to even. For 3 / 2 the quotient is 1 with remainder 1, a
    // tie on an odd quotient, so it becomes 2; for 5 / 2 the quotient 2 is even and stays. Signs
    // are put back afterwards, so both signs round alike.
    const auto div_even = [&](long double m) {
        long double q = std::floor(m / n), r = m - q * n;
        if (2 * r > n || (2 * r == n && std::fmod(q, 2) != 0)) q += 1;
        return q;
    };
    const long double sig = S < 0 ? -1 : 1, M = std::fabs((long double)S);
    long double r;
    if (sf >= 0) {
        long double q = div_even(M);
        // A second rounding, applied to the mean that is already rounded, with halves going up. A
        // mean of 10 with sf = 2 is 2.5 and gives 3, where the sum function gives 2.
        if (sf > 0) q = std::floor(q / std::ldexp(1.0L, sf) + 0.5L);
        r = sig * q;
    } else if (-sf >= 32) {
        // With so large a factor the sign of the rounded mean decides the result. A sum of 1 over
        // three elements rounds to 0 and stays 0; a sum of 2 rounds to 1 and saturates.
        const long double m = sig * div_even(M);
        r = m > 0 ? INT32_MAX : (m < 0 ? INT32_MIN : 0);
    } else if (S >= INT32_MIN && S <= INT32_MAX) {
        // The sum fits in 32 bits, so it is scaled before the division and keeps its fraction: a
        // sum of 1 over three elements with sf = -1 is 2 / 3, which gives 1.
        r = sig * div_even(M * std::ldexp(1.0L, -sf));
    } else {
        // Here the mean is rounded before scaling, so the fraction is lost. A sum of 3000000002
        // over four elements with sf = -1 gives 750000000 * 2 = 1500000000, not 1500000001.
        r = sig * div_even(M) * std::ldexp(1.0L, -sf);
    }
    return int64_t(std::clamp<long double>(r, INT32_MIN, INT32_MAX));
}

TEST(Stats1Sum, Mean32sAgainstItsRoundingRule) {
    for (size_t n : {1u, 2u, 3u, 4u, 7u, 16u, 33u, 1000u}) {
        for (int range : {0, 1, 2}) {
            // Small values give many ties and small quotients; the widest range lets the sum leave
            // 32 bits, which is needed to reach the last branch of the reference.
            const int64_t lim = range == 0 ? 5 : (range == 1 ? 100000 : INT32_MAX);
            const auto v = ints<int32_t>(n, uint32_t(n * 3 + range), -lim, lim);
            int64_t S = 0;
            for (auto x : v) S += x;
            // -32 and -31 stand on the two sides of the branch at 32, and 1 and above use the
            // second rounding.
            for (int sf : {-40, -32, -31, -12, -1, 0, 1, 2, 20, 32, 33, 100}) {
                qrxs32s m;
                ASSERT_EQ(qrxsMean_32s_Sfs(v.data(), int(n), &m, sf), qrxsSuccess);
                ASSERT_EQ(m, ref_mean_32s(S, int64_t(n), sf)) << "n " << n << " sf " << sf << " S " << S;
            }
        }
    }
}

TEST(Stats1Sum, IntegerWorkedValues) {
    qrxs32s s32;
    qrxs16s s16;
    // The sum is exactly -2^31, the lowest 32-bit value, so the first check meets the limit
    // without passing it. One halving then gives -2^30.
    const std::vector<int16_t> low(65536, -32768);
    qrxsSum_16s32s_Sfs(low.data(), 65536, &s32, 0);
    EXPECT_EQ(s32, INT32_MIN);
    qrxsSum_16s32s_Sfs(low.data(), 65536, &s32, 1);
    EXPECT_EQ(s32, -(1 << 30));
    struct Case {
        std::vector<int16_t> v;
        int sf;
        int32_t want;
    };
    // The first three cases are ties: 1.5 gives 2, 2.5 gives 2 and -1.5 gives -2. The rest use
    // extreme scales, where a zero sum stays 0 and a sum of 1 or -1 saturates by its sign.
    for (const Case& c : std::vector<Case>{{{1, 2}, 1, 2}, {{2, 3}, 1, 2}, {{-1, -2}, 1, -2}, {{0}, -2000, 0},
                                           {{5, -5}, 2000, 0}, {{1}, -2000, INT32_MAX}, {{-1}, -2000, INT32_MIN}}) {
        qrxsSum_16s32s_Sfs(c.v.data(), int(c.v.size()), &s32, c.sf);
        EXPECT_EQ(s32, c.want) << c.sf;
    }
    // The sum 65534 is clamped at scale 0, but halved it is exactly 32767. The mean doubled by sf
    // = -1 is 65534 again and is clamped too.
    const int16_t two[2] = {32767, 32767};
    qrxsSum_16s_Sfs(two, 2, &s16, 0);
    EXPECT_EQ(s16, 32767);
    qrxsSum_16s_Sfs(two, 2, &s16, 1);
    EXPECT_EQ(s16, 32767);
    qrxsMean_16s_Sfs(two, 2, &s16, -1);
    EXPECT_EQ(s16, 32767);

    // Holds the expected sum and mean of the same data, so a row can show where the two rounding
    // rules part.
    struct Case32 {
        std::vector<int32_t> v;
        int sf;
        int32_t sum, mean;
    };
    // In the row {10} with sf = 2 the value 2.5 gives sum 2 but mean 3. In {3, 3} with sf = 1 the
    // mean 3 is halved to 1.5 and gives 2. In {1, 0, 0} the sum saturates while the mean has
    // already rounded to 0.
    for (const Case32& c : std::vector<Case32>{{{6}, 2, 2, 2}, {{10}, 2, 2, 3}, {{-10}, 2, -2, -3}, {{-1}, -40, INT32_MIN, INT32_MIN},
                                               {{1}, -40, INT32_MAX, INT32_MAX}, {{1, 2}, 0, 3, 2}, {{1, 4}, 0, 5, 2},
                                               {{-1, -4}, 0, -5, -2}, {{3, 3}, 1, 3, 2}, {{-3, -3}, 1, -3, -2},
                                               {{1, 0, 0}, -40, INT32_MAX, 0}, {{2, 0, 0}, -40, INT32_MAX, INT32_MAX}}) {
        qrxs32s s, m;
        qrxsSum_32s_Sfs(c.v.data(), int(c.v.size()), &s, c.sf);
        qrxsMean_32s_Sfs(c.v.data(), int(c.v.size()), &m, c.sf);
        EXPECT_EQ(s, c.sum) << c.v[0] << " sf " << c.sf;
        EXPECT_EQ(m, c.mean) << c.v[0] << " sf " << c.sf;
    }

    // 16sc: the 70,000-element sum clamps; the means round to even; a large scale saturates.
    std::vector<qrxs16sc> big(70000, qrxs16sc{-32768, 32767});
    qrxs32sc cs;
    qrxsSum_16sc32sc_Sfs(big.data(), 70000, &cs, 0);
    EXPECT_EQ(cs.re, INT32_MIN);
    EXPECT_EQ(cs.im, INT32_MAX);
    // A quarter of -2293760000 and of 2293690000 fits in 32 bits and is exact, so this shows that
    // the full sums were kept and clamped after scaling, not before.
    qrxsSum_16sc32sc_Sfs(big.data(), 70000, &cs, 2);
    EXPECT_EQ(cs.re, -573440000);
    EXPECT_EQ(cs.im, 573422500);
    // m12 has mean 1.5 and m14 mean 2.5, both in each part, so both should give 2 under ties to
    // even.
    const qrxs16sc m12[2] = {{1, 1}, {2, 2}}, m14[2] = {{1, 1}, {4, 4}}, one[1] = {{-7, 9}};
    qrxs16sc cm;
    qrxsMean_16sc_Sfs(m12, 2, &cm, 0);
    EXPECT_EQ(cm.re, 2);
    qrxsMean_16sc_Sfs(m14, 2, &cm, 0);
    EXPECT_EQ(cm.im, 2);
    qrxsMean_16sc_Sfs(one, 1, &cm, 0);
    EXPECT_EQ(cm.re, -7);
    EXPECT_EQ(cm.im, 9);
    // The scale multiplies by 2^20, far past 16 bits, and the two signs must saturate at opposite
    // ends.
    const qrxs16sc k[1] = {{1000, -1000}};
    qrxsMean_16sc_Sfs(k, 1, &cm, -20);
    EXPECT_EQ(cm.re, 32767);
    EXPECT_EQ(cm.im, -32768);
}

TEST(Stats1Sum, ConversionsFollowTheCallersRoundingMode) {
    const int16_t v[2] = {1, 2};  // sum 3: 1.5 after one halving
    qrxs32s s;
    {
        // Both rounding bits are set, which selects truncation, and the other bits of the current
        // mode are kept. The inner block ends the setting, so the second call rounds 1.5 to 2
        // again.
        qrxs_test::ScopedMxcsr rz((qrxs_test::get_mxcsr() & ~0x6000u) | 0x6000u);
        qrxsSum_16s32s_Sfs(v, 2, &s, 1);
    }
    EXPECT_EQ(s, 1);
    qrxsSum_16s32s_Sfs(v, 2, &s, 1);
    EXPECT_EQ(s, 2);
}

TEST(Stats1Sum, ArgumentChecksComeInOrderAndWriteNothing) {
    const int16_t i16[2] = {1, 2};
    const int32_t i32[2] = {1, 2};
    const float f[2] = {1, 2};
    const double d[2] = {1, 2};
    const qrxs16sc c16[1] = {{1, 2}};
    const qrxs32fc c32[1] = {{1, 2}};
    const qrxs64fc c64[1] = {{1, 2}};
    qrxs16s r16 = 77;
    qrxs32s r32 = 77;
    qrxs32f rf = 77;
    qrxs64f rd = 77;
    qrxs16sc rc16{77, 77};
    qrxs32sc rc32{77, 77};
    qrxs32fc rcf{77, 77};
    qrxs64fc rcd{77, 77};
    // Each: (null src, len 0), (null dst), (len 0), (len -1).
    const auto check = [](auto call, auto* src, auto* dst, const char* name) {
        using S = decltype(src);
        using D = decltype(dst);
        // The typed null has the same type as the real pointer, so call is used with one signature
        // throughout. Length 0 is also wrong here, which shows that pointers are checked before
        // the size.
        EXPECT_EQ(call(S(nullptr), 0, dst), qrxsErrNullPtr) << name;
        EXPECT_EQ(call(src, 1, D(nullptr)), qrxsErrNullPtr) << name;
        EXPECT_EQ(call(src, 0, dst), qrxsErrSize) << name;
        EXPECT_EQ(call(src, -1, dst), qrxsErrSize) << name;
    };
    // Each wrapper fixes the scale or hint, so functions with different signatures fit the common
    // form of source, length and destination that check expects.
    check([](auto s, int n, auto d) { return qrxsSum_16s_Sfs(s, n, d, 0); }, i16, &r16, "Sum_16s_Sfs");
    check([](auto s, int n, auto d) { return qrxsSum_16s32s_Sfs(s, n, d, 0); }, i16, &r32, "Sum_16s32s_Sfs");
    check([](auto s, int n, auto d) { return qrxsSum_16sc_Sfs(s, n, d, 0); }, c16, &rc16, "Sum_16sc_Sfs");
    check([](auto s, int n, auto d) { return qrxsSum_16sc32sc_Sfs(s, n, d, 0); }, c16, &rc32, "Sum_16sc32sc_Sfs");
    check([](auto s, int n, auto d) { return qrxsSum_32s_Sfs(s, n, d, 0); }, i32, &r32, "Sum_32s_Sfs");
    check([](auto s, int n, auto d) { return qrxsSum_32f(s, n, d, qrxsAlgHintFast); }, f, &rf, "Sum_32f");
    check([](auto s, int n, auto d) { return qrxsSum_32fc(s, n, d, qrxsAlgHintFast); }, c32, &rcf, "Sum_32fc");
    check([](auto s, int n, auto d) { return qrxsSum_64f(s, n, d); }, d, &rd, "Sum_64f");
    check([](auto s, int n, auto d) { return qrxsSum_64fc(s, n, d); }, c64, &rcd, "Sum_64fc");
    check([](auto s, int n, auto d) { return qrxsMean_16s_Sfs(s, n, d, 0); }, i16, &r16, "Mean_16s_Sfs");
    check([](auto s, int n, auto d) { return qrxsMean_16sc_Sfs(s, n, d, 0); }, c16, &rc16, "Mean_16sc_Sfs");
    check([](auto s, int n, auto d) { return qrxsMean_32s_Sfs(s, n, d, 0); }, i32, &r32, "Mean_32s_Sfs");
    check([](auto s, int n, auto d) { return qrxsMean_32f(s, n, d, qrxsAlgHintNone); }, f, &rf, "Mean_32f");
    check([](auto s, int n, auto d) { return qrxsMean_32fc(s, n, d, qrxsAlgHintNone); }, c32, &rcf, "Mean_32fc");
    check([](auto s, int n, auto d) { return qrxsMean_64f(s, n, d); }, d, &rd, "Mean_64f");
    check([](auto s, int n, auto d) { return qrxsMean_64fc(s, n, d); }, c64, &rcd, "Mean_64fc");
    // One output variable can serve several functions, since none of the failing calls may store
    // anything in it. For complex outputs one part is looked at.
    EXPECT_EQ(r16, 77);
    EXPECT_EQ(r32, 77);
    EXPECT_EQ(rf, 77);
    EXPECT_EQ(rd, 77);
    EXPECT_EQ(rc16.re, 77);
    EXPECT_EQ(rc32.im, 77);
    EXPECT_EQ(rcf.re, 77);
    EXPECT_EQ(rcd.im, 77);
}

TEST(Stats1Sum, ControlSettingsAreUnchanged) {
    // Installed before the first capture, so the comparison covers a mode chosen by the test
    // rather than whatever the process started with.
    qrxs_test::ScopedMxcsr mode(0x5F80u);
    const auto v = spread<float>(333, 1);
    const auto d = spread<double>(333, 2);
    const auto before = qrxs_test::capture_fp_state();
    float s;
    double t;
    qrxs32s i;
    // The computed values are not checked here; the calls are made for their effect on the
    // floating-point state, with both hints and an integer mean included.
    qrxsSum_32f(v.data(), 333, &s, qrxsAlgHintFast);
    qrxsMean_32f(v.data(), 333, &s, qrxsAlgHintAccurate);
    qrxsSum_64f(d.data(), 333, &t);
    const int32_t w[3] = {1, 2, 3};
    qrxsMean_32s_Sfs(w, 3, &i, 1);
    // Exception flags may be raised; no control bit changes.
    const auto after = qrxs_test::capture_fp_state();
    EXPECT_EQ(after.mxcsr & ~0x3Fu, before.mxcsr & ~0x3Fu);
    EXPECT_EQ(after.x87_cw, before.x87_cw);
}

}  // namespace
