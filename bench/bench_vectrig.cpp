// The vector sine, cosine, sine-with-cosine and two-argument arctangent bodies against SLEEF
// (u10 and u35, AVX2) and glibc's libmvec (AVX2) on the same arrays: elements per second and
// the worst error in ulps against MPFR over the first 4096 elements (counter max_ulp).
// Benchmark names are "function/implementation/elements"; bench/run pairs them into a table.
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "elementary/vec_trig.h"
#include "support/mpfr_ref.h"

#ifdef QRXS_HAVE_SLEEF
#include <sleef.h>
#endif

// glibc's vector variants (libmvec), AVX2 forms.
extern "C" {
// These names follow the x86 vector function ABI: d selects AVX2, N means unmasked, the digit is
// the lane count and each v is one vector argument. C linkage keeps the compiler from mangling
// them again, which the linker would need to match the library symbols.
__m256 _ZGVdN8v_sinf(__m256);
__m256 _ZGVdN8v_cosf(__m256);
__m256d _ZGVdN4v_sin(__m256d);
__m256d _ZGVdN4v_cos(__m256d);
__m256d _ZGVdN4vv_atan2(__m256d, __m256d);
}

namespace {

// Caps the costly MPFR work: with 1024 elements every result is checked, with 1 << 20 only the
// first 4096, about 0.4 percent of the array.
constexpr std::size_t kCheck = 4096;

// Array functions of every implementation: (x, y, n) or (a, b, out, n).
using Fn32 = std::function<void(const float*, float*, float*, int)>;    // sin or cos; sincos fills both
using Fn64 = std::function<void(const double*, double*, int)>;
using Fn2 = std::function<void(const double*, const double*, double*, int)>;

// Applies an 8-lane function to an array of any length without touching memory past n. For n = 11
// one full block covers indices 0 to 7, then the last 3 elements share a single padded call.
template <class V, class F>
void each8(const float* x, float* y, int n, F f) {
    int i = 0;
    for (; i + 8 <= n; i += 8) _mm256_storeu_ps(y + i, f(_mm256_loadu_ps(x + i)));
    if (i < n) {
        // Lanes beyond the remaining elements stay zero, so f gets defined input there, and their
        // results are dropped by the copy below. The alignment is required by the aligned load and
        // store.
        alignas(32) float t[8] = {};
        for (int k = 0; i + k < n; ++k) t[k] = x[i + k];
        _mm256_store_ps(t, f(_mm256_load_ps(t)));
        for (int k = 0; i + k < n; ++k) y[i + k] = t[k];
    }
}
// The double counterpart handles its tail one element per call instead of gathering it: n = 6
// gives one full block and two padded calls. The registered lengths, 1024 and 1 << 20, are
// multiples of both 4 and 8, so neither tail enters the timings.
template <class F>
void each4(const double* x, double* y, int n, F f) {
    int i = 0;
    for (; i + 4 <= n; i += 4) _mm256_storeu_pd(y + i, f(_mm256_loadu_pd(x + i)));
    for (; i < n; ++i) {
        alignas(32) double t[4] = {x[i], 0, 0, 0};
        _mm256_store_pd(t, f(_mm256_load_pd(t)));
        y[i] = t[0];
    }
}

// The fixed seed gives every implementation the same inputs for a given length and range, which
// makes both speed and error figures comparable.
std::vector<float> floats(std::size_t n, float lo, float hi) {
    std::mt19937 g(1);
    std::uniform_real_distribution<float> d(lo, hi);
    std::vector<float> v(n);
    for (auto& x : v) x = d(g);
    return v;
}
// The seed is a parameter so that a two-argument function can draw two unrelated arrays; equal
// seeds and ranges would yield y equal to x throughout.
std::vector<double> doubles(std::size_t n, double lo, double hi, unsigned seed) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> d(lo, hi);
    std::vector<double> v(n);
    for (auto& x : v) x = d(g);
    return v;
}

// x and y must be index-aligned and y at least as long as x, because the loop is bounded by x
// alone. The reference is handed over as an MPFR value, not rounded to float first, so the
// measured error can include fractions of an ulp.
double max_ulp_32f(const std::vector<float>& x, const std::vector<float>& y, qrxs_test::MpfrFn1 ref) {
    double worst = 0;
    qrxs_test::MpfrValue e;
    for (std::size_t i = 0; i < kCheck && i < x.size(); ++i) {
        qrxs_test::mpfr_eval(e, ref, x[i]);
        worst = std::max(worst, qrxs_test::ulp_error_32f(y[i], e.get()));
    }
    return worst;
}
double max_ulp_64f(const std::vector<double>& x, const std::vector<double>& y, qrxs_test::MpfrFn1 ref) {
    double worst = 0;
    qrxs_test::MpfrValue e;
    for (std::size_t i = 0; i < kCheck && i < x.size(); ++i) {
        qrxs_test::mpfr_eval(e, ref, x[i]);
        worst = std::max(worst, qrxs_test::ulp_error_64f(y[i], e.get()));
    }
    return worst;
}

// Both output arrays are always allocated, since f has one signature for single and paired
// functions; a single function leaves b at zero. f works out of place, so x is unchanged between
// iterations and the last outputs stand for all of them.
void bench32_span(benchmark::State& state, Fn32 f, qrxs_test::MpfrFn1 ref, bool sincos, float span) {
    const int n = int(state.range(0));
    const auto x = floats(n, -span, span);
    std::vector<float> a(n), b(n);
    for (auto _ : state) {
        f(x.data(), a.data(), b.data(), n);
        // Makes the compiler assume that memory is read here, so the stores of an iteration cannot
        // be discarded as unused.
        benchmark::ClobberMemory();
    }
    // A sine-with-cosine call counts n items, not 2n, so its rate is in input elements and should
    // be read against the sum of a sine and a cosine pass.
    state.SetItemsProcessed(state.iterations() * n);
    // Runs after the timed loop, so the MPFR evaluation adds nothing to the measured time.
    state.counters["max_ulp"] = max_ulp_32f(x, sincos ? b : a, ref);  // sincos: the cosine
}
void bench64_span(benchmark::State& state, Fn64 f, qrxs_test::MpfrFn1 ref, double span) {
    const int n = int(state.range(0));
    const auto x = doubles(n, -span, span, 2);
    std::vector<double> y(n);
    for (auto _ : state) {
        f(x.data(), y.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["max_ulp"] = max_ulp_64f(x, y, ref);
}
void bench32(benchmark::State& state, Fn32 f, qrxs_test::MpfrFn1 ref, bool sincos) {
    bench32_span(state, std::move(f), ref, sincos, 10.0f);
}
void bench64(benchmark::State& state, Fn64 f, qrxs_test::MpfrFn1 ref) { bench64_span(state, std::move(f), ref, 10.0); }
// Seeds 3 and 4 make y and x independent, and the symmetric range spreads the points over all four
// quadrants. The argument order is y before x throughout, in f as in mpfr_atan2; swapping one of
// them would compare different angles.
void bench_atan2(benchmark::State& state, Fn2 f) {
    const int n = int(state.range(0));
    const auto y = doubles(n, -3.0, 3.0, 3), x = doubles(n, -3.0, 3.0, 4);
    std::vector<double> r(n);
    for (auto _ : state) {
        f(y.data(), x.data(), r.data(), n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    double worst = 0;
    qrxs_test::MpfrValue e;
    for (std::size_t i = 0; i < kCheck && i < r.size(); ++i) {
        qrxs_test::mpfr_eval(e, mpfr_atan2, y[i], x[i]);
        worst = std::max(worst, qrxs_test::ulp_error_64f(r[i], e.get()));
    }
    state.counters["max_ulp"] = worst;
}

// Each call registers two runs, whose length arrives in the benchmark function as state.range(0)
// and is appended to the name by the library. The arguments are taken by value because the
// benchmarks run long after this call returns.
template <class F, class... A>
void reg(const std::string& name, F fn, A... args) {
    benchmark::RegisterBenchmark(name.c_str(), fn, args...)->Arg(1024)->Arg(1 << 20);
}

// Adapts a two-pointer kernel to the common signature by ignoring the second output. The function
// pointer is captured by copy, since the wrapper outlives this call.
Fn32 unary32(qrxs::Status (*f)(const float*, float*, int)) {
    return [f](const float* x, float* y, float*, int n) { f(x, y, n); };
}
Fn32 pair32(qrxs::Status (*f)(const float*, float*, float*, int)) {
    return [f](const float* x, float* s, float* c, int n) { f(x, s, c, n); };
}
// The vector function is a template argument, so the lambda captures nothing. The indirect call
// through std::function is paid once per array, not per vector: once for 128 vector calls at 1024
// elements.
template <auto F>
Fn32 vec32() {
    return [](const float* x, float* y, float*, int n) { each8<__m256>(x, y, n, F); };
}
template <auto F>
Fn64 vec64() {
    return [](const double* x, double* y, int n) { each4(x, y, n, F); };
}

// The lambda is called at once to initialise this constant, so all registrations happen during
// static initialisation, before main looks for benchmarks to run. The returned 0 only gives the
// constant a value.
const int registered = [] {
    using namespace qrxs;
    struct U32 {
        const char* fn;
        Status (*std_)(const float*, float*, int), (*high)(const float*, float*, int), (*fast)(const float*, float*, int);
        qrxs_test::MpfrFn1 ref;
    } u32[] = {{"sin32f", ownsVecSinKernel_32f_Std, ownsVecSinKernel_32f_High, ownsVecSinKernel_32f_Fast, mpfr_sin},
               {"cos32f", ownsVecCosKernel_32f_Std, ownsVecCosKernel_32f_High, ownsVecCosKernel_32f_Fast, mpfr_cos}};
    for (const U32& u : u32) {
        const std::string b = u.fn;
        reg(b + "/qrxs", bench32, unary32(u.std_), u.ref, false);
        reg(b + "/qrxs_high", bench32, unary32(u.high), u.ref, false);
        reg(b + "/qrxs_fast", bench32, unary32(u.fast), u.ref, false);
    }
    // The flag and the reference belong together: true makes the error check read the second
    // output, so the reference has to be the cosine. The sine half is timed but not checked.
    reg("sincos32f/qrxs", bench32, pair32(ownsVecSinCosKernel_32f_Std), mpfr_cos, true);
    reg("sincos32f/qrxs_high", bench32, pair32(ownsVecSinCosKernel_32f_High), mpfr_cos, true);
    reg("sincos32f/qrxs_fast", bench32, pair32(ownsVecSinCosKernel_32f_Fast), mpfr_cos, true);
    reg("sin32f/libmvec", bench32, vec32<_ZGVdN8v_sinf>(), mpfr_sin, false);
    reg("cos32f/libmvec", bench32, vec32<_ZGVdN8v_cosf>(), mpfr_cos, false);
    reg("sincos32f/libmvec", bench32,
        Fn32([](const float* x, float* s, float* c, int n) {
            // Two full passes over x, one per function, so this entry measures the cost of
            // obtaining both results from separate calls.
            each8<__m256>(x, s, n, _ZGVdN8v_sinf);
            each8<__m256>(x, c, n, _ZGVdN8v_cosf);
        }),
        mpfr_cos, true);

    struct U64 {
        const char* fn;
        Status (*std_)(const double*, double*, int), (*high)(const double*, double*, int), (*fast)(const double*, double*, int);
        qrxs_test::MpfrFn1 ref;
    } u64[] = {{"sin64f", ownsVecSinKernel_64f_Std, ownsVecSinKernel_64f_High, ownsVecSinKernel_64f_Fast, mpfr_sin},
               {"cos64f", ownsVecCosKernel_64f_Std, ownsVecCosKernel_64f_High, ownsVecCosKernel_64f_Fast, mpfr_cos}};
    for (const U64& u : u64) {
        const std::string b = u.fn;
        auto wrap = [](Status (*f)(const double*, double*, int)) {
            return Fn64([f](const double* x, double* y, int n) { f(x, y, n); });
        };
        reg(b + "/qrxs", bench64, wrap(u.std_), u.ref);
        reg(b + "/qrxs_high", bench64, wrap(u.high), u.ref);
        reg(b + "/qrxs_fast", bench64, wrap(u.fast), u.ref);
    }
    reg("sin64f/libmvec", bench64, vec64<_ZGVdN4v_sin>(), mpfr_sin);
    reg("cos64f/libmvec", bench64, vec64<_ZGVdN4v_cos>(), mpfr_cos);

    // Arguments beyond the fast formulas: the large-argument paths.
    reg("sin32f_wide/qrxs", bench32_span, unary32(ownsVecSinKernel_32f_Std), mpfr_sin, false, 1e6f);
    reg("sin32f_wide/libmvec", bench32_span, vec32<_ZGVdN8v_sinf>(), mpfr_sin, false, 1e6f);
    reg("sin64f_wide/qrxs", bench64_span,
        Fn64([](const double* x, double* y, int n) { ownsVecSinKernel_64f_Std(x, y, n); }), mpfr_sin, 1e9);
    reg("sin64f_wide/qrxs_fast", bench64_span,
        Fn64([](const double* x, double* y, int n) { ownsVecSinKernel_64f_Fast(x, y, n); }), mpfr_sin, 1e9);
    reg("sin64f_wide/libmvec", bench64_span, vec64<_ZGVdN4v_sin>(), mpfr_sin, 1e9);

    auto wrap2 = [](Status (*f)(const double*, const double*, double*, int)) {
        return Fn2([f](const double* y, const double* x, double* r, int n) { f(y, x, r, n); });
    };
    reg("atan2_64f/qrxs", bench_atan2, wrap2(ownsVecArctan2Kernel_64f_Std));
    reg("atan2_64f/qrxs_high", bench_atan2, wrap2(ownsVecArctan2Kernel_64f_High));
    reg("atan2_64f/qrxs_fast", bench_atan2, wrap2(ownsVecArctan2Kernel_64f_Fast));
    // Takes the vector function as a value and captures it, unlike vec64, and walks two inputs in
    // step. As there, leftover elements each get their own padded call.
    auto atan2_of = [](auto F) {
        return Fn2([F](const double* y, const double* x, double* r, int n) {
            int i = 0;
            for (; i + 4 <= n; i += 4) _mm256_storeu_pd(r + i, F(_mm256_loadu_pd(y + i), _mm256_loadu_pd(x + i)));
            for (; i < n; ++i) {
                // Unused lanes hold 1 in both operands, so they compute the ordinary atan2(1, 1)
                // rather than the special case of two zeros.
                alignas(32) double a[4] = {y[i], 1, 1, 1}, b[4] = {x[i], 1, 1, 1};
                _mm256_store_pd(a, F(_mm256_load_pd(a), _mm256_load_pd(b)));
                r[i] = a[0];
            }
        });
    };
    reg("atan2_64f/libmvec", bench_atan2, atan2_of(_ZGVdN4vv_atan2));

#ifdef QRXS_HAVE_SLEEF
    reg("sin32f/sleef_u10", bench32, vec32<Sleef_sinf8_u10avx2>(), mpfr_sin, false);
    reg("sin32f/sleef_u35", bench32, vec32<Sleef_sinf8_u35avx2>(), mpfr_sin, false);
    reg("cos32f/sleef_u10", bench32, vec32<Sleef_cosf8_u10avx2>(), mpfr_cos, false);
    reg("cos32f/sleef_u35", bench32, vec32<Sleef_cosf8_u35avx2>(), mpfr_cos, false);
    // The SLEEF functions return both results in one struct, sine in x and cosine in y, so one
    // call per block fills both arrays.
    auto sleef_sincos = [](auto F) {
        return Fn32([F](const float* x, float* s, float* c, int n) {
            int i = 0;
            for (; i + 8 <= n; i += 8) {
                const Sleef___m256_2 r = F(_mm256_loadu_ps(x + i));
                _mm256_storeu_ps(s + i, r.x);
                _mm256_storeu_ps(c + i, r.y);
            }
            for (; i < n; ++i) {
                alignas(32) float t[8] = {x[i]}, u[8];
                // The result is held in r before t is reused as the sine buffer, so overwriting
                // the input is harmless; only lane 0 of each buffer is kept.
                const Sleef___m256_2 r = F(_mm256_load_ps(t));
                _mm256_store_ps(t, r.x);
                _mm256_store_ps(u, r.y);
                s[i] = t[0], c[i] = u[0];
            }
        });
    };
    reg("sincos32f/sleef_u10", bench32, sleef_sincos(Sleef_sincosf8_u10avx2), mpfr_cos, true);
    reg("sincos32f/sleef_u35", bench32, sleef_sincos(Sleef_sincosf8_u35avx2), mpfr_cos, true);
    reg("sin64f/sleef_u10", bench64, vec64<Sleef_sind4_u10avx2>(), mpfr_sin);
    reg("sin64f/sleef_u35", bench64, vec64<Sleef_sind4_u35avx2>(), mpfr_sin);
    reg("cos64f/sleef_u10", bench64, vec64<Sleef_cosd4_u10avx2>(), mpfr_cos);
    reg("cos64f/sleef_u35", bench64, vec64<Sleef_cosd4_u35avx2>(), mpfr_cos);
    reg("sin32f_wide/sleef_u10", bench32_span, vec32<Sleef_sinf8_u10avx2>(), mpfr_sin, false, 1e6f);
    reg("sin64f_wide/sleef_u10", bench64_span, vec64<Sleef_sind4_u10avx2>(), mpfr_sin, 1e9);
    reg("atan2_64f/sleef_u10", bench_atan2, atan2_of(Sleef_atan2d4_u10avx2));
    reg("atan2_64f/sleef_u35", bench_atan2, atan2_of(Sleef_atan2d4_u35avx2));
#endif
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
