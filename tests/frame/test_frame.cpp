// Load hook, version record and allocation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/frame.h"
#include "support/core_double.h"

namespace {

namespace core = qrxs_test::core;

// Reasons 0 to 3 are the values Windows passes to a load hook; 7 and 0xffffffff lie outside them
// and must still get 1. Each reason runs once with null handles and once with real addresses, so
// the answer may depend on no argument.
TEST(LoadHook, AnswersOneForEveryReason) {
    int module_cell = 0;
    for (uint32_t reason : {0u, 1u, 2u, 3u, 7u, 0xffffffffu}) {
        EXPECT_EQ(qrxs::DllMain(nullptr, reason, nullptr), 1) << reason;
        EXPECT_EQ(qrxs::DllMain(&module_cell, reason, &module_cell), 1) << reason;
    }
}

TEST(VersionRecord, IsOneConstantRecord) {
    const qrxsVersionRecord* v = qrxsGetLibVersion();
    ASSERT_NE(v, nullptr);
    // Addresses are compared, not contents: a record rebuilt for each call would fail here, and
    // callers may keep the pointer.
    EXPECT_EQ(v, qrxsGetLibVersion());
    // memcmp over four bytes checks the two trailing zeros as well, which a string compare would
    // stop short of.
    EXPECT_EQ(std::memcmp(v->targetCode, "q5\0\0", 4), 0);

    std::string name = v->nameText;
    EXPECT_NE(name.find(" AVX2 "), std::string::npos);
    // The length test comes first because size() - 5 would wrap for a shorter name and substr
    // would then throw.
    EXPECT_TRUE(name.size() >= 5 && name.substr(name.size() - 5) == " (q5)") << name;

    // With major 1, minor 2 and majorBuild 3 the prefix is "1.2.3 (", so the text must agree with
    // the numeric fields.
    std::string prefix = std::to_string(v->major) + "." + std::to_string(v->minor) + "." +
                         std::to_string(v->majorBuild) + " (";
    std::string text = v->versionText;
    // rfind with position 0 can match only at the start, which makes this a starts-with test. It
    // is fatal because the parsing below relies on the opening parenthesis that ends the prefix.
    ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
    auto open = text.find('('), close = text.find(')');
    ASSERT_NE(close, std::string::npos);
    std::string tag = text.substr(open + 1, close - open - 1);
    auto digits = tag.find_first_of("0123456789");
    ASSERT_NE(digits, std::string::npos);
    // stoi reads from the first digit and stops at the first character that is not one, so a tag
    // such as "r123" yields 123 to compare with the build field.
    EXPECT_EQ(std::stoi(tag.substr(digits)), v->build);

    std::string date = v->buildDate;
    // The layout is that of __DATE__, "Mmm dd yyyy", with a one-digit day padded by a space. The
    // fixed length must hold before positions 3, 6 and 7 are read.
    ASSERT_EQ(date.size(), 11u);
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    bool month_ok = false;
    for (auto m : months) month_ok |= date.compare(0, 3, m) == 0;
    EXPECT_TRUE(month_ok) << date;
    EXPECT_EQ(date[3], ' ');
    EXPECT_EQ(date[6], ' ');
    EXPECT_GE(std::stoi(date.substr(7)), 2026);
}

// One call and its expected effect on the core allocator. When expect_call is false, kind and
// bytes are not compared.
struct MallocCase {
    const char* what;
    void* (*call)();
    bool expect_call;
    core::AllocKind kind;
    int64_t bytes;
};

// The lambda captures nothing, so it converts to the plain function pointer in MallocCase. Despite
// its name the macro also wraps the _L functions, whose lengths are 64 bits wide.
#define M32(fn, n) [] { return static_cast<void*>(fn(n)); }

// The rows sit on both sides of each limit. For 4-byte elements 2^29 - 1 gives 2147483644 bytes
// and passes, while 2^29 would give 2^31, one more than an int holds, and is refused.
const MallocCase kMallocCases[] = {
    {"8u(0)", M32(qrxsMalloc_8u, 0), false, core::AllocKind::Malloc, 0},
    {"8u(-1)", M32(qrxsMalloc_8u, -1), false, core::AllocKind::Malloc, 0},
    {"8u_L(0)", M32(qrxsMalloc_8u_L, 0), false, core::AllocKind::MallocL, 0},
    {"8u_L(-1)", M32(qrxsMalloc_8u_L, -1), false, core::AllocKind::MallocL, 0},
    {"8u(2^31-1)", M32(qrxsMalloc_8u, 2147483647), true, core::AllocKind::Malloc, 2147483647},
    {"8s(7)", M32(qrxsMalloc_8s, 7), true, core::AllocKind::Malloc, 7},
    {"16s(2^30-1)", M32(qrxsMalloc_16s, (1 << 30) - 1), true, core::AllocKind::Malloc, 2147483646},
    {"16s(2^30)", M32(qrxsMalloc_16s, 1 << 30), false, core::AllocKind::Malloc, 0},
    {"16u(3)", M32(qrxsMalloc_16u, 3), true, core::AllocKind::Malloc, 6},
    {"8sc(3)", M32(qrxsMalloc_8sc, 3), true, core::AllocKind::Malloc, 6},
    {"32f(2^29-1)", M32(qrxsMalloc_32f, (1 << 29) - 1), true, core::AllocKind::Malloc, 2147483644},
    {"32f(2^29)", M32(qrxsMalloc_32f, 1 << 29), false, core::AllocKind::Malloc, 0},
    {"16sc(5)", M32(qrxsMalloc_16sc, 5), true, core::AllocKind::Malloc, 20},
    {"32s(5)", M32(qrxsMalloc_32s, 5), true, core::AllocKind::Malloc, 20},
    {"32u(5)", M32(qrxsMalloc_32u, 5), true, core::AllocKind::Malloc, 20},
    {"64f(2^28-1)", M32(qrxsMalloc_64f, (1 << 28) - 1), true, core::AllocKind::Malloc, 2147483640},
    {"64f(2^28)", M32(qrxsMalloc_64f, 1 << 28), false, core::AllocKind::Malloc, 0},
    {"32fc(3)", M32(qrxsMalloc_32fc, 3), true, core::AllocKind::Malloc, 24},
    {"32sc(3)", M32(qrxsMalloc_32sc, 3), true, core::AllocKind::Malloc, 24},
    {"64s(3)", M32(qrxsMalloc_64s, 3), true, core::AllocKind::Malloc, 24},
    {"64fc(2^27-1)", M32(qrxsMalloc_64fc, (1 << 27) - 1), true, core::AllocKind::Malloc, 2147483632},
    {"64fc(2^27)", M32(qrxsMalloc_64fc, 1 << 27), false, core::AllocKind::Malloc, 0},
    {"64sc(2)", M32(qrxsMalloc_64sc, 2), true, core::AllocKind::Malloc, 32},
    // The 64-bit forms go past 2^31 - 1 and stop only where the byte count would pass INT64_MAX.
    {"8u_L(2^31-1)", M32(qrxsMalloc_8u_L, 2147483647), true, core::AllocKind::MallocL, 2147483647},
    {"32f_L(2^29)", M32(qrxsMalloc_32f_L, int64_t(1) << 29), true, core::AllocKind::MallocL, int64_t(1) << 31},
    {"16s_L(2^30)", M32(qrxsMalloc_16s_L, int64_t(1) << 30), true, core::AllocKind::MallocL, int64_t(1) << 31},
    {"8u_L(INT64_MAX)", M32(qrxsMalloc_8u_L, INT64_MAX), true, core::AllocKind::MallocL, INT64_MAX},
    {"16s_L(INT64_MAX/2)", M32(qrxsMalloc_16s_L, INT64_MAX / 2), true, core::AllocKind::MallocL, INT64_MAX - 1},
    {"16u_L(INT64_MAX/2+1)", M32(qrxsMalloc_16u_L, INT64_MAX / 2 + 1), false, core::AllocKind::MallocL, 0},
    {"8sc_L(4)", M32(qrxsMalloc_8sc_L, 4), true, core::AllocKind::MallocL, 8},
    {"16sc_L(4)", M32(qrxsMalloc_16sc_L, 4), true, core::AllocKind::MallocL, 16},
    {"32s_L(4)", M32(qrxsMalloc_32s_L, 4), true, core::AllocKind::MallocL, 16},
    {"32u_L(INT64_MAX/4+1)", M32(qrxsMalloc_32u_L, INT64_MAX / 4 + 1), false, core::AllocKind::MallocL, 0},
    {"32fc_L(4)", M32(qrxsMalloc_32fc_L, 4), true, core::AllocKind::MallocL, 32},
    {"32sc_L(4)", M32(qrxsMalloc_32sc_L, 4), true, core::AllocKind::MallocL, 32},
    {"64f_L(INT64_MAX/8)", M32(qrxsMalloc_64f_L, INT64_MAX / 8), true, core::AllocKind::MallocL, INT64_MAX - 7},
    {"64s_L(INT64_MAX/8+1)", M32(qrxsMalloc_64s_L, INT64_MAX / 8 + 1), false, core::AllocKind::MallocL, 0},
    {"64fc_L(INT64_MAX/16+1)", M32(qrxsMalloc_64fc_L, INT64_MAX / 16 + 1), false, core::AllocKind::MallocL, 0},
    {"64sc_L(4)", M32(qrxsMalloc_64sc_L, 4), true, core::AllocKind::MallocL, 64},
};

// Recording makes the core answer with the kNotAllocated marker, so even the INT64_MAX rows can be
// checked for their byte count and allocator kind.
TEST(Malloc, ByteCountsAndLimits) {
    core::CoreScript script;
    core::record_allocations(true);
    for (const auto& c : kMallocCases) {
        // Clearing before each call ties the single log entry expected below to this case alone.
        core::clear_allocation_log();
        void* p = c.call();
        const auto& log = core::allocation_log();
        // A refused length must return null without reaching the core allocator, hence the check
        // that the log stayed empty.
        if (!c.expect_call) {
            EXPECT_EQ(p, nullptr) << c.what;
            EXPECT_TRUE(log.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(p, core::kNotAllocated) << c.what;
        ASSERT_EQ(log.size(), 1u) << c.what;
        EXPECT_EQ(log[0].kind, c.kind) << c.what;
        EXPECT_EQ(log[0].bytes, c.bytes) << c.what;
    }
}

// A null pointer is logged like any other, so qrxsFree must not filter it out before the core sees
// it.
TEST(Malloc, FreePassesEveryPointerOn) {
    core::CoreScript script;
    core::record_allocations(true);
    int cell = 0;
    qrxsFree(nullptr);
    qrxsFree(&cell);
    const auto& log = core::allocation_log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, core::AllocKind::Free);
    EXPECT_EQ(log[0].ptr, nullptr);
    EXPECT_EQ(log[1].ptr, &cell);
}

// Recording is not switched on here, so the blocks are written and read back as real memory.
TEST(Malloc, RealBlocksAreUsableAndReleased) {
    core::CoreScript script;
    qrxs64fc* p = qrxsMalloc_64fc(1000);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 1000; ++i) p[i] = {double(i), -double(i)};
    EXPECT_EQ(p[999].im, -999.0);
    qrxsFree(p);
    // 2^62 one-byte elements pass the length check, as the INT64_MAX row shows, so the null has to
    // come from the allocation itself failing.
    qrxs8u* q = qrxsMalloc_8u_L(int64_t(1) << 62);  // far beyond the machine: null, not a crash
    EXPECT_EQ(q, nullptr);
}

}  // namespace
