// Shared checks of the vector-math bodies: accuracy against MPFR over a set of arguments, the
// results of every length and alignment against one long call, in-place use, the argument
// checks and the floating-point state a body leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "frame/common.h"
#include "support/fpstate.h"
#include "support/guarded.h"
#include "support/mpfr_ref.h"
#include "support/ulp.h"

namespace vm_test {

using qrxs::Status;
template <class T>
using Unary = Status (*)(const T*, T*, int);

template <class T>
struct Run {
    std::vector<T> y;
    Status status;
};

template <class T>
Run<T> run(Unary<T> f, const std::vector<T>& x) {
    Run<T> r{std::vector<T>(x.size()), 0};
    r.status = f(x.data(), r.y.data(), int(x.size()));
    return r;
}

// Worst error of a body over xs against an MPFR function, one call for the whole vector.
template <class T>
qrxs_test::UlpReport accuracy(Unary<T> f, const std::vector<T>& xs, qrxs_test::MpfrFn1 ref) {
    const Run<T> r = run(f, xs);
    std::size_t i = 0;
    auto got = [&](T) { return r.y[i++]; };
    if constexpr (sizeof(T) == 4)
        return qrxs_test::ulp_report_32f(xs, got, ref);
    else
        return qrxs_test::ulp_report_64f(xs, got, ref);
}

// n arguments spread over [lo, hi]: uniform, or log-uniform in magnitude when `log` is set
// (with both signs where lo < 0 < hi).
template <class T>
std::vector<T> spread(double lo, double hi, int n, bool log = false, unsigned seed = 1) {
    std::mt19937_64 g(seed);
    std::vector<T> v;
    v.reserve(n);
    if (!log) {
        std::uniform_real_distribution<double> d(lo, hi);
        for (int i = 0; i < n; ++i) v.push_back(T(d(g)));
    } else {
        const double alo = lo > 0 ? lo : std::min(std::fabs(hi), std::fabs(lo)) * 1e-30;
        const double ahi = std::max(std::fabs(lo), std::fabs(hi));
        std::uniform_real_distribution<double> e(std::log(lo > 0 ? lo : alo), std::log(ahi));
        for (int i = 0; i < n; ++i) {
            double x = std::exp(e(g));
            if (lo < 0 && (g() & 1)) x = -x;
            if (x >= lo && x <= hi) v.push_back(T(x));
        }
    }
    return v;
}

// Every length 1..40 at every element offset from a 32-byte boundary, behind and before a
// guard page, in place and out of place: each element equal bit for bit to the same element
// of one long call, the same status where the warned elements fall inside, nothing outside
// touched.
template <class T>
void check_layouts(Unary<T> f, const std::vector<T>& pool) {
    ASSERT_GE(pool.size(), 40u);
    const Run<T> ref = run(f, pool);
    for (qrxs_test::Guard g : {qrxs_test::Guard::After, qrxs_test::Guard::Before})
        for (int len = 1; len <= 40; ++len)
            for (std::size_t off = 0; off < 32; off += sizeof(T)) {
                const int start = (len * 7 + int(off)) % int(pool.size() - len + 1);
                qrxs_test::Guarded<T> src(len, g, off), dst(len, g, (off * 3 + 8) % 32);
                for (int i = 0; i < len; ++i) src.set(i, pool[start + i]);
                const Status s = f(src.data(), dst.data(), len);
                ASSERT_GE(s, 0);
                for (int i = 0; i < len; ++i)
                    ASSERT_EQ(qrxs_test::bits(dst.get(i)), qrxs_test::bits(ref.y[start + i]))
                        << "len " << len << " offset " << off << " element " << i << " x " << pool[start + i];
                const Status si = f(src.data(), src.data(), len);
                ASSERT_EQ(si, s);
                for (int i = 0; i < len; ++i)
                    ASSERT_EQ(qrxs_test::bits(src.get(i)), qrxs_test::bits(ref.y[start + i])) << "in place";
                ASSERT_TRUE(src.slack_intact() && dst.slack_intact());
            }
}

// Length before pointers, then each pointer; nothing written and no state changed on error.
// After a successful call the x87 flags are clear, a caller with an unmasked exception gets
// MXCSR back bit for bit, and one with all masked loses flags 0-4 but keeps inexact.
template <class T>
void check_frame(Unary<T> f, T warned_arg) {
    T a[3] = {T(0.5), T(1.5), warned_arg}, b[3] = {T(7), T(7), T(7)};
    const qrxs_test::FpState before = qrxs_test::capture_fp_state();
    EXPECT_EQ(f(nullptr, nullptr, 0), qrxs::ErrSize);
    EXPECT_EQ(f(a, b, -1), qrxs::ErrSize);
    EXPECT_EQ(f(nullptr, b, 1), qrxs::ErrNullPtr);
    EXPECT_EQ(f(a, nullptr, 1), qrxs::ErrNullPtr);
    EXPECT_EQ(b[0], T(7));
    EXPECT_TRUE(qrxs_test::capture_fp_state() == before);
    for (uint32_t m : {0x1f80u & ~0x800u, 0x21u}) {
        qrxs_test::ScopedMxcsr scope(m);
        f(a, b, 3);
        EXPECT_EQ(qrxs_test::get_mxcsr(), m);
        EXPECT_EQ(qrxs_test::get_x87_sw() & 0x3f, 0);
    }
    {
        qrxs_test::ScopedMxcsr scope(0x1f80u | 0x08u);
        f(a, b, 3);
        EXPECT_EQ(qrxs_test::get_mxcsr() & 0xffdfu, 0x1f80u);
    }
}

inline float f32(uint32_t u) { return qrxs_test::f32(u); }
inline double f64(uint64_t u) { return qrxs_test::f64(u); }
template <class T>
T next_up(T x) { return std::nextafter(x, std::numeric_limits<T>::infinity()); }
template <class T>
T next_down(T x) { return std::nextafter(x, -std::numeric_limits<T>::infinity()); }

// One element through a body.
template <class T>
T one(Unary<T> f, T x, Status* st = nullptr) {
    T y;
    const Status s = f(&x, &y, 1);
    if (st) *st = s;
    return y;
}

}  // namespace vm_test
