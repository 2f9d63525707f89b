// A source operand of the elementwise driver over packed three-byte integers (24s, 24u): element
// i is the three bytes at p + 3i, least significant first. Each element reaches the kernel in a
// 32-bit lane with its bytes in bits 8..31 and a zero low byte, so that an arithmetic or logical
// right shift by 8 gives the signed or unsigned value:
//
//   struct Widen24s { __m256 operator()(__m256i v) const {
//       return _mm256_cvtepi32_ps(_mm256_srai_epi32(v, 8)); } };
//   simd::elementwise(Widen24s{}, n, simd::out(dst), In24{src});
//
// A whole block is 8 elements (24 bytes, read by two loads that end with them); the partial
// blocks gather their elements one by one. Nothing outside the elements is read.
//
// As a destination (simd::out(reinterpret_cast<Packed24*>(dst))) the kernel gives 8 32-bit
// lanes whose low three bytes are the results; the driver stores every whole block but the
// last as 24 bytes followed by 4 spare ones that the next block rewrites (two stores, no
// lane crossing), the last one as exactly its 24 bytes, the partial blocks element by
// element, so nothing outside the elements is written either.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "convert/convert.h"
#include "simd/vec.h"

namespace qrxs {

// The element type the driver sizes its blocks by: three bytes.
struct Packed24 {
    uint8_t b[3];

    static constexpr bool own_stores = true;
    static constexpr size_t spill_bytes = 4;
    template <size_t W>
    QRXS_ALWAYS_INLINE static void store_block_spill(Packed24* p, __m256i v) {
        static_assert(W == 8);
        store8_24(p->b, v);
    }
    template <size_t W>
    QRXS_ALWAYS_INLINE static void store_block(Packed24* p, __m256i v) {
        static_assert(W == 8);
        const __m256i shuf = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,  //
                                              0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
        // 12 bytes from each half, joined into the low 24 bytes.
        const __m256i b = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, shuf),
                                                      _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(b));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p->b + 16), _mm256_extracti128_si256(b, 1));
    }
    QRXS_ALWAYS_INLINE static void store_pieces(Packed24* a, Packed24* b, __m256i v, size_t h) {
        alignas(32) uint32_t lanes[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
        for (size_t k = 0; k < h; ++k) {
            store_24(a[k].b, lanes[k]);
            store_24(b[k].b, lanes[h + k]);
        }
    }
};
static_assert(sizeof(Packed24) == 3);

struct In24 {
    using elem = Packed24;
    static constexpr bool is_vector = true;
    const uint8_t* p;

    template <size_t W>
    QRXS_ALWAYS_INLINE __m256i load(size_t i) const {
        static_assert(W == 8);
        return load8_24bit_high(p + 3 * i);
    }
    // The pieces [i, i + h) and [j, j + h) side by side in the lanes.
    template <size_t W>
    QRXS_ALWAYS_INLINE __m256i load_pieces(size_t i, size_t j, size_t h) const {
        static_assert(W == 8);
        alignas(32) uint32_t lanes[8] = {};
        for (size_t k = 0; k < h; ++k) {
            lanes[k] = load_24u(p + 3 * (i + k)) << 8;
            lanes[h + k] = load_24u(p + 3 * (j + k)) << 8;
        }
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
    }
    QRXS_ALWAYS_INLINE In24 from(size_t i) const { return In24{p + 3 * i}; }
};

}  // namespace qrxs
