// Real power-of-two FFT against FFTW's r2c/c2r (FFTW_MEASURE plans, same 64-byte-aligned
// buffers) and KissFFT's real transform, orders 1..19 (1..18 in double).
//   bench/run --cpu 3 --reps 5 bench_fft_real   (or the program itself with
//     --benchmark_enable_random_interleaving=true --benchmark_repetitions=5)
// "fwd" times one forward transform. "pair" times a forward transform followed by the inverse
// of its result, since FFTW's c2r overwrites its input and cannot be timed alone on one input.
// FFTW's r2c is the peer of both our Perm and CCS forms (its output is the CCS layout).
// The "flops" counter is 2.5 N log2 N / t per transform, the customary real-FFT figure.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <type_traits>
#include <vector>

#include "qrxs.h"
#include "bench_fft_spec.h"

#if defined(QRXS_HAVE_FFTW3) || defined(QRXS_HAVE_FFTW3F)
#include <fftw3.h>
#endif
#ifdef QRXS_HAVE_KISSFFT
#include <kissfft/kiss_fftr.h>
#endif

namespace {

template <class T>
struct Aligned {
    T* p;
    explicit Aligned(std::size_t n) : p(static_cast<T*>(std::aligned_alloc(64, ((n * sizeof(T) + 63) / 64) * 64 + 64))) {
        if constexpr (std::is_arithmetic_v<T>)
            for (std::size_t i = 0; i < n; ++i) p[i] = T(int((i * 7919) % 2001) - 1000) / T(1000.5);
    }
    ~Aligned() { std::free(p); }
};

void flops(benchmark::State& s, int order, int transforms) {
    const double N = double(1 << order);
    s.counters["flops"] = benchmark::Counter(2.5 * N * order * transforms, benchmark::Counter::kIsIterationInvariantRate);
}

using bench_support::Spec;

enum Form { PermOut, PermIn, CcsOut, PackIn };

template <class T>
void qrxs_fwd(benchmark::State& s, Form form) {
    const int order = int(s.range(0)), N = 1 << order;
    constexpr bool dbl = sizeof(T) == 8;
    Spec sp = dbl ? Spec(order, qrxsNoDivByAny, qrxsFFTGetSize_R_64f, qrxsFFTInit_R_64f)
                  : Spec(order, qrxsNoDivByAny, qrxsFFTGetSize_R_32f, qrxsFFTInit_R_32f);
    Aligned<T> x(N + 2), y(N + 2);
    for (auto _ : s) {
        if constexpr (dbl) {
            if (form == PermOut) qrxsFFTFwd_RToPerm_64f(x.p, y.p, sp.p, sp.work.data());
            else if (form == CcsOut) qrxsFFTFwd_RToCCS_64f(x.p, y.p, sp.p, sp.work.data());
            else qrxsFFTFwd_RToPerm_64f_I(y.p, sp.p, sp.work.data());
        } else {
            if (form == PermOut) qrxsFFTFwd_RToPerm_32f(x.p, y.p, sp.p, sp.work.data());
            else if (form == CcsOut) qrxsFFTFwd_RToCCS_32f(x.p, y.p, sp.p, sp.work.data());
            else qrxsFFTFwd_RToPerm_32f_I(y.p, sp.p, sp.work.data());
        }
        benchmark::ClobberMemory();
    }
    flops(s, order, 1);
}

// Forward then inverse with the inverse scaled by 1/N (the convolution's set-up). The
// out-of-place forms write the inverse to a third array, as the FFTW pair does; the in-place
// forms transform one array back and forth, which the scaling keeps unchanged.
template <class T>
void qrxs_pair(benchmark::State& s, Form form) {
    const int order = int(s.range(0)), N = 1 << order;
    constexpr bool dbl = sizeof(T) == 8;
    Spec sp = dbl ? Spec(order, qrxsDivInvByN, qrxsFFTGetSize_R_64f, qrxsFFTInit_R_64f)
                  : Spec(order, qrxsDivInvByN, qrxsFFTGetSize_R_32f, qrxsFFTInit_R_32f);
    Aligned<T> x(N + 2), y(N + 2), r(N + 2);
    for (auto _ : s) {
        if constexpr (dbl) {
            if (form == PermOut) {
                qrxsFFTFwd_RToPerm_64f(x.p, y.p, sp.p, sp.work.data());
                qrxsFFTInv_PermToR_64f(y.p, r.p, sp.p, sp.work.data());
            } else if (form == CcsOut) {
                qrxsFFTFwd_RToCCS_64f(x.p, y.p, sp.p, sp.work.data());
                qrxsFFTInv_CCSToR_64f(y.p, r.p, sp.p, sp.work.data());
            } else if (form == PermIn) {
                qrxsFFTFwd_RToPerm_64f_I(x.p, sp.p, sp.work.data());
                qrxsFFTInv_PermToR_64f_I(x.p, sp.p, sp.work.data());
            } else {
                qrxsFFTFwd_RToPack_64f_I(x.p, sp.p, sp.work.data());
                qrxsFFTInv_PackToR_64f_I(x.p, sp.p, sp.work.data());
            }
        } else {
            if (form == PermOut) {
                qrxsFFTFwd_RToPerm_32f(x.p, y.p, sp.p, sp.work.data());
                qrxsFFTInv_PermToR_32f(y.p, r.p, sp.p, sp.work.data());
            } else if (form == CcsOut) {
                qrxsFFTFwd_RToCCS_32f(x.p, y.p, sp.p, sp.work.data());
                qrxsFFTInv_CCSToR_32f(y.p, r.p, sp.p, sp.work.data());
            } else if (form == PermIn) {
                qrxsFFTFwd_RToPerm_32f_I(x.p, sp.p, sp.work.data());
                qrxsFFTInv_PermToR_32f_I(x.p, sp.p, sp.work.data());
            } else {
                qrxsFFTFwd_RToPack_32f_I(x.p, sp.p, sp.work.data());
                qrxsFFTInv_PackToR_32f_I(x.p, sp.p, sp.work.data());
            }
        }
        benchmark::ClobberMemory();
    }
    flops(s, order, 2);
}

#ifdef QRXS_HAVE_FFTW3F
void fftw_32f(benchmark::State& s, bool pair) {
    const int order = int(s.range(0)), N = 1 << order;
    Aligned<float> x(N + 2), r(N + 2);
    Aligned<fftwf_complex> y(N / 2 + 1);
    fftwf_plan f = fftwf_plan_dft_r2c_1d(N, x.p, y.p, FFTW_MEASURE);
    fftwf_plan b = fftwf_plan_dft_c2r_1d(N, y.p, r.p, FFTW_MEASURE);
    for (int i = 0; i < N; ++i) x.p[i] = float(int((i * 7919) % 2001) - 1000) / 1000.5f;
    for (auto _ : s) {
        fftwf_execute_dft_r2c(f, x.p, y.p);
        if (pair) fftwf_execute_dft_c2r(b, y.p, r.p);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(f);
    fftwf_destroy_plan(b);
    flops(s, order, pair ? 2 : 1);
}
#endif

#ifdef QRXS_HAVE_FFTW3
void fftw_64f(benchmark::State& s, bool pair) {
    const int order = int(s.range(0)), N = 1 << order;
    Aligned<double> x(N + 2), r(N + 2);
    Aligned<fftw_complex> y(N / 2 + 1);
    fftw_plan f = fftw_plan_dft_r2c_1d(N, x.p, y.p, FFTW_MEASURE);
    fftw_plan b = fftw_plan_dft_c2r_1d(N, y.p, r.p, FFTW_MEASURE);
    for (int i = 0; i < N; ++i) x.p[i] = double(int((i * 7919) % 2001) - 1000) / 1000.5;
    for (auto _ : s) {
        fftw_execute_dft_r2c(f, x.p, y.p);
        if (pair) fftw_execute_dft_c2r(b, y.p, r.p);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(f);
    fftw_destroy_plan(b);
    flops(s, order, pair ? 2 : 1);
}
#endif

#ifdef QRXS_HAVE_KISSFFT
void kiss_32f(benchmark::State& s) {
    const int order = int(s.range(0)), N = 1 << order;
    if (N < 2) {
        s.SkipWithError("KissFFT's real transform needs an even length");
        return;
    }
    kiss_fftr_cfg cfg = kiss_fftr_alloc(N, 0, nullptr, nullptr);
    Aligned<float> x(N);
    Aligned<kiss_fft_cpx> y(N / 2 + 1);
    for (auto _ : s) {
        kiss_fftr(cfg, x.p, y.p);
        benchmark::ClobberMemory();
    }
    kiss_fftr_free(cfg);
    flops(s, order, 1);
}
#endif

// Names are case/implementation/order, as bench/run pairs them: "fwd" is one forward transform
// (ours into Perm or CCS, FFTW r2c, KissFFT), "pair" a forward transform and its inverse.
void reg(const char* name, void (*fn)(benchmark::State&, Form), Form f, int maxOrder) {
    benchmark::RegisterBenchmark(name, [fn, f](benchmark::State& s) { fn(s, f); })->DenseRange(1, maxOrder);
}
void reg(const char* name, void (*fn)(benchmark::State&, bool), bool pair, int maxOrder) {
    benchmark::RegisterBenchmark(name, [fn, pair](benchmark::State& s) { fn(s, pair); })->DenseRange(1, maxOrder);
}

const bool registered = [] {
    reg("fwd_perm_32f/qrxs", qrxs_fwd<float>, PermOut, 19);
    reg("fwd_ccs_32f/qrxs", qrxs_fwd<float>, CcsOut, 19);
    reg("fwd_perm_inplace_32f/qrxs", qrxs_fwd<float>, PermIn, 19);
    reg("pair_perm_32f/qrxs", qrxs_pair<float>, PermOut, 19);
    reg("pair_ccs_32f/qrxs", qrxs_pair<float>, CcsOut, 19);
    reg("pair_perm_inplace_32f/qrxs", qrxs_pair<float>, PermIn, 19);
    reg("pair_pack_inplace_32f/qrxs", qrxs_pair<float>, PackIn, 19);
    reg("fwd_perm_64f/qrxs", qrxs_fwd<double>, PermOut, 18);
    reg("fwd_ccs_64f/qrxs", qrxs_fwd<double>, CcsOut, 18);
    reg("pair_perm_64f/qrxs", qrxs_pair<double>, PermOut, 18);
    reg("pair_ccs_64f/qrxs", qrxs_pair<double>, CcsOut, 18);
    reg("pair_perm_inplace_64f/qrxs", qrxs_pair<double>, PermIn, 18);
#ifdef QRXS_HAVE_FFTW3F
    reg("fwd_perm_32f/fftw", fftw_32f, false, 19);
    reg("fwd_ccs_32f/fftw", fftw_32f, false, 19);
    reg("pair_perm_32f/fftw", fftw_32f, true, 19);
    reg("pair_ccs_32f/fftw", fftw_32f, true, 19);
#endif
#ifdef QRXS_HAVE_FFTW3
    reg("fwd_perm_64f/fftw", fftw_64f, false, 18);
    reg("fwd_ccs_64f/fftw", fftw_64f, false, 18);
    reg("pair_perm_64f/fftw", fftw_64f, true, 18);
    reg("pair_ccs_64f/fftw", fftw_64f, true, 18);
#endif
#ifdef QRXS_HAVE_KISSFFT
    benchmark::RegisterBenchmark("fwd_perm_32f/kissfft", kiss_32f)->DenseRange(1, 19);
#endif
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
