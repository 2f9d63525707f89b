// Norms and norms of differences of real and 16-bit data. The floating kernels run one fixed
// lane layout (two accumulators A and B side by side in one register, a head to src's 16-byte
// boundary, remainders into A) on the reduction driver, so a result depends on the data, the
// length and src's address modulo 16 only. The 16-bit kernels are exact, so their order is free.
#include <algorithm>
#include <bit>
#include <cmath>

#include "elementary/scalar_math.h"
#include "simd/reduce.h"
#include "simd/vec.h"
#include "stats/stats2.h"

namespace qrxs {
namespace stats2 {

namespace {

QRXS_ALWAYS_INLINE uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

enum class Op { Inf, L1, L2 };

template <class T>
using Full = simd::vec_t<T, 32 / sizeof(T)>;

// The value entering a lane (|x|, x * x, |d|, d * d) and the lane operation (+ or the maximum
// that keeps the first operand only when it is greater).
template <Op op, class X>
QRXS_ALWAYS_INLINE X value(X x) {
    if constexpr (op == Op::L2) return simd::mul(x, x);
    else return simd::abs(x);
}
template <Op op, class X>
QRXS_ALWAYS_INLINE X enter(X lane, X v) {
    if constexpr (op == Op::Inf) return simd::max(lane, v);
    else return simd::add(lane, v);
}

// A register holds two accumulators, A (low half) and B (high half), that whole blocks feed
// side by side. The head to src's 16-byte boundary and the remainders (a half register, a
// pair, one element) enter every lane of A, their empty lanes carrying +0 (a zero
// difference, a zero square), which leaves a sum as it is and replaces a NaN held in a
// maximum; B keeps its lanes. At the end t = A o B lane by lane, then (float)
// (t1 o t3) o (t0 o t2), (double) t0 o t1.
template <Op op, class T>
struct NormLanes {
    using lane = T;
    QRXS_ALWAYS_INLINE Full<T> identity() const { return simd::zero<Full<T>>(); }
    QRXS_ALWAYS_INLINE Full<T> step(Full<T> acc, Full<T> x) const { return enter<op>(acc, value<op>(x)); }
    QRXS_ALWAYS_INLINE Full<T> step(Full<T> acc, Full<T> a, Full<T> b) const { return step(acc, simd::sub(a, b)); }
    QRXS_ALWAYS_INLINE Full<T> combine(Full<T> a, Full<T> b) const { return enter<op>(a, b); }
    QRXS_ALWAYS_INLINE T lane_combine(T p, T v) const {
        if constexpr (op == Op::Inf) return p > v ? p : v;
        else return T(p + v);
    }
};

template <class T>
constexpr simd::Order kNormOrder{.peel = true, .lanes = simd::Lanes::Tree, .head = simd::Head::Pieces, .peel_to = 16,
                                 .rest = simd::Rest::Halving, .partial_lanes = 16 / int(sizeof(T)),
                                 .lane_tree = {1, 5, 3, 7, 0, 4, 2, 6}};
template <>
constexpr simd::Order kNormOrder<double>{.peel = true, .lanes = simd::Lanes::Tree, .head = simd::Head::Pieces,
                                         .peel_to = 16, .rest = simd::Rest::Halving, .partial_lanes = 2,
                                         .lane_tree = {0, 2, 1, 3}};

}  // namespace

// One accumulator chain: at short lengths whether its loop straddles a 32-byte fetch window
// decides a fifth of the time, so the loop is aligned, in the exported function itself (a
// function of other optimization options would not be inlined into it).
#define QRXS_ALIGNED_LOOPS __attribute__((optimize("align-loops=32")))

namespace {

template <Op op, class T, bool diff>
QRXS_ALWAYS_INLINE QRXS_ALIGNED_LOOPS T norm_layout(const T* a, const T* b, size_t n) {
    if constexpr (diff) return simd::reduce<kNormOrder<T>>(NormLanes<op, T>{}, n, simd::in(a), simd::in(b));
    else return simd::reduce<kNormOrder<T>>(NormLanes<op, T>{}, n, simd::in(a));
}

// ---- 16-bit kernels -------------------------------------------------------------------------

QRXS_ALWAYS_INLINE __m256i load16(const int16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// 16 unsigned 16-bit values added to eight 32-bit lanes.
QRXS_ALWAYS_INLINE __m256i add_u16(__m256i acc, __m256i v) {
    const __m256i z = _mm256_setzero_si256();
    return _mm256_add_epi32(acc, _mm256_add_epi32(_mm256_unpacklo_epi16(v, z), _mm256_unpackhi_epi16(v, z)));
}

QRXS_ALWAYS_INLINE uint32_t hsum32(__m256i v) {
    __m128i t = _mm_add_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    t = _mm_add_epi32(t, _mm_shuffle_epi32(t, 0x4E));
    t = _mm_add_epi32(t, _mm_shuffle_epi32(t, 0xB1));
    return uint32_t(_mm_cvtsi128_si32(t));
}

// |a - b| exactly as an unsigned 16-bit value: both biased by 32768, the larger of the two
// saturating unsigned differences.
QRXS_ALWAYS_INLINE __m256i absdiff_u16(__m256i a, __m256i b) {
    const __m256i bias = _mm256_set1_epi16(int16_t(0x8000));
    a = _mm256_xor_si256(a, bias);
    b = _mm256_xor_si256(b, bias);
    return _mm256_or_si256(_mm256_subs_epu16(a, b), _mm256_subs_epu16(b, a));
}

}  // namespace

QRXS_ALIGNED_LOOPS float ownsNorm_Inf_32f(const float* x, size_t n) { return norm_layout<Op::Inf, float, false>(x, nullptr, n); }
QRXS_ALIGNED_LOOPS float ownsNorm_L1_32f(const float* x, size_t n) { return norm_layout<Op::L1, float, false>(x, nullptr, n); }
QRXS_ALIGNED_LOOPS float ownsNorm_L2_32f(const float* x, size_t n) { return norm_layout<Op::L2, float, false>(x, nullptr, n); }
QRXS_ALIGNED_LOOPS float ownsNormDiff_Inf_32f(const float* a, const float* b, size_t n) { return norm_layout<Op::Inf, float, true>(a, b, n); }
QRXS_ALIGNED_LOOPS float ownsNormDiff_L1_32f(const float* a, const float* b, size_t n) { return norm_layout<Op::L1, float, true>(a, b, n); }
QRXS_ALIGNED_LOOPS float ownsNormDiff_L2_32f(const float* a, const float* b, size_t n) { return norm_layout<Op::L2, float, true>(a, b, n); }
QRXS_ALIGNED_LOOPS double ownsNorm_Inf_64f(const double* x, size_t n) { return norm_layout<Op::Inf, double, false>(x, nullptr, n); }
QRXS_ALIGNED_LOOPS double ownsNorm_L1_64f(const double* x, size_t n) { return norm_layout<Op::L1, double, false>(x, nullptr, n); }
QRXS_ALIGNED_LOOPS double ownsNorm_L2_64f(const double* x, size_t n) { return norm_layout<Op::L2, double, false>(x, nullptr, n); }
QRXS_ALIGNED_LOOPS double ownsNormDiff_Inf_64f(const double* a, const double* b, size_t n) { return norm_layout<Op::Inf, double, true>(a, b, n); }
QRXS_ALIGNED_LOOPS double ownsNormDiff_L1_64f(const double* a, const double* b, size_t n) { return norm_layout<Op::L1, double, true>(a, b, n); }
QRXS_ALIGNED_LOOPS double ownsNormDiff_L2_64f(const double* a, const double* b, size_t n) { return norm_layout<Op::L2, double, true>(a, b, n); }

int32_t ownsNorm_Inf_16s(const int16_t* x, size_t n) {
    __m256i lo = _mm256_set1_epi16(INT16_MAX), hi = _mm256_set1_epi16(INT16_MIN);
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i v = load16(x + i);
        lo = _mm256_min_epi16(lo, v);
        hi = _mm256_max_epi16(hi, v);
    }
    alignas(32) int16_t l[16], h[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), lo);
    _mm256_store_si256(reinterpret_cast<__m256i*>(h), hi);
    int32_t mn = *std::min_element(l, l + 16), mx = *std::max_element(h, h + 16);
    for (; i < n; ++i) mn = std::min<int32_t>(mn, x[i]), mx = std::max<int32_t>(mx, x[i]);
    return std::max(-mn, mx);
}

uint32_t ownsNorm_L1_16s(const int16_t* x, size_t n) {
    __m256i acc = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) acc = add_u16(acc, _mm256_abs_epi16(load16(x + i)));   // -32768 reads as 32768
    uint32_t s = hsum32(acc);
    for (; i < n; ++i) s += uint32_t(std::abs(int32_t(x[i])));
    return s;
}

uint64_t ownsNormL2Sqr_16s(const int16_t* x, size_t n) {
    // Pairs of squares as unsigned 32-bit values (at most 2^31), widened once per pair.
    __m256i lo = _mm256_setzero_si256(), hi = lo;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i v = load16(x + i);
        const __m256i p = _mm256_madd_epi16(v, v);
        lo = _mm256_add_epi64(lo, _mm256_cvtepu32_epi64(_mm256_castsi256_si128(p)));
        hi = _mm256_add_epi64(hi, _mm256_cvtepu32_epi64(_mm256_extracti128_si256(p, 1)));
    }
    uint64_t s = uint64_t(hsum64(_mm256_add_epi64(lo, hi)));
    for (; i < n; ++i) s += uint64_t(int32_t(x[i]) * x[i]);
    return s;
}

uint32_t ownsNormDiff_Inf_16s(const int16_t* a, const int16_t* b, size_t n) {
    __m256i m = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) m = _mm256_max_epu16(m, absdiff_u16(load16(a + i), load16(b + i)));
    alignas(32) uint16_t l[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), m);
    uint32_t r = *std::max_element(l, l + 16);
    for (; i < n; ++i) r = std::max(r, uint32_t(std::abs(int32_t(a[i]) - b[i])));
    return r;
}

uint32_t ownsNormDiff_L1_16s(const int16_t* a, const int16_t* b, size_t n) {
    __m256i acc = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 16 <= n; i += 16) acc = add_u16(acc, absdiff_u16(load16(a + i), load16(b + i)));
    uint32_t s = hsum32(acc);
    for (; i < n; ++i) s += uint32_t(std::abs(int32_t(a[i]) - b[i]));
    return s;
}

uint64_t ownsNormDiff_L2Sqr_16s(const int16_t* a, const int16_t* b, size_t n) {
    // d in 32 bits, d * d below 2^32 as an unsigned value, added in 64 bits.
    __m256i acc = _mm256_setzero_si256();
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i d = _mm256_sub_epi32(
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i))),
            _mm256_cvtepi16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
        const __m256i q = _mm256_mullo_epi32(d, d);
        acc = _mm256_add_epi64(acc, _mm256_add_epi64(_mm256_cvtepu32_epi64(_mm256_castsi256_si128(q)),
                                                     _mm256_cvtepu32_epi64(_mm256_extracti128_si256(q, 1))));
    }
    uint64_t s = uint64_t(hsum64(acc));
    for (; i < n; ++i) {
        const int32_t d = int32_t(a[i]) - b[i];
        s += uint64_t(uint32_t(d) * uint32_t(d));
    }
    return s;
}

// min(floor(V * 2^-scaleFactor), limit) for an exact V >= 0.
uint64_t shift_rule(uint64_t v, int scaleFactor, uint64_t limit) {
    if (scaleFactor > 0) v = scaleFactor >= 64 ? 0 : v >> scaleFactor;
    else if (scaleFactor < 0 && v != 0) {
        const int k = scaleFactor < -64 ? 64 : -scaleFactor;
        if (std::bit_width(v) + k > 63) return limit;
        v <<= k;
    }
    return std::min(v, limit);
}

// An exact integer below 2^63 rounded to the nearest double, ties to even, in any mode.
double uint64_to_double_nearest(uint64_t u) {
    const int width = std::bit_width(u);
    if (width <= 53) return double(u);
    const int shift = width - 53;
    const uint64_t rest = u & ((uint64_t(1) << shift) - 1), half = uint64_t(1) << (shift - 1);
    u >>= shift;
    if (rest > half || (rest == half && (u & 1))) ++u;
    return std::ldexp(double(u), shift);
}

}  // namespace stats2

// ---- the exported functions -----------------------------------------------------------------

namespace {

using namespace stats2;

constexpr uint64_t kLimit32 = INT32_MAX, kLimit64 = INT64_MAX;
constexpr size_t kBlock = 65536;   // the 16-bit L1 kernels are exact up to this many elements

template <class... P>
QRXS_ALWAYS_INLINE Status check(int len, const P*... p) {
    if (any_null(p...)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return Success;
}

template <class F>
uint64_t blocks(size_t n, F kernel) {
    uint64_t s = 0;
    for (size_t i = 0; i < n; i += kBlock) s += kernel(i, std::min(kBlock, n - i));
    return s;
}

// sqrt(S) from an exact sum, and its scaled, truncated 32-bit form.
double root_of(uint64_t s) { return ownsScalarSqrt_64f(uint64_to_double_nearest(s)); }
int32_t scaled_root(uint64_t s, int scaleFactor) {
    const double v = std::ldexp(root_of(s), -std::clamp(scaleFactor, -4096, 4096));
    return v > 2147483647.0 ? INT32_MAX : int32_t(v);
}

}  // namespace

#define QRXS_NORM_CHECK(len, ...) \
    if (const Status st = check(len, __VA_ARGS__); st != Success) return st

// ---- one vector, 16-bit -------------------------------------------------------------------

Status qrxsNorm_Inf_16s32f(const qrxs16s* src, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = float(ownsNorm_Inf_16s(src, size_t(len)));
    return Success;
}
Status qrxsNorm_Inf_16s32s_Sfs(const qrxs16s* src, int len, qrxs32s* pNorm, int scaleFactor) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = int32_t(shift_rule(uint64_t(ownsNorm_Inf_16s(src, size_t(len))), scaleFactor, kLimit32));
    return Success;
}
Status qrxsNorm_L1_16s32f(const qrxs16s* src, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = int64_to_float_nearest(int64_t(blocks(size_t(len), [&](size_t i, size_t m) { return ownsNorm_L1_16s(src + i, m); })));
    return Success;
}
Status qrxsNorm_L1_16s32s_Sfs(const qrxs16s* src, int len, qrxs32s* pNorm, int scaleFactor) {
    QRXS_NORM_CHECK(len, src, pNorm);
    const uint64_t s = blocks(size_t(len), [&](size_t i, size_t m) { return ownsNorm_L1_16s(src + i, m); });
    *pNorm = int32_t(shift_rule(s, scaleFactor, kLimit32));
    return Success;
}
Status qrxsNorm_L1_16s64s_Sfs(const qrxs16s* src, int len, qrxs64s* pNorm, int scaleFactor) {
    QRXS_NORM_CHECK(len, src, pNorm);
    const uint64_t s = blocks(size_t(len), [&](size_t i, size_t m) { return ownsNorm_L1_16s(src + i, m); });
    *pNorm = int64_t(shift_rule(s, scaleFactor, kLimit64));
    return Success;
}
Status qrxsNorm_L2_16s32f(const qrxs16s* src, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = float(root_of(ownsNormL2Sqr_16s(src, size_t(len))));
    return Success;
}
Status qrxsNorm_L2_16s32s_Sfs(const qrxs16s* src, int len, qrxs32s* pNorm, int scaleFactor) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = scaled_root(ownsNormL2Sqr_16s(src, size_t(len)), scaleFactor);
    return Success;
}
Status qrxsNorm_L2Sqr_16s64s_Sfs(const qrxs16s* src, int len, qrxs64s* pNorm, int scaleFactor) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = int64_t(shift_rule(ownsNormL2Sqr_16s(src, size_t(len)), scaleFactor, kLimit64));
    return Success;
}

// ---- one vector, floating -----------------------------------------------------------------

QRXS_ALIGNED_LOOPS Status qrxsNorm_Inf_32f(const qrxs32f* src, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = norm_layout<Op::Inf, float, false>(src, nullptr, size_t(len));
    return Success;
}
QRXS_ALIGNED_LOOPS Status qrxsNorm_L1_32f(const qrxs32f* src, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = norm_layout<Op::L1, float, false>(src, nullptr, size_t(len));
    return Success;
}
QRXS_ALIGNED_LOOPS Status qrxsNorm_L2_32f(const qrxs32f* src, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = float(root_of_squares(double(norm_layout<Op::L2, float, false>(src, nullptr, size_t(len)))));
    return Success;
}
QRXS_ALIGNED_LOOPS Status qrxsNorm_Inf_64f(const qrxs64f* src, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = norm_layout<Op::Inf, double, false>(src, nullptr, size_t(len));
    return Success;
}
QRXS_ALIGNED_LOOPS Status qrxsNorm_L1_64f(const qrxs64f* src, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = norm_layout<Op::L1, double, false>(src, nullptr, size_t(len));
    return Success;
}
QRXS_ALIGNED_LOOPS Status qrxsNorm_L2_64f(const qrxs64f* src, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src, pNorm);
    *pNorm = root_of_squares(norm_layout<Op::L2, double, false>(src, nullptr, size_t(len)));
    return Success;
}

// ---- differences, 16-bit ------------------------------------------------------------------

Status qrxsNormDiff_Inf_16s32f(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = float(ownsNormDiff_Inf_16s(src1, src2, size_t(len)));
    return Success;
}
Status qrxsNormDiff_Inf_16s32s_Sfs(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32s* pNorm, int scaleFactor) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = int32_t(shift_rule(ownsNormDiff_Inf_16s(src1, src2, size_t(len)), scaleFactor, kLimit32));
    return Success;
}
Status qrxsNormDiff_L1_16s32f(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    const uint64_t s = blocks(size_t(len), [&](size_t i, size_t m) { return ownsNormDiff_L1_16s(src1 + i, src2 + i, m); });
    *pNorm = int64_to_float_nearest(int64_t(s));
    return Success;
}
Status qrxsNormDiff_L1_16s32s_Sfs(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32s* pNorm, int scaleFactor) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    const uint64_t s = blocks(size_t(len), [&](size_t i, size_t m) { return ownsNormDiff_L1_16s(src1 + i, src2 + i, m); });
    *pNorm = int32_t(shift_rule(s, scaleFactor, kLimit32));
    return Success;
}
Status qrxsNormDiff_L1_16s64s_Sfs(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs64s* pNorm, int scaleFactor) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    const uint64_t s = blocks(size_t(len), [&](size_t i, size_t m) { return ownsNormDiff_L1_16s(src1 + i, src2 + i, m); });
    *pNorm = int64_t(shift_rule(s, scaleFactor, kLimit64));
    return Success;
}
Status qrxsNormDiff_L2_16s32f(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = float(root_of(ownsNormDiff_L2Sqr_16s(src1, src2, size_t(len))));
    return Success;
}
Status qrxsNormDiff_L2_16s32s_Sfs(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs32s* pNorm, int scaleFactor) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = scaled_root(ownsNormDiff_L2Sqr_16s(src1, src2, size_t(len)), scaleFactor);
    return Success;
}
Status qrxsNormDiff_L2Sqr_16s64s_Sfs(const qrxs16s* src1, const qrxs16s* src2, int len, qrxs64s* pNorm, int scaleFactor) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = int64_t(shift_rule(ownsNormDiff_L2Sqr_16s(src1, src2, size_t(len)), scaleFactor, kLimit64));
    return Success;
}

// ---- differences, floating ----------------------------------------------------------------

QRXS_ALIGNED_LOOPS Status qrxsNormDiff_Inf_32f(const qrxs32f* src1, const qrxs32f* src2, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = norm_layout<Op::Inf, float, true>(src1, src2, size_t(len));
    return Success;
}
QRXS_ALIGNED_LOOPS Status qrxsNormDiff_L1_32f(const qrxs32f* src1, const qrxs32f* src2, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = norm_layout<Op::L1, float, true>(src1, src2, size_t(len));
    return Success;
}
QRXS_ALIGNED_LOOPS Status qrxsNormDiff_L2_32f(const qrxs32f* src1, const qrxs32f* src2, int len, qrxs32f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = root_of_squares(norm_layout<Op::L2, float, true>(src1, src2, size_t(len)));
    return Success;
}
QRXS_ALIGNED_LOOPS Status qrxsNormDiff_Inf_64f(const qrxs64f* src1, const qrxs64f* src2, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = norm_layout<Op::Inf, double, true>(src1, src2, size_t(len));
    return Success;
}
QRXS_ALIGNED_LOOPS Status qrxsNormDiff_L1_64f(const qrxs64f* src1, const qrxs64f* src2, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = norm_layout<Op::L1, double, true>(src1, src2, size_t(len));
    return Success;
}
QRXS_ALIGNED_LOOPS Status qrxsNormDiff_L2_64f(const qrxs64f* src1, const qrxs64f* src2, int len, qrxs64f* pNorm) {
    QRXS_NORM_CHECK(len, src1, src2, pNorm);
    *pNorm = root_of_squares(norm_layout<Op::L2, double, true>(src1, src2, size_t(len)));
    return Success;
}

#undef QRXS_NORM_CHECK

}  // namespace qrxs
