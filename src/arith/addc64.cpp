// Constant addition for 64-bit integers with a scale factor and a rounding mode:
// dst = (src + val) * 2^-scaleFactor, rounded by rndMode and saturated. The 65-bit sum is
// formed exactly in 128 bits.
#include "arith/addsub.h"
#include "arith/scale_factor.h"
#include "frame/memory.h"

namespace qrxs {

namespace {

// x / 2^s (1 <= s <= 65, |x| < 2^66) rounded toward zero (mode 0), to nearest with ties to
// even (1) or with ties away from zero (2).
inline int128 round_div(int128 x, int s, int mode) {
    if (mode == 1) return round_shift<int128>(x, s);
    const bool neg = x < 0;
    const int128 m = neg ? -x : x;
    const int128 q = mode == 0 ? (m >> s) : ((m + (int128(1) << (s - 1))) >> s);
    return neg ? -q : q;
}

// The mode that serves a rounding mode outside 0, 1 and 2: ties to even at scale factor 1,
// ties away from zero above.
inline int effective_mode(int rndMode, int sf) {
    if (rndMode == 0 || rndMode == 1 || rndMode == 2) return rndMode;
    return sf == 1 ? 1 : 2;
}

template <class T>
void fill_zero(T* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = 0;
}

template <class T>
void addc64(const T* src, T val, T* dst, size_t n, int sf, int mode) {
    if (sf <= 0) {
        for (size_t i = 0; i < n; ++i) dst[i] = apply_scale_factor<T>(int128(src[i]) + val, sf);
    } else {
        for (size_t i = 0; i < n; ++i)
            dst[i] = saturate_cast<T>(round_div(int128(src[i]) + val, sf, mode));
    }
}

}  // namespace

void ownsAddC_64s_Sfs_Scaled(const int64_t* src, int64_t* dst, uint32_t len, int64_t val, int sf,
                             int rndMode) {
    // At 65 only the sum -2^64 in mode 2 gives a nonzero result (-1); any other mode gives 0.
    int mode = effective_mode(rndMode, sf);
    if (sf == 65 && rndMode != 0 && rndMode != 1 && rndMode != 2) mode = 1;
    addc64<int64_t>(src, val, dst, len, sf, mode);
}

Status qrxsAddC_64s_Sfs(const qrxs64s* src, qrxs64s val, qrxs64s* dst, uint32_t len, int sf,
                        int rndMode) {
    if (any_null(src)) return ErrNullPtr;
    if (any_null(dst)) return ErrNullPtr;
    if (len == 0) return ErrSize;
    if (sf >= 66) fill_zero(dst, len);
    else if (sf == 0 || sf == 1) addc64<int64_t>(src, val, dst, len, sf, effective_mode(rndMode, sf));
    else ownsAddC_64s_Sfs_Scaled(src, dst, len, val, sf, rndMode);
    return Success;
}

Status qrxsAddC_64u_Sfs(const qrxs64u* src, qrxs64u val, qrxs64u* dst, uint32_t len, int sf,
                        int rndMode) {
    if (any_null(src)) return ErrNullPtr;
    if (any_null(dst)) return ErrNullPtr;
    if (len == 0) return ErrSize;
    if (sf == 0 && val == 0) {
        // The copy takes a signed 32-bit count: longer vectors go over in pieces.
        const auto* s = reinterpret_cast<const qrxs64s*>(src);
        auto* d = reinterpret_cast<qrxs64s*>(dst);
        for (size_t done = 0; done < len;) {
            const size_t piece = len - done < size_t(INT32_MAX) ? len - done : size_t(INT32_MAX);
            const Status st = qrxsCopy_64s(s + done, d + done, int(piece));
            if (st != Success) return st;
            done += piece;
        }
        return Success;
    }
    if (sf >= 66) fill_zero(dst, len);
    else addc64<uint64_t>(src, val, dst, len, sf, effective_mode(rndMode, sf));
    return Success;
}

}  // namespace qrxs
