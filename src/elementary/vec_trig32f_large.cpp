// Sine and cosine of singles of any size: the argument's fraction of a turn from 96 bits of
// 1/(2 pi), a table of 256 angles per turn, and a compensated evaluation around the angle.
#include <cmath>
#include <cstdint>

#include "elementary/fp_bits.h"
#include "elementary/vec_trig.h"
#include "elementary/vectrig_tables.h"

namespace qrxs {

using namespace fpbits;

namespace {

constexpr float kTwoPiHi = f32(0x40C90FDB), kTwoPiLo = f32(0xB43BBD2E);
constexpr float kG3 = f32(0xBE2AAAAB), kG5 = f32(0x3C08885C);   // sin y - y
constexpr float kG2 = f32(0xBF000000), kG4 = f32(0x3D2AAA7C);   // cos y - 1
constexpr float kIndexShifter = f32(0x47400000);                 // 1.5 * 2^15

// x = (k/256 + (y + ylo)/(2 pi)) turns, |y| <= pi/256 (signed like x).
struct Turns {
    unsigned k;
    float y, ylo;
};

Turns reduce(float x) {
    const std::uint32_t u = bits(x);
    const std::uint32_t e = (u >> 23) & 0xFF, m = (u & 0x7FFFFF) | 0x800000, sg = u & 0x80000000u;
    const std::uint32_t* w = ownsInv2PiBitsTab_32f[e];
    const std::uint32_t mh = m >> 16, ml = m & 0xFFFF;
    const std::uint32_t w0h = w[0] >> 16, w0l = w[0] & 0xFFFF, w1h = w[1] >> 16, w1l = w[1] & 0xFFFF,
                        w2h = w[2] >> 16, w2l = w[2] & 0xFFFF;
    // The fraction bits of m * W / 2^96 from 16-bit partial products, 32 bits at a time.
    const std::uint32_t A = ((ml * w1l) & 0xFFFF) + mh * w2h + ((ml * w2h) >> 16) + ((mh * w2l) >> 16);
    const std::uint32_t B = (A >> 16) + ((ml * w1h) & 0xFFFF) + mh * w1l + ((ml * w1l) >> 16);
    const std::uint32_t C = (B >> 16) + ((ml * w0l) & 0xFFFF) + mh * w1h + ((ml * w1h) >> 16);
    const std::uint32_t D = (C >> 16) + ((ml * w0h) & 0xFFFF) + mh * w0l + ((ml * w0l) >> 16);
    const std::uint32_t f0 = (D << 16) + (C & 0xFFFF), f1 = (B << 16) + (A & 0xFFFF);
    // Three exact signed pieces: 1 + bits 1..23, bits 24..46, bits 47..64.
    const float z1 = f32(sg | 0x3F800000u | (f0 >> 9));
    const float mid = f32(sg | 0x34000000u | ((f0 & 0x1FF) << 14) | (f1 >> 18)) - f32(sg | 0x34000000u);
    const float low = f32(sg | 0x28800000u | ((f1 & 0x3FFFF) << 5)) - f32(sg | 0x28800000u);
    // Nearest 256th of a turn; the integer 1 of z1 is a whole turn and drops out of k.
    const float t = kIndexShifter + z1;
    const unsigned k = bits(t) & 0xFF;
    const float r1 = z1 - (t - kIndexShifter);
    const float hi = r1 + mid;
    float lo = (r1 - hi) + mid;
    lo = lo + low;
    // In radians, with the rounding error of the leading product kept.
    const float y = hi * kTwoPiHi;
    const float err = std::fma(hi, kTwoPiHi, -y);
    float ylo = std::fma(hi, kTwoPiLo, err);
    ylo = std::fma(lo, kTwoPiHi, ylo);
    return {k, y, ylo};
}

// The parts of sin y - y and cos y - 1 that do not depend on the table record.
struct Series {
    float sp, cp;
};
Series series(float y) {
    const float q = y * y;
    return {(std::fma(kG5, q, kG3) * q) * y, std::fma(kG4, q, kG2) * q};
}

// F(a_k + y + ylo) = F + D (y + ylo) + F (cos - 1) + D (sin y - y) from record (D_lo, F_hi,
// F_lo, D_hi); the first-order part carries its rounding errors. `paired` sums the last terms
// in the order of the sine-with-cosine bodies.
template <bool paired>
float evaluate(const float* rec, const Turns& r, const Series& p) {
    const float dlo = rec[0], fhi = rec[1], flo = rec[2], dhi = rec[3];
    const float y = r.y;
    const float s1 = std::fma(y, dhi, fhi);
    const float s2 = std::fma(dlo, y, s1);
    const float e1 = std::fma(y, dhi, fhi - s1);
    const float e2 = std::fma(dlo, y, s1 - s2);
    const float dsum = dlo + dhi;
    const float g = std::fma(-y, fhi, dsum);
    const float t1 = std::fma(r.ylo, g, flo);
    const float t3 = std::fma(p.cp, fhi, t1);
    if constexpr (paired) {
        const float t4 = std::fma(p.sp, g, t3);
        return s2 + (t4 + (e1 + e2));
    } else {
        const float t2 = std::fma(p.sp, g, e1 + e2);
        return s2 + (t3 + t2);
    }
}

}  // namespace

float ownsTrigLargeArg_32f(float x, const float (*table)[4]) {
    const Turns r = reduce(x);
    return evaluate<false>(table[r.k], r, series(r.y));
}

void ownsTrigLargeArgSinCos_32f(float a, float* sinA, float* cosA) {
    const Turns r = reduce(a);
    const Series p = series(r.y);
    *sinA = evaluate<true>(ownsSinTurnTab_32f[r.k], r, p);
    *cosA = evaluate<true>(ownsSinTurnTab_32f[(r.k + 64) & 0xFF], r, p);
}

}  // namespace qrxs
