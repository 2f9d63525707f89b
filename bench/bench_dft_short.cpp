// Short general-length complex DFTs (mixed-radix plans of at most 300 points), where the fixed
// cost of a call weighs as much as the arithmetic: forward and inverse, interleaved and split,
// both precisions, out of place without normalisation, against FFTW (FFTW_MEASURE plans of the
// same length and direction on the same 64-byte aligned buffers).
//   taskset -c 14 build/release/bench/bench_dft_short --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// or bench/run bench_dft_short. Names are "case/implementation/N"; throughput in points per second.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_dft_spec.h"

namespace {

using bench_support::fftw_interleaved;
using bench_support::fftw_split;
using bench_support::qrxs_interleaved;
using bench_support::qrxs_split;

const int kLengths[] = {18, 20, 24, 30, 36, 40, 48, 60, 72, 80, 90, 96, 100, 120, 144, 180, 200, 240, 300};

template <class F>
void add(const std::string& name, F f) {
    benchmark::RegisterBenchmark(name.c_str(), f);
}

const int registered = [] {
    for (int n : kLengths) {
        const std::string a = "/" + std::to_string(n);
        add("fwd32fc/qrxs" + a, [n](benchmark::State& s) {
            qrxs_interleaved<qrxs32fc, float>(s, n, qrxsDFTGetSize_C_32fc, qrxsDFTInit_C_32fc, qrxsDFTFwd_CToC_32fc);
        });
        add("inv32fc/qrxs" + a, [n](benchmark::State& s) {
            qrxs_interleaved<qrxs32fc, float>(s, n, qrxsDFTGetSize_C_32fc, qrxsDFTInit_C_32fc, qrxsDFTInv_CToC_32fc);
        });
        add("fwd64fc/qrxs" + a, [n](benchmark::State& s) {
            qrxs_interleaved<qrxs64fc, double>(s, n, qrxsDFTGetSize_C_64fc, qrxsDFTInit_C_64fc, qrxsDFTFwd_CToC_64fc);
        });
        add("inv64fc/qrxs" + a, [n](benchmark::State& s) {
            qrxs_interleaved<qrxs64fc, double>(s, n, qrxsDFTGetSize_C_64fc, qrxsDFTInit_C_64fc, qrxsDFTInv_CToC_64fc);
        });
        add("fwd32f/qrxs" + a, [n](benchmark::State& s) {
            qrxs_split<float>(s, n, qrxsDFTGetSize_C_32f, qrxsDFTInit_C_32f, qrxsDFTFwd_CToC_32f);
        });
        add("inv32f/qrxs" + a, [n](benchmark::State& s) {
            qrxs_split<float>(s, n, qrxsDFTGetSize_C_32f, qrxsDFTInit_C_32f, qrxsDFTInv_CToC_32f);
        });
        add("fwd64f/qrxs" + a, [n](benchmark::State& s) {
            qrxs_split<double>(s, n, qrxsDFTGetSize_C_64f, qrxsDFTInit_C_64f, qrxsDFTFwd_CToC_64f);
        });
        add("inv64f/qrxs" + a, [n](benchmark::State& s) {
            qrxs_split<double>(s, n, qrxsDFTGetSize_C_64f, qrxsDFTInit_C_64f, qrxsDFTInv_CToC_64f);
        });
#ifdef QRXS_HAVE_FFTW3F
        add("fwd32fc/fftw" + a, [n](benchmark::State& s) { fftw_interleaved<float>(s, n, FFTW_FORWARD); });
        add("inv32fc/fftw" + a, [n](benchmark::State& s) { fftw_interleaved<float>(s, n, FFTW_BACKWARD); });
        add("fwd32f/fftw" + a, [n](benchmark::State& s) { fftw_split<float>(s, n, FFTW_FORWARD); });
        add("inv32f/fftw" + a, [n](benchmark::State& s) { fftw_split<float>(s, n, FFTW_BACKWARD); });
#endif
#ifdef QRXS_HAVE_FFTW3
        add("fwd64fc/fftw" + a, [n](benchmark::State& s) { fftw_interleaved<double>(s, n, FFTW_FORWARD); });
        add("inv64fc/fftw" + a, [n](benchmark::State& s) { fftw_interleaved<double>(s, n, FFTW_BACKWARD); });
        add("fwd64f/fftw" + a, [n](benchmark::State& s) { fftw_split<double>(s, n, FFTW_FORWARD); });
        add("inv64f/fftw" + a, [n](benchmark::State& s) { fftw_split<double>(s, n, FFTW_BACKWARD); });
#endif
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
