// Inverse thresholds: the reciprocal of every element, its magnitude limited to 1/level by
// treating an element of magnitude below the level as one of magnitude level (real elements
// keep their sign, complex ones their phase). With level zero the plain reciprocal, and the
// caller learns whether a zero element was met.
//
// The common path divides rarely: the single-precision kernels refine the reciprocal estimate
// by one Newton step; the double-precision kernels invert groups with one shared division
// (batch inversion); the double-precision complex kernel with a level works in x87 extended
// precision, where the four-fold products of the batch cannot leave the range. A group whose
// shortcut cannot give a valid result is computed by true division. Which elements form a
// group is fixed by the destination address, so an element's last bits may depend on its
// neighbours only through such a fallback.
#include <bit>
#include <cmath>
#include <cstring>

#include "simd/grouped.h"
#include "simd/vec.h"
#include "stats/stats3.h"

namespace qrxs {

namespace {

QRXS_ALWAYS_INLINE uint32_t read_mxcsr() {
    uint32_t v;
    __asm__ volatile("stmxcsr %0" : "=m"(v) : : "memory");
    return v;
}
QRXS_ALWAYS_INLINE void write_mxcsr(uint32_t v) { __asm__ volatile("ldmxcsr %0" : : "m"(v) : "memory"); }

constexpr uint32_t kAllMasks = 0x1F80;     // invalid, denormal, divide, overflow, underflow, precision
constexpr uint32_t kFiveMasks = 0x0F80;    // all but precision
constexpr uint32_t kDivFlag = 0x0004;
constexpr uint32_t kFlags = 0x003F;
constexpr uint32_t kDaz = 0x0040;

// ---- 32f --------------------------------------------------------------------------------------

// A register of m <= 8 floats: the first m from p, the rest `fill`.
template <size_t m>
QRXS_ALWAYS_INLINE __m256 load_fill(const float* p, float fill) {
    if constexpr (m == 8) {
        return _mm256_loadu_ps(p);
    } else {
        float b[8];
        for (size_t j = 0; j < 8; ++j) b[j] = fill;
        std::memcpy(b, p, m * sizeof(float));
        return _mm256_loadu_ps(b);
    }
}
template <size_t m>
QRXS_ALWAYS_INLINE void store_first(float* p, __m256 v) {
    if constexpr (m == 8) {
        _mm256_storeu_ps(p, v);
    } else {
        float b[8];
        _mm256_storeu_ps(b, v);
        std::memcpy(p, b, m * sizeof(float));
    }
}

// Lanes whose magnitude lies outside the range where the estimate and one Newton step give a
// valid reciprocal: zero and subnormal (the estimate is infinite) and from 2^126 on (the
// estimate flushes to zero), infinities and NaNs included.
QRXS_ALWAYS_INLINE __m256i outside_estimate(__m256 y) {
    const __m256i a = _mm256_and_si256(_mm256_castps_si256(y), _mm256_set1_epi32(0x7FFFFFFF));
    return _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(0x00800000), a),
                           _mm256_cmpgt_epi32(a, _mm256_set1_epi32(0x7E7FFFFF)));
}

// The forms, chosen once per call: level zero; a level of at least 2^-126, whose divisors
// can leave the estimate's range only from 2^126 on (one comparison of the magnitude); a
// subnormal level, which needs the full test.
enum class InvForm { Zero, Normal, Tiny };

template <InvForm form>
struct Inv32f {
    const float* src;
    float* dst;
    float level;

    // Free lanes of a partial group hold 2.0, which never sends a group to division.
    template <size_t m>
    QRXS_ALWAYS_INLINE void group(size_t i) {
        const __m256 x = load_fill<m>(src + i, 2.0f);
        // The divisor: x itself at level zero, else the sign of x with magnitude
        // max(|x|, L), a NaN |x| giving L.
        __m256 y = x;
        __m256i out;
        if constexpr (form == InvForm::Zero) {
            out = outside_estimate(y);
        } else {
            const __m256 sign = _mm256_set1_ps(-0.0f);
            const __m256 mag = _mm256_max_ps(_mm256_andnot_ps(sign, x), _mm256_set1_ps(level));
            y = _mm256_or_ps(mag, _mm256_and_ps(sign, x));
            if constexpr (form == InvForm::Normal)
                out = _mm256_castps_si256(_mm256_cmp_ps(mag, _mm256_set1_ps(0x1p126f), _CMP_GE_OQ));
            else
                out = outside_estimate(y);
        }
        const __m256 r0 = _mm256_rcp_ps(y);
        const __m256 r1 = _mm256_mul_ps(r0, _mm256_sub_ps(_mm256_set1_ps(2.0f), _mm256_mul_ps(y, r0)));
        __m256 r = r1;
        if (!_mm256_testz_si256(out, out)) {
            const __m256 q = _mm256_div_ps(_mm256_set1_ps(1.0f), y);
            // Whole-group division, except that a partial group with a level keeps the
            // estimate of its in-range elements.
            if (m == 8 || form == InvForm::Zero) r = q;
            else r = _mm256_blendv_ps(r1, q, _mm256_castsi256_ps(out));
        }
        store_first<m>(dst + i, r);
    }
};

template <InvForm form>
QRXS_ALWAYS_INLINE void inv32f_walk(const float* src, float* dst, float level, size_t n, unsigned head) {
    Inv32f<form> k{src, dst, level};
    simd::grouped_walk<8>(n, head, k);
}

__attribute__((noinline)) void inv32f_body(const float* src, float* dst, float level, size_t n) {
    // A head of one element and then a pair brings the destination to 16 bytes.
    const unsigned head = simd::address_head(dst, 16);
    if (level == 0.0f) inv32f_walk<InvForm::Zero>(src, dst, level, n, head);
    else if (level >= 0x1p-126f) inv32f_walk<InvForm::Normal>(src, dst, level, n, head);
    else inv32f_walk<InvForm::Tiny>(src, dst, level, n, head);
}

// Every exception masked for the call (the divide-by-zero flag cleared first at level zero);
// the caller's register, flags and denormal bits included, is put back exactly.
int ownsThreshold_LTInv_32f(float level, const float* src, float* dst, int len) {
    const uint32_t saved = read_mxcsr();
    uint32_t need = saved | kAllMasks;
    if (level == 0.0f) need &= ~kDivFlag;
    if (need != saved) write_mxcsr(need);
    inv32f_body(src, dst, level, size_t(len));
    const uint32_t now = read_mxcsr();
    const int flag = level == 0.0f ? int(now & kDivFlag) : 0;
    if (now != saved) write_mxcsr(saved);
    return flag;
}

// ---- 64f and the zero-level 64fc: batch inversion -----------------------------------------

// Lanes whose exponent field is 0 (zero, subnormal) or all ones (infinite, NaN).
QRXS_ALWAYS_INLINE __m256i not_normal(__m256d v) {
    const __m256i e = _mm256_and_si256(_mm256_castpd_si256(v), _mm256_set1_epi64x(0x7FF0000000000000ll));
    return _mm256_or_si256(_mm256_cmpeq_epi64(e, _mm256_setzero_si256()),
                           _mm256_cmpeq_epi64(e, _mm256_set1_epi64x(0x7FF0000000000000ll)));
}

// Reciprocals of eight values a = (y0..y3), b = (y4..y7), one division for the lanes
// (y0, y2, y4, y6) and one for (y1, y3, y5, y7): p = y0*y2, q = y4*y6, P = p*q, R = 1/P,
// u = q*R, v = p*R, then 1/y0 = y2*u, 1/y2 = y0*u, 1/y4 = y6*v, 1/y6 = y4*v. False when a
// product or partial reciprocal left the normal range, so that the batch is not valid (every
// group with a zero, infinite or NaN value among them).
QRXS_ALWAYS_INLINE bool batch8(__m256d a, __m256d b, __m256d& ra, __m256d& rb) {
    const __m256d x = _mm256_permute2f128_pd(a, b, 0x20);  // y0 y1 y4 y5
    const __m256d y = _mm256_permute2f128_pd(a, b, 0x31);  // y2 y3 y6 y7
    const __m256d pq = _mm256_mul_pd(x, y);                // p p' q q'
    const __m256d qp = _mm256_permute2f128_pd(pq, pq, 0x01);
    const __m256d r = _mm256_div_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(pq, qp));
    const __m256d uv = _mm256_mul_pd(qp, r);               // u u' v v'
    const __m256i bad = _mm256_or_si256(_mm256_or_si256(not_normal(pq), not_normal(r)), not_normal(uv));
    if (!_mm256_testz_si256(bad, bad)) return false;
    const __m256d rx = _mm256_mul_pd(y, uv), ry = _mm256_mul_pd(x, uv);
    ra = _mm256_permute2f128_pd(rx, ry, 0x20);
    rb = _mm256_permute2f128_pd(rx, ry, 0x31);
    return true;
}

// Four values (y0..y3), lanes (y0, y2) and (y1, y3): p = y0*y2, R = 1/p, 1/y0 = y2*R,
// 1/y2 = y0*R.
QRXS_ALWAYS_INLINE bool batch4(__m256d a, __m256d& ra) {
    const __m256d sw = _mm256_permute2f128_pd(a, a, 0x01);  // y2 y3 y0 y1
    const __m256d p = _mm256_mul_pd(a, sw);
    const __m256d r = _mm256_div_pd(_mm256_set1_pd(1.0), p);
    const __m256i bad = _mm256_or_si256(not_normal(p), not_normal(r));
    if (!_mm256_testz_si256(bad, bad)) return false;
    ra = _mm256_mul_pd(sw, r);
    return true;
}

// Two values: R = 1/(y0*y1), 1/y0 = y1*R, 1/y1 = y0*R.
QRXS_ALWAYS_INLINE bool batch2(__m128d a, __m128d& ra) {
    const __m128d sw = _mm_shuffle_pd(a, a, 1);
    const __m128d p = _mm_mul_pd(a, sw);
    const __m128d r = _mm_div_pd(_mm_set1_pd(1.0), p);
    const __m256i bad = not_normal(_mm256_set_m128d(r, p));
    if (!_mm256_testz_si256(bad, bad)) return false;
    ra = _mm_mul_pd(sw, r);
    return true;
}

template <bool zero_level>
struct Inv64f {
    const double* src;
    double* dst;
    double level;
    int zero = 0;  // a zero element was divided (level zero)

    QRXS_ALWAYS_INLINE __m256d divisor(__m256d x) const {
        if constexpr (zero_level) return x;
        const __m256d sign = _mm256_set1_pd(-0.0);
        const __m256d mag = _mm256_max_pd(_mm256_andnot_pd(sign, x), _mm256_set1_pd(level));
        return _mm256_or_pd(mag, _mm256_and_pd(sign, x));
    }
    QRXS_ALWAYS_INLINE __m256d divide(__m256d y) {
        if constexpr (zero_level) zero |= _mm256_movemask_pd(_mm256_cmp_pd(y, _mm256_setzero_pd(), _CMP_EQ_OQ));
        return _mm256_div_pd(_mm256_set1_pd(1.0), y);
    }

    template <size_t m>
    QRXS_ALWAYS_INLINE void group(size_t i) {
        const double* s = src + i;
        double* d = dst + i;
        if constexpr (m == 8) {
            const __m256d a = divisor(_mm256_loadu_pd(s)), b = divisor(_mm256_loadu_pd(s + 4));
            __m256d ra, rb;
            if (!batch8(a, b, ra, rb)) ra = divide(a), rb = divide(b);
            _mm256_storeu_pd(d, ra);
            _mm256_storeu_pd(d + 4, rb);
        } else if constexpr (m == 4) {
            const __m256d a = divisor(_mm256_loadu_pd(s));
            __m256d ra;
            if (!batch4(a, ra)) ra = divide(a);
            _mm256_storeu_pd(d, ra);
        } else {
            // The head element, the pair and the single element of the rest are divided;
            // free lanes hold 1.0.
            double b[4] = {1.0, 1.0, 1.0, 1.0};
            std::memcpy(b, s, m * sizeof(double));
            double r[4];
            _mm256_storeu_pd(r, divide(divisor(_mm256_loadu_pd(b))));
            std::memcpy(d, r, m * sizeof(double));
        }
    }
};

__attribute__((noinline)) int inv64f_body(const double* src, double* dst, double level, size_t n) {
    // A head of one element brings the destination to 16 bytes.
    if (level == 0.0) {
        Inv64f<true> k{src, dst, level};
        simd::grouped_walk<8>(n, dst, 16, k);
        return k.zero;
    }
    Inv64f<false> k{src, dst, level};
    simd::grouped_walk<8>(n, dst, 16, k);
    return 0;
}

// The double-precision protocol: when any of the five masks other than precision is clear,
// the body runs with them set, the flags and the denormals-are-zero bit cleared. Afterwards a
// register that differs from the caller's in anything but the inexact flag is given back as
// the caller had it, denormals-are-zero bit included (clearing it would change the caller's
// later arithmetic).
class Masked64 {
public:
    Masked64() : saved_(read_mxcsr()) {
        if ((saved_ & kFiveMasks) != kFiveMasks) write_mxcsr((saved_ | kFiveMasks) & ~(kFlags | kDaz));
    }
    ~Masked64() {
        if (((read_mxcsr() ^ saved_) & ~uint32_t(0x20)) != 0) write_mxcsr(saved_);
    }
    Masked64(const Masked64&) = delete;
    Masked64& operator=(const Masked64&) = delete;

private:
    uint32_t saved_;
};

int ownsThreshold_LTInv_64f(double level, const double* src, double* dst, int len) {
    const Masked64 fp;
    return inv64f_body(src, dst, level, size_t(len));
}

// ---- 32fc ---------------------------------------------------------------------------------------

// Four complex elements; a partial group repeats its first element in the free lanes.
template <size_t m>
QRXS_ALWAYS_INLINE __m256 load_cplx(const float* p) {
    if constexpr (m == 4) {
        return _mm256_loadu_ps(p);
    } else {
        double b[4];
        std::memcpy(&b[0], p, 8);
        b[1] = b[2] = b[3] = b[0];
        if constexpr (m == 2) std::memcpy(&b[1], p + 2, 8);
        return _mm256_castpd_ps(_mm256_loadu_pd(b));
    }
}
template <size_t m>
QRXS_ALWAYS_INLINE void store_cplx(float* p, __m256 v) {
    if constexpr (m == 4) {
        _mm256_storeu_ps(p, v);
    } else {
        float b[8];
        _mm256_storeu_ps(b, v);
        std::memcpy(p, b, 2 * m * sizeof(float));
    }
}

template <bool zero_level>
struct Inv32fc {
    const float* src;
    float* dst;
    float level;
    int zero = 0;

    template <size_t m>
    QRXS_ALWAYS_INLINE void group(size_t i) {
        const __m256 sign = _mm256_set1_ps(-0.0f);
        const __m256 imag_sign = _mm256_castsi256_ps(_mm256_setr_epi32(0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN, 0, INT32_MIN));
        const __m256 two = _mm256_set1_ps(2.0f);
        __m256 x = load_cplx<m>(src + 2 * i);
        const __m256 sq = _mm256_mul_ps(x, x);
        __m256 mag = _mm256_add_ps(sq, _mm256_permute_ps(sq, 0xB1));  // m in both parts
        const __m256 is_zero = _mm256_cmp_ps(mag, _mm256_setzero_ps(), _CMP_EQ_OQ);
        const __m256 real = _mm256_castsi256_ps(_mm256_setr_epi32(-1, 0, -1, 0, -1, 0, -1, 0));
        __m256 r;
        if constexpr (zero_level) {
            // A zero element: m = 2 for the computation and the real part an infinity of its
            // sign, so (+-0, im) gives (+-inf, -im/2).
            if (const int z = _mm256_movemask_ps(is_zero)) {
                zero |= z;
                mag = _mm256_blendv_ps(mag, two, is_zero);
                const __m256 inf_re = _mm256_or_ps(_mm256_and_ps(sign, x), _mm256_set1_ps(INFINITY));
                x = _mm256_blendv_ps(x, inf_re, _mm256_and_ps(is_zero, real));
            }
            const __m256 r0 = _mm256_rcp_ps(mag);
            const __m256 inv = _mm256_mul_ps(r0, _mm256_sub_ps(two, _mm256_mul_ps(mag, r0)));
            r = _mm256_mul_ps(_mm256_xor_ps(x, imag_sign), inv);
        } else {
            const __m256 l = _mm256_set1_ps(level);
            const __m256 l2 = _mm256_mul_ps(l, l);
            const __m256 below = _mm256_cmp_ps(l2, mag, _CMP_NLE_UQ);  // m < L2, or NaN
            // A zero element becomes (+-1, im) with m = 1: its result has magnitude about 1/L.
            const __m256 zb = _mm256_and_ps(is_zero, below);
            mag = _mm256_blendv_ps(mag, _mm256_set1_ps(1.0f), zb);
            const __m256 one_re = _mm256_or_ps(_mm256_and_ps(sign, x), _mm256_set1_ps(1.0f));
            x = _mm256_blendv_ps(x, one_re, _mm256_and_ps(zb, real));
            const __m256 r0 = _mm256_rcp_ps(mag);
            const __m256 inv = _mm256_mul_ps(r0, _mm256_sub_ps(two, _mm256_mul_ps(mag, r0)));
            const __m256 t = _mm256_mul_ps(mag, l2);
            const __m256 s0 = _mm256_rsqrt_ps(t);
            const __m256 f = _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(0.5f), s0),
                                           _mm256_sub_ps(_mm256_set1_ps(3.0f), _mm256_mul_ps(_mm256_mul_ps(t, s0), s0)));
            r = _mm256_mul_ps(_mm256_xor_ps(x, imag_sign), _mm256_blendv_ps(inv, f, below));
        }
        store_cplx<m>(dst + 2 * i, r);
    }
};

int ownsThreshold_LTInv_32fc(float level, const float* src, float* dst, int len) {
    // A head of one element brings the destination to 16 bytes.
    const auto* elements = reinterpret_cast<const qrxs32fc*>(dst);
    if (level == 0.0f) {
        Inv32fc<true> k{src, dst, level};
        simd::grouped_walk<4>(size_t(len), elements, 16, k);
        return k.zero;
    }
    Inv32fc<false> k{src, dst, level};
    simd::grouped_walk<4>(size_t(len), elements, 16, k);
    return 0;
}

// ---- 64fc ------------------------------------------------------------------------------------

// Level zero, double precision: groups of four from the first element (p = m0*m2, q = m1*m3,
// P = p*q, R = 1/P, u = q*R, v = p*R), a pair, a single element.
struct Inv64fcZero {
    const double* src;
    double* dst;
    int zero = 0;

    QRXS_ALWAYS_INLINE void finish(const double* s, double* d, const double* g, size_t m) {
        for (size_t j = 0; j < m; ++j) {
            const double a = s[2 * j], b = s[2 * j + 1];
            const double mm = a * a + b * b;
            if (mm == 0.0) {
                zero = 1;
                d[2 * j] = INFINITY;
                d[2 * j + 1] = -b;
            } else {
                d[2 * j] = a * g[j];
                d[2 * j + 1] = (-b) * g[j];
            }
        }
    }

    template <size_t m>
    QRXS_ALWAYS_INLINE void group(size_t i) {
        const double* s = src + 2 * i;
        double* d = dst + 2 * i;
        double in[2 * m];
        std::memcpy(in, s, sizeof in);  // the whole group is read before it is written
        double mag[4], g[4];
        for (size_t j = 0; j < m; ++j) {
            const double a2 = in[2 * j] * in[2 * j], b2 = in[2 * j + 1] * in[2 * j + 1];
            mag[j] = a2 + b2;
        }
        bool batched = false;
        if constexpr (m == 4) {
            // The lanes (m0, m1, m2, m3) as y0..y3 of the four-value scheme pair m0 with m2
            // and m1 with m3; the second level of the scheme pairs the two products.
            const __m256d y = _mm256_loadu_pd(mag);
            const __m256d sw = _mm256_permute2f128_pd(y, y, 0x01);  // m2 m3 m0 m1
            const __m256d pq = _mm256_mul_pd(y, sw);                // p q p q
            const __m256d qp = _mm256_permute_pd(pq, 0x5);          // q p q p
            const __m256d r = _mm256_div_pd(_mm256_set1_pd(1.0), _mm256_mul_pd(pq, qp));
            const __m256d uv = _mm256_mul_pd(qp, r);                // u v u v
            const __m256i bad = _mm256_or_si256(_mm256_or_si256(not_normal(pq), not_normal(r)), not_normal(uv));
            if (_mm256_testz_si256(bad, bad)) {
                _mm256_storeu_pd(g, _mm256_mul_pd(sw, uv));
                batched = true;
            }
        } else if constexpr (m == 2) {
            __m128d r;
            if (batch2(_mm_loadu_pd(mag), r)) {
                _mm_storeu_pd(g, r);
                batched = true;
            }
        }
        if (!batched)
            for (size_t j = 0; j < m; ++j) g[j] = 1.0 / mag[j];
        finish(in, d, g, m);
    }
};

__attribute__((noinline)) int inv64fc_zero_body(const double* src, double* dst, size_t n) {
    Inv64fcZero k{src, dst};
    simd::grouped_walk<4>(n, 0, k);
    return k.zero;
}

// A level: x87 extended precision under the caller's control word. K = 1/L^2; groups of four
// share one division R = 1/(m0*m1*m2*m3), whose products cannot overflow or underflow the
// extended range for finite nonzero elements; then single elements.
struct Inv64fcLevel {
    const double* src;
    double* dst;
    long double level, k;

    QRXS_ALWAYS_INLINE static bool is_zero(double a, double b) { return a == 0.0 && b == 0.0; }
    QRXS_ALWAYS_INLINE void put(double* d, double a, double b, long double g) const {
        if (is_zero(a, b)) {
            d[0] = double(level * k);
            d[1] = 0.0;
            return;
        }
        const long double f = g < k ? g : std::sqrt(g * k);
        d[0] = double(a * f);
        d[1] = double((-f) * b);
    }
    QRXS_ALWAYS_INLINE static long double mag(double a, double b) {
        const long double x = a, y = b;
        return x * x + y * y;
    }

    template <size_t m>
    QRXS_ALWAYS_INLINE void group(size_t i) {
        const double* s = src + 2 * i;
        double* d = dst + 2 * i;
        double in[2 * m];
        std::memcpy(in, s, sizeof in);
        if constexpr (m == 4) {
            bool any_zero = false;
            for (size_t j = 0; j < 4; ++j) any_zero = any_zero || is_zero(in[2 * j], in[2 * j + 1]);
            if (!any_zero) {
                const long double m0 = mag(in[0], in[1]), m1 = mag(in[2], in[3]);
                const long double m2 = mag(in[4], in[5]), m3 = mag(in[6], in[7]);
                const long double s01 = m0 * m1, t23 = m2 * m3, p = s01 * t23;
                const long double a0 = m1 * t23, a1 = m0 * t23, a2 = m3 * s01, a3 = m2 * s01;
                const long double r = 1.0L / p;
                if (r != 0.0L && r == r) {
                    put(d, in[0], in[1], a0 * r);
                    put(d + 2, in[2], in[3], a1 * r);
                    put(d + 4, in[4], in[5], a2 * r);
                    put(d + 6, in[6], in[7], a3 * r);
                    return;
                }
            }
        }
        for (size_t j = 0; j < m; ++j) {
            const double a = in[2 * j], b = in[2 * j + 1];
            put(d + 2 * j, a, b, is_zero(a, b) ? 0.0L : 1.0L / mag(a, b));
        }
    }
};

__attribute__((noinline)) void inv64fc_level_body(const double* src, double* dst, double level, size_t n) {
    const long double l = level;
    Inv64fcLevel k{src, dst, l, 1.0L / (l * l)};
    simd::grouped_walk<4, simd::GroupTail::Single>(n, 0, k);
}

int ownsThreshold_LTInv_64fc(double level, const double* src, double* dst, int len) {
    if (level == 0.0) {
        const Masked64 fp;
        return inv64fc_zero_body(src, dst, size_t(len));
    }
    inv64fc_level_body(src, dst, level, size_t(len));
    return 0;
}

// ---- the exports ------------------------------------------------------------------------------

template <class C, class T, class K>
QRXS_ALWAYS_INLINE Status inv(const C* src, C* dst, int len, T level, K kernel) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (T(0) > level) return ErrNegativeLevel;  // a NaN level passes
    return kernel(level, reinterpret_cast<const T*>(src), reinterpret_cast<T*>(dst), len) ? WarnDivByZero : Success;
}

}  // namespace

Status qrxsThreshold_LTInv_32f(const qrxs32f* s, qrxs32f* d, int n, qrxs32f l) { return inv(s, d, n, l, ownsThreshold_LTInv_32f); }
Status qrxsThreshold_LTInv_32f_I(qrxs32f* sd, int n, qrxs32f l) { return inv(sd, sd, n, l, ownsThreshold_LTInv_32f); }
Status qrxsThreshold_LTInv_32fc(const qrxs32fc* s, qrxs32fc* d, int n, qrxs32f l) { return inv(s, d, n, l, ownsThreshold_LTInv_32fc); }
Status qrxsThreshold_LTInv_32fc_I(qrxs32fc* sd, int n, qrxs32f l) { return inv(sd, sd, n, l, ownsThreshold_LTInv_32fc); }
Status qrxsThreshold_LTInv_64f(const qrxs64f* s, qrxs64f* d, int n, qrxs64f l) { return inv(s, d, n, l, ownsThreshold_LTInv_64f); }
Status qrxsThreshold_LTInv_64f_I(qrxs64f* sd, int n, qrxs64f l) { return inv(sd, sd, n, l, ownsThreshold_LTInv_64f); }
Status qrxsThreshold_LTInv_64fc(const qrxs64fc* s, qrxs64fc* d, int n, qrxs64f l) { return inv(s, d, n, l, ownsThreshold_LTInv_64fc); }
Status qrxsThreshold_LTInv_64fc_I(qrxs64fc* sd, int n, qrxs64f l) { return inv(sd, sd, n, l, ownsThreshold_LTInv_64fc); }

}  // namespace qrxs
