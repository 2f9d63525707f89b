// The forward radix kernels by radix, for the tests and the chain runner.
#pragma once

#include "transforms/dft/dft_fwd.h"

namespace dft_kernels {

// One radix's initial-pass kernels in four element formats; r is the key that first() searches by.
struct First {
    int r;
    qrxs::DFTFirstPass_32fc* i32;
    qrxs::DFTFirstPass_C_32f* s32;
    qrxs::DFTFirstPass_64fc* i64;
    qrxs::DFTFirstPass_C_64f* s64;
};

struct Pass {
    int r;
    qrxs::DFTTwiddledPass_32fc* tw32;
    qrxs::DFTTwiddledPass_64fc* tw64;
    qrxs::DFTLastPass_C_32f* last32;
    qrxs::DFTLastPass_C_64f* last64;
};

// Pastes r into four kernel names, so the argument must be a literal number, and the name order
// must follow the fields of First because the initialisation is positional.
#define QRXS_FIRST(r) \
    First { r, qrxs::ownsDFTFwdRadix##r##First_32fc, qrxs::ownsDFTFwdRadix##r##First_C_32f, \
            qrxs::ownsDFTFwdRadix##r##First_64fc, qrxs::ownsDFTFwdRadix##r##First_C_64f }
#define QRXS_PASS(r) \
    Pass { r, qrxs::ownsDFTFwdRadix##r##Twiddled_32fc, qrxs::ownsDFTFwdRadix##r##Twiddled_64fc, \
           qrxs::ownsDFTFwdRadix##r##Last_C_32f, qrxs::ownsDFTFwdRadix##r##Last_C_64f }

// Radix 2 is spelled out because its kernel names lack the Fwd part that the macro would paste in.
inline const First kFirst[] = {
    First{2, qrxs::ownsDFTRadix2First_32fc, qrxs::ownsDFTRadix2First_C_32f, qrxs::ownsDFTRadix2First_64fc,
          qrxs::ownsDFTRadix2First_C_64f},
    QRXS_FIRST(3), QRXS_FIRST(4), QRXS_FIRST(5), QRXS_FIRST(6), QRXS_FIRST(7),
    QRXS_FIRST(8), QRXS_FIRST(11), QRXS_FIRST(13), QRXS_FIRST(16),
};
// Radices 2, 6, 8 and 16 have no row here, so pass(8) returns null although first(8) succeeds.
inline const Pass kPass[] = {
    QRXS_PASS(3), QRXS_PASS(4), QRXS_PASS(5), QRXS_PASS(7), QRXS_PASS(11), QRXS_PASS(13),
};

#undef QRXS_FIRST
#undef QRXS_PASS

// A linear search that yields null for a radix without a row, so check the result before using it.
inline const First* first(int r) {
    for (const First& f : kFirst)
        if (f.r == r) return &f;
    return nullptr;
}
inline const Pass* pass(int r) {
    for (const Pass& p : kPass)
        if (p.r == r) return &p;
    return nullptr;
}

}  // namespace dft_kernels
