// Extrema: Max, Min, their index forms, the magnitude forms and MinMax. Integer extrema are
// exact and independent of the order; the floating forms combine by one two-operand rule
// (keep the running value when it is strictly better, else take the candidate), which is what
// the processor's max and min instructions do with the running value as first operand, and in
// lanes that start from src[0], so that only elements ever take part.
#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "simd/reduce.h"
#include "simd/vec.h"
#include "stats/stats1.h"

namespace qrxs {
namespace {

// The numeric address serves only for the alignment tests in ext_32f and ext_64f.
inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// The copy through memcpy makes no demand on alignment, which matters because the scans below also
// handle addresses that are not a multiple of the element size.
template <class T>
QRXS_ALWAYS_INLINE T elem(const T* p, size_t i) {
    T v;
    std::memcpy(&v, p + i, sizeof(T));
    return v;
}

// ---- integer lanes ------------------------------------------------------------------------

template <class T, bool Max>
QRXS_ALWAYS_INLINE __m256i ext(__m256i a, __m256i b) {
    // The types are matched exactly and whatever is not listed falls into the last branch, which
    // compares unsigned 32-bit lanes. A new element type therefore needs its own branch, or it
    // would compile and compare wrongly sized lanes.
    if constexpr (std::is_same_v<T, uint8_t>) return Max ? _mm256_max_epu8(a, b) : _mm256_min_epu8(a, b);
    else if constexpr (std::is_same_v<T, int16_t>) return Max ? _mm256_max_epi16(a, b) : _mm256_min_epi16(a, b);
    else if constexpr (std::is_same_v<T, uint16_t>) return Max ? _mm256_max_epu16(a, b) : _mm256_min_epu16(a, b);
    else if constexpr (std::is_same_v<T, int32_t>) return Max ? _mm256_max_epi32(a, b) : _mm256_min_epi32(a, b);
    else return Max ? _mm256_max_epu32(a, b) : _mm256_min_epu32(a, b);
}

// Magnitude saturated to the largest positive value: |-32768| = 32767, |-2^31| = 2^31 - 1.
template <class T>
QRXS_ALWAYS_INLINE __m256i sat_abs(__m256i x) {
    // The absolute value of -32768 wraps to 0x8000. The minimum must be the unsigned one, which
    // reads this as 32768 and cuts it to 32767; a signed minimum would read it as negative and
    // keep it.
    if constexpr (sizeof(T) == 2) return _mm256_min_epu16(_mm256_abs_epi16(x), _mm256_set1_epi16(0x7FFF));
    else return _mm256_min_epu32(_mm256_abs_epi32(x), _mm256_set1_epi32(0x7FFFFFFF));
}
template <class T>
QRXS_ALWAYS_INLINE T sat_abs(T x) {
    // The lowest value is caught before the negation, which would overflow for int32_t. The result
    // has to agree with the vector form, because int_extreme_index looks for a vector result by
    // comparing scalar keys.
    return x == std::numeric_limits<T>::min() ? std::numeric_limits<T>::max() : T(x < 0 ? -x : x);
}

// The extreme of the keys (the element, or its saturated magnitude) of n >= 1 elements.
template <class T, bool Max, bool Abs>
struct IntExtreme {
    using lane = T;
    // The start value is the worst one of the type, so it never beats a key: for a maximum of
    // int16_t it is -32768, for a minimum 32767. This also holds for the magnitude forms, whose
    // keys are 0 or more.
    __m256i identity() const {
        constexpr T worst = Max ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
        if constexpr (sizeof(T) == 1) return _mm256_set1_epi8(char(worst));
        else if constexpr (sizeof(T) == 2) return _mm256_set1_epi16(short(worst));
        else return _mm256_set1_epi32(int(worst));
    }
    __m256i step(__m256i acc, __m256i x) const {
        // Only the incoming elements are turned into magnitudes; acc already holds keys, which is
        // why combine can merge two accumulators directly.
        if constexpr (Abs) x = sat_abs<T>(x);
        return ext<T, Max>(acc, x);
    }
    __m256i combine(__m256i a, __m256i b) const { return ext<T, Max>(a, b); }
};

template <class T, bool Max, bool Abs = false>
T int_extreme(const T* src, size_t n) {
    // Several accumulators combine the elements out of order, which cannot change an integer
    // extreme. The floating scans do not go through here, since their result can depend on the
    // order.
    constexpr simd::Order order{.accumulators = 4};
    return simd::reduce<order>(IntExtreme<T, Max, Abs>{}, n, simd::in(src));
}

template <class T, bool Max>
QRXS_ALWAYS_INLINE bool better(T a, T b) {
    // The test is strict: a tie returns false, and so does a comparison with a NaN. The index
    // searches rely on this to keep the earlier position.
    return Max ? a > b : a < b;
}

// First position of the extreme of the integer keys: blocks whose extreme is strictly better
// than the running one are searched for the first element that reaches it.
template <class T, bool Max, bool Abs>
void int_extreme_index(const T* src, size_t n, T* pv, int* pi) {
    // This is the scalar twin of the key used by IntExtreme; the two must change together.
    const auto key = [&](size_t i) { return Abs ? sat_abs(elem(src, i)) : elem(src, i); };
    T best = key(0);
    size_t pos = 0;
    constexpr size_t B = 4096;
    // Element 0 is already the running best, so blocks start at 1 and n = 1 skips the loop. For
    // {5, 7, 3, 7} the one block has the extreme 7, which beats 5, and the search stops at
    // position 1. A later block that only reaches 7 again is not searched, so the first position
    // stands.
    for (size_t i = 1; i < n; i += B) {
        const size_t m = std::min(B, n - i);
        const T e = int_extreme<T, Max, Abs>(src + i, m);
        if (better<T, Max>(e, best)) {
            // The search needs no bound: e was computed from this same block, so some key in it
            // equals e.
            size_t j = i;
            while (key(j) != e) ++j;
            best = e;
            pos = j;
        }
    }
    *pv = best;
    *pi = int(pos);
}

// ---- floating lanes -----------------------------------------------------------------------

template <bool Max>
QRXS_ALWAYS_INLINE __m256 fext(__m256 r, __m256 c) { return Max ? _mm256_max_ps(r, c) : _mm256_min_ps(r, c); }
template <bool Max>
QRXS_ALWAYS_INLINE __m128 fext(__m128 r, __m128 c) { return Max ? _mm_max_ps(r, c) : _mm_min_ps(r, c); }
template <bool Max>
QRXS_ALWAYS_INLINE __m128d fext(__m128d r, __m128d c) { return Max ? _mm_max_pd(r, c) : _mm_min_pd(r, c); }
template <bool Max>
QRXS_ALWAYS_INLINE __m256d fext(__m256d r, __m256d c) { return Max ? _mm256_max_pd(r, c) : _mm256_min_pd(r, c); }
// The ternary mirrors the vector instructions: when the comparison fails, the candidate c is
// returned. From r = 1 a NaN candidate gives NaN, and a following 2 then replaces the NaN. Using
// std::max here would treat these cases differently from the vector lanes.
template <bool Max>
QRXS_ALWAYS_INLINE float fext(float r, float c) { return Max ? (r > c ? r : c) : (r < c ? r : c); }
template <bool Max>
QRXS_ALWAYS_INLINE double fext(double r, double c) { return Max ? (r > c ? r : c) : (r < c ? r : c); }

// -0.0 has only the sign bit set, so the and-not clears the sign and leaves the other bits,
// including those of a NaN, unchanged.
QRXS_ALWAYS_INLINE __m256 fabs8(__m256 x) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), x); }
QRXS_ALWAYS_INLINE __m128d fabs2(__m128d x) { return _mm_andnot_pd(_mm_set1_pd(-0.0), x); }
// The sign is cleared on the integer pattern, giving the same bits as the vector forms above.
QRXS_ALWAYS_INLINE float fmag(float x) { return std::bit_cast<float>(std::bit_cast<uint32_t>(x) & 0x7FFFFFFFu); }
QRXS_ALWAYS_INLINE double fmag(double x) { return std::bit_cast<double>(std::bit_cast<uint64_t>(x) & 0x7FFFFFFFFFFFFFFFull); }

// 32f: two 8-lane vectors from src[0]; a masked head up to the 32-byte boundary (when it fits),
// blocks of 16, the second vector folded into the first, a block of 8, a masked tail, then
// halving steps down to lane 0.
template <bool Max, bool Abs>
float ext_32f(const float* s, size_t n) {
    // With NaNs present the result depends on which lane an element lands in, and so on the
    // address of s. Take seven 1s and then a NaN: at a 32-byte boundary the NaN sits in lane 7 and
    // is returned; 16 bytes past one, the head takes four elements, the NaN lands in lane 3 and
    // the 1 in lane 7 replaces it.
    const auto key = [](__m256 x) { return Abs ? fabs8(x) : x; };
    const float x0 = Abs ? fmag(elem(s, 0)) : elem(s, 0);
    __m256 a = _mm256_set1_ps(x0), b = a;
    size_t i = 0;
    const uintptr_t m32 = addr(s) % 32;
    // Whole floats can reach the boundary only from an address that is a multiple of 4. At 8 bytes
    // past a boundary p = 8 - 2 = 6, and six elements lead up to it.
    if (m32 % 4 == 0 && m32 != 0) {
        const size_t p = 8 - m32 / 4;
        // If the head would need more elements than there are, it is skipped; n is then below 8
        // and the masked tail takes the whole input.
        if (p <= n) {
            const __m256i mask = simd::first_mask<float, 8>(p);
            const __m256 x = key(simd::load_masked<float, 8>(s, mask));
            // The blend keeps the old value in the lanes outside the mask, so what the masked load
            // leaves there cannot enter the result.
            a = _mm256_blendv_ps(a, fext<Max>(a, x), _mm256_castsi256_ps(mask));
            i = p;
        }
    }
    // i never exceeds n, so the unsigned difference cannot wrap.
    for (; n - i >= 16; i += 16) {
        a = fext<Max>(a, key(_mm256_loadu_ps(s + i)));
        b = fext<Max>(b, key(_mm256_loadu_ps(s + i + 8)));
    }
    // b is folded in before the remaining elements are read. Moving this step later would give the
    // same extreme for ordinary numbers but could change the result at NaNs and signed zeros.
    a = fext<Max>(a, b);
    if (n - i >= 8) {
        a = fext<Max>(a, key(_mm256_loadu_ps(s + i)));
        i += 8;
    }
    if (i < n) {
        const __m256i mask = simd::first_mask<float, 8>(n - i);
        const __m256 x = key(simd::load_masked<float, 8>(s + i, mask));
        a = _mm256_blendv_ps(a, fext<Max>(a, x), _mm256_castsi256_ps(mask));
    }
    // The upper half is the candidate in each fold: lanes 4 to 7 against 0 to 3, then 2 and 3
    // against 0 and 1, then 1 against 0.
    __m128 h = fext<Max>(_mm256_castps256_ps128(a), _mm256_extractf128_ps(a, 1));
    h = fext<Max>(h, _mm_movehl_ps(h, h));
    h = fext<Max>(h, _mm_movehdup_ps(h));
    return _mm_cvtss_f32(h);
}

// 64f: four pairs from src[0]; the scan starts at src[1] when the address modulo 16 is 8 or
// more; blocks of 8 (element j into lane j); the pairs folded (0 with 1, 2 with 3, then the
// two); a group of four and a pair into the first pair, a single element into its first lane;
// the result is lane 1 combined with lane 0 as candidate.
template <bool Max, bool Abs>
double ext_64f(const double* s, size_t n) {
    const auto key = [](__m128d x) { return Abs ? fabs2(x) : x; };
    const auto ld = [&](size_t i) { return key(_mm_loadu_pd(s + i)); };
    const double x0 = Abs ? fmag(elem(s, 0)) : elem(s, 0);
    __m128d A = _mm_set1_pd(x0), B = A, C = A, D = A;
    // Skipping src[0] loses nothing, as it already fills the four pairs. With n = 1 and j = 1 the
    // difference n - j is 0 and the later steps do nothing.
    size_t j = addr(s) % 16 >= 8 ? 1 : 0;
    for (; n - j >= 8; j += 8) {
        A = fext<Max>(A, ld(j));
        B = fext<Max>(B, ld(j + 2));
        C = fext<Max>(C, ld(j + 4));
        D = fext<Max>(D, ld(j + 6));
    }
    // The order of these folds and of the remainder steps below is part of the result when NaNs
    // occur.
    A = fext<Max>(A, B);
    C = fext<Max>(C, D);
    A = fext<Max>(A, C);
    // Fewer than 8 elements remain, and they are taken as 4, 2 and 1: seven left use all three
    // steps, five use the first and the last.
    if (n - j >= 4) {
        A = fext<Max>(A, ld(j));
        A = fext<Max>(A, ld(j + 2));
        j += 4;
    }
    if (n - j >= 2) {
        A = fext<Max>(A, ld(j));
        j += 2;
    }
    // _mm_set_sd puts 0 in the upper lane. Moving only the low lane back keeps that 0 out;
    // otherwise the maximum of negative numbers could come out as 0.
    if (n - j == 1) A = _mm_move_sd(A, fext<Max>(A, _mm_set_sd(Abs ? fmag(elem(s, j)) : elem(s, j))));
    // Lane 0 is the candidate, so a NaN there is returned even when lane 1 holds a number.
    return _mm_cvtsd_f64(fext<Max>(_mm_unpackhi_pd(A, A), A));
}

// First position of the floating extreme: lanes start from (src[0], 0) and take an element
// with its position only when it is strictly better; the lanes reduce to the best value, the
// smallest position among equals; the rest one by one.
template <bool Max>
void indx_32f(const float* s, size_t n, float* pv, int* pi) {
    // Four independent sets of 8 lanes, so that the compare-and-select chains overlap.
    constexpr int K = 4;
    // v holds the best value of each lane, idx the position it came from, and cur the positions of
    // the elements the set loads next.
    __m256 v[K];
    __m256i idx[K], cur[K];
    for (int k = 0; k < K; ++k) {
        // If src[0] is a NaN, no later comparison succeeds, so the result is that NaN at position
        // 0. A NaN further on is never taken.
        v[k] = _mm256_set1_ps(elem(s, 0));
        idx[k] = _mm256_setzero_si256();
        // The scan starts at src[1], so set 0 begins with positions 1 to 8, set 1 with 9 to 16,
        // and so on.
        cur[k] = _mm256_add_epi32(_mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, 8), _mm256_set1_epi32(8 * k));
    }
    const auto step = [&](int k, size_t at) {
        const __m256 x = _mm256_loadu_ps(s + at);
        // The ordered comparison is false for a NaN on either side and for equal values, so a lane
        // keeps the first position at which its best value appeared.
        const __m256 m = _mm256_cmp_ps(x, v[k], Max ? _CMP_GT_OQ : _CMP_LT_OQ);
        v[k] = _mm256_blendv_ps(v[k], x, m);
        // The casts only relabel the bits. The same mask moves value and position together, so the
        // two cannot drift apart.
        idx[k] = _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(idx[k]), _mm256_castsi256_ps(cur[k]), m));
    };
    size_t i = 1;
    const __m256i stride = _mm256_set1_epi32(8 * K);
    for (; n - i >= 8 * K; i += 8 * K) {
        step(0, i);
        step(1, i + 8);
        step(2, i + 16);
        step(3, i + 24);
        cur[0] = _mm256_add_epi32(cur[0], stride);
        cur[1] = _mm256_add_epi32(cur[1], stride);
        cur[2] = _mm256_add_epi32(cur[2], stride);
        cur[3] = _mm256_add_epi32(cur[3], stride);
    }
    for (; n - i >= 8; i += 8) {  // the next blocks into set 0, its positions moved along
        // Set 0 takes consecutive blocks here, so its positions are rebuilt from i; the stride of
        // 32 used above would be wrong.
        cur[0] = _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(int(i)));
        step(0, i);
    }
    float bv = elem(s, 0);
    int32_t bi = 0;
    for (int k = 0; k < K; ++k) {
        float lv[8];
        int32_t li[8];
        _mm256_storeu_ps(lv, v[k]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(li), idx[k]);
        // Sets are not visited in order of position, hence the second condition. If the best value
        // stands at 9 and at 34, set 0 offers 34 first and set 1 then replaces it with 9. +0 and
        // -0 count as equal, so the zero with the lower position supplies the value.
        for (int l = 0; l < 8; ++l)
            if (better<float, Max>(lv[l], bv) || (lv[l] == bv && li[l] < bi)) bv = lv[l], bi = li[l];
    }
    // These positions lie beyond those already scanned, so a tie can be ignored and the strict
    // test is enough.
    for (; i < n; ++i) {
        const float x = elem(s, i);
        if (better<float, Max>(x, bv)) bv = x, bi = int32_t(i);
    }
    *pv = bv;
    *pi = bi;
}

template <bool Max>
void indx_64f(const double* s, size_t n, double* pv, int* pi) {
    // This is the scheme of indx_32f with four lanes to a set. Positions are 64 bits wide so that
    // one comparison mask covers a value and its position alike.
    constexpr int K = 4;
    __m256d v[K];
    __m256i idx[K], cur[K];
    for (int k = 0; k < K; ++k) {
        v[k] = _mm256_set1_pd(elem(s, 0));
        idx[k] = _mm256_setzero_si256();
        // The sets start at positions 1 to 4, 5 to 8, 9 to 12 and 13 to 16, and each main step
        // moves them on by 16.
        cur[k] = _mm256_add_epi64(_mm256_setr_epi64x(1, 2, 3, 4), _mm256_set1_epi64x(4 * k));
    }
    const auto step = [&](int k, size_t at) {
        const __m256d x = _mm256_loadu_pd(s + at);
        const __m256d m = _mm256_cmp_pd(x, v[k], Max ? _CMP_GT_OQ : _CMP_LT_OQ);
        v[k] = _mm256_blendv_pd(v[k], x, m);
        idx[k] = _mm256_castpd_si256(_mm256_blendv_pd(_mm256_castsi256_pd(idx[k]), _mm256_castsi256_pd(cur[k]), m));
    };
    size_t i = 1;
    const __m256i stride = _mm256_set1_epi64x(4 * K);
    for (; n - i >= 4 * K; i += 4 * K) {
        step(0, i);
        step(1, i + 4);
        step(2, i + 8);
        step(3, i + 12);
        cur[0] = _mm256_add_epi64(cur[0], stride);
        cur[1] = _mm256_add_epi64(cur[1], stride);
        cur[2] = _mm256_add_epi64(cur[2], stride);
        cur[3] = _mm256_add_epi64(cur[3], stride);
    }
    for (; n - i >= 4; i += 4) {
        cur[0] = _mm256_add_epi64(_mm256_setr_epi64x(0, 1, 2, 3), _mm256_set1_epi64x(int64_t(i)));
        step(0, i);
    }
    double bv = elem(s, 0);
    int64_t bi = 0;
    for (int k = 0; k < K; ++k) {
        double lv[4];
        int64_t li[4];
        _mm256_storeu_pd(lv, v[k]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(li), idx[k]);
        // As in indx_32f, equal values from different lanes are settled by the smaller position.
        for (int l = 0; l < 4; ++l)
            if (better<double, Max>(lv[l], bv) || (lv[l] == bv && li[l] < bi)) bv = lv[l], bi = li[l];
    }
    for (; i < n; ++i) {
        const double x = elem(s, i);
        if (better<double, Max>(x, bv)) bv = x, bi = int64_t(i);
    }
    *pv = bv;
    *pi = int(bi);
}

// ---- MinMax -------------------------------------------------------------------------------

template <class T>
void minmax_int(const T* s, size_t n, T* pmin, T* pmax) {
    constexpr size_t W = 32 / sizeof(T);
    const T x0 = elem(s, 0);
    T lo = x0, hi = x0;
    size_t i = 0;
    if (n >= W) {
        // The accumulators start from the first W elements, so no artificial start value is
        // needed. This requires n >= W; shorter inputs go straight to the scalar loop with lo and
        // hi at src[0].
        __m256i mn0 = simd::load<T, W>(s), mx0 = mn0, mn1 = mn0, mx1 = mn0;
        for (i = W; n - i >= 2 * W; i += 2 * W) {
            const __m256i a = simd::load<T, W>(s + i), b = simd::load<T, W>(s + i + W);
            mn0 = ext<T, false>(mn0, a);
            mx0 = ext<T, true>(mx0, a);
            mn1 = ext<T, false>(mn1, b);
            mx1 = ext<T, true>(mx1, b);
        }
        // Fewer than 2 * W elements remain, so one more block at most fits. For 32-bit elements
        // and n = 30, the steps cover 8, then 16, and the last 6 go to the scalar loop.
        if (n - i >= W) {
            const __m256i a = simd::load<T, W>(s + i);
            mn0 = ext<T, false>(mn0, a);
            mx0 = ext<T, true>(mx0, a);
            i += W;
        }
        T l[W], h[W];
        // The assignment inside the call yields mn0 itself, so the bytes copied are those of the
        // folded vector.
        std::memcpy(l, &(mn0 = ext<T, false>(mn0, mn1)), 32);
        std::memcpy(h, &(mx0 = ext<T, true>(mx0, mx1)), 32);
        for (size_t k = 0; k < W; ++k) lo = std::min(lo, l[k]), hi = std::max(hi, h[k]);
    }
    for (; i < n; ++i) {
        const T x = elem(s, i);
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    *pmin = lo;
    *pmax = hi;
}

// Floating MinMax: lanes from src[0], whole blocks of 8 (32f) or 4 (64f), the rest into the
// first lane; the lanes folded with the same rule.
template <class T>
void minmax_float(const T* s, size_t n, T* pmin, T* pmax) {
    using V = simd::vec_t<T, 32 / sizeof(T)>;
    // Blocks are loaded from s on without regard to its alignment, so the result does not depend
    // on the address. With NaNs present it can therefore differ from what ext_32f or ext_64f
    // returns for the same data.
    constexpr size_t W = 32 / sizeof(T);
    const T x0 = elem(s, 0);
    V mn, mx;
    if constexpr (sizeof(T) == 4) mn = _mm256_set1_ps(x0);
    else mn = _mm256_set1_pd(x0);
    mx = mn;
    size_t i = 0;
    for (; n - i >= W; i += W) {
        V x;
        if constexpr (sizeof(T) == 4) x = _mm256_loadu_ps(s + i);
        else x = _mm256_loadu_pd(s + i);
        mn = fext<false>(mn, x);
        mx = fext<true>(mx, x);
    }
    T l[W], h[W];
    std::memcpy(l, &mn, 32);
    std::memcpy(h, &mx, 32);
    // Up to W - 1 elements are left. For floats and n = 10, elements 8 and 9 follow element 0 into
    // lane 0.
    for (; i < n; ++i) {
        const T x = elem(s, i);
        l[0] = fext<false>(l[0], x);
        h[0] = fext<true>(h[0], x);
    }
    T lo = l[0], hi = h[0];
    // Each lane is the candidate in turn, so a NaN is displaced by the lane after it, together
    // with what was gathered before. Lanes {1, NaN, 3, 2} give the minimum 2, while a NaN in the
    // last lane is returned.
    for (size_t k = 1; k < W; ++k) lo = fext<false>(lo, l[k]), hi = fext<true>(hi, h[k]);
    *pmin = lo;
    *pmax = hi;
}

// First position i with src[i] == v (IEEE equality for floating types), 0 when there is none.
template <class T>
int first_equal(const T* s, size_t n, T v) {
    constexpr size_t W = 32 / sizeof(T);
    size_t i = 0;
    for (; n - i >= W; i += W) {
        uint32_t bitsm;
        if constexpr (std::is_same_v<T, float>) {
            // A NaN equals nothing and +0 equals -0, so a NaN is never found, and a zero is found
            // at the first zero of either sign.
            bitsm = uint32_t(_mm256_movemask_ps(_mm256_cmp_ps(_mm256_loadu_ps(s + i), _mm256_set1_ps(v), _CMP_EQ_OQ)));
        } else if constexpr (std::is_same_v<T, double>) {
            bitsm = uint32_t(_mm256_movemask_pd(_mm256_cmp_pd(_mm256_loadu_pd(s + i), _mm256_set1_pd(v), _CMP_EQ_OQ)));
        } else {
            const __m256i x = simd::load<T, W>(s + i);
            __m256i e;
            if constexpr (sizeof(T) == 1) e = _mm256_cmpeq_epi8(x, _mm256_set1_epi8(char(v)));
            else if constexpr (sizeof(T) == 2) e = _mm256_cmpeq_epi16(x, _mm256_set1_epi16(short(v)));
            else e = _mm256_cmpeq_epi32(x, _mm256_set1_epi32(int(v)));
            // This mask has one bit per byte, unlike the floating masks with one per lane. A match
            // in 32-bit lane 3 sets bits 12 to 15; the lowest is 12, and 12 / 4 gives lane 3.
            bitsm = uint32_t(_mm256_movemask_epi8(e));
            if (bitsm) return int(i + size_t(__builtin_ctz(bitsm)) / sizeof(T));
            continue;
        }
        if (bitsm) return int(i + size_t(__builtin_ctz(bitsm)));
    }
    for (; i < n; ++i)
        if (elem(s, i) == v) return int(i);
    // A result of 0 does not prove a match. When v is an extreme of s, this line is reached only
    // for a NaN.
    return 0;
}

template <class T>
Status check(const void* src, const T* dst, int len) {
    // Pointers are tested before the length, so a null pointer with len 0 gives ErrNullPtr. Index
    // pointers are not covered here; callers treat a null one as a request for the value alone.
    if (src == nullptr || dst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    return Success;
}

template <class T, bool Max>
Status plain_int(const T* src, int len, T* p) {
    if (Status st = check(src, p, len)) return st;
    *p = int_extreme<T, Max>(src, size_t(len));
    return Success;
}

template <class T, bool Max, bool Abs = false>
Status indexed_int(const T* src, int len, T* p, int* pIndx) {
    if (Status st = check(src, p, len)) return st;
    // Without an index the plain reduction is enough, and it returns the same value as the indexed
    // search.
    if (pIndx == nullptr) {
        *p = int_extreme<T, Max, Abs>(src, size_t(len));
        return Success;
    }
    int_extreme_index<T, Max, Abs>(src, size_t(len), p, pIndx);
    return Success;
}

template <class T>
Status minmax(const T* src, int len, T* pMin, T* pMax) {
    if (src == nullptr || pMin == nullptr || pMax == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if constexpr (std::is_floating_point_v<T>) minmax_float(src, size_t(len), pMin, pMax);
    else minmax_int(src, size_t(len), pMin, pMax);
    return Success;
}

template <class T>
Status minmax_indx(const T* src, int len, T* pMin, int* pMinIndx, T* pMax, int* pMaxIndx) {
    // Both index pointers are required here, unlike in the single-extreme index forms, where null
    // is accepted.
    if (src == nullptr || pMin == nullptr || pMax == nullptr || pMinIndx == nullptr || pMaxIndx == nullptr)
        return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The value scan keeps no positions; first_equal finds them afterwards in separate searches
    // that stop at the first match. If the scan returned a NaN, its index is reported as 0.
    T lo, hi;
    if constexpr (std::is_floating_point_v<T>) minmax_float(src, size_t(len), &lo, &hi);
    else minmax_int(src, size_t(len), &lo, &hi);
    *pMin = lo;
    *pMax = hi;
    *pMinIndx = first_equal(src, size_t(len), lo);
    *pMaxIndx = first_equal(src, size_t(len), hi);
    return Success;
}

}  // namespace

// ---- Max and Min --------------------------------------------------------------------------

Status qrxsMax_16s(const qrxs16s* src, int len, qrxs16s* pMax) { return plain_int<int16_t, true>(src, len, pMax); }
Status qrxsMax_32s(const qrxs32s* src, int len, qrxs32s* pMax) { return plain_int<int32_t, true>(src, len, pMax); }
Status qrxsMin_16s(const qrxs16s* src, int len, qrxs16s* pMin) { return plain_int<int16_t, false>(src, len, pMin); }
Status qrxsMin_32s(const qrxs32s* src, int len, qrxs32s* pMin) { return plain_int<int32_t, false>(src, len, pMin); }

Status qrxsMax_32f(const qrxs32f* src, int len, qrxs32f* pMax) {
    if (Status st = check(src, pMax, len)) return st;
    *pMax = ext_32f<true, false>(src, size_t(len));
    return Success;
}
Status qrxsMin_32f(const qrxs32f* src, int len, qrxs32f* pMin) {
    if (Status st = check(src, pMin, len)) return st;
    *pMin = ext_32f<false, false>(src, size_t(len));
    return Success;
}
Status qrxsMax_64f(const qrxs64f* src, int len, qrxs64f* pMax) {
    if (Status st = check(src, pMax, len)) return st;
    *pMax = ext_64f<true, false>(src, size_t(len));
    return Success;
}
Status qrxsMin_64f(const qrxs64f* src, int len, qrxs64f* pMin) {
    if (Status st = check(src, pMin, len)) return st;
    *pMin = ext_64f<false, false>(src, size_t(len));
    return Success;
}

// ---- MaxIndx and MinIndx ----------------------------------------------------------------

Status qrxsMaxIndx_16s(const qrxs16s* src, int len, qrxs16s* pMax, int* pIndx) {
    return indexed_int<int16_t, true>(src, len, pMax, pIndx);
}
Status qrxsMaxIndx_32s(const qrxs32s* src, int len, qrxs32s* pMax, int* pIndx) {
    return indexed_int<int32_t, true>(src, len, pMax, pIndx);
}
Status qrxsMinIndx_16s(const qrxs16s* src, int len, qrxs16s* pMin, int* pIndx) {
    return indexed_int<int16_t, false>(src, len, pMin, pIndx);
}
Status qrxsMinIndx_32s(const qrxs32s* src, int len, qrxs32s* pMin, int* pIndx) {
    return indexed_int<int32_t, false>(src, len, pMin, pIndx);
}
Status qrxsMaxIndx_32f(const qrxs32f* src, int len, qrxs32f* pMax, int* pIndx) {
    if (Status st = check(src, pMax, len)) return st;
    // The two paths treat NaNs differently. The indexed scan skips a NaN that is not in front,
    // while qrxsMax_32f may return it, so passing an index pointer can change the value.
    if (pIndx == nullptr) return qrxs::qrxsMax_32f(src, len, pMax);
    indx_32f<true>(src, size_t(len), pMax, pIndx);
    return Success;
}
Status qrxsMinIndx_32f(const qrxs32f* src, int len, qrxs32f* pMin, int* pIndx) {
    if (Status st = check(src, pMin, len)) return st;
    if (pIndx == nullptr) return qrxs::qrxsMin_32f(src, len, pMin);
    indx_32f<false>(src, size_t(len), pMin, pIndx);
    return Success;
}
Status qrxsMaxIndx_64f(const qrxs64f* src, int len, qrxs64f* pMax, int* pIndx) {
    if (Status st = check(src, pMax, len)) return st;
    // For {1, 1, NaN} at a 16-byte boundary the call without an index returns NaN, while the
    // indexed scan returns 1 at position 0.
    if (pIndx == nullptr) return qrxs::qrxsMax_64f(src, len, pMax);
    indx_64f<true>(src, size_t(len), pMax, pIndx);
    return Success;
}
Status qrxsMinIndx_64f(const qrxs64f* src, int len, qrxs64f* pMin, int* pIndx) {
    if (Status st = check(src, pMin, len)) return st;
    if (pIndx == nullptr) return qrxs::qrxsMin_64f(src, len, pMin);
    indx_64f<false>(src, size_t(len), pMin, pIndx);
    return Success;
}

// ---- MaxAbs and MinAbs ----------------------------------------------------------------

Status qrxsMaxAbs_16s(const qrxs16s* src, int len, qrxs16s* pMaxAbs) {
    // The saturated magnitude fits the signed output: an input holding -32768 gives 32767.
    if (Status st = check(src, pMaxAbs, len)) return st;
    *pMaxAbs = int_extreme<int16_t, true, true>(src, size_t(len));
    return Success;
}
Status qrxsMinAbs_16s(const qrxs16s* src, int len, qrxs16s* pMinAbs) {
    // The magnitude is written, not the element: {-3, 5} gives 3.
    if (Status st = check(src, pMinAbs, len)) return st;
    *pMinAbs = int_extreme<int16_t, false, true>(src, size_t(len));
    return Success;
}
Status qrxsMaxAbs_32s(const qrxs32s* src, int len, qrxs32s* pMaxAbs) {
    if (Status st = check(src, pMaxAbs, len)) return st;
    *pMaxAbs = int_extreme<int32_t, true, true>(src, size_t(len));
    return Success;
}
Status qrxsMinAbs_32s(const qrxs32s* src, int len, qrxs32s* pMinAbs) {
    if (Status st = check(src, pMinAbs, len)) return st;
    *pMinAbs = int_extreme<int32_t, false, true>(src, size_t(len));
    return Success;
}
Status qrxsMaxAbs_32f(const qrxs32f* src, int len, qrxs32f* pMaxAbs) {
    if (Status st = check(src, pMaxAbs, len)) return st;
    *pMaxAbs = ext_32f<true, true>(src, size_t(len));
    return Success;
}
Status qrxsMinAbs_32f(const qrxs32f* src, int len, qrxs32f* pMinAbs) {
    if (Status st = check(src, pMinAbs, len)) return st;
    *pMinAbs = ext_32f<false, true>(src, size_t(len));
    return Success;
}
Status qrxsMaxAbs_64f(const qrxs64f* src, int len, qrxs64f* pMaxAbs) {
    if (Status st = check(src, pMaxAbs, len)) return st;
    *pMaxAbs = ext_64f<true, true>(src, size_t(len));
    return Success;
}
Status qrxsMinAbs_64f(const qrxs64f* src, int len, qrxs64f* pMinAbs) {
    if (Status st = check(src, pMinAbs, len)) return st;
    *pMinAbs = ext_64f<false, true>(src, size_t(len));
    return Success;
}
Status qrxsMaxAbsIndx_16s(const qrxs16s* src, int len, qrxs16s* pMaxAbs, int* pIndx) {
    // After saturation -32768 and 32767 tie, so {32767, -32768} reports position 0.
    return indexed_int<int16_t, true, true>(src, len, pMaxAbs, pIndx);
}
Status qrxsMinAbsIndx_16s(const qrxs16s* src, int len, qrxs16s* pMinAbs, int* pIndx) {
    return indexed_int<int16_t, false, true>(src, len, pMinAbs, pIndx);
}
Status qrxsMaxAbsIndx_32s(const qrxs32s* src, int len, qrxs32s* pMaxAbs, int* pIndx) {
    return indexed_int<int32_t, true, true>(src, len, pMaxAbs, pIndx);
}
Status qrxsMinAbsIndx_32s(const qrxs32s* src, int len, qrxs32s* pMinAbs, int* pIndx) {
    return indexed_int<int32_t, false, true>(src, len, pMinAbs, pIndx);
}

// ---- MinMax and MinMaxIndx ------------------------------------------------------------

Status qrxsMinMax_8u(const qrxs8u* src, int len, qrxs8u* pMin, qrxs8u* pMax) { return minmax(src, len, pMin, pMax); }
// The element type is deduced from the pointers and selects the signed or unsigned comparison: the
// pattern 0x8000 is 32768 here but -32768 in the 16s entry.
Status qrxsMinMax_16u(const qrxs16u* src, int len, qrxs16u* pMin, qrxs16u* pMax) { return minmax(src, len, pMin, pMax); }
Status qrxsMinMax_16s(const qrxs16s* src, int len, qrxs16s* pMin, qrxs16s* pMax) { return minmax(src, len, pMin, pMax); }
Status qrxsMinMax_32u(const qrxs32u* src, int len, qrxs32u* pMin, qrxs32u* pMax) { return minmax(src, len, pMin, pMax); }
Status qrxsMinMax_32s(const qrxs32s* src, int len, qrxs32s* pMin, qrxs32s* pMax) { return minmax(src, len, pMin, pMax); }
Status qrxsMinMax_32f(const qrxs32f* src, int len, qrxs32f* pMin, qrxs32f* pMax) { return minmax(src, len, pMin, pMax); }
Status qrxsMinMax_64f(const qrxs64f* src, int len, qrxs64f* pMin, qrxs64f* pMax) { return minmax(src, len, pMin, pMax); }

Status qrxsMinMaxIndx_8u(const qrxs8u* src, int len, qrxs8u* pMin, int* pMinIndx, qrxs8u* pMax, int* pMaxIndx) {
    return minmax_indx(src, len, pMin, pMinIndx, pMax, pMaxIndx);
}
Status qrxsMinMaxIndx_16u(const qrxs16u* src, int len, qrxs16u* pMin, int* pMinIndx, qrxs16u* pMax, int* pMaxIndx) {
    return minmax_indx(src, len, pMin, pMinIndx, pMax, pMaxIndx);
}
Status qrxsMinMaxIndx_16s(const qrxs16s* src, int len, qrxs16s* pMin, int* pMinIndx, qrxs16s* pMax, int* pMaxIndx) {
    return minmax_indx(src, len, pMin, pMinIndx, pMax, pMaxIndx);
}
Status qrxsMinMaxIndx_32u(const qrxs32u* src, int len, qrxs32u* pMin, int* pMinIndx, qrxs32u* pMax, int* pMaxIndx) {
    return minmax_indx(src, len, pMin, pMinIndx, pMax, pMaxIndx);
}
Status qrxsMinMaxIndx_32s(const qrxs32s* src, int len, qrxs32s* pMin, int* pMinIndx, qrxs32s* pMax, int* pMaxIndx) {
    return minmax_indx(src, len, pMin, pMinIndx, pMax, pMaxIndx);
}
Status qrxsMinMaxIndx_32f(const qrxs32f* src, int len, qrxs32f* pMin, int* pMinIndx, qrxs32f* pMax, int* pMaxIndx) {
    // If src contains both +0 and -0, the reported index may be that of a zero whose sign differs
    // from the value written.
    return minmax_indx(src, len, pMin, pMinIndx, pMax, pMaxIndx);
}
Status qrxsMinMaxIndx_64f(const qrxs64f* src, int len, qrxs64f* pMin, int* pMinIndx, qrxs64f* pMax, int* pMaxIndx) {
    return minmax_indx(src, len, pMin, pMinIndx, pMax, pMaxIndx);
}

}  // namespace qrxs
