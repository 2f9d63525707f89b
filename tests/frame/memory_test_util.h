// Helpers of the Copy, Move, Set and Zero suites: blocks placed against a guard page with a
// canary around them, source patterns, tables of the exported names, and rings of aliased
// pages that give multi-gigabyte vectors at the cost of a few megabytes.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qrxs.h"
#include "support/guarded.h"

namespace memtest {

using qrxs_test::Guard;
using byte = unsigned char;

inline constexpr byte kCanary = 0x5a;

// Byte i of a source pattern; never the canary, and different for neighbouring bytes.
inline byte pattern(std::size_t i, unsigned seed = 0) {
    byte b = byte((i * 131 + (i >> 8) * 7 + seed * 29 + 1) & 0xff);
    return b == kCanary ? byte(b + 1) : b;
}

// A page-guarded mapping of `capacity` bytes in which blocks are placed at a chosen distance
// from the guard page (after the block for Guard::After, before it for Guard::Before). A block
// that touches the guard page faults on the first access past its end (or before its start).
class Window {
public:
    Window(std::size_t capacity, Guard guard) : mem_(capacity, guard, 0), guard_(guard) {}

    byte* place(std::size_t bytes, std::size_t gap) const {
        return guard_ == Guard::After ? mem_.data() + mem_.bytes() - gap - bytes : mem_.data() + gap;
    }
    void fill(byte v) const { std::memset(mem_.data(), v, mem_.bytes()); }
    void fill_pattern(unsigned seed) const {
        for (std::size_t i = 0; i < mem_.bytes(); ++i) mem_.data()[i] = pattern(i, seed);
    }
    // Whether the `margin` bytes on either side of [p, p + bytes) inside the mapping hold v.
    bool untouched_around(const byte* p, std::size_t bytes, byte v, std::size_t margin = 96) const {
        const byte* lo = p >= mem_.data() + margin ? p - margin : mem_.data();
        const byte* end = mem_.data() + mem_.bytes();
        const byte* hi = std::size_t(end - (p + bytes)) > margin ? p + bytes + margin : end;
        for (const byte* q = lo; q < p; ++q)
            if (*q != v) return false;
        for (const byte* q = p + bytes; q < hi; ++q)
            if (*q != v) return false;
        return true;
    }
    // Puts the canary back on [p, p + bytes) and `margin` bytes around it.
    void reset_around(const byte* p, std::size_t bytes, byte v, std::size_t margin = 96) const {
        byte* lo = mem_.data() + (std::size_t(p - mem_.data()) > margin ? p - mem_.data() - margin : 0);
        byte* end = mem_.data() + mem_.bytes();
        byte* hi = std::size_t(end - (p + bytes)) > margin ? const_cast<byte*>(p) + bytes + margin : end;
        std::memset(lo, v, std::size_t(hi - lo));
    }
    byte* data() const { return mem_.data(); }
    std::size_t bytes() const { return mem_.bytes(); }

private:
    qrxs_test::GuardedBytes mem_;
    Guard guard_;
};

// Index of the first byte where a and b differ, or -1.
inline long first_difference(const byte* a, const byte* b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return long(i);
    return -1;
}

// `virtual_bytes` of address space over `period` bytes of memory, mapped again and again: byte
// i and byte i + period are the same byte. A vector of many gigabytes then costs `period`
// bytes, and a routine that served only part of a huge count leaves part of the ring
// unwritten.
class AliasedRing {
public:
    AliasedRing(std::size_t virtual_bytes, std::size_t period) : period_(period) {
        fd_ = memfd_create("qrxs-ring", 0);
        if (fd_ < 0 || ftruncate(fd_, off_t(period)) != 0) std::abort();
        copies_ = (virtual_bytes + period - 1) / period;
        map_bytes_ = copies_ * period;
        void* base = mmap(nullptr, map_bytes_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED) std::abort();
        base_ = static_cast<byte*>(base);
        for (std::size_t k = 0; k < copies_; ++k) {
            void* p = mmap(base_ + k * period, period, PROT_READ | PROT_WRITE,
                           MAP_SHARED | MAP_FIXED | MAP_POPULATE, fd_, 0);
            if (p == MAP_FAILED) std::abort();
        }
    }
    ~AliasedRing() {
        munmap(base_, map_bytes_);
        close(fd_);
    }
    AliasedRing(const AliasedRing&) = delete;
    AliasedRing& operator=(const AliasedRing&) = delete;

    byte* data() const { return base_; }
    std::size_t period() const { return period_; }

private:
    int fd_ = -1;
    byte* base_ = nullptr;
    std::size_t period_, copies_ = 0, map_bytes_ = 0;
};

// Every exported Copy (or Move) name, called through one signature.
using CopyFn = qrxsStatus (*)(const void*, void*, int);
struct CopyName {
    const char* name;
    CopyFn fn;
    std::size_t width;
};

#define MEMTEST_COPY_NAME(family, T, W)                                                                   \
    memtest::CopyName {                                                                                   \
        "qrxs" #family "_" #T,                                                                            \
            [](const void* s, void* d, int n) {                                                           \
                return ::qrxs##family##_##T(static_cast<const qrxs##T*>(s), static_cast<qrxs##T*>(d), n); \
            },                                                                                            \
            W                                                                                             \
    }

#define MEMTEST_COPY_NAMES(family)                                                  \
    {                                                                               \
        MEMTEST_COPY_NAME(family, 8u, 1), MEMTEST_COPY_NAME(family, 16s, 2),        \
            MEMTEST_COPY_NAME(family, 16sc, 4), MEMTEST_COPY_NAME(family, 32f, 4),  \
            MEMTEST_COPY_NAME(family, 32s, 4), MEMTEST_COPY_NAME(family, 32fc, 8),  \
            MEMTEST_COPY_NAME(family, 32sc, 8), MEMTEST_COPY_NAME(family, 64f, 8),  \
            MEMTEST_COPY_NAME(family, 64s, 8), MEMTEST_COPY_NAME(family, 64fc, 16), \
            MEMTEST_COPY_NAME(family, 64sc, 16)                                     \
    }

}  // namespace memtest
