// Goertzel (one bin of 1 Ki samples) against the ways a user would otherwise get one bin: a
// plain loop over precomputed e^(-iωk) and a whole FFTW r2c/c2c transform of the same length
// (FFTW_MEASURE).
//   taskset -c 3 build/release/bench/bench_goertzel --benchmark_enable_random_interleaving=true
//     --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// Throughput is in samples per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <vector>

#include "qrxs.h"

#if defined(QRXS_HAVE_FFTW3) || defined(QRXS_HAVE_FFTW3F)
#include <fftw3.h>
#endif

namespace {

// Shared by the inputs, the transforms and the throughput count, so changing it here keeps all the
// cases comparable.
constexpr int kLen = 1024;
// Given in cycles per sample. At 1024 samples it falls at 126.36 bins, between two FFT outputs, so
// the FFTW cases stand for the cost of a whole transform and not for this exact value.
constexpr double kFreq = 0.1234;

// Deterministic input strictly inside -1 to 1: the remainder is 0 to 2000, shifted to -1000 to
// 1000 and divided by 1000.5. For i = 1, 7919 % 2001 = 1916, which gives 916 / 1000.5, about
// 0.916.
template <class E>
std::vector<E> signal(int n) {
    std::vector<E> v(n);
    for (int i = 0; i < n; ++i) v[i] = E(int((i * 7919) % 2001) - 1000) / E(1000.5);
    return v;
}

void samples(benchmark::State& s) { s.SetItemsProcessed(int64_t(s.iterations()) * kLen); }

void qrxs_32f(benchmark::State& s) {
    const auto x = signal<float>(kLen);
    qrxs32fc v;
    for (auto _ : s) {
        qrxsGoertz_32f(x.data(), kLen, &v, float(kFreq));
        benchmark::DoNotOptimize(v);
    }
    samples(s);
}
void qrxs_32fc(benchmark::State& s) {
    // Twice as many floats, read below as 1024 interleaved complex samples. The throughput
    // therefore counts complex samples.
    const auto x = signal<float>(2 * kLen);
    qrxs32fc v;
    for (auto _ : s) {
        qrxsGoertz_32fc(reinterpret_cast<const qrxs32fc*>(x.data()), kLen, &v, float(kFreq));
        benchmark::DoNotOptimize(v);
    }
    samples(s);
}
void qrxs_64f(benchmark::State& s) {
    const auto x = signal<double>(kLen);
    qrxs64fc v;
    for (auto _ : s) {
        qrxsGoertz_64f(x.data(), kLen, &v, kFreq);
        benchmark::DoNotOptimize(v);
    }
    samples(s);
}
void qrxs_16s(benchmark::State& s) {
    std::vector<qrxs16s> x(kLen);
    // The same sequence as signal() but left as integers from -1000 to 1000, since the division
    // would truncate them all to zero.
    for (int i = 0; i < kLen; ++i) x[i] = qrxs16s((i * 7919) % 2001 - 1000);
    qrxs16sc v;
    for (auto _ : s) {
        qrxsGoertz_16s_Sfs(x.data(), kLen, &v, float(kFreq), 4);
        benchmark::DoNotOptimize(v);
    }
    samples(s);
}
// A plain loop over a precomputed table of e^(-iωk): the direct sum without Goertzel's rotation.
void loop_32f(benchmark::State& s) {
    const auto x = signal<float>(kLen);
    std::vector<float> c(kLen), sn(kLen);
    for (int k = 0; k < kLen; ++k) {
        // The table is built in double and then narrowed, outside the timed loop, so the peer pays
        // for multiplications and additions only.
        c[k] = float(std::cos(6.283185307179586 * kFreq * k));
        sn[k] = float(-std::sin(6.283185307179586 * kFreq * k));
    }
    for (auto _ : s) {
        float re = 0, im = 0;
        for (int k = 0; k < kLen; ++k) {
            // Unless floating-point reordering is enabled, the compiler has to keep the order of
            // these sums, which limits how far it can vectorise them.
            re += x[k] * c[k];
            im += x[k] * sn[k];
        }
        // Both sums need a visible use, or the compiler could drop the half that is not read.
        benchmark::DoNotOptimize(re);
        benchmark::DoNotOptimize(im);
    }
    samples(s);
}

#ifdef QRXS_HAVE_FFTW3F
void fftw_r2c_32f(benchmark::State& s) {
    float* in = fftwf_alloc_real(kLen);
    fftwf_complex* out = fftwf_alloc_complex(kLen / 2 + 1);
    // The plan comes before the input is filled because planning with FFTW_MEASURE overwrites both
    // arrays.
    fftwf_plan p = fftwf_plan_dft_r2c_1d(kLen, in, out, FFTW_MEASURE);
    const auto x = signal<float>(kLen);
    for (int i = 0; i < kLen; ++i) in[i] = x[i];
    for (auto _ : s) {
        // Runs on the arrays the plan was made with. An out-of-place r2c leaves its input intact
        // by default, so each pass transforms the same signal.
        fftwf_execute(p);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    fftwf_free(in);
    fftwf_free(out);
    samples(s);
}
#endif
#ifdef QRXS_HAVE_FFTW3
void fftw_r2c_64f(benchmark::State& s) {
    double* in = fftw_alloc_real(kLen);
    // A real input of 1024 samples has 513 distinct complex outputs, bins 0 to 512; the rest are
    // their conjugates.
    fftw_complex* out = fftw_alloc_complex(kLen / 2 + 1);
    fftw_plan p = fftw_plan_dft_r2c_1d(kLen, in, out, FFTW_MEASURE);
    const auto x = signal<double>(kLen);
    for (int i = 0; i < kLen; ++i) in[i] = x[i];
    for (auto _ : s) {
        fftw_execute(p);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(p);
    fftw_free(in);
    fftw_free(out);
    samples(s);
}
#endif

BENCHMARK(qrxs_32f);
BENCHMARK(qrxs_32fc);
BENCHMARK(qrxs_64f);
BENCHMARK(qrxs_16s);
BENCHMARK(loop_32f);
#ifdef QRXS_HAVE_FFTW3F
BENCHMARK(fftw_r2c_32f);
#endif
#ifdef QRXS_HAVE_FFTW3
BENCHMARK(fftw_r2c_64f);
#endif

}  // namespace

BENCHMARK_MAIN();
