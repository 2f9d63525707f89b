// The floating-lane steps of the SIMD vocabulary: partial loads read nothing past their
// elements, deinterleaving and table reads put each element in its lane.
#include <gtest/gtest.h>

#include <cstring>

#include "simd/vec.h"
#include "support/guarded.h"

namespace {

using namespace qrxs;

// Compares the low 16 bytes of v lane by lane: the first n lanes must hold want, the rest zero. V
// must be at least 16 bytes wide, as that many are copied out of it.
template <class T, size_t n, class V>
void expect_low(const V& v, const T* want, const char* what) {
    T got[16 / sizeof(T)];
    std::memcpy(got, &v, 16);
    for (size_t j = 0; j < 16 / sizeof(T); ++j) {
        const T w = j < n ? want[j] : T(0);
        // Comparing bytes tells -0.0 from +0.0, which == would not.
        EXPECT_EQ(std::memcmp(&got[j], &w, sizeof(T)), 0) << what << " lane " << j;
    }
}

template <class T, size_t n>
void check_load_low() {
    // The n elements end right at the no-access page: a read past them faults.
    qrxs_test::Guarded<T> g(n, qrxs_test::Guard::After);
    // The values 1.5, 2.5, ... are nonzero, so a lane that was not loaded cannot pass for a loaded
    // one.
    for (size_t j = 0; j < n; ++j) g.set(j, T(1.5) + T(j));
    T want[n];
    for (size_t j = 0; j < n; ++j) want[j] = T(1.5) + T(j);
    expect_low<T, n>(simd::load_low<T, n>(g.data()), want, "load_low");
}

TEST(SimdVecLanes, LoadLowReadsOnlyItsElements) {
    check_load_low<float, 1>();
    check_load_low<float, 2>();
    check_load_low<float, 4>();
    check_load_low<double, 1>();
    check_load_low<double, 2>();
}

TEST(SimdVecLanes, DeinterleaveAndLookup) {
    float f[16];
    double d[8];
    // Both tables hold distinct values that are exact in binary, so the checks can use plain
    // equality.
    for (int j = 0; j < 16; ++j) f[j] = float(j) + 0.25f;
    for (int j = 0; j < 8; ++j) d[j] = double(j) - 0.5;
    __m256 f0, f1;
    simd::deinterleave(f, f0, f1);
    float a[8], b[8];
    std::memcpy(a, &f0, 32);
    std::memcpy(b, &f1, 32);
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(a[j], f[2 * j]) << j;
        EXPECT_EQ(b[j], f[2 * j + 1]) << j;
    }
    __m256d d0, d1;
    simd::deinterleave(d, d0, d1);
    double c[4], e[4];
    std::memcpy(c, &d0, 32);
    std::memcpy(e, &d1, 32);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(c[j], d[2 * j]) << j;
        EXPECT_EQ(e[j], d[2 * j + 1]) << j;
    }

    // The indexes are out of order, so swapped lanes show up: the expected reads are 5.5, 0.5,
    // 6.5, 2.5.
    const int idx[4] = {6, 1, 7, 3};
    double r32[4], r64[4], p0[4], p1[4];
    const __m256d l32 = simd::lookup(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(idx)));
    // _mm256_set_epi64x takes the highest lane first, hence the reversed arguments.
    const __m256d l64 = simd::lookup(d, _mm256_set_epi64x(idx[3], idx[2], idx[1], idx[0]));
    __m256d q0, q1;   // rows of two doubles at byte offsets
    // From the lowest lane up the byte offsets are 16, 48, 0, 32, that is elements 2, 6, 0, 4 as
    // in rows below. Lane 1 thus gets d[6] = 5.5 in q0 and d[7] = 6.5 in q1.
    simd::lookup_pairs(d, _mm256_set_epi64x(8 * 4, 8 * 0, 8 * 6, 8 * 2), q0, q1);
    std::memcpy(r32, &l32, 32);
    std::memcpy(r64, &l64, 32);
    std::memcpy(p0, &q0, 32);
    std::memcpy(p1, &q1, 32);
    const int rows[4] = {2, 6, 0, 4};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(r32[j], d[idx[j]]) << j;
        EXPECT_EQ(r64[j], d[idx[j]]) << j;
        EXPECT_EQ(p0[j], d[rows[j]]) << j;
        EXPECT_EQ(p1[j], d[rows[j] + 1]) << j;
    }
}

}  // namespace
