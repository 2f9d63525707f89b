// Helpers of the sorting suites: key generators, bit-pattern comparison, the bit-pattern order
// of the radix sorts, and a plain recursive model of the comparison sort's steps.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace sorttest {

template <class T>
using Bits = std::conditional_t<sizeof(T) == 1, uint8_t,
                                std::conditional_t<sizeof(T) == 2, uint16_t,
                                                   std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;

template <class T>
Bits<T> bits(T v) {
    Bits<T> b;
    std::memcpy(&b, &v, sizeof(T));
    return b;
}
template <class T>
T from_bits(Bits<T> b) {
    T v;
    std::memcpy(&v, &b, sizeof(T));
    return v;
}

template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Random keys. Mode 0: the whole range of the type (floats: finite values of any sign and
// exponent); mode 1: few distinct values, so that equal keys abound (floats: small integers and
// both zeros).
template <class T>
std::vector<T> random_keys(std::size_t n, int mode, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<T> v(n);
    for (auto& x : v) {
        if constexpr (std::is_floating_point_v<T>) {
            if (mode == 0) {
                std::uniform_real_distribution<double> mant(-1.0, 1.0);
                std::uniform_int_distribution<int> ex(-60, 60);
                x = T(std::ldexp(mant(rng), ex(rng)));
            } else {
                const int k = int(rng() % 11) - 5;
                x = k == 0 ? ((rng() & 1) ? T(-0.0) : T(0.0)) : T(k);
            }
        } else {
            if (mode == 0) x = from_bits<T>(Bits<T>(rng()));
            else x = T(int(rng() % 7) - (std::is_signed_v<T> ? 3 : 0));
        }
    }
    return v;
}

// The radix sorts' ascending order of bit patterns, written as a comparison: negative floats
// (sign bit set, NaNs included) before positive ones, the negatives by decreasing magnitude
// bits, the positives by increasing magnitude bits.
template <class T>
bool radix_less(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        using B = Bits<T>;
        const B sign = B(B(1) << (8 * sizeof(T) - 1));
        const B x = bits(a), y = bits(b);
        const bool nx = x & sign, ny = y & sign;
        if (nx != ny) return nx;
        return nx ? (x & ~sign) > (y & ~sign) : (x & ~sign) < (y & ~sign);
    } else {
        return a < b;
    }
}

// The comparison sort's steps written plainly, recursing into both parts: a model for the
// exact element order (and index order) on inputs without NaN.
template <class T>
class QuicksortModel {
public:
    QuicksortModel(bool descend, bool index) : desc_(descend), index_(index) {}

    void sort(std::vector<T>& x, std::vector<int>& ix) {
        x_ = &x;
        ix_ = &ix;
        ix.resize(x.size());
        for (std::size_t k = 0; k < x.size(); ++k) ix[k] = int(k);
        if (x.size() > 1) segment(0, int(x.size()) - 1);
    }

private:
    bool before(T a, T b) const { return desc_ ? a > b : a < b; }
    T& at(int p) { return (*x_)[p]; }
    void swap_at(int p, int q) {
        std::swap((*x_)[p], (*x_)[q]);
        std::swap((*ix_)[p], (*ix_)[q]);
    }
    void cex(int p, int q) {
        if (before(at(q), at(p))) swap_at(p, q);
    }

    void segment(int lo, int hi) {
        const int m = hi - lo + 1;
        if (m <= 9) {
            for (int h = hi; h > lo; --h) {
                int b = lo;
                for (int k = lo + 1; k <= h; ++k) {
                    const bool take = index_ ? !before(at(k), at(b)) : before(at(b), at(k));
                    if (take) b = k;
                }
                swap_at(b, h);
            }
            return;
        }
        const int mid = lo + m / 2;
        int q, r;
        if (!std::is_floating_point_v<T>) {
            if (!desc_ && at(lo) < at(lo + 1)) swap_at(lo, lo + 1);
            if (desc_ && at(hi) < at(hi - 1)) swap_at(hi - 1, hi);
            cex(lo, mid);
            cex(lo, hi);
            cex(mid, hi);
            const T pv = at(mid);
            int i = lo + 1, j = hi;
            for (;;) {
                if (i < j && !before(pv, at(i)))
                    while (i < j && !before(pv, at(i))) ++i;
                if (i < j && before(pv, at(j)))
                    while (j > i && before(pv, at(j))) --j;
                if (i == j) break;
                swap_at(i, j);
            }
            const int p = i;
            q = p - 1;
            while (q > lo && at(q) == pv) --q;
            r = p;
        } else {
            cex(lo, hi);
            cex(mid, hi);
            cex(lo, mid);
            const T pv = at(mid);
            int i = lo + 1, j = hi;
            for (;;) {
                if (i >= j) break;
                if (!before(pv, at(i))) {
                    while (i < j && !before(pv, at(i))) ++i;
                    if (i >= j) break;
                }
                if (before(pv, at(j)))
                    while (j > i && before(pv, at(j))) --j;
                if (i >= j) break;
                swap_at(i, j);
                ++i;
                --j;
            }
            q = i;
            while (q > lo && !before(at(q), pv)) --q;
            r = j;
            while (r < hi && !before(pv, at(r))) ++r;
        }
        segment(lo, q);
        segment(r, hi);
    }

    bool desc_, index_;
    std::vector<T>* x_ = nullptr;
    std::vector<int>* ix_ = nullptr;
};

}  // namespace sorttest
