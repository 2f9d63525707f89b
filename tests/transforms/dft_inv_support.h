// Small helpers of the inverse radix kernel tests: guarded copies and bitwise comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/guarded.h"
#include "support/ulp.h"

namespace dft_inv_test {

using qrxs_test::Guard;
using qrxs_test::Guarded;

// The placements each case runs at: guard page after or before, with a slack that moves the
// start off 32-byte alignment.
struct Placement {
    Guard guard;
    std::size_t slack;
};
inline constexpr Placement kPlacements[] = {
    {Guard::After, 0}, {Guard::Before, 8}, {Guard::After, 20}};

template <class T>
void fill(Guarded<T>& g, const std::vector<T>& v) {
    if (!v.empty()) std::memcpy(g.data(), v.data(), v.size() * sizeof(T));
}
template <class T>
std::vector<T> read(const Guarded<T>& g) {
    std::vector<T> v(g.size());
    if (!v.empty()) std::memcpy(v.data(), g.data(), v.size() * sizeof(T));
    return v;
}

// Index of the first element whose bits differ, or -1.
template <class T>
long first_mismatch(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (qrxs_test::bits(a[i]) != qrxs_test::bits(b[i])) return long(i);
    return -1;
}

#define EXPECT_SAME_BITS(got, want, what)                                                         \
    do {                                                                                          \
        long at_ = dft_inv_test::first_mismatch(got, want);                                       \
        EXPECT_EQ(at_, -1) << (what) << ": element " << at_ << " is "                             \
                           << (at_ >= 0 && std::size_t(at_) < (got).size() ? double((got)[at_])   \
                                                                           : 0)                   \
                           << ", expected "                                                       \
                           << (at_ >= 0 && std::size_t(at_) < (want).size() ? double((want)[at_]) \
                                                                            : 0);                 \
    } while (0)

}  // namespace dft_inv_test
