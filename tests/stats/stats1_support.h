// Helpers of the extrema, sum and deviation suites: a vector copied right before a no-access
// page at a chosen byte offset, value generators, and bit comparison.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/guarded.h"

namespace stats1_test {

// The values of v placed so that the page guard follows the last element and the first
// element sits `slack` bytes earlier than flush (so the address changes with slack).
template <class T>
class Placed {
public:
    Placed(const std::vector<T>& v, size_t slack) : g_(v.size(), qrxs_test::Guard::After, slack) {
        if (!v.empty()) std::memcpy(static_cast<void*>(g_.data()), v.data(), v.size() * sizeof(T));
    }
    const T* p() const { return g_.data(); }
    uintptr_t addr() const { return reinterpret_cast<uintptr_t>(g_.data()); }

private:
    qrxs_test::Guarded<T> g_;
};

template <class T>
uint64_t bits(T x) {
    uint64_t b = 0;
    std::memcpy(&b, &x, sizeof(T));
    return b;
}

// Values of varied magnitude and sign, so that a change in the grouping shows in the last bits.
template <class T>
std::vector<T> spread(size_t n, uint32_t seed) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<double> m(1.0, 2.0);
    std::uniform_int_distribution<int> e(-12, 12), s(0, 1);
    std::vector<T> v(n);
    for (auto& x : v) x = T(std::ldexp(m(g), e(g)) * (s(g) ? -1 : 1));
    return v;
}

template <class T>
std::vector<T> ints(size_t n, uint32_t seed, int64_t lo, int64_t hi) {
    std::mt19937_64 g(seed);
    std::uniform_int_distribution<int64_t> d(lo, hi);
    std::vector<T> v(n);
    for (auto& x : v) x = T(d(g));
    return v;
}

// Lengths 1..70 and a few long ones.
inline std::vector<size_t> lengths(std::initializer_list<size_t> extra = {}) {
    std::vector<size_t> l;
    for (size_t n = 1; n <= 70; ++n) l.push_back(n);
    for (size_t n : {127u, 256u, 1000u, 1201u, 4099u}) l.push_back(n);
    l.insert(l.end(), extra);
    return l;
}

}  // namespace stats1_test
