// Integer multiplication: the internal loops that other families share. The exported forms
// (qrxsMul_8u_Sfs ... qrxsMulC_32sc_ISfs) are declared by the generated export header; their
// kernels are rows of the scale-factor rule in arith/mul_scaled.h.
#pragma once

#include "frame/common.h"

namespace qrxs {

// The 16u multiply-by-constant loops serve every scale factor of 16 and below (negative values
// included); the constant must not be 0 (from -16 down they look only at the source element).
// The 16u division by a constant calls them with the constant 1 to scale without dividing.
// They take raw pointers and len >= 1, and allow the destination to be the source.
void ownsMulC_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int scaleFactor);
void ownsMulC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int scaleFactor);

}  // namespace qrxs
