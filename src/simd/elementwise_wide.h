// A wide main loop for narrowing kernels, beside simd::elementwise: where one register of
// results takes G blocks of the source (32-bit lanes saturated to 16 bits take two, to 8 bits
// four), the kernel gives a `wide` form over G blocks, and the main loop calls it, so that each
// register of results is formed and stored once rather than in G pieces:
//
//   struct Narrow32s16s {
//       __m128i operator()(__m256i a) const { ... }              // one block of 8
//       __m256i wide(__m256i a, __m256i b) const { ... }          // two blocks, 16 results
//   };
//   simd::elementwise_wide<2>(Narrow32s16s{}, n, simd::out(dst16), simd::in(src32));
//
// One source operand. Calls shorter than G blocks run simd::elementwise's own short path; the
// others run the wide loop, then whole blocks, and the last partial block as the whole block
// that ends at n, computed before anything is stored (Tail::Overlap), so the destination may
// be the source, as for simd::elementwise. There is no alignment peel and no streaming.
#pragma once

#include "simd/elementwise.h"

namespace qrxs::simd {

template <size_t G, Policy P = Policy{}, class K, class D, class S>
QRXS_ALWAYS_INLINE void elementwise_wide(const K& k, size_t n, Out<D> dst, S src) {
    constexpr size_t W = detail::block<D, S>;
    constexpr size_t B = G * W;
    static_assert(G == 2 || G == 4);
    static_assert(B * sizeof(D) == 32, "the wide form fills one register");
    static_assert(P.tail == Tail::Overlap);
    D* d = dst.p;
    if (n < B) {
        if (n != 0) detail::body<P, W, false>(k, n, d, src);
        return;
    }
    const size_t rem = n % W;
    decltype(k(src.template load<W>(0))) last{};
    if (rem != 0) last = k(src.from(n - W).template load<W>(0));
    size_t i = 0;
    for (; i + B <= n; i += B) {
        if constexpr (G == 2)
            store_n<D, B>(d + i, k.wide(src.template load<W>(i), src.template load<W>(i + W)));
        else
            store_n<D, B>(d + i, k.wide(src.template load<W>(i), src.template load<W>(i + W),
                                        src.template load<W>(i + 2 * W), src.template load<W>(i + 3 * W)));
    }
    for (; i + W <= n; i += W) store_n<D, W>(d + i, k(src.template load<W>(i)));
    if (rem != 0) store_n<D, W>(d + n - W, last);
}

}  // namespace qrxs::simd
