// Short and odd lengths of the fixed-order sums, norms, dot products, the 64f quotient and the
// 32fc power spectrum, where the head and the rest of a call cost as much as its blocks; beside
// plain AVX2 loops (one accumulator, no fixed order) and VOLK at the same lengths. Data start one
// element past a 32-byte boundary, so that every call has a head (the power spectrum's
// destination is aligned).
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cstdint>
#include <cstdlib>
#include <random>

#include "qrxs.h"

#ifdef QRXS_HAVE_VOLK
#include <volk/volk.h>
#endif

namespace {

template <class T>
struct Buf {
    // The pointer that aligned_alloc returned; free must get this one, since p may lie past it.
    T* base;
    T* p;
    explicit Buf(size_t n, unsigned seed, size_t skip = 1) {
        // The 64 spare elements make room for the skip and for the eight extra values written
        // after the n in use.
        base = static_cast<T*>(std::aligned_alloc(64, (n + 64) * sizeof(T) + 64));
        // With the default skip a float array starts 4 bytes past a 64-byte boundary and a double
        // array 8 bytes past it.
        p = base + skip;
        std::mt19937 g(seed);
        // Values between 0.5 and 1.5 keep the work uniform: no zero divisors, no subnormals, and
        // no cancellation in the sums. As all are positive, an L1 norm equals a plain sum up to
        // rounding.
        for (size_t i = 0; i < n + 8; ++i) p[i] = T(std::uniform_real_distribution<double>(0.5, 1.5)(g));
    }
    ~Buf() { std::free(base); }
};

template <class F>
void run(benchmark::State& st, F f) {
    // Nothing here keeps the result alive, so each f has to end with its own DoNotOptimize or
    // ClobberMemory.
    for (auto _ : st) f();
    // Items are the benchmark's length argument, so a complex value counts as one item although it
    // holds two floats.
    st.SetItemsProcessed(int64_t(st.iterations()) * st.range(0));
}

float loop_sum(const float* a, size_t n) {
    __m256 s = _mm256_setzero_ps();
    size_t i = 0;
    // Full blocks of eight go through the vector accumulator, the rest through the scalar loop
    // below: n = 37 makes four blocks and five single additions, while n = 7 makes no block at
    // all.
    for (; i + 8 <= n; i += 8) s = _mm256_add_ps(s, _mm256_loadu_ps(a + i));
    // _mm256_store_ps faults on an address that is not 32-byte aligned, hence the alignas.
    alignas(32) float l[8];
    _mm256_store_ps(l, s);
    float r = 0;
    for (float x : l) r += x;
    for (; i < n; ++i) r += a[i];
    return r;
}

double loop_sum(const double* a, size_t n) {
    __m256d s = _mm256_setzero_pd();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) s = _mm256_add_pd(s, _mm256_loadu_pd(a + i));
    alignas(32) double l[4];
    _mm256_store_pd(l, s);
    double r = (l[0] + l[1]) + (l[2] + l[3]);
    for (; i < n; ++i) r += a[i];
    return r;
}

float loop_dot(const float* a, const float* b, size_t n) {
    __m256 s = _mm256_setzero_ps();
    size_t i = 0;
    // Fused multiply-add is an instruction set extension of its own, so the build must enable FMA
    // as well as AVX2.
    for (; i + 8 <= n; i += 8) s = _mm256_fmadd_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i), s);
    alignas(32) float l[8];
    _mm256_store_ps(l, s);
    float r = 0;
    for (float x : l) r += x;
    for (; i < n; ++i) r += a[i] * b[i];
    return r;
}

void loop_div(const double* a, const double* b, double* d, size_t n) {
    size_t i = 0;
    // The first array is the divisor: d = b / a. The scalar rest below keeps the same order.
    for (; i + 4 <= n; i += 4) _mm256_storeu_pd(d + i, _mm256_div_pd(_mm256_loadu_pd(b + i), _mm256_loadu_pd(a + i)));
    for (; i < n; ++i) d[i] = b[i] / a[i];
}

void sum_32f_fast(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<float> a(n, 1);
    float r;
    // impl is tested once, before run starts its loop, so the choice adds nothing to the measured
    // time. The values 0 and 1 come from the CASE macro.
    if (impl == 0) run(st, [&] { qrxsSum_32f(a.p, int(n), &r, qrxsAlgHintFast); benchmark::DoNotOptimize(r); });
    else run(st, [&] { benchmark::DoNotOptimize(loop_sum(a.p, n)); });
}

void sum_32f_accurate(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<float> a(n, 2);
    float r;
    // Differs from sum_32f_fast in the hint and the seed; the loop it is measured against is the
    // same loop_sum.
    if (impl == 0) run(st, [&] { qrxsSum_32f(a.p, int(n), &r, qrxsAlgHintAccurate); benchmark::DoNotOptimize(r); });
    else run(st, [&] { benchmark::DoNotOptimize(loop_sum(a.p, n)); });
}

void sum_64f(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<double> a(n, 3);
    double r;
    if (impl == 0) run(st, [&] { qrxsSum_64f(a.p, int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { benchmark::DoNotOptimize(loop_sum(a.p, n)); });
}

void sum_32fc(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    // n complex values are laid out as 2n floats. The skip of one float is half a complex value,
    // so stepping by whole values never reaches a 32-byte boundary.
    Buf<float> a(2 * n, 4);
    qrxs32fc r;
    // The plain loop adds all 2n floats into a single total. It reads the same data, but its value
    // is not the complex sum, so compare times and not results.
    if (impl == 0) run(st, [&] { qrxsSum_32fc(reinterpret_cast<const qrxs32fc*>(a.p), int(n), &r, qrxsAlgHintAccurate); benchmark::DoNotOptimize(r); });
    else run(st, [&] { benchmark::DoNotOptimize(loop_sum(a.p, 2 * n)); });
}

void norm_l2_32f(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<float> a(n, 5);
    float r;
    // The loop stops at the sum of squares, loop_dot of a with itself, and takes no square root.
    if (impl == 0) run(st, [&] { qrxsNorm_L2_32f(a.p, int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { benchmark::DoNotOptimize(loop_dot(a.p, a.p, n)); });
}

void norm_l1_64f(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<double> a(n, 6);
    double r;
    // loop_sum takes no absolute values; with this positive data the total is the same norm up to
    // rounding.
    if (impl == 0) run(st, [&] { qrxsNorm_L1_64f(a.p, int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { benchmark::DoNotOptimize(loop_sum(a.p, n)); });
}

void normdiff_inf_32f(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<float> a(n, 7), b(n, 8);
    float r;
    // The loop side is a dot product, not a maximum of differences: it stands for a plain
    // reduction that reads the same two arrays.
    if (impl == 0) run(st, [&] { qrxsNormDiff_Inf_32f(a.p, b.p, int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { benchmark::DoNotOptimize(loop_dot(a.p, b.p, n)); });
}

void dot_32f(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<float> a(n, 9), b(n, 10);
    float r;
    if (impl == 0) run(st, [&] { qrxsDotProd_32f(a.p, b.p, int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { benchmark::DoNotOptimize(loop_dot(a.p, b.p, n)); });
}

// Overload for double, picked by the pointer type. With four lanes, n = 7 makes one block and
// three scalar steps.
double loop_dot(const double* a, const double* b, size_t n) {
    __m256d s = _mm256_setzero_pd();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) s = _mm256_fmadd_pd(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i), s);
    alignas(32) double l[4];
    _mm256_store_pd(l, s);
    double r = (l[0] + l[1]) + (l[2] + l[3]);
    for (; i < n; ++i) r += a[i] * b[i];
    return r;
}

void dot_64f(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<double> a(n, 14), b(n, 15);
    double r;
    if (impl == 0) run(st, [&] { qrxsDotProd_64f(a.p, b.p, int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { benchmark::DoNotOptimize(loop_dot(a.p, b.p, n)); });
}

void dot_32fc(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<float> a(2 * n, 16), b(2 * n, 17);
    qrxs32fc r;
    const auto* x = reinterpret_cast<const qrxs32fc*>(a.p);
    const auto* y = reinterpret_cast<const qrxs32fc*>(b.p);
    // The loop forms a real dot product of the 2n floats, two products per complex element, where
    // a complex product takes four.
    if (impl == 0) run(st, [&] { qrxsDotProd_32fc(x, y, int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { benchmark::DoNotOptimize(loop_dot(a.p, b.p, 2 * n)); });
}

void div_64f(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<double> a(n, 11), b(n, 12), d(n, 13);
    // The result is an array and not a scalar, so ClobberMemory takes the place of DoNotOptimize.
    if (impl == 0) run(st, [&] { qrxsDiv_64f(a.p, b.p, d.p, int(n)); benchmark::ClobberMemory(); });
    else run(st, [&] { loop_div(a.p, b.p, d.p, n); benchmark::ClobberMemory(); });
}

void loop_power(const float* c, float* d, size_t n) {
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256 a = _mm256_loadu_ps(c + 2 * k), b = _mm256_loadu_ps(c + 2 * k + 8);
        // hadd works within 128-bit halves. With P for a squared magnitude and k = 0, the low half
        // holds P0 P1 P4 P5 and the high half P2 P3 P6 P7.
        const __m256 s = _mm256_hadd_ps(_mm256_mul_ps(a, a), _mm256_mul_ps(b, b));
        // Swaps the two middle 64-bit pairs (0xD8 selects 0, 2, 1, 3), which restores the order P0
        // to P7 before the store.
        _mm256_storeu_ps(d + k, _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(s), 0xD8)));
    }
    for (; k < n; ++k) d[k] = c[2 * k] * c[2 * k] + c[2 * k + 1] * c[2 * k + 1];
}

// impl 0 ours, 1 the plain loop, 2 VOLK.
void power_spectr_32fc(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    // Skip 0 puts source and destination alike on a 64-byte boundary, unlike the other benchmarks
    // here.
    Buf<float> c(2 * n, 18, 0), d(n, 19, 0);
    const auto* x = reinterpret_cast<const qrxs32fc*>(c.p);
    // Without VOLK the middle branch vanishes and impl 2 would run the plain loop; its
    // registration below sits under the same #ifdef, so that case is not registered.
    if (impl == 0) run(st, [&] { qrxsPowerSpectr_32fc(x, d.p, int(n)); benchmark::ClobberMemory(); });
#ifdef QRXS_HAVE_VOLK
    else if (impl == 2)
        run(st, [&] {
            volk_32fc_magnitude_squared_32f(d.p, reinterpret_cast<const lv_32fc_t*>(c.p), unsigned(n));
            benchmark::ClobberMemory();
        });
#endif
    else run(st, [&] { loop_power(c.p, d.p, n); benchmark::ClobberMemory(); });
}

// The lengths leave different rests after blocks of eight: 7 leaves 7; 37, 45, 53 and 61 leave 5;
// 64 leaves none; 203 and 1027 leave 3.
#define SIZES Arg(7)->Arg(37)->Arg(45)->Arg(53)->Arg(61)->Arg(64)->Arg(203)->Arg(1027)
// name must be a string literal, because it is joined to the suffix by literal concatenation. Each
// use registers a function twice, with impl 0 and impl 1.
#define CASE(fn, name)                                              \
    BENCHMARK_CAPTURE(fn, qrxs, 0)->Name(name "/qrxs")->SIZES;      \
    BENCHMARK_CAPTURE(fn, loop, 1)->Name(name "/avx2-loop")->SIZES;
CASE(sum_32f_fast, "sum_32f_fast")
CASE(sum_32f_accurate, "sum_32f_accurate")
CASE(sum_64f, "sum_64f")
CASE(sum_32fc, "sum_32fc_accurate")
CASE(norm_l2_32f, "norm_l2_32f")
CASE(norm_l1_64f, "norm_l1_64f")
CASE(normdiff_inf_32f, "normdiff_inf_32f")
CASE(dot_32f, "dot_32f")
CASE(dot_64f, "dot_64f")
CASE(dot_32fc, "dot_32fc")
CASE(div_64f, "div_64f")
CASE(power_spectr_32fc, "power_spectr_32fc")
#ifdef QRXS_HAVE_VOLK
BENCHMARK_CAPTURE(power_spectr_32fc, volk, 2)->Name("power_spectr_32fc/volk")->SIZES;
#endif

}  // namespace

BENCHMARK_MAIN();
