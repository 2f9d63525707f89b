// The 512-angle table evaluation of the double sine and cosine bodies, in scalar and vector
// form with the same operations, and the vector helpers those bodies share.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "elementary/fp_bits.h"
#include "elementary/vec_trig.h"
#include "elementary/vecmath_frame.h"

namespace qrxs::trig64 {

using V = __m256d;

inline V splat(std::uint64_t pattern) { return _mm256_castsi256_pd(_mm256_set1_epi64x(std::int64_t(pattern))); }
inline V sign_bits(V x) { return _mm256_and_pd(x, splat(0x8000000000000000ull)); }
inline V magnitude(V x) { return _mm256_andnot_pd(splat(0x8000000000000000ull), x); }
inline V flip(V x, V sign) { return _mm256_xor_pd(x, sign); }
// The lowest bit of each lane's pattern moved to the sign position.
inline V parity_sign(V t) { return _mm256_castsi256_pd(_mm256_slli_epi64(_mm256_castpd_si256(t), 63)); }

inline constexpr std::uint64_t kShifterBits = 0x4338000000000000ull;  // 1.5 * 2^52
inline constexpr double kS3 = fpbits::f64(0xBFC5555555554448), kS5 = fpbits::f64(0x3F81110FABB3551C);
inline constexpr double kC4 = fpbits::f64(0x3FA5555555554CCF), kC6 = fpbits::f64(0xBF56C16AB163B2D7);

// F(T + r_hi + r_lo) from the record (A, B, C, D) of angle T: C + D the value, A + B the
// derivative with B a power of two; the first-order part carries its rounding errors.
inline double turn_eval(const double* rec, double r_hi, double r_lo) {
    const double A = rec[0], B = rec[1], C = rec[2], D = rec[3];
    const double u = std::fma(B, r_hi, C);
    const double H = std::fma(A, r_hi, u);
    const double e1 = std::fma(B, r_hi, C - u);
    const double e2 = std::fma(A, r_hi, u - H);
    const double E = e2 + e1;
    const double S = A + B;
    const double z = r_hi * r_hi;
    const double ps = r_hi * (std::fma(z, kS5, kS3) * z);
    const double pc = z * std::fma(std::fma(z, kC6, kC4), z, -0.5);
    const double g = std::fma(-r_hi, C, S);
    double q = std::fma(ps, S, E);
    q = std::fma(pc, C, q);
    const double l = std::fma(r_lo, g, D);
    return (q + l) + H;
}

// The same for four lanes, record i[k] for lane k.
inline V turn_eval(const double (*table)[4], V index_bits, V r_hi, V r_lo) {
    alignas(32) std::int64_t idx[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(idx), _mm256_and_si256(_mm256_castpd_si256(index_bits),
                                                                         _mm256_set1_epi64x(511)));
    const V r0 = _mm256_load_pd(table[idx[0]]), r1 = _mm256_load_pd(table[idx[1]]);
    const V r2 = _mm256_load_pd(table[idx[2]]), r3 = _mm256_load_pd(table[idx[3]]);
    // Transpose: A, B, C, D of the four lanes.
    const V t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
    const V t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
    const V A = _mm256_permute2f128_pd(t0, t2, 0x20), B = _mm256_permute2f128_pd(t1, t3, 0x20);
    const V C = _mm256_permute2f128_pd(t0, t2, 0x31), D = _mm256_permute2f128_pd(t1, t3, 0x31);
    const V u = _mm256_fmadd_pd(B, r_hi, C);
    const V H = _mm256_fmadd_pd(A, r_hi, u);
    const V e1 = _mm256_fmadd_pd(B, r_hi, _mm256_sub_pd(C, u));
    const V e2 = _mm256_fmadd_pd(A, r_hi, _mm256_sub_pd(u, H));
    const V E = _mm256_add_pd(e2, e1);
    const V S = _mm256_add_pd(A, B);
    const V z = _mm256_mul_pd(r_hi, r_hi);
    const V ps = _mm256_mul_pd(r_hi, _mm256_mul_pd(_mm256_fmadd_pd(z, _mm256_set1_pd(kS5), _mm256_set1_pd(kS3)), z));
    const V pc = _mm256_mul_pd(
        z, _mm256_fmadd_pd(_mm256_fmadd_pd(z, _mm256_set1_pd(kC6), _mm256_set1_pd(kC4)), z, _mm256_set1_pd(-0.5)));
    const V g = _mm256_fnmadd_pd(r_hi, C, S);
    V q = _mm256_fmadd_pd(ps, S, E);
    q = _mm256_fmadd_pd(pc, C, q);
    const V l = _mm256_fmadd_pd(r_lo, g, D);
    return _mm256_add_pd(_mm256_add_pd(q, l), H);
}

// Lanes with an all-ones exponent field.
inline unsigned non_finite(V x) {
    const __m256i e = _mm256_and_si256(_mm256_castpd_si256(x), _mm256_set1_epi64x(0x7FF0000000000000ll));
    return unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(e, _mm256_set1_epi64x(0x7FF0000000000000ll)))));
}

// Lanes where !(|v| <= bound): beyond it or NaN.
inline unsigned beyond(V v, double bound) {
    return unsigned(_mm256_movemask_pd(_mm256_cmp_pd(magnitude(v), _mm256_set1_pd(bound), _CMP_NLE_UQ)));
}

// The large-argument path on four lanes (ownsTrigLargeArg_64f lane by lane, with the same
// operations).
V large_arg4(V v, const double (*table)[4]);

// The large-argument path into the lanes of `lanes`: v = x (odd = false) or v = |x| with the
// sign of x given to the result (odd = true). Returns the lanes for the per-lane step.
template <bool odd>
inline unsigned large_args(V x, V& y, unsigned lanes, const double (*table)[4]) {
    const V take = _mm256_castsi256_pd(_mm256_cmpgt_epi64(
        _mm256_and_si256(_mm256_set1_epi64x(lanes), _mm256_setr_epi64x(1, 2, 4, 8)), _mm256_setzero_si256()));
    V r;
    if constexpr (odd)
        r = flip(large_arg4(magnitude(x), table), sign_bits(x));
    else
        r = large_arg4(x, table);
    y = _mm256_blendv_pd(y, r, take);
    return non_finite(x) & lanes;
}

// Bodies with the large-argument path (Std, High): Formula gives eval() and range().
template <class Formula, int Block, bool Odd, const double (*Table)[4]>
struct SlowKernel {
    using T = double;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Blocked;
    static constexpr int block = Block;
    static constexpr double fill = 0.75;
    [[gnu::always_inline]] void compute(const V (&x)[1], V (&y)[1]) const { y[0] = Formula::eval(x[0]); }
    unsigned range(const V (&x)[1]) const { return Formula::range(x[0]); }
    unsigned slow(const V (&x)[1], V (&y)[1], unsigned lanes) const { return large_args<Odd>(x[0], y[0], lanes, Table); }
    Status lane(const double* x, double* y) const { return vecmath::domain_fix(x, y); }
};

// Bodies whose flagged lanes all go to a scalar routine (Fast).
template <class Formula, int Block, Status (*Lane)(const double*, double*)>
struct CalloutKernel {
    using T = double;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Blocked;
    static constexpr int block = Block;
    static constexpr double fill = 0.75;
    [[gnu::always_inline]] void compute(const V (&x)[1], V (&y)[1]) const { y[0] = Formula::eval(x[0]); }
    unsigned range(const V (&x)[1]) const { return Formula::range(x[0]); }
    Status lane(const double* x, double* y) const { return Lane(x, y); }
};

template <class K>
Status run(const double* src, double* dst, int len) {
    return vecmath::run_body(K{}, len, {{src}, {dst}});
}

}  // namespace qrxs::trig64
