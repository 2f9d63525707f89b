// Conjugates, conjugate mirrors, and the split of complex vectors into parts and back: every
// length from 1 to a few blocks and a few long ones, every byte offset of the element size
// against a no-access page, each result checked bit for bit against a plain loop.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "harness.h"
#include "qrxs.h"

namespace {

using arith_test::Arena;
using arith_test::get;
using arith_test::put;

// The longest entry, 4099, bounds the buffers: the arenas in the checks are sized for 4200
// elements, so a longer length needs them enlarged.
std::vector<size_t> lengths() {
    std::vector<size_t> v;
    for (size_t n = 1; n <= 40; ++n) v.push_back(n);
    for (size_t n : {63, 64, 65, 127, 255, 1000, 4099}) v.push_back(n);
    return v;
}

// Random bits, with a share of specials (signed zeros, NaNs with payloads, extremes).
template <class T>
T random_value(std::mt19937_64& rng) {
    if constexpr (std::is_same_v<T, int16_t>) {
        static const int16_t edge[] = {-32768, 32767, 0, 1, -1, -32767};
        // One value in four is taken from the edges, so -32768, whose negation does not fit, turns
        // up often.
        return rng() % 4 == 0 ? edge[rng() % 6] : int16_t(rng());
    } else {
        using U = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
        static const T edge[] = {T(0), -T(0), std::numeric_limits<T>::quiet_NaN(),
                                 std::numeric_limits<T>::signaling_NaN(), std::numeric_limits<T>::infinity(),
                                 std::numeric_limits<T>::denorm_min(), T(1)};
        // Negating an edge value yields the other sign of each special, NaNs included. The modulus
        // must match the number of entries in the table.
        if (rng() % 4 == 0) return rng() % 2 ? edge[rng() % 7] : -edge[rng() % 7];
        // Arbitrary bits also produce NaNs with random payloads and subnormals, so a kernel that
        // does arithmetic on values it should only move is likely to be noticed.
        return std::bit_cast<T>(U(rng()));
    }
}

// Compares storage instead of values: a NaN equals itself only with the same payload, and +0 does
// not equal -0. Plain == would get both cases the other way round.
template <class T>
bool same_bits(T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// The reference conjugate of one imaginary part.
template <class T>
T conj_im(T im) {
    if constexpr (std::is_same_v<T, int16_t>) {
        // +32768 is out of range for int16_t, so the minimum saturates to 32767; a plain negation
        // narrowed back would return -32768 again.
        return im == -32768 ? int16_t(32767) : int16_t(-im);
    } else {
        using U = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
        // Flips only the top bit, so a NaN keeps its payload and +0 becomes -0. Subtracting from
        // zero would leave +0 and is not an equivalent reference.
        return std::bit_cast<T>(U(std::bit_cast<U>(im) ^ (U(1) << (8 * sizeof(T) - 1))));
    }
}

// Conj (out of place and in place) and ConjFlip for the part type T of complex type C.
template <class T, class C>
void check_conj(qrxsStatus (*conj)(const C*, C*, int), qrxsStatus (*conj_i)(C*, int),
                qrxsStatus (*flip)(const C*, C*, int)) {
    // The size of the part type is the seed, so each type gets its own sequence and a failure can
    // be repeated.
    std::mt19937_64 rng(sizeof(T));
    Arena as(sizeof(C) * 4200), ad(sizeof(C) * 4200);
    for (size_t n : lengths()) {
        for (size_t off = 0; off < sizeof(C); off += sizeof(T)) {
            SCOPED_TRACE(testing::Message() << "n=" << n << " off=" << off);
            T* s = as.place<T>(2 * n, off);
            // The shift by 4 relates source and destination differently per type: 16-bit parts use
            // the same offset for both, floats get the opposite one (0 with 4, 4 with 0), and
            // doubles get 4 or 12, which is not a multiple of their size.
            T* d = ad.place<T>(2 * n, (off + 4) % sizeof(C));
            std::vector<T> v(2 * n);
            // v keeps the original values, because the in-place calls below overwrite s and the
            // results still have to be compared with the input.
            for (size_t i = 0; i < 2 * n; ++i) put(s, i, v[i] = random_value<T>(rng));
            auto cs = reinterpret_cast<C*>(s);
            auto cd = reinterpret_cast<C*>(d);
            auto conj_matches = [&](const T* out, bool reversed) {
                for (size_t k = 0; k < n; ++k) {
                    // For the mirrored form, output k comes from input n - 1 - k; with n = 3,
                    // output 0 is the conjugate of input 2.
                    const size_t from = reversed ? n - 1 - k : k;
                    if (!same_bits(get(out, 2 * k), v[2 * from]) ||
                        !same_bits(get(out, 2 * k + 1), conj_im(v[2 * from + 1])))
                        return false;
                }
                return true;
            };
            ASSERT_EQ(conj(cs, cd, int(n)), qrxsSuccess);
            EXPECT_TRUE(conj_matches(d, false));
            EXPECT_TRUE(ad.intact());
            ASSERT_EQ(flip(cs, cd, int(n)), qrxsSuccess);
            EXPECT_TRUE(conj_matches(d, true));
            EXPECT_TRUE(ad.intact());
            // Runs after the two out-of-place calls because it destroys the source they read.
            ASSERT_EQ(conj_i(cs, int(n)), qrxsSuccess);
            EXPECT_TRUE(conj_matches(s, false));
            EXPECT_TRUE(as.intact());
            // Restores the input first. Without this the aliased call would conjugate the
            // conjugate and could not match.
            for (size_t i = 0; i < 2 * n; ++i) put(s, i, v[i]);
            ASSERT_EQ(conj(cs, cs, int(n)), qrxsSuccess);  // src equal to dst
            EXPECT_TRUE(conj_matches(s, false));
        }
    }
    C one{};
    EXPECT_EQ(conj(nullptr, &one, 1), qrxsErrNullPtr);
    EXPECT_EQ(conj(&one, nullptr, 1), qrxsErrNullPtr);
    EXPECT_EQ(conj(&one, &one, 0), qrxsErrSize);
    // A null pointer with length 0 reports the pointer, which fixes the order of the two checks.
    EXPECT_EQ(conj_i(nullptr, 0), qrxsErrNullPtr);
    EXPECT_EQ(conj_i(&one, -1), qrxsErrSize);
    EXPECT_EQ(flip(&one, nullptr, 1), qrxsErrNullPtr);
    EXPECT_EQ(flip(&one, &one, 0), qrxsErrSize);
}

TEST(CplxConj, Sc16) { check_conj<int16_t, qrxs16sc>(qrxsConj_16sc, qrxsConj_16sc_I, qrxsConjFlip_16sc); }
TEST(CplxConj, Fc32) { check_conj<float, qrxs32fc>(qrxsConj_32fc, qrxsConj_32fc_I, qrxsConjFlip_32fc); }
TEST(CplxConj, Fc64) { check_conj<double, qrxs64fc>(qrxsConj_64fc, qrxsConj_64fc_I, qrxsConjFlip_64fc); }

// Pins the results to literal numbers, independent of conj_im: the imaginary minimum saturates to
// 32767, while a real part of -32768 passes through unchanged.
TEST(CplxConj, WorkedValues) {
    qrxs16sc a[2] = {{5, -32768}, {-32768, 7}}, b[2];
    ASSERT_EQ(qrxsConj_16sc(a, b, 2), qrxsSuccess);
    EXPECT_EQ(b[0].re, 5);
    EXPECT_EQ(b[0].im, 32767);
    EXPECT_EQ(b[1].re, -32768);
    EXPECT_EQ(b[1].im, -7);
    qrxs16sc f[2] = {{0, -32768}, {1, 1}}, g[2];
    ASSERT_EQ(qrxsConjFlip_16sc(f, g, 2), qrxsSuccess);
    EXPECT_EQ(g[0].re, 1);
    EXPECT_EQ(g[0].im, -1);
    EXPECT_EQ(g[1].re, 0);
    EXPECT_EQ(g[1].im, 32767);
    qrxs32fc c[3] = {{1, 2}, {3, 4}, {5, 6}}, e[3];
    ASSERT_EQ(qrxsConjFlip_32fc(c, e, 3), qrxsSuccess);
    EXPECT_EQ(e[0].re, 5);
    EXPECT_EQ(e[0].im, -6);
    EXPECT_EQ(e[2].re, 1);
    EXPECT_EQ(e[2].im, -2);
    qrxs32fc z{1.0f, 0.0f};
    ASSERT_EQ(qrxsConj_32fc_I(&z, 1), qrxsSuccess);
    // The sign bit has to be read directly, since -0 == 0 holds and a comparison of values would
    // accept an unchanged +0.
    EXPECT_TRUE(std::signbit(z.im));
}

// Split into parts and join again, with the zero-part forms of the join.
template <class T, class C>
void check_parts(qrxsStatus (*re)(const C*, T*, int), qrxsStatus (*im)(const C*, T*, int),
                 qrxsStatus (*both)(const C*, T*, T*, int), qrxsStatus (*join)(const T*, const T*, C*, int)) {
    std::mt19937_64 rng(3 * sizeof(T));
    Arena as(sizeof(C) * 4200), ar(sizeof(T) * 4200), ai(sizeof(T) * 4200), ad(sizeof(C) * 4200);
    // Value-initialised, so the zero part written by the join has to be +0 exactly; same_bits
    // would reject -0.
    const T zero{};
    for (size_t n : lengths()) {
        for (size_t off = 0; off < sizeof(C); off += sizeof(T)) {
            SCOPED_TRACE(testing::Message() << "n=" << n << " off=" << off);
            T* s = as.place<T>(2 * n, off);
            // Since off is a multiple of sizeof(T), the remainder is 0 and this is sizeof(T) for
            // off = 0 and 0 otherwise. The real parts thus always get the opposite offset to the
            // imaginary parts.
            T* r = ar.place<T>(n, off % sizeof(T) + (off ? 0 : sizeof(T)));
            T* i = ai.place<T>(n, off);
            T* d = ad.place<T>(2 * n, (sizeof(C) - off) % sizeof(C));
            std::vector<T> v(2 * n);
            for (size_t k = 0; k < 2 * n; ++k) put(s, k, v[k] = random_value<T>(rng));
            const C* cs = reinterpret_cast<const C*>(s);
            C* cd = reinterpret_cast<C*>(d);
            // `which` picks the slot inside each pair, 0 for the real and 1 for the imaginary
            // part.
            auto parts_match = [&](const T* p, size_t which) {
                for (size_t k = 0; k < n; ++k)
                    if (!same_bits(get(p, k), v[2 * k + which])) return false;
                return true;
            };
            ASSERT_EQ(re(cs, r, int(n)), qrxsSuccess);
            EXPECT_TRUE(parts_match(r, 0));
            ASSERT_EQ(im(cs, i, int(n)), qrxsSuccess);
            EXPECT_TRUE(parts_match(i, 1));
            // Places both areas anew before the combined split. The returned pointers are dropped,
            // so the code relies on the same length and offset leading to the addresses r and i
            // already hold.
            ar.place<T>(n, off % sizeof(T) + (off ? 0 : sizeof(T)));
            ai.place<T>(n, off);
            ASSERT_EQ(both(cs, r, i, int(n)), qrxsSuccess);
            EXPECT_TRUE(parts_match(r, 0) && parts_match(i, 1));
            EXPECT_TRUE(ar.intact() && ai.intact());
            ASSERT_EQ(join(r, i, cd, int(n)), qrxsSuccess);
            // ok is not reset further down, so a mismatch in the round trip also makes the two
            // zero-part checks after it fail.
            bool ok = true;
            for (size_t k = 0; k < 2 * n; ++k) ok = ok && same_bits(get(d, k), v[k]);
            EXPECT_TRUE(ok);
            EXPECT_TRUE(ad.intact());
            // d still holds the full join, so the imaginary slots contain old values and pass only
            // if the kernel really writes zeros over them.
            ASSERT_EQ(join(r, nullptr, cd, int(n)), qrxsSuccess);
            for (size_t k = 0; k < n; ++k) ok = ok && same_bits(get(d, 2 * k), v[2 * k]) && same_bits(get(d, 2 * k + 1), zero);
            EXPECT_TRUE(ok);
            // Now the real slots hold the values from the previous join and must be replaced by
            // zeros in the same way.
            ASSERT_EQ(join(nullptr, i, cd, int(n)), qrxsSuccess);
            for (size_t k = 0; k < n; ++k) ok = ok && same_bits(get(d, 2 * k), zero) && same_bits(get(d, 2 * k + 1), v[2 * k + 1]);
            EXPECT_TRUE(ok);
            EXPECT_TRUE(ad.intact());
        }
    }
    C c{};
    T a{}, b{};
    EXPECT_EQ(re(nullptr, &a, 1), qrxsErrNullPtr);
    EXPECT_EQ(im(&c, nullptr, 1), qrxsErrNullPtr);
    EXPECT_EQ(re(&c, &a, 0), qrxsErrSize);
    EXPECT_EQ(both(&c, &a, nullptr, 0), qrxsErrNullPtr);  // every pointer before the length
    EXPECT_EQ(both(&c, &a, &b, 0), qrxsErrSize);
    // The join: dst first, then the length, then the pair of parts.
    EXPECT_EQ(join(nullptr, nullptr, &c, 0), qrxsErrSize);
    EXPECT_EQ(join(nullptr, nullptr, &c, 4), qrxsErrNullPtr);
    // One valid part would be enough for a join, so the error here can only come from the null
    // destination.
    EXPECT_EQ(join(&a, nullptr, nullptr, 4), qrxsErrNullPtr);
    C keep;
    // Filling with a non-zero byte makes any write by the rejected call visible, even one that
    // stores zeros.
    std::memset(&keep, 0x5A, sizeof keep);
    C probe = keep;
    EXPECT_EQ(join(nullptr, nullptr, &probe, 1), qrxsErrNullPtr);
    EXPECT_EQ(std::memcmp(&probe, &keep, sizeof keep), 0);
}

TEST(CplxParts, Sc16) { check_parts<int16_t, qrxs16sc>(qrxsReal_16sc, qrxsImag_16sc, qrxsCplxToReal_16sc, qrxsRealToCplx_16s); }
TEST(CplxParts, Fc32) { check_parts<float, qrxs32fc>(qrxsReal_32fc, qrxsImag_32fc, qrxsCplxToReal_32fc, qrxsRealToCplx_32f); }
TEST(CplxParts, Fc64) { check_parts<double, qrxs64fc>(qrxsReal_64fc, qrxsImag_64fc, qrxsCplxToReal_64fc, qrxsRealToCplx_64f); }

// Lengths across the streaming thresholds of the 64-bit split and join give the same values.
TEST(CplxParts, LongVectorsAcrossStreaming) {
    // Each call passes n - 1 elements, so the lengths tested are one below those listed.
    // Neighbouring entries cover an even and an odd count around the same size.
    for (size_t n : {size_t(131076), size_t(131077), size_t(174770), size_t(174771), size_t(600001)}) {
        std::vector<qrxs64fc> c(n + 1);
        // Every element is distinct and exact in double, so a block written to the wrong place or
        // swapped parts would show. Element 0 has the imaginary part -0.
        for (size_t k = 0; k < n; ++k) c[k] = {double(k) + 0.5, -double(k)};
        std::vector<double> re(n + 1), im(n + 1);
        std::vector<qrxs64fc> back(n + 1);
        // Parts one element in, so that the destinations start off a 16-byte boundary.
        ASSERT_EQ(qrxsCplxToReal_64fc(c.data(), re.data() + 1, im.data() + 1, int(n - 1)), qrxsSuccess);
        ASSERT_EQ(qrxsRealToCplx_64f(re.data() + 1, im.data() + 1, back.data(), int(n - 1)), qrxsSuccess);
        bool ok = true;
        // Parts sit one place later than their complex element. same_bits is needed for the
        // imaginary values because -0 at k = 0 would compare equal to +0.
        for (size_t k = 0; k + 1 < n; ++k)
            ok = ok && re[k + 1] == double(k) + 0.5 && same_bits(im[k + 1], -double(k)) &&
                 same_bits(back[k].re, c[k].re) && same_bits(back[k].im, c[k].im);
        EXPECT_TRUE(ok) << n;
    }
}

}  // namespace
