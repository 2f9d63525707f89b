// Integer exponentials, complex 16-bit square roots and the scalar atan2 against plain libm
// loops that compute the same rounded results (glibc exp, sqrt and atan2 in double); elements
// per second. Names are "function/implementation/length".
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "arith/atan2_scalar.h"
#include "frame/common.h"

namespace {

void exp32_ours(benchmark::State& state) {
    const int n = int(state.range(0));
    std::mt19937 g(1);
    std::vector<int32_t> x(n), y(n);
    // Arguments run from -10 to 49. With the result divided by 2^4, those up to 2 round to 0 (e^2
    // / 16 = 0.46) and those from 25 on exceed INT32_MAX, so the data mix zeros, ordinary results
    // and saturation.
    for (auto& v : x) v = int32_t(g() % 60) - 10;
    for (auto _ : state) {
        qrxs::qrxsExp_32s_Sfs(x.data(), y.data(), n, 4);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void exp32_libm(benchmark::State& state) {
    const int n = int(state.range(0));
    // The same seed and formula as in exp32_ours, so both sides see the same arguments.
    std::mt19937 g(1);
    std::vector<int32_t> x(n), y(n);
    for (auto& v : x) v = int32_t(g() % 60) - 10;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            const double v = std::exp(double(x[i])) * 0x1p-4;
            // The limit is tested before the cast, because converting an out-of-range double to
            // int32_t is undefined. Adding 0.5 and taking the floor rounds to nearest, as v is
            // never negative.
            y[i] = v >= 2147483647.0 ? INT32_MAX : int32_t(std::floor(v + 0.5));
        }
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void sqrt16sc_ours(benchmark::State& state) {
    const int n = int(state.range(0));
    std::mt19937 g(2);
    std::vector<qrxs16sc> x(n), y(n);
    // The elements of a braced list are evaluated left to right, so the real part takes the first
    // draw and both benchmarks build the same input from seed 2.
    for (auto& v : x) v = {int16_t(g()), int16_t(g())};
    for (auto _ : state) {
        qrxs::qrxsSqrt_16sc_Sfs(x.data(), y.data(), n, -2);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The same rule in double with nearbyint (ties to even, exact only away from ties).
void sqrt16sc_libm(benchmark::State& state) {
    const int n = int(state.range(0));
    std::mt19937 g(2);
    std::vector<qrxs16sc> x(n), y(n);
    for (auto& v : x) v = {int16_t(g()), int16_t(g())};
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            // The half-angle form of the principal root: parts sqrt((|z| + re) / 2) and sqrt((|z|
            // - re) / 2), then times 4 for scale factor -2. For 3 + 4i, |z| = 5 and the parts are
            // 2 and 1, stored as 8 and 4.
            const double re = x[i].re, im = x[i].im, az = std::sqrt(re * re + im * im);
            const double r = std::nearbyint(std::sqrt((az + re) * 0.5) * 4.0);
            const double q = std::nearbyint(std::sqrt((az - re) * 0.5) * 4.0);
            // The imaginary part takes the sign of im. The clamps allow for the range of int16_t,
            // with 32768 on the negative side, though results from 16-bit input stay below 800.
            y[i] = {int16_t(std::fmin(r, 32767.0)), int16_t(im < 0 ? -std::fmin(q, 32768.0) : std::fmin(q, 32767.0))};
        }
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

template <bool Ours>
void atan2_scalar(benchmark::State& state) {
    const int n = int(state.range(0));
    std::mt19937 g(3);
    std::vector<double> a(n), b(n), c(n);
    // 16-bit integer values held as doubles, with both signs and so all four quadrants.
    for (int i = 0; i < n; ++i) a[i] = int16_t(g()), b[i] = int16_t(g());
    for (auto _ : state) {
        // Ours is a template constant, so each instantiation contains just one of the two calls
        // and no branch in the loop.
        for (int i = 0; i < n; ++i) c[i] = Ours ? qrxs::ownsScalarArctan2_64f(a[i], b[i]) : std::atan2(a[i], b[i]);
        benchmark::DoNotOptimize(c.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(exp32_ours)->Name("Exp_32s_Sfs/qrxs")->Arg(1024);
BENCHMARK(exp32_libm)->Name("Exp_32s_Sfs/libm")->Arg(1024);
BENCHMARK(sqrt16sc_ours)->Name("Sqrt_16sc_Sfs/qrxs")->Arg(1024);
BENCHMARK(sqrt16sc_libm)->Name("Sqrt_16sc_Sfs/libm")->Arg(1024);
BENCHMARK(atan2_scalar<true>)->Name("Arctan2_64f_scalar/qrxs")->Arg(1024);
BENCHMARK(atan2_scalar<false>)->Name("Arctan2_64f_scalar/libm")->Arg(1024);

}  // namespace

BENCHMARK_MAIN();
