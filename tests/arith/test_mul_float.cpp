// Floating-point constant and elementwise products and the products of real spectra, compared
// bit for bit with a scalar model built from std::fma and plain products.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "arith/mul_float.h"
#include "support/fpstate.h"
#include "support/guarded.h"
#include "support/ulp.h"

namespace {

using qrxs_test::bits;
using qrxs_test::f32;
using qrxs_test::f64;
using qrxs_test::Guard;
using qrxs_test::Guarded;

// ---- The scalar model ------------------------------------------------------------------------
//
// A product or sum returns its first NaN operand, quieted; a fused step fma(x, y, +-z) returns
// x's NaN first, then y's or z's (processors differ in which of these two wins, so both are
// accepted), and an addend's NaN keeps its sign even where the formula negates it. Otherwise
// results are std::fma and plain products and sums in the element precision.

template <class T>
struct Expect {
    T v;
    T alt;  // equal to v except where the processor may choose another NaN
};

template <class T>
T quiet(T x) {
    if constexpr (sizeof(T) == 4) return f32(bits(x) | 0x00400000u);
    else return f64(bits(x) | 0x0008000000000000ull);
}

template <class T>
T prod(T x, T y) {
    if (std::isnan(x)) return quiet(x);
    if (std::isnan(y)) return quiet(y);
    return x * y;
}
template <class T>
T plus(T x, T y) {
    if (std::isnan(x)) return quiet(x);
    if (std::isnan(y)) return quiet(y);
    return x + y;
}
template <class T>
T minus(T x, T y) {
    if (std::isnan(x)) return quiet(x);
    if (std::isnan(y)) return quiet(y);
    return x - y;
}
template <class T>
Expect<T> fused(T x, T y, T z, bool negate_z) {
    if (std::isnan(x)) return {quiet(x), quiet(x)};
    if (std::isnan(y)) return {quiet(y), std::isnan(z) ? quiet(z) : quiet(y)};
    if (std::isnan(z)) return {quiet(z), quiet(z)};
    T r = std::fma(x, y, negate_z ? -z : z);
    return {r, r};
}
template <class T>
Expect<T> exact(T v) {
    return {v, v};
}

// ---- Inputs ----------------------------------------------------------------------------------

// Full-precision values of either sign over a moderate range (so that fused and separately
// rounded products differ in the last bit), mixed with signed zeros, infinities, quiet and
// signalling NaNs with payloads, subnormals, and values whose products overflow or underflow.
template <class T>
T input(std::mt19937_64& g) {
    const uint64_t r = g();
    const bool neg = (r >> 63) != 0;
    T v;
    switch (r % 24) {
        case 0: v = T(0); break;
        case 1: v = std::numeric_limits<T>::infinity(); break;
        case 2:
            if constexpr (sizeof(T) == 4) v = f32(0x7fc00000u | uint32_t(g() & 0x3fffff));
            else v = f64(0x7ff8000000000000ull | (g() & 0x7ffffffffffffull));
            break;
        case 3:
            if constexpr (sizeof(T) == 4) v = f32(0x7f800000u | uint32_t(1 + g() % 0x3fffff));
            else v = f64(0x7ff0000000000000ull | (1 + g() % 0x7ffffffffffffull));
            break;
        case 4: v = std::numeric_limits<T>::denorm_min() * T(1 + g() % 1000); break;
        case 5: v = std::numeric_limits<T>::max() / T(1 + g() % 7); break;
        case 6: v = std::numeric_limits<T>::min() * T(1.5); break;
        default: {
            std::uniform_real_distribution<T> m(T(1), T(2));
            v = std::ldexp(m(g), int(g() % 41) - 20);
        }
    }
    return neg ? -v : v;
}

template <class T>
std::vector<T> inputs(std::size_t n, uint64_t seed) {
    std::mt19937_64 g(seed);
    std::vector<T> v(n);
    for (auto& x : v) x = input<T>(g);
    return v;
}

// ---- Forms and the harness -------------------------------------------------------------------

// Where the destination's contents come from before the call.
enum class Io {
    Out,       // fresh: dst distinct from both operands
    InPlaceA,  // a copy of operand a (the call uses dst as a)
    InPlaceB,  // a copy of operand b (the call uses dst as b)
};

template <class T>
struct Form {
    std::string name;
    int width;  // scalars per element
    Io io;
    // Calls the function; a and b are the operands, dst the destination already holding the
    // operand that io names.
    std::function<qrxs::Status(const T* a, const T* b, T* dst, int len)> call;
    // Fills out[0 .. len * width) from the operands.
    std::function<void(const T* a, const T* b, int len, Expect<T>* out)> model;
};

// Places n scalars of T at byte offset off (mod 32) from a 32-byte boundary, next to a guard.
template <class T>
Guarded<T> placed(std::size_t n, std::size_t off, Guard guard) {
    const std::size_t bytes = n * sizeof(T);
    const std::size_t slack = guard == Guard::Before ? off : (64 - (off + bytes) % 32) % 32;
    return Guarded<T>(n, guard, slack);
}

template <class T>
void load(Guarded<T>& g, const std::vector<T>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) g.set(i, v[i]);
}

template <class T>
::testing::AssertionResult matches(const Guarded<T>& out, const std::vector<Expect<T>>& want) {
    for (std::size_t i = 0; i < want.size(); ++i) {
        const T got = out.get(i);
        if (bits(got) != bits(want[i].v) && bits(got) != bits(want[i].alt)) {
            std::ostringstream m;
            m << "scalar " << i << ": got 0x" << std::hex << uint64_t(bits(got)) << " want 0x"
              << uint64_t(bits(want[i].v)) << " (or 0x" << uint64_t(bits(want[i].alt)) << ")";
            return ::testing::AssertionFailure() << m.str();
        }
    }
    if (!out.slack_intact()) return ::testing::AssertionFailure() << "wrote past the destination";
    return ::testing::AssertionSuccess();
}

// One call of a form on len elements, the destination at byte offset dst_off and the operands
// at src_off, every buffer against a guard page on the given side.
template <class T>
::testing::AssertionResult run_once(const Form<T>& f, int len, std::size_t dst_off, std::size_t src_off,
                                    Guard guard, uint64_t seed) {
    const std::size_t n = std::size_t(len) * std::size_t(f.width);
    const auto av = inputs<T>(n, seed), bv = inputs<T>(n, seed ^ 0x9e3779b97f4a7c15ull);
    auto a = placed<T>(n, src_off, guard);
    auto b = placed<T>(n, (src_off + 8) % 32, guard);
    auto dst = placed<T>(n, dst_off, guard);
    load(a, av);
    load(b, bv);
    if (f.io == Io::InPlaceA) load(dst, av);
    if (f.io == Io::InPlaceB) load(dst, bv);
    std::vector<Expect<T>> want(n);
    f.model(av.data(), bv.data(), len, want.data());
    // The control fields, not the exception flags that the arithmetic may raise.
    const uint32_t mxcsr = qrxs_test::get_mxcsr() & ~0x3fu;
    const uint16_t x87 = qrxs_test::get_x87_cw();
    const qrxs::Status st = f.call(a.data(), b.data(), dst.data(), len);
    if (st != qrxs::Success) return ::testing::AssertionFailure() << "status " << st;
    if ((qrxs_test::get_mxcsr() & ~0x3fu) != mxcsr || qrxs_test::get_x87_cw() != x87)
        return ::testing::AssertionFailure() << "floating-point control changed";
    auto r = matches(dst, want);
    if (!r) r << " (len " << len << ", dst offset " << dst_off << ", src offset " << src_off << ")";
    return r;
}

// Lengths 1 to 70 with the destination at every element offset within 32 bytes and at an
// offset that is not a multiple of the element size, guards on alternating sides; then a few
// long vectors.
template <class T>
void sweep_form(const Form<T>& f) {
    SCOPED_TRACE(f.name);
    const std::size_t step = sizeof(T) * std::size_t(f.width) > 8 ? 8 : sizeof(T);
    uint64_t seed = std::hash<std::string>{}(f.name);
    for (int len = 1; len <= 70; ++len) {
        for (std::size_t off = 0; off < 32; off += step)
            ASSERT_TRUE(run_once(f, len, off, (off + 4 * std::size_t(len)) % 32,
                                 (off / step + std::size_t(len)) % 2 ? Guard::Before : Guard::After, ++seed));
        ASSERT_TRUE(run_once(f, len, 2, 6, Guard::After, ++seed));
    }
    for (int len : {257, 1000, 4099})
        for (std::size_t off : {std::size_t(0), step})
            ASSERT_TRUE(run_once(f, len, off, 4, Guard::After, ++seed));
}

// ---- Models of the forms ---------------------------------------------------------------------

// (a, b) * (c, d) with the imaginary part fused on b*c (single-precision constant form and
// every elementwise form) or on a*d (double-precision constant form, out-of-place Pack).
template <class T>
void complex_bc(const T* x, const T* y, Expect<T>* out) {
    const T a = x[0], b = x[1], c = y[0], d = y[1];
    out[0] = fused(a, c, prod(b, d), true);
    out[1] = fused(b, c, prod(a, d), false);
}
template <class T>
void complex_ad(const T* x, const T* y, Expect<T>* out) {
    const T a = x[0], b = x[1], c = y[0], d = y[1];
    out[0] = fused(a, c, prod(b, d), true);
    out[1] = fused(a, d, prod(b, c), false);
}
// src * conj(srcDst) with (a, b) from srcDst and (c, d) from src.
template <class T>
void complex_conj(const T* x, const T* y, Expect<T>* out) {
    const T a = x[0], b = x[1], c = y[0], d = y[1];
    out[0] = fused(a, c, prod(b, d), false);
    out[1] = fused(a, d, prod(b, c), true);
}
template <class T>
void complex_perm(const T* x, const T* y, Expect<T>* out) {
    const T a = x[0], b = x[1], c = y[0], d = y[1];
    out[0] = exact(minus(prod(a, c), prod(b, d)));
    out[1] = exact(plus(prod(b, c), prod(a, d)));
}

// A spectrum of len reals: the real elements (x first), then the pairs, by layout.
template <class T>
void spectrum_model(bool pack, void (*pair)(const T*, const T*, Expect<T>*), const T* x, const T* y, int len,
                    Expect<T>* out) {
    out[0] = exact(prod(x[0], y[0]));
    int first = 1;
    if (len % 2 == 0) {
        const int k = pack ? len - 1 : 1;
        out[k] = exact(prod(x[k], y[k]));
        if (!pack) first = 2;
    }
    for (int k = first; k + 1 < (pack && len % 2 == 0 ? len - 1 : len); k += 2) pair(x + k, y + k, out + k);
}

// The conjugate Pack form takes its real elements with src first and its pairs from srcDst.
template <class T>
void pack_conj_model(const T* src, const T* srcDst, int len, Expect<T>* out) {
    out[0] = exact(prod(src[0], srcDst[0]));
    if (len % 2 == 0) out[len - 1] = exact(prod(src[len - 1], srcDst[len - 1]));
    for (int k = 1; k + 1 < (len % 2 == 0 ? len - 1 : len); k += 2) complex_conj(srcDst + k, src + k, out + k);
}

template <class T, class F>
Form<T> make(std::string name, int width, Io io, F call,
             std::function<void(const T*, const T*, int, Expect<T>*)> model) {
    return Form<T>{std::move(name), width, io, std::function<qrxs::Status(const T*, const T*, T*, int)>(call),
                   std::move(model)};
}

template <class T>
void elementwise_real(const T* a, const T* b, int len, Expect<T>* out) {
    for (int i = 0; i < len; ++i) out[i] = exact(prod(a[i], b[i]));
}
template <class T>
void elementwise_complex(const T* a, const T* b, int len, Expect<T>* out) {
    for (int i = 0; i < len; ++i) complex_bc(a + 2 * i, b + 2 * i, out + 2 * i);
}

// ---- Real constant forms ---------------------------------------------------------------------

template <class T>
void constant_real(const char* name, qrxs::Status (*oop)(const T*, T, T*, int), qrxs::Status (*inp)(T, T*, int),
                   std::vector<T> constants) {
    for (T val : constants) {
        auto model = [val](const T* a, const T*, int len, Expect<T>* out) {
            for (int i = 0; i < len; ++i) out[i] = exact(prod(val, a[i]));  // the constant first
        };
        const std::string tag = std::string(name) + " " + std::to_string(val);
        sweep_form(make<T>(tag, 1, Io::Out, [oop, val](const T* a, const T*, T* d, int len) { return oop(a, val, d, len); },
                           model));
        sweep_form(make<T>(tag + " in place", 1, Io::InPlaceA,
                           [inp, val](const T*, const T*, T* d, int len) { return inp(val, d, len); }, model));
        sweep_form(make<T>(tag + " onto its source", 1, Io::InPlaceA,
                           [oop, val](const T*, const T*, T* d, int len) { return oop(d, val, d, len); }, model));
    }
}

TEST(MulConstReal, MatchesModel32f) {
    constant_real<float>("MulC_32f", qrxs::qrxsMulC_32f, qrxs::qrxsMulC_32f_I,
                         {0.1f, -3.75f, 0x1p100f, -INFINITY, f32(0x7f812345u)});
}
TEST(MulConstReal, MatchesModel64f) {
    constant_real<double>("MulC_64f", qrxs::qrxsMulC_64f, qrxs::qrxsMulC_64f_I,
                          {0.1, -3.75, 0x1p900, INFINITY, f64(0xfff0000000000123ull)});
}

// The constant 1.0 copies bits, even under flush-to-zero and denormals-are-zero, and in place
// touches nothing; +-0.0 fills +0.0, also over NaNs, infinities and negative elements.
template <class T>
void shortcuts(qrxs::Status (*oop)(const T*, T, T*, int), qrxs::Status (*inp)(T, T*, int)) {
    for (int len : {1, 7, 40, 1000, 600000}) {
        const auto x = inputs<T>(std::size_t(len), uint64_t(len));  // subnormals among them
        qrxs_test::ScopedMxcsr flush(0x9fc0);
        auto src = placed<T>(len, 4, Guard::After), dst = placed<T>(len, 8, Guard::Before);
        load(src, x);
        ASSERT_EQ(oop(src.data(), T(1), dst.data(), len), qrxs::Success);
        for (int i = 0; i < len; ++i) ASSERT_EQ(bits(dst.get(i)), bits(x[i])) << i;
        // Onto itself the copy leaves the data as it was.
        ASSERT_EQ(oop(dst.data(), T(1), dst.data(), len), qrxs::Success);
        for (int i = 0; i < len; ++i) ASSERT_EQ(bits(dst.get(i)), bits(x[i])) << i;
        for (T zero : {T(0), -T(0)}) {
            load(dst, x);
            ASSERT_EQ(oop(src.data(), zero, dst.data(), len), qrxs::Success);
            for (int i = 0; i < len; ++i) ASSERT_EQ(bits(dst.get(i)), 0u) << i;
            load(dst, x);
            ASSERT_EQ(inp(zero, dst.data(), len), qrxs::Success);
            for (int i = 0; i < len; ++i) ASSERT_EQ(bits(dst.get(i)), 0u) << i;
        }
        ASSERT_TRUE(dst.slack_intact());
    }
    // In place with 1.0 the vector is neither read nor written: here it lies in the guard page.
    Guarded<T> g(1, Guard::After);
    EXPECT_EQ(inp(T(1), g.data() + 1, 64), qrxs::Success);
}

TEST(MulConstReal, Shortcuts32f) { shortcuts<float>(qrxs::qrxsMulC_32f, qrxs::qrxsMulC_32f_I); }
TEST(MulConstReal, Shortcuts64f) { shortcuts<double>(qrxs::qrxsMulC_64f, qrxs::qrxsMulC_64f_I); }

TEST(MulConstReal, NaNConstantCarriesItsPayload) {
    const float x[3] = {f32(0x7fc00077u), 0.0f, -INFINITY};
    float d[3];
    ASSERT_EQ(qrxs::qrxsMulC_32f(x, f32(0xff800abcu), d, 3), qrxs::Success);  // signalling, negative
    for (float v : d) EXPECT_EQ(bits(v), 0xffc00abcu);
    double y[20];
    for (auto& v : y) v = 2.0;
    y[19] = 0.0;
    ASSERT_EQ(qrxs::qrxsMulC_64f_I(-INFINITY, y, 20), qrxs::Success);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(y[i], -INFINITY);
    EXPECT_TRUE(std::isnan(y[19]));
}

// ---- Complex constant forms ------------------------------------------------------------------

template <class C, class T>
void constant_complex(const char* name, qrxs::Status (*oop)(const C*, C, C*, int),
                      qrxs::Status (*inp)(C, C*, int), void (*pair)(const T*, const T*, Expect<T>*),
                      std::vector<C> constants) {
    for (C val : constants) {
        const T cv[2] = {val.re, val.im};
        auto model = [cv, pair](const T* a, const T*, int len, Expect<T>* out) {
            for (int i = 0; i < len; ++i) pair(a + 2 * i, cv, out + 2 * i);
        };
        const std::string tag = std::string(name) + " (" + std::to_string(val.re) + ", " + std::to_string(val.im) + ")";
        sweep_form(make<T>(tag, 2, Io::Out,
                           [oop, val](const T* a, const T*, T* d, int len) {
                               return oop(reinterpret_cast<const C*>(a), val, reinterpret_cast<C*>(d), len);
                           },
                           model));
        sweep_form(make<T>(tag + " in place", 2, Io::InPlaceA,
                           [inp, val](const T*, const T*, T* d, int len) {
                               return inp(val, reinterpret_cast<C*>(d), len);
                           },
                           model));
        // An out-of-place call onto its source gives the in-place result.
        sweep_form(make<T>(tag + " onto its source", 2, Io::InPlaceA,
                           [oop, val](const T*, const T*, T* d, int len) {
                               return oop(reinterpret_cast<const C*>(d), val, reinterpret_cast<C*>(d), len);
                           },
                           model));
    }
}

TEST(MulConstComplex, MatchesModel32fc) {
    const float qnan = f32(0x7fc01234u);
    constant_complex<qrxs32fc, float>("MulC_32fc", qrxs::qrxsMulC_32fc, qrxs::qrxsMulC_32fc_I, complex_bc<float>,
                                      {{0.7071067f, -1.3f}, {1.0f, 0.0f}, {0.0f, 0.0f}, {qnan, 2.0f}});
}

TEST(MulConstComplex, MatchesModel64fc) {
    const double qnan = f64(0x7ff8000000001234ull);
    constant_complex<qrxs64fc, double>("MulC_64fc", qrxs::qrxsMulC_64fc, qrxs::qrxsMulC_64fc_I, complex_ad<double>,
                                       {{0.70710678118654752, -1.3}, {1.0, 0.0}, {-0.0, 0.0}, {2.5, qnan}});
}

TEST(MulConstComplex, UnitConstantStillMultiplies) {
    // (5, +inf) * (1, 0): the real part meets inf * 0 in round(b*d); nothing is copied.
    qrxs32fc v[1] = {{5.0f, INFINITY}};
    ASSERT_EQ(qrxs::qrxsMulC_32fc_I({1.0f, 0.0f}, v, 1), qrxs::Success);
    EXPECT_TRUE(std::isnan(v[0].re));
    EXPECT_EQ(v[0].im, INFINITY);
    // A zero constant multiplies too: -0 elements and NaNs are not replaced by +0.
    qrxs64fc w[2] = {{-1.0, 2.0}, {NAN, 1.0}}, o[2];
    ASSERT_EQ(qrxs::qrxsMulC_64fc(w, {0.0, 0.0}, o, 2), qrxs::Success);
    EXPECT_EQ(bits(o[0].re), bits(-0.0));  // fma(-1, 0, -round(2*0)) = -0 - 0
    EXPECT_TRUE(std::isnan(o[1].re));
}

TEST(MulConstComplex, PrecisionsFuseDifferentProducts) {
    // Operands whose products round so that fusing a*d or b*c changes the imaginary part.
    std::mt19937_64 g(7);
    int differ32 = 0, differ64 = 0;
    for (int t = 0; t < 64; ++t) {
        std::uniform_real_distribution<double> u(1.0, 2.0);
        const double a = u(g), b = u(g), c = u(g), d = u(g);
        qrxs64fc x = {a, b}, r;
        ASSERT_EQ(qrxs::qrxsMulC_64fc(&x, {c, d}, &r, 1), qrxs::Success);
        EXPECT_EQ(bits(r.im), bits(std::fma(a, d, b * c)));
        differ64 += bits(r.im) != bits(std::fma(b, c, a * d));
        qrxs32fc xf = {float(a), float(b)}, rf;
        ASSERT_EQ(qrxs::qrxsMulC_32fc(&xf, {float(c), float(d)}, &rf, 1), qrxs::Success);
        EXPECT_EQ(bits(rf.im), bits(std::fma(float(b), float(c), float(a) * float(d))));
        differ32 += bits(rf.im) != bits(std::fma(float(a), float(d), float(b) * float(c)));
    }
    // The data must be able to tell the formulas apart, or the checks above prove nothing.
    EXPECT_GT(differ64, 0);
    EXPECT_GT(differ32, 0);
}

// ---- Elementwise products --------------------------------------------------------------------

template <class T, class E>
void elementwise(const char* name, int width, qrxs::Status (*oop)(const E*, const E*, E*, int),
                 qrxs::Status (*inp)(const E*, E*, int)) {
    auto model = width == 1 ? std::function<void(const T*, const T*, int, Expect<T>*)>(elementwise_real<T>)
                            : std::function<void(const T*, const T*, int, Expect<T>*)>(elementwise_complex<T>);
    auto e = [](const T* p) { return reinterpret_cast<const E*>(p); };
    auto m = [](T* p) { return reinterpret_cast<E*>(p); };
    std::string n = name;
    sweep_form(make<T>(n, width, Io::Out, [=](const T* a, const T* b, T* d, int len) { return oop(e(a), e(b), m(d), len); },
                       model));
    // In place the first operand of the complex product is srcDst; the real product has src first.
    if (width == 1)
        sweep_form(make<T>(n + " in place", width, Io::InPlaceB,
                           [=](const T* a, const T*, T* d, int len) { return inp(e(a), m(d), len); }, model));
    else
        sweep_form(make<T>(n + " in place", width, Io::InPlaceA,
                           [=](const T*, const T* b, T* d, int len) { return inp(e(b), m(d), len); }, model));
    sweep_form(make<T>(n + " onto src1", width, Io::InPlaceA,
                       [=](const T*, const T* b, T* d, int len) { return oop(e(d), e(b), m(d), len); }, model));
    sweep_form(make<T>(n + " onto src2", width, Io::InPlaceB,
                       [=](const T* a, const T*, T* d, int len) { return oop(e(a), e(d), m(d), len); }, model));
}

TEST(MulElementwise, MatchesModel32f) { elementwise<float, float>("Mul_32f", 1, qrxs::qrxsMul_32f, qrxs::qrxsMul_32f_I); }
TEST(MulElementwise, MatchesModel64f) {
    elementwise<double, double>("Mul_64f", 1, qrxs::qrxsMul_64f, qrxs::qrxsMul_64f_I);
}
TEST(MulElementwise, MatchesModel32fc) {
    elementwise<float, qrxs32fc>("Mul_32fc", 2, qrxs::qrxsMul_32fc, qrxs::qrxsMul_32fc_I);
}
TEST(MulElementwise, MatchesModel64fc) {
    elementwise<double, qrxs64fc>("Mul_64fc", 2, qrxs::qrxsMul_64fc, qrxs::qrxsMul_64fc_I);
}

TEST(MulElementwise, NaNPayloadOfTheFirstFactor) {
    const float p = f32(0x7fa00001u), q = f32(0x7fc00002u);  // p signalling
    float x[20], y[20], o[20];
    for (int i = 0; i < 20; ++i) x[i] = p, y[i] = q;
    ASSERT_EQ(qrxs::qrxsMul_32f(x, y, o, 20), qrxs::Success);
    for (float v : o) EXPECT_EQ(bits(v), 0x7fe00001u);
    ASSERT_EQ(qrxs::qrxsMul_32f_I(y, x, 20), qrxs::Success);  // src first
    for (float v : x) EXPECT_EQ(bits(v), 0x7fc00002u);
}

TEST(MulElementwise, ComplexSpecialCases) {
    // (+inf, 0) * (1, 0) = (+inf, NaN): the imaginary part meets inf * 0.
    qrxs32fc a = {INFINITY, 0.0f}, b = {1.0f, 0.0f}, r;
    ASSERT_EQ(qrxs::qrxsMul_32fc(&a, &b, &r, 1), qrxs::Success);
    EXPECT_EQ(r.re, INFINITY);
    EXPECT_TRUE(std::isnan(r.im));
    // Squaring in place: re = fma(a, a, -round(b*b)), im = fma(b, a, round(a*b)).
    std::mt19937_64 g(3);
    std::vector<qrxs64fc> v(37);
    for (auto& z : v) z = {input<double>(g), input<double>(g)};
    auto w = v;
    ASSERT_EQ(qrxs::qrxsMul_64fc_I(w.data(), w.data(), int(w.size())), qrxs::Success);
    for (std::size_t i = 0; i < v.size(); ++i) {
        Expect<double> e[2];
        complex_bc(&v[i].re, &v[i].re, e);
        EXPECT_TRUE(bits(w[i].re) == bits(e[0].v) || bits(w[i].re) == bits(e[0].alt)) << i;
        EXPECT_TRUE(bits(w[i].im) == bits(e[1].v) || bits(w[i].im) == bits(e[1].alt)) << i;
    }
}

TEST(MulElementwise, OperandOrderOfTheImaginaryPart) {
    // p*q and q*p share their real parts; the imaginary parts may differ in the last bit.
    std::mt19937_64 g(11);
    std::uniform_real_distribution<double> u(1.0, 2.0);
    std::vector<qrxs64fc> p(64), q(64), pq(64), qp(64);
    for (int i = 0; i < 64; ++i) p[i] = {u(g), u(g)}, q[i] = {u(g), u(g)};
    ASSERT_EQ(qrxs::qrxsMul_64fc(p.data(), q.data(), pq.data(), 64), qrxs::Success);
    ASSERT_EQ(qrxs::qrxsMul_64fc(q.data(), p.data(), qp.data(), 64), qrxs::Success);
    int differ = 0;
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(bits(pq[i].re), bits(qp[i].re));
        differ += bits(pq[i].im) != bits(qp[i].im);
    }
    EXPECT_GT(differ, 0);
}

// ---- Spectra ---------------------------------------------------------------------------------

template <class T>
void spectra(const char* tag, qrxs::Status (*pack)(const T*, const T*, T*, int), qrxs::Status (*pack_i)(const T*, T*, int),
             qrxs::Status (*conj_i)(const T*, T*, int), qrxs::Status (*perm)(const T*, const T*, T*, int),
             qrxs::Status (*perm_i)(const T*, T*, int)) {
    using M = std::function<void(const T*, const T*, int, Expect<T>*)>;
    // (a, b) is src1 out of place, srcDst in place; the operand called a below holds it.
    M pack_out = [](const T* a, const T* b, int len, Expect<T>* o) { spectrum_model<T>(true, complex_ad<T>, a, b, len, o); };
    M pack_in = [](const T* a, const T* b, int len, Expect<T>* o) { spectrum_model<T>(true, complex_bc<T>, a, b, len, o); };
    M perm_m = [](const T* a, const T* b, int len, Expect<T>* o) { spectrum_model<T>(false, complex_perm<T>, a, b, len, o); };
    M conj_m = [](const T* a, const T* b, int len, Expect<T>* o) { pack_conj_model<T>(b, a, len, o); };
    const std::string t = tag;
    sweep_form(make<T>("MulPack" + t, 1, Io::Out, pack, pack_out));
    sweep_form(make<T>("MulPack_I" + t, 1, Io::InPlaceA, [=](const T*, const T* b, T* d, int n) { return pack_i(b, d, n); },
                       pack_in));
    sweep_form(make<T>("MulPackConj_I" + t, 1, Io::InPlaceA,
                       [=](const T*, const T* b, T* d, int n) { return conj_i(b, d, n); }, conj_m));
    sweep_form(make<T>("MulPerm" + t, 1, Io::Out, perm, perm_m));
    sweep_form(make<T>("MulPerm_I" + t, 1, Io::InPlaceA, [=](const T*, const T* b, T* d, int n) { return perm_i(b, d, n); },
                       perm_m));
    // Out-of-place calls onto a source are the in-place calls with the other source:
    // pack(p, q, q) is pack_i(p, q) and pack(p, q, p) is pack_i(q, p).
    sweep_form(make<T>("MulPack onto src2" + t, 1, Io::InPlaceA,
                       [=](const T*, const T* b, T* d, int n) { return pack(b, d, d, n); }, pack_in));
    sweep_form(make<T>("MulPack onto src1" + t, 1, Io::InPlaceA,
                       [=](const T*, const T* b, T* d, int n) { return pack(d, b, d, n); }, pack_in));
    sweep_form(make<T>("MulPerm onto src2" + t, 1, Io::InPlaceA,
                       [=](const T*, const T* b, T* d, int n) { return perm(b, d, d, n); }, perm_m));
    sweep_form(make<T>("MulPerm onto src1" + t, 1, Io::InPlaceA,
                       [=](const T*, const T* b, T* d, int n) { return perm(d, b, d, n); }, perm_m));
}

TEST(MulSpectrum, MatchesModel32f) {
    spectra<float>("_32f", qrxs::qrxsMulPack_32f, qrxs::qrxsMulPack_32f_I, qrxs::qrxsMulPackConj_32f_I, qrxs::qrxsMulPerm_32f,
                   qrxs::qrxsMulPerm_32f_I);
}
TEST(MulSpectrum, MatchesModel64f) {
    spectra<double>("_64f", qrxs::qrxsMulPack_64f, qrxs::qrxsMulPack_64f_I, qrxs::qrxsMulPackConj_64f_I,
                    qrxs::qrxsMulPerm_64f, qrxs::qrxsMulPerm_64f_I);
}

// The layouts written out for lengths 1 to 8 with small integers (every product exact):
// x = 1, 2, ..., y = 11, 12, ...; real elements multiply, pairs multiply as complex numbers.
TEST(MulSpectrum, LayoutsOfShortSpectra) {
    const double pack[8][8] = {
        {11},
        {11, 24},
        {11, 2 * 12 - 3 * 13, 2 * 13 + 3 * 12},
        {11, 2 * 12 - 3 * 13, 2 * 13 + 3 * 12, 56},
        {11, -15, 62, 4 * 14 - 5 * 15, 4 * 15 + 5 * 14},
        {11, -15, 62, 4 * 14 - 5 * 15, 4 * 15 + 5 * 14, 96},
        {11, -15, 62, -19, 130, 6 * 16 - 7 * 17, 6 * 17 + 7 * 16},
        {11, -15, 62, -19, 130, 6 * 16 - 7 * 17, 6 * 17 + 7 * 16, 144},
    };
    const double perm[8][8] = {
        {11},
        {11, 24},
        {11, -15, 62},
        {11, 24, 3 * 13 - 4 * 14, 3 * 14 + 4 * 13},
        {11, -15, 62, -19, 130},
        {11, 24, -17, 94, 5 * 15 - 6 * 16, 5 * 16 + 6 * 15},
        {11, -15, 62, -19, 130, -23, 214},
        {11, 24, -17, 94, -21, 170, 7 * 17 - 8 * 18, 7 * 18 + 8 * 17},
    };
    for (int len = 1; len <= 8; ++len) {
        double x[8], y[8], o[8], p[8];
        float xf[8], yf[8], of[8];
        for (int i = 0; i < len; ++i) x[i] = 1 + i, y[i] = 11 + i, xf[i] = float(x[i]), yf[i] = float(y[i]);
        ASSERT_EQ(qrxs::qrxsMulPack_64f(x, y, o, len), qrxs::Success);
        ASSERT_EQ(qrxs::qrxsMulPerm_64f(x, y, p, len), qrxs::Success);
        ASSERT_EQ(qrxs::qrxsMulPerm_32f(xf, yf, of, len), qrxs::Success);
        for (int i = 0; i < len; ++i) {
            EXPECT_EQ(o[i], pack[len - 1][i]) << "Pack len " << len << " element " << i;
            EXPECT_EQ(p[i], perm[len - 1][i]) << "Perm len " << len << " element " << i;
            EXPECT_EQ(of[i], float(perm[len - 1][i])) << "Perm 32f len " << len << " element " << i;
        }
        // The conjugate form: y * conj(x) on the pairs, y * x on the real elements.
        for (int i = 0; i < len; ++i) o[i] = x[i];
        ASSERT_EQ(qrxs::qrxsMulPackConj_64f_I(y, o, len), qrxs::Success);
        for (int i = 0; i < len; ++i) {
            const bool real = i == 0 || (len % 2 == 0 && i == len - 1);
            const bool re_part = !real && i % 2 == 1;
            const double want = real      ? x[i] * y[i]
                                : re_part ? x[i] * y[i] + x[i + 1] * y[i + 1]
                                          : x[i - 1] * y[i] - x[i] * y[i - 1];
            EXPECT_EQ(o[i], want) << "PackConj len " << len << " element " << i;
        }
    }
}

TEST(MulSpectrum, ConjugateOfItselfGivesTheRoundingErrorOfEachProduct) {
    // x * conj(x): real parts fma(a, a, round(b*b)), imaginary parts fma(a, b, -round(a*b)),
    // the exact error of a*b, which is nonzero for most full-precision pairs.
    std::mt19937_64 g(5);
    std::uniform_real_distribution<float> u(1.0f, 2.0f);
    std::vector<float> x(33);
    for (auto& v : x) v = u(g);
    auto w = x;
    ASSERT_EQ(qrxs::qrxsMulPackConj_32f_I(w.data(), w.data(), 33), qrxs::Success);
    int nonzero = 0;
    for (int k = 1; k < 33; k += 2) {
        const float a = x[k], b = x[k + 1];
        EXPECT_EQ(bits(w[k]), bits(std::fma(a, a, b * b)));
        EXPECT_EQ(bits(w[k + 1]), bits(std::fma(a, b, -(a * b))));
        nonzero += w[k + 1] != 0.0f;
    }
    EXPECT_GT(nonzero, 0);
}

TEST(MulSpectrum, PermIsSymmetricInItsOperands) {
    std::mt19937_64 g(9);
    std::vector<double> p(41), q(41), pq(41), qp(41);
    std::uniform_real_distribution<double> u(-4.0, 4.0);
    for (int i = 0; i < 41; ++i) p[i] = u(g), q[i] = u(g);
    ASSERT_EQ(qrxs::qrxsMulPerm_64f(p.data(), q.data(), pq.data(), 41), qrxs::Success);
    ASSERT_EQ(qrxs::qrxsMulPerm_64f(q.data(), p.data(), qp.data(), 41), qrxs::Success);
    for (int i = 0; i < 41; ++i) EXPECT_EQ(bits(pq[i]), bits(qp[i])) << i;
}

// ---- Rounding modes and denormal settings ----------------------------------------------------

TEST(MulFloat, FollowsTheCallersRoundingAndDenormalSettings) {
    // Toward zero, upward, and flush-to-zero with denormals-are-zero; the model runs under the
    // same setting.
    for (uint32_t mxcsr : {0x7f80u, 0x5f80u, 0x9fc0u}) {
        qrxs_test::ScopedMxcsr scope(mxcsr);
        SCOPED_TRACE(mxcsr);
        for (int len : {5, 37}) {
            auto f32c = make<float>("Mul_32fc", 2, Io::Out,
                                    [](const float* a, const float* b, float* d, int n) {
                                        return qrxs::qrxsMul_32fc(reinterpret_cast<const qrxs32fc*>(a),
                                                                  reinterpret_cast<const qrxs32fc*>(b),
                                                                  reinterpret_cast<qrxs32fc*>(d), n);
                                    },
                                    elementwise_complex<float>);
            ASSERT_TRUE(run_once(f32c, len, 0, 4, Guard::After, 100 + len));
            auto perm = make<double>("MulPerm_64f", 1, Io::Out, qrxs::qrxsMulPerm_64f,
                                     [](const double* a, const double* b, int n, Expect<double>* o) {
                                         spectrum_model<double>(false, complex_perm<double>, a, b, n, o);
                                     });
            ASSERT_TRUE(run_once(perm, len, 8, 0, Guard::After, 200 + len));
            qrxs64fc val = {1.0 / 3.0, -2.0 / 3.0};
            const double cv[2] = {val.re, val.im};
            auto c64 = make<double>("MulC_64fc", 2, Io::Out,
                                    [val](const double* a, const double*, double* d, int n) {
                                        return qrxs::qrxsMulC_64fc(reinterpret_cast<const qrxs64fc*>(a), val,
                                                                   reinterpret_cast<qrxs64fc*>(d), n);
                                    },
                                    [cv](const double* a, const double*, int n, Expect<double>* o) {
                                        for (int i = 0; i < n; ++i) complex_ad(a + 2 * i, cv, o + 2 * i);
                                    });
            ASSERT_TRUE(run_once(c64, len, 16, 8, Guard::Before, 300 + len));
        }
    }
}

// ---- Validation ------------------------------------------------------------------------------

TEST(MulFloat, NullPointersThenLengths) {
    float a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 4}, d[4] = {7, 7, 7, 7};
    double ad[4] = {1, 2, 3, 4}, bd[4] = {1, 2, 3, 4}, dd[4] = {7, 7, 7, 7};
    auto* c = reinterpret_cast<qrxs32fc*>(a);
    auto* cd = reinterpret_cast<qrxs32fc*>(d);
    auto* z = reinterpret_cast<qrxs64fc*>(ad);
    auto* zd = reinterpret_cast<qrxs64fc*>(dd);
    using qrxs::ErrNullPtr;
    using qrxs::ErrSize;
    struct Case {
        const char* what;
        qrxs::Status got, want;
    } cases[] = {
        {"MulC_32f src", qrxs::qrxsMulC_32f(nullptr, 1.0f, d, 0), ErrNullPtr},
        {"MulC_32f dst", qrxs::qrxsMulC_32f(a, 0.0f, nullptr, 4), ErrNullPtr},
        {"MulC_32f len", qrxs::qrxsMulC_32f(a, 1.0f, d, 0), ErrSize},
        {"MulC_32f_I", qrxs::qrxsMulC_32f_I(1.0f, nullptr, 4), ErrNullPtr},
        {"MulC_32f_I len", qrxs::qrxsMulC_32f_I(0.0f, d, -1), ErrSize},
        {"MulC_64f src", qrxs::qrxsMulC_64f(nullptr, 2.0, dd, 4), ErrNullPtr},
        {"MulC_64f len", qrxs::qrxsMulC_64f(ad, 0.0, dd, 0), ErrSize},
        {"MulC_64f_I", qrxs::qrxsMulC_64f_I(2.0, nullptr, 4), ErrNullPtr},
        {"MulC_64f_I len", qrxs::qrxsMulC_64f_I(1.0, dd, 0), ErrSize},
        {"MulC_32fc src", qrxs::qrxsMulC_32fc(nullptr, {1, 1}, cd, 0), ErrNullPtr},
        {"MulC_32fc dst", qrxs::qrxsMulC_32fc(c, {1, 1}, nullptr, 0), ErrNullPtr},
        {"MulC_32fc len", qrxs::qrxsMulC_32fc(c, {1, 1}, cd, 0), ErrSize},
        {"MulC_32fc_I", qrxs::qrxsMulC_32fc_I({1, 1}, nullptr, 2), ErrNullPtr},
        {"MulC_32fc_I len", qrxs::qrxsMulC_32fc_I({1, 1}, cd, -1), ErrSize},
        {"MulC_64fc src", qrxs::qrxsMulC_64fc(nullptr, {1, 1}, zd, 1), ErrNullPtr},
        {"MulC_64fc len", qrxs::qrxsMulC_64fc(z, {1, 1}, zd, 0), ErrSize},
        {"MulC_64fc_I", qrxs::qrxsMulC_64fc_I({1, 1}, nullptr, 1), ErrNullPtr},
        {"MulC_64fc_I len", qrxs::qrxsMulC_64fc_I({1, 1}, zd, -5), ErrSize},
        {"Mul_32f src1", qrxs::qrxsMul_32f(nullptr, b, d, 0), ErrNullPtr},
        {"Mul_32f src2", qrxs::qrxsMul_32f(a, nullptr, d, 0), ErrNullPtr},
        {"Mul_32f dst", qrxs::qrxsMul_32f(a, b, nullptr, 0), ErrNullPtr},
        {"Mul_32f len", qrxs::qrxsMul_32f(a, b, d, 0), ErrSize},
        {"Mul_32f_I src", qrxs::qrxsMul_32f_I(nullptr, d, 1), ErrNullPtr},
        {"Mul_32f_I len", qrxs::qrxsMul_32f_I(a, d, 0), ErrSize},
        {"Mul_64f dst", qrxs::qrxsMul_64f(ad, bd, nullptr, 4), ErrNullPtr},
        {"Mul_64f len", qrxs::qrxsMul_64f(ad, bd, dd, -1), ErrSize},
        {"Mul_64f_I", qrxs::qrxsMul_64f_I(ad, nullptr, 4), ErrNullPtr},
        {"Mul_32fc src2", qrxs::qrxsMul_32fc(c, nullptr, cd, 2), ErrNullPtr},
        {"Mul_32fc_I len", qrxs::qrxsMul_32fc_I(c, cd, 0), ErrSize},
        {"Mul_64fc src1", qrxs::qrxsMul_64fc(nullptr, z, zd, 2), ErrNullPtr},
        {"Mul_64fc_I srcDst", qrxs::qrxsMul_64fc_I(z, nullptr, 2), ErrNullPtr},
        {"Mul_64fc len", qrxs::qrxsMul_64fc(z, z, zd, 0), ErrSize},
        // The spectrum products hand dst == src2 (else dst == src1) to the in-place form first.
        {"MulPack dst and src1 null", qrxs::qrxsMulPack_32f(nullptr, b, nullptr, 4), ErrNullPtr},
        {"MulPack dst and src2 null", qrxs::qrxsMulPack_32f(a, nullptr, nullptr, 4), ErrNullPtr},
        {"MulPack src1 null", qrxs::qrxsMulPack_32f(nullptr, b, d, 4), ErrNullPtr},
        {"MulPack len", qrxs::qrxsMulPack_32f(a, b, d, 0), ErrSize},
        {"MulPack_I", qrxs::qrxsMulPack_64f_I(nullptr, dd, 4), ErrNullPtr},
        {"MulPackConj_I", qrxs::qrxsMulPackConj_32f_I(a, nullptr, 4), ErrNullPtr},
        {"MulPackConj_I len", qrxs::qrxsMulPackConj_64f_I(ad, dd, -3), ErrSize},
        {"MulPerm dst null", qrxs::qrxsMulPerm_64f(ad, bd, nullptr, 4), ErrNullPtr},
        {"MulPerm len", qrxs::qrxsMulPerm_64f(ad, bd, dd, 0), ErrSize},
        {"MulPerm_I", qrxs::qrxsMulPerm_32f_I(nullptr, d, 4), ErrNullPtr},
        {"MulPerm_I len", qrxs::qrxsMulPerm_32f_I(a, d, 0), ErrSize},
    };
    for (const auto& k : cases) EXPECT_EQ(k.got, k.want) << k.what;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d[i], 7.0f);
        EXPECT_EQ(dd[i], 7.0);
    }
}

}  // namespace
