// Sorting against std::sort and Highway's vqsort (held to its AVX2 target, the library's own
// instruction set), on random keys from 1 Ki to 16 Mi:
//   Sort32f       qrxsSortAscend_32f_I        std::sort, vqsort
//   Sort16s       qrxsSortAscend_16s_I        std::sort, vqsort
//   Radix32f      qrxsSortRadixAscend_32f_I   std::sort, vqsort
//   RadixIndex32f qrxsSortRadixIndexAscend_32f  std::stable_sort of indexes by key, vqsort of
//                 (order key, index) pairs packed in 64 bits
// and the comparison sort on structured and adversarial inputs of 1 Mi keys beside random ones
// (Shape/qrxs/<shape> against Shape/random/<shape>: the ratio is the shape's cost relative to
// random keys). Every iteration copies the unsorted keys first; that copy is timed alike for all.
// Benchmark names are "case/implementation/argument"; bench/run pairs them into a table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "qrxs.h"
#include "sort/compare_sort.h"

#if defined(QRXS_HAVE_HWY) && defined(QRXS_HAVE_HWY_CONTRIB)
#include <hwy/contrib/sort/vqsort.h>
#include <hwy/targets.h>
#define QRXS_BENCH_VQSORT 1
#endif

namespace {

template <class T>
std::vector<T> random_keys(std::size_t n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<T> v(n);
    for (auto& x : v) {
        if constexpr (std::is_floating_point_v<T>) x = T(std::uniform_real_distribution<double>(-1e6, 1e6)(rng));
        else x = T(rng());
    }
    return v;
}

#ifdef QRXS_BENCH_VQSORT
const hwy::Sorter& sorter() {
    static const hwy::Sorter* s = [] {
        hwy::DisableTargets(HWY_AVX3 | HWY_AVX3_DL);
        return new hwy::Sorter();
    }();
    return *s;
}
#endif

enum class Impl { Qrxs, Std, Vqsort };

template <class T>
void sort_bench(benchmark::State& state, Impl impl, qrxsStatus (*ours)(T*, int)) {
    const std::size_t n = std::size_t(state.range(0));
    const auto in = random_keys<T>(n, 42);
    std::vector<T> x(n);
    for (auto _ : state) {
        std::memcpy(x.data(), in.data(), n * sizeof(T));
        if (impl == Impl::Qrxs) ours(x.data(), int(n));
        else if (impl == Impl::Std) std::sort(x.begin(), x.end());
#ifdef QRXS_BENCH_VQSORT
        else sorter()(x.data(), n, hwy::SortAscending());
#endif
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}

void radix_bench(benchmark::State& state, Impl impl) {
    const std::size_t n = std::size_t(state.range(0));
    const auto in = random_keys<float>(n, 43);
    std::vector<float> x(n);
    int size = 0;
    qrxsSortRadixGetBufferSize(int(n), qrxsType32f, &size);
    std::vector<qrxs8u> buf(std::size_t(size) + 1);
    for (auto _ : state) {
        std::memcpy(x.data(), in.data(), n * sizeof(float));
        if (impl == Impl::Qrxs) qrxsSortRadixAscend_32f_I(x.data(), int(n), buf.data());
        else if (impl == Impl::Std) std::sort(x.begin(), x.end());
#ifdef QRXS_BENCH_VQSORT
        else sorter()(x.data(), n, hwy::SortAscending());
#endif
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}

// The index sorts: ours writes the permutation; std::stable_sort sorts an index array by key;
// vqsort sorts 64-bit words holding the key's ascending order key above the index and the
// indexes are then read out of the low halves.
void radix_index_bench(benchmark::State& state, Impl impl) {
    const std::size_t n = std::size_t(state.range(0));
    const auto in = random_keys<float>(n, 44);
    std::vector<int> ix(n);
    int size = 0;
    qrxsSortRadixIndexGetBufferSize(int(n), qrxsType32f, &size);
    std::vector<qrxs8u> buf(std::size_t(size) + 1);
    std::vector<uint64_t> packed(n);
    for (auto _ : state) {
        if (impl == Impl::Qrxs) {
            qrxsSortRadixIndexAscend_32f(in.data(), 4, ix.data(), int(n), buf.data());
        } else if (impl == Impl::Std) {
            std::iota(ix.begin(), ix.end(), 0);
            std::stable_sort(ix.begin(), ix.end(), [&](int a, int b) { return in[a] < in[b]; });
        } else {
#ifdef QRXS_BENCH_VQSORT
            for (std::size_t i = 0; i < n; ++i) {
                uint32_t b;
                std::memcpy(&b, &in[i], 4);
                b ^= (b >> 31) ? 0xFFFFFFFFu : 0x80000000u;
                packed[i] = (uint64_t(b) << 32) | i;
            }
            sorter()(packed.data(), n, hwy::SortAscending());
            for (std::size_t i = 0; i < n; ++i) ix[i] = int(uint32_t(packed[i]));
#endif
        }
        benchmark::DoNotOptimize(ix.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
}

// ---- Inputs that are hard for a median-of-three quicksort ----

// McIlroy's adversary run against the library's comparison sort: it freezes the keys in the
// order that defeats the pivot choice, and the input it leaves behind makes the sort do the same
// comparisons again.
struct Adversary {
    std::vector<int32_t> val;
    int32_t gas, solid = 0, candidate = 0;
    explicit Adversary(int32_t n) : val(n, n), gas(n) {}
    bool less(int32_t x, int32_t y) {
        if (val[x] == gas && val[y] == gas) val[x == candidate ? x : y] = solid++;
        if (val[x] == gas) candidate = x;
        else if (val[y] == gas) candidate = y;
        return val[x] < val[y];
    }
};
Adversary* g_adversary = nullptr;
struct AdversaryOrder {
    static bool before(int32_t a, int32_t b) { return g_adversary->less(a, b); }
    static bool equal(int32_t a, int32_t b) { return !g_adversary->less(a, b) && !g_adversary->less(b, a); }
};

std::vector<float> shaped_keys(int shape, std::size_t n) {
    std::vector<float> v = random_keys<float>(n, 45);
    switch (shape) {
    case 1: std::sort(v.begin(), v.end()); break;
    case 2: std::sort(v.begin(), v.end(), [](float a, float b) { return a > b; }); break;
    case 3: std::fill(v.begin(), v.end(), 2.5f); break;
    case 4:
        for (std::size_t i = 0; i < n; ++i) v[i] = float(std::min(i, n - 1 - i));
        break;
    case 5: {
        Adversary adv{int32_t(n)};
        g_adversary = &adv;
        std::vector<int32_t> items(n);
        std::iota(items.begin(), items.end(), 0);
        qrxs::sort::QuickSort<int32_t, AdversaryOrder, true, false, false> qs(items.data(), nullptr);
        qs.run(int32_t(n), qrxs::sort::quicksort_work_budget(int32_t(n)));
        g_adversary = nullptr;
        for (std::size_t i = 0; i < n; ++i) v[i] = float(adv.val[i]);
        break;
    }
    default: break;
    }
    return v;
}

// Shape/qrxs/<shape> sorts the shaped keys, Shape/random/<shape> random keys of the same length.
void shape_bench(benchmark::State& state, bool shaped) {
    const int shape = int(state.range(0));
    const std::size_t n = std::size_t(1) << 20;
    static std::vector<float> inputs[6];
    const int which = shaped ? shape : 0;
    if (inputs[which].empty()) inputs[which] = shaped_keys(which, n);
    const auto& in = inputs[which];
    std::vector<float> x(n);
    for (auto _ : state) {
        std::memcpy(x.data(), in.data(), n * sizeof(float));
        qrxsSortAscend_32f_I(x.data(), int(n));
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(n));
    static const char* const kNames[] = {"random", "sorted", "reversed", "equal", "organ pipe", "adversary"};
    state.SetLabel(kNames[shape]);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int64_t n : {int64_t(1) << 10, int64_t(1) << 16, int64_t(1) << 20, int64_t(1) << 24}) b->Arg(n);
    b->UseRealTime();
}

// Registers case/qrxs, case/std and case/vqsort of one benchmark body.
template <class F>
void peers(const char* name, F body) {
    const std::string base(name);
    benchmark::RegisterBenchmark((base + "/qrxs").c_str(), [=](benchmark::State& s) { body(s, Impl::Qrxs); })
        ->Apply(sizes);
    benchmark::RegisterBenchmark((base + "/std").c_str(), [=](benchmark::State& s) { body(s, Impl::Std); })
        ->Apply(sizes);
#ifdef QRXS_BENCH_VQSORT
    benchmark::RegisterBenchmark((base + "/vqsort").c_str(), [=](benchmark::State& s) { body(s, Impl::Vqsort); })
        ->Apply(sizes);
#endif
}

const int registered = [] {
    peers("Sort32f", [](benchmark::State& s, Impl i) { sort_bench<float>(s, i, qrxsSortAscend_32f_I); });
    peers("Sort16s", [](benchmark::State& s, Impl i) { sort_bench<int16_t>(s, i, qrxsSortAscend_16s_I); });
    peers("Radix32f", radix_bench);
    peers("RadixIndex32f", radix_index_bench);
    for (bool shaped : {true, false}) {
        auto* b = benchmark::RegisterBenchmark(shaped ? "Shape/qrxs" : "Shape/random",
                                               [=](benchmark::State& s) { shape_bench(s, shaped); });
        for (int shape = 1; shape <= 5; ++shape) b->Arg(shape);
        b->UseRealTime();
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
