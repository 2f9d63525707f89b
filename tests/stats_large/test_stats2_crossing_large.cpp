// Zero crossings of a vector longer than 2^31 samples (4 GiB of 16-bit samples): the counts
// and the step sum S pass 2^32 and must come out exact before the conversion to float.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "qrxs.h"

TEST(ZeroCrossingLarge, CountsPastTwoToThe32) {
    const uint32_t len = (uint32_t(1) << 31) + 2;
    std::unique_ptr<int16_t, decltype(&std::free)> x(static_cast<int16_t*>(std::malloc(size_t(len) * 2)), &std::free);
    ASSERT_NE(x.get(), nullptr);
    for (uint32_t i = 0; i < len; ++i) x.get()[i] = (i & 1) ? -3 : 3;
    const uint64_t pairs = uint64_t(len) - 1;  // every pair changes sign: S = 2 * pairs > 2^32
    float v = -1;
    for (int type = 0; type < 3; ++type) {
        ASSERT_EQ(qrxsZeroCrossing_16s32f(x.get(), len, &v, type), qrxsSuccess);
        EXPECT_EQ(v, float(pairs)) << "type " << type;  // type 2: floor(2 * pairs / 2)
    }
}
