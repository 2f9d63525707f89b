// Radix index sorts: every form and direction against std::stable_sort of the indexes in the
// bit-pattern order, with strides of either sign, larger than the key or (64-bit keys)
// overlapping; exactly the queried buffer ending at a no-access page; worked cases; validation.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>
#include <string>

#include "qrxs.h"
#include "sort_test_util.h"
#include "support/guarded.h"

namespace {

using namespace sorttest;
using qrxs_test::Guard;
using qrxs_test::Guarded;

// Checks the index sorts through one table per key type, so the same test bodies serve narrow and
// wide functions. A test gets its table from index_forms, sizes the work buffer with
// index_buffer_size, calls asc or desc through a shared signature, and compares the indexes with
// stable_index_reference. Strides are in bytes, and the base pointer addresses key 0, which for a
// negative stride is the highest key in memory. The buffer query must be the one that matches the
// table's width, since the narrow and wide queries accept different types.
template <class T>
struct IndexForms {
    const char* tag;
    int type;
    int min_stride;
    // One signature for both widths: the _L forms take the length as int64_t.
    qrxsStatus (*asc)(const T*, int, int*, int64_t, qrxs8u*);
    qrxsStatus (*desc)(const T*, int, int*, int64_t, qrxs8u*);
    bool wide;
};

// The lambdas capture nothing, so they convert to the plain function pointers of IndexForms. They
// narrow the int64_t length to int, so a caller must pass only lengths that fit int. The tests
// keep their larger lengths behind the wide flag.
#define NARROW(tag, stride)                                                                          \
    IndexForms<qrxs##tag> {                                                                         \
        #tag, qrxsType##tag, stride,                                                                \
            [](const qrxs##tag* p, int s, int* d, int64_t n, qrxs8u* b) {                           \
                return qrxsSortRadixIndexAscend_##tag(p, s, d, int(n), b);                          \
            },                                                                                      \
            [](const qrxs##tag* p, int s, int* d, int64_t n, qrxs8u* b) {                           \
                return qrxsSortRadixIndexDescend_##tag(p, s, d, int(n), b);                         \
            },                                                                                      \
            false                                                                                   \
    }
// The _L functions already take an int64_t length and are stored without a wrapper. The smallest
// stride is 4 although the keys have 8 bytes, so neighbouring keys may share bytes.
#define WIDE(tag)                                                                                    \
    IndexForms<qrxs##tag> {                                                                         \
        #tag, qrxsType##tag, 4, qrxsSortRadixIndexAscend_##tag##_L, qrxsSortRadixIndexDescend_##tag##_L, true \
    }

template <class T>
IndexForms<T> index_forms();
template <> IndexForms<qrxs8u> index_forms() { return NARROW(8u, 1); }
template <> IndexForms<qrxs16u> index_forms() { return NARROW(16u, 2); }
template <> IndexForms<qrxs16s> index_forms() { return NARROW(16s, 2); }
template <> IndexForms<qrxs32u> index_forms() { return NARROW(32u, 4); }
template <> IndexForms<qrxs32s> index_forms() { return NARROW(32s, 4); }
template <> IndexForms<qrxs32f> index_forms() { return NARROW(32f, 4); }
template <> IndexForms<qrxs64u> index_forms() { return WIDE(64u); }
template <> IndexForms<qrxs64s> index_forms() { return WIDE(64s); }

template <class T>
std::size_t index_buffer_size(const IndexForms<T>& f, int64_t n) {
    // The flag picks the query along with the sort: the narrow query refuses the 64-bit integer
    // types, and the _L query refuses the others.
    if (f.wide) {
        int64_t size = -1;
        EXPECT_EQ(qrxsSortRadixIndexGetBufferSize_L(n, f.type, &size), qrxsSuccess);
        return std::size_t(size);
    }
    int size = -1;
    EXPECT_EQ(qrxsSortRadixIndexGetBufferSize(int(n), f.type, &size), qrxsSuccess);
    return std::size_t(size);
}

// Key i read from base + i * stride, as the sorts define it.
template <class T>
T key_at(const unsigned char* base, int64_t stride, int64_t i) {
    // Copying the bytes avoids a misaligned read: with 4-byte keys and a stride of 13, key 1
    // starts at byte 13.
    T v;
    std::memcpy(&v, base + i * stride, sizeof(T));
    return v;
}

template <class T>
std::vector<int> stable_index_reference(const unsigned char* base, int64_t stride, int n, bool descend) {
    std::vector<int> ix(n);
    std::iota(ix.begin(), ix.end(), 0);
    // Descending swaps the arguments instead of reversing an ascending result, so equal keys keep
    // increasing indexes in both directions. Keys 5, 3, 5, 3 descend as 0, 2, 1, 3; a reversal
    // would give 2, 0, 3, 1.
    std::stable_sort(ix.begin(), ix.end(), [&](int a, int b) {
        const T ka = key_at<T>(base, stride, a), kb = key_at<T>(base, stride, b);
        return descend ? radix_less(kb, ka) : radix_less(ka, kb);
    });
    return ix;
}

template <class T>
class RadixIndex : public ::testing::Test {};
using IndexTypes = ::testing::Types<qrxs8u, qrxs16u, qrxs16s, qrxs32u, qrxs32s, qrxs32f, qrxs64u, qrxs64s>;
TYPED_TEST_SUITE(RadixIndex, IndexTypes);

TYPED_TEST(RadixIndex, MatchesStableSortForStridesInExactlyTheQueriedBuffer) {
    using T = TypeParam;
    const auto f = index_forms<T>();
    const int size = int(sizeof(T));
    // For 4-byte keys these are 4, -4, 13 and -11: packed keys in both directions, then gaps that
    // also break alignment.
    std::vector<int> strides = {size, -size, 3 * size + 1, -(2 * size + 3)};
    // Strides shorter than the key make neighbours overlap. At stride 5, key 1 covers bytes 5 to
    // 12 and shares bytes 5 to 7 with key 0.
    if (size == 8) strides.insert(strides.end(), {4, 5, 7, -4, -6});
    if (size == 2) strides.insert(strides.end(), {3, -3});
    std::vector<int> lens;
    for (int n = 1; n <= 33; ++n) lens.push_back(n);
    for (int n : {256, 2049, 30001}) lens.push_back(n);
    for (int stride : strides) {
        for (int n : lens) {
            for (int mode : {0, 1}) {
                // Raw key bytes, filled at random: every byte pattern is a key.
                const std::size_t span = std::size_t(std::abs(stride)) * (n - 1) + sizeof(T);
                const auto raw = random_keys<qrxs8u>(span, 0, n * 31 + stride + mode);
                // Odd lengths put the guard after the keys and even lengths before them, so reads
                // past either end are caught across the run of lengths.
                Guarded<qrxs8u> keys(span, n % 2 ? Guard::After : Guard::Before);
                for (std::size_t k = 0; k < span; ++k) keys.set(k, raw[k]);
                if (mode == 1) {
                    // Few distinct keys: repeat the first key's bytes at some elements.
                    const auto first = key_at<T>(keys.data() + (stride < 0 ? span - sizeof(T) : 0), 0, 0);
                    // Every third element gets the first key's bytes, which yields ties that test
                    // stability. With overlapping strides this also changes bytes of the
                    // neighbouring keys. That does no harm, because the snapshot and the reference
                    // are both taken from the bytes as they stand afterwards.
                    for (int i = 0; i < n; i += 3) {
                        const int64_t off = (stride < 0 ? int64_t(span - sizeof(T)) : 0) + int64_t(i) * stride;
                        std::memcpy(keys.data() + off, &first, sizeof(T));
                    }
                }
                // With a negative stride key 0 occupies the last bytes of the span and the last
                // key starts at byte 0. For n = 3, stride -11 and 4-byte keys the span is 26, so
                // the keys start at 22, 11 and 0.
                const unsigned char* base = keys.data() + (stride < 0 ? span - sizeof(T) : 0);
                std::vector<qrxs8u> snapshot(span);
                for (std::size_t k = 0; k < span; ++k) snapshot[k] = keys.get(k);
                for (bool d : {false, true}) {
                    SCOPED_TRACE(std::string(f.tag) + (d ? " descend" : " ascend") + " stride " +
                                 std::to_string(stride) + " len " + std::to_string(n));
                    // The buffer and the index vector are allocated anew for each direction, so
                    // nothing left by the ascending run can help the descending one.
                    Guarded<qrxs8u> buf(index_buffer_size(f, n), Guard::After);
                    Guarded<int> ix(n, Guard::After);
                    ASSERT_EQ((d ? f.desc : f.asc)(reinterpret_cast<const T*>(base), stride, ix.data(), n, buf.data()),
                              qrxsSuccess);
                    // The reference is read from the same bytes after the sort has run, so it
                    // stands for the original input only because the snapshot comparison below
                    // proves the keys unchanged.
                    const auto want = stable_index_reference<T>(base, stride, n, d);
                    for (int k = 0; k < n; ++k) ASSERT_EQ(ix.get(k), want[k]) << k;
                }
                // The keys are only read.
                for (std::size_t k = 0; k < span; ++k) ASSERT_EQ(keys.get(k), snapshot[k]);
            }
        }
    }
}

TYPED_TEST(RadixIndex, ValidationWritesNothing) {
    using T = TypeParam;
    const auto f = index_forms<T>();
    const T keys[4] = {T(1), T(2), T(3), T(4)};
    // The fill values -9 and 0x5A are there so that a write by a refused call shows up in the two
    // comparisons after the loop.
    std::vector<int> ix(4, -9);
    std::vector<qrxs8u> buf(50000, 0x5A);
    for (auto fn : {f.asc, f.desc}) {
        EXPECT_EQ(fn(nullptr, int(sizeof(T)), ix.data(), 4, buf.data()), qrxsErrNullPtr);
        EXPECT_EQ(fn(keys, int(sizeof(T)), nullptr, 4, buf.data()), qrxsErrNullPtr);
        EXPECT_EQ(fn(keys, int(sizeof(T)), ix.data(), 4, nullptr), qrxsErrNullPtr);
        // Length 0 and stride 0 are wrong here too, so this pins the null check ahead of the size
        // checks.
        EXPECT_EQ(fn(keys, 0, nullptr, 0, buf.data()), qrxsErrNullPtr);
        EXPECT_EQ(fn(keys, int(sizeof(T)), ix.data(), 0, buf.data()), qrxsErrSize);
        EXPECT_EQ(fn(keys, 0, ix.data(), -1, buf.data()), qrxsErrSize);
        // Covers zero and both signs below the minimum: -3 to 3 for a minimum of 4, and only 0 for
        // 8u.
        for (int s = -f.min_stride + 1; s < f.min_stride; ++s)
            EXPECT_EQ(fn(keys, s, ix.data(), 4, buf.data()), qrxsErrSize) << s;
        // The magnitude of INT_MIN does not fit an int, so it is refused although it is far beyond
        // the minimum stride.
        EXPECT_EQ(fn(keys, INT_MIN, ix.data(), 4, buf.data()), qrxsErrSize);
        if (f.wide) {
            // Counts and indexes are 32-bit: lengths beyond the query's largest are refused.
            for (int64_t n : {int64_t(536860624), int64_t(1) << 32, INT64_MAX})
                EXPECT_EQ(fn(keys, 8, ix.data(), n, buf.data()), qrxsErrSize) << n;
        }
    }
    EXPECT_EQ(ix, std::vector<int>(4, -9));
    EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](qrxs8u b) { return b == 0x5A; }));
    // The smallest accepted stride, and one element at any accepted stride.
    for (auto fn : {f.asc, f.desc}) {
        // A single element never uses the stride to reach a second key, so a negative stride from
        // the last array element stays inside the array.
        EXPECT_EQ(fn(keys, f.min_stride, ix.data(), 1, buf.data()), qrxsSuccess);
        EXPECT_EQ(ix[0], 0);
        EXPECT_EQ(fn(keys + 3, -f.min_stride, ix.data(), 1, buf.data()), qrxsSuccess);
        EXPECT_EQ(ix[0], 0);
    }
}

TEST(RadixIndexCases, WorkedPermutations) {
    std::vector<qrxs8u> buf(50000);
    std::vector<int> ix(6);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float f[] = {1.0f, -0.0f, nan, -inf, 0.0f, -1.0f};
    ASSERT_EQ(qrxsSortRadixIndexAscend_32f(f, 4, ix.data(), 6, buf.data()), qrxsSuccess);
    // The order follows the bits: -0.0 comes before 0.0, and the positive NaN comes after every
    // number. All six patterns differ, so the descending result is the exact reverse.
    EXPECT_EQ(ix, (std::vector<int>{3, 5, 1, 4, 0, 2}));
    ASSERT_EQ(qrxsSortRadixIndexDescend_32f(f, 4, ix.data(), 6, buf.data()), qrxsSuccess);
    EXPECT_EQ(ix, (std::vector<int>{2, 0, 4, 1, 5, 3}));

    const qrxs16u u[] = {5, 3, 5, 3};
    ASSERT_EQ(qrxsSortRadixIndexAscend_16u(u, 2, ix.data(), 4, buf.data()), qrxsSuccess);
    EXPECT_EQ(std::vector<int>(ix.begin(), ix.begin() + 4), (std::vector<int>{1, 3, 0, 2}));
    ASSERT_EQ(qrxsSortRadixIndexDescend_16u(u, 2, ix.data(), 4, buf.data()), qrxsSuccess);
    EXPECT_EQ(std::vector<int>(ix.begin(), ix.begin() + 4), (std::vector<int>{0, 2, 1, 3}));

    const qrxs16s s[] = {10, 30, 20};
    // Starting at the last element with stride -2, the sort sees 20, 30, 10. The indexes count in
    // that reading order, so 10 is index 2, not 0.
    ASSERT_EQ(qrxsSortRadixIndexAscend_16s(s + 2, -2, ix.data(), 3, buf.data()), qrxsSuccess);
    EXPECT_EQ(std::vector<int>(ix.begin(), ix.begin() + 3), (std::vector<int>{2, 0, 1}));
    const qrxs16s every_other[] = {7, 100, -3, 100, 5, 100};
    // A stride of 4 bytes skips each 100, leaving 7, -3 and 5 as keys 0, 1 and 2.
    ASSERT_EQ(qrxsSortRadixIndexAscend_16s(every_other, 4, ix.data(), 3, buf.data()), qrxsSuccess);
    EXPECT_EQ(std::vector<int>(ix.begin(), ix.begin() + 3), (std::vector<int>{1, 2, 0}));

    const qrxs64s l[] = {INT64_MAX, INT64_MIN, 0, -1, 1};
    ASSERT_EQ(qrxsSortRadixIndexAscend_64s_L(l, 8, ix.data(), 5, buf.data()), qrxsSuccess);
    EXPECT_EQ(std::vector<int>(ix.begin(), ix.begin() + 5), (std::vector<int>{1, 3, 2, 4, 0}));
    // The same bits read as unsigned: -1 becomes the largest value and INT64_MIN is 2^63, just
    // above INT64_MAX, which gives 3, 1, 0, 4, 2.
    ASSERT_EQ(qrxsSortRadixIndexDescend_64u_L(reinterpret_cast<const qrxs64u*>(l), 8, ix.data(), 5, buf.data()),
              qrxsSuccess);
    EXPECT_EQ(std::vector<int>(ix.begin(), ix.begin() + 5), (std::vector<int>{3, 1, 0, 4, 2}));

    const qrxs8u b[] = {1, 255, 0, 255};
    ASSERT_EQ(qrxsSortRadixIndexDescend_8u(b, 1, ix.data(), 4, buf.data()), qrxsSuccess);
    EXPECT_EQ(std::vector<int>(ix.begin(), ix.begin() + 4), (std::vector<int>{1, 3, 0, 2}));
}

}  // namespace
