// Window sums: bit for bit against a scalar model of the first window's lane order (head,
// two eight-lane accumulators, fold, tail) and the rounded slide, at every source alignment
// around the thresholds where the order changes; exact against integer sums where every
// partial sum stays below 2^24; worked values; validation order; the guarded end of src.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "arith/harness.h"
#include "qrxs.h"

namespace {

using arith_test::Arena;

template <class T>
std::vector<float> model(const T* x, size_t len, size_t m) {
    constexpr bool bytes = sizeof(T) == 1;
    auto seq = [&](size_t from, size_t to, float s) {
        for (size_t i = from; i < to; ++i) s = s + float(x[i]);
        return s;
    };
    float s;
    const uintptr_t a = reinterpret_cast<uintptr_t>(x);
    const size_t threshold = bytes ? 953 : 1905;
    size_t p = 0;
    bool sequential = m < 16;
    if (!sequential && m >= threshold) {
        p = bytes ? (16 - a % 16) % 16 : (32 - a % 32) % 32 / 2;
        sequential = (!bytes && a % 2) || m < p + 16;
    }
    if (sequential) {
        s = seq(0, m, 0.0f);
    } else {
        float A[8] = {seq(0, p, 0.0f)}, B[8] = {};
        size_t i = p;
        for (; i + 16 <= m; i += 16)
            for (int j = 0; j < 8; ++j) A[j] = A[j] + float(x[i + j]), B[j] = B[j] + float(x[i + 8 + j]);
        float C[8], D[4];
        for (int j = 0; j < 8; ++j) C[j] = A[j] + B[j];
        for (int j = 0; j < 4; ++j) D[j] = C[j] + C[j + 4];
        const float e0 = D[0] + D[2], e1 = D[1] + D[3];
        s = seq(i, m, e0 + e1);
    }
    std::vector<float> r(len);
    r[0] = s;
    for (size_t i = 1; i < len; ++i) r[i] = s = s + float(int32_t(x[i + m - 1]) - int32_t(x[i - 1]));
    return r;
}

template <class T>
void sweep(std::function<qrxsStatus(const T*, float*, int, int)> f, std::vector<size_t> masks, size_t exact_upto) {
    std::mt19937 rng(sizeof(T));
    Arena sa(200100 * sizeof(T) + 64), da(100 * 4 + 64);
    size_t round = 0;
    for (size_t m : masks) {
        for (size_t off = 0; off < 33; off += (m >= 900 ? 1 : 5)) {
            ++round;
            const size_t len = 1 + round % 40;
            const size_t n = len + m - 1;
            T* s = sa.place<T>(n, off);
            for (size_t i = 0; i < n; ++i) {
                const uint32_t r = rng();
                T v = T(r % 4 == 0 ? std::numeric_limits<T>::max() : (r % 4 == 1 ? std::numeric_limits<T>::min() : T(rng())));
                // Every other round large positive samples only, so that long sums pass 2^24 and
                // the order decides the rounding.
                if (round % 2) v = T(std::numeric_limits<T>::max() - T(r % 64));
                arith_test::put(s, i, v);
            }
            float* d = da.place<float>(len, 4 * (round % 5));
            ASSERT_EQ(f(s, d, int(len), int(m)), qrxsSuccess);
            const auto want = model(s, len, m);
            for (size_t i = 0; i < len; ++i) {
                ASSERT_EQ(std::bit_cast<uint32_t>(d[i]), std::bit_cast<uint32_t>(want[i]))
                    << "mask " << m << " offset " << off << " i " << i << " got " << d[i] << " want " << want[i];
                if (m <= exact_upto) {
                    int64_t e = 0;
                    for (size_t j = i; j < i + m; ++j) e += arith_test::get(s, j);
                    ASSERT_EQ(double(d[i]), double(e)) << "mask " << m << " i " << i;
                }
            }
            ASSERT_TRUE(sa.intact() && da.intact());
        }
    }
}

TEST(SumWindow, MatchesLaneOrderModel) {
    // 8u: sums exact up to 65793 samples; 16s: up to 512 (a magnitude of 32768 each).
    sweep<uint8_t>(qrxsSumWindow_8u32f, {1, 2, 15, 16, 17, 31, 33, 100, 952, 953, 960, 968, 969, 1000, 65793, 70001, 200003}, 65793);
    sweep<int16_t>(qrxsSumWindow_16s32f, {1, 3, 15, 16, 17, 48, 512, 513, 1000, 1904, 1905, 1920, 1921, 1936, 5000}, 512);
}

TEST(SumWindow, WorkedValuesAndValidation) {
    const uint8_t a[] = {3, 250, 7};
    float d[3];
    ASSERT_EQ(qrxsSumWindow_8u32f(a, d, 3, 1), qrxsSuccess);
    EXPECT_TRUE(d[0] == 3 && d[1] == 250 && d[2] == 7);
    const uint8_t b[] = {1, 2, 3, 4, 5};
    ASSERT_EQ(qrxsSumWindow_8u32f(b, d, 3, 3), qrxsSuccess);
    EXPECT_TRUE(d[0] == 6 && d[1] == 9 && d[2] == 12);
    const int16_t c[] = {-32768, 32767, -1};
    ASSERT_EQ(qrxsSumWindow_16s32f(c, d, 2, 2), qrxsSuccess);
    EXPECT_TRUE(d[0] == -1 && d[1] == 32766);
    // 62 blocks of 16 exact in the lanes, then eight samples one by one, each rounded to even.
    std::vector<int16_t> full(1000 + 4, 32767);
    ASSERT_EQ(qrxsSumWindow_16s32f(full.data(), d, 3, 1000), qrxsSuccess);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(double(d[i]), 32767.0 * 1000 + 8);
    d[0] = 5;
    EXPECT_EQ(qrxsSumWindow_8u32f(a, d, 3, 0), qrxsErrMaskSize);
    EXPECT_EQ(qrxsSumWindow_16s32f(c, d, 0, 0), qrxsErrSize);
    EXPECT_EQ(qrxsSumWindow_8u32f(a, nullptr, 0, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsSumWindow_16s32f(nullptr, d, 1, 1), qrxsErrNullPtr);
    EXPECT_EQ(d[0], 5);
}

}  // namespace
