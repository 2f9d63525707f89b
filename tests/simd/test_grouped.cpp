// The grouped walk: the groups it forms, in order, for a head, whole groups and either rest,
// with and without a kernel that takes its head groups apart. Expected walks are written out
// by hand.
#include <gtest/gtest.h>

#include <string>

#include "simd/grouped.h"

namespace {

using qrxs::simd::GroupTail;
using qrxs::simd::grouped_walk;

// Records "g<m>@i" for each group and, with Head, "h<m>@i" for each head group.
template <bool Head>
struct Recorder {
    std::string log;
    template <size_t m>
    void group(size_t i) {
        log += "g" + std::to_string(m) + "@" + std::to_string(i) + " ";
    }
    template <size_t m>
    void head(size_t i)
        requires Head
    {
        log += "h" + std::to_string(m) + "@" + std::to_string(i) + " ";
    }
};

struct Case {
    size_t n;
    unsigned head;
    const char* plain;      // B = 16, halving rest, no head member
    const char* with_head;  // B = 16, single rest, head member
};

TEST(GroupedWalk, GroupsInOrder) {
    const Case cases[] = {
        {40, 5, "g1@0 g4@1 g16@5 g16@21 g2@37 g1@39 ", "h1@0 h4@1 g16@5 g16@21 g1@37 g1@38 g1@39 "},
        {3, 7, "g1@0 g2@1 ", "h1@0 h2@1 "},                      // the head's group of 4 does not fit
        {2, 6, "g2@0 ", "h2@0 "},
        {31, 0, "g16@0 g8@16 g4@24 g2@28 g1@30 ", "g16@0 g1@16 g1@17 g1@18 g1@19 g1@20 g1@21 g1@22 g1@23 g1@24 "
                                                   "g1@25 g1@26 g1@27 g1@28 g1@29 g1@30 "},
        {16, 8, "g8@0 g8@8 ", "h8@0 g1@8 g1@9 g1@10 g1@11 g1@12 g1@13 g1@14 g1@15 "},
    };
    for (const Case& c : cases) {
        Recorder<false> a;
        grouped_walk<16>(c.n, c.head, a);
        EXPECT_EQ(a.log, c.plain) << c.n << " " << c.head;
        Recorder<true> b;
        grouped_walk<16, GroupTail::Single>(c.n, c.head, b);
        EXPECT_EQ(b.log, c.with_head) << c.n << " " << c.head;
    }
}

// The head from the address bits, at every byte address of a stretch (never dereferenced):
// elements stepped from the address rounded down to the element size until the boundary.
template <size_t size>
void check_address_head() {
    struct E {
        unsigned char b[size];
    };
    for (size_t bytes : {size_t(16), size_t(32)}) {
        if (bytes < size) continue;
        for (uintptr_t a = 4096; a < 4096 + 96; ++a) {
            uintptr_t q = a - a % size;
            unsigned want = 0;
            for (; q % bytes != 0; q += size) ++want;
            EXPECT_EQ(qrxs::simd::address_head(reinterpret_cast<const E*>(a), bytes), want)
                << "element " << size << ", boundary " << bytes << ", address " << a;
        }
    }
}

TEST(GroupedWalk, HeadFromAddressBits) {
    check_address_head<1>();
    check_address_head<2>();
    check_address_head<4>();
    check_address_head<8>();
    check_address_head<16>();
}

}  // namespace
