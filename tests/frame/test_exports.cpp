// The export list: ordinals, the ordinal rule and the sharing groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "support/exports_table.h"

namespace {

using qrxs_test::read_exports;

TEST(ExportList, HoldsEveryOrdinalOnce) {
    auto rows = read_exports(QRXS_EXPORTS_TSV);
    ASSERT_EQ(rows.size(), 1415u);
    std::set<std::string> names;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Row order is checked together with the numbers: row 0 must carry ordinal 1, so a gap, a
        // repeat or a swap fails here.
        EXPECT_EQ(rows[i].ordinal, int(i + 1));
        // A reverse search from position 0 can match only at the start, which makes it a prefix
        // test.
        EXPECT_EQ(rows[i].name.rfind("qrxs", 0), 0u) << rows[i].name;
        names.insert(rows[i].name);
    }
    EXPECT_EQ(names.size(), rows.size());
}

TEST(ExportList, OrderIsByteSortWithTrailing0x40) {
    auto rows = read_exports(QRXS_EXPORTS_TSV);
    std::vector<std::string> names;
    for (auto& r : rows) names.push_back(r.name);
    auto sorted = names;
    // The appended '@' (0x40) sorts after digits and before letters and '_'. So qrxsAdd_16s32f
    // precedes qrxsAdd_16s, since '3' is below '@', and qrxsAdd_16s_I follows it.
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return (a + '@') < (b + '@');  // std::string compares bytes as unsigned char here
    });
    EXPECT_EQ(names, sorted);
}

TEST(ExportList, NamedOrdinals) {
    auto rows = read_exports(QRXS_EXPORTS_TSV);
    std::map<std::string, int> ord;
    for (auto& r : rows) ord[r.name] = r.ordinal;
    const std::pair<const char*, int> cases[] = {
        {"qrxsAbs_16s", 1},
        {"qrxsAdd_16s32f", 40},
        {"qrxsAdd_16s32s_I", 41},
        {"qrxsAdd_16s", 42},
        {"qrxsAdd_16s_I", 43},
        {"qrxsGetLibVersion", 427},
        {"qrxsMulC_32f16s_Sfs", 720},
        {"qrxsMulC_32f", 721},
        {"qrxsWTInvGetDlyLine_32f16s", 1290},
        {"qrxsWTInvGetDlyLine_32f16u", 1291},
        {"qrxsWTInvGetDlyLine_32f8u", 1292},
        {"qrxsWTInvGetDlyLine_32f", 1293},
        {"qrxsCopy_16sc", 166},
        {"qrxsSet_32fc", 938},
        {"qrxsZero_8u", 1415},
    };
    // A name missing from the list reads as ordinal 0, which no row should have, so it fails the
    // comparison instead of throwing.
    for (auto& [name, ordinal] : cases) EXPECT_EQ(ord[name], ordinal) << name;
}

TEST(ExportList, SharingGroups) {
    auto rows = read_exports(QRXS_EXPORTS_TSV);
    // The groups point into rows, which must therefore stay unchanged while they are in use.
    std::map<std::string, std::vector<const qrxs_test::ExportRow*>> groups;
    for (auto& r : rows)
        if (r.group != "-") groups[r.group].push_back(&r);
    const std::map<std::string, size_t> expected_sizes = {
        {"copy4", 3},     {"copy8", 4},     {"copy16", 2},    {"malloc1", 2},   {"malloc1L", 2},
        {"malloc2", 3},   {"malloc2L", 3},  {"malloc4", 4},   {"malloc4L", 4},  {"malloc8", 4},
        {"malloc8L", 4},  {"malloc16", 2},  {"malloc16L", 2}, {"move4", 3},     {"move8", 4},
        {"move16", 2},    {"randsizeA", 3}, {"randsizeB", 3}, {"sampleup4", 2}, {"sampleup8", 2},
        {"set4pair", 2},  {"zero4", 3},     {"zero8", 4},     {"zero16", 2},
    };
    // Equal counts, together with the lookup by at() below, which throws on an unknown group, mean
    // that both sides hold the same group names.
    ASSERT_EQ(groups.size(), expected_sizes.size());
    size_t members = 0;
    for (auto& [group, list] : groups) {
        EXPECT_EQ(list.size(), expected_sizes.at(group)) << group;
        members += list.size();
    }
    EXPECT_EQ(members, 69u);
    // Members keep the order of the rows, so index 0 is the group's lowest ordinal.
    EXPECT_EQ(groups["copy4"][0]->name, "qrxsCopy_16sc");
    EXPECT_EQ(groups["set4pair"][1]->name, "qrxsSet_32sc");

    // A built group member shares its group's implementation (the pair fill excepted: its two
    // names take their value in different registers on x86-64), and no implementation serves
    // names of two groups or two ungrouped names.
    std::map<std::string, std::string> owner;
    for (auto& r : rows) {
        if (r.impl.empty()) continue;
        std::string key = (r.group == "-" || r.group == "set4pair") ? r.name : r.group;
        // The first row naming an implementation fixes its key, and emplace leaves that key alone
        // afterwards. A second copy4 member brings the same key and passes; an ungrouped name
        // reaching the same implementation brings its own name and fails.
        auto [it, inserted] = owner.emplace(r.impl, key);
        EXPECT_EQ(it->second, key) << r.impl << " serves " << r.name;
    }
}

}  // namespace
