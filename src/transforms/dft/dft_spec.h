// Layout of the general-length DFT spec object in caller memory.
//
// A DFT spec starts at the first 64-byte boundary of the caller's block. It is a header of 32-bit
// words (the scale factor is one word in single precision, two in double precision, so every
// word after it sits one word later in the double-precision spec), followed by the plan's tables,
// each at a 64-byte boundary, the first one 576 bytes after its start.
//
// Every field that refers to a table holds a 32-bit byte offset from the start of the DFT spec
// (0: none), not a pointer: the header was drawn for 32-bit words, and offsets keep a block
// valid when it is copied. dft_at() turns an offset into an address.
//
// Word positions in the single-precision spec (double precision: +1 from `hint` on):
//   0 id, 1 len, 2 fwdFlag, 3 invFlag, 4 scale, 5 hint, 6 workSize, 7 isPow2, 8 isRealOdd,
//   9 chirpLen, 10 directTable, 11 realPostTable, 12 realPreTable, 13 chirp, 14 chirpFilter,
//   15 fftSpec, 16 chirpSpec, 17 isMixedRadix, 18-19 unused, 20 lastRecord, 21 permutation,
//   22 + 6k .. 27 + 6k factor record k (k = 0 .. 19), 142 unused.
//
// Mixed-radix plan: records 0 .. lastRecord are full passes; record lastRecord + 1 holds only the
// radix of the first (untwiddled) pass and its generic-radix table. The permutation is an array
// of records[lastRecord].blocks unsigned 32-bit element offsets, one per first-pass entry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qrxs.h"

namespace qrxs {

// Id words of the six kinds; 0 marks a block that holds no valid spec.
inline constexpr int32_t kDFTIdC32fc = 13, kDFTIdC32f = 14, kDFTIdR32f = 15;
inline constexpr int32_t kDFTIdC64fc = 16, kDFTIdC64f = 17, kDFTIdR64f = 18;

inline constexpr int kDFTMaxRecords = 20;
// Bytes from the start of a DFT spec to its first table (the embedded FFT spec, or the first plan table).
inline constexpr int kDFTHeaderBytes = 576;

// One pass of the mixed-radix plan: six 32-bit words.
struct DFTFactorRecord {
    int32_t radix;
    int32_t count;          // n / (radix_0 · … · radix_k): columns of the pass
    int32_t stride;         // radix_0 · … · radix_(k-1); 1 for record 0
    int32_t blocks;         // blocks of radix·count values the pass runs over
    uint32_t genericTable;  // offset of the table of a radix without a kernel of its own, or 0
    uint32_t twiddles;      // offset of this pass's twiddle array
};
static_assert(sizeof(DFTFactorRecord) == 24);

// The first-pass gather offsets, in elements of the source's type.
using DFTPermutation = uint32_t;

template <class Scale>
struct DFTSpecHeader {
    int32_t id;
    int32_t len;
    int32_t fwdFlag;  // forward results are multiplied by scale
    int32_t invFlag;  // inverse results are multiplied by scale
    Scale scale;      // 1/N, 1/sqrt(N), or 0 when no direction scales
    int32_t hint;     // passed on to the embedded FFT, read by nothing else
    int32_t workSize; // work-buffer bytes of every run call; 0: no buffer
    int32_t isPow2;
    int32_t isRealOdd;
    int32_t chirpLen;
    uint32_t directTable;
    uint32_t realPostTable;
    uint32_t realPreTable;
    uint32_t chirp;
    uint32_t chirpFilter;
    uint32_t fftSpec;
    uint32_t chirpSpec;
    int32_t isMixedRadix;
    int32_t unused0[2];
    int32_t lastRecord;
    uint32_t permutation;
    DFTFactorRecord records[kDFTMaxRecords];
    int32_t unused1;
};
using DFTSpec_32f = DFTSpecHeader<float>;
using DFTSpec_64f = DFTSpecHeader<double>;

// Bytes the Init clears: everything up to and including the unused word after the records.
inline constexpr int kDFTClearBytes32 = 572, kDFTClearBytes64 = 576;

static_assert(offsetof(DFTSpec_32f, hint) == 4 * 5 && offsetof(DFTSpec_64f, hint) == 4 * 6);
static_assert(offsetof(DFTSpec_32f, isMixedRadix) == 4 * 17);
static_assert(offsetof(DFTSpec_32f, lastRecord) == 4 * 20);
static_assert(offsetof(DFTSpec_32f, permutation) == 4 * 21);
static_assert(offsetof(DFTSpec_32f, records) == 4 * 22);
static_assert(offsetof(DFTSpec_64f, lastRecord) == 4 * 21);
static_assert(offsetof(DFTSpec_64f, permutation) == 4 * 22);
static_assert(offsetof(DFTSpec_64f, records) == 4 * 23);
static_assert(offsetof(DFTSpec_32f, unused1) + 4 == kDFTClearBytes32);
static_assert(offsetof(DFTSpec_64f, unused1) + 4 == kDFTClearBytes64);
static_assert(sizeof(DFTSpec_32f) <= kDFTHeaderBytes && sizeof(DFTSpec_64f) == kDFTHeaderBytes);

// The DFT spec that a raw block holds: the block rounded up to 64 bytes.
template <class Spec>
inline Spec* dft_spec_at(const uint8_t* raw) {
    const auto a = (reinterpret_cast<std::uintptr_t>(raw) + 63) & ~std::uintptr_t(63);
    return reinterpret_cast<Spec*>(a);
}

// Address of the table at byte offset `offset` from the start of a DFT spec.
template <class T, class Spec>
inline T* dft_at(const Spec* spec, uint32_t offset) {
    return reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(spec) + offset);
}

}  // namespace qrxs
