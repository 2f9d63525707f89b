// FFT spec: size queries, Init, and the sine, bit-reversal and twiddle tables Init lays out.
#include <cmath>
#include <cstring>

#include <immintrin.h>

#include <algorithm>
#include <type_traits>
#include <utility>

#include "elementary/scalar_math.h"
#include "elementary/vecmath.h"
#include "simd/fpstate.h"
#include "transforms/fft/fft.h"
#include "transforms/fft/fft_large.h"

namespace qrxs {

// The start every Init shares once its order is checked: the caller's block checked, the header at
// its first 64-byte boundary cleared, the order, hint and normalisation of `flag` set.
template <class T, int kLevels>
Status fft_start_header(qrxs8u* pSpecMem, int order, int flag, int hint, FFTSpecHeader<T, kLevels>** out) {
    using Header = FFTSpecHeader<T, kLevels>;
    if (!pSpecMem) return ErrNullPtr;
    qrxs8u* base = align64_up(pSpecMem);
    Header* h = reinterpret_cast<Header*>(base);
    qrxsZero_8u(base, int(sizeof(Header)));
    h->order = order;
    h->hint = hint;
    const int64_t N = int64_t(1) << order;
    switch (flag) {
        case 8: break;
        case 1: h->fwdScaled = 1; h->scale = T(1) / T(N); break;
        case 2: h->invScaled = 1; h->scale = T(1) / T(N); break;
        case 4:
            h->fwdScaled = h->invScaled = 1;
            h->scale = T(1.0 / ownsScalarSqrt_64f(double(N)));
            break;
        default: return ErrNormFlag;
    }
    *out = h;
    return Success;
}
template Status fft_start_header(qrxs8u*, int, int, int, FFTSpec32**);
template Status fft_start_header(qrxs8u*, int, int, int, FFTSpec64**);

namespace {

constexpr int64_t ceil64(int64_t x) { return (x + 63) & ~int64_t(63); }

enum class Layout { Complex, Real };

struct Sizes {
    int64_t spec, specBuffer, buffer;
};

// Spec, spec-buffer and work sizes of a complex layout; all figures in 64 bits (they fit in 32
// up to the layout limits, but the terms on the way, 8N at order 28 say, do not).
Sizes complex_sizes(bool dbl, int n) {
    const int64_t N = int64_t(1) << n;
    const int64_t e = dbl ? 16 : 8;  // bytes per complex value
    const int midMax = dbl ? kFFTMidMax64 : kFFTMidMax32;
    const int64_t base = dbl ? 160 : 152;
    if (n <= 6) return {base, 0, 0};
    const int64_t sineBuf = n <= 10 ? 0 : ceil64(N * (dbl ? 2 : 1) + (dbl ? 8 : 4)) + 64;
    if (n <= midMax) return {ceil64(e * N + e) + ceil64(N + 4) + 192, sineBuf, e * N + 64};
    // Large orders: the chain n, n - a(n), ... down to the inner order m.
    int64_t outer = 0, work = dbl ? 32768 : 65536;
    int k = n;
    while (k > midMax) {
        int a, w;
        if (dbl) { a = k <= 21 ? 4 : 8; w = k <= 21 ? 9 : 13; }
        else { a = k <= 22 ? 4 : 8; w = k <= 22 ? 10 : 14; }
        outer += (e / 2) * (int64_t(1) << k);
        if (e * (int64_t(1) << w) > work) work = e * (int64_t(1) << w);
        k -= a;
    }
    const int64_t inner = int64_t(1) << k;
    if (e * inner > work) work = e * inner;
    const int64_t spec = ceil64(e * inner + e) + outer + (dbl ? N / 256 + 1088 : N / 1024 + 4160) + 192;
    return {spec, sineBuf, work + 64};
}

Sizes real_sizes(bool dbl, int n) {
    const int64_t N = int64_t(1) << n;
    const int64_t base = dbl ? 160 : 152;
    if (n <= 4) return {base, 0, 0};
    const int64_t T = n < 18 ? ceil64(N * (dbl ? 4 : 2)) : ceil64(8192 + N / (dbl ? 128 : 512));
    if (n <= 7) return {2 * T + 192, 0, 0};
    const Sizes c = complex_sizes(dbl, n - 1);
    const int64_t sineBuf = n <= 10 ? 0 : ceil64(N * (dbl ? 2 : 1) + (dbl ? 8 : 4)) + 64;
    return {c.spec - 192 + 2 * T + 192, sineBuf, c.buffer};
}

Status get_size(Layout layout, bool dbl, int order, int flag, int* pSpecSize, int* pSpecBufferSize,
                int* pBufferSize) {
    if (order < 0 || order > 30) return ErrFFTOrder;
    if (!pSpecSize || !pSpecBufferSize || !pBufferSize) return ErrNullPtr;
    if (flag != 1 && flag != 2 && flag != 4 && flag != 8) return ErrNormFlag;
    const int limit = layout == Layout::Complex ? (dbl ? kFFTMaxComplexOrder<double> : kFFTMaxComplexOrder<float>)
                                                : (dbl ? kFFTMaxRealOrder<double> : kFFTMaxRealOrder<float>);
    if (order > limit) return ErrFFTOrder;
    const Sizes s = layout == Layout::Complex ? complex_sizes(dbl, order) : real_sizes(dbl, order);
    *pSpecSize = int(s.spec);
    *pSpecBufferSize = int(s.specBuffer);
    *pBufferSize = int(s.buffer);
    return Success;
}

// Twiddle lookup in a quarter-wave sine table (Q = entries - 1): cos and -sin of the angle
// index a (< 3Q), each an entry or its negation.
template <class T>
inline void lookup(const T* s, int64_t Q, int64_t a, T& c, T& ms) {
    if (a <= Q) { c = s[Q - a]; ms = -s[a]; }
    else if (a <= 2 * Q) { c = -s[a - Q]; ms = -s[2 * Q - a]; }
    else { c = -s[3 * Q - a]; ms = s[a - 2 * Q]; }
}

// Vector helpers of the twiddle builder, W = 8 (single) or 4 (double) lanes: W table entries
// at a fixed stride into the lanes (strides 1..3 by vector loads and shuffles, any stride entry
// by entry), lanes reversed (for entries whose index falls as k rises), negation by the sign bit.
struct Vec32 {
    using V = __m256;
    static constexpr int W = 8;
    // s[b + st*j], j = 0..7, reading s[b] .. s[b + 8*st - 1].
    static V load(const float* s, int64_t b, int st) {
        const float* q = s + b;
        if (st == 1) return _mm256_loadu_ps(q);
        if (st == 2) {
            const __m256 t = _mm256_shuffle_ps(_mm256_loadu_ps(q), _mm256_loadu_ps(q + 8), 0x88);
            return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(t), 0xD8));
        }
        const __m256 x = _mm256_permutevar8x32_ps(_mm256_loadu_ps(q), _mm256_setr_epi32(0, 3, 6, 0, 0, 0, 0, 0));
        const __m256 y = _mm256_permutevar8x32_ps(_mm256_loadu_ps(q + 8), _mm256_setr_epi32(0, 0, 0, 1, 4, 7, 0, 0));
        const __m256 z = _mm256_permutevar8x32_ps(_mm256_loadu_ps(q + 16), _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 2, 5));
        return _mm256_blend_ps(_mm256_blend_ps(x, y, 0x38), z, 0xC0);
    }
    // Any stride: the eight entries one by one.
    static V load_any(const float* s, int64_t b, int64_t st) {
        const float* q = s + b;
        return _mm256_setr_ps(q[0], q[st], q[2 * st], q[3 * st], q[4 * st], q[5 * st], q[6 * st], q[7 * st]);
    }
    static V reverse(V v) { return _mm256_permutevar8x32_ps(v, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0)); }
    static V neg(V v) { return _mm256_xor_ps(v, _mm256_set1_ps(-0.0f)); }
    static void store(float* p, V v) { _mm256_storeu_ps(p, v); }
};
struct Vec64 {
    using V = __m256d;
    static constexpr int W = 4;
    // s[b + st*j], j = 0..3, reading s[b] .. s[b + 4*st - 1].
    static V load(const double* s, int64_t b, int st) {
        const double* q = s + b;
        if (st == 1) return _mm256_loadu_pd(q);
        if (st == 2) return _mm256_permute4x64_pd(_mm256_unpacklo_pd(_mm256_loadu_pd(q), _mm256_loadu_pd(q + 4)), 0xD8);
        const __m256d x = _mm256_permute4x64_pd(_mm256_loadu_pd(q), 0x0C);      // q0 q3 . .
        const __m256d y = _mm256_permute4x64_pd(_mm256_loadu_pd(q + 4), 0x20);  // . . q6 .
        const __m256d z = _mm256_permute4x64_pd(_mm256_loadu_pd(q + 8), 0x40);  // . . . q9
        return _mm256_blend_pd(_mm256_blend_pd(x, y, 0x4), z, 0x8);
    }
    static V load_any(const double* s, int64_t b, int64_t st) {
        const double* q = s + b;
        return _mm256_setr_pd(q[0], q[st], q[2 * st], q[3 * st]);
    }
    static V reverse(V v) { return _mm256_permute4x64_pd(v, 0x1B); }
    static V neg(V v) { return _mm256_xor_pd(v, _mm256_set1_pd(-0.0)); }
    static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
};
template <class T>
using VecOf = std::conditional_t<sizeof(T) == 4, Vec32, Vec64>;

// One factor m of one level over the k of one region of the table (0: a <= Q, 1: a <= 2Q,
// 2: beyond; a = st*k): there each part is a run of entries at stride st, rising or falling
// with k, negated or not. Value k goes to lane k % W of block k / W (6W values a block; the
// factor's W cosines at c, its W negated sines at ms). Whole blocks are built in vectors: at
// strides 1..3 (ST) from vector loads where they stay inside the table, at other strides
// (ST = 0) entry by entry; the rest is written value by value.
template <class T, int W, int R, int ST>
void twiddle_run(const T* s, int64_t Q, int64_t st, int64_t kLo, int64_t kHi, T* c, T* ms) {
    using Vec = VecOf<T>;
    constexpr bool cneg = R != 0, sneg = R != 2;
    constexpr int64_t cdir = R == 1 ? 1 : -1, sdir = R == 1 ? -1 : 1;
    const int64_t cb = R == 0 ? Q : R == 1 ? -Q : 3 * Q;  // cos entry of k: cb + cdir*st*k
    const int64_t sb = R == 0 ? 0 : R == 1 ? 2 * Q : -2 * Q;  // sine entry: sb + sdir*st*k
    auto one = [&](int64_t k) {
        const T e = s[cb + cdir * st * k], f = s[sb + sdir * st * k];
        const int64_t at = (k / W) * (6 * W) + k % W;
        c[at] = cneg ? -e : e;
        ms[at] = sneg ? -f : f;
    };
    int64_t k = kLo;
    if constexpr (W == Vec::W) {
        for (; k < kHi && k % W != 0; ++k) one(k);
        constexpr int64_t span = W * ST - 1;  // highest offset a strided vector load reads
        for (; k + W <= kHi; k += W) {
            // Lowest entry index each part reads for lanes k .. k + W - 1.
            const int64_t cLow = cb + cdir * st * (cdir > 0 ? k : k + W - 1);
            const int64_t sLow = sb + sdir * st * (sdir > 0 ? k : k + W - 1);
            typename Vec::V vc, vs;
            if constexpr (ST != 0) {
                if (cLow + span > Q || sLow + span > Q) {  // a load would pass the end
                    for (int j = 0; j < W; ++j) one(k + j);
                    continue;
                }
                vc = Vec::load(s, cLow, ST);
                vs = Vec::load(s, sLow, ST);
            } else {
                vc = Vec::load_any(s, cLow, st);
                vs = Vec::load_any(s, sLow, st);
            }
            if constexpr (cdir < 0) vc = Vec::reverse(vc);
            if constexpr (sdir < 0) vs = Vec::reverse(vs);
            if constexpr (cneg) vc = Vec::neg(vc);
            if constexpr (sneg) vs = Vec::neg(vs);
            const int64_t at = (k / W) * (6 * W);
            Vec::store(c + at, vc);
            Vec::store(ms + at, vs);
        }
    }
    for (; k < kHi; ++k) one(k);
}

template <class T, int W, int ST>
void twiddle_factor(const T* s, int64_t Q, int64_t st, int64_t count, T* c, T* ms) {
    // Region boundaries: a <= Q for k <= Q/st, a <= 2Q for k <= 2Q/st.
    const int64_t k1 = std::min(count, Q / st + 1), k2 = std::min(count, 2 * Q / st + 1);
    twiddle_run<T, W, 0, ST>(s, Q, st, 0, k1, c, ms);
    twiddle_run<T, W, 1, ST>(s, Q, st, k1, k2, c, ms);
    twiddle_run<T, W, 2, ST>(s, Q, st, k2, count, c, ms);
}

// The twiddle blocks of one level: per block of W values of k, the three factors m = 1..3
// (angle index m*k*r), each as W cosines then W negated sines.
template <class T, int W>
void twiddle_level(const T* s, int64_t Q, int64_t r, int64_t count, T* p) {
    for (int m = 1; m <= 3; ++m) {
        T* c = p + (2 * m - 2) * W;
        T* ms = p + (2 * m - 1) * W;
        const int64_t st = m * r;
        if (st == 1) twiddle_factor<T, W, 1>(s, Q, st, count, c, ms);
        else if (st == 2) twiddle_factor<T, W, 2>(s, Q, st, count, c, ms);
        else if (st == 3) twiddle_factor<T, W, 3>(s, Q, st, count, c, ms);
        else twiddle_factor<T, W, 0>(s, Q, st, count, c, ms);
    }
}

template <class T>
T* build_twiddles(int order, const T* sinTable, int tableOrder, T* dst) {
    const int64_t N = int64_t(1) << order;
    if (N <= 8) return dst;
    const int64_t Q = int64_t(1) << (tableOrder - 2);
    T* p = dst;
    for (int s = (order % 2 == 0) ? 4 : 5; s <= order; s += 2) {
        const int64_t M = int64_t(1) << s;
        const int64_t r = int64_t(1) << (tableOrder - s);
        if (sizeof(T) == 4 && s >= 5) twiddle_level<T, 8>(sinTable, Q, r, M / 4, p);
        else twiddle_level<T, 4>(sinTable, Q, r, M / 4, p);
        p += 6 * (M / 4);
    }
    return align64_up(reinterpret_cast<T*>(reinterpret_cast<char*>(dst) + (sizeof(T) * 2) * N));
}

// dst[i] = theta*(j0 + dj*i) for i < n (dj = +-1), each product rounded once in double and
// then to T, as the scalar expression T(theta * j) does.
inline __m256d angle4(double theta, __m128i j) { return _mm256_mul_pd(_mm256_set1_pd(theta), _mm256_cvtepi32_pd(j)); }
template <class T>
void angles(double theta, int j0, int dj, T* dst, int n) {
    int i = 0;
    const __m128i step = _mm_set1_epi32(4 * dj);
    __m128i j = _mm_add_epi32(_mm_set1_epi32(j0), _mm_mullo_epi32(_mm_set1_epi32(dj), _mm_setr_epi32(0, 1, 2, 3)));
    for (; i + 4 <= n; i += 4, j = _mm_add_epi32(j, step)) {
        if constexpr (sizeof(T) == 4) _mm_storeu_ps(dst + i, _mm256_cvtpd_ps(angle4(theta, j)));
        else _mm256_storeu_pd(dst + i, angle4(theta, j));
    }
    for (; i < n; ++i) dst[i] = T(theta * (j0 + dj * i));
}

template <class T>
T* build_sin_table(int order, T* dst, Status (*vsin)(const T*, T*, int), Status (*vcos)(const T*, T*, int)) {
    const int Q = 1 << (order - 2), E = 1 << (order - 3);
    const double theta = 6.283185307179586 / double(int64_t(1) << order);
    angles(theta, 0, 1, dst, E + 1);
    angles(theta, Q - E - 1, -1, dst + E + 1, Q - E);
    vsin(dst, dst, E + 1);
    vcos(dst + E + 1, dst + E + 1, Q - E);
    return align64_up(dst + Q + 1);
}

template <class T, int kLevels>
Status init_complex(qrxsFFTSpec** ppSpec, int order, int flag, int hint, qrxs8u* pSpecMem, qrxs8u* pSpecBuffer,
                    int id) {
    constexpr bool dbl = sizeof(T) == 8;
    using Header = FFTSpecHeader<T, kLevels>;
    if (!ppSpec) return ErrNullPtr;
    if (order < 0 || order > kFFTMaxComplexOrder<T>) return ErrFFTOrder;
    Header* h = nullptr;
    if (const Status st = fft_start_header(pSpecMem, order, flag, hint, &h); st != Success) return st;
    qrxs8u* base = reinterpret_cast<qrxs8u*>(h);
    const int64_t N = int64_t(1) << order;
    if (order > 6) {
        const T* sine;
        int tableOrder;
        if (order <= 10) {
            if constexpr (dbl) sine = ownsFFTSin1024_64f; else sine = ownsFFTSin1024_32f;
            tableOrder = 10;
        } else {
            if (!pSpecBuffer) return ErrNullPtr;
            T* st = align64_up(reinterpret_cast<T*>(pSpecBuffer));
            if constexpr (dbl) ownsFFTSinTable_64f(order, st); else ownsFFTSinTable_32f(order, st);
            sine = st;
            tableOrder = order;
        }
        if (order > (dbl ? kFFTMidMax64 : kFFTMidMax32)) {
            if constexpr (dbl) ownsFFTInitLarge_64f(h, order, sine, tableOrder, base + sizeof(Header));
            else ownsFFTInitLarge_32f(h, order, sine, tableOrder, base + sizeof(Header));
            h->id = id;
            *ppSpec = reinterpret_cast<qrxsFFTSpec*>(base);
            return Success;
        }
        int32_t* bitRev = reinterpret_cast<int32_t*>(base + sizeof(Header));
        T* tw = reinterpret_cast<T*>(ownsFFTBitRevTable(order, bitRev));
        if constexpr (dbl) ownsFFTTwiddles_64f(order, sine, tableOrder, tw);
        else ownsFFTTwiddles_32f(order, sine, tableOrder, tw);
        h->bitRevTable = bitRev;
        h->twiddles = tw;
        h->workSize = int32_t((dbl ? 16 : 8) * N);
    }
    // The id goes in last: a block whose Init stopped early never passes for a spec.
    h->id = id;
    *ppSpec = reinterpret_cast<qrxsFFTSpec*>(base);
    return Success;
}

}  // namespace

float* ownsFFTSinTable_32f(int order, float* dst) {
    return build_sin_table<float>(order, dst, ownsVecSin_32f_High, ownsVecCos_32f_High);
}
double* ownsFFTSinTable_64f(int order, double* dst) {
    return build_sin_table<double>(order, dst, ownsVecSin_64f_High, ownsVecCos_64f_High);
}

int32_t* ownsFFTBitRevTable(int order, int32_t* dst) {
    if (order < 2) return dst;
    // dst[i] = 2 * (i reversed over order - 2 bits), built by doubling: the entries of i + h
    // (h a power of two below Q, i < h) are those of i plus the reversed bit of h, 2Q/(2h).
    const int Q = 1 << (order - 2);
    dst[0] = 0;
    for (int h = 1; h < Q; h *= 2) {
        const int32_t add = Q / h;
        int i = 0;
        if (h >= 8) {
            const __m256i v = _mm256_set1_epi32(add);
            for (; i < h; i += 8) {
                const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + h + i), _mm256_add_epi32(x, v));
            }
        }
        for (; i < h; ++i) dst[h + i] = dst[i] + add;
    }
    dst[Q] = 0;
    return align64_up(dst + Q + 1);
}

float* ownsFFTTwiddles_32f(int order, const float* sinTable, int tableOrder, float* dst) {
    return build_twiddles(order, sinTable, tableOrder, dst);
}
double* ownsFFTTwiddles_64f(int order, const double* sinTable, int tableOrder, double* dst) {
    return build_twiddles(order, sinTable, tableOrder, dst);
}

namespace {

// The sine table Init takes for `order` (the constant one up to order 10, else computed into
// `table`, 64-byte aligned as in the caller's buffer) in the rounding mode in force.
template <class T, int Order>
[[gnu::noinline]] const T* lane_sine_table(T* table) {
    if constexpr (Order <= 10) {
        (void)table;
        if constexpr (sizeof(T) == 8) return ownsFFTSin1024_64f;
        else return ownsFFTSin1024_32f;
    } else {
        if constexpr (sizeof(T) == 8) ownsFFTSinTable_64f(Order, table);
        else ownsFFTSinTable_32f(Order, table);
        return table;
    }
}

// Where the lane-ordered table puts the value at position p of Init's layout of order Order:
// double precision exchanges lanes 1 and 2 of every block of four, single precision lanes 2, 3
// and 4, 5 of every block of eight, past the 16-point level of the even orders (24 values in
// blocks of four, which the 16-point pass reads as they are). Each exchange is its own inverse.
template <class T, int Order>
constexpr int64_t lane_position(int64_t p) {
    if constexpr (sizeof(T) == 8) return (p & ~int64_t(3)) | (p % 4 == 1 ? 2 : p % 4 == 2 ? 1 : p % 4);
    if (Order % 2 == 0 && p < 24) return p;
    return (p & ~int64_t(7)) | (p % 8 == 2 || p % 8 == 3 ? p % 8 + 2 : p % 8 == 4 || p % 8 == 5 ? p % 8 - 2 : p % 8);
}

// The lane-ordered twiddle blocks of one order, built by the constructor to nearest whatever the
// caller's rounding mode (the full MXCSR, flags too, restored after): Init's sine table and
// twiddle builder, then the lanes of every block moved by lane_position (every level's blocks
// hold W values of k each, single precision past the 16-point level eight). From order 11 the
// sine table, and so Init's twiddles, depend on the rounding mode Init ran in: for each directed
// mode whose table differs, `at` holds one position of Init's layout where that mode's twiddle
// differs from this table's (each twiddle is an entry of the sine table with its sign, and the
// entries are distinct, so the twiddle whose magnitude is the first differing entry differs
// too), and a table of Init matches only if its values there are this table's.
template <class T, int Order>
struct LaneTwiddles {
    static constexpr int kTable = Order > 10 ? (1 << (Order - 2)) + 8 : 1;
    alignas(64) T v[2 << Order];
    int64_t at[3], atLane[3];  // positions in Init's layout and in this table's
    int count = 0;
    LaneTwiddles() {
        using G = FpGuard<FpRule::Exact>;
        alignas(64) T table[kTable], other[kTable];
        const int64_t Q = Order > 10 ? int64_t(1) << (Order - 2) : 0;
        int64_t n = 0;  // values of all levels
        for (int s = (Order % 2 == 0) ? 4 : 5; s <= Order; s += 2) n += 6 * ((int64_t(1) << s) / 4);
        {
            const G nearest(G::kNearestMasked);
            const T* sine = lane_sine_table<T, Order>(table);
            if constexpr (sizeof(T) == 8) ownsFFTTwiddles_64f(Order, sine, Order > 10 ? Order : 10, v);
            else ownsFFTTwiddles_32f(Order, sine, Order > 10 ? Order : 10, v);
            for (uint32_t mode : {0x2000u, 0x4000u, 0x6000u}) {  // down, up, toward zero
                if (Order <= 10) break;
                const T* alt;
                {
                    const G directed(G::kNearestMasked | mode);
                    alt = lane_sine_table<T, Order>(other);
                }
                int64_t i = 0;
                while (i <= Q && std::memcmp(alt + i, sine + i, sizeof(T)) == 0) ++i;
                if (i > Q) continue;
                for (int64_t p = 0; p < n; ++p)
                    if (std::fabs(v[p]) == sine[i]) {
                        atLane[count] = lane_position<T, Order>(p);
                        at[count++] = p;
                        break;
                    }
            }
        }
        for (int64_t p = 0; p < n; ++p)
            if (lane_position<T, Order>(p) > p) std::swap(v[p], v[lane_position<T, Order>(p)]);
    }
    // Init's twiddles `tw` are this table's (in Init's lane order).
    bool matches(const T* tw) const {
        for (int j = 0; j < count; ++j)
            if (std::memcmp(tw + at[j], v + atLane[j], sizeof(T)) != 0) return false;
        return true;
    }
};

// The tables are built when the library loads (their constructors read constant data only), so
// a run only reads them: it writes nothing outside the caller's memory and takes no lock.
const LaneTwiddles<double, 7> kLane7;
const LaneTwiddles<double, 8> kLane8;
const LaneTwiddles<double, 9> kLane9;
const LaneTwiddles<double, 10> kLane10;
const LaneTwiddles<double, 11> kLane11;
const LaneTwiddles<float, 7> kLane7f;
const LaneTwiddles<float, 8> kLane8f;
const LaneTwiddles<float, 9> kLane9f;
const LaneTwiddles<float, 10> kLane10f;
const LaneTwiddles<float, 11> kLane11f;
const LaneTwiddles<float, 12> kLane12f;

template <class T, int Order>
const T* lane_twiddles(const LaneTwiddles<T, Order>& t, const T* tw) {
    return t.matches(tw) ? t.v : nullptr;
}

}  // namespace

// Up to order 10 every Init writes the same values in either precision (from the constant sine
// table), so only order 11 has positions to check.
static_assert(decltype(kLane10)::kTable == 1);
const double* const ownsFFTLaneTwiddlesTo10_64fc[4] = {kLane7.v, kLane8.v, kLane9.v, kLane10.v};

const double* ownsFFTLaneTwiddles_64fc(int order, const double* specTwiddles) {
    static_assert(kFFTLaneTwMin == 7 && kFFTLaneTwMax == 11);
    if (unsigned(order - 7) < 4u) return ownsFFTLaneTwiddlesTo10_64fc[order - 7];
    return order == 11 ? lane_twiddles(kLane11, specTwiddles) : nullptr;
}

static_assert(decltype(kLane10f)::kTable == 1);
const float* const ownsFFTLaneTwiddlesTo10_32fc[4] = {kLane7f.v, kLane8f.v, kLane9f.v, kLane10f.v};

const float* ownsFFTLaneTwiddles_32fc(int order, const float* specTwiddles) {
    static_assert(kFFTLaneTwMax32 == 12);
    if (unsigned(order - 7) < 4u) return ownsFFTLaneTwiddlesTo10_32fc[order - 7];
    if (order == 11) return lane_twiddles(kLane11f, specTwiddles);
    return order == 12 ? lane_twiddles(kLane12f, specTwiddles) : nullptr;
}

#define QRXS_FFT_GETSIZE(name, layout, dbl)                                                        \
    Status name(int order, int flag, qrxsHintCode, int* pSpecSize, int* pSpecBufferSize,          \
                int* pBufferSize) {                                                                \
        return get_size(layout, dbl, order, flag, pSpecSize, pSpecBufferSize, pBufferSize);       \
    }
QRXS_FFT_GETSIZE(qrxsFFTGetSize_C_32fc, Layout::Complex, false)
QRXS_FFT_GETSIZE(qrxsFFTGetSize_C_32f, Layout::Complex, false)
QRXS_FFT_GETSIZE(qrxsFFTGetSize_C_64fc, Layout::Complex, true)
QRXS_FFT_GETSIZE(qrxsFFTGetSize_C_64f, Layout::Complex, true)
QRXS_FFT_GETSIZE(qrxsFFTGetSize_R_32f, Layout::Real, false)
QRXS_FFT_GETSIZE(qrxsFFTGetSize_R_64f, Layout::Real, true)
#undef QRXS_FFT_GETSIZE

Status qrxsFFTInit_C_32fc(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint, qrxs8u* pSpecMem,
                          qrxs8u* pSpecBuffer) {
    return init_complex<float, 3>(ppSpec, order, flag, hint, pSpecMem, pSpecBuffer, kFFTIdC32fc);
}
Status qrxsFFTInit_C_32f(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint, qrxs8u* pSpecMem,
                         qrxs8u* pSpecBuffer) {
    return init_complex<float, 3>(ppSpec, order, flag, hint, pSpecMem, pSpecBuffer, kFFTIdC32f);
}
Status qrxsFFTInit_C_64fc(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint, qrxs8u* pSpecMem,
                          qrxs8u* pSpecBuffer) {
    return init_complex<double, 4>(ppSpec, order, flag, hint, pSpecMem, pSpecBuffer, kFFTIdC64fc);
}
Status qrxsFFTInit_C_64f(qrxsFFTSpec** ppSpec, int order, int flag, qrxsHintCode hint, qrxs8u* pSpecMem,
                         qrxs8u* pSpecBuffer) {
    return init_complex<double, 4>(ppSpec, order, flag, hint, pSpecMem, pSpecBuffer, kFFTIdC64f);
}

}  // namespace qrxs
