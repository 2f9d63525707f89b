// Radix sorts: order keys, digit plans and histogram regions shared by the in-place radix sorts
// and the radix index sorts.
//
// An order key is an unsigned integer of the key's width whose unsigned order is the wanted
// order. Ascending: unsigned keys as they are, signed keys with the sign bit inverted, floating
// keys with the sign bit inverted when clear and every bit inverted when set. Descending keys are
// the ascending ones with every bit inverted.
//
// The digits of an order key, lowest first: 8 + 8 bits for 16-bit keys, 11 + 11 + 10 for 32-bit
// keys, and that plan on each half of 64-bit keys. Each digit of w bits has a histogram region of
// 2^w + 8 32-bit words at the start of the work buffer: word 0 leads, words 1 .. 2^w count the
// digit values, the last 7 are spare. Turning counts into positions makes word d hold
// start(d) - 1, so that a key with digit d goes to ++word[d].
#pragma once

#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <type_traits>
#include <utility>

namespace qrxs::radix {

enum class Kind { Unsigned, Signed, Float };

template <class U>
inline constexpr U kTopBit = U(U(1) << (8 * sizeof(U) - 1));

template <class U, Kind kKind, bool kDescend>
struct OrderKey {
    using Signed = std::make_signed_t<U>;
    // Ascending order key.
    static U up(U x) {
        if constexpr (kKind == Kind::Unsigned) return x;
        else if constexpr (kKind == Kind::Signed) return U(x ^ kTopBit<U>);
        else return U(x ^ (U(Signed(x) >> (8 * sizeof(U) - 1)) | kTopBit<U>));
    }
    static U up_inverse(U y) {
        if constexpr (kKind == Kind::Float) return U(y ^ (U(~(Signed(y) >> (8 * sizeof(U) - 1))) | kTopBit<U>));
        else return up(y);
    }
    static U to(U x) { return kDescend ? U(~up(x)) : up(x); }
    static U from(U y) { return kDescend ? up_inverse(U(~y)) : up_inverse(y); }
    // True when the order key equals the key, so the vector need not be rewritten.
    static constexpr bool kIdentity = kKind == Kind::Unsigned && !kDescend;
};

// Digit plan of a key width: bit position and width of each digit, lowest first.
struct Digit {
    int shift;
    int bits;
};
template <int kWidth>
struct Plan;
template <>
struct Plan<8> {
    static constexpr int kPasses = 1;
    static constexpr Digit kDigits[1] = {{0, 8}};
};
template <>
struct Plan<16> {
    static constexpr int kPasses = 2;
    static constexpr Digit kDigits[2] = {{0, 8}, {8, 8}};
};
template <>
struct Plan<32> {
    static constexpr int kPasses = 3;
    static constexpr Digit kDigits[3] = {{0, 11}, {11, 11}, {22, 10}};
};
template <>
struct Plan<64> {
    static constexpr int kPasses = 6;
    static constexpr Digit kDigits[6] = {{0, 11}, {11, 11}, {22, 10}, {32, 11}, {43, 11}, {54, 10}};
};

// Words of one histogram region and of a plan's regions.
constexpr int region_words(int bits) { return (1 << bits) + 8; }
template <class P>
constexpr int region_offset(int pass) {
    int words = 0;
    for (int p = 0; p < pass; ++p) words += region_words(P::kDigits[p].bits);
    return words;
}
template <class P>
inline constexpr int kRegionsWords = region_offset<P>(P::kPasses);
// Size of the histogram regions in the work buffers' layout, by key width.
template <int kWidth>
inline constexpr int kPlanWords = kRegionsWords<Plan<kWidth>>;
template <int kWidth>
inline constexpr int kPlanBytes = 4 * kPlanWords<kWidth>;

static_assert(kPlanBytes<8> == 1056 && kPlanBytes<16> == 2112 && kPlanBytes<32> == 20576 &&
              kPlanBytes<64> == 41152);

template <int kPass, class P, class U>
inline uint32_t digit(U y) {
    constexpr Digit d = P::kDigits[kPass];
    return uint32_t(y >> d.shift) & ((1u << d.bits) - 1);
}

// Counts in words 1 .. 2^bits of a region become positions: word 0 is set to -1 and every
// word i of 0 .. 2^bits - 1 to the wrap-around sum of words 0 .. i.
inline void counts_to_positions(uint32_t* region, int bits) {
    const int n = 1 << bits;
    region[0] = 0xFFFFFFFFu;
    // Eight words at a time: a running sum inside each group of eight, to which the last sum of
    // the groups before is added by broadcast.
    __m256i carry = _mm256_setzero_si256();
    for (int i = 0; i < n; i += 8) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(region + i));
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 4));
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 8));
        // Carry the low lane's total into the high lane.
        const __m256i low_total = _mm256_shuffle_epi32(v, 0xFF);
        v = _mm256_add_epi32(v, _mm256_permute2x128_si256(low_total, low_total, 0x08));
        v = _mm256_add_epi32(v, carry);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(region + i), v);
        carry = _mm256_permutevar8x32_epi32(v, _mm256_set1_epi32(7));
    }
}

// Keys are read and written through these, as the vectors hold floats as often as integers.
template <class U>
struct Alias;
template <>
struct Alias<uint8_t> {
    typedef uint8_t __attribute__((may_alias)) type;
};
template <>
struct Alias<uint16_t> {
    typedef uint16_t __attribute__((may_alias)) type;
};
template <>
struct Alias<uint32_t> {
    typedef uint32_t __attribute__((may_alias)) type;
};
template <>
struct Alias<uint64_t> {
    typedef uint64_t __attribute__((may_alias)) type;
};
template <class U>
using alias_t = typename Alias<U>::type;

// Calls f(std::integral_constant<int, p>{}) for p = 0 .. N-1 in turn.
template <int N, class F>
inline void for_each_pass(F&& f) {
    [&]<int... P>(std::integer_sequence<int, P...>) {
        (f(std::integral_constant<int, P>{}), ...);
    }(std::make_integer_sequence<int, N>{});
}

// Largest length whose work buffer of fixed_bytes + per_key * len bytes stays within 2^31 - 1.
constexpr int64_t largest_len(int64_t fixed_bytes, int64_t per_key) {
    return (int64_t(0x7FFFFFFF) - fixed_bytes) / per_key;
}

template <class U>
inline U load_key(const unsigned char* p) {
    U v;
    std::memcpy(&v, p, sizeof(U));
    return v;
}

}  // namespace qrxs::radix
