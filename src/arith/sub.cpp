// Vector subtraction: dst = src2 - src1, and in place srcDst = srcDst - src.
#include "arith/addsub.h"
#include "arith/loops.h"
#include "arith/complex_split.h"
#include "arith/scale_factor.h"
#include "frame/memory.h"

namespace qrxs {

// ---- 8u, 16s, 16u: rounding 1..9 / 16 / 16, shift down to -7 / -15 / -15 ------------------

Status qrxsSub_8u_Sfs(const qrxs8u* src1, const qrxs8u* src2, qrxs8u* dst, int len, int sf) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    switch (scale_case(sf, 9, 7)) {
        case ScaleCase::NoScale: ownsSub_NoScale_8u(src1, src2, dst, len); break;
        case ScaleCase::Down: ownsSub_ScaleDown_8u(src1, src2, dst, len, sf); break;
        case ScaleCase::Zero: return qrxsZero_8u(dst, len);
        case ScaleCase::Up: ownsSub_ScaleUp_8u(src1, src2, dst, len, -sf); break;
        case ScaleCase::SatOnly: ownsSub_SatOnly_8u(src1, src2, dst, len); break;
    }
    return Success;
}

Status qrxsSub_8u_ISfs(const qrxs8u* src, qrxs8u* srcDst, int len, int sf) {
    return qrxs::qrxsSub_8u_Sfs(src, srcDst, srcDst, len, sf);
}

Status qrxsSub_16s_Sfs(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len, int sf) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    switch (scale_case(sf, 16, 15)) {
        case ScaleCase::NoScale: ownsSub_NoScale_16s(src1, src2, dst, len); break;
        case ScaleCase::Down: ownsSub_ScaleDown_16s(src1, src2, dst, len, sf); break;
        case ScaleCase::Zero: return qrxsZero_16s(dst, len);
        case ScaleCase::Up: ownsSub_ScaleUp_16s(src1, src2, dst, len, -sf); break;
        case ScaleCase::SatOnly: ownsSub_SatOnly_16s(src1, src2, dst, len); break;
    }
    return Success;
}

Status qrxsSub_16s_ISfs(const qrxs16s* src, qrxs16s* srcDst, int len, int sf) {
    return qrxs::qrxsSub_16s_Sfs(src, srcDst, srcDst, len, sf);
}

Status qrxsSub_16s(const qrxs16s* src1, const qrxs16s* src2, qrxs16s* dst, int len) {
    return qrxs::qrxsSub_16s_Sfs(src1, src2, dst, len, 0);
}

Status qrxsSub_16s_I(const qrxs16s* src, qrxs16s* srcDst, int len) {
    return qrxs::qrxsSub_16s_Sfs(src, srcDst, srcDst, len, 0);
}

Status qrxsSub_16u_Sfs(const qrxs16u* src1, const qrxs16u* src2, qrxs16u* dst, int len, int sf) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf >= 17) return qrxsZero_16s(reinterpret_cast<qrxs16s*>(dst), len);
    ownsSub_16u_Sfs(src1, src2, dst, len, sf);
    return Success;
}

Status qrxsSub_16u_ISfs(const qrxs16u* src, qrxs16u* srcDst, int len, int sf) {
    return qrxs::qrxsSub_16u_Sfs(src, srcDst, srcDst, len, sf);
}

// ---- 32s --------------------------------------------------------------------------------

Status qrxsSub_32s_Sfs(const qrxs32s* src1, const qrxs32s* src2, qrxs32s* dst, int len, int sf) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf >= 33) return qrxsZero_32s(dst, len);
    loops::scaled_32s<bodies::Op::Sub>(blocks::Ptr(src2), blocks::Ptr(src1), dst, size_t(len), sf);
    return Success;
}

Status qrxsSub_32s_ISfs(const qrxs32s* src, qrxs32s* srcDst, int len, int sf) {
    return qrxs::qrxsSub_32s_Sfs(src, srcDst, srcDst, len, sf);
}

// ---- integer complex forms: the real form on the 2 * len parts --------------------------

Status qrxsSub_16sc_Sfs(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len,
                        int sf) {
    return split_complex(len, [&](size_t first, int count) {
        return qrxs::qrxsSub_16s_Sfs(part_ptr<int16_t>(src1, first), part_ptr<int16_t>(src2, first),
                                     part_ptr<int16_t>(dst, first), count, sf);
    });
}

Status qrxsSub_16sc_ISfs(const qrxs16sc* src, qrxs16sc* srcDst, int len, int sf) {
    return qrxs::qrxsSub_16sc_Sfs(src, srcDst, srcDst, len, sf);
}

Status qrxsSub_32sc_Sfs(const qrxs32sc* src1, const qrxs32sc* src2, qrxs32sc* dst, int len,
                        int sf) {
    return split_complex(len, [&](size_t first, int count) {
        return qrxs::qrxsSub_32s_Sfs(part_ptr<int32_t>(src1, first), part_ptr<int32_t>(src2, first),
                                     part_ptr<int32_t>(dst, first), count, sf);
    });
}

Status qrxsSub_32sc_ISfs(const qrxs32sc* src, qrxs32sc* srcDst, int len, int sf) {
    return qrxs::qrxsSub_32sc_Sfs(src, srcDst, srcDst, len, sf);
}

// ---- widening and floating forms (the minuend src2 is the first operand) ----------------

Status qrxsSub_16s32f(const qrxs16s* src1, const qrxs16s* src2, qrxs32f* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsSub_16s32f(src1, src2, dst, len);
    return Success;
}

Status qrxsSub_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    loops::float_op_32f<bodies::Op::Sub>(blocks::Ptr(src2), blocks::Ptr(src1), dst, size_t(len));
    return Success;
}

Status qrxsSub_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    loops::float_op_32f<bodies::Op::Sub>(blocks::Ptr(srcDst), blocks::Ptr(src), srcDst, size_t(len));
    return Success;
}

Status qrxsSub_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    loops::float_op_64f<bodies::Op::Sub>(blocks::Ptr(src2), blocks::Ptr(src1), dst, size_t(len));
    return Success;
}

Status qrxsSub_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    loops::float_op_64f<bodies::Op::Sub>(blocks::Ptr(srcDst), blocks::Ptr(src), srcDst, size_t(len));
    return Success;
}

// Length first, then the pointers, then len above 2^30 - 1 (2 * len parts must be a valid
// length of the real form).
Status qrxsSub_32fc(const qrxs32fc* src1, const qrxs32fc* src2, qrxs32fc* dst, int len) {
    if (len < 1) return ErrSize;
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len > kMaxFloatComplexLen) return ErrSize;
    loops::float_op_32f<bodies::Op::Sub>(blocks::Ptr(src2), blocks::Ptr(src1), &dst->re, 2 * size_t(len));
    return Success;
}

Status qrxsSub_32fc_I(const qrxs32fc* src, qrxs32fc* srcDst, int len) {
    if (len < 1) return ErrSize;
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len > kMaxFloatComplexLen) return ErrSize;
    loops::float_op_32f<bodies::Op::Sub>(blocks::Ptr(srcDst), blocks::Ptr(src), &srcDst->re, 2 * size_t(len));
    return Success;
}

Status qrxsSub_64fc(const qrxs64fc* src1, const qrxs64fc* src2, qrxs64fc* dst, int len) {
    if (len < 1) return ErrSize;
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len > kMaxFloatComplexLen) return ErrSize;
    loops::float_op_64f<bodies::Op::Sub>(blocks::Ptr(src2), blocks::Ptr(src1), &dst->re, 2 * size_t(len));
    return Success;
}

Status qrxsSub_64fc_I(const qrxs64fc* src, qrxs64fc* srcDst, int len) {
    if (len < 1) return ErrSize;
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len > kMaxFloatComplexLen) return ErrSize;
    loops::float_op_64f<bodies::Op::Sub>(blocks::Ptr(srcDst), blocks::Ptr(src), &srcDst->re, 2 * size_t(len));
    return Success;
}

}  // namespace qrxs
