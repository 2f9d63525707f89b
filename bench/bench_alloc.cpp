// Allocation and release of a vector: qrxsMalloc_8u / qrxsFree against posix_memalign / free.
// Benchmark names are "case/implementation/argument"; bench/run pairs them into a table.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "qrxs.h"

namespace {

void alloc_qrxs(benchmark::State& state) {
    const int bytes = int(state.range(0));
    for (auto _ : state) {
        qrxs8u* p = qrxsMalloc_8u(bytes);
        benchmark::DoNotOptimize(p);
        qrxsFree(p);
    }
    state.SetItemsProcessed(state.iterations());
}

void alloc_posix_memalign(benchmark::State& state) {
    const size_t bytes = size_t(state.range(0));
    for (auto _ : state) {
        void* p = nullptr;
        if (posix_memalign(&p, 64, bytes) != 0) state.SkipWithError("allocation failed");
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
    state.SetItemsProcessed(state.iterations());
}

#define SIZES RangeMultiplier(16)->Range(64, 16 << 20)
BENCHMARK(alloc_qrxs)->Name("alloc/qrxs")->SIZES;
BENCHMARK(alloc_posix_memalign)->Name("alloc/posix_memalign")->SIZES;

}  // namespace

BENCHMARK_MAIN();
