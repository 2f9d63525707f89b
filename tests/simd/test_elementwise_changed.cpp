// The elementwise driver's Store::Changed: blocks are written only where the kernel says they
// change. Every length up to three blocks plus long ones, every element offset within 32
// bytes, guard pages after and before, the masked (4- and 8-byte) and piece (2-byte) partial
// blocks and every tail and unrolling. The kernels clear "marked" elements (negative ones):
// the reference is a plain loop, and a separate destination prefilled with a sentinel shows
// which elements were written.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "simd/elementwise.h"
#include "support/guarded.h"

namespace {

using namespace qrxs;
using qrxs_test::Guard;
using qrxs_test::Guarded;

// Negative elements become 0; the others stay.
struct ClearNegative32 {
    __m256i changed(__m256i x) const { return _mm256_cmpgt_epi32(_mm256_setzero_si256(), x); }
    __m256i operator()(__m256i x) const { return _mm256_andnot_si256(changed(x), x); }
};
struct ClearNegative64 {
    __m256i changed(__m256i x) const { return _mm256_cmpgt_epi64(_mm256_setzero_si256(), x); }
    __m256i operator()(__m256i x) const { return _mm256_andnot_si256(changed(x), x); }
};
struct ClearNegative16 {
    __m256i changed(__m256i x) const { return _mm256_cmpgt_epi16(_mm256_setzero_si256(), x); }
    __m256i operator()(__m256i x) const { return _mm256_andnot_si256(changed(x), x); }
};

constexpr simd::Policy kDefault{.store = simd::Store::Changed};
constexpr simd::Policy kMask{.tail = simd::Tail::Mask, .store = simd::Store::Changed};
constexpr simd::Policy kUnroll1{.unroll = 1, .store = simd::Store::Changed};
constexpr simd::Policy kUnroll4{.stream_from = 0, .unroll = 4, .store = simd::Store::Changed};
constexpr simd::Policy kLong4Mask{.long_from = 0, .unroll = 4, .tail = simd::Tail::Mask,
                                  .store = simd::Store::Changed};
constexpr simd::Policy kLong{.long_from = 0, .store = simd::Store::Changed};

// Element i is marked (negative) with probability 1/density; density 0 marks none.
template <class T>
std::vector<T> values(size_t n, unsigned density, std::mt19937& g) {
    std::vector<T> v(n);
    for (auto& x : v) {
        x = T(g() & 0x3fff) + 1;
        if (density != 0 && g() % density == 0) x = T(-x);
    }
    return v;
}

template <class T>
T cleared(T x) { return x < 0 ? T(0) : x; }

template <simd::Policy P, class T, class K>
void check_policy(K k, const char* what) {
    constexpr size_t W = 32 / sizeof(T);
    const T sentinel = T(0x5a5a);
    std::mt19937 g(99);
    std::vector<size_t> lens;
    for (size_t n = 1; n <= 3 * W + 1; ++n) lens.push_back(n);
    for (size_t n : {16 * W - 1, 16 * W + 3, size_t(1000), size_t(4099)}) lens.push_back(n);
    for (Guard guard : {Guard::After, Guard::Before}) {
        for (size_t n : lens) {
            for (size_t off = 0; off < W; off += n <= W + 1 ? 1 : n <= 4 * W ? 3 : 5) {
                for (unsigned density : {0u, 1u, 3u, 40u}) {
                    const std::vector<T> a = values<T>(n, density, g);
                    // In place: the result of the plain loop, and nothing outside the elements.
                    Guarded<T> buf(n, guard, off * sizeof(T));
                    for (size_t i = 0; i < n; ++i) buf.set(i, a[i]);
                    simd::elementwise<P>(k, n, simd::out(buf.data()), simd::in<T>(buf.data()));
                    for (size_t i = 0; i < n; ++i)
                        ASSERT_EQ(buf.get(i), cleared(a[i])) << what << ": n = " << n << ", offset " << off
                                                             << ", element " << i;
                    ASSERT_TRUE(buf.slack_intact()) << what << ": n = " << n;
                    // Into a separate destination: every marked element is written, and no
                    // element is written unless a marked one lies within a block's reach.
                    Guarded<T> src(n, guard, (off * 3 % W) * sizeof(T)), dst(n, guard, off * sizeof(T));
                    for (size_t i = 0; i < n; ++i) src.set(i, a[i]), dst.set(i, sentinel);
                    simd::elementwise<P>(k, n, simd::out(dst.data()), simd::in<T>(src.data()));
                    std::vector<size_t> marked(n + 1, 0);  // marked elements before i
                    for (size_t i = 0; i < n; ++i) marked[i + 1] = marked[i] + (a[i] < 0);
                    for (size_t i = 0; i < n; ++i) {
                        const T got = dst.get(i);
                        const bool near = marked[std::min(n, i + W)] != marked[i >= W ? i - W + 1 : 0];
                        if (a[i] < 0) ASSERT_EQ(got, T(0)) << what << ": marked element " << i << " of " << n;
                        else if (!near) ASSERT_EQ(got, sentinel) << what << ": element " << i << " of " << n;
                        else ASSERT_TRUE(got == sentinel || got == a[i]) << what << ": element " << i;
                    }
                    ASSERT_TRUE(dst.slack_intact()) << what << ": n = " << n;
                }
            }
        }
    }
}

template <class T, class K>
void check_all(K k, const char* what) {
    check_policy<kDefault, T>(k, what);
    check_policy<kMask, T>(k, what);
    check_policy<kUnroll1, T>(k, what);
    check_policy<kUnroll4, T>(k, what);
    check_policy<kLong4Mask, T>(k, what);
    check_policy<kLong, T>(k, what);
}

TEST(ElementwiseChanged, MaskedLanes32) { check_all<int32_t>(ClearNegative32{}, "32-bit"); }
TEST(ElementwiseChanged, MaskedLanes64) { check_all<int64_t>(ClearNegative64{}, "64-bit"); }
TEST(ElementwiseChanged, Pieces16) { check_all<int16_t>(ClearNegative16{}, "16-bit"); }

// A vector that nothing changes is never written: on a read-only page every path runs.
TEST(ElementwiseChanged, UnchangedVectorOnReadOnlyPages) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t bytes = 4 * page;
    void* map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    auto* p = static_cast<int32_t*>(map);
    for (size_t i = 0; i < bytes / 4; ++i) p[i] = int32_t(i % 1000);
    ASSERT_EQ(mprotect(map, bytes, PROT_READ), 0);
    for (size_t start : {size_t(0), size_t(1), size_t(7)}) {
        for (size_t n : {size_t(1), size_t(7), size_t(8), size_t(13), size_t(200), bytes / 4 - 7}) {
            int32_t* q = p + start;
            simd::elementwise<kDefault>(ClearNegative32{}, n, simd::out(q), simd::in<int32_t>(q));
            simd::elementwise<kUnroll4>(ClearNegative32{}, n, simd::out(q), simd::in<int32_t>(q));
            simd::elementwise<kLong4Mask>(ClearNegative32{}, n, simd::out(q), simd::in<int32_t>(q));
        }
    }
    auto* h = static_cast<int16_t*>(map);
    for (size_t n : {size_t(1), size_t(5), size_t(17), size_t(300)})
        simd::elementwise<kLong>(ClearNegative16{}, n, simd::out(h + 3), simd::in<int16_t>(h + 3));
    EXPECT_EQ(munmap(map, bytes), 0);
}

}  // namespace
