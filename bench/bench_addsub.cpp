// Addition and subtraction against VOLK, a plain loop compiled with the same flags, and the
// copy bandwidth (memcpy moving as many bytes, read plus written, as the operation does).
// Names: "case/implementation/elements"; throughput in bytes read plus written per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qrxs.h"

#ifdef QRXS_HAVE_VOLK
#include <volk/volk.h>
#endif

namespace {

// 64-byte aligned vectors filled with small values.
template <class T>
struct Vec {
    T* p;
    explicit Vec(size_t n, int seed) {
        // aligned_alloc wants a size that is a multiple of the alignment, so the byte count is
        // rounded up to whole 64-byte blocks: 63 floats are 252 bytes and take 256.
        p = static_cast<T*>(std::aligned_alloc(64, ((n * sizeof(T) + 63) / 64) * 64));
        // The values depend on the index and the seed alone, so each implementation starts from
        // the same data. Floats run from 0 to 24.75 in steps of 0.25; for integer types the
        // division truncates and leaves 0 to 24.
        for (size_t i = 0; i < n; ++i) p[i] = T((i * 7 + seed) % 100) / T(4);
    }
    ~Vec() { std::free(p); }
};

// Times f alone: the callers build their vectors before the loop starts. ClobberMemory makes the
// compiler treat the stored results as observed, so repeated passes over the same arrays cannot be
// dropped.
template <class F>
void run(benchmark::State& state, size_t bytes_moved, F f) {
    for (auto _ : state) {
        f();
        benchmark::ClobberMemory();
    }
    // bytes_moved is the traffic of one call to f, so it is multiplied by the number of calls:
    // add_32f at 1024 elements counts 12288 bytes per iteration.
    state.SetBytesProcessed(int64_t(state.iterations() * bytes_moved));
}

// memcpy of half the traffic of an operation moves the same bytes.
void copy_peer(benchmark::State& state, size_t traffic) {
    // The traffic counts reads plus writes, and memcpy does one of each per byte. For add_32f at
    // 64 elements the traffic is 768 bytes, so 384 are copied.
    const size_t half = traffic / 2;
    Vec<char> a(half, 1), b(half, 2);
    run(state, traffic, [&] { std::memcpy(b.p, a.p, half); });
}

// ---- add_32f --------------------------------------------------------------------------------

void add_32f(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec<float> a(n, 1), b(n, 2), d(n, 3);
    switch (impl) {
        // Per element two floats are read and one is written, hence 12 bytes. The other
        // implementations pass the same figure, which keeps their rates comparable.
        case 0: run(s, 12 * n, [&] { qrxsAdd_32f(a.p, b.p, d.p, int(n)); }); break;
        case 1: run(s, 12 * n, [&] { for (size_t i = 0; i < n; ++i) d.p[i] = a.p[i] + b.p[i]; }); break;
#ifdef QRXS_HAVE_VOLK
        case 2: run(s, 12 * n, [&] { volk_32f_x2_add_32f(d.p, a.p, b.p, unsigned(n)); }); break;
#endif
        // An impl value without a case of its own lands here; the memcpy registrations pass 3 for
        // that purpose.
        default: copy_peer(s, 12 * n);
    }
}

// ---- add_32fc_I -----------------------------------------------------------------------------

void add_32fc_I(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    // Interleaved complex data: 2 * n floats hold n pairs of re and im, which the casts below view
    // as qrxs32fc.
    Vec<float> a(2 * n, 1), d(2 * n, 3);
    auto* ac = reinterpret_cast<qrxs32fc*>(a.p);
    auto* dc = reinterpret_cast<qrxs32fc*>(d.p);
    switch (impl) {
        // d is input and output, so it keeps growing from one pass to the next. It stays finite,
        // because a float sum stops changing once the addend, here at most 24.75, is less than
        // half the spacing of neighbouring values.
        case 0: run(s, 24 * n, [&] { qrxsAdd_32fc_I(ac, dc, int(n)); }); break;
        case 1:
            run(s, 24 * n, [&] {
                for (size_t i = 0; i < n; ++i) dc[i].re = ac[i].re + dc[i].re, dc[i].im = ac[i].im + dc[i].im;
            });
            break;
#ifdef QRXS_HAVE_VOLK
        case 2:
            run(s, 24 * n, [&] {
                // VOLK takes the destination first; passing d again as the second source gives the
                // in-place sum.
                volk_32fc_x2_add_32fc(reinterpret_cast<lv_32fc_t*>(d.p), reinterpret_cast<const lv_32fc_t*>(a.p),
                                      reinterpret_cast<const lv_32fc_t*>(d.p), unsigned(n));
            });
            break;
#endif
        default: copy_peer(s, 24 * n);
    }
}

// ---- addc_32f -------------------------------------------------------------------------------

void addc_32f(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec<float> a(n, 1), d(n, 3);
    const float v = 0.75f;
    switch (impl) {
        case 0: run(s, 8 * n, [&] { qrxsAddC_32f(a.p, v, d.p, int(n)); }); break;
        case 1: run(s, 8 * n, [&] { for (size_t i = 0; i < n; ++i) d.p[i] = a.p[i] + v; }); break;
#ifdef QRXS_HAVE_VOLK
        case 2: run(s, 8 * n, [&] { volk_32f_s32f_add_32f(d.p, a.p, v, unsigned(n)); }); break;
#endif
        default: copy_peer(s, 8 * n);
    }
}

// ---- addproduct_32f: srcDst += src1 * src2 (VOLK: a product pass, then a sum pass) ---------

void addproduct_32f(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    // t holds the intermediate product of the two-pass VOLK variant; the other cases leave it
    // alone.
    Vec<float> a(n, 1), b(n, 2), d(n, 3), t(n, 4);
    switch (impl) {
        case 0: run(s, 16 * n, [&] { qrxsAddProduct_32f(a.p, b.p, d.p, int(n)); }); break;
        // fma rounds once, after the addition, rather than rounding the product and then the sum.
        case 1: run(s, 16 * n, [&] { for (size_t i = 0; i < n; ++i) d.p[i] = std::fma(a.p[i], b.p[i], d.p[i]); }); break;
#ifdef QRXS_HAVE_VOLK
        case 2:
            run(s, 16 * n, [&] {
                // The product has to be complete in t before the sum reads it. The traffic through
                // t is not added to the 16 bytes per element, so the rate reflects the operation
                // done and not the extra pass.
                volk_32f_x2_multiply_32f(t.p, a.p, b.p, unsigned(n));
                volk_32f_x2_add_32f(d.p, d.p, t.p, unsigned(n));
            });
            break;
#endif
        default: copy_peer(s, 16 * n);
    }
}

// ---- addproductc_32f: srcDst += src * val ----------------------------------------------------

void addproductc_32f(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec<float> a(n, 1), d(n, 3), t(n, 4);
    const float v = 1.25f;
    switch (impl) {
        case 0: run(s, 12 * n, [&] { qrxsAddProductC_32f(a.p, v, d.p, int(n)); }); break;
        case 1: run(s, 12 * n, [&] { for (size_t i = 0; i < n; ++i) d.p[i] = std::fma(a.p[i], v, d.p[i]); }); break;
#ifdef QRXS_HAVE_VOLK
        case 2:
            run(s, 12 * n, [&] {
                volk_32f_s32f_multiply_32f(t.p, a.p, v, unsigned(n));
                volk_32f_x2_add_32f(d.p, d.p, t.p, unsigned(n));
            });
            break;
#endif
        default: copy_peer(s, 12 * n);
    }
}

// ---- add_16s_Sfs (scale factors 0 and 2) and sub_8u_Sfs (0 and 2): plain loops of the rule --

int16_t sat16(int v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }
uint8_t satu8(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }
// Divides by 2^s, rounding halves to the even neighbour; s must be at least 1 because of the shift
// by s - 1. With s = 2, x = 6 (1.5) gives (6 + 1 + 1) >> 2 = 2, and x = 10 (2.5) gives (10 + 0 +
// 1) >> 2 = 2.
int round_even(int x, int s) { return (x + ((x >> s) & 1) + (1 << (s - 1)) - 1) >> s; }

void add_16s_sfs(benchmark::State& s, int impl, int sf) {
    const size_t n = size_t(s.range(0));
    Vec<int16_t> a(n, 1), b(n, 2), d(n, 3);
    switch (impl) {
        case 0: run(s, 6 * n, [&] { qrxsAdd_16s_Sfs(a.p, b.p, d.p, int(n), sf); }); break;
        case 1:
            // Scale factor 0 needs its own loop, since round_even would shift by -1. The 16-bit
            // operands are promoted to int, so a sum cannot wrap before sat16 clamps it.
            if (sf == 0) {
                run(s, 6 * n, [&] { for (size_t i = 0; i < n; ++i) d.p[i] = sat16(a.p[i] + b.p[i]); });
            } else {
                run(s, 6 * n, [&] { for (size_t i = 0; i < n; ++i) d.p[i] = sat16(round_even(a.p[i] + b.p[i], sf)); });
            }
            break;
        default: copy_peer(s, 6 * n);
    }
}

void sub_8u_sfs(benchmark::State& s, int impl, int sf) {
    const size_t n = size_t(s.range(0));
    Vec<uint8_t> a(n, 1), b(n, 2), d(n, 3);
    switch (impl) {
        case 0: run(s, 3 * n, [&] { qrxsSub_8u_Sfs(a.p, b.p, d.p, int(n), sf); }); break;
        case 1:
            if (sf == 0) {
                // The first source is subtracted from the second. At i = 14, a holds 24 and b
                // holds 0, so the difference of -24 is clamped to 0.
                run(s, 3 * n, [&] { for (size_t i = 0; i < n; ++i) d.p[i] = satu8(b.p[i] - a.p[i]); });
            } else {
                run(s, 3 * n, [&] { for (size_t i = 0; i < n; ++i) d.p[i] = satu8(round_even(b.p[i] - a.p[i], sf)); });
            }
            break;
        default: copy_peer(s, 3 * n);
    }
}

// 63 is one short of a power of two and so exercises the handling of a partial tail, which 64 does
// not. At 4 << 20 elements a float array takes 16 MiB.
#define SIZES Arg(63)->Arg(64)->Arg(1024)->Arg(16384)->Arg(4 << 20)
#ifdef QRXS_HAVE_VOLK
// Impl 2 exists in the switches under the same guard. Without VOLK the macro expands to nothing,
// so CASE can use it unconditionally.
#define VOLK_CASE(fn, name) BENCHMARK_CAPTURE(fn, volk, 2)->Name(name "/volk")->SIZES;
#else
#define VOLK_CASE(fn, name)
#endif
// The numbers must match the switch in fn: 0 is the library, 1 the plain loop, 2 VOLK, and 3 falls
// through to the copy.
#define CASE(fn, name)                                                              \
    BENCHMARK_CAPTURE(fn, qrxs, 0)->Name(name "/qrxs")->SIZES;                      \
    BENCHMARK_CAPTURE(fn, loop, 1)->Name(name "/loop")->SIZES;                      \
    VOLK_CASE(fn, name)                                                             \
    BENCHMARK_CAPTURE(fn, memcpy, 3)->Name(name "/memcpy")->SIZES;

CASE(add_32f, "add_32f")
CASE(add_32fc_I, "add_32fc_I")
CASE(addc_32f, "addc_32f")
CASE(addproduct_32f, "addproduct_32f")
CASE(addproductc_32f, "addproductc_32f")

#define CASE_SF(fn, name, sf)                                                       \
    BENCHMARK_CAPTURE(fn, qrxs, 0, sf)->Name(name "/qrxs")->SIZES;                  \
    BENCHMARK_CAPTURE(fn, loop, 1, sf)->Name(name "/loop")->SIZES;                  \
    BENCHMARK_CAPTURE(fn, memcpy, 3, sf)->Name(name "/memcpy")->SIZES;

CASE_SF(add_16s_sfs, "add_16s_sfs0", 0)
CASE_SF(add_16s_sfs, "add_16s_sfs2", 2)
CASE_SF(sub_8u_sfs, "sub_8u_sfs0", 0)
CASE_SF(sub_8u_sfs, "sub_8u_sfs2", 2)

}  // namespace

BENCHMARK_MAIN();
