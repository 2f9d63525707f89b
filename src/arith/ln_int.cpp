// Integer natural logarithms: round(ln x * 2^-sf) to nearest, saturated; x <= 0 gives the
// type's minimum and the first such element (in vector order) chooses the warning, zero
// WarnLnZero and negative WarnLnNegative. For x > 1 the scaled logarithm is never a
// half-integer, so only its distance from the rounding boundaries matters: the double
// logarithm decides where it is clear of a boundary, the long-double one where it is close.
// The work goes in blocks of 128 elements through a double buffer on the stack.
#include <algorithm>
#include <cmath>
#include <limits>

#include "arith/roots.h"
#include "elementary/vecmath.h"
#include "simd/round.h"

namespace qrxs {

namespace {

constexpr int kBlock = 128;

template <class T>
int64_t scaled_log(T x, double lnx, int sf) {
    // Past these scale factors the results no longer change: every scaled logarithm of a
    // 32-bit value is below 1/2 or saturates.
    sf = std::clamp(sf, -40, 8);
    const double r = lnx * __builtin_ldexp(1.0, -sf);
    const double k = std::floor(r + 0.5);
    if (std::fabs(r - k) > 0.5 - 1e-6 * std::max(1.0, r)) {
        const long double rl = logl((long double)x) * __builtin_ldexpl(1.0L, -sf);
        return int64_t(std::min(floorl(rl + 0.5L), 4e18L));
    }
    return int64_t(std::min(k, 4e18));
}

template <class T>
Status ln_int(T* srcDst, const T* src, int len, int sf) {
    Status status = Success;
    double buf[kBlock];
    for (int at = 0; at < len; at += kBlock) {
        const int m = std::min(kBlock, len - at);
        for (int i = 0; i < m; ++i) {
            const T x = src[at + i];
            if (x <= 0 && status == Success) status = x == 0 ? WarnLnZero : WarnLnNegative;
            buf[i] = x > 0 ? double(x) : 1.0;
        }
        ownsVecLn_64f_Std(buf, buf, m);
        for (int i = 0; i < m; ++i) {
            const T x = src[at + i];
            srcDst[at + i] = x <= 0 ? std::numeric_limits<T>::min()
                                    : saturate_cast<T>(scaled_log(x, buf[i], sf));
        }
    }
    return status;
}

template <class T>
Status ln_checked(const T* src, T* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return ln_int(dst, src, len, sf);
}

}  // namespace

Status qrxsLn_16s_Sfs(const qrxs16s* src, qrxs16s* dst, int len, int scaleFactor) {
    return ln_checked(src, dst, len, scaleFactor);
}
Status qrxsLn_16s_ISfs(qrxs16s* srcDst, int len, int scaleFactor) { return ln_checked(srcDst, srcDst, len, scaleFactor); }
Status qrxsLn_32s_Sfs(const qrxs32s* src, qrxs32s* dst, int len, int scaleFactor) {
    return ln_checked(src, dst, len, scaleFactor);
}
Status qrxsLn_32s_ISfs(qrxs32s* srcDst, int len, int scaleFactor) { return ln_checked(srcDst, srcDst, len, scaleFactor); }

}  // namespace qrxs
