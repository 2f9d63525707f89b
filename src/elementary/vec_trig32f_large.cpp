// Sine and cosine of singles of any size: the argument's fraction of a turn from 96 bits of
// 1/(2 pi), a table of 256 angles per turn, and a compensated evaluation around the angle.
#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "elementary/fp_bits.h"
#include "elementary/vec_trig.h"
#include "elementary/vec_trig32f.h"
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

// ---- the same path on eight lanes, operation for operation ----

namespace {

using V = __m256;
using VI = __m256i;

inline VI lo16(VI v) { return _mm256_and_si256(v, _mm256_set1_epi32(0xFFFF)); }
inline VI hi16(VI v) { return _mm256_srli_epi32(v, 16); }
inline VI mul(VI a, VI b) { return _mm256_mullo_epi32(a, b); }
inline V as_float(VI v) { return _mm256_castsi256_ps(v); }

// Four 32-bit columns of eight 16-byte rows, row j at base + offset[j] for lane j: loads and a
// transpose, cheaper than four gathers.
struct Columns {
    VI c[4];
};
inline Columns columns(const void* base, VI offsets) {
    alignas(32) int off[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(off), offsets);
    auto row = [&](int j) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(static_cast<const char*>(base) + off[j]));
    };
    const VI r0 = _mm256_set_m128i(row(4), row(0)), r1 = _mm256_set_m128i(row(5), row(1)),
             r2 = _mm256_set_m128i(row(6), row(2)), r3 = _mm256_set_m128i(row(7), row(3));
    const VI t0 = _mm256_unpacklo_epi32(r0, r1), t1 = _mm256_unpackhi_epi32(r0, r1);
    const VI t2 = _mm256_unpacklo_epi32(r2, r3), t3 = _mm256_unpackhi_epi32(r2, r3);
    return {{_mm256_unpacklo_epi64(t0, t2), _mm256_unpackhi_epi64(t0, t2), _mm256_unpacklo_epi64(t1, t3),
             _mm256_unpackhi_epi64(t1, t3)}};
}

struct Turns8 {
    VI k;
    V y, ylo;
};

Turns8 reduce8(V x) {
    const VI u = _mm256_castps_si256(x);
    const VI e = _mm256_and_si256(_mm256_srli_epi32(u, 23), _mm256_set1_epi32(0xFF));
    const VI m = _mm256_or_si256(_mm256_and_si256(u, _mm256_set1_epi32(0x7FFFFF)), _mm256_set1_epi32(0x800000));
    const VI sg = _mm256_and_si256(u, _mm256_set1_epi32(int(0x80000000u)));
    // Record e read as the 16 bytes that end with it (the last word of record e - 1 first), so
    // that no read passes the table's end; lanes with e = 0 never take these results and read
    // record 1 instead.
    const VI row = _mm256_max_epi32(e, _mm256_set1_epi32(1));
    const Columns w = columns(&ownsInv2PiBitsTab_32f[0][0],
                              _mm256_sub_epi32(_mm256_mullo_epi32(row, _mm256_set1_epi32(12)), _mm256_set1_epi32(4)));
    const VI w0 = w.c[1], w1 = w.c[2], w2 = w.c[3];
    const VI mh = hi16(m), ml = lo16(m);
    const VI w0h = hi16(w0), w0l = lo16(w0), w1h = hi16(w1), w1l = lo16(w1), w2h = hi16(w2), w2l = lo16(w2);
    const VI ml_w1l = mul(ml, w1l), ml_w1h = mul(ml, w1h), ml_w0l = mul(ml, w0l);
    const VI A = _mm256_add_epi32(_mm256_add_epi32(lo16(ml_w1l), mul(mh, w2h)),
                                  _mm256_add_epi32(hi16(mul(ml, w2h)), hi16(mul(mh, w2l))));
    const VI B = _mm256_add_epi32(_mm256_add_epi32(hi16(A), lo16(ml_w1h)), _mm256_add_epi32(mul(mh, w1l), hi16(ml_w1l)));
    const VI C = _mm256_add_epi32(_mm256_add_epi32(hi16(B), lo16(ml_w0l)), _mm256_add_epi32(mul(mh, w1h), hi16(ml_w1h)));
    const VI D = _mm256_add_epi32(_mm256_add_epi32(hi16(C), lo16(mul(ml, w0h))), _mm256_add_epi32(mul(mh, w0l), hi16(ml_w0l)));
    const VI f0 = _mm256_add_epi32(_mm256_slli_epi32(D, 16), lo16(C));
    const VI f1 = _mm256_add_epi32(_mm256_slli_epi32(B, 16), lo16(A));
    const VI e_mid = _mm256_or_si256(sg, _mm256_set1_epi32(0x34000000)), e_low = _mm256_or_si256(sg, _mm256_set1_epi32(0x28800000));
    const V z1 = as_float(_mm256_or_si256(_mm256_or_si256(sg, _mm256_set1_epi32(0x3F800000)), _mm256_srli_epi32(f0, 9)));
    const V mid = _mm256_sub_ps(
        as_float(_mm256_or_si256(e_mid, _mm256_or_si256(_mm256_slli_epi32(_mm256_and_si256(f0, _mm256_set1_epi32(0x1FF)), 14),
                                                        _mm256_srli_epi32(f1, 18)))),
        as_float(e_mid));
    const V low = _mm256_sub_ps(
        as_float(_mm256_or_si256(e_low, _mm256_slli_epi32(_mm256_and_si256(f1, _mm256_set1_epi32(0x3FFFF)), 5))),
        as_float(e_low));
    const V shifter = _mm256_set1_ps(kIndexShifter);
    const V t = _mm256_add_ps(shifter, z1);
    const VI k = _mm256_and_si256(_mm256_castps_si256(t), _mm256_set1_epi32(0xFF));
    const V r1 = _mm256_sub_ps(z1, _mm256_sub_ps(t, shifter));
    const V hi = _mm256_add_ps(r1, mid);
    V lo = _mm256_add_ps(_mm256_sub_ps(r1, hi), mid);
    lo = _mm256_add_ps(lo, low);
    const V two_pi_hi = _mm256_set1_ps(kTwoPiHi);
    const V y = _mm256_mul_ps(hi, two_pi_hi);
    const V err = _mm256_fmsub_ps(hi, two_pi_hi, y);
    V ylo = _mm256_fmadd_ps(hi, _mm256_set1_ps(kTwoPiLo), err);
    ylo = _mm256_fmadd_ps(lo, two_pi_hi, ylo);
    return {k, y, ylo};
}

struct Series8 {
    V sp, cp;
};
Series8 series8(V y) {
    const V q = _mm256_mul_ps(y, y);
    return {_mm256_mul_ps(_mm256_mul_ps(_mm256_fmadd_ps(_mm256_set1_ps(kG5), q, _mm256_set1_ps(kG3)), q), y),
            _mm256_mul_ps(_mm256_fmadd_ps(_mm256_set1_ps(kG4), q, _mm256_set1_ps(kG2)), q)};
}

template <bool paired>
V evaluate8(const float (*table)[4], VI k, const Turns8& r, const Series8& p) {
    const Columns rec = columns(&table[0][0], _mm256_slli_epi32(k, 4));
    const V dlo = as_float(rec.c[0]), fhi = as_float(rec.c[1]), flo = as_float(rec.c[2]), dhi = as_float(rec.c[3]);
    const V y = r.y;
    const V s1 = _mm256_fmadd_ps(y, dhi, fhi);
    const V s2 = _mm256_fmadd_ps(dlo, y, s1);
    const V e1 = _mm256_fmadd_ps(y, dhi, _mm256_sub_ps(fhi, s1));
    const V e2 = _mm256_fmadd_ps(dlo, y, _mm256_sub_ps(s1, s2));
    const V dsum = _mm256_add_ps(dlo, dhi);
    const V g = _mm256_fnmadd_ps(y, fhi, dsum);
    const V t1 = _mm256_fmadd_ps(r.ylo, g, flo);
    const V t3 = _mm256_fmadd_ps(p.cp, fhi, t1);
    if constexpr (paired) {
        const V t4 = _mm256_fmadd_ps(p.sp, g, t3);
        return _mm256_add_ps(s2, _mm256_add_ps(t4, _mm256_add_ps(e1, e2)));
    } else {
        const V t2 = _mm256_fmadd_ps(p.sp, g, _mm256_add_ps(e1, e2));
        return _mm256_add_ps(s2, _mm256_add_ps(t3, t2));
    }
}

}  // namespace

namespace trig32 {

V large_arg8(V x, const float (*table)[4]) {
    const Turns8 r = reduce8(x);
    return evaluate8<false>(table, r.k, r, series8(r.y));
}

void large_arg_sincos8(V a, V& sinA, V& cosA) {
    const Turns8 r = reduce8(a);
    const Series8 p = series8(r.y);
    sinA = evaluate8<true>(ownsSinTurnTab_32f, r.k, r, p);
    cosA = evaluate8<true>(ownsSinTurnTab_32f, _mm256_and_si256(_mm256_add_epi32(r.k, _mm256_set1_epi32(64)),
                                                                _mm256_set1_epi32(0xFF)), r, p);
}

}  // namespace trig32

}  // namespace qrxs
