// Set: validation, exact fills at every length and alignment, the streaming decisions and
// paths, and the cache size read from the processor's descriptors.
#include <cpuid.h>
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

// The value's bytes; each Set name takes its first `width` bytes as its value.
constexpr byte kValue[16] = {0x11, 0x92, 0x23, 0xb4, 0x35, 0xd6, 0x47, 0xf8,
                             0x69, 0x1a, 0x8b, 0x2c, 0xad, 0x4e, 0xcf, 0x70};

using SetFn = qrxsStatus (*)(const byte* val, void* dst, int len);
// A uniform view of the Set functions, so one loop can drive all element types. The value travels
// as bytes, and width is both the element size and the number of those bytes used.
struct SetName {
    const char* name;
    SetFn fn;
    std::size_t width;
};

// memcpy builds the typed value because kValue is a plain byte array with no alignment promise for
// wider types. W must equal the size of the type, since the expected bytes are computed from it.
#define SET_NAME(T, W)                                                \
    SetName {                                                         \
        "qrxsSet_" #T,                                                \
            [](const byte* v, void* d, int n) {                       \
                qrxs##T x;                                            \
                std::memcpy(&x, v, sizeof x);                         \
                return ::qrxsSet_##T(x, static_cast<qrxs##T*>(d), n); \
            },                                                        \
            W                                                         \
    }

// The order matters in one place: PlainFillsOfLargerVectors picks the 64fc entry as kSets[9].
const SetName kSets[] = {SET_NAME(8u, 1),  SET_NAME(16s, 2),   SET_NAME(16sc, 4), SET_NAME(32f, 4),
                         SET_NAME(32s, 4), SET_NAME(32fc, 8),  SET_NAME(32sc, 8), SET_NAME(64f, 8),
                         SET_NAME(64s, 8), SET_NAME(64fc, 16), SET_NAME(64sc, 16)};

// The expected bytes of a fill of up to `bytes` bytes of the given width.
std::vector<byte> expected_fill(std::size_t width, std::size_t bytes) {
    // The pattern restarts at every element, so for width 4 the bytes 11 92 23 b4 repeat. A
    // shorter fill is a prefix of a longer one, which lets callers build one long vector and reuse
    // it for many lengths.
    std::vector<byte> e(bytes);
    for (std::size_t i = 0; i < bytes; ++i) e[i] = kValue[i % width];
    return e;
}

// Fills len elements at the given gap from the guard page and compares every byte. expect must
// hold at least len * width bytes. A fatal assertion leaves only this function, so callers wrap it
// in ASSERT_NO_FATAL_FAILURE to stop their own loops.
void check_fill(const SetName& f, const Window& w, std::size_t len, std::size_t gap,
                const std::vector<byte>& expect) {
    const std::size_t bytes = len * f.width;
    byte* d = w.place(bytes, gap);
    ASSERT_EQ(f.fn(kValue, d, int(len)), qrxsSuccess);
    ASSERT_EQ(std::memcmp(d, expect.data(), bytes), 0)
        << f.name << " len " << len << " gap " << gap << " first difference at "
        << memtest::first_difference(d, expect.data(), bytes);
    ASSERT_TRUE(w.untouched_around(d, bytes, kCanary)) << f.name << " len " << len << " gap " << gap;
    // The window is shared by many calls, so the reset comes last, after both checks have read the
    // bytes.
    w.reset_around(d, bytes, kCanary);
}

// A null dst with length 0 must report the pointer error, which fixes the order of the two checks.
// The length errors must leave the 64 bytes at d as canary.
TEST(Set, NullPointerBeforeLengthAndNothingWritten) {
    Window w(4096, Guard::After);
    w.fill(kCanary);
    byte* d = w.place(64, 0);
    for (const SetName& f : kSets) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.fn(kValue, nullptr, 0), qrxsErrNullPtr);
        EXPECT_EQ(f.fn(kValue, nullptr, 3), qrxsErrNullPtr);
        EXPECT_EQ(f.fn(kValue, d, 0), qrxsErrSize);
        EXPECT_EQ(f.fn(kValue, d, -1), qrxsErrSize);
        EXPECT_TRUE(w.untouched_around(d, 0, kCanary, 64));
    }
}

TEST(Set, EveryShortLengthAtEveryOffset) {
    // Offsets that are not multiples of the element width take the element-by-element paths.
    for (Guard g : {Guard::After, Guard::Before}) {
        Window w(4096, g);
        w.fill(kCanary);
        for (const SetName& f : kSets) {
            // 320 bytes cover the longest fill below, which stops at 300.
            const auto expect = expected_fill(f.width, 320);
            for (std::size_t len = 1; len * f.width <= 300; ++len)
                for (std::size_t gap = 0; gap < 64; ++gap)
                    ASSERT_NO_FATAL_FAILURE(check_fill(f, w, len, gap, expect));
        }
    }
}

TEST(Set, EveryTailAfterTheBlocks) {
    // Every remainder after the 256-byte blocks of the plain fills, and the last one to three
    // elements of the aligned 16-byte fill.
    Window w(4096, Guard::After);
    w.fill(kCanary);
    for (const SetName& f : kSets) {
        const auto expect = expected_fill(f.width, 640);
        // The first length is exactly 256 bytes, so a remainder of zero is included. The range up
        // to 600 passes a second whole block, and for one-byte elements it meets every remainder
        // from 0 to 255.
        for (std::size_t len = 256 / f.width; len * f.width <= 600; ++len)
            for (std::size_t gap : {std::size_t(0), f.width, std::size_t(40)})
                ASSERT_NO_FATAL_FAILURE(check_fill(f, w, len, gap, expect));
    }
}

TEST(Set, PlainFillsOfLargerVectors) {
    // 256-byte blocks, from 32768 bytes 64-byte blocks from the end, the 8-byte fill's
    // aligned rounds, and 16-byte fills beyond 65536 elements (no stream: no descriptor
    // matches, or the machine's own).
    core::CoreScript script;
    // With the query failing, set_fill_streams answers false, which keeps the fills that consult
    // it on ordinary stores.
    core::script_cache_size_failure();
    // The sizes straddle the switch at 32768 bytes, and the extra 16, 48 and 8 bytes leave partial
    // blocks. 0x200000 is the largest size that does not ask for the cache size.
    const std::size_t byte_sizes[] = {256, 1000, 32767, 32768, 32768 + 16, 32768 + 48, 100000 + 8, 0x200000};
    for (Guard g : {Guard::After, Guard::Before}) {
        Window w(0x200000 + 4096, g);
        w.fill(kCanary);
        for (const SetName& f : kSets) {
            const auto expect = expected_fill(f.width, 0x200000 + 64);
            // The division rounds down to whole elements: 1000 bytes become 62 elements, or 992
            // bytes, at width 16. A gap of 1 puts wider elements at an address off their own size.
            for (std::size_t b : byte_sizes)
                for (std::size_t gap : {std::size_t(0), f.width, std::size_t(40), std::size_t(1)})
                    ASSERT_NO_FATAL_FAILURE(check_fill(f, w, b / f.width, gap, expect));
        }
        // This function consults the real processor, so the path taken depends on the machine, but
        // the bytes may not. With gap 8 the destination lies at 8 mod 16.
        for (std::size_t gap : {0, 8})
            ASSERT_NO_FATAL_FAILURE(check_fill(kSets[9], w, 65537, gap, expected_fill(16, 65537 * 16)));
    }
}

TEST(Set, EightByteFillsAroundFifteenElements) {
    // Below 8 elements singly, 8 to 14 one unaligned round, from 15 aligned rounds after up
    // to three single elements, or all singly at an address off 8.
    Window w(4096, Guard::After);
    w.fill(kCanary);
    const auto expect = expected_fill(8, 400);
    // The filter leaves the four names with 8-byte elements: 32fc, 32sc, 64f and 64s.
    for (const SetName& f : kSets) {
        if (f.width != 8) continue;
        for (std::size_t len = 1; len <= 40; ++len)
            for (std::size_t gap = 0; gap < 40; ++gap)
                ASSERT_NO_FATAL_FAILURE(check_fill(f, w, len, gap, expect));
    }
}

// Checks the decision alone, without filling anything. The query count matters as much as the
// answer: 0 shows that size and alignment are tested before the cache size is asked for.
TEST(SetStreams, DecisionBySizeAlignmentAndCache) {
    struct Case {
        const char* what;
        std::size_t width, len;
        std::uintptr_t dst;
        int cache;  // -1: the query fails
        bool streams;
        int queries;
    };
    // A is only a number with page alignment; adding 1, 2 or 4 produces the misaligned cases. The
    // functions get the address for its low bits, with no memory set up behind it.
    constexpr std::uintptr_t A = 0x7f0000001000;
    constexpr int M1 = 1 << 20;
    // The limit is 2 MB in bytes for each width: 0x100000 * 2, 0x80000 * 4 and 0x40000 * 8 all
    // equal 0x200000. One element more of 64f is 2097160 bytes, just beyond a 2 MB cache of
    // 2097152 but well within 8 MB. A reported size of 0 separates the widths: the byte fill
    // refuses to stream, the 8-byte fill does not.
    const Case cases[] = {
        {"2 MB of bytes never streams", 1, 0x200000, A, M1, false, 0},
        {"one byte more streams beyond a 1 MB cache", 1, 0x200001, A, M1, true, 1},
        {"a misaligned byte fill streams too", 1, 0x200001, A + 1, M1, true, 1},
        {"not when the cache is larger", 1, 0x200001, A, 4 * M1, false, 1},
        {"not when the cache size is 0", 1, 0x200001, A, 0, false, 1},
        {"not when the query fails", 1, 0x200001, A, -1, false, 1},
        {"16s: exactly 2 MB never streams", 2, 0x100000, A, M1, false, 0},
        {"16s: one element more streams at an even address", 2, 0x100001, A + 2, M1, true, 1},
        {"16s: an odd address never asks", 2, 0x100001, A + 1, M1, false, 0},
        {"32s: a multiple of 4 streams", 4, 0x80001, A + 4, M1, true, 1},
        {"32s: an address off 4 never asks", 4, 0x80001, A + 2, M1, false, 0},
        {"64f: 0x40000 elements never stream", 8, 0x40000, A, 0, false, 0},
        {"64f: one more streams when the cache size is 0", 8, 0x40001, A, 0, true, 1},
        {"64f: an address off 8 never asks", 8, 0x40001, A + 4, 0, false, 0},
        {"64f: not within an 8 MB cache", 8, 0x40001, A, core::k8MB, false, 1},
        {"64f: beyond a 2 MB cache", 8, 0x40001, A, 2 * M1, true, 1},
        {"64f: a failed query never streams", 8, 0x100000, A, -1, false, 1},
    };
    for (const Case& c : cases) {
        core::CoreScript script;
        if (c.cache < 0)
            core::script_cache_size_failure();
        else
            core::script_cache_size(c.cache);
        EXPECT_EQ(qrxs::set_fill_streams(c.width, reinterpret_cast<const void*>(c.dst), c.len), c.streams)
            << c.what;
        EXPECT_EQ(core::cache_size_queries(), c.queries) << c.what;
    }
}

TEST(SetStreams, StreamingFillsWriteExactly) {
    // A 1 MB cache makes every aligned fill above 2 MB stream; heads below a 64-byte boundary
    // and tails of 32, 16, 8, 4, 2 and 1 bytes follow the blocks.
    core::CoreScript script;
    // The size must be scripted before any fill, since the answer of the real machine could send
    // these fills down the ordinary path.
    core::script_cache_size(1 << 20);
    for (Guard g : {Guard::After, Guard::Before}) {
        Window w(0x200000 + 8192, g);
        w.fill(kCanary);
        for (const SetName& f : kSets) {
            // The 16-byte fills decide from the processor's descriptors rather than from this
            // scripted size, so they have their own tests below.
            if (f.width == 16) continue;
            // For every width here this comes to 2 MB plus 64 bytes; width 8 gives 262144 + 7 + 1
            // elements, or 2097216 bytes. The total is a multiple of 64, so the gap alone sets how
            // the fill divides into head and tail.
            const std::size_t len = 0x200000 / f.width + 63 / f.width + 1;
            const auto expect = expected_fill(f.width, len * f.width);
            // With the guard after the window, gap 24 gives a head of 24 bytes up to the 64-byte
            // boundary and a tail of 40, which is 32 + 8. All the gaps are multiples of the width,
            // as streaming requires.
            for (std::size_t gap : {std::size_t(0), f.width, 64 - f.width, std::size_t(24)}) {
                // check_fill places its vector with the same arguments, so the address tested here
                // is the one filled. Without this check a changed threshold could turn the test
                // into another plain fill unnoticed.
                const byte* d = w.place(len * f.width, gap);
                EXPECT_TRUE(qrxs::set_fill_streams(f.width, d, len)) << f.name;
                ASSERT_NO_FATAL_FAILURE(check_fill(f, w, len, gap, expect));
            }
        }
    }
}

// Scripted processors for the descriptor lookup.
struct FakeCpu {
    // The answers for leaf 0 and leaf 2, with a count of the queries made.
    qrxs::CpuidRegs leaf0, leaf2;
    int calls;
};
// The state is global because fake_cpuid is a plain function with no context argument. Each case
// must assign it anew, which also resets the call count.
FakeCpu fake;
qrxs::CpuidRegs fake_cpuid(uint32_t leaf) {
    ++fake.calls;
    // Every leaf other than 0 gets the leaf 2 answer, so calls counts queries without telling
    // which leaf was asked.
    return leaf == 0 ? fake.leaf0 : fake.leaf2;
}
// The fields are EAX, EBX, ECX and EDX, but the vendor text runs EBX, EDX, ECX. That is why the
// middle part of the name stands last.
constexpr qrxs::CpuidRegs kIntel = {0x16, 0x756e6547, 0x6c65746e, 0x49656e69};  // "GenuineIntel"
constexpr qrxs::CpuidRegs kAmd = {0x10, 0x68747541, 0x444d4163, 0x69746e65};    // "AuthenticAMD"

// Walks the lookup from the vendor check to the choice of size. One call means it stopped at leaf
// 0; two mean leaf 2 was read, even where the result is 0.
TEST(SetDescriptors, CacheSizeFromLeafTwo) {
    struct Case {
        const char* what;
        qrxs::CpuidRegs leaf0, leaf2;
        int size, calls;
    };
    // The low byte of EAX is a call count, not a descriptor, so 0x00004302 yields 0 although 0x43
    // is a known code. In the row with bit 31 set, 0x4d in EBX would mean 16 MB but is ignored,
    // and 0x44 in EDX gives 1 MB.
    const Case cases[] = {
        {"another vendor: leaf 2 is not read", kAmd, {0x00004301, 0, 0, 0}, 0, 1},
        {"one descriptor, 512 KB", kIntel, {0x00000001, 0, 0, 0x43}, 512 << 10, 2},
        {"the largest known descriptor wins", kIntel, {0x00430001, 0x4d000000, 0x7d, 0}, 16 << 20, 2},
        {"24 MB, in byte 2 of EAX", kIntel, {0x00ec0001, 0, 0, 0}, 24 << 20, 2},
        {"bytes 1 to 3 of EAX count", kIntel, {0x7d000001, 0, 0, 0}, 2 << 20, 2},
        {"3 MB", kIntel, {0x00000001, 0x4800, 0, 0}, 3 << 20, 2},
        {"18 MB and 12 MB", kIntel, {0x00000001, 0, 0x4cea00eb, 0}, 18 << 20, 2},
        {"6 MB", kIntel, {0x00000001, 0, 0, 0x4a000000}, 6 << 20, 2},
        {"a register with bit 31 set holds no descriptors",
         kIntel,
         {0x00000001, 0x8000004d, 0, 0x44},
         1 << 20,
         2},
        {"a call count other than 1", kIntel, {0x00004302, 0, 0, 0}, 0, 2},
        {"no known descriptor (0xff: see leaf 4)", kIntel, {0x00ff0001, 0x01020304, 0, 0}, 0, 2},
    };
    for (const Case& c : cases) {
        fake = {c.leaf0, c.leaf2, 0};
        EXPECT_EQ(qrxs::descriptor_cache_size(fake_cpuid), c.size) << c.what;
        EXPECT_EQ(fake.calls, c.calls) << c.what;
    }
}

TEST(SetDescriptors, SixteenByteStreamingDecision) {
    // More than 65536 elements, and more elements than the described cache holds.
    struct Case {
        qrxs::CpuidRegs leaf0;
        uint32_t descriptor;
        std::size_t m;
        bool streams;
        int calls;
    };
    // At 16 bytes an element, descriptor 0x7d (2 MB) holds 131072 elements, so that count does not
    // stream and 131073 does. 0x43 holds only 32768, which leaves the 65536 threshold to decide.
    // With 0xff the size is unknown and even 2^24 elements stay on ordinary stores.
    const Case cases[] = {
        {kIntel, 0x43, 65536, false, 0}, {kIntel, 0x43, 65537, true, 2},     {kIntel, 0x7d, 131072, false, 2},
        {kIntel, 0x7d, 131073, true, 2}, {kIntel, 0xff, 1u << 24, false, 2}, {kAmd, 0x43, 1u << 24, false, 1},
    };
    for (const Case& c : cases) {
        fake = {c.leaf0, {0x00000001, 0, 0, c.descriptor}, 0};
        EXPECT_EQ(qrxs::set_fill_16byte_streams(c.m, fake_cpuid), c.streams) << c.m;
        EXPECT_EQ(fake.calls, c.calls) << c.m;
    }
}

TEST(SetDescriptors, TableRowsBySize) {
    // 43 rows by decreasing size, then the end row.
    const auto& t = qrxs::ownsCacheDescriptorTable;
    // The high four bits are a factor and the low four a shift above 2^18: a code of 0x35 would be
    // 3 << 23, or 24 MB.
    auto size = [](uint8_t code) { return std::size_t(code >> 4) << ((code & 15) + 18); };
    // The comparison with the next row stops at row 42, before the end row. Decreasing order means
    // that a scan from the top meets the largest size first.
    for (int i = 0; i < 42; ++i) {
        EXPECT_NE(t[i].descriptor, 0) << i;
        EXPECT_GE(size(t[i].size_code), size(t[i + 1].size_code)) << i;
    }
    // A zero descriptor marks the end of the table, so no row before it may use that value.
    EXPECT_EQ(t[43].descriptor, 0);
    EXPECT_EQ(size(t[0].size_code), 24u << 20);
    EXPECT_EQ(size(t[1].size_code), 18u << 20);
    EXPECT_EQ(size(t[42].size_code), 512u << 10);
}

TEST(SetDescriptors, SixteenByteFillsStreamBeyondTheDescribedCache) {
    // 512 KB named: beyond 65536 elements the fill streams (65536 elements never read the
    // descriptors); another vendor, or a dst at 8 mod 16 that leaves 65536 aligned elements,
    // fills with ordinary stores. Either way the bytes are those of the plain fill.
    struct Case {
        qrxs::CpuidRegs leaf0;
        std::size_t len, gap;
        bool streams;
        int calls;
    };
    // With gap 8, one element fewer counts towards the threshold: 65537 leaves 65536 and does not
    // ask, while 65538 leaves 65537 and streams. With gap 1 the address is off 8, and even 70001
    // elements must not read the descriptors.
    const Case cases[] = {
        {kIntel, 65536, 0, false, 0}, {kIntel, 65537, 0, true, 2}, {kAmd, 65537, 0, false, 1},
        {kIntel, 65537, 8, false, 0}, {kIntel, 65538, 8, true, 2}, {kIntel, 70001, 1, false, 0},
    };
    Window w(70001 * 16 + 4096, Guard::After);
    w.fill(kCanary);
    const auto expect = expected_fill(16, 70001 * 16);
    for (const Case& c : cases) {
        fake = {c.leaf0, {0x00000001, 0, 0, 0x43}, 0};
        byte* d = w.place(c.len * 16, c.gap);
        // c.gap / 8 is 0 or 1 here and subtracts the element lost to alignment. Gap 1 is left out
        // because the decision function sees only a count and could not know about such an
        // address.
        if (c.gap % 8 == 0) {
            EXPECT_EQ(qrxs::set_fill_16byte_streams(c.len - c.gap / 8, fake_cpuid), c.streams);
        }
        // The decision check above has already queried the fake processor, so the count restarts
        // to cover the fill alone.
        fake.calls = 0;
        uint64_t lo, hi;
        // The fill takes its 16-byte value as two 64-bit halves, the lower-addressed one first.
        std::memcpy(&lo, kValue, 8);
        std::memcpy(&hi, kValue + 8, 8);
        // The query function is passed in, so the scripted processor decides here instead of the
        // one running the test.
        qrxs::ownsSetFill_64fc(lo, hi, d, c.len, fake_cpuid);
        EXPECT_EQ(fake.calls, c.calls) << c.len << " " << c.gap;
        EXPECT_EQ(std::memcmp(d, expect.data(), c.len * 16), 0) << c.len << " " << c.gap;
        EXPECT_TRUE(w.untouched_around(d, c.len * 16, kCanary));
        w.reset_around(d, c.len * 16, kCanary);
    }
}

TEST(SetDescriptors, TheMachineOwnAnswer) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // __get_cpuid returns 0 when the leaf is not supported, and the vendor comparison needs all
    // the registers filled.
    ASSERT_TRUE(__get_cpuid(0, &a, &b, &c, &d));
    const bool intel = b == 0x756e6547 && d == 0x49656e69 && c == 0x6c65746e;
    // The lookup runs before the skip, so the real query is exercised on every vendor, though its
    // value is checked only where leaf 2 must be ignored.
    const int size = qrxs::descriptor_cache_size(qrxs::machine_cpuid);
    if (intel) GTEST_SKIP() << "descriptor decoding on this vendor is covered by the scripted cases";
    EXPECT_EQ(size, 0);
}

// The outer call returns true if the direction flag is still set after the fill, so a fill that
// clears it must set it again.
TEST(Set, CallerFlagsAndControlWordsKept) {
    core::CoreScript script;
    core::script_cache_size(1 << 20);
    Window w(0x200000 + 4096, Guard::Before);
    w.fill(kCanary);
    for (const SetName& f : kSets) {
        // Five elements take a short path. The second length is one element above 2 MB, which with
        // the scripted 1 MB cache makes the fills narrower than 16 bytes stream when aligned.
        for (std::size_t len : {std::size_t(5), 0x200000 / f.width + 1}) {
            // 0x7fbf is round-toward-zero with all exceptions masked and all six flags already
            // raised, so a fill that reset the register to its default or cleared a flag would
            // show. The state is captured after this is loaded.
            qrxs_test::ScopedMxcsr mxcsr(0x7fbf);
            const auto before = qrxs_test::capture_fp_state();
            // The status starts as a value other than success, so it must really have been stored
            // from inside the lambda.
            qrxsStatus st = -1;
            byte* d = w.place(len * f.width, 0);
            EXPECT_TRUE(qrxs_test::with_direction_flag_set([&] { st = f.fn(kValue, d, int(len)); }))
                << f.name;
            EXPECT_EQ(st, qrxsSuccess);
            EXPECT_TRUE(qrxs_test::capture_fp_state() == before) << f.name;
        }
    }
}

}  // namespace
