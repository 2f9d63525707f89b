// Hilbert transform: the analytic signal of N real values through a real forward DFT (CCS) and
// a complex inverse DFT of length N.
//
// A Hilbert spec object sits at the caller's pointer itself: six 32-bit words (magic "EAMC", N,
// the stored scratch size, the hint, and the byte offsets of the two inner DFT specs from the
// object's start), then the inner C_32fc DFT spec at the first 16-byte boundary plus 32 bytes,
// then the R_32f DFT spec.
#pragma once

#include <cstdint>

#include "frame/common.h"

namespace qrxs {

struct HilbertSpec {
    uint32_t magic;
    int32_t len;
    int32_t bufferSize;   // largest scratch size of the two inner specs; stored, not read
    int32_t hint;
    uint32_t complexSpec; // offset of the inner C_32fc DFT spec's raw block
    uint32_t realSpec;    // offset of the inner R_32f DFT spec's raw block
};
static_assert(sizeof(HilbertSpec) == 24);

inline constexpr uint32_t kHilbertMagic = 0x434d4145;  // "EAMC" in memory order

}  // namespace qrxs
