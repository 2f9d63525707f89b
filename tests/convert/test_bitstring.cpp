// Bit-string copies: CopyBE_1u numbers the bits of a byte from the least significant, CopyLE_1u
// from the most significant.
#include <string>

#include "convert/bits.h"
#include "convert/bits_support.h"

namespace {

using bits_test::Guard;
using bits_test::Window;

using CopyFn = qrxsStatus (*)(const qrxs8u*, int, qrxs8u*, int, int);

struct Order {
    const char* name;
    CopyFn fn;
    bool lsb_first;
};
const Order kOrders[] = {{"CopyBE_1u", qrxs::qrxsCopyBE_1u, true},
                         {"CopyLE_1u", qrxs::qrxsCopyLE_1u, false}};

// Bit position p (0 = first) of a byte in the given order.
int get_bit(const std::vector<qrxs8u>& v, std::size_t p, bool lsb_first) {
    const int pos = int(p % 8);
    return (v[p / 8] >> (lsb_first ? pos : 7 - pos)) & 1;
}
void put_bit(std::vector<qrxs8u>& v, std::size_t p, int bit, bool lsb_first) {
    const int pos = int(p % 8);
    const qrxs8u mask = qrxs8u(1u << (lsb_first ? pos : 7 - pos));
    v[p / 8] = qrxs8u(bit ? v[p / 8] | mask : v[p / 8] & ~mask);
}

// Bytes a string of len bits at position k of its first byte occupies.
std::size_t string_bytes(int k, int len) { return std::size_t((k + len - 1) / 8 + 1); }

// Copies every length at every pair of bit positions between strings that fill their guarded
// windows exactly: the guard page sits right after the last byte (or right before the first),
// so reading or writing one byte too many crashes, and bits outside the destination string must
// keep their values.
void sweep(const Order& o, const std::vector<int>& lengths,
           const std::vector<std::size_t>& slacks) {
    for (Guard g : {Guard::After, Guard::Before}) {
        for (std::size_t slack : slacks) {
            Window<qrxs8u> s(string_bytes(7, lengths.back()), g, slack, 1);
            Window<qrxs8u> d(string_bytes(7, lengths.back()), g, (slack + 9) % 32, 2);
            for (int len : lengths) {
                for (int k = 0; k < 8; ++k) {
                    for (int m = 0; m < 8; ++m) {
                        const qrxs8u* ps = s.place(string_bytes(k, len));
                        qrxs8u* pd = d.place(string_bytes(m, len));
                        const auto vs = s.values();
                        auto want = d.values();
                        for (int j = 0; j < len; ++j)
                            put_bit(want, std::size_t(m + j),
                                    get_bit(vs, std::size_t(k + j), o.lsb_first), o.lsb_first);
                        // Offsets beyond 7 act through their three low bits alone.
                        const int so = k + 8 * ((len + m) % 3), dof = m + 8 * (len % 2);
                        ASSERT_EQ(o.fn(ps, so, pd, dof, len), 0);
                        ASSERT_EQ(d.values(), want)
                            << o.name << " len " << len << " k " << k << " m " << m << " slack "
                            << slack << " guard " << bits_test::guard_name(g);
                        ASSERT_EQ(s.values(), vs);
                        ASSERT_TRUE(s.outside_intact() && d.outside_intact());
                    }
                }
            }
        }
    }
}

TEST(BitString, EveryLengthTo200AtEveryBitPosition) {
    std::vector<int> lengths;
    for (int len = 1; len <= 200; ++len) lengths.push_back(len);
    for (const auto& o : kOrders) sweep(o, lengths, {0, 1, 6, 13, 31});
}

// Strings long enough for the wide loop, with its head and tail at every alignment.
TEST(BitString, LongStrings) {
    const std::vector<int> lengths = {255, 256, 257, 263,  264,  265,
                                      300, 511, 777, 1024, 2049, 4100};
    std::vector<std::size_t> slacks;
    for (std::size_t s = 0; s < 32; s += 3) slacks.push_back(s);
    for (const auto& o : kOrders) sweep(o, lengths, slacks);
}

TEST(BitString, DocumentedValues) {
    const qrxs8u one = 0x01, top = 0x80;
    qrxs8u d = 0x00;
    ASSERT_EQ(qrxsCopyBE_1u(&one, 0, &d, 3, 1), 0);
    EXPECT_EQ(d, 0x08);
    d = 0x00;
    ASSERT_EQ(qrxsCopyLE_1u(&top, 0, &d, 3, 1), 0);
    EXPECT_EQ(d, 0x10);

    const qrxs8u zero = 0x00;
    d = 0xFF;
    ASSERT_EQ(qrxsCopyBE_1u(&zero, 0, &d, 2, 3), 0);
    EXPECT_EQ(d, 0xE3);
    d = 0xFF;
    ASSERT_EQ(qrxsCopyLE_1u(&zero, 0, &d, 2, 3), 0);
    EXPECT_EQ(d, 0xC7);

    // A big offset acts through its low three bits only: the string still starts in src[0].
    const qrxs8u src[2] = {0xB6, 0x5D};
    qrxs8u a[2] = {0, 0}, b[2] = {0, 0};
    ASSERT_EQ(qrxsCopyBE_1u(src, 9, a, 0, 4), 0);
    ASSERT_EQ(qrxsCopyBE_1u(src, 1, b, 0, 4), 0);
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[0], (0xB6 >> 1) & 0xF);
    ASSERT_EQ(qrxsCopyLE_1u(src, 1, a, 8, 4), 0);
    ASSERT_EQ(qrxsCopyLE_1u(src, 1, b, 0, 4), 0);
    EXPECT_EQ(a[0], b[0]);
}

TEST(BitString, Checks) {
    const qrxs8u src[4] = {1, 2, 3, 4};
    qrxs8u dst[4] = {9, 9, 9, 9};
    for (const auto& o : kOrders) {
        EXPECT_EQ(o.fn(nullptr, 0, dst, 0, 8), qrxsErrNullPtr) << o.name;
        EXPECT_EQ(o.fn(src, 0, nullptr, 0, 8), qrxsErrNullPtr) << o.name;
        EXPECT_EQ(o.fn(nullptr, 0, dst, 0, 0), qrxsErrNullPtr) << o.name;
        EXPECT_EQ(o.fn(src, -1, nullptr, 0, 0), qrxsErrNullPtr) << o.name;
        EXPECT_EQ(o.fn(src, 0, dst, 0, 0), qrxsErrSize) << o.name;
        EXPECT_EQ(o.fn(src, 0, dst, 0, -5), qrxsErrSize) << o.name;
        EXPECT_EQ(o.fn(src, -1, dst, 0, 8), qrxsErrSize) << o.name;
        EXPECT_EQ(o.fn(src, 0, dst, -8, 8), qrxsErrSize) << o.name;
        for (qrxs8u v : dst) EXPECT_EQ(v, 9) << o.name;
    }
}

}  // namespace
