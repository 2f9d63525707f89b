// The frame every vector-math body follows: argument checks, the floating-point environment,
// the element loop with its blocks, masked chunks or single-element tail, the per-lane step for
// the lanes the fast formula cannot serve, the hook call per warned element, and the status.
//
// A body is a thin function that hands its arguments and a kernel to run_body():
//
//   struct CosKernel {
//       using T = double;
//       static constexpr int sources = 1, destinations = 1;
//       static constexpr Loop loop = Loop::Blocked;
//       static constexpr int block = 8;            // elements per main step, a multiple of lanes
//       static constexpr double fill = 0.75;       // unused lanes; must not pass range()
//       void compute(const V (&x)[1], V (&y)[1]) const;   // the fast formula, one vector
//       unsigned range(const V (&x)[1]) const;            // lanes it cannot serve, bit per lane
//       // optional: recompute the lanes of `range` in y; return the lanes that still need
//       // the per-lane step (without it, every lane of `range` takes that step)
//       unsigned slow(const V (&x)[1], V (&y)[1], unsigned range) const;
//       // the per-lane step: pointers to the lane's inputs then its results; 0 or a warning
//       Status lane(const double* x, double* y) const;
//       // optional: static constexpr HookFn hook = ...;  (ownsVecMathErrorHook otherwise)
//   };
//   Status ownsVecCosKernel_64f_Std(const double* s, double* d, int n) {
//       return vecmath::run_body(CosKernel{}, n, {{s}, {d}});
//   }
//
// Interleaved pairs: a kernel with `static constexpr bool pairs = true` reads one source of
// len (re, im) pairs. It declares sources = 2 and is run with that source twice; compute() gets
// the two raw halves of each vector's pairs (lanes 0..L/2-1 in the first, the rest in the
// second) and lane() the address of one pair: Status lane(const T* pair, T* y).
//
// Loop shapes. Blocked: blocks of `block` elements from element 0 with full-width loads and
// stores, then each remaining element alone as a one-lane chunk. Peeled: a head up to the next
// 32-byte boundary of the first source, blocks, then a tail, head and tail in chunks of up to
// one vector whose unused lanes hold `fill` and are neither read nor stored. Either way each
// element gets the same arithmetic, so the result does not depend on where it falls, and every
// chunk or block loads its inputs before it stores, so a destination may equal a source.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "elementary/vecmath.h"
#include "frame/common.h"
#include "frame/fpenv.h"

namespace qrxs::vecmath {

enum class Loop { Peeled, Blocked };

using HookFn = void (*)(Status, int, const void*, const void*, void*, void*, const std::uint32_t*);

// The hook cell of one body: never read or written, only its address is passed to the hook.
template <class K>
inline constexpr std::uint32_t hook_cell = 0;

template <class T>
struct Simd;

template <>
struct Simd<float> {
    using V = __m256;
    static constexpr int lanes = 8;
    static __m256i first(int c) {
        return _mm256_cmpgt_epi32(_mm256_set1_epi32(c), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    }
    static V load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, V v) { _mm256_storeu_ps(p, v); }
    static V load_first(const float* p, int c, float fill) {
        const __m256i m = first(c);
        return _mm256_blendv_ps(_mm256_set1_ps(fill), _mm256_maskload_ps(p, m), _mm256_castsi256_ps(m));
    }
    static void store_first(float* p, V v, int c) { _mm256_maskstore_ps(p, first(c), v); }
};

template <>
struct Simd<double> {
    using V = __m256d;
    static constexpr int lanes = 4;
    static __m256i first(int c) {
        return _mm256_cmpgt_epi64(_mm256_set1_epi64x(c), _mm256_setr_epi64x(0, 1, 2, 3));
    }
    static V load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V load_first(const double* p, int c, double fill) {
        const __m256i m = first(c);
        return _mm256_blendv_pd(_mm256_set1_pd(fill), _mm256_maskload_pd(p, m), _mm256_castsi256_pd(m));
    }
    static void store_first(double* p, V v, int c) { _mm256_maskstore_pd(p, first(c), v); }
};

// Sources and destinations of one call, in argument order.
template <class T, int NS, int ND>
struct Operands {
    const T* src[NS];
    T* dst[ND];
};

// The floating-point environment of a body call. On entry every SSE exception is masked;
// rounding, flush-to-zero and denormals-are-zero stay the caller's. On exit the x87 exception
// flags are cleared; a caller that had an exception unmasked gets its MXCSR back bit for bit,
// a caller that had all masked loses the flags other than inexact.
class BodyFpEnv {
public:
    static constexpr uint32_t kMasks = 0x1F80;
    static constexpr uint32_t kFlagsButInexact = 0x1F;

    BodyFpEnv() : saved_(ownsSetMxcsr(kMasks, kMasks)) {}

    void leave() const {
        __asm__ volatile("fnclex" ::: "memory");
        if ((saved_ & kMasks) != kMasks)
            ownsRestoreMxcsr(saved_);
        else
            ownsSetMxcsr(0, kFlagsButInexact);
    }

private:
    uint32_t saved_;
};

// A lane step that many bodies share: an infinite input gives NaN (input times +0) and
// WarnDomain, a NaN input gives itself made quiet, a finite input keeps the vector result.
template <class T>
inline Status domain_fix(const T* x, T* y) {
    const T v = *x;
    if (std::isinf(v)) {
        *y = v * T(0);
        return WarnDomain;
    }
    if (std::isnan(v)) *y = v * v;
    return Success;
}

namespace detail {

template <class K>
concept Pairs = requires { K::pairs; } && K::pairs;

template <class K>
concept HasSlowPath = requires(const K& k, const typename Simd<typename K::T>::V (&x)[K::sources],
                               typename Simd<typename K::T>::V (&y)[K::destinations]) {
    { k.slow(x, y, 0u) };
};

template <class K>
inline void call_hook(Status code, int index, const void* s1, const void* s2, void* d1, void* d2) {
    if constexpr (requires { K::hook; })
        K::hook(code, index, s1, s2, d1, d2, &hook_cell<K>);
    else
        ownsVecMathErrorHook(code, index, s1, s2, d1, d2, &hook_cell<K>);
}

// The per-lane step for the lanes of `special` (bit v*lanes + lane) of a group at element i0.
template <class K, int NV>
[[gnu::noinline]] void lane_steps(const K& k, const Operands<typename K::T, K::sources, K::destinations>& op,
                                  int i0, typename Simd<typename K::T>::V (&x)[NV][K::sources],
                                  typename Simd<typename K::T>::V (&y)[NV][K::destinations],
                                  uint32_t special, Status& status) {
    using T = typename K::T;
    using S = Simd<T>;
    constexpr int L = S::lanes, NS = K::sources, ND = K::destinations;
    alignas(32) T in[NS][NV * L];
    alignas(32) T out[ND][NV * L];
    for (int v = 0; v < NV; ++v) {
        for (int s = 0; s < NS; ++s) S::store(&in[s][v * L], x[v][s]);
        for (int d = 0; d < ND; ++d) S::store(&out[d][v * L], y[v][d]);
    }
    for (; special != 0; special &= special - 1) {
        const int j = __builtin_ctz(special);
        Status code;
        if constexpr (Pairs<K>) {
            const int v = j / L, lane = j % L;
            code = k.lane(&in[lane < L / 2 ? 0 : 1][v * L + 2 * (lane % (L / 2))], &out[0][j]);
        } else if constexpr (NS == 1 && ND == 1)
            code = k.lane(&in[0][j], &out[0][j]);
        else if constexpr (NS == 2 && ND == 1)
            code = k.lane(&in[0][j], &in[1][j], &out[0][j]);
        else
            code = k.lane(&in[0][j], &out[0][j], &out[1][j]);
        if (code != Success) {
            const int i = i0 + j;
            for (int d = 0; d < ND; ++d) op.dst[d][i] = out[d][j];
            call_hook<K>(code, i, op.src[0], op.src[NS - 1], op.dst[0], op.dst[ND - 1]);
            for (int d = 0; d < ND; ++d) out[d][j] = op.dst[d][i];
            status = code;
        }
    }
    for (int v = 0; v < NV; ++v)
        for (int d = 0; d < ND; ++d) y[v][d] = S::load(&out[d][v * L]);
}

// One group: NV full vectors at i0, or (Partial) one vector whose first `active` lanes are used.
template <class K, int NV, bool Partial>
inline void run_group(const K& k, const Operands<typename K::T, K::sources, K::destinations>& op,
                      int i0, int active, Status& status) {
    using T = typename K::T;
    using S = Simd<T>;
    using V = typename S::V;
    constexpr int L = S::lanes, NS = K::sources, ND = K::destinations;
    static_assert(!Partial || NV == 1);
    static_assert(NV * L <= 32);
    V x[NV][NS];
    V y[NV][ND];
#pragma GCC unroll 4
    for (int v = 0; v < NV; ++v)
        for (int s = 0; s < NS; ++s) {
            if constexpr (Pairs<K>) {
                // Half s of the pairs of this vector: values 2 (i0 + v L) + s L onward.
                const T* p = op.src[0] + 2 * (i0 + v * L) + s * L;
                const int n = 2 * active - s * L;
                x[v][s] = Partial ? S::load_first(p, n < 0 ? 0 : n > L ? L : n, K::fill) : S::load(p);
            } else {
                x[v][s] = Partial ? S::load_first(op.src[s] + i0, active, K::fill)
                                  : S::load(op.src[s] + i0 + v * L);
            }
        }
    uint32_t range = 0;
#pragma GCC unroll 4
    for (int v = 0; v < NV; ++v) {
        k.compute(x[v], y[v]);
        range |= uint32_t(k.range(x[v])) << (v * L);
    }
    const uint32_t in_use = Partial ? (1u << active) - 1 : ~0u;
    range &= in_use;
    if (range != 0) [[unlikely]] {
        uint32_t special = range;
        if constexpr (HasSlowPath<K>) {
            special = 0;
            for (int v = 0; v < NV; ++v) {
                const unsigned r = (range >> (v * L)) & ((1u << L) - 1);
                if (r != 0) special |= uint32_t(k.slow(x[v], y[v], r)) << (v * L);
            }
            special &= range;
        }
        if (special != 0) lane_steps<K, NV>(k, op, i0, x, y, special, status);
    }
#pragma GCC unroll 4
    for (int v = 0; v < NV; ++v)
        for (int d = 0; d < ND; ++d) {
            if (Partial)
                S::store_first(op.dst[d] + i0, y[v][d], active);
            else
                S::store(op.dst[d] + i0 + v * L, y[v][d]);
        }
}

template <class K>
Status run_loop(const K& k, const Operands<typename K::T, K::sources, K::destinations>& op, int len) {
    using T = typename K::T;
    constexpr int L = Simd<T>::lanes;
    constexpr int B = K::block;
    static_assert(B % L == 0 && B / L >= 1 && B / L <= 4);
    Status status = Success;
    int i = 0;
    if constexpr (K::loop == Loop::Peeled) {
        const int head = int(bytes_to_alignment(op.src[0], 32) / sizeof(T));
        for (const int end = len < head ? len : head; i < end;) {
            const int c = end - i < L ? end - i : L;
            run_group<K, 1, true>(k, op, i, c, status);
            i += c;
        }
        for (const int end = i + (len - i) / B * B; i < end; i += B) run_group<K, B / L, false>(k, op, i, B, status);
        while (i < len) {
            const int c = len - i < L ? len - i : L;
            run_group<K, 1, true>(k, op, i, c, status);
            i += c;
        }
    } else {
        for (const int end = len / B * B; i < end; i += B) run_group<K, B / L, false>(k, op, i, B, status);
        for (; i < len; ++i) run_group<K, 1, true>(k, op, i, 1, status);
    }
    return status;
}

}  // namespace detail

// Runs one body call: checks (len first, then every pointer), environment, loop, status.
template <class K>
Status run_body(const K& k, int len, const Operands<typename K::T, K::sources, K::destinations>& op) {
    if (len <= 0) return ErrSize;
    for (const auto* p : op.src)
        if (p == nullptr) return ErrNullPtr;
    for (const auto* p : op.dst)
        if (p == nullptr) return ErrNullPtr;
    const BodyFpEnv env;
    const Status status = detail::run_loop(k, op, len);
    env.leave();
    return status;
}

}  // namespace qrxs::vecmath
