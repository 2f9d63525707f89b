// Setup shared by the transform benchmarks: a 64-byte aligned buffer, a seeded uniform fill in
// [-1, 1) and the nominal flop count of a real transform.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <random>

namespace bench_support {

// n elements of T on a 64-byte boundary, rounded up to whole cache lines (at least one).
template <class T>
struct Buffer {
    explicit Buffer(std::size_t n)
        : p(static_cast<T*>(std::aligned_alloc(64, (std::max<std::size_t>(n, 1) * sizeof(T) + 63) / 64 * 64))) {}
    ~Buffer() { std::free(p); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    T* p;
};

template <class T>
void fill_random(T* p, std::size_t n, unsigned seed = 7) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (std::size_t i = 0; i < n; ++i) p[i] = T(d(gen));
}

// 2.5 N log2 N: the usual rate of a real transform of length n.
inline double real_flops(int n) { return 2.5 * n * std::log2(double(n)); }

}  // namespace bench_support
