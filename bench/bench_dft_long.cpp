// General-length complex DFT at mid and long lengths, both directions, against FFTW
// (FFTW_MEASURE, out of place, same buffers): lengths whose passes are radix 2/4 with 3, 5 and 7,
// 1210 (a radix-2 first pass before 5 and 11),
// and the depth-first (blocked) plan of 59136; the split kinds at 10000 (FFTW's split-array
// plans as the peer).
//   taskset -c 9 build/release/bench/bench_dft_long --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Names are "case/implementation/N"; throughput is in points per second.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_dft_spec.h"

namespace {

using bench_support::fftw_interleaved;
using bench_support::fftw_split;
using bench_support::qrxs_interleaved;
using bench_support::qrxs_split;

// Registers every case while static objects are initialised, so the list is complete before
// BENCHMARK_MAIN runs it. A registered lambda carries just its length; the runners in
// bench_dft_spec.h build the spec or plan and the buffers ahead of their timed loop. Interleaved
// cases cover the whole length table, split cases one length. That makes 10 * 4 + 4 = 44 library
// cases, and 88 in total with the FFTW peers compiled in.
const int kLengths[] = {500, 1000, 1156, 1210, 2016, 2187, 2401, 3125, 10000, 59136};

// The constant exists for its initialiser: a lambda called at once lets the loop run at namespace
// scope, and the 0 it returns carries no result.
const int registered = [] {
    for (int n : kLengths) {
        const std::string a = "/" + std::to_string(n);
        // n is captured by value because the body runs from main, after this loop variable is
        // gone; a reference capture would dangle.
        benchmark::RegisterBenchmark(("fwd32fc/qrxs" + a).c_str(), [n](benchmark::State& s) {
            qrxs_interleaved<qrxs32fc, float>(s, n, qrxsDFTGetSize_C_32fc, qrxsDFTInit_C_32fc, qrxsDFTFwd_CToC_32fc);
        });
        benchmark::RegisterBenchmark(("inv32fc/qrxs" + a).c_str(), [n](benchmark::State& s) {
            qrxs_interleaved<qrxs32fc, float>(s, n, qrxsDFTGetSize_C_32fc, qrxsDFTInit_C_32fc, qrxsDFTInv_CToC_32fc);
        });
        benchmark::RegisterBenchmark(("fwd64fc/qrxs" + a).c_str(), [n](benchmark::State& s) {
            qrxs_interleaved<qrxs64fc, double>(s, n, qrxsDFTGetSize_C_64fc, qrxsDFTInit_C_64fc, qrxsDFTFwd_CToC_64fc);
        });
        benchmark::RegisterBenchmark(("inv64fc/qrxs" + a).c_str(), [n](benchmark::State& s) {
            qrxs_interleaved<qrxs64fc, double>(s, n, qrxsDFTGetSize_C_64fc, qrxsDFTInit_C_64fc, qrxsDFTInv_CToC_64fc);
        });
#ifdef QRXS_BENCH_FFTW
        // QRXS_BENCH_FFTW needs both the float and the double FFTW library. With either one
        // missing, the library cases are still registered, but without a peer.
        benchmark::RegisterBenchmark(("fwd32fc/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_interleaved<float>(s, n, FFTW_FORWARD); });
        benchmark::RegisterBenchmark(("inv32fc/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_interleaved<float>(s, n, FFTW_BACKWARD); });
        benchmark::RegisterBenchmark(("fwd64fc/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_interleaved<double>(s, n, FFTW_FORWARD); });
        benchmark::RegisterBenchmark(("inv64fc/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_interleaved<double>(s, n, FFTW_BACKWARD); });
#endif
    }
    const std::string a = "/10000";
    const int n = 10000;
    // The split functions take separate real and imaginary arrays, so the runner needs just the
    // scalar type, where the interleaved one also needs the complex type for its casts.
    benchmark::RegisterBenchmark(("fwd32f/qrxs" + a).c_str(), [n](benchmark::State& s) {
        qrxs_split<float>(s, n, qrxsDFTGetSize_C_32f, qrxsDFTInit_C_32f, qrxsDFTFwd_CToC_32f);
    });
    benchmark::RegisterBenchmark(("inv32f/qrxs" + a).c_str(), [n](benchmark::State& s) {
        qrxs_split<float>(s, n, qrxsDFTGetSize_C_32f, qrxsDFTInit_C_32f, qrxsDFTInv_CToC_32f);
    });
    benchmark::RegisterBenchmark(("fwd64f/qrxs" + a).c_str(), [n](benchmark::State& s) {
        qrxs_split<double>(s, n, qrxsDFTGetSize_C_64f, qrxsDFTInit_C_64f, qrxsDFTFwd_CToC_64f);
    });
    benchmark::RegisterBenchmark(("inv64f/qrxs" + a).c_str(), [n](benchmark::State& s) {
        qrxs_split<double>(s, n, qrxsDFTGetSize_C_64f, qrxsDFTInit_C_64f, qrxsDFTInv_CToC_64f);
    });
#ifdef QRXS_BENCH_FFTW
    benchmark::RegisterBenchmark(("fwd32f/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_split<float>(s, n, FFTW_FORWARD); });
    // The sign reaches the split plan through argument order alone: for FFTW_BACKWARD the
    // imaginary arrays are passed in the real positions, for input and output alike.
    benchmark::RegisterBenchmark(("inv32f/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_split<float>(s, n, FFTW_BACKWARD); });
    benchmark::RegisterBenchmark(("fwd64f/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_split<double>(s, n, FFTW_FORWARD); });
    benchmark::RegisterBenchmark(("inv64f/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_split<double>(s, n, FFTW_BACKWARD); });
#endif
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
