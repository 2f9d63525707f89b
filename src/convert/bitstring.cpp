// Copies of bit strings between arbitrary bit positions, with the bits of a byte numbered from
// the least significant (CopyBE) or from the most significant (CopyLE).
//
// Only the bytes that hold bits of the source string are read, and only the bytes that hold bits
// of the destination string are written; in the first and last destination byte every bit outside
// the string keeps its value.
#include "convert/bits.h"

namespace qrxs {
namespace {

enum class BitOrder { LsbFirst, MsbFirst };

// Up to 8 bits of a string starting at position k (0..7) of s[0], in string order: for LsbFirst
// string bit 0 lands in bit 0 of the result, for MsbFirst in bit 7. s[1] is read only when the
// bits reach into it.
template <BitOrder O>
inline unsigned read_bits(const std::uint8_t* s, unsigned k, unsigned n) {
    unsigned w = s[0];
    if (k + n > 8) w |= unsigned(s[1]) << 8;
    if constexpr (O == BitOrder::LsbFirst) {
        return w >> k;
    } else {
        // The same window as a big-endian pair, string bit 0 moved to bit 7.
        unsigned be = (w & 0xFF) << 8 | (w >> 8);
        return ((be << k) >> 8) & 0xFF;
    }
}

// Places n bits (1..8 - m) in string order at position m of *d, keeping the other bits of *d.
template <BitOrder O>
inline void merge_bits(std::uint8_t* d, unsigned m, unsigned n, unsigned v) {
    unsigned mask, bits;
    if constexpr (O == BitOrder::LsbFirst) {
        mask = ((1u << n) - 1) << m;
        bits = v << m;
    } else {
        mask = ((0xFF00u >> n) & 0xFF) >> m;
        bits = (v & 0xFF) >> m;
    }
    *d = std::uint8_t((*d & ~mask) | (bits & mask));
}

// One output byte from two neighbouring source bytes, the string starting at position k (1..7).
template <BitOrder O>
inline std::uint8_t combine_byte(std::uint8_t a, std::uint8_t b, unsigned k) {
    if constexpr (O == BitOrder::LsbFirst)
        return std::uint8_t((a >> k) | (b << (8 - k)));
    else
        return std::uint8_t((a << k) | (b >> (8 - k)));
}

// Eight output bytes from the source bytes s[0..8], the string starting at position k (1..7).
template <BitOrder O>
inline std::uint64_t combine_word(const std::uint8_t* s, unsigned k) {
    std::uint64_t a = load_unaligned<std::uint64_t>(s);
    std::uint64_t b = s[8];
    if constexpr (O == BitOrder::LsbFirst) {
        return (a >> k) | (b << (64 - k));
    } else {
        std::uint64_t w = (__builtin_bswap64(a) << k) | (b >> (8 - k));
        return __builtin_bswap64(w);
    }
}

// Thirty-two output bytes from the source bytes s[0..32], as four 64-bit lanes: each lane takes
// its eight bytes and the first byte of the next lane's window (the unaligned load at s + 1
// supplies it in its top byte; the other bits of that load coincide with the first load's).
template <BitOrder O>
inline __m256i combine_block(const std::uint8_t* s, __m128i k, __m128i k8) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 1));
    if constexpr (O == BitOrder::LsbFirst) {
        return _mm256_or_si256(_mm256_srl_epi64(a, k), _mm256_sll_epi64(b, k8));
    } else {
        const __m256i swap = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8,
                                              7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
        a = _mm256_shuffle_epi8(a, swap);
        b = _mm256_shuffle_epi8(b, swap);
        __m256i w = _mm256_or_si256(_mm256_sll_epi64(a, k), _mm256_srl_epi64(b, k8));
        return _mm256_shuffle_epi8(w, swap);
    }
}

// nb whole destination bytes from a source string that starts at position k (1..7) of s[0];
// the string holds at least one more bit in s[nb], so s[0..nb] may be read.
template <BitOrder O>
void shifted_bytes(const std::uint8_t* s, unsigned k, std::uint8_t* d, std::size_t nb) {
    std::size_t i = 0;
    if (nb >= 32) {
        const __m128i kv = _mm_cvtsi32_si128(int(k)), k8 = _mm_cvtsi32_si128(int(8 - k));
        for (; i + 32 <= nb; i += 32)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), combine_block<O>(s + i, kv, k8));
    }
    for (; i + 8 <= nb; i += 8) store_unaligned<std::uint64_t>(d + i, combine_word<O>(s + i, k));
    for (; i < nb; ++i) d[i] = combine_byte<O>(s[i], s[i + 1], k);
}

template <BitOrder O>
Status copy_bits(const std::uint8_t* src, int srcBitOffset, std::uint8_t* dst, int dstBitOffset,
                 int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1 || srcBitOffset < 0 || dstBitOffset < 0) return ErrSize;

    unsigned k = unsigned(srcBitOffset) & 7, m = unsigned(dstBitOffset) & 7;
    std::size_t n = std::size_t(len);

    // Complete the first destination byte.
    if (m != 0) {
        unsigned n0 = n < 8 - m ? unsigned(n) : 8 - m;
        merge_bits<O>(dst, m, n0, read_bits<O>(src, k, n0));
        n -= n0;
        if (n == 0) return Success;
        k += n0;
        src += k >> 3;
        k &= 7;
        ++dst;
    }

    // Whole destination bytes, then the last partial one.
    std::size_t nb = n >> 3;
    unsigned r = unsigned(n & 7);
    if (k == 0) {
        if (nb != 0) qrxs::qrxsCopy_8u(src, dst, int(nb));
    } else {
        shifted_bytes<O>(src, k, dst, nb);
    }
    if (r != 0) merge_bits<O>(dst + nb, 0, r, read_bits<O>(src + nb, k, r));
    return Success;
}

}  // namespace

Status qrxsCopyBE_1u(const qrxs8u* src, int srcBitOffset, qrxs8u* dst, int dstBitOffset, int len) {
    return copy_bits<BitOrder::LsbFirst>(src, srcBitOffset, dst, dstBitOffset, len);
}

Status qrxsCopyLE_1u(const qrxs8u* src, int srcBitOffset, qrxs8u* dst, int dstBitOffset, int len) {
    return copy_bits<BitOrder::MsbFirst>(src, srcBitOffset, dst, dstBitOffset, len);
}

}  // namespace qrxs
