// Integer multiplication: qrxsMul_16s_Sfs, qrxsMulC_16s_Sfs, qrxsMul_16sc_Sfs, qrxsMul_32s_Sfs
// and qrxsMul_8u_Sfs against a plain loop with the same rule and flags, VOLK where it has a
// counterpart (its 16-bit complex product wraps instead of saturating: compare speed only),
// and memcpy of the destination's size as the bandwidth mark. Throughput is given as the
// bytes each call reads and writes per second, so that the memcpy row compares bandwidths;
// the largest size lies well beyond the caches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

#include "qrxs.h"

#ifdef QRXS_HAVE_VOLK
#include <volk/volk.h>
#endif

namespace {

// Owns a 64-byte-aligned array filled with pseudo-random bytes. Copying is deleted because the
// destructor frees p, and two owners would free it twice. The generator's seed is fixed, so the
// library call and the loop it is compared with work on identical data.
template <class T>
struct Buffer {
    T* p;
    // aligned_alloc wants a size that is a multiple of the alignment, so the byte count is rounded
    // up to the next 64: 100 bytes become (100 + 63) / 64 * 64 = 128.
    explicit Buffer(size_t n) : p(static_cast<T*>(std::aligned_alloc(64, (n * sizeof(T) + 63) / 64 * 64))) {
        std::mt19937_64 rng(7);
        auto* b = reinterpret_cast<unsigned char*>(p);
        // Writes eight random bytes at a time; the min cuts the last copy short when the byte
        // count is no multiple of 8. Filling the destination too means its pages are touched
        // before the timing starts.
        for (size_t i = 0; i < n * sizeof(T); i += 8) {
            const uint64_t v = rng();
            std::memcpy(b + i, &v, std::min<size_t>(8, n * sizeof(T) - i));
        }
    }
    ~Buffer() { std::free(p); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
};

// Runs body(a, b, d, n) over vectors of n elements; bytes counts two sources and a destination.
template <class S, class D, class Body>
void run(benchmark::State& state, Body body, size_t src_count = 2) {
    // S and D cannot be deduced from the arguments, so callers name them and leave Body to
    // deduction.
    const size_t n = size_t(state.range(0));
    Buffer<S> a(n), b(n);
    Buffer<D> d(n);
    for (auto _ : state) {
        body(a.p, b.p, d.p, int(n));
        // Makes the compiler treat memory as observed here, so the stores to d cannot be dropped
        // or merged across iterations.
        benchmark::ClobberMemory();
    }
    // For 1024 int16_t elements and two sources this is 1024 * (2 * 2 + 2) = 6144 bytes per
    // iteration. A body that reads one source passes src_count = 1 and gets 4096.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(n * (src_count * sizeof(S) + sizeof(D))));
}

template <class D>
void copy_mark(benchmark::State& state) {
    const size_t n = size_t(state.range(0));
    Buffer<D> a(n), d(n);
    for (auto _ : state) {
        std::memcpy(d.p, a.p, n * sizeof(D));
        benchmark::ClobberMemory();
    }
    // Counts the bytes read plus the bytes written, the same rule as in run, so the rates can be
    // compared directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * n * sizeof(D)));
}

inline int sat16(int v) { return std::min(32767, std::max(-32768, v)); }
// Divides by 2^s and rounds ties to even: the added bit is the parity of the truncated quotient.
// With s = 3, p = 12 (1.5) gives (12 + 1 + 3) >> 3 = 2, and p = 20 (2.5) gives (20 + 0 + 3) >> 3 =
// 2. It needs s >= 1 because of the shift by s - 1, which is why the loop for scale factor 0 does
// without it.
inline int round_shift(int p, int s) { return (p + ((p >> s) & 1) + (1 << (s - 1)) - 1) >> s; }

// ---- Mul_16s_Sfs, scale factor 0 and 3 ----------------------------------------------------------
void mul16s_sf0_qrxs(benchmark::State& st) {
    run<int16_t, int16_t>(st, [](auto a, auto b, auto d, int n) { qrxsMul_16s_Sfs(a, b, d, n, 0); });
}
void mul16s_sf0_loop(benchmark::State& st) {
    run<int16_t, int16_t>(st, [](const int16_t* a, const int16_t* b, int16_t* d, int n) {
        // The operands are promoted to int, and the largest product, 2^30, fits.
        for (int i = 0; i < n; ++i) d[i] = int16_t(sat16(a[i] * b[i]));
    });
}
void mul16s_sf3_qrxs(benchmark::State& st) {
    run<int16_t, int16_t>(st, [](auto a, auto b, auto d, int n) { qrxsMul_16s_Sfs(a, b, d, n, 3); });
}
void mul16s_sf3_loop(benchmark::State& st) {
    run<int16_t, int16_t>(st, [](const int16_t* a, const int16_t* b, int16_t* d, int n) {
        // Saturation has to follow rounding, which can carry past the limit: 262140 / 8 = 32767.5
        // rounds to 32768 and is then clamped to 32767.
        for (int i = 0; i < n; ++i) d[i] = int16_t(sat16(round_shift(a[i] * b[i], 3)));
    });
}

// ---- MulC_16s_Sfs, scale factor 2 -------------------------------------------------------------------
void mulc16s_qrxs(benchmark::State& st) {
    // The second source is allocated by run but not read, hence the src_count of 1.
    run<int16_t, int16_t>(st, [](auto a, auto, auto d, int n) { qrxsMulC_16s_Sfs(a, -12345, d, n, 2); }, 1);
}
void mulc16s_loop(benchmark::State& st) {
    run<int16_t, int16_t>(st, [](const int16_t* a, const int16_t*, int16_t* d, int n) {
        for (int i = 0; i < n; ++i) d[i] = int16_t(sat16(round_shift(a[i] * -12345, 2)));
    }, 1);
}

// ---- Mul_16sc_Sfs, scale factor 0 ----------------------------------------------------------------------
void mul16sc_qrxs(benchmark::State& st) {
    run<qrxs16sc, qrxs16sc>(st, [](auto a, auto b, auto d, int n) { qrxsMul_16sc_Sfs(a, b, d, n, 0); });
}
void mul16sc_loop(benchmark::State& st) {
    run<qrxs16sc, qrxs16sc>(st, [](const qrxs16sc* a, const qrxs16sc* b, qrxs16sc* d, int n) {
        for (int i = 0; i < n; ++i) {
            // 64-bit terms are needed: with all four parts at -32768 the imaginary sum is 2^31,
            // one more than a 32-bit int holds.
            const int64_t re = int64_t(a[i].re) * b[i].re - int64_t(a[i].im) * b[i].im;
            const int64_t im = int64_t(a[i].re) * b[i].im + int64_t(a[i].im) * b[i].re;
            d[i].re = int16_t(std::min<int64_t>(32767, std::max<int64_t>(-32768, re)));
            d[i].im = int16_t(std::min<int64_t>(32767, std::max<int64_t>(-32768, im)));
        }
    });
}
#ifdef QRXS_HAVE_VOLK
void mul16sc_volk(benchmark::State& st) {
    run<qrxs16sc, qrxs16sc>(st, [](const qrxs16sc* a, const qrxs16sc* b, qrxs16sc* d, int n) {
        // VOLK takes the destination first. The casts rely on both complex types being a pair of
        // 16-bit parts, real part first.
        volk_16ic_x2_multiply_16ic(reinterpret_cast<lv_16sc_t*>(d), reinterpret_cast<const lv_16sc_t*>(a),
                                   reinterpret_cast<const lv_16sc_t*>(b), unsigned(n));
    });
}
#endif

// ---- Mul_32s_Sfs, scale factor 5 ---------------------------------------------------------------------------
void mul32s_qrxs(benchmark::State& st) {
    run<int32_t, int32_t>(st, [](auto a, auto b, auto d, int n) { qrxsMul_32s_Sfs(a, b, d, n, 5); });
}
void mul32s_loop(benchmark::State& st) {
    run<int32_t, int32_t>(st, [](const int32_t* a, const int32_t* b, int32_t* d, int n) {
        for (int i = 0; i < n; ++i) {
            const int64_t p = int64_t(a[i]) * b[i];
            // The round_shift rule in 64 bits with s = 5, where 15 is half the divisor less one: p
            // = 48 (1.5) gives (48 + 1 + 15) >> 5 = 2, and p = 80 (2.5) gives 95 >> 5 = 2. The
            // product is at most 2^62, so the additions cannot overflow.
            const int64_t r = (p + ((p >> 5) & 1) + 15) >> 5;
            d[i] = int32_t(std::min<int64_t>(INT32_MAX, std::max<int64_t>(INT32_MIN, r)));
        }
    });
}

// ---- Mul_8u_Sfs, scale factor 4 -----------------------------------------------------------------------------
void mul8u_qrxs(benchmark::State& st) {
    run<uint8_t, uint8_t>(st, [](auto a, auto b, auto d, int n) { qrxsMul_8u_Sfs(a, b, d, n, 4); });
}
void mul8u_loop(benchmark::State& st) {
    run<uint8_t, uint8_t>(st, [](const uint8_t* a, const uint8_t* b, uint8_t* d, int n) {
        for (int i = 0; i < n; ++i) {
            const int p = a[i] * b[i];
            // Unsigned products need no lower clamp. The largest, 255 * 255 = 65025, becomes 4064
            // after the shift and is cut to 255.
            d[i] = uint8_t(std::min(255, (p + ((p >> 4) & 1) + 7) >> 4));
        }
    });
}

// Lengths in elements, not bytes: 32 << 20 elements of int32_t take 128 MiB per array. The macro
// continues a registration's -> chain, so it must not be put in parentheses.
#define SIZES Arg(64)->Arg(1024)->Arg(16384)->Arg(4 << 20)->Arg(32 << 20)
BENCHMARK(mul16s_sf0_qrxs)->Name("mul16s_sf0/qrxs")->SIZES;
BENCHMARK(mul16s_sf0_loop)->Name("mul16s_sf0/loop")->SIZES;
BENCHMARK(copy_mark<int16_t>)->Name("mul16s_sf0/memcpy")->SIZES;
BENCHMARK(mul16s_sf3_qrxs)->Name("mul16s_sf3/qrxs")->SIZES;
BENCHMARK(mul16s_sf3_loop)->Name("mul16s_sf3/loop")->SIZES;
BENCHMARK(mulc16s_qrxs)->Name("mulc16s_sf2/qrxs")->SIZES;
BENCHMARK(mulc16s_loop)->Name("mulc16s_sf2/loop")->SIZES;
// The same copy as the mark of the mul16s group, registered again so that this group has its own
// memcpy row.
BENCHMARK(copy_mark<int16_t>)->Name("mulc16s_sf2/memcpy")->SIZES;
BENCHMARK(mul16sc_qrxs)->Name("mul16sc_sf0/qrxs")->SIZES;
BENCHMARK(mul16sc_loop)->Name("mul16sc_sf0/loop")->SIZES;
#ifdef QRXS_HAVE_VOLK
BENCHMARK(mul16sc_volk)->Name("mul16sc_sf0/volk")->SIZES;
#endif
BENCHMARK(mul32s_qrxs)->Name("mul32s_sf5/qrxs")->SIZES;
BENCHMARK(mul32s_loop)->Name("mul32s_sf5/loop")->SIZES;
BENCHMARK(mul8u_qrxs)->Name("mul8u_sf4/qrxs")->SIZES;
BENCHMARK(mul8u_loop)->Name("mul8u_sf4/loop")->SIZES;

}  // namespace

BENCHMARK_MAIN();
