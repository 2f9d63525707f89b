// Copy: validation, exact writes at every length and alignment, the engine's strategies and
// the caller's flags.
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
using memtest::CopyName;
using memtest::Window;
using qrxs::CopyPath;
using qrxs_test::Guard;
namespace core = qrxs_test::core;

// The macro names every element type of the Copy family and its width in bytes, and casts to the
// typed entry behind one untyped signature. Slot 0 is the 8u copy of width 1, which later tests
// use alone because it accepts any byte count.
const CopyName kCopies[] = MEMTEST_COPY_NAMES(Copy);

// Null wins over a bad length here: a null pointer with length 0 or -1 has to report the pointer
// error, and the size error is expected only once both pointers are valid.
TEST(Copy, NullPointerBeforeLengthAndNothingWritten) {
    Window dst(4096, Guard::After);
    dst.fill(memtest::kCanary);
    // With gap 0 the 64 bytes end right at the guard page, so a write past the block faults
    // instead of passing unseen.
    byte* d = dst.place(64, 0);
    const byte src[64] = {1, 2, 3};
    for (const CopyName& c : kCopies) {
        SCOPED_TRACE(c.name);
        for (int len : {0, -1, 4}) {
            EXPECT_EQ(c.fn(nullptr, d, len), qrxsErrNullPtr);
            EXPECT_EQ(c.fn(src, nullptr, len), qrxsErrNullPtr);
        }
        EXPECT_EQ(c.fn(src, d, 0), qrxsErrSize);
        EXPECT_EQ(c.fn(src, d, -1), qrxsErrSize);
        EXPECT_EQ(c.fn(src, d, INT32_MIN), qrxsErrSize);
        // A block size of 0 makes the check start at d itself: it covers the 64 bytes below d and
        // the 64 bytes from d up to the guard page, which is the whole destination block.
        EXPECT_TRUE(dst.untouched_around(d, 0, memtest::kCanary, 64));
    }
}

// Copies len elements of every name from a source `sgap` bytes from its guard page to a
// destination `dgap` bytes from its own, and checks the copied bytes and the canary around.
void check_copy(const CopyName& c, const Window& src, const Window& dst, std::size_t bytes, std::size_t sgap,
                std::size_t dgap) {
    // The caller must have filled src with a pattern and all of dst with the canary. Gaps count
    // from the guard page, so with Guard::After the start address moves with bytes as well as with
    // the gap.
    const byte* s = src.place(bytes, sgap);
    byte* d = dst.place(bytes, dgap);
    // The byte count must be a multiple of the width, since the division truncates: 10 bytes at
    // width 4 would copy 8 and fail the comparison below.
    ASSERT_EQ(c.fn(s, d, int(bytes / c.width)), qrxsSuccess);
    // A pattern byte is never the canary, so a destination byte the copy skipped cannot match its
    // source by chance.
    ASSERT_EQ(memtest::first_difference(s, d, bytes), -1)
        << c.name << " bytes " << bytes << " src gap " << sgap << " dst gap " << dgap;
    ASSERT_TRUE(dst.untouched_around(d, bytes, memtest::kCanary))
        << c.name << " bytes " << bytes << " dst gap " << dgap;
    // Only the block and 96 bytes on either side are restored, the same span the check above
    // reads. This keeps the nested loops cheap and leaves the window all canary for the next call,
    // provided nothing was written farther out.
    dst.reset_around(d, bytes, memtest::kCanary);
}

TEST(Copy, EveryShortLengthAtEveryDestinationOffset) {
    for (Guard g : {Guard::After, Guard::Before}) {
        Window src(4096, g), dst(4096, g);
        src.fill_pattern(1);
        dst.fill(memtest::kCanary);
        for (const CopyName& c : kCopies) {
            // Stepping by the width keeps each length a whole number of elements: width 16 gives
            // 16, 32 and so on up to 288, width 1 every length to 300.
            for (std::size_t bytes = c.width; bytes <= 300; bytes += c.width)
                for (std::size_t dgap = 0; dgap < 64; ++dgap)
                    for (std::size_t sgap : {0, 1, 16, 47})
                        ASSERT_NO_FATAL_FAILURE(check_copy(c, src, dst, bytes, sgap, dgap));
        }
    }
}

TEST(Copy, KernelBlockPathsAtTheirAlignments) {
    // 256-byte blocks (source aligned, 16-byte aligned, unaligned after the destination is
    // aligned) and, from 16384 bytes, 64-byte blocks from the end with an unaligned last block.
    const std::size_t sizes[] = {256, 257, 511, 1000, 4096 + 77, 16383, 16384, 16385, 16384 + 63, 32767};
    // The sizes sit on both sides of the switch at 16384 and stop at 32767, the last length the
    // path table below still expects in the kernel. Using both guards catches overruns at the end
    // as well as at the start.
    for (Guard g : {Guard::After, Guard::Before}) {
        Window src(40000, g), dst(40000, g);
        src.fill_pattern(2);
        dst.fill(memtest::kCanary);
        for (std::size_t bytes : sizes)
            for (std::size_t dgap : {0, 1, 17, 31, 32})
                for (std::size_t sgap : {0, 1, 16, 32, 33})
                    ASSERT_NO_FATAL_FAILURE(check_copy(kCopies[0], src, dst, bytes, sgap, dgap));
    }
}

TEST(Copy, EveryKernelTailAfterTheBlocks) {
    // Every remainder after the 256-byte and 64-byte blocks, at each source alignment class.
    Window src(4096, Guard::After), dst(4096, Guard::After);
    src.fill_pattern(3);
    dst.fill(memtest::kCanary);
    // Lengths 256 to 511 give each remainder 0 to 255 after one 256-byte block; 512 to 600 repeat
    // remainders 0 to 88 after two.
    for (std::size_t bytes = 256; bytes <= 600; ++bytes)
        for (std::size_t dgap : {0, 1, 31})
            for (std::size_t sgap : {0, 1, 16})
                ASSERT_NO_FATAL_FAILURE(check_copy(kCopies[0], src, dst, bytes, sgap, dgap));
}

// Addresses only: the path decision never reads memory.
const void* at(std::uintptr_t a) { return reinterpret_cast<const void*>(a); }

TEST(CopyEngine, PathBySizeCacheAndPageOffset) {
    struct Case {
        const char* what;
        int cache;  // -1: the query fails
        std::uintptr_t src, dst;
        std::size_t n;
        CopyPath path;
        int queries;
    };
    // Both bases lie at page offset 0, so whatever a row adds is its offset within the page. S +
    // 100 and D + 259 differ by 159 and expect the backward copy; D + 260 differs by 160 and
    // expects string moves, as does D + 99, one byte lower than the source.
    constexpr std::uintptr_t S = 0x7f0000000000, D = 0x7f1000000000;
    constexpr std::size_t M4 = 0x400000;
    // The streaming rows fit a limit of half the cache size: 8 MB streams with a 16 MB cache while
    // 4 MB + 1 does not. Up to 4 MB the cache must not be queried at all, hence the expected count
    // of 0.
    const Case cases[] = {
        {"below 32768 bytes: the kernel, no query", 0, S, D + 1000, 32767, CopyPath::Kernel, 0},
        {"32768 bytes enter the engine", 0, S, D, 32768, CopyPath::Backward, 0},
        {"exactly 4 MB never streams", 0, S, D + 500, M4, CopyPath::StringMove, 0},
        {"4 MB + 1 streams with an 8 MB cache", core::k8MB, S, D, M4 + 1, CopyPath::Stream, 1},
        {"but not with a 16 MB cache", core::k16MB, S, D, M4 + 1, CopyPath::Backward, 1},
        {"8 MB streams with a 16 MB cache", core::k16MB, S, D, 2 * M4, CopyPath::Stream, 1},
        {"a failed query never streams", -1, S, D + 4000, 64 * 0x100000, CopyPath::StringMove, 1},
        {"a cache size of 0 streams every copy above 4 MB", 0, S, D, M4 + 1, CopyPath::Stream, 1},
        {"equal page offsets: backward", -1, S + 4096, D + 8192, 40000, CopyPath::Backward, 0},
        {"dst 159 bytes further into its page: backward", -1, S + 100, D + 259, 40000, CopyPath::Backward, 0},
        {"dst 160 bytes further into its page: string moves", -1, S + 100, D + 260, 40000,
         CopyPath::StringMove, 0},
        {"dst 1 byte lower in its page: string moves", -1, S + 100, D + 99, 40000, CopyPath::StringMove, 0},
        {"dst at page offset 4095 over src at 0: string moves", -1, S, D + 4095, 40000, CopyPath::StringMove,
         0},
    };
    for (const Case& c : cases) {
        core::CoreScript script;
        if (c.cache < 0)
            core::script_cache_size_failure();
        else
            core::script_cache_size(c.cache);
        EXPECT_EQ(qrxs::copy_engine_path(at(c.src), at(c.dst), c.n), c.path) << c.what;
        // The expected counts are per row, not running totals, so each row relies on its own
        // script starting the count afresh.
        EXPECT_EQ(core::cache_size_queries(), c.queries) << c.what;
    }
}

TEST(CopyEngine, EveryPathCopiesExactly) {
    // Each strategy with heads and tails off their boundaries, against guard pages on either
    // side: streaming (cache size 0), string moves of double words, words and bytes, and the
    // backward block copy.
    struct Case {
        std::size_t bytes, sgap, dgap;
    };
    // All three sizes exceed 0x400000 by 1, 63 or 200 bytes, the least that lets a copy stream.
    const Case stream_cases[] = {{0x400001, 0, 0}, {0x400000 + 63, 5, 0}, {0x400000 + 200, 64, 37}};
    const Case other_cases[] = {
        {32768, 0, 0},   {32768 + 1, 0, 3}, {40000, 1, 2},        {40000 + 3, 2, 7},  {40001, 3, 1},
        {50000, 0, 160}, {50000, 200, 0},   {65536 + 17, 33, 33}, {65536 + 63, 0, 1}, {100003, 64, 0},
    };
    for (Guard g : {Guard::After, Guard::Before}) {
        Window src(0x400000 + 4096, g), dst(0x400000 + 4096, g);
        src.fill_pattern(3);
        dst.fill(memtest::kCanary);
        {
            // The script ends with this scope. The cases after it need none, as they stay far
            // below 4 MB, where no query is expected.
            core::CoreScript script;
            core::script_cache_size(0);
            for (const Case& c : stream_cases) {
                const byte* s = src.place(c.bytes, c.sgap);
                byte* d = dst.place(c.bytes, c.dgap);
                // Asserting the path first proves that the copy below exercises streaming and did
                // not fall back to another strategy.
                ASSERT_EQ(qrxs::copy_engine_path(s, d, c.bytes), CopyPath::Stream);
                qrxs::ownsCopyEngine_8u(s, d, c.bytes);
                EXPECT_EQ(memtest::first_difference(s, d, c.bytes), -1) << c.bytes;
                EXPECT_TRUE(dst.untouched_around(d, c.bytes, memtest::kCanary)) << c.bytes;
                // Copied bytes left behind would lie in the next case's margins and fail its
                // canary check.
                dst.fill(memtest::kCanary);
            }
        }
        // The path follows from the start addresses, so it changes with the guard. For {40001, 3,
        // 1}, Guard::Before puts dst 2 bytes lower in its page than src, giving string moves,
        // while Guard::After puts it 2 bytes higher, giving the backward copy. The flags are
        // therefore collected anew for each guard.
        bool saw[4] = {};
        for (const Case& c : other_cases) {
            const byte* s = src.place(c.bytes, c.sgap);
            byte* d = dst.place(c.bytes, c.dgap);
            const CopyPath path = qrxs::copy_engine_path(s, d, c.bytes);
            saw[int(path)] = true;
            qrxs::ownsCopyEngine_8u(s, d, c.bytes);
            EXPECT_EQ(memtest::first_difference(s, d, c.bytes), -1) << c.bytes << " path " << int(path);
            EXPECT_TRUE(dst.untouched_around(d, c.bytes, memtest::kCanary)) << c.bytes;
            dst.fill(memtest::kCanary);
        }
        EXPECT_TRUE(saw[int(CopyPath::StringMove)] && saw[int(CopyPath::Backward)]);
    }
}

TEST(CopyEngine, StringMovesForEveryRelativeAlignment) {
    // (src ^ dst) mod 4 picks double words, words or bytes; dst mod 4 the head; n mod 4 the tail.
    Window src(32768 + 4096, Guard::After), dst(32768 + 4096, Guard::After);
    src.fill_pattern(4);
    // Equal gaps give starts that agree mod 4, hence double words; gaps 2 apart give words, and an
    // odd difference gives bytes. The four lengths from 32768 give tails of 0 to 3 bytes.
    for (std::size_t sgap = 0; sgap < 4; ++sgap)
        for (std::size_t dgap = 0; dgap < 4; ++dgap)
            for (std::size_t bytes = 32768; bytes < 32768 + 4; ++bytes) {
                dst.fill(memtest::kCanary);
                const byte* s = src.place(bytes, sgap);
                byte* d = dst.place(bytes, dgap);
                // The routine is called directly, because the engine would send some of these
                // alignments to the backward copy.
                qrxs::ownsCopyStringMove_8u(s, d, bytes);
                ASSERT_EQ(memtest::first_difference(s, d, bytes), -1) << sgap << " " << dgap << " " << bytes;
                ASSERT_TRUE(dst.untouched_around(d, bytes, memtest::kCanary));
            }
}

TEST(Copy, CallerFlagsAndControlWordsKept) {
    // The string moves clear the direction flag for the copy and set it again; a copy that
    // ran with the flag set would run downward from dst into the guard page before it.
    core::CoreScript script;
    // A cache size of 0 makes the one case above 4 MB stream.
    core::script_cache_size(0);
    struct Case {
        std::size_t bytes, dgap;
    };
    // Destination page offsets 200 to 203 above the source's: the string moves, by double
    // words, bytes and words; the largest streams.
    const Case cases[] = {{100, 200},   {32767, 201}, {40000, 200},         {40001, 201},
                          {40002, 202}, {40003, 203}, {0x400000 + 100, 200}};
    for (const Case& c : cases) {
        const std::size_t bytes = c.bytes;
        Window src(bytes + 4096, Guard::Before), dst(bytes + 4096, Guard::Before);
        src.fill_pattern(5);
        dst.fill(memtest::kCanary);
        // The source starts right after its guard page, so a copy running downward would fault on
        // its first read below s.
        const byte* s = src.place(bytes, 0);
        byte* d = dst.place(bytes, c.dgap);
        // 0xffc0 sets every MXCSR control bit and leaves the sticky flags clear, far from the
        // default 0x1f80. It must be in place before the state is captured, or the comparison
        // after the call would fail.
        qrxs_test::ScopedMxcsr mxcsr(0xffc0);
        const auto before = qrxs_test::capture_fp_state();
        qrxsStatus st = -1;
        EXPECT_TRUE(qrxs_test::with_direction_flag_set([&] { st = qrxsCopy_8u(s, d, int(bytes)); })) << bytes;
        EXPECT_EQ(st, qrxsSuccess);
        EXPECT_TRUE(qrxs_test::capture_fp_state() == before) << bytes;
        EXPECT_EQ(memtest::first_difference(s, d, bytes), -1) << bytes;
    }
}

extern "C" void (*const ownsEntryTable[1415])();

TEST(Copy, SharingGroupsReachOneImplementation) {
    using Fn = void (*)();
    struct Group {
        std::vector<std::pair<int, Fn>> members;  // ordinal, stub
        Fn impl;
    };
    // Ordinals start at 1 and table slots at 0, so ordinal 166 is looked up in slot 165. The casts
    // to Fn serve only to compare addresses; nothing is called through them.
    const Group groups[] = {
        {{{166, Fn(&qrxsCopy_16sc)}, {167, Fn(&qrxsCopy_32f)}, {169, Fn(&qrxsCopy_32s)}},
         Fn(&qrxs::copy_4byte)},
        {{{168, Fn(&qrxsCopy_32fc)},
          {170, Fn(&qrxsCopy_32sc)},
          {171, Fn(&qrxsCopy_64f)},
          {173, Fn(&qrxsCopy_64s)}},
         Fn(&qrxs::copy_8byte)},
        {{{172, Fn(&qrxsCopy_64fc)}, {174, Fn(&qrxsCopy_64sc)}}, Fn(&qrxs::copy_16byte)},
        {{{703, Fn(&qrxsMove_16sc)}, {704, Fn(&qrxsMove_32f)}, {706, Fn(&qrxsMove_32s)}},
         Fn(&qrxs::move_4byte)},
        {{{705, Fn(&qrxsMove_32fc)},
          {707, Fn(&qrxsMove_32sc)},
          {708, Fn(&qrxsMove_64f)},
          {710, Fn(&qrxsMove_64s)}},
         Fn(&qrxs::move_8byte)},
        {{{709, Fn(&qrxsMove_64fc)}, {711, Fn(&qrxsMove_64sc)}}, Fn(&qrxs::move_16byte)},
        {{{1406, Fn(&qrxsZero_16sc)}, {1407, Fn(&qrxsZero_32f)}, {1409, Fn(&qrxsZero_32s)}},
         Fn(&qrxs::zero_4byte)},
        {{{1408, Fn(&qrxsZero_32fc)},
          {1410, Fn(&qrxsZero_32sc)},
          {1411, Fn(&qrxsZero_64f)},
          {1413, Fn(&qrxsZero_64s)}},
         Fn(&qrxs::zero_8byte)},
        {{{1412, Fn(&qrxsZero_64fc)}, {1414, Fn(&qrxsZero_64sc)}}, Fn(&qrxs::zero_16byte)},
    };
    for (const Group& g : groups) {
        for (std::size_t i = 0; i < g.members.size(); ++i) {
            auto [ordinal, stub] = g.members[i];
            EXPECT_EQ(ownsEntryTable[ordinal - 1], g.impl) << ordinal;
            // Sharing an implementation must not merge the entries themselves: each pair of stubs
            // in a group is compared once and must differ in address.
            for (std::size_t j = 0; j < i; ++j) EXPECT_NE(stub, g.members[j].second) << ordinal;
        }
    }
    // The pair fills: two entries, two thin implementations.
    EXPECT_NE(Fn(&qrxsSet_32fc), Fn(&qrxsSet_32sc));
    // The global name is the exported entry and the one in namespace qrxs its implementation; the
    // table holds the latter.
    EXPECT_EQ(ownsEntryTable[938 - 1], Fn(&qrxs::qrxsSet_32fc));
    EXPECT_EQ(ownsEntryTable[940 - 1], Fn(&qrxs::qrxsSet_32sc));
    // Names of their own: their own implementations.
    EXPECT_EQ(ownsEntryTable[165 - 1], Fn(&qrxs::qrxsCopy_16s));
    EXPECT_EQ(ownsEntryTable[175 - 1], Fn(&qrxs::qrxsCopy_8u));
}

}  // namespace
