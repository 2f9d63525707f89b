// Fingerprints of the power-of-two FFT: a hash of every spec object (every Init kind, order and flag,
// its block at a fixed address so its pointers repeat) and one per run result (orders 0..12,
// every complex kind, direction, flag, in and out of place, several alignments). Run it against
// two builds and compare the outputs: a change that is meant to keep results and specs bit for
// bit must leave every line the same.
//   g++ -O2 -std=c++20 -Iinclude tools/fft_bitcheck.cpp -Lbuild/release -lqrxs -o /tmp/fft_bitcheck
//   LD_LIBRARY_PATH=build/release /tmp/fft_bitcheck > after.txt
// An optional argument sets the highest spec order hashed (default 22).
#include <sys/mman.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qrxs.h"

namespace {

uint64_t fnv(const void* p, std::size_t n, uint64_t h = 1469598103934665603ull) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// A block at a fixed address, so that the pointers Init stores are the same from run to run.
unsigned char* fixed_block(uintptr_t at, std::size_t bytes) {
    void* p = mmap(reinterpret_cast<void*>(at), bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (p == MAP_FAILED || p != reinterpret_cast<void*>(at)) {
        std::fprintf(stderr, "cannot map %zu bytes at %#lx\n", bytes, static_cast<unsigned long>(at));
        std::exit(2);
    }
    return static_cast<unsigned char*>(p);
}

using GetSize = qrxsStatus (*)(int, int, qrxsHintCode, int*, int*, int*);
using Init = qrxsStatus (*)(qrxsFFTSpec**, int, int, qrxsHintCode, qrxs8u*, qrxs8u*);

struct Kind {
    const char* name;
    GetSize gs;
    Init init;
};
const Kind kinds[] = {
    {"C_32fc", qrxsFFTGetSize_C_32fc, qrxsFFTInit_C_32fc}, {"C_32f", qrxsFFTGetSize_C_32f, qrxsFFTInit_C_32f},
    {"C_64fc", qrxsFFTGetSize_C_64fc, qrxsFFTInit_C_64fc}, {"C_64f", qrxsFFTGetSize_C_64f, qrxsFFTInit_C_64f},
    {"R_32f", qrxsFFTGetSize_R_32f, qrxsFFTInit_R_32f},    {"R_64f", qrxsFFTGetSize_R_64f, qrxsFFTInit_R_64f},
};
const int flags[] = {qrxsDivFwdByN, qrxsDivInvByN, qrxsDivBySqrtN, qrxsNoDivByAny};

constexpr std::size_t kSpecBytes = std::size_t(1) << 30;
unsigned char* specMem;
unsigned char* specBuf;

// Builds a spec at `offset` bytes past the fixed block's start (the block filled with a
// pattern first, so bytes Init leaves alone hash the same too); null when Init fails.
qrxsFFTSpec* build(const Kind& k, int order, int flag, int offset, int* specSize, int* workSize) {
    int a, b, c;
    if (k.gs(order, flag, qrxsAlgHintNone, &a, &b, &c) != qrxsSuccess) return nullptr;
    if (std::size_t(a) + offset > kSpecBytes || std::size_t(b) + 64 > kSpecBytes) return nullptr;
    std::memset(specMem, 0xA5, std::size_t(a) + offset);
    qrxsFFTSpec* p = nullptr;
    if (k.init(&p, order, flag, qrxsAlgHintNone, specMem + offset, specBuf) != qrxsSuccess) return nullptr;
    *specSize = a;
    *workSize = c;
    return p;
}

uint64_t state = 0x9E3779B97F4A7C15ull;
double next_value() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // Signed values over many binades, so that rounding differences show.
    const double m = double(int64_t(state >> 11) - (int64_t(1) << 52)) / double(int64_t(1) << 52);
    const int e = int((state >> 3) % 24) - 12;
    return std::ldexp(m, e);
}

template <class T>
void fill(T* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] = T(next_value());
}

template <class T, class Run>
uint64_t run_interleaved(int N, int offSrc, int offDst, bool inPlace, Run run) {
    std::vector<unsigned char> s(2 * N * sizeof(T) + 128), d(2 * N * sizeof(T) + 128);
    T* src = reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(s.data()) + 63) / 64 * 64 + offSrc);
    T* dst = inPlace ? src : reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(d.data()) + 63) / 64 * 64 + offDst);
    fill(src, 2 * N);
    run(src, dst);
    return fnv(dst, 2 * N * sizeof(T));
}

template <class T, class Run>
uint64_t run_split(int N, int offSrc, int offDst, bool inPlace, Run run) {
    std::vector<unsigned char> s(4 * N * sizeof(T) + 256), d(4 * N * sizeof(T) + 256);
    unsigned char* sa = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(s.data()) + 63) / 64 * 64);
    unsigned char* da = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(d.data()) + 63) / 64 * 64);
    T* sr = reinterpret_cast<T*>(sa + offSrc);
    T* si = reinterpret_cast<T*>(sa + 2 * N * sizeof(T) + 64 + offSrc);
    T* dr = inPlace ? sr : reinterpret_cast<T*>(da + offDst);
    T* di = inPlace ? si : reinterpret_cast<T*>(da + 2 * N * sizeof(T) + 64 + offDst);
    fill(sr, N);
    fill(si, N);
    run(sr, si, dr, di);
    return fnv(di, N * sizeof(T), fnv(dr, N * sizeof(T)));
}

}  // namespace

int main(int argc, char** argv) {
    const int maxSpecOrder = argc > 1 ? std::atoi(argv[1]) : 22;
    specMem = fixed_block(0x200000000000ull, kSpecBytes);
    specBuf = fixed_block(0x300000000000ull, kSpecBytes);

    // Spec bytes of every kind, order and flag, at two starts of the caller's block.
    for (const Kind& k : kinds)
        for (int order = 0; order <= maxSpecOrder; ++order)
            for (int flag : flags)
                for (int offset : {0, 24}) {
                    int size = 0, work = 0;
                    qrxsFFTSpec* p = build(k, order, flag, offset, &size, &work);
                    if (!p) {
                        std::printf("spec %s order %d flag %d offset %d: no spec\n", k.name, order, flag, offset);
                        continue;
                    }
                    std::printf("spec %s order %d flag %d offset %d: %016llx\n", k.name, order, flag, offset,
                                static_cast<unsigned long long>(fnv(specMem, std::size_t(size) + offset)));
                }

    // Run results of the complex kinds.
    for (int order = 0; order <= 12; ++order)
        for (int flag : flags)
            for (int ki = 0; ki < 4; ++ki) {
                const Kind& k = kinds[ki];
                int size = 0, work = 0;
                qrxsFFTSpec* p = build(k, order, flag, 0, &size, &work);
                if (!p) continue;
                std::vector<unsigned char> wb(work + 64);
                qrxs8u* w = work > 0 ? wb.data() : nullptr;
                const int N = 1 << order;
                for (int inv = 0; inv < 2; ++inv)
                    for (int inPlace = 0; inPlace < 2; ++inPlace)
                        for (int offSrc : {0, 8, 20})
                            for (int offDst : {0, 8, 36}) {
                                if (inPlace && offDst != 0) continue;
                                uint64_t h = 0;
                                qrxsStatus st = qrxsSuccess;
                                if (ki == 0)
                                    h = run_interleaved<float>(N, offSrc, offDst, inPlace, [&](float* s, float* d) {
                                        auto* cs = reinterpret_cast<qrxs32fc*>(s);
                                        auto* cd = reinterpret_cast<qrxs32fc*>(d);
                                        st = inPlace ? (inv ? qrxsFFTInv_CToC_32fc_I(cs, p, w) : qrxsFFTFwd_CToC_32fc_I(cs, p, w))
                                                     : (inv ? qrxsFFTInv_CToC_32fc(cs, cd, p, w) : qrxsFFTFwd_CToC_32fc(cs, cd, p, w));
                                    });
                                else if (ki == 2)
                                    h = run_interleaved<double>(N, offSrc, offDst, inPlace, [&](double* s, double* d) {
                                        auto* cs = reinterpret_cast<qrxs64fc*>(s);
                                        auto* cd = reinterpret_cast<qrxs64fc*>(d);
                                        st = inPlace ? (inv ? qrxsFFTInv_CToC_64fc_I(cs, p, w) : qrxsFFTFwd_CToC_64fc_I(cs, p, w))
                                                     : (inv ? qrxsFFTInv_CToC_64fc(cs, cd, p, w) : qrxsFFTFwd_CToC_64fc(cs, cd, p, w));
                                    });
                                else if (ki == 1)
                                    h = run_split<float>(N, offSrc, offDst, inPlace, [&](float* sr, float* si, float* dr, float* di) {
                                        st = inPlace ? (inv ? qrxsFFTInv_CToC_32f_I(sr, si, p, w) : qrxsFFTFwd_CToC_32f_I(sr, si, p, w))
                                                     : (inv ? qrxsFFTInv_CToC_32f(sr, si, dr, di, p, w)
                                                            : qrxsFFTFwd_CToC_32f(sr, si, dr, di, p, w));
                                    });
                                else
                                    h = run_split<double>(N, offSrc, offDst, inPlace, [&](double* sr, double* si, double* dr, double* di) {
                                        st = inPlace ? (inv ? qrxsFFTInv_CToC_64f_I(sr, si, p, w) : qrxsFFTFwd_CToC_64f_I(sr, si, p, w))
                                                     : (inv ? qrxsFFTInv_CToC_64f(sr, si, dr, di, p, w)
                                                            : qrxsFFTFwd_CToC_64f(sr, si, dr, di, p, w));
                                    });
                                std::printf("run %s order %d flag %d %s %s src+%d dst+%d: %d %016llx\n", k.name, order, flag,
                                            inv ? "inv" : "fwd", inPlace ? "inplace" : "out", offSrc, offDst, int(st),
                                            static_cast<unsigned long long>(h));
                            }
            }
    return 0;
}
