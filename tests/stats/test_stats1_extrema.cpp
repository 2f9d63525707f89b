// Extrema: integer forms against plain scans, floating forms bit for bit against scalar models
// of their lanes (NaN and signed zeros included), index forms against the first-position scan.
#include <qrxs.h>

#include <climits>
#include <limits>

#include "stats1_support.h"
#include "support/fpstate.h"

namespace {

using namespace stats1_test;

// Checks maximum, minimum, magnitude and combined min/max functions, with and without indices,
// over many lengths and start addresses. Integer and index forms are compared with scan, a single
// left-to-right pass. Plain floating max and min are compared with model_32f and model_64f, which
// replay the order in which lanes are combined, because NaN and signed zeros make the result
// depend on that order. The models also need the address of the Placed copy, since it decides
// where the blocks start. The later tests pin small worked cases, an index past 2^24, argument
// errors and the floating-point control state.
template <class T>
T sat_abs(T x) {
    // The negated minimum does not fit in T, so it saturates: -32768 becomes 32767 for int16_t. T
    // must be signed, since an unsigned zero would equal min() and turn into the maximum.
    return x == std::numeric_limits<T>::min() ? std::numeric_limits<T>::max() : T(x < 0 ? -x : x);
}

// First position of the extreme by strict improvement (the defining scan).
template <class T, class Key>
std::pair<T, int> scan(const std::vector<T>& v, bool max, Key key) {
    // v must not be empty. Starting from the first element rather than a constant also fixes the
    // NaN behaviour: a leading NaN stays, as no comparison with it is true.
    T best = key(v[0]);
    int pos = 0;
    for (size_t i = 1; i < v.size(); ++i) {
        const T k = key(v[i]);
        // The strict comparison keeps the earliest of equal values and passes over later NaNs. For
        // the maximum of {1, NaN, 3, NaN} it returns 3 at position 2.
        if (max ? k > best : k < best) best = k, pos = int(i);
    }
    return {best, pos};
}

// Values with many ties (narrow range) or the whole range of the type, the extremes included.
template <class T>
std::vector<T> int_data(size_t n, uint32_t seed, bool narrow) {
    using L = std::numeric_limits<T>;
    // The clamp keeps the narrow range inside T: -3..3 for signed types, 0..3 for unsigned ones.
    // With so few values ties are frequent, which tests the first-position rule.
    auto v = narrow ? ints<T>(n, seed, std::max<int64_t>(L::min(), -3), std::min<int64_t>(L::max(), 3))
                    : ints<T>(n, seed, L::min(), L::max());
    // Random draws over a wide type would rarely hit its limits, so both are planted.
    // for_int_cases passes seed 2n here, so for n = 6 the minimum goes to position 0 and the
    // maximum to 12 / 3 = 4.
    if (!narrow && n > 4) v[seed % n] = L::min(), v[(seed / 3) % n] = L::max();
    return v;
}

// In each of the three lists the first eight slacks are multiples of the element size and the last
// two are not, so addresses that are not element-aligned are covered as well.
const std::vector<size_t> kSlack2 = {0, 2, 4, 6, 8, 10, 12, 14, 1, 3};
const std::vector<size_t> kSlack4 = {0, 4, 8, 12, 16, 20, 24, 28, 1, 2};
const std::vector<size_t> kSlack8 = {0, 8, 16, 24, 32, 40, 48, 56, 4, 3};

template <class T>
const std::vector<size_t>& slacks_of() {
    // One-byte types share the two-byte list, where the slacks 1 and 3 give them odd shifts.
    return sizeof(T) <= 2 ? kSlack2 : (sizeof(T) == 4 ? kSlack4 : kSlack8);
}

// ---- integer forms -----------------------------------------------------------------------

template <class T, class F>
void for_int_cases(F&& f) {
    for (size_t n : lengths({4096, 4097, 9001, 20000}))
        for (bool narrow : {true, false}) {
            // The seed depends on the length and the range, so a failing case can be repeated
            // exactly, and the data is the same for every slack.
            const auto v = int_data<T>(n, uint32_t(n * 2 + narrow), narrow);
            for (size_t slack : slacks_of<T>()) {
                Placed<T> a(v, slack);
                // A failed ASSERT inside f returns from that call alone; the loops go on with the
                // next slack.
                f(v, a.p(), int(n), slack);
            }
        }
}

template <class T, class Plain, class Indexed>
void check_int_extreme(bool max, bool abs, Plain plain, Indexed indexed) {
    // Both the scan and its result use the magnitude when abs is set, so ties between x and -x
    // resolve to the first of them.
    const auto key = [&](T x) { return abs ? sat_abs(x) : x; };
    for_int_cases<T>([&](const std::vector<T>& v, const T* p, int n, size_t slack) {
        const auto want = scan(v, max, key);
        T r = 0, ri = 0;
        // No valid position is -1, so an index that the call leaves unwritten fails the
        // comparison.
        int idx = -1;
        ASSERT_EQ(plain(p, n, &r), qrxsSuccess);
        ASSERT_EQ(r, want.first) << "n " << n << " slack " << slack;
        // Passing nullptr for indexed drops this part at compile time, which lets a function
        // without an index form use the same check.
        if constexpr (!std::is_same_v<Indexed, std::nullptr_t>) {
            ASSERT_EQ(indexed(p, n, &ri, &idx), qrxsSuccess);
            ASSERT_EQ(ri, want.first) << "n " << n << " slack " << slack;
            ASSERT_EQ(idx, want.second) << "n " << n << " slack " << slack;
            ri = 0;
            // The index pointer is optional in these forms: the call must still succeed and
            // deliver the value. Clearing ri first keeps the previous result from standing in for
            // it.
            ASSERT_EQ(indexed(p, n, &ri, nullptr), qrxsSuccess);
            ASSERT_EQ(ri, want.first);
        }
    });
}

TEST(Stats1Extrema, IntegerMaxMinAndMagnitudesAgainstAScan) {
    check_int_extreme<int16_t>(true, false, qrxsMax_16s, qrxsMaxIndx_16s);
    check_int_extreme<int16_t>(false, false, qrxsMin_16s, qrxsMinIndx_16s);
    check_int_extreme<int32_t>(true, false, qrxsMax_32s, qrxsMaxIndx_32s);
    check_int_extreme<int32_t>(false, false, qrxsMin_32s, qrxsMinIndx_32s);
    check_int_extreme<int16_t>(true, true, qrxsMaxAbs_16s, qrxsMaxAbsIndx_16s);
    check_int_extreme<int16_t>(false, true, qrxsMinAbs_16s, qrxsMinAbsIndx_16s);
    check_int_extreme<int32_t>(true, true, qrxsMaxAbs_32s, qrxsMaxAbsIndx_32s);
    check_int_extreme<int32_t>(false, true, qrxsMinAbs_32s, qrxsMinAbsIndx_32s);
}

// mm returns the two values, mmi the values with their positions. Both are held to the same two
// scans, so the minimum and the maximum must each report their own first position.
template <class T, class MM, class MMI>
void check_minmax_int(MM mm, MMI mmi) {
    const auto id = [](T x) { return x; };
    for_int_cases<T>([&](const std::vector<T>& v, const T* p, int n, size_t slack) {
        const auto lo = scan(v, false, id), hi = scan(v, true, id);
        T a = 0, b = 0;
        int ia = -1, ib = -1;
        ASSERT_EQ(mm(p, n, &a, &b), qrxsSuccess);
        ASSERT_EQ(a, lo.first) << "n " << n << " slack " << slack;
        ASSERT_EQ(b, hi.first) << "n " << n << " slack " << slack;
        // Cleared so that the values left by mm cannot satisfy the checks on mmi.
        a = b = 0;
        ASSERT_EQ(mmi(p, n, &a, &ia, &b, &ib), qrxsSuccess);
        ASSERT_EQ(a, lo.first);
        ASSERT_EQ(b, hi.first);
        ASSERT_EQ(ia, lo.second) << "n " << n << " slack " << slack;
        ASSERT_EQ(ib, hi.second) << "n " << n << " slack " << slack;
    });
}

TEST(Stats1Extrema, IntegerMinMaxAgainstAScan) {
    check_minmax_int<uint8_t>(qrxsMinMax_8u, qrxsMinMaxIndx_8u);
    check_minmax_int<uint16_t>(qrxsMinMax_16u, qrxsMinMaxIndx_16u);
    check_minmax_int<int16_t>(qrxsMinMax_16s, qrxsMinMaxIndx_16s);
    check_minmax_int<uint32_t>(qrxsMinMax_32u, qrxsMinMaxIndx_32u);
    check_minmax_int<int32_t>(qrxsMinMax_32s, qrxsMinMaxIndx_32s);
}

// ---- floating forms ----------------------------------------------------------------------

// Small integers with ties, signed zeros, infinities and (when asked) NaNs.
template <class T>
std::vector<T> float_data(size_t n, uint32_t seed, bool nans) {
    std::mt19937 g(seed);
    std::uniform_int_distribution<int> d(0, 40);
    std::vector<T> v(n);
    for (auto& x : v) {
        const int k = d(g);
        // Draws below 30 give integers -5..5, for example 29 % 11 - 5 = 2. Then 30..32 give 0.0,
        // 33..35 give -0.0, 36 and 37 the infinities, and 38..40 the values 1..3.
        x = k < 30 ? T(k % 11 - 5) : k < 33 ? T(0.0) : k < 36 ? T(-0.0) : k < 37 ? T(INFINITY) : k < 38 ? T(-INFINITY) : T(k - 37);
        // The draw of 40, otherwise 3, becomes NaN, about one element in 41.
        if (nans && k == 40) x = std::numeric_limits<T>::quiet_NaN();
    }
    return v;
}

// When neither value wins, because they are equal or one is NaN, the candidate c is returned. This
// matches the x86 packed max and min instructions, which return their second operand in those
// cases. A NaN held in r is therefore dropped at the next step, and swapping the arguments changes
// results.
template <class T>
T rule(bool max, T r, T c) {
    return max ? (r > c ? r : c) : (r < c ? r : c);
}
template <class T>
T magnitude(T x) {
    return std::fabs(x);
}

// Two vectors of 8 lanes from src[0]; masked head to the 32-byte boundary when it fits; blocks
// of 16; the second folded into the first; a block of 8; the tail; halving.
float model_32f(const std::vector<float>& v, uintptr_t a, bool max, bool abs) {
    const auto key = [&](float x) { return abs ? magnitude(x) : x; };
    const size_t n = v.size();
    float A[8], B[8];
    // Every lane starts as the first element, so lanes that no later step reaches still hold a
    // value from the input.
    for (int k = 0; k < 8; ++k) A[k] = B[k] = key(v[0]);
    size_t i = 0;
    // For a % 32 = 20 the head has 8 - 5 = 3 elements and the blocks start at v[3], on a 32-byte
    // boundary. An address that is not a multiple of 4 can never reach that boundary by whole
    // elements, so it gets no head; neither does an input shorter than the head.
    if (a % 4 == 0 && a % 32 != 0) {
        const size_t p = 8 - (a % 32) / 4;
        if (p <= n) {
            for (size_t k = 0; k < p; ++k) A[k] = rule(max, A[k], key(v[k]));
            i = p;
        }
    }
    // i never exceeds n, so the unsigned difference cannot wrap. With n = 35 and a head of 3, two
    // blocks consume the remaining 32 elements.
    for (; n - i >= 16; i += 16)
        for (int k = 0; k < 8; ++k) A[k] = rule(max, A[k], key(v[i + k])), B[k] = rule(max, B[k], key(v[i + 8 + k]));
    // B is the candidate, so on a tie or a NaN its lane wins. The fold precedes the remaining
    // elements; moving it after them would change which zero or NaN survives.
    for (int k = 0; k < 8; ++k) A[k] = rule(max, A[k], B[k]);
    // Fewer than 16 elements are left, so one block of 8 is enough and the tail below fits into
    // the lanes of A.
    if (n - i >= 8) {
        for (int k = 0; k < 8; ++k) A[k] = rule(max, A[k], key(v[i + k]));
        i += 8;
    }
    for (size_t k = 0; i + k < n; ++k) A[k] = rule(max, A[k], key(v[i + k]));
    // The upper half is the candidate at each step: eight lanes become four, then two, and the
    // last step takes lane 1 as candidate.
    for (int k = 0; k < 4; ++k) A[k] = rule(max, A[k], A[k + 4]);
    for (int k = 0; k < 2; ++k) A[k] = rule(max, A[k], A[k + 2]);
    return rule(max, A[0], A[1]);
}

// Four pairs from src[0]; start at src[1] when the address modulo 16 is 8 or more; blocks of 8;
// pairs folded; four, two and one into the first pair; lane 1 with lane 0 as candidate.
double model_64f(const std::vector<double>& v, uintptr_t a, bool max, bool abs) {
    const auto key = [&](double x) { return abs ? magnitude(x) : x; };
    const size_t n = v.size();
    double L[8];
    for (auto& l : L) l = key(v[0]);
    // Starting at 1 loses nothing, because every lane already holds v[0]. With n = 1 it leaves
    // nothing to read and the result is that element.
    size_t j = a % 16 >= 8 ? 1 : 0;
    for (; n - j >= 8; j += 8)
        for (int k = 0; k < 8; ++k) L[k] = rule(max, L[k], key(v[j + k]));
    for (int k = 0; k < 2; ++k) L[k] = rule(max, L[k], L[2 + k]), L[4 + k] = rule(max, L[4 + k], L[6 + k]);
    for (int k = 0; k < 2; ++k) L[k] = rule(max, L[k], L[4 + k]);
    // The count is tested again before each pair. With 5 left, one pair is taken here, 3 remain,
    // the next step takes 2 and the last element goes to lane 0. With 7 left, two pairs are taken
    // here.
    for (int rep = 0; rep < 2 && n - j >= 4; ++rep, j += 2)
        for (int k = 0; k < 2; ++k) L[k] = rule(max, L[k], key(v[j + k]));
    if (n - j >= 2) {
        for (int k = 0; k < 2; ++k) L[k] = rule(max, L[k], key(v[j + k]));
        j += 2;
    }
    if (n - j == 1) L[0] = rule(max, L[0], key(v[j]));
    // Lane 0 is the candidate and wins ties. For the minimum of {0.0, -0.0} at a 16-byte boundary,
    // lane 0 holds 0.0 and lane 1 holds -0.0, so the result is 0.0.
    return rule(max, L[1], L[0]);
}

template <class T>
std::vector<size_t> float_lengths() {
    return lengths({1000, 4103});
}

TEST(Stats1Extrema, FloatingMaxMinFollowTheirLanesBitForBit) {
    using F32 = qrxsStatus (*)(const float*, int, float*);
    using F64 = qrxsStatus (*)(const double*, int, double*);
    // The max and abs flags must describe the functions in the same row, since they select the
    // rule the models apply.
    const struct {
        F32 f32;
        F64 f64;
        bool max, abs;
        const char* name;
    } forms[] = {{qrxsMax_32f, qrxsMax_64f, true, false, "Max"},
                 {qrxsMin_32f, qrxsMin_64f, false, false, "Min"},
                 {qrxsMaxAbs_32f, qrxsMaxAbs_64f, true, true, "MaxAbs"},
                 {qrxsMinAbs_32f, qrxsMinAbs_64f, false, true, "MinAbs"}};
    for (size_t n : float_lengths<float>())
        for (bool nans : {false, true}) {
            const auto vf = float_data<float>(n, uint32_t(n) * 5 + nans, nans);
            const auto vd = float_data<double>(n, uint32_t(n) * 7 + nans, nans);
            for (const auto& form : forms) {
                for (size_t slack : kSlack4) {
                    // Moving the data by 64 more bytes keeps the address modulo 32 and modulo 16,
                    // the properties the models use, so r64 must equal r in every bit.
                    Placed<float> a(vf, slack), b(vf, slack + 64);
                    float r, r64;
                    ASSERT_EQ(form.f32(a.p(), int(n), &r), qrxsSuccess);
                    ASSERT_EQ(form.f32(b.p(), int(n), &r64), qrxsSuccess);
                    // Comparing bits lets NaN match NaN and tells 0.0 from -0.0, neither of which
                    // == on the values would do.
                    ASSERT_EQ(bits(r), bits(model_32f(vf, a.addr(), form.max, form.abs)))
                        << form.name << "_32f n " << n << " slack " << slack;
                    ASSERT_EQ(bits(r64), bits(r));
                }
                for (size_t slack : kSlack8) {
                    Placed<double> a(vd, slack), b(vd, slack + 64);
                    double r, r64;
                    ASSERT_EQ(form.f64(a.p(), int(n), &r), qrxsSuccess);
                    ASSERT_EQ(form.f64(b.p(), int(n), &r64), qrxsSuccess);
                    ASSERT_EQ(bits(r), bits(model_64f(vd, a.addr(), form.max, form.abs)))
                        << form.name << "_64f n " << n << " slack " << slack;
                    ASSERT_EQ(bits(r64), bits(r));
                }
            }
        }
}

template <class T, class Fn>
void check_float_index(Fn fn, bool max) {
    for (size_t n : float_lengths<T>())
        for (bool nans : {false, true}) {
            auto v = float_data<T>(n, uint32_t(n) * 3 + nans, nans);
            // A leading NaN is forced for lengths divisible by 5, because scan then stays at
            // position 0 whatever follows.
            if (nans && n % 5 == 0) v[0] = NAN;
            const auto want = scan(v, max, [](T x) { return x; });
            for (size_t slack : slacks_of<T>()) {
                Placed<T> a(v, slack);
                T r;
                int idx = -1;
                ASSERT_EQ(fn(a.p(), int(n), &r, &idx), qrxsSuccess);
                ASSERT_EQ(idx, want.second) << "n " << n << " slack " << slack;
                // The value must be the very element at the reported position, including the sign
                // of a zero and the bits of a NaN.
                ASSERT_EQ(bits(r), bits(v[size_t(want.second)])) << "n " << n << " slack " << slack;
            }
        }
}

TEST(Stats1Extrema, FloatingIndexFormsGiveTheFirstPosition) {
    check_float_index<float>(qrxsMaxIndx_32f, true);
    check_float_index<float>(qrxsMinIndx_32f, false);
    check_float_index<double>(qrxsMaxIndx_64f, true);
    check_float_index<double>(qrxsMinIndx_64f, false);
}

template <class T, class MM, class MMI>
void check_minmax_float(MM mm, MMI mmi) {
    for (size_t n : float_lengths<T>()) {
        // This data has no NaN, so comparing the values with == is meaningful.
        auto v = float_data<T>(n, uint32_t(n) * 11, false);
        const auto lo = scan(v, false, [](T x) { return x; }), hi = scan(v, true, [](T x) { return x; });
        for (size_t slack : slacks_of<T>()) {
            Placed<T> a(v, slack);
            T mn, mx;
            int imn, imx;
            ASSERT_EQ(mm(a.p(), int(n), &mn, &mx), qrxsSuccess);
            EXPECT_EQ(mn, lo.first);  // a zero of either sign where zero is the extreme
            EXPECT_EQ(mx, hi.first);
            ASSERT_EQ(mmi(a.p(), int(n), &mn, &imn, &mx, &imx), qrxsSuccess);
            ASSERT_EQ(mn, lo.first);
            ASSERT_EQ(mx, hi.first);
            ASSERT_EQ(imn, lo.second) << "n " << n << " slack " << slack;
            ASSERT_EQ(imx, hi.second) << "n " << n << " slack " << slack;
        }
        // With NaNs: the values are elements (or NaN); the index of a NaN value is 0.
        v = float_data<T>(n, uint32_t(n) * 13, true);
        T mn, mx;
        int imn, imx;
        // NaN results have no expected value from scan here; the check is that each index agrees
        // with the value returned beside it.
        ASSERT_EQ(mmi(v.data(), int(n), &mn, &imn, &mx, &imx), qrxsSuccess);
        if (std::isnan(mn)) EXPECT_EQ(imn, 0);
        else EXPECT_EQ(v[size_t(imn)], mn);
        if (std::isnan(mx)) EXPECT_EQ(imx, 0);
        else EXPECT_EQ(v[size_t(imx)], mx);
    }
}

TEST(Stats1Extrema, FloatingMinMaxAgainstAScan) {
    check_minmax_float<float>(qrxsMinMax_32f, qrxsMinMaxIndx_32f);
    check_minmax_float<double>(qrxsMinMax_64f, qrxsMinMaxIndx_64f);
}

// ---- worked values -----------------------------------------------------------------------

TEST(Stats1Extrema, WorkedValues) {
    int16_t r16;
    int32_t r32;
    int idx;
    const int16_t lo2[2] = {-32768, -32768}, hi1[1] = {32767}, m1[1] = {-32768};
    qrxsMax_16s(lo2, 2, &r16);
    EXPECT_EQ(r16, -32768);
    qrxsMin_16s(hi1, 1, &r16);
    EXPECT_EQ(r16, 32767);
    qrxsMaxAbs_16s(m1, 1, &r16);
    EXPECT_EQ(r16, 32767);
    qrxsMinAbs_16s(lo2, 2, &r16);
    EXPECT_EQ(r16, 32767);
    const int16_t a3[3] = {5, -32768, 32767}, b2[2] = {-32768, 32767};
    // The magnitudes are 5, 32767 and 32767, so saturation creates a tie and the earlier position
    // 1 wins.
    qrxsMaxAbsIndx_16s(a3, 3, &r16, &idx);
    EXPECT_EQ(r16, 32767);
    EXPECT_EQ(idx, 1);
    qrxsMinAbsIndx_16s(b2, 2, &r16, &idx);
    EXPECT_EQ(r16, 32767);
    EXPECT_EQ(idx, 0);
    const int32_t c1[1] = {INT32_MIN}, c4[4] = {-7, 7, 3, -3}, c2[2] = {INT32_MIN, INT32_MIN};
    qrxsMaxAbs_32s(c1, 1, &r32);
    EXPECT_EQ(r32, INT32_MAX);
    qrxsMax_32s(c1, 1, &r32);
    EXPECT_EQ(r32, INT32_MIN);
    // The magnitudes are 7, 7, 3, 3, so the first 3, at position 2, is reported.
    qrxsMinAbsIndx_32s(c4, 4, &r32, &idx);
    EXPECT_EQ(r32, 3);
    EXPECT_EQ(idx, 2);
    qrxsMaxIndx_32s(c2, 2, &r32, &idx);
    EXPECT_EQ(idx, 0);

    // 10,000 zeros with 9 at 5,000 and 9,000: the earlier block keeps it.
    std::vector<int16_t> z(10000, 0);
    z[5000] = z[9000] = 9;
    qrxsMaxIndx_16s(z.data(), 10000, &r16, &idx);
    EXPECT_EQ(r16, 9);
    EXPECT_EQ(idx, 5000);

    float f;
    double d;
    const float mz[1] = {-0.0f}, fi[2] = {1.0f, -INFINITY}, f3[3] = {3.0f, -0.0f, 5.0f};
    qrxsMaxAbs_32f(mz, 1, &f);
    EXPECT_EQ(bits(f), bits(0.0f));
    qrxsMaxAbs_32f(fi, 2, &f);
    EXPECT_EQ(f, INFINITY);
    // -0.0 is the sole zero and the smallest element, so its sign bit must survive to the result.
    qrxsMin_32f(f3, 3, &f);
    EXPECT_EQ(bits(f), bits(-0.0f));
    const double d3[3] = {-2.5, 2.5, -3.0}, big[2] = {-1e300, -2e300};
    qrxsMinAbs_64f(d3, 3, &d);
    EXPECT_EQ(d, 2.5);
    qrxsMax_64f(big, 2, &d);
    EXPECT_EQ(d, -1e300);
    for (size_t n : {1u, 9u, 35u, 100u}) {
        for (size_t slack : kSlack4) {
            Placed<float> ninf(std::vector<float>(n, -INFINITY), slack), pinf(std::vector<float>(n, INFINITY), slack);
            // No element is strictly greater than -INFINITY in this data, so a search starting
            // from a finite limit would return a value that is not in the input. The index forms
            // must stay at position 0.
            qrxsMax_32f(ninf.p(), int(n), &f);
            EXPECT_EQ(f, -INFINITY);
            qrxsMin_32f(pinf.p(), int(n), &f);
            EXPECT_EQ(f, INFINITY);
            qrxsMaxIndx_32f(ninf.p(), int(n), &f, &idx);
            EXPECT_EQ(idx, 0);
            float mn, mx;
            int imn, imx;
            qrxsMinMaxIndx_32f(ninf.p(), int(n), &mn, &imn, &mx, &imx);
            EXPECT_EQ(mn, -INFINITY);
            EXPECT_EQ(mx, -INFINITY);
            // Positions are not negative, so a sum of 0 means that both are 0.
            EXPECT_EQ(imn + imx, 0);
        }
    }
    const float nan1[4] = {1.0f, NAN, 3.0f, NAN}, nan0[3] = {NAN, 5.0f, 7.0f}, z3[3] = {2.0f, -0.0f, 0.0f};
    qrxsMaxIndx_32f(nan1, 4, &f, &idx);
    EXPECT_EQ(f, 3.0f);
    EXPECT_EQ(idx, 2);
    qrxsMaxIndx_32f(nan0, 3, &f, &idx);
    EXPECT_TRUE(std::isnan(f));
    EXPECT_EQ(idx, 0);
    // 0.0 is not less than -0.0, so the first zero keeps the position.
    qrxsMinIndx_32f(z3, 3, &f, &idx);
    EXPECT_EQ(idx, 1);
    std::vector<double> e300(40, 1e300);
    qrxsMinIndx_64f(e300.data(), 40, &d, &idx);
    EXPECT_EQ(d, 1e300);
    EXPECT_EQ(idx, 0);

    // The 16-byte-aligned minimum kernel's operand order: zeros and NaN.
    alignas(16) const double pz[2] = {0.0, -0.0}, zp[2] = {-0.0, 0.0}, fn[2] = {5.0, NAN}, nf[2] = {NAN, 5.0};
    // The alignment matters: at an address that is 8 modulo 16, model_64f would start at the
    // second element and give -0.0 for pz. On a 16-byte boundary, fn ends with 5.0 in lane 0 and
    // NaN in lane 1, and lane 0 is returned; nf is the mirror case and returns NaN.
    qrxsMin_64f(pz, 2, &d);
    EXPECT_EQ(bits(d), bits(0.0));
    qrxsMin_64f(zp, 2, &d);
    EXPECT_EQ(bits(d), bits(-0.0));
    qrxsMin_64f(fn, 2, &d);
    EXPECT_EQ(d, 5.0);
    qrxsMin_64f(nf, 2, &d);
    EXPECT_TRUE(std::isnan(d));

    uint8_t u8a, u8b;
    int i1, i2;
    const uint8_t u8[4] = {0, 255, 255, 0};
    qrxsMinMaxIndx_8u(u8, 4, &u8a, &i1, &u8b, &i2);
    EXPECT_EQ(u8a, 0);
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(u8b, 255);
    EXPECT_EQ(i2, 1);
    const uint16_t u16[2] = {65535, 0};
    uint16_t ua, ub;
    qrxsMinMaxIndx_16u(u16, 2, &ua, &i1, &ub, &i2);
    EXPECT_EQ(ua, 0);
    EXPECT_EQ(i1, 1);
    EXPECT_EQ(ub, 65535);
    EXPECT_EQ(i2, 0);
    const uint32_t u32[3] = {4294967295u, 0, 7};
    uint32_t wa, wb;
    qrxsMinMaxIndx_32u(u32, 3, &wa, &i1, &wb, &i2);
    EXPECT_EQ(wb, 4294967295u);
    EXPECT_EQ(i2, 0);
    EXPECT_EQ(wa, 0u);
    EXPECT_EQ(i1, 1);
    const float fz[4] = {2.0f, -0.0f, 0.0f, 2.0f};
    float fa, fb;
    qrxsMinMaxIndx_32f(fz, 4, &fa, &i1, &fb, &i2);
    EXPECT_EQ(fa, 0.0f);
    EXPECT_EQ(i1, 1);
    const double d5[5] = {1.0, 5.0, -3.0, 5.0, -3.0};
    double da, db;
    // Both extremes occur twice, 5.0 at 1 and 3 and -3.0 at 2 and 4, and the earlier position
    // counts for each.
    qrxsMinMaxIndx_64f(d5, 5, &da, &i1, &db, &i2);
    EXPECT_EQ(da, -3.0);
    EXPECT_EQ(i1, 2);
    EXPECT_EQ(db, 5.0);
    EXPECT_EQ(i2, 1);
}

TEST(Stats1Extrema, IndexBeyondTwoToTheTwentyFour) {
    // A float cannot hold odd integers above 2^24, so positions tracked in float lanes would be
    // rounded. The expected position is 16777216 + 999 = 16778215, and the equal last element must
    // not replace it.
    const size_t n = (size_t(1) << 24) + 1001;
    std::vector<float> v(n, 1.0f);
    v[n - 2] = 2.0f;  // an odd position past 2^24
    v[n - 1] = 2.0f;
    float f;
    int idx;
    ASSERT_EQ(qrxsMaxIndx_32f(v.data(), int(n), &f, &idx), qrxsSuccess);
    EXPECT_EQ(idx, int(n - 2));
    ASSERT_EQ(int(n - 2) % 2, 1);
}

// ---- validation ----------------------------------------------------------------------------

TEST(Stats1Extrema, ArgumentChecksComeInOrderAndWriteNothing) {
    const int16_t s16[2] = {1, 2};
    // The outputs start at 77, so a write by any rejected call shows in the checks below.
    int16_t r = 77;
    int idx = 77;
    using P = qrxsStatus (*)(const int16_t*, int, int16_t*);
    using I = qrxsStatus (*)(const int16_t*, int, int16_t*, int*);
    for (P f : {P(qrxsMax_16s), P(qrxsMin_16s), P(qrxsMaxAbs_16s), P(qrxsMinAbs_16s)}) {
        // A null pointer together with length 0 must report the pointer, which fixes the order of
        // the two checks.
        EXPECT_EQ(f(nullptr, 0, &r), qrxsErrNullPtr);
        EXPECT_EQ(f(s16, 1, nullptr), qrxsErrNullPtr);
        EXPECT_EQ(f(s16, 0, &r), qrxsErrSize);
        EXPECT_EQ(f(s16, -5, &r), qrxsErrSize);
    }
    for (I f : {I(qrxsMaxIndx_16s), I(qrxsMinIndx_16s), I(qrxsMaxAbsIndx_16s), I(qrxsMinAbsIndx_16s)}) {
        EXPECT_EQ(f(nullptr, 0, &r, &idx), qrxsErrNullPtr);
        EXPECT_EQ(f(s16, 1, nullptr, &idx), qrxsErrNullPtr);
        EXPECT_EQ(f(s16, 0, &r, &idx), qrxsErrSize);
        // A null index is accepted in these forms, so the length is what gets reported.
        EXPECT_EQ(f(s16, 0, &r, nullptr), qrxsErrSize);
    }
    EXPECT_EQ(r, 77);
    EXPECT_EQ(idx, 77);
    const float f2[2] = {1, 2};
    float fr = 77;
    EXPECT_EQ(qrxsMax_32f(nullptr, 0, &fr), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMinAbs_32f(f2, 0, &fr), qrxsErrSize);
    EXPECT_EQ(qrxsMaxIndx_32f(f2, 2, nullptr, &idx), qrxsErrNullPtr);
    const double d2[2] = {1, 2};
    double dr = 77;
    EXPECT_EQ(qrxsMin_64f(d2, -1, &dr), qrxsErrSize);
    EXPECT_EQ(qrxsMinIndx_64f(nullptr, 2, &dr, &idx), qrxsErrNullPtr);
    EXPECT_EQ(fr, 77);
    EXPECT_EQ(dr, 77);
    EXPECT_EQ(idx, 77);
    // MinMaxIndx: each of the five pointers, then the length.
    int16_t mn = 77, mx = 77;
    int imn = 77, imx = 77;
    // Unlike the single-extreme forms, a null index pointer is an error here.
    EXPECT_EQ(qrxsMinMaxIndx_16s(nullptr, 0, &mn, &imn, &mx, &imx), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMinMaxIndx_16s(s16, 2, nullptr, &imn, &mx, &imx), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMinMaxIndx_16s(s16, 2, &mn, nullptr, &mx, &imx), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMinMaxIndx_16s(s16, 2, &mn, &imn, nullptr, &imx), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMinMaxIndx_16s(s16, 2, &mn, &imn, &mx, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMinMaxIndx_16s(s16, 0, &mn, &imn, &mx, &imx), qrxsErrSize);
    EXPECT_EQ(qrxsMinMax_16s(s16, 2, &mn, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMinMax_16s(s16, 0, &mn, &mx), qrxsErrSize);
    EXPECT_EQ(mn + mx + imn + imx, 4 * 77);
}

TEST(Stats1Extrema, ControlSettingsAreUnchanged) {
    qrxs_test::ScopedMxcsr mode(0x5F80u);
    const auto v = float_data<float>(100, 3, true);
    // Captured after the data is built, so the three calls are all that runs between the two
    // states.
    const auto before = qrxs_test::capture_fp_state();
    float a, b;
    int i, j;
    qrxsMax_32f(v.data(), 100, &a);
    qrxsMinMaxIndx_32f(v.data(), 100, &a, &i, &b, &j);
    qrxsMaxAbs_32f(v.data(), 100, &a);
    // Exception flags may be raised; no control bit changes.
    const auto after = qrxs_test::capture_fp_state();
    // The mask removes the low six bits, the sticky exception flags of MXCSR, which comparisons
    // with the NaNs in v can set.
    EXPECT_EQ(after.mxcsr & ~0x3Fu, before.mxcsr & ~0x3Fu);
    EXPECT_EQ(after.x87_cw, before.x87_cw);
}

}  // namespace
