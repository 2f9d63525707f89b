// The reversed operand of the elementwise driver at every element size it takes (1 to 16
// bytes), alone and beside wider destinations (narrow blocks in the low bytes of a register):
// every length up to three blocks plus long ones, every element offset, guard pages after
// and before. The reference is the plain loop dst[i] = src[n - 1 - i].
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "simd/elementwise.h"
#include "simd/reversed.h"
#include "support/guarded.h"

namespace {

using namespace qrxs;
using qrxs_test::Guard;
using qrxs_test::Guarded;

template <size_t B>
struct Bytes {
    uint8_t b[B];
};

struct Same {
    template <class V>
    V operator()(V v) const { return v; }
};
// 8-bit elements widened to 32 bits: a block of 8 sources is 8 bytes of a 16-byte register.
struct Widen8to32 {
    __m256i operator()(__m128i v) const { return _mm256_cvtepu8_epi32(v); }
};
// 8-bit elements widened to 16 bits: a block of 16 sources fills a 16-byte register.
struct Widen8to16 {
    __m256i operator()(__m128i v) const { return _mm256_cvtepu8_epi16(v); }
};
// 16-bit elements widened to 32 bits.
struct Widen16to32 {
    __m256i operator()(__m128i v) const { return _mm256_cvtepu16_epi32(v); }
};

template <class D, class S, class K, class Ref>
void check(K k, Ref ref, const char* what) {
    constexpr size_t W = 32 / std::max(sizeof(D), sizeof(S));
    std::vector<size_t> lens;
    for (size_t n = 1; n <= 3 * W + 1; ++n) lens.push_back(n);
    for (size_t n : {16 * W - 1, 16 * W + 3, size_t(1000), size_t(4099)}) lens.push_back(n);
    for (Guard guard : {Guard::After, Guard::Before}) {
        for (size_t n : lens) {
            for (size_t off = 0; off < 32; off += (n <= 4 * W ? 1 : 7)) {
                Guarded<S> src(n, guard, off / sizeof(S) * sizeof(S) % 32);
                Guarded<D> dst(n, guard, (off * 5 + 3) % 32);
                for (size_t i = 0; i < n; ++i) {
                    S x;
                    for (size_t b = 0; b < sizeof(S); ++b) reinterpret_cast<uint8_t*>(&x)[b] = uint8_t(i * 31 + b * 7 + 1);
                    src.set(i, x);
                }
                simd::elementwise(k, n, simd::out(dst.data()), simd::in_reversed(src.data(), n));
                for (size_t i = 0; i < n; ++i) {
                    const D want = ref(src.get(n - 1 - i));
                    const D got = dst.get(i);
                    ASSERT_EQ(std::memcmp(&want, &got, sizeof(D)), 0) << what << ": n = " << n << ", element " << i
                                                                      << ", offset " << off;
                }
                ASSERT_TRUE(src.slack_intact() && dst.slack_intact()) << what << ": n = " << n;
            }
        }
    }
}

template <size_t B>
void check_size(const char* what) {
    check<Bytes<B>, Bytes<B>>(Same{}, [](Bytes<B> x) { return x; }, what);
}

TEST(Reversed, EveryElementSize) {
    check_size<1>("1 byte");
    check_size<2>("2 bytes");
    check_size<4>("4 bytes");
    check_size<8>("8 bytes");
    check_size<16>("16 bytes");
}

TEST(Reversed, NarrowBesideWiderDestinations) {
    check<uint32_t, uint8_t>(Widen8to32{}, [](uint8_t x) { return uint32_t(x); }, "8u to 32u");
    check<uint16_t, uint8_t>(Widen8to16{}, [](uint8_t x) { return uint16_t(x); }, "8u to 16u");
    check<uint32_t, uint16_t>(Widen16to32{}, [](uint16_t x) { return uint32_t(x); }, "16u to 32u");
}

// ---- reversal in place ----------------------------------------------------------------------

// Every length up to three blocks and long ones (odd and even, around the two-pairs pass), at
// every byte offset within 32 bytes, against guard pages after and before; each element
// compared with the plain reversal of a copy.
template <size_t B>
void check_in_place(const char* what) {
    constexpr size_t W = 32 / B;
    std::vector<size_t> lens;
    for (size_t n = 1; n <= 3 * W + 1; ++n) lens.push_back(n);
    for (size_t n : {4 * W - 1, 4 * W, 4 * W + 1, 6 * W + 5, 8 * W, 16 * W + 3, size_t(1000), size_t(4099)})
        lens.push_back(n);
    for (Guard guard : {Guard::After, Guard::Before}) {
        for (size_t n : lens) {
            for (size_t off = 0; off < 32; off += (n <= 4 * W ? 1 : 5)) {
                Guarded<Bytes<B>> buf(n, guard, off);
                std::vector<Bytes<B>> orig(n);
                for (size_t i = 0; i < n; ++i) {
                    for (size_t b = 0; b < B; ++b) orig[i].b[b] = uint8_t(i * 37 + b * 11 + 5);
                    buf.set(i, orig[i]);
                }
                simd::reverse_in_place(buf.data(), n);
                for (size_t i = 0; i < n; ++i) {
                    const Bytes<B> want = orig[n - 1 - i], got = buf.get(i);
                    ASSERT_EQ(std::memcmp(&want, &got, B), 0)
                        << what << ": n = " << n << ", element " << i << ", offset " << off;
                }
                ASSERT_TRUE(buf.slack_intact()) << what << ": n = " << n << ", offset " << off;
            }
        }
    }
}

TEST(ReversedInPlace, EveryElementSize) {
    check_in_place<1>("1 byte");
    check_in_place<2>("2 bytes");
    check_in_place<4>("4 bytes");
    check_in_place<8>("8 bytes");
    check_in_place<16>("16 bytes");
}

}  // namespace
