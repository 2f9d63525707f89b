// Accumulated products: srcDst = srcDst + src1 * src2, and srcDst + src * val.
#include "arith/addproduct_float.h"
#include "arith/addsub.h"
#include "arith/scale_factor.h"
#include "frame/memory.h"

namespace qrxs {

Status qrxsAddProductC_32f(const qrxs32f* src, qrxs32f val, qrxs32f* srcDst, int len) {
    // Pointers are checked before the length, so a null pointer together with len 0 reports
    // ErrNullPtr. The other entry points keep this order.
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The final 0 selects the policy without prefetch whatever the length, unlike accumulate,
    // which decides from the total size of the arrays.
    addproduct::fma_run<addproduct::kFma, addproduct::kFmaPrefetch>(addproduct::Fma{}, src, simd::splat(val),
                                                                    srcDst, size_t(len), 0);
    return Success;
}

Status qrxsAddProduct_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* srcDst, int len) {
    if (any_null(src1, src2, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // accumulate turns prefetching on once the three arrays pass 32768 bytes: at 2731 floats,
    // since 3 * 2731 * 4 = 32772, but not at 2730.
    addproduct::accumulate(src1, src2, srcDst, len);
    return Success;
}

Status qrxsAddProduct_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* srcDst, int len) {
    if (any_null(src1, src2, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    addproduct::accumulate(src1, src2, srcDst, len);
    return Success;
}

Status qrxsAddProduct_32fc(const qrxs32fc* src1, const qrxs32fc* src2, qrxs32fc* srcDst, int len) {
    if (any_null(src1, src2, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // Each complex element is viewed as two adjacent floats. len stays in complex elements here
    // because accumulate_complex doubles it; doubling it here too would run past the arrays.
    addproduct::accumulate_complex(reinterpret_cast<const float*>(src1), reinterpret_cast<const float*>(src2),
                                   reinterpret_cast<float*>(srcDst), len);
    return Success;
}

Status qrxsAddProduct_64fc(const qrxs64fc* src1, const qrxs64fc* src2, qrxs64fc* srcDst, int len) {
    if (any_null(src1, src2, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    addproduct::accumulate_complex(reinterpret_cast<const double*>(src1), reinterpret_cast<const double*>(src2),
                                   reinterpret_cast<double*>(srcDst), len);
    return Success;
}

// x = srcDst + src1 * src2 fits 32 bits: rounding up to 31, shift down to -14.
Status qrxsAddProduct_16s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* srcDst, int len,
                              int sf) {
    if (any_null(src1, src2, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The largest x is 2^30 + 32767. Divided by 2^31 it is just over 0.5 and still rounds to 1,
    // while by 2^32 it gives 0. In the other direction, a shift by 15 would saturate every nonzero
    // x, so 14 is the last shift worth computing.
    switch (scale_case(sf, 31, 14)) {
        case ScaleCase::NoScale: ownsAddProduct_NoScale_16s(src1, src2, srcDst, len); break;
        case ScaleCase::Down: ownsAddProduct_ScaleDown_16s(src1, src2, srcDst, len, sf); break;
        // The status of the zero fill is passed straight on, instead of reaching the common return
        // below.
        case ScaleCase::Zero: return qrxsZero_16s(srcDst, len);
        // The kernel takes a left-shift count, so the negative factor is negated: sf = -3 shifts
        // by 3.
        case ScaleCase::Up: ownsAddProduct_ScaleUp_16s(src1, src2, srcDst, len, -sf); break;
        case ScaleCase::SatOnly: addproduct_satonly_16s(src1, src2, srcDst, len); break;
    }
    return Success;
}

// x needs 34 bits: rounding up to 32, shift down to -30.
Status qrxsAddProduct_16s32s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs32s* srcDst,
                                 int len, int sf) {
    if (any_null(src1, src2, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The largest x, 2^31 - 1 + 2^30, is about 0.75 of 2^32 and rounds to 1, but at factor 33 it
    // falls to about 0.375 and gives 0. A shift by 31 would already saturate x = 1.
    switch (scale_case(sf, 32, 30)) {
        case ScaleCase::NoScale: ownsAddProduct_NoScale_16s32s(src1, src2, srcDst, len); break;
        case ScaleCase::Down: ownsAddProduct_ScaleDown_16s32s(src1, src2, srcDst, len, sf); break;
        case ScaleCase::Zero: return qrxsZero_32s(srcDst, len);
        case ScaleCase::Up: ownsAddProduct_ScaleUp_16s32s(src1, src2, srcDst, len, -sf); break;
        case ScaleCase::SatOnly: addproduct_satonly_16s32s(src1, src2, srcDst, len); break;
    }
    return Success;
}

// x is formed in double precision; at scale factor 63 some x still give 1, from 64 on none.
Status qrxsAddProduct_32s_Sfs(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* srcDst, int len,
                              int sf) {
    if (any_null(src1, src2, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    switch (scale_case(sf, 63, 30)) {
        case ScaleCase::NoScale: ownsAddProduct_NoScale_32s(src1, src2, srcDst, len); break;
        // Both directions share one kernel and sf keeps its sign, because that kernel multiplies
        // by 2^-sf. Negating it for Up, as the 16-bit forms do, would scale the wrong way.
        case ScaleCase::Down:
        case ScaleCase::Up: ownsAddProduct_Scale_32s(src1, src2, srcDst, len, sf); break;
        case ScaleCase::Zero: return qrxsZero_32s(srcDst, len);
        case ScaleCase::SatOnly: addproduct_satonly_32s(src1, src2, srcDst, len); break;
    }
    return Success;
}

}  // namespace qrxs
