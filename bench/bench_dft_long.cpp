// General-length complex DFT at mid and long lengths, both directions, against FFTW
// (FFTW_MEASURE, out of place, same buffers): lengths whose passes are radix 2/4 with 3, 5 and 7,
// and the depth-first (blocked) plan of 59136.
//   taskset -c 9 build/release/bench/bench_dft_long --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Names are "case/implementation/N"; throughput is in points per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "qrxs.h"

#if defined(QRXS_HAVE_FFTW3) && defined(QRXS_HAVE_FFTW3F)
#include <fftw3.h>
#define QRXS_BENCH_FFTW 1
#endif

namespace {

using bench_support::Buffer;
using bench_support::fill_random;

const int kLengths[] = {500, 1000, 1156, 2016, 2187, 2401, 3125, 10000, 59136};

struct Spec {
    std::vector<unsigned char> mem, work;
    bool ok = false;
    template <class GetSize, class Init>
    Spec(int n, GetSize gs, Init in) {
        int a, b, c;
        if (gs(n, qrxsNoDivByAny, qrxsAlgHintNone, &a, &b, &c) != qrxsSuccess) return;
        mem.resize(a);
        std::vector<unsigned char> buf(b + 1);
        work.resize(c + 1);
        ok = in(n, qrxsNoDivByAny, qrxsAlgHintNone, mem.data(), buf.data()) == qrxsSuccess;
    }
};

template <class C, class E, class GetSize, class Init, class Run>
void ours(benchmark::State& s, int n, GetSize gs, Init in, Run run) {
    Spec sp(n, gs, in);
    if (!sp.ok) {
        s.SkipWithError("length not supported");
        return;
    }
    Buffer<E> x(2 * n), y(2 * n);
    fill_random(x.p, 2 * n);
    for (auto _ : s) {
        run(reinterpret_cast<const C*>(x.p), reinterpret_cast<C*>(y.p), sp.mem.data(), sp.work.data());
        benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(int64_t(s.iterations()) * n);
}

#ifdef QRXS_BENCH_FFTW
template <class E>
void fftw(benchmark::State& s, int n, int sign) {
    Buffer<E> x(2 * n), y(2 * n);
    if constexpr (sizeof(E) == 4) {
        fftwf_plan p = fftwf_plan_dft_1d(n, reinterpret_cast<fftwf_complex*>(x.p), reinterpret_cast<fftwf_complex*>(y.p),
                                         sign, FFTW_MEASURE);
        fill_random(x.p, 2 * n);  // planning overwrote the input
        for (auto _ : s) {
            fftwf_execute(p);
            benchmark::ClobberMemory();
        }
        fftwf_destroy_plan(p);
    } else {
        fftw_plan p = fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex*>(x.p), reinterpret_cast<fftw_complex*>(y.p), sign,
                                       FFTW_MEASURE);
        fill_random(x.p, 2 * n);
        for (auto _ : s) {
            fftw_execute(p);
            benchmark::ClobberMemory();
        }
        fftw_destroy_plan(p);
    }
    s.SetItemsProcessed(int64_t(s.iterations()) * n);
}
#endif

const int registered = [] {
    for (int n : kLengths) {
        const std::string a = "/" + std::to_string(n);
        benchmark::RegisterBenchmark(("fwd32fc/qrxs" + a).c_str(), [n](benchmark::State& s) {
            ours<qrxs32fc, float>(s, n, qrxsDFTGetSize_C_32fc, qrxsDFTInit_C_32fc, qrxsDFTFwd_CToC_32fc);
        });
        benchmark::RegisterBenchmark(("inv32fc/qrxs" + a).c_str(), [n](benchmark::State& s) {
            ours<qrxs32fc, float>(s, n, qrxsDFTGetSize_C_32fc, qrxsDFTInit_C_32fc, qrxsDFTInv_CToC_32fc);
        });
        benchmark::RegisterBenchmark(("fwd64fc/qrxs" + a).c_str(), [n](benchmark::State& s) {
            ours<qrxs64fc, double>(s, n, qrxsDFTGetSize_C_64fc, qrxsDFTInit_C_64fc, qrxsDFTFwd_CToC_64fc);
        });
        benchmark::RegisterBenchmark(("inv64fc/qrxs" + a).c_str(), [n](benchmark::State& s) {
            ours<qrxs64fc, double>(s, n, qrxsDFTGetSize_C_64fc, qrxsDFTInit_C_64fc, qrxsDFTInv_CToC_64fc);
        });
#ifdef QRXS_BENCH_FFTW
        benchmark::RegisterBenchmark(("fwd32fc/fftw" + a).c_str(), [n](benchmark::State& s) { fftw<float>(s, n, FFTW_FORWARD); });
        benchmark::RegisterBenchmark(("inv32fc/fftw" + a).c_str(), [n](benchmark::State& s) { fftw<float>(s, n, FFTW_BACKWARD); });
        benchmark::RegisterBenchmark(("fwd64fc/fftw" + a).c_str(), [n](benchmark::State& s) { fftw<double>(s, n, FFTW_FORWARD); });
        benchmark::RegisterBenchmark(("inv64fc/fftw" + a).c_str(), [n](benchmark::State& s) { fftw<double>(s, n, FFTW_BACKWARD); });
#endif
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
