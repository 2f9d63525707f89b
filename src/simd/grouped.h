// The grouped walk: for kernels whose result depends on which elements are computed together
// (a shared estimate, a shared division, a group that falls back as a whole), the groups are
// fixed by the destination address and the length rather than by the elementwise driver's
// peel and tail. The kernel is a functor with one member template
//
//   template <size_t m> void group(size_t i);      // elements [i, i + m) as one group
//
// and the walk calls it, in order, for
//   1. the head (given, or from the destination's address as the elementwise peel): for each
//      bit k of `head` from the lowest (2^k < B), one group of 2^k
//      elements (a head group that no longer fits the remaining length is left to the tail);
//   2. whole groups of B elements;
//   3. the rest: groups of B/2, B/4, ..., 1 while they fit (Tail::Halving), or single
//      elements (Tail::Single).
// The kernel owns its loads and stores, so it chooses how a partial group fills free lanes.
// A kernel that computes its head differently from its rest also has
//
//   template <size_t m> void head(size_t i);       // elements [i, i + m) of the head
//
// and the walk calls that for the groups of step 1.
#pragma once

#include <cstddef>

#include "simd/peel.h"

#ifndef QRXS_ALWAYS_INLINE
#define QRXS_ALWAYS_INLINE inline __attribute__((always_inline))
#endif

namespace qrxs::simd {

enum class GroupTail { Halving, Single };

namespace detail {

template <size_t m, GroupTail tail, class F>
QRXS_ALWAYS_INLINE void group_rest(size_t& i, size_t n, F& f) {
    if constexpr (m >= 1) {
        if constexpr (tail == GroupTail::Single) {
            for (; i < n; ++i) f.template group<1>(i);
        } else {
            if (n - i >= m) {
                f.template group<m>(i);
                i += m;
            }
            group_rest<m / 2, tail>(i, n, f);
        }
    }
}

template <size_t k, size_t B, class F>
QRXS_ALWAYS_INLINE void group_head(size_t& i, size_t n, unsigned head, F& f) {
    if constexpr ((size_t(1) << k) < B) {
        constexpr size_t m = size_t(1) << k;
        if ((head >> k) & 1u) {
            if (n - i < m) return;
            if constexpr (requires { f.template head<m>(i); }) f.template head<m>(i);
            else f.template group<m>(i);
            i += m;
        }
        group_head<k + 1, B>(i, n, head, f);
    }
}

}  // namespace detail

template <size_t B, GroupTail tail = GroupTail::Halving, class F>
QRXS_ALWAYS_INLINE void grouped_walk(size_t n, unsigned head, F& f) {
    static_assert(B >= 1 && (B & (B - 1)) == 0);
    size_t i = 0;
    detail::group_head<0, B>(i, n, head, f);
    for (; n - i >= B; i += B) f.template group<B>(i);
    detail::group_rest<B / 2, tail>(i, n, f);
}

// The head taken from the destination as the elementwise driver's peel takes it: the
// elements before dst's next `bytes`-byte boundary (at most n; none when dst is not a
// multiple of its element size).
template <size_t B, GroupTail tail = GroupTail::Halving, class T, class F>
QRXS_ALWAYS_INLINE void grouped_walk(size_t n, const T* dst, size_t bytes, F& f) {
    grouped_walk<B, tail>(n, unsigned(peel_count(dst, n, bytes)), f);
}

}  // namespace qrxs::simd
