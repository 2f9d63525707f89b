// Zero crossings, range counts and window sums against plain AVX2 loops compiled with the same
// flags. Names: "case/implementation/elements"; throughput in bytes read per second.
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qrxs.h"

namespace {

// Times qrxs zero-crossing, range-count and window-sum calls, the first two beside plain AVX2
// loops. Each benchmark fills a vector with a repeatable pattern of (i * 7919) modulo a small
// number, then passes a lambda to run, which repeats it under the timer and reports input bytes
// per second. The loops return their counts, so their callers add them up and hand the total to
// DoNotOptimize; otherwise the calls could be removed as unused.
template <class F>
void run(benchmark::State& state, size_t bytes, F f) {
    for (auto _ : state) {
        f();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

__attribute__((noinline)) int64_t loop_zc_product(const float* s, size_t n) {
    __m256i acc = _mm256_setzero_si256();
    size_t i = 0;
    // A block multiplies 8 neighbour pairs and so reads 9 floats, hence i + 9. With n = 9 one
    // block covers the 8 pairs and the tail has none left.
    for (; i + 9 <= n; i += 8) {
        const __m256 p = _mm256_mul_ps(_mm256_loadu_ps(s + i), _mm256_loadu_ps(s + i + 1));
        // A true compare is -1 in its lane, so subtracting it adds one. The test is strict: 1, 0,
        // -1 gives products of zero and counts no crossing.
        acc = _mm256_sub_epi32(acc, _mm256_castps_si256(_mm256_cmp_ps(p, _mm256_setzero_ps(), _CMP_LT_OQ)));
    }
    int32_t l[8];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(l), acc);
    int64_t c = 0;
    for (int j = 0; j < 8; ++j) c += l[j];
    // Written as i + 1 < n so that n of 0 or 1 yields no pair and no unsigned wraparound.
    for (; i + 1 < n; ++i) c += s[i] * s[i + 1] < 0.0f;
    return c;
}
__attribute__((noinline)) int64_t loop_count(const int32_t* s, size_t n, int32_t lo, int32_t hi) {
    const __m256i l = _mm256_set1_epi32(lo), h = _mm256_set1_epi32(hi);
    __m256i acc = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        // Both bounds are exclusive: with -300 and 300, the value 299 counts and 300 does not.
        acc = _mm256_sub_epi32(acc, _mm256_and_si256(_mm256_cmpgt_epi32(x, l), _mm256_cmpgt_epi32(h, x)));
    }
    int32_t v[8];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(v), acc);
    int64_t c = 0;
    for (int j = 0; j < 8; ++j) c += v[j];
    for (; i < n; ++i) c += lo < s[i] && s[i] < hi;
    return c;
}

void zc(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = float(int((i * 7919) % 201) - 100);
    float v;
    int64_t c = 0;
    run(st, 4 * n, [&] {
        // impl 0 and 2 call the same function with 0 or 1 as last argument; 1 takes the loop.
        if (impl == 0) qrxsZeroCrossing_32f(x.data(), uint32_t(n), &v, 0);
        else if (impl == 2) qrxsZeroCrossing_32f(x.data(), uint32_t(n), &v, 1);
        else c += loop_zc_product(x.data(), n);
    });
    benchmark::DoNotOptimize(c);
}
void zc16(benchmark::State& st, int) {
    const size_t n = size_t(st.range(0));
    std::vector<int16_t> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = int16_t(int((i * 7919) % 201) - 100);
    float v;
    run(st, 2 * n, [&] { qrxsZeroCrossing_16s32f(x.data(), uint32_t(n), &v, 2); });
}
void count(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    std::vector<int32_t> x(n);
    // Values span -1000 to 1000, so about 30% (599 of 2001) fall strictly inside the range counted
    // below.
    for (size_t i = 0; i < n; ++i) x[i] = int32_t((i * 7919) % 2001) - 1000;
    int c = 0;
    int64_t t = 0;
    run(st, 4 * n, [&] {
        if (impl == 0) qrxsCountInRange_32s(x.data(), int(n), &c, -300, 300);
        else t += loop_count(x.data(), n, -300, 300);
    });
    benchmark::DoNotOptimize(t);
}
void window(benchmark::State& st, int mask) {
    const size_t n = size_t(st.range(0));
    // n full windows of mask elements need n + mask - 1 inputs, so the source is longer than the
    // output.
    std::vector<int16_t> x(n + size_t(mask));
    for (size_t i = 0; i < x.size(); ++i) x[i] = int16_t((i * 7919) % 2001);
    std::vector<float> d(n);
    run(st, 2 * n, [&] { qrxsSumWindow_16s32f(x.data(), d.data(), int(n), mask); });
}

#define SIZES ->Arg(1024)->Arg(16 << 20)
BENCHMARK_CAPTURE(zc, ours, 0)->Name("ZeroCrossing_32f_product/qrxs") SIZES;
BENCHMARK_CAPTURE(zc, loop, 1)->Name("ZeroCrossing_32f_product/loop") SIZES;
BENCHMARK_CAPTURE(zc, sign, 2)->Name("ZeroCrossing_32f_signbit/qrxs") SIZES;
BENCHMARK_CAPTURE(zc16, ours, 0)->Name("ZeroCrossing_16s32f_steps/qrxs") SIZES;
BENCHMARK_CAPTURE(count, ours, 0)->Name("CountInRange_32s/qrxs") SIZES;
BENCHMARK_CAPTURE(count, loop, 1)->Name("CountInRange_32s/loop") SIZES;
BENCHMARK_CAPTURE(window, m64, 64)->Name("SumWindow_16s32f_m64/qrxs") SIZES;

}  // namespace

BENCHMARK_MAIN();
