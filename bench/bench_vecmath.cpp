// The vector-math bodies against SLEEF (u10 and u35 AVX2 variants) and glibc's libmvec (AVX2)
// on the same arguments: elements per second and the worst error in ulps against MPFR
// (counter max_ulp, over the first 4096 arguments). Names are "function/implementation/length";
// our Std level is "qrxs", the High and Fast levels stand as cases of their own.
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "elementary/vec_exp.h"
#include "elementary/vec_ln.h"
#include "elementary/vec_sqrt.h"
#include "support/mpfr_ref.h"

#ifdef QRXS_HAVE_SLEEF
#include <sleef.h>
#endif

extern "C" {
__m256 _ZGVdN8v_expf(__m256);
__m256d _ZGVdN4v_exp(__m256d);
__m256 _ZGVdN8v_logf(__m256);
__m256d _ZGVdN4v_log(__m256d);
}

namespace {

template <class T>
using Body = std::function<void(const T*, T*, int)>;

template <class T>
std::vector<T> args(double lo, double hi, bool log_scale, std::size_t n) {
    std::mt19937_64 g(42);
    std::uniform_real_distribution<double> d(log_scale ? std::log(lo) : lo, log_scale ? std::log(hi) : hi);
    std::vector<T> v(n);
    for (auto& x : v) x = T(log_scale ? std::exp(d(g)) : d(g));
    return v;
}

template <class T>
void run(benchmark::State& state, Body<T> f, qrxs_test::MpfrFn1 ref, double lo, double hi, bool log_scale) {
    const std::size_t n = std::size_t(state.range(0));
    const std::vector<T> x = args<T>(lo, hi, log_scale, n);
    std::vector<T> y(n);
    for (auto _ : state) {
        f(x.data(), y.data(), int(n));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
    const std::size_t m = n < 4096 ? n : 4096;
    std::vector<T> xs(x.begin(), x.begin() + m);
    std::size_t i = 0;
    auto got = [&](T) { return y[i++]; };
    if constexpr (sizeof(T) == 4)
        state.counters["max_ulp"] = qrxs_test::ulp_report_32f(xs, got, ref).max_ulp;
    else
        state.counters["max_ulp"] = qrxs_test::ulp_report_64f(xs, got, ref).max_ulp;
}

// A vector function of one argument applied over an array (lengths are whole vectors here).
template <class T, int L, class F>
Body<T> over(F f) {
    return [f](const T* s, T* d, int n) {
        for (int i = 0; i < n; i += L) {
            if constexpr (L == 8)
                _mm256_storeu_ps(d + i, f(_mm256_loadu_ps(s + i)));
            else
                _mm256_storeu_pd(d + i, f(_mm256_loadu_pd(s + i)));
        }
    };
}
template <class F>
Body<float> f8(F f) { return over<float, 8>(f); }
template <class F>
Body<double> d4(F f) { return over<double, 4>(f); }
template <class T>
Body<T> ours(qrxs::Status (*f)(const T*, T*, int)) {
    return [f](const T* s, T* d, int n) { f(s, d, n); };
}

template <class T>
struct Case {
    std::string name;
    std::vector<std::pair<std::string, Body<T>>> impls;
    qrxs_test::MpfrFn1 ref;
    double lo, hi;
    bool log_scale;
};

template <class T>
void add(const Case<T>& c) {
    for (const auto& [impl, f] : c.impls)
        for (int n : {1024, 1 << 20}) {
            const std::string name = impl.rfind("qrxs_", 0) == 0
                                         ? c.name + "_" + impl.substr(5) + "/qrxs/" + std::to_string(n)
                                         : c.name + "/" + impl + "/" + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(), run<T>, f, c.ref, c.lo, c.hi, c.log_scale)->Arg(n);
        }
}

const int registered = [] {
    using namespace qrxs;
    add<float>({"exp_32f",
                {{"qrxs", ours<float>(ownsVecExpKernel_32f_Std)},
                 {"qrxs_high", ours<float>(ownsVecExpKernel_32f_High)},
                 {"qrxs_fast", ours<float>(ownsVecExpKernel_32f_Fast)},
#ifdef QRXS_HAVE_SLEEF
                 {"sleef_u10", f8(Sleef_expf8_u10avx2)},
#endif
                 {"libmvec", f8(_ZGVdN8v_expf)}},
                mpfr_exp, -87, 88, false});
    add<double>({"exp_64f",
                 {{"qrxs", ours<double>(ownsVecExpKernel_64f_Std)},
                  {"qrxs_high", ours<double>(ownsVecExpKernel_64f_High)},
#ifdef QRXS_HAVE_SLEEF
                  {"sleef_u10", d4(Sleef_expd4_u10avx2)},
#endif
                  {"libmvec", d4(_ZGVdN4v_exp)}},
                 mpfr_exp, -700, 700, false});
    add<float>({"ln_32f",
                {{"qrxs", ours<float>(ownsVecLnKernel_32f_Std)},
                 {"qrxs_high", ours<float>(ownsVecLnKernel_32f_High)},
                 {"qrxs_fast", ours<float>(ownsVecLnKernel_32f_Fast)},
#ifdef QRXS_HAVE_SLEEF
                 {"sleef_u10", f8(Sleef_logf8_u10avx2)},
                 {"sleef_u35", f8(Sleef_logf8_u35avx2)},
#endif
                 {"libmvec", f8(_ZGVdN8v_logf)}},
                mpfr_log, 1e-30, 1e30, true});
    add<double>({"ln_64f",
                 {{"qrxs", ours<double>(ownsVecLnKernel_64f_Std)},
                  {"qrxs_high", ours<double>(ownsVecLnKernel_64f_High)},
                  {"qrxs_fast", ours<double>(ownsVecLnKernel_64f_Fast)},
#ifdef QRXS_HAVE_SLEEF
                  {"sleef_u10", d4(Sleef_logd4_u10avx2)},
                  {"sleef_u35", d4(Sleef_logd4_u35avx2)},
#endif
                  {"libmvec", d4(_ZGVdN4v_log)}},
                 mpfr_log, 1e-300, 1e300, true});
    add<double>({"sqrt_64f",
                 {{"qrxs", ours<double>(ownsVecSqrtKernel_64f_Std)},
                  {"qrxs_high", ours<double>(ownsVecSqrtKernel_64f_High)},
                  {"qrxs_fast", ours<double>(ownsVecSqrtKernel_64f_Fast)},
#ifdef QRXS_HAVE_SLEEF
                  {"sleef_u05", d4(Sleef_sqrtd4_u05avx2)},
                  {"sleef_u35", d4(Sleef_sqrtd4_u35avx2)},
#endif
                  {"vsqrtpd", d4(+[](__m256d v) { return _mm256_sqrt_pd(v); })}},
                 mpfr_sqrt, 1e-300, 1e300, true});
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
