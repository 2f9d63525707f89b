// Square root, exponential, logarithm, arctangent and cube root of single-precision vectors
// against SLEEF (AVX2), glibc's libmvec (AVX2), VOLK and a plain _mm256_sqrt_ps loop, on the
// same arguments; elements per second. Names are "function/implementation/length".
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "arith/roots.h"

#ifdef QRXS_HAVE_SLEEF
#include <sleef.h>
#endif
#ifdef QRXS_HAVE_VOLK
#include <volk/volk.h>
#endif

extern "C" {
// libmvec's entry points under their vector ABI names: d stands for AVX2, N for unmasked, 8 for
// the lanes and v for a vector argument. They are declared by hand so that they can be called
// directly on __m256.
__m256 _ZGVdN8v_expf(__m256);
__m256 _ZGVdN8v_logf(__m256);
__m256 _ZGVdN8v_atanf(__m256);
__m256 _ZGVdN8v_cbrtf(__m256);
}

namespace {

using Body = std::function<void(const float*, float*, int)>;

template <class F>
Body over(F f) {
    return [f](const float* s, float* d, int n) {
        // There is no scalar rest, so n must be a multiple of 8; otherwise the last step would
        // read and write past the arrays. The registered lengths, 1024 and 65536, satisfy this.
        for (int i = 0; i < n; i += 8) _mm256_storeu_ps(d + i, f(_mm256_loadu_ps(s + i)));
    };
}
Body ours(qrxs::Status (*f)(const float*, float*, int)) {
    // The returned status is dropped.
    return [f](const float* s, float* d, int n) { f(s, d, n); };
}

void run(benchmark::State& state, const Body& f, double lo, double hi, bool log_scale) {
    const size_t n = size_t(state.range(0));
    // The fixed seed gives all implementations of a function the same arguments.
    std::mt19937_64 g(42);
    // On a log scale the exponent is drawn evenly and exp undoes it below, so 1e-30 to 1e30 is
    // covered decade by decade. A linear draw would put nearly all values close to 1e30.
    std::uniform_real_distribution<double> u(log_scale ? std::log(lo) : lo, log_scale ? std::log(hi) : hi);
    std::vector<float> x(n), y(n);
    for (auto& v : x) v = float(log_scale ? std::exp(u(g)) : u(g));
    for (auto _ : state) {
        // The std::function is called once per vector, so its indirect call is spread over n
        // elements.
        f(x.data(), y.data(), int(n));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
}

struct Fn {
    std::string name;
    double lo, hi;
    // Needs lo > 0, since run takes the logarithm of both bounds; the ranges that reach below zero
    // leave it false.
    bool log_scale;
    std::vector<std::pair<std::string, Body>> impls;
};

// Registration runs while this constant is initialised, before the main from BENCHMARK_MAIN looks
// for benchmarks.
const bool registered = [] {
    const std::vector<Fn> fns = {
        {"sqrt", 1e-30, 1e30, true,
         {{"qrxs", ours(qrxs::qrxsSqrt_32f)},
          {"mm256_sqrt", over([](__m256 x) { return _mm256_sqrt_ps(x); })},
#ifdef QRXS_HAVE_SLEEF
          {"sleef_u05", over(Sleef_sqrtf8_u05avx2)},
          {"sleef_u35", over(Sleef_sqrtf8_u35avx2)},
#endif
#ifdef QRXS_HAVE_VOLK
          {"volk", [](const float* s, float* d, int n) { volk_32f_sqrt_32f(d, s, unsigned(n)); }},
#endif
         }},
        {"exp", -80, 80, false,
         {{"qrxs", ours(qrxs::qrxsExp_32f)},
#ifdef QRXS_HAVE_SLEEF
          {"sleef_u10", over(Sleef_expf8_u10avx2)},
#endif
          {"libmvec", over(_ZGVdN8v_expf)}}},
        {"ln", 1e-30, 1e30, true,
         {{"qrxs", ours(qrxs::qrxsLn_32f)},
#ifdef QRXS_HAVE_SLEEF
          {"sleef_u10", over(Sleef_logf8_u10avx2)},
          {"sleef_u35", over(Sleef_logf8_u35avx2)},
#endif
          {"libmvec", over(_ZGVdN8v_logf)}}},
        {"atan", -100, 100, false,
         {{"qrxs", ours(qrxs::qrxsArctan_32f)},
#ifdef QRXS_HAVE_SLEEF
          {"sleef_u10", over(Sleef_atanf8_u10avx2)},
          {"sleef_u35", over(Sleef_atanf8_u35avx2)},
#endif
          {"libmvec", over(_ZGVdN8v_atanf)}}},
        {"cbrt", -1e30, 1e30, false,
         {{"qrxs", ours(qrxs::qrxsCubrt_32f)},
#ifdef QRXS_HAVE_SLEEF
          {"sleef_u10", over(Sleef_cbrtf8_u10avx2)},
          {"sleef_u35", over(Sleef_cbrtf8_u35avx2)},
#endif
          {"libmvec", over(_ZGVdN8v_cbrtf)}}},
    };
    // The registered lambda captures by value because fns is local and gone by the time the
    // benchmarks run. Capturing references to fn or body would leave them dangling.
    for (const auto& fn : fns)
        for (const auto& [impl, body] : fn.impls)
            benchmark::RegisterBenchmark((fn.name + "/" + impl).c_str(),
                                         [=](benchmark::State& s) { run(s, body, fn.lo, fn.hi, fn.log_scale); })
                ->Arg(1024)
                ->Arg(1 << 16);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
