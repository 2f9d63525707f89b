// Thresholds of complex vectors. Elements are compared by their squared magnitude
// m = re*re + im*im against level*level, never through a square root: exactly as integers for
// 16sc, with each square and the sum rounded for 32fc and 64fc. The kernels see the interleaved
// parts; the driver's group of two keeps every block on a whole element.
#include "simd/elementwise.h"
#include "stats/stats3.h"

namespace qrxs {

namespace {

constexpr simd::Policy kPairs{.group = 2};

// m of each pair, in both of its parts. 16sc: m in the 32-bit lane of the pair, exact; it
// reaches 2^31 only for (-32768, -32768), which the tests below see as m - 1 = 2^31 - 1.
QRXS_ALWAYS_INLINE __m256i norm_minus_one(__m256i x) {
    return _mm256_sub_epi32(_mm256_madd_epi16(x, x), _mm256_set1_epi32(1));
}
QRXS_ALWAYS_INLINE __m256 norm(__m256 x) {
    const __m256 sq = _mm256_mul_ps(x, x);
    return _mm256_add_ps(sq, _mm256_permute_ps(sq, 0xB1));
}
QRXS_ALWAYS_INLINE __m256d norm(__m256d x) {
    const __m256d sq = _mm256_mul_pd(x, x);
    return _mm256_add_pd(sq, _mm256_permute_pd(sq, 0x5));
}

// ---- replacement by a complex value ---------------------------------------------------------

// GTVal replaces when m > L2, LTVal when m < L2 (16sc, exact); `l2m1` holds L2 - 1.
struct GtVal16sc {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i l2m1, __m256i v) const {
        return _mm256_blendv_epi8(x, v, _mm256_cmpgt_epi32(norm_minus_one(x), l2m1));
    }
};
struct LtVal16sc {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i l2m1, __m256i v) const {
        return _mm256_blendv_epi8(x, v, _mm256_cmpgt_epi32(l2m1, norm_minus_one(x)));
    }
};
// Floating: GTVal replaces when not (m <= L2), so a NaN m is replaced; LTVal when m < L2.
struct GtValF {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 l2, __m256 v) const {
        return _mm256_blendv_ps(x, v, _mm256_cmp_ps(norm(x), l2, _CMP_NLE_US));
    }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d l2, __m256d v) const {
        return _mm256_blendv_pd(x, v, _mm256_cmp_pd(norm(x), l2, _CMP_NLE_US));
    }
};
struct LtValF {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 l2, __m256 v) const {
        return _mm256_blendv_ps(x, v, _mm256_cmp_ps(norm(x), l2, _CMP_LT_OS));
    }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d l2, __m256d v) const {
        return _mm256_blendv_pd(x, v, _mm256_cmp_pd(norm(x), l2, _CMP_LT_OS));
    }
};

template <class T, class C>
QRXS_ALWAYS_INLINE Status check(const C* src, const C* dst, int len, T level) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (T(0) > level) return ErrNegativeLevel;  // a NaN level passes
    return Success;
}

// A 32-bit constant in every pair of 16-bit lanes, low half first.
QRXS_ALWAYS_INLINE simd::Splat<int16_t, 2> pair_constant(int32_t v) {
    return simd::splat_pair<int16_t>(int16_t(uint32_t(v) & 0xFFFF), int16_t(uint32_t(v) >> 16));
}

template <class K>
QRXS_ALWAYS_INLINE Status val_16sc(const qrxs16sc* src, qrxs16sc* dst, int len, qrxs16s level, qrxs16sc value) {
    if (const Status s = check(src, dst, len, level)) return s;
    simd::elementwise<kPairs>(K{}, 2 * size_t(len), simd::out(reinterpret_cast<int16_t*>(dst)),
                              simd::in(reinterpret_cast<const int16_t*>(src)), pair_constant(int32_t(level) * level - 1),
                              simd::splat_pair(value.re, value.im));
    return Success;
}

template <class K, class T, class C>
QRXS_ALWAYS_INLINE Status val_float(const C* src, C* dst, int len, T level, C value) {
    if (const Status s = check(src, dst, len, level)) return s;
    simd::elementwise<kPairs>(K{}, 2 * size_t(len), simd::out(reinterpret_cast<T*>(dst)),
                              simd::in(reinterpret_cast<const T*>(src)), simd::splat(T(level * level)),
                              simd::splat_pair(value.re, value.im));
    return Success;
}


// ---- clamping the magnitude (64fc) ----------------------------------------------------------

// GT cuts an element with L2 < m (a NaN m is kept); LT one for which L2 <= m is false (a NaN
// m is cut), an LT element with m == 0 becoming (L, +0). A cut element is scaled by
// sqrt(L2 / m), a correctly rounded division and square root; every other lane divides by 1,
// so no flag is raised for elements that are kept.
template <bool greater>
struct Clamp64fc {
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d l2, __m256d zero_to) const {
        const __m256d m = norm(x);
        const __m256d one = _mm256_set1_pd(1.0);
        if constexpr (greater) {
            const __m256d cut = _mm256_cmp_pd(l2, m, _CMP_LT_OS);
            const __m256d k = _mm256_sqrt_pd(_mm256_div_pd(l2, _mm256_blendv_pd(one, m, cut)));
            return _mm256_blendv_pd(x, _mm256_mul_pd(x, k), cut);
        } else {
            const __m256d cut = _mm256_cmp_pd(l2, m, _CMP_NLE_US);
            const __m256d zero = _mm256_cmp_pd(m, _mm256_setzero_pd(), _CMP_EQ_OQ);
            const __m256d scaled = _mm256_andnot_pd(zero, cut);
            const __m256d k = _mm256_sqrt_pd(_mm256_div_pd(l2, _mm256_blendv_pd(one, m, scaled)));
            const __m256d r = _mm256_blendv_pd(x, _mm256_mul_pd(x, k), scaled);
            return _mm256_blendv_pd(r, zero_to, _mm256_and_pd(cut, zero));
        }
    }
};

// Level zero: under LT nothing is below it (a copy, or nothing in place); under GT every
// element becomes (+0, +0).
Status clamp_64fc(const qrxs64fc* src, qrxs64fc* dst, int len, qrxs64f level, int relOp) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (relOp != RelGreater && relOp != RelLess) return ErrArgRange;
    if (0.0 > level) return ErrNegativeLevel;
    if (level == 0.0) {
        if (relOp == RelGreater) return qrxsZero_64fc(dst, len);
        return src == dst ? Success : qrxsCopy_64fc(src, dst, len);
    }
    const auto in = simd::in(reinterpret_cast<const double*>(src));
    const auto out = simd::out(reinterpret_cast<double*>(dst));
    const auto l2 = simd::splat(level * level);
    const auto zero_to = simd::splat_pair(level, 0.0);
    if (relOp == RelGreater) simd::elementwise<kPairs>(Clamp64fc<true>{}, 2 * size_t(len), out, in, l2, zero_to);
    else simd::elementwise<kPairs>(Clamp64fc<false>{}, 2 * size_t(len), out, in, l2, zero_to);
    return Success;
}

}  // namespace

Status qrxsThreshold_GTVal_16sc(const qrxs16sc* s, qrxs16sc* d, int n, qrxs16s l, qrxs16sc v) { return val_16sc<GtVal16sc>(s, d, n, l, v); }
Status qrxsThreshold_GTVal_16sc_I(qrxs16sc* sd, int n, qrxs16s l, qrxs16sc v) { return val_16sc<GtVal16sc>(sd, sd, n, l, v); }
Status qrxsThreshold_LTVal_16sc(const qrxs16sc* s, qrxs16sc* d, int n, qrxs16s l, qrxs16sc v) { return val_16sc<LtVal16sc>(s, d, n, l, v); }
Status qrxsThreshold_LTVal_16sc_I(qrxs16sc* sd, int n, qrxs16s l, qrxs16sc v) { return val_16sc<LtVal16sc>(sd, sd, n, l, v); }
Status qrxsThreshold_GTVal_32fc(const qrxs32fc* s, qrxs32fc* d, int n, qrxs32f l, qrxs32fc v) { return val_float<GtValF>(s, d, n, l, v); }
Status qrxsThreshold_GTVal_32fc_I(qrxs32fc* sd, int n, qrxs32f l, qrxs32fc v) { return val_float<GtValF>(sd, sd, n, l, v); }
Status qrxsThreshold_LTVal_32fc(const qrxs32fc* s, qrxs32fc* d, int n, qrxs32f l, qrxs32fc v) { return val_float<LtValF>(s, d, n, l, v); }
Status qrxsThreshold_LTVal_32fc_I(qrxs32fc* sd, int n, qrxs32f l, qrxs32fc v) { return val_float<LtValF>(sd, sd, n, l, v); }
Status qrxsThreshold_GTVal_64fc(const qrxs64fc* s, qrxs64fc* d, int n, qrxs64f l, qrxs64fc v) { return val_float<GtValF>(s, d, n, l, v); }
Status qrxsThreshold_GTVal_64fc_I(qrxs64fc* sd, int n, qrxs64f l, qrxs64fc v) { return val_float<GtValF>(sd, sd, n, l, v); }
Status qrxsThreshold_LTVal_64fc(const qrxs64fc* s, qrxs64fc* d, int n, qrxs64f l, qrxs64fc v) { return val_float<LtValF>(s, d, n, l, v); }
Status qrxsThreshold_LTVal_64fc_I(qrxs64fc* sd, int n, qrxs64f l, qrxs64fc v) { return val_float<LtValF>(sd, sd, n, l, v); }

Status qrxsThreshold_64fc(const qrxs64fc* s, qrxs64fc* d, int n, qrxs64f l, int r) { return clamp_64fc(s, d, n, l, r); }
Status qrxsThreshold_64fc_I(qrxs64fc* sd, int n, qrxs64f l, int r) { return clamp_64fc(sd, sd, n, l, r); }
Status qrxsThreshold_GT_64fc(const qrxs64fc* s, qrxs64fc* d, int n, qrxs64f l) { return clamp_64fc(s, d, n, l, RelGreater); }
Status qrxsThreshold_GT_64fc_I(qrxs64fc* sd, int n, qrxs64f l) { return clamp_64fc(sd, sd, n, l, RelGreater); }
Status qrxsThreshold_LT_64fc(const qrxs64fc* s, qrxs64fc* d, int n, qrxs64f l) { return clamp_64fc(s, d, n, l, RelLess); }
Status qrxsThreshold_LT_64fc_I(qrxs64fc* sd, int n, qrxs64f l) { return clamp_64fc(sd, sd, n, l, RelLess); }

}  // namespace qrxs
