// Helpers of the division suites: a two-vector call run on every length from 1 to 70 and a few
// long ones, at every element alignment against a no-access page, with the in-place form
// checked against the out-of-place one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "arith/harness.h"
#include "support/fpstate.h"

namespace div_test {

inline std::vector<size_t> lengths() {
    std::vector<size_t> n;
    for (size_t i = 1; i <= 70; ++i) n.push_back(i);
    for (size_t i : {255u, 256u, 1001u}) n.push_back(i);
    return n;
}

// E elements of the vectors are `parts` scalars of type T each (2 for complex).
// out(divisor, dividend, dst, n) and in(divisor, srcDst, n) are the two forms; check(i, got)
// judges element i (the scalars at got[0 .. parts)) of a result of length n; zero(i) tells
// whether divisor element i is a zero divisor.
template <class T>
struct TwoVectorRun {
    size_t parts = 1;
    std::function<int(const T*, const T*, T*, int)> out;
    std::function<int(const T*, T*, int)> in;
    std::function<void(size_t, const T*)> check;
    std::function<bool(size_t)> zero;

    void run(const std::vector<T>& divisor, const std::vector<T>& dividend) const {
        const size_t total = divisor.size() / parts;
        for (size_t n : lengths()) {
            if (n > total) continue;
            bool any_zero = false;
            for (size_t i = 0; i < n; ++i) any_zero |= zero(i);
            const int expect = any_zero ? 6 : 0;
            const size_t s = n * parts;
            for (size_t k : {0, 1, 2, 3, 5, 7}) {
                const size_t off = k * sizeof(T) * parts;
                if (off >= 32) break;
                arith_test::Arena aa(s * sizeof(T)), ab(s * sizeof(T)), ad(s * sizeof(T));
                T* a = aa.place<T>(s, off);
                T* b = ab.place<T>(s, (off * 3) % 32 / (sizeof(T) * parts) * (sizeof(T) * parts));
                T* d = ad.place<T>(s, off);
                std::memcpy(a, divisor.data(), s * sizeof(T));
                std::memcpy(b, dividend.data(), s * sizeof(T));
                qrxs_test::set_mxcsr(qrxs_test::get_mxcsr() & ~0x3fu);
                const auto before = qrxs_test::capture_fp_state();
                ASSERT_EQ(out(a, b, d, int(n)), expect) << "n " << n << " off " << off;
                const auto after = qrxs_test::capture_fp_state();
                // The control fields stay; of the flags only the divide-by-zero one is judged.
                ASSERT_EQ(after.x87_cw, before.x87_cw);
                ASSERT_EQ(after.mxcsr & ~0x3bu, before.mxcsr & ~0x3bu);
                for (size_t i = 0; i < n; ++i) {
                    SCOPED_TRACE(testing::Message() << "n " << n << " off " << off << " i " << i);
                    check(i, d + i * parts);
                    if (testing::Test::HasFatalFailure() || testing::Test::HasNonfatalFailure()) return;
                }
                ASSERT_TRUE(aa.intact() && ab.intact() && ad.intact()) << "n " << n;
                // In place, with the destination where the out-of-place one was.
                T* sd = ad.place<T>(s, off);
                std::memcpy(sd, dividend.data(), s * sizeof(T));
                std::vector<T> ref(s);
                {
                    arith_test::Arena ar(s * sizeof(T));
                    T* r = ar.place<T>(s, off);
                    out(a, b, r, int(n));
                    std::memcpy(ref.data(), r, s * sizeof(T));
                }
                ASSERT_EQ(in(a, sd, int(n)), expect);
                ASSERT_EQ(std::memcmp(sd, ref.data(), s * sizeof(T)), 0) << "in place, n " << n;
                ASSERT_TRUE(ad.intact());
            }
        }
    }
};

}  // namespace div_test
