// General-length complex DFT (forward, out of place, no normalisation) against FFTW with
// FFTW_MEASURE plans of the same length on the same 64-byte-aligned buffers: primes (direct
// plan), mixed-radix lengths with and without generic radices (41, 97) and blocking, powers of two, and
// long primes (chirp-z plan).
//   taskset -c 3 build/release/bench/bench_dft --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// or bench/run bench_dft. Throughput is in points per second.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_dft_spec.h"

namespace {

using bench_support::fftw_interleaved;
using bench_support::fftw_split;
using bench_support::Input;
using bench_support::qrxs_interleaved;
using bench_support::qrxs_split;

const int kLengths[] = {17, 47, 60, 89, 100, 656, 776, 1000, 1001, 1156, 2016, 2050, 2187, 4100, 10000, 59136, 64, 1024, 16384,
                        4099, 10007};  // the last two take the chirp-z plan

// Every buffer holds the fixed pattern.
constexpr Input kIn = Input::pattern;

const int registered = [] {
    for (int n : kLengths) {
        const std::string a = "/" + std::to_string(n);
        benchmark::RegisterBenchmark(("dft32fc/qrxs" + a).c_str(), [n](benchmark::State& s) {
            qrxs_interleaved<qrxs32fc, float>(s, n, qrxsDFTGetSize_C_32fc, qrxsDFTInit_C_32fc, qrxsDFTFwd_CToC_32fc, kIn);
        });
        benchmark::RegisterBenchmark(("dft64fc/qrxs" + a).c_str(), [n](benchmark::State& s) {
            qrxs_interleaved<qrxs64fc, double>(s, n, qrxsDFTGetSize_C_64fc, qrxsDFTInit_C_64fc, qrxsDFTFwd_CToC_64fc, kIn);
        });
        benchmark::RegisterBenchmark(("dft32f/qrxs" + a).c_str(), [n](benchmark::State& s) {
            qrxs_split<float>(s, n, qrxsDFTGetSize_C_32f, qrxsDFTInit_C_32f, qrxsDFTFwd_CToC_32f, kIn);
        });
        benchmark::RegisterBenchmark(("dft64f/qrxs" + a).c_str(), [n](benchmark::State& s) {
            qrxs_split<double>(s, n, qrxsDFTGetSize_C_64f, qrxsDFTInit_C_64f, qrxsDFTFwd_CToC_64f, kIn);
        });
#ifdef QRXS_HAVE_FFTW3F
        benchmark::RegisterBenchmark(("dft32fc/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_interleaved<float>(s, n, FFTW_FORWARD, kIn); });
        benchmark::RegisterBenchmark(("dft32f/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_split<float>(s, n, FFTW_FORWARD, kIn); });
#endif
#ifdef QRXS_HAVE_FFTW3
        benchmark::RegisterBenchmark(("dft64fc/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_interleaved<double>(s, n, FFTW_FORWARD, kIn); });
        benchmark::RegisterBenchmark(("dft64f/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_split<double>(s, n, FFTW_FORWARD, kIn); });
#endif
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
