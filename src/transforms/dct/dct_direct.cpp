// Direct DCT of short lengths that are not powers of two: the defining sums over a table of
// 4N cosines, Cos[m] = cos(pi m/(2N)); every cosine of the transform is Cos[(2n+1)k mod 4N].
// The forward folds the input into sums and differences of mirrored samples, which halves the
// products: even k need only the sums, odd k only the differences.
#include <cmath>

#include "elementary/scalar_math.h"
#include "transforms/dct/dct.h"

namespace qrxs {

template <class T>
void dct_direct_setup(DCTSpecHeader<T>* h, qrxs8u* region) {
    const int64_t N = h->len;
    h->cosOff = uint32_t(region - reinterpret_cast<qrxs8u*>(h));
    h->workSize = int(sizeof(T) * N);
    T* c = reinterpret_cast<T*>(region);
    const double step = 6.283185307179586 / double(4 * N);
    for (int64_t m = 0; m < 4 * N; ++m) c[m] = T(ownsScalarCos_64f(double(m) * step));
}

namespace {

// Y(k) = sum x(n) Cos[(2n+1)k mod 4N] unscaled; w receives the folded pairs (u(n), d(n)).
template <class T>
void ownsDCTFwdDirect(const T* src, T* dst, int N, const T* Cos, T* w) {
    const int h = N / 2, N4 = 4 * N;
    for (int n = 0; n < h; ++n) {
        const T a = src[n], b = src[N - 1 - n];
        w[2 * n] = a + b;
        w[2 * n + 1] = a - b;
    }
    const T c = (N & 1) ? src[h] : T(0);
    for (int k = 0; k < N; ++k) {
        const int odd = k & 1;
        // The middle sample of an odd length enters even k with cos(pi k/2).
        T acc = (N & 1) && !odd ? ((k & 3) == 0 ? c : -c) : T(0);
        int idx = k;
        const int step = 2 * k;
        for (int n = 0; n < h; ++n) {
            acc = std::fma(w[2 * n + odd], Cos[idx], acc);
            idx += step;
            while (idx >= N4) idx -= N4;
        }
        dst[k] = acc;
    }
}

// x(n) = sum w(k) Cos[(2n+1)k mod 4N] over coefficients already scaled by s(k).
template <class T>
void ownsDCTInvDirect(const T* w, T* dst, int N, const T* Cos) {
    const int N4 = 4 * N;
    for (int n = 0; n < N / 2; ++n) {
        const int step = 2 * n + 1;
        T E = w[0], O = T(0);
        int idx = step;
        for (int k = 1; k < N; ++k) {
            if (k & 1)
                O = std::fma(w[k], Cos[idx], O);
            else
                E = std::fma(w[k], Cos[idx], E);
            idx += step;
            if (idx >= N4) idx -= N4;
        }
        dst[n] = E + O;
        dst[N - 1 - n] = E - O;
    }
    if (N & 1) {
        T p = T(0), q = T(0);
        for (int k = 0; k < N; k += 4) p += w[k];
        for (int k = 2; k < N; k += 4) q += w[k];
        dst[N / 2] = p - q;
    }
}

}  // namespace

template <class T>
void dct_direct_run(const DCTSpecHeader<T>* h, bool fwd, const T* src, T* dst, T* w) {
    const int N = h->len;
    const T* Cos = h->template at<T>(h->cosOff);
    if (fwd) {
        ownsDCTFwdDirect(src, dst, N, Cos, w);
        dst[0] = dst[0] * h->invRoot;
        DCTOps<T>::mulC_I(h->rootRatio, dst + 1, N - 1);
    } else {
        DCTOps<T>::copy(src, w, N);
        w[0] = w[0] * h->invRoot;
        DCTOps<T>::mulC_I(h->rootRatio, w + 1, N - 1);
        ownsDCTInvDirect(w, dst, N, Cos);
    }
}

template void dct_direct_setup<float>(DCTSpecHeader<float>*, qrxs8u*);
template void dct_direct_setup<double>(DCTSpecHeader<double>*, qrxs8u*);
template void dct_direct_run<float>(const DCTSpecHeader<float>*, bool, const float*, float*, float*);
template void dct_direct_run<double>(const DCTSpecHeader<double>*, bool, const double*, double*, double*);

}  // namespace qrxs
