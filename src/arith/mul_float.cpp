// Products of real and complex floating-point vectors, elementwise and by a constant, and of
// single-precision reals by complex values: the pointwise products of the spectra and chirps
// and the scaling engine of the transforms and filters. Each product rounds as written (the
// complex ones: one product rounded, then one fused step per part) and takes its operands'
// NaNs in the order given, so every element's result is fixed to the bit.
#include "arith/mul_float.h"
#include "frame/memory.h"
#include "simd/echo.h"
#include "simd/elementwise.h"

namespace qrxs {
namespace {

using ordered::fmaddsub;
using ordered::mul;

// The complex vectors as their interleaved parts (a pointer to the whole array).
template <class C>
QRXS_ALWAYS_INLINE auto parts(C* p) {
    using Part = decltype(p->re);
    if constexpr (std::is_const_v<C>) return reinterpret_cast<const Part*>(p);
    else return reinterpret_cast<Part*>(p);
}

// Blocks per pass: 16 elements (or 8 complex ones) a pass, as the loads of two vectors and the
// dependent products keep the ports busy best. No streaming stores: these products are mostly
// taken in place or on vectors that the caller reads again, which stay in the cache.
template <class T>
inline constexpr int kUnroll = sizeof(T) == 4 ? 2 : 4;
template <class T>
inline constexpr simd::Policy kReal{.stream_from = 0, .unroll = kUnroll<T>};
template <class T>
inline constexpr simd::Policy kComplex{.stream_from = 0, .unroll = kUnroll<T>, .group = 2};

// x * y, x the first factor.
struct MulReal {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 y) const { return mul(x, y); }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d y) const { return mul(x, y); }
};

// (a, b) * (c, d) = (fma(a, c, -round(b*d)), fma(b, c, round(a*d))) for the pairs of x and y:
// (b, a) * (d, d) is the addend, (a, b) * (c, c) the fused product.
struct MulComplex {
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x, __m256 y) const {
        const __m256 p = mul(_mm256_permute_ps(x, 0xb1), _mm256_movehdup_ps(y));
        return fmaddsub(x, _mm256_moveldup_ps(y), p);
    }
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x, __m256d y) const {
        const __m256d p = mul(_mm256_permute_pd(x, 0x5), _mm256_permute_pd(y, 0xf));
        return fmaddsub(x, _mm256_movedup_pd(y), p);
    }
};

// By a complex constant (c, d), single precision: (fma(a, c, -round(b*d)), fma(b, c,
// round(a*d))). The pairs times (d, d) give (a*d, b*d); swapped within each pair they are the
// addend, and fmaddsub with (c, c) subtracts it in the real lanes and adds it in the others.
struct MulConstant32fc {
    __m256 cc, dd;
    explicit MulConstant32fc(qrxs32fc v) : cc(_mm256_set1_ps(v.re)), dd(_mm256_set1_ps(v.im)) {}
    QRXS_ALWAYS_INLINE __m256 operator()(__m256 x) const {
        return fmaddsub(x, cc, _mm256_permute_ps(mul(x, dd), 0xb1));
    }
};

// Double precision: (fma(a, c, -round(b*d)), fma(a, d, round(b*c))): (b, b) * (d, c) is the
// addend, (a, a) * (c, d) the fused product.
struct MulConstant64fc {
    __m256d cd, dc;
    explicit MulConstant64fc(qrxs64fc v)
        : cd(_mm256_setr_pd(v.re, v.im, v.re, v.im)), dc(_mm256_setr_pd(v.im, v.re, v.im, v.re)) {}
    QRXS_ALWAYS_INLINE __m256d operator()(__m256d x) const {
        return fmaddsub(_mm256_movedup_pd(x), cd, mul(_mm256_permute_pd(x, 0xf), dc));
    }
};

template <class T>
QRXS_ALWAYS_INLINE void real_vv(const T* x, const T* y, T* dst, int len) {
    simd::elementwise<kReal<T>>(MulReal{}, size_t(len), simd::out(dst), simd::in(x), simd::in(y));
}

template <class C>
QRXS_ALWAYS_INLINE void complex_vv(const C* x, const C* y, C* dst, int len) {
    using T = decltype(x->re);
    simd::elementwise<kComplex<T>>(MulComplex{}, 2 * size_t(len), simd::out(parts(dst)), simd::in(parts(x)),
                                   simd::in(parts(y)));
}

// The constant first. The lanes past a partial block repeat its first element, so that no
// spare lane multiplies the constant by a zero.
template <class T>
QRXS_ALWAYS_INLINE void real_vc(const T* src, T val, T* dst, int len) {
    simd::elementwise<kReal<T>>(MulReal{}, size_t(len), simd::out(dst), simd::splat(val), simd::in_echo(src));
}

template <class C>
QRXS_ALWAYS_INLINE void complex_vc(const C* src, C val, C* dst, int len) {
    using T = decltype(val.re);
    using K = std::conditional_t<sizeof(T) == 4, MulConstant32fc, MulConstant64fc>;
    simd::elementwise<kComplex<T>>(K(val), 2 * size_t(len), simd::out(parts(dst)), simd::in_echo<2>(parts(src)));
}

// ---- the row of each form ---------------------------------------------------------------------

template <class T>
QRXS_ALWAYS_INLINE Status vv(const T* src1, const T* src2, T* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if constexpr (std::is_floating_point_v<T>) real_vv(src1, src2, dst, len);
    else complex_vv(src1, src2, dst, len);
    return Success;
}

// In place the first factor is srcDst for the complex forms and src for the real ones (the
// real product is the same either way but for the NaN it carries).
template <class T>
QRXS_ALWAYS_INLINE Status vv_I(const T* src, T* srcDst, int len) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if constexpr (std::is_floating_point_v<T>) real_vv(src, static_cast<const T*>(srcDst), srcDst, len);
    else complex_vv(static_cast<const T*>(srcDst), src, srcDst, len);
    return Success;
}

// The real forms take two shortcuts, tested in the element precision with 1.0 first: a
// constant equal to 1.0 copies the source bit for bit (NaN payloads, -0.0 and subnormals
// included) and one equal to +-0.0 writes +0.0 everywhere. A NaN constant equals neither. The
// complex forms test nothing on the constant: (1, 0) and (0, 0) multiply like any other.
template <class T>
QRXS_ALWAYS_INLINE Status vc(const T* src, T val, T* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if constexpr (std::is_same_v<T, float>) {
        if (val == 1.0f) return qrxsCopy_32f(src, dst, len);
        if (val == 0.0f) return qrxsZero_32f(dst, len);
    } else if constexpr (std::is_same_v<T, double>) {
        if (val == 1.0) return qrxsCopy_64f(src, dst, len);
        if (val == 0.0) return qrxsZero_64f(dst, len);
    }
    if constexpr (std::is_floating_point_v<T>) real_vc(src, val, dst, len);
    else complex_vc(src, val, dst, len);
    return Success;
}

template <class T>
QRXS_ALWAYS_INLINE Status vc_I(T val, T* srcDst, int len) {
    if (srcDst == nullptr) return ErrNullPtr;
    if (len < 1) return ErrSize;
    if constexpr (std::is_same_v<T, float>) {
        if (val == 1.0f) return Success;
        if (val == 0.0f) return qrxsZero_32f(srcDst, len);
    } else if constexpr (std::is_same_v<T, double>) {
        if (val == 1.0) return Success;
        if (val == 0.0) return qrxsZero_64f(srcDst, len);
    }
    if constexpr (std::is_floating_point_v<T>) real_vc(static_cast<const T*>(srcDst), val, srcDst, len);
    else complex_vc(static_cast<const T*>(srcDst), val, srcDst, len);
    return Success;
}

// ---- real by complex --------------------------------------------------------------------------

// (r*a, r*b) for four complex elements (one per 64-bit lane), the reals duplicated pairwise.
struct RealByComplex {
    QRXS_ALWAYS_INLINE __m256i operator()(__m128 r, __m256i z) const {
        const __m256i pairs = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
        const __m256 rr = _mm256_permutevar8x32_ps(_mm256_castps128_ps256(r), pairs);
        return _mm256_castps_si256(mul(rr, _mm256_castsi256_ps(z)));
    }
};

QRXS_ALWAYS_INLINE const uint64_t* lanes(const qrxs32fc* p) { return reinterpret_cast<const uint64_t*>(p); }
QRXS_ALWAYS_INLINE uint64_t* lanes(qrxs32fc* p) { return reinterpret_cast<uint64_t*>(p); }

}  // namespace

Status qrxsMul_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, int len) { return vv(src1, src2, dst, len); }
Status qrxsMul_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, int len) { return vv(src1, src2, dst, len); }
Status qrxsMul_32fc(const qrxs32fc* src1, const qrxs32fc* src2, qrxs32fc* dst, int len) { return vv(src1, src2, dst, len); }
Status qrxsMul_64fc(const qrxs64fc* src1, const qrxs64fc* src2, qrxs64fc* dst, int len) { return vv(src1, src2, dst, len); }
Status qrxsMul_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len) { return vv_I(src, srcDst, len); }
Status qrxsMul_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len) { return vv_I(src, srcDst, len); }
Status qrxsMul_32fc_I(const qrxs32fc* src, qrxs32fc* srcDst, int len) { return vv_I(src, srcDst, len); }
Status qrxsMul_64fc_I(const qrxs64fc* src, qrxs64fc* srcDst, int len) { return vv_I(src, srcDst, len); }

Status qrxsMulC_32f(const qrxs32f* src, qrxs32f val, qrxs32f* dst, int len) { return vc(src, val, dst, len); }
Status qrxsMulC_64f(const qrxs64f* src, qrxs64f val, qrxs64f* dst, int len) { return vc(src, val, dst, len); }
Status qrxsMulC_32fc(const qrxs32fc* src, qrxs32fc val, qrxs32fc* dst, int len) { return vc(src, val, dst, len); }
Status qrxsMulC_64fc(const qrxs64fc* src, qrxs64fc val, qrxs64fc* dst, int len) { return vc(src, val, dst, len); }
Status qrxsMulC_32f_I(qrxs32f val, qrxs32f* srcDst, int len) { return vc_I(val, srcDst, len); }
Status qrxsMulC_64f_I(qrxs64f val, qrxs64f* srcDst, int len) { return vc_I(val, srcDst, len); }
Status qrxsMulC_32fc_I(qrxs32fc val, qrxs32fc* srcDst, int len) { return vc_I(val, srcDst, len); }
Status qrxsMulC_64fc_I(qrxs64fc val, qrxs64fc* srcDst, int len) { return vc_I(val, srcDst, len); }

void ownsMul_32f32fc(const float* src1, const qrxs32fc* src2, qrxs32fc* dst, std::ptrdiff_t len) {
    simd::elementwise(RealByComplex{}, size_t(len), simd::out(lanes(dst)), simd::in(src1), simd::in(lanes(src2)));
}

void ownsMul_32f32fc_I(const float* src, qrxs32fc* srcDst, std::ptrdiff_t len) {
    ownsMul_32f32fc(src, srcDst, srcDst, len);
}

Status qrxsMul_32f32fc(const qrxs32f* src1, const qrxs32fc* src2, qrxs32fc* dst, int len) {
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMul_32f32fc(src1, src2, dst, len);
    return Success;
}

Status qrxsMul_32f32fc_I(const qrxs32f* src, qrxs32fc* srcDst, int len) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    ownsMul_32f32fc_I(src, srcDst, len);
    return Success;
}

}  // namespace qrxs
