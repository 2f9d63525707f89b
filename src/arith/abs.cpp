// Absolute value: saturating for the signed integers, the sign bit cleared for the floating
// types (no arithmetic, so no exception and no flush of denormals).
#include "arith/addsub.h"
#include "arith/blocks.h"

namespace qrxs {

namespace {

using namespace blocks;

template <size_t esize>
void clear_sign(const void* src, void* dst, size_t nbytes, __m256i mask) {
    run2<esize>(Ptr(static_cast<const u8*>(src)), Splat{mask}, dst, nbytes,
                [](__m256i x, __m256i m) { return _mm256_and_si256(x, m); });
}

}  // namespace

Status qrxsAbs_16s(const qrxs16s* src, qrxs16s* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsAbs_16s(src, dst, len);
    return Success;
}

Status qrxsAbs_16s_I(qrxs16s* srcDst, int len) { return qrxs::qrxsAbs_16s(srcDst, srcDst, len); }

Status qrxsAbs_32s(const qrxs32s* src, qrxs32s* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsAbs_32s(src, dst, len);
    return Success;
}

Status qrxsAbs_32s_I(qrxs32s* srcDst, int len) { return qrxs::qrxsAbs_32s(srcDst, srcDst, len); }

Status qrxsAbs_32f(const qrxs32f* src, qrxs32f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    clear_sign<4>(src, dst, 4 * size_t(len), _mm256_set1_epi32(0x7FFFFFFF));
    return Success;
}

Status qrxsAbs_32f_I(qrxs32f* srcDst, int len) { return qrxs::qrxsAbs_32f(srcDst, srcDst, len); }

Status qrxsAbs_64f(const qrxs64f* src, qrxs64f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    clear_sign<8>(src, dst, 8 * size_t(len), _mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
    return Success;
}

Status qrxsAbs_64f_I(qrxs64f* srcDst, int len) { return qrxs::qrxsAbs_64f(srcDst, srcDst, len); }

}  // namespace qrxs
