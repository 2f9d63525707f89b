// Signal generators against the loops a user would otherwise write: std::mt19937 with the
// standard uniform and normal distributions for noise, a plain libm cosine loop for the tone,
// and liquid-dsp's numerically controlled oscillator where it is installed.
// Benchmark names are "function/implementation/elements"; bench/run pairs them into a table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "qrxs.h"

#ifdef QRXS_HAVE_LIQUID
#include <complex.h>
#include <liquid/liquid.h>
#endif

namespace {

// The libm and liquid loops multiply the relative frequency 0.0123 by this to get radians per
// sample, while the qrxsTone calls are handed 0.0123 as it is.
constexpr double kTwoPi = 6.283185307179586;

// The two lengths are 1024 and 1048576 elements, so a float case writes 4 KiB or 4 MiB per pass
// and a double case twice that.
void sizes(benchmark::internal::Benchmark* b) { b->Arg(1 << 10)->Arg(1 << 20); }

// Counts one item per generated element. It is called after the timing loop, when the iteration
// count is final, and widens that count to 64 bits before multiplying by the length.
void done(benchmark::State& st) { st.SetItemsProcessed(int64_t(st.iterations()) * st.range(0)); }

// ---- uniform noise ----------------------------------------------------------------------------

void uniform_qrxs(benchmark::State& st) {
    const int n = int(st.range(0));
    std::vector<float> d(n);
    // The state lives in this raw array. Its 64 bytes and 8-byte alignment have to cover what the
    // library keeps there, because nothing here queries the size.
    alignas(8) unsigned char state[64];
    auto* s = reinterpret_cast<qrxsRandUniformState_32f*>(state);
    // Initialisation stays ahead of the timed loop, so only the generation itself is measured.
    qrxsRandUniformInit_32f(s, -1.0f, 1.0f, 1);
    for (auto _ : st) {
        qrxsRandUniform_32f(d.data(), n, s);
        // Hands the buffer's address to an opaque use, so the compiler cannot discard the samples
        // as never read.
        benchmark::DoNotOptimize(d.data());
    }
    done(st);
}

void uniform_mt19937(benchmark::State& st) {
    const int n = int(st.range(0));
    std::vector<float> d(n);
    // The engine and the distribution live across iterations, so each pass continues the random
    // sequence and no seeding is timed.
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (auto _ : st) {
        for (int i = 0; i < n; ++i) d[i] = dist(gen);
        benchmark::DoNotOptimize(d.data());
    }
    done(st);
}

// ---- Gaussian noise ---------------------------------------------------------------------------

void gauss_qrxs(benchmark::State& st) {
    const int n = int(st.range(0));
    std::vector<float> d(n);
    // The Gaussian state gets 80 bytes where the uniform one has 64, so the two arrays are not
    // interchangeable.
    alignas(8) unsigned char state[80];
    auto* s = reinterpret_cast<qrxsRandGaussState_32f*>(state);
    qrxsRandGaussInit_32f(s, 0.0f, 1.0f, 1);
    for (auto _ : st) {
        qrxsRandGauss_32f(d.data(), n, s);
        benchmark::DoNotOptimize(d.data());
    }
    done(st);
}

void gauss_mt19937(benchmark::State& st) {
    const int n = int(st.range(0));
    std::vector<float> d(n);
    std::mt19937 gen(1);
    // The distribution must outlive the loop: an implementation may produce normal values in pairs
    // and keep the spare one for the next call.
    std::normal_distribution<float> dist(0.0f, 1.0f);
    for (auto _ : st) {
        for (int i = 0; i < n; ++i) d[i] = dist(gen);
        benchmark::DoNotOptimize(d.data());
    }
    done(st);
}

// ---- tone ---------------------------------------------------------------------------------------

template <qrxsHintCode hint>
void tone32_qrxs(benchmark::State& st) {
    const int n = int(st.range(0));
    std::vector<float> d(n);
    // Passed by address and declared outside the loop, so whatever phase a call leaves here is the
    // starting phase of the next pass.
    float phase = 0.0f;
    for (auto _ : st) {
        qrxsTone_32f(d.data(), n, 1.0f, 0.0123f, &phase, hint);
        benchmark::DoNotOptimize(d.data());
    }
    done(st);
}

void tone32_libm(benchmark::State& st) {
    const int n = int(st.range(0));
    std::vector<float> d(n);
    float phase = 0.0f;
    // About 0.0773 radians per sample, rounded to float once so that the loop below works in
    // single precision throughout.
    const float w = float(kTwoPi * 0.0123);
    for (auto _ : st) {
        // The angle is computed from the index instead of being accumulated, so rounding errors do
        // not add up from sample to sample.
        for (int i = 0; i < n; ++i) d[i] = std::cos(w * float(i) + phase);
        // Carries the tone on into the next block and wraps the phase so that it stays small
        // enough for float to resolve. With n = 1024 a pass advances 12.5952 cycles, so a start at
        // 0 leaves 0.5952 cycles, about 3.74 radians.
        phase = std::fmod(phase + w * float(n), float(kTwoPi));
        benchmark::DoNotOptimize(d.data());
    }
    done(st);
}

#ifdef QRXS_HAVE_LIQUID
void tone32_liquid(benchmark::State& st) {
    const int n = int(st.range(0));
    std::vector<float> d(n);
    nco_crcf q = nco_crcf_create(LIQUID_NCO);
    // The oscillator takes its frequency in radians per sample, hence the factor of 2 pi.
    nco_crcf_set_frequency(q, float(kTwoPi * 0.0123));
    for (auto _ : st) {
        for (int i = 0; i < n; ++i) {
            // The value is read before the step, so the first sample belongs to the initial phase.
            // The oscillator keeps its phase between passes and needs no wrap here.
            d[i] = nco_crcf_cos(q);
            nco_crcf_step(q);
        }
        benchmark::DoNotOptimize(d.data());
    }
    nco_crcf_destroy(q);
    done(st);
}
#endif

// The hint is a template parameter, so each accuracy level is a separate function that can be
// registered under its own name.
template <qrxsHintCode hint>
void tone64_qrxs(benchmark::State& st) {
    const int n = int(st.range(0));
    std::vector<double> d(n);
    double phase = 0.0;
    for (auto _ : st) {
        qrxsTone_64f(d.data(), n, 1.0, 0.0123, &phase, hint);
        benchmark::DoNotOptimize(d.data());
    }
    done(st);
}

void tone64_libm(benchmark::State& st) {
    const int n = int(st.range(0));
    std::vector<double> d(n);
    double phase = 0.0;
    const double w = kTwoPi * 0.0123;
    for (auto _ : st) {
        for (int i = 0; i < n; ++i) d[i] = std::cos(w * double(i) + phase);
        // The same wrap as in the float loop, done in double, so that the phase does not grow with
        // the number of passes.
        phase = std::fmod(phase + w * double(n), kTwoPi);
        benchmark::DoNotOptimize(d.data());
    }
    done(st);
}

// ---- Jaehne chirp ------------------------------------------------------------------------------

template <class T, class F>
void jaehne_run(benchmark::State& st, F f) {
    // Shared harness of the chirp cases. The fill is passed in as a template-typed callable, which
    // the compiler can inline, so the wrapper need not add an indirect call to the timing.
    const int n = int(st.range(0));
    std::vector<T> d(n);
    for (auto _ : st) {
        f(d.data(), n);
        benchmark::DoNotOptimize(d.data());
    }
    done(st);
}
void jaehne16s_qrxs(benchmark::State& st) {
    jaehne_run<qrxs16s>(st, [](qrxs16s* d, int n) { qrxsVectorJaehne_16s(d, n, 1000); });
}
void jaehne32f_qrxs(benchmark::State& st) {
    jaehne_run<float>(st, [](float* d, int n) { qrxsVectorJaehne_32f(d, n, 1.0f); });
}
void jaehne32f_libm(benchmark::State& st) {
    jaehne_run<float>(st, [](float* d, int n) {
        // Sample i is sin(pi / (2n) * i * i), with the quotient formed in double before it is
        // narrowed. The phase grows by pi * (2n - 3) / (2n) at the last sample, just under pi, so
        // the chirp sweeps from zero to nearly half the sample rate.
        for (int i = 0; i < n; ++i) d[i] = std::sin(float(1.5707963267948966 / n) * float(i) * float(i));
    });
}
void jaehne64f_qrxs(benchmark::State& st) {
    jaehne_run<double>(st, [](double* d, int n) { qrxsVectorJaehne_64f(d, n, 1.0); });
}

}  // namespace

BENCHMARK(jaehne16s_qrxs)->Name("VectorJaehne_16s/qrxs")->Arg(64)->Arg(1024);
BENCHMARK(jaehne32f_qrxs)->Name("VectorJaehne_32f/qrxs")->Arg(64)->Arg(1024);
BENCHMARK(jaehne32f_libm)->Name("VectorJaehne_32f/libm")->Arg(64)->Arg(1024);
BENCHMARK(jaehne64f_qrxs)->Name("VectorJaehne_64f/qrxs")->Arg(64)->Arg(1024);
BENCHMARK(uniform_qrxs)->Name("RandUniform_32f/qrxs")->Apply(sizes);
BENCHMARK(uniform_mt19937)->Name("RandUniform_32f/mt19937")->Apply(sizes);
BENCHMARK(gauss_qrxs)->Name("RandGauss_32f/qrxs")->Apply(sizes);
BENCHMARK(gauss_mt19937)->Name("RandGauss_32f/mt19937")->Apply(sizes);
BENCHMARK(tone32_qrxs<qrxsAlgHintFast>)->Name("Tone_32f_fast/qrxs")->Apply(sizes);
// The same loop is registered again under the accurate name, because a peer is matched to our
// function by the part of the name before the slash.
BENCHMARK(tone32_libm)->Name("Tone_32f_fast/libm")->Apply(sizes);
#ifdef QRXS_HAVE_LIQUID
BENCHMARK(tone32_liquid)->Name("Tone_32f_fast/liquid")->Apply(sizes);
#endif
BENCHMARK(tone32_qrxs<qrxsAlgHintAccurate>)->Name("Tone_32f_accurate/qrxs")->Apply(sizes);
BENCHMARK(tone32_libm)->Name("Tone_32f_accurate/libm")->Apply(sizes);
BENCHMARK(tone64_qrxs<qrxsAlgHintFast>)->Name("Tone_64f_fast/qrxs")->Apply(sizes);
BENCHMARK(tone64_libm)->Name("Tone_64f_fast/libm")->Apply(sizes);
BENCHMARK(tone64_qrxs<qrxsAlgHintAccurate>)->Name("Tone_64f_accurate/qrxs")->Apply(sizes);
BENCHMARK(tone64_libm)->Name("Tone_64f_accurate/libm")->Apply(sizes);

BENCHMARK_MAIN();
