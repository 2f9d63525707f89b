// Thresholds of real vectors against scalar rules written from the definitions: the clamps by
// relation, the value replacements, the two-level form and the magnitude forms, each in place
// and out of place, with the levels, their neighbours and the specials among the elements.
#include "stats3_harness.h"

namespace {

using namespace stats3_test;

// Relation codes as the functions take them; RealValidation expects other codes to be refused.
constexpr int GT = 4, LT = 0;

template <class T>
using Oop = std::function<qrxsStatus(const T*, T*, int)>;
template <class T>
using Ip = std::function<qrxsStatus(T*, int)>;

template <class T>
std::vector<T> near(T l) {
    // The integer neighbours are computed in 64 bits and wrap when cast back: for -32768, l - 1
    // becomes 32767 and -l becomes -32768 again, so both ends of the range appear. For floats
    // nextafter gives the values one step away; next to infinity that is the largest finite
    // number.
    if constexpr (std::is_floating_point_v<T>) return {l, -l, std::nextafter(l, T(1e30)), std::nextafter(l, T(-1e30))};
    else return {l, T(int64_t(l) + 1), T(int64_t(l) - 1), T(-int64_t(l)), T(1 - int64_t(l)), T(-1 - int64_t(l))};
}

template <class T>
std::vector<T> int_levels() {
    using L = std::numeric_limits<T>;
    // The extreme levels make a clamp trivial: GT at the maximum or LT at the minimum changes
    // nothing, while GT at the minimum turns each element into the level.
    return {T(0), T(1), T(100), T(-5), L::min(), L::max(), T(L::max() - 1)};
}
template <class T>
std::vector<T> float_levels() {
    using L = std::numeric_limits<T>;
    // Both zeros are listed because they compare equal but differ in bits, and NaN because each
    // comparison with it is false. The smallest subnormal shows whether a kernel treats tiny
    // levels as zero.
    return {T(0), -T(0), T(0.75), T(-2.5), L::infinity(), L::quiet_NaN(), L::denorm_min()};
}

TEST(Threshold, ClampIntegers) {
    uint32_t seed = 100;
    for (int16_t l : int_levels<int16_t>()) {
        // GT caps from above and LT from below; an element equal to the level gives the same value
        // either way, so integers need no separate rules for ties.
        auto gt = [l](int16_t x) { return x > l ? l : x; };
        auto lt = [l](int16_t x) { return x < l ? l : x; };
        // The same rule is checked through the relation code here and through the GT_ and LT_
        // names further down, each sweep with a fresh seed.
        sweep1<int16_t>("16s GT", Gen<int16_t>(++seed, near(l)), gt,
                        [l](const int16_t* s, int16_t* d, int n) { return qrxsThreshold_16s(s, d, n, l, GT); },
                        [l](int16_t* s, int n) { return qrxsThreshold_16s_I(s, n, l, GT); });
        sweep1<int16_t>("16s LT", Gen<int16_t>(++seed, near(l)), lt,
                        [l](const int16_t* s, int16_t* d, int n) { return qrxsThreshold_16s(s, d, n, l, LT); },
                        [l](int16_t* s, int n) { return qrxsThreshold_16s_I(s, n, l, LT); });
        sweep1<int16_t>("GT_16s", Gen<int16_t>(++seed, near(l)), gt,
                        [l](const int16_t* s, int16_t* d, int n) { return qrxsThreshold_GT_16s(s, d, n, l); },
                        [l](int16_t* s, int n) { return qrxsThreshold_GT_16s_I(s, n, l); });
        sweep1<int16_t>("LT_16s", Gen<int16_t>(++seed, near(l)), lt,
                        [l](const int16_t* s, int16_t* d, int n) { return qrxsThreshold_LT_16s(s, d, n, l); },
                        [l](int16_t* s, int n) { return qrxsThreshold_LT_16s_I(s, n, l); });
    }
    // For 32-bit integers only the functions with a fixed relation are swept.
    for (int32_t l : int_levels<int32_t>()) {
        sweep1<int32_t>("GT_32s", Gen<int32_t>(++seed, near(l)), [l](int32_t x) { return x > l ? l : x; },
                        [l](const int32_t* s, int32_t* d, int n) { return qrxsThreshold_GT_32s(s, d, n, l); },
                        [l](int32_t* s, int n) { return qrxsThreshold_GT_32s_I(s, n, l); });
        sweep1<int32_t>("LT_32s", Gen<int32_t>(++seed, near(l)), [l](int32_t x) { return x < l ? l : x; },
                        [l](const int32_t* s, int32_t* d, int n) { return qrxsThreshold_LT_32s(s, d, n, l); },
                        [l](int32_t* s, int n) { return qrxsThreshold_LT_32s_I(s, n, l); });
    }
}

// Keep rule: the element survives only strictly on the kept side. Replace rule (32f in
// place): it is replaced only strictly beyond the level.
template <class T>
T keep_gt(T x, T l) { return x < l ? x : l; }
// When x equals the level or either is NaN, the comparison fails and the level comes out. So a NaN
// element becomes the level, and a NaN level overwrites the whole vector.
template <class T>
T keep_lt(T x, T l) { return x > l ? x : l; }
// Here a failed comparison returns x, so a NaN element survives and a NaN level changes nothing.
// Keep and replace differ just as SSE MINPS and MAXPS do when their operands are swapped: on NaN
// or two zeros these instructions return the second operand.
template <class T>
T replace_gt(T x, T l) { return x > l ? l : x; }
template <class T>
T replace_lt(T x, T l) { return x < l ? l : x; }

TEST(Threshold, ClampFloatingRules) {
    uint32_t seed = 200;
    for (float l : float_levels<float>()) {
        // kg and kl serve the out-of-place calls, rg and rl the in-place ones; for 32f the two
        // give different results on NaN and on zeros of opposite sign.
        auto kg = [l](float x) { return keep_gt(x, l); };
        auto kl = [l](float x) { return keep_lt(x, l); };
        auto rg = [l](float x) { return replace_gt(x, l); };
        auto rl = [l](float x) { return replace_lt(x, l); };
        // The in-place slot is nullptr because one sweep takes one rule for both forms, and the
        // 32f in-place functions follow the replace rule in the sweeps below.
        sweep1<float>("32f GT", Gen<float>(++seed, near(l)), kg,
                      [l](const float* s, float* d, int n) { return qrxsThreshold_32f(s, d, n, l, GT); }, nullptr);
        sweep1<float>("32f LT", Gen<float>(++seed, near(l)), kl,
                      [l](const float* s, float* d, int n) { return qrxsThreshold_32f(s, d, n, l, LT); }, nullptr);
        sweep1<float>("GT_32f", Gen<float>(++seed, near(l)), kg,
                      [l](const float* s, float* d, int n) { return qrxsThreshold_GT_32f(s, d, n, l); }, nullptr);
        sweep1<float>("LT_32f", Gen<float>(++seed, near(l)), kl,
                      [l](const float* s, float* d, int n) { return qrxsThreshold_LT_32f(s, d, n, l); }, nullptr);
        sweep1<float>("32f_I GT", Gen<float>(++seed, near(l)), rg, nullptr,
                      [l](float* s, int n) { return qrxsThreshold_32f_I(s, n, l, GT); });
        sweep1<float>("32f_I LT", Gen<float>(++seed, near(l)), rl, nullptr,
                      [l](float* s, int n) { return qrxsThreshold_32f_I(s, n, l, LT); });
        sweep1<float>("GT_32f_I", Gen<float>(++seed, near(l)), rg, nullptr,
                      [l](float* s, int n) { return qrxsThreshold_GT_32f_I(s, n, l); });
        sweep1<float>("LT_32f_I", Gen<float>(++seed, near(l)), rl, nullptr,
                      [l](float* s, int n) { return qrxsThreshold_LT_32f_I(s, n, l); });
    }
    // In 64f both forms follow the keep rule, so one sweep covers the pair and a NaN element
    // becomes the level in place as well.
    for (double l : float_levels<double>()) {
        auto kg = [l](double x) { return keep_gt(x, l); };
        auto kl = [l](double x) { return keep_lt(x, l); };
        sweep1<double>("64f GT", Gen<double>(++seed, near(l)), kg,
                       [l](const double* s, double* d, int n) { return qrxsThreshold_64f(s, d, n, l, GT); },
                       [l](double* s, int n) { return qrxsThreshold_64f_I(s, n, l, GT); });
        sweep1<double>("64f LT", Gen<double>(++seed, near(l)), kl,
                       [l](const double* s, double* d, int n) { return qrxsThreshold_64f(s, d, n, l, LT); },
                       [l](double* s, int n) { return qrxsThreshold_64f_I(s, n, l, LT); });
        sweep1<double>("GT_64f", Gen<double>(++seed, near(l)), kg,
                       [l](const double* s, double* d, int n) { return qrxsThreshold_GT_64f(s, d, n, l); },
                       [l](double* s, int n) { return qrxsThreshold_GT_64f_I(s, n, l); });
        sweep1<double>("LT_64f", Gen<double>(++seed, near(l)), kl,
                       [l](const double* s, double* d, int n) { return qrxsThreshold_LT_64f(s, d, n, l); },
                       [l](double* s, int n) { return qrxsThreshold_LT_64f_I(s, n, l); });
    }
}

TEST(Threshold, ClampExamples) {
    int16_t a[] = {-32768, 100, 101, 32767};
    ASSERT_EQ(qrxsThreshold_16s_I(a, 4, 100, GT), qrxsSuccess);
    // 100 equals the level and stays, 101 and 32767 come down to it, and -32768 is already below.
    EXPECT_EQ(std::vector<int16_t>(a, a + 4), (std::vector<int16_t>{-32768, 100, 100, 100}));
    int16_t b[] = {-7, -5, 0};
    ASSERT_EQ(qrxsThreshold_16s_I(b, 3, -5, LT), qrxsSuccess);
    EXPECT_EQ(std::vector<int16_t>(b, b + 3), (std::vector<int16_t>{-5, -5, 0}));
    // -0 against +0 under GT: the keep rule writes the level, the replace rule keeps -0.
    const float z[] = {-0.0f, NAN};
    float out[2], ip[2] = {-0.0f, NAN};
    ASSERT_EQ(qrxsThreshold_32f(z, out, 2, 0.0f, GT), qrxsSuccess);
    ASSERT_EQ(qrxsThreshold_32f_I(ip, 2, 0.0f, GT), qrxsSuccess);
    // The bits are compared because -0.0f == 0.0f would hide which of the two zeros was written.
    EXPECT_EQ(std::bit_cast<uint32_t>(out[0]), 0u);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(ip[0]), 0x80000000u);
    EXPECT_TRUE(std::isnan(ip[1]));
}

TEST(Threshold, ValueReplacement) {
    uint32_t seed = 300;
    for (int16_t l : int_levels<int16_t>()) {
        // The replacement is unrelated to the levels, so a kernel that merely clamps would be
        // noticed.
        const int16_t v = -1234;
        // The comparison is strict: an element equal to the level stays, and its neighbour l + 1
        // becomes -1234.
        sweep1<int16_t>("GTVal_16s", Gen<int16_t>(++seed, near(l)), [=](int16_t x) { return x > l ? v : x; },
                        [=](const int16_t* s, int16_t* d, int n) { return qrxsThreshold_GTVal_16s(s, d, n, l, v); },
                        [=](int16_t* s, int n) { return qrxsThreshold_GTVal_16s_I(s, n, l, v); });
        sweep1<int16_t>("LTVal_16s", Gen<int16_t>(++seed, near(l)), [=](int16_t x) { return x < l ? v : x; },
                        [=](const int16_t* s, int16_t* d, int n) { return qrxsThreshold_LTVal_16s(s, d, n, l, v); },
                        [=](int16_t* s, int n) { return qrxsThreshold_LTVal_16s_I(s, n, l, v); });
    }
    for (float l : float_levels<float>()) {
        const float v = std::bit_cast<float>(0xFFC0BEEFu);  // a NaN value is written bit for bit
        // Out of place the test is a negated <=, so a NaN element is replaced, and a NaN level
        // replaces everything.
        sweep1<float>("GTVal_32f", Gen<float>(++seed, near(l)), [=](float x) { return !(x <= l) ? v : x; },
                      [=](const float* s, float* d, int n) { return qrxsThreshold_GTVal_32f(s, d, n, l, v); }, nullptr);
        // In place the test is a plain >, so a NaN element stays and a NaN level replaces nothing.
        // This is why GTVal_32f needs two sweeps.
        sweep1<float>("GTVal_32f_I", Gen<float>(++seed, near(l)), [=](float x) { return x > l ? v : x; }, nullptr,
                      [=](float* s, int n) { return qrxsThreshold_GTVal_32f_I(s, n, l, v); });
        // LTVal_32f uses the negated comparison in both forms, so NaN is replaced in place as well
        // and one sweep is enough.
        sweep1<float>("LTVal_32f", Gen<float>(++seed, near(l)), [=](float x) { return !(l <= x) ? v : x; },
                      [=](const float* s, float* d, int n) { return qrxsThreshold_LTVal_32f(s, d, n, l, v); },
                      [=](float* s, int n) { return qrxsThreshold_LTVal_32f_I(s, n, l, v); });
    }
    for (double l : float_levels<double>()) {
        const double v = -7.25;
        // In 64f GTVal keeps a NaN element in both forms, unlike the out-of-place 32f function.
        sweep1<double>("GTVal_64f", Gen<double>(++seed, near(l)), [=](double x) { return x > l ? v : x; },
                       [=](const double* s, double* d, int n) { return qrxsThreshold_GTVal_64f(s, d, n, l, v); },
                       [=](double* s, int n) { return qrxsThreshold_GTVal_64f_I(s, n, l, v); });
        // LTVal replaces a NaN element in 64f too, so within this type the two directions treat
        // NaN differently.
        sweep1<double>("LTVal_64f", Gen<double>(++seed, near(l)), [=](double x) { return !(l <= x) ? v : x; },
                       [=](const double* s, double* d, int n) { return qrxsThreshold_LTVal_64f(s, d, n, l, v); },
                       [=](double* s, int n) { return qrxsThreshold_LTVal_64f_I(s, n, l, v); });
    }
}

TEST(Threshold, TwoLevels) {
    uint32_t seed = 400;
    // The pairs cover an ordinary band, equal levels that keep just one value, and the full 16-bit
    // range, in which nothing is replaced.
    const std::pair<int, int> ilev[] = {{-5, 5}, {5, 5}, {-32768, 32767}, {0, 100}, {-32767, -32767}};
    for (auto [lo, hi] : ilev) {
        // With levels -5 and 5 each replacement lies beyond the opposite level: -7 becomes 11,
        // which is above 5. Two passes, one after the other, would turn it into -22; the rule
        // decides once, from the original element.
        const int16_t a = int16_t(lo), b = int16_t(hi), va = 11, vb = -22;
        std::vector<int16_t> pool = near(a);
        for (int16_t x : near(b)) pool.push_back(x);
        sweep1<int16_t>("LTValGTVal_16s", Gen<int16_t>(++seed, pool),
                        [=](int16_t x) { return x < a ? va : x > b ? vb : x; },
                        [=](const int16_t* s, int16_t* d, int n) { return qrxsThreshold_LTValGTVal_16s(s, d, n, a, va, b, vb); },
                        [=](int16_t* s, int n) { return qrxsThreshold_LTValGTVal_16s_I(s, n, a, va, b, vb); });
        // Scaling by 65536 carries the pairs over to 32 bits. For -32768 and 32767 it gives
        // INT32_MIN and 32767 * 65536 + 65535 = INT32_MAX, again the full range, and the lower
        // level never passes the upper one.
        const int32_t c = lo * 65536, e = hi * 65536 + (hi > 0 ? 65535 : 0), vc = INT32_MIN, ve = INT32_MAX;
        std::vector<int32_t> pool32 = near(c);
        for (int32_t x : near(e)) pool32.push_back(x);
        sweep1<int32_t>("LTValGTVal_32s", Gen<int32_t>(++seed, pool32),
                        [=](int32_t x) { return x < c ? vc : x > e ? ve : x; },
                        [=](const int32_t* s, int32_t* d, int n) { return qrxsThreshold_LTValGTVal_32s(s, d, n, c, vc, e, ve); },
                        [=](int32_t* s, int n) { return qrxsThreshold_LTValGTVal_32s_I(s, n, c, vc, e, ve); });
    }
    const float inf = INFINITY;
    // Equal levels keep only 0.5, and the pair of zeros lets zeros of either sign through. Between
    // the infinities only NaN is replaced, and with a NaN upper level no element counts as above
    // it.
    const std::pair<double, double> flev[] = {{-1.5, 2.0}, {0.5, 0.5}, {-0.0, 0.0}, {-inf, inf}, {-1.0, NAN}};
    for (auto [lo, hi] : flev) {
        // As with the integers, 3.5 lies above the upper level 2 and -4.5 below the lower level
        // -1.5, so a second pass over replaced elements would show.
        const float a = float(lo), b = float(hi), va = 3.5f, vb = -4.5f;
        std::vector<float> pool = near(a);
        for (float x : near(b)) pool.push_back(x);
        // Below (or NaN) gives valueLT; above levelGT gives valueGT.
        auto rf = [=](float x) { return !(a <= x) ? va : (b < x ? vb : x); };
        sweep1<float>("LTValGTVal_32f", Gen<float>(++seed, pool), rf,
                      [=](const float* s, float* d, int n) { return qrxsThreshold_LTValGTVal_32f(s, d, n, a, va, b, vb); },
                      [=](float* s, int n) { return qrxsThreshold_LTValGTVal_32f_I(s, n, a, va, b, vb); });
        // The lower test comes first and is negated, so NaN ends there with 3.5 and never reaches
        // the upper test.
        auto rd = [=](double x) { return !(lo <= x) ? 3.5 : (hi < x ? -4.5 : x); };
        std::vector<double> dpool = near(lo);
        for (double x : near(hi)) dpool.push_back(x);
        sweep1<double>("LTValGTVal_64f", Gen<double>(++seed, dpool), rd,
                       [=](const double* s, double* d, int n) { return qrxsThreshold_LTValGTVal_64f(s, d, n, lo, 3.5, hi, -4.5); },
                       [=](double* s, int n) { return qrxsThreshold_LTValGTVal_64f_I(s, n, lo, 3.5, hi, -4.5); });
    }
}

TEST(Threshold, MagnitudeForms) {
    uint32_t seed = 500;
    // The levels stop at 32767 and none is negative, so -l fits in 16 bits. The pool of near still
    // brings in -32768, whose magnitude does not.
    for (int16_t l : {int16_t(0), int16_t(1), int16_t(3), int16_t(100), int16_t(32766), int16_t(32767)}) {
        // The clamp works in int and gives the range -l to l; -32768 at level 32767 becomes
        // -32767.
        sweep1<int16_t>("GTAbs_16s", Gen<int16_t>(++seed, near(l)),
                        [=](int16_t x) { return int16_t(std::clamp<int>(x, -l, l)); },
                        [=](const int16_t* s, int16_t* d, int n) { return qrxsThreshold_GTAbs_16s(s, d, n, l); },
                        [=](int16_t* s, int n) { return qrxsThreshold_GTAbs_16s_I(s, n, l); });
        // abs is taken in int, where 32768 fits, so -32768 stays at each of these levels. Zero has
        // no sign to follow and becomes +l: at level 3 the values -2, 0 and 2 become -3, 3 and 3.
        sweep1<int16_t>("LTAbs_16s", Gen<int16_t>(++seed, near(l)),
                        [=](int16_t x) { return int16_t(std::abs(int(x)) >= l ? x : x < 0 ? -l : l); },
                        [=](const int16_t* s, int16_t* d, int n) { return qrxsThreshold_LTAbs_16s(s, d, n, l); },
                        [=](int16_t* s, int n) { return qrxsThreshold_LTAbs_16s_I(s, n, l); });
    }
    for (int32_t l : {0, 1, 7, 65536, INT32_MAX - 1, INT32_MAX}) {
        // 64-bit arithmetic lets INT32_MIN be handled like any other value; at level INT32_MAX it
        // becomes -INT32_MAX.
        sweep1<int32_t>("GTAbs_32s", Gen<int32_t>(++seed, near(l)),
                        [=](int32_t x) { return int32_t(std::clamp<int64_t>(x, -int64_t(l), l)); },
                        [=](const int32_t* s, int32_t* d, int n) { return qrxsThreshold_GTAbs_32s(s, d, n, l); },
                        [=](int32_t* s, int n) { return qrxsThreshold_GTAbs_32s_I(s, n, l); });
        // The magnitude of INT32_MIN is 2^31, which only the wider type holds, so that element is
        // kept and not lifted.
        sweep1<int32_t>("LTAbs_32s", Gen<int32_t>(++seed, near(l)),
                        [=](int32_t x) { return int32_t(std::abs(int64_t(x)) >= l ? x : x < 0 ? -l : l); },
                        [=](const int32_t* s, int32_t* d, int n) { return qrxsThreshold_LTAbs_32s(s, d, n, l); },
                        [=](int32_t* s, int n) { return qrxsThreshold_LTAbs_32s_I(s, n, l); });
    }
    for (float l : {0.0f, -0.0f, 2.0f, 1e-40f, INFINITY, NAN}) {
        // The upper bound is applied first, and a failed comparison yields the bound. A NaN
        // element therefore becomes the level, and at level +0 each element ends as -0, because 0
        // > -0 is false and -l is returned.
        auto gt = [=](float x) { float y = x < l ? x : l; return y > -l ? y : -l; };
        sweep1<float>("GTAbs_32f", Gen<float>(++seed, near(l)), gt,
                      [=](const float* s, float* d, int n) { return qrxsThreshold_GTAbs_32f(s, d, n, l); },
                      [=](float* s, int n) { return qrxsThreshold_GTAbs_32f_I(s, n, l); });
        // The magnitude bits against the level's bits as signed integers, the sign put back.
        auto lt = [=](float x) {
            // For non-negative floats the order of the bit patterns is the order of the values, so
            // an integer maximum picks the larger magnitude. At level 2, -1.5 has the magnitude
            // bits 0x3FC00000, below 0x40000000, and becomes -2.
            const uint32_t xb = std::bit_cast<uint32_t>(x);
            // Read as a signed integer, the level -0.0 is the smallest one, so it changes nothing.
            // A quiet NaN level lies above infinity, so finite and infinite elements become NaN
            // with their own sign, while a NaN element is kept at ordinary levels.
            const int32_t m = int32_t(xb & 0x7FFFFFFFu), lb = std::bit_cast<int32_t>(l);
            return std::bit_cast<float>(uint32_t(std::max(m, lb)) | (xb & 0x80000000u));
        };
        sweep1<float>("LTAbs_32f", Gen<float>(++seed, near(l)), lt,
                      [=](const float* s, float* d, int n) { return qrxsThreshold_LTAbs_32f(s, d, n, l); },
                      [=](float* s, int n) { return qrxsThreshold_LTAbs_32f_I(s, n, l); });
    }
    for (double l : {0.0, -0.0, 2.0, 1e-310, double(INFINITY), double(NAN)}) {
        // The 64f order is the reverse: lower bound first, and a failed comparison yields the
        // element. A NaN element therefore stays NaN and a NaN level changes nothing, and at level
        // +0 positive elements give +0 and negative ones -0.
        auto gt = [=](double x) { double y = -l > x ? -l : x; return l < y ? l : y; };
        sweep1<double>("GTAbs_64f", Gen<double>(++seed, near(l)), gt,
                       [=](const double* s, double* d, int n) { return qrxsThreshold_GTAbs_64f(s, d, n, l); },
                       [=](double* s, int n) { return qrxsThreshold_GTAbs_64f_I(s, n, l); });
        auto lt = [=](double x) {
            const uint64_t xb = std::bit_cast<uint64_t>(x);
            // The same integer maximum on 64 bits. It also works for the subnormal 1e-310, since
            // no floating-point comparison is involved.
            const int64_t m = int64_t(xb & 0x7FFFFFFFFFFFFFFFull), lb = std::bit_cast<int64_t>(l);
            return std::bit_cast<double>(uint64_t(std::max(m, lb)) | (xb & 0x8000000000000000ull));
        };
        sweep1<double>("LTAbs_64f", Gen<double>(++seed, near(l)), lt,
                       [=](const double* s, double* d, int n) { return qrxsThreshold_LTAbs_64f(s, d, n, l); },
                       [=](double* s, int n) { return qrxsThreshold_LTAbs_64f_I(s, n, l); });
    }
}

TEST(Threshold, MagnitudeBelowLevelBecomesValue) {
    uint32_t seed = 600;
    // This form accepts negative levels. No magnitude lies below zero, so -32768, -5 and 0 leave
    // the vector as it is, and level 1 replaces just the zeros.
    for (int l : {-32768, -5, 0, 1, 100, 32767}) {
        const int16_t L = int16_t(l), v = 77;
        // The comparison runs in int, where the magnitude of -32768 is 32768. That is above the
        // highest level, 32767, so this element is never replaced.
        sweep1<int16_t>("LTAbsVal_16s", Gen<int16_t>(++seed, near(L)),
                        [=](int16_t x) { return std::abs(int(x)) < l && x != -32768 ? v : x; },
                        [=](const int16_t* s, int16_t* d, int n) { return qrxsThreshold_LTAbsVal_16s(s, d, n, L, v); },
                        [=](int16_t* s, int n) { return qrxsThreshold_LTAbsVal_16s_I(s, n, L, v); });
    }
    for (int32_t l : {INT32_MIN, -5, 0, 1, 1 << 20, INT32_MAX}) {
        const int32_t v = -9;
        // Widening to 64 bits does the same for INT32_MIN: its magnitude 2^31 exceeds even the
        // level INT32_MAX, so it stays.
        sweep1<int32_t>("LTAbsVal_32s", Gen<int32_t>(++seed, near(l)),
                        [=](int32_t x) { return std::abs(int64_t(x)) < int64_t(l) ? v : x; },
                        [=](const int32_t* s, int32_t* d, int n) { return qrxsThreshold_LTAbsVal_32s(s, d, n, l, v); },
                        [=](int32_t* s, int n) { return qrxsThreshold_LTAbsVal_32s_I(s, n, l, v); });
    }
    for (float l : {-1.0f, 0.0f, 0.5f, INFINITY, NAN}) {
        // The strict comparison is false for NaN, so a NaN element stays and a NaN level replaces
        // nothing. Level infinity replaces the finite elements but keeps infinities, whose
        // magnitude equals it.
        sweep1<float>("LTAbsVal_32f", Gen<float>(++seed, near(l)), [=](float x) { return std::fabs(x) < l ? 9.0f : x; },
                      [=](const float* s, float* d, int n) { return qrxsThreshold_LTAbsVal_32f(s, d, n, l, 9.0f); },
                      [=](float* s, int n) { return qrxsThreshold_LTAbsVal_32f_I(s, n, l, 9.0f); });
        // Converting the level first makes near build its neighbours one double step away and not
        // one float step.
        const double dl = l;
        sweep1<double>("LTAbsVal_64f", Gen<double>(++seed, near(dl)), [=](double x) { return std::fabs(x) < dl ? 9.0 : x; },
                       [=](const double* s, double* d, int n) { return qrxsThreshold_LTAbsVal_64f(s, d, n, dl, 9.0); },
                       [=](double* s, int n) { return qrxsThreshold_LTAbsVal_64f_I(s, n, dl, 9.0); });
    }
}

TEST(Threshold, RealValidation) {
    int16_t s[4] = {};
    float f[4] = {};
    double g[4] = {};
    int32_t w[4] = {};
    // Pointers, then the length, then the relation code or level checks.
    EXPECT_EQ(qrxsThreshold_16s(s, nullptr, 0, 0, 7), qrxsErrNullPtr);
    // Length 0 and relation 7 are both wrong, so this result shows that the length is checked
    // before the relation.
    EXPECT_EQ(qrxsThreshold_16s(s, s, 0, 0, 7), qrxsErrSize);
    for (int rel : {1, 2, 3, -1, 5}) {
        // Level -3 is no error in itself, since the plain clamps take levels of either sign; the
        // relation code alone causes the refusal.
        EXPECT_EQ(qrxsThreshold_16s(s, s, 4, -3, rel), qrxsErrArgRange) << rel;
        EXPECT_EQ(qrxsThreshold_16s_I(s, 4, 0, rel), qrxsErrArgRange) << rel;
        EXPECT_EQ(qrxsThreshold_32f(f, f, 4, 0, rel), qrxsErrArgRange) << rel;
        EXPECT_EQ(qrxsThreshold_32f_I(f, 4, 0, rel), qrxsErrArgRange) << rel;
        EXPECT_EQ(qrxsThreshold_64f(g, g, 4, 0, rel), qrxsErrArgRange) << rel;
        EXPECT_EQ(qrxsThreshold_64f_I(g, 4, 0, rel), qrxsErrArgRange) << rel;
    }
    EXPECT_EQ(qrxsThreshold_GT_32s(nullptr, w, 1, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsThreshold_LT_32f_I(f, -1, 0), qrxsErrSize);
    EXPECT_EQ(qrxsThreshold_GTVal_32f(f, nullptr, 1, 0, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsThreshold_LTVal_64f_I(g, 0, 0, 0), qrxsErrSize);
    // Level order: levelGT below levelLT; equal and NaN levels pass.
    EXPECT_EQ(qrxsThreshold_LTValGTVal_32s(w, w, 4, 10, 0, 5, 0), qrxsErrLevelOrder);
    EXPECT_EQ(qrxsThreshold_LTValGTVal_16s_I(s, 4, 10, 0, 5, 0), qrxsErrLevelOrder);
    EXPECT_EQ(qrxsThreshold_LTValGTVal_32f(f, f, 4, 1.0f, 0, -1.0f, 0), qrxsErrLevelOrder);
    EXPECT_EQ(qrxsThreshold_LTValGTVal_64f_I(g, 4, 1.0, 0, 0.5, 0), qrxsErrLevelOrder);
    // The order check must be a comparison that fails on NaN, such as levelGT < levelLT, and not a
    // negated one, or this call would be refused.
    EXPECT_EQ(qrxsThreshold_LTValGTVal_64f_I(g, 4, NAN, 0, 0.5, 0), qrxsSuccess);
    // The pointer is null, the length 0 and the levels are out of order, and the pointer wins.
    EXPECT_EQ(qrxsThreshold_LTValGTVal_32s(nullptr, w, 0, 10, 0, 5, 0), qrxsErrNullPtr);
    // Negative levels of the magnitude forms; -0.0 passes; LTAbsVal takes any level.
    EXPECT_EQ(qrxsThreshold_GTAbs_16s(s, s, 4, -1), qrxsErrNegativeLevel);
    // INT32_MIN is the negative level whose negation does not fit in 32 bits, so it has to be
    // caught before -l is formed.
    EXPECT_EQ(qrxsThreshold_GTAbs_32s_I(w, 4, INT32_MIN), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_GTAbs_32f(f, f, 4, -1.0f), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_GTAbs_64f_I(g, 4, -1e-300), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_LTAbs_16s_I(s, 4, -1), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_LTAbs_32s(w, w, 4, -7), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_LTAbs_32f_I(f, 4, -2.0f), qrxsErrNegativeLevel);
    EXPECT_EQ(qrxsThreshold_LTAbs_64f(g, g, 4, -INFINITY), qrxsErrNegativeLevel);
    // -0.0f < 0 is false, so negative zero passes as a level, which the sweeps in MagnitudeForms
    // rely on.
    EXPECT_EQ(qrxsThreshold_GTAbs_32f(f, f, 4, -0.0f), qrxsSuccess);
    EXPECT_EQ(qrxsThreshold_LTAbs_16s(nullptr, s, 4, -1), qrxsErrNullPtr);
    // Length 0 is reported before the negative level, and the line above shows the null pointer
    // reported before it too.
    EXPECT_EQ(qrxsThreshold_LTAbs_16s(s, s, 0, -1), qrxsErrSize);
    EXPECT_EQ(qrxsThreshold_LTAbsVal_16s(s, s, 4, -5, 0), qrxsSuccess);
}

}  // namespace
