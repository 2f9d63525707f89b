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

// ---- the same path on four lanes, operation for operation ----

namespace trig64 {

namespace {

using VI = __m256i;

inline VI lo32(VI v) { return _mm256_and_si256(v, _mm256_set1_epi64x(0xFFFFFFFF)); }
inline VI hi32(VI v) { return _mm256_srli_epi64(v, 32); }
inline VI add(VI a, VI b) { return _mm256_add_epi64(a, b); }
inline VI set64(std::uint64_t v) { return _mm256_set1_epi64x(std::int64_t(v)); }

}  // namespace

V large_arg4(V v, const double (*table)[4]) {
    const VI u = _mm256_castpd_si256(v);
    const VI e = _mm256_and_si256(_mm256_srli_epi64(u, 52), set64(0x7FF));
    const VI m = _mm256_or_si256(_mm256_and_si256(u, set64(0xFFFFFFFFFFFFFull)), set64(1ull << 52));
    const VI sign = _mm256_and_si256(u, set64(0x8000000000000000ull));
    // Record e read as the 32 bytes that end with it (the last word of record e - 1 first), so
    // that no read passes the table's end; lanes with e = 0 never take these results and read
    // record 1 instead.
    const VI row = _mm256_sub_epi64(e, _mm256_cmpeq_epi64(e, _mm256_setzero_si256()));
    alignas(32) std::int64_t off[4];
    _mm256_store_si256(reinterpret_cast<VI*>(off),
                       _mm256_sub_epi64(add(_mm256_slli_epi64(row, 4), _mm256_slli_epi64(row, 3)), set64(8)));
    const char* base = reinterpret_cast<const char*>(ownsInv2PiBitsTab_64f);
    auto load = [&](int j) { return _mm256_loadu_si256(reinterpret_cast<const VI*>(base + off[j])); };
    const VI r0 = load(0), r1 = load(1), r2 = load(2), r3 = load(3);
    const VI t0 = _mm256_unpacklo_epi64(r0, r1), t1 = _mm256_unpackhi_epi64(r0, r1);
    const VI t2 = _mm256_unpacklo_epi64(r2, r3), t3 = _mm256_unpackhi_epi64(r2, r3);
    const VI w0 = _mm256_permute2x128_si256(t1, t3, 0x20), w1 = _mm256_permute2x128_si256(t0, t2, 0x31),
             w2 = _mm256_permute2x128_si256(t1, t3, 0x31);
    // m * W / 2^64 modulo 2^128 from 32 x 32-bit products, summed in 32-bit columns.
    const VI mh = hi32(m);
    const VI w0h = hi32(w0), w1h = hi32(w1), w2h = hi32(w2);
    auto mul = [](VI a, VI b) { return _mm256_mul_epu32(a, b); };  // low halves of the lanes
    const VI ml_w2h = mul(m, w2h), mh_w2l = mul(mh, w2), mh_w2h = mul(mh, w2h), ml_w1l = mul(m, w1);
    const VI ml_w1h = mul(m, w1h), mh_w1l = mul(mh, w1), mh_w1h = mul(mh, w1h), ml_w0l = mul(m, w0);
    const VI ml_w0h = mul(m, w0h), mh_w0l = mul(mh, w0);
    VI c0 = add(add(hi32(ml_w2h), hi32(mh_w2l)), add(lo32(mh_w2h), lo32(ml_w1l)));
    VI c1 = add(add(hi32(mh_w2h), hi32(ml_w1l)), add(lo32(ml_w1h), lo32(mh_w1l)));
    VI c2 = add(add(hi32(ml_w1h), hi32(mh_w1l)), add(lo32(mh_w1h), lo32(ml_w0l)));
    VI c3 = add(add(hi32(mh_w1h), hi32(ml_w0l)), add(lo32(ml_w0h), lo32(mh_w0l)));
    c1 = add(c1, hi32(c0));
    c2 = add(c2, hi32(c1));
    c3 = add(c3, hi32(c2));
    const VI hi = _mm256_or_si256(_mm256_slli_epi64(c3, 32), lo32(c2));
    const VI lo = _mm256_or_si256(_mm256_slli_epi64(c1, 32), lo32(c0));
    // The fraction as +-(1 + 52 bits), the nearest 512th of a turn and the exact rest.
    const V turn_shifter = _mm256_set1_pd(fpbits::f64(0x42A8000000000000));
    const V a = _mm256_castsi256_pd(_mm256_or_si256(_mm256_or_si256(sign, set64(0x3FF0000000000000ull)),
                                                    _mm256_srli_epi64(hi, 12)));
    const V t = _mm256_add_pd(a, turn_shifter);
    const V d = _mm256_sub_pd(a, _mm256_sub_pd(t, turn_shifter));
    const VI e52 = _mm256_or_si256(sign, set64(0x3CB0000000000000ull)), e104 = _mm256_or_si256(sign, set64(0x3970000000000000ull));
    const VI mid_bits = _mm256_or_si256(_mm256_slli_epi64(_mm256_and_si256(hi, set64(0xFFF)), 40), _mm256_srli_epi64(lo, 24));
    const V mid = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(e52, mid_bits)), _mm256_castsi256_pd(e52));
    const VI low_bits = _mm256_slli_epi64(_mm256_and_si256(lo, set64(0xFFFFFF)), 28);
    const V low = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(e104, low_bits)), _mm256_castsi256_pd(e104));
    const V s = _mm256_add_pd(d, mid);
    const V rest = _mm256_add_pd(_mm256_add_pd(mid, _mm256_sub_pd(d, s)), low);
    const V two_pi_hi = splat(0x401921FB54442D18), two_pi_lo = splat(0x3CB1A62633145C07);
    const V r_hi = _mm256_mul_pd(s, two_pi_hi);
    const V r_lo = _mm256_fmadd_pd(rest, two_pi_hi, _mm256_fmadd_pd(s, two_pi_lo, _mm256_fmsub_pd(s, two_pi_hi, r_hi)));
    return turn_eval(table, t, r_hi, r_lo);
}

}  // namespace trig64

}  // namespace qrxs
