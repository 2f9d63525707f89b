// Reversal, byte swapping and bitwise AND: qrxsFlip_32f, qrxsSwapBytes_32u(_I) and qrxsAnd_8u
// against VOLK (where it has the operation), plain loops compiled with the same flags, and
// memcpy of the same data as the copy-bandwidth yardstick. Throughput is in elements per second.
// Benchmark names are "case/implementation/elements"; bench/run pairs them into a table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "qrxs.h"

#ifdef QRXS_HAVE_VOLK
#include <volk/volk.h>
// VOLK's AVX2 kernel of the 32-bit AND, compiled here from its header, to compare at the
// instruction set this library is built for (VOLK's dispatcher picks AVX-512 where it can).
#define LV_HAVE_AVX2 1
#include <volk/volk_32i_x2_and_32i.h>
#endif

namespace {

// Aligned source and destination buffers of n elements, filled with a pattern.
template <class T>
struct Buffers {
    // In the body n means the parameter, which equals the member. Byte counts are cast to int for
    // qrxsMalloc_8u, so n * sizeof(T) has to stay below 2^31; the largest size registered here, 4
    // << 20 elements of 4 bytes, needs 16 MiB.
    explicit Buffers(std::size_t n) : n(n) {
        a = reinterpret_cast<T*>(qrxsMalloc_8u(int(n * sizeof(T))));
        b = reinterpret_cast<T*>(qrxsMalloc_8u(int(n * sizeof(T))));
        c = reinterpret_cast<T*>(qrxsMalloc_8u(int(n * sizeof(T))));
        // The fill works on bytes, so it is the same for every T. Both multipliers are odd, so
        // each pattern passes through all 256 byte values before it repeats.
        for (std::size_t i = 0; i < n * sizeof(T); ++i) {
            reinterpret_cast<unsigned char*>(a)[i] = static_cast<unsigned char>(i * 7 + 1);
            reinterpret_cast<unsigned char*>(b)[i] = static_cast<unsigned char>(i * 13 + 5);
        }
        // c is the destination, but the in-place benchmarks also read it, and so they start from
        // zeros. The cast to void* lets memset accept class types such as qrxs64fc without a
        // compiler warning.
        std::memset(static_cast<void*>(c), 0, n * sizeof(T));
    }
    // The arrays come from qrxsMalloc_8u and therefore go back through qrxsFree, not free.
    ~Buffers() {
        qrxsFree(a);
        qrxsFree(b);
        qrxsFree(c);
    }
    std::size_t n;
    T* a;
    T* b;
    T* c;
};

// n is the number of elements handled per iteration, whatever their width, so rates compare
// directly only between benchmarks of the same element type.
void finish(benchmark::State& state, std::size_t n) {
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(n));
}

// ---- Flip_32f ----

void flip_qrxs(benchmark::State& state) {
    // Allocation and filling happen before the timed loop. The source a is not written inside it,
    // so each pass does the same work.
    Buffers<float> buf(std::size_t(state.range(0)));
    for (auto _ : state) {
        qrxsFlip_32f(buf.a, buf.c, int(buf.n));
        benchmark::ClobberMemory();
    }
    finish(state, buf.n);
}

// The pointers and the length are copied to locals, so the inner loop works on those and not on
// the members of buf. With n = 64, d[0] takes s[63] and d[63] takes s[0].
void flip_loop(benchmark::State& state) {
    Buffers<float> buf(std::size_t(state.range(0)));
    for (auto _ : state) {
        const float* s = buf.a;
        float* d = buf.c;
        const std::size_t n = buf.n;
        for (std::size_t i = 0; i < n; ++i) d[i] = s[n - 1 - i];
        benchmark::ClobberMemory();
    }
    finish(state, buf.n);
}

// ---- SwapBytes_32u ----

void swap_qrxs(benchmark::State& state) {
    Buffers<std::uint32_t> buf(std::size_t(state.range(0)));
    for (auto _ : state) {
        qrxsSwapBytes_32u(buf.a, buf.c, int(buf.n));
        benchmark::ClobberMemory();
    }
    finish(state, buf.n);
}

void swap_loop(benchmark::State& state) {
    Buffers<std::uint32_t> buf(std::size_t(state.range(0)));
    for (auto _ : state) {
        const std::uint32_t* s = buf.a;
        std::uint32_t* d = buf.c;
        // The first four source bytes are 01 08 0F 16 in hex, read on a little-endian machine as
        // 0x160F0801; the swap stores 0x01080F16.
        for (std::size_t i = 0; i < buf.n; ++i) d[i] = __builtin_bswap32(s[i]);
        benchmark::ClobberMemory();
    }
    finish(state, buf.n);
}

void swap_inplace_qrxs(benchmark::State& state) {
    Buffers<std::uint32_t> buf(std::size_t(state.range(0)));
    for (auto _ : state) {
        // Source and destination are both c, so a second pass undoes the first. The zeros set by
        // Buffers stay zeros; the work per element does not depend on the value.
        qrxsSwapBytes_32u_I(buf.c, int(buf.n));
        benchmark::ClobberMemory();
    }
    finish(state, buf.n);
}

void swap_inplace_loop(benchmark::State& state) {
    Buffers<std::uint32_t> buf(std::size_t(state.range(0)));
    for (auto _ : state) {
        std::uint32_t* d = buf.c;
        for (std::size_t i = 0; i < buf.n; ++i) d[i] = __builtin_bswap32(d[i]);
        benchmark::ClobberMemory();
    }
    finish(state, buf.n);
}

#ifdef QRXS_HAVE_VOLK
void swap_inplace_volk(benchmark::State& state) {
    Buffers<std::uint32_t> buf(std::size_t(state.range(0)));
    for (auto _ : state) {
        // This VOLK kernel swaps in place, so it is registered beside the in-place variants and
        // not the two-buffer ones.
        volk_32u_byteswap(buf.c, unsigned(buf.n));
        benchmark::ClobberMemory();
    }
    finish(state, buf.n);
}
#endif

// ---- And_8u ----

void and_qrxs(benchmark::State& state) {
    Buffers<std::uint8_t> buf(std::size_t(state.range(0)));
    for (auto _ : state) {
        qrxsAnd_8u(buf.a, buf.b, buf.c, int(buf.n));
        benchmark::ClobberMemory();
    }
    finish(state, buf.n);
}

void and_loop(benchmark::State& state) {
    Buffers<std::uint8_t> buf(std::size_t(state.range(0)));
    for (auto _ : state) {
        const std::uint8_t* a = buf.a;
        const std::uint8_t* b = buf.b;
        std::uint8_t* c = buf.c;
        // The operands are promoted to int, hence the cast back to a byte. The first elements are
        // 1 & 5 = 1 and 8 & 18 = 0.
        for (std::size_t i = 0; i < buf.n; ++i) c[i] = std::uint8_t(a[i] & b[i]);
        benchmark::ClobberMemory();
    }
    finish(state, buf.n);
}

#ifdef QRXS_HAVE_VOLK
// VOLK has no byte-wide AND; its 32-bit AND over the same bytes does the same work.
void and_volk(benchmark::State& state) {
    // n counts bytes here, and finish is given bytes too, so the rate lines up with and_qrxs and
    // and_loop although VOLK is told n / 4 words. A length of 64 becomes 16 words; a remainder
    // below four bytes would be left out, so the registered sizes must be multiples of 4.
    Buffers<std::uint8_t> buf(std::size_t(state.range(0)));
    for (auto _ : state) {
        volk_32i_x2_and_32i(reinterpret_cast<int32_t*>(buf.c),
                            reinterpret_cast<const int32_t*>(buf.a),
                            reinterpret_cast<const int32_t*>(buf.b), unsigned(buf.n / 4));
        benchmark::ClobberMemory();
    }
    finish(state, buf.n);
}

// Called out of line, as a library function would be.
__attribute__((noinline)) void volk_and_avx2(int32_t* c, const int32_t* a, const int32_t* b,
                                             unsigned n) {
    // The _a_ kernels of VOLK require aligned pointers. The caller below passes arrays from
    // Buffers; unaligned ones could fault.
    volk_32i_x2_and_32i_a_avx2(c, a, b, n);
}

// Same work as and_volk, but it goes straight to the AVX2 kernel instead of through the
// dispatcher, so the two results show what the wider instruction set contributes.
void and_volk_avx2(benchmark::State& state) {
    Buffers<std::uint8_t> buf(std::size_t(state.range(0)));
    for (auto _ : state) {
        volk_and_avx2(reinterpret_cast<int32_t*>(buf.c), reinterpret_cast<const int32_t*>(buf.a),
                      reinterpret_cast<const int32_t*>(buf.b), unsigned(buf.n / 4));
        benchmark::ClobberMemory();
    }
    finish(state, buf.n);
}
#endif

// ---- the copy-bandwidth yardstick ----

template <class T>
void copy_memcpy(benchmark::State& state) {
    // T sets how many bytes one element stands for, so that the copy's element rate can be read
    // against an operation on the same type.
    Buffers<T> buf(std::size_t(state.range(0)));
    for (auto _ : state) {
        std::memcpy(static_cast<void*>(buf.c), buf.a, buf.n * sizeof(T));
        benchmark::ClobberMemory();
    }
    finish(state, buf.n);
}

// ---- shifts, constants, NOT, 16-bit byte swap and NaN replacement, at a partial length and a
// long one, against plain loops ----

#define QRXS_TABLE_CASE(name, T, qrxs_expr, loop_expr)                                       \
    void name##_qrxs(benchmark::State& state) {                                               \
        Buffers<T> buf(std::size_t(state.range(0)));                                          \
        for (auto _ : state) {                                                                \
            const T* a = buf.a;                                                               \
            const T* b = buf.b;                                                               \
            T* c = buf.c;                                                                     \
            const int n = int(buf.n);                                                         \
            (void)a, (void)b;                                                                 \
            qrxs_expr;                                                                        \
            benchmark::ClobberMemory();                                                       \
        }                                                                                     \
        finish(state, buf.n);                                                                 \
    }                                                                                         \
    void name##_loop(benchmark::State& state) {                                               \
        Buffers<T> buf(std::size_t(state.range(0)));                                          \
        for (auto _ : state) {                                                                \
            const T* a = buf.a;                                                               \
            const T* b = buf.b;                                                               \
            T* c = buf.c;                                                                     \
            const int n = int(buf.n);                                                         \
            (void)a, (void)b;                                                                 \
            for (int i = 0; i < n; ++i) { loop_expr; }                                        \
            benchmark::ClobberMemory();                                                       \
        }                                                                                     \
        finish(state, buf.n);                                                                 \
    }                                                                                         \
    BENCHMARK(name##_qrxs)->Name(#name "/qrxs")->Arg(63)->Arg(16384);                         \
    BENCHMARK(name##_loop)->Name(#name "/loop")->Arg(63)->Arg(16384);


// All four lengths are multiples of 4, which and_volk and and_volk_avx2 rely on for their division
// into 32-bit words.
#define SIZES Arg(64)->Arg(1 << 10)->Arg(16 << 10)->Arg(4 << 20)
// The text before the slash groups the rows that are compared with each other, and the text after
// it names the implementation. A new variant has to repeat the group name exactly to appear beside
// its peers.
BENCHMARK(flip_qrxs)->Name("Flip_32f/qrxs")->SIZES;
BENCHMARK(flip_loop)->Name("Flip_32f/loop")->SIZES;
// Instantiated for float because a flip reads and writes 4 bytes per element; another width would
// make the yardstick move a different amount of data.
BENCHMARK(copy_memcpy<float>)->Name("Flip_32f/memcpy")->SIZES;
BENCHMARK(swap_qrxs)->Name("SwapBytes_32u/qrxs")->SIZES;
BENCHMARK(swap_loop)->Name("SwapBytes_32u/loop")->SIZES;
BENCHMARK(copy_memcpy<std::uint32_t>)->Name("SwapBytes_32u/memcpy")->SIZES;
BENCHMARK(swap_inplace_qrxs)->Name("SwapBytes_32u_I/qrxs")->SIZES;
BENCHMARK(swap_inplace_loop)->Name("SwapBytes_32u_I/loop")->SIZES;
#ifdef QRXS_HAVE_VOLK
BENCHMARK(swap_inplace_volk)->Name("SwapBytes_32u_I/volk")->SIZES;
#endif
BENCHMARK(and_qrxs)->Name("And_8u/qrxs")->SIZES;
BENCHMARK(and_loop)->Name("And_8u/loop")->SIZES;
#ifdef QRXS_HAVE_VOLK
BENCHMARK(and_volk)->Name("And_8u/volk")->SIZES;
BENCHMARK(and_volk_avx2)->Name("And_8u/volk_avx2")->SIZES;
#endif
BENCHMARK(copy_memcpy<std::uint8_t>)->Name("And_8u/memcpy")->SIZES;

// The two expressions are pasted into bodies that define a, b, c and n, and i for the loop. Commas
// are fine inside parentheses, but one at the top level would split the macro argument. The
// in-place flips swap while i < n / 2: with n = 63 that is 31 swaps, and the middle element at
// index 31 stays where it is.
QRXS_TABLE_CASE(And_8u_short, std::uint8_t, qrxsAnd_8u(a, b, c, n), c[i] = std::uint8_t(a[i] & b[i]))
QRXS_TABLE_CASE(Xor_32u, std::uint32_t, qrxsXor_32u(a, b, c, n), c[i] = a[i] ^ b[i])
QRXS_TABLE_CASE(OrC_16u, std::uint16_t, qrxsOrC_16u(a, 0x1234, c, n), c[i] = std::uint16_t(a[i] | 0x1234))
QRXS_TABLE_CASE(Not_8u, std::uint8_t, qrxsNot_8u(a, c, n), c[i] = std::uint8_t(~a[i]))
QRXS_TABLE_CASE(LShiftC_16u, std::uint16_t, qrxsLShiftC_16u(a, 3, c, n), c[i] = std::uint16_t(a[i] << 3))
QRXS_TABLE_CASE(RShiftC_8u, std::uint8_t, qrxsRShiftC_8u(a, 3, c, n), c[i] = std::uint8_t(a[i] >> 3))
QRXS_TABLE_CASE(RShiftC_32s, std::int32_t, qrxsRShiftC_32s(a, 3, c, n), c[i] = a[i] >> 3)
QRXS_TABLE_CASE(SwapBytes_16u, std::uint16_t, qrxsSwapBytes_16u(a, c, n), c[i] = __builtin_bswap16(a[i]))
QRXS_TABLE_CASE(SwapBytes_64u, std::uint64_t, qrxsSwapBytes_64u(a, c, n), c[i] = __builtin_bswap64(a[i]))
QRXS_TABLE_CASE(ReplaceNAN_32f, float, qrxsReplaceNAN_32f_I(c, n, 0.0f), if (c[i] != c[i]) c[i] = 0.0f)
QRXS_TABLE_CASE(ReplaceNAN_64f, double, qrxsReplaceNAN_64f_I(c, n, 0.0), if (c[i] != c[i]) c[i] = 0.0)
QRXS_TABLE_CASE(Flip_8u, std::uint8_t, qrxsFlip_8u(a, c, n), c[i] = a[n - 1 - i])
QRXS_TABLE_CASE(Flip_16u, std::uint16_t, qrxsFlip_16u(a, c, n), c[i] = a[n - 1 - i])
QRXS_TABLE_CASE(Flip_64fc, qrxs64fc, qrxsFlip_64fc(a, c, n), c[i] = a[n - 1 - i])
QRXS_TABLE_CASE(Flip_8u_I, std::uint8_t, qrxsFlip_8u_I(c, n),
                if (i < n / 2) { const auto t = c[i]; c[i] = c[n - 1 - i]; c[n - 1 - i] = t; })
QRXS_TABLE_CASE(Flip_32f_I, float, qrxsFlip_32f_I(c, n),
                if (i < n / 2) { const auto t = c[i]; c[i] = c[n - 1 - i]; c[n - 1 - i] = t; })
#undef QRXS_TABLE_CASE

}  // namespace

BENCHMARK_MAIN();
