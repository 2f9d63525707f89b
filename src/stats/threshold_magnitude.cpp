// Magnitude clamps of 16sc and 32fc vectors: an element whose squared magnitude m lies beyond
// level^2 (above under greater, below under less) is scaled to magnitude level, keeping its
// phase; under less an element of zero magnitude has no phase and becomes (level, 0).
//
// 16sc selects exactly in integers and rescales each cut element in double precision with a
// bias that rounds each part's magnitude down (greater) or up (less), so the new magnitude
// never crosses the level through rounding. 32fc uses no division: one Newton step on the
// reciprocal-square-root estimate, shared by groups of four elements fixed by the destination
// address; in a group with a cut element every element is multiplied by a factor, the uncut
// ones by the factor of level^2 (1 to within about 2^-21).
#include <bit>
#include <cmath>
#include <cstring>

#include "simd/grouped.h"
#include "simd/vec.h"
#include "stats/stats3.h"

namespace qrxs {

namespace {

template <class C, class T>
QRXS_ALWAYS_INLINE Status check_clamp(const C* src, const C* dst, int len, T level, int relOp) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (relOp != RelGreater && relOp != RelLess) return ErrArgRange;
    if (T(0) > level) return ErrNegativeLevel;  // a NaN level passes
    return Success;
}

// ---- 16sc -----------------------------------------------------------------------------------

// Biases added to |c| * k before truncation: greater counts a product that falls short of an
// integer by less than 1.25e-11 as that integer; less rounds up except for products less than
// 4.179e-11 above an integer.
constexpr uint64_t kBiasGreater = 0x3DAB7CDFD9D7BDBBull;  // 1.25e-11
constexpr uint64_t kBiasLess = 0x3FEFFFFFFFFA4190ull;     // 0.9999999999582077

template <bool greater>
struct Clamp16sc {
    const qrxs16sc* src;
    qrxs16sc* dst;
    int32_t level;
    int64_t l2;
    double bias;

    QRXS_ALWAYS_INLINE int16_t scale_part(int c, double k) const {
        const double t = double(c < 0 ? -c : c) * k + bias;
        const double v = std::floor(t);
        const int m = v > 32767.0 ? 32767 : int(v);
        return int16_t(c < 0 ? -m : m);
    }
    QRXS_ALWAYS_INLINE qrxs16sc one(qrxs16sc z) const {
        const int64_t m = int64_t(z.re) * z.re + int64_t(z.im) * z.im;
        if (greater ? !(m > l2) : !(m < l2)) return z;
        if (m == 0) return qrxs16sc{int16_t(level), 0};
        const double k = std::sqrt(double(l2) / double(m));
        return qrxs16sc{scale_part(z.re, k), scale_part(z.im, k)};
    }

    template <size_t n>
    QRXS_ALWAYS_INLINE void group(size_t i) {
        if constexpr (n == 1) {
            qrxs16sc z;
            std::memcpy(&z, src + i, sizeof z);
            const qrxs16sc r = one(z);
            std::memcpy(dst + i, &r, sizeof r);
        } else {
            // m - 1 lies in [-1, 2^31 - 1] (m = 2^31 only for (-32768, -32768)), so the signed
            // comparison with l2 - 1 is exact.
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            const __m256i m1 = _mm256_sub_epi32(_mm256_madd_epi16(x, x), _mm256_set1_epi32(1));
            const __m256i l2m1 = _mm256_set1_epi32(int32_t(l2 - 1));
            const __m256i cut = greater ? _mm256_cmpgt_epi32(m1, l2m1) : _mm256_cmpgt_epi32(l2m1, m1);
            if (_mm256_testz_si256(cut, cut)) {
                if (src != dst) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), x);
                return;
            }
            qrxs16sc z[8];
            std::memcpy(z, src + i, sizeof z);
            for (auto& e : z) e = one(e);
            std::memcpy(dst + i, z, sizeof z);
        }
    }
};

Status clamp_16sc(const qrxs16sc* src, qrxs16sc* dst, int len, qrxs16s level, int relOp) {
    if (const Status s = check_clamp(src, dst, len, level, relOp)) return s;
    if (level == 0) {
        if (relOp == RelGreater) return qrxsZero_16sc(dst, len);
        return src == dst ? Success : qrxsCopy_16sc(src, dst, len);
    }
    const int64_t l2 = int64_t(level) * level;
    if (relOp == RelGreater) {
        Clamp16sc<true> k{src, dst, level, l2, std::bit_cast<double>(kBiasGreater)};
        simd::grouped_walk<8, simd::GroupTail::Single>(size_t(len), 0, k);
    } else {
        Clamp16sc<false> k{src, dst, level, l2, std::bit_cast<double>(kBiasLess)};
        simd::grouped_walk<8, simd::GroupTail::Single>(size_t(len), 0, k);
    }
    return Success;
}

// ---- 32fc -----------------------------------------------------------------------------------

// The first `floats` lanes set.
QRXS_ALWAYS_INLINE __m256i first_lanes(int floats) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(floats), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

template <bool greater>
struct Clamp32fc {
    const float* src;
    float* dst;
    float level;

    template <size_t n>
    QRXS_ALWAYS_INLINE void group(size_t i) {
        const float* s = src + 2 * i;
        float* d = dst + 2 * i;
        const __m256i valid = first_lanes(int(2 * n));
        const __m256 x = n == 4 ? _mm256_loadu_ps(s) : _mm256_maskload_ps(s, valid);
        const __m256 l = _mm256_set1_ps(level);
        const __m256 l2 = _mm256_mul_ps(l, l);
        const __m256 sq = _mm256_mul_ps(x, x);
        const __m256 m = _mm256_add_ps(sq, _mm256_permute_ps(sq, 0xB1));  // in both parts
        // greater: L2 < m (a NaN m is kept); less: not (L2 <= m) (a NaN m is cut).
        __m256 cut = _mm256_cmp_ps(l2, m, greater ? _CMP_LT_OQ : _CMP_NLE_UQ);
        cut = _mm256_and_ps(cut, _mm256_castsi256_ps(valid));
        if (_mm256_testz_ps(cut, cut)) {
            if (src != dst) {
                if constexpr (n == 4) _mm256_storeu_ps(d, x);
                else _mm256_maskstore_ps(d, valid, x);
            }
            return;
        }
        __m256 y = x;
        if constexpr (!greater) {
            // A cut element of zero magnitude gets the level added to its real part and is
            // then treated as uncut; its imaginary zero keeps its sign.
            const __m256 zero = _mm256_and_ps(cut, _mm256_cmp_ps(m, _mm256_setzero_ps(), _CMP_EQ_OQ));
            const __m256 real = _mm256_castsi256_ps(_mm256_setr_epi32(-1, 0, -1, 0, -1, 0, -1, 0));
            y = _mm256_blendv_ps(x, _mm256_add_ps(x, l), _mm256_and_ps(zero, real));
            cut = _mm256_andnot_ps(zero, cut);
        }
        const __m256 sp = _mm256_blendv_ps(l2, m, cut);
        const __m256 r = _mm256_rsqrt_ps(sp);
        const __m256 h = _mm256_mul_ps(l, _mm256_set1_ps(0.5f));
        const __m256 f = _mm256_mul_ps(_mm256_mul_ps(r, h),
                                       _mm256_sub_ps(_mm256_set1_ps(3.0f), _mm256_mul_ps(_mm256_mul_ps(sp, r), r)));
        const __m256 out = _mm256_mul_ps(y, f);
        if constexpr (n == 4) _mm256_storeu_ps(d, out);
        else _mm256_maskstore_ps(d, valid, out);
    }
};

Status clamp_32fc(const qrxs32fc* src, qrxs32fc* dst, int len, qrxs32f level, int relOp) {
    if (const Status s = check_clamp(src, dst, len, level, relOp)) return s;
    if (level == 0.0f) {
        if (relOp == RelGreater) return qrxsZero_32fc(dst, len);
        return src == dst ? Success : qrxsCopy_32fc(src, dst, len);
    }
    // One element alone when bit 3 of the destination address is set, then groups of four.
    const unsigned head = simd::address_head(dst, 16);
    const auto* s = reinterpret_cast<const float*>(src);
    auto* d = reinterpret_cast<float*>(dst);
    if (relOp == RelGreater) {
        Clamp32fc<true> k{s, d, level};
        simd::grouped_walk<4>(size_t(len), head, k);
    } else {
        Clamp32fc<false> k{s, d, level};
        simd::grouped_walk<4>(size_t(len), head, k);
    }
    return Success;
}

}  // namespace

Status qrxsThreshold_16sc(const qrxs16sc* s, qrxs16sc* d, int n, qrxs16s l, int r) { return clamp_16sc(s, d, n, l, r); }
Status qrxsThreshold_16sc_I(qrxs16sc* sd, int n, qrxs16s l, int r) { return clamp_16sc(sd, sd, n, l, r); }
Status qrxsThreshold_GT_16sc(const qrxs16sc* s, qrxs16sc* d, int n, qrxs16s l) { return clamp_16sc(s, d, n, l, RelGreater); }
Status qrxsThreshold_GT_16sc_I(qrxs16sc* sd, int n, qrxs16s l) { return clamp_16sc(sd, sd, n, l, RelGreater); }
Status qrxsThreshold_LT_16sc(const qrxs16sc* s, qrxs16sc* d, int n, qrxs16s l) { return clamp_16sc(s, d, n, l, RelLess); }
Status qrxsThreshold_LT_16sc_I(qrxs16sc* sd, int n, qrxs16s l) { return clamp_16sc(sd, sd, n, l, RelLess); }

Status qrxsThreshold_32fc(const qrxs32fc* s, qrxs32fc* d, int n, qrxs32f l, int r) { return clamp_32fc(s, d, n, l, r); }
Status qrxsThreshold_32fc_I(qrxs32fc* sd, int n, qrxs32f l, int r) { return clamp_32fc(sd, sd, n, l, r); }
Status qrxsThreshold_GT_32fc(const qrxs32fc* s, qrxs32fc* d, int n, qrxs32f l) { return clamp_32fc(s, d, n, l, RelGreater); }
Status qrxsThreshold_GT_32fc_I(qrxs32fc* sd, int n, qrxs32f l) { return clamp_32fc(sd, sd, n, l, RelGreater); }
Status qrxsThreshold_LT_32fc(const qrxs32fc* s, qrxs32fc* d, int n, qrxs32f l) { return clamp_32fc(s, d, n, l, RelLess); }
Status qrxsThreshold_LT_32fc_I(qrxs32fc* sd, int n, qrxs32f l) { return clamp_32fc(sd, sd, n, l, RelLess); }

}  // namespace qrxs
