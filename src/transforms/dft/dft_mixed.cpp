// Out-of-line entries of the mixed-radix drivers (dft_mixed.h), for the real transforms.
#include "transforms/dft/dft_mixed.h"

namespace qrxs {

using dftmixed::mixed_interleaved;
using dftmixed::mixed_split;

// ShortPlans keeps its default, so a one- or two-record plan is offered to its short routine
// first, and the general driver runs only if that declines. With src == dst the work area moves to
// the buffer, which must then hold N complex values with the scratch behind them. Only equality is
// tested, so src and dst must be either the same array or disjoint.
void ownsDFTFwdMixedRadix_32fc(const DFTSpec_32f* spec, const qrxs32fc* src, qrxs32fc* dst,
                               uint8_t* buffer) {
    mixed_interleaved<float, false>(spec, src, dst, buffer);
}
// The direction is a template argument and not part of the spec, so forward and inverse share one
// plan and its twiddles.
void ownsDFTInvMixedRadix_32fc(const DFTSpec_32f* spec, const qrxs32fc* src, qrxs32fc* dst,
                               uint8_t* buffer) {
    mixed_interleaved<float, true>(spec, src, dst, buffer);
}
void ownsDFTFwdMixedRadix_64fc(const DFTSpec_64f* spec, const qrxs64fc* src, qrxs64fc* dst,
                               uint8_t* buffer) {
    mixed_interleaved<double, false>(spec, src, dst, buffer);
}
void ownsDFTInvMixedRadix_64fc(const DFTSpec_64f* spec, const qrxs64fc* src, qrxs64fc* dst,
                               uint8_t* buffer) {
    mixed_interleaved<double, true>(spec, src, dst, buffer);
}
// Split data goes through the buffer even out of place, and no short routine is tried. The last
// pass writes only after the source has been read in full, so dstRe and dstIm may be the source
// arrays.
void ownsDFTFwdMixedRadix_C_32f(const DFTSpec_32f* spec, const qrxs32f* srcRe, const qrxs32f* srcIm,
                                qrxs32f* dstRe, qrxs32f* dstIm, uint8_t* buffer) {
    mixed_split<float, false>(spec, srcRe, srcIm, dstRe, dstIm, buffer);
}
void ownsDFTInvMixedRadix_C_32f(const DFTSpec_32f* spec, const qrxs32f* srcRe, const qrxs32f* srcIm,
                                qrxs32f* dstRe, qrxs32f* dstIm, uint8_t* buffer) {
    mixed_split<float, true>(spec, srcRe, srcIm, dstRe, dstIm, buffer);
}
void ownsDFTFwdMixedRadix_C_64f(const DFTSpec_64f* spec, const qrxs64f* srcRe, const qrxs64f* srcIm,
                                qrxs64f* dstRe, qrxs64f* dstIm, uint8_t* buffer) {
    mixed_split<double, false>(spec, srcRe, srcIm, dstRe, dstIm, buffer);
}
void ownsDFTInvMixedRadix_C_64f(const DFTSpec_64f* spec, const qrxs64f* srcRe, const qrxs64f* srcIm,
                                qrxs64f* dstRe, qrxs64f* dstIm, uint8_t* buffer) {
    mixed_split<double, true>(spec, srcRe, srcIm, dstRe, dstIm, buffer);
}

}  // namespace qrxs
