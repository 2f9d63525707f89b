// Reversal of element order (Flip) and of the bytes inside elements (SwapBytes).
#include <algorithm>
#include <string>

#include "convert/bits.h"
#include "convert/bits_support.h"
#include "support/ulp.h"

namespace {

using bits_test::Guard;
using bits_test::same_bits;
using bits_test::Window;

// Checks the functions that reverse element order or the bytes inside elements against plain
// std::reverse references, bit for bit. Trait structs map an element type to its out-of-place and
// in-place functions, so one check template per operation serves the whole type list. The typed
// sweeps put a source and a destination into Window buffers at differing offsets and pass them to
// check_flip or check_swap, where the out-of-place call comes first because the in-place call
// overwrites the source. The plain tests add fixed examples, error statuses with their order, and
// floating-point patterns that must come through unchanged.
template <class T>
struct FlipFns;
// W is pasted into both the type and the function names, so 32f ties qrxs32f to qrxsFlip_32f and
// qrxsFlip_32f_I. The primary template has no definition, so a type without its own specialization
// fails to compile.
#define QRXS_FLIP_FNS(W)                                   \
    template <>                                            \
    struct FlipFns<qrxs##W> {                              \
        static constexpr auto oop = qrxs::qrxsFlip_##W;    \
        static constexpr auto ip = qrxs::qrxsFlip_##W##_I; \
    };
// These lines and FlipTypes must name the same types: a type added only to FlipTypes would meet an
// incomplete FlipFns.
QRXS_FLIP_FNS(8u)
QRXS_FLIP_FNS(16u)
QRXS_FLIP_FNS(32f)
QRXS_FLIP_FNS(32fc)
QRXS_FLIP_FNS(64f)
QRXS_FLIP_FNS(64fc)
#undef QRXS_FLIP_FNS

template <class T>
class Flip : public ::testing::Test {};
using FlipTypes = ::testing::Types<qrxs8u, qrxs16u, qrxs32f, qrxs32fc, qrxs64f, qrxs64fc>;
TYPED_TEST_SUITE(Flip, FlipTypes);

// Takes the vector by value, so the caller keeps its own order; check_flip needs both the snapshot
// and its reversal.
template <class T>
std::vector<T> reversed(std::vector<T> v) {
    std::reverse(v.begin(), v.end());
    return v;
}

// Out of place, in place and with the identical pointer, on random bit patterns (NaN payloads
// and signalling NaNs among them), checking every element bit for bit.
template <class T>
void check_flip(Window<T>& a, Window<T>& d, std::size_t n) {
    using F = FlipFns<T>;
    T* pa = a.place(n);
    T* pd = d.place(n);
    // The snapshot is taken after place and before the first call; every later comparison goes
    // back to it.
    const auto va = a.values();
    const auto want = reversed(va);
    ASSERT_EQ(F::oop(pa, pd, int(n)), 0);
    ASSERT_TRUE(same_bits(d.values(), want));
    // The out-of-place form must leave its source alone, and the in-place call below depends on
    // that to give the same expected result.
    ASSERT_TRUE(same_bits(a.values(), va));
    ASSERT_EQ(F::ip(pa, int(n)), 0);
    ASSERT_TRUE(same_bits(a.values(), want));
    // The vector is already reversed here, so a second reversal must bring the snapshot back. A
    // simple forward copy would fail: 3,2,1 would become 1,2,1 instead of 1,2,3, since the first
    // element is overwritten before it is read.
    ASSERT_EQ(F::oop(pa, pa, int(n)), 0);  // the identical pointer reverses in place
    ASSERT_TRUE(same_bits(a.values(), va));
    // Catches stray writes that land beside a vector without reaching the guard page.
    ASSERT_TRUE(a.outside_intact() && d.outside_intact());
}

TYPED_TEST(Flip, AllLengthsAndOffsets) {
    using T = TypeParam;
    for (auto lay : bits_test::all_layouts()) {
        Window<T> a(bits_test::kMaxSweepLen, lay.guard, lay.slack, 1);
        // Adding 13 modulo 32 makes the destination slack differ from the source slack in every
        // layout: 0 goes with 13, and 20 with 1.
        Window<T> d(bits_test::kMaxSweepLen, lay.guard, (lay.slack + 13) % 32, 2);
        for (std::size_t n = 1; n <= bits_test::kMaxSweepLen; ++n) {
            // A failed ASSERT leaves only check_flip and reports a line in that shared helper, so
            // the trace is what tells which layout and length went wrong.
            SCOPED_TRACE(std::string(bits_test::guard_name(lay.guard)) + " slack " +
                         std::to_string(lay.slack) + " len " + std::to_string(n));
            check_flip(a, d, n);
        }
    }
}

TYPED_TEST(Flip, LongVectors) {
    using T = TypeParam;
    // The lengths sit just below, at and just above 128 and 256, with even and odd long ones, so
    // that leftovers of different sizes follow the main loop.
    for (std::size_t n : {127, 128, 129, 136, 255, 256, 257, 300, 1000, 1001, 4097}) {
        for (std::size_t slack : {0, 1, 4, 8, 17}) {
            SCOPED_TRACE("len " + std::to_string(n) + " slack " + std::to_string(slack));
            Window<T> a(n, Guard::After, slack, 3);
            // The source is guarded at its end and the destination at its start. The two slacks
            // add up to 31, an odd number, so they never match: 8 goes with 23.
            Window<T> d(n, Guard::Before, 31 - slack, 4);
            check_flip(a, d, n);
        }
    }
}

TEST(Flip, Checks) {
    qrxs64f p[2] = {1.0, 2.0}, q[2] = {3.0, 4.0};
    EXPECT_EQ(qrxsFlip_64f(nullptr, nullptr, 2), qrxsErrNullPtr);
    EXPECT_EQ(qrxsFlip_64f(p, p, 0), qrxsErrSize);
    EXPECT_EQ(qrxsFlip_64f(p, q, 0), qrxsErrSize);
    EXPECT_EQ(qrxsFlip_64f(nullptr, q, 2), qrxsErrNullPtr);
    // Null pointer and bad length together must give the null status, which fixes the order of the
    // two checks.
    EXPECT_EQ(qrxsFlip_64f(p, nullptr, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsFlip_8u_I(nullptr, 5), qrxsErrNullPtr);
    EXPECT_EQ(qrxsFlip_32fc_I(reinterpret_cast<qrxs32fc*>(q), -1), qrxsErrSize);
    // q was the destination of several rejected calls above, so its old values show that an error
    // writes nothing.
    EXPECT_EQ(q[0], 3.0);
    EXPECT_EQ(q[1], 4.0);

    // Length 1: a copy out of place, nothing changes in place; an odd middle stays.
    qrxs32f one = -0.0f, out = 1.0f;
    ASSERT_EQ(qrxsFlip_32f(&one, &out, 1), 0);
    // Compared as bits because -0.0f == 0.0f is true and would hide a lost sign.
    EXPECT_EQ(qrxs_test::bits(out), 0x80000000u);
    qrxs16u odd[5] = {1, 2, 3, 4, 5};
    ASSERT_EQ(qrxsFlip_16u_I(odd, 5), 0);
    EXPECT_EQ(odd[2], 3);
    EXPECT_EQ(odd[0], 5);
    EXPECT_EQ(odd[4], 1);
}

// ---- SwapBytes ----

template <class T>
struct SwapFns;
template <>
struct SwapFns<qrxs16u> {
    static constexpr auto oop = qrxs::qrxsSwapBytes_16u;
    static constexpr auto ip = qrxs::qrxsSwapBytes_16u_I;
};
template <>
struct SwapFns<qrxs32u> {
    static constexpr auto oop = qrxs::qrxsSwapBytes_32u;
    static constexpr auto ip = qrxs::qrxsSwapBytes_32u_I;
};
template <>
struct SwapFns<qrxs64u> {
    static constexpr auto oop = qrxs::qrxsSwapBytes_64u;
    static constexpr auto ip = qrxs::qrxsSwapBytes_64u_I;
};

// Three-byte elements, for the sweep.
struct U24 {
    // Three bytes as the only member give size 3 and alignment 1, so an array of U24 is the packed
    // byte stream that the 24u functions work on.
    qrxs8u b[3];
};
// The 24u functions take byte pointers but count elements, so the wrappers pass len unchanged: len
// 2 covers 6 bytes.
template <>
struct SwapFns<U24> {
    static qrxsStatus oop(const U24* s, U24* d, int len) {
        return qrxs::qrxsSwapBytes_24u(s->b, d->b, len);
    }
    static qrxsStatus ip(U24* p, int len) { return qrxs::qrxsSwapBytes_24u_I(p->b, len); }
};

// Goes through a byte buffer with memcpy, so integers and the U24 struct are handled alike.
// 0x11223344 lies in memory as 44 33 22 11 and comes back as 0x44332211.
template <class T>
T ref_swap(T x) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &x, sizeof(T));
    std::reverse(b, b + sizeof(T));
    std::memcpy(&x, b, sizeof(T));
    return x;
}

template <class T>
class SwapBytes : public ::testing::Test {};
using SwapTypes = ::testing::Types<qrxs16u, U24, qrxs32u, qrxs64u>;
TYPED_TEST_SUITE(SwapBytes, SwapTypes);

// Same course as check_flip, but the expected vector is built element by element, so the order of
// elements must stay as it was. The in-place call comes last because it destroys the source.
template <class T>
void check_swap(Window<T>& a, Window<T>& d, std::size_t n) {
    using F = SwapFns<T>;
    T* pa = a.place(n);
    T* pd = d.place(n);
    const auto va = a.values();
    std::vector<T> want(n);
    for (std::size_t i = 0; i < n; ++i) want[i] = ref_swap(va[i]);
    ASSERT_EQ(F::oop(pa, pd, int(n)), 0);
    ASSERT_TRUE(same_bits(d.values(), want));
    ASSERT_TRUE(same_bits(a.values(), va));
    ASSERT_EQ(F::ip(pa, int(n)), 0);
    ASSERT_TRUE(same_bits(a.values(), want));
    ASSERT_TRUE(a.outside_intact() && d.outside_intact());
}

TYPED_TEST(SwapBytes, AllLengthsAndOffsets) {
    using T = TypeParam;
    for (auto lay : bits_test::all_layouts()) {
        Window<T> a(bits_test::kMaxSweepLen, lay.guard, lay.slack, 1);
        Window<T> d(bits_test::kMaxSweepLen, lay.guard, (lay.slack + 13) % 32, 2);
        for (std::size_t n = 1; n <= bits_test::kMaxSweepLen; ++n) {
            SCOPED_TRACE(std::string(bits_test::guard_name(lay.guard)) + " slack " +
                         std::to_string(lay.slack) + " len " + std::to_string(n));
            check_swap(a, d, n);
        }
    }
}

TYPED_TEST(SwapBytes, LongVectors) {
    using T = TypeParam;
    // 97 to 100 give every remainder modulo 4, and 4099 is 4096 + 3, so different tail lengths are
    // met.
    for (std::size_t n : {97, 98, 99, 100, 255, 256, 257, 1000, 1001, 4099}) {
        for (std::size_t slack : {0, 1, 3, 8, 21}) {
            SCOPED_TRACE("len " + std::to_string(n) + " slack " + std::to_string(slack));
            Window<T> a(n, Guard::After, slack, 3);
            Window<T> d(n, Guard::Before, 31 - slack, 4);
            check_swap(a, d, n);
        }
    }
}

// Vectors beyond half a megabyte with 16-byte aligned ends take the streaming stores; the guard
// page sits right after the last element (n = 200000: the start is aligned too) or right before
// the first.
TEST(SwapBytes, Large24BitVectors) {
    // 200000 elements are 600000 bytes, a multiple of 16, so both ends can be aligned at once.
    // 200003 elements are 600009 bytes, 9 over a multiple of 16, so only the end next to the guard
    // page is aligned.
    for (std::size_t n : {std::size_t(200000), std::size_t(200003)}) {
        for (Guard g : {Guard::After, Guard::Before}) {
            SCOPED_TRACE("len " + std::to_string(n) + " guard " + bits_test::guard_name(g));
            Window<U24> a(n, g, 0, 7), d(n, g, 0, 8);
            check_swap(a, d, n);
        }
    }
}

TEST(SwapBytes, DocumentedValuesAndChecks) {
    const qrxs8u s[6] = {1, 2, 3, 4, 5, 6};
    qrxs8u d[6] = {};
    ASSERT_EQ(qrxsSwapBytes_24u(s, d, 2), 0);
    const qrxs8u want[6] = {3, 2, 1, 6, 5, 4};
    EXPECT_TRUE(std::equal(d, d + 6, want));

    qrxs32u x = 0x11223344;
    EXPECT_EQ(qrxsSwapBytes_32u_I(&x, 1), 0);
    EXPECT_EQ(x, 0x44332211u);
    EXPECT_EQ(qrxsSwapBytes_32u(nullptr, &x, 1), qrxsErrNullPtr);
    EXPECT_EQ(qrxsSwapBytes_64u(reinterpret_cast<qrxs64u*>(d), nullptr, 1), qrxsErrNullPtr);
    // A null pointer with length 0 reports the pointer, not the length.
    EXPECT_EQ(qrxsSwapBytes_16u_I(nullptr, 0), qrxsErrNullPtr);
    EXPECT_EQ(qrxsSwapBytes_24u_I(d, 0), qrxsErrSize);
    EXPECT_EQ(qrxsSwapBytes_24u(s, d, -1), qrxsErrSize);
    // d and x were passed to the rejected calls above and must still hold the earlier results.
    EXPECT_TRUE(std::equal(d, d + 6, want));
    EXPECT_EQ(x, 0x44332211u);
}

// Flip and SwapBytes move floating-point patterns without arithmetic: signalling NaNs, payloads,
// -0.0 and denormals survive.
TEST(FlipAndSwap, MoveFloatingPointBitsExactly) {
    // Arithmetic on a signalling NaN would set its quiet bit, turning 0x7F800001 into 0x7FC00001,
    // so a function that did more than move bits would be seen here.
    const std::uint32_t pats[] = {0x7F800001u, 0xFFC00123u, 0x80000000u, 0x007FFFFFu, 0x00000001u,
                                  0x7FBFFFFFu, 0xFF800000u, 0x3F800000u, 0x7FC00000u};
    std::vector<qrxs32f> v;
    // Five rounds of nine patterns give 45 elements, an odd number, so patterns also land at
    // different positions.
    for (int rep = 0; rep < 5; ++rep)
        for (auto p : pats) v.push_back(qrxs_test::f32(p));
    std::vector<qrxs32f> r(v.size());
    ASSERT_EQ(qrxsFlip_32f(v.data(), r.data(), int(v.size())), 0);
    // Bits are compared because a NaN never equals itself as a float.
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(qrxs_test::bits(r[i]), qrxs_test::bits(v[v.size() - 1 - i]));
    // Two byte swaps cancel out and the in-place flip then undoes the first flip, so r must end up
    // equal to v.
    ASSERT_EQ(qrxsSwapBytes_32u_I(reinterpret_cast<qrxs32u*>(r.data()), int(r.size())), 0);
    ASSERT_EQ(qrxsSwapBytes_32u_I(reinterpret_cast<qrxs32u*>(r.data()), int(r.size())), 0);
    ASSERT_EQ(qrxsFlip_32f_I(r.data(), int(r.size())), 0);
    EXPECT_TRUE(same_bits(r, v));

    std::vector<qrxs64f> w = {
        qrxs_test::f64(0x7FF0000000000001ull), qrxs_test::f64(0x8000000000000000ull),
        qrxs_test::f64(0x000FFFFFFFFFFFFFull), qrxs_test::f64(0xFFF8000000000ABCull),
        qrxs_test::f64(0x7FF4000000000000ull)};
    std::vector<qrxs64f> w2(w.size());
    ASSERT_EQ(qrxsFlip_64f(w.data(), w2.data(), int(w.size())), 0);
    ASSERT_EQ(qrxsFlip_64f_I(w2.data(), int(w2.size())), 0);
    EXPECT_TRUE(same_bits(w2, w));
}

}  // namespace
