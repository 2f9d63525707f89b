// Magnitudes and power spectra. References are computed here: long-double magnitudes for the
// error bound of the estimated blocks, and for the paths that are exactly rounded, the sum
// formed by the path's own rule in plain scalar arithmetic and its root taken in double
// (a double root of a float, rounded to float, is the correctly rounded float root).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "harness.h"
#include "qrxs.h"
#include "support/fpstate.h"
#include "support/ulp.h"

namespace {

using arith_test::Arena;
using arith_test::get;
using arith_test::put;
using qrxs_test::ulp_distance;

// Lengths 1 to 50 leave every possible remainder after blocks of eight or sixteen, with and
// without a head in front. The last entry, 1000, is the size the test buffers have to hold: 1000
// floats are 4000 bytes, so a longer entry needs larger arenas below.
std::vector<size_t> lengths() {
    std::vector<size_t> v;
    for (size_t n = 1; n <= 50; ++n) v.push_back(n);
    for (size_t n : {64, 100, 257, 1000}) v.push_back(n);
    return v;
}

// Takes a sum that is already rounded to float, so the whole error of a path lies in how that sum
// was formed. NaN and infinity pass through unchanged in kind, and a sum of +0 gives +0.
float root_rn(float s) { return float(std::sqrt(double(s))); }
// Rounds im * im to float first, then adds the unrounded re * re with one final rounding. The two
// arguments are therefore not interchangeable when both squares are inexact.
float fused(float re, float im) { return std::fma(re, re, im * im); }
float separate(float re, float im) {
    // Both squares are rounded before the addition rounds again. For (4097, 1) the square 16785409
    // lies halfway between two floats and goes to 16785408. Adding 1 ties again and stays there,
    // while fused() returns 16785410.
    const float a = re * re, b = im * im;
    return a + b;
}
// Squares in a wider type, so parts whose float sum would overflow or vanish still do not disturb
// the reference used for the error bound.
long double exact_mag(long double re, long double im) { return std::sqrt(re * re + im * im); }

// Where an element of a single-precision magnitude kernel stands: in the head or tail (exact
// root of the fused sum), on the scalar path of a destination that is not a multiple of four
// bytes, or in a block of `per` elements (estimated root of `block_sum`).
enum class Path { Edge, Scalar, Block };
// Predicts the path of each element from the real address of dst, so it has to follow the kernels'
// own split rule. A misalignment below `loose` bytes gets no head; loose = 1 means that only a
// 32-byte aligned dst goes without one. For len = 50, dst 4 bytes past a boundary and per = 16,
// the head is 0 to 6, the blocks are 7 to 38 and the tail is 39 to 49.
std::vector<Path> paths(const float* dst, size_t len, size_t per, uintptr_t loose) {
    const uintptr_t d32 = reinterpret_cast<uintptr_t>(dst) & 31;
    // The head runs to the next 32-byte boundary, for example 3 elements at d32 = 20 and 1 at d32
    // = 28. Capping it at len keeps the unsigned len - h below from wrapping on short vectors.
    const size_t h = d32 < loose ? 0 : std::min(len, 8 - d32 / 4);
    std::vector<Path> p(len, Path::Edge);
    // Whole floats cannot carry a dst that is off by 1 to 3 bytes to a boundary, so the
    // sixteen-wide kernels stay scalar to the end. A vector that ends inside its head may also set
    // this flag, but then the loop below has nothing to mark. With blocks of eight the flag stays
    // false and unaligned blocks still count as blocks.
    const bool scalar = per == 16 && (reinterpret_cast<uintptr_t>(dst + h) & 31) != 0;
    const size_t blocks = (len - h) / per * per;
    for (size_t k = h; k < len; ++k) {
        if (scalar) p[k] = Path::Scalar;
        else if (k < h + blocks) p[k] = Path::Block;
    }
    return p;
}

// Random parts of moderate size, with some zeros, tiny, huge and special values mixed in.
float part(std::mt19937& rng) {
    // The squares cover each range: 1e-20 squared is subnormal, 1e-30 squared underflows to zero,
    // 1e19 squared still fits a float, and the value next to it is 2^64, whose square overflows to
    // infinity. The index modulus in the next statement must match the number of entries here.
    static const float edge[] = {0.0f, -0.0f, 1e-20f, 3.0f, 4.0f, 1e19f, 1.8446744e19f,
                                 std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::denorm_min(), 1e-30f};
    // About one part in forty is special, so many blocks of eight or sixteen stay ordinary and
    // reach the estimated root, while others are pushed to the exact one.
    if (rng() % 40 == 0) return edge[rng() % 11] * (rng() % 2 ? 1 : -1);
    // Keeping 24 random bits makes the conversion to float exact, with a value in [0, 2). After
    // scaling by 2^-15 to 2^14 a non-zero part lies between 2^-38 and 2^15, so its square is a
    // normal float and does not trigger the exact roots by itself.
    return std::ldexp(float(int32_t(rng() >> 8)) / 8388608.0f, int(rng() % 30) - 15);
}

// Checks one single-precision result: exact on edge paths, within two ulp of the true
// magnitude in blocks (exact when the block had to take the exact roots).
void check_single(float got, float re, float im, Path p, bool block_exact, float edge_sum, float block_sum,
                  const char* what, size_t k) {
    // block_sum serves as the reference only when the element is in a block that fell back to
    // exact roots; head, tail and scalar elements use edge_sum.
    if (p != Path::Block || block_exact) {
        const float want = root_rn(p == Path::Block ? block_sum : edge_sum);
        // Comparing bits tells +0 from -0 and lets a NaN equal itself, but it also demands the
        // same NaN sign and payload as the reference.
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want)) << what << " k=" << k;
        return;
    }
    // The true magnitude is rounded to float before the distance is taken, so the bound of two
    // counts float steps from the nearest representable value.
    const long double m = exact_mag(re, im);
    EXPECT_LE(ulp_distance(got, float(m)), 2) << what << " k=" << k << " re=" << re << " im=" << im;
}

// Tells whether a sum makes its block abandon the estimate. The negated comparison is deliberate
// in effect: it is true for small sums and zero, and also for NaN, for which s >= bound is false.
// Infinity passes the comparison and needs its own test.
bool odd_sum(float s) {
    return !(s >= std::bit_cast<float>(0x00D9C7DDu)) || std::isinf(s);
}

// Draws one set of parts, stores it both split and interleaved, and runs both kernels on it. Each
// element is then judged by the path that paths() predicts and by the sum rule of that path.
TEST(CplxMagnitude, Single32fAnd32fc) {
    std::mt19937 rng(11);
    Arena ar(4096), ai(4096), ac(8192), ad(4096);
    for (size_t n : lengths()) {
        for (size_t off : {0, 1, 4, 8, 20, 28}) {
            SCOPED_TRACE(testing::Message() << "n=" << n << " off=" << off);
            float* re = ar.place<float>(n, 0);
            float* im = ai.place<float>(n, 4);
            float* c = ac.place<float>(2 * n, 8);
            std::vector<float> r(n), i(n);
            for (size_t k = 0; k < n; ++k) {
                r[k] = part(rng), i[k] = part(rng);
                put(re, k, r[k]), put(im, k, i[k]), put(c, 2 * k, r[k]), put(c, 2 * k + 1, i[k]);
            }
            // The split form: blocks of eight, fused sums everywhere.
            float* d = ad.place<float>(n, off);
            ASSERT_EQ(qrxsMagnitude_32f(re, im, d, int(n)), qrxsSuccess);
            EXPECT_TRUE(ad.intact());
            // Any misalignment gives the split form a head, hence loose = 1. The plan is made from
            // the pointer itself and not from off.
            auto p = paths(d, n, 8, 1);
            for (size_t b = 0; b < n; ++b) {
                bool exact = false;
                if (p[b] == Path::Block) {
                    const size_t start = size_t(std::find(p.begin(), p.end(), Path::Block) - p.begin());
                    // Rounds b down to the start of its block, counted from the first block
                    // element. With a head of 7 and b = 20 this is 7 + 13 / 8 * 8 = 15, so
                    // elements 15 to 22 are examined. Only whole blocks are marked, so first + 8
                    // stays within n.
                    const size_t first = start + (b - start) / 8 * 8;
                    // One odd sum switches all eight elements to exact roots, so ordinary
                    // neighbours must then match bit for bit too.
                    for (size_t j = first; j < first + 8; ++j) exact = exact || odd_sum(fused(r[j], i[j]));
                }
                check_single(get(d, b), r[b], i[b], p[b], exact, fused(r[b], i[b]), fused(r[b], i[b]), "32f", b);
            }
            // The interleaved form: blocks of sixteen with separately rounded sums.
            d = ad.place<float>(n, off);
            ASSERT_EQ(qrxsMagnitude_32fc(reinterpret_cast<const qrxs32fc*>(c), d, int(n)), qrxsSuccess);
            EXPECT_TRUE(ad.intact());
            // With loose = 4, a dst 1 to 3 bytes past a boundary has no head and is scalar from
            // element 0.
            p = paths(d, n, 16, 4);
            for (size_t b = 0; b < n; ++b) {
                bool exact = false;
                if (p[b] == Path::Block) {
                    const size_t start = size_t(std::find(p.begin(), p.end(), Path::Block) - p.begin());
                    const size_t first = start + (b - start) / 16 * 16;
                    // The fallback is decided on the sums the block itself forms, so the
                    // separately rounded ones have to be tested here, not the fused ones.
                    for (size_t j = first; j < first + 16; ++j) exact = exact || odd_sum(separate(r[j], i[j]));
                }
                // Edge and scalar elements are held to the fused sum and blocks to the separate
                // one. Swapping the two would fail for inputs on which the roundings differ.
                check_single(get(d, b), r[b], i[b], p[b], exact, fused(r[b], i[b]), separate(r[b], i[b]), "32fc", b);
            }
        }
    }
}

// A tiny element gives its true magnitude in every position (no sum is flushed to zero), a
// zero element +0, parts from 2^64 up +inf, a NaN part NaN.
TEST(CplxMagnitude, SpecialElementsInEveryPosition) {
    // The wanted values are roots of the float sum, not ideal magnitudes: 1e-30 squared is below
    // the smallest subnormal, so that case wants +0. An infinity paired with a NaN wants NaN,
    // because the sum is NaN; std::hypot would return infinity there.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float re, im, want;  // want NaN: any NaN
    } cases[] = {{1e-20f, 0.0f, root_rn(1e-20f * 1e-20f)}, {0.0f, 1e-30f, root_rn(1e-30f * 1e-30f)}, {0.0f, -0.0f, 0.0f}, {-0.0f, -0.0f, 0.0f}, {0x1p64f, 0.0f, inf},
                 {-inf, 5.0f, inf}, {-inf, nan, nan}, {nan, 1.0f, nan}, {3.0f, -4.0f, 5.0f}};
    alignas(32) float dst[80];
    for (const Case& cs : cases) {
        // Moving the special element through all 40 places takes it through head, blocks and tail.
        // Here off counts floats: off = 1 gives a head of 7, blocks over 7 to 38 and a tail of 39
        // alone, while off = 0 has no head.
        for (size_t at = 0; at < 40; ++at) {
            for (size_t off : {0, 1, 3}) {
                // The neighbours all have magnitude 2.5, so the element at `at` is the only one
                // that can force a block onto its exact roots.
                std::vector<float> re(40, 1.5f), im(40, 2.0f), c(80);
                re[at] = cs.re, im[at] = cs.im;
                for (size_t k = 0; k < 40; ++k) c[2 * k] = re[k], c[2 * k + 1] = im[k];
                auto check = [&](const char* what) {
                    const float got = dst[off + at];
                    // A NaN result may have any sign or payload here; the other cases are compared
                    // by bits so that -0 does not pass for +0.
                    if (std::isnan(cs.want)) {
                        EXPECT_TRUE(std::isnan(got)) << what << " at=" << at;
                    } else {
                        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(cs.want))
                            << what << " at=" << at << " off=" << off << " re=" << cs.re;
                    }
                };
                ASSERT_EQ(qrxsMagnitude_32f(re.data(), im.data(), dst + off, 40), qrxsSuccess);
                check("32f");
                ASSERT_EQ(qrxsMagnitude_32fc(reinterpret_cast<const qrxs32fc*>(c.data()), dst + off, 40), qrxsSuccess);
                check("32fc");
            }
        }
    }
}

// The split form follows the same head, block and tail plan as the interleaved float kernel. The
// interleaved 16-bit form is exactly rounded throughout, so it needs no path plan.
TEST(CplxMagnitude, Split16sAnd16sc) {
    arith_test::Values<int16_t> v(9);
    Arena ad(4096);
    for (size_t n : lengths()) {
        for (size_t off : {0, 1, 4, 12}) {
            std::vector<int16_t> re(n), im(n), c(2 * n);
            for (size_t k = 0; k < n; ++k) re[k] = v(), im[k] = v();
            // Puts a zero pair and the largest possible sum, 2^30 + 2^30 = 2^31, into the random
            // data. The guard keeps index 17 inside the vector.
            if (n > 20) re[17] = im[17] = 0, re[3] = im[3] = -32768;
            for (size_t k = 0; k < n; ++k) c[2 * k] = re[k], c[2 * k + 1] = im[k];
            float* d = ad.place<float>(n, off);
            ASSERT_EQ(qrxsMagnitude_16s32f(re.data(), im.data(), d, int(n)), qrxsSuccess);
            EXPECT_TRUE(ad.intact());
            const auto p = paths(d, n, 16, 4);
            for (size_t k = 0; k < n; ++k) {
                const float x = re[k], y = im[k];
                // The sum is formed exactly in 64 bits, since 2^31 does not fit an int32_t, and is
                // rounded to float once. Using fused() instead would round im * im beforehand and
                // could give a different float.
                const float edge = float(int64_t(re[k]) * re[k] + int64_t(im[k]) * im[k]);
                const long double m = exact_mag(x, y);
                if (p[k] != Path::Block) {
                    EXPECT_EQ(get(d, k), root_rn(edge)) << k;
                } else {
                    EXPECT_LE(ulp_distance(get(d, k), float(m)), 2) << "n=" << n << " k=" << k;
                    // The two ulp allowed above could let a tiny non-zero value through, so a zero
                    // pair must give exactly the bits of +0.
                    if (x == 0 && y == 0) {
                        EXPECT_EQ(std::bit_cast<uint32_t>(get(d, k)), 0u);
                    }
                }
            }
            d = ad.place<float>(n, off);
            ASSERT_EQ(qrxsMagnitude_16sc32f(reinterpret_cast<const qrxs16sc*>(c.data()), d, int(n)), qrxsSuccess);
            EXPECT_TRUE(ad.intact());
            // Each element must be the exact root of the separately rounded sum, whatever its
            // position or the alignment of dst.
            for (size_t k = 0; k < n; ++k)
                EXPECT_EQ(get(d, k), root_rn(separate(float(re[k]), float(im[k])))) << k;
        }
    }
    // Both parts at the minimum give 2^31, one more than the largest int32_t, so a signed 32-bit
    // sum would turn negative before the root.
    const int16_t a[] = {-32768}, b[] = {-32768};
    float out;
    ASSERT_EQ(qrxsMagnitude_16s32f(a, b, &out, 1), qrxsSuccess);
    EXPECT_EQ(out, root_rn(2147483648.0f));
}

TEST(CplxMagnitude, Double) {
    std::mt19937_64 rng(3);
    Arena ar(8192), ai(8192), ac(16384), ad(8192);
    std::uniform_real_distribution<double> u(-1e3, 1e3);
    for (size_t n : lengths()) {
        for (size_t off : {0, 8, 16, 24}) {
            double* re = ar.place<double>(n, off);
            double* im = ai.place<double>(n, 0);
            double* c = ac.place<double>(2 * n, off);
            std::vector<double> r(n), i(n);
            for (size_t k = 0; k < n; ++k) {
                // Only the real part is scaled, by 2^-100 to 2^99, so either part may dominate the
                // sum. The squares stay well inside the range of double.
                r[k] = u(rng) * std::ldexp(1.0, int(rng() % 200) - 100), i[k] = u(rng);
                put(re, k, r[k]), put(im, k, i[k]), put(c, 2 * k, r[k]), put(c, 2 * k + 1, i[k]);
            }
            double* d = ad.place<double>(n, off);
            ASSERT_EQ(qrxsMagnitude_64f(re, im, d, int(n)), qrxsSuccess);
            EXPECT_TRUE(ad.intact());
            // The split form must be exact: im * im rounded, re * re fused in, then the correctly
            // rounded double root.
            for (size_t k = 0; k < n; ++k) EXPECT_EQ(get(d, k), std::sqrt(std::fma(r[k], r[k], i[k] * i[k]))) << k;
            d = ad.place<double>(n, off);
            ASSERT_EQ(qrxsMagnitude_64fc(reinterpret_cast<const qrxs64fc*>(c), d, int(n)), qrxsSuccess);
            EXPECT_TRUE(ad.intact());
            // The interleaved form is held to one ulp of the long-double magnitude and not, like
            // the split form, to the bits of one summing rule.
            for (size_t k = 0; k < n; ++k)
                EXPECT_LE(ulp_distance(get(d, k), double(exact_mag(r[k], i[k]))), 1) << k;
        }
    }
}

// A caller that unmasked the invalid exception gets no trap from zero or infinite sums and
// finds its control register as it was.
TEST(CplxMagnitude, UnmaskedInvalidDoesNotTrap) {
    // In MXCSR the low six bits are the sticky exception flags and 0x80 masks the invalid
    // exception. Clearing both gives a state with no old flags in which an invalid operation
    // traps.
    const uint32_t unmasked = (qrxs_test::get_mxcsr() & ~0x3Fu) & ~0x80u;
    std::vector<float> re(64, 0.0f), im(64, 0.0f), dst(64);
    re[9] = std::numeric_limits<float>::infinity();
    {
        qrxs_test::ScopedMxcsr mode(unmasked);
        ASSERT_EQ(qrxsMagnitude_32f(re.data(), im.data(), dst.data(), 64), qrxsSuccess);
        // Read while the unmasked mode is still in force. The sticky flags are left out of the
        // comparison because ordinary arithmetic may set them; mask bits and rounding mode have to
        // be unchanged.
        EXPECT_EQ(qrxs_test::get_mxcsr() & ~0x3Fu, unmasked);
    }
    EXPECT_EQ(dst[0], 0.0f);
    EXPECT_TRUE(std::isinf(dst[9]));
}

// Where two arguments are bad at once, the code returned shows which check comes first. The split
// double form reports the null pointer even at length 0, whereas the interleaved double form
// reports the length.
TEST(CplxMagnitude, Checks) {
    float f = 0;
    double g = 0;
    qrxs32fc c{};
    qrxs64fc z{};
    int16_t s = 0;
    qrxs16sc sc{};
    EXPECT_EQ(qrxsMagnitude_32f(&f, nullptr, &f, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMagnitude_32f(&f, &f, &f, 0), qrxsErrSize);
    EXPECT_EQ(qrxsMagnitude_64f(nullptr, &g, &g, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMagnitude_32fc(&c, nullptr, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMagnitude_32fc(&c, &f, -1), qrxsErrSize);
    EXPECT_EQ(qrxsMagnitude_64fc(nullptr, &g, 0), qrxsErrSize);  // the length first
    EXPECT_EQ(qrxsMagnitude_64fc(nullptr, &g, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMagnitude_64fc(&z, &g, 1), qrxsSuccess);
    EXPECT_EQ(qrxsMagnitude_16s32f(&s, &s, nullptr, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsMagnitude_16sc32f(&sc, &f, 0), qrxsErrSize);
}

// ---- power spectra ----------------------------------------------------------------------

TEST(CplxPowerSpectrum, Floating) {
    std::mt19937 rng(21);
    Arena ar(8192), ai(8192), ac(16384), ad(8192);
    for (size_t n : lengths()) {
        for (size_t off : {0, 1, 4, 8, 28}) {
            SCOPED_TRACE(testing::Message() << "n=" << n << " off=" << off);
            std::vector<float> r(n), i(n);
            float* re = ar.place<float>(n, 4);
            float* im = ai.place<float>(n, 0);
            float* c = ac.place<float>(2 * n, 4);
            for (size_t k = 0; k < n; ++k) {
                r[k] = part(rng), i[k] = part(rng);
                // Squaring 4097 gives an odd number above 2^24, which no float holds. Random data
                // alone would seldom show reliably which summing rule was used.
                if (k % 7 == 2) r[k] = 4097, i[k] = 1;  // the fused and separate sums differ
                put(re, k, r[k]), put(im, k, i[k]), put(c, 2 * k, r[k]), put(c, 2 * k + 1, i[k]);
            }
            // Equal bits or any two NaNs; a != a is true only for NaN. Unlike check_single, this
            // does not compare NaN payloads.
            auto same = [](float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) || (a != a && b != b); };
            float* d = ad.place<float>(n, off);
            ASSERT_EQ(qrxsPowerSpectr_32f(re, im, d, int(n)), qrxsSuccess);
            EXPECT_TRUE(ad.intact());
            for (size_t k = 0; k < n; ++k) EXPECT_TRUE(same(get(d, k), fused(r[k], i[k]))) << k;
            d = ad.place<float>(n, off);
            ASSERT_EQ(qrxsPowerSpectr_32fc(reinterpret_cast<const qrxs32fc*>(c), d, int(n)), qrxsSuccess);
            EXPECT_TRUE(ad.intact());
            // Fused before the first 32-byte boundary and everywhere when dst is not a
            // multiple of 4 bytes; separately rounded from the boundary on.
            const uintptr_t d32 = reinterpret_cast<uintptr_t>(d) & 31;
            // The same head rule as paths() with loose = 4: a dst 4 bytes past the boundary has
            // elements 0 to 6 fused. If the vector ends within its head, all_fused may be true as
            // well, without effect because k < h already holds.
            const size_t h = d32 < 4 ? 0 : std::min(n, 8 - d32 / 4);
            const bool all_fused = (reinterpret_cast<uintptr_t>(d + h) & 31) != 0;
            for (size_t k = 0; k < n; ++k) {
                const float want = (k < h || all_fused) ? fused(r[k], i[k]) : separate(r[k], i[k]);
                EXPECT_TRUE(same(get(d, k), want)) << k;
            }
        }
    }
    std::mt19937_64 r64(2);
    std::uniform_real_distribution<double> u(-1e5, 1e5);
    for (size_t n : lengths()) {
        std::vector<double> re(n), im(n), c(2 * n), d(n);
        for (size_t k = 0; k < n; ++k) re[k] = c[2 * k] = u(r64), im[k] = c[2 * k + 1] = u(r64);
        // Both double forms round each square separately, unlike the split float form, so one
        // reference serves the two calls.
        auto want = [&](size_t k) {
            const double a = re[k] * re[k], b = im[k] * im[k];
            return a + b;
        };
        ASSERT_EQ(qrxsPowerSpectr_64f(re.data(), im.data(), d.data(), int(n)), qrxsSuccess);
        for (size_t k = 0; k < n; ++k) EXPECT_EQ(d[k], want(k)) << k;
        ASSERT_EQ(qrxsPowerSpectr_64fc(reinterpret_cast<const qrxs64fc*>(c.data()), d.data(), int(n)), qrxsSuccess);
        for (size_t k = 0; k < n; ++k) EXPECT_EQ(d[k], want(k)) << k;
    }
    // The same pair is written once to out + 1 and once to out, so the alignment of dst alone
    // changes the result. 4097 squared is 2^24 + 8193, which ties to the even neighbour 2^24 +
    // 8192 when rounded separately.
    const float w[] = {4097, 1};
    alignas(32) float out[8];
    ASSERT_EQ(qrxsPowerSpectr_32fc(reinterpret_cast<const qrxs32fc*>(w), out + 1, 1), qrxsSuccess);
    EXPECT_EQ(out[1], 16785410.0f);  // 2^24 + 8194, the exact sum: before the boundary, fused
    ASSERT_EQ(qrxsPowerSpectr_32fc(reinterpret_cast<const qrxs32fc*>(w), out, 1), qrxsSuccess);
    EXPECT_EQ(out[0], 16785408.0f);  // 2^24 + 8192: at the boundary, separately rounded
}

// The 16-bit forms against the exact integer sum, for scale factors from far below to far
// above the useful range, every length and alignment.
TEST(CplxPowerSpectrum, Integer) {
    arith_test::Values<int16_t> v(4);
    Arena ad(4096), af(4096);
    for (size_t n : lengths()) {
        std::vector<int16_t> re(n), im(n), c(2 * n);
        for (size_t k = 0; k < n; ++k) re[k] = v(), im[k] = v();
        if (n > 4) re[1] = im[1] = -32768, re[2] = im[2] = 0;
        for (size_t k = 0; k < n; ++k) c[2 * k] = re[k], c[2 * k + 1] = im[k];
        const auto* cs = reinterpret_cast<const qrxs16sc*>(c.data());
        auto sum = [&](size_t k) { return uint64_t(int64_t(re[k]) * re[k] + int64_t(im[k]) * im[k]); };
        // Derives the offset from the length instead of looping: 0, 2 or 4 bytes for the 16-bit
        // results and twice that for the floats.
        const size_t off = n % 3 * 2;
        float* f = af.place<float>(n, off * 2);
        ASSERT_EQ(qrxsPowerSpectr_16s32f(re.data(), im.data(), f, int(n)), qrxsSuccess);
        // Both float forms must be the exact integer sum rounded once, with no dependence on the
        // path.
        for (size_t k = 0; k < n; ++k) EXPECT_EQ(get(f, k), float(sum(k))) << k;
        ASSERT_EQ(qrxsPowerSpectr_16sc32f(cs, f, int(n)), qrxsSuccess);
        for (size_t k = 0; k < n; ++k) EXPECT_EQ(get(f, k), float(sum(k))) << k;
        EXPECT_TRUE(af.intact());
        // The values bracket the turning points. A sum of 1 gives 16384 at -14 and saturates at
        // -15; the largest sum, 2^31, gives 1 at 31 and 0 at 32. The extremes -40 and 1000 lie
        // beyond any shift that matters.
        for (int sf : {-40, -16, -15, -14, -13, -5, -1, 0, 1, 2, 7, 15, 16, 30, 31, 32, 33, 1000}) {
            SCOPED_TRACE(testing::Message() << "n=" << n << " sf=" << sf);
            auto want = [&](size_t k) {
                const uint64_t s = sum(k);
                uint64_t r;
                // A right shift drops the fraction, so 9 at sf = 1 gives 4. Shifting a 64-bit
                // value by 64 or more is undefined in C++, hence the explicit zero for 1000.
                if (sf >= 0) r = sf >= 64 ? 0 : s >> sf;
                else r = s == 0 ? 0 : (-sf >= 40 ? uint64_t(1) << 40 : s << -sf);
                // Saturates before narrowing. For (3, 4) at sf = -15 the value 25 * 32768 = 819200
                // becomes 32767, while a zero sum stays 0 at any factor.
                return int16_t(std::min<uint64_t>(r, 32767));
            };
            int16_t* d = ad.place<int16_t>(n, off);
            ASSERT_EQ(qrxsPowerSpectr_16s_Sfs(re.data(), im.data(), d, int(n), sf), qrxsSuccess);
            for (size_t k = 0; k < n; ++k) ASSERT_EQ(get(d, k), want(k)) << k;
            d = ad.place<int16_t>(n, off);
            ASSERT_EQ(qrxsPowerSpectr_16sc_Sfs(cs, d, int(n), sf), qrxsSuccess);
            for (size_t k = 0; k < n; ++k) ASSERT_EQ(get(d, k), want(k)) << k;
            EXPECT_TRUE(ad.intact());
        }
    }
    // Worked values.
    struct {
        int16_t re, im;
        int sf;
        int16_t want;
    } table[] = {{-32768, -32768, 0, 32767}, {100, 100, 0, 20000}, {181, 1, 0, 32762}, {182, 0, 0, 32767},
                 {1, 0, 1, 0},  {3, 0, 1, 4}, {1, 1, 2, 0}, {-32768, -32768, 31, 1}, {-32768, -32768, 32, 0},
                 {127, 0, -1, 32258}, {128, 0, -1, 32767}, {1, 0, -14, 16384}, {1, 1, -14, 32767},
                 {3, 4, 1, 12}, {3, 4, -15, 32767}, {0, 0, -15, 0}};
    // Several rows sit on either side of a limit: 181 and 1 give 32762, which fits, but 182
    // squared is 33124 and saturates. At sf = -1, 127 gives 32258, while 128 gives 32768, just one
    // too many.
    for (const auto& t : table) {
        int16_t d;
        ASSERT_EQ(qrxsPowerSpectr_16s_Sfs(&t.re, &t.im, &d, 1, t.sf), qrxsSuccess);
        EXPECT_EQ(d, t.want) << t.re << "," << t.im << " sf " << t.sf;
    }
    const int16_t m = -32768, x = 32767;
    float p;
    ASSERT_EQ(qrxsPowerSpectr_16s32f(&m, &m, &p, 1), qrxsSuccess);
    EXPECT_EQ(p, 2147483648.0f);
    ASSERT_EQ(qrxsPowerSpectr_16s32f(&x, &x, &p, 1), qrxsSuccess);
    // The exact sum is 2147352578. Floats of this size are 128 apart, so it rounds to 2147352576.
    EXPECT_EQ(p, 2147352576.0f);
    // Null pointer and zero length together report the pointer, so the pointers are checked before
    // the length.
    EXPECT_EQ(qrxsPowerSpectr_16s_Sfs(&m, nullptr, nullptr, 0, 0), qrxsErrNullPtr);
    const qrxs16sc pair{3, 4};
    int16_t out = 0;
    EXPECT_EQ(qrxsPowerSpectr_16sc_Sfs(&pair, &out, 0, 0), qrxsErrSize);
    EXPECT_EQ(qrxsPowerSpectr_16sc32f(&pair, nullptr, 1), qrxsErrNullPtr);
    // The pointer wins over the length here, the opposite of the order in qrxsMagnitude_64fc.
    EXPECT_EQ(qrxsPowerSpectr_32fc(nullptr, &p, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsPowerSpectr_64f(nullptr, nullptr, nullptr, 1), qrxsErrNullPtr);
    // The rejected call with length 0 must have left its destination untouched.
    EXPECT_EQ(out, 0);
}

}  // namespace
