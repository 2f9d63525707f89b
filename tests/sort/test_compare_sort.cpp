// Comparison sorts in place and with index: validation, exact element and index order against a
// plain model of the quicksort, results against std::sort, ±0 and NaN, the 8u counting path,
// guarded buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "qrxs.h"
#include "sort_test_util.h"
#include "support/guarded.h"

namespace {

using namespace sorttest;
using qrxs_test::Guard;
using qrxs_test::Guarded;

// The four in-place sorts of one key type as function pointers, so that a typed test can pick the
// direction at run time. All of them return a status and take the length last.
template <class T>
struct Forms {
    const char* tag;
    qrxsStatus (*asc)(T*, int);
    qrxsStatus (*desc)(T*, int);
    qrxsStatus (*idx_asc)(T*, int*, int);
    qrxsStatus (*idx_desc)(T*, int*, int);
    auto sort(bool d) const { return d ? desc : asc; }
    auto index(bool d) const { return d ? idx_desc : idx_asc; }
};

// The tag is pasted into the type and function names and also turned into the text used in failure
// messages. The initializers are positional and must keep the order of the fields of Forms.
#define FORMS(tag)                                                                              \
    Forms<qrxs##tag> {                                                                         \
        #tag, qrxsSortAscend_##tag##_I, qrxsSortDescend_##tag##_I, qrxsSortIndexAscend_##tag##_I, \
            qrxsSortIndexDescend_##tag##_I                                                     \
    }

// The primary template has no definition: a key type added to KeyTypes also needs a specialization
// here, or the tests do not link.
template <class T>
Forms<T> forms();
template <> Forms<qrxs8u> forms() { return FORMS(8u); }
template <> Forms<qrxs16u> forms() { return FORMS(16u); }
template <> Forms<qrxs16s> forms() { return FORMS(16s); }
template <> Forms<qrxs32s> forms() { return FORMS(32s); }
template <> Forms<qrxs32f> forms() { return FORMS(32f); }
template <> Forms<qrxs64f> forms() { return FORMS(64f); }

template <class T>
class CompareSort : public ::testing::Test {};
using KeyTypes = ::testing::Types<qrxs8u, qrxs16u, qrxs16s, qrxs32s, qrxs32f, qrxs64f>;
TYPED_TEST_SUITE(CompareSort, KeyTypes);

// Takes the vector by value, so the caller's input stays as it was. The keys must be free of NaN,
// since < and > are no valid ordering for std::sort with them.
template <class T>
std::vector<T> std_sorted(std::vector<T> v, bool descend) {
    if (descend) std::sort(v.begin(), v.end(), [](T a, T b) { return a > b; });
    else std::sort(v.begin(), v.end());
    return v;
}

// Values equal as numbers (the order of -0.0 and +0.0 aside).
template <class T>
bool same_values(const std::vector<T>& a, const std::vector<T>& b) {
    // Passing both end iterators makes a difference in length count as unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

TYPED_TEST(CompareSort, ValidationWritesNothing) {
    using T = TypeParam;
    const auto f = forms<T>();
    for (bool d : {false, true}) {
        // The keys are out of order and the indexes hold -7, so a rejected call that still sorted
        // or wrote an index would be noticed.
        std::vector<T> x = {T(3), T(1), T(2)};
        const auto before = x;
        std::vector<int> ix(3, -7);
        EXPECT_EQ(f.sort(d)(nullptr, 3), qrxsErrNullPtr);
        // With both arguments invalid the null pointer is the error expected, so the pointer check
        // has to come before the length check. The index forms are held to the same order below.
        EXPECT_EQ(f.sort(d)(nullptr, 0), qrxsErrNullPtr);
        EXPECT_EQ(f.sort(d)(x.data(), 0), qrxsErrSize);
        EXPECT_EQ(f.sort(d)(x.data(), -5), qrxsErrSize);
        EXPECT_EQ(f.index(d)(nullptr, ix.data(), 3), qrxsErrNullPtr);
        EXPECT_EQ(f.index(d)(x.data(), nullptr, 3), qrxsErrNullPtr);
        EXPECT_EQ(f.index(d)(nullptr, nullptr, -1), qrxsErrNullPtr);
        EXPECT_EQ(f.index(d)(x.data(), nullptr, 0), qrxsErrNullPtr);
        EXPECT_EQ(f.index(d)(x.data(), ix.data(), 0), qrxsErrSize);
        EXPECT_EQ(f.index(d)(x.data(), ix.data(), INT32_MIN), qrxsErrSize);
        EXPECT_TRUE(same_bits(x, before));
        EXPECT_EQ(ix, std::vector<int>(3, -7));
        // One element: untouched, index 0.
        EXPECT_EQ(f.sort(d)(x.data(), 1), qrxsSuccess);
        EXPECT_EQ(f.index(d)(x.data(), ix.data(), 1), qrxsSuccess);
        EXPECT_TRUE(same_bits(x, before));
        // Just the first index is written; the other two keep their -7 because the length passed
        // was 1.
        EXPECT_EQ(ix, (std::vector<int>{0, -7, -7}));
    }
}

// Element for element (bit patterns) and index for index as the model, and the values of
// std::sort, on random keys with and without many equal keys.
TYPED_TEST(CompareSort, ExactOrderOfTheModelAndValuesOfStdSort) {
    using T = TypeParam;
    const auto f = forms<T>();
    std::vector<std::size_t> lens;
    // The model switches from selection to partitioning above 9 elements, so these lengths cover
    // both steps and the first levels of recursion.
    for (std::size_t n = 2; n <= 70; ++n) lens.push_back(n);
    for (std::size_t n : {100, 127, 128, 129, 1000, 4099}) lens.push_back(n);
    for (bool d : {false, true}) {
        for (int mode : {0, 1}) {
            for (std::size_t n : lens) {
                SCOPED_TRACE(std::string(f.tag) + (d ? " descend" : " ascend") + " mode " +
                             std::to_string(mode) + " len " + std::to_string(n));
                // The seed is built from length, mode and direction, so each combination has its
                // own keys and a failure can be repeated.
                const auto input = random_keys<T>(n, mode, 1000 * n + 10 * mode + d);
                const auto expected_values = std_sorted(input, d);

                auto x = input;
                ASSERT_EQ(f.sort(d)(x.data(), int(n)), qrxsSuccess);
                // Values are compared before bit patterns: a failure here means a wrong sort,
                // while a failure against the model alone means that equal keys such as -0.0 and
                // +0.0 came out in another order.
                ASSERT_TRUE(same_values(x, expected_values));
                auto model = input;
                std::vector<int> model_ix;
                // 8u from 128 elements is sorted by counting: values only.
                if (!(sizeof(T) == 1 && n >= 128)) {
                    // The false flag picks the tie rule of the plain sort: among equal extremes
                    // the selection step takes the first. The indexes the model also produces are
                    // not used here.
                    QuicksortModel<T>(d, false).sort(model, model_ix);
                    ASSERT_TRUE(same_bits(x, model));
                }

                auto xi = input;
                std::vector<int> ix(n, -1);
                ASSERT_EQ(f.index(d)(xi.data(), ix.data(), int(n)), qrxsSuccess);
                model = input;
                // The true flag makes selection take the last of equal extremes, so the element
                // order can differ from the plain sort's and the model has to run again. Bytes are
                // compared here at 128 elements and beyond too.
                QuicksortModel<T>(d, true).sort(model, model_ix);
                ASSERT_TRUE(same_bits(xi, model));
                ASSERT_EQ(ix, model_ix);
                // ix[k] is the position in the input from which output element k came. Comparing
                // bits also ties each zero to the index of a zero with the same sign.
                for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(bits(xi[k]), bits(input[ix[k]]));
            }
        }
    }
}

// Long vectors: many equal keys, keys sharing their high bytes, floats without zeros (which the
// in-place sorts may finish by digits) and with them, all against std::sort.
TYPED_TEST(CompareSort, LongVectorsMatchStdSort) {
    using T = TypeParam;
    const auto f = forms<T>();
    const int n = 150001;
    for (int mode : {0, 1, 2, 3}) {
        // Modes 0 and 2 start from full-range keys, modes 1 and 3 from keys with few distinct
        // values.
        auto in = random_keys<T>(n, mode % 2, 900 + mode);
        if (mode == 2) {  // every key near the first: only the low bytes differ
            // The base is copied first because the loop overwrites in[0] in its first pass. The
            // offsets run from 0 to 60, so at most 61 distinct keys result.
            const T first = in[0];
            for (auto& v : in) v = T(first + T(int(bits(v) % 61)));
        }
        if (mode == 3) {  // few values, no zero
            // The comparison with zero matches -0.0 as well, so both zeros go. The generator's
            // few-values mode does not produce 7, so the replacement forms a value of its own.
            for (auto& v : in)
                if (v == T(0)) v = T(7);
        }
        for (bool d : {false, true}) {
            SCOPED_TRACE(std::string(f.tag) + " mode " + std::to_string(mode) + (d ? " descend" : " ascend"));
            auto x = in;
            ASSERT_EQ(f.sort(d)(x.data(), n), qrxsSuccess);
            const auto want = std_sorted(in, d);
            ASSERT_TRUE(same_values(x, want));
            // Floats of mode 1 hold both zeros, which std::sort treats as equal and may leave in
            // any order, so their bit patterns are not compared.
            if (mode != 1 || !std::is_floating_point_v<T>) {
                ASSERT_TRUE(same_bits(x, want));
            }
        }
    }
}

TEST(CompareSortCases, SignedZerosTwoElements) {
    for (bool d : {false, true}) {
        // Returns the sorted pair, so that the signs of the zeros can be checked by bit pattern.
        // The direction comes from the enclosing loop, and for equal keys both directions must
        // give the same result.
        auto run32 = [&](float a, float b) {
            std::vector<float> x = {a, b};
            EXPECT_EQ((d ? qrxsSortDescend_32f_I : qrxsSortAscend_32f_I)(x.data(), 2), qrxsSuccess);
            return x;
        };
        auto run64 = [&](double a, double b) {
            std::vector<double> x = {a, b};
            EXPECT_EQ((d ? qrxsSortDescend_64f_I : qrxsSortAscend_64f_I)(x.data(), 2), qrxsSuccess);
            return x;
        };
        // The selection step moves the first of two equal elements to the end.
        EXPECT_TRUE(same_bits(run32(0.0f, -0.0f), {-0.0f, 0.0f}));
        EXPECT_TRUE(same_bits(run32(-0.0f, 0.0f), {0.0f, -0.0f}));
        EXPECT_TRUE(same_bits(run64(0.0, -0.0), {-0.0, 0.0}));
        EXPECT_TRUE(same_bits(run64(-0.0, 0.0), {0.0, -0.0}));
        // The index sort leaves both pairs as they are.
        for (float a : {0.0f, -0.0f}) {
            // Negating a zero flips its sign, so the two values of a give the pairs (+0, -0) and
            // (-0, +0).
            std::vector<float> x = {a, -a};
            std::vector<int> ix(2);
            EXPECT_EQ((d ? qrxsSortIndexDescend_32f_I : qrxsSortIndexAscend_32f_I)(x.data(), ix.data(), 2),
                      qrxsSuccess);
            EXPECT_TRUE(same_bits(x, {a, -a}));
            // The index sort's selection takes the last of equal elements, here the one already at
            // the end, so it is swapped with itself and nothing moves.
            EXPECT_EQ(ix, (std::vector<int>{0, 1}));
            std::vector<double> y = {double(a), -double(a)};
            EXPECT_EQ((d ? qrxsSortIndexDescend_64f_I : qrxsSortIndexAscend_64f_I)(y.data(), ix.data(), 2),
                      qrxsSuccess);
            EXPECT_TRUE(same_bits(y, {double(a), -double(a)}));
            EXPECT_EQ(ix, (std::vector<int>{0, 1}));
        }
    }
}

TEST(CompareSortCases, IntegerExtremesAndEqualKeyIndexes) {
    // The difference of these two keys is 65535, which does not fit 16 signed bits, so a
    // comparison by 16-bit subtraction would order them wrongly.
    std::vector<qrxs16s> s = {-32768, 32767};
    EXPECT_EQ(qrxsSortDescend_16s_I(s.data(), 2), qrxsSuccess);
    EXPECT_EQ(s, (std::vector<qrxs16s>{32767, -32768}));
    // Twelve keys are enough to need a partition. As a signed value 65535 would be -1 and come
    // first, so the expected result also proves the comparison unsigned.
    std::vector<qrxs16u> u = {65535, 0, 7, 65535, 1, 2, 3, 4, 5, 6, 9, 8};
    EXPECT_EQ(qrxsSortAscend_16u_I(u.data(), int(u.size())), qrxsSuccess);
    EXPECT_EQ(u, (std::vector<qrxs16u>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 65535, 65535}));

    std::vector<qrxs16s> t = {2, 1, 1};
    std::vector<int> ix(3);
    EXPECT_EQ(qrxsSortIndexAscend_16s_I(t.data(), ix.data(), 3), qrxsSuccess);
    EXPECT_EQ(t, (std::vector<qrxs16s>{1, 1, 2}));
    // Selection swaps the 2 at position 0 with the last element, giving indexes 2, 1, 0. The two
    // equal keys then stay in place, so their original order ends up reversed: the index sort is
    // not stable.
    EXPECT_EQ(ix, (std::vector<int>{2, 1, 0}));

    // Equal keys at any length: unchanged, identity permutation (one partition from 10 on).
    for (int n : {2, 9, 10, 11, 300}) {
        // The zeros are equal as numbers but differ in sign at every third position, so moved
        // elements can show in the bit patterns.
        std::vector<qrxs32f> e(n, -0.0f);
        for (int k = 0; k < n; k += 3) e[k] = 0.0f;
        const auto in = e;
        std::vector<int> id(n);
        for (bool d : {false, true}) {
            // With 10 equal keys the model's upward scan runs from 1 to 9 without a swap, then its
            // lower bound falls back to 0. Both remaining parts have one element, so no selection
            // step follows.
            EXPECT_EQ((d ? qrxsSortIndexDescend_32f_I : qrxsSortIndexAscend_32f_I)(e.data(), id.data(), n),
                      qrxsSuccess);
            EXPECT_TRUE(same_bits(e, in)) << n;
            for (int k = 0; k < n; ++k) ASSERT_EQ(id[k], k) << n;
        }
    }
}

TEST(CompareSortCases, ByteCountingAndQuicksortAgree) {
    for (bool d : {false, true}) {
        for (int n : {127, 128, 129, 5000}) {
            // Odd lengths get few distinct keys and even lengths the full byte range, so each side
            // of the switch at 128 is tried with a different kind of data.
            const auto in = random_keys<qrxs8u>(n, n % 2, n);
            auto x = in;
            ASSERT_EQ((d ? qrxsSortDescend_8u_I : qrxsSortAscend_8u_I)(x.data(), n), qrxsSuccess);
            EXPECT_EQ(x, std_sorted(in, d)) << n;
            auto y = in;
            std::vector<int> ix(n);
            // The index sort does not switch to counting at 128, so its keys are an independent
            // result to compare the counted ones with.
            ASSERT_EQ((d ? qrxsSortIndexDescend_8u_I : qrxsSortIndexAscend_8u_I)(y.data(), ix.data(), n),
                      qrxsSuccess);
            EXPECT_EQ(y, x) << n;
        }
    }
}

// With NaNs the call ends and leaves a permutation of the input (and the matching indexes).
TYPED_TEST(CompareSort, NaNLeavesAPermutation) {
    using T = TypeParam;
    // For the integer key types the body is discarded and the test passes without checking
    // anything, as they have no NaN.
    if constexpr (std::is_floating_point_v<T>) {
        const auto f = forms<T>();
        const T qnan = std::numeric_limits<T>::quiet_NaN();
        for (bool d : {false, true}) {
            for (int n : {2, 3, 10, 11, 17, 64, 1000, 20000}) {
                // The density is the chance in percent that a key is replaced, so the short
                // vectors may hold no NaN at all.
                for (int density : {1, 3, 50}) {
                    auto in = random_keys<T>(n, n % 2, n + density);
                    std::mt19937 rng(n * density);
                    // The sign of each NaN is random too, which gives two bit patterns that must
                    // both survive the sort.
                    for (auto& v : in)
                        if (int(rng() % 100) < density) v = (rng() & 1) ? -qnan : qnan;
                    auto x = in;
                    ASSERT_EQ(f.sort(d)(x.data(), n), qrxsSuccess);
                    auto a = in, b = x;
                    // Ordering by bit pattern is total even with NaNs, unlike <. Input and output
                    // sorted this way are identical exactly when they hold the same elements, the
                    // same number of times.
                    auto by_bits = [](T p, T q) { return bits(p) < bits(q); };
                    std::sort(a.begin(), a.end(), by_bits);
                    std::sort(b.begin(), b.end(), by_bits);
                    ASSERT_TRUE(same_bits(a, b)) << n;

                    auto xi = in;
                    std::vector<int> ix(n);
                    ASSERT_EQ(f.index(d)(xi.data(), ix.data(), n), qrxsSuccess);
                    // Sorted, the indexes must read 0 to n - 1, which rules out repeated or
                    // out-of-range ones. Checking this first also keeps the reads of in[ix[k]]
                    // below within bounds.
                    std::vector<int> perm = ix;
                    std::sort(perm.begin(), perm.end());
                    for (int k = 0; k < n; ++k) ASSERT_EQ(perm[k], k);
                    for (int k = 0; k < n; ++k) ASSERT_EQ(bits(xi[k]), bits(in[ix[k]]));
                }
            }
        }
    }
}

// Vectors ending right before a no-access page or starting right after one, at several
// misalignments.
TYPED_TEST(CompareSort, GuardedVectors) {
    using T = TypeParam;
    const auto f = forms<T>();
    for (Guard g : {Guard::After, Guard::Before}) {
        for (std::size_t slack : {0u, 1u, 3u}) {
            for (std::size_t n = 1; n <= 40; ++n) {
                // Few distinct values mean many ties, and for floats both zeros, so the plain
                // sort's result is compared by value below.
                const auto in = random_keys<T>(n, 1, n + slack);
                for (bool d : {false, true}) {
                    Guarded<T> x(n, g, slack);
                    Guarded<int> ix(n, g, slack);
                    for (std::size_t k = 0; k < n; ++k) x.set(k, in[k]);
                    ASSERT_EQ(f.sort(d)(x.data(), int(n)), qrxsSuccess);
                    const auto want = std_sorted(in, d);
                    for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(x.get(k), want[k]);
                    // The input is loaded again because the first call left x sorted, and the
                    // indexes must refer to positions in the original order.
                    for (std::size_t k = 0; k < n; ++k) x.set(k, in[k]);
                    ASSERT_EQ(f.index(d)(x.data(), ix.data(), int(n)), qrxsSuccess);
                    for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(bits(x.get(k)), bits(in[ix.get(k)]));
                    // Checked after both sorts, so a stray write by either of them next to the
                    // keys is caught.
                    EXPECT_TRUE(x.slack_intact());
                    EXPECT_TRUE(ix.slack_intact());
                }
            }
        }
    }
}

}  // namespace
