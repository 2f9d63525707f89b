// Vector helpers and the shared slow path of the single-precision sine and cosine bodies.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "elementary/vec_trig.h"
#include "elementary/vecmath_frame.h"

namespace qrxs::trig32 {

using V = __m256;
using VD = __m256d;

inline V splat(std::uint32_t pattern) { return _mm256_castsi256_ps(_mm256_set1_epi32(int(pattern))); }
inline VD splat64(std::uint64_t pattern) { return _mm256_castsi256_pd(_mm256_set1_epi64x(std::int64_t(pattern))); }

inline V sign_bits(V x) { return _mm256_and_ps(x, splat(0x80000000u)); }
inline V magnitude(V x) { return _mm256_andnot_ps(splat(0x80000000u), x); }
// The lowest bit of each lane's pattern moved to the sign position: (-1)^n of a shifter sum.
inline V parity_sign(V t) { return _mm256_castsi256_ps(_mm256_slli_epi32(_mm256_castps_si256(t), 31)); }
inline V flip(V x, V sign) { return _mm256_xor_ps(x, sign); }

// Shared constants of the fast formulas.
inline V kInvPi() { return splat(0x3EA2F983); }      // 1/pi
inline V kShifter() { return splat(0x4B400000); }    // 1.5 * 2^23
inline V kBound() { return splat(0x461C4000); }      // 10000
inline V kP1() { return splat(0x40490FDB); }         // pi in three singles
inline V kP2() { return splat(0xB3BBBD2E); }
inline V kP3() { return splat(0xA7772CED); }
inline VD kD1() { return splat64(0x400921FB54440000); }  // pi in two doubles, the first of 35 bits
inline VD kD2() { return splat64(0x3D968C234C4C6629); }

// The double-precision odd polynomial of the High bodies: r + r^3 H(r^2).
inline VD high_poly(VD r) {
    const VD H1 = splat64(0xBFC55554BC836587), H2 = splat64(0x3F8110ED3804CA96),
             H3 = splat64(0xBF29F6FFEEA73463), H4 = splat64(0x3EC5DBDF0E4C7DEE);
    const VD q = _mm256_mul_pd(r, r);
    VD p = _mm256_fmadd_pd(H4, q, H3);
    p = _mm256_fmadd_pd(p, q, H2);
    p = _mm256_fmadd_pd(p, q, H1);
    return _mm256_fmadd_pd(_mm256_mul_pd(p, q), r, r);
}
inline VD low_half(V x) { return _mm256_cvtps_pd(_mm256_castps256_ps128(x)); }
inline VD high_half(V x) { return _mm256_cvtps_pd(_mm256_extractf128_ps(x, 1)); }
inline V narrow(VD lo, VD hi) { return _mm256_set_m128(_mm256_cvtpd_ps(hi), _mm256_cvtpd_ps(lo)); }

// Lanes outside |x| <= 10000, NaN included.
inline unsigned beyond_bound(V x) {
    return unsigned(_mm256_movemask_ps(_mm256_cmp_ps(magnitude(x), kBound(), _CMP_NLE_UQ)));
}
// Lanes whose exponent field is all ones.
inline unsigned non_finite(V x) {
    const __m256i e = _mm256_and_si256(_mm256_castps_si256(x), _mm256_set1_epi32(0x7F800000));
    return unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(e, _mm256_set1_epi32(0x7F800000)))));
}

// The large-argument path on eight lanes (ownsTrigLargeArg_32f and ownsTrigLargeArgSinCos_32f
// lane by lane, with the same operations).
V large_arg8(V x, const float (*table)[4]);
void large_arg_sincos8(V a, V& sinA, V& cosA);

// The large-argument path into the lanes of `lanes`; returns those that need the per-lane step.
inline unsigned large_args(V x, V& y, unsigned lanes, const float (*table)[4]) {
    const __m256i m = _mm256_cmpgt_epi32(_mm256_and_si256(_mm256_set1_epi32(int(lanes)), _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128)),
                                         _mm256_setzero_si256());
    y = _mm256_blendv_ps(y, large_arg8(x, table), _mm256_castsi256_ps(m));
    return non_finite(x) & lanes;
}

// A sine or cosine body: Formula::eval(x) is the fast formula of one vector.
template <class Formula, int Block, const float (*Table)[4], Status (*Lane)(const float*, float*)>
struct Kernel {
    using T = float;
    static constexpr int sources = 1, destinations = 1;
    static constexpr vecmath::Loop loop = vecmath::Loop::Blocked;
    static constexpr int block = Block;
    static constexpr float fill = 0.75f;
    [[gnu::always_inline]] void compute(const V (&x)[1], V (&y)[1]) const { y[0] = Formula::eval(x[0]); }
    unsigned range(const V (&x)[1]) const { return beyond_bound(x[0]); }
    unsigned slow(const V (&x)[1], V (&y)[1], unsigned lanes) const { return large_args(x[0], y[0], lanes, Table); }
    Status lane(const float* x, float* y) const { return Lane(x, y); }
};

template <class K>
Status run(const float* src, float* dst, int len) {
    return vecmath::run_body(K{}, len, {{src}, {dst}});
}

}  // namespace qrxs::trig32
