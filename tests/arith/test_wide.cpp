// Integer complex forms, the 64-bit constant addition with its rounding modes, and the
// accumulated products, against exact references.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "harness.h"
#include "qrxs.h"
#include "support/fpstate.h"
#include "support/int128.h"

namespace {

using arith_test::Arena;
using arith_test::get;
using arith_test::put;
using arith_test::Values;
using qrxs_test::i128;

// The dense range crosses the 16-bit and 32-bit widths in both directions, the isolated values
// surround 64, and the int extremes catch code that negates or shifts by the raw scale factor.
std::vector<int> scale_factors() {
    std::vector<int> s;
    for (int i = -34; i <= 34; ++i) s.push_back(i);
    for (int i : {-64, -63, 62, 63, 64, 65, 66, 67, INT32_MIN, INT32_MAX}) s.push_back(i);
    return s;
}

// ---- integer complex forms: parts are independent elements ---------------------------------

template <class C, class P>
void check_complex(std::function<qrxsStatus(const C*, const C*, C*, int, int)> vv,
                   std::function<qrxsStatus(const C*, C*, int, int)> vv_i,
                   std::function<qrxsStatus(const C*, C, C*, int, int)> vc,
                   std::function<qrxsStatus(C, C*, int, int)> vc_i,
                   std::function<i128(P, P)> exact_vv, std::function<i128(P, P)> exact_vc) {
    // exact_vv(1, 0) is 1 for addition and -1 for the reversed difference, so the two groups get
    // different data: seeds 7 and 6 for 16-bit parts.
    Values<P> gen(uint32_t(sizeof(P) * 3 + (exact_vv(1, 0) == 1)));
    Arena aa(8192), ab(8192), ad(8192);
    size_t round = 0;
    std::vector<size_t> lens;
    for (size_t n = 1; n <= 40; ++n) lens.push_back(n);
    for (size_t n : {150, 333}) lens.push_back(n);  // past the destination alignment step
    for (int sf : scale_factors()) {
        for (size_t n : lens) {
            ++round;
            // The factors 1, 3 and 5 vary the alignments relative to each other: round 7 places
            // the buffers at offsets 7, 21 and 3.
            C* a = aa.place<C>(n, round % 32);
            C* b = ab.place<C>(n, (round * 3) % 32);
            C* d = ad.place<C>(n, (round * 5) % 32);
            for (size_t i = 0; i < n; ++i) put(a, i, C{gen(), gen()}), put(b, i, C{gen(), gen()});
            // The reversed constant forms have no two-vector counterpart and pass null here, which
            // skips the in-place vector call as well.
            if (vv) {
                ASSERT_EQ(vv(a, b, d, int(n), sf), qrxsSuccess);
                for (size_t i = 0; i < n; ++i) {
                    const C x = get(a, i), y = get(b, i), r = get(d, i);
                    ASSERT_EQ(r.re, arith_test::rule<P>(exact_vv(x.re, y.re), sf)) << sf << " " << n;
                    ASSERT_EQ(r.im, arith_test::rule<P>(exact_vv(x.im, y.im), sf)) << sf << " " << n;
                }
                ASSERT_TRUE(ad.intact());
                // This overwrites b with results, so from here on b holds the scaled sums or
                // differences and is the input of the constant forms below. The byte comparison
                // ties the in-place form to the output already checked in d.
                ASSERT_EQ(vv_i(a, b, int(n), sf), qrxsSuccess);
                ASSERT_EQ(std::memcmp(b, d, n * sizeof(C)), 0);
            }
            // The constant is taken from the random data, so it changes from round to round and
            // its two parts are independent.
            const C val = get(a, 0);
            ASSERT_EQ(vc(b, val, d, int(n), sf), qrxsSuccess);
            // These checks read b as the source, so they must finish before the in-place constant
            // call replaces it.
            for (size_t i = 0; i < n; ++i) {
                const C y = get(b, i), r = get(d, i);
                ASSERT_EQ(r.re, arith_test::rule<P>(exact_vc(y.re, val.re), sf)) << sf << " " << n << " " << i;
                ASSERT_EQ(r.im, arith_test::rule<P>(exact_vc(y.im, val.im), sf)) << sf << " " << n << " " << i;
            }
            ASSERT_TRUE(ad.intact());
            ASSERT_EQ(vc_i(val, b, int(n), sf), qrxsSuccess);
            ASSERT_EQ(std::memcmp(b, d, n * sizeof(C)), 0);
        }
    }
}

i128 add(i128 a, i128 b) { return a + b; }
// The operand order matters: the two-vector subtraction yields second minus first, the constant
// form element minus constant, and the reversed form constant minus element. Because the checker
// passes the element first, the last of these also uses b - a.
i128 sub_ba(i128 a, i128 b) { return b - a; }
i128 sub_ab(i128 a, i128 b) { return a - b; }

TEST(Complex16sc, AddSubAndConstantForms) {
    check_complex<qrxs16sc, int16_t>(qrxsAdd_16sc_Sfs, qrxsAdd_16sc_ISfs, qrxsAddC_16sc_Sfs,
                                     qrxsAddC_16sc_ISfs, add, add);
    check_complex<qrxs16sc, int16_t>(qrxsSub_16sc_Sfs, qrxsSub_16sc_ISfs, qrxsSubC_16sc_Sfs,
                                     qrxsSubC_16sc_ISfs, sub_ba, sub_ab);
    check_complex<qrxs16sc, int16_t>(nullptr, nullptr, qrxsSubCRev_16sc_Sfs, qrxsSubCRev_16sc_ISfs,
                                     sub_ba, sub_ba);
}

TEST(Complex32sc, AddSubAndConstantForms) {
    check_complex<qrxs32sc, int32_t>(qrxsAdd_32sc_Sfs, qrxsAdd_32sc_ISfs, qrxsAddC_32sc_Sfs,
                                     qrxsAddC_32sc_ISfs, add, add);
    check_complex<qrxs32sc, int32_t>(qrxsSub_32sc_Sfs, qrxsSub_32sc_ISfs, qrxsSubC_32sc_Sfs,
                                     qrxsSubC_32sc_ISfs, sub_ba, sub_ab);
    check_complex<qrxs32sc, int32_t>(nullptr, nullptr, qrxsSubCRev_32sc_Sfs, qrxsSubCRev_32sc_ISfs,
                                     sub_ba, sub_ba);
}

TEST(Complex, WorkedValues) {
    qrxs16sc v16{0, 0};
    // The parts are 1 / 2 = 0.5, a tie to the even 0, and 3 / 2 = 1.5, a tie to the even 2.
    EXPECT_EQ(qrxsAddC_16sc_ISfs(qrxs16sc{1, 3}, &v16, 1, 1), qrxsSuccess);
    EXPECT_EQ(v16.re, 0);
    EXPECT_EQ(v16.im, 2);
    qrxs32sc s32{INT32_MIN, INT32_MIN}, d32;
    // The real part is INT32_MAX - INT32_MIN = 2^32 - 1, just under 1 after division by 2^32, so
    // it rounds to 1. A difference taken in 32 bits would wrap to -1.
    EXPECT_EQ(qrxsSubCRev_32sc_Sfs(&s32, qrxs32sc{INT32_MAX, 0}, &d32, 1, 32), qrxsSuccess);
    EXPECT_EQ(d32.re, 1);
    EXPECT_EQ(d32.im, 0);  // exactly one half, to the even 0
}

// ---- 64-bit constant addition with rounding modes -------------------------------------------

// x / 2^s rounded by mode: 0 toward zero, 1 nearest even, 2 nearest away; from floor and
// remainder, independently of the library's arithmetic.
i128 div_mode(i128 x, int s, int mode) {
    const i128 p = i128(1) << s;
    // Integer division truncates toward zero, so negative values are negated and rounded up first.
    // For x = -7 and s = 1 this gives -((7 + 1) / 2) = -4, leaving r = 1.
    i128 q = x >= 0 ? x / p : -((-x + p - 1) / p);  // floor
    const i128 r = x - q * p;                          // 0 <= r < p
    const i128 twice = 2 * r;
    // The floor of a negative inexact quotient lies one step too far from zero: -3.5 has floor -4,
    // and adding 1 gives -3.
    if (mode == 0) return (x < 0 && r != 0) ? q + 1 : q;
    if (twice > p) return q + 1;
    if (twice < p) return q;
    // On a tie q and q + 1 are equally near, and the even one is taken: -3.5 has q = -4 and stays
    // there, 1.5 has q = 1 and becomes 2.
    if (mode == 1) return (q & 1) ? q + 1 : q;
    // Away from zero means up for positive values, but for negative ones the floor is already the
    // farther neighbour, so -3.5 stays at -4.
    return x >= 0 ? q + 1 : q;
}

// Expected result for one element. The sum is formed in 128 bits, so it cannot wrap. With sf <= 0
// nothing is divided, hence no rounding mode is needed and the common rule applies.
template <class T>
T addc64_ref(T s, T v, int sf, int mode) {
    const i128 x = i128(s) + v;
    if (sf <= 0) return arith_test::rule<T>(x, sf);
    // The sum's magnitude is below 2^65, so from 67 on the quotient is under one quarter and
    // rounds to 0 in all three modes. The early return also keeps huge shift counts out of
    // div_mode.
    if (sf >= 67) return 0;
    return qrxs_test::saturate<T>(div_mode(x, sf, mode));
}

template <class T>
void check_addc64(qrxsStatus (*f)(const T*, T, T*, uint32_t, int, int)) {
    Values<T> gen(uint32_t(sizeof(T) + std::is_signed_v<T>));
    Arena as(1024), ad(1024);
    size_t round = 0;
    // The last two modes lie outside 0..2; the call must still succeed and follow the mapping set
    // up further down.
    for (int mode : {0, 1, 2, 3, -1}) {
        for (int sf : scale_factors()) {
            for (size_t n : {1, 2, 3, 5, 8, 17}) {
                ++round;
                T* s = as.place<T>(n, round % 16);
                T* d = ad.place<T>(n, (round * 3) % 16);
                for (size_t i = 0; i < n; ++i) put(s, i, gen());
                // The source is left unchanged by the call, so the same elements are reused for
                // each constant. The type's extremes drive the sum to its limits.
                for (T val : {T(0), gen(), std::numeric_limits<T>::min(), std::numeric_limits<T>::max()}) {
                    ASSERT_EQ(f(s, val, d, uint32_t(n), sf, mode), qrxsSuccess);
                    // Other modes: nearest even at scale factor 1, away from zero above; the
                    // signed form writes 0 at 65 (only mode 2 gives -1 there).
                    int m = mode;
                    // At 65 the only signed sum that matters is INT64_MIN + INT64_MIN = -2^64,
                    // exactly -0.5. Nearest even gives 0 and away from zero gives -1, so the
                    // choice of m is visible in that single case.
                    if (mode != 0 && mode != 1 && mode != 2)
                        m = (sf == 1 || (std::is_signed_v<T> && sf == 65)) ? 1 : 2;
                    for (size_t i = 0; i < n; ++i)
                        ASSERT_EQ(get(d, i), addc64_ref<T>(get(s, i), val, sf, m))
                            << "mode " << mode << " sf " << sf << " src " << int64_t(get(s, i))
                            << " val " << int64_t(val);
                    ASSERT_TRUE(ad.intact());
                }
            }
        }
    }
}

TEST(AddC64, EveryModeAndScaleFactor) {
    check_addc64<int64_t>(qrxsAddC_64s_Sfs);
    check_addc64<uint64_t>(qrxsAddC_64u_Sfs);
}

TEST(AddC64, WorkedValues) {
    struct Row { int64_t src, val; int sf, mode; int64_t want; };
    // Traced rows: -1 + 193 = 192, and 192 / 128 = 1.5 is cut to 1; -7 / 2 = -3.5 gives -3, -4 and
    // -4 in modes 0, 1 and 2. With scale factor -1, 2^62 - 1 doubles to INT64_MAX - 1 and just
    // avoids saturation.
    const Row rows[] = {{-1, 193, 7, 0, 1},           {-79, -81, 5, 0, -5},
                        {-4535485464576, int64_t(1) << 41, 42, 1, -1}, {-17, 41, 4, 2, 2},
                        {-3, -4, 1, 0, -3},           {-3, -4, 1, 1, -4},
                        {-3, -4, 1, 2, -4},           {-1, int64_t(1) << 62, 1, 2, int64_t(1) << 61},
                        {INT64_MIN, INT64_MIN, 65, 2, -1}, {INT64_MIN, INT64_MIN, 65, 1, 0},
                        {int64_t(1) << 62, -1, -1, 0, INT64_MAX - 1}, {1, 0, -62, 0, int64_t(1) << 62},
                        {-1, 0, -63, 0, INT64_MIN},   {0, 1, -63, 0, INT64_MAX},
                        {17, 7, 5, 3, 1}};            // 24 / 32 = 0.75; mode 3 rounds as mode 2
    for (const Row& r : rows) {
        // The starting value differs from every expected result, so an output that was not written
        // is noticed.
        int64_t d = 12345;
        ASSERT_EQ(qrxsAddC_64s_Sfs(&r.src, r.val, &d, 1, r.sf, r.mode), qrxsSuccess);
        EXPECT_EQ(d, r.want) << r.src << " + " << r.val << " sf " << r.sf << " mode " << r.mode;
    }
    int64_t tie_src = 16, tie_d;  // 16 / 32: a tie that mode 3 rounds away from zero
    EXPECT_EQ(qrxsAddC_64s_Sfs(&tie_src, 0, &tie_d, 1, 5, 3), qrxsSuccess);
    EXPECT_EQ(tie_d, 1);
    uint64_t u = UINT64_MAX, du = 0;
    // The sum is 2^64, which a 64-bit addition would wrap to 0. Saturation has to see the carry,
    // both when doubling and at scale factor 0.
    EXPECT_EQ(qrxsAddC_64u_Sfs(&u, 1, &du, 1, -1, 0), qrxsSuccess);
    EXPECT_EQ(du, UINT64_MAX);
    EXPECT_EQ(qrxsAddC_64u_Sfs(&u, 1, &du, 1, 0, 0), qrxsSuccess);
    EXPECT_EQ(du, UINT64_MAX);
    // A rounding mode outside 0..2 still writes the result (the tie 2^63 / 2^64 goes up).
    uint64_t half = uint64_t(1) << 63, dh = 77;
    EXPECT_EQ(qrxsAddC_64u_Sfs(&half, 0, &dh, 1, 64, 7), qrxsSuccess);
    EXPECT_EQ(dh, 1u);
    // The same tie under nearest even goes to 0, which also shows that the 1 above came from the
    // unlisted mode.
    EXPECT_EQ(qrxsAddC_64u_Sfs(&half, 0, &dh, 1, 64, 1), qrxsSuccess);
    EXPECT_EQ(dh, 0u);
}

// ---- accumulated products -----------------------------------------------------------------

template <class S, class D>
void check_addproduct(qrxsStatus (*f)(const S*, const S*, D*, int, int),
                      std::function<D(S, S, D, int)> want, const std::vector<int>& sfs) {
    Values<S> gs(uint32_t(sizeof(S) * 11 + sizeof(D)));
    Values<D> gd(uint32_t(sizeof(D) * 13));
    Arena aa(4096), ab(4096), ac(4096), ref(4096);
    size_t round = 0;
    for (int sf : sfs) {
        for (size_t n = 1; n <= 70; ++n) {
            ++round;
            S* a = aa.place<S>(n, round % 32);
            S* b = ab.place<S>(n, (round * 3) % 32);
            D* c = ac.place<D>(n, (round * 5) % 32);
            // The accumulator is both input and output, so its starting values are kept here for
            // computing the expected results after the call.
            std::vector<D> c0(n);
            for (size_t i = 0; i < n; ++i) put(a, i, gs()), put(b, i, gs()), put(c, i, c0[i] = gd());
            ASSERT_EQ(f(a, b, c, int(n), sf), qrxsSuccess);
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(get(c, i), want(get(a, i), get(b, i), c0[i], sf))
                    << "sf " << sf << " n " << n << " i " << i << " a " << int64_t(get(a, i))
                    << " b " << int64_t(get(b, i)) << " c " << int64_t(c0[i]);
            ASSERT_TRUE(ac.intact());
        }
    }
}

TEST(AddProduct, Integer16sFollowsTheRule) {
    // The exact product sum is scaled before saturation. With a 32-bit accumulator it can reach
    // 2^30 + 2^31 - 1, beyond int32_t, so an intermediate that wraps or saturates before scaling
    // would fail.
    std::vector<int> sfs;
    for (int i = -34; i <= 34; ++i) sfs.push_back(i);
    for (int i : {INT32_MIN, INT32_MAX}) sfs.push_back(i);
    check_addproduct<int16_t, int16_t>(qrxsAddProduct_16s_Sfs, [](int16_t a, int16_t b, int16_t c, int sf) {
        return arith_test::rule<int16_t>(i128(a) * b + c, sf);
    }, sfs);
    check_addproduct<int16_t, int32_t>(qrxsAddProduct_16s32s_Sfs, [](int16_t a, int16_t b, int32_t c, int sf) {
        return arith_test::rule<int32_t>(i128(a) * b + c, sf);
    }, sfs);
}

// The 32s form rounds the accumulated value once to double precision (one fused multiply-
// add), then scales; below scale factor 23 that equals the exact rule.
int32_t addproduct32s_model(int32_t a, int32_t b, int32_t c, int sf) {
    const i128 exact = i128(a) * b + c;
    // At -31 and below, any nonzero integer sum reaches an end of the int32_t range, so the exact
    // rule describes the result without floating point.
    if (sf == 0 || sf <= -31) return arith_test::rule<int32_t>(exact, sf);
    // The sum's magnitude is at most 2^62 + 2^31, little more than a quarter of 2^64, so it rounds
    // to 0.
    if (sf >= 64) return 0;
    const double y = std::fma(double(a), double(b), double(c));
    const double z = std::ldexp(y, -sf);
    // The limits are tested before the conversion, because converting a double outside the int32_t
    // range is undefined.
    if (z >= 2147483647.0) return INT32_MAX;
    if (z <= -2147483648.0) return INT32_MIN;
    return int32_t(std::nearbyint(z));
}

TEST(AddProduct, Integer32sInDoublePrecision) {
    std::vector<int> sfs;
    for (int i = -34; i <= 66; ++i) sfs.push_back(i);
    for (int i : {INT32_MIN, INT32_MAX}) sfs.push_back(i);
    check_addproduct<int32_t, int32_t>(qrxsAddProduct_32s_Sfs, addproduct32s_model, sfs);
    // Up to scale factor 22, a result that does not saturate comes from a sum of magnitude at most
    // about 2^53, which double holds exactly. The fused result then matches the exact rule, and
    // this second run checks that without the model.
    check_addproduct<int32_t, int32_t>(qrxsAddProduct_32s_Sfs, [](int32_t a, int32_t b, int32_t c, int sf) {
        return arith_test::rule<int32_t>(i128(a) * b + c, sf);
    }, {-31, -30, -1, 0, 1, 2, 21, 22});
}

TEST(AddProduct, IntegerWorkedValues) {
    int16_t m = -32768, z = 0;
    int16_t acc16 = 1;
    // The product is 2^30, so with the accumulator the value is (2^30 + 1) / 2^31, just over one
    // half, and rounds to 1.
    EXPECT_EQ(qrxsAddProduct_16s_Sfs(&m, &m, &acc16, 1, 31), qrxsSuccess);
    EXPECT_EQ(acc16, 1);
    acc16 = 0;
    EXPECT_EQ(qrxsAddProduct_16s_Sfs(&m, &m, &acc16, 1, 31), qrxsSuccess);
    EXPECT_EQ(acc16, 0);  // the tie 0.5
    int32_t acc = INT32_MAX;
    // (2^30 + 2^31 - 1) / 2^32 is just under 0.75 and rounds to 1; a 32-bit sum would have wrapped
    // to a negative value.
    EXPECT_EQ(qrxsAddProduct_16s32s_Sfs(&m, &m, &acc, 1, 32), qrxsSuccess);
    EXPECT_EQ(acc, 1);
    acc = 1;
    EXPECT_EQ(qrxsAddProduct_16s32s_Sfs(&z, &z, &acc, 1, 32), qrxsSuccess);
    EXPECT_EQ(acc, 0);
    int32_t big = 65536, acc32 = 0;
    EXPECT_EQ(qrxsAddProduct_32s_Sfs(&big, &big, &acc32, 1, 0), qrxsSuccess);
    EXPECT_EQ(acc32, INT32_MAX);
    int32_t mn = INT32_MIN;
    acc32 = 0;
    EXPECT_EQ(qrxsAddProduct_32s_Sfs(&mn, &mn, &acc32, 1, 62), qrxsSuccess);
    EXPECT_EQ(acc32, 1);
    acc32 = INT32_MAX;  // x = 2^62 + 2^31 - 1 > 2^62 in double precision: 1 at scale factor 63
    EXPECT_EQ(qrxsAddProduct_32s_Sfs(&mn, &mn, &acc32, 1, 63), qrxsSuccess);
    EXPECT_EQ(acc32, 1);
    int32_t a30 = 1 << 30, bmax = INT32_MAX;
    // The product is 2^61 - 2^30, and the accumulator brings it to 2^61 + 1. Doubles just above
    // 2^61 are 512 apart, so the 1 is lost and the tie goes to 0, where the exact rule would give
    // 1.
    acc32 = (1 << 30) + 1;  // exact sum 2^61 + 1 rounds to 2^61: exactly one half at 62
    EXPECT_EQ(qrxsAddProduct_32s_Sfs(&a30, &bmax, &acc32, 1, 62), qrxsSuccess);
    EXPECT_EQ(acc32, 0);
}

TEST(AddProduct, Scaled32sRoundsToNearestAndRestoresTheCallersMode) {
    // The low six bits of MXCSR are sticky exception flags that arithmetic may set, so they are
    // masked out here and in the comparison after the call.
    const uint32_t base = qrxs_test::get_mxcsr() & ~0x3Fu;
    // These are the four settings of the rounding-control bits: nearest, down, up and toward zero.
    for (uint32_t rc : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
        qrxs_test::ScopedMxcsr mode((base & ~0x6000u) | rc);
        // The zero factors leave c / 2 as the value, and the odd entries make every element a tie:
        // 3 gives 1.5 and then 2, 5 gives 2.5 and then 2. Directed rounding would differ, so the
        // same expected list for all four modes shows the caller's mode is not used.
        int32_t a[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0}, c[9] = {3, 5, 1, -3, -5, 7, 9, 11, 13};
        const uint32_t before = qrxs_test::get_mxcsr();
        ASSERT_EQ(qrxsAddProduct_32s_Sfs(a, a, c, 9, 1), qrxsSuccess);
        EXPECT_EQ(qrxs_test::get_mxcsr() & ~0x3Fu, before & ~0x3Fu) << rc;  // flags may be raised
        const int32_t want[9] = {2, 2, 0, -2, -2, 4, 4, 6, 6};
        for (int i = 0; i < 9; ++i) EXPECT_EQ(c[i], want[i]) << "rc " << rc << " i " << i;
    }
}

}  // namespace
