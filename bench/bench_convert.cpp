// Conversions against VOLK (where it has the kernel), a plain loop compiled with the same
// flags, and memcpy of the destination bytes (the copy bandwidth a streaming kernel can reach).
// Benchmark names are "case/implementation/elements"; bench/run pairs them into a table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qrxs.h"
#ifdef QRXS_HAVE_VOLK
#include <volk/volk.h>
#endif

namespace {

// The caller owns the array and releases it with free. The extra 64 bytes keep the request above
// zero even for n = 0, and a failed allocation aborts, so no caller has to check for null.
template <class T>
T* aligned_array(size_t n) {
    void* p = nullptr;
    if (posix_memalign(&p, 64, n * sizeof(T) + 64) != 0) std::abort();
    return static_cast<T*>(p);
}

// Source and destination of n elements, the source filled with values of the type's range.
template <class S, class D>
struct Buffers {
    size_t n;
    S* src;
    D* dst;
    explicit Buffers(size_t count) : n(count), src(aligned_array<S>(count)), dst(aligned_array<D>(count)) {
        // A linear congruential generator with a fixed start; the unsigned arithmetic wraps modulo
        // 2^32. Every implementation of a conversion therefore gets identical input.
        uint32_t x = 12345;
        for (size_t i = 0; i < n; ++i) {
            x = x * 1664525u + 1013904223u;
            // The shift keeps 15 signed bits, -16384 to 16383, so floating values run from -12288
            // to 12287.25 in steps of 0.75 and include exact halves that test rounding. For
            // unsigned 16-bit sources the mask clears the sign and the lowest exponent bit, so the
            // exponent is never all ones, which would mean infinity or NaN. Other integers take
            // the low bits of x >> 7; 32-bit and wider ones lie between 0 and 2^25 - 1.
            if constexpr (std::is_floating_point_v<S>)
                src[i] = S(int32_t(x) >> 17) * S(0.75);
            else if constexpr (sizeof(S) == 2 && std::is_unsigned_v<S>)  // half patterns of finite values
                src[i] = S((x >> 16) & 0x7bff);
            else
                src[i] = S(x >> 7);
        }
        // Writing the destination once here also makes its pages resident, so the first timed pass
        // does not pay for mapping them.
        std::memset(dst, 0, n * sizeof(D));
    }
    ~Buffers() {
        std::free(src);
        std::free(dst);
    }
};

// S and D must be spelled out at the call, while F is deduced. f receives source, destination and
// element count in that order, which is why library functions of that shape can be passed directly
// and others need a lambda.
template <class S, class D, class F>
void run(benchmark::State& state, F f) {
    Buffers<S, D> b(size_t(state.range(0)));
    for (auto _ : state) {
        f(b.src, b.dst, int(b.n));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

// S only sizes the unused source array; the copy reads from a separate vector of D. That makes it
// move exactly the destination's bytes: for 16s32f, 4 per element, though the source has only 2.
template <class S, class D>
void copy_peer(benchmark::State& state) {
    run<S, D>(state, [](const S*, D* d, int n) {
        static thread_local std::vector<D> from;
        // The vector outlives the call, so it is filled only when a larger n arrives. Later
        // iterations go straight to memcpy.
        if (from.size() < size_t(n)) from.assign(size_t(n), D());
        std::memcpy(d, from.data(), sizeof(D) * size_t(n));
    });
}

// ---- plain loops ----------------------------------------------------------------------------------
__attribute__((noinline)) void loop_16s32f(const int16_t* s, float* d, int n) {
    for (int i = 0; i < n; ++i) d[i] = float(s[i]);
}
__attribute__((noinline)) void loop_32f16s(const float* s, int16_t* d, int n) {
    for (int i = 0; i < n; ++i) {
        float r = s[i];
        // Clamping comes before rounding so that the result of lrint fits in 16 bits; converting
        // first and clamping afterwards would be too late.
        r = r > 32767.0f ? 32767.0f : r < -32768.0f ? -32768.0f : r;
        // lrint follows the current rounding mode, by default nearest with halves to even: 1.5
        // becomes 2 and 4.5 becomes 4. That corresponds to qrxsRndNear in the library call.
        d[i] = int16_t(std::lrint(r));
    }
}
// The target attribute lets the compiler use the hardware half-precision conversions in this
// function whatever the global flags say.
__attribute__((noinline, target("f16c"))) void loop_32f16f(const float* s, uint16_t* d, int n) {
    for (int i = 0; i < n; ++i) {
        const _Float16 h = _Float16(s[i]);
        // The half's bits are copied into the 16-bit slot; a plain assignment would convert the
        // number to an integer instead.
        std::memcpy(d + i, &h, 2);
    }
}
__attribute__((noinline, target("f16c"))) void loop_16f32f(const uint16_t* s, float* d, int n) {
    for (int i = 0; i < n; ++i) {
        _Float16 h;
        std::memcpy(&h, s + i, 2);
        d[i] = float(h);
    }
}
__attribute__((noinline)) void loop_32s64f(const int32_t* s, double* d, int n) {
    for (int i = 0; i < n; ++i) d[i] = double(s[i]);
}

// ---- cases ------------------------------------------------------------------------------------------
void c16s32f_qrxs(benchmark::State& st) { run<int16_t, float>(st, qrxsConvert_16s32f); }
void c16s32f_loop(benchmark::State& st) { run<int16_t, float>(st, loop_16s32f); }
void c32f16s_qrxs(benchmark::State& st) {
    // Scale factor 0 leaves the values unscaled, which is the work loop_32f16s does.
    run<float, int16_t>(st, [](auto s, auto d, int n) { qrxsConvert_32f16s_Sfs(s, d, n, qrxsRndNear, 0); });
}
void c32f16s_loop(benchmark::State& st) { run<float, int16_t>(st, loop_32f16s); }
void c32f16f_qrxs(benchmark::State& st) {
    run<float, uint16_t>(st, [](auto s, auto d, int n) { qrxsConvert_32f16f(s, d, n, qrxsRndNear); });
}
void c32f16f_loop(benchmark::State& st) { run<float, uint16_t>(st, loop_32f16f); }
void c16f32f_qrxs(benchmark::State& st) { run<uint16_t, float>(st, qrxsConvert_16f32f); }
void c16f32f_loop(benchmark::State& st) { run<uint16_t, float>(st, loop_16f32f); }
void c32s64f_qrxs(benchmark::State& st) { run<int32_t, double>(st, qrxsConvert_32s64f); }
void c32s64f_loop(benchmark::State& st) { run<int32_t, double>(st, loop_32s64f); }
#ifdef QRXS_HAVE_VOLK
void c16s32f_volk(benchmark::State& st) {
    // VOLK takes the destination first and a scale factor third; 1.0f keeps the values as they
    // are.
    run<int16_t, float>(st, [](auto s, auto d, int n) { volk_16i_s32f_convert_32f(d, s, 1.0f, unsigned(n)); });
}
void c32f16s_volk(benchmark::State& st) {
    run<float, int16_t>(st, [](auto s, auto d, int n) { volk_32f_s32f_convert_16i(d, s, 1.0f, unsigned(n)); });
}
#endif

// ---- more conversions, at a partial length and a long one ----------------------------------------
__attribute__((noinline)) void loop_8u32f(const uint8_t* s, float* d, int n) {
    for (int i = 0; i < n; ++i) d[i] = float(s[i]);
}
__attribute__((noinline)) void loop_32s32f(const int32_t* s, float* d, int n) {
    // A float holds integers exactly only up to 2^24, and the source reaches almost 2^25, so some
    // values are rounded: 16777217 becomes 16777216.
    for (int i = 0; i < n; ++i) d[i] = float(s[i]);
}
__attribute__((noinline)) void loop_64f32f(const double* s, float* d, int n) {
    for (int i = 0; i < n; ++i) d[i] = float(s[i]);
}
__attribute__((noinline)) void loop_32f64f(const float* s, double* d, int n) {
    for (int i = 0; i < n; ++i) d[i] = double(s[i]);
}
__attribute__((noinline)) void loop_16s32s(const int16_t* s, int32_t* d, int n) {
    for (int i = 0; i < n; ++i) d[i] = s[i];
}
__attribute__((noinline)) void loop_32s16s_sfs(const int32_t* s, int16_t* d, int n) {
    for (int i = 0; i < n; ++i) {
        // Scaling by 2^-3 in double is exact for 32-bit input, so the only rounding is in llrint:
        // 12 gives 1.5 and then 2, 20 gives 2.5 and then 2. The 64-bit intermediate leaves room
        // for the clamp, which turns 1000000 / 8 = 125000 into 32767.
        const int64_t q = std::llrint(std::ldexp(double(s[i]), -3));
        d[i] = int16_t(q > 32767 ? 32767 : q < -32768 ? -32768 : q);
    }
}
__attribute__((noinline)) void loop_64s32s_sfs(const int64_t* s, int32_t* d, int n) {
    for (int i = 0; i < n; ++i) {
        // A double is exact for integers up to 2^53. The source values here stay below 2^25, so
        // the conversion loses nothing.
        const int64_t q = std::llrint(std::ldexp(double(s[i]), -3));
        d[i] = int32_t(q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : q);
    }
}
__attribute__((noinline)) void loop_32f8u(const float* s, uint8_t* d, int n) {
    for (int i = 0; i < n; ++i) {
        float r = s[i];
        // Negative input becomes 0 and anything above 255 becomes 255; the source range of about
        // -12288 to 12287 exercises both ends.
        r = r > 255.0f ? 255.0f : r < 0.0f ? 0.0f : r;
        d[i] = uint8_t(std::lrint(r));
    }
}
__attribute__((noinline)) void loop_64f16s(const double* s, int16_t* d, int n) {
    for (int i = 0; i < n; ++i) {
        double r = s[i];
        r = r > 32767.0 ? 32767.0 : r < -32768.0 ? -32768.0 : r;
        d[i] = int16_t(std::lrint(r));
    }
}

void c8u32f_qrxs(benchmark::State& st) { run<uint8_t, float>(st, qrxsConvert_8u32f); }
void c8u32f_loop(benchmark::State& st) { run<uint8_t, float>(st, loop_8u32f); }
void c32s32f_qrxs(benchmark::State& st) { run<int32_t, float>(st, qrxsConvert_32s32f); }
void c32s32f_loop(benchmark::State& st) { run<int32_t, float>(st, loop_32s32f); }
void c64f32f_qrxs(benchmark::State& st) { run<double, float>(st, qrxsConvert_64f32f); }
void c64f32f_loop(benchmark::State& st) { run<double, float>(st, loop_64f32f); }
void c32f64f_qrxs(benchmark::State& st) { run<float, double>(st, qrxsConvert_32f64f); }
void c32f64f_loop(benchmark::State& st) { run<float, double>(st, loop_32f64f); }
void c16s32s_qrxs(benchmark::State& st) { run<int16_t, int32_t>(st, qrxsConvert_16s32s); }
void c16s32s_loop(benchmark::State& st) { run<int16_t, int32_t>(st, loop_16s32s); }
void c32s16s_qrxs(benchmark::State& st) {
    // The 3 has to match the -3 in loop_32s16s_sfs, or the two rows would measure different
    // conversions.
    run<int32_t, int16_t>(st, [](auto s, auto d, int n) { qrxsConvert_32s16s_Sfs(s, d, n, 3); });
}
void c32s16s_loop(benchmark::State& st) { run<int32_t, int16_t>(st, loop_32s16s_sfs); }
void c64s32s_qrxs(benchmark::State& st) {
    run<int64_t, int32_t>(st, [](auto s, auto d, int n) { qrxsConvert_64s32s_Sfs(s, d, n, qrxsRndNear, 3); });
}
void c64s32s_loop(benchmark::State& st) { run<int64_t, int32_t>(st, loop_64s32s_sfs); }
void c32f8u_qrxs(benchmark::State& st) {
    run<float, uint8_t>(st, [](auto s, auto d, int n) { qrxsConvert_32f8u_Sfs(s, d, n, qrxsRndNear, 0); });
}
void c32f8u_loop(benchmark::State& st) { run<float, uint8_t>(st, loop_32f8u); }
void c64f16s_qrxs(benchmark::State& st) {
    run<double, int16_t>(st, [](auto s, auto d, int n) { qrxsConvert_64f16s_Sfs(s, d, n, qrxsRndNear, 0); });
}
void c64f16s_loop(benchmark::State& st) { run<double, int16_t>(st, loop_64f16s); }

#define SIZES Arg(64)->Arg(1024)->Arg(16384)->Arg(4 << 20)
BENCHMARK(c16s32f_qrxs)->Name("16s32f/qrxs")->SIZES;
BENCHMARK(c16s32f_loop)->Name("16s32f/loop")->SIZES;
// The template arguments repeat those of the rows above, so the copy writes as many bytes as the
// conversion does.
BENCHMARK(copy_peer<int16_t, float>)->Name("16s32f/memcpy")->SIZES;
BENCHMARK(c32f16s_qrxs)->Name("32f16s_Sfs/qrxs")->SIZES;
BENCHMARK(c32f16s_loop)->Name("32f16s_Sfs/loop")->SIZES;
BENCHMARK(copy_peer<float, int16_t>)->Name("32f16s_Sfs/memcpy")->SIZES;
BENCHMARK(c32f16f_qrxs)->Name("32f16f/qrxs")->SIZES;
BENCHMARK(c32f16f_loop)->Name("32f16f/loop")->SIZES;
BENCHMARK(copy_peer<float, uint16_t>)->Name("32f16f/memcpy")->SIZES;
BENCHMARK(c16f32f_qrxs)->Name("16f32f/qrxs")->SIZES;
BENCHMARK(c16f32f_loop)->Name("16f32f/loop")->SIZES;
BENCHMARK(copy_peer<uint16_t, float>)->Name("16f32f/memcpy")->SIZES;
BENCHMARK(c32s64f_qrxs)->Name("32s64f/qrxs")->SIZES;
BENCHMARK(c32s64f_loop)->Name("32s64f/loop")->SIZES;
BENCHMARK(copy_peer<int32_t, double>)->Name("32s64f/memcpy")->SIZES;
#ifdef QRXS_HAVE_VOLK
BENCHMARK(c16s32f_volk)->Name("16s32f/volk")->SIZES;
BENCHMARK(c32f16s_volk)->Name("32f16s_Sfs/volk")->SIZES;
#endif

// Packed three-byte results, the destination being 3n bytes.
struct Bytes3 {
    // A byte array has no padding and an alignment of 1, so n of these are 3n consecutive bytes
    // and d + i steps by three.
    uint8_t b[3];
};
// Stores the low 24 bits, least significant byte first: -2 becomes FE FF FF. The callers clamp
// beforehand, since the top byte is simply dropped.
void store3(Bytes3* d, int32_t v) {
    d->b[0] = uint8_t(v), d->b[1] = uint8_t(v >> 8), d->b[2] = uint8_t(v >> 16);
}
__attribute__((noinline)) void loop_32f24s(const float* s, Bytes3* d, int n) {
    for (int i = 0; i < n; ++i) {
        // The limits are those of a signed 24-bit integer, and both are exactly representable as
        // float, so the comparison itself adds no rounding.
        const float r = s[i] > 8388607.0f ? 8388607.0f : s[i] < -8388608.0f ? -8388608.0f : s[i];
        store3(d + i, int32_t(std::lrint(r)));
    }
}
__attribute__((noinline)) void loop_32s24s(const int32_t* s, Bytes3* d, int n) {
    for (int i = 0; i < n; ++i) {
        // Divides by 4 with halves rounded upward: 6 gives 8 >> 2 = 2 and 10 gives 12 >> 2 = 3.
        // The largest source value, 33554431, gives 8388608 and is clamped to 8388607.
        const int32_t r = (s[i] + 2) >> 2;
        store3(d + i, r > 8388607 ? 8388607 : r < -8388608 ? -8388608 : r);
    }
}
__attribute__((noinline)) void loop_32u24u(const uint32_t* s, Bytes3* d, int n) {
    for (int i = 0; i < n; ++i) {
        // Adds the highest bit shifted out, which rounds halves up: 6 gives 1 + 1 = 2, 5 gives 1 +
        // 0 = 1. Adding 2 before the shift could wrap for values near 2^32; this form cannot.
        const uint32_t r = (s[i] >> 2) + ((s[i] >> 1) & 1);
        store3(d + i, int32_t(r > 16777215u ? 16777215u : r));
    }
}
void c32f24s_qrxs(benchmark::State& st) {
    // d->b is the address of the first output byte, while n still counts elements and not bytes.
    run<float, Bytes3>(st, [](auto s, auto d, int n) { qrxsConvert_32f24s_Sfs(s, d->b, n, 0); });
}
void c32f24s_loop(benchmark::State& st) { run<float, Bytes3>(st, loop_32f24s); }
void c32s24s_qrxs(benchmark::State& st) {
    run<int32_t, Bytes3>(st, [](auto s, auto d, int n) { qrxsConvert_32s24s_Sfs(s, d->b, n, 2); });
}
void c32s24s_loop(benchmark::State& st) { run<int32_t, Bytes3>(st, loop_32s24s); }
void c32u24u_qrxs(benchmark::State& st) {
    run<uint32_t, Bytes3>(st, [](auto s, auto d, int n) { qrxsConvert_32u24u_Sfs(s, d->b, n, 2); });
}
void c32u24u_loop(benchmark::State& st) { run<uint32_t, Bytes3>(st, loop_32u24u); }

// Half precision from and to 16-bit integers.
__attribute__((noinline, target("f16c"))) void loop_16s16f(const int16_t* s, uint16_t* d, int n) {
    for (int i = 0; i < n; ++i) {
        // The step through float is exact for 16-bit integers, so rounding happens once, on the
        // way to half precision: 2049 lies midway between 2048 and 2050 and becomes 2048.
        const _Float16 h = _Float16(float(s[i]));
        std::memcpy(d + i, &h, 2);
    }
}
__attribute__((noinline, target("f16c"))) void loop_16f16s(const uint16_t* s, int16_t* d, int n) {
    for (int i = 0; i < n; ++i) {
        _Float16 h;
        std::memcpy(&h, s + i, 2);
        d[i] = int16_t(std::lrint(float(h)));
    }
}
void c16s16f_qrxs(benchmark::State& st) {
    run<int16_t, uint16_t>(st, [](auto s, auto d, int n) { qrxsConvert_16s16f(s, d, n, qrxsRndNear); });
}
void c16s16f_loop(benchmark::State& st) { run<int16_t, uint16_t>(st, loop_16s16f); }
void c16f16s_qrxs(benchmark::State& st) {
    run<uint16_t, int16_t>(st, [](auto s, auto d, int n) { qrxsConvert_16f16s_Sfs(s, d, n, qrxsRndNear, 0); });
}
void c16f16s_loop(benchmark::State& st) { run<uint16_t, int16_t>(st, loop_16f16s); }
// A scale factor below -14: the exact integer rule.
void c16f16sx_qrxs(benchmark::State& st) {
    run<uint16_t, int16_t>(st, [](auto s, auto d, int n) { qrxsConvert_16f16s_Sfs(s, d, n, qrxsRndNear, -20); });
}
__attribute__((noinline, target("f16c"))) void loop_16f16sx(const uint16_t* s, int16_t* d, int n) {
    for (int i = 0; i < n; ++i) {
        _Float16 h;
        std::memcpy(&h, s + i, 2);
        // A scale factor of -20 multiplies by 2^20. The largest half, 65504, stays finite in float
        // after that. An input of 1.0 becomes 1048576, which the next line clamps to 32767 before
        // lrint sees it.
        const float v = std::ldexp(float(h), 20);
        d[i] = int16_t(std::lrint(v > 32767.0f ? 32767.0f : v < -32768.0f ? -32768.0f : v));
    }
}
void c16f16sx_loop(benchmark::State& st) { run<uint16_t, int16_t>(st, loop_16f16sx); }

// 63 leaves a partial tail, while 16384 is long enough for the main loop to dominate.
#define SHORT_LONG Arg(63)->Arg(16384)
// The tag is pasted into the function names, so each one needs both a _qrxs and a _loop function
// with that spelling; name is free text for the report.
#define QRXS_CASE(tag, name) \
    BENCHMARK(c##tag##_qrxs)->Name(name "/qrxs")->SHORT_LONG; \
    BENCHMARK(c##tag##_loop)->Name(name "/loop")->SHORT_LONG;
QRXS_CASE(16s32f, "16s32f")
QRXS_CASE(8u32f, "8u32f")
QRXS_CASE(32s32f, "32s32f")
QRXS_CASE(64f32f, "64f32f")
QRXS_CASE(32f64f, "32f64f")
QRXS_CASE(16s32s, "16s32s")
QRXS_CASE(32s16s, "32s16s_Sfs")
QRXS_CASE(64s32s, "64s32s_Sfs")
QRXS_CASE(32f8u, "32f8u_Sfs")
QRXS_CASE(64f16s, "64f16s_Sfs")
QRXS_CASE(32f24s, "32f24s_Sfs")
QRXS_CASE(32s24s, "32s24s_Sfs")
QRXS_CASE(32u24u, "32u24u_Sfs")
QRXS_CASE(16s16f, "16s16f")
QRXS_CASE(16f16s, "16f16s_Sfs")
QRXS_CASE(16f16sx, "16f16s_Sfs_m20")
BENCHMARK(c32f16f_qrxs)->Name("32f16f/qrxs")->Arg(63);
// Only the partial length is added here, because SIZES has already registered 16384 for this pair.
BENCHMARK(c16f32f_qrxs)->Name("16f32f/qrxs")->Arg(63);
#undef QRXS_CASE

}  // namespace

BENCHMARK_MAIN();
