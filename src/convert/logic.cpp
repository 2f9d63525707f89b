// Bitwise AND, OR, exclusive OR and NOT of 8-, 16- and 32-bit vectors, between two vectors or
// with a constant, out of place and in place.
#include "convert/bits.h"

namespace qrxs {
namespace {

// The kernels of the logic loops, on 32-byte blocks of any element width (the operations do
// not see element boundaries).
struct AndOp {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i y) const { return _mm256_and_si256(x, y); }
};
struct OrOp {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i y) const { return _mm256_or_si256(x, y); }
};
struct XorOp {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i y) const { return _mm256_xor_si256(x, y); }
};

// A binary operation with its second operand fixed to a constant of type T. The kernel holds
// the scalar and broadcasts it where it is used (the broadcast leaves the loop): a kernel of
// one general register is passed without a stack frame of its own.
template <class T, class Base>
struct WithConstant {
    T c;
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        __m256i v;
        if constexpr (sizeof(T) == 1)
            v = _mm256_set1_epi8(static_cast<char>(c));
        else if constexpr (sizeof(T) == 2)
            v = _mm256_set1_epi16(static_cast<short>(c));
        else
            v = _mm256_set1_epi32(static_cast<int>(c));
        return Base{}(x, v);
    }
};

// dst[i] = src1[i] op src2[i]; dst may be identical to either source.
template <class Op, class T>
Status two_vectors(const T* src1, const T* src2, T* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    simd::elementwise<kBitsPolicy>(Op{}, size_t(len), simd::out(dst), simd::in(src1), simd::in(src2));
    return Success;
}

// dst[i] = src[i] op val; dst may be identical to src (the in-place forms pass it twice).
template <class Op, class T>
Status with_constant(const T* src, T val, T* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    simd::elementwise<kBitsPolicy>(WithConstant<T, Op>{val}, size_t(len), simd::out(dst), simd::in(src));
    return Success;
}

template <class Op, class T>
Status with_constant_in_place(T val, T* srcDst, int len) {
    return with_constant<Op>(srcDst, val, srcDst, len);
}

// AND with 0 zeroes the destination; the source is tested but never read.
template <class T>
Status and_constant(const T* src, T val, T* dst, int len) {
    if (val == 0) {
        if (src == nullptr) return ErrNullPtr;
        return zero_by_width(dst, len);
    }
    return with_constant<AndOp>(src, val, dst, len);
}

template <class T>
Status and_constant_in_place(T val, T* srcDst, int len) {
    if (val == 0) return zero_by_width(srcDst, len);
    return with_constant_in_place<AndOp>(val, srcDst, len);
}

// OR and exclusive OR with 0 copy out of place and leave the vector alone in place.
template <class Op, class T>
Status or_xor_constant(const T* src, T val, T* dst, int len) {
    if (val == 0) return copy_by_width(src, dst, len);
    return with_constant<Op>(src, val, dst, len);
}

template <class Op, class T>
Status or_xor_constant_in_place(T val, T* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0) return Success;
    return with_constant<Op>(srcDst, val, srcDst, len);
}

template <class T>
constexpr T all_ones = T(~T(0));

}  // namespace

Status qrxsAnd_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len) {
    return two_vectors<AndOp>(src1, src2, dst, len);
}
Status qrxsAnd_8u_I(const qrxs8u* src, qrxs8u* srcDst, int len) {
    return two_vectors<AndOp>(srcDst, src, srcDst, len);
}
Status qrxsAnd_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len) {
    return two_vectors<AndOp>(src1, src2, dst, len);
}
Status qrxsAnd_16u_I(const qrxs16u* src, qrxs16u* srcDst, int len) {
    return two_vectors<AndOp>(srcDst, src, srcDst, len);
}
Status qrxsAnd_32u(const qrxs32u* src1, const qrxs32u* src2, qrxs32u* dst, int len) {
    return two_vectors<AndOp>(src1, src2, dst, len);
}
Status qrxsAnd_32u_I(const qrxs32u* src, qrxs32u* srcDst, int len) {
    return two_vectors<AndOp>(srcDst, src, srcDst, len);
}
Status qrxsOr_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len) {
    return two_vectors<OrOp>(src1, src2, dst, len);
}
Status qrxsOr_8u_I(const qrxs8u* src, qrxs8u* srcDst, int len) {
    return two_vectors<OrOp>(srcDst, src, srcDst, len);
}
Status qrxsOr_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len) {
    return two_vectors<OrOp>(src1, src2, dst, len);
}
Status qrxsOr_16u_I(const qrxs16u* src, qrxs16u* srcDst, int len) {
    return two_vectors<OrOp>(srcDst, src, srcDst, len);
}
Status qrxsOr_32u(const qrxs32u* src1, const qrxs32u* src2, qrxs32u* dst, int len) {
    return two_vectors<OrOp>(src1, src2, dst, len);
}
Status qrxsOr_32u_I(const qrxs32u* src, qrxs32u* srcDst, int len) {
    return two_vectors<OrOp>(srcDst, src, srcDst, len);
}
Status qrxsXor_8u(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len) {
    return two_vectors<XorOp>(src1, src2, dst, len);
}
Status qrxsXor_8u_I(const qrxs8u* src, qrxs8u* srcDst, int len) {
    return two_vectors<XorOp>(srcDst, src, srcDst, len);
}
Status qrxsXor_16u(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len) {
    return two_vectors<XorOp>(src1, src2, dst, len);
}
Status qrxsXor_16u_I(const qrxs16u* src, qrxs16u* srcDst, int len) {
    return two_vectors<XorOp>(srcDst, src, srcDst, len);
}
Status qrxsXor_32u(const qrxs32u* src1, const qrxs32u* src2, qrxs32u* dst, int len) {
    return two_vectors<XorOp>(src1, src2, dst, len);
}
Status qrxsXor_32u_I(const qrxs32u* src, qrxs32u* srcDst, int len) {
    return two_vectors<XorOp>(srcDst, src, srcDst, len);
}
Status qrxsAndC_8u(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len) {
    return and_constant(src, val, dst, len);
}
Status qrxsAndC_8u_I(qrxs8u val, qrxs8u* srcDst, int len) {
    return and_constant_in_place(val, srcDst, len);
}
Status qrxsAndC_16u(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len) {
    return and_constant(src, val, dst, len);
}
Status qrxsAndC_16u_I(qrxs16u val, qrxs16u* srcDst, int len) {
    return and_constant_in_place(val, srcDst, len);
}
Status qrxsAndC_32u(const qrxs32u* src, qrxs32u val, qrxs32u* dst, int len) {
    return and_constant(src, val, dst, len);
}
Status qrxsAndC_32u_I(qrxs32u val, qrxs32u* srcDst, int len) {
    return and_constant_in_place(val, srcDst, len);
}
Status qrxsOrC_8u(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len) {
    return or_xor_constant<OrOp>(src, val, dst, len);
}
Status qrxsOrC_8u_I(qrxs8u val, qrxs8u* srcDst, int len) {
    return or_xor_constant_in_place<OrOp>(val, srcDst, len);
}
Status qrxsOrC_16u(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len) {
    return or_xor_constant<OrOp>(src, val, dst, len);
}
Status qrxsOrC_16u_I(qrxs16u val, qrxs16u* srcDst, int len) {
    return or_xor_constant_in_place<OrOp>(val, srcDst, len);
}
Status qrxsOrC_32u(const qrxs32u* src, qrxs32u val, qrxs32u* dst, int len) {
    return or_xor_constant<OrOp>(src, val, dst, len);
}
Status qrxsOrC_32u_I(qrxs32u val, qrxs32u* srcDst, int len) {
    return or_xor_constant_in_place<OrOp>(val, srcDst, len);
}
Status qrxsXorC_8u(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len) {
    return or_xor_constant<XorOp>(src, val, dst, len);
}
Status qrxsXorC_8u_I(qrxs8u val, qrxs8u* srcDst, int len) {
    return or_xor_constant_in_place<XorOp>(val, srcDst, len);
}
Status qrxsXorC_16u(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len) {
    return or_xor_constant<XorOp>(src, val, dst, len);
}
Status qrxsXorC_16u_I(qrxs16u val, qrxs16u* srcDst, int len) {
    return or_xor_constant_in_place<XorOp>(val, srcDst, len);
}
Status qrxsXorC_32u(const qrxs32u* src, qrxs32u val, qrxs32u* dst, int len) {
    return or_xor_constant<XorOp>(src, val, dst, len);
}
Status qrxsXorC_32u_I(qrxs32u val, qrxs32u* srcDst, int len) {
    return or_xor_constant_in_place<XorOp>(val, srcDst, len);
}
// NOT is exclusive OR with the all-ones constant of the width.
Status qrxsNot_8u(const qrxs8u* src, qrxs8u* dst, int len) {
    return with_constant<XorOp>(src, all_ones<qrxs8u>, dst, len);
}
Status qrxsNot_8u_I(qrxs8u* srcDst, int len) {
    return with_constant_in_place<XorOp>(all_ones<qrxs8u>, srcDst, len);
}
Status qrxsNot_16u(const qrxs16u* src, qrxs16u* dst, int len) {
    return with_constant<XorOp>(src, all_ones<qrxs16u>, dst, len);
}
Status qrxsNot_16u_I(qrxs16u* srcDst, int len) {
    return with_constant_in_place<XorOp>(all_ones<qrxs16u>, srcDst, len);
}
Status qrxsNot_32u(const qrxs32u* src, qrxs32u* dst, int len) {
    return with_constant<XorOp>(src, all_ones<qrxs32u>, dst, len);
}
Status qrxsNot_32u_I(qrxs32u* srcDst, int len) {
    return with_constant_in_place<XorOp>(all_ones<qrxs32u>, srcDst, len);
}

}  // namespace qrxs
