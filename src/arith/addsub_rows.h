// The exported forms of addition and subtraction, written once for both operations: each
// template checks the arguments, picks the case of the scale factor and runs the loop of
// arith/addsub_loops.h; add.cpp, sub.cpp, addc.cpp and subc.cpp only list the rows
// (operation, types, the bounds where they differ).
//
// Two-vector forms: x = src1 + src2 (Add) or src2 - src1 (Sub): the minuend goes first.
// Constant forms: x = src + val or src - val.
#pragma once

#include "arith/addsub.h"
#include "arith/addsub_loops.h"
#include "arith/complex_split.h"
#include "arith/scale_factor.h"
#include "frame/memory.h"

namespace qrxs::addsub {

// The operands of a two-vector form in the order of x.
template <Op op, class T>
struct Pair {
    simd::In<T> a, b;
};
template <Op op, class T>
QRXS_ALWAYS_INLINE Pair<op, T> ordered_pair(const T* src1, const T* src2) {
    if constexpr (op == Op::Add) return {simd::in(src1), simd::in(src2)};
    else return {simd::in(src2), simd::in(src1)};
}

// The interleaved parts of a complex vector (a pointer to the whole array, not to one member).
template <class C>
QRXS_ALWAYS_INLINE auto parts(C* p) {
    using Part = decltype(p->re);
    if constexpr (std::is_const_v<C>) return reinterpret_cast<const Part*>(p);
    else return reinterpret_cast<Part*>(p);
}

// ---- two vectors ------------------------------------------------------------------------------

// 8u: rounding 1..9, shifts up to 7.
template <Op op>
QRXS_ALWAYS_INLINE Status vv_8u(const uint8_t* src1, const uint8_t* src2, uint8_t* dst, int len, int sf) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scale_case(sf, 9, 7) == ScaleCase::Zero) return qrxsZero_8u(dst, len);
    const auto p = ordered_pair<op>(src1, src2);
    scaled_8u<op>(p.a, p.b, dst, size_t(len), sf);
    return Success;
}

// 16s: rounding 1..16, shifts up to 15.
template <Op op>
QRXS_ALWAYS_INLINE Status vv_16s(const int16_t* src1, const int16_t* src2, int16_t* dst, int len, int sf) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (scale_case(sf, 16, 15) == ScaleCase::Zero) return qrxsZero_16s(dst, len);
    const auto p = ordered_pair<op>(src1, src2);
    scaled_16<true, op>(p.a, p.b, dst, size_t(len), sf);
    return Success;
}

// 16u: zero from scale factor zero_from on (18 for sums, 17 for differences).
template <Op op, int zero_from>
QRXS_ALWAYS_INLINE Status vv_16u(const uint16_t* src1, const uint16_t* src2, uint16_t* dst, int len, int sf) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf >= zero_from) return qrxsZero_16s(reinterpret_cast<qrxs16s*>(dst), len);
    const auto p = ordered_pair<op>(src1, src2);
    scaled_16<false, op>(p.a, p.b, dst, size_t(len), sf);
    return Success;
}

template <Op op>
QRXS_ALWAYS_INLINE Status vv_32s(const int32_t* src1, const int32_t* src2, int32_t* dst, int len, int sf) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf >= 33) return qrxsZero_32s(dst, len);
    const auto p = ordered_pair<op>(src1, src2);
    scaled_32s<op>(p.a, p.b, dst, size_t(len), sf);
    return Success;
}

// Integer complex: the real form on the 2 * len parts.
template <Op op>
Status vv_16sc(const qrxs16sc* src1, const qrxs16sc* src2, qrxs16sc* dst, int len, int sf) {
    return split_complex(len, [&](size_t first, int count) {
        return vv_16s<op>(part_ptr<int16_t>(src1, first), part_ptr<int16_t>(src2, first),
                          part_ptr<int16_t>(dst, first), count, sf);
    });
}
template <Op op>
Status vv_32sc(const qrxs32sc* src1, const qrxs32sc* src2, qrxs32sc* dst, int len, int sf) {
    return split_complex(len, [&](size_t first, int count) {
        return vv_32s<op>(part_ptr<int32_t>(src1, first), part_ptr<int32_t>(src2, first),
                          part_ptr<int32_t>(dst, first), count, sf);
    });
}

// The exact 32-bit sums or differences of 16s, converted to single precision (exact).
template <Op op>
struct Widen16s32f {
    QRXS_ALWAYS_INLINE __m256 operator()(__m128i a, __m128i b) const {
        const __m256i x = simd::widen<int32_t, int16_t>(a), y = simd::widen<int32_t, int16_t>(b);
        return _mm256_cvtepi32_ps(op == Op::Add ? _mm256_add_epi32(x, y) : _mm256_sub_epi32(x, y));
    }
};
template <Op op>
QRXS_ALWAYS_INLINE Status vv_16s32f(const int16_t* src1, const int16_t* src2, float* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const auto p = ordered_pair<op>(src1, src2);
    run(Widen16s32f<op>{}, dst, size_t(len), p.a, p.b);
    return Success;
}

// Floating: one IEEE operation per element; the complex forms test the length first, then
// the pointers, and their 2 * len parts must be a valid length of the real form, so len
// above 2^30 - 1 is a size error (tested without forming 2 * len in 32 bits).
template <Op op, class T>
QRXS_ALWAYS_INLINE Status vv_float(const T* src1, const T* src2, T* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const auto p = ordered_pair<op>(src1, src2);
    float_op<op>(p.a, p.b, dst, size_t(len));
    return Success;
}
template <Op op, class T, class C>
QRXS_ALWAYS_INLINE Status vv_float_complex(const C* src1, const C* src2, C* dst, int len) {
    if (len < 1) return ErrSize;
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len > kMaxFloatComplexLen) return ErrSize;
    const auto p = ordered_pair<op>(parts(src1), parts(src2));
    float_op<op>(p.a, p.b, parts(dst), 2 * size_t(len));
    return Success;
}

// ---- vector and constant ----------------------------------------------------------------------

// 8u: rounding 1..last_down (9 for sums, 8 for differences), shifts up to 7.
template <Op op, int last_down>
QRXS_ALWAYS_INLINE Status vc_8u(const uint8_t* src, uint8_t val, uint8_t* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    switch (scale_case(sf, last_down, 7)) {
        case ScaleCase::NoScale:
            if (val == 0) return qrxsCopy_8u(src, dst, len);
            break;
        case ScaleCase::Zero: return qrxsZero_8u(dst, len);
        case ScaleCase::SatOnly:
            // A sum with a nonzero constant is positive; with 0 (either operation) x is the
            // element itself.
            if (val == 0) {
                ownsSatNonZero_8u(src, dst, len);
                return Success;
            }
            if (op == Op::Add) return qrxsSet_8u(255, dst, len);
            break;
        default: break;
    }
    scaled_8u<op>(simd::in(src), Const<decltype(val)>{val}, dst, size_t(len), sf);
    return Success;
}

template <Op op>
QRXS_ALWAYS_INLINE Status vc_16s(const int16_t* src, int16_t val, int16_t* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    switch (scale_case(sf, 16, 15)) {
        case ScaleCase::NoScale:
            if (val == 0) return qrxsCopy_16s(src, dst, len);
            break;
        case ScaleCase::Zero: return qrxsZero_16s(dst, len);
        default: break;
    }
    scaled_16<true, op, op == Op::Add>(simd::in(src), Const<decltype(val)>{val}, dst, size_t(len), sf);
    return Success;
}

// 16u: zero from zero_from on (18 for sums, 17 for differences).
template <Op op, int zero_from>
QRXS_ALWAYS_INLINE Status vc_16u(const uint16_t* src, uint16_t val, uint16_t* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    auto* d16 = reinterpret_cast<qrxs16s*>(dst);
    if (sf == 0 && val == 0) return qrxsCopy_16s(reinterpret_cast<const qrxs16s*>(src), d16, len);
    if (sf >= zero_from) return qrxsZero_16s(d16, len);
    if (op == Op::Add && sf <= -16 && val != 0) return qrxsSet_16s(-1, d16, len);  // 65535: every sum is positive
    scaled_16<false, op>(simd::in(src), Const<decltype(val)>{val}, dst, size_t(len), sf);
    return Success;
}

template <Op op>
QRXS_ALWAYS_INLINE Status vc_32s(const int32_t* src, int32_t val, int32_t* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf == 0 && val == 0) return qrxsCopy_32s(src, dst, len);
    if (sf >= 33) return qrxsZero_32s(dst, len);
    scaled_32s<op>(simd::in(src), Const<decltype(val)>{val}, dst, size_t(len), sf);
    return Success;
}

// Integer complex constants: one pass over the 2 * len parts with the (re, im) pattern.
template <Op op>
QRXS_ALWAYS_INLINE Status vc_16sc(const qrxs16sc* src, qrxs16sc val, qrxs16sc* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf >= 17) return qrxsZero_32s(reinterpret_cast<qrxs32s*>(dst), len);
    scaled_16<true, op>(simd::in(parts(src)), ConstPair<decltype(val.re)>{val.re, val.im}, parts(dst), 2 * size_t(len), sf);
    return Success;
}
template <Op op>
QRXS_ALWAYS_INLINE Status vc_32sc(const qrxs32sc* src, qrxs32sc val, qrxs32sc* dst, int len, int sf) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (sf >= 33) return qrxsZero_64s(reinterpret_cast<qrxs64s*>(dst), len);
    scaled_32s<op>(simd::in(parts(src)), ConstPair<decltype(val.re)>{val.re, val.im}, parts(dst), 2 * size_t(len), sf);
    return Success;
}

// Floating: a constant that compares equal to 0.0 (either sign, or a subnormal under
// denormals-are-zero) leaves every element as it is: the source is copied bit for bit, or
// nothing is written in place.
template <Op op, class T>
QRXS_ALWAYS_INLINE Status vc_float(const T* src, T val, T* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == T(0)) {
        if constexpr (sizeof(T) == 4) return qrxsCopy_32f(src, dst, len);
        else return qrxsCopy_64f(src, dst, len);
    }
    float_op<op>(simd::in(src), simd::splat(val), dst, size_t(len));
    return Success;
}
template <Op op, class T>
QRXS_ALWAYS_INLINE Status vc_float_I(T val, T* srcDst, int len) {
    if (any_null(srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if (val == T(0)) return Success;
    float_op<op>(simd::in<T>(srcDst), simd::splat(val), srcDst, size_t(len));
    return Success;
}
template <Op op, class C>
QRXS_ALWAYS_INLINE Status vc_float_complex(const C* src, C val, C* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    float_op<op>(simd::in(parts(src)), simd::splat_pair(val.re, val.im), parts(dst), 2 * size_t(len));
    return Success;
}

}  // namespace qrxs::addsub
