// Complex 16-bit square roots with a scale factor: for z = re + i im,
//   Re = round(sqrt((|z| + re) / 2) * 2^-sf),  |Im| = round(sqrt((|z| - re) / 2) * 2^-sf),
// to nearest with ties to even, Im taking the sign of im (im = 0 counts as positive), Re
// saturated at 32767 and Im at 32767 or -32768. A root lands exactly on a half-integer only
// when re^2 + im^2 is a perfect square, so a double estimate decides whenever it is clear of
// a half-integer and an exact integer comparison settles the rest.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "frame/common.h"

namespace qrxs {

namespace {

using u128 = unsigned __int128;
using i128 = __int128;

// Sign of sqrt((|z| + a) / 2) * 2^s - (m + 1/2), exactly, for n = |z|^2, |a| <= 2^15,
// 0 <= m < 2^16 and -8 <= s <= 23. Multiplied out: sign of |z| * P - D with P = 2 * 4^s and
// D = (2m + 1)^2 - a P for s >= 0, P = 2 and D = (2m + 1)^2 4^-s - 2a below; every product
// stays below 2^126.
int compare_half(int64_t n, int64_t a, int64_t m, int s) {
    const int64_t odd2 = (2 * m + 1) * (2 * m + 1);
    const i128 p = s >= 0 ? i128(2) << (2 * s) : i128(2);
    const i128 d = (s >= 0 ? i128(odd2) : i128(odd2) << (-2 * s)) - i128(a) * p;
    if (d < 0) return 1;
    if (d == 0) return n == 0 ? 0 : 1;
    const u128 lhs = u128(n) * u128(p) * u128(p), rhs = u128(d) * u128(d);
    return lhs > rhs ? 1 : lhs < rhs ? -1 : 0;
}

// round(sqrt((|z| + a) / 2) * 2^s), ties to even, capped at 32769 (past every saturation);
// scale is 2^s.
int64_t scaled_root(int64_t n, int64_t a, int s, double scale) {
    const double az = std::sqrt(double(n));
    const double v = std::sqrt(std::fmax(0.0, (az + double(a)) * 0.5)) * scale;
    if (v >= 32769.0) return 32769;
    const double f = v - std::floor(v);
    if (std::fabs(f - 0.5) > 1e-6) return int64_t(std::floor(v + 0.5));
    // Near a half-integer: count the m whose m + 1/2 the root passes (a tie passing odd m).
    int64_t m = std::max<int64_t>(0, int64_t(v) - 2);
    for (;; ++m) {
        const int c = compare_half(n, a, m, s);
        if (c < 0 || (c == 0 && m % 2 == 0)) return m;
    }
}

void sqrt_16sc(const int16_t* src, int16_t* dst, int len, int sf) {
    const double scale = std::ldexp(1.0, -std::clamp(sf, -23, 8));
    for (int i = 0; i < len; ++i) {
        const int64_t re = src[2 * i], im = src[2 * i + 1];
        int64_t r = 0, q = 0;  // Re and |Im|
        if (sf > 8) {
            // Every root of a 16-bit complex value is below 2^8: all results are 0.
        } else if (sf < -23) {
            // Every nonzero root times 2^24 passes 32767: nonzero components saturate.
            r = (im != 0 || re > 0) ? 32769 : 0;
            q = (im != 0 || re < 0) ? 32769 : 0;
        } else {
            const int64_t n = re * re + im * im;
            r = scaled_root(n, re, -sf, scale);
            q = scaled_root(n, -re, -sf, scale);
        }
        dst[2 * i] = int16_t(std::min<int64_t>(r, 32767));
        dst[2 * i + 1] = im < 0 ? int16_t(-std::min<int64_t>(q, 32768)) : int16_t(std::min<int64_t>(q, 32767));
    }
}

Status sqrt_checked(const qrxs16sc* src, qrxs16sc* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    sqrt_16sc(reinterpret_cast<const int16_t*>(src), reinterpret_cast<int16_t*>(dst), len, sf);
    return Success;
}

}  // namespace

Status qrxsSqrt_16sc_Sfs(const qrxs16sc* src, qrxs16sc* dst, int len, int scaleFactor) {
    return sqrt_checked(src, dst, len, scaleFactor);
}
Status qrxsSqrt_16sc_ISfs(qrxs16sc* srcDst, int len, int scaleFactor) {
    return sqrt_checked(srcDst, srcDst, len, scaleFactor);
}

}  // namespace qrxs
