// Floating-point products: constant scaling, complex elementwise products and the products of
// real spectra, against VOLK and plain loops; memcpy of the same traffic marks the memory bound.
// Benchmark names are "case/implementation/elements"; bench/run pairs them into a table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>

#include "qrxs.h"

#ifdef QRXS_HAVE_VOLK
#include <volk/volk.h>
#endif

namespace {

// Uninitialised storage on a 64-byte boundary, with the size rounded up to a multiple of 64 as
// aligned_alloc expects: 17 floats take 68 bytes and get 128. No constructors run, so callers fill
// it before reading.
template <class T>
struct Buffer {
    explicit Buffer(std::size_t n) : p(static_cast<T*>(std::aligned_alloc(64, (n * sizeof(T) + 63) / 64 * 64))), n(n) {}
    ~Buffer() { std::free(p); }
    // Copying is disabled because the destructor frees the pointer, and two owners would free it
    // twice.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    T* p;
    std::size_t n;
};

// Unit-magnitude complex values and values of magnitude near 1, so that repeated products in
// place neither overflow nor fall into subnormals.
void fill_unit(float* v, std::size_t n, float phase) {
    // n counts floats, not complex values, and i moves by two, so pair k has the angle 2 * k *
    // phase. With phase 0.01 the third pair (i = 4) is cos 0.04 and sin 0.04.
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        v[i] = std::cos(phase * float(i));
        v[i + 1] = std::sin(phase * float(i));
    }
    // An odd length leaves one float without a partner; it is set to 1 so that it too keeps its
    // magnitude.
    if (n % 2) v[n - 1] = 1.0f;
}

// Elements and traffic are passed separately because the bytes per element differ by case. A
// scaling of 1024 floats moves 8192 bytes, 4 read and 4 written for each.
void set_rate(benchmark::State& s, std::size_t elements, std::size_t bytes_moved) {
    s.SetItemsProcessed(int64_t(s.iterations()) * int64_t(elements));
    s.counters["GB/s"] = benchmark::Counter(double(s.iterations()) * double(bytes_moved), benchmark::Counter::kIsRate,
                                            benchmark::Counter::kIs1000);
}

// ---- qrxsMulC_32f_I ----------------------------------------------------------------------------

void mulc32f_qrxs(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<float> x(n);
    fill_unit(x.p, n, 0.01f);
    for (auto _ : s) {
        // A factor of -1 only flips signs, so the values keep their magnitude however many passes
        // the library decides to run.
        qrxsMulC_32f_I(-1.0f, x.p, n);
        benchmark::ClobberMemory();
    }
    set_rate(s, n, 8ull * n);
}
void mulc32f_loop(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<float> x(n);
    fill_unit(x.p, n, 0.01f);
    float val = -1.0f;
    for (auto _ : s) {
        // Hides the value of the factor from the compiler, which could otherwise turn the
        // multiplication by -1 into a plain sign change.
        benchmark::DoNotOptimize(val);
        for (int i = 0; i < n; ++i) x.p[i] = val * x.p[i];
        benchmark::ClobberMemory();
    }
    set_rate(s, n, 8ull * n);
}
#ifdef QRXS_HAVE_VOLK
void mulc32f_volk(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<float> x(n);
    fill_unit(x.p, n, 0.01f);
    for (auto _ : s) {
        volk_32f_s32f_multiply_32f(x.p, x.p, -1.0f, unsigned(n));
        benchmark::ClobberMemory();
    }
    set_rate(s, n, 8ull * n);
}
#endif

// The same traffic as an in-place pass over n elements of T: n * sizeof(T) read and written.
template <class T>
void copy_memcpy(benchmark::State& s) {
    const std::size_t n = std::size_t(s.range(0));
    Buffer<T> a(n), b(n);
    // Fills the source before timing, so that the copy reads memory that has really been written.
    std::memset(a.p, 1, n * sizeof(T));
    for (auto _ : s) {
        std::memcpy(b.p, a.p, n * sizeof(T));
        benchmark::ClobberMemory();
    }
    set_rate(s, n, 2 * n * sizeof(T));
}

// ---- qrxsMulC_64f_I ----------------------------------------------------------------------------

void mulc64f_qrxs(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<double> x(n);
    // Starts at 1 and reaches about 5.2 at the largest length, so no value is zero or subnormal.
    for (int i = 0; i < n; ++i) x.p[i] = 1.0 + i * 1e-6;
    for (auto _ : s) {
        qrxsMulC_64f_I(-1.0, x.p, n);
        benchmark::ClobberMemory();
    }
    // 8 bytes read and 8 written per double.
    set_rate(s, n, 16ull * n);
}
void mulc64f_loop(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<double> x(n);
    for (int i = 0; i < n; ++i) x.p[i] = 1.0 + i * 1e-6;
    double val = -1.0;
    for (auto _ : s) {
        benchmark::DoNotOptimize(val);
        for (int i = 0; i < n; ++i) x.p[i] = val * x.p[i];
        benchmark::ClobberMemory();
    }
    set_rate(s, n, 16ull * n);
}

// ---- qrxsMul_32fc and qrxsMul_32fc_I -----------------------------------------------------------

template <bool InPlace>
void mul32fc_qrxs(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<qrxs32fc> a(n), b(n), d(n);
    // Treats the complex array as 2n consecutive floats, re and im alternating, which is the order
    // fill_unit writes.
    fill_unit(&a.p->re, 2 * n, 0.01f);
    fill_unit(&b.p->re, 2 * n, 0.02f);
    for (auto _ : s) {
        // The in-place form takes the constant operand first and the one it overwrites second.
        // Since b has unit magnitude, multiplying a by it again and again rotates the values
        // without scaling them.
        if (InPlace) qrxsMul_32fc_I(b.p, a.p, n);
        else qrxsMul_32fc(a.p, b.p, d.p, n);
        benchmark::ClobberMemory();
    }
    // Two 8-byte operands read and one 8-byte result written per element, in both forms.
    set_rate(s, n, 24ull * n);
}
template <bool InPlace>
void mul32fc_loop(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<qrxs32fc> a(n), b(n), d(n);
    fill_unit(&a.p->re, 2 * n, 0.01f);
    fill_unit(&b.p->re, 2 * n, 0.02f);
    qrxs32fc* out = InPlace ? a.p : d.p;
    for (auto _ : s) {
        for (int i = 0; i < n; ++i) {
            // All four parts are loaded before the result is stored, which the in-place form needs
            // because out is then a. For example, (1 + 2i)(3 + 4i) gives 3 - 8 = -5 and 4 + 6 =
            // 10.
            const float x = a.p[i].re, y = a.p[i].im, u = b.p[i].re, v = b.p[i].im;
            out[i] = {x * u - y * v, x * v + y * u};
        }
        benchmark::ClobberMemory();
    }
    set_rate(s, n, 24ull * n);
}
#ifdef QRXS_HAVE_VOLK
template <bool InPlace>
void mul32fc_volk(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<lv_32fc_t> a(n), b(n), d(n);
    fill_unit(reinterpret_cast<float*>(a.p), 2 * n, 0.01f);
    fill_unit(reinterpret_cast<float*>(b.p), 2 * n, 0.02f);
    lv_32fc_t* out = InPlace ? a.p : d.p;
    for (auto _ : s) {
        volk_32fc_x2_multiply_32fc(out, a.p, b.p, unsigned(n));
        benchmark::ClobberMemory();
    }
    set_rate(s, n, 24ull * n);
}
#endif

// ---- Spectrum products in place: qrxsMulPerm_32f_I and qrxsMulPackConj_32f_I --------------------
//
// The peers multiply the (n - 2) / 2 pairs of an even-length spectrum as complex vectors and
// the two real bins separately, which is what a user would write around VOLK.

template <bool Conj>
void spectrum_qrxs(benchmark::State& s) {
    // Must be even and at least 2 in the spectrum cases, since the peers handle two real bins and
    // (n - 2) / 2 pairs.
    const int n = int(s.range(0));
    Buffer<float> a(n), b(n);
    fill_unit(a.p, n, 0.01f);
    fill_unit(b.p, n, 0.02f);
    for (auto _ : s) {
        if (Conj) qrxsMulPackConj_32f_I(b.p, a.p, n);
        else qrxsMulPerm_32f_I(b.p, a.p, n);
        benchmark::ClobberMemory();
    }
    // 4 bytes read from each operand and 4 written back per float.
    set_rate(s, n, 12ull * n);
}
template <bool Conj>
void spectrum_loop(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<float> a(n), b(n);
    fill_unit(a.p, n, 0.01f);
    fill_unit(b.p, n, 0.02f);
    for (auto _ : s) {
        a.p[0] *= b.p[0];
        // The layouts differ in where the second real bin sits: last in the Pack form, so the
        // pairs start at 1, and second in the Perm form, so they start at 2.
        const int first = Conj ? 1 : 2;
        if (Conj) a.p[n - 1] *= b.p[n - 1];
        else a.p[1] *= b.p[1];
        // The bound stops before the last real bin in the Pack form. For n = 8 the pairs start at
        // 1, 3 and 5 there, and at 2, 4 and 6 in the Perm form.
        for (int k = first; k + 1 < (Conj ? n - 1 : n); k += 2) {
            // Copies first, because a.p[k] is overwritten before a.p[k + 1] is computed from its
            // old value.
            const float x = a.p[k], y = a.p[k + 1], u = b.p[k], v = b.p[k + 1];
            // This is b * conj(a), so the overwritten operand is the conjugated one. With a = 1 +
            // 2i and b = 3 + 4i it gives 3 + 8 = 11 and 4 - 6 = -2.
            if (Conj) a.p[k] = u * x + v * y, a.p[k + 1] = v * x - u * y;
            else a.p[k] = x * u - y * v, a.p[k + 1] = y * u + x * v;
        }
        benchmark::ClobberMemory();
    }
    set_rate(s, n, 12ull * n);
}
#ifdef QRXS_HAVE_VOLK
template <bool Conj>
void spectrum_volk(benchmark::State& s) {
    const int n = int(s.range(0));
    Buffer<float> a(n), b(n);
    fill_unit(a.p, n, 0.01f);
    fill_unit(b.p, n, 0.02f);
    // For n = 64 this is 31 pairs. They start 4 or 8 bytes past a 64-byte boundary, so the kernels
    // below are called on unaligned pointers.
    const unsigned pairs = unsigned(n - 2) / 2;
    for (auto _ : s) {
        a.p[0] *= b.p[0];
        if (Conj) {
            a.p[n - 1] *= b.p[n - 1];
            // src * conj(srcDst)
            volk_32fc_x2_multiply_conjugate_32fc(reinterpret_cast<lv_32fc_t*>(a.p + 1),
                                                 reinterpret_cast<const lv_32fc_t*>(b.p + 1),
                                                 reinterpret_cast<const lv_32fc_t*>(a.p + 1), pairs);
        } else {
            // The two real bins are multiplied on their own; as one complex value they would be
            // mixed with each other.
            a.p[1] *= b.p[1];
            volk_32fc_x2_multiply_32fc(reinterpret_cast<lv_32fc_t*>(a.p + 2), reinterpret_cast<const lv_32fc_t*>(a.p + 2),
                                       reinterpret_cast<const lv_32fc_t*>(b.p + 2), pairs);
        }
        benchmark::ClobberMemory();
    }
    set_rate(s, n, 12ull * n);
}
#endif

// Expands to the tail of a call chain, so it has to follow an arrow. The largest length is 4194304
// elements, 16 MiB of floats or 32 MiB of single-precision complex values, and all four lengths
// are even, as the spectrum cases require.
#define SIZES Arg(64)->Arg(1024)->Arg(16384)->Arg(4 << 20)

BENCHMARK(mulc32f_qrxs)->Name("MulC_32f_I/qrxs")->SIZES;
BENCHMARK(mulc32f_loop)->Name("MulC_32f_I/loop")->SIZES;
// Registered under the scaling's name so that the memory bound appears in the same row as the
// implementations it limits.
BENCHMARK(copy_memcpy<float>)->Name("MulC_32f_I/memcpy")->SIZES;
BENCHMARK(mulc64f_qrxs)->Name("MulC_64f_I/qrxs")->SIZES;
BENCHMARK(mulc64f_loop)->Name("MulC_64f_I/loop")->SIZES;
BENCHMARK(copy_memcpy<double>)->Name("MulC_64f_I/memcpy")->SIZES;
BENCHMARK(mul32fc_qrxs<false>)->Name("Mul_32fc/qrxs")->SIZES;
BENCHMARK(mul32fc_loop<false>)->Name("Mul_32fc/loop")->SIZES;
BENCHMARK(mul32fc_qrxs<true>)->Name("Mul_32fc_I/qrxs")->SIZES;
BENCHMARK(mul32fc_loop<true>)->Name("Mul_32fc_I/loop")->SIZES;
BENCHMARK(spectrum_qrxs<false>)->Name("MulPerm_32f_I/qrxs")->SIZES;
BENCHMARK(spectrum_loop<false>)->Name("MulPerm_32f_I/loop")->SIZES;
BENCHMARK(spectrum_qrxs<true>)->Name("MulPackConj_32f_I/qrxs")->SIZES;
BENCHMARK(spectrum_loop<true>)->Name("MulPackConj_32f_I/loop")->SIZES;
#ifdef QRXS_HAVE_VOLK
// Kept under the same condition as the VOLK functions themselves, which do not exist without the
// library.
BENCHMARK(mulc32f_volk)->Name("MulC_32f_I/volk")->SIZES;
BENCHMARK(mul32fc_volk<false>)->Name("Mul_32fc/volk")->SIZES;
BENCHMARK(mul32fc_volk<true>)->Name("Mul_32fc_I/volk")->SIZES;
BENCHMARK(spectrum_volk<false>)->Name("MulPerm_32f_I/volk")->SIZES;
BENCHMARK(spectrum_volk<true>)->Name("MulPackConj_32f_I/volk")->SIZES;
#endif

}  // namespace

BENCHMARK_MAIN();
