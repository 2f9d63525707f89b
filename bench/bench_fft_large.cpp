// Large-order complex and real FFT (orders 17..26) against FFTW on the same 64-byte-aligned
// buffers (FFTW_MEASURE up to order 22, FFTW_ESTIMATE above, where measuring takes minutes), and
// the floor of three read+write sweeps over the data measured with memcpy in the same run.
//   taskset -c 3 build/release/bench/bench_fft_large --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// The "flops" counter is 5 N log2 N / t for complex data, 2.5 N log2 N / t for real data.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "qrxs.h"
#include "bench_fft_spec.h"

#if defined(QRXS_HAVE_FFTW3) || defined(QRXS_HAVE_FFTW3F)
#include <fftw3.h>
#endif

namespace {

// Measures transforms whose data runs from megabytes to hundreds of megabytes, with each benchmark
// allocating its buffers, preparing a spec or plan, and timing only the repeated transform. Buffer
// sizes are given in bytes, so callers multiply the point count by the element size themselves.
// The work per iteration goes through flops, which puts the transforms and the memcpy sweeps on
// one scale. Aligned owns one 64-byte-aligned block and frees it at scope exit.
template <class T>
struct Aligned {
    T* p;
    // The argument counts bytes, not elements: a single-precision complex vector of N points needs
    // 8 * N.
    explicit Aligned(std::size_t bytes) : p(static_cast<T*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64))) {
        float* e = reinterpret_cast<float*>(p);
        // Writes the block as floats whatever T is. It also touches the memory ahead of the timed
        // loop, so first-access page faults do not fall into the measurement.
        for (std::size_t i = 0; i < bytes / 4; ++i) e[i] = float(int((i * 7919) % 2001) - 1000) / 1000.5f;
    }
    ~Aligned() { std::free(p); }
};

// perPoint is 5 for complex and 2.5 for real data. A real transform of order 20 counts 2.5 *
// 1048576 * 20 = 52428800 operations per iteration.
void flops(benchmark::State& s, int order, double perPoint) {
    const double N = double(int64_t(1) << order);
    s.counters["flops"] = benchmark::Counter(perPoint * N * order, benchmark::Counter::kIsIterationInvariantRate);
}

using bench_support::Spec;

void qrxs_32fc(benchmark::State& s) {
    const int order = int(s.range(0));
    const std::size_t N = std::size_t(1) << order;
    Spec sp(order, qrxsFFTGetSize_C_32fc, qrxsFFTInit_C_32fc);
    // At order 26 each of these two buffers takes 512 MiB.
    Aligned<qrxs32fc> x(8 * N), y(8 * N);
    for (auto _ : s) {
        qrxsFFTFwd_CToC_32fc(x.p, y.p, sp.p, sp.work.data());
        benchmark::ClobberMemory();
    }
    flops(s, order, 5);
}
void qrxs_32fc_I(benchmark::State& s) {
    const int order = int(s.range(0));
    const std::size_t N = std::size_t(1) << order;
    Spec sp(order, qrxsFFTGetSize_C_32fc, qrxsFFTInit_C_32fc);
    // A single buffer serves as input and output, which halves the data memory of the out-of-place
    // case.
    Aligned<qrxs32fc> x(8 * N);
    for (auto _ : s) {
        qrxsFFTFwd_CToC_32fc_I(x.p, sp.p, sp.work.data());
        benchmark::ClobberMemory();
    }
    flops(s, order, 5);
}
void qrxs_64fc(benchmark::State& s) {
    const int order = int(s.range(0));
    const std::size_t N = std::size_t(1) << order;
    Spec sp(order, qrxsFFTGetSize_C_64fc, qrxsFFTInit_C_64fc);
    // A double-precision complex value has 16 bytes, so order 24 needs 256 MiB per buffer.
    Aligned<qrxs64fc> x(16 * N), y(16 * N);
    for (auto _ : s) {
        qrxsFFTFwd_CToC_64fc(x.p, y.p, sp.p, sp.work.data());
        benchmark::ClobberMemory();
    }
    flops(s, order, 5);
}
void qrxs_32f_split(benchmark::State& s) {
    const int order = int(s.range(0));
    const std::size_t N = std::size_t(1) << order;
    Spec sp(order, qrxsFFTGetSize_C_32f, qrxsFFTInit_C_32f);
    // Four arrays of 4 bytes per point hold the same amount of data as the two interleaved vectors
    // of qrxs_32fc.
    Aligned<float> xr(4 * N), xi(4 * N), yr(4 * N), yi(4 * N);
    for (auto _ : s) {
        qrxsFFTFwd_CToC_32f(xr.p, xi.p, yr.p, yi.p, sp.p, sp.work.data());
        benchmark::ClobberMemory();
    }
    flops(s, order, 5);
}
void qrxs_real_32f(benchmark::State& s) {
    const int order = int(s.range(0));
    const std::size_t N = std::size_t(1) << order;
    Spec sp(order, qrxsFFTGetSize_R_32f, qrxsFFTInit_R_32f);
    // The output holds N/2 + 1 complex bins, that is N + 2 floats or 4N + 8 bytes, one complex
    // value more than the input occupies.
    Aligned<float> x(4 * N), y(4 * N + 8);
    for (auto _ : s) {
        qrxsFFTFwd_RToCCS_32f(x.p, y.p, sp.p, sp.work.data());
        benchmark::ClobberMemory();
    }
    flops(s, order, 2.5);
}

// The bandwidth floor: three sweeps that each read and write the whole complex vector.
void memcpy_3x(benchmark::State& s) {
    const int order = int(s.range(0));
    // 8 bytes per point, the size of a single-precision complex vector: 8 MiB at order 20.
    const std::size_t bytes = std::size_t(8) << order;
    Aligned<char> a(bytes), b(bytes);
    for (auto _ : s) {
        std::memcpy(b.p, a.p, bytes);
        // Copies back, so that each sweep reads what the one before it wrote.
        std::memcpy(a.p, b.p, bytes);
        std::memcpy(b.p, a.p, bytes);
        benchmark::ClobberMemory();
    }
    // Credits the copies with the operation count of a complex FFT of the same order. A transform
    // showing half this rate took twice as long as the three sweeps.
    flops(s, order, 5);
}

#ifdef QRXS_HAVE_FFTW3F
// Order 22 is the last one planned by measuring; from 23 on the planner only estimates.
unsigned plan_flags(int order) { return order <= 22 ? FFTW_MEASURE : FFTW_ESTIMATE; }

void fftw_32fc(benchmark::State& s, bool inPlace) {
    const int order = int(s.range(0));
    const std::size_t N = std::size_t(1) << order;
    Aligned<fftwf_complex> x(8 * N), y(8 * N);
    // In place, planner and execution both get x as input and output, as an FFTW plan requires.
    fftwf_complex* out = inPlace ? x.p : y.p;
    fftwf_plan p = fftwf_plan_dft_1d(int(N), x.p, out, FFTW_FORWARD, plan_flags(order));
    for (auto _ : s) {
        fftwf_execute_dft(p, x.p, out);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    flops(s, order, 5);
}
void fftw_32f_split(benchmark::State& s) {
    const int order = int(s.range(0));
    const std::size_t N = std::size_t(1) << order;
    Aligned<float> xr(4 * N), xi(4 * N), yr(4 * N), yi(4 * N);
    // The length field is an int, which holds the largest order registered here, 2^24 points.
    fftw_iodim dim = {int(N), 1, 1};
    fftwf_plan p = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, xr.p, xi.p, yr.p, yi.p, plan_flags(order));
    for (auto _ : s) {
        fftwf_execute_split_dft(p, xr.p, xi.p, yr.p, yi.p);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    flops(s, order, 5);
}
void fftw_real_32f(benchmark::State& s) {
    const int order = int(s.range(0));
    const std::size_t N = std::size_t(1) << order;
    Aligned<float> x(4 * N);
    // Room for the N/2 + 1 bins of a real transform, the same 4N + 8 bytes as in qrxs_real_32f.
    Aligned<fftwf_complex> y(8 * (N / 2 + 1));
    fftwf_plan p = fftwf_plan_dft_r2c_1d(int(N), x.p, y.p, plan_flags(order));
    for (auto _ : s) {
        // An out-of-place real-to-complex plan leaves its input intact by default, so repeated
        // calls read the same x.
        fftwf_execute_dft_r2c(p, x.p, y.p);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    flops(s, order, 2.5);
}
#endif

#ifdef QRXS_HAVE_FFTW3
void fftw_64fc(benchmark::State& s) {
    const int order = int(s.range(0));
    const std::size_t N = std::size_t(1) << order;
    Aligned<fftw_complex> x(16 * N), y(16 * N);
    // The order limit is written out here because plan_flags is compiled only with
    // single-precision FFTW, while this function depends on the double-precision library.
    fftw_plan p = fftw_plan_dft_1d(int(N), x.p, y.p, FFTW_FORWARD, order <= 22 ? FFTW_MEASURE : FFTW_ESTIMATE);
    for (auto _ : s) {
        fftw_execute_dft(p, x.p, y.p);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(p);
    flops(s, order, 5);
}
#endif

}  // namespace

// The unit changes only how times are printed; the flops rate is unaffected.
BENCHMARK(qrxs_32fc)->DenseRange(17, 26)->Unit(benchmark::kMillisecond);
BENCHMARK(qrxs_32fc_I)->DenseRange(19, 24)->Unit(benchmark::kMillisecond);
BENCHMARK(qrxs_32f_split)->DenseRange(19, 24)->Unit(benchmark::kMillisecond);
BENCHMARK(qrxs_64fc)->DenseRange(18, 24)->Unit(benchmark::kMillisecond);
BENCHMARK(qrxs_real_32f)->DenseRange(17, 26)->Unit(benchmark::kMillisecond);
// Covers the same orders as qrxs_32fc, so each of its results has a memory floor beside it.
BENCHMARK(memcpy_3x)->DenseRange(17, 26)->Unit(benchmark::kMillisecond);
#ifdef QRXS_HAVE_FFTW3F
// The FFTW ranges repeat those of the qrxs cases: 17 to 26 out of place and for real data, 19 to
// 24 in place and split.
BENCHMARK_CAPTURE(fftw_32fc, out_of_place, false)->DenseRange(17, 26)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(fftw_32fc, in_place, true)->DenseRange(19, 24)->Unit(benchmark::kMillisecond);
BENCHMARK(fftw_32f_split)->DenseRange(19, 24)->Unit(benchmark::kMillisecond);
BENCHMARK(fftw_real_32f)->DenseRange(17, 26)->Unit(benchmark::kMillisecond);
#endif
#ifdef QRXS_HAVE_FFTW3
BENCHMARK(fftw_64fc)->DenseRange(18, 24)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK_MAIN();
