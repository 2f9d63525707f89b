// Dot products and norms beside plain AVX2 loops (four independent accumulators, no fixed
// order) and Highway's dot product where Debian's libhwy is found.
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cstdint>
#include <random>
#include <vector>

#include "qrxs.h"

#if QRXS_HAVE_HWY
#include <hwy/highway.h>
#include <hwy/contrib/dot/dot-inl.h>
#endif

namespace {

// Compares the library's dot products and norms with hand-written loops on identical data, from 1
// Ki to 16 Mi elements. Each BM function builds seeded vectors before timing and passes run a
// lambda for one full reduction; the lambda must hand its result to DoNotOptimize, as run does
// nothing to keep it alive. The loops use unaligned loads because std::vector promises no 32-byte
// alignment, and end in a scalar tail that stays empty at these lengths, all multiples of 32.
// Throughput counts the bytes of both operands where there are two.
constexpr int64_t kSizes[] = {1 << 10, 1 << 16, 1 << 24};

// The same seed gives the same values, so rival benchmarks see equal inputs, while seeds 1 and 2
// keep the two operands different. Floats lie in [-1, 1), so sums of products partly cancel;
// integers cover the whole 16-bit range.
template <class T>
std::vector<T> data(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<T> v(n);
    for (auto& x : v) {
        if constexpr (std::is_floating_point_v<T>) x = std::uniform_real_distribution<T>(-1, 1)(rng);
        else x = T(std::uniform_int_distribution<int>(-32768, 32767)(rng));
    }
    return v;
}

// bytes_per_elem covers all operands of one element: 8 for two floats, 16 for two complex values,
// 4 for one float or two int16_t.
template <class F>
void run(benchmark::State& st, size_t bytes_per_elem, F f) {
    for (auto _ : st) f();
    st.SetBytesProcessed(int64_t(st.iterations()) * st.range(0) * int64_t(bytes_per_elem));
}

float avx2_dot(const float* a, const float* b, size_t n) {
    // Separate sums let the multiply-adds overlap, as each waits only for the previous one in its
    // own chain.
    __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        s0 = _mm256_fmadd_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i), s0);
        s1 = _mm256_fmadd_ps(_mm256_loadu_ps(a + i + 8), _mm256_loadu_ps(b + i + 8), s1);
        s2 = _mm256_fmadd_ps(_mm256_loadu_ps(a + i + 16), _mm256_loadu_ps(b + i + 16), s2);
        s3 = _mm256_fmadd_ps(_mm256_loadu_ps(a + i + 24), _mm256_loadu_ps(b + i + 24), s3);
    }
    alignas(32) float l[8];
    _mm256_store_ps(l, _mm256_add_ps(_mm256_add_ps(s0, s1), _mm256_add_ps(s2, s3)));
    float r = 0;
    for (float x : l) r += x;
    for (; i < n; ++i) r += a[i] * b[i];
    return r;
}

// Complex products on interleaved data: sums of a*c and of b*swap(c), combined at the end.
void avx2_dot_c(const float* a, const float* b, size_t n2, float* out) {
    // n2 counts floats, twice the number of complex values, and must be even because the tail
    // steps by whole pairs.
    __m256 re0 = _mm256_setzero_ps(), im0 = re0, re1 = re0, im1 = re0;
    size_t i = 0;
    for (; i + 16 <= n2; i += 16) {
        const __m256 x0 = _mm256_loadu_ps(a + i), y0 = _mm256_loadu_ps(b + i);
        const __m256 x1 = _mm256_loadu_ps(a + i + 8), y1 = _mm256_loadu_ps(b + i + 8);
        re0 = _mm256_fmadd_ps(x0, y0, re0);
        // 0xB1 swaps the two floats of each pair, so x0 meets the other component of y0.
        im0 = _mm256_fmadd_ps(x0, _mm256_permute_ps(y0, 0xB1), im0);
        re1 = _mm256_fmadd_ps(x1, y1, re1);
        im1 = _mm256_fmadd_ps(x1, _mm256_permute_ps(y1, 0xB1), im1);
    }
    alignas(32) float r[8], m[8];
    _mm256_store_ps(r, _mm256_add_ps(re0, re1));
    _mm256_store_ps(m, _mm256_add_ps(im0, im1));
    float sr = 0, si = 0;
    // Even lanes hold products with the real part of a, odd lanes those with the imaginary part.
    // For (1 + 2i)(3 + 4i) the re lanes are 3 and 8 and the im lanes 4 and 6, giving 3 - 8 = -5
    // and 4 + 6 = 10. Delaying the subtraction to this point keeps the main loop to plain
    // multiply-adds.
    for (int k = 0; k < 8; k += 2) sr += r[k] - r[k + 1], si += m[k] + m[k + 1];
    for (; i < n2; i += 2) sr += a[i] * b[i] - a[i + 1] * b[i + 1], si += a[i] * b[i + 1] + a[i + 1] * b[i];
    out[0] = sr, out[1] = si;
}

// Returns the sum of squares without the root; the L2 benchmark takes the root inside its timed
// lambda.
float avx2_sumsq(const float* a, size_t n) {
    __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256 x0 = _mm256_loadu_ps(a + i), x1 = _mm256_loadu_ps(a + i + 8);
        const __m256 x2 = _mm256_loadu_ps(a + i + 16), x3 = _mm256_loadu_ps(a + i + 24);
        s0 = _mm256_fmadd_ps(x0, x0, s0), s1 = _mm256_fmadd_ps(x1, x1, s1);
        s2 = _mm256_fmadd_ps(x2, x2, s2), s3 = _mm256_fmadd_ps(x3, x3, s3);
    }
    alignas(32) float l[8];
    _mm256_store_ps(l, _mm256_add_ps(_mm256_add_ps(s0, s1), _mm256_add_ps(s2, s3)));
    float r = 0;
    for (float x : l) r += x;
    for (; i < n; ++i) r += a[i] * a[i];
    return r;
}

float avx2_l1diff(const float* a, const float* b, size_t n) {
    // -0.0f has only the sign bit set, so andnot with it clears the sign and yields the absolute
    // value: 0.25 - 1 = -0.75 becomes 0.75.
    const __m256 m = _mm256_set1_ps(-0.0f);
    __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
    size_t i = 0;
    const auto ad = [&](size_t k) { return _mm256_andnot_ps(m, _mm256_sub_ps(_mm256_loadu_ps(a + k), _mm256_loadu_ps(b + k))); };
    for (; i + 32 <= n; i += 32) {
        s0 = _mm256_add_ps(s0, ad(i)), s1 = _mm256_add_ps(s1, ad(i + 8));
        s2 = _mm256_add_ps(s2, ad(i + 16)), s3 = _mm256_add_ps(s3, ad(i + 24));
    }
    alignas(32) float l[8];
    _mm256_store_ps(l, _mm256_add_ps(_mm256_add_ps(s0, s1), _mm256_add_ps(s2, s3)));
    float r = 0;
    for (float x : l) r += x;
    for (; i < n; ++i) r += std::abs(a[i] - b[i]);
    return r;
}

int64_t avx2_dot16(const int16_t* a, const int16_t* b, size_t n) {
    __m256i s0 = _mm256_setzero_si256(), s1 = s0;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        // Multiplies 16-bit values and adds neighbouring products, leaving eight 32-bit pair sums.
        const __m256i p = _mm256_madd_epi16(_mm256_loadu_si256((const __m256i*)(a + i)), _mm256_loadu_si256((const __m256i*)(b + i)));
        // The pair sums are widened before they are accumulated, as 32 bits have no room for more:
        // two products of 32767 * 32767 already make 2147352578, against a limit of 2147483647.
        // The low four go to s0 and the high four to s1.
        s0 = _mm256_add_epi64(s0, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(p)));
        s1 = _mm256_add_epi64(s1, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(p, 1)));
    }
    alignas(32) int64_t l[4];
    _mm256_store_si256((__m256i*)l, _mm256_add_epi64(s0, s1));
    int64_t r = l[0] + l[1] + l[2] + l[3];
    // A single product is at most 2^30 in magnitude, so it fits int32_t before joining the 64-bit
    // sum.
    for (; i < n; ++i) r += int32_t(a[i]) * b[i];
    return r;
}

void BM_dot_32f_qrxs(benchmark::State& st) {
    const size_t n = size_t(st.range(0));
    auto a = data<float>(n, 1), b = data<float>(n, 2);
    run(st, 8, [&] { float r; qrxsDotProd_32f(a.data(), b.data(), int(n), &r); benchmark::DoNotOptimize(r); });
}
void BM_dot_32f_avx2(benchmark::State& st) {
    const size_t n = size_t(st.range(0));
    auto a = data<float>(n, 1), b = data<float>(n, 2);
    run(st, 8, [&] { benchmark::DoNotOptimize(avx2_dot(a.data(), b.data(), n)); });
}
#if QRXS_HAVE_HWY
// ScalableTag follows the instruction set Highway was compiled for here, so the vector width is
// not fixed at AVX2 as in the loop. The 0 passes no assumptions about the length or padding of the
// arrays.
void BM_dot_32f_hwy(benchmark::State& st) {
    namespace hn = hwy::HWY_NAMESPACE;
    const size_t n = size_t(st.range(0));
    auto a = data<float>(n, 1), b = data<float>(n, 2);
    const hn::ScalableTag<float> d;
    run(st, 8, [&] { benchmark::DoNotOptimize(hn::Dot::Compute<0>(d, a.data(), b.data(), n)); });
}
#endif
void BM_dot_32fc_qrxs(benchmark::State& st) {
    const size_t n = size_t(st.range(0));
    // Interleaved real and imaginary parts, so n complex values need 2 * n floats; the benchmark's
    // argument counts complex values.
    auto a = data<float>(2 * n, 1), b = data<float>(2 * n, 2);
    run(st, 16, [&] {
        qrxs32fc r;
        qrxsDotProd_32fc((const qrxs32fc*)a.data(), (const qrxs32fc*)b.data(), int(n), &r);
        benchmark::DoNotOptimize(r);
    });
}
void BM_dot_32fc_avx2(benchmark::State& st) {
    const size_t n = size_t(st.range(0));
    auto a = data<float>(2 * n, 1), b = data<float>(2 * n, 2);
    run(st, 16, [&] { float r[2]; avx2_dot_c(a.data(), b.data(), 2 * n, r); benchmark::DoNotOptimize(r); });
}
void BM_norm_l2_32f_qrxs(benchmark::State& st) {
    const size_t n = size_t(st.range(0));
    auto a = data<float>(n, 1);
    run(st, 4, [&] { float r; qrxsNorm_L2_32f(a.data(), int(n), &r); benchmark::DoNotOptimize(r); });
}
void BM_norm_l2_32f_avx2(benchmark::State& st) {
    const size_t n = size_t(st.range(0));
    auto a = data<float>(n, 1);
    run(st, 4, [&] { benchmark::DoNotOptimize(std::sqrt(avx2_sumsq(a.data(), n))); });
}
void BM_normdiff_l1_32f_qrxs(benchmark::State& st) {
    const size_t n = size_t(st.range(0));
    auto a = data<float>(n, 1), b = data<float>(n, 2);
    run(st, 8, [&] { float r; qrxsNormDiff_L1_32f(a.data(), b.data(), int(n), &r); benchmark::DoNotOptimize(r); });
}
void BM_normdiff_l1_32f_avx2(benchmark::State& st) {
    const size_t n = size_t(st.range(0));
    auto a = data<float>(n, 1), b = data<float>(n, 2);
    run(st, 8, [&] { benchmark::DoNotOptimize(avx2_l1diff(a.data(), b.data(), n)); });
}
void BM_dot_16s32s_sfs_qrxs(benchmark::State& st) {
    const size_t n = size_t(st.range(0));
    auto a = data<int16_t>(n, 1), b = data<int16_t>(n, 2);
    run(st, 4, [&] { qrxs32s r; qrxsDotProd_16s32s_Sfs(a.data(), b.data(), int(n), &r, 8); benchmark::DoNotOptimize(r); });
}
void BM_dot_16s32s_sfs_avx2(benchmark::State& st) {
    const size_t n = size_t(st.range(0));
    auto a = data<int16_t>(n, 1), b = data<int16_t>(n, 2);
    // Shifts by the same 8 that the library call receives, but the value stays 64 bits wide and is
    // neither rounded to nearest nor clamped: -300 >> 8 gives -2.
    run(st, 4, [&] { benchmark::DoNotOptimize(avx2_dot16(a.data(), b.data(), n) >> 8); });
}

// Begins with the arrow, so it follows Name(...) directly and only the final semicolon is left to
// the user.
#define SIZES ->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])
BENCHMARK(BM_dot_32f_qrxs)->Name("dot_32f/qrxs") SIZES;
BENCHMARK(BM_dot_32f_avx2)->Name("dot_32f/avx2_loop") SIZES;
#if QRXS_HAVE_HWY
BENCHMARK(BM_dot_32f_hwy)->Name("dot_32f/highway") SIZES;
#endif
BENCHMARK(BM_dot_32fc_qrxs)->Name("dot_32fc/qrxs") SIZES;
BENCHMARK(BM_dot_32fc_avx2)->Name("dot_32fc/avx2_loop") SIZES;
BENCHMARK(BM_norm_l2_32f_qrxs)->Name("norm_l2_32f/qrxs") SIZES;
BENCHMARK(BM_norm_l2_32f_avx2)->Name("norm_l2_32f/avx2_loop") SIZES;
BENCHMARK(BM_normdiff_l1_32f_qrxs)->Name("normdiff_l1_32f/qrxs") SIZES;
BENCHMARK(BM_normdiff_l1_32f_avx2)->Name("normdiff_l1_32f/avx2_loop") SIZES;
BENCHMARK(BM_dot_16s32s_sfs_qrxs)->Name("dot_16s32s_sfs/qrxs") SIZES;
BENCHMARK(BM_dot_16s32s_sfs_avx2)->Name("dot_16s32s_sfs/avx2_loop") SIZES;

}  // namespace

// Defines main, so this file has to be linked as a program of its own.
BENCHMARK_MAIN();
