// Real DFT run functions and the Hilbert transform against FFTW (FFTW_MEASURE) of the same
// length: qrxsDFTFwd_RToPerm_* against r2c, qrxsHilbert_32f32fc against r2c followed by the
// doubling of the positive bins and an inverse c2c (the same algorithm).
// Names are "case/implementation/N"; the rate is 2.5 N log2 N flops per real transform
// (items/s). N = 1000 runs the half-length mixed-radix plan, 1001 = 7·11·13 the odd-length real
// drivers, 106 the half-length chirp-z plan (53 is prime), 4100 = 4·25·41 mixed radix.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "frame/common.h"
#include "transforms/hilbert.h"
#include "bench_dft_spec.h"

namespace {

using bench_support::Buffer;
using bench_support::DftSpec;
using bench_support::fill_random;
using bench_support::real_flops;

template <class T>
void BM_ours(benchmark::State& state) {
    constexpr bool dbl = std::is_same_v<T, double>;
    const int n = int(state.range(0));
    DftSpec spec(n, 8, dbl ? qrxs::qrxsDFTGetSize_R_64f : qrxs::qrxsDFTGetSize_R_32f,
                 dbl ? qrxs::qrxsDFTInit_R_64f : qrxs::qrxsDFTInit_R_32f);
    if (!spec.ok) {
        state.SkipWithError("Init failed");
        return;
    }
    Buffer<T> src(n), dst(n);
    fill_random(src.p, n);
    for (auto _ : state) {
        if constexpr (dbl) qrxs::qrxsDFTFwd_RToPerm_64f(src.p, dst.p, spec.mem.data(), spec.work.data());
        else qrxs::qrxsDFTFwd_RToPerm_32f(src.p, dst.p, spec.mem.data(), spec.work.data());
        benchmark::DoNotOptimize(dst.p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * real_flops(n)));
}

void BM_hilbert_ours(benchmark::State& state) {
    const int n = int(state.range(0));
    int s = 0, b = 0;
    qrxs::qrxsHilbertGetSize_32f32fc(n, qrxsAlgHintNone, &s, &b);
    Buffer<qrxs8u> spec(s), buf(b);
    auto* h = reinterpret_cast<qrxsHilbertSpec*>(spec.p);
    if (qrxs::qrxsHilbertInit_32f32fc(n, qrxsAlgHintNone, h, buf.p) != qrxsSuccess) {
        state.SkipWithError("Init failed");
        return;
    }
    Buffer<float> src(n);
    Buffer<qrxs32fc> dst(n);
    fill_random(src.p, n);
    for (auto _ : state) {
        qrxs::qrxsHilbert_32f32fc(src.p, dst.p, h, buf.p);
        benchmark::DoNotOptimize(dst.p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * real_flops(n)));
}

#ifdef QRXS_BENCH_FFTW
template <class T>
void BM_fftw(benchmark::State& state) {
    const int n = int(state.range(0));
    Buffer<T> real(n), cplx(2 * (n / 2 + 1));
    fill_random(real.p, n);
    using F = bench_support::Fftw<T>;
    typename F::plan p = F::r2c_1d(n, real.p, reinterpret_cast<typename F::complex*>(cplx.p), FFTW_MEASURE);
    fill_random(real.p, n);  // planning overwrote the input
    for (auto _ : state) {
        F::execute(p);
        benchmark::ClobberMemory();
    }
    F::destroy(p);
    state.SetItemsProcessed(int64_t(state.iterations() * real_flops(n)));
}

// r2c into the first bins of the complex output, positive bins doubled, negative bins cleared,
// then an inverse c2c in place and the division by N.
void BM_hilbert_fftw(benchmark::State& state) {
    const int n = int(state.range(0));
    Buffer<float> real(n);
    Buffer<fftwf_complex> z(n);
    fftwf_plan fwd = fftwf_plan_dft_r2c_1d(n, real.p, z.p, FFTW_MEASURE);
    fftwf_plan inv = fftwf_plan_dft_1d(n, z.p, z.p, FFTW_BACKWARD, FFTW_MEASURE);
    fill_random(real.p, n);
    const float scale = 1.0f / float(n);
    const int c = (n + 1) / 2 - 1;
    for (auto _ : state) {
        fftwf_execute(fwd);
        for (int k = 1; k <= c; ++k) {
            z.p[k][0] += z.p[k][0];
            z.p[k][1] += z.p[k][1];
        }
        std::memset(z.p + n / 2 + 1, 0, sizeof(fftwf_complex) * c);
        fftwf_execute(inv);
        for (int k = 0; k < n; ++k) {
            z.p[k][0] *= scale;
            z.p[k][1] *= scale;
        }
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(fwd);
    fftwf_destroy_plan(inv);
    state.SetItemsProcessed(int64_t(state.iterations() * real_flops(n)));
}
#endif

#define QRXS_SIZES ->Arg(106)->Arg(1000)->Arg(1001)->Arg(4100)
BENCHMARK(BM_ours<float>)->Name("fwd_perm_32f/qrxs") QRXS_SIZES;
BENCHMARK(BM_ours<double>)->Name("fwd_perm_64f/qrxs") QRXS_SIZES;
BENCHMARK(BM_hilbert_ours)->Name("hilbert_32f32fc/qrxs")->Arg(1000)->Arg(1024);
#ifdef QRXS_BENCH_FFTW
BENCHMARK(BM_fftw<float>)->Name("fwd_perm_32f/fftw") QRXS_SIZES;
BENCHMARK(BM_fftw<double>)->Name("fwd_perm_64f/fftw") QRXS_SIZES;
BENCHMARK(BM_hilbert_fftw)->Name("hilbert_32f32fc/fftw")->Arg(1000)->Arg(1024);
#endif
#undef QRXS_SIZES

}  // namespace

BENCHMARK_MAIN();
