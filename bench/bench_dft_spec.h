// Setup shared by the DFT benchmarks: the DFT spec of one length (memory and work buffer sized
// by the layout's size query, then initialised), the runners of the complex run functions on
// interleaved and split data, and FFTW's complex transforms of the same length on the same kind
// of 64-byte aligned buffers. Throughput is in points per second.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench_support.h"
#include "qrxs.h"

#if defined(QRXS_HAVE_FFTW3) || defined(QRXS_HAVE_FFTW3F)
#include <fftw3.h>
#define QRXS_BENCH_FFTW_ANY 1
#endif
#if defined(QRXS_HAVE_FFTW3) && defined(QRXS_HAVE_FFTW3F)
#define QRXS_BENCH_FFTW 1
#endif

namespace bench_support {

// The DFT spec of length n with the given normalisation flag; ok is false where the size query
// or the initialisation refuses the length.
struct DftSpec {
    std::vector<unsigned char> mem, work;
    bool ok = false;
    template <class GetSize, class Init>
    DftSpec(int n, int flag, GetSize gs, Init in) {
        int a, b, c;
        if (gs(n, flag, qrxsAlgHintNone, &a, &b, &c) != qrxsSuccess) return;
        mem.resize(a);
        std::vector<unsigned char> buf(b + 1);
        work.resize(c + 1);
        ok = in(n, flag, qrxsAlgHintNone, mem.data(), buf.data()) == qrxsSuccess;
    }
    // Unnormalised in both directions.
    template <class GetSize, class Init>
    DftSpec(int n, GetSize gs, Init in) : DftSpec(n, qrxsNoDivByAny, gs, in) {}
};

inline void points(benchmark::State& s, int n) { s.SetItemsProcessed(int64_t(s.iterations()) * n); }

// The input of a complex benchmark. random: the seeded uniform fill of the inputs (interleaved
// seed 7, split real and imaginary parts seeds 1 and 2), outputs left as allocated. pattern: a
// fixed pattern of values in (-1, 1) in every buffer, inputs and outputs alike.
enum class Input { random, pattern };

template <class E>
void fill_pattern(E* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] = E(int((i * 7919) % 2001) - 1000) / E(1000.5);
}

// n elements, filled as an input (with the given seed) or as an output.
template <class E>
struct DftBuffer : Buffer<E> {
    DftBuffer(std::size_t n, Input in, unsigned seed) : Buffer<E>(n) {
        if (in == Input::pattern) fill_pattern(this->p, n);
        else fill_random(this->p, n, seed);
    }
    DftBuffer(std::size_t n, Input in) : Buffer<E>(n) {
        if (in == Input::pattern) fill_pattern(this->p, n);
    }
};

// run(src, dst, spec, work) on n interleaved complex values of C (pairs of E).
template <class C, class E, class GetSize, class Init, class Run>
void qrxs_interleaved(benchmark::State& s, int n, GetSize gs, Init in, Run run, Input input = Input::random) {
    DftSpec sp(n, gs, in);
    if (!sp.ok) {
        s.SkipWithError("length not supported");
        return;
    }
    DftBuffer<E> x(2 * n, input, 7), y(2 * n, input);
    for (auto _ : s) {
        run(reinterpret_cast<const C*>(x.p), reinterpret_cast<C*>(y.p), sp.mem.data(), sp.work.data());
        benchmark::ClobberMemory();
    }
    points(s, n);
}

// run(src_re, src_im, dst_re, dst_im, spec, work) on n complex values as split arrays of E.
template <class E, class GetSize, class Init, class Run>
void qrxs_split(benchmark::State& s, int n, GetSize gs, Init in, Run run, Input input = Input::random) {
    DftSpec sp(n, gs, in);
    if (!sp.ok) {
        s.SkipWithError("length not supported");
        return;
    }
    DftBuffer<E> xr(n, input, 1), xi(n, input, 2), yr(n, input), yi(n, input);
    for (auto _ : s) {
        run(xr.p, xi.p, yr.p, yi.p, sp.mem.data(), sp.work.data());
        benchmark::ClobberMemory();
    }
    points(s, n);
}

#ifdef QRXS_BENCH_FFTW_ANY
// FFTW's interface of one precision: float selects fftwf_*, double fftw_*.
template <class E>
struct Fftw;
#define QRXS_BENCH_FFTW_BIND(E, P)                                                                 \
    template <>                                                                                    \
    struct Fftw<E> {                                                                               \
        using complex = P##complex;                                                                \
        using plan = P##plan;                                                                      \
        static plan dft_1d(int n, complex* in, complex* out, int sign, unsigned f) {               \
            return P##plan_dft_1d(n, in, out, sign, f);                                            \
        }                                                                                          \
        static plan split(int n, E* ir, E* ii, E* orr, E* oi, unsigned f) {                        \
            P##iodim dim = {n, 1, 1};                                                              \
            return P##plan_guru_split_dft(1, &dim, 0, nullptr, ir, ii, orr, oi, f);                \
        }                                                                                          \
        static plan r2c_1d(int n, E* in, complex* out, unsigned f) {                               \
            return P##plan_dft_r2c_1d(n, in, out, f);                                              \
        }                                                                                          \
        static void execute(plan p) { P##execute(p); }                                             \
        static void execute_dft(plan p, complex* in, complex* out) { P##execute_dft(p, in, out); } \
        static void execute_split(plan p, E* ir, E* ii, E* orr, E* oi) {                           \
            P##execute_split_dft(p, ir, ii, orr, oi);                                              \
        }                                                                                          \
        static void destroy(plan p) { P##destroy_plan(p); }                                        \
    };
#ifdef QRXS_HAVE_FFTW3F
QRXS_BENCH_FFTW_BIND(float, fftwf_)
#endif
#ifdef QRXS_HAVE_FFTW3
QRXS_BENCH_FFTW_BIND(double, fftw_)
#endif
#undef QRXS_BENCH_FFTW_BIND

// FFTW_MEASURE plan of length n and direction sign on interleaved data, out of place.
template <class E>
void fftw_interleaved(benchmark::State& s, int n, int sign, Input input = Input::random) {
    using F = Fftw<E>;
    DftBuffer<E> x(2 * n, input), y(2 * n, input);
    auto* in = reinterpret_cast<typename F::complex*>(x.p);
    auto* out = reinterpret_cast<typename F::complex*>(y.p);
    typename F::plan p = F::dft_1d(n, in, out, sign, FFTW_MEASURE);
    // Planning overwrote the input.
    if (input == Input::pattern) fill_pattern(x.p, 2 * std::size_t(n));
    else fill_random(x.p, 2 * std::size_t(n));
    for (auto _ : s) {
        F::execute_dft(p, in, out);
        benchmark::ClobberMemory();
    }
    F::destroy(p);
    points(s, n);
}

// The same on split arrays through the guru interface. Its backward transform is the forward one
// with the real and imaginary parts swapped. The input is written again after planning.
template <class E>
void fftw_split(benchmark::State& s, int n, int sign, Input input = Input::random) {
    using F = Fftw<E>;
    DftBuffer<E> xr(n, input), xi(n, input), yr(n, input), yi(n, input);
    E *ir = sign < 0 ? xr.p : xi.p, *ii = sign < 0 ? xi.p : xr.p;
    E *orr = sign < 0 ? yr.p : yi.p, *oi = sign < 0 ? yi.p : yr.p;
    typename F::plan p = F::split(n, ir, ii, orr, oi, FFTW_MEASURE);
    if (input == Input::pattern) {
        fill_pattern(xr.p, std::size_t(n));
        fill_pattern(xi.p, std::size_t(n));
    } else {
        fill_random(xr.p, n, 1);
        fill_random(xi.p, n, 2);
    }
    for (auto _ : s) {
        F::execute_split(p, ir, ii, orr, oi);
        benchmark::ClobberMemory();
    }
    F::destroy(p);
    points(s, n);
}
#endif

}  // namespace bench_support
