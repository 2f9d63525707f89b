// Left and right shifts of 8u, 16u, 16s and 32s vectors by a constant count.
#include <type_traits>

#include "convert/bits.h"

namespace qrxs {
namespace {

enum class Dir { Left, Right };

// Shift of every element by a count within 1 .. width - 1. Left shifts are logical; right shifts
// are logical for the unsigned types and arithmetic for the signed ones.
// The kernel holds only the count: the shift count register and the byte mask are formed
// where they are used and leave the loop, so the kernel travels in one general register.
template <class T, Dir D>
struct ShiftOp {
    int val;

    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x) const {
        const __m128i count = _mm_cvtsi32_si128(val);
        if constexpr (sizeof(T) == 1) {
            // Bytes are shifted as 16-bit lanes; the mask clears the bits that crossed over from
            // the neighbouring byte.
            const int m = D == Dir::Left ? (0xFF << val) & 0xFF : 0xFF >> val;
            const __m256i s = D == Dir::Left ? _mm256_sll_epi16(x, count) : _mm256_srl_epi16(x, count);
            return _mm256_and_si256(s, _mm256_set1_epi8(static_cast<char>(m)));
        } else if constexpr (sizeof(T) == 2) {
            if constexpr (D == Dir::Left)
                return _mm256_sll_epi16(x, count);
            else if constexpr (std::is_signed_v<T>)
                return _mm256_sra_epi16(x, count);
            else
                return _mm256_srl_epi16(x, count);
        } else {
            if constexpr (D == Dir::Left)
                return _mm256_sll_epi32(x, count);
            else
                return _mm256_sra_epi32(x, count);
        }
    }
};

template <class T, Dir D>
void shift(const T* src, int val, T* dst, int len) {
    simd::elementwise<kBitsPolicy>(ShiftOp<T, D>{val}, size_t(len), simd::out(dst), simd::in(src));
}

// Arithmetic right shift where src and dst overlap without being identical: one element after
// the other from the front, each read just before its result is written.
template <class T>
void shift_right_scalar(const T* src, int val, T* dst, int len) {
    for (int i = 0; i < len; ++i) store_unaligned<T>(dst + i, T(load_unaligned<T>(src + i) >> val));
}

bool overlap_distinct(const void* a, const void* b, std::size_t bytes) {
    auto x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
    return x != y && x < y + bytes && y < x + bytes;
}

template <class T>
constexpr int width = int(8 * sizeof(T));

// Out-of-place shifts whose large counts give zeros: all left shifts and the unsigned right
// shifts. Count 0 copies, counts of the width and more zero-fill.
template <class T, Dir D>
Status shift_or_fill(const T* src, int val, T* dst, int len) {
    if (val == 0) return copy_by_width(src, dst, len);
    if (val >= width<T>) {
        if (src == nullptr) return ErrNullPtr;
        return zero_by_width(dst, len);
    }
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val < 0) return ErrShiftCount;
    shift<T, D>(src, val, dst, len);
    return Success;
}

template <class T, Dir D>
Status shift_or_fill_in_place(int val, T* srcDst, int len) {
    if (val >= width<T>) return zero_by_width(srcDst, len);
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val < 0) return ErrShiftCount;
    if (val > 0) shift<T, D>(srcDst, val, srcDst, len);
    return Success;
}

// Arithmetic right shifts: counts of the width and more give the sign fill, the shift by
// width - 1. dst may equal src.
template <class T>
Status shift_right_signed(const T* src, int val, T* dst, int len) {
    if (val == 0) return copy_by_width(src, dst, len);
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val < 0) return ErrShiftCount;
    if (val >= width<T>) val = width<T> - 1;
    if (overlap_distinct(src, dst, std::size_t(len) * sizeof(T)))
        shift_right_scalar(src, val, dst, len);
    else
        shift<T, Dir::Right>(src, val, dst, len);
    return Success;
}

template <class T>
Status shift_right_signed_in_place(int val, T* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val < 0) return ErrShiftCount;
    if (val == 0) return Success;
    if (val >= width<T>) val = width<T> - 1;
    shift<T, Dir::Right>(srcDst, val, srcDst, len);
    return Success;
}

}  // namespace

Status qrxsLShiftC_8u(const qrxs8u* src, int val, qrxs8u* dst, int len) {
    return shift_or_fill<qrxs8u, Dir::Left>(src, val, dst, len);
}
Status qrxsLShiftC_8u_I(int val, qrxs8u* srcDst, int len) {
    return shift_or_fill_in_place<qrxs8u, Dir::Left>(val, srcDst, len);
}
Status qrxsLShiftC_16u(const qrxs16u* src, int val, qrxs16u* dst, int len) {
    return shift_or_fill<qrxs16u, Dir::Left>(src, val, dst, len);
}
Status qrxsLShiftC_16u_I(int val, qrxs16u* srcDst, int len) {
    return shift_or_fill_in_place<qrxs16u, Dir::Left>(val, srcDst, len);
}
// A left shift moves the same bits for signed and unsigned elements.
Status qrxsLShiftC_16s(const qrxs16s* src, int val, qrxs16s* dst, int len) {
    return qrxsLShiftC_16u(reinterpret_cast<const qrxs16u*>(src), val,
                           reinterpret_cast<qrxs16u*>(dst), len);
}
Status qrxsLShiftC_16s_I(int val, qrxs16s* srcDst, int len) {
    return qrxsLShiftC_16u_I(val, reinterpret_cast<qrxs16u*>(srcDst), len);
}
Status qrxsLShiftC_32s(const qrxs32s* src, int val, qrxs32s* dst, int len) {
    return shift_or_fill<qrxs32s, Dir::Left>(src, val, dst, len);
}
Status qrxsLShiftC_32s_I(int val, qrxs32s* srcDst, int len) {
    return shift_or_fill_in_place<qrxs32s, Dir::Left>(val, srcDst, len);
}

Status qrxsRShiftC_8u(const qrxs8u* src, int val, qrxs8u* dst, int len) {
    return shift_or_fill<qrxs8u, Dir::Right>(src, val, dst, len);
}
Status qrxsRShiftC_8u_I(int val, qrxs8u* srcDst, int len) {
    return shift_or_fill_in_place<qrxs8u, Dir::Right>(val, srcDst, len);
}
Status qrxsRShiftC_16u(const qrxs16u* src, int val, qrxs16u* dst, int len) {
    return shift_or_fill<qrxs16u, Dir::Right>(src, val, dst, len);
}
Status qrxsRShiftC_16u_I(int val, qrxs16u* srcDst, int len) {
    return shift_or_fill_in_place<qrxs16u, Dir::Right>(val, srcDst, len);
}
Status qrxsRShiftC_16s(const qrxs16s* src, int val, qrxs16s* dst, int len) {
    return shift_right_signed(src, val, dst, len);
}
Status qrxsRShiftC_16s_I(int val, qrxs16s* srcDst, int len) {
    return shift_right_signed_in_place(val, srcDst, len);
}
Status qrxsRShiftC_32s(const qrxs32s* src, int val, qrxs32s* dst, int len) {
    return shift_right_signed(src, val, dst, len);
}
Status qrxsRShiftC_32s_I(int val, qrxs32s* srcDst, int len) {
    return shift_right_signed_in_place(val, srcDst, len);
}

}  // namespace qrxs
