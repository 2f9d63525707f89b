// The vector-math bodies against SLEEF (u10 and u35 AVX2 variants) and glibc's libmvec (AVX2)
// on the same arguments: elements per second and the worst error in ulps against MPFR
// (counter max_ulp, over the first 4096 arguments). Names are "function/implementation/length";
// our Std level is "qrxs", the High and Fast levels stand as cases of their own.
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "elementary/vec_atan.h"
#include "elementary/vec_atan2.h"
#include "elementary/vec_cbrt.h"
#include "elementary/vec_exp.h"
#include "elementary/vec_ln.h"
#include "elementary/vec_magnitude.h"
#include "elementary/vec_powc.h"
#include "elementary/vec_sincos.h"
#include "elementary/vec_sinhcosh.h"
#include "elementary/vec_sqrt.h"
#include "support/mpfr_ref.h"

#ifdef QRXS_HAVE_SLEEF
#include <sleef.h>
#endif

extern "C" {
// Measures speed and worst error of vector math kernels against SLEEF and libmvec on identical
// arguments. The initializer of registered runs before main and wraps each implementation in a
// common array signature: small adapters for the qrxs kernels, loops over whole vectors for the
// peers. add and add_shape register them at two lengths with run or one of its multi-array
// relatives. Those draw seeded arguments, time the calls, then compare up to 4096 results of the
// last pass with MPFR. The libmvec functions are declared by hand and need C linkage to match
// their symbols.
__m256 _ZGVdN8v_expf(__m256);
__m256d _ZGVdN4v_exp(__m256d);
__m256 _ZGVdN8v_logf(__m256);
__m256d _ZGVdN4v_log(__m256d);
__m256 _ZGVdN8v_atanf(__m256);
__m256d _ZGVdN4v_atan(__m256d);
__m256 _ZGVdN8v_cbrtf(__m256);
__m256d _ZGVdN4v_sinh(__m256d);
__m256d _ZGVdN4v_cosh(__m256d);
__m256d _ZGVdN4vv_pow(__m256d, __m256d);
__m256d _ZGVdN4vv_hypot(__m256d, __m256d);
__m256 _ZGVdN8vv_atan2f(__m256, __m256);
// Returns nothing: the two integer vectors hold four destination addresses each, one per sine and
// one per cosine.
void _ZGVdN4vvv_sincos(__m256d, __m256i, __m256i);
}

namespace {

// Common shape of a one-argument implementation: source, destination, length. It is called once
// per array, so the indirect call is spread over at least 1024 elements.
template <class T>
using Body = std::function<void(const T*, T*, int)>;

// The fixed seed gives equal arguments for equal type, range and length, so implementations can be
// compared. With log_scale the logarithm is drawn uniformly: 1e-30 to 1e30 gets about the same
// share in each decade, where a linear draw would almost always land near the top. That mode needs
// lo > 0.
template <class T>
std::vector<T> args(double lo, double hi, bool log_scale, std::size_t n) {
    std::mt19937_64 g(42);
    std::uniform_real_distribution<double> d(log_scale ? std::log(lo) : lo, log_scale ? std::log(hi) : hi);
    std::vector<T> v(n);
    for (auto& x : v) x = T(log_scale ? std::exp(d(g)) : d(g));
    return v;
}

// Times f on one argument array, then rates the results left in y by the last pass. The error
// check lies outside the timed loop.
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
    // Caps the slow MPFR evaluation at 4096 arguments, whatever the array length.
    const std::size_t m = n < 4096 ? n : 4096;
    std::vector<T> xs(x.begin(), x.begin() + m);
    std::size_t i = 0;
    // Ignores its argument and replays the stored results in sequence. This holds as long as the
    // report calls it once per argument, in the order of xs.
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
        // There is no tail, so n must be a multiple of L; 1024 and 1 << 20 are multiples of both 8
        // and 4.
        for (int i = 0; i < n; i += L) {
            // if constexpr drops the other branch at instantiation; f and the store would not
            // compile for the wrong element type.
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
// Adapts a qrxs kernel to Body and drops the Status it returns.
template <class T>
Body<T> ours(qrxs::Status (*f)(const T*, T*, int)) {
    return [f](const T* s, T* d, int n) { f(s, d, n); };
}

// Two-argument shapes: (y, x) -> atan2 over two arrays, (re, im) pairs -> magnitude, x^c, and
// sine with cosine (timed as "elements" of x; the ulp counter reports the sine).
struct Pair {
    std::string name;
    std::function<void(const double*, double*, int)> f;  // src of 2n doubles for magnitude
};

void run_magnitude(benchmark::State& state, std::function<void(const double*, double*, int)> f) {
    const std::size_t n = std::size_t(state.range(0));
    // Both calls use the same seed, so re[i] and im[i] come from the same draw and im[i] would be
    // re[i]^(2/3).
    const std::vector<double> re = args<double>(1e-3, 1e3, true, n), im = args<double>(1e-2, 1e2, true, n);
    std::vector<double> src(2 * n), y(n);
    // Taking im from the far end breaks that link, so the ratio of the two parts varies over the
    // pairs.
    for (std::size_t i = 0; i < n; ++i) src[2 * i] = re[i], src[2 * i + 1] = im[n - 1 - i];
    for (auto _ : state) {
        f(src.data(), y.data(), int(n));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
    const std::size_t m = n < 4096 ? n : 4096;
    std::vector<double> a(m), b(m);
    // Splits the interleaved pairs again, because the reference takes the two parts as separate
    // arguments.
    for (std::size_t i = 0; i < m; ++i) a[i] = src[2 * i], b[i] = src[2 * i + 1];
    std::size_t i = 0;
    state.counters["max_ulp"] =
        qrxs_test::ulp_report_64f(a, b, [&](double, double) { return y[i++]; }, mpfr_hypot).max_ulp;
}

void run_atan2(benchmark::State& state, std::function<void(const float*, const float*, float*, int)> f) {
    const std::size_t n = std::size_t(state.range(0));
    // Equal seed, range and length make y and x identical here.
    std::vector<float> y = args<float>(-10, 10, false, n), x = args<float>(-10, 10, false, n);
    // Without the reversal y == x would hold throughout, and the angle would be pi/4 or -3pi/4 for
    // nonzero input.
    std::reverse(x.begin(), x.end());
    std::vector<float> r(n);
    for (auto _ : state) {
        f(y.data(), x.data(), r.data(), int(n));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
    qrxs_test::MpfrValue e;
    double w = 0;
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 4096); ++i) {
        // The reference gets (y, x), the order in which the timed function takes its arrays. The
        // loop keeps the largest error seen.
        qrxs_test::mpfr_eval(e, mpfr_atan2, y[i], x[i]);
        w = std::max(w, qrxs_test::ulp_error_32f(r[i], e.get()));
    }
    state.counters["max_ulp"] = w;
}

// Draws x from [-hi, hi] and times one call that fills both outputs. max_ulp is the larger of the
// sine and the cosine error.
void run_sincos(benchmark::State& state, std::function<void(const double*, double*, double*, int)> f, double hi) {
    const std::size_t n = std::size_t(state.range(0));
    const std::vector<double> x = args<double>(-hi, hi, false, n);
    std::vector<double> s(n), c(n);
    for (auto _ : state) {
        f(x.data(), s.data(), c.data(), int(n));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(n));
    const std::size_t m = n < 4096 ? n : 4096;
    std::vector<double> xs(x.begin(), x.begin() + m);
    // Two counters, since each report walks its own result array from the start.
    std::size_t i = 0, k = 0;
    state.counters["max_ulp"] = std::max(qrxs_test::ulp_report_64f(xs, [&](double) { return s[i++]; }, mpfr_sin).max_ulp,
                                         qrxs_test::ulp_report_64f(xs, [&](double) { return c[k++]; }, mpfr_cos).max_ulp);
}

// Registers run_fn at both lengths, passing the trailing arguments on to it after the state.
template <class F, class... A>
void add_shape(const std::string& fn, const std::string& impl, F run_fn, A... a) {
    for (int n : {1024, 1 << 20}) {
        // rfind with position 0 can match at the start alone, so this is a prefix test.
        // "qrxs_high" loses its 5-character prefix and builds fn_high/qrxs/1024; plain "qrxs" has
        // no underscore and builds fn/qrxs/1024, like the peers.
        const std::string name = impl.rfind("qrxs_", 0) == 0 ? fn + "_" + impl.substr(5) + "/qrxs/" + std::to_string(n)
                                                              : fn + "/" + impl + "/" + std::to_string(n);
        benchmark::RegisterBenchmark(name.c_str(), run_fn, a...)->Arg(n);
    }
}

// One function under test: its implementations with their labels, the MPFR reference, and the
// argument range that args draws from. lo must be positive where log_scale is set.
template <class T>
struct Case {
    std::string name;
    std::vector<std::pair<std::string, Body<T>>> impls;
    qrxs_test::MpfrFn1 ref;
    double lo, hi;
    bool log_scale;
};

// Registers one benchmark per implementation and length, so four implementations give eight. Names
// follow the prefix rule of add_shape.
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

// A namespace-scope constant, so its lambda runs during static initialization and the benchmarks
// exist when main starts. The value itself carries no information.
const int registered = [] {
    using namespace qrxs;
    // The range keeps results among normal floats: e^88 is about 1.7e38, below the limit near
    // 3.4e38, and e^-87 is about 1.6e-38, above the smallest normal near 1.2e-38.
    add<float>({"exp_32f",
                {{"qrxs", ours<float>(ownsVecExpKernel_32f_Std)},
                 {"qrxs_high", ours<float>(ownsVecExpKernel_32f_High)},
                 {"qrxs_fast", ours<float>(ownsVecExpKernel_32f_Fast)},
#ifdef QRXS_HAVE_SLEEF
                 {"sleef_u10", f8(Sleef_expf8_u10avx2)},
#endif
                 {"libmvec", f8(_ZGVdN8v_expf)}},
                mpfr_exp, -87, 88, false});
    // e^700 is about 1e304, so results stay finite and normal in double.
    add<double>({"exp_64f",
                 {{"qrxs", ours<double>(ownsVecExpKernel_64f_Std)},
                  {"qrxs_high", ours<double>(ownsVecExpKernel_64f_High)},
#ifdef QRXS_HAVE_SLEEF
                  {"sleef_u10", d4(Sleef_expd4_u10avx2)},
#endif
                  {"libmvec", d4(_ZGVdN4v_exp)}},
                 mpfr_exp, -700, 700, false});
    // Log-uniform arguments spread evenly over 60 decades; the logarithms run from about -69 to
    // 69.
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
    // The last peer is the hardware square root, which is correctly rounded, so its error is at
    // most half an ulp. The unary plus turns the lambda into a plain function pointer.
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
    // A linear draw over -20 to 20, so about 95% of the arguments have magnitude above 1.
    add<float>({"atan_32f",
                {{"qrxs", ours<float>(ownsVecArctanKernel_32f_Std)},
                 {"qrxs_high", ours<float>(ownsVecArctanKernel_32f_High)},
                 {"qrxs_fast", ours<float>(ownsVecArctanKernel_32f_Fast)},
#ifdef QRXS_HAVE_SLEEF
                 {"sleef_u10", f8(Sleef_atanf8_u10avx2)},
                 {"sleef_u35", f8(Sleef_atanf8_u35avx2)},
#endif
                 {"libmvec", f8(_ZGVdN8v_atanf)}},
                mpfr_atan, -20, 20, false});
    add<double>({"atan_64f",
                 {{"qrxs", ours<double>(ownsVecArctanKernel_64f_Std)},
                  {"qrxs_high", ours<double>(ownsVecArctanKernel_64f_High)},
                  {"qrxs_fast", ours<double>(ownsVecArctanKernel_64f_Fast)},
#ifdef QRXS_HAVE_SLEEF
                  {"sleef_u10", d4(Sleef_atand4_u10avx2)},
                  {"sleef_u35", d4(Sleef_atand4_u35avx2)},
#endif
                  {"libmvec", d4(_ZGVdN4v_atan)}},
                 mpfr_atan, -20, 20, false});
    add<float>({"cbrt_32f",
                {{"qrxs", ours<float>(ownsVecCubrtKernel_32f_Std)},
                 {"qrxs_high", ours<float>(ownsVecCubrtKernel_32f_High)},
                 {"qrxs_fast", ours<float>(ownsVecCubrtKernel_32f_Fast)},
#ifdef QRXS_HAVE_SLEEF
                 {"sleef_u10", f8(Sleef_cbrtf8_u10avx2)},
                 {"sleef_u35", f8(Sleef_cbrtf8_u35avx2)},
#endif
                 {"libmvec", f8(_ZGVdN8v_cbrtf)}},
                mpfr_cbrt, 1e-30, 1e30, true});
    // sinh grows like e^|x| / 2, so 700 in magnitude still gives a finite result near 5e303.
    add<double>({"sinh_64f",
                 {{"qrxs", ours<double>(ownsVecSinhKernel_64f_Std)},
                  {"qrxs_high", ours<double>(ownsVecSinhKernel_64f_High)},
#ifdef QRXS_HAVE_SLEEF
                  {"sleef_u10", d4(Sleef_sinhd4_u10avx2)},
                  {"sleef_u35", d4(Sleef_sinhd4_u35avx2)},
#endif
                  {"libmvec", d4(_ZGVdN4v_sinh)}},
                 mpfr_sinh, -700, 700, false});
    add<double>({"cosh_64f",
                 {{"qrxs", ours<double>(ownsVecCoshKernel_64f_Std)},
                  {"qrxs_high", ours<double>(ownsVecCoshKernel_64f_High)},
#ifdef QRXS_HAVE_SLEEF
                  {"sleef_u10", d4(Sleef_coshd4_u10avx2)},
                  {"sleef_u35", d4(Sleef_coshd4_u35avx2)},
#endif
                  {"libmvec", d4(_ZGVdN4v_cosh)}},
                 mpfr_cosh, -700, 700, false});
    // x^0.37: the constant exponent against a vector power with that exponent broadcast.
    static qrxs_test::MpfrFn1 pow037 = [](mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t m) {
        qrxs_test::MpfrValue c;
        // The reference exponent is set from the double 0.37, the same rounded value the kernels
        // receive, so its rounding is not charged to them as error.
        mpfr_set_d(c.get(), 0.37, MPFR_RNDN);
        return mpfr_pow(r, x, c.get(), m);
    };
    // Binds the exponent, which makes the three-argument kernel fit the one-argument Body and lets
    // run and add serve it too.
    auto powc = [](Status (*f)(const double*, double, double*, int)) {
        return Body<double>([f](const double* s, double* d, int n) { f(s, 0.37, d, n); });
    };
    // Arguments are positive, as the logarithmic draw requires; results reach about 71 at x = 1e5.
    add<double>({"powc_64f",
                 {{"qrxs", powc(ownsVecPowCKernel_64f_Std)},
                  {"qrxs_high", powc(ownsVecPowCKernel_64f_High)},
                  {"qrxs_fast", powc(ownsVecPowCKernel_64f_Fast)},
#ifdef QRXS_HAVE_SLEEF
                  {"sleef_u10", d4([](__m256d v) { return Sleef_powd4_u10avx2(v, _mm256_set1_pd(0.37)); })},
#endif
                  {"libmvec", d4([](__m256d v) { return _ZGVdN4vv_pow(v, _mm256_set1_pd(0.37)); })}},
                 pow037, 1e-5, 1e5, true});
    using MagFn = std::function<void(const double*, double*, int)>;
    auto mag = [](Status (*f)(const double*, double*, int)) { return MagFn([f](const double* s, double* d, int n) { f(s, d, n); }); };
    // Lifts a two-vector function to interleaved input. The peers take separate real and imaginary
    // vectors, so the cost of splitting the pairs is part of their time.
    auto mag_peer = [](auto vf) {
        return MagFn([vf](const double* s, double* d, int n) {
            // Four pairs per step and no tail, so n must be a multiple of 4.
            for (int i = 0; i < n; i += 4) {
                const __m256d a = _mm256_loadu_pd(s + 2 * i), b = _mm256_loadu_pd(s + 2 * i + 4);
                // The unpack yields re0 re2 re1 re3, and 0xD8 puts them in order, so result i
                // belongs to pair i.
                const __m256d re = _mm256_permute4x64_pd(_mm256_unpacklo_pd(a, b), 0xD8);
                const __m256d im = _mm256_permute4x64_pd(_mm256_unpackhi_pd(a, b), 0xD8);
                _mm256_storeu_pd(d + i, vf(re, im));
            }
        });
    };
    add_shape("magnitude_64fc", "qrxs", run_magnitude, mag(ownsVecMagnitudeKernel_64fc_Std));
    add_shape("magnitude_64fc", "qrxs_high", run_magnitude, mag(ownsVecMagnitudeKernel_64fc_High));
    add_shape("magnitude_64fc", "qrxs_fast", run_magnitude, mag(ownsVecMagnitudeKernel_64fc_Fast));
#ifdef QRXS_HAVE_SLEEF
    add_shape("magnitude_64fc", "sleef_u05", run_magnitude, mag_peer([](__m256d a, __m256d b) { return Sleef_hypotd4_u05avx2(a, b); }));
    add_shape("magnitude_64fc", "sleef_u35", run_magnitude, mag_peer([](__m256d a, __m256d b) { return Sleef_hypotd4_u35avx2(a, b); }));
#endif
    add_shape("magnitude_64fc", "libmvec", run_magnitude, mag_peer([](__m256d a, __m256d b) { return _ZGVdN4vv_hypot(a, b); }));
    using A2 = std::function<void(const float*, const float*, float*, int)>;
    auto a2 = [](Status (*f)(const float*, const float*, float*, int)) {
        return A2([f](const float* y, const float* x, float* d, int n) { f(y, x, d, n); });
    };
    // Peer counterpart of a2: y comes first in both, as in atan2(y, x). It handles 8 floats per
    // step, so n must be a multiple of 8.
    auto a2_peer = [](auto vf) {
        return A2([vf](const float* y, const float* x, float* d, int n) {
            for (int i = 0; i < n; i += 8) _mm256_storeu_ps(d + i, vf(_mm256_loadu_ps(y + i), _mm256_loadu_ps(x + i)));
        });
    };
    add_shape("atan2_32f", "qrxs", run_atan2, a2(ownsVecArctan2Kernel_32f_Std));
    add_shape("atan2_32f", "qrxs_high", run_atan2, a2(ownsVecArctan2Kernel_32f_High));
    add_shape("atan2_32f", "qrxs_fast", run_atan2, a2(ownsVecArctan2Kernel_32f_Fast));
#ifdef QRXS_HAVE_SLEEF
    add_shape("atan2_32f", "sleef_u10", run_atan2, a2_peer([](__m256 y, __m256 x) { return Sleef_atan2f8_u10avx2(y, x); }));
    add_shape("atan2_32f", "sleef_u35", run_atan2, a2_peer([](__m256 y, __m256 x) { return Sleef_atan2f8_u35avx2(y, x); }));
#endif
    add_shape("atan2_32f", "libmvec", run_atan2, a2_peer([](__m256 y, __m256 x) { return _ZGVdN8vv_atan2f(y, x); }));
    using SC = std::function<void(const double*, double*, double*, int)>;
    auto sc = [](Status (*f)(const double*, double*, double*, int)) {
        return SC([f](const double* x, double* s, double* c, int n) { f(x, s, c, n); });
    };
    // Two argument ranges, because the cost and accuracy of reducing x by multiples of pi/2 depend
    // on its size: 10 spans about 6 such multiples, 1e5 about 63662.
    for (double hi : {10.0, 1e5}) {
        const std::string fn = hi < 100 ? "sincos_64f_small" : "sincos_64f_1e5";
        add_shape(fn, "qrxs", run_sincos, sc(ownsVecSinCosKernel_64f_Std), hi);
        add_shape(fn, "qrxs_high", run_sincos, sc(ownsVecSinCosKernel_64f_High), hi);
        add_shape(fn, "qrxs_fast", run_sincos, sc(ownsVecSinCosKernel_64f_Fast), hi);
#ifdef QRXS_HAVE_SLEEF
        add_shape(fn, "sleef_u10", run_sincos, SC([](const double* x, double* s, double* c, int n) {
            for (int i = 0; i < n; i += 4) {
                // One call returns both vectors: x holds the sines and y the cosines.
                const Sleef___m256d_2 r = Sleef_sincosd4_u10avx2(_mm256_loadu_pd(x + i));
                _mm256_storeu_pd(s + i, r.x);
                _mm256_storeu_pd(c + i, r.y);
            }
        }), hi);
        add_shape(fn, "sleef_u35", run_sincos, SC([](const double* x, double* s, double* c, int n) {
            for (int i = 0; i < n; i += 4) {
                const Sleef___m256d_2 r = Sleef_sincosd4_u35avx2(_mm256_loadu_pd(x + i));
                _mm256_storeu_pd(s + i, r.x);
                _mm256_storeu_pd(c + i, r.y);
            }
        }), hi);
#endif
        add_shape(fn, "libmvec", run_sincos, SC([](const double* x, double* s, double* c, int n) {
            for (int i = 0; i < n; i += 4) {
                // The vector variant takes vectors of destination addresses.
                const __m256i ps = _mm256_setr_epi64x(std::int64_t(s + i), std::int64_t(s + i + 1),
                                                      std::int64_t(s + i + 2), std::int64_t(s + i + 3));
                const __m256i pc = _mm256_setr_epi64x(std::int64_t(c + i), std::int64_t(c + i + 1),
                                                      std::int64_t(c + i + 2), std::int64_t(c + i + 3));
                // Writes four sines and four cosines through the addresses in ps and pc, so no
                // stores follow here as in the SLEEF variants.
                _ZGVdN4vvv_sincos(_mm256_loadu_pd(x + i), ps, pc);
            }
        }), hi);
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
