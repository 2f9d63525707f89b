// Complex parts, conjugates, magnitudes, power spectra and phases against VOLK, with the copy
// bandwidth (memcpy moving as many bytes, read plus written, as the operation does).
// Names: "case/implementation/elements"; throughput in bytes read plus written per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "qrxs.h"

#ifdef QRXS_HAVE_VOLK
#include <volk/volk.h>
#endif

namespace {

// 64-byte aligned vectors of small nonzero values.
struct Vec {
    float* p;
    explicit Vec(size_t floats, int seed) {
        // std::aligned_alloc takes a size that is a multiple of the alignment, so the byte count
        // is rounded up: 65 floats are 260 bytes and get 320.
        p = static_cast<float*>(std::aligned_alloc(64, ((floats * 4 + 63) / 64) * 64));
        // The integer runs over -50..50 and repeats after 101 elements. In eighths that is
        // -6.25..6.25, and the added sixteenth keeps every value off zero: with seed 1 the first
        // one is -49 / 8 + 0.0625 = -6.0625.
        for (size_t i = 0; i < floats; ++i) p[i] = float(int((i * 7 + seed) % 101) - 50) / 8.0f + 0.0625f;
    }
    // The destructor owns the block, so a Vec must not be copied: both copies would free the same
    // pointer.
    ~Vec() { std::free(p); }
};

template <class F>
void run(benchmark::State& state, size_t bytes_moved, F f) {
    for (auto _ : state) {
        f();
        // Makes the compiler assume that the written memory is read, so the stores of f cannot be
        // dropped as dead.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes_moved));
}

// traffic counts a byte once when read and once when written, so memcpy gets half of it: 12 * 64 =
// 768 bytes become a copy of 384. The extra float per vector covers what half / 4 rounds off.
void copy_peer(benchmark::State& state, size_t traffic) {
    const size_t half = traffic / 2;
    Vec a(half / 4 + 1, 1), b(half / 4 + 1, 2);
    run(state, traffic, [&] { std::memcpy(b.p, a.p, half); });
}

#ifdef QRXS_HAVE_VOLK
lv_32fc_t* vc(float* p) { return reinterpret_cast<lv_32fc_t*>(p); }
#endif
qrxs32fc* qc(float* p) { return reinterpret_cast<qrxs32fc*>(p); }

// Each case: impl 0 ours, 2 VOLK, 3 the copy of as many bytes.
void magnitude_32fc(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec a(2 * n, 1), d(n, 2);
    switch (impl) {
        // One element reads 8 bytes and writes 4, hence 12 * n.
        case 0: run(s, 12 * n, [&] { qrxsMagnitude_32fc(qc(a.p), d.p, int(n)); }); break;
#ifdef QRXS_HAVE_VOLK
        case 2: run(s, 12 * n, [&] { volk_32fc_magnitude_32f(d.p, vc(a.p), unsigned(n)); }); break;
#endif
        default: copy_peer(s, 12 * n);
    }
}

void power_spectr_32fc(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec a(2 * n, 1), d(n, 2);
    switch (impl) {
        case 0: run(s, 12 * n, [&] { qrxsPowerSpectr_32fc(qc(a.p), d.p, int(n)); }); break;
#ifdef QRXS_HAVE_VOLK
        case 2: run(s, 12 * n, [&] { volk_32fc_magnitude_squared_32f(d.p, vc(a.p), unsigned(n)); }); break;
#endif
        default: copy_peer(s, 12 * n);
    }
}

void phase_32fc(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec a(2 * n, 1), d(n, 2);
    switch (impl) {
        case 0: run(s, 12 * n, [&] { qrxsPhase_32fc(qc(a.p), d.p, int(n)); }); break;
#ifdef QRXS_HAVE_VOLK
        // VOLK divides the angle by this factor; 1.0f leaves it in radians.
        case 2: run(s, 12 * n, [&] { volk_32fc_s32f_atan2_32f(d.p, vc(a.p), 1.0f, unsigned(n)); }); break;
#endif
        default: copy_peer(s, 12 * n);
    }
}

void conj_32fc(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec a(2 * n, 1), d(2 * n, 2);
    switch (impl) {
        // Complex in and complex out: 8 bytes read and 8 written per element.
        case 0: run(s, 16 * n, [&] { qrxsConj_32fc(qc(a.p), qc(d.p), int(n)); }); break;
#ifdef QRXS_HAVE_VOLK
        case 2: run(s, 16 * n, [&] { volk_32fc_conjugate_32fc(vc(d.p), vc(a.p), unsigned(n)); }); break;
#endif
        default: copy_peer(s, 16 * n);
    }
}

void cplx_to_real_32fc(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec a(2 * n, 1), re(n, 2), im(n, 3);
    switch (impl) {
        case 0: run(s, 16 * n, [&] { qrxsCplxToReal_32fc(qc(a.p), re.p, im.p, int(n)); }); break;
#ifdef QRXS_HAVE_VOLK
        case 2: run(s, 16 * n, [&] { volk_32fc_deinterleave_32f_x2(re.p, im.p, vc(a.p), unsigned(n)); }); break;
#endif
        default: copy_peer(s, 16 * n);
    }
}

// VOLK has no interleave of two float vectors into a complex one; the copy is the peer.
void real_to_cplx_32f(benchmark::State& s, int impl) {
    const size_t n = size_t(s.range(0));
    Vec re(n, 1), im(n, 2), d(2 * n, 3);
    switch (impl) {
        case 0: run(s, 16 * n, [&] { qrxsRealToCplx_32f(re.p, im.p, qc(d.p), int(n)); }); break;
        default: copy_peer(s, 16 * n);
    }
}

// Has no leading arrow because the macros below write one before it. The largest size is 4194304
// elements.
#define SIZES Arg(64)->Arg(1024)->Arg(16384)->Arg(4 << 20)
#ifdef QRXS_HAVE_VOLK
#define VOLK_CASE(fn, name) BENCHMARK_CAPTURE(fn, volk, 2)->Name(name "/volk")->SIZES;
#else
// Expands to nothing, so CASE can use it in either build.
#define VOLK_CASE(fn, name)
#endif
#define CASE(fn, name)                                                              \
    BENCHMARK_CAPTURE(fn, qrxs, 0)->Name(name "/qrxs")->SIZES;                      \
    VOLK_CASE(fn, name)                                                             \
    BENCHMARK_CAPTURE(fn, memcpy, 3)->Name(name "/memcpy")->SIZES;

CASE(magnitude_32fc, "magnitude_32fc")
CASE(power_spectr_32fc, "power_spectr_32fc")
CASE(phase_32fc, "phase_32fc")
CASE(conj_32fc, "conj_32fc")
CASE(cplx_to_real_32fc, "cplx_to_real_32fc")
BENCHMARK_CAPTURE(real_to_cplx_32f, qrxs, 0)->Name("real_to_cplx_32f/qrxs")->SIZES;
// real_to_cplx_32f does not go through CASE: with VOLK present that would register impl 2, which
// falls to the default branch here and would report the copy under the volk name.
BENCHMARK_CAPTURE(real_to_cplx_32f, memcpy, 3)->Name("real_to_cplx_32f/memcpy")->SIZES;

}  // namespace

BENCHMARK_MAIN();
