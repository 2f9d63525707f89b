// Sums, means, deviations and extrema against plain AVX2 loops written here, the standard
// algorithms for context, and the read side of memcpy (as many bytes read as the reduction reads).
// Names: "case/implementation/elements"; throughput in bytes read per second.
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "qrxs.h"

namespace {

// Times seven reductions of the library against three peers each, so that its figures can be read
// beside a vector loop, another way to the same kind of result and the speed of memory. A case
// function takes the implementation number, builds its input in an aligned Vec before timing
// starts and hands run a lambda that makes one whole reduction; run repeats it and credits the
// bytes read. The AVX2 loops mostly use aligned loads and rely on Vec for that. CASE then
// registers the four variants of each function under a common prefix, at three lengths.
template <class T>
struct Vec {
    // Owned here and released by the destructor, so callers pass on p and n: a copied Vec would
    // free the same block twice.
    T* p;
    size_t n;
    explicit Vec(size_t count, int seed) : n(count) {
        // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 10
        // bytes become 64, while 1024 floats stay at 4096. A 64-byte start also satisfies the 32
        // bytes that _mm256_load_ps demands.
        p = static_cast<T*>(std::aligned_alloc(64, ((n * sizeof(T) + 63) / 64) * 64));
        // The values repeat in a cycle of 100, from -50 to 49 before the division. With seed 1 the
        // first is -49 / 4, which is -12.25 as float but -12 as int16_t, where division truncates.
        // Quarters are exact in binary, and a float sum of 16 Mi of them ends near -2.1 million,
        // where steps of 0.25 can still be represented.
        for (size_t i = 0; i < n; ++i) p[i] = T(int((i * 7 + size_t(seed)) % 100) - 50) / T(4);
    }
    ~Vec() { std::free(p); }
};

// One call of f must be one complete pass over the input, because bytes_read is credited once per
// iteration.
template <class F>
void run(benchmark::State& state, size_t bytes_read, F f) {
    for (auto _ : state) {
        f();
        // Makes the compiler assume that memory was read and changed, so it can neither drop the
        // stores of memcpy nor reuse a result from the previous pass.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes_read));
}

// memcpy reading the same number of bytes (it writes them as well).
void copy_peer(benchmark::State& state, size_t bytes) {
    // Both buffers are written in full before timing, so the first timed copy does not pay for
    // mapping their pages.
    Vec<char> a(bytes, 1), b(bytes, 2);
    run(state, bytes, [&] { std::memcpy(b.p, a.p, bytes); });
}

float hsum(__m256 v) {
    float l[8];
    _mm256_storeu_ps(l, v);
    float s = 0;
    for (float x : l) s += x;
    return s;
}
double hsum(__m256d v) {
    double l[4];
    _mm256_storeu_pd(l, v);
    return (l[0] + l[1]) + (l[2] + l[3]);
}

// ---- the plain AVX2 loops ---------------------------------------------------------------

float avx_sum_32f(const float* s, size_t n) {
    // Each addition waits only for the previous one in its own chain, so four chains keep four
    // additions in flight. The grouping differs from a sequential sum, and so may the rounding.
    __m256 a = _mm256_setzero_ps(), b = a, c = a, d = a;
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        a = _mm256_add_ps(a, _mm256_load_ps(s + i));
        b = _mm256_add_ps(b, _mm256_load_ps(s + i + 8));
        c = _mm256_add_ps(c, _mm256_load_ps(s + i + 16));
        d = _mm256_add_ps(d, _mm256_load_ps(s + i + 24));
    }
    float r = hsum(_mm256_add_ps(_mm256_add_ps(a, b), _mm256_add_ps(c, d)));
    // Takes the n % 32 elements left over, which is none at the registered lengths.
    for (; i < n; ++i) r += s[i];
    return r;
}

double avx_mean_64f(const double* s, size_t n) {
    __m256d a = _mm256_setzero_pd(), b = a, c = a, d = a;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        a = _mm256_add_pd(a, _mm256_load_pd(s + i));
        b = _mm256_add_pd(b, _mm256_load_pd(s + i + 4));
        c = _mm256_add_pd(c, _mm256_load_pd(s + i + 8));
        d = _mm256_add_pd(d, _mm256_load_pd(s + i + 12));
    }
    double r = hsum(_mm256_add_pd(_mm256_add_pd(a, b), _mm256_add_pd(c, d)));
    for (; i < n; ++i) r += s[i];
    return r / double(n);
}

// Sample deviation in a single pass from the sum and the sum of squares. For 1, 2, 3 these are 6
// and 14, and (14 * 3 - 6 * 6) / (3 * 2) = 1, whose root is 1.
float avx_stddev_32f(const float* s, size_t n) {
    __m256 a = _mm256_setzero_ps(), b = a, qa = a, qb = a;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256 x = _mm256_load_ps(s + i), y = _mm256_load_ps(s + i + 8);
        a = _mm256_add_ps(a, x);
        b = _mm256_add_ps(b, y);
        qa = _mm256_fmadd_ps(x, x, qa);
        qb = _mm256_fmadd_ps(y, y, qb);
    }
    // The lanes add up in float; the totals are widened here so that the subtraction below, which
    // cancels leading digits, runs in double.
    double sx = hsum(_mm256_add_ps(a, b)), sxx = hsum(_mm256_add_ps(qa, qb));
    for (; i < n; ++i) sx += s[i], sxx += double(s[i]) * s[i];
    const double dn = double(n);
    // Rounding can push the difference slightly below zero, which the root must not see. With n =
    // 1 the quotient is 0 / 0, and std::max returns its first argument against a NaN, so the
    // result is 0.
    return float(std::sqrt(std::max(0.0, (sxx * dn - sx * sx) / (dn * (dn - 1)))));
}

// Needs n of at least 1, as s[0] seeds every lane together with index 0. Each lane then tracks the
// maximum of its own every-eighth elements and where it was found.
int avx_maxindx_32f(const float* s, size_t n, float* pv) {
    __m256 v = _mm256_set1_ps(s[0]);
    __m256i idx = _mm256_setzero_si256(), cur = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i eight = _mm256_set1_epi32(8);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 x = _mm256_load_ps(s + i);
        // The strict comparison keeps the earliest index of equal values within a lane, and being
        // ordered it is false for a NaN in x.
        const __m256 m = _mm256_cmp_ps(x, v, _CMP_GT_OQ);
        v = _mm256_blendv_ps(v, x, m);
        // The casts only relabel bits: the blend selects whole 32-bit lanes by the sign bit of the
        // mask, so the integer indexes pass through unchanged.
        idx = _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(idx), _mm256_castsi256_ps(cur), m));
        cur = _mm256_add_epi32(cur, eight);
    }
    float lv[8];
    int li[8];
    _mm256_storeu_ps(lv, v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(li), idx);
    float bv = lv[0];
    int bi = li[0];
    // Equal maxima in different lanes are settled by the smaller index. In this data 12.25 comes
    // first at 14 (lane 6) and next at 114 (lane 2), so the scan takes 114 at k = 2 and replaces
    // it with 14 at k = 6.
    for (int k = 1; k < 8; ++k)
        if (lv[k] > bv || (lv[k] == bv && li[k] < bi)) bv = lv[k], bi = li[k];
    for (; i < n; ++i)
        if (s[i] > bv) bv = s[i], bi = int(i);
    *pv = bv;
    return bi;
}

void avx_minmax_16s(const int16_t* s, size_t n, int16_t* mn, int16_t* mx) {
    // Each accumulator starts at the opposite extreme, so the first element replaces it; an empty
    // input would return 32767 and -32768.
    __m256i lo = _mm256_set1_epi16(32767), hi = _mm256_set1_epi16(-32768), lo2 = lo, hi2 = hi;
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_load_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i y = _mm256_load_si256(reinterpret_cast<const __m256i*>(s + i + 16));
        lo = _mm256_min_epi16(lo, x);
        hi = _mm256_max_epi16(hi, x);
        lo2 = _mm256_min_epi16(lo2, y);
        hi2 = _mm256_max_epi16(hi2, y);
    }
    int16_t l[16], h[16];
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(l), _mm256_min_epi16(lo, lo2));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(h), _mm256_max_epi16(hi, hi2));
    int16_t a = l[0], b = h[0];
    for (int k = 1; k < 16; ++k) a = std::min(a, l[k]), b = std::max(b, h[k]);
    for (; i < n; ++i) a = std::min(a, s[i]), b = std::max(b, s[i]);
    *mn = a;
    *mx = b;
}

int32_t avx_sum_16s32s(const int16_t* s, size_t n) {
    const __m256i ones = _mm256_set1_epi16(1);
    int64_t total = 0;
    size_t i = 0;
    while (i + 16 <= n) {
        // Limits a block to 65536 elements so that the 32-bit lanes cannot overflow. That is 4096
        // vectors, each adding a pair sum of magnitude at most 65536 to a lane, so a lane of a + b
        // stays within 2^28.
        const size_t e = std::min(n & ~size_t(15), i + 65536);
        __m256i a = _mm256_setzero_si256(), b = a;
        for (; i + 32 <= e; i += 32) {
            a = _mm256_add_epi32(a, _mm256_madd_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(s + i)), ones));
            b = _mm256_add_epi32(b, _mm256_madd_epi16(_mm256_load_si256(reinterpret_cast<const __m256i*>(s + i + 16)), ones));
        }
        // Runs at most once, for the last block when n leaves a single group of 16: n = 48 takes
        // one step of 32 and then this one.
        for (; i < e; i += 16)
            a = _mm256_add_epi32(a, _mm256_madd_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), ones));
        int32_t l[8];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(l), _mm256_add_epi32(a, b));
        for (int32_t x : l) total += x;
    }
    for (; i < n; ++i) total += s[i];
    // The 64-bit total saturates to the int32_t range instead of wrapping.
    return int32_t(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

// ---- cases: 0 ours, 1 AVX2 loop, 2 standard algorithm, 3 memcpy ---------------------------

void sum_32f(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec<float> a(n, 1);
    float r;
    switch (impl) {
        case 0: run(s, 4 * n, [&] { qrxsSum_32f(a.p, int(n), &r, qrxsAlgHintFast); benchmark::DoNotOptimize(r); }); break;
        case 1: run(s, 4 * n, [&] { benchmark::DoNotOptimize(avx_sum_32f(a.p, n)); }); break;
        case 2: run(s, 4 * n, [&] { benchmark::DoNotOptimize(std::accumulate(a.p, a.p + n, 0.0f)); }); break;
        default: copy_peer(s, 4 * n);
    }
}

void sum_32f_accurate(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec<float> a(n, 1);
    float r;
    switch (impl) {
        case 0: run(s, 4 * n, [&] { qrxsSum_32f(a.p, int(n), &r, qrxsAlgHintAccurate); benchmark::DoNotOptimize(r); }); break;
        case 1: run(s, 4 * n, [&] { benchmark::DoNotOptimize(avx_sum_32f(a.p, n)); }); break;
        // The 0.0 start value makes std::accumulate add in double, whereas the AVX2 peer of this
        // case still adds in float.
        case 2: run(s, 4 * n, [&] { benchmark::DoNotOptimize(std::accumulate(a.p, a.p + n, 0.0)); }); break;
        default: copy_peer(s, 4 * n);
    }
}

void mean_64f(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec<double> a(n, 1);
    double r;
    switch (impl) {
        case 0: run(s, 8 * n, [&] { qrxsMean_64f(a.p, int(n), &r); benchmark::DoNotOptimize(r); }); break;
        case 1: run(s, 8 * n, [&] { benchmark::DoNotOptimize(avx_mean_64f(a.p, n)); }); break;
        case 2: run(s, 8 * n, [&] { benchmark::DoNotOptimize(std::accumulate(a.p, a.p + n, 0.0) / double(n)); }); break;
        default: copy_peer(s, 8 * n);
    }
}

void stddev_32f(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec<float> a(n, 1);
    float r;
    switch (impl) {
        case 0: run(s, 4 * n, [&] { qrxsStdDev_32f(a.p, int(n), &r, qrxsAlgHintFast); benchmark::DoNotOptimize(r); }); break;
        case 1: run(s, 4 * n, [&] { benchmark::DoNotOptimize(avx_stddev_32f(a.p, n)); }); break;
        // The one case whose third variant is not a standard algorithm: it is the library again
        // with the accurate hint, hence the name given to CASE below.
        case 2: run(s, 4 * n, [&] { qrxsStdDev_32f(a.p, int(n), &r, qrxsAlgHintAccurate); benchmark::DoNotOptimize(r); }); break;
        default: copy_peer(s, 4 * n);
    }
}

void maxindx_32f(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec<float> a(n, 1);
    float r;
    int i;
    switch (impl) {
        case 0: run(s, 4 * n, [&] { qrxsMaxIndx_32f(a.p, int(n), &r, &i); benchmark::DoNotOptimize(i); }); break;
        case 1: run(s, 4 * n, [&] { benchmark::DoNotOptimize(avx_maxindx_32f(a.p, n, &r)); }); break;
        case 2: run(s, 4 * n, [&] { benchmark::DoNotOptimize(std::max_element(a.p, a.p + n)); }); break;
        default: copy_peer(s, 4 * n);
    }
}

void minmax_16s(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec<int16_t> a(n, 1);
    int16_t lo, hi;
    switch (impl) {
        case 0: run(s, 2 * n, [&] { qrxsMinMax_16s(a.p, int(n), &lo, &hi); benchmark::DoNotOptimize(lo); }); break;
        case 1: run(s, 2 * n, [&] { avx_minmax_16s(a.p, n, &lo, &hi); benchmark::DoNotOptimize(lo); }); break;
        case 2: run(s, 2 * n, [&] { benchmark::DoNotOptimize(std::minmax_element(a.p, a.p + n)); }); break;
        default: copy_peer(s, 2 * n);
    }
}

void sum_16s32s(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec<int16_t> a(n, 1);
    int32_t r;
    switch (impl) {
        case 0: run(s, 2 * n, [&] { qrxsSum_16s32s_Sfs(a.p, int(n), &r, 0); benchmark::DoNotOptimize(r); }); break;
        case 1: run(s, 2 * n, [&] { benchmark::DoNotOptimize(avx_sum_16s32s(a.p, n)); }); break;
        // The int64_t start value sets the type of the running sum, so it is not limited to 32
        // bits.
        case 2: run(s, 2 * n, [&] { benchmark::DoNotOptimize(std::accumulate(a.p, a.p + n, int64_t(0))); }); break;
        default: copy_peer(s, 2 * n);
    }
}

// For float input these are 4 KiB, 256 KiB and 64 MiB; double doubles them and int16_t halves
// them.
#define SIZES Arg(1024)->Arg(65536)->Arg(16 << 20)
// The name arguments must be string literals, since they are joined to the suffixes by literal
// concatenation.
#define CASE(fn, name, std_name)                                          \
    BENCHMARK_CAPTURE(fn, qrxs, 0)->Name(name "/qrxs")->SIZES;            \
    BENCHMARK_CAPTURE(fn, avx2, 1)->Name(name "/avx2-loop")->SIZES;       \
    BENCHMARK_CAPTURE(fn, std, 2)->Name(name "/" std_name)->SIZES;        \
    BENCHMARK_CAPTURE(fn, memcpy, 3)->Name(name "/memcpy-read")->SIZES;
CASE(sum_32f, "sum_32f_fast", "std-accumulate")
CASE(sum_32f_accurate, "sum_32f_accurate", "std-accumulate-double")
CASE(mean_64f, "mean_64f", "std-accumulate")
CASE(stddev_32f, "stddev_32f_fast", "qrxs-accurate-hint")
CASE(maxindx_32f, "maxindx_32f", "std-max_element")
CASE(minmax_16s, "minmax_16s", "std-minmax_element")
CASE(sum_16s32s, "sum_16s32s_sfs", "std-accumulate")

}  // namespace

BENCHMARK_MAIN();
