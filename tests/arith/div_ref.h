// Exact references of the integer division suites: n * 2^-s / d rounded to an integer in 128-bit
// arithmetic, to nearest with ties to even, toward zero, or to nearest with ties away from zero.
#pragma once

#include <cstdint>
#include <limits>

#include "support/int128.h"

namespace div_test {

using qrxs_test::i128;

enum class Rnd { Even, Zero, Away };

// Rounds num / den (den != 0); |num| and |den| below 2^126.
inline i128 round_div(i128 num, i128 den, Rnd mode) {
    if (den < 0) num = -num, den = -den;
    i128 q = num / den, r = num % den;  // truncated
    if (r == 0 || mode == Rnd::Zero) return q;
    const bool neg = num < 0;
    const i128 ar = r < 0 ? -r : r;
    // |q| then a fraction ar / den toward the sign of num
    if (2 * ar > den || (2 * ar == den && (mode == Rnd::Away || (q & 1) != 0))) q += neg ? -1 : 1;
    return q;
}

// n * 2^-s / d for d != 0 (|n|, |d| <= 2^31), saturated to T. Scale factors beyond +-90 act
// like +-90, where every nonzero quotient is already far below one half or beyond every range.
template <class T>
T scaled_quotient(int64_t n, int64_t d, int s, Rnd mode = Rnd::Even) {
    if (s > 90) s = 90;
    if (s < -90) s = -90;
    i128 num = n, den = d;
    if (s < 0) {
        num *= i128(1) << -s;
    } else {
        den *= i128(1) << s;
    }
    return qrxs_test::saturate<T>(round_div(num, den, mode));
}

// The zero-divisor answer: the maximum, the minimum or 0 by the dividend's sign.
template <class T>
T zero_divisor(int64_t n) {
    return n > 0 ? std::numeric_limits<T>::max() : n < 0 ? std::numeric_limits<T>::min() : T(0);
}

// Whether num * 2^-s / den (|s| <= 90) lies within a relative 2^-rel of a half-integer
// (rel = 0: exactly on one).
inline bool near_tie(i128 num, i128 den, int s, int rel = 0) {
    if (s < 0) num *= i128(1) << -s;
    else den *= i128(1) << s;
    if (den < 0) num = -num, den = -den;
    const i128 r = (2 * num) % (2 * den);
    const i128 dist = (r < 0 ? -r : r) - den;
    const i128 ad = dist < 0 ? -dist : dist;
    if (rel == 0) return ad == 0;
    return ad <= ((num < 0 ? -num : num) >> (rel - 1));
}

}  // namespace div_test
