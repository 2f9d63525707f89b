// The comparison sort's work bound. The kernel is run with an order that counts comparisons, and
// against an adversary in McIlroy's manner that decides each comparison so as to defeat the
// pivot choice; the input it leaves behind is then sorted by the exported functions.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <numeric>

#include "qrxs.h"
#include "sort/compare_sort.h"
#include "sort_test_util.h"

namespace {

using qrxs::sort::QuickSort;
using qrxs::sort::quicksort_work_budget;

uint64_t g_comparisons = 0;

template <class T>
struct CountingOrder {
    static bool before(T a, T b) {
        ++g_comparisons;
        return a < b;
    }
    static bool equal(T a, T b) {
        ++g_comparisons;
        return a == b;
    }
};

// McIlroy's adversary: every item starts as "gas" (not yet valued); when two gas items meet, one
// is frozen to the next solid value, preferring the item last seen as a pivot candidate. Gas
// compares above every solid, so the items the sort keeps comparing are frozen in the order
// that hurts it most.
struct Adversary {
    std::vector<int32_t> val;
    int32_t gas = 0, solid = 0, candidate = 0;
    explicit Adversary(int32_t n) : val(n, n), gas(n) {}
    int compare(int32_t x, int32_t y) {
        ++g_comparisons;
        if (val[x] == gas && val[y] == gas) val[x == candidate ? x : y] = solid++;
        if (val[x] == gas) candidate = x;
        else if (val[y] == gas) candidate = y;
        return val[x] < val[y] ? -1 : val[x] > val[y] ? 1 : 0;
    }
};
Adversary* g_adversary = nullptr;

struct AdversaryOrder {
    static bool before(int32_t a, int32_t b) { return g_adversary->compare(a, b) < 0; }
    static bool equal(int32_t a, int32_t b) { return g_adversary->compare(a, b) == 0; }
};

// Runs the integer kernel against the adversary and returns the keys it forced: the input on
// which the kernel makes exactly the comparisons it made here.
template <bool kFloat = false>
std::vector<int32_t> adversarial_input(int32_t n, int64_t budget, uint64_t* comparisons, int* heapsorted) {
    Adversary adv(n);
    g_adversary = &adv;
    std::vector<int32_t> items(n);
    std::iota(items.begin(), items.end(), 0);
    g_comparisons = 0;
    QuickSort<int32_t, AdversaryOrder, kFloat, false, false> qs(items.data(), nullptr);
    *heapsorted = qs.run(n, budget);
    *comparisons = g_comparisons;
    g_adversary = nullptr;
    return adv.val;
}

template <class T>
uint64_t count_comparisons(std::vector<T> x, int* heapsorted) {
    g_comparisons = 0;
    constexpr bool kFloat = std::is_floating_point_v<T>;
    QuickSort<T, CountingOrder<T>, kFloat, false, false> qs(x.data(), nullptr);
    *heapsorted = qs.run(int32_t(x.size()), quicksort_work_budget(int32_t(x.size())));
    EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
    return g_comparisons;
}

// Without the work budget the adversary makes the quicksort quadratic: this is the input the
// bound is there for.
TEST(CompareSortWork, AdversaryIsQuadraticWithoutTheBound) {
    const int32_t n = 4000;
    uint64_t comparisons = 0;
    int heapsorted = 0;
    adversarial_input(n, INT64_MAX, &comparisons, &heapsorted);
    EXPECT_EQ(heapsorted, 0);
    EXPECT_GT(comparisons, uint64_t(n) * n / 8);
}

// Ordinary inputs of a million keys never spend the budget (so their result is the plain
// quicksort's, element for element), and their work is that of random keys within a small
// factor; the adversary's input spends it and costs a small multiple of random keys too.
TEST(CompareSortWork, MillionKeysStayWithinASmallMultipleOfRandom) {
    const int32_t n = 1000000;
    int heapsorted = 0;
    std::vector<float> random = sorttest::random_keys<float>(n, 0, 77);
    const uint64_t base = count_comparisons(random, &heapsorted);
    EXPECT_EQ(heapsorted, 0);

    std::vector<float> sorted = random;
    std::sort(sorted.begin(), sorted.end());
    std::vector<float> reversed(sorted.rbegin(), sorted.rend());
    std::vector<float> equal(n, 1.5f);
    std::vector<float> organ(n);
    for (int32_t i = 0; i < n; ++i) organ[i] = float(std::min(i, n - 1 - i));
    std::vector<float> saw(n);
    for (int32_t i = 0; i < n; ++i) saw[i] = float(i % 1000);
    const std::pair<const char*, const std::vector<float>*> inputs[] = {
        {"sorted", &sorted}, {"reversed", &reversed}, {"equal", &equal}, {"organ pipe", &organ}, {"sawtooth", &saw}};
    for (auto& [name, v] : inputs) {
        const uint64_t c = count_comparisons(*v, &heapsorted);
        EXPECT_EQ(heapsorted, 0) << name;
        EXPECT_LT(c, 5 * base) << name;
    }

    uint64_t adv_comparisons = 0;
    const auto adversarial = adversarial_input(n, quicksort_work_budget(n), &adv_comparisons, &heapsorted);
    EXPECT_GT(heapsorted, 0);
    const uint64_t c = count_comparisons(adversarial, &heapsorted);
    EXPECT_GT(heapsorted, 0);
    EXPECT_EQ(c, adv_comparisons);
    EXPECT_LT(c, 12 * base);

    // The exported sorts finish it correctly, in both directions and with indexes.
    auto want = adversarial;
    std::sort(want.begin(), want.end());
    auto x = adversarial;
    ASSERT_EQ(qrxsSortAscend_32s_I(x.data(), n), qrxsSuccess);
    EXPECT_EQ(x, want);
    x = adversarial;
    std::vector<int> ix(n);
    ASSERT_EQ(qrxsSortIndexAscend_32s_I(x.data(), ix.data(), n), qrxsSuccess);
    EXPECT_EQ(x, want);
    for (int32_t k = 0; k < n; ++k) ASSERT_EQ(x[k], adversarial[ix[k]]);
    std::vector<float> xf(adversarial.begin(), adversarial.end());
    ASSERT_EQ(qrxsSortDescend_32f_I(xf.data(), n), qrxsSuccess);
    for (int32_t k = 0; k < n; ++k) ASSERT_EQ(xf[k], float(want[n - 1 - k]));
}

// The floating pivot network has an adversary of its own.
TEST(CompareSortWork, FloatingAdversary) {
    const int32_t n = 1000000;
    int heapsorted = 0;
    const uint64_t base = count_comparisons(sorttest::random_keys<float>(n, 0, 78), &heapsorted);
    uint64_t adv_comparisons = 0;
    const auto adversarial = adversarial_input<true>(n, quicksort_work_budget(n), &adv_comparisons, &heapsorted);
    EXPECT_GT(heapsorted, 0);
    const std::vector<float> keys(adversarial.begin(), adversarial.end());
    const uint64_t c = count_comparisons(keys, &heapsorted);
    EXPECT_GT(heapsorted, 0);
    EXPECT_LT(c, 12 * base);
    auto x = keys;
    ASSERT_EQ(qrxsSortAscend_32f_I(x.data(), n), qrxsSuccess);
    auto want = keys;
    std::sort(want.begin(), want.end());
    EXPECT_TRUE(sorttest::same_bits(x, want));
}

}  // namespace
