// Standard deviations: the floating forms bit for bit against scalar models of their partial
// sums (with the peel by address), the 16-bit forms against exact integer sums, worked values.
#include <qrxs.h>

#include <climits>

#include "stats1_support.h"
#include "support/fpstate.h"

namespace {

using namespace stats1_test;

// The two running totals a model returns: the sum of the values and the sum of their squares.
// Callers form the variance as (sxx * n - sx * sx) / (n * (n - 1)), so a difference in the last
// bit of either total can show in the deviation. That is why the models below copy an exact order
// of additions instead of adding from left to right.
struct Sums {
    double sx, sxx;
};

// Expects a non-empty v, because a peel reads v[0]. P holds four partial sums; Q and R hold the
// squares of the lower and upper half of a round. With a peel and n = 15 the elements are used up
// as 1, then 8, then 4, then 2.
Sums model_64f(const std::vector<double>& v, uintptr_t a) {
    const size_t n = v.size();
    double P[4] = {}, Q[2] = {}, R[2] = {};
    size_t i = 0;
    // Bit 3 of the address decides the peel: one element goes in alone, which moves an 8-byte
    // aligned start onto a 16-byte boundary. The test looks at that bit alone, so an address that
    // is not a multiple of 8 follows the same rule.
    if (a & 8) P[0] = v[0], Q[0] = v[0] * v[0], i = 1;
    // Since i stays at or below n, the unsigned difference n - i cannot wrap. Writing the
    // condition as a difference also keeps the remainder tests below in the same form.
    for (; n - i >= 8; i += 8) {
        const double* x = &v[i];
        for (int k = 0; k < 4; ++k) P[k] += x[k];
        for (int k = 0; k < 4; ++k) P[k] += x[4 + k];
        // Two squares are added to each other first and the pair is then added to the partial sum.
        // Adding them one after the other would round differently and break the comparison of
        // bits.
        Q[0] += x[0] * x[0] + x[2] * x[2];
        Q[1] += x[1] * x[1] + x[3] * x[3];
        R[0] += x[4] * x[4] + x[6] * x[6];
        R[1] += x[5] * x[5] + x[7] * x[7];
    }
    // Here the four squares go to four different partial sums, unlike the pairs of the main loop.
    // Fewer than eight elements are left, so this step and the next two run at most once each.
    if (n - i >= 4) {
        const double* x = &v[i];
        for (int k = 0; k < 4; ++k) P[k] += x[k];
        Q[0] += x[0] * x[0], Q[1] += x[1] * x[1], R[0] += x[2] * x[2], R[1] += x[3] * x[3];
        i += 4;
    }
    if (n - i >= 2) {
        P[0] += v[i], P[1] += v[i + 1];
        Q[0] += v[i] * v[i], Q[1] += v[i + 1] * v[i + 1];
        i += 2;
    }
    if (n - i == 1) P[0] += v[i], Q[0] += v[i] * v[i];
    // Partial sums 0 and 2 meet first, then 1 and 3. This order belongs to the result, as floating
    // addition is not associative.
    return {(P[0] + P[2]) + (P[1] + P[3]), (Q[0] + R[0]) + (Q[1] + R[1])};
}

// Two separate groupings chosen by the hint. The accurate one keeps its partial sums in double and
// peels to 16 bytes; the fast one peels to 32 bytes and sums in float, passing its subtotals to
// double. Both return double totals, which the caller narrows later.
Sums model_32f(const std::vector<float>& v, uintptr_t a, bool fast) {
    const size_t n = v.size();
    size_t i = 0;
    if (!fast) {
        double A[4] = {}, B[4] = {}, SA[4] = {}, SB[4] = {};
        // Number of floats by which the start is past a 16-byte boundary. An address with a % 16 =
        // 4 gives t = 1 and a peel of three elements, or fewer if v ends first; t = 0 means no
        // peel.
        const size_t t = (a % 16) / 4;
        if (t)
            for (; i < std::min(4 - t, n); ++i) A[0] += v[i], SA[0] = std::fma(double(v[i]), double(v[i]), SA[0]);
        for (; n - i >= 8; i += 8)
            for (int k = 0; k < 4; ++k) {
                const double x = v[i + k], y = v[i + 4 + k];
                A[k] += x, B[k] += y;
                // The square of a float is exact in double (24 + 24 bits fit in 53), so fma and a
                // separate multiply and add agree here. In the float loops further down the
                // product is not exact in general, and fma is needed for the right bits.
                SA[k] = std::fma(x, x, SA[k]), SB[k] = std::fma(y, y, SB[k]);
            }
        double X[4], Y[4];
        for (int k = 0; k < 4; ++k) X[k] = A[k] + B[k], Y[k] = SA[k] + SB[k];
        // At most seven elements are left, so each group size is taken at most once: 7 is used up
        // as 4 + 2 + 1. Each group starts again at partial sum 0.
        for (size_t g : {4u, 2u, 1u})
            if (n - i >= g) {
                for (size_t k = 0; k < g; ++k) X[k] += v[i + k], Y[k] = std::fma(double(v[i + k]), double(v[i + k]), Y[k]);
                i += g;
            }
        // Neighbours are paired here, 0 with 1 and 2 with 3, which differs from the fold in
        // model_64f.
        return {(X[0] + X[1]) + (X[2] + X[3]), (Y[0] + Y[1]) + (Y[2] + Y[3])};
    }
    double DX[4] = {}, DY[4] = {};
    const size_t t = (a % 32) / 4;
    // The peeled elements go into double partial sum 0 and not into a float one, so they stay
    // outside the float blocks that follow.
    if (t)
        for (; i < std::min(8 - t, n); ++i) DX[0] += v[i], DY[0] = std::fma(double(v[i]), double(v[i]), DY[0]);
    for (; n - i >= 8192; i += 8192) {
        // The float partial sums start from zero in each block, so one of them takes 512 additions
        // (8192 / 16) before it is moved to double. Carrying them over to the next block would let
        // the float rounding error grow and would change the result.
        float s1[8] = {}, s2[8] = {}, q1[8] = {}, q2[8] = {};
        for (size_t j = i; j < i + 8192; j += 16)
            for (int k = 0; k < 8; ++k) {
                const float x = v[j + k], y = v[j + 8 + k];
                s1[k] += x, s2[k] += y;
                q1[k] = std::fma(x, x, q1[k]), q2[k] = std::fma(y, y, q2[k]);
            }
        for (int k = 0; k < 4; ++k) {
            // The two float groups are added in float, then widened. The lower and upper halves
            // join DX in two separate double additions, so the brackets must stay as they are.
            DX[k] = (DX[k] + double(s1[k] + s2[k])) + double(s1[4 + k] + s2[4 + k]);
            DY[k] = (DY[k] + double(q1[k] + q2[k])) + double(q1[4 + k] + q2[4 + k]);
        }
    }
    // The rest, fewer than 8,192 elements, gets its own float partial sums. When nothing is left
    // they stay zero and the final fold just adds zeros.
    float a1[8] = {}, a2[8] = {}, b1[8] = {}, b2[8] = {};
    for (; n - i >= 16; i += 16)
        for (int k = 0; k < 8; ++k) {
            const float x = v[i + k], y = v[i + 8 + k];
            a1[k] += x, a2[k] += y;
            b1[k] = std::fma(x, x, b1[k]), b2[k] = std::fma(y, y, b2[k]);
        }
    float S[8], Q[8];
    for (int k = 0; k < 8; ++k) S[k] = a2[k] + a1[k], Q[k] = b2[k] + b1[k];
    for (size_t g : {8u, 4u, 2u, 1u})
        if (n - i >= g) {
            for (size_t k = 0; k < g; ++k) S[k] += v[i + k], Q[k] = std::fma(v[i + k], v[i + k], Q[k]);
            i += g;
        }
    double X[4], Y[4];
    // Same joining order as at the end of a block: lower half first, then upper half, both widened
    // before they are added.
    for (int k = 0; k < 4; ++k) X[k] = (DX[k] + double(S[k])) + double(S[4 + k]), Y[k] = (DY[k] + double(Q[k])) + double(Q[4 + k]);
    return {(X[0] + X[1]) + (X[2] + X[3]), (Y[0] + Y[1]) + (Y[2] + Y[3])};
}

TEST(Stats1StdDev, Floating64fFollowsItsPartialSums) {
    for (size_t n : lengths({20001})) {
        // A deviation divides by n - 1, and the functions report a size error for a single
        // element, so shorter lengths are left out.
        if (n < 2) continue;
        const auto v = spread<double>(n, uint32_t(n) + 17);
        for (size_t slack : {0u, 8u, 16u, 24u, 32u, 40u, 48u, 56u, 4u, 12u}) {
            // The second copy asks for 64 more bytes of slack. As 64 is a multiple of 16 and 32,
            // the peel is the same and the two results must agree bit for bit.
            Placed<double> a(v, slack), b(v, slack + 64);
            double sd, sd64, m, sd2;
            ASSERT_EQ(qrxsStdDev_64f(a.p(), int(n), &sd), qrxsSuccess);
            ASSERT_EQ(qrxsStdDev_64f(b.p(), int(n), &sd64), qrxsSuccess);
            ASSERT_EQ(qrxsMeanStdDev_64f(a.p(), int(n), &m, &sd2), qrxsSuccess);
            const Sums t = model_64f(v, a.addr());
            const double dn = double(n);
            double num = t.sxx * dn - t.sx * t.sx;
            // Written as a negated comparison so that NaN is caught as well as a small negative
            // value left by rounding; both become 0 before the square root.
            if (!(num > 0)) num = 0;
            const double want = std::sqrt(num / (dn * double(n - 1)));
            ASSERT_EQ(bits(sd), bits(want)) << "n " << n << " slack " << slack;
            ASSERT_EQ(bits(sd64), bits(sd));
            ASSERT_EQ(bits(sd2), bits(want));
            ASSERT_EQ(bits(m), bits(t.sx / dn));
        }
    }
}

TEST(Stats1StdDev, Floating32fFollowsItsPartialSumsForBothHints) {
    for (size_t n : lengths({8192, 8192 + 29, 2 * 8192 + 5})) {
        if (n < 2) continue;
        const auto v = spread<float>(n, uint32_t(n) + 19);
        for (size_t slack : {0u, 4u, 8u, 12u, 16u, 20u, 24u, 28u, 1u, 2u}) {
            Placed<float> a(v, slack), b(v, slack + 64);
            for (bool fast : {false, true}) {
                const qrxsHintCode hint = fast ? qrxsAlgHintFast : qrxsAlgHintAccurate;
                float sd, sd64;
                ASSERT_EQ(qrxsStdDev_32f(a.p(), int(n), &sd, hint), qrxsSuccess);
                ASSERT_EQ(qrxsStdDev_32f(b.p(), int(n), &sd64, hint), qrxsSuccess);
                const Sums t = model_32f(v, a.addr(), fast);
                const double dn = double(n);
                double num = t.sxx * dn - t.sx * t.sx;
                if (!(num > 0)) num = 0;
                // Numerator and denominator are narrowed to float first, then the division and the
                // root are done in float. Narrowing a double result instead would round at other
                // points.
                const float want = std::sqrt(float(num) / float(dn * double(n - 1)));
                ASSERT_EQ(bits(sd), bits(want)) << "n " << n << " slack " << slack << " fast " << fast;
                ASSERT_EQ(bits(sd64), bits(sd));
            }
            // Mean and deviation: even and odd positions of each group of four, then the rest.
            double E = 0, O = 0, E2 = 0, O2 = 0;
            size_t i = 0;
            for (; n - i >= 4; i += 4)
                for (int k = 0; k < 4; ++k) (k % 2 ? O : E) += double(v[i + k]);
            for (size_t j = 0; j < i; j += 4)
                for (int k = 0; k < 4; ++k) (k % 2 ? O2 : E2) += double(v[j + k]) * double(v[j + k]);
            double sx = E + O, sxx = E2 + O2;
            for (; i < n; ++i) sx += v[i], sxx += double(v[i]) * double(v[i]);
            const double var = (sxx * double(n) - sx * sx) / (double(n) * double(n - 1));
            float m, sd;
            ASSERT_EQ(qrxsMeanStdDev_32f(a.p(), int(n), &m, &sd, qrxsAlgHintFast), qrxsSuccess);
            ASSERT_EQ(bits(m), bits(float(sx / double(n)))) << "n " << n;
            // Here the root is taken in double and narrowed once. The sign bit is tested rather
            // than var < 0, so -0 and a NaN with its sign set also give +0.
            ASSERT_EQ(bits(sd), bits(float(std::signbit(var) ? 0.0 : std::sqrt(var)))) << "n " << n;
        }
    }
}

// The 16-bit forms: exact sums, then the double formula, the scale and the conversion.
std::pair<int64_t, int64_t> ref_16s(const std::vector<int16_t>& v, int sf) {
    // 64-bit totals are exact: 140,001 squares of 32768 come to about 1.5e14, which is also below
    // 2^53, so the conversion to double loses nothing. Expects at least two elements, because the
    // variance divides by n * (n - 1).
    int64_t sx = 0, sxx = 0;
    for (int16_t x : v) sx += x, sxx += int64_t(x) * x;
    const double dn = double(v.size());
    const double var = (double(sxx) * dn - double(sx) * double(sx)) / (dn * (dn - 1));
    const double sd = std::ldexp(std::signbit(var) ? 0.0 : std::sqrt(var), -sf);
    // The limit is applied before the conversion, since a double beyond the integer range has no
    // defined result. Below it, nearbyint rounds in the current mode, ties to even by default.
    const int64_t isd = sd >= 2147483647.0 ? INT32_MAX : int64_t(std::nearbyint(sd));
    const double m = std::clamp(std::ldexp(double(sx) / dn, -sf), -2147483648.0, 2147483647.0);
    return {isd, int64_t(std::nearbyint(m))};
}

TEST(Stats1StdDev, Integer16sAgainstExactSums) {
    for (size_t n : lengths({65536, 65536 + 17, 140001})) {
        if (n < 2) continue;
        for (int pattern : {0, 1, 2}) {
            std::vector<int16_t> v = ints<int16_t>(n, uint32_t(n) + pattern, -32768, 32767);
            if (pattern == 1)
                for (size_t i = 0; i < n; ++i) v[i] = (i / 2) % 2 ? -100 : 100;  // (100, 100, -100, -100, ...)
            // Constant data at the lowest value: the variance is exactly 0 while the totals are as
            // large as they can be. From 65,537 elements on, the plain sum no longer fits in 32
            // bits.
            if (pattern == 2) v.assign(n, -32768);
            for (size_t slack : {0u, 2u, 4u, 6u, 1u, 3u}) {
                Placed<int16_t> a(v, slack);
                for (int sf : {-20, -1, 0, 3}) {
                    const auto want = ref_16s(v, sf);
                    qrxs32s sd32, m32, sd32b;
                    qrxs16s sd16, m16, sd16b;
                    ASSERT_EQ(qrxsStdDev_16s32s_Sfs(a.p(), int(n), &sd32, sf), qrxsSuccess);
                    ASSERT_EQ(qrxsStdDev_16s_Sfs(a.p(), int(n), &sd16, sf), qrxsSuccess);
                    ASSERT_EQ(qrxsMeanStdDev_16s32s_Sfs(a.p(), int(n), &m32, &sd32b, sf), qrxsSuccess);
                    ASSERT_EQ(qrxsMeanStdDev_16s_Sfs(a.p(), int(n), &m16, &sd16b, sf), qrxsSuccess);
                    ASSERT_EQ(sd32, want.first) << "n " << n << " pattern " << pattern << " sf " << sf;
                    ASSERT_EQ(sd32b, want.first);
                    ASSERT_EQ(m32, want.second) << "n " << n << " sf " << sf;
                    // A deviation is not negative, so the upper limit is enough here. The mean can
                    // pass either limit and needs both.
                    ASSERT_EQ(sd16, std::min<int64_t>(want.first, 32767));
                    ASSERT_EQ(sd16b, std::clamp<int64_t>(want.first, -32768, 32767));
                    ASSERT_EQ(m16, std::clamp<int64_t>(want.second, -32768, 32767));
                }
            }
        }
    }
}

TEST(Stats1StdDev, WorkedValues) {
    // Sum 4 and sum of squares 10 give (10 * 2 - 16) / (2 * 1) = 2, so the deviation is the root
    // of 2 and the mean is 2.
    const double d13[2] = {1, 3};
    double sd, m;
    qrxsMeanStdDev_64f(d13, 2, &m, &sd);
    EXPECT_EQ(sd, std::sqrt(2.0));
    EXPECT_EQ(m, 2.0);
    const float f13[2] = {1, 3};
    float fsd, fm;
    for (qrxsHintCode h : {qrxsAlgHintFast, qrxsAlgHintAccurate}) {
        qrxsStdDev_32f(f13, 2, &fsd, h);
        EXPECT_EQ(fsd, std::sqrt(2.0f));
    }
    qrxsMeanStdDev_32f(f13, 2, &fm, &fsd, qrxsAlgHintNone);
    EXPECT_EQ(fm, 2.0f);
    EXPECT_EQ(fsd, float(std::sqrt(2.0)));
    const int16_t i13[2] = {1, 3}, eq[2] = {-7, -7}, ext[2] = {-32768, 32767};
    qrxs32s s32, m32;
    qrxs16s s16, m16;
    qrxsStdDev_16s32s_Sfs(i13, 2, &s32, 0);
    EXPECT_EQ(s32, 1);
    qrxsStdDev_16s32s_Sfs(eq, 2, &s32, 0);
    EXPECT_EQ(s32, 0);
    qrxsStdDev_16s32s_Sfs(ext, 2, &s32, 0);
    // The true value is 65535 / sqrt(2), about 46340.2, and the bounds allow 46339 or 46340. A
    // scale of -16 then multiplies it by 65536, past the 32-bit limit.
    EXPECT_GE(s32, int32_t(32768 * std::sqrt(2.0)) - 1);
    EXPECT_LE(s32, int32_t(32768 * std::sqrt(2.0)));
    qrxsStdDev_16s32s_Sfs(ext, 2, &s32, -16);
    EXPECT_EQ(s32, INT32_MAX);
    qrxsStdDev_16s_Sfs(ext, 2, &s16, 0);
    EXPECT_EQ(s16, 32767);
    std::vector<int16_t> wide(64);
    // The deviation is about 3023.7; times 2^20 it is near 3.17e9, so both output widths saturate.
    for (size_t i = 0; i < 64; ++i) wide[i] = i % 2 ? 3000 : -3000;
    qrxsStdDev_16s32s_Sfs(wide.data(), 64, &s32, -20);
    EXPECT_EQ(s32, INT32_MAX);
    qrxsStdDev_16s_Sfs(wide.data(), 64, &s16, -20);
    EXPECT_EQ(s16, 32767);
    const int16_t neg[2] = {-20000, -20000};  // mean -40000 after one doubling
    qrxsMeanStdDev_16s_Sfs(neg, 2, &m16, &s16, -1);
    EXPECT_EQ(m16, -32768);
    qrxsMeanStdDev_16s32s_Sfs(neg, 2, &m32, &s32, -1);
    EXPECT_EQ(m32, -40000);
    // Non-finite data: 0 for 64f; +0 for infinite 32f data.
    const double dn[3] = {1, NAN, 2}, di[3] = {1, INFINITY, 2};
    // With NaN or infinity the numerator becomes NaN (infinity minus infinity), which fails the
    // test for greater than 0 and yields 0. The mean still shows the NaN.
    qrxsStdDev_64f(dn, 3, &sd);
    EXPECT_EQ(bits(sd), bits(0.0));
    qrxsMeanStdDev_64f(dn, 3, &m, &sd);
    EXPECT_TRUE(std::isnan(m));
    EXPECT_EQ(sd, 0.0);
    qrxsStdDev_64f(di, 3, &sd);
    EXPECT_EQ(sd, 0.0);
    const float fi[3] = {1, INFINITY, 2};
    // Infinity minus infinity produces the default x86 NaN, whose sign bit is set, so the sign
    // test turns the deviation into +0 while the mean stays infinite.
    qrxsMeanStdDev_32f(fi, 3, &fm, &fsd, qrxsAlgHintNone);
    EXPECT_EQ(fm, INFINITY);
    EXPECT_EQ(bits(fsd), bits(0.0f));
    // Small integers: both hints exact.
    std::vector<float> small(37);
    // Values from -3 to 3 keep the sums and the squares (at most 37 * 9 = 333) exact in float, so
    // the different groupings cannot cause a difference.
    for (size_t i = 0; i < small.size(); ++i) small[i] = float(int(i % 7) - 3);
    float a, b;
    qrxsStdDev_32f(small.data(), 37, &a, qrxsAlgHintFast);
    qrxsStdDev_32f(small.data(), 37, &b, qrxsAlgHintAccurate);
    EXPECT_EQ(a, b);
}

TEST(Stats1StdDev, ArgumentChecksComeInOrderAndWriteNothing) {
    const int16_t s16[2] = {1, 2};
    const float f[2] = {1, 2};
    const double d[2] = {1, 2};
    qrxs32s r32 = 77, m32 = 77;
    qrxs16s r16 = 77, m16 = 77;
    float rf = 77, mf = 77;
    double rd = 77, md = 77;
    // Both arguments are wrong here, a null source and length 0; the null pointer must be the one
    // reported.
    EXPECT_EQ(qrxsStdDev_16s32s_Sfs(nullptr, 0, &r32, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsStdDev_16s32s_Sfs(s16, 2, nullptr, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsStdDev_16s32s_Sfs(s16, 1, &r32, 0), qrxsErrSize);
    EXPECT_EQ(qrxsStdDev_16s_Sfs(s16, 0, &r16, 0), qrxsErrSize);
    EXPECT_EQ(qrxsStdDev_32f(f, 1, &rf, qrxsAlgHintFast), qrxsErrSize);
    EXPECT_EQ(qrxsStdDev_32f(nullptr, 2, &rf, qrxsAlgHintFast), qrxsErrNullPtr);
    EXPECT_EQ(qrxsStdDev_64f(d, -1, &rd), qrxsErrSize);
    EXPECT_EQ(qrxsStdDev_64f(d, 2, nullptr), qrxsErrNullPtr);
    // A null mean pointer is reported even with len 1 (pointers first).
    EXPECT_EQ(qrxsMeanStdDev_16s32s_Sfs(s16, 1, nullptr, &r32, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMeanStdDev_16s_Sfs(s16, 1, &m16, nullptr, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMeanStdDev_16s_Sfs(s16, 1, &m16, &r16, 0), qrxsErrSize);
    EXPECT_EQ(qrxsMeanStdDev_32f(f, 1, nullptr, &rf, qrxsAlgHintNone), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMeanStdDev_32f(f, 1, &mf, &rf, qrxsAlgHintNone), qrxsErrSize);
    EXPECT_EQ(qrxsMeanStdDev_64f(nullptr, 2, &md, &rd), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMeanStdDev_64f(d, 1, nullptr, &rd), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMeanStdDev_64f(d, 1, &md, &rd), qrxsErrSize);
    // The outputs were preset to 77, so an error path that stored a result would normally change
    // these totals.
    EXPECT_EQ(r32 + m32 + r16 + m16, 4 * 77);
    EXPECT_EQ(rf + mf, 2 * 77.0f);
    EXPECT_EQ(rd + md, 2 * 77.0);
}

TEST(Stats1StdDev, ControlSettingsAreUnchanged) {
    // Set before the first capture, so the calls run under a mode chosen by the test and both
    // captures describe that same mode.
    qrxs_test::ScopedMxcsr mode(0x5F80u);
    const auto v = spread<float>(100, 4);
    const auto before = qrxs_test::capture_fp_state();
    float a, b;
    qrxsStdDev_32f(v.data(), 100, &a, qrxsAlgHintFast);
    qrxsMeanStdDev_32f(v.data(), 100, &a, &b, qrxsAlgHintNone);
    const int16_t s[3] = {1, 2, 9};
    qrxs32s r;
    qrxsStdDev_16s32s_Sfs(s, 3, &r, 0);
    const auto after = qrxs_test::capture_fp_state();
    // The low six bits of MXCSR are sticky exception flags, which ordinary arithmetic may raise.
    // They are masked off and the control bits are compared.
    EXPECT_EQ(after.mxcsr & ~0x3Fu, before.mxcsr & ~0x3Fu);
    EXPECT_EQ(after.x87_cw, before.x87_cw);
}

}  // namespace
