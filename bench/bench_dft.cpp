// General-length complex DFT (forward, out of place, no normalisation) against FFTW with
// FFTW_MEASURE plans of the same length on the same 64-byte-aligned buffers: primes (direct
// plan), mixed-radix lengths with and without generic radices (41, 97) and blocking, powers of two, and
// long primes (chirp-z plan).
//   taskset -c 3 build/release/bench/bench_dft --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// or bench/run bench_dft. Throughput is in points per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "qrxs.h"

#if defined(QRXS_HAVE_FFTW3) || defined(QRXS_HAVE_FFTW3F)
#include <fftw3.h>
#endif

namespace {

const int kLengths[] = {17, 47, 60, 89, 100, 656, 776, 1000, 1001, 1156, 2016, 2050, 2187, 4100, 10000, 59136, 64, 1024, 16384,
                        4099, 10007};  // the last two take the chirp-z plan

template <class E>
struct Aligned {
    E* p;
    explicit Aligned(std::size_t n) : p(static_cast<E*>(std::aligned_alloc(64, (n * sizeof(E) + 63) / 64 * 64))) {
        for (std::size_t i = 0; i < n; ++i) p[i] = E(int((i * 7919) % 2001) - 1000) / E(1000.5);
    }
    ~Aligned() { std::free(p); }
};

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

void points(benchmark::State& s, int n) { s.SetItemsProcessed(int64_t(s.iterations()) * n); }

template <class C, class E, class GetSize, class Init, class Run>
void qrxs_interleaved(benchmark::State& s, int n, GetSize gs, Init in, Run run) {
    Spec sp(n, gs, in);
    if (!sp.ok) {
        s.SkipWithError("length not supported");
        return;
    }
    Aligned<E> x(2 * n), y(2 * n);
    for (auto _ : s) {
        run(reinterpret_cast<const C*>(x.p), reinterpret_cast<C*>(y.p), sp.mem.data(), sp.work.data());
        benchmark::ClobberMemory();
    }
    points(s, n);
}

template <class E, class GetSize, class Init, class Run>
void qrxs_split(benchmark::State& s, int n, GetSize gs, Init in, Run run) {
    Spec sp(n, gs, in);
    if (!sp.ok) {
        s.SkipWithError("length not supported");
        return;
    }
    Aligned<E> xr(n), xi(n), yr(n), yi(n);
    for (auto _ : s) {
        run(xr.p, xi.p, yr.p, yi.p, sp.mem.data(), sp.work.data());
        benchmark::ClobberMemory();
    }
    points(s, n);
}

#ifdef QRXS_HAVE_FFTW3F
void fftw_32fc(benchmark::State& s, int n) {
    Aligned<float> x(2 * n), y(2 * n);
    auto* in = reinterpret_cast<fftwf_complex*>(x.p);
    auto* out = reinterpret_cast<fftwf_complex*>(y.p);
    fftwf_plan p = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
    Aligned<float> fresh(2 * n);  // planning overwrote the input
    for (int i = 0; i < 2 * n; ++i) x.p[i] = fresh.p[i];
    for (auto _ : s) {
        fftwf_execute_dft(p, in, out);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    points(s, n);
}
void fftw_32f(benchmark::State& s, int n) {
    Aligned<float> xr(n), xi(n), yr(n), yi(n);
    fftwf_iodim dim = {n, 1, 1};
    fftwf_plan p = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, xr.p, xi.p, yr.p, yi.p, FFTW_MEASURE);
    for (auto _ : s) {
        fftwf_execute_split_dft(p, xr.p, xi.p, yr.p, yi.p);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    points(s, n);
}
#endif
#ifdef QRXS_HAVE_FFTW3
void fftw_64fc(benchmark::State& s, int n) {
    Aligned<double> x(2 * n), y(2 * n);
    auto* in = reinterpret_cast<fftw_complex*>(x.p);
    auto* out = reinterpret_cast<fftw_complex*>(y.p);
    fftw_plan p = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
    Aligned<double> fresh(2 * n);
    for (int i = 0; i < 2 * n; ++i) x.p[i] = fresh.p[i];
    for (auto _ : s) {
        fftw_execute_dft(p, in, out);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(p);
    points(s, n);
}
void fftw_64f(benchmark::State& s, int n) {
    Aligned<double> xr(n), xi(n), yr(n), yi(n);
    fftw_iodim dim = {n, 1, 1};
    fftw_plan p = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, xr.p, xi.p, yr.p, yi.p, FFTW_MEASURE);
    for (auto _ : s) {
        fftw_execute_split_dft(p, xr.p, xi.p, yr.p, yi.p);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(p);
    points(s, n);
}
#endif

const int registered = [] {
    for (int n : kLengths) {
        const std::string a = "/" + std::to_string(n);
        benchmark::RegisterBenchmark(("dft32fc/qrxs" + a).c_str(), [n](benchmark::State& s) {
            qrxs_interleaved<qrxs32fc, float>(s, n, qrxsDFTGetSize_C_32fc, qrxsDFTInit_C_32fc, qrxsDFTFwd_CToC_32fc);
        });
        benchmark::RegisterBenchmark(("dft64fc/qrxs" + a).c_str(), [n](benchmark::State& s) {
            qrxs_interleaved<qrxs64fc, double>(s, n, qrxsDFTGetSize_C_64fc, qrxsDFTInit_C_64fc, qrxsDFTFwd_CToC_64fc);
        });
        benchmark::RegisterBenchmark(("dft32f/qrxs" + a).c_str(), [n](benchmark::State& s) {
            qrxs_split<float>(s, n, qrxsDFTGetSize_C_32f, qrxsDFTInit_C_32f, qrxsDFTFwd_CToC_32f);
        });
        benchmark::RegisterBenchmark(("dft64f/qrxs" + a).c_str(), [n](benchmark::State& s) {
            qrxs_split<double>(s, n, qrxsDFTGetSize_C_64f, qrxsDFTInit_C_64f, qrxsDFTFwd_CToC_64f);
        });
#ifdef QRXS_HAVE_FFTW3F
        benchmark::RegisterBenchmark(("dft32fc/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_32fc(s, n); });
        benchmark::RegisterBenchmark(("dft32f/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_32f(s, n); });
#endif
#ifdef QRXS_HAVE_FFTW3
        benchmark::RegisterBenchmark(("dft64fc/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_64fc(s, n); });
        benchmark::RegisterBenchmark(("dft64f/fftw" + a).c_str(), [n](benchmark::State& s) { fftw_64f(s, n); });
#endif
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
