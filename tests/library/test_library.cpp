// The built libqrxs.so: its dynamic symbols, its stubs and its entry table.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "qrxs.h"
#include "support/exports_table.h"

namespace {

// Inspects the built shared library from outside and from inside the process. The name lists and
// nm's output settle which symbols are exported; then the library is loaded and each entry's
// machine code is decoded to find the table slot it jumps through. Slot positions are compared
// with the ordinals in the export list, and slot contents with the implementation names. An
// unreadable list or a failed nm yields an empty container, which the export test rejects before
// comparing anything.
std::set<std::string> read_lines(const char* path) {
    std::set<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.insert(line);
    return out;
}

// Defined dynamic symbols of the library as "type name" pairs, from nm.
std::map<std::string, char> dynamic_symbols() {
    std::map<std::string, char> out;
    std::string cmd = std::string("nm -D --defined-only ") + QRXS_LIBRARY_FILE;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        char addr[64], type, name[400];
        // The widths are one less than the buffers, leaving room for the terminator. Only lines
        // with all three fields, address, type and name, are kept.
        if (std::sscanf(line, "%63s %c %399s", addr, &type, name) == 3) out[name] = type;
    }
    pclose(p);
    return out;
}

// The code address a stub jumps to: a stub is "jmp *disp32(%rip)" (ff 25 disp32).
const void* const* stub_slot(const void* stub) {
    // The displacement counts from the end of the six-byte instruction: a stub at 0x1000 with
    // displacement 0x2ffa uses the slot at 0x4000. The result is the slot's address, not the
    // target, and null if the code starts with other bytes.
    auto b = static_cast<const unsigned char*>(stub);
    if (b[0] != 0xff || b[1] != 0x25) return nullptr;
    int32_t disp;
    // The displacement starts two bytes into the stub and need not be aligned, hence the copy.
    std::memcpy(&disp, b + 2, 4);
    return reinterpret_cast<const void* const*>(b + 6 + disp);
}

TEST(Library, ExportsExactlyTheBuiltNames) {
    auto built = read_lines(QRXS_EXPORTED_LIST);
    ASSERT_FALSE(built.empty());
    auto syms = dynamic_symbols();
    ASSERT_FALSE(syms.empty());
    std::set<std::string> names;
    for (auto& [name, type] : syms) {
        // nm prints T for a global symbol in the code section; exported data would carry another
        // letter.
        EXPECT_EQ(type, 'T') << name << " is not a function";
        // rfind with start position 0 can match only at the beginning, so a result of 0 means the
        // name has that prefix.
        EXPECT_NE(name.rfind("owns", 0), 0u) << name;
        names.insert(name);
    }
    EXPECT_EQ(names, built);

    // The built set is exactly the names with an implementation in the export list.
    std::set<std::string> with_impl;
    for (auto& r : qrxs_test::read_exports(QRXS_EXPORTS_TSV))
        if (!r.impl.empty()) with_impl.insert(r.name);
    EXPECT_EQ(with_impl, built);
}

TEST(Library, StubsJumpThroughAReadOnlyTableInOrdinalOrder) {
    void* lib = dlopen(QRXS_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto rows = qrxs_test::read_exports(QRXS_EXPORTS_TSV);
    const void* const* first_slot = nullptr;
    int first_ordinal = 0;
    std::map<std::string, const void*> impl_target;   // implementation -> code address
    std::map<const void*, std::string> target_impl;
    std::set<const void*> entries;
    for (auto& r : rows) {
        if (r.impl.empty()) continue;
        void* entry = dlsym(lib, r.name.c_str());
        ASSERT_NE(entry, nullptr) << r.name;
        // Names may share an implementation, but each must keep an entry address of its own.
        EXPECT_TRUE(entries.insert(entry).second) << r.name << " shares an entry address";
        auto slot = stub_slot(entry);
        ASSERT_NE(slot, nullptr) << r.name << " is not a jump through a slot";
        if (!first_slot) {
            first_slot = slot;
            first_ordinal = r.ordinal;
        }
        // Pointer subtraction counts slots, not bytes: if the first built name has ordinal 10,
        // ordinal 13 must use the slot three further on. Skipped rows therefore still take up
        // their place in the table.
        EXPECT_EQ(slot - first_slot, r.ordinal - first_ordinal) << r.name;
        const void* target = *slot;
        // emplace keeps an existing entry, so the first row of an implementation records the
        // address and later rows are compared with it. The reverse map below does the same from
        // address to name, which together makes the relation one to one.
        auto [it, fresh] = impl_target.emplace(r.impl, target);
        EXPECT_EQ(it->second, target) << r.name << ": names of one implementation part ways";
        auto [jt, fresh2] = target_impl.emplace(target, r.impl);
        EXPECT_EQ(jt->second, r.impl) << r.name << ": two implementations meet";
    }
    ASSERT_NE(first_slot, nullptr);

    // The table lies in memory the loader made read-only once it had relocated it.
    auto addr = reinterpret_cast<uintptr_t>(first_slot);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    bool found = false;
    while (std::getline(maps, line)) {
        unsigned long lo, hi;
        char perms[5];
        // Permissions look like "r--p", four characters plus the terminator; index 1 is the write
        // flag.
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &lo, &hi, perms) != 3) continue;
        // The upper address of a mapping is exclusive.
        if (addr >= lo && addr < hi) {
            found = true;
            EXPECT_EQ(perms[1], '-') << line;
        }
    }
    EXPECT_TRUE(found);
    dlclose(lib);
}

TEST(Library, GroupMembersReachOneImplementation) {
    // qrxsMalloc_32f and qrxsMalloc_32s: two entry addresses, one implementation.
    void* lib = dlopen(QRXS_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr);
    void* a = dlsym(lib, "qrxsMalloc_32f");
    void* b = dlsym(lib, "qrxsMalloc_32s");
    void* c = dlsym(lib, "qrxsMalloc_64f");
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    // The dereference reads the table slot, so this compares implementations where the line above
    // compares entries.
    EXPECT_EQ(*stub_slot(a), *stub_slot(b));
    EXPECT_NE(*stub_slot(a), *stub_slot(c));
    dlclose(lib);
}

TEST(Library, CallsThroughTheStubs) {
    const qrxsVersionRecord* v = qrxsGetLibVersion();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v, qrxsGetLibVersion());
    qrxs32f* p = qrxsMalloc_32f(64);
    ASSERT_NE(p, nullptr);
    // Touches the last of the 64 elements, so the block has to be usable to its end.
    p[63] = 1.5f;
    EXPECT_EQ(p[63], 1.5f);
    qrxsFree(p);
    EXPECT_EQ(qrxsMalloc_32f(0), nullptr);
}

}  // namespace
