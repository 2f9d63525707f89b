// Window functions: the pieces that every window family shares.
//
// A window of length N has weights w(k) for the distance k = min(n, N-1-n) from the nearer
// end. Each family forms the weights of a run of distances [k0, k0 + c) into a small buffer on
// the stack (one value per distance, or one per part for complex data), then apply_ends()
// multiplies the front run dst[k0 .. k0+c) and the mirrored back run with them through the
// elementwise driver, the back run reading the buffer backwards. The weights are formed once
// and serve both ends; the elements nearest the middle that a family handles one at a time
// are done by its own scalar code.
//
// Element counts here are counts of scalars: a complex vector of N elements is 2N scalars,
// and its weight buffer holds each weight twice, so that reading it backwards still pairs
// the two parts of one element with the same weight.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "elementary/scalar_math.h"
#include "frame/common.h"
#include "simd/elementwise.h"
#include "simd/reversed.h"

namespace qrxs::win {

// Distances whose weights one buffer holds; a multiple of 8 so that every family's lane group
// (2, 4 or 8 distances) fits a whole number of times.
inline constexpr size_t kChunk = 512;

inline constexpr double kTwoPi = 6.283185307179586;    // 2*pi rounded to double
inline constexpr double kFourPi = 12.566370614359172;  // 4*pi
inline constexpr double kEightPi = 25.132741228718345; // 8*pi
inline constexpr double kPi = 3.141592653589793;

// ---- kernels of the apply step: element times weight --------------------------------------

struct MulF32 {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 w) const { return _mm256_mul_ps(x, w); }
};
struct MulF64 {
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d w) const { return _mm256_mul_pd(x, w); }
};
// A single-precision element times a double weight, the product rounded once to single.
struct MulF32ByF64 {
    QRXS_ALWAYS_INLINE __m128 operator()(__m128 x, __m256d w) const {
        return _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(x), w));
    }
};

// A 16-bit element times a single-precision weight; the product is converted to an integer in
// the current rounding mode and saturated. With clamp the product is first clamped to
// [-32768, 32767] (a NaN product becoming 32767); without it an out-of-range or NaN product
// converts to the integer indefinite value and saturates to -32768.
template <bool clamp>
struct Mul16ByF32 {
    QRXS_ALWAYS_INLINE __m128i operator()(__m128i x, __m256 w) const {
        __m256 p = _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(x)), w);
        if constexpr (clamp) {
            p = _mm256_max_ps(_mm256_min_ps(p, _mm256_set1_ps(32767.0f)), _mm256_set1_ps(-32768.0f));
        }
        const __m256i q = _mm256_cvtps_epi32(p);
        return _mm_packs_epi32(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
    }
    QRXS_ALWAYS_INLINE int16_t lane(int16_t x, float w) const {
        float p = float(x) * w;
        if constexpr (clamp) {
            p = _mm_cvtss_f32(_mm_max_ss(_mm_min_ss(_mm_set_ss(p), _mm_set_ss(32767.0f)), _mm_set_ss(-32768.0f)));
        }
        const int32_t q = _mm_cvtss_si32(_mm_set_ss(p));
        return int16_t(q < -32768 ? -32768 : q > 32767 ? 32767 : q);
    }
};

// A double product rounded once to an integer in the current rounding mode and saturated
// (a NaN gives -32768, as the vector conversion does).
QRXS_ALWAYS_INLINE int16_t round_sat16(double p) {
    const double c = _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(32767.0), _mm_set_sd(p)));  // NaN stays
    const int32_t q = _mm_cvtsd_si32(_mm_set_sd(c));
    return int16_t(q < -32768 ? -32768 : q);
}

// A double product rounded to single, clamped to [-32768, 32767] (NaN to 32767), converted in
// the current rounding mode.
QRXS_ALWAYS_INLINE int16_t round_clamp16(double p) {
    return Mul16ByF32<true>{}.lane(1, float(p));
}

template <class S, class WT>
struct KernelOf;
template <>
struct KernelOf<float, float> {
    using type = MulF32;
};
template <>
struct KernelOf<double, double> {
    using type = MulF64;
};
template <>
struct KernelOf<float, double> {
    using type = MulF32ByF64;
};

// dst[k0 + i] = src[k0 + i] * w[i] and dst[total - 1 - k0 - i] = src[total - 1 - k0 - i] * w[i]
// for i < c, in scalars. S is the scalar type of the data, WT that of the weights; 16-bit
// data take the kernel given by clamp (see Mul16ByF32).
template <class S, class WT, bool clamp = false>
inline void apply_ends(const S* src, S* dst, size_t total, size_t k0, size_t c, const WT* w) {
    if (c == 0) return;
    const size_t b = total - k0 - c;
    if constexpr (std::is_same_v<S, int16_t>) {
        static_assert(std::is_same_v<WT, float>);
        constexpr simd::Policy P{.tail = simd::Tail::Lane};
        const Mul16ByF32<clamp> k{};
        simd::elementwise<P>(k, c, simd::out(dst + k0), simd::in(src + k0), simd::in(w));
        simd::elementwise<P>(k, c, simd::out(dst + b), simd::in(src + b), simd::in_reversed(w, c));
    } else {
        const typename KernelOf<S, WT>::type k{};
        simd::elementwise(k, c, simd::out(dst + k0), simd::in(src + k0), simd::in(w));
        simd::elementwise(k, c, simd::out(dst + b), simd::in(src + b), simd::in_reversed(w, c));
    }
}

// A weight buffer for one run: kChunk distances, each once (P = 1) or twice (P = 2, complex).
template <class WT, int P>
struct Weights {
    alignas(32) WT v[kChunk * P];
    // Stores the weight of the i-th distance of the run.
    QRXS_ALWAYS_INLINE void put(size_t i, WT w) {
        v[P * i] = w;
        if constexpr (P == 2) v[P * i + 1] = w;
    }
};

// Scalars of element type T: 1 for real, 2 for complex.
template <class T>
inline constexpr int parts = 1;
template <>
inline constexpr int parts<qrxs16sc> = 2;
template <>
inline constexpr int parts<qrxs32fc> = 2;
template <>
inline constexpr int parts<qrxs64fc> = 2;

template <class T>
struct scalar_of {
    using type = T;
};
template <>
struct scalar_of<qrxs16sc> {
    using type = int16_t;
};
template <>
struct scalar_of<qrxs32fc> {
    using type = float;
};
template <>
struct scalar_of<qrxs64fc> {
    using type = double;
};
template <class T>
using scalar_t = typename scalar_of<T>::type;

// The data of a window call as scalars: src, dst and the element count N.
template <class T>
struct Span {
    using S = scalar_t<T>;
    static constexpr int P = parts<T>;
    const S* src;
    S* dst;
    size_t n;  // elements

    Span(const T* s, T* d, int len)
        : src(reinterpret_cast<const S*>(s)), dst(reinterpret_cast<S*>(d)), n(size_t(len)) {}

    size_t scalars() const { return n * P; }
    // Scalar j of the element at distance k from the front, and of its mirror at the back.
    const S& front_src(size_t k, int j) const { return src[k * P + j]; }
    const S& back_src(size_t k, int j) const { return src[(n - 1 - k) * P + j]; }
    S& front_dst(size_t k, int j) const { return dst[k * P + j]; }
    S& back_dst(size_t k, int j) const { return dst[(n - 1 - k) * P + j]; }

    // Applies a run of weights (P values per distance) to both ends.
    template <bool clamp = false, class WT>
    void apply(size_t k0, size_t c, const WT* w) const {
        apply_ends<S, WT, clamp>(src, dst, scalars(), k0 * P, c * P, w);
    }
    // Writes +0 (integer 0) to every part of the element at distance k at both ends.
    void zero_ends(size_t k) const {
        for (int j = 0; j < P; ++j) front_dst(k, j) = S(0), back_dst(k, j) = S(0);
    }
    // Copies the middle element of an odd length (nothing when dst is src).
    void copy_middle() const {
        if ((n & 1) && dst != src) {
            const size_t m = n / 2;
            for (int j = 0; j < P; ++j) dst[m * P + j] = src[m * P + j];
        }
    }
    // Multiplies both parts of the elements at distance k by a double weight; f turns each
    // double product into the stored value.
    template <class F>
    void scale_pair(size_t k, double w, F f) const {
        for (int j = 0; j < P; ++j) {
            const S a = front_src(k, j), b = back_src(k, j);
            front_dst(k, j) = f(double(a) * w);
            back_dst(k, j) = f(double(b) * w);
        }
    }
};


// The cosine recurrence of the 16-bit forms of the cosine windows. h(k) = amp*cos(k*theta)
// runs in lanes of single precision, d distances per lane vector (d = 4 for 16s, 2 for
// 16sc): V0 holds h(k .. k+d), V1 the next d values, and a group steps by
// V1' = c*V1 - V0 with c = 2cos(d*theta) rounded to single. Every `restart` elements per end
// the lanes are formed again from two directly computed cosines and the double three-term
// recurrence, which bounds the drift of the single-precision steps.
//
// The elements of whole groups take weight(h) (single precision) through the vector apply;
// the up to d-1 elements per end nearest the middle take tail(h) (double) from the remaining
// lanes of V0, each double product turned into an integer by `store`.
struct CosLanes16 {
    double amp;      // amplitude of h
    double h_m1;     // h(-1) = amp*cos(theta), formed by the caller
    double h_0;      // h(0)
    double two_cos;  // 2cos(theta), the step of the double recurrence
    double c_stride; // 2cos(d*theta)
    double theta;    // the angle, for the restarts
    size_t restart;  // elements per end between restarts
};

template <bool clamp, class T, class WeightF, class TailF, class StoreF>
void cos_lanes_16(Span<T> sp, const CosLanes16& r, WeightF weight, TailF tail, StoreF store) {
    constexpr int P = Span<T>::P;
    constexpr int d = P == 1 ? 4 : 2;
    const size_t m = sp.n / 2;
    float v[2 * d];  // V0 then V1
    // h(k .. k + 2d) from h(k-1) and h(k) by the double recurrence, rounded to single.
    const auto fill = [&](double hm1, double h0) {
        double a = hm1, b = h0;
        v[0] = float(b);
        for (int j = 1; j < 2 * d; ++j) {
            const double c = r.two_cos * b - a;
            a = b, b = c;
            v[j] = float(c);
        }
    };
    fill(r.h_m1, r.h_0);
    const float c = float(r.c_stride);
    Weights<float, P> w;
    const size_t whole = m / d * d;
    size_t since = 0;
    for (size_t k0 = 0; k0 < whole; k0 += kChunk) {
        const size_t n = std::min(kChunk, whole - k0);
        for (size_t i = 0; i < n; i += d) {
            const size_t k = k0 + i;
            if (since == r.restart) {
                // 16s restarts from h(k-1) and h(k); 16sc from h(k) and h(k+1).
                const double k1 = double(P == 1 ? k - 1 : k);
                const double a = r.amp * ownsScalarCos_64f(k1 * r.theta);
                const double b = r.amp * ownsScalarCos_64f((k1 + 1.0) * r.theta);
                if constexpr (P == 1) {
                    fill(a, b);
                } else {
                    // h(k) and h(k+1) are the direct values; the recurrence gives the rest.
                    const double h2 = r.two_cos * b - a;
                    v[0] = float(a), v[1] = float(b);
                    v[2] = float(h2), v[3] = float(r.two_cos * h2 - b);
                }
                since = 0;
            }
            for (int j = 0; j < d; ++j) w.put(i + j, weight(v[j]));
            for (int j = 0; j < d; ++j) {
                const float next = c * v[d + j] - v[j];
                v[j] = v[d + j];
                v[d + j] = next;
            }
            since += d;
        }
        sp.template apply<clamp>(k0, n, w.v);
    }
    for (size_t k = whole; k < m; ++k) sp.scale_pair(k, tail(v[k - whole]), store);
    sp.copy_middle();
}

}  // namespace qrxs::win
