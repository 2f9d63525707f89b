// The block loops that the elementwise addition and subtraction kernels share. A kernel is a
// body that maps one 32-byte block of each operand to one 32-byte block of results; the loops
// here run it over a whole vector: unaligned 32-byte blocks, two a pass, with the destination
// first brought to a 32-byte boundary on long vectors (when its address allows it), and a last
// partial block that is gathered into a register piece by piece, so that no byte outside the
// vectors is read or written. Every block is read before its results are written, so the
// destination may be the same vector as an operand.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qrxcore.h"

#ifndef QRXS_ALWAYS_INLINE
#define QRXS_ALWAYS_INLINE inline __attribute__((always_inline))
#endif

namespace qrxs::blocks {

using u8 = uint8_t;

// Reads n < 32 bytes at p into the low bytes of a register (the rest zero), in pieces of
// 16, 8, 4, 2 and 1 bytes.
QRXS_ALWAYS_INLINE __m256i load_partial(const u8* p, size_t n) {
    alignas(32) u8 buf[32] = {};
    size_t o = 0;
    if (n & 16) { std::memcpy(buf + o, p + o, 16); o += 16; }
    if (n & 8) { std::memcpy(buf + o, p + o, 8); o += 8; }
    if (n & 4) { std::memcpy(buf + o, p + o, 4); o += 4; }
    if (n & 2) { std::memcpy(buf + o, p + o, 2); o += 2; }
    if (n & 1) { buf[o] = p[o]; }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(buf));
}

// Writes the low n < 32 bytes of v to p, in the same pieces.
QRXS_ALWAYS_INLINE void store_partial(u8* p, __m256i v, size_t n) {
    alignas(32) u8 buf[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(buf), v);
    size_t o = 0;
    if (n & 16) { std::memcpy(p + o, buf + o, 16); o += 16; }
    if (n & 8) { std::memcpy(p + o, buf + o, 8); o += 8; }
    if (n & 4) { std::memcpy(p + o, buf + o, 4); o += 4; }
    if (n & 2) { std::memcpy(p + o, buf + o, 2); o += 2; }
    if (n & 1) { p[o] = buf[o]; }
}

QRXS_ALWAYS_INLINE __m256i loadu(const u8* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
QRXS_ALWAYS_INLINE void storeu(u8* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

inline size_t bytes_to_32(const u8* p) { return (0 - reinterpret_cast<uintptr_t>(p)) & 31; }

// An operand read from memory.
struct Ptr {
    const u8* p;
    template <class T>
    explicit Ptr(const T* q) : p(reinterpret_cast<const u8*>(q)) {}
    QRXS_ALWAYS_INLINE __m256i load(size_t off) const { return loadu(p + off); }
    QRXS_ALWAYS_INLINE __m256i load_partial(size_t off, size_t n) const {
        return blocks::load_partial(p + off, n);
    }
    QRXS_ALWAYS_INLINE Ptr from(size_t off) const { return Ptr(p + off); }
};

// A constant operand: one register whose pattern repeats every 1, 2, 4, 8 or 16 bytes (a
// scalar constant or a complex pair). from(off) gives the pattern as seen from byte offset
// off, which keeps a complex pair in step when the loop starts at an odd element.
struct Splat {
    __m256i v;
    QRXS_ALWAYS_INLINE __m256i load(size_t) const { return v; }
    QRXS_ALWAYS_INLINE __m256i load_partial(size_t, size_t) const { return v; }
    QRXS_ALWAYS_INLINE Splat from(size_t off) const {
        if ((off & 31) == 0) return *this;
        alignas(32) u8 buf[64];
        _mm256_store_si256(reinterpret_cast<__m256i*>(buf), v);
        _mm256_store_si256(reinterpret_cast<__m256i*>(buf + 32), v);
        return Splat{loadu(buf + (off & 31))};
    }
};

// Vectors of at least this many bytes first run up to a 32-byte boundary of the destination.
inline constexpr size_t kAlignFrom = 512;

// Destinations of at least this many bytes, and of at least half the largest cache, are
// written with non-temporal stores (then fenced): they would only evict the operands.
inline constexpr size_t kStreamFrom = size_t(4) << 20;

inline bool stream_stores(size_t nbytes) {
    if (nbytes < kStreamFrom) return false;
    int cache = 0;
    return qrxGetMaxCacheSizeB(&cache) == 0 && cache > 0 && nbytes >= size_t(cache) / 2;
}

// dst[block] = f(a[block], b[block]) over nbytes bytes of elements of size esize.
// The partial first or last block of run2 and run3, out of line so that the block loop
// keeps no stack buffer of its own.
template <class F, class... Ops>
__attribute__((noinline)) void partial_block(u8* d, size_t off, size_t n, F f, Ops... ops) {
    store_partial(d + off, f(ops.load_partial(off, n)...), n);
}

template <size_t esize, class A, class B, class F>
QRXS_ALWAYS_INLINE void run2(A a0, B b0, void* dst, size_t nbytes, F f) {
    u8* d = static_cast<u8*>(dst);
    size_t head = 0;
    if (nbytes >= kAlignFrom && (reinterpret_cast<uintptr_t>(d) & (esize - 1)) == 0) {
        head = bytes_to_32(d);
        if (head) partial_block(d, 0, head, f, a0, b0);
    }
    const A a = head ? a0.from(head) : a0;
    const B b = head ? b0.from(head) : b0;
    const bool stream = head == bytes_to_32(d) && stream_stores(nbytes);
    d += head;
    nbytes -= head;
    size_t i = 0;
    if (stream) {
        for (; i + 64 <= nbytes; i += 64) {
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i), f(a.load(i), b.load(i)));
            _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i + 32), f(a.load(i + 32), b.load(i + 32)));
        }
        _mm_sfence();
    }
    for (; i + 64 <= nbytes; i += 64) {
        storeu(d + i, f(a.load(i), b.load(i)));
        storeu(d + i + 32, f(a.load(i + 32), b.load(i + 32)));
    }
    if (i + 32 <= nbytes) {
        storeu(d + i, f(a.load(i), b.load(i)));
        i += 32;
    }
    if (i < nbytes) partial_block(d, i, nbytes - i, f, a, b);
}

// dst[block] = f(a[block], b[block], c[block]): the accumulating kernels (c is usually dst).
template <size_t esize, class A, class B, class C, class F>
QRXS_ALWAYS_INLINE void run3(A a0, B b0, C c0, void* dst, size_t nbytes, F f) {
    u8* d = static_cast<u8*>(dst);
    size_t head = 0;
    if (nbytes >= kAlignFrom && (reinterpret_cast<uintptr_t>(d) & (esize - 1)) == 0) {
        head = bytes_to_32(d);
        if (head) partial_block(d, 0, head, f, a0, b0, c0);
    }
    const A a = head ? a0.from(head) : a0;
    const B b = head ? b0.from(head) : b0;
    const C c = head ? c0.from(head) : c0;
    d += head;
    nbytes -= head;
    size_t i = 0;
    for (; i + 64 <= nbytes; i += 64) {
        storeu(d + i, f(a.load(i), b.load(i), c.load(i)));
        storeu(d + i + 32, f(a.load(i + 32), b.load(i + 32), c.load(i + 32)));
    }
    if (i + 32 <= nbytes) {
        storeu(d + i, f(a.load(i), b.load(i), c.load(i)));
        i += 32;
    }
    if (i < nbytes) partial_block(d, i, nbytes - i, f, a, b, c);
}

// Broadcast helpers for the constant operands.
inline Splat splat8(uint8_t v) { return Splat{_mm256_set1_epi8(char(v))}; }
inline Splat splat16(uint16_t v) { return Splat{_mm256_set1_epi16(short(v))}; }
inline Splat splat16x2(uint16_t re, uint16_t im) {
    return Splat{_mm256_set1_epi32(int(uint32_t(re) | (uint32_t(im) << 16)))};
}
inline Splat splat32(uint32_t v) { return Splat{_mm256_set1_epi32(int(v))}; }
inline Splat splat32x2(uint32_t re, uint32_t im) {
    return Splat{_mm256_set1_epi64x(int64_t(uint64_t(re) | (uint64_t(im) << 32)))};
}
inline Splat splat64(uint64_t v) { return Splat{_mm256_set1_epi64x(int64_t(v))}; }
inline Splat splat64x2(uint64_t re, uint64_t im) {
    return Splat{_mm256_setr_epi64x(int64_t(re), int64_t(im), int64_t(re), int64_t(im))};
}
inline Splat splatf(float v) { return Splat{_mm256_castps_si256(_mm256_set1_ps(v))}; }
inline Splat splatf2(float re, float im) {
    return Splat{_mm256_castps_si256(_mm256_setr_ps(re, im, re, im, re, im, re, im))};
}
inline Splat splatd(double v) { return Splat{_mm256_castpd_si256(_mm256_set1_pd(v))}; }
inline Splat splatd2(double re, double im) {
    return Splat{_mm256_castpd_si256(_mm256_setr_pd(re, im, re, im))};
}

}  // namespace qrxs::blocks
