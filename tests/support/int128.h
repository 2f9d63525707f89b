// Exact integer references: 128-bit arithmetic, saturation and the scale-factor rule.
#pragma once

#include <cstdint>
#include <limits>

namespace qrxs_test {

using i128 = __int128;
using u128 = unsigned __int128;

template <class T>
T saturate(i128 v) {
    constexpr i128 lo = std::numeric_limits<T>::min();
    constexpr i128 hi = std::numeric_limits<T>::max();
    return T(v < lo ? lo : v > hi ? hi : v);
}

// v * 2^-sf rounded to nearest with ties to even; a negative sf multiplies, saturating to
// +-2^120 so that the result still saturates any type of 64 bits or fewer correctly.
inline i128 scale_round_even(i128 v, int sf) {
    constexpr i128 big = i128(1) << 120;
    if (v == 0) return 0;
    if (sf <= 0) {
        if (sf <= -120) return v < 0 ? -big : big;  // also keeps -sf from overflowing
        int s = -sf;
        i128 a = v < 0 ? -v : v;
        if (a > (big >> s)) return v < 0 ? -big : big;
        return v * (i128(1) << s);
    }
    if (sf >= 127) return 0;  // |v| < 2^126 here, so |v| * 2^-sf < 1/2
    i128 q = v >> sf;                          // floor
    i128 r = v - q * (i128(1) << sf);          // 0 <= r < 2^sf
    i128 half = i128(1) << (sf - 1);
    if (r > half || (r == half && (q & 1))) ++q;
    return q;
}

// The integer result of the scale-factor rule: exact value scaled, rounded, saturated to T.
template <class T>
T scale_ref(i128 exact, int sf) {
    return saturate<T>(scale_round_even(exact, sf));
}

}  // namespace qrxs_test
