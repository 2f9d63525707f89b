// Inverse thresholds and complex magnitude clamps against plain AVX2 loops compiled with the
// same flags (estimate plus one Newton step, or division), and the copy bandwidth (memcpy
// moving as many bytes, read plus written, as the operation does).
// Names: "case/implementation/elements"; throughput in bytes read plus written per second.
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "qrxs.h"

namespace {

// Times inverse thresholds and a magnitude clamp from qrxs against hand-written AVX2 loops, with
// memcpy as the bandwidth yardstick. A benchmark function fills a source and a destination Vec
// from a fixed integer pattern, then hands a lambda to run, which times it and turns the stated
// bytes per pass into a rate. The impl argument picks the library (0) or the loop (1). Vec owns a
// 64-byte aligned block whose size is rounded up to a multiple of 64, as aligned_alloc needs; its
// values run from -2.0 to 1.98 in steps of a fiftieth.
template <class T>
struct Vec {
    T* p;
    explicit Vec(size_t n, int seed) {
        p = static_cast<T*>(std::aligned_alloc(64, ((n * sizeof(T) + 63) / 64) * 64));
        for (size_t i = 0; i < n; ++i) p[i] = T(int((i * 7 + seed) % 200) - 100) / T(50);
    }
    ~Vec() { std::free(p); }
};

template <class F>
void run(benchmark::State& state, size_t bytes_moved, F f) {
    for (auto _ : state) {
        f();
        // Makes the compiler assume memory is read here, so the stores made by f are not dropped
        // as dead.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes_moved));
}

// 1 / (sign(x) * max(|x|, L)) by the estimate and one Newton step.
__attribute__((noinline)) void loop_inv32f(const float* s, float* d, size_t n, float l) {
    // -0.0f has just the sign bit set, so it is the mask that splits x into |x| and its sign.
    const __m256 lv = _mm256_set1_ps(l), sign = _mm256_set1_ps(-0.0f), two = _mm256_set1_ps(2.0f);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 x = _mm256_loadu_ps(s + i);
        // For x = -0.1 and L = 0.25, |x| is raised to 0.25 and the sign bit put back, giving -0.25
        // and an inverse near -4. _mm256_max_ps returns its second operand on NaN, so NaN becomes
        // L, as in the scalar tail.
        const __m256 y = _mm256_or_ps(_mm256_max_ps(_mm256_andnot_ps(sign, x), lv), _mm256_and_ps(sign, x));
        const __m256 r = _mm256_rcp_ps(y);
        // The step r * (2 - y * r) squares the relative error of the roughly 12-bit estimate.
        _mm256_storeu_ps(d + i, _mm256_mul_ps(r, _mm256_sub_ps(two, _mm256_mul_ps(y, r))));
    }
    for (; i < n; ++i) d[i] = 1.0f / std::copysign(std::fabs(s[i]) > l ? std::fabs(s[i]) : l, s[i]);
}
// AVX2 has no reciprocal estimate for doubles, so this loop divides; clamp and sign work as in
// loop_inv32f.
__attribute__((noinline)) void loop_inv64f(const double* s, double* d, size_t n, double l) {
    const __m256d lv = _mm256_set1_pd(l), sign = _mm256_set1_pd(-0.0), one = _mm256_set1_pd(1.0);
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d x = _mm256_loadu_pd(s + i);
        const __m256d y = _mm256_or_pd(_mm256_max_pd(_mm256_andnot_pd(sign, x), lv), _mm256_and_pd(sign, x));
        _mm256_storeu_pd(d + i, _mm256_div_pd(one, y));
    }
    for (; i < n; ++i) d[i] = 1.0 / std::copysign(std::fabs(s[i]) > l ? std::fabs(s[i]) : l, s[i]);
}
// conj(z) / m by the estimate and one Newton step (no level test).
__attribute__((noinline)) void loop_inv32fc(const float* s, float* d, size_t n2) {
    const __m256 two = _mm256_set1_ps(2.0f);
    // Sign bits on the odd lanes alone: the xor with them negates the imaginary parts.
    const __m256 neg = _mm256_castsi256_ps(_mm256_setr_epi32(0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN));
    size_t i = 0;
    // n2 counts floats, two per complex element, and must be a multiple of 8, since no scalar tail
    // follows.
    for (; i + 8 <= n2; i += 8) {
        const __m256 x = _mm256_loadu_ps(s + i), sq = _mm256_mul_ps(x, x);
        // 0xB1 swaps the two floats of a pair, so both lanes of an element hold |z|^2: 3+4i gives
        // 25 and 25, and the result is 0.12-0.16i.
        const __m256 m = _mm256_add_ps(sq, _mm256_permute_ps(sq, 0xB1));
        const __m256 r = _mm256_rcp_ps(m);
        _mm256_storeu_ps(d + i, _mm256_mul_ps(_mm256_xor_ps(x, neg), _mm256_mul_ps(r, _mm256_sub_ps(two, _mm256_mul_ps(m, r)))));
    }
}
// Magnitude clamp above L by the square-root estimate, every element scaled.
__attribute__((noinline)) void loop_clamp32fc(const float* s, float* d, size_t n2, float l) {
    const __m256 l2 = _mm256_set1_ps(l * l), h = _mm256_set1_ps(0.5f * l), three = _mm256_set1_ps(3.0f);
    size_t i = 0;
    for (; i + 8 <= n2; i += 8) {
        const __m256 x = _mm256_loadu_ps(s + i), sq = _mm256_mul_ps(x, x);
        const __m256 m = _mm256_add_ps(sq, _mm256_permute_ps(sq, 0xB1));
        // False for NaN and for |z| = L, so those elements pass through unchanged.
        const __m256 cut = _mm256_cmp_ps(l2, m, _CMP_LT_OQ);
        // Uncut lanes take L^2 in place of m, which keeps a zero magnitude out of the estimate.
        const __m256 sp = _mm256_blendv_ps(l2, m, cut), r = _mm256_rsqrt_ps(sp);
        // Newton step for 1/sqrt(sp), times L. With z = 3+4i and L = 1, r is about 0.2, f = 0.2 *
        // 0.5 * (3 - 25 * 0.04) = 0.2, and z becomes 0.6+0.8i.
        const __m256 f = _mm256_mul_ps(_mm256_mul_ps(r, h), _mm256_sub_ps(three, _mm256_mul_ps(_mm256_mul_ps(sp, r), r)));
        _mm256_storeu_ps(d + i, _mm256_blendv_ps(x, _mm256_mul_ps(x, f), cut));
    }
}

void inv32f(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Vec<float> s(n, 1), d(n, 2);
    run(st, 8 * n, [&] {
        if (impl == 0) qrxsThreshold_LTInv_32f(s.p, d.p, int(n), 0.25f);
        else loop_inv32f(s.p, d.p, n, 0.25f);
    });
}
void inv64f(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Vec<double> s(n, 1), d(n, 2);
    run(st, 16 * n, [&] {
        if (impl == 0) qrxsThreshold_LTInv_64f(s.p, d.p, int(n), 0.25);
        else loop_inv64f(s.p, d.p, n, 0.25);
    });
}
void inv32fc(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Vec<float> s(2 * n, 1), d(2 * n, 2);
    run(st, 16 * n, [&] {
        // Level 0 matches loop_inv32fc, which takes no level. With seed 1 the real parts are odd
        // multiples of 1/50, so the loop meets no zero magnitude.
        if (impl == 0) qrxsThreshold_LTInv_32fc(reinterpret_cast<qrxs32fc*>(s.p), reinterpret_cast<qrxs32fc*>(d.p), int(n), 0.0f);
        else loop_inv32fc(s.p, d.p, 2 * n);
    });
}
void inv64fc(benchmark::State& st, int) {
    const size_t n = size_t(st.range(0));
    Vec<double> s(2 * n, 1), d(2 * n, 2);
    run(st, 32 * n, [&] {
        qrxsThreshold_LTInv_64fc(reinterpret_cast<qrxs64fc*>(s.p), reinterpret_cast<qrxs64fc*>(d.p), int(n), 0.25);
    });
}
void clamp32fc(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Vec<float> s(2 * n, 1), d(2 * n, 2);
    run(st, 16 * n, [&] {
        if (impl == 0) qrxsThreshold_GT_32fc(reinterpret_cast<qrxs32fc*>(s.p), reinterpret_cast<qrxs32fc*>(d.p), int(n), 1.0f);
        else loop_clamp32fc(s.p, d.p, 2 * n, 1.0f);
    });
}
void copy_peer(benchmark::State& st, size_t per_elem) {
    // per_elem counts bytes read plus written, so half of it is copied: 8 * 1024 / 2 = 4096 bytes
    // moved, 8192 reported.
    const size_t n = size_t(st.range(0)), bytes = per_elem * n / 2;
    char* a = static_cast<char*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64));
    char* b = static_cast<char*>(std::aligned_alloc(64, (bytes + 63) / 64 * 64));
    std::memset(a, 1, bytes);
    run(st, 2 * bytes, [&] { std::memcpy(b, a, bytes); });
    std::free(a), std::free(b);
}

#define SIZES ->Arg(1024)->Arg(16 << 20)
BENCHMARK_CAPTURE(inv32f, ours, 0)->Name("Threshold_LTInv_32f/qrxs") SIZES;
BENCHMARK_CAPTURE(inv32f, loop, 1)->Name("Threshold_LTInv_32f/loop") SIZES;
BENCHMARK_CAPTURE(copy_peer, memcpy, 8)->Name("Threshold_LTInv_32f/memcpy") SIZES;
BENCHMARK_CAPTURE(inv64f, ours, 0)->Name("Threshold_LTInv_64f/qrxs") SIZES;
BENCHMARK_CAPTURE(inv64f, loop, 1)->Name("Threshold_LTInv_64f/loop_div") SIZES;
BENCHMARK_CAPTURE(inv32fc, ours, 0)->Name("Threshold_LTInv_32fc/qrxs") SIZES;
BENCHMARK_CAPTURE(inv32fc, loop, 1)->Name("Threshold_LTInv_32fc/loop") SIZES;
BENCHMARK_CAPTURE(inv64fc, ours, 0)->Name("Threshold_LTInv_64fc/qrxs") SIZES;
BENCHMARK_CAPTURE(clamp32fc, ours, 0)->Name("Threshold_GT_32fc/qrxs") SIZES;
BENCHMARK_CAPTURE(clamp32fc, loop, 1)->Name("Threshold_GT_32fc/loop") SIZES;

}  // namespace

BENCHMARK_MAIN();
