// Bit-for-bit fingerprint of the power-of-two FFT: a hash of every spec object (every Init kind,
// order and flag, its block at a fixed address so the pointers it stores repeat) and one hash of
// the output bytes per run kind, direction, flag, order 0..18, placement and alignment. Run it
// against two builds of the library and compare the listings: a change meant to keep specs and
// results bit for bit must leave every line the same.
//   g++ -O2 -std=c++20 -Iinclude tools/fft_fingerprint.cpp -Lbuild/release -lqrxs -o /tmp/fft_fingerprint
//   LD_LIBRARY_PATH=build/release /tmp/fft_fingerprint > after.txt
// An optional argument sets the highest spec order hashed (default 22); QRXS_FP_SPECIAL=1 adds
// NaNs and infinities to the inputs (see fingerprint.h).
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fingerprint.h"
#include "qrxs.h"

namespace {

using fingerprint::fnv;
using fingerprint::fill;
using fingerprint::hash_values;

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


struct Buf {
    std::vector<unsigned char> mem;
    explicit Buf(size_t bytes) : mem(bytes + 256) {}
    // 64-byte-aligned start plus off bytes.
    void* at(size_t off) {
        uintptr_t a = (reinterpret_cast<uintptr_t>(mem.data()) + 63) & ~uintptr_t(63);
        return reinterpret_cast<void*>(a + off);
    }
};

struct Spec {
    Buf mem{0}, work{0};
    qrxsFFTSpec* p = nullptr;
    bool ok = false;
    Spec(GetSize gs, Init in, int order, int flag) {
        int a = 0, b = 0, c = 0;
        if (gs(order, flag, qrxsAlgHintNone, &a, &b, &c) != qrxsSuccess) return;
        mem = Buf(size_t(a));
        Buf init{size_t(b)};
        work = Buf(size_t(c));
        ok = in(&p, order, flag, qrxsAlgHintNone, static_cast<qrxs8u*>(mem.at(0)),
                b ? static_cast<qrxs8u*>(init.at(0)) : nullptr) == qrxsSuccess;
    }
    qrxs8u* buf() { return static_cast<qrxs8u*>(work.at(0)); }
};

const int kFlags[4] = {qrxsDivFwdByN, qrxsDivInvByN, qrxsDivBySqrtN, qrxsNoDivByAny};
const size_t kOffsets[3] = {0, 8, 4};  // aligned, 8 bytes off, 4 bytes off (single only)

template <class T>
using Cplx = qrxsStatus (*)(const T*, T*, const qrxsFFTSpec*, qrxs8u*);
template <class T>
using CplxI = qrxsStatus (*)(T*, const qrxsFFTSpec*, qrxs8u*);
template <class T>
using Splt = qrxsStatus (*)(const T*, const T*, T*, T*, const qrxsFFTSpec*, qrxs8u*);
template <class T>
using SpltI = qrxsStatus (*)(T*, T*, const qrxsFFTSpec*, qrxs8u*);

// Interleaved complex (T the complex type, E its element) or real layouts of n elements.
template <class E, class F, class FI>
void run_flat(const char* name, GetSize gs, Init in, int maxOrder, size_t elems(int), F f, FI fi,
              int nOff) {
    for (int order = 0; order <= maxOrder; ++order) {
        const size_t n = elems(order);
        for (int flag : kFlags) {
            Spec sp(gs, in, order, flag);
            if (!sp.ok) { std::printf("%s o%d f%d init-failed\n", name, order, flag); continue; }
            for (int o = 0; o < nOff; ++o) {
                Buf s(n * sizeof(E)), d(n * sizeof(E));
                E* src = static_cast<E*>(s.at(kOffsets[o]));
                E* dst = static_cast<E*>(d.at(kOffsets[(o + 1) % nOff]));
                fill(src, n, uint64_t(order * 131 + flag));
                const qrxsStatus st = f(src, dst, sp.p, sp.buf());
                const uint64_t h1 = hash_values(dst, n);
                const qrxsStatus sti = fi(src, sp.p, sp.buf());
                const uint64_t h2 = hash_values(src, n);
                std::printf("%s o%d f%d a%d %d %016llx %d %016llx\n", name, order, flag, o, int(st),
                            (unsigned long long)h1, int(sti), (unsigned long long)h2);
            }
        }
    }
}

template <class E>
void run_split(const char* name, GetSize gs, Init in, int maxOrder, Splt<E> f, SpltI<E> fi, int nOff) {
    for (int order = 0; order <= maxOrder; ++order) {
        const size_t n = size_t(1) << order;
        for (int flag : kFlags) {
            Spec sp(gs, in, order, flag);
            if (!sp.ok) { std::printf("%s o%d f%d init-failed\n", name, order, flag); continue; }
            for (int o = 0; o < nOff; ++o) {
                Buf sr(n * sizeof(E)), si(n * sizeof(E)), dr(n * sizeof(E)), di(n * sizeof(E));
                E* a = static_cast<E*>(sr.at(kOffsets[o]));
                E* b = static_cast<E*>(si.at(kOffsets[(o + 1) % nOff]));
                E* c = static_cast<E*>(dr.at(kOffsets[(o + 2) % nOff]));
                E* d = static_cast<E*>(di.at(kOffsets[o]));
                fill(a, n, uint64_t(order * 131 + flag));
                fill(b, n, uint64_t(order * 131 + flag + 7));
                const qrxsStatus st = f(a, b, c, d, sp.p, sp.buf());
                const uint64_t h1 = hash_values(d, n, hash_values(c, n));
                const qrxsStatus sti = fi(a, b, sp.p, sp.buf());
                const uint64_t h2 = hash_values(b, n, hash_values(a, n));
                std::printf("%s o%d f%d a%d %d %016llx %d %016llx\n", name, order, flag, o, int(st),
                            (unsigned long long)h1, int(sti), (unsigned long long)h2);
            }
        }
    }
}

size_t cplx_elems(int order) { return size_t(2) << order; }
size_t real_elems(int order) { return (size_t(1) << order) + 2; }

template <class C, class E>
auto flat(Cplx<C> f) {
    return [f](E* s, E* d, const qrxsFFTSpec* p, qrxs8u* b) { return f(reinterpret_cast<C*>(s), reinterpret_cast<C*>(d), p, b); };
}
template <class C, class E>
auto flatI(CplxI<C> f) {
    return [f](E* s, const qrxsFFTSpec* p, qrxs8u* b) { return f(reinterpret_cast<C*>(s), p, b); };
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
                    if (!build(k, order, flag, offset, &size, &work)) {
                        std::printf("spec %s order %d flag %d offset %d: no spec\n", k.name, order, flag, offset);
                        continue;
                    }
                    std::printf("spec %s order %d flag %d offset %d: %016llx\n", k.name, order, flag, offset,
                                static_cast<unsigned long long>(fnv(specMem, std::size_t(size) + offset)));
                }

    // Run results of every kind, out of place then in place.
    constexpr int kMax = 18;
    run_flat<float>("fwd_32fc", qrxsFFTGetSize_C_32fc, qrxsFFTInit_C_32fc, kMax, cplx_elems,
                    flat<qrxs32fc, float>(qrxsFFTFwd_CToC_32fc), flatI<qrxs32fc, float>(qrxsFFTFwd_CToC_32fc_I), 3);
    run_flat<float>("inv_32fc", qrxsFFTGetSize_C_32fc, qrxsFFTInit_C_32fc, kMax, cplx_elems,
                    flat<qrxs32fc, float>(qrxsFFTInv_CToC_32fc), flatI<qrxs32fc, float>(qrxsFFTInv_CToC_32fc_I), 3);
    run_flat<double>("fwd_64fc", qrxsFFTGetSize_C_64fc, qrxsFFTInit_C_64fc, kMax, cplx_elems,
                     flat<qrxs64fc, double>(qrxsFFTFwd_CToC_64fc), flatI<qrxs64fc, double>(qrxsFFTFwd_CToC_64fc_I), 2);
    run_flat<double>("inv_64fc", qrxsFFTGetSize_C_64fc, qrxsFFTInit_C_64fc, kMax, cplx_elems,
                     flat<qrxs64fc, double>(qrxsFFTInv_CToC_64fc), flatI<qrxs64fc, double>(qrxsFFTInv_CToC_64fc_I), 2);
    run_split<float>("fwd_32f", qrxsFFTGetSize_C_32f, qrxsFFTInit_C_32f, kMax, qrxsFFTFwd_CToC_32f, qrxsFFTFwd_CToC_32f_I, 3);
    run_split<float>("inv_32f", qrxsFFTGetSize_C_32f, qrxsFFTInit_C_32f, kMax, qrxsFFTInv_CToC_32f, qrxsFFTInv_CToC_32f_I, 3);
    run_split<double>("fwd_64f", qrxsFFTGetSize_C_64f, qrxsFFTInit_C_64f, kMax, qrxsFFTFwd_CToC_64f, qrxsFFTFwd_CToC_64f_I, 2);
    run_split<double>("inv_64f", qrxsFFTGetSize_C_64f, qrxsFFTInit_C_64f, kMax, qrxsFFTInv_CToC_64f, qrxsFFTInv_CToC_64f_I, 2);
    run_flat<float>("ccs_32f", qrxsFFTGetSize_R_32f, qrxsFFTInit_R_32f, kMax, real_elems, qrxsFFTFwd_RToCCS_32f, qrxsFFTFwd_RToCCS_32f_I, 3);
    run_flat<float>("pack_32f", qrxsFFTGetSize_R_32f, qrxsFFTInit_R_32f, kMax, real_elems, qrxsFFTFwd_RToPack_32f, qrxsFFTFwd_RToPack_32f_I, 3);
    run_flat<float>("perm_32f", qrxsFFTGetSize_R_32f, qrxsFFTInit_R_32f, kMax, real_elems, qrxsFFTFwd_RToPerm_32f, qrxsFFTFwd_RToPerm_32f_I, 3);
    run_flat<float>("iccs_32f", qrxsFFTGetSize_R_32f, qrxsFFTInit_R_32f, kMax, real_elems, qrxsFFTInv_CCSToR_32f, qrxsFFTInv_CCSToR_32f_I, 3);
    run_flat<double>("ccs_64f", qrxsFFTGetSize_R_64f, qrxsFFTInit_R_64f, kMax, real_elems, qrxsFFTFwd_RToCCS_64f, qrxsFFTFwd_RToCCS_64f_I, 2);
    run_flat<double>("iccs_64f", qrxsFFTGetSize_R_64f, qrxsFFTInit_R_64f, kMax, real_elems, qrxsFFTInv_CCSToR_64f, qrxsFFTInv_CCSToR_64f_I, 2);
    return 0;
}
