// Dot products against exact integer sums, long-double sums and a scalar model of each form's
// summation order, written here from the stated order with plain arrays of lanes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "qrxs.h"
#include "support/fpstate.h"
#include "support/guarded.h"
#include "support/ulp.h"

namespace {

using qrxs_test::Guarded;

uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
// Number of whole elements before the next 32-byte boundary, 0 if p is already on one. With p 20
// bytes past a boundary and 4-byte elements, 12 bytes remain, giving 3. An address that is not a
// multiple of size would never reach the boundary this way, so the models test for that first.
size_t lead32(const void* p, size_t size) { return ((0 - addr(p)) & 31) / size; }

// Every length up to 70 crosses the switching points in the models (16, 29 and 57) with every
// remainder. The longer ones run many blocks and sit on both sides of 128.
std::vector<size_t> lengths() {
    std::vector<size_t> v;
    for (size_t n = 1; n <= 70; ++n) v.push_back(n);
    for (size_t n : {100, 127, 128, 129, 255, 1000, 4099}) v.push_back(n);
    return v;
}

// Calls f(n, a, b) with guarded sources whose starts run through the byte offsets given.
template <class A, class B, class F>
void each_case(F f, std::initializer_list<size_t> offsets) {
    // The fixed seed makes each run draw the same data, so a failing case can be repeated.
    std::mt19937 rng(12345);
    for (size_t n : lengths()) {
        for (size_t off : offsets) {
            Guarded<A> a(n, qrxs_test::Guard::After, off);
            // Multiplying by 5 lets the two sources differ in alignment: offset 4 pairs with 20
            // and 12 with 28, while 0, 8, 16 and 24 map to themselves and keep both sources
            // equally aligned.
            Guarded<B> b(n, qrxs_test::Guard::Before, (off * 5) % 32);
            // An ASSERT failing inside f returns from f alone, so the loops carry on with the next
            // case.
            f(n, a, b, rng);
            ASSERT_TRUE(a.slack_intact() && b.slack_intact());
        }
    }
}

// Samples stay within -1 to 1, which the error bounds of the complex double tests rely on.
float rf(std::mt19937& r) { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(r); }
double rd(std::mt19937& r) { return std::uniform_real_distribution<double>(-1.0, 1.0)(r); }

template <class T>
void fill(Guarded<T>& g, std::mt19937& r) {
    // The branch is picked at compile time from T; a type not listed would leave the buffer
    // unfilled.
    for (size_t i = 0; i < g.size(); ++i) {
        if constexpr (std::is_same_v<T, float>) g.data()[i] = rf(r);
        else if constexpr (std::is_same_v<T, double>) g.data()[i] = rd(r);
        else if constexpr (std::is_same_v<T, qrxs32fc>) g.data()[i] = {rf(r), rf(r)};
        else if constexpr (std::is_same_v<T, qrxs64fc>) g.data()[i] = {rd(r), rd(r)};
    }
}

// Stricter than ==, since it tells 0.0 from -0.0. Complex results are compared one part at a time.
template <class T>
bool same_bits(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// Adds the upper four lanes to the lower four, then pairs lane 0 with 2 and 1 with 3. Float
// addition is not associative, so another pairing could change the last bit and fail the bitwise
// comparison.
float fold8(const float* s) {
    float t[4];
    for (int k = 0; k < 4; ++k) t[k] = s[k] + s[4 + k];
    return (t[0] + t[2]) + (t[1] + t[3]);
}
// The second half of fold8 for four double lanes: 0 with 2, 1 with 3, then the two sums.
double fold4(const double* s) { return (s[0] + s[2]) + (s[1] + s[3]); }

// ---- scalar models of the summation orders -----------------------------------------------

float model_32f(const float* x, const float* y, size_t n) {
    // -0.0 is the start value that leaves every addend unchanged. From +0.0, a single product of
    // -0.0 would come out as +0.0.
    float acc = -0.0f;
    size_t i = 0;
    // Blocks need at least 16 samples. From 57 on they also need y on a 4-byte boundary, as
    // otherwise no lead could bring it to 32 bytes; such input is summed one by one in the last
    // loop. Lengths 16 to 56 use blocks at any alignment.
    if (!(n < 16 || (n >= 57 && addr(y) % 4))) {
        const size_t p = n >= 57 ? lead32(y, 4) : 0;
        for (; i < p; ++i) acc = acc + x[i] * y[i];
        // End of the last whole block. For n = 60 and p = 3, 57 % 16 is 9, so e is 51: 48 samples
        // go through blocks and 9 are left for the tail.
        const size_t e = n - (n - p) % 16;
        // The sum of the lead carries on in lane 0 of A; the other lanes start at zero.
        float A[8] = {acc}, B[8] = {};
        for (; i < e; i += 16)
            for (int k = 0; k < 8; ++k) {
                // fma rounds once per step, whereas the lead and the tail round the product and
                // the sum separately. Swapping one for the other would change bits.
                A[k] = std::fma(x[i + k], y[i + k], A[k]);
                B[k] = std::fma(x[i + 8 + k], y[i + 8 + k], B[k]);
            }
        float S[8];
        // A and B are joined lane by lane before the fold, so the result depends on this order
        // too.
        for (int k = 0; k < 8; ++k) S[k] = A[k] + B[k];
        acc = fold8(S);
    }
    // Takes up the samples after the blocks, or all of them if the blocks were skipped.
    for (; i < n; ++i) acc = acc + x[i] * y[i];
    return acc;
}

// The product of two floats needs at most 48 bits and is exact in double, so only the additions
// round and it makes no difference whether they are fused. What has to match is which accumulator
// each sample goes to.
double model_32f64f(const float* x, const float* y, size_t n) {
    double A[4] = {}, B[4] = {}, C[4] = {}, D[4] = {};
    auto in = [&](double* acc, size_t at) {
        for (int k = 0; k < 4; ++k) acc[k] += double(x[at + k]) * double(y[at + k]);
    };
    size_t i = 0;
    // Only when both sources sit on 16 bytes are all four accumulators used. Otherwise B and D
    // stay zero and A and C take every group of eight.
    if (addr(x) % 16 == 0 && addr(y) % 16 == 0) {
        // The second group of four goes to C and the third to B, not in letter order.
        for (; i + 16 <= n; i += 16) in(A, i), in(C, i + 4), in(B, i + 8), in(D, i + 12);
        if (i + 8 <= n) in(A, i), in(C, i + 4), i += 8;
    } else {
        for (; i + 8 <= n; i += 8) in(A, i), in(C, i + 4);
    }
    for (; i + 4 <= n; i += 4) in(A, i);
    // Up to three last samples go to lane 0 of A, before the accumulators are joined.
    for (; i < n; ++i) A[0] += double(x[i]) * double(y[i]);
    double t[4];
    // Joined from the inside out: A into B, then D, then C. The lanes are then paired as
    // neighbours, 0 with 1 and 2 with 3, unlike in fold4.
    for (int k = 0; k < 4; ++k) t[k] = C[k] + (D[k] + (B[k] + A[k]));
    return (t[0] + t[1]) + (t[2] + t[3]);
}

// Here the alignment of the sources plays no part; the length alone sets the order.
double model_64f(const double* x, const double* y, size_t n) {
    double A[4] = {}, B[4] = {}, C[4] = {}, D[4] = {};
    auto in = [&](double* acc, size_t at) {
        // A product of two doubles is in general not exact, so the single rounding of fma matters
        // here, unlike in model_32f64f.
        for (int k = 0; k < 4; ++k) acc[k] = std::fma(x[at + k], y[at + k], acc[k]);
    };
    size_t i = 0;
    for (; i + 16 <= n; i += 16) in(A, i), in(B, i + 4), in(C, i + 8), in(D, i + 12);
    // At most one group of eight can follow the blocks. For n = 30 that is 16, then 8, then 6
    // single samples into lane 0 of A, each with a separately rounded product.
    if (n % 16 >= 8) in(A, i), in(B, i + 4), i += 8;
    for (; i < n; ++i) A[0] = A[0] + x[i] * y[i];
    double t[4];
    // The joining order is B, C, D on top of A, which differs from model_32f64f.
    for (int k = 0; k < 4; ++k) t[k] = D[k] + (C[k] + (B[k] + A[k]));
    return (t[0] + t[1]) + (t[2] + t[3]);
}

// Works in up to three stages: blocks of 16, groups of eight, single samples. Each stage folds its
// lanes into re and im, and these start the next one. The alignment that counts is that of the
// real source x, not of y.
qrxs32fc model_32f32fc(const float* x, const qrxs32fc* y, size_t n) {
    float re = -0.0f, im = -0.0f;
    size_t i = 0;
    if (!(n < 16 || (n >= 57 && addr(x) % 4))) {
        const size_t p = n >= 57 ? lead32(x, 4) : 0;
        for (; i < p; ++i) re = re + x[i] * y[i].re, im = im + x[i] * y[i].im;
        // The real part has two accumulators and the imaginary part one, so the two parts of a
        // result are summed in different orders.
        float R1[8] = {re}, R2[8] = {}, I[8] = {im};
        for (; i + 16 <= n; i += 16)
            for (int k = 0; k < 8; ++k) {
                R1[k] = std::fma(x[i + k], y[i + k].re, R1[k]);
                R2[k] = std::fma(x[i + 8 + k], y[i + 8 + k].re, R2[k]);
                I[k] = std::fma(x[i + k], y[i + k].im, I[k]);
                // Continues in the same lane as the step above; for the imaginary part, samples k
                // and 8 + k form one chain.
                I[k] = std::fma(x[i + 8 + k], y[i + 8 + k].im, I[k]);
            }
        float S[8];
        for (int k = 0; k < 8; ++k) S[k] = R1[k] + R2[k];
        re = fold8(S);
        im = fold8(I);
    }
    // Reached after the blocks with 8 to 15 samples left, for lengths 8 to 15, and for long input
    // with a misaligned x, which then runs wholly in groups of eight. Without the test, folding
    // empty lanes would turn a sum of -0.0 into +0.0.
    if (n - i >= 8) {
        float R[8] = {re}, I[8] = {im};
        for (; i + 8 <= n; i += 8)
            for (int k = 0; k < 8; ++k) {
                R[k] = std::fma(x[i + k], y[i + k].re, R[k]);
                I[k] = std::fma(x[i + k], y[i + k].im, I[k]);
            }
        re = fold8(R);
        im = fold8(I);
    }
    // At most seven samples are left here, with product and sum rounded separately.
    for (; i < n; ++i) re = re + x[i] * y[i].re, im = im + x[i] * y[i].im;
    return {re, im};
}

// The same three stages as model_32f32fc with four lanes: blocks of 16, groups of four, single
// samples. The limit for aligning x is 29 samples, and the lead is at most three.
qrxs64fc model_64f64fc(const double* x, const qrxs64fc* y, size_t n) {
    double re = -0.0, im = -0.0;
    size_t i = 0;
    // A long input whose x is off an 8-byte boundary skips the blocks and goes to the groups of
    // four below.
    if (n >= 16 && !(n >= 29 && addr(x) % 8)) {
        const size_t p = n >= 29 ? lead32(x, 8) : 0;
        for (; i < p; ++i) re = re + x[i] * y[i].re, im = im + x[i] * y[i].im;
        double R1[4] = {re}, R2[4] = {}, I[4] = {im};
        for (; i + 16 <= n; i += 16) {
            for (int k = 0; k < 4; ++k) {
                // R1 takes samples 0 to 3 and 8 to 11 of a block, R2 takes 4 to 7 and 12 to 15.
                R1[k] = std::fma(x[i + k], y[i + k].re, R1[k]);
                R1[k] = std::fma(x[i + 8 + k], y[i + 8 + k].re, R1[k]);
                R2[k] = std::fma(x[i + 4 + k], y[i + 4 + k].re, R2[k]);
                R2[k] = std::fma(x[i + 12 + k], y[i + 12 + k].re, R2[k]);
                // The imaginary part runs through all four groups in one accumulator, in index
                // order.
                for (int q = 0; q < 16; q += 4) I[k] = std::fma(x[i + q + k], y[i + q + k].im, I[k]);
            }
        }
        double S[4];
        for (int k = 0; k < 4; ++k) S[k] = R1[k] + R2[k];
        re = fold4(S);
        im = fold4(I);
    }
    // As in the single-precision model, the fold must not run without a group, because it would
    // lose the sign of -0.0.
    if (n - i >= 4) {
        double R[4] = {re}, I[4] = {im};
        for (; i + 4 <= n; i += 4)
            for (int k = 0; k < 4; ++k) {
                R[k] = std::fma(x[i + k], y[i + k].re, R[k]);
                I[k] = std::fma(x[i + k], y[i + k].im, I[k]);
            }
        re = fold4(R);
        im = fold4(I);
    }
    for (; i < n; ++i) re = re + x[i] * y[i].re, im = im + x[i] * y[i].im;
    return {re, im};
}

// A and B each hold a real and an imaginary sum, and samples alternate between them. The products
// are exact in double, so the order of the additions alone decides the bits.
qrxs64fc model_32f32fc64fc(const float* x, const qrxs32fc* y, size_t n) {
    double A[2] = {}, B[2] = {};
    auto in = [&](double* s, size_t k) {
        s[0] += double(x[k]) * y[k].re;
        s[1] += double(x[k]) * y[k].im;
    };
    size_t i = 0;
    // If x is 4 bytes past an 8-byte boundary, one sample goes to A first. This reads x[0]
    // unconditionally, so n must be at least 1, which lengths() ensures.
    if (addr(x) % 8 == 4) in(A, i++);
    for (; i + 4 <= n; i += 4) in(A, i), in(B, i + 1), in(A, i + 2), in(B, i + 3);
    // Up to three last samples all go to B; they do not alternate.
    for (; i < n; ++i) in(B, i);
    return {A[0] + B[0], A[1] + B[1]};
}

// L is the number of lanes, 8 for float and 4 for double; it also picks the fold.
template <class C, class R, int L>
C model_cc(const C* x, const C* y, size_t n) {
    R Lr[L] = {}, Li[L] = {};
    auto part = [&](size_t k, R& re, R& im) {
        // The product of the imaginary parts is rounded first, then fused with the real one. For
        // (1 + 2i)(3 + 4i) that is 1 * 3 - 8 = -5, and below it 1 * 4 + 6 = 10.
        re = std::fma(x[k].re, y[k].re, -(x[k].im * y[k].im));
        im = std::fma(x[k].re, y[k].im, x[k].im * y[k].re);
    };
    size_t i = 0;
    for (; i + L <= n; i += L)
        for (int k = 0; k < L; ++k) {
            R re, im;
            part(i + k, re, im);
            // A finished complex product is added with a plain sum, so each sample rounds in the
            // product and again here. The other blocked models fuse straight into the lane.
            Lr[k] = Lr[k] + re;
            Li[k] = Li[k] + im;
        }
    R re, im;
    if constexpr (L == 8) re = fold8(Lr), im = fold8(Li);
    else re = fold4(Lr), im = fold4(Li);
    // The remainder is added to the folded sums in index order, with the same rounding inside each
    // product.
    for (; i < n; ++i) {
        R pr, pi;
        part(i, pr, pi);
        re = re + pr;
        im = im + pi;
    }
    return {re, im};
}

qrxs64fc model_32fc64fc(const qrxs32fc* x, const qrxs32fc* y, size_t n) {
    // The four partial products are summed apart and combined once at the end. Subtracting b * d
    // sample by sample would round differently.
    double ac = 0, ad = 0, bc = 0, bd = 0;
    for (size_t i = 0; i < n; ++i) {
        const double a = x[i].re, b = x[i].im, c = y[i].re, d = y[i].im;
        ac += a * c, ad += a * d, bc += b * c, bd += b * d;
    }
    return {ac - bd, ad + bc};
}

// Long-double sum and the bound sum |x y|, to check the models themselves.
template <class F>
void check_close(long double got, long double want, long double mag, size_t n, double eps, const char* what) {
    // The bound grows with the number of roundings and with the sum of magnitudes, not with the
    // result, which may be near zero through cancellation. The tiny constant keeps the bound above
    // zero when mag is 0.
    EXPECT_LE(std::fabs(got - want), (n + 4) * eps * mag + 1e-300) << what << " n=" << n;
}

// The call succeeds and leaves the caller's control state as it was (the arithmetic may
// raise exception flags, as any floating computation does).
#define FP_UNCHANGED_AROUND(call)                                             \
    do {                                                                      \
        const auto before_ = qrxs_test::capture_fp_state();                   \
        ASSERT_EQ(call, qrxsSuccess);                                         \
        const auto after_ = qrxs_test::capture_fp_state();                    \
        ASSERT_EQ(before_.mxcsr & ~0x3Fu, after_.mxcsr & ~0x3Fu);             \
        ASSERT_EQ(before_.x87_cw, after_.x87_cw);                             \
    } while (0)

// The multiples of 4 cover every float position within 32 bytes. Offsets 1 to 3 put floats off
// their natural boundary, which sends long inputs down the branch without a lead.
constexpr std::initializer_list<size_t> kOffsets4 = {0, 4, 8, 12, 16, 20, 24, 28, 1, 2, 3};
// Multiples of 8 are natural for double; 4, 12, 20, 28, 1 and 3 are not.
constexpr std::initializer_list<size_t> kOffsets8 = {0, 8, 16, 24, 4, 12, 20, 28, 1, 3};

TEST(DotProdFloat, RealSingleAndDouble) {
    each_case<float, float>([](size_t n, auto& a, auto& b, std::mt19937& r) {
        fill(a, r), fill(b, r);
        // The models branch on the addresses, so they must get the very pointers passed to the
        // library, not copies of the data.
        const float* x = a.data();
        const float* y = b.data();
        long double ref = 0, mag = 0;
        for (size_t i = 0; i < n; ++i) ref += (long double)x[i] * y[i], mag += std::fabs((long double)x[i] * y[i]);
        float d32;
        double d64;
        // The macro ignores the low six MXCSR bits, the sticky exception flags. Rounding mode,
        // exception masks and the x87 control word must come back unchanged.
        FP_UNCHANGED_AROUND(qrxsDotProd_32f(x, y, int(n), &d32));
        FP_UNCHANGED_AROUND(qrxsDotProd_32f64f(x, y, int(n), &d64));
        // The bitwise check pins the summation order; the bounds below check the value
        // independently, so an error shared by model and library would still show.
        ASSERT_TRUE(same_bits(d32, model_32f(x, y, n))) << "n=" << n << " y%32=" << addr(y) % 32;
        ASSERT_TRUE(same_bits(d64, model_32f64f(x, y, n))) << "n=" << n;
        check_close<float>(d32, ref, mag, n, 0x1p-24, "32f");
        check_close<float>(d64, ref, mag, n, 0x1p-53, "32f64f");
    }, kOffsets4);
    each_case<double, double>([](size_t n, auto& a, auto& b, std::mt19937& r) {
        fill(a, r), fill(b, r);
        long double ref = 0, mag = 0;
        for (size_t i = 0; i < n; ++i) ref += (long double)a.data()[i] * b.data()[i], mag += std::fabs((long double)a.data()[i] * b.data()[i]);
        double d;
        FP_UNCHANGED_AROUND(qrxsDotProd_64f(a.data(), b.data(), int(n), &d));
        ASSERT_TRUE(same_bits(d, model_64f(a.data(), b.data(), n))) << "n=" << n;
        check_close<double>(d, ref, mag, n, 0x1p-53, "64f");
    }, kOffsets8);
}

TEST(DotProdFloat, RealByComplex) {
    each_case<float, qrxs32fc>([](size_t n, auto& a, auto& b, std::mt19937& r) {
        fill(a, r), fill(b, r);
        const float* x = a.data();
        const qrxs32fc* y = b.data();
        long double rr = 0, ri = 0, mr = 0, mi = 0;
        for (size_t i = 0; i < n; ++i) {
            rr += (long double)x[i] * y[i].re, ri += (long double)x[i] * y[i].im;
            // Each part has its own magnitude, because x times re and x times im can differ widely
            // in size.
            mr += std::fabs((long double)x[i] * y[i].re), mi += std::fabs((long double)x[i] * y[i].im);
        }
        qrxs32fc s;
        qrxs64fc d;
        FP_UNCHANGED_AROUND(qrxsDotProd_32f32fc(x, y, int(n), &s));
        FP_UNCHANGED_AROUND(qrxsDotProd_32f32fc64fc(x, y, int(n), &d));
        const qrxs32fc ms = model_32f32fc(x, y, n);
        const qrxs64fc md = model_32f32fc64fc(x, y, n);
        ASSERT_TRUE(same_bits(s.re, ms.re) && same_bits(s.im, ms.im)) << "n=" << n << " x%32=" << addr(x) % 32;
        ASSERT_TRUE(same_bits(d.re, md.re) && same_bits(d.im, md.im)) << "n=" << n;
        check_close<float>(s.re, rr, mr, n, 0x1p-24, "32f32fc re");
        check_close<float>(s.im, ri, mi, n, 0x1p-24, "32f32fc im");
        check_close<float>(d.re, rr, mr, n, 0x1p-53, "32f32fc64fc re");
        check_close<float>(d.im, ri, mi, n, 0x1p-53, "32f32fc64fc im");
    }, kOffsets4);
    each_case<double, qrxs64fc>([](size_t n, auto& a, auto& b, std::mt19937& r) {
        fill(a, r), fill(b, r);
        long double rr = 0, ri = 0, mag = 0;
        for (size_t i = 0; i < n; ++i) {
            rr += (long double)a.data()[i] * b.data()[i].re, ri += (long double)a.data()[i] * b.data()[i].im;
            // Both parts of y are at most 1 in size, so twice |x| covers the real and the
            // imaginary sum alike.
            mag += std::fabs((long double)a.data()[i]) * 2;
        }
        qrxs64fc d;
        FP_UNCHANGED_AROUND(qrxsDotProd_64f64fc(a.data(), b.data(), int(n), &d));
        const qrxs64fc m = model_64f64fc(a.data(), b.data(), n);
        ASSERT_TRUE(same_bits(d.re, m.re) && same_bits(d.im, m.im)) << "n=" << n << " x%32=" << addr(a.data()) % 32;
        check_close<double>(d.re, rr, mag, n, 0x1p-53, "64f64fc re");
        check_close<double>(d.im, ri, mag, n, 0x1p-53, "64f64fc im");
    }, kOffsets8);
}

TEST(DotProdFloat, ComplexByComplex) {
    each_case<qrxs32fc, qrxs32fc>([](size_t n, auto& a, auto& b, std::mt19937& r) {
        fill(a, r), fill(b, r);
        const qrxs32fc* x = a.data();
        const qrxs32fc* y = b.data();
        long double rr = 0, ri = 0, mag = 0;
        for (size_t i = 0; i < n; ++i) {
            const long double p = x[i].re, q = x[i].im, c = y[i].re, d = y[i].im;
            rr += p * c - q * d, ri += p * d + q * c;
            // The expanded product contains the magnitudes of all four partial products, so one
            // bound serves both parts even where they cancel.
            mag += (std::fabs(p) + std::fabs(q)) * (std::fabs(c) + std::fabs(d));
        }
        qrxs32fc s;
        qrxs64fc d;
        FP_UNCHANGED_AROUND(qrxsDotProd_32fc(x, y, int(n), &s));
        FP_UNCHANGED_AROUND(qrxsDotProd_32fc64fc(x, y, int(n), &d));
        const qrxs32fc ms = model_cc<qrxs32fc, float, 8>(x, y, n);
        const qrxs64fc md = model_32fc64fc(x, y, n);
        ASSERT_TRUE(same_bits(s.re, ms.re) && same_bits(s.im, ms.im)) << "n=" << n;
        ASSERT_TRUE(same_bits(d.re, md.re) && same_bits(d.im, md.im)) << "n=" << n;
        check_close<float>(s.re, rr, mag, n, 0x1p-24, "32fc re");
        check_close<float>(s.im, ri, mag, n, 0x1p-24, "32fc im");
        check_close<float>(d.re, rr, mag, n, 0x1p-53, "32fc64fc re");
        check_close<float>(d.im, ri, mag, n, 0x1p-53, "32fc64fc im");
    }, kOffsets4);
    each_case<qrxs64fc, qrxs64fc>([](size_t n, auto& a, auto& b, std::mt19937& r) {
        fill(a, r), fill(b, r);
        qrxs64fc d;
        FP_UNCHANGED_AROUND(qrxsDotProd_64fc(a.data(), b.data(), int(n), &d));
        const qrxs64fc m = model_cc<qrxs64fc, double, 4>(a.data(), b.data(), n);
        ASSERT_TRUE(same_bits(d.re, m.re) && same_bits(d.im, m.im)) << "n=" << n;
        long double rr = 0, mag = 0;
        for (size_t i = 0; i < n; ++i) {
            rr += (long double)a.data()[i].re * b.data()[i].re - (long double)a.data()[i].im * b.data()[i].im;
            // With every component at most 1 in size, the two products of a sample add up to at
            // most 2, so 4 is a loose bound.
            mag += 4;
        }
        check_close<double>(d.re, rr, mag, n, 0x1p-53, "64fc re");
    }, kOffsets8);
}

TEST(DotProdFloat, WorkedValuesAndSpecialValues) {
    // Plain products, not conjugated: (1 + 2i)(3 + 4i) = -5 + 10i.
    const qrxs32fc a32{1, 2}, b32{3, 4};
    const qrxs64fc a64{1, 2}, b64{3, 4};
    qrxs32fc s;
    qrxs64fc d;
    ASSERT_EQ(qrxsDotProd_32fc(&a32, &b32, 1, &s), qrxsSuccess);
    EXPECT_EQ(s.re, -5.0f);
    EXPECT_EQ(s.im, 10.0f);
    ASSERT_EQ(qrxsDotProd_64fc(&a64, &b64, 1, &d), qrxsSuccess);
    EXPECT_EQ(d.re, -5.0);
    EXPECT_EQ(d.im, 10.0);
    ASSERT_EQ(qrxsDotProd_32fc64fc(&a32, &b32, 1, &d), qrxsSuccess);
    EXPECT_EQ(d.re, -5.0);
    EXPECT_EQ(d.im, 10.0);
    // len 1 of the single-precision form is the rounded product.
    const float x = 1.0f + 0x1p-12f, y = 1.0f + 0x1p-12f;
    float r;
    ASSERT_EQ(qrxsDotProd_32f(&x, &y, 1, &r), qrxsSuccess);
    // The exact square is 1 + 2^-11 + 2^-24. The last term is half a unit in the last place, and
    // the tie goes to the even value 1 + 2^-11.
    EXPECT_EQ(r, x * y);
    // NaN and infinity propagate in every length class.
    for (size_t n : {5, 40, 300}) {
        // For the single-precision form, 5 stays in the scalar loop, 40 reaches the blocks of 16,
        // and 300 is also long enough for an aligning lead.
        std::vector<float> u(n, 1.0f), v(n, 1.0f);
        std::vector<double> ud(n, 1.0), vd(n, 1.0);
        u[n / 2] = INFINITY;
        ud[n / 2] = INFINITY;
        float f;
        double g;
        ASSERT_EQ(qrxsDotProd_32f(u.data(), v.data(), int(n), &f), qrxsSuccess);
        EXPECT_EQ(f, INFINITY);
        ASSERT_EQ(qrxsDotProd_64f(ud.data(), vd.data(), int(n), &g), qrxsSuccess);
        EXPECT_EQ(g, INFINITY);
        // The NaN sits at another index than the infinity (1 and 2 for n = 5), so it has to win
        // over an infinite sum.
        v[n / 3] = NAN;
        vd[n / 3] = NAN;
        ASSERT_EQ(qrxsDotProd_32f(u.data(), v.data(), int(n), &f), qrxsSuccess);
        EXPECT_TRUE(std::isnan(f));
        ASSERT_EQ(qrxsDotProd_32f64f(u.data(), v.data(), int(n), &g), qrxsSuccess);
        EXPECT_TRUE(std::isnan(g));
        ASSERT_EQ(qrxsDotProd_64f(ud.data(), vd.data(), int(n), &g), qrxsSuccess);
        EXPECT_TRUE(std::isnan(g));
    }
    // Overflow to infinity in single precision while the double form stays finite.
    std::vector<float> big(64, 0x1p100f);
    float f;
    double g;
    ASSERT_EQ(qrxsDotProd_32f(big.data(), big.data(), 64, &f), qrxsSuccess);
    EXPECT_EQ(f, INFINITY);
    ASSERT_EQ(qrxsDotProd_32f64f(big.data(), big.data(), 64, &g), qrxsSuccess);
    // 64 products of 2^200 make 2^206, far above the float range but well within double.
    EXPECT_EQ(g, 0x1p206);
}

// ---- integer forms -------------------------------------------------------------------------

std::vector<int16_t> random16(size_t n, std::mt19937& r, bool extreme) {
    std::vector<int16_t> v(n);
    std::uniform_int_distribution<int> d(-32768, 32767), e(0, 3);
    for (auto& x : v) {
        x = int16_t(d(r));
        // Three in four values are -32768. Two products of such pairs add up to 2^31, one more
        // than a signed 32-bit sum can hold.
        if (extreme) x = int16_t(e(r) == 0 ? 32767 : -32768);
    }
    return v;
}

TEST(DotProdInteger, Exact16BitSums) {
    std::mt19937 rng(7);
    for (bool extreme : {false, true})
        for (size_t n : lengths())
            for (size_t off : {0, 2, 4, 6, 8, 10, 12, 14, 1}) {
                Guarded<int16_t> a(n, qrxs_test::Guard::After, off);
                // The factors spread the alignments; off 1 also puts samples at odd addresses.
                Guarded<int16_t> b(n, qrxs_test::Guard::After, (off * 3) % 16);
                Guarded<qrxs16sc> c(n, qrxs_test::Guard::Before, off * 2);
                Guarded<qrxs16sc> e(n, qrxs_test::Guard::After, (off * 2 + 4) % 32);
                auto va = random16(n, rng, extreme), vb = random16(n, rng, extreme);
                auto vc = random16(2 * n, rng, extreme), ve = random16(2 * n, rng, extreme);
                std::memcpy(a.data(), va.data(), 2 * n);
                std::memcpy(b.data(), vb.data(), 2 * n);
                std::memcpy(c.data(), vc.data(), 4 * n);
                std::memcpy(e.data(), ve.data(), 4 * n);
                int64_t s = 0, rr = 0, ri = 0, cr = 0, ci = 0;
                for (size_t i = 0; i < n; ++i) {
                    // The expected sums come from the vectors, with each product widened to 64
                    // bits. Complex samples are interleaved, real part at 2i and imaginary part at
                    // 2i + 1.
                    s += int64_t(va[i]) * vb[i];
                    rr += int64_t(va[i]) * vc[2 * i];
                    ri += int64_t(va[i]) * vc[2 * i + 1];
                    cr += int64_t(vc[2 * i]) * ve[2 * i] - int64_t(vc[2 * i + 1]) * ve[2 * i + 1];
                    ci += int64_t(vc[2 * i]) * ve[2 * i + 1] + int64_t(vc[2 * i + 1]) * ve[2 * i];
                }
                qrxs64s got;
                qrxs64sc g1, g2;
                FP_UNCHANGED_AROUND(qrxsDotProd_16s64s(a.data(), b.data(), int(n), &got));
                ASSERT_EQ(got, s) << "n=" << n << " off=" << off;
                FP_UNCHANGED_AROUND(qrxsDotProd_16s16sc64sc(a.data(), c.data(), int(n), &g1));
                ASSERT_EQ(g1.re, rr) << "n=" << n;
                ASSERT_EQ(g1.im, ri) << "n=" << n;
                FP_UNCHANGED_AROUND(qrxsDotProd_16sc64sc(c.data(), e.data(), int(n), &g2));
                ASSERT_EQ(g2.re, cr) << "n=" << n << " off=" << off;
                ASSERT_EQ(g2.im, ci) << "n=" << n << " off=" << off;
                float f;
                FP_UNCHANGED_AROUND(qrxsDotProd_16s32f(a.data(), b.data(), int(n), &f));
                // The sum is exact before this conversion, so the expected value is rounded just
                // once.
                ASSERT_EQ(f, float((long double)s));
                for (int sf : {-40, -31, -5, -1, 0, 1, 7, 16, 30, 31, 32, 60}) {
                    // Shifts beyond 31 act as 31 in both directions, so 60 gives the same result
                    // as 31 and -40 the same as -31.
                    const int k = std::min(std::abs(sf), 31);
                    // Positive factors divide and round ties to even; negative ones multiply and
                    // need no rounding.
                    long double v = sf >= 0 ? std::nearbyintl(std::ldexp((long double)s, -k)) : std::ldexp((long double)s, k);
                    // Clamping comes before the cast to int32_t, which is undefined for values out
                    // of range.
                    v = std::fmin(std::fmax(v, -2147483648.0L), 2147483647.0L);
                    qrxs32s r;
                    FP_UNCHANGED_AROUND(qrxsDotProd_16s32s_Sfs(a.data(), b.data(), int(n), &r, sf));
                    ASSERT_EQ(r, int32_t(v)) << "n=" << n << " sf=" << sf;
                }
            }
}

TEST(DotProdInteger, WorkedValues) {
    const int16_t m[4] = {-32768, -32768, -32768, -32768};
    qrxs64s s;
    qrxs32s r;
    ASSERT_EQ(qrxsDotProd_16s64s(m, m, 2, &s), qrxsSuccess);
    // Two products of 2^30 give 2^31, which already needs more than 32 signed bits.
    EXPECT_EQ(s, int64_t(1) << 31);
    std::vector<int16_t> big(65536, -32768);
    ASSERT_EQ(qrxsDotProd_16s64s(big.data(), big.data(), 65536, &s), qrxsSuccess);
    EXPECT_EQ(s, int64_t(1) << 46);
    ASSERT_EQ(qrxsDotProd_16s32s_Sfs(m, m, 2, &r, 0), qrxsSuccess);
    // The same 2^31 saturates unscaled, and halved below it fits as 2^30.
    EXPECT_EQ(r, INT32_MAX);
    ASSERT_EQ(qrxsDotProd_16s32s_Sfs(m, m, 2, &r, 1), qrxsSuccess);
    EXPECT_EQ(r, 1 << 30);
    ASSERT_EQ(qrxsDotProd_16s32s_Sfs(m, m, 4, &r, 40), qrxsSuccess);
    // The sum is 2^32 and the factor 40 acts as 31, leaving 2.
    EXPECT_EQ(r, 2);
    // The quotients are 1.5, 2.5 and -1.5; ties go to the even neighbour.
    struct { int16_t x, y; int sf; int32_t want; } cases[] = {{3, 1, 1, 2}, {5, 1, 1, 2}, {-3, 1, 1, -2}};
    for (const auto& c : cases) {
        ASSERT_EQ(qrxsDotProd_16s32s_Sfs(&c.x, &c.y, 1, &r, c.sf), qrxsSuccess);
        EXPECT_EQ(r, c.want) << c.x;
    }
    const qrxs16sc p{1, 2}, q{3, 4};
    qrxs64sc z;
    ASSERT_EQ(qrxsDotProd_16sc64sc(&p, &q, 1, &z), qrxsSuccess);
    EXPECT_EQ(z.re, -5);
    EXPECT_EQ(z.im, 10);
    const int16_t two = 2;
    const qrxs16sc w{3, -4};
    ASSERT_EQ(qrxsDotProd_16s16sc64sc(&two, &w, 1, &z), qrxsSuccess);
    EXPECT_EQ(z.re, 6);
    EXPECT_EQ(z.im, -8);
    // Rounding to single precision is to nearest even, whatever the caller's mode.
    const int16_t u[2] = {4096, 1}, v[2] = {4096, 1};   // 2^24 + 1, halfway between two floats
    float f;
    {
        // Rounding upward would give 16777218, so the result shows whether the caller's mode
        // leaked into the conversion.
        qrxs_test::ScopedMxcsr up(0x1F80 | 0x4000);
        ASSERT_EQ(qrxsDotProd_16s32f(u, v, 2, &f), qrxsSuccess);
    }
    EXPECT_EQ(f, 16777216.0f);
}

// The scaled double forms, modelled in their stated order with round-to-nearest.
int32_t finish(double total, int sf) {
    // The factor is limited to -31 to 93, so 120 scales like 93.
    const double v = total * std::ldexp(1.0, -std::clamp(sf, -31, 93));
    // Saturation is decided before the cast, since converting an out-of-range double is undefined.
    // nearbyint follows the current mode, so the models have to run in round-to-nearest.
    if (v > 2147483647.0) return INT32_MAX;
    if (v < -2147483648.0) return INT32_MIN;
    return int32_t(std::nearbyint(v));
}

int32_t model_16s32s(const int16_t* x, const int32_t* y, size_t n, int sf) {
    // Samples before x reaches a 16-byte boundary, but no more than n: at 10 bytes past one it is
    // 6 / 2 = 3. An odd address never reaches it, so everything is then summed singly into P[0].
    const size_t lead = addr(x) % 2 ? n : std::min(n, ((0 - addr(x)) & 15) / 2);
    double P[4] = {};
    size_t i = 0;
    for (; i < lead; ++i) P[0] += double(x[i]) * y[i];
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 4; ++k) {
            // Each slot takes two samples per round, k before k + 4. The products are at most 2^46
            // in size and exact in double; only the sums can round.
            P[k] += double(x[i + k]) * y[i + k];
            P[k] += double(x[i + 4 + k]) * y[i + 4 + k];
        }
    for (; i < n; ++i) P[0] += double(x[i]) * y[i];
    return finish((P[0] + P[2]) + (P[1] + P[3]), sf);
}

int32_t model_32s(const int32_t* x, const int32_t* y, size_t n, int sf) {
    double P[4] = {};
    size_t i = 0;
    // One round of six is held back, so 6 to 11 samples stay for the tail. For n = 20 there are 2
    // rounds covering 12 samples, and 8 remain; below 12 there are no rounds.
    const size_t rounds = n >= 12 ? n / 6 - 1 : 0;
    for (size_t r = 0; r < rounds; ++r, i += 6) {
        // Six samples go onto four slots, so slots 0 and 1 take two per round. Products here can
        // reach 2^62 and are themselves rounded.
        const int slot[6] = {0, 1, 2, 3, 0, 1};
        for (int k = 0; k < 6; ++k) P[slot[k]] += double(x[i + k]) * double(y[i + k]);
    }
    for (; i < n; ++i) P[0] += double(x[i]) * double(y[i]);
    return finish((P[0] + P[2]) + (P[1] + P[3]), sf);
}

TEST(DotProdInteger, ScaledDoubleForms) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int32_t> d32(INT32_MIN, INT32_MAX);
    for (size_t n : lengths())
        for (size_t off : {0, 2, 4, 6, 8, 10, 12, 14, 1}) {
            Guarded<int16_t> a(n, qrxs_test::Guard::After, off);
            Guarded<int32_t> b(n, qrxs_test::Guard::Before, (off * 2) % 32);
            Guarded<int32_t> c(n, qrxs_test::Guard::After, (off * 4) % 32);
            auto va = random16(n, rng, false);
            std::memcpy(a.data(), va.data(), 2 * n);
            for (size_t i = 0; i < n; ++i) b.data()[i] = d32(rng), c.data()[i] = d32(rng);
            for (int sf : {-31, -3, 0, 5, 20, 40, 62, 93, 120}) {
                for (uint32_t mode : {0x1F80u, 0x7F80u}) {   // nearest, toward zero
                    // The calls run in the caller's mode under test, and the results must not
                    // depend on it.
                    qrxs_test::ScopedMxcsr m(mode);
                    qrxs32s r1, r2;
                    FP_UNCHANGED_AROUND(qrxsDotProd_16s32s32s_Sfs(a.data(), b.data(), int(n), &r1, sf));
                    FP_UNCHANGED_AROUND(qrxsDotProd_32s_Sfs(b.data(), c.data(), int(n), &r2, sf));
                    // Set after both calls, because the models round with the current mode and
                    // have to do so to nearest. It is undone before m at the end of the scope.
                    qrxs_test::ScopedMxcsr nearest(0x1F80);
                    ASSERT_EQ(r1, model_16s32s(a.data(), b.data(), n, sf)) << "n=" << n << " sf=" << sf << " off=" << off;
                    ASSERT_EQ(r2, model_32s(b.data(), c.data(), n, sf)) << "n=" << n << " sf=" << sf;
                }
            }
        }
}

TEST(DotProdInteger, ScaledWorkedValues) {
    const int16_t two = 2;
    const int32_t three = 3, k64 = 65536;
    qrxs32s r;
    {
        qrxs_test::ScopedMxcsr tz(0x7F80);
        // 2 * 3 / 4 is 1.5: to nearest gives 2, where the caller's truncation would give 1.
        ASSERT_EQ(qrxsDotProd_16s32s32s_Sfs(&two, &three, 1, &r, 2), qrxsSuccess);
        EXPECT_EQ(qrxs_test::get_mxcsr() & ~0x3Fu, 0x7F80u);
    }
    EXPECT_EQ(r, 2);
    // The product is 2^32. Halved it is 2^31 and still saturates; a factor of 2 brings it to 2^30.
    struct { int sf; int32_t want; } cases[] = {{0, INT32_MAX}, {1, INT32_MAX}, {2, 1 << 30}};
    for (const auto& c : cases) {
        ASSERT_EQ(qrxsDotProd_32s_Sfs(&k64, &k64, 1, &r, c.sf), qrxsSuccess);
        EXPECT_EQ(r, c.want) << c.sf;
    }
}

TEST(DotProd, ArgumentChecks) {
    float f[2] = {1, 2}, out = 7;
    // Null source and zero length together must report the null pointer, so that check comes
    // first.
    EXPECT_EQ(qrxsDotProd_32f(nullptr, f, 0, &out), qrxsErrNullPtr);
    EXPECT_EQ(qrxsDotProd_32f(f, nullptr, 2, &out), qrxsErrNullPtr);
    EXPECT_EQ(qrxsDotProd_32f(f, f, 2, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(qrxsDotProd_32f(f, f, 0, &out), qrxsErrSize);
    EXPECT_EQ(qrxsDotProd_32f(f, f, -1, &out), qrxsErrSize);
    EXPECT_EQ(out, 7.0f);
    int16_t s[2] = {1, 1};
    int32_t w[2] = {1, 1}, r = 5;
    qrxs64s l = 5;
    double d = 5;
    qrxs16sc cs[1] = {};
    qrxs64sc ls{5, 5};
    qrxs32fc cf[1] = {};
    qrxs64fc cd[1] = {}, od{5, 5};
    qrxs32fc of{5, 5};
    // Used as the length in the calls below; where a pointer is null as well, the null error is
    // expected.
    const int bad = 0;
    EXPECT_EQ(qrxsDotProd_16s64s(nullptr, s, bad, &l), qrxsErrNullPtr);
    EXPECT_EQ(qrxsDotProd_16s64s(s, s, bad, &l), qrxsErrSize);
    EXPECT_EQ(qrxsDotProd_16s32f(s, nullptr, bad, &out), qrxsErrNullPtr);
    EXPECT_EQ(qrxsDotProd_16s32s_Sfs(s, s, bad, nullptr, 0), qrxsErrNullPtr);
    // The out-of-range scale factor has no error of its own here; the length is what gets
    // reported.
    EXPECT_EQ(qrxsDotProd_16s32s_Sfs(s, s, bad, &r, 1000), qrxsErrSize);
    EXPECT_EQ(qrxsDotProd_16s16sc64sc(s, cs, bad, &ls), qrxsErrSize);
    EXPECT_EQ(qrxsDotProd_16sc64sc(cs, nullptr, 1, &ls), qrxsErrNullPtr);
    EXPECT_EQ(qrxsDotProd_16s32s32s_Sfs(s, w, bad, &r, 0), qrxsErrSize);
    EXPECT_EQ(qrxsDotProd_32s_Sfs(w, w, 1, nullptr, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsDotProd_32f64f(f, f, bad, &d), qrxsErrSize);
    EXPECT_EQ(qrxsDotProd_32f32fc(nullptr, cf, 1, &of), qrxsErrNullPtr);
    EXPECT_EQ(qrxsDotProd_32f32fc64fc(f, cf, bad, &od), qrxsErrSize);
    EXPECT_EQ(qrxsDotProd_32fc(cf, cf, bad, &of), qrxsErrSize);
    EXPECT_EQ(qrxsDotProd_32fc64fc(cf, nullptr, bad, &od), qrxsErrNullPtr);
    EXPECT_EQ(qrxsDotProd_64f(&d, &d, 1, nullptr), qrxsErrNullPtr);
    EXPECT_EQ(qrxsDotProd_64f64fc(&d, cd, bad, &od), qrxsErrSize);
    EXPECT_EQ(qrxsDotProd_64fc(cd, cd, bad, &od), qrxsErrSize);
    // The outputs still hold their starting values, so no rejected call above wrote to them.
    EXPECT_EQ(r, 5);
    EXPECT_EQ(l, 5);
    EXPECT_EQ(ls.re, 5);
    EXPECT_EQ(of.re, 5.0f);
    EXPECT_EQ(od.re, 5.0);
    EXPECT_EQ(d, 5.0);
}

}  // namespace
