// Thresholds of real vectors: clamping to a level, replacement by values, magnitude forms.
// Every element is judged by its own comparison, so the walk never changes a result. The
// floating forms differ in which operand of an ordered comparison the element is, and so in
// what an element equal to the level, a NaN element or a NaN level gives; each functor below
// states its comparison. maxps/minps(a, b) are (a > b ? a : b) and (a < b ? a : b).
#include "simd/elementwise.h"
#include "stats/stats3.h"

namespace qrxs {

namespace {

// ---- clamping ---------------------------------------------------------------------------

// Integer clamps: min(x, L) cuts above, max(x, L) below.
struct Min16 { QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i l) const { return _mm256_min_epi16(x, l); } };
struct Max16 { QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i l) const { return _mm256_max_epi16(x, l); } };
struct Min32 { QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i l) const { return _mm256_min_epi32(x, l); } };
struct Max32 { QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i l) const { return _mm256_max_epi32(x, l); } };

// Keep rule: x < L ? x : L (greater) and x > L ? x : L (less).
struct KeepBelow {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 l) const { return _mm256_min_ps(x, l); }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d l) const { return _mm256_min_pd(x, l); }
};
struct KeepAbove {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 l) const { return _mm256_max_ps(x, l); }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d l) const { return _mm256_max_pd(x, l); }
};
// Replace rule: L < x ? L : x (greater) and L > x ? L : x (less).
struct CutAbove {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 l) const { return _mm256_min_ps(l, x); }
};
struct CutBelow {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 l) const { return _mm256_max_ps(l, x); }
};

// In place, the lines just read are in cache already: plain stores beat streaming ones there.
constexpr simd::Policy kInPlace{.stream_from = 0};

template <class K, class T>
QRXS_ALWAYS_INLINE void apply1(const T* src, T* dst, int len, T level) {
    if (src == dst) simd::elementwise<kInPlace>(K{}, size_t(len), simd::out(dst), simd::in(src), simd::splat(level));
    else simd::elementwise(K{}, size_t(len), simd::out(dst), simd::in(src), simd::splat(level));
}

template <class T>
QRXS_ALWAYS_INLINE Status check(const T* src, const T* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return Success;
}

template <class Gt, class Lt, class T>
QRXS_ALWAYS_INLINE Status clamp_rel(const T* src, T* dst, int len, T level, int relOp) {
    if (const Status s = check(src, dst, len)) return s;
    if (relOp == RelGreater) apply1<Gt>(src, dst, len, level);
    else if (relOp == RelLess) apply1<Lt>(src, dst, len, level);
    else return ErrArgRange;
    return Success;
}

template <class K, class T>
QRXS_ALWAYS_INLINE Status clamp_fixed(const T* src, T* dst, int len, T level) {
    if (const Status s = check(src, dst, len)) return s;
    apply1<K>(src, dst, len, level);
    return Success;
}

// ---- replacement by values ----------------------------------------------------------------

// x > L gives V, x < L gives V (integers).
struct GtVal16 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i l, __m256i v) const {
        return _mm256_blendv_epi8(x, v, _mm256_cmpgt_epi16(x, l));
    }
};
struct LtVal16 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i l, __m256i v) const {
        return _mm256_blendv_epi8(x, v, _mm256_cmpgt_epi16(l, x));
    }
};
// The floating replacement tests, as the predicate of cmp(x, L) or of cmp(L, x).
template <int pred, bool level_first>
struct ValF {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 l, __m256 v) const {
        return _mm256_blendv_ps(x, v, level_first ? _mm256_cmp_ps(l, x, pred) : _mm256_cmp_ps(x, l, pred));
    }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d l, __m256d v) const {
        return _mm256_blendv_pd(x, v, level_first ? _mm256_cmp_pd(l, x, pred) : _mm256_cmp_pd(x, l, pred));
    }
};
using NotAtMost = ValF<_CMP_NLE_US, false>;   // not (x <= L): above or NaN
using Above = ValF<_CMP_GT_OS, false>;        // x > L: a NaN element is kept
using NotAtLeast = ValF<_CMP_NLE_US, true>;   // not (L <= x): below or NaN

template <class K, class T>
QRXS_ALWAYS_INLINE Status val_form(const T* src, T* dst, int len, T level, T value) {
    if (const Status s = check(src, dst, len)) return s;
    simd::elementwise(K{}, size_t(len), simd::out(dst), simd::in(src), simd::splat(level), simd::splat(value));
    return Success;
}

// Two levels. Integers: x < LT gives vLT, x > GT gives vGT. Floating: not (LT <= x) gives vLT
// (so a NaN element and a NaN LT level do), else GT < x gives vGT.
struct TwoLevels16 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i lt, __m256i vlt, __m256i gt, __m256i vgt) const {
        const __m256i r = _mm256_blendv_epi8(x, vgt, _mm256_cmpgt_epi16(x, gt));
        return _mm256_blendv_epi8(r, vlt, _mm256_cmpgt_epi16(lt, x));
    }
};
struct TwoLevels32 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i lt, __m256i vlt, __m256i gt, __m256i vgt) const {
        const __m256i r = _mm256_blendv_epi8(x, vgt, _mm256_cmpgt_epi32(x, gt));
        return _mm256_blendv_epi8(r, vlt, _mm256_cmpgt_epi32(lt, x));
    }
};
struct TwoLevelsF {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 lt, __m256 vlt, __m256 gt, __m256 vgt) const {
        const __m256 r = _mm256_blendv_ps(x, vgt, _mm256_cmp_ps(gt, x, _CMP_LT_OS));
        return _mm256_blendv_ps(r, vlt, _mm256_cmp_ps(lt, x, _CMP_NLE_US));
    }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d lt, __m256d vlt, __m256d gt, __m256d vgt) const {
        const __m256d r = _mm256_blendv_pd(x, vgt, _mm256_cmp_pd(gt, x, _CMP_LT_OS));
        return _mm256_blendv_pd(r, vlt, _mm256_cmp_pd(lt, x, _CMP_NLE_US));
    }
};

template <class K, class T>
QRXS_ALWAYS_INLINE Status two_levels(const T* src, T* dst, int len, T levelLT, T valueLT, T levelGT, T valueGT) {
    if (const Status s = check(src, dst, len)) return s;
    if (levelLT > levelGT) return ErrLevelOrder;  // a NaN level passes
    simd::elementwise(K{}, size_t(len), simd::out(dst), simd::in(src), simd::splat(levelLT), simd::splat(valueLT),
                      simd::splat(levelGT), simd::splat(valueGT));
    return Success;
}

// ---- magnitude forms ------------------------------------------------------------------------

// Clamp to [-L, L]; -L is exact for every level from 0 up, so -32768 and -2^31 become -L.
struct GtAbs16 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i l, __m256i nl) const {
        return _mm256_max_epi16(_mm256_min_epi16(x, l), nl);
    }
};
struct GtAbs32 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i l, __m256i nl) const {
        return _mm256_max_epi32(_mm256_min_epi32(x, l), nl);
    }
};
// 32f: max(min(x, L), -L), so a NaN element gives L; 64f: min(L, max(-L, x)), so it stays NaN.
struct GtAbs32f {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 l, __m256 nl) const {
        return _mm256_max_ps(_mm256_min_ps(x, l), nl);
    }
};
struct GtAbs64f {
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d l, __m256d nl) const {
        return _mm256_min_pd(l, _mm256_max_pd(nl, x));
    }
};

template <class K, class T>
QRXS_ALWAYS_INLINE Status gt_abs(const T* src, T* dst, int len, T level) {
    if (const Status s = check(src, dst, len)) return s;
    if (T(0) > level) return ErrNegativeLevel;
    T neg;
    if constexpr (std::is_floating_point_v<T>) neg = -level;
    else neg = T(-level);
    simd::elementwise(K{}, size_t(len), simd::out(dst), simd::in(src), simd::splat(level), simd::splat(neg));
    return Success;
}

// With u the bit pattern of x, L >= 1 and N = 65536 - L the pattern of -L, in unsigned
// saturating steps: a = u - L, b = a + L, c = b - N, result b - c. That is L for 0 <= x < L,
// -L for -L < x < 0 and x otherwise, without a comparison.
struct LtAbs16 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i l, __m256i nl) const {
        const __m256i b = _mm256_adds_epu16(_mm256_subs_epu16(x, l), l);
        return _mm256_subs_epu16(b, _mm256_subs_epu16(b, nl));
    }
};
// x >= 0: max(x, L); x < 0: min(x, -L).
struct LtAbs32 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i l, __m256i nl) const {
        return _mm256_blendv_epi8(_mm256_max_epi32(x, l), _mm256_min_epi32(x, nl), _mm256_srai_epi32(x, 31));
    }
};
// The magnitude bits and the level's bits compared as signed integers, the larger one taken
// and the element's sign put back: infinities and NaNs are copied, 0 gives +L and -0 gives -L.
struct LtAbs32f {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 l) const {
        const __m256i sign = _mm256_set1_epi32(int32_t(0x80000000u));
        const __m256i xi = _mm256_castps_si256(x);
        const __m256i m = _mm256_andnot_si256(sign, xi);
        const __m256i r = _mm256_max_epi32(m, _mm256_castps_si256(l));
        return _mm256_castsi256_ps(_mm256_or_si256(r, _mm256_and_si256(xi, sign)));
    }
};
struct LtAbs64f {
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d l) const {
        const __m256i sign = _mm256_set1_epi64x(int64_t(0x8000000000000000ull));
        const __m256i xi = _mm256_castpd_si256(x);
        const __m256i li = _mm256_castpd_si256(l);
        const __m256i m = _mm256_andnot_si256(sign, xi);
        const __m256i r = _mm256_blendv_epi8(m, li, _mm256_cmpgt_epi64(li, m));
        return _mm256_castsi256_pd(_mm256_or_si256(r, _mm256_and_si256(xi, sign)));
    }
};

template <class K, class T>
QRXS_ALWAYS_INLINE Status lt_abs_int(const T* src, T* dst, int len, T level) {
    if (const Status s = check(src, dst, len)) return s;
    if (level < 0) return ErrNegativeLevel;
    simd::elementwise(K{}, size_t(len), simd::out(dst), simd::in(src), simd::splat(level), simd::splat(T(-level)));
    return Success;
}

template <class K, class T>
QRXS_ALWAYS_INLINE Status lt_abs_float(const T* src, T* dst, int len, T level) {
    if (const Status s = check(src, dst, len)) return s;
    if (T(0) > level) return ErrNegativeLevel;
    apply1<K>(src, dst, len, level);
    return Success;
}

// |x| < L gives V. Integers test -L < x < L with -L formed wrapping: for L <= 0 (also the
// most negative level, whose negation wraps to itself) no element passes, and the most
// negative element never does.
struct AbsVal16 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i l, __m256i nl, __m256i v) const {
        const __m256i in = _mm256_and_si256(_mm256_cmpgt_epi16(l, x), _mm256_cmpgt_epi16(x, nl));
        return _mm256_blendv_epi8(x, v, in);
    }
};
struct AbsVal32 {
    QRXS_ALWAYS_INLINE __m256i operator()(__m256i x, __m256i l, __m256i nl, __m256i v) const {
        const __m256i in = _mm256_and_si256(_mm256_cmpgt_epi32(l, x), _mm256_cmpgt_epi32(x, nl));
        return _mm256_blendv_epi8(x, v, in);
    }
};
// Floating: |x| < L, ordered, so NaN elements are copied and a NaN level replaces nothing.
struct AbsValF {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 l, __m256 v) const {
        const __m256 a = _mm256_andnot_ps(_mm256_set1_ps(-0.0f), x);
        return _mm256_blendv_ps(x, v, _mm256_cmp_ps(a, l, _CMP_LT_OS));
    }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d l, __m256d v) const {
        const __m256d a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x);
        return _mm256_blendv_pd(x, v, _mm256_cmp_pd(a, l, _CMP_LT_OS));
    }
};

template <class K, class T>
QRXS_ALWAYS_INLINE Status abs_val_int(const T* src, T* dst, int len, T level, T value) {
    using U = std::make_unsigned_t<T>;
    if (const Status s = check(src, dst, len)) return s;
    const T neg = T(U(0) - U(level));
    simd::elementwise(K{}, size_t(len), simd::out(dst), simd::in(src), simd::splat(level), simd::splat(neg),
                      simd::splat(value));
    return Success;
}

}  // namespace

// ---- clamping ---------------------------------------------------------------------------

Status qrxsThreshold_16s(const qrxs16s* s, qrxs16s* d, int n, qrxs16s l, int r) { return clamp_rel<Min16, Max16>(s, d, n, l, r); }
Status qrxsThreshold_16s_I(qrxs16s* sd, int n, qrxs16s l, int r) { return clamp_rel<Min16, Max16>(sd, sd, n, l, r); }
Status qrxsThreshold_32f(const qrxs32f* s, qrxs32f* d, int n, qrxs32f l, int r) { return clamp_rel<KeepBelow, KeepAbove>(s, d, n, l, r); }
Status qrxsThreshold_32f_I(qrxs32f* sd, int n, qrxs32f l, int r) { return clamp_rel<CutAbove, CutBelow>(sd, sd, n, l, r); }
Status qrxsThreshold_64f(const qrxs64f* s, qrxs64f* d, int n, qrxs64f l, int r) { return clamp_rel<KeepBelow, KeepAbove>(s, d, n, l, r); }
Status qrxsThreshold_64f_I(qrxs64f* sd, int n, qrxs64f l, int r) { return clamp_rel<KeepBelow, KeepAbove>(sd, sd, n, l, r); }

Status qrxsThreshold_GT_16s(const qrxs16s* s, qrxs16s* d, int n, qrxs16s l) { return qrxsThreshold_16s(s, d, n, l, RelGreater); }
Status qrxsThreshold_GT_16s_I(qrxs16s* sd, int n, qrxs16s l) { return qrxsThreshold_16s_I(sd, n, l, RelGreater); }
Status qrxsThreshold_LT_16s(const qrxs16s* s, qrxs16s* d, int n, qrxs16s l) { return qrxsThreshold_16s(s, d, n, l, RelLess); }
Status qrxsThreshold_LT_16s_I(qrxs16s* sd, int n, qrxs16s l) { return qrxsThreshold_16s_I(sd, n, l, RelLess); }
Status qrxsThreshold_GT_32s(const qrxs32s* s, qrxs32s* d, int n, qrxs32s l) { return clamp_fixed<Min32>(s, d, n, l); }
Status qrxsThreshold_GT_32s_I(qrxs32s* sd, int n, qrxs32s l) { return clamp_fixed<Min32>(sd, sd, n, l); }
Status qrxsThreshold_LT_32s(const qrxs32s* s, qrxs32s* d, int n, qrxs32s l) { return clamp_fixed<Max32>(s, d, n, l); }
Status qrxsThreshold_LT_32s_I(qrxs32s* sd, int n, qrxs32s l) { return clamp_fixed<Max32>(sd, sd, n, l); }
Status qrxsThreshold_GT_32f(const qrxs32f* s, qrxs32f* d, int n, qrxs32f l) { return clamp_fixed<KeepBelow>(s, d, n, l); }
Status qrxsThreshold_GT_32f_I(qrxs32f* sd, int n, qrxs32f l) { return qrxsThreshold_32f_I(sd, n, l, RelGreater); }
Status qrxsThreshold_LT_32f(const qrxs32f* s, qrxs32f* d, int n, qrxs32f l) { return clamp_fixed<KeepAbove>(s, d, n, l); }
Status qrxsThreshold_LT_32f_I(qrxs32f* sd, int n, qrxs32f l) { return qrxsThreshold_32f_I(sd, n, l, RelLess); }
Status qrxsThreshold_GT_64f(const qrxs64f* s, qrxs64f* d, int n, qrxs64f l) { return qrxsThreshold_64f(s, d, n, l, RelGreater); }
Status qrxsThreshold_GT_64f_I(qrxs64f* sd, int n, qrxs64f l) { return qrxsThreshold_64f_I(sd, n, l, RelGreater); }
Status qrxsThreshold_LT_64f(const qrxs64f* s, qrxs64f* d, int n, qrxs64f l) { return qrxsThreshold_64f(s, d, n, l, RelLess); }
Status qrxsThreshold_LT_64f_I(qrxs64f* sd, int n, qrxs64f l) { return qrxsThreshold_64f_I(sd, n, l, RelLess); }

// ---- replacement by values ----------------------------------------------------------------

Status qrxsThreshold_GTVal_16s(const qrxs16s* s, qrxs16s* d, int n, qrxs16s l, qrxs16s v) { return val_form<GtVal16>(s, d, n, l, v); }
Status qrxsThreshold_GTVal_16s_I(qrxs16s* sd, int n, qrxs16s l, qrxs16s v) { return val_form<GtVal16>(sd, sd, n, l, v); }
Status qrxsThreshold_LTVal_16s(const qrxs16s* s, qrxs16s* d, int n, qrxs16s l, qrxs16s v) { return val_form<LtVal16>(s, d, n, l, v); }
Status qrxsThreshold_LTVal_16s_I(qrxs16s* sd, int n, qrxs16s l, qrxs16s v) { return val_form<LtVal16>(sd, sd, n, l, v); }
Status qrxsThreshold_GTVal_32f(const qrxs32f* s, qrxs32f* d, int n, qrxs32f l, qrxs32f v) { return val_form<NotAtMost>(s, d, n, l, v); }
Status qrxsThreshold_GTVal_32f_I(qrxs32f* sd, int n, qrxs32f l, qrxs32f v) { return val_form<Above>(sd, sd, n, l, v); }
Status qrxsThreshold_LTVal_32f(const qrxs32f* s, qrxs32f* d, int n, qrxs32f l, qrxs32f v) { return val_form<NotAtLeast>(s, d, n, l, v); }
Status qrxsThreshold_LTVal_32f_I(qrxs32f* sd, int n, qrxs32f l, qrxs32f v) { return val_form<NotAtLeast>(sd, sd, n, l, v); }
Status qrxsThreshold_GTVal_64f(const qrxs64f* s, qrxs64f* d, int n, qrxs64f l, qrxs64f v) { return val_form<Above>(s, d, n, l, v); }
Status qrxsThreshold_GTVal_64f_I(qrxs64f* sd, int n, qrxs64f l, qrxs64f v) { return val_form<Above>(sd, sd, n, l, v); }
Status qrxsThreshold_LTVal_64f(const qrxs64f* s, qrxs64f* d, int n, qrxs64f l, qrxs64f v) { return val_form<NotAtLeast>(s, d, n, l, v); }
Status qrxsThreshold_LTVal_64f_I(qrxs64f* sd, int n, qrxs64f l, qrxs64f v) { return val_form<NotAtLeast>(sd, sd, n, l, v); }

#define QRXS_TWO_LEVELS(t, K)                                                                                      \
    Status qrxsThreshold_LTValGTVal_##t(const qrxs##t* s, qrxs##t* d, int n, qrxs##t lt, qrxs##t vlt, qrxs##t gt, \
                                        qrxs##t vgt) {                                                             \
        return two_levels<K>(s, d, n, lt, vlt, gt, vgt);                                                           \
    }                                                                                                              \
    Status qrxsThreshold_LTValGTVal_##t##_I(qrxs##t* sd, int n, qrxs##t lt, qrxs##t vlt, qrxs##t gt, qrxs##t vgt) { \
        return two_levels<K>(sd, sd, n, lt, vlt, gt, vgt);                                                         \
    }
QRXS_TWO_LEVELS(16s, TwoLevels16)
QRXS_TWO_LEVELS(32s, TwoLevels32)
QRXS_TWO_LEVELS(32f, TwoLevelsF)
QRXS_TWO_LEVELS(64f, TwoLevelsF)
#undef QRXS_TWO_LEVELS

// ---- magnitude forms ------------------------------------------------------------------------

Status qrxsThreshold_GTAbs_16s(const qrxs16s* s, qrxs16s* d, int n, qrxs16s l) { return gt_abs<GtAbs16>(s, d, n, l); }
Status qrxsThreshold_GTAbs_16s_I(qrxs16s* sd, int n, qrxs16s l) { return gt_abs<GtAbs16>(sd, sd, n, l); }
Status qrxsThreshold_GTAbs_32s(const qrxs32s* s, qrxs32s* d, int n, qrxs32s l) { return gt_abs<GtAbs32>(s, d, n, l); }
Status qrxsThreshold_GTAbs_32s_I(qrxs32s* sd, int n, qrxs32s l) { return gt_abs<GtAbs32>(sd, sd, n, l); }
Status qrxsThreshold_GTAbs_32f(const qrxs32f* s, qrxs32f* d, int n, qrxs32f l) { return gt_abs<GtAbs32f>(s, d, n, l); }
Status qrxsThreshold_GTAbs_32f_I(qrxs32f* sd, int n, qrxs32f l) { return gt_abs<GtAbs32f>(sd, sd, n, l); }
Status qrxsThreshold_GTAbs_64f(const qrxs64f* s, qrxs64f* d, int n, qrxs64f l) { return gt_abs<GtAbs64f>(s, d, n, l); }
Status qrxsThreshold_GTAbs_64f_I(qrxs64f* sd, int n, qrxs64f l) { return gt_abs<GtAbs64f>(sd, sd, n, l); }

// A zero level leaves every element as it is: a copy out of place, nothing in place.
Status qrxsThreshold_LTAbs_16s(const qrxs16s* s, qrxs16s* d, int n, qrxs16s l) {
    if (const Status st = check(s, d, n)) return st;
    if (l < 0) return ErrNegativeLevel;
    if (l == 0) return qrxsCopy_16s(s, d, n);
    return lt_abs_int<LtAbs16>(s, d, n, l);
}
Status qrxsThreshold_LTAbs_16s_I(qrxs16s* sd, int n, qrxs16s l) {
    if (const Status st = check(sd, sd, n)) return st;
    if (l < 0) return ErrNegativeLevel;
    if (l == 0) return Success;
    return lt_abs_int<LtAbs16>(sd, sd, n, l);
}
Status qrxsThreshold_LTAbs_32s(const qrxs32s* s, qrxs32s* d, int n, qrxs32s l) { return lt_abs_int<LtAbs32>(s, d, n, l); }
Status qrxsThreshold_LTAbs_32s_I(qrxs32s* sd, int n, qrxs32s l) { return lt_abs_int<LtAbs32>(sd, sd, n, l); }
Status qrxsThreshold_LTAbs_32f(const qrxs32f* s, qrxs32f* d, int n, qrxs32f l) { return lt_abs_float<LtAbs32f>(s, d, n, l); }
Status qrxsThreshold_LTAbs_32f_I(qrxs32f* sd, int n, qrxs32f l) { return lt_abs_float<LtAbs32f>(sd, sd, n, l); }
Status qrxsThreshold_LTAbs_64f(const qrxs64f* s, qrxs64f* d, int n, qrxs64f l) { return lt_abs_float<LtAbs64f>(s, d, n, l); }
Status qrxsThreshold_LTAbs_64f_I(qrxs64f* sd, int n, qrxs64f l) { return lt_abs_float<LtAbs64f>(sd, sd, n, l); }

Status qrxsThreshold_LTAbsVal_16s(const qrxs16s* s, qrxs16s* d, int n, qrxs16s l, qrxs16s v) { return abs_val_int<AbsVal16>(s, d, n, l, v); }
Status qrxsThreshold_LTAbsVal_16s_I(qrxs16s* sd, int n, qrxs16s l, qrxs16s v) { return abs_val_int<AbsVal16>(sd, sd, n, l, v); }
Status qrxsThreshold_LTAbsVal_32s(const qrxs32s* s, qrxs32s* d, int n, qrxs32s l, qrxs32s v) { return abs_val_int<AbsVal32>(s, d, n, l, v); }
Status qrxsThreshold_LTAbsVal_32s_I(qrxs32s* sd, int n, qrxs32s l, qrxs32s v) { return abs_val_int<AbsVal32>(sd, sd, n, l, v); }
Status qrxsThreshold_LTAbsVal_32f(const qrxs32f* s, qrxs32f* d, int n, qrxs32f l, qrxs32f v) { return val_form<AbsValF>(s, d, n, l, v); }
Status qrxsThreshold_LTAbsVal_32f_I(qrxs32f* sd, int n, qrxs32f l, qrxs32f v) { return val_form<AbsValF>(sd, sd, n, l, v); }
Status qrxsThreshold_LTAbsVal_64f(const qrxs64f* s, qrxs64f* d, int n, qrxs64f l, qrxs64f v) { return val_form<AbsValF>(s, d, n, l, v); }
Status qrxsThreshold_LTAbsVal_64f_I(qrxs64f* sd, int n, qrxs64f l, qrxs64f v) { return val_form<AbsValF>(sd, sd, n, l, v); }

}  // namespace qrxs
