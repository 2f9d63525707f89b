// Bitwise AND, OR, exclusive OR and NOT of 8-, 16- and 32-bit vectors, between two vectors or
// with a constant, out of place and in place.
#include "convert/bits.h"

namespace qrxs {
namespace {

// Elementwise operations of the logic loops; the constant forms hold the replicated constant.
struct AndOp {
    __m256i operator()(__m256i x, __m256i y) const { return _mm256_and_si256(x, y); }
    __m128i operator()(__m128i x, __m128i y) const { return _mm_and_si128(x, y); }
    template <class T>
    T operator()(T x, T y) const {
        return T(x & y);
    }
};
struct OrOp {
    __m256i operator()(__m256i x, __m256i y) const { return _mm256_or_si256(x, y); }
    __m128i operator()(__m128i x, __m128i y) const { return _mm_or_si128(x, y); }
    template <class T>
    T operator()(T x, T y) const {
        return T(x | y);
    }
};
struct XorOp {
    __m256i operator()(__m256i x, __m256i y) const { return _mm256_xor_si256(x, y); }
    __m128i operator()(__m128i x, __m128i y) const { return _mm_xor_si128(x, y); }
    template <class T>
    T operator()(T x, T y) const {
        return T(x ^ y);
    }
};

// A binary operation with its second operand fixed to a constant of type T.
template <class T, class Base>
struct WithConstant {
    explicit WithConstant(T c) : c(c), c256(broadcast(c)), c128(_mm256_castsi256_si128(c256)) {}
    __m256i operator()(__m256i x, __m256i) const { return Base{}(x, c256); }
    __m128i operator()(__m128i x, __m128i) const { return Base{}(x, c128); }
    T operator()(T x, T) const { return Base{}(x, c); }

    static __m256i broadcast(T c) {
        if constexpr (sizeof(T) == 1)
            return _mm256_set1_epi8(static_cast<char>(c));
        else if constexpr (sizeof(T) == 2)
            return _mm256_set1_epi16(static_cast<short>(c));
        else
            return _mm256_set1_epi32(static_cast<int>(c));
    }
    T c;
    __m256i c256;
    __m128i c128;
};

// dst[i] = src1[i] op src2[i]; dst may be identical to either source.
template <class Op, class T>
Status two_vectors(const T* src1, const T* src2, T* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    map_elements<T, true>(src1, src2, dst, std::size_t(len), Op{});
    return Success;
}

template <class Op, class T>
Status with_constant(const T* src, T val, T* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    map_elements<T, false>(src, nullptr, dst, std::size_t(len), WithConstant<T, Op>(val));
    return Success;
}

template <class Op, class T>
Status with_constant_in_place(T val, T* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    map_elements<T, false>(srcDst, nullptr, srcDst, std::size_t(len), WithConstant<T, Op>(val));
    return Success;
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
    map_elements<T, false>(srcDst, nullptr, srcDst, std::size_t(len), WithConstant<T, Op>(val));
    return Success;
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
