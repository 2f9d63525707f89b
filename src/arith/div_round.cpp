// Integer division with an explicit rounding mode: dst = src2 / src1 * 2^-scaleFactor rounded
// toward zero, to nearest even or to nearest away from zero, and saturated. The scale factors
// beyond the kernels' ranges give quotients below one half or beyond the type's range in every
// mode, and are written by sign without touching the floating-point environment.
#include "arith/div.h"
#include "arith/div_int.h"

namespace qrxs {

namespace {

template <class T>
Status div_round(const T* src1, const T* src2, T* dst, int len, int mode, int sf, int low, int high,
                 int (*kernel)(const T*, const T*, T*, size_t, int, int)) {
    if (src1 == nullptr || src2 == nullptr || dst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (mode < 0 || mode > 2) return ErrRoundMode;
    const size_t n = size_t(len);
    if (sf >= low && sf <= high) return kernel(src1, src2, dst, n, mode, sf) ? WarnZeroDivisor : Success;
    bool zero = false;
    for (size_t i = 0; i < n; ++i) {
        const T d = src1[i], x = src2[i];
        zero |= d == 0;
        dst[i] = div_int::by_sign<T>(x, d, sf > high);
    }
    return zero ? WarnZeroDivisor : Success;
}

}  // namespace

Status qrxsDiv_Round_8u_Sfs(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len, qrxsRoundMode rndMode, int sf) {
    return div_round<uint8_t>(src1, src2, dst, len, rndMode, sf, -15, 8, ownsDiv_Round_8u_Sfs);
}
Status qrxsDiv_Round_8u_ISfs(const qrxs8u* src, qrxs8u* srcDst, int len, qrxsRoundMode rndMode, int sf) {
    return div_round<uint8_t>(src, srcDst, srcDst, len, rndMode, sf, -15, 8, ownsDiv_Round_8u_Sfs);
}
Status qrxsDiv_Round_16u_Sfs(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len, qrxsRoundMode rndMode, int sf) {
    return div_round<uint16_t>(src1, src2, dst, len, rndMode, sf, -31, 16, ownsDiv_Round_16u_Sfs);
}
Status qrxsDiv_Round_16u_ISfs(const qrxs16u* src, qrxs16u* srcDst, int len, qrxsRoundMode rndMode, int sf) {
    return div_round<uint16_t>(src, srcDst, srcDst, len, rndMode, sf, -31, 16, ownsDiv_Round_16u_Sfs);
}
Status qrxsDiv_Round_16s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len, qrxsRoundMode rndMode, int sf) {
    return div_round<int16_t>(src1, src2, dst, len, rndMode, sf, -30, 16, ownsDiv_Round_16s_Sfs);
}
Status qrxsDiv_Round_16s_ISfs(const qrxs16s* src, qrxs16s* srcDst, int len, qrxsRoundMode rndMode, int sf) {
    return div_round<int16_t>(src, srcDst, srcDst, len, rndMode, sf, -30, 16, ownsDiv_Round_16s_Sfs);
}

}  // namespace qrxs
