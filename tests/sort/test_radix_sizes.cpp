// Buffer-size queries of the radix sorts and the radix index sorts: the sizes by type at the
// worked lengths and at the largest lengths, the types each query accepts, the check order.
#include <gtest/gtest.h>

#include "qrxs.h"

namespace {

// Drives four buffer-size queries from tables of these cases. The check function runs a query on
// one case and compares both the status and the value left at the output pointer. Narrow and wide
// tables share the struct by holding lengths as int64_t. The expected order of checks is null
// pointer, then length, then type. A refused type stores 0, while a refused or overflowing length
// leaves the seed of -1 in place.
struct SizeCase {
    int64_t len;
    int type;
    qrxsStatus status;
    int64_t size;  // stored size; -1: left untouched
};

// Mixes types that some query accepts with values such as 0 and 1000, to show that a null output
// pointer is reported whatever the type.
constexpr int kAllTypes[] = {1, 5, 7, 9, 11, 13, 14, 15, 17, 19, 20, 0, -1, 2, 12, 1000};

// Runs one query on a case: status and what it leaves at pSize (seeded with -1).
template <class Len>
void check(qrxsStatus (*query)(Len, int, Len*), const SizeCase& c, const char* name) {
    // Len is int or int64_t as the caller names it. Each length in the narrow tables fits int, so
    // the conversion in the call loses nothing.
    Len size = -1;
    EXPECT_EQ(query(Len(c.len), c.type, &size), c.status) << name << " len " << c.len << " type " << c.type;
    EXPECT_EQ(int64_t(size), c.size) << name << " len " << c.len << " type " << c.type;
}

TEST(RadixBufferSize, InPlaceSorts) {
    // The sizes are linear in the length: 1024 + n for type 1, 2112 + 2n for 5 and 7, 20576 + 4n
    // for 9, 11 and 13, and 41152 + 8n for 19. The paired large lengths are the last whose size
    // fits int and the next one. For type 13, 536865767 gives 2147483644, and one more key gives
    // 2147483648.
    const SizeCase narrow[] = {
        {1, 1, 0, 1025},           {1, 5, 0, 2114},           {1, 7, 0, 2114},
        {1, 9, 0, 20580},          {1, 11, 0, 20580},         {1, 13, 0, 20580},
        {1, 19, 0, 41160},         {1000, 1, 0, 2024},        {1000, 7, 0, 4112},
        {536865767, 13, 0, 2147483644},                       {536865768, 13, qrxsErrSizeOverflow, -1},
        {268430311, 19, 0, 2147483640},                       {268430312, 19, qrxsErrSizeOverflow, -1},
        {2147482623, 1, 0, 2147483647},                       {2147482624, 1, qrxsErrSizeOverflow, -1},
        {1073740767, 5, 0, 2147483646},                       {1073740768, 5, qrxsErrSizeOverflow, -1},
        {INT32_MAX, 9, qrxsErrSizeOverflow, -1},
        {1, 15, qrxsErrDataType, 0},  {1, 17, qrxsErrDataType, 0},  {1, 14, qrxsErrDataType, 0},
        {1, 20, qrxsErrDataType, 0},  {1, 0, qrxsErrDataType, 0},   {1, -13, qrxsErrDataType, 0},
        // The length is checked before the type.
        {0, 14, qrxsErrSize, -1},     {-1, 13, qrxsErrSize, -1},
    };
    for (const auto& c : narrow) check<int>(qrxsSortRadixGetBufferSize, c, "narrow");

    // The _L query stores an int64_t but keeps the same 32-bit limit on the size, so its overflow
    // starts at the same lengths. For INT64_MAX even the product 4n would exceed 64 bits. The case
    // of length 0 with type 1 has both faults and must report the length.
    const SizeCase wide[] = {
        {1, 11, 0, 20580},   {1, 13, 0, 20580},   {1, 15, 0, 41160},   {1, 17, 0, 41160},
        {1, 19, 0, 41160},   {536865767, 11, 0, 2147483644},           {536865768, 11, qrxsErrSizeOverflow, -1},
        {268430311, 17, 0, 2147483640},           {268430312, 15, qrxsErrSizeOverflow, -1},
        {int64_t(1) << 40, 19, qrxsErrSizeOverflow, -1},               {INT64_MAX, 13, qrxsErrSizeOverflow, -1},
        {1, 1, qrxsErrDataType, 0},  {1, 5, qrxsErrDataType, 0},  {1, 7, qrxsErrDataType, 0},
        {1, 9, qrxsErrDataType, 0},  {1, 14, qrxsErrDataType, 0}, {1, 20, qrxsErrDataType, 0},
        {0, 1, qrxsErrSize, -1},     {INT64_MIN, 13, qrxsErrSize, -1},
    };
    for (const auto& c : wide) check<int64_t>(qrxsSortRadixGetBufferSize_L, c, "wide");

    for (int t : kAllTypes) {
        // Lengths 0 and -5 are invalid as well, so these calls show that the null check precedes
        // the length check.
        EXPECT_EQ(qrxsSortRadixGetBufferSize(5, t, nullptr), qrxsErrNullPtr);
        EXPECT_EQ(qrxsSortRadixGetBufferSize(0, t, nullptr), qrxsErrNullPtr);
        EXPECT_EQ(qrxsSortRadixGetBufferSize_L(5, t, nullptr), qrxsErrNullPtr);
        EXPECT_EQ(qrxsSortRadixGetBufferSize_L(-5, t, nullptr), qrxsErrNullPtr);
    }
}

TEST(RadixBufferSize, IndexSorts) {
    // An index sort needs 4 bytes per key whatever the key width: 1056 + 4n for type 1, 2112 + 4n
    // for 5 and 7, and 20576 + 4n for 9, 11 and 13. So 1000 keys of type 1 take 5056 bytes.
    const SizeCase narrow[] = {
        {1, 1, 0, 1060},     {1, 5, 0, 2116},     {1, 7, 0, 2116},     {1, 9, 0, 20580},
        {1, 11, 0, 20580},   {1, 13, 0, 20580},   {1000, 1, 0, 5056},
        {536870647, 1, 0, 2147483644},            {536870648, 1, qrxsErrSizeOverflow, -1},
        {536870383, 7, 0, 2147483644},            {536870384, 5, qrxsErrSizeOverflow, -1},
        {536865767, 13, 0, 2147483644},           {536865768, 13, qrxsErrSizeOverflow, -1},
        {1, 15, qrxsErrDataType, 0}, {1, 17, qrxsErrDataType, 0}, {1, 19, qrxsErrDataType, 0},
        {1, 14, qrxsErrDataType, 0}, {1, 0, qrxsErrDataType, 0},
        {0, 19, qrxsErrSize, -1},    {-7, 1, qrxsErrSize, -1},
    };
    for (const auto& c : narrow) check<int>(qrxsSortRadixIndexGetBufferSize, c, "narrow");

    // Types 15 and 17 are accepted only here, with 41152 + 4n bytes. The last length that fits is
    // 536860623, the bound that the wide index sorts also enforce on their own length argument.
    const SizeCase wide[] = {
        {1, 15, 0, 41156},   {1, 17, 0, 41156},   {536860623, 15, 0, 2147483644},
        {536860624, 15, qrxsErrSizeOverflow, -1}, {INT64_MAX, 17, qrxsErrSizeOverflow, -1},
        {1, 1, qrxsErrDataType, 0},  {1, 5, qrxsErrDataType, 0},  {1, 7, qrxsErrDataType, 0},
        {1, 9, qrxsErrDataType, 0},  {1, 11, qrxsErrDataType, 0}, {1, 13, qrxsErrDataType, 0},
        {1, 19, qrxsErrDataType, 0}, {0, 19, qrxsErrSize, -1},    {-1, 15, qrxsErrSize, -1},
    };
    for (const auto& c : wide) check<int64_t>(qrxsSortRadixIndexGetBufferSize_L, c, "wide");

    for (int t : kAllTypes) {
        EXPECT_EQ(qrxsSortRadixIndexGetBufferSize(5, t, nullptr), qrxsErrNullPtr);
        EXPECT_EQ(qrxsSortRadixIndexGetBufferSize(0, t, nullptr), qrxsErrNullPtr);
        EXPECT_EQ(qrxsSortRadixIndexGetBufferSize_L(5, t, nullptr), qrxsErrNullPtr);
        EXPECT_EQ(qrxsSortRadixIndexGetBufferSize_L(-5, t, nullptr), qrxsErrNullPtr);
    }
}

}  // namespace
