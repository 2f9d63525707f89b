// Helpers of the threshold and MaxEvery/MinEvery suites: every length from 1 to a few vector
// widths plus some long ones, at several alignments of each vector, against a no-access page,
// compared bit for bit with a scalar rule, in place and out of place.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "arith/harness.h"
#include "qrxs.h"

namespace stats3_test {

using arith_test::Arena;
using arith_test::get;
using arith_test::put;

// Runs one-operand and two-operand vector functions over many lengths and placements and compares
// each result element bit for bit with a scalar rule. The sweeps draw values from a
// caller-supplied callable, which a Gen object can serve as, write them into Arena buffers with
// put and keep copies in x and y, because in-place calls overwrite their input. same_bits decides
// each comparison, so NaN can match NaN while 0.0 and -0.0 differ, and show prints the operands on
// failure. An empty std::function skips that form of the call.
template <class T>
bool same_bits(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

template <class T>
std::string show(T v) {
    // A type with a member re prints as a pair, each part going through show again.
    if constexpr (requires { v.re; }) {
        return "(" + show(v.re) + ", " + show(v.im) + ")";
    } else if constexpr (std::is_floating_point_v<T>) {
        char b[64];
        // Hexadecimal floating output is exact, so two values that differ in the last bit also
        // differ in the message.
        std::snprintf(b, sizeof b, "%a", double(v));
        return b;
    } else {
        return std::to_string(int64_t(v));
    }
}

// Element values: a quarter from `pool` (the levels of the test and the type's specials), the
// rest random; floating values span a range of magnitudes around 1.
template <class T>
class Gen {
public:
    Gen(uint32_t seed, std::vector<T> pool) : rng_(seed), pool_(std::move(pool)), ints_(seed) {
        if constexpr (std::is_floating_point_v<T>) {
            using L = std::numeric_limits<T>;
            // These specials join the caller's pool, so they share its quarter of the draws. The
            // negated NaN differs from the plain one in its sign bit, which same_bits notices.
            for (T v : {T(0), -T(0), L::infinity(), -L::infinity(), L::quiet_NaN(), -L::quiet_NaN(),
                        L::denorm_min(), -L::denorm_min(), L::max(), -L::max()})
                pool_.push_back(v);
        }
    }
    T operator()() {
        // The empty test must come first, since it keeps the modulo from dividing by zero.
        if (!pool_.empty() && rng_() % 4 == 0) return pool_[rng_() % pool_.size()];
        // The quotient lies in [-1, 1) and the exponent in -6..9. A draw of 1073741824 gives 0.5,
        // and an exponent draw of 10 then scales it by 2^4 to 8.
        if constexpr (std::is_floating_point_v<T>)
            return T(std::ldexp(double(int32_t(rng_())) / 2147483648.0, int(rng_() % 16) - 6));
        else return ints_();
    }

private:
    std::mt19937 rng_;
    std::vector<T> pool_;
    arith_test::Values<T> ints_;
};

// The sweeps size their arenas for 4200 elements, so a length above that needs larger arenas too.
inline std::vector<size_t> lengths() {
    std::vector<size_t> n;
    for (size_t i = 1; i <= 80; ++i) n.push_back(i);
    for (size_t i : {127, 128, 129, 255, 1000, 4099}) n.push_back(i);
    return n;
}

// dst[i] = ref(src[i]) for the out-of-place call and the same rule in place.
template <class T>
void sweep1(const char* what, std::function<T()> gen, std::function<T(T)> ref,
            std::function<qrxsStatus(const T*, T*, int)> oop, std::function<qrxsStatus(T*, int)> ip) {
    SCOPED_TRACE(what);
    Arena sa(4200 * sizeof(T) + 64), da(4200 * sizeof(T) + 64);
    size_t round = 0;
    for (size_t n : lengths()) {
        ++round;
        // 7 and 41 share no factor, so the placement takes all 41 values before repeating; round 6
        // gives 42 % 41 = 1.
        T* s = sa.place<T>(n, (round * 7) % 41);
        std::vector<T> x(n);
        for (size_t i = 0; i < n; ++i) put(s, i, x[i] = gen());
        if (oop) {
            T* d = da.place<T>(n, (round * 3 * sizeof(T) + round % 3) % 37);
            ASSERT_EQ(oop(s, d, int(n)), qrxsSuccess);
            for (size_t i = 0; i < n; ++i)
                ASSERT_TRUE(same_bits(get(d, i), ref(x[i])))
                    << "n " << n << " i " << i << " x " << show(x[i]) << " got " << show(get(d, i))
                    << " want " << show(ref(x[i]));
            ASSERT_TRUE(da.intact()) << "n " << n;
        }
        // The source still holds the generated values here because the out-of-place form takes it
        // as const. Expected results come from x, as s is overwritten by this call.
        if (ip) {
            ASSERT_EQ(ip(s, int(n)), qrxsSuccess);
            for (size_t i = 0; i < n; ++i)
                ASSERT_TRUE(same_bits(get(s, i), ref(x[i])))
                    << "in place n " << n << " i " << i << " x " << show(x[i]) << " got " << show(get(s, i));
            ASSERT_TRUE(sa.intact()) << "n " << n;
        }
    }
}

// Two operands: dst[i] = ref(a[i], b[i]) out of place; in place srcDst[i] = ref_ip(src[i], srcDst[i]).
template <class T>
void sweep2(const char* what, std::function<T()> gen, std::function<T(T, T)> ref,
            std::function<qrxsStatus(const T*, const T*, T*, size_t)> oop, std::function<T(T, T)> ref_ip,
            std::function<qrxsStatus(const T*, T*, size_t)> ip) {
    SCOPED_TRACE(what);
    Arena aa(4200 * sizeof(T) + 64), ba(4200 * sizeof(T) + 64), da(4200 * sizeof(T) + 64);
    size_t round = 0;
    for (size_t n : lengths()) {
        ++round;
        T* a = aa.place<T>(n, (round * 7) % 41);
        T* b = ba.place<T>(n, (round * 5) % 43);
        std::vector<T> x(n), y(n);
        // Every seventh pair, at i = 3, 10, 17, has equal operands, so ties occur even with random
        // data.
        for (size_t i = 0; i < n; ++i) put(a, i, x[i] = gen()), put(b, i, y[i] = (i % 7 == 3 ? x[i] : gen()));
        if (oop) {
            T* d = da.place<T>(n, (round * 3 * sizeof(T) + round % 3) % 37);
            ASSERT_EQ(oop(a, b, d, n), qrxsSuccess);
            for (size_t i = 0; i < n; ++i)
                ASSERT_TRUE(same_bits(get(d, i), ref(x[i], y[i])))
                    << "n " << n << " i " << i << " a " << show(x[i]) << " b " << show(y[i]) << " got "
                    << show(get(d, i));
            ASSERT_TRUE(da.intact());
            // The destination may be either source.
            ASSERT_EQ(oop(a, b, a, n), qrxsSuccess);
            for (size_t i = 0; i < n; ++i) ASSERT_TRUE(same_bits(get(a, i), ref(x[i], y[i]))) << "dst = src1, i " << i;
            // The aliased call replaced a, so it is refilled before the next call reads it; b is
            // refilled below for the in-place form.
            for (size_t i = 0; i < n; ++i) put(a, i, x[i]);
            ASSERT_EQ(oop(a, b, b, n), qrxsSuccess);
            for (size_t i = 0; i < n; ++i) ASSERT_TRUE(same_bits(get(b, i), ref(x[i], y[i]))) << "dst = src2, i " << i;
            for (size_t i = 0; i < n; ++i) put(b, i, y[i]);
        }
        if (ip) {
            // ref_ip is separate from ref because operand order can decide the result for NaN or
            // zeros of opposite sign.
            ASSERT_EQ(ip(a, b, n), qrxsSuccess);
            for (size_t i = 0; i < n; ++i)
                ASSERT_TRUE(same_bits(get(b, i), ref_ip(x[i], y[i])))
                    << "in place n " << n << " i " << i << " src " << show(x[i]) << " srcDst " << show(y[i])
                    << " got " << show(get(b, i));
            ASSERT_TRUE(ba.intact() && aa.intact());
        }
    }
}

}  // namespace stats3_test
