// Inverse mixed-radix DFT kernels chained as the drivers chain them (first pass, twiddled passes,
// record 0 into interleaved or split output), against FFTW's backward transform of the same
// length (FFTW_MEASURE). The plans are chosen so that one radix carries most passes. Names are
// "case/implementation/N"; the rate is 5 N log2 N flops per transform (items/s). Single passes
// per radix follow, without a peer, and the first passes of short two-factor plans.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "transforms/dft/dft_inv.h"
#include "bench_dft_spec.h"

namespace {

using bench_support::Buffer;

// Factors r_0 ... r_L and the last factor, per case.
const std::vector<std::vector<int>> kPlans = {
    {3, 3, 3, 3, 3},  // 243: radix 3
    {3, 4, 4, 16},    // 768: radix 4 twiddled, radix 16 first
    {5, 5, 5, 5},     // 625: radix 5
    {3, 5, 6},        // 90: radix 6 first
    {7, 7, 7},        // 343: radix 7
    {3, 7, 8},        // 168: radix 8 first
    {11, 11, 11},     // 1331: radix 11
    {13, 13, 13},     // 2197: radix 13
    {3, 5, 7, 16},    // 1680: mixed
};

using FirstI32 = void (*)(const qrxs32fc*, int, qrxs32fc*, int, int, const uint32_t*);
using FirstI64 = void (*)(const qrxs64fc*, int, qrxs64fc*, int, int, const uint32_t*);
using FirstS32 = void (*)(const float*, const float*, int, float*, int, int, const uint32_t*);
using Tw32 = void (*)(const float*, float*, int, int, const float*);
using Tw64 = void (*)(const double*, double*, int, int, const double*);
using Last32 = void (*)(const float*, float*, float*, int, const float*);

// First-pass kernels of one radix. The callers below pass source, source stride, output,
// transforms per entry, number of entries and the order of the entries.
struct Firsts {
    FirstI32 i32;
    FirstI64 i64;
    FirstS32 s32;
};
// The radix is pasted into the kernel names and must be a literal there; the switch gets from the
// run-time value to one. A radix without a case aborts the whole program, so add it here before a
// plan ends with it.
Firsts first_of(int r) {
#define QRXS_B_FIRST(R)                                                                     \
    case R:                                                                                 \
        return {qrxs::ownsDFTInvRadix##R##First_32fc, qrxs::ownsDFTInvRadix##R##First_64fc, \
                qrxs::ownsDFTInvRadix##R##First_C_32f};
    switch (r) {
        QRXS_B_FIRST(3)
        QRXS_B_FIRST(4) QRXS_B_FIRST(5) QRXS_B_FIRST(6) QRXS_B_FIRST(7) QRXS_B_FIRST(8)
            QRXS_B_FIRST(11) QRXS_B_FIRST(13) QRXS_B_FIRST(16)
    }
#undef QRXS_B_FIRST
    std::abort();
}
struct Passes {
    Tw32 t32;
    Tw64 t64;
    // Takes interleaved input and writes real and imaginary parts to separate arrays, so it can
    // only come last, as record 0.
    Last32 l32;
};
// Radices 6, 8 and 16 have no case here, so a plan can hold them only as its last factor, which
// first_of serves.
Passes pass_of(int r) {
#define QRXS_B_PASS(R)                                                                            \
    case R:                                                                                       \
        return {qrxs::ownsDFTInvRadix##R##Twiddled_32fc, qrxs::ownsDFTInvRadix##R##Twiddled_64fc, \
                qrxs::ownsDFTInvRadix##R##Last_C_32f};
    switch (r) {
        QRXS_B_PASS(3) QRXS_B_PASS(4) QRXS_B_PASS(5) QRXS_B_PASS(7) QRXS_B_PASS(11) QRXS_B_PASS(13)
    }
#undef QRXS_B_PASS
    std::abort();
}

// The plan's tables: permutation, per-record counts, strides and twiddle arrays.
template <class T>
struct Chain {
    // n is the length and L the index of the last record. The last factor has no record of its
    // own: it is the radix of the first pass and equals c[L].
    int n = 1, L = 0;
    // For record k, r is the radix, s the product of the factors before it (the number of blocks)
    // and c the product of those after it (the columns per block), so r * s * c = n. For {3, 4, 4,
    // 16}, s is {1, 3, 12} and c is {256, 64, 16}.
    std::vector<int> r, c, s;
    std::vector<uint32_t> perm;
    std::vector<std::vector<T>> tw;

    static std::size_t tw_re(int r, int count, int m, int j) {
        if (sizeof(T) == 4) {
            // Groups of four columns, each with four real parts and then four imaginary ones per
            // m: r = 4, m = 2, j = 5 gives 24 + 8 + 1 = 33, with the imaginary part at 37.
            if (count % 4 == 0) return 8 * (r - 1) * (j / 4) + 8 * (m - 1) + j % 4;
            // Other counts go in pairs of columns, and js is the first column of the pair. An odd
            // count leaves column 0 alone, so its pairs start at 1: count 5, j = 4 gives js = 3,
            // and with r = 3, m = 2 the index is 12 + 4 + 2 = 18.
            int js = j - ((j - (count & 1)) & 1);
            return 2 * (r - 1) * js + 4 * (m - 1) + 2 * (j - js);
        }
        // Double precision groups two columns, or none for an odd count: r = 3, count 4, m = 2, j
        // = 3 gives 8 + 4 + 1 = 13, with the imaginary part at 15.
        if (count % 2 == 0) return 4 * (r - 1) * (j / 2) + 4 * (m - 1) + j % 2;
        return 2 * (r - 1) * j + 2 * (m - 1);
    }
    // Distance from a real part to its imaginary part. The tests must match those of tw_re, or
    // values would overwrite each other.
    static std::size_t tw_step(int count) {
        if (sizeof(T) == 4) return count % 4 == 0 ? 4 : 1;
        return count % 2 == 0 ? 2 : 1;
    }

    // f needs at least two factors, since L is its size less two.
    explicit Chain(const std::vector<int>& f) {
        for (int x : f) n *= x;
        L = int(f.size()) - 2;
        int prod = 1;
        for (int k = 0; k <= L; ++k) {
            r.push_back(f[k]);
            s.push_back(prod);
            prod *= f[k];
            c.push_back(n / prod);
        }
        // Builds the digit-reversed order of the first pass's entries: each round replaces a start
        // b by r[k] starts that lie s[k] apart. For {3, 4, 4, 16} this goes from {0} to {0, 1, 2}
        // to {0, 3, 6, 9, 1, 4, 7, 10, 2, 5, 8, 11}, which is s[L] = 12 entries. Two factors leave
        // it at {0}.
        perm = {0};
        for (int k = 0; k < L; ++k) {
            std::vector<uint32_t> next;
            for (uint32_t b : perm)
                for (int d = 0; d < r[k]; ++d) next.push_back(uint32_t(b + s[k] * d));
            perm = next;
        }
        for (int k = 0; k <= L; ++k) {
            // Zero-filled because column 0 of odd single-precision counts is never written. tw_re
            // would give it js = -1 and, for m = 1, a negative index.
            std::vector<T> t(2 * std::size_t(r[k] - 1) * c[k], T(0));
            for (int m = 1; m < r[k]; ++m)
                for (int j = sizeof(T) == 4 ? (c[k] & 1) : 0; j < c[k];
                     ++j) {  // single: odd counts skip column 0
                    // The product is reduced modulo n while still an exact integer, which keeps
                    // the angle below one turn and its rounding error small.
                    double a = 2 * M_PI * double((long(m) * j * s[k]) % n) / n;
                    t[tw_re(r[k], c[k], m, j)] = T(std::cos(a));
                    t[tw_re(r[k], c[k], m, j) + tw_step(c[k])] = T(-std::sin(a));
                }
            tw.push_back(t);
        }
    }
};

double flops(int n) {
    return 5.0 * n * std::log2(double(n));
}

int plan_n(std::size_t idx) {
    int n = 1;
    for (int x : kPlans[idx]) n *= x;
    return n;
}
// The plan of length n.
const std::vector<int>& plan_of(int64_t n) {
    // The lengths in kPlans must differ, since a benchmark carries only its length and the first
    // match wins.
    for (std::size_t i = 0; i < kPlans.size(); ++i)
        if (plan_n(i) == n) return kPlans[i];
    std::abort();
}

void inter32_qrxs(benchmark::State& st) {
    const Chain<float> ch(plan_of(st.range(0)));
    const int n = ch.n;
    Buffer<qrxs32fc> src(n), dst(n);
    for (int i = 0; i < n; ++i) src.p[i] = {float(std::sin(i)), float(std::cos(3 * i))};
    const Firsts f = first_of(ch.c[ch.L]);
    // Record 0 is a single block, but the pass gets 0 in place of 1 when the count is a multiple
    // of 4, the test that also selects the four-column twiddle layout. The 768-point plan has c[0]
    // = 256 and passes 0; the 90-point plan has 30 and passes 1.
    const int nb0 = ch.c[0] % 4 == 0 ? 0 : 1;
    for (auto _ : st) {
        // Reads src and writes dst, and the later passes work in place on dst, so src stays intact
        // and each iteration repeats the same work. For 768 points this is 12 entries of 4
        // transforms of radix 16.
        f.i32(src.p, ch.s[ch.L], dst.p, ch.r[ch.L], ch.s[ch.L], ch.perm.data());
        float* w = reinterpret_cast<float*>(dst.p);
        // Goes from the last record down, so that blocks merge: for 768 points, radix 4 on 12
        // blocks of 16 columns, then on 3 blocks of 64.
        for (int k = ch.L; k >= 1; --k)
            pass_of(ch.r[k]).t32(w, w, ch.c[k], ch.s[k], ch.tw[k].data());
        pass_of(ch.r[0]).t32(w, w, ch.c[0], nb0, ch.tw[0].data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations() * flops(n)));
}
void inter64_qrxs(benchmark::State& st) {
    const Chain<double> ch(plan_of(st.range(0)));
    const int n = ch.n;
    Buffer<qrxs64fc> src(n), dst(n);
    for (int i = 0; i < n; ++i) src.p[i] = {std::sin(i), std::cos(3 * i)};
    const Firsts f = first_of(ch.c[ch.L]);
    // The double-precision layout groups two columns, so evenness decides: c[0] = 30 gives 0 here
    // but 1 in single precision.
    const int nb0 = ch.c[0] % 2 == 0 ? 0 : 1;
    for (auto _ : st) {
        f.i64(src.p, ch.s[ch.L], dst.p, ch.r[ch.L], ch.s[ch.L], ch.perm.data());
        double* w = reinterpret_cast<double*>(dst.p);
        for (int k = ch.L; k >= 1; --k)
            pass_of(ch.r[k]).t64(w, w, ch.c[k], ch.s[k], ch.tw[k].data());
        pass_of(ch.r[0]).t64(w, w, ch.c[0], nb0, ch.tw[0].data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations() * flops(n)));
}
void split32_qrxs(benchmark::State& st) {
    const Chain<float> ch(plan_of(st.range(0)));
    const int n = ch.n;
    Buffer<float> re(n), im(n), ore(n), oim(n), buf(2 * n);
    for (int i = 0; i < n; ++i) {
        re.p[i] = float(std::sin(i));
        im.p[i] = float(std::cos(3 * i));
    }
    const Firsts f = first_of(ch.c[ch.L]);
    for (auto _ : st) {
        // The first pass interleaves the two inputs into buf, where the twiddled passes work; the
        // parts are separated again only by the l32 call.
        f.s32(re.p, im.p, ch.s[ch.L], buf.p, ch.r[ch.L], ch.s[ch.L], ch.perm.data());
        for (int k = ch.L; k >= 1; --k)
            pass_of(ch.r[k]).t32(buf.p, buf.p, ch.c[k], ch.s[k], ch.tw[k].data());
        pass_of(ch.r[0]).l32(buf.p, ore.p, oim.p, ch.c[0], ch.tw[0].data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations() * flops(n)));
}

#ifdef QRXS_BENCH_FFTW
void inter32_fftw(benchmark::State& st) {
    const int n = int(st.range(0));
    fftwf_complex* in = fftwf_alloc_complex(n);
    fftwf_complex* out = fftwf_alloc_complex(n);
    fftwf_plan p = fftwf_plan_dft_1d(n, in, out, FFTW_BACKWARD, FFTW_MEASURE);
    for (int i = 0; i < n; ++i) {
        in[i][0] = float(std::sin(i));
        in[i][1] = float(std::cos(3 * i));
    }
    for (auto _ : st) {
        fftwf_execute(p);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    fftwf_free(in);
    fftwf_free(out);
    st.SetItemsProcessed(int64_t(st.iterations() * flops(n)));
}
void inter64_fftw(benchmark::State& st) {
    const int n = int(st.range(0));
    fftw_complex* in = fftw_alloc_complex(n);
    fftw_complex* out = fftw_alloc_complex(n);
    fftw_plan p = fftw_plan_dft_1d(n, in, out, FFTW_BACKWARD, FFTW_MEASURE);
    for (int i = 0; i < n; ++i) {
        in[i][0] = std::sin(i);
        in[i][1] = std::cos(3 * i);
    }
    for (auto _ : st) {
        fftw_execute(p);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(p);
    fftw_free(in);
    fftw_free(out);
    st.SetItemsProcessed(int64_t(st.iterations() * flops(n)));
}
// Split arrays through the guru interface; the backward direction swaps the real and imaginary
// arrays.
void split32_fftw(benchmark::State& st) {
    const int n = int(st.range(0));
    float* re = fftwf_alloc_real(n);
    float* im = fftwf_alloc_real(n);
    float* ore = fftwf_alloc_real(n);
    float* oim = fftwf_alloc_real(n);
    fftwf_iodim d = {n, 1, 1};
    // This interface takes no sign and computes the forward transform. Swapping the parts turns z
    // into i * conj(z), and doing so on input and output makes it the backward one. Zero loop
    // dimensions mean a single transform.
    fftwf_plan p = fftwf_plan_guru_split_dft(1, &d, 0, nullptr, im, re, oim, ore, FFTW_MEASURE);
    for (int i = 0; i < n; ++i) {
        re[i] = float(std::sin(i));
        im[i] = float(std::cos(3 * i));
    }
    for (auto _ : st) {
        fftwf_execute(p);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(p);
    fftwf_free(re);
    fftwf_free(im);
    fftwf_free(ore);
    fftwf_free(oim);
    st.SetItemsProcessed(int64_t(st.iterations() * flops(n)));
}
#endif

void cases(benchmark::internal::Benchmark* b) {
    // The argument is the length, from which plan_of finds the plan again; the FFTW cases need
    // nothing else.
    for (std::size_t i = 0; i < kPlans.size(); ++i) b->Arg(plan_n(i));
}

// One pass by itself, per radix: a twiddled pass over 8 blocks of 64 columns (the blocked layout
// in both precisions), and a first pass of count 7 over 16 entries. Items are complex values.
template <class T>
void twiddled_pass(benchmark::State& st) {
    const int r = int(st.range(0)), count = 64, nb = 8;
    // Two factors give just record 0, with c[0] = 64; its one twiddle table serves all 8 blocks.
    const Chain<T> ch({r, count});
    std::vector<T> w(2 * std::size_t(nb) * r * count);
    for (std::size_t i = 0; i < w.size(); ++i) w[i] = T(std::sin(double(i)));
    const Passes p = pass_of(r);
    for (auto _ : st) {
        if constexpr (sizeof(T) == 4)
            p.t32(w.data(), w.data(), count, nb, ch.tw[0].data());
        else
            p.t64(w.data(), w.data(), count, nb, ch.tw[0].data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * nb * r * count);
}
template <class T>
void first_pass(benchmark::State& st) {
    const int r = int(st.range(0)), count = 7, entries = 16;
    const int n = r * count * entries;
    std::vector<T> src(2 * std::size_t(n)), w(2 * std::size_t(n));
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = T(std::sin(double(i)));
    std::vector<uint32_t> perm(entries);
    // Identity order: entry e starts at source element e, and the stride equals the number of
    // entries.
    for (int e = 0; e < entries; ++e) perm[e] = uint32_t(e);
    const Firsts f = first_of(r);
    for (auto _ : st) {
        if constexpr (sizeof(T) == 4)
            f.i32(reinterpret_cast<const qrxs32fc*>(src.data()), entries,
                  reinterpret_cast<qrxs32fc*>(w.data()), count, entries, perm.data());
        else
            f.i64(reinterpret_cast<const qrxs64fc*>(src.data()), entries,
                  reinterpret_cast<qrxs64fc*>(w.data()), count, entries, perm.data());
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * n);
}

// The first pass of a plan of two factors, as the short lengths have it: one entry at unit
// stride, `count` transforms (count 3 of radix 16 is the first pass of 48 points). Items are
// complex values.
template <class T>
void first_pass_short(benchmark::State& st) {
    const int r = int(st.range(0)), count = int(st.range(1));
    const int n = r * count;
    std::vector<T> src(2 * std::size_t(n)), w(2 * std::size_t(n));
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = T(std::sin(double(i)));
    const uint32_t perm[1] = {0};
    const Firsts f = first_of(r);
    for (auto _ : st) {
        if constexpr (sizeof(T) == 4)
            f.i32(reinterpret_cast<const qrxs32fc*>(src.data()), 1, reinterpret_cast<qrxs32fc*>(w.data()),
                  count, 1, perm);
        else
            f.i64(reinterpret_cast<const qrxs64fc*>(src.data()), 1, reinterpret_cast<qrxs64fc*>(w.data()),
                  count, 1, perm);
        benchmark::ClobberMemory();
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * n);
}

// (radix, count) of the first passes of some short plans: 20, 24, 48, 60, 96, 100, 240 points.
void short_firsts(benchmark::internal::Benchmark* b) {
    // The first of a pair is the radix, read as range(0), and the second the count, read as
    // range(1).
    for (auto rc : {std::pair{4, 5}, std::pair{8, 3}, std::pair{16, 3}, std::pair{4, 15}, std::pair{8, 12},
                    std::pair{4, 25}, std::pair{16, 15}})
        b->Args({rc.first, rc.second});
}

}  // namespace

BENCHMARK(first_pass_short<float>)->Name("first_short_32fc/qrxs")->Apply(short_firsts);
BENCHMARK(first_pass_short<double>)->Name("first_short_64fc/qrxs")->Apply(short_firsts);
// A radix listed here needs a case in pass_of, so 6, 8 and 16 are left to the first-pass
// benchmarks.
BENCHMARK(twiddled_pass<float>)
    ->Name("twiddled_32fc/qrxs")
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(7)
    ->Arg(11)
    ->Arg(13);
BENCHMARK(twiddled_pass<double>)
    ->Name("twiddled_64fc/qrxs")
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(7)
    ->Arg(11)
    ->Arg(13);
BENCHMARK(first_pass<float>)
    ->Name("first_32fc/qrxs")
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Arg(8)
    ->Arg(11)
    ->Arg(13)
    ->Arg(16);
BENCHMARK(first_pass<double>)
    ->Name("first_64fc/qrxs")
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Arg(8)
    ->Arg(11)
    ->Arg(13)
    ->Arg(16);
BENCHMARK(inter32_qrxs)->Name("inv_32fc/qrxs")->Apply(cases);
BENCHMARK(inter64_qrxs)->Name("inv_64fc/qrxs")->Apply(cases);
BENCHMARK(split32_qrxs)->Name("inv_split_32f/qrxs")->Apply(cases);
#ifdef QRXS_BENCH_FFTW
// The case names and lengths match those of the qrxs rows, so results pair up by name.
BENCHMARK(inter32_fftw)->Name("inv_32fc/fftw")->Apply(cases);
BENCHMARK(inter64_fftw)->Name("inv_64fc/fftw")->Apply(cases);
BENCHMARK(split32_fftw)->Name("inv_split_32f/fftw")->Apply(cases);
#endif
BENCHMARK_MAIN();
