// Bitwise logic: And, Or, Xor, their constant forms and Not, out of place and in place.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <string>

#include "convert/bits.h"
#include "convert/bits_support.h"

namespace {

using bits_test::Guard;
using bits_test::Window;

// Checks the bitwise functions on 8, 16 and 32-bit unsigned elements against the plain C++
// operators. Ops gives the function signatures, and tables built per element type pair each
// library function with its scalar reference. The typed tests walk these tables: place the
// vectors, take snapshots, compute the expected result, call, compare. In-place calls change the
// operands, so the order of steps matters and a snapshot is put back where a later call needs the
// old values. The remaining tests go through all 8-bit operands, fixed examples, error order, and
// the zero-constant shortcuts, using a page that faults on access.
template <class T>
struct Ops {
    using Two = qrxsStatus (*)(const T*, const T*, T*, int);
    using TwoI = qrxsStatus (*)(const T*, T*, int);
    using Con = qrxsStatus (*)(const T*, T, T*, int);
    using ConI = qrxsStatus (*)(T, T*, int);
    // The in-place form takes the source first and the vector that is both operand and destination
    // second. All three operators are commutative, so ref may get its operands in either order.
    struct TwoCase {
        const char* name;
        Two oop;
        TwoI ip;
        T (*ref)(T, T);
    };
    // The constant changes place between the two forms: it is the second argument out of place and
    // the first one in place.
    struct ConCase {
        const char* name;
        Con oop;
        ConI ip;
        T (*ref)(T, T);
    };
};

// 8 and 16-bit operands are promoted to int before the operator, so the result is cast back to T,
// here and in the other references.
template <class T>
T ref_and(T a, T b) {
    return T(a & b);
}
template <class T>
T ref_or(T a, T b) {
    return T(a | b);
}
template <class T>
T ref_xor(T a, T b) {
    return T(a ^ b);
}

// Defines overloads for one element type. Their unnamed argument only selects the overload, so
// callers write two_cases(T{}) and the value plays no part. The constant forms reuse the
// references of the two-vector forms, and not_fns returns the out-of-place function first, the
// in-place one second.
#define QRXS_LOGIC_TABLES(W)                                                               \
    std::array<Ops<qrxs##W>::TwoCase, 3> two_cases(qrxs##W) {                              \
        return {{{"And", qrxs::qrxsAnd_##W, qrxs::qrxsAnd_##W##_I, ref_and<qrxs##W>},      \
                 {"Or", qrxs::qrxsOr_##W, qrxs::qrxsOr_##W##_I, ref_or<qrxs##W>},          \
                 {"Xor", qrxs::qrxsXor_##W, qrxs::qrxsXor_##W##_I, ref_xor<qrxs##W>}}};    \
    }                                                                                      \
    std::array<Ops<qrxs##W>::ConCase, 3> con_cases(qrxs##W) {                              \
        return {{{"AndC", qrxs::qrxsAndC_##W, qrxs::qrxsAndC_##W##_I, ref_and<qrxs##W>},   \
                 {"OrC", qrxs::qrxsOrC_##W, qrxs::qrxsOrC_##W##_I, ref_or<qrxs##W>},       \
                 {"XorC", qrxs::qrxsXorC_##W, qrxs::qrxsXorC_##W##_I, ref_xor<qrxs##W>}}}; \
    }                                                                                      \
    auto not_fns(qrxs##W) { return std::make_pair(qrxs::qrxsNot_##W, qrxs::qrxsNot_##W##_I); }

// Each type in LogicTypes needs its own line here, because the tests find their tables by the
// exact argument type.
QRXS_LOGIC_TABLES(8u)
QRXS_LOGIC_TABLES(16u)
QRXS_LOGIC_TABLES(32u)
#undef QRXS_LOGIC_TABLES

template <class T>
class Logic : public ::testing::Test {};
using LogicTypes = ::testing::Types<qrxs8u, qrxs16u, qrxs32u>;
TYPED_TEST_SUITE(Logic, LogicTypes);

// Constants that reach the shortcuts (0, all ones) and ordinary ones.
template <class T>
std::vector<T> test_constants() {
    // The casts narrow the wide patterns: for 8-bit elements 0x5A5A5A5A becomes 0x5A and
    // 0x80000001 becomes 1, which merely repeats the last constant. The inner T(0) is promoted
    // before ~, so the outer cast is needed to get 0xFF or 0xFFFF.
    return {T(0), T(~T(0)), T(0x5A5A5A5Au), T(0x80000001u), T(1)};
}

// Every length 1..70 at every start offset on both guard sides, with the two sources and the
// destination at different alignments: out of place, in place, and out of place with dst equal
// to a source must all give the reference and touch nothing outside the vectors.
TYPED_TEST(Logic, AllLengthsAndOffsets) {
    using T = TypeParam;
    for (auto lay : bits_test::all_layouts()) {
        Window<T> a(bits_test::kMaxSweepLen, lay.guard, lay.slack, 1);
        // With the offsets 0, 5 and 11, modulo 32, no two of the three vectors share a slack: 30
        // goes with 3 and 9.
        Window<T> b(bits_test::kMaxSweepLen, lay.guard, (lay.slack + 5) % 32, 2);
        Window<T> d(bits_test::kMaxSweepLen, lay.guard, (lay.slack + 11) % 32, 3);
        for (std::size_t n = 1; n <= bits_test::kMaxSweepLen; ++n) {
            SCOPED_TRACE(std::string(bits_test::guard_name(lay.guard)) + " slack " +
                         std::to_string(lay.slack) + " len " + std::to_string(n));
            const int len = int(n);
            for (const auto& c : two_cases(T{})) {
                SCOPED_TRACE(c.name);
                T* pa = a.place(n);
                T* pb = b.place(n);
                T* pd = d.place(n);
                // Read again for every operation, since the in-place calls of the previous one
                // changed a and b.
                const auto va = a.values(), vb = b.values();
                std::vector<T> want(n);
                for (std::size_t i = 0; i < n; ++i) want[i] = c.ref(va[i], vb[i]);

                ASSERT_EQ(c.oop(pa, pb, pd, len), 0);
                ASSERT_EQ(d.values(), want);
                // Unchanged sources matter beyond this call: the in-place call below computes from
                // them and must reach the same expected vector.
                ASSERT_EQ(a.values(), va);
                ASSERT_EQ(b.values(), vb);

                ASSERT_EQ(c.ip(pb, pa, len), 0);  // pa := pa op pb
                ASSERT_EQ(a.values(), want);
                // a holds the result by now. Without the restore, Xor would undo itself: 6 ^ 3 =
                // 5, then 5 ^ 3 = 6 instead of the expected 5.
                a.assign(va);
                ASSERT_EQ(c.oop(pa, pb, pb, len), 0);  // dst identical to the second source
                ASSERT_EQ(b.values(), want);
                ASSERT_TRUE(a.outside_intact() && b.outside_intact() && d.outside_intact());
            }
            for (const auto& c : con_cases(T{})) {
                SCOPED_TRACE(c.name);
                for (T val : test_constants<T>()) {
                    T* pa = a.place(n);
                    T* pd = d.place(n);
                    // The in-place call at the end of each round changes a, so the expected values
                    // must come from a new snapshot for every constant.
                    const auto va = a.values();
                    std::vector<T> want(n);
                    for (std::size_t i = 0; i < n; ++i) want[i] = c.ref(va[i], val);
                    // The unary plus promotes 8-bit constants to int, so a failure prints a number
                    // and not a character.
                    ASSERT_EQ(c.oop(pa, val, pd, len), 0) << +val;
                    ASSERT_EQ(d.values(), want) << +val;
                    ASSERT_EQ(a.values(), va);
                    ASSERT_EQ(c.ip(val, pa, len), 0);
                    ASSERT_EQ(a.values(), want) << +val;
                    ASSERT_TRUE(a.outside_intact() && d.outside_intact());
                }
            }
            {
                auto [oop, ip] = not_fns(T{});
                T* pa = a.place(n);
                T* pd = d.place(n);
                const auto va = a.values();
                std::vector<T> want(n);
                // ~ works on the promoted int, so 0x00FF gives 0xFFFFFF00 and the cast cuts it to
                // 0xFF00. Without the cast, nothing would say that only the element's own bits
                // count.
                for (std::size_t i = 0; i < n; ++i) want[i] = T(~va[i]);
                ASSERT_EQ(oop(pa, pd, len), 0);
                ASSERT_EQ(d.values(), want);
                ASSERT_EQ(ip(pa, len), 0);
                ASSERT_EQ(a.values(), want);
                ASSERT_TRUE(a.outside_intact() && d.outside_intact());
            }
        }
    }
}

// Long vectors take the aligned main loop; its head and tail must join up at every alignment.
TYPED_TEST(Logic, LongVectorsAtEveryAlignment) {
    using T = TypeParam;
    // The default seed is replaced by a fixed one, so every run draws the same constants and a
    // failure can be repeated.
    std::mt19937_64 rng(11);
    for (std::size_t n : {std::size_t(300), std::size_t(1000), std::size_t(4099)}) {
        // Steps of 3 give the eleven slacks 0, 3, up to 30, which meet every remainder modulo 8
        // without running all 32.
        for (std::size_t slack = 0; slack < 32; slack += 3) {
            // b gets the complementary slack, 28 when a has 3, so the two sources differ. The
            // destination has its guard on the other side, in front of the vector.
            Window<T> a(n, Guard::After, slack, 4), b(n, Guard::After, 31 - slack, 5),
                d(n, Guard::Before, slack, 6);
            for (const auto& c : two_cases(T{})) {
                T* pa = a.place(n);
                T* pb = b.place(n);
                T* pd = d.place(n);
                const auto va = a.values(), vb = b.values();
                std::vector<T> want(n);
                for (std::size_t i = 0; i < n; ++i) want[i] = c.ref(va[i], vb[i]);
                ASSERT_EQ(c.oop(pa, pb, pd, int(n)), 0);
                ASSERT_EQ(d.values(), want) << c.name << " " << n << " " << slack;
                ASSERT_EQ(c.ip(pb, pa, int(n)), 0);
                ASSERT_EQ(a.values(), want) << c.name << " " << n << " " << slack;
                ASSERT_TRUE(a.outside_intact() && b.outside_intact() && d.outside_intact());
            }
            for (const auto& c : con_cases(T{})) {
                // Setting the lowest bit survives the narrowing to T, so the constant is never 0
                // and the zero shortcuts are not taken here.
                const T val = T(rng() | 1);
                T* pa = a.place(n);
                const auto va = a.values();
                std::vector<T> want(n);
                for (std::size_t i = 0; i < n; ++i) want[i] = c.ref(va[i], val);
                ASSERT_EQ(c.ip(val, pa, int(n)), 0);
                ASSERT_EQ(a.values(), want) << c.name << " " << n << " " << slack;
                ASSERT_TRUE(a.outside_intact());
            }
        }
    }
}

// Every pair of 8-bit operands, and every 8-bit constant against every 8-bit value.
TEST(Logic8u, ExhaustiveOperands) {
    std::vector<qrxs8u> a(65536), b(65536), d(65536);
    // The index holds both operands, the high byte in a and the low byte in b: 0x5AF0 gives 0x5A
    // and 0xF0. 65536 indices thus give each pair exactly once.
    for (int i = 0; i < 65536; ++i) a[i] = qrxs8u(i >> 8), b[i] = qrxs8u(i);
    for (const auto& c : two_cases(qrxs8u{})) {
        ASSERT_EQ(c.oop(a.data(), b.data(), d.data(), 65536), 0);
        for (int i = 0; i < 65536; ++i) ASSERT_EQ(d[i], c.ref(a[i], b[i])) << c.name << " " << i;
    }
    std::vector<qrxs8u> v(256), r(256);
    for (int i = 0; i < 256; ++i) v[i] = qrxs8u(i);
    for (const auto& c : con_cases(qrxs8u{})) {
        for (int val = 0; val < 256; ++val) {
            // The out-of-place form leaves v at 0 to 255, so one source vector serves all 256
            // constants, 0 and 255 included.
            ASSERT_EQ(c.oop(v.data(), qrxs8u(val), r.data(), 256), 0);
            for (int i = 0; i < 256; ++i) ASSERT_EQ(r[i], c.ref(qrxs8u(i), qrxs8u(val))) << c.name;
        }
    }
}

TEST(Logic, DocumentedValues) {
    qrxs16u s[2] = {0x00FF, 0}, d[2];
    ASSERT_EQ(qrxsNot_16u(s, d, 2), 0);
    EXPECT_EQ(d[0], 0xFF00);
    EXPECT_EQ(d[1], 0xFFFF);
    qrxs8u b = 0x5A;
    ASSERT_EQ(qrxsNot_8u_I(&b, 1), 0);
    EXPECT_EQ(b, 0xA5);

    qrxs32u x[3] = {1, 0xFFFFFFFF, 0x12345678};
    // Source and destination are the same vector, and x ^ x is 0 for every value. The OR of the
    // three elements is 0 only if each of them is.
    ASSERT_EQ(qrxsXor_32u_I(x, x, 3), 0);
    EXPECT_EQ(x[0] | x[1] | x[2], 0u);
    qrxs8u p[5] = {1, 2, 3, 250, 0};
    // Both sources and the destination are one pointer; p & p is p, so the vector must stay as it
    // was.
    ASSERT_EQ(qrxsAnd_8u(p, p, p, 5), 0);
    EXPECT_EQ(p[3], 250);
    EXPECT_EQ(p[2], 3);
}

// A page with no access rights: a function that must not touch a vector crashes on it.
class NoAccessPage {
public:
    // Anonymous memory mapped with PROT_NONE faults on reads as well as writes. A failed mmap
    // returns MAP_FAILED, not null, and the constructor aborts then, because an assertion macro
    // that returns a value cannot be used in a constructor.
    NoAccessPage() : size_(std::size_t(sysconf(_SC_PAGESIZE))) {
        p_ = mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p_ == MAP_FAILED) std::abort();
    }
    // Pointers obtained from as() are valid only while this object lives.
    ~NoAccessPage() { munmap(p_, size_); }
    template <class T>
    T* as() const {
        return static_cast<T*>(p_);
    }

private:
    std::size_t size_;
    void* p_;
};

// Check order, the shortcuts of the zero constant, and nothing written on an error.
TEST(Logic, ChecksAndShortcuts) {
    NoAccessPage none;
    qrxs16u* untouchable = none.as<qrxs16u>();
    qrxs16u src[8] = {1, 2, 3, 4, 5, 6, 7, 8}, dst[8];
    // The marker differs from every value in src, so any element written by a rejected call would
    // stand out below.
    std::fill(std::begin(dst), std::end(dst), qrxs16u(0xBEEF));

    EXPECT_EQ(qrxsAnd_16u(nullptr, src, dst, 8), qrxsErrNullPtr);
    EXPECT_EQ(qrxsAnd_16u(src, nullptr, dst, 8), qrxsErrNullPtr);
    EXPECT_EQ(qrxsAnd_16u(src, src, nullptr, 8), qrxsErrNullPtr);
    // With a null source and length 0 at once, the null status must win; the next call has good
    // pointers and gets the size status.
    EXPECT_EQ(qrxsAnd_16u(nullptr, src, dst, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsAnd_16u(src, src, dst, 0), qrxsErrSize);
    EXPECT_EQ(qrxsOr_16u_I(nullptr, dst, 8), qrxsErrNullPtr);
    EXPECT_EQ(qrxsXor_16u_I(src, dst, -1), qrxsErrSize);
    EXPECT_EQ(qrxsOrC_16u(src, 3, dst, 0), qrxsErrSize);
    EXPECT_EQ(qrxsXorC_16u(src, 3, nullptr, 8), qrxsErrNullPtr);
    EXPECT_EQ(qrxsNot_16u(nullptr, dst, 8), qrxsErrNullPtr);
    EXPECT_EQ(qrxsNot_16u_I(dst, 0), qrxsErrSize);
    EXPECT_EQ(qrxsNot_16u_I(nullptr, 0), qrxsErrNullPtr);
    for (qrxs16u v : dst) EXPECT_EQ(v, 0xBEEF);

    // AND with 0: src is tested for null but never read; the status is the zero fill's.
    EXPECT_EQ(qrxsAndC_16u(nullptr, 0, dst, 8), qrxsErrNullPtr);
    EXPECT_EQ(qrxsAndC_16u(src, 0, nullptr, 8), qrxsErrNullPtr);
    EXPECT_EQ(qrxsAndC_16u(src, 0, dst, 0), qrxsErrSize);
    for (qrxs16u v : dst) EXPECT_EQ(v, 0xBEEF);
    // The source page cannot be read, so success here proves that AND with 0 fills dst without
    // loading a single source element.
    EXPECT_EQ(qrxsAndC_16u(untouchable, 0, dst, 8), 0);
    for (qrxs16u v : dst) EXPECT_EQ(v, 0);

    qrxs8u bytes[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(qrxsAndC_8u_I(0, nullptr, 5), qrxsErrNullPtr);
    EXPECT_EQ(qrxsAndC_8u_I(0, bytes, 0), qrxsErrSize);
    // Still 1 after the call with length 0, so the zero fill checks the length before it writes.
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(qrxsAndC_8u_I(0, bytes, 5), 0);
    for (qrxs8u v : bytes) EXPECT_EQ(v, 0);

    // OR and exclusive OR with 0: a copy out of place, no access at all in place.
    EXPECT_EQ(qrxsOrC_32u_I(0, none.as<qrxs32u>(), 100), 0);
    // 100 elements of 4 bytes are 400 bytes, well inside the page, so any load or store would
    // fault. Success means the vector was left alone.
    EXPECT_EQ(qrxsXorC_32u_I(0, none.as<qrxs32u>(), 100), 0);
    EXPECT_EQ(qrxsOrC_32u_I(0, nullptr, 100), qrxsErrNullPtr);
    // The shortcut comes after the checks: a constant of 0 does not excuse a bad length or a null
    // pointer.
    EXPECT_EQ(qrxsXorC_32u_I(0, none.as<qrxs32u>(), 0), qrxsErrSize);
    EXPECT_EQ(qrxsOrC_16u(src, 0, dst, 8), 0);
    EXPECT_TRUE(std::equal(src, src + 8, dst));
    // dst equals src after the OR call. It is cleared so that the next comparison passes only if
    // the XOR call really copies.
    std::fill(std::begin(dst), std::end(dst), qrxs16u(0));
    EXPECT_EQ(qrxsXorC_16u(src, 0, dst, 8), 0);
    EXPECT_TRUE(std::equal(src, src + 8, dst));
    EXPECT_EQ(qrxsOrC_16u(nullptr, 0, dst, 8), qrxsErrNullPtr);
    EXPECT_EQ(qrxsXorC_16u(src, 0, dst, 0), qrxsErrSize);
}

}  // namespace
