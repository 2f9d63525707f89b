// The integer addition and subtraction functions against an exact 128-bit reference of the
// scale-factor rule: every length 1..70 at shifting alignments against a guard page, the
// scale factors from far below to far above each type's width, in place equal to out of place.
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "arith/addsub.h"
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

// Longest vector of the exhaustive length run; the arena sizes below are scaled from it as well.
constexpr size_t kMaxLen = 70;

// Scale factors worth running every length for: each case's bounds and their neighbours.
std::vector<int> main_scale_factors() {
    // Returns 78 factors: 68 from the unbroken run and 10 outliers.
    std::vector<int> s;
    for (int i = -33; i <= 34; ++i) s.push_back(i);
    // The values around 64 matter to 64-bit elements, whose exact sum needs 65 bits. INT32_MIN has
    // no int negation, so a function that simply computed -sf for the upscaling case would
    // overflow here.
    for (int i : {-64, -63, -62, 62, 63, 64, 65, 66, INT32_MIN, INT32_MAX}) s.push_back(i);
    return s;
}

// Lengths 1..70, then lengths around the 256-byte alignment threshold of the loops.
std::vector<size_t> lengths(size_t esize) {
    // Returns 75 entries for every element size; the alignment stepping in check_binary builds on
    // that count.
    std::vector<size_t> n;
    for (size_t i = 1; i <= kMaxLen; ++i) n.push_back(i);
    // Turns a byte count into an element count that straddles 256 bytes. For 2-byte elements this
    // gives 128, 129, 129, 161 and 257, so 256 bytes is followed by 258; the repeated entry only
    // costs another round with new data.
    for (size_t b : {size_t(255), size_t(256), size_t(257), size_t(320), size_t(513)}) n.push_back(b / esize + 1);
    return n;
}

// A two-operand form: out(a, b, dst, len, sf) or in(a, srcDst, len, sf) must give
// want(a[i], b[i], sf) in every element, with b the in-place vector.
template <class T, class R = T>
struct Binary {
    std::function<qrxsStatus(const T*, const T*, R*, int, int)> out;
    std::function<qrxsStatus(const T*, R*, int, int)> in;  // may be empty; needs R == T
    // Reference result, taking the operands in the same order as out: src1, src2, then the scale
    // factor.
    std::function<R(T, T, int)> want;
};

// Runs out against want, then in against out, for every factor and length. The type_identity_t
// keeps the parameter out of template deduction, so callers name T (and R if it differs) and pass
// a braced list. A failed ASSERT returns from this helper only; the calling test goes on to its
// next type.
template <class T, class R = T>
void check_binary(const std::type_identity_t<Binary<T, R>>& f, uint32_t seed) {
    Values<T> gen(seed);
    Arena aa(kMaxLen * 64), ab(kMaxLen * 64), ad(kMaxLen * 64);
    size_t round = 0;
    for (int sf : main_scale_factors()) {
        // Lengths follow the destination element, so the widening forms cross 256 bytes on the
        // output side.
        for (size_t n : lengths(sizeof(R))) {
            // The multipliers 1, 3 and 7 are odd, so each buffer steps through all 32 offsets
            // while the offsets relative to each other keep changing. With 75 lengths per factor,
            // a given length moves on by 75 mod 32 = 11 at the next factor, and over 78 factors it
            // meets every offset.
            ++round;
            T* a = aa.place<T>(n, round % 32);
            T* b = ab.place<T>(n, (round * 3) % 32);
            R* d = ad.place<R>(n, (round * 7) % 32);
            // The comma operator fixes the order of the two gen() calls, so a seed reproduces the
            // same operands.
            for (size_t i = 0; i < n; ++i) put(a, i, gen()), put(b, i, gen());
            ASSERT_EQ(f.out(a, b, d, int(n), sf), qrxsSuccess);
            for (size_t i = 0; i < n; ++i)
                ASSERT_EQ(get(d, i), f.want(get(a, i), get(b, i), sf))
                    << "sf " << sf << " n " << n << " i " << i << " a " << int64_t(get(a, i))
                    << " b " << int64_t(get(b, i));
            ASSERT_TRUE(ad.intact()) << "sf " << sf << " n " << n;
            // With R different from T there is no in-place form, and passing b as the destination
            // would not compile, so the branch must be discarded at compile time.
            if constexpr (std::is_same_v<T, R>) {
                // A nullptr in the braced list becomes an empty std::function; calling it would
                // throw.
                if (f.in) {
                    // This must come last, because it overwrites b, which the comparison with want
                    // still reads. By now d has been verified and serves as the expected result.
                    ASSERT_EQ(f.in(a, b, int(n), sf), qrxsSuccess);
                    for (size_t i = 0; i < n; ++i) ASSERT_EQ(get(b, i), get(d, i)) << sf << " " << n;
                    ASSERT_TRUE(ab.intact());
                }
            }
        }
    }
}

// Widening one operand before the addition keeps the sum exact: two INT64_MAX values give 2^64 -
// 2, which no 64-bit type holds with its sign.
template <class T>
T sum_rule(T a, T b, int sf) { return arith_test::rule<T>(i128(a) + b, sf); }
// The difference stays signed for unsigned types too: a = 255, b = 0 reaches the rule as -255 and
// not as the wrapped byte 1.
template <class T>
T diff_rule(T a, T b, int sf) { return arith_test::rule<T>(i128(b) - a, sf); }  // src2 - src1

TEST(AddSfs, EveryTypeFollowsTheRule) {
    check_binary<uint8_t>({qrxsAdd_8u_Sfs, qrxsAdd_8u_ISfs, sum_rule<uint8_t>}, 1);
    check_binary<int16_t>({qrxsAdd_16s_Sfs, qrxsAdd_16s_ISfs, sum_rule<int16_t>}, 2);
    check_binary<uint16_t>({qrxsAdd_16u_Sfs, qrxsAdd_16u_ISfs, sum_rule<uint16_t>}, 3);
    check_binary<int32_t>({qrxsAdd_32s_Sfs, qrxsAdd_32s_ISfs, sum_rule<int32_t>}, 4);
    check_binary<int64_t>({qrxsAdd_64s_Sfs, nullptr, sum_rule<int64_t>}, 5);
}

TEST(SubSfs, EveryTypeFollowsTheRuleOnSrc2MinusSrc1) {
    check_binary<uint8_t>({qrxsSub_8u_Sfs, qrxsSub_8u_ISfs, diff_rule<uint8_t>}, 11);
    check_binary<int16_t>({qrxsSub_16s_Sfs, qrxsSub_16s_ISfs, diff_rule<int16_t>}, 12);
    check_binary<uint16_t>({qrxsSub_16u_Sfs, qrxsSub_16u_ISfs, diff_rule<uint16_t>}, 13);
    check_binary<int32_t>({qrxsSub_32s_Sfs, qrxsSub_32s_ISfs, diff_rule<int32_t>}, 14);
}

TEST(AddSub, UnscaledForms) {
    // These adapters fit functions without a scale factor to the signatures of Binary. The factor
    // from the loop is dropped, and at0 pins the reference to 0 to match, so the 78 passes differ
    // only in data and alignment.
    auto no_sf = [](auto f) { return [f](auto a, auto b, auto d, int n, int) { return f(a, b, d, n); }; };
    auto no_sf_i = [](auto f) { return [f](auto a, auto b, int n, int) { return f(a, b, n); }; };
    auto at0 = [](auto rule) { return [rule](auto a, auto b, int) { return rule(a, b, 0); }; };
    check_binary<int16_t>({no_sf(qrxsAdd_16s), no_sf_i(qrxsAdd_16s_I), at0(sum_rule<int16_t>)}, 21);
    check_binary<int16_t>({no_sf(qrxsSub_16s), no_sf_i(qrxsSub_16s_I), at0(diff_rule<int16_t>)}, 22);
    check_binary<uint16_t>({no_sf(qrxsAdd_16u), nullptr, at0(sum_rule<uint16_t>)}, 23);
    check_binary<uint32_t>({no_sf(qrxsAdd_32u), nullptr,
                            [](uint32_t a, uint32_t b, int) { return arith_test::rule<uint32_t>(i128(a) + b, 0); }},
                           24);
    // The largest sum, 255 + 255 = 510, fits in 16 bits, so the reference needs no saturation.
    check_binary<uint8_t, uint16_t>(
        {no_sf(qrxsAdd_8u16u), nullptr, [](uint8_t a, uint8_t b, int) { return uint16_t(a + b); }}, 25);
    // The sum is formed in int and lies within -65536..65534, which float represents exactly, so
    // comparing for equality is sound.
    check_binary<int16_t, float>(
        {no_sf(qrxsAdd_16s32f), nullptr, [](int16_t a, int16_t b, int) { return float(int(a) + b); }}, 26);
    check_binary<int16_t, float>(
        {no_sf(qrxsSub_16s32f), nullptr, [](int16_t a, int16_t b, int) { return float(int(b) - a); }}, 27);
}

// 8-bit operands: every pair at every scale factor that matters.
TEST(AddSub8u, EveryPairExhaustively) {
    std::vector<uint8_t> a(65536), b(65536), d(65536);
    // Index i encodes the pair: i = 0x0305 gives a = 5 and b = 3. The first 256 entries of a are
    // therefore 0..255 in order, which the constant forms below use as their source.
    for (int i = 0; i < 65536; ++i) a[i] = uint8_t(i), b[i] = uint8_t(i >> 8);
    std::vector<int> sfs;
    // The range runs past both ends of the interesting part. The largest sum, 510, still rounds to
    // 1 at factor 9 (510/512) but to 0 at 10, while at -8 a sum of 1 already becomes 256 and
    // saturates.
    for (int s = -10; s <= 12; ++s) sfs.push_back(s);
    sfs.push_back(INT32_MIN);
    sfs.push_back(INT32_MAX);
    for (int sf : sfs) {
        ASSERT_EQ(qrxsAdd_8u_Sfs(a.data(), b.data(), d.data(), 65536, sf), qrxsSuccess);
        for (int i = 0; i < 65536; ++i) ASSERT_EQ(d[i], sum_rule<uint8_t>(a[i], b[i], sf)) << sf << " " << i;
        ASSERT_EQ(qrxsSub_8u_Sfs(a.data(), b.data(), d.data(), 65536, sf), qrxsSuccess);
        for (int i = 0; i < 65536; ++i) ASSERT_EQ(d[i], diff_rule<uint8_t>(a[i], b[i], sf)) << sf << " " << i;
        for (int v = 0; v < 256; v += 1) {
            const uint8_t val = uint8_t(v);
            ASSERT_EQ(qrxsAddC_8u_Sfs(a.data(), val, d.data(), 256, sf), qrxsSuccess);
            // Here i equals a[i], and the int arithmetic cannot wrap, so the rule receives the
            // exact value.
            for (int i = 0; i < 256; ++i) ASSERT_EQ(d[i], arith_test::rule<uint8_t>(i + v, sf)) << sf << " " << v;
            ASSERT_EQ(qrxsSubC_8u_Sfs(a.data(), val, d.data(), 256, sf), qrxsSuccess);
            for (int i = 0; i < 256; ++i) ASSERT_EQ(d[i], arith_test::rule<uint8_t>(i - v, sf)) << sf << " " << v;
            ASSERT_EQ(qrxsSubCRev_8u_Sfs(a.data(), val, d.data(), 256, sf), qrxsSuccess);
            for (int i = 0; i < 256; ++i) ASSERT_EQ(d[i], arith_test::rule<uint8_t>(v - i, sf)) << sf << " " << v;
        }
    }
}

// ---- constant forms -----------------------------------------------------------------------

// out(src, val, dst, len, sf), in(val, srcDst, len, sf), want(src[i], val, sf).
template <class T>
struct WithConst {
    std::function<qrxsStatus(const T*, T, T*, int, int)> out;
    // Must be set, unlike the in member of Binary: check_const calls it without testing for an
    // empty function.
    std::function<qrxsStatus(T, T*, int, int)> in;
    std::function<T(T, T, int)> want;
};

// Counterpart of check_binary with one source vector and a scalar, which is held fixed over a
// whole run of lengths.
template <class T>
void check_const(const std::type_identity_t<WithConst<T>>& f, uint32_t seed) {
    Values<T> gen(seed);
    Arena as(kMaxLen * 64), ad(kMaxLen * 64);
    size_t round = 0;
    for (int sf : main_scale_factors()) {
        // The type's limits push sums and differences to their extremes; gen() adds one arbitrary
        // constant, drawn anew for each scale factor.
        for (T val : {T(0), T(1), std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), gen()}) {
            for (size_t n : lengths(sizeof(T))) {
                ++round;
                if (n > 20 && round % 3) continue;  // every length for some constants
                T* s = as.place<T>(n, round % 32);
                T* d = ad.place<T>(n, (round * 5) % 32);
                for (size_t i = 0; i < n; ++i) put(s, i, gen());
                ASSERT_EQ(f.out(s, val, d, int(n), sf), qrxsSuccess);
                for (size_t i = 0; i < n; ++i)
                    ASSERT_EQ(get(d, i), f.want(get(s, i), val, sf))
                        << "sf " << sf << " val " << int64_t(val) << " n " << n << " i " << i
                        << " src " << int64_t(get(s, i));
                ASSERT_TRUE(ad.intact());
                // Overwrites s, so it has to follow the comparison above, which computes its
                // reference from s.
                ASSERT_EQ(f.in(val, s, int(n), sf), qrxsSuccess);
                for (size_t i = 0; i < n; ++i) ASSERT_EQ(get(s, i), get(d, i)) << sf << " " << n;
                ASSERT_TRUE(as.intact());
            }
        }
    }
}

template <class T> T addc_rule(T s, T v, int sf) { return arith_test::rule<T>(i128(s) + v, sf); }
// Source minus constant, whereas the two-vector diff_rule subtracts its first operand from its
// second.
template <class T> T subc_rule(T s, T v, int sf) { return arith_test::rule<T>(i128(s) - v, sf); }
template <class T> T subcrev_rule(T s, T v, int sf) { return arith_test::rule<T>(i128(v) - s, sf); }

TEST(AddC, EveryTypeFollowsTheRule) {
    check_const<uint8_t>({qrxsAddC_8u_Sfs, qrxsAddC_8u_ISfs, addc_rule<uint8_t>}, 31);
    check_const<int16_t>({qrxsAddC_16s_Sfs, qrxsAddC_16s_ISfs, addc_rule<int16_t>}, 32);
    check_const<uint16_t>({qrxsAddC_16u_Sfs, qrxsAddC_16u_ISfs, addc_rule<uint16_t>}, 33);
    check_const<int32_t>({qrxsAddC_32s_Sfs, qrxsAddC_32s_ISfs, addc_rule<int32_t>}, 34);
    // The unscaled function exists here in place only. Since check_const needs an out function to
    // compare with, the scaled one at factor 0 fills that slot, and all three callables ignore the
    // loop's factor.
    check_const<int16_t>({[](const int16_t* s, int16_t v, int16_t* d, int n, int sf) {
                              (void)sf;
                              return qrxsAddC_16s_Sfs(s, v, d, n, 0);
                          },
                          [](int16_t v, int16_t* sd, int n, int) { return qrxsAddC_16s_I(v, sd, n); },
                          [](int16_t s, int16_t v, int) { return addc_rule<int16_t>(s, v, 0); }},
                         35);
}

TEST(SubC, EveryTypeFollowsTheRule) {
    check_const<uint8_t>({qrxsSubC_8u_Sfs, qrxsSubC_8u_ISfs, subc_rule<uint8_t>}, 41);
    check_const<int16_t>({qrxsSubC_16s_Sfs, qrxsSubC_16s_ISfs, subc_rule<int16_t>}, 42);
    check_const<uint16_t>({qrxsSubC_16u_Sfs, qrxsSubC_16u_ISfs, subc_rule<uint16_t>}, 43);
    check_const<int32_t>({qrxsSubC_32s_Sfs, qrxsSubC_32s_ISfs, subc_rule<int32_t>}, 44);
}

TEST(SubCRev, EveryTypeFollowsTheRule) {
    check_const<uint8_t>({qrxsSubCRev_8u_Sfs, qrxsSubCRev_8u_ISfs, subcrev_rule<uint8_t>}, 51);
    check_const<int16_t>({qrxsSubCRev_16s_Sfs, qrxsSubCRev_16s_ISfs, subcrev_rule<int16_t>}, 52);
    check_const<uint16_t>({qrxsSubCRev_16u_Sfs, qrxsSubCRev_16u_ISfs, subcrev_rule<uint16_t>}, 53);
    check_const<int32_t>({qrxsSubCRev_32s_Sfs, qrxsSubCRev_32s_ISfs, subcrev_rule<int32_t>}, 54);
}

}  // namespace

namespace {

// A few worked values, each through one element at the front of a longer vector so that
// they also pass the block loops.
template <class T, class F>
T one(F f, T a, T b, int sf) {
    T va[40], vb[40], vd[40];
    for (int i = 0; i < 40; ++i) va[i] = a, vb[i] = b;
    EXPECT_EQ(f(va, vb, vd, 40, sf), qrxsSuccess);
    // Equal inputs must give equal outputs at every position, whichever part of a loop handles
    // them. EXPECT is used because ASSERT cannot appear in a function that returns a value.
    for (int i = 1; i < 40; ++i) EXPECT_EQ(vd[i], vd[0]);
    return vd[0];
}

TEST(WorkedValues, TwoVectorForms) {
    EXPECT_EQ(one<int16_t>(qrxsAdd_16s_Sfs, -32768, -32768, 16), -1);
    EXPECT_EQ(one<int16_t>(qrxsAdd_16s_Sfs, 32767, 32767, 16), 1);
    // An exact half goes to the even neighbour: 32768/65536 = 0.5 gives 0, and one more in the sum
    // tips the next case to 1.
    EXPECT_EQ(one<int16_t>(qrxsAdd_16s_Sfs, 16384, 16384, 16), 0);
    EXPECT_EQ(one<int16_t>(qrxsAdd_16s_Sfs, 16384, 16385, 16), 1);
    EXPECT_EQ(one<int16_t>(qrxsAdd_16s_Sfs, 1, 0, -15), 32767);
    EXPECT_EQ(one<int16_t>(qrxsAdd_16s_Sfs, -1, 0, -16), -32768);
    // Rounding comes before saturation: 65535/2 = 32767.5 rounds to 32768, which is then clamped
    // to 32767. The mirrored case below reaches -32768 without clamping.
    EXPECT_EQ(one<int16_t>(qrxsSub_16s_Sfs, -32768, 32767, 1), 32767);
    EXPECT_EQ(one<int16_t>(qrxsSub_16s_Sfs, 32767, -32768, 1), -32768);
    EXPECT_EQ(one<int16_t>(qrxsSub_16s_Sfs, 1, 0, 0), -1);
    EXPECT_EQ(one<uint8_t>(qrxsAdd_8u_Sfs, 255, 2, 9), 1);
    EXPECT_EQ(one<uint8_t>(qrxsAdd_8u_Sfs, 128, 128, 9), 0);
    EXPECT_EQ(one<uint8_t>(qrxsAdd_8u_Sfs, 1, 1, -7), 255);
    EXPECT_EQ(one<uint8_t>(qrxsSub_8u_Sfs, 0, 255, 1), 128);
    EXPECT_EQ(one<uint8_t>(qrxsSub_8u_Sfs, 0, 255, 8), 1);
    EXPECT_EQ(one<uint16_t>(qrxsAdd_16u_Sfs, 65535, 2, 17), 1);
    EXPECT_EQ(one<uint16_t>(qrxsAdd_16u_Sfs, 65535, 1, 17), 0);
    EXPECT_EQ(one<uint16_t>(qrxsSub_16u_Sfs, 0, 65535, 16), 1);
    EXPECT_EQ(one<int32_t>(qrxsAdd_32s_Sfs, INT32_MIN, INT32_MIN, 32), -1);
    EXPECT_EQ(one<int32_t>(qrxsAdd_32s_Sfs, INT32_MAX, 1, 32), 0);
    EXPECT_EQ(one<int32_t>(qrxsAdd_32s_Sfs, -1, 0, -31), INT32_MIN);
    EXPECT_EQ(one<int32_t>(qrxsSub_32s_Sfs, INT32_MIN, INT32_MAX, 1), INT32_MAX);
    // Ties again: 5/2 = 2.5 goes down to 2, while 6/4 = 1.5 in the 64-bit case below goes up to 2.
    EXPECT_EQ(one<int32_t>(qrxsSub_32s_Sfs, 0, 5, 1), 2);
    EXPECT_EQ(one<int32_t>(qrxsSub_32s_Sfs, 1, INT32_MIN, 0), INT32_MIN);
    EXPECT_EQ(one<int64_t>(qrxsAdd_64s_Sfs, 6, 0, 2), 2);
    EXPECT_EQ(one<int64_t>(qrxsAdd_64s_Sfs, INT64_MAX, INT64_MAX, 64), 1);
    EXPECT_EQ(one<int64_t>(qrxsAdd_64s_Sfs, int64_t(1) << 62, int64_t(1) << 62, 64), 0);
    // The sum is exactly 2^32 - 1, the largest value that fits without saturating.
    EXPECT_EQ(one<uint32_t>([](auto a, auto b, auto d, int n, int) { return qrxsAdd_32u(a, b, d, n); },
                            2147483648u, 2147483647u, 0), 4294967295u);
}

TEST(WorkedValues, ConstantForms) {
    // Lets one() drive the constant forms: its second operand fills a vector, and v[0] passes that
    // value on as the constant. The arguments below therefore read source, constant, factor.
    auto c = [](auto f) { return [f](auto s, auto v, auto d, int n, int sf) { return f(s, v[0], d, n, sf); }; };
    EXPECT_EQ(one<uint8_t>(c(qrxsAddC_8u_Sfs), 2, 255, 9), 1);
    EXPECT_EQ(one<uint8_t>(c(qrxsAddC_8u_Sfs), 1, 255, 9), 0);
    EXPECT_EQ(one<uint8_t>(c(qrxsAddC_8u_Sfs), 7, 1, -8), 255);
    EXPECT_EQ(one<int16_t>(c(qrxsAddC_16s_Sfs), -32768, -32768, 16), -1);
    EXPECT_EQ(one<uint16_t>(c(qrxsAddC_16u_Sfs), 0, 7, -16), 65535);
    EXPECT_EQ(one<int32_t>(c(qrxsAddC_32s_Sfs), -2, 0, -30), INT32_MIN);
    EXPECT_EQ(one<int16_t>(c(qrxsSubC_16s_Sfs), 0, -32768, 0), 32767);
    EXPECT_EQ(one<int16_t>(c(qrxsSubC_16s_Sfs), 32767, -32768, 16), 1);
    EXPECT_EQ(one<uint16_t>(c(qrxsSubC_16u_Sfs), 65535, 0, 1), 32768);
    EXPECT_EQ(one<uint16_t>(c(qrxsSubC_16u_Sfs), 8192, 0, -3), 65535);
    EXPECT_EQ(one<int32_t>(c(qrxsSubC_32s_Sfs), -3, 0, 1), -2);
    EXPECT_EQ(one<int32_t>(c(qrxsSubC_32s_Sfs), 0, INT32_MIN, 32), 0);
    EXPECT_EQ(one<uint8_t>(c(qrxsSubC_8u_Sfs), 6, 5, -8), 255);
    // 199/2 = 99.5 rounds up to the even 100, and 197/2 = 98.5 in the next case rounds down to the
    // even 98.
    EXPECT_EQ(one<uint8_t>(c(qrxsSubCRev_8u_Sfs), 1, 200, 1), 100);
    EXPECT_EQ(one<uint8_t>(c(qrxsSubCRev_8u_Sfs), 3, 200, 1), 98);
    EXPECT_EQ(one<int16_t>(c(qrxsSubCRev_16s_Sfs), -32768, 0, 0), 32767);
    EXPECT_EQ(one<uint16_t>(c(qrxsSubCRev_16u_Sfs), 140, 100, 0), 0);
    EXPECT_EQ(one<int32_t>(c(qrxsSubCRev_32s_Sfs), -3, 0, 1), 2);
    EXPECT_EQ(one<int32_t>(c(qrxsSubCRev_32s_Sfs), -1, 0, -31), INT32_MAX);
}

}  // namespace
