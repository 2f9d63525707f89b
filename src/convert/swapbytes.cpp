// Reversal of the byte order inside every element of 16u, 24u, 32u and 64u vectors.
#include <array>

#include "convert/bits.h"

namespace qrxs {
namespace {

// Byte reversal of W-byte elements (2, 4 or 8), a byte shuffle within each 16-byte half.
template <class T>
struct ByteSwapOp {
    static constexpr std::size_t W = sizeof(T);
    static __m256i mask() {
        if constexpr (W == 2)
            return _mm256_setr_epi8(1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14, 1, 0, 3,
                                    2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
        else if constexpr (W == 4)
            return _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1,
                                    0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
        else
            return _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5,
                                    4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
    }
    // Stateless: the mask is a constant that the loop loads once.
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const { return _mm256_shuffle_epi8(x, mask()); }
};

template <class T>
Status swap_bytes(const T* src, T* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    simd::elementwise<kBitsPolicy>(ByteSwapOp<T>{}, size_t(len), simd::out(dst), simd::in(src));
    return Success;
}

// ---- 24-bit elements ----
//
// A block of 32 elements (96 bytes, starting on an element boundary b) is written as three
// 32-byte chunks at o = b, b + 32, b + 64. Output byte j takes the input byte at most two places
// away, so each 16-byte lane of a chunk is served by two loads, one at o - 2 and one at o + 2:
// byte shuffles pick from each (an index with the top bit set gives zero) and an OR joins them.
// All six loads of a block come before its stores and stay within b - 2 .. b + 97; the bytes
// outside the block are never picked, so the block may be written in place.

struct Swap24Masks {
    alignas(32) std::array<std::int8_t, 32> lo[3], hi[3];
};

constexpr Swap24Masks make_swap24_masks() {
    Swap24Masks m{};
    for (int s = 0; s < 3; ++s) {
        const int o = 32 * s;  // chunk start relative to the block
        for (int q = 0; q < 32; ++q) {
            const int j = o + q, lane = q / 16;
            const int in = 3 * (j / 3) + 2 - j % 3;
            const int a = in - (o - 2 + 16 * lane);
            const int b = in - (o + 2 + 16 * lane);
            const bool from_lo = a >= 0 && a < 16;
            m.lo[s][q] = std::int8_t(from_lo ? a : -128);
            m.hi[s][q] = std::int8_t(from_lo ? -128 : b);
        }
    }
    return m;
}

constexpr Swap24Masks kSwap24 = make_swap24_masks();

// The masks cover every byte exactly once and never reach outside a load.
constexpr bool swap24_masks_valid() {
    for (int s = 0; s < 3; ++s)
        for (int q = 0; q < 32; ++q) {
            const int a = kSwap24.lo[s][q], b = kSwap24.hi[s][q];
            if ((a < 0) == (b < 0) || a > 15 || b > 15) return false;
        }
    return true;
}
static_assert(swap24_masks_valid());

inline __m256i mask_at(const std::array<std::int8_t, 32>& m) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(m.data()));
}

inline void swap24_element(const std::uint8_t* s, std::uint8_t* d) {
    std::uint8_t b0 = s[0], b2 = s[2];
    d[0] = b2;
    d[1] = s[1];
    d[2] = b0;
}

// Swaps the elements i, i + 1, ... in blocks of 32 while the loads stay inside the vector and
// returns the index of the first element not done. i >= 1, so the load two bytes before a block
// stays inside too. With Stream the stores bypass the caches; d + 3i is then 32-byte aligned.
template <bool Stream>
std::size_t swap24_blocks(const std::uint8_t* s, std::uint8_t* d, std::size_t i, std::size_t n) {
    const __m256i lo0 = mask_at(kSwap24.lo[0]), hi0 = mask_at(kSwap24.hi[0]);
    const __m256i lo1 = mask_at(kSwap24.lo[1]), hi1 = mask_at(kSwap24.hi[1]);
    const __m256i lo2 = mask_at(kSwap24.lo[2]), hi2 = mask_at(kSwap24.hi[2]);
    auto ld = [](const std::uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    };
    auto st = [](__m256i* p, __m256i v) {
        if constexpr (Stream)
            _mm256_stream_si256(p, v);
        else
            _mm256_storeu_si256(p, v);
    };
    for (; 3 * (i + 32) + 2 <= 3 * n; i += 32) {
        const std::uint8_t* b = s + 3 * i;
        __m256i a0 = ld(b - 2), c0 = ld(b + 2);
        __m256i a1 = ld(b + 30), c1 = ld(b + 34);
        __m256i a2 = ld(b + 62), c2 = ld(b + 66);
        __m256i r0 = _mm256_or_si256(_mm256_shuffle_epi8(a0, lo0), _mm256_shuffle_epi8(c0, hi0));
        __m256i r1 = _mm256_or_si256(_mm256_shuffle_epi8(a1, lo1), _mm256_shuffle_epi8(c1, hi1));
        __m256i r2 = _mm256_or_si256(_mm256_shuffle_epi8(a2, lo2), _mm256_shuffle_epi8(c2, hi2));
        auto* o = reinterpret_cast<__m256i*>(d + 3 * i);
        st(o, r0);
        st(o + 1, r1);
        st(o + 2, r2);
    }
    return i;
}

// Out of place, vectors of more than this many bytes whose source and destination are both
// 16-byte aligned are written with streaming stores.
inline constexpr std::size_t kSwap24StreamFrom = 524288;

// Works for d == s as well as for disjoint vectors (stream only for disjoint ones).
void ownsSwapBytes_24u(const std::uint8_t* s, std::uint8_t* d, std::size_t n, bool stream) {
    swap24_element(s, d);
    std::size_t i = 1;
    if (stream) {
        // 3 is invertible modulo 32, so some element within the next 32 starts on a 32-byte
        // boundary of the destination; from there every block does.
        for (; i < n && reinterpret_cast<std::uintptr_t>(d + 3 * i) % 32 != 0; ++i)
            swap24_element(s + 3 * i, d + 3 * i);
        i = swap24_blocks<true>(s, d, i, n);
        _mm_sfence();
    } else {
        i = swap24_blocks<false>(s, d, i, n);
    }
    for (; i < n; ++i) swap24_element(s + 3 * i, d + 3 * i);
}

}  // namespace

Status qrxsSwapBytes_16u(const qrxs16u* src, qrxs16u* dst, int len) {
    return swap_bytes(src, dst, len);
}
Status qrxsSwapBytes_16u_I(qrxs16u* srcDst, int len) {
    return swap_bytes<qrxs16u>(srcDst, srcDst, len);
}
Status qrxsSwapBytes_32u(const qrxs32u* src, qrxs32u* dst, int len) {
    return swap_bytes(src, dst, len);
}
Status qrxsSwapBytes_32u_I(qrxs32u* srcDst, int len) {
    return swap_bytes<qrxs32u>(srcDst, srcDst, len);
}
Status qrxsSwapBytes_64u(const qrxs64u* src, qrxs64u* dst, int len) {
    return swap_bytes(src, dst, len);
}
Status qrxsSwapBytes_64u_I(qrxs64u* srcDst, int len) {
    return swap_bytes<qrxs64u>(srcDst, srcDst, len);
}

Status qrxsSwapBytes_24u(const qrxs8u* src, qrxs8u* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const bool stream = std::size_t(len) * 3 > kSwap24StreamFrom &&
                        reinterpret_cast<std::uintptr_t>(src) % 16 == 0 &&
                        reinterpret_cast<std::uintptr_t>(dst) % 16 == 0;
    ownsSwapBytes_24u(src, dst, std::size_t(len), stream);
    return Success;
}
Status qrxsSwapBytes_24u_I(qrxs8u* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsSwapBytes_24u(srcDst, srcDst, std::size_t(len), false);
    return Success;
}

}  // namespace qrxs
