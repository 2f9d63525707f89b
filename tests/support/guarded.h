// Buffers that crash a test on the first access outside the elements asked for.
//
// Guarded<T> places n elements right before a no-access page (Guard::After) or right after one
// (Guard::Before). A slack of some bytes between the elements and the guard page moves the
// start to other alignments; the slack is filled with a canary that slack_intact() checks, so
// writes into it are caught as well. Elements are filled with a byte pattern, not zeroed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qrxs_test {

enum class Guard { After, Before };

class GuardedBytes {
public:
    GuardedBytes(std::size_t bytes, Guard guard, std::size_t slack);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    unsigned char* data() const { return data_; }
    std::size_t bytes() const { return bytes_; }
    bool slack_intact() const;

private:
    unsigned char* map_ = nullptr;
    std::size_t map_bytes_ = 0;
    unsigned char* data_ = nullptr;
    unsigned char* slack_ = nullptr;
    std::size_t bytes_ = 0;
    std::size_t slack_bytes_ = 0;
};

inline constexpr unsigned char kCanary = 0xC5;
inline constexpr unsigned char kFillPattern = 0xA7;

template <class T>
class Guarded {
public:
    explicit Guarded(std::size_t n, Guard guard = Guard::After, std::size_t slack_bytes = 0)
        : mem_(n * sizeof(T), guard, slack_bytes), n_(n) {}

    // The elements may sit at any byte address: access them through these or memcpy.
    T* data() const { return reinterpret_cast<T*>(mem_.data()); }
    std::size_t size() const { return n_; }
    T get(std::size_t i) const {
        T v;
        std::memcpy(&v, mem_.data() + i * sizeof(T), sizeof(T));
        return v;
    }
    void set(std::size_t i, const T& v) { std::memcpy(mem_.data() + i * sizeof(T), &v, sizeof(T)); }
    bool slack_intact() const { return mem_.slack_intact(); }

private:
    GuardedBytes mem_;
    std::size_t n_;
};

// Address misalignment of p relative to align (0 when aligned).
inline std::size_t misalignment(const void* p, std::size_t align) {
    return reinterpret_cast<std::uintptr_t>(p) & (align - 1);
}

}  // namespace qrxs_test
