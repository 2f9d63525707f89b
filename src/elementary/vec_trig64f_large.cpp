// Sine and cosine of doubles of any size for the Std and High bodies: the argument's fraction
// of a turn from 192 bits of 1/(2 pi), then the 512-angle table evaluation.
#include <cmath>
#include <cstdint>

#include "elementary/fp_bits.h"
#include "elementary/vec_trig.h"
#include "elementary/vec_trig64f.h"
#include "elementary/vectrig_tables.h"

namespace qrxs {

using namespace fpbits;

double ownsTrigLargeArg_64f(double v, const double (*table)[4]) {
    using u128 = unsigned __int128;
    constexpr double kTurnShifter = f64(0x42A8000000000000);  // 1.5 * 2^43: rounds to 1/512
    constexpr double kTwoPiHi = f64(0x401921FB54442D18), kTwoPiLo = f64(0x3CB1A62633145C07);
    constexpr std::uint64_t kSign = 0x8000000000000000ull;
    const std::uint64_t u = bits(v);
    const unsigned e = unsigned(u >> 52) & 0x7FF;
    const std::uint64_t m = (u & 0xFFFFFFFFFFFFFull) | (1ull << 52), sign = u & kSign;
    const std::uint64_t* w = ownsInv2PiBitsTab_64f[e];
    const std::uint64_t mh = m >> 32, ml = m & 0xFFFFFFFF;
    const std::uint64_t w0h = w[0] >> 32, w0l = w[0] & 0xFFFFFFFF, w1h = w[1] >> 32, w1l = w[1] & 0xFFFFFFFF,
                        w2h = w[2] >> 32, w2l = w[2] & 0xFFFFFFFF;
    // m * W / 2^64 modulo 2^128 from 32 x 32-bit products: the two of weight 2^32 enter with
    // their upper halves only, the one of weight 1 not at all, those from 2^192 up are gone.
    const u128 f = u128((ml * w2h) >> 32) + u128((mh * w2l) >> 32) + u128(mh * w2h) + u128(ml * w1l) +
                   (u128(ml * w1h) << 32) + (u128(mh * w1l) << 32) + (u128(mh * w1h) << 64) +
                   (u128(ml * w0l) << 64) + (u128(ml * w0h) << 96) + (u128(mh * w0l) << 96);
    const std::uint64_t hi = std::uint64_t(f >> 64), lo64 = std::uint64_t(f);
    // The fraction as +-(1 + 52 bits), the nearest 512th of a turn and the exact rest.
    const double a = f64(sign | 0x3FF0000000000000ull | (hi >> 12));
    const double t = a + kTurnShifter;
    const unsigned i = unsigned(bits(t)) & 511;
    const double d = a - (t - kTurnShifter);
    constexpr std::uint64_t kTwoM52 = 0x3CB0000000000000ull, kTwoM104 = 0x3970000000000000ull;
    const double mid = f64(sign | kTwoM52 | ((hi & 0xFFF) << 40) | (lo64 >> 24)) - f64(sign | kTwoM52);
    const double low = f64(sign | kTwoM104 | ((lo64 & 0xFFFFFF) << 28)) - f64(sign | kTwoM104);
    const double s = d + mid;
    const double rest = (mid + (d - s)) + low;
    const double r_hi = s * kTwoPiHi;
    const double r_lo = std::fma(rest, kTwoPiHi, std::fma(s, kTwoPiLo, std::fma(s, kTwoPiHi, -r_hi)));
    return trig64::turn_eval(table[i], r_hi, r_lo);
}

}  // namespace qrxs
