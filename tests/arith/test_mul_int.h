// Shared harness of the integer multiplication tests: typed access at any address, value
// generators biased to the extremes, and runners that compare a form with an exact reference
// over value sets, and over every short length at every destination offset against guard pages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "qrxs.h"
#include "support/guarded.h"
#include "support/int128.h"

namespace mul_int_test {

using qrxs_test::Guard;
using qrxs_test::i128;
using qrxs_test::scale_ref;

template <class T>
struct is_complex : std::false_type {};
template <>
struct is_complex<qrxs16sc> : std::true_type {};
template <>
struct is_complex<qrxs32sc> : std::true_type {};

template <class T>
bool same(const T& x, const T& y) {
    if constexpr (is_complex<T>::value)
        return x.re == y.re && x.im == y.im;
    else
        return x == y;
}

template <class T>
std::string show(const T& x) {
    std::ostringstream os;
    if constexpr (is_complex<T>::value)
        os << "(" << int64_t(x.re) << ", " << int64_t(x.im) << ")";
    else
        os << int64_t(x);
    return os.str();
}

// Values of an integer type: the extremes, small values and powers of two with their
// neighbours, then uniform random values.
template <class T>
std::vector<T> specials() {
    using L = std::numeric_limits<T>;
    std::vector<T> v = {L::min(), T(L::min() + 1), L::max(), T(L::max() - 1), 0, 1, 2, 3, 5, 7};
    if constexpr (L::is_signed) {
        for (int x : {-1, -2, -3, -5, -7}) v.push_back(T(x));
    }
    for (int k = 1; k < L::digits; ++k) {
        const int64_t p = int64_t(1) << k;
        for (int64_t x : {p - 1, p, p + 1, -p - 1, -p, -p + 1})
            if (x >= int64_t(L::min()) && x <= int64_t(L::max())) v.push_back(T(x));
    }
    return v;
}

template <class T>
T random_value(std::mt19937_64& rng) {
    if constexpr (is_complex<T>::value) {
        using P = decltype(T{}.re);
        return T{random_value<P>(rng), random_value<P>(rng)};
    } else {
        static const std::vector<T> sp = specials<T>();
        if (rng() % 4 == 0) return sp[rng() % sp.size()];
        return T(rng());
    }
}

// The values a value set starts with: the specials of a real type; for a complex type every
// pair of its parts' extremes and small values, then specials in one part.
template <class T>
std::vector<T> front_values() {
    if constexpr (is_complex<T>::value) {
        using P = decltype(T{}.re);
        using L = std::numeric_limits<P>;
        const P core[] = {L::min(), P(L::min() + 1), L::max(), P(-1), P(0), P(1)};
        std::vector<T> v;
        for (P re : core)
            for (P im : core) v.push_back(T{re, im});
        const auto sp = specials<P>();
        for (size_t i = 0; i < sp.size(); ++i) v.push_back(T{sp[i], sp[(i * 7 + 3) % sp.size()]});
        return v;
    } else {
        return specials<T>();
    }
}

// n values: the front values (as many as fit), then random ones.
template <class T>
std::vector<T> value_set(size_t n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<T> v = front_values<T>();
    if (v.size() > n) v.resize(n);
    while (v.size() < n) v.push_back(random_value<T>(rng));
    return v;
}

// A form under test, shaped as a two-vector call: constant forms read their constant from the
// first element of the second vector.
template <class A, class B, class D>
struct Form {
    std::function<qrxsStatus(const A*, const B*, D*, int, int)> call;
    std::function<D(A, B, int)> ref;  // exact result of one element
};

// Scale factors far beyond every bound give the results of +-300 (the reference cannot take
// every 32-bit value).
inline int reference_sf(int sf) { return std::clamp(sf, -300, 300); }

// Every pair of a and b (the constant forms: b[0] with every a) at scale factor sf.
template <class A, class B, class D>
void expect_values(const Form<A, B, D>& f, const std::vector<A>& a, const std::vector<B>& b, int sf) {
    ASSERT_EQ(a.size(), b.size());
    std::vector<D> d(a.size());
    ASSERT_EQ(f.call(a.data(), b.data(), d.data(), int(a.size()), sf), 0) << "sf " << sf;
    for (size_t i = 0; i < a.size(); ++i) {
        const D want = f.ref(a[i], b[i], reference_sf(sf));
        if (!same(d[i], want)) {
            ADD_FAILURE() << "sf " << sf << ": " << show(a[i]) << " * " << show(b[i]) << " gave " << show(d[i])
                          << ", want " << show(want) << " (index " << i << ")";
            return;
        }
    }
}

inline constexpr int kExtremeScaleFactors[] = {INT32_MIN, INT32_MIN + 1, -1000, 1000, INT32_MAX};

// Every scale factor in [sf_lo, sf_hi] and the extreme ones. Constant forms: a set of constants (the front values
// first) times a value set. Elementwise forms: a value set against a second one rotated
// `rotations` times, so that the first front values of both meet in every pairing.
template <class A, class B, class D>
void over_scale_factors(const Form<A, B, D>& f, bool constant, size_t n, int sf_lo, int sf_hi, size_t rotations,
                        size_t constants = 40) {
    const auto a = value_set<A>(n, 1);
    if (constant) {
        for (B c : value_set<B>(std::max(constants, front_values<B>().size()), 2)) {
            const std::vector<B> b(a.size(), c);
            for (int sf = sf_lo; sf <= sf_hi; ++sf) expect_values(f, a, b, sf);
            for (int sf : kExtremeScaleFactors) expect_values(f, a, b, sf);
        }
    } else {
        const auto b0 = value_set<B>(n, 3);
        for (size_t r = 0; r < rotations; ++r) {
            std::vector<B> b(a.size());
            for (size_t i = 0; i < a.size(); ++i) b[i] = b0[(i + r) % b0.size()];
            for (int sf = sf_lo; sf <= sf_hi; ++sf) expect_values(f, a, b, sf);
            for (int sf : kExtremeScaleFactors) expect_values(f, a, b, sf);
        }
    }
}

// A region against a no-access page (after it or before it) that places vectors of any size
// at any offset from a 32-byte boundary, right against the guard, and surrounds them with
// canary bytes. One region serves many placements, so a test need not map pages per call.
class Window {
public:
    static constexpr size_t kCapacity = 16384;
    explicit Window(Guard g) : mem_(kCapacity, g, 0), guard_(g) {}

    template <class T>
    T* place(size_t n, size_t offset) {
        bytes_ = n * sizeof(T);
        unsigned char* base = mem_.data();
        if (guard_ == Guard::After) {
            const size_t pad = (64 - (bytes_ + offset) % 32) % 32;
            start_ = base + kCapacity - bytes_ - pad;
        } else {
            start_ = base + offset;
        }
        lo_ = start_ - std::min<size_t>(size_t(start_ - base), 32);
        hi_ = std::min(start_ + bytes_ + 32, base + kCapacity);
        std::memset(lo_, qrxs_test::kCanary, size_t(hi_ - lo_));
        return reinterpret_cast<T*>(start_);
    }
    // True when nothing around the placed vector changed.
    bool intact() const {
        for (const unsigned char* p = lo_; p < hi_; ++p)
            if ((p < start_ || p >= start_ + bytes_) && *p != qrxs_test::kCanary) return false;
        return true;
    }

private:
    qrxs_test::GuardedBytes mem_;
    Guard guard_;
    unsigned char* start_ = nullptr;
    unsigned char* lo_ = nullptr;
    unsigned char* hi_ = nullptr;
    size_t bytes_ = 0;
};

template <class T>
T get(const T* p, size_t i) {
    T v;
    std::memcpy(static_cast<void*>(&v), reinterpret_cast<const unsigned char*>(p) + i * sizeof(T), sizeof(T));
    return v;
}

template <class T>
void set(T* p, size_t i, const T& v) {
    std::memcpy(reinterpret_cast<unsigned char*>(p) + i * sizeof(T), static_cast<const void*>(&v), sizeof(T));
}

// Lengths 1..70 and a few around the point where the destination starts to be aligned.
inline std::vector<int> test_lengths() {
    std::vector<int> v;
    for (int n = 1; n <= 70; ++n) v.push_back(n);
    for (int n : {127, 128, 129, 255, 256, 257, 300, 1000}) v.push_back(n);
    return v;
}

// Every length at every destination offset 0..31 (odd addresses included), each vector
// against a no-access page after or before it; the results must equal the reference, and
// nothing outside the destination may change.
template <class A, class B, class D>
void expect_all_lengths_and_offsets(const Form<A, B, D>& f, int sf, bool constant) {
    std::mt19937_64 rng(uint64_t(sf) * 977 + (constant ? 1 : 0));
    Window wa[2] = {Window(Guard::After), Window(Guard::Before)};
    Window wb[2] = {Window(Guard::After), Window(Guard::Before)};
    Window wd[2] = {Window(Guard::After), Window(Guard::Before)};
    std::vector<A> av;
    std::vector<B> bv;
    for (int n : test_lengths()) {
        av.resize(n);
        bv.resize(n);
        for (size_t off = 0; off < 32; ++off) {
            const int g = int(n + off) % 2;  // the destination's guard; the first source the other
            A* a = wa[1 - g].place<A>(size_t(n), (off * 5 + 3) % 32);
            B* b = wb[g].place<B>(constant ? 1 : size_t(n), (off * 11 + 6) % 32);
            D* d = wd[g].place<D>(size_t(n), off);
            for (int i = 0; i < n; ++i) {
                av[i] = random_value<A>(rng);
                bv[i] = constant && i > 0 ? bv[0] : random_value<B>(rng);
                set(a, i, av[i]);
                if (!constant || i == 0) set(b, i, bv[i]);
            }
            ASSERT_EQ(f.call(a, b, d, n, sf), 0) << "len " << n << " offset " << off;
            for (int i = 0; i < n; ++i) {
                const D want = f.ref(av[i], bv[i], sf);
                if (!same(get(d, i), want)) {
                    FAIL() << "sf " << sf << " len " << n << " dst offset " << off << " index " << i << ": "
                           << show(av[i]) << " * " << show(bv[i]) << " gave " << show(get(d, i)) << ", want "
                           << show(want);
                }
            }
            ASSERT_TRUE(wa[1 - g].intact() && wb[g].intact() && wd[g].intact()) << "len " << n << " offset " << off;
        }
    }
}

// The in-place shape of a form: the destination first receives the operand that the in-place
// call updates (the second vector, or the source of a constant form), then call(a, b, d, n, sf)
// runs with it. Sources are read through memcpy, since they may sit at any address.
template <class T>
void copy_elements(T* dst, const T* src, int n) {
    std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), size_t(n) * sizeof(T));
}

}  // namespace mul_int_test
