// Odd-length real DFT drivers against FFTW's real transforms of the same length (FFTW_MEASURE):
// forward against r2c, inverse against c2r (FFTW_PRESERVE_INPUT, so both keep their source).
// Names are "case/implementation/N"; the rate is 2.5 N log2 N flops per transform (items/s).
// The plans come from the library's plan builder; N = 1001 = 7·11·13 and 3^7 = 2187 run
// iteratively in single precision, 15015 = 3·5·7·11·13 depth first in both precisions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <type_traits>

#include "transforms/dft/dft_real_odd.h"
#include "transforms/dft_real_odd_plan.h"
#include "bench_dft_spec.h"

namespace {

using bench_support::Buffer;
using bench_support::fill_random;
using bench_support::real_flops;

// Measures a forward or inverse real transform of odd length, through the library's drivers and
// through FFTW. Both functions plan, allocate and fill their buffers before the timed loop, and
// Forward is a template constant, so choosing the direction needs no run-time decision per
// iteration. Work is credited as a nominal flop count that depends on length alone, so at one
// length the items/s of two implementations compare inversely to their times.
template <class T, bool Forward>
void BM_ours(benchmark::State& state) {
    const int n = int(state.range(0));
    const dft_real_odd_test::LibraryRealOddPlan<T> plan(n);
    Buffer<T> src(n), dst(n), buf(plan.work_elements());
    fill_random(src.p, n);
    for (auto _ : state) {
        if constexpr (std::is_same_v<T, float>) {
            if (Forward) qrxs::ownsDFTFwdRealOdd_32f(plan.spec(), src.p, dst.p, buf.p);
            else qrxs::ownsDFTInvRealOdd_32f(plan.spec(), src.p, dst.p, buf.p);
        } else {
            if (Forward) qrxs::ownsDFTFwdRealOdd_64f(plan.spec(), src.p, dst.p, buf.p);
            else qrxs::ownsDFTInvRealOdd_64f(plan.spec(), src.p, dst.p, buf.p);
        }
        benchmark::DoNotOptimize(dst.p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * real_flops(n)));
}

#ifdef QRXS_BENCH_FFTW
template <class T, bool Forward>
void BM_fftw(benchmark::State& state) {
    const int n = int(state.range(0));
    // The half spectrum has n / 2 + 1 bins of two scalars: n = 1001 gives 501 bins, so 1002
    // elements.
    Buffer<T> real(n), cplx(2 * (n / 2 + 1));
    // An out-of-place c2r transform may destroy its input by default, so without the flag later
    // iterations could transform leftovers. Out-of-place r2c keeps its input anyway.
    const unsigned flags = FFTW_MEASURE | (Forward ? 0u : unsigned(FFTW_PRESERVE_INPUT));
    if constexpr (std::is_same_v<T, float>) {
        fftwf_plan p = Forward ? fftwf_plan_dft_r2c_1d(n, real.p, (fftwf_complex*)cplx.p, flags)
                               : fftwf_plan_dft_c2r_1d(n, (fftwf_complex*)cplx.p, real.p, flags);
        // Both arrays are filled after planning because FFTW_MEASURE overwrites them. One is the
        // source for the chosen direction; the other is replaced by the first execution.
        fill_random(real.p, n);
        fill_random(cplx.p, 2 * (n / 2 + 1));
        for (auto _ : state) {
            // The plan holds the array pointers it was made with, so real and cplx must outlive
            // it.
            fftwf_execute(p);
            benchmark::ClobberMemory();
        }
        fftwf_destroy_plan(p);
    } else {
        fftw_plan p = Forward ? fftw_plan_dft_r2c_1d(n, real.p, (fftw_complex*)cplx.p, flags)
                              : fftw_plan_dft_c2r_1d(n, (fftw_complex*)cplx.p, real.p, flags);
        fill_random(real.p, n);
        fill_random(cplx.p, 2 * (n / 2 + 1));
        for (auto _ : state) {
            fftw_execute(p);
            benchmark::ClobberMemory();
        }
        fftw_destroy_plan(p);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * real_flops(n)));
}
#endif

#define QRXS_SIZES ->Arg(1001)->Arg(2187)->Arg(15015)
// The comma in the template arguments splits the macro argument in two, which works because
// BENCHMARK is variadic.
BENCHMARK(BM_ours<float, true>)->Name("fwd_32f/qrxs") QRXS_SIZES;
BENCHMARK(BM_ours<double, true>)->Name("fwd_64f/qrxs") QRXS_SIZES;
BENCHMARK(BM_ours<float, false>)->Name("inv_32f/qrxs") QRXS_SIZES;
BENCHMARK(BM_ours<double, false>)->Name("inv_64f/qrxs") QRXS_SIZES;
#ifdef QRXS_BENCH_FFTW
BENCHMARK(BM_fftw<float, true>)->Name("fwd_32f/fftw") QRXS_SIZES;
BENCHMARK(BM_fftw<double, true>)->Name("fwd_64f/fftw") QRXS_SIZES;
BENCHMARK(BM_fftw<float, false>)->Name("inv_32f/fftw") QRXS_SIZES;
BENCHMARK(BM_fftw<double, false>)->Name("inv_64f/fftw") QRXS_SIZES;
#endif
#undef QRXS_SIZES

}  // namespace

BENCHMARK_MAIN();
