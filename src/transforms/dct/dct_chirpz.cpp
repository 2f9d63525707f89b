// Chirp-z DCT for lengths that are not powers of two and too long for direct sums. The real
// input becomes a complex sequence z of L points (even N: the reordered samples two to a value,
// L = N/2; odd N: the samples followed by N zeros, L = N), whose DFT Bluestein's method computes
// with two complex FFTs of a power-of-two length M >= 2L - 1:
//   Z = A . IFFT(FFT(z . A) . F),  A(n) = e^(-i pi n^2/L),  F = FFT(conj A, circularly) / M.
// A split step turns Z into the half spectrum of the real sequence of 2L values, and a rotation
// by D gives the DCT; the orthonormal scales sit in D and the 1/M in F.
#include <cmath>

#include "elementary/scalar_math.h"
#include "transforms/dct/dct.h"
#include "transforms/dct/dct_vec.h"

namespace qrxs {

template <class T>
Status dct_chirp_setup(DCTSpecHeader<T>* h, bool fwd, qrxs8u* region, qrxs8u* pSpecBuffer) {
    using Ops = DCTOps<T>;
    using C = typename Ops::C;
    const int64_t N = h->len, L = dct_chirp_L(N), M = dct_chirp_M(N);
    const int k = dct_log2(M);
    h->M = int32_t(M);
    int S = 0, SB = 0, B = 0;
    Status st = Ops::getC(k, &S, &SB, &B);
    if (st != Success) return st;
    auto* base = reinterpret_cast<qrxs8u*>(h);
    C* A = reinterpret_cast<C*>(region);
    C* F = A + L;
    C* Sp = F + M;
    C* D = Sp + L;
    h->chirpOff = uint32_t(reinterpret_cast<qrxs8u*>(A) - base);
    h->filterOff = uint32_t(reinterpret_cast<qrxs8u*>(F) - base);
    h->splitOff = uint32_t(reinterpret_cast<qrxs8u*>(Sp) - base);
    h->rotOff = uint32_t(reinterpret_cast<qrxs8u*>(D) - base);
    h->workSize = int(B + 2 * int64_t(sizeof(T)) * M);

    // W(j) = e^(-i pi j/L), j = 0..2L-1, in F's memory: one octant (even L) or quadrant of
    // computed values, the rest by symmetry.
    C* W = F;
    const double w = 6.283185307179586 / double(2 * L);
    auto put = [&](int64_t j) { W[j] = C{T(ownsScalarCos_64f(double(j) * w)), T(-ownsScalarSin_64f(double(j) * w))}; };
    if (L & 1) {
        for (int64_t j = 0; j <= L / 2; ++j) put(j);
    } else {
        for (int64_t j = 0; j <= L / 4; ++j) put(j);
        for (int64_t j = L / 4 + 1; j <= L / 2; ++j) W[j] = C{T(-W[L / 2 - j].im), T(-W[L / 2 - j].re)};
    }
    for (int64_t j = L / 2 + 1; j <= L; ++j) W[j] = C{T(-W[L - j].re), W[L - j].im};
    for (int64_t m = 1; m < L; ++m) W[L + m] = C{W[L - m].re, T(-W[L - m].im)};
    // A(n) = W(n^2 mod 2L); n^2 advances by 2n + 1.
    for (int64_t n = 0, idx = 0; n < L; ++n) {
        A[n] = W[idx];
        idx += 2 * n + 1;
        if (idx >= 2 * L) idx -= 2 * L;
    }
    Ops::conj(A, F, int(L));
    Ops::zeroC(F + L, int(M - L));
    for (int64_t n = 1; n < L; ++n) F[M - n] = F[n];

    qrxsFFTSpec* inner = nullptr;
    st = Ops::initC(&inner, k, region + 2 * sizeof(T) * (3 * L + M), pSpecBuffer);
    if (st != Success) return st;
    h->fftOff = uint32_t(reinterpret_cast<qrxs8u*>(inner) - base);
    st = Ops::fwdC(F, F, inner, pSpecBuffer);
    if (st != Success) return st;
    Ops::mulC_I(T(1) / T(M), reinterpret_cast<T*>(F), int(2 * M));

    for (int64_t j = 0; j < L; ++j) {
        const double c = ownsScalarCos_64f(double(j) * w), s = ownsScalarSin_64f(double(j) * w);
        Sp[j] = fwd ? C{T(0.5 * c), T(std::fma(-0.5, s, 0.5))} : C{T(c), T(-s)};
    }
    const double r = ownsScalarSqrt_64f(double(N));
    const double g = fwd ? ownsScalarSqrt_64f(2.0) / r : ownsScalarSqrt_64f(2.0) * 0.5 / r;
    const double theta = 3.141592653589793 / double(2 * N);
    D[0] = C{T(1.0 / r), T(0)};
    for (int64_t j = 1; j < L; ++j) {
        const double a = double(j) * theta;
        D[j] = C{T(ownsScalarCos_64f(a) * g), T(ownsScalarSin_64f(a) * g)};
    }
    return Success;
}

namespace {

using dctv::Vec;

// The middle of the chirp-z DFT: on entry w holds z . A over L points and zeros to M; on exit
// IFFT(FFT(w) . F), which the caller's next pass multiplies by A to give Z.
template <class T>
Status chirp_convolve(const DCTSpecHeader<T>* h, typename DCTOps<T>::C* w) {
    using Ops = DCTOps<T>;
    using C = typename Ops::C;
    const int M = h->M;
    const auto* inner = h->template at<qrxsFFTSpec>(h->fftOff);
    auto* buf = reinterpret_cast<qrxs8u*>(w + M);
    Status st = Ops::fwdC(w, w, inner, buf);
    if (st != Success) return st;
    Ops::mul_I(h->template at<C>(h->filterOff), w, M);
    return Ops::invC(w, w, inner, buf);
}

// Value e of the reordered even-length input: the even samples in order, then the odd ones
// reversed.
template <class T>
inline T reordered(const T* x, int64_t N, int64_t e) {
    return e < N / 2 ? x[2 * e] : x[2 * N - 1 - 2 * e];
}

// Forward load of an even length: w = z . A, z the reordered input two to a complex value,
// then zeros to M. One pass; the products are those of the complex product function.
template <class T>
void fwd_load_even(const T* x, T* w, const T* A, int64_t N, int64_t M) {
    using VT = Vec<T>;
    constexpr int K = VT::K;
    const int64_t h = N / 2;
    int64_t e = 0;
    for (; e + K <= h; e += K) {
        typename VT::V ev, od;
        VT::split(x + 2 * e, ev, od);
        VT::store(w + e, VT::cmul(ev, VT::load(A + e)));
    }
    for (; e < h + K && e < N; e += 2) {
        if (e >= h && e + K <= N) break;
        T re, im;
        dctv::cmul(reordered(x, N, e), reordered(x, N, e + 1), A[e], A[e + 1], re, im);
        w[e] = re;
        w[e + 1] = im;
    }
    for (; e + K <= N; e += K) {
        typename VT::V ev, od;
        VT::split(x + 2 * N - 2 * e - 2 * K, ev, od);
        VT::store(w + e, VT::cmul(VT::rev(od), VT::load(A + e)));
    }
    for (; e < N; e += 2) {
        T re, im;
        dctv::cmul(reordered(x, N, e), reordered(x, N, e + 1), A[e], A[e + 1], re, im);
        w[e] = re;
        w[e + 1] = im;
    }
    DCTOps<T>::zero(w + N, int(2 * M - N));
}

// Forward after the convolution: the product by A, the split into the half spectrum of the
// real sequence of 2L values and the rotation by D into dst, in one pass over the pairs of
// bins (j, L - j). Even N writes dst[j], dst[N - j], dst[L - j], dst[L + j]; odd N (L = N)
// writes dst[j] and dst[L - j].
template <class T, bool evenN>
void fwd_finish(const T* w, const T* A, const T* S, const T* D, T* dst, int64_t N, int64_t L) {
    using VT = Vec<T>;
    using V = typename VT::V;
    constexpr int K = VT::K;
    {
        T p, q;
        dctv::cmul(w[0], w[1], A[0], A[1], p, q);
        const T re = p + q, im = p - q;
        if constexpr (evenN) {
            dst[0] = D[0] * re;
            dst[L] = D[0] * im;
        } else {
            dst[0] = D[0] * re + D[1] * im;
        }
    }
    // Blocks of K bins from j and their mirrors from L - j down, in pair order.
    int64_t j = 1;
    for (; 2 * (j + K - 1) < L; j += K) {
        const int64_t b = L - j - K + 1;  // the mirrored block, reversed below
        V wr, wi, ar, ai, are, aim, bre, bim;
        VT::split_pairs(w + 2 * j, wr, wi);
        VT::split_pairs(A + 2 * j, ar, ai);
        VT::cmul(wr, wi, ar, ai, are, aim);
        VT::split_pairs(w + 2 * b, wr, wi);
        VT::split_pairs(A + 2 * b, ar, ai);
        VT::cmul(VT::rev(wr), VT::rev(wi), VT::rev(ar), VT::rev(ai), bre, bim);
        V c, s;
        VT::split_pairs(S + 2 * j, c, s);
        const V sm = VT::add(aim, bim), df = VT::sub(are, bre);
        const V t = VT::add(VT::mul(sm, c), VT::mul(df, s));
        const V u = VT::sub(VT::mul(sm, s), VT::mul(df, c));
        const V jr = VT::add(t, bre), ji = VT::sub(u, bim);
        const V mr = VT::sub(are, t), mi = VT::sub(u, aim);
        V dr, di, er, ei;
        VT::split_pairs(D + 2 * j, dr, di);
        VT::split_pairs(D + 2 * b, er, ei);
        er = VT::rev(er);
        ei = VT::rev(ei);
        VT::store(dst + j, VT::pair_order(VT::add(VT::mul(dr, jr), VT::mul(di, ji))));
        VT::store(dst + b, VT::rev_pair_order(VT::add(VT::mul(er, mr), VT::mul(ei, mi))));
        if constexpr (evenN) {
            VT::store(dst + N - j - K + 1, VT::rev_pair_order(VT::sub(VT::mul(di, jr), VT::mul(dr, ji))));
            VT::store(dst + L + j, VT::pair_order(VT::sub(VT::mul(ei, mr), VT::mul(er, mi))));
        }
    }
    for (; 2 * j < L; ++j) {
        const int64_t m = L - j;
        T ar, ai, br, bi;
        dctv::cmul(w[2 * j], w[2 * j + 1], A[2 * j], A[2 * j + 1], ar, ai);
        dctv::cmul(w[2 * m], w[2 * m + 1], A[2 * m], A[2 * m + 1], br, bi);
        const T c = S[2 * j], s = S[2 * j + 1];
        const T sm = ai + bi, df = ar - br;
        const T t = sm * c + df * s;
        const T u = sm * s - df * c;
        const T jr = t + br, ji = u - bi, mr = ar - t, mi = u - ai;
        dst[j] = D[2 * j] * jr + D[2 * j + 1] * ji;
        dst[m] = D[2 * m] * mr + D[2 * m + 1] * mi;
        if constexpr (evenN) {
            dst[N - j] = D[2 * j + 1] * jr - D[2 * j] * ji;
            dst[N - m] = D[2 * m + 1] * mr - D[2 * m] * mi;
        }
    }
    if (evenN && !(L & 1)) {
        const int64_t m = L / 2;
        T re, im;
        dctv::cmul(w[2 * m], w[2 * m + 1], A[2 * m], A[2 * m + 1], re, im);
        im = -im;
        dst[m] = D[2 * m] * re + D[2 * m + 1] * im;
        dst[N - m] = D[2 * m + 1] * re - D[2 * m] * im;
    }
}

// Inverse before the convolution: the rotation of X by D, the inverse split and the product by
// A in one pass over the pairs (j, L - j), then zeros from 2L to 2M.
template <class T, bool evenN>
void inv_start(const T* X, T* w, const T* A, const T* S, const T* D, int64_t N, int64_t L, int64_t M) {
    using VT = Vec<T>;
    using V = typename VT::V;
    constexpr int K = VT::K;
    {
        T p, q;
        if constexpr (evenN) {
            p = X[0] * D[0];
            q = X[N / 2] * D[0];
        } else {
            p = X[0] * D[0];
            q = X[0] * D[1];
        }
        dctv::cmul(p + q, p - q, A[0], A[1], w[0], w[1]);
    }
    // Blocks of K bins from j and their mirrors from L - j down, in pair order.
    int64_t j = 1;
    for (; 2 * (j + K - 1) < L; j += K) {
        const int64_t b = L - j - K + 1;
        V dr, di, er, ei;
        VT::split_pairs(D + 2 * j, dr, di);
        VT::split_pairs(D + 2 * b, er, ei);
        er = VT::rev(er);
        ei = VT::rev(ei);
        V are, aim, bre, bim;
        const V xj = VT::pair_order(VT::load(X + j)), xm = VT::rev_pair_order(VT::load(X + b));
        if constexpr (evenN) {
            const V yj = VT::rev_pair_order(VT::load(X + N - j - K + 1)), ym = VT::pair_order(VT::load(X + L + j));
            are = VT::add(VT::mul(dr, xj), VT::mul(di, yj));
            aim = VT::sub(VT::mul(di, xj), VT::mul(dr, yj));
            bre = VT::add(VT::mul(er, xm), VT::mul(ei, ym));
            bim = VT::sub(VT::mul(ei, xm), VT::mul(er, ym));
        } else {
            are = VT::mul(xj, dr);
            aim = VT::mul(xj, di);
            bre = VT::mul(xm, er);
            bim = VT::mul(xm, ei);
        }
        V c, s;
        VT::split_pairs(S + 2 * j, c, s);
        const V df = VT::sub(are, bre), sm = VT::add(aim, bim);
        const V t = VT::sub(VT::mul(df, s), VT::mul(sm, c));
        const V u = VT::add(VT::mul(df, c), VT::mul(sm, s));
        const V pr = VT::add(are, bre), pd = VT::sub(aim, bim);
        V ar, ai, r, i;
        VT::split_pairs(A + 2 * j, ar, ai);
        VT::cmul(VT::sub(pr, t), VT::sub(u, pd), ar, ai, r, i);
        VT::merge_pairs(w + 2 * j, r, i);
        VT::split_pairs(A + 2 * b, ar, ai);
        VT::cmul(VT::add(pr, t), VT::add(pd, u), VT::rev(ar), VT::rev(ai), r, i);
        VT::merge_pairs(w + 2 * b, VT::rev(r), VT::rev(i));
    }
    for (; 2 * j < L; ++j) {
        const int64_t m = L - j;
        T ar, ai, br, bi;
        if constexpr (evenN) {
            const T a = X[j], b = X[N - j], c = X[m], d = X[N - m];
            ar = D[2 * j] * a + D[2 * j + 1] * b;
            ai = D[2 * j + 1] * a - D[2 * j] * b;
            br = D[2 * m] * c + D[2 * m + 1] * d;
            bi = D[2 * m + 1] * c - D[2 * m] * d;
        } else {
            ar = X[j] * D[2 * j];
            ai = X[j] * D[2 * j + 1];
            br = X[m] * D[2 * m];
            bi = X[m] * D[2 * m + 1];
        }
        const T c = S[2 * j], s = S[2 * j + 1];
        const T t = (ar - br) * s - (ai + bi) * c;
        const T u = (ar - br) * c + (ai + bi) * s;
        dctv::cmul(ar + br + t, (ai - bi) + u, A[2 * m], A[2 * m + 1], w[2 * m], w[2 * m + 1]);
        dctv::cmul(ar + br - t, u - (ai - bi), A[2 * j], A[2 * j + 1], w[2 * j], w[2 * j + 1]);
    }
    if (evenN && !(L & 1)) {
        const int64_t m = L / 2;
        const T a = X[m], b = X[N - m];
        const T re = D[2 * m] * a + D[2 * m + 1] * b;
        const T im = D[2 * m + 1] * a - D[2 * m] * b;
        dctv::cmul(2 * re, -2 * im, A[2 * m], A[2 * m + 1], w[2 * m], w[2 * m + 1]);
    }
    DCTOps<T>::zero(w + 2 * L, int(2 * M - 2 * L));
}

// Inverse after the convolution: the product by A and the output order in one pass. Odd N
// takes the first N values; even N puts value m at 2m and value N - 1 - m at 2m + 1.
template <class T>
void inv_finish(const T* w, const T* A, T* dst, int64_t N) {
    using VT = Vec<T>;
    constexpr int K = VT::K;
    auto value = [&](int64_t e) {
        const int64_t j = e & ~int64_t(1);
        T re, im;
        dctv::cmul(w[j], w[j + 1], A[j], A[j + 1], re, im);
        return (e & 1) ? im : re;
    };
    int64_t m = 0;
    if (N & 1) {
        for (; m + K <= N; m += K) VT::store(dst + m, VT::cmul(VT::load(w + m), VT::load(A + m)));
        for (; m < N; ++m) dst[m] = value(m);
        return;
    }
    for (; m + K <= N / 2; m += K) {
        const int64_t b = N - m - K;
        const auto lo = VT::cmul(VT::load(w + m), VT::load(A + m));
        const auto hi = VT::cmul(VT::load(w + b), VT::load(A + b));
        VT::merge(dst + 2 * m, lo, VT::rev(hi));
    }
    for (; m < N / 2; ++m) {
        dst[2 * m] = value(m);
        dst[2 * m + 1] = value(N - 1 - m);
    }
}

}  // namespace

template <class T>
Status dct_chirp_run(const DCTSpecHeader<T>* h, bool fwd, const T* src, T* dst, T* wr) {
    using Ops = DCTOps<T>;
    using C = typename Ops::C;
    const int64_t N = h->len, L = dct_chirp_L(N), M = h->M;
    const C* A = h->template at<C>(h->chirpOff);
    const T* Ar = reinterpret_cast<const T*>(A);
    const T* S = h->template at<T>(h->splitOff);
    const T* D = h->template at<T>(h->rotOff);
    C* w = reinterpret_cast<C*>(wr);
    if (fwd) {
        if (N & 1) {
            const int64_t hh = (N - 1) / 2;
            Ops::mul(A, reinterpret_cast<const C*>(src), w, int(hh));
            const T x = src[N - 1];
            w[hh] = C{x * A[hh].re, x * A[hh].im};
            Ops::zero(wr + N + 1, int(2 * M - N - 1));
        } else {
            fwd_load_even(src, wr, Ar, N, M);
        }
        const Status st = chirp_convolve(h, w);
        if (st != Success) return st;
        if (N & 1) fwd_finish<T, false>(wr, Ar, S, D, dst, N, L);
        else fwd_finish<T, true>(wr, Ar, S, D, dst, N, L);
    } else {
        if (N & 1) inv_start<T, false>(src, wr, Ar, S, D, N, L, M);
        else inv_start<T, true>(src, wr, Ar, S, D, N, L, M);
        const Status st = chirp_convolve(h, w);
        if (st != Success) return st;
        inv_finish(wr, Ar, dst, N);
    }
    return Success;
}

template Status dct_chirp_setup<float>(DCTSpecHeader<float>*, bool, qrxs8u*, qrxs8u*);
template Status dct_chirp_setup<double>(DCTSpecHeader<double>*, bool, qrxs8u*, qrxs8u*);
template Status dct_chirp_run<float>(const DCTSpecHeader<float>*, bool, const float*, float*, float*);
template Status dct_chirp_run<double>(const DCTSpecHeader<double>*, bool, const double*, double*, double*);

}  // namespace qrxs
