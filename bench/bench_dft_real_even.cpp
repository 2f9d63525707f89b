// Even-length real DFT post- and pre-processing against a plain scalar loop of the same fused
// forms, at half lengths n = 500 and 5000 (N = 1000 and 10000). Names are
// "step/implementation/precision/n"; the time is per call, the rate complex bins per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "transforms/dft/dft.h"
#include "transforms/dft/dft_real_even.h"
#include "bench_support.h"

namespace {

using bench_support::Buffer;
using bench_support::fill_random;

// Times the step that turns a half-length complex spectrum into the packed spectrum of a real
// transform (post) and the step that goes back (pre), each as a library kernel and as a scalar
// loop. Tables computes one twiddle table and derives from it both the library's aligned tables
// and the plain arrays, so both implementations start from the same twiddles. BM_step prepares
// tables and buffers outside the timed loop and picks the kernel at compile time.
template <class T>
const T* align64(const uint8_t* p) {
    return reinterpret_cast<const T*>((reinterpret_cast<std::uintptr_t>(p) + 63) & ~std::uintptr_t(63));
}

// Tables of N = 2n: the library's own (built from its twiddle table), and the same coefficients
// as plain arrays indexed by k for the scalar loop.
template <class T>
struct Tables {
    // Room for two tables, each with 64 bytes of alignment slack and 16 bytes for each of N / 4 +
    // 2 entries: n = 500 gives 2 * (64 + 16 * 252) = 8192 bytes. N must stay declared before mem,
    // whose size depends on it.
    explicit Tables(int n) : N(2 * n), mem(2 * (64 + 16 * std::size_t(N / 4 + 2))) {
        std::vector<uint8_t> tw(64 + 2 * sizeof(T) * std::size_t(N));
        const T* w;
        uint8_t* base = mem.data();
        if constexpr (std::is_same_v<T, float>) {
            // The builder's result is taken as the end of N complex twiddles, so stepping back 2N
            // scalars reaches the first.
            w = qrxs::ownsDFTTwiddles_32f(N, tw.data()) - 2 * N;
            post = align64<T>(base);
            base = qrxs::ownsDFTRealPostTable_32f(N, w, base);
            pre = align64<T>(base);
            qrxs::ownsDFTRealPreTable_32f(N, w, base);
        } else {
            w = qrxs::ownsDFTTwiddles_64f(N, tw.data()) - 2 * N;
            post = align64<T>(base);
            base = qrxs::ownsDFTRealPostTable_64f(N, w, base);
            pre = align64<T>(base);
            qrxs::ownsDFTRealPreTable_64f(N, w, base);
        }
        for (int k = 0; k <= N / 4 + 1; ++k) {
            c.push_back(w[2 * k]);
            s.push_back(w[2 * k + 1]);
            a.push_back(T(0.5) * w[2 * k]);
            // Folding the half into the coefficient, (1 + s) / 2, spares scalar_post a separate
            // halving of the sums.
            b.push_back(T(0.5 + 0.5 * double(w[2 * k + 1])));
        }
    }
    int N;
    std::vector<uint8_t> mem;
    // post and pre point into mem, so a copied Tables would still refer to the original's storage.
    const T* post;
    const T* pre;
    std::vector<T> a, b, c, s;
};

// Bins k and n - k are rewritten as a pair after all four inputs are read, which lets the loop
// work in place. Slot 0 packs two real bins: 3 and 1 become 4 and 2, the values at frequencies 0
// and N / 2.
template <class T>
void scalar_post(T* z, int n, const T* a, const T* b) {
    const T r0 = z[0], i0 = z[1];
    z[0] = r0 + i0;
    z[1] = r0 - i0;
    for (int k = 1; k < n - k; ++k) {
        const int m = n - k;
        const T kr = z[2 * k], ki = z[2 * k + 1], mr = z[2 * m], mi = z[2 * m + 1];
        const T dr = kr - mr, di = ki + mi;
        const T er = std::fma(b[k], dr, a[k] * di), ei = std::fma(b[k], di, -(a[k] * dr));
        z[2 * k] = mr + er;
        z[2 * k + 1] = ei - mi;
        z[2 * m] = kr - er;
        z[2 * m + 1] = ei - ki;
    }
    // For even n the bin n / 2 pairs with itself and the loop skips it; there the formula reduces
    // to a conjugate. With n = 500 this negates z[501].
    if (n % 2 == 0) z[n + 1] = -z[n + 1];
}

// Undoes scalar_post up to a factor of 2, since nothing is halved: the packed pair 4 and 2 comes
// back as 6 and 2, twice the original 3 and 1.
template <class T>
void scalar_pre(const T* x, T* y, int n, const T* c, const T* s) {
    y[0] = x[0] + x[1];
    y[1] = x[0] - x[1];
    for (int k = 1; k < n - k; ++k) {
        const int m = n - k;
        const T kr = x[2 * k], ki = x[2 * k + 1], mr = x[2 * m], mi = x[2 * m + 1];
        const T sr = kr + mr, si = ki - mi, dr = kr - mr, di = ki + mi;
        const T fr = std::fma(s[k], dr, -(c[k] * di)), fi = std::fma(s[k], di, c[k] * dr);
        y[2 * k] = sr + fr;
        y[2 * k + 1] = si + fi;
        y[2 * m] = sr - fr;
        y[2 * m + 1] = fi - si;
    }
    if (n % 2 == 0) {
        y[n] = 2 * x[n];
        y[n + 1] = -2 * x[n + 1];
    }
}

template <class T, bool Pre, bool Ours>
void BM_step(benchmark::State& state) {
    const int n = int(state.range(0));
    const Tables<T> t(n);
    Buffer<T> src(2 * n), dst(2 * n);
    fill_random(src.p, 2 * n, 11);
    std::memcpy(dst.p, src.p, 2 * n * sizeof(T));
    for (auto _ : state) {
        if constexpr (Pre) {
            if constexpr (!Ours) scalar_pre(src.p, dst.p, n, t.c.data(), t.s.data());
            else if constexpr (std::is_same_v<T, float>)
                qrxs::ownsDFTRealPreInv_32f(src.p, dst.p, n, t.pre);
            else
                qrxs::ownsDFTRealPreInv_64f(src.p, dst.p, n, t.pre);
        } else {
            // In place: the values drift, but the work per call does not depend on them.
            if constexpr (!Ours) scalar_post(dst.p, n, t.a.data(), t.b.data());
            else if constexpr (std::is_same_v<T, float>)
                qrxs::ownsDFTRealPostFwd_32f(dst.p, n, t.post);
            else
                qrxs::ownsDFTRealPostFwd_64f(dst.p, n, t.post);
        }
        benchmark::DoNotOptimize(dst.p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

// The template arguments contain commas, so they travel as __VA_ARGS__.
#define QRXS_REAL_EVEN_BENCH(name, ...) \
    BENCHMARK_TEMPLATE(BM_step, __VA_ARGS__)->Name(name)->Arg(500)->Arg(5000)

QRXS_REAL_EVEN_BENCH("post/qrxs/32f", float, false, true);
QRXS_REAL_EVEN_BENCH("post/scalar/32f", float, false, false);
QRXS_REAL_EVEN_BENCH("post/qrxs/64f", double, false, true);
QRXS_REAL_EVEN_BENCH("post/scalar/64f", double, false, false);
QRXS_REAL_EVEN_BENCH("pre/qrxs/32f", float, true, true);
QRXS_REAL_EVEN_BENCH("pre/scalar/32f", float, true, false);
QRXS_REAL_EVEN_BENCH("pre/qrxs/64f", double, true, true);
QRXS_REAL_EVEN_BENCH("pre/scalar/64f", double, true, false);

}  // namespace

BENCHMARK_MAIN();
