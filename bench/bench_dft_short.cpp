// Short general-length complex DFTs (mixed-radix plans of at most 300 points), where the fixed
// cost of a call weighs as much as the arithmetic: forward and inverse, interleaved and split,
// both precisions, out of place without normalisation, against FFTW (FFTW_MEASURE plans of the
// same length and direction on the same 64-byte aligned buffers).
//   taskset -c 14 build/release/bench/bench_dft_short --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// or bench/run bench_dft_short. Names are "case/implementation/N"; throughput in points per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include "qrxs.h"

#if defined(QRXS_HAVE_FFTW3) || defined(QRXS_HAVE_FFTW3F)
#include <fftw3.h>
#endif

namespace {

using bench_support::Buffer;
using bench_support::fill_random;

const int kLengths[] = {18, 20, 24, 30, 36, 40, 48, 60, 72, 80, 90, 96, 100, 120, 144, 180, 200, 240, 300};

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
    Buffer<E> x(2 * n), y(2 * n);
    fill_random(x.p, 2 * n);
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
    Buffer<E> xr(n), xi(n), yr(n), yi(n);
    fill_random(xr.p, n, 1);
    fill_random(xi.p, n, 2);
    for (auto _ : s) {
        run(xr.p, xi.p, yr.p, yi.p, sp.mem.data(), sp.work.data());
        benchmark::ClobberMemory();
    }
    points(s, n);
}

#ifdef QRXS_HAVE_FFTW3F
void fftw_32fc(benchmark::State& s, int n, int sign) {
    Buffer<float> x(2 * n), y(2 * n);
    auto* in = reinterpret_cast<fftwf_complex*>(x.p);
    auto* out = reinterpret_cast<fftwf_complex*>(y.p);
    fftwf_plan p = fftwf_plan_dft_1d(n, in, out, sign, FFTW_MEASURE);
    fill_random(x.p, 2 * n);  // planning overwrote the input
    for (auto _ : s) {
        fftwf_execute_dft(p, in, out);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    points(s, n);
}
void fftw_32f(benchmark::State& s, int n, int sign) {
    Buffer<float> xr(n), xi(n), yr(n), yi(n);
    fftwf_iodim dim = {n, 1, 1};
    // FFTW's split form computes the backward transform with the real and imaginary parts swapped.
    float *ir = sign < 0 ? xr.p : xi.p, *ii = sign < 0 ? xi.p : xr.p;
    float *orr = sign < 0 ? yr.p : yi.p, *oi = sign < 0 ? yi.p : yr.p;
    fftwf_plan p = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, ir, ii, orr, oi, FFTW_MEASURE);
    fill_random(xr.p, n, 1);
    fill_random(xi.p, n, 2);
    for (auto _ : s) {
        fftwf_execute_split_dft(p, ir, ii, orr, oi);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    points(s, n);
}
#endif
#ifdef QRXS_HAVE_FFTW3
void fftw_64fc(benchmark::State& s, int n, int sign) {
    Buffer<double> x(2 * n), y(2 * n);
    auto* in = reinterpret_cast<fftw_complex*>(x.p);
    auto* out = reinterpret_cast<fftw_complex*>(y.p);
    fftw_plan p = fftw_plan_dft_1d(n, in, out, sign, FFTW_MEASURE);
    fill_random(x.p, 2 * n);
    for (auto _ : s) {
        fftw_execute_dft(p, in, out);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(p);
    points(s, n);
}
void fftw_64f(benchmark::State& s, int n, int sign) {
    Buffer<double> xr(n), xi(n), yr(n), yi(n);
    fftw_iodim dim = {n, 1, 1};
    double *ir = sign < 0 ? xr.p : xi.p, *ii = sign < 0 ? xi.p : xr.p;
    double *orr = sign < 0 ? yr.p : yi.p, *oi = sign < 0 ? yi.p : yr.p;
    fftw_plan p = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, ir, ii, orr, oi, FFTW_MEASURE);
    fill_random(xr.p, n, 1);
    fill_random(xi.p, n, 2);
    for (auto _ : s) {
        fftw_execute_split_dft(p, ir, ii, orr, oi);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(p);
    points(s, n);
}
#endif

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
        add("fwd32fc/fftw" + a, [n](benchmark::State& s) { fftw_32fc(s, n, FFTW_FORWARD); });
        add("inv32fc/fftw" + a, [n](benchmark::State& s) { fftw_32fc(s, n, FFTW_BACKWARD); });
        add("fwd32f/fftw" + a, [n](benchmark::State& s) { fftw_32f(s, n, FFTW_FORWARD); });
        add("inv32f/fftw" + a, [n](benchmark::State& s) { fftw_32f(s, n, FFTW_BACKWARD); });
#endif
#ifdef QRXS_HAVE_FFTW3
        add("fwd64fc/fftw" + a, [n](benchmark::State& s) { fftw_64fc(s, n, FFTW_FORWARD); });
        add("inv64fc/fftw" + a, [n](benchmark::State& s) { fftw_64fc(s, n, FFTW_BACKWARD); });
        add("fwd64f/fftw" + a, [n](benchmark::State& s) { fftw_64f(s, n, FFTW_FORWARD); });
        add("inv64f/fftw" + a, [n](benchmark::State& s) { fftw_64f(s, n, FFTW_BACKWARD); });
#endif
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
