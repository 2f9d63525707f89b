// sinh x and cosh x on vectors of doubles. With a = |x| = (m + j/N) ln 2 + r, A = 2^(m+j/N)/2
// and B = 2^(-m-j/N)/2 from a table scaled by integer arithmetic on the exponent fields:
// sinh a = (A - B) cosh r + (A + B) sinh r and cosh a = (A + B) cosh r + (A - B) sinh r, with
// sinh r an odd and cosh r - 1 an even polynomial. Large |x|, infinities and NaNs go to a lane
// routine that takes e^a/2 from the exponential's table.
#include "elementary/vec_sinhcosh.h"

#include <cmath>

#include "elementary/fp_bits.h"
#include "elementary/vec_tables.h"
#include "elementary/vecmath_frame.h"
#include "simd/vec.h"

namespace qrxs {

using namespace simd;
using fpbits::bits;
using fpbits::f64;

namespace {

constexpr std::uint64_t kLog2e = 0x3FF71547652B82FE;
// The reduction subtracts nd times the high part first, so the large terms cancel before the small
// correction nd times the low part is taken off.
constexpr std::uint64_t kLn2Hi = 0x3FE62E42FEFA0000, kLn2Lo = 0x3D7CF79ABC9E3B3A;

struct HypBase {
    using T = double;
    using V = __m256d;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Peeled;
    static constexpr double fill = 0.75;
};

// Lanes with an upper word of |x| above `edge`, infinities and NaNs included.
inline unsigned above(__m256d x, std::uint32_t edge) {
    // Clearing the sign bit keeps a signed 32-bit comparison valid and leaves infinities and NaNs
    // at 0x7FF00000 or more. Only upper words are compared, so a lane whose upper word equals edge
    // stays with the kernel.
    const __m128i h = _mm_and_si128(high_words(x), _mm_set1_epi32(0x7FFFFFFF));
    return gt_mask32x4(h, _mm_set1_epi32(int(edge)));
}
inline __m256d sign_of(__m256d x) { return _mm256_and_pd(x, set(-0.0)); }
// M holds m at bit 52, so the integer addition multiplies a normal v by 2^m. A zero has no
// exponent to raise: for m > 0 it turns into 2^(m-1023), negligible beside the terms of size 2^m
// it is added to.
inline __m256d scale_up(__m256d v, __m256i M) { return as_f64(_mm256_add_epi64(bits(v), M)); }
// Divides by 2^m. The exponent field of v must not be below m, or the borrow reaches the sign bit;
// the range edges and the mask in SinhHigh ensure this.
inline __m256d scale_down(__m256d v, __m256i M) { return as_f64(_mm256_sub_epi64(bits(v), M)); }

// Steps of ln 2/128. The table holds sinh(j ln2/128) instead of 2^(j/128)/2 so that small
// arguments avoid the cancellation in A - B.
struct SinhStd : HypBase {
    static constexpr int block = 8;
    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0], a = abs(x);
        // Doubles near 1.5 * 2^45 are 1/128 apart, so adding S rounds a log2(e) to that grid and
        // leaves the count of steps in the low bits of t. For a = 1, 1.4427 becomes 185/128: m =
        // 1, j = 57, r = -0.0018.
        const V S = f64x4(0x42C8000000000000);
        const V t = fma(a, f64x4(kLog2e), S);
        const V nd = sub(t, S);
        const __m256i j = _mm256_and_si256(bits(t), i64x4(0x7F));
        // With j cleared, the shift by 45 takes m from bit 7 to bit 52 and pushes the bits of S
        // out at the top.
        const __m256i M = _mm256_slli_epi64(_mm256_xor_si256(bits(t), j), 45);
        V r = fnma(nd, f64x4(kLn2Hi), a);
        r = fnma(nd, f64x4(kLn2Lo), r);
        const V r2 = mul(r, r);
        V alpha, beta;
        lookup_pairs(&ownsVecSinhTable_64f[0][0], _mm256_slli_epi64(j, 4), alpha, beta);
        const V P1 = scale_up(alpha, M), Pb = scale_up(beta, M), Qb = scale_down(beta, M);
        const V D = sub(Pb, Qb), Sg = add(Pb, Qb);
        // U = A - B and W = A + B, because sinh(j ln2/128) + 2^(-j/128)/2 = 2^(j/128)/2. When m =
        // 0, D is exactly 0 and U is the table's sinh itself.
        const V U = add(P1, D), W = add(P1, Sg);
        const V O = fma(mul(r2, fma(r2, f64x4(0x3F8111115712F425), f64x4(0x3FC55555555554AD))), r, r);
        const V E = mul(r2, fma(r2, f64x4(0x3FA55555CF16D299), f64x4(0x3FDFFFFFFFFFFDBD)));
        V w = mul(E, U);
        w = fma(O, W, w);
        // The small terms are summed before U is added, so the last rounding dominates. The sum is
        // not negative, so OR-ing the sign is enough, and -0 stays -0.
        out[0] = _mm256_or_pd(add(U, w), sign_of(x));
    }
    // The edge is about 707.7, where m reaches 1020 with j = 127. The field of 2^(-j/128)/2 is
    // then 1021 - 1020 = 1, still normal.
    unsigned range(const V (&in)[1]) const { return above(in[0], 0x40861D99); }
    Status lane(const double* x, double* y) const { return ownsVecSinhSpecial_64f_Std(x, y); }
};

// Steps of ln 2/16 with A and B as high and low parts; the coarser grid lets r grow, hence the
// longer polynomials.
struct SinhHigh : HypBase {
    static constexpr int block = 8;
    void compute(const V (&in)[1], V (&out)[1]) const {
        const V x = in[0], a = abs(x);
        const V S = f64x4(0x42F8000000000000);
        V t = fma(a, f64x4(kLog2e), S);
        // n = 1 is reduced with n = 0 (r = a) instead.
        t = _mm256_blendv_pd(t, S, as_f64(_mm256_cmpeq_epi64(bits(t), i64x4(0x42F8000000000001))));
        // For the replaced step nd is 0, so r = a reaches 1.5 ln2/16, about 0.065. There A = B =
        // 1/2 and the result comes from the odd polynomial alone, without cancellation in A - B.
        const V nd = sub(t, S);
        const __m256i j = _mm256_and_si256(bits(t), i64x4(0xF));
        const __m256i M = _mm256_slli_epi64(_mm256_xor_si256(bits(t), j), 48);
        V r = fnma(nd, f64x4(kLn2Hi), a);
        r = fnma(nd, f64x4(kLn2Lo), r);
        const V r2 = mul(r, r);
        const V Ah = scale_up(lookup(ownsVecSinhTableHigh_64f[0], j), M);
        const V Al = scale_up(lookup(ownsVecSinhTableHigh_64f[1], j), M);
        const V Bh = scale_down(lookup(ownsVecSinhTableHigh_64f[2], j), M);
        // For m > 0, M read as a double is 2^(m-1023), so the comparison below also catches a zero
        // low part, whose pattern would otherwise borrow into the sign.
        const V T4 = lookup(ownsVecSinhTableHigh_64f[3], j);
        // The low part of B is dropped where scaling it down would leave the normal range.
        const V Bl = _mm256_andnot_pd(_mm256_cmp_pd(abs(T4), as_f64(M), _CMP_LT_OQ), scale_down(T4, M));
        const V Sg = add(Ah, Bh), D = sub(Ah, Bh);
        // Rounding error of D = Ah - Bh, recovered exactly because Ah >= Bh; Dlo subtracts it and
        // adds the low parts of A and B.
        const V delta = add(sub(D, Ah), Bh);
        const V Dlo = sub(sub(Al, delta), Bl);
        V o = fma(r2, f64x4(0x3F2A026D06015EC6), f64x4(0x3F8111110EDC6EDA));
        o = fma(r2, o, f64x4(0x3FC5555555555CA6));
        const V O = fma(mul(r2, o), r, r);
        V e = fma(r2, f64x4(0x3EFA01AC1B806259), f64x4(0x3F56C16C1902580B));
        e = fma(r2, e, f64x4(0x3FA5555555554B4C));
        e = fma(r2, e, f64x4(0x3FE0000000000000));
        const V E = mul(r2, e);
        V w = fma(E, D, Dlo);
        w = fma(O, Sg, w);
        out[0] = _mm256_or_pd(add(w, D), sign_of(x));
    }
    // The edge is about 669.8, lower than in the other kernels, so the lane routine must serve
    // arguments from there on.
    unsigned range(const V (&in)[1]) const { return above(in[0], 0x4084EE33); }
    Status lane(const double* x, double* y) const { return ownsVecSinhSpecial_64f_Std(x, y); }
};

struct CoshStd : HypBase {
    static constexpr int block = 8;
    void compute(const V (&in)[1], V (&out)[1]) const {
        const V a = abs(in[0]);
        const V S = f64x4(0x42B8000000000000);
        const V t = fma(a, f64x4(kLog2e), S);
        const V nd = sub(t, S);
        const __m256i j = _mm256_and_si256(bits(t), i64x4(0xFF));
        // The mask removes j, which the shift leaves just below the exponent field.
        const __m256i M = _mm256_and_si256(_mm256_slli_epi64(bits(t), 44), i64x4(0x7FF0000000000000));
        // This high part lies slightly above ln 2, hence the negative low part in the next step.
        V r = fnma(nd, f64x4(0x3FE62E42FEFC0000), a);
        r = fnma(nd, f64x4(0xBDAC610CA86C3899), r);
        const V r2 = mul(r, r);
        const V A = scale_up(lookup(ownsVecCoshTable_64f, j), M);
        // One table serves both powers: entry 256 - j is 2^(1-j/256)/2, and the extra one in the
        // exponent halves it. For j = 64, entry 192 is 2^0.75/2 and gives 2^-0.25/2. j = 0 reads
        // entry 256, the reason for 257 entries.
        const V B = scale_down(lookup(ownsVecCoshTable_64f, _mm256_sub_epi64(i64x4(256), j)),
                               _mm256_add_epi64(M, i64x4(0x0010000000000000)));
        const V O = fma(mul(r2, f64x4(0x3FC5555570813E14)), r, r);
        const V E = mul(r2, fma(r2, f64x4(0x3FA55555CF16D299), f64x4(0x3FDFFFFFFFFFFDBD)));
        const V Sg = add(A, B);
        V w = mul(O, sub(A, B));
        w = fma(E, Sg, w);
        out[0] = add(w, Sg);
    }
    unsigned range(const V (&in)[1]) const { return above(in[0], 0x40861D99); }
    Status lane(const double* x, double* y) const { return ownsVecCoshSpecial_64f_Std(x, y); }
};

struct CoshHigh : HypBase {
    static constexpr int block = 4;
    void compute(const V (&in)[1], V (&out)[1]) const {
        const V a = abs(in[0]);
        const V S = f64x4(0x42C8000000000000);
        const V t = fma(a, f64x4(kLog2e), S);
        const V nd = sub(t, S);
        const __m256i j = _mm256_and_si256(bits(t), i64x4(0x7F));
        const __m256i M = _mm256_and_si256(_mm256_slli_epi64(bits(t), 45), i64x4(0x7FF0000000000000));
        V r = fnma(nd, f64x4(kLn2Hi), a);
        r = fnma(nd, f64x4(kLn2Lo), r);
        const V r2 = mul(r, r);
        // Rows have three doubles, so 3j is the index of a row's first entry and base + 1 and base
        // + 2 select the other columns.
        const __m256i row = _mm256_mul_epu32(j, i64x4(3));
        const double* base = &ownsVecCoshTableHigh_64f[0][0];
        const V Ah = scale_up(lookup(base, row), M);
        const V Al = scale_up(lookup(base + 1, row), M);
        const V B = scale_down(lookup(base + 2, row), M);
        const V O = fma(mul(r2, fma(r2, f64x4(0x3F81111121A1CF67), f64x4(0x3FC55555555555E6))), r, r);
        const V E = mul(r2, fma(r2, f64x4(0x3FA55555ACCA171D), f64x4(0x3FDFFFFFFFFFFF58)));
        V w = fma(E, add(Ah, B), Al);
        w = fma(O, sub(Ah, B), w);
        // Added from small to large: Ah is never below B and goes in last.
        out[0] = add(add(B, w), Ah);
    }
    unsigned range(const V (&in)[1]) const { return above(in[0], 0x40861D99); }
    Status lane(const double* x, double* y) const { return ownsVecCoshSpecial_64f_Std(x, y); }
};

// ln(2^1025): from here on e^a/2 is at least 2^1024 and no longer finite.
constexpr double kOverflowBound = f64(0x408633CE8FB9F87E);  // 710.475860073944
constexpr double kShift52 = f64(0x4338000000000000);

// e^a/2 for 669 < a < 710.48; Fused picks the sine routine's reduction steps.
template <bool Fused>
double half_exp(double a) {
    const double L64 = f64(0x40571547652B82FE), H64 = f64(0x3F862E42FEFA0000), G64 = f64(0x3D1CF79ABC9E3B3A);
    // Near 1.5 * 2^52 doubles are 1 apart, so the low word of s is the rounded count n of steps of
    // ln 2/64. For a = 700, n = 64633, giving m = 1009 and j = 57.
    const double s = Fused ? std::fma(a, L64, kShift52) : a * L64 + kShift52;
    const std::int32_t n = fpbits::low_int(s);
    const int j = n & 63, m = n >> 6;
    const double nd = s - kShift52;
    // H64 has 36 significant bits and n at most 17, so nd * H64 is exact even without fusing.
    const double r = Fused ? std::fma(-nd, H64, a) - nd * G64 : (a - nd * H64) - nd * G64;
    double p = std::fma(f64(0x3F56C16A1C2A3FFD), r, f64(0x3F8111123AAF20D3));
    p = std::fma(p, r, f64(0x3FA5555555558FCC));
    p = std::fma(p, r, f64(0x3FC55555555548F8));
    p = std::fma(p, r, f64(0x3FE0000000000000));
    const double q = std::fma(p * r, r, r);
    const double v = std::fma(q, ownsVecExpTable64_64f[j][0], ownsVecExpTable64_64f[j][1]) + ownsVecExpTable64_64f[j][0];
    // 2^1023 is the largest power of two in a double. Just under the bound a rounds to m = 1025, j
    // = 0, so the factor is applied in two steps, and v slightly below 1 keeps the result finite.
    return m <= 1024 ? v * fpbits::pow2(m - 1) : (v * fpbits::pow2(m - 2)) * 2.0;
}

}  // namespace

// Finite x must be large, since e^-|x|/2 is left out; from 669 up it is far below the last bit of
// the result.
Status ownsVecSinhSpecial_64f_Std(const double* px, double* y) {
    const double x = *px;
    if ((bits(x) & 0x7FF0000000000000) == 0x7FF0000000000000) {
        *y = x + x;
        return Success;
    }
    // With |x| above 710 the product with the largest finite double overflows to an infinity with
    // the sign of x.
    if (std::fabs(x) >= kOverflowBound) {
        *y = x * fpbits::opaque(f64(0x7FEFFFFFFFFFFFFF));
        return WarnOverflow;
    }
    *y = std::copysign(half_exp<true>(std::fabs(x)), x);
    return Success;
}

Status ownsVecCoshSpecial_64f_Std(const double* px, double* y) {
    const double x = *px;
    // Squaring gives +inf for either infinity and passes a NaN on.
    if ((bits(x) & 0x7FF0000000000000) == 0x7FF0000000000000) {
        *y = x * x;
        return Success;
    }
    if (std::fabs(x) >= kOverflowBound) {
        *y = fpbits::opaque(f64(0x7FEFFFFFFFFFFFFF)) * f64(0x7FEFFFFFFFFFFFFF);
        return WarnOverflow;
    }
    *y = half_exp<false>(std::fabs(x));
    return Success;
}

// The kernels hold no data, so the type alone selects the method and a temporary per call is
// enough.
Status ownsVecSinhKernel_64f_Std(const double* s, double* d, int n) { return vecmath::run_body(SinhStd{}, n, {{s}, {d}}); }
Status ownsVecSinhKernel_64f_High(const double* s, double* d, int n) { return vecmath::run_body(SinhHigh{}, n, {{s}, {d}}); }
Status ownsVecCoshKernel_64f_Std(const double* s, double* d, int n) { return vecmath::run_body(CoshStd{}, n, {{s}, {d}}); }
Status ownsVecCoshKernel_64f_High(const double* s, double* d, int n) { return vecmath::run_body(CoshHigh{}, n, {{s}, {d}}); }

}  // namespace qrxs
