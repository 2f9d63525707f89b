// Jaehne chirp: every type against magn * sin(x) in long double at the phases the working
// precision forms, the lifted unsigned forms and their saturation, the worked short vectors,
// and the argument checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "qrxs.h"
#include "support/guarded.h"

namespace {

using qrxs_test::Guard;
using qrxs_test::Guarded;

// The phase of element n as the working precision forms it: (c n) n with c = (pi/2) / len.
long double phase_32f(int len, int n) {
    // The quotient is formed in double and rounded to float once; the products that follow are
    // float products. For len 2 and n 1 the phase is pi/4.
    const float c = float(1.5707963267948966 / len), x = float(n);
    // The grouping is part of the reference: c * (x * x) can round differently, and the result is
    // widened only after both products.
    return (long double)((c * x) * x);
}
long double phase_64f(int len, int n) {
    const double c = 1.5707963267948966 / len, x = n;
    return (long double)((c * x) * x);
}

// Calls fn at several lengths and two placements and compares each element with the formula.
// lifted selects magn * (1 + sin) instead of magn * sin; single selects the float phase and the
// wider tolerances that go with it.
template <class T>
void check_form(qrxsStatus (*fn)(T*, int, T), T magn, bool lifted, bool single) {
    // Length 1 is left out because it writes 0 even in the lifted forms, where the formula would
    // give magn.
    for (int len : {2, 3, 5, 8, 17, 255, 256, 257, 1000, 3001}) {
        // The second pass shifts the data by one element of slack and moves the guard page to the
        // front, so the two passes cover both ends of the buffer.
        for (size_t mis : {size_t(0), sizeof(T)}) {
            Guarded<T> dst(len, mis ? Guard::Before : Guard::After, mis);
            ASSERT_EQ(fn(dst.data(), len, magn), qrxsSuccess);
            for (int n = 0; n < len; ++n) {
                const long double x = single ? phase_32f(len, n) : phase_64f(len, n);
                const long double s = std::sin(x);
                // A double holds every 8, 16 and 32-bit integer exactly, so the integer
                // comparisons below lose nothing.
                const double got = double(dst.get(n));
                if constexpr (std::is_floating_point_v<T>) {
                    // The allowance is absolute and scales with the magnitude, not with the
                    // element: for float and magn 3.5 it is about 8.3e-7 even where the sine is
                    // near 0.
                    const double tol = std::is_same_v<T, float> ? 4 * 0x1p-24 * magn : 4 * 0x1p-53 * magn;
                    ASSERT_NEAR(got, double(magn * s), tol + (single ? 0 : 1e-300)) << len << " " << n;
                } else {
                    // For 8u with magn 200 the lifted value reaches toward 400 and the clamp below
                    // holds it at 255; with magn 100 it stays within 100 to 200.
                    const long double v = lifted ? magn * (1 + s) : magn * s;
                    const long double lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
                    // nearbyint rounds ties to even in the default rounding mode. Clamping comes
                    // last, so a value beyond the range turns into the end value.
                    const long double want = std::fmin(std::fmax(std::nearbyint(v), lo), hi);
                    // a value within the working precision's rounding of a half-integer may go
                    // either way
                    const long double window = std::fmax(1e-3L, (single ? 0x1p-21L : 0x1p-50L) * magn);
                    // The fractional part's distance from 0.5 decides how strict the check is. For
                    // 16s at magn 32767 the window is about 0.0156; for 8u the floor of 0.001
                    // applies.
                    if (std::fabs(std::fabs(v - std::trunc(v)) - 0.5L) > window) {
                        ASSERT_EQ(got, double(want)) << "len " << len << " n " << n << " v " << double(v);
                    } else {
                        // Here either neighbouring integer is accepted: both lie within half a
                        // unit of v, plus the window.
                        ASSERT_NEAR(got, double(std::fmin(std::fmax(v, lo), hi)), double(0.5L + window));
                    }
                }
            }
            ASSERT_TRUE(dst.slack_intact());
        }
    }
}

TEST(Jaehne, ValuesMatchSine) {
    check_form<qrxs8u>(qrxsVectorJaehne_8u, 100, true, true);
    check_form<qrxs8u>(qrxsVectorJaehne_8u, 200, true, true);  // saturates above 255
    check_form<qrxs16u>(qrxsVectorJaehne_16u, 30000, true, true);
    check_form<qrxs16s>(qrxsVectorJaehne_16s, 32767, false, true);
    check_form<qrxs32s>(qrxsVectorJaehne_32s, 2000000000, false, false);
    check_form<qrxs32f>(qrxsVectorJaehne_32f, 3.5f, false, true);
    check_form<qrxs64f>(qrxsVectorJaehne_64f, 1e5, false, false);
}

TEST(Jaehne, ShortVectorsAndZeroMagnitude) {
    // len 1 writes 0 in every form, also the unsigned ones
    qrxs8u a = 9;
    qrxs16u b = 9;
    qrxs16s c = 9;
    qrxs32s d = 9;
    qrxs32f e = 9;
    qrxs64f f = 9;
    EXPECT_EQ(qrxsVectorJaehne_8u(&a, 1, 100), qrxsSuccess);
    EXPECT_EQ(qrxsVectorJaehne_16u(&b, 1, 100), qrxsSuccess);
    EXPECT_EQ(qrxsVectorJaehne_16s(&c, 1, 100), qrxsSuccess);
    EXPECT_EQ(qrxsVectorJaehne_32s(&d, 1, 100), qrxsSuccess);
    EXPECT_EQ(qrxsVectorJaehne_32f(&e, 1, 100), qrxsSuccess);
    EXPECT_EQ(qrxsVectorJaehne_64f(&f, 1, 100), qrxsSuccess);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 0);
    // -0.0 would compare equal to 0, so a set sign bit is turned into 1 to make the check fail.
    EXPECT_EQ(std::signbit(e) ? 1 : e, 0.0f);
    EXPECT_EQ(std::signbit(f) ? 1 : f, 0.0);
    // len 2: magn sin 0 and magn sin(pi/4); 8u lifts to 100 and 171
    qrxs8u u[2];
    ASSERT_EQ(qrxsVectorJaehne_8u(u, 2, 100), qrxsSuccess);
    EXPECT_EQ(u[0], 100);
    // 100 * (1 + 0.7071) = 170.71, which rounds to 171.
    EXPECT_EQ(u[1], 171);
    qrxs64f g[2];
    ASSERT_EQ(qrxsVectorJaehne_64f(g, 2, 2.0), qrxsSuccess);
    EXPECT_EQ(g[0], 0.0);
    EXPECT_NEAR(g[1], std::sqrt(2.0), 1e-15);
    // magn 0: zeros everywhere, the unsigned forms too
    std::vector<qrxs8u> z8(300, 7);
    std::vector<qrxs16u> z16(300, 7);
    std::vector<qrxs32s> z32(300, 7);
    ASSERT_EQ(qrxsVectorJaehne_8u(z8.data(), 300, 0), qrxsSuccess);
    ASSERT_EQ(qrxsVectorJaehne_16u(z16.data(), 300, 0), qrxsSuccess);
    ASSERT_EQ(qrxsVectorJaehne_32s(z32.data(), 300, 0), qrxsSuccess);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(z8[i] + z16[i] + z32[i], 0) << i;
}

TEST(Jaehne, ArgumentChecks) {
    Guarded<unsigned char> g(64);
    void* p = g.data();
    EXPECT_EQ(qrxsVectorJaehne_8u(nullptr, 4, 1), qrxsErrNullPtr);
    // The length is bad as well; the null pointer must be reported first.
    EXPECT_EQ(qrxsVectorJaehne_16u(nullptr, 0, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsVectorJaehne_16s(nullptr, 4, -1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsVectorJaehne_32s(nullptr, 4, -1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsVectorJaehne_32f(nullptr, 4, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsVectorJaehne_64f(nullptr, 4, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsVectorJaehne_8u(static_cast<qrxs8u*>(p), 0, 1), qrxsErrSize);
    EXPECT_EQ(qrxsVectorJaehne_16u(static_cast<qrxs16u*>(p), -1, 1), qrxsErrSize);
    // Length 0 comes with a negative magnitude here, so this line and the next three also fix that
    // the size is checked before the magnitude.
    EXPECT_EQ(qrxsVectorJaehne_16s(static_cast<qrxs16s*>(p), 0, -1), qrxsErrSize);
    EXPECT_EQ(qrxsVectorJaehne_32s(static_cast<qrxs32s*>(p), 0, -1), qrxsErrSize);
    EXPECT_EQ(qrxsVectorJaehne_32f(static_cast<qrxs32f*>(p), 0, -1), qrxsErrSize);
    EXPECT_EQ(qrxsVectorJaehne_64f(static_cast<qrxs64f*>(p), 0, -1), qrxsErrSize);
    // With a valid pointer and length the magnitude is the only fault left. The unsigned forms
    // have no such case, since their parameter cannot be negative. Length 1 is refused too,
    // although its result would not depend on magn.
    EXPECT_EQ(qrxsVectorJaehne_16s(static_cast<qrxs16s*>(p), 1, -1), qrxsErrJaehneMagn);
    EXPECT_EQ(qrxsVectorJaehne_32s(static_cast<qrxs32s*>(p), 4, -5), qrxsErrJaehneMagn);
    EXPECT_EQ(qrxsVectorJaehne_32f(static_cast<qrxs32f*>(p), 4, -0.5f), qrxsErrJaehneMagn);
    EXPECT_EQ(qrxsVectorJaehne_64f(static_cast<qrxs64f*>(p), 4, -1e-300), qrxsErrJaehneMagn);
    // None of the refused calls above may have written to the shared buffer, so it still holds its
    // fill pattern.
    for (size_t i = 0; i < g.size(); ++i) ASSERT_EQ(g.get(i), qrxs_test::kFillPattern);
}

}  // namespace
