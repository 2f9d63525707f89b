// Test helpers of the logic, shift, bit-string, reversal and byte-swap suites: reusable guarded
// windows, the sweep over lengths and start alignments, and random fills.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/guarded.h"

namespace bits_test {

using qrxs_test::Guard;

// A guarded buffer of `capacity` elements whose first (Guard::Before) or last (Guard::After)
// `len` elements form the window handed to the function under test, flush against the guard
// page (or against the canary slack in front of it). Every byte of the buffer outside the
// window holds a known random pattern, so a stray write anywhere in it is caught as well.
template <class T>
class Window {
public:
    Window(std::size_t capacity, Guard guard, std::size_t slack, std::uint32_t seed)
        : buf_(capacity, guard, slack), guard_(guard), outside_(capacity * sizeof(T)), rng_(seed) {}

    // Places a window of len elements, fills it with random bytes and the rest with the pattern.
    T* place(std::size_t len) {
        len_ = len;
        for (auto& b : outside_) b = static_cast<unsigned char>(rng_());
        std::memcpy(buf_.data(), outside_.data(), outside_.size());
        return ptr();
    }
    T* ptr() const {
        auto* base = reinterpret_cast<unsigned char*>(buf_.data());
        if (guard_ == Guard::Before) return reinterpret_cast<T*>(base);
        return reinterpret_cast<T*>(base + (buf_.size() - len_) * sizeof(T));
    }
    std::size_t len() const { return len_; }

    // Element access by memcpy: the window may start at any byte address.
    T get(std::size_t i) const {
        T v;
        std::memcpy(&v, reinterpret_cast<const unsigned char*>(ptr()) + i * sizeof(T), sizeof v);
        return v;
    }
    void set(std::size_t i, T v) {
        std::memcpy(reinterpret_cast<unsigned char*>(ptr()) + i * sizeof(T), &v, sizeof v);
    }
    std::vector<T> values() const {
        std::vector<T> v(len_);
        std::memcpy(v.data(), ptr(), len_ * sizeof(T));
        return v;
    }
    void assign(const std::vector<T>& v) { std::memcpy(ptr(), v.data(), v.size() * sizeof(T)); }

    // True when no byte outside the window (slack canary included) changed since place().
    bool outside_intact() const {
        const auto* base = reinterpret_cast<const unsigned char*>(buf_.data());
        const auto* win = reinterpret_cast<const unsigned char*>(ptr());
        const std::size_t wbytes = len_ * sizeof(T);
        for (std::size_t i = 0; i < outside_.size(); ++i) {
            const unsigned char* p = base + i;
            if (p >= win && p < win + wbytes) continue;
            if (*p != outside_[i]) return false;
        }
        return buf_.slack_intact();
    }

private:
    qrxs_test::Guarded<T> buf_;
    Guard guard_;
    std::vector<unsigned char> outside_;
    std::mt19937 rng_;
    std::size_t len_ = 0;
};

// One start alignment and guard side of the sweep.
struct Layout {
    Guard guard;
    std::size_t slack;  // bytes between the window and the guard page: 0 .. 31
};

// Both guard sides at every byte offset 0 .. 31 from the guard page.
inline std::vector<Layout> all_layouts() {
    std::vector<Layout> v;
    for (Guard g : {Guard::After, Guard::Before})
        for (std::size_t s = 0; s < 32; ++s) v.push_back({g, s});
    return v;
}

inline constexpr std::size_t kMaxSweepLen = 70;

inline const char* guard_name(Guard g) { return g == Guard::After ? "after" : "before"; }

template <class T>
std::vector<T> random_vector(std::size_t n, std::mt19937_64& rng) {
    std::vector<T> v(n);
    for (auto& x : v) {
        std::uint64_t r = rng();
        std::memcpy(&x, &r, sizeof(T) < 8 ? sizeof(T) : 8);
        if constexpr (sizeof(T) > 8) {
            r = rng();
            std::memcpy(reinterpret_cast<unsigned char*>(&x) + 8, &r, sizeof(T) - 8);
        }
    }
    return v;
}

template <class T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

}  // namespace bits_test
