// Reversal of the element order of 8u, 16u, 32f, 32fc, 64f and 64fc vectors. Elements are moved
// as bit patterns (no floating-point operation touches them); a complex element moves as one.
#include "convert/bits.h"

namespace qrxs {
namespace {

// Reverses the order of the W-byte elements of a register.
template <std::size_t W>
inline __m256i reverse_elements(__m256i x) {
    if constexpr (W == 1) {
        const __m256i m = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15,
                                           14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
        return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(x, m), 0x4E);
    } else if constexpr (W == 2) {
        const __m256i m = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14,
                                           15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
        return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(x, m), 0x4E);
    } else if constexpr (W == 4) {
        return _mm256_permutevar8x32_epi32(x, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    } else if constexpr (W == 8) {
        return _mm256_permute4x64_epi64(x, 0x1B);
    } else {
        static_assert(W == 16);
        return _mm256_permute2x128_si256(x, x, 0x01);
    }
}

template <std::size_t W>
inline __m128i reverse_elements(__m128i x) {
    if constexpr (W == 1) {
        return _mm_shuffle_epi8(
            x, _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
    } else if constexpr (W == 2) {
        return _mm_shuffle_epi8(
            x, _mm_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1));
    } else if constexpr (W == 4) {
        return _mm_shuffle_epi32(x, 0x1B);
    } else if constexpr (W == 8) {
        return _mm_shuffle_epi32(x, 0x4E);
    } else {
        return x;
    }
}

inline __m256i load32(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void store32(std::uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
inline __m128i load16(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void store16(std::uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

template <std::size_t W>
inline void swap_element(std::uint8_t* a, std::uint8_t* b) {
    std::uint8_t t[W];
    std::memcpy(t, a, W);
    std::memcpy(a, b, W);
    std::memcpy(b, t, W);
}

// dst[i] = src[n - 1 - i] for n elements of W bytes; the two vectors do not overlap. The
// destination is written from its front while the source is read from its back.
template <std::size_t W>
void flip_copy(const void* src, void* dst, std::size_t n) {
    const auto* e = static_cast<const std::uint8_t*>(src) + n * W;  // end of the unread source
    auto* d = static_cast<std::uint8_t*>(dst);
    std::size_t bytes = n * W;
    for (; bytes >= 128; bytes -= 128) {
        __m256i x0 = load32(e - 32), x1 = load32(e - 64), x2 = load32(e - 96), x3 = load32(e - 128);
        store32(d, reverse_elements<W>(x0));
        store32(d + 32, reverse_elements<W>(x1));
        store32(d + 64, reverse_elements<W>(x2));
        store32(d + 96, reverse_elements<W>(x3));
        e -= 128, d += 128;
    }
    for (; bytes >= 32; bytes -= 32) {
        store32(d, reverse_elements<W>(load32(e - 32)));
        e -= 32, d += 32;
    }
    if (bytes >= 16) {
        store16(d, reverse_elements<W>(load16(e - 16)));
        e -= 16, d += 16, bytes -= 16;
    }
    for (; bytes != 0; bytes -= W) {
        e -= W;
        std::memcpy(d, e, W);
        d += W;
    }
}

// Reverses n elements of W bytes in place: blocks from both ends are loaded together and stored
// reversed into each other's place, then the middle is exchanged element by element. An odd
// middle element stays where it is.
template <std::size_t W>
void flip_in_place(void* p, std::size_t n) {
    auto* lo = static_cast<std::uint8_t*>(p);
    auto* hi = lo + n * W;  // end of the part not yet reversed
    while (hi - lo >= 128) {
        __m256i a0 = load32(lo), a1 = load32(lo + 32);
        __m256i b0 = load32(hi - 32), b1 = load32(hi - 64);
        store32(lo, reverse_elements<W>(b0));
        store32(lo + 32, reverse_elements<W>(b1));
        store32(hi - 32, reverse_elements<W>(a0));
        store32(hi - 64, reverse_elements<W>(a1));
        lo += 64, hi -= 64;
    }
    if (hi - lo >= 64) {
        __m256i a = load32(lo), b = load32(hi - 32);
        store32(lo, reverse_elements<W>(b));
        store32(hi - 32, reverse_elements<W>(a));
        lo += 32, hi -= 32;
    }
    if constexpr (W < 16) {
        if (hi - lo >= 32) {
            __m128i a = load16(lo), b = load16(hi - 16);
            store16(lo, reverse_elements<W>(b));
            store16(hi - 16, reverse_elements<W>(a));
            lo += 16, hi -= 16;
        }
    }
    while (hi - lo >= std::ptrdiff_t(2 * W)) {
        hi -= W;
        swap_element<W>(lo, hi);
        lo += W;
    }
}

template <std::size_t W, class T>
Status flip_in_place_checked(T* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    flip_in_place<W>(srcDst, std::size_t(len));
    return Success;
}

// The identical pointer (two null pointers included) makes the call the in-place one.
template <std::size_t W, class T>
Status flip_checked(const T* src, T* dst, int len) {
    if (src == dst) return flip_in_place_checked<W>(dst, len);
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    flip_copy<W>(src, dst, std::size_t(len));
    return Success;
}

}  // namespace

Status qrxsFlip_8u(const qrxs8u* src, qrxs8u* dst, int len) {
    return flip_checked<1>(src, dst, len);
}
Status qrxsFlip_16u(const qrxs16u* src, qrxs16u* dst, int len) {
    return flip_checked<2>(src, dst, len);
}
Status qrxsFlip_32f(const qrxs32f* src, qrxs32f* dst, int len) {
    return flip_checked<4>(src, dst, len);
}
Status qrxsFlip_32fc(const qrxs32fc* src, qrxs32fc* dst, int len) {
    return flip_checked<8>(src, dst, len);
}
Status qrxsFlip_64f(const qrxs64f* src, qrxs64f* dst, int len) {
    return flip_checked<8>(src, dst, len);
}
Status qrxsFlip_64fc(const qrxs64fc* src, qrxs64fc* dst, int len) {
    return flip_checked<16>(src, dst, len);
}

Status qrxsFlip_8u_I(qrxs8u* srcDst, int len) { return flip_in_place_checked<1>(srcDst, len); }
Status qrxsFlip_16u_I(qrxs16u* srcDst, int len) { return flip_in_place_checked<2>(srcDst, len); }
Status qrxsFlip_32f_I(qrxs32f* srcDst, int len) { return flip_in_place_checked<4>(srcDst, len); }
Status qrxsFlip_32fc_I(qrxs32fc* srcDst, int len) { return flip_in_place_checked<8>(srcDst, len); }
Status qrxsFlip_64f_I(qrxs64f* srcDst, int len) { return flip_in_place_checked<8>(srcDst, len); }
Status qrxsFlip_64fc_I(qrxs64fc* srcDst, int len) { return flip_in_place_checked<16>(srcDst, len); }

}  // namespace qrxs
