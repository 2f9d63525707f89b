// The small-length DFT codelets (lengths 2..16, 32 and 64) against FFTW plans of the same size
// (FFTW_MEASURE, new-array execute), forward, in every layout and precision, and the real
// forward codelets (2..16) against FFTW's real-to-complex plans. Our codelets are reached
// through their tables, as the transforms reach them.
// Benchmark names are "case/implementation/length"; bench/run pairs them into a table.
#include <benchmark/benchmark.h>

#include <complex>
#include <cstdlib>
#include <vector>

#include "transforms/codelets/codelets.h"

#if defined(QRXS_HAVE_FFTW3) || defined(QRXS_HAVE_FFTW3F)
#include <fftw3.h>
#endif

namespace {

// n counts real scalars, not complex values, so interleaved callers ask for 2 * n.
template <class T>
struct Buffer {
    // The size is rounded up to a multiple of 64, as aligned_alloc requires: 4 floats are 16 bytes
    // and take 64.
    explicit Buffer(std::size_t n) : p(static_cast<T*>(std::aligned_alloc(64, (n * sizeof(T) + 63) / 64 * 64))) {
        // Small values between -0.03 and 0.066, repeating every 97 elements, so the transforms
        // work on ordinary finite numbers.
        for (std::size_t i = 0; i < n; ++i) p[i] = T(0.001 * double(i % 97) - 0.03);
    }
    ~Buffer() { std::free(p); }
    // The buffer owns p, and a copy would free it twice.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    T* p;
};

int n_of(int64_t arg) { return int(arg); }

// Counts n points per transform, for complex and real input alike, so the figure is points per
// second and not transforms per second.
template <class T>
void set_rate(benchmark::State& s, int n) {
    s.SetItemsProcessed(int64_t(s.iterations()) * n);
}

// Entry of a length table (n <= 16) or of an order table (32, 64).
template <class Tab, class OTab>
auto entry(const Tab& len_tab, const OTab& order_tab, int n) {
    // The length table is indexed by n - 1, so n = 2 reads entry 1 and n = 16 entry 15. The order
    // table is indexed by the base-2 logarithm, 5 for 32 and 6 for 64. Any other n above 16 would
    // also pick entry 6, so callers must keep to the lengths registered below.
    return n <= 16 ? len_tab[n - 1] : order_tab[n == 32 ? 5 : 6];
}

void fwd_32fc_qrxs(benchmark::State& s) {
    const int n = n_of(s.range(0));
    Buffer<float> x(2 * n), y(2 * n);
    // The table lookup is done once, before the loop, which leaves the indirect call and the
    // codelet itself as the timed work.
    auto f = entry(qrxs::ownsDFTFwdLenTab_CToC_32fc, qrxs::ownsFFTFwdOrderTab_CToC_32fc, n);
    for (auto _ : s) {
        f(reinterpret_cast<const qrxs32fc*>(x.p), reinterpret_cast<qrxs32fc*>(y.p));
        benchmark::ClobberMemory();
    }
    set_rate<float>(s, n);
}
void fwd_64fc_qrxs(benchmark::State& s) {
    const int n = n_of(s.range(0));
    Buffer<double> x(2 * n), y(2 * n);
    auto f = entry(qrxs::ownsDFTFwdLenTab_CToC_64fc, qrxs::ownsFFTFwdOrderTab_CToC_64fc, n);
    for (auto _ : s) {
        f(reinterpret_cast<const qrxs64fc*>(x.p), reinterpret_cast<qrxs64fc*>(y.p));
        benchmark::ClobberMemory();
    }
    set_rate<double>(s, n);
}
void fwd_32f_qrxs(benchmark::State& s) {
    const int n = n_of(s.range(0));
    // Split layout: the real and imaginary parts live in separate arrays of n values, and the
    // codelet takes four pointers instead of two.
    Buffer<float> xr(n), xi(n), yr(n), yi(n);
    auto f = entry(qrxs::ownsDFTFwdLenTab_CToC_32f, qrxs::ownsFFTFwdOrderTab_CToC_32f, n);
    for (auto _ : s) {
        f(xr.p, xi.p, yr.p, yi.p);
        benchmark::ClobberMemory();
    }
    set_rate<float>(s, n);
}
void fwd_64f_qrxs(benchmark::State& s) {
    const int n = n_of(s.range(0));
    Buffer<double> xr(n), xi(n), yr(n), yi(n);
    auto f = entry(qrxs::ownsDFTFwdLenTab_CToC_64f, qrxs::ownsFFTFwdOrderTab_CToC_64f, n);
    for (auto _ : s) {
        f(xr.p, xi.p, yr.p, yi.p);
        benchmark::ClobberMemory();
    }
    set_rate<double>(s, n);
}

void real_32f_qrxs(benchmark::State& s) {
    const int n = n_of(s.range(0));
    Buffer<float> x(n), y(n + 2);
    // Indexed by length directly, with no order table to fall back on, so n must not exceed 16;
    // real_lengths keeps to that.
    auto f = qrxs::ownsDFTFwdLenTab_RToPerm_32f[n - 1];
    for (auto _ : s) {
        f(x.p, y.p);
        benchmark::ClobberMemory();
    }
    set_rate<float>(s, n);
}
void real_64f_qrxs(benchmark::State& s) {
    const int n = n_of(s.range(0));
    Buffer<double> x(n), y(n + 2);
    auto f = qrxs::ownsDFTFwdLenTab_RToPerm_64f[n - 1];
    for (auto _ : s) {
        f(x.p, y.p);
        benchmark::ClobberMemory();
    }
    set_rate<double>(s, n);
}

#ifdef QRXS_HAVE_FFTW3F
void real_32f_fftw(benchmark::State& s) {
    const int n = n_of(s.range(0));
    // A real-to-complex plan writes n / 2 + 1 complex values: 9 for n = 16, which is 18 floats and
    // fills the n + 2 reserved here exactly.
    Buffer<float> x(n), y(n + 2);
    fftwf_plan p = fftwf_plan_dft_r2c_1d(n, x.p, reinterpret_cast<fftwf_complex*>(y.p), FFTW_MEASURE);
    for (auto _ : s) {
        // The new-array call requires buffers with the same alignment and the same in-place or
        // out-of-place relation as those planned for. Passing the planned pointers meets both.
        fftwf_execute_dft_r2c(p, x.p, reinterpret_cast<fftwf_complex*>(y.p));
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    set_rate<float>(s, n);
}
void fwd_32fc_fftw(benchmark::State& s) {
    const int n = n_of(s.range(0));
    Buffer<float> x(2 * n), y(2 * n);
    auto* in = reinterpret_cast<fftwf_complex*>(x.p);
    auto* out = reinterpret_cast<fftwf_complex*>(y.p);
    fftwf_plan p = fftwf_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
    // Planning with FFTW_MEASURE overwrites the arrays it is given, so the input is written after
    // the plan is made.
    for (int i = 0; i < 2 * n; ++i) x.p[i] = float(0.001 * i);
    for (auto _ : s) {
        fftwf_execute_dft(p, in, out);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    set_rate<float>(s, n);
}
void fwd_32f_fftw(benchmark::State& s) {
    const int n = n_of(s.range(0));
    Buffer<float> xr(n), xi(n), yr(n), yi(n);
    // One dimension of length n, with stride 1 in both input and output.
    fftw_iodim dim = {n, 1, 1};
    // Rank 1 with a batch rank of 0 and no batch dimensions asks for a single transform. The split
    // interface has no sign argument: it computes the forward direction, and the backward one is
    // obtained by swapping the real and imaginary pointers.
    fftwf_plan p = fftwf_plan_guru_split_dft(1, &dim, 0, nullptr, xr.p, xi.p, yr.p, yi.p, FFTW_MEASURE);
    for (auto _ : s) {
        fftwf_execute_split_dft(p, xr.p, xi.p, yr.p, yi.p);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    set_rate<float>(s, n);
}
#endif
#ifdef QRXS_HAVE_FFTW3
void real_64f_fftw(benchmark::State& s) {
    const int n = n_of(s.range(0));
    Buffer<double> x(n), y(n + 2);
    fftw_plan p = fftw_plan_dft_r2c_1d(n, x.p, reinterpret_cast<fftw_complex*>(y.p), FFTW_MEASURE);
    for (auto _ : s) {
        fftw_execute_dft_r2c(p, x.p, reinterpret_cast<fftw_complex*>(y.p));
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(p);
    set_rate<double>(s, n);
}
void fwd_64fc_fftw(benchmark::State& s) {
    const int n = n_of(s.range(0));
    Buffer<double> x(2 * n), y(2 * n);
    auto* in = reinterpret_cast<fftw_complex*>(x.p);
    auto* out = reinterpret_cast<fftw_complex*>(y.p);
    fftw_plan p = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
    // Refilled after planning for the same reason as in the float version.
    for (int i = 0; i < 2 * n; ++i) x.p[i] = 0.001 * i;
    for (auto _ : s) {
        fftw_execute_dft(p, in, out);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(p);
    set_rate<double>(s, n);
}
void fwd_64f_fftw(benchmark::State& s) {
    const int n = n_of(s.range(0));
    Buffer<double> xr(n), xi(n), yr(n), yi(n);
    fftw_iodim dim = {n, 1, 1};
    fftw_plan p = fftw_plan_guru_split_dft(1, &dim, 0, nullptr, xr.p, xi.p, yr.p, yi.p, FFTW_MEASURE);
    for (auto _ : s) {
        fftw_execute_split_dft(p, xr.p, xi.p, yr.p, yi.p);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(p);
    set_rate<double>(s, n);
}
#endif

// Registers exactly the lengths that entry can map: 2 to 16 through the length table, then 32 and
// 64 through the order table. Adding a length here means extending entry as well.
void lengths(benchmark::internal::Benchmark* b) {
    for (int n = 2; n <= 16; ++n) b->Arg(n);
    b->Arg(32)->Arg(64);
}
void real_lengths(benchmark::internal::Benchmark* b) {
    for (int n = 2; n <= 16; ++n) b->Arg(n);
}

}  // namespace

BENCHMARK(fwd_32fc_qrxs)->Name("fwd_32fc/qrxs")->Apply(lengths);
BENCHMARK(fwd_64fc_qrxs)->Name("fwd_64fc/qrxs")->Apply(lengths);
BENCHMARK(fwd_32f_qrxs)->Name("fwd_32f/qrxs")->Apply(lengths);
BENCHMARK(fwd_64f_qrxs)->Name("fwd_64f/qrxs")->Apply(lengths);
BENCHMARK(real_32f_qrxs)->Name("real_32f/qrxs")->Apply(real_lengths);
BENCHMARK(real_64f_qrxs)->Name("real_64f/qrxs")->Apply(real_lengths);
#ifdef QRXS_HAVE_FFTW3F
// The float and double builds of FFTW are separate libraries, so each precision has its own guard
// and can be present without the other.
BENCHMARK(fwd_32fc_fftw)->Name("fwd_32fc/fftw")->Apply(lengths);
BENCHMARK(fwd_32f_fftw)->Name("fwd_32f/fftw")->Apply(lengths);
BENCHMARK(real_32f_fftw)->Name("real_32f/fftw")->Apply(real_lengths);
#endif
#ifdef QRXS_HAVE_FFTW3
BENCHMARK(fwd_64fc_fftw)->Name("fwd_64fc/fftw")->Apply(lengths);
BENCHMARK(fwd_64f_fftw)->Name("fwd_64f/fftw")->Apply(lengths);
BENCHMARK(real_64f_fftw)->Name("real_64f/fftw")->Apply(real_lengths);
#endif

BENCHMARK_MAIN();
