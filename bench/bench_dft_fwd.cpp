// Forward mixed-radix DFT kernels through the chain runner of the tests. Single passes: a
// twiddled pass of each radix on one block of count 64 or 1024, beside a radix-4 pass of the
// same count as the yardstick ("twpass.../radix4"), in complex values per second. Whole
// transforms: the chain of passes against FFTW (FFTW_MEASURE, out of place).
// Benchmark names are "case/implementation/argument"; bench/run pairs them into a table.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "bench_dft_spec.h"
#include "transforms/dft_fwd_chain.h"

namespace {

using bench_support::points;
using dft_chain::Chain;
using dft_chain::Plan;

template <class T> std::vector<T> random_raw(size_t n) {
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<T> v(n);
    for (auto& x : v) x = T(d(gen));
    return v;
}

// One twiddled pass of radix r and count c on one block, from a fixed input into a second
// buffer, so that repeated runs see the same values.
template <class T> void twiddled_pass(benchmark::State& s, int r, int c) {
    const Chain<T> chain(Plan{{r}, c});  // record 0 of radix r and count c; only its pass is run
    const size_t n = size_t(r) * c;
    const auto in = random_raw<T>(2 * n);
    std::vector<T> out(2 * n);
    for (auto _ : s) {
        chain.twiddled(0, in.data(), out.data(), 1);
        benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(int64_t(s.iterations()) * int64_t(n));
}

const Plan kTransforms[] = {
    {{5, 3}, 4}, {{3, 3, 5}, 7}, {{5, 5, 5}, 8}, {{4, 4, 4, 4}, 16}, {{7, 11, 13}, 6}, {{3, 5, 7, 11, 13}, 4},
};

template <class T> void transform_qrxs(benchmark::State& s, const Plan& p) {
    const Chain<T> chain(p);
    const size_t n = size_t(p.n());
    const auto src = random_raw<T>(2 * n);
    std::vector<T> dst(2 * n);
    for (auto _ : s) {
        chain.run_interleaved(src.data(), dst.data());
        benchmark::ClobberMemory();
    }
    points(s, int(n));
}

#ifdef QRXS_BENCH_FFTW
void transform_fftwf(benchmark::State& s, const Plan& p) {
    const int n = p.n();
    auto* in = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
    auto* out = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
    fftwf_plan plan = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
    const auto src = random_raw<float>(2 * size_t(n));
    for (int i = 0; i < n; ++i) in[i][0] = src[2 * i], in[i][1] = src[2 * i + 1];
    for (auto _ : s) {
        fftwf_execute(plan);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
    points(s, n);
}
void transform_fftw(benchmark::State& s, const Plan& p) {
    const int n = p.n();
    auto* in = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n));
    auto* out = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n));
    fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
    const auto src = random_raw<double>(2 * size_t(n));
    for (int i = 0; i < n; ++i) in[i][0] = src[2 * i], in[i][1] = src[2 * i + 1];
    for (auto _ : s) {
        fftw_execute(plan);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
    points(s, n);
}
#endif

const int registered = [] {
    for (int c : {64, 1024})
        for (int r : {3, 4, 5, 7, 11, 13}) {
            const std::string tag = "r" + std::to_string(r) + "/";
            benchmark::RegisterBenchmark(("twpass32f_" + tag + "qrxs/" + std::to_string(c)).c_str(),
                                         [r, c](benchmark::State& s) { twiddled_pass<float>(s, r, c); });
            benchmark::RegisterBenchmark(("twpass32f_" + tag + "radix4/" + std::to_string(c)).c_str(),
                                         [c](benchmark::State& s) { twiddled_pass<float>(s, 4, c); });
            benchmark::RegisterBenchmark(("twpass64f_" + tag + "qrxs/" + std::to_string(c)).c_str(),
                                         [r, c](benchmark::State& s) { twiddled_pass<double>(s, r, c); });
            benchmark::RegisterBenchmark(("twpass64f_" + tag + "radix4/" + std::to_string(c)).c_str(),
                                         [c](benchmark::State& s) { twiddled_pass<double>(s, 4, c); });
        }
    for (const Plan& p : kTransforms) {
        const std::string n = std::to_string(p.n());
        benchmark::RegisterBenchmark(("dft32fc/qrxs/" + n).c_str(), [p](benchmark::State& s) { transform_qrxs<float>(s, p); });
        benchmark::RegisterBenchmark(("dft64fc/qrxs/" + n).c_str(), [p](benchmark::State& s) { transform_qrxs<double>(s, p); });
#ifdef QRXS_BENCH_FFTW
        benchmark::RegisterBenchmark(("dft32fc/fftw/" + n).c_str(), [p](benchmark::State& s) { transform_fftwf(s, p); });
        benchmark::RegisterBenchmark(("dft64fc/fftw/" + n).c_str(), [p](benchmark::State& s) { transform_fftw(s, p); });
#endif
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
