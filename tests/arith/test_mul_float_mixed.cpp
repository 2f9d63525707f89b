// Mixed and widening products: real by complex, 16s into 32f, 8u into 16u.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "arith/mul_float.h"
#include "support/fpstate.h"
#include "support/guarded.h"
#include "support/ulp.h"

namespace {

using qrxs_test::bits;
using qrxs_test::f32;
using qrxs_test::Guard;
using qrxs_test::Guarded;

// n elements of T at byte offset off from a 32-byte boundary, against a guard page.
template <class T>
Guarded<T> placed(std::size_t n, std::size_t off, Guard guard) {
    const std::size_t bytes = n * sizeof(T);
    // With Guard::After the vector ends a few padding bytes below the guard page. A page boundary
    // is a multiple of 32, so the padding is chosen to make the start land on off modulo 32. Three
    // floats at off 4: (4 + 12) % 32 = 16, padding 48 % 32 = 16, so the start lies 28 bytes below
    // the page, which is 4 modulo 32.
    return Guarded<T>(n, guard, guard == Guard::Before ? off : (64 - (off + bytes) % 32) % 32);
}

// Calls body(len, dst_off, src_off, guard) for lengths 1 to 70 with destination offsets of
// every multiple of align within 32 bytes plus one odd offset, then for a few long vectors.
template <class F>
void for_lengths_and_offsets(std::size_t align, F body) {
    for (int len = 1; len <= 70; ++len) {
        // The source offset moves with the length as well, so one destination offset meets
        // different source alignments, and the guard side alternates. For align 8, len 5 and off 8
        // the source sits at (8 + 15) % 32 = 23, and (1 + 5) % 2 = 0 selects Guard::After.
        for (std::size_t off = 0; off < 32; off += align)
            body(len, off, (off + 3 * std::size_t(len)) % 32, (off / align + std::size_t(len)) % 2 ? Guard::Before : Guard::After);
        // The callers step by 2, 4 or 8, which gives even offsets, so a destination that is not
        // aligned to its own element needs this separate call.
        body(len, 1, 3, Guard::After);
    }
    for (int len : {300, 1025}) body(len, 0, 4, Guard::After);
}

// Models the x86 SSE multiply bit for bit: a NaN in the first operand wins even when both are NaN.
// Infinity times zero has no NaN operand and falls through to x * y, which makes the default NaN.
float first_nan_product(float x, float y) {
    // Setting bit 22 quiets a signalling NaN and keeps its sign and the rest of its payload:
    // 0xff800001 becomes 0xffc00001.
    if (std::isnan(x)) return f32(bits(x) | 0x400000u);
    if (std::isnan(y)) return f32(bits(y) | 0x400000u);
    return x * y;
}

float sample(std::mt19937_64& g) {
    // One draw supplies everything: the low four bits choose the kind, bit 7 the sign of an
    // ordinary value, and the bits from 8 up its content. Five of the sixteen kinds are special
    // values.
    const uint64_t r = g();
    switch (r % 16) {
        case 0: return (r >> 8) & 1 ? 0.0f : -0.0f;
        case 1: return (r >> 8) & 1 ? INFINITY : -INFINITY;
        case 2: return f32(0x7fc00000u | uint32_t((r >> 8) & 0x3fffff));
        // The added amount is at most 0x3ffffd, so bit 22 stays clear and the fraction is never
        // zero; a zero fraction would be an infinity instead of a NaN.
        case 3: return f32(0xff800001u + uint32_t((r >> 8) % 0x3ffffe));  // signalling, negative
        // Multiples from 1e-40 to about 1e-38 stay below the smallest normal float, near 1.18e-38,
        // so these are subnormal.
        case 4: return 1e-40f * float(1 + (r >> 8) % 100);
        // A full 24-bit significand in [1, 2) times 2^-30 to 2^29, so the product of two such
        // values can neither overflow nor become subnormal.
        default: return std::ldexp(1.0f + float((r >> 8) % 8388608) / 8388608.0f, int((r >> 40) % 60) - 30) * ((r >> 7) & 1 ? -1.0f : 1.0f);
    }
}

TEST(MulRealByComplex, MatchesTwoSeparateProducts) {
    uint64_t seed = 1;
    for (bool in_place : {false, true}) {
        for_lengths_and_offsets(8, [&](int len, std::size_t doff, std::size_t soff, Guard guard) {
            std::mt19937_64 g(++seed);
            auto r = placed<float>(len, soff, guard);
            auto z = placed<qrxs32fc>(len, (soff + 8) % 32, guard);
            auto d = placed<qrxs32fc>(len, doff, guard);
            std::vector<float> rv(len);
            std::vector<qrxs32fc> zv(len);
            for (int i = 0; i < len; ++i) {
                // The inputs are also kept in plain vectors because the in-place form overwrites
                // its complex operand before the results are compared.
                rv[i] = sample(g), zv[i] = {sample(g), sample(g)};
                r.set(i, rv[i]);
                z.set(i, zv[i]);
                // The destination starts as a copy of z: the in-place form needs it as its source,
                // and the other form must simply overwrite it.
                d.set(i, zv[i]);
            }
            const qrxs::Status st = in_place ? qrxs::qrxsMul_32f32fc_I(r.data(), d.data(), len)
                                             : qrxs::qrxsMul_32f32fc(r.data(), z.data(), d.data(), len);
            ASSERT_EQ(st, qrxs::Success);
            for (int i = 0; i < len; ++i) {
                const qrxs32fc got = d.get(i);
                // Comparing bit patterns makes equal NaNs match and tells -0 from +0, neither of
                // which == would do. The real factor goes first, so its NaN is expected when both
                // factors are NaN.
                ASSERT_EQ(bits(got.re), bits(first_nan_product(rv[i], zv[i].re))) << len << " " << i;
                ASSERT_EQ(bits(got.im), bits(first_nan_product(rv[i], zv[i].im))) << len << " " << i;
            }
            ASSERT_TRUE(d.slack_intact());
        });
    }
}

TEST(MulRealByComplex, InfinitiesMeetZeros) {
    const float r[2] = {INFINITY, 0.0f};
    const qrxs32fc z[2] = {{0.0f, 1.0f}, {INFINITY, 2.0f}};
    qrxs32fc d[2];
    ASSERT_EQ(qrxs::qrxsMul_32f32fc(r, z, d, 2), qrxs::Success);
    // Each part is a product of its own: inf * 0 makes the real part NaN, while inf * 1 leaves the
    // imaginary part infinite.
    EXPECT_TRUE(std::isnan(d[0].re));
    EXPECT_EQ(d[0].im, INFINITY);
    EXPECT_TRUE(std::isnan(d[1].re));
    EXPECT_EQ(bits(d[1].im), 0u);
}

// The exact product rounded once to single precision, through double (exact for |p| <= 2^30).
float rounded_product(int16_t a, int16_t b) { return float(double(int32_t(a) * int32_t(b))); }

int16_t sample16(std::mt19937_64& g) {
    const uint64_t r = g();
    switch (r % 8) {
        case 0: return -32768;
        case 1: return 32767;
        // Factors just above 4096 = 2^12 give products just above 2^24, where odd integers no
        // longer fit a float: 4097 * 4097 = 16785409 has to be rounded.
        case 2: return int16_t(4096 + (r >> 8) % 64);
        default: return int16_t(r >> 16);
    }
}

TEST(Mul16s32f, ExactProductsRoundedOnce) {
    uint64_t seed = 0;
    for (uint32_t mxcsr : {0x1f80u, 0x5f80u, 0x7f80u}) {
        // The scope also covers the reference: rounded_product converts to float under the same
        // MXCSR, so both sides round to nearest, upward or toward zero together.
        qrxs_test::ScopedMxcsr scope(mxcsr);
        for_lengths_and_offsets(4, [&](int len, std::size_t doff, std::size_t soff, Guard guard) {
            std::mt19937_64 g(++seed);
            auto a = placed<int16_t>(len, soff, guard), b = placed<int16_t>(len, (soff + 6) % 32, guard);
            auto d = placed<float>(len, doff, guard);
            for (int i = 0; i < len; ++i) a.set(i, sample16(g)), b.set(i, sample16(g));
            ASSERT_EQ(qrxs::qrxsMul_16s32f(a.data(), b.data(), d.data(), len), qrxs::Success);
            for (int i = 0; i < len; ++i)
                ASSERT_EQ(bits(d.get(i)), bits(rounded_product(a.get(i), b.get(i)))) << len << " " << i;
            ASSERT_TRUE(d.slack_intact());
        });
    }
}

TEST(Mul16s32f, EdgeProducts) {
    // 24929 * 673 = 2^24 + 1: 2^24 to nearest, 2^24 + 2 upward.
    const int16_t a[4] = {-32768, 32767, 24929, -24929}, b[4] = {-32768, 32767, 673, 673};
    float d[4];
    ASSERT_EQ(qrxs::qrxsMul_16s32f(a, b, d, 4), qrxs::Success);
    EXPECT_EQ(d[0], 1073741824.0f);
    // 32767^2 is 2^30 - 65536 + 1. Floats just below 2^30 are 64 apart, so the trailing 1 is
    // rounded away.
    EXPECT_EQ(d[1], 1073741824.0f - 65536.0f);
    EXPECT_EQ(d[2], 16777216.0f);
    EXPECT_EQ(d[3], -16777216.0f);
    {
        qrxs_test::ScopedMxcsr up(0x5f80);
        ASSERT_EQ(qrxs::qrxsMul_16s32f(a, b, d, 4), qrxs::Success);
    }
    EXPECT_EQ(d[2], 16777218.0f);
    // Upward means toward positive infinity, so -(2^24 + 1) moves to the smaller magnitude while
    // its positive twin moves to the larger one.
    EXPECT_EQ(d[3], -16777216.0f);
}

TEST(Mul16s32f, LongAlignedVectorStreamsTheSameValues) {
    // Long enough for the streaming stores, with a 32-byte aligned destination.
    const int len = 8 * 32768 + 8 * 5 + 3;
    // The length leaves five groups of eight and three single elements after the 262144 main ones,
    // so the end of a long vector is compared too.
    auto a = placed<int16_t>(len, 0, Guard::After), b = placed<int16_t>(len, 2, Guard::After);
    auto d = placed<float>(len, 0, Guard::After);
    std::mt19937_64 g(42);
    std::vector<int16_t> av(len), bv(len);
    for (int i = 0; i < len; ++i) av[i] = sample16(g), bv[i] = sample16(g), a.set(i, av[i]), b.set(i, bv[i]);
    ASSERT_EQ(qrxs::qrxsMul_16s32f(a.data(), b.data(), d.data(), len), qrxs::Success);
    for (int i = 0; i < len; ++i) ASSERT_EQ(bits(d.get(i)), bits(rounded_product(av[i], bv[i]))) << i;
}

TEST(Mul8u16u, ExactProducts) {
    uint64_t seed = 0;
    for_lengths_and_offsets(2, [&](int len, std::size_t doff, std::size_t soff, Guard guard) {
        std::mt19937_64 g(++seed);
        auto a = placed<uint8_t>(len, soff, guard), b = placed<uint8_t>(len, (soff + 5) % 32, guard);
        auto d = placed<uint16_t>(len, doff, guard);
        for (int i = 0; i < len; ++i) {
            const uint64_t r = g();
            // Forcing 255 often makes the largest product likely, 255 * 255 = 65025, which still
            // fits 16 bits. Both factors are forced when r is divisible by 35.
            a.set(i, r % 5 == 0 ? 255 : uint8_t(r >> 8));
            b.set(i, r % 7 == 0 ? 255 : uint8_t(r >> 16));
        }
        ASSERT_EQ(qrxs::qrxsMul_8u16u(a.data(), b.data(), d.data(), len), qrxs::Success);
        for (int i = 0; i < len; ++i) ASSERT_EQ(d.get(i), unsigned(a.get(i)) * unsigned(b.get(i))) << len << " " << i;
        ASSERT_TRUE(d.slack_intact());
    });
}

// A short vector whose destination overlaps a source is computed one element at a time in
// increasing order: each product reads the bytes that the earlier stores left.
TEST(Mul8u16u, OverlappingShortVectorsRunInOrder) {
    for (int len = 7; len <= 38; ++len) {
        for (int shift : {-3, -1, 0, 1, 2, 5}) {
            for (int which = 1; which <= 2; ++which) {
                uint8_t buf[256], ref[256];
                std::mt19937_64 g(len * 100 + shift * 10 + which);
                for (auto& v : buf) v = uint8_t(g());
                std::memcpy(ref, buf, sizeof buf);
                // The overlapped source starts at 64 and the other at 160. The destination ends at
                // most at 64 + 5 + 2 * 38 = 145, so the second source is never overwritten.
                const int s1 = which == 1 ? 64 : 160, s2 = which == 2 ? 64 : 160, dpos = 64 + shift;
                for (int i = 0; i < len; ++i) {
                    // Reading from ref after the earlier stores is what models the order. With
                    // shift 0 the first product fills source bytes 0 and 1, so the second element
                    // multiplies the high byte of that product.
                    const uint16_t p = uint16_t(ref[s1 + i] * ref[s2 + i]);
                    std::memcpy(ref + dpos + 2 * i, &p, 2);
                }
                ASSERT_EQ(qrxs::qrxsMul_8u16u(buf + s1, buf + s2, reinterpret_cast<uint16_t*>(buf + dpos), len),
                          qrxs::Success);
                // The whole buffer is compared, so a store outside the destination fails as well
                // as a wrong product.
                ASSERT_EQ(std::memcmp(buf, ref, sizeof buf), 0) << "len " << len << " shift " << shift << " src" << which;
            }
        }
    }
}

TEST(MulMixed, NullPointersThenLengths) {
    float r[2] = {1, 2};
    qrxs32fc z[2] = {{1, 2}, {3, 4}}, d[2] = {{7, 7}, {7, 7}};
    int16_t s[2] = {1, 2};
    float f[2] = {7, 7};
    uint8_t u[2] = {1, 2};
    uint16_t w[2] = {7, 7};
    using qrxs::ErrNullPtr;
    using qrxs::ErrSize;
    // A null pointer together with length 0 must report the pointer, which fixes the order of the
    // two checks.
    EXPECT_EQ(qrxs::qrxsMul_32f32fc(nullptr, z, d, 0), ErrNullPtr);
    EXPECT_EQ(qrxs::qrxsMul_32f32fc(r, nullptr, d, 2), ErrNullPtr);
    EXPECT_EQ(qrxs::qrxsMul_32f32fc(r, z, nullptr, 2), ErrNullPtr);
    EXPECT_EQ(qrxs::qrxsMul_32f32fc(r, z, d, 0), ErrSize);
    EXPECT_EQ(qrxs::qrxsMul_32f32fc_I(nullptr, d, 2), ErrNullPtr);
    EXPECT_EQ(qrxs::qrxsMul_32f32fc_I(r, nullptr, 2), ErrNullPtr);
    EXPECT_EQ(qrxs::qrxsMul_32f32fc_I(r, d, -1), ErrSize);
    EXPECT_EQ(qrxs::qrxsMul_16s32f(nullptr, s, f, 2), ErrNullPtr);
    EXPECT_EQ(qrxs::qrxsMul_16s32f(s, s, nullptr, 0), ErrNullPtr);
    EXPECT_EQ(qrxs::qrxsMul_16s32f(s, s, f, 0), ErrSize);
    EXPECT_EQ(qrxs::qrxsMul_8u16u(u, nullptr, w, 2), ErrNullPtr);
    EXPECT_EQ(qrxs::qrxsMul_8u16u(u, u, w, -7), ErrSize);
    // The sentinel 7 is still there, so the rejected calls left the first output elements alone.
    EXPECT_EQ(d[0].re, 7.0f);
    EXPECT_EQ(f[0], 7.0f);
    EXPECT_EQ(w[0], 7);
}

}  // namespace
