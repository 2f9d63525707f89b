// Floating forms: one IEEE operation per element in the caller's rounding mode (checked bit
// for bit against a plain loop in each mode), the zero-constant shortcuts that keep source
// bits, fused accumulated products, and the sign-clearing absolute value.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>

#include "harness.h"
#include "qrxs.h"
#include "support/fpstate.h"

namespace {

using arith_test::Arena;
using arith_test::get;
using arith_test::put;

// Comparing bit patterns separates -0 from +0 and one NaN from another. With == the zeros would be
// equal and a NaN would differ even from itself.
template <class T>
auto bits(T v) {
    if constexpr (sizeof(T) == 4) return std::bit_cast<uint32_t>(v);
    else return std::bit_cast<uint64_t>(v);
}

// Values with specials: signed zeros, infinities, a quiet and a signalling NaN, denormals.
template <class T>
T value(std::mt19937& rng) {
    using L = std::numeric_limits<T>;
    // The count of entries must stay equal to the 12 used as modulus below.
    const T special[] = {T(0), -T(0), L::infinity(), -L::infinity(), L::quiet_NaN(),
                         L::signaling_NaN(), L::denorm_min(), -L::denorm_min(), L::max(), L::min(),
                         T(1), T(-1)};
    // About one value in eight is special, so a vector of moderate length mixes special and
    // ordinary elements. The others are a fraction in [-1, 1) scaled by 2^-20 to 2^19, which makes
    // additions lose low bits and so depend on the rounding mode.
    if (rng() % 8 == 0) return special[rng() % 12];
    return T(std::ldexp(double(int32_t(rng())) / 2147483648.0, int(rng() % 40) - 20));
}

const uint32_t kModes[] = {0x0000, 0x2000, 0x4000, 0x6000};  // nearest, down, up, toward zero

// Runs f on every length 1..70 (and a few long ones) at shifting alignments in every rounding
// mode; ref computes element i with plain scalar arithmetic in the same mode.
template <class T>
void each_case(std::function<void(size_t n, size_t round, std::mt19937& rng)> body) {
    // Seeded by the element size, so each type repeats the same sequence from run to run.
    std::mt19937 rng(uint32_t(sizeof(T)));
    size_t round = 0;
    for (uint32_t rc : kModes) {
        // Replaces the two rounding bits and keeps the rest of the register. The body runs inside
        // this scope, so the reference arithmetic in the test rounds the same way as the call.
        qrxs_test::ScopedMxcsr mode((qrxs_test::get_mxcsr() & ~0x6000u) | rc);
        for (size_t n = 1; n <= 140; ++n) {
            // Above 70 only the multiples of 17 remain: 85, 102, 119 and 136. That makes 74
            // lengths in each mode.
            if (n > 70 && n % 17) continue;
            // round is not reset between modes, and callers derive their offsets from it. Length 1
            // is round 1 in the first mode and round 75 in the second, so it moves from offset 1
            // to 75 % 32 = 11.
            body(n, ++round, rng);
        }
    }
}

// op(a, b) is the per-element result, computed by the test in the current mode.
template <class T>
void check_vv(qrxsStatus (*out)(const T*, const T*, T*, int), qrxsStatus (*in)(const T*, T*, int),
              T (*op)(T, T), int parts = 1) {
    Arena aa(4096), ab(4096), ad(4096);
    each_case<T>([&](size_t n, size_t round, std::mt19937& rng) {
        const size_t m = n * parts;
        // Different multipliers change the offsets of the three vectors relative to one another as
        // well: round 7 gives 7, 21 and 35 % 32 = 3.
        T* a = aa.place<T>(m, round % 32);
        T* b = ab.place<T>(m, (round * 3) % 32);
        T* d = ad.place<T>(m, (round * 5) % 32);
        for (size_t i = 0; i < m; ++i) put(a, i, value<T>(rng)), put(b, i, value<T>(rng));
        ASSERT_EQ(out(a, b, d, int(n)), qrxsSuccess);
        for (size_t i = 0; i < m; ++i)
            ASSERT_EQ(bits(get(d, i)), bits(op(get(a, i), get(b, i)))) << n << " " << i;
        ASSERT_TRUE(ad.intact());
        // The in-place call comes last because it overwrites b, which the loop above still reads
        // as an operand. Its result must then match d byte for byte.
        ASSERT_EQ(in(a, b, int(n)), qrxsSuccess);
        ASSERT_EQ(std::memcmp(b, d, m * sizeof(T)), 0) << n;
    });
}

// The processor's result of a op b: a NaN operand gives that NaN made quiet, the first
// operand's when both are NaNs.
template <class T>
T quiet(T v) {
    auto b = bits(v);
    // digits is 24 for float and 53 for double, so this sets bit 22 or bit 51, the top fraction
    // bit, which marks a NaN as quiet. Sign and payload stay as they were.
    b |= decltype(b)(1) << (std::numeric_limits<T>::digits - 2);
    return std::bit_cast<T>(b);
}
// NaN operands are settled before the operation, because a compiler may swap the operands of an
// addition and so change which NaN comes through. The volatile copies force the operation to
// happen at run time, in the rounding mode then set, rather than being folded at compile time.
template <class T, class F>
T ieee(T a, T b, F op) {
    if (std::isnan(a)) return quiet(a);
    if (std::isnan(b)) return quiet(b);
    volatile T x = a, y = b;
    return op(T(x), T(y));
}
template <class T> T add(T a, T b) { return ieee(a, b, [](T x, T y) { return x + y; }); }
// Computes b - a, the order in which the two-vector subtraction takes its sources: the first is
// subtracted from the second. b goes first into ieee, so its NaN wins when both are NaNs.
template <class T> T sub_ba(T a, T b) { return ieee(b, a, [](T x, T y) { return x - y; }); }
template <class T> T sub_ab(T a, T b) { return ieee(a, b, [](T x, T y) { return x - y; }); }
// Fused results compare by value; a NaN result only needs to be a NaN.
template <class T>
bool same_value(T got, T want) { return std::isnan(want) ? std::isnan(got) : bits(got) == bits(want); }

// Presents a complex function as one on plain T pointers. The lambda captures nothing and so
// converts to the function pointer that check_vv expects; n stays a count of complex elements.
#define CPLX_VV(F, T, C) \
    [](const T* a, const T* b, T* d, int n) { return F((const C*)a, (const C*)b, (C*)d, n); }
#define CPLX_VV_I(F, T, C) [](const T* a, T* b, int n) { return F((const C*)a, (C*)b, n); }

TEST(FloatAddSub, OneIeeeOperationPerElementInTheCallersMode) {
    check_vv<float>(qrxsAdd_32f, qrxsAdd_32f_I, add<float>);
    check_vv<double>(qrxsAdd_64f, qrxsAdd_64f_I, add<double>);
    check_vv<float>(qrxsSub_32f, qrxsSub_32f_I, sub_ba<float>);
    check_vv<double>(qrxsSub_64f, qrxsSub_64f_I, sub_ba<double>);
    // With parts = 2 the real and imaginary parts are checked as separate elements, since complex
    // addition and subtraction do not mix them.
    check_vv<float>(CPLX_VV(qrxsAdd_32fc, float, qrxs32fc), CPLX_VV_I(qrxsAdd_32fc_I, float, qrxs32fc), add<float>, 2);
    check_vv<double>(CPLX_VV(qrxsAdd_64fc, double, qrxs64fc), CPLX_VV_I(qrxsAdd_64fc_I, double, qrxs64fc), add<double>, 2);
    check_vv<float>(CPLX_VV(qrxsSub_32fc, float, qrxs32fc), CPLX_VV_I(qrxsSub_32fc_I, float, qrxs32fc), sub_ba<float>, 2);
    check_vv<double>(CPLX_VV(qrxsSub_64fc, double, qrxs64fc), CPLX_VV_I(qrxsSub_64fc_I, double, qrxs64fc), sub_ba<double>, 2);
}

TEST(FloatAddSub, RoundingModeOfTheCaller) {
    // 1 + 2^-24 lies exactly halfway between 1 and the next float, 1 + 2^-23. Nearest takes the
    // even neighbour 1, rounding up takes the other, so the two calls must differ.
    const float a = 1.0f, b = std::ldexp(1.0f, -24);
    float d;
    ASSERT_EQ(qrxsAdd_32f(&a, &b, &d, 1), qrxsSuccess);
    EXPECT_EQ(d, 1.0f);
    qrxs_test::ScopedMxcsr up((qrxs_test::get_mxcsr() & ~0x6000u) | 0x4000u);
    ASSERT_EQ(qrxsAdd_32f(&a, &b, &d, 1), qrxsSuccess);
    EXPECT_EQ(d, 1.0f + std::ldexp(1.0f, -23));
}

// Constant forms: out(src, val, dst, n) and in(val, srcDst, n); parts = 2 for complex with
// the constant's two parts alternating.
template <class T>
void check_vc(std::function<qrxsStatus(const T*, const T*, T*, int)> out,
              std::function<qrxsStatus(const T*, T*, int)> in, T (*op)(T, T), int parts) {
    Arena as(4096), ad(4096);
    each_case<T>([&](size_t n, size_t round, std::mt19937& rng) {
        const size_t m = n * parts;
        T* s = as.place<T>(m, round % 32);
        T* d = ad.place<T>(m, (round * 5) % 32);
        for (size_t i = 0; i < m; ++i) put(s, i, value<T>(rng));
        T val[2] = {value<T>(rng), value<T>(rng)};
        if (round % 5 == 0) val[0] = val[1] = T(0);  // zero constants take their shortcuts
        // The check reads val[i % 2] for both layouts, so a real constant is stored twice.
        if (parts == 1) val[1] = val[0];
        ASSERT_EQ(out(s, val, d, int(n)), qrxsSuccess);
        for (size_t i = 0; i < m; ++i) {
            const T want = op(get(s, i), val[i % 2]);
            ASSERT_EQ(bits(get(d, i)), bits(want)) << n << " " << i << " " << get(s, i) << " " << val[i % 2];
        }
        ASSERT_TRUE(ad.intact());
        // Run after the comparison loop, which still needs the source values that this call
        // replaces.
        ASSERT_EQ(in(val, s, int(n)), qrxsSuccess);
        ASSERT_EQ(std::memcmp(s, d, m * sizeof(T)), 0) << n;
    });
}

// The reversed form computes constant minus source. It has no shortcut for zero, as 0 - x is not
// x.
template <class T> T rev(T a, T b) { return sub_ba<T>(a, b); }
// The real forms leave every source bit unchanged for a constant equal to zero.
template <class T> T add_or_keep(T a, T b) { return b == T(0) ? a : add<T>(a, b); }
// -0 compares equal to T(0), so either zero keeps the source; a NaN constant does not and goes
// through the subtraction.
template <class T> T sub_or_keep(T a, T b) { return b == T(0) ? a : sub_ab<T>(a, b); }

// Reads the constant through v, so real and complex functions share the signature that check_vc
// calls.
#define REAL_VC(F, T) [](const T* s, const T* v, T* d, int n) { return F(s, *v, d, n); }
#define REAL_VC_I(F, T) [](const T* v, T* sd, int n) { return F(*v, sd, n); }
#define CPLX_VC(F, T, C) [](const T* s, const T* v, T* d, int n) { return F((const C*)s, C{v[0], v[1]}, (C*)d, n); }
#define CPLX_VC_I(F, T, C) [](const T* v, T* sd, int n) { return F(C{v[0], v[1]}, (C*)sd, n); }

TEST(FloatConstant, AddCSubCSubCRev) {
    // The real AddC and SubC are checked against the variants that keep the source; the complex
    // ones use the plain operation even for a zero constant.
    check_vc<float>(REAL_VC(qrxsAddC_32f, float), REAL_VC_I(qrxsAddC_32f_I, float), add_or_keep<float>, 1);
    check_vc<double>(REAL_VC(qrxsAddC_64f, double), REAL_VC_I(qrxsAddC_64f_I, double), add_or_keep<double>, 1);
    check_vc<float>(REAL_VC(qrxsSubC_32f, float), REAL_VC_I(qrxsSubC_32f_I, float), sub_or_keep<float>, 1);
    check_vc<double>(REAL_VC(qrxsSubC_64f, double), REAL_VC_I(qrxsSubC_64f_I, double), sub_or_keep<double>, 1);
    check_vc<float>(REAL_VC(qrxsSubCRev_32f, float), REAL_VC_I(qrxsSubCRev_32f_I, float), rev<float>, 1);
    check_vc<double>(REAL_VC(qrxsSubCRev_64f, double), REAL_VC_I(qrxsSubCRev_64f_I, double), rev<double>, 1);
    check_vc<float>(CPLX_VC(qrxsAddC_32fc, float, qrxs32fc), CPLX_VC_I(qrxsAddC_32fc_I, float, qrxs32fc), add<float>, 2);
    check_vc<double>(CPLX_VC(qrxsAddC_64fc, double, qrxs64fc), CPLX_VC_I(qrxsAddC_64fc_I, double, qrxs64fc), add<double>, 2);
    check_vc<float>(CPLX_VC(qrxsSubC_32fc, float, qrxs32fc), CPLX_VC_I(qrxsSubC_32fc_I, float, qrxs32fc), sub_ab<float>, 2);
    check_vc<double>(CPLX_VC(qrxsSubC_64fc, double, qrxs64fc), CPLX_VC_I(qrxsSubC_64fc_I, double, qrxs64fc), sub_ab<double>, 2);
    check_vc<float>(CPLX_VC(qrxsSubCRev_32fc, float, qrxs32fc), CPLX_VC_I(qrxsSubCRev_32fc_I, float, qrxs32fc), rev<float>, 2);
    check_vc<double>(CPLX_VC(qrxsSubCRev_64fc, double, qrxs64fc), CPLX_VC_I(qrxsSubCRev_64fc_I, double, qrxs64fc), rev<double>, 2);
}

TEST(FloatConstant, ZeroConstantKeepsSourceBitsEvenWhenFlushing) {
    const float snan = std::numeric_limits<float>::signaling_NaN();
    // Each of these would change under arithmetic: -0 + 0 gives +0, the signalling NaN would
    // become quiet, and the denormal would be flushed to zero.
    const float src[3] = {-0.0f, snan, std::numeric_limits<float>::denorm_min()};
    // 0x8000 flushes denormal results to zero and 0x0040 treats denormal operands as zero, so an
    // addition in place of a copy would show.
    qrxs_test::ScopedMxcsr ftz_daz(qrxs_test::get_mxcsr() | 0x8040u);
    for (float zero : {0.0f, -0.0f}) {
        float d[3];
        ASSERT_EQ(qrxsAddC_32f(src, zero, d, 3), qrxsSuccess);
        EXPECT_EQ(std::memcmp(src, d, sizeof d), 0);
        ASSERT_EQ(qrxsSubC_32f(src, zero, d, 3), qrxsSuccess);
        EXPECT_EQ(std::memcmp(src, d, sizeof d), 0);
        float in[3];
        std::memcpy(in, src, sizeof in);
        ASSERT_EQ(qrxsAddC_32f_I(zero, in, 3), qrxsSuccess);
        EXPECT_EQ(std::memcmp(src, in, sizeof in), 0);
    }
    // The complex constant {0, 0} adds: -0 + 0 = +0 under rounding to nearest.
    const qrxs32fc z{-0.0f, -0.0f};
    qrxs32fc r;
    ASSERT_EQ(qrxsAddC_32fc(&z, qrxs32fc{0.0f, 0.0f}, &r, 1), qrxsSuccess);
    // Compared as bits because -0.0f == 0.0f would let an unchanged source pass.
    EXPECT_EQ(bits(r.re), 0u);
    EXPECT_EQ(bits(r.im), 0u);
}

// ---- accumulated products ----------------------------------------------------------------

template <class T>
void check_addproduct_f(std::function<qrxsStatus(const T*, const T*, T*, int)> f, int parts,
                        bool constant) {
    Arena aa(8192), ab(8192), ac(8192);
    each_case<T>([&](size_t n, size_t round, std::mt19937& rng) {
        const size_t m = n * parts;
        T* a = aa.place<T>(m, round % 32);
        T* b = ab.place<T>(m, (round * 3) % 32);
        T* c = ac.place<T>(m, (round * 5) % 32);
        std::vector<T> c0(m);
        // c is both input and output, so the starting accumulators are kept in c0 for the
        // reference.
        for (size_t i = 0; i < m; ++i) put(a, i, value<T>(rng)), put(b, i, value<T>(rng)), put(c, i, c0[i] = value<T>(rng));
        ASSERT_EQ(f(a, b, c, int(n)), qrxsSuccess);
        for (size_t i = 0; i < m; i += parts) {
            if (parts == 1) {
                // The constant form receives *b, so element 0 of b is the factor for the whole
                // vector.
                const T bv = constant ? get(b, 0) : get(b, i);
                // std::fma rounds once, after adding the accumulator to the exact product.
                ASSERT_TRUE(same_value(get(c, i), std::fma(get(a, i), bv, c0[i]))) << n << " " << i;
            } else {
                const T ar = get(a, i), ai = get(a, i + 1), br = get(b, i), bi = get(b, i + 1);
                // For complex data one product is rounded on its own, the other is fused with it,
                // and the accumulator is added in a separate rounding. For (1 + 2i)(3 + 4i) t1 = 8
                // and t2 = 4, so pr = 3 - 8 = -5 and pi = 6 + 4 = 10. volatile keeps the compiler
                // from fusing t1 and t2 into the later steps, which would change the last bit.
                volatile T t1 = ai * bi, t2 = ar * bi;
                const T pr = std::fma(ar, br, -t1), pi = std::fma(ai, br, T(t2));
                ASSERT_TRUE(same_value(get(c, i), add<T>(c0[i], pr))) << n << " " << i << " " << ar << " " << ai << " " << br << " " << bi << " " << c0[i] << " got " << get(c, i) << " want " << add<T>(c0[i], pr);
                ASSERT_TRUE(same_value(get(c, i + 1), add<T>(c0[i + 1], pi))) << n << " " << i;
            }
        }
        ASSERT_TRUE(ac.intact());
    });
}

TEST(FloatAddProduct, FusedPerElement) {
    check_addproduct_f<float>(qrxsAddProduct_32f, 1, false);
    check_addproduct_f<double>(qrxsAddProduct_64f, 1, false);
    check_addproduct_f<float>([](const float* a, const float* b, float* c, int n) { return qrxsAddProductC_32f(a, *b, c, n); }, 1, true);
    check_addproduct_f<float>([](const float* a, const float* b, float* c, int n) {
        return qrxsAddProduct_32fc((const qrxs32fc*)a, (const qrxs32fc*)b, (qrxs32fc*)c, n); }, 2, false);
    check_addproduct_f<double>([](const double* a, const double* b, double* c, int n) {
        return qrxsAddProduct_64fc((const qrxs64fc*)a, (const qrxs64fc*)b, (qrxs64fc*)c, n); }, 2, false);
}

TEST(FloatAddProduct, WorkedValues) {
    // x * x is 1 + 2^-22 + 2^-46. The accumulator cancels the first two terms, so a fused step
    // leaves 2^-46; a product rounded to float first would lose that term and leave 0.
    const float x = 1.0f + std::ldexp(1.0f, -23);
    float acc = -(1.0f + std::ldexp(1.0f, -22));
    ASSERT_EQ(qrxsAddProduct_32f(&x, &x, &acc, 1), qrxsSuccess);
    EXPECT_EQ(acc, std::ldexp(1.0f, -46));
    // The previous call replaced acc, so the starting value is set again.
    acc = -(1.0f + std::ldexp(1.0f, -22));
    ASSERT_EQ(qrxsAddProductC_32f(&x, x, &acc, 1), qrxsSuccess);
    EXPECT_EQ(acc, std::ldexp(1.0f, -46));
    const qrxs32fc p{1, 2}, q{3, 4};
    qrxs32fc r{0, 0};
    ASSERT_EQ(qrxsAddProduct_32fc(&p, &q, &r, 1), qrxsSuccess);
    EXPECT_EQ(r.re, -5.0f);
    EXPECT_EQ(r.im, 10.0f);
    // Long vectors (prefetching kernel) give the same values as short ones.
    std::vector<float> a(5000, x), b(5000, x), c(5000, -(1.0f + std::ldexp(1.0f, -22)));
    ASSERT_EQ(qrxsAddProduct_32f(a.data(), b.data(), c.data(), 5000), qrxsSuccess);
    for (float v : c) ASSERT_EQ(v, std::ldexp(1.0f, -46));
}

// ---- absolute value ------------------------------------------------------------------------

TEST(Abs, IntegerSaturatesFloatClearsTheSignBit) {
    Arena as(8192), ad(8192);
    std::mt19937 rng(5);
    for (size_t n = 1; n <= 140; ++n) {
        // tag serves only to carry the element type; out and in are the two forms of the function,
        // and want gives the expected result for one element.
        auto run = [&](auto tag, auto out, auto in, auto want) {
            using T = decltype(tag);
            T* s = as.place<T>(n, n % 32);
            T* d = ad.place<T>(n, (n * 7) % 32);
            for (size_t i = 0; i < n; ++i) {
                if constexpr (std::is_integral_v<T>) {
                    // The minimum has no positive counterpart in a signed type and must saturate;
                    // min + 1 is the first value whose magnitude fits.
                    const T edge[] = {std::numeric_limits<T>::min(), T(std::numeric_limits<T>::min() + 1), T(-1), T(0), std::numeric_limits<T>::max()};
                    // Roughly one element in three is an edge value.
                    put(s, i, rng() % 3 ? T(rng()) : edge[rng() % 5]);
                } else {
                    put(s, i, value<T>(rng));
                }
            }
            ASSERT_EQ(out(s, d, int(n)), qrxsSuccess);
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(get(d, i), want(get(s, i))) << n << " " << i;
            ASSERT_TRUE(ad.intact());
            ASSERT_EQ(in(s, int(n)), qrxsSuccess);
            ASSERT_EQ(std::memcmp(s, d, n * sizeof(T)), 0);
        };
        // std::abs works on int here, where 32768 fits, but the cast back to int16_t would not
        // hold it; the minimum is therefore answered separately.
        run(int16_t(), qrxsAbs_16s, qrxsAbs_16s_I, [](int16_t v) { return v == INT16_MIN ? int16_t(INT16_MAX) : int16_t(std::abs(v)); });
        run(int32_t(), qrxsAbs_32s, qrxsAbs_32s_I, [](int32_t v) { return v == INT32_MIN ? INT32_MAX : std::abs(v); });
        // Floats pass through as uint32_t, so the inputs are arbitrary bit patterns, NaNs
        // included, and the comparison is exact. The expected result just masks off the top bit.
        run(uint32_t(), [](const uint32_t* s, uint32_t* d, int len) { return qrxsAbs_32f((const float*)s, (float*)d, len); },
            [](uint32_t* s, int len) { return qrxsAbs_32f_I((float*)s, len); }, [](uint32_t v) { return v & 0x7FFFFFFFu; });
        run(uint64_t(), [](const uint64_t* s, uint64_t* d, int len) { return qrxsAbs_64f((const double*)s, (double*)d, len); },
            [](uint64_t* s, int len) { return qrxsAbs_64f_I((double*)s, len); }, [](uint64_t v) { return v & 0x7FFFFFFFFFFFFFFFull; });
    }
}

TEST(Abs, NoExceptionAndDenormalsKeptUnderFlush) {
    // Besides turning on both flush modes this clears the six exception flags. They are sticky, so
    // one left from earlier work would look as if the call had raised it.
    qrxs_test::ScopedMxcsr ftz_daz((qrxs_test::get_mxcsr() | 0x8040u) & ~0x3Fu);
    const float src[2] = {-std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::signaling_NaN()};
    float d[2];
    ASSERT_EQ(qrxsAbs_32f(src, d, 2), qrxsSuccess);
    // Bit pattern 1 is the smallest positive denormal. Arithmetic that treats denormals as zero
    // would give 0 here.
    EXPECT_EQ(bits(d[0]), 1u);
    // The NaN loses its sign and nothing else; it is still signalling, with the same payload.
    EXPECT_EQ(bits(d[1]), bits(src[1]) & 0x7FFFFFFFu);
    EXPECT_EQ(qrxs_test::get_mxcsr() & 0x3Fu, 0u);
}

}  // namespace

#include "support/core_double.h"

namespace {

// Long vectors beyond half the largest cache are written with streaming stores; the results
// and the bytes around them are the same as on the cached path, at every alignment.
TEST(LongVectors, StreamingPathGivesTheSameResults) {
    qrxs_test::core::CoreScript script;
    // 1048616 floats, which is 4 MiB plus 160 bytes.
    const size_t n = (size_t(4) << 20) / 4 + 40;  // just above the 4 MiB threshold
    // Half of the 8 MB cache is less than the vector, so streaming applies; with 1 << 30 half is
    // 512 MiB and the same data takes the cached path.
    for (int cache : {qrxs_test::core::k8MB, 1 << 30}) {
        qrxs_test::core::script_cache_size(cache);
        for (size_t off : {0, 4, 13}) {
            Arena aa(n * 4), ab(n * 4), ad(n * 4);
            float* a = aa.place<float>(n, off);
            float* b = ab.place<float>(n, (off * 3) % 32);
            float* d = ad.place<float>(n, off);
            // The values are multiples of 0.25 below 500 in magnitude, so each sum is exact in
            // float and can be compared with == in any rounding mode.
            for (size_t i = 0; i < n; ++i) put(a, i, float(i % 1000) * 0.5f), put(b, i, float(i % 7) - 3.25f);
            ASSERT_EQ(qrxsAdd_32f(a, b, d, int(n)), qrxsSuccess);
            for (size_t i = 0; i < n; ++i) ASSERT_EQ(get(d, i), get(a, i) + get(b, i)) << i;
            ASSERT_TRUE(ad.intact());
            int16_t* s16 = reinterpret_cast<int16_t*>(a);  // 16-bit view: 2n elements
            int16_t* d16 = reinterpret_cast<int16_t*>(d);
            // Twice as many 16-bit elements cover the same bytes, so this call is on the same side
            // of the threshold as the one above. The reference adds 7 in int, so the sum cannot
            // wrap before it is scaled.
            ASSERT_EQ(qrxsAddC_16s_Sfs(s16, 7, d16, int(2 * n), 1), qrxsSuccess);
            for (size_t i = 0; i < 2 * n; ++i)
                ASSERT_EQ(get(d16, i), arith_test::rule<int16_t>(int(get(s16, i)) + 7, 1)) << i;
            ASSERT_TRUE(ad.intact());
        }
    }
}

}  // namespace
