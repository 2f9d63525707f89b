// 32s, 32sc and 16s-to-32s products.
#include "test_mul_int.h"

#include <sys/mman.h>

#include <cstdlib>
#include <unistd.h>

#include "support/fpstate.h"

namespace {

using namespace mul_int_test;
using S = qrxs32s;
using C = qrxs32sc;

// The constant 32s forms are held to this exact rule; the elementwise ones use ref_double, and the
// two can differ by one.
S ref_exact(S a, S b, int sf) { return scale_ref<S>(i128(a) * b, sf); }

// The elementwise 32s forms round the exact product to double precision (to nearest, ties to
// even) before the exact power-of-two scaling and the final rounding to an integer.
S ref_double(S a, S b, int sf) {
    // The product of two 32-bit values has magnitude at most 2^62, so 64 bits hold it exactly.
    const int64_t p = int64_t(a) * b;
    // This conversion follows the current rounding mode, so the reference is right only while that
    // mode is round to nearest.
    const int64_t rn53 = int64_t(double(p));  // |p| <= 2^62: the rounded value is an integer
    return scale_ref<S>(rn53, sf);
}

C ref_c(C a, C b, int sf) {
    // Each part adds two products of up to 2^62, so the square of (INT32_MIN, INT32_MIN) has an
    // imaginary part of 2^63, one past the signed 64-bit range. The sums need the 128-bit type.
    const i128 re = i128(a.re) * b.re - i128(a.im) * b.im;
    const i128 im = i128(a.re) * b.im + i128(a.im) * b.re;
    return C{scale_ref<S>(re, sf), scale_ref<S>(im, sf)};
}

const Form<S, S, S> mulc32s{[](const S* a, const S* b, S* d, int n, int sf) { return qrxsMulC_32s_Sfs(a, b[0], d, n, sf); },
                            ref_exact};
// The in-place kernel finds its source in d, so a is copied there first.
const Form<S, S, S> mulc32s_isfs{[](const S* a, const S* b, S* d, int n, int sf) {
                                     copy_elements(d, a, n);
                                     return qrxsMulC_32s_ISfs(b[0], d, n, sf);
                                 },
                                 ref_exact};
const Form<S, S, S> mul32s{[](const S* a, const S* b, S* d, int n, int sf) { return qrxsMul_32s_Sfs(a, b, d, n, sf); },
                           ref_double};
// The second operand is the one that is overwritten, hence the copy of b.
const Form<S, S, S> mul32s_isfs{[](const S* a, const S* b, S* d, int n, int sf) {
                                    copy_elements(d, b, n);
                                    return qrxsMul_32s_ISfs(a, d, n, sf);
                                },
                                ref_double};
// The out-of-place kernel is called with its destination equal to its first source, so it must
// read each element before storing over it.
const Form<S, S, S> mul32s_dst_is_src1{[](const S* a, const S* b, S* d, int n, int sf) {
                                           copy_elements(d, a, n);
                                           return qrxsMul_32s_Sfs(d, b, d, n, sf);
                                       },
                                       ref_double};
// Results are twice as wide as the sources, so this product has no in-place wrapper: source and
// destination elements would not share positions.
const Form<qrxs16s, qrxs16s, S> mul16s32s{
    [](const qrxs16s* a, const qrxs16s* b, S* d, int n, int sf) { return qrxsMul_16s32s_Sfs(a, b, d, n, sf); },
    [](qrxs16s a, qrxs16s b, int sf) { return scale_ref<S>(i128(a) * b, sf); }};
const Form<C, C, C> mulc32sc{[](const C* a, const C* b, C* d, int n, int sf) { return qrxsMulC_32sc_Sfs(a, b[0], d, n, sf); },
                             ref_c};
const Form<C, C, C> mulc32sc_isfs{[](const C* a, const C* b, C* d, int n, int sf) {
                                      copy_elements(d, a, n);
                                      return qrxsMulC_32sc_ISfs(b[0], d, n, sf);
                                  },
                                  ref_c};
// The out-of-place constant form with destination equal to source must agree with the in-place
// form above.
const Form<C, C, C> mulc32sc_same{[](const C* a, const C* b, C* d, int n, int sf) {
                                      copy_elements(d, a, n);
                                      return qrxsMulC_32sc_Sfs(d, b[0], d, n, sf);
                                  },
                                  ref_c};
const Form<C, C, C> mul32sc{[](const C* a, const C* b, C* d, int n, int sf) { return qrxsMul_32sc_Sfs(a, b, d, n, sf); },
                            ref_c};
const Form<C, C, C> mul32sc_isfs{[](const C* a, const C* b, C* d, int n, int sf) {
                                     copy_elements(d, b, n);
                                     return qrxsMul_32sc_ISfs(a, d, n, sf);
                                 },
                                 ref_c};
const Form<C, C, C> mul32sc_dst_is_src1{[](const C* a, const C* b, C* d, int n, int sf) {
                                            copy_elements(d, a, n);
                                            return qrxsMul_32sc_Sfs(d, b, d, n, sf);
                                        },
                                        ref_c};
// Together with the previous wrapper this covers the destination being either source; both parts
// of an element have to be read before one is stored.
const Form<C, C, C> mul32sc_dst_is_src2{[](const C* a, const C* b, C* d, int n, int sf) {
                                            copy_elements(d, b, n);
                                            return qrxsMul_32sc_Sfs(a, d, d, n, sf);
                                        },
                                        ref_c};

// The largest 32s product, 2^62, gives 1 at scale factor 62 and the tie 0.5, hence 0, at 63, so
// -70 to 70 passes that point. The 16s product peaks at 2^30 and is 0 from 31 on, so a narrower
// range is enough.
TEST(MulInt32, ProductsMatchTheirRuleOverScaleFactors) {
    over_scale_factors(mulc32s, true, 512, -70, 70, 0);
    over_scale_factors(mul32s, false, 512, -70, 70, 64);
    over_scale_factors(mul16s32s, false, 2048, -40, 40, specials<qrxs16s>().size());
}

// Complex parts reach 2^63, one bit more than a single product, so the last nonzero result is at
// scale factor 63 instead of 62.
TEST(MulInt32, ComplexProductsMatchExactRuleOverScaleFactors) {
    over_scale_factors(mulc32sc, true, 256, -70, 70, 0, 48);
    over_scale_factors(mul32sc, false, 256, -70, 70, 36);
}

TEST(MulInt32, InPlaceAndAliasedFormsMatchTheirRule) {
    const auto a = value_set<S>(300, 4), b = value_set<S>(300, 5);
    const auto ca = value_set<C>(300, 6), cb = value_set<C>(300, 7);
    // The list brackets the limits: -31 and -32, where nonzero products reach or pass the 32-bit
    // range, and 62 to 64, where the largest real and then complex results fall to 0.
    for (int sf : {-40, -32, -31, -5, 0, 1, 2, 30, 33, 62, 63, 64, 70}) {
        // The constant 1 together with scale factor 0 leaves the vector unchanged; the other
        // constants, INT32_MIN among them, need real products.
        for (S k : {S(INT32_MIN), S(-3), S(1), S(3), S(0x12345678)}) expect_values(mulc32s_isfs, a, std::vector<S>(300, k), sf);
        expect_values(mul32s_isfs, a, b, sf);
        expect_values(mul32s_dst_is_src1, a, b, sf);
        for (C k : {C{INT32_MIN, INT32_MIN}, C{INT32_MIN, INT32_MAX}, C{3, 4}}) {
            expect_values(mulc32sc_isfs, ca, std::vector<C>(300, k), sf);
            expect_values(mulc32sc_same, ca, std::vector<C>(300, k), sf);
        }
        expect_values(mul32sc_isfs, ca, cb, sf);
        expect_values(mul32sc_dst_is_src1, ca, cb, sf);
        expect_values(mul32sc_dst_is_src2, ca, cb, sf);
    }
    // All three pointers equal squares every element.
    auto v = ca;
    ASSERT_EQ(qrxsMul_32sc_ISfs(v.data(), v.data(), int(v.size()), 2), 0);
    // The reference squares the original ca, because v has been overwritten.
    for (size_t i = 0; i < v.size(); ++i) ASSERT_TRUE(same(v[i], ref_c(ca[i], ca[i], 2))) << i;
}

TEST(MulInt32, EveryLengthAndOffset) {
    // At -31 a product of 1 becomes 2^31 and is clamped, while -1 gives exactly INT32_MIN; at -32
    // both are clamped.
    for (int sf : {0, 1, 40, -7, -31, -32}) {
        expect_all_lengths_and_offsets(mulc32s, sf, true);
        expect_all_lengths_and_offsets(mul32s, sf, false);
        expect_all_lengths_and_offsets(mulc32sc, sf, true);
        expect_all_lengths_and_offsets(mul32sc, sf, false);
    }
    // The widening product has its own list because a product of 1 still fits at -30, as 2^30, and
    // is first clamped at -31.
    for (int sf : {0, 1, 5, -3, -30, -31}) expect_all_lengths_and_offsets(mul16s32s, sf, false);
    // Scale factor 63 is the last at which a complex part can still be nonzero.
    expect_all_lengths_and_offsets(mulc32sc_isfs, 63, true);
    expect_all_lengths_and_offsets(mul32sc_isfs, 63, false);
    expect_all_lengths_and_offsets(mul32s_isfs, 25, false);
}

TEST(MulInt32, NamedCases) {
    const S m = INT32_MIN, M = INT32_MAX;
    struct Case {
        S a, b;
        int sf;
        S want;
    };
    // The constant form is exact; the elementwise form rounds the product to double first.
    const Case constant[] = {
        {m, m, 0, M}, {m, m, 62, 1}, {m, m, 63, 0}, {5, 3, 1, 8}, {3, 3, 1, 4}, {-5, 3, 1, -8}, {-3, 3, 1, -4},
        {1073741824, 1536, 40, 2}, {1073741824, 512, 40, 0}, {1073741824, 2560, 40, 2},
        {1073741824, -1536, 40, -2}, {1073741824, -2560, 40, -2}, {1, 1, -31, M}, {-1, 1, -31, m},
        {5, 1, -32, M}, {0, 1, -32, 0}, {-5, 1, -32, m},
        {(1 << 30) + 1, (1 << 29) - 1, 30, (1 << 29) - 1},
    };
    // The last row differs from the constant table. The exact product is 2^59 - 2^29 - 1, where
    // doubles are 64 apart, so it rounds to 2^59 - 2^29. Divided by 2^30 that is 2^29 - 0.5, a tie
    // that goes to the even 2^29. The exact product lies just below the tie and gives 2^29 - 1.
    const Case elementwise[] = {
        {m, m, 0, M}, {m, m, 62, 1}, {m, m, 63, 0}, {M, M, 30, M}, {M, M, 31, M - 1},
        {3, 5, 1, 8}, {3, 3, 1, 4}, {-3, 5, 1, -8}, {-3, 3, 1, -4}, {1, 1, -31, M}, {-1, 1, -31, m},
        {5, 1, -32, M}, {0, 7, -32, 0}, {-5, 1, -32, m},
        {(1 << 30) + 1, (1 << 29) - 1, 30, 1 << 29},
    };
    // Among these rows 2^30 * 1536 at 40 is 1.5 and gives 2, 2^30 * 512 is 0.5 and gives 0, and
    // 2^30 * 2560 is 2.5 and gives 2: ties go to even even when the product needs more than 32
    // bits.
    for (const Case& c : constant) {
        S d = 0;
        ASSERT_EQ(qrxsMulC_32s_Sfs(&c.a, c.b, &d, 1, c.sf), 0);
        EXPECT_EQ(d, c.want) << "MulC " << c.a << " * " << c.b << " sf " << c.sf;
    }
    for (const Case& c : elementwise) {
        S d = 0;
        ASSERT_EQ(qrxsMul_32s_Sfs(&c.a, &c.b, &d, 1, c.sf), 0);
        EXPECT_EQ(d, c.want) << "Mul " << c.a << " * " << c.b << " sf " << c.sf;
    }
    struct Case16 {
        qrxs16s a, b;
        int sf;
        S want;
    };
    // -32768 squared is 2^30 and fits unscaled, but at -1 it becomes 2^31 and is clamped. At -30 a
    // product of 2 is clamped to INT32_MAX, while -2 gives exactly INT32_MIN and -3 is clamped to
    // it.
    const Case16 widening[] = {
        {-32768, -32768, 0, 1073741824}, {-32768, -32768, 30, 1}, {-32768, -32768, 31, 0},
        {-32768, -32768, -1, M}, {6, 1, 2, 2}, {10, 1, 2, 2}, {-6, 1, 2, -2}, {-10, 1, 2, -2},
        {1, 1, -30, 1073741824}, {2, 1, -30, M}, {-2, 1, -30, m}, {-3, 1, -30, m},
    };
    for (const Case16& c : widening) {
        S d = 0;
        ASSERT_EQ(qrxsMul_16s32s_Sfs(&c.a, &c.b, &d, 1, c.sf), 0);
        EXPECT_EQ(d, c.want) << "Mul_16s32s " << c.a << " * " << c.b << " sf " << c.sf;
    }
    struct CaseC {
        C a, b;
        int sf;
        C want;
    };
    const C mm{m, m}, mM{m, M};
    // For mm * mM the parts are 2^63 - 2^31 and 2^31. At 32 the real part is 2^31 - 0.5, a tie
    // that rounds up to 2^31 and is clamped to M, and the imaginary part is 0.5 and gives 0. For
    // mM * mM the real part is 2^32 - 1, which rounds to 1 at 32. (1,2) * (3,4) is (-5, 10), so at
    // 2 the parts -1.25 and 2.5 give -1 and 2.
    const CaseC complex[] = {
        {mm, mm, 0, {0, M}}, {mm, mm, -1, {0, M}}, {mm, mm, 32, {0, M}}, {mm, mm, 33, {0, 1073741824}},
        {mm, mm, 62, {0, 2}}, {mm, mm, 63, {0, 1}}, {mm, mm, 64, {0, 0}},
        {mm, mM, 0, {M, M}}, {mm, mM, 32, {M, 0}}, {mm, mM, 33, {1073741824, 0}}, {mm, mM, 63, {1, 0}},
        {{M, M}, {M, M}, 31, {0, M}}, {{M, M}, {M, M}, 32, {0, M - 1}}, {{M, M}, {M, M}, 63, {0, 1}},
        {mM, mM, 0, {M, m}}, {mM, mM, 32, {1, -M}}, {mM, mM, 63, {0, -1}},
        {{1, 2}, {3, 4}, 0, {-5, 10}}, {{1, 2}, {3, 4}, 1, {-2, 5}}, {{1, 2}, {3, 4}, 2, {-1, 2}},
        {{1, 2}, {3, 4}, -1, {-10, 20}}, {{3, -3}, {1, 0}, 1, {2, -2}}, {{5, -5}, {1, 0}, 1, {2, -2}},
        {{1, -1}, {1, 0}, -31, {M, m}}, {{1, -1}, {1, 1}, -32, {M, 0}}, {{0, 0}, {5, 6}, -32, {0, 0}},
    };
    for (const CaseC& c : complex) {
        C d1{}, d2{};
        ASSERT_EQ(qrxsMulC_32sc_Sfs(&c.a, c.b, &d1, 1, c.sf), 0);
        ASSERT_EQ(qrxsMul_32sc_Sfs(&c.a, &c.b, &d2, 1, c.sf), 0);
        EXPECT_TRUE(same(d1, c.want)) << "MulC " << show(c.a) << " * " << show(c.b) << " sf " << c.sf << ": " << show(d1);
        EXPECT_TRUE(same(d2, c.want)) << "Mul " << show(c.a) << " * " << show(c.b) << " sf " << c.sf << ": " << show(d2);
    }
}

// The scaled elementwise 32s forms round to nearest whatever the caller's rounding mode, and
// give back the caller's rounding field; flags raised meanwhile stay.
TEST(MulInt32, ScaledElementwiseKeepsCallersRoundingMode) {
    const auto a = value_set<S>(200, 8), b = value_set<S>(200, 9);
    // Bits 13 and 14 of MXCSR hold the rounding mode: these four values are nearest, down, up and
    // toward zero.
    for (uint32_t rc : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
        const uint32_t mode = 0x1f80u | rc;  // all exceptions masked, flags clear
        for (int sf : {-31, -1, 1, 2, 23, 40}) {
            std::vector<S> d(a.size());
            qrxs_test::ScopedMxcsr scope(mode);
            const qrxsStatus st = qrxsMul_32s_Sfs(a.data(), b.data(), d.data(), int(a.size()), sf);
            // The register is read directly after the call, before the test's own arithmetic can
            // raise flags.
            const uint32_t after = qrxs_test::get_mxcsr();
            // Round to nearest has to be set again before the comparisons, since ref_double
            // converts to double in the current mode and would otherwise compute a different
            // expected value.
            qrxs_test::set_mxcsr(0x1f80u);
            ASSERT_EQ(st, 0);
            // The mask removes the six sticky exception flags, which the call may raise, so the
            // rounding field, exception masks and other control bits must come back unchanged.
            EXPECT_EQ(after & ~0x3fu, mode) << std::hex << rc;
            for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(d[i], ref_double(a[i], b[i], sf)) << i << " rc " << rc;
        }
    }
    // A rounding result raises the inexact flag, which the call leaves set.
    {
        // 3 * 1 at scale factor 1 is 1.5: round to nearest gives 2, while the caller's toward-zero
        // mode would give 1. The result thus shows which mode was used for the rounding.
        const S x = 3, y = 1;
        S d = 0;
        qrxs_test::ScopedMxcsr scope(0x1f80u | 0x6000u);
        ASSERT_EQ(qrxsMul_32s_Sfs(&x, &y, &d, 1, 1), 0);
        const uint32_t after = qrxs_test::get_mxcsr();
        qrxs_test::set_mxcsr(0x1f80u);
        EXPECT_EQ(d, 2);
        EXPECT_EQ(after & 0x6000u, 0x6000u);
        // Bit 5 is the inexact flag. It was clear in the value loaded before the call, so finding
        // it set means the call raised it and did not restore the old flags.
        EXPECT_NE(after & 0x20u, 0u);
    }
}

TEST(MulInt32, ShortcutsAndPointersThenLength) {
    const auto a = value_set<S>(64, 10);
    // The 5s expose a call that reports success without writing.
    std::vector<S> d(64, 5);
    for (int sf : {-40, 0, 100}) {
        ASSERT_EQ(qrxsMulC_32s_Sfs(a.data(), 0, d.data(), 64, sf), 0);
        for (S x : d) ASSERT_EQ(x, 0);
    }
    ASSERT_EQ(qrxsMulC_32s_Sfs(a.data(), 1, d.data(), 64, 0), 0);
    EXPECT_EQ(d, a);
    auto v = a;
    ASSERT_EQ(qrxsMulC_32s_ISfs(1, v.data(), 64, 0), 0);
    EXPECT_EQ(v, a);
    std::vector<C> cd(64, C{5, 5});
    const auto ca = value_set<C>(64, 11);
    // 64 is the first scale factor at which even a part of 2^63 gives 0: it is the tie 0.5, and
    // ties go to even.
    for (int sf : {64, 100}) {
        ASSERT_EQ(qrxsMul_32sc_Sfs(ca.data(), ca.data(), cd.data(), 64, sf), 0);
        for (const C& x : cd) ASSERT_TRUE(same(x, C{0, 0}));
    }

    // The 7s in t and ct act as markers: the calls below that receive them must fail without
    // changing them.
    S s[2] = {1, 2}, t[2] = {7, 7};
    C cs[2] = {{1, 2}, {3, 4}}, ct[2] = {{7, 7}, {7, 7}};
    const qrxsStatus N = qrxsErrNullPtr, Z = qrxsErrSize;
    // Null pointers are combined with length 0 here to fix the order: the pointer error wins.
    EXPECT_EQ(qrxsMulC_32s_Sfs(nullptr, 2, t, 0, 0), N);
    EXPECT_EQ(qrxsMulC_32s_Sfs(s, 2, nullptr, 0, 0), N);
    EXPECT_EQ(qrxsMulC_32s_Sfs(s, 0, t, 0, 0), Z);
    EXPECT_EQ(qrxsMulC_32s_ISfs(2, nullptr, 0, 0), N);
    // With constant 1 and scale factor 0 there is nothing to compute, yet a bad length must still
    // be reported.
    EXPECT_EQ(qrxsMulC_32s_ISfs(1, t, 0, 0), Z);
    EXPECT_EQ(qrxsMul_32s_Sfs(s, nullptr, t, 0, 0), N);
    EXPECT_EQ(qrxsMul_32s_Sfs(s, s, t, 0, 70), Z);
    EXPECT_EQ(qrxsMul_32s_ISfs(nullptr, t, 2, 0), N);
    EXPECT_EQ(qrxsMul_16s32s_Sfs(nullptr, nullptr, t, 0, 0), N);
    const qrxs16s h[2] = {1, 2};
    EXPECT_EQ(qrxsMul_16s32s_Sfs(h, h, nullptr, 2, 0), N);
    EXPECT_EQ(qrxsMul_16s32s_Sfs(h, h, t, 0, 40), Z);
    EXPECT_EQ(qrxsMulC_32sc_ISfs(C{1, 1}, nullptr, 0, 0), N);
    EXPECT_EQ(qrxsMulC_32sc_ISfs(C{1, 1}, ct, 0, 64), Z);
    EXPECT_EQ(qrxsMulC_32sc_Sfs(nullptr, C{1, 1}, nullptr, 0, 0), N);  // handed to the in-place form
    EXPECT_EQ(qrxsMulC_32sc_Sfs(nullptr, C{1, 1}, ct, 2, 0), N);
    EXPECT_EQ(qrxsMulC_32sc_Sfs(cs, C{1, 1}, nullptr, 2, 0), N);
    EXPECT_EQ(qrxsMulC_32sc_Sfs(cs, C{1, 1}, ct, 0, 100), Z);
    EXPECT_EQ(qrxsMul_32sc_ISfs(nullptr, ct, 0, 0), N);
    EXPECT_EQ(qrxsMul_32sc_ISfs(cs, ct, 0, 0), Z);
    EXPECT_EQ(qrxsMul_32sc_Sfs(nullptr, ct, ct, 2, 0), N);
    EXPECT_EQ(qrxsMul_32sc_Sfs(ct, nullptr, ct, 2, 0), N);
    EXPECT_EQ(qrxsMul_32sc_Sfs(cs, cs, nullptr, 0, 0), N);
    EXPECT_EQ(qrxsMul_32sc_Sfs(cs, cs, ct, 0, 64), Z);
    // The rejected calls must not have stored anything, the ones that would have filled zeros
    // included.
    for (S x : t) EXPECT_EQ(x, 7);
    for (const C& x : ct) EXPECT_TRUE(same(x, C{7, 7}));
}

// Long widening products at the rounding scale factors stream their results past the cache
// once the destination is aligned; the head before the boundary and the tail after the last
// whole block are written as usual.
TEST(MulInt32, LongWideningProductsMatchExactRule) {
    // The length is 262197: many whole blocks of 16 elements and a remainder of 5, so a tail is
    // left after the last block.
    const int n = 16 * 16384 + 16 * 3 + 5;
    // aligned_alloc wants a size that is a multiple of the alignment. 4 bytes per element plus 64
    // spare bytes for the offsets are rounded up to the next multiple of 64: 1048852 becomes
    // 1048896. The 16-bit sources use the same size and need only half of it.
    const size_t bytes = (size_t(n) * 4 + 64 + 63) / 64 * 64;
    auto* s1 = static_cast<unsigned char*>(std::aligned_alloc(64, bytes));
    auto* s2 = static_cast<unsigned char*>(std::aligned_alloc(64, bytes));
    auto* dd = static_cast<unsigned char*>(std::aligned_alloc(64, bytes));
    ASSERT_TRUE(s1 && s2 && dd);
    const auto a = value_set<qrxs16s>(size_t(n), 12), b = value_set<qrxs16s>(size_t(n), 13);
    // Offsets: all aligned; then a destination 7 elements before its boundary with sources that
    // are 16-byte aligned from there; then sources that never are.
    const size_t offsets[][3] = {{0, 0, 0}, {2, 2, 4}, {2, 6, 4}};
    // The offsets are in bytes. A destination at byte 4 reaches the 32-byte boundary after 7
    // elements of 4 bytes; by then a source at byte 2 has advanced 14 bytes to 16, while one at
    // byte 6 stands at 20.
    for (const auto& o : offsets) {
        auto* pa = reinterpret_cast<qrxs16s*>(s1 + o[0]);
        auto* pb = reinterpret_cast<qrxs16s*>(s2 + o[1]);
        auto* pd = reinterpret_cast<qrxs32s*>(dd + o[2]);
        for (int i = 0; i < n; ++i) {
            set(pa, size_t(i), a[i]);
            set(pb, size_t(i), b[i]);
        }
        for (int sf : {1, 9}) {
            ASSERT_EQ(qrxsMul_16s32s_Sfs(pa, pb, pd, n, sf), 0);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(get(pd, size_t(i)), mul16s32s.ref(a[i], b[i], sf)) << "sf " << sf << " index " << i;
        }
    }
    std::free(s1);
    std::free(s2);
    std::free(dd);
}

// A vector of 2^30 + 1 complex elements (8 GiB and 8 bytes) whose first and last 2 MiB have
// memory of their own, while every 2 MiB view between them maps one shared block, so that a
// fill of the whole vector costs little memory. Its part count 2 len does not fit 32 bits.
class HugeComplexVector {
public:
    static constexpr size_t kChunk = size_t(2) << 20;
    // The length itself fits an int, but the part count 2 * kLen = 2^31 + 2 does not.
    static constexpr int kLen = (1 << 30) + 1;
    static constexpr size_t kBytes = size_t(kLen) * sizeof(C);
    // Rounding up gives 4097 chunks: 4096 full ones and a last one of which the vector uses only 8
    // bytes.
    static constexpr size_t kChunks = (kBytes + kChunk - 1) / kChunk;

    // The constructor returns early on failure and leaves ok_ false; the destructor then releases
    // whatever was obtained so far.
    HugeComplexVector() {
        // The whole range is reserved first without access or committed memory, so the fixed
        // mappings below land in address space this object already owns.
        void* r = mmap(nullptr, kChunks * kChunk, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (r == MAP_FAILED) return;
        base_ = static_cast<unsigned char*>(r);
        for (int& fd : fds_) {
            fd = memfd_create("mul_int_test", 0);
            if (fd < 0 || ftruncate(fd, off_t(kChunk)) != 0) return;
        }
        for (size_t c = 0; c < kChunks; ++c) {
            // The first and last chunks get their own file; those between share the second, so
            // writing one of them changes the others and their contents cannot be checked
            // separately.
            const int fd = c == 0 ? fds_[0] : c == kChunks - 1 ? fds_[2] : fds_[1];
            // MAP_FIXED replaces part of the reservation, and MAP_SHARED makes the views of one
            // file refer to the same memory.
            if (mmap(base_ + c * kChunk, kChunk, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED)
                return;
        }
        ok_ = true;
    }
    ~HugeComplexVector() {
        // One munmap covers the full range, whether a chunk was mapped to a file or is still only
        // reserved.
        if (base_) munmap(base_, kChunks * kChunk);
        for (int fd : fds_)
            if (fd >= 0) close(fd);
    }
    bool ok() const { return ok_; }
    C* data() const { return reinterpret_cast<C*>(base_); }
    unsigned char* first() const { return base_; }
    unsigned char* last() const { return base_ + (kChunks - 1) * kChunk; }
    // Bytes of the last chunk that belong to the vector.
    static constexpr size_t kLastUsed = kBytes - (kChunks - 1) * kChunk;

private:
    unsigned char* base_ = nullptr;
    // -1 marks a descriptor that was not opened, so the destructor can skip it.
    int fds_[3] = {-1, -1, -1};
    bool ok_ = false;
};

// From scale factor 64 on every result is 0 and the destination is zero-filled: every element
// is cleared even where the count of 32-bit parts, 2 len, leaves the signed 32-bit range.
TEST(MulInt32, ZeroFillClearsComplexVectorsOfMoreThan2To30Elements) {
    HugeComplexVector v;
    if (!v.ok()) GTEST_SKIP() << "could not map an 8 GiB view";
    const C k{3, 4};
    for (int form = 0; form < 2; ++form) {
        std::memset(v.first(), 0x5a, HugeComplexVector::kChunk);
        std::memset(v.last(), 0x5a, HugeComplexVector::kChunk);
        // The second form passes a single k as both sources for more than 2^30 elements. That
        // works only because at scale factor 100 the results are 0 and the sources need not be
        // read.
        const qrxsStatus st = form == 0 ? qrxsMulC_32sc_ISfs(k, v.data(), HugeComplexVector::kLen, 64)
                                        : qrxsMul_32sc_Sfs(&k, &k, v.data(), HugeComplexVector::kLen, 100);
        ASSERT_EQ(st, 0) << form;
        // A part count cut to a signed 32-bit value would turn 2^31 + 2 negative; a fill that then
        // did nothing would leave 0x5a here.
        for (size_t i = 0; i < HugeComplexVector::kChunk; ++i) ASSERT_EQ(v.first()[i], 0) << form << " byte " << i;
        // The first 8 bytes, the final element, must be cleared and the rest must keep 0x5a, so
        // this detects both a fill that stops short and one that runs past the end.
        for (size_t i = 0; i < HugeComplexVector::kChunk; ++i)
            ASSERT_EQ(v.last()[i], i < HugeComplexVector::kLastUsed ? 0 : 0x5a) << form << " last chunk byte " << i;
    }
}

}  // namespace
