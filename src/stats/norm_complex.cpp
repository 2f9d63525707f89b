// Norms and norms of differences of complex data. Rounds of 16 elements (single precision) or
// 8 (double), one round of half that size when enough remain, then the rest by masked loads
// whose missing elements read as 0. Squared magnitudes of a group of 8 (4) elements come from
// one horizontal add, which leaves element j in lane (0, 1, 4, 5, 2, 3, 6, 7)[j] (in
// double precision (0, 2, 1, 3)[j]); the final combinations name elements, not lanes.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "elementary/scalar_math.h"
#include "simd/vec.h"
#include "stats/stats2.h"

namespace qrxs {
namespace {

// The parts (re, im, re, im, ...) of one source or of the difference of two, 8 floats or
// 4 doubles per register; part(i, m) loads only the first m parts and zeroes the rest.
template <class T, bool diff>
struct Parts {
    const T* a;
    const T* b;
    static constexpr size_t W = 32 / sizeof(T);
    using V = simd::vec_t<T, W>;
    QRXS_ALWAYS_INLINE V part(size_t i) const {
        if constexpr (std::is_same_v<T, float>) {
            if constexpr (diff) return _mm256_sub_ps(_mm256_loadu_ps(a + i), _mm256_loadu_ps(b + i));
            else return _mm256_loadu_ps(a + i);
        } else {
            if constexpr (diff) return _mm256_sub_pd(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i));
            else return _mm256_loadu_pd(a + i);
        }
    }
    QRXS_ALWAYS_INLINE V part(size_t i, size_t m) const {
        const auto mask = simd::first_mask<T, W>(m);
        const V x = simd::load_masked<T, W>(a + i, mask);
        if constexpr (!diff) return x;
        else if constexpr (std::is_same_v<T, float>) return _mm256_sub_ps(x, simd::load_masked<T, W>(b + i, mask));
        else return _mm256_sub_pd(x, simd::load_masked<T, W>(b + i, mask));
    }
};

// Drives the rounds over n elements (2n parts). big(i) takes the 4W parts from part i,
// half(v0, v1) the 2W parts of a round of half size or of the masked rest.
template <class P, class Big, class Half>
QRXS_ALWAYS_INLINE void complex_rounds(const P& p, size_t n, Big big, Half half) {
    constexpr size_t W = P::W;
    const size_t parts = 2 * n;
    size_t i = 0;
    for (; i + 4 * W <= parts; i += 4 * W) big(i);
    if (i + 2 * W <= parts) half(p.part(i), p.part(i + W)), i += 2 * W;
    if (i < parts) {
        const size_t m = parts - i;
        half(p.part(i, std::min(m, W)), m > W ? p.part(i + W, m - W) : decltype(p.part(i)){});
    }
}

QRXS_ALWAYS_INLINE __m256 sq(__m256 v0, __m256 v1) { return _mm256_hadd_ps(_mm256_mul_ps(v0, v0), _mm256_mul_ps(v1, v1)); }
QRXS_ALWAYS_INLINE __m256d sq(__m256d v0, __m256d v1) { return _mm256_hadd_pd(_mm256_mul_pd(v0, v0), _mm256_mul_pd(v1, v1)); }

constexpr int kLane8[8] = {0, 1, 4, 5, 2, 3, 6, 7};
constexpr int kLane4[4] = {0, 2, 1, 3};

// ---- single precision ----------------------------------------------------------------------

template <bool diff>
float inf_32fc(const float* a, const float* b, size_t n) {
    const Parts<float, diff> p{a, b};
    __m256 M = _mm256_setzero_ps();   // max(M, s) = M > s ? M : s
    complex_rounds(p, n, [&](size_t i) {
        M = _mm256_max_ps(M, sq(p.part(i), p.part(i + 8)));
        M = _mm256_max_ps(M, sq(p.part(i + 16), p.part(i + 24)));
    }, [&](__m256 v0, __m256 v1) { M = _mm256_max_ps(M, sq(v0, v1)); });
    const __m128 N = _mm_max_ps(_mm256_castps256_ps128(M), _mm256_extractf128_ps(M, 1));
    const __m128 O = _mm_max_ps(N, _mm_movehl_ps(N, N));
    const float o0 = _mm_cvtss_f32(O), o1 = _mm_cvtss_f32(_mm_movehdup_ps(O));
    return ownsScalarSqrt_32f(o0 > o1 ? o0 : o1);
}

template <bool diff>
double l1_32fc(const float* a, const float* b, size_t n) {
    const Parts<float, diff> p{a, b};
    __m256 P = _mm256_setzero_ps();
    const auto mag = [](__m256 v0, __m256 v1) { return _mm256_sqrt_ps(sq(v0, v1)); };
    complex_rounds(p, n, [&](size_t i) {
        P = _mm256_add_ps(P, _mm256_add_ps(mag(p.part(i), p.part(i + 8)), mag(p.part(i + 16), p.part(i + 24))));
    }, [&](__m256 v0, __m256 v1) { P = _mm256_add_ps(P, mag(v0, v1)); });
    alignas(32) float l[8];
    _mm256_store_ps(l, P);
    double e[8];
    for (int j = 0; j < 8; ++j) e[j] = double(l[kLane8[j]]);
    return ((e[4] + e[6]) + (e[0] + e[2])) + ((e[5] + e[7]) + (e[1] + e[3]));
}

template <bool diff>
double l2_32fc(const float* a, const float* b, size_t n) {
    const Parts<float, diff> p{a, b};
    __m256 A = _mm256_setzero_ps(), B = A;
    complex_rounds(p, n, [&](size_t i) {
        const __m256 v0 = p.part(i), v1 = p.part(i + 8), v2 = p.part(i + 16), v3 = p.part(i + 24);
        A = _mm256_add_ps(A, _mm256_fmadd_ps(v0, v0, _mm256_mul_ps(v2, v2)));
        B = _mm256_add_ps(B, _mm256_fmadd_ps(v1, v1, _mm256_mul_ps(v3, v3)));
    }, [&](__m256 v0, __m256 v1) {
        A = _mm256_fmadd_ps(v0, v0, A);
        B = _mm256_fmadd_ps(v1, v1, B);
    });
    const __m256 C = _mm256_add_ps(B, A);
    const __m256d D = _mm256_add_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(C)), _mm256_cvtps_pd(_mm256_extractf128_ps(C, 1)));
    alignas(32) double d[4];
    _mm256_store_pd(d, D);
    return ownsScalarSqrt_64f((d[2] + d[0]) + (d[3] + d[1]));
}

// ---- double precision ----------------------------------------------------------------------

template <bool diff>
double inf_64fc(const double* a, const double* b, size_t n) {
    const Parts<double, diff> p{a, b};
    __m256d M = _mm256_setzero_pd();
    complex_rounds(p, n, [&](size_t i) {
        M = _mm256_max_pd(M, sq(p.part(i), p.part(i + 4)));
        M = _mm256_max_pd(M, sq(p.part(i + 8), p.part(i + 12)));
    }, [&](__m256d v0, __m256d v1) { M = _mm256_max_pd(M, sq(v0, v1)); });
    const __m128d N = _mm_max_pd(_mm256_castpd256_pd128(M), _mm256_extractf128_pd(M, 1));
    const double n0 = _mm_cvtsd_f64(N), n1 = _mm_cvtsd_f64(_mm_unpackhi_pd(N, N));
    return ownsScalarSqrt_64f(n0 > n1 ? n0 : n1);
}

template <bool diff>
double l1_64fc(const double* a, const double* b, size_t n) {
    const Parts<double, diff> p{a, b};
    __m256d P = _mm256_setzero_pd();
    const auto mag = [](__m256d v0, __m256d v1) { return _mm256_sqrt_pd(sq(v0, v1)); };
    complex_rounds(p, n, [&](size_t i) {
        P = _mm256_add_pd(P, _mm256_add_pd(mag(p.part(i), p.part(i + 4)), mag(p.part(i + 8), p.part(i + 12))));
    }, [&](__m256d v0, __m256d v1) { P = _mm256_add_pd(P, mag(v0, v1)); });
    alignas(32) double l[4];
    _mm256_store_pd(l, P);
    double e[4];
    for (int j = 0; j < 4; ++j) e[j] = l[kLane4[j]];
    return (e[0] + e[1]) + (e[2] + e[3]);
}

template <bool diff>
double l2_64fc(const double* a, const double* b, size_t n) {
    const Parts<double, diff> p{a, b};
    __m256d A = _mm256_setzero_pd(), B = A;
    complex_rounds(p, n, [&](size_t i) {
        const __m256d v0 = p.part(i), v1 = p.part(i + 4), v2 = p.part(i + 8), v3 = p.part(i + 12);
        A = _mm256_add_pd(A, _mm256_fmadd_pd(v0, v0, _mm256_mul_pd(v2, v2)));
        B = _mm256_add_pd(B, _mm256_fmadd_pd(v1, v1, _mm256_mul_pd(v3, v3)));
    }, [&](__m256d v0, __m256d v1) {
        A = _mm256_fmadd_pd(v0, v0, A);
        B = _mm256_fmadd_pd(v1, v1, B);
    });
    alignas(32) double c[4];
    _mm256_store_pd(c, _mm256_add_pd(B, A));
    return ownsScalarSqrt_64f((c[2] + c[0]) + (c[3] + c[1]));
}

template <class... P>
QRXS_ALWAYS_INLINE Status check(int len, const P*... p) {
    if (any_null(p...)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return Success;
}

const float* f(const qrxs32fc* p) { return reinterpret_cast<const float*>(p); }
const double* f(const qrxs64fc* p) { return reinterpret_cast<const double*>(p); }

}  // namespace

#define QRXS_NORM_CHECK(len, ...) \
    if (const Status st = check(len, __VA_ARGS__); st != Success) return st

Status qrxsNorm_Inf_32fc32f(const qrxs32fc* src, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = inf_32fc<false>(f(src), nullptr, size_t(len));
    return Success;
}
Status qrxsNorm_L1_32fc64f(const qrxs32fc* src, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = l1_32fc<false>(f(src), nullptr, size_t(len));
    return Success;
}
Status qrxsNorm_L2_32fc64f(const qrxs32fc* src, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = l2_32fc<false>(f(src), nullptr, size_t(len));
    return Success;
}
Status qrxsNorm_Inf_64fc64f(const qrxs64fc* src, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = inf_64fc<false>(f(src), nullptr, size_t(len));
    return Success;
}
Status qrxsNorm_L1_64fc64f(const qrxs64fc* src, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = l1_64fc<false>(f(src), nullptr, size_t(len));
    return Success;
}
Status qrxsNorm_L2_64fc64f(const qrxs64fc* src, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = l2_64fc<false>(f(src), nullptr, size_t(len));
    return Success;
}
Status qrxsNormDiff_Inf_32fc32f(const qrxs32fc* src1, const qrxs32fc* src2, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = inf_32fc<true>(f(src1), f(src2), size_t(len));
    return Success;
}
Status qrxsNormDiff_L1_32fc64f(const qrxs32fc* src1, const qrxs32fc* src2, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = l1_32fc<true>(f(src1), f(src2), size_t(len));
    return Success;
}
Status qrxsNormDiff_L2_32fc64f(const qrxs32fc* src1, const qrxs32fc* src2, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = l2_32fc<true>(f(src1), f(src2), size_t(len));
    return Success;
}
Status qrxsNormDiff_Inf_64fc64f(const qrxs64fc* src1, const qrxs64fc* src2, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = inf_64fc<true>(f(src1), f(src2), size_t(len));
    return Success;
}
Status qrxsNormDiff_L1_64fc64f(const qrxs64fc* src1, const qrxs64fc* src2, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = l1_64fc<true>(f(src1), f(src2), size_t(len));
    return Success;
}
Status qrxsNormDiff_L2_64fc64f(const qrxs64fc* src1, const qrxs64fc* src2, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = l2_64fc<true>(f(src1), f(src2), size_t(len));
    return Success;
}

#undef QRXS_NORM_CHECK

}  // namespace qrxs
