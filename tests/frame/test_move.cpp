// Move: every overlap in both directions against a copy through a separate buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "frame/memory.h"
#include "frame/memory_kernels.h"
#include "memory_test_util.h"
#include "support/fpstate.h"

namespace {

using memtest::byte;
using memtest::CopyName;
using memtest::kCanary;
using memtest::Window;
using qrxs_test::Guard;

const CopyName kMoves[] = MEMTEST_COPY_NAMES(Move);

TEST(Move, NullPointerBeforeLengthAndNothingWritten) {
    Window w(4096, Guard::After);
    w.fill(kCanary);
    byte* d = w.place(64, 0);
    const byte src[64] = {1, 2, 3};
    for (const CopyName& m : kMoves) {
        SCOPED_TRACE(m.name);
        for (int len : {0, -1, 4}) {
            EXPECT_EQ(m.fn(nullptr, d, len), qrxsErrNullPtr);
            EXPECT_EQ(m.fn(src, nullptr, len), qrxsErrNullPtr);
        }
        EXPECT_EQ(m.fn(src, d, 0), qrxsErrSize);
        EXPECT_EQ(m.fn(src, d, -5), qrxsErrSize);
        EXPECT_TRUE(w.untouched_around(d, 0, kCanary, 64));
    }
}

// Moves `bytes` bytes by `delta` (dst - src) inside one span of bytes + |delta| that lies `gap`
// bytes from the guard page, and compares with a move through a separate buffer: dst holds the
// old source, the rest of the span and the canary around it are unchanged.
void check_move(const CopyName& m, const Window& w, std::size_t bytes, long delta, std::size_t gap,
                std::vector<byte>& expect) {
    const std::size_t shift = std::size_t(delta < 0 ? -delta : delta);
    const std::size_t span = bytes + shift;
    byte* base = w.place(span, gap);
    for (std::size_t i = 0; i < span; ++i) base[i] = memtest::pattern(i, unsigned(bytes));
    byte* src = delta >= 0 ? base : base + shift;
    byte* dst = delta >= 0 ? base + shift : base;
    expect.assign(base, base + span);
    std::memcpy(expect.data() + (dst - base), src, bytes);

    ASSERT_EQ(m.fn(src, dst, int(bytes / m.width)), qrxsSuccess);
    ASSERT_EQ(memtest::first_difference(base, expect.data(), span), -1)
        << m.name << " bytes " << bytes << " delta " << delta << " gap " << gap;
    ASSERT_TRUE(w.untouched_around(base, span, kCanary))
        << m.name << " bytes " << bytes << " delta " << delta;
    w.reset_around(base, span, kCanary);
}

TEST(Move, EveryShortLengthAtEveryOverlap) {
    std::vector<byte> expect;
    for (Guard g : {Guard::After, Guard::Before}) {
        Window w(4096, g);
        w.fill(kCanary);
        for (const CopyName& m : kMoves) {
            const std::size_t step = m.width == 1 ? 1 : 3;
            for (std::size_t bytes = m.width; bytes <= 300; bytes += m.width)
                for (long overlap = 1; overlap <= 70; overlap += long(step))
                    for (long sign : {1, -1})
                        ASSERT_NO_FATAL_FAILURE(check_move(m, w, bytes, sign * overlap, 0, expect));
        }
    }
}

TEST(Move, EveryLengthJustPastTheShortMoves) {
    // The block loops with their head and tail pieces, in both directions, for every length
    // from 257 to 600 bytes at overlaps below and above one block and at three alignments.
    std::vector<byte> expect;
    Window w(4096, Guard::After);
    w.fill(kCanary);
    for (std::size_t bytes = 257; bytes <= 600; ++bytes)
        for (long delta : {-300, -257, -64, -33, -1, 1, 31, 64, 200})
            for (std::size_t gap : {0, 7, 32})
                ASSERT_NO_FATAL_FAILURE(check_move(kMoves[0], w, bytes, delta, gap, expect));
}

TEST(Move, EveryPathAtLargerSizes) {
    // Backward moves from 128 bytes on; forward: the pieces, the forward loop (from 16384), the
    // plain kernel (source more than 256 bytes above), the string moves (from 32768) by double
    // words, words and bytes; equal pointers; arrays that do not overlap.
    const std::size_t sizes[] = {128,   255,   1000,  8000,  16383, 16384,
                                 20000, 32767, 32768, 40000, 40001, 100002};
    const long deltas[] = {-20000, -300, -257, -256, -255, -240, -224, -64, -4,
                           -3,     -2,   -1,   0,    1,    3,    31,   300, 40000};
    std::vector<byte> expect;
    for (Guard g : {Guard::After, Guard::Before}) {
        Window w(150000, g);
        w.fill(kCanary);
        for (std::size_t bytes : sizes)
            for (long delta : deltas)
                for (std::size_t gap : {0, 5, 32})
                    ASSERT_NO_FATAL_FAILURE(check_move(kMoves[0], w, bytes, delta, gap, expect));
    }
}

TEST(Move, CallerFlagsAndControlWordsKept) {
    // Forward moves of 32768 bytes and more use the string moves, which clear the direction
    // flag for the move and set it again; backward moves never touch it.
    Window w(200000, Guard::Before);
    w.fill(kCanary);
    std::vector<byte> expect;
    for (long delta : {-1, -2, -4, 1, 4}) {
        qrxs_test::ScopedMxcsr mxcsr(0xbf80);
        const auto before = qrxs_test::capture_fp_state();
        const std::size_t bytes = 60000, shift = std::size_t(delta < 0 ? -delta : delta);
        byte* base = w.place(bytes + shift, 0);
        for (std::size_t i = 0; i < bytes + shift; ++i) base[i] = memtest::pattern(i, 9);
        byte* src = delta >= 0 ? base : base + shift;
        byte* dst = delta >= 0 ? base + shift : base;
        expect.assign(src, src + bytes);
        qrxsStatus st = -1;
        EXPECT_TRUE(qrxs_test::with_direction_flag_set([&] { st = qrxsMove_8u(src, dst, int(bytes)); }))
            << delta;
        EXPECT_EQ(st, qrxsSuccess);
        EXPECT_TRUE(qrxs_test::capture_fp_state() == before);
        EXPECT_EQ(memtest::first_difference(dst, expect.data(), bytes), -1) << delta;
    }
}

}  // namespace
