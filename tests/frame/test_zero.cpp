// Zero: validation, exact writes at every length and alignment, the string-store thresholds
// and the caller's flags.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/memory.h"
#include "frame/memory_kernels.h"
#include "memory_test_util.h"
#include "support/core_double.h"
#include "support/fpstate.h"

namespace {

using memtest::byte;
using memtest::kCanary;
using memtest::Window;
using qrxs_test::Guard;
namespace core = qrxs_test::core;

using ZeroFn = qrxsStatus (*)(void* dst, int len);
// Drives every typed zero routine through one byte-based signature, so a single checker serves all
// element types. Each table row pairs a routine with its element width; the checker places a
// destination in a canary-filled window, calls the routine, and looks at both the zeroed bytes and
// the bytes around them. The window must hold canaries before each check, and the checker restores
// them afterwards, which lets long loops reuse one window. Further tests cover refused arguments,
// negative zero, cache queries and processor flags.
struct ZeroName {
    const char* name;
    ZeroFn fn;
    std::size_t width;
};

// The lambda captures nothing, so it converts to the plain function pointer in ZeroFn; inside it
// the void pointer regains its element type.
#define ZERO_NAME(T, W)                                                                               \
    ZeroName {                                                                                        \
        "qrxsZero_" #T, [](void* d, int n) { return ::qrxsZero_##T(static_cast<qrxs##T*>(d), n); }, W \
    }

// The order matters: the case tables below pick rows by position, 0 for 8u, 1 for 16s, 3 for 32f,
// 7 for 64f and 9 for 64fc. A new row belongs at the end.
const ZeroName kZeros[] = {ZERO_NAME(8u, 1),  ZERO_NAME(16s, 2),   ZERO_NAME(16sc, 4), ZERO_NAME(32f, 4),
                           ZERO_NAME(32s, 4), ZERO_NAME(32fc, 8),  ZERO_NAME(32sc, 8), ZERO_NAME(64f, 8),
                           ZERO_NAME(64s, 8), ZERO_NAME(64fc, 16), ZERO_NAME(64sc, 16)};

bool all_zero(const byte* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}

// A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
// their loops too.
void check_zero(const ZeroName& z, const Window& w, std::size_t len, std::size_t gap) {
    const std::size_t bytes = len * z.width;
    byte* d = w.place(bytes, gap);
    ASSERT_EQ(z.fn(d, int(len)), qrxsSuccess);
    ASSERT_TRUE(all_zero(d, bytes)) << z.name << " len " << len << " gap " << gap;
    ASSERT_TRUE(w.untouched_around(d, bytes, kCanary)) << z.name << " len " << len << " gap " << gap;
    w.reset_around(d, bytes, kCanary);
}

TEST(Zero, NullPointerBeforeLengthAndNothingWritten) {
    Window w(4096, Guard::After);
    w.fill(kCanary);
    byte* d = w.place(64, 0);
    for (const ZeroName& z : kZeros) {
        SCOPED_TRACE(z.name);
        // Both arguments are bad here, and the null pointer has to win over the zero length.
        EXPECT_EQ(z.fn(nullptr, 0), qrxsErrNullPtr);
        EXPECT_EQ(z.fn(nullptr, 8), qrxsErrNullPtr);
        EXPECT_EQ(z.fn(d, 0), qrxsErrSize);
        EXPECT_EQ(z.fn(d, -1), qrxsErrSize);
        EXPECT_TRUE(w.untouched_around(d, 0, kCanary, 64));
    }
}

TEST(Zero, EveryShortLengthAtEveryOffset) {
    for (Guard g : {Guard::After, Guard::Before}) {
        Window w(4096, g);
        w.fill(kCanary);
        // The limit is in bytes, so 8u runs up to 300 elements and the 16-byte types up to 18 (288
        // bytes).
        for (const ZeroName& z : kZeros)
            for (std::size_t len = 1; len * z.width <= 300; ++len)
                for (std::size_t gap = 0; gap < 64; ++gap)
                    ASSERT_NO_FATAL_FAILURE(check_zero(z, w, len, gap));
    }
}

TEST(Zero, AroundTheStringStoreThresholds) {
    // qrxsZero_8u: the kernel up to 32768 bytes, the string store above; the wider types up to
    // 2 MB and above. 64 KB of 16s stays in the kernel though 64 KB of bytes would not.
    struct Case {
        std::size_t name, len;
    };
    // Each wide pair sits at 2 MB and one element past it: 0x100000 * 2, 0x80000 * 4, 0x40000 * 8
    // and 0x20000 * 16 are all 0x200000 bytes.
    const Case cases[] = {{0, 1000},     {0, 32768},    {0, 32769},   {0, 65536},   {1, 0x8000},
                          {1, 0x100000}, {1, 0x100001}, {3, 0x80000}, {3, 0x80001}, {7, 0x40000},
                          {7, 0x40001},  {9, 0x20000},  {9, 0x20001}};
    for (Guard g : {Guard::After, Guard::Before}) {
        // The extra page leaves room for the longest case, 16 bytes past 2 MB, plus the largest
        // gap of 33.
        Window w(0x200000 + 4096, g);
        w.fill(kCanary);
        for (const Case& c : cases)
            for (std::size_t gap : {0, 1, 8, 33})
                ASSERT_NO_FATAL_FAILURE(check_zero(kZeros[c.name], w, c.len, gap));
    }
}

TEST(Zero, NegativeZeroBecomesPositiveZero) {
    std::vector<double> v(100, -0.0);
    ASSERT_EQ(qrxsZero_64f(v.data(), int(v.size())), qrxsSuccess);
    for (double x : v) {
        // -0.0 == 0.0 holds, so only the bit pattern can show that the sign went away.
        uint64_t bits;
        std::memcpy(&bits, &x, 8);
        EXPECT_EQ(bits, 0u);
    }
}

TEST(Zero, NeverAsksForTheCacheSize) {
    core::CoreScript script;
    std::vector<byte> v(0x200000 + 64, 1);
    // Dividing by the width makes every type clear the whole buffer, 64 bytes past 2 MB, so each
    // call is longer than the largest threshold.
    for (const ZeroName& z : kZeros) ASSERT_EQ(z.fn(v.data(), int(v.size() / z.width)), qrxsSuccess);
    EXPECT_EQ(core::cache_size_queries(), 0);
}

TEST(Zero, CallerFlagsAndControlWordsKept) {
    // The string store clears the direction flag for the fill and sets it again: a store that
    // ran with the flag set would run downward from dst into the guard page before it.
    Window w(0x200000 + 4096, Guard::Before);
    w.fill(kCanary);
    struct Case {
        std::size_t name, len;
    };
    const Case cases[] = {{0, 100}, {0, 32769}, {1, 0x100001}, {3, 0x80001}, {7, 0x40001}, {9, 0x20001}};
    for (const Case& c : cases) {
        const ZeroName& z = kZeros[c.name];
        byte* d = w.place(c.len * z.width, 0);
        // The value differs from the processor's default of 0x1f80, so a call that put the default
        // back would show in the comparison.
        qrxs_test::ScopedMxcsr mxcsr(0x9fc0);
        const auto before = qrxs_test::capture_fp_state();
        qrxsStatus st = -1;
        EXPECT_TRUE(qrxs_test::with_direction_flag_set([&] { st = z.fn(d, int(c.len)); })) << z.name;
        EXPECT_EQ(st, qrxsSuccess);
        EXPECT_TRUE(qrxs_test::capture_fp_state() == before) << z.name;
        EXPECT_TRUE(all_zero(d, c.len * z.width)) << z.name << " " << c.len;
        w.reset_around(d, c.len * z.width, kCanary);
    }
}

}  // namespace
