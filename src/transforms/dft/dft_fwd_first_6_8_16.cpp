// First passes of the merged radices 6, 8 and 16 of the forward mixed-radix DFT (they never
// occur in later passes). The interleaved double-precision radix-8 and radix-16 passes take
// their transforms in pairs in a factored form of their own and the last transform of an odd
// count in the plain form; the other passes use the plain form throughout.
#include "transforms/dft/dft_fwd.h"
#include "transforms/dft/dft_fwd_first_bf.h"

namespace qrxs {

QRXS_DFT_FWD_FIRST(6, dftfwd::Bf6)

#define QRXS_DFT_FWD_FIRST_PAIRED(r, Plain, Paired)                                                            \
    void ownsDFTFwdRadix##r##First_32fc(const qrxs32fc* s, int st, qrxs32fc* w, int c, int n, const uint32_t* p) { \
        dftfwd::FirstPasses<Plain>::i32(s, st, w, c, n, p);                                                    \
    }                                                                                                          \
    void ownsDFTFwdRadix##r##First_C_32f(const qrxs32f* sr, const qrxs32f* si, int st, qrxs32fc* w, int c, int n, \
                                         const uint32_t* p) {                                                  \
        dftfwd::FirstPasses<Plain>::s32(sr, si, st, w, c, n, p);                                               \
    }                                                                                                          \
    void ownsDFTFwdRadix##r##First_64fc(const qrxs64fc* s, int st, qrxs64fc* w, int c, int n, const uint32_t* p) { \
        dftfwd::FirstPasses<Paired, true>::i64(s, st, w, c, n, p);                                             \
    }                                                                                                          \
    void ownsDFTFwdRadix##r##FirstAt_64fc(const qrxs64fc* s, int st, qrxs64fc* w, int c, int n, const uint32_t* p, \
                                          const int32_t* at) {                                                 \
        dftfwd::FirstPasses<Paired, true>::i64(s, st, w, c, n, p, at);                                         \
    }                                                                                                          \
    void ownsDFTFwdRadix##r##First_C_64f(const qrxs64f* sr, const qrxs64f* si, int st, qrxs64fc* w, int c, int n, \
                                         const uint32_t* p) {                                                  \
        dftfwd::FirstPasses<Plain>::s64(sr, si, st, w, c, n, p);                                               \
    }

QRXS_DFT_FWD_FIRST_PAIRED(8, dftfwd::Bf8, dftfwd::Bf8Paired)
QRXS_DFT_FWD_FIRST_PAIRED(16, dftfwd::Bf16, dftfwd::Bf16Paired)

}  // namespace qrxs
