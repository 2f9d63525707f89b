// Constant subtraction: dst = src - val, and in place srcDst = srcDst - val. The constant is
// subtracted itself, never its negation, so the most negative constants need no care.
#include "arith/addsub.h"
#include "arith/loops.h"
#include "arith/scale_factor.h"
#include "frame/memory.h"

namespace qrxs {

// ---- 8u, 16s, 16u: rounding 1..8 / 16 / 16 ------------------------------------------------

Status qrxsSubC_8u_Sfs(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    switch (scale_case(sf, 8, 7)) {
        case ScaleCase::NoScale:
            if (val == 0) return qrxsCopy_8u(src, dst, len);
            ownsSubC_NoScale_8u(src, val, dst, len);
            break;
        case ScaleCase::Down: ownsSubC_ScaleDown_8u(src, val, dst, len, sf); break;
        case ScaleCase::Zero: return qrxsZero_8u(dst, len);
        case ScaleCase::Up: ownsSubC_ScaleUp_8u(src, val, dst, len, -sf); break;
        case ScaleCase::SatOnly:
            if (val == 0) ownsSatNonZero_8u(src, dst, len);
            else ownsSubC_SatOnly_8u(src, val, dst, len);
            break;
    }
    return Success;
}

Status qrxsSubC_8u_ISfs(qrxs8u val, qrxs8u* srcDst, int len, int sf) {
    return qrxs::qrxsSubC_8u_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsSubC_16s_Sfs(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    switch (scale_case(sf, 16, 15)) {
        case ScaleCase::NoScale:
            if (val == 0) return qrxsCopy_16s(src, dst, len);
            ownsSubC_NoScale_16s(src, val, dst, len);
            break;
        case ScaleCase::Down: ownsSubC_ScaleDown_16s(src, val, dst, len, sf); break;
        case ScaleCase::Zero: return qrxsZero_16s(dst, len);
        case ScaleCase::Up: ownsSubC_ScaleUp_16s(src, val, dst, len, -sf); break;
        case ScaleCase::SatOnly: ownsSubC_SatOnly_16s(src, val, dst, len); break;
    }
    return Success;
}

Status qrxsSubC_16s_ISfs(qrxs16s val, qrxs16s* srcDst, int len, int sf) {
    return qrxs::qrxsSubC_16s_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsSubC_16s_I(qrxs16s val, qrxs16s* srcDst, int len) {
    return qrxs::qrxsSubC_16s_Sfs(srcDst, val, srcDst, len, 0);
}

Status qrxsSubC_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    auto* d16 = reinterpret_cast<qrxs16s*>(dst);
    if (sf == 0 && val == 0) return qrxsCopy_16s(reinterpret_cast<const qrxs16s*>(src), d16, len);
    if (sf >= 17) return qrxsZero_16s(d16, len);
    ownsSubC_16u_Sfs(src, val, dst, len, sf);
    return Success;
}

Status qrxsSubC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int sf) {
    return qrxs::qrxsSubC_16u_Sfs(srcDst, val, srcDst, len, sf);
}

// ---- 32s and the integer complex forms --------------------------------------------------

Status qrxsSubC_32s_Sfs(const qrxs32s* src, qrxs32s val, qrxs32s* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf == 0 && val == 0) return qrxsCopy_32s(src, dst, len);
    if (sf >= 33) return qrxsZero_32s(dst, len);
    loops::scaled_32s<bodies::Op::Sub>(blocks::Ptr(src), blocks::splat32(uint32_t(val)), dst, size_t(len), sf);
    return Success;
}

Status qrxsSubC_32s_ISfs(qrxs32s val, qrxs32s* srcDst, int len, int sf) {
    return qrxs::qrxsSubC_32s_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsSubC_16sc_Sfs(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf >= 17) return qrxsZero_32s(reinterpret_cast<qrxs32s*>(dst), len);
    loops::scaled_16<true, bodies::Op::Sub>(blocks::Ptr(src), blocks::splat16x2(uint16_t(val.re), uint16_t(val.im)), dst,
              2 * size_t(len), sf);
    return Success;
}

Status qrxsSubC_16sc_ISfs(qrxs16sc val, qrxs16sc* srcDst, int len, int sf) {
    return qrxs::qrxsSubC_16sc_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsSubC_32sc_Sfs(const qrxs32sc* src, qrxs32sc val, qrxs32sc* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf >= 33) return qrxsZero_64s(reinterpret_cast<qrxs64s*>(dst), len);
    loops::scaled_32s<bodies::Op::Sub>(blocks::Ptr(src), blocks::splat32x2(uint32_t(val.re), uint32_t(val.im)),
               &dst->re, 2 * size_t(len), sf);
    return Success;
}

Status qrxsSubC_32sc_ISfs(qrxs32sc val, qrxs32sc* srcDst, int len, int sf) {
    return qrxs::qrxsSubC_32sc_Sfs(srcDst, val, srcDst, len, sf);
}

// ---- floating forms: a constant equal to 0.0 copies (or, in place, writes nothing) -------

Status qrxsSubC_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0.0f) return qrxsCopy_32f(src, dst, len);
    loops::float_op_32f<bodies::Op::Sub>(blocks::Ptr(src), blocks::splatf(val), dst, size_t(len));
    return Success;
}

Status qrxsSubC_32f_I(qrxs32f val, qrxs32f* srcDst, int len) {
    if (any_null(srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0.0f) return Success;
    loops::float_op_32f<bodies::Op::Sub>(blocks::Ptr(srcDst), blocks::splatf(val), srcDst, size_t(len));
    return Success;
}

Status qrxsSubC_64f(const qrxs64f* src, qrxs64f val, qrxs64f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0.0) return qrxsCopy_64f(src, dst, len);
    loops::float_op_64f<bodies::Op::Sub>(blocks::Ptr(src), blocks::splatd(val), dst, size_t(len));
    return Success;
}

Status qrxsSubC_64f_I(qrxs64f val, qrxs64f* srcDst, int len) {
    if (any_null(srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0.0) return Success;
    loops::float_op_64f<bodies::Op::Sub>(blocks::Ptr(srcDst), blocks::splatd(val), srcDst, size_t(len));
    return Success;
}

Status qrxsSubC_32fc(const qrxs32fc* src, qrxs32fc val, qrxs32fc* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    loops::float_op_32f<bodies::Op::Sub>(blocks::Ptr(src), blocks::splatf2(val.re, val.im), &dst->re,
                 2 * size_t(len));
    return Success;
}

Status qrxsSubC_32fc_I(qrxs32fc val, qrxs32fc* srcDst, int len) {
    return qrxs::qrxsSubC_32fc(srcDst, val, srcDst, len);
}

Status qrxsSubC_64fc(const qrxs64fc* src, qrxs64fc val, qrxs64fc* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    loops::float_op_64f<bodies::Op::Sub>(blocks::Ptr(src), blocks::splatd2(val.re, val.im), &dst->re,
                 2 * size_t(len));
    return Success;
}

Status qrxsSubC_64fc_I(qrxs64fc val, qrxs64fc* srcDst, int len) {
    return qrxs::qrxsSubC_64fc(srcDst, val, srcDst, len);
}

}  // namespace qrxs
