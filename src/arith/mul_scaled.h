// Integer products under the scale-factor rule, on the elementwise driver. A kernel is a
// product P (the operand registers of a block to its exact products, in whatever form the
// family keeps them) followed by a case C (those products to the results of one scale-factor
// case); a case that needs no product (the sign maps) reads the operands instead. A family
// lists its cases once as a rule:
//
//   struct Rule16s {
//       static constexpr int last_down = 30, last_up = 15;   // as in scale_case()
//       using NoScale = ...; using Half = ...;   // Half: s = 1 (void when Down serves it)
//       using Down = ...;    using Up = ...;   using SatOnly = ...;
//   };
//   if (!mul::scaled<Rule16s, Product16s>(sf, mul::None{}, n, dst, simd::in(a), simd::in(b)))
//       return qrxsZero_16s(dst, len);         // the Zero case
//
// Every case is built from an int (the scale factor, the shift, or nothing) and the product
// from one argument (the constant, or nothing), inside the loop that uses them: the exported
// form carries only scalars across its calls. The unscaled case runs inline, the others out
// of line.
#pragma once

#include <type_traits>

#include "arith/scale_factor.h"
#include "simd/elementwise.h"

namespace qrxs::mul {

// A case whose from_operands(v...) gives the results without the product.
template <class C, class... V>
concept from_operands = requires(const C& c, V... v) { c.from_operands(v...); };

template <class P, class C>
struct Kernel {
    P p;
    C c;
    template <class... V>
    QRXS_ALWAYS_INLINE auto operator()(V... v) const {
        if constexpr (from_operands<C, V...>) return c.from_operands(v...);
        else return c(p(v...));
    }
};

// No product argument, or no case argument.
struct None {};

template <class X, class A>
QRXS_ALWAYS_INLINE X make(A a) {
    if constexpr (std::is_constructible_v<X, A>) return X(a);
    else return X{};
}

template <class C, class P, simd::Policy Pol = simd::Policy{}, class PA, class D, class... S>
QRXS_ALWAYS_INLINE void run(PA pa, int arg, size_t n, D* d, S... s) {
    simd::elementwise<Pol>(Kernel<P, C>{make<P>(pa), make<C>(arg)}, n, simd::out(d), s...);
}

template <class C, class P, simd::Policy Pol = simd::Policy{}, class PA, class D, class... S>
__attribute__((noinline)) void run_out_of_line(PA pa, int arg, size_t n, D* d, S... s) {
    run<C, P, Pol>(pa, arg, n, d, s...);
}

// Runs the case of sf from rule R; false for the Zero case, which writes nothing.
template <class R, class P, simd::Policy Pol = simd::Policy{}, class PA, class D, class... S>
QRXS_ALWAYS_INLINE bool scaled(int sf, PA pa, size_t n, D* d, S... s) {
    switch (scale_case(sf, R::last_down, R::last_up)) {
        case ScaleCase::NoScale: run<typename R::NoScale, P, Pol>(pa, 0, n, d, s...); break;
        case ScaleCase::Down:
            if constexpr (!std::is_void_v<typename R::Half>) {
                if (sf == 1) {
                    run_out_of_line<typename R::Half, P, Pol>(pa, 1, n, d, s...);
                    break;
                }
            }
            run_out_of_line<typename R::Down, P, Pol>(pa, sf, n, d, s...);
            break;
        case ScaleCase::Zero: return false;
        case ScaleCase::Up: run_out_of_line<typename R::Up, P, Pol>(pa, -sf, n, d, s...); break;
        case ScaleCase::SatOnly: run_out_of_line<typename R::SatOnly, P, Pol>(pa, 0, n, d, s...); break;
    }
    return true;
}

// ---- lane steps shared by the families ---------------------------------------------------

// sat16(q * 2^n) for 16-bit q; hi = 32767 >> n, lo = -32768 >> n.
QRXS_ALWAYS_INLINE __m256i shl_sat16(__m256i q, __m128i n, __m256i hi, __m256i lo) {
    __m256i r = _mm256_sll_epi16(q, n);
    r = _mm256_blendv_epi8(r, _mm256_set1_epi16(32767), _mm256_cmpgt_epi16(q, hi));
    return _mm256_blendv_epi8(r, _mm256_set1_epi16(-32768), _mm256_cmpgt_epi16(lo, q));
}

// 0 stays 0, a positive value becomes 32767, a negative one -32768.
QRXS_ALWAYS_INLINE __m256i sign_sat16(__m256i q) {
    return _mm256_add_epi16(_mm256_sign_epi16(_mm256_set1_epi16(32767), q), _mm256_srai_epi16(q, 15));
}

// 64-bit lanes holding exact signed products, clamped to the 32s range.
QRXS_ALWAYS_INLINE __m256i sat32_64(__m256i x) {
    const __m256i hi = _mm256_set1_epi64x(INT32_MAX);
    const __m256i lo = _mm256_set1_epi64x(INT32_MIN);
    x = _mm256_blendv_epi8(x, hi, _mm256_cmpgt_epi64(x, hi));
    return _mm256_blendv_epi8(x, lo, _mm256_cmpgt_epi64(lo, x));
}

// 0 stays 0, a positive 64-bit value becomes INT32_MAX, a negative one INT32_MIN (low halves).
QRXS_ALWAYS_INLINE __m256i sign_sat32_64(__m256i p) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i pos = _mm256_and_si256(_mm256_cmpgt_epi64(p, zero), _mm256_set1_epi64x(INT32_MAX));
    const __m256i neg = _mm256_and_si256(_mm256_cmpgt_epi64(zero, p), _mm256_set1_epi64x(INT32_MIN));
    return _mm256_or_si256(pos, neg);
}

// The low halves of even (elements 0, 2, ...) and odd 64-bit lanes interleaved back.
QRXS_ALWAYS_INLINE __m256i merge_low32(__m256i even, __m256i odd) {
    return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

}  // namespace qrxs::mul
