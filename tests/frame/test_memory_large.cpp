// Byte counts beyond 32 bits: vectors of more than 4 GiB of address space over rings of
// aliased pages. A routine that kept only the low 32 bits of a count (or wrapped it to a
// negative int) would serve a few bytes and leave most of the ring as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "frame/memory.h"
#include "memory_test_util.h"
#include "support/core_double.h"

namespace {

using memtest::AliasedRing;
using memtest::byte;
namespace core = qrxs_test::core;

constexpr std::size_t kPeriod = 2 << 20;
constexpr std::size_t kBeyond32 = (std::size_t(1) << 32) + 1024;

// Fills the ring's memory with the pattern of `seed`.
void pattern_ring(const AliasedRing& r, unsigned seed) {
    for (std::size_t i = 0; i < r.period(); ++i) r.data()[i] = memtest::pattern(i, seed);
}

// Whether every byte of dst's memory holds the byte of src's that lies `shift` positions
// before it, as a copy from src to dst + shift of at least one period leaves it.
bool ring_holds_copy(const AliasedRing& src, const AliasedRing& dst, std::size_t shift) {
    const std::size_t p = src.period();
    for (std::size_t j = 0; j < p; ++j)
        if (dst.data()[j] != src.data()[(j + p - shift % p) % p]) return false;
    return true;
}

// Two rings shared by the suite: mapping gigabytes of address space is the slow part.
class LargeCounts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ring_a = new AliasedRing(kBeyond32 + kPeriod, kPeriod);
        ring_b = new AliasedRing(kBeyond32 + kPeriod, kPeriod);
    }
    static void TearDownTestSuite() {
        delete ring_a;
        delete ring_b;
    }
    static AliasedRing* ring_a;
    static AliasedRing* ring_b;
};
AliasedRing* LargeCounts::ring_a = nullptr;
AliasedRing* LargeCounts::ring_b = nullptr;

TEST_F(LargeCounts, CopyEngineServesCountsBeyond32Bits) {
    // Streaming (cache size 0), the backward block copy (equal page offsets, failed query) and
    // the string moves (destination 200 bytes further into its page).
    const AliasedRing& src = *ring_a;
    const AliasedRing& dst = *ring_b;
    pattern_ring(src, 1);
    struct Case {
        int cache;  // -1: the query fails
        std::size_t shift;
    };
    for (const Case& c : {Case{0, 0}, Case{-1, 0}, Case{-1, 200}}) {
        core::CoreScript script;
        if (c.cache < 0)
            core::script_cache_size_failure();
        else
            core::script_cache_size(c.cache);
        std::memset(dst.data(), 0, kPeriod);
        qrxs::ownsCopyEngine_8u(src.data(), dst.data() + c.shift, kBeyond32);
        EXPECT_TRUE(ring_holds_copy(src, dst, c.shift)) << c.cache << " " << c.shift;
    }
}

TEST_F(LargeCounts, CopyOfMoreThan2To31BytesInPieces) {
    // 2^30 elements of 16s: one piece of 2^31 - 32 bytes, then the last 16 elements.
    const AliasedRing& src = *ring_b;
    const AliasedRing& dst = *ring_a;
    pattern_ring(src, 2);
    std::memset(dst.data(), 0, kPeriod);
    ASSERT_EQ(qrxsCopy_16s(reinterpret_cast<const qrxs16s*>(src.data()),
                           reinterpret_cast<qrxs16s*>(dst.data()), 1 << 30),
              qrxsSuccess);
    EXPECT_TRUE(ring_holds_copy(src, dst, 0));
}

TEST_F(LargeCounts, MoveZeroAndSetOfSixteenByteElements) {
    // 2^28 + 64 elements of 16 bytes: 2^32 + 1024 bytes.
    const int len = (1 << 28) + 64;
    const AliasedRing& a = *ring_a;
    const AliasedRing& b = *ring_b;
    pattern_ring(a, 3);
    std::memset(b.data(), 0, kPeriod);
    ASSERT_EQ(qrxsMove_64fc(reinterpret_cast<const qrxs64fc*>(a.data()),
                            reinterpret_cast<qrxs64fc*>(b.data()), len),
              qrxsSuccess);
    EXPECT_TRUE(ring_holds_copy(a, b, 0));
    std::memset(a.data(), 0, kPeriod);
    ASSERT_EQ(qrxsMove_64fc(reinterpret_cast<const qrxs64fc*>(b.data()),
                            reinterpret_cast<qrxs64fc*>(a.data()), len),
              qrxsSuccess);
    EXPECT_TRUE(ring_holds_copy(b, a, 0));

    std::memset(a.data(), 0xff, kPeriod);
    ASSERT_EQ(qrxsZero_64fc(reinterpret_cast<qrxs64fc*>(a.data()), len), qrxsSuccess);
    std::size_t nonzero = 0;
    for (std::size_t i = 0; i < kPeriod; ++i) nonzero += a.data()[i] != 0;
    EXPECT_EQ(nonzero, 0u);

    const qrxs64fc v = {1.5, -2.25};
    ASSERT_EQ(qrxsSet_64fc(v, reinterpret_cast<qrxs64fc*>(a.data()), len), qrxsSuccess);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < kPeriod; i += 16) wrong += std::memcmp(a.data() + i, &v, 16) != 0;
    EXPECT_EQ(wrong, 0u);
}

TEST_F(LargeCounts, SetOfEightByteElements) {
    // 2^29 + 8 doubles, streaming or not.
    const int len = (1 << 29) + 8;
    const AliasedRing& a = *ring_a;
    for (int cache : {0, -1}) {
        core::CoreScript script;
        if (cache < 0)
            core::script_cache_size_failure();
        else
            core::script_cache_size(cache);
        std::memset(a.data(), 0, kPeriod);
        ASSERT_EQ(qrxsSet_64f(-3.75, reinterpret_cast<qrxs64f*>(a.data()), len), qrxsSuccess);
        std::size_t wrong = 0;
        const double want = -3.75;
        for (std::size_t i = 0; i < kPeriod; i += 8) wrong += std::memcmp(a.data() + i, &want, 8) != 0;
        EXPECT_EQ(wrong, 0u) << cache;
    }
}

}  // namespace
