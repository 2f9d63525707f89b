// Copy, Move, Set and Zero of 8-, 32- and 128-bit elements against glibc memcpy, memmove and
// memset and std::fill, from 64 bytes to 256 MiB, with a 4096-byte aligned destination and one
// off by an element (8 bytes for the 128-bit elements). Moves shift a vector 64 bytes down
// (forward: source above destination) and, for bytes, 64 bytes up (backward).
// Benchmark names are "case/implementation/bytes"; bench/run pairs them into a table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "qrxs.h"

namespace {

// 2^28 bytes. Even for one-byte elements the count fits the int length that the qrxs calls take.
constexpr std::size_t kMaxBytes = std::size_t(256) << 20;
// Room for the offsets added to the buffer starts. The furthest reach is a forward move: 8 bytes
// of misalignment, 64 for the base and 64 for the source, so 136 bytes past the largest size. A
// multiple of 4096 also keeps the allocation size a multiple of its alignment.
constexpr std::size_t kSlack = 4096;

// Two page-aligned buffers for the whole run, touched once so that no page faults are timed.
struct Buffers {
    // Source of the copies. The other buffer is the destination of every case and also holds the
    // source of the moves, which need overlapping ranges.
    unsigned char* a;
    unsigned char* b;
    Buffers() {
        a = static_cast<unsigned char*>(std::aligned_alloc(4096, kMaxBytes + kSlack));
        b = static_cast<unsigned char*>(std::aligned_alloc(4096, kMaxBytes + kSlack));
        if (!a || !b) std::abort();
        // Writing, and not just reading, makes the system back each page with memory of its own
        // before anything is timed.
        std::memset(a, 1, kMaxBytes + kSlack);
        std::memset(b, 2, kMaxBytes + kSlack);
    }
};
// Built on the first call and reused by all cases. The buffers are not freed before the process
// ends.
Buffers& buffers() {
    static Buffers b;
    return b;
}

enum class Impl { Qrxs, Peer };

// Gives 1 byte for 8-bit, 4 for 32-bit and 8 for 128-bit elements. The last is half an element,
// which breaks 16-byte alignment but still suits the doubles inside.
std::size_t misalignment(std::size_t width, bool misaligned) {
    return misaligned ? (width == 16 ? 8 : width) : 0;
}

// Left undefined on purpose of type checking: a width without a specialisation below fails to
// compile instead of running something unintended.
template <class T>
struct Ops;

template <>
struct Ops<qrxs8u> {
    static qrxsStatus copy(const qrxs8u* s, qrxs8u* d, int n) { return qrxsCopy_8u(s, d, n); }
    static qrxsStatus move(const qrxs8u* s, qrxs8u* d, int n) { return qrxsMove_8u(s, d, n); }
    static qrxsStatus set(qrxs8u* d, int n) { return qrxsSet_8u(0x5a, d, n); }
    static qrxsStatus zero(qrxs8u* d, int n) { return qrxsZero_8u(d, n); }
    // Stores the same byte as set() above, so both sides of the comparison do identical work.
    static void fill(qrxs8u* d, std::size_t n) { std::memset(d, 0x5a, n); }
};
template <>
struct Ops<qrxs32f> {
    static qrxsStatus copy(const qrxs32f* s, qrxs32f* d, int n) { return qrxsCopy_32f(s, d, n); }
    static qrxsStatus move(const qrxs32f* s, qrxs32f* d, int n) { return qrxsMove_32f(s, d, n); }
    static qrxsStatus set(qrxs32f* d, int n) { return qrxsSet_32f(1.5f, d, n); }
    static qrxsStatus zero(qrxs32f* d, int n) { return qrxsZero_32f(d, n); }
    // The bytes of 1.5f differ from one another, so memset cannot write this pattern and std::fill
    // is the peer.
    static void fill(qrxs32f* d, std::size_t n) { std::fill(d, d + n, 1.5f); }
};
template <>
struct Ops<qrxs64fc> {
    static qrxsStatus copy(const qrxs64fc* s, qrxs64fc* d, int n) { return qrxsCopy_64fc(s, d, n); }
    static qrxsStatus move(const qrxs64fc* s, qrxs64fc* d, int n) { return qrxsMove_64fc(s, d, n); }
    static qrxsStatus set(qrxs64fc* d, int n) { return qrxsSet_64fc(qrxs64fc{1.5, -2.5}, d, n); }
    static qrxsStatus zero(qrxs64fc* d, int n) { return qrxsZero_64fc(d, n); }
    static void fill(qrxs64fc* d, std::size_t n) { std::fill(d, d + n, qrxs64fc{1.5, -2.5}); }
};

template <class T>
void copy(benchmark::State& state, Impl impl, bool misaligned) {
    const std::size_t bytes = std::size_t(state.range(0));
    const std::size_t n = bytes / sizeof(T);
    // Only the destination is shifted in the misaligned case; the source stays on a page boundary.
    const auto* s = reinterpret_cast<const T*>(buffers().a);
    auto* d = reinterpret_cast<T*>(buffers().b + misalignment(sizeof(T), misaligned));
    for (auto _ : state) {
        // The choice is made inside the loop for both sides alike. It goes the same way on each
        // pass, so it is well predicted.
        if (impl == Impl::Qrxs)
            benchmark::DoNotOptimize(Ops<T>::copy(s, d, int(n)));
        else
            benchmark::DoNotOptimize(std::memcpy(d, s, bytes));
        // Makes the compiler assume that memory is read here, so the stores of one pass cannot be
        // merged with the next.
        benchmark::ClobberMemory();
    }
    // Counts the length once, although a copy both reads and writes it.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// Forward: the destination 64 bytes below the source; backward: 64 bytes above.
template <class T>
void move(benchmark::State& state, Impl impl, bool misaligned, bool backward) {
    const std::size_t bytes = std::size_t(state.range(0));
    const std::size_t n = bytes / sizeof(T);
    // The extra 64 bytes leave room below the destination, so the backward source at base - 64
    // still lies inside the buffer.
    unsigned char* base = buffers().b + misalignment(sizeof(T), misaligned) + 64;
    // The ranges overlap whenever the length exceeds 64 bytes: at 256 bytes they share 192, while
    // at 64 they only touch. Source and destination have the same alignment within a cache line,
    // even in the misaligned case.
    const auto* s = reinterpret_cast<const T*>(backward ? base - 64 : base + 64);
    auto* d = reinterpret_cast<T*>(base);
    for (auto _ : state) {
        if (impl == Impl::Qrxs)
            benchmark::DoNotOptimize(Ops<T>::move(s, d, int(n)));
        else
            benchmark::DoNotOptimize(std::memmove(d, s, bytes));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

template <class T>
void set(benchmark::State& state, Impl impl, bool misaligned) {
    const std::size_t bytes = std::size_t(state.range(0));
    const std::size_t n = bytes / sizeof(T);
    auto* d = reinterpret_cast<T*>(buffers().b + misalignment(sizeof(T), misaligned));
    for (auto _ : state) {
        if (impl == Impl::Qrxs)
            benchmark::DoNotOptimize(Ops<T>::set(d, int(n)));
        else
            Ops<T>::fill(d, n);
        // The peer returns nothing, so this barrier alone keeps its stores alive.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

template <class T>
void zero(benchmark::State& state, Impl impl, bool misaligned) {
    const std::size_t bytes = std::size_t(state.range(0));
    const std::size_t n = bytes / sizeof(T);
    auto* d = reinterpret_cast<T*>(buffers().b + misalignment(sizeof(T), misaligned));
    for (auto _ : state) {
        if (impl == Impl::Qrxs)
            benchmark::DoNotOptimize(Ops<T>::zero(d, int(n)));
        else
            benchmark::DoNotOptimize(std::memset(d, 0, bytes));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void apply_sizes(benchmark::internal::Benchmark* b) {
    // Twelve sizes, 64 times 4^0 to 4^11; the last is exactly the largest size, so the bound is
    // inclusive.
    for (std::size_t bytes = 64; bytes <= kMaxBytes; bytes *= 4) b->Arg(int64_t(bytes));
}

// Registers each case for both alignments and both implementations. A name such as
// "copy8u_aligned/memcpy" must differ from its qrxs counterpart only after the slash for the two
// to be paired.
template <class T>
void register_width(const char* tag) {
    for (bool mis : {false, true}) {
        const std::string al = mis ? "_misaligned" : "_aligned";
        for (Impl impl : {Impl::Qrxs, Impl::Peer}) {
            const bool q = impl == Impl::Qrxs;
            // Has to name what Ops<T>::fill really calls, since only this string labels the peer.
            const std::string fill_peer = sizeof(T) == 1 ? "memset" : "std_fill";
            // The lambda captures by value because it runs long after these loop variables are
            // gone.
            benchmark::RegisterBenchmark((std::string("copy") + tag + al + (q ? "/qrxs" : "/memcpy")).c_str(),
                                         [=](benchmark::State& s) { copy<T>(s, impl, mis); })
                ->Apply(apply_sizes);
            benchmark::RegisterBenchmark(
                (std::string("move") + tag + "_forward" + al + (q ? "/qrxs" : "/memmove")).c_str(),
                [=](benchmark::State& s) { move<T>(s, impl, mis, false); })
                ->Apply(apply_sizes);
            // Only the byte width gets the backward case, which keeps the list of runs shorter.
            if (sizeof(T) == 1)
                benchmark::RegisterBenchmark(
                    (std::string("move") + tag + "_backward" + al + (q ? "/qrxs" : "/memmove")).c_str(),
                    [=](benchmark::State& s) { move<T>(s, impl, mis, true); })
                    ->Apply(apply_sizes);
            benchmark::RegisterBenchmark(
                (std::string("set") + tag + al + (q ? "/qrxs" : "/" + fill_peer)).c_str(),
                [=](benchmark::State& s) { set<T>(s, impl, mis); })
                ->Apply(apply_sizes);
            benchmark::RegisterBenchmark((std::string("zero") + tag + al + (q ? "/qrxs" : "/memset")).c_str(),
                                         [=](benchmark::State& s) { zero<T>(s, impl, mis); })
                ->Apply(apply_sizes);
        }
    }
}

}  // namespace

// A hand-written main, since the benchmark names are assembled at run time and have to be
// registered before the run starts.
int main(int argc, char** argv) {
    register_width<qrxs8u>("8u");
    register_width<qrxs32f>("32f");
    register_width<qrxs64fc>("64fc");
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the options it knows, so anything left is a mistake. Checking it
    // first avoids touching 512 MiB for nothing.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Forces the allocation and first touch now; otherwise they would fall into the set-up of the
    // first case that runs.
    buffers();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
