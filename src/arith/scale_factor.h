// The scale-factor rule of the integer functions (_Sfs, _ISfs): an exact integer result x is
// multiplied by 2^-scaleFactor, rounded to nearest with ties to even, and saturated to the
// result type. Every scale factor is valid. This header holds the scalar rule and the case split
// that lets a function pick a cheaper path per scale factor; the rounding shift itself, scalar
// and in lanes, and saturate_cast live in simd/round.h.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "simd/round.h"

namespace qrxs {


// The whole rule for one exact value x with |x| < 2^125 and any scale factor: T is the
// result type (any integer type of at most 64 bits).
template <class T>
constexpr T apply_scale_factor(int128 x, int32_t scaleFactor) {
    if (scaleFactor == 0) return saturate_cast<T>(x);
    if (scaleFactor > 0) {
        // |x| < 2^125 <= 2^(s-1) rounds to 0 (|x| / 2^s < 1/2) from s = 126 on.
        if (scaleFactor >= 126) return T(0);
        return saturate_cast<T>(round_shift<int128>(x, scaleFactor));
    }
    if (x == 0) return T(0);
    const int64_t n = -int64_t(scaleFactor);  // 1 .. 2^31
    constexpr int128 hi = int128(std::numeric_limits<T>::max());
    constexpr int128 lo = int128(std::numeric_limits<T>::min());
    if (n >= 64) return x > 0 ? T(hi) : T(lo);  // every nonzero x leaves a 64-bit type
    if (x > 0) return x > (hi >> n) ? T(hi) : T(x << n);
    // x < 0: x * 2^n >= lo exactly when x >= ceil(lo / 2^n) = -((-lo) >> n).
    return x < -((-lo) >> n) ? T(lo) : T(x * (int128(1) << n));
}

// How a function serves a scale factor. With the bounds of a function's exact results:
//   NoScale   s = 0:              saturate x;
//   Down      1 <= s <= lastDown: round, then saturate (lastDown is the largest s at which
//                                 some exact value still gives a nonzero result);
//   Zero      s > lastDown:       every result is 0;
//   Up        -lastUp <= s <= -1: x * 2^-s saturated (lastUp is the largest shift at which
//                                 some nonzero x still gives an unsaturated result);
//   SatOnly   s < -lastUp:        0 for x = 0, else the type's maximum or minimum by sign.
enum class ScaleCase { NoScale, Down, Zero, Up, SatOnly };

constexpr ScaleCase scale_case(int32_t scaleFactor, int lastDown, int lastUp) {
    if (scaleFactor == 0) return ScaleCase::NoScale;
    if (scaleFactor > 0) return scaleFactor <= lastDown ? ScaleCase::Down : ScaleCase::Zero;
    return scaleFactor >= -lastUp ? ScaleCase::Up : ScaleCase::SatOnly;
}

}  // namespace qrxs
