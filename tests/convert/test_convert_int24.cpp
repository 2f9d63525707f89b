// 32s24s and 32u24u at every length 1..70, at several alignments, against guard pages after
// and before the vectors, at scale factors that shift, enlarge and keep. The reference is a
// long double computation (x * 2^-sf is exact there), rounded to nearest even and limited.
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "test_convert_util.h"

namespace {

using conv_test::U24;

template <bool Signed>
U24 reference(int64_t x, int sf) {
    const long double v = std::ldexp((long double)x, -sf);
    const long double lo = Signed ? -8388608.0L : 0.0L, hi = Signed ? 8388607.0L : 16777215.0L;
    const long double r = std::nearbyint(std::fmin(hi, std::fmax(lo, v)));
    return U24::of(uint32_t(int32_t(r)));
}

TEST(ConvertInteger24, EveryLengthAndAlignment) {
    std::mt19937 g(24);
    std::vector<int32_t> s32;
    std::vector<uint32_t> u32;
    for (int32_t x : {0, 1, -1, 2, 3, -3, 8388607, -8388608, 8388608, INT32_MAX, INT32_MIN, 6, 10, -10, 12})
        s32.push_back(x), u32.push_back(uint32_t(x));
    for (int i = 0; i < 200; ++i) {
        const uint32_t r = g() >> (g() % 32);
        s32.push_back(int32_t(g())), s32.push_back(int32_t(r)), u32.push_back(g()), u32.push_back(r);
    }
    for (int sf : {-30, -23, -1, 0, 1, 2, 9, 24, 32}) {
        conv_test::sweep<int32_t, U24>(
            s32, [sf](const int32_t* s, U24* d, int n) { return qrxsConvert_32s24s_Sfs(s, d->b, n, sf); },
            [sf](int32_t x) { return reference<true>(x, sf); });
        conv_test::sweep<uint32_t, U24>(
            u32, [sf](const uint32_t* s, U24* d, int n) { return qrxsConvert_32u24u_Sfs(s, d->b, n, sf); },
            [sf](uint32_t x) { return reference<false>(x, sf); });
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// Long vectors: every block of the main loop and the overlapping last one.
TEST(ConvertInteger24, LongVectors) {
    for (int n : {1000, 4099}) {
        std::vector<int32_t> s(n);
        std::vector<uint32_t> u(n);
        for (int i = 0; i < n; ++i) u[i] = uint32_t(i) * 2654435761u, s[i] = int32_t(u[i] ^ 0x5bd1e995u);
        for (int sf : {-5, 0, 4, 32}) {
            std::vector<U24> a(n), b(n);
            ASSERT_EQ(qrxsConvert_32s24s_Sfs(s.data(), a[0].b, n, sf), qrxsSuccess);
            ASSERT_EQ(qrxsConvert_32u24u_Sfs(u.data(), b[0].b, n, sf), qrxsSuccess);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(a[i].u(), reference<true>(s[i], sf).u()) << n << " " << sf << " " << i;
                ASSERT_EQ(b[i].u(), reference<false>(u[i], sf).u()) << n << " " << sf << " " << i;
            }
        }
    }
}

}  // namespace
