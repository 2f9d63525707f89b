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

// w <- DFT of length L of the sequence z whose chirped values w holds on entry.
template <class T>
Status chirp_dft(const DCTSpecHeader<T>* h, typename DCTOps<T>::C* w) {
    using Ops = DCTOps<T>;
    using C = typename Ops::C;
    const int M = h->M, L = int(dct_chirp_L(h->len));
    const auto* inner = h->template at<qrxsFFTSpec>(h->fftOff);
    auto* buf = reinterpret_cast<qrxs8u*>(w + M);
    Status st = Ops::fwdC(w, w, inner, buf);
    if (st != Success) return st;
    Ops::mul_I(h->template at<C>(h->filterOff), w, M);
    st = Ops::invC(w, w, inner, buf);
    if (st != Success) return st;
    Ops::mul_I(h->template at<C>(h->chirpOff), w, L);
    return Success;
}

}  // namespace

template <class T>
Status dct_chirp_run(const DCTSpecHeader<T>* h, bool fwd, const T* src, T* dst, T* wr) {
    using Ops = DCTOps<T>;
    using C = typename Ops::C;
    const int64_t N = h->len, L = dct_chirp_L(N), M = h->M;
    const C* A = h->template at<C>(h->chirpOff);
    const C* Sp = h->template at<C>(h->splitOff);
    const C* D = h->template at<C>(h->rotOff);
    C* w = reinterpret_cast<C*>(wr);
    if (fwd) {
        if (N & 1) {
            const int64_t hh = (N - 1) / 2;
            Ops::mul(A, reinterpret_cast<const C*>(src), w, int(hh));
            const T x = src[N - 1];
            w[hh] = C{x * A[hh].re, x * A[hh].im};
            Ops::zero(wr + N + 1, int(2 * M - N - 1));
        } else {
            for (int64_t m = 0; m < N / 2; ++m) {
                wr[m] = src[2 * m];
                wr[N - 1 - m] = src[2 * m + 1];
            }
            Ops::mul_I(A, w, int(L));
            Ops::zero(wr + N, int(2 * M - N));
        }
        const Status st = chirp_dft(h, w);
        if (st != Success) return st;
        // Split into bins 0..L-1 of the real DFT of length 2L (bin L in w(0).im).
        const T p = w[0].re, q = w[0].im;
        w[0] = C{p + q, p - q};
        for (int64_t j = 1; 2 * j < L; ++j) {
            const C a = w[j], b = w[L - j];
            const T c = Sp[j].re, s = Sp[j].im;
            const T sm = a.im + b.im, df = a.re - b.re;
            const T t = sm * c + df * s;
            const T u = sm * s - df * c;
            w[j] = C{t + b.re, u - b.im};
            w[L - j] = C{a.re - t, u - a.im};
        }
        if (!(L & 1)) w[L / 2].im = -w[L / 2].im;
        if (!(N & 1)) {
            dst[0] = D[0].re * w[0].re;
            dst[N / 2] = D[0].re * w[0].im;
            for (int64_t j = 1; j < L; ++j) {
                dst[j] = D[j].re * w[j].re + D[j].im * w[j].im;
                dst[N - j] = D[j].im * w[j].re - D[j].re * w[j].im;
            }
        } else {
            for (int64_t j = 0; j < N; ++j) dst[j] = D[j].re * w[j].re + D[j].im * w[j].im;
        }
    } else {
        if (N & 1) {
            for (int64_t n = 0; n < N; ++n) w[n] = C{src[n] * D[n].re, src[n] * D[n].im};
        } else {
            w[0] = C{src[0] * D[0].re, src[N / 2] * D[0].re};
            for (int64_t j = 1; j < L; ++j) {
                const T a = src[j], b = src[N - j];
                w[j] = C{D[j].re * a + D[j].im * b, D[j].im * a - D[j].re * b};
            }
        }
        const T p = w[0].re, q = w[0].im;
        w[0] = C{p + q, p - q};
        for (int64_t j = 1; 2 * j < L; ++j) {
            const C a = w[j], b = w[L - j];
            const T c = Sp[j].re, s = Sp[j].im;
            const T t = (a.re - b.re) * s - (a.im + b.im) * c;
            const T u = (a.re - b.re) * c + (a.im + b.im) * s;
            w[L - j] = C{a.re + b.re + t, (a.im - b.im) + u};
            w[j] = C{a.re + b.re - t, u - (a.im - b.im)};
        }
        if (!(L & 1)) w[L / 2] = C{2 * w[L / 2].re, -2 * w[L / 2].im};
        Ops::mul_I(A, w, int(L));
        Ops::zero(wr + 2 * L, int(2 * M - 2 * L));
        const Status st = chirp_dft(h, w);
        if (st != Success) return st;
        if (N & 1) {
            Ops::copy(wr, dst, int(N));
        } else {
            for (int64_t m = 0; m < N / 2; ++m) {
                dst[2 * m] = wr[m];
                dst[2 * m + 1] = wr[N - 1 - m];
            }
        }
    }
    return Success;
}

template Status dct_chirp_setup<float>(DCTSpecHeader<float>*, bool, qrxs8u*, qrxs8u*);
template Status dct_chirp_setup<double>(DCTSpecHeader<double>*, bool, qrxs8u*, qrxs8u*);
template Status dct_chirp_run<float>(const DCTSpecHeader<float>*, bool, const float*, float*, float*);
template Status dct_chirp_run<double>(const DCTSpecHeader<double>*, bool, const double*, double*, double*);

}  // namespace qrxs
