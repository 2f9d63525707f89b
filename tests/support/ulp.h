// Bit patterns and distances in units in the last place.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace qrxs_test {

inline uint32_t bits(float x) {
    uint32_t u;
    std::memcpy(&u, &x, 4);
    return u;
}
inline uint64_t bits(double x) {
    uint64_t u;
    std::memcpy(&u, &x, 8);
    return u;
}
inline float f32(uint32_t u) {
    float x;
    std::memcpy(&x, &u, 4);
    return x;
}
inline double f64(uint64_t u) {
    double x;
    std::memcpy(&x, &u, 8);
    return x;
}

// Maps a value to an integer that counts representable values in order (-0 and +0 are 0).
inline int64_t ordinal(float x) {
    int32_t i = int32_t(bits(x));
    return i < 0 ? -int64_t(i & 0x7fffffff) : int64_t(i);
}
inline int64_t ordinal(double x) {
    int64_t i = int64_t(bits(x));
    return i < 0 ? -(i & 0x7fffffffffffffffll) : i;
}

// Distance in ulps; two NaNs are 0 apart, a NaN and a number infinitely far (INT64_MAX).
template <class T>
int64_t ulp_distance(T a, T b) {
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<int64_t>::max();
    int64_t d = ordinal(a) - ordinal(b);
    return d < 0 ? -d : d;
}

}  // namespace qrxs_test
