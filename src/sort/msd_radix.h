// In-place most-significant-digit radix sort on order keys, the fast path of the in-place
// comparison sorts.
//
// An unstable sort's result is fixed by the keys alone whenever keys that compare equal have
// equal bit patterns: integer keys always, floating keys when no element is ±0 or NaN. Then the
// quicksort's result is the one sorted sequence, and this sort, which needs no comparisons and
// no buffer, produces exactly it. Keys are mapped to their ascending or descending order keys in
// place, sorted as unsigned integers a byte digit at a time (each bucket permuted in place by
// following cycles, then sorted by its next digit, small buckets through a copy on the stack),
// and mapped back.
#pragma once

#include <cstdint>
#include <immintrin.h>

#include "sort/radix.h"

namespace qrxs::msd {

// Below this many keys a bucket is finished by insertion sort.
inline constexpr int32_t kInsertionMax = 48;

template <class U>
inline void insertion_sort(U* a, int32_t n) {
    for (int32_t i = 1; i < n; ++i) {
        const U v = a[i];
        int32_t j = i;
        while (j > 0 && a[j - 1] > v) {
            a[j] = a[j - 1];
            --j;
        }
        a[j] = v;
    }
}

// Buckets of at most 16 KiB of keys are sorted least significant byte first through a copy
// on the stack, skipping the bytes that all their keys share.
template <class U>
inline constexpr int32_t kSmallMax = int32_t(16384 / sizeof(U));

// Map maps a key to its order key and back (identity inside the digit recursion, where the keys
// are order keys already): the first pass that moves keys maps them, the last maps them back.
struct NoMap {
    template <class U>
    static U to(U x) { return x; }
    template <class U>
    static U from(U x) { return x; }
};

template <class U, class Map = NoMap>
void sort_small(U* a, int32_t n) {
    constexpr int kBytes = int(sizeof(U));
    uint32_t count[kBytes][256] = {};
    for (int32_t i = 0; i < n; ++i) {
        const U y = Map::to(a[i]);
#pragma GCC unroll 8
        for (int p = 0; p < kBytes; ++p) ++count[p][uint32_t(y >> (8 * p)) & 0xFF];
    }
    // Bytes that every key shares need no pass.
    int pass[kBytes];
    int passes = 0;
    const U y0 = Map::to(a[0]);
    for (int p = 0; p < kBytes; ++p)
        if (count[p][uint32_t(y0 >> (8 * p)) & 0xFF] != uint32_t(n)) pass[passes++] = p;
    if (passes == 0) return;
    U tmp[kSmallMax<U>];
    U* src = a;
    U* dst = tmp;
    for (int k = 0; k < passes; ++k) {
        const int shift = 8 * pass[k];
        uint32_t* c = count[pass[k]];
        uint32_t sum = 0;
        for (int b = 0; b < 256; ++b) {
            const uint32_t m = c[b];
            c[b] = sum;
            sum += m;
        }
        const bool first = k == 0, last = k == passes - 1;
        if (first && last) {
            for (int32_t i = 0; i < n; ++i) {
                const U v = Map::to(src[i]);
                dst[c[uint32_t(v >> shift) & 0xFF]++] = Map::from(v);
            }
        } else if (first) {
            for (int32_t i = 0; i < n; ++i) {
                const U v = Map::to(src[i]);
                dst[c[uint32_t(v >> shift) & 0xFF]++] = v;
            }
        } else if (last) {
            for (int32_t i = 0; i < n; ++i) {
                const U v = src[i];
                dst[c[uint32_t(v >> shift) & 0xFF]++] = Map::from(v);
            }
        } else {
            for (int32_t i = 0; i < n; ++i) {
                const U v = src[i];
                dst[c[uint32_t(v >> shift) & 0xFF]++] = v;
            }
        }
        U* t = src;
        src = dst;
        dst = t;
    }
    if (src != a)
        for (int32_t i = 0; i < n; ++i) a[i] = src[i];
}

template <class U>
void sort_digit(U* a, int32_t n, int shift) {
    if (n <= kInsertionMax) {
        insertion_sort(a, n);
        return;
    }
    if (n <= kSmallMax<U>) {
        sort_small(a, n);
        return;
    }
    uint32_t count[256] = {};
    for (int32_t i = 0; i < n; ++i) ++count[uint32_t(a[i] >> shift) & 0xFF];
    int32_t head[256], end[256];
    int32_t pos = 0;
    for (int b = 0; b < 256; ++b) {
        head[b] = pos;
        pos += int32_t(count[b]);
        end[b] = pos;
    }
    // Skip the permutation when one bucket holds every key.
    if (count[uint32_t(a[0] >> shift) & 0xFF] != uint32_t(n)) {
        for (int b = 0; b < 256; ++b) {
            while (head[b] < end[b]) {
                U v = a[head[b]];
                uint32_t d = uint32_t(v >> shift) & 0xFF;
                while (d != uint32_t(b)) {
                    const U w = a[head[d]];
                    a[head[d]++] = v;
                    v = w;
                    d = uint32_t(v >> shift) & 0xFF;
                }
                a[head[b]++] = v;
            }
        }
    }
    if (shift == 0) return;
    int32_t start = 0;
    for (int b = 0; b < 256; ++b) {
        const int32_t m = int32_t(count[b]);
        if (m > 1) sort_digit(a + start, m, shift - 8);
        start += m;
    }
}

// Maps the keys to order keys, sorts them and maps them back.
template <class U, radix::Kind kKind, bool kDescend>
void sort_keys(void* data, int32_t len) {
    using Key = radix::OrderKey<U, kKind, kDescend>;
    using A = radix::alias_t<U>;
    A* x = static_cast<A*>(data);
    if (len > kInsertionMax && len <= kSmallMax<U>) {
        struct Map {
            static U to(U v) { return Key::to(v); }
            static U from(U v) { return Key::from(v); }
        };
        sort_small<A, Map>(x, len);
        return;
    }
    if constexpr (!Key::kIdentity)
        for (int32_t i = 0; i < len; ++i) x[i] = Key::to(x[i]);
    sort_digit<A>(x, len, 8 * int(sizeof(U)) - 8);
    if constexpr (!Key::kIdentity)
        for (int32_t i = 0; i < len; ++i) x[i] = Key::from(x[i]);
}

// True when some element is ±0 or NaN: magnitude bits zero, or above those of infinity.
inline bool has_zero_or_nan(const float* x, int32_t len) {
    const __m256i magnitude = _mm256_set1_epi32(0x7FFFFFFF), inf = _mm256_set1_epi32(0x7F800000);
    const __m256i zero = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + 8 <= len; i += 8) {
        const __m256i b = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i)), magnitude);
        const __m256i hit = _mm256_or_si256(_mm256_cmpgt_epi32(b, inf), _mm256_cmpeq_epi32(b, zero));
        if (!_mm256_testz_si256(hit, hit)) return true;
    }
    for (; i < len; ++i)
        if (!(x[i] != 0.0f && x[i] == x[i])) return true;
    return false;
}

inline bool has_zero_or_nan(const double* x, int32_t len) {
    const __m256i magnitude = _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF), inf = _mm256_set1_epi64x(0x7FF0000000000000);
    const __m256i zero = _mm256_setzero_si256();
    int32_t i = 0;
    for (; i + 4 <= len; i += 4) {
        const __m256i b = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x + i)), magnitude);
        const __m256i hit = _mm256_or_si256(_mm256_cmpgt_epi64(b, inf), _mm256_cmpeq_epi64(b, zero));
        if (!_mm256_testz_si256(hit, hit)) return true;
    }
    for (; i < len; ++i)
        if (!(x[i] != 0.0 && x[i] == x[i])) return true;
    return false;
}

}  // namespace qrxs::msd
