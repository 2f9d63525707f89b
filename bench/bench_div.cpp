// Division: real and complex quotients of two vectors, division by a constant and the 16s
// scaled quotient, against VOLK and plain loops. Out of place, so that repeated calls see the
// same operands. Benchmark names are "case/implementation/elements"; bench/run pairs them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <random>

#include "qrxs.h"

#ifdef QRXS_HAVE_VOLK
#include <volk/volk.h>
#endif

namespace {

// Times vector division: a benchmark reads its length from the first argument, fills its operands
// from fixed seeds, runs the quotient in the timed loop and reports elements per second through
// set_rate. Implementations of one case use the same seeds, so they divide the same numbers. In
// the two-vector cases a holds the divisors and b the dividends. Buffer owns the 64-byte-aligned
// memory, which holds no defined values until fill has run. Registration at the end binds each
// function to its name and sizes.
template <class T>
struct Buffer {
    // aligned_alloc wants a size that is a multiple of the alignment, so the byte count is rounded
    // up: 63 doubles are 504 bytes and take 512.
    explicit Buffer(std::size_t n) : p(static_cast<T*>(std::aligned_alloc(64, (n * sizeof(T) + 63) / 64 * 64))), n(n) {}
    ~Buffer() { std::free(p); }
    // The destructor frees p, so a copy would free the same block twice.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    T* p;
    std::size_t n;
};

// Magnitudes between 0.5 and 2 with both signs: no zero divisor, no special value.
void fill(float* v, std::size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.5f, 2.0f);
    // One draw picks the sign by its lowest bit, and further draws give the magnitude. The
    // sequence depends on the seed alone, which is what lets two implementations get equal input.
    for (std::size_t i = 0; i < n; ++i) v[i] = rng() & 1 ? u(rng) : -u(rng);
}
// The nonzero flag is set for divisors only; dividends may be 0.
void fill(int16_t* v, std::size_t n, uint32_t seed, bool nonzero) {
    std::mt19937 rng(seed);
    for (std::size_t i = 0; i < n; ++i) {
        // The cast keeps the low 16 bits of the draw, so the values cover the whole int16_t range,
        // including -32768.
        v[i] = int16_t(rng());
        if (nonzero && v[i] == 0) v[i] = 1;
    }
}

// Has to run after the timed loop, when iterations() holds the number of passes made. The product
// is formed in 64 bits.
void set_rate(benchmark::State& s, std::size_t elements) { s.SetItemsProcessed(int64_t(s.iterations()) * int64_t(elements)); }

// ---- Div_32f ----------------------------------------------------------------------------------

void div32f_qrxs(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<float> a(n), b(n), d(n);
    fill(a.p, n, 1), fill(b.p, n, 2);
    for (auto _ : s) {
        // The divisor comes first in the argument list: d = b / a, as the plain loop below spells
        // out.
        qrxsDiv_32f(a.p, b.p, d.p, n);
        // Makes the compiler assume that memory is read here, so the results count as used on each
        // pass.
        benchmark::ClobberMemory();
    }
    set_rate(s, n);
}
void div32f_loop(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<float> a(n), b(n), d(n);
    fill(a.p, n, 1), fill(b.p, n, 2);
    for (auto _ : s) {
        for (int i = 0; i < n; ++i) d.p[i] = b.p[i] / a.p[i];
        benchmark::ClobberMemory();
    }
    set_rate(s, n);
}

// ---- Div_32fc ---------------------------------------------------------------------------------

void div32fc_qrxs(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<qrxs32fc> a(n), b(n), d(n);
    // Fills the real and imaginary parts as one run of 2n floats, which relies on im following re
    // without padding. Both parts of a divisor are at least 0.5 in magnitude, so its squared
    // modulus is at least 0.5.
    fill(&a.p->re, 2 * n, 3), fill(&b.p->re, 2 * n, 4);
    for (auto _ : s) {
        qrxsDiv_32fc(a.p, b.p, d.p, n);
        benchmark::ClobberMemory();
    }
    set_rate(s, n);
}
void div32fc_loop(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<qrxs32fc> a(n), b(n), d(n);
    fill(&a.p->re, 2 * n, 3), fill(&b.p->re, 2 * n, 4);
    for (auto _ : s) {
        for (int i = 0; i < n; ++i) {
            const float x = a.p[i].re, y = a.p[i].im, u = b.p[i].re, v = b.p[i].im;
            // Multiplies by the conjugate of the divisor and divides by its squared modulus. With
            // a = 1+1i and b = 2+1i, m is 2, re is (2+1)/2 = 1.5 and im is (1-2)/2 = -0.5.
            const float m = x * x + y * y;
            d.p[i].re = (u * x + v * y) / m;
            d.p[i].im = (v * x - u * y) / m;
        }
        benchmark::ClobberMemory();
    }
    set_rate(s, n);
}

// ---- DivC_32f ---------------------------------------------------------------------------------

void divc32f_qrxs(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<float> a(n), d(n);
    fill(a.p, n, 5);
    for (auto _ : s) {
        qrxsDivC_32f(a.p, 3.0f, d.p, n);
        benchmark::ClobberMemory();
    }
    set_rate(s, n);
}
void divc32f_loop(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<float> a(n), d(n);
    fill(a.p, n, 5);
    // Reading the divisor through a volatile hides its value from the compiler, which then has to
    // emit a division by an unknown number. The copy in v keeps the volatile read out of the loop.
    volatile float vv = 3.0f;
    const float v = vv;
    for (auto _ : s) {
        for (int i = 0; i < n; ++i) d.p[i] = a.p[i] / v;
        benchmark::ClobberMemory();
    }
    set_rate(s, n);
}

// ---- Div_16s_Sfs --------------------------------------------------------------------------------

void div16s_qrxs(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<int16_t> a(n), b(n), d(n);
    fill(a.p, n, 6, true), fill(b.p, n, 7, false);
    for (auto _ : s) {
        // The scale factor -3 corresponds to the multiplication by 8 = 2^3 in the plain loop.
        qrxsDiv_16s_Sfs(a.p, b.p, d.p, n, -3);
        benchmark::ClobberMemory();
    }
    set_rate(s, n);
}
// The plain loop a user would write: a float division rounded by nearbyint, saturated.
void div16s_loop(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<int16_t> a(n), b(n), d(n);
    fill(a.p, n, 6, true), fill(b.p, n, 7, false);
    for (auto _ : s) {
        for (int i = 0; i < n; ++i) {
            // The product is exact in float, since 32768 * 8 = 2^18 is far below 2^24. The
            // division is the first step that can round.
            float q = float(b.p[i]) * 8.0f / float(a.p[i]);
            // Clamping must come before the conversion, because casting an out-of-range float to
            // int16_t is undefined. For b = 20000 and a = 3 the quotient is about 53333 and
            // becomes 32767.
            q = q > 32767.0f ? 32767.0f : (q < -32768.0f ? -32768.0f : q);
            // In the default rounding mode ties go to the even neighbour: b = 5 and a = -16 give
            // -2.5, stored as -2.
            d.p[i] = int16_t(__builtin_nearbyintf(q));
        }
        benchmark::ClobberMemory();
    }
    set_rate(s, n);
}

#ifdef QRXS_HAVE_VOLK
void div32f_volk(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<float> a(n), b(n), d(n);
    fill(a.p, n, 1), fill(b.p, n, 2);
    for (auto _ : s) {
        // VOLK takes the destination first, then the dividend and the divisor, so b precedes a
        // here.
        volk_32f_x2_divide_32f(d.p, b.p, a.p, unsigned(n));
        benchmark::ClobberMemory();
    }
    set_rate(s, n);
}
void div32fc_volk(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<lv_32fc_t> a(n), b(n), d(n);
    // A complex float can be accessed as two adjacent floats, so the same seeds give the same
    // operands as in the qrxs and loop variants.
    fill(reinterpret_cast<float*>(a.p), 2 * n, 3), fill(reinterpret_cast<float*>(b.p), 2 * n, 4);
    for (auto _ : s) {
        volk_32fc_x2_divide_32fc(d.p, b.p, a.p, unsigned(n));
        benchmark::ClobberMemory();
    }
    set_rate(s, n);
}
#endif

// ---- Div_64f ----------------------------------------------------------------------------------

void fill(double* v, std::size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.5, 2.0);
    for (std::size_t i = 0; i < n; ++i) v[i] = rng() & 1 ? u(rng) : -u(rng);
}

// The destination at a 16-byte boundary (second argument 0) or one double past it (1), where
// the call starts with a single element.
void div64f_qrxs(benchmark::State& s) {
    const int n = int(s.range(0));
    // One spare element leaves room for n results when dst starts one double into the buffer.
    Buffer<double> a(n), b(n), d(n + 1);
    fill(a.p, n, 1), fill(b.p, n, 2);
    // The buffer starts at a multiple of 64, so offset 0 is 16-byte aligned and offset 1 lies 8
    // bytes past such a boundary.
    double* dst = d.p + s.range(1);
    for (auto _ : s) {
        qrxsDiv_64f(a.p, b.p, dst, n);
        benchmark::ClobberMemory();
    }
    set_rate(s, n);
}
void div64f_loop(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<double> a(n), b(n), d(n + 1);
    fill(a.p, n, 1), fill(b.p, n, 2);
    double* dst = d.p + s.range(1);
    for (auto _ : s) {
        for (int i = 0; i < n; ++i) dst[i] = b.p[i] / a.p[i];
        benchmark::ClobberMemory();
    }
    set_rate(s, n);
}

// ---- DivCRev_32f ------------------------------------------------------------------------------

void divcrev32f_qrxs(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<float> a(n), d(n);
    fill(a.p, n, 6);
    for (auto _ : s) {
        qrxsDivCRev_32f(a.p, 1.7f, d.p, n);
        benchmark::ClobberMemory();
    }
    set_rate(s, n);
}
void divcrev32f_loop(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<float> a(n), d(n);
    fill(a.p, n, 6);
    for (auto _ : s) {
        // The constant is the dividend here, so even with its value known each element still needs
        // its own division; no volatile is needed.
        for (int i = 0; i < n; ++i) d.p[i] = 1.7f / a.p[i];
        benchmark::ClobberMemory();
    }
    set_rate(s, n);
}

// Both macros begin without an arrow because they are pasted after one in the registrations below.
#define SIZES Arg(1024)->Arg(16384)
// Pairs of length and destination offset. The odd length 63 leaves a remainder for two-element
// steps at offset 0, while at offset 1 the single first element leaves an even 62.
#define SIZES_SHIFTED Args({63, 0})->Args({63, 1})->Args({1024, 0})->Args({1024, 1})

// Name replaces the function name and the library appends the arguments, giving for example
// Div_32f/qrxs/1024.
BENCHMARK(div32f_qrxs)->Name("Div_32f/qrxs")->SIZES;
BENCHMARK(div32f_loop)->Name("Div_32f/loop")->SIZES;
BENCHMARK(div32fc_qrxs)->Name("Div_32fc/qrxs")->SIZES;
BENCHMARK(div32fc_loop)->Name("Div_32fc/loop")->SIZES;
BENCHMARK(divc32f_qrxs)->Name("DivC_32f/qrxs")->SIZES;
BENCHMARK(divc32f_loop)->Name("DivC_32f/loop")->SIZES;
BENCHMARK(divcrev32f_qrxs)->Name("DivCRev_32f/qrxs")->SIZES;
BENCHMARK(divcrev32f_loop)->Name("DivCRev_32f/loop")->SIZES;
BENCHMARK(div16s_qrxs)->Name("Div_16s_Sfs/qrxs")->SIZES;
BENCHMARK(div16s_loop)->Name("Div_16s_Sfs/loop")->SIZES;
BENCHMARK(div64f_qrxs)->Name("Div_64f/qrxs")->SIZES_SHIFTED;
BENCHMARK(div64f_loop)->Name("Div_64f/loop")->SIZES_SHIFTED;
#ifdef QRXS_HAVE_VOLK
BENCHMARK(div32f_volk)->Name("Div_32f/volk")->SIZES;
BENCHMARK(div32fc_volk)->Name("Div_32fc/volk")->SIZES;
#endif

}  // namespace

BENCHMARK_MAIN();
