// Products of real spectra in the Pack and Perm layouts: the real bins multiplied as reals,
// the (real, imaginary) pairs as complex numbers.
//
// Pack: element 0 real, element len-1 real when len is even, pairs from element 1 on.
// Perm: element 0 real, element 1 real when len is even, the pairs after them.
#include "arith/mul_float.h"

namespace qrxs {
namespace {

using ordered::addsub;
using ordered::fmadd;
using ordered::fmaddsub;
using ordered::fmsub;
using ordered::fmsubadd;
using ordered::mul;
using ordered::sub;
using ordered::add;

// How a pair (a, b) of x and a pair (c, d) of y combine.
enum class Pairs {
    Pack,      // (fma(a, c, -round(b*d)), fma(a, d, round(b*c)))
    PackI,     // (fma(a, c, -round(b*d)), fma(b, c, round(a*d)))
    PackConj,  // (fma(a, c, round(b*d)), fma(a, d, -round(b*c)))
    Perm,      // (round(round(a*c) - round(b*d)), round(round(b*c) + round(a*d)))
};

// Pairs held in one 256-bit vector, with the in-pair shuffles: (a, a), (b, b) and (b, a).
template <class T>
struct PairVec;

template <>
struct PairVec<float> {
    using V = __m256;
    static constexpr std::ptrdiff_t pairs = 4;
    static V load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, V v) { _mm256_storeu_ps(p, v); }
    static V first(V v) { return _mm256_moveldup_ps(v); }
    static V second(V v) { return _mm256_movehdup_ps(v); }
    static V swap(V v) { return _mm256_permute_ps(v, 0xb1); }
};

template <>
struct PairVec<double> {
    using V = __m256d;
    static constexpr std::ptrdiff_t pairs = 2;
    static V load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V first(V v) { return _mm256_movedup_pd(v); }
    static V second(V v) { return _mm256_permute_pd(v, 0xf); }
    static V swap(V v) { return _mm256_permute_pd(v, 0x5); }
};

template <Pairs M, class T>
inline typename PairVec<T>::V pair_vec(const T* px, const T* py) {
    using W = PairVec<T>;
    const auto x = W::load(px), y = W::load(py);
    if constexpr (M == Pairs::Pack) {
        return fmaddsub(W::first(x), y, mul(W::second(x), W::swap(y)));
    } else if constexpr (M == Pairs::PackI) {
        return fmaddsub(x, W::first(y), mul(W::swap(x), W::second(y)));
    } else if constexpr (M == Pairs::PackConj) {
        return fmsubadd(W::first(x), y, mul(W::second(x), W::swap(y)));
    } else {
        return addsub(mul(x, W::first(y)), mul(W::swap(x), W::second(y)));
    }
}

template <Pairs M, class T>
inline void pair_one(const T* x, const T* y, T* dst) {
    const T a = x[0], b = x[1], c = y[0], d = y[1];
    T re, im;
    if constexpr (M == Pairs::Pack) {
        re = fmsub(a, c, mul(b, d));
        im = fmadd(a, d, mul(b, c));
    } else if constexpr (M == Pairs::PackI) {
        re = fmsub(a, c, mul(b, d));
        im = fmadd(b, c, mul(a, d));
    } else if constexpr (M == Pairs::PackConj) {
        re = fmadd(a, c, mul(b, d));
        im = fmsub(a, d, mul(b, c));
    } else {
        re = sub(mul(a, c), mul(b, d));
        im = add(mul(b, c), mul(a, d));
    }
    dst[0] = re;
    dst[1] = im;
}

// count pairs from x, y to dst; dst may equal x or y (each vector is read before it is written).
template <Pairs M, class T>
void pair_loop(const T* x, const T* y, T* dst, std::ptrdiff_t count) {
    using W = PairVec<T>;
    constexpr std::ptrdiff_t P = W::pairs;
    std::ptrdiff_t k = 0;
    for (; k + 2 * P <= count; k += 2 * P) {
        auto r0 = pair_vec<M>(x + 2 * k, y + 2 * k);
        auto r1 = pair_vec<M>(x + 2 * k + 2 * P, y + 2 * k + 2 * P);
        W::store(dst + 2 * k, r0);
        W::store(dst + 2 * k + 2 * P, r1);
    }
    for (; k + P <= count; k += P) W::store(dst + 2 * k, pair_vec<M>(x + 2 * k, y + 2 * k));
    for (; k < count; ++k) pair_one<M>(x + 2 * k, y + 2 * k, dst + 2 * k);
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
