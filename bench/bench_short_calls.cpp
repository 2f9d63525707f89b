// Short calls of 37 to 64 elements, where the fixed cost of a call (checks, size classes,
// call levels, head and rest) weighs as much as its blocks: the 32f L2 norm (data one element
// past a 32-byte boundary, so that it takes a head) and the 32fc power spectrum (destination
// aligned), beside VOLK and a plain AVX2 loop.
// Names: "case/implementation/elements"; throughput in elements per second.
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

struct Buf {
    float* base;
    float* p;
    Buf(size_t n, size_t skip, unsigned seed) {
        base = static_cast<float*>(std::aligned_alloc(64, ((n + 16) * sizeof(float) + 63) / 64 * 64));
        p = base + skip;
        std::mt19937 g(seed);
        for (size_t i = 0; i < n; ++i) p[i] = float(std::uniform_real_distribution<double>(0.5, 1.5)(g));
    }
    ~Buf() { std::free(base); }
};

template <class F>
void run(benchmark::State& st, F f) {
    for (auto _ : st) {
        f();
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * st.range(0));
}

float loop_sumsq(const float* a, size_t n) {
    __m256 s = _mm256_setzero_ps();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 v = _mm256_loadu_ps(a + i);
        s = _mm256_fmadd_ps(v, v, s);
    }
    alignas(32) float l[8];
    _mm256_store_ps(l, s);
    float r = 0;
    for (float x : l) r += x;
    for (; i < n; ++i) r += a[i] * a[i];
    return r;
}

void loop_power(const float* c, float* d, size_t n) {
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256 a = _mm256_loadu_ps(c + 2 * k), b = _mm256_loadu_ps(c + 2 * k + 8);
        const __m256 s = _mm256_hadd_ps(_mm256_mul_ps(a, a), _mm256_mul_ps(b, b));
        _mm256_storeu_ps(d + k, _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(s), 0xD8)));
    }
    for (; k < n; ++k) d[k] = c[2 * k] * c[2 * k] + c[2 * k + 1] * c[2 * k + 1];
}

// impl 0 ours, 1 the plain loop, 2 VOLK.
void norm_l2_32f(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf a(n, 1, 1);
    float r;
    if (impl == 0) run(st, [&] { qrxsNorm_L2_32f(a.p, int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { benchmark::DoNotOptimize(loop_sumsq(a.p, n)); });
}

void power_spectr_32fc(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf c(2 * n, 0, 2), d(n, 0, 3);
    if (impl == 0) run(st, [&] { qrxsPowerSpectr_32fc(reinterpret_cast<const qrxs32fc*>(c.p), d.p, int(n)); });
#ifdef QRXS_HAVE_VOLK
    else if (impl == 2) run(st, [&] { volk_32fc_magnitude_squared_32f(d.p, reinterpret_cast<const lv_32fc_t*>(c.p), unsigned(n)); });
#endif
    else run(st, [&] { loop_power(c.p, d.p, n); });
}

#define SIZES Arg(37)->Arg(45)->Arg(53)->Arg(61)->Arg(64)
BENCHMARK_CAPTURE(norm_l2_32f, qrxs, 0)->Name("norm_l2_32f/qrxs")->SIZES;
BENCHMARK_CAPTURE(norm_l2_32f, loop, 1)->Name("norm_l2_32f/avx2-loop")->SIZES;
BENCHMARK_CAPTURE(power_spectr_32fc, qrxs, 0)->Name("power_spectr_32fc/qrxs")->SIZES;
BENCHMARK_CAPTURE(power_spectr_32fc, loop, 1)->Name("power_spectr_32fc/avx2-loop")->SIZES;
#ifdef QRXS_HAVE_VOLK
BENCHMARK_CAPTURE(power_spectr_32fc, volk, 2)->Name("power_spectr_32fc/volk")->SIZES;
#endif

}  // namespace

BENCHMARK_MAIN();
