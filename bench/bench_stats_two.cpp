// Folds that keep two sums per lane: deviations (sum beside sum of squares), complex norms and
// the real-by-complex and scaled integer dot products, beside a plain AVX2 loop (one pair of
// accumulators, no fixed order) and VOLK's mean and deviation.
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

// 64-byte aligned data in [0.5, 1.5) (integers in [-1000, 1000)), starting one element past
// the boundary, so that the orders with a head take one.
template <class T>
struct Buf {
    // The address aligned_alloc returned, kept because free needs it; p points inside the block.
    T* base;
    // First element for the kernels, sizeof(T) bytes past a 64-byte boundary: 4 for float, 8 for
    // double, 2 for int16_t. Code reading through p needs unaligned loads.
    T* p;
    Buf(size_t n, unsigned seed) {
        // The 16 extra elements cover the shift by one and leave 15 spare behind the data. For 64
        // floats, 80 * 4 = 320 bytes, already a multiple of 64, which aligned_alloc requires of
        // the size.
        base = static_cast<T*>(std::aligned_alloc(64, ((n + 16) * sizeof(T) + 63) / 64 * 64));
        p = base + 1;
        // The data depend on seed and type alone, so runs repeat. Integer buffers of different
        // width with one seed hold the same numbers, which dot_16s32s32s_sfs relies on.
        std::mt19937 g(seed);
        for (size_t i = 0; i < n; ++i) {
            if constexpr (std::is_floating_point_v<T>) p[i] = T(std::uniform_real_distribution<double>(0.5, 1.5)(g));
            else p[i] = T(int(g() % 2000) - 1000);
        }
    }
    ~Buf() { std::free(base); }
};

// Does nothing to keep results alive, so each f passes its own result to DoNotOptimize. Items are
// the range argument times the iterations; a complex element counts once although it holds two
// parts.
template <class F>
void run(benchmark::State& st, F f) {
    for (auto _ : st) f();
    st.SetItemsProcessed(int64_t(st.iterations()) * st.range(0));
}

// The plain loops: sum and sum of squares of n floats (or 2n parts of complex data).
void loop_sums(const float* a, size_t n, double* s, double* q) {
    __m256 x = _mm256_setzero_ps(), y = x;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 v = _mm256_loadu_ps(a + i);
        x = _mm256_add_ps(x, v);
        // Computes v * v + y with one rounding, so the squares join their own accumulator beside
        // the plain sum.
        y = _mm256_fmadd_ps(v, v, y);
    }
    // _mm256_store_ps faults on an address that is not 32-byte aligned, hence alignas; the input
    // uses loadu because its start is shifted.
    alignas(32) float l[8], m[8];
    _mm256_store_ps(l, x);
    _mm256_store_ps(m, y);
    // Lanes were summed in float, but folding the 8 lanes and the tail happens in double.
    double r = 0, t = 0;
    for (int k = 0; k < 8; ++k) r += l[k], t += m[k];
    // Widening one factor first makes the product exact: two 24-bit significands fit into the 53
    // bits of a double.
    for (; i < n; ++i) r += a[i], t += double(a[i]) * a[i];
    *s = r;
    *q = t;
}
// Double overload, chosen by the pointer type: 4 lanes per accumulator, folded pairwise, with a
// scalar tail for the last n % 4 values.
void loop_sums(const double* a, size_t n, double* s, double* q) {
    __m256d x = _mm256_setzero_pd(), y = x;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d v = _mm256_loadu_pd(a + i);
        x = _mm256_add_pd(x, v);
        y = _mm256_fmadd_pd(v, v, y);
    }
    alignas(32) double l[4], m[4];
    _mm256_store_pd(l, x);
    _mm256_store_pd(m, y);
    double r = (l[0] + l[1]) + (l[2] + l[3]), t = (m[0] + m[1]) + (m[2] + m[3]);
    for (; i < n; ++i) r += a[i], t += a[i] * a[i];
    *s = r;
    *q = t;
}
// Integer counterpart of loop_sums. The plain sum stays in 32-bit lanes, enough for data within
// 1000 and the lengths used here; the squares go to 64-bit lanes. Returning r + t makes one value
// depend on both folds.
int64_t loop_sums_16s(const int16_t* a, size_t n) {
    __m256i x = _mm256_setzero_si256(), y = x;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        // Multiplying by 1 and adding neighbours turns 16 int16 values into 8 int32 pair sums
        // without overflow.
        x = _mm256_add_epi32(x, _mm256_madd_epi16(v, _mm256_set1_epi16(1)));
        const __m256i q = _mm256_madd_epi16(v, v);
        // The pair sum of squares is widened as unsigned: two values of -32768 give 2 * 2^30 =
        // 2^31, which is negative as int32 but right as uint32.
        y = _mm256_add_epi64(y, _mm256_add_epi64(_mm256_cvtepu32_epi64(_mm256_castsi256_si128(q)),
                                                 _mm256_cvtepu32_epi64(_mm256_extracti128_si256(q, 1))));
    }
    alignas(32) int32_t l[8];
    alignas(32) int64_t m[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), x);
    _mm256_store_si256(reinterpret_cast<__m256i*>(m), y);
    int64_t r = 0, t = m[0] + m[1] + m[2] + m[3];
    for (int k = 0; k < 8; ++k) r += l[k];
    for (; i < n; ++i) r += a[i], t += int32_t(a[i]) * a[i];
    return r + t;
}
// Real by complex: sum of x_i * (re_i, im_i), one pair of accumulators.
void loop_dot_rc(const double* x, const double* c, size_t n, double* re, double* im) {
    __m256d r = _mm256_setzero_pd(), m = r;
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        // Two loads hold re0 im0 re1 im1 and re2 im2 re3 im3.
        const __m256d lo = _mm256_loadu_pd(c + 2 * i), hi = _mm256_loadu_pd(c + 2 * i + 4);
        // unpacklo works within 128-bit halves and gives re0 re2 re1 re3; 0xD8 swaps the middle
        // two, so a lines up with x as re0 re1 re2 re3. b does the same for the imaginary parts.
        const __m256d a = _mm256_permute4x64_pd(_mm256_unpacklo_pd(lo, hi), 0xD8);
        const __m256d b = _mm256_permute4x64_pd(_mm256_unpackhi_pd(lo, hi), 0xD8);
        const __m256d v = _mm256_loadu_pd(x + i);
        r = _mm256_fmadd_pd(v, a, r);
        m = _mm256_fmadd_pd(v, b, m);
    }
    alignas(32) double l[4], k[4];
    _mm256_store_pd(l, r);
    _mm256_store_pd(k, m);
    double sr = (l[0] + l[1]) + (l[2] + l[3]), si = (k[0] + k[1]) + (k[2] + k[3]);
    // The tail reads the interleaved layout directly: element i has its real part at 2 * i and its
    // imaginary part right after.
    for (; i < n; ++i) sr += x[i] * c[2 * i], si += x[i] * c[2 * i + 1];
    *re = sr;
    *im = si;
}
// Float overload with 8 elements per step. Accumulators, lane folding and results are float,
// unlike the float loop_sums, which folds its lanes in double.
void loop_dot_rc(const float* x, const float* c, size_t n, float* re, float* im) {
    __m256 r = _mm256_setzero_ps(), m = r;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 lo = _mm256_loadu_ps(c + 2 * i), hi = _mm256_loadu_ps(c + 2 * i + 8);
        // 0x88 takes the even floats of each half, giving r0 r1 r4 r5 r2 r3 r6 r7. The permute
        // then moves them as 64-bit pairs, so 0xD8 restores r0 to r7; the casts change the type
        // and no bits.
        const __m256 a = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(lo, hi, 0x88)), 0xD8));
        // 0xDD picks the odd floats, the imaginary parts, and needs the same reordering.
        const __m256 b = _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(lo, hi, 0xDD)), 0xD8));
        const __m256 v = _mm256_loadu_ps(x + i);
        r = _mm256_fmadd_ps(v, a, r);
        m = _mm256_fmadd_ps(v, b, m);
    }
    alignas(32) float l[8], k[8];
    _mm256_store_ps(l, r);
    _mm256_store_ps(k, m);
    float sr = 0, si = 0;
    for (int j = 0; j < 8; ++j) sr += l[j], si += k[j];
    for (; i < n; ++i) sr += x[i] * c[2 * i], si += x[i] * c[2 * i + 1];
    *re = sr;
    *im = si;
}
// Each int32 converts to double exactly. With data within 1000 a product is at most 1e6, and 65536
// of them stay far below 2^53, so this sum is exact here. It applies no scale factor.
double loop_dot_32s(const int32_t* x, const int32_t* y, size_t n) {
    __m256d s = _mm256_setzero_pd();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d a = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i)));
        const __m256d b = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i)));
        s = _mm256_add_pd(s, _mm256_mul_pd(a, b));
    }
    alignas(32) double l[4];
    _mm256_store_pd(l, s);
    double r = (l[0] + l[1]) + (l[2] + l[3]);
    for (; i < n; ++i) r += double(x[i]) * double(y[i]);
    return r;
}

// impl 0 ours, 1 the plain loop, 2 VOLK.
void stddev_64f(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<double> a(n, 1);
    double r, s, q;
    // The loop branch stops at the two sums, with no division or root. Consuming s + q keeps both
    // sums needed.
    if (impl == 0) run(st, [&] { qrxsStdDev_64f(a.p, int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { loop_sums(a.p, n, &s, &q); benchmark::DoNotOptimize(s + q); });
}
void meanstddev_32f(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<float> a(n, 2);
    float r, m;
    double s, q;
    // impl 2 exists under QRXS_HAVE_VOLK alone. Without it VOLK_CASE registers nothing, so 2 does
    // not fall through to the loop.
    if (impl == 0) run(st, [&] { qrxsMeanStdDev_32f(a.p, int(n), &m, &r, qrxsAlgHintAccurate); benchmark::DoNotOptimize(r + m); });
#ifdef QRXS_HAVE_VOLK
    else if (impl == 2) run(st, [&] { volk_32f_stddev_and_mean_32f_x2(&r, &m, a.p, unsigned(n)); benchmark::DoNotOptimize(r + m); });
#endif
    else run(st, [&] { loop_sums(a.p, n, &s, &q); benchmark::DoNotOptimize(s + q); });
}
// Same loop peer as meanstddev_32f: its accumulators stay in float, whatever hint the library call
// receives.
void stddev_32f_accurate(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<float> a(n, 3);
    float r;
    double s, q;
    if (impl == 0) run(st, [&] { qrxsStdDev_32f(a.p, int(n), &r, qrxsAlgHintAccurate); benchmark::DoNotOptimize(r); });
    else run(st, [&] { loop_sums(a.p, n, &s, &q); benchmark::DoNotOptimize(s + q); });
}
void stddev_16s32s(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<int16_t> a(n, 4);
    int32_t r;
    if (impl == 0) run(st, [&] { qrxsStdDev_16s32s_Sfs(a.p, int(n), &r, 0); benchmark::DoNotOptimize(r); });
    else run(st, [&] { benchmark::DoNotOptimize(loop_sums_16s(a.p, n)); });
}
// The squared L2 norm is the sum of re^2 + im^2, so the loop treats n complex values as 2n floats
// and just q is consumed.
void norm_l2_32fc(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<float> a(2 * n, 5);
    double r, s, q;
    if (impl == 0) run(st, [&] { qrxsNorm_L2_32fc64f(reinterpret_cast<const qrxs32fc*>(a.p), int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { loop_sums(a.p, 2 * n, &s, &q); benchmark::DoNotOptimize(q); });
}
// The loop branch again folds squares over 2n floats and takes no square root per element, so it
// is a speed yardstick and does not yield the L1 value.
void norm_l1_32fc(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<float> a(2 * n, 6);
    double r, s, q;
    if (impl == 0) run(st, [&] { qrxsNorm_L1_32fc64f(reinterpret_cast<const qrxs32fc*>(a.p), int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { loop_sums(a.p, 2 * n, &s, &q); benchmark::DoNotOptimize(q); });
}
// The library call reads both buffers, while the loop folds the 2n parts of a; compare the two
// rates with that in mind.
void normdiff_inf_32fc(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<float> a(2 * n, 7), b(2 * n, 8);
    float r;
    double s, q;
    if (impl == 0)
        run(st, [&] {
            qrxsNormDiff_Inf_32fc32f(reinterpret_cast<const qrxs32fc*>(a.p), reinterpret_cast<const qrxs32fc*>(b.p), int(n), &r);
            benchmark::DoNotOptimize(r);
        });
    else run(st, [&] { loop_sums(a.p, 2 * n, &s, &q); benchmark::DoNotOptimize(q); });
}
void norm_l2_64fc(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<double> a(2 * n, 9);
    double r, s, q;
    if (impl == 0) run(st, [&] { qrxsNorm_L2_64fc64f(reinterpret_cast<const qrxs64fc*>(a.p), int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { loop_sums(a.p, 2 * n, &s, &q); benchmark::DoNotOptimize(q); });
}
void dot_32f32fc(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<float> x(n, 10), c(2 * n, 11);
    qrxs32fc r;
    // Pointer type selects the float loop_dot_rc; re + im keeps both halves of the result in use.
    float re, im;
    if (impl == 0) run(st, [&] { qrxsDotProd_32f32fc(x.p, reinterpret_cast<const qrxs32fc*>(c.p), int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { loop_dot_rc(x.p, c.p, n, &re, &im); benchmark::DoNotOptimize(re + im); });
}
void dot_64f64fc(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<double> x(n, 12), c(2 * n, 13);
    qrxs64fc r;
    double re, im;
    if (impl == 0) run(st, [&] { qrxsDotProd_64f64fc(x.p, reinterpret_cast<const qrxs64fc*>(c.p), int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { loop_dot_rc(x.p, c.p, n, &re, &im); benchmark::DoNotOptimize(re + im); });
}
// The library returns a double pair from float input, whereas the loop accumulates and returns
// float.
void dot_32f32fc64fc(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<float> x(n, 14), c(2 * n, 15);
    qrxs64fc r;
    float re, im;
    if (impl == 0) run(st, [&] { qrxsDotProd_32f32fc64fc(x.p, reinterpret_cast<const qrxs32fc*>(c.p), int(n), &r); benchmark::DoNotOptimize(r); });
    else run(st, [&] { loop_dot_rc(x.p, c.p, n, &re, &im); benchmark::DoNotOptimize(re + im); });
}
void dot_16s32s32s_sfs(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<int16_t> x(n, 16);
    Buf<int32_t> y(n, 17);
    // Seed 16 again, so xw holds the values of x widened to int32. The loop thus multiplies the
    // same numbers but reads twice the bytes for this operand.
    Buf<int32_t> xw(n, 16);
    int32_t r;
    if (impl == 0) run(st, [&] { qrxsDotProd_16s32s32s_Sfs(x.p, y.p, int(n), &r, 4); benchmark::DoNotOptimize(r); });
    else run(st, [&] { benchmark::DoNotOptimize(loop_dot_32s(xw.p, y.p, n)); });
}
void dot_32s_sfs(benchmark::State& st, int impl) {
    const size_t n = size_t(st.range(0));
    Buf<int32_t> x(n, 18), y(n, 19);
    int32_t r;
    if (impl == 0) run(st, [&] { qrxsDotProd_32s_Sfs(x.p, y.p, int(n), &r, 4); benchmark::DoNotOptimize(r); });
    else run(st, [&] { benchmark::DoNotOptimize(loop_dot_32s(x.p, y.p, n)); });
}

#define SIZES Arg(64)->Arg(1024)->Arg(65536)
// Registers fn twice, impl 0 and 1. name must be a string literal, since "/qrxs" is joined to it
// by literal concatenation: stddev_64f/qrxs. The macro ends in a semicolon, so its uses carry
// none.
#define CASE(fn, name)                                                    \
    BENCHMARK_CAPTURE(fn, qrxs, 0)->Name(name "/qrxs")->SIZES;            \
    BENCHMARK_CAPTURE(fn, loop, 1)->Name(name "/avx2-loop")->SIZES;
#ifdef QRXS_HAVE_VOLK
#define VOLK_CASE(fn, name) BENCHMARK_CAPTURE(fn, volk, 2)->Name(name "/volk")->SIZES;
#else
// Expands to nothing, so the case list needs no conditionals of its own.
#define VOLK_CASE(fn, name)
#endif
CASE(stddev_64f, "stddev_64f")
CASE(meanstddev_32f, "meanstddev_32f")
VOLK_CASE(meanstddev_32f, "meanstddev_32f")
CASE(stddev_32f_accurate, "stddev_32f_accurate")
CASE(stddev_16s32s, "stddev_16s32s_sfs")
CASE(norm_l2_32fc, "norm_l2_32fc64f")
CASE(norm_l1_32fc, "norm_l1_32fc64f")
CASE(normdiff_inf_32fc, "normdiff_inf_32fc32f")
CASE(norm_l2_64fc, "norm_l2_64fc64f")
CASE(dot_32f32fc, "dot_32f32fc")
CASE(dot_64f64fc, "dot_64f64fc")
CASE(dot_32f32fc64fc, "dot_32f32fc64fc")
CASE(dot_16s32s32s_sfs, "dot_16s32s32s_sfs")
CASE(dot_32s_sfs, "dot_32s_sfs")

}  // namespace

BENCHMARK_MAIN();
