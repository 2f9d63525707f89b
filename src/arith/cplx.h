// Complex parts, conjugates and the spectrum expansions: the internal kernels behind the
// exported names. Callers check pointers and lengths (len >= 1) before calling any of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/common.h"

namespace qrxs {

// Sixteen bytes: one 64fc element as the drivers move it.
struct alignas(8) Pair64 {
    uint64_t re, im;
};

// Conjugates: the sign bit of each floating imaginary part flipped (no arithmetic, no flags);
// the 16-bit imaginary part negated with saturation (-32768 gives 32767).
void ownsConj_64fc(const qrxs64fc* src, qrxs64fc* dst, int len);
void ownsConj_64fc_I(qrxs64fc* srcDst, int len);
void ownsConj_32fc(const qrxs32fc* src, qrxs32fc* dst, int len);
void ownsConj_32fc_I(qrxs32fc* srcDst, int len);
void ownsConj_16sc(const qrxs16sc* src, qrxs16sc* dst, int len);
void ownsConj_16sc_I(qrxs16sc* srcDst, int len);

// dst[i] = conj(src[count - 1 - i]); src and dst must not overlap. The source may start at
// any 4-byte address (the spectrum expansions pass a pair that starts at an odd float).
void ownsConjFlip_64fc(const qrxs64fc* src, qrxs64fc* dst, int count);
void ownsConjFlip_32fc(const qrxs32fc* src, qrxs32fc* dst, int count);
void ownsConjFlip_16sc(const qrxs16sc* src, qrxs16sc* dst, int len);

// Part split and join: bit-for-bit copies. ownsCplxPart_64fc takes every other double from
// src (the real parts from the vector's start, the imaginary ones from one double further).
void ownsCplxPart_64fc(const qrxs64f* src, qrxs64f* dst, int len);
void ownsReal_32fc(const qrxs32fc* src, qrxs32f* dstRe, int len);
void ownsImag_32fc(const qrxs32fc* src, qrxs32f* dstIm, int len);
void ownsReal_16sc(const qrxs16sc* src, qrxs16s* dstRe, int len);
void ownsImag_16sc(const qrxs16sc* src, qrxs16s* dstIm, int len);
// Both parts of a 32fc vector in one pass (n >= 1).
void split_parts_32fc(const qrxs32fc* src, qrxs32f* re, qrxs32f* im, size_t n);
void ownsRealToCplx_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64fc* dst, int len);
void ownsRealToCplx_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32fc* dst, int len);
void ownsRealToCplxZeroRe_32f(const qrxs32f* srcIm, qrxs32fc* dst, int len);
void ownsRealToCplxZeroIm_32f(const qrxs32f* srcRe, qrxs32fc* dst, int len);
void ownsRealToCplx_16s(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs16sc* dst, int len);
void ownsRealToCplxZeroRe_16s(const qrxs16s* srcIm, qrxs16sc* dst, int len);
void ownsRealToCplxZeroIm_16s(const qrxs16s* srcRe, qrxs16sc* dst, int len);

}  // namespace qrxs

namespace qrxs {

// Magnitudes into floating vectors (see magnitude.cpp for the paths by position).
void ownsMagnitude_32f(const qrxs32f* srcRe, const qrxs32f* srcIm, qrxs32f* dst, int len);
void ownsMagnitude_32fc(const qrxs32f* src, qrxs32f* dst, int len);
void ownsMagnitude_16s32f(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs32f* dst, int len);
void ownsMagnitude_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dst, int len);
void ownsMagnitude_16sc32f(const qrxs16sc* src, qrxs32f* dst, int len);

}  // namespace qrxs

namespace qrxs {

// Power spectra.
void ownsPowerSpectr_32fc(const qrxs32f* src, qrxs32f* dst, int len);
void ownsPowerSpectr_64f(const qrxs64f* srcRe, const qrxs64f* srcIm, qrxs64f* dst, int len);
void ownsPowerSpectr_64fc(const qrxs64f* src, qrxs64f* dst, int len);
void ownsPowerSpectr_16s32f(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs32f* dst, int len);
void ownsPowerSpectr_16sc32f(const qrxs16sc* src, qrxs32f* dst, int len);
void ownsPowerSpectr_16s_Sfs(const qrxs16s* srcRe, const qrxs16s* srcIm, qrxs16s* dst, int len, int scaleFactor);
void ownsPowerSpectr_16sc_Sfs(const qrxs16sc* src, qrxs16s* dst, int len, int scaleFactor);

}  // namespace qrxs
