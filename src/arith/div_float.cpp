// Floating-point division: real and complex quotients of two vectors, division by a constant
// (a product with its reciprocal) and a constant divided by a vector.
//
// The real single-precision and reversed quotients come from the reciprocal estimate refined by
// fused or plain steps; groups whose operands leave the range where that is sound (a huge,
// infinite or subnormal divisor, a quotient that overflows) are redone by true division, so the
// estimate never turns a representable quotient into NaN or zero.
#include "arith/div.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "arith/ordered.h"
#include "simd/elementwise.h"
#include "simd/filled.h"
#include "simd/grouped.h"

namespace qrxs {

namespace {

QRXS_ALWAYS_INLINE __m256i bits(__m256 v) { return _mm256_castps_si256(v); }
QRXS_ALWAYS_INLINE __m256 as_ps(__m256i v) { return _mm256_castsi256_ps(v); }
QRXS_ALWAYS_INLINE __m256i abs_bits(__m256 v) {
    return _mm256_and_si256(bits(v), _mm256_set1_epi32(0x7fffffff));
}
// Lanes whose magnitude bits lie outside [lo, hi].
QRXS_ALWAYS_INLINE __m256i outside(__m256i mag, int32_t lo, int32_t hi) {
    return _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(lo), mag),
                           _mm256_cmpgt_epi32(mag, _mm256_set1_epi32(hi)));
}

constexpr int32_t kMinNormal32 = 0x00800000;
constexpr int32_t kMaxFinite32 = 0x7f7fffff;
// Below 2^125 the estimate of a reciprocal stays a normal number.
constexpr int32_t kEstimateTop32 = 0x7dffffff;

// ---- 32f: dividend / divisor ------------------------------------------------------------------

// Zero-divisor lanes: an infinity with the dividend's sign for a finite nonzero or infinite
// dividend, the NaN 0x7fbfffff for a zero or NaN dividend.
QRXS_ALWAYS_INLINE __m256 zero_divisor_32f(__m256 b) {
    const __m256i mag = abs_bits(b);
    const __m256i nonzero_number = _mm256_andnot_si256(
        outside(mag, 1, 0x7f800000), _mm256_set1_epi32(-1));
    const __m256i inf = _mm256_or_si256(_mm256_andnot_si256(_mm256_set1_epi32(0x7fffffff), bits(b)),
                                        _mm256_set1_epi32(0x7f800000));
    return as_ps(_mm256_blendv_epi8(_mm256_set1_epi32(0x7fbfffff), inf, nonzero_number));
}

// Lanes whose magnitude bits lie outside [kMinNormal32, kEstimateTop32]: one unsigned
// comparison, done as a signed one on the offset bits.
QRXS_ALWAYS_INLINE __m256i outside_estimate_range(__m256 v) {
    const __m256i t = _mm256_add_epi32(abs_bits(v), _mm256_set1_epi32(int32_t(0x80000000u - uint32_t(kMinNormal32))));
    return _mm256_cmpgt_epi32(t, _mm256_set1_epi32(int32_t(0x80000000u + uint32_t(kEstimateTop32 - kMinNormal32))));
}

struct Div32f {
    int* zero;
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 a, __m256 b) const {
        const __m256 one = _mm256_set1_ps(1.0f);
        const __m256 r = _mm256_rcp_ps(a);
        const __m256 q0 = ordered::mul(r, b);
        const __m256 e = _mm256_fnmadd_ps(r, a, one);  // 1 - r*a, one rounding
        const __m256 q1 = ordered::fmadd(e, q0, q0);
        const __m256 q = ordered::fmadd(e, q1, q0);
        // Zero, subnormal, huge, infinite and NaN divisors, and quotients that overflow: the
        // whole group by true division, zero divisors then by their rule. Only the top of the
        // divisor's range needs its own test: a zero or subnormal divisor has an infinite
        // estimate, a NaN or infinite one a NaN step, and both leave q infinite or NaN.
        // The quotient by a quiet comparison, which also raises the denormal flag of a
        // subnormal quotient.
        const __m256 unsound = _mm256_or_ps(
            as_ps(_mm256_cmpgt_epi32(abs_bits(a), _mm256_set1_epi32(kEstimateTop32))),
            _mm256_cmp_ps(_mm256_and_ps(q, as_ps(_mm256_set1_epi32(0x7fffffff))),
                          _mm256_set1_ps(std::numeric_limits<float>::max()), _CMP_NLE_UQ));
        // The sign bits through movemask: cheaper here than a full test of the register.
        if (!_mm256_movemask_ps(unsound)) return q;
        return slow(a, b);
    }
    __attribute__((noinline)) __m256 slow(__m256 a, __m256 b) const {
        const __m256 z = _mm256_cmp_ps(a, _mm256_setzero_ps(), _CMP_EQ_OQ);
        __m256 q = _mm256_div_ps(b, _mm256_blendv_ps(a, _mm256_set1_ps(1.0f), z));
        if (_mm256_movemask_ps(z)) {
            *zero = 1;
            q = _mm256_blendv_ps(q, zero_divisor_32f(b), z);
        }
        return q;
    }
};

// ---- 32fc: dividend * conj(divisor) / |divisor|^2 ----------------------------------------------

QRXS_ALWAYS_INLINE __m256 neg(__m256 v) { return _mm256_xor_ps(v, _mm256_set1_ps(-0.0f)); }
QRXS_ALWAYS_INLINE __m256d neg(__m256d v) { return _mm256_xor_pd(v, _mm256_set1_pd(-0.0)); }

// A group with a squared magnitude that is subnormal, huge or infinite in single precision:
// the quotients in double precision, where every such square is an ordinary number:
// with divisor a + ib = (ar, ai) and dividend c + id = (br, bi),
// re = (a·c + d·b) / m and im = (a·d - b·c) / m in that operand order, each product and sum
// rounded on its own. GCC's vectoriser would otherwise fuse a product into the sum of the pair,
// and the fused step passes the other NaN where a term is infinity times zero.
__attribute__((noinline)) __m256 wide_32fc(__m256 x, __m256 y, __m256 z) {
    alignas(32) float a[8], b[8], q[8] = {};
    _mm256_store_ps(a, x);
    _mm256_store_ps(b, y);
    for (int k = 0; k < 8; k += 2) {
        const double ar = a[k], ai = a[k + 1], br = b[k], bi = b[k + 1];
        const double m = ordered::add(ordered::mul(ar, ar), ordered::mul(ai, ai));
        if (m == 0.0) continue;  // a zero divisor: NaN below
        q[k] = float(ordered::add(ordered::mul(ar, br), ordered::mul(bi, ai)) / m);
        q[k + 1] = float(ordered::sub(ordered::mul(ar, bi), ordered::mul(ai, br)) / m);
    }
    return _mm256_blendv_ps(_mm256_load_ps(q), as_ps(_mm256_set1_epi32(0x7fc00000)), z);
}

struct Div32fc {
    int* zero;
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 y) const {
        const __m256 a = _mm256_moveldup_ps(x);
        const __m256 b = _mm256_movehdup_ps(x);
        const __m256 m = ordered::add(ordered::mul(a, a), ordered::mul(b, b));
        const __m256 t1 = ordered::mul(a, y);                                    // (ac, ad)
        const __m256 t2 = ordered::mul(_mm256_permute_ps(y, 0xB1), b);          // (db, cb)
        const __m256 num = ordered::addsub(t1, neg(t2));                         // (ac + db, ad - cb)
        const __m256 r0 = _mm256_rcp_ps(m);
        const __m256 inv = ordered::mul(ordered::sub(_mm256_set1_ps(2.0f), ordered::mul(m, r0)), r0);
        // A zero, subnormal, huge, infinite or NaN squared magnitude: the group in double
        // precision, zero divisors NaN.
        if (!_mm256_movemask_ps(as_ps(outside_estimate_range(m)))) return ordered::mul(num, inv);
        const __m256 z = _mm256_cmp_ps(m, _mm256_setzero_ps(), _CMP_EQ_OQ);
        if (_mm256_movemask_ps(z)) *zero = 1;
        return wide_32fc(x, y, z);
    }
};

// ---- 64fc: a pair of elements per block, one division for both ---------------------------------

// One element of a pair whose product of squared magnitudes is zero, subnormal, infinite or
// NaN. A zero squared magnitude is a zero divisor (NaN parts); a subnormal or infinite one of a
// finite divisor is served by scaling the divisor by a power of two first.
void one_64fc(const double* x, const double* y, double* q, int* zero) {
    double a = x[0], b = x[1];
    const double c = y[0], d = y[1];
    double m = ordered::add(ordered::mul(a, a), ordered::mul(b, b));
    if (m == 0.0) {
        *zero = 1;
        q[0] = q[1] = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    int k = 0;
    if (!(std::fabs(m) >= std::numeric_limits<double>::min() && std::fabs(m) <= std::numeric_limits<double>::max()) &&
        std::isfinite(a) && std::isfinite(b)) {
        k = -std::ilogb(std::max(std::fabs(a), std::fabs(b)));
        a = std::ldexp(a, k);
        b = std::ldexp(b, k);
        m = ordered::add(ordered::mul(a, a), ordered::mul(b, b));
    }
    const double inv = 1.0 / m;
    q[0] = std::ldexp(ordered::mul(ordered::add(ordered::mul(a, c), ordered::mul(d, b)), inv), k);
    q[1] = std::ldexp(ordered::mul(ordered::sub(ordered::mul(a, d), ordered::mul(b, c)), inv), k);
}

__attribute__((noinline)) __m256d pair_64fc(__m256d x, __m256d y, int* zero) {
    alignas(32) double a[4], b[4], q[4];
    _mm256_store_pd(a, x);
    _mm256_store_pd(b, y);
    one_64fc(a, b, q, zero);
    one_64fc(a + 2, b + 2, q + 2, zero);
    return _mm256_load_pd(q);
}

struct Div64fc {
    int* zero;
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d y) const {
        const __m256d a = _mm256_movedup_pd(x);
        const __m256d b = _mm256_permute_pd(x, 0xF);
        const __m256d m = ordered::add(ordered::mul(a, a), ordered::mul(b, b));  // (m0, m0, m1, m1)
        const __m256d t1 = ordered::mul(a, y);
        const __m256d t2 = ordered::mul(_mm256_permute_pd(y, 0x5), b);
        const __m256d num = ordered::addsub(t1, neg(t2));
        const __m256d swapped = _mm256_permute2f128_pd(m, m, 1);                  // (m1, m1, m0, m0)
        const double p = ordered::mul(_mm256_cvtsd_f64(m), _mm256_cvtsd_f64(swapped));
        uint64_t pb;
        std::memcpy(&pb, &p, 8);
        const uint64_t exponent = pb & 0x7ff0000000000000ull;
        __m256d inv;
        if (exponent != 0 && exponent != 0x7ff0000000000000ull) {
            // inv0 = m1 / P, inv1 = m0 / P
            inv = ordered::mul(swapped, _mm256_set1_pd(1.0 / p));
        } else {
            return pair_64fc(x, y, zero);
        }
        return ordered::mul(num, inv);
    }
};

// ---- 32f: constant / vector -------------------------------------------------------------------

struct DivRev32f {
    float v;
    int* zero;
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 s) const {
        const __m256 one = _mm256_set1_ps(1.0f);
        const __m256 V = _mm256_set1_ps(v);
        const __m256i mag = abs_bits(s);
        __m256i slow = outside(mag, kMinNormal32, kEstimateTop32);
        if (!_mm256_movemask_ps(as_ps(slow))) {
            const __m256 r0 = _mm256_rcp_ps(s);
            const __m256 y0 = ordered::mul(r0, V);
            const __m256 e = ordered::sub(one, ordered::mul(s, r0));
            const __m256 y1 = ordered::add(ordered::mul(e, y0), y0);
            const __m256 y2 = ordered::add(y0, ordered::mul(y1, e));
            slow = _mm256_cmpgt_epi32(abs_bits(y2), _mm256_set1_epi32(kMaxFinite32));
            if (!_mm256_movemask_ps(as_ps(slow))) return y2;
        }
        // True division; zero divisors by the constant's sign, NaN divisors the default NaN.
        const __m256 z = _mm256_cmp_ps(s, _mm256_setzero_ps(), _CMP_EQ_OQ);
        __m256 q = _mm256_div_ps(V, _mm256_blendv_ps(s, one, z));
        const __m256 nan_s = _mm256_cmp_ps(s, s, _CMP_UNORD_Q);
        const __m256 qnan = as_ps(_mm256_set1_epi32(0x7fc00000));
        if (_mm256_movemask_ps(z)) {
            *zero = 1;
            const float zr = v > 0 ? std::numeric_limits<float>::infinity()
                                   : v < 0 ? -std::numeric_limits<float>::infinity() : 0.0f;
            const __m256 zv = (v > 0 || v < 0) ? _mm256_set1_ps(zr) : qnan;
            q = _mm256_blendv_ps(q, zv, z);
        }
        return _mm256_blendv_ps(q, qnan, nan_s);
    }
};

// ---- 64f: one division for four elements ---------------------------------------------------------

// One element by true division; a zero divisor (either sign) gives an infinity with the dividend's
// sign, a NaN for a zero dividend (nan_zero) or the dividend's NaN.
QRXS_ALWAYS_INLINE double div64_one(double d, double n, int& zero, uint64_t nan_zero) {
    if (d == 0.0) {
        zero = 1;
        if (n != n) return n + n;
        if (n == 0.0) {
            double r;
            std::memcpy(&r, &nan_zero, 8);
            return r;
        }
        return n > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    }
    return n / d;
}

QRXS_ALWAYS_INLINE void div64_block(const double* d, const double* n, double* y, int& zero) {
    const __m256d lo = _mm256_loadu_pd(d);
    const __m256d hi = _mm256_loadu_pd(d + 4);
    const __m256d ab = ordered::mul(lo, hi);                      // (a0, a1, b0, b1)
    const __m128d a = _mm256_castpd256_pd128(ab);
    const __m128d b = _mm256_extractf128_pd(ab, 1);
    const __m128d p = ordered::mul(a, b);
    const __m128i e = _mm_and_si128(_mm_castpd_si128(p), _mm_set1_epi64x(0x7ff0000000000000ll));
    const __m128i odd = _mm_or_si128(_mm_cmpeq_epi64(e, _mm_setzero_si128()),
                                     _mm_cmpeq_epi64(e, _mm_set1_epi64x(0x7ff0000000000000ll)));
    if (!_mm_testz_si128(odd, odd)) {
        double nn[8], dd[8];
        std::memcpy(dd, d, 64);
        std::memcpy(nn, n, 64);
        for (int k = 0; k < 8; ++k) {
            uint64_t nb;
            std::memcpy(&nb, &nn[k], 8);
            y[k] = div64_one(dd[k], nn[k], zero, 0x7ff8000000000000ull | (nb & 0x8000000000000000ull));
        }
        return;
    }
    const __m128d r = _mm_div_pd(_mm_set1_pd(1.0), p);
    const __m256d uw = _mm256_set_m128d(ordered::mul(a, r), ordered::mul(b, r));  // (u0, u1, w0, w1)
    const __m256d q_lo = ordered::mul(ordered::mul(hi, uw), _mm256_loadu_pd(n));
    const __m256d q_hi = ordered::mul(ordered::mul(lo, uw), _mm256_loadu_pd(n + 4));
    // Round the significand to a multiple of four units, which brings exact quotients back; the
    // top binade, infinities and NaNs are left alone (the step would carry them out of range).
    const __m256i mag_mask = _mm256_set1_epi64x(0x7fffffffffffffffll);
    const __m256i top = _mm256_set1_epi64x(0x7fe0000000000000ll);
    auto round4 = [&](__m256d q) {
        const __m256i qi = _mm256_castpd_si256(q);
        const __m256i keep = _mm256_cmpgt_epi64(top, _mm256_and_si256(qi, mag_mask));
        const __m256i r4 = _mm256_andnot_si256(_mm256_set1_epi64x(3), _mm256_add_epi64(qi, _mm256_set1_epi64x(2)));
        return _mm256_castsi256_pd(_mm256_blendv_epi8(qi, r4, keep));
    };
    _mm256_storeu_pd(y, round4(q_lo));
    _mm256_storeu_pd(y + 4, round4(q_hi));
}

}  // namespace

int ownsDiv_32f(const float* divisor, const float* dividend, float* dst, size_t len) {
    int zero = 0;
    simd::elementwise<simd::Policy{.unroll = 4, .tail = simd::Tail::Mask}>(
        Div32f{&zero}, len, simd::out(dst), simd::in_filled(divisor, 1.0f), simd::in_filled(dividend, 1.0f));
    return zero;
}

int ownsDiv_32fc(const float* divisor, const float* dividend, float* dst, size_t len) {
    int zero = 0;
    simd::elementwise<simd::Policy{.tail = simd::Tail::Mask}>(
        Div32fc{&zero}, 2 * len, simd::out(dst), simd::in_filled(divisor, 2.0f), simd::in_filled(dividend, 2.0f));
    return zero;
}

// The pairs are counted from the start of the vector whatever its alignment: no peel.
int ownsDiv_64fc(const double* divisor, const double* dividend, double* dst, size_t len) {
    int zero = 0;
    simd::elementwise<simd::Policy{.long_from = ~size_t(0), .tail = simd::Tail::Mask}>(
        Div64fc{&zero}, 2 * len, simd::out(dst), simd::in_filled(divisor, 1.0), simd::in(dividend));
    return zero;
}

int ownsDivCRev_32f(const float* src, const float* val, float* dst, size_t len) {
    int zero = 0;
    simd::elementwise<simd::Policy{.tail = simd::Tail::Mask}>(DivRev32f{*val, &zero}, len, simd::out(dst),
                                                             simd::in_filled(src, 1.0f));
    return zero;
}

// Blocks of eight consecutive elements share one division of the products of their divisors;
// the element at an odd 8-byte position of dst, and the last ones, are divided singly.
struct Div64fGroups {
    const double* divisor;
    const double* dividend;
    double* dst;
    int zero = 0;
    template <size_t m>
    QRXS_ALWAYS_INLINE void group(size_t i) {
        if constexpr (m == 8) div64_block(divisor + i, dividend + i, dst + i, zero);
        else dst[i] = div64_one(divisor[i], dividend[i], zero, 0x7ff8000000000000ull);
    }
};

int ownsDiv_64f(const double* divisor, const double* dividend, double* dst, size_t len) {
    Div64fGroups g{divisor, dividend, dst};
    simd::grouped_walk<8, simd::GroupTail::Single>(len, simd::address_head(dst, 16), g);
    return g.zero;
}

// ---- exported -----------------------------------------------------------------------------------

namespace {
template <class T>
Status vv(int (*kernel)(const T*, const T*, T*, size_t), const T* src1, const T* src2, T* dst, int len) {
    if (src1 == nullptr || src2 == nullptr || dst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return kernel(src1, src2, dst, size_t(len)) ? WarnZeroDivisor : Success;
}
}  // namespace

Status qrxsDiv_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, int len) {
    return vv(ownsDiv_32f, src1, src2, dst, len);
}
Status qrxsDiv_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len) {
    return vv(ownsDiv_32f, src, srcDst, srcDst, len);
}
Status qrxsDiv_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, int len) {
    return vv(ownsDiv_64f, src1, src2, dst, len);
}
Status qrxsDiv_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len) {
    return vv(ownsDiv_64f, src, srcDst, srcDst, len);
}
Status qrxsDiv_32fc(const qrxs32fc* src1, const qrxs32fc* src2, qrxs32fc* dst, int len) {
    if (src1 == nullptr || src2 == nullptr || dst == nullptr) return ErrNullPtr;
    return vv(ownsDiv_32fc, &src1->re, &src2->re, &dst->re, len);
}
Status qrxsDiv_32fc_I(const qrxs32fc* src, qrxs32fc* srcDst, int len) {
    return qrxs::qrxsDiv_32fc(src, srcDst, srcDst, len);
}
Status qrxsDiv_64fc(const qrxs64fc* src1, const qrxs64fc* src2, qrxs64fc* dst, int len) {
    if (src1 == nullptr || src2 == nullptr || dst == nullptr) return ErrNullPtr;
    return vv(ownsDiv_64fc, &src1->re, &src2->re, &dst->re, len);
}
Status qrxsDiv_64fc_I(const qrxs64fc* src, qrxs64fc* srcDst, int len) {
    return qrxs::qrxsDiv_64fc(src, srcDst, srcDst, len);
}

// Division by a constant: a product with its reciprocal, formed once by true division.
Status qrxsDivC_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len) {
    if (src == nullptr || dst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0.0f) return ErrZeroDivisor;
    return qrxsMulC_32f(src, 1.0f / val, dst, len);
}
Status qrxsDivC_32f_I(qrxs32f val, qrxs32f* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return qrxsDivC_32f(srcDst, val, srcDst, len);
}
Status qrxsDivC_64f(const qrxs64f* src, qrxs64f val, qrxs64f* dst, int len) {
    if (src == nullptr || dst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0.0) return ErrZeroDivisor;
    return qrxsMulC_64f(src, 1.0 / val, dst, len);
}
Status qrxsDivC_64f_I(qrxs64f val, qrxs64f* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0.0) return ErrZeroDivisor;
    return qrxsMulC_64f_I(1.0 / val, srcDst, len);
}

// conj(val) / |val|^2, the square of the imaginary part rounded before the fused sum.
Status qrxsDivC_32fc(const qrxs32fc* src, qrxs32fc val, qrxs32fc* dst, int len) {
    if (src == nullptr || dst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const float n = ordered::fmadd(val.re, val.re, ordered::mul(val.im, val.im));
    if (n == 0.0f) return ErrZeroDivisor;
    const float r = 1.0f / n;
    return qrxs::qrxsMulC_32fc(src, qrxs32fc{ordered::mul(val.re, r), -ordered::mul(val.im, r)}, dst, len);
}
Status qrxsDivC_32fc_I(qrxs32fc val, qrxs32fc* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return qrxs::qrxsDivC_32fc(srcDst, val, srcDst, len);
}
Status qrxsDivC_64fc(const qrxs64fc* src, qrxs64fc val, qrxs64fc* dst, int len) {
    if (src == nullptr || dst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const double n = ordered::fmadd(val.re, val.re, ordered::mul(val.im, val.im));
    if (n == 0.0) return ErrZeroDivisor;
    const double r = 1.0 / n;
    return qrxs::qrxsMulC_64fc(src, qrxs64fc{ordered::mul(val.re, r), -ordered::mul(val.im, r)}, dst, len);
}
Status qrxsDivC_64fc_I(qrxs64fc val, qrxs64fc* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return qrxs::qrxsDivC_64fc(srcDst, val, srcDst, len);
}

Status qrxsDivCRev_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len) {
    if (src == nullptr || dst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return ownsDivCRev_32f(src, &val, dst, size_t(len)) ? WarnZeroDivisor : Success;
}
Status qrxsDivCRev_32f_I(qrxs32f val, qrxs32f* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return qrxsDivCRev_32f(srcDst, val, srcDst, len);
}

}  // namespace qrxs
