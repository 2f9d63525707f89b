// 16sc products: by a complex constant and elementwise.
#include "test_mul_int.h"

namespace {

using namespace mul_int_test;
using C = qrxs16sc;
using F = Form<C, C, C>;

// Each part is summed exactly and rounded once. Rounding the two products separately would differ:
// (1,1) * (1,1) has imaginary part 2, which gives 1 at scale factor 1, but two halves each rounded
// to even would add up to 0.
C ref(C a, C b, int sf) {
    const i128 re = i128(a.re) * b.re - i128(a.im) * b.im;
    // Two products of 2^30 can add up to 2^31, one more than a signed 32-bit integer holds; the
    // 128-bit sum avoids that limit.
    const i128 im = i128(a.re) * b.im + i128(a.im) * b.re;
    return C{scale_ref<qrxs16s>(re, sf), scale_ref<qrxs16s>(im, sf)};
}

const F mulc{[](const C* a, const C* b, C* d, int n, int sf) { return qrxsMulC_16sc_Sfs(a, b[0], d, n, sf); }, ref};
// The in-place form reads its first operand from d, so a is copied there before the call.
const F mulc_isfs{[](const C* a, const C* b, C* d, int n, int sf) {
                      copy_elements(d, a, n);
                      return qrxsMulC_16sc_ISfs(b[0], d, n, sf);
                  },
                  ref};
// The out-of-place form with its destination equal to its source.
const F mulc_same{[](const C* a, const C* b, C* d, int n, int sf) {
                      copy_elements(d, a, n);
                      return qrxsMulC_16sc_Sfs(d, b[0], d, n, sf);
                  },
                  ref};
const F mul{[](const C* a, const C* b, C* d, int n, int sf) { return qrxsMul_16sc_Sfs(a, b, d, n, sf); }, ref};
// Here d carries the second operand in and the product out.
const F mul_isfs{[](const C* a, const C* b, C* d, int n, int sf) {
                     copy_elements(d, b, n);
                     return qrxsMul_16sc_ISfs(a, d, n, sf);
                 },
                 ref};
// Aliasing matters more for complex data: each result part needs both parts of both operands, so a
// kernel that stored the real part before reading the old imaginary part would spoil the second
// sum.
const F mul_dst_is_src1{[](const C* a, const C* b, C* d, int n, int sf) {
                            copy_elements(d, a, n);
                            return qrxsMul_16sc_Sfs(d, b, d, n, sf);
                        },
                        ref};
// The mirror case, with the destination equal to the second source.
const F mul_dst_is_src2{[](const C* a, const C* b, C* d, int n, int sf) {
                            copy_elements(d, b, n);
                            return qrxsMul_16sc_Sfs(a, d, d, n, sf);
                        },
                        ref};

// Constants whose imaginary part is -32768 take kernels of their own; the front values of
// the constant set hold every pair of extremes, (-32768, -32768) among them.
TEST(MulInt16sc, ConstantProductsMatchExactRuleOverScaleFactors) {
    // The largest part, 2^31 from squaring (-32768, -32768), gives 1 at scale factor 31 and the
    // tie 0.5, hence 0, at 32. The sweep therefore covers the last nonzero result and several
    // factors beyond it.
    over_scale_factors(mulc, true, 1024, -40, 40, 0, 60);
}

TEST(MulInt16sc, ElementwiseProductsMatchExactRuleOverScaleFactors) {
    over_scale_factors(mul, false, 1024, -40, 40, 36);
}

TEST(MulInt16sc, InPlaceAndAliasedFormsMatchExactRule) {
    const auto a = value_set<C>(300, 4);
    const auto b = value_set<C>(300, 5);
    for (int sf : {-17, -16, -15, -3, 0, 1, 2, 17, 31, 32, 40}) {
        // The set mixes the smallest value in both parts, in the real part alone and in the
        // imaginary part alone with one ordinary constant. The negation of -32768 is 32768, which
        // 16 bits cannot hold, so the imaginary part is the delicate one.
        for (C c : {C{-32768, -32768}, C{-32768, 5}, C{7, -32768}, C{123, -456}}) {
            const std::vector<C> cv(a.size(), c);
            expect_values(mulc_isfs, a, cv, sf);
            expect_values(mulc_same, a, cv, sf);
        }
        expect_values(mul_isfs, a, b, sf);
        expect_values(mul_dst_is_src1, a, b, sf);
        expect_values(mul_dst_is_src2, a, b, sf);
    }
    // All three pointers equal: every element squared in place.
    auto v = a;
    ASSERT_EQ(qrxsMul_16sc_Sfs(v.data(), v.data(), v.data(), int(v.size()), 3), 0);
    // The untouched a supplies the operands, since v now holds the squares.
    for (size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(same(v[i], ref(a[i], a[i], 3))) << i;
}

TEST(MulInt16sc, EveryLengthAndOffset) {
    // 31 is the last scale factor with a nonzero result. At -15 a part of 1 is clamped to 32767
    // while -1 gives exactly -32768; at -16 both are clamped.
    for (int sf : {0, 1, 9, 31, -4, -15, -16}) {
        expect_all_lengths_and_offsets(mulc, sf, true);
        expect_all_lengths_and_offsets(mul, sf, false);
    }
    expect_all_lengths_and_offsets(mulc_isfs, 2, true);
    expect_all_lengths_and_offsets(mul_isfs, 2, false);
}

// The constant with imaginary part -32768 over every length and offset, for each case.
TEST(MulInt16sc, EveryLengthAndOffsetWithMinimalImaginaryConstant) {
    // Kernel and reference both ignore the b they are given and use the same fixed constant, so
    // the sweep tests it whatever second operand it supplies.
    const F fixed{[](const C* a, const C*, C* d, int n, int sf) {
                      return qrxsMulC_16sc_Sfs(a, C{-32768, -32768}, d, n, sf);
                  },
                  [](C a, C, int sf) { return ref(a, C{-32768, -32768}, sf); }};
    // The second constant keeps the minimal imaginary part but has an ordinary real part.
    const F fixed2{[](const C* a, const C*, C* d, int n, int sf) {
                       return qrxsMulC_16sc_Sfs(a, C{1234, -32768}, d, n, sf);
                   },
                   [](C a, C, int sf) { return ref(a, C{1234, -32768}, sf); }};
    for (int sf : {0, 1, 17, -1, -20}) {
        expect_all_lengths_and_offsets(fixed, sf, true);
        expect_all_lengths_and_offsets(fixed2, sf, true);
    }
}

TEST(MulInt16sc, NamedCases) {
    struct Case {
        C a, b;
        int sf;
        C want;
    };
    const C m{-32768, -32768};
    // For m * m the real products cancel and the imaginary part is 2^31, giving 16384 at 17. For
    // (-32768, 32767) * m the real part is 2147450880 and the imaginary part 32768: at 0 both are
    // clamped to 32767, and at 31 they round to 1 and 0. The square of (0, 1) is -1, which at 1 is
    // the tie -0.5 and gives 0.
    const Case cases[] = {
        {m, m, 0, {0, 32767}},
        {m, m, 17, {0, 16384}},
        {m, m, 31, {0, 1}},
        {m, m, 32, {0, 0}},
        {m, m, -1, {0, 32767}},
        {m, m, -20, {0, 32767}},
        {{-32768, 32767}, m, 31, {1, 0}},
        {{-32768, 32767}, m, 0, {32767, 32767}},
        {{3, 0}, {1, 0}, 1, {2, 0}},
        {{5, 0}, {1, 0}, 1, {2, 0}},
        {{-3, 0}, {1, 0}, 1, {-2, 0}},
        {{-5, 0}, {1, 0}, 1, {-2, 0}},
        {{6, 0}, {1, 0}, 2, {2, 0}},
        {{10, 0}, {1, 0}, 2, {2, 0}},
        {{0, 1}, {0, 1}, 0, {-1, 0}},
        {{0, 1}, {0, 1}, -15, {-32768, 0}},
        {{0, 1}, {0, 1}, -16, {-32768, 0}},
        {{0, 1}, {0, 1}, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        C d1{}, d2{}, d3{};
        ASSERT_EQ(qrxsMulC_16sc_Sfs(&c.a, c.b, &d1, 1, c.sf), 0);
        ASSERT_EQ(qrxsMul_16sc_Sfs(&c.a, &c.b, &d2, 1, c.sf), 0);
        // Swapping the operands must not change the result, as the complex product is commutative;
        // this puts the extreme values on either side of the elementwise kernel.
        ASSERT_EQ(qrxsMul_16sc_Sfs(&c.b, &c.a, &d3, 1, c.sf), 0);
        for (const C& d : {d1, d2, d3})
            EXPECT_TRUE(same(d, c.want)) << show(c.a) << " * " << show(c.b) << " sf " << c.sf << " gave " << show(d);
    }
}

TEST(MulInt16sc, PointersThenLengthBeforeAnyWrite) {
    // The destination holds 7s that no source contains, so a stray write by a rejected call is
    // visible below.
    C s[2] = {{1, 2}, {3, 4}};
    C d[2] = {{7, 7}, {7, 7}};
    const C k{2, 3};
    const qrxsStatus N = qrxsErrNullPtr, Z = qrxsErrSize;
    EXPECT_EQ(qrxsMulC_16sc_ISfs(k, nullptr, 0, 0), N);
    EXPECT_EQ(qrxsMulC_16sc_ISfs(k, d, 0, 40), Z);
    EXPECT_EQ(qrxsMulC_16sc_Sfs(nullptr, k, d, 2, 0), N);
    EXPECT_EQ(qrxsMulC_16sc_Sfs(s, k, nullptr, 2, 40), N);
    EXPECT_EQ(qrxsMulC_16sc_Sfs(nullptr, k, nullptr, 2, 0), N);  // handed to the in-place form
    EXPECT_EQ(qrxsMulC_16sc_Sfs(s, k, d, 0, 40), Z);
    EXPECT_EQ(qrxsMul_16sc_ISfs(nullptr, d, 0, 0), N);
    EXPECT_EQ(qrxsMul_16sc_ISfs(s, nullptr, 0, 0), N);
    EXPECT_EQ(qrxsMul_16sc_ISfs(s, d, 0, 40), Z);
    EXPECT_EQ(qrxsMul_16sc_Sfs(nullptr, s, d, 2, 40), N);
    EXPECT_EQ(qrxsMul_16sc_Sfs(s, nullptr, d, 2, 0), N);
    EXPECT_EQ(qrxsMul_16sc_Sfs(s, s, nullptr, 2, 0), N);
    EXPECT_EQ(qrxsMul_16sc_Sfs(nullptr, d, d, 2, 0), N);  // dst = src2: the in-place form with src1
    EXPECT_EQ(qrxsMul_16sc_Sfs(d, nullptr, d, 2, 0), N);  // dst = src1: the in-place form with src2
    EXPECT_EQ(qrxsMul_16sc_Sfs(s, s, d, -1, 0), Z);
    // The calls so far were all rejected, so the destination must be unchanged.
    for (const C& x : d) EXPECT_TRUE(same(x, C{7, 7}));
    // Validation comes before the zero fill.
    EXPECT_EQ(qrxsMul_16sc_Sfs(s, s, d, 2, 40), 0);
    // A valid call at scale factor 40 does clear the same buffer, so the unchanged 7s above were
    // due to the rejected arguments.
    for (const C& x : d) EXPECT_TRUE(same(x, C{0, 0}));
}

}  // namespace
