// ReplaceNAN: every NaN element, of either sign, quiet or signalling, takes the given value.
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "convert/bits.h"
#include "convert/bits_support.h"
#include "support/ulp.h"

namespace {

using bits_test::Guard;
using bits_test::same_bits;
using bits_test::Window;

// Per-type bundle for the templated tests: U is the unsigned integer as wide as the element, fn
// the routine under test, is_nan the reference test on raw bits and specials the patterns to
// plant. Everything works on U, so a pattern never has to pass through floating-point arithmetic
// or a comparison.
template <class F>
struct Nan;
template <>
struct Nan<qrxs32f> {
    using U = std::uint32_t;
    static constexpr auto fn = qrxs::qrxsReplaceNAN_32f_I;
    // Both masks leave the sign bit out, so one test covers both signs. 0x7F800001 has a full
    // exponent and a non-zero fraction and is a NaN; 0x7F800000 has a zero fraction and is an
    // infinity.
    static bool is_nan(U u) { return (u & 0x7F800000u) == 0x7F800000u && (u & 0x007FFFFFu) != 0; }
    // NaNs of both signs (quiet, signalling, lowest and highest payload) and the neighbours
    // that must stay: infinities, zeros, denormals, the largest finite values.
    static constexpr U specials[] = {0x7FC00000u, 0xFFC00000u, 0x7F800001u, 0xFF800001u,
                                     0x7FFFFFFFu, 0xFFFFFFFFu, 0x7FBFFFFFu, 0x7F800000u,
                                     0xFF800000u, 0x00000000u, 0x80000000u, 0x007FFFFFu,
                                     0x807FFFFFu, 0x7F7FFFFFu, 0xFF7FFFFFu, 0x3F800000u};
};
template <>
struct Nan<qrxs64f> {
    using U = std::uint64_t;
    static constexpr auto fn = qrxs::qrxsReplaceNAN_64f_I;
    static bool is_nan(U u) {
        return (u & 0x7FF0000000000000ull) == 0x7FF0000000000000ull &&
               (u & 0x000FFFFFFFFFFFFFull) != 0;
    }
    static constexpr U specials[] = {
        0x7FF8000000000000ull, 0xFFF8000000000000ull, 0x7FF0000000000001ull, 0xFFF0000000000001ull,
        0x7FFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, 0x7FF0000000000000ull, 0xFFF0000000000000ull,
        0x0000000000000000ull, 0x8000000000000000ull, 0x000FFFFFFFFFFFFFull, 0x7FEFFFFFFFFFFFFFull,
        0x3FF0000000000000ull};
};

template <class F>
class ReplaceNan : public ::testing::Test {};
using NanTypes = ::testing::Types<qrxs32f, qrxs64f>;
TYPED_TEST_SUITE(ReplaceNan, NanTypes);

// Fills w with ordinary values and, by pattern p, special values at a few positions (the first,
// a middle, the last) or everywhere.
template <class F>
std::vector<F> make_case(std::size_t n, int p, std::mt19937_64& rng) {
    using N = Nan<F>;
    using U = typename N::U;
    constexpr std::size_t ns = std::size(N::specials);
    std::vector<F> v(n);
    for (auto& x : v) {
        // The cleared bit is the top exponent bit (30 or 62), so the exponent field is at most
        // 0x7F or 0x3FF and the magnitude stays below 2. Sign and fraction remain random.
        U u = U(rng()) & ~(U(1) << (8 * sizeof(U) - 2));  // exponent never all ones: no NaN
        std::memcpy(&x, &u, sizeof u);
    }
    auto put = [&](std::size_t i, U u) { std::memcpy(&v[i], &u, sizeof u); };
    switch (p) {
        case 0:
            break;  // no NaN at all
        case 1:
            put(0, N::specials[0]);
            break;
        case 2:
            // Index n / 2 and, in the next case, n - 1 need n >= 1. For n = 1 the first, middle
            // and last positions are all element 0.
            put(n / 2, N::specials[2]);
            break;
        case 3:
            put(n - 1, N::specials[3]);
            break;
        default:
            // From p = 4 on every element is a special. The list is entered at index p and wraps
            // at ns, so each p puts a given special at another position and a one-element vector
            // sees another pattern for each of 4, 5 and 6.
            for (std::size_t i = 0; i < n; ++i) put(i, N::specials[(i + std::size_t(p)) % ns]);
    }
    return v;
}

template <class F>
void check_replace(Window<F>& w, std::size_t n, int p, F value, std::mt19937_64& rng) {
    using N = Nan<F>;
    using U = typename N::U;
    // The expectation is built from v, the local copy, before the routine runs, because the call
    // overwrites the window in place.
    F* ptr = w.place(n);
    const auto v = make_case<F>(n, p, rng);
    w.assign(v);
    std::vector<F> want = v;
    for (auto& x : want) {
        U u;
        std::memcpy(&u, &x, sizeof u);
        if (N::is_nan(u)) x = value;
    }
    // An ASSERT in a helper returns from the helper only, so the caller's loops go on to the next
    // pattern after a failure.
    ASSERT_EQ(N::fn(ptr, int(n), value), 0);
    // The comparison goes through same_bits because == would fail on two identical NaNs and would
    // accept -0.0 for 0.0.
    ASSERT_TRUE(same_bits(w.values(), want)) << "pattern " << p;
    ASSERT_TRUE(w.outside_intact());
}

TYPED_TEST(ReplaceNan, AllLengthsAndOffsets) {
    using F = TypeParam;
    std::mt19937_64 rng(5);
    // The filler has magnitudes below 2 and no special equals -2.5, so this value can only appear
    // where the routine stored it.
    const F value = F(-2.5);
    for (auto lay : bits_test::all_layouts()) {
        Window<F> w(bits_test::kMaxSweepLen, lay.guard, lay.slack, 1);
        for (std::size_t n = 1; n <= bits_test::kMaxSweepLen; ++n) {
            SCOPED_TRACE(std::string(bits_test::guard_name(lay.guard)) + " slack " +
                         std::to_string(lay.slack) + " len " + std::to_string(n));
            for (int p = 0; p < 7; ++p) check_replace(w, n, p, value, rng);
        }
    }
}

TYPED_TEST(ReplaceNan, LongVectorsAndReplacementBits) {
    using F = TypeParam;
    using U = typename Nan<F>::U;
    std::mt19937_64 rng(6);
    // The replacement is stored as its exact bits, NaN and -0.0 included.
    const U values[] = {Nan<F>::specials[2], Nan<F>::specials[3], U(U(1) << (8 * sizeof(U) - 1))};
    for (std::size_t n : {100, 127, 128, 129, 1000, 1027}) {
        for (std::size_t slack : {0, 4, 8, 12, 28}) {
            Window<F> w(n, Guard::After, slack, 2);
            for (U vb : values) {
                F value;
                std::memcpy(&value, &vb, sizeof vb);
                for (int p = 0; p < 6; ++p) check_replace(w, n, p, value, rng);
            }
        }
    }
}

// Windows without a NaN are not written back: a NaN-free vector on a read-only page is fine.
TYPED_TEST(ReplaceNan, NaNFreeVectorIsOnlyRead) {
    using F = TypeParam;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    void* m = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(m, MAP_FAILED);
    auto* p = static_cast<F*>(m);
    // The vector fills the page exactly, so the longest length below ends on the last mapped byte.
    const std::size_t n = page / sizeof(F);
    for (std::size_t i = 0; i < n; ++i) p[i] = F(i) - F(100);
    p[7] = F(-0.0);
    // The fill has to come before this call. From here on any store to the page faults and ends
    // the process, even one that puts back the same value, so reaching the end of the loop is
    // itself the proof.
    ASSERT_EQ(mprotect(m, page, PROT_READ), 0);
    for (int len : {1, 3, 7, 8, 15, 16, 33, int(n)}) EXPECT_EQ(Nan<F>::fn(p, len, F(1)), 0);
    munmap(m, page);
}

TEST(ReplaceNan, Checks) {
    float f[2] = {1.0f, qrxs_test::f32(0x7FC00000u)};
    EXPECT_EQ(qrxsReplaceNAN_32f_I(nullptr, 2, 0.0f), qrxsErrNullPtr);
    EXPECT_EQ(qrxsReplaceNAN_32f_I(f, 0, 0.0f), qrxsErrSize);
    // Null pointer and bad length together report the pointer, which fixes the order of the two
    // checks. The last expectation shows that the call refused for its size left the NaN in f[1]
    // in place.
    EXPECT_EQ(qrxsReplaceNAN_64f_I(nullptr, -1, 0.0), qrxsErrNullPtr);
    EXPECT_EQ(qrxs_test::bits(f[1]), 0x7FC00000u);
}

}  // namespace
