// Helpers of the conversion suites: a three-byte element type, calls with any rounding-mode
// value, and a sweep of every length from 1 to 70 at several alignments in guarded buffers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "qrxs.h"
#include "support/fpstate.h"
#include "support/guarded.h"

namespace conv_test {

using qrxs_test::Guard;
using qrxs_test::Guarded;

// One packed 24-bit element, least significant byte first.
struct U24 {
    uint8_t b[3];
    static U24 of(uint32_t v) { return U24{{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)}}; }
    uint32_t u() const { return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16; }
    int32_t s() const { return int32_t(u() << 8) >> 8; }
};
static_assert(sizeof(U24) == 3);

template <class T>
bool same_bits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The rounding mode passed as a plain int, so that values outside the enumeration can be
// given (the library accepts every value).
template <class S, class D>
using ModeSfsFn = qrxsStatus (*)(const S*, D*, int, int, int);
template <class S, class D>
using ModeFn = qrxsStatus (*)(const S*, D*, int, int);

template <class S, class D>
ModeSfsFn<S, D> mode_sfs(qrxsStatus (*f)(const S*, D*, int, qrxsRoundMode, int)) {
    return reinterpret_cast<ModeSfsFn<S, D>>(reinterpret_cast<void*>(f));
}
template <class S, class D>
ModeFn<S, D> mode_only(qrxsStatus (*f)(const S*, D*, int, qrxsRoundMode)) {
    return reinterpret_cast<ModeFn<S, D>>(reinterpret_cast<void*>(f));
}

// MXCSR bits a conversion must give back: everything but the flags.
inline constexpr uint32_t kControlBits = ~uint32_t(0x3f);

// Runs call(src, dst, len) on every length 1..max_len, with source and destination at several
// byte offsets (slack before the guard), both against a guard page after the vector and before
// it, and compares every result bit for bit with ref(source element). The source elements
// are taken from pool in turn. After each call the MXCSR control bits and the x87 control
// word must be the caller's, and, when no_invalid is set, no invalid-operation flag remains.
template <class S, class D, class Call, class Ref>
void sweep(const std::vector<S>& pool, Call call, Ref ref, bool no_invalid = true, int max_len = 70) {
    const size_t offsets[][2] = {{0, 0}, {1, 3}, {2, 2}, {3, 1}, {4, 4}, {8, 12}, {16, 6}, {5, 28}};
    size_t next = 0;
    for (Guard guard : {Guard::After, Guard::Before}) {
        for (int len = 1; len <= max_len; ++len) {
            for (const auto& off : offsets) {
                Guarded<S> src(size_t(len), guard, off[0]);
                Guarded<D> dst(size_t(len), guard, off[1]);
                for (int k = 0; k < len; ++k) src.set(size_t(k), pool[(next++) % pool.size()]);
                const qrxs_test::FpState before = qrxs_test::capture_fp_state();
                qrxs_test::set_mxcsr(before.mxcsr & ~uint32_t(0x3f));
                const qrxsStatus st = call(src.data(), dst.data(), len);
                const qrxs_test::FpState after = qrxs_test::capture_fp_state();
                qrxs_test::set_mxcsr(before.mxcsr);
                ASSERT_EQ(st, qrxsSuccess) << "len " << len;
                ASSERT_EQ(after.mxcsr & kControlBits, before.mxcsr & kControlBits) << "len " << len;
                ASSERT_EQ(after.x87_cw, before.x87_cw);
                if (no_invalid) {
                    ASSERT_EQ(after.mxcsr & 1u, 0u) << "invalid flag left, len " << len;
                }
                for (int k = 0; k < len; ++k) {
                    const D want = ref(src.get(size_t(k)));
                    const D got = dst.get(size_t(k));
                    ASSERT_TRUE(same_bits(want, got)) << "len " << len << " element " << k << ": "
                                                      << ::testing::PrintToString(src.get(size_t(k))) << " gives "
                                                      << ::testing::PrintToString(got) << ", not "
                                                      << ::testing::PrintToString(want);
                }
                ASSERT_TRUE(src.slack_intact() && dst.slack_intact()) << "len " << len;
            }
        }
    }
}

// Null pointers give -8 before a bad length gives -6; nothing is written.
template <class S, class D, class Call>
void check_errors(Call call) {
    S s[4] = {};
    D d[4];
    std::memset(d, 0x5a, sizeof d);
    D untouched[4];
    std::memcpy(untouched, d, sizeof d);
    EXPECT_EQ(call(nullptr, d, 4), qrxsErrNullPtr);
    EXPECT_EQ(call(s, nullptr, 4), qrxsErrNullPtr);
    EXPECT_EQ(call(nullptr, d, 0), qrxsErrNullPtr);
    EXPECT_EQ(call(s, d, 0), qrxsErrSize);
    EXPECT_EQ(call(s, d, -5), qrxsErrSize);
    EXPECT_EQ(std::memcmp(d, untouched, sizeof d), 0);
}

// Runs call on a whole vector and returns the results.
template <class D, class S, class Call>
std::vector<D> run(const std::vector<S>& src, Call call) {
    std::vector<D> dst(src.size());
    EXPECT_EQ(call(src.data(), dst.data(), int(src.size())), qrxsSuccess);
    return dst;
}

}  // namespace conv_test
