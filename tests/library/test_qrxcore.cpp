// The real libqrxcore beneath the library.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "qrxcore.h"

namespace {

TEST(Qrxcore, CacheSize) {
    EXPECT_NE(qrxGetMaxCacheSizeB(nullptr), 0);
    int size = -1;
    if (qrxGetMaxCacheSizeB(&size) == 0) {
        // Any machine of this kind has a cache of at least 32 KiB; the answer is clamped to INT_MAX.
        EXPECT_GE(size, 32 * 1024);
        EXPECT_LE(size, INT_MAX);
    }
}

TEST(Qrxcore, AllocationAndAlignment) {
    EXPECT_EQ(qrxMalloc(0), nullptr);
    EXPECT_EQ(qrxMalloc(-5), nullptr);
    EXPECT_EQ(qrxMalloc_L(-1), nullptr);
    void* p = qrxMalloc(1000);
    void* q = qrxMalloc_L(int64_t(3) << 20);
    ASSERT_TRUE(p && q);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    static_cast<char*>(q)[(3 << 20) - 1] = 1;
    qrxFree(p);
    qrxFree(q);
    qrxFree(nullptr);

    alignas(64) char buf[256];
    EXPECT_EQ(qrxAlignPtr(buf, 64), buf);
    EXPECT_EQ(qrxAlignPtr(buf + 1, 64), buf + 64);
    EXPECT_EQ(qrxAlignPtr(buf + 63, 32), buf + 64);
    EXPECT_EQ(qrxAlignPtr(buf + 5, 1), buf + 5);
}

TEST(Qrxcore, FeatureTest) {
    EXPECT_EQ(ownGetFeature(0), 1);
    int f16c = ownGetFeature(QRX_FEATURE_F16C);
    EXPECT_TRUE(f16c == 0 || f16c == 1);
    // A bit the library never defines is never reported.
    EXPECT_EQ(ownGetFeature(uint64_t(1) << 63), 0);
}

}  // namespace
