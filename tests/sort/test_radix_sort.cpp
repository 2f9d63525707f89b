// In-place radix sorts and their buffer sizes: every type and direction against
// std::stable_sort in the bit-pattern order, in exactly the queried buffer ending at a
// no-access page; worked cases; validation; the _I_L length limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "qrxs.h"
#include "sort_test_util.h"
#include "support/guarded.h"

namespace {

using namespace sorttest;
using qrxs_test::Guard;
using qrxs_test::Guarded;

// Runs the in-place sorts through a table of function pointers per key type, where a null pointer
// marks a form that does not exist. entry_points turns a table and a direction into named
// callables with one signature, and the tests loop over these. The end of the name tells a test
// which size query to use. Each result is compared with stable_reference by bits, because NaN is
// unequal to itself and -0.0 equals 0.0 under the ordinary comparison.
template <class T>
struct RadixForms {
    const char* tag;
    int type;
    qrxsStatus (*asc)(T*, int, qrxs8u*);
    qrxsStatus (*desc)(T*, int, qrxs8u*);
    qrxsStatus (*asc_l)(T*, int64_t, qrxs8u*);
    qrxsStatus (*desc_l)(T*, int64_t, qrxs8u*);
};

// Expands to the first four initializers of RadixForms, in field order; RADIX_L supplies the last
// two. Reordering the fields would break the tables built from them.
#define RADIX_I(tag) #tag, qrxsType##tag, qrxsSortRadixAscend_##tag##_I, qrxsSortRadixDescend_##tag##_I
#define RADIX_L(tag) qrxsSortRadixAscend_##tag##_I_L, qrxsSortRadixDescend_##tag##_I_L

template <class T>
std::vector<RadixForms<T>> radix_forms();
template <> std::vector<RadixForms<qrxs8u>> radix_forms() { return {{RADIX_I(8u), nullptr, nullptr}}; }
template <> std::vector<RadixForms<qrxs16u>> radix_forms() { return {{RADIX_I(16u), nullptr, nullptr}}; }
template <> std::vector<RadixForms<qrxs16s>> radix_forms() { return {{RADIX_I(16s), nullptr, nullptr}}; }
template <> std::vector<RadixForms<qrxs32u>> radix_forms() { return {{RADIX_I(32u), nullptr, nullptr}}; }
template <> std::vector<RadixForms<qrxs32s>> radix_forms() { return {{RADIX_I(32s), RADIX_L(32s)}}; }
template <> std::vector<RadixForms<qrxs32f>> radix_forms() { return {{RADIX_I(32f), RADIX_L(32f)}}; }
template <> std::vector<RadixForms<qrxs64f>> radix_forms() { return {{RADIX_I(64f), RADIX_L(64f)}}; }
// The 64-bit integers have only _I_L forms, so the tag and type are written out here and the two
// narrow pointers are null.
template <> std::vector<RadixForms<qrxs64u>> radix_forms() {
    return {{"64u", qrxsType64u, nullptr, nullptr, RADIX_L(64u)}};
}
template <> std::vector<RadixForms<qrxs64s>> radix_forms() {
    return {{"64s", qrxsType64s, nullptr, nullptr, RADIX_L(64s)}};
}

// One entry point per form: the _I form, or the _I_L form when there is none or `wide`.
template <class T>
using RadixFn = std::function<qrxsStatus(T*, int64_t, qrxs8u*)>;
// Returns only the forms that exist, so 32s yields two entries for a direction and 8u yields one.
// The names must keep ending in _I or _I_L, since the tests read that suffix to choose the size
// query.
template <class T>
std::vector<std::pair<std::string, RadixFn<T>>> entry_points(const RadixForms<T>& f, bool descend) {
    std::vector<std::pair<std::string, RadixFn<T>>> out;
    auto i = descend ? f.desc : f.asc;
    auto l = descend ? f.desc_l : f.asc_l;
    const std::string dir = descend ? "Descend_" : "Ascend_";
    // The pointer is captured by value, so the callable does not depend on f staying alive. The
    // length is cut to int, so callers must pass one that fits.
    if (i) out.push_back({dir + f.tag + "_I", [i](T* p, int64_t n, qrxs8u* b) { return i(p, int(n), b); }});
    if (l) out.push_back({dir + f.tag + "_I_L", [l](T* p, int64_t n, qrxs8u* b) { return l(p, n, b); }});
    return out;
}

template <class T>
std::size_t queried_size(int type, int64_t n, bool wide) {
    // The query has to match the form: the narrow one refuses the 64-bit integer types, and the _L
    // one refuses the 8-bit and 16-bit types and 32u.
    if (wide) {
        int64_t size = -1;
        EXPECT_EQ(qrxsSortRadixGetBufferSize_L(n, type, &size), qrxsSuccess);
        return std::size_t(size);
    }
    int size = -1;
    EXPECT_EQ(qrxsSortRadixGetBufferSize(int(n), type, &size), qrxsSuccess);
    return std::size_t(size);
}

template <class T>
std::vector<T> stable_reference(std::vector<T> v, bool descend) {
    // The vector is a copy, so the caller's input stays unsorted and can be given to the sort
    // under test.
    if (descend) std::stable_sort(v.begin(), v.end(), [](T a, T b) { return radix_less(b, a); });
    else std::stable_sort(v.begin(), v.end(), [](T a, T b) { return radix_less(a, b); });
    return v;
}

// Random keys with special values mixed in for the floating types.
template <class T>
std::vector<T> radix_keys(std::size_t n, int mode, uint64_t seed) {
    auto v = random_keys<T>(n, mode, seed);
    if constexpr (std::is_floating_point_v<T>) {
        using L = std::numeric_limits<T>;
        // Values that the ordinary < cannot order or tell apart: NaNs of both signs, one NaN with
        // extra low bits set, and both zeros. The infinities, the denormals and the finite
        // extremes cover the ends of the bit ranges.
        const T specials[] = {L::infinity(), -L::infinity(), L::quiet_NaN(), -L::quiet_NaN(),
                              from_bits<T>(bits(L::quiet_NaN()) | 5), L::denorm_min(), -L::denorm_min(),
                              T(0.0), T(-0.0), L::max(), L::lowest()};
        // Seeded from the argument, so a failing length and mode give the same keys again. About
        // one key in eight is replaced.
        std::mt19937 rng{unsigned(seed)};
        for (auto& x : v)
            if (rng() % 8 == 0) x = specials[rng() % std::size(specials)];
    }
    return v;
}

template <class T>
class RadixSort : public ::testing::Test {};
using RadixTypes = ::testing::Types<qrxs8u, qrxs16u, qrxs16s, qrxs32u, qrxs32s, qrxs32f, qrxs64u, qrxs64s, qrxs64f>;
TYPED_TEST_SUITE(RadixSort, RadixTypes);

// Every form, both directions, in a buffer of exactly the queried size that ends at a
// no-access page, the vector guarded as well.
TYPED_TEST(RadixSort, MatchesStableSortInExactlyTheQueriedBuffer) {
    using T = TypeParam;
    std::vector<std::size_t> lens;
    for (std::size_t n = 1; n <= 40; ++n) lens.push_back(n);
    // 2047 to 2049 straddle a power of two, and 70001 keys are more than a 16-bit type has values,
    // so duplicates are certain there.
    for (std::size_t n : {255, 2047, 2048, 2049, 5000, 70001}) lens.push_back(n);
    for (const auto& f : radix_forms<T>()) {
        for (bool d : {false, true}) {
            for (auto& [name, fn] : entry_points(f, d)) {
                // "Ascend_32s_I_L" ends in "_L" and takes the wide query; "Ascend_32s_I" does not.
                const bool wide = name.size() > 2 && name.substr(name.size() - 2) == "_L";
                for (std::size_t n : lens) {
                    for (int mode : {0, 1}) {
                        SCOPED_TRACE(name + " len " + std::to_string(n) + " mode " + std::to_string(mode));
                        const auto in = radix_keys<T>(n, mode, n * 7 + mode);
                        const std::size_t bytes = queried_size<T>(f.type, int64_t(n), wide);
                        Guarded<qrxs8u> buf(bytes, Guard::After);
                        // The guard changes side with the parity of the length, so overruns at
                        // both ends of the vector are covered over the set of lengths.
                        Guarded<T> x(n, n % 2 ? Guard::After : Guard::Before, n % 3);
                        for (std::size_t k = 0; k < n; ++k) x.set(k, in[k]);
                        ASSERT_EQ(fn(x.data(), int64_t(n), buf.data()), qrxsSuccess);
                        const auto want = stable_reference(in, d);
                        // Bits are compared so that a NaN matches itself and a swap of -0.0 and
                        // 0.0 counts as an error.
                        for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(bits(x.get(k)), bits(want[k])) << k;
                        ASSERT_TRUE(x.slack_intact());
                    }
                }
            }
        }
    }
}

// Long 32-bit vectors, whose top bits are placed first: buckets of every size, from keys spread
// over all top digits to one bucket holding every key (over a million keys, split again).
TYPED_TEST(RadixSort, LongVectorsInEveryBucketShape) {
    using T = TypeParam;
    // For other key widths the body is discarded and the test passes without doing anything. The
    // masks below assume 32-bit keys.
    if constexpr (sizeof(T) == 4) {
        for (const auto& f : radix_forms<T>()) {
            for (int shape = 0; shape < 4; ++shape) {
                // Shapes 0 and 1 use the two key modes as they come; shapes 2 and 3 overwrite the
                // keys below. Shape 3 is longer so that its single bucket holds over a million
                // keys.
                const std::size_t n = shape == 3 ? 1100000 : 600000;
                auto in = radix_keys<T>(n, shape == 1 ? 1 : 0, 500 + shape);
                std::mt19937 rng(shape);
                if (shape >= 2) {
                    // Every key shares its top 11 bits (shape 2: up to one in 16 does not).
                    for (auto& v : in) {
                        // The mask keeps the low 21 bits, and 0xFFE00000 covers the 11 above them.
                        // The common top 0x40000000 is 2.0f as a float, so with any low part the
                        // float keys stay between 2.0 and 2.5.
                        const uint32_t low = uint32_t(rng()) & 0x1FFFFF;
                        const uint32_t top = (shape == 2 && rng() % 16 == 0) ? uint32_t(rng()) & 0xFFE00000 : 0x40000000;
                        v = from_bits<T>(top | low);
                    }
                }
                for (bool d : {false, true}) {
                    // Computed once per direction and shared by the forms, while each form sorts
                    // its own copy of the input.
                    const auto want = stable_reference(in, d);
                    for (auto& [name, fn] : entry_points(f, d)) {
                        SCOPED_TRACE(name + " shape " + std::to_string(shape));
                        const bool wide = name.substr(name.size() - 2) == "_L";
                        std::vector<qrxs8u> buf(queried_size<T>(f.type, int64_t(n), wide));
                        auto x = in;
                        ASSERT_EQ(fn(x.data(), int64_t(n), buf.data()), qrxsSuccess);
                        ASSERT_TRUE(same_bits(x, want));
                    }
                }
            }
        }
    }
}

TYPED_TEST(RadixSort, ValidationWritesNothing) {
    using T = TypeParam;
    for (const auto& f : radix_forms<T>()) {
        for (bool d : {false, true}) {
            for (auto& [name, fn] : entry_points(f, d)) {
                SCOPED_TRACE(name);
                std::vector<T> x = {T(3), T(1), T(2)};
                const auto in = x;
                // Larger than these three keys need: the 64-bit types take 41152 + 8 * 3 = 41176
                // bytes. The fill value makes any write visible.
                std::vector<qrxs8u> buf(50000, 0x5A);
                EXPECT_EQ(fn(nullptr, 3, buf.data()), qrxsErrNullPtr);
                EXPECT_EQ(fn(x.data(), 3, nullptr), qrxsErrNullPtr);
                // The length is wrong as well, so this pins the null check ahead of the length
                // check.
                EXPECT_EQ(fn(nullptr, 0, nullptr), qrxsErrNullPtr);
                // An empty vector is an error, not a successful sort of nothing.
                EXPECT_EQ(fn(x.data(), 0, buf.data()), qrxsErrSize);
                EXPECT_EQ(fn(x.data(), -3, buf.data()), qrxsErrSize);
                EXPECT_TRUE(same_bits(x, in));
                EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](qrxs8u b) { return b == 0x5A; }));
            }
        }
    }
}

// A _I_L sort counts in 32-bit words: a length beyond the largest its size query serves is
// refused before anything is touched (the pointers here cover three keys only).
TEST(RadixSortCases, WideFormsRefuseLengthsTheirQueryRefuses) {
    std::vector<qrxs8u> buf(64, 0x5A);
    std::vector<qrxs64u> x(3, 7);
    // The casts only supply non-null, suitably aligned pointers. No key is read through them as
    // long as the calls refuse the length.
    auto* x32s = reinterpret_cast<qrxs32s*>(x.data());
    auto* x32f = reinterpret_cast<qrxs32f*>(x.data());
    auto* x64s = reinterpret_cast<qrxs64s*>(x.data());
    auto* x64f = reinterpret_cast<qrxs64f*>(x.data());
    // The largest lengths whose buffer size still fits int, for 4-byte and 8-byte keys: 20576 + 4
    // * 536865767 = 2147483644 and 41152 + 8 * 268430311 = 2147483640.
    const int64_t max32 = 536865767, max64 = 268430311;
    // INT32_MAX fits an int and must still be refused. 1 << 32 would become 0 and INT64_MAX would
    // become -1 if cut to 32 bits. The sorts report qrxsErrSize where the query reports
    // qrxsErrSizeOverflow.
    for (int64_t n : {max32 + 1, int64_t(INT32_MAX), int64_t(1) << 32, INT64_MAX}) {
        EXPECT_EQ(qrxsSortRadixAscend_32s_I_L(x32s, n, buf.data()), qrxsErrSize);
        EXPECT_EQ(qrxsSortRadixDescend_32s_I_L(x32s, n, buf.data()), qrxsErrSize);
        EXPECT_EQ(qrxsSortRadixAscend_32f_I_L(x32f, n, buf.data()), qrxsErrSize);
        EXPECT_EQ(qrxsSortRadixDescend_32f_I_L(x32f, n, buf.data()), qrxsErrSize);
    }
    // max32 is valid for 4-byte keys but not for 8-byte ones, so it shows that the limit depends
    // on the key width.
    for (int64_t n : {max64 + 1, max32, int64_t(1) << 32, INT64_MAX}) {
        EXPECT_EQ(qrxsSortRadixAscend_64u_I_L(x.data(), n, buf.data()), qrxsErrSize);
        EXPECT_EQ(qrxsSortRadixDescend_64u_I_L(x.data(), n, buf.data()), qrxsErrSize);
        EXPECT_EQ(qrxsSortRadixAscend_64s_I_L(x64s, n, buf.data()), qrxsErrSize);
        EXPECT_EQ(qrxsSortRadixDescend_64s_I_L(x64s, n, buf.data()), qrxsErrSize);
        EXPECT_EQ(qrxsSortRadixAscend_64f_I_L(x64f, n, buf.data()), qrxsErrSize);
        EXPECT_EQ(qrxsSortRadixDescend_64f_I_L(x64f, n, buf.data()), qrxsErrSize);
    }
    EXPECT_EQ(x, std::vector<qrxs64u>(3, 7));
    EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](qrxs8u b) { return b == 0x5A; }));
}

TEST(RadixSortCases, WorkedOrders) {
    std::vector<qrxs8u> buf(50000);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<float> f = {1.0f, -0.0f, nan, -inf, 0.0f, -1.0f};
    // Copied before the first sort, so that the descending run starts from the unsorted keys as
    // well.
    auto g = f;
    ASSERT_EQ(qrxsSortRadixAscend_32f_I(f.data(), 6, buf.data()), qrxsSuccess);
    EXPECT_TRUE(same_bits(f, {-inf, -1.0f, -0.0f, 0.0f, 1.0f, nan}));
    ASSERT_EQ(qrxsSortRadixDescend_32f_I(g.data(), 6, buf.data()), qrxsSuccess);
    EXPECT_TRUE(same_bits(g, {nan, 1.0f, 0.0f, -0.0f, -1.0f, -inf}));

    std::vector<qrxs16s> s = {32767, -32768, 0, -1};
    ASSERT_EQ(qrxsSortRadixAscend_16s_I(s.data(), 4, buf.data()), qrxsSuccess);
    // Sorting the raw 16-bit patterns would put -1 (0xFFFF) last and 0 first, so this shows that
    // the sign is taken into account.
    EXPECT_EQ(s, (std::vector<qrxs16s>{-32768, -1, 0, 32767}));
    std::vector<qrxs16u> u = {0, 65535, 1};
    ASSERT_EQ(qrxsSortRadixDescend_16u_I(u.data(), 3, buf.data()), qrxsSuccess);
    EXPECT_EQ(u, (std::vector<qrxs16u>{65535, 1, 0}));

    std::vector<qrxs64s> l = {0, INT64_MAX, -1, INT64_MIN, 1};
    ASSERT_EQ(qrxsSortRadixAscend_64s_I_L(l.data(), 5, buf.data()), qrxsSuccess);
    EXPECT_EQ(l, (std::vector<qrxs64s>{INT64_MIN, -1, 0, 1, INT64_MAX}));
    std::vector<qrxs64u> m = {5, UINT64_MAX, 0};
    ASSERT_EQ(qrxsSortRadixDescend_64u_I_L(m.data(), 3, buf.data()), qrxsSuccess);
    EXPECT_EQ(m, (std::vector<qrxs64u>{UINT64_MAX, 5, 0}));

    // Keys sharing all their low digits still sort.
    std::vector<qrxs32u> w = {7u << 22, 2048u * 3, 0, 2048u * 1000, 1u << 31};
    // Each key is a multiple of 2048, so the low 11 bits are zero and only the higher ones decide
    // the order. 1u << 31 must come last, where a signed reading would put it first.
    ASSERT_EQ(qrxsSortRadixAscend_32u_I(w.data(), 5, buf.data()), qrxsSuccess);
    EXPECT_EQ(w, (std::vector<qrxs32u>{0, 2048u * 3, 2048u * 1000, 7u << 22, 1u << 31}));
}

}  // namespace
