// The scalar power routine of the special lanes: the special-value table with its statuses,
// the integer class of the exponent, NaN payloads, the early results and the scaling at the
// ends of the range, and accuracy against MPFR. The three names must agree bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "elementary/powc_special.h"
#include "elementary/scalar_tables.h"
#include "support/mpfr_ref.h"
#include "support/ulp.h"

namespace {

using namespace qrxs;
using qrxs_test::bits;
using qrxs_test::f64;

using PowSpecialFn = Status (*)(const double*, const double*, double*);
// The order must match kNameText, which labels failures by the same index. Entry 0 is the one the
// other two are compared with.
constexpr PowSpecialFn kNames[] = {ownsVecPowCSpecial_64f_Std, ownsVecPowCSpecial_64f_High,
                                   ownsVecPowCSpecial_64f_Fast};
constexpr const char* kNameText[] = {"Std", "High", "Fast"};

struct Result {
    double value;
    Status status;
};

Result call(PowSpecialFn f, double x, double c) {
    // Both outputs start from recognisable filler, so a routine that failed to write its value or
    // its status would not pass by luck on a plausible leftover.
    Result r{f64(0x5555555555555555), Status(-100)};
    r.status = f(&x, &c, &r.value);
    return r;
}

// Runs the Std name and checks that the other two give the same bits and status.
Result power(double x, double c) {
    const Result r = call(kNames[0], x, c);
    for (int i = 1; i < 3; ++i) {
        const Result o = call(kNames[i], x, c);
        // Compared as bits, because the results include NaNs, which never compare equal, and zeros
        // whose sign matters.
        EXPECT_EQ(bits(o.value), bits(r.value)) << kNameText[i] << " x=" << x << " c=" << c;
        EXPECT_EQ(o.status, r.status) << kNameText[i] << " x=" << x << " c=" << c;
    }
    return r;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr uint64_t kPosInf = 0x7FF0000000000000, kNegInf = 0xFFF0000000000000;
constexpr uint64_t kPosZero = 0, kNegZero = 0x8000000000000000;
constexpr uint64_t kOne = 0x3FF0000000000000, kMinusOne = 0xBFF0000000000000;
// The NaN expected when the operation itself is invalid has the sign bit set and an empty payload.
// It differs from kQNaN below in the sign alone, so the tables can tell a NaN that was generated
// from one that was passed through.
constexpr uint64_t kDefaultNaN = 0xFFF8000000000000;
constexpr uint64_t kQNaN = 0x7FF8000000000000;

struct Case {
    double x, c;
    // Held as a bit pattern, so that a row can demand a particular zero or a particular NaN.
    uint64_t want;
    Status status;
};

void run_cases(const std::vector<Case>& cases) {
    for (const Case& k : cases) {
        // Going through power means that each row is checked for all three names, with the value
        // and status of the first one held against the row.
        const Result r = power(k.x, k.c);
        EXPECT_EQ(bits(r.value), k.want) << "x=" << k.x << " c=" << k.c << " got " << r.value;
        EXPECT_EQ(r.status, k.status) << "x=" << k.x << " c=" << k.c;
    }
}

TEST(PowCSpecial, SpecialValues) {
    const double nan = f64(kQNaN);
    // Only two situations warn here: a zero base with a negative exponent, -infinity included, and
    // a negative finite base with a finite non-integer exponent. Infinite bases and infinite
    // exponents on non-zero bases report Success. For a negative zero or infinite base the sign
    // survives only if the exponent is an odd integer: (-0)^-1 is -inf, while (-0)^-2 and
    // (-0)^-0.5 are +inf.
    run_cases({
        // c = +-0 and x = +1 give 1 before anything else, NaNs included.
        {nan, 0.0, kOne, Success},
        {nan, -0.0, kOne, Success},
        {-kInf, 0.0, kOne, Success},
        {1.0, nan, kOne, Success},
        {1.0, -kInf, kOne, Success},
        {nan, 2.0, kQNaN, Success},
        {2.0, nan, kQNaN, Success},
        {-1.0, nan, kQNaN, Success},
        {0.0, nan, kQNaN, Success},
        // Zero bases.
        {0.0, -1.0, kPosInf, WarnDomain},
        {-0.0, -1.0, kNegInf, WarnDomain},
        {-0.0, -2.0, kPosInf, WarnDomain},
        {-0.0, -0.5, kPosInf, WarnDomain},
        {0.0, -kInf, kPosInf, WarnDomain},
        {-0.0, -kInf, kPosInf, WarnDomain},
        {-0.0, 3.0, kNegZero, Success},
        {-0.0, 2.0, kPosZero, Success},
        {-0.0, 0.5, kPosZero, Success},
        {0.0, kInf, kPosZero, Success},
        {-0.0, 0x1p60, kPosZero, Success},
        // x = -1.
        {-1.0, kInf, kOne, Success},
        {-1.0, -kInf, kOne, Success},
        {-1.0, 3.0, kMinusOne, Success},
        {-1.0, -4.0, kOne, Success},
        {-1.0, 0.5, kDefaultNaN, WarnDomain},
        // Infinite exponents and bases.
        {0.5, kInf, kPosZero, Success},
        {0.5, -kInf, kPosInf, Success},
        {-0.5, kInf, kPosZero, Success},
        {-0.5, -kInf, kPosInf, Success},
        {2.0, kInf, kPosInf, Success},
        {2.0, -kInf, kPosZero, Success},
        {-2.0, kInf, kPosInf, Success},
        {-2.0, -kInf, kPosZero, Success},
        {0x1p-1074, kInf, kPosZero, Success},
        {0x1p-1074, -kInf, kPosInf, Success},
        {-kInf, 3.0, kNegInf, Success},
        {-kInf, 2.0, kPosInf, Success},
        {-kInf, 0.5, kPosInf, Success},
        {-kInf, -3.0, kNegZero, Success},
        {-kInf, -0.5, kPosZero, Success},
        {kInf, -2.0, kPosZero, Success},
        {kInf, 0x1p-1074, kPosInf, Success},
        {-kInf, kInf, kPosInf, Success},
        {-kInf, -kInf, kPosZero, Success},
        // Negative finite bases.
        {-2.0, 3.0, bits(-8.0), Success},
        {-2.0, 2.0, bits(4.0), Success},
        {-2.0, 0.5, kDefaultNaN, WarnDomain},
        {-0x1p-1074, 0.5, kDefaultNaN, WarnDomain},
        {-1e300, -1.5, kDefaultNaN, WarnDomain},
    });
}

// x = -1 shows the integer class of c directly: -1 odd, +1 even, NaN with WarnDomain otherwise.
TEST(PowCSpecial, IntegerClassOfTheExponent) {
    // The critical exponents sit where the spacing of doubles changes. Just below 2^52 it is 0.5,
    // so 2^52 - 0.5 is the largest non-integer; from 2^52 to 2^53 it is 1, so 2^52 + 1 is still
    // odd; from 2^53 on it is 2 or more, so every finite value is an even integer.
    const struct {
        double c;
        int cls;  // 0 not an integer, 1 odd, 2 even
    } cases[] = {
        {1.0, 1},           {-1.0, 1},          {2.0, 2},
        {3.0, 1},           {1.5, 0},           {0x1p-1074, 0},
        {0.999999999, 0},   {1.0 + 0x1p-52, 0}, {0x1p52 - 0.5, 0},
        {0x1p52 - 1, 1},    {0x1p52, 2},        {0x1p52 + 1, 1},
        {0x1p53 - 1, 1},    {-(0x1p53 - 1), 1}, {0x1p53, 2},
        {0x1p53 + 2, 2},    {1e300, 2},         {-0x1.fffffffffffffp1023, 2},
        {4503599627370495.5, 0},                {-12345.0, 1},
        {-12346.0, 2},
    };
    for (const auto& k : cases) {
        const Result r = power(-1.0, k.c);
        // A non-integer exponent has no real result for base -1, so class 0 expects the generated
        // NaN; the status check below expects the warning for the same class.
        const uint64_t want = k.cls == 0 ? kDefaultNaN : k.cls == 1 ? kMinusOne : kOne;
        EXPECT_EQ(bits(r.value), want) << "c=" << k.c;
        EXPECT_EQ(r.status, k.cls == 0 ? WarnDomain : Success) << "c=" << k.c;
    }
    // The same class decides the sign of a negative base's power.
    EXPECT_EQ(bits(power(-2.0, 0x1p52 + 1).value), kNegInf);
    // The magnitude 2^-(2^52 + 1) is far below the smallest subnormal, so the sign of the zero is
    // all that is left to show that the exponent was seen as odd.
    EXPECT_EQ(bits(power(-2.0, -(0x1p52 + 1)).value), kNegZero);
    EXPECT_EQ(bits(power(-0.5, 0x1p53).value), kPosZero);
}

TEST(PowCSpecial, NaNPayloads) {
    // The quiet bit is the top fraction bit. snan_x has it clear, and setting it turns
    // 0x7FF0000000000123 into 0x7FF8000000000123 with sign and payload kept.
    const double snan_x = f64(0x7FF0000000000123), qnan_c = f64(0xFFF8000000000456);
    const double snan_c = f64(0x7FF4000000000789);
    // x's payload when x is a NaN, quiet; otherwise c's.
    EXPECT_EQ(bits(power(snan_x, qnan_c).value), 0x7FF8000000000123u);
    EXPECT_EQ(bits(power(snan_x, 2.0).value), 0x7FF8000000000123u);
    // With NaNs in both arguments x wins, even though x is quiet here and c is signalling.
    EXPECT_EQ(bits(power(f64(0xFFF800000000ABCD), snan_c).value), 0xFFF800000000ABCDu);
    // The 4 in 0x7FF4 belongs to the payload, so adding the quiet bit gives 0x7FFC and not 0x7FF8.
    EXPECT_EQ(bits(power(-3.0, snan_c).value), 0x7FFC000000000789u);
    // An infinite base is not a NaN, so the exponent's payload is the one that comes back.
    EXPECT_EQ(bits(power(kInf, qnan_c).value), 0xFFF8000000000456u);
    EXPECT_EQ(power(snan_x, 2.0).status, Success);
}

// Overflow to infinity and underflow to zero both report Success, unlike the zero base with a
// negative exponent, which also gives infinity but warns.
TEST(PowCSpecial, ExactResultsAndEdgesOfTheRange) {
    // At the bottom of the range 2^-1075 lies halfway between 0 and 2^-1074 and ties to the even
    // neighbour, zero, whereas 2^-1074.5 is about 0.71 of the smallest subnormal and rounds up to
    // it. The base -(1 + 2^-52) with exponent 2^-20 guards an ordering: its magnitude would round
    // to 1, but the non-integer exponent must still give the NaN and the warning.
    run_cases({
        {0x1p-1074, 0.5, 0x1E60000000000000, Success},     // subnormal base: 2^-537
        {-0x1p-1074, -1.0, kNegInf, Success},             // 2^1074 overflows
        {0x1p-1073, -0.5, bits(0x1.6a09e667f3bcdp+536), Success},
        {2.0, 1023.5, 0x7FE6A09E667F3BCD, Success},       // 1.2711610061536464e308
        {2.0, 1024.0, kPosInf, Success},
        {-2.0, 1025.0, kNegInf, Success},
        {2.0, 1022.0, bits(0x1p1022), Success},
        {2.0, -1022.0, bits(0x1p-1022), Success},
        {2.0, -1023.0, bits(0x1p-1023), Success},
        {2.0, -1032.0, bits(0x1p-1032), Success},
        {2.0, -1033.0, bits(0x1p-1033), Success},
        {2.0, -1074.0, 1, Success},                        // 2^-1074
        {2.0, -1075.0, kPosZero, Success},                 // the tie rounds to even
        {2.0, -1074.5, 1, Success},
        {-2.0, -1077.0, kNegZero, Success},
        {-2.0, -1073.0, 0x8000000000000002, Success},
        {0.5, 1074.0, 1, Success},
        {1e-300, 3.5, kPosZero, Success},
        {1e300, -3.5, kPosZero, Success},
        {-1e-300, -3.0, kNegInf, Success},
        // |c*S| >= 2^11 and |c*S| < 2^-60 are decided early.
        {2.0, 2048.0, kPosInf, Success},
        {2.0, -2048.0, kPosZero, Success},
        {0.5, 2048.0, kPosZero, Success},
        {-2.0, 2049.0, kNegInf, Success},
        {-2.0, -2049.0, kNegZero, Success},
        {-0.5, 2049.0, kNegZero, Success},
        {1.0 + 0x1p-52, 0x1p1017, kPosInf, Success},
        {1.0 - 0x1p-53, -0x1p1023, kPosInf, Success},
        {1.0 + 0x1p-52, 0x1p-20, kOne, Success},
        {1.0 - 0x1p-53, -0x1p-1074, kOne, Success},
        {-(1.0 + 0x1p-52), 0x1p-20, kDefaultNaN, WarnDomain},
        // ... and the full path otherwise.
        {1.0 + 0x1p-52, 1.0, 0x3FF0000000000001, Success},
        {1.0 - 0x1p-53, 1.0, 0x3FEFFFFFFFFFFFFF, Success},
        {1.0 + 0x1p-52, 0x1p52, bits(2.718281828459045), Success},
        {-2.0, -1.0, bits(-0.5), Success},
        {-3.0, 3.0, bits(-27.0), Success},
        {10.0, 22.0, bits(1e22), Success},
        {-10.0, -3.0, bits(-0.001), Success},
        {4.0, 0.5, bits(2.0), Success},
        {4.0, -1.5, bits(0.125), Success},
    });
}

// The checked-in tables against the rows they are known by.
TEST(PowCSpecial, TableRows) {
    // Each row names a table, an index and the exact bits of the three columns. The indices run up
    // to 32 in the first two tables and up to 128 in the third, so those must hold at least 33, 33
    // and 129 rows.
    struct Row {
        const PowCSpecialRow* table;
        int index;
        uint64_t r, lhi, llo;
    } rows[] = {
        {ownsVecPowCSpecialTable1, 0, kOne, 0, 0},
        {ownsVecPowCSpecialTable1, 1, 0x3FEF07C000000000, 0x3FA6BB01A01F0000, 0x3D3C995E7439DB71},
        {ownsVecPowCSpecialTable1, 16, 0x3FE5554000000000, 0xBFDA8F9D1C354000, 0xBD4604F54F4F9854},
        {ownsVecPowCSpecialTable1, 32, bits(0.5), 0, 0},
        {ownsVecPowCSpecialTable2, 0, kOne, 0, 0},
        {ownsVecPowCSpecialTable2, 1, 0x3FEFF00000000000, 0x3F671B0EA4280000, 0x3D497F689876EF47},
        {ownsVecPowCSpecialTable2, 15, 0x3FF0454000000000, 0xBF98C49331230000, 0xBD49AD075EFCABFA},
        {ownsVecPowCSpecialTable2, 32, kOne, 0, 0},
        {ownsVecPowCSpecialTable3, 0, 0x3FF7154740000000, 0, 0},
        {ownsVecPowCSpecialTable3, 1, 0x3FF7151900000000, 0x3F07201750000000, 0x3D099925641F4F36},
        {ownsVecPowCSpecialTable3, 64, 0x3FF71B0E00000000, 0xBF57181C89400000, 0xBD46A4555AF7807F},
        {ownsVecPowCSpecialTable3, 128, 0x3FF7154740000000, 0, 0},
    };
    for (const Row& w : rows) {
        const PowCSpecialRow& t = w.table[w.index];
        // Compared as bits, so a sign change on a zero or a difference in the last place counts as
        // a mismatch.
        EXPECT_EQ(bits(t.r), w.r) << w.index;
        EXPECT_EQ(bits(t.lhi), w.lhi) << w.index;
        EXPECT_EQ(bits(t.llo), w.llo) << w.index;
    }
    EXPECT_EQ(bits(ownsVecPowCExp2Table_64f[0][0]), kOne);
    EXPECT_EQ(bits(ownsVecPowCExp2Table_64f[0][1]), 0u);
    EXPECT_EQ(bits(ownsVecPowCExp2Table_64f[1][0]), 0x3FF0163DA9FB3335u);
    EXPECT_EQ(bits(ownsVecPowCExp2Table_64f[1][1]), 0x3C9B61299AB8CDB7u);
}

// ---- accuracy --------------------------------------------------------------------------------

struct Sample {
    // Parallel vectors: x[i] is raised to c[i], so they must be filled together and stay equally
    // long.
    std::vector<double> x, c;
};

// Bases log-uniform over [2^lo, 2^hi) with exponents that keep |c*log2 x| below `reach`,
// negative bases with integer exponents.
Sample general_sample(int lo, int hi, double reach, int n, unsigned seed) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> ex(lo, hi), u(-1, 1);
    Sample s;
    for (int i = 0; i < n; ++i) {
        // Drawing the exponent uniformly gives each power of two the same share. A uniform draw of
        // x itself would put nearly all bases next to the upper limit.
        const double x = std::exp2(ex(g));
        const double l = std::fabs(std::log2(x));
        // Dividing by |log2 x| aims the result's exponent at u * reach: for x = 4, reach 700 and u
        // = 0.5, c is 175 and the result 2^350. For x = 1 the logarithm is zero, and the fallback
        // divisor 1 keeps c finite.
        double c = u(g) * reach / (l > 1e-300 ? l : 1);
        // Each fourth sample gets a negative base below, and such a power is real only for an
        // integer exponent, so c is rounded first.
        if (i % 4 == 3) c = std::nearbyint(c);
        s.x.push_back(i % 4 == 3 ? -x : x);
        s.c.push_back(c);
    }
    return s;
}

// Adapts the pointer interface to a plain two-argument function for the ulp report and drops the
// status. Measuring one name is enough as long as the other two match it bit for bit, which the
// tests built on power check.
double pow_std(double x, double c) { return call(kNames[0], x, c).value; }

TEST(PowCSpecial, AccuracyOfTheGeneralPath) {
    struct Range {
        const char* what;
        Sample s;
        double max_ulp;
    };
    // The first two samples are generated in place; the last three start empty and the loops below
    // fill them by index, so the order of the entries matters. The bound of 0.51 leaves 0.01 ulp
    // over the 0.5 of perfect rounding.
    Range ranges[] = {
        {"moderate bases and results", general_sample(-60, 60, 700, 20000, 1), 0.51},
        {"every base, results up to the limits", general_sample(-1074, 1024, 1020, 20000, 2), 0.51},
        {"bases next to 1", {}, 0.51},
        {"results in the subnormal range", {}, 0.51},
        {"results next to overflow", {}, 0.51},
    };
    std::mt19937_64 g(3);
    std::uniform_real_distribution<double> u(0, 1);
    for (int i = 0; i < 8000; ++i) {
        // x = 1 + k ulps with exponents up to 2^63: the product stays finite.
        const int64_t k = int64_t(u(g) * 2e6) - 1000000;
        // Doubles are spaced 2^-52 above 1 and 2^-53 below it, hence the two step sizes. The k + 1
        // skips x = 1 itself, whose logarithm would be a zero divisor in the next statement: k = 0
        // gives 1 + 2^-52 and k = -1 gives 1 - 2^-53.
        const double x = k >= 0 ? 1.0 + double(k + 1) * 0x1p-52 : 1.0 + double(k) * 0x1p-53;
        ranges[2].s.x.push_back(x);
        // The product c * log2 x falls within +-700 however close x is to 1, so the exponents
        // become huge while the results stay normal numbers.
        ranges[2].s.c.push_back((u(g) - 0.5) * 1400 / std::fabs(std::log2(x)));
    }
    for (int i = 0; i < 8000; ++i) {
        const double x = std::exp2((u(g) - 0.5) * 200);
        // The target runs from -1022 down to -1076, so the deepest results fall below half of the
        // smallest subnormal and round to zero.
        const double target = -1022 - u(g) * 54;  // log2 of a subnormal result
        ranges[3].s.x.push_back(i & 1 ? x : 2.0);
        // Solving x^c = 2^target for c. Odd samples use the random base and even ones the base 2,
        // for which the logarithm is exactly 1 and c equals the target.
        ranges[3].s.c.push_back(target / std::log2(i & 1 ? x : 2.0));
        ranges[4].s.x.push_back(i & 1 ? x : 10.0);
        // The wanted exponent lies in [1023, 1024), the last binade before overflow. For base 10
        // this puts c between about 307.95 and 308.25.
        ranges[4].s.c.push_back((1023 + u(g)) / std::log2(i & 1 ? x : 10.0));
    }
    for (const Range& r : ranges) {
        const auto rep = qrxs_test::ulp_report_64f(r.s.x, r.s.c, pow_std, mpfr_pow);
        EXPECT_LE(rep.max_ulp, r.max_ulp) << r.what << ": " << rep;
    }
}

TEST(PowCSpecial, SubnormalBasesAndTheThreeNamesAgree) {
    std::mt19937_64 g(4);
    std::uniform_int_distribution<uint64_t> frac(1, 0x000FFFFFFFFFFFFF);
    std::uniform_real_distribution<double> u(-1, 1);
    Sample s;
    for (int i = 0; i < 4000; ++i) {
        // The shift cycles through 0 to 51 and strips leading bits, so the bases spread over the
        // whole subnormal range and do not cluster near its top.
        const double x = f64(frac(g) >> (i % 52));
        s.x.push_back(i & 1 ? x : -x);
        // Odd samples have a positive base and a fractional exponent within +-0.95. Even ones have
        // a negative base, so c must be an integer; with |log2 x| of at least 1022 the quotient
        // stays below 1 in magnitude and rounds to -1, 0 or 1.
        s.c.push_back(i & 1 ? u(g) * 0.95 : std::nearbyint(u(g) * 0.95 * 1074 / -std::log2(x)));
    }
    const auto rep = qrxs_test::ulp_report_64f(s.x, s.c, pow_std, mpfr_pow);
    EXPECT_LE(rep.max_ulp, 0.51) << rep;
    // Called only for the comparisons inside power, which hold the other two names against the
    // first; the result itself is not needed.
    for (size_t i = 0; i < s.x.size(); ++i) (void)power(s.x[i], s.c[i]);
}

}  // namespace
