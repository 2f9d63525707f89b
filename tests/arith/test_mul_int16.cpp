// 16s and 16u products: by a constant and elementwise, and 16u by 16s into 16s.
#include "test_mul_int.h"

#include "arith/mul_int.h"

namespace {

using namespace mul_int_test;

// T is the destination type, so it sets the range a scaled product must fit. The mixed form shows
// why it is passed explicitly: its first source is unsigned, its second signed, and its result is
// scaled for qrxs16s.
template <class T>
T exact(i128 p, int sf) {
    // The product arrives unrounded in 128 bits, so scaling rounds once from the exact value.
    return scale_ref<T>(p, sf);
}

using F16s = Form<qrxs16s, qrxs16s, qrxs16s>;
using F16u = Form<qrxs16u, qrxs16u, qrxs16u>;
using F16u16s = Form<qrxs16u, qrxs16s, qrxs16s>;

// Widening a before the multiplication makes the product 128-bit.
const auto ref16s = [](qrxs16s a, qrxs16s b, int sf) { return exact<qrxs16s>(i128(a) * b, sf); };
// Without the cast both operands would be promoted to int, and 65535 * 65535 = 4294836225 does not
// fit there, which would be signed overflow.
const auto ref16u = [](qrxs16u a, qrxs16u b, int sf) { return exact<qrxs16u>(i128(a) * b, sf); };
const auto ref16u16s = [](qrxs16u a, qrxs16s b, int sf) { return exact<qrxs16s>(i128(a) * b, sf); };

// The wrapper gives a constant kernel the same signature as an elementwise one: the constant is
// read from b[0] only. The reference takes one b per element, so callers fill the whole second
// vector with the constant.
const F16s mulc16s{[](const qrxs16s* a, const qrxs16s* b, qrxs16s* d, int n, int sf) {
                       return qrxsMulC_16s_Sfs(a, b[0], d, n, sf);
                   },
                   ref16s};
// The in-place kernel has no separate source, so a is copied into d first and d then serves as
// both source and destination.
const F16s mulc16s_isfs{[](const qrxs16s* a, const qrxs16s* b, qrxs16s* d, int n, int sf) {
                            copy_elements(d, a, n);
                            return qrxsMulC_16s_ISfs(b[0], d, n, sf);
                        },
                        ref16s};
const F16s mul16s{[](const qrxs16s* a, const qrxs16s* b, qrxs16s* d, int n, int sf) {
                      return qrxsMul_16s_Sfs(a, b, d, n, sf);
                  },
                  ref16s};
// In the elementwise in-place form the destination doubles as the second operand, so b goes into
// d, while a stays a separate, const source.
const F16s mul16s_isfs{[](const qrxs16s* a, const qrxs16s* b, qrxs16s* d, int n, int sf) {
                           copy_elements(d, b, n);
                           return qrxsMul_16s_ISfs(a, d, n, sf);
                       },
                       ref16s};
// The destination type matches the second source, not the first, so 65535 * -1 at scale factor 0
// has to end at -32768.
const F16u16s mul16u16s{[](const qrxs16u* a, const qrxs16s* b, qrxs16s* d, int n, int sf) {
                            return qrxsMul_16u16s_Sfs(a, b, d, n, sf);
                        },
                        ref16u16s};
const F16u mulc16u{[](const qrxs16u* a, const qrxs16u* b, qrxs16u* d, int n, int sf) {
                       return qrxsMulC_16u_Sfs(a, b[0], d, n, sf);
                   },
                   ref16u};
const F16u mulc16u_isfs{[](const qrxs16u* a, const qrxs16u* b, qrxs16u* d, int n, int sf) {
                            copy_elements(d, a, n);
                            return qrxsMulC_16u_ISfs(b[0], d, n, sf);
                        },
                        ref16u};
const F16u mul16u{[](const qrxs16u* a, const qrxs16u* b, qrxs16u* d, int n, int sf) {
                      return qrxsMul_16u_Sfs(a, b, d, n, sf);
                  },
                  ref16u};
// As in the signed form, d starts as a copy of b and is overwritten with the product.
const F16u mul16u_isfs{[](const qrxs16u* a, const qrxs16u* b, qrxs16u* d, int n, int sf) {
                           copy_elements(d, b, n);
                           return qrxsMul_16u_ISfs(a, d, n, sf);
                       },
                       ref16u};

// The range -40 to 40 runs past both points where results stop changing. The largest signed
// product, 2^30, becomes the tie 0.5 at scale factor 31 and gives 0; 65535 * 65535 still gives 1
// at 32 and first gives 0 at 33. Downwards, a product of 1 exceeds the signed range from -15 and
// the unsigned range from -16.
TEST(MulInt16, ConstantProductsMatchExactRuleOverScaleFactors) {
    over_scale_factors(mulc16s, true, 2048, -40, 40, 0);
    over_scale_factors(mulc16u, true, 2048, -40, 40, 0);
}

TEST(MulInt16, ElementwiseProductsMatchExactRuleOverScaleFactors) {
    over_scale_factors(mul16s, false, 2048, -40, 40, specials<qrxs16s>().size());
    over_scale_factors(mul16u16s, false, 2048, -40, 40, specials<qrxs16s>().size());
    over_scale_factors(mul16u, false, 2048, -40, 40, specials<qrxs16s>().size());
}

TEST(MulInt16, InPlaceFormsMatchExactRule) {
    // The list crosses the limits of both types. At -15 a product of 1 becomes 32768, too large
    // for 16s but not for 16u; at -17 it is too large for both. At the other end signed results
    // are 0 from 31 on and unsigned ones from 33 on.
    for (int sf : {-17, -15, -3, 0, 1, 5, 20, 31, 32, 33}) {
        const auto a = value_set<qrxs16s>(512, 4);
        // The constant is repeated to the length of a, because the reference needs a b for each
        // element although the kernel wrapper reads just the first.
        for (qrxs16s c : value_set<qrxs16s>(12, 5)) expect_values(mulc16s_isfs, a, std::vector<qrxs16s>(512, c), sf);
        expect_values(mul16s_isfs, a, value_set<qrxs16s>(512, 6), sf);
        const auto u = value_set<qrxs16u>(512, 7);
        for (qrxs16u c : value_set<qrxs16u>(12, 8)) expect_values(mulc16u_isfs, u, std::vector<qrxs16u>(512, c), sf);
        expect_values(mul16u_isfs, u, value_set<qrxs16u>(512, 9), sf);
    }
}

// Each scale-factor case of each kernel, over every short length and destination offset
// (odd addresses included: such a destination never reaches a 32-byte boundary and must run
// with unaligned stores).
TEST(MulInt16, EveryLengthAndOffset16s) {
    // At 0 there is no scaling, positive factors round, and negative ones multiply and may
    // saturate. At -1 a product of 16383 still fits as 32766 while 16384 becomes 32768 and is
    // clamped. From -15 down a nonzero product can only give 32767 or -32768.
    for (int sf : {0, 1, 2, 13, -1, -15, -16}) {
        expect_all_lengths_and_offsets(mulc16s, sf, true);
        expect_all_lengths_and_offsets(mul16s, sf, false);
    }
    // The in-place forms repeat the sweep at one rounding scale factor.
    expect_all_lengths_and_offsets(mulc16s_isfs, 3, true);
    expect_all_lengths_and_offsets(mul16s_isfs, 3, false);
}

TEST(MulInt16, EveryLengthAndOffset16u16s) {
    // The largest magnitude here, 65535 * 32768 = 2147450880, is just below 2^31, so 31 is the
    // last scale factor with a nonzero result. At -14 a product of 1 gives 16384 and 2 is clamped
    // to 32767; at -15 a product of 1 is clamped too, while -1 gives exactly -32768.
    for (int sf : {0, 1, 2, 31, -1, -14, -15}) expect_all_lengths_and_offsets(mul16u16s, sf, false);
}

TEST(MulInt16, EveryLengthAndOffset16u) {
    // From 16 up an unsigned result cannot saturate: 65535 * 65535 gives 65534 at 16, whereas 15
    // would give about 131068. At 32 the largest product still rounds to 1. At -15 a product of 1
    // gives 32768 and fits; at -16 it gives 65536 and is clamped to 65535.
    for (int sf : {0, 1, 3, 16, 17, 32, -1, -15, -16}) {
        expect_all_lengths_and_offsets(mulc16u, sf, true);
        expect_all_lengths_and_offsets(mul16u, sf, false);
    }
    expect_all_lengths_and_offsets(mulc16u_isfs, 5, true);
    expect_all_lengths_and_offsets(mul16u_isfs, 18, false);
}

// Worked cases with their expected values written out.
TEST(MulInt16, NamedCases) {
    // Operands and result are plain int, so one table can hold both 65535 and -32768; the branch
    // chosen by form narrows them to the kernel's types.
    struct Case {
        const char* form;
        int a, b, sf, want;
    };
    // Ties go to the even neighbour: 3 at scale factor 1 is 1.5 and gives 2, while 1 is 0.5 and
    // gives 0. Two rows sit just either side of a tie: 32769 * 65535 at 32 is slightly above 0.5
    // and gives 1, 32768 * 65535 is slightly below and gives 0. 65535 * 32767 at 18 is 8191.625,
    // hence 8192.
    const Case cases[] = {
        {"mulc16s", 1, 1, 1, 0},          {"mulc16s", 3, 1, 1, 2},          {"mulc16s", -1, 1, 1, 0},
        {"mulc16s", -3, 1, 1, -2},        {"mulc16s", 1, 3, 1, 2},          {"mulc16s", -1, 3, 1, -2},
        {"mulc16s", -32768, -32768, 0, 32767}, {"mulc16s", -32768, -32768, 30, 1},
        {"mulc16s", -32768, -32768, 31, 0}, {"mulc16s", 1, 1, -15, 32767}, {"mulc16s", -1, 1, -15, -32768},
        {"mulc16s", 5, -1, -16, -32768},  {"mulc16s", -5, -1, -16, 32767}, {"mulc16s", 0, -1, -16, 0},
        {"mul16s", -32768, -32768, 0, 32767}, {"mul16s", -32768, 32767, 0, -32768},
        {"mul16s", 6, 1, 2, 2},           {"mul16s", -6, 1, 2, -2},         {"mul16s", 2, 1, 2, 0},
        {"mul16s", 0, -7, -15, 0},
        {"mul16u16s", 65535, 32767, 18, 8192}, {"mul16u16s", 65535, 32767, 30, 2},
        {"mul16u16s", 65535, 32767, 31, 1}, {"mul16u16s", 65535, 32767, 32, 0},
        {"mul16u16s", 65535, -32768, 31, -1}, {"mul16u16s", 32768, -32768, 31, 0},
        {"mul16u16s", 65535, -1, 0, -32768}, {"mul16u16s", 1, 2, -14, 32767}, {"mul16u16s", 1, 1, -14, 16384},
        {"mul16u16s", 1, -1, -15, -32768}, {"mul16u16s", 0, -5, -15, 0},
        {"mulc16u", 65535, 65535, 1, 65535}, {"mulc16u", 65535, 65535, 16, 65534},
        {"mulc16u", 65535, 65535, 17, 32767}, {"mulc16u", 65535, 65535, 32, 1},
        {"mulc16u", 65535, 65535, 33, 0}, {"mulc16u", 32769, 65535, 32, 1}, {"mulc16u", 32768, 65535, 32, 0},
        {"mulc16u", 255, 257, 0, 65535},  {"mulc16u", 32767, 1, -1, 65534}, {"mulc16u", 7, 3, -100, 65535},
        {"mul16u", 5, 1, 1, 2},           {"mul16u", 65535, 65535, 32, 1},  {"mul16u", 65535, 32768, 32, 0},
        {"mul16u", 0, 7, -16, 0},         {"mul16u", 1, 1, -16, 65535},
    };
    for (const Case& c : cases) {
        // The copy into std::string makes the comparisons below compare text; on the const char*
        // itself they would compare addresses.
        const std::string form = c.form;
        int got = 0;
        if (form == "mulc16s" || form == "mul16s") {
            const qrxs16s a = qrxs16s(c.a), b = qrxs16s(c.b);
            qrxs16s d = 0;
            ASSERT_EQ(form == "mulc16s" ? qrxsMulC_16s_Sfs(&a, b, &d, 1, c.sf) : qrxsMul_16s_Sfs(&a, &b, &d, 1, c.sf), 0);
            got = d;
        } else if (form == "mul16u16s") {
            const qrxs16u a = qrxs16u(c.a);
            const qrxs16s b = qrxs16s(c.b);
            qrxs16s d = 0;
            ASSERT_EQ(qrxsMul_16u16s_Sfs(&a, &b, &d, 1, c.sf), 0);
            got = d;
        } else {
            // This last branch takes any name not matched above and runs it as 16u, elementwise
            // unless the name is mulc16u. A new form therefore needs its own branch before it.
            const qrxs16u a = qrxs16u(c.a), b = qrxs16u(c.b);
            qrxs16u d = 0;
            ASSERT_EQ(form == "mulc16u" ? qrxsMulC_16u_Sfs(&a, b, &d, 1, c.sf) : qrxsMul_16u_Sfs(&a, &b, &d, 1, c.sf), 0);
            got = d;
        }
        EXPECT_EQ(got, c.want) << c.form << " " << c.a << " * " << c.b << " sf " << c.sf;
    }
}

TEST(MulInt16, ShortcutsGiveTheRuleAndKeepInPlaceVectors) {
    const auto a = value_set<qrxs16s>(100, 10);
    // The fill value 99 makes a call that returns 0 without writing show up as a mismatch.
    std::vector<qrxs16s> d(100, 99);
    // Constant 0 at any scale factor fills zeros; constant 1 at scale factor 0 copies.
    for (int sf : {-40, -20, 0, 1, 31, 40}) {
        ASSERT_EQ(qrxsMulC_16s_Sfs(a.data(), 0, d.data(), 100, sf), 0);
        for (qrxs16s x : d) ASSERT_EQ(x, 0);
    }
    ASSERT_EQ(qrxsMulC_16s_Sfs(a.data(), 1, d.data(), 100, 0), 0);
    EXPECT_EQ(d, a);
    // In place, multiplying by 1 must leave the vector as it was, so the original a is the
    // expected result.
    auto v = a;
    ASSERT_EQ(qrxsMulC_16s_I(1, v.data(), 100), 0);
    EXPECT_EQ(v, a);
    // The unsigned in-place form neither reads nor writes for the constant 1 at scale factor 0.
    ASSERT_EQ(qrxsMulC_16u_ISfs(1, reinterpret_cast<qrxs16u*>(uintptr_t(1)), 5, 0), 0);
    const auto u = value_set<qrxs16u>(100, 11);
    std::vector<qrxs16u> du(100, 99);
    ASSERT_EQ(qrxsMulC_16u_Sfs(u.data(), 1, du.data(), 100, 0), 0);
    EXPECT_EQ(du, u);
    for (int sf : {-40, 0, 40}) {
        ASSERT_EQ(qrxsMulC_16u_Sfs(u.data(), 0, du.data(), 100, sf), 0);
        for (qrxs16u x : du) ASSERT_EQ(x, 0);
    }
    // The unscaled wrappers are scale factor 0.
    std::vector<qrxs16s> e(100);
    const auto b = value_set<qrxs16s>(100, 12);
    // The results in d and e come from the unscaled and scaled calls on the same operands; e then
    // also serves as the expected value for the in-place form.
    ASSERT_EQ(qrxsMul_16s(a.data(), b.data(), d.data(), 100), 0);
    ASSERT_EQ(qrxsMul_16s_Sfs(a.data(), b.data(), e.data(), 100, 0), 0);
    EXPECT_EQ(d, e);
    // The in-place call takes its second operand from the destination, so v restarts from b here
    // and from a for the constant form below.
    v = b;
    ASSERT_EQ(qrxsMul_16s_I(a.data(), v.data(), 100), 0);
    EXPECT_EQ(v, e);
    v = a;
    // The constant -3 is neither 0 nor 1, so this compares real products rather than the fill or
    // copy results tested above.
    ASSERT_EQ(qrxsMulC_16s_I(-3, v.data(), 100), 0);
    ASSERT_EQ(qrxsMulC_16s_Sfs(a.data(), -3, e.data(), 100, 0), 0);
    EXPECT_EQ(v, e);
}

// Rows with both a null pointer and length 0 expect the pointer error, which fixes the order of
// the checks. Rows with constant 0, constant 1 or scale factor 40 show that the fill and copy
// cases validate their arguments as well.
TEST(MulInt16, PointersThenLengthBeforeAnyWrite) {
    qrxs16s s[4] = {1, 2, 3, 4}, d[4] = {7, 7, 7, 7};
    qrxs16u us[4] = {1, 2, 3, 4}, ud[4] = {7, 7, 7, 7};
    const qrxsStatus N = qrxsErrNullPtr, Z = qrxsErrSize;
    struct Case {
        qrxsStatus got, want;
        const char* what;
    };
    // The kernels run while this table is initialised, so each status is already stored when the
    // loop below compares them.
    const Case cases[] = {
        {qrxsMulC_16s_Sfs(nullptr, 2, d, 0, 0), N, "MulC_16s null src"},
        {qrxsMulC_16s_Sfs(s, 2, nullptr, 0, 0), N, "MulC_16s null dst"},
        {qrxsMulC_16s_Sfs(s, 0, d, 0, 40), Z, "MulC_16s len 0, zero constant"},
        {qrxsMulC_16s_Sfs(s, 1, d, -1, 0), Z, "MulC_16s len -1, copy"},
        {qrxsMulC_16s_ISfs(2, nullptr, 4, 0), N, "MulC_16s_ISfs null"},
        {qrxsMulC_16s_I(2, d, 0), Z, "MulC_16s_I len 0"},
        {qrxsMul_16s_Sfs(nullptr, s, d, 0, 0), N, "Mul_16s null src1"},
        {qrxsMul_16s_Sfs(s, nullptr, d, 0, 0), N, "Mul_16s null src2"},
        {qrxsMul_16s_Sfs(s, s, nullptr, 0, 0), N, "Mul_16s null dst"},
        {qrxsMul_16s_Sfs(s, s, d, 0, 40), Z, "Mul_16s len 0, zero fill"},
        {qrxsMul_16s(s, s, d, 0), Z, "Mul_16s len 0"},
        {qrxsMul_16s_I(nullptr, d, 4), N, "Mul_16s_I null"},
        {qrxsMul_16s_ISfs(s, nullptr, 4, 1), N, "Mul_16s_ISfs null"},
        {qrxsMul_16u16s_Sfs(nullptr, s, d, 0, 0), N, "Mul_16u16s null src1"},
        {qrxsMul_16u16s_Sfs(us, s, d, 0, 40), Z, "Mul_16u16s len 0"},
        {qrxsMulC_16u_Sfs(nullptr, 1, ud, 0, 0), N, "MulC_16u null src, copy"},
        {qrxsMulC_16u_Sfs(us, 1, nullptr, 4, 0), N, "MulC_16u null dst, copy"},
        {qrxsMulC_16u_Sfs(us, 1, ud, 0, 0), Z, "MulC_16u len 0, copy"},
        {qrxsMulC_16u_Sfs(nullptr, 0, ud, 0, 5), N, "MulC_16u null src, zero constant"},
        {qrxsMulC_16u_Sfs(us, 3, nullptr, 4, 40), N, "MulC_16u null dst, zero fill"},
        {qrxsMulC_16u_Sfs(us, 3, ud, 0, 40), Z, "MulC_16u len 0, zero fill"},
        {qrxsMulC_16u_Sfs(us, 3, nullptr, 4, 20), N, "MulC_16u null dst"},
        {qrxsMulC_16u_Sfs(us, 3, ud, -5, 2), Z, "MulC_16u len -5"},
        {qrxsMulC_16u_ISfs(0, nullptr, 4, 0), N, "MulC_16u_ISfs null, zero constant"},
        {qrxsMulC_16u_ISfs(3, ud, 0, 40), Z, "MulC_16u_ISfs len 0, zero fill"},
        {qrxsMulC_16u_ISfs(3, nullptr, 4, 2), N, "MulC_16u_ISfs null"},
        {qrxsMulC_16u_ISfs(1, ud, 0, 0), Z, "MulC_16u_ISfs len 0, unit"},
        {qrxsMul_16u_Sfs(us, nullptr, ud, 0, 0), N, "Mul_16u null src2"},
        {qrxsMul_16u_Sfs(us, us, ud, 0, 40), Z, "Mul_16u len 0"},
        {qrxsMul_16u_ISfs(us, nullptr, 4, 0), N, "Mul_16u_ISfs null"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    // Each row expects an error, so the 7s must survive all the calls; a write before validation
    // would show here.
    for (qrxs16s x : d) EXPECT_EQ(x, 7);
    for (qrxs16u x : ud) EXPECT_EQ(x, 7);
}

// The constant loops that the 16u division reuses serve every scale factor of 16 and below
// with the constant 1, negative ones included.
TEST(MulInt16, UnsignedConstantLoopsScaleWithTheUnitConstant) {
    const auto u = value_set<qrxs16u>(300, 13);
    std::vector<qrxs16u> d(u.size());
    // The internal loops are called directly and no status is examined. With constant 1 the
    // reference reduces to u / 2^sf, which at 16 is 0 up to 32768 and 1 above it.
    for (int sf = -31; sf <= 16; ++sf) {
        qrxs::ownsMulC_16u_Sfs(u.data(), 1, d.data(), int(u.size()), sf);
        // The in-place loop works on a copy, so u stays intact for the reference and for the next
        // scale factor.
        auto v = u;
        qrxs::ownsMulC_16u_ISfs(1, v.data(), int(v.size()), sf);
        for (size_t i = 0; i < u.size(); ++i) {
            ASSERT_EQ(d[i], ref16u(u[i], 1, sf)) << u[i] << " sf " << sf;
            // Once d matches the reference, comparing v with d ties the in-place loop to the same
            // rule.
            ASSERT_EQ(v[i], d[i]);
        }
    }
    // Dividing by 8 gives 0.5, 1.5 and 2.5, three ties that must round to 0, 2 and 2.
    const qrxs16u x[3] = {4, 12, 20};
    qrxs16u y[3];
    qrxs::ownsMulC_16u_Sfs(x, 1, y, 3, 3);
    EXPECT_EQ(y[0], 0);
    EXPECT_EQ(y[1], 2);
    EXPECT_EQ(y[2], 2);
}

}  // namespace
