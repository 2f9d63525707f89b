// Norms and norms of differences of complex data, as folds of their 2n parts (re, im, re,
// im, ...) on the reduction driver: passes of 4 registers (16 elements in single precision, 8
// in double), one pass of 2 when enough remain, then the rest as a pass of 2 whose missing
// parts read as 0. Squared magnitudes of a group of 8 (4) elements come from one horizontal
// add, which leaves element j in lane (0, 1, 4, 5, 2, 3, 6, 7)[j] (in double precision
// (0, 2, 1, 3)[j]); the final combinations name elements, not lanes.
#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "simd/reduce.h"
#include "simd/vec.h"
#include "stats/stats2.h"

namespace qrxs {
namespace {

enum class Op { Inf, L1, L2 };

// With 29 single-precision elements there are 58 parts: a pass of 4 registers takes 32, a pass of
// 2 takes 16, and the last 10 share a pass of 2 with six zeros. Those zeros are neutral for each
// Op, since they add nothing to a sum and no square lies below 0.
constexpr simd::Order kComplexOrder{.accumulators = 4, .pass = true, .rest = simd::Rest::Passes, .halve_to = 2};

QRXS_ALWAYS_INLINE __m256 sq(__m256 v0, __m256 v1) { return _mm256_hadd_ps(_mm256_mul_ps(v0, v0), _mm256_mul_ps(v1, v1)); }
QRXS_ALWAYS_INLINE __m256d sq(__m256d v0, __m256d v1) { return _mm256_hadd_pd(_mm256_mul_pd(v0, v0), _mm256_mul_pd(v1, v1)); }
QRXS_ALWAYS_INLINE __m256 root(__m256 v) { return _mm256_sqrt_ps(v); }
QRXS_ALWAYS_INLINE __m256d root(__m256d v) { return _mm256_sqrt_pd(v); }

// Element 2 is parts 4 and 5 of the first register, in its upper half, so its sum lands in lane 4,
// while element 4 opens the second register and lands in lane 2.
constexpr int kLane8[8] = {0, 1, 4, 5, 2, 3, 6, 7};
// Element 1 is parts 2 and 3 of the first register, the upper half, hence lane 2.
constexpr int kLane4[4] = {0, 2, 1, 3};

// The accumulators: the largest squared magnitude (max(M, s) = M > s ? M : s), the sum of
// magnitudes, or the squares of parts in two registers A (registers 0 and 2 of a pass of 4)
// and B (1 and 3).
template <Op op, class T>
auto acc_of() {
    // L2 needs no magnitude per element, so it skips the horizontal add and keeps squares of parts
    // in their own lanes.
    if constexpr (op == Op::L2) return simd::Two<T>{};
    else return simd::zero<simd::vec_t<T, 32 / sizeof(T)>>();
}

// The parts of block j: of one source, or the difference of two.
template <class T, size_t W, size_t h>
QRXS_ALWAYS_INLINE simd::Blocks<T, W, h> parts(const simd::Blocks<T, W, h>& a) { return a; }
// Subtraction comes before any squaring, so the rest of a pass is the same for one source and for
// two.
template <class T, size_t W, size_t h>
QRXS_ALWAYS_INLINE simd::Blocks<T, W, h> parts(const simd::Blocks<T, W, h>& a, const simd::Blocks<T, W, h>& b) {
    return [&]<size_t... j>(std::index_sequence<j...>) {
        return simd::Blocks<T, W, h>{{simd::sub(a[j], b[j])...}};
    }(std::make_index_sequence<h>{});
}

// The reduction functor for one Op and one part type: the driver starts from identity(), feeds
// register blocks to pass() and hands the accumulator to fold(). Inf and L2 leave the final root
// to the caller; L1 has already taken a root per element.
template <Op op, class T>
struct ComplexNorm {
    using lane = T;
    static constexpr size_t W = 32 / sizeof(T);
    using V = simd::vec_t<T, W>;
    using A = decltype(acc_of<op, T>());
    using R = std::conditional_t<op == Op::Inf, T, double>;   // the value before its root

    QRXS_ALWAYS_INLINE A identity() const {
        // Zero can also start the maximum, because squared magnitudes are never negative.
        if constexpr (op == Op::L2) return {simd::zero<V>(), simd::zero<V>()};
        else return simd::zero<V>();
    }
    // h is 4 or 2, and y is empty for a plain norm or holds the second source's block for a
    // difference, which picks the overload of parts().
    template <size_t h, class... X>
    QRXS_ALWAYS_INLINE A pass(A acc, const simd::Blocks<T, W, h>& x, const X&... y) const {
        const simd::Blocks<T, W, h> v = parts(x, y...);
        if constexpr (op == Op::Inf) {
            // Comparing squares avoids a root per element; the root preserves order, so one at the
            // end is enough.
            acc = simd::max(acc, sq(v[0], v[1]));
            if constexpr (h == 4) acc = simd::max(acc, sq(v[2], v[3]));
            return acc;
        } else if constexpr (op == Op::L1) {
            // The two root registers are added to each other first and then to acc. Adding them to
            // acc in turn would round differently and could change the last bits.
            if constexpr (h == 4) return simd::add(acc, simd::add(root(sq(v[0], v[1])), root(sq(v[2], v[3]))));
            else return simd::add(acc, root(sq(v[0], v[1])));
        } else {
            // In a pass of 4 the square of the later register is rounded, the earlier one is fused
            // onto it, and the pair is then added to the sum. A pass of 2 fuses straight into the
            // sum, so the two branches round differently.
            if constexpr (h == 4)
                return {simd::add(acc.a, simd::fma(v[0], v[0], simd::mul(v[2], v[2]))),
                        simd::add(acc.b, simd::fma(v[1], v[1], simd::mul(v[3], v[3])))};
            else return {simd::fma(v[0], v[0], acc.a), simd::fma(v[1], v[1], acc.b)};
        }
    }
    QRXS_ALWAYS_INLINE R fold(A acc) const {
        if constexpr (std::is_same_v<T, float>) {
            if constexpr (op == Op::Inf) {
                // Lanes k and k + 4 meet here, then k and k + 2, then the last two. If an operand
                // is NaN, _mm_max_ps returns the second one, as the closing o0 > o1 ? o0 : o1
                // does.
                const __m128 N = _mm_max_ps(_mm256_castps256_ps128(acc), _mm256_extractf128_ps(acc, 1));
                const __m128 O = _mm_max_ps(N, _mm_movehl_ps(N, N));
                const float o0 = _mm_cvtss_f32(O), o1 = _mm_cvtss_f32(_mm_movehdup_ps(O));
                return o0 > o1 ? o0 : o1;
            } else if constexpr (op == Op::L1) {
                alignas(32) float l[8];
                _mm256_store_ps(l, acc);
                // Widening comes before the lanes are added, so only the running sums inside the
                // passes are rounded to single precision.
                double e[8];
                for (int j = 0; j < 8; ++j) e[j] = double(l[kLane8[j]]);
                // In lanes this is ((l2 + l6) + (l0 + l4)) + ((l3 + l7) + (l1 + l5)).
                return ((e[4] + e[6]) + (e[0] + e[2])) + ((e[5] + e[7]) + (e[1] + e[3]));
            } else {
                // A and B are joined in single precision; the halves are widened only afterwards.
                const __m256 C = _mm256_add_ps(acc.b, acc.a);
                const __m256d D = _mm256_add_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(C)),
                                                _mm256_cvtps_pd(_mm256_extractf128_ps(C, 1)));
                alignas(32) double d[4];
                _mm256_store_pd(d, D);
                // Even lanes hold squares of real parts and odd lanes those of imaginary parts, so
                // the real total is formed first, then the imaginary one.
                return (d[2] + d[0]) + (d[3] + d[1]);
            }
        } else {
            if constexpr (op == Op::Inf) {
                const __m128d N = _mm_max_pd(_mm256_castpd256_pd128(acc), _mm256_extractf128_pd(acc, 1));
                const double n0 = _mm_cvtsd_f64(N), n1 = _mm_cvtsd_f64(_mm_unpackhi_pd(N, N));
                return n0 > n1 ? n0 : n1;
            } else if constexpr (op == Op::L1) {
                alignas(32) double l[4];
                _mm256_store_pd(l, acc);
                double e[4];
                for (int j = 0; j < 4; ++j) e[j] = l[kLane4[j]];
                // In lanes this is (l0 + l2) + (l1 + l3).
                return (e[0] + e[1]) + (e[2] + e[3]);
            } else {
                alignas(32) double c[4];
                _mm256_store_pd(c, _mm256_add_pd(acc.b, acc.a));
                return (c[2] + c[0]) + (c[3] + c[1]);
            }
        }
    }
};

// The fold of the 2n parts of a (minus b), before the root.
template <Op op, bool diff, class T>
QRXS_ALWAYS_INLINE auto complex_fold(const T* a, const T* b, size_t n) {
    // The driver counts parts, hence 2 * n. Without diff, b is never read, so callers may pass
    // nullptr.
    if constexpr (diff) return simd::reduce<kComplexOrder>(ComplexNorm<op, T>{}, 2 * n, simd::in(a), simd::in(b));
    else return simd::reduce<kComplexOrder>(ComplexNorm<op, T>{}, 2 * n, simd::in(a));
}

// The fold yields a float here, which selects the single-precision root; the L2 form folds to
// double and takes the double root.
template <bool diff>
QRXS_ALWAYS_INLINE float inf_32fc(const float* a, const float* b, size_t n) { return stats2::root_of_squares(complex_fold<Op::Inf, diff>(a, b, n)); }
// No root here, as pass() already took one per element.
template <bool diff>
QRXS_ALWAYS_INLINE double l1_32fc(const float* a, const float* b, size_t n) { return complex_fold<Op::L1, diff>(a, b, n); }
template <bool diff>
QRXS_ALWAYS_INLINE double l2_32fc(const float* a, const float* b, size_t n) { return stats2::root_of_squares(complex_fold<Op::L2, diff>(a, b, n)); }
template <bool diff>
QRXS_ALWAYS_INLINE double inf_64fc(const double* a, const double* b, size_t n) { return stats2::root_of_squares(complex_fold<Op::Inf, diff>(a, b, n)); }
template <bool diff>
QRXS_ALWAYS_INLINE double l1_64fc(const double* a, const double* b, size_t n) { return complex_fold<Op::L1, diff>(a, b, n); }
template <bool diff>
QRXS_ALWAYS_INLINE double l2_64fc(const double* a, const double* b, size_t n) { return stats2::root_of_squares(complex_fold<Op::L2, diff>(a, b, n)); }

template <class... P>
QRXS_ALWAYS_INLINE Status check(int len, const P*... p) {
    // Pointers are tested before the length, so a null pointer with len 0 reports ErrNullPtr.
    if (any_null(p...)) return ErrNullPtr;
    // This also keeps a negative len from becoming a huge size_t in the callers.
    if (len < 1) return ErrSize;
    return Success;
}

const float* f(const qrxs32fc* p) { return reinterpret_cast<const float*>(p); }
const double* f(const qrxs64fc* p) { return reinterpret_cast<const double*>(p); }

}  // namespace

// A macro, because the return has to leave the exported function itself.
#define QRXS_NORM_CHECK(len, ...) \
    if (const Status st = check(len, __VA_ARGS__); st != Success) return st

// For the elements 3+4i and 1+0i the largest square is 25, so the result is 5. On an error *pNorm
// is left unwritten.
Status qrxsNorm_Inf_32fc32f(const qrxs32fc* src, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = inf_32fc<false>(f(src), nullptr, size_t(len));
    return Success;
}
// The same two elements give 5 + 1 = 6.
Status qrxsNorm_L1_32fc64f(const qrxs32fc* src, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = l1_32fc<false>(f(src), nullptr, size_t(len));
    return Success;
}
// The same two elements give the root of 9 + 16 + 1 + 0 = 26, about 5.1.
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
// This is the norm of the differences, not the difference of the norms: 4+6i against 1+2i leaves
// 3+4i and gives 5.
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
// Swapping src1 and src2 only flips the signs of the differences, which squaring removes.
Status qrxsNormDiff_L2_64fc64f(const qrxs64fc* src1, const qrxs64fc* src2, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = l2_64fc<true>(f(src1), f(src2), size_t(len));
    return Success;
}

#undef QRXS_NORM_CHECK

}  // namespace qrxs
