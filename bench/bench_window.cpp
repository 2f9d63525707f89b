// Window functions against a plain loop that evaluates the window with libm (cos; Kaiser's I0
// from the standard library's cyl_bessel_i) for every element, against liquid-dsp's window
// functions (liquid_hann, liquid_kaiser: one weight per call) where present, and against a
// multiply by a weight table formed beforehand (the store-bandwidth bound of a window once its
// weights exist). Benchmark names are "case/implementation/elements"; bench/run pairs them.
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "qrxs.h"

#ifdef QRXS_HAVE_LIQUID
#include <complex.h>
#include <liquid/liquid.h>
#endif

namespace {

constexpr double kPi = 3.141592653589793;

template <class T>
std::vector<T> data(size_t n) {
    std::vector<T> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = T(1.0 + 0.001 * double(i % 1000));
    return v;
}

// In-place windows: the vector is restored from a copy outside the timed region every 64
// calls. Repeated windowing shrinks the values towards the ends, so main() sets flush-to-zero
// and denormals-are-zero for every implementation alike: no product goes subnormal.
template <class T>
void run_inplace(benchmark::State& state, const std::function<void(T*, int)>& f) {
    const int n = int(state.range(0));
    const std::vector<T> src = data<T>(size_t(n));
    std::vector<T> x = src;
    size_t it = 0;
    for (auto _ : state) {
        f(x.data(), n);
        benchmark::ClobberMemory();
        if (++it % 64 == 0) {
            state.PauseTiming();
            x = src;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

template <class T>
void run_outofplace(benchmark::State& state, const std::function<void(const T*, T*, int)>& f) {
    const int n = int(state.range(0));
    const std::vector<T> x = data<T>(size_t(n));
    std::vector<T> y(static_cast<size_t>(n));
    for (auto _ : state) {
        f(x.data(), y.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

// ---- the peers -----------------------------------------------------------------------------

void hann_loop(float* x, int n) {
    for (int i = 0; i < n; ++i) x[i] *= float(0.5 - 0.5 * std::cos(2.0 * kPi * i / (n - 1)));
}
void kaiser_loop(float* x, int n, double beta) {
    const double norm = 1.0 / std::cyl_bessel_i(0.0, beta);
    for (int i = 0; i < n; ++i) {
        const double r = 2.0 * i / (n - 1) - 1.0;
        x[i] *= float(std::cyl_bessel_i(0.0, beta * std::sqrt(1.0 - r * r)) * norm);
    }
}
void blackman_loop(const double* x, double* y, int n, double alpha) {
    for (int i = 0; i < n; ++i) {
        const double t = 2.0 * kPi * i / (n - 1);
        y[i] = x[i] * ((alpha + 1) / 2 - 0.5 * std::cos(t) - alpha / 2 * std::cos(2 * t));
    }
}
template <class T>
void table_mul(const T* w, T* x, int n) {
    for (int i = 0; i < n; ++i) x[i] *= w[i];
}

constexpr float kKaiserAlpha32 = 0.00002f;  // beta = alpha (N-1)/2 stays below 38 up to 1 Mi
double kaiser_beta(int n) { return double(kKaiserAlpha32) * (n - 1) / 2; }

void register_all() {
    {
        benchmark::RegisterBenchmark("Hann_32f_I/qrxs", [](benchmark::State& s) {
            run_inplace<float>(s, [](float* x, int n) { qrxsWinHann_32f_I(x, n); });
        })->Arg(1024)->Arg(1 << 20);
        benchmark::RegisterBenchmark("Hann_32f_I/libm_loop", [](benchmark::State& s) {
            run_inplace<float>(s, hann_loop);
        })->Arg(1024)->Arg(1 << 20);
        benchmark::RegisterBenchmark("Hann_32f_I/weight_table", [](benchmark::State& s) {
            std::vector<float> w(size_t(s.range(0)), 1.0f);
            qrxsWinHann_32f_I(w.data(), int(w.size()));
            run_inplace<float>(s, [&w](float* x, int n) { table_mul(w.data(), x, n); });
        })->Arg(1024)->Arg(1 << 20);
#ifdef QRXS_HAVE_LIQUID
        benchmark::RegisterBenchmark("Hann_32f_I/liquid", [](benchmark::State& s) {
            run_inplace<float>(s, [](float* x, int n) {
                for (int i = 0; i < n; ++i) x[i] *= liquid_hann(unsigned(i), unsigned(n));
            });
        })->Arg(1024)->Arg(1 << 20);
#endif
        benchmark::RegisterBenchmark("Kaiser_32f_I/qrxs", [](benchmark::State& s) {
            run_inplace<float>(s, [](float* x, int n) { qrxsWinKaiser_32f_I(x, n, kKaiserAlpha32); });
        })->Arg(1024)->Arg(1 << 20);
        benchmark::RegisterBenchmark("Kaiser_32f_I/libm_loop", [](benchmark::State& s) {
            run_inplace<float>(s, [](float* x, int n) { kaiser_loop(x, n, kaiser_beta(n)); });
        })->Arg(1024)->Arg(1 << 20);
#ifdef QRXS_HAVE_LIQUID
        benchmark::RegisterBenchmark("Kaiser_32f_I/liquid", [](benchmark::State& s) {
            run_inplace<float>(s, [](float* x, int n) {
                const float beta = float(kaiser_beta(n));
                for (int i = 0; i < n; ++i) x[i] *= liquid_kaiser(unsigned(i), unsigned(n), beta);
            });
        })->Arg(1024)->Arg(1 << 20);
#endif
        benchmark::RegisterBenchmark("Blackman_64f/qrxs", [](benchmark::State& s) {
            run_outofplace<double>(s, [](const double* x, double* y, int n) { qrxsWinBlackman_64f(x, y, n, -0.16); });
        })->Arg(1024)->Arg(1 << 20);
        benchmark::RegisterBenchmark("Blackman_64f/libm_loop", [](benchmark::State& s) {
            run_outofplace<double>(s, [](const double* x, double* y, int n) { blackman_loop(x, y, n, -0.16); });
        })->Arg(1024)->Arg(1 << 20);
        benchmark::RegisterBenchmark("Blackman_64f/weight_table", [](benchmark::State& s) {
            std::vector<double> w(size_t(s.range(0)), 1.0);
            qrxsWinBlackman_64f_I(w.data(), int(w.size()), -0.16);
            run_outofplace<double>(s, [&w](const double* x, double* y, int n) {
                for (int i = 0; i < n; ++i) y[i] = x[i] * w[size_t(i)];
            });
        })->Arg(1024)->Arg(1 << 20);
    }
}

}  // namespace

int main(int argc, char** argv) {
    _mm_setcsr(_mm_getcsr() | 0x8040);
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
