// Helpers of the roots, logarithms and normalisation suites: a runner that places source and
// destination against no-access pages at several offsets and lengths, out of place and in
// place, and hands the results to a checker.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "harness.h"

namespace roots_test {

inline std::vector<size_t> lengths() {
    std::vector<size_t> n;
    for (size_t i = 1; i <= 40; ++i) n.push_back(i);
    for (size_t i : {63, 64, 65, 127, 128, 129, 255, 1000, 4099}) n.push_back(i);
    return n;
}

// Runs call(src, dst, n) on copies of `input` (its first n elements) at each length and at
// byte offsets 0..elem-size steps, and call(p, p, n) in place; `check(out, n)` sees each
// result and the status. Stray writes around the destination fail the test.
template <class S, class D, class Call, class Check>
void run_placed(const std::vector<S>& input, Call call, Check check) {
    arith_test::Arena sa(input.size() * sizeof(S) + 64), da(input.size() * sizeof(D) + 64);
    for (size_t n : lengths()) {
        if (n > input.size()) break;
        for (size_t off : {size_t(0), sizeof(S) < 8 ? sizeof(S) : size_t(8), size_t(16), size_t(28)}) {
            S* s = sa.place<S>(n, off);
            D* d = da.place<D>(n, off);
            std::memcpy(s, input.data(), n * sizeof(S));
            const int st = call(s, d, n);
            std::vector<D> out(n);
            std::memcpy(out.data(), d, n * sizeof(D));
            ASSERT_TRUE(da.intact()) << "n " << n << " off " << off;
            check(out, n, st);
            if constexpr (sizeof(S) == sizeof(D)) {
                D* p = reinterpret_cast<D*>(s);
                const int st2 = call(reinterpret_cast<S*>(p), p, n);
                std::vector<D> again(n);
                std::memcpy(again.data(), p, n * sizeof(D));
                ASSERT_TRUE(sa.intact());
                ASSERT_EQ(st, st2) << "in place, n " << n;
                ASSERT_EQ(0, std::memcmp(out.data(), again.data(), n * sizeof(D))) << "in place, n " << n;
            }
        }
    }
}

}  // namespace roots_test
