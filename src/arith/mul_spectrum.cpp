// Products of real spectra in the Pack and Perm layouts: the real bins multiplied as reals,
// the (real, imaginary) pairs as complex numbers.
//
// Pack: element 0 real, element len-1 real when len is even, pairs from element 1 on.
// Perm: element 0 real, element 1 real when len is even, the pairs after them.
#include "arith/mul_float.h"
#include "simd/elementwise.h"

namespace qrxs {
namespace {

using ordered::addsub;
using ordered::fmaddsub;
using ordered::fmsubadd;
using ordered::mul;

// How a pair (a, b) of x and a pair (c, d) of y combine.
enum class Pairs {
    Pack,      // (fma(a, c, -round(b*d)), fma(a, d, round(b*c)))
    PackI,     // (fma(a, c, -round(b*d)), fma(b, c, round(a*d)))
    PackConj,  // (fma(a, c, round(b*d)), fma(a, d, -round(b*c)))
    Perm,      // (round(round(a*c) - round(b*d)), round(round(b*c) + round(a*d)))
};

// The in-pair shuffles of the pairs in one 256-bit vector: (a, a), (b, b) and (b, a).
QRXS_ALWAYS_INLINE __m256 first(__m256 v) { return _mm256_moveldup_ps(v); }
QRXS_ALWAYS_INLINE __m256 second(__m256 v) { return _mm256_movehdup_ps(v); }
QRXS_ALWAYS_INLINE __m256 swap(__m256 v) { return _mm256_permute_ps(v, 0xb1); }
QRXS_ALWAYS_INLINE __m256d first(__m256d v) { return _mm256_movedup_pd(v); }
QRXS_ALWAYS_INLINE __m256d second(__m256d v) { return _mm256_permute_pd(v, 0xf); }
QRXS_ALWAYS_INLINE __m256d swap(__m256d v) { return _mm256_permute_pd(v, 0x5); }

template <Pairs M>
struct PairProduct {
    template <class V>
    QRXS_ALWAYS_INLINE V operator()(V x, V y) const {
        if constexpr (M == Pairs::Pack) return fmaddsub(first(x), y, mul(second(x), swap(y)));
        else if constexpr (M == Pairs::PackI) return fmaddsub(x, first(y), mul(swap(x), second(y)));
        else if constexpr (M == Pairs::PackConj) return fmsubadd(first(x), y, mul(second(x), swap(y)));
        else return addsub(mul(x, first(y)), mul(swap(x), second(y)));
    }
};

// count pairs from x, y to dst; dst may equal x or y (each block is read before it is written).
template <Pairs M, class T>
void pair_loop(const T* x, const T* y, T* dst, std::ptrdiff_t count) {
    simd::elementwise<simd::Policy{.stream_from = 0, .group = 2}>(PairProduct<M>{}, 2 * size_t(count), simd::out(dst), simd::in(x),
                                                simd::in(y));
}

// x holds (a, b) and is the first factor of the real elements, y holds (c, d).
template <Pairs M, class T>
void spectrum(const T* x, const T* y, T* dst, std::ptrdiff_t len) {
    const bool even = (len & 1) == 0;
    const bool pack = M != Pairs::Perm;
    dst[0] = mul(x[0], y[0]);
    if (even) {
        const std::ptrdiff_t k = pack ? len - 1 : 1;
        dst[k] = mul(x[k], y[k]);
    }
    const std::ptrdiff_t count = (len - 1) / 2;
    if (count < 1) return;
    const std::ptrdiff_t first = (pack || !even) ? 1 : 2;
    if constexpr (M == Pairs::Perm) {
        if constexpr (sizeof(T) == 4) {
            if (dst == x) ownsMulPermPairs_32f_I(y + first, dst + first, count);
            else ownsMulPermPairs_32f(x + first, y + first, dst + first, count);
        } else {
            if (dst == x) ownsMulPermPairs_64f_I(y + first, dst + first, count);
            else ownsMulPermPairs_64f(x + first, y + first, dst + first, count);
        }
    } else {
        pair_loop<M>(x + first, y + first, dst + first, count);
    }
}

template <Pairs M, class T>
Status in_place(const T* src, T* srcDst, int len) {
    if (any_null(src, srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    // The conjugate form multiplies src by conj(srcDst): src's elements are the first factors.
    if constexpr (M == Pairs::PackConj) {
        const bool even = (len & 1) == 0;
        srcDst[0] = mul(src[0], srcDst[0]);
        if (even) srcDst[len - 1] = mul(src[len - 1], srcDst[len - 1]);
        if (len >= 3) pair_loop<M>(srcDst + 1, src + 1, srcDst + 1, (len - 1) / 2);
    } else {
        spectrum<M>(srcDst, src, srcDst, len);
    }
    return Success;
}

// An out-of-place call onto one of its sources is the in-place call with the other source.
template <Pairs M, Pairs MI, class T>
Status out_of_place(const T* src1, const T* src2, T* dst, int len) {
    if (src2 == dst) return in_place<MI>(src1, dst, len);
    if (src1 == dst) return in_place<MI>(src2, dst, len);
    if (any_null(src1, src2, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    spectrum<M>(src1, src2, dst, len);
    return Success;
}

}  // namespace

void ownsMulPermPairs_32f(const float* src1, const float* src2, float* dst, std::ptrdiff_t count) {
    pair_loop<Pairs::Perm>(src1, src2, dst, count);
}
void ownsMulPermPairs_32f_I(const float* src, float* srcDst, std::ptrdiff_t count) {
    pair_loop<Pairs::Perm>(static_cast<const float*>(srcDst), src, srcDst, count);
}
void ownsMulPermPairs_64f(const double* src1, const double* src2, double* dst, std::ptrdiff_t count) {
    pair_loop<Pairs::Perm>(src1, src2, dst, count);
}
void ownsMulPermPairs_64f_I(const double* src, double* srcDst, std::ptrdiff_t count) {
    pair_loop<Pairs::Perm>(static_cast<const double*>(srcDst), src, srcDst, count);
}

Status qrxsMulPack_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, int len) {
    return out_of_place<Pairs::Pack, Pairs::PackI>(src1, src2, dst, len);
}
Status qrxsMulPack_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len) {
    return in_place<Pairs::PackI>(src, srcDst, len);
}
Status qrxsMulPack_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, int len) {
    return out_of_place<Pairs::Pack, Pairs::PackI>(src1, src2, dst, len);
}
Status qrxsMulPack_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len) {
    return in_place<Pairs::PackI>(src, srcDst, len);
}
Status qrxsMulPackConj_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len) {
    return in_place<Pairs::PackConj>(src, srcDst, len);
}
Status qrxsMulPackConj_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len) {
    return in_place<Pairs::PackConj>(src, srcDst, len);
}
Status qrxsMulPerm_32f(const qrxs32f* src1, const qrxs32f* src2, qrxs32f* dst, int len) {
    return out_of_place<Pairs::Perm, Pairs::Perm>(src1, src2, dst, len);
}
Status qrxsMulPerm_32f_I(const qrxs32f* src, qrxs32f* srcDst, int len) {
    return in_place<Pairs::Perm>(src, srcDst, len);
}
Status qrxsMulPerm_64f(const qrxs64f* src1, const qrxs64f* src2, qrxs64f* dst, int len) {
    return out_of_place<Pairs::Perm, Pairs::Perm>(src1, src2, dst, len);
}
Status qrxsMulPerm_64f_I(const qrxs64f* src, qrxs64f* srcDst, int len) {
    return in_place<Pairs::Perm>(src, srcDst, len);
}

}  // namespace qrxs
