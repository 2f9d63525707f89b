// Constant addition: dst = src + val, and in place srcDst = srcDst + val.
#include "arith/addsub.h"
#include "arith/loops.h"
#include "arith/scale_factor.h"
#include "frame/memory.h"

namespace qrxs {

// ---- 8u, 16s, 16u -----------------------------------------------------------------------

Status qrxsAddC_8u_Sfs(const qrxs8u* src, qrxs8u val, qrxs8u* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    switch (scale_case(sf, 9, 7)) {
        case ScaleCase::NoScale:
            if (val == 0) return qrxsCopy_8u(src, dst, len);
            ownsAddC_NoScale_8u(src, val, dst, len);
            break;
        case ScaleCase::Down:
            if (sf == 1) ownsAddC_Half_8u(src, val, dst, len);
            else ownsAddC_ScaleDown_8u(src, val, dst, len, sf);
            break;
        case ScaleCase::Zero: return qrxsZero_8u(dst, len);
        case ScaleCase::Up: ownsAddC_ScaleUp_8u(src, val, dst, len, -sf); break;
        case ScaleCase::SatOnly:
            // Every sum with a nonzero constant is positive; with 0 it is the element itself.
            if (val != 0) return qrxsSet_8u(255, dst, len);
            ownsSatNonZero_8u(src, dst, len);
            break;
    }
    return Success;
}

Status qrxsAddC_8u_ISfs(qrxs8u val, qrxs8u* srcDst, int len, int sf) {
    return qrxs::qrxsAddC_8u_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsAddC_16s_Sfs(const qrxs16s* src, qrxs16s val, qrxs16s* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    switch (scale_case(sf, 16, 15)) {
        case ScaleCase::NoScale:
            if (val == 0) return qrxsCopy_16s(src, dst, len);
            ownsAddC_NoScale_16s(src, val, dst, len);
            break;
        case ScaleCase::Down:
            if (sf == 1) ownsAddC_Half_16s(src, val, dst, len);
            else ownsAddC_ScaleDown_16s(src, val, dst, len, sf);
            break;
        case ScaleCase::Zero: return qrxsZero_16s(dst, len);
        case ScaleCase::Up: ownsAddC_ScaleUp_16s(src, val, dst, len, -sf); break;
        case ScaleCase::SatOnly: ownsAddC_SatOnly_16s(src, val, dst, len); break;
    }
    return Success;
}

Status qrxsAddC_16s_ISfs(qrxs16s val, qrxs16s* srcDst, int len, int sf) {
    return qrxs::qrxsAddC_16s_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsAddC_16s_I(qrxs16s val, qrxs16s* srcDst, int len) {
    return qrxs::qrxsAddC_16s_Sfs(srcDst, val, srcDst, len, 0);
}

Status qrxsAddC_16u_Sfs(const qrxs16u* src, qrxs16u val, qrxs16u* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    auto* d16 = reinterpret_cast<qrxs16s*>(dst);
    if (sf == 0 && val == 0) return qrxsCopy_16s(reinterpret_cast<const qrxs16s*>(src), d16, len);
    if (sf >= 18) return qrxsZero_16s(d16, len);
    if (sf <= -16 && val != 0) return qrxsSet_16s(-1, d16, len);  // 65535: every sum is positive
    ownsAddC_16u_Sfs(src, val, dst, len, sf);
    return Success;
}

Status qrxsAddC_16u_ISfs(qrxs16u val, qrxs16u* srcDst, int len, int sf) {
    return qrxs::qrxsAddC_16u_Sfs(srcDst, val, srcDst, len, sf);
}

// ---- 32s and the integer complex forms (own loops over the 2 * len parts) ----------------

Status qrxsAddC_32s_Sfs(const qrxs32s* src, qrxs32s val, qrxs32s* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf == 0 && val == 0) return qrxsCopy_32s(src, dst, len);
    if (sf >= 33) return qrxsZero_32s(dst, len);
    loops::scaled_32s<bodies::Op::Add>(blocks::Ptr(src), blocks::splat32(uint32_t(val)), dst, size_t(len), sf);
    return Success;
}

Status qrxsAddC_32s_ISfs(qrxs32s val, qrxs32s* srcDst, int len, int sf) {
    return qrxs::qrxsAddC_32s_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsAddC_16sc_Sfs(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf >= 17) return qrxsZero_32s(reinterpret_cast<qrxs32s*>(dst), len);
    loops::scaled_16<true, bodies::Op::Add>(blocks::Ptr(src), blocks::splat16x2(uint16_t(val.re), uint16_t(val.im)), dst,
              2 * size_t(len), sf);
    return Success;
}

Status qrxsAddC_16sc_ISfs(qrxs16sc val, qrxs16sc* srcDst, int len, int sf) {
    return qrxs::qrxsAddC_16sc_Sfs(srcDst, val, srcDst, len, sf);
}

Status qrxsAddC_32sc_Sfs(const qrxs32sc* src, qrxs32sc val, qrxs32sc* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf >= 33) return qrxsZero_64s(reinterpret_cast<qrxs64s*>(dst), len);
    loops::scaled_32s<bodies::Op::Add>(blocks::Ptr(src), blocks::splat32x2(uint32_t(val.re), uint32_t(val.im)),
               &dst->re, 2 * size_t(len), sf);
    return Success;
}

Status qrxsAddC_32sc_ISfs(qrxs32sc val, qrxs32sc* srcDst, int len, int sf) {
    return qrxs::qrxsAddC_32sc_Sfs(srcDst, val, srcDst, len, sf);
}

// ---- floating forms ---------------------------------------------------------------------
// A constant that compares equal to 0.0 (either sign, or a subnormal under
// denormals-are-zero) leaves every element as it is: the source is copied bit for bit, or
// nothing is written in place.

Status qrxsAddC_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0.0f) return qrxsCopy_32f(src, dst, len);
    loops::float_op_32f<bodies::Op::Add>(blocks::Ptr(src), blocks::splatf(val), dst, size_t(len));
    return Success;
}

Status qrxsAddC_32f_I(qrxs32f val, qrxs32f* srcDst, int len) {
    if (any_null(srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0.0f) return Success;
    loops::float_op_32f<bodies::Op::Add>(blocks::Ptr(srcDst), blocks::splatf(val), srcDst, size_t(len));
    return Success;
}

Status qrxsAddC_64f(const qrxs64f* src, qrxs64f val, qrxs64f* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0.0) return qrxsCopy_64f(src, dst, len);
    loops::float_op_64f<bodies::Op::Add>(blocks::Ptr(src), blocks::splatd(val), dst, size_t(len));
    return Success;
}

Status qrxsAddC_64f_I(qrxs64f val, qrxs64f* srcDst, int len) {
    if (any_null(srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == 0.0) return Success;
    loops::float_op_64f<bodies::Op::Add>(blocks::Ptr(srcDst), blocks::splatd(val), srcDst, size_t(len));
    return Success;
}

Status qrxsAddC_32fc(const qrxs32fc* src, qrxs32fc val, qrxs32fc* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    loops::float_op_32f<bodies::Op::Add>(blocks::Ptr(src), blocks::splatf2(val.re, val.im), &dst->re,
                 2 * size_t(len));
    return Success;
}

Status qrxsAddC_32fc_I(qrxs32fc val, qrxs32fc* srcDst, int len) {
    return qrxs::qrxsAddC_32fc(srcDst, val, srcDst, len);
}

Status qrxsAddC_64fc(const qrxs64fc* src, qrxs64fc val, qrxs64fc* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    loops::float_op_64f<bodies::Op::Add>(blocks::Ptr(src), blocks::splatd2(val.re, val.im), &dst->re,
                 2 * size_t(len));
    return Success;
}

Status qrxsAddC_64fc_I(qrxs64fc val, qrxs64fc* srcDst, int len) {
    return qrxs::qrxsAddC_64fc(srcDst, val, srcDst, len);
}

}  // namespace qrxs
