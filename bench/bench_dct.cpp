// Orthonormal DCT-II (forward) and DCT-III (inverse) against FFTW's REDFT10 and REDFT01
// (FFTW_MEASURE plans, the orthonormal scaling applied in a pass after the transform, as a
// caller would), at powers of two, short lengths of the direct sums, composites and a prime.
//   bench/run --cpu 3 --reps 5 bench_dct
// The "items" rate is transforms times N per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "qrxs.h"

#if defined(QRXS_HAVE_FFTW3) || defined(QRXS_HAVE_FFTW3F)
#include <fftw3.h>
#endif

namespace {

// Direct sums (12, 30), chirp-z with even and odd inner lengths (100, 500, 1000, 2000, 10007),
// fixed (8) and through the real FFT (64, 1024, 4096).
const int kLengths[] = {8, 12, 30, 64, 100, 500, 1000, 1024, 2000, 4096, 10007};

template <class T>
struct Aligned {
    T* p;
    // The size is rounded up to a multiple of 64, as aligned_alloc wants, and 64 more bytes
    // follow: 12 floats are 48 bytes and get 128.
    explicit Aligned(std::size_t n) : p(static_cast<T*>(std::aligned_alloc(64, ((n * sizeof(T) + 63) / 64) * 64 + 64))) {
        // The remainder lies in 0..2000, so the numerator stays within -1000..1000 and the
        // quotient strictly inside -1..1.
        for (std::size_t i = 0; i < n; ++i) p[i] = T(int((i * 7919) % 2001) - 1000) / T(1000.5);
    }
    ~Aligned() { std::free(p); }
};

template <class T>
void qrxs_dct(benchmark::State& s, bool fwd) {
    const int N = int(s.range(0));
    constexpr bool dbl = sizeof(T) == 8;
    int a, b, c;
    // The size and init functions have the same signatures in both precisions, so a plain
    // conditional can pick one of four. The transforms take T pointers and need the if constexpr
    // below.
    auto gs = dbl ? (fwd ? qrxsDCTFwdGetSize_64f : qrxsDCTInvGetSize_64f) : (fwd ? qrxsDCTFwdGetSize_32f : qrxsDCTInvGetSize_32f);
    auto in = dbl ? (fwd ? qrxsDCTFwdInit_64f : qrxsDCTInvInit_64f) : (fwd ? qrxsDCTFwdInit_32f : qrxsDCTInvInit_32f);
    gs(N, qrxsAlgHintNone, &a, &b, &c);
    // The added byte keeps sbuf and work non-empty, so data() points at real storage even for a
    // size of 0.
    std::vector<unsigned char> mem(a), sbuf(b + 1), work(c + 1);
    qrxsDCTSpec* p = nullptr;
    // A failed init leaves before the timing loop, and the row shows an error in place of a time.
    if (in(&p, N, qrxsAlgHintNone, mem.data(), sbuf.data()) != qrxsSuccess) {
        s.SkipWithError("init");
        return;
    }
    Aligned<T> x(N), y(N);
    for (auto _ : s) {
        if constexpr (dbl) (fwd ? qrxsDCTFwd_64f : qrxsDCTInv_64f)(x.p, y.p, p, work.data());
        else (fwd ? qrxsDCTFwd_32f : qrxsDCTInv_32f)(x.p, y.p, p, work.data());
        benchmark::ClobberMemory();
    }
    s.SetItemsProcessed(int64_t(s.iterations()) * N);
}

#ifdef QRXS_HAVE_FFTW3F
void fftw_dct_32f(benchmark::State& s, bool fwd) {
    const int N = int(s.range(0));
    Aligned<float> x(N), y(N);
    fftwf_plan pl = fftwf_plan_r2r_1d(N, x.p, y.p, fwd ? FFTW_REDFT10 : FFTW_REDFT01, FFTW_MEASURE);
    // Filled after planning, because FFTW_MEASURE overwrites the arrays.
    for (int i = 0; i < N; ++i) x.p[i] = float(int((i * 7919) % 2001) - 1000) / 1000.5f;
    // REDFT10 returns twice the cosine sum, so the orthonormal factors sqrt(1/N) and sqrt(2/N) are
    // halved: for N = 8, s0 = 0.1768 and s1 = 0.25. REDFT01 doubles all terms but the first, so
    // its s0 is the full 0.3536.
    const float s0 = fwd ? float(0.5 / std::sqrt(N)) : float(1.0 / std::sqrt(N));
    const float s1 = float(0.5 * std::sqrt(2.0 / N));
    // Kept so that the inverse sets x.p[0] afresh in each iteration; scaling it in place would let
    // it grow by sqrt(2) every time.
    const float x0 = x.p[0];
    for (auto _ : s) {
        if (!fwd) x.p[0] = x0 * (s0 / s1);  // REDFT01 takes X(0) once, X(k) twice
        fftwf_execute(pl);
        if (fwd) {
            y.p[0] *= s0;
            for (int k = 1; k < N; ++k) y.p[k] *= s1;
        } else {
            for (int k = 0; k < N; ++k) y.p[k] *= s1;
        }
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(pl);
    s.SetItemsProcessed(int64_t(s.iterations()) * N);
}
#endif
#ifdef QRXS_HAVE_FFTW3
void fftw_dct_64f(benchmark::State& s, bool fwd) {
    const int N = int(s.range(0));
    Aligned<double> x(N), y(N);
    fftw_plan pl = fftw_plan_r2r_1d(N, x.p, y.p, fwd ? FFTW_REDFT10 : FFTW_REDFT01, FFTW_MEASURE);
    for (int i = 0; i < N; ++i) x.p[i] = double(int((i * 7919) % 2001) - 1000) / 1000.5;
    const double s0 = fwd ? 0.5 / std::sqrt(N) : 1.0 / std::sqrt(N);
    const double s1 = 0.5 * std::sqrt(2.0 / N);
    const double x0 = x.p[0];
    for (auto _ : s) {
        // The pass after the transform multiplies by s1 throughout, so dividing by s1 here leaves
        // X(0) with s0 alone.
        if (!fwd) x.p[0] = x0 * (s0 / s1);
        fftw_execute(pl);
        if (fwd) {
            y.p[0] *= s0;
            for (int k = 1; k < N; ++k) y.p[k] *= s1;
        } else {
            for (int k = 0; k < N; ++k) y.p[k] *= s1;
        }
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(pl);
    s.SetItemsProcessed(int64_t(s.iterations()) * N);
}
#endif

void reg(const std::string& name, void (*fn)(benchmark::State&, bool), bool fwd) {
    // fn and fwd are captured by value because the lambda runs from main, after reg has returned.
    auto* b = benchmark::RegisterBenchmark(name.c_str(), [fn, fwd](benchmark::State& s) { fn(s, fwd); });
    for (int N : kLengths) b->Arg(N);
}

// The initialiser runs before main, which is when the benchmarks must be registered; the value 0
// itself is not used. Each FFTW precision has its own switch, so one may be present without the
// other.
const int kRegistered = [] {
    reg("fwd_32f/qrxs", qrxs_dct<float>, true);
    reg("inv_32f/qrxs", qrxs_dct<float>, false);
    reg("fwd_64f/qrxs", qrxs_dct<double>, true);
    reg("inv_64f/qrxs", qrxs_dct<double>, false);
#ifdef QRXS_HAVE_FFTW3F
    reg("fwd_32f/fftw", fftw_dct_32f, true);
    reg("inv_32f/fftw", fftw_dct_32f, false);
#endif
#ifdef QRXS_HAVE_FFTW3
    reg("fwd_64f/fftw", fftw_dct_64f, true);
    reg("inv_64f/fftw", fftw_dct_64f, false);
#endif
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
