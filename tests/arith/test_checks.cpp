// Argument checks of every exported addition and subtraction function: null pointers first
// (each pointer in turn), then lengths below 1, with nothing written on a failure; the complex
// two-vector forms test the length before the pointers. Also: the integer functions leave the
// floating-point control state exactly as they found it.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <type_traits>
#include <utility>

#include "qrxs.h"
#include "support/fpstate.h"

namespace {

using Caller = qrxsStatus (*)(void* const* ptrs, long long len);

// Calls f with the pointers in order, len in the first integer parameter after the last
// pointer, and zero for every other value parameter.
template <auto f, class R, class... A, size_t... I>
R call_impl(R (*)(A...), void* const* ptrs, long long len, std::index_sequence<I...>) {
    // One flag per parameter of f, in order. A signature of two sources, a destination, a length
    // and a scale gives {1, 1, 1, 0, 0}, and the two helpers below work only from these flags.
    constexpr std::array<bool, sizeof...(A)> is_ptr = {std::is_pointer_v<A>...};
    // Turns a parameter position into an index in ptrs by counting the pointers ahead of it. With
    // (source, constant, destination, length), position 2 has one pointer ahead and takes ptrs[1],
    // so value parameters use up no entry.
    constexpr auto pointers_before = [is_ptr](size_t i) {
        size_t k = 0;
        for (size_t j = 0; j < i; ++j) k += is_ptr[j];
        return k;
    };
    // The length is found by position, not by name: it is the parameter right after the last
    // pointer. With (constant, vector, length) the flags are {0, 1, 0}, so last_ptr is 1 and len
    // goes to position 2, while the constant ahead of it gets zero. A function with its length
    // elsewhere can't be called through this helper.
    constexpr size_t last_ptr = [is_ptr] {
        size_t l = 0;
        for (size_t j = 0; j < is_ptr.size(); ++j) if (is_ptr[j]) l = j;
        return l;
    }();
    // Builds the argument for one parameter. Type and position arrive as the types of two empty
    // objects, because function parameters can't be used in constant expressions but their types
    // can. The choice must be made with if constexpr: the branches not taken would not compile for
    // that type, such as a cast from a pointer to an integer.
    auto arg = [&](auto tag, auto index) {
        using T = typename decltype(tag)::type;
        constexpr size_t i = decltype(index)::value;
        if constexpr (std::is_pointer_v<T>) return static_cast<T>(ptrs[pointers_before(i)]);
        else if constexpr (i == last_ptr + 1) return static_cast<T>(len);
        else return T{};
    };
    return f(arg(std::type_identity<A>{}, std::integral_constant<size_t, I>{})...);
}

// Number of pointer parameters of f, which tells the null pointer test how many entries of its
// array the function really reads.
template <auto f>
constexpr int pointer_count() {
    // The generic lambda is there to deduce the parameter types from the function pointer. The
    // fold starts from 0, so a signature without pointers counts as 0 rather than failing to
    // compile.
    return []<class R, class... A>(R (*)(A...)) { return (0 + ... + int(std::is_pointer_v<A>)); }(f);
}

// Gives each f a function of its own with the one signature Caller, so that functions of many
// different signatures can stand in one table. The target is a template argument, and so nothing
// has to be stored at run time.
template <auto f>
qrxsStatus caller_fn(void* const* ptrs, long long len) {
    // g serves only to deduce A for the index sequence; the call itself goes to the template
    // argument f inside call_impl.
    return []<class R, class... A>(R (*g)(A...), void* const* p, long long n) {
        return call_impl<f>(g, p, n, std::index_sequence_for<A...>{});
    }(f, ptrs, len);
}

// One row of the function table. The tests read every property of a function from here or from its
// name, so a wrong row checks the wrong thing without any compile error.
struct Entry {
    // More than a label for messages: two tests pick or skip functions by parts of this text, so
    // it must match the function given to the macro.
    const char* name;
    Caller call;
    // Must not exceed 3, since the tests pass arrays of three pointers and set entry k to null for
    // each k below this count.
    int pointers;
    // Matters only when a pointer is null and the length is bad in the same call: true expects the
    // size error, false the null pointer error.
    bool length_first;
};

// Expands to two initialisers separated by a comma, filling call and pointers from one name so
// that the two can't disagree. That is why a row shows three items for four members.
#define caller(f) &caller_fn<f>, pointer_count<f>()

// The last column is true just for the complex Add and Sub rows that combine two vectors. The
// complex forms with a constant and the complex accumulated products are false. A new row also
// changes the total expected by EveryFunctionIsListed.
const Entry kFunctions[] = {
    {"qrxsAbs_16s", caller(qrxsAbs_16s), false},
    {"qrxsAbs_16s_I", caller(qrxsAbs_16s_I), false},
    {"qrxsAbs_32s", caller(qrxsAbs_32s), false},
    {"qrxsAbs_32s_I", caller(qrxsAbs_32s_I), false},
    {"qrxsAbs_32f", caller(qrxsAbs_32f), false},
    {"qrxsAbs_32f_I", caller(qrxsAbs_32f_I), false},
    {"qrxsAbs_64f", caller(qrxsAbs_64f), false},
    {"qrxsAbs_64f_I", caller(qrxsAbs_64f_I), false},
    {"qrxsAdd_8u_Sfs", caller(qrxsAdd_8u_Sfs), false},
    {"qrxsAdd_8u_ISfs", caller(qrxsAdd_8u_ISfs), false},
    {"qrxsAdd_16s_Sfs", caller(qrxsAdd_16s_Sfs), false},
    {"qrxsAdd_16s_ISfs", caller(qrxsAdd_16s_ISfs), false},
    {"qrxsAdd_16s", caller(qrxsAdd_16s), false},
    {"qrxsAdd_16s_I", caller(qrxsAdd_16s_I), false},
    {"qrxsAdd_16u_Sfs", caller(qrxsAdd_16u_Sfs), false},
    {"qrxsAdd_16u_ISfs", caller(qrxsAdd_16u_ISfs), false},
    {"qrxsAdd_16u", caller(qrxsAdd_16u), false},
    {"qrxsAdd_32s_Sfs", caller(qrxsAdd_32s_Sfs), false},
    {"qrxsAdd_32s_ISfs", caller(qrxsAdd_32s_ISfs), false},
    {"qrxsAdd_64s_Sfs", caller(qrxsAdd_64s_Sfs), false},
    {"qrxsAdd_16sc_Sfs", caller(qrxsAdd_16sc_Sfs), true},
    {"qrxsAdd_16sc_ISfs", caller(qrxsAdd_16sc_ISfs), true},
    {"qrxsAdd_32sc_Sfs", caller(qrxsAdd_32sc_Sfs), true},
    {"qrxsAdd_32sc_ISfs", caller(qrxsAdd_32sc_ISfs), true},
    {"qrxsAdd_32u", caller(qrxsAdd_32u), false},
    {"qrxsAdd_8u16u", caller(qrxsAdd_8u16u), false},
    {"qrxsAdd_16s32f", caller(qrxsAdd_16s32f), false},
    {"qrxsAdd_16s32s_I", caller(qrxsAdd_16s32s_I), false},
    {"qrxsAdd_32f", caller(qrxsAdd_32f), false},
    {"qrxsAdd_32f_I", caller(qrxsAdd_32f_I), false},
    {"qrxsAdd_64f", caller(qrxsAdd_64f), false},
    {"qrxsAdd_64f_I", caller(qrxsAdd_64f_I), false},
    {"qrxsAdd_32fc", caller(qrxsAdd_32fc), true},
    {"qrxsAdd_32fc_I", caller(qrxsAdd_32fc_I), true},
    {"qrxsAdd_64fc", caller(qrxsAdd_64fc), true},
    {"qrxsAdd_64fc_I", caller(qrxsAdd_64fc_I), true},
    {"qrxsSub_8u_Sfs", caller(qrxsSub_8u_Sfs), false},
    {"qrxsSub_8u_ISfs", caller(qrxsSub_8u_ISfs), false},
    {"qrxsSub_16s_Sfs", caller(qrxsSub_16s_Sfs), false},
    {"qrxsSub_16s_ISfs", caller(qrxsSub_16s_ISfs), false},
    {"qrxsSub_16s", caller(qrxsSub_16s), false},
    {"qrxsSub_16s_I", caller(qrxsSub_16s_I), false},
    {"qrxsSub_16u_Sfs", caller(qrxsSub_16u_Sfs), false},
    {"qrxsSub_16u_ISfs", caller(qrxsSub_16u_ISfs), false},
    {"qrxsSub_32s_Sfs", caller(qrxsSub_32s_Sfs), false},
    {"qrxsSub_32s_ISfs", caller(qrxsSub_32s_ISfs), false},
    {"qrxsSub_16sc_Sfs", caller(qrxsSub_16sc_Sfs), true},
    {"qrxsSub_16sc_ISfs", caller(qrxsSub_16sc_ISfs), true},
    {"qrxsSub_32sc_Sfs", caller(qrxsSub_32sc_Sfs), true},
    {"qrxsSub_32sc_ISfs", caller(qrxsSub_32sc_ISfs), true},
    {"qrxsSub_16s32f", caller(qrxsSub_16s32f), false},
    {"qrxsSub_32f", caller(qrxsSub_32f), false},
    {"qrxsSub_32f_I", caller(qrxsSub_32f_I), false},
    {"qrxsSub_64f", caller(qrxsSub_64f), false},
    {"qrxsSub_64f_I", caller(qrxsSub_64f_I), false},
    {"qrxsSub_32fc", caller(qrxsSub_32fc), true},
    {"qrxsSub_32fc_I", caller(qrxsSub_32fc_I), true},
    {"qrxsSub_64fc", caller(qrxsSub_64fc), true},
    {"qrxsSub_64fc_I", caller(qrxsSub_64fc_I), true},
    {"qrxsAddC_8u_Sfs", caller(qrxsAddC_8u_Sfs), false},
    {"qrxsAddC_8u_ISfs", caller(qrxsAddC_8u_ISfs), false},
    {"qrxsAddC_16s_Sfs", caller(qrxsAddC_16s_Sfs), false},
    {"qrxsAddC_16s_ISfs", caller(qrxsAddC_16s_ISfs), false},
    {"qrxsAddC_16s_I", caller(qrxsAddC_16s_I), false},
    {"qrxsAddC_16u_Sfs", caller(qrxsAddC_16u_Sfs), false},
    {"qrxsAddC_16u_ISfs", caller(qrxsAddC_16u_ISfs), false},
    {"qrxsAddC_32s_Sfs", caller(qrxsAddC_32s_Sfs), false},
    {"qrxsAddC_32s_ISfs", caller(qrxsAddC_32s_ISfs), false},
    {"qrxsAddC_16sc_Sfs", caller(qrxsAddC_16sc_Sfs), false},
    {"qrxsAddC_16sc_ISfs", caller(qrxsAddC_16sc_ISfs), false},
    {"qrxsAddC_32sc_Sfs", caller(qrxsAddC_32sc_Sfs), false},
    {"qrxsAddC_32sc_ISfs", caller(qrxsAddC_32sc_ISfs), false},
    {"qrxsAddC_64s_Sfs", caller(qrxsAddC_64s_Sfs), false},
    {"qrxsAddC_64u_Sfs", caller(qrxsAddC_64u_Sfs), false},
    {"qrxsAddC_32f", caller(qrxsAddC_32f), false},
    {"qrxsAddC_32f_I", caller(qrxsAddC_32f_I), false},
    {"qrxsAddC_64f", caller(qrxsAddC_64f), false},
    {"qrxsAddC_64f_I", caller(qrxsAddC_64f_I), false},
    {"qrxsAddC_32fc", caller(qrxsAddC_32fc), false},
    {"qrxsAddC_32fc_I", caller(qrxsAddC_32fc_I), false},
    {"qrxsAddC_64fc", caller(qrxsAddC_64fc), false},
    {"qrxsAddC_64fc_I", caller(qrxsAddC_64fc_I), false},
    {"qrxsSubC_8u_Sfs", caller(qrxsSubC_8u_Sfs), false},
    {"qrxsSubC_8u_ISfs", caller(qrxsSubC_8u_ISfs), false},
    {"qrxsSubC_16s_Sfs", caller(qrxsSubC_16s_Sfs), false},
    {"qrxsSubC_16s_ISfs", caller(qrxsSubC_16s_ISfs), false},
    {"qrxsSubC_16s_I", caller(qrxsSubC_16s_I), false},
    {"qrxsSubC_16u_Sfs", caller(qrxsSubC_16u_Sfs), false},
    {"qrxsSubC_16u_ISfs", caller(qrxsSubC_16u_ISfs), false},
    {"qrxsSubC_32s_Sfs", caller(qrxsSubC_32s_Sfs), false},
    {"qrxsSubC_32s_ISfs", caller(qrxsSubC_32s_ISfs), false},
    {"qrxsSubC_16sc_Sfs", caller(qrxsSubC_16sc_Sfs), false},
    {"qrxsSubC_16sc_ISfs", caller(qrxsSubC_16sc_ISfs), false},
    {"qrxsSubC_32sc_Sfs", caller(qrxsSubC_32sc_Sfs), false},
    {"qrxsSubC_32sc_ISfs", caller(qrxsSubC_32sc_ISfs), false},
    {"qrxsSubC_32f", caller(qrxsSubC_32f), false},
    {"qrxsSubC_32f_I", caller(qrxsSubC_32f_I), false},
    {"qrxsSubC_64f", caller(qrxsSubC_64f), false},
    {"qrxsSubC_64f_I", caller(qrxsSubC_64f_I), false},
    {"qrxsSubC_32fc", caller(qrxsSubC_32fc), false},
    {"qrxsSubC_32fc_I", caller(qrxsSubC_32fc_I), false},
    {"qrxsSubC_64fc", caller(qrxsSubC_64fc), false},
    {"qrxsSubC_64fc_I", caller(qrxsSubC_64fc_I), false},
    {"qrxsSubCRev_8u_Sfs", caller(qrxsSubCRev_8u_Sfs), false},
    {"qrxsSubCRev_8u_ISfs", caller(qrxsSubCRev_8u_ISfs), false},
    {"qrxsSubCRev_16s_Sfs", caller(qrxsSubCRev_16s_Sfs), false},
    {"qrxsSubCRev_16s_ISfs", caller(qrxsSubCRev_16s_ISfs), false},
    {"qrxsSubCRev_16u_Sfs", caller(qrxsSubCRev_16u_Sfs), false},
    {"qrxsSubCRev_16u_ISfs", caller(qrxsSubCRev_16u_ISfs), false},
    {"qrxsSubCRev_32s_Sfs", caller(qrxsSubCRev_32s_Sfs), false},
    {"qrxsSubCRev_32s_ISfs", caller(qrxsSubCRev_32s_ISfs), false},
    {"qrxsSubCRev_16sc_Sfs", caller(qrxsSubCRev_16sc_Sfs), false},
    {"qrxsSubCRev_16sc_ISfs", caller(qrxsSubCRev_16sc_ISfs), false},
    {"qrxsSubCRev_32sc_Sfs", caller(qrxsSubCRev_32sc_Sfs), false},
    {"qrxsSubCRev_32sc_ISfs", caller(qrxsSubCRev_32sc_ISfs), false},
    {"qrxsSubCRev_32f", caller(qrxsSubCRev_32f), false},
    {"qrxsSubCRev_32f_I", caller(qrxsSubCRev_32f_I), false},
    {"qrxsSubCRev_64f", caller(qrxsSubCRev_64f), false},
    {"qrxsSubCRev_64f_I", caller(qrxsSubCRev_64f_I), false},
    {"qrxsSubCRev_32fc", caller(qrxsSubCRev_32fc), false},
    {"qrxsSubCRev_32fc_I", caller(qrxsSubCRev_32fc_I), false},
    {"qrxsSubCRev_64fc", caller(qrxsSubCRev_64fc), false},
    {"qrxsSubCRev_64fc_I", caller(qrxsSubCRev_64fc_I), false},
    {"qrxsAddProductC_32f", caller(qrxsAddProductC_32f), false},
    {"qrxsAddProduct_32f", caller(qrxsAddProduct_32f), false},
    {"qrxsAddProduct_64f", caller(qrxsAddProduct_64f), false},
    {"qrxsAddProduct_32fc", caller(qrxsAddProduct_32fc), false},
    {"qrxsAddProduct_64fc", caller(qrxsAddProduct_64fc), false},
    {"qrxsAddProduct_16s_Sfs", caller(qrxsAddProduct_16s_Sfs), false},
    {"qrxsAddProduct_16s32s_Sfs", caller(qrxsAddProduct_16s32s_Sfs), false},
    {"qrxsAddProduct_32s_Sfs", caller(qrxsAddProduct_32s_Sfs), false},
};

// Three separate operand areas with a known fill. The longest successful call in these tests
// passes 40 elements; at 16 bytes for a double-precision complex element that is 640 bytes, inside
// the 1024 of each area.
struct Buffers {
    // 1024 is a multiple of 64, so aligning the whole array aligns each of the three areas as
    // well.
    alignas(64) unsigned char mem[3][1024];
    // The fill is not zero, so a function that clears its destination before reporting an error is
    // noticed.
    Buffers() { std::memset(mem, 0x3C, sizeof mem); }
    // Scans all three areas in full, sources included, so a stray write past the requested length
    // but within an area also counts as a change.
    bool untouched() const {
        for (auto& b : mem)
            for (unsigned char c : b)
                if (c != 0x3C) return false;
        return true;
    }
};

// Guards against a row lost or added by accident: the number has to be changed together with the
// table.
TEST(Checks, EveryFunctionIsListed) { EXPECT_EQ(std::size(kFunctions), 131u); }

TEST(Checks, NullPointersThenLengthNothingWritten) {
    for (const Entry& e : kFunctions) {
        SCOPED_TRACE(e.name);
        // Exactly one pointer is null in each round and the others stay valid, so a function that
        // forgets to check one of them fails in that round, and the message names its index.
        for (int k = 0; k < e.pointers; ++k) {
            // Fresh buffers for each round keep a write caused by one pointer from being reported
            // again for the next.
            Buffers b;
            // Functions with one or two pointers simply leave the remaining entries unread.
            void* p[3] = {b.mem[0], b.mem[1], b.mem[2]};
            p[k] = nullptr;
            // Length 1 is valid, so the null pointer is the only possible reason for the error.
            EXPECT_EQ(e.call(p, 1), qrxsErrNullPtr) << "pointer " << k;
            EXPECT_TRUE(b.untouched());
            // A null pointer with a bad length: the complex two-vector forms see the length.
            EXPECT_EQ(e.call(p, 0), e.length_first ? qrxsErrSize : qrxsErrNullPtr) << "pointer " << k;
            EXPECT_TRUE(b.untouched());
        }
        Buffers b;
        void* p[3] = {b.mem[0], b.mem[1], b.mem[2]};
        // With all pointers valid, zero must be refused by every function, whether its length is
        // signed or unsigned.
        EXPECT_EQ(e.call(p, 0), qrxsErrSize);
        EXPECT_TRUE(b.untouched());
        // For an unsigned length zero is the only value below 1. A -1 would convert to a huge
        // count and send the function far beyond the buffers.
        if (std::strncmp(e.name, "qrxsAddC_64", 11) != 0) {  // the 64-bit forms take an unsigned length
            EXPECT_EQ(e.call(p, -1), qrxsErrSize);
            // The most negative int has no positive counterpart, so this catches a check that
            // negates the length first.
            EXPECT_EQ(e.call(p, INT32_MIN), qrxsErrSize);
            EXPECT_TRUE(b.untouched());
        }
        // Shows that the same arguments are accepted once the length is good, so the errors above
        // don't come from a function that refuses everything. It has to stay last because it
        // writes into b.
        EXPECT_EQ(e.call(p, 3), qrxsSuccess);
    }
}

TEST(Checks, FloatingComplexFormsRejectLengthsWhosePartsOverflow) {
    // 2 * len parts must be a valid length of the real forms: 2^30 complex elements are not.
    Buffers b;
    // The same memory is viewed as single and double complex. It is far smaller than the lengths
    // passed below, so these calls rely on being refused before any element is read or written.
    auto* x = reinterpret_cast<qrxs32fc*>(b.mem[0]);
    auto* y = reinterpret_cast<qrxs32fc*>(b.mem[1]);
    auto* dx = reinterpret_cast<qrxs64fc*>(b.mem[0]);
    auto* dy = reinterpret_cast<qrxs64fc*>(b.mem[1]);
    // Twice 0x40000000 is 2^31, one more than the largest int, so this is the smallest length that
    // has to fail. INT32_MAX is the largest that can be passed.
    for (int len : {0x40000000, INT32_MAX}) {
        EXPECT_EQ(qrxsAdd_32fc(x, y, y, len), qrxsErrSize);
        EXPECT_EQ(qrxsAdd_32fc_I(x, y, len), qrxsErrSize);
        EXPECT_EQ(qrxsSub_32fc(x, y, y, len), qrxsErrSize);
        EXPECT_EQ(qrxsSub_32fc_I(x, y, len), qrxsErrSize);
        EXPECT_EQ(qrxsAdd_64fc(dx, dy, dy, len), qrxsErrSize);
        EXPECT_EQ(qrxsAdd_64fc_I(dx, dy, len), qrxsErrSize);
        EXPECT_EQ(qrxsSub_64fc(dx, dy, dy, len), qrxsErrSize);
        EXPECT_EQ(qrxsSub_64fc_I(dx, dy, len), qrxsErrSize);
        // Together with the table test this fixes the full order for these forms: a length below
        // 1, then the pointers, then a length too large to double.
        EXPECT_EQ(qrxsAdd_32fc(x, nullptr, y, len), qrxsErrNullPtr);  // pointers before that
    }
    EXPECT_TRUE(b.untouched());
}

TEST(Checks, FloatingFunctionsKeepTheControlSettings) {
    // The floating functions may raise exception flags but change no control bit.
    for (uint32_t control : {0x1F80u, 0x7F80u, 0x9FC0u}) {
        // The three values differ in control bits: 0x1F80 is the processor default, 0x7F80 rounds
        // toward zero, and 0x9FC0 flushes denormal results and inputs to zero. All have the six
        // exception flags clear, which the comparison below needs.
        qrxs_test::ScopedMxcsr mode(control);
        const uint16_t cw = qrxs_test::get_x87_cw();
        for (const Entry& e : kFunctions) {
            Buffers b;
            void* p[3] = {b.mem[0], b.mem[1], b.mem[2]};
            ASSERT_EQ(e.call(p, 40), qrxsSuccess) << e.name;
            // The low six bits are the sticky exception flags and are masked out. An inexact
            // result may turn 0x1F80 into 0x1FA0, which still compares equal to control.
            ASSERT_EQ(qrxs_test::get_mxcsr() & ~0x3Fu, control) << e.name;
            ASSERT_EQ(qrxs_test::get_x87_cw(), cw) << e.name;
        }
    }
}

TEST(Checks, IntegerFunctionsKeepTheFloatingPointState) {
    // Every function but the floating ones and the scaled 32s accumulated product computes in
    // integers: MXCSR (flags included) and the x87 control word stay exactly as they were.
    qrxs_test::ScopedMxcsr odd((qrxs_test::get_mxcsr() & ~0x603Fu) | 0x6000u | 0x8040u);
    // Must be taken after the unusual mode is set, since every function is compared with this one
    // snapshot.
    const auto before = qrxs_test::capture_fp_state();
    for (const Entry& e : kFunctions) {
        const std::string n = e.name;
        // The searches match anywhere in the name, so 32f also covers 16s32f and 32fc.
        // AddProduct_32s doesn't match qrxsAddProduct_16s32s_Sfs, which therefore stays in the
        // test.
        if (n.find("32f") != std::string::npos || n.find("64f") != std::string::npos ||
            n.find("AddProduct_32s") != std::string::npos)
            continue;
        Buffers b;
        void* p[3] = {b.mem[0], b.mem[1], b.mem[2]};
        ASSERT_EQ(e.call(p, 40), qrxsSuccess) << n;
        ASSERT_EQ(qrxs_test::capture_fp_state(), before) << n;
    }
}

}  // namespace
