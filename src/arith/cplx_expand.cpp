// Expansion of the half spectrum of a real signal (CCS, Pack or Perm layout) into the full
// conjugate-symmetric complex vector of N = len elements: X[N - k] = conj(X[k]).
//
// With h = N/2 and m = (N - 1)/2 pairs strictly between 0 and the Nyquist frequency, the
// stored X1..Xm lie as consecutive complex pairs in every layout (CCS from float 2, Pack from
// float 1, Perm from float 1 for odd N and float 2 for even N), so the mirror half is one call
// of the flip kernel on them. The block copies go through the byte-copy engine with 64-bit
// byte counts, so vectors of any length are served.
#include <bit>
#include <cstring>

#include "arith/cplx.h"
#include "frame/memory.h"

namespace qrxs {

namespace {

template <class F>
struct Cplx;
template <>
struct Cplx<float> {
    using type = qrxs32fc;
    static void flip(const type* s, type* d, int n) { ownsConjFlip_32fc(s, d, n); }
};
template <>
struct Cplx<double> {
    using type = qrxs64fc;
    static void flip(const type* s, type* d, int n) { ownsConjFlip_64fc(s, d, n); }
};

template <class F>
const typename Cplx<F>::type* as_cplx(const F* p) { return reinterpret_cast<const typename Cplx<F>::type*>(p); }
template <class F>
typename Cplx<F>::type* as_cplx(F* p) { return reinterpret_cast<typename Cplx<F>::type*>(p); }

template <class F>
void set_pair(F* d, size_t k, F re, F im) {
    d[2 * k] = re;
    d[2 * k + 1] = im;
}

// Mirror of the m pairs that start at float `from` of s into dst[h + 1 .. N - 1].
template <class F>
void mirror(const F* s, F* d, size_t n) {
    const size_t m = (n - 1) / 2, h = n / 2;
    if (m > 0) Cplx<F>::flip(as_cplx(s), as_cplx(d) + h + 1, int(m));
}

template <class F>
Status ccs(const F* src, typename Cplx<F>::type* dst, int len) {
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const size_t n = size_t(len), h = n / 2;
    ownsCopyEngine_8u(src, dst, (h + 1) * 2 * sizeof(F));
    mirror(src + 2, reinterpret_cast<F*>(dst), n);
    return Success;
}

template <class F>
Status ccs_inplace(typename Cplx<F>::type* srcDst, int len) {
    if (any_null(srcDst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    F* p = reinterpret_cast<F*>(srcDst);
    mirror(p + 2, p, size_t(len));
    return Success;
}

// Pack and Perm out of place: pairs from float `at` (1 or 2), the Nyquist value (even N) from
// float `nyq`.
template <class F>
void expand(const F* src, F* d, size_t n, size_t at, size_t nyq) {
    const size_t m = (n - 1) / 2;
    set_pair(d, 0, src[0], F(0));
    if (m > 0) ownsCopyEngine_8u(src + at, d + 2, 2 * m * sizeof(F));
    if (n % 2 == 0) set_pair(d, n / 2, src[nyq], F(0));
    mirror(src + at, d, n);
}

// Pack in place (and Perm in place for odd N): downward, so no packed value is overwritten
// before it is read.
template <class F>
void pack_inplace(F* p, size_t n) {
    if (n % 2 == 0) set_pair(p, n / 2, p[n - 1], F(0));
    const uint64_t flip = uint64_t(1) << (8 * sizeof(F) - 1);
    for (size_t k = (n - 1) / 2; k >= 1; --k) {
        const F re = p[2 * k - 1], im = p[2 * k];
        F neg;
        if constexpr (sizeof(F) == 4) neg = std::bit_cast<F>(std::bit_cast<uint32_t>(im) ^ uint32_t(flip));
        else neg = std::bit_cast<F>(std::bit_cast<uint64_t>(im) ^ flip);
        set_pair(p, k, re, im);
        set_pair(p, n - k, re, neg);
    }
    p[1] = F(0);
}

template <class F>
Status pack(const F* src, typename Cplx<F>::type* dst, int len) {
    if (src == reinterpret_cast<const F*>(dst)) {
        if (any_null(src)) return ErrNullPtr;
        if (len < 1) return ErrSize;
        pack_inplace(reinterpret_cast<F*>(dst), size_t(len));
        return Success;
    }
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const size_t n = size_t(len);
    expand(src, reinterpret_cast<F*>(dst), n, 1, n - 1);
    return Success;
}

// Perm in place for even N: the pairs already stand where they belong.
template <class F>
void perm_inplace(F* p, size_t n) {
    if (n % 2 == 1) return pack_inplace(p, n);
    set_pair(p, n / 2, p[1], F(0));
    mirror(p + 2, p, n);
    p[1] = F(0);
}

template <class F>
Status perm(const F* src, typename Cplx<F>::type* dst, int len) {
    if (src == reinterpret_cast<const F*>(dst)) {
        if (any_null(src)) return ErrNullPtr;
        if (len < 1) return ErrSize;
        perm_inplace(reinterpret_cast<F*>(dst), size_t(len));
        return Success;
    }
    if (any_null(src, dst)) return ErrNullPtr;
    if (len < 1) return ErrSize;
    const size_t n = size_t(len);
    if (n % 2 == 1) expand(src, reinterpret_cast<F*>(dst), n, 1, 0);
    else expand(src, reinterpret_cast<F*>(dst), n, 2, 1);
    return Success;
}

}  // namespace

Status qrxsConjCcs_32fc(const qrxs32f* src, qrxs32fc* dst, int len) { return ccs(src, dst, len); }
Status qrxsConjCcs_64fc(const qrxs64f* src, qrxs64fc* dst, int len) { return ccs(src, dst, len); }
Status qrxsConjCcs_32fc_I(qrxs32fc* srcDst, int len) { return ccs_inplace<float>(srcDst, len); }
Status qrxsConjCcs_64fc_I(qrxs64fc* srcDst, int len) { return ccs_inplace<double>(srcDst, len); }
Status qrxsConjPack_32fc(const qrxs32f* src, qrxs32fc* dst, int len) { return pack(src, dst, len); }
Status qrxsConjPack_64fc(const qrxs64f* src, qrxs64fc* dst, int len) { return pack(src, dst, len); }
Status qrxsConjPack_32fc_I(qrxs32fc* srcDst, int len) {
    return pack(reinterpret_cast<const float*>(srcDst), srcDst, len);
}
Status qrxsConjPack_64fc_I(qrxs64fc* srcDst, int len) {
    return pack(reinterpret_cast<const double*>(srcDst), srcDst, len);
}
Status qrxsConjPerm_32fc(const qrxs32f* src, qrxs32fc* dst, int len) { return perm(src, dst, len); }
Status qrxsConjPerm_64fc(const qrxs64f* src, qrxs64fc* dst, int len) { return perm(src, dst, len); }
Status qrxsConjPerm_32fc_I(qrxs32fc* srcDst, int len) {
    return perm(reinterpret_cast<const float*>(srcDst), srcDst, len);
}
Status qrxsConjPerm_64fc_I(qrxs64fc* srcDst, int len) {
    return perm(reinterpret_cast<const double*>(srcDst), srcDst, len);
}

}  // namespace qrxs
