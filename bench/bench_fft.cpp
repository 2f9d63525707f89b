// Complex power-of-two FFT against FFTW (FFTW_MEASURE plans, same 64-byte-aligned buffers) and
// KissFFT, orders 1..18, interleaved and split, out of place and in place; Init against
// FFTW_ESTIMATE planning.
//   taskset -c 3 build/release/bench/bench_fft --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// The "flops" counter is 5 N log2 N / t, the customary FFT figure.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "qrxs.h"
#include "bench_fft_spec.h"

#if defined(QRXS_HAVE_FFTW3) || defined(QRXS_HAVE_FFTW3F)
#include <fftw3.h>
#endif
#ifdef QRXS_HAVE_KISSFFT
#include <kissfft/kiss_fft.h>
#endif

namespace {

// A 64-byte-aligned array of n values of T filled with normal numbers in [-1, 1) of its element
// type E (denormal inputs would time the processor's slow path, not the transform). restore()
// writes those values again: FFTW_MEASURE planning overwrites its arrays, and in place an
// unnormalised transform grows the data by about sqrt(N) a call, so that within a few dozen calls
// they would be infinities and NaNs.
template <class T, class E = std::conditional_t<sizeof(T) % 8 == 0 && sizeof(T) != 8, double, float>>
struct Aligned {
    T* p;
    // Pristine copy of the input, kept apart from p so that restore() can undo whatever a
    // transform or a planner wrote there.
    std::vector<T> init;
    // The size is rounded up to a multiple of 64 and a further 64 bytes are added: two 8-byte
    // complex values take 128 bytes.
    explicit Aligned(std::size_t n) : p(static_cast<T*>(std::aligned_alloc(64, ((n * sizeof(T) + 63) / 64) * 64 + 64))), init(n) {
        E* e = reinterpret_cast<E*>(init.data());
        // The remainder lies in 0..2000 and is cast to int before 1000 is subtracted, so that the
        // difference can go negative. Element 0 is -1000/1000.5, and element 1 is
        // (1916-1000)/1000.5, about 0.916.
        for (std::size_t i = 0; i < n * sizeof(T) / sizeof(E); ++i) e[i] = E(int((i * 7919) % 2001) - 1000) / E(1000.5);
        restore();
    }
    // Copies whole elements of T, so both parts of complex values return to their first state.
    void restore() { std::memcpy(static_cast<void*>(p), init.data(), init.size() * sizeof(T)); }
    ~Aligned() { std::free(p); }
};

// In place, every 8th call first restores the input (inside the timing, the same for every
// library: one copy per 8 transforms).
struct Every8 {
    // Counts calls, not restores. The unsigned counter may wrap, since 2^32 is a multiple of 8 and
    // the rhythm is kept.
    unsigned n = 0;
    // True on calls 8, 16, 24 and so on. Two unnormalised forward transforms multiply the data by
    // N apart from reordering, so eight give N^4, which is 2^72 at order 18 and well inside the
    // float range.
    bool operator()() { return (++n & 7) == 0; }
};

void flops(benchmark::State& s, int order) {
    const double N = double(1 << order);
    // The value is the work of one iteration; the flag makes the library multiply by the iteration
    // count and divide by the time. Order 10 counts 5 * 1024 * 10 = 51200 operations.
    s.counters["flops"] = benchmark::Counter(5 * N * order, benchmark::Counter::kIsIterationInvariantRate);
}

using bench_support::Spec;

// One body serves both placements. The input needs refreshing only in place, because the
// out-of-place call writes its result to y.
void qrxs_32fc(benchmark::State& s, bool inPlace) {
    const int order = int(s.range(0)), N = 1 << order;
    // The size query and Init passed here belong to the same layout as the transform called in the
    // loop. All of this set-up stays outside the timing.
    Spec sp(order, qrxsFFTGetSize_C_32fc, qrxsFFTInit_C_32fc);
    Aligned<qrxs32fc, float> x(N), y(N);
    Every8 refresh;
    for (auto _ : s) {
        // The short circuit leaves the counter untouched when running out of place.
        if (inPlace && refresh()) x.restore();
        if (inPlace) qrxsFFTFwd_CToC_32fc_I(x.p, sp.p, sp.work.data());
        else qrxsFFTFwd_CToC_32fc(x.p, y.p, sp.p, sp.work.data());
        benchmark::ClobberMemory();
    }
    flops(s, order);
}
void qrxs_64fc(benchmark::State& s, bool inPlace) {
    const int order = int(s.range(0)), N = 1 << order;
    Spec sp(order, qrxsFFTGetSize_C_64fc, qrxsFFTInit_C_64fc);
    Aligned<qrxs64fc, double> x(N), y(N);
    Every8 refresh;
    for (auto _ : s) {
        if (inPlace && refresh()) x.restore();
        if (inPlace) qrxsFFTFwd_CToC_64fc_I(x.p, sp.p, sp.work.data());
        else qrxsFFTFwd_CToC_64fc(x.p, y.p, sp.p, sp.work.data());
        benchmark::ClobberMemory();
    }
    flops(s, order);
}
void qrxs_32f(benchmark::State& s, bool inPlace) {
    const int order = int(s.range(0)), N = 1 << order;
    Spec sp(order, qrxsFFTGetSize_C_32f, qrxsFFTInit_C_32f);
    Aligned<float> xr(N), xi(N), yr(N), yi(N);
    Every8 refresh;
    for (auto _ : s) {
        // The real and imaginary arrays are one signal, so both are restored on the same pass.
        if (inPlace && refresh()) {
            xr.restore();
            xi.restore();
        }
        if (inPlace) qrxsFFTFwd_CToC_32f_I(xr.p, xi.p, sp.p, sp.work.data());
        else qrxsFFTFwd_CToC_32f(xr.p, xi.p, yr.p, yi.p, sp.p, sp.work.data());
        benchmark::ClobberMemory();
    }
    flops(s, order);
}
void qrxs_64f(benchmark::State& s, bool inPlace) {
    const int order = int(s.range(0)), N = 1 << order;
    Spec sp(order, qrxsFFTGetSize_C_64f, qrxsFFTInit_C_64f);
    // The element type is spelled out because the default picks float for any 8-byte T, which
    // suits a pair of floats but not a double.
    Aligned<double, double> xr(N), xi(N), yr(N), yi(N);
    Every8 refresh;
    for (auto _ : s) {
        if (inPlace && refresh()) {
            xr.restore();
            xi.restore();
        }
        if (inPlace) qrxsFFTFwd_CToC_64f_I(xr.p, xi.p, sp.p, sp.work.data());
        else qrxsFFTFwd_CToC_64f(xr.p, xi.p, yr.p, yi.p, sp.p, sp.work.data());
        benchmark::ClobberMemory();
    }
    flops(s, order);
}
void qrxs_init_32fc(benchmark::State& s) {
    const int order = int(s.range(0));
    int a, b, c;
    qrxsFFTGetSize_C_32fc(order, qrxsNoDivByAny, qrxsAlgHintNone, &a, &b, &c);
    // Memory is allocated once, so the loop times Init alone. The extra byte keeps buf non-empty,
    // and its data pointer valid, when the reported size is 0.
    std::vector<unsigned char> mem(a), buf(b + 1);
    qrxsFFTSpec* p;
    for (auto _ : s) {
        qrxsFFTInit_C_32fc(&p, order, qrxsNoDivByAny, qrxsAlgHintNone, mem.data(), buf.data());
        benchmark::DoNotOptimize(p);
    }
}

#ifdef QRXS_HAVE_FFTW3F
void fftw_32fc(benchmark::State& s, bool inPlace) {
    const int order = int(s.range(0)), N = 1 << order;
    Aligned<fftwf_complex, float> x(N), y(N);
    // FFTW plans are specific to in-place or out-of-place use, so the output is chosen before
    // planning and used again for execution.
    fftwf_complex* out = inPlace ? x.p : y.p;
    fftwf_plan p = fftwf_plan_dft_1d(N, x.p, out, FFTW_FORWARD, FFTW_MEASURE);
    // Planning with FFTW_MEASURE has overwritten x, so the input is written back before the timing
    // starts.
    x.restore();
    Every8 refresh;
    for (auto _ : s) {
        if (inPlace && refresh()) x.restore();
        // The new-array call needs the alignment and placement the plan was made with; passing the
        // planned pointers meets both.
        fftwf_execute_dft(p, x.p, out);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    flops(s, order);
}
void fftw_32f(benchmark::State& s, bool inPlace) {
    const int order = int(s.range(0)), N = 1 << order;
    Aligned<float> xr(N), xi(N), yr0(N), yi0(N);
    float* yr = inPlace ? xr.p : yr0.p;
    float* yi = inPlace ? xi.p : yi0.p;
    // Length N with input and output stride 1. The rank 0 and null pointer in the next call mean a
    // single transform rather than a batch.
    fftw_iodim dim = {N, 1, 1};
    // The split planner has no sign argument and plans the forward direction, the same one as the
    // qrxs calls.
    fftwf_plan p = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, xr.p, xi.p, yr, yi, FFTW_MEASURE);
    xr.restore();
    xi.restore();
    Every8 refresh;
    for (auto _ : s) {
        if (inPlace && refresh()) {
            xr.restore();
            xi.restore();
        }
        fftwf_execute_split_dft(p, xr.p, xi.p, yr, yi);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    flops(s, order);
}
void fftw_plan_32fc(benchmark::State& s) {
    const int N = 1 << int(s.range(0));
    Aligned<fftwf_complex, float> x(N), y(N);
    for (auto _ : s) {
        // FFTW_ESTIMATE leaves the arrays untouched, so no restore is needed. Destroying the plan
        // is part of the measured time.
        fftwf_plan p = fftwf_plan_dft_1d(N, x.p, y.p, FFTW_FORWARD, FFTW_ESTIMATE);
        benchmark::DoNotOptimize(p);
        fftwf_destroy_plan(p);
    }
}
#endif

#ifdef QRXS_HAVE_FFTW3
void fftw_64fc(benchmark::State& s, bool inPlace) {
    const int order = int(s.range(0)), N = 1 << order;
    Aligned<fftw_complex, double> x(N), y(N);
    fftw_complex* out = inPlace ? x.p : y.p;
    fftw_plan p = fftw_plan_dft_1d(N, x.p, out, FFTW_FORWARD, FFTW_MEASURE);
    x.restore();
    Every8 refresh;
    for (auto _ : s) {
        if (inPlace && refresh()) x.restore();
        fftw_execute_dft(p, x.p, out);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(p);
    flops(s, order);
}
void fftw_64f(benchmark::State& s, bool inPlace) {
    const int order = int(s.range(0)), N = 1 << order;
    Aligned<double, double> xr(N), xi(N), yr0(N), yi0(N);
    double* yr = inPlace ? xr.p : yr0.p;
    double* yi = inPlace ? xi.p : yi0.p;
    fftw_iodim dim = {N, 1, 1};
    // Split arrays passed as real then imaginary select the forward transform; swapping the two
    // would give the backward one.
    fftw_plan p = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, xr.p, xi.p, yr, yi, FFTW_MEASURE);
    xr.restore();
    xi.restore();
    Every8 refresh;
    for (auto _ : s) {
        if (inPlace && refresh()) {
            xr.restore();
            xi.restore();
        }
        fftw_execute_split_dft(p, xr.p, xi.p, yr, yi);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(p);
    flops(s, order);
}
#endif

#ifdef QRXS_HAVE_KISSFFT
void kiss_32fc(benchmark::State& s) {
    const int order = int(s.range(0)), N = 1 << order;
    // The 0 selects the forward transform, and the null pointers make KissFFT allocate the
    // configuration itself, to be released after the loop.
    kiss_fft_cfg cfg = kiss_fft_alloc(N, 0, nullptr, nullptr);
    Aligned<kiss_fft_cpx, float> x(N), y(N);
    for (auto _ : s) {
        // The output goes to y, so x keeps its values and each pass transforms the same input.
        kiss_fft(cfg, x.p, y.p);
        benchmark::ClobberMemory();
    }
    kiss_fft_free(cfg);
    flops(s, order);
}
#endif

// DenseRange includes both ends, so this yields 18 sizes, from 2 to 262144 points.
void orders(benchmark::internal::Benchmark* b) { b->DenseRange(1, 18); }
// Double precision stops one order earlier: 2^17 points of 16 bytes occupy the same 2 MiB as 2^18
// points of 8 bytes.
void orders64(benchmark::internal::Benchmark* b) { b->DenseRange(1, 17); }
void init_orders(benchmark::internal::Benchmark* b) { b->Arg(8)->Arg(12)->Arg(16); }

// The second macro argument is only a label in the name, as in qrxs_32fc/out/10; the bool after it
// is what the function receives.
BENCHMARK_CAPTURE(qrxs_32fc, out, false)->Apply(orders);
BENCHMARK_CAPTURE(qrxs_32fc, inplace, true)->Apply(orders);
BENCHMARK_CAPTURE(qrxs_32f, out, false)->Apply(orders);
BENCHMARK_CAPTURE(qrxs_32f, inplace, true)->Apply(orders);
BENCHMARK_CAPTURE(qrxs_64fc, out, false)->Apply(orders64);
BENCHMARK_CAPTURE(qrxs_64fc, inplace, true)->Apply(orders64);
BENCHMARK_CAPTURE(qrxs_64f, out, false)->Apply(orders64);
BENCHMARK_CAPTURE(qrxs_64f, inplace, true)->Apply(orders64);
BENCHMARK(qrxs_init_32fc)->Apply(init_orders);
#ifdef QRXS_HAVE_FFTW3F
// Same order ranges as the qrxs registrations, so each FFTW result has a counterpart of equal
// size.
BENCHMARK_CAPTURE(fftw_32fc, out, false)->Apply(orders);
BENCHMARK_CAPTURE(fftw_32fc, inplace, true)->Apply(orders);
BENCHMARK_CAPTURE(fftw_32f, out, false)->Apply(orders);
BENCHMARK_CAPTURE(fftw_32f, inplace, true)->Apply(orders);
BENCHMARK(fftw_plan_32fc)->Apply(init_orders);
#endif
#ifdef QRXS_HAVE_FFTW3
BENCHMARK_CAPTURE(fftw_64fc, out, false)->Apply(orders64);
BENCHMARK_CAPTURE(fftw_64fc, inplace, true)->Apply(orders64);
BENCHMARK_CAPTURE(fftw_64f, out, false)->Apply(orders64);
BENCHMARK_CAPTURE(fftw_64f, inplace, true)->Apply(orders64);
#endif
#ifdef QRXS_HAVE_KISSFFT
BENCHMARK(kiss_32fc)->Apply(orders);
#endif

}  // namespace

BENCHMARK_MAIN();
