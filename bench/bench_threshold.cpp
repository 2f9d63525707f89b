// Thresholds and MaxEvery against plain AVX2 loops compiled with the same flags, and the copy
// bandwidth (memcpy moving as many bytes, read plus written, as the operation does).
// Names: "case/implementation/elements"; throughput in bytes read plus written per second.
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cstdlib>
#include <cstring>

#include "qrxs.h"

namespace {

// Times in-place and two-buffer threshold calls and an elementwise maximum from qrxs against AVX2
// loops and memcpy. Vec supplies aligned floats between -2.0 and 1.98 from an integer pattern, and
// run repeats a lambda under the timer and reports the bytes it is told one pass moves. The memcpy
// cases take the same per-element byte count as the operation they stand beside, so the rates
// compare directly. Buffers are filled once before timing, so in-place operations see their own
// output from the second pass on.
struct Vec {
    float* p;
    explicit Vec(size_t n, int seed) {
        p = static_cast<float*>(std::aligned_alloc(64, ((n * 4 + 63) / 64) * 64));
        for (size_t i = 0; i < n; ++i) p[i] = float(int((i * 7 + seed) % 200) - 100) / 50.0f;
    }
    ~Vec() { std::free(p); }
};

template <class F>
void run(benchmark::State& state, size_t bytes_moved, F f) {
    for (auto _ : state) {
        f();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes_moved));
}

// The plain loops: one 8-float block at a time, scalar tail.
__attribute__((noinline)) void loop_lt_i(float* x, size_t n, float l) {
    const __m256 lv = _mm256_set1_ps(l);
    size_t i = 0;
    // Operand order matters: _mm256_max_ps returns the second operand on NaN, so NaN in x
    // survives, as it does in the scalar tail.
    for (; i + 8 <= n; i += 8) _mm256_storeu_ps(x + i, _mm256_max_ps(lv, _mm256_loadu_ps(x + i)));
    for (; i < n; ++i) x[i] = x[i] < l ? l : x[i];
}
__attribute__((noinline)) void loop_two(const float* s, float* d, size_t n, float a, float va, float b, float vb) {
    const __m256 av = _mm256_set1_ps(a), bv = _mm256_set1_ps(b), vav = _mm256_set1_ps(va), vbv = _mm256_set1_ps(vb);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 x = _mm256_loadu_ps(s + i);
        const __m256 r = _mm256_blendv_ps(x, vbv, _mm256_cmp_ps(bv, x, _CMP_LT_OS));
        // The low test is blended last and wins if both hold, as it comes first in the tail. "Not
        // a <= x" is also true for NaN, which becomes va. With -0.5, -1, 0.5, 1: -0.7 gives -1,
        // 0.7 gives 1, and 0.2 stays.
        _mm256_storeu_ps(d + i, _mm256_blendv_ps(r, vav, _mm256_cmp_ps(av, x, _CMP_NLE_US)));
    }
    for (; i < n; ++i) d[i] = !(a <= s[i]) ? va : (b < s[i] ? vb : s[i]);
}
__attribute__((noinline)) void loop_max_i(const float* s, float* sd, size_t n) {
    size_t i = 0;
    // sd is the second operand, so it is kept on NaN or equality, matching s > sd in the tail.
    for (; i + 8 <= n; i += 8) _mm256_storeu_ps(sd + i, _mm256_max_ps(_mm256_loadu_ps(s + i), _mm256_loadu_ps(sd + i)));
    for (; i < n; ++i) sd[i] = s[i] > sd[i] ? s[i] : sd[i];
}

void lt_i(benchmark::State& st, bool ours) {
    const size_t n = size_t(st.range(0));
    Vec x(n, 1);
    run(st, 8 * n, [&] {
        if (ours) qrxsThreshold_LT_32f_I(x.p, int(n), 0.25f);
        else loop_lt_i(x.p, n, 0.25f);
    });
}
void two(benchmark::State& st, bool ours) {
    const size_t n = size_t(st.range(0));
    Vec s(n, 1), d(n, 2);
    run(st, 8 * n, [&] {
        if (ours) qrxsThreshold_LTValGTVal_32f(s.p, d.p, int(n), -0.5f, -1.0f, 0.5f, 1.0f);
        else loop_two(s.p, d.p, n, -0.5f, -1.0f, 0.5f, 1.0f);
    });
}
void max_i(benchmark::State& st, bool ours) {
    const size_t n = size_t(st.range(0));
    Vec s(n, 1), d(n, 2);
    // 12 bytes an element: two floats read and one written back.
    run(st, 12 * n, [&] {
        if (ours) qrxsMaxEvery_32f_I(s.p, d.p, int(n));
        else loop_max_i(s.p, d.p, n);
    });
}
void copy_peer(benchmark::State& st, size_t per_elem) {
    // With per_elem = 12 and 1024 elements, 6144 bytes are copied and 12288 reported, the same as
    // max_i.
    const size_t n = size_t(st.range(0)), bytes = per_elem * n / 2;
    char* a = static_cast<char*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64));
    char* b = static_cast<char*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64));
    std::memset(a, 1, bytes);
    run(st, 2 * bytes, [&] { std::memcpy(b, a, bytes); });
    std::free(a), std::free(b);
}

#define SIZES ->Arg(1024)->Arg(16 << 20)
BENCHMARK_CAPTURE(lt_i, ours, true)->Name("Threshold_LT_32f_I/qrxs") SIZES;
BENCHMARK_CAPTURE(lt_i, loop, false)->Name("Threshold_LT_32f_I/loop") SIZES;
BENCHMARK_CAPTURE(copy_peer, memcpy, 8)->Name("Threshold_LT_32f_I/memcpy") SIZES;
BENCHMARK_CAPTURE(two, ours, true)->Name("Threshold_LTValGTVal_32f/qrxs") SIZES;
BENCHMARK_CAPTURE(two, loop, false)->Name("Threshold_LTValGTVal_32f/loop") SIZES;
BENCHMARK_CAPTURE(copy_peer, memcpy, 8)->Name("Threshold_LTValGTVal_32f/memcpy") SIZES;
BENCHMARK_CAPTURE(max_i, ours, true)->Name("MaxEvery_32f_I/qrxs") SIZES;
BENCHMARK_CAPTURE(max_i, loop, false)->Name("MaxEvery_32f_I/loop") SIZES;
BENCHMARK_CAPTURE(copy_peer, memcpy, 12)->Name("MaxEvery_32f_I/memcpy") SIZES;

}  // namespace

BENCHMARK_MAIN();
