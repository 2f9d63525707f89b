// Helpers of the addition and subtraction suites: vectors placed at every alignment against a
// no-access page, with the bytes around the destination checked for stray writes, and
// generators of operand values that favour the edges of each type.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/guarded.h"
#include "support/int128.h"

namespace arith_test {

// A region that ends at a no-access page; place() puts n elements so that they end off bytes
// before the page, and intact() checks that nothing outside them changed.
class Arena {
public:
    explicit Arena(size_t bytes) : mem_(bytes + 64, qrxs_test::Guard::After, 0), size_(bytes + 64) {}

    template <class T>
    T* place(size_t n, size_t off) {
        std::memset(mem_.data(), kFill, size_);
        begin_ = size_ - off - n * sizeof(T);
        end_ = size_ - off;
        return reinterpret_cast<T*>(mem_.data() + begin_);
    }
    bool intact() const {
        for (size_t i = 0; i < size_; ++i)
            if ((i < begin_ || i >= end_) && mem_.data()[i] != kFill) return false;
        return true;
    }

private:
    static constexpr unsigned char kFill = 0x5C;
    qrxs_test::Guarded<unsigned char> mem_;
    size_t size_, begin_ = 0, end_ = 0;
};

template <class T>
void put(T* p, size_t i, T v) { std::memcpy(reinterpret_cast<unsigned char*>(p) + i * sizeof(T), &v, sizeof(T)); }
template <class T>
T get(const T* p, size_t i) {
    T v;
    std::memcpy(&v, reinterpret_cast<const unsigned char*>(p) + i * sizeof(T), sizeof(T));
    return v;
}

// Values of T, a third of them at or next to the type's bounds, zero and one.
template <class T>
class Values {
public:
    explicit Values(uint32_t seed) : rng_(seed) {}
    T operator()() {
        using L = std::numeric_limits<T>;
        static const T edge[] = {L::min(), T(L::min() + 1), T(L::max()), T(L::max() - 1), T(0),
                                 T(1), T(2), T(3), T(-1), T(-2), T(L::max() / 2),
                                 T(L::max() / 2 + 1), T(L::min() / 2), T(L::min() / 2 - 1)};
        if (rng_() % 3 == 0) return edge[rng_() % (sizeof(edge) / sizeof(edge[0]))];
        uint64_t r = rng_();
        T v;
        std::memcpy(&v, &r, sizeof(T));
        return v;
    }

private:
    std::mt19937_64 rng_;
};

// The exact rule of the test support. Every scale factor below -1000 gives what -1000 gives
// (each nonzero value saturates), and the support's reference negates the scale factor, so
// the most negative ones are handed over as -1000.
template <class T>
T rule(qrxs_test::i128 exact, int sf) {
    return qrxs_test::scale_ref<T>(exact, sf < -1000 ? -1000 : sf);
}

// Scale factors from far below to far above every type's width.
inline std::vector<int> scale_factors() {
    std::vector<int> s;
    for (int i = -70; i <= 70; ++i) s.push_back(i);
    for (int i : {-1000, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::min() + 1,
                  std::numeric_limits<int>::max()})
        s.push_back(i);
    return s;
}

}  // namespace arith_test
