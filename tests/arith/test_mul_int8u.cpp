// 8u products: by a constant and elementwise.
#include "test_mul_int.h"

namespace {

using namespace mul_int_test;
using U = qrxs8u;
using F = Form<U, U, U>;

U ref(U a, U b, int sf) { return scale_ref<U>(i128(a) * b, sf); }

// The constant is b[0] and the rest of b is ignored, so b has to hold one repeated value, as cv
// does below, to stay in step with ref.
const F mulc{[](const U* a, const U* b, U* d, int n, int sf) { return qrxsMulC_8u_Sfs(a, b[0], d, n, sf); }, ref};
// The in-place call takes its source from d, so a is copied there first and stays unchanged.
const F mulc_isfs{[](const U* a, const U* b, U* d, int n, int sf) {
                      copy_elements(d, a, n);
                      return qrxsMulC_8u_ISfs(b[0], d, n, sf);
                  },
                  ref};
const F mul{[](const U* a, const U* b, U* d, int n, int sf) { return qrxsMul_8u_Sfs(a, b, d, n, sf); }, ref};
// Here b goes into d, because the call reads a as one factor and d as the other before it
// overwrites d.
const F mul_isfs{[](const U* a, const U* b, U* d, int n, int sf) {
                     copy_elements(d, b, n);
                     return qrxsMul_8u_ISfs(a, d, n, sf);
                 },
                 ref};

// Every pair of bytes at every scale factor from -20 to 20 and the extreme ones, in every form.
TEST(MulInt8u, EveryPairAtEveryScaleFactor) {
    // 65536 is 256 * 256: the low byte of i goes to a and the high byte to b, so i = 0x1234 gives
    // a = 0x34 and b = 0x12.
    std::vector<U> a(65536), b(65536);
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = U(i & 255);
        b[i] = U(i >> 8);
    }
    std::vector<U> src(256);
    for (int i = 0; i < 256; ++i) src[i] = U(i);
    // The 5 must not exceed the number of entries in kExtremeScaleFactors, or the copy reads past
    // its end.
    std::vector<int> sfs(kExtremeScaleFactors, kExtremeScaleFactors + 5);
    for (int sf = -20; sf <= 20; ++sf) sfs.push_back(sf);
    for (int sf : sfs) {
        expect_values(mul, a, b, sf);
        expect_values(mul_isfs, a, b, sf);
        // One call takes a single constant, so the pairs need 256 calls per scale factor, each
        // over all 256 source bytes.
        for (int c = 0; c < 256; ++c) {
            const std::vector<U> cv(256, U(c));
            expect_values(mulc, src, cv, sf);
            expect_values(mulc_isfs, src, cv, sf);
        }
    }
}

TEST(MulInt8u, EveryLengthAndOffset) {
    for (int sf : {0, 1, 2, 16, -1, -7, -8}) {
        expect_all_lengths_and_offsets(mulc, sf, true);
        expect_all_lengths_and_offsets(mul, sf, false);
    }
    expect_all_lengths_and_offsets(mulc_isfs, 3, true);
    expect_all_lengths_and_offsets(mulc_isfs, -9, true);
    expect_all_lengths_and_offsets(mul_isfs, 3, false);
}

TEST(MulInt8u, NamedCases) {
    struct Case {
        int a, b, sf, want;
    };
    // The product is divided by 2^sf, ties go to even and the result saturates at 255. 65025 / 256
    // = 254.004 gives 254; 65025 / 2^17 = 0.496 gives 0. 9 / 2 = 4.5 gives 4, but 15 / 2 = 7.5
    // gives 8. With sf -7, 2 * 128 = 256 saturates to 255.
    const Case cases[] = {
        {255, 255, 0, 255}, {255, 255, 8, 254}, {255, 255, 16, 1}, {255, 255, 17, 0},
        {15, 1, 1, 8},      {9, 1, 1, 4},       {3, 1, 1, 2},      {1, 1, 1, 0},
        {6, 1, 2, 2},       {10, 1, 2, 2},      {1, 1, -7, 128},   {2, 1, -7, 255},
        {1, 1, -8, 255},    {0, 7, -8, 0},      {7, 0, -8, 0},     {200, 200, 0, 255},
    };
    for (const Case& c : cases) {
        const U a = U(c.a), b = U(c.b);
        U d1 = 0, d2 = 0;
        ASSERT_EQ(qrxsMulC_8u_Sfs(&a, b, &d1, 1, c.sf), 0);
        ASSERT_EQ(qrxsMul_8u_Sfs(&a, &b, &d2, 1, c.sf), 0);
        EXPECT_EQ(d1, c.want) << c.a << " * " << c.b << " sf " << c.sf;
        EXPECT_EQ(d2, c.want) << c.a << " * " << c.b << " sf " << c.sf;
    }
}

TEST(MulInt8u, ShortcutsAndPointersThenLength) {
    std::vector<U> a(100), d(100, 9);
    for (int i = 0; i < 100; ++i) a[i] = U(i * 37);
    for (int sf : {-100, 0, 16, 100}) {
        // A zero constant must give zeros at every scale factor, even -100; d starts at 9, so the
        // first round shows that they are really written.
        ASSERT_EQ(qrxsMulC_8u_Sfs(a.data(), 0, d.data(), 100, sf), 0);
        for (U x : d) ASSERT_EQ(x, 0);
    }
    ASSERT_EQ(qrxsMulC_8u_Sfs(a.data(), 1, d.data(), 100, 0), 0);
    EXPECT_EQ(d, a);
    auto v = a;
    ASSERT_EQ(qrxsMulC_8u_ISfs(1, v.data(), 100, 0), 0);
    EXPECT_EQ(v, a);

    U s[2] = {1, 2}, t[2] = {7, 7};
    const qrxsStatus N = qrxsErrNullPtr, Z = qrxsErrSize;
    // The length is bad here too, so this result shows that pointers are checked first.
    EXPECT_EQ(qrxsMulC_8u_Sfs(nullptr, 3, t, 0, 0), N);
    EXPECT_EQ(qrxsMulC_8u_Sfs(s, 3, nullptr, 0, 0), N);
    // The constants 0 and 1 must not skip the length check, and neither must a scale factor of 20
    // below.
    EXPECT_EQ(qrxsMulC_8u_Sfs(s, 0, t, 0, 0), Z);
    EXPECT_EQ(qrxsMulC_8u_Sfs(s, 1, t, -3, 0), Z);
    EXPECT_EQ(qrxsMulC_8u_ISfs(3, nullptr, 0, 0), N);
    EXPECT_EQ(qrxsMulC_8u_ISfs(3, t, 0, 20), Z);
    EXPECT_EQ(qrxsMul_8u_Sfs(nullptr, s, t, 2, 0), N);
    EXPECT_EQ(qrxsMul_8u_Sfs(s, nullptr, t, 2, 0), N);
    EXPECT_EQ(qrxsMul_8u_Sfs(s, s, nullptr, 2, 0), N);
    EXPECT_EQ(qrxsMul_8u_Sfs(s, s, t, 0, 20), Z);
    EXPECT_EQ(qrxsMul_8u_ISfs(s, nullptr, 2, 0), N);
    // No failing call may have written to t.
    for (U x : t) EXPECT_EQ(x, 7);
}

}  // namespace
