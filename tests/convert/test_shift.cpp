// Shifts by a constant count: LShiftC and RShiftC of 8u, 16u, 16s and 32s.
#include <string>

#include "convert/bits.h"
#include "convert/bits_support.h"

namespace {

using bits_test::Window;

// Reference shifts on the element's bits, computed in 64-bit arithmetic: counts of the width and
// more give zeros (left, unsigned right) or the sign (signed right).
template <class T>
T ref_left(T x, int val) {
    // Counts of the width and more are settled here, because a 64-bit shift by 64 or more, such as
    // the count 1000 used below, is undefined in C++.
    if (val >= int(8 * sizeof(T))) return T(0);
    // Going through the unsigned type keeps a negative x from being sign-extended or shifted as a
    // signed value. Bits pushed above the element are then cut off by the narrowing cast: 200 << 1
    // is 400, of which 8 bits keep 144.
    std::uint64_t u = std::uint64_t(std::make_unsigned_t<T>(x)) << val;
    return T(std::make_unsigned_t<T>(u));
}
template <class T>
T ref_right(T x, int val) {
    const int w = int(8 * sizeof(T));
    if constexpr (std::is_signed_v<T>) {
        std::int64_t v = x;
        // Clamping to w - 1 leaves nothing but copies of the sign: -5 gives -1 and 5 gives 0.
        // Below that the shift rounds down rather than toward zero, so -3 >> 1 is -2.
        return T(v >> (val >= w ? w - 1 : val));  // floor(x / 2^val)
    } else {
        return val >= w ? T(0) : T(std::uint64_t(x) >> val);
    }
}

template <class T>
struct ShiftCase {
    // One row ties an out-of-place routine and its in-place twin to the reference they must both
    // match. The argument orders differ: oop takes source, count, destination, length, while ip
    // takes count, vector, length.
    const char* name;
    qrxsStatus (*oop)(const T*, int, T*, int);
    qrxsStatus (*ip)(int, T*, int);
    T (*ref)(T, int);
    // True only for the 16s and 32s right shifts; the sweep then also calls oop with the source as
    // its own destination. For the other rows that call is skipped.
    bool dst_may_equal_src;
};

// The unnamed parameter only selects the overload. The typed tests call cases(T{}) to get the rows
// of their element type.
std::vector<ShiftCase<qrxs8u>> cases(qrxs8u) {
    return {{"LShiftC_8u", qrxs::qrxsLShiftC_8u, qrxs::qrxsLShiftC_8u_I, ref_left<qrxs8u>, false},
            {"RShiftC_8u", qrxs::qrxsRShiftC_8u, qrxs::qrxsRShiftC_8u_I, ref_right<qrxs8u>, false}};
}
std::vector<ShiftCase<qrxs16u>> cases(qrxs16u) {
    return {
        {"LShiftC_16u", qrxs::qrxsLShiftC_16u, qrxs::qrxsLShiftC_16u_I, ref_left<qrxs16u>, false},
        {"RShiftC_16u", qrxs::qrxsRShiftC_16u, qrxs::qrxsRShiftC_16u_I, ref_right<qrxs16u>, false}};
}
std::vector<ShiftCase<qrxs16s>> cases(qrxs16s) {
    return {
        {"LShiftC_16s", qrxs::qrxsLShiftC_16s, qrxs::qrxsLShiftC_16s_I, ref_left<qrxs16s>, false},
        {"RShiftC_16s", qrxs::qrxsRShiftC_16s, qrxs::qrxsRShiftC_16s_I, ref_right<qrxs16s>, true}};
}
std::vector<ShiftCase<qrxs32s>> cases(qrxs32s) {
    return {
        {"LShiftC_32s", qrxs::qrxsLShiftC_32s, qrxs::qrxsLShiftC_32s_I, ref_left<qrxs32s>, false},
        {"RShiftC_32s", qrxs::qrxsRShiftC_32s, qrxs::qrxsRShiftC_32s_I, ref_right<qrxs32s>, true}};
}

template <class T>
class Shift : public ::testing::Test {};
using ShiftTypes = ::testing::Types<qrxs8u, qrxs16u, qrxs16s, qrxs32s>;
TYPED_TEST_SUITE(Shift, ShiftTypes);

template <class T>
std::vector<int> counts() {
    const int w = int(8 * sizeof(T));
    // For 8-bit elements this is 0, 1, 3, 7, 8, 9, 1000 and for 32-bit ones 0, 1, 15, 31, 32, 33,
    // 1000: the identity, real shifts up to the last one that keeps a bit, then the width and
    // beyond.
    return {0, 1, w / 2 - 1, w - 1, w, w + 1, 1000};
}

// Every length 1..70 at every start offset on both guard sides, at the counts that take each
// road (copy, shift, fill): results, in place equal to out of place, nothing outside touched.
TYPED_TEST(Shift, AllLengthsAndOffsets) {
    using T = TypeParam;
    for (auto lay : bits_test::all_layouts()) {
        Window<T> a(bits_test::kMaxSweepLen, lay.guard, lay.slack, 1);
        // The destination gets a slack different from the source's, so the two are not swept in
        // step; a source slack of 30 would be paired with 5. The remainder keeps the value below
        // 32.
        Window<T> d(bits_test::kMaxSweepLen, lay.guard, (lay.slack + 7) % 32, 2);
        for (std::size_t n = 1; n <= bits_test::kMaxSweepLen; ++n) {
            SCOPED_TRACE(std::string(bits_test::guard_name(lay.guard)) + " slack " +
                         std::to_string(lay.slack) + " len " + std::to_string(n));
            for (const auto& c : cases(T{})) {
                for (int val : counts<T>()) {
                    SCOPED_TRACE(std::string(c.name) + " val " + std::to_string(val));
                    T* pa = a.place(n);
                    T* pd = d.place(n);
                    // The source is copied before either call, because ip overwrites it. The copy
                    // serves to compute the expectation, to show that oop left its source alone
                    // and to restore the window for the aliased call.
                    const auto va = a.values();
                    std::vector<T> want(n);
                    for (std::size_t i = 0; i < n; ++i) want[i] = c.ref(va[i], val);
                    ASSERT_EQ(c.oop(pa, val, pd, int(n)), 0);
                    ASSERT_EQ(d.values(), want);
                    ASSERT_EQ(a.values(), va);
                    ASSERT_EQ(c.ip(val, pa, int(n)), 0);
                    ASSERT_EQ(a.values(), want);
                    if (c.dst_may_equal_src) {
                        // The in-place call has just left the results in a, so the source values
                        // must go back before the aliased call; otherwise the shift would be
                        // applied twice.
                        a.assign(va);
                        ASSERT_EQ(c.oop(pa, val, pa, int(n)), 0);
                        ASSERT_EQ(a.values(), want);
                    }
                    // Checked after all the calls of this case, so one look covers the
                    // out-of-place, in-place and aliased writes.
                    ASSERT_TRUE(a.outside_intact() && d.outside_intact());
                }
            }
        }
    }
}

// Every source value at every count from 0 to beyond the width (8- and 16-bit types), and edge
// and random values for 32s; long vectors so that the wide loops carry most elements.
TYPED_TEST(Shift, EveryValueAtEveryCount) {
    using T = TypeParam;
    const int w = int(8 * sizeof(T));
    std::vector<T> src;
    if constexpr (sizeof(T) <= 2) {
        // The counter is 32 bits wide because a 16-bit one could never reach the bound of 65536.
        // For the signed type the cast turns the upper half of the range into the negative values.
        for (std::uint32_t i = 0; i < (1u << w); ++i) src.push_back(T(i));
    } else {
        // Eleven edge values lead the vector: small numbers of both signs and the ends of the
        // 32-bit range. The random values that follow bring it to 4000.
        for (std::int64_t v : {0LL, 1LL, -1LL, 2LL, -2LL, 3LL, -3LL, 0x40000000LL, 0x7FFFFFFFLL,
                               -0x80000000LL, -0x7FFFFFFFLL})
            src.push_back(T(v));
        std::mt19937_64 rng(3);
        while (src.size() < 4000) src.push_back(T(rng()));
    }
    const int n = int(src.size());
    std::vector<T> dst(src.size()), inplace;
    for (const auto& c : cases(T{})) {
        for (int val = 0; val <= w + 2; ++val) {
            ASSERT_EQ(c.oop(src.data(), val, dst.data(), n), 0);
            // The previous count left shifted values here, so the vector is reloaded from src for
            // each call.
            inplace = src;
            ASSERT_EQ(c.ip(val, inplace.data(), n), 0);
            for (int i = 0; i < n; ++i) {
                // The unary plus promotes an 8-bit element to int, so that a failure prints a
                // number and not a character.
                ASSERT_EQ(dst[i], c.ref(src[i], val))
                    << c.name << " val " << val << " x " << +src[i];
                ASSERT_EQ(inplace[i], dst[i]) << c.name << " val " << val << " x " << +src[i];
            }
        }
    }
}

TEST(Shift, DocumentedValues) {
    // 16384 << 1 is 32768, which wraps to -32768 in 16 bits; -32768 << 1 pushes its only set bit
    // out and leaves 0.
    qrxs16s s16[2] = {16384, -32768}, d16[2];
    ASSERT_EQ(qrxsLShiftC_16s(s16, 1, d16, 2), 0);
    EXPECT_EQ(d16[0], -32768);
    EXPECT_EQ(d16[1], 0);
    qrxs8u s8 = 200, d8;
    ASSERT_EQ(qrxsLShiftC_8u(&s8, 1, &d8, 1), 0);
    EXPECT_EQ(d8, 144);

    // The odd negative input separates a shift from a division: -3 / 2 would give -1, the shift
    // gives -2.
    qrxs16s r[2] = {-1, -3}, rd[2];
    ASSERT_EQ(qrxsRShiftC_16s(r, 1, rd, 2), 0);
    EXPECT_EQ(rd[0], -1);
    EXPECT_EQ(rd[1], -2);
    qrxs16s f[2] = {-5, 5};
    ASSERT_EQ(qrxsRShiftC_16s(f, 1000, rd, 2), 0);
    EXPECT_EQ(rd[0], -1);
    EXPECT_EQ(rd[1], 0);
    qrxs16u u = 65535, ud;
    ASSERT_EQ(qrxsRShiftC_16u(&u, 1, &ud, 1), 0);
    EXPECT_EQ(ud, 32767);
    // A count equal to the width is the first one that leaves only the sign, hence -1 for the most
    // negative value.
    qrxs32s m = INT32_MIN, md;
    ASSERT_EQ(qrxsRShiftC_32s(&m, 32, &md, 1), 0);
    EXPECT_EQ(md, -1);
    // At count 31 only bit 0 survives, as the sign bit. 1 and 3 both have it set, so both become
    // INT32_MIN; one count further nothing is left.
    qrxs32s l[2] = {1, 3}, ld[2];
    ASSERT_EQ(qrxsLShiftC_32s(l, 31, ld, 2), 0);
    EXPECT_EQ(ld[0], INT32_MIN);
    EXPECT_EQ(ld[1], INT32_MIN);
    ASSERT_EQ(qrxsLShiftC_32s(l, 32, ld, 2), 0);
    EXPECT_EQ(ld[0], 0);
    EXPECT_EQ(ld[1], 0);
}

// Pointers first, then the length, then the count, whatever road the count takes; nothing is
// written when an error is returned.
TEST(Shift, CheckOrder) {
    // dst holds a marker that must outlast every call of the table, since each of them is expected
    // to fail.
    qrxs16s src[4] = {1, -2, 3, -4}, dst[4] = {7, 7, 7, 7};
    struct Row {
        const char* what;
        qrxsStatus got, want;
    };
    // The rows are built by making the calls, so all results are in before the first comparison.
    // Null and length errors must come out the same for a negative, zero, ordinary or oversized
    // count.
    for (int val : {-1, 0, 1, 15, 16, 1000}) {
        const bool neg = val < 0;
        // The last four rows adapt their length to the count. A negative count gets a good length,
        // so that the count check is reached; any other count gets length 0, because with a good
        // length the call would succeed and overwrite the markers in dst.
        const Row rows[] = {
            {"L oop null src", qrxsLShiftC_16s(nullptr, val, dst, 4), qrxsErrNullPtr},
            {"L oop null dst", qrxsLShiftC_16s(src, val, nullptr, 4), qrxsErrNullPtr},
            {"L oop len 0", qrxsLShiftC_16s(src, val, dst, 0), qrxsErrSize},
            {"L ip null", qrxsLShiftC_16s_I(val, nullptr, 4), qrxsErrNullPtr},
            {"L ip len -1", qrxsLShiftC_16s_I(val, dst, -1), qrxsErrSize},
            {"R oop null src", qrxsRShiftC_16s(nullptr, val, dst, 4), qrxsErrNullPtr},
            {"R oop null dst", qrxsRShiftC_16s(src, val, nullptr, 4), qrxsErrNullPtr},
            {"R oop len 0", qrxsRShiftC_16s(src, val, dst, 0), qrxsErrSize},
            {"R ip null", qrxsRShiftC_16s_I(val, nullptr, 4), qrxsErrNullPtr},
            {"R ip len 0", qrxsRShiftC_16s_I(val, dst, 0), qrxsErrSize},
            {"R 8u ip len 0", qrxsRShiftC_8u_I(val, reinterpret_cast<qrxs8u*>(dst), 0),
             qrxsErrSize},
            {"L 32s oop null dst",
             qrxsLShiftC_32s(reinterpret_cast<qrxs32s*>(src), val, nullptr, 2), qrxsErrNullPtr},
            {"R 32s ip null", qrxsRShiftC_32s_I(val, nullptr, 2), qrxsErrNullPtr},
            {"L ok", qrxsLShiftC_16s(src, val, dst, neg ? 4 : 0),
             neg ? qrxsErrShiftCount : qrxsErrSize},
            {"L ip neg", qrxsLShiftC_16u_I(val, reinterpret_cast<qrxs16u*>(dst), neg ? 4 : 0),
             neg ? qrxsErrShiftCount : qrxsErrSize},
            {"R ip neg", qrxsRShiftC_32s_I(val, reinterpret_cast<qrxs32s*>(dst), neg ? 2 : 0),
             neg ? qrxsErrShiftCount : qrxsErrSize},
            {"R oop neg",
             qrxsRShiftC_8u(reinterpret_cast<qrxs8u*>(src), val, reinterpret_cast<qrxs8u*>(dst),
                            neg ? 8 : 0),
             neg ? qrxsErrShiftCount : qrxsErrSize},
        };
        for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.what << " val " << val;
        // One look after the whole table suffices, as any write by any of its calls would still
        // show.
        for (qrxs16s v : dst) ASSERT_EQ(v, 7) << "written on an error, val " << val;
    }
    // Count 0 in place: success without a change.
    qrxs32s v[3] = {5, -6, 7};
    EXPECT_EQ(qrxsLShiftC_32s_I(0, v, 3), 0);
    EXPECT_EQ(qrxsRShiftC_32s_I(0, v, 3), 0);
    EXPECT_EQ(v[0], 5);
    EXPECT_EQ(v[1], -6);
    EXPECT_EQ(v[2], 7);
}

// Overlapping ranges of the signed right shifts run one element after the other from the front.
TEST(Shift, SignedRightShiftOverlappingRanges) {
    std::vector<qrxs32s> buf(100);
    for (int i = 0; i < 100; ++i) buf[i] = -1000 * i - 1;
    std::vector<qrxs32s> want = buf;
    // The reference reads from the array it writes, so shifts pile up along the overlap. want[11]
    // becomes -1001 >> 2 = -251, and want[21] is then -251 >> 2 = -63; from the untouched source
    // it would have been -11001 >> 2 = -2751.
    for (int i = 0; i < 90; ++i) want[i + 10] = want[i] >> 2;  // dst = src + 10, front first
    // 90 elements starting at offset 10 end exactly at the end of the 100-element buffer.
    ASSERT_EQ(qrxsRShiftC_32s(buf.data(), 2, buf.data() + 10, 90), 0);
    EXPECT_EQ(buf, want);
}

}  // namespace
