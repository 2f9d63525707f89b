// Cube-root bodies: accuracy against MPFR (regular and special lanes), worked values, symmetry,
// independence from the neighbours in a block, every length and alignment, the frame rules
// and the x87 control word of the Std and Fast bodies.
#include <gtest/gtest.h>

#include "elementary/vec_cbrt.h"
#include "elementary/vecmath.h"
#include "vecmath_harness.h"

namespace {

using namespace qrxs;
using namespace vm_test;

constexpr float kInfF = std::numeric_limits<float>::infinity();

struct Body {
    const char* name;
    Unary<float> f;
    double bound;       // ulp, normal inputs
    double sub_bound;   // ulp, denormal inputs
};
// Std: degree-7 polynomial, within 2.5 ulp; High: table and series, within 0.6 ulp; Fast:
// 8e-5 relative (up to 1342 ulp at the bottom of a binade); the double path of Std and Fast
// within 1 ulp.
const Body kBodies[] = {{"Std", ownsVecCubrtKernel_32f_Std, 2.5, 1.0},
                        {"High", ownsVecCubrtKernel_32f_High, 0.6, 0.6},
                        {"Fast", ownsVecCubrtKernel_32f_Fast, 1342.0, 1.0}};

TEST(VecCubrt, AccuracyAgainstMpfr) {
    std::vector<float> x = spread<float>(-3.4e38, 3.4e38, 20000, true);
    for (float v : spread<float>(1, 8, 5000)) x.push_back(v);
    const std::vector<float> sub = spread<float>(-1.1e-38, 1.1e-38, 3000, true);
    for (const auto& b : kBodies) {
        auto rep = accuracy(b.f, x, mpfr_cbrt);
        EXPECT_LE(rep.max_ulp, b.bound) << b.name << ": " << rep;
        rep = accuracy(b.f, sub, mpfr_cbrt);
        EXPECT_LE(rep.max_ulp, b.sub_bound) << b.name << " denormals: " << rep;
    }
}

TEST(VecCubrt, WorkedValues) {
    struct C {
        float x;
        uint32_t std_high;
    };
    const C cases[] = {{1, 0x3F800000}, {8, 0x40000000}, {27, 0x40400000}, {-1, 0xBF800000},
                       {2, 0x3FA14518}, {0.001f, 0x3DCCCCCD}, {0x1p-126f, 0x2A800000}};
    for (const auto& c : cases) {
        EXPECT_EQ(qrxs_test::bits(one(ownsVecCubrtKernel_32f_Std, c.x)), c.std_high) << c.x;
        EXPECT_EQ(qrxs_test::bits(one(ownsVecCubrtKernel_32f_High, c.x)), c.std_high) << c.x;
    }
    EXPECT_EQ(qrxs_test::bits(one(ownsVecCubrtKernel_32f_Fast, 1.0f)), 0x3F8001A9u);
    EXPECT_EQ(qrxs_test::bits(one(ownsVecCubrtKernel_32f_Fast, 8.0f)), 0x400001A9u);
    EXPECT_EQ(qrxs_test::bits(one(ownsVecCubrtKernel_32f_High, 3.4028235e38f)), 0x54CB2FF5u);
    EXPECT_EQ(qrxs_test::bits(one(ownsVecCubrtKernel_32f_Std, 3.4028235e38f)), 0x54CB2FF6u);
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.name);
        EXPECT_EQ(qrxs_test::bits(one(b.f, f32(1))), 0x26A14518u);
        EXPECT_EQ(qrxs_test::bits(one(b.f, -f32(1))), 0xA6A14518u);
        EXPECT_EQ(qrxs_test::bits(one(b.f, 0.0f)), 0u);
        EXPECT_EQ(qrxs_test::bits(one(b.f, -0.0f)), 0x80000000u);
        EXPECT_EQ(one(b.f, kInfF), kInfF);
        EXPECT_EQ(one(b.f, -kInfF), -kInfF);
        EXPECT_EQ(qrxs_test::bits(one(b.f, f32(0x7FA00001))), 0x7FE00001u);  // made quiet
    }
}

// cbrt(-x) = -cbrt(x) bit for bit; a special lane in a block changes only its own result.
TEST(VecCubrt, SymmetryAndNeighbours) {
    std::vector<float> x = spread<float>(1e-44, 3e38, 2000, true, 4);
    std::vector<float> neg(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) neg[i] = -x[i];
    for (const auto& b : kBodies) {
        const auto p = run(b.f, x), n = run(b.f, neg);
        for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(qrxs_test::bits(n.y[i]), qrxs_test::bits(-p.y[i])) << b.name << x[i];
        std::vector<float> block(x.begin(), x.begin() + 16);
        const auto plain = run(b.f, block);
        block[5] = 0;
        const auto mixed = run(b.f, block);
        for (int i = 0; i < 16; ++i) {
            if (i == 5) continue;
            EXPECT_EQ(qrxs_test::bits(mixed.y[i]), qrxs_test::bits(plain.y[i])) << b.name << i;
        }
    }
}

TEST(VecCubrt, LayoutsFrameAndX87ControlWord) {
    std::vector<float> p = spread<float>(-1e30, 1e30, 120, true, 2);
    p[1] = 0;
    p[22] = -kInfF;
    p[23] = 1e-41f;
    p[57] = std::numeric_limits<float>::quiet_NaN();
    for (const auto& b : kBodies) {
        SCOPED_TRACE(b.name);
        check_layouts(b.f, p);
        check_frame(b.f, 1e-40f);
        EXPECT_EQ(run(b.f, p).status, Success);
        const uint16_t cw = qrxs_test::get_x87_cw();
        qrxs_test::ScopedX87ControlWord scope(uint16_t((cw & ~0x3F) | 0x3A));  // some unmasked
        float y[3];
        EXPECT_EQ(b.f(p.data(), y, 3), Success);
        EXPECT_EQ(qrxs_test::get_x87_cw(), uint16_t((cw & ~0x3F) | 0x3A));
        EXPECT_EQ(qrxs_test::get_x87_sw() & 0x3F, 0);
        EXPECT_EQ(b.f(p.data(), nullptr, 3), ErrNullPtr);
        EXPECT_EQ(b.f(nullptr, nullptr, 0), ErrSize);
    }
}

// Under the caller's denormals-are-zero mode a denormal counts as a zero of its sign.
TEST(VecCubrt, DenormalsAreZeroMode) {
    qrxs_test::ScopedMxcsr daz(0x1F80 | 0x40);
    for (const auto& b : kBodies) {
        EXPECT_EQ(qrxs_test::bits(one(b.f, 1e-40f)), 0u) << b.name;
        EXPECT_EQ(qrxs_test::bits(one(b.f, -1e-40f)), 0x80000000u) << b.name;
        EXPECT_EQ(one(b.f, 8.0f), b.f == ownsVecCubrtKernel_32f_Fast ? f32(0x400001A9) : 2.0f) << b.name;
    }
}

TEST(VecCubrt, TableRecord) {
    for (int s = 0; s < 3; ++s) EXPECT_EQ(ownsVecMathTable[2].body[s].unary32f, kBodies[s].f);
}

}  // namespace
