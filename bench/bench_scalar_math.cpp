// The library's scalar elementary routines against glibc's libm on the same arguments: time
// per call (items/s = calls/s) and the worst error in ulps against MPFR (counter max_ulp).
// Benchmark names are "function/implementation/arguments"; bench/run pairs them into a table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "elementary/scalar_math.h"
#include "support/mpfr_ref.h"

namespace {

// Length of each argument vector; run_binary indexes x and y up to it without asking for their
// size.
constexpr int kArgs = 1024;

std::vector<double> args(double lo, double hi, unsigned seed, bool log_scale = false) {
    std::mt19937_64 g(seed);
    std::uniform_real_distribution<double> d(lo, hi);
    std::vector<double> v(kArgs);
    // With log_scale, lo and hi are exponents of two and not values: 30 and 1020 give arguments
    // from 2^30 to 2^1020.
    for (auto& x : v) x = log_scale ? std::exp2(d(g)) : d(g);
    return v;
}

struct ArgSet {
    const char* name;
    std::vector<double> x, y;
};

using Unary = double (*)(double);
using Binary = double (*)(double, double);

// Peers through function pointers, the same way as ours, so neither side is inlined.
double glibc_exp(double x) { return std::exp(x); }
double glibc_sin(double x) { return std::sin(x); }
double glibc_cos(double x) { return std::cos(x); }
double glibc_tan(double x) { return std::tan(x); }
double glibc_sqrt(double x) { return std::sqrt(x); }
double glibc_floor(double x) { return std::floor(x); }
double glibc_pow(double x, double y) { return std::pow(x, y); }

void run_unary(benchmark::State& state, Unary f, qrxs_test::MpfrFn1 ref, const std::vector<double>* xs) {
    for (auto _ : state) {
        double acc = 0;
        // No call depends on the result of the one before, so calls may overlap in the processor
        // and the figure is throughput, not latency. The sum keeps the results in use.
        for (double x : *xs) acc += f(x);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(xs->size()));
    // Runs after the timed loop, so the MPFR work is not measured. A null ref skips the error
    // counter; run_binary has no such test and needs a reference.
    if (ref) state.counters["max_ulp"] = qrxs_test::ulp_report_64f(*xs, f, ref).max_ulp;
}

void run_binary(benchmark::State& state, Binary f, qrxs_test::MpfrFn2 ref, const ArgSet* a) {
    for (auto _ : state) {
        double acc = 0;
        for (int i = 0; i < kArgs; ++i) acc += f(a->x[i], a->y[i]);
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kArgs);
    state.counters["max_ulp"] = qrxs_test::ulp_report_64f(a->x, a->y, f, ref).max_ulp;
}

// mpfr_floor takes no rounding mode, so this wrapper gives it the three-argument shape of mpfr_sin
// and the others.
int mpfr_floor_ref(mpfr_ptr r, mpfr_srcptr x, mpfr_rnd_t) { return mpfr_floor(r, x); }

const std::vector<double>& keep(std::vector<double> v) {
    static std::vector<std::vector<double>> store;  // benchmark arguments live for the run
    // Callers hold references to the stored vectors, and a reallocation would invalidate them. The
    // capacity of 64 prevents that as long as keep is called at most 64 times; it is called 8
    // times below.
    store.reserve(64);
    store.push_back(std::move(v));
    return store.back();
}

void register_unary(const char* fn, Unary ours, Unary peer, qrxs_test::MpfrFn1 ref, const char* set,
                    const std::vector<double>& xs) {
    const std::string base = fn;
    // Stores the address of xs for use when the benchmarks run, so xs must come from keep and not
    // be a temporary. Both registrations share the vector, which gives both sides the same
    // arguments.
    benchmark::RegisterBenchmark((base + "/qrxs/" + set).c_str(), run_unary, ours, ref, &xs);
    benchmark::RegisterBenchmark((base + "/glibc/" + set).c_str(), run_unary, peer, ref, &xs);
}

const int registered = [] {
    struct Trig {
        const char* name;
        Unary ours, peer;
        qrxs_test::MpfrFn1 ref;
    } trig[] = {{"sin", qrxs::ownsScalarSin_64f, glibc_sin, mpfr_sin},
                {"cos", qrxs::ownsScalarCos_64f, glibc_cos, mpfr_cos},
                {"tan", qrxs::ownsScalarTan_64f, glibc_tan, mpfr_tan}};
    const auto& small = keep(args(-3.2, 3.2, 1));
    const auto& medium = keep(args(-12000, 12000, 2));
    const auto& large = keep(args(1e5, 1e9, 3));
    // Exponents of two, spread evenly over magnitudes where sin, cos and tan depend on an accurate
    // reduction by a multiple of pi.
    const auto& huge = keep(args(30, 1020, 4, true));
    for (const auto& t : trig) {
        register_unary(t.name, t.ours, t.peer, t.ref, "small", small);
        register_unary(t.name, t.ours, t.peer, t.ref, "medium", medium);
        register_unary(t.name, t.ours, t.peer, t.ref, "large", large);
        register_unary(t.name, t.ours, t.peer, t.ref, "huge", huge);
    }
    register_unary("exp", qrxs::ownsScalarExp_64f, glibc_exp, mpfr_exp, "moderate", keep(args(-700, 700, 5)));
    // e^x overflows a double above about 709.78, so roughly a third of this range gives infinity.
    register_unary("exp", qrxs::ownsScalarExp_64f, glibc_exp, mpfr_exp, "edges", keep(args(640, 745, 6)));
    register_unary("sqrt", qrxs::ownsScalarSqrt_64f, glibc_sqrt, mpfr_sqrt, "positive", keep(args(0, 1e6, 7)));
    register_unary("floor", qrxs::ownsScalarFloor_64f, glibc_floor, mpfr_floor_ref, "mixed", keep(args(-1e6, 1e6, 8)));
    // Equal bounds make the base exactly 10 throughout, so this set times 10^y for y from -1.45 to
    // 0. Both sets are static because the benchmarks keep pointers to them after this lambda has
    // returned.
    static ArgSet design{"design", args(10, 10, 9), args(-1.45, 0, 10)};
    static ArgSet general{"general", args(0.01, 100, 11), args(-30, 30, 12)};
    for (ArgSet* a : {&design, &general}) {
        const std::string set = a->name;
        benchmark::RegisterBenchmark(("pow/qrxs/" + set).c_str(), run_binary, qrxs::ownsScalarPow_64f, mpfr_pow, a);
        benchmark::RegisterBenchmark(("pow/glibc/" + set).c_str(), run_binary, glibc_pow, mpfr_pow, a);
    }
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
