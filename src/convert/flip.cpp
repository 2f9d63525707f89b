// Reversal of the element order of 8u, 16u, 32f, 32fc, 64f and 64fc vectors. Elements are moved
// as bit patterns (no floating-point operation touches them); a complex element moves as one.
#include "convert/bits.h"
#include "simd/elementwise.h"
#include "simd/reversed.h"

namespace qrxs {
namespace {

// An element of W bytes, moved as one.
template <std::size_t W>
struct Element {
    std::uint8_t b[W];
};

template <std::size_t W>
inline __m256i reverse_elements(__m256i x) { return simd::detail::reverse_lanes<W>(x); }

template <std::size_t W>
inline __m128i reverse_elements(__m128i x) {
    if constexpr (W == 16) return x;
    else return simd::detail::reverse_lanes<W>(x);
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

// The identity: the reversed operand does all the work.
struct Same {
    template <class V>
    QRXS_ALWAYS_INLINE V operator()(V v) const { return v; }
};

// Four blocks per pass: every block is a load, a permutation and a store.
constexpr simd::Policy kFlipPolicy{.unroll = 4};

// dst[i] = src[n - 1 - i] for n elements of W bytes; the two vectors do not overlap.
template <std::size_t W>
void flip_copy(const void* src, void* dst, std::size_t n) {
    using E = Element<W>;
    simd::elementwise<kFlipPolicy>(Same{}, n, simd::out(static_cast<E*>(dst)),
                                   simd::in_reversed(static_cast<const E*>(src), n));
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
