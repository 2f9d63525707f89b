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

// Reverses n elements of W bytes in place.
template <std::size_t W>
void flip_in_place(void* p, std::size_t n) {
    simd::reverse_in_place(static_cast<Element<W>*>(p), n);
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
