// Spec set-up time: FFT Init (complex single and double, real single; orders 1..18) and DFT Init
// of the interleaved single-precision layout at a few lengths, against FFTW_ESTIMATE planning
// plus destroying the plan (the cheapest way FFTW gets ready for one length). Convolution and
// other callers that build a spec per call pay this on every call.
//   taskset -c 10 build/release/bench/bench_fft_init --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Names are "case/implementation/size", as bench/run reads them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "bench_dft_spec.h"
#include "qrxs.h"

namespace {

// Spec, spec buffer and work buffer sized by the layout's size query, once; each iteration
// builds a spec again in the same memory.
template <class GetSize, class Init>
void fft_init(benchmark::State& s, GetSize gs, Init init) {
    const int order = int(s.range(0));
    int a, b, c;
    if (gs(order, qrxsNoDivByAny, qrxsAlgHintNone, &a, &b, &c) != qrxsSuccess) {
        s.SkipWithError("GetSize failed");
        return;
    }
    std::vector<unsigned char> mem(a), buf(b + 1);
    qrxsFFTSpec* p = nullptr;
    for (auto _ : s) {
        init(&p, order, qrxsNoDivByAny, qrxsAlgHintNone, mem.data(), buf.data());
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();
    }
    if (!p) s.SkipWithError("Init failed");
}

void dft_init_32fc(benchmark::State& s) {
    const int len = int(s.range(0));
    int a, b, c;
    if (qrxsDFTGetSize_C_32fc(len, qrxsNoDivByAny, qrxsAlgHintNone, &a, &b, &c) != qrxsSuccess) {
        s.SkipWithError("GetSize failed");
        return;
    }
    std::vector<unsigned char> mem(a), buf(b + 1);
    qrxsStatus st = qrxsSuccess;
    for (auto _ : s) {
        st = qrxsDFTInit_C_32fc(len, qrxsNoDivByAny, qrxsAlgHintNone, mem.data(), buf.data());
        benchmark::DoNotOptimize(st);
        benchmark::ClobberMemory();
    }
    if (st != qrxsSuccess) s.SkipWithError("Init failed");
}

#ifdef QRXS_BENCH_FFTW_ANY
// FFTW_ESTIMATE planning of a complex transform of n points (E the precision), then destroying it.
template <class E>
void fftw_c(benchmark::State& s, int n) {
    using F = bench_support::Fftw<E>;
    bench_support::Buffer<E> x(2 * std::size_t(n)), y(2 * std::size_t(n));
    auto* in = reinterpret_cast<typename F::complex*>(x.p);
    auto* out = reinterpret_cast<typename F::complex*>(y.p);
    for (auto _ : s) {
        typename F::plan p = F::dft_1d(n, in, out, FFTW_FORWARD, FFTW_ESTIMATE);
        benchmark::DoNotOptimize(p);
        F::destroy(p);
    }
}
#endif
#ifdef QRXS_HAVE_FFTW3F
// FFTW_ESTIMATE planning of a single-precision real-to-complex transform, then destroying it.
void fftwf_r(benchmark::State& s, int n) {
    using F = bench_support::Fftw<float>;
    bench_support::Buffer<float> x{std::size_t(n)}, y{2 * std::size_t(n / 2 + 1)};
    for (auto _ : s) {
        F::plan p = F::r2c_1d(n, x.p, reinterpret_cast<F::complex*>(y.p), FFTW_ESTIMATE);
        benchmark::DoNotOptimize(p);
        F::destroy(p);
    }
}
#endif

constexpr int kDFTLengths[] = {12, 17, 100, 360, 1000, 1536, 10007};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (int order = 1; order <= 18; ++order) {
        benchmark::RegisterBenchmark("fft_init_C_32fc/qrxs", [](benchmark::State& s) {
            fft_init(s, qrxsFFTGetSize_C_32fc, qrxsFFTInit_C_32fc);
        })->Arg(order);
        benchmark::RegisterBenchmark("fft_init_R_32f/qrxs", [](benchmark::State& s) {
            fft_init(s, qrxsFFTGetSize_R_32f, qrxsFFTInit_R_32f);
        })->Arg(order);
#ifdef QRXS_HAVE_FFTW3F
        benchmark::RegisterBenchmark("fft_init_C_32fc/fftw_estimate", [](benchmark::State& s) {
            fftw_c<float>(s, 1 << s.range(0));
        })->Arg(order);
        benchmark::RegisterBenchmark("fft_init_R_32f/fftw_estimate", [](benchmark::State& s) {
            fftwf_r(s, 1 << s.range(0));
        })->Arg(order);
#endif
        if (order > 17) continue;  // the double-precision layouts' mid orders end at 17
        benchmark::RegisterBenchmark("fft_init_C_64fc/qrxs", [](benchmark::State& s) {
            fft_init(s, qrxsFFTGetSize_C_64fc, qrxsFFTInit_C_64fc);
        })->Arg(order);
#ifdef QRXS_HAVE_FFTW3
        benchmark::RegisterBenchmark("fft_init_C_64fc/fftw_estimate", [](benchmark::State& s) {
            fftw_c<double>(s, 1 << s.range(0));
        })->Arg(order);
#endif
    }
    for (int len : kDFTLengths) {
        benchmark::RegisterBenchmark("dft_init_C_32fc/qrxs", dft_init_32fc)->Arg(len);
#ifdef QRXS_HAVE_FFTW3F
        benchmark::RegisterBenchmark("dft_init_C_32fc/fftw_estimate", [](benchmark::State& s) {
            fftw_c<float>(s, int(s.range(0)));
        })->Arg(len);
#endif
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
