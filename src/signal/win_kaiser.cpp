// The Kaiser window: w(n) = I0(x(n)) / I0(beta) with x(n) = |alpha sqrt((N-1-n) n)| and
// beta = |alpha| (N-1)/2, I0 the modified Bessel function of order zero by polynomial
// approximations: the Abramowitz-Stegun pair 9.8.1/9.8.2 (family A) for the single-precision
// and 16-bit forms, a finer pair split at 4 (family B) for the double forms. Lanes evaluate
// I0 at every element's argument; a group takes the large-argument form only when one of its
// lanes needs it.
#include <immintrin.h>

#include "elementary/scalar_math.h"
#include "signal/window.h"

namespace qrxs {
namespace {

using win::Span;

constexpr Status ErrKaiserAlpha = qrxsErrKaiserAlpha;

// ---- I0 in double, once per call, every a + b*c fused --------------------------------------

double i0_a(double b) {
    if (b < 3.75) {
        const double t = b * (1.0 / 3.75), y = t * t, y2 = y * y;
        const double p3 = std::fma(0.0045813, y2, std::fma(0.0360768, y, 0.2659732));
        const double p2 = std::fma(y2, p3, std::fma(1.2067492, y, 3.0899424));
        return std::fma(y, std::fma(y, p2, 3.5156229), 1.0);
    }
    const double s = 3.75 / b, s2 = s * s;
    const double q4 = std::fma(0.00392377, s2, std::fma(-0.01647633, s, 0.02635537));
    const double q3 = std::fma(s2, q4, std::fma(-0.02057706, s, 0.00916281));
    const double q2 = std::fma(s2, q3, std::fma(-0.00157565, s, 0.00225319));
    const double p = std::fma(s2, q2, std::fma(0.01328592, s, 0.39894228));
    return (p * ownsScalarExp_64f(b)) / ownsScalarSqrt_64f(b);
}

double i0_b(double b) {
    if (b < 4.0) {
        const double q = b * 0.25, y = q * q, y2 = y * y;
        const double p4 = std::fma(0.0008267816, y2, std::fma(0.0075942968, y, 0.0713758187));
        const double p3 = std::fma(y2, p4, std::fma(0.4443189384, y, 1.777809969));
        const double p2 = std::fma(y, p3, 3.9999959541);
        return std::fma(y2, p2, std::fma(4.0000001935, y, 0.9999999985));
    }
    const double s = 4.0 / b, s2 = s * s;
    double q = std::fma(0.0051246015, s2, std::fma(-0.0366694767, s, 0.1113315511));
    q = std::fma(s2, q, std::fma(-0.1867783276, s, 0.1895476618));
    q = std::fma(s2, q, std::fma(-0.1209940805, s, 0.0495811118));
    q = std::fma(s2, q, std::fma(-0.0128314822, s, 0.0022585672));
    q = std::fma(s2, q, std::fma(0.00026, s, 0.0017623668));
    q = std::fma(s2, q, std::fma(0.0124667783, s, 0.3989422809));
    return (q * ownsScalarExp_64f(b)) / ownsScalarSqrt_64f(b);
}

// ---- single-precision lanes ----------------------------------------------------------------

// Family A coefficients rounded to single, highest power first.
constexpr float kSmallA[7] = {0.0045813f, 0.0360768f, 0.2659732f, 1.2067492f, 3.0899424f, 3.5156229f, 1.0f};
constexpr float kLargeA[9] = {0.00392377f, -0.01647633f, 0.02635537f, -0.02057706f, 0.00916281f,
                              -0.00157565f, 0.00225319f, 0.01328592f, 0.39894228f};

template <bool fused>
QRXS_ALWAYS_INLINE __m256 madd(__m256 a, __m256 b, __m256 c) {
    if constexpr (fused) return _mm256_fmadd_ps(a, b, c);
    else return _mm256_add_ps(_mm256_mul_ps(a, b), c);
}
template <bool fused>
QRXS_ALWAYS_INLINE __m256 nmadd(__m256 a, __m256 b, __m256 c) {  // c - a*b
    if constexpr (fused) return _mm256_fnmadd_ps(a, b, c);
    else return _mm256_sub_ps(c, _mm256_mul_ps(a, b));
}
template <bool fused, size_t K>
QRXS_ALWAYS_INLINE __m256 horner(__m256 x, const float (&c)[K]) {
    __m256 p = _mm256_set1_ps(c[0]);
    for (size_t i = 1; i < K; ++i) p = madd<fused>(p, x, _mm256_set1_ps(c[i]));
    return p;
}
// The estimate of 1/v refined by one Newton step.
template <bool fused>
QRXS_ALWAYS_INLINE __m256 recip(__m256 v) {
    const __m256 r0 = _mm256_rcp_ps(v);
    return _mm256_mul_ps(r0, nmadd<fused>(v, r0, _mm256_set1_ps(2.0f)));
}

// Weights of the eight indices n (as floats): I0(x) * norm. fused selects one fused
// multiply-add wherever a product feeds a sum (the 32f form); the other forms round each
// product and sum.
template <bool fused>
QRXS_ALWAYS_INLINE __m256 kaiser_lanes(__m256 n, __m256 nm1, __m256 alpha, __m256 norm) {
    const __m256 abs_mask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    const __m256 x = _mm256_and_ps(_mm256_mul_ps(alpha, _mm256_sqrt_ps(_mm256_mul_ps(_mm256_sub_ps(nm1, n), n))),
                                   abs_mask);
    const __m256 t = _mm256_mul_ps(x, _mm256_set1_ps(0.266666681f));
    __m256 i0 = horner<fused>(_mm256_mul_ps(t, t), kSmallA);
    const __m256 large = _mm256_cmp_ps(x, _mm256_set1_ps(3.75f), _CMP_NLT_UQ);  // NaN too
    if (_mm256_movemask_ps(large)) {
        const __m256 one = _mm256_set1_ps(1.0f);
        const __m256 xp = _mm256_blendv_ps(x, one, _mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_EQ_OQ));
        const __m256 p = horner<fused>(_mm256_mul_ps(_mm256_set1_ps(3.75f), recip<fused>(xp)), kLargeA);
        // e^x = e^r 2^k, k the nearest integer to x log2(e), r = x - k ln 2 in two parts, and
        // e^r by its [3/3] Pade form.
        const __m256 shift = _mm256_set1_ps(12582912.0f);  // 1.5 * 2^23
        const __m256 k = _mm256_sub_ps(madd<fused>(x, _mm256_set1_ps(1.44269502f), shift), shift);
        const __m256 r = madd<fused>(k, _mm256_set1_ps(0.000212194442f),
                                     nmadd<fused>(k, _mm256_set1_ps(0.693359375f), x));
        const __m256 a = madd<fused>(r, r, _mm256_set1_ps(10.0f));
        const __m256 a12 = _mm256_mul_ps(_mm256_set1_ps(12.0f), a);
        const __m256 a50 = _mm256_add_ps(a, _mm256_set1_ps(50.0f));
        const __m256 num = madd<fused>(r, a50, a12), den = nmadd<fused>(r, a50, a12);
        const __m256 er = _mm256_mul_ps(num, recip<fused>(den));
        const __m256i pk = _mm256_slli_epi32(_mm256_add_epi32(_mm256_cvtps_epi32(k), _mm256_set1_epi32(127)), 23);
        const __m256 ex = _mm256_mul_ps(er, _mm256_castsi256_ps(pk));
        const __m256 q0 = _mm256_rsqrt_ps(xp);
        const __m256 q = _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(0.5f), q0),
                                       nmadd<fused>(_mm256_mul_ps(q0, q0), x, _mm256_set1_ps(3.0f)));
        i0 = _mm256_blendv_ps(i0, _mm256_mul_ps(_mm256_mul_ps(q, ex), p), large);
    }
    return _mm256_mul_ps(i0, norm);
}

// The one-at-a-time weight of index n in double (16s, 16sc, 32fc near the middle).
double kaiser_tail(double n, double nm1, float alpha, float norm) {
    const double x = std::fabs(std::sqrt((nm1 - n) * n) * double(alpha));
    double i0;
    if (float(x) < 3.75f) {
        const double t = x * double(0.266666681f), y = t * t;
        i0 = kSmallA[0];
        for (int i = 1; i < 7; ++i) i0 = i0 * y + double(kSmallA[i]);
    } else {
        const double s = 3.75 / x;
        double p = kLargeA[0];
        for (int i = 1; i < 9; ++i) p = p * s + double(kLargeA[i]);
        i0 = ownsScalarExp_64f(x) * p / ownsScalarSqrt_64f(x);
    }
    return i0 * double(norm);
}

// 16s, 16sc, 32f, 32fc. `group` distances per end form one step of the lanes: the rest up to
// m = N/2 go through the tail rule, except in 32f (group 1), whose lanes cover every distance.
template <bool fused, size_t group, class T, class StoreF>
void kaiser_single(Span<T> sp, float alpha, float norm, StoreF store) {
    constexpr int P = Span<T>::P;
    const size_t m = sp.n / 2;
    const size_t whole = m / group * group;
    const __m256 nm1 = _mm256_set1_ps(float(sp.n - 1)), va = _mm256_set1_ps(alpha), vn = _mm256_set1_ps(norm);
    const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    win::Weights<float, P> w;
    for (size_t k0 = 0; k0 < whole; k0 += win::kChunk) {
        const size_t c = std::min(win::kChunk, whole - k0);
        for (size_t i = 0; i < c; i += 8) {
            const __m256 n = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(int(k0 + i)), iota));
            alignas(32) float v[8];
            _mm256_store_ps(v, kaiser_lanes<fused>(n, nm1, va, vn));
            for (size_t j = 0; j < 8 && i + j < c; ++j) w.put(i + j, v[j]);
        }
        sp.apply(k0, c, w.v);
    }
    for (size_t k = whole; k < m; ++k) sp.scale_pair(k, kaiser_tail(double(k), double(sp.n - 1), alpha, norm), store);
    sp.copy_middle();
}

// ---- double lanes (64f, 64fc), every sum of a product fused --------------------------------

constexpr double kSmallB[8] = {0.0008267816, 0.0075942968, 0.0713758187, 0.4443189384,
                               1.777809969,  3.9999959541, 4.0000001935, 0.9999999985};
constexpr double kLargeB[13] = {0.0051246015,  -0.0366694767, 0.1113315511,  -0.1867783276, 0.1895476618,
                                -0.1209940805, 0.0495811118,  -0.0128314822, 0.0022585672,  0.00026,
                                0.0017623668,  0.0124667783,  0.3989422809};

template <size_t K>
QRXS_ALWAYS_INLINE __m256d horner_pd(__m256d x, const double (&c)[K]) {
    __m256d p = _mm256_set1_pd(c[0]);
    for (size_t i = 1; i < K; ++i) p = _mm256_fmadd_pd(p, x, _mm256_set1_pd(c[i]));
    return p;
}

QRXS_ALWAYS_INLINE __m256d kaiser_lanes_pd(__m256d n, __m256d nm1, __m256d alpha, __m256d norm) {
    const __m256d abs_mask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffll));
    const __m256d x = _mm256_and_pd(_mm256_mul_pd(alpha, _mm256_sqrt_pd(_mm256_mul_pd(_mm256_sub_pd(nm1, n), n))),
                                    abs_mask);
    const __m256d q = _mm256_mul_pd(x, _mm256_set1_pd(0.25));
    __m256d i0 = horner_pd(_mm256_mul_pd(q, q), kSmallB);
    const __m256d large = _mm256_cmp_pd(x, _mm256_set1_pd(4.0), _CMP_NLT_UQ);
    if (_mm256_movemask_pd(large)) {
        const __m256d one = _mm256_set1_pd(1.0);
        const __m256d xp = _mm256_blendv_pd(x, one, _mm256_cmp_pd(x, _mm256_setzero_pd(), _CMP_EQ_OQ));
        const __m256d qs = horner_pd(_mm256_div_pd(_mm256_set1_pd(4.0), xp), kLargeB);
        // e^x: k = nearest integer to x log2(e) (in the low bits of t), r = x - k ln 2 in two
        // parts, e^r by the rational form around the remez polynomial in r^2.
        const __m256d shift = _mm256_set1_pd(0x1p52);
        const __m256d t = _mm256_fmadd_pd(x, _mm256_set1_pd(1.4426950408889634), shift);
        const __m256d k = _mm256_sub_pd(t, shift);
        const __m256d lo = _mm256_set1_pd(1.9082149292705877e-10);
        const __m256d hi = _mm256_fnmadd_pd(k, _mm256_set1_pd(0.6931471803691238), x);
        const __m256d r = _mm256_fnmadd_pd(k, lo, hi);
        const __m256d rr = _mm256_mul_pd(r, r);
        __m256d p = _mm256_fmadd_pd(rr, _mm256_set1_pd(4.1381367970572385e-08), _mm256_set1_pd(-1.6533902205465252e-06));
        p = _mm256_fmadd_pd(rr, p, _mm256_set1_pd(6.613756321437934e-05));
        p = _mm256_fmadd_pd(rr, p, _mm256_set1_pd(-0.0027777777777015593));
        p = _mm256_fmadd_pd(rr, p, _mm256_set1_pd(0.16666666666666602));
        const __m256d c = _mm256_fnmadd_pd(rr, p, r);
        const __m256d rc = _mm256_div_pd(_mm256_mul_pd(r, c), _mm256_sub_pd(_mm256_set1_pd(2.0), c));
        const __m256d er = _mm256_sub_pd(one, _mm256_sub_pd(_mm256_fmsub_pd(k, lo, rc), hi));
        const __m256i pk = _mm256_slli_epi64(_mm256_add_epi64(_mm256_castpd_si256(t), _mm256_set1_epi64x(1023)), 52);
        const __m256d ex = _mm256_mul_pd(er, _mm256_castsi256_pd(pk));
        i0 = _mm256_blendv_pd(i0, _mm256_mul_pd(_mm256_div_pd(ex, _mm256_sqrt_pd(xp)), qs), large);
    }
    return _mm256_mul_pd(i0, norm);
}

template <class T>
void kaiser_double(Span<T> sp, double alpha, double norm) {
    constexpr int P = Span<T>::P;
    const size_t m = sp.n / 2;
    const __m256d nm1 = _mm256_set1_pd(double(sp.n - 1)), va = _mm256_set1_pd(alpha), vn = _mm256_set1_pd(norm);
    const __m128i iota = _mm_setr_epi32(0, 1, 2, 3);
    win::Weights<double, P> w;
    for (size_t k0 = 0; k0 < m; k0 += win::kChunk) {
        const size_t c = std::min(win::kChunk, m - k0);
        for (size_t i = 0; i < c; i += 4) {
            const __m256d n = _mm256_cvtepi32_pd(_mm_add_epi32(_mm_set1_epi32(int(k0 + i)), iota));
            alignas(32) double v[4];
            _mm256_store_pd(v, kaiser_lanes_pd(n, nm1, va, vn));
            for (size_t j = 0; j < 4 && i + j < c; ++j) w.put(i + j, v[j]);
        }
        sp.apply(k0, c, w.v);
    }
    sp.copy_middle();
}

// Pointers, length, then the alpha limit: beta = |alpha| (N-1)/2 must not exceed 38 (single
// and 16-bit forms) or 308 (double forms); a NaN alpha passes. N = 1 copies the element. True
// when the call is answered (st holds the status), false when the window is to be applied.
template <class T, class A>
bool kaiser_answered(const T* src, T* dst, int len, A alpha, double limit, Status& st) {
    st = Success;
    if (any_null(src, dst)) st = ErrNullPtr;
    else if (len < 1) st = ErrSize;
    else if (std::fabs(double(alpha)) * double(len - 1) * 0.5 > limit) st = ErrKaiserAlpha;
    else if (len == 1) {
        if (dst != src) *dst = *src;
    } else {
        return false;
    }
    return true;
}

template <bool fused, size_t group, class T, class StoreF>
Status kaiser_single_checked(const T* src, T* dst, int len, float alpha, StoreF store) {
    Status st;
    if (kaiser_answered(src, dst, len, alpha, 38.0, st)) return st;
    const double beta = std::fabs(double(float(len - 1) * alpha) * 0.5);
    const float norm = float(1.0 / i0_a(beta));
    kaiser_single<fused, group>(Span<T>(src, dst, len), alpha, norm, store);
    return Success;
}

template <class T>
Status kaiser_double_checked(const T* src, T* dst, int len, double alpha) {
    Status st;
    if (kaiser_answered(src, dst, len, alpha, 308.0, st)) return st;
    const double beta = std::fabs(double(len - 1) * alpha * 0.5);
    kaiser_double(Span<T>(src, dst, len), alpha, 1.0 / i0_b(beta));
    return Success;
}

QRXS_ALWAYS_INLINE float to_single(double p) { return float(p); }

}  // namespace

Status qrxsWinKaiser_16s(const qrxs16s* pSrc, qrxs16s* pDst, int len, float alpha) {
    return kaiser_single_checked<false, 4>(pSrc, pDst, len, alpha, win::round_sat16);
}
Status qrxsWinKaiser_16s_I(qrxs16s* pSrcDst, int len, float alpha) {
    return kaiser_single_checked<false, 4>(pSrcDst, pSrcDst, len, alpha, win::round_sat16);
}
// The 16sc and 32fc out-of-place forms hand a call on one vector to the in-place form.
Status qrxsWinKaiser_16sc(const qrxs16sc* pSrc, qrxs16sc* pDst, int len, float alpha) {
    if (pSrc == pDst) return qrxs::qrxsWinKaiser_16sc_I(pDst, len, alpha);
    return kaiser_single_checked<false, 2>(pSrc, pDst, len, alpha, win::round_sat16);
}
Status qrxsWinKaiser_16sc_I(qrxs16sc* pSrcDst, int len, float alpha) {
    return kaiser_single_checked<false, 2>(pSrcDst, pSrcDst, len, alpha, win::round_sat16);
}
Status qrxsWinKaiser_32f(const qrxs32f* pSrc, qrxs32f* pDst, int len, float alpha) {
    return kaiser_single_checked<true, 1>(pSrc, pDst, len, alpha, to_single);
}
Status qrxsWinKaiser_32f_I(qrxs32f* pSrcDst, int len, float alpha) {
    return kaiser_single_checked<true, 1>(pSrcDst, pSrcDst, len, alpha, to_single);
}
Status qrxsWinKaiser_32fc(const qrxs32fc* pSrc, qrxs32fc* pDst, int len, float alpha) {
    if (pSrc == pDst) return qrxs::qrxsWinKaiser_32fc_I(pDst, len, alpha);
    return kaiser_single_checked<false, 2>(pSrc, pDst, len, alpha, to_single);
}
Status qrxsWinKaiser_32fc_I(qrxs32fc* pSrcDst, int len, float alpha) {
    return kaiser_single_checked<false, 2>(pSrcDst, pSrcDst, len, alpha, to_single);
}
Status qrxsWinKaiser_64f(const qrxs64f* pSrc, qrxs64f* pDst, int len, double alpha) {
    return kaiser_double_checked(pSrc, pDst, len, alpha);
}
Status qrxsWinKaiser_64f_I(qrxs64f* pSrcDst, int len, double alpha) {
    return kaiser_double_checked(pSrcDst, pSrcDst, len, alpha);
}
Status qrxsWinKaiser_64fc(const qrxs64fc* pSrc, qrxs64fc* pDst, int len, double alpha) {
    return kaiser_double_checked(pSrc, pDst, len, alpha);
}
Status qrxsWinKaiser_64fc_I(qrxs64fc* pSrcDst, int len, double alpha) {
    return kaiser_double_checked(pSrcDst, pSrcDst, len, alpha);
}

}  // namespace qrxs
